/*
 * Builds and runs the outgoing-invoice form: the constructor lays out the tabs and restores the
 * settings, rights, grid widths and first list, and every tab change passes the guard trocaAba
 * before the leaving tab's exit routine and the arriving tab's entry routine run. Tab keys switch
 * through mostraAba, which sets trocandoPorTecla_ so the guard is skipped. F5 to F8 and Esc act on
 * the current tab's record. ConfirmaCabecalho checks, numbers, totals and posts a header in one
 * transaction. AtualizaAbas and AtualizaTela turn the invoice row into tab pictures, colours and
 * checked buttons. The nfsaidaform helpers read single rows or values, hold process-wide state and
 * refuse an action with a message followed by Abort.
 */
#include "fiscal/desk/form/UNFSaida.h"

#include "fiscal/desk/form/NFSaidaComum.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "fiscal/desk/nfsaida/Repasse.h"
#include "fiscal/desk/nfsaida/VisaoNFSaida.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeNotasFiscais.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBCheckBox.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBMemo.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"
#include "products/lookup/PickerResults.h"
#include "registers/UCliente.h"
#include "sales/shared/ControlesTela.h"

#include <QApplication>
#include <QCheckBox>
#include <cmath>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace nfsaidaform;

namespace {
// The workstation file whose CONFIGURACOES/CONSULTARAPIDA key sets the quick-consult box: read by
// the constructor and written by FormClose.
const QString kConfigIni = QStringLiteral("c:\\Zedmar\\config.ini");

/// The tab pictures of the sales documents, plus 10: an invoice not yet authorised (a red disc
/// with an exclamation mark).
QIcon imagemAbaNota(int indice)
{
    // Indices other than 10 use the shared sales tab pictures.
    if (indice != 10)
        return telas::imagemAba(indice);
    // Drawn once, on first use, and reused for every form.
    static const QIcon pendente = [] {
        QPixmap px(32, 32);
        px.fill(Qt::transparent);
        QPainter p(&px);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 8), QPointF(16, 18));
        p.drawPoint(QPointF(16, 24));
        p.end();
        return QIcon(px);
    }();
    return pendente;
}
// Holds the saved list limit that listaInicial reads.
const QString kFiltroIni = QStringLiteral("c:\\Zedmar\\Filtro.ini");
// Holds the list column widths under GRIDCONSULTANFS, read by larguras and written by
// gravaLarguras.
const QString kGridIni = QStringLiteral("c:\\Zedmar\\ConfigGrid.ini");
// One key for each list column, in column order, so key i stores the width of column i.
const QStringList kChavesLargura = {QStringLiteral("CODIGO"), QStringLiteral("VENDEDOR"), QStringLiteral("CLIENTE"), QStringLiteral("TELEFONE"),
                                    QStringLiteral("CELULAR"), QStringLiteral("EMISSAO"), QStringLiteral("VALOR"), QStringLiteral("NVENDA"),
                                    QStringLiteral("TIPO"), QStringLiteral("CFOP"), QStringLiteral("TIPOVENDA"), QStringLiteral("CANCELADA")};
// Default width percentages for the same columns, in the same order; larguras widens any that
// would cut their heading.
const QList<double> kPartesLista = {5, 8, 34, 7, 7, 6, 7, 5, 3, 3, 8, 3};
} // namespace

namespace nfsaidaform {

Estado& estado()
{
    // One instance for the whole process, created on first call and shared by every form that
    // calls estado().
    static Estado e;
    return e;
}

// Only the first row is read; names are stored upper-cased, so a lookup such as BANCONUMEROCONTA
// finds a column selected as BancoNumeroConta. No row gives an empty Linha, whose value() is
// invalid, so toString() on it gives an empty string.
Linha leLinha(TADOConnection& conn, const QString& sql, Parametros params)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    for (const auto& [nome, valor] : params)
        q.ParamByName(nome).setValue(valor);
    q.Open();
    Linha l;
    if (!q.IsEmpty())
        for (TField* f : q.FieldList())
            l.insert(f->FieldName().toUpper(), f->Value());
    return l;
}

QVariant leValor(TADOConnection& conn, const QString& sql, Parametros params)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(sql);
    for (const auto& [nome, valor] : params)
        q.ParamByName(nome).setValue(valor);
    q.Open();
    // No row, or no column, gives an invalid QVariant; callers test isValid()/isNull() or convert
    // it to an empty string.
    return q.IsEmpty() || q.FieldCount() == 0 ? QVariant() : q.Fields(0)->Value();
}

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // NoFocus keeps the keyboard focus in the data field when the button is clicked.
    b->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    // Ellipsis and minus buttons get a fixed narrow width: the advance of four dots plus 16
    // pixels.
    if (caption == QLatin1String("...") || caption == QLatin1String("-"))
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    return b;
}

bool ehNaturezaDevolucao(const QString& descricao)
{
    const QString d = descricao.trimmed();
    // Nine characters or fewer never match; e.g. a bare "Devolucao" is exactly 9 and gives false,
    // while "Devolução de venda" gives true.
    if (d.size() <= 9)
        return false;
    // Only these six spellings are matched, case-sensitively, so a mixed form such as "DEVOLUção"
    // does not match.
    for (const char* p : {"devolução", "devolucao", "Devolução", "Devolucao", "DEVOLUÇÃO", "DEVOLUCAO"})
        if (d.contains(QString::fromUtf8(p)))
            return true;
    return false;
}

void recusa(const QString& texto)
{
    MessageDlg(texto, MsgDlgType::Information, MsgButtons::OK);
    // Abort raises, so a call to recusa never returns to its caller.
    Abort();
}

} // namespace nfsaidaform

// How long the success status window stays open, in milliseconds.
int TFrmNFSaida::EsperaStatusMs = 1300;

// ---------------------------------------------------------------- creation

