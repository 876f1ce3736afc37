/*
 * The product register window TFrmProduto, built on TRegisterForm over the data module's shared
 * QuProduto and DsProduto, together with a photo viewer and the form registration. Edits go
 * straight into the shared query's current record. captura() snapshots identity, stock and prices
 * when an edit starts; GravaProduto then checks the fields, compares them with that snapshot,
 * posts and writes change-log lines through GravaLog. The search tab rebuilds the same query with
 * bound LIKE values, cut to a fixed row count on large tables. manterLista_ and fechando_ decide
 * whether leaving the window reopens the normal list.
 */
#include "products/register/UProduto.h"

#include "products/register/ProdutoArquivos.h"
#include "products/register/UProdutoSatelites.h"
#include "products/batches/LotesProduto.h"
#include "products/batches/ProducaoProduto.h"
#include "products/labels/UEtiqueta.h"
#include "products/history/UProdutoDetalhe.h"
#include "products/stock/MovimentoEstoque.h"
#include "products/lookup/UConsultaProduto.h"

#include "app/FrmLogin.h"
#include "app/Funcoes.h"
#include "app/ListasFiscais.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/FormRows.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"
#include "reports/ReportMenus.h"
#include "reports/UDmRel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace zedmar {

namespace {

using namespace produto;

const QString kSemPermissao = QStringLiteral("Usuário sem permissão.");
const QString kFiltroIni = QStringLiteral("c:\\Zedmar\\Filtro.ini");
const QString kConfigIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecaoFiltro = QStringLiteral("PRODUTO");
// Follows the WHERE clause in Pesquisa and "select * from produto" on the search tab; a limit may
// be appended to it.
const QString kListaNormal = QStringLiteral("order by produto.despro");
// Default origin text. It is set on every new product, filled into an empty ORIGEM on the
// Adicionais tab, and is the first item of kListaOrigem.
const QString kOrigem0 = QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5;");
const QString kConfirmaExclusao = QStringLiteral(
    "Esta exclusão removerá a descrição dos produtos nos módulos de Compras e Vendas caso este produto já tenha sido "
    "movimentado.\r\nConfirma Exclusão?");
const QString kSobrescrever = QStringLiteral(
    "Você está alterando dados de um produto já cadastrado, tem certeza que deseja sobrescrever estes dados ?");
const QString kFotoGrande = QStringLiteral(
    "Operação efetuada com sucesso.\r\nEsta Foto é muito grande para ser visualizada em minuatura e para ser "
    "compartilhadas com os outros terminais de rede, mas ela foi adicionada mesmo assim.\r\nPara melhor "
    "funcionamento, sugerimos que diminua o tamanho da foto para no máximo 1 MB/MegaByte.");
// Approximate searches take at most this many words of the typed text.
constexpr int kMaxPalavras = 5;
// Above this many products (counted at login) the lists stop at kLinhasCortadas rows.
constexpr int kProdutosParaCorte = 1000;
constexpr int kLinhasCortadas = 150;

// The columns the search may use, and those a title click may sort by (the grid's order).
const QStringList kColunasGrade = {QStringLiteral("codpro"), QStringLiteral("codigo"), QStringLiteral("idepro"),
                                   QStringLiteral("despro"), QStringLiteral("qtdpro"), QStringLiteral("prepro"),
                                   QStringLiteral("atapro"), QStringLiteral("marpro"), QStringLiteral("PARTILEIRA")};
// Keys of the widths saved per workstation, in the grid's column order; index 6 (ATAPRO) falls
// back to the PREPRO width when none is saved.
const QStringList kChavesLargura = {QStringLiteral("CODPRO"), QStringLiteral("CODIGO"), QStringLiteral("IDEPRO"),
                                    QStringLiteral("DESPRO"), QStringLiteral("QTDPRO"), QStringLiteral("PREPRO"),
                                    QStringLiteral("ATAPRO"), QStringLiteral("MARPRO"), QStringLiteral("PARTILEIRA")};

// The leading empty item lets the IPI list show no choice.
const QStringList kListaIPI = {QString(),
                               QStringLiteral("00 - Entrada com Recuperação de Crédito"),
                               QStringLiteral("01 - Entrada Tributável com Alíquota Zero"),
                               QStringLiteral("02 - Entrada Isenta"),
                               QStringLiteral("03 - Entrada Não-Tributada"),
                               QStringLiteral("04 - Entrada Imune"),
                               QStringLiteral("05 - Entrada com Suspensão"),
                               QStringLiteral("49 - Outras Entradas"),
                               QStringLiteral("50 - Saída Tributada"),
                               QStringLiteral("51 - Saída Tributável com Alíquota Zero"),
                               QStringLiteral("52 - Saída Isenta"),
                               QStringLiteral("53 - Saída Não-Tributada"),
                               QStringLiteral("54 - Saída Imune"),
                               QStringLiteral("55 - Saída com Suspensão"),
                               QStringLiteral("99 - Outras Saídas")};
const QStringList kListaOrigem = {
    kOrigem0,
    QStringLiteral("1 - Estrangeira - Importação direta, exceto a indicada no código 6;"),
    QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7;"),
    QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a  40%;"),
    QStringLiteral("4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos;"),
    QStringLiteral("5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%;"),
    QStringLiteral("6 - Estrangeira - Importação direta, sem similar nacional;"),
    QStringLiteral("7 - Estrangeira - Adquirida no mercado interno, sem similar nacional;"),
    QStringLiteral("8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a  70%;")};

// Set by Detalhes, read through PegaCodProdutoAtual and cleared when the window closes.
QString g_codProdutoAtual;
// Summary line that Detalhes builds for the detail window.
QString g_resumoProdutoAtual;
// A code another window asks this one to open; FormActivate consumes it once and clears it.
QString g_produtoAbrir;

// Every field helper below reads the current record of this shared query, so they follow whatever
// row the grid, a search or a reopen last left current.
TADOQuery* Q()
{
    return DM()->QuProduto;
}

TField* campo(const char* nome)
{
    return Q()->FieldByName(QLatin1String(nome));
}

QString texto(const char* nome)
{
    return campo(nome)->AsString();
}

/// A number as the system writes it in its questions ("2,5", "36").
QString numero(double v)
{
    // 'g' with 15 significant digits drops trailing zeros and adds no grouping: 1234.5 gives
    // "1234,5".
    return QString::number(v, 'g', 15).replace(u'.', u',');
}

QString moeda(double v)
{
    return FormatFloat(QStringLiteral("R$ #,##0.00"), v);
}

// Waits without freezing the window. Events are processed in slices of up to 50 ms, with 10 ms
// sleeps, until ms milliseconds have passed, so clicks made during the wait are still handled.
void esperaProcessando(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

QPushButton* botao(QWidget* parent, const char* nome, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(nome));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Falls back from the file to the placeholder image, then to the text "Sem foto". The picture is
// scaled to the label's current size with its aspect kept.
void mostraImagem(QLabel* destino, const QString& arquivo)
{
    QPixmap p;
    if (!arquivo.isEmpty())
        p.load(arquivo);
    if (p.isNull())
        p.load(ProgramHome::resolve(QLatin1String(Placeholder)));
    if (p.isNull()) {
        destino->clear();
        destino->setText(QStringLiteral("Sem foto"));
        return;
    }
    destino->setPixmap(p.scaled(destino->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Settings for TRegisterForm: the shared query and source, the search radios with their columns,
// the key column, and the grid's columns with their shares of the width. The grid columns follow
// the order of kColunasGrade and kChavesLargura, which width restore and header sorting rely on.
RegisterSettings produtoSettings()
{
    RegisterSettings s;
    s.caption = QStringLiteral("Produtos");
    s.query = DM()->QuProduto;
    s.source = DM()->DsProduto;
    s.table = QStringLiteral("produto");
    s.variant = RegisterVariant::Code;
    s.keysOnEditTabOnly = true;
    s.searchColumns = {
        {QStringLiteral("cxRadioButton1"), QStringLiteral("Códig&o"), QStringLiteral("codpro")},
        {QStringLiteral("cxRadioButton2"), QStringLiteral("Cód. &Bar/Fáb."), QStringLiteral("idepro")},
        {QStringLiteral("cxRadioButton3"), QStringLiteral("&Descrição"), QStringLiteral("despro")},
        {QStringLiteral("cxRadioButton4"), QStringLiteral("&Qtd."), QStringLiteral("qtdpro")},
        {QStringLiteral("cxRadioButton5"), QStringLiteral("Cód. &Int."), QStringLiteral("codigo")},
        {QStringLiteral("cxRadioButton6"), QStringLiteral("Preço"), QStringLiteral("prepro")},
        {QStringLiteral("cxRadioButton7"), QStringLiteral("Localização"), QStringLiteral("PARTILEIRA")},
        {QStringLiteral("cxRadioButton8"), QStringLiteral("Marca"), QStringLiteral("marpro")},
    };
    s.defaultSearch = 2;
    s.keyColumn = QStringLiteral("CODPRO");
    s.helpPage = QStringLiteral("produto.mp4");
    s.gridColumns = {{QStringLiteral("CODPRO"), QStringLiteral("Código"), .05},
                     {QStringLiteral("CODIGO"), QStringLiteral("Cód. Interno"), .11},
                     {QStringLiteral("IDEPRO"), QStringLiteral("Cód. Barras/Fáb"), .12},
                     {QStringLiteral("DESPRO"), QStringLiteral("Descrição"), .52},
                     {QStringLiteral("QTDPRO"), QStringLiteral("Qtd. Est."), .08},
                     {QStringLiteral("PREPRO"), QStringLiteral("Preço"), .10},
                     {QStringLiteral("ATAPRO"), QStringLiteral("P. Atacado"), .12},
                     {QStringLiteral("MARPRO"), QStringLiteral("Marca"), .12},
                     {QStringLiteral("PARTILEIRA"), QStringLiteral("Localização"), .12}};
    return s;
}

} // namespace

// Both hooks are static std::function values, so the wait and the product count can be replaced as
// a whole; by default they call esperaProcessando and TFrmLogin::TotalProdutos.
std::function<void(int)> TFrmProduto::Espera = esperaProcessando;
std::function<int()> TFrmProduto::TotalProdutos = [] { return TFrmLogin::TotalProdutos(); };

QString TFrmProduto::PegaCodProdutoAtual()
{
    return g_codProdutoAtual;
}

QString TFrmProduto::PegaResumoProdutoAtual()
{
    return g_resumoProdutoAtual;
}

void TFrmProduto::DefineProdutoAbrir(const QString& codigo)
{
    g_produtoAbrir = codigo;
}

TFrmProduto::TFrmProduto(QWidget* owner) : TRegisterForm(owner, QStringLiteral("FrmProduto"), produtoSettings())
{
    LabelTitulo->setText(QStringLiteral("Produtos"));
    // The header buttons keep the names the window always gave them.
    cxButton5->setObjectName(QStringLiteral("cxButton6"));
    if (cxButton4)
        cxButton4->setObjectName(QStringLiteral("cxButton9"));
    RxDBGrid2->setObjectName(QStringLiteral("RxDBGrid1"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheet1), QStringLiteral("C&adastrar {F9}"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheet2), QStringLiteral("&Consultar {F12}"));
    // With auto-edit off, typing in a bound field does not put the record in edit. Only entering
    // the Aplicações or Adicionais tab turns it on, and only for permitted users or new products.
    DM()->DsProduto->setAutoEdit(false);

    buildMain();
    buildAplicacoes();
    buildAdicionais();
    buildLotesProducao();
    buildSearch();

    // Keys of the form.
    onKey(Qt::Key_F12, [this] {
        // An edit in progress is refused before the search tab is shown, so unsaved fields are not
        // lost to a new search.
        if (Editando())
            Refuse(QStringLiteral("É necessário Gravar{F6} os dados do Produto!"));
        PageControl1->setCurrentWidget(TabSheet2);
    });
    onKey(Qt::Key_F9, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    // On the Adicionais tab F12 and F9 get empty actions, and Esc cancels the edit there.
    onKey(
        Qt::Key_F12, [] {}, TabSheet3);
    onKey(
        Qt::Key_F9, [] {}, TabSheet3);
    onKey(
        Qt::Key_Escape, [this] { Cancelar(Origem::Tecla); }, TabSheet3);
    // F5 on the main tab saves a pending edit before starting the next product, so one new product
    // can follow another without a separate save.
    onKey(
        Qt::Key_F5, [this] {
            if (Editando())
                GravaProduto();
            NovoProduto();
            DBEditIDEPRO->setFocus();
        },
        TabSheet1);
    // Only while inserting, Return in the Marca field pushes that field into the record and saves;
    // in the notes, Return moves to Marca instead of adding a line.
    onKeyWhen(
        Qt::Key_Return, [this] { return inserindo(); }, [this] {
        DBEditMARPRO->UpdateRecord();
        GravaProduto(); }, TabSheet1, DBEditMARPRO);
    onKey(
        Qt::Key_Return, [this] { DBEditMARPRO->setFocus(); }, TabSheet1, DBMemo1);
    onKey(
        Qt::Key_Delete, [this] {
            if (Q()->Active() && !Q()->IsEmpty())
                ExcluiProduto(Origem::Grade);
        },
        TabSheet2, RxDBGrid2);
    // Down on the grid calls PaginaAdiante, which decides whether anything happens.
    onKey(
        Qt::Key_Down, [this] { PaginaAdiante(); }, TabSheet2, RxDBGrid2, true);

    onPage(
        TabSheet1, [] {}, [this] {
        // Leaving the main tab: a product without factory code is dropped; a change of a saved
        // product is dropped unless the auto-parts tabs work on it together.
        if (!Editando())
            return;
        if (DBEditIDEPRO)
            DBEditIDEPRO->UpdateRecord();
        // Example: an insert left with an empty IDEPRO is cancelled. An edit of a saved product is
        // cancelled when AUTOPECAS is not "S", so its changes are lost unless saved before
        // leaving.
        if (texto("IDEPRO").trimmed().isEmpty() ||
            (Q()->State() == dsEdit && config(QStringLiteral("AUTOPECAS")) != QLatin1String("S")))
            Q()->Cancel(); });
    onPage(
        TabSheet3, [this] { TabSheet3Enter(); }, [this] { TabSheet3Exit(); });
    onPage(
        TabSheet6, [this] {
        // Aplicações is editable when the user flag PRODUTO2 is "S" or the product is new; leaving
        // posts a saved product without GravaProduto's checks or logs.
        const bool pode = flag(QStringLiteral("PRODUTO2")) == QLatin1String("S") || inserindo();
        DM()->DsProduto->setAutoEdit(pode);
        GroupBoxAplicacoes->setEnabled(pode);
        GroupBoxAplicacoes->setTitle(QStringLiteral("Descrição: ") + texto("DESPRO")); }, [this] {
        if (flag(QStringLiteral("PRODUTO2")) == QLatin1String("S") && Editando() && campo("CODPRO")->AsInteger() > 0)
            postaSemVerificacao();
        DM()->DsProduto->setAutoEdit(false); });

    // Creation: tabs and fields by the settings.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), config(QStringLiteral("AUTOPECAS")) == QLatin1String("S"));
    // Tabs and fields follow the settings row as read at creation; a settings change shows at the
    // next opening.
    const bool atacado = config(QStringLiteral("ATACADO")) == QLatin1String("S");
    DBEditATAPRO->setVisible(atacado);
    if (auto* l = findChild<QLabel*>(QStringLiteral("LabelATAPRO")))
        l->setVisible(atacado);
    // The deposit stock shows only when DEPCONFIG is "S" and CONFESTDEP holds a value; the stock
    // label then drops "Qtd. Atual".
    const bool deposito = config(QStringLiteral("DEPCONFIG")) == QLatin1String("S") && !DM()->QuConfig->FieldByName(QStringLiteral("CONFESTDEP"))->IsNull();
    DBEditQTDDEP->setVisible(deposito);
    if (auto* l = findChild<QLabel*>(QStringLiteral("LabelQTDDEP")))
        l->setVisible(deposito);
    if (auto* l = findChild<QLabel*>(QStringLiteral("LabelQTDPRO")))
        l->setText(deposito ? QStringLiteral("Estoque:") : QStringLiteral("Qtd. Atual | Estoque:"));
    // Cost and margin share a row, hidden whole for users who may not see costs.
    if (flag(QStringLiteral("PRODUTO4")) == QLatin1String("S"))
        editForm()->setRowVisible(DBEditCUSPRO->parentWidget(), false);
    TIniFile ini(ProgramHome::resolve(kConfigIni));
    // Duplicate checks run unless config.ini sets the key to "S"; a missing key reads as empty and
    // keeps the check on.
    validaCodigo_ = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDACOD")) != QLatin1String("S");
    validaDescricao_ = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("PRODUTOVALIDADES")) != QLatin1String("S");

    // The search starts on the description at each opening of the window.
    rememberedSearchColumns().insert(objectName(), QStringLiteral("despro"));
    for (QRadioButton* r : radios)
        r->setChecked(r->objectName() == QLatin1String("cxRadioButton3"));

    // Moving to another record refreshes the thumbnail and attachment buttons, except during an
    // edit.
    bind(DM()->DsProduto, &TDataSource::recordMoved, this, [this] {
        if (!Editando())
            MostraProduto();
    });

    // The import offer, counted in the settings row.
    TADOQuery* cfg = DM()->QuConfig;
    // The offer needs an open settings row whose AVISOPRODUTO is at most 2, and more than five
    // listed products. The counter goes up at each showing, whatever the answer, so a counter
    // starting at zero shows the offer on three openings.
    if (cfg->Active() && !cfg->IsEmpty() && cfg->FieldByName(QStringLiteral("AVISOPRODUTO"))->AsInteger() <= 2 && Q()->Active() && Q()->RecordCount() > 5) {
        const MsgResult r = MessageBox(
            QStringLiteral("Gostaria de CADASTRAR seus produtos automaticamente através do método de IMPORTAÇÃO de NF-e do "
                           "Zdmr.\r\nGostaria de assistir o vídeo demonstrativo agora ?"),
            QStringLiteral("IMPORTAÇÃO"), mb::YesNo + mb::IconQuestion);
        cfg->Edit();
        cfg->FieldByName(QStringLiteral("AVISOPRODUTO"))->setAsInteger(cfg->FieldByName(QStringLiteral("AVISOPRODUTO"))->AsInteger() + 1);
        cfg->Post();
        if (r == MsgResult::Yes)
            AbreVideo(QStringLiteral("NFEntrada2.mp4"));
    }
    // finishCreate runs before the saved widths are read and applied.
    finishCreate();
    // Column widths remembered per workstation.
    TIniFile larguras(ProgramHome::resolve(kConfigIni));
    // Saved widths are used only when the IDEPRO key exists; each read width is raised to at least
    // 20 pixels.
    if (!larguras.ReadString(QStringLiteral("MEDIDACADPRODUTO"), QStringLiteral("IDEPRO")).isEmpty()) {
        for (int i = 0; i < kChavesLargura.size(); ++i) {
            int w = larguras.ReadInteger(QStringLiteral("MEDIDACADPRODUTO"), kChavesLargura.at(i));
            // Index 6 is ATAPRO; without a width of its own it takes the price column's.
            if (i == 6 && w <= 0)
                w = larguras.ReadInteger(QStringLiteral("MEDIDACADPRODUTO"), QStringLiteral("PREPRO"));
            larguras_ << std::max(w, 20);
        }
    }
    aplicaLarguras();
    MostraProduto();
}

TFrmProduto::~TFrmProduto() = default;

// ---------------------------------------------------------------- building

void TFrmProduto::buildMain()
{
    TDataSource* ds = DM()->DsProduto;
    // FormRows adds labelled rows to the edit area, each editor bound to the product source.
    FormRows rows(editArea(), editForm(), ds);
    // Short fields side by side, so the whole product fits the window without scrolling.
    FieldOptions codigo = readOnly();
    codigo.width = 9;
    FieldOptions barras = upTo(18);
    barras.width = 20;
    rows.addSideBySide({
        {"DBEditCODPRO", "Código:", "CODPRO", codigo, &DBEditCODPRO},
        {"DBEditIDEPRO", "Cód. de Barras/Fáb.:", "IDEPRO", barras, &DBEditIDEPRO},
        {"DBEditCODIGO", "Código Interno:", "CODIGO", upTo(75), &DBEditCODIGO},
    });
    rows.add({{"DBEditDESPRO", "Descrição:", "DESPRO", upTo(120), &DBEditDESPRO}});
    // The bound column and the list's key field share their name in each call, so the combo stores
    // the chosen key in the product's own column.
    auto lookup = [&](const char* nome, TDataSource* lista, const char* chave, const char* mostra, const char* coluna) {
        auto* c = new TDBLookupComboBox(editArea(), QLatin1String(nome));
        c->setDataSource(ds);
        c->setDataField(QLatin1String(coluna));
        c->setListSource(lista);
        c->setKeyField(QLatin1String(chave));
        c->setListField(QLatin1String(mostra));
        return c;
    };
    DBLookupUnidade = lookup("DBLookupComboBox1", DM()->DsUnidade, "CODUNI", "DESUNI", "CODUNI");
    auto* b2 = botao(editArea(), "cxButton2", QStringLiteral("..."), QStringLiteral("Consulta Unidade"));
    rows.addWidgets(QStringLiteral("Unidade:"), {DBLookupUnidade, b2});
    DBLookupSecao = lookup("DBLookupComboBox2", DM()->DsSecao, "CODSEC", "DESSEC", "CODSEC");
    auto* b1 = botao(editArea(), "cxButton1", QStringLiteral("..."), QStringLiteral("Consulta Seção"));
    rows.addWidgets(QStringLiteral("Seção:"), {DBLookupSecao, b1});
    DBLookupGrupo = lookup("DBLookupComboBox3", DM()->DsGrupoDetalhe, "CODGRU", "DESGRU", "CODGRU");
    auto* b3 = botao(editArea(), "cxButton3", QStringLiteral("..."), QStringLiteral("Consulta Grupo"));
    rows.addWidgets(QStringLiteral("Grupo:"), {DBLookupGrupo, b3});
    // The unit, section and group buttons open their registers through the catalogue, and the
    // section and group buttons open the same item. manterLista_ keeps FormDeactivate from
    // reopening the product list while the other window is in use.
    for (auto [b, item] : {std::pair{b1, "SeoGrupo1"}, std::pair{b3, "SeoGrupo1"}, std::pair{b2, "Unidades1"}}) {
        const QString nome = QLatin1String(item);
        bind(b, &QPushButton::clicked, this, [this, nome] {
            manterLista_ = true;
            FormCatalog::instance().openItem(nome);
        });
    }
    // Choosing a section takes the first group of that section.
    bind(DBLookupSecao, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!Editando())
            return;
        // The group taken is whatever row QuGrupoDetalhe currently stands on, and only during an
        // edit.
        TADOQuery* g = DM()->QuGrupoDetalhe;
        if (g->Active() && !g->IsEmpty())
            campo("CODGRU")->setValue(g->FieldByName(QStringLiteral("CODGRU"))->Value());
    });

    FieldOptions numero;
    numero.width = 12;
    FieldOptions numeroMostrado = numero;
    numeroMostrado.readOnly = true;
    FieldOptions data = readOnly();
    data.width = 11;
    rows.addSideBySide({
        {"DBEditMARPRO", "Marca:", "MARPRO", upTo(35), &DBEditMARPRO},
        {"DBEditPARTILEIRA", "Localização:", "PARTILEIRA", upTo(75), &DBEditPARTILEIRA},
    });
    rows.addSideBySide({
        {"DBEditQTDPRO", "Qtd. Atual | Estoque:", "QTDPRO", numero, &DBEditQTDPRO},
        {"DBEditQTDDEP", "Est. Depósito:", "QTDDEP", numeroMostrado, &DBEditQTDDEP},
        {"DBEditQTMPRO", "Estoque Mínimo:", "QTMPRO", numero, &DBEditQTMPRO},
        {"DBEditQTDMPRO", "Estoque Máximo:", "QTDMPRO", numero, &DBEditQTDMPRO},
    });
    rows.addSideBySide({
        {"DBEditCUSPRO", "Custo:", "CUSPRO", numero, &DBEditCUSPRO},
        {"DBEditLUCPRO", "Margem de Lucro:", "LUCPRO", numero, &DBEditLUCPRO},
    });
    rows.addSideBySide({
        {"DBEditPREPRO", "Preço de Venda:", "PREPRO", numero, &DBEditPREPRO},
        {"DBEditATAPRO", "Preço de Atacado:", "ATAPRO", numero, &DBEditATAPRO},
    });
    rows.addSideBySide({
        {"DBEditADMPRO", "Cadastro:", "ADMPRO", data, &DBEditADMPRO},
        {"DBEditULTALTPREPRO", "Últ.Alt.Preço:", "ULTALTPREPRO", data, &DBEditULTALTPREPRO},
    });

    DBCheckBoxINVISIVEL = new TDBCheckBox(editArea(), QStringLiteral("DBCheckBox1"));
    DBCheckBoxINVISIVEL->setText(QStringLiteral("Inativo"));
    DBCheckBoxINVISIVEL->setDataSource(ds);
    DBCheckBoxINVISIVEL->setDataField(QStringLiteral("INVISIVEL"));
    DBCheckBoxMOBILEENVIA = new TDBCheckBox(editArea(), QStringLiteral("DBCheckBox2"));
    DBCheckBoxMOBILEENVIA->setText(QStringLiteral("Envia /p Mobile"));
    DBCheckBoxMOBILEENVIA->setDataSource(ds);
    DBCheckBoxMOBILEENVIA->setDataField(QStringLiteral("MOBILEENVIA"));
    rows.addWidgets(QString(), {DBCheckBoxINVISIVEL, DBCheckBoxMOBILEENVIA});

    // Notes with the photo thumbnail beside them, the attachments below.
    auto* obs = new QGroupBox(QStringLiteral("Observação"), editArea());
    obs->setObjectName(QStringLiteral("GroupBox2"));
    auto* obsLayout = new QHBoxLayout(obs);
    DBMemo1 = new TDBMemo(obs, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(QStringLiteral("OBSPRO"));
    DBMemo1->setMinimumHeight(90);
    obsLayout->addWidget(DBMemo1, 1);
    Image2 = new QLabel(obs);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(90, 90);
    Image2->setAlignment(Qt::AlignCenter);
    // Right-clicking the thumbnail offers "Excluir Foto" with doPrincipal true, which clears only
    // the path and leaves the stored copy.
    Image2->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* excluirFoto = new QAction(QStringLiteral("Excluir Foto"), Image2);
    excluirFoto->setObjectName(QStringLiteral("ExcluirFoto1"));
    Image2->addAction(excluirFoto);
    bind(excluirFoto, &QAction::triggered, this, [this] { ExcluiFoto(true); });
    // Mouse clicks on the thumbnail reach eventFilter, which opens the photo or offers to add one.
    Image2->installEventFilter(this);
    obsLayout->addWidget(Image2);
    editForm()->addRow(obs);

    auto* anexos = new QWidget(editArea());
    anexos->setObjectName(QStringLiteral("PanelAnexos"));
    auto* anexosRow = new QHBoxLayout(anexos);
    anexosRow->setContentsMargins(0, 0, 0, 0);
    // Button i serves slot i + 1, that is, the columns ANEXOn and ANEXOnBK.
    const char* nomesAnexo[3] = {"cxButton33", "cxButton34", "cxButton37"};
    const char* nomesRemove[3] = {"cxButton36", "cxButton35", "cxButton38"};
    for (int i = 0; i < 3; ++i) {
        BotaoAnexo[i] = botao(anexos, nomesAnexo[i], QStringLiteral("Anexar (%1)").arg(i + 1),
                              QStringLiteral("Anexar arquivo - %1").arg(i + 1));
        BotaoRemove[i] = botao(anexos, nomesRemove[i], QStringLiteral("-"), QStringLiteral("Remover Anexo"));
        BotaoRemove[i]->setMaximumWidth(30);
        anexosRow->addWidget(BotaoAnexo[i]);
        anexosRow->addWidget(BotaoRemove[i]);
        const int slot = i + 1;
        bind(BotaoAnexo[i], &QPushButton::clicked, this, [this, slot] { Anexa(slot); });
        bind(BotaoRemove[i], &QPushButton::clicked, this, [this, slot] { RemoveAnexo(slot); });
    }
    anexosRow->addStretch(1);
    editForm()->addRow(anexos);

    // Navigator's own buttons and the header.
    cxDBNavigator1->setToolTip(QStringLiteral("(+ Novo) (- Excluir) (Alterar) (Gravar) (Cancelar) "));
    auto* nav = qobject_cast<QHBoxLayout*>(GroupBox5->layout());
    BotaoDetalhes = botao(GroupBox5, "cxDBNavigator1Detalhes", QStringLiteral("Detalhes"), QStringLiteral("Detalhes"));
    BotaoImprimir = botao(GroupBox5, "cxDBNavigator1Imprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    auto* etiqueta = botao(GroupBox5, "cxButton32", QStringLiteral("Gerar Etiqueta"), QStringLiteral("Gerar Etiqueta"));
    // When the navigator's group box has no horizontal layout, the three buttons are created but
    // not placed.
    if (nav) {
        nav->insertWidget(1, BotaoDetalhes);
        nav->insertWidget(2, BotaoImprimir);
        nav->addWidget(etiqueta);
    }
    bind(BotaoDetalhes, &QPushButton::clicked, this, [this] { Detalhes(); });
    bind(BotaoImprimir, &QPushButton::clicked, this, [this] { Imprimir(); });
    // The label window opens with both flags set, so FormDeactivate leaves the product list as it
    // is.
    bind(etiqueta, &QPushButton::clicked, this, [this] {
        manterLista_ = true;
        fechando_ = true;
        FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
    });
    BotaoConfig = botao(this, "cxButton26", QStringLiteral("Configurações"), QStringLiteral("Configurações"));
    if (auto* header = findChild<QWidget*>(QStringLiteral("Panel1")))
        if (auto* hl = qobject_cast<QHBoxLayout*>(header->layout()))
            hl->insertWidget(1, BotaoConfig);
    bind(BotaoConfig, &QPushButton::clicked, this, [this] {
        TFrmProdutoConfig2 dlg(this);
        dlg.ShowModal();
    });
    // A double-click on the title opens the consultation log through eventFilter.
    LabelTitulo->installEventFilter(this);

    // Price and margin.
    bind(DBEditLUCPRO, &QLineEdit::textEdited, this, [this] { margem(); });
    // Margin, cost and price stay linked. Editing or leaving the margin recomputes the price,
    // editing the cost does so only when the margin is above zero, and typing a price recomputes
    // the margin. Example: cost 10 and margin 30 give 30 × 10 / 100 + 10 = 13.00.
    onExit(DBEditLUCPRO, [this] { margem(); });
    bind(DBEditCUSPRO, &QLineEdit::textEdited, this, [this] {
        if (!Editando())
            return;
        DBEditCUSPRO->UpdateRecord();
        if (campo("LUCPRO")->AsFloat() > 0)
            margem();
    });
    bind(DBEditPREPRO, &QLineEdit::textEdited, this, [this] { precoDigitado(); });
    setFirstEdit(DBEditIDEPRO);
    setDescriptionEdit(DBEditDESPRO);
}

void TFrmProduto::buildAplicacoes()
{
    TabSheet6 = new QWidget;
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    auto* layout = new QVBoxLayout(TabSheet6);
    GroupBoxAplicacoes = new QGroupBox(TabSheet6);
    GroupBoxAplicacoes->setObjectName(QStringLiteral("GroupBox7"));
    auto* grid = new QGridLayout(GroupBoxAplicacoes);
    // Twenty application and year pairs in two blocks of ten. Example: i = 13 goes to row 3, with
    // its label in column 3 and its edits in columns 4 and 5.
    for (int i = 0; i < 20; ++i) {
        const int linha = i % 10;
        const int col = (i / 10) * 3;
        auto* label = new QLabel(QString::number(i + 1), GroupBoxAplicacoes);
        const QString n = QString::number(i + 1);
        DBEditAplicacao[i] = new TDBEdit(GroupBoxAplicacoes, QStringLiteral("DBEditAPLICACAO") + n, DM()->DsProduto,
                                         QStringLiteral("APLICACAO") + n);
        DBEditAno[i] = new TDBEdit(GroupBoxAplicacoes, QStringLiteral("DBEditANOAPL") + n, DM()->DsProduto,
                                   QStringLiteral("ANOAPL") + n);
        // Typed text is upper-cased in place, with the cursor put back where it was, so editing in
        // the middle of the text still works.
        for (TDBEdit* e : {DBEditAplicacao[i], DBEditAno[i]})
            bind(e, &QLineEdit::textEdited, this, [e] {
                const int pos = e->cursorPosition();
                e->setText(e->text().toUpper());
                e->setCursorPosition(pos);
            });
        grid->addWidget(label, linha, col);
        grid->addWidget(DBEditAplicacao[i], linha, col + 1);
        grid->addWidget(DBEditAno[i], linha, col + 2);
    }
    layout->addWidget(GroupBoxAplicacoes);
    layout->addStretch(1);
    // The tab goes at index 1, right after the main tab; the constructor later sets its visibility
    // from AUTOPECAS.
    PageControl1->insertTab(1, TabSheet6, QStringLiteral("Aplicações"));
}

void TFrmProduto::buildLotesProducao()
{
    using products::OrigemExclusao;
    TabSheet4 = new products::TabLotesProduto;
    // The lots tab posts the product through postaSemVerificacao, without GravaProduto's checks,
    // and opens the label window with manterLista_ set.
    TabSheet4->PostaProduto = [this] { postaSemVerificacao(); };
    TabSheet4->AbreEtiquetas = [this] {
        manterLista_ = true;
        FormCatalog::instance().openItem(QStringLiteral("GerarEtiquetasdePreo1"));
    };
    PageControl1->insertTab(PageControl1->indexOf(TabSheet2), TabSheet4, QStringLiteral("Controle de &Lotes"));
    // The lots tab shows only when CONTROLELOTE is "S".
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet4), config(QStringLiteral("CONTROLELOTE")) == QLatin1String("S"));
    onPage(
        TabSheet4, [this] { TabSheet4->Entrar(); }, [this] { TabSheet4->Sair(); });
    onKey(
        Qt::Key_F5, [this] { TabSheet4->NovoLote(); }, TabSheet4);
    onKey(
        Qt::Key_F6, [this] { TabSheet4->Gravar(false); }, TabSheet4);
    onKey(
        Qt::Key_F7, [this] { TabSheet4->AlteraLote(); }, TabSheet4);
    onKey(
        Qt::Key_F8, [this] { TabSheet4->ExcluiLote(OrigemExclusao::Tecla); }, TabSheet4);
    // Esc on the lots tab cancels the lot first and then the product's own edit.
    onKey(
        Qt::Key_Escape, [this] {
        TabSheet4->CancelaLote();
        CancelaEdicao(); },
        TabSheet4);
    // Return in the days field saves the lot, but only while a lot is being edited.
    onKeyWhen(
        Qt::Key_Return, [this] { return TabSheet4->LoteEmEdicao(); }, [this] {
        TabSheet4->DBEditDIASLOT->UpdateRecord();
        TabSheet4->GravaLote(); },
        TabSheet4, TabSheet4->DBEditDIASLOT);

    TabSheet5 = new products::TabProducaoProduto;
    PageControl1->insertTab(PageControl1->indexOf(TabSheet2), TabSheet5, QStringLiteral("&Produção"));
    // Production needs both the user's PRODUCAO flag and the settings' PRODUCAO value to be "S".
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet5), flag(QStringLiteral("PRODUCAO")) == QLatin1String("S") &&
                                                                      config(QStringLiteral("PRODUCAO")) == QLatin1String("S"));
    onPage(
        TabSheet5, [this] { TabSheet5->Entrar(); }, [this] { TabSheet5->Sair(); });
    onKey(
        Qt::Key_F5, [this] { TabSheet5->NovoItem(); }, TabSheet5);
    onKey(
        Qt::Key_F6, [this] { TabSheet5->GravaItem(); }, TabSheet5);
    onKey(
        Qt::Key_F7, [this] { TabSheet5->AlteraItem(); }, TabSheet5);
    onKey(
        Qt::Key_F8, [this] { TabSheet5->ExcluiItem(OrigemExclusao::Tecla); }, TabSheet5);
    onKey(
        Qt::Key_Escape, [this] { TabSheet5->CancelaItem(); }, TabSheet5);
    // Return on the unit field saves the item and starts another one at once.
    onKey(
        Qt::Key_Return, [this] {
        TabSheet5->DBEditUN->UpdateRecord();
        TabSheet5->GravaItem();
        TabSheet5->NovoItem(); },
        TabSheet5, TabSheet5->DBEditUN);
}

