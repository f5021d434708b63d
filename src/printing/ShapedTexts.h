#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <vector>

class QPaintDevice;

namespace printing {

// One-line texts shaped once for a device: the glyphs of a text in a font
// with its width and ascent. A report prints the same texts on page after
// page (column titles, dates, names, rates), and shaping them (finding and
// placing the glyphs of the Thai marks) was most of the cost of painting
// them. The glyphs are drawn as the painter's own text drawing would place
// them, so the page looks the same and its text can still be searched.
// A text is kept from its second time on: most amounts and numbers of a
// list are printed once, and laying them out for the cache costs about twice
// drawing them.
class ShapedTexts {
public:
    struct Shaped {
        QList<QGlyphRun> runs; // positions from the line's top left
        qreal width = 0;       // advance of the whole text, its spaces too
        qreal ascent = 0;      // of the line: baseline below its top
    };

    explicit ShapedTexts(QPaintDevice *device) : m_device(device) {}

    // The text shaped in the font, when it was met before; nullptr the
    // first time (the caller draws it as it is).
    const Shaped *shaped(const QFont &font, const QString &text);

private:
    // Beyond this many texts of a font the cache starts again: a long list
    // of distinct amounts must not hold every one of them.
    static constexpr qsizetype kLimit = 20000;
    QPaintDevice *m_device;
    struct Font {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, Shaped> texts;
        QSet<QString> seen;
    };
    std::vector<Font> m_fonts;
};

} // namespace printing
