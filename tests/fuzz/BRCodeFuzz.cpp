// BR Code ("copia e cola") text as the PIX readers get it from a scanner or a user's paste.
// A code the parser accepts builds back to the same text, and that text parses again.

#include "FuzzSupport.h"
#include "collections/pix/BRCode.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString input = zedmar::fuzz::text(data, size);
    TZERuBRCode code;
    code.IgnoreErrors = true;
    try {
        code.SetAsString(input);
    } catch (const std::exception&) {
        return 0;
    }
    QString built;
    try {
        built = code.AsString();
    } catch (const std::exception&) {
        return 0;
    }
    TZERuBRCode again;
    again.IgnoreErrors = true;
    try {
        again.SetAsString(built);
    } catch (const std::exception& e) {
        zedmar::fuzz::roundTripBroken(e.what(), input, built);
    }
    if (again.AsString() != built)
        zedmar::fuzz::roundTripBroken("BR Code", built, again.AsString());
    return 0;
}
