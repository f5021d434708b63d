// The amount-in-words functions and the number pictures the printed forms
// use, over every double (NaN, infinities, denormals, the largest values)
// and any number of decimals: a text or the documented AmountOutOfRange,
// never a crash.
#include "FloatFormat.h"
#include "FuzzInput.h"
#include "Utility.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < sizeof(double) + 1)
        return 0;
    double amount;
    std::memcpy(&amount, data, sizeof amount);
    const int decimals = int(int8_t(data[sizeof amount]));
    for (auto spell : {app::ThaiBahtText, app::ThaiNumberText, app::EnglishBahtText, app::EnglishNumberText}) {
        try {
            spell(decimals, amount);
        } catch (const app::AmountOutOfRange &) {
        }
    }
    app::RoundHalfUp(15, decimals, amount);
    app::RoundHalfUp(18, decimals, amount);
    const QString picture = FuzzInput(data + sizeof amount + 1, size - sizeof amount - 1).part(0);
    printing::FormatFloat(picture.left(64), amount);
    return 0;
}
