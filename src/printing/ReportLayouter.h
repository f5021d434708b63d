#pragma once

#include "ExpressionEvaluator.h"
#include "PreparedReport.h"
#include "ReportTemplate.h"
#include "TextFitter.h"

#include <QDateTime>
#include <QHash>
#include <QImage>

namespace printing {

// Lays a template out into pages: title, page header and footer on every
// page, master data bands once per row of their dataset with their headers,
// group bands and footers, then the summary. Bands move to a new page when
// they do not fit; a band taller than a whole page is divided across pages
// (wrapped texts line by line); stretching texts make their band taller;
// texts too large for their box are shrunk a little or reported in
// PreparedReport::overflows.
class ReportLayouter {
public:
    ReportLayouter(const ReportTemplate &reportTemplate, const QHash<QString, DatasetRows> &datasets,
                   ExpressionEvaluator &evaluator);

    // Lays the report out. "TotalPages" is known only at the end: printed
    // as a bare [TotalPages] it is filled in afterwards; used in any other
    // expression, the report is laid out a second time with the count.
    PreparedReport run();

    enum class PageTotalUse { None, FilledInAfterwards, SecondPass };
    static PageTotalUse pageTotalUse(const ReportTemplate &reportTemplate);

private:
    struct PlacedBand {
        QList<PageItem> items; // relative to the band's top left
        qreal height = 0;
    };

    PreparedReport layout(const QVariant &totalPages);
    void fillInPageTotal();
    void layoutBody();
    void layoutMaster(const ReportBand &master);
    void place(const ReportBand &band);
    void placeAt(const PlacedBand &placed, qreal y);
    void placeAcrossPages(const ReportBand &band, PlacedBand placed);
    void newPage();
    PlacedBand render(const ReportBand &band);
    PageItem renderObject(const ReportObject &object, const TemplatePlace &where);
    void startPage();
    void finishPage();
    void setPageVariables();
    QList<const ReportBand *> bandsOf(ReportBand::Type type, const QString &dataset = {}) const;
    TemplatePlace where(const ReportBand &band, const ReportObject *object = nullptr) const;
    QFont fontOf(const FontSpec &style) const;

    const ReportTemplate &m_template;
    const QHash<QString, DatasetRows> &m_datasets;
    ExpressionEvaluator &m_eval;
    TextFitter m_fitter;
    QHash<QString, QImage> m_images;
    QDateTime m_runTime;

    PreparedReport m_report;
    qreal m_y = 0;
    qreal m_bottom = 0;
    bool m_pageOpen = false;
    bool m_pageHasBody = false;
    bool m_breakBeforeNext = false;
    const ReportBand *m_repeatHeader = nullptr;
};

} // namespace printing