TFrmNFSaida::TFrmNFSaida(QWidget* owner) : TForm(owner, QStringLiteral("FrmNFSaida"))
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica (NF-e / NFC-e)"));
    KeyPreview = true;
    TDM* dm = DM();
    // The desk holds the invoice logic; its two hooks let it open the product register and recover
    // an authorisation through this form.
    desk_ = std::make_unique<nfsaida::NFSaidaDesk>(*dm);
    desk_->abreCadastroProduto = [] { FormCatalog::instance().openItem(QStringLiteral("Produtos1")); };
    desk_->autorizar = [this] { RecuperaAutorizacao(); };

    // The incoming-invoice form works on the same shared rows: it closes first. A quick sale
    // that is open gets its product list back whole.
    if (TForm* entrada = FormCatalog::instance().openForm(QStringLiteral("TFrmNFEntrada")))
        entrada->Close();
    if (FormCatalog::instance().openForm(QStringLiteral("TFrmVenda"))) {
        TADOQuery& produtos = *dm->QuProduto;
        produtos.Close();
        produtos.SQL.Clear();
        produtos.SQL.Add(QStringLiteral("select * from produto"));
        produtos.SQL.Add(QStringLiteral("where invisivel = \"N\""));
        produtos.SQL.Add(QStringLiteral("order by produto.despro"));
        produtos.Open();
    }

    auto* root = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral("Nota Fiscal Eletrônica (NF-e / NFC-e)"), this);
    titulo->setObjectName(QStringLiteral("LblTitulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titulo->setFont(f);
    topo->addWidget(titulo, 1);
    cxButton39 = botao(this, "cxButton39", QStringLiteral("Editar Relatório"));
    cxButton36 = botao(this, "cxButton36", QStringLiteral("Ajuda"));
    cxButton6 = botao(this, "cxButton6", QStringLiteral("Fechar"));
    bind(cxButton39, &QPushButton::clicked, this, [this] { EditaEtiquetaEnvio(); });
    topo->addWidget(cxButton39);
    topo->addWidget(cxButton36);
    topo->addWidget(cxButton6);
    root->addLayout(topo);
    bind(cxButton6, &QPushButton::clicked, this, [this] { Close(); });
    bind(cxButton36, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("nfe")); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    // Tabs appear in creation order, so the settings tab follows the hidden answer tab.
    auto aba = [this](const char* nome, const QString& legenda) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(nome));
        PageControl1->addTab(w, legenda);
        return w;
    };
    TabSheet1 = aba("TabSheet1", QStringLiteral("&Dados {F9}"));
    TabSheet2 = aba("TabSheet2", QStringLiteral("&Itens {F10}"));
    TabSheet3 = aba("TabSheet3", QStringLiteral("&Vencimentos {F11}"));
    TabSheet4 = aba("TabSheet4", QStringLiteral("&Consultar {F12}"));
    TabSheet6 = aba("TabSheet6", QStringLiteral("Resposta"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet6), false);
    TabSheet5 = aba("TabSheet5", QStringLiteral("Configurações"));
    // Each build routine fills a tab created above, so they run after the tabs exist.
    buildCabecalho();
    buildItens();
    buildVencimentos();
    buildLista();
    buildResposta();
    buildConfiguracoes();
    buildAcoes(root);
    // The guard and the exit routines compare against this, so it starts on the tab shown first.
    abaAtual_ = TabSheet1;
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* destino = PageControl1->currentWidget();
        // A change to the tab already recorded, such as the revert below, does nothing.
        if (destino == abaAtual_)
            return;
        // Only a click or tab-bar change is guarded; mostraAba's switches skip the guard and go
        // straight to the exit and entry routines.
        if (!trocandoPorTecla_) {
            const HandlerOutcome r = guarded([&] {
                if (!trocaAba(destino))
                    Abort();
            });
            // A refusal (Abort) or any other failure in the guard puts the previous tab back;
            // blocking the signals keeps this handler from running again for that revert.
            if (r != HandlerOutcome::Completed) {
                QSignalBlocker bloqueio(PageControl1);
                PageControl1->setCurrentWidget(abaAtual_);
                return;
            }
        }
        // abaAtual_ is updated before the exit and entry routines, so a nested tab change from
        // them compares against the new tab.
        QWidget* origem = abaAtual_;
        abaAtual_ = destino;
        if (origem == TabSheet3)
            saiVencimentos();
        if (origem == TabSheet4)
            SaiLista();
        // Only the settings tab's routines are guarded here; the other exit and entry routines
        // report their errors to the caller.
        if (origem == TabSheet5)
            guarded([this] { SaiConfiguracoes(); });
        if (destino == TabSheet1) {
            entraDados();
        } else if (destino == TabSheet2) {
            entraItens();
        } else if (destino == TabSheet3) {
            entraVencimentos();
        } else if (destino == TabSheet4) {
            EntraLista();
        } else if (destino == TabSheet5) {
            guarded([this] { EntraConfiguracoes(); });
        }
    });

    // 1-3: the run's state.
    estado().retiradaEmCurso = QStringLiteral("N");
    estado().filtroLido = false;
    // 4-5: scaled from the user's reference, the grids sharing the width.
    escala();
    // 6: the list's saved widths.
    larguras();
    // 7: settings.
    reabreConfig();
    // Quantities are whole numbers only when CONFIGQTD is "N".
    dxDBSpinEdit1->setProperty("inteiro", cfg(QStringLiteral("CONFIGQTD")) == QLatin1String("N"));
    // Asked once, while ESTOQUENFS is still unset; the answer is stored as S or N and the settings
    // query is reopened to read it.
    if (dm->QuConfig->FieldByName(QStringLiteral("ESTOQUENFS"))->IsNull()) {
        const bool move = MessageBox(QStringLiteral("Deseja movimentar o estoque quando emitir nota ?"), QStringLiteral("Aviso"),
                                     mb::YesNo + mb::IconQuestion) == MsgResult::Yes;
        dm->Connect->Execute(QStringLiteral("update config set ESTOQUENFS = :v"), {{QStringLiteral("v"), move ? "S" : "N"}});
        reabreConfig();
    }
    // 8: rights.
    const Session& s = Session::current();
    // Without the ALTERAPRECOVENDA right, the price cannot be typed.
    fcCalcEdit1->setReadOnly(!s.granted(QStringLiteral("ALTERAPRECOVENDA")));
    // A session tied to a salesperson cannot pick another one: the lookup is disabled, greyed and
    // skipped by the focus.
    if (!s.value(QStringLiteral("CODVEN")).isEmpty()) {
        dxDBLookupEdit2->setEnabled(false);
        dxDBLookupEdit2->setStyleSheet(QStringLiteral("background-color: rgb(224, 226, 235);"));
        dxDBLookupEdit2->setFocusPolicy(Qt::NoFocus);
    }
    // 9: the handed-over invoices, then the first list.
    IniciaRecolha();
    listaInicial();
    // 10: an invoice another form asked for wins.
    desk_->AbreNotaPedida();
    // When the requested invoice leaves the list empty or closed, the first list is built again.
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        listaInicial();
    // the NF-e settings of the workstation into the settings tab (the default kind of a new
    // invoice among them)
    guarded([this] { LeConfiguracoes(); });
    // 11-12
    cxCheckBox3->setChecked(TIniFile(kConfigIni).ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CONSULTARAPIDA")) ==
                            QLatin1String("S"));
    // 13
    guarded([this] { AvisaValidadeCertificado(); });
    // 14
    alturaMemo_ = DBMemo3->height();
    // Heights saved before any layout change, next to the memo height.
    alturaGrupo_ = GroupBox9->height();
    CarregaCFOP();
    entraDados();
}

