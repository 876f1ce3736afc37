/*
 * Receipt window with an entry tab and a search tab, both on the shared DM()->QuRecibo. The
 * constructor builds the widgets and wires them, then either keeps a receipt another form left in
 * edit or insert, or loads the last receipt and appends a new one. A new receipt is offered
 * max(seqrec)+1, and GravaRecibo swaps that for data::nextKey inside a transaction if the number
 * was left as offered. EditData and CmbCliente are not bound to the query: mostraCampos copies
 * DATREC and NOMREC into them on every record move or state change, and GravaRecibo writes them
 * back.
 */
#include "finance/payables/Recibo.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/NextNumber.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/print/Report.h"
#include "platform/services/Session.h"
#include "reports/UDmRel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zedmar {

using namespace financas;

namespace {

// File-level flag shared by every instance. The WhatsApp button sets it to "S"; PegaWhatsApp reads
// it and DefineWhatsApp overwrites it. Nothing in this file sets it back to "N".
QString whatsApp = QStringLiteral("N");

// Indexed by the position of the search radio buttons (Cliente, Nº, Referente, Valor), so the two
// must keep the same order and count.
const char* const ColunasBusca[] = {"nomrec", "seqrec", "refrec", "vlrrec"};

// Holds the logo path under CONFIGURACOES/RECIBO, read by the Editar Relatório button and by
// Imprime.
QString configIni()
{
    return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\config.ini"));
}

TADOQuery* recibo() { return DM()->QuRecibo; }
TField* campo(const char* nome) { return recibo()->FieldByName(QLatin1String(nome)); }

} // namespace

// Empty unless assigned elsewhere; the WhatsApp button then only sets the flag.
std::function<void()> TFrmRecibo2::MostraWhatsApp;

void TFrmRecibo2::DefineWhatsApp(const QString& valor) { whatsApp = valor; }
QString TFrmRecibo2::PegaWhatsApp() { return whatsApp; }

