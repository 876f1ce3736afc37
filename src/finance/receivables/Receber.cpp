/*
 * Describes the stand-alone receivables window to TFrmCadastroContas: table, customer join,
 * settled and due-date columns, key, plan type, search options and grid columns, all over the
 * shared QuReceber query and DsReceber source. The constructor then puts an EntradaReceber built
 * with daLista false on the first tab.
 */
#include "finance/receivables/Receber.h"

#include "data/DM.h"
#include "finance/receivables/EntradaReceber.h"

namespace zedmar {

namespace {

CadastroContas cadastro()
{
    CadastroContas c;
    c.nome = QStringLiteral("FrmReceber");
    c.caption = QStringLiteral("Contas a Receber");
    c.tabela = QStringLiteral("receber");
    c.parte = QStringLiteral("cliente");
    c.juncaoParte = QStringLiteral("receber.codcli=cliente.codcli");
    c.baixa = QStringLiteral("conrec");
    c.vencimento = QStringLiteral("venrec");
    c.chave = QStringLiteral("codrec");
    c.tipoPlano = QStringLiteral("Recebimento");
    c.mensagemEdicao = QStringLiteral("É necessário Gravar{F6} os dados da conta a receber!");
    c.ajuda = QStringLiteral("recebimento.mp4");
    // Each search option pairs an object name and a caption with the SQL column it searches on.
    c.opcoes = {{QStringLiteral("RadioDocumento"), QStringLiteral("Nº do &Documento"), QStringLiteral("receber.numrec")},
                {QStringLiteral("RadioCliente"), QStringLiteral("C&liente"), QStringLiteral("cliente.nomcli")},
                {QStringLiteral("RadioPlano"), QStringLiteral("&Plano de Contas"), QStringLiteral("plano.despla")}};
    c.opcaoPadrao = 1;
    // The width fractions add up to 0.9 of the grid; each column is given as field, title and
    // fraction.
    c.colunas = {{QStringLiteral("NomCli"), QStringLiteral("Nome"), 0.3},
                 {QStringLiteral("NUMREC"), QStringLiteral("Nº Documento"), 0.2},
                 {QStringLiteral("DesPla"), QStringLiteral("Plano de Contas"), 0.2},
                 {QStringLiteral("VENREC"), QStringLiteral("Vencimento"), 0.1},
                 {QStringLiteral("VLRREC"), QStringLiteral("Valor"), 0.1}};
    c.query = DM()->QuReceber;
    c.source = DM()->DsReceber;
    return c;
}

} // namespace

TFrmReceber::TFrmReceber(QWidget* owner) : TFrmCadastroContas(owner, cadastro())
{
    // The entry is created with daLista false, so it applies the stand-alone rules for settled
    // rows and quick sales.
    conclui(new EntradaReceber(TabSheet1, false));
}

} // namespace zedmar
