/*
 * This window edits the rows of the shared user query DM()->QuUsuario across four tabs: login and
 * salesperson links, rights checkboxes, discount and credit limits, and a list of all users. The
 * widgets are not data-bound. CarregaCampos copies the current row into them whenever the data
 * source reports a move or a data change, and the handlers write user edits back into fields. The
 * flag escrevendo_ suppresses reloads during those writes, and carregando_ blocks re-entry. Every
 * save goes through Gravar, which checks the login and password and stores a hash; leaving a tab
 * or closing the window saves a pending edit first. TFrmUsuarioRel is one shared dialog whose
 * report-rights boxes write into the same current row.
 */
#include "app/FrmUsuario.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/PasswordHash.h"
#include "data/DM.h"
#include "platform/services/Session.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TMenuItem.h"
#include "platform/os/SystemServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace zedmar {

namespace {

// One rights checkbox: the user-table column it reads and writes, its caption, and an optional
// tooltip that stays null for most boxes.
struct Caixa {
    const char* coluna;
    const char* legenda;
    const char* dica = nullptr;
};

// A titled group of boxes. Titles may repeat (two "Vendas", two "Cadastro"), and each entry still
// becomes its own group box.
struct Grupo {
    const char* titulo;
    QList<Caixa> caixas;
};

// This list is built once on first use. Its order fixes the grid positions criaCaixas gives the
// groups, five per row on the rights tab.
const QList<Grupo>& gruposPermissao()
{
    static const QList<Grupo> grupos = {
        {"Cadastro",
         {{"BANCO", "Bancos"}, {"BANCO2", "Excluir/Alterar"}, {"CLIENTE", "Clientes"}, {"CLIENTE2", "Alterar"}, {"CLIENTE3", "Excluir"}, {"FORNECEDOR", "Fornecedores"}, {"FORNECEDOR2", "Alterar"}, {"FORNECEDOR3", "Excluir"}, {"VENDEDOR", "Vendedores"}, {"VENDEDOR2", "Excluir/Alterar"}, {"PRODUTO", "Produtos"}, {"PRODUTO2", "Alterar"}, {"PRODUTO3", "Validade"}, {"PRODUTO4", "Oculta P.Custo"}, {"PRODUTO5", "Excluir"}, {"PRODUCAO", "Produção"}, {"FUNCIONARIO", "Funcionários"}, {"FUNCIONARIO2", "Excluir/Alterar"}, {"TRANSPORTADORA", "Transportadora"}, {"TRANSPORTADORA2", "Excluir/Alterar"}}},
        {"Compras",
         {{"NFENTRADA", "NF de Entrada"}, {"NFENTRADA2", "Excluir/Alterar"}, {"NFENTRADA3", "Excluir/Alt. Itens"}, {"NFENTRADA4", "Excluir/Alt. Venc."}, {"REQUISICAO", "Requisição"}, {"REQUISICAO2", "Excluir/Alterar"}, {"REQUISICAO3", "Excluir/Alt. Itens"}, {"RELCOMPRA", "Relatórios"}}},
        {"Vendas",
         {{"VENDARAPIDA", "Venda Rápida"}, {"VENDARAPIDA2", "Excluir/Alterar"}, {"VENDARAPIDA3", "Excluir/Alt. (Itens)"}, {"ORCAMENTO", "Orçamento"}}},
        {"Vendas",
         {{"PEDIDODEVENDA", "Pedido de Venda"}, {"PEDIDODEVENDA2", "Excluir/Alterar"}, {"PEDIDODEVENDA3", "Excluir/Alt. Itens"}, {"PEDIDODEVENDA4", "Excluir/Alt. Venc."}, {"NFSAIDA", "NF de Saída"}, {"NFSAIDA2", "Excluir /Alterar"}, {"NFSAIDA3", "Excluir/Alt Itens"}, {"NFSAIDA4", "Excluir/Alt Venc."}, {"ORDEMDESERVICO", "Ordem de Serviço"}, {"ORDEMDESERVICO2", "Excluir/Alterar"}, {"ORDEMDESERVICO3", "Excluir/Alt. Itens"}, {"ORDEMDESERVICO4", "Excluir/Alt Venc."}, {"PEDIDO2", "Pedido (Bares)"}, {"RESUMOVENDA", "Resumo de Vendas"}, {"RELVENDA", "Relatórios"}}},
        {"Estoque",
         {{"ENTESTOQUE", "Mov. Entrada"}, {"ENTESTOQUE2", "Excluir/Alterar"}, {"ENTESTOQUE3", "Excluir/Alt. Itens"}, {"SAIESTOQUE", "Mov. Saída"}, {"SAIESTOQUE2", "Excluir/Alterar"}, {"SAIESTOQUE3", "Excluir/Alt. Itens"}, {"RELESTOQUE", "Relatórios"}}},
        {"Financeiro",
         {{"CONTARECEBER", "Contas a Receber"}, {"CONTARECEBER2", "Excluir/Alterar"}, {"CONTAPAGAR", "Pagar (Fornecedor)"}, {"CONTAPAGAR2", "Excluir/Alterar"}, {"PAGARFUNCIONARIO", "Pagar (Funcionário)"}, {"PAGARFUNCIONARIO2", "Excluir/Alterar"}, {"CHEQUES", "Cheques"}, {"CHEQUES2", "Excluir/Alterar"}, {"BOLETO", "Controle de Boleto"}, {"BOLETO2", "Excluir/Alterar"}, {"CAIXA", "Controle de Caixa"}, {"CAIXA2", "Alterar Saldo"}, {"GERAMENSALIDADE", "Mensalidades"}, {"RECIBO", "Recibos"}, {"TRANSFERENCIA", "Transf. de Saldo"}, {"CONTROLEHORARIO", "Contr. de Horário"}, {"PLANILHACUSTO", "Planilha de Custo"}, {"SALDODEV", "Mostrar Saldo Dev."}, {"FLUXODECAIXA", "Fluxo de Caixa"}, {"RELFINANCEIRO", "Relatórios"}}},
        {"Cadastro",
         {{"EMPRESA", "Empresa"}, {"USUARIO", "Usuários"}, {"ENTIDADE", "Entidades"}, {"MENSALIDADE", "Mensalidades"}, {"COBRANCAS", "Cobranças"}, {"RELCADASTRAR", "Relatórios"}}},
        {"Configuração", {{"CONFGERAL", "Geral"}, {"REDE", "Conectar em Rede"}}},
        {"Configurações Adicionais",
         {{"ALTERAPRECOVENDA", "Alterar Preço na Venda", "Permite alterar o preço de venda dos produtos nas vendas"},
          {"FATURADO", "Alterar V. Faturadas", "Permite Alterar/Excluir vendas já faturadas."},
          {"LIMITECREDITO", "Alterar L. de Crédito", "Permite alterar o limite de crédito do cliente"}}},
        {"Manutenção", {{"ALTERACAOPRECO", "Manutenção Geral"}}},
        {"Ajuda", {{"AJUDA", "Opções de Ajuda"}}},
        {"Agenda", {{"AGENDA", "Agendamento"}}},
        {"Mobile", {{"MOBILE", "Mobile"}}},
    };
    return grupos;
}

// Report rights shown by TFrmUsuarioRel, laid out two groups per row.
const QList<Grupo>& gruposRelatorio()
{
    static const QList<Grupo> grupos = {
        {"Pedido de Venda",
         {{"PEDDIARIO", "Diário"}, {"PEDCLIENTEFORM", "Por Cliente (Forma de Pag."}, {"PEDPRODUTOVENDIDOCLI", "Produtos Vendidos /p Clientes"}, {"PEDPRODUTOVENDIDOFOR", "Pedidos Vendidos Por Fornecedor"}, {"PEDFLUXOVENDA", "Por Fluxo de Venda"}, {"PEDMARCA", "Por Marca"}, {"PEDROMANEIO", "Romaneio"}, {"PEDVENDEDORPROD", "Por Vendedor (Produtos)"}, {"PEDPRODUTOVENDIDOVEN", "Produtos Vendidos Por Vendedor"}, {"PEDFATURA", "Por Faturamento"}, {"PEDESTOQUEDISP", "Com Estoque Disponível"}, {"PEDPRODUTOVENDIDOGRU", "Produtos Vendidos Por Grupo"}, {"PEDPRODUTOVENEDIDO", "Produtos Vendidos"}, {"PEDVENDEDOR", "Por Vendedor"}, {"PEDCLIENTEVEN", "Por Cliente (Vendedores)"}, {"PEDPERIODO", "Por Período"}, {"PEDCOMISSAOVEN", "Comissão para Vendedor"}, {"PEDROTA", "Por Rota (Cidades)"}, {"PEDCOMISSAOVENPROD", "Comissão para Vendedor por Prod."}, {"PEDCURVA", "Curva ABC"}, {"PEDCLIENTESMAIS", "Clientes que mais Compraram"}, {"PEDNAOENTREGUE", "Não Entregue ao Cliente"}}},
        {"Venda Rápida (PDV)",
         {{"VENDIARIO", "Diário"}, {"VENCLIENTEFORM", "Por Cliente (Forma de Pag."}, {"VENPRODUTOVENDIDOFOR", "Pedidos Vendidos Por Fornecedor"}, {"VENFLUXOVENDA", "Por Fluxo de Venda"}, {"VENPRODUTOVENDIDOVEN", "Produtos Vendidos Por Vendedor"}, {"VENFATURA", "Por Faturamento"}, {"VENPRODUTOVENDIDOGRU", "Produtos Vendidos Por Grupo"}, {"VENPRODUTOVENEDIDO", "Produtos Vendidos"}, {"VENVENDEDOR", "Por Vendedor"}, {"VENPERIODO", "Por Período"}, {"VENCOMISSAOVEN", "Comissão para Vendedor"}, {"VENCOMISSAOVENPROD", "Comissão para Vendedor por Prod."}, {"VENCURVA", "Curva ABC"}, {"VENCLIENTESMAIS", "Clientes que mais Compraram"}, {"VENPRODUTOVENDIDOCLI", "Produtos Vendidos /p Clientes"}}},
    };
    return grupos;
}

// "S" in a new user's row; FATURADO, CLIENTE3, PRODUTO5 and FORNECEDOR3 start "N", the rest null.
const QStringList& padraoSim()
{
    // The names are split on single spaces, so they must be separated by exactly one space. Some
    // of these columns, such as CONSULTAGLOBAL and MOBILEATUALIZA, have no checkbox here and are
    // only given their start value.
    static const QStringList colunas = QStringLiteral(
                                           "BANCO BANCO2 CLIENTE CLIENTE2 FORNECEDOR FORNECEDOR2 VENDEDOR VENDEDOR2 PRODUTO PRODUTO2 PRODUTO3 "
                                           "FUNCIONARIO FUNCIONARIO2 TRANSPORTADORA TRANSPORTADORA2 USUARIO ENTIDADE MENSALIDADE EMPRESA NFENTRADA "
                                           "NFENTRADA2 NFENTRADA3 NFENTRADA4 RELCOMPRA REQUISICAO REQUISICAO2 REQUISICAO3 ORCAMENTO VENDARAPIDA "
                                           "VENDARAPIDA2 VENDARAPIDA3 PEDIDODEVENDA PEDIDODEVENDA2 PEDIDODEVENDA3 PEDIDODEVENDA4 NFSAIDA NFSAIDA2 "
                                           "NFSAIDA3 NFSAIDA4 ORDEMDESERVICO ORDEMDESERVICO2 ORDEMDESERVICO3 ORDEMDESERVICO4 PEDIDO2 RELVENDA "
                                           "CONTARECEBER CONTARECEBER2 CONTAPAGAR CONTAPAGAR2 GERAMENSALIDADE TRANSFERENCIA CHEQUES CHEQUES2 "
                                           "RELFINANCEIRO RECIBO CAIXA CAIXA2 BOLETO BOLETO2 PAGARFUNCIONARIO PAGARFUNCIONARIO2 CONTROLEHORARIO "
                                           "FLUXODECAIXA COBRANCAS ENTESTOQUE ENTESTOQUE2 ENTESTOQUE3 SAIESTOQUE SAIESTOQUE2 SAIESTOQUE3 RELESTOQUE "
                                           "RELCADASTRAR CONSULTAGLOBAL CONFGERAL REDE AJUDA AGENDA SALDODEV ALTERAPRECOVENDA LIMITECREDITO MOBILE "
                                           "MOBILEATUALIZA")
                                           .split(QLatin1Char(' '));
    return colunas;
}

// MudouAba shows this when a user who is not the administrator picks any tab other than the first.
const QString SomenteAdm = QStringLiteral("Somente o usuário Administrador tem acesso a este recurso.");

/// A decimal typed with a comma or a point ("1.500,25", "1500.25"); nullopt when it is no number.
std::optional<double> numero(const QString& texto)
{
    // With a comma present, points count as thousands separators: "1.500,25" loses its point to
    // become "1500,25", then its comma becomes a point, giving 1500.25. Text without a comma is
    // parsed as it stands, so "1500.25" gives 1500.25.
    QString t = texto.trimmed();
    // Blank text counts as zero, not as an error. Callers that must store null for blank test the
    // trimmed text themselves.
    if (t.isEmpty())
        return 0.0;
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Infinity and NaN are refused like text that does not parse, so only a finite value reaches a
    // field.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString textoNumero(const TField* f)
{
    if (f->IsNull())
        return {};
    // Two decimals with a comma: 1500.5 becomes "1500,50", which numero reads back as 1500.5. A
    // null field gives an empty string.
    return QString::number(f->Value().toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

/// The boxes of `grupos` in a grid of group boxes inside `pai`; each box keeps its column.
QList<QPair<QCheckBox*, QString>> criaCaixas(QWidget* pai, QGridLayout* grade, const QList<Grupo>& grupos, int colunas)
{
    // The counter i numbers the groups, and each group goes to row i / colunas, column i %
    // colunas. With five columns, the seventh group (i = 6) lands at row 1, column 1.
    QList<QPair<QCheckBox*, QString>> caixas;
    int i = 0;
    for (const Grupo& g : grupos) {
        auto* box = new QGroupBox(QString::fromUtf8(g.titulo), pai);
        box->setObjectName(QStringLiteral("Grupo%1").arg(i + 1));
        auto* col = new QVBoxLayout(box);
        for (const Caixa& c : g.caixas) {
            auto* cb = new QCheckBox(QString::fromUtf8(c.legenda), box);
            const QString coluna = QString::fromLatin1(c.coluna);
            // Object names are "Chk" plus the column, for example ChkBANCO2, so Permissao and the
            // column name identify the same box.
            cb->setObjectName(QStringLiteral("Chk") + coluna);
            if (c.dica)
                cb->setToolTip(QString::fromUtf8(c.dica));
            col->addWidget(cb);
            caixas.append({cb, coluna});
        }
        col->addStretch(1);
        grade->addWidget(box, i / colunas, i % colunas);
        ++i;
    }
    return caixas;
}

void carregaCaixas(const QList<QPair<QCheckBox*, QString>>& caixas, TADOQuery* q)
{
    // Without an open, non-empty query every box is cleared. When FindField gives no field for a
    // column, that box is cleared too.
    const bool temLinha = q && q->Active() && !q->IsEmpty();
    for (const auto& [cb, coluna] : caixas) {
        TField* f = temLinha ? q->FindField(coluna) : nullptr;
        // Only an exact "S" checks a box; "N", null or any other value leaves it unchecked.
        cb->setChecked(f && f->AsString() == QLatin1String("S"));
    }
}

/// A user's click on a rights box: the row goes into edit and the column takes "S"/"N".
void marcaCaixa(TADOQuery* q, const QString& coluna, bool marcado)
{
    // With no row, the click changes only the box and writes nothing; the next load resets the
    // box.
    if (!q->Active() || q->IsEmpty())
        return;
    // The row enters edit only from browse, so a new row keeps its insert state and its clicks
    // stay part of that insert.
    if (q->State() == dsBrowse)
        q->Edit();
    q->FieldByName(coluna)->setAsString(marcado ? QStringLiteral("S") : QStringLiteral("N"));
}

// The single report dialog. QPointer becomes null once that dialog is destroyed, so
// TFrmUsuarioRel::instance builds a fresh one the next time.
QPointer<TFrmUsuarioRel>& relatorios()
{
    static QPointer<TFrmUsuarioRel> form;
    return form;
}

} // namespace

void registerUsuarioForm()
{
    // This registers the window in the form catalogue under the given name and class name, so it
    // can be created by name.
    FormCatalog::instance().add<TFrmUsuario>(QStringLiteral("Usurio1"), QStringLiteral("TFrmUsuario"));
}

// ---------------------------------------------------------------------------------------- window

TADOQuery* TFrmUsuario::Usuarios() { return DM()->QuUsuario; }
// This is the logged-in user's role, not that of the row on screen.
bool TFrmUsuario::Administrador() { return Session::current().administrator(); }

// A row counts as being edited in both edit and insert states; most checks below use this helper.
bool TFrmUsuario::Editando() const
{
    const TDataSetState s = Usuarios()->State();
    return s == dsEdit || s == dsInsert;
}

// The first user change to a row puts it into edit. This does nothing with no row, or when the row
// is already in edit or insert.
void TFrmUsuario::GaranteEdicao()
{
    TADOQuery* q = Usuarios();
    if (q->Active() && !q->IsEmpty() && q->State() == dsBrowse)
        q->Edit();
}

TFrmUsuario::TFrmUsuario(QWidget* owner) : TForm(owner, QStringLiteral("FrmUsuario"))
{
    // The window opens as an MDI child of the main window.
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Usuários"));
    KeyPreview = true;
    TADOQuery* q = Usuarios();

    auto* root = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Usuários"), this);
    titulo->setObjectName(QStringLiteral("Label1"));
    QFont grande = titulo->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    titulo->setFont(grande);
    topo->addWidget(titulo, 1);
    cxAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    cxAjuda->setObjectName(QStringLiteral("cxAjuda"));
    cxFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cxFechar->setObjectName(QStringLiteral("cxFechar"));
    topo->addWidget(cxAjuda);
    topo->addWidget(cxFechar);
    root->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);

    // ---- "C&adastrar"
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* cad = new QVBoxLayout(TabSheet1);
    auto* campos = new QGridLayout;
    auto rotulo = [this](const QString& texto) {
        auto* l = new QLabel(texto, TabSheet1);
        return l;
    };
    DBEdit1 = new QLineEdit(TabSheet1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The user code is display only; the edit never takes focus.
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    LabelAdm = new QLabel(QStringLiteral("Usuário Administrador"), TabSheet1);
    LabelAdm->setObjectName(QStringLiteral("LabelAdm"));
    campos->addWidget(rotulo(QStringLiteral("Código:")), 0, 0);
    campos->addWidget(DBEdit1, 0, 1);
    campos->addWidget(LabelAdm, 0, 2);
    DBEdit2 = new QLineEdit(TabSheet1);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(50);
    campos->addWidget(rotulo(QStringLiteral("Login:")), 1, 0);
    campos->addWidget(DBEdit2, 1, 1);
    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(TabSheet1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The event filter lets eventFilter see FocusIn on both password edits.
    for (QLineEdit* e : {Edit1, Edit2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(50);
        e->installEventFilter(this);
    }
    // Logins and passwords in capitals, as the login window types them.
    for (QLineEdit* e : {DBEdit2, Edit1, Edit2})
        MaiusculasAoDigitar(e);
    campos->addWidget(rotulo(QStringLiteral("Senha:")), 2, 0);
    campos->addWidget(Edit1, 2, 1);
    campos->addWidget(rotulo(QStringLiteral("Confirma:")), 3, 0);
    campos->addWidget(Edit2, 3, 1);
    DBEdit3 = new QLineEdit(TabSheet1);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setMaxLength(40);
    campos->addWidget(rotulo(QStringLiteral("Nome:")), 4, 0);
    campos->addWidget(DBEdit3, 4, 1);
    DBComboBox1 = new QComboBox(TabSheet1);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->addItems({QStringLiteral("1024x768"), QStringLiteral("1280x720"), QStringLiteral("1360x768"),
                           QStringLiteral("1600x900"), QStringLiteral("1920x1080")});
    campos->addWidget(rotulo(QStringLiteral("Resolução:")), 5, 0);
    campos->addWidget(DBComboBox1, 5, 1);
    campos->addWidget(rotulo(QStringLiteral("quanto menor, maior a tela e a fonte.")), 5, 2);
    cad->addLayout(campos);

    // This builds one salesperson group: a combo, a "-" button to unlink, a button to open the
    // salesperson register, and a note. It returns the widgets through the reference parameters,
    // and n numbers their object names.
    auto grupoVendedor = [this](const QString& titulo, const QString& nome, const QString& texto, QComboBox*& combo,
                                QPushButton*& consulta, QPushButton*& desvincula, int n) {
        auto* g = new QGroupBox(titulo, TabSheet1);
        g->setObjectName(nome);
        auto* l = new QGridLayout(g);
        l->addWidget(new QLabel(QStringLiteral("Vendedor:"), g), 0, 0);
        combo = new QComboBox(g);
        combo->setObjectName(QStringLiteral("DBLookupComboBox%1").arg(n));
        l->addWidget(combo, 0, 1);
        desvincula = new QPushButton(QStringLiteral("-"), g);
        desvincula->setObjectName(QStringLiteral("cxButtonDesvincula%1").arg(n));
        desvincula->setToolTip(QStringLiteral("Excluir Vínculo com o Vendedor"));
        l->addWidget(desvincula, 0, 2);
        consulta = new QPushButton(QStringLiteral("Consulta Vendedores"), g);
        consulta->setObjectName(QStringLiteral("cxButtonVendedor%1").arg(n));
        l->addWidget(consulta, 0, 3);
        auto* nota = new QLabel(texto, g);
        nota->setWordWrap(true);
        l->addWidget(nota, 1, 0, 1, 4);
        return g;
    };
    GroupVendas = grupoVendedor(
        QStringLiteral("Vendas"), QStringLiteral("GroupVendas"),
        QStringLiteral("Se vinculado este usuário a um Vendedor ao entrar com este usuario, fará com que as vendas sejam lançadas\n"
                       "automaticamente para ele, e não permitirá que ele visualize as vendas dos demais vendedores."),
        DBLookupComboBox1, cxButtonVendedor1, cxButtonDesvincula1, 1);
    GroupMobile = grupoVendedor(
        QStringLiteral("Mobile"), QStringLiteral("GroupMobile"),
        QStringLiteral("Os Pedidos de Venda vindos do celular que estiver logado neste usuário, serão registrados para o Vendedor "),
        DBLookupComboBox2, cxButtonVendedor2, cxButtonDesvincula2, 2);
    cad->addWidget(GroupVendas);
    cad->addWidget(GroupMobile);
    cad->addStretch(1);

    auto* nav = new QHBoxLayout;
    cxDBNavigator1 = new QWidget(TabSheet1);
    cxDBNavigator1->setObjectName(QStringLiteral("cxDBNavigator1"));
    auto* navRow = new QHBoxLayout(cxDBNavigator1);
    navRow->setContentsMargins(0, 0, 0, 0);
    const QStringList dicas = {QStringLiteral("Primeiro"), QStringLiteral("Anterior"), QStringLiteral("Próximo"),
                               QStringLiteral("Último"), QStringLiteral("Novo"), QStringLiteral("Excluir"),
                               QStringLiteral("Alterar"), QStringLiteral("Gravar"), QStringLiteral("Cancelar {ESC}")};
    const QStringList simbolos = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                                  QStringLiteral(">|"), QStringLiteral("+"), QStringLiteral("-"),
                                  QStringLiteral("^"), QStringLiteral("✓"), QStringLiteral("x")};
    // The same pictures as the data-aware navigator's buttons of the same use.
    const int botoesNavegador[] = {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                   TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                   TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel};
    for (int i = 0; i < dicas.size(); ++i) {
        auto* b = new QToolButton(cxDBNavigator1);
        b->setObjectName(QStringLiteral("BtnNavegador%1").arg(i));
        b->setText(simbolos.at(i));
        b->setIcon(TDBNavigator::ButtonIcon(botoesNavegador[i]));
        b->setToolTip(dicas.at(i));
        navRow->addWidget(b);
        BotoesNavegador.append(b);
        bind(b, &QToolButton::clicked, this, [this, i] { NavegadorClick(i); });
    }
    nav->addWidget(cxDBNavigator1);
    LabelRegistro = new QLabel(TabSheet1);
    LabelRegistro->setObjectName(QStringLiteral("LabelRegistro"));
    nav->addWidget(LabelRegistro);
    nav->addStretch(1);
    cad->addLayout(nav);
    PageControl1->addTab(TabSheet1, QStringLiteral("C&adastrar"));

    // ---- "&Permissões e Visibilidade"
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto* perm = new QVBoxLayout(TabSheet2);
    LabelUsuario = new QLabel(TabSheet2);
    LabelUsuario->setObjectName(QStringLiteral("LabelUsuario"));
    auto* linhaUsuario = new QHBoxLayout;
    linhaUsuario->addWidget(new QLabel(QStringLiteral("Usuário:"), TabSheet2));
    linhaUsuario->addWidget(LabelUsuario, 1);
    perm->addLayout(linhaUsuario);
    auto* rolagem = new QScrollArea(TabSheet2);
    rolagem->setWidgetResizable(true);
    auto* conteudo = new QWidget;
    auto* grade = new QGridLayout(conteudo);
    // The rights boxes are kept with their columns in permissoes_, which drives both loading and
    // click handling.
    permissoes_ = criaCaixas(conteudo, grade, gruposPermissao(), 5);
    cxOpcoes = new QPushButton(QStringLiteral("Opções"), conteudo);
    cxOpcoes->setObjectName(QStringLiteral("cxOpcoes"));
    // rowCount gives the first free row, so the Opções button sits below the last row of groups.
    grade->addWidget(cxOpcoes, grade->rowCount(), 0);
    rolagem->setWidget(conteudo);
    perm->addWidget(rolagem, 1);
    PageControl1->addTab(TabSheet2, QStringLiteral("&Permissões e Visibilidade"));

    // ---- "Limites de Créditos e Descontos"
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* lim = new QVBoxLayout(TabSheet3);
    LabelUsuario2 = new QLabel(TabSheet3);
    LabelUsuario2->setObjectName(QStringLiteral("LabelUsuario2"));
    auto* linhaUsuario2 = new QHBoxLayout;
    linhaUsuario2->addWidget(new QLabel(QStringLiteral("Usuário:"), TabSheet3));
    linhaUsuario2->addWidget(LabelUsuario2, 1);
    lim->addLayout(linhaUsuario2);
    auto* descontos = new QGroupBox(QStringLiteral("Configurações Descontos"), TabSheet3);
    descontos->setObjectName(QStringLiteral("GroupDescontos"));
    auto* dl = new QGridLayout(descontos);
    auto* limProd = new QCheckBox(QStringLiteral("Limite de desconto ao informar o preço do produto no momento da venda."), descontos);
    limProd->setObjectName(QStringLiteral("ChkLIMDESCPROD"));
    DBEditLimDescProd = new QLineEdit(descontos);
    DBEditLimDescProd->setObjectName(QStringLiteral("DBEditLimDescProd"));
    auto* limTot = new QCheckBox(QStringLiteral("Limite de desconto sobre o Total da Venda."), descontos);
    limTot->setObjectName(QStringLiteral("ChkLIMDESCTOTVEN"));
    DBEditLimDescTotVen = new QLineEdit(descontos);
    DBEditLimDescTotVen->setObjectName(QStringLiteral("DBEditLimDescTotVen"));
    dl->addWidget(limProd, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("Desconto:"), descontos), 0, 1);
    dl->addWidget(DBEditLimDescProd, 0, 2);
    dl->addWidget(limTot, 1, 0);
    dl->addWidget(new QLabel(QStringLiteral("Desconto:"), descontos), 1, 1);
    dl->addWidget(DBEditLimDescTotVen, 1, 2);
    // The two discount checkboxes join permissoes_, so they load and write "S"/"N" like the rights
    // boxes.
    permissoes_.append({limProd, QStringLiteral("LIMDESCPROD")});
    permissoes_.append({limTot, QStringLiteral("LIMDESCTOTVEN")});
    lim->addWidget(descontos);
    GroupCredito = new QGroupBox(QStringLiteral("Configurações de Créditos"), TabSheet3);
    GroupCredito->setObjectName(QStringLiteral("GroupCredito"));
    auto* cl = new QGridLayout(GroupCredito);
    DBCheckLimiteCredito = new QCheckBox(
        QStringLiteral("Limite de Crédito para compras a prazo, não será permitida vendas acima do limite, o mesmo pode ser "
                       "alterado no cadastro do cliente individualmente."),
        GroupCredito);
    DBCheckLimiteCredito->setObjectName(QStringLiteral("DBCheckLimiteCredito"));
    cl->addWidget(DBCheckLimiteCredito, 0, 0, 1, 4);
    cl->addWidget(new QLabel(QStringLiteral("Inserir limite de "), GroupCredito), 1, 0);
    DBEditLimiteCredito = new QLineEdit(GroupCredito);
    DBEditLimiteCredito->setObjectName(QStringLiteral("DBEditLimiteCredito"));
    cl->addWidget(DBEditLimiteCredito, 1, 1);
    cl->addWidget(new QLabel(QStringLiteral("a todos os Clientes."), GroupCredito), 1, 2);
    cxInserir = new QPushButton(QStringLiteral("Inserir"), GroupCredito);
    cxInserir->setObjectName(QStringLiteral("cxInserir"));
    cl->addWidget(cxInserir, 1, 3);
    lim->addWidget(GroupCredito);
    lim->addStretch(1);
    PageControl1->addTab(TabSheet3, QStringLiteral("Limites de Créditos e Descontos"));

    // ---- "&Consultar"
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    auto* cons = new QVBoxLayout(TabSheet4);
    GridUsuarios = new QTableWidget(TabSheet4);
    GridUsuarios->setObjectName(QStringLiteral("GridUsuarios"));
    GridUsuarios->setColumnCount(5);
    GridUsuarios->setHorizontalHeaderLabels({QStringLiteral("Cód."), QStringLiteral("Login"), QStringLiteral("Nome"),
                                             QStringLiteral("Vendedor /p Vendas"), QStringLiteral("Vendedor /p Mobile")});
    // The list is read only. A double-click selects that user instead.
    GridUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridUsuarios->verticalHeader()->hide();
    cons->addWidget(GridUsuarios, 1);
    PageControl1->addTab(TabSheet4, QStringLiteral("&Consultar"));

    // ---- handlers
    bind(cxFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxAjuda, &QPushButton::clicked, this, [] {
        SystemServices::instance().openUrl(QUrl(QStringLiteral("https://ajuda.zedmar.com.br/videos/usuarios")));
    });
    // Both buttons click the main window's "Vendedores1" menu item when the window and the item
    // exist, and do nothing otherwise.
    for (QPushButton* b : {cxButtonVendedor1, cxButtonVendedor2})
        bind(b, &QPushButton::clicked, this, [] {
            if (TFrmPrincipal* p = FrmPrincipal())
                if (TMenuItem* item = p->MenuItem(QStringLiteral("Vendedores1")))
                    item->Click();
        });
    bind(cxButtonDesvincula1, &QPushButton::clicked, this, [this] { DesvinculaVendedor(QStringLiteral("CODVEN")); });
    bind(cxButtonDesvincula2, &QPushButton::clicked, this, [this] { DesvinculaVendedor(QStringLiteral("CODVENMOBILE")); });
    // QComboBox::activated fires only on a user's choice, not on the setCurrentIndex calls in
    // CarregaCampos, so loading a row writes nothing back.
    bind(DBLookupComboBox1, &QComboBox::activated, this,
         [this] { EscolheVendedor(DBLookupComboBox1, QStringLiteral("CODVEN"), true); });
    bind(DBLookupComboBox2, &QComboBox::activated, this,
         [this] { EscolheVendedor(DBLookupComboBox2, QStringLiteral("CODVENMOBILE"), false); });
    // textEdited fires only on typing, not on setText, so loads do not put the row into edit. The
    // login itself is written only in SaiLogin, after the check for a duplicate.
    bind(DBEdit2, &QLineEdit::textEdited, this, [this] { GaranteEdicao(); });
    bind(DBEdit2, &QLineEdit::editingFinished, this, [this] { SaiLogin(); });
    // The name goes into the field on every keystroke. CarregaCampos returns at once while
    // escrevendo_ is set, so entering edit cannot reload the widgets mid-typing.
    bind(DBEdit3, &QLineEdit::textEdited, this, [this](const QString& texto) {
        escrevendo_ = true;
        GaranteEdicao();
        escrevendo_ = false;
        if (Editando())
            Usuarios()->FieldByName(QStringLiteral("NOMUSU"))->setAsString(texto);
    });
    for (QLineEdit* e : {Edit1, Edit2}) {
        bind(e, &QLineEdit::textEdited, this, [this] {
            // Once set, senhaDigitada_ makes Gravar demand a password even if the edits were later
            // emptied. Only CarregaRegistro resets it.
            senhaDigitada_ = true;
            GaranteEdicao();
        });
        bind(e, &QLineEdit::editingFinished, this, [this, e] { SaiSenha(e); });
    }
    bind(DBComboBox1, &QComboBox::activated, this, [this] {
        escrevendo_ = true;
        GaranteEdicao();
        escrevendo_ = false;
        if (Editando())
            Usuarios()->FieldByName(QStringLiteral("RESOLUCAO"))->setAsString(DBComboBox1->currentText());
    });
    for (const auto& [cb, coluna] : permissoes_) {
        const QString col = coluna;
        // clicked fires only on user clicks, not on the setChecked calls in carregaCaixas. The
        // column is copied into the lambda, so each box writes its own column.
        bind(cb, &QCheckBox::clicked, this, [this, col](bool marcado) {
            escrevendo_ = true;
            marcaCaixa(Usuarios(), col, marcado);
            escrevendo_ = false;
        });
    }
    const QList<QPair<QLineEdit*, QString>> valores = {{DBEditLimDescProd, QStringLiteral("LIMDESCPRODVALOR")},
                                                       {DBEditLimDescTotVen, QStringLiteral("LIMDESCTOTVENVALOR")}};
    for (const auto& [edit, coluna] : valores) {
        QLineEdit* e = edit;
        const QString col = coluna;
        bind(e, &QLineEdit::textEdited, this, [this] {
            escrevendo_ = true;
            GaranteEdicao();
            escrevendo_ = false;
        });
        // When the user leaves one of the discount edits, the value is checked outside edit mode
        // too. Unparseable text shows a message, restores the stored value and aborts. Blank text
        // stores null, and "12,5" stores 12.5.
        bind(e, &QLineEdit::editingFinished, this, [this, e, col] {
            if (!Editando())
                return;
            TField* f = Usuarios()->FieldByName(col);
            const std::optional<double> v = numero(e->text());
            if (!v) {
                ShowMessage(QStringLiteral("Valor inválido."));
                e->setText(textoNumero(f));
                Abort();
            }
            if (e->text().trimmed().isEmpty())
                f->Clear();
            else
                f->setValue(*v);
        });
    }
    // The shared report dialog opens modally, and its FormShow reloads its boxes from the current
    // user row.
    bind(cxOpcoes, &QPushButton::clicked, this, [] { TFrmUsuarioRel::instance()->ShowModal(); });
    // The credit settings belong to the config row, not to the user row, and each change is posted
    // at once.
    bind(DBCheckLimiteCredito, &QCheckBox::clicked, this, [this] { GravaConfig(); });
    bind(DBEditLimiteCredito, &QLineEdit::editingFinished, this, [this] { GravaConfig(); });
    bind(cxInserir, &QPushButton::clicked, this, [this] { InserirLimiteCredito(); });
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { MudouAba(i); });
    // A double-click finds the user by the code in column 0. Switching to the first tab then goes
    // through MudouAba, which loads that row.
    bind(GridUsuarios, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        QTableWidgetItem* item = GridUsuarios->item(linha, 0);
        if (item)
            Usuarios()->Locate(QStringLiteral("CODUSU"), item->text().toInt());
        PageControl1->setCurrentIndex(0);
    });

    TDataSource* ds = DM()->DsUsuario;
    // Moves and data changes reload the widgets. A change to one field (non-null f) does not, so
    // writing per keystroke does not overwrite what is being typed.
    bind(ds, &TDataSource::recordMoved, this, [this] { CarregaCampos(); });
    bind(ds, &TDataSource::dataChanged, this, [this] { CarregaCampos(); });
    bind(ds, &TDataSource::recordChanged, this, [this](TField* f) {
        if (!f)
            CarregaCampos();
    });
    bind(ds, &TDataSource::stateChanged, this, [this] { AtualizaStatus(); });

    // Creation: the user's reference resolution, the salesperson groups for the administrator.
    if (!q->Active())
        q->Open();
    // The logged-in user's size, not that of the row the window happens to show.
    ScaleToUser(this, ScaleRule::Wide1024);
    // Only the administrator sees or changes the salesperson links.
    GroupVendas->setVisible(Administrador());
    GroupMobile->setVisible(Administrador());
    CarregaVendedores();
    setWindowState(wsMaximized);
    Show();
    // The column widths need the final width, so they are set after the maximised show.
    LarguraColunas();
    // The first load fills the fields, empties the password edits, and remembers the login for the
    // duplicate check.
    CarregaRegistro();
}

// This is a linear search over permissoes_. It gives null for a column without a box.
QCheckBox* TFrmUsuario::Permissao(const QString& coluna) const
{
    for (const auto& [cb, col] : permissoes_)
        if (col == coluna)
            return cb;
    return nullptr;
}

void TFrmUsuario::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    LarguraColunas();
}