// Leaves the shared data module as other forms expect: sources on, pending edits cancelled, and
// five queries restored to their design SQL and reopened; a failing query does not stop the rest,
// as each open is guarded.
TFrmNFSaida::~TFrmNFSaida()
{
    if (TDM* dm = DM()) {
        dm->DsNFSaidaProd->setEnabled(true);
        dm->DsNFSaidaVenc->setEnabled(true);
        for (TDataSet* q : {static_cast<TDataSet*>(dm->QuNFSaidaVenc), static_cast<TDataSet*>(dm->QuNFSaidaProd),
                            static_cast<TDataSet*>(dm->QuNFSaida)})
            if (q->Active() && q->Editing())
                q->Cancel();
        for (const char* q : {"QuNFSaida", "QuCOF", "QuProduto", "QuFluxoVenda", "QuCliente"}) {
            dm->RestoreDesignSQL(QLatin1String(q));
            guarded([&] { dm->Query(QLatin1String(q))->Open(); });
        }
    }
    DescartaAplicaTodos();
}

void TFrmNFSaida::escala()
{
    // Scales the form from the user's RESOLUCAO value before the widths below are measured.
    ScaleFromReference(Session::current().value(QStringLiteral("RESOLUCAO")), ScaleRule::Wide1024);
    QList<double> partes;
    // Nº It., Cód. Fábrica, Descrição, Qtd., UN, Preço, Total, NCM, GTIN/EAN, CFOP, Origem, CSOSN,
    // CST ICMS, BC ICMS, A. ICMS, Valor ICMS, A. ICMS Difal, A. ICMS Dest, A. Red. ICMS, CEST, BC ST,
    // A. ST, Valor ST, A. Red. ST, MVA, CST PIS, A. PIS, Valor PIS, CST COFINS, A. COFINS, Valor COFINS,
    // CST IPI, A. IPI, Valor IPI, A. IPI Devol, V. IPI Devol, BC ICMS Ret, A. ICMS Efet, Informação,
    // CBENEF, Cód. ANVISA, Nº Lote, D. Fabricação, D. Validade, PMC, A. Outras Desp., V. Outras Desp.
    partes = {3, 8, 37, 7, 2, 9, 9, 6, 9, 4, 4, 4, 5, 7, 6, 7, 6, 6, 6, 6, 7, 6, 7, 6, 6, 6, 6, 7,
              6, 6, 7, 6, 6, 7, 6, 7, 7, 6, 20, 7, 8, 7, 7, 7, 5, 6, 7};
    // The tax columns are many: each keeps its share of the screen's width and the grid
    // scrolls sideways, as the items' description must stay readable.
    const int largura = qMax(width(), 1366) - 70;
    // A short share never cuts its heading ("UN", "Nº It.", "CFOP"): the heading's text and
    // the header's margins are the least a column takes.
    const QFontMetrics titulos(dxDBGrid1->horizontalHeader()->font());
    const int margens = 2 * dxDBGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, dxDBGrid1) + 6;
    // A bar code (factory code, GTIN) shows whole as well.
    const int codigo = QFontMetrics(dxDBGrid1->font()).horizontalAdvance(QStringLiteral("0000000000000"));
    for (int c = 0; c < partes.size(); ++c) {
        const QString titulo = dxDBGrid1->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Columns 1 and 8 also take at least the width of 13 digits.
        const int texto = qMax(titulos.horizontalAdvance(titulo), c == 1 || c == 8 ? codigo : 0);
        dxDBGrid1->setColumnWidth(c, qMax(int(std::lround(largura * partes.at(c) / 100.0)), texto + margens));
    }
    // Columns 16 and 17 are shown only for a company whose regime text is exactly "Regime Normal".
    const bool difal = leValor(*DM()->Connect, QStringLiteral("select REGIMEEMP from empresa limit 1")).toString() ==
                       QLatin1String("Regime Normal");
    dxDBGrid1->setColumnHidden(16, !difal);
    dxDBGrid1->setColumnHidden(17, !difal);
    const bool lote = cfg(QStringLiteral("CONTROLELOTE")) == QLatin1String("S");
    // Columns 40 to 44 are shown only when CONTROLELOTE is "S".
    for (int c = 40; c <= 44; ++c)
        dxDBGrid1->setColumnHidden(c, !lote);
    RxDBGrid1->setColumnShares({0.05, 0.25, 0.25, 0.11, 0.11});
}

void TFrmNFSaida::larguras()
{
    const TIniFile ini(kGridIni);
    const QString secao = QStringLiteral("GRIDCONSULTANFS");
    // An empty CODIGO key means no widths were saved yet, and the default shares are computed.
    if (ini.ReadString(secao, QStringLiteral("CODIGO")).isEmpty()) {
        // The default shares, but a short one ("Tipo", "CFOP", "Canc.") never cuts its
        // heading: what such a column needs more is taken from the customer's column.
        const double largura = qMax(width(), 1366) - 70 - RxDBGrid2->verticalHeader()->sizeHint().width() - 20;
        const QFontMetrics titulos(RxDBGrid2->horizontalHeader()->font());
        const int margens = 2 * RxDBGrid2->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, RxDBGrid2) + 10;
        // What the phones, dates and totals show must fit whole as well.
        const QFontMetrics celulas(RxDBGrid2->font());
        const QHash<int, QString> amostras = {{3, QStringLiteral("(00) 0000-0000")}, {4, QStringLiteral("(00) 00000-0000")},
                                              {5, QStringLiteral("00/00/0000")}, {6, QStringLiteral("R$ 00.000,00")}};
        QList<double> partes;
        double acrescimo = 0;
        for (int c = 0; c < kPartesLista.size(); ++c) {
            const QString titulo = RxDBGrid2->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            const int texto = qMax(titulos.horizontalAdvance(titulo), celulas.horizontalAdvance(amostras.value(c)));
            // The least share a column needs: e.g. 60 pixels on a 1000-pixel grid is 0.06, so a 3%
            // column takes 0.06 and the 0.03 excess is added to acrescimo.
            const double minima = (texto + margens) / largura;
            const double parte = kPartesLista.at(c) / 100.0;
            partes << qMax(parte, minima);
            acrescimo += qMax(0.0, minima - parte);
        }
        // The customer column (2) gives up the total excess, but never drops below 15%.
        partes[2] = qMax(0.15, partes[2] - acrescimo);
        RxDBGrid2->setColumnShares(partes);
        return;
    }
    // Saved widths are applied column by column; the first unreadable value stops the loop and
    // leaves the remaining columns as they are.
    for (int i = 0; i < kChavesLargura.size(); ++i) {
        bool ok = false;
        const double v = ini.ReadString(secao, kChavesLargura.at(i)).trimmed().toDouble(&ok);
        if (!ok)
            return;
        // Widths of 3 pixels or less are ignored, so a collapsed column keeps its current width.
        if (v > 3)
            RxDBGrid2->setColumnWidth(i, int(v));
    }
}

