#include "DocumentAudit.h"

#include "Connection.h"
#include "DataSet.h"
#include "DataWidgets.h"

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
    return {"DocumentNo", "UserLog", "GLHd",       "GLDt",       "FrPreRcpt",  "FrPrePaid", "FrRCHD", "FrRcDt",
            "FrPDHD",     "FrPDDT",  "FrMiscPdHd", "FrMiscPdDt", "HoldingTAX", "EXIVHD",    "IMHD"};
}

QStringList tableDigests(data::Connection &db, const QStringList &tables)
{
    QStringList out;
    for (const QString &table : tables) {
        QSqlQuery q = db.run(QStringLiteral("select * from %1 order by 1").arg(table));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        int rows = 0;
        while (q.next()) {
            ++rows;
            const int columns = q.record().count();
            for (int i = 0; i < columns; ++i) {
                const QVariant v = q.value(i);
                hash.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8());
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        out << QStringLiteral("%1 %2 rows %3").arg(table).arg(rows).arg(QString::fromLatin1(hash.result().toHex()));
    }
    return out;
}

QStringList dataSetRows(const data::DataSet &set)
{
    QStringList out;
    const QStringList fields = set.fieldNames();
    for (int row = 0; row < set.recordCount(); ++row) {
        QStringList values{QString::number(int(set.rowState(row)))};
        bool blank = true;
        for (const QString &field : fields) {
            // An empty text and no text look the same to the user.
            const QVariant v = set.value(row, field);
            const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
            values << field + QLatin1Char('=') + (empty ? QStringLiteral("<null>") : v.toString());
            blank = blank && empty;
        }
        if (!blank) // a line started and left empty holds nothing the user entered
            out << values.join(QLatin1Char('|'));
    }
    return out;
}

QStringList screenContents(const QWidget *window)
{
    QStringList out;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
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
