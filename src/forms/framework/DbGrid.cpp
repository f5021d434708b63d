/*
 * Three pieces work together here. GridColumnsProxy places chosen columns of a table model in the
 * view by field name, formats numbers and dates for display, and passes on the source's resets,
 * row inserts, row removals and data changes. RowColourDelegate paints each row in a colour chosen
 * by the grid's rowColour hook. DbGrid always shows its data through the proxy, which is given the
 * data model by setDataModel. It keeps a single whole row selected and allows no editing. It
 * applies column widths again after each reset, and reports title clicks and mouse presses through
 * its signals.
 */
#include "DbGrid.h"

#include "DataWidgets.h"

#include <QDateTime>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace framework {

// ---- GridColumnsProxy --------------------------------------------------

GridColumnsProxy::GridColumnsProxy(QObject *parent) : QAbstractProxyModel(parent) {}

// The column count and the map both change here, so the change is made as one model reset.
void GridColumnsProxy::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    remap();
    endResetModel();
}

void GridColumnsProxy::setSourceModel(QAbstractItemModel *model)
{
    // Links to an earlier source are dropped first, so that its signals no longer reach this proxy
    // after the switch.
    beginResetModel();
    for (const auto &c : std::as_const(m_links))
        disconnect(c);
    m_links.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (model) {
        // View rows match source rows one to one, so row signals are passed on with the same
        // numbers and an invalid parent. After a source reset the map is rebuilt, because the
        // result's columns may differ.
        m_links << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridColumnsProxy::beginResetModel)
                << connect(model, &QAbstractItemModel::modelReset, this,
                           [this] {
                               remap();
                               endResetModel();
                           })
                << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                           [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); })
                << connect(model, &QAbstractItemModel::rowsInserted, this, &GridColumnsProxy::endInsertRows)
                << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                           [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); })
                << connect(model, &QAbstractItemModel::rowsRemoved, this, &GridColumnsProxy::endRemoveRows)
                << connect(model, &QAbstractItemModel::dataChanged, this,
                           [this](const QModelIndex &tl, const QModelIndex &br) {
                               // Source and view columns are in different orders, so a change is
                               // widened to every view column of the changed rows. For example, a
                               // change in source rows 2 to 3 becomes view cells (2,0) to
                               // (3,columnCount()-1).
                               emit dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
                           });
    }
    remap();
    endResetModel();
}

