/*
 * Keeps the income lines of the withholding form as one static table, built on first use, and
 * derives name lists from it. Each entry's position in the table matters: menuItems finds its own
 * index by pointer arithmetic into the array and builds the popup item names from it.
 * certificateColumns and moneyColumns walk the entries in table order and add the per-line field
 * names to fixed leading and trailing columns. line5PaymentKinds returns a fixed list of twelve
 * labels.
 */
#include "IncomeLines.h"

namespace whtax {

QStringList IncomeLine::menuItems() const
{
    // Lines 1 and 2 name their items N11 ... N61 and N12 ... N62; the
    // eleven lines from 3 on share MenuItem1 ... MenuItem66, six each.
    const auto &lines = incomeLines();
    // The index is valid only for an IncomeLine that is an element of the array incomeLines
    // returns; a copy would give a meaningless index.
    const int index = int(this - lines.data());
    QStringList names;
    // Entry 0 gives N11 to N61 and entry 1 gives N12 to N62. Entry 2 gives MenuItem1 to MenuItem6,
    // and entry 12 gives (12 - 2) * 6 + 1 = 61 up to MenuItem66.
    for (int p = 1; p <= 6; ++p) {
        if (index < 2)
            names.append(QStringLiteral("N%1%2").arg(p).arg(index + 1));
        else
            names.append(QStringLiteral("MenuItem%1").arg((index - 2) * 6 + p));
    }
    return names;
}

const std::array<IncomeLine, IncomeLineCount> &incomeLines()
{
    // Only entries 4 to 7 fill the two fields after the popup menu; entry 7 and entries 10 to 12
    // fill the last two. Every other entry leaves them null.
    static const std::array<IncomeLine, IncomeLineCount> lines = {{
        {"1.", "1. เงินเดือน ค่าจ้าง เบี้ยเลี้ยง โบนัส ฯลฯ ตามมาตรา 40 (1)", "Section40_1a", "Section40_1b", "Section40_1c",
         "DBDate1401", "DBEdt1401", "wwDBEdit16", "PopupMenu1", nullptr, nullptr, nullptr, nullptr},
        {"2.", "2. ค่าธรรมเนียม ค่านายหน้า ฯลฯ ตามมาตรา 40 (2)", "Section40_2a", "Section40_2b", "Section40_2c",
         "DBDate1402", "DBEdt1402", "wwDBEdit18", "PopupMenu2", nullptr, nullptr, nullptr, nullptr},
        {"3.", "3. ค่าแห่งลิขสิทธิ์ ฯลฯ ตามมาตรา 40 (3)", "Section40_3a", "Section40_3b", "Section40_3c", "DBDate1403",
         "DBEdt1403", "wwDBEdit20", "PopupMenu3", nullptr, nullptr, nullptr, nullptr},
        {"4. (ก)", "4. (ก) ค่าดอกเบี้ย ฯลฯ ตามมาตรา 40 (4) ก", "Section40_4aa", "Section40_4ab", "Section40_4ac",
         "DBDate1404a", "DBEdt1404a", "wwDBEdit22", "PopupMenu4", nullptr, nullptr, nullptr, nullptr},
        {"4. (ข) (1.1)", "(1.1) อัตราร้อยละ 30  ของกำไรสุทธิ", "Section40_4b1ab", "Section40_4b1ac", "Section40_4b1ad",
         "DBDate1404b11", "DBEdt1404b11", "DBEdt113", "PopupMenu5", "Section40_4b1aa", "ChkBox11", nullptr, nullptr},
        {"4. (ข) (1.2)", "(1.2) อัตราร้อยละ 25  ของกำไรสุทธิ", "Section40_4b1bb", "Section40_4b1bc", "Section40_4b1bd",
         "DBDate1404b12", "DBEdt1404b12", "DBEdt123", "PopupMenu6", "Section40_4b1ba", "ChkBox12", nullptr, nullptr},
        {"4. (ข) (1.3)", "(1.3) อัตราร้อยละ 20  ของกำไรสุทธิ", "Section40_4b1cb", "Section40_4b1cc", "Section40_4b1cd",
         "DBDate1404b13", "DBEdt1404b13", "DBEdt133", "PopupMenu7", "Section40_4b1ca", "ChkBox13", nullptr, nullptr},
        {"4. (ข) (1.4)", "(1.4) อัตราอื่นๆ (ระบุ) ", "Section40_4b1db", "Section40_4b1dc", "Section40_4b1dd",
         "DBDate1404b14", "DBEdt1404b14", "DBEdt143", "PopupMenu8", "Section40_4b1d", "ChkBox14", "Section40_4b1da",
         "DBEdt144"},
        {"4. (ข) (2)", "(2) กิจการที่ได้รับยกเว้นภาษีเงินได้นิติบุคคลซึ่งผู้รับเงินปันผลไม่ได้รับเครดิตภาษี", "Section40_4b2a",
         "Section40_4b2b", "Section40_4b2c", "DBDate1404b2", "DBEdt1404b2", "wwDBEdit32", "PopupMenu9", nullptr,
         nullptr, nullptr, nullptr},
        {"4. (ข) (3)",
         "(3) กำไรเฉพาะส่วนที่ได้รับการยกเว้นไม่ต้องนำมารวมคำนวณภาษีเงินได้นิติบุคคล\r\n     "
         "ซึ่งผู้รับเงินปันผลไม่ได้รับเครดิตภาษี",
         "Section40_4b3a", "Section40_4b3b", "Section40_4b3c", "DBDate1404b3", "DBEdt1404b3", "wwDBEdit33",
         "PopupMenu10", nullptr, nullptr, nullptr, nullptr},
        {"5.", "5. การจ่ายเงินได้ที่ต้องหักภาษี ณ ที่จ่ายตามคำสั่งกรมสรรพากรที่ออกตามมาตรา 3 เตรส \r\n    เช่น ", "Section40_5a",
         "Section40_5b", "Section40_5c", "DBDate1405", "DBEdt1405", "wwDBEdit36", "PopupMenu11", nullptr, nullptr,
         "TypeTax", "Sec05"},
        {"6.", "6. อื่นๆ (ระบุ)", "Section40_6b", "Section40_6c", "Section40_6d", "DBDate1406", "DBEdt1406", "wwDBEdit37",
         "PopupMenu12", nullptr, nullptr, "Section40_6a", "wwDBEdit39"},
        {"7.", "7. ", "Section40_7b", "Section40_7c", "Section40_7d", "DBDate1407", "wwDBEdit13", "wwDBEdit14",
         "PopupMenu13", nullptr, nullptr, "Section40_7a", "wwDBEdit12"},
    }};
    return lines;
}

QStringList line5PaymentKinds()
{
    // A new list is built on each call; callers depend on the order given.
    return {QStringLiteral("รางวัล"),
            QStringLiteral("ส่วนลดหรือประโยชน์ใดๆ เนื่องจากส่งเสริมการขาย"),
            QStringLiteral("รางวันในการประกวด"),
            QStringLiteral("การแข่งขัน"),
            QStringLiteral("การชิงโชค"),
            QStringLiteral("ค่าแสดงของนักแสดงสาธารณะ"),
            QStringLiteral("ค่าจ้างทำของ"),
            QStringLiteral("ค่าโฆษณา"),
            QStringLiteral("ค่าเช่า"),
            QStringLiteral("ค่าขนส่ง"),
            QStringLiteral("ค่าบริการ"),
            QStringLiteral("ค่าเบี้ยประกัน")};
}

QStringList certificateColumns()
{
    QStringList columns = {"Id",
                           "Code",
                           "WHTAXDate",
                           "Name",
                           "Address",
                           "TaxNO",
                           "IDCard",
                           "OName",
                           "OAddress",
                           "OTaxNO",
                           "OIDCard",
                           "VName",
                           "VAddress",
                           "VTaxNO",
                           "VIDCard",
                           "OrderId",
                           "OrderValue1",
                           "OrderValue2",
                           "OrderValue3",
                           "OrderValue4",
                           "OrderValue5",
                           "OrderValue6",
                           "OrderValue7",
                           "Pay1",
                           "Pay2",
                           "Pay3",
                           "Pay4",
                           "PayDetail",
                           "SocialSecurityAcc",
                           "SocialSecurityId",
                           "SocialSecurity",
                           "SaveId",
                           "SaveMoney"};
    // For each line in table order: its rateFlag and textField only where they are not null, then
    // its date, amount and tax fields. An entry with both fields filled adds five names, and an
    // entry with neither adds three.
    for (const IncomeLine &line : incomeLines()) {
        if (line.rateFlag)
            columns.append(QString::fromLatin1(line.rateFlag));
        if (line.textField)
            columns.append(QString::fromLatin1(line.textField));
        columns.append(QString::fromLatin1(line.dateField));
        columns.append(QString::fromLatin1(line.amountField));
        columns.append(QString::fromLatin1(line.taxField));
    }
    // The two totals always come last, after every line's fields.
    columns.append(QStringLiteral("Total"));
    columns.append(QStringLiteral("HoldingTotal"));
    return columns;
}

QStringList moneyColumns()
{
    QStringList columns;
    for (const IncomeLine &line : incomeLines()) {
        // Each line adds exactly its amount and tax fields, so the list holds two names per entry
        // plus the four trailing money columns.
        columns.append(QString::fromLatin1(line.amountField));
        columns.append(QString::fromLatin1(line.taxField));
    }
    columns << QStringLiteral("Total") << QStringLiteral("HoldingTotal") << QStringLiteral("SocialSecurity")
            << QStringLiteral("SaveMoney");
    return columns;
}

} // namespace whtax
