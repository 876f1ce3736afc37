/*
 * Builds the shared product-list window and the helpers it and its subclasses use: column shares,
 * photo paths, restoring a photo from the database, and printing a list. Typing, the column radio
 * buttons and the section, group and unit combos are read into an EstadoBusca by estado(). Free
 * functions turn that state into an Instrucao, which lista() opens on the shared query lista_ and
 * remembers for ListaComoMostrada. Subclasses change the behaviour through the virtual hooks
 * (estado, ordenada, listaInicial, aoDigitar, listaAoDigitar, aoTeclarEnter). FormClose reopens
 * every product on the query, so other windows find it as they expect.
 */
#include "products/prices/JanelaProdutos.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/dialogs/DialogService.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/print/DataSetRowSource.h"
#include "products/lookup/FiltrosConsulta.h"
#include "products/register/ProdutoArquivos.h"
#include "products/register/UProduto.h"
#include "platform/services/Session.h"
#include "platform/print/Report.h"
#include "reports/ReportMenus.h"
#include "reports/UDmRel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zedmar {

using namespace products;

namespace products {

// Built once. Each entry ties a radio button's object name to its caption (with its & accelerator)
// and to the column the typed text searches; radioClick matches on the name to set coluna_.
const QList<RadioLista>& RadiosComuns()
{
    static const QList<RadioLista> radios = {{"cxRadioButton1", QStringLiteral("Cód &Fábrica"), "produto.idepro"},
                                             {"cxRadioButton2", QStringLiteral("&Descrição"), "produto.despro"},
                                             {"cxRadioButton3", QStringLiteral("&Marca"), "produto.marpro"},
                                             {"cxRadioButton4", QStringLiteral("&Qtd"), "produto.qtdpro"},
                                             {"cxRadioButton5", QStringLiteral("&Preço"), "produto.prepro"},
                                             {"cxRadioButton6", QStringLiteral("Cód. &Interno"), "produto.codigo"}};
    return radios;
}

QList<ColunaLista> ColunasConsulta()
{
    return {
        {"secao", "Seção", .07, {}, nullptr, false, "SECAO"},
        {"grupo", "Grupo", .07, {}, nullptr, false, "GRUPO"},
        {"IDEPRO", "Cód. Fáb.", .10, {}, nullptr, false, "IDEPRO"},
        {"CODIGO", "Cód. Interno", .08, {}, nullptr, false, "CODIGO"},
        {"DESPRO", "Descrição", .38, {}, nullptr, false, "DESPRO"},
        {"MARPRO", "Marca", .07, {}, nullptr, false, "MARPRO"},
        {"Unidade", "UN", .03, Qt::AlignHCenter, nullptr, false, "UN"},
        {"QTDPRO", "Qtd.", .08, Qt::AlignHCenter, nullptr, false, "QTDPRO"},
        {"PREPRO", "Preço", .08, Qt::AlignRight, nullptr, false, "PREPRO"},
        {"ATAPRO", "P. Atacado", .08, Qt::AlignRight, nullptr, false, "ATAPRO"},
        {"PARTILEIRA", "Localização", .15, {}, nullptr, false, "PARTILEIRA"},
    };
}

// Gives no path when the stored name has three characters or fewer or the code is not positive.
// Otherwise the file is named after the product code and takes only the extension from the stored
// name; for example, code 42 with "a.jpg" asks CaminhoFoto for 42 and the extension of "a.jpg".
QString ArquivoFotoLista(int codpro, const QString& fotpro)
{
    const QString nome = fotpro.trimmed();
    if (nome.size() <= 3 || codpro <= 0)
        return {};
    return produto::CaminhoFoto(codpro, produto::ExtensaoFoto(nome));
}

// Only the file-name part of the stored value is kept, under PastaFotos. Stored values of three
// characters or fewer, empty names and names starting with a dot give no path.
QString ArquivoFotoOutroServidor(const QString& fotpro)
{
    const QString nome = produto::NomeArquivo(fotpro.trimmed());
    if (fotpro.trimmed().size() <= 3 || nome.isEmpty() || nome.startsWith(u'.'))
        return {};
    return QLatin1String(produto::PastaFotos) + nome;
}

void RestauraFotoLista(int codpro, const QString& fotpro)
{
    const QString arquivo = ArquivoFotoLista(codpro, fotpro);
    // An existing file is never overwritten, and nothing is read when the product has no photo
    // path.
    if (arquivo.isEmpty() || QFileInfo(ProgramHome::resolve(arquivo)).isFile())
        return;
    try {
        TADOQuery* foto = DM()->QuProdutoFoto;
        foto->Close();
        foto->SQL.Clear();
        foto->SQL.Add(QStringLiteral("select * from produtofoto"));
        foto->SQL.Add(QStringLiteral("where CODPRO = :codpro"));
        // Only one stored row is read, even if the code has several.
        foto->SQL.Add(QStringLiteral("order by codpro limit 1"));
        foto->ParamByName(QStringLiteral("codpro")).setValue(codpro);
        foto->Open();
        // The stored bytes go only into the photo folder, under the product's own code.
        const QString destino = produto::DestinoRestauracao(codpro, fotpro);
        if (foto->IsEmpty() || foto->FieldByName(QStringLiteral("FOTO"))->IsNull() || destino.isEmpty())
            return;
        const QByteArray bytes = foto->FieldByName(QStringLiteral("FOTO"))->AsBytes();
        if (bytes.isEmpty())
            return;
        // Truncate replaces any earlier partial file. If the file cannot be opened, the photo
        // simply stays missing.
        QFile f(ProgramHome::resolveForWrite(destino));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    } catch (const std::exception&) {
        // The photo then counts as missing.
    }
}

QList<double> PartesDasColunas(const QList<ColunaLista>& colunas)
{
    QList<double> partes;
    for (const ColunaLista& c : colunas)
        partes << c.parte;
    return partes;
}

// Each width becomes its part of the total, and negative widths count as zero. Widths 100 and 300
// give .25 and .75; when every width is zero, four columns get .25 each. An empty list runs
// neither loop, so there is no division.
QList<double> PartesDasLarguras(const QList<TColumn>& colunas)
{
    double total = 0;
    for (const TColumn& c : colunas)
        total += std::max(0, c.Width);
    QList<double> partes;
    for (const TColumn& c : colunas)
        partes << (total > 0 ? std::max(0, c.Width) / total : 1.0 / colunas.size());
    return partes;
}

// Every product, ordered by description, with no parameters.
Instrucao ListaTodos()
{
    return Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("order by despro")}, {}};
}