void TFrmProduto::buildAdicionais()
{
    TDataSource* ds = DM()->DsProduto;
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto* outer = new QHBoxLayout(TabSheet3);
    GroupBoxAdicionais = new QGroupBox(TabSheet3);
    GroupBoxAdicionais->setObjectName(QStringLiteral("GroupBox3"));
    auto* form = new QFormLayout(GroupBoxAdicionais);
    QWidget* area = scrollArea(GroupBoxAdicionais, QStringLiteral("ScrollBox2"));
    outer->addWidget(area, 1);
    FormRows rows(GroupBoxAdicionais, form, ds);

    auto combo = [&](const char* nome, const char* coluna, const QStringList& itens) {
        auto* c = new TDBComboBox(GroupBoxAdicionais, QLatin1String(nome));
        c->setDataSource(ds);
        c->setDataField(QLatin1String(coluna));
        c->setItems(itens);
        return c;
    };
    auto lookup = [&](const char* nome, const char* coluna, TDataSource* lista, const char* chave, const char* mostra) {
        auto* c = new TDBLookupComboBox(GroupBoxAdicionais, QLatin1String(nome));
        c->setDataSource(ds);
        c->setDataField(QLatin1String(coluna));
        c->setListSource(lista);
        c->setKeyField(QLatin1String(chave));
        c->setListField(QLatin1String(mostra));
        return c;
    };
    // One "-" button per clearable field.
    struct Limpa {
        const char* nome;
        const char* pergunta;
        bool simNao;
        QStringList campos;
    };
    // The question, the Yes/No choice and the columns are copied into the lambda, so each button
    // keeps them after the Limpa value is gone. simNao asks Yes/No instead of OK/Cancel, and
    // campos lists every column the button clears.
    auto limpa = [&](const Limpa& l) {
        auto* b = botao(GroupBoxAdicionais, l.nome, QStringLiteral("-"));
        b->setMaximumWidth(28);
        const QString pergunta = QString::fromUtf8(l.pergunta);
        const bool simNao = l.simNao;
        const QStringList campos = l.campos;
        bind(b, &QPushButton::clicked, this, [this, pergunta, simNao, campos] { limpaCampo(pergunta, simNao, campos); });
        return b;
    };
    auto edit = [&](const char* nome, const char* coluna) {
        return new TDBEdit(GroupBoxAdicionais, QLatin1String(nome), ds, QLatin1String(coluna));
    };

    TDBEdit* comissao = edit("DBEditCOMPRO", "COMPRO");
    comissao->setToolTip(QStringLiteral("Comissão para venderdor por produto (%)"));
    rows.addWidgets(QStringLiteral("Comissão:"), {comissao, limpa({"cxButton18", "Confirma exclusão da comissão ?", false, {"COMPRO"}})});
    auto* fornecedor = lookup("DBLookupComboBox4", "CODFOR", DM()->DsFornecedor, "CODFOR", "FANFOR");
    rows.addWidgets(QStringLiteral("Fornecedor:"),
                    {fornecedor, limpa({"cxButton17", "Confirma exclusão do Fornecedor vinculado?", false, {"CODFOR"}})});
    DBComboCST = combo("DBComboBox1", "CST", itensCSTICMS());
    rows.addWidgets(QStringLiteral("CST ICMS:"), {DBComboCST, limpa({"cxButton14", "Confirma exclusão do campo CST ICMS ?", false, {"CST"}})});
    DBComboCSOSN = combo("DBComboBox2", "CSOSN", itensCSOSN());
    rows.addWidgets(QStringLiteral("CSOSN:"), {DBComboCSOSN, limpa({"cxButton13", "Confirma exclusão do campo CSOSN ?", false, {"CSOSN"}})});
    DBComboPIS = combo("DBComboBox3", "PIS", itensCSTPIS());
    rows.addWidgets(QStringLiteral("CST PIS:"), {DBComboPIS, new QLabel(QStringLiteral("Alíq.:")), edit("DBEditALIPIS", "ALIPIS"),
                                                 limpa({"cxButton15", "Confirma exclusão do campo CST PIS ?", false, {"PIS", "ALIPIS"}})});
    DBComboCOFINS = combo("DBComboBox4", "COFINS", itensCSTCOFINS());
    rows.addWidgets(QStringLiteral("CST COFINS:"),
                    {DBComboCOFINS, new QLabel(QStringLiteral("Alíq.:")), edit("DBEditALICOFINS", "ALICOFINS"),
                     limpa({"cxButton16", "Confirma exclusão do campo CST COFINS ?", false, {"COFINS", "ALICOFINS"}})});
    DBComboCSTIPI = combo("DBComboBox5", "CSTIPI", kListaIPI);
    TDBEdit* aliIpi = edit("DBEditALIIPI", "ALIIPI");
    rows.addWidgets(QStringLiteral("CST IPI:"), {DBComboCSTIPI, new QLabel(QStringLiteral("Alíq.:")), aliIpi,
                                                 limpa({"cxButton24", "Confirma exclusão do campo CST IPI ?", false, {"CSTIPI", "ALIIPI"}})});
    // Leaving the IPI list with a code starting "01 -" or "51 -", the two "Alíquota Zero" entries
    // of kListaIPI, zeroes ALIIPI during an edit.
    onExit(DBComboCSTIPI, [this] {
        const QString ipi = texto("CSTIPI");
        if (Editando() && (ipi.startsWith(QLatin1String("01 -")) || ipi.startsWith(QLatin1String("51 -"))))
            campo("ALIIPI")->setAsFloat(0);
    });
    DBComboORIGEM = combo("DBComboBox6", "ORIGEM", kListaOrigem);
    rows.addWidgets(QStringLiteral("Origem:"),
                    {DBComboORIGEM, limpa({"cxButton28", "Confirma exclusão do campo Origem da Mercadoria ?", false, {"ORIGEM"}})});
    TDBEdit* info = edit("DBEditINFORMACAO", "INFORMACAO");
    info->setToolTip(QStringLiteral("Informações adicionais do produto"));
    rows.addWidgets(QStringLiteral("Info.:"), {info});
    DBEditcEAN = edit("DBEditcEAN", "cEAN");
    DBEditcEANTRIB = edit("DBEditcEANTRIB", "cEANTRIB");
    rows.addWidgets(QStringLiteral("GTIN/cEAN:"), {DBEditcEAN, new QLabel(QStringLiteral("cEAN Tríb.:")), DBEditcEANTRIB});
    // Typing a cEAN copies it into cEANTRIB during an edit; the tributary code can still be
    // changed afterwards.
    bind(DBEditcEAN, &QLineEdit::textEdited, this, [this] {
        if (Editando())
            campo("cEANTRIB")->setAsString(DBEditcEAN->text());
    });

    // Two lookups over the same NCM table: one shows the code, the other the description. Choosing
    // in either writes the other's column through QuNCM->Lookup, so CODIGONCM and CODNCM stay
    // paired.
    DBLookupNCM = lookup("DBLookupComboBox5", "CODIGONCM", DM()->DsNCM, "CODIGO", "CODIGO");
    DBLookupNCMDescricao = lookup("DBLookupComboBox6", "CODNCM", DM()->DsNCM, "CODNCM", "DESCRICAO");
    TDBEdit* codncm = edit("DBEditCODNCM", "CODNCM");
    codncm->setReadOnly(true);
    codncm->setToolTip(QStringLiteral("Código Gerador"));
    auto* ncmBotao = botao(GroupBoxAdicionais, "cxButton10", QStringLiteral("..."), QStringLiteral("Consulta Tabela NCM"));
    bind(ncmBotao, &QPushButton::clicked, this, [this] { ConsultaNCM(); });
    rows.addWidgets(QStringLiteral("Cód. NCM:"),
                    {DBLookupNCM, ncmBotao, limpa({"cxButton11", "Confirma exclusão do Código NCM?", false, {"CODIGONCM", "CODNCM"}})});
    rows.addWidgets(QStringLiteral("Descrição:"), {DBLookupNCMDescricao, codncm});
    bind(DBLookupNCM, qOverload<int>(&QComboBox::activated), this, [this] {
        if (Editando())
            campo("CODNCM")->setValue(DM()->QuNCM->Lookup(QStringLiteral("CODIGO"), texto("CODIGONCM"), QStringLiteral("CODNCM")));
    });
    bind(DBLookupNCMDescricao, qOverload<int>(&QComboBox::activated), this, [this] {
        if (Editando())
            campo("CODIGONCM")->setValue(DM()->QuNCM->Lookup(QStringLiteral("CODNCM"), campo("CODNCM")->Value(), QStringLiteral("CODIGO")));
    });

    auto* cest = lookup("DBLookupComboBox7", "CEST", DM()->DsCEST, "CEST", "CEST");
    cest->setToolTip(QStringLiteral("CEST - Obrigatório somente para produtos que utilizam NCM com Substituição Tributária."));
    auto* cestDesc = lookup("DBLookupComboBox8", "CEST", DM()->DsCEST, "CEST", "DESCRICAO");
    auto* cestBotao = botao(GroupBoxAdicionais, "cxButton29", QStringLiteral("..."));
    // After the CEST window is opened, QuCEST is narrowed to the product's current CEST, when
    // there is one, so the two lookups find its row.
    bind(cestBotao, &QPushButton::clicked, this, [this] {
        manterLista_ = true;
        FormCatalog::instance().openItem(QStringLiteral("CEST1"));
        const QString codigo = texto("CEST");
        if (codigo.isEmpty())
            return;
        TADOQuery* c = DM()->QuCEST;
        c->Close();
        c->SQL.Clear();
        c->SQL.Add(QStringLiteral("select * from cest"));
        c->SQL.Add(QStringLiteral("where cest = :cest"));
        c->ParamByName(QStringLiteral("cest")).setValue(codigo);
        c->Open();
    });
    rows.addWidgets(QStringLiteral("CEST:"), {cest, cestDesc, cestBotao, limpa({"cxButton30", "Confirma exclusão do CEST ?", true, {"CEST"}})});

    // Row 0 is CFOP1 ("Dentro") and row 1 is CFOP2 ("Fora"). Each row holds a description lookup,
    // a code lookup, a consult button and a clear button.
    const char* cfopNomes[2][4] = {{"DBLookupComboBox9", "DBLookupComboBox10", "cxButton20", "cxButton22"},
                                   {"DBLookupComboBox11", "DBLookupComboBox12", "cxButton21", "cxButton23"}};
    const char* cfopColunas[2] = {"CFOP1", "CFOP2"};
    for (int i = 0; i < 2; ++i) {
        auto* desc = lookup(cfopNomes[i][0], cfopColunas[i], DM()->DsCOF, "CODCOF", "DESCOF");
        auto* cod = lookup(cfopNomes[i][1], cfopColunas[i], DM()->DsCOF, "CODCOF", "COFCOF");
        auto* b = botao(GroupBoxAdicionais, cfopNomes[i][2], QStringLiteral("..."),
                        QStringLiteral("Consulta Código Fiscal de Operações e Prestações."));
        bind(b, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("COF1")); });
        rows.addWidgets(i == 0 ? QStringLiteral("CFOP Dentro:") : QStringLiteral("CFOP Fora:"),
                        {desc, cod, b, limpa({cfopNomes[i][3], "Confirma exclusão do CFOP ?", false, {QLatin1String(cfopColunas[i])}})});
    }

    DBEditQTDEMBALAGEM = edit("DBEditQTDEMBALAGEM", "QTDEMBALAGEM");
    DBEditQTDEMBALAGEM->setToolTip(QStringLiteral(
        "Se informada a qtd. da embalagem ao efetuar a NF de Entrada será convertida a qtd. da embalagem em unitária "
        "automaticamente."));
    BotaoConverte = botao(GroupBoxAdicionais, "cxButton8", QStringLiteral("Converter"), QStringLiteral("Atualizar Qtd. e Preços e Custos."));
    bind(BotaoConverte, &QPushButton::clicked, this, [this] { ConverteEmbalagem(); });
    rows.addWidgets(QStringLiteral("Qtd. da Embalagem:"),
                    {DBEditQTDEMBALAGEM, BotaoConverte,
                     limpa({"cxButton25", "Confirma exclusão da Qtd. da Embalagem ?", true, {"QTDEMBALAGEM"}})});
    rows.addWidgets(QStringLiteral("Peso Bruto:"), {edit("DBEditPESOB", "PESOB"), new QLabel(QStringLiteral("Peso Líq.:")),
                                                    edit("DBEditPESOL", "PESOL")});
    TDBEdit* cbenef = edit("DBEditCBENEF", "CBENEF");
    cbenef->setToolTip(QStringLiteral("Código de Benefício Fiscal"));
    auto* anp = botao(GroupBoxAdicionais, "cxButton27", QStringLiteral("?"), QStringLiteral("Visualizar Tabela de Código ANP"));
    bind(anp, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("cProdANP.pdf")); });
    rows.addWidgets(QStringLiteral("CBENEF:"), {cbenef, new QLabel(QStringLiteral("A. Outras Desp.:")), edit("DBEditAOUTRADESP", "AOUTRADESP"),
                                                new QLabel(QStringLiteral("CProdANP:")), edit("DBEditcProdANP", "cProdANP"), anp});
    DBCheckBoxESTNEGATIVO = new TDBCheckBox(GroupBoxAdicionais, QStringLiteral("DBCheckBox3"));
    DBCheckBoxESTNEGATIVO->setText(QStringLiteral("Permitir Venda com Estoque Negativo"));
    DBCheckBoxESTNEGATIVO->setDataSource(ds);
    DBCheckBoxESTNEGATIVO->setDataField(QStringLiteral("ESTNEGATIVO"));
    auto* vinculos = botao(GroupBoxAdicionais, "cxButton19", QStringLiteral("Vínculos com NF de Compra"));
    bind(vinculos, &QPushButton::clicked, this, [this] {
        TFrmProdutoDescricao dlg(this);
        dlg.ShowModal();
    });
    BotaoSalvar = botao(GroupBoxAdicionais, "cxButton7", QStringLiteral("&Salvar Configurações"));
    bind(BotaoSalvar, &QPushButton::clicked, this, [this] { SalvaConfiguracoes(); });
    rows.addWidgets(QString(), {DBCheckBoxESTNEGATIVO, vinculos, BotaoSalvar});

    // The photo beside the fields.
    auto* fotoBox = new QGroupBox(QStringLiteral("Foto"), TabSheet3);
    fotoBox->setObjectName(QStringLiteral("GroupBox4"));
    auto* fotoLayout = new QVBoxLayout(fotoBox);
    Image1 = new QLabel(fotoBox);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(220, 220);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->installEventFilter(this);
    fotoLayout->addWidget(Image1);
    BotaoInserirFoto = botao(fotoBox, "cxButton4", QStringLiteral("&Inserir Foto"));
    BotaoExcluirFoto = botao(fotoBox, "cxButton5", QStringLiteral("&Excluir Foto"));
    BotaoAbrirFoto = botao(fotoBox, "cxButton31", QStringLiteral("Abrir Foto"));
    for (QPushButton* b : {BotaoInserirFoto, BotaoExcluirFoto, BotaoAbrirFoto})
        fotoLayout->addWidget(b);
    fotoLayout->addStretch(1);
    bind(BotaoInserirFoto, &QPushButton::clicked, this, [this] { InsereFoto(false); });
    bind(BotaoExcluirFoto, &QPushButton::clicked, this, [this] { ExcluiFoto(false); });
    bind(BotaoAbrirFoto, &QPushButton::clicked, this, [this] { AbreFoto(); });
    outer->addWidget(fotoBox);
    // The tax lists hold long lines: the lists open wide, the fields stay in the window.
    for (QComboBox* c : GroupBoxAdicionais->findChildren<QComboBox*>()) {
        // The tax lists hold long texts; each combo sizes to a 12-character minimum, so a long
        // selection does not widen the tab.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
    }
    // Inserted just before the search tab, like the lots and production tabs.
    PageControl1->insertTab(PageControl1->indexOf(TabSheet2), TabSheet3, QStringLiteral("A&dicionais "));
}