void TFrmUsuario::LarguraColunas()
{
    if (!GridUsuarios)
        return;
    // Seventy pixels are held back, and the rest is shared by percentage. At width 1070, largura
    // is 1000 and the columns get 70, 200, 240, 240 and 240.
    const int largura = width() - 70;
    const int partes[] = {7, 20, 24, 24, 24};
    for (int i = 0; i < 5; ++i)
        GridUsuarios->setColumnWidth(i, largura * partes[i] / 100);
}

// Both combos are filled from the active-salesperson query, with CODVEN as each item's data.
void TFrmUsuario::CarregaVendedores()
{
    // Read again: salespeople registered since the query was opened are offered too.
    TADOQuery* ativos = DM()->QuVendedorAtivo;
    ativos->Close();
    ativos->Open();
    for (QComboBox* combo : {DBLookupComboBox1, DBLookupComboBox2}) {
        combo->clear();
        // The first entry is blank and carries no data; it means "no salesperson", and
        // EscolheVendedor clears the field when it is chosen.
        combo->addItem(QString(), QVariant());
    }
    // Controls are disabled while the loop walks the query, then the query goes back to its first
    // row.
    ativos->DisableControls();
    for (ativos->First(); !ativos->Eof(); ativos->Next()) {
        const QString nome = ativos->FieldByName(QStringLiteral("NOMVEN"))->AsString();
        const int codigo = ativos->FieldByName(QStringLiteral("CODVEN"))->AsInteger();
        DBLookupComboBox1->addItem(nome, codigo);
        DBLookupComboBox2->addItem(nome, codigo);
    }
    ativos->First();
    ativos->EnableControls();
}

