#include "PdfTextLayer.h"

#include "ReportError.h"

#include <QFile>

namespace printing {

char16_t PdfTextLayer::thaiOf(char16_t code)
{
    // The private-use forms of the Thai fonts, in code order from U+F700.
    static const char16_t kThai[] = {
        0x0E10,                                 // F700 tho than without its foot
        0x0E34, 0x0E35, 0x0E36, 0x0E37,         // F701-F704 upper vowels moved left
        0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F705-F709 tone marks low and left
        0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F70A-F70E tone marks low
        0x0E0D,                                 // F70F yo ying without its foot
        0x0E31, 0x0E4D, 0x0E47,                 // F710-F712 mai han-akat, nikhahit, mai taikhu left
        0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F713-F717 tone marks left
        0x0E38, 0x0E39, 0x0E3A,                 // F718-F71A lower vowels moved down
    };
    if (code < 0xF700 || code >= 0xF700 + std::size(kThai))
        return 0;
    return kThai[code - 0xF700];
}

QByteArray PdfTextLayer::repaired(QByteArray pdf)
{
    static const QByteArray begin("begincmap");
    static const QByteArray end("endcmap");
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = pdf.indexOf(begin, from);
        if (start < 0)
            break;
        const qsizetype stop = pdf.indexOf(end, start);
        if (stop < 0)
            break;
        // Each character of the map is written as <XXXX>; a private-use
        // Thai form becomes the character it stands for, four hex digits
        // again.
        for (qsizetype i = start; i + 6 <= stop; ++i) {
            if (pdf[i] != '<' || pdf[i + 5] != '>')
                continue;
            bool ok = false;
            const uint code = pdf.mid(i + 1, 4).toUInt(&ok, 16);
            const char16_t thai = ok ? thaiOf(char16_t(code)) : 0;
            if (thai)
                pdf.replace(i + 1, 4, QByteArray::number(uint(thai), 16).toUpper().rightJustified(4, '0'));
        }
        from = stop;
    }
    return pdf;
}

void PdfTextLayer::repair(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The PDF file %1 cannot be read: %2").arg(fileName, file.errorString()));
    const QByteArray pdf = file.readAll();
    file.close();
    const QByteArray fixed = repaired(pdf);
    if (fixed == pdf)
        return;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fixed) != fixed.size())
        throw ReportError(QStringLiteral("The PDF file %1 cannot be written: %2").arg(fileName, file.errorString()));
}

} // namespace printing
