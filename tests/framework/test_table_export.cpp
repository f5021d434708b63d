/*
 * Checks that TableExporter writes a model's rows to XLSX and CSV files, and that search and pick
 * dialogs export every row they find through a button and through Ctrl+E. The XLSX files are read
 * back by running the external unzip tool on the sheet and shared-string members, then parsing
 * their XML into rows of Cell with shared-string indexes resolved. The file chooser is replaced by
 * choose(), which returns chosenPath, so a test sets chosenPath before each export it triggers.
 * Each test gets a fresh TestEnvironment, and cleanup removes the chooser and the kept dialogs
 * before dropping that environment.
 */
#include "DialogDriver.h"
#include "KeptDialogs.h"
#include "SearchMembers.h"
#include "StandaloneSearches.h"
#include "TableExporter.h"
#include "TestEnvironment.h"

#include <QProcess>
#include <QStandardItemModel>
#include <QXmlStreamReader>
#include <QtTest>

using namespace framework;
using namespace dialogdriver;

namespace {

// One cell of a sheet as the XLSX file holds it.
struct Cell {
    QString type;  // "s" shared string, "" number (dates are numbers with a date style)
    // An empty index or "0" is the default style; the date checks below need anything else.
    QString style; // the cell's style index
    QString value;
};

// Runs unzip -p, which prints the archive member to stdout, and waits up to 30 seconds. The result
// is whatever unzip printed, so the readers below see no elements if it printed nothing.
QByteArray unzipped(const QString &xlsx, const QString &member)
{
    QProcess p;
    p.start("unzip", {"-p", xlsx, member});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// The first sheet of a workbook as rows of cells, strings resolved.
QList<QList<Cell>> readSheet(const QString &xlsx)
{
    // Each <t> text is appended in file order, so a shared-string cell's value, which is an index,
    // picks its text by position.
    QStringList strings;
    QXmlStreamReader s(unzipped(xlsx, "xl/sharedStrings.xml"));
    while (!s.atEnd()) {
        s.readNext();
        if (s.isStartElement() && s.name() == u"t")
            strings.append(s.readElementText());
    }
    QList<QList<Cell>> rows;
    QXmlStreamReader x(unzipped(xlsx, "xl/worksheets/sheet1.xml"));
    // One Cell is reused: it is reset at each <c> start, filled by its <v>, and appended to the
    // last row at </c>. A cell with no <v> keeps an empty value.
    Cell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row")
            rows.append(QList<Cell>());
        else if (x.isStartElement() && x.name() == u"c")
            cell = {x.attributes().value(QLatin1String("t")).toString(),
                    x.attributes().value(QLatin1String("s")).toString(), QString()};
        else if (x.isStartElement() && x.name() == u"v")
            cell.value = x.readElementText();
        else if (x.isEndElement() && x.name() == u"c") {
            // A value of "3" takes the fourth shared string. An index out of range gives an empty
            // string.
            if (cell.type == "s")
                cell.value = strings.value(cell.value.toInt());
            rows.last().append(cell);
        }
    }
    return rows;
}

// Excel's day number of a date.
QString serial(const QDate &d)
{
    // Day zero is 1899-12-30, so the result matches Excel's serials for dates after February 1900.
    // For example, 2026-03-15 gives 46096.
    return QString::number(QDate(1899, 12, 30).daysTo(d));
}

// This is read only by choose(). Tests change it between two exports so each export goes to its
// own file.
QString chosenPath;
// Has the signature that ExportButton::setFileChooser takes and ignores both arguments.
QString choose(QWidget *, const QString &)
{
    return chosenPath;
}

} // namespace

// Lists and reports to spreadsheets: what a spreadsheet program reads back
// must be the rows shown, numbers as numbers, dates as dates, Thai intact.
class TestTableExport : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // Builds three rows covering text that looks like a number, a QDate and a midnight QDateTime,
    // fractional, negative and large numbers, Thai text, a name needing CSV quoting, and null
    // cells. Values are set under EditRole, and the model is owned by parent.
    static QStandardItemModel *sample(QObject *parent)
    {
        auto *m = new QStandardItemModel(0, 4, parent);
        m->setHorizontalHeaderLabels({"เลขที่", "วันที่", "จำนวนเงิน", "ชื่อ"});
        const auto row = [&](const QVariant &a, const QVariant &b, const QVariant &c, const QVariant &d) {
            QList<QStandardItem *> items;
            for (const QVariant &v : {a, b, c, d}) {
                auto *i = new QStandardItem;
                i->setData(v, Qt::EditRole);
                items.append(i);
            }
            m->appendRow(items);
        };
        row("0001", QDate(2026, 3, 15), 1234.5, "บริษัท ขนส่งไทย จำกัด");
        row("0002", QDateTime(QDate(2026, 12, 31), QTime(0, 0)), -0.01, "a, \"quoted\" name");
        row("0003", QVariant(), 1000000, QVariant());
        return m;
    }

