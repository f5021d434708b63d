/*
 * Runs the save and cancel sequences every document kind shares over the data sets the kind lists,
 * header first. saveDocument and cancelDocument hand saveOnce and cancelOnce to
 * DocumentTransaction::retrying, and each opens one transaction through begin and then calls the
 * kind's virtual hooks in a fixed order. m_isNew is the state both share: it chooses between a
 * drawn and a stored number, where the Id comes from and which log code is written, and it is
 * cleared only after a commit. A ValidationError from the period checks is thrown again as a
 * DocumentRefused.
 */
#include "Document.h"

#include "Connection.h"
#include "DataSet.h"
#include "DocumentTransaction.h"
#include "SaveChecks.h"

#include <optional>

namespace documents {

Document::Document(DocumentContext context, DocumentTable table)
    : m_context(std::move(context)), m_table(std::move(table))
{}

Document::~Document() = default;

// A value without a valid date gives a QDateTime with an invalid date; a time of 14:30 becomes
// 00:00 on the same day.
QDateTime Document::dayOnly(const QVariant &value)
{
    return QDateTime(value.toDateTime().date(), QTime(0, 0));
}

void Document::refuse(const QString &field, const QString &message, int line) const
{
    throw DocumentRefused(Refusal{message, field, line});
}

void Document::checkPeriod()
{
    // DocumentRefused derives from data::ValidationError, so it must be caught first and rethrown
    // as it is; otherwise a refusal would be rebuilt below and lose its line.
    try {
        data::SaveChecks(header()).openPeriod(m_table.dateField);
    } catch (const DocumentRefused &) {
        throw;
    } catch (const data::ValidationError &e) {
        refuse(e.field(), e.message());
    }
}

QString Document::numberOfStored() const
{
    return header().value(m_table.numberField).toString();
}

bool Document::isCancelledDocument() const
{
    const data::DataSet &h = header();
    // The stored flag (oldValue) decides, so a flag edited on screen but not yet written does not
    // count; trimming and upper-casing make " y" count as cancelled.
    return !m_isNew && h.currentRow() >= 0 && !m_table.cancelFlag.isEmpty() &&
           h.oldValue(m_table.cancelFlag).toString().trimmed().toUpper() == QLatin1String("Y");
}

bool Document::isStored() const
{
    return !m_isNew && header().currentRow() >= 0 && !header().isNewRow();
}

// The header's set first: the transaction writes its stored row whatever
// else changes, so the engine checks the header's version.
void Document::begin(std::optional<data::DocumentTransaction> &transaction) const
{
    // Only the header and at most the first line set are handed to the transaction.
    const QList<data::DataSet *> sets = dataSets();
    if (sets.size() > 1)
        transaction.emplace(connection(), std::initializer_list<data::DataSet *>{sets[0], sets[1]});
    else
        transaction.emplace(connection(), std::initializer_list<data::DataSet *>{sets[0]});
}

QString Document::saveDocument()
{
    // The whole of saveOnce runs again on a retry, including check, the hooks and the drawing of a
    // number.
    return data::DocumentTransaction::retrying(connection(), [this] { return saveOnce(); });
}

QString Document::saveOnce()
{
    check();
    const QList<data::DataSet *> sets = dataSets();
    data::DataSet &h = *sets.first();
    std::optional<data::DocumentTransaction> transaction;
    begin(transaction);
    // Read before anything is written; 0 tells beforeWrite that the document is new.
    const int storedId = m_isNew ? 0 : h.value(QStringLiteral("Id")).toInt();
    beforeWrite(storedId);
    checkPeriod(); // read inside the transaction
    const QDateTime day = dayOnly(h.value(m_table.dateField));
    // The date is cut to a day before the number is drawn, because numberOfNew takes this day's
    // date.
    h.setValue(m_table.dateField, day);

    const QString number = m_isNew ? numberOfNew(day.date()) : numberOfStored();
    h.setValue(m_table.numberField, number);
    if (!m_isNew)
        beforeHeaderWrite(storedId);
    h.applyUpdates();
    // A new header is read back with its identity by its own insert.
    const int id = !m_isNew                                 ? storedId
                   : h.value(QStringLiteral("Id")).isNull() ? m_context.lastIdentity()
                                                            : h.value(QStringLiteral("Id")).toInt();
    m_context.addUserLog(m_isNew ? LogAdded : LogModified, m_isNew ? loggedIdOfNew(id) : id, number);
    writeLines(id);
    afterWrite(id);
    // Posting needs both a ledger procedure for the kind and Config.AutoGenGL set to "Y".
    if (!m_table.ledgerProcedure.isEmpty() && m_context.postsToLedger())
        m_context.post(m_table.ledgerProcedure, id);
    transaction->commit();
    // Stored now: a later save modifies it under its number.
    m_isNew = false;
    saved(id, number);
    return number;
}

void Document::cancelDocument()
{
    data::DocumentTransaction::retrying(connection(), [this] { cancelOnce(); });
}

bool Document::readForCancel()
{
    for (data::DataSet *set : dataSets())
        set->cancelUpdates();
    return !isCancelledDocument();
}

void Document::cancelOnce()
{
    // For a document that was never saved, an empty newCancelText makes the cancel return quietly
    // instead of refusing.
    if (!isStored()) {
        if (m_table.newCancelText.isEmpty())
            return;
        refuse(m_table.numberField, m_table.newCancelText);
    }
    beforeCancelTransaction();
    if (isCancelledDocument() && !m_table.cancelledCancelText.isEmpty())
        refuse(QString(), m_table.cancelledCancelText);
    if (isPostedDocument())
        refuse(QString(), m_table.postedCancelText);

    const QList<data::DataSet *> sets = dataSets();
    data::DataSet &h = *sets.first();
    std::optional<data::DocumentTransaction> transaction;
    begin(transaction);
    // The default readForCancel drops the unsaved edits of every set inside the transaction, and
    // then sees an already cancelled document as nothing to cancel.
    if (!readForCancel())
        return; // nothing live to cancel
    const int id = h.value(QStringLiteral("Id")).toInt();
    // oldValue gives the number and date as stored, not as edited on screen.
    const QString number = h.oldValue(m_table.numberField).toString();
    try {
        data::SaveChecks::refuseLockedPeriod(connection(), h.oldValue(m_table.dateField).toDate(), m_table.dateField);
    } catch (const DocumentRefused &) {
        throw;
    } catch (const data::ValidationError &e) {
        refuse(e.field(), e.message());
    }
    beforeCancel(id);
    m_context.addUserLog(LogDeleted, id, number);
    // The flag alone is written, on the version the desk read: a save and
    // a cancel of one document queue on its row, and the later one finds it
    // changed.
    const data::UpdateSql kept = h.updateSql();
    // The destructor puts the kept UpdateSql back on every way out, a thrown refusal included, so
    // later saves write every column again.
    struct Restore {
        data::DataSet &set;
        const data::UpdateSql &sql;
        ~Restore() { set.setUpdateSql(sql); }
    } restore{h, kept};
    // While the cancel runs, only the cancel flag column is written.
    h.setUpdateSql(data::UpdateSql::forTable(m_table.table, {m_table.cancelFlag}));
    h.setValue(m_table.cancelFlag, QStringLiteral("Y"));
    h.applyUpdates();
    if (m_context.postsToLedger())
        m_context.removeVouchers(id, number.trimmed());
    afterCancel(id);
    transaction->commit();
    m_isNew = false;
}

} // namespace documents
