// The follow-up of customers after a sale: the contact history of the current customer
// (tab "Pós-Vendas", `historicocli`) and the finder of customers to contact (tab
// "Pós-Vendas (Histórico)"): those who stopped buying, those not contacted lately, those who
// never bought, contacts by date and by a word of their notes.

#include "registers/UCliente.h"

#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace zedmar {

namespace {

// The finder's customer rows with one contact entry each (B); Bi joins only customers with one.
QString consultaBase(bool soComContato)
{
    // With a left join, customers with no contact entry still appear, with null history columns.
    // The inner join keeps only customers that have entries. Customer columns repeat once per
    // contact entry, so callers that want one row per customer add a group by codcli. The city
    // name comes from a subselect, so a customer with no matching city gets a null city.
    return QStringLiteral(
               "select cliente.codcli, cliente.nomcli, cliente.razcli, cliente.celcli, cliente.telcli, "
               "historicocli.celhis, historicocli.dataagen, historicocli.dathis, historicocli.contato, "
               "historicocli.obshis, historicocli.vlrhis, historicocli.codhis, historicocli.HORAAGEN, "
               "cliente.ULTCOMPRA, cliente.codcid, cliente.endcli, cliente.numcli, cliente.baicli, cliente.cepcli, "
               "(select cidade.nomcid from cidade where cidade.codcid = cliente.codcid) as cidade from cliente ")
           + (soComContato ? QStringLiteral("inner join") : QStringLiteral("left join")) + QStringLiteral(" historicocli on (cliente.codcli = historicocli.codcli) ");
}

// The contact columns of RxDBGrid1 (hidden by the searches that group by customer).
const int kColunasContato[] = {2, 3, 4, 8, 9, 15};

QDate limite(int meses)
{
    // Months are counted as 30 days each. Example: 2 gives today minus 60 days, and 0 gives today.
    return Clock::today().addDays(-qint64(meses) * 30);
}

QDate doisAnos()
{
    // 720 days is twenty-four 30-day months. It is the oldest last purchase the finder's
    // purchase-based searches accept.
    return Clock::today().addDays(-720);
}

QDateEdit* dataEdit(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    // An empty date is the minimum, shown blank.
    d->setMinimumDate(QDate(1900, 1, 1));
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(d->minimumDate());
    return d;
}

bool dataInformada(const QDateEdit* d)
{
    // True once the user picked any date other than the minimum, which stands for a blank field.
    return d->date() != d->minimumDate();
}


void larguras(TDBGrid* grid, int largura, std::initializer_list<double> fracoes)
{
    // Fractions apply to columns in order from column 0. Columns beyond the list keep their width.
    // Example: largura 1000 and .09 gives 90 pixels.
    int i = 0;
    for (double f : fracoes)
        grid->setColumnWidth(i++, int(std::lround(largura * f)));
}

/// The built-in design of the follow-up list.
void posVendasPadrao(print::Report& r)
{
    using namespace print;
    // Rebuilds the whole built-in design. It runs again before each print, so a template loaded
    // for an earlier print does not carry over.
    r.name = QStringLiteral("PosVendas");
    r.title = QStringLiteral("Relatório de Pós-Vendas");
    // The pipeline name must match the one bound in setPipeline in ImprimePosVendas and the
    // pipeline of every data text below.
    r.externalPipelines = {QStringLiteral("DBPOSVENDAS")};
    ReportLayout layout;
    layout.name = r.name;
    layout.pipeline = QStringLiteral("DBPOSVENDAS");
    layout.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    FontSpec titulo;
    titulo.bold = true;
    titulo.pointSize = 12;
    FontSpec negrito;
    negrito.bold = true;
    negrito.pointSize = 8;
    FontSpec normal;
    normal.pointSize = 8;
    // The header holds the title and two blank labels, ppLabelData and ppLabelSubtitulo, whose
    // text ImprimePosVendas fills by name at print time.
    Band& cabecalho = layout.addBand(BandKind::PageHeader, 24, QStringLiteral("Cabecalho"));
    cabecalho.add(makeLabel(QStringLiteral("ppLabelTitulo"), QRectF(0, 0, 150, 7), r.title, titulo));
    cabecalho.add(makeLabel(QStringLiteral("ppLabelData"), QRectF(230, 0, 40, 5), QString(), normal));
    cabecalho.add(makeLabel(QStringLiteral("ppLabelSubtitulo"), QRectF(0, 8, 150, 5), QString(), negrito));
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        const char* mascara;
    };
    // Positions and widths use the same units as the band rectangles. Each column yields a bold
    // header label at y 17 and a detail data text at y 0, with an optional display mask for
    // phones, postal codes and dates.
    const Coluna colunas[] = {
        {"Cliente", "nomcli", 0, 55, ""},
        {"Cidade", "cidade", 56, 30, ""},
        {"Cel. Contato", "celhis", 87, 24, "(99)99999-9999"},
        {"Endereço", "endcli", 112, 45, ""},
        {"Nº", "numcli", 158, 10, ""},
        {"CEP", "cepcli", 169, 16, "00000-000"},
        {"Bairro", "baicli", 186, 25, ""},
        {"Agendado", "dataagen", 212, 16, "dd/mm/yy"},
        {"Celular", "celcli", 229, 24, "(99)99999-9999"},
        {"Contato", "contato", 254, 25, ""},
    };
    Band& detalhe = layout.addBand(BandKind::Detail, 5, QStringLiteral("Detalhe"));
    for (const Coluna& c : colunas) {
        // Component names join a fixed prefix to the field name, for example ppLabelnomcli and
        // ppDBnomcli.
        cabecalho.add(makeLabel(QStringLiteral("ppLabel") + QString::fromLatin1(c.campo), QRectF(c.x, 17, c.w, 5),
                                QString::fromUtf8(c.titulo), negrito));
        Component& v = detalhe.add(makeDataText(QStringLiteral("ppDB") + QString::fromLatin1(c.campo),
                                                QRectF(c.x, 0, c.w, 5), QString::fromLatin1(c.campo), QString()));
        v.pipeline = layout.pipeline;
        v.mask = QString::fromLatin1(c.mascara);
        v.font = normal;
    }
    // The summary band carries the record-count label that ImprimePosVendas fills in.
    Band& rodape = layout.addBand(BandKind::Summary, 8, QStringLiteral("Sumario"));
    rodape.add(makeLabel(QStringLiteral("ppLabelRegistros"), QRectF(0, 2, 80, 5), QString(), negrito));
    r.layout = layout;
}

} // namespace