void TFrmProduto::buildSearch()
{
    auto* panel = Edit1->parentWidget();
    auto* row = qobject_cast<QHBoxLayout*>(panel->layout());
    auto* label = new QLabel(QStringLiteral("Descrição:"), panel);
    row->insertWidget(0, label);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), panel);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    row->addWidget(cxCheckBox1);
    cxCheckListaTodos = new QCheckBox(QStringLiteral("Listar Todos"), panel);
    cxCheckListaTodos->setObjectName(QStringLiteral("cxCheckListaTodos"));
    cxCheckListaTodos->setVisible(TotalProdutos() > kProdutosParaCorte);
    row->addWidget(cxCheckListaTodos);
    bind(cxCheckBox1, &QCheckBox::clicked, this, [this] { Edit1->setFocus(); });
    bind(cxCheckListaTodos, &QCheckBox::clicked, this, [this] { ListarTodos(); });
    if (auto* bottom = cxSelecionar->parentWidget())
        if (auto* bl = qobject_cast<QHBoxLayout*>(bottom->layout())) {
            auto* detalhes = botao(bottom, "cxButton12", QStringLiteral("Detalhes"), QStringLiteral("Detalhes"));
            bl->insertWidget(1, detalhes);
            bind(detalhes, &QPushButton::clicked, this, [this] { Detalhes(); });
        }
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    // Header clicks sort by the clicked column's position, mapped through kColunasGrade.
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaProdutos(c); });
    RxDBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* mostrar = new QAction(QStringLiteral("Mostrar Foto"), RxDBGrid2);
    mostrar->setObjectName(QStringLiteral("MostrarFoto1"));
    auto* windows = new QAction(QStringLiteral("Mostrar Foto no Windows"), RxDBGrid2);
    windows->setObjectName(QStringLiteral("MostrarFotonoWindows1"));
    RxDBGrid2->addAction(mostrar);
    RxDBGrid2->addAction(windows);
    bind(mostrar, &QAction::triggered, this, [this] { MostrarFoto(false); });
    bind(windows, &QAction::triggered, this, [this] { MostrarFoto(true); });
}

