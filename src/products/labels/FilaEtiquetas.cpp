/*
 * Turns the label queue into the print list. It decides how many copies each queue row yields,
 * which barcode symbology a code can print with, and how texts are cleaned before they go into the
 * queue. It also rebuilds etiqueta2 inside one transaction.
 */
#include "products/labels/FilaEtiquetas.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Field.h"

#include <cmath>

namespace zedmar::products {

int CopiasDaEtiqueta(double quantidade)
{
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    const double n = std::nearbyint(quantidade);
    // A NaN quantity also gives 0, because the comparison with 0 is false.
    return n > 0 ? int(n) : 0;
}

print::BarcodeType SimboloDaEtiqueta(const QString& codigo)
{
    // Anything that is not exactly 13 characters goes to Code 128 without further checks.
    if (codigo.size() != 13)
        return print::BarcodeType::Code128;
    int soma = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = codigo.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return print::BarcodeType::Code128;
        if (i < 12)
            soma += (c.unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer % 10 turns a sum ending in 0 into a check digit of 0 rather than 10.
    const int digito = (10 - soma % 10) % 10;
    return digito == codigo.at(12).unicode() - '0' ? print::BarcodeType::Ean13 : print::BarcodeType::Code128;
}

QString TextoDaFila(const QString& texto)
{
    return TiraAspas(VirgulaParaPonto(texto));
}

int GeraListaImpressao(TADOQuery& fila)
{
    TADOConnection& conn = *DM()->Connect;
    TransactionGuard tx(conn);
    // Clears the whole print list with no condition, not only one workstation's rows. Nothing is
    // committed until every row has been written.
    conn.Execute(QStringLiteral("delete from etiqueta2"));
    int total = 0;
    auto texto = [&fila](const char* coluna) { return fila.FieldByName(QLatin1String(coluna))->AsString(); };
    // Walks fila from its first row by moving its cursor, so the caller finds it at the end
    // afterwards.
    for (fila.First(); !fila.Eof(); fila.Next()) {
        const int n = CopiasDaEtiqueta(fila.FieldByName(QStringLiteral("QTDPRO"))->AsFloat());
        // A row with quantity 0 writes nothing; a quantity of 3 writes three identical rows, each
        // with a null CODETI.
        for (int i = 0; i < n; ++i)
            conn.Execute(QStringLiteral("INSERT INTO etiqueta2(CODETI,CODPRO,IDEPRO,DESPRO,PREPRO,EAN,SECAO,GRUPO,CODIGO,"
                                        "PARTILEIRA) VALUES(null,:codpro,:idepro,:despro,:prepro,:ean,:secao,:grupo,"
                                        ":codigo,:partileira)"),
                         {{QStringLiteral("codpro"), fila.FieldByName(QStringLiteral("CODPRO"))->Value()},
                          {QStringLiteral("idepro"), texto("IDEPRO")},
                          {QStringLiteral("despro"), texto("DESPRO")},
                          {QStringLiteral("prepro"), fila.FieldByName(QStringLiteral("PREPRO"))->Value()},
                          {QStringLiteral("ean"), texto("EAN")},
                          {QStringLiteral("secao"), texto("SECAO")},
                          {QStringLiteral("grupo"), texto("GRUPO")},
                          {QStringLiteral("codigo"), texto("CODIGO")},
                          {QStringLiteral("partileira"), texto("PARTILEIRA")}});
        total += n;
    }
    tx.commit();
    return total;
}

} // namespace zedmar::products
