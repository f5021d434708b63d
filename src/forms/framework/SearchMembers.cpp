/*
 * Builds a family of lookup dialogs on TFrSearch. Each dialog keeps its query in QSearch->SQL as a
 * list of lines and sets its grid columns in the constructor. BtSearchClick binds LIKE patterns
 * made from the typed text and then calls runSearch. FormShow runs the base setup first and then
 * sets ReturnField, the column that names the returned value; several dialogs also search at once.
 * Dialogs with a party filter keep the chosen party in a one-row scratch record (QNull) that a
 * lookup frame is bound to. Where a filter depends on options set at run time, BtSearchClick
 * overwrites one SQL line by its index, so the line order in each constructor must stay fixed.
 */
#include "SearchMembers.h"

#include "Connection.h"
#include "DataSet.h"
#include "DmConfig.h"
#include "KeptDialogs.h"
#include "LikePattern.h"
#include "LookupFrames.h"
#include "Prompter.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>

namespace framework {

namespace {
// Display format given as the fourth entry of the amount columns, and also of the work-order
// quantity column.
const QString money = QStringLiteral("#,##0.00");

// Typed text matches as typed: "%" and "_" find only themselves.
QString contains(const QString &text)
{
    // Every LIKE in this file that takes one of these patterns declares ESCAPE '\\'. That clause
    // goes with the escaping these helpers apply, so a new query using them needs the same ESCAPE
    // clause.
    return data::likeContains(text);
}
// Used for the GetNo document-number parameters of the deposit, invoice, receipt, payment, import
// and miscellaneous-payment searches.
QString endsWith(const QString &text)
{
    return data::likeEndsWith(text);
}
// Used where a code is matched from its start: project codes, party codes typed in a lookup frame,
// service order numbers and withholding-tax numbers.
QString startsWith(const QString &text)
{
    return data::likeStartsWith(text);
}

QString concat(const QStringList &parts)
{
    // Asks the DMDATA connection's SQL dialect to write the concatenation, so the combined "code -
    // name" column is spelled correctly for whichever database that connection uses.
    return data::Connection::byAlias(QStringLiteral("DMDATA")).dialect().concat(parts);
}

// Members with a party frame: reopen the scratch record; a preset party is
// written into it (the frame shows it) and the typed text gets the focus,
// otherwise the party code does.
void prepareParty(data::DataSet *scratch, const QString &field, int partyId, QWidget *code, QWidget *partyEdit)
{
    // The record is reopened before setValue, so the preset party is written into a current row
    // that the bound frame then shows.
    reopenScratchRecord(scratch);
    // A PartyId of zero or less means no preset party: the party edit stays empty and takes the
    // focus so the user can pick one.
    if (partyId > 0) {
        scratch->setValue(field, partyId);
        code->setFocus();
    } else {
        partyEdit->setFocus();
    }
}

// Gives 0 when the scratch dataset is closed or has no current row. Callers only filter when the
// result is greater than 0, so 0 stands for "no party chosen".
qlonglong scratchId(data::DataSet *scratch, const QString &field)
{
    return scratch->isOpen() && scratch->currentRow() >= 0 ? scratch->value(field).toLongLong() : 0;
}
} // namespace

// ---- TFrSearchMisc ------------------------------------------------------

TFrSearchMisc::TFrSearchMisc(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchMisc"));
    Label3->setText(QStringLiteral("รายละเอียด"));
    // GetGroup restricts the rows to one Misc group and GetCode filters on the description.
    // BtSearchClick binds both before each run.
    QSearch->SQL = {QStringLiteral("Select Id, Code, Description From Misc"),
                    QStringLiteral("Where (GroupCode = :GetGroup) And (Description Like :GetCode ESCAPE '\\')"),
                    QStringLiteral("Order By Description")};
    DgSearch->setColumns({{QStringLiteral("Description"), QStringLiteral("รายละเอียด"), 380},
                          {QStringLiteral("Code"), QStringLiteral("รหัส"), 100}});
}

void TFrSearchMisc::FormShow()
{
    // ReturnField is taken from MiscReturnField only here, at show time, so the caller must set
    // MiscReturnField and MiscGroup before showing the dialog. The search then runs at once, so
    // the list is filled on opening.
    TFrSearch::FormShow();
    ReturnField = MiscReturnField;
    BtSearchClick();
}

void TFrSearchMisc::BtSearchClick()
{
    QSearch->setParam(QStringLiteral("GetGroup"), MiscGroup);
    // The text is trimmed first, so typing " cash " matches any description containing "cash".
    QSearch->setParam(QStringLiteral("GetCode"), contains(Code->text().trimmed()));
    runSearch();
}

// ---- TFrSearchCompanyBank ---------------------------------------------------

TFrSearchCompanyBank::TFrSearchCompanyBank(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchCompanyBank"));
    setWindowTitle(QStringLiteral("ค้นหาธนาคารของกิจการ"));
    Label3->setText(QStringLiteral("ชื่อ"));
    DgSearch->setColumns({{QStringLiteral("BankCode"), QStringLiteral("รหัส"), 80},
                          {QStringLiteral("BankName"), QStringLiteral("ชื่อธนาคาร"), 260},
                          {QStringLiteral("AccountNo"), QStringLiteral("เลขที่บัญชี"), 140}});
}

void TFrSearchCompanyBank::FormShow()
{
    // No search runs on showing; the list fills only when BtSearchClick is triggered.
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("BankCode");
}

void TFrSearchCompanyBank::BtSearchClick()
{
    // The statement is rebuilt on each click, so ActiveOnly is read at click time. With ActiveOnly
    // true, "And (Blocked<>'Y')" sits between the Where line and the Order By line.
    QSearch->SQL = {QStringLiteral("Select Id, BankCode, BankName, AccountNo, Blocked From CompanyBank"),
                    QStringLiteral("Where (BankName Like :GetName ESCAPE '\\')")};
    if (ActiveOnly)
        QSearch->SQL << QStringLiteral("And (Blocked<>'Y')");
    QSearch->SQL << QStringLiteral("Order By BankName");
    QSearch->setParam(QStringLiteral("GetName"), contains(Code->text().trimmed()));
    runSearch();
}

// ---- TFrSearchProject ---------------------------------------------------

TFrSearchProject::TFrSearchProject(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchProject"));
    setWindowTitle(QStringLiteral("ค้นหา หน่วยงานโครงการ"));
    Label3->setText(QStringLiteral("รายละเอียด"));
    // In this dialog Code holds the description filter. Its upperCase property is set to false,
    // while the separate code edit, EdCode, is upper-cased by the handler below.
    Code->setProperty("upperCase", false);
    auto *codeLabel = new QLabel(QStringLiteral("รหัส"), PanelHeader);
    EdCode = new QLineEdit(PanelHeader);
    EdCode->setObjectName(QStringLiteral("EdCode"));
    // textEdited fires only on user edits and not on setText, so the handler does not trigger
    // itself. Typing "ab" leaves "AB" in the edit.
    connect(EdCode, &QLineEdit::textEdited, EdCode, [this](const QString &t) {
        if (t != t.toUpper())
            EdCode->setText(t.toUpper());
    });
    CbStatus = new QComboBox(PanelHeader);
    CbStatus->setObjectName(QStringLiteral("CbStatus"));
    // The label, the code edit and the status combo go in at positions 2 to 4, after the first two
    // items already in HeaderLayout.
    HeaderLayout->insertWidget(2, codeLabel);
    HeaderLayout->insertWidget(3, EdCode);
    HeaderLayout->insertWidget(4, CbStatus);
    // Line index 2 is an empty slot that BtSearchClick fills with the status clause. Inserting or
    // removing a line before it would make that write replace the wrong part of the statement.
    QSearch->SQL = {
        QStringLiteral("Select id, code, description, Blocked, Closed From Project"),
        QStringLiteral("Where (description like :getdesc ESCAPE '\\') And (Code like :GetCode ESCAPE '\\')"), QString(),
        QStringLiteral("Order By code")};
    DgSearch->setColumns({{QStringLiteral("code"), QStringLiteral("รหัส"), 100},
                          {QStringLiteral("description"), QStringLiteral("รายละเอียด"), 280},
                          {QStringLiteral("Closed"), QStringLiteral("ปิด"), 40},
                          {QStringLiteral("Blocked"), QStringLiteral("ระงับ"), 40}});
}

void TFrSearchProject::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("CODE");
    EdCode->clear();
    // The combo is rebuilt on each showing, so the blocked entry follows SkipBlockedPreset as it
    // is when the dialog is shown.
    CbStatus->clear();
    CbStatus->addItem(QStringLiteral("ทั้งหมด"), QString());
    CbStatus->addItem(QStringLiteral("ปิดแล้ว"), QStringLiteral("Y"));
    CbStatus->addItem(QStringLiteral("ยังไม่ปิด"), QStringLiteral("N"));
    if (!SkipBlockedPreset)
        CbStatus->addItem(QStringLiteral("ระงับ"), QStringLiteral("B"));
    // findData gives -1 when ClosedFilter matches no entry, and qMax turns that into 0, the "all"
    // entry. For example, ClosedFilter "B" with SkipBlockedPreset true has no "B" item, so it
    // falls back to index 0.
    CbStatus->setCurrentIndex(qMax(0, CbStatus->findData(ClosedFilter)));
    BtSearchClick();
}

