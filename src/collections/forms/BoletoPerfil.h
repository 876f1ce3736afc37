#pragma once
// The firm's two boleto bank profiles. Both live in the one `empresa` row (profile 2 in the
// columns with the suffix 3) and in the `config` row (the same suffix); each profile has its own
// title table, counters and control form. Everything that differs between the twins is here, so
// one form serves both.

#include "collections/boleto/BoletoTypes.h"

#include <QString>
#include <optional>
#include <vector>

namespace zedmar::boletoforms {

struct BoletoPerfil {
    int numero;              ///< 1 or 2
    QString sufixo;          ///< "" or "3"
    QString tabela;          ///< "boleto" or "boleto3"
    QString consulta;        ///< the data module's query of the table: "QuBoleto" / "QuBoleto3"
    QString chaveRemessaIni; ///< Config.ini [BOLETOREMDIR] key: "DIRETORIO" / "DIRETORIO3"
    QString permissao;       ///< `usuario` column that forbids changing titles: "BOLETO2"

    /// The column of this profile: coluna("BancoCodigo") is "BancoCodigo3" for profile 2.
    QString coluna(const QString& base) const { return base + sufixo; }
};

const BoletoPerfil& perfil(int numero);

/// One of the fifteen bank choices of the settings form, in the order they are laid out
/// (left column first).
struct EscolhaBanco {
    QString legenda;  ///< "104 - CAIXA ECON. FEDERAL"
    QString codigo;   ///< "104"
    QString cobranca; ///< "cobCaixaEconomica"
};
const std::vector<EscolhaBanco>& escolhasBanco();

/// The choice that stands for a stored profile: by its code and, where one code has two
/// collections (Caixa), by the stored collection name too. -1 when the code is none of them.
int escolhaDoPerfil(const QString& codigo, const QString& nomeCobranca);

/// The collection type of a profile's bank: by its three-digit code, Caixa's SICOB by its
/// stored name. Empty for a code the program has no collection for.
std::optional<TZERuTipoCobranca> cobrancaDoBanco(const QString& codigo, const QString& nomeCobranca);

/// The caption that names a profile to its user: "Bradesco | Ag.: 1234 | CC: 56789" (the
/// collection name without its "cob").
QString descricaoPerfil(const QString& nomeCobranca, const QString& agencia, const QString& conta);

} // namespace zedmar::boletoforms
