#include "TextFitter.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace printing {

namespace {

constexpr qreal kMeasureDpi = 1200;
// Measuring and printing resolutions round glyphs differently.
constexpr qreal kTolerance = 0.2;

qreal toMM(qreal px)
{
    return px * 25.4 / kMeasureDpi;
}

qreal toPx(qreal mm)
{
    return mm * kMeasureDpi / 25.4;
}

} // namespace

TextFitter::TextFitter() : m_device(1, 1, QImage::Format_RGB32)
{
    const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

const QFontMetricsF &TextFitter::metrics(const QFont &font) const
{
    if (!m_lastMetrics || !(font == m_lastFont)) {
        m_lastFont = font;
        m_lastMetrics.emplace(font, &m_device);
        m_lastMaxWidth = toMM(m_lastMetrics->maxWidth());
    }
    return *m_lastMetrics;
}

qreal TextFitter::height(const QString &text, const QFont &font, qreal widthMM, int flags) const
{
    const QRectF bounds = metrics(font).boundingRect(QRectF(0, 0, toPx(std::max<qreal>(widthMM, 0.1)), 1e7),
                                                     flags & ~Qt::AlignVertical_Mask, text);
    return toMM(bounds.height());
}

qreal TextFitter::width(const QString &text, const QFont &font) const
{
    const QFontMetricsF &m = metrics(font);
    if (!text.contains(u'\n'))
        return toMM(m.horizontalAdvance(text));
    qreal widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, m.horizontalAdvance(line));
    return toMM(widest);
}

qsizetype TextFitter::charactersFitting(const QString &text, const QFont &font, qreal widthMM, qreal heightMM) const
{
    QTextLayout layout(text, font, &m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const qreal leading = metrics(font).leading();
    qreal y = 0;
    qsizetype fitting = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(toPx(widthMM));
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        if (toMM(y) > heightMM + kTolerance)
            break;
        fitting = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return fitting;
}

QString TextFitter::fit(PageItem &item) const
{
    if (item.text.isEmpty())
        return {};
    const qreal room = item.rect.width() - 2 * kPadding;
    const bool wraps = item.flags & Qt::TextWordWrap;
    // Quick answer for the many short texts of a list: even at the widest
    // glyph of the font the text fits.
    if (!wraps) {
        metrics(item.font);
        if (!item.text.contains(u'\n') && item.text.size() * m_lastMaxWidth <= room)
            return {};
    }
    auto needed = [&](const QFont &font) {
        return wraps ? height(item.text, font, room, item.flags) : width(item.text, font);
    };
    // A wrapped text of one line never overflows downwards: the box is as
    // tall as the line, give or take the font's own spacing.
    const qreal have = wraps ? std::max(item.rect.height(), toMM(metrics(item.font).height())) : room;
    const qreal need = needed(item.font);
    if (need <= have + kTolerance)
        return {};
    const qreal size = item.font.pointSizeF();
    QFont smaller = item.font;
    // Wrapped texts change their lines as they shrink: try sizes one by one.
    for (qreal scale = wraps ? 0.95 : std::max(kMinimumScale, have / need * 0.99); scale >= kMinimumScale - 1e-9;
         scale -= 0.05) {
        smaller.setPointSizeF(size * scale);
        if (needed(smaller) <= have + kTolerance) {
            item.font = smaller;
            return {};
        }
        if (!wraps)
            break;
    }
    return QStringLiteral("needs %1 mm, has %2 mm").arg(need, 0, 'f', 1).arg(have, 0, 'f', 1);
}

} // namespace printing
