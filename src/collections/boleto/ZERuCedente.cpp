/*
 * Keeps the beneficiary's tax number valid and formatted, and pads agency and account to the
 * bank's widths. A value equal to the stored one is not checked again.
 */
#include "collections/boleto/ZERuCedente.h"

#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"
#include "platform/core/CheckDigits.h"

namespace zedmar {

using namespace cnab;

bool IsValidCPF(const QString& d) { return isValidCpf(d); }

bool IsValidCNPJ(const QString& d) { return isValidCnpj(d); }

void TZERuCedente::SetCNPJCPF(const QString& value)
{
    if (value == cnpjcpf_)
        return;
    // Only digits count. With no digits the number is cleared.
    const QString digits = digitsOf(value);
    if (digits.isEmpty()) {
        cnpjcpf_.clear();
        return;
    }
    // Exactly 11 digits, or a natural person, means a CPF. The last 11 digits are padded, so
    // 12345678909 becomes "123.456.789-09". Anything else is a CNPJ, formatted as
    // "12.345.678/0001-95".
    if (tipoInscricao_ == TZERuPessoaCedente::pFisica || digits.size() == 11) {
        const QString cpf = padLeft(digits.right(11), 11, u'0');
        // An invalid number throws and leaves the previous value in place.
        if (!IsValidCPF(cpf))
            throw BoletoException(QStringLiteral("CPF inválido."));
        cnpjcpf_ = cpf.mid(0, 3) + u'.' + cpf.mid(3, 3) + u'.' + cpf.mid(6, 3) + u'-'
                   + cpf.mid(9, 2);
    } else {
        const QString cnpj = padLeft(digits.right(14), 14, u'0');
        if (!IsValidCNPJ(cnpj))
            throw BoletoException(QStringLiteral("CNPJ inválido."));
        cnpjcpf_ = cnpj.mid(0, 2) + u'.' + cnpj.mid(2, 3) + u'.' + cnpj.mid(5, 3) + u'/'
                   + cnpj.mid(8, 4) + u'-' + cnpj.mid(12, 2);
    }
}

// A number wider than the bank's field would be cut to its first digits, which names another
// agency or account: refuse it instead.
static QString padToBank(const QString& value, int width, const QString& what)
{
    // A value that is zero or not a number is kept exactly as given. Otherwise leading zeros go,
    // so "12" at width 4 becomes "0012".
    const int number = toIntDef(value.trimmed(), 0);
    if (number == 0)
        return value;
    const QString digits = QString::number(number);
    if (digits.size() > width)
        throw BoletoException(QStringLiteral("Tamanho máximo de %1 é: %2").arg(what).arg(width));
    return padLeft(digits, width, u'0');
}

void TZERuCedente::SetAgencia(const QString& value)
{
    if (value == agencia_)
        return;
    // Needs the back pointer to this component, because the width comes from the current bank.
    agencia_ = padToBank(value, ZERuBoleto->Banco().GetAgencyLength(), QStringLiteral("Agência"));
}

void TZERuCedente::SetConta(const QString& value)
{
    if (value == conta_)
        return;
    conta_ = padToBank(value, ZERuBoleto->Banco().GetAccountLength(), QStringLiteral("Conta"));
}

} // namespace zedmar
