/*
 * Makes the printable and copyable pieces of a service order. It generates boletos for the order's
 * instalments that are still to fall due. It copies an order with its items, checking stock first.
 * It also works out where an attachment's copy lives. GeraBoletos and CopiaOS each run in one
 * transaction that commits only at its end. Instalments, receivables and boletos are never copied,
 * and a copy starts open (BAIXAOS "N", FATOS null).
 */
#include "sales/service-orders/OsDocumentos.h"

#include "platform/core/Currency.h"
#include "platform/core/Format.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "sales/service-orders/OsBanco.h"
#include "sales/shared/RegrasDocumento.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QVariantMap>

namespace zedmar::os {

namespace {

// The parameter name every statement here uses for the order code.
const QString kC = QStringLiteral("c");

// Returns the first row keyed by upper-cased column name, or an empty map when there is none. A
// lookup on the empty map then yields 0 through numero and toInt, and an empty string through
// toString.
QVariantMap umaLinha(TADOConnection& conn, const QString& sql)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    q.Open();
    QVariantMap linha;
    if (q.Eof())
        return linha;
    for (int i = 0; i < q.FieldCount(); ++i)
        linha.insert(q.Fields(i)->FieldName().toUpper(), q.Fields(i)->Value());
    return linha;
}

double numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Blanks both quote kinds, as the SQL replace calls in CopiaOS do for the copied text columns.
QString semAspas(QString s) { return s.replace(u'"', u' ').replace(u'\'', u' '); }

} // namespace

bool TemBoleto(TADOConnection& conn, qint64 codos, int perfil)
{
    TADOQuery q(nullptr, &conn);
    // Counts only boletos with CONBOL 'N'; profile 2 reads boleto3, and every other profile value
    // reads boleto.
    q.SQL.Add(QStringLiteral("select count(*) from %1 where modcod = :c and modtip = 'OS' and conbol = 'N'")
                  .arg(perfil == 2 ? QStringLiteral("boleto3") : QStringLiteral("boleto")));
    q.ParamByName(kC).setValue(codos);
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

BoletosGerados GeraBoletos(TADOConnection& conn, qint64 codos, int perfil, const QDate& hoje, bool substituir)
{
    // Profile 2 uses boleto3 and the columns suffixed "3" (BOLETOTAXA3, NUMEROBOLETO3 and so on);
    // any other value is treated as profile 1.
    const bool segundo = perfil == 2;
    const QString tabela = segundo ? QStringLiteral("boleto3") : QStringLiteral("boleto");
    const QString sufixo = segundo ? QStringLiteral("3") : QString();
    BoletosGerados gerados;
    gerados.perfil = segundo ? 2 : 1;

    TransactionGuard guard(conn);
    // Only boletos not yet sent are replaced; sent ones stay and get no duplicate check here.
    if (substituir)
        conn.Execute(QStringLiteral("delete from %1 where modcod = :c and modtip = 'OS' and (enviado is null or enviado = '' or enviado = 'N')").arg(tabela),
                     {{kC, codos}});
    TADOQuery os(nullptr, &conn);
    os.SQL.Add(QStringLiteral("select CODCLI from os where codos = :c"));
    os.ParamByName(kC).setValue(codos);
    os.Open();
    // A missing order gives a null client on every boleto instead of failing.
    const QVariant codcli = os.Eof() ? QVariant() : os.Fields(0)->Value();
    const QVariantMap empresa = umaLinha(conn, QStringLiteral("select * from empresa limit 1"));
    const QVariantMap config = umaLinha(conn, QStringLiteral("select * from config limit 1"));
    const double taxa = numero(config.value(QStringLiteral("BOLETOTAXA") + sufixo));
    const int prazo = config.value(QStringLiteral("PRAZODEV") + sufixo).toInt();
    const double juros = numero(empresa.value(QStringLiteral("BOLETOJUROS") + sufixo));
    const QString instrucoes = empresa.value(QStringLiteral("BANCOINSTRUCOES") + sufixo).toString();
    const QString contador = QStringLiteral("NUMEROBOLETO") + sufixo;

    TADOQuery parcelas(nullptr, &conn);
    parcelas.SQL.Add(QStringLiteral("select NUMVEN, DATVEN, VLRVEN from osvenc where codos = :c order by numven"));
    parcelas.ParamByName(kC).setValue(codos);
    parcelas.Open();
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next()) {
        const QDate vencimento = parcelas.FieldByName(QStringLiteral("DATVEN"))->AsDate();
        // Only instalments due after today get a boleto. With today as 10 March, one due on 10
        // March is skipped and one due on 11 March is issued; a row without a valid date is
        // skipped.
        if (!vencimento.isValid() || vencimento <= hoje)
            continue;
        const int n = parcelas.FieldByName(QStringLiteral("NUMVEN"))->AsInteger();
        const double valor = parcelas.FieldByName(QStringLiteral("VLRVEN"))->AsFloat();
        // The counter holds the number the next boleto takes.
        const qint64 numeroBoleto = data::nextCounter(conn, contador) - 1;
        conn.Execute(QStringLiteral("insert into %1 (CONBOL, NUMBOL, CODCLI, EMIBOL, VENBOL, RECBOL, VLRBOL, OBSBOL, INSBOL, PROBOL, ABABOL, DESBOL, "
                                    "JURBOL, JUROSPORCENTO, NOSBOL, PRAZODEV, MODTIP, MODCOD) values ('N', :numbol, :cli, :emi, :ven, null, :valor, "
                                    ":obs, :ins, null, :abater, :desc, :juros, :porc, :nos, :prazo, 'OS', :c)")
                         .arg(tabela),
                     {{QStringLiteral("numbol"), QString::number(numeroBoleto)},
                      {QStringLiteral("cli"), codcli},
                      {QStringLiteral("emi"), hoje},
                      {QStringLiteral("ven"), vencimento},
                      {QStringLiteral("valor"), abntRound(valor + taxa, 2)},
                      {QStringLiteral("obs"), QStringLiteral("O.S: %1 / %2").arg(codos).arg(n)},
                      {QStringLiteral("ins"), QStringLiteral("O.S: %1 / %2\r\n").arg(FormatFloat(QStringLiteral("000000"), double(codos))).arg(n) + instrucoes},
                      {QStringLiteral("abater"), abntRound(numero(empresa.value(QStringLiteral("BOLETOABATER") + sufixo)), 2)},
                      {QStringLiteral("desc"), abntRound(numero(empresa.value(QStringLiteral("BOLETODESC") + sufixo)), 2)},
                      {QStringLiteral("juros"), juros > 0 ? round2(valor * juros / 100.0) : 0.0},
                      {QStringLiteral("porc"), abntRound(numero(empresa.value(QStringLiteral("BOLETOJUROSPORC") + sufixo)), 2)},
                      {QStringLiteral("nos"), QString::number(numeroBoleto)},
                      {QStringLiteral("prazo"), prazo > 0 ? QVariant(vencimento.addDays(prazo)) : QVariant(QMetaType(QMetaType::QDate))},
                      {kC, codos}});
        // The numbers come back in instalment order, one per boleto written.
        gerados.numeros << numeroBoleto;
    }
    guard.commit();
    return gerados;
}

