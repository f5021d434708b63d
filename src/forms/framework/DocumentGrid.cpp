/*
 * Turns DbGrid into an editable grid of document lines on a DataSet. Each DocumentColumn names an
 * editor kind: read-only, text, list, text with a dialog button, or number. DocumentGridDelegate
 * builds these editors, writes a value only when it differs from the cell's value, and routes keys
 * from the editors to gridKey. The grid keeps at most one open editor in m_editor and m_editing.
 * It opens that editor when the current cell changes while focus is inside the grid, and commits
 * it before moving, inserting, deleting or leaving. The current row follows the DataSet in both
 * directions, with m_changingLines keeping insertions from fighting that link. A footer widget
 * draws per-field texts in a bottom margin of the viewport.
 */
#include "DocumentGrid.h"

#include "DataSet.h"
#include "DataWidgets.h"
#include "FrForm.h"
#include "Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <cmath>

namespace framework {

DocumentColumn &DocumentColumn::items(const QStringList &shownTabStored)
{
    // Each entry is split at its first tab into shown and stored text; an entry with no tab uses
    // the same text for both. For example, "Open\tO" gives ("Open", "O"), "Closed" gives
    // ("Closed", "Closed") and "A\tB\tC" gives ("A", "B\tC").
    entries.clear();
    for (const QString &entry : shownTabStored) {
        const int tab = entry.indexOf(QLatin1Char('\t'));
        entries.append(tab < 0 ? qMakePair(entry, entry) : qMakePair(entry.left(tab), entry.mid(tab + 1)));
    }
    return *this;
}

namespace {

// Property name under which an editor keeps the value it was filled with or last wrote;
// refreshOpenEditor compares the model's value against it.
const char *const ShownValue = "frCellValue"; // the value an editor was filled with

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null and invalid both count as empty. Two empties are equal, and an empty value never equals
    // a real one.
    if (a.isNull() || !a.isValid() || b.isNull() || !b.isValid())
        return (a.isNull() || !a.isValid()) == (b.isNull() || !b.isValid());
    // If either side is a double, the comparison is numeric within 1e-12, so 2 and 2.0 are equal.
    // Otherwise the text forms are compared, so the string "2" equals the integer 2.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-12;
    return a.toString() == b.toString();
}

// Ctrl+Tab leaves forward, Ctrl+Shift+Tab backward (the latter arrives as
// Backtab from a keyboard); 0 for any other key.
int leaveDirection(const QKeyEvent *event)
{
    // The keypad modifier is dropped so that keypad keys count the same as main keys. Any Alt
    // combination is not a leave key.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier))
        return 0;
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier)))
        return -1;
    return event->key() == Qt::Key_Tab ? 1 : 0;
}

bool isEnterKey(const QKeyEvent *event)
{
    // Only a bare Enter or Return counts; with Ctrl, Alt or Shift the key goes on to other
    // handlers.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
}

} // namespace

// ---- cell editors ------------------------------------------------------------

