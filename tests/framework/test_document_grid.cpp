/*
 * Drives DocumentGrid by simulated keys and clicks over a DataSet on the GridLines table, and
 * checks what lands in the lines, which editor holds focus and which signals fire. initTestCase
 * builds the shared TestEnvironment and creates the table once, and init empties it before every
 * test. Each test builds a Fixture: it opens the data set with its update SQL, lays out a line
 * edit and the grid in a shown, active window, and records each cellExited and dialogRequested as
 * "row:field". Keys go to whichever widget has focus, so the order of focus moves in a test
 * decides where its keys land.
 */
#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "DialogDriver.h"
#include "DocumentGrid.h"
#include "TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace framework;

// The line grid of the document windows, driven by keys over a data set
// with cached updates: what the user types lands in the lines, in order.
class TestDocumentGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> env;

    // The lambdas connected in the constructor capture this, so a Fixture has to stay where it was
    // built; its QWidget member already keeps it from being copied.
    struct Fixture {
        data::DataSet lines;
        QWidget window;
        DocumentGrid *grid;
        QLineEdit *other;
        // Each cellExited is appended in the order emitted, such as "0:Kind"; dialogs keeps
        // dialogRequested the same way.
        QStringList exits;
        QStringList dialogs;

        // The data set is opened before the grid is given it, and the window is shown and made
        // active at the end, so the first key a test sends already reaches the grid's editor.
        explicit Fixture(data::Connection &db)
            : lines(db, "Select Id, RecNo, Kind, Code, Note, Amount, RowVersion From GridLines Order By RecNo")
        {
            lines.setUpdateSql(
                data::UpdateSql::forTable("GridLines", {"Id", "RecNo", "Kind", "Code", "Note", "Amount"}));
            lines.open();
            auto *layout = new QVBoxLayout(&window);
            other = new QLineEdit(&window);
            grid = new DocumentGrid(&window);
            grid->setObjectName("Lines");
            layout->addWidget(other);
            layout->addWidget(grid);
            // A list item is the text shown, a tab, then the value stored, so picking ขาย stores
            // I. Note is given no editor kind, and the tests find it read-only.
            grid->setColumns({
                DocumentColumn("Kind", "ประเภท", 120, DocumentColumn::List)
                    .named("KindList")
                    .items({"ขาย\tI", "รับเงินมัดจำ\tP"}),
                DocumentColumn("Code", "เลขที่", 120, DocumentColumn::Dialog).named("CodeEdit").upper(10),
                DocumentColumn("Note", "รายละเอียด", 160),
                DocumentColumn("Amount", "ยอดชำระ", 100, DocumentColumn::Calc).named("AmountEdit").format("#,##0.00"),
            });
            grid->setDataSet(&lines);
            grid->setFooterVisible(true);
            // The grid is the context object, so these connections end when the window destroys
            // the grid.
            QObject::connect(grid, &DocumentGrid::cellExited, grid,
                             [this](int row, const QString &field) { exits << QString("%1:%2").arg(row).arg(field); });
            QObject::connect(grid, &DocumentGrid::dialogRequested, grid, [this](int row, const QString &field) {
                dialogs << QString("%1:%2").arg(row).arg(field);
            });
            window.resize(640, 300);
            window.show();
            // The result of the wait is dropped; the tests that follow check focus themselves.
            dialogdriver::activate(&window);
            (void)QTest::qWaitForWindowActive(&window);
        }

        // key and typeText send to this widget, so they act on whichever cell editor the grid has
        // open at that moment.
        QWidget *focus() const { return QApplication::focusWidget(); }
        void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focus(), Qt::Key(k), m); }
        void typeText(const QString &text) { QTest::keyClicks(focus(), text); }
    };

