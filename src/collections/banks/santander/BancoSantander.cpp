// Santander's constants and the small codes both of its layouts write.

#include "collections/banks/santander/BancoSantander.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/CnabField.h"
#include "collections/boleto/ZERuBoleto.h"

namespace zedmar {

using namespace cnab;

// The constructor sets the bank's fixed values: its number, its check digit and its name, the
// lengths of the nosso número, carteira and account, the accepted interest codes and the CNAB 240
// layout versions.
TZERuBancoSantander::TZERuBancoSantander(TZERuBanco* owner) : TZERuBancoClass(owner)
{
    Digito = 7;
    Nome = QStringLiteral("BANCO SANTANDER");
    Numero = 33;
    TamanhoMaximoNossoNum = 12;
    CarteiraLength = 3;
    // The 11-digit account matches the padding ReadReturn240 applies to the account it reads from
    // a return header.
    accountLength_ = 11;
    AcceptedInterestCodes = QStringLiteral("123456");
    // These layout versions are written into the CNAB 240 file header (164-166) and passed to the
    // lot header.
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
    DensidadeGravacao = QStringLiteral("0");
    // Weights 2 to 9 from the right.
    NossoNumeroWeightLast = 9;
}

// The code depends on the layout. CNAB 240 accepts either the mnemonic or the code itself, so "NP"
// and "12" both give "12", and anything else is refused. CNAB 400 matches only the mnemonic and
// passes any other value through trimmed.
QString TZERuBancoSantander::DocumentKindCode(const TZERuTitulo& t)
{
    const QString kind = t.DocumentKind.trimmed();
    if (Layout() == TZERuLayoutRemessa::c240) {
        // "DS" becomes 04 in this table but 06 in the CNAB 400 table below.
        static const std::pair<const char*, const char*> kinds[] = {
            {"DM", "02"}, {"DS", "04"}, {"NP", "12"}, {"NR", "13"}, {"RC", "17"}, {"AP", "20"}, {"CH", "97"}, {"ND", "98"}};
        for (const auto& [name, code] : kinds)
            if (kind == QLatin1String(name) || kind == QLatin1String(code))
                return QLatin1String(code);
        throw BoletoException(QStringLiteral("Espécie de documento informada incorretamente!"));
    }
    static const std::pair<const char*, const char*> kinds[] = {
        {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"DS", "06"}, {"LC", "07"}, {"BDP", "08"}, {"BCC", "19"}};
    for (const auto& [name, code] : kinds)
        if (kind == QLatin1String(name))
            return QLatin1String(code);
    // An unmatched CNAB 400 kind, "99" for example, is written as "99".
    return kind;
}

QString TZERuBancoSantander::TitleCharacteristicCode(const TZERuTitulo& t)
{
    // Vinculada, direta and simples rápida com registro all share code "5". Any characteristic not
    // listed here gets "1".
    switch (t.CaracTitulo) {
    case TZERuCaracTitulo::tcVinculada:
    case TZERuCaracTitulo::tcDireta:
    case TZERuCaracTitulo::tcSimplesRapComReg: return QStringLiteral("5");
    case TZERuCaracTitulo::tcCaucionada: return QStringLiteral("3");
    case TZERuCaracTitulo::tcDescontada: return QStringLiteral("4");
    case TZERuCaracTitulo::tcCaucionadaRapComReg: return QStringLiteral("6");
    default: return QStringLiteral("1");
    }
}

// ProtestDayKind 0 gives "1" and 1 gives "2"; any other value gives "0". Instructions240 uses this
// when the first instruction is not already a protest code.
QString TZERuBancoSantander::ProtestDayKindCode(const TZERuTitulo& t)
{
    switch (t.ProtestDayKind) {
    case 0: return QStringLiteral("1");
    case 1: return QStringLiteral("2");
    default: return QStringLiteral("0");
    }
}

QString TZERuBancoSantander::CarteiraKindCode()
{
    return Cedente().TipoCarteira == TZERuTipoCarteira::tctRegistrada ? QStringLiteral("1") : QStringLiteral("2");
}

// Both the three-digit carteira and its older three-character form are accepted. The bank-emits
// test must come before the plain 101/005 test, or such titles would get "5" instead of "1". An
// unlisted carteira such as "301" gives "3".
QString TZERuBancoSantander::CarteiraCode400(const TZERuTitulo& t)
{
    const QString c = t.Carteira();
    auto is = [&](const char* a, const char* b) { return c == QLatin1String(a) || c == QLatin1String(b); };
    if (Cedente().ResponEmissao == TZERuResponEmissao::tbBancoEmite && is("101", "005"))
        return QStringLiteral("1");
    if (is("101", "005"))
        return QStringLiteral("5");
    if (is("201", "006"))
        return QStringLiteral("6");
    if (is("102", "004"))
        return QStringLiteral("4");
    return c.left(1);
}

namespace {

// An invalid protest date counts as not protested after the due date.
bool protestedAfterDue(const TZERuTitulo& t) { return t.ProtestDate().isValid() && t.ProtestDate() > t.DueDate(); }

} // namespace

std::pair<QString, QString> TZERuBancoSantander::Instructions400(const TZERuTitulo& t)
{
    QString first = t.Instruction1().trimmed();
    QString second = t.Instruction2().trimmed();
    // If "06" is already in either instruction, nothing changes. Otherwise "06" fills an empty
    // first instruction, or replaces the second one: ("10", "02") becomes ("10", "06").
    if (protestedAfterDue(t) && first != QLatin1String("06") && second != QLatin1String("06")) {
        if (first.isEmpty())
            first = QStringLiteral("06");
        else
            second = QStringLiteral("06");
    }
    return {first, second};
}

// Returns the whole days from the due date to the protest date: due on the 1st and protested on
// the 11th gives "10".
QString TZERuBancoSantander::InstructionCodes400(const TZERuTitulo& t)
{
    if (!protestedAfterDue(t))
        return QStringLiteral("00");
    // Refused when wider than its two positions: 120 days are never sent as 12.
    return fitNumber(wholeDaysBetween(t.DueDate(), t.ProtestDate()), 2, "Prazo de Protesto");
}

// Builds four characters: protest code, two-digit protest days and write-off code. Protest date
// set, 5 days, first instruction "1" and second instruction empty give "1052".
QString TZERuBancoSantander::Instructions240(const TZERuTitulo& t)
{
    QString first = t.Instruction1().trimmed();
    QString second = t.Instruction2().trimmed();
    QString days = QStringLiteral("00");
    // Without a valid protest date or with zero days, the protest code is forced to "0" and the
    // days to "00".
    if (t.ProtestDate().isValid() && t.DiasDeProtesto > 0) {
        static const QStringList protestCodes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                                 QStringLiteral("3"), QStringLiteral("9")};
        // First instructions 0, 1, 2, 3 and 9 are kept. Any other is replaced by the protest-day
        // kind code.
        if (!protestCodes.contains(first))
            first = ProtestDayKindCode(t);
        // Protest days above 99 are refused rather than cut.
        days = fitNumber(t.DiasDeProtesto, 2, "Prazo para Protesto");
    } else {
        first = QStringLiteral("0");
    }
    // An empty write-off code defaults to "2".
    if (second.isEmpty())
        second = QStringLiteral("2");
    else if (second != QLatin1String("1") && second != QLatin1String("2") && second != QLatin1String("3"))
        throw BoletoException(QStringLiteral("Código de Baixa/Devolução informado incorretamente!"));
    return first + days + second;
}