class DocumentGridDelegate : public QStyledItemDelegate {
public:
    explicit DocumentGridDelegate(DocumentGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // QList::value returns a default-constructed column for an index past the list.
        const DocumentColumn column = m_grid->m_columns.value(index.column());
        QWidget *editor = nullptr;
        switch (column.editor) {
        case DocumentColumn::ReadOnly:
            // Returning no editor makes the view open none for this cell.
            return nullptr;
        case DocumentColumn::Text:
            editor = lineEdit(column, parent);
            break;
        case DocumentColumn::List: {
            auto *combo = new QComboBox(parent);
            for (const auto &entry : column.entries)
                combo->addItem(entry.first, entry.second);
            // Choosing an entry writes it at once, as closing the list does.
            QObject::connect(combo, &QComboBox::activated, combo,
                             [this, combo] { emit const_cast<DocumentGridDelegate *>(this)->commitData(combo); });
            editor = combo;
            break;
        }
        case DocumentColumn::Dialog: {
            // A text edit with a "..." button beside it. The button takes no focus, so clicking it
            // does not take focus from the edit and close the cell.
            auto *panel = new QWidget(parent);
            auto *layout = new QHBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            QLineEdit *edit = lineEdit(column, panel);
            auto *button = new QToolButton(panel);
            button->setObjectName(column.editorName + QStringLiteral("Button"));
            button->setText(QStringLiteral("..."));
            button->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(edit, 1);
            layout->addWidget(button);
            panel->setFocusProxy(edit);
            panel->setObjectName(column.editorName + QStringLiteral("Panel"));
            // The view installs the delegate's filter only on the panel. The inner edit, which
            // holds the focus, gets the filter here so that its keys and focus loss reach
            // eventFilter.
            edit->installEventFilter(const_cast<DocumentGridDelegate *>(this));
            // A persistent index follows its row when lines are inserted or removed before the
            // button is clicked, and becomes invalid once that row is gone.
            const QPersistentModelIndex cell(index);
            QObject::connect(button, &QToolButton::clicked, m_grid, [grid = m_grid, cell] {
                if (cell.isValid())
                    emit grid->dialogRequested(cell.row(), grid->columnsProxy()->fieldOf(cell.column()));
            });
            editor = panel;
            break;
        }
        case DocumentColumn::Calc: {
            // The number editor is left unbound; setEditorData feeds it through setNumber.
            auto *calc = new CalcEdit(parent);
            calc->setDecimals(column.decimals);
            if (!column.displayFormat.isEmpty())
                calc->setDisplayFormat(column.displayFormat);
            editor = calc;
            break;
        }
        }
        // The list and number editors take the column's editor name here; the text and dialog
        // editors were already named.
        if (editor->objectName().isEmpty())
            editor->setObjectName(column.editorName);
        // The editor paints its own background, so the cell's painted text does not show through
        // it.
        editor->setAutoFillBackground(true);
        // The one open editor and its cell are recorded here; closeEditor clears them.
        m_grid->m_editor = editor;
        m_grid->m_editing = index;
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // EditRole gives the proxy's raw value, not the formatted text.
        const QVariant value = index.data(Qt::EditRole);
        editor->setProperty(ShownValue, value);
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The entry is chosen by stored value after trimming. A null value, or a value no
            // entry holds (findData gives -1), leaves the list with no selection.
            combo->setCurrentIndex(value.isNull() ? -1 : combo->findData(value.toString().trimmed()));
        } else if (auto *calc = qobject_cast<CalcEdit *>(editor)) {
            calc->setNumber(value);
        } else if (QLineEdit *edit = textOf(editor)) {
            edit->setText(value.toString());
            // The whole text is selected, so typing replaces the value.
            edit->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QVariant value;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            value = combo->currentIndex() < 0 ? QVariant(QMetaType(QMetaType::QString)) : combo->currentData();
        else if (auto *calc = qobject_cast<CalcEdit *>(editor))
            value = calc->number();
        else if (QLineEdit *edit = textOf(editor))
            value = edit->text();
        const QVariant held = index.data(Qt::EditRole);
        // An unchanged value writes nothing and emits no cellChanged.
        if (sameValue(held, value) && !(held.isNull() && !value.isNull()))
            return;
        if (held.isNull() && value.typeId() == QMetaType::QString && value.toString().isEmpty())
            return; // an empty text over an empty field changes nothing
        model->setData(index, value);
        // The written value becomes the editor's shown value, so the dataChanged that follows the
        // write does not refill the editor.
        editor->setProperty(ShownValue, value);
        // The owner learns of the change by row and field name after the model already holds it.
        emit m_grid->cellChanged(index.row(), m_grid->columnsProxy()->fieldOf(index.column()));
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The editor covers the cell rectangle exactly, with no frame margin.
        editor->setGeometry(option.rect);
    }