// ---------------------------------------------------------------- helpers

void TFrmProduto::aplicaLarguras()
{
    // The widths travel with the columns, so reopening the list keeps them.
    const int grade = std::max(width() - 70, 400);
    QList<TColumn> colunas;
    for (int i = 0; i < s_.gridColumns.size(); ++i) {
        const GridColumn& g = s_.gridColumns.at(i);
        // Example: a window 1000 wide gives a grade of 930, and DESPRO's share of .52 gives 484
        // pixels, unless a saved width exists for that index. Below 470 pixels of window the grade
        // stays at 400.
        const int w = i < larguras_.size() ? larguras_.at(i) : int(std::lround(grade * g.fraction));
        colunas.append(TColumn{g.field, g.title, w, true});
    }
    RxDBGrid2->setColumns(colunas);
    // Column 6, the wholesale price, is hidden unless ATACADO is "S".
    RxDBGrid2->setColumnHidden(6, config(QStringLiteral("ATACADO")) != QLatin1String("S"));
}

void TFrmProduto::resizeEvent(QResizeEvent* event)
{
    TRegisterForm::resizeEvent(event);
    // Resize events can arrive before the grid exists.
    if (!RxDBGrid2)
        return;
    // Without saved widths, the columns are recomputed from their shares of the new width.
    if (larguras_.isEmpty()) {
        aplicaLarguras();
        return;
    }
    // The widths this workstation saved win over the template's shares of the window.
    for (int i = 0; i < larguras_.size(); ++i)
        RxDBGrid2->setColumnWidth(i, larguras_.at(i));
}

