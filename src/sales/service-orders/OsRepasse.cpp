/*
 * Reads the order header, its instalments joined to their plan's description and its items, then
 * inserts the invoice header, the item rows and the instalment rows, all under one
 * TransactionGuard committed only after the last insert. GravaRepasse returns 0 when the order row
 * is missing, before the counter is taken. The order's adjustment is written two ways: on an NF-e
 * as separate discount or increase amounts in the header, on an NFC-e folded into each item's
 * price and total using the DESOS percentage. CFOPDoRepasse only chooses between two given values
 * and touches no data.
 */
#include "sales/service-orders/OsRepasse.h"

#include "platform/core/Clock.h"
#include "platform/core/Currency.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/NextNumber.h"
#include "platform/data/Parameters.h"

#include <QStringList>

namespace zedmar::os {

namespace {

// Takes the string by value, so the caller's text keeps its commas; every comma becomes a dot.
QString virgulaPonto(QString s) { return s.replace(u',', u'.'); }

// Rounds with abntRound to `casas` places before converting: prices are kept at 4 places, totals
// at 2.
QVariant dinheiro(double valor, int casas) { return QVariant::fromValue(Currency::fromDouble(abntRound(valor, casas))); }

} // namespace

QVariant CFOPDoRepasse(Documento documento, const QString& ufCliente, const QString& ufEmpresa, const QVariant& cof1, const QVariant& cof2)
{
    // An NFC-e always gets cof1, even when the customer's state differs from the company's.
    if (documento == Documento::NFe && ufCliente != ufEmpresa)
        return cof2;
    return cof1;
}

qint64 GravaRepasse(TADOConnection& conn, const Repasse& r)
{
    const bool nfe = r.documento == Documento::NFe;
    // Every return or exception before guard.commit() leaves the transaction uncommitted.
    TransactionGuard guard(conn);
    TADOQuery os(nullptr, &conn);
    os.SQL.Add(QStringLiteral("select CODCLI, VLROS, DESOS, VDESCOS from os where codos = :c"));
    os.ParamByName(QStringLiteral("c")).setValue(r.codos);
    os.Open();
    // Returning here, before nextCounter, means a missing order consumes no invoice number.
    if (os.Eof())
        return 0;
    TADOQuery parcelas(nullptr, &conn);
    parcelas.SQL.Add(QStringLiteral("select osvenc.NUMVEN, osvenc.CODVEN, osvenc.CODBAN, osvenc.DATVEN, osvenc.VLRVEN, fluxovenda.DESVEN from osvenc "
                                    "left join fluxovenda on fluxovenda.codven = osvenc.codven where osvenc.codos = :c order by osvenc.numven"));
    parcelas.ParamByName(QStringLiteral("c")).setValue(r.codos);
    parcelas.Open();
    // The instalment query stays on its first row, whose plan description fills FORMAPAG below,
    // cut to 30 characters and trimmed.
    const bool comParcelas = !parcelas.IsEmpty();

    // The counter is taken inside the transaction, so the number belongs to this invoice only if
    // the commit happens.
    const qint64 numero = data::nextCounter(conn, nfe ? QStringLiteral("NUMENFS") : QStringLiteral("NUMENFC"));
    const QString referencia = r.citaOS ? QStringLiteral("OS: %1 ").arg(r.codos) : QString();
    const double vdesc = os.FieldByName(QStringLiteral("VDESCOS"))->AsFloat();
    const double desos = os.FieldByName(QStringLiteral("DESOS"))->AsFloat();
    // VLROS is rounded to the cent once and used for both VLRNFS and TOTNFS.
    const QVariant total = dinheiro(os.FieldByName(QStringLiteral("VLROS"))->AsFloat(), 2);
    // colunas and valores are paired by position in the loop below, so a column added here needs
    // its value at the same index in valores; both hold 22 entries.
    QStringList colunas{QStringLiteral("NUMENFS"), QStringLiteral("CODVEN"), QStringLiteral("CODCLI"), QStringLiteral("CODCOF"),
                        QStringLiteral("EMISNFS"), QStringLiteral("SAIDNFS"), QStringLiteral("HORANFS"), QStringLiteral("VLRNFS"),
                        QStringLiteral("TOTNFS"), QStringLiteral("TIPOFRETENFS"), QStringLiteral("ASERNFS"), QStringLiteral("BICMSNFS"),
                        QStringLiteral("VICMNFS"), QStringLiteral("BSUBNFS"), QStringLiteral("VIPINFS"), QStringLiteral("VSERNFS"),
                        QStringLiteral("TIPONFS"), QStringLiteral("DADICNFS"), QStringLiteral("NUMEROPED"), QStringLiteral("TIPODOC"),
                        QStringLiteral("FORMAPAG"), QStringLiteral("TIPOTRANS")};
    // DADICNFS is the message with its commas turned to dots, a space, the "OS: <code> " reference
    // when citaOS is set, then ".PEDIDO".
    QVariantList valores{numero,
                         r.vendedor,
                         os.FieldByName(QStringLiteral("CODCLI"))->Value(),
                         r.codcof,
                         Clock::today(),
                         Clock::today(),
                         Clock::time().toString(QStringLiteral("HH:mm:ss")),
                         total,
                         total,
                         QStringLiteral("0 - Emitente"),
                         r.aliquotaServico,
                         0,
                         0,
                         0,
                         0,
                         0,
                         QStringLiteral("S"),
                         virgulaPonto(r.mensagem) + u' ' + referencia + QStringLiteral(".PEDIDO"),
                         r.codos,
                         nfe ? QStringLiteral("NFE") : QStringLiteral("NFC"),
                         comParcelas ? virgulaPonto(parcelas.FieldByName(QStringLiteral("DESVEN"))->AsString().left(30).trimmed()) : QString(),
                         QStringLiteral("OS")};
    if (comParcelas) {
        colunas << QStringLiteral("FATNFS");
        valores << QStringLiteral("S");
    }
    if (nfe) {
        colunas << QStringLiteral("DESNFS") << QStringLiteral("VOUTNFS");
        // VDESCOS below zero is a discount: -15.50 gives DESNFS 15.5000 and VOUTNFS 0; a positive
        // value goes to VOUTNFS instead, and 0 writes zero in both.
        valores << (vdesc < 0 ? dinheiro(-vdesc, 4) : QVariant(0)) << (vdesc < 0 ? QVariant(0) : dinheiro(vdesc, 4));
    }
    QStringList marcas;
    TParameters params;
    // Column names come only from the literals above; every value goes through a bound ":<column>"
    // parameter.
    for (int i = 0; i < colunas.size(); ++i) {
        marcas << QStringLiteral(":") + colunas[i];
        params.CreateParameter(colunas[i]).setValue(valores[i]);
    }
    // CODNFS is inserted as null, leaving the database to assign the key, which lastInsertId then
    // reads on the same connection.
    conn.Execute(QStringLiteral("insert into nfsaida (CODNFS, %1) values (null, %2)").arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 params);
    const qint64 codnfs = conn.lastInsertId();

    TADOQuery itens(nullptr, &conn);
    itens.SQL.Add(QStringLiteral("select osprod.CODPRO, osprod.QTDPRO, osprod.PREPRO, osprod.TOTPRO, osprod.MARGEMPRO, osprod.CUSTOPRO, osprod.CUSTOTOTAL, "
                                 "produto.CODIGONCM, produto.cEANTRIB, produto.cEAN, produto.INFORMACAO, unidade.DESUNI from osprod "
                                 "left join produto on produto.codpro = osprod.codpro left join unidade on unidade.coduni = produto.coduni "
                                 "where osprod.codos = :c order by osprod.codo desc"));
    itens.ParamByName(QStringLiteral("c")).setValue(r.codos);
    itens.Open();
    // The NFC-e carries the order's percentage inside each item's price and total.
    const bool espalha = !nfe && desos != 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // With espalha, a price of 10.00 and DESOS -10 gives 9.00, rounded to 2 places; without it
        // the price keeps 4 places, while the item total is rounded to 2 either way.
        const double preco = itens.FieldByName(QStringLiteral("PREPRO"))->AsFloat();
        const double totalItem = itens.FieldByName(QStringLiteral("TOTPRO"))->AsFloat();
        conn.Execute(QStringLiteral("insert into nfsaidaprod (CODPRO, CODNFS, QTDPRO, PREPRO, TOTPRO, UNPRO, CODIGONCM, cEANTRIB, cEAN, INFORMACAO, "
                                    "MARGEMPRO, CUSTOPRO, CUSTOTOTAL) values (:codpro, :codnfs, :qtd, :preco, :total, :un, :ncm, :eantrib, :ean, :info, "
                                    ":margem, :custo, :custototal)"),
                     {{QStringLiteral("codpro"), itens.FieldByName(QStringLiteral("CODPRO"))->Value()},
                      {QStringLiteral("codnfs"), codnfs},
                      {QStringLiteral("qtd"), itens.FieldByName(QStringLiteral("QTDPRO"))->Value()},
                      {QStringLiteral("preco"), espalha ? dinheiro(preco + preco * desos / 100, 2) : dinheiro(preco, 4)},
                      {QStringLiteral("total"), dinheiro(espalha ? totalItem + totalItem * desos / 100 : totalItem, 2)},
                      {QStringLiteral("un"), itens.FieldByName(QStringLiteral("DESUNI"))->AsString().trimmed()},
                      {QStringLiteral("ncm"), itens.FieldByName(QStringLiteral("CODIGONCM"))->AsString()},
                      {QStringLiteral("eantrib"), virgulaPonto(itens.FieldByName(QStringLiteral("cEANTRIB"))->AsString())},
                      {QStringLiteral("ean"), virgulaPonto(itens.FieldByName(QStringLiteral("cEAN"))->AsString())},
                      {QStringLiteral("info"), virgulaPonto(itens.FieldByName(QStringLiteral("INFORMACAO"))->AsString())},
                      {QStringLiteral("margem"), itens.FieldByName(QStringLiteral("MARGEMPRO"))->Value()},
                      {QStringLiteral("custo"), itens.FieldByName(QStringLiteral("CUSTOPRO"))->Value()},
                      {QStringLiteral("custototal"), itens.FieldByName(QStringLiteral("CUSTOTOTAL"))->Value()}});
    }
    // The instalment query is rewound with First() because it was left on its first row;
    // NDUPLICATA takes NUMVEN as text, and an order without instalments writes none.
    for (parcelas.First(); !parcelas.Eof(); parcelas.Next())
        conn.Execute(QStringLiteral("insert into nfsaidavenc (CODNFS, NDUPLICATA, NUMVEN, CODVEN, CODBAN, DATVEN, VLRVEN) "
                                    "values (:codnfs, :dup, :numven, :plano, :banco, :datven, :valor)"),
                     {{QStringLiteral("codnfs"), codnfs},
                      {QStringLiteral("dup"), parcelas.FieldByName(QStringLiteral("NUMVEN"))->AsString()},
                      {QStringLiteral("numven"), parcelas.FieldByName(QStringLiteral("NUMVEN"))->Value()},
                      {QStringLiteral("plano"), parcelas.FieldByName(QStringLiteral("CODVEN"))->Value()},
                      {QStringLiteral("banco"), parcelas.FieldByName(QStringLiteral("CODBAN"))->Value()},
                      {QStringLiteral("datven"), parcelas.FieldByName(QStringLiteral("DATVEN"))->Value()},
                      {QStringLiteral("valor"), dinheiro(parcelas.FieldByName(QStringLiteral("VLRVEN"))->AsFloat(), 2)}});
    // Reached only when every insert succeeded; the new header key is the result.
    guard.commit();
    return codnfs;
}

} // namespace zedmar::os
