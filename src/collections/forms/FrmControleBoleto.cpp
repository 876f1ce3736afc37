/*
 * Manages payment-slip titles stored in a per-profile table, all shown through one shared
 * data-module query (`titulos_`, via `ds_`), so every tab, search and output replaces that query's
 * SQL through `lista` and leaves its cursor somewhere new. The constructor builds five tabs:
 * entry, open list, settled list, remittance and return; switching tabs reloads the matching list.
 * Output paths (print, PDF, e-mail, messaging hook) fill the `TZERuBoleto` component through
 * `PreencheTitulo`, which chains `validaConta`, `escolheBanco`, `preencheCedente` and
 * `preencheDados`; `acumulaTitulos_` makes it append instead of clearing, so several titles go
 * into one output. `GeraRemessa` writes a remittance file and marks its titles sent, and
 * `LeRetorno` reads a return file and settles titles and linked receivables in one transaction.
 * `FormClose` must run to hand the shared query back with its design SQL.
 */
#include "collections/forms/FrmControleBoleto.h"

#include "app/Funcoes.h"
#include "app/FrmPrincipal.h"
#include "collections/boleto/BoletoException.h"
#include "collections/boleto/ZERuBanco.h"
#include "collections/boleto/ZERuBoleto.h"
#include "collections/boleto/ZERuCedente.h"
#include "collections/boleto/ZERuTitulo.h"
#include "collections/boletoprint/ZERuBoletoFCFortes.h"
#include "collections/forms/BoletoForms.h"
#include "collections/forms/FrmBoletoConfig.h"
#include "data/DM.h"
#include "finance/Financeiro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/BoundSql.h"
#include "platform/data/NextNumber.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/os/SystemServices.h"
#include "platform/services/Session.h"
#include "platform/core/RoundABNT.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace zedmar {

using boletoforms::perfil;

namespace {

// Removes every occurrence of the six separators from its own copy and keeps everything else,
// spaces included: "1234-5" becomes "12345" and "01.234/0001" becomes "012340001". Agency, account
// and cedente codes pass through it before they reach the cedente.
QString semPontuacao(QString s)
{
    for (const char* c : {"-", ".", "/", ",", "(", ")"})
        s.remove(QLatin1String(c));
    return s;
}

} // namespace

/// What the title and its payer need of one row, read once.
struct TituloLinha {
    qint64 codbol = 0;
    qint64 codcli = 0;
    QString numbol, nosbol, insbol, linhadig;
    // `probol` and `prazodev` stay invalid QDates when their columns are null; `preencheDados`
    // tests `isValid()` on them to decide whether to set protest and write-off dates.
    QDate emibol, venbol, probol, prazodev;
    // `jurbol` is a money amount and `juros` holds the JUROSPORCENTO percentage, which
    // `preencheDados` hands to the title as its fine percent.
    double vlrbol = 0, ababol = 0, desbol = 0, jurbol = 0, juros = 0;
};

// Copies the row under q's cursor into a `TituloLinha`, so callers must position q first. Later
// steps that move the cursor or refresh the query then cannot change the values in use. Numbers
// are trimmed; instructions and the stored digitable line are kept as read.
static TituloLinha linhaAtual(TADOQuery* q)
{
    auto f = [q](const char* c) { return q->FieldByName(QString::fromLatin1(c)); };
    TituloLinha l;
    l.codbol = f("CODBOL")->AsLargeInt();
    l.codcli = f("CODCLI")->AsLargeInt();
    l.numbol = f("NUMBOL")->AsString().trimmed();
    l.nosbol = f("NOSBOL")->AsString().trimmed();
    l.insbol = f("INSBOL")->AsString();
    l.linhadig = f("LINHADIG")->AsString();
    l.emibol = f("EMIBOL")->AsDate();
    l.venbol = f("VENBOL")->AsDate();
    // A null date becomes an invalid QDate, so no protest or write-off date is set from an empty
    // column.
    l.probol = f("PROBOL")->IsNull() ? QDate() : f("PROBOL")->AsDate();
    l.prazodev = f("PRAZODEV")->IsNull() ? QDate() : f("PRAZODEV")->AsDate();
    l.vlrbol = f("VLRBOL")->AsFloat();
    l.ababol = f("ABABOL")->AsFloat();
    l.desbol = f("DESBOL")->AsFloat();
    l.jurbol = f("JURBOL")->AsFloat();
    l.juros = f("JUROSPORCENTO")->AsFloat();
    return l;
}

// Profile number 2 selects the second table's query and data source; any other number selects the
// default pair. After the widgets exist, the open titles are listed by code and the cursor goes to
// the last one, so the newest title is current when the form shows.
TFrmControleBoleto::TFrmControleBoleto(QWidget* owner, int numero, const QString& name)
    : TForm(owner, name), perfil_(perfil(numero)), boleto_(std::make_unique<TZERuBoleto>()),
      impressao_(std::make_unique<TZERuBoletoFCFortes>())
{
    setCaption(QStringLiteral("Controle de Boletos"));
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    TDM* dm = DM();
    // `titulos_` and `ds_` belong to the data module and are shared with other forms, which is why
    // `FormClose` restores the query's design text.
    titulos_ = perfil_.numero == 2 ? dm->QuBoleto3 : dm->QuBoleto;
    ds_ = perfil_.numero == 2 ? dm->DsBoleto3 : dm->DsBoleto;
    // The printer renders whatever title list `boleto_` holds at print time; both objects are
    // owned by this form.
    impressao_->SetZERuBoleto(boleto_.get());
    impressao_->SetDirLogo(QStringLiteral("c:\\Zedmar\\ajuda\\Colorido"));
    impressao_->MargemSuperior = 2;
    impressao_->MargemEsquerda = 5;
    impressao_->MargemDireita = 2;
    // These are starting values only: `escolheBanco` resets the collection type from the company's
    // bank code before each output, and `preencheCedente` sets `ResponEmissao` again.
    boleto_->Cedente().ResponEmissao = TZERuResponEmissao::tbCliEmite;
    boleto_->Banco().SetTipoCobranca(TZERuTipoCobranca::cobSantander);

    auto* main = new QVBoxLayout(this);
    auto* cabecalho = new QHBoxLayout();
    LabelTitulo = new QLabel(QStringLiteral("Controle de Boletos"), this);
    LabelTitulo->setObjectName(QStringLiteral("LabelTitulo"));
    QFont f = LabelTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    LabelTitulo->setFont(f);
    cabecalho->addWidget(LabelTitulo, 1);
    cxButton12 = new QPushButton(QStringLiteral("Configurações"), this);
    cxButton12->setObjectName(QStringLiteral("cxButton12"));
    cxButton6 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    cxButton11 = new QPushButton(QStringLiteral("Ajuda"), this);
    cxButton11->setObjectName(QStringLiteral("cxButton11"));
    cabecalho->addWidget(cxButton11);
    cabecalho->addWidget(cxButton12);
    cabecalho->addWidget(cxButton6);
    main->addLayout(cabecalho);
    bind(cxButton6, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxButton11, &QPushButton::clicked, this,
         [] { AbreVideo(QStringLiteral("boletos")); });
    // The configuration dialog follows the profile, in the same way the data source does.
    bind(cxButton12, &QPushButton::clicked, this, [this] {
        if (perfil_.numero == 2)
            FrmBoleto3Config()->ShowModal();
        else
            FrmBoleto2Config()->ShowModal();
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = criaCadastro();
    PageControl1->addTab(TabSheet1, QStringLiteral("C&adastrar {F9}"));
    TabSheet2 = criaLista(dxDBGrid1, QStringLiteral("TabSheet2"), true);
    PageControl1->addTab(TabSheet2, QStringLiteral("B&oletos em Aberto {F10}"));
    TabSheet3 = criaLista(dxDBGrid2, QStringLiteral("TabSheet3"), false);
    PageControl1->addTab(TabSheet3, QStringLiteral("&Boletos Baixado {F12}"));
    TabSheet5 = criaRemessa();
    PageControl1->addTab(TabSheet5, QStringLiteral("Remessa"));
    TabSheet4 = criaRetorno();
    PageControl1->addTab(TabSheet4, QStringLiteral("Retorno"));
    main->addWidget(PageControl1, 1);
    // All tabs share `titulos_`, so opening a list tab reruns its query. Opening the entry tab
    // only refreshes the enabled state and keeps whatever record the last list left current.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* w = PageControl1->currentWidget();
        if (w == TabSheet2)
            ListaAbertos();
        else if (w == TabSheet3)
            ListaBaixados();
        else if (w == TabSheet5)
            MostraRemessa();
        else if (w == TabSheet4)
            MostraRetorno();
        else if (w == TabSheet1)
            mostraRegistro();
    });

    ScaleToUser(this);
    // The bank description is added to the title only when the account number is not blank and
    // BOLETOATIVO is exactly "S".
    if (empresa(QStringLiteral("BancoNumeroConta")).trimmed().size() && empresa(QStringLiteral("BOLETOATIVO")) == QLatin1String("S"))
        LabelTitulo->setText(QStringLiteral("Controle de Boletos - ")
                             + boletoforms::descricaoPerfil(empresa(QStringLiteral("BancoNome")), empresa(QStringLiteral("BancoCodigoAge")),
                                                            empresa(QStringLiteral("BancoNumeroConta"))));
    mostraTaxa();
    // One export folder per document type; `caminhoExportado` accepts the same five names as
    // folder parts when it builds PDF paths for e-mail.
    for (const char* pasta : {"NFE", "PED", "VEN", "OS", "PED2"})
        QDir().mkpath(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Exportado\\") + QLatin1String(pasta)));
    // Opening list: open titles (conbol 'N') in ascending code order, so `Last()` reaches the
    // highest code.
    lista(QStringLiteral("select * from %1 where conbol = 'N' order by codbol").arg(tabela()));
    titulos_->Last();
    mostraRegistro();
    Show();
}

TFrmControleBoleto::~TFrmControleBoleto() = default;

// Builds the entry tab, where every editor is bound to `ds_` and field CONBOL decides, through
// `mostraRegistro`, whether the editors can be used. Rows advance by explicit `++row` or by
// `row++` in the call that places a row's last widget, so the order of these calls is the layout.
QWidget* TFrmControleBoleto::criaCadastro()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(pagina);
    auto* conteudo = new QWidget(pagina);
    auto* grid = new QGridLayout(conteudo);
    int row = 0;
    // Captures `row` by reference, so each label and editor land on the row current at the call;
    // the label goes in column `coluna` and the editor in `coluna + 1`.
    auto rotulo = [&](const QString& texto, QWidget* w, int coluna = 0) {
        auto* l = new QLabel(texto, conteudo);
        l->setBuddy(w);
        grid->addWidget(l, row, coluna);
        grid->addWidget(w, row, coluna + 1);
    };
    auto edit = [&](const QString& nome, const QString& campo) { return new TDBEdit(conteudo, nome, ds_, campo); };

    DBLookupCliente = new TDBLookupComboBox(conteudo, QStringLiteral("DBLookupCliente"));
    DBLookupCliente->setListSource(DM()->DsCliente);
    DBLookupCliente->setKeyField(QStringLiteral("CODCLI"));
    DBLookupCliente->setListField(QStringLiteral("NOMCLI"));
    DBLookupCliente->setDataSource(ds_);
    DBLookupCliente->setDataField(QStringLiteral("CODCLI"));
    rotulo(QStringLiteral("Cliente:"), DBLookupCliente);
    grid->addWidget(DBLookupCliente, row, 1, 1, 2);
    cxButton4 = new QPushButton(QStringLiteral("Consulta Cliente"), conteudo);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    // The post-increment closes the client row after its button is placed.
    grid->addWidget(cxButton4, row++, 3);
    bind(cxButton4, &QPushButton::clicked, this, [this] { consultaCliente(); });
    DBEdit4 = edit(QStringLiteral("DBEdit4"), QStringLiteral("NUMBOL"));
    rotulo(QStringLiteral("Seu Número:"), DBEdit4);
    DBEditNOSBOL = edit(QStringLiteral("DBEditNOSBOL"), QStringLiteral("NOSBOL"));
    rotulo(QStringLiteral("Nosso Número:"), DBEditNOSBOL, 2);
    ++row;
    DBDateEditEMIBOL = edit(QStringLiteral("DBDateEditEMIBOL"), QStringLiteral("EMIBOL"));
    rotulo(QStringLiteral("Emissão:"), DBDateEditEMIBOL);
    DBDateEdit1 = edit(QStringLiteral("DBDateEdit1"), QStringLiteral("VENBOL"));
    rotulo(QStringLiteral("Vencimento:"), DBDateEdit1, 2);
    ++row;
    fcCalcEdit4 = edit(QStringLiteral("fcCalcEdit4"), QStringLiteral("VLRBOL"));
    rotulo(QStringLiteral("Valor do Título:"), fcCalcEdit4);
    LBTaxaBoleto = new QLabel(conteudo);
    LBTaxaBoleto->setObjectName(QStringLiteral("LBTaxaBoleto"));
    // Stays hidden until `mostraTaxa` finds a positive BOLETOTAXA.
    LBTaxaBoleto->setVisible(false);
    grid->addWidget(LBTaxaBoleto, row, 2);
    ++row;
    DBDateEditPRAZODEV = edit(QStringLiteral("DBDateEditPRAZODEV"), QStringLiteral("PRAZODEV"));
    rotulo(QStringLiteral("Limite /p Pag.:"), DBDateEditPRAZODEV);
    rotulo(QStringLiteral("Protestar em:"), edit(QStringLiteral("DBDateEditPROBOL"), QStringLiteral("PROBOL")), 2);
    ++row;
    rotulo(QStringLiteral("Abater:"), edit(QStringLiteral("DBEditABABOL"), QStringLiteral("ABABOL")));
    rotulo(QStringLiteral("Desconto de:"), edit(QStringLiteral("DBEditDESBOL"), QStringLiteral("DESBOL")), 2);
    ++row;
    rotulo(QStringLiteral("Juros de R$:"), edit(QStringLiteral("DBEditJURBOL"), QStringLiteral("JURBOL")));
    rotulo(QStringLiteral("Juros de %:"), edit(QStringLiteral("DBEditJUROSPORCENTO"), QStringLiteral("JUROSPORCENTO")), 2);
    ++row;
    DBMemo2 = new TDBMemo(conteudo, QStringLiteral("DBMemo2"));
    DBMemo2->setDataSource(ds_);
    DBMemo2->setDataField(QStringLiteral("INSBOL"));
    DBMemo2->setMaximumHeight(70);
    rotulo(QStringLiteral("Instruções:"), DBMemo2);
    grid->addWidget(DBMemo2, row, 1, 1, 2);
    cxButton5 = new QPushButton(QStringLiteral("Alterar Instruções Padrão"), conteudo);
    cxButton5->setObjectName(QStringLiteral("cxButton5"));
    grid->addWidget(cxButton5, row++, 3, Qt::AlignTop);
    bind(cxButton5, &QPushButton::clicked, this, [] { FormCatalog::instance().openItem(QStringLiteral("Boleto1")); });
    DBMemo1 = new TDBMemo(conteudo, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(ds_);
    DBMemo1->setDataField(QStringLiteral("OBSBOL"));
    DBMemo1->setMaximumHeight(70);
    rotulo(QStringLiteral("Obs. Interna:"), DBMemo1);
    grid->addWidget(DBMemo1, row, 1, 1, 2);
    cxButtonWhats = new QPushButton(QStringLiteral("WhatsApp"), conteudo);
    cxButtonWhats->setObjectName(QStringLiteral("cxButtonWhats"));
    cxButtonWhats->setToolTip(QStringLiteral("Enviar Mensagem WhatsApp"));
    grid->addWidget(cxButtonWhats, row++, 3, Qt::AlignTop);
    bind(cxButtonWhats, &QPushButton::clicked, this, [this] { EnviaWhatsApp(); });
    DBEditLINHADIG = edit(QStringLiteral("DBEditLINHADIG"), QStringLiteral("LINHADIG"));
    // The digitable line is computed, not typed: `PreencheTitulo` writes it to the table whenever
    // the computed line differs from the stored one.
    DBEditLINHADIG->setReadOnly(true);
    rotulo(QStringLiteral("Linha Digitável:"), DBEditLINHADIG);
    grid->addWidget(DBEditLINHADIG, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
    layout->addWidget(scrollArea(conteudo, QStringLiteral("ScrollBox1")), 1);

    auto* rodape = new QHBoxLayout();
    cxDBNavigator1 = new TDBNavigator(pagina, QStringLiteral("cxDBNavigator1"));
    cxDBNavigator1->setDataSource(ds_);
    cxDBNavigator1->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
                                       TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
                                       TDBNavigator::nbCancel, TDBNavigator::nbRefresh});
    cxDBNavigator1->setHint(TDBNavigator::nbInsert, QStringLiteral("Novo {F5}"));
    cxDBNavigator1->setHint(TDBNavigator::nbDelete, QStringLiteral("Excluir {F8}"));
    cxDBNavigator1->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar {F7}"));
    cxDBNavigator1->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar {F6}"));
    cxDBNavigator1->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar {Esc}"));
    cxDBNavigator1->setHint(TDBNavigator::nbRefresh, QStringLiteral("Exportar"));
    // Action buttons set `handled` so the navigator's own insert, delete, post or cancel never
    // runs; they go through `NovoBoleto`, `ExcluiBoleto` and `GravaBoleto` with their checks and
    // numbering instead.
    cxDBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        switch (button) {
        case TDBNavigator::nbInsert: NovoBoleto(); break;
        case TDBNavigator::nbDelete: ExcluiBoleto(); break;
        case TDBNavigator::nbEdit: titulos_->Edit(); break;
        case TDBNavigator::nbPost: GravaBoleto(); break;
        case TDBNavigator::nbCancel:
            if (editando())
                titulos_->Cancel();
            mostraRegistro();
            break;
        // The refresh button, relabelled "Exportar", exports a PDF instead of refreshing.
        case TDBNavigator::nbRefresh: Exporta(); break;
        // Move buttons first drop any pending edit, then return `handled = false` so the navigator
        // performs the move.
        default:
            if (editando())
                titulos_->Cancel();
            handled = false; // the moves themselves
            break;
        }
    };
    // Every cursor move updates the record counter and enables or disables the entry fields for
    // settled titles.
    bind(ds_, &TDataSource::recordMoved, this, [this] { mostraRegistro(); });
    // Reacts only while a record is being edited. VLRBOL recalculates JURBOL and VENBOL
    // recalculates PRAZODEV, both only on the entry tab. A CONFREMESSA change on the remittance
    // tab offers to copy the value to all listed titles, asking once per `MostraRemessa` load
    // because that method resets `perguntouTodos_`.
    bind(ds_, &TDataSource::recordChanged, this, [this](TField* campo) {
        if (!campo || !editando())
            return;
        const QString nome = campo->FieldName().toUpper();
        if (nome == QLatin1String("VLRBOL") && PageControl1->currentWidget() == TabSheet1)
            mostraJuros();
        else if (nome == QLatin1String("VENBOL") && PageControl1->currentWidget() == TabSheet1)
            mostraLimite();
        else if (nome == QLatin1String("CONFREMESSA") && PageControl1->currentWidget() == TabSheet5 && !aplicaTodos_ && !perguntouTodos_) {
            perguntouTodos_ = true;
            if (MessageBox(QStringLiteral("Gostaria de efetuar esta ação para os demais boletos listados abaixo ?"), QStringLiteral("Aviso"),
                           mb::YesNo)
                == MsgResult::Yes) {
                aplicaTodos_ = true;
                valorTodos_ = campo->AsString();
                // Deferred to the event loop, so `aplicaATodos` walks and requeries the dataset
                // only after this change notification has returned.
                QTimer::singleShot(0, this, [this] { aplicaATodos(); });
            }
        }
    });
    rodape->addWidget(cxDBNavigator1);
    // `mostraRegistro` writes the navigator's record text into this label.
    GroupBox5 = new QLabel(pagina);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    rodape->addWidget(GroupBox5);
    rodape->addStretch(1);
    cxExportar = new QPushButton(QStringLiteral("Exportar"), pagina);
    cxExportar->setObjectName(QStringLiteral("cxExportar"));
    bind(cxExportar, &QPushButton::clicked, this, [this] { Exporta(); });
    rodape->addWidget(cxExportar);
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), pagina);
    imprimir->setObjectName(QStringLiteral("cxImprimir"));
    bind(imprimir, &QPushButton::clicked, this, [this] { ImprimeGrupo(); });
    rodape->addWidget(imprimir);
    cxEmail = new QPushButton(QStringLiteral("Envia por E-mail"), pagina);
    cxEmail->setObjectName(QStringLiteral("cxEmail"));
    bind(cxEmail, &QPushButton::clicked, this, [this] { EnviaEmail(); });
    rodape->addWidget(cxEmail);
    cxButton8 = new QPushButton(QStringLiteral("Atualizar"), pagina);
    cxButton8->setObjectName(QStringLiteral("cxButton8"));
    bind(cxButton8, &QPushButton::clicked, this, [this] { AtualizaJuros(); });
    rodape->addWidget(cxButton8);
    layout->addLayout(rodape);
    return pagina;
}