    // The editor of a cell: the widget directly on the grid's viewport.
    QWidget *topEditor(QObject *object) const
    {
        // Walks up from the widget that got the event to the widget whose parent is the viewport.
        // For example, the inner edit of a dialog panel leads to the panel.
        auto *w = qobject_cast<QWidget *>(object);
        while (w && w->parentWidget() && w->parentWidget() != m_grid->viewport())
            w = w->parentWidget();
        return w;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const DocumentColumn column = m_grid->m_columns.value(index.column());
        // A list cell shows the shown text of the entry whose stored value matches the field,
        // compared trimmed and without regard to case. When several entries match, the last one
        // wins; when none matches, the stored text is shown.
        if (column.editor == DocumentColumn::List) {
            const QString stored = index.data(Qt::EditRole).toString().trimmed();
            for (const auto &entry : column.entries)
                if (entry.second.compare(stored, Qt::CaseInsensitive) == 0)
                    option->text = entry.first;
        }
        // The rowBackground hook gets the view row; an invalid colour keeps the default
        // background.
        if (m_grid->rowBackground) {
            const QColor colour = m_grid->rowBackground(index.row());
            if (colour.isValid())
                option->backgroundBrush = colour;
        }
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        QWidget *editor = topEditor(object);
        // Only the grid's current editor is handled; events of any other widget pass through
        // unchanged.
        if (!editor || editor != m_grid->m_editor)
            return false; // an editor already closed (its focus leaving) has nothing to write
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (auto *combo = qobject_cast<QComboBox *>(editor);
                combo && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                combo->setCurrentIndex(-1); // the list may be cleared
                return true;
            }
            // Grid keys (Enter, Ctrl+Tab, F5, Insert, Ctrl+Delete) are taken before the base
            // filter, which would otherwise handle Enter by itself.
            if (m_grid->gridKey(key))
                return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // A dialog or a pop-up opening is not leaving the cell.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
        }
        // For inner widgets, only key presses and focus loss are passed on, as if they came from
        // the top editor; their other events take their normal course.
        if (object != editor && event->type() != QEvent::KeyPress && event->type() != QEvent::FocusOut)
            return false;
        // The base filter is given the top editor, so any commit or close it makes acts on the
        // widget the view knows.
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    static QLineEdit *textOf(QWidget *editor)
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            return edit;
        // For a dialog panel, this finds the line edit inside it.
        return editor->findChild<QLineEdit *>();
    }

    QLineEdit *lineEdit(const DocumentColumn &column, QWidget *parent) const
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(column.editorName);
        edit->setFrame(false);
        if (column.maxLength > 0)
            edit->setMaxLength(column.maxLength);
        if (column.upperCase)
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
                if (text != text.toUpper()) {
                    const int cursor = edit->cursorPosition();
                    edit->setText(text.toUpper());
                    edit->setCursorPosition(cursor);
                }
            });
        return edit;
    }

    DocumentGrid *m_grid;
};

// ---- footer ------------------------------------------------------------------

class DocumentGridFooter : public QWidget {
public:
    explicit DocumentGridFooter(DocumentGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("Footer"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The footer is filled with the button colour and gets a separating line along its top
        // edge.
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::ButtonText));
        for (int c = 0; c < m_grid->columnsProxy()->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            // Footer texts are keyed by the lower-cased field name of each visible column.
            const QString text = m_grid->m_footer.value(m_grid->columnsProxy()->fieldOf(c).toLower());
            if (text.isEmpty())
                continue;
            // The cell follows columnViewportPosition, so the footer scrolls sideways with the
            // grid; the text is inset 3 pixels on each side.
            const QRect cell(m_grid->columnViewportPosition(c) + 3, 1, m_grid->columnWidth(c) - 6, height() - 1);
            QString plain = text;
            bool number = false;
            // A text that parses as a number once its commas are removed is right-aligned. For
            // example, "1,234.50" becomes 1234.50 and goes right, while "Total" goes left.
            plain.remove(QLatin1Char(',')).toDouble(&number);
            p.drawText(cell, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft), text);
        }
    }

private:
    DocumentGrid *m_grid;
};

// ---- the grid ----------------------------------------------------------------

const QString DocumentGrid::LeaveKeysHint =
    QStringLiteral("Ctrl+Tab : ออกจากตารางไปช่องถัดไป    Ctrl+Shift+Tab : ออกจากตารางย้อนกลับ");