QString TZERuBancoSantander::MessageLines12(const TZERuTitulo& t)
{
    const QStringList& m = t.Messages;
    // QStringList::value gives an empty string for a missing index, so a title with no messages
    // still yields 80 spaces. These fill positions 100-179 of segment R.
    return padRight(m.value(0), 40) + padRight(m.value(1), 40);
}

QString TZERuBancoSantander::MessageLines37(const TZERuTitulo& t)
{
    QString text;
    // Messages 3 to 7 (indexes 2 to 6) take 40 characters each. Padding the result to 200 fills
    // positions 19-218 of segment S even when fewer messages exist.
    for (int i = 2; i < t.Messages.size() && i < 7; ++i)
        text += padRight(t.Messages[i], 40);
    return padRight(text, 200);
}

// The nosso número starts at column 41 in a CNAB 240 return and at column 63 in a CNAB 400 return.
int TZERuBancoSantander::ReturnNossoNumeroColumn() { return Layout() == TZERuLayoutRemessa::c240 ? 41 : 63; }

QString TZERuBancoSantander::ReturnNossoNumero(const QString& line)
{
    // Changes TamanhoMaximoNossoNum as a side effect: when LerNossoNumeroCompleto is set it reads
    // 13 characters instead of 12. ReadReturn240 sets it back to 12 after each line.
    TamanhoMaximoNossoNum = Boleto().LerNossoNumeroCompleto ? 13 : 12;
    return line.mid(ReturnNossoNumeroColumn() - 1, TamanhoMaximoNossoNum);
}

} // namespace zedmar