namespace {

/// Column widths as fractions of the list's width (the form's width less its margins), never
/// narrower than the column's caption, so no amount column is cut at 1366 pixels.
struct Coluna {
    const char* campo;
    const char* titulo;
    double parte; ///< of a 1366-pixel screen
};

/// The list's columns, each as wide as its part of the screen and never narrower than its title.
// Titles with their share of the grid's width: the grid measures the shares on every resize,
// so the columns fill it and it never scrolls sideways, and a title is never narrower than
// its text.
void colunasPorParte(TDBGrid* grid, std::initializer_list<Coluna> lista)
{
    // The shares are measured against 1366 - 70 = 1296 pixels: a share of 0.26 gives
    // lround(336.96) = 337 pixels. A caption whose text plus 18 pixels is wider wins, and the raw
    // shares go to `setColumnShares` for the grid to rescale on resize.
    const int base = 1366 - 70;
    const QFontMetrics fm(grid->font());
    QList<TColumn> colunas;
    QList<double> partes;
    for (const Coluna& c : lista) {
        const QString titulo = QString::fromUtf8(c.titulo);
        colunas.append(TColumn{QLatin1String(c.campo), titulo,
                               std::max(int(std::lround(c.parte * base)), fm.horizontalAdvance(titulo) + 18)});
        partes.append(c.parte);
    }
    grid->setColumns(colunas);
    grid->setColumnShares(partes);
}

// Creates a radio button, names it, adds it to `l` and returns it. With no button group,
// exclusivity comes from Qt's auto-exclusive siblings, so each group box holds its own set of
// choices.
QRadioButton* opcao(QWidget* pai, QLayout* l, const QString& texto, const char* nome)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    l->addWidget(r);
    return r;
}

// Creates a named button without placing it; the caller adds it to a layout.
QPushButton* botao(QWidget* pai, const QString& texto, const char* nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Date picker used by the list filters, starting at today and shown as dd/MM/yyyy.
QDateEdit* campoData(QWidget* pai, const char* nome, const QString& dica)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setToolTip(dica);
    d->setDate(Clock::today());
    return d;
}

} // namespace

