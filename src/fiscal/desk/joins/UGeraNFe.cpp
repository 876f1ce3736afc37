/*
 * Builds and drives the two join windows: a search grid of quick sales or orders on the left, this
 * workstation's and user's work list on the right, and the recipient and model for the invoice.
 * The base form gets its origin and texts from the two thin subclasses and owns a ListaGeraNFe
 * that does every write. It also keeps two queries of its own: QuDocumentos, rebuilt by each
 * search, and QuPedidoGeraNFe, reopened by reabreLista after each change to the list. Buttons,
 * double-clicks and Enter all lead to the same handlers, which call the list and then reopen the
 * grid. The recipient box holds every customer with its code as item data, and Destinatario reads
 * that code back by text.
 */
#include "fiscal/desk/joins/UGeraNFe.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Parameters.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zedmar::deskjoins {

namespace {

// Turns the origin's lower-case column names from DescricaoOrigem into the upper-case spelling
// used for the grid columns, the same spelling as the work list's CODPED/DATPED/VLRPED.
QString maiusculas(const QString& s) { return s.toUpper(); }

/// Opens a list with its total shown as money (the form's own queries have no field list).
void abreLista(TADOQuery* consulta, TDBGrid* grade, const QString& total)
{
    consulta->Open();
    // FindField is used rather than FieldByName, so a result without the total column keeps its
    // default display instead of failing.
    if (TField* f = consulta->FindField(total))
        f->setCurrency(true);
    grade->Refresh();
}

} // namespace

