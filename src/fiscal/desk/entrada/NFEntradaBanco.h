#pragma once
// What an incoming invoice writes that spans several rows, each in one transaction with every
// value bound: the header with its duplicate guard, an item with the stock, cost, price and the
// learned supplier pair of its product (relative stock updates), deleting an item or the whole
// invoice (stock and cost given back), the instalments with their payables, and deleting them.
//
// An invoice with a paid payable (CONPAG "S") keeps its instalments and payables: deleting them
// or the invoice is refused before anything is written (`ParcelaPaga`).

#include "fiscal/desk/entrada/NFEntradaRegras.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <stdexcept>

class TADOConnection;

namespace zedmar::nfentrada {

/// A refusal with the message the form shows.
class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), texto(mensagem) {}
    QString texto;
};

extern const QString kNotaJaCadastrada;
extern const QString kParcelaPaga;
extern const QString kAbraOCaixa;
extern const QString kTrocaDeProduto;

/// The purchase settings of `config`.
struct Configuracao {
    bool alteraPreco = false;
    bool alteraCusto = false;
    bool mediaPonderada = false;
};
Configuracao configuracaoDaCompra(TADOConnection& conn);

/// True when the supplier already has an invoice with this number (other than `exceto`).
bool notaJaCadastrada(TADOConnection& conn, int codfor, int numenfe, qint64 exceto = 0);

/// The header's totals, taxes, carrier and volumes, as typed on the data tab.
struct Complemento {
    Currency produtos;                    ///< VLRNFE
    Currency baseIcms, icms;              ///< BICMNFE, VICMNFE
    Currency baseSt, icmsSt;              ///< BSUBNFE, VSUBNFE
    Currency ipi, pis, cofins;            ///< IPINFE, PISNFE, COFINSNFE
    Currency frete, seguro, desconto;     ///< FRETNFE, OUTRNFE, DESPNFE
    Currency outras;                      ///< VOUTNFE
    QString transportadora;               ///< TRANSPORTADORA (100)
    QString especie, marca, numeracao;    ///< ESPECIE, MARCA, NUMERACAO (60 each)
    Currency pesoBruto, pesoLiquido;      ///< PESOBRUTO, PESOLIQUIDO (kg, 3 places)
    Currency volumes;                     ///< QTDVOL
};

/// The header as typed.
struct Cabecalho {
    qint64 codnfe = 0; ///< 0: a new invoice
    int numenfe = 0;
    int serie = 1;
    QString modelo = QStringLiteral("55");
    int codfor = 0;
    int codcof = 0;
    QDate emissao;
    QDate entrada;
    QTime hora;
    Currency total;
    /// Written only when set: a caller that knows only the core fields keeps the stored ones.
    std::optional<Complemento> complemento;
};
/// Checks and writes the header; gives its CODNFE. Refuses a duplicate ("Nota já cadastrada.")
/// and a missing number, supplier, CFOP or total. Series 0 is stored as 1.
qint64 gravaCabecalho(TADOConnection& conn, const Cabecalho& c);

/// An item as typed (or filled by the supplier import).
struct Item {
    qint64 codnfe = 0;
    qint64 codaut = 0; ///< 0: a new line
    int codpro = 0;
    Currency quantidade;
    Currency total;
    Currency frete, desconto, ipi, icmsst;
    std::optional<Currency> margem;
    QVariant cfop;
    QString descricaoImportada; ///< DESPROIMPORTADO (empty for a line typed by hand)
    QString codigoImportado;    ///< CODIGOIMPORTADO
    bool importado() const { return !descricaoImportada.trimmed().isEmpty(); }
};
/// Writes the line and moves its product in one transaction: the stock by the change of the
/// quantity (× the pack), cost, price and margin by the settings, the old cost and price when
/// both move beyond ± 0.20, the last purchase date and, for an imported line, the supplier pair
/// as the import matches it. Gives the line's CODAUT.
qint64 gravaItem(TADOConnection& conn, const Item& item, const Configuracao& cfg, const QDate& hoje);

/// Deletes a line and takes its stock back (with weighted average, the old cost and price too).
void excluiItem(TADOConnection& conn, qint64 codaut, const Configuracao& cfg);

/// Deletes the invoice with its items (stock and cost given back), instalments and open
/// payables. Throws Recusa(kParcelaPaga) while one of its payables is paid. Once the rows are
/// gone, the copy of its supplier XML kept by the import (`arquivoXmlGuardado`) is removed.
void excluiNota(TADOConnection& conn, qint64 codnfe, const Configuracao& cfg);

/// The copy of an imported invoice's XML: "c:\Zedmar\nfe\entradas\<mm_yyyy of EMISNFE>\<CHAVE>-nfe.xml"
/// mapped below the program home. Empty when the key is not a plain run of digits or the
/// date is missing, so a stored key never points the delete outside the invoice folder.
QString arquivoXmlGuardado(const QString& chave, const QDate& emissao);

/// The instalment entry being saved.
struct Vencimento {
    qint64 codnfe = 0;
    int plano = 1;
    int banco = 1;
    Currency valor;      ///< the total of the entry (with its percentage)
    int parcelas = 1;    ///< "Nº Parcelas:"
    QDate primeiro;      ///< the due-date field
    PrazosPlano prazos;
    QTime hora;
};
/// Writes the instalments with one payable each (NUMPAG "<number>/<n>", CODPLA 3) in one
/// transaction; a single instalment due on the emission date is paid at once and lowers its
/// account's balance; one due before it has no payable. Refused (kAbraOCaixa) with the cash
/// register kept and none open. Stamps the register code in force on the header.
void gravaVencimentos(TADOConnection& conn, const Vencimento& v);

/// Deletes the invoice's instalments and their open payables. Throws Recusa(kParcelaPaga).
void excluiVencimentos(TADOConnection& conn, qint64 codnfe);

/// Leaving the instalments tab: FATNFE "S" once the invoice has instalments. True when it did.
bool finaliza(TADOConnection& conn, qint64 codnfe);

} // namespace zedmar::nfentrada
