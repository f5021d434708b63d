// The report template reader: any file must be read into a template or
// refused with a ReportError naming what is wrong, never crash or hang.
#include "FuzzInput.h"
#include "ReportError.h"
#include "ReportTemplate.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        printing::ReportTemplate::parse(FuzzInput(data, size).bytes(), QStringLiteral("FUZZ.frf"));
    } catch (const printing::ReportError &) {
    }
    return 0;
}