// When set, these replace the printing and the preview done by ImprimeLista.
std::function<void(const QString&, TDataSet*)> ImpressaoLista;
std::function<void(print::RenderedDocument&, QWidget*)> PreviewLista;

// With ImpressaoLista set, only that hook runs and the template and pipeline are unused. Otherwise
// the seed templates are installed, template `modelo` is loaded under the report name, and the
// callback binds `dados` as the pipeline called `pipeline` with the auto-search dialog turned off.
void ImprimeLista(const QString& relatorio, const QString& modelo, const QString& pipeline, TDataSet* dados, QWidget* pai)
{
    if (ImpressaoLista) {
        ImpressaoLista(relatorio, dados);
        return;
    }
    TDMRel::installSeedTemplates();
    print::Report r;
    r.name = relatorio;
    if (PreviewLista)
        r.preview = PreviewLista;
    DMRel()->printTemplate(
        r, modelo,
        [&](print::Report& carregado) {
            carregado.showAutoSearchDialog = false;
            carregado.setPipeline(pipeline, std::make_shared<print::DataSetRowSource>(dados));
        },
        pai);
}

} // namespace products

namespace {

const QString kConsultaPreco = QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini");
const QString kConfigIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecaoIni = QStringLiteral("CONFIGURACOES");
const QString kMedidas = QStringLiteral("MEDIDACONSPRECO");
// Stored in the user's row to mean every section or group; restauraConfiguracao then leaves that
// combo untouched.
const QString kTodos = QStringLiteral("**");

// Returns an empty string for a closed or empty query or a missing field, so callers can join the
// results without checks.
QString campo(TDataSet* q, const char* nome)
{
    if (!q->Active() || q->IsEmpty())
        return {};
    TField* f = q->FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

} // namespace

// A single static flag shared by every list window, so the sort direction alternates across
// windows as well as within one.
bool& TFrmListaProdutosBase::OrdemDescendente()
{
    static bool descendente = true; // the first click flips it to ascending
    return descendente;
}

// Any query the options leave null falls back to DM's shared query, so by default the grid works
// on the same product list as other windows.
TFrmListaProdutosBase::TFrmListaProdutosBase(QWidget* owner, const QString& name, const QString& caption, const OpcoesLista& opcoes)
    : TForm(owner, name), opcoes_(opcoes), lista_(opcoes.lista ? opcoes.lista : DM()->QuProduto),
      secoes_(opcoes.secoes ? opcoes.secoes : DM()->QuSecao), grupos_(opcoes.grupos ? opcoes.grupos : DM()->QuGrupo)
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setCaption(caption);
    KeyPreview = true;
    resize(1024, 700);
    // The grid reads lista_ through this source, so it follows the query's current record.
    fonte_ = new TDataSource(this, lista_);

