/*
 * The incoming-invoice form, with four tabs: header, items, instalments and a search list. Values
 * are typed into plain editors, and each save goes through a rule function (gravaCabecalho,
 * gravaItem, gravaVencimentos, excluiNota, …) whose Recusa refusal is shown as a message.
 * Afterwards the shared DM queries QuNFEntrada, QuNFEntradaProd and QuNFEntradaVenc are reopened,
 * and mostraNota copies the current invoice into the editors. The header's state lives in
 * editando_ and inserindo_, and the line being changed in itemEditado_ (its CODAUT, 0 for none).
 * Tab switches from the tab bar and from F9–F12 go through mudandoAba, and after each action
 * atualizaNavegadores recomputes the navigator buttons and tab icons.
 */
#include "fiscal/desk/entrada/UNFEntrada.h"

#include "fiscal/desk/entrada/UNFEntradaConfig.h"
#include "fiscal/desk/entrada/URequisicao.h"
#include "fiscal/desk/importacao/ImportacaoTela.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "fiscal/desk/entrada/Navegador.h"
#include "fiscal/desk/entrada/TelaEntrada.h"
#include "platform/services/Session.h"
#include "products/lookup/PickerResults.h"
#include "sales/shared/ControlesTela.h"
#include "sales/shared/Vencimento.h"

#include <QCheckBox>
#include <functional>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zedmar {

using namespace nfentrada;
using namespace telaentrada;

namespace {

// A function-local static holds the number InformaNumeroNota gives. The constructor opens that
// invoice and clears it, so it serves only the next form created.
QString& numeroInformado()
{
    static QString numero;
    return numero;
}

// Runs a write and shows its refusal as the form's message, then stops silently.
template <class F> auto executa(F&& f)
{
    // A Recusa thrown by f becomes a warning box followed by Abort, so the caller's lines after
    // executa run only when the write succeeded; other exceptions pass through.
    try {
        return f();
    } catch (const Recusa& r) {
        MessageBox(r.texto, QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    // Keeps the template returning a value of f's type on every path; for void writes this is an
    // empty expression.
    return decltype(f())();
}

// Every combo of this form shows 20 characters and falls back to the first row when the previous
// key is gone.
void preencheCombo(QComboBox* combo, const QString& sql) { telaentrada::preencheCombo(combo, sql, 20, true); }

QLineEdit* campoLeitura(QGridLayout* g, int linha, int coluna, const char* nome, const QString& rotulo, QWidget* pai)
{
    return campo(g, linha, coluna, nome, rotulo, pai, true);
}

// The header's extra columns in the order of camposComplemento: money, then texts, then the
// weights and volumes.
struct ColunaComplemento {
    const char* coluna;
    const char* nome;
    const char* rotulo;
    int casas; ///< -1: text
};
// The order is read by position elsewhere. buildDados puts the first 12 entries in the tax box,
// GravaNota reads indices 0–11 as money, 12–15 as text and 16–18 as volumes and weights, and
// mostraNota pairs editor i with entry i.
const ColunaComplemento kComplemento[] = {
    {"VLRNFE", "fcCalcEdit4", "Total dos Produtos:", 2}, {"BICMNFE", "fcCalcEdit6", "Base ICMS:", 2},
    {"VICMNFE", "fcCalcEdit7", "Valor ICMS:", 2},        {"BSUBNFE", "fcCalcEdit8", "Base ICMS Subst.:", 2},
    {"VSUBNFE", "fcCalcEdit9", "Valor ICMS Subst.:", 2}, {"IPINFE", "fcCalcEdit10", "Valor IPI:", 2},
    {"PISNFE", "fcCalcEdit11", "Valor PIS:", 2},         {"COFINSNFE", "fcCalcEdit12", "Valor COFINS:", 2},
    {"FRETNFE", "fcCalcEdit13", "Valor do Frete:", 2},   {"OUTRNFE", "fcCalcEdit14", "Valor do Seguro:", 2},
    {"DESPNFE", "fcCalcEdit15", "Desconto:", 2},         {"VOUTNFE", "fcCalcEdit16", "Outras Despesas:", 2},
    {"TRANSPORTADORA", "DBEdit5", "Transportadora:", -1}, {"ESPECIE", "DBEdit6", "Espécie:", -1},
    {"MARCA", "DBEdit7", "Marca:", -1},                   {"NUMERACAO", "DBEdit8", "Numeração:", -1},
    {"QTDVOL", "fcCalcEdit21", "Qtd. Volumes:", 0},      {"PESOBRUTO", "fcCalcEdit23", "Peso Bruto (kg):", 3},
    {"PESOLIQUIDO", "fcCalcEdit24", "Peso Líquido (kg):", 3},
};

// The search list's columns with their ConfigGrid.ini keys (the second date shares EMISSAO and
// is not written back).
const char* const kLarguraLista[] = {"CODIGO", "CLIENTE", "TELEFONE", "EMISSAO", "EMISSAO", "VALOR", "CHAVE"};
// The search columns of "Por", in its order.
const char* const kColunaBusca[] = {"fornecedor.fanfor", "nfentrada.numenfe", "nfentrada.totnfe", "nfentrada.CHAVE"};

} // namespace

// A reassignable hook: AlteraVencimentos calls whatever it holds, by default the instalment dialog
// shown modally.
std::function<void()> TFrmNFEntrada::MostraVencimentos = [] { TFrmVencimentoNFE::instance()->ShowModal(); };

// Must be called before the form is built, since only the constructor reads it.
void TFrmNFEntrada::InformaNumeroNota(const QString& numero) { numeroInformado() = numero; }

// The building order matters: the tabs and their editors exist before carregaListas, abreLista and
// mostraNota fill them. The first invoice shown is the top of the list, or the one
// InformaNumeroNota named.
TFrmNFEntrada::TFrmNFEntrada(QWidget* owner) : TForm(owner, QStringLiteral("FrmNFEntrada"))
{
    setWindowTitle(QStringLiteral("Nota Fiscal de Entrada"));
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;

    auto* root = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    cxImportar = new QPushButton(QStringLiteral("Importar"), this);
    cxImportar->setObjectName(QStringLiteral("cxImportar"));
    barra->addWidget(cxImportar);
    bind(cxImportar, &QPushButton::clicked, this, [this] { ImportaXML(); });
    // The supplier document's actions (download, copy, labels, return) live with the import.
    auto acao = [this, barra](QPushButton*& b, const char* nome, const QString& texto, std::function<void()> f) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        barra->addWidget(b);
            // Qualified: a std::function argument would let the unqualified name find std::bind.
        zedmar::bind(b, &QPushButton::clicked, this, std::move(f));
    };
    // The downloaded file's path is fed back into ImportaXML, which then shows the imported
    // invoice.
    acao(cxButton11, "cxButton11", QStringLiteral("Download pela Chave"),
         [this] { importacao::DownloadPelaChave(this, [this](const QString& arquivo) { ImportaXML(arquivo); }); });
    // These actions work on codigoAtual(), which is 0 while a new invoice is being typed.
    acao(cxButton10, "cxButton10", QStringLiteral("Salvar NF/XML"), [this] { importacao::SalvaXML(codigoAtual()); });
    acao(cxButton13, "cxButton13", QStringLiteral("Gerar Etiquetas"), [this] { importacao::GeraEtiquetas(codigoAtual()); });
    acao(cxDevolver, "cxDevolver", QStringLiteral("Devolver"), [this] { importacao::Devolve(this, codigoAtual()); });
    cxButton7 = new QPushButton(QStringLiteral("Configurações"), this);
    cxButton7->setObjectName(QStringLiteral("cxButton7"));
    barra->addWidget(cxButton7);
    // Abort stops the handler, so the settings dialog opens only with CONFGERAL.
    bind(cxButton7, &QPushButton::clicked, this, [] {
        if (!Session::current().allows(QStringLiteral("CONFGERAL"))) {
            MessageBox(QStringLiteral("Usuário sem permissão!"), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
            Abort();
        }
        TFrmNFEntradaConfig::instance()->ShowModal();
    });
    cxButton9 = new QPushButton(QStringLiteral("Ajuda"), this);
    cxButton9->setObjectName(QStringLiteral("cxButton9"));
    barra->addWidget(cxButton9);
    bind(cxButton9, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("nota-fiscal-de-entrada")); });
    cxButton6 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    barra->addWidget(cxButton6);
    bind(cxButton6, &QPushButton::clicked, this, [this] { Close(); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    root->addLayout(barra);
    auto aba = [this](QWidget*& w, const char* nome, const QString& legenda) {
        w = new QWidget;
        w->setObjectName(QLatin1String(nome));
        PageControl1->addTab(w, legenda);
    };
    // The F-keys in the captions match the FormKeyDown shortcuts.
    aba(TabSheet1, "TabSheet1", QStringLiteral("&Dados {F9}"));
    aba(TabSheet2, "TabSheet2", QStringLiteral("&Itens {F10}"));
    aba(TabSheet3, "TabSheet3", QStringLiteral("&Vencimentos {F11}"));
    aba(TabSheet4, "TabSheet4", QStringLiteral("&Consultar {F12}"));
    buildDados();
    buildItens();
    buildVencimentos();
    buildLista();
    // Mouse presses on the tabs reach eventFilter first, which asks mudandoAba before the bar is
    // allowed to switch.
    PageControl1->tabBar()->installEventFilter(this);
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int para) {
        // Read before abaAtual_ is updated, so it tells whether the tab being left is the list.
        const bool saindoDaLista = PageControl1->widget(abaAtual_) == TabSheet4;
        abaAtual_ = para;
        QWidget* aba = PageControl1->widget(para);
        if (aba == TabSheet4) {
            // The list scrolls without loading each invoice's items and instalments.
            itemEditado_ = 0;
            // While the list is shown the detail sources are off, so moving through invoices does
            // not reopen their items and instalments. They are re-enabled when leaving the list,
            // in FormActivate and in restauraListasCompartilhadas.
            DM()->DsNFEntradaProd->setEnabled(false);
            DM()->DsNFEntradaVenc->setEnabled(false);
            // The saved search column and mode are read only on the first visit; filtroLido_ also
            // tells FormClose whether to write them back.
            if (!filtroLido_)
                LeFiltro();
            // Signals are blocked so the clearing does not fire abreLista through textChanged;
            // abreLista is called once, explicitly, below.
            Edit1->blockSignals(true);
            Edit1->clear();
            Edit1->blockSignals(false);
            Edit1->setFocus();
            abreLista();
        } else if (saindoDaLista) {
            DM()->DsNFEntradaProd->setEnabled(true);
            DM()->DsNFEntradaVenc->setEnabled(true);
        }
        if (aba == TabSheet3)
            entraVencimentos();
        // Entering the items refreshes the product history. The imported description and code are
        // shown only for a saved invoice that has an access key.
        if (aba == TabSheet2) {
            atualizaHistorico();
            const bool comChave = codigoAtual() != 0 && !DM()->QuNFEntrada->FieldByName(QStringLiteral("CHAVE"))->AsString().trimmed().isEmpty();
            for (QWidget* w : std::initializer_list<QWidget*>{lblImportado, DBEdit9, DBEdit10})
                w->setVisible(comChave);
        }
        atualizaDetalhes();
        atualizaNavegadores();
    });