// The list is created in the initializer, before any widget, so lista_->descricao() can name the
// grid columns below. It works on the data module's shared connection.
TFrmGeraNFe::TFrmGeraNFe(QWidget* owner, const QString& name, Origem origem, const Textos& textos)
    : TForm(owner, name), lista_(std::make_unique<ListaGeraNFe>(*DM()->Connect, origem))
{
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    setCaption(textos.caption);
    const DescricaoOrigem& d = lista_->descricao();

    const auto botao = [this](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    const auto titulo = [this](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nome));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };

    auto* corpo = new QHBoxLayout(this);

    // Left: the documents found.
    auto* esquerda = new QVBoxLayout;
    LblLista = titulo("LblLista", textos.lista);
    esquerda->addWidget(LblLista);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    busca->addWidget(Edit1, 1);
    CbAproximada = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), this);
    CbAproximada->setObjectName(QStringLiteral("CbAproximada"));
    busca->addWidget(CbAproximada);
    esquerda->addLayout(busca);

    auto* filtros = new QHBoxLayout;
    auto* por = new QGroupBox(QStringLiteral("Por"), this);
    por->setObjectName(QStringLiteral("RgPor"));
    auto* lp = new QHBoxLayout(por);
    RbCliente = new QRadioButton(QStringLiteral("C&liente"), por);
    RbCliente->setObjectName(QStringLiteral("RbCliente"));
    RbCodigo = new QRadioButton(textos.porCodigo, por);
    RbCodigo->setObjectName(QStringLiteral("RbCodigo"));
    RbCliente->setChecked(true);
    lp->addWidget(RbCliente);
    lp->addWidget(RbCodigo);
    filtros->addWidget(por);
    auto* datas = new QGroupBox(QStringLiteral("Emissão - Entre"), this);
    datas->setObjectName(QStringLiteral("GbEmissao"));
    auto* ld = new QHBoxLayout(datas);
    const auto dataEdit = [datas](const char* nome, const QDate& valor) {
        auto* e = new QDateEdit(valor, datas);
        e->setObjectName(QLatin1String(nome));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return e;
    };
    const QDate hoje = Clock::today();
    // The period starts on the first day of the current month. Opened on the 17th, the filter runs
    // from the 1st to the 17th, both days included.
    DateEdit1 = dataEdit("DateEdit1", QDate(hoje.year(), hoje.month(), 1));
    DateEdit2 = dataEdit("DateEdit2", hoje);
    ld->addWidget(DateEdit1);
    ld->addWidget(new QLabel(QStringLiteral("e"), datas));
    ld->addWidget(DateEdit2);
    cxButton20 = botao("cxButton20", QStringLiteral("Filtrar"));
    ld->addWidget(cxButton20);
    filtros->addWidget(datas, 1);
    esquerda->addLayout(filtros);

    dxDBGrid1 = new TDBGrid(this, QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setReadOnly(true);
    dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid1->setOddRowTint(true);
    esquerda->addWidget(dxDBGrid1, 1);
    cxButton4 = botao("cxButton4", QStringLiteral("&Inserir Todos (Listados)"));
    esquerda->addWidget(cxButton4);
    corpo->addLayout(esquerda, 1);

    // Between the grids.
    auto* meio = new QVBoxLayout;
    meio->addStretch(1);
    cxButton1 = botao("cxButton1", QStringLiteral(">>"));
    cxButton2 = botao("cxButton2", QStringLiteral("<<"));
    for (QPushButton* b : {cxButton1, cxButton2}) {
        b->setFixedWidth(48);
        meio->addWidget(b);
    }
    meio->addStretch(1);
    corpo->addLayout(meio);

    // Right: the work list, the recipient and the model.
    auto* direita = new QVBoxLayout;
    LblSelecionados = titulo("LblSelecionados", textos.selecionados);
    direita->addWidget(LblSelecionados);
    dxDBGrid2 = new TDBGrid(this, QStringLiteral("dxDBGrid2"));
    dxDBGrid2->setReadOnly(true);
    dxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDBGrid2->setOddRowTint(true);
    direita->addWidget(dxDBGrid2, 1);
    cxButton3 = botao("cxButton3", QStringLiteral("&Excluir Todos (Selecionados)"));
    direita->addWidget(cxButton3);
    auto* destinatario = new QGroupBox(QStringLiteral("Cliente / Destinatário"), this);
    destinatario->setObjectName(QStringLiteral("GbDestinatario"));
    auto* lde = new QHBoxLayout(destinatario);
    dxDBLookupEdit1 = new QComboBox(destinatario);
    dxDBLookupEdit1->setObjectName(QStringLiteral("dxDBLookupEdit1"));
    dxDBLookupEdit1->setEditable(true);
    dxDBLookupEdit1->setInsertPolicy(QComboBox::NoInsert);
    // Typing any part of a name, in any case, offers the matching customers. NoInsert keeps typed
    // text out of the items, so a name that matches no customer leaves Destinatario null.
    dxDBLookupEdit1->completer()->setCompletionMode(QCompleter::PopupCompletion);
    dxDBLookupEdit1->completer()->setFilterMode(Qt::MatchContains);
    dxDBLookupEdit1->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    lde->addWidget(dxDBLookupEdit1);
    direita->addWidget(destinatario);
    auto* rodape = new QHBoxLayout;
    auto* modelo = new QGroupBox(QStringLiteral("Modelo"), this);
    modelo->setObjectName(QStringLiteral("RgModelo"));
    auto* lm = new QHBoxLayout(modelo);
    RbNFe = new QRadioButton(QStringLiteral("NF-e"), modelo);
    RbNFe->setObjectName(QStringLiteral("RbNFe"));
    RbNFCe = new QRadioButton(QStringLiteral("NFC-e"), modelo);
    RbNFCe->setObjectName(QStringLiteral("RbNFCe"));
    RbNFe->setChecked(true);
    lm->addWidget(RbNFe);
    lm->addWidget(RbNFCe);
    rodape->addWidget(modelo, 1);
    cxSelecionar = botao("cxSelecionar", QStringLiteral("&Gerar NF"));
    cxSelecionar->setMinimumHeight(40);
    rodape->addWidget(cxSelecionar, 1);
    direita->addLayout(rodape);
    corpo->addLayout(direita, 1);

    QuDocumentos = new TADOQuery(this, DM()->Connect);
    QuDocumentos->setObjectName(QStringLiteral("QuDocumentos"));
    QuPedidoGeraNFe = new TADOQuery(this, DM()->Connect);
    QuPedidoGeraNFe->setObjectName(QStringLiteral("QuPedidoGeraNFe"));
    dxDBGrid1->setDataSource(new TDataSource(this, QuDocumentos));
    dxDBGrid2->setDataSource(new TDataSource(this, QuPedidoGeraNFe));
    // The left grid follows the origin's own columns. The right grid always shows the work table's
    // columns, because both kinds of document are listed in pedidogeranfe.
    dxDBGrid1->setColumns({{maiusculas(d.chave), QStringLiteral("Nº"), 0},
                           {maiusculas(d.data), QStringLiteral("Emissão"), 0},
                           {QStringLiteral("NOMCLI"), QStringLiteral("Cliente"), 0},
                           {maiusculas(d.total), QStringLiteral("Total"), 0}});
    dxDBGrid1->setColumnShares({0.09, 0.18, 0.47, 0.19});
    dxDBGrid2->setColumns({{QStringLiteral("CODPED"), QStringLiteral("Nº"), 0},
                           {QStringLiteral("DATPED"), QStringLiteral("Emissão"), 0},
                           {QStringLiteral("NOMCLI"), QStringLiteral("Cliente"), 0},
                           {QStringLiteral("VLRPED"), QStringLiteral("Total"), 0}});
    dxDBGrid2->setColumnShares({0.09, 0.18, 0.47, 0.17});

    // A change to the search text, the approximate flag or the search column re-runs the search
    // without the dates; only Filtrar applies the period. Toggling RbCliente also covers choosing
    // RbCodigo, because the exclusive pair toggles both buttons.
    bind(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    bind(CbAproximada, &QCheckBox::toggled, this, [this] { Edit1Change(); });
    bind(RbCliente, &QRadioButton::toggled, this, [this] { Edit1Change(); });
    bind(cxButton20, &QPushButton::clicked, this, [this] { cxButton20Click(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { cxButton4Click(); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    // A double-click adds the document and returns focus to the search box, so the next search can
    // be typed at once.
    bind(dxDBGrid1, &TDBGrid::cellDoubleClicked, this, [this] {
        cxButton1Click();
        Edit1->setFocus();
    });
    bind(dxDBGrid2, &TDBGrid::cellDoubleClicked, this, [this] { cxButton2Click(); });
    // Choosing a recipient makes it the current customer record, as the customer lookups do.
    bind(dxDBLookupEdit1, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1 (the box cleared, or no item current) leaves the data module's customer record
        // where it is.
        if (i >= 0)
            posicionaCliente(dxDBLookupEdit1->itemData(i));
    });
    // The dates and "Filtrar" are tab stops only while the user is in them: Tab from the
    // search box goes straight to the list.
    for (QWidget* w : std::initializer_list<QWidget*>{DateEdit1, DateEdit2, cxButton20})
        w->setFocusPolicy(Qt::ClickFocus);
    // Runs on every focus change in the application. While focus is inside the date group, the
    // three widgets take Tab so the user can move between them; once focus leaves, they go back to
    // click-only.
    bind(qApp, &QApplication::focusChanged, this, [this, datas](QWidget*, QWidget* agora) {
        const bool dentro = agora && datas->isAncestorOf(agora);
        for (QWidget* w : std::initializer_list<QWidget*>{DateEdit1, DateEdit2, cxButton20})
            w->setFocusPolicy(dentro ? Qt::StrongFocus : Qt::ClickFocus);
    });

    // A new window starts with an empty list (this workstation's and user's only).
    lista_->Limpa();
    reabreLista();

    // The designed size is set and scaled before Show and captured in desenho, because showing the
    // form maximized changes size().
    resize(1280, 660);
    ScaleToUser(this);
    const QSize desenho = size();
    Show();
    // It opens maximized; brought back to normal (its menu item does so) it takes its designed
    // size, where both lists show whole dates and totals, not the smallest its layout allows.
    if (auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget()); janela && janela->isMaximized()) {
        janela->showNormal();
        // Never wider or taller than the screen's room below the main window's menus.
        const QSize tela = TForm::screenSize() - QSize(0, 100);
        // grownBy adds the sub-window's frame, so the form's contents get exactly the designed
        // size.
        janela->resize(desenho.grownBy(janela->contentsMargins()).boundedTo(tela));
        janela->showMaximized();
    }
}

TFrmGeraNFe::~TFrmGeraNFe() = default;

// Each show reloads the customers, so new ones appear, and clears the search. Signals are blocked
// so that clearing Edit1 does not run busca. Then every document of the origin is listed, highest
// code first, with no filter.
void TFrmGeraNFe::FormShow()
{
    carregaClientes();
    Edit1->blockSignals(true);
    Edit1->clear();
    Edit1->blockSignals(false);
    Edit1->setFocus();
    const DescricaoOrigem& d = lista_->descricao();
    QuDocumentos->Close();
    QuDocumentos->SQL.Clear();
    // The left join keeps documents whose customer row is missing. busca joins in its where
    // clause, so its results leave such documents out.
    QuDocumentos->SQL.Add(QStringLiteral("select %1.*, cliente.nomcli from %1 left join cliente on cliente.codcli = %1.codcli").arg(d.tabela));
    QuDocumentos->SQL.Add(QStringLiteral("order by %1.%2 desc").arg(d.tabela, d.chave));
    abreLista(QuDocumentos, dxDBGrid1, d.total);
}

// Refills the recipient box and keeps the choice. The current code is read before clearing and
// found again by item data; if it is gone, or the text named no customer, the typed text is put
// back. Signals stay blocked, so the refill does not move the data module's customer record.
void TFrmGeraNFe::carregaClientes()
{
    const QVariant atual = Destinatario();
    const QString texto = dxDBLookupEdit1->currentText();
    dxDBLookupEdit1->blockSignals(true);
    dxDBLookupEdit1->clear();
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select CODCLI, NOMCLI from cliente order by nomcli"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        dxDBLookupEdit1->addItem(q.Fields(1)->AsString(), q.Fields(0)->Value());
    const int i = atual.isNull() ? -1 : dxDBLookupEdit1->findData(atual);
    dxDBLookupEdit1->setCurrentIndex(i);
    dxDBLookupEdit1->setEditText(i >= 0 ? dxDBLookupEdit1->itemText(i) : texto);
    dxDBLookupEdit1->blockSignals(false);
}

void TFrmGeraNFe::EscolheDestinatario(const QVariant& codcli)
{
    // A code missing from the box, such as a customer registered since the box was filled, causes
    // one reload. If the code is still absent, index -1 clears the selection and the customer
    // record is not moved.
    int i = dxDBLookupEdit1->findData(codcli);
    if (i < 0) {
        carregaClientes();
        i = dxDBLookupEdit1->findData(codcli);
    }
    dxDBLookupEdit1->setCurrentIndex(i);
    if (i >= 0) {
        dxDBLookupEdit1->setEditText(dxDBLookupEdit1->itemText(i));
        posicionaCliente(codcli);
    }
}

void TFrmGeraNFe::posicionaCliente(const QVariant& codcli)
{
    TADOQuery* clientes = DM()->QuCliente;
    // Opens the data module's customer query on first use, so Locate has rows to search.
    if (!clientes->Active())
        clientes->Open();
    if (!clientes->Locate(QStringLiteral("CODCLI"), codcli)) {
        // A customer registered after the list was opened.
        clientes->Requery();
        clientes->Locate(QStringLiteral("CODCLI"), codcli);
    }
}

// The current item counts only while its text still equals what is shown, ignoring case. Otherwise
// an exact, case-insensitive name match is looked up. For example, a user who picks ANA and then
// types ANA PAULA gets ANA PAULA's code if that customer exists, and null if not. With duplicate
// names, the first in name order wins.
QVariant TFrmGeraNFe::Destinatario() const
{
    const QString texto = dxDBLookupEdit1->currentText().trimmed();
    if (texto.isEmpty())
        return {};
    const int atual = dxDBLookupEdit1->currentIndex();
    if (atual >= 0 && dxDBLookupEdit1->itemText(atual).compare(texto, Qt::CaseInsensitive) == 0)
        return dxDBLookupEdit1->itemData(atual);
    const int i = dxDBLookupEdit1->findText(texto, Qt::MatchFixedString);
    return i >= 0 ? dxDBLookupEdit1->itemData(i) : QVariant();
}

void TFrmGeraNFe::busca(bool comDatas)
{
    const DescricaoOrigem& d = lista_->descricao();
    // The search column is the customer name or the origin's code column. Both come from fixed
    // names; the typed text reaches the SQL only as the :busca parameter.
    const QString coluna = RbCliente->isChecked() ? QStringLiteral("cliente.nomcli") : d.tabela + u'.' + d.chave;
    QuDocumentos->Close();
    QuDocumentos->SQL.Clear();
    QuDocumentos->SQL.Add(QStringLiteral("select %1.*, cliente.nomcli from %1, cliente").arg(d.tabela));
    QuDocumentos->SQL.Add(QStringLiteral("where %1.codcli = cliente.codcli and %2 like :busca").arg(d.tabela, coluna));
    // The period is added only for Filtrar, and BETWEEN includes both end dates.
    if (comDatas)
        QuDocumentos->SQL.Add(QStringLiteral("and %1 between :inicio and :fim").arg(d.data));
    QuDocumentos->SQL.Add(QStringLiteral("order by %1.%2 desc").arg(d.tabela, d.chave));
    const QString digitado = Edit1->text();
    QuDocumentos->ParamByName(QStringLiteral("busca"))
        .setValue(CbAproximada->isChecked() ? data::likeAnywhere(digitado) : data::likePrefix(digitado));
    if (comDatas) {
        QuDocumentos->ParamByName(QStringLiteral("inicio")).setValue(DateEdit1->date());
        QuDocumentos->ParamByName(QStringLiteral("fim")).setValue(DateEdit2->date());
    }
    abreLista(QuDocumentos, dxDBGrid1, d.total);
}

void TFrmGeraNFe::Edit1Change() { busca(false); }

void TFrmGeraNFe::cxButton20Click() { busca(true); }

// Rebuilds the work-list SQL on every call. Condicao selects this workstation's, user's and
// origin's rows, and Vincula supplies their values, so the two must agree on the parameters. Rows
// are ordered by document code.
void TFrmGeraNFe::reabreLista()
{
    QuPedidoGeraNFe->Close();
    QuPedidoGeraNFe->SQL.Clear();
    QuPedidoGeraNFe->SQL.Add(QStringLiteral("select pedidogeranfe.*, cliente.nomcli from pedidogeranfe"
                                            " left join cliente on cliente.codcli = pedidogeranfe.codcli"));
    QuPedidoGeraNFe->SQL.Add(QStringLiteral("where ") + ListaGeraNFe::Condicao(QStringLiteral("pedidogeranfe")));
    QuPedidoGeraNFe->SQL.Add(QStringLiteral("order by pedidogeranfe.codped"));
    lista_->Vincula(*QuPedidoGeraNFe);
    abreLista(QuPedidoGeraNFe, dxDBGrid2, QStringLiteral("VLRPED"));
}

// Fills an empty recipient box with the customer of the current document on the left. A recipient
// already typed or chosen is never replaced.
void TFrmGeraNFe::destinatarioDoDocumento()
{
    if (!dxDBLookupEdit1->currentText().trimmed().isEmpty() || !QuDocumentos->Active() || QuDocumentos->IsEmpty())
        return;
    EscolheDestinatario(QuDocumentos->FieldByName(QStringLiteral("CODCLI"))->Value());
}

// Takes the recipient from the document first, then adds the document, reopens the list and moves
// its cursor to the new row. A repeated document is refused inside Adiciona with the silent stop,
// so the reopen and Locate never run for it.
void TFrmGeraNFe::cxButton1Click()
{
    if (!QuDocumentos->Active() || QuDocumentos->IsEmpty())
        return;
    destinatarioDoDocumento();
    const qint64 codigo = QuDocumentos->FieldByName(lista_->descricao().chave)->Value().toLongLong();
    lista_->Adiciona(codigo);
    reabreLista();
    QuPedidoGeraNFe->Locate(QStringLiteral("CODPED"), codigo);
}

// Collects every code the left grid shows, in its order, and replaces the whole work list with
// them. Listed documents that this search did not find leave the list, and an active but empty
// result empties it. DisableControls and the bookmark keep the grid from scrolling through the
// rows and restore its current row.
void TFrmGeraNFe::cxButton4Click()
{
    if (!QuDocumentos->Active())
        return;
    destinatarioDoDocumento();
    QList<qint64> codigos;
    const QString chave = lista_->descricao().chave;
    QuDocumentos->DisableControls();
    const TDataSet::TBookmark marca = QuDocumentos->GetBookmark();
    for (QuDocumentos->First(); !QuDocumentos->Eof(); QuDocumentos->Next())
        codigos << QuDocumentos->FieldByName(chave)->Value().toLongLong();
    QuDocumentos->GotoBookmark(marca);
    QuDocumentos->EnableControls();
    lista_->SubstituiPor(codigos);
    reabreLista();
}

void TFrmGeraNFe::cxButton2Click()
{
    if (!QuPedidoGeraNFe->Active() || QuPedidoGeraNFe->IsEmpty())
        return;
    // CODPED is the work table's code column for either origin.
    lista_->Remove(QuPedidoGeraNFe->FieldByName(QStringLiteral("CODPED"))->Value().toLongLong());
    reabreLista();
}

void TFrmGeraNFe::cxButton3Click()
{
    // Only this workstation's and user's list is emptied; the lists of other terminals stay.
    lista_->Limpa();
    reabreLista();
}

void TFrmGeraNFe::cxSelecionarClick()
{
    // NF-e is the default whenever NFC-e is not checked.
    const Modelo modelo = RbNFCe->isChecked() ? Modelo::NFCe : Modelo::NFe;
    // A refusal may have emptied the list (products without NCM): it shows what is left.
    try {
        lista_->GeraNota(Destinatario(), modelo);
    } catch (...) {
        // The refusal's exception is rethrown unchanged after the reopen, so the silent stop still
        // ends the click.
        reabreLista();
        throw;
    }
    reabreLista();
}

// caFree destroys the form on close, together with its queries and its ListaGeraNFe. The list's
// rows stay in the table until a new window empties them in its constructor.
void TFrmGeraNFe::FormClose(TCloseAction& action) { action = caFree; }

void TFrmGeraNFe::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    QWidget* foco = focusWidget();
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    } else if (key == Qt::Key_Escape) {
        key = 0;
        Edit1->setFocus();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (foco == dxDBGrid1) {
            key = 0;
            cxButton1Click();
            Edit1->setFocus();
        } else if (foco == dxDBGrid2) {
            key = 0;
            cxButton2Click();
        } else if (foco == Edit1) {
            key = 0;
            cxButton3->setFocus();
        }
    }
}

// Only the origin and the texts differ between the two windows. The fourth text is the caption of
// the radio button that searches by code.
TFrmVendaGeraNFe::TFrmVendaGeraNFe(QWidget* owner)
    : TFrmGeraNFe(owner, QStringLiteral("FrmVendaGeraNFe"), Origem::Venda,
                  {QStringLiteral("Gera NF-e/NFC-e"), QStringLiteral("Selecione as Vendas para geração (NF-e/NFC-e)."),
                   QStringLiteral("Vendas selecionadas."), QStringLiteral("&Venda")})
{
}

TFrmPedidoGeraNFe::TFrmPedidoGeraNFe(QWidget* owner)
    : TFrmGeraNFe(owner, QStringLiteral("FrmPedidoGeraNFe"), Origem::Pedido,
                  {QStringLiteral("Gera NF-e / NFC-e"), QStringLiteral("Selecione os Pedidos para geração (NF-e/NFC-e)."),
                   QStringLiteral("Pedidos selecionados."), QStringLiteral("&Pedido")})
{
}

// Each factory creates a new window on every call, under the menu item name it is registered with.
void registerDeskJoinForms()
{
    FormCatalog::instance().add(QStringLiteral("VendaGeraNFe1"), QStringLiteral("TFrmVendaGeraNFe"),
                                [](QWidget* owner) { return new TFrmVendaGeraNFe(owner); });
    FormCatalog::instance().add(QStringLiteral("PedidoGeraNFe1"), QStringLiteral("TFrmPedidoGeraNFe"),
                                [](QWidget* owner) { return new TFrmPedidoGeraNFe(owner); });
}

} // namespace zedmar::deskjoins