DocumentGrid::DocumentGrid(QWidget *parent) : DbGrid(parent), m_footerWidget(new DocumentGridFooter(this))
{
    // The grid carries a key hint for its window under TFrForm::KeyHintProperty.
    setProperty(TFrForm::KeyHintProperty, LeaveKeysHint);
    setItemDelegate(new DocumentGridDelegate(this));
    // Single cells are selected here, where DbGrid selects whole rows.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers only ask to edit; the edit() override below refuses cells that are not
    // editable.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The last column is not stretched, so every column keeps its given width.
    horizontalHeader()->setStretchLastSection(false);
    m_footerWidget->hide();
    // The footer is drawn at column positions, so it is repainted whenever a column is resized or
    // the grid scrolls sideways.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footerWidget, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footerWidget, qOverload<>(&QWidget::update));
    // Model changes may refill the open editor when its cell's value changes.
    connect(columnsProxy(), &QAbstractItemModel::dataChanged, this, &DocumentGrid::refreshOpenEditor);
    // Tracks whether focus is in the grid or in any widget beneath it, pop-ups included.
    // gridEntered and gridExited are emitted only when that changes.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const bool inside = contains(now);
        if (inside == m_focusInside)
            return;
        m_focusInside = inside;
        if (inside)
            emit gridEntered();
        else
            emit gridExited();
    });
}

// An editor still open is deleted with the viewport, after this grid's own
// members are gone; its delegate goes first, so that no event of that
// deletion reaches a filter reading the grid.
DocumentGrid::~DocumentGrid()
{
    delete itemDelegate();
}

void DocumentGrid::setColumns(const QList<DocumentColumn> &columns)
{
    m_columns = columns;
    // Each DocumentColumn is converted to a GridColumn for the proxy, keeping the same order.
    DbGrid::setColumns(QList<GridColumn>(columns.begin(), columns.end()));
    columnsProxy()->editableColumns.clear();
    // editableColumns is rebuilt from the editor kinds; view column i corresponds to list entry i.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].editor != DocumentColumn::ReadOnly)
            columnsProxy()->editableColumns.append(i);
}

void DocumentGrid::setDataSet(data::DataSet *dataSet)
{
    // Links to an earlier data set are dropped, so it no longer moves this grid's cursor.
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    m_dataSet = dataSet;
    setDataModel(dataSet);
    if (!dataSet)
        return;
    // A change of current row in the data set, or a reset of it, moves the grid's cursor to match.
    m_links << connect(dataSet, &data::DataSet::currentRowChanged, this, &DocumentGrid::syncFromDataSet)
            << connect(dataSet, &QAbstractItemModel::modelReset, this,
                       [this] { syncFromDataSet(m_dataSet->currentRow()); });
    syncFromDataSet(dataSet->currentRow());
}

int DocumentGrid::charsWide(int characters) const
{
    // For example, 10 characters at an average width of 7 pixels give 78 pixels.
    return characters * fontMetrics().averageCharWidth() + 8;
}

int DocumentGrid::columnOf(const QString &field) const
{
    // The first column whose field matches without regard to case wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DocumentGrid::currentField() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_columns.value(i.column()).field : QString();
}

QWidget *DocumentGrid::cellEditor() const
{
    return m_editor;
}

bool DocumentGrid::isEditableColumn(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].editor != DocumentColumn::ReadOnly;
}

int DocumentGrid::firstEditableColumn() const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (isEditableColumn(i))
            return i;
    // Gives 0 when no column is editable, so callers always get a valid column number.
    return 0;
}