    auto* raiz = new QVBoxLayout(this);
    auto* cabecalho = new QLabel(caption, this);
    cabecalho->setObjectName(QStringLiteral("Label5"));
    QFont grande = cabecalho->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    cabecalho->setFont(grande);
    raiz->addWidget(cabecalho);

    // The search panel, with the photo box at its right.
    auto* painel = new QHBoxLayout;
    raiz->addLayout(painel);
    auto* busca = new QVBoxLayout;
    painel->addLayout(busca, 1);
    // Image1 exists only in this mode; later code checks it for null before using the photo box.
    if (opcoes_.foto == FotoLista::Caixa) {
        Image1 = new QLabel(this);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setFixedSize(150, 100);
        Image1->setAlignment(Qt::AlignCenter);
        Image1->setFrameShape(QFrame::StyledPanel);
        Image1->setContextMenuPolicy(Qt::CustomContextMenu);
        Image1->installEventFilter(this);
        painel->addWidget(Image1);
    }
    auto* topo = new QHBoxLayout;
    busca->addLayout(topo);
    auto* rotulo = new QLabel(QStringLiteral("Descrição:"), this);
    rotulo->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The filter catches Enter here to run Edit1KeyDown.
    Edit1->installEventFilter(this);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setToolTip(QStringLiteral("Consulta Aproximada"));
    cxCheckBox1->setChecked(true);
    topo->addWidget(rotulo);
    topo->addWidget(Edit1, 1);
    topo->addWidget(cxCheckBox1);

