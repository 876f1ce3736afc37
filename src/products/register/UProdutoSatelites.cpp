/*
 * Three dialogs that open from the product register: supplier description links, register settings
 * and the change-log viewer. The links dialog edits the ten DESCRICAOn/CODIGOn pairs of the
 * current row of the shared DM()->QuProduto through DsProduto, so the register and this dialog see
 * the same row and edit state. The settings dialog splits its storage: two validation switches go
 * to config.ini, and four production switches go to the QuConfig row, which it puts into edit when
 * shown and posts on Gravar. The log viewer runs its own query on LOGPRODUTO and rebuilds it with
 * each change of the search text.
 */
#include "products/register/UProdutoSatelites.h"

#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace zedmar {

namespace {

// Read through ProgramHome::resolve and written through resolveForWrite; both validation switches
// live in section CONFIGURACOES.
const QString kConfigIni = QStringLiteral("c:\\Zedmar\\config.ini");


} // namespace

// ---------------------------------------------------------------- supplier links

TFrmProdutoDescricao::TFrmProdutoDescricao(QWidget* owner) : TForm(owner, QStringLiteral("FrmProdutoDescricao"))
{
    setCaption(QStringLiteral("Vínculos com NF de Compra"));
    setFixedSize(762, 454);
    TDataSource* ds = DM()->DsProduto;
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Descrições Vinculadas com as NF de Compras Importadas"), this);
    titulo->setObjectName(QStringLiteral("Label1"));
    root->addWidget(titulo);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Código Interno"), this), 0, 2);
    DBEditDESPRO = new TDBEdit(this, QStringLiteral("DBEdit1"), ds, QStringLiteral("DESPRO"));
    DBEditCODIGO = new TDBEdit(this, QStringLiteral("DBEdit2"), ds, QStringLiteral("CODIGO"));
    grid->addWidget(DBEditDESPRO, 1, 0, 1, 2);
    grid->addWidget(DBEditCODIGO, 1, 2, 1, 2);
    // Object names of the ten clear buttons by pair index; the fifth pair's button is cxButton15.
    const char* nomes[10] = {"cxButton10", "cxButton11", "cxButton12", "cxButton13", "cxButton15",
                             "cxButton16", "cxButton17", "cxButton18", "cxButton19", "cxButton20"};
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i + 1);
        // Pair n (1 to 10) binds DESCRICAOn and CODIGOn of DsProduto, so typing here edits the
        // current QuProduto row directly.
        DBEditDescricao[i] = new TDBEdit(this, QStringLiteral("DBEditDESCRICAO") + n, ds, QStringLiteral("DESCRICAO") + n);
        DBEditCodigo[i] = new TDBEdit(this, QStringLiteral("DBEditCODIGO") + n, ds, QStringLiteral("CODIGO") + n);
        BotaoLimpa[i] = new QPushButton(QStringLiteral("-"), this);
        BotaoLimpa[i]->setObjectName(QLatin1String(nomes[i]));
        BotaoLimpa[i]->setFixedWidth(28);
        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(QStringLiteral("Descrição - %1:").arg(n), this));
        linha->addWidget(DBEditDescricao[i], 3);
        linha->addWidget(new QLabel(QStringLiteral("Código - %1:").arg(n), this));
        linha->addWidget(DBEditCodigo[i], 1);
        linha->addWidget(BotaoLimpa[i]);
        grid->addLayout(linha, i + 2, 0, 1, 4);
        // Copied by value as the 1-based pair number, so the first button (i = 0) calls
        // LimpaPar(1) and clears CODIGO1 and DESCRICAO1.
        const int par = i + 1;
        bind(BotaoLimpa[i], &QPushButton::clicked, this, [this, par] { LimpaPar(par); });
    }
    root->addLayout(grid);
    cxButton21 = new QPushButton(QStringLiteral("&Salvar Configurações"), this);
    cxButton21->setObjectName(QStringLiteral("cxButton21"));
    root->addWidget(cxButton21, 0, Qt::AlignRight);
    bind(cxButton21, &QPushButton::clicked, this, [this] { cxButton21Click(); });
}