    {
        // A missing config row counts as production off.
        TADOQuery c(nullptr, DM()->Connect);
        c.SQL.Add(QStringLiteral("select PRODUCAO from config limit 1"));
        c.Open();
        producao_ = !c.Eof() && c.Fields(0)->AsString().trimmed() == QLatin1String("S");
    }
    // With production on, the product list also holds the hidden products (recipe parts).
    if (producao_) {
        // QuProduto is shared with other forms. Here it is reopened with every product, and
        // restauraListasCompartilhadas puts its design SQL back when the form goes.
        TADOQuery* p = DM()->QuProduto;
        p->Close();
        p->SQL.Clear();
        p->SQL.Add(QStringLiteral("select * from produto order by despro"));
        p->Open();
    }
    // The folder the downloads by access key are kept in.
    ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\Downloads\\x"));
    // Saved widths are applied after buildLista has created the grid's columns.
    leLarguraLista();
    // The list's supplier name and phone come from the supplier list: it takes the suppliers
    // registered since it was opened.
    DM()->QuFornecedor->Close();
    // Reopening it makes suppliers registered since it was last opened available to the list.
    DM()->QuFornecedor->Open();
    carregaListas();
    // The first list: as many invoices as the workstation last asked for, 400 at most.
    bool ok = false;
    // A missing or non-numeric value leaves EditUltimas at its initial 100.
    const int guardado = TIniFile(QStringLiteral("c:\\Zedmar\\Filtro.ini"))
                             .ReadString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA"))
                             .trimmed()
                             .toInt(&ok);
    // Example: a stored 900 shows 400; a stored 0 is ignored.
    if (ok && guardado > 0)
        EditUltimas->setText(QString::number(std::min(guardado, 400)));
    abreLista();
    // A number given by InformaNumeroNota replaces the list with the invoices of that NUMENFE
    // only.
    if (!numeroInformado().isEmpty()) {
        TADOQuery* q = DM()->QuNFEntrada;
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("select * from nfentrada where NUMENFE = :n"));
        q->ParamByName(QStringLiteral("n")).setValue(numeroInformado().toInt());
        q->Open();
        numeroInformado().clear();
    }
    // Fills the header from whichever record is now current, or clears it when there is none.
    mostraNota();
    ScaleToUser(this);
    Show();
}

// QuNFEntrada is always restored, because abreLista and OrdenaLista rewrite its SQL.
// QuNFEntradaProd is restored only when OrdenaItens changed it.
TFrmNFEntrada::~TFrmNFEntrada()
{
    editando_ = inserindo_ = false;
    itemEditado_ = 0;
    restauraListasCompartilhadas();
    if (TDM* dm = DM()) {
        dm->RestoreDesignSQL(QStringLiteral("QuNFEntrada"));
        // A title click left the items in its own order.
        if (itensOrdenados_)
            dm->RestoreDesignSQL(QStringLiteral("QuNFEntradaProd"));
    }
}

// Undoes what this form changed in the shared DM: the detail sources disabled on the list tab, and
// QuProduto when production made it list every product.
void TFrmNFEntrada::restauraListasCompartilhadas()
{
    TDM* dm = DM();
    if (!dm)
        return;
    // DM() can already be gone at teardown, hence the early return above.
    dm->DsNFEntradaProd->setEnabled(true);
    dm->DsNFEntradaVenc->setEnabled(true);
    if (producao_) {
        dm->RestoreDesignSQL(QStringLiteral("QuProduto"));
        dm->QuProduto->Open();
    }
}

// Refreshes only when the quick sale form is open and the product list is active.
void TFrmNFEntrada::FormShow()
{
    // The quick sale shares the product list: its rows follow what the items change.
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")) && DM()->QuProduto->Active())
        DM()->QuProduto->Refresh();
}

void TFrmNFEntrada::FormActivate()
{
    // Coming back to any tab but the list turns the detail sources on again.
    if (PageControl1->currentWidget() != TabSheet4) {
        DM()->DsNFEntradaProd->setEnabled(true);
        DM()->DsNFEntradaVenc->setEnabled(true);
    }
    if (PageControl1->currentWidget() == TabSheet2) {
        dxDBLookupEdit3->setFocus();
        // The product chosen in the picker that F3 opened for this line; taken once.
        if (auto escolhido = products::PickerResults::of(products::Picker::Plain).take(this)) {
            // The combos are reloaded first, so a product registered from the picker can be found
            // in the product combo.
            carregaListas();
            const int i = dxDBLookupEdit3->findData(escolhido->CodPro.trimmed().toInt());
            // Changing the index fires the product handler, which brings the margin and history
            // before the cost total is set.
            if (i >= 0) {
                dxDBLookupEdit3->setCurrentIndex(i);
                TADOQuery q(nullptr, DM()->Connect);
                q.SQL.Add(QStringLiteral("select PREPRO from produto where codpro = :p"));
                q.ParamByName(QStringLiteral("p")).setValue(dxDBLookupEdit3->currentData());
                q.Open();
                const Currency preco = q.Eof() ? Currency() : Currency::fromDouble(q.Fields(0)->AsFloat());
                Currency qtd = valor(dxDBSpinEdit1);
                // Example: quantity empty or 0 and PREPRO 7.50 fill Custo Total with 7.50;
                // quantity 2 gives 15.00.
                if (qtd.isZero())
                    qtd = Currency(1);
                fcCalcEdit2->setText(texto(round2(qtd * preco)));
            }
        }
    }
    // The quick sale shares the product list: it closes while this form works.
    if (TForm* venda = FormCatalog::instance().openForm(QStringLiteral("TFrmVenda")))
        venda->Close();
    // The buttons are reset because the data set or the editing state may have changed while the
    // form was inactive.
    atualizaNavegadores();
}

void TFrmNFEntrada::buildDados()
{
    auto* v = new QVBoxLayout(TabSheet1);
    GroupBox1 = new QGroupBox(TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    v->addWidget(GroupBox1);
    v->addStretch(1);
    auto* g = new QGridLayout(GroupBox1);
    // Each campo call takes two cells, label then editor, so editors sit in the odd columns
    // stretched below.
    DBEdit1 = campo(g, 0, 0, "DBEdit1", QStringLiteral("Nº da Nota:"), GroupBox1);
    DBEdit2 = campo(g, 0, 2, "DBEdit2", QStringLiteral("Série:"), GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("Fornecedor:"), GroupBox1), 1, 0);
    dxDBLookupEdit1 = new QComboBox(GroupBox1);
    dxDBLookupEdit1->setObjectName(QStringLiteral("dxDBLookupEdit1"));
    g->addWidget(dxDBLookupEdit1, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("CFOP:"), GroupBox1), 2, 0);
    dxDBLookupEdit2 = new QComboBox(GroupBox1);
    dxDBLookupEdit2->setObjectName(QStringLiteral("dxDBLookupEdit2"));
    g->addWidget(dxDBLookupEdit2, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data de Emissão:"), GroupBox1), 3, 0);
    DateEmissao = new QDateEdit(GroupBox1);
    DateEmissao->setObjectName(QStringLiteral("DateEmissao"));
    DateEmissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(DateEmissao, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Data de Entrada:"), GroupBox1), 3, 2);
    DateEntrada = new QDateEdit(GroupBox1);
    DateEntrada->setObjectName(QStringLiteral("DateEntrada"));
    DateEntrada->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(DateEntrada, 3, 3);
    fcCalcEdit3 = campo(g, 4, 0, "fcCalcEdit3", QStringLiteral("Total da Nota:"), GroupBox1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* impostos = new QGroupBox(QStringLiteral("Cálculo do Imposto"), TabSheet1);
    impostos->setObjectName(QStringLiteral("GroupBox2"));
    auto* transporte = new QGroupBox(QStringLiteral("Transportador / Volumes"), TabSheet1);
    transporte->setObjectName(QStringLiteral("GroupBox3"));
    auto* gi = new QGridLayout(impostos);
    auto* gt = new QGridLayout(transporte);
    // The first 12 entries go to the tax box with 4 pairs per row, the rest to the transport box
    // with 3. Example: n 13 gives i 1, row 0, pair column 2.
    int n = 0;
    for (const ColunaComplemento& k : kComplemento) {
        const bool imposto = n < 12;
        QGroupBox* caixa = imposto ? impostos : transporte;
        QGridLayout* grade = imposto ? gi : gt;
        const int i = imposto ? n : n - 12;
        const int colunas = imposto ? 4 : 3; // label/editor pairs per row
        QLineEdit* e = campo(grade, i / colunas, (i % colunas) * 2, k.nome, QString::fromUtf8(k.rotulo), caixa);
        // Only the money and weight fields are right-aligned; the -1 text entries keep the
        // default.
        if (k.casas >= 0)
            e->setAlignment(Qt::AlignRight);
        camposComplemento.append(e);
        ++n;
    }
    for (int c = 1; c < 8; c += 2)
        gi->setColumnStretch(c, 1);
    for (int c = 1; c < 6; c += 2)
        gt->setColumnStretch(c, 1);
    // PESOLIQUIDO is the table's last entry, so this is its editor.
    fcCalcEdit24 = camposComplemento.last();
    v->insertWidget(1, impostos);
    v->insertWidget(2, transporte);
    // Enter in the last field saves the header as F6 does.
    bind(fcCalcEdit24, &QLineEdit::returnPressed, this, [this] {
        // Outside editing, Enter in this field does nothing.
        if (editando_)
            GravaNota();
    });

    cxDBNavigator1 = entrada::navegador(TabSheet1, "cxDBNavigator1", DM()->DSNFEntrada, this, [this] { return editando_; });
    // The last button prints the DANFE of the supplier's document.
    cxDBNavigator1->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
                                       TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                                       TDBNavigator::nbCancel, TDBNavigator::nbRefresh});
    // The Refresh slot is reused as the print button; its hint and icon change, not its index.
    cxDBNavigator1->setHint(TDBNavigator::nbRefresh, QStringLiteral("Imprimir"));
    if (const QIcon impressora = QIcon::fromTheme(QStringLiteral("document-print")); !impressora.isNull())
        cxDBNavigator1->button(TDBNavigator::nbRefresh)->setIcon(impressora);
    // handled is set for every button, so the navigator never moves or edits the data set itself.
    // Each button maps to the form's own action instead.
    cxDBNavigator1->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        case TDBNavigator::nbRefresh:
            // With no saved invoice printing does nothing.
            if (codigoAtual() != 0)
                importacao::ImprimeDanfe(this, codigoAtual());
            break;
        case TDBNavigator::nbInsert: NovaNota(); break;
        case TDBNavigator::nbDelete: ExcluiNota(); break;
        case TDBNavigator::nbEdit: AlteraNota(); break;
        case TDBNavigator::nbPost: GravaNota(); break;
        // Cancel drops the typed header and shows the stored record again.
        case TDBNavigator::nbCancel: editando_ = inserindo_ = false; mostraNota(); break;
        // The remaining buttons are the moves. Any typed header is discarded before moving, and
        // the new record is shown.
        default:
            editando_ = inserindo_ = false;
            TDBNavigator::Move(DM()->QuNFEntrada, b);
            mostraNota();
            break;
        }
        // Runs even after a move, since Edit depends on whether the list is empty.
        atualizaNavegadores();
    };
    auto* topo = new QHBoxLayout;
    topo->addWidget(cxDBNavigator1);
    topo->addStretch(1);
    v->insertLayout(0, topo);
    // Changing the supplier only while editing refills the CFOP list with that supplier's range
    // and picks the default; mostraNota's own changes keep the stored CFOP.
    bind(dxDBLookupEdit1, &QComboBox::currentIndexChanged, this, [this] {
        if (editando_)
            atualizaCFOP(true);
    });
}