    auto* radios = new QHBoxLayout;
    busca->addLayout(radios);
    // The column buttons are one choice, apart from any other buttons of the window.
    auto* botoesColuna = new QButtonGroup(this);
    for (const RadioLista& radio : opcoes_.radios) {
        auto* r = new QRadioButton(radio.legenda, this);
        r->setObjectName(QLatin1String(radio.nome));
        radios->addWidget(r);
        botoesColuna->addButton(r);
        Radios << r;
        // toggled fires for the button going off as well as the one coming on; only the one turned
        // on updates the column.
        bind(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                radioClick(r);
        });
    }
    radios->addStretch(1);
    if (auto* descricao = findChild<QRadioButton*>(QStringLiteral("cxRadioButton2")))
        descricao->setChecked(true);

    auto* filtros = new QHBoxLayout;
    busca->addLayout(filtros);
    const auto combo = [this, filtros](const QString& legenda, const QString& nome, const QString& dica) {
        auto* l = new QLabel(legenda, this);
        auto* c = new QComboBox(this);
        c->setObjectName(nome);
        c->setToolTip(dica);
        c->setMinimumWidth(200);
        filtros->addWidget(l);
        filtros->addWidget(c);
        return c;
    };
    RxDBLookupCombo1 = combo(QStringLiteral("Seção:"), QStringLiteral("RxDBLookupCombo1"), QStringLiteral("Filtrar por Seção"));
    // Checked means no section filter. Choosing a section in the combo unchecks it
    // (secaoEscolhida), and the group box works the same way.
    cxCheckBox2 = new QCheckBox(QStringLiteral("&Todas"), this);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    cxCheckBox2->setChecked(true);
    filtros->addWidget(cxCheckBox2);
    filtros->addSpacing(20);
    RxDBLookupCombo2 = combo(QStringLiteral("Grupo:"), QStringLiteral("RxDBLookupCombo2"), QStringLiteral("Filtrar por Grupo"));
    cxCheckBox3 = new QCheckBox(QStringLiteral("Todo&s"), this);
    cxCheckBox3->setObjectName(QStringLiteral("cxCheckBox3"));
    cxCheckBox3->setChecked(true);
    filtros->addWidget(cxCheckBox3);
    // Without this option RxDBLookupCombo3 stays null, and carregaFiltros and the bindings skip
    // it.
    if (opcoes_.unidade) {
        filtros->addSpacing(20);
        RxDBLookupCombo3 = combo(QStringLiteral("Unidade:"), QStringLiteral("RxDBLookupCombo3"), QStringLiteral("Filtrar por Unidade"));
    }
    filtros->addStretch(1);

    auto* dica = new QLabel(opcoes_.foto == FotoLista::Nenhuma
                                ? QStringLiteral("Click com o botão direito do mouse para copiar a linha do produto")
                                : QStringLiteral("Click com o botão direito do mouse para mostrar a foto do produto"),
                            this);
    dica->setObjectName(QStringLiteral("Label4"));
    raiz->addWidget(dica);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(GroupBox1, 1);
    auto* corpo = new QVBoxLayout(GroupBox1);
    RxDBGrid2 = new TDBGrid(GroupBox1, QStringLiteral("RxDBGrid2"));
    // The grid is editable only when the options allow it, and even then each column is read-only
    // unless its own editavel is set.
    RxDBGrid2->setReadOnly(!opcoes_.editavel);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    RxDBGrid2->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(255, 255, 249); }"));
    if (!DM()->QuUnidade->Active())
        DM()->QuUnidade->Open();
    if (!DM()->QuGrupoDetalhe->Active())
        DM()->QuGrupoDetalhe->Open();
    QList<TColumn> colunas;
    // Each column's own width is this figure times its share; with 954 here, a .38 share gives
    // qRound(362.52) = 363.
    const int largura = width() - 70;
    // Stored widths count once the lookup screens have written theirs.
    TIniFile medidas(ProgramHome::resolve(kConfigIni));
    const bool guardadas = opcoes_.largurasGuardadas && !medidas.ReadString(kMedidas, QStringLiteral("IDEPRO")).isEmpty();
    for (const ColunaLista& c : opcoes_.colunas) {
        const int propria = qRound(largura * c.parte);
        // A column without a key, or a stored width that is zero or less, keeps its own share
        // width.
        const int w = guardadas && c.chave ? medidas.ReadInteger(kMedidas, QLatin1String(c.chave), propria) : propria;
        colunas << TColumn{QLatin1String(c.campo), QString::fromUtf8(c.titulo), w > 0 ? w : propria, !c.editavel};
    }
    // The query is opened on every product before the grid is bound, so the grid starts out
    // filled.
    if (opcoes_.abreAoCriar)
        products::ListaTodos().abre(lista_);
    RxDBGrid2->setDataSource(fonte_);
    RxDBGrid2->setColumns(colunas);
    // The columns share the grid's width, whatever the screen: stored widths keep their
    // proportions (widths written on a wider screen would otherwise scroll sideways here).
    RxDBGrid2->setColumnShares(guardadas ? PartesDasLarguras(colunas) : PartesDasColunas(opcoes_.colunas));
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    RxDBGrid2->installEventFilter(this);
    corpo->addWidget(RxDBGrid2);
    Corpo = corpo;

    Rodape = new QVBoxLayout;
    raiz->addLayout(Rodape);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    cxButton5 = new QPushButton(QStringLiteral("&Fechar"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cxButton5->setToolTip(QStringLiteral("Fechar"));
    botoes->addWidget(cxButton5);
    raiz->addLayout(botoes);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* copiar = PopupMenu1->addAction(QStringLiteral("Copiar"));
    copiar->setObjectName(QStringLiteral("Copiar1"));
    bind(copiar, &QAction::triggered, this, [this] { Copiar1Click(); });
    // The photo actions appear only when a photo mode is set, and "no Windows" only with
    // fotoNoWindows too.
    if (opcoes_.foto != FotoLista::Nenhuma) {
        QAction* mostrar = PopupMenu1->addAction(QStringLiteral("Mostrar Foto"));
        mostrar->setObjectName(QStringLiteral("MostrarFoto1"));
        bind(mostrar, &QAction::triggered, this, [this] { MostrarFoto1Click(); });
        if (opcoes_.fotoNoWindows) {
            QAction* windows = PopupMenu1->addAction(QStringLiteral("Mostrar Foto no Windows"));
            windows->setObjectName(QStringLiteral("MostrarFotonoWindows1"));
            bind(windows, &QAction::triggered, this, [this] { MostrarFotonoWindows1Click(); });
        }
    }
    // A row click refreshes the photo box only when the box exists.
    if (Image1) {
        bind(RxDBGrid2, &QAbstractItemView::clicked, this, [this] { RxDBGrid2CellClick(); });
        bind(Image1, &QWidget::customContextMenuRequested, this,
             [this](const QPoint& p) { PopupMenu1->popup(Image1->mapToGlobal(p)); });
    }
    bind(RxDBGrid2, &QWidget::customContextMenuRequested, this,
         [this](const QPoint& p) { PopupMenu1->popup(RxDBGrid2->viewport()->mapToGlobal(p)); });

    bind(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    bind(cxCheckBox1, &QCheckBox::clicked, this, [this] { Edit1->setFocus(); });
    bind(RxDBLookupCombo1, &QComboBox::activated, this, [this] { secaoEscolhida(); });
    bind(RxDBLookupCombo2, &QComboBox::activated, this, [this] { grupoEscolhido(); });
    if (RxDBLookupCombo3)
        bind(RxDBLookupCombo3, &QComboBox::activated, this, [this] { unidadeEscolhida(); });
    bind(cxCheckBox2, &QCheckBox::clicked, this, [this] { lista(TodasSecoesClicada(estado())); });
    bind(cxCheckBox3, &QCheckBox::clicked, this, [this] { lista(TodosGruposClicado(estado())); });
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { RxDBGrid2TitleBtnClick(c); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { Close(); });

    ScaleToUser(this);
    // Starts with an empty clipboard, since each Enter in the grid appends one product line to it.
    SystemServices::instance().setClipboardText(QString());
}

// listaCompleta is always true here. The unit combo is not part of the state, because
// unidadeEscolhida builds its own query.
EstadoBusca TFrmListaProdutosBase::estado() const
{
    EstadoBusca e;
    e.coluna = coluna_;
    e.texto = Edit1->text();
    e.aproximada = cxCheckBox1->isChecked();
    e.todasSecoes = cxCheckBox2->isChecked();
    e.todosGrupos = cxCheckBox3->isChecked();
    e.secao = RxDBLookupCombo1->currentData();
    e.grupo = RxDBLookupCombo2->currentData();
    e.listaCompleta = true;
    return e;
}

// The query opened is remembered so that ListaComoMostrada can run the same listing again.
void TFrmListaProdutosBase::lista(const Instrucao& instrucao)
{
    ultima_ = instrucao;
    instrucao.abre(lista_);
    AtualizaContador();
}

void TFrmListaProdutosBase::ListaComoMostrada()
{
    lista(ultima_);
}

QVariant TFrmListaProdutosBase::SecaoEscolhidaAtual() const
{
    return RxDBLookupCombo1->currentData();
}

QVariant TFrmListaProdutosBase::GrupoEscolhidoAtual() const
{
    return RxDBLookupCombo2->currentData();
}

void TFrmListaProdutosBase::AtualizaContador()
{
    // Shows "Registro 0 de 0" when the query is closed, and record 0 of the total when it is open
    // but empty.
    const int atual = lista_->Active() && !lista_->IsEmpty() ? lista_->RecNo() : 0;
    const int total = lista_->Active() ? lista_->RecordCount() : 0;
    GroupBox1->setTitle(QStringLiteral("Registro %1 de %2").arg(atual).arg(total));
}

// carregando_ stops searching while code sets the text, as FormShow and Edit1KeyDown do. aoDigitar
// runs on every change, even when no list follows.
void TFrmListaProdutosBase::Edit1Change()
{
    if (carregando_)
        return;
    aoDigitar();
    if (listaAoDigitar())
        lista(BuscaDigitada(estado()));
}

// Runs on Enter in the field. When the text is all digits and a factory-code button exists, the
// field is cleared without searching, the factory-code column is chosen, and the same text is put
// back. Clearing first makes setText a real change, so textChanged fires and the search runs again
// by produto.idepro.
void TFrmListaProdutosBase::Edit1KeyDown()
{
    aoTeclarEnter();
    // A scanned barcode: searched again by factory code.
    const QString texto = Edit1->text();
    auto* fabrica = findChild<QRadioButton*>(QStringLiteral("cxRadioButton1"));
    if (texto.isEmpty() || !SoNumeros(texto) || !fabrica)
        return;
    carregando_ = true;
    Edit1->clear();
    carregando_ = false;
    fabrica->setChecked(true);
    Edit1->setText(texto);
}

void TFrmListaProdutosBase::radioClick(QRadioButton* radio)
{
    // A button whose name is not in the options leaves coluna_ as it was.
    for (const RadioLista& r : opcoes_.radios)
        if (radio->objectName() == QLatin1String(r.nome))
            coluna_ = QLatin1String(r.coluna);
    if (!carregando_)
        Edit1->setFocus();
}

// An index below zero means nothing is chosen. "Todas" is unchecked before estado() is read, so
// the state carries the section filter; reversing the two steps would list every section.
void TFrmListaProdutosBase::secaoEscolhida()
{
    if (RxDBLookupCombo1->currentIndex() < 0)
        return;
    cxCheckBox2->setChecked(false);
    lista(SecaoEscolhida(estado()));
}

void TFrmListaProdutosBase::grupoEscolhido()
{
    if (RxDBLookupCombo2->currentIndex() < 0)
        return;
    cxCheckBox3->setChecked(false);
    lista(GrupoEscolhido(estado()));
}

// Replaces the other filters and ignores the typed text; p1 is the chosen unit's code.
void TFrmListaProdutosBase::unidadeEscolhida()
{
    if (RxDBLookupCombo3->currentIndex() < 0)
        return;
    lista(Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("where coduni = :p1")}, {RxDBLookupCombo3->currentData()}});
}

