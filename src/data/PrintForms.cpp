#include "PrintForms.h"

#include "Connection.h"
#include "Dialect.h"
#include "Params.h"

#include <QList>

namespace data {

namespace PrintForms {

namespace {

// The same rows as the set-up script of a new database.
struct Form {
    const char *code;
    const char *description;
    const char *templateFile;
    const char *procedure;
};

const QList<Form> &added()
{
    static const QList<Form> forms{
        {"PND3", "ใบแนบ ภ.ง.ด.3", "PND3ATTACH.frf", "SP_PrintWHTaxAttachment"},
        {"PND53", "ใบแนบ ภ.ง.ด.53", "PND53ATTACH.frf", "SP_PrintWHTaxAttachment"},
        {"PURCTAX", "รายงานภาษีซื้อ", "PURCTAX.frf", "SP_PrintPurchaseTax"},
    };
    return forms;
}

} // namespace

QString upgradeName()
{
    return QStringLiteral("SystemForm");
}

int upgradeLevel()
{
    return int(added().size());
}

void ensure(Connection &c)
{
    if (!c.dialect().hasColumn(c, QStringLiteral("SystemForm"), QStringLiteral("FormCode")))
        return;
    // One statement per form, its absence checked inside it: two desks
    // opening an older database at once do not both insert it.
    for (const Form &form : added()) {
        Params p;
        p.set(QStringLiteral("FormCode"), QString::fromUtf8(form.code));
        p.set(QStringLiteral("FormDesc"), QString::fromUtf8(form.description));
        p.set(QStringLiteral("FrfName"), QString::fromUtf8(form.templateFile));
        p.set(QStringLiteral("SpName"), QString::fromUtf8(form.procedure));
        c.execute(QStringLiteral("INSERT INTO SystemForm (FormOrderNo, FormCode, FormDesc, FrfName, SpName, DocCode, "
                                 "DocParaName, ShowPrintPreview) SELECT 1, :FormCode, :FormDesc, :FrfName, :SpName, "
                                 ":FormCode, 'DocNo', 'Y' FROM NullTable WHERE NOT EXISTS (SELECT 1 FROM SystemForm "
                                 "WHERE FormCode = :FormCode)"),
                  p);
    }
}

} // namespace PrintForms

} // namespace data
