// The desk's pages: the controls of the header, items, instalments, list and settings tabs,
// bound to the data module's rows, and the navigators handed to the form's own operations.

#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"
#include "fiscal/desk/form/NFSaidaImpostos.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>

namespace zedmar {

using namespace nfsaidaform;

namespace {

// Builds a navigator over the given data source with its form buttons shown. Each tab assigns
// OnButtonClick afterwards, so the click behaviour comes from the form and not from this helper.
TDBNavigator* navegador(QWidget* pai, const char* nome, TDataSource* ds)
{
    auto* n = new TDBNavigator(pai, QLatin1String(nome));
    n->setDataSource(ds);
    n->ShowFormButtons();
    return n;
}

// Creates an edit bound to one field of the data source. The tooltip is set only when dica is
// non-empty, so the default empty argument leaves the control without a tooltip.
TDBEdit* campo(QWidget* pai, const char* nome, TDataSource* ds, const char* field, const QString& dica = {})
{
    auto* e = new TDBEdit(pai, QLatin1String(nome), ds, QLatin1String(field));
    if (!dica.isEmpty())
        e->setToolTip(dica);
    return e;
}

// Bound combo with a fixed item list. The minimum content length of 8 characters, with
// AdjustToMinimumContentsLengthWithIcon, keeps long item texts from setting the combo's width.
TDBComboBox* lista(QWidget* pai, const char* nome, TDataSource* ds, const char* field, const QStringList& itens)
{
    auto* c = new TDBComboBox(pai, QLatin1String(nome));
    c->setDataSource(ds);
    c->setDataField(QLatin1String(field));
    c->setItems(itens);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

// Lookup combo: field in ds holds a value of column chave in lista_, and the list shows column
// mostra. Two lookups may bind the same field with different shown columns, as the CFOP pair in
// the header does.
TDBLookupComboBox* busca(QWidget* pai, const char* nome, TDataSource* ds, const char* field, TDataSource* lista_, const char* chave,
                         const char* mostra)
{
    auto* c = new TDBLookupComboBox(pai, QLatin1String(nome), ds, QLatin1String(field), lista_, QLatin1String(chave), QLatin1String(mostra));
    // Sets the KeyNavigation::KeepsArrows property on the combo so that the platform's key
    // navigation handles it as marked; the flag is set on every lookup made here.
    c->setProperty(KeyNavigation::KeepsArrows, true);
    // Long customer names and natures must not widen the page beyond the screen.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(4);
    return c;
}

QRadioButton* radio(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

/// A label above its control in a grid cell pair.
void rotulo(QGridLayout* g, int linha, int coluna, const QString& texto, QWidget* w, int span = 1)
{
    // The label is named "Label" plus the control's object name, for example "LabelDBEdit10", and
    // shares the control's parent. The label goes in row linha and the control in row linha + 1,
    // both over the same span, so each call uses two grid rows: rotulo(g, 2, 1, ..., 4) fills row
    // 2 and row 3 across columns 1 to 4.
    auto* l = new QLabel(texto, w->parentWidget());
    l->setObjectName(QStringLiteral("Label") + w->objectName());
    g->addWidget(l, linha, coluna, 1, span);
    g->addWidget(w, linha + 1, coluna, 1, span);
}

/// The product description list: before it opens it asks the desk which row to show, so
/// that the list opens on the product saved last without changing the item's product.
class ListaProdutos : public TDBLookupComboBox {
public:
    using TDBLookupComboBox::TDBLookupComboBox;
    // Returns the row the popup should highlight. A negative or out-of-range value leaves the view
    // as the base class opened it.
    std::function<int()> aoAbrir;

    // The callback runs before the base popup opens, and the row is checked against count() only
    // after it, so the callback may fill the list first. Only the view's highlight is moved and
    // centred, not the combo's current index, so the bound field keeps its value until the user
    // picks a row.
    void showPopup() override
    {
        // With no callback assigned, -1 makes the popup open without selecting any row.
        const int linha = aoAbrir ? aoAbrir() : -1;
        TDBLookupComboBox::showPopup();
        if (linha >= 0 && linha < count()) {
            const QModelIndex i = model()->index(linha, modelColumn());
            view()->setCurrentIndex(i);
            view()->scrollTo(i, QAbstractItemView::PositionAtCenter);
        }
    }
};

} // namespace

// Builds the header tab on TabSheet1. Almost every control here is bound to DsNFSaida. Layout rows
// go from top to bottom: the number, seller, customer and UF; then the CFOP, nature and dates;
// then the radio groups, the indicators, totals and transport, the authority's identifiers, the
// additional data and the navigator. ligaCabecalho is called only after every header member has
// been assigned.
void TFrmNFSaida::buildCabecalho()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsNFSaida;
    auto* v = new QVBoxLayout(TabSheet1);
    auto* g = new QGridLayout;
    v->addLayout(g);

    dxDBLookupEdit2 = busca(TabSheet1, "dxDBLookupEdit2", ds, "CODVEN", dm->DsVendedor, "CODVEN", "NOMVEN");
    dxDBLookupEdit1 = busca(TabSheet1, "dxDBLookupEdit1", ds, "CODCLI", dm->DsCliente, "CODCLI", "NOMCLI");
    // Plain line edit with no data binding and no focus, 50 pixels wide, placed under the UF
    // label. Nothing in this function fills it.
    dxDBLookupEdit11 = new QLineEdit(TabSheet1);
    dxDBLookupEdit11->setObjectName(QStringLiteral("dxDBLookupEdit11"));
    dxDBLookupEdit11->setReadOnly(true);
    dxDBLookupEdit11->setFocusPolicy(Qt::NoFocus);
    dxDBLookupEdit11->setMaximumWidth(50);
    cxCheckBox2 = new QCheckBox(QStringLiteral("Consultar por Razão"), TabSheet1);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    Label1 = new QLabel(QStringLiteral("NFe:"), TabSheet1);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBEdit1 = campo(TabSheet1, "DBEdit1", ds, "NUMENFS", QStringLiteral("Nº da Nota Fiscal Eletrônica"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    // This combo and dxDBLookupEdit7 both edit CODCOF in the invoice rows. This one shows the code
    // (COFCOF) and the other shows the description (DESCOF), so choosing in either changes the
    // field both display.
    cxDBLookupComboBox3 = busca(TabSheet1, "cxDBLookupComboBox3", ds, "CODCOF", dm->DsCOF, "CODCOF", "COFCOF");
    cxDBLookupComboBox3->setToolTip(QStringLiteral("Código Fiscal de Operações e Prestações."));
    dxDBLookupEdit7 = busca(TabSheet1, "dxDBLookupEdit7", ds, "CODCOF", dm->DsCOF, "CODCOF", "DESCOF");
    DBDateEdit3 = campo(TabSheet1, "DBDateEdit3", ds, "EMISNFS");
    DBDateEdit2 = campo(TabSheet1, "DBDateEdit2", ds, "SAIDNFS");
    dxDBTimeEdit12 = campo(TabSheet1, "dxDBTimeEdit12", ds, "HORANFS");
    cxButton1 = botao(TabSheet1, "cxButton1", QStringLiteral("..."), QStringLiteral("Consulta Vendedor"));
    cxButton2 = botao(TabSheet1, "cxButton2", QStringLiteral("..."), QStringLiteral("Consulta Cliente"));
    cxButton8 = botao(TabSheet1, "cxButton8", QStringLiteral("..."), QStringLiteral("Consulta Código Fiscal de Operações e Prestações."));

    Label1->setBuddy(DBEdit1);
    g->addWidget(Label1, 0, 0);
    // DBEdit1 is read-only and takes no focus, so on this tab the number changes only through this
    // button, whose click calls AlteraNumero.
    cxButton9 = botao(TabSheet1, "cxButton9", QStringLiteral("..."), QStringLiteral("Altera número da Nota"));
    cxButton9->setMaximumWidth(30);
    auto* numero = new QHBoxLayout;
    numero->setSpacing(2);
    numero->addWidget(DBEdit1, 1);
    numero->addWidget(cxButton9);
    // The number edit and its button share row 1, column 0, under the "NFe:" label placed in row
    // 0.
    g->addLayout(numero, 1, 0);
    bind(cxButton9, &QPushButton::clicked, this, [this] { AlteraNumero(); });
    rotulo(g, 0, 1, QStringLiteral("Vendedor"), dxDBLookupEdit2, 2);
    g->addWidget(cxButton1, 1, 3);
    rotulo(g, 0, 4, QStringLiteral("Cliente"), dxDBLookupEdit1, 3);
    g->addWidget(cxButton2, 1, 7);
    rotulo(g, 0, 8, QStringLiteral("UF"), dxDBLookupEdit11);
    // The check box goes in the label row above the customer combo, whose span covers columns 4 to
    // 6, and is right-aligned there.
    g->addWidget(cxCheckBox2, 0, 6, Qt::AlignRight);
    rotulo(g, 2, 0, QStringLiteral("CFOP"), cxDBLookupComboBox3);
    rotulo(g, 2, 1, QStringLiteral("Natureza da Operação"), dxDBLookupEdit7, 4);
    // Row 3, column 5 sits just after the nature's description, which spans columns 1 to 4 of that
    // row.
    g->addWidget(cxButton8, 3, 5);
    rotulo(g, 2, 6, QStringLiteral("Emissão"), DBDateEdit3);
    rotulo(g, 2, 7, QStringLiteral("Saída"), DBDateEdit2);
    rotulo(g, 2, 8, QStringLiteral("Hora"), dxDBTimeEdit12);
    // Dates and time take what they show; the nature's description gets the rest of the line.
    DBDateEdit3->setMaximumWidth(130);
    DBDateEdit2->setMaximumWidth(130);
    dxDBTimeEdit12->setMaximumWidth(100);
    // Column 4 is the only stretched column of this grid, so extra width goes to the seller,
    // customer and nature spans that cross it.
    g->setColumnStretch(4, 1);

    auto* grupos = new QHBoxLayout;
    v->addLayout(grupos);
    GroupBox18 = new QGroupBox(QStringLiteral("Documento"), TabSheet1);
    GroupBox18->setObjectName(QStringLiteral("GroupBox18"));
    auto* g18 = new QHBoxLayout(GroupBox18);
    RadioButton3 = radio(GroupBox18, "RadioButton3", QStringLiteral("NF-e"));
    RadioButton4 = radio(GroupBox18, "RadioButton4", QStringLiteral("NFC-e"));
    RadioButton5 = radio(GroupBox18, "RadioButton5", QStringLiteral("NFS-e"));
    for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton5})
        g18->addWidget(r);
    // The document, type and purpose radio groups are not bound to any field here. Each group
    // starts on its first button: NF-e, Saída and Normal.
    RadioButton3->setChecked(true);
    GroupBox13 = new QGroupBox(QStringLiteral("Tipo"), TabSheet1);
    GroupBox13->setObjectName(QStringLiteral("GroupBox13"));
    auto* g13 = new QHBoxLayout(GroupBox13);
    RadioButton2 = radio(GroupBox13, "RadioButton2", QStringLiteral("Saída"));
    RadioButton1 = radio(GroupBox13, "RadioButton1", QStringLiteral("Entrada"));
    g13->addWidget(RadioButton2);
    g13->addWidget(RadioButton1);
    RadioButton2->setChecked(true);
    GroupBox27 = new QGroupBox(QStringLiteral("Finalidade"), TabSheet1);
    GroupBox27->setObjectName(QStringLiteral("GroupBox27"));
    auto* g27 = new QHBoxLayout(GroupBox27);
    RBNormal = radio(GroupBox27, "RBNormal", QStringLiteral("Normal"));
    RbCompl = radio(GroupBox27, "RbCompl", QStringLiteral("Compl."));
    RbAjuste = radio(GroupBox27, "RbAjuste", QStringLiteral("Ajuste"));
    RbDevol = radio(GroupBox27, "RbDevol", QStringLiteral("Devol."));
    for (QRadioButton* r : {RBNormal, RbCompl, RbAjuste, RbDevol})
        g27->addWidget(r);
    RBNormal->setChecked(true);
    cxDBCheckBox1 = new TDBCheckBox(TabSheet1, QStringLiteral("cxDBCheckBox1"));
    cxDBCheckBox1->setText(QStringLiteral("Cancelada"));
    cxDBCheckBox1->setDataSource(ds);
    cxDBCheckBox1->setDataField(QStringLiteral("CANCELADA"));
    // Bound to CANCELADA but disabled, so the box only shows the flag and cannot change it from
    // this page.
    cxDBCheckBox1->setEnabled(false);
    grupos->addWidget(GroupBox18);
    grupos->addWidget(GroupBox13);
    grupos->addWidget(GroupBox27);
    grupos->addWidget(cxDBCheckBox1);
    grupos->addStretch(1);

    auto* ind = new QGridLayout;
    v->addLayout(ind);
    DBIndPres = lista(TabSheet1, "DBIndPres", ds, "indPres",
                      {QStringLiteral("1 - Presencial"), QStringLiteral("2 - Não presencial \"Pela Internet\""),
                       QStringLiteral("3 - Não presencial \"TeleAtendimento\""), QStringLiteral("4 - Não presencial \"Entrega Domicílio\""),
                       QStringLiteral("9 - Não presencial \"Outros\"")});
    DBIndFinal = lista(TabSheet1, "DBIndFinal", ds, "indFinal", {QStringLiteral("0 - Consumidor Normal"), QStringLiteral("1 - Consumidor Final")});
    DBindIntermed = lista(TabSheet1, "DBindIntermed", ds, "indIntermed",
                          {QStringLiteral("0 - Sem Intermediador \"Site Próprio\""), QStringLiteral("1 - Com Intermediador \"Site Terceiros\"")});
    // Placed in the control row, column 3, beside the intermediary combo, with no label above it.
    cxButton49 = botao(TabSheet1, "cxButton49", QStringLiteral("..."), QStringLiteral("Consultar Intermediador de Operação (Marketplace)"));
    rotulo(ind, 0, 0, QStringLiteral("Presença do Comprador"), DBIndPres);
    rotulo(ind, 0, 1, QStringLiteral("Consumidor"), DBIndFinal);
    rotulo(ind, 0, 2, QStringLiteral("Intermediador"), DBindIntermed);
    ind->addWidget(cxButton49, 1, 3);

    auto* tot = new QGroupBox(QStringLiteral("Totais e Transporte"), TabSheet1);
    tot->setObjectName(QStringLiteral("GroupBoxTotais"));
    auto* gt = new QGridLayout(tot);
    fcCalcEdit11 = campo(tot, "fcCalcEdit11", ds, "FRETNFS");
    fcCalcEdit17 = campo(tot, "fcCalcEdit17", ds, "VSEGNFS");
    fcCalcEdit18 = campo(tot, "fcCalcEdit18", ds, "VOUTNFS");
    fcCalcEdit14 = campo(tot, "fcCalcEdit14", ds, "VSUBNFS");
    fcCalcEdit3 = campo(tot, "fcCalcEdit3", ds, "DESNFS");
    fcCalcEdit5 = campo(tot, "fcCalcEdit5", ds, "TOTNFS");
    fcCalcEdit22 = campo(tot, "fcCalcEdit22", ds, "PESOLIQUIDO", QStringLiteral("Peso Líquido"));
    DBTipoFrete = lista(tot, "DBTipoFrete", ds, "TIPOFRETENFS",
                        {QStringLiteral("0 - Emitente"), QStringLiteral("1 - Destinatário"), QStringLiteral("2 - Terceiros"),
                         QStringLiteral("3 - Próprio/Remetente"), QStringLiteral("4 - Próprio/Destinatário"), QStringLiteral("9 - Sem Frete")});
    DBEditTransportador = campo(tot, "DBEditTransportador", ds, "CODTRA");
    // Read-only, so CODTRA cannot be typed here. The buttons on each side of it are the only
    // controls placed next to the transporter.
    DBEditTransportador->setReadOnly(true);
    cxButton12 = botao(tot, "cxButton12", QStringLiteral("..."), QStringLiteral("Consulta Transportador"));
    cxButton13 = botao(tot, "cxButton13", QStringLiteral("-"), QStringLiteral("Excluir Transportador"));
    rotulo(gt, 0, 0, QStringLiteral("Frete"), fcCalcEdit11);
    rotulo(gt, 0, 1, QStringLiteral("Seguro"), fcCalcEdit17);
    rotulo(gt, 0, 2, QStringLiteral("Outras Despesas"), fcCalcEdit18);
    rotulo(gt, 0, 3, QStringLiteral("Valor ST"), fcCalcEdit14);
    rotulo(gt, 0, 4, QStringLiteral("Desconto"), fcCalcEdit3);
    rotulo(gt, 0, 5, QStringLiteral("Total na nota"), fcCalcEdit5);
    rotulo(gt, 2, 0, QStringLiteral("Modalidade do Frete"), DBTipoFrete, 2);
    rotulo(gt, 2, 2, QStringLiteral("Transportador"), DBEditTransportador);
    gt->addWidget(cxButton12, 3, 3);
    gt->addWidget(cxButton13, 3, 4, Qt::AlignLeft);
    rotulo(gt, 2, 5, QStringLiteral("Peso Líquido"), fcCalcEdit22);
    v->addWidget(tot);

    auto* sefaz = new QGridLayout;
    v->addLayout(sefaz);
    DBEdit10 = campo(TabSheet1, "DBEdit10", ds, "CHAVENFS", QStringLiteral("Chave de Acesso"));
    DBEdit6 = campo(TabSheet1, "DBEdit6", ds, "PROTOCOLONFE", QStringLiteral("Nº do Protocolo"));
    DBEditRecibo = campo(TabSheet1, "DBEditRecibo", ds, "RECIBONFE");
    // The access key, protocol and receipt are read-only on this page.
    for (TDBEdit* e : {DBEdit10, DBEdit6, DBEditRecibo})
        e->setReadOnly(true);
    rotulo(sefaz, 0, 0, QStringLiteral("Chave de Acesso"), DBEdit10);
    rotulo(sefaz, 0, 1, QStringLiteral("Nº do Protocolo"), DBEdit6);
    rotulo(sefaz, 0, 2, QStringLiteral("Nº do Recibo"), DBEditRecibo);
    // Stretch 3:1:1 gives the access key three fifths of any spare width and the protocol and
    // receipt one fifth each.
    sefaz->setColumnStretch(0, 3);
    sefaz->setColumnStretch(1, 1);
    sefaz->setColumnStretch(2, 1);

    GroupBox9 = new QGroupBox(QStringLiteral("Dados Adicionais"), TabSheet1);
    GroupBox9->setObjectName(QStringLiteral("GroupBox9"));
    auto* g9 = new QVBoxLayout(GroupBox9);
    DBMemo3 = new TDBMemo(GroupBox9, QStringLiteral("DBMemo3"));
    DBMemo3->setDataSource(ds);
    DBMemo3->setDataField(QStringLiteral("DADICNFS"));
    // Two lines at rest (the page must fit a 768-pixel screen); it grows while typed in.
    DBMemo3->setMinimumHeight(36);
    g9->setContentsMargins(6, 2, 6, 4);
    g9->addWidget(DBMemo3);
    // Stretch factor 1 makes the additional-data box take the page's spare height. Other items in
    // this layout are added without stretch.
    v->addWidget(GroupBox9, 1);

    cxDBNavigator1 = navegador(TabSheet1, "cxDBNavigator1", ds);
    // Each click is reported as handled before navegaCabecalho(b) runs, so the form's method
    // receives every button of the header navigator.
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        navegaCabecalho(b);
    };
    v->addWidget(cxDBNavigator1);
    ligaCabecalho();
}

// Builds the items tab on TabSheet2 over DsNFSaidaProd. The two product lists, the quantity, price
// and total sit above the navigator, and the tax grid and a message label fill the rest. ligaItens
// is called last.
void TFrmNFSaida::buildItens()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsNFSaidaProd;
    auto* v = new QVBoxLayout(TabSheet2);
    GroupBox1 = new QGroupBox(QStringLiteral("NF:"), TabSheet2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    // The code and the description: one product list each, filled once from the shared
    // product rows (typing only searches it), both opening on the product saved last.
    auto lista = [&](const QString& nome, const QString& mostra, int largura) {
        auto* l = new ListaProdutos(GroupBox1, nome, ds, QStringLiteral("CODPRO"), dm->DsProduto, QStringLiteral("CODPRO"), mostra);
        // linha starts at -1 and only changes if AbreListaProdutos(l) returns through guarded.
        // Otherwise the popup opens without moving to a row.
        l->aoAbrir = [this, l] {
            int linha = -1;
            guarded([&] { linha = AbreListaProdutos(l); });
            return linha;
        };
        // Editable with NoInsert, so typed text only looks up existing entries and never adds one
        // to the list.
        l->setEditable(true);
        l->setInsertPolicy(QComboBox::NoInsert);
        l->setMaxVisibleItems(17);
        l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        l->setMinimumContentsLength(largura);
        // Rows of one height: the drop-down lays out a long catalogue without measuring it.
        if (auto* linhas = qobject_cast<QListView*>(l->view()))
            linhas->setUniformItemSizes(true);
        // The form is installed as an event filter on the typed-text field of each list, so its
        // eventFilter sees those events before the line edit does.
        l->lineEdit()->installEventFilter(this);
        return l;
    };
    // Both lists bind CODPRO of the item rows to the product rows. The first shows IDEPRO at a
    // minimum of 10 characters, the second DESPRO at 20, so picking in either sets the same
    // product.
    dxDBLookupEdit4 = lista(QStringLiteral("dxDBLookupEdit4"), QStringLiteral("IDEPRO"), 10);
    dxDBLookupEdit4->setToolTip(QStringLiteral("Código de Fábrica"));
    dxDBLookupEdit3 = lista(QStringLiteral("dxDBLookupEdit3"), QStringLiteral("DESPRO"), 20);
    dxDBLookupEdit3->setToolTip(QStringLiteral("Descrição"));
    dxDBSpinEdit1 = campo(GroupBox1, "dxDBSpinEdit1", ds, "QTDPRO", QStringLiteral("Quantidade"));
    fcCalcEdit1 = campo(GroupBox1, "fcCalcEdit1", ds, "PREPRO", QStringLiteral("Preço"));
    fcCalcEdit2 = campo(GroupBox1, "fcCalcEdit2", ds, "TOTPRO", QStringLiteral("Total"));
    // Plain right-aligned read-only edit without a binding, shown under "Preço Tabela".
    fcCalcEdit8 = new QLineEdit(GroupBox1);
    fcCalcEdit8->setObjectName(QStringLiteral("fcCalcEdit8"));
    fcCalcEdit8->setReadOnly(true);
    fcCalcEdit8->setFocusPolicy(Qt::NoFocus);
    fcCalcEdit8->setAlignment(Qt::AlignRight);
    cxButton7 = botao(GroupBox1, "cxButton7", QStringLiteral("Procurar {F3}"));
    cxButton3 = botao(GroupBox1, "cxButton3", QStringLiteral("Produto"), QStringLiteral("Adicionar/Alterar - Produto"));
    cxButton46 = botao(GroupBox1, "cxButton46", QStringLiteral("Atualizar Estoque"));
    cxButton14 = botao(GroupBox1, "cxButton14", QStringLiteral("Dados do Veículo"));
    rotulo(g, 0, 0, QStringLiteral("Cód. Fábrica"), dxDBLookupEdit4);
    rotulo(g, 0, 1, QStringLiteral("Descrição"), dxDBLookupEdit3, 3);
    rotulo(g, 0, 4, QStringLiteral("Quantidade"), dxDBSpinEdit1);
    rotulo(g, 0, 5, QStringLiteral("Preço"), fcCalcEdit1);
    rotulo(g, 0, 6, QStringLiteral("Total"), fcCalcEdit2);
    rotulo(g, 0, 7, QStringLiteral("Preço Tabela"), fcCalcEdit8);
    // Stretch 2:5 gives the description span (column 1) most of the spare width. Quantity through
    // table price (columns 4 to 7) get one share each.
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 5);
    for (int c = 4; c <= 7; ++c)
        g->setColumnStretch(c, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cxButton7, cxButton3, cxButton46, cxButton14})
        botoes->addWidget(b);
    botoes->addStretch(1);
    // The button row goes in grid row 2 across all eight columns, below the label row 0 and
    // control row 1.
    g->addLayout(botoes, 2, 0, 1, 8);
    v->addWidget(GroupBox1);

    cxDBNavigator2 = navegador(TabSheet2, "cxDBNavigator2", ds);
    cxDBNavigator2->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        navegaItens(b);
    };
    v->addWidget(cxDBNavigator2);

    dxDBGrid1 = new TDBGrid(TabSheet2, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSource(ds);
    QList<TColumn> colunas;
    // One grid column comes from each entry of colunasImposto(), each 60 pixels wide, carrying
    // that entry's field, title and read-only flag in that order.
    for (const ColunaImposto& c : colunasImposto())
        colunas.append({c.campo, c.titulo, 60, c.somenteLeitura});
    dxDBGrid1->setColumns(colunas);
    dxDBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* delegado = new DelegadoImpostos(dxDBGrid1, this);
    dxDBGrid1->setItemDelegate(delegado);
    // RevertModelCache is the hint a delegate sends when an edit is cancelled. Only that hint
    // calls DescartaAplicaTodos, while an edit closed any other way is left as it is.
    bind(delegado, &QAbstractItemDelegate::closeEditor, this, [this](QWidget*, QAbstractItemDelegate::EndEditHint dica) {
        if (dica == QAbstractItemDelegate::RevertModelCache)
            DescartaAplicaTodos();
    });
    v->addWidget(dxDBGrid1, 1);
    PanelMensagem = new QLabel(TabSheet2);
    PanelMensagem->setObjectName(QStringLiteral("PanelMensagem"));
    // ClickFocus lets the message label take focus only when clicked, and word wrap keeps long
    // messages inside the page width.
    PanelMensagem->setFocusPolicy(Qt::ClickFocus);
    PanelMensagem->setWordWrap(true);
    v->addWidget(PanelMensagem);
    ligaItens();
}