void TFrmListaProdutosBase::carregaFiltros()
{
    CarregaSecoesGrupos(secoes_, grupos_, RxDBLookupCombo1, RxDBLookupCombo2);
    if (RxDBLookupCombo3) {
        TADOQuery* unidades = DM()->QuUnidade;
        // Opened on demand so the combo can be filled.
        if (!unidades->Active())
            unidades->Open();
        EncheLista(RxDBLookupCombo3, unidades, "CODUNI", "DESUNI");
    }
}

// The text is cleared and the checked button is applied while carregando_ is set, so neither
// searches nor moves the focus. The combos are then filled before the first listing.
void TFrmListaProdutosBase::FormShow()
{
    carregando_ = true;
    Edit1->clear();
    for (QRadioButton* r : Radios)
        if (r->isChecked())
            radioClick(r);
    carregando_ = false;
    carregaFiltros();
    lista(listaInicial());
    Edit1->setFocus();
}

Instrucao TFrmListaProdutosBase::listaInicial() const
{
    return Instrucao{{QStringLiteral("select * from produto"), QStringLiteral("order by produto.Despro")}, {}};
}

// No sort for a column out of range or without an order key; otherwise the sort keeps the current
// section and group filters.
std::optional<Instrucao> TFrmListaProdutosBase::ordenada(int column, bool desc) const
{
    if (column < 0 || column >= opcoes_.colunas.size() || !opcoes_.colunas[column].ordem)
        return std::nullopt;
    return OrdenadaComSecaoGrupo(estado(), QLatin1String(opcoes_.colunas[column].ordem), desc);
}

