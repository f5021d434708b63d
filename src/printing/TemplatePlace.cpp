/*
 * Names a band, and optionally an object, of a template for messages; text() builds the name on
 * request.
 */
#include "TemplatePlace.h"

#include "ReportTemplate.h"

namespace printing {

QString TemplatePlace::text() const
{
    QString text =
        QStringLiteral("Report template %1, band \"%2\" (line %3)").arg(m_fileName, m_band.name).arg(m_band.sourceLine);
    // Without an object the text ends at the band.
    if (m_object)
        text += QStringLiteral(", object \"%1\" (line %2)").arg(m_object->name).arg(m_object->sourceLine);
    return text;
}

} // namespace printing
