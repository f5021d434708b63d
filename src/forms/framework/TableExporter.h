#pragma once

#include <QString>

class QAbstractItemModel;
class QBoxLayout;
class QPushButton;
class QWidget;

namespace framework {

// Writes the rows of a table model to a spreadsheet file: CSV (UTF-8 with a
// byte-order mark, so spreadsheet programs read Thai) or XLSX, chosen by the
// file's extension. The header row holds the model's column titles; cells
// take the model's raw values (Qt::EditRole): numbers stay numbers, dates
// become dates, everything else text. Rows a model fetches lazily are all
// fetched first.
class TableExporter {
public:
    enum Format { Csv, Xlsx };

    // Xlsx for a ".xlsx" file, else Csv.
    static Format formatOf(const QString &path);
    // Throws std::runtime_error (Thai text naming the file) when the file
    // cannot be written. Returns the number of data rows written.
    static int write(QAbstractItemModel &model, const QString &path);
    static int write(QAbstractItemModel &model, const QString &path, Format format);
};

// The export button ("ส่งออก", also Ctrl+E) of a dialog with a list: asks
// for a file and writes the list's model with TableExporter.
class ExportButton {
public:
    // Adds the button to the layout; the model is read when it is clicked.
    static QPushButton *add(QWidget *dialog, QBoxLayout *into, QAbstractItemModel *model);
    // Only the key, for dialogs that lay out their buttons themselves.
    static void addKey(QWidget *dialog, QAbstractItemModel *model);
    // Asks for the file; tests replace it. Default: a save-file dialog.
    using FileChooser = QString (*)(QWidget *parent, const QString &suggested);
    static void setFileChooser(FileChooser chooser);
    static QString chooseFile(QWidget *parent, const QString &suggested);
    static void run(QWidget *dialog, QAbstractItemModel *model);
};

} // namespace framework