qint64 CopiaOS(TADOConnection& conn, qint64 codos, const QDate& hoje, const QTime& agora)
{
    TransactionGuard guard(conn);
    TADOQuery itens(nullptr, &conn);
    itens.SQL.Add(QStringLiteral("select osprod.CODPRO, osprod.QTDPRO, osprod.PREPRO, osprod.TOTPRO, osprod.MARGEMPRO, osprod.CUSTOPRO, osprod.CUSTOTOTAL, "
                                 "produto.DESPRO, produto.QTDPRO as ESTOQUE, produto.ESTNEGATIVO from osprod "
                                 "left join produto on produto.codpro = osprod.codpro where osprod.codos = :c order by osprod.codo for update"));
    itens.ParamByName(kC).setValue(codos);
    itens.Open();
    const bool move = MoveEstoque(conn);
    // The stock check weighs each product's copied quantities together before anything is written.
    QHash<int, double> pedido;
    for (itens.First(); !itens.Eof(); itens.Next())
        pedido[itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger()] += itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const int codpro = itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
        // Products allowing negative stock ("S") skip the check; the small tolerance keeps float
        // noise from failing an exact zero.
        if (itens.FieldByName(QStringLiteral("ESTNEGATIVO"))->AsString() != QLatin1String("S")
            && itens.FieldByName(QStringLiteral("ESTOQUE"))->AsFloat() - pedido.value(codpro) < -0.0000001)
            throw EstoqueInsuficiente(itens.FieldByName(QStringLiteral("DESPRO"))->AsString());
    }
    TADOQuery sit(nullptr, &conn);
    sit.SQL.Add(QStringLiteral("select DESSIT from ossituacao order by dessit limit 1"));
    sit.Open();
    const QString situacao = sit.Eof() ? QString() : semAspas(sit.Fields(0)->AsString());
    // The copy gets today as its issue date and the current time, but keeps the original's order
    // date, client, employee and totals. The totals are rounded to two places and quotes are
    // blanked in the text columns.
    conn.Execute(QStringLiteral("insert into os (emios, datos, codcli, codfun, qtdos, desos, vlros, vbrutoos, vdescos, defeito, efetuado, obsos, equios, numos, "
                                "ALTERNATIVO1, ALTERNATIVO2, baixaos, fatos, horaos, situacao) select :hoje, datos, codcli, codfun, qtdos, desos, "
                                "round(vlros, 2), round(vbrutoos, 2), round(vdescos, 2), replace(replace(defeito, '\"', ' '), '''', ' '), "
                                "replace(replace(efetuado, '\"', ' '), '''', ' '), replace(replace(obsos, '\"', ' '), '''', ' '), "
                                "replace(replace(equios, '\"', ' '), '''', ' '), replace(replace(numos, '\"', ' '), '''', ' '), "
                                "replace(replace(ALTERNATIVO1, '\"', ' '), '''', ' '), replace(replace(ALTERNATIVO2, '\"', ' '), '''', ' '), 'N', null, "
                                ":agora, :sit from os where codos = :c"),
                 {{QStringLiteral("hoje"), hoje}, {QStringLiteral("agora"), agora.toString(QStringLiteral("HH:mm:ss"))}, {QStringLiteral("sit"), situacao}, {kC, codos}});
    // The new order's key must be taken right after its insert, before the item inserts replace
    // the connection's last id.
    const qint64 novo = conn.lastInsertId();
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const int codpro = itens.FieldByName(QStringLiteral("CODPRO"))->AsInteger();
        const double qtd = itens.FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
        conn.Execute(QStringLiteral("insert into osprod (CODPRO, CODOS, QTDPRO, PREPRO, TOTPRO, MARGEMPRO, CUSTOPRO, CUSTOTOTAL) "
                                    "values (:p, :c, :q, :v, :t, :m, :cu, :ct)"),
                     {{QStringLiteral("p"), codpro},
                      {kC, novo},
                      {QStringLiteral("q"), qtd},
                      {QStringLiteral("v"), abntRound(itens.FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 4)},
                      {QStringLiteral("t"), itens.FieldByName(QStringLiteral("TOTPRO"))->Value()},
                      {QStringLiteral("m"), itens.FieldByName(QStringLiteral("MARGEMPRO"))->Value()},
                      {QStringLiteral("cu"), itens.FieldByName(QStringLiteral("CUSTOPRO"))->Value()},
                      {QStringLiteral("ct"), abntRound(itens.FieldByName(QStringLiteral("CUSTOTOTAL"))->AsFloat(), 2)}});
        if (move)
            vendas::MoveEstoque(conn, codpro, qtd, {}, false);
    }
    guard.commit();
    return novo;
}

