#include "sales/shared/RegrasDocumento.h"

#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "sales/quicksale/VendaRegras.h"

namespace zedmar::vendas {

QDate ProximoVencimento(const QDate& atual, int k, const Prazos& prazos)
{
    bool mensal = true;
    for (int i = 1; i < 7; ++i)
        if (prazos[i] != 0)
            mensal = false;
    if (mensal)
        return atual.addDays(atual.daysInMonth());
    if (k <= 6 && prazos[k] > 0)
        return atual.addDays(prazos[k] - prazos[k - 1]);
    return atual;
}

QList<Parcela> ExpandeParcelas(Currency total, int n, const QDate& primeiro, const Prazos& prazos)
{
    QList<Parcela> parcelas;
    const QList<Currency> valores = venda::DivideParcelas(total, n);
    QDate data = primeiro;
    for (int k = 1; k <= valores.size(); ++k) {
        parcelas.append({k, data, valores.at(k - 1)});
        data = ProximoVencimento(data, k, prazos);
    }
    return parcelas;
}

std::optional<double> LimiteDesconto(double limiteCliente, bool usuarioLimitado, double limiteUsuario)
{
    if (limiteCliente > 0)
        return limiteCliente;
    if (usuarioLimitado && limiteUsuario > 0)
        return limiteUsuario;
    return std::nullopt;
}

double AplicaLimite(double percentual, std::optional<double> limite)
{
    if (limite && percentual < -*limite)
        return -*limite;
    return percentual;
}

void MoveEstoque(TADOConnection& conn, int codpro, double quantidade, const QDate& data, bool componentes)
{
    if (quantidade == 0)
        return;
    if (componentes) {
        TADOQuery comp(nullptr, &conn);
        comp.SQL.Add(QStringLiteral("select CODPRODUCAO, QTDPRO from producao where codpro = :p and CODPRODUCAO is not null"));
        comp.ParamByName(QStringLiteral("p")).setValue(codpro);
        comp.Open();
        for (comp.First(); !comp.Eof(); comp.Next())
            conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro - :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :c"),
                         {{QStringLiteral("q"), round3(comp.FieldByName(QStringLiteral("QTDPRO"))->AsFloat() * quantidade)},
                          {QStringLiteral("c"), comp.FieldByName(QStringLiteral("CODPRODUCAO"))->AsInteger()}});
    }
    if (data.isValid())
        conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro - :q, ultimavenda = :d, produto.MOBILEATUALIZA = 'S' "
                                    "WHERE produto.codpro = :p"),
                     {{QStringLiteral("q"), quantidade}, {QStringLiteral("d"), data}, {QStringLiteral("p"), codpro}});
    else
        conn.Execute(QStringLiteral("UPDATE produto SET produto.qtdpro = produto.qtdpro - :q, produto.MOBILEATUALIZA = 'S' WHERE produto.codpro = :p"),
                     {{QStringLiteral("q"), quantidade}, {QStringLiteral("p"), codpro}});
}

} // namespace zedmar::vendas