bool DocumentGrid::contains(const QWidget *widget) const
{
    // Through windows too: a list's pop-up belongs to its cell editor.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

bool DocumentGrid::hasFocusInside() const
{
    return contains(QApplication::focusWidget());
}

void DocumentGrid::setCurrentCell(int row, const QString &field)
{
    if (row < 0 || row >= columnsProxy()->rowCount())
        return;
    // An unknown field falls back to column 0.
    const int column = qMax(0, columnOf(field));
    const QModelIndex target = columnsProxy()->index(row, column);
    // Setting a new current cell opens its editor through currentChanged. If the cell is already
    // current, the editor is opened directly, but only when focus is inside the grid.
    if (currentIndex() != target)
        setCurrentIndex(target);
    else if (hasFocusInside())
        openEditorOnCurrent();
}

void DocumentGrid::commitEditor()
{
    if (QWidget *editor = m_editor) {
        // The value is committed, then the editor is closed with NoHint, so no move follows;
        // closeEditor clears m_editor.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DocumentGrid::setEditable(bool editable)
{
    // Switching editing off commits the open editor first, so a typed value is not lost.
    if (!editable)
        commitEditor();
    m_editable = editable;
}

void DocumentGrid::setReadOnly(bool readOnly)
{
    // Switching to read-only commits the open editor first, so a typed value is not lost.
    if (readOnly)
        commitEditor();
    m_readOnly = readOnly;
}

void DocumentGrid::leaveGrid(bool forward)
{
    commitEditor();
    // The next control in the window's tab order that takes the focus by
    // keys and is not the grid or a part of it.
    QWidget *w = this;
    // The walk skips the grid's own parts, widgets of other windows, and controls that take no Tab
    // focus, are hidden, are disabled or have a focus proxy. It stops when it comes back to the
    // grid, and the guard bounds it to 1000 steps.
    for (int guard = 0; guard < 1000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == this)
            return;
        if (contains(w) || w->window() != window())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window()) && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void DocumentGrid::openEditorOnCurrent()
{
    const QModelIndex current = currentIndex();
    // Nothing is opened while an editor is open or one is being closed. Closing may give focus
    // back to the grid, and focusInEvent would otherwise reopen an editor at once.
    if (!current.isValid() || !isEditable() || !isEditableColumn(current.column()) || m_editor || m_closing)
        return;
    edit(current);
}

bool DocumentGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!isEditable() || !index.isValid() || !isEditableColumn(index.column()))
        return false;
    // QTableView::edit may report success for a cell already being edited, so cellEntered is
    // emitted only when a new editor appeared.
    QWidget *before = m_editor;
    const bool opened = QTableView::edit(index, trigger, event);
    if (opened && m_editor && m_editor != before)
        emit cellEntered(index.row(), columnsProxy()->fieldOf(index.column()));
    return opened;
}

void DocumentGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool ours = editor == m_editor;
    // The cell is captured before the members are cleared, because cellExited is emitted after the
    // base close.
    const QPersistentModelIndex cell = ours ? m_editing : QPersistentModelIndex();
    // For Tab moves the view is given NoHint and does not move by itself; moveToNextCell then
    // picks the next editable cell instead.
    const bool move = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (ours) {
        m_editor = nullptr;
        m_editing = QPersistentModelIndex();
    }
    // m_closing stays true throughout the base close, so focus events raised by the close do not
    // open a new editor.
    m_closing = true;
    QTableView::closeEditor(editor, move ? QAbstractItemDelegate::NoHint : hint);
    m_closing = false;
    if (cell.isValid())
        emit cellExited(cell.row(), columnsProxy()->fieldOf(cell.column()));
    if (move)
        moveToNextCell(hint == QAbstractItemDelegate::EditNextItem);
}

void DocumentGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    DbGrid::currentChanged(current, previous);
    // The current row is pushed to the data set only when it differs, which keeps syncFromDataSet
    // from answering back.
    if (m_dataSet && current.isValid() && m_dataSet->currentRow() != current.row())
        m_dataSet->setCurrentRow(current.row());
    // An editor opens on the new cell only when focus is inside the grid.
    if (current.isValid() && hasFocusInside())
        openEditorOnCurrent();
}

void DocumentGrid::focusInEvent(QFocusEvent *event)
{
    DbGrid::focusInEvent(event);
    if (m_closing)
        return;
    // When focus arrives with no current cell, the cursor goes to the data set's current row (or
    // row 0) in the first editable column; currentChanged then opens the editor.
    if (!currentIndex().isValid() && columnsProxy()->rowCount() > 0) {
        const int row = m_dataSet && m_dataSet->currentRow() >= 0 ? m_dataSet->currentRow() : 0;
        setCurrentIndex(columnsProxy()->index(row, firstEditableColumn()));
        return;
    }
    openEditorOnCurrent();
}

void DocumentGrid::syncFromDataSet(int row)
{
    // While the grid itself is inserting or appending, it places the cursor itself, so the data
    // set's row signal is ignored.
    if (m_changingLines)
        return; // the grid places the cursor itself
    const QModelIndex current = currentIndex();
    if (row < 0 || row >= columnsProxy()->rowCount()) {
        // An open editor keeps its cell even when the data set has no current row.
        if (current.isValid() && !m_editor)
            setCurrentIndex({});
        return;
    }
    if (current.isValid() && current.row() == row)
        return;
    // The current column is kept on the new row, or the first editable column when there was none.
    setCurrentIndex(columnsProxy()->index(row, current.isValid() ? current.column() : firstEditableColumn()));
}