TFrmRecibo2::TFrmRecibo2(QWidget* owner) : TForm(owner, QStringLiteral("FrmRecibo2"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Recibo"));
    KeyPreview = true;
    TDataSource* ds = DM()->DsRecibo;

    auto* layout = new QVBoxLayout(this);
    BtnEditar = botao(this, QStringLiteral("BtnEditar"), QStringLiteral("Editar Relatório"));
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    layout->addLayout(faixaTitulo(this, QStringLiteral("Recibo"), {BtnEditar, BtnAjuda, BtnFechar}));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* entrada = new QWidget;
    entrada->setObjectName(QStringLiteral("TabCadastro"));
    auto* grupo = new QGroupBox(QStringLiteral("Registro 0 de 0"), entrada);
    grupo->setObjectName(QStringLiteral("GrpRecibo"));
    auto* el = new QVBoxLayout(entrada);
    el->addWidget(grupo);
    auto* g = new QGridLayout(grupo);
    // Every editor made by this helper is bound to a column of DsRecibo; GravaRecibo pushes them
    // into the record before validating.
    auto edit = [&](const char* nome, const char* coluna) { return new TDBEdit(grupo, QLatin1String(nome), ds, QLatin1String(coluna)); };
    EditNumero = edit("EditNumero", "SEQREC");
    // A plain date editor: it gets DATREC from mostraCampos and is written back to DATREC only by
    // GravaRecibo.
    EditData = new QDateEdit(Clock::today(), grupo);
    EditData->setObjectName(QStringLiteral("EditData"));
    EditData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EditData->setCalendarPopup(true);
    CmbCliente = new QComboBox(grupo);
    CmbCliente->setObjectName(QStringLiteral("CmbCliente"));
    CmbCliente->setEditable(true);
    CmbCliente->setInsertPolicy(QComboBox::NoInsert);
    {
        // Client names are loaded once per window, so clients added later appear only after the
        // window is reopened.
        TADOQuery nomes(nullptr, DM()->Connect);
        nomes.SQL.Add(QStringLiteral("select nomcli from cliente order by nomcli"));
        nomes.Open();
        for (nomes.First(); !nomes.Eof(); nomes.Next())
            CmbCliente->addItem(nomes.Fields(0)->AsString());
    }
    // Focus-out may reach either the combo or its line edit, so both are filtered to trigger
    // EscolheCliente.
    CmbCliente->installEventFilter(this);
    CmbCliente->lineEdit()->installEventFilter(this);
    EditRgCpf = edit("EditRgCpf", "RGCPF");
    EditEndereco = edit("EditEndereco", "ENDREC");
    EditNum = edit("EditNum", "NUMREC");
    EditCidade = edit("EditCidade", "CIDREC");
    EditCelular = edit("EditCelular", "CELREC");
    EditCelular->setInputMask(QStringLiteral("(99)99999-9999;_"));
    EditValor = edit("EditValor", "VLRREC");
    // Filtered so Enter in the value field saves the receipt (see eventFilter).
    EditValor->installEventFilter(this);
    EditExtenso = edit("EditExtenso", "EXTREC");
    EditExtenso->setReadOnly(true);
    EditReferente = edit("EditReferente", "REFREC");
    ChkBaixa = new QCheckBox(QStringLiteral("Baixa"), grupo);
    ChkBaixa->setObjectName(QStringLiteral("ChkBaixa"));
    // Each logical row uses two grid rows, the label above the widget. For example, linha(2, 2,
    // ...) puts the label in grid row 4 and the widget in row 5 of column 2.
    auto linha = [&](int l, int c, const QString& rotulo, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(rotulo, grupo), l * 2, c, 1, span);
        g->addWidget(w, l * 2 + 1, c, 1, span);
    };
    linha(0, 0, QStringLiteral("Recibo Nº:"), EditNumero);
    linha(0, 1, QStringLiteral("Emissão:"), EditData);
    linha(0, 3, QString(), ChkBaixa);
    linha(1, 0, QStringLiteral("Cliente:"), CmbCliente, 3);
    linha(1, 3, QStringLiteral("RG/CPF/CNPJ:"), EditRgCpf);
    linha(2, 0, QStringLiteral("Endereço:"), EditEndereco, 2);
    linha(2, 2, QStringLiteral("Nº:"), EditNum);
    linha(2, 3, QStringLiteral("Cel/Whats:"), EditCelular);
    linha(3, 0, QStringLiteral("Cidade/UF:"), EditCidade, 2);
    linha(3, 2, QStringLiteral("Valor:"), EditValor);
    linha(4, 0, QStringLiteral("Valor por Extenso:"), EditExtenso, 4);
    linha(5, 0, QStringLiteral("Referente à:"), EditReferente, 4);
    DBNavigator1 = navegadorRegistro(grupo, ds);
    // handled is set so the navigator does nothing by itself. Buttons 6 to 10 map to new, delete,
    // edit, save and cancel. Any other button first drops a pending edit unsaved, then moves: 0
    // first, 2 prior, 3 next, and every other index (1, 4, 5 included) to the last record.
    DBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        guarded([&] {
            switch (button) {
            case 6: NovoRecibo(); break;
            case 7: ExcluiRecibo(); break;
            case 8: recibo()->Edit(); break;
            case 9: GravaRecibo(); break;
            case 10:
                recibo()->Cancel();
                AtualizaStatus();
                break;
            default:
                if (editando())
                    recibo()->Cancel();
                if (button == 0)
                    recibo()->First();
                else if (button == 2)
                    recibo()->Prior();
                else if (button == 3)
                    recibo()->Next();
                else
                    recibo()->Last();
                AtualizaStatus();
            }
        });
    };
    BtnWhatsApp = botao(grupo, QStringLiteral("BtnWhatsApp"), QStringLiteral("Mensagem WhatsApp"));
    BtnImprimir = botao(grupo, QStringLiteral("BtnImprimir"), QStringLiteral("Imprimir {F1}"));
    auto* barra = new QHBoxLayout;
    barra->addWidget(DBNavigator1);
    barra->addStretch(1);
    barra->addWidget(BtnWhatsApp);
    barra->addWidget(BtnImprimir);
    // The button bar sits in grid row 12, below the twelve label and widget rows (0 to 11) used
    // above.
    g->addLayout(barra, 12, 0, 1, 4);
    el->addStretch(1);
    PageControl1->addTab(entrada, QStringLiteral("C&adastrar {F9}"));

    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("TabConsulta"));
    auto* ll = new QVBoxLayout(lista);
    auto* topo = new QHBoxLayout;
    EditBusca = campoDescricao(lista, topo);
    const char* rotulos[] = {"C&liente", "&Nº do Recibo", "&Referente á", "Val&or"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(rotulos[i]), lista);
        r->setObjectName(QStringLiteral("RadioPor%1").arg(i + 1));
        topo->addWidget(r);
        RadioPor << r;
        bind(r, &QRadioButton::clicked, this, [this] { EditBusca->setFocus(); });
    }
    RadioPor[0]->setChecked(true);
    ChkAproximada = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), lista);
    ChkAproximada->setObjectName(QStringLiteral("ChkAproximada"));
    topo->addWidget(ChkAproximada);
    ll->addLayout(topo);
    DBGrid1 = new TDBGrid(lista, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    DBGrid1->setReadOnly(true);
    DBGrid1->setOddRowTint(true);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Widths come from a fixed 1296-pixel width, not from the grid's real size. For example,
    // Cliente gets int(1296 * 0.35) = 453 pixels.
    const int w = 1366 - 70;
    DBGrid1->setColumns({{QStringLiteral("NOMREC"), QStringLiteral("Cliente"), int(w * 0.35)},
                         {QStringLiteral("SEQREC"), QStringLiteral("Nº do Recibo"), int(w * 0.09)},
                         {QStringLiteral("DATREC"), QStringLiteral("Emissão"), int(w * 0.09)},
                         {QStringLiteral("REFREC"), QStringLiteral("Referente"), int(w * 0.3)},
                         {QStringLiteral("VLRREC"), QStringLiteral("Valor"), int(w * 0.12)},
                         {QStringLiteral("BAIXA"), QStringLiteral("Baixa"), int(w * 0.04)}});
    DBGrid1->installEventFilter(this);
    ll->addWidget(DBGrid1, 1);
    auto* selecionar = botao(lista, QStringLiteral("BtnSelecionar"), QStringLiteral("&Selecionar"));
    ll->addWidget(selecionar, 0, Qt::AlignRight);
    PageControl1->addTab(lista, QStringLiteral("&Consultar {F12}"));
    layout->addWidget(PageControl1, 1);

    bind(BtnFechar, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("recibo2.mp4")); });
    bind(BtnImprimir, &QPushButton::clicked, this, [this] { Imprime(true); });
    // A pending receipt is saved first; if GravaRecibo aborts on a missing name or value, the flag
    // is not set and the hook is not called.
    bind(BtnWhatsApp, &QPushButton::clicked, this, [this] {
        if (editando())
            GravaRecibo();
        DefineWhatsApp(QStringLiteral("S"));
        if (MostraWhatsApp)
            MostraWhatsApp();
    });
    // Three exits. If a logo is stored and the user agrees, the path is cleared. Otherwise, if the
    // user picks a non-empty file, its path is stored. Only when neither happens does the report
    // designer open for Recibo2.rtm.
    bind(BtnEditar, &QPushButton::clicked, this, [this] {
        TIniFile ini(configIni());
        const QString logo = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("RECIBO"));
        if (!logo.isEmpty() && MessageBox(QStringLiteral("Gostaria de remover a Logo Marca ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
            ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("RECIBO"), QString());
            ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
            return;
        }
        if (MessageBox(QStringLiteral("Gostaria de adicionar sua logo marca agora ?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes) {
            const auto arquivo = OpenFileDialog(QStringLiteral("Selecione a Logo"),
                                                QStringLiteral("Arquivos JPG (*.jpg);;Arquivos JPEG (*.jpeg);;Arquivos BMP (*.bmp);;"
                                                               "Arquivos GIF (*.gif);;Todos os Arquivos (*.*)"),
                                                ProgramHome::resolve(QStringLiteral("c:\\Zedmar")));
            if (arquivo && !arquivo->isEmpty()) {
                ini.WriteString(QStringLiteral("CONFIGURACOES"), QStringLiteral("RECIBO"), *arquivo);
                ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
                return;
            }
        }
        PersonalizaRelatorio(QStringLiteral("Recibo2.rtm"));
    });
    bind(selecionar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentIndex(0); });
    bind(DBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { PageControl1->setCurrentIndex(0); });
    bind(EditBusca, &QLineEdit::textChanged, this, [this] { Busca(); });
    // Sorting by BAIXA is refused; any other grid column reorders the current search results.
    bind(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        const QString coluna = DBGrid1->Columns().value(secao).FieldName.toLower();
        if (!coluna.isEmpty() && coluna != QLatin1String("baixa"))
            OrdenaRecibos(coluna);
    });
    // Entering the search tab clears the box with signals blocked so Busca does not fire, then
    // reloads every receipt, newest first.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int aba) {
        if (aba == 1) {
            const QSignalBlocker b(EditBusca);
            EditBusca->clear();
            reabre(recibo(), {QStringLiteral("select * from recibo"), QStringLiteral("order by datrec desc")});
        }
    });
    // Keeps the two unbound widgets and the record counter in step with QuRecibo.
    bind(ds, &TDataSource::recordMoved, this, [this] { mostraCampos(); });
    bind(ds, &TDataSource::stateChanged, this, [this] { mostraCampos(); });
    // Stores "X" or a single space in BAIXA, putting the record into edit first if needed.
    bind(ChkBaixa, &QCheckBox::clicked, this, [this](bool marcada) {
        if (!editando())
            recibo()->Edit();
        campo("BAIXA")->setValue(marcada ? QStringLiteral("X") : QStringLiteral(" "));
    });

    // A receipt prepared by another form is shown as it came, under the next number.
    TADOQuery* q = recibo();
    if (!q->Active())
        q->Open();
    // A receipt left in edit or insert by another form keeps its values but gets the proposed
    // number, and today's date if it has none.
    if (editando()) {
        numeroProposto_ = proximoNumero();
        campo("SEQREC")->setValue(numeroProposto_);
        if (campo("DATREC")->IsNull())
            campo("DATREC")->setValue(Clock::today());
    } else {
        releUltimo();
        insereNovo(proximoNumero());
    }
    mostraCampos();
    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
}

