#include "app/ContasPendentes.h"

#include "data/DM.h"
#include "finance/Financeiro.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QTime>
#include <QVariant>
#include <optional>

namespace zedmar {
namespace {

/// One kind of document whose instalments become accounts.
struct Fonte {
    const char* query;      ///< the shared query that runs the statement
    const char* sql;        ///< the statement, without input
    const char* documento;  ///< the document key in the statement, to read one document whole
    const char* codigo;     ///< result column: the document code
    const char* plano;      ///< result column: the instalment's payment plan
    const char* vencimento; ///< result column: the due date
    const char* data;       ///< result column: the document date
    const char* hora;       ///< result column: the document time
    const char* observacao; ///< result column appended to "Conferido " (nullptr: "Conferido")
    const char* vinculo;    ///< receivable column naming the document
    int codPla;
    int limite;
};

const Fonte kReceber[] = {
    {"QuPedidoConferencia",
     "select pedidovenc.codped, pedidovenc.numven, pedidovenc.codven, pedidovenc.datven, pedidovenc.vlrven, pedido.datped, "
     "pedido.codcli, pedidovenc.codban, pedido.obsped, pedido.codcai, pedido.horaped from pedido inner join pedidovenc on "
     "(pedidovenc.codped = pedido.codped)  left join receber on (pedido.codped = receber.codped) inner join cliente on "
     "(pedido.codcli = cliente.codcli)  where receber.codped is null ORDER BY pedido.codped DESC LIMIT 200",
     "pedido.codped", "codped", "codven", "datven", "datped", "horaped", "obsped", "CODPED", 1, 200},
    {"QuVendaConferencia",
     "SELECT vendavenc.codven, vendavenc.numven, vendavenc.codflu, vendavenc.datven AS datvenc, vendavenc.vlrven, "
     "venda.datven, venda.codcli, vendavenc.codban, venda.codcai, venda.horaven FROM venda INNER JOIN vendavenc ON "
     "(vendavenc.codven = venda.codven)  LEFT JOIN receber ON (venda.codven = receber.codven) INNER JOIN cliente ON "
     "(venda.codcli = cliente.codcli)  WHERE receber.codven IS NULL ORDER BY venda.codven DESC LIMIT 200",
     "venda.codven", "codven", "codflu", "datvenc", "datven", "horaven", nullptr, "CODVEN", 11, 200},
    {"QuOSConferencia",
     "SELECT osvenc.codos, osvenc.numven, osvenc.codven, osvenc.datven, osvenc.vlrven, os.datos, os.codcli, osvenc.codban, "
     "os.efetuado, os.codcai, os.horaos FROM os INNER JOIN osvenc ON (osvenc.codos = os.codos)  LEFT JOIN receber ON "
     "(os.codos = receber.codos) INNER JOIN cliente ON (OS.codcli = cliente.codcli)  WHERE receber.codos IS NULL ORDER BY "
     "os.codos DESC LIMIT 200",
     "os.codos", "codos", "codven", "datven", "datos", "horaos", "efetuado", "CODOS", 4, 200},
    {"QuPedido2Conferencia",
     "select pedidovenc2.codped, pedidovenc2.numven, pedidovenc2.codven, pedidovenc2.datven, pedidovenc2.vlrven, "
     "pedido2.datped, pedido2.codcli, pedidovenc2.codban, pedido2.codcai, pedido2.horaped from pedido2 inner join "
     "pedidovenc2  on (pedidovenc2.codped = pedido2.codped) left join receber on (pedido2.codped = receber.codped2) inner "
     "join cliente on (pedido2.codcli = cliente.codcli)  where receber.codped2 is null ORDER BY pedido2.codped DESC LIMIT 50",
     "pedido2.codped", "codped", "codven", "datven", "datped", "horaped", nullptr, "CODPED2", 1, 50},
};

const Fonte kPagar = {
    "QuNFEntradaConferencia",
    "select NFEntradavenc.codnfe, NFEntrada.numenfe , NFEntradavenc.numven, NFEntradavenc.codven, NFEntradavenc.datven, "
    "NFEntradavenc.vlrven, NFEntrada.entrnfe, NFEntrada.codfor, NFEntradavenc.codban, NFEntrada.codcai, NFEntrada.horanfe "
    "from  NFEntrada inner join NFEntradavenc on (NFEntradavenc.codnfe = NFEntrada.codnfe) left join pagar on "
    "(NFEntrada.codnfe = pagar.codnfe) inner join fornecedor on (NFEntrada.codfor = fornecedor.codfor)  where pagar.codnfe "
    "is null ORDER BY NFEntrada.codnfe DESC LIMIT 200",
    "NFEntrada.codnfe",
    "codnfe",
    "codven",
    "datven",
    "entrnfe",
    "horanfe",
    nullptr,
    "CODNFE",
    3,
    200,
};

/// One result row, by lower-case column name.
using Linha = QHash<QString, QVariant>;

/// The statement of `fonte` narrowed to one document and without the row limit: the rest of
/// a document that the limit cut.
QString sqlDocumento(const Fonte& fonte)
{
    const QString sql = QString::fromLatin1(fonte.sql);
    const qsizetype ordem = sql.lastIndexOf(QLatin1String(" ORDER BY "), -1, Qt::CaseInsensitive);
    const qsizetype limite = sql.lastIndexOf(QLatin1String(" LIMIT "), -1, Qt::CaseInsensitive);
    return sql.left(ordem) + QStringLiteral(" and %1 = :documento").arg(QLatin1String(fonte.documento)) + sql.mid(ordem, limite - ordem);
}

void abre(TADOQuery* query, const QString& sql)
{
    query->Close();
    query->SQL.Clear();
    query->SQL.Add(sql);
}

QList<Linha> le(TADOQuery* query)
{
    QList<Linha> linhas;
    query->Open();
    for (query->First(); !query->Eof(); query->Next()) {
        Linha linha;
        for (TField* field : query->FieldList())
            linha.insert(field->FieldName().toLower(), field->Value());
        linhas.append(linha);
    }
    query->Close();
    return linhas;
}

/// The missing instalments of `fonte`, newest documents first, at most the source's limit
/// plus the rest of a document the limit cut.
QList<Linha> pendentes(TDM* dm, const Fonte& fonte)
{
    TADOQuery* query = dm->Query(QString::fromLatin1(fonte.query));
    abre(query, QString::fromLatin1(fonte.sql));
    QList<Linha> linhas = le(query);
    if (linhas.size() < fonte.limite)
        return linhas;
    const QString codigo = QString::fromLatin1(fonte.codigo);
    const QVariant ultimo = linhas.constLast().value(codigo);
    while (!linhas.isEmpty() && linhas.constLast().value(codigo) == ultimo)
        linhas.removeLast();
    abre(query, sqlDocumento(fonte));
    query->ParamByName(QStringLiteral("documento")).setValue(ultimo);
    linhas.append(le(query));
    return linhas;
}

/// The payment plan of one instalment, read into QuFluxoVenda.
struct Plano {
    bool achado = false;
    QVariant descricao, juros, jurosDia;
    bool baixa = false;
};

Plano plano(TADOQuery* fluxo, const QVariant& codigo)
{
    fluxo->Close();
    fluxo->ParamByName(QStringLiteral("codven")).setValue(codigo);
    fluxo->Open();
    Plano p;
    if (fluxo->IsEmpty())
        return p;
    p.achado = true;
    p.descricao = fluxo->FieldByName(QStringLiteral("DESVEN"))->Value();
    p.juros = fluxo->FieldByName(QStringLiteral("JUROS"))->Value();
    p.jurosDia = fluxo->FieldByName(QStringLiteral("JUROSDIA"))->Value();
    p.baixa = fluxo->FieldByName(QStringLiteral("BAIXA"))->AsString() == QLatin1String("X");
    return p;
}

QString numero(const QVariant& documento, const QVariant& parcela)
{
    return documento.toString() + u'/' + parcela.toString();
}

/// Holds the server lock of the routines while it lives: a second workstation waits here and
/// then finds the rows the first one wrote.
class Trava {
public:
    explicit Trava(TDM* dm) : dm_(dm)
    {
        TADOQuery query(nullptr, dm_->Connect);
        query.SQL.Add(QStringLiteral("select get_lock(concat(:nome, '.', database()), :espera) as trava"));
        query.ParamByName(QStringLiteral("nome")).setValue(QString::fromLatin1(kContasPendentesLock));
        query.ParamByName(QStringLiteral("espera")).setValue(kContasPendentesEspera);
        query.Open();
        if (query.FieldByName(QStringLiteral("trava"))->AsInteger() != 1)
            throw EDatabaseError(QStringLiteral(
                "As contas pendentes estão sendo geradas em outro computador. Tente novamente em instantes."));
    }
    ~Trava()
    {
        try {
            dm_->Connect->Execute(QStringLiteral("do release_lock(concat(:nome, '.', database()))"),
                                  {{QStringLiteral("nome"), QString::fromLatin1(kContasPendentesLock)}});
        } catch (const EDatabaseError&) {
            // A lost connection has released the lock already.
        }
    }
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    TDM* dm_;
};

/// Keeps the plan query on the plan lookup while the work runs and puts the list of plans
/// back afterwards, also when an error stops the work.
class ConsultaPlano {
public:
    explicit ConsultaPlano(TDM* dm) : fluxo_(dm->QuFluxoVenda)
    {
        abre(fluxo_, QStringLiteral("select * from fluxovenda where codven=:codven"));
    }
    ~ConsultaPlano()
    {
        try {
            abre(fluxo_, QStringLiteral("select * from fluxovenda order by desven"));
            fluxo_->Open();
        } catch (const EDatabaseError&) {
            // The error that stopped the work is the one the user sees.
        }
    }
    ConsultaPlano(const ConsultaPlano&) = delete;
    ConsultaPlano& operator=(const ConsultaPlano&) = delete;
    TADOQuery* query() const { return fluxo_; }

private:
    TADOQuery* fluxo_;
};

/// The settlement of a new account: settled when due on the document date, or whatever the
/// dates when the plan settles at once (then on `dataBaixaPlano`).
struct Baixa {
    bool feita = false;
    QVariant data;
};

Baixa baixa(const Linha& linha, const Fonte& fonte, const Plano& p, const QVariant& dataBaixaPlano)
{
    Baixa b;
    const QDate vencimento = linha.value(QString::fromLatin1(fonte.vencimento)).toDate();
    const QVariant documento = linha.value(QString::fromLatin1(fonte.data));
    if (vencimento.isValid() && vencimento == documento.toDate()) {
        b.feita = true;
        b.data = documento;
    }
    if (p.baixa) {
        b.feita = true;
        b.data = dataBaixaPlano;
    }
    return b;
}

/// Writes each document's accounts in a transaction of their own: a failed insert takes back
/// the instalments of its document already posted, so the next call finds the document with
/// no account at all and writes it whole (a document with some of its rows is never completed).
class PorDocumento {
public:
    explicit PorDocumento(TADOConnection* connection) : connection_(connection) {}
    /// Called before each row: a new document commits the one before it.
    void linha(const QVariant& documento)
    {
        if (guard_ && documento == atual_)
            return;
        conclui();
        atual_ = documento;
        guard_.emplace(*connection_);
    }
    void conclui()
    {
        if (guard_)
            guard_->commit();
        guard_.reset();
    }
    ~PorDocumento() = default;
    PorDocumento(const PorDocumento&) = delete;
    PorDocumento& operator=(const PorDocumento&) = delete;

private:
    TADOConnection* connection_;
    QVariant atual_;
    std::optional<TransactionGuard> guard_;
};

financeiro::Origem origem(const Fonte& fonte)
{
    const QString coluna = QString::fromLatin1(fonte.vinculo);
    for (financeiro::Origem o : {financeiro::Origem::Pedido, financeiro::Origem::Pedido2, financeiro::Origem::OS,
                                 financeiro::Origem::NFSaida, financeiro::Origem::Venda})
        if (financeiro::colunaOrigem(o) == coluna)
            return o;
    return financeiro::Origem::Nenhuma;
}

void receber(TDM* dm, const Fonte& fonte, TADOQuery* fluxo)
{
    const QList<Linha> linhas = pendentes(dm, fonte);
    if (linhas.isEmpty())
        return;
    PorDocumento documentos(dm->Connect);
    for (const Linha& linha : linhas) {
        const QVariant documento = linha.value(QString::fromLatin1(fonte.codigo));
        documentos.linha(documento);
        const Plano p = plano(fluxo, linha.value(QString::fromLatin1(fonte.plano)));
        const QVariant vencimento = linha.value(QString::fromLatin1(fonte.vencimento));
        const Baixa b = baixa(linha, fonte, p, vencimento);

        financeiro::NovoReceber conta;
        conta.numero = numero(documento, linha.value(QStringLiteral("numven")));
        conta.origem = origem(fonte);
        conta.codigoOrigem = documento;
        conta.tipo = p.descricao.toString();
        conta.cliente = linha.value(QStringLiteral("codcli"));
        conta.plano = fonte.codPla;
        conta.emissao = linha.value(QString::fromLatin1(fonte.data)).toDate();
        conta.vencimento = vencimento.toDate();
        conta.valor = linha.value(QStringLiteral("vlrven")).toDouble();
        conta.baixado = b.feita;
        conta.recebido = b.data.toDate();
        conta.hora = linha.value(QString::fromLatin1(fonte.hora));
        conta.caixa = linha.value(QStringLiteral("codcai"));
        conta.juros = p.juros;
        conta.jurosDia = p.jurosDia;
        conta.banco = financeiro::contaOuCaixa(linha.value(QStringLiteral("codban")));
        conta.observacao = QStringLiteral("Conferido");
        if (fonte.observacao)
            conta.observacao += u' ' + linha.value(QString::fromLatin1(fonte.observacao)).toString();
        financeiro::insereReceber(*dm->Connect, conta);
    }
    documentos.conclui();
}

void pagar(TDM* dm, TADOQuery* fluxo)
{
    const Fonte& fonte = kPagar;
    const QList<Linha> linhas = pendentes(dm, fonte);
    if (linhas.isEmpty())
        return;
    PorDocumento documentos(dm->Connect);
    for (const Linha& linha : linhas) {
        const QVariant documento = linha.value(QString::fromLatin1(fonte.codigo));
        documentos.linha(documento);
        const Plano p = plano(fluxo, linha.value(QString::fromLatin1(fonte.plano)));
        const QVariant entrada = linha.value(QString::fromLatin1(fonte.data));
        const Baixa b = baixa(linha, fonte, p, entrada);

        financeiro::NovoPagar conta;
        conta.numero = numero(linha.value(QStringLiteral("numenfe")), linha.value(QStringLiteral("numven")));
        conta.tipo = p.descricao.toString();
        conta.fornecedor = linha.value(QStringLiteral("codfor"));
        conta.plano = fonte.codPla;
        conta.nota = documento;
        conta.emissao = entrada.toDate();
        conta.vencimento = linha.value(QString::fromLatin1(fonte.vencimento)).toDate();
        conta.valor = linha.value(QStringLiteral("vlrven")).toDouble();
        conta.baixado = b.feita;
        conta.pago = b.data.toDate();
        conta.hora = linha.value(QString::fromLatin1(fonte.hora));
        conta.caixa = linha.value(QStringLiteral("codcai"));
        conta.banco = financeiro::contaOuCaixa(linha.value(QStringLiteral("codban")));
        conta.observacao = QStringLiteral("Conferido");
        financeiro::inserePagar(*dm->Connect, conta);
    }
    documentos.conclui();
}

} // namespace

void GeraContasReceberPendentes(TDM* dm)
{
    if (!dm)
        dm = DM();
    Trava trava(dm);
    ConsultaPlano fluxo(dm);
    for (const Fonte& fonte : kReceber)
        receber(dm, fonte, fluxo.query());
}

void GeraContasPagarPendentes(TDM* dm)
{
    if (!dm)
        dm = DM();
    Trava trava(dm);
    ConsultaPlano fluxo(dm);
    pagar(dm, fluxo.query());
}

} // namespace zedmar
