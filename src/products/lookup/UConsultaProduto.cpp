/*
 * Implements the product lookup screen: a base form with a search box, column radios, section and
 * group filters, a photo box and a grid over a product query, plus subclasses that differ in
 * query, picker kind, column count and application rows. Each search control builds an Instrucao
 * from estado() through the search helpers, and abre() reopens the list with it while keeping the
 * user's column widths. Choosing a row runs the subclass's GuardaResultado, which hands the values
 * to PickerResults, and then closes the form. FormClose saves the search settings, the user's
 * filters and the column widths. registerLookupForms binds the two menu items to factories that
 * pick the auto-parts class from the configuration.
 */
#include "products/lookup/UConsultaProduto.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"
#include "products/lookup/EstiloQuantidade.h"
#include "products/lookup/FiltrosConsulta.h"
#include "products/register/ProdutoArquivos.h"
#include "products/register/UProduto.h"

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
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zedmar {

using namespace products;

namespace {

// kConsultaPreco keeps the last search (radio, text, approximate flag). kConfigIni keeps the grid
// widths under kMedidas. kTodos is the value that stands for all sections or all groups in the
// user's saved filters.
const QString kConsultaPreco = QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini");
const QString kConfigIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecaoIni = QStringLiteral("CONFIGURACOES");
const QString kMedidas = QStringLiteral("MEDIDACONSPRECO");
const QString kTodos = QStringLiteral("**");

// One grid column: the dataset field, the header title, the key its width is stored under in
// config.ini, and the share of the grid width it gets when no widths are stored.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
    const char* chave;
    double parte;
    Qt::Alignment alinhamento;
};

// The position in this list is the grid column index the rest of the file relies on: 7 is the
// quantity column the delegate paints, 9 is the wholesale price hidden without ATACADO, and the
// twelfth entry is shown only by the auto-parts screens.
const QList<ColunaGrade>& colunasGrade()
{
    static const QList<ColunaGrade> colunas = {
        {"secao", "Seção", "SECAO", .07, {}},
        {"grupo", "Grupo", "GRUPO", .07, {}},
        {"IDEPRO", "Cód. Fáb.", "IDEPRO", .10, {}},
        {"CODIGO", "Cód. Interno", "CODIGO", .08, {}},
        {"DESPRO", "Descrição", "DESPRO", .38, {}},
        {"MARPRO", "Marca", "MARPRO", .07, {}},
        {"Unidade", "UN", "UN", .03, Qt::AlignHCenter},
        {"QTDPRO", "Qtd.", "QTDPRO", .08, Qt::AlignHCenter},
        {"PREPRO", "Preço", "PREPRO", .08, Qt::AlignRight},
        {"ATAPRO", "P. Atacado", "ATAPRO", .08, Qt::AlignRight},
        {"PARTILEIRA", "Localização", "PARTILEIRA", .15, {}},
        {"ULTALTPREPRO", "Últ.Alt.Preço", "ULTALTPREPRO", .11, Qt::AlignHCenter},
    };
    return colunas;
}

// kColunaQtd must stay the index of QTDPRO above. kColunasComuns is the column count of the
// screens without application pairs.
constexpr int kColunaQtd = 7;
constexpr int kColunasComuns = 11;
/// The grid's vertical scroll bar and frame: room the columns leave free.
constexpr int kFolgaGrade = 24;
// A photo file larger than this many bytes is not loaded into the small box, and the placeholder
// is shown instead.
constexpr qint64 kMaiorFotoNaTela = 1099999;

// Reads one column of the data module's configuration query. The result is empty when the query is
// closed or empty, or when it lacks the column.
QString configText(const QString& column)
{
    TADOQuery* c = DM()->QuConfig;
    if (!c->Active() || c->IsEmpty())
        return {};
    TField* f = c->FindField(column);
    return f ? f->AsString() : QString();
}

// Same lookup as configText for any dataset's current row, so callers need no checks before asking
// for fields that may be absent, such as the APLICACAO columns.
QString campo(TDataSet* q, const char* nome)
{
    if (!q->Active() || q->IsEmpty())
        return {};
    TField* f = q->FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

// Opens a query only when it is closed, so a query other screens already hold open keeps its
// current row.
void abreSeFechada(TADOQuery* q)
{
    if (!q->Active())
        q->Open();
}

// Paints "Qtd." in red or maroon bold by the row's stock and minimum.
class QuantidadeDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the delegate's parent, so the delegate is freed along with the grid.
    QuantidadeDelegate(TDBGrid* grid, TADOQuery* lista) : QStyledItemDelegate(grid), lista_(lista) {}

protected:
    // Restyles only the quantity column, and only for rows the list really has. EstiloDaLinha
    // gives the colour; an invalid colour keeps the default look. Setting HighlightedText as well
    // keeps the colour on the selected row.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != kColunaQtd || !lista_->Active() || index.row() >= lista_->RecordCount())
            return;
        const EstiloQtd estilo = EstiloDaLinha(lista_, index.row());
        if (!estilo.cor.isValid())
            return;
        option->font.setBold(true);
        option->palette.setColor(QPalette::Text, estilo.cor);
        option->palette.setColor(QPalette::HighlightedText, estilo.cor);
    }

private:
    TADOQuery* lista_;
};

} // namespace

// Being a function-local static, the sort direction outlives each window and is shared by every
// screen that uses this one.
bool& TFrmConsultaProdutoBase::OrdemDescendente()
{
    static bool descendente = true; // the first click flips it to ascending
    return descendente;
}

