/*
 * A search dialog lists rows from a query on the DMDATA alias under a code field and returns one
 * column of the chosen row in ReturnValue. Each show from code clears the field and closes the
 * query, and ListsOnShow can run the query at once. Enter or the search button reruns the query.
 * done() accepts a row only when the row is not cancelled. A title click rewrites the query's
 * ORDER BY and reruns it, with the sort direction kept in one static SortState shared by every
 * dialog. Ctrl+Shift+right click purges a cancelled document inside a transaction.
 */
#include "FrSearch.h"

#include "Connection.h"
#include "DataSet.h"
#include "DbError.h"
#include "Dm.h"
#include "DmConfig.h"
#include "KeyPreview.h"
#include "Prompter.h"
#include "TableExporter.h"

#include <QKeyEvent>
#include <QShowEvent>

namespace framework {

// Each line that holds ORDER BY (matched in any case) keeps only the text before it, followed by
// "Order By <ordinal>". Clicking NAME three times gives ascending, then Desc, then ascending
// again, because a new field always starts ascending and arms DescendingNext.
void sortByTitle(QStringList &lines, const QString &field, int ordinal, SortState &state)
{
    const QString upper = field.toUpper();
    for (QString &line : lines) {
        const int at = line.toUpper().indexOf(QLatin1String("ORDER BY "));
        if (at < 0)
            continue;
        line = line.left(at) + QStringLiteral("Order By ") + QString::number(ordinal);
        if (upper != state.LastSortField) {
            state.DescendingNext = true;
        } else {
            if (state.DescendingNext)
                line += QStringLiteral(" Desc");
            state.DescendingNext = !state.DescendingNext;
        }
        state.LastSortField = upper;
    }
}

// The excluded names must already be upper case, since only the field name is upper-cased here. A
// negative column means the click hit no source column.
bool isUnsortable(const SearchQuery &query, int sourceColumn, const QStringList &excludedUpper)
{
    if (sourceColumn < 0 || query.isBlobField(sourceColumn))
        return true;
    return excludedUpper.contains(query.fieldNames().value(sourceColumn).toUpper());
}

// A single function-local static, so the toggle carries on across every search dialog and every
// opening of one.
SortState &TFrSearch::sharedSort()
{
    static SortState state;
    return state;
}

TFrSearch::TFrSearch(QWidget *parent) : QDialog(parent), Sort(&sharedSort())
{
    setObjectName(QStringLiteral("FrSearch"));
    setWindowTitle(QStringLiteral("ค้นหา"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(528, 279);

    MainLayout = new QVBoxLayout(this);
    MainLayout->setContentsMargins(4, 4, 4, 4);
    PanelHeader = new QWidget(this);
    PanelHeader->setObjectName(QStringLiteral("PanelHeader"));
    PanelHeader->setMinimumHeight(32);
    HeaderLayout = new QHBoxLayout(PanelHeader);
    HeaderLayout->setContentsMargins(2, 2, 2, 2);
    Label3 = new QLabel(QStringLiteral("รหัส"), PanelHeader);
    Label3->setObjectName(QStringLiteral("Label3"));
    Code = new QLineEdit(PanelHeader);
    Code->setObjectName(QStringLiteral("Code"));
    // The upperCase property is read on each edit, so clearing it later turns the conversion off.
    // The cursor position is put back because setText moves the cursor to the end.
    connect(Code, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (Code->property("upperCase").toBool() && text != text.toUpper()) {
            const int pos = Code->cursorPosition();
            Code->setText(text.toUpper());
            Code->setCursorPosition(pos);
        }
    });
    Code->setProperty("upperCase", true);
    BtSearch = new QPushButton(QStringLiteral("ค้นหา"), PanelHeader);
    BtSearch->setObjectName(QStringLiteral("BtSearch"));
    // Without focus or auto-default, Enter never presses this button directly and always reaches
    // FormKeyDown through the key preview.
    BtSearch->setFocusPolicy(Qt::NoFocus);
    BtSearch->setAutoDefault(false);
    HeaderLayout->addWidget(Label3);
    HeaderLayout->addWidget(Code, 1);
    HeaderLayout->addWidget(BtSearch);
    MainLayout->addWidget(PanelHeader);

    DgSearch = new DbGrid(this);
    DgSearch->setObjectName(QStringLiteral("DgSearch"));
    DgSearch->setFitsContent(true);
    DgSearch->setToolTip(QStringLiteral("สีแดง : เอกสารยกเลิก\r\nสีน้ำเงิน : เอกสารรับ/จ่ายแล้ว"));
    QSearch = new SearchQuery(QStringLiteral("DMDATA"), this);
    QSearch->setObjectName(QStringLiteral("QSearch"));
    DgSearch->setDataModel(QSearch);
    // The grid asks for each row's colour through this callback, which reads the flags of that
    // row.
    DgSearch->rowColour = [this](int row) { return DgSearchGetCellParams(row); };
    MainLayout->addWidget(DgSearch, 1);

    ButtonLayout = addChoiceButtons(this, MainLayout, &BtOk, &BtCancel);
    ExportButton::add(this, ButtonLayout, DgSearch->columnsProxy()); // the list as shown, to a spreadsheet

    connect(BtSearch, &QPushButton::clicked, this, [this] { BtSearchClick(); });
    connect(BtOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(DgSearch, &QAbstractItemView::doubleClicked, this, [this] { done(QDialog::Accepted); });
    connect(DgSearch, &DbGrid::titleClicked, this,
            [this](int, const QString &, int sourceColumn) { DgSearchTitleBtnClick(sourceColumn); });
    connect(DgSearch, &DbGrid::mousePressed, this, &TFrSearch::DgSearchMouseDown);

    // The preview gets keys before the focused control and passes that control along, so
    // FormKeyDown can tell the code field from the grid.
    Preview = new KeyPreview(this, [this](QKeyEvent *e, QWidget *focused) { return FormKeyDown(e, focused); });
}

TFrSearch::~TFrSearch() = default;

void TFrSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, leave the list and the typed code
    // as they are.
    if (event->spontaneous())
        return;
    Preview->refresh();
    FormShow();
    // runSearch moves the focus to the grid when rows come back, so the control FormShow focused
    // gets the focus back and typing can go on.
    if (ListsOnShow && !QSearch->isOpen()) {
        QWidget *typing = focusWidget();
        BtSearchClick();
        if (typing)
            typing->setFocus(Qt::OtherFocusReason);
    }
}

void TFrSearch::FormShow()
{
    // The grid's tooltip is cleared here because its text is written only in Thai.
    if (!app::TDMConfig::instance().ThaiPrompts) {
        const QStringList captions = {QStringLiteral("Search"), QStringLiteral("Choose"), QStringLiteral("Cancel")};
        const QList<QPushButton *> buttons = {BtSearch, BtOk, BtCancel};
        for (int i = 0; i < 3; ++i) {
            buttons[i]->setText(captions[i]);
            QFont f = buttons[i]->font();
            f.setPointSize(8);
            buttons[i]->setFont(f);
        }
        DgSearch->setToolTip(QString());
    }
    QSearch->close();
    Code->clear();
    Code->setFocus();
}

void TFrSearch::BtSearchClick()
{
    runSearch();
}

void TFrSearch::runSearch()
{
    // Closing first makes open() run the current SQL again, which picks up a new ORDER BY. An
    // empty result leaves the focus in the code field.
    QSearch->close();
    QSearch->open();
    if (!QSearch->isEmpty()) {
        DgSearch->setFocus();
        DgSearch->setCurrentRow(0);
    }
}

bool TFrSearch::FormKeyDown(QKeyEvent *event, QWidget *focused)
{
    // Object names are compared in upper case, so "DgSearch" and "Code" match without regard to
    // case.
    const QString active = focused ? focused->objectName().toUpper() : QString();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (active == QLatin1String("DGSEARCH"))
            done(QDialog::Accepted);
        else
            BtSearch->click();
        return true;
    case Qt::Key_Escape:
        done(QDialog::Rejected);
        return true;
    // Down from the code field enters the grid and selects the first row if none is current.
    // Elsewhere the key goes on to the control.
    case Qt::Key_Down:
        if (active == QLatin1String("CODE")) {
            DgSearch->setFocus();
            if (DgSearch->currentRow() < 0)
                DgSearch->setCurrentRow(0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TFrSearch::done(int result)
{
    const int row = DgSearch->currentRow();
    // Any end other than an accepted, current row of an open, non-empty list closes the dialog as
    // Rejected with an empty ReturnValue. For example, a double click on an empty grid ends as a
    // cancel.
    if (result != QDialog::Accepted || !QSearch->isOpen() || QSearch->isEmpty() || row < 0) {
        ReturnValue.clear();
        QSearch->release();
        QDialog::done(QDialog::Rejected);
        return;
    }
    ReturnValue = QSearch->value(row, ReturnField).toString();
    // A cancelled document is refused: the messages are shown, ReturnValue is emptied, and the
    // query stays held so the user can pick again.
    if (QSearch->hasField(QStringLiteral("DelFlag")) &&
        QSearch->value(row, QStringLiteral("DelFlag")).toString() == QLatin1String("Y")) {
        app::Prompter &prompter = app::Prompter::instance();
        prompter.message(app::TDMConfig::instance().ThaiPrompts ? QStringLiteral("เอกสารถูกยกเลิกแล้ว")
                                                                : QStringLiteral("Document Was Deleted"));
        if (QSearch->hasField(QStringLiteral("DelRemark")))
            prompter.message(QStringLiteral("สาเหตุยกเลิก : ") +
                             QSearch->value(row, QStringLiteral("DelRemark")).toString());
        ReturnValue.clear();
        return; // the dialog stays open on the list
    }
    QSearch->release();
    QDialog::done(QDialog::Accepted);
}

RowColour TFrSearch::DgSearchGetCellParams(int row) const
{
    // The first of DelFlag, Clear or Active that the query has decides alone, so a list with both
    // DelFlag and Clear never shows blue. With none of the three, the grid keeps its own
    // colouring.
    if (QSearch->hasField(QStringLiteral("DelFlag")))
        return QSearch->value(row, QStringLiteral("DelFlag")).toString() == QLatin1String("Y") ? RowColour::Red
                                                                                               : RowColour::Normal;
    if (QSearch->hasField(QStringLiteral("Clear")))
        return QSearch->value(row, QStringLiteral("Clear")).toString() == QLatin1String("Y") ? RowColour::Blue
                                                                                             : RowColour::Normal;
    if (QSearch->hasField(QStringLiteral("Active")))
        return QSearch->value(row, QStringLiteral("Active")).toString() == QLatin1String("N") ? RowColour::Red
                                                                                              : RowColour::Normal;
    return RowColour::Own;
}

void TFrSearch::DgSearchTitleBtnClick(int sourceColumn)
{
    if (isUnsortable(*QSearch, sourceColumn, SortExcluded))
        return;
    // The ordinal is 1-based, so source column 0 sorts as "Order By 1".
    sortByTitle(QSearch->SQL, QSearch->fieldNames().value(sourceColumn), sourceColumn + 1, *Sort);
    runSearch();
}

void TFrSearch::DgSearchMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Only the exact Shift+Ctrl pair counts; adding Alt or using a single modifier does nothing.
    if (button != Qt::RightButton || modifiers != (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    purgeCancelledRow();
}

void TFrSearch::purgeCancelledRow()
{
    const int row = DgSearch->currentRow();
    // The purge needs a current row, Id and Delflag fields, a positive id and Delflag "Y". Any
    // other case returns without a message.
    if (row < 0 || !QSearch->hasField(QStringLiteral("Id")) || !QSearch->hasField(QStringLiteral("Delflag")))
        return;
    const qlonglong id = QSearch->value(row, QStringLiteral("Id")).toLongLong();
    if (id <= 0 || QSearch->value(row, QStringLiteral("Delflag")).toString() != QLatin1String("Y"))
        return;
    app::Prompter &prompter = app::Prompter::instance();
    // Purging removes a document for good: only a user with the delete right.
    if (!app::TDMConfig::instance().CanDelete) {
        prompter.message(QStringLiteral("ไม่มีสิทธิ์ลบเอกสาร"), app::Prompter::Warning);
        return;
    }
    if (!prompter.confirm(QStringLiteral("Confirm Delete #1/2 ?"), Qt::blue, Qt::white))
        return;
    if (!prompter.confirm(QStringLiteral("Confirm Delete #2/2 ?"), Qt::blue, Qt::white))
        return;
    // A blank DelTable ends the purge quietly, even after both confirmations.
    const QString table = DelTable.trimmed();
    if (table.isEmpty())
        return;
    QStringList script;
    // For IVHD and SOHD the ship rows that point at the header are deleted before the header row.
    if (table.toUpper() == QLatin1String("IVHD"))
        script << QStringLiteral("Delete From IvShip Where IvHd=:Id");
    if (table.toUpper() == QLatin1String("SOHD"))
        script << QStringLiteral("Delete From SoShip Where SoHd=:Id");
    script << QStringLiteral("Delete From %1 Where Id=:Id").arg(table);
    data::Params p;
    p.set(QStringLiteral("Id"), id);
    QSearch->release();
    // The lines, the header, its vouchers and the log row go together or
    // not at all.
    app::TDM &dm = app::TDM::instance();
    data::Connection &c = data::Connection::byAlias(QSearch->alias());
    // Inside a caller's transaction the purge joins it and leaves the commit or rollback to that
    // caller.
    const bool ownTransaction = !c.inTransaction();
    if (ownTransaction)
        c.startTransaction();
    try {
        // The list may be stale: purge only a row that is still cancelled.
        if (c.scalar(QStringLiteral("Select count(*) From %1 Where Id=:Id And Delflag='Y'").arg(table), p).toInt() != 1)
            throw data::ConcurrencyError();
        // The number is read before the script deletes the row. With no number, no voucher is
        // removed and the log names the table instead.
        const QString number = dm.DocumentNumberOf(table, int(id));
        c.runScript(script.join(QStringLiteral("\n/\n")), p);
        if (!number.isEmpty())
            dm.DelGL(int(id), number.trimmed());
        dm.AddUserLog(app::LogDeleted, int(id), number.isEmpty() ? table : number);
        if (ownTransaction)
            c.commit();
    } catch (...) {
        if (ownTransaction)
            c.rollback();
        throw;
    }
    // The purged row drops out of the list because the query runs again.
    runSearch();
}

// The stretch goes first so the buttons sit on the right. auto-default is off so Enter stays with
// the key handling. The row is returned so callers can add more buttons to it.
QHBoxLayout *addChoiceButtons(QWidget *dialog, QBoxLayout *into, QPushButton **ok, QPushButton **cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    *ok = new QPushButton(QStringLiteral("เลือก"), dialog);
    (*ok)->setObjectName(QStringLiteral("BtOk"));
    *cancel = new QPushButton(QStringLiteral("ไม่เลือก"), dialog);
    (*cancel)->setObjectName(QStringLiteral("BtCancel"));
    for (QPushButton *b : {*ok, *cancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    into->addLayout(row);
    return row;
}

// The data set belongs to parent, and its SQL is run only when it is opened.
data::DataSet *makeScratchRecord(const QString &selectSql, QObject *parent)
{
    auto *ds = new data::DataSet(QStringLiteral("DMDATA"), selectSql, parent);
    ds->setObjectName(QStringLiteral("QNull"));
    return ds;
}

// The scratch record must open without error before edit() can put it into editing.
void reopenScratchRecord(data::DataSet *scratch)
{
    scratch->close();
    scratch->open();
    scratch->edit();
}

} // namespace framework
