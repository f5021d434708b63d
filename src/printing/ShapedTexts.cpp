/*
 * Finds the font's entry by a linear search and creates it with device metrics the first time. A
 * cached shape is returned at once. A text met for the first time is only recorded and gets
 * nullptr; from its second time on it is laid out on one unwrapped line and stored.
 */
#include "ShapedTexts.h"

#include <QTextLayout>

namespace printing {

const ShapedTexts::Shaped *ShapedTexts::shaped(const QFont &font, const QString &text)
{
    Font *entry = nullptr;
    for (Font &f : m_fonts)
        if (f.font == font) {
            entry = &f;
            break;
        }
    if (!entry)
        entry = &m_fonts.emplace_back(Font{font, QFontMetricsF(font, m_device), {}, {}});
    auto found = entry->texts.constFind(text);
    if (found != entry->texts.cend())
        return &*found;
    // At kLimit, both sets are cleared: cached shapes are dropped and every text counts as new
    // again.
    if (entry->seen.size() >= kLimit) {
        entry->seen.clear();
        entry->texts.clear();
    }
    if (!entry->seen.contains(text)) {
        entry->seen.insert(text);
        return nullptr;
    }
    QTextLayout layout(text, font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    Shaped shaped;
    if (line.isValid()) {
        // A width far beyond any page keeps the whole text on this single line.
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
        shaped.ascent = line.ascent();
    }
    layout.endLayout();
    shaped.runs = layout.glyphRuns();
    // As the painter's own alignment measured it, trailing spaces included.
    shaped.width = entry->metrics.horizontalAdvance(text);
    return &*entry->texts.insert(text, shaped);
}

} // namespace printing
