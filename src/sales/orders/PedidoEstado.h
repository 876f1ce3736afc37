#pragma once
// The order form's unit state: values that live for the whole run, shared by every instance
// of the form and read by other steps (ManterLista, ProdutosSoComEstoque, PedidoCopiado,
// TransNFCAtiva, VoltaListaPedido, ImprimeSoFechado, ClienteChamado, CaixaAberto,
// CodigoCaixaAberto, CodigoCaixa, PedidoAbrir, AcaoFinal, ConsultaParcelas,
// LiberaAlteracaoCopia).

#include <QHash>
#include <QString>

namespace zedmar::pedido_estado {

inline QString& estado(const QString& nome)
{
    static QHash<QString, QString> valores{{QStringLiteral("CodigoCaixa"), QStringLiteral("0")},
                                           {QStringLiteral("CodigoCaixaAberto"), QStringLiteral("0")},
                                           {QStringLiteral("CaixaAberto"), QStringLiteral("N")}};
    return valores[nome];
}

inline bool sim(const QString& v) { return v == QLatin1String("S"); }

} // namespace zedmar::pedido_estado
