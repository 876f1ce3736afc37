/*
 * Turns a stored order into outgoing-invoice rows. The small helpers build the additional-data
 * text, split the signed adjustment and scale NFC-e prices, and GravaRepasse calls them while it
 * copies the order. GravaRepasse reads the order, the first config and company rows and the
 * instalments with their plan names. It then inserts the header from a name/value list, inserts
 * the items and instalments under the new key and, for an NF-e, sets the weights. Every statement
 * runs through `conn` under one guard that is committed only after the order is marked.
 */
#include "sales/orders/PedidoRepasse.h"

#include "app/Funcoes.h"
#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/data/Parameters.h"

#include <QDate>
#include <QStringList>

namespace zedmar::pedido {

namespace {

// Rounds to `casas` decimals before wrapping, so a value such as 10.005 becomes a Currency to the
// cent and not the raw double.
QVariant dinheiro(double valor, int casas) { return QVariant::fromValue(Currency::fromDouble(abntRound(valor, casas))); }

QString ponto(const QString& s) { return VirgulaParaPonto(s); }

// A date column as the desk has always read it: an empty date is the date value zero.
QVariant dataOuZero(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d : QDate(1899, 12, 30);
}

} // namespace

QString DadosAdicionais(const QString& mensagem, bool enviaObs, const QString& observacao, bool enviaNumero, qint64 codped)
{
    // The message is always followed by a blank: message "Obrigado" with only the number sent and
    // order 42 gives "Obrigado Nº Ped: 42 .PEDIDO", and an empty message with both flags off gives
    // " .PEDIDO".
    QString texto = ponto(mensagem) + u' ';
    if (enviaObs)
        texto += TiraPontuacao(TiraAspas(observacao)) + u' ';
    if (enviaNumero)
        texto += QStringLiteral("Nº Ped: ") + QString::number(codped) + u' ';
    return texto + QStringLiteral(".PEDIDO");
}

DescontoNota SeparaDesconto(double vdescped)
{
    DescontoNota d;
    // Only a negative value is a discount, and its sign is dropped: -12.50 gives desconto 12.50
    // and outras 0. Zero and increases go to outras.
    if (vdescped < 0)
        d.desconto = abntRound(-vdescped, 2);
    else
        d.outras = abntRound(vdescped, 2);
    return d;
}

double PrecoNFCe(double preco, double desped)
{
    // With no percentage the price keeps 4 decimals. Otherwise it is scaled and taken to cents:
    // 10.00 at -5 gives 9.50.
    return desped == 0 ? abntRound(preco, 4) : abntRound(preco + preco * desped / 100, 2);
}

double TotalNFCe(double total, double desped)
{
    // The total goes to cents in both cases.
    return desped == 0 ? abntRound(total, 2) : abntRound(total + total * desped / 100, 2);
}

qint64 GravaRepasse(TADOConnection& conn, qint64 codped, ModeloNota modelo, const QVariant& codcof)
{
    const bool nfe = modelo == ModeloNota::NFe;
    // Everything below, the counter read included, runs inside this guard, and only the final
    // commit keeps it.
    TransactionGuard guarda(conn);

    TADOQuery pedido(nullptr, &conn);
    pedido.SQL.Add(QStringLiteral("select * from pedido where codped = :c"));
    pedido.ParamByName(QStringLiteral("c")).setValue(codped);
    pedido.Open();
    const auto p = [&](const char* c) { return pedido.FieldByName(QLatin1String(c)); };

    TADOQuery conf(nullptr, &conn);
    // Only the first config and company rows are read.
    conf.SQL.Add(QStringLiteral("select MENSAGEM, ENVIAOBSPED, ENVIANPED from config limit 1"));
    conf.Open();
    TADOQuery emp(nullptr, &conn);
    emp.SQL.Add(QStringLiteral("select ALISERVEMP from empresa limit 1"));
    emp.Open();

    TADOQuery parcelas(nullptr, &conn);
    parcelas.SQL.Add(QStringLiteral("select pedidovenc.*, fluxovenda.DESVEN as PLANO from pedidovenc left join fluxovenda on "
                                    "fluxovenda.CODVEN = pedidovenc.CODVEN where pedidovenc.codped = :c order by pedidovenc.NUMVEN"));
    parcelas.ParamByName(QStringLiteral("c")).setValue(codped);
    parcelas.Open();
    // The presence of instalments decides FORMAPAG and FATNFS.
    const bool comParcelas = !parcelas.IsEmpty();

    // The config flags are on only when they hold "S".
    const QString adicionais = DadosAdicionais(conf.FieldByName(QStringLiteral("MENSAGEM"))->AsString(),
                                               conf.FieldByName(QStringLiteral("ENVIAOBSPED"))->AsString() == QLatin1String("S"),
                                               p("OBSPED")->AsString(),
                                               conf.FieldByName(QStringLiteral("ENVIANPED"))->AsString() == QLatin1String("S"), codped);
    // Read from the first instalment, since the query is ordered by NUMVEN and still sits on its
    // first row: the plan name is cut to 30 characters and then trimmed.
    const QString formaPag = comParcelas ? ponto(parcelas.FieldByName(QStringLiteral("PLANO"))->AsString().left(30).trimmed()) : QString();
    const double desped = p("DESPED")->AsFloat();
    // One cent-rounded value fills both VLRNFS and TOTNFS.
    const QVariant total = dinheiro(p("VLRPED")->AsFloat(), 2);

    // NF-e and NFC-e keep separate counters, and both numbers land in the same NUMENFS column.
    const qint64 numero = data::nextCounter(conn, nfe ? QStringLiteral("NUMENFS") : QStringLiteral("NUMENFC"));
    // Each pair becomes a column name, a ":name" placeholder and a parameter in the loop below, so
    // a new column needs only a new pair.
    QList<std::pair<QString, QVariant>> colunas{
        {QStringLiteral("NUMENFS"), numero},
        {QStringLiteral("CODVEN"), p("CODVEN")->Value()},
        {QStringLiteral("CODCLI"), p("CODCLI")->Value()},
        {QStringLiteral("CODCOF"), codcof},
        {QStringLiteral("EMISNFS"), Clock::today()},
        {QStringLiteral("SAIDNFS"), Clock::today()},
        {QStringLiteral("HORANFS"), Clock::time().toString(QStringLiteral("HH:mm:ss"))},
        {QStringLiteral("VLRNFS"), total},
        {QStringLiteral("TOTNFS"), total},
        {QStringLiteral("TIPOFRETENFS"), QStringLiteral("0 - Emitente")},
        {QStringLiteral("ASERNFS"), emp.IsEmpty() ? QVariant(0) : emp.FieldByName(QStringLiteral("ALISERVEMP"))->Value()},
        {QStringLiteral("BICMSNFS"), 0},
        {QStringLiteral("VICMNFS"), 0},
        {QStringLiteral("BSUBNFS"), 0},
        {QStringLiteral("VIPINFS"), 0},
        {QStringLiteral("VSERNFS"), 0},
        {QStringLiteral("TIPONFS"), QStringLiteral("S")},
        {QStringLiteral("DADICNFS"), adicionais},
        {QStringLiteral("NUMEROPED"), codped},
        {QStringLiteral("TIPODOC"), nfe ? QStringLiteral("NFE") : QStringLiteral("NFC")},
        {QStringLiteral("FORMAPAG"), formaPag},
        {QStringLiteral("TIPOTRANS"), QStringLiteral("PED")},
    };
    // Without instalments FATNFS is left out of the insert altogether.
    if (comParcelas)
        colunas.push_back({QStringLiteral("FATNFS"), QStringLiteral("S")});
    // Only the NF-e header carries the adjustment and the freight; the NFC-e instead folds the
    // percentage into each item.
    if (nfe) {
        const DescontoNota d = SeparaDesconto(p("VDESCPED")->AsFloat());
        colunas.push_back({QStringLiteral("VSEGNFS"), 0});
        colunas.push_back({QStringLiteral("DESNFS"), dinheiro(d.desconto, 2)});
        colunas.push_back({QStringLiteral("VOUTNFS"), dinheiro(d.outras, 2)});
        colunas.push_back({QStringLiteral("FRETNFS"), dinheiro(p("FRETE")->AsFloat(), 2)});
    }
    QStringList nomes, marcas;
    TParameters params;
    for (const auto& [nome, valor] : colunas) {
        nomes << nome;
        marcas << u':' + nome;
        params.CreateParameter(nome).setValue(valor);
    }
    // CODNFS is passed as null so the database assigns the key that lastInsertId then returns.
    conn.Execute(QStringLiteral("insert into nfsaida (CODNFS, %1) values (null, %2)").arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 params);
    const qint64 codnfs = conn.lastInsertId();

    // Items in the list's order, newest first; the unit is the product's.
    TADOQuery itens(nullptr, &conn);
    itens.SQL.Add(QStringLiteral("select pedidoprod.*, produto.CODIGONCM as NCM, produto.cEAN as EAN, produto.cEANTRIB as EANTRIB, "
                                 "produto.INFORMACAO as INFO, unidade.DESUNI as UNIDADE from pedidoprod "
                                 "left join produto on produto.CODPRO = pedidoprod.CODPRO left join unidade on unidade.CODUNI = produto.CODUNI "
                                 "where pedidoprod.codped = :c order by pedidoprod.codaut desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(codped);
    itens.Open();
    // Ends holding the unit of the last row read, which is the oldest item, and the weight update
    // uses it as ESPECIE.
    QString especie;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        const auto i = [&](const char* c) { return itens.FieldByName(QLatin1String(c)); };
        const double preco = i("PREPRO")->AsFloat();
        const double totalItem = i("TOTPRO")->AsFloat();
        especie = i("UNIDADE")->AsString();
        QList<std::pair<QString, QVariant>> item{
            {QStringLiteral("CODPRO"), i("CODPRO")->Value()},
            {QStringLiteral("CODNFS"), codnfs},
            {QStringLiteral("QTDPRO"), i("qtdpro")->Value()},
            {QStringLiteral("PREPRO"), nfe ? abntRound(preco, 4) : PrecoNFCe(preco, desped)},
            {QStringLiteral("TOTPRO"), dinheiro(nfe ? totalItem : TotalNFCe(totalItem, desped), 2)},
            {QStringLiteral("UNPRO"), especie},
            {QStringLiteral("CODIGONCM"), i("NCM")->AsString()},
            {QStringLiteral("cEANTRIB"), ponto(i("EANTRIB")->AsString())},
            {QStringLiteral("cEAN"), ponto(i("EAN")->AsString())},
            {QStringLiteral("INFORMACAO"), ponto(i("INFO")->AsString())},
            {QStringLiteral("MARGEMPRO"), i("MARGEMPRO")->Value()},
            {QStringLiteral("CUSTOPRO"), i("CUSTOPRO")->Value()},
            {QStringLiteral("CUSTOTOTAL"), i("CUSTOTOTAL")->Value()},
        };
        // Lot data goes only to the NF-e, with empty dates sent as the date value zero.
        if (nfe) {
            item.push_back({QStringLiteral("PMCLOT"), i("PMCLOT")->Value()});
            item.push_back({QStringLiteral("DATAFABLOT"), dataOuZero(i("DATAFABLOT")->Value())});
            item.push_back({QStringLiteral("NUMLOT"), ponto(i("NUMLOT")->AsString())});
            item.push_back({QStringLiteral("VALLOT"), dataOuZero(i("VALLOT")->Value())});
        }
        QStringList n, m;
        TParameters pi;
        for (const auto& [nome, valor] : item) {
            n << nome;
            m << u':' + nome;
            pi.CreateParameter(nome).setValue(valor);
        }
        conn.Execute(QStringLiteral("insert into nfsaidaprod (%1) values (%2)").arg(n.join(QStringLiteral(", ")), m.join(QStringLiteral(", "))), pi);
    }

    // Rewinds the instalment query already used for FORMAPAG. NDUPLICATA is the instalment number
    // as text.
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
        conn.Execute(QStringLiteral("insert into nfsaidavenc (CODNFS, NUMVEN, NDUPLICATA, CODVEN, CODBAN, DATVEN, VLRVEN)"
                                    " values (:codnfs, :numven, :dup, :plano, :banco, :datven, :valor)"),
                     {{QStringLiteral("codnfs"), codnfs},
                      {QStringLiteral("numven"), parcelas.FieldByName(QStringLiteral("NUMVEN"))->Value()},
                      {QStringLiteral("dup"), parcelas.FieldByName(QStringLiteral("NUMVEN"))->AsString()},
                      {QStringLiteral("plano"), parcelas.FieldByName(QStringLiteral("CODVEN"))->Value()},
                      {QStringLiteral("banco"), parcelas.FieldByName(QStringLiteral("CODBAN"))->Value()},
                      {QStringLiteral("datven"), parcelas.FieldByName(QStringLiteral("DATVEN"))->Value()},
                      {QStringLiteral("valor"), dinheiro(parcelas.FieldByName(QStringLiteral("VLRVEN"))->AsFloat(), 2)}});

    // Runs only for an NF-e that has a positive gross or net weight: the volume is QTDPED and both
    // weights go to 3 decimals.
    if (nfe && (p("PESOB")->AsFloat() > 0 || p("PESOL")->AsFloat() > 0))
        conn.Execute(QStringLiteral("update nfsaida set QTDVOL = :vol, ESPECIE = :esp, PESOBRUTO = :pb, PESOLIQUIDO = :pl where codnfs = :c"),
                     {{QStringLiteral("vol"), p("QTDPED")->AsFloat()},
                      {QStringLiteral("esp"), especie},
                      {QStringLiteral("pb"), Arredonda(p("PESOB")->AsFloat(), 3)},
                      {QStringLiteral("pl"), Arredonda(p("PESOL")->AsFloat(), 3)},
                      {QStringLiteral("c"), codnfs}});
    // Marked inside the same transaction, so the order is flagged only together with its invoice.
    conn.Execute(QStringLiteral("update pedido set confnfe = 'S' where codped = :c"), {{QStringLiteral("c"), codped}});
    guarda.commit();
    return codnfs;
}

} // namespace zedmar::pedido
