/*
 * Fills the owner's registry of bank classes from one table that maps each collection type to a
 * factory building the matching class for a given owner; the three Banco do Brasil types share one
 * class. The registration runs in the initializer of a function-local static, so only the first
 * call does the work, and the language runs that initializer once even when several threads call
 * at the same moment.
 */
#include "collections/banks/BankTable.h"

#include "collections/banks/amazonia/BancoAmazonia.h"
#include "collections/banks/banestes/BancoBanestes.h"
#include "collections/banks/banrisul/BancoBanrisul.h"
#include "collections/banks/bradesco/BancoBradesco.h"
#include "collections/banks/brasil/BancoBrasil.h"
#include "collections/banks/caixa/BancoCaixa.h"
#include "collections/banks/itau/BancoItau.h"
#include "collections/banks/santander/BancoSantander.h"
#include "collections/banks/mercantil/BancoMercantil.h"
#include "collections/banks/sicredi/BancoSicredi.h"
#include "collections/boleto/ZERuBanco.h"

namespace zedmar {

namespace {

// Each instantiation matches the factory signature, handing back the concrete class through its
// TZERuBancoClass base.
template <class Bank>
std::unique_ptr<TZERuBancoClass> make(TZERuBanco* owner)
{
    return std::make_unique<Bank>(owner);
}

struct BankLine {
    TZERuTipoCobranca type;
    TZERuBancoFactory factory;
};

} // namespace

void RegisterBankClasses()
{
    static const bool done = [] {
        const BankLine table[] = {
            {TZERuTipoCobranca::cobBradesco, make<TZERuBancoBradesco>},
            {TZERuTipoCobranca::cobBancoDoBrasil, make<TZERuBancoBrasil>},
            {TZERuTipoCobranca::cobBancoDoBrasilWS, make<TZERuBancoBrasil>},
            {TZERuTipoCobranca::cobBancoDoBrasilAPI, make<TZERuBancoBrasil>},
            {TZERuTipoCobranca::cobItau, make<TZERuBancoItau>},
            {TZERuTipoCobranca::cobCaixaEconomica, make<TZERuCaixaEconomica>},
            {TZERuTipoCobranca::cobSantander, make<TZERuBancoSantander>},
            {TZERuTipoCobranca::cobSicred, make<TZERuBancoSicredi>},
            {TZERuTipoCobranca::cobBanrisul, make<TZERuBanrisul>},
            {TZERuTipoCobranca::cobBancoMercantil, make<TZERuBancoMercantil>},
            {TZERuTipoCobranca::cobBanestes, make<TZERuBancoBanestes>},
            {TZERuTipoCobranca::cobBancoDaAmazonia, make<TZERuBancoAmazonia>},
        };
        for (const BankLine& line : table)
            TZERuBanco::RegisterBankClass(line.type, line.factory);
        // The value exists only to give the static something to initialize; the cast below
        // silences the unused-variable warning.
        return true;
    }();
    (void)done;
}

} // namespace zedmar