// Builds every widget and connection, then scales the form, decides the hidden column and works
// out column widths. escala() must run before leLarguras(), because the computed widths depend on
// width().
TFrmConsultaProdutoBase::TFrmConsultaProdutoBase(QWidget* owner, const QString& name, const OpcoesConsulta& opcoes)
    : TForm(owner, name), kind_(opcoes.kind), lista_(opcoes.lista), primeiraLinha_(opcoes.primeiraLinha), pares_(opcoes.pares),
      visivelSoAproximada_(opcoes.visivelSoAproximada)
{
    trocaCodigos_ = opcoes.trocaCodigos;
    const Picker kind = opcoes.kind;
    const QString radioInterno = opcoes.radioInterno;
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setCaption(QStringLiteral("Consulta Preços"));
    KeyPreview = true;
    // The auto-parts screens get a larger starting size to fit their extra column and application
    // rows.
    resize(pares_ ? 1360 : 1024, pares_ ? 768 : 700);

    // The grid reads the list through fonte_, whose record-move and data signals also drive the
    // application rows.
    fonte_ = new TDataSource(this, lista_);
    secoes_ = DM()->QuSecao;
    grupos_ = DM()->QuGrupo;

    auto* raiz = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    raiz->addWidget(GroupBox1, 1);
    auto* corpo = new QVBoxLayout(GroupBox1);
    auto* topo = new QHBoxLayout;
    corpo->addLayout(topo);
    auto* controles = new QVBoxLayout;
    topo->addLayout(controles, 1);

    auto* linha1 = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Descrição:"), GroupBox1);
    rotulo->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The form's eventFilter catches Enter in this box.
    Edit1->installEventFilter(this);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), GroupBox1);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setToolTip(QStringLiteral("Consulta Aproximada"));
    linha1->addWidget(rotulo);
    linha1->addWidget(Edit1, 1);
    if (pares_) {
        auto* lAplic = new QLabel(QStringLiteral("Aplicação:"), GroupBox1);
        lAplic->setObjectName(QStringLiteral("Label6"));
        Edit2 = new QLineEdit(GroupBox1);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        auto* lAno = new QLabel(QStringLiteral("Ano:"), GroupBox1);
        lAno->setObjectName(QStringLiteral("Label7"));
        Edit3 = new QLineEdit(GroupBox1);
        Edit3->setObjectName(QStringLiteral("Edit3"));
        Edit3->setMaximumWidth(90);
        linha1->addWidget(lAplic);
        linha1->addWidget(Edit2, 1);
        linha1->addWidget(lAno);
        linha1->addWidget(Edit3);
        // A change to either the application box or the year box runs the application search.
        for (QLineEdit* e : {Edit2, Edit3})
            bind(e, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
    }
    linha1->addWidget(cxCheckBox1);
    controles->addLayout(linha1);

    GroupBox2 = new QGroupBox(GroupBox1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* radios = new QHBoxLayout(GroupBox2);
    const QList<std::pair<const char*, QString>> legendas = {
        {"cxRadioButton1", QStringLiteral("Cód &Fábrica")},
        {"cxRadioButton6", radioInterno},
        {"cxRadioButton2", QStringLiteral("&Descrição")},
        {"cxRadioButton3", QStringLiteral("&Marca")},
        {"cxRadioButton4", QStringLiteral("&Qtd")},
        {"cxRadioButton5", QStringLiteral("&Preço")},
        {"cxRadioButton7", QStringLiteral("Localização")},
    };
    for (const auto& [nome, legenda] : legendas) {
        auto* r = new QRadioButton(legenda, GroupBox2);
        r->setObjectName(QLatin1String(nome));
        radios->addWidget(r);
        Radios << r;
        bind(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                radioClick(r);
        });
    }
    // Sorting by object name leaves Radios in order cxRadioButton1..7, not in creation order,
    // where cxRadioButton6 comes second.
    std::sort(Radios.begin(), Radios.end(), [](QRadioButton* a, QRadioButton* b) { return a->objectName() < b->objectName(); });
    // Checking the radio fires toggled, so radioClick sets coluna_ to the description column
    // before any search runs.
    findChild<QRadioButton*>(QStringLiteral("cxRadioButton2"))->setChecked(true);
    controles->addWidget(GroupBox2);

    auto* linha3 = new QHBoxLayout;
    auto* lSecao = new QLabel(QStringLiteral("Seção:"), GroupBox1);
    lSecao->setObjectName(QStringLiteral("Label2"));
    RxDBLookupCombo1 = new QComboBox(GroupBox1);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    RxDBLookupCombo1->setToolTip(QStringLiteral("Filtrar por Seção"));
    cxCheckBox2 = new QCheckBox(QStringLiteral("&Todas"), GroupBox1);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    cxCheckBox2->setChecked(true);
    auto* lGrupo = new QLabel(QStringLiteral("Grupo:"), GroupBox1);
    lGrupo->setObjectName(QStringLiteral("Label3"));
    RxDBLookupCombo2 = new QComboBox(GroupBox1);
    RxDBLookupCombo2->setObjectName(QStringLiteral("RxDBLookupCombo2"));
    RxDBLookupCombo2->setToolTip(QStringLiteral("Filtrar por Grupo"));
    cxCheckBox3 = new QCheckBox(QStringLiteral("Todo&s"), GroupBox1);
    cxCheckBox3->setObjectName(QStringLiteral("cxCheckBox3"));
    cxCheckBox3->setChecked(true);
    for (QComboBox* c : {RxDBLookupCombo1, RxDBLookupCombo2})
        c->setMinimumWidth(200);
    linha3->addWidget(lSecao);
    linha3->addWidget(RxDBLookupCombo1);
    linha3->addWidget(cxCheckBox2);
    linha3->addSpacing(20);
    linha3->addWidget(lGrupo);
    linha3->addWidget(RxDBLookupCombo2);
    linha3->addWidget(cxCheckBox3);
    linha3->addStretch(1);
    controles->addLayout(linha3);

    auto* foto = new QVBoxLayout;
    topo->addLayout(foto);
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(150, 100);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    Image1->installEventFilter(this);
    foto->addWidget(Image1);
    // Only the quick-sale screen shows the hint about the photo.
    if (kind == Picker::QuickSale) {
        auto* dica = new QLabel(QStringLiteral("Click com o botão direito do mouse para mostrar a foto do produto"), GroupBox1);
        dica->setObjectName(QStringLiteral("Label4"));
        dica->setWordWrap(true);
        dica->setMaximumWidth(150);
        foto->addWidget(dica);
    }

    RxDBGrid2 = new TDBGrid(GroupBox1, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    RxDBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    RxDBGrid2->setStyleSheet(QStringLiteral("QTableView { background-color: rgb(255, 255, 249); }"));
    QList<TColumn> colunas;
    // The first eleven columns, or twelve when pares_ is nonzero, so the auto-parts screens also
    // show the last price change.
    for (const ColunaGrade& c : colunasGrade().mid(0, pares_ ? kColunasComuns + 1 : kColunasComuns))
        colunas << TColumn{QLatin1String(c.campo), QString::fromUtf8(c.titulo)};
    // This swaps the factory-code and internal-code columns on screen. RxDBGrid2TitleBtnClick maps
    // a header click back to the unswapped position.
    if (trocaCodigos_)
        colunas.swapItemsAt(2, 3);
    // These lookup queries and the list are opened before the grid is bound to its data source.
    abreSeFechada(DM()->QuUnidade);
    abreSeFechada(DM()->QuGrupoDetalhe);
    abreSeFechada(lista_);
    RxDBGrid2->setDataSource(fonte_);
    RxDBGrid2->setColumns(colunas);
    RxDBGrid2->setItemDelegate(new QuantidadeDelegate(RxDBGrid2, lista_));
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    // The eventFilter turns Enter on the grid into a choice.
    RxDBGrid2->installEventFilter(this);
    corpo->addWidget(RxDBGrid2, 1);
    if (pares_)
        criaAplicacoes(corpo);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    cxButton5 = new QPushButton(QStringLiteral("&Fechar"), this);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    cxButton5->setToolTip(QStringLiteral("Fechar"));
    rodape->addWidget(cxButton5);
    raiz->addLayout(rodape);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* copiar = PopupMenu1->addAction(QStringLiteral("Copiar"));
    copiar->setObjectName(QStringLiteral("Copiar1"));
    QAction* mostrar = PopupMenu1->addAction(QStringLiteral("Mostrar Foto"));
    mostrar->setObjectName(QStringLiteral("MostrarFoto1"));
    QAction* windows = PopupMenu1->addAction(QStringLiteral("Mostrar Foto no Windows"));
    windows->setObjectName(QStringLiteral("MostrarFotonoWindows1"));
    bind(copiar, &QAction::triggered, this, [this] { Copiar1Click(); });
    bind(mostrar, &QAction::triggered, this, [this] { MostrarFoto1Click(); });
    bind(windows, &QAction::triggered, this, [this] { MostrarFotonoWindows1Click(); });
    // The grid and the photo share one context menu, shown where the right-click happened.
    for (QWidget* w : {static_cast<QWidget*>(RxDBGrid2), static_cast<QWidget*>(Image1)})
        bind(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) { PopupMenu1->popup(w->mapToGlobal(p)); });

    bind(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    bind(cxCheckBox1, &QCheckBox::clicked, this, [this] { Edit1->setFocus(); });
    // activated fires only for user picks. FormShow sets the saved index itself and calls
    // secaoEscolhida/grupoEscolhido directly.
    bind(RxDBLookupCombo1, &QComboBox::activated, this, [this] { secaoEscolhida(true); });
    bind(RxDBLookupCombo2, &QComboBox::activated, this, [this] { grupoEscolhido(true); });
    bind(cxCheckBox2, &QCheckBox::clicked, this, [this] { todasClick(); });
    bind(cxCheckBox3, &QCheckBox::clicked, this, [this] { todosClick(); });
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { RxDBGrid2TitleBtnClick(c); });
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this] { Escolhe(); });
    bind(RxDBGrid2, &QAbstractItemView::clicked, this, [this] { RxDBGrid2CellClick(); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { cxButton5Click(); });

    // C2
    escala();
    // With ATACADO = "S" column 0 (Seção) is hidden; otherwise column 9 (P. Atacado) is. ocultas_
    // must be set before leLarguras, which leaves hidden columns out of the width sum.
    const bool atacado = configText(QStringLiteral("ATACADO")) == QLatin1String("S");
    ocultas_ = {atacado ? 0 : 9};
    leLarguras();
    // Only a screen that hands back a choice clears the previous one. The opener recorded in
    // PickerResults is kept.
    if (opcoes.devolveEscolha)
        PickerResults::of(kind_).reset();
}