void GridColumnsProxy::remap()
{
    // With no chosen columns the map is the identity. Otherwise each chosen column takes the first
    // source column whose header matches its field without regard to case, or -1. For example,
    // columns "code" and "rate" over the headers "ID", "Code", "Rate" give the map [1, 2].
    m_map.clear();
    const QAbstractItemModel *m = sourceModel();
    if (m_columns.isEmpty()) {
        for (int i = 0; m && i < m->columnCount(); ++i)
            m_map.append(i);
        return;
    }
    for (const GridColumn &c : std::as_const(m_columns)) {
        int found = -1;
        for (int i = 0; m && i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString().compare(c.field, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        m_map.append(found);
    }
}

int GridColumnsProxy::sourceColumn(int viewColumn) const
{
    // QVector::value with a default returns -1 for a view column past the map as well as for a
    // field that was not found.
    return m_map.value(viewColumn, -1);
}

QString GridColumnsProxy::fieldOf(int viewColumn) const
{
    // A chosen column goes by the name the program gave it: an engine may
    // spell the result's column in another case (PostgreSQL folds to lower).
    if (viewColumn >= 0 && viewColumn < m_columns.size())
        return m_columns[viewColumn].field;
    // A column beyond the chosen ones uses the source header as its field name.
    const int s = sourceColumn(viewColumn);
    if (s >= 0 && sourceModel())
        return sourceModel()->headerData(s, Qt::Horizontal).toString();
    return viewColumn < m_columns.size() ? m_columns[viewColumn].field : QString();
}

QModelIndex GridColumnsProxy::index(int row, int column, const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children, and a position out of range gives an
    // invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

int GridColumnsProxy::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int GridColumnsProxy::columnCount(const QModelIndex &parent) const
{
    // A chosen field that is missing from the result still takes a view column; data() shows it
    // blank.
    return parent.isValid() ? 0 : int(m_map.size());
}

QModelIndex GridColumnsProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    // A view column with no source field maps to an invalid index, so nothing can be read from it
    // or written to it.
    const int s = sourceColumn(proxyIndex.column());
    return s < 0 ? QModelIndex() : sourceModel()->index(proxyIndex.row(), s);
}

QModelIndex GridColumnsProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // indexOf returns the first view column that shows this source column.
    const int v = int(m_map.indexOf(sourceIndex.column()));
    return v < 0 ? QModelIndex() : index(sourceIndex.row(), v);
}

QVariant GridColumnsProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !sourceModel())
        return {};
    const int s = sourceColumn(index.column());
    if (s < 0)
        return {};
    // The source's display value is read whatever role is asked for; the roles below are all
    // derived from it.
    const QVariant v = sourceModel()->index(index.row(), s).data(Qt::DisplayRole);
    const QString format = index.column() < m_columns.size() ? m_columns[index.column()].displayFormat : QString();
    // A value counts as a number when it is a double, or when its column has a format and the
    // value converts to double. Numbers are right-aligned only when they are not null.
    const bool number = v.typeId() == QMetaType::Double || (!format.isEmpty() && v.canConvert<double>());
    if (role == Qt::TextAlignmentRole)
        return number && !v.isNull() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // EditRole returns the raw value, so cell editors start from the plain number rather than the
    // formatted text.
    if (role == Qt::EditRole)
        return v;
    if (role != Qt::DisplayRole)
        return {};
    if (v.isNull())
        return QString();
    // Dates and date-times are both shown as dd/MM/yyyy, so any time of day is dropped from the
    // display.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // For example, 1234.5 in a "#,##0.00" column is handed to formatNumber, which gives grouping
    // and two decimals.
    if (!format.isEmpty() && number)
        return formatNumber(v.toDouble(), format);
    return v;
}

QVariant GridColumnsProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A chosen column shows its title; a column past the chosen ones shows its field name.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section < m_columns.size())
            return m_columns[section].title;
        return fieldOf(section);
    }
    // A titleAlignment of zero leaves the style's default alignment.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section < m_columns.size() &&
        m_columns[section].titleAlignment)
        return int(m_columns[section].titleAlignment | Qt::AlignVCenter);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

bool GridColumnsProxy::canFetchMore(const QModelIndex &parent) const
{
    // Fetching is passed to the source, so scrolling the view can ask a paged source for further
    // rows.
    return !parent.isValid() && sourceModel() && sourceModel()->canFetchMore({});
}

void GridColumnsProxy::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && sourceModel())
        sourceModel()->fetchMore({});
}

Qt::ItemFlags GridColumnsProxy::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // editableColumns holds view column numbers; only these cells get ItemIsEditable.
    if (editableColumns.contains(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool GridColumnsProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !editableColumns.contains(index.column()) || !sourceModel())
        return false;
    // The write goes through mapToSource. A column with no source field gives an invalid index,
    // which the source is handed as it is.
    return sourceModel()->setData(mapToSource(index), value, role);
}

// ---- painting of row colours -------------------------------------------

