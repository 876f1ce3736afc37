#pragma once
// The supplier's NF-e file turned into a new incoming invoice: the file checked before anything
// is written (layout schema, access key, signature), the supplier (and a customer with its
// CNPJ) created when missing, the duplicate guard, the header with the document's totals, the
// instalments with their payables, the items that match no product staged in
// `nfentradadetalhe` for the review, and every item entered through the invoice's item save.
//
// Everything from the supplier to the last item is one transaction: a failure at any point
// leaves no half invoice behind (which the duplicate guard would then refuse). The staging rows
// belong to the workstation that made them; an import replaces only its own.

#include "fiscal/desk/entrada/NFEntradaBanco.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

class TADOConnection;
class TNFe;
class TZERuNFe;

namespace zedmar::importacao {

using nfentrada::Recusa;

extern const QString kArquivoInvalido;
extern const QString kAssinaturaInvalida;
extern const QString kChaveInvalida;
extern const QString kNotaJaImportada;
extern const QString kFornecedorRecusado;
extern const QString kPerguntaCfopPadrao;
extern const QString kPerguntaRevisao;
extern const QString kObsFornecedor;

/// A refused import of an invoice already registered; `codnfe` is the registered one.
class NotaJaImportada : public Recusa {
public:
    explicit NotaJaImportada(qint64 existente) : Recusa(kNotaJaImportada), codnfe(existente) {}
    qint64 codnfe;
};

/// Both default entry CFOPs (`COF1NFE`, `COF2NFE`) are set.
bool cfopsPadraoConfigurados(TADOConnection& conn);

/// Loads `arquivo` into the component's list (emptied first) and checks its first document
/// before anything is written: present (kArquivoInvalido), valid against the layout schema of
/// `pastaSchemas` (kArquivoInvalido with the schema's complaint), its access key
/// (kChaveInvalida) and its signature (kAssinaturaInvalida). Gives the checked 44-digit key.
QString carregaEVerifica(TZERuNFe& nfe, const QString& arquivo, const QString& pastaSchemas);

/// What the import asks of its caller.
struct Interacao {
    /// The question about a supplier missing from the register; true registers it.
    std::function<bool(const QString& pergunta)> cadastraFornecedor;
    /// Items without a product were staged for `codnfe`: the review may register them now
    /// (inside the import's transaction, on the same connection).
    std::function<void(qint64 codnfe)> revisa;
    /// Progress captions ("Procurando por produtos não cadastrados", "Importando produtos").
    std::function<void(const QString& texto)> progresso;
};

struct Opcoes {
    QString estacao;   ///< the workstation's name: owner of its staging rows
    QDate hoje;
    QTime agora;
    int caixa = 0;     ///< the form's open cash-session code (CODCAI)
};

struct Resultado {
    qint64 codnfe = 0;
    int codfor = 0;
    QString titulo;       ///< "Nota Nº: <nNF> - <xNome>"
    int cfopNota = 0;     ///< the COFCOF of the invoice's CFOP
    int estagiados = 0;   ///< items staged for the review
    int semProduto = 0;   ///< items entered without a product
    QString chave;
};

/// Imports the first document of `nfe`'s list (checked by carregaEVerifica). Throws Recusa
/// with the message to show (NotaJaImportada for a registered invoice) and writes nothing then.
Resultado importa(TADOConnection& conn, TZERuNFe& nfe, const QString& chave, const Opcoes& opcoes, const Interacao& interacao);

/// The copy of the imported document kept under nfe/Entradas/<mm_yyyy>/<key>-nfe.xml of the
/// program home; gives the file's name (empty when it could not be written).
QString guardaCopia(TZERuNFe& nfe, const QString& chave, const QDate& hoje);

/// The customer with the CNPJ of supplier `codfor`, registered from the supplier's data when
/// none exists (0 for an unknown supplier).
int clienteDoFornecedor(TADOConnection& conn, int codfor, const QDate& hoje);

/// The product of the learned pairs for a supplier code and description (0 when none).
int produtoDoPar(TADOConnection& conn, const QString& codigoFornecedor, const QString& descricaoFornecedor);

} // namespace zedmar::importacao
