/*
 * Keeps a process-wide table from collection type to bank-class factory. TZERuBanco uses it to
 * swap its one bank class when the collection type changes, taking the registered factory or
 * falling back to the base TZERuBancoClass.
 */
#include "collections/boleto/ZERuBanco.h"

#include "collections/boleto/ZERuBoleto.h"

#include <map>

namespace zedmar {

namespace {

std::map<TZERuTipoCobranca, TZERuBancoFactory>& bankTable()
{
    // A function-local static is built on first use, so it exists whenever the first registration
    // runs, whatever the order of static initialization.
    static std::map<TZERuTipoCobranca, TZERuBancoFactory> table;
    return table;
}

} // namespace

void TZERuBanco::RegisterBankClass(TZERuTipoCobranca type, TZERuBancoFactory factory)
{
    // operator[] makes a repeated registration of the same type replace the earlier factory.
    bankTable()[type] = std::move(factory);
}

bool TZERuBanco::IsRegistered(TZERuTipoCobranca type) { return bankTable().count(type) > 0; }

TZERuBanco::TZERuBanco(TZERuBoleto* owner)
    : boleto_(owner), class_(std::make_unique<TZERuBancoClass>(this))
{
}

TZERuBanco::~TZERuBanco() = default;

void TZERuBanco::SetTipoCobranca(TZERuTipoCobranca value)
{
    // Setting the same type again keeps the current class and every value already set on it.
    if (value == tipo_)
        return;
    // A payment place that is still the old bank's default follows the new bank; a text the
    // user typed stays.
    if (localPagamento_ == class_->DefaultPaymentPlace())
        localPagamento_.clear();
    const auto it = bankTable().find(value);
    auto fresh = it != bankTable().end() ? it->second(this) : std::make_unique<TZERuBancoClass>(this);
    class_ = std::move(fresh);
    tipo_ = value;
}

QString TZERuBanco::LocalPagamento()
{
    if (localPagamento_.isEmpty())
        localPagamento_ = class_->DefaultPaymentPlace();
    return localPagamento_;
}

void TZERuBanco::SetLocalPagamento(const QString& value)
{
    QString v = value;
    // Only trailing whitespace is cut; an all-blank text becomes empty, so LocalPagamento falls
    // back to the bank default again.
    while (!v.isEmpty() && v.back().isSpace())
        v.chop(1);
    localPagamento_ = v;
}

} // namespace zedmar
