// Amounts typed or read from files. An amount that parses writes back as text that parses to
// the same amount.

#include "FuzzSupport.h"
#include "platform/core/Currency.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zedmar::Currency;
    const QString input = zedmar::fuzz::text(data, size);
    Currency amount;
    if (!Currency::tryParse(input, amount))
        return 0;
    const QString written = amount.toString(4);
    Currency again;
    if (!Currency::tryParse(written, again) || again != amount)
        zedmar::fuzz::roundTripBroken("Currency", input, written);
    (void)amount.rounded(2);
    (void)amount.truncated(2);
    return 0;
}