void TFrmNFEntrada::buildItens()
{
    auto* v = new QVBoxLayout(TabSheet2);
    // The items navigator counts as editing while a line is loaded for change.
    cxDBNavigator2 = entrada::navegador(TabSheet2, "cxDBNavigator2", DM()->DsNFEntradaProd, this, [this] { return itemEditado_ != 0; });
    cxDBNavigator2->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        // Insert and Post share GravaItem, which inserts when itemEditado_ is 0 and updates the
        // loaded line otherwise.
        case TDBNavigator::nbInsert:
        case TDBNavigator::nbPost: GravaItem(); break;
        case TDBNavigator::nbDelete: ExcluiItem(); break;
        case TDBNavigator::nbEdit: AlteraItem(); break;
        // Cancel only forgets which line was loaded; the editors keep their text, and the next
        // save inserts it as a new line.
        case TDBNavigator::nbCancel: itemEditado_ = 0; break;
        // The moves also drop the loaded line, so a later save cannot update a line the cursor
        // left.
        default:
            itemEditado_ = 0;
            TDBNavigator::Move(DM()->QuNFEntradaProd, b);
            break;
        }
        atualizaNavegadores();
    };
    auto* topo = new QHBoxLayout;
    topo->addWidget(cxDBNavigator2);
    topo->addStretch(1);
    cxButton3 = new QPushButton(QStringLiteral("Procurar {F3}"), TabSheet2);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    topo->addWidget(cxButton3);
    cxButton4 = new QPushButton(QStringLiteral("Consulta Produto"), TabSheet2);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    topo->addWidget(cxButton4);
    v->addLayout(topo);
    bind(cxButton3, &QPushButton::clicked, this, [this] { ProcuraProduto(); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { ConsultaProduto(); });

    auto* painel = new QGridLayout;
    v->addLayout(painel);
    painel->addWidget(new QLabel(QStringLiteral("Produto:"), TabSheet2), 0, 0);
    dxDBLookupEdit3 = new QComboBox(TabSheet2);
    dxDBLookupEdit3->setObjectName(QStringLiteral("dxDBLookupEdit3"));
    painel->addWidget(dxDBLookupEdit3, 0, 1, 1, 7);
    // The editors are plain QLineEdits read through valor, so a text that fails to parse counts as
    // 0.
    dxDBSpinEdit1 = campo(painel, 1, 0, "dxDBSpinEdit1", QStringLiteral("Qtd.:"), TabSheet2);
    fcCalcEdit2 = campo(painel, 1, 2, "fcCalcEdit2", QStringLiteral("Custo Total:"), TabSheet2);
    fcCalcEdit5 = campoLeitura(painel, 1, 4, "fcCalcEdit5", QStringLiteral("Custo:"), TabSheet2);
    fcCalcEdit26 = campoLeitura(painel, 1, 6, "fcCalcEdit26", QStringLiteral("C.+Impos.:"), TabSheet2);
    // The margin editor is filled from the product's LUCPRO and from the line's MARGNFE.
    dxDBSpinEdit2 = campo(painel, 2, 0, "dxDBSpinEdit2", QStringLiteral("Margem (%):"), TabSheet2);
    fcCalcEdit1 = campoLeitura(painel, 2, 2, "fcCalcEdit1", QStringLiteral("Novo Preço:"), TabSheet2);
    for (QLineEdit* e : {dxDBSpinEdit1, fcCalcEdit2, fcCalcEdit5, fcCalcEdit26, dxDBSpinEdit2, fcCalcEdit1})
        e->setAlignment(Qt::AlignRight);
    // The supplier's own description and code of an imported line.
    lblImportado = new QLabel(QStringLiteral("Importado:"), TabSheet2);
    // Shown or hidden by the currentChanged handler according to the invoice's access key.
    painel->addWidget(lblImportado, 2, 4);
    DBEdit9 = new QLineEdit(TabSheet2);
    DBEdit9->setObjectName(QStringLiteral("DBEdit9"));
    painel->addWidget(DBEdit9, 2, 5, 1, 2);
    DBEdit10 = new QLineEdit(TabSheet2);
    DBEdit10->setObjectName(QStringLiteral("DBEdit10"));
    painel->addWidget(DBEdit10, 2, 7);
    // Read-only display of what AlteraItem loads from DESPROIMPORTADO and CODIGOIMPORTADO.
    for (QLineEdit* e : {DBEdit9, DBEdit10}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    for (int c = 1; c < 8; c += 2)
        painel->setColumnStretch(c, 1);
    // The line's taxes, freight and discount: filled by the supplier import, never typed here.
    auto oculto = [this](const char* nome) {
        // Hidden editors carry the line's taxes. AlteraItem fills them from the stored line,
        // GravaItem sends freight, discount, IPI and ICMS-ST, and any change recomputes the costs.
        auto* e = new QLineEdit(TabSheet2);
        e->setObjectName(QLatin1String(nome));
        e->setVisible(false);
        bind(e, &QLineEdit::textChanged, this, [this] { atualizaCustos(); });
        return e;
    };
    edDesconto = oculto("fcCalcEdit18");
    edFrete = oculto("fcCalcEdit19");
    edICMSST = oculto("fcCalcEdit20");
    edICMS = oculto("fcCalcEdit22");
    edBase = oculto("fcCalcEdit25");
    edBaseST = oculto("fcCalcEdit27");
    edIPI = oculto("fcCalcEdit28");
    // The product's stock, unit and the cost and price it had before its last big change.
    lblHistorico = new QLabel(TabSheet2);
    // The object name keeps a panel name while the widget is a label.
    lblHistorico->setObjectName(QStringLiteral("PanelHistorico"));
    lblHistorico->setFrameShape(QFrame::StyledPanel);
    lblHistorico->setStyleSheet(QStringLiteral("QLabel { background: rgb(255, 254, 249); padding: 3px; }"));
    v->addWidget(lblHistorico);

    RxDBGrid55 = new TDBGrid(TabSheet2, QStringLiteral("RxDBGrid55"));
    RxDBGrid55->setDataSource(DM()->DsNFEntradaProd);
    RxDBGrid55->setColumns({{QStringLiteral("ide"), QStringLiteral("Cód. Barras")},
                            {QStringLiteral("des"), QStringLiteral("Descrição  « Clique »")},
                            {QStringLiteral("qtdpro"), QStringLiteral("Qtd.")},
                            {QStringLiteral("CUSPRO"), QStringLiteral("Custo Bruto")},
                            {QStringLiteral("CUSTOLIQ"), QStringLiteral("C.+Impostos")},
                            {QStringLiteral("MARGNFE"), QStringLiteral("Marg.(%)")},
                            {QStringLiteral("PREPRO"), QStringLiteral("Preço Venda")},
                            {QStringLiteral("TOTPRO"), QStringLiteral("Custo Total")}});
    // Column shares follow the order of setColumns.
    RxDBGrid55->setColumnShares({0.13, 0.37, 0.07, 0.09, 0.09, 0.07, 0.09, 0.09});
    RxDBGrid55->setReadOnly(true);
    RxDBGrid55->setOddRowTint(true);
    v->addWidget(RxDBGrid55, 1);
    // Only the first four columns sort; OrdenaItens ignores the rest.
    bind(RxDBGrid55->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaItens(c); });
    // Choosing the product brings its margin, as the price rules start from it.
    bind(dxDBLookupEdit3, &QComboBox::currentIndexChanged, this, [this] {
        // Fires both on user choice and on programmatic index changes (AlteraItem, FormActivate,
        // mostraNota's reload of lists).
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select LUCPRO from produto where codpro = :p"));
        q.ParamByName(QStringLiteral("p")).setValue(dxDBLookupEdit3->currentData());
        q.Open();
        // A product without LUCPRO, or none chosen, leaves the margin empty. An empty margin later
        // counts as 0 in atualizaCustos and is not sent by GravaItem.
        dxDBSpinEdit2->setText(q.Eof() || q.Fields(0)->IsNull() ? QString() : texto(Currency::fromDouble(q.Fields(0)->AsFloat()).rounded(3), 3));
        atualizaHistorico();
        atualizaCustos();
    });
    // Quantity, total and margin each recompute the preview as they are typed.
    for (QLineEdit* e : {dxDBSpinEdit1, fcCalcEdit2, dxDBSpinEdit2})
        bind(e, &QLineEdit::textChanged, this, [this] { atualizaCustos(); });
    lblTotalItens = new QLabel(TabSheet2);
    lblTotalItens->setObjectName(QStringLiteral("lblTotalItens"));
    v->addWidget(lblTotalItens);
}

