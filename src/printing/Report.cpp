/*
 * Runs a report from a loaded template, keeping its variables under case-insensitive names.
 * prepare() first reads every dataset of the template through the company connection while that
 * connection is held read-only. It then hands the rows, the variables and a time limit to an
 * expression evaluator and a layouter, which produce the pages. A template must be loaded before
 * prepare(), which otherwise throws.
 */
#include "Report.h"

#include "Connection.h"
#include "DbError.h"
#include "ExpressionEvaluator.h"
#include "ReportError.h"
#include "ReportFunctions.h"
#include "ReportLayouter.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace printing {

namespace {

QString datasetPlace(const ReportTemplate &t, const ReportDataset &d)
{
    return QStringLiteral("Report template %1, dataset \"%2\" (line %3)").arg(t.fileName, d.name).arg(d.sourceLine);
}

} // namespace

Report::Report(const QString &companyAlias) : m_companyAlias(companyAlias) {}

void Report::clear()
{
    m_template.reset();
    m_variables.clear();
}

void Report::loadFromFile(const QString &fileName)
{
    // Reset first, so that when load throws no earlier template stays loaded and isLoaded() is
    // false.
    m_template.reset();
    m_template = ReportTemplate::load(fileName);
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // Matching is case-insensitive and keeps the first stored spelling: setting "docno" after
    // "DocNo" replaces the value under "DocNo".
    for (auto it = m_variables.begin(); it != m_variables.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    m_variables.insert(name, value);
}

QVariant Report::variable(const QString &name) const
{
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

// The dataset statements run on a connection that refuses to change data,
// so that a template can only read; it is writable again afterwards
// whatever happened.
class ReadOnlyConnection {
public:
    explicit ReadOnlyConnection(data::Connection &db) : m_db(db) { m_db.dialect().setReadOnly(m_db, true); }
    // A destructor must not throw, so a failure to restore write access is swallowed here.
    ~ReadOnlyConnection()
    {
        try {
            m_db.dialect().setReadOnly(m_db, false);
        } catch (const data::DbError &) {
            // The connection is gone; nothing is left to protect.
        }
    }
    ReadOnlyConnection(const ReadOnlyConnection &) = delete;
    ReadOnlyConnection &operator=(const ReadOnlyConnection &) = delete;

private:
    data::Connection &m_db;
};

QHash<QString, DatasetRows> Report::readDatasets() const
{
    const ReportTemplate &t = *m_template;
    QHash<QString, DatasetRows> datasets;
    // With no datasets the company connection is never looked up.
    if (t.datasets.isEmpty())
        return datasets;
    data::Connection &db = data::Connection::byAlias(m_companyAlias);
    // Held for the whole loop, so every statement runs read-only, including one that throws.
    const ReadOnlyConnection readOnly(db);
    for (const ReportDataset &d : t.datasets) {
        const QString place = datasetPlace(t, d);
        // Names are keyed in upper case, so "Lines" and "LINES" count as the same dataset and the
        // second one is rejected.
        if (datasets.contains(d.name.toUpper()))
            throw ReportError(place + QStringLiteral(": a second dataset of that name"));
        QStringList names;
        // Collects the :name parameters of the statement; each must be a report variable, and the
        // error lists the variables that exist.
        data::toPositional(d.sql, &names);
        data::Params params;
        for (const QString &name : names) {
            const QVariant value = variable(name);
            if (!value.isValid())
                throw ReportError(place + QStringLiteral(": the parameter :%1 is not a report variable (%2)")
                                              .arg(name, QStringList(m_variables.keys()).join(QStringLiteral(", "))));
            params.set(name, value);
        }
        DatasetRows rows;
        rows.name = d.name;
        try {
            QSqlQuery q = db.run(d.sql, params);
            if (!q.isSelect())
                throw ReportError(place + QStringLiteral(": a dataset statement must read rows (select)"));
            // Rows are read once in order, so no backward scrolling is needed.
            q.setForwardOnly(true);
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                rows.fields << record.fieldName(i);
            while (q.next()) {
                QVariantList row;
                row.reserve(record.count());
                for (int i = 0; i < record.count(); ++i)
                    row << q.value(i);
                rows.rows << row;
            }
        } catch (const data::DbError &e) {
            throw ReportError(place + QStringLiteral(": ") + e.message() +
                              QStringLiteral(" (report datasets may only read)"));
        }
        datasets.insert(d.name.toUpper(), rows);
    }
    return datasets;
}

PreparedReport Report::prepare() const
{
    if (!m_template)
        throw ReportError(QStringLiteral("No report template is loaded"));
    const QHash<QString, DatasetRows> datasets = readDatasets();
    const ReportFunctions functions(m_companyAlias);
    ExpressionEvaluator evaluator(functions, datasets);
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        evaluator.setVariable(it.key(), it.value());
    evaluator.limitTime(m_timeLimitMs, m_template->fileName);
    ReportLayouter layouter(*m_template, datasets, evaluator);
    PreparedReport prepared = layouter.run();
    // Taken from the stored DocNo variable and trimmed; empty when none is set.
    prepared.documentName = m_variables.value(QStringLiteral("DocNo")).toString().trimmed();
    return prepared;
}

} // namespace printing
