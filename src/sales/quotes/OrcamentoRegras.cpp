/*
 * Quote rules with no window or database: item prices and the discount floor, header totals and
 * the check of an entered amount, instalment plans handed to the order and quick-sale rules,
 * workstation comparison, observation texts and the stock a conversion needs. OrcamentoBanco calls
 * ObservacaoPedido, ObservacaoVenda, Respalha and FaltaEstoque while it writes.
 */
#include "sales/quotes/OrcamentoRegras.h"

#include "app/Funcoes.h"
#include "platform/core/Format.h"
#include "platform/core/RoundABNT.h"
#include "sales/quicksale/VendaRegras.h"

#include <QMap>
#include <algorithm>

namespace zedmar::orcamento {

Currency PrecoDoItem(bool atacado, Currency precoLista, Currency precoAtacado)
{
    return atacado && precoAtacado > Currency() ? precoAtacado : precoLista;
}

// There is no floor unless price change is allowed, limiting is on and the percentage is above 0.
// A wholesale quote then takes the wholesale price to the cent, whatever the percentage. A retail
// quote takes the list price less the percentage: 10 on 50.00 gives 45.00.
std::optional<Currency> PrecoMinimo(const LimiteItem& limite, bool atacado, Currency precoLista, Currency precoAtacado)
{
    if (!limite.alteraPreco || !limite.limita || limite.percentual <= 0)
        return std::nullopt;
    if (atacado)
        return round2(precoAtacado);
    const Currency desconto = Currency::fromDouble(limite.percentual) / Currency(100) * precoLista;
    return round2(precoLista - desconto);
}

QString MensagemLimite(Currency minimo)
{
    return QStringLiteral("Limite de desconto atingido.\nValor mínimo permitido RS ")
           + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), minimo);
}

// ajuste carries the sign of percentual: 200.00 with -10 gives ajuste -20.00 and total 180.00, and
// with 5 gives 10.00 and 210.00.
Totais CalculaTotais(double somaQtd, Currency somaVlr, double percentual)
{
    Totais t;
    t.quantidade = somaQtd;
    t.bruto = somaVlr;
    t.ajuste = Currency::fromDouble(percentual) * somaVlr / Currency(100);
    t.total = somaVlr + t.ajuste;
    return t;
}

QList<Parcela> GeraParcelas(Currency total, int n, const QDate& primeiro, const Prazos& prazos)
{
    // n below 1 is raised to 1, so n 0 still gives one instalment holding the whole total.
    return pedido::ExpandeParcelas(total, std::max(n, 1), primeiro, prazos);
}

QList<Currency> Respalha(Currency total, int n)
{
    return venda::DivideParcelas(total, n);
}

Conferencia ConfereValor(Currency somaItens, double percentual, Currency informado)
{
    // With 180.00 expected, 179.50 passes (180.50 is not below), 178.90 is Abaixo (179.90 is
    // below) and 180.01 is Acima.
    const Currency esperado = round2(CalculaTotais(0, somaItens, percentual).total);
    if (round2(informado + Currency(1)) < esperado)
        return Conferencia::Abaixo;
    if (round2(informado) > esperado)
        return Conferencia::Acima;
    return Conferencia::Confere;
}

QString MensagemConferencia(Conferencia c)
{
    switch (c) {
    case Conferencia::Abaixo: return QStringLiteral("O VALOR TOTAL informado está abaixo do valor.");
    case Conferencia::Acima: return QStringLiteral("O VALOR TOTAL informado está acima do valor.");
    // Confere has no message and falls through to the empty text.
    case Conferencia::Confere: break;
    }
    return {};
}

bool MesmoComputador(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool PerguntaOutroTerminal(const QString& nomePcOrcamento, const QString& nomePcLocal, const QDate& emissao,
                           const QDate& hoje, bool temParcelas)
{
    return !MesmoComputador(nomePcOrcamento, nomePcLocal) && emissao == hoje && !temParcelas;
}

QString MensagemOutroTerminal()
{
    return QStringLiteral("ATENÇÃO!\nOutro Terminal/Caixa pode estar operando neste orçamento.\n"
                          "Gostaria de acessa-lo mesmo assim ?");
}

QString ObservacaoPedido(qint64 codorc, const QString& obs, bool fechado)
{
    return QStringLiteral("Gerado do Orçamento: ") + QString::number(codorc)
           + (fechado ? QStringLiteral("  ") : QStringLiteral(" ")) + TiraPontuacao(TiraAspas(obs));
}

QString ObservacaoVenda(const QString& obs)
{
    return TiraAspas(obs).replace(u',', u'.');
}

std::optional<Falta> FaltaEstoque(const QList<ItemEstoque>& itens)
{
    struct Soma {
        QString descricao;
        double estoque = 0;
        Currency quantidade;
    };
    QMap<int, Soma> produtos;
    QList<int> ordem;
    for (const ItemEstoque& i : itens) {
        if (i.negativoPermitido)
            continue;
        if (!produtos.contains(i.codpro)) {
            produtos.insert(i.codpro, {i.descricao, round3(i.estoque), {}});
            ordem << i.codpro;
        }
        // Each line's quantity is rounded to three decimals before it is added.
        produtos[i.codpro].quantidade += Currency::fromDouble(round3(i.quantidade));
    }
    for (int codpro : ordem) {
        const Soma& s = produtos[codpro];
        if (Currency::fromDouble(s.estoque) - s.quantidade < Currency())
            return Falta{s.descricao, s.estoque, s.quantidade.toDouble()};
    }
    return std::nullopt;
}

QString MensagemFalta(const Falta& f)
{
    // faltam is the quantity less the stock: 3.5 against 3 shows 0.5.
    const Currency faltam = Currency::fromDouble(f.quantidade) - Currency::fromDouble(f.estoque);
    return QStringLiteral("Quantidade em estoque não disponível.\r\n") + f.descricao + QStringLiteral("\r\nEstoque atual: ")
           + FloatToStr(f.estoque) + QStringLiteral("\r\nQtd.  Vendida: ") + FloatToStr(f.quantidade)
           + QStringLiteral("\r\n            Faltam: ") + FloatToStr(faltam.toDouble());
}

} // namespace zedmar::orcamento
