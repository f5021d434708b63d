#pragma once

#include <QString>

namespace printing {

struct ReportBand;
struct ReportObject;

// A band or object of a template, named for messages. The name is built only
// when a message needs it: a report evaluates an expression for every object
// of every row and almost never reports one.
class TemplatePlace {
public:
    TemplatePlace(const QString &fileName, const ReportBand &band, const ReportObject *object = nullptr)
        : m_fileName(fileName), m_band(band), m_object(object)
    {}

    // "Report template X.frf, band "B" (line 12), object "T" (line 14)".
    QString text() const;

private:
    const QString &m_fileName;
    const ReportBand &m_band;
    const ReportObject *m_object;
};

} // namespace printing