// radioClick is called directly because setChecked on a button that is already checked emits no
// toggled. carregando_ keeps the focus where it is.
void TFrmListaProdutosBase::selecionaColuna(const QString& nome)
{
    if (auto* r = findChild<QRadioButton*>(nome)) {
        carregando_ = true;
        r->setChecked(true);
        radioClick(r);
        carregando_ = false;
    }
}

void TFrmListaProdutosBase::FormActivate()
{
    Edit1->setFocus();
    Edit1->selectAll();
}

void TFrmListaProdutosBase::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TeclaDaConsulta(this, Edit1, key, shift);
}

// Enter in the search field runs Edit1KeyDown. Enter in the grid refreshes the photo, appends the
// row to the clipboard and returns to the field. A left-button release on the photo box opens the
// photo.
bool TFrmListaProdutosBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1) {
                guarded([&] { Edit1KeyDown(); });
                return true;
            }
            if (watched == RxDBGrid2) {
                // The row is added to what the clipboard holds, one line each.
                guarded([&] {
                    if (Image1)
                        RxDBGrid2CellClick();
                    SystemServices& s = SystemServices::instance();
                    // After two Enters the clipboard holds two product lines, each ending in CR
                    // LF.
                    s.setClipboardText(s.clipboardText() + LinhaCopia() + QStringLiteral("\r\n"));
                    Edit1->setFocus();
                });
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease && Image1 && watched == Image1
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        guarded([&] { MostrarFoto1Click(); });
        return true;
    } else if (event->type() == QEvent::FocusIn && watched == RxDBGrid2) {
        // A scanner's Enter should not leave the typing in the grid.
        if (!Edit1->text().isEmpty() && SoNumeros(Edit1->text())) {
            Edit1->setFocus();
            Edit1->selectAll();
        }
    }
    return TForm::eventFilter(watched, event);
}