// Builds the open list (`ab` true) or the settled list. Its controls are stored in the `Busca`
// struct chosen by `ab`, which `busca`, `colunaBusca` and the period filters read later. `grid` is
// an out-parameter, so the member `dxDBGrid1` or `dxDBGrid2` is set before the lambdas below
// capture it.
QWidget* TFrmControleBoleto::criaLista(TDBGrid*& grid, const QString& nome, bool ab)
{
    Busca& b = ab ? abertos : baixados;
    auto* pagina = new QWidget(this);
    pagina->setObjectName(nome);
    auto* layout = new QVBoxLayout(pagina);
    auto* linha = new QHBoxLayout();
    b.texto = new QLineEdit(pagina);
    b.texto->setObjectName(ab ? QStringLiteral("Edit2") : QStringLiteral("Edit1"));
    linha->addWidget(new QLabel(QStringLiteral("Descrição:"), pagina));
    linha->addWidget(b.texto, 1);
    b.aproximada = new QCheckBox(QStringLiteral("Consulta Aproximada"), pagina);
    b.aproximada->setObjectName(ab ? QStringLiteral("cxCheckBox1") : QStringLiteral("cxCheckBox2"));
    linha->addWidget(b.aproximada);
    auto* por = new QGroupBox(QStringLiteral("Por"), pagina);
    auto* porLayout = new QHBoxLayout(por);
    porLayout->setContentsMargins(4, 0, 4, 0);
    b.codigo = opcao(por, porLayout, QStringLiteral("Código"), ab ? "cxRadioButton7" : "cxRadioButton8");
    b.cliente = opcao(por, porLayout, QStringLiteral("C&liente"), ab ? "cxRadioButton2" : "cxRadioButton4");
    b.seuNumero = opcao(por, porLayout, QStringLiteral("&Seu Nº"), ab ? "cxRadioButton1" : "cxRadioButton3");
    b.nossoNumero = opcao(por, porLayout, QStringLiteral("Nosso Nº"), ab ? "cxRadioButton9" : "cxRadioButton10");
    b.valor = opcao(por, porLayout, QStringLiteral("Valor"), ab ? "cxRadioButton5" : "cxRadioButton6");
    // Searches start on the client name column.
    b.cliente->setChecked(true);
    linha->addWidget(por);
    if (ab) {
        CheckBox1 = new QCheckBox(QStringLiteral("Pendências de Hoje"), pagina);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        linha->addWidget(CheckBox1);
        bind(CheckBox1, &QCheckBox::clicked, this, [this](bool marcado) { PendenciasDeHoje(marcado); });
    }
    layout->addLayout(linha);

    auto* linha2 = new QHBoxLayout();
    auto* periodo = new QGroupBox(QStringLiteral("Período"), pagina);
    periodo->setObjectName(ab ? QStringLiteral("GroupBox7") : QStringLiteral("GroupBox14"));
    auto* perLayout = new QHBoxLayout(periodo);
    perLayout->setContentsMargins(4, 0, 4, 0);
    b.de = campoData(periodo, ab ? "DateEdit1" : "DateEdit2", QStringLiteral("Data Inicial"));
    b.ate = campoData(periodo, ab ? "DateEdit5" : "DateEdit6", QStringLiteral("Data Final"));
    perLayout->addWidget(b.de);
    perLayout->addWidget(new QLabel(QStringLiteral("à"), periodo));
    perLayout->addWidget(b.ate);
    // On the settled list these two radios mean "settled on" (RECBOL) and "paid on" (RETPAGOEM)
    // even though the fields are named for due and issue dates; `FiltraPeriodoBaixados` maps them.
    b.porVencimento = opcao(periodo, perLayout, ab ? QStringLiteral("Vencimento") : QStringLiteral("Baixado em"), ab ? "RBVencimento" : "RBBaixado1");
    b.porEmissao = opcao(periodo, perLayout, ab ? QStringLiteral("Emissão") : QStringLiteral("Pago em"), ab ? "RBEmissao" : "RBPago1");
    b.porVencimento->setChecked(true);
    b.periodo = botao(periodo, QStringLiteral("Pesquisar"), ab ? "cxButton20" : "cxButton19");
    perLayout->addWidget(b.periodo);
    linha2->addWidget(periodo);
    linha2->addStretch(1);
    layout->addLayout(linha2);

    grid = new TDBGrid(pagina, ab ? QStringLiteral("dxDBGrid1") : QStringLiteral("dxDBGrid2"));
    grid->setDataSource(ds_);
    // The lists never edit: changes go through the entry tab, reached by "Selecionar" or a double
    // click.
    grid->setReadOnly(true);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (ab)
        colunasPorParte(grid,
                        {{"CODBOL", "Cód.", 0.05},
                         {"cliente", "Cliente", 0.26},
                         {"NUMBOL", "Seu Nº", 0.08},
                         {"NOSBOL", "Nosso Nº", 0.10},
                         {"EMIBOL", "Emissão", 0.09},
                         {"VENBOL", "Vencimento", 0.09},
                         {"VLRBOL", "Valor Título", 0.10},
                         {"CONBOL", "Baixa", 0.05},
                         {"OBSBOL", "Observação", 0.18}});
    else
        colunasPorParte(grid,
                        {{"CODBOL", "Cód.", 0.04},
                         {"cliente", "Cliente", 0.10},
                         {"NUMBOL", "Seu Nº", 0.06},
                         {"NOSBOL", "Nosso Nº", 0.07},
                         {"VENBOL", "Vencimento", 0.09},
                         {"RECBOL", "Baixado em", 0.09},
                         {"RETPAGOEM", "Pago em", 0.08},
                         {"VLRBOL", "Valor do Título", 0.09},
                         {"RETVLRREC", "V. Recebido", 0.08},
                         {"CONBOL", "Baixa", 0.04},
                         {"RETJUROS", "Juros", 0.05},
                         {"OBSBOL", "Observação", 0.08},
                         {"ARQRETBOL", "Nome Arq. Retorno", 0.12}});
    layout->addWidget(grid, 1);

    auto* rodape = new QHBoxLayout();
    b.imprimir = botao(pagina, QStringLiteral("Imprimir"), ab ? "cxButton17" : "cxButton9");
    b.imprimir->setToolTip(QStringLiteral("Imprimir"));
    b.atualizar = botao(pagina, QStringLiteral("Atualizar {F5}"), ab ? "cxButton2" : "cxButton7");
    b.selecionar = botao(pagina, QStringLiteral("&Selecionar"), ab ? "cxSelecionar" : "cxButton1");
    b.varios = botao(pagina, QStringLiteral("&Imprimir Vários Boletos"), ab ? "cxButton13" : "cxButton14");
    auto* cliente = botao(pagina, QStringLiteral("Consulta Cliente"), ab ? "cxClienteAbertos" : "cxClienteBaixados");
    rodape->addWidget(b.imprimir);
    rodape->addWidget(cliente);
    rodape->addStretch(1);
    for (QPushButton* p : {b.atualizar, b.selecionar, b.varios})
        rodape->addWidget(p);
    layout->addLayout(rodape);
    // Only the open list's search box and refresh button are kept as named members.
    if (ab) {
        Edit2 = b.texto;
        cxButton2 = b.atualizar;
    }

    bind(b.atualizar, &QPushButton::clicked, this, [this, ab] { ab ? ListaAbertos() : ListaBaixados(); });
    // Every keystroke reruns the search query for this list.
    bind(b.texto, &QLineEdit::textChanged, this, [this, ab](const QString&) { busca(ab); });
    for (QRadioButton* r : {b.codigo, b.cliente, b.seuNumero, b.nossoNumero, b.valor})
        bind(r, &QRadioButton::clicked, this, [t = b.texto] { t->setFocus(); });
    bind(b.aproximada, &QCheckBox::clicked, this, [t = b.texto] { t->setFocus(); });
    bind(b.periodo, &QPushButton::clicked, this, [this, ab] { ab ? FiltraPeriodoAbertos() : FiltraPeriodoBaixados(); });
    bind(b.imprimir, &QPushButton::clicked, this, [this] { ImprimeLista(); });
    bind(b.selecionar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    // `grid` is captured by value, holding the pointer just created for this tab.
    bind(b.varios, &QPushButton::clicked, this, [this, grid] { ImprimeVarios(grid); });
    bind(cliente, &QPushButton::clicked, this, [this] { consultaCliente(); });
    bind(grid, &TDBGrid::doubleClicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    if (ab) {
        // Only the open list sorts by clicking headers. A click in its CONBOL column toggles
        // settlement directly through `AlternaBaixa`.
        bind(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaListaAberta(c); });
        bind(grid, &TDBGrid::clicked, this, [this, grid](const QModelIndex& i) {
            if (TField* f = grid->ColumnField(i.column()); f && f->FieldName().compare(QLatin1String("CONBOL"), Qt::CaseInsensitive) == 0)
                AlternaBaixa();
        });
    }
    return pagina;
}

// Builds the remittance tab: issue-date range, sent filter, the grid where CONFREMESSA chooses
// which titles `GeraRemessa` writes, and a link to the last generated file.
QWidget* TFrmControleBoleto::criaRemessa()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabSheet5"));
    auto* layout = new QVBoxLayout(pagina);
    auto* topo = new QHBoxLayout();
    topo->addWidget(new QLabel(QStringLiteral("Intervalo de Emissão:"), pagina));
    DateEdit3 = new QDateEdit(pagina);
    DateEdit3->setObjectName(QStringLiteral("DateEdit3"));
    DateEdit3->setCalendarPopup(true);
    DateEdit3->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEdit4 = new QDateEdit(pagina);
    DateEdit4->setObjectName(QStringLiteral("DateEdit4"));
    DateEdit4->setCalendarPopup(true);
    DateEdit4->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Both ends of the range start at today, so the first search covers titles issued today.
    DateEdit3->setDate(Clock::today());
    DateEdit4->setDate(Clock::today());
    topo->addWidget(DateEdit3);
    topo->addWidget(new QLabel(QStringLiteral("à"), pagina));
    topo->addWidget(DateEdit4);
    RadioAmbos = new QRadioButton(QStringLiteral("Ambos"), pagina);
    RadioAmbos->setObjectName(QStringLiteral("RadioAmbos"));
    RadioEnviados = new QRadioButton(QStringLiteral("Enviados"), pagina);
    RadioEnviados->setObjectName(QStringLiteral("RadioEnviados"));
    RadioNaoEnviados = new QRadioButton(QStringLiteral("Não Enviados"), pagina);
    RadioNaoEnviados->setObjectName(QStringLiteral("RadioNaoEnviados"));
    // The default filter shows titles not yet sent, including those whose `enviado` is null.
    RadioNaoEnviados->setChecked(true);
    for (QRadioButton* r : {RadioAmbos, RadioEnviados, RadioNaoEnviados}) {
        topo->addWidget(r);
        bind(r, &QRadioButton::clicked, this, [this] { MostraRemessa(); });
    }
    cxButton15 = new QPushButton(QStringLiteral("Pesquisar"), pagina);
    cxButton15->setObjectName(QStringLiteral("cxButton15"));
    bind(cxButton15, &QPushButton::clicked, this, [this] { MostraRemessa(); });
    topo->addWidget(cxButton15);
    topo->addStretch(1);
    cxButton16 = new QPushButton(QStringLiteral("Imprimir"), pagina);
    cxButton16->setObjectName(QStringLiteral("cxButton16"));
    cxButton16->setToolTip(QStringLiteral("Imprimir"));
    bind(cxButton16, &QPushButton::clicked, this, [this] { ImprimeLista(); });
    topo->addWidget(cxButton16);
    cxButton10 = new QPushButton(QStringLiteral("&Gerar Remessa"), pagina);
    cxButton10->setObjectName(QStringLiteral("cxButton10"));
    bind(cxButton10, &QPushButton::clicked, this, [this] { GeraRemessa(); });
    topo->addWidget(cxButton10);
    layout->addLayout(topo);
    dxDBGrid3 = new TDBGrid(pagina, QStringLiteral("dxDBGrid3"));
    dxDBGrid3->setDataSource(ds_);
    dxDBGrid3->setColumns({{QStringLiteral("CODBOL"), QStringLiteral("Cód."), 60, true},
                           {QStringLiteral("cliente"), QStringLiteral("Cliente"), 260, true},
                           {QStringLiteral("NUMBOL"), QStringLiteral("Seu Nº"), 80, true},
                           {QStringLiteral("EMIBOL"), QStringLiteral("Emissão"), 105, true},
                           {QStringLiteral("VENBOL"), QStringLiteral("Vencimento"), 105, true},
                           {QStringLiteral("VLRBOL"), QStringLiteral("Valor"), 100, true},
                           {QStringLiteral("CONFREMESSA"), QStringLiteral("Enviar"), 60},
                           {QStringLiteral("ENVIADO"), QStringLiteral("Enviado"), 75, true}});
    dxDBGrid3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dxDBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(dxDBGrid3, 1);
    // The entry tab opens only for a real title with a positive code.
    bind(dxDBGrid3, &TDBGrid::doubleClicked, this, [this] {
        if (titulos_->Active() && !titulos_->IsEmpty() && titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt() > 0)
            PageControl1->setCurrentWidget(TabSheet1);
    });
    // A flat button used as a link: its text is the path of the last remittance, set by
    // `MostraRemessa` from the ini file and by `GeraRemessa`.
    cxLabel1 = new QPushButton(pagina);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setFlat(true);
    bind(cxLabel1, &QPushButton::clicked, this, [this] {
        // The folder of the last file, never the file itself through the shell.
        if (!cxLabel1->text().isEmpty())
            SystemServices::instance().openUrl(QUrl::fromLocalFile(QFileInfo(ProgramHome::resolve(cxLabel1->text())).absolutePath()));
    });
    layout->addWidget(cxLabel1, 0, Qt::AlignRight);
    return pagina;
}

// Builds the return tab: `LeRetorno` starts from the locate button, `MostraRetorno` fills
// `LBUltimo`, and `listaRetorno` writes the count and totals into `PanelRegistro`.
QWidget* TFrmControleBoleto::criaRetorno()
{
    auto* pagina = new QWidget(this);
    pagina->setObjectName(QStringLiteral("TabSheet4"));
    auto* layout = new QVBoxLayout(pagina);
    auto* topo = new QHBoxLayout();
    LBUltimo = new QLabel(QStringLiteral("Último retorno processado"), pagina);
    LBUltimo->setObjectName(QStringLiteral("LBUltimo"));
    topo->addWidget(LBUltimo, 1);
    cxButtonRetorno = new QPushButton(QStringLiteral("Localizar Retorno"), pagina);
    cxButtonRetorno->setObjectName(QStringLiteral("cxButtonRetorno"));
    bind(cxButtonRetorno, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an empty optional and nothing is read.
        if (auto caminho = OpenFileDialog(QStringLiteral("Ler arquivo retorno"), QStringLiteral("Retorno (*.ret *.RET *.txt *.TXT);;Todos (*)")))
            LeRetorno(*caminho);
    });
    topo->addWidget(cxButtonRetorno);
    cxButton18 = new QPushButton(QStringLiteral("Imprimir"), pagina);
    cxButton18->setObjectName(QStringLiteral("cxButton18"));
    cxButton18->setToolTip(QStringLiteral("Imprimir"));
    bind(cxButton18, &QPushButton::clicked, this, [this] { ImprimeLista(); });
    topo->addWidget(cxButton18);
    layout->addLayout(topo);
    dxDBGrid4 = new TDBGrid(pagina, QStringLiteral("dxDBGrid4"));
    dxDBGrid4->setDataSource(ds_);
    dxDBGrid4->setReadOnly(true);
    colunasPorParte(dxDBGrid4,
                    {{"CODBOL", "Cód.", 0.05},
                     {"cliente", "Cliente", 0.12},
                     {"NUMBOL", "Seu Nº", 0.06},
                     {"NOSBOL", "Nosso Nº", 0.07},
                     {"VENBOL", "Vencimento", 0.10},
                     {"RECBOL", "Baixado em", 0.10},
                     {"RETPAGOEM", "Pago em", 0.10},
                     {"VLRBOL", "Valor do Título", 0.10},
                     {"RETVLRREC", "V. Recebido", 0.09},
                     {"RETJUROS", "Juros", 0.07},
                     {"ARQRETBOL", "Nome Arq. Retorno", 0.14}});
    dxDBGrid4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dxDBGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(dxDBGrid4, 1);
    PanelRegistro = new QLabel(pagina);
    PanelRegistro->setObjectName(QStringLiteral("PanelRegistro"));
    layout->addWidget(PanelRegistro);
    return pagina;
}

// ---------------------------------------------------------------- helpers

TField* TFrmControleBoleto::config(const QString& base, bool comum)
{
    // Reopens the shared config query when it is closed or only browsing, so each read sees values
    // other code may have stored, such as the counter `GravaBoleto` advances. A query in edit or
    // insert state is left open so its pending changes are not lost.
    TADOQuery* q = DM()->QuConfig;
    if (q->State() == dsBrowse || !q->Active()) {
        q->Close();
        q->Open();
    }
    // With `comum` the column name is used as given; otherwise `col` maps it to this profile's
    // column. The field belongs to the config query's current row.
    return q->FieldByName(comum ? base : col(base));
}

QString TFrmControleBoleto::empresa(const QString& base) const
{
    // Reads this profile's column from the current row of the company query as text; unlike
    // `config`, it never reopens that query.
    return DM()->QuEmpresa->FieldByName(col(base))->AsString();
}

bool TFrmControleBoleto::editando() const
{
    return titulos_->State() == dsEdit || titulos_->State() == dsInsert;
}

// All lists of this form pass through here. The query is closed and parameter checking turned on
// so `:name` markers bind to `params`; an empty list suits SQL that has no markers.
void TFrmControleBoleto::lista(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> params)
{
    titulos_->Close();
    // Its design text takes no parameters; the lists of this form bind every value.
    titulos_->setParamCheck(true);
    data::reopenBound(*titulos_, {sql}, data::BoundValues(params));
}

void TFrmControleBoleto::mostraRegistro()
{
    // Both guards matter because `recordMoved` is bound inside `criaCadastro`, before `GroupBox5`
    // is created and before `TabSheet1` is assigned.
    if (GroupBox5)
        GroupBox5->setText(TDBNavigator::TextoRegistro(titulos_));
    if (TabSheet1) {
        const bool baixado = titulos_->Active() && !titulos_->IsEmpty()
                             && titulos_->FieldByName(QStringLiteral("CONBOL"))->AsString() == QLatin1String("S");
        // Only direct children of the tab change state: the scroll area (and with it every field),
        // the footer buttons and the navigator. The navigator stays enabled so the user can still
        // move off a settled title.
        for (QWidget* w : TabSheet1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != cxDBNavigator1)
                w->setEnabled(!baixado);
    }
}

void TFrmControleBoleto::mostraTaxa()
{
    const double taxa = config(QStringLiteral("BOLETOTAXA"))->AsFloat();
    // Shows the fee label only for a positive BOLETOTAXA; a zero or negative fee leaves the label
    // as it was.
    if (taxa > 0) {
        LBTaxaBoleto->setText(QStringLiteral("Taxa (") + FormatFloat(QStringLiteral("#,##0.00"), taxa) + QStringLiteral(")"));
        LBTaxaBoleto->setVisible(true);
    }
}

// ---------------------------------------------------------------- titles

void TFrmControleBoleto::NovoBoleto()
{
    if (editando())
        GravaBoleto();
    const QString numero = QString::number(config(QStringLiteral("NUMEROBOLETO"))->AsLargeInt());
    const QDate hoje = Clock::today();
    titulos_->Append();
    auto f = [this](const char* c) { return titulos_->FieldByName(QString::fromLatin1(c)); };
    f("CONBOL")->setAsString(QStringLiteral("N"));
    f("ENVIADO")->setAsString(QStringLiteral("N"));
    f("NUMBOL")->setAsString(numero);
    f("NOSBOL")->setAsString(numero);
    f("INSBOL")->setAsString(empresa(QStringLiteral("BancoInstrucoes")));
    f("ABABOL")->setAsFloat(DM()->QuEmpresa->FieldByName(col(QStringLiteral("BOLETOABATER")))->AsFloat());
    f("DESBOL")->setAsFloat(DM()->QuEmpresa->FieldByName(col(QStringLiteral("BOLETODESC")))->AsFloat());
    f("JURBOL")->setAsFloat(0);
    f("JUROSPORCENTO")->setAsFloat(DM()->QuEmpresa->FieldByName(col(QStringLiteral("BOLETOJUROSPORC")))->AsFloat());
    f("EMIBOL")->setAsDate(hoje);
    // Due date = today + PRAZOVEN days: with PRAZOVEN 30, a title issued on 10/03 falls due on
    // 09/04.
    f("VENBOL")->setAsDate(hoje.addDays(config(QStringLiteral("PRAZOVEN"))->AsInteger()));
    previsao_ = numero;
    mostraTaxa();
    PageControl1->setCurrentWidget(TabSheet1);
    DBLookupCliente->setFocus();
}

