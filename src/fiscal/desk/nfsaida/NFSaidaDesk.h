#pragma once
// The routines of the outgoing-invoice desk over the data module: item save with its tax
// rules, item delete, instalments and their receivables, header save with the invoice
// numbers, invoice delete, totals and the re-processing of invoices other forms hand over.
//
// The desk form owns one NFSaidaDesk and binds its controls to `controles`; the routines work
// on the current rows of DM()->QuNFSaida, QuNFSaidaProd and QuNFSaidaVenc. A refusal is a
// message box followed by zedmar::Abort(), as every user action of the program ends.
//
//   NFSaidaDesk desk(*DM());
//   DM()->QuNFSaidaProd->Append();            // the item typed in the grid…
//   desk.GravaItem();                         // …saved with taxes, stock, totals, instalments
//
// Every save or delete that writes more than one row runs in one TransactionGuard: a refusal
// or an error leaves the invoice, its items, instalments, receivables and the stock as they
// were.

#include "fiscal/desk/nfsaida/ICMSItem.h"

#include "fiscal/desk/nfsaida/VisaoNFSaida.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

class TDM;
class TADOConnection;
class TZERuNFe;

namespace zedmar::nfsaida {

/// One row read by the desk, columns by upper-case name.
using Linha = QHash<QString, QVariant>;

/// What the desk's controls hold that its routines read.
struct Controles {
    bool complementar = false;      ///< purpose "Compl."
    bool devolucao = false;         ///< purpose "Devol."
    bool icmsEfetivo = false;       ///< settings box "Gerar ICMS Efetivo"
    double acrescimoDesconto = 0;   ///< "Acréscimo / Desconto" (%), applied to vlrnfs only
    int numeroParcelas = 1;         ///< "Número de Parcelas"
};

/// The item sums of one invoice.
struct Somas {
    int itens = 0;
    double qtd = 0, vlr = 0, pis = 0, cofins = 0, ibpt = 0, ipi = 0, voutradesp = 0;
    double valorICMS = 0, bcICMS = 0, bcICMSReducao = 0;
    double valorICMSST = 0, bcICMSST = 0;
};

class NFSaidaDesk {
public:
    explicit NFSaidaDesk(TDM& dm);

    Controles controles;

    /// Quantity and product of the item row when its edit began (F7, the navigator's edit,
    /// entering the grid after a new row was saved).
    double qtdItemAnterior = 0;
    int produtoItemAnterior = 0;

    /// The summary line under the items ("Itens: … | T. Prod.: R$ …").
    QString resumo;

    /// Opens the product's registration (the item save asks for it when the NCM is missing).
    std::function<void()> abreCadastroProduto;
    /// Consults the authority about a sent invoice without an answer ("Autorizar"): from its
    /// stored XML, writing the access key, protocol and XML name it learns into the row.
    std::function<void()> autorizar;

    // ---- items ----------------------------------------------------------------------------
    /// F7: the finished-note guard, then the current item row in edit state, remembering its
    /// quantity and product.
    void IniciaEdicaoItem();
    void GravaItem();
    void ExcluiItem();

    // ---- instalments ----------------------------------------------------------------------
    void NovaParcela();
    void GeraParcelas();
    void ExcluiParcelas();

    // ---- header ---------------------------------------------------------------------------
    /// A new header row whose NUMENFS is the forecast next number of its type.
    void NovaNota(bool nfce);
    /// Validates and posts the header; ends with the silent abort, as the navigator's own
    /// post must not run after it.
    void GravaCabecalho();
    void ExcluiNota();
    void VerificaNotaFinalizada();
    /// The user entered the invoice-total box: the header save keeps the typed total of this
    /// invoice from now on.
    void MarcaTotalDigitado();
    bool totalDigitado(qint64 codnfs) const { return totalDigitado_.contains(codnfs); }

    // ---- totals and handed-over invoices --------------------------------------------------
    void RecalculaTotais();
    /// Re-enters the items of the current invoice when it carries the hand-over marker.
    void ReprocessaItensTransferidos();
    /// At desk creation: every handed-over invoice of the last 60 days (at most 500, newest
    /// first). Gives the number of invoices processed.
    int ReprocessaTransferidas();

    /// Copies access key and protocol from the authorised XML of the current invoice (the
    /// file IDNFE names, or its "-procNfe.xml" beside it) when the row lacks its protocol.
    /// True when the row was completed.
    bool RecarregaXMLAutorizado(TZERuNFe& nfe);

    /// At desk creation: shows the invoice another form asked for (DefineNotaAbrir), by
    /// number and document type; false when none was asked for or none matches.
    bool AbreNotaPedida();

    /// Points the invoice query at one invoice (its items and instalments follow).
    void AbreNota(qint64 codnfs);

    Somas somas(qint64 codnfs) const;

    /// Entering the invoice list: its remembered search options, read once per desk; nothing
    /// on later entries, so what the user chose since stays.
    std::optional<FiltroLista> LeFiltroLista(const FiltroLista& atual);

private:
    bool filtroCarregado_ = false;
    struct Contexto;
    Contexto leContexto() const;
    Linha ncmDoProduto(const Linha& produto) const;
    int cfopDe(const QVariant& codcof) const;

    void aplicaRegras(Contexto& ctx, const Linha& produto, const Linha& ncm, bool novo);
    void aplicaICMS(const Contexto& ctx);
    void movimentaEstoque(int codpro, double quantidade, const QString& tiponfs, const QDate& emissao, bool saida);
    void gravaTotais(qint64 codnfs);
    void montaResumo(qint64 codnfs);
    void reparteParcelas(qint64 codnfs);
    void recusaSeHaParcelaRecebida(qint64 codnfs);
    void refrescaNota();
    void reabreDetalhes();
    bool naoMoveEstoque() const;

    TDM& dm_;
    TADOConnection& conn_;
    QSet<qint64> totalDigitado_;
    qint64 ultimaNotaAutorizar_ = 0;
    bool transferindo_ = false;
    bool estoqueSuspenso_ = false; ///< re-processing: the origin already moved the stock
};

} // namespace zedmar::nfsaida
