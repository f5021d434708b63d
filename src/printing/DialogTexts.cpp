/*
 * Translates the toolkit's English dialog captions to Thai by exact lookup in a fixed table, and
 * installs that translator for the lifetime of a Scope object. translate() ignores context,
 * disambiguation and plural count and matches only the source text, byte for byte. Because of
 * that, captions with and without the keyboard mark "&" are listed separately. An empty result
 * leaves the caption to other translators or to its English source. Scope reads the session's
 * Thai-prompts setting once, at construction, and its destructor undoes only what its constructor
 * did.
 */
#include "DialogTexts.h"

#include "DmConfig.h"

#include <QCoreApplication>
#include <cstring>

namespace printing {

namespace {

// The toolkit's captions (with their keyboard marks) and their Thai.
struct Text {
    // The exact text the toolkit passes, with "&" marks, trailing colons and case; "Page size:"
    // and "Page Size:" both appear because strcmp is case-sensitive.
    const char *source;
    // UTF-8 bytes, converted with QString::fromUtf8 on each successful lookup.
    const char *thai;
};

// Searched linearly from the top, so the first entry whose source matches wins. Several sources
// share one Thai text, such as "OK" and "&OK".
const Text kTexts[] = {
    {"Page Setup", "ตั้งค่าหน้ากระดาษ"},
    {"Paper", "กระดาษ"},
    {"Page size:", "ขนาดกระดาษ:"},
    {"Page Size:", "ขนาดกระดาษ:"},
    {"Width:", "กว้าง:"},
    {"Height:", "สูง:"},
    {"Paper source:", "ถาดกระดาษ:"},
    {"Orientation", "แนวกระดาษ"},
    {"Portrait", "แนวตั้ง"},
    {"Landscape", "แนวนอน"},
    {"Reverse landscape", "แนวนอนกลับด้าน"},
    {"Reverse portrait", "แนวตั้งกลับด้าน"},
    {"Margins", "ระยะขอบ"},
    {"top margin", "ขอบบน"},
    {"left margin", "ขอบซ้าย"},
    {"right margin", "ขอบขวา"},
    {"bottom margin", "ขอบล่าง"},
    {"Page Layout", "การจัดหน้า"},
    {"Page order:", "ลำดับหน้า:"},
    {"Pages per sheet:", "จำนวนหน้าต่อแผ่น:"},
    {"Units:", "หน่วย:"},
    {"Millimeters (mm)", "มิลลิเมตร (mm)"},
    {"Inches (in)", "นิ้ว (in)"},
    {"Points (pt)", "พอยต์ (pt)"},
    {"Custom", "กำหนดเอง"},
    {"OK", "ตกลง"},
    {"&OK", "ตกลง"},
    {"Cancel", "ยกเลิก"},
    {"&Cancel", "ยกเลิก"},
    {"Print", "พิมพ์"},
    {"&Print", "พิมพ์"},
    {"Printer", "เครื่องพิมพ์"},
    {"&Name:", "ชื่อ:"},
    {"P&roperties", "คุณสมบัติ"},
    {"Location:", "ที่ตั้ง:"},
    {"Type:", "ชนิด:"},
    {"Output &file:", "ไฟล์ผลลัพธ์:"},
    {"Options", "ตัวเลือก"},
    {"&Options >>", "ตัวเลือก >>"},
    {"&Options <<", "ตัวเลือก <<"},
    {"Print range", "ช่วงที่พิมพ์"},
    {"Print all", "พิมพ์ทั้งหมด"},
    {"Pages from", "หน้าที่"},
    {"to", "ถึง"},
    {"Selection", "ส่วนที่เลือก"},
    {"Current Page", "หน้าปัจจุบัน"},
    {"Output Settings", "การพิมพ์"},
    {"Copies:", "จำนวนชุด:"},
    {"Collate", "เรียงชุด"},
    {"Reverse", "กลับลำดับ"},
    {"Copies", "จำนวนชุด"},
    {"Color Mode", "สี"},
    {"Color", "สี"},
    {"Grayscale", "ขาวดำ"},
    {"Duplex Printing", "พิมพ์สองหน้า"},
    {"None", "ไม่ใช้"},
    {"Long side", "ด้านยาว"},
    {"Short side", "ด้านสั้น"},
    {"Page Set&up...", "ตั้งค่าหน้ากระดาษ..."},
    {"Page", "หน้ากระดาษ"},
    {"Advanced", "ขั้นสูง"},
    {"Print to File (PDF)", "พิมพ์ลงไฟล์ (PDF)"},
    {"Local file", "ไฟล์ในเครื่อง"},
    {"Write PDF file", "เขียนไฟล์ PDF"},
};

} // namespace

QString DialogTexts::translate(const char *, const char *sourceText, const char *, int) const
{
    // A null source yields no translation instead of reaching strcmp.
    if (!sourceText)
        return {};
    for (const Text &t : kTexts)
        if (std::strcmp(t.source, sourceText) == 0)
            return QString::fromUtf8(t.thai);
    return {};
}

DialogTexts::Scope::Scope()
{
    // With Thai prompts off, m_texts stays null and the destructor does nothing.
    if (!app::TDMConfig::instance().ThaiPrompts)
        return;
    m_texts = new DialogTexts;
    // Installed on the application, so every translation lookup made while the Scope lives passes
    // through it, not only the dialog's.
    QCoreApplication::installTranslator(m_texts);
}

DialogTexts::Scope::~Scope()
{
    if (!m_texts)
        return;
    // Removed before it is deleted, so the application never keeps a pointer to a deleted
    // translator.
    QCoreApplication::removeTranslator(m_texts);
    delete m_texts;
}

} // namespace printing
