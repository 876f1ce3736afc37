#pragma once
// The build of the electronic document from an outgoing invoice: the `nfsaida` row with its
// items and instalments becomes one TNFe (model 55 or 65, layout 4.00), ready for the writer,
// the signature and the transmission.
//
// The build reads every row it needs through bound statements and writes back only what the
// desk expects it to keep: the approximate taxes, the CFOPs turned to the invoice's direction,
// the additional data with the credit text, the ICMS rate of return items, the dates of an
// old or NFC-e invoice, the consumer's document of an NFC-e and a default `difal` row. A
// refusal shows its message, calls the matching hook (item grid, header field, register)
// and ends the action with zedmar::Abort(); what was written before stays.
//
//   emissao::MontaNFe monta(*DM()->Connect, opcoes, ganchos);   // nfe: a new document
//   TNFe nfe;
//   emissao::Montagem m = monta.Monta(codnfs, nfe);   // may Abort() after its message
//   writer.Opcoes.ForcarGerarTagRejeicao938 = m.forcar938 ? fgtSempre : fgtNunca;

#include "fiscal/nfe/model/fisConversao.h"

#include <QString>
#include <functional>
#include <optional>

class TADOConnection;
class TNFe;

namespace zedmar::emissao {

enum class Finalidade { Normal, Complementar, Ajuste, Devolucao };

/// What the desk's controls hold that the build reads.
struct OpcoesMontagem {
    int serieNFe = 1;
    int serieNFCe = 1;
    int formaEmissao = 0;           ///< position of "Forma de Emissão": 0 Normal … 5 SVC-AN
    bool homologacao = false;       ///< environment "Homologação"
    bool entrada = false;           ///< direction "Entrada" chosen
    Finalidade finalidade = Finalidade::Normal;
    bool icmsEfetivo = false;       ///< "Gerar ICMS Efetivo"
    bool erro938 = false;           ///< "Gerar ICMS Retido - Erro 938 Não Infor."
    bool responsavelTecnico = false; ///< "Informar Grupo Responsável Técnico."
    /// The list tab is showing (batch transmission): the NFC-e consumer is not asked for.
    bool semPerguntas = false;
    TfisTipoImpressao tipoDanfe = TfisTipoImpressao::tiRetrato;
};

/// What the build asks of the form when it stops on a field the user must correct.
struct GanchosMontagem {
    /// Items tab, the item `codaut` in edit, the grid on column `coluna` ("cEAN", "VALORICMS").
    std::function<void(qint64 codaut, const QString& coluna)> editaItem;
    /// Data tab, focus on the header field (column name: "BICMSNFS", "VICMNFS").
    std::function<void(const QString& coluna)> focaCabecalho;
    std::function<void()> abreCadastroEmpresa;
    std::function<void(int codpro)> abreCadastroProduto;
    /// The country picker of a foreign recipient: code and name, nothing when closed.
    std::function<std::optional<std::pair<int, QString>>()> escolhePais;
    /// The import declaration form for a new row of `nadicao`; the build reads the newest row.
    std::function<void(int nadicao)> capturaDI;
};

struct Montagem {
    int modelo = 55;
    bool forcar938 = false;
};

/// The key typed last for a referenced document; it outlives the build and is emptied after a
/// successful transmission.
QString& ChaveReferenciada();

class MontaNFe {
public:
    MontaNFe(TADOConnection& conn, OpcoesMontagem opcoes, GanchosMontagem ganchos = {});

    /// Fills `nfe`, a new document, from the invoice `codnfs`.
    Montagem Monta(qint64 codnfs, TNFe& nfe);

    /// The credit text of the settings' template with `valor` and `aliquota` in place of the
    /// markers "VVALOR" and "VALIQUOTA".
    static QString TextoCredito(const QString& modelo, double valor, double aliquota);
    /// `dadic` with the credit text `credito` in place of an earlier one made from the same
    /// template (`modelo`), after `base`.
    static QString SubstituiCredito(const QString& dadic, const QString& modelo, const QString& credito);
    /// tPag code ("01" … "99") of a payment plan's description, as the build tests it.
    static QString CodigoPagamento(const QString& descricao, bool* cartao = nullptr, bool* outros = nullptr);

private:
    struct Estado;
    void preparaItens(Estado& e);
    void dadosAdicionais(Estado& e);
    void devolucao(Estado& e);
    void identificacao(Estado& e, TNFe& nfe);
    void emitente(Estado& e, TNFe& nfe);
    void destinatario(Estado& e, TNFe& nfe);
    void itens(Estado& e, TNFe& nfe);
    void impostos(Estado& e, TNFe& nfe, int indice);
    void totais(Estado& e, TNFe& nfe);
    void transporte(Estado& e, TNFe& nfe);
    void cobranca(Estado& e, TNFe& nfe);
    void pagamento(Estado& e, TNFe& nfe);
    void recarregaItens(Estado& e);
    void recarregaNota(Estado& e);
    [[noreturn]] void para(const QString& mensagem);

    TADOConnection& conn_;
    OpcoesMontagem opcoes_;
    GanchosMontagem ganchos_;
};

} // namespace zedmar::emissao