// Takes widths from config.ini when an IDEPRO width is stored; otherwise it derives them from the
// shares. It then copies them into atuais_, applies them, and starts recording the user's resizes.
void TFrmConsultaProdutoBase::leLarguras()
{
    TIniFile ini(ProgramHome::resolve(kConfigIni));
    const QList<ColunaGrade> cols = colunasGrade().mid(0, RxDBGrid2->Columns().size());
    larguras_.clear();
    if (!ini.ReadString(kMedidas, QStringLiteral("IDEPRO")).isEmpty()) {
        for (int i = 0; i < cols.size(); ++i) {
            // A twelfth column without a stored width keeps its own.
            const QString chave = QLatin1String(cols[i].chave);
            // Stored widths that are missing read as 0, except for the twelfth column, which gets
            // 80 when it has no key.
            larguras_ << (i < kColunasComuns || !ini.ReadString(kMedidas, chave).isEmpty() ? ini.ReadInteger(kMedidas, chave, 0)
                                                                                           : 80);
        }
    } else {
        // The shares of the shown columns may add up to more than the grid (the auto-parts
        // grid's twelve columns do): they shrink alike so that the grid, less its vertical
        // scroll bar, shows them all without scrolling sideways.
        const int grade = width() - 70;
        // Worked example: no wholesale, eleven columns, column 9 hidden. The sum is
        // .07+.07+.10+.08+.38+.07+.03+.08+.08+.15 = 1.11. With grade 1024, util is 1000 and fator
        // is 1000/1136.64 ≈ .880, so Descrição gets round(1024 × .38 × .880) = 342.
        double soma = 0;
        for (int i = 0; i < cols.size(); ++i)
            if (!ocultas_.contains(i))
                soma += cols[i].parte;
        const double util = grade - kFolgaGrade;
        // When the shares fit the usable width the factor stays 1, so columns are never widened
        // past their share.
        const double fator = soma > 0 && grade * soma > util ? util / (grade * soma) : 1.0;
        for (int i = 0; i < cols.size(); ++i)
            larguras_ << qRound(grade * cols[i].parte * fator);
    }
    // atuais_ follows the user's drags. larguras_ keeps the starting widths, so GravaConfiguracao
    // can tell whether anything changed.
    atuais_ = larguras_;
    aplicaLarguras();
    // A new list resets the grid's columns: the widths the user dragged are put back after it.
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int novo) {
        // Resizes made while aplicando_ is set come from this code or from reopening the list and
        // are not recorded. A non-positive width, as from hiding a column, is ignored too.
        if (!aplicando_ && i < atuais_.size() && novo > 0)
            atuais_[i] = novo;
    });
}

