/*
 * Builds and runs a code-table search from a table name and column names that the caller sets on
 * the dialog. The show step composes the statement: a first line that selects Id, the description
 * and the code where the description is not null, the caller's extra condition, and an order by
 * description. The search step replaces only that first line with the typed-text filter and reruns
 * it. Closing with acceptance copies every column of the current row into ChosenRow. The two free
 * functions preset the kept instance, run it modally and read its ReturnValue back.
 */
#include "FrSimpleSearch.h"

#include "Connection.h"
#include "ContainsFilter.h"
#include "DmConfig.h"
#include "KeptDialogs.h"

namespace framework {

// These default columns stand only until FormShow rebuilds them from the caller's field names.
TFrSimpleSearch::TFrSimpleSearch(QWidget *parent) : TFrSearch(parent)
{
    setObjectName(QStringLiteral("FrSimpleSearch"));
    Label3->setText(QStringLiteral("รายละเอียด"));
    Code->setMinimumWidth(300);
    DgSearch->setColumns({{QStringLiteral("Description"), QStringLiteral("รายละเอียด"), 380},
                          {QStringLiteral("Code"), QStringLiteral("รหัส"), 120}});
}

void TFrSimpleSearch::FormShow()
{
    // With ThaiPrompts off, the label and both column titles switch to English and the label drops
    // to an 8-point font; otherwise the Thai texts set here stay.
    const bool thai = app::TDMConfig::instance().ThaiPrompts;
    QString descTitle = QStringLiteral("รายละเอียด");
    QString codeTitle = QStringLiteral("รหัส");
    if (!thai) {
        Label3->setText(QStringLiteral("Description"));
        QFont f = Label3->font();
        f.setPointSize(8);
        Label3->setFont(f);
        descTitle = QStringLiteral("Description");
        codeTitle = QStringLiteral("Code");
    }
    setWindowTitle(SearchCaption.trimmed().isEmpty() ? QStringLiteral("Search") : SearchCaption);
    // Blank names fall back to Code and Description, so a caller that passes empty names still
    // gets a statement that can run.
    if (CodeField.trimmed().isEmpty())
        CodeField = QStringLiteral("Code");
    if (DescField.trimmed().isEmpty())
        DescField = QStringLiteral("Description");
    // Index 0 is the line BtSearchClick overwrites. For example, DescField "Name", CodeField
    // "Code" and table "Bank" give "Select Id, Name, Code From Bank Where (Name IS NOT NULL) ".
    QSearch->SQL = {filterLine(QStringLiteral("%1 IS NOT NULL").arg(DescField))};
    // The condition is wrapped in parentheses so an Or inside it stays within the And.
    if (!ExtraCondition.trimmed().isEmpty())
        QSearch->SQL << QStringLiteral("And (%1)").arg(ExtraCondition);
    QSearch->SQL << QStringLiteral("Order By %1").arg(DescField);
    DgSearch->setColumns({{DescField, descTitle, 380}, {CodeField, codeTitle, 120}});
    // The base show step runs before the presets that follow it, as its contract requires;
    // ReturnField is then pointed at the code column.
    TFrSearch::FormShow();
    ReturnField = CodeField;
    Code->clear();
    Code->setFocus();
}

QString TFrSimpleSearch::filterLine(const QString &condition) const
{
    return QStringLiteral("Select Id, %1, %2 From %3 Where (%4) ").arg(DescField, CodeField, SearchTable, condition);
}

// Lists the rows whose description contains the typed text (a typed "%" or
// "_" is itself), through the column's contains index where it has one.
void TFrSimpleSearch::BtSearchClick()
{
    // ContainsFilter builds the condition for the typed text against the description column and
    // binds the text into the query's parameters under GetCode.
    data::Connection &c = data::Connection::byAlias(QSearch->alias());
    const QString condition = data::ContainsFilter::condition(c, SearchTable, DescField, Code->text(),
                                                              QStringLiteral("GetCode"), QSearch->params());
    // SQL is empty only before the first FormShow; in that case the search reruns whatever
    // statement is already there.
    if (!QSearch->SQL.isEmpty()) // built when the dialog is shown
        QSearch->SQL[0] = filterLine(condition);
    runSearch();
}

void TFrSimpleSearch::done(int result)
{
    // ChosenRow is emptied first, so a rejected close or a close with no current row keeps nothing
    // from the previous choice.
    ChosenRow.clear();
    const int row = currentRow();
    if (result == QDialog::Accepted && QSearch->isOpen() && row >= 0)
        for (const QString &field : QSearch->fieldNames())
            ChosenRow.insert(field, QSearch->value(row, field));
    TFrSearch::done(result);
    // The result is read again after the base step, so any close that the base step does not end
    // as Accepted leaves ChosenRow empty.
    if (this->result() != QDialog::Accepted)
        ChosenRow.clear();
}

bool openSimpleSearch(const QString &caption, const QString &codeField, const QString &descField,
                      const QString &condition, const QString &table)
{
    // The instance is kept between calls, so every preset is overwritten here each time; FormShow
    // applies them when exec shows the dialog.
    TFrSimpleSearch &dialog = KeptDialogs::get<TFrSimpleSearch>();
    dialog.SearchCaption = caption;
    dialog.CodeField = codeField;
    dialog.DescField = descField;
    dialog.ExtraCondition = condition;
    dialog.SearchTable = table;
    return dialog.exec() == QDialog::Accepted;
}

QString simpleSearchValue()
{
    // The exists check keeps this read from creating the dialog; it gives an empty string when no
    // search has been opened.
    return KeptDialogs::exists<TFrSimpleSearch>() ? KeptDialogs::get<TFrSimpleSearch>().ReturnValue : QString();
}

} // namespace framework
