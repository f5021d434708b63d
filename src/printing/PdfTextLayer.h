#pragma once

#include <QByteArray>
#include <QString>

namespace printing {

// The text layer of a PDF written by the toolkit names each glyph by the
// character the font's own table gives it. Thai fonts draw a tone mark or an
// upper vowel that must step aside (low tone marks over a short consonant,
// marks moved left of a tall one) with glyphs the table lists only under
// private-use characters U+F700 to U+F71A, so a PDF search or copy met
// those instead of the real marks. repair() maps them back to the Thai
// characters they stand for, in place: the maps keep their length, so
// nothing else of the file moves.
class PdfTextLayer {
public:
    // The Thai character a private-use glyph of the Thai fonts stands for,
    // or 0 when `code` is none of them.
    static char16_t thaiOf(char16_t code);
    // The PDF's character maps with the private-use Thai marks replaced.
    static QByteArray repaired(QByteArray pdf);
    // Rewrites the file; throws ReportError when it cannot be read or
    // written.
    static void repair(const QString &fileName);
};

} // namespace printing
