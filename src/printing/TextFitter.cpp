#include "TextFitter.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace printing {

namespace {

constexpr qreal kMeasureDpi = 1200;
// Measuring and printing resolutions round glyphs differently.
constexpr qreal kTolerance = 0.2;
// A printing device rounds a font's size to its own pixels, so that a line
// can come out about 1 % wider on paper than measured here: enough to push a
// word to one more line and the text past its box. Wrapped texts are
// measured this much narrower, which keeps the lines on paper no more than
// measured.
constexpr qreal kWrapWidth = 0.98;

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

QSizeF TextFitter::size(const QString &text, const QFont &font, qreal widthMM, int flags) const
{
    SizeKey key{text, font, widthMM, flags & ~Qt::AlignVertical_Mask};
    const auto found = m_sizes.constFind(key);
    if (found != m_sizes.cend())
        return *found;
    const QRectF bounds =
        metrics(font).boundingRect(QRectF(0, 0, toPx(std::max<qreal>(widthMM, 0.1)), 1e7), key.flags, text);
    if (m_sizes.size() >= 20000)
        m_sizes.clear();
    const QSizeF size(toMM(bounds.width()), toMM(bounds.height()));
    m_sizes.insert(std::move(key), size);
    return size;
}

qreal TextFitter::height(const QString &text, const QFont &font, qreal widthMM, int flags) const
{
    return size(text, font, flags & Qt::TextWordWrap ? widthMM * kWrapWidth : widthMM, flags).height();
}

qreal TextFitter::width(const QString &text, const QFont &font) const
{
    // Kept with the sizes, under a width no box has.
    SizeKey key{text, font, -1e9, 0};
    const auto found = m_sizes.constFind(key);
    if (found != m_sizes.cend())
        return found->width();
    const QFontMetricsF &m = metrics(font);
    qreal widest = 0;
    if (!text.contains(u'\n'))
        widest = m.horizontalAdvance(text);
    else
        for (const QString &line : text.split(u'\n'))
            widest = std::max(widest, m.horizontalAdvance(line));
    if (m_sizes.size() >= 20000)
        m_sizes.clear();
    m_sizes.insert(std::move(key), QSizeF(toMM(widest), 0));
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
        line.setLineWidth(toPx(widthMM * kWrapWidth));
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        if (toMM(y) > heightMM + kTolerance)
            break;
        fitting = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return fitting;
}

bool TextFitter::fitsWrapped(PageItem &item, qreal room) const
{
    const qreal points = item.font.pointSizeF();
    QFont font = item.font;
    // Wrapped texts change their lines as they shrink: try sizes one by one.
    for (qreal scale = 1.0; scale >= kMinimumScale - 1e-9; scale -= 0.05) {
        font.setPointSizeF(points * scale);
        // A wrapped text of one line never overflows downwards: the box is
        // as tall as the line, give or take the font's own spacing.
        const qreal have = std::max(item.rect.height(), toMM(metrics(font).height()));
        // A word longer than the line (a long figure) is not broken: it
        // fits only when the widest line fits too.
        const QSizeF need = size(item.text, font, room * kWrapWidth, item.flags | Qt::TextWordWrap);
        if (need.height() <= have + kTolerance && need.width() <= room + kTolerance) {
            item.font = font;
            return true;
        }
    }
    return false;
}

QString TextFitter::fit(PageItem &item) const
{
    if (item.text.isEmpty())
        return {};
    const qreal room = item.rect.width() - 2 * kPadding;
    const bool wraps = item.flags & Qt::TextWordWrap;
    if (wraps) {
        if (fitsWrapped(item, room))
            return {};
    } else {
        // Quick answer for the many short texts of a list: even at the
        // widest glyph of the font the text fits.
        metrics(item.font);
        if (!item.text.contains(u'\n') && item.text.size() * m_lastMaxWidth <= room)
            return {};
        const qreal need = width(item.text, item.font);
        if (need <= room + kTolerance)
            return {};
        QFont smaller = item.font;
        smaller.setPointSizeF(item.font.pointSizeF() * std::max(kMinimumScale, room / need * 0.99));
        if (width(item.text, smaller) <= room + kTolerance) {
            item.font = smaller;
            return {};
        }
        // Too long for one line even in the smaller font: a box tall enough
        // for more lines takes it wrapped.
        PageItem wrapped = item;
        wrapped.flags |= Qt::TextWordWrap;
        if (!item.text.contains(u'\n') && fitsWrapped(wrapped, room)) {
            item = wrapped;
            return {};
        }
    }

    // It does not fit: printed in the smallest font, wrapped when the box
    // holds more than one line, from the box's top and cut at its frame, so
    // that it covers nothing around it.
    const QString problem =
        wraps
            ? QStringLiteral("needs %1 mm, has %2 mm")
                  .arg(height(item.text, item.font, room, item.flags), 0, 'f', 1)
                  .arg(item.rect.height(), 0, 'f', 1)
            : QStringLiteral("needs %1 mm, has %2 mm").arg(width(item.text, item.font), 0, 'f', 1).arg(room, 0, 'f', 1);
    item.font.setPointSizeF(item.font.pointSizeF() * kMinimumScale);
    if (item.rect.height() >= 2 * toMM(metrics(item.font).height()) - kTolerance)
        item.flags |= Qt::TextWordWrap;
    if (item.flags & Qt::TextWordWrap)
        item.flags = (item.flags & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
    item.clip = true;
    return problem;
}

} // namespace printing