bool TFrmProduto::inserindo() const
{
    return Q()->State() == dsInsert;
}

bool TFrmProduto::editando() const
{
    return Editando();
}

QString TFrmProduto::flag(const QString& column) const
{
    return Session::current().value(column);
}

// Reads a column of the settings row by name. A closed or empty settings query, or an unknown
// column, reads as empty text, so every comparison with "S" fails.
QString TFrmProduto::config(const QString& column) const
{
    TADOQuery* c = DM()->QuConfig;
    if (!c->Active() || c->IsEmpty())
        return {};
    TField* f = c->FindField(column);
    return f ? f->AsString() : QString();
}

void TFrmProduto::permissaoAlterar(bool cancelar)
{
    // Only an explicit "N" refuses; any other value, an empty one included, lets the change go on.
    // After the message, Abort() stops the caller.
    if (flag(QStringLiteral("PRODUTO2")) != QLatin1String("N"))
        return;
    ShowMessage(kSemPermissao);
    if (cancelar)
        CancelaEdicao();
    Abort();
}

void TFrmProduto::postaSemVerificacao()
{
    if (!Editando())
        return;
    // notifyUpdateData pushes pending editor text into the fields first, so the post saves what is
    // on screen. None of GravaProduto's checks or log lines run.
    DM()->DsProduto->notifyUpdateData();
    Q()->Post();
}

void TFrmProduto::captura()
{
    // Snapshot that GravaProduto compares against and that supplies the "D:" log lines. Prices are
    // rounded to two decimals, so later comparisons ignore differences below a cent.
    antes_.idepro = texto("IDEPRO");
    antes_.codigo = texto("CODIGO");
    antes_.despro = texto("DESPRO");
    antes_.qtd = campo("QTDPRO")->AsFloat();
    antes_.preco = Arredonda(campo("PREPRO")->AsFloat(), 2);
    antes_.atacado = Arredonda(campo("ATAPRO")->AsFloat(), 2);
}

void TFrmProduto::margem()
{
    if (!Editando())
        return;
    // Both editors are flushed first, so the computation uses what is typed, not the last stored
    // values.
    DBEditLUCPRO->UpdateRecord();
    DBEditCUSPRO->UpdateRecord();
    const double custo = campo("CUSPRO")->AsFloat();
    campo("PREPRO")->setAsFloat(Arredonda(campo("LUCPRO")->AsFloat() * custo / 100 + custo, 2));
}

void TFrmProduto::precoDigitado()
{
    // Only typing in the price box itself recomputes the margin, and only with a positive cost and
    // price. Example: cost 10 and price 13 give (13 − 10) / 10 × 100 = 30.000, kept to three
    // decimals.
    if (!Editando() || !DBEditPREPRO->hasFocus())
        return;
    DBEditPREPRO->UpdateRecord();
    const double custo = campo("CUSPRO")->AsFloat();
    const double preco = campo("PREPRO")->AsFloat();
    if (custo > 0 && preco > 0)
        campo("LUCPRO")->setAsFloat(Arredonda((preco - custo) / custo * 100, 3));
}

void TFrmProduto::reabreProduto(const QString& sql, const QVariant& codigo)
{
    TADOQuery* q = Q();
    q->Close();
    q->SQL.Clear();
    // Each "\n"-separated part becomes one SQL line. The codpro parameter is bound only when a
    // code is given, so texts without it open as they are.
    for (const QString& linha : sql.split(u'\n'))
        q->SQL.Add(linha);
    if (!codigo.isNull())
        q->ParamByName(QStringLiteral("codpro")).setValue(codigo);
    q->Open();
}

void TFrmProduto::abrePeloCodigo(const QVariant& codigo)
{
    reabreProduto(QStringLiteral("select * from produto\nwhere codpro = :codpro"), codigo);
}

// ---------------------------------------------------------------- lifecycle

void TFrmProduto::FormShow()
{
    // 0.001 marks "no snapshot yet": until captura runs, GravaProduto does not stamp the
    // price-change date from a price comparison.
    antes_.preco = 0.001;
    antes_.atacado = 0.001;
    manterLista_ = false;
    fechando_ = false;
    // While the outgoing-invoice window is open, a product without its NCM code opens straight in
    // edit on the Adicionais tab.
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmNFSaida")) && Q()->Active() && !Q()->IsEmpty() && texto("CODIGONCM").isEmpty()) {
        Q()->Edit();
        PageControl1->setCurrentWidget(TabSheet3);
    }
}

void TFrmProduto::FormActivate()
{
    // When any of these document windows is open and no edit is pending, the list is narrowed to
    // the current product alone, found again by its code; the first open window found is enough.
    for (const char* nome : {"TFrmPedido", "TFrmVenda", "TFrmNFEntrada", "TFrmNFSaida", "TFrmos", "TFrmPedido2",
                             "TFrmEntEstoque", "TFrmSaiEstoque"})
        if (FormCatalog::instance().openForm(QLatin1String(nome)) && Q()->Active() && !Q()->IsEmpty() && !Editando()) {
            abrePeloCodigo(campo("CODPRO")->Value());
            break;
        }
    // The code is cleared before use, and text that is not a number is dropped without effect. A
    // valid code cancels any edit and opens that product alone.
    if (!g_produtoAbrir.isEmpty()) {
        bool ok = false;
        const int codigo = g_produtoAbrir.toInt(&ok);
        g_produtoAbrir.clear();
        if (ok) {
            CancelaEdicao();
            abrePeloCodigo(codigo);
        }
    }
    // Returning to the lots tab reopens the lot query so that lots changed elsewhere show.
    if (PageControl1->currentWidget() == TabSheet4 && config(QStringLiteral("CONTROLELOTE")) == QLatin1String("S") &&
        DM()->QuProdutoLote->Active()) {
        DM()->QuProdutoLote->Close();
        DM()->QuProdutoLote->Open();
    }
    MostraProduto();
}

void TFrmProduto::FormDeactivate()
{
    // Leaving for another window puts back the normal list of visible products. This is skipped
    // when a window opened from here needs the list kept, when the window is closing, or when an
    // edit is pending; a query already holding that list is not reopened.
    if (!manterLista_ && !fechando_ && !Editando() && Q()->Active()) {
        const QString normal = QStringLiteral("select * from produto\r\nwhere invisivel = \"N\"\r\norder by produto.despro");
        if (Q()->SQL.Text().trimmed() != normal)
            reabreProduto(QStringLiteral("select * from produto\nwhere invisivel = \"N\"\norder by produto.despro"));
    }
    DM()->DsProduto->setAutoEdit(false);
}

void TFrmProduto::FormClose(TCloseAction& action)
{
    // The saved filter and the widths are written first, taken from the grid as the user left it,
    // before the pending edit is handled and the list is reopened.
    GravaFiltro();
    // Column widths written back when they changed (before the list is read again).
    TIniFile ini(ProgramHome::resolveForWrite(kConfigIni));
    for (int i = 0; i < kChavesLargura.size(); ++i) {
        const QString w = QString::number(RxDBGrid2->columnWidth(i));
        // Hidden columns keep their earlier saved width, and only changed values are written.
        if (RxDBGrid2->isColumnHidden(i))
            continue;
        if (ini.ReadString(QStringLiteral("MEDIDACADPRODUTO"), kChavesLargura.at(i)) != w)
            ini.WriteString(QStringLiteral("MEDIDACADPRODUTO"), kChavesLargura.at(i), w);
    }
    // A permitted user's pending edit on the Adicionais tab is posted, flagged for the mobile
    // update; anything still pending afterwards is cancelled below.
    if (flag(QStringLiteral("PRODUTO2")) == QLatin1String("S") && Editando() && PageControl1->currentWidget() == TabSheet3) {
        try {
            campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
            postaSemVerificacao();
        } catch (const std::exception&) {
            // A refused post is dropped below: the window closes.
        }
    }
    CancelaEdicao();
    if (config(QStringLiteral("CONTROLELOTE")) == QLatin1String("S"))
        products::TabLotesProduto::RestauraLista();
    // fechando_ is set before the reopen, so a deactivation during closing leaves the list alone.
    fechando_ = true;
    reabreProduto(QStringLiteral("select * from produto\nwhere invisivel = \"N\"\norder by produto.despro"));
    DM()->DsProduto->setAutoEdit(false);
    g_codProdutoAtual.clear();
    TRegisterForm::FormClose(action);
}

void TFrmProduto::TabSheet1Show()
{
    MostraProduto();
    if (!Editando())
        return;
    if (QWidget* w = FirstEdit())
        w->setFocus();
}

void TFrmProduto::MostraProduto()
{
    AtualizaStatus();
    if (Image2)
        MostraFoto(Image2);
    mostraAnexos();
}

void TFrmProduto::CancelaEdicao()
{
    TRegisterForm::CancelaEdicao();
}

// ---------------------------------------------------------------- navigator operations

void TFrmProduto::Navegar(int button)
{
    // Moving to another record drops any unsaved edit first.
    CancelaEdicao();
    TRegisterForm::Navegar(button);
    MostraProduto();
}

void TFrmProduto::Inserir(Origem)
{
    if (Editando())
        GravaProduto();
    NovoProduto();
    DBEditIDEPRO->setFocus();
}

void TFrmProduto::Gravar(Origem)
{
    if (Editando())
        GravaProduto();
}

void TFrmProduto::Alterar(Origem)
{
    // Without a saved product (no record, or a CODPRO below 1), the edit is refused with a message
    // and stopped.
    if (!Q()->Active() || Q()->IsEmpty() || campo("CODPRO")->AsInteger() < 1) {
        MessageBox(QStringLiteral("Este produto não foi cadastrado ainda, clique no botão de NOVO( + ) para cadastrar um "
                                  "novo produto."),
                   QStringLiteral("Informação"), mb::OK + mb::IconInformation);
        Abort();
    }
    if (Editando())
        return;
    // The snapshot is taken only when an edit starts here, so calling Alterar again during an edit
    // keeps the first snapshot.
    captura();
    Q()->Edit();
}

void TFrmProduto::Cancelar(Origem)
{
    CancelaEdicao();
    MostraProduto();
}

void TFrmProduto::Excluir(Origem origem)
{
    ExcluiProduto(origem);
}