void TFrSearchProject::BtSearchClick()
{
    const QString status = CbStatus->currentData().toString();
    // The item data picks the clause: "Y" gives closed projects, "N" open ones, and "B" blocked
    // ones whatever their closed state. The empty data of the first item leaves the slot empty, so
    // no status filter applies.
    QSearch->SQL[2] = status == QLatin1String("Y")   ? QStringLiteral(" And Closed = 'Y'")
                      : status == QLatin1String("N") ? QStringLiteral(" And Closed = 'N'")
                      : status == QLatin1String("B") ? QStringLiteral(" And Blocked = 'Y'")
                                                     : QString();
    // The description text is used untrimmed, unlike the code text on the next line, so spaces
    // typed around it become part of the contains pattern.
    QSearch->setParam(QStringLiteral("getdesc"), contains(Code->text()));
    QSearch->setParam(QStringLiteral("GetCode"), startsWith(EdCode->text().trimmed()));
    runSearch();
}

// ---- TFrSearchPrettyCash / TFrSearchEmployee ---------------------------------

TFrSearchPrettyCash::TFrSearchPrettyCash(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchPrettyCash"));
    setWindowTitle(QStringLiteral("ค้นหารหัสเงินสดย่อย"));
    Label3->setText(QStringLiteral("รายละเอียด"));
    QSearch->SQL = {QStringLiteral("Select Id, code, description From prettycash"),
                    QStringLiteral("Where (description like :getdesc ESCAPE '\\')"), QStringLiteral("Order By code")};
    DgSearch->setColumns({{QStringLiteral("code"), QStringLiteral("รหัส"), 100},
                          {QStringLiteral("description"), QStringLiteral("รายละเอียด"), 360}});
}

void TFrSearchPrettyCash::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("CODE");
    BtSearchClick();
}

void TFrSearchPrettyCash::BtSearchClick()
{
    // Code is not trimmed here, so leading or trailing spaces take part in the match.
    QSearch->setParam(QStringLiteral("getdesc"), contains(Code->text()));
    runSearch();
}

TFrSearchEmployee::TFrSearchEmployee(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchEmployee"));
    setWindowTitle(QStringLiteral("ค้นหารายชื่อพนักงาน"));
    Label3->setText(QStringLiteral("ชื่อ"));
    // Only employees whose Status is 'Y' are listed, whatever is typed.
    QSearch->SQL = {QStringLiteral("Select Id, code, Name From Employee"),
                    QStringLiteral("Where (Name like :getdesc ESCAPE '\\') And (Status = 'Y')"),
                    QStringLiteral("Order By code")};
    DgSearch->setColumns(
        {{QStringLiteral("code"), QStringLiteral("รหัส"), 100}, {QStringLiteral("Name"), QStringLiteral("ชื่อ"), 360}});
}

void TFrSearchEmployee::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("CODE");
    BtSearchClick();
}

void TFrSearchEmployee::BtSearchClick()
{
    // The search runs on every showing, so the full active list appears when the typed text is
    // empty.
    QSearch->setParam(QStringLiteral("getdesc"), contains(Code->text()));
    runSearch();
}

// ---- foreign customers and vendors --------------------------------------

TFrSearchFrParty::TFrSearchFrParty(const QString &table, const QString &caption, QWidget *parent) : TFrSearch(parent)
{
    setWindowTitle(caption);
    Label3->setText(QStringLiteral("ชื่อ"));
    // The table argument is spliced into the FROM line, so it must name a table with Id, Code,
    // Name, Country and Currency columns. The left joins to Misc keep parties that have no country
    // or currency; those show empty cells.
    QSearch->SQL = {QStringLiteral("Select C.Id, C.Code, C.Name, N.Description Country, M.Description Currency"),
                    QStringLiteral("From %1 C Left Join Misc N On (N.Id = C.Country)").arg(table),
                    QStringLiteral("Left Join Misc M On (M.Id = C.Currency)"),
                    QStringLiteral("Where (C.Name Like :GetCode ESCAPE '\\')"), QStringLiteral("Order By C.Name")};
    DgSearch->setColumns({{QStringLiteral("Code"), QStringLiteral("รหัส"), 80},
                          {QStringLiteral("Name"), QStringLiteral("ชื่อ"), 240},
                          {QStringLiteral("Country"), QStringLiteral("ประเทศ"), 90},
                          {QStringLiteral("Currency"), QStringLiteral("สกุลเงิน"), 70}});
}

void TFrSearchFrParty::FormShow()
{
    // No search runs on showing; rows appear once BtSearchClick runs.
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("Code");
}

