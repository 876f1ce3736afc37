// NF-e and NFC-e documents as a supplier's invoice is imported: any XML text.

#include "FuzzSupport.h"
#include "fiscal/nfe/model/fisNFe.h"
#include "fiscal/nfe/model/fisNFeR.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TNFe nfe;
    TNFeR reader(nfe);
    reader.Leitor.Arquivo = zedmar::fuzz::text(data, size);
    try {
        reader.ReadXml();
    } catch (const std::exception&) {
    }
    return 0;
}