void TFrmConsultaProdutoBase::abre(const Instrucao& instrucao)
{
    // The grid puts its own widths back when the list is reopened: not the user's doing.
    aplicando_ = true;
    // If opening throws, the flag is still cleared and the widths put back before the exception
    // goes on to the caller.
    try {
        instrucao.abre(lista_);
    } catch (...) {
        aplicando_ = false;
        aplicaLarguras();
        throw;
    }
    aplicando_ = false;
    aplicaLarguras();
}

void TFrmConsultaProdutoBase::aplicaLarguras()
{
    // Applies each recorded width and the hidden set. The flag keeps these programmatic resizes
    // out of atuais_.
    aplicando_ = true;
    for (int i = 0; i < atuais_.size(); ++i) {
        RxDBGrid2->setColumnWidth(i, atuais_[i]);
        RxDBGrid2->setColumnHidden(i, ocultas_.contains(i));
    }
    aplicando_ = false;
}

// Takes a snapshot of everything the search helpers need, so they build the query from these
// values and not from the widgets.
EstadoBusca TFrmConsultaProdutoBase::estado() const
{
    EstadoBusca e;
    e.primeiraLinha = primeiraLinha_;
    e.coluna = coluna_;
    e.texto = Edit1->text();
    e.aproximada = cxCheckBox1->isChecked();
    e.todasSecoes = cxCheckBox2->isChecked();
    e.todosGrupos = cxCheckBox3->isChecked();
    e.secao = RxDBLookupCombo1->currentData();
    e.grupo = RxDBLookupCombo2->currentData();
    e.visivelSoAproximada = visivelSoAproximada_;
    e.ordemAutopecas = pares_ > 0;
    return e;
}

void TFrmConsultaProdutoBase::lista(const Instrucao& instrucao)
{
    abre(instrucao);
    AtualizaContador();
}

void TFrmConsultaProdutoBase::AtualizaContador()
{
    // The title reads, for example, "Registro 3 de 120": the current record number and the total.
    // A closed list reads "Registro 0 de 0".
    const int atual = lista_->Active() && !lista_->IsEmpty() ? lista_->RecNo() : 0;
    const int total = lista_->Active() ? lista_->RecordCount() : 0;
    GroupBox1->setTitle(QStringLiteral("Registro %1 de %2").arg(atual).arg(total));
}

void TFrmConsultaProdutoBase::Edit1Change()
{
    // FormShow clears the box under carregando_, so the clearing runs no search.
    if (carregando_)
        return;
    lista(BuscaDigitada(estado()));
}

void TFrmConsultaProdutoBase::Edit2Change()
{
    // Passes the pair count and whether it is ten or fewer, along with the application and year
    // texts.
    lista(BuscaAplicacao(estado(), Edit2->text(), Edit3->text(), pares_, pares_ <= 10));
}

void TFrmConsultaProdutoBase::criaAplicacoes(QVBoxLayout* corpo)
{
    // Pairs n and n + 10 share line n in the twenty-pair screen.
    const bool duplas = pares_ > 10;
    // Ten one-row tables under the grid. With more than ten pairs each table has six columns
    // (application, spacer, year, twice), otherwise three. Their widths are shares of the form
    // width, like the grid's.
    const int largura = width() - 70;
    const QList<double> partes = duplas ? QList<double>{.30, .01, .18, .30, .01, .18} : QList<double>{.60, .01, .35};
    for (int n = 1; n <= 10; ++n) {
        auto* l = new QTableWidget(1, int(partes.size()), GroupBox1);
        l->setObjectName(QStringLiteral("dxDBGrid%1").arg(n));
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setFocusPolicy(Qt::NoFocus);
        l->verticalHeader()->hide();
        // Only the first table shows headers: "Aplicações" on columns 0 and 3, "Ano" on 2 and 5,
        // and the spacers stay blank.
        l->horizontalHeader()->setVisible(n == 1);
        if (n == 1) {
            QStringList titulos;
            for (int c = 0; c < partes.size(); ++c)
                titulos << (c % 3 == 0 ? QStringLiteral("Aplicações") : c % 3 == 2 ? QStringLiteral("Ano")
                                                                                   : QString());
            l->setHorizontalHeaderLabels(titulos);
        }
        l->verticalHeader()->setDefaultSectionSize(l->fontMetrics().height() + 4);
        // The height holds exactly one row, plus the header on the first table, so the ten tables
        // stack like lines of one list.
        l->setFixedHeight(l->verticalHeader()->defaultSectionSize() + (n == 1 ? l->horizontalHeader()->sizeHint().height() : 0) + 2);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int c = 0; c < partes.size(); ++c) {
            l->setColumnWidth(c, qRound(largura * partes[c]));
            auto* item = new QTableWidgetItem;
            // Even-numbered lines get a tinted background so neighbouring lines are easy to tell
            // apart.
            if (n % 2 == 0)
                item->setBackground(QColor(255, 217, 217));
            l->setItem(0, c, item);
        }
        corpo->addWidget(l);
        Aplicacoes << l;
    }
    // The lines follow the grid's current record, and the first call fills them for the row
    // already current.
    bind(fonte_, &TDataSource::recordMoved, this, [this] { mostraAplicacoes(); });
    bind(fonte_, &TDataSource::dataChanged, this, [this] { mostraAplicacoes(); });
    mostraAplicacoes();
}