namespace {
// Paints each row in the colour the grid's rowColour hook returns for that view row.
class RowColourDelegate : public QStyledItemDelegate {
public:
    RowColourDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // With no hook, every row uses the view's own colours.
        const RowColour colour = m_grid->rowColour ? m_grid->rowColour(index.row()) : RowColour::Own;
        if (colour == RowColour::Own) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        const bool selected = o.state & QStyle::State_Selected;
        // The selected state is cleared so that the style paints no highlight over the chosen
        // colours. A selected row is instead shown inverted (Normal) or in bold (Red, Blue).
        o.state &= ~QStyle::State_Selected;
        QColor background = o.palette.color(QPalette::Base);
        QColor text = o.palette.color(QPalette::Text);
        if (colour == RowColour::Normal && selected)
            std::swap(background, text);
        else if (colour == RowColour::Red)
            background = QColor(Qt::red);
        else if (colour == RowColour::Blue) {
            background = QColor(Qt::blue);
            text = QColor(Qt::white);
        }
        if (selected && colour != RowColour::Normal)
            o.font.setBold(true);
        // The background is filled by hand and also set as the option's brush, so that the base
        // paint keeps the chosen colour.
        painter->fillRect(o.rect, background);
        o.palette.setColor(QPalette::Text, text);
        o.backgroundBrush = background;
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    DbGrid *m_grid;
};
} // namespace

// ---- DbGrid ------------------------------------------------------------

DbGrid::DbGrid(QWidget *parent) : QTableView(parent), m_proxy(new GridColumnsProxy(this))
{
    // The view always shows the proxy; a data model is attached beneath it with setDataModel.
    setModel(m_proxy);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit triggers: this grid is read-only. DocumentGrid sets its own triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    setItemDelegate(new RowColourDelegate(this));
    // Rows have a fixed height of the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The third argument is the position in the result, or -1 when the clicked column's field
        // is missing from it.
        emit titleClicked(section, m_proxy->fieldOf(section), m_proxy->sourceColumn(section));
    });
    // Given widths are set again after each reset of the proxy, whether new columns or new source
    // data caused it.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DbGrid::applyWidths);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_fitsContent)
            fitColumnsToContent(); // a further page may hold longer texts
    });
}

void DbGrid::setFitsContent(bool fits)
{
    m_fitsContent = fits;
    applyWidths();
}

void DbGrid::fitColumnsToContent()
{
    // Hidden columns are skipped. A column is widened to the larger of its content hint (the rows
    // laid out) and its title hint, and it is never narrowed.
    for (int c = 0; c < m_proxy->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int wanted = qMax(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
        if (columnWidth(c) < wanted)
            setColumnWidth(c, wanted);
    }
}

void DbGrid::setColumns(const QList<GridColumn> &columns)
{
    m_proxy->setColumns(columns);
    // Widths are applied after the proxy has taken the new columns, so they land on the new view
    // columns.
    applyWidths();
}

void DbGrid::setDataModel(QAbstractItemModel *model)
{
    m_proxy->setSourceModel(model);
    applyWidths();
}

void DbGrid::applyWidths()
{
    const auto &cols = m_proxy->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0)
            setColumnWidth(i, cols[i].width);
    if (m_fitsContent)
        fitColumnsToContent();
}

int DbGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DbGrid::setCurrentRow(int row)
{
    // A row out of range, including -1, leaves the grid with no current cell.
    if (row < 0 || row >= m_proxy->rowCount()) {
        setCurrentIndex({});
        return;
    }
    // The current column is kept, or column 0 when there is none.
    const int column = qMax(0, currentIndex().column());
    setCurrentIndex(m_proxy->index(row, column));
    selectRow(row);
}

QStringList DbGrid::titles() const
{
    QStringList t;
    for (int i = 0; i < m_proxy->columnCount(); ++i)
        t.append(m_proxy->headerData(i, Qt::Horizontal).toString());
    return t;
}

void DbGrid::mousePressEvent(QMouseEvent *event)
{
    // A right click first makes the row under the pointer current, so that an owner reacting to
    // mousePressed sees that row. The signal comes after the base handler has run.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton && at.isValid())
        setCurrentRow(at.row());
    QTableView::mousePressEvent(event);
    emit mousePressed(event->button(), event->modifiers());
}

} // namespace framework