// The direction flips even when the column cannot be sorted, and the counter is refreshed in both
// cases.
void TFrmListaProdutosBase::RxDBGrid2TitleBtnClick(int column)
{
    bool& descendente = OrdemDescendente();
    descendente = !descendente;
    if (const std::optional<Instrucao> instrucao = ordenada(column, descendente))
        lista(*instrucao);
    AtualizaContador();
}

QString TFrmListaProdutosBase::LinhaCopia() const
{
    if (!lista_->Active() || lista_->IsEmpty())
        return {};
    // The price is rounded to two decimals before it is turned into text.
    const double preco = Arredonda(lista_->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 2);
    return QStringLiteral("Código: ") + campo(lista_, "IDEPRO") + QStringLiteral(" | ") + campo(lista_, "DESPRO")
           + QStringLiteral(" | ") + campo(lista_, "MARPRO") + QStringLiteral(" | R$: ") + FloatToStr(preco);
}

void TFrmListaProdutosBase::Copiar1Click()
{
    if (lista_->Active() && !lista_->IsEmpty())
        SystemServices::instance().setClipboardText(LinhaCopia());
}

// In OutroServidor mode the path comes from the stored name alone. Otherwise it comes from the
// product code, and Caixa mode first restores a missing file from the database. No path when
// nothing is listed.
QString TFrmListaProdutosBase::fotoAtual()
{
    if (!lista_->Active() || lista_->IsEmpty())
        return {};
    const QString fotpro = campo(lista_, "FOTPRO");
    if (opcoes_.foto == FotoLista::OutroServidor) {
        const QString arquivo = ArquivoFotoOutroServidor(fotpro);
        return arquivo.isEmpty() ? QString() : ProgramHome::resolve(arquivo);
    }
    const int codpro = lista_->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
    if (opcoes_.foto == FotoLista::Caixa)
        RestauraFotoLista(codpro, fotpro);
    const QString arquivo = ArquivoFotoLista(codpro, fotpro);
    return arquivo.isEmpty() ? QString() : ProgramHome::resolve(arquivo);
}

void TFrmListaProdutosBase::RxDBGrid2CellClick()
{
    if (!Image1)
        return;
    const QString arquivo = fotoAtual();
    QPixmap p;
    // Files at or above LimiteFotoTela are not loaded and the placeholder shows instead; when both
    // fail, the box is emptied.
    if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile() && QFileInfo(arquivo).size() < produto::LimiteFotoTela)
        p.load(arquivo);
    if (p.isNull())
        p.load(ProgramHome::resolve(QLatin1String(produto::Placeholder)));
    if (p.isNull()) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(p.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmListaProdutosBase::MostrarFoto1Click()
{
    const QString arquivo = fotoAtual();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
        ShowMessage(QStringLiteral("Foto não encontrada."));
        return;
    }
    // Products flagged "S" open in the system's viewer instead of the program's own viewer.
    if (campo(lista_, "FOTCONFPRO") == QLatin1String("S")) {
        SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
        return;
    }
    TFrmFotoProduto visor(this);
    visor.Arquivo = arquivo;
    visor.ShowModal();
}

