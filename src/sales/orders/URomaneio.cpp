/*
 * Runs the shipping manifest window. On the left is its own order query, pedidos_, which shows the
 * newest 500 orders, the orders matching the typed text, or the orders issued between two dates.
 * Buttons, Enter and double clicks move one or all listed orders into the shared working manifest
 * DM()->QuRomaneio, or take them out, through romaneio calls; each call is followed by
 * reabreRomaneio to reload it. The manifest number in Edit2 is read by numero() and stored on
 * focus-out. Printing posts edits, records the carrier and prints two templates through the
 * replaceable ImprimeRelatorio. TFrmRomaneioLog is a single history window over
 * DM()->QuRomaneioLog with its own search and printing.
 */
#include "sales/orders/URomaneio.h"

#include "sales/orders/Romaneio.h"

#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/print/Report.h"
#include "reports/UDmRel.h"
#include "sales/shared/ControlesTela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace zedmar {

namespace {

const QString kJaInserido = QStringLiteral("Este pedido já esta inserido.");

QRadioButton* radio(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* r = new QRadioButton(legenda, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

// The seed templates are installed before the path is resolved. Turning off the auto-search dialog
// makes the report use the criteria that criterio sets without asking the user.
void carregaModelo(print::Report& r, const QString& modelo)
{
    TDMRel::installSeedTemplates();
    r.loadFromFile(TDMRel::templatePath(modelo));
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
}

/// Every search field of `r` on `campo` (by column name, without regard to case) gets `valor`.
void criterio(print::Report& r, const QString& campo, const QString& valor)
{
    for (print::SearchField& s : r.searchFields) {
        // Only the part after the last dot is compared, so both pedido.codtra and CODTRA match
        // codtra; a report with no matching field is left unchanged.
        const QString coluna = s.field.section(u'.', -1);
        if (coluna.compare(campo, Qt::CaseInsensitive) != 0)
            continue;
        s.searchExpression = valor;
    }
}

} // namespace

// Both windows print through this static hook, so replacing it changes how every manifest and
// history report is output; by default the report prints with the calling window as parent.
std::function<void(print::Report&, QWidget*)> TFrmRomaneio::ImprimeRelatorio = [](print::Report& r, QWidget* pai) { r.print(pai); };

// ---------------------------------------------------------------- the manifest form

TFrmRomaneio::TFrmRomaneio(QWidget* owner) : TForm(owner, QStringLiteral("FrmRomaneio"))
{
    // Opened as a maximized MDI child of the main window.
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    setWindowTitle(QStringLiteral("Romaneio de Expedição"));
    KeyPreview = true;
    TDM* dm = DM();

    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QHBoxLayout;
    auto* lbl = new QLabel(QStringLiteral("Romaneio de Expedição"), this);
    QFont f = lbl->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    lbl->setFont(f);
    titulo->addWidget(lbl, 1);
    auto* editar = telas::botao(this, "cxButton5", QStringLiteral("Relatório"), QStringLiteral("Editar Relatório"));
    auto* editarProd = telas::botao(this, "cxButton6", QStringLiteral("Relatório Produtos"), QStringLiteral("Editar Relatório"));
    auto* ajuda = telas::botao(this, "cxButton7", QStringLiteral("?"), QStringLiteral("Ajuda"));
    auto* fechar = telas::botao(this, "cxButton8", QStringLiteral("X"), QStringLiteral("Fechar"));
    for (QPushButton* b : {editar, editarProd, ajuda, fechar})
        titulo->addWidget(b);
    raiz->addLayout(titulo);
    bind(editar, &QPushButton::clicked, this, [] { FrmPrincipal()->EditaRelatorio(QStringLiteral("Romaneio.rtm")); });
    bind(editarProd, &QPushButton::clicked, this, [] { FrmPrincipal()->EditaRelatorio(QStringLiteral("RomaneioProd.rtm")); });
    bind(ajuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("exportaexcel.htm")); });
    bind(fechar, &QPushButton::clicked, this, [this] { Close(); });