/// A load of the row: the fields, empty password edits, the status and the remembered login.
void TFrmUsuario::CarregaRegistro()
{
    CarregaCampos();
    TADOQuery* q = Usuarios();
    const bool temLinha = q->Active() && !q->IsEmpty();
    // Unlike CarregaCampos, this sets the login even while its edit has focus, so a load always
    // replaces what was typed.
    DBEdit2->setText(temLinha ? q->FieldByName(QStringLiteral("LOGUSU"))->AsString() : QString());
    Edit1->clear();
    Edit2->clear();
    senhaDigitada_ = false;
    // This is the login as loaded. SaiLogin skips the duplicate check when the text still matches,
    // so an unchanged row does not find itself as a duplicate.
    loginLembrado_ = DBEdit2->text();
    AtualizaStatus();
}

void TFrmUsuario::CarregaCampos()
{
    // The load is skipped during the form's own field writes and while a load is already running,
    // since writing widgets can fire data-source signals.
    if (escrevendo_ || carregando_)
        return;
    carregando_ = true;
    TADOQuery* q = Usuarios();
    const bool temLinha = q->Active() && !q->IsEmpty();
    auto valor = [&](const char* coluna) {
        return temLinha ? q->FieldByName(QString::fromLatin1(coluna))->AsString() : QString();
    };
    DBEdit1->setText(valor("CODUSU"));
    // The label appears only for the row with code 1, the row Excluir refuses to delete.
    LabelAdm->setVisible(valor("CODUSU") == QLatin1String("1"));
    // A focused edit keeps the text being typed; only unfocused edits are refreshed.
    if (!DBEdit2->hasFocus())
        DBEdit2->setText(valor("LOGUSU"));
    if (!DBEdit3->hasFocus())
        DBEdit3->setText(valor("NOMUSU"));
    // A stored resolution missing from the list gives -1, which leaves the combo blank.
    const int r = DBComboBox1->findText(valor("RESOLUCAO"));
    DBComboBox1->setCurrentIndex(r);
    for (const auto& [combo, coluna] : {std::pair{DBLookupComboBox1, "CODVEN"}, std::pair{DBLookupComboBox2, "CODVENMOBILE"}}) {
        const QString codigo = valor(coluna);
        // An empty code selects the blank entry. A code not in the list does too: if code 7 is not
        // active, findData gives -1 and index 0 is used.
        const int i = codigo.isEmpty() ? 0 : combo->findData(codigo.toInt());
        combo->setCurrentIndex(i < 0 ? 0 : i);
    }
    carregaCaixas(permissoes_, q);
    // Without a row, the discount edits keep their previous text.
    if (temLinha) {
        if (!DBEditLimDescProd->hasFocus())
            DBEditLimDescProd->setText(textoNumero(q->FieldByName(QStringLiteral("LIMDESCPRODVALOR"))));
        if (!DBEditLimDescTotVen->hasFocus())
            DBEditLimDescTotVen->setText(textoNumero(q->FieldByName(QStringLiteral("LIMDESCTOTVENVALOR"))));
    }
    LabelUsuario->setText(TextoUsuario());
    LabelUsuario2->setText(TextoUsuario());
    carregando_ = false;
    AtualizaStatus();
}

