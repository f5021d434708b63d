#include "CertificateColumns.h"

#include "Connection.h"
#include "Dialect.h"

namespace data {

namespace CertificateColumns {

const QList<Added> &added()
{
    static const QList<Added> columns{
        {"VBranch", "VARCHAR(5)"}, // the payee's branch number, "00000" for a head office
        {"MiscPdId", "INTEGER"},   // the miscellaneous payment (FrMiscPdHd.Id) that issued the certificate, if any
        {"Delflag", "CHAR(1)"},    // "Y" once the certificate is cancelled with its payment
    };
    return columns;
}

QString upgradeName()
{
    return QStringLiteral("HoldingTAX");
}

int upgradeLevel()
{
    return int(added().size());
}

void ensure(Connection &c)
{
    const QString table = QStringLiteral("HoldingTAX");
    if (!c.dialect().hasColumn(c, table, QStringLiteral("Id")))
        return;
    for (const Added &column : added())
        c.dialect().addColumnIfMissing(c, table, QString::fromLatin1(column.name), QString::fromLatin1(column.type));
}

} // namespace CertificateColumns

} // namespace data