bool TFrmRecibo2::editando() const
{
    const TDataSetState s = recibo()->State();
    return s == dsEdit || s == dsInsert;
}

// Proposes the highest stored number plus one; for example, with 57 stored as the highest it
// returns 58. Nothing is reserved, so GravaRecibo may replace it at save time.
qint64 TFrmRecibo2::proximoNumero()
{
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select max(seqrec) from recibo"));
    q.Open();
    return q.Fields(0)->AsLargeInt() + 1;
}

void TFrmRecibo2::releUltimo()
{
    // Reopens ordered by codrec and moves to the last row, the one with the highest codrec.
    reabre(recibo(), {QStringLiteral("select * from recibo"), QStringLiteral("order by codrec")});
    recibo()->Last();
}

void TFrmRecibo2::insereNovo(qint64 numero)
{
    // Stored so GravaRecibo can tell whether the user changed the offered number.
    numeroProposto_ = numero;
    recibo()->Append();
    campo("SEQREC")->setValue(numero);
    campo("DATREC")->setValue(Clock::today());
    campo("VLRREC")->setValue(0.0);
    EditNumero->setFocus();
}

void TFrmRecibo2::mostraCampos()
{
    TADOQuery* q = recibo();
    // An empty query still counts as having a row while a new record is being inserted.
    const bool linha = q->Active() && (!q->IsEmpty() || q->State() == dsInsert);
    const QDate dia = linha ? campo("DATREC")->AsDate() : QDate();
    {
        const QSignalBlocker b(EditData);
        EditData->setDate(dia.isValid() ? dia : Clock::today());
    }
    // Left alone while focused, so a state change fired by typing does not overwrite the text
    // being typed.
    if (!CmbCliente->hasFocus())
        CmbCliente->setEditText(linha ? campo("NOMREC")->AsString() : QString());
    ChkBaixa->setChecked(linha && campo("BAIXA")->AsString() == QLatin1String("X"));
    AtualizaStatus();
}