QString TFrmUsuario::TextoUsuario() const
{
    TADOQuery* q = Usuarios();
    if (!q->Active() || q->IsEmpty())
        return {};
    // The label reads as login, then " / ", then name.
    return q->FieldByName(QStringLiteral("LOGUSU"))->AsString() + QStringLiteral(" / ")
           + q->FieldByName(QStringLiteral("NOMUSU"))->AsString();
}

void TFrmUsuario::AtualizaStatus()
{
    TADOQuery* q = Usuarios();
    LabelRegistro->setText(TDBNavigator::TextoRegistro(q));
    const bool editando = Editando();
    // Insert, delete and edit are only offered outside edit mode, save and cancel only inside it,
    // and the navigation buttons are always enabled.
    BotoesNavegador.at(nbInsert)->setEnabled(!editando);
    BotoesNavegador.at(nbDelete)->setEnabled(!editando);
    BotoesNavegador.at(nbEdit)->setEnabled(!editando);
    BotoesNavegador.at(nbPost)->setEnabled(editando);
    BotoesNavegador.at(nbCancel)->setEnabled(editando);
}

void TFrmUsuario::FormActivate()
{
    // Coming back to the window never throws away what is being typed.
    if (!Editando())
        CarregaRegistro();
}

void TFrmUsuario::NavegadorClick(int botao)
{
    switch (botao) {
    case nbFirst:
    case nbPrior:
    case nbNext:
    case nbLast: Navegar(botao); break;
    case nbInsert: Inserir(); break;
    case nbDelete: Excluir(); break;
    case nbEdit: Alterar(); break;
    // Save does nothing unless a row is being edited.
    case nbPost:
        if (Editando())
            Gravar();
        break;
    case nbCancel: Cancelar(); break;
    default: break;
    }
}

