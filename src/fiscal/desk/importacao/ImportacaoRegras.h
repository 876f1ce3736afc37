#pragma once
// The supplier import's arithmetic and proposals, without a window or a database: the staged
// quantity and unit costs of an item, the sale CFOPs and tax codes proposed from the supplier's
// CFOP, the supplier's address number, and what the review of imported products computes and
// registers (margin and price, pack prices, the accepted codes, the CST and origin texts, the
// product's GTIN).

#include "platform/core/Currency.h"

#include <QString>
#include <optional>

namespace zedmar::importacao {

/// The quantity staged and entered for `qCom`: 1 for 0; `qCom` itself when the settings keep
/// fractions (`CONFIGQTD` "S"); else rounded to a whole number by ABNT (half to even), 1 when
/// that gives 0.
Currency quantidadeImportada(Currency qCom, bool mantemFracao);

/// The per-unit amounts of a staged item.
struct CustosImportados {
    Currency custo;       ///< CUSPRO: vUnCom − discount + IPI + freight + ICMS-ST per unit
    Currency custoBruto;  ///< CUSTOBRUTO: vUnCom
    std::optional<Currency> frete, outras; ///< FRETE, VOUTDESP (none for a quantity of 0)
    Currency ipi, icmsst, desconto;
};
/// Each share is the line amount / `qCom` rounded to the cent by ABNT; insurance and other
/// expenses stay out of the cost. A quantity of 0 costs `vUnCom` (0.01 when that is 0 too).
CustosImportados custosImportados(double vUnCom, Currency qCom, Currency vDesc, Currency vIPI, Currency vFrete,
                                  Currency vICMSST, Currency vOutro);

/// The sale CFOPs and tax codes proposed for a staged item.
struct PropostaFiscal {
    std::optional<int> cfopDentro, cfopFora, csosn;
    QString cstIcms;
};
/// By the supplier's CFOP: tax substitution (5403, 6403, 5405) proposes 5405 when the outgoing
/// NF-e counter is below the NFC-e one, else 5403, with 6403, CST 60 and CSOSN 500; a plain
/// sale (5102, 6102) proposes 5102 / 6102 with the firm's CST (up to 41, else 41) and CSOSN
/// (up to 499, else 102); any other CFOP proposes nothing.
PropostaFiscal propostaFiscal(const QString& cfopFornecedor, qint64 numenfs, qint64 numenfc, const QString& cstEmpresa,
                              const QString& csosnEmpresa);

/// The address number of a new supplier: the text as a number when it is only digits, else 0.
int numeroDoEndereco(const QString& nro);

/// The note title the review shows: "Nota Nº: <nNF> - <xNome>".
QString tituloDaNota(int nNF, const QString& xNome);

// ---------------------------------------------------------------------- review

/// (price − cost) / cost × 100 to 2 places (ABNT); nothing for a cost of 0.
std::optional<Currency> margemDaRevisao(Currency preco, Currency custo);
/// cost + cost × margin / 100 to 2 places (ABNT).
Currency precoDaRevisao(Currency custo, Currency margem);
/// A pack's unit amount: `valor` / `embalagem` to 2 places (ABNT); `valor` for no pack.
Currency porUnidadeDaEmbalagem(Currency valor, Currency embalagem);

/// The review's checks of a typed code: a sale CFOP within the state from 5000, outside from
/// 6000; a CSOSN from 100; a CST of at least two characters.
enum class CodigoRevisado { CfopDentro, CfopFora, Csosn, CstIcms };
bool codigoAceito(CodigoRevisado qual, const QString& valor);
/// The message of a refused code.
QString recusaDoCodigo(CodigoRevisado qual);

/// `produto.CST` for the first two characters of a CST, empty for an unknown code.
QString textoDoCst(const QString& cst);
/// `produto.ORIGEM` for the first character of an origin, empty for an unknown code.
QString textoDaOrigem(const QString& origem);

/// The product's `cEAN`: the trimmed GTIN when it passes the barcode check (GTIN-8, 12, 13 or
/// 14 with a good digit), else "SEM GTIN".
QString gtinDoProduto(const QString& gtin);
/// The product's `IDEPRO`: the GTIN when it is longer than 11 characters and the settings do
/// not keep the supplier's code (`config.GTIN` "S"), else the supplier's code.
QString codigoDoProduto(const QString& gtin, const QString& codigoFornecedor, bool usaCodigoFornecedor);

} // namespace zedmar::importacao
