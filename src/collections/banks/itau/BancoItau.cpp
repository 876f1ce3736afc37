// Itaú's constants and the small codes and fields every other part of the bank reads.

#include "collections/banks/itau/BancoItau.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

// The lengths set here match the widths the record writers use: four agency digits, five account
// digits, a three-character carteira and an eight-digit nosso número, as in segment P positions
// 19–22, 31–35, 38–40 and 41–48.
TZERuBancoItau::TZERuBancoItau(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Numero = 341;
    Digito = 7;
    Nome = QStringLiteral("BANCO ITAU SA");
    TamanhoMaximoNossoNum = 8;
    agencyLength_ = 4;
    accountLength_ = 5;
    CarteiraLength = 3;
    DocumentNumberLength = 10;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
    DensidadeGravacao = QStringLiteral("0");
    AcceptedInterestCodes = QStringLiteral("123590919305");
    NossoNumeroWeightFirst = 1;
    NossoNumeroWeightLast = 2;
    NossoNumeroWeightStart = 2;
}

// The bank needs no agency digit.
void TZERuBancoItau::CheckAgencyDigit() {}

// Maps the title's kind to its two-digit code by layout. CNAB 240 compares the untrimmed kind
// without regard to case, so "ctr" gives "06". CNAB 400 trims and compares exactly, so " CT "
// gives "06" but "ct" gives "99". Any unmatched kind gives "99".
QString TZERuBancoItau::DocumentKindCode(const TZERuTitulo& t)
{
    struct Kind {
        const char* cnab240;
        const char* cnab400;
        const char* code;
    };
    // BDP has no CNAB 400 name, so its null entry is skipped there and "18" can only be returned
    // in CNAB 240.
    static const Kind kinds[] = {
        {"DM", "DM", "01"},
        {"NP", "NP", "02"},
        {"NS", "NS", "03"},
        {"ME", "ME", "04"},
        {"RC", "RC", "05"},
        {"CTR", "CT", "06"},
        {"CSG", "CS", "07"},
        {"DS", "DS", "08"},
        {"LC", "LC", "09"},
        {"ND", "ND", "13"},
        {"DD", "DD", "15"},
        {"EC", "EC", "16"},
        {"CPS", "PS", "17"},
        {"BDP", nullptr, "18"},
    };
    if (Layout() == TZERuLayoutRemessa::c240) {
        for (const Kind& k : kinds)
            if (t.DocumentKind.compare(QLatin1String(k.cnab240), Qt::CaseInsensitive) == 0)
                return QLatin1String(k.code);
        return QStringLiteral("99");
    }
    const QString kind = t.DocumentKind.trimmed();
    for (const Kind& k : kinds)
        if (k.cnab400 && kind == QLatin1String(k.cnab400))
            return QLatin1String(k.code);
    return QStringLiteral("99");
}

QString TZERuBancoItau::PayerKindCode(const TZERuTitulo& t)
{
    switch (t.Sacado().PersonKind) {
    case TZERuPessoa::pFisica: return QStringLiteral("1");
    case TZERuPessoa::pJuridica: return QStringLiteral("2");
    default: return QStringLiteral("9");
    }
}

// These are the columns where return lines carry the nosso número and carteira. For CNAB 400, 63
// and 83 are the positions ReadReturn400 reads.
int TZERuBancoItau::ReturnNossoNumeroColumn() { return Layout() == TZERuLayoutRemessa::c240 ? 41 : 63; }
int TZERuBancoItau::ReturnCarteiraColumn() { return Layout() == TZERuLayoutRemessa::c240 ? 38 : 83; }

QString TZERuBancoItau::ConvenioField(int width) { return blanks(width); }
QString TZERuBancoItau::AgencyDigitField() { return QStringLiteral(" "); }
QString TZERuBancoItau::AccountDigitField() { return QStringLiteral(" "); }

QString TZERuBancoItau::AgencyAccountDigitField()
{
    return fitLeft(Cedente().ContaDigito, 1, "Dígito da Conta");
}

// Fifty-four blanks, "000" and twelve blanks: 69 characters in all.
QString TZERuBancoItau::ReservedProductionField() { return blanks(54) + QStringLiteral("000") + blanks(12); }

// Option "7" takes the negativação date and days. Options "3" and "8" give an invalid date with
// zero days. Any other option takes the protest date and days.
TZERuBancoItau::ProtestData TZERuBancoItau::PrepareProtestData(const TZERuTitulo& t)
{
    const QString option = ProtestOptionCode(t);
    if (option == QLatin1String("7"))
        return {t.NegativacaoDate(), t.DiasDeNegativacao()};
    if (option == QLatin1String("3") || option == QLatin1String("8"))
        return {};
    return {t.ProtestDate(), t.DiasDeProtesto};
}

int TZERuBancoItau::protestDays(const TZERuTitulo& t)
{
    const ProtestData protest = PrepareProtestData(t);
    // A date on or before the due date gives 0 days, even when days were set.
    return protest.date.isValid() && protest.date > t.DueDate() ? protest.days : 0;
}

} // namespace zedmar