void TFrmUsuario::Navegar(int botao)
{
    TADOQuery* q = Usuarios();
    // Unsaved changes are dropped without asking before the move.
    if (Editando())
        q->Cancel();
    switch (botao) {
    case nbFirst: q->First(); break;
    case nbPrior: q->Prior(); break;
    case nbNext: q->Next(); break;
    case nbLast: q->Last(); break;
    default: break;
    }
    CarregaRegistro();
}

void TFrmUsuario::Inserir()
{
    // The administrator check comes first, then the pending-edit check; either one shows a message
    // and aborts.
    if (!Administrador()) {
        ShowMessage(QStringLiteral("Somente o Administrador tem permissão para inserir um novo cadastro."));
        Abort();
    }
    if (Editando()) {
        ShowMessage(QStringLiteral("Grave ou Cancele as alterações antes de prosseguir;"));
        Abort();
    }
    TADOQuery* q = Usuarios();
    // Append leaves the new row in insert, so Gravar will demand a password for it.
    q->Append();
    // Defaults are written with escrevendo_ set, so no reload runs halfway through.
    // CarregaRegistro then shows the finished row and empties the password edits.
    escrevendo_ = true;
    for (const QString& coluna : padraoSim())
        q->FieldByName(coluna)->setAsString(QStringLiteral("S"));
    for (const char* coluna : {"FATURADO", "CLIENTE3", "PRODUTO5", "FORNECEDOR3"})
        q->FieldByName(QString::fromLatin1(coluna))->setAsString(QStringLiteral("N"));
    // The default resolution is the first entry in the resolution combo.
    q->FieldByName(QStringLiteral("RESOLUCAO"))->setAsString(QStringLiteral("1024x768"));
    escrevendo_ = false;
    CarregaRegistro();
    DBEdit2->setFocus();
}