void TFrmListaProdutosBase::MostrarFotonoWindows1Click()
{
    const QString arquivo = fotoAtual();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
        ShowMessage(QStringLiteral("Foto não encontrada."));
        return;
    }
    SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
}

void TFrmListaProdutosBase::restauraConfiguracao()
{
    // A stored "**", or a name not found in the combo (case is ignored), leaves that combo
    // unchanged. A name that is found is selected and its activated signal emitted, so
    // secaoEscolhida or grupoEscolhido unchecks the "all" box and lists again.
    const auto [secao, grupo] = FiltrosDoUsuario();
    const int s = secao == kTodos ? -1 : RxDBLookupCombo1->findText(secao, Qt::MatchFixedString);
    const int g = grupo == kTodos ? -1 : RxDBLookupCombo2->findText(grupo, Qt::MatchFixedString);
    if (s >= 0) {
        RxDBLookupCombo1->setCurrentIndex(s);
        emit RxDBLookupCombo1->activated(s);
    }
    if (g >= 0) {
        RxDBLookupCombo2->setCurrentIndex(g);
        emit RxDBLookupCombo2->activated(g);
    }
    TIniFile ini(ProgramHome::resolve(kConsultaPreco));
    const QString filtro = ini.ReadString(kSecaoIni, QStringLiteral("FILTRO"));
    // A stored FILTRO is matched against each button's column with "produto." put in front.
    for (const RadioLista& r : opcoes_.radios)
        if (!filtro.isEmpty() && QLatin1String(r.coluna) == QStringLiteral("produto.") + filtro)
            selecionaColuna(QLatin1String(r.nome));
    cxCheckBox1->setChecked(ini.ReadString(kSecaoIni, QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
    // Setting the text runs Edit1Change, which lists with the restored column and filters.
    Edit1->setText(ini.ReadString(kSecaoIni, QStringLiteral("DESCRICAO")));
    Edit1->setFocus();
    AtualizaContador();
}

void TFrmListaProdutosBase::gravaConfiguracao()
{
    TIniFile ini(ProgramHome::resolveForWrite(kConsultaPreco));
    const QString prefixo = QStringLiteral("produto.");
    // A column without the "produto." prefix is not written, so the previous FILTRO stays.
    if (coluna_.startsWith(prefixo))
        ini.WriteString(kSecaoIni, QStringLiteral("FILTRO"), coluna_.mid(prefixo.size()));
    ini.WriteString(kSecaoIni, QStringLiteral("DESCRICAO"), Edit1->text());
    ini.WriteString(kSecaoIni, QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    // The section and group are stored by their shown text, the same text restauraConfiguracao
    // looks up, or as "**" when the "all" box is checked.
    DM()->Connect->Execute(QStringLiteral("update usuario set AUXSECAO = :secao, AUXGRUPO = :grupo where CODUSU = :codusu"),
                           {{QStringLiteral("secao"), cxCheckBox2->isChecked() ? kTodos : RxDBLookupCombo1->currentText()},
                            {QStringLiteral("grupo"), cxCheckBox3->isChecked() ? kTodos : RxDBLookupCombo2->currentText()},
                            {QStringLiteral("codusu"), Session::current().user()}});
}

void TFrmListaProdutosBase::gravaLarguras()
{
    if (!opcoes_.largurasGuardadas)
        return;
    TIniFile medidas(ProgramHome::resolveForWrite(kConfigIni));
    // Only keyed columns with a positive width are written, under the same keys the constructor
    // reads.
    for (int i = 0; i < opcoes_.colunas.size(); ++i)
        if (const char* chave = opcoes_.colunas[i].chave; chave && RxDBGrid2->columnWidth(i) > 0)
            medidas.WriteInteger(kMedidas, QLatin1String(chave), RxDBGrid2->columnWidth(i));
}

void TFrmListaProdutosBase::FormClose(TCloseAction& action)
{
    // Other windows find the shared list as they expect it: every product.
    products::ListaTodos().abre(lista_);
    // caFree: the window is destroyed after closing.
    action = caFree;
}

} // namespace zedmar