// Flushes typed text into the fields and then refuses the save for a user without permission
// (edits only), a settled title, a missing client, a blank number or a value that is not positive.
// Numbering, the duplicate check, date defaults, the fee and the post then run in one transaction.
void TFrmControleBoleto::GravaBoleto()
{
    if (!editando())
        return;
    // Text typed but not yet written to the record reaches the fields here, before any check reads
    // them.
    for (TDBEdit* e : TabSheet1->findChildren<TDBEdit*>())
        e->UpdateRecord();
    for (TDBMemo* m : TabSheet1->findChildren<TDBMemo*>())
        m->UpdateRecord();
    auto f = [this](const char* c) { return titulos_->FieldByName(QString::fromLatin1(c)); };
    const bool novo = titulos_->State() == dsInsert;
    // The permission check applies only to changes of existing titles; inserting a new one is not
    // checked.
    if (!novo && DM()->QuUsuario->FieldByName(perfil_.permissao)->AsString() == QLatin1String("N")) {
        titulos_->Cancel();
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        // `Abort` stops the save here, so the record is not posted.
        Abort();
    }
    if (f("CONBOL")->AsString() == QLatin1String("S")) {
        titulos_->Cancel();
        ShowMessage(QStringLiteral("Documento já baixado, não é possível a alteração."));
        Abort();
    }
    if (f("CODCLI")->IsNull() || f("CODCLI")->AsLargeInt() == 0) {
        ShowMessage(QStringLiteral("É necessário informar o Cliente!"));
        DBLookupCliente->setFocus();
        Abort();
    }
    if (f("NUMBOL")->AsString().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar o Número do boleto."));
        DBEdit4->setFocus();
        Abort();
    }
    // Written as a negated comparison so zero, negative and NaN values are all rejected.
    if (!(f("VLRBOL")->AsFloat() > 0)) {
        ShowMessage(QStringLiteral("Valor do Título incorreto."));
        fcCalcEdit4->setFocus();
        Abort();
    }
    TADOConnection& conn = *DM()->Connect;
    // From here to `grava.commit()`, the counter, the duplicate query and the post all run in one
    // transaction on the shared connection.
    TransactionGuard grava(conn);
    // The number a new title showed was a forecast: the save takes the counter's.
    if (novo) {
        // The counter's result less one replaces a number field only if that field still equals
        // the forecast. If the forecast was "120" and another save already took 120, a result of
        // 122 gives "121". A number the user typed is kept.
        const QString real = QString::number(data::nextCounter(conn, col(QStringLiteral("NUMEROBOLETO"))) - 1);
        if (f("NOSBOL")->AsString().trimmed() == previsao_)
            f("NOSBOL")->setAsString(real);
        if (f("NUMBOL")->AsString().trimmed() == previsao_)
            f("NUMBOL")->setAsString(real);
    } else {
        // An edit also calls `nextCounter`, and its value is discarded.
        data::nextCounter(conn, col(QStringLiteral("NUMEROBOLETO")));
    }
    // The same "Seu Número" for the same payer among the open titles is refused before anything
    // is written.
    {
        // Counts other open titles of the same client with the same number. `codbol <> :codbol`
        // keeps a saved record from matching itself; a new record passes 0.
        TADOQuery dup(nullptr, &conn);
        dup.SQL.Add(QStringLiteral("select count(*) as n from %1 where numbol = :numbol and codcli = :codcli and conbol = 'N' "
                                   "and codbol <> :codbol")
                        .arg(tabela()));
        dup.ParamByName(QStringLiteral("numbol")).setValue(f("NUMBOL")->AsString().trimmed());
        dup.ParamByName(QStringLiteral("codcli")).setValue(f("CODCLI")->AsLargeInt());
        dup.ParamByName(QStringLiteral("codbol")).setValue(novo ? qint64(0) : f("CODBOL")->AsLargeInt());
        dup.Open();
        if (dup.FieldByName(QStringLiteral("n"))->AsInteger() > 0) {
            ShowMessage(QStringLiteral("Número já existente!"));
            DBEdit4->setFocus();
            Abort();
        }
    }
    if (f("EMIBOL")->IsNull())
        f("EMIBOL")->setAsDate(Clock::today());
    if (f("VENBOL")->IsNull())
        f("VENBOL")->setAsDate(Clock::today());
    f("CONBOL")->setAsString(QStringLiteral("N"));
    const double taxa = config(QStringLiteral("BOLETOTAXA"))->AsFloat();
    // The fee is added only when inserting, so editing a title never adds it twice: a value of
    // 100.00 with a fee of 2.50 is saved as 102.50.
    if (novo && taxa > 0)
        f("VLRBOL")->setAsFloat(f("VLRBOL")->AsFloat() + taxa);
    titulos_->Post();
    grava.commit();
    // The forecast is cleared and the config query reopened, so the next `NovoBoleto` forecasts
    // from the advanced counter.
    previsao_.clear();
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    mostraRegistro();
}