void TFrmRecibo2::AtualizaStatus()
{
    TADOQuery* q = recibo();
    // Shows "Registro RecNo de RecordCount", and "Registro 0 de 0" for an empty or closed query.
    const int n = q->Active() ? q->RecordCount() : 0;
    if (auto* g = findChild<QGroupBox*>(QStringLiteral("GrpRecibo")))
        g->setTitle(QStringLiteral("Registro %1 de %2").arg(n == 0 ? 0 : q->RecNo()).arg(n));
}

// Only acts while editing. It stores the typed name (at most 75 characters) in NOMREC and, if a
// client with exactly that nomcli exists, fills the rest of the receipt and shows the stored name.
void TFrmRecibo2::EscolheCliente()
{
    if (!editando())
        return;
    const QString nome = CmbCliente->currentText();
    campo("NOMREC")->setValue(nome.left(75));
    if (nome.isEmpty())
        return;
    if (PreencheCliente(QStringLiteral("nomcli"), nome))
        CmbCliente->setEditText(campo("NOMREC")->AsString());
}

// coluna is placed into the SQL text while valor goes in as a parameter. With no match it returns
// false and leaves the record untouched. Otherwise the first client by name is used.
bool TFrmRecibo2::PreencheCliente(const QString& coluna, const QVariant& valor)
{
    TADOQuery c(nullptr, DM()->Connect);
    c.SQL.Add(QStringLiteral("select cliente.*, cidade.nomcid, cidade.ufcid from cliente left join cidade on "
                             "cidade.codcid = cliente.codcid where cliente.")
              + coluna + QStringLiteral(" = :valor order by nomcli"));
    c.ParamByName(QStringLiteral("valor")).setValue(valor);
    c.Open();
    if (c.IsEmpty())
        return false;
    auto v = [&](const char* n) { return c.FieldByName(QLatin1String(n))->AsString(); };
    campo("NOMREC")->setValue(v("NOMCLI"));
    // The document field takes CNPJ, then CPF, then RG; when all three are blank, RGCPF keeps its
    // previous value.
    if (!v("CNPCLI").trimmed().isEmpty())
        campo("RGCPF")->setValue(FormatMaskText(QStringLiteral("99.999.999/9999-99;0;"), v("CNPCLI")));
    else if (!v("CPFCLI").trimmed().isEmpty())
        campo("RGCPF")->setValue(FormatMaskText(QStringLiteral("999.999.999-99;0;"), v("CPFCLI")));
    else if (!v("RGCLI").trimmed().isEmpty())
        campo("RGCPF")->setValue(v("RGCLI"));
    // The address is "ENDCLI | COMCLI | BAICLI", or "ENDCLI | BAICLI" without a complement, cut to
    // 75 characters. The city is "NOMCID - UFCID", with " - " and the masked CEP appended when
    // present, cut to 45.
    const QString endereco = v("COMCLI").isEmpty() ? v("ENDCLI") + QStringLiteral(" | ") + v("BAICLI")
                                                   : v("ENDCLI") + QStringLiteral(" | ") + v("COMCLI") + QStringLiteral(" | ") + v("BAICLI");
    campo("ENDREC")->setValue(endereco.left(75));
    campo("NUMREC")->setValue(c.FieldByName(QStringLiteral("NUMCLI"))->Value());
    QString cidade = v("NOMCID") + QStringLiteral(" - ") + v("UFCID");
    if (!v("CEPCLI").trimmed().isEmpty())
        cidade += QStringLiteral(" - ") + FormatMaskText(QStringLiteral("99999-999;0;"), v("CEPCLI"));
    campo("CIDREC")->setValue(cidade.left(45));
    campo("CELREC")->setValue(v("FAXCLI"));
    return true;
}