void TFrmUsuario::Alterar()
{
    GaranteEdicao();
    AtualizaStatus();
}

void TFrmUsuario::Excluir()
{
    TADOQuery* q = Usuarios();
    if (!q->Active() || q->IsEmpty())
        return;
    // Code 1 is refused before the role is checked, so even the administrator cannot delete that
    // row.
    if (q->FieldByName(QStringLiteral("CODUSU"))->AsInteger() == 1) {
        ShowMessage(QStringLiteral("O usuário MASTER não pode ser excluído."));
        Abort();
    }
    if (!Administrador()) {
        ShowMessage(QStringLiteral("Somente o usuário MASTER pode excluir este cadastro."));
        Abort();
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    // A pending edit is cancelled before the delete.
    if (Editando())
        q->Cancel();
    q->Delete();
    CarregaRegistro();
}

void TFrmUsuario::Cancelar()
{
    if (Editando())
        Usuarios()->Cancel();
    CarregaRegistro();
}

void TFrmUsuario::SaiLogin()
{
    // The trimmed login is written back to the edit. Outside edit mode, trimming is all this does.
    const QString texto = DBEdit2->text().trimmed();
    if (DBEdit2->text() != texto)
        DBEdit2->setText(texto);
    if (!Editando())
        return;
    TADOQuery* q = Usuarios();
    // The check is skipped when the login is unchanged since the load, or empty; Gravar's own
    // check catches an empty login.
    if (texto != loginLembrado_ && !texto.isEmpty()) {
        // Logins are in capitals; one stored in small letters by an older version is the same login.
        TADOQuery busca(nullptr, DM()->Connect);
        // Stored logins are upper-cased and compared byte for byte with the typed text, which is
        // already in capitals, so "JOAO" matches a stored "joao".
        busca.SQL.Add(QStringLiteral("select count(*) as TOTAL from usuario where upper(logusu) = binary :login"));
        busca.ParamByName(QStringLiteral("login")).setValue(texto);
        busca.Open();
        // A duplicate empties both the field and the edit, then aborts. Gravar calls this first,
        // so a duplicate also stops a save.
        if (busca.FieldByName(QStringLiteral("TOTAL"))->AsInteger() > 0) {
            ShowMessage(QStringLiteral("Login já existente, escolha outro login."));
            escrevendo_ = true;
            q->FieldByName(QStringLiteral("LOGUSU"))->Clear();
            escrevendo_ = false;
            DBEdit2->clear();
            Abort();
        }
    }
    escrevendo_ = true;
    q->FieldByName(QStringLiteral("LOGUSU"))->setAsString(texto);
    escrevendo_ = false;
}

bool TFrmUsuario::eventFilter(QObject* watched, QEvent* event)
{
    // Focus on a password edit puts the row into edit. The step runs through guarded, and the
    // event is then passed on unchanged.
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::FocusIn)
        guarded([this] {
            GaranteEdicao();
            AtualizaStatus();
        });
    return TForm::eventFilter(watched, event);
}

