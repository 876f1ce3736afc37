// Caixa's constants, its remainder digit, the beneficiary code and the modality that every
// number and file of the bank is made of.

#include "collections/banks/caixa/BancoCaixa.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

// The layout versions set here, file 50 and lot 30, make BeneficiaryCode take its six-digit
// branch, and the CNAB 240 writer tests the file version 50 to blank segment Q's correspondent
// bank field.
TZERuCaixaEconomica::TZERuCaixaEconomica(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Digito = 0;
    Nome = QStringLiteral("Caixa Economica Federal");
    Numero = 104;
    agencyLength_ = 5;
    CarteiraLength = 2;
    TamanhoMaximoNossoNum = 15;
    LayoutVersaoArquivo = 50;
    LayoutVersaoLote = 30;
    AcceptedInterestCodes = QStringLiteral("123");
    // The list is cleared before appending, so it holds only this bank's one block of text.
    OrientacoesBanco.clear();
    OrientacoesBanco << QStringLiteral(
        "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
        "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
        "Ouvidoria: 0800 725 7474 - www.caixa.gov.br");
}

QString TZERuCaixaEconomica::DefaultPaymentPlace()
{
    return QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite");
}

// The yes/no acceptance is the same letter that both CNAB writers put in their "Aceite" field.
QString TZERuCaixaEconomica::AcceptanceYesNo(const TZERuTitulo& t) { return AcceptanceLetter(t); }

// The bank needs no agency digit.
void TZERuCaixaEconomica::CheckAgencyDigit() {}

QString TZERuCaixaEconomica::RemainderDigit(const QString& text)
{
    static const int weights[] = {9, 8, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    int i = 0;
    // The walk starts at the last character, and the weights repeat every eight characters; a
    // non-digit adds nothing but still uses up a weight. Example "123": 3×9 + 2×8 + 1×7 = 50, and
    // 50 mod 11 = 6, giving "6".
    for (auto it = text.crbegin(); it != text.crend(); ++it, ++i) {
        const int digit = it->isDigit() ? it->digitValue() : 0;
        sum += digit * weights[i % 8];
    }
    const int remainder = sum % 11;
    // A remainder of 0 also gives "0", so the result is always one character from 0 to 9.
    return remainder == 10 ? QStringLiteral("0") : QString::number(remainder);
}

QString TZERuCaixaEconomica::BeneficiaryCode()
{
    // WriteHeader400 repeats this same condition to choose its "007" version field, so the two
    // must change together.
    const bool sevenDigits = (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67) || LayoutVersaoArquivo == 7;
    return padLeft(Cedente().CodigoCedente, sevenDigits ? 7 : 6);
}

QString TZERuCaixaEconomica::BeneficiaryCodeDigit() { return RemainderDigit(BeneficiaryCode()); }

QString TZERuCaixaEconomica::ModalityCode(const TZERuTitulo& t)
{
    QString carteiraDigit;
    if (t.Carteira() == QLatin1String("RG"))
        carteiraDigit = QStringLiteral("1");
    else if (t.Carteira() == QLatin1String("SR"))
        carteiraDigit = QStringLiteral("2");
    else
        throw BoletoException(QStringLiteral("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
    // Example: carteira "SR" issued by the beneficiary gives "2" + "4" = "24", which
    // CarteiraFromModality turns back into "SR".
    return carteiraDigit + (t.BankIssues ? u'1' : u'4');
}

QString TZERuCaixaEconomica::FullNossoNumero(const TZERuTitulo& t)
{
    // The CNAB writers take mid(2) of this result to drop the two modality digits and keep the
    // padded nosso número.
    return ModalityCode(t) + padLeft(digitsOf(t.NossoNumero()), 15);
}

// This reverses ModalityCode for the return readers, which skip the call when the modality is 0;
// any other unlisted value throws and stops the read.
QString TZERuCaixaEconomica::CarteiraFromModality(int modality)
{
    switch (modality) {
    case 11:
    case 14: return QStringLiteral("RG");
    case 21:
    case 24: return QStringLiteral("SR");
    default:
        throw BoletoException(QStringLiteral("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""));
    }
}

} // namespace zedmar