private slots:
    void initTestCase()
    {
        env = std::make_unique<testsupport::TestEnvironment>();
        // Written as the schema scripts are, and read by the engine's dialect as they are.
        data::Connection &c = env->company();
        // The statement is passed through the engine's dialect, so the same CREATE TABLE text
        // serves whichever engine the environment runs on.
        c.execute(c.dialect().schemaStatement("CREATE TABLE GridLines (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                              "RecNo INTEGER, Kind TEXT, Code TEXT, Note TEXT, Amount NUMERIC, "
                                              "RowVersion INTEGER NOT NULL DEFAULT 0)"));
    }
    void cleanupTestCase() { env.reset(); }
    // Every test starts from an empty table, although the table itself is made once for all of
    // them.
    void init() { env->company().execute("DELETE FROM GridLines"); }

    void typingALineByKeysFillsItAndEnterAppendsTheNext()
    {
        Fixture f(env->company());
        f.lines.edit(); // an empty document starts with one empty line
        f.grid->setFocus();
        QCOMPARE(f.grid->currentField(), QString("Kind"));
        auto *kind = qobject_cast<QComboBox *>(f.focus());
        QVERIFY2(kind && kind->objectName() == "KindList", qPrintable(f.focus()->objectName()));
        // Down on the list cell picks its first entry, and its stored value reaches the line at
        // once.
        f.key(Qt::Key_Down); // the first entry, ขาย
        QCOMPARE(f.lines.value(0, "Kind").toString(), QString("I"));
        f.key(Qt::Key_Return);
        QCOMPARE(f.focus()->objectName(), QString("CodeEdit"));
        f.typeText("iv-001");
        QCOMPARE(qobject_cast<QLineEdit *>(f.focus())->text(), QString("IV-001")); // upper case as typed
        f.key(Qt::Key_Return);
        // The read-only description is passed over.
        QCOMPARE(f.focus()->objectName(), QString("AmountEdit"));
        QVERIFY(qobject_cast<CalcEdit *>(f.focus()));
        f.typeText("1250.5");
        f.key(Qt::Key_Return);
        QCOMPARE(f.lines.value(0, "Code").toString(), QString("IV-001"));
        QCOMPARE(f.lines.value(0, "Amount").toDouble(), 1250.5);
        // Note is missing from the exits because Enter passed over it.
        QCOMPARE(f.exits.join(' '), QString("0:Kind 0:Code 0:Amount"));
        // Enter after the last cell of the last line starts a new line.
        QCOMPARE(f.lines.recordCount(), 2);
        QCOMPARE(f.lines.currentRow(), 1);
        QCOMPARE(f.grid->currentField(), QString("Kind"));
        // ... but not a second one while that line is still untouched.
        f.key(Qt::Key_Return);
        f.key(Qt::Key_Return);
        f.key(Qt::Key_Return);
        QCOMPARE(f.lines.recordCount(), 2);

        // The lines reach the table through the cached updates, in order.
        for (int r = 0; r < f.lines.recordCount(); ++r)
            f.lines.setValue(r, "RecNo", r + 1);
        // RecNo is numbered first, since the select orders by it, and the cached rows are written
        // only here.
        f.lines.applyUpdates();
        QCOMPARE(env->company().scalar("select count(*) from GridLines where Code = 'IV-001' and Kind = 'I'").toInt(),
                 1);
    }

    void leavingACellReportsItEvenWhenNothingChanged()
    {
        // A handler that empties the line when its type cell is left, the way the
        // receipt lines do: the editor opened next shows the emptied value.
        Fixture f(env->company());
        f.lines.append();
        f.lines.setValue("Kind", "I");
        f.lines.setValue("Code", "IV-9");
        QObject::connect(f.grid, &DocumentGrid::cellExited, f.grid, [&f](int row, const QString &field) {
            if (field == "Kind")
                f.lines.setValue(row, "Code", QVariant(QMetaType(QMetaType::QString)));
        });
        f.grid->setFocus();
        QCOMPARE(f.grid->currentField(), QString("Kind"));
        // Tab leaves Kind, the handler empties Code, and the Code editor opened next shows that
        // emptied value.
        f.key(Qt::Key_Tab);
        QCOMPARE(f.exits, QStringList({"0:Kind"}));
        QCOMPARE(f.focus()->objectName(), QString("CodeEdit"));
        QCOMPARE(qobject_cast<QLineEdit *>(f.focus())->text(), QString());
        QVERIFY(f.lines.isNull("Code"));
        // Leaving the grid for another control leaves the cell too.
        f.other->setFocus();
        QCOMPARE(f.exits, QStringList({"0:Kind", "0:Code"}));
        // Focus leaving the grid also closes the cell editor.
        QVERIFY(!f.grid->cellEditor());
    }

    void f5AndTheButtonAskForTheDialogAndF5DropsTheListDown()
    {
        Fixture f(env->company());
        f.lines.append();
        f.grid->setFocus();
        // On a list cell F5 opens the list rather than asking for a dialog, so dialogs gets
        // nothing from it.
        f.key(Qt::Key_F5);
        auto *kind = f.grid->findChild<QComboBox *>("KindList");
        QVERIFY(kind && kind->view()->isVisible());
        kind->hidePopup();
        f.grid->setCurrentCell(0, "Code");
        QCOMPARE(f.focus()->objectName(), QString("CodeEdit"));
        f.key(Qt::Key_F5);
        // F5 and a click on the cell's button each ask once, giving two "0:Code" entries.
        QTest::mouseClick(f.grid->findChild<QWidget *>("CodeEditButton"), Qt::LeftButton);
        QCOMPARE(f.dialogs, QStringList({"0:Code", "0:Code"}));
        // Read-only cells have no editor, and typing there changes nothing.
        f.grid->setCurrentCell(0, "Note");
        QVERIFY(!f.grid->cellEditor());
        QTest::keyClicks(f.grid, "x");
        QVERIFY(f.lines.isNull("Note"));
        // A locked grid opens no editor at all.
        f.grid->setEditable(false);
        f.grid->setCurrentCell(0, "Amount");
        QVERIFY(!f.grid->cellEditor());
        f.key(Qt::Key_F5);
        // The count stays at the two earlier entries: a locked grid asks for no dialog on F5.
        QCOMPARE(f.dialogs.size(), 2);
    }

    void insertAndDeleteLinesFromTheKeyboard()
    {
        Fixture f(env->company());
        for (const char *code : {"A", "B"}) {
            f.lines.append();
            f.lines.setValue("Code", code);
        }
        f.grid->setFocus();
        f.grid->setCurrentCell(1, "Kind");
        // Insert puts an empty line before the current one, which becomes current, and B moves
        // down to row 2.
        f.key(Qt::Key_Insert); // before B
        QCOMPARE(f.lines.recordCount(), 3);
        QCOMPARE(f.lines.currentRow(), 1);
        QVERIFY(f.lines.isNull("Code"));
        QCOMPARE(f.lines.value(2, "Code").toString(), QString("B"));

        // Deleting asks first; No keeps the line.
        env->prompter().clear();
        env->prompter().answer(false);
        f.grid->setCurrentCell(2, "Kind");
        // Control+Delete asks through the prompter with the grid's deletePrompt, and a No keeps
        // all three lines.
        f.key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(env->prompter().lastText(), f.grid->deletePrompt);
        QCOMPARE(f.lines.recordCount(), 3);
        env->prompter().answer(true);
        f.key(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.lines.recordCount(), 2);
        QCOMPARE(f.lines.value(0, "Code").toString(), QString("A"));
        // After B is deleted, the lines left are A and the empty line inserted above.
        QVERIFY(f.lines.value(1, "Code").isNull());
        // Down on the last line adds one.
        f.grid->setCurrentCell(1, "Amount");
        f.lines.setValue(1, "Amount", 5.0);
        f.grid->setCurrentCell(1, "Note");
        // Down is sent to the grid itself, on the last line with an Amount set on it, and a third
        // line is added.
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(f.lines.recordCount(), 3);
    }

    void footerShowsItsTextUnderItsColumn()
    {
        Fixture f(env->company());
        f.grid->setFooterText("Amount", "1,250.50");
        // Set as "Amount" and read back as "amount", so the footer lookup does not depend on the
        // case of the field name.
        QCOMPARE(f.grid->footerText("amount"), QString("1,250.50"));
        auto *footer = f.grid->findChild<QWidget *>("Footer");
        QVERIFY(footer && footer->isVisible());
        // The footer is 24 pixels high and sits below the grid's viewport, not over its rows.
        QCOMPARE(footer->height(), 24);
        QVERIFY(footer->geometry().top() > f.grid->viewport()->geometry().bottom());
        f.grid->setFooterVisible(false);
        QVERIFY(!footer->isVisible());
    }
};

// The grid needs a full QApplication, unlike the GUI-less document tests.
QTEST_MAIN(TestDocumentGrid)
#include "test_document_grid.moc"
