/*
 * The section and group register: one tab holds a section record and a group record, each with a
 * read-only code edit, a name edit and its own navigator, beside a list of the groups that follows
 * the current section. Each side is described by a `Lado` (query, data source, name edit, key
 * field, name field, blank-name message), so the shared helpers `grava`, `altera` and `exclui`
 * serve both sides. Navigator clicks and the F-keys reach the per-side
 * `Insere`/`Grava`/`Exclui`/`Cancela`/`Navega` methods. Any change of the current section first
 * drops a pending group edit. On close, every section without a group gets one named after it, and
 * the groups query is reopened unfiltered.
 */
#include "registers/USecao.h"

#include "registers/RegisterForm.h"

#include "platform/forms/FormCatalog.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/forms/TDBText.h"
#include "platform/services/Session.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace zedmar {

namespace {

// Used by `exclui` for either side whenever the record's key is 1.
const QString kExclusaoRecusada = QStringLiteral("Não é possível excluir esta seção.");
const QString kConfirmaExclusao =
    QStringLiteral("A exclusão afetará seus relacionados(Produtos)     Confirma Exclusão ?");

// Shows the message, focuses the widget when one is given, then calls `Abort()`, so none of the
// caller's later steps run; `FormKeyDown` catches the resulting `EAbort`.
[[noreturn]] void recusa(const QString& text, QWidget* focus)
{
    ShowMessage(text);
    if (focus)
        focus->setFocus();
    Abort();
}

} // namespace

TFrmSecao::TFrmSecao(QWidget* owner) : TForm(owner, QStringLiteral("FrmSecao"))
{
    TDM* dm = DM();
    // The name edit slot stays null until the widgets exist and is filled in after
    // `criaListaGrupos`.
    secao_ = {dm->QuSecao, dm->DsSecao, nullptr, QStringLiteral("CODSEC"), QStringLiteral("DESSEC"),
              QStringLiteral("Informe o nome da Seção")};
    grupo_ = {dm->QuGrupo, dm->DsGrupo, nullptr, QStringLiteral("CODGRU"), QStringLiteral("DESGRU"),
              QStringLiteral("Informe o nome do Grupo")};

    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    setCaption(QStringLiteral("Seção / Grupo"));
    resize(1000, 640);

    auto* root = new QVBoxLayout(this);
    root->addWidget(criaCabecalho());
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Seção/Grupo"));
    auto* tabRow = new QHBoxLayout(TabSheet1);
    auto* left = new QVBoxLayout;
    tabRow->addLayout(left, 1);

    // Titles, labels and tips are passed as UTF-8 text for the accented captions; object names are
    // read as Latin-1.
    GroupBox1 = criaRegistro(secao_, {"GroupBox1", "Seção", "DBEdit1", "DBEdit2", "Seção:", "Nome da Seção"},
                             DBEdit1, DBEdit2);
    left->addWidget(GroupBox1);
    GroupBox5 = criaNavegacao(secao_, QStringLiteral("GroupBox5"), QStringLiteral("cxDBNavigator1"), cxDBNavigator1);
    left->addWidget(GroupBox5);
    GroupBox2 = criaRegistro(grupo_, {"GroupBox2", "Grupo", "DBEdit3", "DBEdit4", "Grupo:", "Nome do Grupo"},
                             DBEdit3, DBEdit4);
    left->addWidget(GroupBox2);
    GroupBox6 = criaNavegacao(grupo_, QStringLiteral("GroupBox6"), QStringLiteral("cxDBNavigator2"), cxDBNavigator2);
    left->addWidget(GroupBox6);
    left->addWidget(new QLabel(QStringLiteral("Ex: Seção: Cosméticos / Grupo: Perfumaria, Loções"), TabSheet1));
    left->addWidget(new QLabel(QStringLiteral("Obs: Uma seção pode conter vários grupos"), TabSheet1));
    left->addStretch(1);
    tabRow->addWidget(criaListaGrupos(), 1);
    // `grava` and `FormKeyDown` use `lado.nome`, so these must be set before any save can happen.
    secao_.nome = DBEdit2;
    grupo_.nome = DBEdit4;

    ScaleToUser(this);

    // Other windows may have left the groups query unfiltered: here it follows the section.
    dm->RestoreDesignSQL(QStringLiteral("QuGrupo"));
    // The section query may already be open from another window and is then left as it is; the
    // groups query is opened only after its design SQL has been restored.
    if (!secao_.query->Active())
        secao_.query->Open();
    grupo_.query->Open();
    Show();
    // The window starts on the section query's last row.
    secao_.query->Last();
    layoutGrid();
    // The box titles carry the record counters; every later action that moves or changes a query
    // refreshes them again.
    AtualizaStatus();
}

