/*
 * Builds and drives the batches tab of the product register. The edits, the grid and the navigator
 * bind to DM()->DsProdutoLote, and the medicine fields bind to DM()->DsProduto, so those fields
 * edit the product row itself. The navigator's buttons call NovoLote, ExcluiLote, AlteraLote,
 * Gravar, CancelaLote and EtiquetaLote. Those methods run QuProdutoLote through insert, edit, post
 * and delete, checking the PRODUTO2 and PRODUTO3 rights that Session reads. Entrar reopens the
 * batches with every quantity shown, and RestauraLista puts back the filtered statement that other
 * screens read. navegadorAba and ConfirmaExclusao are shared with the production tab.
 */
#include "products/batches/LotesProduto.h"

#include "data/DM.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zedmar::products {

namespace {

// Shared by both refusals in this file, the one in GravaLote and the one in ConfirmaExclusao.
const QString kSemPermissao = QStringLiteral("Usuário sem permissão.");

TADOQuery* lotes()
{
    return DM()->QuProdutoLote;
}

TADOQuery* produto()
{
    return DM()->QuProduto;
}

QString direito(const char* coluna)
{
    // A fresh read of one rights column of the logged-in user's row. It is empty when nobody is
    // logged in, so comparisons with "S" fail and comparisons with "N" pass.
    return Session::current().value(QLatin1String(coluna));
}

bool produtoEmEdicao()
{
    const auto s = produto()->State();
    return s == dsEdit || s == dsInsert;
}

// A number as the label queue stores it: a decimal point, no thousands, no trailing zeros.
QString numero(double v)
{
    // Six decimals are written first, then trailing zeros and a bare point are chopped while a
    // point remains. For example, 12.5 gives "12.500000" and then "12.5", and 3.0 gives "3." and
    // then "3". The loop stops once the point is gone, so integer zeros such as those in 10
    // survive.
    QString s = QString::number(v, 'f', 6);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

TDBEdit* campo(QWidget* parent, const char* nome, TDataSource* ds, const char* coluna)
{
    auto* e = new TDBEdit(parent, QLatin1String(nome), ds, QLatin1String(coluna));
    return e;
}

} // namespace

TDBNavigator* navegadorAba(QWidget* parent, const QString& nome, TDataSource* ds, const AcoesNavegador& acoes)
{
    auto* nav = new TDBNavigator(parent, nome);
    nav->setDataSource(ds);
    nav->setVisibleButtons({0, 2, 3, 5, 6, 7, 8, 9, 10, 11});
    nav->setHint(TDBNavigator::nbInsert, QStringLiteral("Novo {F5}"));
    nav->setHint(TDBNavigator::nbDelete, QStringLiteral("Excluir {F8}"));
    nav->setHint(TDBNavigator::nbEdit, QStringLiteral("Alterar {F7}"));
    nav->setHint(TDBNavigator::nbPost, QStringLiteral("Gravar {F6}"));
    nav->setHint(TDBNavigator::nbCancel, QStringLiteral("Cancelar {Esc}"));
    nav->setHint(TDBNavigator::nbRefresh, QStringLiteral("Imprimir"));
    nav->OnButtonClick = [ds, acoes](int b, bool& handled) {
        // Every button is marked handled, so the navigator never runs its own action, and the
        // `acoes` callbacks and the moves below decide everything.
        handled = true;
        switch (b) {
        case TDBNavigator::nbInsert: acoes.novo(); break;
        case TDBNavigator::nbDelete: acoes.exclui(); break;
        case TDBNavigator::nbEdit: acoes.altera(); break;
        case TDBNavigator::nbPost: acoes.grava(); break;
        case TDBNavigator::nbCancel: acoes.cancela(); break;
        case TDBNavigator::nbRefresh: acoes.imprime(); break;
        default: {
            // Moving drops a pending edit first.
            acoes.cancela();
            // The data set is taken from `ds` at click time, and `ds` was captured by value when
            // the navigator was built.
            TDataSet* dados = ds->DataSet();
            if (b == TDBNavigator::nbFirst) dados->First();
            if (b == TDBNavigator::nbPrior) dados->Prior();
            if (b == TDBNavigator::nbNext) dados->Next();
            if (b == TDBNavigator::nbLast) dados->Last();
        }
        }
    };
    return nav;
}

TabLotesProduto::TabLotesProduto(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet4"));
    // The batch edits, the grid and the navigator all use this source. The medicine edits further
    // down use DsProduto instead.
    TDataSource* ds = DM()->DsProdutoLote;
    auto* v = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral("Descrição: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    DBEditNUMLOT = campo(GroupBox1, "DBEditNUMLOT", ds, "NUMLOT");
    DBEditVALLOT = campo(GroupBox1, "DBEditVALLOT", ds, "VALLOT");
    DBEditQTDLOT = campo(GroupBox1, "DBEditQTDLOT", ds, "QTDLOT");
    DBEditDIASLOT = campo(GroupBox1, "DBEditDIASLOT", ds, "DIASLOT");
    // Three characters allow an alert of at most 999 days.
    DBEditDIASLOT->setMaxLength(3);
    DBEditCUSLOT = campo(GroupBox1, "DBEditCUSLOT", ds, "CUSLOT");
    DBEditDATAFAB = campo(GroupBox1, "DBEditDATAFAB", ds, "DATAFAB");
    auto rotulo = [&](const QString& t) { return new QLabel(t, GroupBox1); };
    g->addWidget(rotulo(QStringLiteral("Nº do Lote:")), 0, 0);
    g->addWidget(DBEditNUMLOT, 0, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Data de Fab.:")), 0, 4);
    g->addWidget(DBEditDATAFAB, 0, 5);
    g->addWidget(rotulo(QStringLiteral("Validade:")), 0, 6);
    g->addWidget(DBEditVALLOT, 0, 7);
    g->addWidget(rotulo(QStringLiteral("Qtd.:")), 1, 0);
    g->addWidget(DBEditQTDLOT, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Custo:")), 1, 2);
    g->addWidget(DBEditCUSLOT, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Alertar venc.")), 1, 4);
    g->addWidget(DBEditDIASLOT, 1, 5);
    g->addWidget(rotulo(QStringLiteral("dias antes.")), 1, 6);
    v->addWidget(GroupBox1);

    TDataSource* dp = DM()->DsProduto;
    auto* med = new QGroupBox(QStringLiteral("Info. p/ Medicamentos"), this);
    med->setObjectName(QStringLiteral("GroupBox2"));
    auto* m = new QGridLayout(med);
    // These four edits write to the product row. Entrar turns on AutoEdit for DsProduto so typing
    // here puts the product in edit, and Sair posts that edit.
    DBEditCPRODANVISA = campo(med, "DBEditCPRODANVISA", dp, "CPRODANVISA");
    DBEditXMOTIVOANVISA = campo(med, "DBEditXMOTIVOANVISA", dp, "XMOTIVOANVISA");
    DBEditXMOTIVOANVISA->setToolTip(QStringLiteral(
        "Para medicamento isento de registro na ANVISA, informar o número da decisão que o isenta, como por exemplo o "
        "número da Resolução da Diretoria Colegiada da ANVISA (RDC)."));
    DBEditPF = campo(med, "DBEditPF", dp, "PF");
    DBEditPMC = campo(med, "DBEditPMC", dp, "PMC");
    m->addWidget(new QLabel(QStringLiteral("Cód. ANVISA:"), med), 0, 0);
    m->addWidget(DBEditCPRODANVISA, 0, 1);
    m->addWidget(new QLabel(QStringLiteral("Motivo Isenção:"), med), 0, 2);
    m->addWidget(DBEditXMOTIVOANVISA, 0, 3, 1, 3);
    m->addWidget(new QLabel(QStringLiteral("PF:"), med), 1, 0);
    m->addWidget(DBEditPF, 1, 1);
    m->addWidget(new QLabel(QStringLiteral("( Preço para Laboratórios e Distribuidores )"), med), 1, 2);
    m->addWidget(new QLabel(QStringLiteral("PMC:"), med), 1, 3);
    m->addWidget(DBEditPMC, 1, 4);
    m->addWidget(new QLabel(QStringLiteral("( Preço Máximo ao Consumidor )"), med), 1, 5);
    v->addWidget(med);

    RxDBGrid2 = new TDBGrid(this, QStringLiteral("RxDBGrid2"));
    RxDBGrid2->setDataSource(ds);
    RxDBGrid2->setReadOnly(true);
    RxDBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RxDBGrid2->setOddRowTint(true);
    // The column order matters elsewhere. OrdenaLotes maps the indexes 1, 2 and 5 to NUMLOT,
    // QTDLOT and VALLOT, and larguras gives one percentage to each of these seven columns in this
    // order.
    RxDBGrid2->setColumns({{QStringLiteral("CODLOT"), QStringLiteral("Cód."), 0},
                           {QStringLiteral("NUMLOT"), QStringLiteral("Nº do Lote"), 0},
                           {QStringLiteral("QTDLOT"), QStringLiteral("Qtd."), 0},
                           {QStringLiteral("CUSLOT"), QStringLiteral("Custo"), 0},
                           {QStringLiteral("DATAFAB"), QStringLiteral("Data de Fab."), 0},
                           {QStringLiteral("VALLOT"), QStringLiteral("Validade"), 0},
                           {QStringLiteral("DIASLOT"), QStringLiteral("Alerta"), 0}});
    RxDBGrid2->horizontalHeader()->setSectionsClickable(true);
    bind(RxDBGrid2->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdenaLotes(c); });
    v->addWidget(RxDBGrid2, 1);

    // The lambdas follow the field order of AcoesNavegador: novo, exclui, altera, grava, cancela,
    // imprime. Gravar(true) makes the navigator's save proceed even when no batch is pending.
    cxDBNavigator2 = navegadorAba(this, QStringLiteral("cxDBNavigator2"), ds,
                                  {[this] { NovoLote(); }, [this] { ExcluiLote(OrigemExclusao::Navegador); },
                                   [this] { AlteraLote(); }, [this] { Gravar(true); }, [this] { CancelaLote(); },
                                   [this] { EtiquetaLote(); }});
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(cxDBNavigator2);
    baixo->addStretch(1);
    v->addLayout(baixo);
}

bool TabLotesProduto::LoteEmEdicao() const
{
    const auto s = lotes()->State();
    return s == dsEdit || s == dsInsert;
}

void TabLotesProduto::reabre(const QString& ordem)
{
    // The statement is rebuilt without a quantity filter, so used-up batches are listed too.
    // `ordem` is appended as it comes, and the callers pass only fixed text. The :codpro parameter
    // is not set here.
    TADOQuery* q = lotes();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from produtolote"));
    q->SQL.Add(QStringLiteral("where produtolote.codpro =:codpro"));
    q->SQL.Add(QStringLiteral("order by ") + ordem);
    q->Open();
}

void TabLotesProduto::RestauraLista()
{
    // This is static and touches only the shared query. It keeps rows with qtdlot > 0, and it
    // reopens only when the query was open, so a closed query stays closed with this statement
    // ready.
    TADOQuery* q = lotes();
    const bool aberta = q->Active();
    q->Close();
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from produtolote"));
    q->SQL.Add(QStringLiteral("where produtolote.codpro =:codpro and produtolote.qtdlot > 0"));
    q->SQL.Add(QStringLiteral("order by vallot desc, codlot desc;"));
    if (aberta)
        q->Open();
}

void TabLotesProduto::Entrar()
{
    GroupBox1->setTitle(QStringLiteral("Descrição: ") +
                        (produto()->Active() && !produto()->IsEmpty() ? produto()->FieldByName(QStringLiteral("DESPRO"))->AsString()
                                                                       : QString()));
    // The codlot desc order puts the newest batch first.
    reabre(QStringLiteral("codlot desc"));
    // AutoEdit stays on only while the tab is shown, and Sair turns it off.
    DM()->DsProduto->setAutoEdit(true);
    larguras();
}

void TabLotesProduto::Sair()
{
    // A pending batch is dropped before anything else. The product is posted only with PRODUTO2
    // "S", the product in edit, and a CODPRO above 0. MOBILEATUALIZA is set to "S" just before
    // that post.
    CancelaLote();
    if (direito("PRODUTO2") == QLatin1String("S") && produtoEmEdicao() &&
        produto()->FieldByName(QStringLiteral("CODPRO"))->AsInteger() > 0) {
        produto()->FieldByName(QStringLiteral("MOBILEATUALIZA"))->setAsString(QStringLiteral("S"));
        // PostaProduto is set by the register and may be empty, in which case the product edit
        // stays pending.
        if (PostaProduto)
            PostaProduto();
    }
    DM()->DsProduto->setAutoEdit(false);
}

void TabLotesProduto::NovoLote()
{
    // A pending batch is saved first. If its checks fail, GravaLote stops the action through
    // Abort() before any new row is inserted.
    GravaLote();
    TADOQuery* q = lotes();
    if (!q->Active())
        reabre(QStringLiteral("codlot desc"));
    // DIASLOT is copied from the current row before Insert moves the cursor to the new row. An
    // empty list gives a null value.
    const QVariant dias = q->IsEmpty() ? QVariant() : q->FieldByName(QStringLiteral("DIASLOT"))->Value();
    // The product's values are read before Insert for the same reason.
    const QVariant codpro = produto()->FieldByName(QStringLiteral("CODPRO"))->Value();
    const QVariant pmc = produto()->FieldByName(QStringLiteral("PMC"))->Value();
    const QVariant custo = produto()->FieldByName(QStringLiteral("CUSPRO"))->Value();
    q->Insert();
    q->FieldByName(QStringLiteral("CODPRO"))->setValue(codpro);
    q->FieldByName(QStringLiteral("DIASLOT"))->setValue(dias);
    // The defaults are quantity 1, cost taken from the product's CUSPRO, and both dates set to
    // today. PMC is filled only when the batch table has that column, hence FindField.
    q->FieldByName(QStringLiteral("QTDLOT"))->setAsFloat(1);
    if (TField* f = q->FindField(QStringLiteral("PMC")))
        f->setValue(pmc);
    q->FieldByName(QStringLiteral("CUSLOT"))->setValue(custo);
    q->FieldByName(QStringLiteral("DATAFAB"))->setValue(Clock::today());
    q->FieldByName(QStringLiteral("VALLOT"))->setValue(Clock::today());
    DBEditNUMLOT->setFocus();
}

void TabLotesProduto::Gravar(bool peloNavegador)
{
    // F6 does nothing without a pending batch. The navigator's save goes on even then, posting a
    // pending product edit, and GravaLote then returns early.
    if (!peloNavegador && !LoteEmEdicao())
        return;
    if (direito("PRODUTO2") == QLatin1String("S") && produtoEmEdicao() &&
        produto()->FieldByName(QStringLiteral("CODPRO"))->AsInteger() > 0 && PostaProduto)
        PostaProduto();
    GravaLote();
}

void TabLotesProduto::GravaLote()
{
    TADOQuery* q = lotes();
    // This check comes before the pending test. With PRODUTO3 "N", an edit of a stored batch is
    // cancelled, while a new batch (dsInsert) passes.
    if (direito("PRODUTO3") == QLatin1String("N") && q->State() == dsEdit) {
        ShowMessage(kSemPermissao);
        q->Cancel();
        Abort();
    }
    if (!LoteEmEdicao())
        return;
    DM()->DsProdutoLote->notifyUpdateData();
    // Each required field that is null or blank shows its message, takes the focus and stops the
    // save. The checks run in the order NUMLOT, VALLOT, DATAFAB, and the first failure ends the
    // save.
    auto exige = [&](const char* coluna, TDBEdit* edit, const QString& msg) {
        TField* f = q->FieldByName(QLatin1String(coluna));
        if (f->IsNull() || f->AsString().trimmed().isEmpty()) {
            ShowMessage(msg);
            edit->setFocus();
            Abort();
        }
    };
    exige("NUMLOT", DBEditNUMLOT, QStringLiteral("É necessário informar o nº do lote."));
    exige("VALLOT", DBEditVALLOT, QStringLiteral("É necessário informar a data de validade do lote."));
    exige("DATAFAB", DBEditDATAFAB, QStringLiteral("É necessário informar a data de fabricação do lote."));
    TField* numero = q->FieldByName(QStringLiteral("NUMLOT"));
    // The batch number is stored in upper case, so "ab12" becomes "AB12".
    numero->setAsString(numero->AsString().toUpper());
    // A row without a product code takes the code of the product under the cursor.
    if (q->FieldByName(QStringLiteral("CODPRO"))->IsNull())
        q->FieldByName(QStringLiteral("CODPRO"))->setValue(produto()->FieldByName(QStringLiteral("CODPRO"))->Value());
    q->Post();
    // The batch rows are re-read from the database after the post.
    q->Close();
    q->Open();
}

void TabLotesProduto::AlteraLote()
{
    TADOQuery* q = lotes();
    // Edit starts only from browsing a row that exists, so a pending edit or an empty list is left
    // as it is.
    if (q->Active() && !q->IsEmpty() && q->State() == dsBrowse)
        q->Edit();
}

void TabLotesProduto::CancelaLote()
{
    if (LoteEmEdicao())
        lotes()->Cancel();
}

bool ConfirmaExclusao(OrigemExclusao origem, const std::function<void()>& cancela)
{
    // Only "N" refuses, and the refusal comes before the question. An empty right passes.
    if (direito("PRODUTO3") == QLatin1String("N")) {
        ShowMessage(kSemPermissao);
        cancela();
        Abort();
    }
    // The F8 key and the navigator ask in different words and with different captions.
    const bool tecla = origem == OrigemExclusao::Tecla;
    return MessageBox(tecla ? QStringLiteral("Confirma Exclusão?") : QStringLiteral("Confirma exclusão ?"),
                      tecla ? QStringLiteral("Aviso") : QStringLiteral("Atenção"), mb::OKCancel) == MsgResult::OK;
}

void TabLotesProduto::ExcluiLote(OrigemExclusao origem)
{
    TADOQuery* q = lotes();
    if (!ConfirmaExclusao(origem, [this] { CancelaLote(); }))
        return;
    // A new row that was never stored is just cancelled after the confirmation, and nothing is
    // deleted.
    if (q->State() == dsInsert) {
        q->Cancel();
        return;
    }
    // A pending edit of a stored row is dropped before that row is deleted.
    CancelaLote();
    if (q->Active() && !q->IsEmpty())
        q->Delete();
}

TabLotesProduto::LinhaEtiqueta TabLotesProduto::EtiquetaDoLote(const QString& numlot, const QDate& fabricacao,
                                                                const QDate& validade, double custo, double quantidade)
{
    // At most 12 characters are kept, commas become points, and both kinds of quotes become
    // spaces. For example, "L'12,3" becomes "L 12.3".
    QString lote = numlot.left(12);
    lote.replace(QLatin1Char(','), QLatin1Char('.'));
    lote.replace(QLatin1Char('"'), QLatin1Char(' '));
    lote.replace(QLatin1Char('\''), QLatin1Char(' '));
    LinhaEtiqueta l;
    l.idepro = QStringLiteral("Lote: ") + lote;
    // Both dates are written as dd/MM/yy.
    l.despro = QStringLiteral("Fáb.: %1 | Ven.: %2")
                   .arg(fabricacao.toString(QStringLiteral("dd/MM/yy")), validade.toString(QStringLiteral("dd/MM/yy")));
    // The cost is rounded to cents before formatting. For example, 7.456 becomes 746 and then
    // 7.46, which is written as "7.46".
    l.prepro = numero(std::round(custo * 100.0) / 100.0);
    l.qtd = quantidade;
    return l;
}

void TabLotesProduto::EtiquetaLote()
{
    TADOQuery* q = lotes();
    // With no batch row there is nothing to label.
    if (!q->Active() || q->IsEmpty())
        return;
    if (MessageBox(QStringLiteral("Deseja gerar as etiquetas agora ?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    const LinhaEtiqueta l = EtiquetaDoLote(q->FieldByName(QStringLiteral("NUMLOT"))->AsString(),
                                           q->FieldByName(QStringLiteral("DATAFAB"))->AsDateTime().date(),
                                           q->FieldByName(QStringLiteral("VALLOT"))->AsDateTime().date(),
                                           q->FieldByName(QStringLiteral("CUSLOT"))->AsFloat(),
                                           q->FieldByName(QStringLiteral("QTDLOT"))->AsFloat());
    TADOConnection& conn = *DM()->Connect;
    // The whole label queue is emptied first, so afterwards it holds only this batch's line.
    // CODETI is sent as null.
    conn.Execute(QStringLiteral("delete from etiqueta"));
    conn.Execute(QStringLiteral("INSERT INTO etiqueta(CODETI,CODPRO,IDEPRO,DESPRO,PREPRO,QTDPRO) "
                                "VALUES(null,:codpro,:idepro,:despro,:prepro,:qtd)"),
                 {{QStringLiteral("codpro"), produto()->FieldByName(QStringLiteral("CODPRO"))->Value()},
                  {QStringLiteral("idepro"), l.idepro},
                  {QStringLiteral("despro"), l.despro},
                  {QStringLiteral("prepro"), l.prepro},
                  {QStringLiteral("qtd"), l.qtd}});
    // The queue's query is re-read only when it is already open.
    if (TADOQuery* fila = DM()->QuEtiqueta; fila->Active()) {
        fila->Close();
        fila->Open();
    }
    if (AbreEtiquetas)
        AbreEtiquetas();
}

void TabLotesProduto::OrdenaLotes(int coluna)
{
    // The direction flips on every click before the column is checked. The first click gives desc
    // because ordemDesc_ starts false.
    ordemDesc_ = !ordemDesc_;
    const QString dir = ordemDesc_ ? QStringLiteral("desc") : QStringLiteral("asc");
    // Only these three titles sort; the column names are fixed here, never taken from the grid.
    QString col;
    switch (coluna) {
    case 1: col = QStringLiteral("numlot"); break;
    case 2: col = QStringLiteral("qtdlot"); break;
    case 5: col = QStringLiteral("vallot"); break;
    default: return;
    }
    // Reopening the query would lose a pending edit, so that edit is cancelled explicitly first.
    CancelaLote();
    // qtdlot is the second key, in the same direction. For example, column 5 on the first click
    // gives "vallot desc, qtdlot desc".
    reabre(QStringLiteral("%1 %2, qtdlot %2").arg(col, dir));
}

void TabLotesProduto::larguras()
{
    // The width is the window width less 70, at least 100. For example, a window 1000 wide gives
    // 930, so column 1 (40%) gets 372.
    const int w = std::max(100, window()->width() - 70);
    const int pct[] = {5, 40, 9, 9, 9, 9, 5};
    for (int i = 0; i < 7; ++i)
        RxDBGrid2->setColumnWidth(i, w * pct[i] / 100);
}

void TabLotesProduto::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Column widths follow each resize of the tab.
    larguras();
}

} // namespace zedmar::products