QString PastaAnexos() { return QStringLiteral("c:\\Zedmar\\Anexos\\"); }

// Keeps only the part after the last slash or backslash, trimmed. With order 7, "C:\docs\foto.jpg"
// becomes the attachments folder + "OS7\foto.jpg", and an empty, "." or ".." name becomes "anexo".
QString CopiaAnexo(qint64 codos, const QString& arquivo)
{
    QString nome = arquivo;
    const int barra = qMax(nome.lastIndexOf(u'\\'), nome.lastIndexOf(u'/'));
    if (barra >= 0)
        nome = nome.mid(barra + 1);
    nome = nome.trimmed();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        nome = QStringLiteral("anexo");
    // Each order's copies have a folder of their own: a file of the same name attached to
    // another order never replaces this one.
    return PastaAnexos() + QStringLiteral("OS%1\\").arg(codos) + nome;
}

QString CopiaAnexoLocal(const QString& copia)
{
    if (copia.trimmed().isEmpty())
        return {};
    // Both paths are resolved to canonical form, so links and ".." segments cannot point outside
    // the attachments folder.
    const QString pasta = QFileInfo(ProgramHome::resolve(PastaAnexos())).absoluteFilePath();
    const QFileInfo local(ProgramHome::resolve(copia));
    if (!local.isFile())
        return {};
    const QString caminho = local.canonicalFilePath();
    const QString base = QFileInfo(pasta).canonicalFilePath();
    // The separator after the base makes a sibling such as a folder named Anexos2 fail the prefix
    // test. A missing attachments folder gives an empty base and refuses every path.
    if (base.isEmpty() || !caminho.startsWith(base + QLatin1Char('/')))
        return {};
    return caminho;
}

} // namespace zedmar::os