void DocumentGrid::refreshOpenEditor(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    // The open editor is refilled only when its row is in the changed range and the model's value
    // differs from the one the editor last showed or wrote. A write from the editor itself
    // therefore leaves the typed text alone.
    if (!m_editor || !m_editing.isValid())
        return;
    if (m_editing.row() < topLeft.row() || m_editing.row() > bottomRight.row())
        return;
    const QVariant now = m_editing.data(Qt::EditRole);
    if (!sameValue(now, m_editor->property(ShownValue)))
        itemDelegate()->setEditorData(m_editor, m_editing);
}

bool DocumentGrid::gridKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Enter moves to the next editable cell, as Tab does.
    if (isEnterKey(event)) {
        moveToNextCell(true);
        return true;
    }
    if (const int direction = leaveDirection(event)) {
        leaveGrid(direction > 0);
        return true;
    }
    const QModelIndex current = currentIndex();
    // F5 opens a list cell's pop-up or asks the owner for a dialog cell's dialog; for any other
    // kind of column the key is left unhandled.
    if (key == Qt::Key_F5 && mods == Qt::NoModifier && current.isValid() && isEditable()) {
        const DocumentColumn &column = m_columns.value(current.column());
        if (column.editor == DocumentColumn::List) {
            openEditorOnCurrent();
            if (auto *combo = qobject_cast<QComboBox *>(m_editor.data()))
                combo->showPopup();
            return true;
        }
        if (column.editor == DocumentColumn::Dialog) {
            emit dialogRequested(current.row(), columnsProxy()->fieldOf(current.column()));
            return true;
        }
        return false;
    }
    // Insert adds a line above the current one when the owner allows insertion.
    if (key == Qt::Key_Insert && mods == Qt::NoModifier && allowInsert && isEditable()) {
        insertLine();
        return true;
    }
    // Ctrl+Delete deletes the current line after a confirmation, when the owner allows deletion.
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier && allowDelete && isEditable()) {
        deleteLine(true);
        return true;
    }
    return false;
}

void DocumentGrid::keyPressEvent(QKeyEvent *event)
{
    if (gridKey(event))
        return;
    const QModelIndex current = currentIndex();
    // Down on the last row adds a new line at the end instead of stopping there.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && current.isValid() &&
        current.row() == columnsProxy()->rowCount() - 1 && allowInsert && isEditable()) {
        appendLine();
        return;
    }
    DbGrid::keyPressEvent(event);
}

namespace {
// A line added and not typed into yet.
bool untouched(const data::DataSet *ds, int row)
{
    // A line counts as untouched only when it is still in the Inserted state and every field of it
    // is null or invalid.
    if (!ds || row < 0 || row >= ds->recordCount() || ds->rowState(row) != data::DataSet::Inserted)
        return false;
    for (const QString &f : ds->fieldNames())
        if (!ds->value(row, f).isNull() && ds->value(row, f).isValid())
            return false;
    return true;
}
} // namespace

void DocumentGrid::moveToNextCell(bool forward)
{
    // The open editor is committed before any move, so its value is written to the cell it was
    // opened on.
    commitEditor();
    const QModelIndex current = currentIndex();
    const int rows = columnsProxy()->rowCount();
    if (!current.isValid()) {
        if (rows > 0)
            setCurrentIndex(columnsProxy()->index(0, firstEditableColumn()));
        return;
    }
    const int row = current.row();
    const int columns = int(m_columns.size());
    if (forward) {
        // Forward, the cursor goes to the next editable column, then to the first editable column
        // of the next row, then to a new line. For example, with columns 1 and 3 editable, the
        // cursor goes from (2,3) to (3,1).
        for (int c = current.column() + 1; c < columns; ++c)
            if (isEditableColumn(c))
                return setCurrentIndex(columnsProxy()->index(row, c));
        if (row + 1 < rows)
            return setCurrentIndex(columnsProxy()->index(row + 1, firstEditableColumn()));
        // No line is appended after an untouched last line, so repeated Enter does not pile up
        // blank lines.
        if (allowInsert && isEditable() && !untouched(m_dataSet, row))
            appendLine();
        return;
    }
    // Backward, the cursor goes to the previous editable column, then to the last editable column
    // of the row above; on row 0 it stays where it is.
    for (int c = current.column() - 1; c >= 0; --c)
        if (isEditableColumn(c))
            return setCurrentIndex(columnsProxy()->index(row, c));
    if (row > 0) {
        int last = firstEditableColumn();
        for (int c = 0; c < columns; ++c)
            if (isEditableColumn(c))
                last = c;
        setCurrentIndex(columnsProxy()->index(row - 1, last));
    }
}