// Needs a current title, delete permission and the user's confirmation. It then deletes by code in
// a transaction, possibly hands the number back to the counter, and reopens the list on its last
// row.
void TFrmControleBoleto::ExcluiBoleto()
{
    if (titulos_->IsEmpty())
        return;
    if (DM()->QuUsuario->FieldByName(perfil_.permissao)->AsString() == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        Abort();
    if (editando())
        titulos_->Cancel();
    TADOConnection& conn = *DM()->Connect;
    TransactionGuard exclui(conn);
    const qint64 codbol = titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt();
    const QString nosbol = titulos_->FieldByName(QStringLiteral("NOSBOL"))->AsString().trimmed();
    const bool enviado = titulos_->FieldByName(QStringLiteral("ENVIADO"))->AsString() == QLatin1String("S");
    // The last number goes back only while the bank never saw it.
    if (!enviado)
        conn.Execute(QStringLiteral("update config set %1 = %1 - 1 where %1 = :proximo").arg(col(QStringLiteral("NUMEROBOLETO"))),
                     {{QStringLiteral("proximo"), nosbol.toLongLong() + 1}});
    conn.Execute(QStringLiteral("delete from %1 where codbol = :codbol").arg(tabela()), {{QStringLiteral("codbol"), codbol}});
    exclui.commit();
    titulos_->Close();
    titulos_->Open();
    titulos_->Last();
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    mostraRegistro();
}

// Maps the company's bank code and name to a collection type and stops with a message when there
// is no mapping or the type is not registered. The bank object is reset only when its type differs
// from the current one.
void TFrmControleBoleto::escolheBanco()
{
    const auto tipo = boletoforms::cobrancaDoBanco(empresa(QStringLiteral("BancoCodigo")), empresa(QStringLiteral("BancoNome")));
    if (!tipo || !TZERuBanco::IsRegistered(*tipo)) {
        ShowMessage(QStringLiteral("O banco %1 (%2) não está disponível para boletos neste sistema. Verifique as configurações do boleto.")
                        .arg(empresa(QStringLiteral("BancoCodigo")).trimmed(), empresa(QStringLiteral("BancoNome")).trimmed()));
        Abort();
    }
    if (boleto_->Banco().TipoCobranca() != *tipo)
        boleto_->Banco().SetTipoCobranca(*tipo);
}

void TFrmControleBoleto::validaConta()
{
    if (empresa(QStringLiteral("BancoNumeroConta")).trimmed().isEmpty() || empresa(QStringLiteral("BancoCodigoAge")).trimmed().isEmpty()) {
        if (MessageBox(QStringLiteral("É necessário configurar os dados da conta bancária antes de prosseguir, gostaria de fazer isto agora ? "),
                       QStringLiteral("Aviso"), mb::YesNo)
            == MsgResult::Yes)
            FormCatalog::instance().openItem(QStringLiteral("Empresa1"));
        Abort();
    }
}

// Copies the company's bank and address data into the persistent cedente before each output;
// `arquivo` is true for remittance and return files. Empty cedente codes, empty convênios and bank
// codes outside the listed ones leave those cedente fields as an earlier call set them.
void TFrmControleBoleto::preencheCedente(bool arquivo)
{
    TADOQuery* e = DM()->QuEmpresa;
    auto texto = [e](const char* c) { return e->FieldByName(QString::fromLatin1(c))->AsString(); };
    TZERuCedente& c = boleto_->Cedente();
    c.SetAgencia(semPontuacao(empresa(QStringLiteral("BancoCodigoAge")).trimmed()));
    c.AgenciaDigito = semPontuacao(empresa(QStringLiteral("BancoDigitoAge")).trimmed());
    c.SetConta(semPontuacao(empresa(QStringLiteral("BancoNumeroConta")).trimmed()));
    c.ContaDigito = semPontuacao(empresa(QStringLiteral("BancoDigitoConta")).trimmed());
    c.Bairro = texto("BAIEMP");
    c.CEP = texto("CEPEMP");
    c.Cidade = texto("cidade");
    c.UF = texto("ufempresa");
    c.SetCNPJCPF(texto("CNPEMP"));
    c.Complemento = texto("COMEMP");
    c.Logradouro = texto("ENDEMP") + QStringLiteral(", ") + texto("NUMEMP");
    c.Nome = texto("NOMEMP");
    c.SetTipoInscricao(TZERuPessoa::pJuridica);
    c.TipoCarteira = TZERuTipoCarteira::tctRegistrada;
    c.ResponEmissao = TZERuResponEmissao::tbCliEmite;
    if (!empresa(QStringLiteral("BancoCedenteCodigo")).trimmed().isEmpty())
        c.CodigoCedente = semPontuacao(empresa(QStringLiteral("BancoCedenteCodigo")).trimmed());
    if (!empresa(QStringLiteral("BANCOCONVENIO")).trimmed().isEmpty())
        c.Convenio = empresa(QStringLiteral("BANCOCONVENIO")).trimmed();
    const QString banco = empresa(QStringLiteral("BancoCodigo")).trimmed();
    // Modalidade per bank code: "1" for 756 and 748, "001" for 085, "019" for 001 and "101" for
    // 033; `GeraRemessa` later overrides 033 with "5".
    if (banco == QLatin1String("756") || banco == QLatin1String("748"))
        c.Modalidade = QStringLiteral("1");
    else if (banco == QLatin1String("085"))
        c.Modalidade = QStringLiteral("001");
    else if (banco == QLatin1String("001"))
        c.Modalidade = QStringLiteral("019");
    else if (banco == QLatin1String("033"))
        c.Modalidade = QStringLiteral("101");
    if (banco == QLatin1String("756") && arquivo)
        c.DigitoVerificadorAgenciaConta = QStringLiteral("0");
    // Only an exact "240" in LAYOUTREMESSA selects the 240 layout; any other value, blank
    // included, selects 400.
    boleto_->LayoutRemessa = config(QStringLiteral("LAYOUTREMESSA"))->AsString() == QLatin1String("240") ? TZERuLayoutRemessa::c240
                                                                                                         : TZERuLayoutRemessa::c400;
}

// Loads the title's client together with its city, appends a new title to `boleto_`'s list and
// fills it from `l`, the company settings and the client. For printing (`remessa` false) the
// client must have a CPF or CNPJ, and the instructions become the printed messages. A remittance
// instead marks the title for registration.
void TFrmControleBoleto::preencheDados(TituloLinha& l, bool remessa)
{
    TADOConnection& conn = *DM()->Connect;
    TADOQuery cliente(nullptr, &conn);
    cliente.SQL.Add(QStringLiteral("select cliente.*, cidade.NOMCID, cidade.UFCID from cliente "
                                   "left join cidade on cidade.codcid = cliente.codcid where cliente.codcli = :codcli"));
    cliente.ParamByName(QStringLiteral("codcli")).setValue(l.codcli);
    cliente.Open();
    auto cli = [&cliente](const char* c) { return cliente.FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
    if (!remessa && cli("CPFCLI").isEmpty() && cli("CNPCLI").isEmpty()) {
        MessageBox(QStringLiteral("Não é possível gerar o boleto sem CPF ou CNPJ do cliente cadastrado."), QStringLiteral("Informação"),
                   mb::OK + mb::IconInformation);
        Abort();
    }
    // The title is appended, not set, so the list grows by one on each call; callers clear the
    // list first unless they are accumulating titles.
    TZERuTitulo& t = boleto_->AddTitle();
    t.StoreDueDate(l.venbol);
    t.DocumentDate = l.emibol;
    t.StoreCarteira(empresa(QStringLiteral("BancoCarteira")).trimmed());
    if (l.prazodev.isValid()) {
        t.WriteOffDate() = l.prazodev;
        t.LastPaymentDate() = l.prazodev;
    }
    const QString especie = empresa(QStringLiteral("BANCOESPECIE")).trimmed();
    t.DocumentKind = especie.isEmpty() ? QStringLiteral("DM") : especie;
    const QString aceite = empresa(QStringLiteral("ACEITE")).trimmed();
    // Acceptance is 0 when ACEITE is "SIM" or blank and 1 for any other text.
    t.Acceptance = (aceite == QLatin1String("SIM") || aceite.isEmpty()) ? 0 : 1;
    t.ProcessingDate = Clock::today();
    t.DocumentNumber = l.numbol;
    const QString banco = empresa(QStringLiteral("BancoCodigo")).trimmed();
    // The width starts at the bank's maximum and is forced to 8 for code 237 and 10 for 001:
    // nosbol "345" at width 8 becomes "00000345". A non-numeric nosbol converts to 0 and pads to
    // all zeros.
    int largura = boleto_->Banco().TamanhoMaximoNossoNum();
    if (banco == QLatin1String("237"))
        largura = 8;
    else if (banco == QLatin1String("001"))
        largura = 10;
    const QString nosso = QStringLiteral("%1").arg(l.nosbol.toLongLong(), largura, 10, QLatin1Char('0'));
    try {
        t.StoreNossoNumero(nosso);
    } catch (const BoletoException&) {
        // Banco do Brasil's ten digits are too many for a shorter convênio: the number goes
        // without its leading zeros (the title pads it to what the convênio allows); a number
        // really too long is still refused.
        if (banco != QLatin1String("001"))
            throw;
        t.StoreNossoNumero(QString::number(l.nosbol.toLongLong()));
    }
    t.StoreAmount(Currency::fromDouble(l.vlrbol));
    TZERuSacado& s = t.Sacado();
    s.Name = cli("NOMCLI");
    // Any type other than exactly "Física" is treated as a company and uses CNPCLI. The company
    // name (RAZCLI) replaces the trade name unless BOLETOFANRAZ is "Nome Fantasia" or RAZCLI is
    // blank.
    if (cli("TIPCLI") != QStringLiteral("Física")) {
        s.PersonKind = TZERuPessoa::pJuridica;
        s.Document = cli("CNPCLI");
        if (config(QStringLiteral("BOLETOFANRAZ"))->AsString() != QLatin1String("Nome Fantasia") && !cli("RAZCLI").isEmpty())
            s.Name = cli("RAZCLI");
    } else {
        s.PersonKind = TZERuPessoa::pFisica;
        s.Document = cli("CPFCLI");
    }
    s.Street = cli("ENDCLI");
    s.Complement = cli("COMCLI");
    s.Email = cli("EMACLI");
    s.Number = cli("NUMCLI");
    s.District = cli("BAICLI");
    s.City = cli("NOMCID");
    s.State = cli("UFCID");
    s.PostalCode = cli("CEPCLI");
    t.AbatementAmount = Currency::fromDouble(l.ababol);
    t.LocalPagamento = empresa(QStringLiteral("BancoDescricaoPag")).trimmed();
    // Interest and fine start the day after the due date: a title due 10/03 charges from 11/03. A
    // zero amount or percentage leaves that charge unset.
    if (l.jurbol > 0) {
        t.InterestValue = Currency::fromDouble(l.jurbol);
        t.InterestDate() = l.venbol.addDays(1);
    }
    if (l.juros > 0) {
        t.FineDate() = l.venbol.addDays(1);
        t.FinePercent = l.juros;
    }
    t.DiscountAmount1 = Currency::fromDouble(l.desbol);
    // Discount and abatement both apply up to the due date itself.
    t.DiscountDate1() = l.venbol;
    t.AbatementDate() = l.venbol;
    if (l.probol.isValid())
        t.StoreProtestDate(l.probol);
    if (!remessa)
        t.Messages = l.insbol.trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    else
        t.Occurrence.Kind = toeRemessaRegistrar;
    t.PaymentKind = 2;
    t.PartialPayments = 1;
}

// Prepares the current row for output: it saves a pending edit, stops on an empty list and checks
// the account. It clears the title list unless accumulating, then sets bank, cedente and print
// layout and appends the title. Finally it stores the recomputed digitable line when it differs
// from the stored one.
void TFrmControleBoleto::PreencheTitulo()
{
    if (editando())
        GravaBoleto();
    if (titulos_->IsEmpty())
        Abort();
    validaConta();
    if (!acumulaTitulos_)
        boleto_->ListadeBoletos().Clear();
    escolheBanco();
    preencheCedente(false);
    const QString layout = config(QStringLiteral("LAYOUTBOLETO"))->AsString();
    impressao_->Filtro = TZERuBoletoFCFiltro::fiNenhum;
    // An empty LAYOUTBOLETO means the A4 layout; text matching none of the names leaves the layout
    // the printer already had.
    if (layout == QStringLiteral("Padrão A4") || layout.isEmpty())
        impressao_->LayOut = TZERuBolLayOut::lPadrao;
    else if (layout == QStringLiteral("Carnê"))
        impressao_->LayOut = TZERuBolLayOut::lCarne;
    else if (layout == QLatin1String("Fatura"))
        impressao_->LayOut = TZERuBolLayOut::lFatura;
    else if (layout == QStringLiteral("Padrão Entrega"))
        impressao_->LayOut = TZERuBolLayOut::lPadraoEntrega;
    else if (layout == QStringLiteral("Padrão Entrega 2"))
        impressao_->LayOut = TZERuBolLayOut::lPadraoEntrega2;
    else if (layout == QLatin1String("Recibo Topo"))
        impressao_->LayOut = TZERuBolLayOut::lReciboTopo;
    else if (layout == QStringLiteral("Padrão PIX"))
        impressao_->LayOut = TZERuBolLayOut::lPadraoPIX;
    TituloLinha tl = linhaAtual(titulos_);
    preencheDados(tl, false);
    TZERuTitulo& t = *boleto_->ListadeBoletos().Last();
    // The line is rebuilt from the title's barcode each time, so changed data or bank settings
    // show up in the stored line at the next output.
    const QString linha = boleto_->Banco().BuildDigitableLine(boleto_->Banco().BuildBarcode(t), t);
    if (tl.linhadig != linha) {
        DM()->Connect->Execute(QStringLiteral("update %1 set linhadig = :linha where codbol = :codbol").arg(tabela()),
                               {{QStringLiteral("linha"), linha}, {QStringLiteral("codbol"), tl.codbol}});
        // Refreshed so the read-only line field on the entry tab shows the value just written.
        titulos_->Refresh();
    }
}

// Prints only the current title. When the `JanelasBoleto::Imprime` hook is set, it replaces the
// direct print.
void TFrmControleBoleto::Imprime()
{
    PreencheTitulo();
    JanelasBoleto::Imprime ? JanelasBoleto::Imprime(*impressao_) : impressao_->Print();
}

// Exports the current title, or its whole group when `emGrupo` finds one, to a PDF whose name the
// user picks. A name without ".pdf", in any letter case, gets the extension appended.
void TFrmControleBoleto::Exporta()
{
    atualizaSePendente();
    // The proposed name is read before the group handling, which replaces the list and moves the
    // cursor.
    const QString proposto = QStringLiteral("Boleto_") + titulos_->FieldByName(QStringLiteral("NOSBOL"))->AsString().trimmed();
    if (!emGrupo()) {
        PreencheTitulo();
    } else {
        const qint64 codbol = titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt();
        abreGrupo(titulos_->FieldByName(QStringLiteral("MODTIP"))->AsString().trimmed(),
                  titulos_->FieldByName(QStringLiteral("MODCOD"))->AsLargeInt());
        // Whether montaVarios fails or succeeds, `voltaAosAbertos` puts the default open list back
        // and returns to the starting title.
        try {
            montaVarios(true);
        } catch (...) {
            voltaAosAbertos(codbol);
            throw;
        }
        voltaAosAbertos(codbol);
    }
    const auto caminho = SaveFileDialog(QStringLiteral("Gravar remessa em"), QStringLiteral("*.pdf"), {}, proposto, QStringLiteral("pdf"));
    if (!caminho)
        return;
    QString arquivo = *caminho;
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    impressao_->SetNomeArquivo(arquivo);
    impressao_->SaveAsPdf();
}

// Issues a new open title for a late one, valued taxa + v + j×d + v×p/100. With v 100.00, j 0.50,
// p 2 and a fee of 2.50, due 01/03 and today 11/03, d is 9 and the result is 109.00, due 20/03
// (today + d). The original stays open; only the new title's observation refers to it.
void TFrmControleBoleto::AtualizaJuros()
{
    if (titulos_->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Gostaria de atualizar esse boleto mora multas e juros ?"), QStringLiteral("Aviso"), mb::YesNo)
        != MsgResult::Yes)
        return;
    if (editando())
        GravaBoleto();
    auto f = [this](const char* c) { return titulos_->FieldByName(QString::fromLatin1(c)); };
    if (f("CONBOL")->AsString() == QLatin1String("S")) {
        ShowMessage(QStringLiteral("Documento já baixado, não é possível a alteração."));
        Abort();
    }
    const double v = f("VLRBOL")->AsFloat();
    const double j = std::max(0.0, f("JURBOL")->AsFloat());
    const double p = std::max(0.0, f("JUROSPORCENTO")->AsFloat());
    const QDate hoje = Clock::today();
    const QDate venbol = f("VENBOL")->AsDate();
    // Days late count from the day after the due date: a title not yet late gets none.
    const qint64 d = std::max<qint64>(0, venbol.addDays(1).daysTo(hoje));
    const qint64 codcli = f("CODCLI")->AsLargeInt();
    const QString numbol = f("NUMBOL")->AsString().trimmed();
    const QString nosbol = f("NOSBOL")->AsString().trimmed();
    // The observation keeps the original's text and appends its numbers, days late and value,
    // formatted with parentheses for negatives.
    const QString obs = f("OBSBOL")->AsString() + QStringLiteral("\r\nBoleto Atualizado: Seu Nº: ") + numbol
                        + QStringLiteral(" | Nosso Nº: ") + nosbol + QStringLiteral(" | Dias em atraso: ") + QString::number(d)
                        + QStringLiteral(" | Valor do Boleto: R$") + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), v)
                        + QStringLiteral("\t");
    const double taxa = config(QStringLiteral("BOLETOTAXA"))->AsFloat();
    const int prazodev = config(QStringLiteral("PRAZODEV"))->AsInteger();
    const double valor = taxa + v + j * double(d) + v * p / 100.0;
    TADOConnection& conn = *DM()->Connect;
    // `atualizandoJuros_` stays true until the method returns, by exception too, through `Fim`'s
    // destructor; meanwhile `mostraJuros` writes nothing.
    atualizandoJuros_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{atualizandoJuros_};
    TransactionGuard grava(conn);
    // The new title takes the counter's result less one as its number, inside the same transaction
    // as the insert.
    const qint64 numero = data::nextCounter(conn, col(QStringLiteral("NUMEROBOLETO"))) - 1;
    const QDate vencimento = hoje.addDays(d);
    conn.Execute(QStringLiteral("insert into %1 (CONBOL, ENVIADO, CODCLI, NUMBOL, NOSBOL, INSBOL, ABABOL, DESBOL, JURBOL, "
                                "JUROSPORCENTO, EMIBOL, VENBOL, OBSBOL, PRAZODEV, VLRBOL) values ('N', 'N', :codcli, :numbol, "
                                ":nosbol, :insbol, :ababol, :desbol, :jurbol, :juros, :emibol, :venbol, :obsbol, :prazodev, :vlrbol)")
                     .arg(tabela()),
                 {{QStringLiteral("codcli"), codcli},
                  {QStringLiteral("numbol"), numbol + QStringLiteral("A")},
                  {QStringLiteral("nosbol"), QString::number(numero)},
                  {QStringLiteral("insbol"), f("INSBOL")->AsString()},
                  {QStringLiteral("ababol"), f("ABABOL")->AsFloat()},
                  {QStringLiteral("desbol"), f("DESBOL")->AsFloat()},
                  {QStringLiteral("jurbol"), j},
                  {QStringLiteral("juros"), p},
                  {QStringLiteral("emibol"), hoje},
                  {QStringLiteral("venbol"), vencimento},
                  {QStringLiteral("obsbol"), obs},
                  {QStringLiteral("prazodev"), prazodev >= 2 ? QVariant(vencimento.addDays(prazodev)) : QVariant()},
                  {QStringLiteral("vlrbol"), Currency::fromDouble(valor).rounded(4).toDouble()}});
    grava.commit();
    lista(QStringLiteral("select * from %1 where conbol = 'N' order by codbol").arg(tabela()));
    titulos_->Last();
    mostraTaxa();
    PageControl1->setCurrentWidget(TabSheet1);
    mostraRegistro();
}

// ---------------------------------------------------------------- lists

void TFrmControleBoleto::ListaAbertos()
{
    if (editando())
        titulos_->Post();
    lista(QStringLiteral("select * from %1 where conbol = 'N' order by codbol desc").arg(tabela()));
}

void TFrmControleBoleto::ListaBaixados()
{
    if (editando())
        titulos_->Post();
    // Settled titles are listed by settlement date, oldest first.
    lista(QStringLiteral("select * from %1 where conbol = 'S' order by recbol").arg(tabela()));
}

// ---------------------------------------------------------------- remittance