// Builds the instalments tab on TabSheet3 over DsNFSaidaVenc: the editing box, the navigator, a
// read-only grid of instalments and a bold total label, then connects the buttons, the grid and
// the sale-type combo.
void TFrmNFSaida::buildVencimentos()
{
    TDM* dm = DM();
    TDataSource* ds = dm->DsNFSaidaVenc;
    auto* v = new QVBoxLayout(TabSheet3);
    GroupBox4 = new QGroupBox(QStringLiteral("NF:"), TabSheet3);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g = new QGridLayout(GroupBox4);
    dxDBLookupEdit5 = busca(GroupBox4, "dxDBLookupEdit5", ds, "CODVEN", dm->DsFluxoVenda, "CODVEN", "DESVEN");
    DBDateVenc = campo(GroupBox4, "DBDateVenc", ds, "DATVEN");
    DBValorVenc = campo(GroupBox4, "DBValorVenc", ds, "VLRVEN");
    // The instalment count is not bound to any field. Its range is 1 to 999, so its value starts
    // at 1.
    dxSpinEdit2 = new QSpinBox(GroupBox4);
    dxSpinEdit2->setObjectName(QStringLiteral("dxSpinEdit2"));
    dxSpinEdit2->setRange(1, 999);
    cxButton4 = botao(GroupBox4, "cxButton4", QStringLiteral("Consulta Parcela"));
    cxButton5 = botao(GroupBox4, "cxButton5", QStringLiteral("..."), QStringLiteral("Consulta Fluxo de Venda"));
    cxButton11 = botao(GroupBox4, "cxButton11", QStringLiteral("Gerar Boleto"));
    rotulo(g, 0, 0, QStringLiteral("Tipo de Venda"), dxDBLookupEdit5, 2);
    g->addWidget(cxButton5, 1, 2);
    rotulo(g, 0, 3, QStringLiteral("Vencimento"), DBDateVenc);
    rotulo(g, 0, 4, QStringLiteral("Valor"), DBValorVenc);
    rotulo(g, 0, 5, QStringLiteral("Número de Parcelas"), dxSpinEdit2);
    g->addWidget(cxButton4, 1, 6);
    g->addWidget(cxButton11, 1, 7);
    g->setColumnStretch(0, 3);
    v->addWidget(GroupBox4);
    cxDBNavigator3 = navegador(TabSheet3, "cxDBNavigator3", ds);
    cxDBNavigator3->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        navegaParcelas(b);
    };
    v->addWidget(cxDBNavigator3);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(ds);
    RxDBGrid1->setReadOnly(true);
    // Every other grid row gets this pale tint.
    RxDBGrid1->OddRowColor = QColor(255, 224, 224);
    RxDBGrid1->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Nº"), 40},
                           {QStringLiteral("venc"), QStringLiteral("Tipo de Venda"), 200},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento"), 100},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor"), 100},
                           {QStringLiteral("NDUPLICATA"), QStringLiteral("Duplicata"), 100}});
    v->addWidget(RxDBGrid1, 1);
    PainelTOTAL = new QLabel(QStringLiteral("TOTAL:"), TabSheet3);
    PainelTOTAL->setObjectName(QStringLiteral("PainelTOTAL"));
    QFont f = PainelTOTAL->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    PainelTOTAL->setFont(f);
    v->addWidget(PainelTOTAL);

    bind(cxButton11, &QPushButton::clicked, this, [this] { GeraBoletos(); });
    // Opens the catalog item "Vencimentos1" and does not use this form's state.
    bind(cxButton5, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Vencimentos1")); });
    bind(cxButton4, &QPushButton::clicked, this, [this] {
        // recusa is called when the instalment query is closed or empty, the current row has no
        // CODVEN, or an instalment is being edited. Otherwise the query is set with "S" before
        // "RecebimentosdeContas1" opens.
        if (!DM()->QuNFSaidaVenc->Active() || DM()->QuNFSaidaVenc->IsEmpty() || vc(QStringLiteral("CODVEN"))->IsNull() || parcelaEditando())
            recusa(QStringLiteral("Não existe parcelas a consultar."));
        nfsaida::DefineConsultaParcelasNF(QStringLiteral("S"));
        FormCatalog::instance().openItem(QStringLiteral("RecebimentosdeContas1"));
    });
    bind(RxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this](int, int) { AbreVencimentos(); });
    RxDBGrid1->installEventFilter(this);
    // Runs only on activation of the sale type, and does nothing unless an instalment is being
    // edited. It reads the fluxovenda row of the chosen CODVEN to fill the due date, the
    // instalment count and the bank.
    bind(dxDBLookupEdit5, &QComboBox::activated, this, [this](int) {
        if (!parcelaEditando())
            return;
        const Linha plano = leLinha(*DM()->Connect, QStringLiteral("select PRAVEN, NUMVEN, CODBAN from fluxovenda where codven = :c"),
                                    {{QStringLiteral("c"), vc(QStringLiteral("CODVEN"))->Value()}});
        // A null PRAVEN leaves DATVEN unchanged. Otherwise the due date is the emission date plus
        // PRAVEN days, so an emission on the 10th with PRAVEN 30 gives a date thirty days later.
        if (!plano.value(QStringLiteral("PRAVEN")).isNull())
            vc(QStringLiteral("DATVEN"))->setAsDate(nf(QStringLiteral("EMISNFS"))->AsDate().addDays(plano.value(QStringLiteral("PRAVEN")).toInt()));
        if (!plano.value(QStringLiteral("NUMVEN")).isNull())
            dxSpinEdit2->setValue(plano.value(QStringLiteral("NUMVEN")).toInt());
        // A null or absent CODBAN reads as 0. Any value below 2 is stored as 1, so 0 becomes 1
        // while 5 stays 5.
        const int banco = plano.value(QStringLiteral("CODBAN")).toInt();
        vc(QStringLiteral("CODBAN"))->setAsInteger(banco >= 2 ? banco : 1);
    });
    // The count spin box also reports its events to the form's eventFilter, like the instalment
    // grid above.
    dxSpinEdit2->installEventFilter(this);
}

} // namespace zedmar