void TFrSearchFrParty::BtSearchClick()
{
    QSearch->setParam(QStringLiteral("GetCode"), contains(Code->text()));
    runSearch();
}

// The subclasses only choose the party table and the caption; the query, the columns and the
// search are shared.
TFrSearchFrCustomer::TFrSearchFrCustomer(QWidget *parent)
    : TFrSearchFrParty(QStringLiteral("FrCustomer"), QStringLiteral("ค้นหาลูกค้าต่างประเทศ"), parent)
{
    setObjectName(QStringLiteral("FrSearchFrCustomer"));
}

TFrSearchFrVendor::TFrSearchFrVendor(QWidget *parent)
    : TFrSearchFrParty(QStringLiteral("FrVendor"), QStringLiteral("ค้นหาเจ้าหนี้ต่างประเทศ"), parent)
{
    setObjectName(QStringLiteral("FrSearchFrVendor"));
}

// ---- deposits -----------------------------------------------------------

TFrSearchDeposit::TFrSearchDeposit(const QString &table, const QString &partyTable, const QString &partyColumn,
                                   QWidget *parent)
    : TFrSearch(parent)
{
    Label3->setText(QStringLiteral("เลขที่"));
    ListsOnShow = true;
    // The one-row scratch record holds the chosen party id in its Id column. The subclass
    // constructors bind their party frame to that column, and BtSearchClick reads it back.
    QNull = makeScratchRecord(QStringLiteral("Select 0 Id From NullTable"), this);
    // OpenAmount adds the received or paid amount to PreAmount. It uses RcPtAmount for FrPreRcpt
    // in any letter case and PaidAmount for any other table. The Where line must stay at index 3,
    // because BtSearchClick replaces SQL[3] whole.
    QSearch->SQL = {
        QStringLiteral("Select Fr.Id, Fr.PreNo, Fr.PreDate, P.Code, P.Name, Fr.PreAmount, Fr.PreBahtAmount,"),
        QStringLiteral("Fr.Remark, Fr.Delflag, Fr.Clear, Fr.BeginBalance, Fr.PreAmount + Fr.%1 OpenAmount")
            .arg(table.compare(QStringLiteral("FrPreRcpt"), Qt::CaseInsensitive) == 0 ? QStringLiteral("RcPtAmount")
                                                                                      : QStringLiteral("PaidAmount")),
        QStringLiteral("From %1 Fr Inner Join %2 P On (P.Id = Fr.%3) /* Dont Move SQL Lines */")
            .arg(table, partyTable, partyColumn),
        QStringLiteral("Where (Fr.PreNo Like :GetNo ESCAPE '\\')"), QStringLiteral("Order By Fr.PreNo")};
    DgSearch->setColumns({{QStringLiteral("PreNo"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("PreDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("Code"), QStringLiteral("รหัส"), 60},
                          {QStringLiteral("Name"), QStringLiteral("ชื่อ"), 150},
                          {QStringLiteral("PreAmount"), QStringLiteral("จำนวนเงิน"), 90, money},
                          {QStringLiteral("OpenAmount"), QStringLiteral("คงเหลือ"), 90, money},
                          {QStringLiteral("PreBahtAmount"), QStringLiteral("เงินบาท"), 90, money},
                          {QStringLiteral("Remark"), QStringLiteral("หมายเหตุ"), 150}});
    // Kept so BtSearchClick can add the party filter as Fr.<column>. For the receipt subclass this
    // gives "Fr.FrCustomer = :PartyId".
    m_partyColumn = partyColumn;
}

void TFrSearchDeposit::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("PreNo");
    // partyFrame() is virtual and its frame is created in the subclass constructor. It is
    // therefore only called from FormShow and BtSearchClick, never from the base constructor.
    prepareParty(QNull, QStringLiteral("Id"), PartyId, Code, partyFrame()->edit());
    // A preset party locks the party edit, so the list cannot be widened to other parties; without
    // one the edit stays open for a choice.
    partyFrame()->edit()->setEnabled(PartyId <= 0);
}

void TFrSearchDeposit::BtSearchClick()
{
    // A party code typed but not yet left counts as entered.
    partyFrame()->edit()->resolve();
    QString where = QStringLiteral("Where (Fr.PreNo Like :GetNo ESCAPE '\\')");
    // The party comes from the scratch record rather than PartyId, so both a preset party and one
    // picked in the frame filter the list.
    const qlonglong party = scratchId(QNull, QStringLiteral("Id"));
    if (party > 0) {
        where += QStringLiteral(" And (Fr.%1 = :PartyId)").arg(m_partyColumn);
        QSearch->setParam(QStringLiteral("PartyId"), party);
    }
    if (CurrencyId > 0) {
        where += QStringLiteral(" And (Fr.Currency = :CurrencyId)");
        QSearch->setParam(QStringLiteral("CurrencyId"), CurrencyId);
    }
    if (OpenOnly)
        where += QStringLiteral(" And (Fr.Clear<>'Y') And (Fr.Delflag<>'Y')");
    if (!WithBroughtForward)
        where += BeginBalanceOnly ? QStringLiteral(" And (Fr.BeginBalance = 'Y')")
                                  : QStringLiteral(" And (Fr.BeginBalance = 'N')");
    // For example, party 7, no currency, OpenOnly true, WithBroughtForward false and
    // BeginBalanceOnly false give "Where (Fr.PreNo Like :GetNo ESCAPE '\\') And (Fr.FrCustomer =
    // :PartyId) And (Fr.Clear<>'Y') And (Fr.Delflag<>'Y') And (Fr.BeginBalance = 'N')".
    QSearch->SQL[3] = where;
    QSearch->setParam(QStringLiteral("GetNo"), endsWith(Code->text()));
    runSearch();
}

// FrCustomer is passed as both the party table and the party column, so the join reads "P.Id =
// Fr.FrCustomer".
TFrSearchFrPreRcpt::TFrSearchFrPreRcpt(QWidget *parent)
    : TFrSearchDeposit(QStringLiteral("FrPreRcpt"), QStringLiteral("FrCustomer"), QStringLiteral("FrCustomer"), parent)
{
    setObjectName(QStringLiteral("FrSearchFrPreRcpt"));
    setWindowTitle(QStringLiteral("ค้นหา"));
    // The base constructor has already created QNull, so the frame can be bound to its Id column
    // here.
    FaGetFrCustomer1 = new TFaGetFrCustomer(this);
    FaGetFrCustomer1->setObjectName(QStringLiteral("FaGetFrCustomer1"));
    FaGetFrCustomer1->bind(QNull, QStringLiteral("Id"));
    MainLayout->insertWidget(1, FaGetFrCustomer1);
}

TFaIdLookupFrame *TFrSearchFrPreRcpt::partyFrame() const
{
    return FaGetFrCustomer1;
}

TFrSearchFrPrePdPt::TFrSearchFrPrePdPt(QWidget *parent)
    : TFrSearchDeposit(QStringLiteral("FrPrePaid"), QStringLiteral("FrVendor"), QStringLiteral("FrVendor"), parent)
{
    setObjectName(QStringLiteral("FrSearchFrPrePdPt"));
    setWindowTitle(QStringLiteral("คันหาข้อมูล"));
    FaGetFrVendor1 = new TFaGetFrVendor(this);
    FaGetFrVendor1->setObjectName(QStringLiteral("FaGetFrVendor1"));
    FaGetFrVendor1->bind(QNull, QStringLiteral("Id"));
    MainLayout->insertWidget(1, FaGetFrVendor1);
}

TFaIdLookupFrame *TFrSearchFrPrePdPt::partyFrame() const
{
    return FaGetFrVendor1;
}

// ---- export invoices ----------------------------------------------------

TFrSearchExIvNo::TFrSearchExIvNo(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchExIvNo"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("Search Invoice No."));
    Label3->setText(QStringLiteral("เลขที่"));
    QNull = makeScratchRecord(QStringLiteral("Select 0 Id From NullTable"), this);
    FaGetFrCustomer1 = new TFaGetFrCustomer(this);
    FaGetFrCustomer1->setObjectName(QStringLiteral("FaGetFrCustomer1"));
    FaGetFrCustomer1->bind(QNull, QStringLiteral("Id"));
    MainLayout->insertWidget(1, FaGetFrCustomer1);
    QSearch->SQL = {QStringLiteral("Select H.Id, H.IvNo, H.IvDate, C.Code, C.Name, H.Total, H.RcptAmount,"),
                    QStringLiteral("H.DelFlag, H.Clear, H.Total - H.RcptAmount OpenAmount"),
                    QStringLiteral("From ExIvHd H Inner Join FrCustomer C On (C.Id = H.FrCustomer)"),
                    QStringLiteral("Where (H.IvNo Like :GetNo ESCAPE '\\') And (C.Code Like :GetCode ESCAPE '\\')"),
                    QStringLiteral("And (H.BeginBalance = :BeginFlag)"),
                    QStringLiteral("Order By H.IvNo Desc")};
    DgSearch->setColumns({{QStringLiteral("IvNo"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("IvDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("Code"), QStringLiteral("รหัส"), 60},
                          {QStringLiteral("Name"), QStringLiteral("ชื่อ"), 150},
                          {QStringLiteral("Total"), QStringLiteral("ยอดรวม"), 90, money},
                          {QStringLiteral("RcptAmount"), QStringLiteral("รับแล้ว"), 90, money},
                          {QStringLiteral("OpenAmount"), QStringLiteral("ค้างชำระ"), 90, money}});
}

void TFrSearchExIvNo::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("IvNO");
    // The party id is written into the scratch record so the bound frame shows the preset
    // customer. The filter itself reads PartyId.
    prepareParty(QNull, QStringLiteral("Id"), PartyId, Code, FaGetFrCustomer1->edit());
    FaGetFrCustomer1->edit()->setEnabled(PartyId <= 0);
}

void TFrSearchExIvNo::BtSearchClick()
{
    QString where = QStringLiteral("Where (H.IvNo Like :GetNo ESCAPE '\\')");
    QSearch->setParam(QStringLiteral("GetNo"), endsWith(Code->text()));
    // A preset PartyId filters by customer id. Otherwise the customer edit's text is matched as a
    // code prefix, so whatever is typed in the frame filters even before it resolves to a
    // customer.
    if (PartyId > 0) {
        where += QStringLiteral(" And (H.FrCustomer = :PartyId)");
        QSearch->setParam(QStringLiteral("PartyId"), PartyId);
    } else {
        where += QStringLiteral(" And (C.Code Like :GetCode ESCAPE '\\')");
        QSearch->setParam(QStringLiteral("GetCode"), startsWith(FaGetFrCustomer1->edit()->text().trimmed()));
    }
    if (CurrencyId > 0) {
        where += QStringLiteral(" And (H.Currency = :CurrencyId)");
        QSearch->setParam(QStringLiteral("CurrencyId"), CurrencyId);
    }
    // Open invoices are those not deleted whose received amount still differs from the total.
    if (OpenOnly)
        where += QStringLiteral(" And (H.DelFlag = 'N') And (H.RcptAmount <> H.Total)");
    QSearch->SQL[3] = where;
    if (BeginFlag.isEmpty()) {
        QSearch->SQL[4].clear();
    } else {
        QSearch->SQL[4] = QStringLiteral("And (H.BeginBalance = :BeginFlag)");
        QSearch->setParam(QStringLiteral("BeginFlag"), BeginFlag);
    }
    runSearch();
}

// ---- receipts -----------------------------------------------------------

TFrSearchFrRc::TFrSearchFrRc(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchFrRc"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("ค้นหาข้อมูล"));
    Label3->setText(QStringLiteral("เลขที่"));
    QNull = makeScratchRecord(QStringLiteral("Select 0 Id From NullTable"), this);
    FaGetFrCustomer1 = new TFaGetFrCustomer(this);
    FaGetFrCustomer1->setObjectName(QStringLiteral("FaGetFrCustomer1"));
    FaGetFrCustomer1->bind(QNull, QStringLiteral("Id"));
    // The customer edit is disabled for good in this dialog, so the customer frame only shows and
    // never filters.
    FaGetFrCustomer1->edit()->setEnabled(false);
    MainLayout->insertWidget(1, FaGetFrCustomer1);
    DgSearch->setColumns({{QStringLiteral("RcNo"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("RcDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("Customer"), QStringLiteral("ลูกค้า"), 200},
                          {QStringLiteral("RcAmount"), QStringLiteral("จำนวนเงิน"), 90, money},
                          {QStringLiteral("Remark"), QStringLiteral("หมายเหตุ"), 150}});
}

void TFrSearchFrRc::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("RcNo");
    reopenScratchRecord(QNull);
    // The number ends with the typed text, or the customer's name contains
    // it; the customer edit is disabled here, so it does not filter.
    QSearch->SQL = {QStringLiteral("Select FR.Id, FR.RcNo, FR.RcDate, %1 Customer, FR.RcAmount, FR.Remark,")
                        .arg(concat({QStringLiteral("FC.Code"), QStringLiteral("' - '"), QStringLiteral("FC.Name")})),
                    QStringLiteral("FR.Delflag, FR.Clear"),
                    QStringLiteral("From FrRcHD FR Inner Join FrCustomer FC On (FC.Id = FR.FrCustomer)"),
                    QStringLiteral("Where ((FR.RcNo Like :GetNo ESCAPE '\\') Or (FC.Name Like :GetName ESCAPE '\\'))"),
                    QStringLiteral("Order By FR.RcNo")};
}

void TFrSearchFrRc::BtSearchClick()
{
    // The same typed text feeds both patterns. For example, typing "012" lists receipts whose
    // number matches the endsWith pattern of "012", together with receipts whose customer name
    // contains "012".
    QSearch->setParam(QStringLiteral("GetNo"), endsWith(Code->text()));
    QSearch->setParam(QStringLiteral("GetName"), contains(Code->text()));
    runSearch();
}

// ---- payments -----------------------------------------------------------

TFrSearchFrPD::TFrSearchFrPD(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchFrPD"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("ค้นหาข้อมูล"));
    Label3->setText(QStringLiteral("เลขที่"));
    QNull = makeScratchRecord(QStringLiteral("Select 0 Id From NullTable"), this);
    FaGetFrVendor1 = new TFaGetFrVendor(this);
    FaGetFrVendor1->setObjectName(QStringLiteral("FaGetFrVendor1"));
    FaGetFrVendor1->bind(QNull, QStringLiteral("Id"));
    // The vendor edit is disabled, so the GetCode pattern is built from whatever text the frame
    // already holds.
    FaGetFrVendor1->edit()->setEnabled(false);
    MainLayout->insertWidget(1, FaGetFrVendor1);
    DgSearch->setColumns({{QStringLiteral("PDNo"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("PDDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("Vendor"), QStringLiteral("เจ้าหนี้"), 200},
                          {QStringLiteral("PDAmount"), QStringLiteral("จำนวนเงิน"), 90, money},
                          {QStringLiteral("Remark"), QStringLiteral("หมายเหตุ"), 150}});
}

void TFrSearchFrPD::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("PDNo");
    reopenScratchRecord(QNull);
    // The statement is rebuilt on each showing so concat can pick the dialect's syntax for the
    // Vendor column.
    QSearch->SQL = {QStringLiteral("Select FP.Id, FP.PDNo, FP.PDDate, %1 Vendor, FP.PDAmount, FP.Remark,")
                        .arg(concat({QStringLiteral("Fv.Code"), QStringLiteral("' - '"), QStringLiteral("Fv.Name")})),
                    QStringLiteral("FP.Delflag, FP.Clear"),
                    QStringLiteral("From FrPDHD FP Inner Join FrVendor Fv On (Fv.Id = FP.FrVendor)"),
                    QStringLiteral("Where (FP.PDNo Like :GetNo ESCAPE '\\') And (Fv.Code Like :GetCode ESCAPE '\\')"),
                    QStringLiteral("Order By FP.PdNo")};
}

void TFrSearchFrPD::BtSearchClick()
{
    QSearch->setParam(QStringLiteral("GetNo"), endsWith(Code->text()));
    // The vendor text is trimmed and matched as a code prefix.
    QSearch->setParam(QStringLiteral("GetCode"), startsWith(FaGetFrVendor1->edit()->text().trimmed()));
    runSearch();
}

// ---- import documents ---------------------------------------------------

TFrSearchImNo::TFrSearchImNo(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchImNo"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("ค้นหาใบนำเข้าสินค้าจากต่างประเทศ"));
    Label3->setText(QStringLiteral("เลขที่"));
    QNull = makeScratchRecord(QStringLiteral("Select 0 Id From NullTable"), this);
    FaGetFrVendor1 = new TFaGetFrVendor(this);
    FaGetFrVendor1->setObjectName(QStringLiteral("FaGetFrVendor1"));
    FaGetFrVendor1->bind(QNull, QStringLiteral("Id"));
    MainLayout->insertWidget(1, FaGetFrVendor1);
    QSearch->SQL = {QStringLiteral("Select H.Id, H.ImNo, H.ImDate, L.Code LotNo, V.Code, V.Name, M.Code Currency,"),
                    QStringLiteral("H.Total, H.PaidAmount, H.DelFlag, H.Clear, H.Total - H.PaidAmount OpenAmount"),
                    QStringLiteral("From ImHd H Left Join ImportLotNo L On (L.Id = H.ImportLotNo)"),
                    QStringLiteral("Inner Join FrVendor V On (V.Id = H.FrVendor)"),
                    QStringLiteral("Left Join Misc M On (M.Id = H.Currency)"),
                    QStringLiteral("Where (H.ImNo Like :GetNo ESCAPE '\\') And (V.Code Like :GetCode ESCAPE '\\')"),
                    QStringLiteral("And (H.BeginBalance <> :GetBegin)"),
                    QStringLiteral("Order By H.ImNo Desc")};
    DgSearch->setColumns({{QStringLiteral("ImNo"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("ImDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("LotNo"), QStringLiteral("Lot"), 60},
                          {QStringLiteral("Code"), QStringLiteral("รหัส"), 60},
                          {QStringLiteral("Name"), QStringLiteral("ชื่อ"), 140},
                          {QStringLiteral("Currency"), QStringLiteral("สกุลเงิน"), 50},
                          {QStringLiteral("Total"), QStringLiteral("ยอดรวม"), 90, money},
                          {QStringLiteral("PaidAmount"), QStringLiteral("จ่ายแล้ว"), 90, money},
                          {QStringLiteral("OpenAmount"), QStringLiteral("ค้างชำระ"), 90, money}});
}

void TFrSearchImNo::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("ImNo");
    // The preset vendor is written into the scratch record for display only; BtSearchClick filters
    // on PartyId or on the vendor edit's text.
    prepareParty(QNull, QStringLiteral("Id"), PartyId, Code, FaGetFrVendor1->edit());
    FaGetFrVendor1->edit()->setEnabled(PartyId <= 0);
}

void TFrSearchImNo::BtSearchClick()
{
    QString where = QStringLiteral("Where (H.ImNo Like :GetNo ESCAPE '\\')");
    QSearch->setParam(QStringLiteral("GetNo"), endsWith(Code->text()));
    // A preset PartyId filters by vendor id; otherwise the vendor edit's text is matched as a code
    // prefix.
    if (PartyId > 0) {
        where += QStringLiteral(" And (H.FrVendor = :PartyId)");
        QSearch->setParam(QStringLiteral("PartyId"), PartyId);
    } else {
        where += QStringLiteral(" And (V.Code Like :GetCode ESCAPE '\\')");
        QSearch->setParam(QStringLiteral("GetCode"), startsWith(FaGetFrVendor1->edit()->text().trimmed()));
    }
    if (CurrencyId > 0) {
        where += QStringLiteral(" And (H.Currency = :CurrencyId)");
        QSearch->setParam(QStringLiteral("CurrencyId"), CurrencyId);
    }
    // Open imports are those not deleted and not marked Clear 'Y'.
    if (OpenOnly)
        where += QStringLiteral(" And (H.DelFlag = 'N') And (H.Clear <> 'Y')");
    QSearch->SQL[5] = where;
    if (WithBroughtForward) {
        QSearch->SQL[6].clear();
    } else {
        QSearch->SQL[6] = QStringLiteral("And (H.BeginBalance <> :GetBegin)");
        QSearch->setParam(QStringLiteral("GetBegin"),
                          BeginChar == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
    }
    runSearch();
}

// ---- work orders --------------------------------------------------------

TFrSearchWorkorder::TFrSearchWorkorder(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchWorkorder"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("ค้นหาสั่งผลิต"));
    Label3->setText(QStringLiteral("เลขที่"));
    auto *fgLabel = new QLabel(QStringLiteral("สินค้า"), PanelHeader);
    FinishedGood = new QLineEdit(PanelHeader);
    FinishedGood->setObjectName(QStringLiteral("FinishedGood"));
    HeaderLayout->insertWidget(2, fgLabel);
    HeaderLayout->insertWidget(3, FinishedGood);
    QSearch->SQL = {
        QStringLiteral("Select W.Id, W.WorkOrderNo, W.WorkOrderDate,"),
        QStringLiteral("B.BomNo,"),
        QStringLiteral("D.Code ModelCode,"),
        QStringLiteral("P.Code ProductCode, P.ThaiName,"),
        QStringLiteral("U.UnitName,"),
        QStringLiteral("W.Quantity,"),
        QStringLiteral("C.Name CustomerName,"),
        QStringLiteral("H.Code WarehouseCode,"),
        QStringLiteral("W.Approved, W.Clear, W.DelFlag, W.Remark"),
        QStringLiteral("From WorkOrderHd W"),
        QStringLiteral("Left Join BomHd B On (B.Id = W.BomHd)"),
        QStringLiteral("Left Join Model D On (D.Id = W.Model)"),
        QStringLiteral("Left Join Product P On (P.Id = W.Product)"),
        QStringLiteral("Left Join ProductUnits U On (U.Id = W.ProductUnits)"),
        QStringLiteral("Left Join Customer C On (C.Id = W.Customer)"),
        QStringLiteral("Left Join Warehouse H On (H.Id = W.Warehouse) /* Dont Move SQL Lines, Modified on Runtime */"),
        QString(),
        QStringLiteral("Order By W.Id Desc")};
    DgSearch->setColumns({{QStringLiteral("WorkOrderNo"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("WorkOrderDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("ProductCode"), QStringLiteral("รหัสสินค้า"), 80},
                          {QStringLiteral("ThaiName"), QStringLiteral("ชื่อสินค้า"), 150},
                          {QStringLiteral("Quantity"), QStringLiteral("จำนวน"), 70, money},
                          {QStringLiteral("CustomerName"), QStringLiteral("ลูกค้า"), 120},
                          {QStringLiteral("Remark"), QStringLiteral("หมายเหตุ"), 120}});
}

void TFrSearchWorkorder::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("WorkOrderNo");
    // DelTable and ReturnField are set on each showing, after the base FormShow has run.
    DelTable = QStringLiteral("WorkOrderHd");
    FinishedGood->clear();
}

void TFrSearchWorkorder::BtSearchClick()
{
    QString line;
    // All parameters are cleared first, so values bound by an earlier run for filters that are now
    // empty are not left behind.
    data::Params &p = QSearch->params();
    p.clear();
    // Each filter opens the clause with Where if it is the first one, or adds And otherwise. When
    // every filter is empty and ApprovedFilter is "A", the slot stays empty and all work orders
    // are listed.
    if (!Code->text().trimmed().isEmpty()) {
        line = QStringLiteral("Where (WorkOrderNo Like :GNO ESCAPE '\\')");
        p.set(QStringLiteral("GNO"), contains(Code->text().trimmed()));
    }
    if (!FinishedGood->text().trimmed().isEmpty()) {
        line += line.isEmpty()
                    ? QStringLiteral(
                          "Where ((P.code like :finishgood ESCAPE '\\') or (P.Thainame like :finishgood ESCAPE '\\'))")
                    : QStringLiteral(
                          "And  ((P.code like :finishgood ESCAPE '\\') or (P.Thainame like :finishgood ESCAPE '\\'))");
        p.set(QStringLiteral("finishgood"), contains(FinishedGood->text().trimmed()));
    }
    // ApprovedFilter "A" means no approval filter; any other value is matched against W.Approved
    // as it is.
    if (ApprovedFilter != QLatin1String("A")) {
        line += line.isEmpty() ? QStringLiteral(" Where (W.Approved=:Approved)")
                               : QStringLiteral(" And (W.Approved=:Approved)");
        p.set(QStringLiteral("Approved"), ApprovedFilter);
    }
    if (!ClearFilter.isEmpty()) {
        line += line.isEmpty() ? QStringLiteral(" Where (W.Clear=:ClearFlag)")
                               : QStringLiteral(" And (W.Clear=:ClearFlag)");
        p.set(QStringLiteral("ClearFlag"), ClearFilter);
    }
    // For example, an empty number, product text "AB", ApprovedFilter "Y" and an empty ClearFilter
    // give the product Where clause followed by " And (W.Approved=:Approved)".
    QSearch->SQL[16] = line;
    runSearch();
}

// ---- service orders -----------------------------------------------------

TFrSearchSoNoService::TFrSearchSoNoService(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchSoNoService"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("ค้นหาเลขที่ใบบริการ"));
    Label3->setText(QStringLiteral("เลขที่"));
    // The scratch record's Customer column holds the customer id that FaGetCustomer1 is bound to.
    QNull = makeScratchRecord(QStringLiteral("Select 0 Customer From NullTable"), this);
    FaGetCustomer1 = new TFaGetCustomer(this);
    FaGetCustomer1->setObjectName(QStringLiteral("FaGetCustomer1"));
    FaGetCustomer1->bind(QNull, QStringLiteral("Customer"));
    MainLayout->insertWidget(1, FaGetCustomer1);
    // Leaving the customer frame with text in it reruns the search at once. An empty customer edit
    // on exit does not trigger a search.
    connect(FaGetCustomer1, &TFaFrame::exited, this, [this] {
        if (!FaGetCustomer1->edit()->text().trimmed().isEmpty())
            BtSearchClick();
    });
    QSearch->SQL = {QStringLiteral("SELECT H.Id, H.SoNo, H.SoDate, C.Code, C.Name, m.Description jobdetail, H.Remark,"),
                    QStringLiteral("H.Approved, H.ApproveUser, H.ApproveDate, H.DelFlag"),
                    QStringLiteral("FROM SoHd H"),
                    QStringLiteral("INNER JOIN Customer C ON (C.Id = H.Customer)"),
                    QStringLiteral("LEFT JOIN misc m ON (m.Id = h.jobstatus)"),
                    QStringLiteral("/* Dont Move SQL Lines, Modified on Runtime */"),
                    QString(),
                    QStringLiteral("ORDER BY SoNo DESC")};
    // A right-click on the grid opens a one-item menu that calls ShowApprover for the current row.
    DgSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DgSearch, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("แสดงชื่อผู้อนุมัติ"), this, &TFrSearchSoNoService::ShowApprover);
        menu.exec(DgSearch->viewport()->mapToGlobal(pos));
    });
}

void TFrSearchSoNoService::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("SoNo");
    const bool thai = app::TDMConfig::instance().ThaiPrompts;
    // With ThaiPrompts off, the caption, the number label and the customer label switch to
    // English; with it on, the texts set in the constructor stay.
    if (!thai) {
        setWindowTitle(QStringLiteral("Searching Sale Order No"));
        Label3->setText(QStringLiteral("SoNo"));
        FaGetCustomer1->Label1->setText(QStringLiteral("Customer"));
    }
    const QStringList titles =
        thai ? QStringList{QStringLiteral("เลขที่"), QStringLiteral("วันที่"),   QStringLiteral("ลูกค้า"),
                           QStringLiteral("ชื่อ"),   QStringLiteral("สถานะ"), QStringLiteral("หมายเหตุ")}
             : QStringList{QStringLiteral("So No"), QStringLiteral("Date"),   QStringLiteral("Customer"),
                           QStringLiteral("Name"),  QStringLiteral("Status"), QStringLiteral("Remark")};
    const QStringList fields = {QStringLiteral("SoNo"), QStringLiteral("SoDate"),    QStringLiteral("Code"),
                                QStringLiteral("Name"), QStringLiteral("jobdetail"), QStringLiteral("Remark")};
    QList<GridColumn> columns;
    // The two lists are paired by index, so they must have the same length. Column 3, the name, is
    // 150 wide and every other column 80.
    for (int i = 0; i < fields.size(); ++i)
        columns.append({fields[i], titles[i], i == 3 ? 150 : 80});
    DgSearch->setColumns(columns);
    // The ORDER BY line is restored on each showing, so each opening starts with newest numbers
    // first.
    QSearch->SQL[7] = QStringLiteral("ORDER BY SoNo DESC");
    prepareParty(QNull, QStringLiteral("Customer"), PartyId, Code, FaGetCustomer1->edit());
}

void TFrSearchSoNoService::BtSearchClick()
{
    // resolve() turns a code still being typed into a customer id in the scratch record before
    // that id is read.
    FaGetCustomer1->edit()->resolve();
    const qlonglong customer = scratchId(QNull, QStringLiteral("Customer"));
    data::Params &p = QSearch->params();
    p.clear();
    p.set(QStringLiteral("SoNo"), startsWith(Code->text().trimmed()));
    p.set(QStringLiteral("SoType"), SoType);
    // The customer filter applies only when the edit has text and it resolved to an id above 0.
    // Text that matches no customer therefore lists every customer's orders of this SoType.
    if (!FaGetCustomer1->edit()->text().trimmed().isEmpty() && customer > 0) {
        QSearch->SQL[6] = QStringLiteral(
            "WHERE (H.SoNo LIKE :SoNo ESCAPE '\\') AND (H.Customer = :Customer) And (H.SoType = :SoType)");
        p.set(QStringLiteral("Customer"), customer);
    } else {
        QSearch->SQL[6] = QStringLiteral("WHERE (H.SoNo LIKE :SoNo ESCAPE '\\') And (H.SoType = :SoType)");
    }
    runSearch();
}

void TFrSearchSoNoService::ShowApprover()
{
    // Nothing happens when the grid has no current row.
    const int row = currentRow();
    if (row < 0)
        return;
    if (QSearch->value(row, QStringLiteral("Approved")).toString() != QLatin1String("Y")) {
        app::Prompter::instance().message(QStringLiteral("รายการนี้ยังไม่ได้อนุมัติ"));
        return;
    }
    const QVariant date = QSearch->value(row, QStringLiteral("ApproveDate"));
    // A null or invalid ApproveDate turns into an invalid QDateTime, whose toString gives an empty
    // string, so only the date part of the message is blank.
    app::Prompter::instance().message(QStringLiteral("Approved User = ") +
                                      QSearch->value(row, QStringLiteral("ApproveUser")).toString() +
                                      QStringLiteral("\n") + QStringLiteral("Approved Date = ") +
                                      date.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

// ---- general and foreign miscellaneous payments -------------------------------

TFrSearchMiscPdNo::TFrSearchMiscPdNo(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchMiscPdNo"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("ค้นหาใบจ่ายเงินทั่วไป"));
    Label3->setText(QStringLiteral("เลขที่"));
    // Each column is a slot for one bound lookup frame: Project, Employee and WorkOrderHd take
    // ids, SoHd holds a 20-character text and Remark a 255-character text.
    QNull =
        makeScratchRecord(QStringLiteral("Select Id Project, Id Employee ,Id WorkOrderHd ,Cast('' As Char(20)) SoHd, "
                                         "Cast('' As Char(255)) Remark From NullTable"),
                          this);
    // The filter frames sit in a grid: project and employee on row 0, work order and service
    // number on row 1, and the remark across both columns of row 2.
    auto *filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("PanelFilters"));
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    FaGetProject1 = new TFaGetProject(filters);
    FaGetProject1->setObjectName(QStringLiteral("FaGetProject1"));
    FaGetEmployee1 = new TFaGetEmployee(filters);
    FaGetEmployee1->setObjectName(QStringLiteral("FaGetEmployee1"));
    FaGetRemark1 = new TFaGetRemark(filters);
    FaGetRemark1->setObjectName(QStringLiteral("FaGetRemark1"));
    FaGetWorkOrder1 = new TFaGetWorkOrder(filters);
    FaGetWorkOrder1->setObjectName(QStringLiteral("FaGetWorkOrder1"));
    auto *serviceRow = new QWidget(filters);
    auto *serviceLayout = new QHBoxLayout(serviceRow);
    serviceLayout->setContentsMargins(0, 0, 0, 0);
    serviceLayout->addWidget(new QLabel(QStringLiteral("เลขที่ใบบริการ"), serviceRow));
    ServiceNo = new QLineEdit(serviceRow);
    ServiceNo->setObjectName(QStringLiteral("ServiceNo"));
    BtServiceNo = new QPushButton(QStringLiteral("..."), serviceRow);
    BtServiceNo->setObjectName(QStringLiteral("BtServiceNo"));
    // NoFocus keeps the focus in ServiceNo when the button is clicked, and autoDefault off stops
    // Enter in the dialog from pressing it.
    BtServiceNo->setFocusPolicy(Qt::NoFocus);
    BtServiceNo->setAutoDefault(false);
    serviceLayout->addWidget(ServiceNo, 1);
    serviceLayout->addWidget(BtServiceNo);
    grid->addWidget(FaGetProject1, 0, 0);
    grid->addWidget(FaGetEmployee1, 0, 1);
    grid->addWidget(FaGetWorkOrder1, 1, 0);
    grid->addWidget(serviceRow, 1, 1);
    grid->addWidget(FaGetRemark1, 2, 0, 1, 2);
    MainLayout->insertWidget(1, filters);
    FaGetProject1->bind(QNull, QStringLiteral("Project"));
    FaGetEmployee1->bind(QNull, QStringLiteral("Employee"));
    FaGetWorkOrder1->bind(QNull, QStringLiteral("WorkOrderHd"));
    FaGetRemark1->bind(QNull, QStringLiteral("Remark"));
    // Same upper-casing as in the project search: textEdited only fires for user edits, so setText
    // does not loop.
    connect(ServiceNo, &QLineEdit::textEdited, ServiceNo, [this](const QString &t) {
        if (t != t.toUpper())
            ServiceNo->setText(t.toUpper());
    });
    connect(BtServiceNo, &QPushButton::clicked, this, &TFrSearchMiscPdNo::ServiceNoSearch);
    // Leaving the employee frame sends the focus to the result grid.
    connect(FaGetEmployee1, &TFaFrame::exited, this, [this] { DgSearch->setFocus(); });
    // Sort points at this dialog's own sort state, which DgSearchTitleBtnClick passes to
    // sortByTitle. The REFERENCE and MEMO columns never sort.
    Sort = &m_ownSort;
    SortExcluded = {QStringLiteral("REFERENCE"), QStringLiteral("MEMO")};
    resize(640, 400);
}

void TFrSearchMiscPdNo::FormShow()
{
    TFrSearch::FormShow();
    ReturnField = QStringLiteral("PdNo");
    // The scratch record is reopened and ServiceNo cleared on each showing, so filters from an
    // earlier use do not carry over.
    reopenScratchRecord(QNull);
    ServiceNo->clear();
}

void TFrSearchMiscPdNo::ServiceNoSearch()
{
    // A nested modal search limited to SoType "S". Its value is copied into ServiceNo only when it
    // is accepted; cancelling leaves the edit unchanged.
    TFrSearchSoNoService dialog(this);
    dialog.setWindowTitle(QStringLiteral("ค้นหาใบบริการ"));
    dialog.DelTable = QStringLiteral("SoHd");
    dialog.SoType = QStringLiteral("S");
    if (dialog.exec() == QDialog::Accepted) {
        ServiceNo->setText(dialog.ReturnValue);
        ServiceNo->setFocus();
    }
}

bool TFrSearchMiscPdNo::FormKeyDown(QKeyEvent *event, QWidget *focused)
{
    // F5 opens the service search only while ServiceNo has the focus. Returning true marks the key
    // as handled; any other key goes to the base handling.
    if (event->key() == Qt::Key_F5 && focused == ServiceNo) {
        ServiceNoSearch();
        return true;
    }
    return TFrSearch::FormKeyDown(event, focused);
}

void TFrSearchMiscPdNo::BtSearchClick()
{
    // Move on first, so that an edit still being typed is written.
    if (QWidget *w = focusWidget())
        w->nextInFocusChain()->setFocus();
    // Only the document number is bound here, using the endsWith pattern of the untrimmed text.
    QSearch->setParam(QStringLiteral("GetNo"), endsWith(Code->text()));
    runSearch();
}

void TFrSearchMiscPdNo::DgSearchTitleBtnClick(int sourceColumn)
{
    // Clicks on a column that isUnsortable rejects, including those in SortExcluded, leave the
    // order as it is.
    if (isUnsortable(*QSearch, sourceColumn, SortExcluded))
        return;
    // The column's field name and its position counted from one are passed in, so column 0 is
    // position 1. value() gives an empty name for an index outside the field list. The search then
    // reruns to apply the new order.
    sortByTitle(QSearch->SQL, QSearch->fieldNames().value(sourceColumn), sourceColumn + 1, *Sort);
    BtSearchClick();
}

TFrSearchFrMiscPdNo::TFrSearchFrMiscPdNo(QWidget *parent) : TFrSearchMiscPdNo(parent)
{
    setObjectName(QStringLiteral("FrSearchFrMiscPdNo"));
    setWindowTitle(QStringLiteral("ค้นหาใบจ่ายเงินเบ็ดเตล็ดต่างประเทศ"));
    // Rows are ordered by date ascending, and by number descending within one date. The Where line
    // filters by document number only.
    QSearch->SQL = {QStringLiteral("Select H.Id, H.PdNo, H.PdDate, L.Code LotNo, H.Total, H.Reference, H.Remark,"),
                    QStringLiteral("H.DelFlag, H.Posted"),
                    QStringLiteral("From FrMiscPdHd H Left Join ImportLotNo L On (L.Id = H.ImportLotNo)"),
                    QStringLiteral("Where (H.PdNo Like :GetNo ESCAPE '\\')"),
                    QStringLiteral("Order By H.PdDate, H.PdNo Desc")};
    DgSearch->setColumns({{QStringLiteral("PdNo"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("PdDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("LotNo"), QStringLiteral("Lot"), 70},
                          {QStringLiteral("Total"), QStringLiteral("ยอดรวม"), 90, money},
                          {QStringLiteral("Reference"), QStringLiteral("อ้างอิง"), 100},
                          {QStringLiteral("Remark"), QStringLiteral("หมายเหตุ"), 150}});
}

// ---- withholding-tax certificates ---------------------------------------

TFrSearchWHTAX::TFrSearchWHTAX(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSearchWHTAX"));
    ListsOnShow = true;
    setWindowTitle(QStringLiteral("ค้นหาภาษีถูกหัก ณ ที่จ่าย"));
    Label3->setText(QStringLiteral("เลขที่"));
    // ReturnField is set once here; this class has no FormShow override that would set it again.
    ReturnField = QStringLiteral("Code");
    QSearch->SQL = {QStringLiteral("Select Id, Code, WhTaxDate, Total, HoldingTotal, VName From HoldingTAX"),
                    QStringLiteral("Where (code like :getcode ESCAPE '\\')")};
    DgSearch->setColumns({{QStringLiteral("Code"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("WhTaxDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("VName"), QStringLiteral("ชื่อ"), 180},
                          {QStringLiteral("Total"), QStringLiteral("ยอดเงิน"), 80, money},
                          {QStringLiteral("HoldingTotal"), QStringLiteral("ภาษี"), 80, money}});
}

// Replaces both the query and the columns. It adds the number of the linked FrMiscPdHd payment,
// found through MiscPdId, and the Delflag column. The next BtSearchClick uses the new statement,
// and the getcode filter is kept.
void TFrSearchWHTAX::showPaymentLink()
{
    QSearch->SQL = {QStringLiteral("Select Id, Code, WhTaxDate, Total, HoldingTotal, VName, (Select P.PdNo From "
                                   "FrMiscPdHd P Where P.Id = HoldingTAX.MiscPdId) PdNo, Delflag From HoldingTAX"),
                    QStringLiteral("Where (code like :getcode ESCAPE '\\')")};
    DgSearch->setColumns({{QStringLiteral("Code"), QStringLiteral("เลขที่"), 90},
                          {QStringLiteral("WhTaxDate"), QStringLiteral("วันที่"), 75},
                          {QStringLiteral("VName"), QStringLiteral("ชื่อ"), 180},
                          {QStringLiteral("Total"), QStringLiteral("ยอดเงิน"), 80, money},
                          {QStringLiteral("HoldingTotal"), QStringLiteral("ภาษี"), 80, money},
                          {QStringLiteral("PdNo"), QStringLiteral("ใบสำคัญจ่าย"), 100},
                          {QStringLiteral("Delflag"), QStringLiteral("ยกเลิก"), 45}});
}

void TFrSearchWHTAX::BtSearchClick()
{
    // The number is matched from its start with the untrimmed text, so a leading space becomes
    // part of the prefix.
    QSearch->setParam(QStringLiteral("getcode"), startsWith(Code->text()));
    runSearch();
}

} // namespace framework