void TFrmUsuario::SaiSenha(QLineEdit* edit)
{
    // Surrounding spaces are stripped from a password when the user leaves its edit, but only
    // while editing.
    if (Editando() && edit->text() != edit->text().trimmed())
        edit->setText(edit->text().trimmed());
}

void TFrmUsuario::Gravar()
{
    if (!Editando())
        return;
    // SaiLogin runs first, so the typed login is checked and written before the empty-login test.
    SaiLogin();
    TADOQuery* q = Usuarios();
    if (q->FieldByName(QStringLiteral("LOGUSU"))->AsString().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Necessário informar um Login."));
        DBEdit2->setFocus();
        Abort();
    }
    // A stored password is replaced only when one was typed; a new user must have one.
    const bool trocaSenha = q->State() == dsInsert || senhaDigitada_ || !Edit1->text().isEmpty()
                            || !Edit2->text().isEmpty();
    QString senha;
    if (trocaSenha) {
        senha = Edit1->text().trimmed();
        const QString confirma = Edit2->text().trimmed();
        if (senha.isEmpty() || confirma.isEmpty()) {
            ShowMessage(QStringLiteral("Necessário informar uma senha."));
            Edit1->setFocus();
            Abort();
        }
        // The trimmed texts go back into the edits, so a mismatch message refers to what the user
        // now sees.
        Edit1->setText(senha);
        Edit2->setText(confirma);
        if (senha != confirma) {
            ShowMessage(QStringLiteral("Senha não confere"));
            Edit1->setFocus();
            Abort();
        }
    }
    escrevendo_ = true;
    if (trocaSenha)
        q->FieldByName(QStringLiteral("SENUSU"))->setAsString(PasswordHash::make(senha));
    // MOBILEATUALIZA is set to "S" on every save.
    q->FieldByName(QStringLiteral("MOBILEATUALIZA"))->setAsString(QStringLiteral("S"));
    escrevendo_ = false;
    q->Post();
    // After the post, the reload empties the password edits and resets senhaDigitada_ and the
    // remembered login.
    CarregaRegistro();
}

void TFrmUsuario::EscolheVendedor(QComboBox* combo, const QString& coluna, bool avisa)
{
    escrevendo_ = true;
    // The row goes into edit first. With no row, nothing is written.
    GaranteEdicao();
    escrevendo_ = false;
    if (!Editando())
        return;
    const QVariant codigo = combo->currentData();
    TField* f = Usuarios()->FieldByName(coluna);
    // The blank entry has no data, so it stores null.
    if (codigo.isValid())
        f->setValue(codigo.toInt());
    else
        f->Clear();
    // The warning is shown only for the sales link (avisa), and only when a salesperson was
    // actually chosen.
    if (avisa && codigo.isValid())
        MessageDlg(QStringLiteral("Atenção.\r\nAo selecionar um vendedor a esta conta de usuário, será mostrada somente as "
                                  "vendas feitas por ele, ou seja, cada vendedor poderá alterar e visualizar apenas as "
                                  "suas vendas e NÃO a dos demais vendedores."),
                   MsgDlgType::Information, MsgButtons::OK);
}