// Builds the contact tab and the finder tab and wires their buttons, pages and keys. Both tabs go
// into PageControl1 just before TabSheet2, so PageControl1 must already exist.
void TFrmCliente::criaPosVendas()
{
    TDM* dm = DM();
    // ---- contact tab
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    auto* layout = new QVBoxLayout(TabSheet4);
    GroupBox12 = new QGroupBox(TabSheet4);
    GroupBox12->setObjectName(QStringLiteral("GroupBox12"));
    auto* g12 = new QGridLayout(GroupBox12);
    // All contact editors write to the shared DsHistoricoCli row. Only the last-purchase editor
    // reads the customer row.
    TDataSource* dh = dm->DsHistoricoCli;
    DBDateEdit2 = new TDBEdit(GroupBox12, QStringLiteral("DBDateEdit2"), dh, QStringLiteral("DATHIS"));
    DBEdit21 = new TDBEdit(GroupBox12, QStringLiteral("DBEdit21"), dh, QStringLiteral("CONTATO"));
    DBEdit22 = new TDBEdit(GroupBox12, QStringLiteral("DBEdit22"), dh, QStringLiteral("CELHIS"));
    DBDateEdit3 = new TDBEdit(GroupBox12, QStringLiteral("DBDateEdit3"), dh, QStringLiteral("DATAAGEN"));
    DBEdit23 = new TDBEdit(GroupBox12, QStringLiteral("DBEdit23"), dh, QStringLiteral("HORAAGEN"));
    fcCalcEdit1 = new TDBEdit(GroupBox12, QStringLiteral("fcCalcEdit1"), dh, QStringLiteral("VLRHIS"));
    auto* ultima = new TDBEdit(GroupBox12, QStringLiteral("DBEdit18"), dm->DsCliente, QStringLiteral("ULTCOMPRA"));
    // The last purchase is shown read-only and takes no focus, so Tab skips it.
    ultima->setReadOnly(true);
    ultima->setFocusPolicy(Qt::NoFocus);
    DBMemo3 = new TDBMemo(GroupBox12, QStringLiteral("DBMemo3"));
    DBMemo3->setDataSource(dh);
    DBMemo3->setDataField(QStringLiteral("OBSHIS"));
    DBMemo3->setMaximumHeight(70);
    auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), GroupBox12); };
    g12->addWidget(rotulo("Contatado em:"), 0, 0);
    g12->addWidget(DBDateEdit2, 0, 1);
    g12->addWidget(rotulo("Contato:"), 0, 2);
    g12->addWidget(DBEdit21, 0, 3);
    g12->addWidget(rotulo("Cel.:"), 0, 4);
    g12->addWidget(DBEdit22, 0, 5);
    g12->addWidget(rotulo("Agendado /p:"), 1, 0);
    g12->addWidget(DBDateEdit3, 1, 1);
    g12->addWidget(DBEdit23, 1, 2);
    g12->addWidget(rotulo("Valor:"), 1, 3);
    g12->addWidget(fcCalcEdit1, 1, 4);
    g12->addWidget(rotulo("Última Compra:"), 1, 5);
    g12->addWidget(ultima, 1, 6);
    auto* obs = new QGroupBox(QStringLiteral("Observação"), GroupBox12);
    auto* obsLayout = new QVBoxLayout(obs);
    obsLayout->addWidget(DBMemo3);
    // The observation box spans row 2 across all seven grid columns.
    g12->addWidget(obs, 2, 0, 1, 7);
    layout->addWidget(GroupBox12);
    cxDBNavigator2 = new TDBNavigator(TabSheet4, QStringLiteral("cxDBNavigator2"));
    cxDBNavigator2->setDataSource(dh);
    cxDBNavigator2->setVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                       TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                       TDBNavigator::nbEdit, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    // Hints give the shortcut keys wired for this tab further down.
    const std::pair<int, const char*> dicas[] = {
        {TDBNavigator::nbInsert, "Novo {F5}"}, {TDBNavigator::nbDelete, "Excluir {F8}"}, {TDBNavigator::nbEdit, "Alterar {F7}"}, {TDBNavigator::nbPost, "Gravar {F6}"}, {TDBNavigator::nbCancel, "Cancelar {Esc}"}, {TDBNavigator::nbFirst, "Primeiro"}, {TDBNavigator::nbPrior, "Anterior"}, {TDBNavigator::nbNext, "Próximo"}, {TDBNavigator::nbLast, "Último"}};
    for (const auto& [b, dica] : dicas)
        cxDBNavigator2->setHint(b, QString::fromUtf8(dica));
    cxDBNavigator2->OnButtonClick = [this](int button, bool& handled) {
        // handled set to true stops the navigator's own action. Only the four move buttons clear
        // it again, after dropping a pending edit.
        handled = true;
        TADOQuery* h = DM()->QuHistoricoCli;
        switch (button) {
        case TDBNavigator::nbFirst:
        case TDBNavigator::nbPrior:
        case TDBNavigator::nbNext:
        case TDBNavigator::nbLast:
            // A pending change is dropped; the navigator itself then moves.
            if (h->Editing())
                h->Cancel();
            handled = false;
            break;
        // Insert, delete and post go through the same methods as F5, F8 and F6, so the rights
        // checks and defaults are the same either way.
        case TDBNavigator::nbInsert: InsereHistorico(); break;
        case TDBNavigator::nbDelete: ExcluiHistorico(); break;
        case TDBNavigator::nbEdit:
            // Edit is entered only on an open, non-empty history that is not already being edited.
            if (h->Active() && !h->IsEmpty() && !h->Editing())
                h->Edit();
            break;
        case TDBNavigator::nbPost: GravaHistorico(); break;
        case TDBNavigator::nbCancel:
            if (h->Editing())
                h->Cancel();
            break;
        default: break;
        }
    };
    layout->addWidget(cxDBNavigator2);
    dxDBGrid1 = new TDBGrid(TabSheet4, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setReadOnly(true);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setDataSource(dh);
    dxDBGrid1->setColumns({TColumn{QStringLiteral("DATHIS"), QStringLiteral("Contatado em"), 0, true},
                           TColumn{QStringLiteral("DATAAGEN"), QStringLiteral("Agendado"), 0, true},
                           TColumn{QStringLiteral("HORAAGEN"), QStringLiteral("Hora"), 0, true},
                           TColumn{QStringLiteral("OBSHIS"), QStringLiteral("Observação"), 0, true},
                           TColumn{QStringLiteral("CONTATO"), QStringLiteral("Contato"), 0, true},
                           TColumn{QStringLiteral("CELHIS"), QStringLiteral("Celular"), 0, true},
                           TColumn{QStringLiteral("VLRHIS"), QStringLiteral("Valor"), 0, true}});
    layout->addWidget(dxDBGrid1, 1);
    // With auto-edit, typing in a bound editor puts the history query in edit state.
    // GravaHistorico's Editing test relies on that.
    dh->setAutoEdit(true);
    if (!dm->QuHistoricoCli->Active())
        dm->QuHistoricoCli->Open();

    // ---- finder tab
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    auto* fl = new QVBoxLayout(TabSheet5);
    auto* topo = new QHBoxLayout;
    auto* por = new QGroupBox(QStringLiteral("Por"), TabSheet5);
    auto* porLayout = new QGridLayout(por);
    cxNunca = new QRadioButton(QStringLiteral("Clientes que nunca compraram"), por);
    cxNunca->setObjectName(QStringLiteral("cxNunca"));
    cxNaoCompraram = new QRadioButton(QStringLiteral("Clientes que não COMPRAM a mais de"), por);
    cxNaoCompraram->setObjectName(QStringLiteral("cxNaoCompraram"));
    // "Did not buy" is the default search, which is the non-"never bought" branch Localizar takes.
    cxNaoCompraram->setChecked(true);
    cxNaoContatados = new QRadioButton(QStringLiteral("Clientes que não são CONTATADOS a mais de"), por);
    cxNaoContatados->setObjectName(QStringLiteral("cxNaoContatados"));
    auto spin = [por](const char* nome) {
        auto* s = new QSpinBox(por);
        s->setObjectName(QString::fromLatin1(nome));
        // Both month counters accept 0 to 999 and start at 2.
        s->setRange(0, 999);
        s->setValue(2);
        return s;
    };
    dxSpinCOMPRAM = spin("dxSpinCOMPRAM");
    dxSpinCONTATADOS = spin("dxSpinCONTATADOS");
    porLayout->addWidget(cxNunca, 0, 0, 1, 3);
    porLayout->addWidget(cxNaoCompraram, 1, 0);
    porLayout->addWidget(dxSpinCOMPRAM, 1, 1);
    porLayout->addWidget(new QLabel(QStringLiteral("meses."), por), 1, 2);
    porLayout->addWidget(cxNaoContatados, 2, 0);
    porLayout->addWidget(dxSpinCONTATADOS, 2, 1);
    porLayout->addWidget(new QLabel(QStringLiteral("meses."), por), 2, 2);
    cxButton24 = botao(por, "cxButton24", QStringLiteral("&Localizar"));
    porLayout->addWidget(cxButton24, 3, 0);
    topo->addWidget(por);

    // Moves the given widgets into a new group box and adds a Filtrar button, handing that button
    // back through the reference parameter.
    auto grupo = [this](const QString& titulo, QList<QWidget*> campos, QPushButton*& filtrar, const char* nome) {
        auto* g = new QGroupBox(titulo, TabSheet5);
        auto* h = new QHBoxLayout(g);
        for (QWidget* w : campos) {
            w->setParent(g);
            h->addWidget(w);
        }
        filtrar = botao(g, nome, QStringLiteral("Filtrar"), QStringLiteral("Filtrar"));
        h->addWidget(filtrar);
        return g;
    };
    auto* filtros = new QGridLayout;
    // All four date editors start blank. The date filters refuse to run unless both ends of their
    // range are filled.
    DateEdit2 = dataEdit(TabSheet5, "DateEdit2");
    DateEdit4 = dataEdit(TabSheet5, "DateEdit4");
    DateEdit1 = dataEdit(TabSheet5, "DateEdit1");
    DateEdit3 = dataEdit(TabSheet5, "DateEdit3");
    auto* ate1 = new QLabel(QStringLiteral("à"), TabSheet5);
    auto* ate2 = new QLabel(QStringLiteral("à"), TabSheet5);
    filtros->addWidget(grupo(QStringLiteral("Agendados para"), {DateEdit2, ate1, DateEdit4}, cxButton25, "cxButton25"), 0, 0);
    filtros->addWidget(grupo(QStringLiteral("Contatados em"), {DateEdit1, ate2, DateEdit3}, cxButton28, "cxButton28"), 1, 0);
    // The city combo is filled each time the finder tab is shown. Each item's data holds the city
    // code.
    dxDBLookupEdit3 = new QComboBox(TabSheet5);
    dxDBLookupEdit3->setObjectName(QStringLiteral("dxDBLookupEdit3"));
    dxDBLookupEdit3->setToolTip(QStringLiteral("Descrição"));
    dxDBLookupEdit3->setMinimumWidth(200);
    filtros->addWidget(grupo(QStringLiteral("Cidade"), {dxDBLookupEdit3}, cxButton27, "cxButton27"), 0, 1);
    EditPalavraChave = new QLineEdit(TabSheet5);
    EditPalavraChave->setObjectName(QStringLiteral("EditPalavraChave"));
    filtros->addWidget(grupo(QStringLiteral("Que contenham a palavra"), {EditPalavraChave}, cxButton29, "cxButton29"), 1, 1);
    topo->addLayout(filtros, 1);
    fl->addLayout(topo);

    RxDBGrid1 = new TDBGrid(TabSheet5, QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setReadOnly(true);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // RxDBGrid1 shows the with-contact results and RxDBGrid3 the not-contacted results.
    // mostraGradePosVendas shows only one of them at a time.
    RxDBGrid1->setDataSource(dm->DsPosVendas);
    // Column positions matter. Indexes 2, 3, 4, 8, 9 and 15 (dathis, dataagen, HORAAGEN, celhis,
    // contato, vlrhis) are the contact columns in kColunasContato, and the 16 width fractions set
    // on tab entry follow this order.
    RxDBGrid1->setColumns({TColumn{QStringLiteral("ULTCOMPRA"), QStringLiteral("Últ. Compra"), 0, true},
                           TColumn{QStringLiteral("codcli"), QStringLiteral("Cód."), 0, true},
                           TColumn{QStringLiteral("dathis"), QStringLiteral("Últ. Contato"), 0, true},
                           TColumn{QStringLiteral("dataagen"), QStringLiteral("Agendado"), 0, true},
                           TColumn{QStringLiteral("HORAAGEN"), QStringLiteral("Hora"), 0, true},
                           TColumn{QStringLiteral("nomcli"), QStringLiteral("Cliente"), 0, true},
                           TColumn{QStringLiteral("telcli"), QStringLiteral("Telefone"), 0, true},
                           TColumn{QStringLiteral("celcli"), QStringLiteral("Celular"), 0, true},
                           TColumn{QStringLiteral("celhis"), QStringLiteral("Cel. Contato"), 0, true},
                           TColumn{QStringLiteral("contato"), QStringLiteral("Contato"), 0, true},
                           TColumn{QStringLiteral("cidade"), QStringLiteral("Cidade"), 0, true},
                           TColumn{QStringLiteral("endcli"), QStringLiteral("End."), 0, true},
                           TColumn{QStringLiteral("numcli"), QStringLiteral("Nº"), 0, true},
                           TColumn{QStringLiteral("baicli"), QStringLiteral("Bairro"), 0, true},
                           TColumn{QStringLiteral("cepcli"), QStringLiteral("CEP"), 0, true},
                           TColumn{QStringLiteral("vlrhis"), QStringLiteral("Valor"), 0, true}});
    RxDBGrid3 = new TDBGrid(TabSheet5, QStringLiteral("RxDBGrid3"));
    RxDBGrid3->setReadOnly(true);
    RxDBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid3->setDataSource(dm->DsPosVendasSemContato);
    RxDBGrid3->setColumns({TColumn{QStringLiteral("ULTCOMPRA"), QStringLiteral("Últ. Compra"), 0, true},
                           TColumn{QStringLiteral("codcli"), QStringLiteral("Cód."), 0, true},
                           TColumn{QStringLiteral("nomcli"), QStringLiteral("Cliente"), 0, true},
                           TColumn{QStringLiteral("telcli"), QStringLiteral("Telefone"), 0, true},
                           TColumn{QStringLiteral("celcli"), QStringLiteral("Celular"), 0, true},
                           TColumn{QStringLiteral("cidade"), QStringLiteral("Cidade"), 0, true},
                           TColumn{QStringLiteral("endcli"), QStringLiteral("Endereço"), 0, true},
                           TColumn{QStringLiteral("numcli"), QStringLiteral("Nº"), 0, true},
                           TColumn{QStringLiteral("baicli"), QStringLiteral("Bairro"), 0, true},
                           TColumn{QStringLiteral("cepcli"), QStringLiteral("CEP"), 0, true}});
    // Hidden until a "not contacted" search shows it in place of RxDBGrid1.
    RxDBGrid3->hide();
    fl->addWidget(RxDBGrid1, 1);
    fl->addWidget(RxDBGrid3, 1);
    auto* base = new QHBoxLayout;
    base->addStretch(1);
    cxButton22 = botao(TabSheet5, "cxButton22", QStringLiteral("Histórico de Compras"));
    cxButton23 = botao(TabSheet5, "cxButton23", QStringLiteral("Pós-Vendas"));
    cxButton21 = botao(TabSheet5, "cxButton21", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    cxWhats = botao(TabSheet5, "cxWhats", QStringLiteral("WhatsApp"), QStringLiteral("Enviar Mensagem WhatsApp"));
    for (QPushButton* b : {cxButton22, cxButton23, cxButton21, cxWhats})
        base->addWidget(b);
    fl->addLayout(base);

    // indexOf is looked up again for the second insert, so TabSheet5 lands right after TabSheet4.
    PageControl1->insertTab(PageControl1->indexOf(TabSheet2), TabSheet4, QStringLiteral("Pós-Vendas"));
    PageControl1->insertTab(PageControl1->indexOf(TabSheet2), TabSheet5, QStringLiteral("Pós-Vendas (Histórico)"));

    bind(cxButton24, &QPushButton::clicked, this, [this] { Localizar(); });
    bind(cxButton27, &QPushButton::clicked, this, [this] {
        TADOQuery* c = DM()->QuCidade;
        // With no city chosen the button does nothing.
        const int i = dxDBLookupEdit3->currentIndex();
        if (i < 0)
            return;
        const QVariant codigo = dxDBLookupEdit3->itemData(i);
        // The chosen city becomes the current row of the shared city list.
        if (c->Active())
            c->Locate(QStringLiteral("CODCID"), codigo);
        // The city code becomes Localizar's city condition on top of the chosen search.
        Localizar(codigo);
    });
    bind(cxButton25, &QPushButton::clicked, this, [this] { FiltraAgendados(); });
    bind(cxButton28, &QPushButton::clicked, this, [this] { FiltraContatados(); });
    bind(cxButton29, &QPushButton::clicked, this, [this] { FiltraPalavra(); });
    bind(cxButton22, &QPushButton::clicked, this, [this] { AcaoCliente(Acao::Historico); });
    bind(cxButton23, &QPushButton::clicked, this, [this] { AcaoCliente(Acao::PosVendas); });
    bind(cxWhats, &QPushButton::clicked, this, [this] { AcaoCliente(Acao::WhatsApp); });
    bind(cxButton21, &QPushButton::clicked, this, [this] { ImprimePosVendas(); });
    // A double click on either result list loads that customer and moves to the contact tab.
    for (TDBGrid* g : {RxDBGrid1, RxDBGrid3})
        bind(g, &TDBGrid::cellDoubleClicked, this, [this](int, int) { AcaoCliente(Acao::PosVendas); });
    onPage(
        TabSheet4, [this] { TabSheet4Enter(); }, [this] { TabSheet4Exit(); });
    onPage(TabSheet5, [this] {
        // The city list of the filter, read from the shared cities as they are now.
        const QVariant atual = dxDBLookupEdit3->currentData();
        // The previous choice is kept by its code. findData returns -1 when that city no longer
        // exists, which leaves no city selected.
        dxDBLookupEdit3->clear();
        TADOQuery cidades(nullptr, DM()->Connect);
        cidades.SQL.Add(QStringLiteral("select codcid, nomcid from cidade order by nomcid"));
        cidades.Open();
        for (cidades.First(); !cidades.Eof(); cidades.Next())
            dxDBLookupEdit3->addItem(cidades.FieldByName(QStringLiteral("nomcid"))->AsString(),
                                     cidades.FieldByName(QStringLiteral("codcid"))->Value());
        dxDBLookupEdit3->setCurrentIndex(dxDBLookupEdit3->findData(atual));
        // Widths are recomputed on every entry to the tab: 16 fractions for RxDBGrid1's 16 columns
        // and 10 for RxDBGrid3's 10.
        larguras(RxDBGrid1, width() - 70, {.09, .07, .09, .09, .06, .31, .12, .12, .12, .2, .14, .3, .05, .18, .08, .1});
        larguras(RxDBGrid3, width() - 70, {.09, .08, .3, .12, .12, .14, .3, .06, .18, .08});
    });

    // ---- keys of the contact tab
    onKey(
        Qt::Key_Escape, [this] {
            // Escape only drops a pending contact edit. It does nothing when no edit is pending.
            if (historicoEditando())
                DM()->QuHistoricoCli->Cancel();
        },
        TabSheet4);
    onKey(
        Qt::Key_F5, [this] { InsereHistorico(); }, TabSheet4);
    onKey(
        Qt::Key_F6, [this] { GravaHistorico(); }, TabSheet4);
    onKey(
        Qt::Key_F8, [this] { ExcluiHistorico(); }, TabSheet4);
    onKey(
        Qt::Key_Return, [this] {
            // Return in the memo moves the focus to the value editor. The move is deferred by a
            // zero timer, and the QPointer skips it if the editor is gone by then.
            QPointer<QWidget> alvo(fcCalcEdit1);
            QTimer::singleShot(0, this, [alvo] {
                if (alvo)
                    alvo->setFocus();
            });
        },
        TabSheet4, DBMemo3);
    onKeyWhen(
        Qt::Key_Return, [this] { return historicoEditando(); },
        [this] {
            // UpdateRecord pushes the value being typed into the field before the save. Focus then
            // goes to the cellphone editor, ready for the next entry.
            fcCalcEdit1->UpdateRecord();
            GravaHistorico();
            DBEdit22->setFocus();
        },
        TabSheet4, fcCalcEdit1);
    // The result lists delete nothing: the Delete key there is not the register's deletion.
    onKey(
        Qt::Key_Delete, [] {}, TabSheet5);
    // The report object is made once. posVendasPadrao resets its design again before each print.
    posVendas_ = std::make_unique<print::Report>();
    posVendasPadrao(*posVendas_);
}

bool TFrmCliente::historicoEditando() const
{
    return DM()->QuHistoricoCli->Editing();
}

void TFrmCliente::TabSheet4Enter()
{
    // The group title shows the code padded to six digits, for example 42 becomes "000042". Code
    // and name stay blank when no customer row is loaded.
    TADOQuery* q = DM()->QuCliente;
    const bool vazio = !q->Active() || q->IsEmpty();
    const QString codigo = vazio ? QString()
                                 : QStringLiteral("%1").arg(q->FieldByName(QStringLiteral("CODCLI"))->AsInteger(), 6,
                                                            10, QLatin1Char('0'));
    GroupBox12->setTitle(QStringLiteral("Código: ") + codigo + QStringLiteral(" | Cliente: ") + (vazio ? QString() : q->FieldByName(QStringLiteral("NOMCLI"))->AsString()));
    // Seven fractions, one for each of dxDBGrid1's seven columns.
    larguras(dxDBGrid1, width() - 70, {.09, .09, .05, .4, .14, .12, .09});
}

void TFrmCliente::TabSheet4Exit()
{
    // A pending contact edit is dropped on leaving the tab only when the session value CLIENTE2 is
    // "N". Otherwise it stays pending.
    if (historicoEditando() && Session::current().value(QStringLiteral("CLIENTE2")) == QLatin1String("N"))
        DM()->QuHistoricoCli->Cancel();
}

void TFrmCliente::GravaHistorico()
{
    TADOQuery* h = DM()->QuHistoricoCli;
    // The rights check comes before the editing test, so it runs even when there is nothing to
    // save.
    ChecaDireito(rights().edit, h);
    if (!h->Editing())
        return;
    TADOQuery* c = DM()->QuCliente;
    // A contact entry cannot be saved without a current customer whose code is known.
    if (!c->Active() || c->IsEmpty() || c->FieldByName(QStringLiteral("CODCLI"))->IsNull())
        Refuse(QStringLiteral("É necessário selecionar um cliente!"));
    // notifyUpdateData moves the focused editor's text into its field, so the empty-field checks
    // below see what was typed.
    DM()->DsHistoricoCli->notifyUpdateData();
    const bool novo = h->State() == dsInsert;
    TField* data = h->FieldByName(QStringLiteral("DATHIS"));
    // A blank contact date takes the scheduled date, or today when both are blank. Example:
    // scheduled filled and contact blank means both end up equal.
    if (data->IsNull()) {
        TField* agenda = h->FieldByName(QStringLiteral("DATAAGEN"));
        data->setAsDate(agenda->IsNull() ? Clock::today() : agenda->AsDate());
    }
    // A blank customer code is filled from the current customer row.
    if (h->FieldByName(QStringLiteral("CODCLI"))->IsNull())
        h->FieldByName(QStringLiteral("CODCLI"))->setValue(c->FieldByName(QStringLiteral("CODCLI"))->Value());
    h->Post();
    // A newly inserted entry is reloaded so that the list shows the saved row as stored.
    if (novo) {
        h->Close();
        h->Open();
    }
}

void TFrmCliente::InsereHistorico()
{
    // A pending entry is saved first, so its data is stored before a new entry starts.
    GravaHistorico();
    TADOQuery* h = DM()->QuHistoricoCli;
    TADOQuery* c = DM()->QuCliente;
    if (!h->Active())
        h->Open();
    h->Append();
    if (c->Active() && !c->IsEmpty()) {
        h->FieldByName(QStringLiteral("CODCLI"))->setValue(c->FieldByName(QStringLiteral("CODCLI"))->Value());
        const QString celular = c->FieldByName(QStringLiteral("CELCLI"))->AsString();
        // The contact phone defaults to the customer's cellphone, or to the telephone when the
        // cellphone is blank after trimming.
        h->FieldByName(QStringLiteral("CELHIS"))
            ->setAsString(celular.trimmed().isEmpty() ? c->FieldByName(QStringLiteral("TELCLI"))->AsString() : celular);
    }
    // Each new entry starts dated today, with the focus on its date editor.
    h->FieldByName(QStringLiteral("DATHIS"))->setAsDate(Clock::today());
    DBDateEdit2->setFocus();
}

void TFrmCliente::ExcluiHistorico()
{
    excluiLinhaDetalhe(DM()->QuHistoricoCli);
}

void TFrmCliente::mostraGradePosVendas(bool comContato, bool semContato)
{
    // semContato picks RxDBGrid3. Otherwise RxDBGrid1 is shown, with its contact columns visible
    // only when comContato is true.
    RxDBGrid3->setVisible(semContato);
    RxDBGrid1->setVisible(!semContato);
    for (int coluna : kColunasContato)
        RxDBGrid1->setColumnHidden(coluna, !comContato);
}

void TFrmCliente::Localizar(const QVariant& cidade)
{
    // An invalid or null city value means the search has no city condition.
    const bool porCidade = cidade.isValid() && !cidade.isNull();
    // Lists customers who bought within the last 720 days and have no contact entry dated between
    // the month limit and today.
    if (cxNaoContatados->isChecked()) {
        TADOQuery* q = DM()->QuPosVendasSemContato;
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral(
            "SELECT cliente_1.codcli, cliente_1.nomcli, cliente_1.razcli, cliente_1.celcli, cliente_1.telcli, "
            "cliente_1.ULTCOMPRA, cliente_1.codcid, cliente_1.endcli, cliente_1.numcli, cliente_1.baicli, "
            "cliente_1.cepcli, (select cidade.nomcid from cidade where cidade.codcid = cliente_1.codcid) as cidade "
            "FROM cliente cliente_1"));
        // A contact entry without a customer must not empty the list (NOT IN over a null).
        q->SQL.Add(QStringLiteral("WHERE ") + (porCidade ? QStringLiteral("cliente_1.codcid = :cidade and ") : QString()) + QStringLiteral("cliente_1.ultcompra >= :anos AND cliente_1.codcli NOT IN ( SELECT historicocli.codcli "
                                                                                                                                           "FROM historicocli WHERE historicocli.codcli is not null and (historicocli.dathis "
                                                                                                                                           "BETWEEN :limite AND :hoje))"));
        q->SQL.Add(QStringLiteral("order by cliente_1.ultcompra desc, cliente_1.nomcli"));
        if (porCidade)
            q->ParamByName(QStringLiteral("cidade")).setValue(cidade);
        // Example: a counter of 2 gives limite = today minus 60 days, and :anos is always today
        // minus 720 days.
        q->ParamByName(QStringLiteral("anos")).setValue(doisAnos());
        q->ParamByName(QStringLiteral("limite")).setValue(limite(dxSpinCONTATADOS->value()));
        q->ParamByName(QStringLiteral("hoje")).setValue(Clock::today());
        q->Open();
        mostraGradePosVendas(false, true);
        return;
    }
    // The other searches run on QuPosVendas with the left join, so customers without contact
    // entries are still found.
    TADOQuery* q = DM()->QuPosVendas;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(consultaBase(false));
    const QString cidadeCond = porCidade ? QStringLiteral("cliente.codcid = :cidade and ") : QString();
    if (cxNaoCompraram->isChecked()) {
        // Example: a counter of 2 keeps customers whose last purchase falls between 720 and 60
        // days ago. Counters above 24 put limite before :anos, so no customer is found.
        q->SQL.Add(QStringLiteral("where ") + cidadeCond + QStringLiteral("cliente.ultcompra <= :limite and cliente.ultcompra >= :anos and cliente.ultcompra is "
                                                                          "not null"));
        // Grouping by code turns the one-row-per-contact join into one row per customer.
        // mostraGradePosVendas then hides the contact columns.
        q->SQL.Add(QStringLiteral("group by cliente.codcli"));
        q->SQL.Add(QStringLiteral("order by cliente.ultcompra desc, cliente.nomcli"));
        q->ParamByName(QStringLiteral("limite")).setValue(limite(dxSpinCOMPRAM->value()));
        q->ParamByName(QStringLiteral("anos")).setValue(doisAnos());
    } else {
        // This branch runs for "never bought", and also when neither of the other two radio
        // buttons is checked.
        q->SQL.Add(QStringLiteral("where ") + cidadeCond + QStringLiteral("cliente.ultcompra is null"));
        q->SQL.Add(QStringLiteral("group by cliente.codcli"));
        q->SQL.Add(QStringLiteral("order by cliente.nomcli"));
    }
    if (porCidade)
        q->ParamByName(QStringLiteral("cidade")).setValue(cidade);
    q->Open();
    mostraGradePosVendas(false, false);
}

void TFrmCliente::FiltraAgendados()
{
    filtraPorData(QStringLiteral("DATAAGEN"), DateEdit2, DateEdit4);
}

void TFrmCliente::FiltraContatados()
{
    filtraPorData(QStringLiteral("DATHIS"), DateEdit1, DateEdit3);
}

void TFrmCliente::filtraPorData(const QString& coluna, QDateEdit* de, QDateEdit* ate)
{
    // Both ends of the range are required. A blank end only shows the message.
    if (!dataInformada(de) || !dataInformada(ate)) {
        ShowMessage(QStringLiteral("É necessário informar uma data."));
        return;
    }
    // One row per contact entry of the period, the latest first.
    TADOQuery* q = DM()->QuPosVendas;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(consultaBase(true));
    // The column name comes from the two callers: DATAAGEN for scheduled entries and DATHIS for
    // contacted entries.
    q->SQL.Add(QStringLiteral("where historicocli.") + coluna + QStringLiteral(" between :d1 and :d2"));
    q->SQL.Add(QStringLiteral("order by historicocli.") + coluna + QStringLiteral(" desc"));
    q->ParamByName(QStringLiteral("d1")).setValue(de->date());
    q->ParamByName(QStringLiteral("d2")).setValue(ate->date());
    q->Open();
    // Contact columns are shown because each row here is one contact entry.
    mostraGradePosVendas(true, false);
}

void TFrmCliente::FiltraPalavra()
{
    TADOQuery* q = DM()->QuPosVendas;
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(consultaBase(false));
    // The contact-date range narrows the word search only when both of its ends are filled.
    const bool datas = dataInformada(DateEdit1) && dataInformada(DateEdit3);
    // The LIKE is on a joined history column, so customers with no contact entry never match: a
    // null observation is not LIKE anything.
    q->SQL.Add(QStringLiteral("where historicocli.obshis like :palavra") + (datas ? QStringLiteral(" and historicocli.dathis between :d1 and :d2") : QString()));
    q->SQL.Add(QStringLiteral("group by cliente.codcli"));
    q->SQL.Add(QStringLiteral("order by cliente.nomcli"));
    q->ParamByName(QStringLiteral("palavra")).setValue(data::likeAnywhere(EditPalavraChave->text()));
    if (datas) {
        q->ParamByName(QStringLiteral("d1")).setValue(DateEdit1->date());
        q->ParamByName(QStringLiteral("d2")).setValue(DateEdit3->date());
    }
    q->Open();
    mostraGradePosVendas(false, false);
}

void TFrmCliente::AcaoCliente(Acao acao)
{
    TADOQuery* com = DM()->QuPosVendas;
    TADOQuery* sem = DM()->QuPosVendasSemContato;
    if (!com->Active() && !sem->Active())
        Refuse(QStringLiteral("É necessário selecionar um cliente."));
    // The not-contacted list is used when its grid is showing, or when it is the only open list.
    // Otherwise the with-contact list is used.
    TADOQuery* lista = RxDBGrid3->isVisible() || (!com->Active() && sem->Active()) ? sem : com;
    if (!lista->Active())
        Refuse(QStringLiteral("É necessário selecionar um cliente."));
    QVariant historico;
    // The register's customer query is reloaded to the chosen customer alone. Only the
    // with-contact list carries a contact-entry code to jump to.
    if (!lista->IsEmpty() && !lista->FieldByName(QStringLiteral("codcli"))->IsNull()) {
        if (lista == com)
            historico = lista->FieldByName(QStringLiteral("codhis"))->Value();
        TADOQuery* c = DM()->QuCliente;
        c->Close();
        c->SQL.Clear();
        c->SQL.Add(QStringLiteral("select * from cliente"));
        c->SQL.Add(QStringLiteral("where codcli = :codcli"));
        c->ParamByName(QStringLiteral("codcli")).setValue(lista->FieldByName(QStringLiteral("codcli"))->Value());
        c->Open();
        AtualizaStatus();
    }
    switch (acao) {
    case Acao::PosVendas:
        // The jump to the chosen contact entry happens only when a code was read and the history
        // query is open.
        if (historico.isValid() && !historico.isNull() && DM()->QuHistoricoCli->Active())
            DM()->QuHistoricoCli->Locate(QStringLiteral("CODHIS"), historico);
        PageControl1->setCurrentWidget(TabSheet4);
        break;
    case Acao::Historico: HistoricoCompras(); break;
    // The WhatsApp button only shows the main form's not-available message.
    case Acao::WhatsApp: ShowMessage(TFrmPrincipal::NaoDisponivelMensagem()); break;
    }
}

void TFrmCliente::ImprimePosVendas()
{
    // After a dated filter the list holds contact entries: it is printed as it is.
    const bool agendados =
        !RxDBGrid3->isVisible() && DM()->QuPosVendas->Active() && !RxDBGrid1->isColumnHidden(kColunasContato[1]);
    // When the "not contacted" option is checked but another list is showing, the search is rerun
    // so the print matches the option.
    if (!agendados && cxNaoContatados->isChecked() && !RxDBGrid3->isVisible())
        Localizar();
    // The list is chosen by which grid is showing, not by the radio buttons.
    TADOQuery* lista = RxDBGrid3->isVisible() ? DM()->QuPosVendasSemContato : DM()->QuPosVendas;
    if (!lista->Active())
        Localizar();
    print::Report& r = *posVendas_;
    // The built-in design is restored first, so the built-in layout is printed when no template
    // file is found.
    posVendasPadrao(r);
    r.loadFromFileIfPresent(agendados ? QStringLiteral("c:\\Zedmar\\relatorios\\PosVendasAgendados.rtm")
                                      : QStringLiteral("c:\\Zedmar\\relatorios\\PosVendas.rtm"));
    QString subtitulo;
    if (agendados)
        subtitulo = QStringLiteral("Agendados.");
    else if (cxNaoCompraram->isChecked())
        subtitulo = QStringLiteral("Não compram a ") + dxSpinCOMPRAM->text() + QStringLiteral(" meses.");
    else if (cxNaoContatados->isChecked())
        subtitulo = QStringLiteral("Não são contatados a ") + dxSpinCONTATADOS->text() + QStringLiteral(" meses.");
    else
        subtitulo = QStringLiteral("Nunca compraram.");
    // Sets a label's text by component name. The exception from a missing label is swallowed, so
    // printing goes on without that text.
    auto texto = [&r](const char* nome, const QString& valor) {
        try {
            r.component(QString::fromLatin1(nome)).text = valor;
        } catch (const std::exception&) {
            // A template of the installation may lack the label.
        }
    };
    texto("ppLabelSubtitulo", subtitulo);
    texto("ppLabelData", Clock::today().toString(QStringLiteral("dd/MM/yy")));
    // The count is the record count of the list being printed, after any rerun above.
    texto("ppLabelRegistros", QStringLiteral("Registros: ") + QString::number(lista->RecordCount()));
    r.setConnection(DM()->Connect);
    // The pipeline name matches the design's, so every data text reads its rows from the chosen
    // list.
    r.setPipeline(QStringLiteral("DBPOSVENDAS"), std::make_shared<print::DataSetRowSource>(lista));
    // Output goes to the preview rather than straight to a printer.
    r.output.device = print::OutputSettings::Device::Preview;
    r.print(this);
}

} // namespace zedmar