    auto* corpo = new QHBoxLayout;
    raiz->addLayout(corpo, 1);

    // Left: the orders.
    auto* esquerda = new QVBoxLayout;
    auto* busca = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Descrição:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    rotulo->setBuddy(Edit1);
    auto* por = new QGroupBox(QStringLiteral("Por"), this);
    auto* pl = new QHBoxLayout(por);
    cxRadioButton2 = radio(por, "cxRadioButton2", QStringLiteral("&Cliente"));
    cxRadioButton1 = radio(por, "cxRadioButton1", QStringLiteral("&Ped."));
    cxRadioButton2->setChecked(true);
    pl->addWidget(cxRadioButton2);
    pl->addWidget(cxRadioButton1);
    cxCheckBox2 = new QCheckBox(QStringLiteral("Consulta &Aproximada"), this);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    busca->addWidget(rotulo);
    busca->addWidget(Edit1, 1);
    busca->addWidget(por);
    busca->addWidget(cxCheckBox2);
    esquerda->addLayout(busca);
    auto* emissao = new QGroupBox(QStringLiteral("&Emissão - Entre"), this);
    auto* el = new QHBoxLayout(emissao);
    DateEdit2 = new QDateEdit(Clock::today(), emissao);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    DateEdit2->setToolTip(QStringLiteral("Data Inicial"));
    DateEdit3 = new QDateEdit(Clock::today(), emissao);
    DateEdit3->setObjectName(QStringLiteral("DateEdit3"));
    DateEdit3->setToolTip(QStringLiteral("Data Final"));
    cxButton20 = telas::botao(emissao, "cxButton20", QStringLiteral("Filtrar"));
    for (QDateEdit* d : {DateEdit2, DateEdit3}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    el->addWidget(DateEdit2);
    el->addWidget(new QLabel(QStringLiteral("e"), emissao));
    el->addWidget(DateEdit3);
    el->addWidget(cxButton20);
    el->addStretch(1);
    esquerda->addWidget(emissao);

    // Its own query on the shared connection, owned by the form, so searching the left list never
    // moves DM's order query.
    pedidos_ = new TADOQuery(this, dm->Connect);
    pedidos_->setObjectName(QStringLiteral("QuPedidoRomaneio"));
    dsPedidos_ = new TDataSource(this, pedidos_);
    RxDBGrid2 = new TDBGrid(this, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(dsPedidos_);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setOddRowTint(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setColumns({{QStringLiteral("CODPED"), QStringLiteral("Ped."), 60},
                           {QStringLiteral("DATPED"), QStringLiteral("Emissão"), 80},
                           {QStringLiteral("nomcli"), QStringLiteral("Cliente"), 300},
                           {QStringLiteral("QTDPED"), QStringLiteral("Qtd."), 80},
                           {QStringLiteral("VLRPED"), QStringLiteral("Total"), 100}});
    RxDBGrid2->setColumnShares({0.09, 0.16, 0.43, 0.13, 0.16});
    RxDBGrid2->installEventFilter(this);
    esquerda->addWidget(RxDBGrid2, 1);
    corpo->addLayout(esquerda, 10);

    // Middle: moving orders in and out.
    auto* meio = new QVBoxLayout;
    cxButton1 = telas::botao(this, "cxButton1", QStringLiteral(">>"), QStringLiteral("Inserir"));
    cxButton2 = telas::botao(this, "cxButton2", QStringLiteral("<<"), QStringLiteral("Excluir"));
    meio->addStretch(1);
    meio->addWidget(cxButton1);
    meio->addWidget(cxButton2);
    meio->addStretch(1);
    corpo->addLayout(meio);

    // Right: the working manifest.
    auto* direita = new QVBoxLayout;
    auto* cab = new QGridLayout;
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The filter sees Edit2's focus-out, which stores a typed manifest number through
    // NumeroDigitado.
    Edit2->installEventFilter(this);
    RxDBLookupCombo1 = new QComboBox(this);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    RxDBLookupCombo1->setToolTip(QStringLiteral("Selecione a Transportadora"));
    cxButton30 = telas::botao(this, "cxButton30", QStringLiteral("-"), QStringLiteral("Limpar"));
    cxSelecionar = telas::botao(this, "cxSelecionar", QStringLiteral("&Imprimir"));
    cxButton3 = telas::botao(this, "cxButton3", QStringLiteral("&Novo Romaneio"));
    cxButton4 = telas::botao(this, "cxButton4", QStringLiteral("Consultar"));
    cab->addWidget(new QLabel(QStringLiteral("Romaneio de Expedição Nº: "), this), 0, 0);
    cab->addWidget(Edit2, 0, 1);
    cab->addWidget(cxButton3, 0, 2);
    cab->addWidget(cxButton4, 0, 3);
    cab->addWidget(new QLabel(QStringLiteral("Transportadora:"), this), 1, 0);
    cab->addWidget(RxDBLookupCombo1, 1, 1);
    cab->addWidget(cxButton30, 1, 2);
    cab->addWidget(cxSelecionar, 1, 3);
    cab->setColumnStretch(1, 1);
    direita->addLayout(cab);
    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSource(dm->DsRomaneio);
    dxDBGrid1->setColumns({{QStringLiteral("CODPED"), QStringLiteral("Ped."), 60, true},
                           {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                           {QStringLiteral("cliente"), QStringLiteral("Cliente"), 220, true},
                           {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
                           {QStringLiteral("NUMERONF"), QStringLiteral("Nº NF"), 60},
                           {QStringLiteral("VOLUME"), QStringLiteral("Volume"), 70},
                           {QStringLiteral("PESOLIQUIDO"), QStringLiteral("Peso Liquido"), 80},
                           {QStringLiteral("PESOBRUTO"), QStringLiteral("Peso Bruto"), 80},
                           {QStringLiteral("FRETE"), QStringLiteral("Frete"), 80}});
    dxDBGrid1->setColumnShares({0.06, 0.11, 0.22, 0.11, 0.07, 0.08, 0.12, 0.11, 0.1});
    direita->addWidget(dxDBGrid1, 1);
    auto* todos = new QHBoxLayout;
    cxButton9 = telas::botao(this, "cxButton9", QStringLiteral("Inserir Todos os Listados Acima >>"));
    cxButton10 = telas::botao(this, "cxButton10", QStringLiteral("<<  Excluir Todos do Romaneio"));
    todos->addWidget(cxButton9);
    todos->addWidget(cxButton10);
    todos->addStretch(1);
    direita->addLayout(todos);
    corpo->addLayout(direita, 12);

    // Every text change searches again, including changes made by the program; FormShow blocks
    // this signal when it clears the text.
    bind(Edit1, &QLineEdit::textChanged, this, [this] { BuscaPedidos(); });
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2})
        bind(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                Edit1->setFocus();
        });
    bind(cxButton20, &QPushButton::clicked, this, [this] { Filtrar(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { Insere(); });
    bind(RxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this](int, int) { Insere(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { Exclui(); });
    bind(cxButton9, &QPushButton::clicked, this, [this] { InsereTodos(); });
    bind(cxButton10, &QPushButton::clicked, this, [this] { ExcluiTodos(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { NovoRomaneio(); });
    // Index 0 is the blank entry with data 0 that carregaTransportadoras puts first, so Imprime
    // then sees no carrier.
    bind(cxButton30, &QPushButton::clicked, this, [this] { RxDBLookupCombo1->setCurrentIndex(0); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { Imprime(); });
    bind(cxButton4, &QPushButton::clicked, this, [] { TFrmRomaneioLog::instance()->ShowModal(); });

    // The grid's own delete takes the order out as "<<" does, with its history and picking
    // rows; a changed freight may go to every row.
    TADOQuery* rom = dm->QuRomaneio;
    // The delete is done by RemovePedido instead of by the dataset. The reload is deferred to the
    // event loop because the dataset is still inside its delete. Abort then cancels the dataset's
    // own delete.
    rom->BeforeDelete = [this](TDataSet* d) {
        romaneio::RemovePedido(*DM()->Connect, d->FieldByName(QStringLiteral("CODROM"))->AsLargeInt());
        QTimer::singleShot(0, this, [this] { guarded([this] { reabreRomaneio(); }); });
        Abort();
    };
    // The flag is set by any change to FRETE and read only when the row is posted.
    rom->FieldByName(QStringLiteral("FRETE"))->OnChange = [this](TField*) { freteAlterado_ = true; };
    rom->AfterPost = [this](TDataSet*) {
        if (!freteAlterado_)
            return;
        // Cleared before scheduling so one post asks once; deferring lets the post finish before
        // freteEditado reopens the query.
        freteAlterado_ = false;
        QTimer::singleShot(0, this, [this] { guarded([this] { freteEditado(); }); });
    };

    // The order list is filled first. Config is then reloaded so Edit2 shows the current
    // NUMEROROMANEIO. Carriers are loaded before the manifest opens.
    listaPadrao();
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    Edit2->setText(dm->QuConfig->FieldByName(QStringLiteral("NUMEROROMANEIO"))->AsString());
    carregaTransportadoras();
    reabreRomaneio();
}

TFrmRomaneio::~TFrmRomaneio()
{
    // QuRomaneio belongs to the data module and outlives this form; its handlers capture this, so
    // they are cleared, and any pending edit is cancelled, while the data module still exists.
    if (TDM* dm = DM()) {
        TADOQuery* rom = dm->QuRomaneio;
        rom->BeforeDelete = nullptr;
        rom->AfterPost = nullptr;
        if (TField* frete = rom->FindField(QStringLiteral("FRETE")))
            frete->OnChange = nullptr;
        if (rom->Active() && rom->Editing())
            rom->Cancel();
    }
}

void TFrmRomaneio::FormShow()
{
    // Blocked so clearing the text does not run BuscaPedidos with an empty pattern.
    const QSignalBlocker b(Edit1);
    Edit1->clear();
    Edit1->setFocus();
    // Re-enables the default list on the next activation after an insert-all.
    inserindoTodos_ = false;
}

void TFrmRomaneio::FormActivate()
{
    // Coming back to the window lists the newest orders again, unless an "insert all" was
    // run: its list stays until the window is shown again.
    if (!inserindoTodos_)
        listaPadrao();
}

void TFrmRomaneio::listaPadrao()
{
    // Newest 500 orders by code; the left join keeps orders with no matching customer, which
    // BuscaPedidos and Filtrar, joining in the where clause, leave out.
    pedidos_->Close();
    pedidos_->SQL.Clear();
    pedidos_->SQL.Add(QStringLiteral("select pedido.*, cliente.nomcli from pedido left join cliente on cliente.codcli = pedido.codcli "
                                     "order by pedido.codped desc limit 500"));
    pedidos_->Open();
}

void TFrmRomaneio::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    } else if (key == Qt::Key_Escape) {
        key = 0;
        Edit1->setFocus();
    }
}

bool TFrmRomaneio::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == RxDBGrid2) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Enter on the order grid inserts the current order and returns to the search text; the
        // key is consumed.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            guarded([this] { Insere(); });
            Edit1->setFocus();
            return true;
        }
    }
    // The focus-out event is not consumed and still reaches TForm.
    if (event->type() == QEvent::FocusOut && watched == Edit2)
        guarded([this] { NumeroDigitado(); });
    return TForm::eventFilter(watched, event);
}

void TFrmRomaneio::carregaTransportadoras()
{
    RxDBLookupCombo1->clear();
    // A blank first entry with data 0 stands for no carrier.
    RxDBLookupCombo1->addItem(QString(), 0);
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select CODTRA, NOMTRA from transportadora order by nomtra"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        RxDBLookupCombo1->addItem(q.FieldByName(QStringLiteral("NOMTRA"))->AsString(), q.FieldByName(QStringLiteral("CODTRA"))->AsInteger());
}

int TFrmRomaneio::numero() const
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 15 " gives 15. Empty or non-numeric text shows a
    // message, focuses the field and aborts, so callers stop before touching the manifest.
    const int n = Edit2->text().trimmed().toInt(&ok);
    if (!ok) {
        ShowMessage(QStringLiteral("Informe o número do Romaneio."));
        Edit2->setFocus();
        Abort();
    }
    return n;
}

void TFrmRomaneio::reabreRomaneio()
{
    TADOQuery* rom = DM()->QuRomaneio;
    rom->Close();
    // The manifest always reopens with DM's designed SQL for QuRomaneio, whatever statement it
    // last held.
    DM()->RestoreDesignSQL(QStringLiteral("QuRomaneio"));
    rom->Open();
}

// ---------------------------------------------------------------- the order list

void TFrmRomaneio::BuscaPedidos()
{
    // The column comes from two fixed strings; only the typed text is bound, as a pattern from
    // data::likeAnywhere when approximate is checked and from data::likePrefix otherwise.
    const QString coluna = cxRadioButton1->isChecked() ? QStringLiteral("pedido.codped") : QStringLiteral("cliente.nomcli");
    pedidos_->Close();
    pedidos_->SQL.Clear();
    pedidos_->SQL.Add(QStringLiteral("select pedido.*, cliente.nomcli from pedido, cliente where pedido.codcli=cliente.codcli and %1 like :t "
                                     "order by pedido.codped desc limit 500")
                          .arg(coluna));
    pedidos_->ParamByName(QStringLiteral("t")).setValue(cxCheckBox2->isChecked() ? data::likeAnywhere(Edit1->text()) : data::likePrefix(Edit1->text()));
    pedidos_->Open();
}

void TFrmRomaneio::Filtrar()
{
    pedidos_->Close();
    pedidos_->SQL.Clear();
    // BETWEEN includes both dates, and this list has no 500-row limit.
    pedidos_->SQL.Add(QStringLiteral("select pedido.*, cliente.nomcli from pedido, cliente where pedido.codcli=cliente.codcli and "
                                     "pedido.datped between :de and :ate order by pedido.codped desc"));
    pedidos_->ParamByName(QStringLiteral("de")).setValue(DateEdit2->date());
    pedidos_->ParamByName(QStringLiteral("ate")).setValue(DateEdit3->date());
    pedidos_->Open();
}

// ---------------------------------------------------------------- moving orders

void TFrmRomaneio::Insere()
{
    // An empty or closed list does nothing; numero() may still abort before anything is added.
    if (!pedidos_->Active() || pedidos_->IsEmpty())
        return;
    const int n = numero();
    try {
        romaneio::AdicionaPedido(*DM()->Connect, n, pedidos_->FieldByName(QStringLiteral("CODPED"))->AsLargeInt(), Clock::today());
    } catch (const romaneio::PedidoJaInserido&) {
        ShowMessage(kJaInserido);
        Abort();
    }
    reabreRomaneio();
}

void TFrmRomaneio::InsereTodos()
{
    if (!pedidos_->Active() || pedidos_->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Gostaria de inserir todos os Pedidos listados acima ?"), QStringLiteral("Confirmação"), mb::YesNo) != MsgResult::Yes)
        return;
    // Set before the list is walked so FormActivate does not replace it; it stays set until
    // FormShow, even if numero() aborts.
    inserindoTodos_ = true;
    const int n = numero();
    // Runs on every exit, an abort included, reloading the manifest and moving to its last row.
    const auto fim = qScopeGuard([this] {
        reabreRomaneio();
        DM()->QuRomaneio->Last();
    });
    ProgressoAguarde status(this, QStringLiteral("Inserindo Pedidos"));
    // Each order is added by its own call. A duplicate stops the walk, and the orders added before
    // it stay added: if the fourth of ten is already in, the first three are added.
    for (pedidos_->First(); !pedidos_->Eof(); pedidos_->Next()) {
        try {
            romaneio::AdicionaPedido(*DM()->Connect, n, pedidos_->FieldByName(QStringLiteral("CODPED"))->AsLargeInt(), Clock::today());
        } catch (const romaneio::PedidoJaInserido&) {
            // The progress display is hidden so it does not cover the message.
            status.Esconde();
            ShowMessage(kJaInserido);
            Abort();
        }
    }
}

void TFrmRomaneio::Exclui()
{
    TADOQuery* rom = DM()->QuRomaneio;
    if (!rom->Active() || rom->IsEmpty())
        return;
    // Removes the manifest's current row by its CODROM.
    romaneio::RemovePedido(*DM()->Connect, rom->FieldByName(QStringLiteral("CODROM"))->AsLargeInt());
    reabreRomaneio();
}

void TFrmRomaneio::ExcluiTodos()
{
    if (MessageBox(QStringLiteral("Gostaria de excluir todos os pedidos do Romaneio Nº: ") + Edit2->text() + QStringLiteral(" ?"),
                   QStringLiteral("Confirmação"), mb::YesNo)
        != MsgResult::Yes)
        return;
    // numero() is checked only after the user confirms; the product query is refreshed only if it
    // is open.
    romaneio::RemoveTodos(*DM()->Connect, numero());
    reabreRomaneio();
    if (DM()->QuRomaneioProd->Active())
        DM()->QuRomaneioProd->Requery();
}

void TFrmRomaneio::NovoRomaneio()
{
    // The working manifest is shared by every workstation: emptying it is asked first.
    TADOQuery* rom = DM()->QuRomaneio;
    // The question is asked only when the manifest has rows; an empty or closed one starts a new
    // number at once.
    if (rom->Active() && !rom->IsEmpty()
        && MessageBox(QStringLiteral("Gostaria de iniciar um Novo Romaneio ?\r\nOs pedidos do Romaneio atual sairão desta lista (o histórico é mantido)."),
                      QStringLiteral("Confirmação"), mb::YesNo)
               != MsgResult::Yes)
        return;
    const int n = romaneio::NovoRomaneio(*DM()->Connect);
    reabreRomaneio();
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
    // Shows the number returned by romaneio::NovoRomaneio after config has been reloaded.
    Edit2->setText(QString::number(n));
}

void TFrmRomaneio::NumeroDigitado()
{
    bool ok = false;
    const int n = Edit2->text().trimmed().toInt(&ok);
    // Unlike numero(), text that is not a number is ignored without a message.
    if (!ok)
        return;
    romaneio::DefineNumero(*DM()->Connect, n);
    DM()->QuConfig->Close();
    DM()->QuConfig->Open();
}

void TFrmRomaneio::freteEditado()
{
    TADOQuery* rom = DM()->QuRomaneio;
    if (!rom->Active() || rom->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Gostaria de selecionar o mesmo FRETE para os demais pedidos listados ?"), QStringLiteral("Aviso"), mb::YesNo)
        != MsgResult::Yes)
        return;
    romaneio::FreteParaTodos(*DM()->Connect, rom->FieldByName(QStringLiteral("FRETE"))->AsString());
    // The edited row's CODROM is kept so the cursor returns to it after the reload.
    const QVariant atual = rom->FieldByName(QStringLiteral("CODROM"))->Value();
    reabreRomaneio();
    rom->Locate(QStringLiteral("CODROM"), atual);
}

// ---------------------------------------------------------------- printing

void TFrmRomaneio::Imprime()
{
    TADOQuery* rom = DM()->QuRomaneio;
    // With no rows the user is told and the print aborts.
    if (!rom->Active() || rom->IsEmpty()) {
        ShowMessage(QStringLiteral("É necessário selecionar um pedido."));
        Abort();
    }
    // A pending edit is posted so the reports read it.
    if (rom->Editing())
        rom->Post();
    const int codtra = RxDBLookupCombo1->currentData().toInt();
    // The carrier is recorded only when one is chosen and Edit2 is not blank, so numero() cannot
    // abort here.
    if (codtra > 0 && !Edit2->text().trimmed().isEmpty())
        romaneio::RegistraTransportadora(*DM()->Connect, numero(), codtra);
    if (DM()->QuRomaneioProd->Active())
        DM()->QuRomaneioProd->Requery();
    {
        // The scoped report is destroyed before the product report is built. Romaneio is filtered
        // by codtra, 0 when no carrier is chosen, and RomaneioProd by the number text.
        print::Report r;
        r.name = QStringLiteral("Romaneio");
        carregaModelo(r, QStringLiteral("Romaneio.rtm"));
        criterio(r, QStringLiteral("codtra"), QString::number(codtra));
        ImprimeRelatorio(r, this);
    }
    print::Report r;
    r.name = QStringLiteral("RomaneioProd");
    carregaModelo(r, QStringLiteral("RomaneioProd.rtm"));
    criterio(r, QStringLiteral("nromaneio"), Edit2->text().trimmed());
    ImprimeRelatorio(r, this);
}

// ---------------------------------------------------------------- the history

TFrmRomaneioLog* TFrmRomaneioLog::instance()
{
    // A single history window, rebuilt after it is destroyed.
    static QPointer<TFrmRomaneioLog> unico;
    if (!unico)
        unico = new TFrmRomaneioLog(nullptr);
    return unico;
}

TFrmRomaneioLog::TFrmRomaneioLog(QWidget* owner) : TForm(owner, QStringLiteral("FrmRomaneioLog"))
{
    setWindowTitle(QStringLiteral("Consulta Romaneio"));
    setWindowState(wsMaximized);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Descrição:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    rotulo->setBuddy(Edit1);
    auto* por = new QGroupBox(QStringLiteral("Por"), this);
    auto* pl = new QHBoxLayout(por);
    cxRadioButton1 = radio(por, "cxRadioButton1", QStringLiteral("&Nº do Romaneio"));
    cxRadioButton2 = radio(por, "cxRadioButton2", QStringLiteral("&Transportadora"));
    cxRadioButton3 = radio(por, "cxRadioButton3", QStringLiteral("&Cliente"));
    cxRadioButton1->setChecked(true);
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3})
        pl->addWidget(r);
    cxSelecionar = telas::botao(this, "cxSelecionar", QStringLiteral("&Imprimir"));
    cxButton5 = telas::botao(this, "cxButton5", QStringLiteral("Fechar"));
    topo->addWidget(rotulo);
    topo->addWidget(Edit1, 1);
    topo->addWidget(por);
    topo->addWidget(cxSelecionar);
    topo->addWidget(cxButton5);
    v->addLayout(topo);
    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setDataSource(DM()->DsRomaneioLog);
    dxDBGrid1->setColumns({{QStringLiteral("NROMANEIO"), QStringLiteral("Nº"), 50},
                           {QStringLiteral("CODPED"), QStringLiteral("Ped."), 50, true},
                           {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                           {QStringLiteral("cliente"), QStringLiteral("Cliente"), 300, true},
                           {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
                           {QStringLiteral("NUMERONF"), QStringLiteral("Nº NF"), 50},
                           {QStringLiteral("VOLUME"), QStringLiteral("Volume"), 70},
                           {QStringLiteral("PESOLIQUIDO"), QStringLiteral("Peso Liquido"), 70},
                           {QStringLiteral("PESOBRUTO"), QStringLiteral("Peso Bruto"), 70},
                           {QStringLiteral("FRETE"), QStringLiteral("Frete"), 80},
                           {QStringLiteral("transportadora"), QStringLiteral("Transportadora"), 200, true}});
    dxDBGrid1->setColumnShares({0.05, 0.05, 0.08, 0.37, 0.09, 0.05, 0.07, 0.07, 0.07, 0.08, 0.2});
    v->addWidget(dxDBGrid1, 1);
    bind(Edit1, &QLineEdit::textChanged, this, [this] { Busca(); });
    for (QRadioButton* r : {cxRadioButton1, cxRadioButton2, cxRadioButton3})
        bind(r, &QRadioButton::toggled, this, [this](bool marcado) {
            if (marcado)
                Edit1->setFocus();
        });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { Imprime(); });
    bind(cxButton5, &QPushButton::clicked, this, [this] { Close(); });
}

void TFrmRomaneioLog::FormShow()
{
    TADOQuery* q = DM()->QuRomaneioLog;
    // An open query is requeried so showing the window again picks up new history rows.
    if (q->Active())
        q->Requery();
    else
        q->Open();
    Edit1->setFocus();
}

void TFrmRomaneioLog::Busca()
{
    TADOQuery* q = DM()->QuRomaneioLog;
    q->Close();
    q->SQL.Clear();
    // Each mode has its own statement, newest manifest first and then newest order. The typed text
    // always binds as a data::likePrefix pattern, even when searching by number.
    if (cxRadioButton2->isChecked())
        q->SQL.Add(QStringLiteral("select romaneiolog.* from romaneiolog left join transportadora on (romaneiolog.codtra = transportadora.codtra) "
                                  "where transportadora.nomtra like :t order by romaneiolog.nromaneio desc, romaneiolog.codped desc"));
    else if (cxRadioButton3->isChecked())
        q->SQL.Add(QStringLiteral("select romaneiolog.* from romaneiolog inner join cliente on (romaneiolog.codcli = cliente.codcli) "
                                  "where cliente.nomcli like :t order by romaneiolog.nromaneio desc, romaneiolog.codped desc"));
    else
        q->SQL.Add(QStringLiteral("select * from romaneiolog where nromaneio like :t order by nromaneio desc, codped desc"));
    q->ParamByName(QStringLiteral("t")).setValue(data::likePrefix(Edit1->text()));
    q->Open();
}

void TFrmRomaneioLog::Imprime()
{
    TADOQuery* q = DM()->QuRomaneioLog;
    if (!q->Active() || q->IsEmpty()) {
        ShowMessage(QStringLiteral("É necessário selecionar um Romaneio."));
        Abort();
    }
    // A history row without a carrier prints with codtra 0.
    const QString codtra = q->FieldByName(QStringLiteral("CODTRA"))->IsNull() ? QStringLiteral("0") : q->FieldByName(QStringLiteral("CODTRA"))->AsString();
    const QString numero = q->FieldByName(QStringLiteral("NROMANEIO"))->AsString();
    {
        print::Report r;
        r.name = QStringLiteral("RomaneioLog");
        carregaModelo(r, QStringLiteral("RomaneioLog.rtm"));
        criterio(r, QStringLiteral("codtra"), codtra);
        criterio(r, QStringLiteral("nromaneio"), numero);
        TFrmRomaneio::ImprimeRelatorio(r, this);
    }
    print::Report r;
    r.name = QStringLiteral("RomaneioProd");
    carregaModelo(r, QStringLiteral("RomaneioProd.rtm"));
    criterio(r, QStringLiteral("nromaneio"), numero);
    TFrmRomaneio::ImprimeRelatorio(r, this);
}

void registerManifestForms()
{
    // Registers the manifest window in FormCatalog under these two names.
    FormCatalog::instance().add<TFrmRomaneio>(QStringLiteral("PeddeVendaRomaneio1"), QStringLiteral("TFrmRomaneio"));
}

} // namespace zedmar