void TFrmProduto::NovoProduto()
{
    // The next codes are suggested from the largest CODPRO: with a maximum of 41, IDEPRO and
    // CODIGO both start as "42". The product's own CODPRO is not set here.
    TADOQuery ultimo(nullptr, DM()->Connect);
    ultimo.SQL.Add(QStringLiteral("select max(codpro) as ultimo from produto"));
    ultimo.Open();
    const int n = ultimo.FieldByName(QStringLiteral("ultimo"))->AsInteger();
    if (!Q()->Active())
        Q()->Open();
    Q()->Append();
    // Tax defaults come from the company row and CFOPs from the settings row. Unit, section and
    // group start at 1, and quantities and prices at 0.
    auto empresa = [](const char* c) { return DM()->QuEmpresa->FieldByName(QLatin1String(c))->Value(); };
    campo("CODUNI")->setAsInteger(1);
    campo("CODSEC")->setAsInteger(1);
    campo("CODGRU")->setAsInteger(1);
    campo("ADMPRO")->setAsDate(Clock::today());
    campo("IDEPRO")->setAsString(QString::number(n + 1));
    campo("CODIGO")->setAsString(QString::number(n + 1));
    for (const char* c : {"QTMPRO", "QTDPRO", "QTDMPRO", "ATAPRO", "PREPRO"})
        campo(c)->setAsFloat(0);
    campo("ORIGEM")->setAsString(kOrigem0);
    campo("CSOSN")->setValue(empresa("CSOSN"));
    campo("CST")->setValue(empresa("CSTICMS"));
    campo("PIS")->setValue(empresa("CSTPIS"));
    campo("COFINS")->setValue(empresa("CSTCOFINS"));
    campo("ALIPIS")->setValue(empresa("ALIPISEMP"));
    campo("ALICOFINS")->setValue(empresa("ALICOFINSEMP"));
    campo("CFOP1")->setValue(DM()->QuConfig->FieldByName(QStringLiteral("COF1"))->Value());
    campo("CFOP2")->setValue(DM()->QuConfig->FieldByName(QStringLiteral("COF2"))->Value());
    campo("MOBILEENVIA")->setAsString(QStringLiteral("S"));
    campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
    campo("ESTNEGATIVO")->setAsString(config(QStringLiteral("ESTNEGATIVO")) == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N"));
    campo("INVISIVEL")->setAsString(QStringLiteral("N"));
    MostraProduto();
}

void TFrmProduto::ValidaDescricaoDuplicada()
{
    // Only new products are checked, and only while the configuration leaves the check on.
    if (!inserindo() || !validaDescricao_)
        return;
    TADOQuery& dup = *DM()->QuDuplicidade3;
    dup.Close();
    dup.SQL.Clear();
    dup.SQL.Add(QStringLiteral("select despro as duplicado from produto where despro = :texto"));
    // The typed text is cleaned as it would be stored before the exact-match search. The shared
    // QuDuplicidade3 query is rebuilt on each call.
    dup.ParamByName(QStringLiteral("texto")).setValue(BarraParaDireita(TiraAspas(DBEditDESPRO->text())));
    dup.Open();
    if (!dup.IsEmpty())
        Refuse(QStringLiteral("Descrição já existente!"), DBEditDESPRO);
}

void TFrmProduto::ValidaCodigoDuplicado()
{
    if (!inserindo() || !validaCodigo_)
        return;
    TADOQuery& dup = *DM()->QuDuplicidade3;
    dup.Close();
    dup.SQL.Clear();
    dup.SQL.Add(QStringLiteral("select cast(idepro as char(120)) as duplicado from produto where idepro = :texto"));
    dup.ParamByName(QStringLiteral("texto")).setValue(BarraParaDireita(TiraAspas(DBEditIDEPRO->text())));
    dup.Open();
    if (!dup.IsEmpty())
        Refuse(QStringLiteral("Código de Fábrica / Barras já existente!"), DBEditIDEPRO);
}

void TFrmProduto::GravaProduto()
{
    if (!Editando())
        return;
    // 1. A saved product needs the right to change.
    if (Q()->State() == dsEdit && flag(QStringLiteral("PRODUTO2")) == QLatin1String("N")) {
        // A saved product edited by a user whose PRODUTO2 is "N" loses the whole edit before the
        // save stops.
        ShowMessage(kSemPermissao);
        CancelaEdicao();
        MostraProduto();
        Abort();
    }
    // Editors are flushed into the fields, so the checks below see what is typed.
    DM()->DsProduto->notifyUpdateData();
    // 2. Required fields.
    if (texto("IDEPRO").trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Código de Fábrica!"), DBEditIDEPRO);
    // The required fields are checked in screen order, each refusal pointing at its own editor.
    if (texto("DESPRO").trimmed().isEmpty())
        Refuse(QStringLiteral("Informe a Descrição do Produto!"), DBEditDESPRO);
    // The price is checked on the editor's text, so an empty box is refused even when the field
    // holds a value.
    if (DBEditPREPRO->text().trimmed().isEmpty())
        Refuse(QStringLiteral("Informe o Preço de Venda!"), DBEditPREPRO);
    if (campo("CODUNI")->IsNull())
        Refuse(QStringLiteral("É necessário informar a Unidade!"), DBLookupUnidade);
    if (campo("CODSEC")->IsNull())
        Refuse(QStringLiteral("É necessário informar a Seção!"), DBLookupSecao);
    if (campo("CODGRU")->IsNull())
        Refuse(QStringLiteral("É necessário informar o Grupo!"), DBLookupGrupo);
    // 3.
    if (campo("ADMPRO")->IsNull())
        campo("ADMPRO")->setAsDate(Clock::today());
    // A null ANOAPL1 becomes empty text. A missing ADMPRO was set to today just above, so step 7's
    // date test treats such a product as registered today.
    if (campo("ANOAPL1")->IsNull())
        campo("ANOAPL1")->setAsString(QString());
    // Every save through this path flags the product for the mobile update.
    campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
    // 4.
    ValidaDescricaoDuplicada();
    ValidaCodigoDuplicado();
    // 5.
    const bool novo = inserindo();
    // Reads the values as they stand after the edit, for the "P:" log lines.
    auto atual = [] {
        return std::tuple{texto("IDEPRO"), texto("CODIGO"), texto("DESPRO")};
    };
    // Example: changing only the price leaves identidade false, while changing the description
    // makes it true.
    const bool identidade = texto("IDEPRO") != antes_.idepro || texto("CODIGO") != antes_.codigo || texto("DESPRO") != antes_.despro;
    bool feito = false;
    // 7. A change of identity of an older product is confirmed and logged as such.
    if (identidade && campo("ADMPRO")->AsDate() != Clock::today() && !novo && EditTabShowing()) {
        // The question comes only for products that are registered before today, not new, and
        // edited with the edit tab showing. Yes posts and logs the before (D:) and after (P:)
        // values; No cancels every change of this edit. Either way step 8 is skipped, so this path
        // writes no price date and no stock log.
        if (MessageBox(kSobrescrever, QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
            Q()->Post();
            try {
                GravaLog(campo("CODPRO")->AsInteger(), QStringLiteral("ALTERADO D: | "), antes_.idepro, antes_.codigo,
                         antes_.despro, antes_.qtd);
                auto [ide, cod, des] = atual();
                GravaLog(campo("CODPRO")->AsInteger(), QStringLiteral("ALTERADO P: | "), ide, cod, des,
                         campo("QTDPRO")->AsFloat());
            } catch (const std::exception&) {
                // The log never stops a save.
            }
        } else {
            Q()->Cancel();
        }
        feito = true;
    }
    if (!feito) {
        // 8. Stock and prices, then the post.
        const double qtd = campo("QTDPRO")->AsFloat();
        // Stock changes of saved products are logged as two lines, before and after; log failures
        // are ignored.
        if (!novo && qtd != antes_.qtd) {
            try {
                GravaLog(campo("CODPRO")->AsInteger(), QStringLiteral("QTD. ALT. D: | "), antes_.idepro, antes_.codigo,
                         antes_.despro, antes_.qtd);
                auto [ide, cod, des] = atual();
                GravaLog(campo("CODPRO")->AsInteger(), QStringLiteral("QTD. ALT. P: | "), ide, cod, des, qtd);
            } catch (const std::exception&) {
            }
        }
        // Example: with a snapshot of 12.50, a new price of 12.499 rounds to 12.50 and leaves the
        // date unchanged, while 12.49 stamps today. The wholesale price follows the same rule
        // below.
        const bool marcador = [](double v) { return std::abs(v - 0.001) < 1e-9; }(antes_.preco);
        if (!marcador && Arredonda(campo("PREPRO")->AsFloat(), 2) != antes_.preco)
            campo("ULTALTPREPRO")->setAsDate(Clock::today());
        const bool marcadorAtacado = std::abs(antes_.atacado - 0.001) < 1e-9;
        if (!marcadorAtacado && Arredonda(campo("ATAPRO")->AsFloat(), 2) != antes_.atacado)
            campo("ULTALTPREPRO")->setAsDate(Clock::today());
        Q()->Post();
    }
    // 9.
    if (novo) {
        // A first save is logged only after the post, with the values and quantity just saved.
        try {
            auto [ide, cod, des] = atual();
            GravaLog(campo("CODPRO")->AsInteger(), QStringLiteral("Cad. pela 1º vez: | "), ide, cod, des,
                     campo("QTDPRO")->AsFloat());
        } catch (const std::exception&) {
        }
    }
    MostraProduto();
}

void TFrmProduto::ExcluiProduto(Origem)
{
    // Deleting needs PRODUTO5 to be exactly "S", while changes are refused only on "N".
    if (flag(QStringLiteral("PRODUTO5")) != QLatin1String("S")) {
        ShowMessage(kSemPermissao);
        CancelaEdicao();
        Abort();
    }
    // The key and the insert state are kept across the two confirmations. VoltaAoRegistro returns
    // to that record before anything is removed, and the delete stops if it cannot.
    const QVariant chave = ChaveAtual();
    const bool novo = inserindo();
    for (int i = 0; i < 2; ++i)
        if (MessageBox(kConfirmaExclusao, QStringLiteral("ATENÇÃO"), mb::OKCancel + mb::IconWarning) != MsgResult::OK)
            return;
    if (!VoltaAoRegistro(chave, novo) || !Q()->Active() || Q()->IsEmpty())
        return;
    if (novo) {
        // A product never saved is only dropped.
        CancelaEdicao();
        MostraProduto();
        return;
    }
    // The edit is cancelled first, so the log line and the delete use the stored values.
    CancelaEdicao();
    try {
        GravaLog(campo("CODPRO")->AsInteger(), QStringLiteral("EXCLUIDO  | "), texto("IDEPRO"), texto("CODIGO"),
                 texto("DESPRO"), campo("QTDPRO")->AsFloat());
    } catch (const std::exception&) {
    }
    // The key counter is never put back: a later product taking a deleted one's code would
    // inherit its batches, recipe, stored photo and the items of old documents.
    Q()->Delete();
    // With production on, the production list is reopened after the delete.
    if (config(QStringLiteral("PRODUCAO")) == QLatin1String("S") && DM()->QuProducao->Active()) {
        DM()->QuProducao->Close();
        DM()->QuProducao->Open();
    }
    MostraProduto();
}

void TFrmProduto::Detalhes()
{
    if (!Q()->Active() || Q()->IsEmpty() || campo("CODPRO")->IsNull())
        return;
    // Both strings are left for the detail window to read. A negative price is formatted in
    // parentheses and gets a trailing tab.
    g_codProdutoAtual = texto("CODPRO");
    g_resumoProdutoAtual = QStringLiteral("Cód.: ") + texto("IDEPRO") + QStringLiteral("  |  Desc.: ") + texto("DESPRO") + QStringLiteral("  |  Qtd. Atual: ") + numero(campo("QTDPRO")->AsFloat()) + QStringLiteral("  |  Preço: R$") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), campo("PREPRO")->AsFloat()) + (campo("PREPRO")->AsFloat() < 0 ? QStringLiteral("\t") : QString());
    TFrmProdutoDetalhe::Mostra();
}

void TFrmProduto::Imprimir()
{
    TDMRel* rel = DMRel();
    rel->printTemplate(rel->Produto, QStringLiteral("Produtos.rtm"), {}, this);
}

// ---------------------------------------------------------------- photos

void TFrmProduto::MostraFoto(QLabel* destino)
{
    if (!Q()->Active() || Q()->IsEmpty()) {
        mostraImagem(destino, {});
        return;
    }
    const QString fotpro = texto("FOTPRO").trimmed();
    // A stored path of three characters or fewer counts as no photo.
    QString arquivo = fotpro.size() > 3 ? ProgramHome::resolve(fotpro) : QString();
    if (!arquivo.isEmpty() && !QFileInfo::exists(arquivo)) {
        // A workstation without the file writes it from the stored copy, only into the photo
        // folder under the product's own code.
        const QString destinoSeguro = DestinoRestauracao(campo("CODPRO")->AsInteger(), fotpro);
        if (!destinoSeguro.isEmpty()) {
            try {
                TADOQuery foto(nullptr, DM()->Connect);
                foto.SQL.Add(QStringLiteral("select FOTO from produtofoto where codpro = :codpro order by codpro limit 1"));
                foto.ParamByName(QStringLiteral("codpro")).setValue(campo("CODPRO")->AsInteger());
                foto.Open();
                if (!foto.IsEmpty() && !foto.FieldByName(QStringLiteral("FOTO"))->IsNull()) {
                    // The stored bytes overwrite the target. arquivo takes the file's name even if
                    // it could not be opened; the existence check below then falls back to the
                    // placeholder.
                    QFile f(ProgramHome::resolveForWrite(destinoSeguro));
                    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        f.write(foto.FieldByName(QStringLiteral("FOTO"))->AsBytes());
                    arquivo = f.fileName();
                }
            } catch (const std::exception&) {
                // The placeholder shows instead.
            }
        }
    }
    // Photos of LimiteFotoTela bytes or more show the placeholder instead.
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo) && QFileInfo(arquivo).size() < LimiteFotoTela)
        mostraImagem(destino, arquivo);
    else
        mostraImagem(destino, {});
}

