/*
 * Turns a Qt item model into a CSV or XLSX file, and puts that export on a dialog as a button and
 * a Ctrl+E shortcut. TableExporter::write first fetches every lazily loaded row and then hands the
 * model to one of two writers. Both writers emit a header row of column titles followed by one row
 * per model row, built from Qt::EditRole values. Both report failure by throwing
 * std::runtime_error through refuse. ExportButton::run asks the current file chooser for a path,
 * writes the file, and reports either the row count or the error text through the prompter. The
 * chooser is a file-scope function pointer that tests may swap.
 */
#include "TableExporter.h"

#include "Prompter.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>
#include <stdexcept>
#include <xlsxwriter.h>

namespace framework {

namespace {

// Only these six numeric types count as numbers. A numeric string or a Bool falls through to text,
// so a code such as "007" keeps its leading zeros in both formats.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

QDateTime dateOf(const QVariant &v)
{
    // A plain QDate becomes midnight of that day, so hasTime reports no time and the writers use
    // the date-only layout.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

bool hasTime(const QDateTime &d)
{
    // Midnight counts as no time, so a value at exactly 00:00 is written as yyyy-MM-dd alone. A
    // time of 00:00:00.500 differs from QTime(0, 0) and keeps its time part.
    return d.time().isValid() && d.time() != QTime(0, 0);
}

void fetchAll(QAbstractItemModel &model)
{
    // Models that load rows in batches report only the rows loaded so far from rowCount; without
    // this loop the file would hold only the first batch. The default QModelIndex asks about
    // top-level rows.
    while (model.canFetchMore({}))
        model.fetchMore({});
}

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    // Every failure leaves through this exception. ExportButton::run catches it and shows its text
    // as an error.
    throw std::runtime_error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: %2").arg(path, why).toStdString());
}

QString csvText(const QVariant &v)
{
    // Null and invalid values become empty cells.
    if (v.isNull() || !v.isValid())
        return QString();
    if (isNumber(v))
        return QString::number(v.toDouble(), 'g', 15);
    if (isDate(v)) {
        const QDateTime d = dateOf(v);
        return d.toString(hasTime(d) ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    }
    QString t = v.toString();
    // The field is quoted only when it holds a comma, a quote or a line break, and inner quotes
    // are doubled: a"b becomes "a""b".
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
        t.contains(QLatin1Char('\r'))) {
        t.replace(QLatin1String("\""), QLatin1String("\"\""));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

int writeCsv(QAbstractItemModel &model, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        refuse(path, file.errorString());
    // The whole file is built in memory, starting with the byte-order mark, and is written in one
    // call at the end. A short write is reported with the file's error text.
    QByteArray out("\xEF\xBB\xBF");
    const int columns = model.columnCount();
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells.append(csvText(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        for (int c = 0; c < columns; ++c)
            cells.append(csvText(model.index(r, c).data(Qt::EditRole)));
        out += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    if (file.write(out) != out.size())
        refuse(path, file.errorString());
    // The count excludes the header row.
    return rows;
}

int writeXlsx(QAbstractItemModel &model, const QString &path)
{
    // libxlsxwriter takes a narrow file name; encodeName gives the path in the local 8-bit
    // encoding.
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(name.constData());
    if (!book)
        refuse(path, QStringLiteral("สร้างแฟ้มไม่ได้"));
    // A null name gives the sheet the library's default name.
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm");
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c),
                               model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toUtf8().constData(),
                               bold);
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r) {
        // Data rows start one below the header: model row 0 goes to sheet row 1.
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < columns; ++c) {
            const QVariant v = model.index(r, c).data(Qt::EditRole);
            const lxw_col_t col = lxw_col_t(c);
            // Null cells are skipped, which leaves them blank instead of holding an empty string.
            if (v.isNull() || !v.isValid())
                continue;
            if (isNumber(v)) {
                worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
            } else if (isDate(v)) {
                const QDateTime d = dateOf(v);
                if (!d.isValid())
                    continue;
                lxw_datetime x{};
                x.year = d.date().year();
                x.month = uint8_t(d.date().month());
                x.day = uint8_t(d.date().day());
                x.hour = uint8_t(d.time().hour());
                x.min = uint8_t(d.time().minute());
                // Seconds carry the milliseconds as a fraction: 12 s 250 ms becomes 12.25.
                x.sec = d.time().second() + d.time().msec() / 1000.0;
                // The cell format follows hasTime: dd/mm/yyyy for a date alone, dd/mm/yyyy hh:mm
                // when a time is present.
                worksheet_write_datetime(sheet, row, col, &x, hasTime(d) ? dateTime : date);
            } else {
                const QString t = v.toString();
                if (!t.isEmpty())
                    worksheet_write_string(sheet, row, col, t.toUtf8().constData(), nullptr);
            }
        }
    }
    // The workbook is written to disk here. An unwritable path may only show up at this point, so
    // its error is turned into the same exception as the others.
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR)
        refuse(path, QString::fromUtf8(lxw_strerror(e)));
    return rows;
}

QString chooseWithDialog(QWidget *parent, const QString &suggested)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("ส่งออกรายการ"), suggested,
                                        QStringLiteral("Excel (*.xlsx);;CSV UTF-8 (*.csv)"));
}