void TFrmControleBoleto::MostraRemessa()
{
    perguntouTodos_ = false;
    aplicaTodos_ = false;
    const QDate de = DateEdit3->date(), ate = DateEdit4->date();
    DM()->Connect->Execute(QStringLiteral("update %1 set confremessa = 'S' where confremessa is null and conbol = 'N' "
                                          "and emibol between :de and :ate")
                               .arg(tabela()),
                           {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
    // The default (not sent) filter also accepts a null `enviado`; "Ambos" drops the condition.
    QString filtro = QStringLiteral("(enviado = 'N' or enviado is null)");
    if (RadioAmbos->isChecked())
        filtro = QStringLiteral("1 = 1");
    else if (RadioEnviados->isChecked())
        filtro = QStringLiteral("enviado = 'S'");
    lista(QStringLiteral("select * from %1 where conbol = 'N' and %2 and emibol between :de and :ate order by emibol").arg(tabela(), filtro),
          {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
    // The label shows the path `GeraRemessa` saved under this profile's key in the ini file.
    cxLabel1->setText(TIniFile(QStringLiteral("c:\\Zedmar\\Config.ini")).ReadString(QStringLiteral("BOLETOREMDIR"), perfil_.chaveRemessaIni));
}

// Builds the remittance file name. For code 748 it is the cedente code, one character per month
// from the table, the day in two digits and ".CRM": code "12345" on 5 November gives
// "12345N05.CRM". Code 341 gives "Rem7.Rem" for number 7; every other bank gives "Remessa7.Rem".
QString TFrmControleBoleto::nomeRemessa(int numero) const
{
    const QString banco = empresa(QStringLiteral("BancoCodigo")).trimmed();
    if (banco == QLatin1String("748")) {
        // Month 1 to 9 takes its digit, and 10, 11 and 12 take 'O', 'N' and 'D'.
        static const char meses[] = "123456789OND";
        const QDate hoje = Clock::today();
        return empresa(QStringLiteral("BancoCedenteCodigo")).trimmed() + QLatin1Char(meses[hoje.month() - 1])
               + QStringLiteral("%1").arg(hoje.day(), 2, 10, QLatin1Char('0')) + QStringLiteral(".CRM");
    }
    if (banco == QLatin1String("341"))
        return QStringLiteral("Rem%1.Rem").arg(numero);
    return QStringLiteral("Remessa%1.Rem").arg(numero);
}

// Lists the titles of the range and filter whose CONFREMESSA is 'S' and stops if none remain. It
// refuses to overwrite an existing file, then writes all listed titles to one remittance and, in
// one transaction, stores the remittance number and marks exactly those titles sent.
void TFrmControleBoleto::GeraRemessa()
{
    if (editando())
        GravaBoleto();
    const QDate de = DateEdit3->date(), ate = DateEdit4->date();
    QString filtro = QStringLiteral("(enviado = 'N' or enviado is null)");
    if (RadioAmbos->isChecked())
        filtro = QStringLiteral("1 = 1");
    else if (RadioEnviados->isChecked())
        filtro = QStringLiteral("enviado = 'S'");
    lista(QStringLiteral("select * from %1 where conbol = 'N' and %2 and emibol between :de and :ate and confremessa = 'S' "
                         "order by emibol")
              .arg(tabela(), filtro),
          {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
    if (titulos_->IsEmpty()) {
        ShowMessage(QStringLiteral("Nenhum título encontrado em aberto ou neste período."));
        DateEdit3->setFocus();
        Abort();
    }
    validaConta();
    // The remittance number is the stored one plus one; it is written back only after the file is
    // generated.
    const int numero = config(QStringLiteral("NUMREMESSA"))->AsInteger() + 1;
    const auto escolhido = SaveFileDialog(QStringLiteral("Gravar remessa em"), QStringLiteral("*.Rem;*.CRM"), {}, nomeRemessa(numero));
    if (!escolhido)
        return;
    const QFileInfo destino(*escolhido);
    const bool sicredi = empresa(QStringLiteral("BancoCodigo")).trimmed() == QLatin1String("748");
    // For code 748 the dialog supplies only the folder: the name is always the one `nomeRemessa`
    // builds.
    const QString nome = sicredi ? nomeRemessa(numero) : destino.fileName();
    const QString pasta = destino.absolutePath();
    // A remittance once written is the bank's business: another file never takes its place.
    if (QFileInfo::exists(pasta + QLatin1Char('/') + nome)) {
        ShowMessage(QStringLiteral("Já existe o arquivo de remessa %1 nesta pasta. Escolha outro nome ou envie o arquivo existente.").arg(nome));
        Abort();
    }
    boleto_->ListadeBoletos().Clear();
    escolheBanco();
    preencheCedente(true);
    // Code 033 needs its own modalidade, transmission code and layout versions, and each of its
    // titles gets carteira "5" and no guarantor.
    if (empresa(QStringLiteral("BancoCodigo")).trimmed() == QLatin1String("033")) {
        boleto_->Cedente().Modalidade = QStringLiteral("5");
        boleto_->Cedente().CodigoTransmissao = empresa(QStringLiteral("BANCOCODTRANSM")).trimmed();
        boleto_->Banco().SetLayoutVersaoArquivo(40);
        boleto_->Banco().SetLayoutVersaoLote(30);
    }
    impressao_->Filtro = TZERuBoletoFCFiltro::fiNenhum;
    impressao_->LayOut = TZERuBolLayOut::lPadrao;
    // The codes collected here are the only ones later marked as sent.
    QList<qint64> escritos;
    for (titulos_->First(); !titulos_->Eof(); titulos_->Next()) {
        TituloLinha tl = linhaAtual(titulos_);
        preencheDados(tl, true);
        if (empresa(QStringLiteral("BancoCodigo")).trimmed() == QLatin1String("033")) {
            boleto_->ListadeBoletos().Last()->StoreCarteira(QStringLiteral("5"));
            boleto_->ListadeBoletos().Last()->Sacado().Guarantor().PersonKind = TZERuPessoa::pNenhum;
            boleto_->ListadeBoletos().Last()->CaracTitulo = TZERuCaracTitulo::tcSimplesRapComReg;
        }
        escritos << tl.codbol;
    }
    boleto_->NomeArqRemessa = nome;
    boleto_->DirArqRemessa = pasta;
    // `GenerateRemittance` returns the written file's path, which goes to the ini file and the
    // link label.
    const QString arquivo = boleto_->GenerateRemittance(numero);
    TADOConnection& conn = *DM()->Connect;
    TransactionGuard marca(conn);
    // The summary text is cut to 100 characters before it is stored.
    conn.Execute(QStringLiteral("update config set %1 = :numero, %2 = :texto")
                     .arg(col(QStringLiteral("NUMREMESSA")), col(QStringLiteral("NOMEREMESSA"))),
                 {{QStringLiteral("numero"), numero},
                  {QStringLiteral("texto"), (QStringLiteral("Última Remessa: ") + nome + QStringLiteral(" | Período: ")
                                             + de.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" à ")
                                             + ate.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" | ")
                                             + Clock::now().toString(QStringLiteral("hh:mm")))
                                                .left(100)}});
    // Exactly the titles in the file become sent.
    for (qint64 codbol : escritos)
        conn.Execute(QStringLiteral("update %1 set enviado = 'S' where codbol = :codbol").arg(tabela()),
                     {{QStringLiteral("codbol"), codbol}});
    marca.commit();
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    titulos_->Refresh();
    try {
        TIniFile(QStringLiteral("c:\\Zedmar\\Config.ini")).WriteString(QStringLiteral("BOLETOREMDIR"), perfil_.chaveRemessaIni, arquivo);
    } catch (const std::exception&) {
        // The file is written and counted; the label still shows it.
    }
    cxLabel1->setText(arquivo);
}

// ---------------------------------------------------------------- return

void TFrmControleBoleto::listaRetorno(const QString& nome)
{
    lista(QStringLiteral("select %1.* from %1 where arqretbol = :nome order by codbol").arg(tabela()),
          {{QStringLiteral("nome"), nome}});
    double titulos = 0, recebido = 0;
    int n = 0;
    for (titulos_->First(); !titulos_->Eof(); titulos_->Next()) {
        ++n;
        titulos += titulos_->FieldByName(QStringLiteral("VLRBOL"))->AsFloat();
        recebido += titulos_->FieldByName(QStringLiteral("RETVLRREC"))->AsFloat();
    }
    titulos_->First();
    PanelRegistro->setText(QStringLiteral("Registros: ") + QString::number(n) + QStringLiteral(" | V. Total em Títulos: R$ ")
                           + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), titulos) + QStringLiteral("\t | V. Total Recebido:  R$ ")
                           + FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), recebido) + QStringLiteral("\t"));
}

// Shows the last processed return from config; a null date shows as blank before the file name.
void TFrmControleBoleto::MostraRetorno()
{
    const QString nome = config(QStringLiteral("NOMERETORNO"))->AsString();
    listaRetorno(nome);
    TField* data = config(QStringLiteral("DATARETORNO"));
    LBUltimo->setText(QStringLiteral("Último retorno: ") + (data->IsNull() ? QString() : data->AsDate().toString(QStringLiteral("dd/MM/yyyy")))
                      + QStringLiteral(" | ") + nome);
}

// Runs the main form's generation of pending receivables first, so titles whose receivable was
// missing have one to settle. It then loads bank and cedente, refuses a file name already recorded
// on some title, reads the file and settles it.
void TFrmControleBoleto::LeRetorno(const QString& caminho)
{
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->GeraContasReceberPendentes();
    boleto_->ListadeBoletos().Clear();
    escolheBanco();
    preencheCedente(true);
    const QFileInfo arquivo(caminho);
    const QString nome = arquivo.fileName().trimmed();
    listaRetorno(nome);
    if (!titulos_->IsEmpty()) {
        ShowMessage(QStringLiteral("Este arquivo de retorno já foi processado."));
        Abort();
    }
    boleto_->NomeArqRetorno = nome;
    boleto_->DirArqRetorno = arquivo.absolutePath();
    // `ReadReturn` fills `boleto_`'s title list from the file; `processaRetorno` walks that list.
    boleto_->ReadReturn();
    QDate hoje = Clock::today();
    const int pagos = processaRetorno(nome, hoje);
    listaRetorno(nome);
    // Zero settled titles leaves the database unchanged, because `processaRetorno` records the
    // file in config only when something was settled.
    if (pagos == 0) {
        ShowMessage(QStringLiteral("Não foi encontrado nenhum boleto compensado/pago neste retorno."));
        Abort();
    }
    MostraRetorno();
}

// For each liquidation occurrence in the read file it finds one open title, settles it with the
// file's data and settles that title's receivables in the finance module. The file is recorded as
// processed only if at least one title was settled. Everything runs in one transaction, and every
// receipt is dated `hoje`.
int TFrmControleBoleto::processaRetorno(const QString& nome, QDate& hoje)
{
    TADOConnection& conn = *DM()->Connect;
    const financeiro::EstadoCaixa caixa = financeiro::estadoCaixa(conn);
    TransactionGuard retorno(conn);
    int pagos = 0;
    const TListadeBoletos& lista = boleto_->ListadeBoletos();
    for (int i = 0; i < lista.Count(); ++i) {
        const TZERuTitulo& t = lista[i];
        if (!IsLiquidationOccurrence(t.Occurrence.Kind))
            continue;
        // One open title: by the bank's number, else by "Seu Número".
        const QString campos = QStringLiteral("select codbol, vlrbol, modtip, modcod, numeroped, tipodocenv, geradadevariasven from %1 ")
                                   .arg(tabela());
        TADOQuery achado(nullptr, &conn);
        bool ok = false;
        // The bank's number is compared numerically: "00000345" from the file matches a stored
        // "345" through `cast(nosbol as unsigned)`. A non-numeric or zero number skips to the
        // search by document number.
        const qulonglong nosso = t.NossoNumero().trimmed().toULongLong(&ok);
        if (ok && nosso > 0) {
            achado.SQL.Add(campos + QStringLiteral("where conbol = 'N' and nosbol <> '' and cast(nosbol as unsigned) = :nosso "
                                                   "order by codbol limit 1 for update"));
            achado.ParamByName(QStringLiteral("nosso")).setValue(QVariant::fromValue(nosso));
            achado.Open();
        }
        if (!achado.Active() || achado.IsEmpty()) {
            // An occurrence matching no open title by bank number, and with no document number
            // either, is skipped without settling anything.
            if (t.DocumentNumber.trimmed().isEmpty())
                continue;
            achado.Close();
            achado.SQL.Clear();
            achado.SQL.Add(campos + QStringLiteral("where conbol = 'N' and numbol = :numbol order by codbol limit 1 for update"));
            achado.ParamByName(QStringLiteral("numbol")).setValue(t.DocumentNumber.trimmed());
            achado.Open();
            if (achado.IsEmpty())
                continue;
        }
        const qint64 codbol = achado.FieldByName(QStringLiteral("codbol"))->AsLargeInt();
        // Settles the title with the file name, today's date, the credit date (null when the bank
        // sent none), the amount received and the interest.
        conn.Execute(QStringLiteral("update %1 set conbol = 'S', arqretbol = :nome, recbol = :hoje, retpagoem = :pago, "
                                    "retvlrrec = :recebido, retjuros = :juros where codbol = :codbol")
                         .arg(tabela()),
                     {{QStringLiteral("nome"), nome},
                      {QStringLiteral("hoje"), hoje},
                      {QStringLiteral("pago"), t.CreditDate.isValid() ? QVariant(t.CreditDate) : QVariant()},
                      {QStringLiteral("recebido"), QVariant::fromValue(t.ReceivedAmount)},
                      {QStringLiteral("juros"), QVariant::fromValue(t.InterestValue)},
                      {QStringLiteral("codbol"), codbol}});
        // Counts every settled title, including those that have no linked receivable below.
        ++pagos;
        // The receivable of the document that issued the title.
        const qint64 modcod = achado.FieldByName(QStringLiteral("modcod"))->AsLargeInt();
        if (modcod <= 0)
            continue;
        const QString modtip = achado.FieldByName(QStringLiteral("modtip"))->AsString().trimmed();
        const qint64 numeroped = achado.FieldByName(QStringLiteral("numeroped"))->AsLargeInt();
        QList<std::pair<QString, qint64>> origens;
        // Maps a document type to its column in `receber`; an unknown type gives an empty name and
        // no receivable search.
        auto coluna = [](const QString& tipo) -> QString {
            if (tipo == QLatin1String("VEN"))
                return QStringLiteral("codven");
            if (tipo == QLatin1String("PED"))
                return QStringLiteral("codped");
            if (tipo == QLatin1String("OS"))
                return QStringLiteral("codos");
            if (tipo == QLatin1String("PED2"))
                return QStringLiteral("codped2");
            return {};
        };
        // An invoice issued from several sales settles the receivables of each VEN or PED row
        // linked to it; other types in that link table are skipped.
        if (modtip == QLatin1String("NFE") && numeroped > 0
            && achado.FieldByName(QStringLiteral("geradadevariasven"))->AsString() == QLatin1String("S")) {
            TADOQuery vendas(nullptr, &conn);
            vendas.SQL.Add(QStringLiteral("select NVENDAS, TIPOVEN from nfsaidaNvenda where codnfs = :codnfs"));
            vendas.ParamByName(QStringLiteral("codnfs")).setValue(modcod);
            vendas.Open();
            for (vendas.First(); !vendas.Eof(); vendas.Next()) {
                const QString tipo = vendas.FieldByName(QStringLiteral("TIPOVEN"))->AsString().trimmed();
                if (tipo == QLatin1String("VEN") || tipo == QLatin1String("PED"))
                    origens << std::pair{coluna(tipo), vendas.FieldByName(QStringLiteral("NVENDAS"))->AsLargeInt()};
            }
        } else if (modtip == QLatin1String("NFE")) {
            // An invoice tied to one order settles through the order's type and number; without an
            // order it settles the invoice's own receivable through `codnfs`.
            if (numeroped > 0) {
                const QString c = coluna(achado.FieldByName(QStringLiteral("tipodocenv"))->AsString().trimmed());
                if (!c.isEmpty())
                    origens << std::pair{c, numeroped};
            } else {
                origens << std::pair{QStringLiteral("codnfs"), modcod};
            }
        } else if (!coluna(modtip).isEmpty()) {
            origens << std::pair{coluna(modtip), modcod};
        }
        const double vlrbol = achado.FieldByName(QStringLiteral("vlrbol"))->AsFloat();
        for (const auto& [origem, codigo] : origens) {
            TADOQuery receber(nullptr, &conn);
            receber.SQL.Add(QStringLiteral("select CODREC, VLRREC, OBSREC, CODBAN from receber where %1 = :codigo and conrec = 'N' "
                                           "order by codrec")
                                .arg(origem));
            receber.ParamByName(QStringLiteral("codigo")).setValue(codigo);
            receber.Open();
            // Among the source's open receivables the one whose value equals the title's, compared
            // as Currency, is chosen; with none equal the first by code is used. With installments
            // of 50.00 and 100.00 and a title of 100.00, the second one is settled.
            if (receber.IsEmpty())
                continue;
            qint64 codrec = receber.FieldByName(QStringLiteral("CODREC"))->AsLargeInt();
            QString obsrec = receber.FieldByName(QStringLiteral("OBSREC"))->AsString();
            qint64 codban = receber.FieldByName(QStringLiteral("CODBAN"))->AsLargeInt();
            for (receber.First(); !receber.Eof(); receber.Next()) {
                if (Currency::fromDouble(receber.FieldByName(QStringLiteral("VLRREC"))->AsFloat()) == Currency::fromDouble(vlrbol)) {
                    codrec = receber.FieldByName(QStringLiteral("CODREC"))->AsLargeInt();
                    obsrec = receber.FieldByName(QStringLiteral("OBSREC"))->AsString();
                    codban = receber.FieldByName(QStringLiteral("CODBAN"))->AsLargeInt();
                    break;
                }
            }
            financeiro::Recebimento r;
            r.codigo = codrec;
            r.valorRecebido = t.ReceivedAmount.toDouble();
            r.data = hoje;
            r.logUsuario = Session::current().value(QStringLiteral("LOGUSU"));
            r.hora = Clock::now().time();
            // The cash register is chosen from the receivable's bank code using the cash state
            // read before the transaction began.
            r.caixa = caixa.codigoPara(QVariant(codban));
            financeiro::recebe(conn, r);
            // The receivable's observation gets the return date and the amount received appended.
            conn.Execute(QStringLiteral("update receber set OBSREC = :obs where codrec = :codrec"),
                         {{QStringLiteral("obs"), obsrec + QStringLiteral("\r\nBaixado via Retorno: ") + hoje.toString(QStringLiteral("dd/MM/yy"))
                                                      + QStringLiteral(" | ") + FormatFloat(QStringLiteral("#,##0.00"), t.ReceivedAmount)},
                          {QStringLiteral("codrec"), codrec}});
        }
    }
    // The file counts as processed only with everything it settled.
    if (pagos > 0)
        conn.Execute(QStringLiteral("update config set %1 = :nome, %2 = :hoje").arg(col(QStringLiteral("NOMERETORNO")), col(QStringLiteral("DATARETORNO"))),
                     {{QStringLiteral("nome"), nome}, {QStringLiteral("hoje"), hoje}});
    retorno.commit();
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    return pagos;
}

