/*
 * Standalone payable entry window. cadastro describes the pagar table, the supplier join, the
 * search options and the columns, and TFrmCadastroContas builds the window from it. The
 * constructor then places an EntradaPagar (built with false, unlike the payment window's true) on
 * TabSheet1, gives it the current cash state and passes it to conclui. It works on the same shared
 * QuPagar and DsPagar as TFrmPagamento, so both windows see one record position and edit state.
 */
#include "finance/payables/Pagar.h"

#include "data/DM.h"
#include "finance/Comum.h"
#include "finance/payables/EntradaPagar.h"

namespace zedmar {

namespace {

CadastroContas cadastro()
{
    CadastroContas c;
    c.nome = QStringLiteral("FrmPagar");
    c.caption = QStringLiteral("Contas a Pagar");
    c.tabela = QStringLiteral("pagar");
    c.parte = QStringLiteral("fornecedor");
    c.juncaoParte = QStringLiteral("pagar.codfor=fornecedor.codfor");
    c.baixa = QStringLiteral("conpag");
    c.vencimento = QStringLiteral("venpag");
    c.chave = QStringLiteral("codpag");
    c.tipoPlano = QStringLiteral("Pagamento");
    c.mensagemEdicao = QStringLiteral("É necessário Gravar{F6} os dados da conta a pagar!");
    c.ajuda = QStringLiteral("pagamento.mp4");
    c.opcoes = {{QStringLiteral("RadioDocumento"), QStringLiteral("Nº do &Documento"), QStringLiteral("pagar.numpag")},
                {QStringLiteral("RadioFornecedor"), QStringLiteral("&Fornecedor"), QStringLiteral("fornecedor.fanfor")},
                {QStringLiteral("RadioPlano"), QStringLiteral("&Plano de Contas"), QStringLiteral("plano.despla")}};
    // Picks which entry of opcoes starts selected.
    c.opcaoPadrao = 1;
    c.colunas = {{QStringLiteral("NomFor"), QStringLiteral("Fornecedor"), 0.3},
                 {QStringLiteral("NUMPAG"), QStringLiteral("Nº Documento"), 0.2},
                 {QStringLiteral("DesPla"), QStringLiteral("Plano de Contas"), 0.2},
                 {QStringLiteral("VENPAG"), QStringLiteral("Vencimento"), 0.1},
                 {QStringLiteral("VLRPAG"), QStringLiteral("Valor"), 0.1},
                 {QStringLiteral("DESCPORCPAG"), QStringLiteral("Acré/Desc"), 0.06},
                 {QStringLiteral("DESCVALORPAG"), QStringLiteral("Acré/Desc"), 0.08}};
    c.query = DM()->QuPagar;
    c.source = DM()->DsPagar;
    return c;
}

} // namespace

TFrmPagar::TFrmPagar(QWidget* owner) : TFrmCadastroContas(owner, cadastro())
{
    EntradaPagamento = new EntradaPagar(TabSheet1, false);
    EntradaPagamento->setEstadoCaixa(financas::estadoCaixaAtual());
    // conclui is called only after the entry exists and already holds a cash state.
    conclui(EntradaPagamento);
}

void TFrmPagar::FormActivate()
{
    // Re-read on every activation, so a cash register opened or closed elsewhere is seen by the
    // entry the next time this window comes forward.
    EntradaPagamento->setEstadoCaixa(financas::estadoCaixaAtual());
}

} // namespace zedmar