void TFrmRecibo2::GravaRecibo()
{
    // Nothing is saved unless the record is in edit or insert.
    if (!editando())
        return;
    // Editor text is pushed into the fields first, so the checks below see what is on screen.
    for (TDBEdit* e : {EditNumero, EditRgCpf, EditEndereco, EditNum, EditCidade, EditCelular, EditValor, EditReferente})
        e->UpdateRecord();
    campo("NOMREC")->setValue(CmbCliente->currentText().left(75));
    if (CmbCliente->currentText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("É necessário informar o Nome do Cliente!"));
        CmbCliente->setFocus();
        // Abort() ends the save here; the record stays in edit with the focus on the missing
        // field.
        Abort();
    }
    const double valor = campo("VLRREC")->AsFloat();
    if (valor == 0) {
        ShowMessage(QStringLiteral("É necessário informar o Valor!"));
        EditValor->setFocus();
        Abort();
    }
    campo("DATREC")->setValue(EditData->date());
    // A leading space in EXTREC marks a payment receipt, and it survives only when EXTREC was
    // exactly one space before. Example: value 150 with EXTREC " " becomes " " plus the words for
    // 150. Imprime checks the same space to print "Pagamento".
    const bool pagamento = campo("EXTREC")->AsString() == QLatin1String(" ");
    campo("EXTREC")->setValue((pagamento ? QStringLiteral(" ") : QString()) + ValorPorExtenso(valor));
    // The number swap and the Post share one transaction, which is committed only after Post
    // returns.
    TransactionGuard guard(*DM()->Connect);
    // A new receipt under the proposed number takes the next free one now, so receipts
    // started at the same time on two workstations never share a number.
    if (recibo()->State() == dsInsert && (campo("SEQREC")->IsNull() || campo("SEQREC")->AsLargeInt() == numeroProposto_))
        campo("SEQREC")->setValue(data::nextKey(*DM()->Connect, QStringLiteral("recibo"), QStringLiteral("SEQREC")));
    // A number the user typed differently from the offered one is posted as typed.
    recibo()->Post();
    guard.commit();
    AtualizaStatus();
}