// Writes only the widths that differ from the file; a failure is contained by guarded and does not
// stop the close.
void TFrmNFSaida::gravaLarguras()
{
    guarded([this] {
        TIniFile ini(kGridIni);
        const QString secao = QStringLiteral("GRIDCONSULTANFS");
        for (int i = 0; i < kChavesLargura.size(); ++i) {
            const QString v = QString::number(RxDBGrid2->columnWidth(i));
            if (ini.ReadString(secao, kChavesLargura.at(i)) != v)
                ini.WriteString(secao, kChavesLargura.at(i), v);
        }
    });
}

void TFrmNFSaida::listaInicial()
{
    TDM* dm = DM();
    const QString cliente = TFrmCliente::ClienteSelecionado();
    // A customer chosen in the customer form, together with a product detail row, lists only the
    // invoice with that detail row's number.
    if (!cliente.isEmpty() && dm->QuProdutoDetalheNFS->Active() && !dm->QuProdutoDetalheNFS->IsEmpty()) {
        TADOQuery& q = *dm->QuNFSaida;
        q.Close();
        q.SQL.Clear();
        q.SQL.Add(QStringLiteral("select * from nfsaida where numenfs = :n"));
        q.ParamByName(QStringLiteral("n")).setValue(dm->QuProdutoDetalheNFS->FieldByName(QStringLiteral("numenfs"))->Value());
        q.Open();
        return;
    }
    const QString salvo = TIniFile(kFiltroIni).ReadString(QStringLiteral("FILTROS"), QStringLiteral("NFSAIDA")).trimmed();
    bool ok = false;
    const int limite = salvo.toInt(&ok);
    // A non-numeric saved value is ignored, and a numeric one is capped at 150.
    if (!salvo.isEmpty() && ok)
        dxUltimos->setValue(qMin(limite, 150));
    {
        // Unchecking "all" with its signals blocked keeps its handler from building another list.
        QSignalBlocker b(CxFiltroTodos);
        CxFiltroTodos->setChecked(false);
    }
    ListaNFSaida::Opcoes o;
    o.limite = dxUltimos->value();
    ListaNFSaida::aplica(*dm->QuNFSaida, ListaNFSaida::inicial(o));
}

// ---------------------------------------------------------------- activation and closing

void TFrmNFSaida::FormActivate()
{
    TDM* dm = DM();
    reabreConfig();
    dm->DsNFSaidaProd->setEnabled(true);
    dm->DsNFSaidaVenc->setEnabled(true);
    if (PageControl1->currentWidget() != TabSheet4)
        CarregaCFOP();
    if (PageControl1->currentWidget() == TabSheet2)
        dxDBLookupEdit4->setFocus();
    // The product picker's result is taken once; it is applied only while an item is being edited
    // and the chosen code is not empty.
    if (auto escolhido = products::PickerResults::of(products::Picker::Plain).take(this)) {
        if (itemEditando() && !escolhido->CodPro.isEmpty()) {
            it(QStringLiteral("CODPRO"))->setAsString(escolhido->CodPro);
            PrecoDoItem();
            mostraCodigoDoItem();
        }
    }
    limpaDigitacao();
    // A customer chosen from the customer form is applied only while a header is being edited and
    // a customer was asked for; the flag is cleared either way.
    if (cabecalhoEditando() && estado().clienteChamado) {
        const QString codigo = TFrmCliente::ClienteAoFechar();
        if (!codigo.isEmpty())
            nf(QStringLiteral("CODCLI"))->setAsString(codigo);
        estado().clienteChamado = false;
        ClienteEscolhido();
    }
    estado().clienteChamado = false;
    AtualizaAbas();
    LigaRecolhaDireta();
}

void TFrmNFSaida::FormDeactivate()
{
    CarregaCFOP();
}

void TFrmNFSaida::FormClose(TCloseAction& action)
{
    TDM* dm = DM();
    nfsaida::FiltroLista filtro;
    const QList<QRadioButton*> colunas = {cxRadioButton2, cxRadioButton1, cxRadioButton3, cxRadioButton4, cxRadioButton5};
    // The last checked of the five buttons gives the stored search column, as its index in this
    // list.
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i)->isChecked())
            filtro.coluna = i;
    filtro.aproximada = cxCheckBox1->isChecked();
    filtro.rapida = cxCheckBox3->isChecked();
    filtro.grava();
    dm->DsNFSaidaProd->setEnabled(true);
    dm->DsNFSaidaVenc->setEnabled(true);
    for (TDataSet* q : {static_cast<TDataSet*>(dm->QuNFSaida), static_cast<TDataSet*>(dm->QuNFSaidaProd),
                        static_cast<TDataSet*>(dm->QuNFSaidaVenc)})
        if (q->Active() && q->Editing())
            q->Cancel();
    CarregaCFOP();
    TIniFile(kConfigIni).WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("CONSULTARAPIDA"),
                                     cxCheckBox3->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    gravaLarguras();
    // caFree destroys the form when it closes, which runs the destructor above.
    action = caFree;
}

// ---------------------------------------------------------------- keys

void TFrmNFSaida::mostraAba(QWidget* aba)
{
    // The flag covers the currentChanged handler, which runs during setCurrentWidget, so that
    // handler skips the guard.
    trocandoPorTecla_ = true;
    PageControl1->setCurrentWidget(aba);
    trocandoPorTecla_ = false;
}