void TFrmProduto::InsereFoto(bool doPrincipal)
{
    // A new product is saved first so it has a code for the file name, and the Adicionais tab is
    // shown again afterwards.
    if (inserindo()) {
        ShowEditTab();
        GravaProduto();
        PageControl1->setCurrentWidget(TabSheet3);
    }
    permissaoAlterar();
    if (!Q()->Active() || Q()->IsEmpty())
        return;
    if (!Editando())
        Q()->Edit();
    // Resolving a dummy file name inside the thumbnail folder and dropping its last "/" part gives
    // that folder, created with its parents, which include the photo folder.
    QDir().mkpath(ProgramHome::resolveForWrite(QLatin1String(PastaMiniaturas) + QStringLiteral("x")).section(u'/', 0, -2));
    const std::optional<QString> escolhido =
        OpenFileDialog(QStringLiteral("Foto"), QStringLiteral("(*.jpg),(*.jpeg) (*.jpg *.jpeg)"));
    if (!escolhido || escolhido->isEmpty())
        return;
    const QString extensao = ExtensaoFoto(*escolhido);
    // A name typed into the dialog can bypass its filter, so the extension is checked again.
    if (!ExtensaoJpeg(extensao)) {
        ShowMessage(QStringLiteral("Escolha uma foto no formato JPEG (*.jpg ou *.jpeg)."));
        Abort();
    }
    const int codpro = campo("CODPRO")->AsInteger();
    const QString destino = CaminhoFoto(codpro, extensao);
    // origem resolves the chosen path for the size check and the system viewer; destino stays
    // unresolved, in the form stored in FOTPRO.
    const QString origem = ProgramHome::resolve(*escolhido);
    // A photo that could not be copied leaves the product's photo as it was.
    try {
        ProgramHome::resolveForWrite(destino);
        CopiaArquivo(*escolhido, destino);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("Não foi possível copiar a foto.\r\n") + QString::fromStdString(e.what()));
        Abort();
    }
    // Two seconds of event processing follow the copy before the path is stored.
    Espera(2000);
    campo("FOTPRO")->setAsString(destino);
    QFile arquivo(origem);
    if (!arquivo.open(QIODevice::ReadOnly))
        Abort();
    const qint64 tamanho = arquivo.size();
    arquivo.close();
    // Up to LimiteFotoBanco bytes, the photo shows at once and FOTCONFPRO becomes "N"; larger
    // photos get "S", a warning and the system viewer.
    if (tamanho <= LimiteFotoBanco) {
        mostraImagem(Image1, ProgramHome::resolve(destino));
        campo("FOTCONFPRO")->setAsString(QStringLiteral("N"));
    } else {
        campo("FOTCONFPRO")->setAsString(QStringLiteral("S"));
        ShowMessage(kFotoGrande);
        SystemServices::instance().openUrl(QUrl::fromLocalFile(origem));
    }
    campo("MOBILEATUFOTO")->setAsString(QStringLiteral("S"));
    // ATUALIZAFOTOREDE gets the code and the minute, as EtiquetaFoto builds them.
    campo("ATUALIZAFOTOREDE")->setAsString(EtiquetaFoto(codpro, Clock::now()));
    // From LimiteFotoBanco bytes on, no stored copy or thumbnail is made.
    if (tamanho >= LimiteFotoBanco) {
        if (doPrincipal)
            ShowEditTab();
        return;
    }
    // The stored copy other workstations restore from, and its thumbnail.
    try {
        // The copy in the photo folder is read back and stored in the product's single produtofoto
        // row, which is added when missing.
        QFile copia(ProgramHome::resolve(destino));
        QByteArray bytes;
        if (copia.open(QIODevice::ReadOnly))
            bytes = copia.readAll();
        TADOQuery* foto = DM()->QuProdutoFoto;
        foto->Close();
        foto->SQL.Clear();
        foto->SQL.Add(QStringLiteral("select * from produtofoto"));
        foto->SQL.Add(QStringLiteral("where codpro = :codpro"));
        foto->SQL.Add(QStringLiteral("order by codpro limit 1"));
        foto->ParamByName(QStringLiteral("codpro")).setValue(codpro);
        foto->Open();
        if (foto->IsEmpty()) {
            foto->Append();
            foto->FieldByName(QStringLiteral("CODPRO"))->setAsInteger(codpro);
        } else {
            foto->Edit();
        }
        foto->FieldByName(QStringLiteral("FOTO"))->setAsBytes(bytes);
        foto->Post();
        // The thumbnail is the same bytes written under PastaMiniaturas, resized to
        // LarguraMiniatura with waits before and after, then stored as Base64 text in IMGBASE64.
        if (GeraMiniatura(destino)) {
            const QString miniatura = QLatin1String(PastaMiniaturas) + QString::number(codpro) + extensao;
            QFile m(ProgramHome::resolveForWrite(miniatura));
            if (m.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                m.write(bytes);
                m.close();
            }
            Espera(800);
            RedimensionaFoto(miniatura, LarguraMiniatura);
            Espera(1000);
            QFile lida(ProgramHome::resolve(miniatura));
            if (lida.open(QIODevice::ReadOnly)) {
                foto->Edit();
                foto->FieldByName(QStringLiteral("IMGBASE64"))->setAsString(QString::fromLatin1(lida.readAll().toBase64()));
                foto->Post();
            }
        }
    } catch (const std::exception&) {
        // The product keeps its new photo; the stored copy waits for the next insertion.
    }
    if (doPrincipal)
        ShowEditTab();
}

void TFrmProduto::ExcluiFoto(bool doPrincipal)
{
    permissaoAlterar();
    if (!Q()->Active() || Q()->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes)
        return;
    if (!Editando())
        Q()->Edit();
    campo("FOTPRO")->Clear();
    // From the Adicionais tab, the mobile and network flags change too and the stored copy is
    // deleted; from the thumbnail's menu, only the path is cleared.
    if (!doPrincipal) {
        campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
        campo("MOBILEATUFOTO")->Clear();
        campo("ATUALIZAFOTOREDE")->Clear();
    }
    postaSemVerificacao();
    if (!doPrincipal) {
        TADOQuery del(nullptr, DM()->Connect);
        del.SQL.Add(QStringLiteral("delete from produtofoto where codpro = :codpro"));
        del.ParamByName(QStringLiteral("codpro")).setValue(campo("CODPRO")->AsInteger());
        del.ExecSQL();
    }
    // The picture cleared is the one the call came from.
    mostraImagem(doPrincipal ? Image2 : Image1, {});
}

void TFrmProduto::AbreFoto()
{
    const QString arquivo = ProgramHome::resolve(texto("FOTPRO"));
    if (texto("FOTPRO").trimmed().isEmpty() || !QFileInfo::exists(arquivo)) {
        ShowMessage(QStringLiteral("Foto não encontrada."));
        return;
    }
    SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
}