void TFrmRecibo2::NovoRecibo()
{
    // An abort in the save stops here, so no new receipt is started over unsaved data.
    GravaRecibo();
    releUltimo();
    insereNovo(proximoNumero());
}

void TFrmRecibo2::ExcluiRecibo()
{
    TADOQuery* q = recibo();
    // Unsaved inserts and an empty query are ignored.
    if (q->IsEmpty() || q->State() == dsInsert)
        return;
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // CODREC is read before Cancel, which would drop pending changes to the record.
    const QVariant codigo = campo("CODREC")->Value();
    if (editando())
        q->Cancel();
    // The row is deleted by SQL on the connection rather than through the dataset, then the query
    // is reloaded and positioned on the last receipt.
    DM()->Connect->Execute(QStringLiteral("delete from recibo where recibo.codrec = :c"), {{QStringLiteral("c"), codigo}});
    releUltimo();
    AtualizaStatus();
}

void TFrmRecibo2::Imprime(bool comoBotao)
{
    TADOQuery* q = recibo();
    // Only a saved receipt is printed.
    if (q->IsEmpty() || q->State() == dsInsert)
        return;
    print::Report r;
    TDMRel::loadTemplate(r, QStringLiteral("Recibo2.rtm"), DM()->Connect, PreviewRelatorio);
    // The template is limited to the current receipt by codrec, and the date label gets the long
    // date, for example "05 de março de 2024", or today when DATREC is empty.
    r.autoSearchField(QStringLiteral("codrec")).searchExpression = campo("CODREC")->AsString();
    const QDate dia = campo("DATREC")->AsDate();
    r.component(QStringLiteral("lblData")).text =
        FormatDateTime(QStringLiteral("dd \"de\" mmmm \"de\" yyyy"), QDateTime(dia.isValid() ? dia : Clock::today(), QTime(0, 0)));
    // Only the button and F1 path adds the logo, the payment titles and a PDF file name. The Enter
    // path in eventFilter prints the plain template.
    if (comoBotao) {
        TIniFile ini(configIni());
        const QString logo = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("RECIBO"));
        print::Component& imagem = r.component(QStringLiteral("imgLogo"));
        imagem.visible = !logo.isEmpty();
        imagem.imageFile = logo;
        if (campo("EXTREC")->AsString().startsWith(u' ')) {
            r.component(QStringLiteral("lblRecebi")).text = QStringLiteral("Pago (mos)");
            r.component(QStringLiteral("lblTitulo")).text = QStringLiteral("Pagamento");
        }
        // For example, SEQREC 58 gives Recibo_58.pdf in the Exportado folder.
        arquivoPdf_ = QStringLiteral("c:\\Zedmar\\Exportado\\Recibo_") + campo("SEQREC")->AsString() + QStringLiteral(".pdf");
        r.output.fileName = arquivoPdf_;
    }
    r.print(this);
}

QString TFrmRecibo2::colunaBusca() const
{
    // Returns the column of the first checked radio button, or nomrec when none is checked.
    for (int i = 0; i < RadioPor.size(); ++i)
        if (RadioPor[i]->isChecked())
            return QLatin1String(ColunasBusca[i]);
    return QLatin1String(ColunasBusca[0]);
}

void TFrmRecibo2::Busca()
{
    QVariantMap params;
    // Runs again on every keystroke; condicaoBusca builds the condition and fills params for the
    // chosen column and the approximate-search box.
    reabre(recibo(),
           QStringLiteral("select * from recibo where ") + condicaoBusca(QStringLiteral("recibo.") + colunaBusca(), EditBusca->text(), ChkAproximada->isChecked(), false, params) + QStringLiteral(" order by datrec, nomrec"),
           params);
}