// The line's unit costs and new price as the save will compute them.
void TFrmNFEntrada::atualizaCustos()
{
    // Uses the same rule functions as the save, so the preview shows the costs that will be
    // stored.
    const auto custos = custosDaLinha(valor(fcCalcEdit2), valor(dxDBSpinEdit1), valor(edFrete), valor(edDesconto), valor(edIPI),
                                      valor(edICMSST));
    // Quantity 0 or an unparsable one clears the three previews instead of showing stale numbers.
    if (!custos) {
        for (QLineEdit* e : {fcCalcEdit5, fcCalcEdit26, fcCalcEdit1})
            e->clear();
        return;
    }
    fcCalcEdit5->setText(texto(custos->bruto, 4));
    fcCalcEdit26->setText(texto(custos->liquido, 4));
    // The margin is cut to three places before pricing: liquid 13.0000 with margin 30 shows 16.90.
    fcCalcEdit1->setText(texto(precoPelaMargem(custos->liquido, round3(valor(dxDBSpinEdit2)))));
}

void TFrmNFEntrada::atualizaHistorico()
{
    // The left join keeps a product without a unit, which shows an empty unit.
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select produto.QTDPRO, produto.PRECOANTIGO, produto.CUSTOANTIGO, unidade.DESUNI from produto "
                             "left join unidade on unidade.coduni = produto.coduni where produto.codpro = :p"));
    q.ParamByName(QStringLiteral("p")).setValue(dxDBLookupEdit3->currentData());
    q.Open();
    // No product chosen, or one not found, shows dashes.
    if (q.Eof()) {
        lblHistorico->setText(QStringLiteral("Estoque: -    Unidade: -    Preço Antigo: -    Custo Antigo: -"));
        return;
    }
    auto num = [&q](const char* c, int casas) { return texto(Currency::fromDouble(q.FieldByName(QLatin1String(c))->AsFloat()), casas); };
    lblHistorico->setText(QStringLiteral("Estoque: %1    Unidade: %2    Preço Antigo: R$ %3    Custo Antigo: R$ %4")
                              .arg(num("QTDPRO", 3), q.FieldByName(QStringLiteral("DESUNI"))->AsString().trimmed(), num("PRECOANTIGO", 2),
                                   num("CUSTOANTIGO", 2)));
}