void TFrmUsuario::DesvinculaVendedor(const QString& coluna)
{
    // Confirmation comes before the row check, so with no row the question is still asked, then
    // nothing happens.
    if (MessageBox(QStringLiteral("Confirma exclusão do vinculo com o Vendedor ?"), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    TADOQuery* q = Usuarios();
    if (!q->Active() || q->IsEmpty())
        return;
    // novo is read before GaranteEdicao, which would change the state.
    const bool novo = q->State() == dsInsert;
    GaranteEdicao();
    q->FieldByName(coluna)->Clear();
    // A new row waits for its own save, which checks its login and password.
    if (!novo)
        q->Post();
    CarregaCampos();
}

void TFrmUsuario::MudouAba(int indice)
{
    // volta's setCurrentIndex emits currentChanged again, and trocandoAba_ makes that nested call
    // return at once.
    if (trocandoAba_)
        return;
    const int anterior = abaAtual_;
    auto volta = [this](int aba) {
        trocandoAba_ = true;
        PageControl1->setCurrentIndex(aba);
        trocandoAba_ = false;
    };
    // A user who is not the administrator is sent back to the first tab, and the switch is
    // aborted.
    if (!Administrador() && indice != 0) {
        ShowMessage(SomenteAdm);
        volta(0);
        abaAtual_ = 0;
        Abort();
    }
    if (Editando()) {
        // Leaving a tab saves the row; a refused save keeps the tab.
        const HandlerOutcome r = guarded([this] { Gravar(); });
        // guarded reports whether Gravar finished. A refused save restores the previous tab and
        // aborts the switch.
        if (r != HandlerOutcome::Completed) {
            volta(anterior);
            Abort();
        }
    }
    // abaAtual_ records the last tab that was accepted; volta uses it to undo a refused switch.
    abaAtual_ = indice;
    EntraAba(indice);
}

void TFrmUsuario::EntraAba(int indice)
{
    switch (indice) {
    case 0: CarregaRegistro(); break;
    case 1:
        // Entering the rights tab puts the row into edit. Any later tab change then saves through
        // Gravar, with its login and password checks.
        GaranteEdicao();
        LabelUsuario->setText(TextoUsuario());
        AtualizaStatus();
        break;
    case 2:
        LabelUsuario2->setText(TextoUsuario());
        // The config row is read again on each visit to this tab.
        CarregaConfig();
        break;
    case 3: CarregaLista(); break;
    default: break;
    }
}

void TFrmUsuario::CarregaConfig()
{
    // Closing and reopening reads the current config row. Without one, the box is unchecked and
    // the edit blank.
    TADOQuery* c = DM()->QuConfig;
    c->Close();
    c->Open();
    const bool temLinha = !c->IsEmpty();
    DBCheckLimiteCredito->setChecked(temLinha
                                     && c->FieldByName(QStringLiteral("LIMITECREDITOCONF"))->AsString() == QLatin1String("S"));
    DBEditLimiteCredito->setText(temLinha ? textoNumero(c->FieldByName(QStringLiteral("LIMITECREDITOCONFVALOR"))) : QString());
}

void TFrmUsuario::GravaConfig()
{
    TADOQuery* c = DM()->QuConfig;
    if (!c->Active())
        c->Open();
    // With no config row, nothing is saved and no message is shown.
    if (c->IsEmpty())
        return;
    // Text that does not parse shows a message, takes focus back to the edit and aborts. Blank
    // text stores null.
    const std::optional<double> valor = numero(DBEditLimiteCredito->text());
    if (!valor) {
        ShowMessage(QStringLiteral("Valor inválido."));
        DBEditLimiteCredito->setFocus();
        Abort();
    }
    if (c->State() == dsBrowse)
        c->Edit();
    c->FieldByName(QStringLiteral("LIMITECREDITOCONF"))
        ->setAsString(DBCheckLimiteCredito->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    TField* v = c->FieldByName(QStringLiteral("LIMITECREDITOCONFVALOR"));
    if (DBEditLimiteCredito->text().trimmed().isEmpty())
        v->Clear();
    else
        v->setValue(*valor);
    // The post happens at once; the config row never waits for a later save.
    c->Post();
}

void TFrmUsuario::InserirLimiteCredito()
{
    // The config is saved first, so the stored limit matches the one about to be applied.
    GravaConfig();
    if (MessageBox(QStringLiteral("Inserir este Limite de Crédito a todos os clientes ?"), QStringLiteral("Confirmação"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    // Blank text gives 0.0, and value_or also sends 0 when no number parses.
    const std::optional<double> valor = numero(DBEditLimiteCredito->text());
    TADOQuery* clientes = DM()->QuCliente;
    // The client query is closed during the update and reopened afterwards, so it shows the new
    // limits.
    clientes->Close();
    DM()->Connect->Execute(QStringLiteral("update cliente set LIMITECREDITO = :valor"),
                           {{QStringLiteral("valor"), valor.value_or(0.0)}});
    clientes->Open();
    ShowMessage(QStringLiteral("Operação efetuado com sucesso."));
}

void TFrmUsuario::CarregaLista()
{
    // This maps every salesperson code to a name, active or not, so the list also names inactive
    // salespeople.
    QMap<int, QString> vendedores;
    {
        TADOQuery v(nullptr, DM()->Connect);
        v.SQL.Add(QStringLiteral("select CODVEN, NOMVEN from vendedor"));
        v.Open();
        for (v.First(); !v.Eof(); v.Next())
            vendedores.insert(v.FieldByName(QStringLiteral("CODVEN"))->AsInteger(),
                              v.FieldByName(QStringLiteral("NOMVEN"))->AsString());
    }
    TADOQuery* q = Usuarios();
    // The grid is emptied first; with the user query closed it stays empty.
    GridUsuarios->setRowCount(0);
    if (!q->Active())
        return;
    // A pending edit is saved before the walk, since moving through the query would leave the row.
    if (Editando())
        Gravar();
    q->DisableControls();
    // The bookmark keeps the current row. After the walk the query returns to it when the bookmark
    // is still valid, with controls disabled meanwhile.
    const TDataSet::TBookmark marca = q->GetBookmark();
    int linha = 0;
    for (q->First(); !q->Eof(); q->Next(), ++linha) {
        auto nome = [&](const char* coluna) {
            TField* f = q->FieldByName(QString::fromLatin1(coluna));
            // A null code gives blank text; a code missing from the map also gives blank text, the
            // default of QMap::value.
            return f->IsNull() ? QString() : vendedores.value(f->AsInteger());
        };
        const QStringList textos = {q->FieldByName(QStringLiteral("CODUSU"))->AsString(),
                                    q->FieldByName(QStringLiteral("LOGUSU"))->AsString(),
                                    q->FieldByName(QStringLiteral("NOMUSU"))->AsString(), nome("CODVEN"),
                                    nome("CODVENMOBILE")};
        GridUsuarios->insertRow(linha);
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos.at(c));
            // Odd record numbers (the first, third...) are tinted.
            if (linha % 2 == 0)
                item->setBackground(QColor(192, 222, 250));
            GridUsuarios->setItem(linha, c, item);
        }
    }
    if (q->BookmarkValid(marca))
        q->GotoBookmark(marca);
    q->EnableControls();
}

void TFrmUsuario::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 closes from any tab. Setting key to 0 marks the key as handled.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    // Esc, F6 and F7 only act on the first tab.
    if (PageControl1->currentIndex() != 0)
        return;
    switch (key) {
    case Qt::Key_Escape:
        key = 0;
        // Esc drops unsaved changes and reloads the row, then focuses the login.
        Cancelar();
        DBEdit2->setFocus();
        break;
    case Qt::Key_F6:
        key = 0;
        if (Editando())
            Gravar();
        break;
    case Qt::Key_F7:
        key = 0;
        Alterar();
        break;
    default: break;
    }
}

void TFrmUsuario::FormCloseQuery(bool& canClose)
{
    // A pending edit is saved with the same checks as a save; a refused one keeps the window.
    if (Editando() && guarded([this] { Gravar(); }) != HandlerOutcome::Completed)
        canClose = false;
}

void TFrmUsuario::FormClose(TCloseAction& action)
{
    // caFree frees the window when it closes, so each opening builds a new one.
    action = caFree;
}

// ---------------------------------------------------------------------------------------- report rights

TFrmUsuarioRel* TFrmUsuarioRel::instance()
{
    // The dialog is built on first use, owned by the main window, and rebuilt after it is
    // destroyed.
    QPointer<TFrmUsuarioRel>& form = relatorios();
    if (!form)
        form = new TFrmUsuarioRel(FrmPrincipal());
    return form;
}

TFrmUsuarioRel::TFrmUsuarioRel(QWidget* owner) : TForm(owner, QStringLiteral("FrmUsuarioRel"))
{
    setWindowFlags(Qt::Dialog);
    setCaption(QStringLiteral("Permissões de Relatórios"));
    KeyPreview = true;
    auto* root = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    // The report groups are laid out two per row.
    permissoes_ = criaCaixas(this, grade, gruposRelatorio(), 2);
    root->addLayout(grade);
    cxButton1 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    root->addWidget(cxButton1, 0, Qt::AlignRight);
    for (const auto& [cb, coluna] : permissoes_) {
        const QString col = coluna;
        // Clicks write straight into the current row of DM()->QuUsuario, the same row the users
        // window shows. That window saves the change later.
        bind(cb, &QCheckBox::clicked, this, [col](bool marcado) { marcaCaixa(DM()->QuUsuario, col, marcado); });
    }
    bind(cxButton1, &QPushButton::clicked, this, [this] { Close(); });
}

// This is a linear search over the report boxes. It gives null for a column without a box.
QCheckBox* TFrmUsuarioRel::Permissao(const QString& coluna) const
{
    for (const auto& [cb, col] : permissoes_)
        if (col == coluna)
            return cb;
    return nullptr;
}

// Loading uses the same rule as the users window: only "S" checks a box.
void TFrmUsuarioRel::Carrega() { carregaCaixas(permissoes_, DM()->QuUsuario); }

// The boxes are reloaded on every show, so they follow whichever user row is current.
void TFrmUsuarioRel::FormShow() { Carrega(); }

void TFrmUsuarioRel::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 closes the dialog, and key 0 marks the key as handled.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

} // namespace zedmar