void TFrmProduto::Image2Click()
{
    const QString arquivo = ProgramHome::resolve(texto("FOTPRO"));
    if (!texto("FOTPRO").trimmed().isEmpty() && QFileInfo::exists(arquivo)) {
        SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
        return;
    }
    // Without a photo file, the click offers to add one. A pending edit is saved, the Adicionais
    // tab is shown, and InsereFoto returns to the edit tab when done.
    if (MessageBox(QStringLiteral("Gostaria de adicionar uma foto a este produto ?"), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    if (Editando())
        GravaProduto();
    PageControl1->setCurrentWidget(TabSheet3);
    InsereFoto(true);
}

void TFrmProduto::MostrarFoto(bool noWindows)
{
    if (!Q()->Active() || Q()->IsEmpty())
        return;
    const QString arquivo = ProgramHome::resolve(texto("FOTPRO"));
    if (texto("FOTPRO").trimmed().isEmpty() || !QFileInfo::exists(arquivo)) {
        ShowMessage(QStringLiteral("Foto não encontrada."));
        return;
    }
    // Photos flagged as too large (FOTCONFPRO "S") always go to the system viewer, as does the "no
    // Windows" menu item. Other photos open in TFrmFotoProduto, which reads FOTPRO itself.
    if (noWindows || texto("FOTCONFPRO") == QLatin1String("S")) {
        SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
        return;
    }
    TFrmFotoProduto viewer(this);
    viewer.ShowModal();
}

// ---------------------------------------------------------------- additional data

void TFrmProduto::aplicaPadroesFiscais()
{
    // A value is filled only when the field is null or blank, so existing choices are never
    // replaced.
    auto vazio = [](const char* c) { return campo(c)->IsNull() || campo(c)->AsString().trimmed().isEmpty(); };
    auto preenche = [&](const char* c, const QVariant& v) {
        if (vazio(c))
            campo(c)->setValue(v);
    };
    auto empresa = [](const char* c) { return DM()->QuEmpresa->FieldByName(QLatin1String(c))->Value(); };
    preenche("ORIGEM", kOrigem0);
    preenche("CSOSN", empresa("CSOSN"));
    preenche("CST", empresa("CSTICMS"));
    preenche("PIS", empresa("CSTPIS"));
    preenche("COFINS", empresa("CSTCOFINS"));
    preenche("ALIPIS", empresa("ALIPISEMP"));
    preenche("ALICOFINS", empresa("ALICOFINSEMP"));
    preenche("CFOP1", DM()->QuConfig->FieldByName(QStringLiteral("COF1"))->Value());
    preenche("CFOP2", DM()->QuConfig->FieldByName(QStringLiteral("COF2"))->Value());
}

void TFrmProduto::TabSheet3Enter()
{
    // Same permission rule as the Aplicações tab: the user flag PRODUTO2 "S", or a new product.
    const bool pode = flag(QStringLiteral("PRODUTO2")) == QLatin1String("S") || inserindo();
    DM()->DsProduto->setAutoEdit(pode);
    GroupBoxAdicionais->setEnabled(pode);
    MostraFoto(Image1);
    // The title and the defaults need a record; an empty list with no insert stops here.
    if (!Q()->Active() || (Q()->IsEmpty() && !inserindo()))
        return;
    // The code is zero-padded to six digits: 42 shows as "000042".
    GroupBoxAdicionais->setTitle(QStringLiteral("Código: ") + QStringLiteral("%1").arg(campo("CODPRO")->AsInteger(), 6, 10, QLatin1Char('0')) + QStringLiteral(" | Descrição: ") + texto("DESPRO"));
    if (pode) {
        if (!Editando())
            Q()->Edit();
        aplicaPadroesFiscais();
    }
    TADOQuery* ncm = DM()->QuNCM;
    // Six rows or fewer means ConsultaNCM narrowed the NCM list; it is reopened whole, ordered by
    // code.
    if (ncm->Active() && ncm->RecordCount() <= 6) {
        ncm->Close();
        ncm->SQL.Clear();
        ncm->SQL.Add(QStringLiteral("select * from ncm"));
        ncm->SQL.Add(QStringLiteral("order by codigo"));
        ncm->Open();
    }
}

void TFrmProduto::TabSheet3Exit()
{
    // Leaving the tab posts a saved product's changes for permitted users, flagged for the mobile
    // update.
    if (flag(QStringLiteral("PRODUTO2")) == QLatin1String("S") && Editando() && campo("CODPRO")->AsInteger() > 0) {
        campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
        postaSemVerificacao();
    }
    DM()->DsProduto->setAutoEdit(false);
}

void TFrmProduto::SalvaConfiguracoes()
{
    if (flag(QStringLiteral("PRODUTO2")) != QLatin1String("S")) {
        ShowMessage(kSemPermissao);
        Abort();
    }
    if (Editando()) {
        DM()->DsProduto->notifyUpdateData();
        // Example: with IDEPRO filled but no description, the code is still checked, no post is
        // made, and the button still shows "Salvo".
        const bool preenchidos = !texto("IDEPRO").trimmed().isEmpty() && !texto("DESPRO").trimmed().isEmpty();
        if (preenchidos)
            ValidaDescricaoDuplicada();
        ValidaCodigoDuplicado();
        campo("MOBILEATUALIZA")->setAsString(QStringLiteral("S"));
        if (preenchidos)
            Q()->Post();
    }
    BotaoSalvar->setText(QStringLiteral("Salvo"));
    // The text returns after one second. The timer's context object and the QPointer both keep the
    // lambda from touching a destroyed button.
    QPointer<QPushButton> b(BotaoSalvar);
    QTimer::singleShot(1000, BotaoSalvar, [b] {
        if (b)
            b->setText(QStringLiteral("&Salvar Configurações"));
    });
}

void TFrmProduto::limpaCampo(const QString& pergunta, bool simNao, const QStringList& campos)
{
    permissaoAlterar();
    if (!Q()->Active() || Q()->IsEmpty())
        return;
    // simNao asks Yes/No, otherwise OK/Cancel, and either positive answer goes on.
    const MsgResult r = MessageBox(pergunta, QStringLiteral("Aviso"), (simNao ? mb::YesNo : mb::OKCancel) + mb::IconQuestion);
    if (r != MsgResult::OK && r != MsgResult::Yes)
        return;
    if (!Editando())
        Q()->Edit();
    for (const QString& c : campos)
        Q()->FieldByName(c)->Clear();
    // The cleared fields are posted at once, and the record goes back into edit.
    postaSemVerificacao();
    Q()->Edit();
}

void TFrmProduto::ConverteEmbalagem()
{
    permissaoAlterar();
    if (!Q()->Active() || Q()->IsEmpty())
        return;
    DBEditQTDEMBALAGEM->UpdateRecord();
    const double e = campo("QTDEMBALAGEM")->AsFloat();
    // Converting by nothing would zero the stock and divide the prices by zero.
    if (e <= 0) {
        ShowMessage(QStringLiteral("Informe a Qtd. da Embalagem (maior que zero) antes de converter."));
        DBEditQTDEMBALAGEM->setFocus();
        Abort();
    }
    const QString aspas = QStringLiteral("\"");
    const double qtd = campo("QTDPRO")->AsFloat();
    // Example: a stock of 3 with packages of 12 becomes 36, a cost of 24.00 becomes 2.00 and a
    // price of 36.00 becomes 3.00. Each question is asked separately, and only the stock change is
    // logged.
    const double novaQtd = Arredonda(qtd * e, 2);
    const QString q1 = QStringLiteral("Gostaria de converter a ") + aspas + QStringLiteral("Qtd. Atual/Estoque") + aspas + QStringLiteral(" em UN ?\r\nResultado:   ") + aspas + QStringLiteral("Estoque: ") + numero(qtd) + QStringLiteral("  *  ") + numero(e) + QStringLiteral("  =  ") + numero(novaQtd) + QStringLiteral(" UN") + aspas;
    if (MessageBox(q1, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
        if (!Editando())
            Q()->Edit();
        // The snapshot is taken just before the change, so the D: line holds the old stock.
        captura();
        campo("QTDPRO")->setAsFloat(novaQtd);
        postaSemVerificacao();
        try {
            GravaLog(campo("CODPRO")->AsInteger(),
                     QStringLiteral("ALTERADO via conversão de QTD. da EMBALAGEM em UNIDADE D: | "), antes_.idepro,
                     antes_.codigo, antes_.despro, antes_.qtd);
            GravaLog(campo("CODPRO")->AsInteger(),
                     QStringLiteral("ALTERADO via conversão de QTD. da EMBALAGEM em UNIDADE P: | "), texto("IDEPRO"),
                     texto("CODIGO"), texto("DESPRO"), campo("QTDPRO")->AsFloat());
        } catch (const std::exception&) {
        }
    }
    const double custo = campo("CUSPRO")->AsFloat();
    const double novoCusto = Arredonda(custo / e, 2);
    const QString q2 = QStringLiteral("Gostaria de converter a ") + aspas + QStringLiteral("CUSTO") + aspas + QStringLiteral(" ?\r\nResultado:   ") + aspas + QStringLiteral("CUSTO: ") + moeda(custo) + QStringLiteral("  /  ") + numero(e) + QStringLiteral("  =  RS ") + numero(novoCusto) + aspas;
    if (MessageBox(q2, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
        if (!Editando())
            Q()->Edit();
        campo("CUSPRO")->setAsFloat(novoCusto);
        postaSemVerificacao();
    }
    const double preco = campo("PREPRO")->AsFloat();
    const double novoPreco = Arredonda(preco / e, 2);
    const QString q3 = QStringLiteral("Gostaria de converter a ") + aspas + QStringLiteral("Preço de VENDA") + aspas + QStringLiteral(" ?\r\nResultado:   PREÇO DE VENDA: ") + moeda(preco) + QStringLiteral("  /  ") + numero(e) + QStringLiteral("  =  RS ") + numero(novoPreco);
    if (MessageBox(q3, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
        if (!Editando())
            Q()->Edit();
        campo("PREPRO")->setAsFloat(novoPreco);
        postaSemVerificacao();
    }
    // The closing message shows even when every question was answered No.
    MessageBox(QStringLiteral("Operação efetuada com sucesso."), QStringLiteral("Aviso"), mb::OK + mb::IconInformation);
}

void TFrmProduto::ConsultaNCM()
{
    // After the NCM window opens, the NCM list is narrowed to this product's row: by CODNCM when
    // it is positive, otherwise by the typed code. TabSheet3Enter reopens the list whole later.
    manterLista_ = true;
    FormCatalog::instance().openItem(QStringLiteral("abelaNCM1"));
    const QString codigo = texto("CODIGONCM").trimmed();
    if (codigo.isEmpty())
        return;
    TADOQuery* ncm = DM()->QuNCM;
    ncm->Close();
    ncm->SQL.Clear();
    ncm->SQL.Add(QStringLiteral("select * from ncm"));
    if (campo("CODNCM")->AsInteger() <= 0) {
        ncm->SQL.Add(QStringLiteral("where codigo = :codigo"));
        ncm->ParamByName(QStringLiteral("codigo")).setValue(codigo);
    } else {
        ncm->SQL.Add(QStringLiteral("where codncm = :codncm"));
        ncm->ParamByName(QStringLiteral("codncm")).setValue(campo("CODNCM")->AsInteger());
    }
    ncm->Open();
}

// ---------------------------------------------------------------- attachments

void TFrmProduto::mostraAnexos()
{
    for (int i = 0; i < 3; ++i) {
        if (!BotaoAnexo[i])
            continue;
        const QString n = QString::number(i + 1);
        bool anexado = false;
        if (Q()->Active() && !Q()->IsEmpty())
            anexado = !Q()->FieldByName(QStringLiteral("ANEXO") + n)->IsNull() || !Q()->FieldByName(QStringLiteral("ANEXO") + n + QStringLiteral("BK"))->IsNull();
        // A slot counts as attached when either the original path or the copy's path is set; its
        // button then reads "Anexado" in bold.
        BotaoAnexo[i]->setText((anexado ? QStringLiteral("Anexado (") : QStringLiteral("Anexar (")) + n + u')');
        QFont f = BotaoAnexo[i]->font();
        f.setBold(anexado);
        BotaoAnexo[i]->setFont(f);
    }
}

void TFrmProduto::Anexa(int slot)
{
    // A new product is saved first, so the copy's name can carry its code.
    if (inserindo())
        GravaProduto();
    if (!Q()->Active() || Q()->IsEmpty())
        return;
    QDir().mkpath(ProgramHome::resolveForWrite(QLatin1String(PastaAnexos) + QStringLiteral("x")).section(u'/', 0, -2));
    const QString n = QString::number(slot);
    TField* caminho = Q()->FieldByName(QStringLiteral("ANEXO") + n);
    TField* copia = Q()->FieldByName(QStringLiteral("ANEXO") + n + QStringLiteral("BK"));
    QPushButton* botaoSlot = BotaoAnexo[slot - 1];
    // An empty slot (no original path) asks for a file, copies it under a free name, stores both
    // paths and posts. A filled slot opens the original, or the stored copy when the original is
    // missing.
    if (caminho->IsNull()) {
        permissaoAlterar();
        const std::optional<QString> escolhido = OpenFileDialog(QStringLiteral("Selecione o Arquivo"), QStringLiteral("*.*"));
        if (!escolhido || escolhido->isEmpty()) {
            ShowMessage(QStringLiteral("É necessário selecionar um arquivo antes de prosseguir."));
            Abort();
        }
        botaoSlot->setText(QStringLiteral("Aguarde"));
        // A copy of the same name kept for another product is never replaced.
        const QString destino = CopiaAnexoLivre(NomeArquivo(*escolhido), campo("CODPRO")->AsInteger());
        CopiaArquivo(*escolhido, destino);
        if (!Editando())
            Q()->Edit();
        caminho->setAsString(*escolhido);
        copia->setAsString(destino);
        postaSemVerificacao();
        mostraAnexos();
        return;
    }
    const QString original = ProgramHome::resolve(caminho->AsString());
    const QString guardada = ProgramHome::resolve(copia->AsString());
    if (QFileInfo::exists(original))
        SystemServices::instance().openUrl(QUrl::fromLocalFile(original));
    else if (!copia->AsString().isEmpty() && QFileInfo::exists(guardada))
        SystemServices::instance().openUrl(QUrl::fromLocalFile(guardada));
    else
        ShowMessage(QStringLiteral("Arquivo não encontrado."));
}

void TFrmProduto::RemoveAnexo(int slot)
{
    permissaoAlterar();
    if (!Q()->Active() || Q()->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Deseja remover este anexo ?"), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
        if (!Editando())
            Q()->Edit();
        const QString n = QString::number(slot);
        // Only the two columns are cleared; no file is deleted here.
        Q()->FieldByName(QStringLiteral("ANEXO") + n)->Clear();
        Q()->FieldByName(QStringLiteral("ANEXO") + n + QStringLiteral("BK"))->Clear();
        postaSemVerificacao();
    }
    MostraProduto();
}

// ---------------------------------------------------------------- search

bool TFrmProduto::Aproximada() const
{
    return cxCheckBox1 && cxCheckBox1->isChecked();
}

bool TFrmProduto::ListaCortada() const
{
    return TotalProdutos() > kProdutosParaCorte;
}

void TFrmProduto::Pesquisa(const QString& ordem, bool limite, bool palavras)
{
    // The column comes only from the form's own list.
    QString coluna = searchColumn();
    // Only a column from kColunasGrade reaches the SQL text, and anything else searches the
    // description; the values themselves are always bound parameters.
    if (!kColunasGrade.contains(coluna, Qt::CaseInsensitive))
        coluna = QStringLiteral("despro");
    const QString t = Edit1->text();
    QStringList valores;
    // Example: an approximate search for "parafuso 10 mm" gives three conditions, each word
    // anywhere in the column, joined by "and". Beyond kMaxPalavras words, only the first five are
    // used. A leading space searches the whole text as one piece.
    if (!Aproximada()) {
        valores << data::likePrefix(t);
    } else if (palavras && t.contains(u' ') && !t.startsWith(u' ')) {
        const QStringList partes = t.split(u' ', Qt::SkipEmptyParts);
        for (const QString& w : partes.mid(0, kMaxPalavras))
            valores << data::likeAnywhere(w);
    } else {
        valores << data::likeAnywhere(t);
    }
    TADOQuery* q = Q();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from produto"));
    QStringList condicoes;
    for (int i = 0; i < valores.size(); ++i)
        condicoes << QStringLiteral("produto.%1 like :w%2").arg(coluna).arg(i + 1);
    q->SQL.Add(QStringLiteral("where ") + condicoes.join(QStringLiteral(" and ")));
    // The limit is added only when the caller asks for it.
    q->SQL.Add(ordem + (limite ? QStringLiteral(" limit %1").arg(kLinhasCortadas) : QString()));
    for (int i = 0; i < valores.size(); ++i)
        q->ParamByName(QStringLiteral("w%1").arg(i + 1)).setValue(valores.at(i));
    q->Open();
}

void TFrmProduto::Edit1Change()
{
    // Every change to the search text drops any pending edit and searches again, cut on large
    // tables.
    CancelaEdicao();
    Pesquisa(kListaNormal, ListaCortada(), true);
}

void TFrmProduto::TabSheet2Enter()
{
    // The saved search choice is read on the first visit only.
    if (!filtroLido_)
        LeFiltro();
    Edit1->setFocus();
    if (Edit1->text().isEmpty()) {
        reabreProduto(QStringLiteral("select * from produto\n") + kListaNormal + (ListaCortada() ? QStringLiteral(" limit %1").arg(kLinhasCortadas) : QString()));
        Q()->First();
    }
}

void TFrmProduto::ListarTodos()
{
    const bool corta = ListaCortada() && !cxCheckListaTodos->isChecked();
    reabreProduto(QStringLiteral("select * from produto\n") + kListaNormal + (corta ? QStringLiteral(" limit %1").arg(kLinhasCortadas) : QString()));
    Edit1->setFocus();
}

void TFrmProduto::OrdenaProdutos(int column)
{
    if (column < 0 || column >= kColunasGrade.size())
        return;
    // Each click flips the direction for the next click, whichever column it is on. The search
    // text stays applied, with no limit and no word split.
    const QString direcao = ordemDesc_ ? QStringLiteral("desc") : QStringLiteral("asc");
    ordemDesc_ = !ordemDesc_;
    Pesquisa(QStringLiteral("order by ") + kColunasGrade.at(column) + u' ' + direcao, false, false);
    // The open unit, section and group queries are reopened after the list.
    for (TADOQuery* q : {DM()->QuUnidade, DM()->QuSecao, DM()->QuGrupoDetalhe})
        if (q->Active()) {
            q->Close();
            q->Open();
        }
}

void TFrmProduto::PaginaAdiante()
{
    // Scrolling past the end of a cut list reads the whole list and stays on the product.
    if (!Q()->Active() || Q()->IsEmpty() || !ListaCortada())
        return;
    // Only at the last row of a list that reached the cut size. paginaProduto_ stops a second
    // reload for the same product.
    if (Q()->RecNo() < Q()->RecordCount() || Q()->RecordCount() < kLinhasCortadas)
        return;
    const QVariant atual = campo("CODPRO")->Value();
    if (paginaProduto_ == atual)
        return;
    paginaProduto_ = atual;
    Pesquisa(kListaNormal, false, true);
    // The full list opens and the cursor goes back to the product it was on.
    Q()->Locate(QStringLiteral("CODPRO"), atual);
}

void TFrmProduto::LeFiltro()
{
    // Set first, so GravaFiltro writes back even when the file holds nothing.
    filtroLido_ = true;
    TIniFile ini(ProgramHome::resolve(kFiltroIni));
    const QString coluna = ini.ReadString(kSecaoFiltro, QStringLiteral("FILTRO"));
    // The radio whose column matches the stored one, in any case, is clicked, so its own handler
    // runs.
    for (int i = 0; i < s_.searchColumns.size(); ++i)
        if (s_.searchColumns.at(i).column.compare(coluna, Qt::CaseInsensitive) == 0)
            if (auto* r = findChild<QRadioButton*>(s_.searchColumns.at(i).radioName))
                r->click();
    cxCheckBox1->setChecked(ini.ReadString(kSecaoFiltro, QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
}

void TFrmProduto::GravaFiltro()
{
    // Only after the stored choice was read: a window never searched keeps the file as it is.
    if (!filtroLido_)
        return;
    TIniFile ini(ProgramHome::resolveForWrite(kFiltroIni));
    ini.WriteString(kSecaoFiltro, QStringLiteral("FILTRO"), searchColumn());
    ini.WriteString(kSecaoFiltro, QStringLiteral("APROXIMADA"), Aproximada() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
}

void TFrmProduto::cxSelecionarClick()
{
    PageControl1->setCurrentWidget(TabSheet1);
}

void TFrmProduto::RxDBGrid2DblClick(int, int)
{
    PageControl1->setCurrentWidget(TabSheet1);
}

bool TFrmProduto::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (watched == Image2 && t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Each action runs through guarded(), and the event is consumed so the widget does nothing
        // else with it.
        guarded([this] { Image2Click(); });
        return true;
    }
    if (watched == Image1 && t == QEvent::MouseButtonDblClick) {
        guarded([this] { InsereFoto(false); });
        return true;
    }
    if (watched == LabelTitulo && t == QEvent::MouseButtonDblClick) {
        guarded([this] {
            TFrmLogConsultaProd log(this);
            log.ShowModal();
        });
        return true;
    }
    return TRegisterForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- photo viewer

TFrmFotoProduto::TFrmFotoProduto(QWidget* owner) : TForm(owner, QStringLiteral("FrmFotoProduto"))
{
    setCaption(QStringLiteral("Foto"));
    setFixedSize(871, 570);
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Foto"), this);
    titulo->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(titulo);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(800, 480);
    layout->addWidget(Image1, 1);
}

void TFrmFotoProduto::FormActivate()
{
    TADOQuery* q = DM()->QuProduto;
    // Arquivo, when set, overrides the current product's FOTPRO and is used as it is; otherwise
    // FOTPRO is resolved through ProgramHome.
    const QString fotpro = !Arquivo.isEmpty() ? Arquivo
                           : q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("FOTPRO"))->AsString()
                                                          : QString();
    const QString arquivo = Arquivo.isEmpty() ? ProgramHome::resolve(fotpro) : Arquivo;
    if (!fotpro.trimmed().isEmpty() && QFileInfo::exists(arquivo)) {
        QPixmap p(arquivo);
        // A file that exists but cannot be read as an image shows an error and no picture.
        if (p.isNull()) {
            Image1->clear();
            MessageBox(QStringLiteral("Erro na abertura da foto."), QStringLiteral("Atenção"), mb::OK + mb::IconError);
            return;
        }
        Image1->setPixmap(p.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    mostraImagem(Image1, {});
}

void registerProductForms()
{
    // The stock, lookup and label forms are registered together with the product window.
    FormCatalog::instance().add<TFrmProduto>(QStringLiteral("Produtos1"), QStringLiteral("TFrmProduto"));
    registerStockForms();
    registerLookupForms();
    registerLabelForms();
}

} // namespace zedmar