// This default is shared by every export in the process. setFileChooser replaces it, and passing
// null restores the save dialog.
ExportButton::FileChooser g_chooser = chooseWithDialog;

} // namespace

TableExporter::Format TableExporter::formatOf(const QString &path)
{
    // The suffix is compared without case, and anything else gives Csv: "list.XLSX" is Xlsx, while
    // "list.txt" and a name with no suffix are Csv.
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0 ? Xlsx : Csv;
}

int TableExporter::write(QAbstractItemModel &model, const QString &path)
{
    return write(model, path, formatOf(path));
}

int TableExporter::write(QAbstractItemModel &model, const QString &path, Format format)
{
    // Fetching happens before either writer reads rowCount, so both formats see the same complete
    // set of rows.
    fetchAll(model);
    return format == Xlsx ? writeXlsx(model, path) : writeCsv(model, path);
}

void ExportButton::setFileChooser(FileChooser chooser)
{
    g_chooser = chooser ? chooser : chooseWithDialog;
}

QString ExportButton::chooseFile(QWidget *parent, const QString &suggested)
{
    return g_chooser(parent, suggested);
}

void ExportButton::run(QWidget *dialog, QAbstractItemModel *model)
{
    app::Prompter &prompter = app::Prompter::instance();
    // The suggestion is the dialog's object name with .xlsx, placed in the current directory, so
    // the chooser starts on the XLSX format.
    const QString path = g_chooser(dialog, QDir::current().filePath(dialog->objectName() + QStringLiteral(".xlsx")));
    // An empty path means the chooser was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    try {
        const int rows = TableExporter::write(*model, path);
        prompter.message(QStringLiteral("ส่งออกแฟ้ม %1 แล้ว %2 รายการ").arg(path).arg(rows));
    } catch (const std::exception &e) {
        prompter.message(QString::fromStdString(e.what()), app::Prompter::Error);
    }
}

QPushButton *ExportButton::add(QWidget *dialog, QBoxLayout *into, QAbstractItemModel *model)
{
    auto *button = new QPushButton(QStringLiteral("ส่งออก"), dialog);
    button->setObjectName(QStringLiteral("BtExport"));
    // This keeps the button from becoming the dialog's default when focused, so Enter stays with
    // the dialog's own search or pick handling.
    button->setAutoDefault(false);
    button->setToolTip(QStringLiteral("ส่งออกรายการเป็นแฟ้ม Excel หรือ CSV (Ctrl+E)"));
    // Index 0 puts the button ahead of the buttons already in the row.
    into->insertWidget(0, button);
    // The dialog is the connection's context, so the connection ends with the dialog. The model
    // pointer is captured as given and is read only when the button is clicked.
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, model] { run(dialog, model); });
    addKey(dialog, model);
    return button;
}

void ExportButton::addKey(QWidget *dialog, QAbstractItemModel *model)
{
    // With WindowShortcut the key works while any widget of the dialog's window has focus,
    // including the grid and the edit fields.
    auto *key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), dialog);
    key->setObjectName(QStringLiteral("KeyExport"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, dialog, [dialog, model] { run(dialog, model); });
}

} // namespace framework