void TFrmNFSaida::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TDM* dm = DM();
    QWidget* aba = PageControl1->currentWidget();
    QWidget* foco = QApplication::focusWidget();
    // Zeroes the key and aborts, so the rest of the handler and the default key processing do not
    // run.
    auto termina = [&key] {
        key = 0;
        Abort();
    };
    // Arrow keys in the code field mark the navigation as manual.
    if ((key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) && focoNoCodigo())
        estado().navegacaoManual = true;
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    // Shift+F3 opens the key or the protocol for correction only when that field has the focus;
    // elsewhere the key passes on untouched.
    if (key == Qt::Key_F3 && (shift & Qt::ShiftModifier)) {
        if (foco == DBEdit10) {
            key = 0;
            CorrigeChave();
        } else if (foco == DBEdit6) {
            key = 0;
            CorrigeProtocolo();
        }
        return;
    }
    switch (key) {
    case Qt::Key_F9:
        // An item with no product is dropped and any other item is saved before leaving it.
        if (itemEditando()) {
            if (it(QStringLiteral("CODPRO"))->IsNull())
                dm->QuNFSaidaProd->Cancel();
            else
                GravaItem();
        }
        mostraAba(TabSheet1);
        termina();
        break;
    case Qt::Key_F10:
        // The header is saved the normal way, so its checks run and the counter moves; the
        // items tab follows only a saved header.
        if (cabecalhoEditando() && !nf(QStringLiteral("CODVEN"))->IsNull() && !nf(QStringLiteral("CODCLI"))->IsNull()) {
            // A header that fails its checks stays in edit, and termina keeps the items tab from
            // opening.
            guarded([this] { GravaCabecalho(); });
            if (cabecalhoEditando())
                termina();
        }
        AtualizaAbas();
        mostraAba(TabSheet2);
        termina();
        break;
    case Qt::Key_F11:
        // F11 discards a header being typed instead of saving it.
        if (cabecalhoEditando())
            CancelaCabecalho();
        if (itemEditando()) {
            if (it(QStringLiteral("CODPRO"))->IsNull())
                dm->QuNFSaidaProd->Cancel();
            else
                GravaItem();
        }
        AtualizaAbas();
        mostraAba(TabSheet3);
        termina();
        break;
    case Qt::Key_F12:
        // F12 discards edits on the header, the items, the services and the instalments before the
        // list opens.
        for (TDataSet* q : {static_cast<TDataSet*>(dm->QuNFSaida), static_cast<TDataSet*>(dm->QuNFSaidaProd),
                            static_cast<TDataSet*>(dm->QuNFSaidaServ), static_cast<TDataSet*>(dm->QuNFSaidaVenc)})
            if (q->Active() && q->Editing())
                q->Cancel();
        mostraAba(TabSheet4);
        termina();
        break;
    default: break;
    }
    // Esc on the list only moves the focus to the search field.
    if (aba == TabSheet4 && key == Qt::Key_Escape) {
        Edit1->setFocus();
        return;
    }
    if (aba == TabSheet1) {
        switch (key) {
        case Qt::Key_F5:
            key = 0;
            if (cabecalhoEditando())
                GravaCabecalho();
            else
                NovaNota();
            break;
        case Qt::Key_F6:
            key = 0;
            if (cabecalhoEditando())
                GravaCabecalho();
            break;
        case Qt::Key_F7: key = 0; AlteraNota(); break;
        case Qt::Key_F8: key = 0; ExcluiNota(); break;
        case Qt::Key_Escape: key = 0; CancelaCabecalho(); break;
        default: break;
        }
    } else if (aba == TabSheet2) {
        switch (key) {
        case Qt::Key_F3:
            // An existing item is put in edit first, so the product chosen in the picker lands on
            // it when FormActivate runs.
            key = 0;
            if (!itemEditando() && !dm->QuNFSaidaProd->IsEmpty())
                AlteraItem();
            products::AbreConsultaProduto(this, products::Picker::Plain);
            break;
        case Qt::Key_F5:
            key = 0;
            ChecaFinalizada();
            if (itemEditando())
                GravaItem();
            // The item being typed is saved before a new one starts.
            NovoItem(true, true);
            break;
        case Qt::Key_F6:
            key = 0;
            navegaItens(TDBNavigator::nbPost);
            break;
        case Qt::Key_F7: key = 0; AlteraItem(); break;
        case Qt::Key_F8: key = 0; navegaItens(TDBNavigator::nbDelete); break;
        case Qt::Key_Escape: key = 0; CancelaItem(); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in one of the two value fields saves and moves on; the flag tells
            // SalvaEProximo which of the two fields it came from.
            if (itemEditando() && (foco == fcCalcEdit1 || foco == fcCalcEdit2)) {
                key = 0;
                SalvaEProximo(foco == fcCalcEdit2);
            } else if (focoNoCodigo()) {
                key = 0;
                CodigoEnter();
            }
            break;
        default: break;
        }
    } else if (aba == TabSheet3) {
        switch (key) {
        case Qt::Key_F5: key = 0; NovaParcela(); break;
        case Qt::Key_F6:
            key = 0;
            if (parcelaEditando())
                GravaVencimentos();
            break;
        case Qt::Key_F7: key = 0; AbreVencimentos(); break;
        case Qt::Key_F8:
            key = 0;
            // Deleting from an empty instalment list just aborts.
            if (dm->QuNFSaidaVenc->IsEmpty())
                Abort();
            ExcluiVencimentos();
            break;
        case Qt::Key_Escape:
            key = 0;
            if (parcelaEditando())
                dm->QuNFSaidaVenc->Cancel();
            break;
        default: break;
        }
    }
}

// ---------------------------------------------------------------- the tab guard

bool TFrmNFSaida::trocaAba(QWidget* destino)
{
    Q_UNUSED(destino);
    TDM* dm = DM();
    // A header typed without a salesperson is dropped, not checked.
    if (dm->QuNFSaida->Active() && nf(QStringLiteral("CODVEN"))->IsNull() && cabecalhoEditando())
        dm->QuNFSaida->Cancel();
    AtualizaAbas();
    // A header with a salesperson must pass every check of ConfirmaCabecalho, or the tab change is
    // refused.
    if (cabecalhoEditando() && !ConfirmaCabecalho())
        return false;
    // Item edits are discarded on every tab change, and service rows only when their description
    // is empty.
    if (itemEditando())
        dm->QuNFSaidaProd->Cancel();
    if (dm->QuNFSaidaServ->Active() && dm->QuNFSaidaServ->Editing() &&
        dm->QuNFSaidaServ->FieldByName(QStringLiteral("DESPRO"))->AsString().isEmpty())
        dm->QuNFSaidaServ->Cancel();
    // The list tab can be left only when it shows an invoice.
    if (abaAtual_ == TabSheet4 && (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())) {
        ShowMessage(QStringLiteral("Nota não encontrada."));
        return false;
    }
    AtualizaAbas();
    return true;
}

