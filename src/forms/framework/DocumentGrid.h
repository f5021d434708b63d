#pragma once

#include "DbGrid.h"

#include <QPersistentModelIndex>
#include <QPointer>

namespace data {
class DataSet;
}

namespace framework {

// How one column of a DocumentGrid is edited.
struct DocumentColumn : GridColumn {
    enum Editor {
        ReadOnly, // shown only
        Text,     // a plain line edit
        List,     // a drop-down: shows an entry's text, stores its value
        Dialog,   // a line edit with a "..." button; button and F5 ask for a dialog
        Calc,     // a number edit; stores a double, empty = null
    };

    DocumentColumn(const QString &field = {}, const QString &title = {}, int width = 0, Editor editor = ReadOnly)
        : GridColumn(field, title, width), editor(editor)
    {}

    Editor editor = ReadOnly;
    QString editorName; // objectName of the cell editor (tests find it by name)
    // List: the entries as (shown text, stored value), in order.
    QList<QPair<QString, QString>> entries;
    bool upperCase = false; // Text, Dialog
    int maxLength = 0;      // Text, Dialog; 0 = no limit
    int decimals = 2;       // Calc: decimals that may be typed

    // Builders, so a column reads as one line where it is declared.
    DocumentColumn &named(const QString &name)
    {
        editorName = name;
        return *this;
    }
    DocumentColumn &format(const QString &displayFormat)
    {
        this->displayFormat = displayFormat;
        return *this;
    }
    DocumentColumn &upper(int length = 0)
    {
        upperCase = true;
        maxLength = length;
        return *this;
    }
    DocumentColumn &titleAlign(Qt::Alignment alignment)
    {
        titleAlignment = alignment;
        return *this;
    }
    // Entries "shown\tstored", the way list editors are filled.
    DocumentColumn &items(const QStringList &shownTabStored);
};

// The line grid of a document window over a data::DataSet with cached
// updates: per-column cell editors, read-only columns, Enter to the next
// editable cell (appending a line after the last), Insert and Ctrl+Delete
// for lines (deleting asks first), a footer row, and colours per row.
//
// The grid's current row is the data set's current row, both ways, so
// handlers read and write the line through the data set. A cell editor
// opens while the grid has the focus; leaving it writes the value and
// reports cellExited, whether or not the value changed.
class DocumentGrid : public DbGrid {
    Q_OBJECT
public:
    explicit DocumentGrid(QWidget *parent = nullptr);
    ~DocumentGrid() override;

    void setColumns(const QList<DocumentColumn> &columns);
    const QList<DocumentColumn> &documentColumns() const { return m_columns; }
    void setDataSet(data::DataSet *dataSet);
    data::DataSet *dataSet() const { return m_dataSet; }

    // Pixels of a width given in characters of the grid's font.
    int charsWide(int characters) const;
    // The view column of a field, -1 when not shown.
    int columnOf(const QString &field) const;
    QString currentField() const;
    // Makes that cell current (and, while the grid has the focus, opens its editor).
    void setCurrentCell(int row, const QString &field);
    // Writes what the open cell editor holds into its field now.
    void commitEditor();
    // The open cell editor, null when none.
    QWidget *cellEditor() const;

    // Lines may be added and removed from the keyboard.
    bool allowInsert = true;
    bool allowDelete = true;
    // The question asked before a line is deleted from the keyboard.
    QString deletePrompt = QStringLiteral("ลบรายการ ?");
    // Adds an empty line before the current one (at the end when there is none).
    void insertLine();
    // Adds an empty line at the end and makes its first editable cell current.
    void appendLine();
    // Deletes the current line; with confirm, only after a Yes. True when deleted.
    bool deleteLine(bool confirm);

    // Cells can be edited at all (a window locks its lines before a document is chosen).
    void setEditable(bool editable);
    bool isEditable() const { return m_editable && !m_readOnly; }
    // The lines are shown only (a user without the right to edit the
    // document); independent of setEditable, both must allow editing.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The keys that leave the grid for the control after it or before it
    // (Tab and Enter move between cells); shown on the window's hint line.
    static const QString LeaveKeysHint;
    // Moves the focus to the next (or previous) control of the window
    // outside the grid, after writing the open cell.
    void leaveGrid(bool forward);

    // Footer row under the lines: one text per column, numbers right-aligned.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerHeight > 0; }
    void setFooterHeight(int pixels);
    void setFooterText(const QString &field, const QString &text);
    QString footerText(const QString &field) const;

    // Every other line painted in this colour (invalid: none).
    void setAlternateRowColour(const QColor &colour);
    // Background of one line (data set row); an invalid colour keeps the default.
    std::function<QColor(int row)> rowBackground;

signals:
    // The focus came into the grid (or one of its cell editors) / left it.
    void gridEntered();
    void gridExited();
    // A cell editor opened / was left (its value already written).
    void cellEntered(int row, const QString &field);
    void cellExited(int row, const QString &field);
    // A cell editor wrote a value different from the one held.
    void cellChanged(int row, const QString &field);
    // The dialog button of a Dialog cell was pressed, or F5 in that column.
    void dialogRequested(int row, const QString &field);
    // A line was added or deleted through the grid.
    void lineInserted(int row);
    void lineDeleted(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    using DbGrid::edit;

private:
    friend class DocumentGridDelegate;
    friend class DocumentGridFooter;
    // Handles a key pressed in the grid or in a cell editor; true when used.
    bool gridKey(QKeyEvent *event);
    void moveToNextCell(bool forward);
    void openEditorOnCurrent();
    bool isEditableColumn(int column) const;
    int firstEditableColumn() const;
    bool hasFocusInside() const;
    bool contains(const QWidget *widget) const;
    void syncFromDataSet(int row);
    void refreshOpenEditor(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    QList<DocumentColumn> m_columns;
    QPointer<data::DataSet> m_dataSet;
    QList<QMetaObject::Connection> m_links;
    QPersistentModelIndex m_editing; // the cell whose editor is open
    QPointer<QWidget> m_editor;
    bool m_editable = true;
    bool m_readOnly = false;
    bool m_focusInside = false;
    bool m_inGeometry = false;
    bool m_changingLines = false; // a line is being added: the data set's cursor is not followed
    bool m_closing = false;       // an editor is being closed: focus coming back opens none
    int m_footerHeight = 0;
    QHash<QString, QString> m_footer; // field (lower case) -> text
    QWidget *m_footerWidget;
};

} // namespace framework