QWidget* TFrmSecao::criaCabecalho()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    auto* headerRow = new QHBoxLayout(header);
    Label1 = new QLabel(QStringLiteral("Seção / Grupo"), header);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    Label1->setFont(f);
    headerRow->addWidget(Label1, 1);
    cxButton3 = new QPushButton(QStringLiteral("Ajuda"), header);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setToolTip(QStringLiteral("Ajuda"));
    headerRow->addWidget(cxButton3);
    cxButton6 = new QPushButton(QStringLiteral("Fechar"), header);
    cxButton6->setObjectName(QStringLiteral("cxButton6"));
    cxButton6->setToolTip(QStringLiteral("Fechar"));
    headerRow->addWidget(cxButton6);
    bind(cxButton3, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("secao.htm")); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { cxButton6Click(); });
    return header;
}

QGroupBox* TFrmSecao::criaRegistro(const Lado& lado, const Nomes& nomes, TDBEdit*& codigo, TDBEdit*& nome)
{
    auto* box = new QGroupBox(QString::fromUtf8(nomes.titulo), TabSheet1);
    box->setObjectName(QString::fromLatin1(nomes.grupo));
    auto* form = new QFormLayout(box);
    codigo = new TDBEdit(box, QString::fromLatin1(nomes.codigo), lado.source, lado.campoChave);
    // The key is never typed here: the edit is read-only and takes no focus.
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Código:"), codigo);
    nome = new TDBEdit(box, QString::fromLatin1(nomes.nome), lado.source, lado.campoNome);
    nome->setToolTip(QString::fromUtf8(nomes.dica));
    form->addRow(QString::fromUtf8(nomes.rotulo), nome);
    return box;
}

QGroupBox* TFrmSecao::criaNavegacao(Lado& lado, const QString& boxName, const QString& navName, TDBNavigator*& nav)
{
    auto* box = new QGroupBox(TabSheet1);
    box->setObjectName(boxName);
    nav = criaNavegador(box, navName, lado.source);
    // `lado` is captured by reference, so it must be `secao_` or `grupo_` itself, which live as
    // long as the form. Setting `handled` stops the navigator's own action, so every button goes
    // through `navegadorClick`.
    nav->OnButtonClick = [this, &lado](int button, bool& handled) {
        handled = true;
        navegadorClick(lado, button);
    };
    return box;
}