bool TFrmNFSaida::ConfirmaCabecalho()
{
    TDM* dm = DM();
    TADOQuery& nota = *dm->QuNFSaida;
    const bool novo = nota.State() == dsInsert;
    // Whatever path saves an existing invoice, the user needs the right to change it.
    if (!novo && !Session::current().allows(QStringLiteral("NFSAIDA2"))) {
        MessageDlg(QStringLiteral("Usuário sem permissão para alteração."), MsgDlgType::Information, MsgButtons::OK);
        return false;
    }
    // Without a customer the row is empty, so the checks below read empty strings and the customer
    // is not blocked.
    const Linha cliente = nf(QStringLiteral("CODCLI"))->IsNull()
                              ? Linha()
                              : leLinha(*dm->Connect, QStringLiteral("select PERMISVENDA, OBSCLIAVISO, OBSCLI, IEFOR from cliente where codcli = :c"),
                                        {{QStringLiteral("c"), nf(QStringLiteral("CODCLI"))->Value()}});
    const bool bloqueado = cliente.value(QStringLiteral("PERMISVENDA")).toString() == QLatin1String("S");
    // Clearing the customer makes the required-fields check below refuse the save as well.
    if (bloqueado) {
        ShowMessage(QStringLiteral("Não é possível efetuar vendas para este cliente, cliente bloqueado."));
        nf(QStringLiteral("CODCLI"))->Clear();
    }
    // The customer's notice is shown only for a new invoice, and a No clears the customer.
    if (novo && !bloqueado && cliente.value(QStringLiteral("OBSCLIAVISO")).toString() == QLatin1String("S") &&
        !cliente.value(QStringLiteral("OBSCLI")).toString().isEmpty()) {
        if (MessageBox(cliente.value(QStringLiteral("OBSCLI")).toString() +
                           QStringLiteral("\r\n\r\nGostaria de prosseguir com a venda mesmo assim ?"),
                       QStringLiteral("Confirmação"), mb::YesNo + mb::IconQuestion) != MsgResult::Yes) {
            CarregaCFOP();
            nf(QStringLiteral("CODCLI"))->Clear();
            return false;
        }
    }
    if (nf(QStringLiteral("CODVEN"))->IsNull() || nf(QStringLiteral("CODCLI"))->IsNull() || nf(QStringLiteral("CODCOF"))->IsNull() ||
        (!RadioButton4->isChecked() && ufCliente().isEmpty())) {
        ShowMessage(QStringLiteral("É necessário informar o Vendedor, Cliente, Cidade , CFOP."));
        return false;
    }
    if (bloqueado)
        return false;
    // Numbering, posting and the item CFOP update are committed together at the end.
    TransactionGuard guarda(*dm->Connect);
    // Only a new header takes a number, from the NUMENFC counter for an NFC-e or from NUMENFS
    // otherwise.
    if (novo)
        nf(QStringLiteral("NUMENFS"))->setAsLargeInt(
            data::nextCounter(*dm->Connect, RadioButton4->isChecked() ? QStringLiteral("NUMENFC") : QStringLiteral("NUMENFS")));
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    // Unless the total was typed by hand it is freight + products + insurance + other +
    // substitution − discount; e.g. 10 + 100 + 0 + 5 + 0 − 15 = 100.
    if (!Desk().totalDigitado(codnfs)) {
        const nfsaida::Somas s = Desk().somas(codnfs);
        auto v = [this](const char* c) { return nf(QLatin1String(c))->AsFloat(); };
        nf(QStringLiteral("TOTNFS"))->setAsFloat(v("FRETNFS") + s.vlr + v("VSEGNFS") + v("VOUTNFS") + v("VSUBNFS") - v("DESNFS"));
    }
    nf(QStringLiteral("TIPONFS"))->setAsString(RadioButton2->isChecked() ? QStringLiteral("S") : QStringLiteral("E"));
    // NFS and NFE come from their buttons, and any other choice stores NFC.
    nf(QStringLiteral("TIPODOC"))->setAsString(RadioButton5->isChecked()   ? QStringLiteral("NFS")
                                               : RadioButton3->isChecked() ? QStringLiteral("NFE")
                                                                           : QStringLiteral("NFC"));
    const bool nfce = RadioButton4->isChecked();
    const QString presencial = QStringLiteral("1 - Presencial");
    // An NFC-e keeps "Presencial" or home delivery; any other presence value becomes "Presencial".
    if (nfce && DBIndPres->currentText() != presencial && DBIndPres->currentText() != QStringLiteral("4 - Não presencial \"Entrega Domicílio\""))
        nf(QStringLiteral("indPres"))->setAsString(presencial);
    const QString cfop = cxDBLookupComboBox3->currentText();
    // Final consumer is set for an NF-e to a customer whose registration is shorter than 7
    // characters, for any NFC-e, and for CFOP 5949 or 6949.
    if ((RadioButton3->isChecked() && cliente.value(QStringLiteral("IEFOR")).toString().size() < 7) || nfce ||
        cfop == QLatin1String("5949") || cfop == QLatin1String("6949"))
        nf(QStringLiteral("indFinal"))->setAsString(QStringLiteral("1 - Consumidor Final"));
    if (novo)
        nf(QStringLiteral("CANCELADA"))->setAsString(QStringLiteral("N"));
    nota.Post();
    const qint64 salvo = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    const int cfopNum = cfop.toInt();
    TADOQuery& itens = *dm->QuNFSaidaProd;
    const QString cfopItem = itens.Active() && !itens.IsEmpty() ? itens.FieldByName(QStringLiteral("CFOP"))->AsString() : QString();
    // All items take the header CFOP when an entry invoice's current item has a CFOP starting with
    // 5, 6 or 7, or when an exit invoice's CFOP lies in 5901–5909 or 6901–6909; e.g. an exit with
    // 5905 rewrites every item to 5905.
    if ((!itens.IsEmpty() && RadioButton1->isChecked() &&
         (cfopItem.startsWith(QLatin1Char('5')) || cfopItem.startsWith(QLatin1Char('6')) || cfopItem.startsWith(QLatin1Char('7')))) ||
        (RadioButton2->isChecked() && ((cfopNum >= 5901 && cfopNum <= 5909) || (cfopNum >= 6901 && cfopNum <= 6909)))) {
        dm->Connect->Execute(QStringLiteral("update nfsaidaprod set cfop = :f where codnfs = :c"),
                             {{QStringLiteral("f"), cfopNum}, {QStringLiteral("c"), salvo}});
    }
    guarda.commit();
    // Reopened after the commit, so the grid shows the rewritten CFOPs.
    itens.Close();
    itens.Open();
    AtualizaAbas();
    CarregaCFOP();
    return true;
}

// ---------------------------------------------------------------- tabs

void TFrmNFSaida::entraDados()
{
    AtualizaAbas();
    guarded([this] { CarregaXMLAutorizado(); });
    AtualizaTela();
    // The print button is re-enabled on every entry, in case an earlier print left it off.
    cxButton24->setEnabled(true);
}

void TFrmNFSaida::CarregaXMLAutorizado()
{
    TDM* dm = DM();
    // A header being typed is not read again under the user's input.
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty() || cabecalhoEditando())
        return;
    // Only a generated invoice with no stored protocol is read again.
    if (nf(QStringLiteral("IDNFE"))->AsString().isEmpty() || !nf(QStringLiteral("PROTOCOLONFE"))->AsString().isEmpty())
        return;
    // Printing and the consultations load their documents themselves: the component here
    // only reads the file.
    TZERuNFe nfe;
    Desk().RecarregaXMLAutorizado(nfe);
}

void TFrmNFSaida::entraItens()
{
    TDM* dm = DM();
    // An invoice with no products and no services starts a new item on entry.
    if (dm->QuNFSaida->Active() && !dm->QuNFSaida->IsEmpty() && dm->QuNFSaidaProd->Active() && dm->QuNFSaidaProd->IsEmpty() &&
        (!dm->QuNFSaidaServ->Active() || dm->QuNFSaidaServ->IsEmpty()))
        guarded([this] { NovoItem(false, false); });
    resumoItens();
    const bool tem = dm->QuNFSaida->Active() && !dm->QuNFSaida->IsEmpty();
    GroupBox1->setTitle(QStringLiteral("NF: ") + (tem ? nf(QStringLiteral("NUMENFS"))->AsString() : QString()) +
                        QStringLiteral(" | Cliente: ") + (tem ? nf(QStringLiteral("cliente"))->AsString() : QString()));
    PrecoReferencia();
}

