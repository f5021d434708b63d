#include "ReportPainter.h"

#include "PdfTextLayer.h"
#include "ReportError.h"
#include "ShapedTexts.h"
#include "TextFitter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <optional>
#include <zlib.h>

// The toolkit's PDF writer compresses each page's stream at zlib's default
// level (6), and that was a quarter of the time of writing a report. Page
// streams are glyph numbers and positions, which the fastest level packs
// almost as small in a fraction of the time. The writer offers no setting,
// so this definition stands in for zlib's own deflateInit_ in the whole
// program (the dynamic linker finds the program's own symbols first): a
// stream started at the default level is started at the fastest; a caller
// that names its level keeps it. It does what zlib's deflateInit_ does with
// that level.
extern "C" int deflateInit_(z_streamp stream, int level, const char *version, int streamSize)
{
    return deflateInit2_(stream, level == Z_DEFAULT_COMPRESSION ? Z_BEST_SPEED : level, Z_DEFLATED, MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY, version, streamSize);
}

namespace printing {

namespace {

// Millimetres to device pixels.
class DeviceScale {
public:
    explicit DeviceScale(const QPaintDevice &device)
        : m_x(device.logicalDpiX() / 25.4), m_y(device.logicalDpiY() / 25.4)
    {}
    QPointF point(QPointF mm) const { return {mm.x() * m_x, mm.y() * m_y}; }
    QRectF rect(const QRectF &mm) const { return {point(mm.topLeft()), point(mm.bottomRight())}; }
    qreal length(qreal mm) const { return mm * m_x; }

private:
    qreal m_x, m_y;
};

QPen penFor(const PageItem &item, const DeviceScale &scale)
{
    QPen pen(item.color);
    pen.setWidthF(std::max<qreal>(scale.length(item.lineWidth), 1.0));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Lines of one page gathered by pen, so that each pen is set once and its
// lines go out as one path: a list report has tens of thousands of cell
// edges, and a pen change between every text and its frame doubled the
// work and the size of the page stream.
class LineBatch {
public:
    void add(const QPen &pen, const QLineF &line)
    {
        for (auto &[batchPen, lines] : m_batches)
            if (batchPen == pen) {
                lines.append(line);
                return;
            }
        m_batches.push_back({pen, {line}});
    }

    void addFrame(const PageItem &item, const QRectF &r, const DeviceScale &scale)
    {
        if (item.frame.isEmpty())
            return;
        const QPen pen = penFor(item, scale);
        const bool all = item.frame == u"all";
        if (all || item.frame.contains(u'l'))
            add(pen, {r.topLeft(), r.bottomLeft()});
        if (all || item.frame.contains(u't'))
            add(pen, {r.topLeft(), r.topRight()});
        if (all || item.frame.contains(u'r'))
            add(pen, {r.topRight(), r.bottomRight()});
        if (all || item.frame.contains(u'b'))
            add(pen, {r.bottomLeft(), r.bottomRight()});
    }

    void paint(QPainter &painter) const
    {
        for (const auto &[pen, lines] : m_batches) {
            painter.setPen(pen);
            painter.drawLines(lines);
        }
    }

private:
    std::vector<std::pair<QPen, QList<QLineF>>> m_batches;
};

} // namespace

namespace {

// One line of text placed by hand: the common case of a report (cells of a
// list), much cheaper than the general text layout of drawText(rect, flags).
// Texts are not clipped to their box: the layout made them fit, or marked
// them to be cut (PageItem::clip) and reported them.
// Texts met before come shaped from `texts`, drawn where drawText(point)
// puts them.
void drawLine(QPainter &painter, ShapedTexts *texts, const QFontMetricsF &metrics, const QRectF &box, int flags,
              const QString &text)
{
    const ShapedTexts::Shaped *shaped = texts ? texts->shaped(painter.font(), text) : nullptr;
    qreal x = box.left();
    if (flags & (Qt::AlignRight | Qt::AlignHCenter)) {
        const qreal width = shaped ? shaped->width : metrics.horizontalAdvance(text);
        x = flags & Qt::AlignRight ? box.right() - width : box.left() + (box.width() - width) / 2;
    }
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    qreal y = box.top() + (box.height() - lineHeight) / 2;
    if (flags & Qt::AlignTop)
        y = box.top();
    else if (flags & Qt::AlignBottom)
        y = box.bottom() - lineHeight;
    if (!shaped) {
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
        return;
    }
    const QPointF origin(x, y + metrics.ascent() - shaped->ascent);
    for (const QGlyphRun &run : shaped->runs)
        painter.drawGlyphRun(origin, run);
}

} // namespace

// A page is painted in three passes: fills, rectangles and images in
// template order; then the texts; then every line and frame, batched by pen.
// Lines over texts and fills is what the template order gave for cell frames,
// and a later fill can no longer hide an earlier cell's frame.
void ReportPainter::paintPage(QPainter &painter, const ReportPage &page, ShapedTexts *texts)
{
    const DeviceScale scale(*painter.device());
    const qreal pad = scale.length(TextFitter::kPadding);
    LineBatch lines;
    for (const PageItem &item : page.items) {
        const QRectF r = scale.rect(item.rect);
        switch (item.kind) {
        case PageItem::Line:
            lines.add(penFor(item, scale), {r.topLeft(), r.bottomRight()});
            break;
        case PageItem::Rect:
            painter.setPen(item.lineWidth > 0 ? penFor(item, scale) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Image:
            painter.drawImage(r, item.image);
            break;
        case PageItem::Text:
            if (item.fill.isValid())
                painter.fillRect(r, item.fill);
            lines.addFrame(item, r, scale);
            break;
        }
    }
    std::optional<QFontMetricsF> metrics;
    for (const PageItem &item : page.items) {
        if (item.kind != PageItem::Text || item.text.isEmpty())
            continue;
        if (!metrics || !(painter.font() == item.font)) {
            painter.setFont(item.font);
            metrics.emplace(item.font, painter.device());
        }
        painter.setPen(item.color);
        const QRectF box = scale.rect(item.rect).adjusted(pad, 0, -pad, 0);
        if (item.clip) {
            painter.save();
            painter.setClipRect(scale.rect(item.rect), Qt::IntersectClip);
        }
        const bool oneLine = !(item.flags & (Qt::TextWordWrap | Qt::AlignJustify)) && !item.text.contains(u'\n');
        if (oneLine)
            drawLine(painter, texts, *metrics, box, item.flags, item.text);
        else
            painter.drawText(box, item.flags | Qt::TextDontClip, item.text);
        if (item.clip)
            painter.restore();
    }
    lines.paint(painter);
}

void ReportPainter::paintAll(QPagedPaintDevice &device, const PreparedReport &report, int fromPage, int toPage)
{
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? std::min(toPage, report.pageCount()) - 1 : report.pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("The report \"%1\" cannot be painted on this device").arg(report.title));
    painter.setRenderHint(QPainter::Antialiasing);
    // Paper other than the report's own (chosen in the printer set-up): the
    // page is scaled to fit it and centred.
    const QSizeF paper = device.pageLayout().fullRectPoints().size();
    const QSizeF page = report.pageLayout.fullRectPoints().size();
    if (!paper.isEmpty() && !page.isEmpty() &&
        (std::abs(paper.width() - page.width()) > 1 || std::abs(paper.height() - page.height()) > 1)) {
        const qreal s = std::min(paper.width() / page.width(), paper.height() / page.height());
        const qreal dotsPerPoint = device.logicalDpiX() / 72.0;
        painter.translate((paper.width() - page.width() * s) / 2 * dotsPerPoint,
                          (paper.height() - page.height() * s) / 2 * dotsPerPoint);
        painter.scale(s, s);
    }
    // Kept glyphs only for PDF (files and printers): the preview records
    // its pages as pictures, which keep a text's characters only when it is
    // drawn as text, and draw kept glyphs as outlines.
    std::optional<ShapedTexts> texts;
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf)
        texts.emplace(&device);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            device.newPage();
        paintPage(painter, report.pages[i], texts ? &*texts : nullptr);
    }
    painter.end();
}

void ReportPainter::exportPdf(const PreparedReport &report, const QString &fileName)
{
    {
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(
                QStringLiteral("The PDF file %1 cannot be written: %2").arg(fileName, probe.errorString()));
    }
    {
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("frtrade"));
        writer.setPageLayout(report.pageLayout);
        paintAll(writer, report);
    }
    // Searching and copying find the Thai marks as they were typed.
    PdfTextLayer::repair(fileName);
}

} // namespace printing