void TFrmNFEntrada::buildVencimentos()
{
    auto* v = new QVBoxLayout(TabSheet3);
    // The instalment navigator never counts as editing, so Post and Cancel stay disabled and Edit
    // follows only whether instalments exist.
    cxDBNavigator3 = entrada::navegador(TabSheet3, "cxDBNavigator3", DM()->DsNFEntradaVenc, this, [] { return false; });
    cxDBNavigator3->OnButtonClick = [this](int b, bool& handled) {
        handled = true;
        switch (b) {
        // Insert, and Post (which the predicate keeps disabled), both generate the instalments
        // through GravaVencimento.
        case TDBNavigator::nbInsert:
        case TDBNavigator::nbPost: GravaVencimento(); break;
        case TDBNavigator::nbDelete: ExcluiVencimentos(); break;
        case TDBNavigator::nbEdit: AlteraVencimentos(); break;
        // Cancel has nothing to undo here.
        case TDBNavigator::nbCancel: break;
        default: TDBNavigator::Move(DM()->QuNFEntradaVenc, b); break;
        }
        atualizaNavegadores();
    };
    auto* topo = new QHBoxLayout;
    topo->addWidget(cxDBNavigator3);
    topo->addStretch(1);
    v->addLayout(topo);
    auto* painel = new QGridLayout;
    v->addLayout(painel);
    painel->addWidget(new QLabel(QStringLiteral("Caixa/Banco:"), TabSheet3), 0, 0);
    cbBanco = new QComboBox(TabSheet3);
    cbBanco->setObjectName(QStringLiteral("cbBanco"));
    painel->addWidget(cbBanco, 0, 1);
    painel->addWidget(new QLabel(QStringLiteral("Tipo de Compra:"), TabSheet3), 0, 2);
    cbPlano = new QComboBox(TabSheet3);
    cbPlano->setObjectName(QStringLiteral("cbPlano"));
    painel->addWidget(cbPlano, 0, 3);
    edPercentual = campo(painel, 1, 0, "edPercentual", QStringLiteral("Acrés(+%) | Desc(-%):"), TabSheet3);
    painel->addWidget(new QLabel(QStringLiteral("Nº Parcelas:"), TabSheet3), 1, 2);
    edParcelas = new QSpinBox(TabSheet3);
    edParcelas->setObjectName(QStringLiteral("edParcelas"));
    // The spin box keeps the count between 1 and 120.
    edParcelas->setRange(1, 120);
    painel->addWidget(edParcelas, 1, 3);
    edValorVenc = campo(painel, 2, 0, "edValorVenc", QStringLiteral("Valor Total:"), TabSheet3);
    painel->addWidget(new QLabel(QStringLiteral("Vencimento:"), TabSheet3), 2, 2);
    DateVencimento = new QDateEdit(TabSheet3);
    DateVencimento->setObjectName(QStringLiteral("DateVencimento"));
    DateVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    painel->addWidget(DateVencimento, 2, 3);
    painel->setColumnStretch(1, 1);
    painel->setColumnStretch(3, 1);
    RxDBGrid1 = new TDBGrid(TabSheet3, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setDataSource(DM()->DsNFEntradaVenc);
    RxDBGrid1->setColumns({{QStringLiteral("NUMVEN"), QStringLiteral("Parcela")},
                           {QStringLiteral("venc"), QStringLiteral("Vencimento")},
                           {QStringLiteral("banco"), QStringLiteral("Caixa/Banco")},
                           {QStringLiteral("DATVEN"), QStringLiteral("Vencimento")},
                           {QStringLiteral("VLRVEN"), QStringLiteral("Valor")}});
    RxDBGrid1->setColumnShares({0.1, 0.35, 0.25, 0.14, 0.16});
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setOddRowTint(true);
    v->addWidget(RxDBGrid1, 1);
    // Choosing a purchase type fills the defaults from its fluxovenda row, and only positive
    // values are applied.
    bind(cbPlano, &QComboBox::currentIndexChanged, this, [this] {
        TADOQuery q(nullptr, DM()->Connect);
        q.SQL.Add(QStringLiteral("select PRAVEN, NUMVEN from fluxovenda where codven = :c"));
        q.ParamByName(QStringLiteral("c")).setValue(cbPlano->currentData());
        q.Open();
        if (q.Eof())
            return;
        // The first due date is PRAVEN days after the issue date: issued on 1 Mar with PRAVEN 30,
        // it shows 31 Mar.
        if (q.Fields(0)->AsInteger() > 0)
            DateVencimento->setDate(DateEmissao->date().addDays(q.Fields(0)->AsInteger()));
        // NUMVEN becomes the instalment count.
        if (q.Fields(1)->AsInteger() > 0)
            edParcelas->setValue(q.Fields(1)->AsInteger());
    });
}

void TFrmNFEntrada::buildLista()
{
    auto* v = new QVBoxLayout(TabSheet4);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Descrição:"), TabSheet4));
    Edit1 = new QLineEdit(TabSheet4);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    linha->addWidget(Edit1, 1);
    linha->addWidget(new QLabel(QStringLiteral("Por:"), TabSheet4));
    RadioPor = new QComboBox(TabSheet4);
    RadioPor->setObjectName(QStringLiteral("RadioPor"));
    RadioPor->addItems({QStringLiteral("Fornecedor"), QStringLiteral("Nº da Nota"), QStringLiteral("Total"), QStringLiteral("Chave")});
    linha->addWidget(RadioPor);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Aproximada"), TabSheet4);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    linha->addWidget(cxCheckBox1);
    linha->addWidget(new QLabel(QStringLiteral("Listar últimas"), TabSheet4));
    // 100 is the fallback count when Filtro.ini holds no usable value.
    EditUltimas = new QLineEdit(QStringLiteral("100"), TabSheet4);
    EditUltimas->setObjectName(QStringLiteral("dxUltimos"));
    EditUltimas->setMaximumWidth(80);
    linha->addWidget(EditUltimas);
    linha->addWidget(new QLabel(QStringLiteral("NF´s"), TabSheet4));
    auto* listar = new QPushButton(QStringLiteral("Listar"), TabSheet4);
    listar->setObjectName(QStringLiteral("cxFiltro"));
    linha->addWidget(listar);
    CxFiltroTodos = new QCheckBox(QStringLiteral("Todas"), TabSheet4);
    CxFiltroTodos->setObjectName(QStringLiteral("CxFiltroTodos"));
    linha->addWidget(CxFiltroTodos);
    auto* selecionar = new QPushButton(QStringLiteral("&Selecionar"), TabSheet4);
    selecionar->setObjectName(QStringLiteral("cxSelecionar"));
    linha->addWidget(selecionar);
    v->addLayout(linha);
    // Writes both the count and the Todas box, so the next form starts from the same choice.
    auto gravaUltimas = [this] {
        TIniFile ini(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
        ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA"), EditUltimas->text());
        ini.WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADACHECK"), CxFiltroTodos->isChecked() ? QStringLiteral("True")
                                                                                                              : QStringLiteral("False"));
    };
    // Listing by count turns Todas off without firing its toggle, so the query is limited again.
    // The list opens once and the choice is saved.
    auto lista = [this, gravaUltimas] {
        CxFiltroTodos->blockSignals(true);
        CxFiltroTodos->setChecked(false);
        CxFiltroTodos->blockSignals(false);
        abreLista();
        gravaUltimas();
    };
    bind(listar, &QPushButton::clicked, this, lista);
    bind(EditUltimas, &QLineEdit::returnPressed, this, lista);
    // Toggling Todas reopens the list with or without the limit and saves the choice.
    bind(CxFiltroTodos, &QCheckBox::toggled, this, [this, gravaUltimas] {
        abreLista();
        gravaUltimas();
    });
    // Each keystroke reopens the list with the new text.
    bind(Edit1, &QLineEdit::textChanged, this, [this] { abreLista(); });
    bind(RadioPor, &QComboBox::currentIndexChanged, this, [this] { Edit1->setFocus(); });
    bind(cxCheckBox1, &QCheckBox::toggled, this, [this] { Edit1->setFocus(); });
    // Abort keeps the list when no invoice is current. Otherwise the header tab is reached through
    // mudandoAba, like any other switch.
    auto seleciona = [this] {
        if (codigoAtual() == 0) {
            MessageBox(QStringLiteral("Nota não encontrada."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
            Abort();
        }
        if (mudandoAba(PageControl1->indexOf(TabSheet1)))
            PageControl1->setCurrentWidget(TabSheet1);
    };
    bind(selecionar, &QPushButton::clicked, this, seleciona);
    RxDBGrid2 = new TDBGrid(TabSheet4, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(DM()->DSNFEntrada);
    RxDBGrid2->setColumns({{QStringLiteral("NUMENFE"), QStringLiteral("Nº")},
                           {QStringLiteral("fanfor"), QStringLiteral("Fornecedor  « Clique »")},
                           {QStringLiteral("telfor"), QStringLiteral("Telefone")},
                           {QStringLiteral("EMISNFE"), QStringLiteral("Entrada")},
                           {QStringLiteral("ENTRNFE"), QStringLiteral("Emissão")},
                           {QStringLiteral("TOTNFE"), QStringLiteral("Total")},
                           {QStringLiteral("CHAVE"), QStringLiteral("Chave")}});
    // Until the workstation keeps its own widths the columns share the grid's width.
    RxDBGrid2->setColumnShares({0.08, 0.3, 0.1, 0.09, 0.09, 0.1, 0.24});
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setOddRowTint(true);
    v->addWidget(RxDBGrid2, 1);
    // Double click selects, like the button.
    bind(RxDBGrid2, &TDBGrid::doubleClicked, this, seleciona);
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLista(c); });
    // Key presses on the list reach eventFilter, where Delete deletes the current invoice.
    RxDBGrid2->installEventFilter(this);
}

void TFrmNFEntrada::LeFiltro()
{
    // Set first, so FormClose writes the filter back even when the stored values match nothing.
    filtroLido_ = true;
    TIniFile ini(QStringLiteral("c:\\Zedmar\\Filtro.ini"));
    const QString filtro = ini.ReadString(QStringLiteral("NFENTRADA"), QStringLiteral("FILTRO")).trimmed();
    // FILTRO is matched against the first three search columns, case-insensitive; no match leaves
    // the current choice.
    for (int i = 0; i < 3; ++i)
        if (filtro.compare(QLatin1String(kColunaBusca[i]), Qt::CaseInsensitive) == 0)
            RadioPor->setCurrentIndex(i);
    // Only "Sim" turns the approximate search on; any other value turns it off.
    cxCheckBox1->setChecked(ini.ReadString(QStringLiteral("NFENTRADA"), QStringLiteral("APROXIMADA")).trimmed() == QLatin1String("Sim"));
}

void TFrmNFEntrada::GravaFiltro()
{
    TIniFile ini(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")));
    const int i = RadioPor->currentIndex();
    // Only the first three columns are written; any other choice leaves FILTRO as it was.
    if (i >= 0 && i < 3)
        ini.WriteString(QStringLiteral("NFENTRADA"), QStringLiteral("FILTRO"), QLatin1String(kColunaBusca[i]));
    ini.WriteString(QStringLiteral("NFENTRADA"), QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
}

void TFrmNFEntrada::leLarguraLista()
{
    TIniFile grid(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini"));
    const QString sec = QStringLiteral("GRIDCONSULTANFE");
    // Without a CODIGO key the proportional shares set in buildLista stay in force.
    if (grid.ReadString(sec, QStringLiteral("CODIGO")).trimmed().isEmpty())
        return;
    // Shares are cleared so the stored pixel widths take over. Widths of 3 or less, or unreadable
    // ones, keep the column's current size.
    RxDBGrid2->setColumnShares({});
    int i = 0;
    for (const char* chave : kLarguraLista) {
        bool ok = false;
        const int w = grid.ReadString(sec, QLatin1String(chave)).trimmed().toInt(&ok);
        if (ok && w > 3)
            RxDBGrid2->setColumnWidth(i, w);
        ++i;
    }
}

void TFrmNFEntrada::gravaLarguraLista()
{
    // Any std::exception while writing is swallowed, so closing the form never fails on this.
    try {
        TIniFile grid(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\ConfigGrid.ini")));
        const QString sec = QStringLiteral("GRIDCONSULTANFE");
        for (int i = 0; i < 7; ++i) {
            // Column 4 shares the EMISSAO key with column 3, so writing it would overwrite the
            // first date's width.
            if (i == 4) // the second date is sized by the first one's key
                continue;
            const QString largura = QString::number(RxDBGrid2->columnWidth(i));
            // Only changed widths are written, so an unchanged grid leaves the file alone.
            if (grid.ReadString(sec, QLatin1String(kLarguraLista[i])) != largura)
                grid.WriteString(sec, QLatin1String(kLarguraLista[i]), largura);
        }
    } catch (const std::exception&) {
        // The widths are a convenience; a folder that cannot be written keeps the old ones.
    }
}

// A title click sorts the list by that column, ascending first and flipping at each click; the
// search column and text stay (bound), and a sorted list is not cut to the last N.
void TFrmNFEntrada::OrdenaLista(int coluna)
{
    // The entries follow the grid's columns; phone and key have no order, so their clicks are
    // ignored.
    static const char* const ordens[] = {"nfentrada.numenfe", "fornecedor.fanfor", nullptr, "nfentrada.emisnfe", "nfentrada.entrnfe",
                                         "nfentrada.totnfe", nullptr};
    if (coluna < 0 || coluna > 6 || !ordens[coluna])
        return;
    const QString busca = Edit1->text().trimmed();
    // The text is bound through :t. The column comes from kColunaBusca by a clamped index, so no
    // typed text reaches the statement.
    const int por = std::clamp(RadioPor->currentIndex(), 0, 2);
    TADOQuery* q = DM()->QuNFEntrada;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select nfentrada.* from nfentrada inner join fornecedor on nfentrada.codfor = fornecedor.codfor"));
    q->SQL.Add(QStringLiteral("where %1 like :t").arg(QLatin1String(kColunaBusca[por])));
    // The direction is read before it is flipped: the first click sorts ascending and the next one
    // descending. OrdenaItens flips the same flag, so a click there changes the next direction
    // here.
    q->SQL.Add(QStringLiteral("order by %1 %2").arg(QLatin1String(ordens[coluna]), ordemDescendente_ ? QStringLiteral("desc") : QString()));
    q->ParamByName(QStringLiteral("t")).setValue(cxCheckBox1->isChecked() ? data::likeAnywhere(busca) : data::likePrefix(busca));
    q->Open();
    // Unlike abreLista this query has no limit, so every matching invoice is listed.
    ordemDescendente_ = !ordemDescendente_;
}

// A title click on the items sorts the current invoice's lines (the direction is the list's).
void TFrmNFEntrada::OrdenaItens(int coluna)
{
    static const char* const ordens[] = {"produto.idepro", "produto.despro", "nfentradaprod.qtdpro", "nfentradaprod.cuspro"};
    // Only the first four item columns sort, and only for a saved invoice.
    if (coluna < 0 || coluna > 3 || codigoAtual() == 0)
        return;
    TADOQuery* q = DM()->QuNFEntradaProd;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select nfentradaprod.* from nfentradaprod left join produto on produto.codpro = nfentradaprod.codpro"));
    q->SQL.Add(QStringLiteral("where nfentradaprod.codnfe = :codnfe"));
    // Marks that QuNFEntradaProd no longer has its design SQL, so the destructor restores it.
    itensOrdenados_ = true;
    q->SQL.Add(QStringLiteral("order by %1 %2").arg(QLatin1String(ordens[coluna]), ordemDescendente_ ? QStringLiteral("desc") : QString()));
    q->ParamByName(QStringLiteral("codnfe")).setValue(codigoAtual());
    q->Open();
    // Shares the direction flag with OrdenaLista.
    ordemDescendente_ = !ordemDescendente_;
}

void TFrmNFEntrada::carregaListas()
{
    // Each combo keeps its previous key when it is still listed, or falls back to the first row.
    preencheCombo(dxDBLookupEdit1, QStringLiteral("select codfor, fanfor from fornecedor order by fanfor"));
    // Products marked invisible stay out of the item combo, even when production made QuProduto
    // list them.
    preencheCombo(dxDBLookupEdit3, QStringLiteral("select codpro, despro from produto where invisivel is null or invisivel <> 'S' order by despro"));
    preencheCombo(cbBanco, QStringLiteral("select codban, nomban from banco order by codban"));
    preencheCombo(cbPlano, QStringLiteral("select codven, desven from fluxovenda order by codven"));
    // The CFOP list is rebuilt for the chosen supplier without forcing its default.
    atualizaCFOP(false);
}

void TFrmNFEntrada::abreLista()
{
    // The count is clamped to 1–9999 and written back: "0" or "abc" both become 1, and "20000"
    // becomes 9999.
    const int n = std::clamp(EditUltimas->text().toInt(), 1, 9999);
    EditUltimas->setText(QString::number(n));
    // The search column comes from a fixed list; the typed text is bound. An approximate search
    // of several words (not starting with a blank) wants each of the first five anywhere.
    const QString digitado = Edit1->text();
    // An empty or blank search adds no where clause, so the list shows the newest invoices.
    QStringList palavras;
    if (!digitado.trimmed().isEmpty()) {
        // Example: approximate search "casa azul" gives two bound parameters that must both match.
        // " casa azul" (leading blank), or the same text with exact search, stays one piece.
        if (cxCheckBox1->isChecked() && digitado.contains(u' ') && !digitado.startsWith(u' '))
            palavras = digitado.split(u' ', Qt::SkipEmptyParts).mid(0, 5);
        else
            palavras = {digitado}; // one piece, as typed
    }
    // Unlike OrdenaLista and GravaFiltro, the index here reaches 3, so the access key is
    // searchable.
    const QString coluna = QLatin1String(kColunaBusca[std::clamp(RadioPor->currentIndex(), 0, 3)]);
    TADOQuery* q = DM()->QuNFEntrada;
    q->Close();
    q->SQL.Clear();
    const bool todas = CxFiltroTodos->isChecked();
    q->SQL.Add(QStringLiteral("select nfentrada.* from nfentrada left join fornecedor on fornecedor.codfor = nfentrada.codfor"));
    // Words are joined with and, and each has its own parameter t0..t4.
    for (int i = 0; i < palavras.size(); ++i)
        q->SQL.Add(QStringLiteral("%1 %2 like :t%3").arg(i == 0 ? QStringLiteral("where") : QStringLiteral("and"), coluna).arg(i));
    // Newest first by code, limited to n unless Todas is checked.
    q->SQL.Add(todas ? QStringLiteral("order by nfentrada.codnfe desc") : QStringLiteral("order by nfentrada.codnfe desc limit :n"));
    for (int i = 0; i < palavras.size(); ++i)
        q->ParamByName(QStringLiteral("t%1").arg(i))
            .setValue(cxCheckBox1->isChecked() ? data::likeAnywhere(palavras[i]) : data::likePrefix(palavras[i]));
    if (!todas)
        q->ParamByName(QStringLiteral("n")).setValue(n);
    q->Open();
}

qint64 TFrmNFEntrada::codigoAtual() const
{
    TADOQuery* q = DM()->QuNFEntrada;
    // A new invoice being typed has no code yet, so every action that needs a stored invoice
    // treats this as none. A closed query, or a cursor past the end, also gives 0.
    if (inserindo_ || !q->Active() || q->Eof())
        return 0;
    return q->FieldByName(QStringLiteral("CODNFE"))->AsInteger();
}

void TFrmNFEntrada::mostraNota()
{
    TADOQuery* q = DM()->QuNFEntrada;
    // With no current invoice the editors are cleared: series "1" and both dates today.
    const bool tem = codigoAtual() != 0;
    DBEdit1->setText(tem ? q->FieldByName(QStringLiteral("NUMENFE"))->AsString() : QString());
    DBEdit2->setText(tem ? q->FieldByName(QStringLiteral("SERIE"))->AsString() : QStringLiteral("1"));
    dxDBLookupEdit1->setCurrentIndex(tem ? dxDBLookupEdit1->findData(q->FieldByName(QStringLiteral("CODFOR"))->Value()) : -1);
    // The CFOP combo is refilled for the shown supplier before the stored CFOP is looked up. A
    // CFOP outside that range leaves nothing chosen.
    atualizaCFOP(false);
    dxDBLookupEdit2->setCurrentIndex(tem ? dxDBLookupEdit2->findData(q->FieldByName(QStringLiteral("CODCOF"))->Value()) : -1);
    DateEmissao->setDate(tem ? q->FieldByName(QStringLiteral("EMISNFE"))->AsDate() : Clock::today());
    DateEntrada->setDate(tem ? q->FieldByName(QStringLiteral("ENTRNFE"))->AsDate() : Clock::today());
    fcCalcEdit3->setText(tem ? texto(Currency::fromDouble(q->FieldByName(QStringLiteral("TOTNFE"))->AsFloat())) : QString());
    for (int i = 0; i < camposComplemento.size(); ++i) {
        const ColunaComplemento& k = kComplemento[i];
        // FindField leaves a column the query lacks, and a null one, blank.
        TField* f = tem ? q->FindField(QLatin1String(k.coluna)) : nullptr;
        QString t;
        if (f && !f->IsNull())
            t = k.casas < 0 ? f->AsString() : texto(Currency::fromDouble(f->AsFloat()), k.casas);
        camposComplemento[i]->setText(t);
        // Enabled only while editing, so the stored header cannot be typed over by accident.
        camposComplemento[i]->setEnabled(editando_);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, dxDBLookupEdit1, dxDBLookupEdit2, DateEmissao, DateEntrada, fcCalcEdit3})
        w->setEnabled(editando_);
    // The title shows the record's position in the current list.
    GroupBox1->setTitle(q->Active() && q->RecordCount() ? QStringLiteral("Registro %1 de %2").arg(q->RecNo()).arg(q->RecordCount())
                                                       : QStringLiteral("Registro 0 de 0"));
    atualizaDetalhes();
}

void TFrmNFEntrada::atualizaDetalhes()
{
    // Reopened on each call so the sum reflects the items just written or deleted.
    TADOQuery* s = DM()->QuNFEntradaSomaProd;
    s->Close();
    s->Open();
    // A closed or empty result counts as 0.
    const Currency total = Currency::fromDouble(s->Active() && !s->Eof() ? s->FieldByName(QStringLiteral("SomaVlr"))->AsFloat() : 0);
    lblTotalItens->setText(QStringLiteral("Total: R$ %1    Nº Itens: %2").arg(texto(total)).arg(DM()->QuNFEntradaProd->RecordCount()));
}

// The supplier's state picks the entry CFOPs: within the state 1001–1999 (COF1NFE), outside it
// 2001–2999 (COF2NFE), without a state any entry code below 5000.
void TFrmNFEntrada::atualizaCFOP(bool definePadrao)
{
    // One statement gives four values: the supplier's state (empty when no supplier is chosen),
    // the firm's state, and the two default CFOPs.
    TADOQuery uf(nullptr, DM()->Connect);
    uf.SQL.Add(QStringLiteral("select (select cidade.ufcid from fornecedor left join cidade on cidade.codcid = fornecedor.cidfor "
                              "where fornecedor.codfor = :f), (select cidade.ufcid from empresa left join cidade on "
                              "cidade.codcid = empresa.codcid limit 1), (select COF1NFE from config limit 1), (select COF2NFE from config limit 1)"));
    uf.ParamByName(QStringLiteral("f")).setValue(dxDBLookupEdit1->currentData());
    uf.Open();
    // Example: a supplier from another state gets 2000–3000 and COF2NFE; a supplier with no state
    // gets 0–5000.
    const FaixaCFOP faixa = faixaCFOP(uf.Fields(0)->AsString(), uf.Fields(1)->AsString());
    // The limits are integers from faixaCFOP, so formatting them into the statement takes no user
    // text.
    preencheCombo(dxDBLookupEdit2, QStringLiteral("select codcof, concat(cofcof, ' - ', coalesce(descof, '')) from cof where cofcof > %1 and cofcof < %2 "
                                                  "order by cofcof").arg(faixa.acimaDe).arg(faixa.abaixoDe));
    if (definePadrao) {
        // A default missing from the list leaves nothing chosen.
        const QVariant padrao = uf.Fields(faixa.foraDoEstado ? 3 : 2)->Value();
        dxDBLookupEdit2->setCurrentIndex(dxDBLookupEdit2->findData(padrao));
    }
}

void TFrmNFEntrada::ImportaXML(const QString& arquivoBaixado)
{
    const qint64 codnfe = importacao::ImportaXML(this, arquivoBaixado);
    // The import may have registered the supplier and, in its review, products.
    carregaListas();
    // The list is reopened so the imported invoice can be found by Locate, and the items tab shows
    // its lines.
    abreLista();
    DM()->QuNFEntrada->Locate(QStringLiteral("CODNFE"), codnfe);
    mostraNota();
    PageControl1->setCurrentWidget(TabSheet2);
}

// Read from the database on each call, so every write uses the current settings.
nfentrada::Configuracao TFrmNFEntrada::configuracao() { return configuracaoDaCompra(*DM()->Connect); }

void TFrmNFEntrada::NovaNota()
{
    // While editing, New saves the typed header instead of starting another.
    if (editando_) {
        GravaNota();
        return;
    }
    editando_ = true;
    // inserindo_ makes codigoAtual() return 0, so mostraNota clears and enables the editors.
    inserindo_ = true;
    mostraNota();
    DBEdit2->setText(QStringLiteral("1"));
    DBEdit1->setFocus();
}

void TFrmNFEntrada::VerificaFinalizada()
{
    // The FATURADO grant bypasses the check, and so does the absence of a stored invoice.
    if (Session::current().granted(QStringLiteral("FATURADO")) || codigoAtual() == 0)
        return;
    // A finalised invoice stops the calling action through Abort.
    if (DM()->QuNFEntrada->FieldByName(QStringLiteral("FATNFE"))->AsString() == QLatin1String("S")) {
        MessageBox(QStringLiteral("Esta Nota de Entrada já foi finalizada, não sendo possível a alteração."), QStringLiteral("Aviso"),
                   mb::OK + mb::IconWarning);
        Abort();
    }
}

void TFrmNFEntrada::AlteraNota()
{
    // Nothing is edited without a stored invoice.
    if (codigoAtual() == 0)
        return;
    // A finalised invoice aborts here, before editing starts.
    VerificaFinalizada();
    editando_ = true;
    mostraNota();
    DBEdit1->setFocus();
}

void TFrmNFEntrada::GravaNota()
{
    if (!editando_)
        return;
    // NFENTRADA2 is needed to change a stored invoice, not to insert one.
    if (!inserindo_ && !Session::current().allows(QStringLiteral("NFENTRADA2"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para alteração."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    Cabecalho c;
    // Zero tells gravaCabecalho to insert.
    c.codnfe = inserindo_ ? 0 : codigoAtual();
    c.numenfe = DBEdit1->text().trimmed().toInt();
    c.serie = DBEdit2->text().trimmed().toInt();
    c.codfor = dxDBLookupEdit1->currentData().toInt();
    c.codcof = dxDBLookupEdit2->currentData().toInt();
    c.emissao = DateEmissao->date();
    c.entrada = DateEntrada->date();
    // The time is recorded only on insert; a change sends a null time.
    c.hora = inserindo_ ? Clock::time() : QTime();
    c.total = valor(fcCalcEdit3);
    Complemento k;
    // The pointers follow kComplemento's first twelve entries, so editor i fills field i.
    Currency* valores[] = {&k.produtos, &k.baseIcms, &k.icms, &k.baseSt, &k.icmsSt, &k.ipi, &k.pis, &k.cofins, &k.frete, &k.seguro, &k.desconto, &k.outras};
    for (int i = 0; i < 12; ++i)
        *valores[i] = valor(camposComplemento[i]);
    QString* textos[] = {&k.transportadora, &k.especie, &k.marca, &k.numeracao};
    for (int i = 0; i < 4; ++i)
        *textos[i] = camposComplemento[12 + i]->text().trimmed();
    // Entries 16–18 are volumes, gross weight and net weight.
    k.volumes = valor(camposComplemento[16]);
    k.pesoBruto = valor(camposComplemento[17]);
    k.pesoLiquido = valor(fcCalcEdit24);
    c.complemento = k;
    // Saved before the flags are cleared, to choose the tab afterwards.
    const bool nova = inserindo_;
    // A refusal aborts here with editando_ still set, so the typed header stays for correction.
    const qint64 codnfe = executa([&] { return gravaCabecalho(*DM()->Connect, c); });
    editando_ = inserindo_ = false;
    // The list is reopened and the saved code located, so the shown record is the one just
    // written.
    abreLista();
    DM()->QuNFEntrada->Locate(QStringLiteral("CODNFE"), codnfe);
    mostraNota();
    // A new invoice goes straight to its items.
    if (nova)
        PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmNFEntrada::ExcluiNota()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0)
        return;
    // The order is permission, then finalised check, then confirmation; each refusal ends the
    // action before anything is deleted.
    if (!Session::current().allows(QStringLiteral("NFENTRADA2"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para exclusão."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    VerificaFinalizada();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    // The current configuration is passed along with the code.
    executa([&] { excluiNota(*DM()->Connect, codnfe, configuracao()); });
    abreLista();
    mostraNota();
}

void TFrmNFEntrada::GravaItem()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0)
        return;
    VerificaFinalizada();
    // Inserting a line needs no grant; changing one needs NFENTRADA3.
    if (itemEditado_ != 0 && !Session::current().allows(QStringLiteral("NFENTRADA3"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para alteração."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    Item i;
    i.codnfe = codnfe;
    i.codaut = itemEditado_;
    i.codpro = dxDBLookupEdit3->currentData().toInt();
    i.quantidade = valor(dxDBSpinEdit1);
    // An empty or zero quantity is saved as 1, the same default the editor is reset to.
    if (i.quantidade.isZero())
        i.quantidade = Currency(1);
    i.total = valor(fcCalcEdit2);
    // An empty margin is not sent, so Item keeps its own default.
    if (!dxDBSpinEdit2->text().trimmed().isEmpty())
        i.margem = valor(dxDBSpinEdit2);
    // The imported texts are sent only when changing a line, and they are the ones AlteraItem read
    // from it.
    if (i.codaut != 0) {
        i.descricaoImportada = descricaoImportada_;
        i.codigoImportado = codigoImportado_;
    }
    i.frete = valor(edFrete);
    i.desconto = valor(edDesconto);
    i.ipi = valor(edIPI);
    i.icmsst = valor(edICMSST);
    // No CFOP is sent for a line typed here.
    i.cfop = QVariant();
    executa([&] { return gravaItem(*DM()->Connect, i, configuracao(), Clock::today()); });
    // Runs only after a successful save, since a refusal aborts inside executa.
    itemEditado_ = 0;
    DM()->QuNFEntradaProd->Close();
    DM()->QuNFEntradaProd->Open();
    fcCalcEdit2->clear();
    // The hidden tax editors are cleared too, so the next line does not inherit the previous
    // line's taxes.
    for (QLineEdit* e : {edFrete, edDesconto, edIPI, edICMSST, edICMS, edBase, edBaseST, DBEdit9, DBEdit10})
        e->clear();
    // Quantity 1 is the default for the next line.
    dxDBSpinEdit1->setText(QStringLiteral("1"));
    atualizaDetalhes();
    atualizaHistorico();
    atualizaNavegadores();
}

void TFrmNFEntrada::AlteraItem()
{
    TADOQuery* itens = DM()->QuNFEntradaProd;
    if (!itens->Active() || itens->Eof())
        return;
    // A line typed by hand freezes with the finalised invoice; an imported one stays editable.
    descricaoImportada_ = itens->FieldByName(QStringLiteral("DESPROIMPORTADO"))->AsString();
    codigoImportado_ = itens->FieldByName(QStringLiteral("CODIGOIMPORTADO"))->AsString();
    // Lines typed by hand on a finalised invoice are refused; imported lines pass.
    if (descricaoImportada_.trimmed().isEmpty())
        VerificaFinalizada();
    // Set before the editors are filled, so the navigator shows editing state once
    // atualizaNavegadores runs.
    itemEditado_ = itens->FieldByName(QStringLiteral("CODAUT"))->AsInteger();
    // This fires the product handler, which sets the margin from LUCPRO; a stored MARGNFE then
    // overrides it, and a null one keeps the product's margin.
    dxDBLookupEdit3->setCurrentIndex(dxDBLookupEdit3->findData(itens->FieldByName(QStringLiteral("CODPRO"))->Value()));
    dxDBSpinEdit1->setText(texto(Currency::fromDouble(itens->FieldByName(QStringLiteral("QTDPRO"))->AsFloat()), 3));
    fcCalcEdit2->setText(texto(Currency::fromDouble(itens->FieldByName(QStringLiteral("TOTPRO"))->AsFloat())));
    if (!itens->FieldByName(QStringLiteral("MARGNFE"))->IsNull())
        dxDBSpinEdit2->setText(texto(Currency::fromDouble(itens->FieldByName(QStringLiteral("MARGNFE"))->AsFloat()), 3));
    const struct {
        QLineEdit* e;
        const char* coluna;
    } impostos[] = {{edFrete, "FRETE"}, {edDesconto, "DESCONTO"}, {edIPI, "IPI"}, {edICMSST, "ICMSST"},
                    {edICMS, "ICMS"},   {edBase, "BASE"},         {edBaseST, "BASEST"}};
    DBEdit9->setText(descricaoImportada_);
    DBEdit10->setText(codigoImportado_);
    // Null columns give empty editors, which valor reads as 0 on save.
    for (const auto& k : impostos) {
        TField* f = itens->FieldByName(QLatin1String(k.coluna));
        k.e->setText(f->IsNull() ? QString() : texto(Currency::fromDouble(f->AsFloat())));
    }
    // Recomputed once more after all editors are set, since each editor's textChanged saw a
    // partial state.
    atualizaCustos();
    atualizaNavegadores();
    dxDBSpinEdit1->setFocus();
}

void TFrmNFEntrada::ProcuraProduto()
{
    // The picker only adds lines; changing a loaded line this way is refused.
    if (itemEditado_ != 0) {
        MessageBox(QStringLiteral("O Procurar{F3} não pode ser usado para alterar o item."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    if (codigoAtual() == 0)
        return;
    VerificaFinalizada();
    // The choice comes back through PickerResults and is applied in FormActivate.
    products::AbreConsultaProduto(this, products::Picker::Plain);
}

void TFrmNFEntrada::ConsultaProduto()
{
    const QVariant codpro = dxDBLookupEdit3->currentData();
    FormCatalog::instance().openItem(QStringLiteral("Produtos1"));
    TADOQuery* p = DM()->QuProduto;
    // With no product chosen, or one already in QuProduto, the form opens as it is. Otherwise
    // QuProduto is narrowed to that product.
    if (!codpro.isValid() || (p->Active() && p->Locate(QStringLiteral("CODPRO"), codpro)))
        return;
    p->Close();
    p->SQL.Clear();
    p->SQL.Add(QStringLiteral("select * from produto where codpro = :p"));
    p->ParamByName(QStringLiteral("p")).setValue(codpro);
    p->Open();
}

void TFrmNFEntrada::AlteraVencimentos()
{
    // Only existing instalments can be changed; GravaVencimento creates them.
    if (codigoAtual() == 0 || DM()->QuNFEntradaVenc->RecordCount() == 0)
        return;
    VerificaFinalizada();
    // The dialog is modal, so the instalments are reopened only after it closes.
    MostraVencimentos();
    DM()->QuNFEntradaVenc->Close();
    DM()->QuNFEntradaVenc->Open();
}

void TFrmNFEntrada::atualizaNavegadores()
{
    // The same editing predicates the navigators were built with.
    entrada::ajustaNavegador(cxDBNavigator1, [this] { return editando_; });
    entrada::ajustaNavegador(cxDBNavigator2, [this] { return itemEditado_ != 0; });
    entrada::ajustaNavegador(cxDBNavigator3, [] { return false; });
    AtualizaAbas();
}

void TFrmNFEntrada::AtualizaAbas()
{
    // The instalments are typed in their own dialog, so only the header and the items can be
    // pending here; the items count as done once the invoice also has its instalments.
    auto temLinhas = [this](TADOQuery* q) { return codigoAtual() != 0 && q->Active() && !q->IsEmpty(); };
    // Each test also requires a stored invoice and an open, non-empty query.
    const bool parcelas = temLinhas(DM()->QuNFEntradaVenc);
    // imagens_ keeps the chosen image indices so ImagemAba can report them.
    imagens_[0] = editando_ ? 0 : 4;
    // The items tab shows its second image only when items exist, no line is being changed and
    // instalments exist.
    imagens_[1] = temLinhas(DM()->QuNFEntradaProd) && itemEditado_ == 0 && parcelas ? 5 : 1;
    imagens_[2] = parcelas ? 6 : 2;
    QWidget* const abas[] = {TabSheet1, TabSheet2, TabSheet3};
    for (int i = 0; i < 3; ++i)
        PageControl1->setTabIcon(PageControl1->indexOf(abas[i]), telas::imagemAba(imagens_[i]));
}

// Any tab but the first three has no image, which gives -1.
int TFrmNFEntrada::ImagemAba(QWidget* aba) const
{
    if (aba == TabSheet1)
        return imagens_[0];
    if (aba == TabSheet2)
        return imagens_[1];
    if (aba == TabSheet3)
        return imagens_[2];
    return -1;
}

void TFrmNFEntrada::ExcluiItem()
{
    TADOQuery* itens = DM()->QuNFEntradaProd;
    if (!itens->Active() || itens->Eof())
        return;
    // Permission is checked before the finalised test. An imported line can be deleted even on a
    // finalised invoice.
    if (!Session::current().allows(QStringLiteral("NFENTRADA3"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para exclusão."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    if (itens->FieldByName(QStringLiteral("DESPROIMPORTADO"))->AsString().trimmed().isEmpty())
        VerificaFinalizada();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    // After the write the items and totals are reloaded.
    excluiItem(*DM()->Connect, itens->FieldByName(QStringLiteral("CODAUT"))->AsInteger(), configuracao());
    itens->Close();
    itens->Open();
    atualizaDetalhes();
}

void TFrmNFEntrada::entraVencimentos()
{
    if (codigoAtual() == 0)
        return;
    // The defaults come from the stored total, not the header editor.
    const Currency total = Currency::fromDouble(DM()->QuNFEntrada->FieldByName(QStringLiteral("TOTNFE"))->AsFloat());
    edValorVenc->setText(texto(total));
    edPercentual->setText(QStringLiteral("0"));
    // The count defaults to the existing instalments, or to 1 when there are none.
    const int parcelas = DM()->QuNFEntradaVenc->RecordCount();
    edParcelas->setValue(parcelas > 0 ? parcelas : 1);
    // The first due date starts at the issue date; choosing a purchase type may move it.
    DateVencimento->setDate(DateEmissao->date());
    // Account 1 is preselected only when it is listed.
    const int i = cbBanco->findData(1);
    if (i >= 0)
        cbBanco->setCurrentIndex(i);
}

void TFrmNFEntrada::GravaVencimento()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0)
        return;
    VerificaFinalizada();
    // Instalments are generated only once; the existing ones must be deleted before generating
    // again.
    if (DM()->QuNFEntradaVenc->RecordCount() > 0) {
        MessageBox(QStringLiteral("Parcela já existente!!! Redigite-a!!!"), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    Vencimento v;
    v.codnfe = codnfe;
    // With nothing chosen, plan and account both default to 1.
    v.plano = cbPlano->currentData().isValid() ? cbPlano->currentData().toInt() : 1;
    v.banco = cbBanco->currentData().isValid() ? cbBanco->currentData().toInt() : 1;
    // The percentage changes the total before it is split: 1000.00 with +2 becomes 1020.00.
    v.valor = totalComPercentual(valor(edValorVenc), valor(edPercentual));
    v.parcelas = edParcelas->value();
    v.primeiro = DateVencimento->date();
    v.hora = Clock::time();
    TADOQuery q(nullptr, DM()->Connect);
    // A plan missing from fluxovenda leaves every day at 0, so the instalments fall monthly.
    q.SQL.Add(QStringLiteral("select PRAVEN, PRAVEN2, PRAVEN3, PRAVEN4, PRAVEN5, PRAVEN6, PRAVEN7 from fluxovenda where codven = :c"));
    q.ParamByName(QStringLiteral("c")).setValue(v.plano);
    q.Open();
    if (!q.Eof())
        for (int k = 0; k < 7; ++k)
            v.prazos.dias[k] = q.Fields(k)->AsInteger();
    // Several instalments need confirmation; answering No generates a single one for the whole
    // value.
    if (v.parcelas > 1
        && MessageBox(QStringLiteral(" Gerar Parcelas ? "), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        v.parcelas = 1;
    try {
        gravaVencimentos(*DM()->Connect, v);
    } catch (const Recusa& r) {
        MessageBox(r.texto, QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        // Only the refusal for a closed cash register offers to open it; every refusal then ends
        // the action.
        if (r.texto == kAbraOCaixa
            && MessageBox(QStringLiteral("Gostaria de Abrir o Caixa agora ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion)
                   == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("AbreCaixa1"));
        Abort();
    }
    // Reopened so the grid and the tab icons see the new instalments.
    DM()->QuNFEntradaVenc->Close();
    DM()->QuNFEntradaVenc->Open();
}

void TFrmNFEntrada::ExcluiVencimentos()
{
    const qint64 codnfe = codigoAtual();
    if (codnfe == 0 || DM()->QuNFEntradaVenc->RecordCount() == 0)
        return;
    // Deleting instalments needs NFENTRADA4, while items need NFENTRADA3 and the header
    // NFENTRADA2.
    if (!Session::current().allows(QStringLiteral("NFENTRADA4"))) {
        MessageBox(QStringLiteral("Usuário sem permissão para exclusão."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        Abort();
    }
    VerificaFinalizada();
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel + mb::IconQuestion) != MsgResult::OK)
        return;
    executa([&] { excluiVencimentos(*DM()->Connect, codnfe); });
    DM()->QuNFEntradaVenc->Close();
    DM()->QuNFEntradaVenc->Open();
}

// Before any tab switch: a pending header is saved (or refused), a duplicate cancels the insert,
// leaving the instalments with instalments finalises the invoice.
bool TFrmNFEntrada::mudandoAba(int para)
{
    // The destination is taken from the index before anything is saved or refreshed.
    QWidget* destino = PageControl1->widget(para);
    if (editando_) {
        // The duplicate test applies only to a new invoice, by supplier and number. A duplicate
        // discards the typed header, returns to the header tab and refuses the switch.
        if (inserindo_ && notaJaCadastrada(*DM()->Connect, dxDBLookupEdit1->currentData().toInt(), DBEdit1->text().trimmed().toInt())) {
            MessageBox(kNotaJaCadastrada, QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
            editando_ = inserindo_ = false;
            mostraNota();
            PageControl1->setCurrentWidget(TabSheet1);
            return false;
        }
        // A refused save aborts here, so the switch does not happen.
        GravaNota();
    }
    // Leaving the instalments tab finalises the current invoice when finaliza agrees. The list is
    // then refreshed and the same code located, so FATNFE reads the new state.
    if (PageControl1->currentWidget() == TabSheet3 && codigoAtual() != 0) {
        const qint64 codnfe = codigoAtual();
        if (finaliza(*DM()->Connect, codnfe)) {
            DM()->QuNFEntrada->Refresh();
            DM()->QuNFEntrada->Locate(QStringLiteral("CODNFE"), codnfe);
        }
    }
    // Leaving the list requires a current invoice; the list tab itself can always be reached.
    if (PageControl1->currentWidget() == TabSheet4 && destino != TabSheet4 && codigoAtual() == 0) {
        MessageBox(QStringLiteral("Nota não encontrada."), QStringLiteral("Aviso"), mb::OK + mb::IconWarning);
        return false;
    }
    // The header is redrawn before it is shown, since the record may have changed.
    if (destino == TabSheet1)
        mostraNota();
    return true;
}

bool TFrmNFEntrada::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in the list deletes the current invoice, as F8 does.
    if (watched == RxDBGrid2 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // guarded catches the Abort from ExcluiNota's refusals, so the key event ends normally.
        guarded([this] { ExcluiNota(); });
        return true;
    }
    // A press on another tab asks mudandoAba first. Returning true swallows the press, so the bar
    // does not switch when the answer is no or the check aborted.
    if (watched == PageControl1->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int para = PageControl1->tabBar()->tabAt(me->position().toPoint());
        // Presses outside any tab, or on the current one, pass on untouched.
        if (para < 0 || para == PageControl1->currentIndex())
            return false;
        bool segue = false;
        // segue stays false when mudandoAba aborts inside guarded.
        guarded([&] { segue = mudandoAba(para); });
        // An allowed press passes through, and QTabBar's own switch fires currentChanged.
        return !segue;
    }
    return TForm::eventFilter(watched, event);
}

void TFrmNFEntrada::FormKeyDown(int& key, Qt::KeyboardModifiers)
{
    // key = 0 consumes the key, so nothing else handles it.
    auto vaiPara = [&](QWidget* aba) {
        key = 0;
        if (mudandoAba(PageControl1->indexOf(aba)))
            PageControl1->setCurrentWidget(aba);
    };
    // F9–F12 switch tabs through the same check as a mouse click.
    switch (key) {
    case Qt::Key_F9: return vaiPara(TabSheet1);
    case Qt::Key_F10: return vaiPara(TabSheet2);
    case Qt::Key_F11: return vaiPara(TabSheet3);
    case Qt::Key_F12: return vaiPara(TabSheet4);
    default: break;
    }
    QWidget* aba = PageControl1->currentWidget();
    const int k = key;
    // Other keys pass through unless they are F5–F8, Esc, or F3 on the items tab.
    if (k != Qt::Key_F5 && k != Qt::Key_F6 && k != Qt::Key_F7 && k != Qt::Key_F8 && k != Qt::Key_Escape
        && !(k == Qt::Key_F3 && aba == TabSheet2))
        return;
    key = 0;
    // Header tab: F5 new, F6 save, F7 change, F8 delete; Esc discards the typed header.
    if (aba == TabSheet1) {
        if (k == Qt::Key_F5) NovaNota();
        else if (k == Qt::Key_F6) GravaNota();
        else if (k == Qt::Key_F7) AlteraNota();
        else if (k == Qt::Key_F8) ExcluiNota();
        else { editando_ = inserindo_ = false; mostraNota(); }
    } else if (aba == TabSheet2) {
        // Items tab: F5 and F6 both save the line, inserting or updating according to
        // itemEditado_; Esc only forgets the loaded line.
        if (k == Qt::Key_F3) ProcuraProduto();
        else if (k == Qt::Key_F5 || k == Qt::Key_F6) GravaItem();
        else if (k == Qt::Key_F7) AlteraItem();
        else if (k == Qt::Key_F8) ExcluiItem();
        else itemEditado_ = 0;
    } else if (aba == TabSheet3) {
        // Instalments tab: F5 and F6 generate; Esc does nothing here.
        if (k == Qt::Key_F5 || k == Qt::Key_F6) GravaVencimento();
        else if (k == Qt::Key_F7) AlteraVencimentos();
        else if (k == Qt::Key_F8) ExcluiVencimentos();
    } else if (aba == TabSheet4 && k == Qt::Key_F8) {
        ExcluiNota();
    } else if (aba == TabSheet4 && k == Qt::Key_Escape) {
        Edit1->setFocus();
    }
    // Buttons and icons are reset after whichever action ran.
    atualizaNavegadores();
}

void TFrmNFEntrada::FormClose(TCloseAction& action)
{
    // The list count is written on every close, whether or not it changed.
    TIniFile(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Filtro.ini")))
        .WriteString(QStringLiteral("FILTROS"), QStringLiteral("NFENTRADA"), EditUltimas->text());
    // The search column and mode are written only if LeFiltro ran, so values never read are not
    // overwritten with defaults.
    if (filtroLido_)
        GravaFiltro();
    // Widths are saved before the form is freed.
    gravaLarguraLista();
    editando_ = inserindo_ = false;
    itemEditado_ = 0;
    // caFree destroys the form on close, and the destructor restores the shared queries.
    action = caFree;
}

void registerNFEntradaForms()
{
    // Registering the incoming invoice also registers the requisition forms.
    FormCatalog::instance().add<TFrmNFEntrada>(QStringLiteral("PedidosdeCompra1"), QStringLiteral("TFrmNFEntrada"));
    registerRequisicaoForms();
}

} // namespace zedmar