// Clears one pair of the current product after a permission check and a Yes on the confirmation,
// then writes it at once.
void TFrmProdutoDescricao::LimpaPar(int par)
{
    TADOQuery* q = DM()->QuProduto;
    // The permission check runs before the empty-query check. A session value PRODUTO2 of "N"
    // shows the message and cancels any pending edit of the shared query before Abort().
    if (Session::current().value(QStringLiteral("PRODUTO2")) == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão."));
        if (q->Editing())
            q->Cancel();
        Abort();
    }
    // With a closed query or no row there is nothing to clear, and no question is asked.
    if (!q->Active() || q->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Confirma exclusão da descrição ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    // Edit is called only when the row is not already in edit, so other pending changes to the row
    // are posted together with the cleared pair.
    if (!q->Editing())
        q->Edit();
    q->FieldByName(QStringLiteral("CODIGO%1").arg(par))->Clear();
    q->FieldByName(QStringLiteral("DESCRICAO%1").arg(par))->Clear();
    // The data source is notified before Post, the same order both save buttons in this file use.
    DM()->DsProduto->notifyUpdateData();
    q->Post();
    // The row goes back into edit after the post, so further changes in the dialog stay pending
    // until Salvar posts them.
    q->Edit();
}

// Posts only when the row is in edit; the dialog closes either way.
void TFrmProdutoDescricao::cxButton21Click()
{
    TADOQuery* q = DM()->QuProduto;
    if (q->Editing()) {
        DM()->DsProduto->notifyUpdateData();
        q->Post();
    }
    Close();
}

// ---------------------------------------------------------------- settings

TFrmProdutoConfig2::TFrmProdutoConfig2(QWidget* owner) : TForm(owner, QStringLiteral("FrmProdutoConfig2"))
{
    setCaption(QStringLiteral("Configurações - Produtos"));
    setFixedSize(659, 287);
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Configurações - Produtos"), this);
    titulo->setObjectName(QStringLiteral("Label1"));
    root->addWidget(titulo);
    CheckBox4 = new QCheckBox(
        QStringLiteral("Ao cadastrar um novo produto, NÃO validar se o Cód. de Barras/Fáb. já é existente."), this);
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    CheckBox1 = new QCheckBox(QStringLiteral("Ao cadastrar um novo produto, NÃO validar se a DESCRIÇÃO já é existente."), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    root->addWidget(CheckBox4);
    root->addWidget(CheckBox1);
    GroupBox2 = new QGroupBox(QStringLiteral("Movimentar Estoque da matéria prima da Produção nos módulos de"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g = new QHBoxLayout(GroupBox2);
    // Parallel arrays indexed alike: i = 2 gives cxDBCheckBox3, labelled "Movimentação de Entrada"
    // and bound to PRODUCAOMOVENT of DsConfig.
    const char* colunas[4] = {"PRODUCAOMOVVEN", "PRODUCAOMOVPED", "PRODUCAOMOVENT", "PRODUCAOMOVSAI"};
    const char* textos[4] = {"Venda Rápida", "Pedido de Venda", "Movimentação de Entrada", "Movimentação de Saída"};
    for (int i = 0; i < 4; ++i) {
        Producao[i] = new TDBCheckBox(GroupBox2, QStringLiteral("cxDBCheckBox%1").arg(i + 1));
        Producao[i]->setText(QString::fromUtf8(textos[i]));
        Producao[i]->setDataSource(DM()->DsConfig);
        Producao[i]->setDataField(QLatin1String(colunas[i]));
        g->addWidget(Producao[i]);
    }
    root->addWidget(GroupBox2);
    root->addStretch(1);
    cxButton12 = new QPushButton(QStringLiteral("&Gravar"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    root->addWidget(cxButton12, 0, Qt::AlignRight);
    bind(cxButton12, &QPushButton::clicked, this, [this] { cxButton12Click(); });
}

// Fills the dialog each time it is shown, from the QuConfig row and config.ini.
void TFrmProdutoConfig2::FormShow()
{
    TADOQuery* cfg = DM()->QuConfig;
    // The production group appears only when the config query is open, has a row and PRODUCAO is
    // "S".
    const bool producao = cfg->Active() && !cfg->IsEmpty() && cfg->FieldByName(QStringLiteral("PRODUCAO"))->AsString() == QLatin1String("S");
    GroupBox2->setVisible(producao);
    // The config row enters edit only when the production switches are visible, so those bound
    // boxes can change it; cxButton12Click posts the edit.
    if (producao && !cfg->Editing())
        cfg->Edit();
    TIniFile ini(ProgramHome::resolve(kConfigIni));
    // A box is checked only when its stored value is exactly "S"; any other value leaves it clear.
    CheckBox4->setChecked(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDACOD")) == QLatin1String("S"));
    CheckBox1->setChecked(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDADES")) == QLatin1String("S"));
}

// Saves both stores: it posts the config row if it is in edit, then writes S or N for each
// validation box.
void TFrmProdutoConfig2::cxButton12Click()
{
    TADOQuery* cfg = DM()->QuConfig;
    if (cfg->Editing()) {
        DM()->DsConfig->notifyUpdateData();
        cfg->Post();
    }
    TIniFile ini(ProgramHome::resolveForWrite(kConfigIni));
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDACOD"),
                    CheckBox4->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDADES"),
                    CheckBox1->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    // Nothing here re-reads the ini, so the message asks the user to close and reopen the products
    // module for the switches to apply.
    MessageBox(QStringLiteral("Operação efetuada com sucesso.\nPara que as alterações tenham efeito, feche o Módulo de "
                              "Produtos e abra-o novamente."),
               QStringLiteral("Aviso"), mb::OK + mb::IconInformation);
    Close();
}

// ---------------------------------------------------------------- change log

TFrmLogConsultaProd::TFrmLogConsultaProd(QWidget* owner) : TForm(owner, QStringLiteral("FrmLogConsultaProd"))
{
    setCaption(QStringLiteral("Consulta Log"));
    resize(1000, 560);
    // The log viewer has its own query on DM()->Connect, starting with every log row, newest
    // codlog first. Edit1Change replaces this SQL on each search.
    QuLog = new TADOQuery(this, DM()->Connect);
    QuLog->setObjectName(QStringLiteral("QuLog"));
    QuLog->SQL.Add(QStringLiteral("select * from LOGPRODUTO order by codlog desc"));
    auto* ds = new TDataSource(this, QuLog);
    auto* root = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Consulta Log"), this);
    titulo->setObjectName(QStringLiteral("Label1"));
    root->addWidget(titulo);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    linha->addWidget(Edit1, 1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setChecked(true);
    linha->addWidget(cxCheckBox1);
    auto* por = new QGroupBox(QStringLiteral("Por"), this);
    por->setObjectName(QStringLiteral("GroupBox1"));
    auto* porLinha = new QHBoxLayout(por);
    cxRadioButton1 = new QRadioButton(QStringLiteral("Cód. Prod."), por);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton1->setChecked(true);
    cxRadioButton2 = new QRadioButton(QStringLiteral("Qtd."), por);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton3 = new QRadioButton(QStringLiteral("Log"), por);
    cxRadioButton3->setObjectName(QStringLiteral("cxRadioButton3"));
    // Choosing a column only returns focus to Edit1; the new column applies at the next change of
    // the search text.
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3}) {
        porLinha->addWidget(r);
        bind(r, &QRadioButton::clicked, this, [this] { Edit1->setFocus(); });
    }
    linha->addWidget(por);
    root->addLayout(linha);
    RxDBGrid1 = new TDBGrid(this, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setDataSource(ds);
    root->addWidget(RxDBGrid1, 1);
    bind(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
}

TFrmLogConsultaProd::~TFrmLogConsultaProd() = default;

// Maps the selected radio button to the filtered column. With neither Qtd. nor Log selected it
// falls back to codpro.
QString TFrmLogConsultaProd::Coluna() const
{
    if (cxRadioButton2->isChecked())
        return QStringLiteral("qtdpro");
    if (cxRadioButton3->isChecked())
        return QStringLiteral("log");
    return QStringLiteral("codpro");
}

void TFrmLogConsultaProd::FormShow()
{
    if (!QuLog->Active())
        QuLog->Open();
    // The grid's columns share the width less 70 as 4, 8, 74 and 8 percent. At a width of 1000
    // that gives 930 and then 37, 74, 688 and 74 pixels.
    const int largura = width() - 70;
    const double fracoes[4] = {.04, .08, .74, .08};
    RxDBGrid1->setColumns({{QStringLiteral("CODLOG"), QStringLiteral("Cód."), int(std::lround(largura * fracoes[0])), true},
                           {QStringLiteral("CODPRO"), QStringLiteral("Cód. Prod."), int(std::lround(largura * fracoes[1])), true},
                           {QStringLiteral("LOG"), QStringLiteral("Log"), int(std::lround(largura * fracoes[2])), true},
                           {QStringLiteral("QTDPRO"), QStringLiteral("Qtd."), int(std::lround(largura * fracoes[3])), true}});
    TADOQuery* cfg = DM()->QuConfig;
    // Quantities are shown without decimals when CONFIGQTD is "N", and with three decimals
    // otherwise.
    const bool inteiras = cfg->Active() && !cfg->IsEmpty() && cfg->FieldByName(QStringLiteral("CONFIGQTD"))->AsString() == QLatin1String("N");
    // The search is reset to the product code and seeded with the CODPRO of the current register
    // row, or an empty string when there is none.
    cxRadioButton1->setChecked(true);
    Edit1->setFocus();
    TADOQuery* p = DM()->QuProduto;
    const QString codigo = p->Active() && !p->IsEmpty() ? p->FieldByName(QStringLiteral("CODPRO"))->AsString() : QString();
    // setText does not emit textChanged when the text is unchanged. Edit1Change is therefore
    // called directly to refresh the rows; otherwise setText triggers it through the textChanged
    // binding.
    if (Edit1->text() == codigo)
        Edit1Change();
    else
        Edit1->setText(codigo);
    Edit1->selectAll();
    // FindField may return null, so the format is set only when the query has a QTDPRO column.
    if (TField* q = QuLog->FindField(QStringLiteral("QTDPRO")))
        q->setDisplayFormat(inteiras ? QStringLiteral("#0") : QStringLiteral("#0.000"));
    RxDBGrid1->Refresh();
}

// Rebuilds and reopens the log query on every keystroke. The column comes from Coluna()'s fixed
// list, and the typed text goes in only as the :texto parameter.
void TFrmLogConsultaProd::Edit1Change()
{
    const QString t = Edit1->text();
    QuLog->Close();
    QuLog->SQL.Clear();
    QuLog->SQL.Add(QStringLiteral("select * from logproduto"));
    QuLog->SQL.Add(QStringLiteral("where ") + Coluna() + QStringLiteral(" like :texto"));
    QuLog->SQL.Add(QStringLiteral("order by codlog desc"));
    // "Consulta Aproximada" picks the likeAnywhere pattern; otherwise likePrefix is used.
    QuLog->ParamByName(QStringLiteral("texto"))
        .setValue(cxCheckBox1->isChecked() ? data::likeAnywhere(t) : data::likePrefix(t));
    QuLog->Open();
    // The quantity format is applied again after each reopen, using the same CONFIGQTD rule as
    // FormShow.
    if (TField* q = QuLog->FindField(QStringLiteral("QTDPRO"))) {
        TADOQuery* cfg = DM()->QuConfig;
        const bool inteiras = cfg->Active() && !cfg->IsEmpty() && cfg->FieldByName(QStringLiteral("CONFIGQTD"))->AsString() == QLatin1String("N");
        q->setDisplayFormat(inteiras ? QStringLiteral("#0") : QStringLiteral("#0.000"));
    }
}

} // namespace zedmar
