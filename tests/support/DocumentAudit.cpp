/*
 * Builds text snapshots that tests compare before and after a save made to fail: a SHA-1 digest of
 * each whole table, the non-blank rows of a data set, the values a window's editing widgets show,
 * and a check of settled amounts against the receipt and payment lines behind them. Each function
 * returns a QStringList of separate lines, so two snapshots compare with plain list equality and a
 * difference points to the table, row or widget. The functions share no state; the database ones
 * need only an open connection.
 */
#include "DocumentAudit.h"

#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"
#include "Money.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

namespace testsupport {

QStringList documentTables()
{
    // The order here sets only the order of the digest lines, and each name is put straight into a
    // select, so each must name a table of the connected database.
    return {"DocumentNo", "UserLog", "GLHd",       "GLDt",       "FrPreRcpt",  "FrPrePaid", "FrRCHD", "FrRcDt",
            "FrPDHD",     "FrPDDT",  "FrMiscPdHd", "FrMiscPdDt", "HoldingTAX", "EXIVHD",    "IMHD"};
}

QStringList tableDigests(data::Connection &db, const QStringList &tables)
{
    QStringList out;
    for (const QString &table : tables) {
        // Sorting on the first column makes the digest independent of the order the engine returns
        // rows in, as long as that column tells the rows apart.
        QSqlQuery q = db.run(QStringLiteral("select * from %1 order by 1").arg(table));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        int rows = 0;
        while (q.next()) {
            ++rows;
            const int columns = q.record().count();
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                // A null is written as <null> so it differs from an empty text, and the 0x1f
                // separator after each value and 0x1e after each row keep ("ab","c") and
                // ("a","bc") from hashing alike.
                hash.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8());
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        // A table of 3 rows gives "FrPreRcpt 3 rows" followed by the 40 hex digits of its SHA-1.
        out << QStringLiteral("%1 %2 rows %3").arg(table).arg(rows).arg(QString::fromLatin1(hash.result().toHex()));
    }
    return out;
}

QStringList dataSetRows(const data::DataSet &set)
{
    QStringList out;
    const QStringList fields = set.fieldNames();
    for (int row = 0; row < set.recordCount(); ++row) {
        // Each line starts with the row state as a number, then field=value pairs in fieldNames
        // order, all joined by '|'.
        QStringList values{QString::number(int(set.rowState(row)))};
        bool blank = true;
        for (const QString &field : fields) {
            // An empty text and no text look the same to the user.
            const QVariant v = set.value(row, field);
            const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
            values << field + QLatin1Char('=') + (empty ? QStringLiteral("<null>") : v.toString());
            // blank stays true only while every field so far was empty; one filled field keeps the
            // row.
            blank = blank && empty;
        }
        if (!blank) // a line started and left empty holds nothing the user entered
            out << values.join(QLatin1Char('|'));
    }
    return out;
}

QStringList settledAmountProblems(data::Connection &db)
{
    // A deposit's lines carry negative amounts: it is used up when they
    // reach -PreAmount.
    struct Settled {
        // table and number name the settled document, total and settled its amount columns, and
        // sign turns settled into what was taken; the rest name the line table, its header table,
        // the line column holding the header's Id, the prefix of the line's Doc columns and the
        // type letter of lines that settle this kind.
        const char *table, *number, *total, *settled;
        int sign;
        const char *lineTable, *header, *headerColumn, *prefix, *type;
    };
    // Receipt lines (Rc) settle export invoices (type I) and deposits received (P); payment lines
    // (PD) settle import documents (M) and deposits paid (D).
    static const Settled kinds[] = {
        {"EXIVHD", "IvNo", "Total", "RcptAmount", 1, "FrRcDt", "FrRCHD", "FrRcHD", "Rc", "I"},
        {"FrPreRcpt", "PreNo", "PreAmount", "RcPtAmount", -1, "FrRcDt", "FrRCHD", "FrRcHD", "Rc", "P"},
        {"IMHD", "ImNo", "Total", "PaidAmount", 1, "FrPDDT", "FrPDHD", "FrPDHD", "PD", "M"},
        {"FrPrePaid", "PreNo", "PreAmount", "PaidAmount", -1, "FrPDDT", "FrPDHD", "FrPDHD", "PD", "D"},
    };
    QStringList out;
    // Placeholders are filled by position, %1 number through %9 table; lines whose header has
    // Delflag Y are left out, and the LEFT JOIN with COALESCE gives a document without live lines
    // a sum of 0 instead of dropping it.
    for (const Settled &k : kinds) {
        // The live lines summed per settled document once, then joined.
        QSqlQuery q =
            db.run(QStringLiteral("SELECT t.%1, t.%2, t.%3, t.Clear, COALESCE(s.Amount, 0) FROM %9 t LEFT JOIN "
                                  "(SELECT d.%6DocId DocId, SUM(d.%6DocAmount) Amount FROM %4 d JOIN %5 h ON "
                                  "h.Id = d.%7 WHERE upper(d.%6DocType) = '%8' AND h.Delflag <> 'Y' GROUP BY "
                                  "d.%6DocId) s ON s.DocId = t.Id ORDER BY t.Id")
                       .arg(QLatin1String(k.number), QLatin1String(k.total), QLatin1String(k.settled),
                            QLatin1String(k.lineTable), QLatin1String(k.header), QLatin1String(k.prefix),
                            QLatin1String(k.headerColumn), QLatin1String(k.type), QLatin1String(k.table)));
        while (q.next()) {
            const QString number = q.value(0).toString().trimmed();
            // All amounts become whole cents in qint64, so the comparisons below are exact.
            const qint64 total = data::Money::toCents(q.value(1));
            const qint64 settled = data::Money::toCents(q.value(2));
            const qint64 lines = data::Money::toCents(q.value(4));
            // taken is what the document has used up, positive for every kind: a deposit with
            // settled -200 gives taken 200.
            const qint64 taken = k.sign * settled;
            const QString clear = q.value(3).toString().trimmed();
            const QString figures = QStringLiteral("%1 %2: total %3, settled %4, live lines %5, Clear %6")
                                        .arg(QLatin1String(k.table), number)
                                        .arg(data::Money::fromCents(total), 0, 'f', 2)
                                        .arg(data::Money::fromCents(settled), 0, 'f', 2)
                                        .arg(data::Money::fromCents(lines), 0, 'f', 2)
                                        .arg(clear);
            // settled must equal the lines' sum in its own sign: an invoice settled 300 needs
            // lines summing 300, a deposit settled -200 lines summing -200.
            if (settled != lines)
                out << figures + QStringLiteral(" (settled is not its live lines)");
            // Below 0 means settled went the wrong way; above total means more was taken than the
            // document holds.
            if (taken < 0 || taken > total)
                out << figures + QStringLiteral(" (settled beyond its total)");
            // Clear must be Y exactly when taken equals a nonzero total and N otherwise, so a
            // document of total 0 is expected to say N.
            if (clear != ((taken == total && total != 0) ? QLatin1String("Y") : QLatin1String("N")))
                out << figures + QStringLiteral(" (Clear does not say whether it is settled in full)");
        }
    }
    return out;
}

QStringList screenContents(const QWidget *window)
{
    QStringList out;
    // findChildren searches recursively, so widgets inside nested containers are listed too, in
    // the order it returns them.
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // CalcEdit is tested first, so if it is also a line edit its number rather than its text
        // is reported; the else-if chain gives each widget at most one line, and of the buttons
        // only checkable ones appear, as 1 or 0.
        if (const auto *n = qobject_cast<const framework::CalcEdit *>(w))
            out << w->objectName() + QLatin1Char('=') + n->number().toString(); // "5" and "5.00" alike
        else if (const auto *e = qobject_cast<const QLineEdit *>(w))
            out << w->objectName() + QLatin1Char('=') + e->text();
        else if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w))
            out << w->objectName() + QLatin1Char('=') + s->text();
        else if (const auto *c = qobject_cast<const QComboBox *>(w))
            out << w->objectName() + QLatin1Char('=') + c->currentText();
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
            out << w->objectName() + QLatin1Char('=') + (b->isChecked() ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return out;
}

} // namespace testsupport