void TFrmConsultaProdutoBase::mostraAplicacoes()
{
    const bool duplas = pares_ > 10;
    for (int n = 1; n <= Aplicacoes.size(); ++n) {
        QTableWidget* l = Aplicacoes[n - 1];
        QStringList textos;
        for (int par : duplas ? QList<int>{n, n + 10} : QList<int>{n}) {
            textos << campo(lista_, QStringLiteral("APLICACAO%1").arg(par).toLatin1().constData()) << QString()
                   << campo(lista_, QStringLiteral("ANOAPL%1").arg(par).toLatin1().constData());
        }
        for (int c = 0; c < textos.size(); ++c)
            l->item(0, c)->setText(textos[c]);
    }
}

void TFrmConsultaProdutoBase::escala()
{
    if (!pares_) {
        ScaleToUser(this);
        return;
    }
    // The auto-parts screens are drawn for 1360 x 768; the user's stored width only tells
    // whether to scale.
    const int guardada = Session::current().value(QStringLiteral("RESOLUCAO")).left(4).trimmed().toInt();
    // Only the first four characters of RESOLUCAO are compared, so "1360x768" gives 1360. A value
    // that does not parse gives 0, which differs from the screen width and so leads to scaling.
    if (guardada != TForm::screenSize().width())
        ScaleFromReference(1360, 768);
}

void TFrmConsultaProdutoBase::Edit1KeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QString texto = Edit1->text();
    // Enter does something only for text made only of digits and longer than seven characters:
    // "12345678" switches the search to the factory code, "1234567" does not.
    if (texto.isEmpty() || !SoNumeros(texto) || texto.size() <= 7)
        return;
    // Checking the radio sets coluna_ to the factory-code column. The text is cleared first so
    // that putting it back is a real change and its textChanged searches that column.
    Edit1->clear();
    findChild<QRadioButton*>(QStringLiteral("cxRadioButton1"))->setChecked(true);
    Edit1->setText(texto);
}

void TFrmConsultaProdutoBase::radioClick(QRadioButton* radio)
{
    // Finds the search column whose radio name matches. If none matches, coluna_ keeps its
    // previous value.
    for (const ColunaBusca& c : ColunasBusca())
        if (radio->objectName() == QLatin1String(c.radio))
            coluna_ = QLatin1String(c.coluna);
    if (!carregando_)
        Edit1->setFocus();
}

void TFrmConsultaProdutoBase::secaoEscolhida(bool porUsuario)
{
    Q_UNUSED(porUsuario);
    // Nothing is selected: keep the current filter. Picking a section unchecks "Todas" so that the
    // section filter takes effect.
    if (RxDBLookupCombo1->currentIndex() < 0)
        return;
    cxCheckBox2->setChecked(false);
    lista(SecaoEscolhida(estado()));
}

void TFrmConsultaProdutoBase::grupoEscolhido(bool porUsuario)
{
    Q_UNUSED(porUsuario);
    if (RxDBLookupCombo2->currentIndex() < 0)
        return;
    cxCheckBox3->setChecked(false);
    lista(GrupoEscolhido(estado()));
}

void TFrmConsultaProdutoBase::todasClick()
{
    lista(TodasSecoesClicada(estado()));
}

void TFrmConsultaProdutoBase::todosClick()
{
    lista(TodosGruposClicado(estado()));
}

void TFrmConsultaProdutoBase::carregaFiltros()
{
    CarregaSecoesGrupos(secoes_, grupos_, RxDBLookupCombo1, RxDBLookupCombo2);
}