// ---------------------------------------------------------------- output of several titles

std::function<void(int)> JanelasBoleto::WhatsApp;
// Hooks set from outside the form: a set `Imprime` or `Relatorio` replaces the direct print, and
// an unset `WhatsApp` or `EmailPadrao` means that step does nothing.
std::function<void(const QString&, const QString&)> JanelasBoleto::EmailPadrao;
std::function<void(TZERuBoletoFCFortes&)> JanelasBoleto::Imprime;
std::function<void(print::Report&)> JanelasBoleto::Relatorio;

namespace {

// Per-profile result of the last `EnviaWhatsApp`: a flag and the first digitable line, read
// through `PegaWhatsAppBoleto` and `PegaLinhaDigitavelBoleto`.
struct ContextoWhatsApp {
    QString flag, linha;
};

ContextoWhatsApp& contextoWhats(int perfil)
{
    // Two slots: profile 2 uses the second, every other number the first.
    static ContextoWhatsApp contextos[2];
    return contextos[perfil == 2 ? 1 : 0];
}

// Document types accepted as folder names by `caminhoExportado` and as groupable types by
// `EnviaWhatsApp`.
const QStringList& tiposDocumento()
{
    static const QStringList tipos = {QStringLiteral("NFE"), QStringLiteral("PED"), QStringLiteral("VEN"), QStringLiteral("PED2"),
                                      QStringLiteral("OS")};
    return tipos;
}

bool soDigitos(const QString& s)
{
    // An empty string is rejected, so an empty number or folder part never passes as digits.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

/// Several titles in the component for one output; the mode ends with the output, also when it fails.
class Acumula {
public:
    explicit Acumula(bool& modo) : modo_(modo) { modo_ = true; }
    ~Acumula() { modo_ = false; }

private:
    bool& modo_;
};

} // namespace

// These functions let other code set and read the per-profile messaging context without the form.
void DefineWhatsAppBoleto(int perfil, const QString& valor) { contextoWhats(perfil).flag = valor; }
QString PegaWhatsAppBoleto(int perfil) { return contextoWhats(perfil).flag; }
QString PegaLinhaDigitavelBoleto(int perfil) { return contextoWhats(perfil).linha; }

// Builds `<export folder>/<pastas…>/Boleto_<numero>.pdf` and creates its folder, stopping with a
// message on a bad part. Each part must be all digits, and a folder part may also be one of the
// document types: {"NFE","345"} with "345" gives ".../NFE/345/Boleto_345.pdf".
QString TFrmControleBoleto::caminhoExportado(const QStringList& pastas, const QString& numero) const
{
    for (const QString& p : pastas + QStringList{numero})
        if (!soDigitos(p) && !(p != numero && tiposDocumento().contains(p))) {
            ShowMessage(QStringLiteral("Não foi possível gravar o PDF do boleto: identificação inválida (%1).").arg(p));
            Abort();
        }
    const QString pasta = QDir::cleanPath(ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\exportado")));
    QStringList partes = pastas;
    partes << QStringLiteral("Boleto_") + numero + QStringLiteral(".pdf");
    const QString caminho = QDir::cleanPath(pasta + QLatin1Char('/') + partes.join(QLatin1Char('/')));
    // After `cleanPath` the result must still start with the export folder plus a slash, so the
    // file cannot land anywhere else.
    if (!caminho.startsWith(pasta + QLatin1Char('/'))) {
        ShowMessage(QStringLiteral("Não foi possível gravar o PDF do boleto fora da pasta de exportação."));
        Abort();
    }
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    return caminho;
}

void TFrmControleBoleto::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // A resize only marks the list as pending; the next output refreshes it through
    // `atualizaSePendente`.
    atualizaPendente_ = true;
}

void TFrmControleBoleto::atualizaSePendente()
{
    // Refreshes the shared query once per resize, and only when it is open.
    if (!atualizaPendente_)
        return;
    atualizaPendente_ = false;
    if (titulos_->Active())
        titulos_->Refresh();
}

// The current title counts as part of a group when the row just before or just after it has the
// same positive MODCOD and a different code. Only those two neighbours are examined: with rows 4,
// 5, 6 holding MODCOD 77, 77, 80 and row 5 current, row 4 makes it a group.
bool TFrmControleBoleto::emGrupo()
{
    if (!titulos_->Active() || titulos_->IsEmpty())
        return false;
    const qint64 modcod = titulos_->FieldByName(QStringLiteral("MODCOD"))->AsLargeInt();
    if (modcod <= 0)
        return false;
    const qint64 codbol = titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt();
    const int aqui = titulos_->RecNo();
    bool grupo = false;
    for (int vizinho : {aqui + 1, aqui - 1}) {
        if (vizinho < 1 || vizinho > titulos_->RecordCount())
            continue;
        // Moving the cursor fires `recordMoved`, so `mostraRegistro` runs for each neighbour and
        // again when the row is restored.
        titulos_->setRecNo(vizinho);
        if (titulos_->FieldByName(QStringLiteral("MODCOD"))->AsLargeInt() == modcod
            && titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt() != codbol)
            grupo = true;
    }
    titulos_->setRecNo(aqui);
    return grupo;
}

// Replaces the list with the open titles of one document, in code order, for `montaVarios` to
// walk.
void TFrmControleBoleto::abreGrupo(const QString& modtip, qint64 modcod)
{
    lista(QStringLiteral("select %1.* from %1 where %1.modcod = :modcod and %1.modtip = :modtip and %1.conbol = 'N' order by %1.codbol")
              .arg(tabela()),
          {{QStringLiteral("modcod"), modcod}, {QStringLiteral("modtip"), modtip}});
}

// Restores the default open list and finds the title by code, falling back to the first row when
// it is gone.
void TFrmControleBoleto::voltaAosAbertos(qint64 codbol)
{
    lista(QStringLiteral("select * from %1 where conbol = 'N' order by codbol").arg(tabela()));
    if (!titulos_->Locate(QStringLiteral("CODBOL"), codbol))
        titulos_->First();
    mostraRegistro();
}

// Clears the title list and then, in accumulate mode, fills one title per row from the cursor (or
// from the first row) to the end. `Acumula` turns the mode off again when the loop ends or throws.
void TFrmControleBoleto::montaVarios(bool desdeInicio)
{
    boleto_->ListadeBoletos().Clear();
    Acumula modo(acumulaTitulos_);
    if (desdeInicio)
        titulos_->First();
    for (; !titulos_->Eof(); titulos_->Next())
        PreencheTitulo();
}

// Prints the current title, or all open titles of its document when `emGrupo` finds a group, as
// one printout.
void TFrmControleBoleto::ImprimeGrupo()
{
    atualizaSePendente();
    if (!emGrupo()) {
        PreencheTitulo();
    } else {
        const qint64 codbol = titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt();
        abreGrupo(titulos_->FieldByName(QStringLiteral("MODTIP"))->AsString().trimmed(),
                  titulos_->FieldByName(QStringLiteral("MODCOD"))->AsLargeInt());
        try {
            montaVarios(true);
        } catch (...) {
            voltaAosAbertos(codbol);
            throw;
        }
        voltaAosAbertos(codbol);
    }
    JanelasBoleto::Imprime ? JanelasBoleto::Imprime(*impressao_) : impressao_->Print();
}

// Saves a PDF under the export folder and passes it on. A single title goes to Boleto_<nosso
// número>.pdf; a group goes to <type>/<number>/Boleto_<number>.pdf, with MODNFE as the number
// unless it is blank or "0". Then it opens the e-mail form or calls the standard e-mail hook.
void TFrmControleBoleto::EnviaEmail()
{
    atualizaSePendente();
    const bool grupo = emGrupo();
    QString arquivo;
    if (!grupo) {
        PreencheTitulo();
        // The path is built after `PreencheTitulo`, and an empty or non-numeric nosso número stops
        // the export there.
        arquivo = caminhoExportado({}, titulos_->FieldByName(QStringLiteral("NOSBOL"))->AsString().trimmed());
    } else {
        const qint64 codbol = titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt();
        const QString modtip = titulos_->FieldByName(QStringLiteral("MODTIP"))->AsString().trimmed();
        const qint64 modcod = titulos_->FieldByName(QStringLiteral("MODCOD"))->AsLargeInt();
        const QString modnfe = titulos_->FieldByName(QStringLiteral("MODNFE"))->AsString().trimmed();
        const QString numero = (!modnfe.isEmpty() && modnfe != QLatin1String("0")) ? modnfe : QString::number(modcod);
        arquivo = caminhoExportado({modtip, numero}, numero);
        abreGrupo(modtip, modcod);
        try {
            montaVarios(true);
        } catch (...) {
            voltaAosAbertos(codbol);
            throw;
        }
        voltaAosAbertos(codbol);
    }
    impressao_->SetNomeArquivo(arquivo);
    impressao_->SaveAsPdf();
    // EMAILPADRAO is read with its plain name, not through the profile's column mapping.
    if (config(QStringLiteral("EMAILPADRAO"), true)->AsString() != QLatin1String("S"))
        FormCatalog::instance().openItem(QStringLiteral("MandaEmailInv1"));
    else if (JanelasBoleto::EmailPadrao)
        JanelasBoleto::EmailPadrao(grupo ? QStringLiteral("BoletoZip") : QStringLiteral("Boleto"),
                                   perfil_.numero == 2 ? QStringLiteral("3") : QStringLiteral("1"));
}

// Stores the digitable line for the messaging hook and offers PDFs. A title without a known
// document is filled and saved alone. For a grouped title each title from the current one to the
// end is filled and saved as <name>_<n>.pdf. Finally the flag is set to "S" and the hook called.
void TFrmControleBoleto::EnviaWhatsApp()
{
    atualizaSePendente();
    ShowMessage(QStringLiteral("O Boleto original pode ser anexado manualmente no Whatsapp"));
    if (titulos_->IsEmpty())
        Abort();
    ContextoWhatsApp& contexto = contextoWhats(perfil_.numero);
    const qint64 codbol = titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt();
    const qint64 modcod = titulos_->FieldByName(QStringLiteral("MODCOD"))->AsLargeInt();
    const QString modtip = titulos_->FieldByName(QStringLiteral("MODTIP"))->AsString().trimmed();
    auto linhaDe = [this] {
        const TZERuTitulo& t = *boleto_->ListadeBoletos().Last();
        return boleto_->Banco().BuildDigitableLine(boleto_->Banco().BuildBarcode(t), t);
    };
    if (modcod <= 0 || !tiposDocumento().contains(modtip)) {
        PreencheTitulo();
        contexto.linha = linhaDe();
        if (const auto escolhido = SaveFileDialog(QStringLiteral("Gravar remessa em"), QStringLiteral("*.pdf"), {},
                                                  QStringLiteral("Boleto_") + QString::number(codbol))) {
            impressao_->SetNomeArquivo(*escolhido + QStringLiteral(".pdf"));
            impressao_->SaveAsPdf();
        }
    } else {
        abreGrupo(modtip, modcod);
        if (!titulos_->Locate(QStringLiteral("CODBOL"), codbol))
            titulos_->First();
        const auto escolhido = SaveFileDialog(QStringLiteral("Gravar remessa em"), QStringLiteral("*.pdf"), {},
                                              QStringLiteral("Boleto_") + QString::number(codbol));
        contexto.linha.clear();
        try {
            // Accumulate mode is off here, so each `PreencheTitulo` clears the list and each PDF
            // holds one title. Numbering starts at the located row: located at row 2 of 3, the
            // files are _2 and _3.
            for (int n = titulos_->RecNo(); !titulos_->Eof(); titulos_->Next(), ++n) {
                PreencheTitulo();
                // Only the first title's line is kept in the context.
                if (contexto.linha.isEmpty())
                    contexto.linha = linhaDe();
                if (escolhido) {
                    impressao_->SetNomeArquivo(*escolhido + QStringLiteral("_") + QString::number(n) + QStringLiteral(".pdf"));
                    impressao_->SaveAsPdf();
                }
            }
        } catch (...) {
            voltaAosAbertos(codbol);
            throw;
        }
        voltaAosAbertos(codbol);
    }
    contexto.flag = QStringLiteral("S");
    if (JanelasBoleto::WhatsApp)
        JanelasBoleto::WhatsApp(perfil_.numero);
}

// Prints the selected grid rows, in grid order, as one printout and then offers to save the same
// titles as a PDF. Grid rows count from 0 and records from 1, hence `linha + 1`.
void TFrmControleBoleto::ImprimeVarios(TDBGrid* grid)
{
    QList<int> linhas;
    if (grid->selectionModel())
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            linhas << i.row();
    if (linhas.isEmpty()) {
        ShowMessage(QStringLiteral("É necessário selecionar ao menos um boleto para imprimir.\nPode-se segurar pressionado CTRL ou SHIFT no "
                                   "teclado e ir clicando / selecionando os boletos que gostaria de imprimir."));
        Abort();
    }
    std::sort(linhas.begin(), linhas.end());
    boleto_->ListadeBoletos().Clear();
    {
        Acumula modo(acumulaTitulos_);
        for (int linha : linhas) {
            titulos_->setRecNo(linha + 1);
            PreencheTitulo();
        }
        // Printing happens inside the accumulate scope; the list is not cleared after it, so the
        // PDF below holds the same titles.
        JanelasBoleto::Imprime ? JanelasBoleto::Imprime(*impressao_) : impressao_->Print();
    }
    const auto escolhido = SaveFileDialog(QStringLiteral("Gravar remessa em"), QStringLiteral("*.pdf"), {},
                                          QStringLiteral("Boleto_") + titulos_->FieldByName(QStringLiteral("CODBOL"))->AsString());
    if (!escolhido)
        return;
    impressao_->SetNomeArquivo(*escolhido + QStringLiteral(".pdf"));
    impressao_->SaveAsPdf();
}

// Prints the current contents of `titulos_` through the profile's report template, with the
// heading chosen by the open tab. On the open and settled lists one text component is also set in
// bold.
void TFrmControleBoleto::ImprimeLista()
{
    TDMRel::installSeedTemplates();
    print::Report r;
    r.loadFromFile(TDMRel::templatePath(perfil_.numero == 2 ? QStringLiteral("boleto3.rtm") : QStringLiteral("boleto.rtm")));
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    r.setPipeline(QStringLiteral("DBBOLETO"), std::make_shared<print::DataSetRowSource>(titulos_));
    QWidget* aba = PageControl1->currentWidget();
    QString titulo = QStringLiteral("Boletos Gerados");
    if (aba == TabSheet2) {
        titulo = QStringLiteral("Boletos em Aberto");
        r.component(QStringLiteral("ppDBText5")).font.bold = true;
    } else if (aba == TabSheet3) {
        titulo = QStringLiteral("Boletos Baixados");
        r.component(QStringLiteral("ppDBText4")).font.bold = true;
    } else if (aba == TabSheet4) {
        titulo = QStringLiteral("Relatório de Retorno");
    } else if (aba == TabSheet5) {
        titulo = QStringLiteral("Relatório de Remessas");
    }
    r.component(QStringLiteral("ppLabel6")).text = titulo;
    if (JanelasBoleto::Relatorio)
        JanelasBoleto::Relatorio(r);
    else
        r.print(this);
}

// ---------------------------------------------------------------- list tools

QString TFrmControleBoleto::colunaBusca(const Busca& b) const
{
    if (b.codigo->isChecked())
        return tabela() + QStringLiteral(".codbol");
    if (b.seuNumero->isChecked())
        return tabela() + QStringLiteral(".numbol");
    if (b.nossoNumero->isChecked())
        return tabela() + QStringLiteral(".nosbol");
    if (b.valor->isChecked())
        return tabela() + QStringLiteral(".vlrbol");
    return QStringLiteral("cliente.nomcli");
}

// Drops a pending edit made on the entry tab and posts one made elsewhere. An empty search with no
// sort order lists the whole open or settled set, newest code first. Otherwise it searches the
// chosen column with a prefix match, or an anywhere match when "Consulta Aproximada" is checked.
void TFrmControleBoleto::busca(bool ab, const QString& ordem)
{
    const Busca& b = ab ? abertos : baixados;
    if (editando()) {
        if (PageControl1->currentWidget() == TabSheet1)
            titulos_->Cancel();
        else
            titulos_->Post();
    }
    const QString flag = ab ? QStringLiteral("N") : QStringLiteral("S");
    const QString texto = b.texto->text();
    if (texto.isEmpty() && ordem.isEmpty()) {
        lista(QStringLiteral("select * from %1 where conbol = :flag order by codbol desc").arg(tabela()), {{QStringLiteral("flag"), flag}});
        return;
    }
    // The column comes from the choice of the "Por" box, never from what was typed.
    lista(QStringLiteral("select %1.* from %1 join cliente on cliente.codcli = %1.codcli where %2 like :texto and %1.conbol = :flag "
                         "order by %3")
              .arg(tabela(), colunaBusca(b), ordem.isEmpty() ? tabela() + QStringLiteral(".codbol desc") : ordem),
          {{QStringLiteral("texto"), b.aproximada->isChecked() ? data::likeAnywhere(texto) : data::likePrefix(texto)},
           {QStringLiteral("flag"), flag}});
}

// Sorts the open list by a clicked header through `busca`, alternating direction: the first click
// sorts ascending and sets `ordem_` to "desc", the next sorts descending and clears it. Headers
// missing from the map (Nosso Nº, Baixa) are ignored.
void TFrmControleBoleto::OrdenaListaAberta(int coluna)
{
    const QList<TColumn> colunas = dxDBGrid1->Columns();
    if (coluna < 0 || coluna >= colunas.size())
        return;
    static const QHash<QString, QString> chaves = {
        {QStringLiteral("CODBOL"), QStringLiteral("codbol")}, {QStringLiteral("CLIENTE"), QStringLiteral("nomcli")}, {QStringLiteral("OBSBOL"), QStringLiteral("obsbol")}, {QStringLiteral("NUMBOL"), QStringLiteral("numbol")}, {QStringLiteral("VENBOL"), QStringLiteral("VENBOL")}, {QStringLiteral("VLRBOL"), QStringLiteral("VLRBOL")}, {QStringLiteral("EMIBOL"), QStringLiteral("EMIBOL")}};
    const QString chave = chaves.value(colunas[coluna].FieldName.toUpper());
    if (chave.isEmpty())
        return;
    const QString qualificada = chave == QLatin1String("nomcli") ? QStringLiteral("cliente.nomcli") : tabela() + QLatin1Char('.') + chave;
    busca(true, qualificada + (ordem_ == QLatin1String("desc") ? QStringLiteral(" desc") : QString()));
    ordem_ = ordem_ == QLatin1String("desc") ? QString() : QStringLiteral("desc");
}

void TFrmControleBoleto::FiltraPeriodoAbertos()
{
    // Filters open titles on due date or issue date, ordered by that same column.
    const QString coluna = abertos.porVencimento->isChecked() ? QStringLiteral("VENBOL") : QStringLiteral("EMIBOL");
    lista(QStringLiteral("select * from %1 where conbol = 'N' and %2 between :de and :ate order by %2").arg(tabela(), coluna),
          {{QStringLiteral("de"), abertos.de->date()}, {QStringLiteral("ate"), abertos.ate->date()}});
}

void TFrmControleBoleto::FiltraPeriodoBaixados()
{
    // On the settled list the first radio filters by settlement date (RECBOL) and the second by
    // payment date (RETPAGOEM).
    const QString coluna = baixados.porVencimento->isChecked() ? QStringLiteral("RECBOL") : QStringLiteral("RETPAGOEM");
    lista(QStringLiteral("select * from %1 where conbol = 'S' and %2 between :de and :ate order by %2").arg(tabela(), coluna),
          {{QStringLiteral("de"), baixados.de->date()}, {QStringLiteral("ate"), baixados.ate->date()}});
}

void TFrmControleBoleto::PendenciasDeHoje(bool marcado)
{
    // Checked: open titles due today, restricted by the join to titles whose client exists.
    // Unchecked: all open titles by due date.
    if (marcado)
        lista(QStringLiteral("select %1.* from %1 join cliente on cliente.codcli = %1.codcli where %1.venbol = :hoje and %1.conbol = 'N'")
                  .arg(tabela()),
              {{QStringLiteral("hoje"), Clock::today()}});
    else
        lista(QStringLiteral("select * from %1 where %1.conbol = 'N' order by %1.venbol").arg(tabela()));
}

// Deletes the selected rows (or the current one when nothing is selected) after checking
// permission and that none of them is settled, then asks for confirmation and deletes in one
// transaction.
void TFrmControleBoleto::ExcluiSelecionados(TDBGrid* grid)
{
    if (titulos_->IsEmpty())
        return;
    if (DM()->QuUsuario->FieldByName(perfil_.permissao)->AsString() == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para exclusão."));
        Abort();
    }
    if (editando())
        titulos_->Post();
    QList<int> linhas;
    if (grid->selectionModel())
        for (const QModelIndex& i : grid->selectionModel()->selectedRows())
            linhas << i.row() + 1;
    if (linhas.isEmpty())
        linhas << titulos_->RecNo();
    const int aqui = titulos_->RecNo();
    QList<qint64> codigos;
    bool baixado = false;
    for (int linha : linhas) {
        titulos_->setRecNo(linha);
        codigos << titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt();
        baixado = baixado || titulos_->FieldByName(QStringLiteral("CONBOL"))->AsString() == QLatin1String("S");
    }
    titulos_->setRecNo(aqui);
    // Every row to delete is checked, not only the current one.
    if (baixado) {
        ShowMessage(QStringLiteral("Remova a \"Baixa\" antes de prosseguir."));
        Abort();
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        Abort();
    TADOConnection& conn = *DM()->Connect;
    TransactionGuard exclui(conn);
    for (qint64 codbol : codigos)
        conn.Execute(QStringLiteral("delete from %1 where codbol = :codbol and conbol <> 'S'").arg(tabela()), {{QStringLiteral("codbol"), codbol}});
    exclui.commit();
    titulos_->Requery();
    mostraRegistro();
}

// Toggles settlement of the current open-list title and stamps RECBOL with today in both
// directions, posting directly without `GravaBoleto`'s checks.
void TFrmControleBoleto::AlternaBaixa()
{
    if (!titulos_->Active() || titulos_->IsEmpty() || PageControl1->currentWidget() != TabSheet2)
        return;
    if (DM()->QuUsuario->FieldByName(perfil_.permissao)->AsString() == QLatin1String("N")) {
        ShowMessage(QStringLiteral("Usuário sem permissão para alteração."));
        Abort();
    }
    const bool baixado = titulos_->FieldByName(QStringLiteral("CONBOL"))->AsString() == QLatin1String("S");
    titulos_->Edit();
    titulos_->FieldByName(QStringLiteral("CONBOL"))->setAsString(baixado ? QStringLiteral("N") : QStringLiteral("S"));
    titulos_->FieldByName(QStringLiteral("RECBOL"))->setAsDate(Clock::today());
    titulos_->Post();
}

// Writes the remembered CONFREMESSA value to every title of the current list in one transaction
// and then requeries. It does nothing once `aplicaTodos_` has been reset.
void TFrmControleBoleto::aplicaATodos()
{
    if (!aplicaTodos_)
        return;
    if (editando())
        titulos_->Post();
    TADOConnection& conn = *DM()->Connect;
    TransactionGuard todos(conn);
    for (titulos_->First(); !titulos_->Eof(); titulos_->Next())
        conn.Execute(QStringLiteral("update %1 set CONFREMESSA = :valor where codbol = :codbol").arg(tabela()),
                     {{QStringLiteral("valor"), valorTodos_}, {QStringLiteral("codbol"), titulos_->FieldByName(QStringLiteral("CODBOL"))->AsLargeInt()}});
    todos.commit();
    titulos_->Requery();
    aplicaTodos_ = false;
}

// Reopens the shared client query on the current title's client and opens the client form, which
// shows that query.
void TFrmControleBoleto::consultaCliente()
{
    if (!titulos_->Active() || titulos_->IsEmpty() || titulos_->FieldByName(QStringLiteral("CODCLI"))->IsNull())
        return;
    TADOQuery* c = DM()->QuCliente;
    c->Close();
    c->setParamCheck(true);
    c->SQL.Clear();
    c->SQL.Add(QStringLiteral("select * from cliente where codcli = :codcli"));
    c->ParamByName(QStringLiteral("codcli")).setValue(titulos_->FieldByName(QStringLiteral("CODCLI"))->AsLargeInt());
    c->Open();
    FormCatalog::instance().openItem(QStringLiteral("Clientes1"));
}

// Sets JURBOL to BOLETOJUROS percent of VLRBOL, rounded to cents: 1.5% of 200.00 gives 3.00, and
// 0.033% of 100.00 gives 0.03. Nothing is written during `AtualizaJuros` or when the rate is not
// positive.
void TFrmControleBoleto::mostraJuros()
{
    const double taxa = DM()->QuEmpresa->FieldByName(col(QStringLiteral("BOLETOJUROS")))->AsFloat();
    if (atualizandoJuros_ || !(taxa > 0))
        return;
    const double valor = titulos_->FieldByName(QStringLiteral("VLRBOL"))->AsFloat();
    titulos_->FieldByName(QStringLiteral("JURBOL"))->setAsFloat(round2(taxa * valor / 100.0));
}

// With PRAZODEV of at least two days and a due date set, the payment limit becomes due date plus
// that many days: 10/03 and 5 give 15/03.
void TFrmControleBoleto::mostraLimite()
{
    const int dias = config(QStringLiteral("PRAZODEV"))->AsInteger();
    TField* venc = titulos_->FieldByName(QStringLiteral("VENBOL"));
    if (dias >= 2 && !venc->IsNull())
        titulos_->FieldByName(QStringLiteral("PRAZODEV"))->setAsDate(venc->AsDate().addDays(dias));
}

// ---------------------------------------------------------------- form

void TFrmControleBoleto::FormClose(TCloseAction& action)
{
    // A pending entry-tab edit is discarded; one made on another tab is posted.
    if (editando()) {
        if (PageControl1->currentWidget() == TabSheet1)
            titulos_->Cancel();
        else
            titulos_->Post();
    }
    // The shared query goes back to its own text: the lists of this form carry bound values
    // that the next user of the query would not give.
    titulos_->Close();
    titulos_->SQL.Clear();
    titulos_->setParamCheck(false);
    DM()->RestoreDesignSQL(perfil_.consulta);
    // The form is freed when closed.
    action = caFree;
}

// Setting `key` to 0 marks it handled. Alt+F4, Delete on the open or remittance grid, and F9, F10
// and F12 work on any tab. On the other tabs only F5 acts, refreshing; the entry tab maps F5 to
// F8, Esc and F1 to new, save, edit, delete, cancel and print.
void TFrmControleBoleto::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    QWidget* aba = PageControl1->currentWidget();
    // Delete reaches `ExcluiSelecionados` only when the focused widget is one of the two grids
    // that allow it, so the cast is applied only to those grids.
    if (key == Qt::Key_Delete && (QApplication::focusWidget() == dxDBGrid1 || QApplication::focusWidget() == dxDBGrid3)) {
        key = 0;
        ExcluiSelecionados(static_cast<TDBGrid*>(QApplication::focusWidget()));
        return;
    }
    switch (key) {
    case Qt::Key_F9:
        key = 0;
        PageControl1->setCurrentWidget(TabSheet1);
        return;
    case Qt::Key_F10:
    case Qt::Key_F12:
        // Leaving for a list with a pending edit is refused with a message, and the key is
        // consumed either way.
        if (editando()) {
            ShowMessage(QStringLiteral("É necessário Gravar{F6} os dados antes de prosseguir."));
        } else {
            PageControl1->setCurrentWidget(key == Qt::Key_F10 ? TabSheet2 : TabSheet3);
        }
        key = 0;
        return;
    default: break;
    }
    if (aba != TabSheet1) {
        if (key == Qt::Key_F5) {
            key = 0;
            // On the remittance and return tabs F5 also runs `ListaAbertos`, replacing their list
            // with all open titles.
            aba == TabSheet3 ? ListaBaixados() : ListaAbertos();
        }
        return;
    }
    switch (key) {
    case Qt::Key_F5:
        key = 0;
        NovoBoleto();
        break;
    case Qt::Key_F6:
        // F6 is consumed only while editing; otherwise the key passes on.
        if (editando()) {
            key = 0;
            GravaBoleto();
        }
        break;
    case Qt::Key_F7:
        key = 0;
        if (!titulos_->IsEmpty() && !editando())
            titulos_->Edit();
        break;
    case Qt::Key_F8:
        key = 0;
        ExcluiBoleto();
        break;
    case Qt::Key_Escape:
        key = 0;
        if (editando())
            titulos_->Cancel();
        mostraRegistro();
        break;
    case Qt::Key_F1:
        key = 0;
        atualizaSePendente();
        Imprime();
        break;
    default: break;
    }
}

} // namespace zedmar
