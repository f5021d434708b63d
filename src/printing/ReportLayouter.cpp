/*
 * Lays a report template out into pages of positioned items. run() decides from the template how
 * the page count is supplied; layout() then resets the report and walks the bands in template
 * order. Title and summary bands are placed directly, while each master data band iterates its
 * dataset rows with its headers, group bands and footers. Page headers and footers are added by
 * startPage() and finishPage(). place() moves a band that does not fit to a new page, and
 * placeAcrossPages() cuts one that is taller than a page.
 */
#include "ReportLayouter.h"

#include "ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QSet>
#include <cmath>

namespace printing {

namespace {

// Stands for the page count until it is known.
const QString kPageTotalMark = QStringLiteral("\uE000TotalPages\uE001");
// Less room than this at the bottom of a page is not worth a piece of a row.
constexpr qreal kMinimumPiece = 3;

} // namespace

QStringList PreparedReport::texts() const
{
    QStringList out;
    for (const ReportPage &page : pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text && !item.text.isEmpty())
                out << item.text;
    return out;
}

ReportLayouter::ReportLayouter(const ReportTemplate &reportTemplate, const QHash<QString, DatasetRows> &datasets,
                               ExpressionEvaluator &evaluator)
    : m_template(reportTemplate), m_datasets(datasets), m_eval(evaluator)
{}

// The count must be known while laying out when the name appears in a visibility or group
// condition, or in a text other than as a bare [TotalPages]; that takes a full second pass. "Page
// [Page] of [TotalPages]" counts one name and one bare form, so a mark is printed and replaced
// afterwards, while "[TotalPages - 1]" forces the second pass.
ReportLayouter::PageTotalUse ReportLayouter::pageTotalUse(const ReportTemplate &reportTemplate)
{
    const QString name = QStringLiteral("TotalPages");
    const QString bare = QStringLiteral("[TotalPages]");
    bool used = false;
    for (const ReportBand &band : reportTemplate.bands) {
        if (band.visible.contains(name) || band.condition.contains(name))
            return PageTotalUse::SecondPass;
        for (const ReportObject &o : band.objects) {
            if (o.visible.contains(name) || o.text.count(name) != o.text.count(bare))
                return PageTotalUse::SecondPass;
            used = used || o.text.contains(name);
        }
    }
    return used ? PageTotalUse::FilledInAfterwards : PageTotalUse::None;
}

PreparedReport ReportLayouter::run()
{
    // Taken once, so both passes of a two-pass run print the same time.
    m_runTime = QDateTime::currentDateTime();
    switch (pageTotalUse(m_template)) {
    case PageTotalUse::None:
        return layout(0);
    case PageTotalUse::FilledInAfterwards:
        layout(kPageTotalMark);
        fillInPageTotal();
        return m_report;
    case PageTotalUse::SecondPass:
        break;
    }
    // The first pass runs with TotalPages 0 only to count the pages; the second lays out again
    // with that count.
    const int pages = layout(0).pageCount();
    return layout(pages);
}

void ReportLayouter::fillInPageTotal()
{
    const QString count = QString::number(m_report.pageCount());
    for (int p = 0; p < m_report.pages.size(); ++p) {
        for (PageItem &item : m_report.pages[p].items) {
            if (item.kind != PageItem::Text || !item.text.contains(kPageTotalMark))
                continue;
            item.text.replace(kPageTotalMark, count);
            // The replaced text differs in length from the mark, so the item is fitted again here;
            // renderObject skipped fitting for texts holding the mark.
            const QString problem = m_fitter.fit(item);
            if (!problem.isEmpty())
                m_report.overflows << QStringLiteral("Report template %1, page %2: the text \"%3\" does not fit its "
                                                     "box (%4)")
                                          .arg(m_template.fileName)
                                          .arg(p + 1)
                                          .arg(item.text, problem);
        }
    }
}

PreparedReport ReportLayouter::layout(const QVariant &totalPages)
{
    // Everything from a previous pass is dropped, so each pass starts from an empty report.
    m_report = PreparedReport();
    m_report.title = m_template.title;
    m_report.pageLayout =
        QPageLayout(m_template.pageSize, m_template.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m_repeatHeader = nullptr;
    m_breakBeforeNext = false;
    // Each dataset starts at its first row, so title bands read row 0.
    for (const DatasetRows &d : m_datasets)
        m_eval.setRow(d.name, 0);
    m_eval.setVariable("TotalPages", totalPages);
    m_eval.setVariable("Line", 0);
    m_eval.setRunTime(m_runTime);

    // startPage() must come first: it appends the page that placeAt() writes into and sets m_y and
    // m_bottom.
    startPage();
    layoutBody();
    finishPage();
    return m_report;
}

QList<const ReportBand *> ReportLayouter::bandsOf(ReportBand::Type type, const QString &dataset) const
{
    QList<const ReportBand *> out;
    // An empty dataset name matches bands of any dataset; page bands are fetched this way.
    for (const ReportBand &b : m_template.bands)
        if (b.type == type && (dataset.isEmpty() || b.dataset.compare(dataset, Qt::CaseInsensitive) == 0))
            out << &b;
    return out;
}

TemplatePlace ReportLayouter::where(const ReportBand &band, const ReportObject *object) const
{
    return TemplatePlace(m_template.fileName, band, object);
}

void ReportLayouter::layoutBody()
{
    QSet<QString> masters;
    // Checked before anything is placed, so an unknown dataset fails without laying out part of
    // the report.
    for (const ReportBand &band : m_template.bands) {
        if (band.type == ReportBand::MasterData) {
            if (!m_datasets.contains(band.dataset.toUpper()))
                throw ReportError(where(band).text() +
                                  QStringLiteral(": there is no dataset \"%1\"").arg(band.dataset));
            masters.insert(band.dataset.toUpper());
        }
    }
    for (const ReportBand &band : m_template.bands) {
        switch (band.type) {
        case ReportBand::Title:
        case ReportBand::Summary:
            place(band);
            break;
        case ReportBand::MasterData:
            layoutMaster(band);
            break;
        // These bands are placed by layoutMaster() for their master; here they are only checked to
        // have one.
        case ReportBand::Header:
        case ReportBand::GroupHeader:
        case ReportBand::GroupFooter:
        case ReportBand::Footer:
            if (!masters.contains(band.dataset.toUpper()))
                throw ReportError(where(band).text() +
                                  QStringLiteral(": no master data band reads dataset \"%1\"").arg(band.dataset));
            break;
        // Page bands are placed by startPage() and finishPage().
        case ReportBand::PageHeader:
        case ReportBand::PageFooter:
            break;
        }
    }
}

void ReportLayouter::layoutMaster(const ReportBand &master)
{
    const QString dataset = master.dataset;
    const int rows = int(m_datasets.value(dataset.toUpper()).rows.size());
    const auto groupHeaders = bandsOf(ReportBand::GroupHeader, dataset);
    const auto groupFooters = bandsOf(ReportBand::GroupFooter, dataset);
    // Each distinct condition is one group level, numbered in order of first appearance with
    // headers first; level 0 is the outermost.
    QStringList conditions;
    for (const auto *b : groupHeaders + groupFooters)
        if (!conditions.contains(b->condition))
            conditions << b->condition;

    auto placeGroupBands = [&](const QList<const ReportBand *> &bands, int level) {
        for (const auto *b : bands)
            if (b->condition == conditions[level])
                place(*b);
    };
    auto setRow = [&](int row) {
        m_eval.setRow(dataset, row);
        m_eval.setVariable("Line", row + 1);
    };

    setRow(0);
    // Headers are placed with row 0 current; the last one marked to repeat is placed again at the
    // top of each new page.
    for (const auto *header : bandsOf(ReportBand::Header, dataset)) {
        place(*header);
        if (header->repeatOnNewPage)
            m_repeatHeader = header;
    }

    QStringList previous;
    for (int row = 0; row < rows; ++row) {
        setRow(row);
        QStringList values;
        for (const QString &c : conditions)
            values << m_eval.text(c, where(master), {}, {});
        // Row 0 counts as a change at level 0, so every group header prints; for later rows,
        // conditions.size() means no group changed.
        qsizetype changed = row == 0 ? 0 : conditions.size();
        for (qsizetype level = 0; row > 0 && level < conditions.size(); ++level) {
            if (values[level] != previous[level]) {
                changed = level;
                break;
            }
        }
        // Footers close the ending groups innermost first while the previous row is current, so
        // they show that group's values; headers then open from the changed level inward. With
        // levels customer then date and rows (A,1), (A,2), (B,2), row 1 closes and opens only the
        // date level, while row 2 closes date then customer and opens customer then date.
        if (row > 0 && changed < conditions.size()) {
            setRow(row - 1);
            for (qsizetype level = conditions.size() - 1; level >= changed; --level)
                placeGroupBands(groupFooters, int(level));
            setRow(row);
        }
        for (qsizetype level = changed; level < conditions.size(); ++level)
            placeGroupBands(groupHeaders, int(level));
        place(master);
        previous = values;
    }
    // An empty dataset prints no group footers, only the header and footer bands.
    if (rows > 0)
        for (qsizetype level = conditions.size() - 1; level >= 0; --level)
            placeGroupBands(groupFooters, int(level));
    // Cleared before the footers, so a page break while placing them does not repeat the header.
    m_repeatHeader = nullptr;
    for (const auto *footer : bandsOf(ReportBand::Footer, dataset))
        place(*footer);
}

void ReportLayouter::setPageVariables()
{
    // Read after the page is appended, so the first page is 1.
    m_eval.setVariable("Page", int(m_report.pages.size()));
}

void ReportLayouter::startPage()
{
    m_report.pages.append(ReportPage());
    m_pageOpen = true;
    setPageVariables();
    const QSizeF page = m_template.pageSizeMM();
    m_y = m_template.margins.top();
    // Room for every page footer is reserved, even for a footer that turns out invisible.
    qreal footerHeight = 0;
    for (const auto *footer : bandsOf(ReportBand::PageFooter))
        footerHeight += footer->height;
    m_bottom = page.height() - m_template.margins.bottom() - footerHeight;

    auto placeHere = [&](const ReportBand &band) {
        if (!m_eval.isTrue(band.visible, where(band)))
            return;
        const PlacedBand placed = render(band);
        placeAt(placed, m_y);
        m_y += placed.height;
    };
    for (const auto *header : bandsOf(ReportBand::PageHeader))
        placeHere(*header);
    if (m_repeatHeader)
        placeHere(*m_repeatHeader);
    // With less than kMinimumPiece (3 mm) left after the page bands, no page could take any body.
    if (m_bottom - m_y < kMinimumPiece)
        throw ReportError(QStringLiteral("Report template %1: the page header and footer leave no room for the "
                                         "rest of page %2 (%3 mm)")
                              .arg(m_template.fileName)
                              .arg(m_report.pageCount())
                              .arg(m_bottom - m_y, 0, 'f', 1));
    // A fresh page takes a band whatever its height; see place().
    m_pageHasBody = false;
}

void ReportLayouter::finishPage()
{
    // Keeps the footers from being placed twice when finishPage() is called again.
    if (!m_pageOpen)
        return;
    qreal y = m_bottom;
    for (const auto *footer : bandsOf(ReportBand::PageFooter)) {
        if (!m_eval.isTrue(footer->visible, where(*footer)))
            continue;
        placeAt(render(*footer), y);
        // Footers advance by their template height, stacked downward from the reserved bottom.
        y += footer->height;
    }
    m_pageOpen = false;
}

void ReportLayouter::newPage()
{
    finishPage();
    startPage();
}

void ReportLayouter::placeAt(const PlacedBand &placed, qreal y)
{
    QList<PageItem> &items = m_report.pages.last().items;
    for (PageItem item : placed.items) {
        // Band items are relative to the band's top left, so the left margin and the band's
        // position on the page are added.
        item.rect.translate(m_template.margins.left(), y);
        items.append(item);
    }
}

void ReportLayouter::place(const ReportBand &band)
{
    if (!m_eval.isTrue(band.visible, where(band)))
        return;
    // A break asked for by a previous band's newPageAfter is taken only when a further visible
    // band comes, so a break after the last band adds no empty page.
    if (m_breakBeforeNext) {
        m_breakBeforeNext = false;
        newPage();
    }
    PlacedBand placed = render(band);
    // A band that does not fit moves to a new page only if the page already has body. It is
    // rendered again because Page and other page values may have changed its texts.
    if (m_y + placed.height > m_bottom + 1e-6 && m_pageHasBody) {
        newPage();
        placed = render(band);
    }
    // A band still too tall on a page of its own is cut across pages.
    if (m_y + placed.height > m_bottom + 1e-6) {
        placeAcrossPages(band, placed);
    } else {
        placeAt(placed, m_y);
        m_y += placed.height;
    }
    m_pageHasBody = true;
    if (band.newPageAfter)
        m_breakBeforeNext = true;
}

// A band taller than the room a page has: what fits goes on this page, the
// rest on the next ones. Wrapped texts are divided between their lines,
// boxes and frames are cut at the page end and continue on the next page;
// other texts and pictures go whole to the page where their top is.
void ReportLayouter::placeAcrossPages(const ReportBand &band, PlacedBand rest)
{
    int piecesWithoutProgress = 0;
    for (;;) {
        // Item positions are relative to the rest's top, so room is the cut line in the same
        // coordinates.
        const qreal room = m_bottom - m_y;
        if (rest.height <= room + 1e-6) {
            placeAt(rest, m_y);
            m_y += rest.height;
            return;
        }
        PlacedBand now, later;
        later.height = rest.height - room;
        bool progress = false;
        for (PageItem item : rest.items) {
            const QRectF r = item.rect;
            const qreal top = std::min(r.top(), r.bottom()), bottom = std::max(r.top(), r.bottom());
            if (bottom <= room + 1e-6) {
                now.items << item;
                progress = true;
                continue;
            }
            // Items wholly below the cut, lines, pictures, and unwrapped texts whose line would
            // cross the cut move whole. Shifting by min(top, room) keeps an item below the cut at
            // its distance from the cut, and puts one that started above the cut at the next
            // page's top.
            if (top >= room - 1e-6 || item.kind == PageItem::Line || item.kind == PageItem::Image ||
                (item.kind == PageItem::Text && !(item.flags & Qt::TextWordWrap) && !item.text.isEmpty() &&
                 top + m_fitter.height(item.text, item.font, r.width(), item.flags) > room)) {
                item.rect.translate(0, -std::min(top, room));
                later.items << item;
                later.height = std::max(later.height, item.rect.bottom());
                continue;
            }
            // Anything else is cut in two: the first part ends at the cut, and the second starts
            // at the next page's top with the remaining height.
            PageItem first = item, second = item;
            first.rect.setBottom(room);
            second.rect.setTop(0);
            second.rect.setBottom(bottom - room);
            if (item.kind == PageItem::Text && (item.flags & Qt::TextWordWrap)) {
                const qreal width = r.width() - 2 * TextFitter::kPadding;
                // A wrapped text keeps on this page the characters that fit above the cut. The
                // rest, stripped of leading spaces and line breaks, continues below, and its box
                // grows to what it needs plus 0.5 mm.
                const qsizetype n = m_fitter.charactersFitting(item.text, item.font, width, room - top);
                first.text = item.text.left(n);
                second.text = item.text.mid(n);
                while (second.text.startsWith(u' ') || second.text.startsWith(u'\n'))
                    second.text.remove(0, 1);
                if (n > 0)
                    progress = true;
                if (!second.text.isEmpty()) {
                    const qreal need = m_fitter.height(second.text, item.font, width, item.flags) + 0.5;
                    second.rect.setHeight(std::max(second.rect.height(), need));
                }
            } else if (item.kind == PageItem::Text) {
                second.text.clear(); // the box goes on, its one line stays above
            }
            now.items << first;
            later.items << second;
            later.height = std::max(later.height, second.rect.bottom());
        }
        // Two pieces in a row that place nothing mean the band can never fit, so the loop stops
        // with an error instead of adding pages forever.
        if (progress) {
            piecesWithoutProgress = 0;
        } else if (++piecesWithoutProgress > 1) {
            throw ReportError(where(band).text() +
                              QStringLiteral(": the band cannot be divided to fit a page (it needs "
                                             "%1 mm, a page has %2 mm)")
                                  .arg(rest.height, 0, 'f', 1)
                                  .arg(room, 0, 'f', 1));
        }
        // For example, with 2 mm left at the bottom nothing is cut there, and the whole rest
        // starts on the next page.
        if (room >= kMinimumPiece)
            placeAt(now, m_y);
        else
            later = rest; // too little room for a piece: all of it on the next page
        newPage();
        rest = later;
    }
}

ReportLayouter::PlacedBand ReportLayouter::render(const ReportBand &band)
{
    PlacedBand placed;
    // A band is at least its template height; texts that grew make it taller.
    placed.height = band.height;
    // Whether each placed item's box reached down to the band's bottom in
    // the template (before a stretching text made it taller).
    QList<bool> reachesBottom;
    for (const ReportObject &object : band.objects) {
        const TemplatePlace at = where(band, &object);
        if (!m_eval.isTrue(object.visible, at))
            continue;
        PageItem item = renderObject(object, at);
        if (item.kind != PageItem::Line)
            placed.height = std::max(placed.height, item.rect.bottom());
        placed.items.append(item);
        // Within 0.01 mm counts as touching the band's bottom; lines never count.
        reachesBottom.append(object.kind != ReportObject::Line && std::abs(object.rect.bottom() - band.height) < 0.01);
    }
    // Boxes that reach down to the band's bottom grow with a stretched band,
    // also a stretched text shorter than the tallest, so that the cells of
    // a table row keep one height.
    if (placed.height > band.height + 0.01) {
        for (qsizetype i = 0; i < placed.items.size(); ++i) {
            PageItem &item = placed.items[i];
            // Example: in a band of 5 mm whose one text needs 12 mm, every text or box that
            // reached 5 mm now reaches 12 mm.
            if ((item.kind == PageItem::Text || item.kind == PageItem::Rect) && reachesBottom[i])
                item.rect.setBottom(placed.height);
        }
    }
    return placed;
}

PageItem ReportLayouter::renderObject(const ReportObject &object, const TemplatePlace &where)
{
    PageItem item;
    item.rect = object.rect;
    item.color = object.color;
    item.fill = object.fill;
    item.lineWidth = object.lineWidth;
    switch (object.kind) {
    case ReportObject::Line:
        item.kind = PageItem::Line;
        break;
    case ReportObject::Rect:
        item.kind = PageItem::Rect;
        break;
    case ReportObject::Image: {
        item.kind = PageItem::Image;
        // Picture files are found relative to the template's folder, and each path is read once
        // per layouter.
        const QString path = QFileInfo(m_template.fileName).absoluteDir().filePath(object.file);
        if (!m_images.contains(path)) {
            QImage image(path);
            if (image.isNull())
                throw ReportError(where.text() + QStringLiteral(": the picture %1 cannot be read").arg(path));
            m_images.insert(path, image);
        }
        item.image = m_images.value(path);
        break;
    }
    case ReportObject::Text: {
        item.kind = PageItem::Text;
        item.text = m_eval.expand(object, where);
        item.font = fontOf(object.font);
        item.flags = int(object.align) | (object.wordWrap ? int(Qt::TextWordWrap) : 0);
        item.frame = object.frame;
        // Stretch grows the box only when the text needs more than 0.1 mm beyond it, and then adds
        // 0.5 mm; the width excludes the padding on both sides.
        if (object.stretch) {
            const qreal needed =
                m_fitter.height(item.text, item.font, object.rect.width() - 2 * TextFitter::kPadding, item.flags);
            if (needed > object.rect.height() + 0.1)
                item.rect.setHeight(needed + 0.5);
        }
        // A text still holding the page-count mark is fitted by fillInPageTotal() after the mark
        // is replaced.
        if (!item.text.contains(kPageTotalMark)) {
            const QString problem = m_fitter.fit(item);
            if (!problem.isEmpty())
                m_report.overflows << QStringLiteral("%1, page %2: the text \"%3\" does not fit its box (%4)")
                                          .arg(where.text())
                                          .arg(m_report.pageCount())
                                          .arg(item.text, problem);
        }
        break;
    }
    }
    return item;
}

QFont ReportLayouter::fontOf(const FontSpec &style) const
{
    QFont font(style.family);
    // A size of zero or less falls back to 10 points; each style flag counts only when it is
    // exactly 1.
    font.setPointSizeF(style.size > 0 ? style.size : 10);
    font.setBold(style.bold == 1);
    font.setItalic(style.italic == 1);
    font.setUnderline(style.underline == 1);
    return font;
}

} // namespace printing
