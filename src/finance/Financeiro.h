#pragma once
// The money rules every document and finance window shares: how a receivable (`receber`) and
// a payable (`pagar`) row is written, how a receipt, a payment and their reversals change the
// row and the account balance (`banco.SALBAN`), the open cash register (`caixa`), the interest
// of an overdue receivable, the split into monthly instalments and the closing balance of a
// register.
//
//   TADOConnection& conn = *DM()->Connect;
//   financeiro::NovoReceber r;                      // a document's instalment
//   r.numero = "15/1"; r.origem = financeiro::Origem::OS; r.codigoOrigem = 15; ...
//   financeiro::insereReceber(conn, r);             // VLRMEN = VLRREC, CHEREC/CHDREC null
//   financeiro::moveSaldo(conn, 1, 50.0);           // + 50.00 on the cash drawer
//
// Every balance movement is relative ("salban = salban + x", rounded to cents in the server)
// and runs inside the caller's transaction when there is one: a balance another workstation
// moved a moment before is kept, and a failed operation leaves neither the row nor the balance
// changed. Only opening and closing a register set the balance to a value. Every value is a
// bound parameter.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TADOConnection;

namespace zedmar::financeiro {

// ------------------------------------------------------------------ receivables

/// The document a receivable belongs to: at most one of the five origin columns is set.
enum class Origem { Nenhuma,
                    Pedido,
                    Pedido2,
                    OS,
                    NFSaida,
                    Venda };

/// The origin column of `origem` ("CODPED", "CODPED2", "CODOS", "CODNFS", "CODVEN"; empty for none).
QString colunaOrigem(Origem origem);
/// The five origin columns, in the order the refusals name them.
const QStringList& colunasOrigem();

/// A receivable to insert. VLRMEN starts equal to VLRREC (`valor`).
struct NovoReceber {
    QString numero;
    Origem origem = Origem::Nenhuma;
    QVariant codigoOrigem;
    QString tipo;
    QVariant cliente;
    QVariant plano;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    bool baixado = false; ///< settled at creation (then `recebido`, `hora`, `caixa`)
    QDate recebido;
    QVariant hora;
    QVariant caixa; ///< CODCAI (null: not written)
    QVariant juros;
    QVariant jurosDia;
    QVariant banco; ///< CODBAN as given (see contaOuCaixa)
    QString observacao;
};

/// Inserts the row and gives its CODREC.
qint64 insereReceber(TADOConnection& conn, const NovoReceber& conta);

/// The account of an instalment: the instalment's own, or the cash drawer (1) when it has
/// none or 0.
QVariant contaOuCaixa(const QVariant& codban);

// ------------------------------------------------------------------ payables

/// A payable to insert. VLRPAG starts equal to VLRAGO (`valor`).
struct NovoPagar {
    QString numero;
    QString tipo;
    QVariant fornecedor;
    QVariant plano;
    QVariant nota; ///< CODNFE (null: none)
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    bool baixado = false; ///< paid at creation (then `pago`, `hora`, `caixa`)
    QDate pago;
    QVariant hora;
    QVariant caixa;
    QVariant banco;
    QString observacao;
};

qint64 inserePagar(TADOConnection& conn, const NovoPagar& conta);

// ------------------------------------------------------------------ balances and registers

/// Adds `valor` (taken to cents) to the balance of account `codban`; nothing for a null account.
void moveSaldo(TADOConnection& conn, const QVariant& codban, double valor);
/// Sets the balance of `codban` (opening and closing a register).
void defineSaldo(TADOConnection& conn, int codban, double valor);
double saldo(TADOConnection& conn, int codban);

/// The register state every document that settles money uses.
struct EstadoCaixa {
    bool controle = false; ///< config.CAIXA is "S"
    bool aberto = false;   ///< the newest register of account 1 is open
    int codigo = 0;        ///< its CODCAI, or 0
    /// The register code stamped on a row settled from account `codban`: the open register's
    /// for the cash drawer (or no account), 0 for any other account.
    int codigoPara(const QVariant& codban) const;
    /// Control is on and no register is open: settling is refused.
    bool exigeAbertura() const { return controle && !aberto; }
};
EstadoCaixa estadoCaixa(TADOConnection& conn);

/// The newest register of an account (empty when it has none).
struct Caixa {
    int codigo = 0;
    int banco = 0;
    bool aberto = false;
    QDate abertura;
    double valorAbertura = 0;
    double valorFechamento = 0;
};
std::optional<Caixa> ultimoCaixa(TADOConnection& conn, int codban);

/// Opens a register of `codban`: the `caixa` row and the balance set to the opening value.
/// Refused ("Este Caixa/Banco ainda não foi Fechado.") when the newest register is open.
int abreCaixa(TADOConnection& conn, int codban, int usuario, const QString& nomeUsuario, const QDate& data,
              const QDateTime& hora, double valor);

/// The sums of a register's closing, each in cents.
struct Fechamento {
    double recebido = 0;     ///< receivables settled under the register
    double pago = 0;         ///< payables paid under the register, at the amount paid
    double funcionarios = 0; ///< staff payments of the account from the opening day to the closing day
    double transferidoSai = 0;
    double transferidoEntra = 0;
    double saldo = 0; ///< opening value + what came in − what went out, in cents
};
/// The closing of `caixa` on `hoje`: staff payments and transfers are matched by date (their
/// rows carry no register), from the opening date to `hoje`.
Fechamento calculaFechamento(TADOConnection& conn, const Caixa& caixa, const QDate& hoje);
/// Closes the register: the row closed with the balance and the user, the account's balance
/// set to it.
void fechaCaixa(TADOConnection& conn, const Caixa& caixa, double saldoFinal, int usuario, const QString& nomeUsuario,
                const QDateTime& agora);

// ------------------------------------------------------------------ interest and instalments

struct Juros {
    double valorMensal = 0; ///< VLRMEN: VLRREC + the interest
    double valor = 0;       ///< JUROSVALOR
};
/// The interest of an open receivable on `hoje`: simple interest on VLRREC, one period of
/// `jurosDia` days at `taxa` percent per period, at least one period once overdue; none when
/// the rate rounds below 1, the period is 0, the row is not overdue or was computed today.
std::optional<Juros> calculaJuros(double vlrrec, double taxa, int jurosDia, const QDate& vencimento,
                                  const QDate& hoje, const QDate& jurosData);

struct Parcela {
    int numero = 0;
    QDate vencimento;
    double valor = 0;
};
/// `total` in `n` monthly instalments from `primeiro`: each the total / n in cents, the last
/// one taking the remainder; each due date is the one before plus the number of days of its
/// month (31 January gives 3 March in a year with a 28-day February).
QList<Parcela> divideParcelas(double total, int n, const QDate& primeiro);

/// One entry of a reversal log: "(" + who + " | Data do Estorno: dd/mm/yy hh:mm  | " +
/// `rotulo` + ": dd/mm/yy  )  " CR LF.
QString entradaEstorno(const QString& quem, const QDateTime& agora, const QString& rotulo, const QDate& data);

// ------------------------------------------------------------------ receipt and payment

/// A receipt of an open receivable.
struct Recebimento {
    qint64 codigo = 0;
    double valorRecebido = 0; ///< VLRMEN as received (below VLRREC: partial)
    QDate data;               ///< RECMEN
    QDate dataCheques;        ///< DATABAICHE of the receivable's cheques
    QString logUsuario;       ///< LOGUSU
    QTime hora;
    int caixa = 0; ///< CODCAI
    /// The rest of a partial receipt: a new open row (NUMREC + " /2").
    struct Resto {
        QDate vencimento;
        double valor = 0;
        QString observacao;
    };
    std::optional<Resto> resto;
};
/// Settles the row, adds the amount received to its account (when it has one), clears its
/// cheques and writes the rest of a partial receipt, in one transaction. Gives the numbers
/// of the cheques cleared.
QStringList recebe(TADOConnection& conn, const Recebimento& r);

/// Takes a receipt back: the row open again, the amount received taken off its account, its
/// cheques open again, a partial receipt made whole (VLRMEN = VLRREC) with its rests deleted,
/// and, when `estorno` is given, the entry appended to ESTORNO. Refused while a rest of the
/// row has been received (the money of that rest would stay on the account with no row).
void estornaRecebimento(TADOConnection& conn, qint64 codigo, const std::optional<QString>& estorno,
                        const QString& logUsuario, const QTime& hora, int caixa);

/// Pays an open payable: the row paid on `data`, VLRPAG taken off its account (when it has one).
void paga(TADOConnection& conn, qint64 codigo, const QDate& data, const QTime& hora, int caixa);
/// Takes a payment back: the row open again, VLRPAG returned to its account, the entry
/// appended to ESTORNO when given; `data` (when valid) becomes PAGAGO.
void estornaPagamento(TADOConnection& conn, qint64 codigo, const std::optional<QString>& estorno, const QDate& data,
                      const QTime& hora, int caixa);

/// The message naming the document of a receivable row ("Operação não permitida.\r\nExiste
/// ... vinculado a esta conta."); empty for a row without origin. `valores` maps the origin
/// columns (and NUMREC) to the row's values.
QString mensagemDocumento(const QHash<QString, QVariant>& valores);

/// A transfer between two accounts in one transaction: the `transferencia` row and both
/// balances moved relatively (the debited one by -valor, the credited one by +valor), so a
/// balance changed by another workstation in between is kept; gives CODTRA.
qint64 transfere(TADOConnection& conn, const QDate& data, int debitada, int creditada, double valor);
/// Takes a transfer back in one transaction: both balances returned and the row deleted.
/// False when the row no longer exists (reversed on another workstation): nothing moves.
bool estornaTransferencia(TADOConnection& conn, qint64 codtra);

/// The movement of a cash-flow scope: money received (receber.VLRMEN), paid on payables
/// (pagar.VLRPAG, what left the account) and on staff pay (pagarfun.VLRPAG), transfers out and
/// in; each sum rounded to cents.
struct MovimentoFluxo {
    double recebido = 0;
    double pago = 0;
    double funcionarios = 0;
    double transferidoSai = 0;
    double transferidoEntra = 0;
    bool vazio() const;
    /// recebido + transferidoEntra - (pago + funcionarios + transferidoSai), to cents.
    double saldo() const;
};
/// The scope: every account (`conta` empty: no transfers, they only move money between
/// accounts), or one account, and within it one register (`caixa` > 0: receivables and
/// payables settled under it); always dated from `de` to `ate`, both included.
MovimentoFluxo movimentoFluxo(TADOConnection& conn, const std::optional<int>& conta, int caixa, const QDate& de,
                              const QDate& ate);

/// A boleto title of the firm's first bank for receivable `codrec`, numbered by config's
/// NUMEROBOLETO (taken and raised in one transaction, so two workstations never share a
/// number); gives the number used.
qint64 geraBoletoReceber(TADOConnection& conn, qint64 codrec, const QDate& hoje);

/// The margins of a cost sheet: total cost over total received in whole per cent (a ratio of
/// 0.4567 gives 46.00) and that plus the extra margin; none while nothing was received.
struct Margens {
    double calculada = 0;
    double nova = 0;
};
std::optional<Margens> margensPlanilha(double totalCusto, double totalRecebido, double acrescer);

/// Applies margin `margem` (per cent) to every product of the product list (INVISIVEL "N"): LUCPRO and
/// PREPRO = cost + margem% of it, to cents. Products without a cost or with a negative one
/// keep their price and margin. Gives the number of products changed.
qint64 reajustaPrecos(TADOConnection& conn, double margem);

/// The due date of a monthly fee of day `dia` in month `mes` of `ano`, the day capped at the
/// month's last day (a fee of the 31st falls due on 30 April and 28 or 29 February).
QDate vencimentoMensalidade(int ano, int mes, int dia);
/// The year the fee generation proposes: today's, but in December the year of tomorrow (the
/// fees of January are generated in the last days of December).
int anoMensalidade(const QDate& hoje);
struct MensalidadesGeradas {
    int receber = 0;
    int pagar = 0;
};
/// One open receivable per "R" fee and one open payable per "P" fee due in `mes`/`ano`,
/// numbered "dd/mm - n" by today's date and a counter per side (in the fees' order), in one
/// transaction: a failure generates nothing.
MensalidadesGeradas geraMensalidades(TADOConnection& conn, int ano, int mes, const QDate& hoje);

/// The year of staff pay generated today for `mes`: today's, but January generated in December
/// is next January.
int anoPagamentoFuncionario(const QDate& hoje, int mes);
/// One open staff payment (`pagarfun`) per employee in name order: the salary as amount, due on
/// day `dia` (capped at the month's end) of `mes`, numbered "d/m - n", the automatic lines still
/// to come (CONDEL "S"), in one transaction. Gives the number of payments.
int geraPagamentosFuncionarios(TADOConnection& conn, int dia, int mes, const QString& tipo, int codban, const QDate& hoje);
/// VLRPAG of a staff payment from its employee's salary and its lines (additions minus
/// deductions, lines of kind "Nenhum" count for nothing), to cents; gives it.
double recalculaSalario(TADOConnection& conn, qint64 codpag);
/// The first visit of a payment's lines: CONDEL "N" and, when it has no line yet, "INSS"
/// ("Desconto", DESFUN% of the salary) and "Salário Família" ("Acréscimo") when the employee
/// has them, VLRPAG recalculated. Nothing when CONDEL is already "N". True when it ran.
bool linhasAutomaticas(TADOConnection& conn, qint64 codpag);
/// One line of a staff payment, numbered after the last; the description joins the catalogue
/// (`funcionariodetalhe`) with its kind when the catalogue lacks it; VLRPAG recalculated.
qint64 insereLinhaPagamento(TADOConnection& conn, qint64 codpag, const QString& descricao, const QString& tipo, double valor);
/// Settles (`baixa`) or reopens a staff payment: its amount off (back onto) its account
/// relatively, CONPAG "S" ("N"), the payment date `dia`; false when the row already was so.
bool baixaPagamentoFuncionario(TADOConnection& conn, qint64 codpag, bool baixa, const QDate& dia);

} // namespace zedmar::financeiro
