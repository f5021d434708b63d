#pragma once

#include "PreparedReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <optional>

namespace printing {

// Measures texts in millimetres as the pages will print them, and fits a
// text into its box: a text a little too wide or too tall for its box is
// printed in a smaller font (down to three quarters of its size); a one-line
// text too long even then wraps when its box is tall enough for the lines.
// Beyond that it does not fit: it is printed cut at its box and the caller
// is told how much room it needs.
class TextFitter {
public:
    // Texts keep this distance from the left and right edges of their box.
    static constexpr qreal kPadding = 1.0;
    // The smallest a font is made to fit a box, as a share of its size.
    static constexpr qreal kMinimumScale = 0.75;

    TextFitter();

    // Height the text needs in a box of that width (wrapping when flags ask).
    qreal height(const QString &text, const QFont &font, qreal widthMM, int flags) const;
    // Width of its widest line and its height in a box of that width.
    QSizeF size(const QString &text, const QFont &font, qreal widthMM, int flags) const;
    // Width of the widest line of the text.
    qreal width(const QString &text, const QFont &font) const;
    // How many characters of a wrapped text fill whole lines within
    // heightMM; 0 when not even the first line fits.
    qsizetype charactersFitting(const QString &text, const QFont &font, qreal widthMM, qreal heightMM) const;

    // Makes the item's text fit its box, shrinking its font or wrapping it
    // when needed. Returns an empty text when it fits, otherwise what does
    // not fit ("needs 62.3 mm, has 55.0 mm"); the item is then marked to be
    // cut at its box.
    QString fit(PageItem &item) const;

private:
    // Wrapped in the item's box at the largest size from 100 % down to the
    // smallest that fits; false when none does.
    bool fitsWrapped(PageItem &item, qreal room) const;
    const QFontMetricsF &metrics(const QFont &font) const;
    // Sizes already measured: the rows of a list repeat their texts (names,
    // kinds of income, dates) in the same boxes, and measuring a wrapped
    // text lays it out anew each time.
    struct SizeKey {
        QString text;
        QFont font;
        qreal width;
        int flags;
        bool operator==(const SizeKey &o) const
        {
            return width == o.width && flags == o.flags && text == o.text && font == o.font;
        }
        friend size_t qHash(const SizeKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.font, k.width, k.flags);
        }
    };
    mutable QHash<SizeKey, QSizeF> m_sizes;
    QImage m_device;
    mutable QFont m_lastFont;
    mutable std::optional<QFontMetricsF> m_lastMetrics;
    mutable qreal m_lastMaxWidth = 0;
};

} // namespace printing
