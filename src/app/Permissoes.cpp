/*
 * Hides and shows the main window's menu items and toolbar buttons by the logged-in user's rights
 * and a few settings of the config row. Everything in two fixed lists is first made visible and
 * enabled. Then the feature flags hide items in table order, together with their group rules,
 * followed by the help and price-list items. The per-report flags come last, and they can only
 * hide. Items are addressed by component name through the main window, and the toolbar stays
 * hidden while the changes are made.
 */
#include "app/Permissoes.h"

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "platform/services/Session.h"

#include <QToolBar>
#include <functional>

namespace {

// Empty when the query is missing, closed or has no row, or lacks the column, so a flag read this
// way never equals "S".
QString flag(TADOQuery* q, const char* column)
{
    if (!q || !q->Active() || q->IsEmpty())
        return {};
    TField* f = q->FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

QStringList names(const char* list)
{
    // Lists are single strings of component names separated by spaces; repeated spaces yield no
    // empty names.
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One feature flag: the column it is read from, whether that column comes from the config row
// instead of the user's row, and the items it shows when the value is "S" and hides otherwise.
struct FlagRule {
    const char* column;
    bool fromConfig;
    const char* items;
};

// Feature flags in the order they are applied; the group rules run right after the flag named
// in `after`.
const FlagRule featureRules[] = {
    {"BANCO", false, "Bancos1"},
    {"CLIENTE", false, "Clientes1 cxclientes Clientes2"},
    {"FORNECEDOR", false, "Fornecedores1 cxFornecedor Fornecedores3"},
    {"VENDEDOR", false, "Vendedores1 cxVendedores"},
    {"FUNCIONARIO", false, "Funcionrio1"},
    {"TRANSPORTADORA", false, "ransportadora1"},
    {"PRODUTO", false, "Produtos1 cxProdutos"},
    {"EMPRESA", false, "Empresa1"},
    {"ENTIDADE", false, "Entidades1"},
    {"MENSALIDADE", false, "Mensalidades1"},
    {"RELCADASTRAR", false, "Relatrios5"},
    {"NFENTRADA", false, "PedidosdeCompra1 cxButton8 EntradasporPerodo1 ItensdaNFEntrada1 ProdutosComprados1"},
    {"REQUISICAO", false, "Requisio1"},
    {"RELCOMPRA", false, "RelCompra"},
    {"ORCAMENTO", false, "Oramentos1 cxButton2 OramentosporPerodo1 OramentoporCliente1 OramentoporVendedor1 OramentoporVendedorProdutos1 OramentosProdutosOrados1 OramentosTransfemPeddeVenda1"},
    {"VENDARAPIDA", false, "VendaRpida1 cxVenda VendasRpidaDiria1 VendaRpidaporPerodo1 VendaRpidaporPerodoResumido1 VendaRpidaProdutosVendidos1 VendaRpidapor1 VendaRpidaPorCliente1 VendaRpidaporFornecedor1 VendaRpidaporVendedor1 VendaRpidaComissoparaVendedor1 VendaRpidaCurvaABC1 VendaRpidaComissoparaVendedorporProduto1 VendaRpidaProdutosVendidosporVendedor1 VendaRpidaporFaturamento1 VendaRpidaPorFluxodeVenda1 VendaRpidaSeparaopEntrega1 VendaRpidaProdutosVendidosporGrupo1 VemdaRpida1 VendaRpidaClientequenocompramamuitotempo1"},
    {"PEDIDODEVENDA", false, "PedidosdeVenda1 cxPedidoDeVenda VendasDirias1 VendasporPerodo1 VendasporCliente1 PedidodeVendaporVendedorCliente1 PeddeVendaRomaneio1 PeddeVendaporFornecedor1 VendasporVendedor2 VendasporVendedor1 PeddeVendaporProduto1 PeddeVendaProdutosVendidosporClientes1 PeddeVenda1 PedidodeVendaporFluxo1 FaturadoporPedidodeVenda1 ComissoparaVendedor1 ComissodeVendedorporProduto1 PeddeVendaCurvaABC1 PeddeVendaporRotaCidades1 PeddeVendaEstoqueparaReposio1 PeddeVendaProdutosVendidosporGrupo1 PeddeVendaporMarca1 PedidosdeVendaComNotaNFeNFCe1 PedidodeVendanoEntreguesaosClientes1 PedVendaClientesquemaisCompraram1"},
    {"RESUMOVENDA", false, "ResumodeVendas1 cxResumoDeVendas"},
    {"NFSAIDA", false, "NotaFiscaldeSada1 cxNfe NotaFiscalporPerodo1 NotaFiscalporCPFouCNPJ1 NotaFiscalporCFOP1 NotaFiscalProdutosVendidos1 NotaFiscalporVendedor1 NotaFiscalTransmitidaseNoTransmitidas1 NotaFiscalAgrupadoporNCM1 NotaFiscalPorPISeCOFINS1"},
    {"ORDEMDESERVICO", false, "OrdemdeServio1 CxOS OrdemdeServioporPerodo1 OrdemdeServioCurvaABC1 OrdemdeServioporCliente1 OrdemdeServioporFluxodeVenda1 OrdemdeServioporProdutoseServiosEfetuados1 OrdemdeServioServioseProdutosUtilizadosporVendedor1 ComissoparaVendedor2 PeddeVendaComissoparaVendedorporProdutos1 OrdemdeServioporFaturamento1"},
    {"PEDIDO2", false, "PedidosRestaurante1 cxPedido2 Ped21 PeddeVendaComissoparaVendedor1 PeddeVendaProdutosVendidos1"},
    {"PLANILHACUSTO", false, "PlanilhadeCustos1"},
    {"RELVENDA", false, "RelVenda"},
    {"CONTARECEBER", false, "ContasaReceber1 cxButton5 cxRecebimento ContasaReceber3 ContasRecebidas1"},
    {"FLUXODECAIXA", false, "cxCaixa"},
    {"CONTAPAGAR", false, "ContasaPagar1 cxButton6 cxPagamentos ContasPagas1 ContasaPagaporBanco1 ContasaPagar2 ContasaPagarporEmisso1 ContasaPagarporBanco3"},
    {"PAGARFUNCIONARIO", false, "Funcionrios2 ContasPagaporFuncionrio1 ContasaPagarporFuncionrio1"},
    {"CHEQUES", false, "Cheques1 cxButton7 cxButton1 Cheques2 ChequesBaixados1"},
    {"RECIBO", false, "Recibos1 cxButton3"},
    {"GERAMENSALIDADE", false, "Mensalidades2"},
    {"CAIXA", false, "ControledeCaixa1"},
    {"TRANSFERENCIA", false, "MovimentaodeBanco1"},
    {"BOLETO", false, "GeraBoleto1 cxButton9"},
    {"CONTROLEHORARIO", false, "ControldedeHorrios1"},
    {"RELFINANCEIRO", false, "RelFinanceiro"},
    {"ENTESTOQUE", false, "Movimentaodeentrada1 MovimentaodeEntrada2"},
    {"SAIESTOQUE", false, "MovimentaodeSada1 MovimentaodeSadasporCliente1"},
    {"RELESTOQUE", false, "RelEstoque"},
    {"DEPCONFIG", true, "N42 ConsultaEstoqueAlmoxarifado1"},
    {"CONFGERAL", false, "Lembrete1"},
    {"ALTERACAOPRECO", false, "Manuteno1"},
};

// Made visible before any rule runs, so a second login does not keep items hidden for the previous
// user; items in neither this list nor any rule keep their earlier state.
const char* resetVisible =
    "ToolButton2 cxButton8 ToolButton7 ToolButton9 ToolButton10 cxButton2 cxVenda cxPedidoDeVenda "
    "cxResumoDeVendas cxPedido2 CxOS cxNfe ToolButton4 cxButton5 cxRecebimento cxCaixa cxButton6 "
    "cxPagamentos cxButton7 cxButton1 cxButton9 cxButton3 ToolButton3 cxButton4 ToolButton5 cxCalculadora "
    "ToolButton6 cxLogoff cxSair cxButton10 Compras1 Oramentos1 NovoCriarListadePreoPersonalizada1 "
    "PedidosdeVenda1 ResumodeVendas1 NotaFiscaldeSada1 OrdemdeServio1 N8 PedidosRestaurante1 "
    "OramentosporPerodo1 OramentoporCliente1 OramentosTransfemPeddeVenda1 N15 N11 "
    "PeddeVendaEstoqueparaReposio1 PlanilhadeCustos1 N20 N32 Financeira1 GerarSintegra1 N33 "
    "ClientesMalaDiretaEMails1 HistticoporCliente1 HistricodeCliente1 Manuteno1 Lembrete2 "
    "ExportarNFeEmitidas1 AjustaPreo1 OramentoporVendedor1 OramentoporVendedorProdutos1 "
    "OramentosProdutosOrados1 EstoqueporPerodo1 EstoquedeInventrio1";
// Enabled again on each run; nothing in this function disables them.
const char* resetEnabled =
    "Oramentos1 PedidosdeVenda1 OrdemdeServio1 CadastrodeContas1 RecebimentosdeContas1 "
    "CadastramentodeContas1 Pagamentosdecontas1 PrDatados1 ControledeCheques1 Recibos1";

// A report flag: when the user's column is exactly "N" its items are hidden; any other value
// leaves them as the feature rules set them.
struct ReportRule {
    const char* column;
    const char* items;
};
const ReportRule reportRules[] = {
    {"PEDDIARIO", "VendasDirias1"},
    {"PEDPERIODO", "VendasporPerodo1"},
    {"PEDCLIENTEFORM", "VendasporCliente1"},
    {"PEDCLIENTEVEN", "PedidodeVendaporVendedorCliente1"},
    {"PEDPRODUTOVENDIDOCLI", "PeddeVendaProdutosVendidosporClientes1"},
    {"PEDVENDEDOR", "VendasporVendedor2"},
    {"PEDVENDEDORPROD", "VendasporVendedor1"},
    {"PEDPRODUTOVENEDIDO", "PeddeVendaporProduto1"},
    {"PEDPRODUTOVENDIDOVEN", "PeddeVenda1"},
    {"PEDPRODUTOVENDIDOGRU", "PeddeVendaProdutosVendidosporGrupo1"},
    {"PEDPRODUTOVENDIDOFOR", "PeddeVendaporFornecedor1"},
    {"PEDESTOQUEDISP", "PeddeVendaEstoqueparaReposio1"},
    {"PEDFLUXOVENDA", "PedidodeVendaporFluxo1"},
    {"PEDFATURA", "FaturadoporPedidodeVenda1"},
    {"PEDCOMISSAOVEN", "ComissoparaVendedor1"},
    {"PEDCOMISSAOVENPROD", "ComissodeVendedorporProduto1"},
    {"PEDCURVA", "PeddeVendaCurvaABC1"},
    {"PEDROTA", "PeddeVendaporRotaCidades1"},
    {"PEDMARCA", "PeddeVendaporMarca1"},
    {"PEDROMANEIO", "PeddeVendaRomaneio1"},
    {"PEDNAOENTREGUE", "PedidodeVendanoEntreguesaosClientes1"},
    {"PEDCLIENTESMAIS", "PedVendaClientesquemaisCompraram1"},
    {"VENDIARIO", "VendasRpidaDiria1"},
    {"VENPERIODO", "VendaRpidaporPerodo1 VendaRpidaporPerodoResumido1"},
    {"VENCLIENTEFORM", "VendaRpidaPorCliente1"},
    {"VENVENDEDOR", "VendaRpidaporVendedor1"},
    {"VENFLUXOVENDA", "VendaRpidaPorFluxodeVenda1"},
    {"VENFATURA", "VendaRpidaporFaturamento1"},
    {"VENPRODUTOVENEDIDO", "VendaRpidaProdutosVendidos1"},
    {"VENPRODUTOVENDIDOCLI", "VendaRpidapor1"},
    {"VENPRODUTOVENDIDOGRU", "VendaRpidaProdutosVendidosporGrupo1"},
    {"VENPRODUTOVENDIDOVEN", "VendaRpidaProdutosVendidosporVendedor1"},
    {"VENPRODUTOVENDIDOFOR", "VendaRpidaporFornecedor1"},
    {"VENCOMISSAOVEN", "VendaRpidaComissoparaVendedor1"},
    {"VENCOMISSAOVENPROD", "VendaRpidaComissoparaVendedorporProduto1"},
    {"VENCURVA", "VendaRpidaCurvaABC1"},
    {"VENCLIENTESMAIS", "VemdaRpida1"},
};

} // namespace

void AplicaPermissoesMenu(TFrmPrincipal* p)
{
    // The logged-in user's rights, whatever row the users window shows.
    const QHash<QString, QString> usuario = zedmar::Session::current().row();
    // Only DEPCONFIG and ATACADO are read from the config's current row.
    TADOQuery* config = DM()->QuConfig;
    // Looks the column up uppercased in the session row; a column the row lacks gives an empty
    // string, which is neither "S" nor "N".
    auto u = [&](const char* c) { return usuario.value(QString::fromLatin1(c).toUpper()); };
    auto show = [&](const char* list, bool visible) {
        for (const QString& name : names(list))
            p->setComponentVisible(name, visible);
    };
    // True only when every listed column is exactly "N"; e.g. RELCOMPRA "N", REQUISICAO "N" and an
    // empty NFENTRADA keep Compras1 visible.
    auto allN = [&](std::initializer_list<const char*> columns) {
        for (const char* c : columns)
            if (u(c) != QLatin1String("N"))
                return false;
        return true;
    };

    // The toolbar stays hidden from here until the last step of the function.
    p->ToolBarprincipal->hide();
    show(resetVisible, true);
    for (const QString& name : names(resetEnabled))
        p->setComponentEnabled(name, true);

    // Only "S" shows the agenda items; any other value hides ToolButton5 as well, while "S" leaves
    // ToolButton5 as the reset made it.
    if (u("AGENDA") != QLatin1String("S"))
        show("Agendamento1 cxButton10 ToolButton5", false);
    else
        show("Agendamento1 cxButton10", true);

    // Each group rule sits on the row of the last flag it reads, after the rows that set its
    // items. e.g. cxCaixa is set by FLUXODECAIXA and may then be hidden by the RELFINANCEIRO rule.
    // If that rule ran before the FLUXODECAIXA row, the row would undo it.
    for (const FlagRule& rule : featureRules) {
        const QString value = rule.fromConfig ? flag(config, rule.column) : u(rule.column);
        // Any value other than "S", empty included, hides the row's items.
        show(rule.items, value == QLatin1String("S"));
        const QString column = QLatin1String(rule.column);
        if (column == QLatin1String("RELCOMPRA") && allN({"RELCOMPRA", "REQUISICAO", "NFENTRADA"}))
            p->setComponentVisible(QStringLiteral("Compras1"), false);
        if (column == QLatin1String("RELVENDA")
            && allN({"ORCAMENTO", "VENDARAPIDA", "PEDIDODEVENDA", "NFSAIDA", "ORDEMDESERVICO", "PEDIDO2", "RELVENDA"}))
            p->setComponentVisible(QStringLiteral("Vendas1"), false);
        if (column == QLatin1String("RELFINANCEIRO")) {
            if (allN({"RELFINANCEIRO", "CONTROLEHORARIO", "BOLETO", "TRANSFERENCIA", "CAIXA", "GERAMENSALIDADE",
                      "RECIBO", "CHEQUES", "PAGARFUNCIONARIO", "CONTAPAGAR", "CONTARECEBER"}))
                p->setComponentVisible(QStringLiteral("Financeira1"), false);
            // When both account flags are "N", cxCaixa is hidden even if FLUXODECAIXA was "S" a
            // few rows earlier.
            if (allN({"CONTAPAGAR", "CONTARECEBER"}))
                show("FluxodeCaixa2Menu2 cxCaixa", false);
            if (allN({"CONTAPAGAR", "PAGARFUNCIONARIO"}))
                show("ContasPaga1 ContasaPagar3", false);
        }
        // After the whole group is hidden, Estoque1 comes back when the config's DEPCONFIG is "S",
        // while cxButton4 stays hidden.
        if (column == QLatin1String("RELESTOQUE") && allN({"SAIESTOQUE", "ENTESTOQUE", "RELESTOQUE"})) {
            show("Estoque1 cxButton4", false);
            if (flag(config, "DEPCONFIG") == QLatin1String("S"))
                p->setComponentVisible(QStringLiteral("Estoque1"), true);
        }
    }

    // ProcurarAtualizaes1 needs both AJUDA = "S" and a company row with a non-blank CNPEMP or
    // CPFEMP; with no open company row, flag gives empty and the item stays hidden.
    if (u("AJUDA") != QLatin1String("S")) {
        show("Verso1 VideosDemonstrativo1 edmarOnline1 ProcurarAtualizaes1", false);
    } else {
        show("Verso1 VideosDemonstrativo1 edmarOnline1", true);
        TADOQuery* empresa = DM()->QuEmpresa;
        const bool documento = !flag(empresa, "CNPEMP").trimmed().isEmpty() || !flag(empresa, "CPFEMP").trimmed().isEmpty();
        p->setComponentVisible(QStringLiteral("ProcurarAtualizaes1"), documento);
    }

    // These price-list items follow the config's ATACADO flag, whatever the user's rights.
    show("ListaPreodeAtacado1 ListadePrecoPAtacadoeVarejo1 ListadePreoPAtacadoesemEstoque1 "
         "ListadePreoPAtacadoporFornecedor1 ListadePreoCustoePAtacado1 N21",
         flag(config, "ATACADO") == QLatin1String("S"));
    show("Mobile1", u("MOBILE") == QLatin1String("S"));

    // Runs last so it can hide single reports that a feature flag showed; e.g. PEDIDODEVENDA "S"
    // with PEDDIARIO "N" keeps the order items but hides VendasDirias1.
    for (const ReportRule& rule : reportRules)
        if (u(rule.column) == QLatin1String("N"))
            show(rule.items, false);

    p->ToolBarprincipal->show();
}
