/*
 * Holds the two profile records as static constants, a fixed table of bank choices, and two
 * lookups from a stored bank code (and collection name) to a choice index or a collection type. A
 * short caption for a profile is also built here. Everything is read-only after its first use.
 */
#include "collections/forms/BoletoPerfil.h"

namespace zedmar::boletoforms {

const BoletoPerfil& perfil(int numero)
{
    // Profile 1 has an empty suffix, so its columns keep their base names; both profiles share the
    // permission column "BOLETO2".
    static const BoletoPerfil um{1, QString(), QStringLiteral("boleto"), QStringLiteral("QuBoleto"),
                                 QStringLiteral("DIRETORIO"), QStringLiteral("BOLETO2")};
    static const BoletoPerfil dois{2, QStringLiteral("3"), QStringLiteral("boleto3"), QStringLiteral("QuBoleto3"),
                                   QStringLiteral("DIRETORIO3"), QStringLiteral("BOLETO2")};
    // Any number other than 2 (0, 3 or -1 included) gives profile 1.
    return numero == 2 ? dois : um;
}

const std::vector<EscolhaBanco>& escolhasBanco()
{
    // Codes repeat: "104" appears twice, and "033", "353" and "008" all map to cobSantander, so a
    // code alone does not always pick one entry.
    static const std::vector<EscolhaBanco> escolhas = {
        {QStringLiteral("001 - BANCO DO BRASIL"), QStringLiteral("001"), QStringLiteral("cobBancoDoBrasil")},
        {QStringLiteral("353 - SANTANDER BRASIL"), QStringLiteral("353"), QStringLiteral("cobSantander")},
        {QStringLiteral("033 - SANTANDER BRASIL"), QStringLiteral("033"), QStringLiteral("cobSantander")},
        {QStringLiteral("104 - CAIXA ECON. FEDERAL"), QStringLiteral("104"), QStringLiteral("cobCaixaEconomica")},
        {QStringLiteral("237 - BANCO BRADESCO"), QStringLiteral("237"), QStringLiteral("cobBradesco")},
        {QStringLiteral("389 - MERCANTIL DO BRASIL"), QStringLiteral("389"), QStringLiteral("cobBancoMercantil")},
        {QStringLiteral("748 - SICRED"), QStringLiteral("748"), QStringLiteral("cobSicred")},
        {QStringLiteral("133 - CRESOL"), QStringLiteral("133"), QStringLiteral("cobBancoCresol")},
        {QStringLiteral("008 - SANTANDER BRASIL"), QStringLiteral("008"), QStringLiteral("cobSantander")},
        {QStringLiteral("041 - BANRISUL"), QStringLiteral("041"), QStringLiteral("cobBanrisul")},
        {QStringLiteral("104 - SICOB"), QStringLiteral("104"), QStringLiteral("cobCaixaSicob")},
        {QStringLiteral("341 - BANCO ITAU"), QStringLiteral("341"), QStringLiteral("cobItau")},
        {QStringLiteral("399 - HSBC"), QStringLiteral("399"), QStringLiteral("cobHSBC")},
        {QStringLiteral("756 - BANCOOB"), QStringLiteral("756"), QStringLiteral("cobBancoob")},
        {QStringLiteral("085 - CECRED/EVOLUA/AILOS"), QStringLiteral("085"), QStringLiteral("cobBancoCECRED")},
    };
    return escolhas;
}

// An exact code-and-name match wins; otherwise the first entry with the code that is not
// cobCaixaSicob is used. Example: " 104 " with "cobCaixaSicob" records index 3 (cobCaixaEconomica)
// and then returns 10; with "" it returns 3; "999" gives -1.
int escolhaDoPerfil(const QString& codigo, const QString& nomeCobranca)
{
    const QString c = codigo.trimmed();
    const QString nome = nomeCobranca.trimmed();
    const auto& escolhas = escolhasBanco();
    int porCodigo = -1;
    for (int i = 0; i < int(escolhas.size()); ++i) {
        if (escolhas[i].codigo != c)
            continue;
        if (escolhas[i].cobranca == nome)
            return i;
        // Caixa's SICOB is chosen by its name only; any other name of 104 is the Caixa choice.
        if (porCodigo < 0 && escolhas[i].cobranca != QLatin1String("cobCaixaSicob"))
            porCodigo = i;
    }
    return porCodigo;
}

std::optional<TZERuTipoCobranca> cobrancaDoBanco(const QString& codigo, const QString& nomeCobranca)
{
    using T = TZERuTipoCobranca;
    // Only the code is trimmed here; the name is trimmed only in the 104 branch, the one place it
    // is read.
    const QString c = codigo.trimmed();
    if (c == QLatin1String("001"))
        return T::cobBancoDoBrasil;
    if (c == QLatin1String("133"))
        return T::cobBancoCresol;
    if (c == QLatin1String("033") || c == QLatin1String("353") || c == QLatin1String("008"))
        return T::cobSantander;
    if (c == QLatin1String("041"))
        return T::cobBanrisul;
    if (c == QLatin1String("104"))
        return nomeCobranca.trimmed() == QLatin1String("cobCaixaSicob") ? T::cobCaixaSicob : T::cobCaixaEconomica;
    if (c == QLatin1String("237"))
        return T::cobBradesco;
    if (c == QLatin1String("341"))
        return T::cobItau;
    if (c == QLatin1String("389"))
        return T::cobBancoMercantil;
    if (c == QLatin1String("748"))
        return T::cobSicred;
    if (c == QLatin1String("756"))
        return T::cobBancoob;
    if (c == QLatin1String("399"))
        return T::cobHSBC;
    if (c == QLatin1String("085"))
        return T::cobBancoCECRED;
    // A code outside the list gives no type rather than a default bank.
    return std::nullopt;
}

QString descricaoPerfil(const QString& nomeCobranca, const QString& agencia, const QString& conta)
{
    // `mid(3, 30)` drops the first three characters and keeps at most 30: "cobBradesco", " 1234 ",
    // "56789" give "Bradesco | Ag.: 1234 | CC: 56789".
    return nomeCobranca.mid(3, 30).trimmed() + QStringLiteral(" | Ag.: ") + agencia.trimmed()
           + QStringLiteral(" | CC: ") + conta.trimmed();
}

} // namespace zedmar::boletoforms
