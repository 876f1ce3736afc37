// Answers of the PIX providers: any text may come back from the network. What parses writes
// back as JSON that parses to the same text again.

#include "FuzzSupport.h"
#include "collections/pix/PixJson.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zedmar::pix;
    JsonObject object;
    try {
        object = JsonObject::parse(zedmar::fuzz::text(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    const QString written = object.toJson();
    try {
        const QString again = JsonObject::parse(written).toJson();
        if (again != written)
            zedmar::fuzz::roundTripBroken("PIX JSON", written, again);
    } catch (const std::exception& e) {
        zedmar::fuzz::roundTripBroken(e.what(), written, QString());
    }
    return 0;
}