void TFrmNFSaida::resumoItens()
{
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty()) {
        PanelMensagem->clear();
        return;
    }
    for (TADOQuery* q : {dm->QuNFSaidaSomaServ, dm->QuNFSaidaSomaProd, dm->QuNFSaidaSomaICMS, dm->QuNFSaidaSomaICMSST}) {
        q->Close();
        q->Open();
    }
    const nfsaida::Somas s = Desk().somas(nf(QStringLiteral("CODNFS"))->AsLargeInt());
    auto moeda = [](double v) {
        // Brazilian format with negatives in parentheses and a tab after each amount; e.g. −12.5
        // gives "(12,50)" followed by a tab.
        QString t = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(std::abs(v), 'f', 2);
        return (v < 0 ? QStringLiteral("(") + t + QStringLiteral(")") : t) + QLatin1Char('\t');
    };
    auto v = [this](const char* c) { return nf(QLatin1String(c))->AsFloat(); };
    // Unlike the stored header total, this total adds IPI, other expenses and ST; e.g. 100 of
    // products + 10 IPI + 5 ST − 15 discount shows 100.
    const double total = v("FRETNFS") + s.vlr + v("VSEGNFS") + s.ipi + s.voutradesp + s.valorICMSST - v("DESNFS");
    PanelMensagem->setText(QStringLiteral("Itens:  ") + QString::number(s.itens) + QStringLiteral("   |   T. Prod.:  R$ ") + moeda(s.vlr) +
                           QStringLiteral("   |   T. NF:  R$ ") + moeda(total) + QStringLiteral("   |   BC ICMS:  R$ ") + moeda(s.bcICMS) +
                           QStringLiteral("   |   ICMS:  R$ ") + moeda(s.valorICMS) + QStringLiteral("   |   BC ST:  R$ ") +
                           moeda(s.bcICMSST) + QStringLiteral("   |   ST:  R$ ") + moeda(s.valorICMSST) +
                           QStringLiteral("   |   IPI:  R$ ") + moeda(s.ipi));
}

void TFrmNFSaida::entraVencimentos()
{
    TDM* dm = DM();
    TADOQuery& venc = *dm->QuNFSaidaVenc;
    if (venc.RecordCount() > 36) {
        venc.Close();
        venc.Open();
    }
    const bool tem = dm->QuNFSaida->Active() && !dm->QuNFSaida->IsEmpty();
    PainelTOTAL->setText(QStringLiteral("TOTAL: ") + (tem ? nf(QStringLiteral("TOTNFS"))->DisplayText() : QString()));
    // The count of instalments, or 1 when there are none yet.
    dxSpinEdit2->setValue(venc.IsEmpty() ? 1 : venc.RecordCount());
    if (itemEditando())
        dm->QuNFSaidaProd->Cancel();
    // A saved invoice with no instalments gets its first one on entry.
    if (tem && venc.IsEmpty() && !cabecalhoEditando())
        guarded([this] { NovaParcela(); });
    GroupBox4->setTitle(QStringLiteral("NF: ") + (tem ? nf(QStringLiteral("NUMENFS"))->AsString() : QString()) +
                        QStringLiteral(" | Cliente: ") + (tem ? nf(QStringLiteral("cliente"))->AsString() : QString()));
}

void TFrmNFSaida::saiVencimentos()
{
    TDM* dm = DM();
    TADOQuery& fluxo = *dm->QuFluxoVenda;
    fluxo.Close();
    fluxo.SQL.Clear();
    fluxo.SQL.Add(QStringLiteral("select * from fluxovenda"));
    fluxo.SQL.Add(QStringLiteral("order by desven"));
    fluxo.Open();
    if (parcelaEditando())
        dm->QuNFSaidaVenc->Cancel();
    // Leaving with saved instalments marks an invoice that has no billing flag yet as billed
    // ("S"), and Refresh shows the stored flag.
    if (dm->QuNFSaida->Active() && !dm->QuNFSaida->IsEmpty() && !cabecalhoEditando() && nf(QStringLiteral("FATNFS"))->IsNull() &&
        !dm->QuNFSaidaVenc->IsEmpty()) {
        dm->Connect->Execute(QStringLiteral("update nfsaida set fatnfs = \"S\" where codnfs = :c"),
                             {{QStringLiteral("c"), nf(QStringLiteral("CODNFS"))->AsLargeInt()}});
        dm->QuNFSaida->Refresh();
    }
}

// ---------------------------------------------------------------- state shown

void TFrmNFSaida::AtualizaAbas()
{
    TDM* dm = DM();
    nfsaida::EstadoNota e;
    QWidget* aba = PageControl1->currentWidget();
    // Any tab other than items or instalments is treated as the data tab.
    e.aba = aba == TabSheet2 ? nfsaida::Aba::Itens : aba == TabSheet3 ? nfsaida::Aba::Vencimentos : nfsaida::Aba::Dados;
    TADOQuery& n = *dm->QuNFSaida;
    // With the invoice query closed, nothing on the screen changes.
    if (!n.Active())
        return;
    e.cabecalho = n.State();
    e.vencimentosEmEdicao = parcelaEditando();
    e.temParcelas = dm->QuNFSaidaVenc->Active() && !dm->QuNFSaidaVenc->IsEmpty();
    if (!n.IsEmpty()) {
        e.chave = nf(QStringLiteral("CHAVENFS"))->AsString();
        e.tipodoc = nf(QStringLiteral("TIPODOC"))->AsString();
        e.nfref = nf(QStringLiteral("NFREF"))->AsString();
        e.cancelada = nf(QStringLiteral("CANCELADA"))->AsString();
        e.tiponfs = nf(QStringLiteral("TIPONFS"))->AsString();
    }
    // The visual rules live in nfsaida::AtualizaAbas; each value it leaves empty leaves its
    // control as it was.
    const nfsaida::VisaoNota v = nfsaida::AtualizaAbas(e);
    QWidget* const abas[] = {TabSheet1, TabSheet2, TabSheet3};
    const std::optional<int> imagens[] = {v.imagemDados, v.imagemItens, v.imagemVencimentos};
    for (int i = 0; i < 3; ++i)
        if (imagens[i] && *imagens[i] != imagensAbas_[i]) {
            imagensAbas_[i] = *imagens[i];
            PageControl1->setTabIcon(PageControl1->indexOf(abas[i]), imagemAbaNota(*imagens[i]));
        }
    // Key, protocol and receipt: grey once authorised, light red while still to be sent. A
    // field opened for correction (Shift+F3) keeps its own colour.
    if (v.corChave)
        for (TDBEdit* campo : {DBEdit10, DBEdit6, DBEditRecibo})
            if (campo->isReadOnly())
                campo->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                         .arg(v.corChave->red())
                                         .arg(v.corChave->green())
                                         .arg(v.corChave->blue()));
    if (v.gruposCabecalho) {
        GroupBox18->setEnabled(*v.gruposCabecalho);
        GroupBox13->setEnabled(*v.gruposCabecalho);
        GroupBox27->setEnabled(*v.gruposCabecalho);
    }
    // With no invoice the kind buttons keep what the user chose.
    if (v.tipoDocumento && !n.IsEmpty()) {
        if (*v.tipoDocumento == QLatin1String("NFC"))
            marcaTipo(RadioButton4);
        else if (*v.tipoDocumento == QLatin1String("NFS"))
            marcaTipo(RadioButton5);
        else
            marcaTipo(RadioButton3);
    }
}

