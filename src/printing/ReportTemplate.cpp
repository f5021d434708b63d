/*
 * Turns the XML of a report template into a ReportTemplate and checks it strictly while reading.
 * load opens the file and passes its bytes and absolute path to parse, which reads them with a
 * TemplateReader built for that call. read checks the <report> root, readReport takes the page
 * settings and then each <dataset> and <band> child, and readBand reads each band's children
 * through readObject. Each attribute is fetched by attr and typed by number, measure, flag, colour
 * or font. Any unknown element or attribute, or any bad value, throws a ReportError through fail.
 * The report's font is the base that every text object's font starts from.
 */
#include "ReportTemplate.h"

#include "ReportError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>

namespace printing {

namespace {

// Reads one template; every complaint names the file and the line.
class TemplateReader {
public:
    TemplateReader(const QByteArray &xml, const QString &fileName) : m_xml(xml), m_file(fileName) {}

    ReportTemplate read()
    {
        ReportTemplate t;
        t.fileName = m_file;
        // readNextStartElement skips the prolog and comments; false here means the document has no
        // element at all, or is broken before its first one.
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("the file holds no report"));
        if (m_xml.name() != u"report")
            fail(QStringLiteral("the first element is <%1>, expected <report>").arg(m_xml.name()));
        readReport(t);
        // The nested loops stop quietly when readNextStartElement meets malformed XML, so a syntax
        // error is reported only here, after readReport returns.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return t;
    }

private:
    // Declared noreturn, so callers such as flag need no value after it. The line is where the
    // reader stands now, so a complaint made after readElementText points at the element's end
    // tag.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ReportError(
            QStringLiteral("Report template %1, line %2: %3").arg(m_file).arg(m_xml.lineNumber()).arg(what));
    }

    void checkAttributes(const QStringList &allowed)
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes())
            if (!allowed.contains(a.name().toString()))
                fail(QStringLiteral("unknown attribute \"%1\" on <%2>").arg(a.name(), m_xml.name()));
    }

    // A present but empty attribute gives the empty string, not the fallback; number, colour and
    // flag then treat empty as absent.
    QString attr(const QString &name, const QString &fallback = {}) const
    {
        const auto a = m_xml.attributes();
        return a.hasAttribute(name) ? a.value(name).toString() : fallback;
    }

    // A finite number; "nan" and "inf" are no measure.
    qreal number(const QString &name, qreal fallback = 0)
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const qreal v = text.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("attribute \"%1\" must be a number, not \"%2\"").arg(name, text));
        return v;
    }

    // A size, a height or a margin: a finite number not below zero.
    qreal measure(const QString &name, qreal fallback = 0)
    {
        const qreal v = number(name, fallback);
        // Only negatives are refused; zero passes, so a band or an object may have no height.
        if (v < 0)
            fail(QStringLiteral("attribute \"%1\" must not be below zero, not \"%2\"").arg(name, attr(name)));
        return v;
    }

    int flag(const QString &name)
    {
        // Lowercased first, so YES and True both count. Returns -1 when absent, so callers can
        // tell "not given" from false.
        const QString text = attr(name).toLower();
        if (text.isEmpty())
            return -1;
        if (text == u"true" || text == u"yes" || text == u"1")
            return 1;
        if (text == u"false" || text == u"no" || text == u"0")
            return 0;
        fail(QStringLiteral("attribute \"%1\" must be true or false, not \"%2\"").arg(name, text));
    }

    QColor colour(const QString &name, const QColor &fallback)
    {
        const QString text = attr(name);
        if (text.isEmpty())
            return fallback;
        const QColor c = QColor::fromString(text);
        if (!c.isValid())
            fail(QStringLiteral("attribute \"%1\" is not a colour: \"%2\"").arg(name, text));
        return c;
    }

    FontSpec font(const FontSpec &base)
    {
        FontSpec f = base;
        f.family = attr("font", base.family);
        f.size = measure("fontSize", base.size);
        // measure lets zero through, so a fontSize given as 0 is refused here; when fontSize is
        // absent, the base size is kept without this check.
        if (m_xml.attributes().hasAttribute("fontSize") && f.size <= 0)
            fail(QStringLiteral("attribute \"fontSize\" must be above zero"));
        // Each style flag overrides the base only when given, so bold="no" turns off a bold
        // inherited from the report.
        for (auto [field, key] : {std::pair{&f.bold, "bold"}, {&f.italic, "italic"}, {&f.underline, "underline"}}) {
            const int v = flag(key);
            if (v >= 0)
                *field = v;
        }
        return f;
    }

    void readReport(ReportTemplate &t)
    {
        checkAttributes({"title", "page", "orientation", "pageWidth", "pageHeight", "marginLeft", "marginTop",
                         "marginRight", "marginBottom", "font", "fontSize", "bold", "italic", "underline"});
        t.title = attr("title");
        // Upper-cased so that letter, Letter and LETTER all match the table; an absent page means
        // A4.
        const QString page = attr("page", "A4").toUpper();
        static const QHash<QString, QPageSize::PageSizeId> sizes{{"A4", QPageSize::A4},
                                                                 {"A5", QPageSize::A5},
                                                                 {"A3", QPageSize::A3},
                                                                 {"LETTER", QPageSize::Letter},
                                                                 {"LEGAL", QPageSize::Legal}};
        if (page == u"CUSTOM") {
            // A missing width or height falls back to zero and so fails the check below.
            const QSizeF size(measure("pageWidth"), measure("pageHeight"));
            if (size.width() <= 0 || size.height() <= 0)
                fail(QStringLiteral("a custom page needs pageWidth and pageHeight in millimetres"));
            // ExactMatch keeps the given millimetres instead of snapping them to the nearest
            // standard size.
            t.pageSize = QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        } else if (sizes.contains(page)) {
            t.pageSize = QPageSize(sizes.value(page));
        } else {
            fail(QStringLiteral("unknown page \"%1\" (A3, A4, A5, Letter, Legal or Custom)").arg(page));
        }
        const QString orientation = attr("orientation", "portrait").toLower();
        if (orientation != u"portrait" && orientation != u"landscape")
            fail(QStringLiteral("orientation must be portrait or landscape"));
        t.landscape = orientation == u"landscape";
        t.margins = QMarginsF(measure("marginLeft", 10), measure("marginTop", 10), measure("marginRight", 10),
                              measure("marginBottom", 10));
        // Margins are checked against the page as turned. A5 landscape is 210 by 148 mm, so
        // marginTop 80 with marginBottom 70 (150) fails, while the same values pass in portrait,
        // where the page is 210 high.
        const QSizeF paper = t.pageSizeMM();
        if (t.margins.left() + t.margins.right() >= paper.width() ||
            t.margins.top() + t.margins.bottom() >= paper.height())
            fail(QStringLiteral("the margins leave no room on the page"));
        // Read while the reader is still on the <report> start element; it becomes the base font
        // for the text objects of every band.
        t.font = font(t.font);

        // Returns false at </report>; datasets and bands keep document order and may be mixed.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"dataset")
                t.datasets.append(readDataset());
            else if (m_xml.name() == u"band")
                t.bands.append(readBand(t.font));
            else
                fail(QStringLiteral("unknown element <%1> in <report>").arg(m_xml.name()));
        }
    }

    ReportDataset readDataset()
    {
        checkAttributes({"name"});
        ReportDataset d;
        // Recorded before readElementText moves the reader on to the end tag.
        d.sourceLine = int(m_xml.lineNumber());
        d.name = attr("name");
        if (d.name.isEmpty())
            fail(QStringLiteral("a <dataset> needs a name"));
        // By default readElementText raises a stream error if the dataset holds child elements,
        // and read then reports it.
        d.sql = m_xml.readElementText().trimmed();
        if (d.sql.isEmpty())
            fail(QStringLiteral("dataset \"%1\" has no statement").arg(d.name));
        return d;
    }

    ReportBand readBand(const FontSpec &reportFont)
    {
        checkAttributes({"type", "name", "height", "dataset", "condition", "visible", "repeat", "newPageAfter"});
        static const QHash<QString, ReportBand::Type> types{
            {"title", ReportBand::Title},           {"pageHeader", ReportBand::PageHeader},
            {"header", ReportBand::Header},         {"groupHeader", ReportBand::GroupHeader},
            {"masterData", ReportBand::MasterData}, {"groupFooter", ReportBand::GroupFooter},
            {"footer", ReportBand::Footer},         {"summary", ReportBand::Summary},
            {"pageFooter", ReportBand::PageFooter}};
        ReportBand b;
        b.sourceLine = int(m_xml.lineNumber());
        const QString type = attr("type");
        // Types are matched exactly, so "masterdata" is unknown; an absent type is empty and fails
        // the same way.
        if (!types.contains(type))
            fail(QStringLiteral("unknown band type \"%1\"").arg(type));
        b.type = types.value(type);
        b.name = attr("name", type);
        b.height = measure("height");
        b.dataset = attr("dataset");
        b.condition = attr("condition");
        b.visible = attr("visible");
        // Only an explicit true value sets these; absent and false both leave them off.
        b.repeatOnNewPage = flag("repeat") == 1;
        b.newPageAfter = flag("newPageAfter") == 1;
        // These five types must name a dataset; title, summary, pageHeader and pageFooter may
        // leave it out.
        const bool needsDataset = b.type == ReportBand::MasterData || b.type == ReportBand::Header ||
                                  b.type == ReportBand::GroupHeader || b.type == ReportBand::GroupFooter ||
                                  b.type == ReportBand::Footer;
        if (needsDataset && b.dataset.isEmpty())
            fail(QStringLiteral("band \"%1\" needs a dataset").arg(b.name));
        if ((b.type == ReportBand::GroupHeader || b.type == ReportBand::GroupFooter) && b.condition.isEmpty())
            fail(QStringLiteral("group band \"%1\" needs a condition").arg(b.name));

        // Every child start element is taken as an object; readNextStartElement returns false at
        // </band>.
        while (m_xml.readNextStartElement())
            b.objects.append(readObject(reportFont));
        return b;
    }

    ReportObject readObject(const FontSpec &reportFont)
    {
        ReportObject o;
        o.sourceLine = int(m_xml.lineNumber());
        const QString element = m_xml.name().toString();
        // Attributes shared by all kinds are read before the kind's attribute list is checked, so
        // a bad color is reported before an unknown attribute on the same element.
        o.name = attr("name", element);
        o.visible = attr("visible");
        o.lineWidth = measure("lineWidth", 0.2);
        o.color = colour("color", Qt::black);
        if (element == u"line") {
            checkAttributes({"name", "visible", "lineWidth", "color", "x1", "y1", "x2", "y2"});
            o.kind = ReportObject::Line;
            // Line ends use number, not measure, so they may be negative; the rectangle holds the
            // two ends as given and is not normalised.
            o.rect = QRectF(QPointF(number("x1"), number("y1")), QPointF(number("x2"), number("y2")));
            // Skipping to the end tag, children included, leaves the reader ready for the next
            // sibling.
            m_xml.skipCurrentElement();
            return o;
        }
        const QStringList box{"name", "visible", "lineWidth", "color", "x", "y", "width", "height", "fill"};
        o.rect = QRectF(number("x"), number("y"), measure("width"), measure("height"));
        // Without a fill the colour is an invalid QColor, whereas color defaults to black.
        o.fill = colour("fill", QColor());
        if (element == u"rect") {
            checkAttributes(box);
            o.kind = ReportObject::Rect;
            m_xml.skipCurrentElement();
        } else if (element == u"image") {
            checkAttributes(box + QStringList{"file"});
            o.kind = ReportObject::Image;
            o.file = attr("file");
            m_xml.skipCurrentElement();
        } else if (element == u"text") {
            checkAttributes(box + QStringList{"font", "fontSize", "bold", "italic", "underline", "align", "valign",
                                              "wrap", "stretch", "format", "dateFormat", "frame"});
            o.kind = ReportObject::Text;
            // Starts from the report font that readBand passes down, then applies this element's
            // own font attributes.
            o.font = font(reportFont);
            o.align = alignment();
            o.wordWrap = flag("wrap") == 1;
            o.stretch = flag("stretch") == 1;
            o.numberFormat = attr("format");
            o.dateFormat = attr("dateFormat");
            o.frame = attr("frame").toLower();
            // Kept untrimmed, unlike a dataset's statement.
            o.text = m_xml.readElementText();
        } else {
            fail(QStringLiteral("unknown object <%1> in a band").arg(element));
        }
        return o;
    }

    Qt::Alignment alignment()
    {
        static const QHash<QString, Qt::Alignment> horizontal{{"left", Qt::AlignLeft},
                                                              {"center", Qt::AlignHCenter},
                                                              {"right", Qt::AlignRight},
                                                              {"justify", Qt::AlignJustify}};
        static const QHash<QString, Qt::Alignment> vertical{
            {"top", Qt::AlignTop}, {"middle", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
        // Defaults are left and middle. Unlike page and orientation, these values are
        // case-sensitive, so align="Center" fails.
        const QString h = attr("align", "left"), v = attr("valign", "middle");
        if (!horizontal.contains(h))
            fail(QStringLiteral("align must be left, center, right or justify, not \"%1\"").arg(h));
        if (!vertical.contains(v))
            fail(QStringLiteral("valign must be top, middle or bottom, not \"%1\"").arg(v));
        return horizontal.value(h) | vertical.value(v);
    }

    QXmlStreamReader m_xml;
    QString m_file;
};

} // namespace

ReportTemplate ReportTemplate::parse(const QByteArray &xml, const QString &fileName)
{
    return TemplateReader(xml, fileName).read();
}

ReportTemplate ReportTemplate::load(const QString &fileName)
{
    QFile file(fileName);
    // Checked apart from open, so a missing file and an unreadable one get different messages.
    if (!file.exists())
        throw ReportError(QStringLiteral("Report template %1 does not exist").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Report template %1 cannot be read: %2").arg(fileName, file.errorString()));
    return parse(file.readAll(), QFileInfo(fileName).absoluteFilePath());
}

QSizeF ReportTemplate::pageSizeMM() const
{
    // Landscape swaps the sides: A4 is 210 by 297 mm, and 297 by 210 in landscape.
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    return landscape ? size.transposed() : size;
}

} // namespace printing