void DocumentGrid::insertLine()
{
    if (!m_dataSet || !m_dataSet->isOpen() || !isEditable())
        return;
    commitEditor();
    // The new line goes at the current row, or at the end when there is no current cell.
    const int at = currentIndex().isValid() ? currentIndex().row() : m_dataSet->recordCount();
    // The guard keeps the data set's row signal from moving the cursor while the line is inserted;
    // the grid places the cursor just after.
    m_changingLines = true;
    const int row = m_dataSet->insert(at);
    m_changingLines = false;
    setCurrentIndex(columnsProxy()->index(row, firstEditableColumn()));
    emit lineInserted(row);
}

void DocumentGrid::appendLine()
{
    if (!m_dataSet || !m_dataSet->isOpen() || !isEditable())
        return;
    commitEditor();
    m_changingLines = true;
    const int row = m_dataSet->append();
    m_changingLines = false;
    setCurrentIndex(columnsProxy()->index(row, firstEditableColumn()));
    emit lineInserted(row);
}

bool DocumentGrid::deleteLine(bool confirm)
{
    // Deleting is refused when the grid is read-only, when there is no open data set, or when
    // there is no row.
    if (!m_dataSet || !m_dataSet->isOpen() || m_readOnly)
        return false;
    // The row comes from the current cell, or from the data set's current row when the grid has no
    // current cell.
    const int row = currentIndex().isValid() ? currentIndex().row() : m_dataSet->currentRow();
    if (row < 0 || row >= m_dataSet->recordCount())
        return false;
    // If the user declines deletePrompt, the result is false and nothing has changed.
    if (confirm && !app::Prompter::instance().confirm(deletePrompt))
        return false;
    commitEditor();
    // deleteCurrent acts on the data set's current row, so that row is set first.
    m_dataSet->setCurrentRow(row);
    m_dataSet->deleteCurrent();
    emit lineDeleted(row);
    return true;
}

void DocumentGrid::setFooterVisible(bool visible)
{
    // Showing the footer gives it at least 24 pixels. Hiding it sets the height to 0, so showing
    // it again later gives 24.
    setFooterHeight(visible ? qMax(24, m_footerHeight) : 0);
}

void DocumentGrid::setFooterHeight(int pixels)
{
    m_footerHeight = qMax(0, pixels);
    updateGeometries();
}

void DocumentGrid::setFooterText(const QString &field, const QString &text)
{
    // Keys are lower-cased, so field names match whatever their case.
    m_footer.insert(field.toLower(), text);
    m_footerWidget->update();
}

QString DocumentGrid::footerText(const QString &field) const
{
    return m_footer.value(field.toLower());
}

void DocumentGrid::setAlternateRowColour(const QColor &colour)
{
    // An invalid colour switches alternating rows off and leaves the palette as it is.
    setAlternatingRowColors(colour.isValid());
    if (colour.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::AlternateBase, colour);
        setPalette(p);
    }
}

void DocumentGrid::updateGeometries()
{
    DbGrid::updateGeometries();
    // setViewportMargins lays out the view again and calls this method a second time; m_inGeometry
    // stops that second call from recursing.
    if (m_inGeometry)
        return;
    m_inGeometry = true;
    const QMargins m = viewportMargins();
    if (m.bottom() != m_footerHeight)
        setViewportMargins(m.left(), m.top(), m.right(), m_footerHeight);
    const QRect vp = viewport()->geometry();
    // The footer sits just below the viewport, across its full width, in the bottom margin
    // reserved above.
    m_footerWidget->setGeometry(vp.x(), vp.bottom() + 1, vp.width(), m_footerHeight);
    m_footerWidget->setVisible(m_footerHeight > 0);
    m_inGeometry = false;
}

} // namespace framework