QWidget* TFrmSecao::criaListaGrupos()
{
    Panel5 = new QWidget(TabSheet1);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* panelColumn = new QVBoxLayout(Panel5);
    DBText1 = new TDBText(Panel5, QStringLiteral("DBText1"));
    DBText1->setDataSource(secao_.source);
    DBText1->setDataField(secao_.campoNome);
    panelColumn->addWidget(DBText1);
    RxDBGrid2 = new TDBGrid(Panel5, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setDataSource(grupo_.source);
    RxDBGrid2->setColumns({TColumn{grupo_.campoNome, QStringLiteral("Grupos dentro de uma Seção"), 0, true}});
    panelColumn->addWidget(RxDBGrid2, 1);
    // A row picked in the list is the current group: its counter follows.
    bind(grupo_.source, &TDataSource::recordMoved, this, [this] { AtualizaStatus(); });
    return Panel5;
}

TFrmSecao::~TFrmSecao() = default;

TDBNavigator* TFrmSecao::criaNavegador(QWidget* parent, const QString& name, TDataSource* source)
{
    auto* row = new QHBoxLayout(parent);
    TDBNavigator* nav = TRegisterForm::recordNavigator(parent, name, source, false);
    row->addWidget(nav);
    row->addStretch(1);
    return nav;
}

void TFrmSecao::navegadorClick(Lado& lado, int button)
{
    // The side is told by address: any `Lado` that is not `secao_` itself is treated as the group
    // side.
    const bool secao = &lado == &secao_;
    switch (button) {
    case TDBNavigator::nbFirst:
    case TDBNavigator::nbPrior:
    case TDBNavigator::nbNext:
    case TDBNavigator::nbLast: secao ? NavegaSecao(button) : NavegaGrupo(button); break;
    case TDBNavigator::nbInsert: secao ? InsereSecao() : InsereGrupo(); break;
    case TDBNavigator::nbDelete: secao ? ExcluiSecao() : ExcluiGrupo(); break;
    case TDBNavigator::nbEdit: secao ? AlteraSecao() : AlteraGrupo(); break;
    case TDBNavigator::nbPost: secao ? GravaSecao() : GravaGrupo(); break;
    case TDBNavigator::nbCancel: secao ? CancelaSecao() : CancelaGrupo(); break;
    // Any other button does nothing, because `handled` was already set.
    default: break;
    }
}

bool TFrmSecao::editando(const TADOQuery* query)
{
    const TDataSetState st = query->State();
    return st == dsEdit || st == dsInsert;
}

QString TFrmSecao::contador(const TADOQuery* query)
{
    return TDBNavigator::TextoRegistro(query);
}

void TFrmSecao::AtualizaStatus()
{
    GroupBox5->setTitle(contador(secao_.query));
    GroupBox6->setTitle(contador(grupo_.query));
}

void TFrmSecao::move(TADOQuery* query, int button)
{
    switch (button) {
    case TDBNavigator::nbFirst: query->First(); break;
    case TDBNavigator::nbPrior: query->Prior(); break;
    case TDBNavigator::nbNext: query->Next(); break;
    case TDBNavigator::nbLast: query->Last(); break;
    default: break;
    }
}

void TFrmSecao::grava(Lado& lado)
{
    // Called on a record that is not being edited or inserted, this does nothing, so F6 or Post
    // while browsing is harmless.
    if (!editando(lado.query))
        return;
    // What the user typed reaches the field before the check reads it.
    lado.source->notifyUpdateData();
    // The name is trimmed, so a name of only spaces counts as blank. The record then stays in edit
    // with the focus on its name edit.
    if (lado.query->FieldByName(lado.campoNome)->AsString().trimmed().isEmpty())
        recusa(lado.mensagemNome, lado.nome);
    lado.query->Post();
    AtualizaStatus();
}

void TFrmSecao::altera(Lado& lado)
{
    // Does nothing on an empty query or a record already in edit.
    if (!lado.query->IsEmpty() && !editando(lado.query))
        lado.query->Edit();
}

void TFrmSecao::exclui(Lado& lado)
{
    if (lado.query->IsEmpty()) {
        AtualizaStatus();
        return;
    }
    // The refusal comes before the question. For example, the section with CODSEC 1 can never be
    // deleted from here.
    if (lado.query->FieldByName(lado.campoChave)->AsInteger() == 1)
        recusa(kExclusaoRecusada, nullptr);
    if (MessageBox(kConfirmaExclusao, QStringLiteral("Atenção"), mb::OKCancel + mb::IconQuestion) == MsgResult::OK) {
        // Deleting a section first drops a group being typed under it.
        if (&lado == &secao_)
            CancelaEdicaoGrupo();
        // A new record not yet saved is only dropped; an edit is dropped with its row.
        lado.query->Delete();
    }
    AtualizaStatus();
}

// ---- sections

// Whatever changes the current section reopens its group list; a group being typed there is
// dropped first, as a pending section edit is, rather than saved without its check.

void TFrmSecao::GravaSecao()
{
    grava(secao_);
}

void TFrmSecao::CancelaEdicaoSecao()
{
    if (editando(secao_.query))
        secao_.query->Cancel();
}

void TFrmSecao::InsereSecao()
{
    // A pending section is saved first, which can abort on a blank name before the new row is
    // appended.
    if (editando(secao_.query))
        GravaSecao();
    CancelaEdicaoGrupo();
    secao_.query->Append();
    DBEdit2->setFocus();
    AtualizaStatus();
}

void TFrmSecao::AlteraSecao()
{
    altera(secao_);
}

void TFrmSecao::ExcluiSecao()
{
    exclui(secao_);
}

void TFrmSecao::CancelaSecao()
{
    // Only a new section drops a group edit; cancelling the edit of an existing section leaves its
    // group edit alone.
    if (secao_.query->State() == dsInsert)
        CancelaEdicaoGrupo();
    CancelaEdicaoSecao();
    AtualizaStatus();
}

void TFrmSecao::NavegaSecao(int button)
{
    // Both edits are dropped before moving, so nothing is carried onto another section.
    CancelaEdicaoGrupo();
    CancelaEdicaoSecao();
    move(secao_.query, button);
    AtualizaStatus();
}

// ---- groups

void TFrmSecao::GravaGrupo()
{
    grava(grupo_);
}

void TFrmSecao::CancelaEdicaoGrupo()
{
    if (editando(grupo_.query))
        grupo_.query->Cancel();
}

void TFrmSecao::InsereGrupo()
{
    if (editando(grupo_.query))
        GravaGrupo();
    // A group takes the code of its section: a section still being typed is saved first, and
    // without any section there is nothing to put the group in.
    if (editando(secao_.query))
        GravaSecao();
    // The empty check runs after the save, so a section just typed counts. With no section at all,
    // the user is sent to the section name.
    if (secao_.query->IsEmpty())
        recusa(secao_.mensagemNome, DBEdit2);
    grupo_.query->Append();
    DBEdit4->setFocus();
    AtualizaStatus();
}

void TFrmSecao::AlteraGrupo()
{
    altera(grupo_);
}

void TFrmSecao::ExcluiGrupo()
{
    exclui(grupo_);
}

void TFrmSecao::CancelaGrupo()
{
    CancelaEdicaoGrupo();
    AtualizaStatus();
}

void TFrmSecao::NavegaGrupo(int button)
{
    CancelaEdicaoGrupo();
    move(grupo_.query, button);
    AtualizaStatus();
}

// ---- closing

void TFrmSecao::CriaGruposPadrao()
{
    // Pending edits are dropped first, so the insert sees only saved rows.
    CancelaEdicaoGrupo();
    CancelaEdicaoSecao();
    // One statement, so that two windows closing at once cannot both add a group to a section.
    DM()->Connect->Execute(QStringLiteral(
        "insert into grupo (DESGRU, CODSEC) select s.DESSEC, s.CODSEC from secao s "
        "where not exists (select 1 from grupo g where g.CODSEC = s.CODSEC) order by s.DESSEC"));
    TADOQuery* grupos = grupo_.query;
    // The groups query loses any filter and is reopened on all groups, and `QuGrupoDetalhe` is
    // reopened so it includes the groups just added.
    grupos->Close();
    grupos->SQL.Clear();
    grupos->SQL.Add(QStringLiteral("select * from grupo"));
    grupos->Open();
    TADOQuery* detalhe = DM()->QuGrupoDetalhe;
    detalhe->Close();
    detalhe->Open();
}

void TFrmSecao::FormClose(TCloseAction& action)
{
    // `fechado_` makes the default groups be created only once, even if `FormClose` runs again.
    if (!fechado_) {
        fechado_ = true;
        CriaGruposPadrao();
    }
    // `caFree` frees the window once it closes.
    action = caFree;
}

void TFrmSecao::cxButton6Click()
{
    // Pending edits on both sides are discarded unsaved before closing.
    CancelaEdicaoGrupo();
    CancelaEdicaoSecao();
    Close();
}

void TFrmSecao::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 is consumed by zeroing the key and closes the window.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // Delete in the group list deletes the current group, with the same refusal for key 1 and the
    // same question.
    if (focus == RxDBGrid2 && key == Qt::Key_Delete) {
        ExcluiGrupo();
        return;
    }
    // The keys act on the record whose name has the focus, and nowhere else.
    const bool secao = focus == DBEdit2;
    if (!secao && focus != DBEdit4)
        return;
    Lado& lado = secao ? secao_ : grupo_;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editando(lado.query)) {
            // The edit's text is pushed to the record before the check. On a refusal the key is
            // zeroed before the `EAbort` is rethrown.
            lado.nome->UpdateRecord();
            try {
                grava(lado);
            } catch (const EAbort&) {
                key = 0;
                throw;
            }
        }
        break;
    case Qt::Key_F5: secao ? InsereSecao() : InsereGrupo(); break;
    case Qt::Key_F6:
        // F6 saves like Enter but leaves the key as it is when refused.
        if (editando(lado.query))
            grava(lado);
        break;
    case Qt::Key_F7: altera(lado); break;
    case Qt::Key_F8: secao ? ExcluiSecao() : ExcluiGrupo(); break;
    case Qt::Key_Escape: secao ? CancelaSecao() : CancelaGrupo(); break;
    default: break;
    }
}

void TFrmSecao::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    layoutGrid();
}

void TFrmSecao::layoutGrid()
{
    // Resize events can arrive before the list exists. Column 0 takes 90% of the panel: a width of
    // 500 gives 450.
    if (RxDBGrid2 && Panel5)
        RxDBGrid2->setColumnWidth(0, int(std::lround(Panel5->width() * 0.9)));
}

void registerSecaoForm()
{
    // Makes the form available in the catalogue under "SeoGrupo1" with its class name.
    FormCatalog::instance().add<TFrmSecao>(QStringLiteral("SeoGrupo1"), QStringLiteral("TFrmSecao"));
}

} // namespace zedmar
