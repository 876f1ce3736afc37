#pragma once
// What the sales documents with items and instalments (the sales order and the service order)
// do alike, without a window: the instalment plan with its due dates, the discount limit of
// the closing's increase/discount boxes and the stock an item takes from its product.
//
// Amounts are zedmar::Currency; roundings to cents are ABNT NBR 5891 (platform/core/RoundABNT.h).

#include "finance/Financeiro.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class TADOConnection;

namespace zedmar::vendas {

// ---- instalment plan

/// Days from the issue date to instalments 1..7 of a payment plan (PRAVEN … PRAVEN7).
using Prazos = std::array<int, 7>;

struct Parcela {
    int numero = 0;
    QDate vencimento;
    Currency valor;
};

/// The date of the instalment after `atual` (instalment `k`, 1-based): a plan whose days 2..7
/// are all 0 is monthly (the date plus the days of its month); otherwise the next plan day
/// less this one while there is one above 0, else the same date.
QDate ProximoVencimento(const QDate& atual, int k, const Prazos& prazos);
/// `total` in `n` instalments from `primeiro`: the same amount to the cent each, the last one
/// taking what the rounding left, so they add up to the total.
QList<Parcela> ExpandeParcelas(Currency total, int n, const QDate& primeiro, const Prazos& prazos);

/// A payment plan as the closing reads it (fluxovenda).
struct Plano {
    bool existe = false;
    int codigo = 0;
    QString nome;
    QVariant numven;
    QVariant praven;
    Prazos prazos{};
    int banco = 0;
    double taxaCartao = 0;
    bool baixa = false; ///< BAIXA "X": received at once
    QVariant juros;
    QVariant jurosDia;
};

/// The plan `codigo` (bound); `existe` false for a null code or a plan that is not there.
Plano LePlano(TADOConnection& conn, const QVariant& codigo);

// ---- closing

/// The payment entry a closing writes, alike for the sales order and the service order.
struct Fechamento {
    int codcli = 0;
    QDate emissao;
    QVariant hora;
    QString observacao;         ///< the receivables' note (quotes become spaces)
    int plano = 1;              ///< CODVEN of the payment plan
    QString nomePlano;
    bool baixaImediata = false; ///< the plan's BAIXA "X"
    QVariant juros;
    QVariant jurosDia;
    int banco = 1;
    int caixa = 0;              ///< CODCAI written (0 without an open register or on a bank)
    QList<Parcela> parcelas;
    bool gerada = false;        ///< expanded from the entry by the plan (else the entry alone)
};

/// Writes every instalment of `f` into `tabela` (its document column `chave` = `codigo`) and
/// one receivable each, numbered "<codigo>/<n>", of `origem` and receivable plan
/// `planoContas`. A typed instalment due on the issue date is received now into its account,
/// moving the account's balance; a plan received at once is received on the issue date, and a
/// generated plan's first instalment when it falls on the issue date, both without moving a
/// balance. Values bound; the caller holds the transaction.
void GravaParcelas(TADOConnection& conn, const Fechamento& f, const QString& tabela, const QString& chave, qint64 codigo,
                   financeiro::Origem origem, int planoContas);

// ---- increase and discount

/// The discount limit in force: the customer's when above 0, else the user's when it applies
/// and is above 0; none otherwise.
std::optional<double> LimiteDesconto(double limiteCliente, bool usuarioLimitado, double limiteUsuario);
/// The percentage held at −limit.
double AplicaLimite(double percentual, std::optional<double> limite);

// ---- stock

/// Lowers the stock of `codpro` by `quantidade` (raises it for a negative one); with
/// `componentes` its recipe components (`producao`) move by their share too; with `data`
/// valid the product's ULTIMAVENDA becomes it. MOBILEATUALIZA "S". Values bound; the caller
/// holds the transaction.
void MoveEstoque(TADOConnection& conn, int codpro, double quantidade, const QDate& data, bool componentes);

} // namespace zedmar::vendas
