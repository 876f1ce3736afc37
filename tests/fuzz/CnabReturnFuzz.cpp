// Return files of the banks (CNAB 240 and 400) as they come from the bank's site: any bytes.

#include "FuzzSupport.h"
#include "collections/banks/BankTable.h"
#include "collections/boleto/ZERuBoleto.h"

#include <QBuffer>
#include <exception>

using namespace zedmar;

// The bank classes are registered once per process through the static initializer, not again for
// each input the fuzzer feeds in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterBankClasses();
        return true;
    }();
    (void)registered;
    TZERuBoleto boleto;
    // Each return file is read as a Bradesco collection whose beneficiary has a CNPJ that the
    // check-digit tests accept as valid.
    boleto.Banco().SetTipoCobranca(TZERuTipoCobranca::cobBradesco);
    TZERuCedente& beneficiary = boleto.Cedente();
    beneficiary.SetCNPJCPF(QStringLiteral("11222333000181"));
    beneficiary.SetAgencia(QStringLiteral("1234"));
    beneficiary.SetConta(QStringLiteral("12345"));
    beneficiary.CodigoCedente = QStringLiteral("4567890");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The buffer reads from `bytes`, so `bytes` must be declared first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // A refusal is any std::exception; anything else ends the run.
    try {
        boleto.ReadReturn(&buffer);
    } catch (const std::exception&) {
    }
    return 0;
}