private slots:
    void init() { env = std::make_unique<testsupport::TestEnvironment>(); }
    // Leaves no chooser and no kept dialog behind for the next test.
    void cleanup()
    {
        ExportButton::setFileChooser(nullptr);
        KeptDialogs::releaseAll();
        env.reset();
    }

    void xlsxKeepsNumbersDatesAndThai()
    {
        QStandardItemModel *m = sample(this);
        const QString path = env->filePath("sample.xlsx");
        // The count returned is the number of data rows, 3, without the header.
        QCOMPARE(TableExporter::write(*m, path), 3);
        const QList<QList<Cell>> rows = readSheet(path);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].size(), 4);
        QCOMPARE(rows[0][0].value, QString("เลขที่"));
        QCOMPARE(rows[0][3].value, QString("ชื่อ"));
        // Text that looks like a number stays text; numbers and dates are numbers.
        QCOMPARE(rows[1][0].type, QString("s"));
        QCOMPARE(rows[1][0].value, QString("0001"));
        QCOMPARE(rows[1][1].type, QString());
        QCOMPARE(rows[1][1].value, serial(QDate(2026, 3, 15)));
        // A date is stored as a plain number, so only a style index other than the default makes a
        // spreadsheet show it as a date.
        QVERIFY(!rows[1][1].style.isEmpty() && rows[1][1].style != "0"); // shown as a date
        QCOMPARE(rows[1][2].type, QString());
        QCOMPARE(rows[1][2].value.toDouble(), 1234.5);
        QCOMPARE(rows[1][3].value, QString("บริษัท ขนส่งไทย จำกัด"));
        // A midnight QDateTime exports the same serial as a plain date.
        QCOMPARE(rows[2][1].value, serial(QDate(2026, 12, 31)));
        QCOMPARE(rows[2][2].value.toDouble(), -0.01);
        QCOMPARE(rows[2][3].value, QString("a, \"quoted\" name"));
        // Empty cells are left out.
        QCOMPARE(rows[3].size(), 2);
        QCOMPARE(rows[3][1].value.toDouble(), 1000000.0);
    }

    void csvIsUtf8WithBom()
    {
        QStandardItemModel *m = sample(this);
        const QString path = env->filePath("sample.csv");
        QCOMPARE(TableExporter::write(*m, path), 3);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The UTF-8 byte order mark lets spreadsheet programs read the Thai text as UTF-8.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Lines end in CRLF, dates are yyyy-MM-dd, numbers have no grouping, a field with a comma
        // is quoted with its inner quotes doubled, and nulls are empty fields.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), QString("เลขที่,วันที่,จำนวนเงิน,ชื่อ\r\n"
                                                          "0001,2026-03-15,1234.5,บริษัท ขนส่งไทย จำกัด\r\n"
                                                          "0002,2026-12-31,-0.01,\"a, \"\"quoted\"\" name\"\r\n"
                                                          "0003,,1000000,\r\n"));
    }

    // From a search dialog by its key and its button: every row the search
    // finds (not only the first page), under the grid's titles.
    void searchDialogExportsItsList()
    {
        // The kept dialog is set up through its members before exec runs it.
        TFrSearchFrPreRcpt &d = KeptDialogs::get<TFrSearchFrPreRcpt>();
        d.DelTable = "FrPreRcpt";
        d.OpenOnly = false;
        d.BeginBalanceOnly = false;
        d.PartyId = 0;
        ExportButton::setFileChooser(choose);
        chosenPath = env->filePath("deposits.xlsx");
        int shown = 0;
        // Inside the open dialog: Return runs the search, and fetchAll loads beyond the first
        // batch so shown counts every row. Ctrl+E then writes the xlsx file, the button writes the
        // csv file after chosenPath changes, and Escape closes the dialog so exec returns.
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            d.QSearch->fetchAll();
            shown = d.QSearch->rowCount();
            press(Qt::Key_E, Qt::ControlModifier);
            chosenPath = env->filePath("deposits.csv");
            d.findChild<QPushButton *>("BtExport")->click();
            press(Qt::Key_Escape);
        });
        d.exec();
        // At least two rows, so the per-row checks cover more than one line.
        QVERIFY(shown >= 2);
        const QList<QList<Cell>> rows = readSheet(env->filePath("deposits.xlsx"));
        // One header row plus one row per found row.
        QCOMPARE(rows.size(), shown + 1);
        QCOMPARE(rows[0][0].value, QString("เลขที่"));
        QCOMPARE(rows[0][5].value, QString("คงเหลือ"));
        QCOMPARE(rows[0][6].value, QString("เงินบาท"));
        for (int r = 1; r <= shown; ++r) {
            QCOMPARE(rows[r][0].type, QString("s"));
            // The document number stays a shared string even when it is all digits.
            QCOMPARE(rows[r][0].value, d.QSearch->value(r - 1, "PreNo").toString());
            QCOMPARE(rows[r][1].value, serial(d.QSearch->value(r - 1, "PreDate").toDate()));
            QCOMPARE(rows[r][4].type, QString()); // the amount, a number
            QCOMPARE(rows[r][4].value.toDouble(), d.QSearch->value(r - 1, "PreAmount").toDouble());
        }
        QFile csv(env->filePath("deposits.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll().count("\r\n"), shown + 1);
        // The prompter records the message texts shown; one of them names the csv file the button
        // wrote.
        QVERIFY(env->prompter().texts().join('\n').contains("deposits.csv"));
    }

    // The vendor, customer, Misc-code and salesperson searches: the same
    // button under the list as the search dialogs, reached by Tab from the
    // dialog's last button and pressed with the space bar, and Ctrl+E; the
    // file holds every row found under the grid's titles.
    void standaloneSearchesExportByButtonAndKey_data()
    {
        // kind picks the dialog class. lastButton is the object name of the button that one Tab
        // must leave for BtExport; the misc dialog names it BCancel.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lastButton");
        QTest::newRow("vendor") << "vendor"
                                << "BtCancel";
        QTest::newRow("customer") << "customer"
                                  << "BtCancel";
        QTest::newRow("misc code") << "misc"
                                   << "BCancel";
        QTest::newRow("salesperson") << "salesman"
                                     << "BtCancel";
    }
    void standaloneSearchesExportByButtonAndKey()
    {
        QFETCH(QString, kind);
        QFETCH(QString, lastButton);
        // Held through the TFrPickDialog base. The misc search needs MiscGroup set before exec.
        std::unique_ptr<TFrPickDialog> d;
        if (kind == "vendor")
            d = std::make_unique<TFrSearchVendor>();
        else if (kind == "customer")
            d = std::make_unique<TF_SearchCustomer>();
        else if (kind == "salesman")
            d = std::make_unique<TF_SearchSalesman>();
        else {
            auto misc = std::make_unique<TF_SearchMisc>();
            misc->MiscGroup = "CITY";
            d = std::move(misc);
        }
        QVERIFY(d->BtExport);
        QCOMPARE(d->BtExport->text(), QString("ส่งออก"));
        ExportButton::setFileChooser(choose);
        int shown = 0;
        QStringList titles;
        QStringList firstColumn;
        QWidget *focusedAfterTab = nullptr;
        whenModal([&](QDialog *) {
            press(Qt::Key_Return);
            d->Query->fetchAll();
            shown = d->Query->rowCount();
            // Titles and first-column texts are taken after fetchAll, so they cover every row that
            // is later compared.
            titles = d->ListData->titles();
            QAbstractItemModel *m = d->ListData->model();
            for (int r = 0; r < m->rowCount(); ++r)
                firstColumn.append(m->index(r, 0).data(Qt::EditRole).toString());
            chosenPath = env->filePath(kind + ".xlsx");
            // From the last button, one Tab must reach BtExport (checked after exec), and Space
            // presses it for the xlsx file; Ctrl+E then writes the csv file.
            d->findChild<QPushButton *>(lastButton)->setFocus();
            press(Qt::Key_Tab);
            focusedAfterTab = QApplication::focusWidget();
            press(Qt::Key_Space);
            chosenPath = env->filePath(kind + ".csv");
            press(Qt::Key_E, Qt::ControlModifier);
            press(Qt::Key_Escape);
        });
        d->exec();
        QCOMPARE(focusedAfterTab, static_cast<QWidget *>(d->BtExport));
        QVERIFY(shown >= 2);
        const QList<QList<Cell>> rows = readSheet(env->filePath(kind + ".xlsx"));
        QCOMPARE(rows.size(), shown + 1);
        // The header row has exactly one cell per grid title.
        QCOMPARE(rows[0].size(), titles.size());
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(rows[0][c].value, titles[c]);
        for (int r = 1; r <= shown; ++r)
            QCOMPARE(rows[r][0].value, firstColumn[r - 1]);
        QFile csv(env->filePath(kind + ".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The CSV has the byte order mark and one CRLF line for the header and for each row.
        QCOMPARE(bytes.count("\r\n"), shown + 1);
    }
};

// Creates the application object and runs every private slot of the class.
QTEST_MAIN(TestTableExport)
#include "test_table_export.moc"