int TFrmNFSaida::ImagemAba(QWidget* aba) const
{
    if (aba == TabSheet1)
        return imagensAbas_[0];
    if (aba == TabSheet2)
        return imagensAbas_[1];
    if (aba == TabSheet3)
        return imagensAbas_[2];
    // Tabs other than the first three have no cached picture and give -1.
    return -1;
}

void TFrmNFSaida::AtualizaTela()
{
    AtualizaAbas();
    TDM* dm = DM();
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty())
        return;
    // The cancelled box can be used only on a cancelled invoice.
    cxDBCheckBox1->setEnabled(nf(QStringLiteral("CANCELADA"))->AsString() == QLatin1String("S"));
    // The customer's state beside the customer: the return rule compares it with the company's.
    dxDBLookupEdit11->setText(ufCliente());
    QRadioButton* direcao = nf(QStringLiteral("TIPONFS"))->AsString() == QLatin1String("E") ? RadioButton1 : RadioButton2;
    if (!direcao->isChecked()) {
        // marcandoTipo_ is set during the check, so the direction button's handler can tell the
        // refresh from a user click.
        marcandoTipo_ = true;
        direcao->setChecked(true);
        marcandoTipo_ = false;
    }
    const QString nfref = nf(QStringLiteral("NFREF"))->AsString();
    // Any other NFREF value, empty included, shows Normal.
    QRadioButton* finalidade = nfref == QLatin1String("Compl")    ? RbCompl
                               : nfref == QLatin1String("Ajuste") ? RbAjuste
                               : nfref == QLatin1String("Devol")  ? RbDevol
                                                                  : RBNormal;
    // Blocking the signals keeps the purpose button's handler from running on the refresh.
    QSignalBlocker b(finalidade);
    finalidade->setChecked(true);
}

/// Checks a kind button as the refresh does: its handler runs only when the button was not
/// checked, and in browse state it only changes the number label.
void TFrmNFSaida::marcaTipo(QRadioButton* botao)
{
    // An already checked button is left alone, so its handler does not run again.
    if (botao->isChecked())
        return;
    botao->setChecked(true);
}

void TFrmNFSaida::CarregaCFOP()
{
    CarregaCFOPFaixa({});
}

// faixa is a single extra SQL line placed between the select and the ordering; empty lists every
// CFOP.
void TFrmNFSaida::CarregaCFOPFaixa(const QString& faixa)
{
    TADOQuery& cof = *DM()->QuCOF;
    cof.Close();
    cof.SQL.Clear();
    cof.SQL.Add(QStringLiteral("select * from cof"));
    if (!faixa.isEmpty())
        cof.SQL.Add(faixa);
    cof.SQL.Add(QStringLiteral("order by cofcof"));
    cof.Open();
}

void TFrmNFSaida::reabreConfig()
{
    TADOQuery& c = *DM()->QuConfig;
    // A pending settings edit is posted before the reopen, so it is not lost.
    if (c.Active() && c.Editing())
        c.Post();
    c.Close();
    c.Open();
}

QString TFrmNFSaida::cfg(const QString& coluna) const
{
    TADOQuery& c = *DM()->QuConfig;
    if (!c.Active())
        c.Open();
    // An empty settings table gives an empty string for every column.
    return c.IsEmpty() ? QString() : c.FieldByName(coluna)->AsString();
}

TField* TFrmNFSaida::nf(const QString& nome) const { return DM()->QuNFSaida->FieldByName(nome); }
TField* TFrmNFSaida::it(const QString& nome) const { return DM()->QuNFSaidaProd->FieldByName(nome); }
TField* TFrmNFSaida::vc(const QString& nome) const { return DM()->QuNFSaidaVenc->FieldByName(nome); }

// Each of these three checks requires an active query, so a closed query counts as not editing.
bool TFrmNFSaida::cabecalhoEditando() const { return DM()->QuNFSaida->Active() && DM()->QuNFSaida->Editing(); }
bool TFrmNFSaida::itemEditando() const { return DM()->QuNFSaidaProd->Active() && DM()->QuNFSaidaProd->Editing(); }
bool TFrmNFSaida::parcelaEditando() const { return DM()->QuNFSaidaVenc->Active() && DM()->QuNFSaidaVenc->Editing(); }

QString TFrmNFSaida::ufCliente() const
{
    TDM* dm = DM();
    // No invoice query or no customer gives an empty state.
    if (!dm->QuNFSaida->Active() || nf(QStringLiteral("CODCLI"))->IsNull())
        return {};
    return leValor(*dm->Connect,
                   QStringLiteral("select cidade.UFCID from cliente join cidade on cidade.codcid = cliente.codcid where cliente.codcli = :c"),
                   {{QStringLiteral("c"), nf(QStringLiteral("CODCLI"))->Value()}})
        .toString()
        .trimmed();
}

QString TFrmNFSaida::ufEmpresa() const
{
    // The state of the first company row's city.
    return leValor(*DM()->Connect, QStringLiteral("select cidade.UFCID from empresa join cidade on cidade.codcid = empresa.codcid limit 1"))
        .toString()
        .trimmed();
}

// Two empty states also compare equal; e.g. no customer and a company without a city gives true.
bool TFrmNFSaida::clienteNoEstado() const { return ufCliente() == ufEmpresa(); }

QString TFrmNFSaida::descricaoCfop() const
{
    TDM* dm = DM();
    // Without a CFOP on the invoice the description is empty, so naturezaDevolucao gives false.
    if (!dm->QuNFSaida->Active() || nf(QStringLiteral("CODCOF"))->IsNull())
        return {};
    return leValor(*dm->Connect, QStringLiteral("select DESCOF from cof where codcof = :c"), {{QStringLiteral("c"), nf(QStringLiteral("CODCOF"))->Value()}})
        .toString();
}

bool TFrmNFSaida::naturezaDevolucao() const { return ehNaturezaDevolucao(descricaoCfop()); }

void TFrmNFSaida::limpaDigitacao()
{
    // Resets the typing state of the code field: start time, typed code and the manual navigation
    // flag.
    estado().inicioDigitacao = QTime(23, 59, 59);
    estado().codigoDigitado.clear();
    estado().navegacaoManual = false;
}

// ---------------------------------------------------------------- registration

void registerNFSaidaForms()
{
    // Registers the form under its menu item and class names, the names other forms use to open
    // it.
    FormCatalog::instance().add<TFrmNFSaida>(QStringLiteral("NotaFiscaldeSada1"), QStringLiteral("TFrmNFSaida"));
}

} // namespace zedmar