void TFrmRecibo2::OrdenaRecibos(const QString& coluna)
{
    QVariantMap params;
    // Keeps the current search filter and only changes the order; the direction flips after each
    // call, so repeated clicks alternate.
    reabre(recibo(),
           QStringLiteral("select * from recibo where ") + condicaoBusca(QStringLiteral("recibo.") + colunaBusca(), EditBusca->text(), ChkAproximada->isChecked(), false, params) + QStringLiteral(" order by ") + coluna + (descendente_ ? QStringLiteral(" desc") : QString()),
           params);
    descendente_ = !descendente_;
}

bool TFrmRecibo2::eventFilter(QObject* watched, QEvent* event)
{
    // Focus-out fills the client without consuming the event, so normal focus handling still runs.
    if ((watched == CmbCliente || watched == CmbCliente->lineEdit()) && event->type() == QEvent::FocusOut)
        guarded([this] { EscolheCliente(); });
    if (watched == EditValor && event->type() == QEvent::KeyPress && editando()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter in the value field while editing saves, offers to print and reloads the last
        // receipt; the key is consumed so the editor never sees it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] {
                GravaRecibo();
                if (MessageBox(QStringLiteral(" Imprimir Recibo?"), QStringLiteral("Aviso"), mb::YesNo) == MsgResult::Yes)
                    Imprime(false);
                releUltimo();
            });
            return true;
        }
    }
    // Delete on the grid removes every selected receipt, or the current one when nothing is
    // selected. Rows are 0-based and RecNo is 1-based, hence the + 1. Moving RecNo also fires
    // recordMoved, so mostraCampos runs for each row visited.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        guarded([this] {
            if (recibo()->IsEmpty() || MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
                return;
            QList<QVariant> codigos;
            const QModelIndexList linhas = DBGrid1->selectionModel()->selectedRows();
            for (const QModelIndex& i : linhas) {
                recibo()->setRecNo(i.row() + 1);
                codigos << campo("CODREC")->Value();
            }
            if (codigos.isEmpty())
                codigos << campo("CODREC")->Value();
            for (const QVariant& c : codigos)
                DM()->Connect->Execute(QStringLiteral("delete from recibo where codrec = :c"), {{QStringLiteral("c"), c}});
            recibo()->Requery();
        });
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TFrmRecibo2::FormShow()
{
    EditNumero->setFocus();
}

void TFrmRecibo2::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // F5 and F1 act only on the entry tab; F6, F7 and F8 work from either tab.
    const bool entrada = PageControl1->currentIndex() == 0;
    switch (key) {
    case Qt::Key_F9:
        PageControl1->setCurrentIndex(0);
        break;
    case Qt::Key_F12:
        // The search tab stays closed while a receipt is unsaved.
        if (editando())
            ShowMessage(QStringLiteral("É necessário Gravar{F6} os dados da conta a Recibo!"));
        else
            PageControl1->setCurrentIndex(1);
        break;
    case Qt::Key_F5:
        if (entrada)
            NovoRecibo();
        break;
    case Qt::Key_F6:
        GravaRecibo();
        break;
    case Qt::Key_F7:
        if (!recibo()->IsEmpty() && !editando())
            recibo()->Edit();
        break;
    case Qt::Key_F8:
        ExcluiRecibo();
        break;
    case Qt::Key_F1:
        if (entrada)
            Imprime(true);
        break;
    case Qt::Key_Escape:
        if (entrada) {
            if (editando())
                recibo()->Cancel();
            AtualizaStatus();
        } else {
            EditBusca->setFocus();
        }
        break;
    default:
        // Keys not listed keep their value; handled keys are set to 0 so nothing else reacts to
        // them.
        return;
    }
    key = 0;
}

void TFrmRecibo2::FormClose(TCloseAction& action)
{
    // Unsaved changes are dropped on close, and QuRecibo is left open on the whole table with no
    // order before the form is freed.
    if (editando())
        recibo()->Cancel();
    reabre(recibo(), {QStringLiteral("SELECT * FROM recibo")});
    action = caFree;
}

} // namespace zedmar