void TFrmConsultaProdutoBase::FormShow()
{
    // C14
    carregando_ = true;
    // While carregando_ is set, clearing the box runs no search and re-clicking the checked radio
    // sets coluna_ without moving the focus.
    Edit1->clear();
    for (QRadioButton* r : Radios)
        if (r->isChecked())
            radioClick(r);
    carregando_ = false;
    carregaFiltros();

    // The user's saved filters: kTodos checks the matching "all" box. A name is looked up without
    // regard to case, and a name not in the list leaves the filter as it is.
    const auto [auxSecao, auxGrupo] = FiltrosDoUsuario();
    if (auxSecao == kTodos) {
        cxCheckBox2->setChecked(true);
    } else {
        const int i = RxDBLookupCombo1->findText(auxSecao, Qt::MatchFixedString);
        if (i >= 0) {
            RxDBLookupCombo1->setCurrentIndex(i);
            secaoEscolhida(false);
        }
    }
    if (auxGrupo == kTodos) {
        cxCheckBox3->setChecked(true);
    } else {
        const int i = RxDBLookupCombo2->findText(auxGrupo, Qt::MatchFixedString);
        if (i >= 0) {
            RxDBLookupCombo2->setCurrentIndex(i);
            grupoEscolhido(false);
        }
    }

    TIniFile ini(ProgramHome::resolve(kConsultaPreco));
    const QString filtro = ini.ReadString(kSecaoIni, QStringLiteral("FILTRO"));
    // A saved FILTRO checks its radio, and with carregando_ now off radioClick runs normally. A
    // FILTRO matching no entry changes nothing.
    for (const ColunaBusca& c : ColunasBusca())
        if (!filtro.isEmpty() && filtro == QLatin1String(c.filtro))
            findChild<QRadioButton*>(QLatin1String(c.radio))->setChecked(true);
    cxCheckBox1->setChecked(ini.ReadString(kSecaoIni, QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
    // Putting back the saved text fires textChanged and so runs the first search with the restored
    // column, approximate flag and filters.
    Edit1->setText(ini.ReadString(kSecaoIni, QStringLiteral("DESCRICAO")));

    Edit1->setFocus();
    Edit1->selectAll();
    AtualizaContador();
}

void TFrmConsultaProdutoBase::FormActivate()
{
    Edit1->setFocus();
    Edit1->selectAll();
}

void TFrmConsultaProdutoBase::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TeclaDaConsulta(this, Edit1, key, shift);
}

bool TFrmConsultaProdutoBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed in both the search box and the grid so the form's own key handling
        // does not see it again.
        if (watched == Edit1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            guarded([&] { Edit1KeyDown(key); });
            return true;
        }
        if (watched == RxDBGrid2 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            guarded([&] { Escolhe(true); });
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Image1
               && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A left click on the photo opens it like "Mostrar Foto", while a right click opens the
        // context menu.
        guarded([&] { MostrarFoto1Click(); });
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TFrmConsultaProdutoBase::RxDBGrid2TitleBtnClick(int column)
{
    bool& descendente = ordem();
    // Each header click reverses the direction before sorting, so repeated clicks alternate
    // between ascending and descending.
    descendente = !descendente;
    for (QRadioButton* r : Radios)
        if (r->isChecked())
            radioClick(r);
    // With swapped code columns a click on shown column 2 is sorted as position 3 and one on 3 as
    // position 2 (5 − column). Every other column keeps its index.
    const int posicao = trocaCodigos_ && (column == 2 || column == 3) ? 5 - column : column;
    // When the helper gives no instruction the list stays as it was, and only the counter is
    // refreshed.
    if (const std::optional<Instrucao> instrucao = OrdenadaPorTitulo(estado(), posicao, descendente))
        abre(*instrucao);
    AtualizaContador();
}

void TFrmConsultaProdutoBase::MarcaFotoAtualizada(int codpro, const QString& etiqueta)
{
    // With a tag, a marker file named after it is written under the photos folder; buscaFoto skips
    // restoring while that marker exists. Without a tag, the product row gets a new tag from
    // EtiquetaFoto instead.
    if (!etiqueta.isEmpty()) {
        TIniFile marca(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\fotos\\") + etiqueta + QStringLiteral(".txt")));
        marca.WriteString(QStringLiteral("FOTO"), QStringLiteral("CODIGO"), etiqueta);
        return;
    }
    // This writes the tag into the product row; the list shows it only after it is reopened.
    TADOCommand* c = DM()->Command1;
    c->setCommandText(QStringLiteral("update produto set ATUALIZAFOTOREDE = :etiqueta where codpro = :codpro"));
    c->Parameters.ParamByName(QStringLiteral("etiqueta")).setValue(produto::EtiquetaFoto(codpro, Clock::now()));
    c->Parameters.ParamByName(QStringLiteral("codpro")).setValue(codpro);
    c->Execute();
}

QString TFrmConsultaProdutoBase::buscaFoto()
{
    if (!lista_->Active() || lista_->IsEmpty())
        return {};
    const QString fotpro = campo(lista_, "FOTPRO");
    const int codpro = lista_->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
    const QString etiqueta = campo(lista_, "ATUALIZAFOTOREDE");
    QString arquivo = fotpro.trimmed().isEmpty() ? QString() : ProgramHome::resolve(fotpro);
    const QString marca = ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\fotos\\") + etiqueta + QStringLiteral(".txt"));
    // A stored copy is fetched only when FOTPRO is longer than three characters and the tag has no
    // marker file. The file is written only when the table has a non-null FOTO for the product and
    // DestinoRestauracao gives a path, and then the written file's name is returned.
    if (fotpro.size() > 3 && !QFileInfo::exists(marca)) {
        // A stored copy is written back only into the photo folder under the product's code.
        try {
            TADOQuery* foto = DM()->QuProdutoFoto;
            foto->Close();
            foto->SQL.Clear();
            foto->SQL.Add(QStringLiteral("select * from produtofoto"));
            foto->SQL.Add(QStringLiteral("where CODPRO = :codpro"));
            foto->SQL.Add(QStringLiteral("order by codpro limit 1"));
            foto->ParamByName(QStringLiteral("codpro")).setValue(codpro);
            foto->Open();
            const QString destino = produto::DestinoRestauracao(codpro, fotpro);
            // When any of these conditions fails nothing is written, and the FOTPRO path is
            // returned as it stands, even if no file is there.
            if (!foto->IsEmpty() && !foto->FieldByName(QStringLiteral("FOTO"))->IsNull() && !destino.isEmpty()) {
                QFile f(ProgramHome::resolveForWrite(destino));
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    f.write(foto->FieldByName(QStringLiteral("FOTO"))->AsBytes());
                    f.close();
                    arquivo = f.fileName();
                    MarcaFotoAtualizada(codpro, etiqueta);
                }
            }
        } catch (const std::exception&) {
            // The photo counts as missing.
        }
    }
    return arquivo;
}

void TFrmConsultaProdutoBase::RxDBGrid2CellClick()
{
    const QString arquivo = buscaFoto();
    QPixmap p;
    // Falls back to the placeholder when the file is missing, too large, or fails to load. If the
    // placeholder does not load either, the box is cleared.
    if (!arquivo.isEmpty() && QFileInfo::exists(arquivo) && QFileInfo(arquivo).size() <= kMaiorFotoNaTela)
        p.load(arquivo);
    if (p.isNull())
        p.load(ProgramHome::resolve(QLatin1String(produto::Placeholder)));
    if (p.isNull()) {
        Image1->clear();
        return;
    }
    Image1->setPixmap(p.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFrmConsultaProdutoBase::MostrarFoto1Click()
{
    const QString arquivo = buscaFoto();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
        ShowMessage(QStringLiteral("Foto não encontrada."));
        return;
    }
    // Products marked FOTCONFPRO = "S" open in the system's viewer; others open in the program's
    // modal photo window.
    if (campo(lista_, "FOTCONFPRO") == QLatin1String("S")) {
        SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
        return;
    }
    TFrmFotoProduto visor(this);
    visor.Arquivo = arquivo;
    visor.ShowModal();
}

void TFrmConsultaProdutoBase::MostrarFotonoWindows1Click()
{
    const QString arquivo = buscaFoto();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
        ShowMessage(QStringLiteral("Foto não encontrada."));
        return;
    }
    SystemServices::instance().openUrl(QUrl::fromLocalFile(arquivo));
}

void TFrmConsultaProdutoBase::Copiar1Click()
{
    if (!lista_->Active() || lista_->IsEmpty())
        return;
    // The price is rounded to two places before it is put into the clipboard text, after the
    // factory code, description and brand.
    const double preco = Arredonda(lista_->FieldByName(QStringLiteral("PREPRO"))->AsFloat(), 2);
    SystemServices::instance().setClipboardText(QStringLiteral("Produto: ") + campo(lista_, "IDEPRO") + QStringLiteral(" / ")
                                                + campo(lista_, "DESPRO") + QStringLiteral(" / ") + campo(lista_, "MARPRO")
                                                + QStringLiteral(" / R$: ") + FloatToStr(preco));
}

void TFrmConsultaProdutoBase::Escolhe(bool porTecla)
{
    Q_UNUSED(porTecla);
    // The choice is stored before Close, whose FormClose then saves the search settings.
    GuardaResultado();
    Close();
}

void TFrmConsultaProdutoBase::cxButton5Click()
{
    Close();
}

void TFrmConsultaProdutoBase::GravaConfiguracao()
{
    TIniFile ini(ProgramHome::resolveForWrite(kConsultaPreco));
    // Only a checked radio with a non-empty filter name is saved, so choosing a radio without one
    // leaves the previous FILTRO in the file.
    for (const ColunaBusca& c : ColunasBusca())
        if (findChild<QRadioButton*>(QLatin1String(c.radio))->isChecked() && *c.filtro)
            ini.WriteString(kSecaoIni, QStringLiteral("FILTRO"), QLatin1String(c.filtro));
    ini.WriteString(kSecaoIni, QStringLiteral("DESCRICAO"), Edit1->text());
    ini.WriteString(kSecaoIni, QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));

    // Saves "all" as kTodos, or else the combo's text, which FormShow later matches by name.
    const QString secao = cxCheckBox2->isChecked() ? kTodos : RxDBLookupCombo1->currentText();
    const QString grupo = cxCheckBox3->isChecked() ? kTodos : RxDBLookupCombo2->currentText();
    TADOCommand gravaFiltro(nullptr, DM()->Connect);
    gravaFiltro.setCommandText(QStringLiteral("update usuario set AUXSECAO = :secao, AUXGRUPO = :grupo where CODUSU = :codusu"));
    gravaFiltro.Parameters.ParamByName(QStringLiteral("secao")).setValue(secao);
    gravaFiltro.Parameters.ParamByName(QStringLiteral("grupo")).setValue(grupo);
    gravaFiltro.Parameters.ParamByName(QStringLiteral("codusu")).setValue(Session::current().user());
    gravaFiltro.Execute();

    // Widths are written when one differs from its starting value or when none are stored yet. A
    // first close therefore stores the computed widths, and the next opening takes the stored path
    // in leLarguras.
    const QList<ColunaGrade> cols = colunasGrade().mid(0, RxDBGrid2->Columns().size());
    bool mudou = false;
    QList<int> atuais;
    for (int i = 0; i < cols.size(); ++i) {
        atuais << atuais_.value(i);
        mudou = mudou || atuais[i] != larguras_.value(i);
    }
    TIniFile medidas(ProgramHome::resolveForWrite(kConfigIni));
    const bool semMedidas = medidas.ReadString(kMedidas, QStringLiteral("IDEPRO")).isEmpty();
    if (!mudou && !semMedidas)
        return;
    // Only keys whose stored text differs are rewritten.
    for (int i = 0; i < cols.size(); ++i)
        if (medidas.ReadString(kMedidas, QLatin1String(cols[i].chave)) != QString::number(atuais[i]))
            medidas.WriteInteger(kMedidas, QLatin1String(cols[i].chave), atuais[i]);
}

void TFrmConsultaProdutoBase::FormClose(TCloseAction& action)
{
    GravaConfiguracao();
    action = caFree;
}

// ---------------------------------------------------------------- the plain picker

TFrmConsultaProduto::TFrmConsultaProduto(QWidget* owner)
    : TFrmConsultaProdutoBase(owner, QStringLiteral("FrmConsultaProduto"),
                              {Picker::Plain, DM()->QuProdutoConsulta, QStringLiteral("select *  from produto"), QStringLiteral("Cód. &Interno")})
{
    Show();
}

QString TFrmConsultaProduto::PegaCodPro()
{
    return PickerResults::of(Picker::Plain).values().CodPro;
}

void TFrmConsultaProduto::GuardaResultado()
{
    ProdutoEscolhido r;
    r.CodPro = campo(Lista(), "CODPRO");
    PickerResults::of(Picker::Plain).choose(r);
}

// Before closing, the shared product query is reopened with the visible products ordered by
// description.
void TFrmConsultaProduto::cxButton5Click()
{
    Instrucao{{QStringLiteral("select *  from produto"), QStringLiteral("where invisivel = \"N\""), QStringLiteral("order by despro")}, {}}
        .abre(Lista());
    Close();
}

// ---------------------------------------------------------------- the quick-sale picker

TFrmConsultaProduto2::TFrmConsultaProduto2(QWidget* owner)
    : TFrmConsultaProduto2(owner, QStringLiteral("FrmConsultaProduto2"),
                           {Picker::QuickSale, DM()->QuProduto, QStringLiteral("select * from produto"), QStringLiteral("Cód. &Int")})
{
    Show();
}

TFrmConsultaProduto2::TFrmConsultaProduto2(QWidget* owner, const QString& name, const OpcoesConsulta& opcoes)
    : TFrmConsultaProdutoBase(owner, name, opcoes)
{
}

void TFrmConsultaProduto2::GuardaResultado()
{
    TADOQuery* venda = DM()->QuVenda;
    QString atacado;
    // The current sale's ATACADO flag, empty when no sale is open. ProdutoDaLinha then takes the
    // wholesale price only when the flag is "S".
    if (venda->Active() && !venda->IsEmpty())
        if (TField* f = venda->FindField(QStringLiteral("ATACADO")))
            atacado = f->AsString();
    PickerResults::of(Picker::QuickSale).choose(ProdutoDaLinha(Lista(), atacado));
}

// clang-format off
QString TFrmConsultaProduto2::PegaCodPro() { return PickerResults::of(Picker::QuickSale).values().CodPro; }
// Like PegaCodPro, each getter reads the last quick-sale choice without taking it, so
// PickerResults::take still answers the opener afterwards.
QString TFrmConsultaProduto2::PegaIdePro() { return PickerResults::of(Picker::QuickSale).values().IdePro; }
QString TFrmConsultaProduto2::PegaDesPro() { return PickerResults::of(Picker::QuickSale).values().DesPro; }
QString TFrmConsultaProduto2::PegaCodigoNCM() { return PickerResults::of(Picker::QuickSale).values().CodigoNCM; }
QString TFrmConsultaProduto2::PegaEANTrib() { return PickerResults::of(Picker::QuickSale).values().EANTrib; }
QString TFrmConsultaProduto2::PegaEAN() { return PickerResults::of(Picker::QuickSale).values().EAN; }
QString TFrmConsultaProduto2::PegaInformacao() { return PickerResults::of(Picker::QuickSale).values().Informacao; }
QString TFrmConsultaProduto2::PegaMargem() { return PickerResults::of(Picker::QuickSale).values().Margem; }
QString TFrmConsultaProduto2::PegaCusto() { return PickerResults::of(Picker::QuickSale).values().Custo; }
QString TFrmConsultaProduto2::PegaUnidade() { return PickerResults::of(Picker::QuickSale).values().Unidade; }
QString TFrmConsultaProduto2::PegaPreco() { return PickerResults::of(Picker::QuickSale).values().Preco; }
// clang-format on

// ---------------------------------------------------------------- the auto-parts pickers

TFrmConsultaProduto3::TFrmConsultaProduto3(QWidget* owner)
    : TFrmConsultaProdutoBase(owner, QStringLiteral("FrmConsultaProduto3"),
                              {Picker::Plain, DM()->QuProdutoConsulta, QStringLiteral("select * from produto"),
                               QStringLiteral("Cód. &Interno"), 20, true})
{
    Show();
}

void TFrmConsultaProduto3::GuardaResultado()
{
    ProdutoEscolhido r;
    r.CodPro = campo(Lista(), "CODPRO");
    PickerResults::of(Picker::Plain).choose(r);
}

// Its own static direction, so sorting on an auto-parts screen does not change the direction of
// the other screens.
bool& TFrmConsultaProduto3::ordem()
{
    static bool descendente = true;
    return descendente;
}

TFrmConsultaProduto4::TFrmConsultaProduto4(QWidget* owner)
    : TFrmConsultaProduto2(owner, QStringLiteral("FrmConsultaProduto4"),
                           {Picker::QuickSale, DM()->QuProduto, QStringLiteral("select * from produto"), QStringLiteral("&Cód. Interno"), 10})
{
    Show();
}

// Same separate static direction for the quick-sale auto-parts screen.
bool& TFrmConsultaProduto4::ordem()
{
    static bool descendente = true;
    return descendente;
}

namespace {

// Gives false before the data module exists. Otherwise the AUTOPECAS setting is read afresh on
// each call.
bool autopecas()
{
    return DM() && configText(QStringLiteral("AUTOPECAS")) == QLatin1String("S");
}

// One slot per menu item: the auto-parts setting decides the class when a new screen is made,
// and an open screen of either class is brought to the front.
template <typename Comum, typename Autopecas>
FormCatalog::Factory escolhe()
{
    // The setting is read each time a screen is made, so a change to it affects only the next new
    // screen.
    return [](QWidget* owner) -> TForm* {
        if (autopecas())
            return new Autopecas(owner);
        return new Comum(owner);
    };
}

} // namespace

// The menu item names are the ones document forms use to open the plain and quick-sale pickers,
// each paired with its catalog class name and factory.
void registerLookupForms()
{
    auto& catalog = FormCatalog::instance();
    catalog.add(QStringLiteral("consultprodutoINV1"), QStringLiteral("TFrmConsultaProduto"),
                escolhe<TFrmConsultaProduto, TFrmConsultaProduto3>());
    catalog.add(QStringLiteral("consultaprodutoinv21"), QStringLiteral("TFrmConsultaProduto2"),
                escolhe<TFrmConsultaProduto2, TFrmConsultaProduto4>());
}

} // namespace zedmar
