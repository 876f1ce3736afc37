/*
 * Two cooperating classes. EntradaContas is an entry panel over `query_`, whose table, key,
 * number, part and settled columns are named in `colunas_`. TFrmCadastroContas is the MDI window
 * that lists a table's open rows (settled column 'N'), with one EntradaContas on its first tab and
 * a search grid on its second. The window builds its widgets from a CadastroContas description,
 * and conclui(entrada) must follow construction to insert the panel, show the window and start a
 * new entry. Window keys go to FormKeyDown, which keeps F9, F12, Alt+F4 and the search-tab keys,
 * and hands the rest to the panel's Tecla. Refusals go through recusa, which shows a message and
 * aborts the handler.
 */
#include "finance/EntradaContas.h"

#include "app/Funcoes.h"
#include "data/DM.h"
#include "finance/Comum.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/services/Session.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/data/ADOConnection.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace zedmar {

using namespace financas;

bool EntradaContas::Editando() const
{
    return query_->Editing();
}

void EntradaContas::Altera()
{
    // Edit is requested only on a non-empty list and only when not already editing.
    if (!query_->IsEmpty() && !Editando())
        query_->Edit();
}

void EntradaContas::Cancela()
{
    // Once cancelled the row is no longer editing, so verificaDuplicidade skips its Post and only
    // rechecks the current row. If that row's number is a duplicate, the check aborts and
    // AtualizaStatus is not reached.
    if (Editando())
        query_->Cancel();
    verificaDuplicidade();
    AtualizaStatus();
}

TDBEdit* EntradaContas::campoEditavel(TDataSource* source, const char* coluna)
{
    // The editor's object name is "DBEdit" followed by the column name, and it is bound to that
    // column of `source`.
    auto* e = new TDBEdit(this, QStringLiteral("DBEdit") + QLatin1String(coluna));
    e->setDataSource(source);
    e->setDataField(QLatin1String(coluna));
    return e;
}

void EntradaContas::criaNavegador(TDataSource* source)
{
    GroupBoxNavegador = new QGroupBox(this);
    GroupBoxNavegador->setObjectName(QStringLiteral("GroupBoxNavegador"));
    auto* nav = new QHBoxLayout(GroupBoxNavegador);
    DBNavigator1 = new TDBNavigator(GroupBoxNavegador, QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    DBNavigator1->setVisibleButtons({0, 2, 3, 5, 6, 7, 8, 9, 10});
    const std::pair<int, const char*> dicas[] = {{0, "Primeiro"}, {2, "Anterior"}, {3, "Próximo"}, {5, "Último"}, {6, "Novo {F5}"}, {7, "Excluir {F8}"}, {8, "Alterar {F7}"}, {9, "Gravar {F6}"}, {10, "Cancelar {Esc}"}};
    for (const auto& [b, dica] : dicas)
        DBNavigator1->setHint(b, QString::fromUtf8(dica));
    nav->addWidget(DBNavigator1);
    nav->addStretch(1);
    // New, delete, edit, save and cancel run the panel's own methods. Any other button drops a
    // pending edit and sets handled back to false, so the navigator performs its own move.
    DBNavigator1->OnButtonClick = [this](int button, bool& handled) {
        handled = true;
        switch (button) {
        case TDBNavigator::nbInsert: Novo(); break;
        case TDBNavigator::nbDelete: Exclui(); break;
        case TDBNavigator::nbEdit: Altera(); break;
        case TDBNavigator::nbPost: Grava(); break;
        case TDBNavigator::nbCancel: Cancela(); break;
        default:
            if (Editando())
                query_->Cancel();
            handled = false;
        }
    };
}

void EntradaContas::excluiAtual(const QString& statement, const QVariant& key)
{
    DM()->Connect->Execute(statement, {{QStringLiteral("c"), key}});
    // The position is taken before Requery and then clamped to the new count: deleting row 5 of 5
    // leaves 4 rows and lands on row 4. When nothing is left, the position is not set.
    const int registro = query_->RecNo();
    query_->Requery();
    if (query_->RecordCount() > 0)
        query_->setRecNo(std::min(registro, query_->RecordCount()));
    AtualizaStatus();
}

void EntradaContas::excluiConta(const QString& direito, bool recusaBaixada, const std::function<QString()>& vinculo)
{
    // Checks run in order and each recusa aborts: permission first, then nothing to do on an empty
    // list or an unsaved insert, then a settled row when `recusaBaixada`, then a non-empty reason
    // from `vinculo`, which blocks deletion.
    if (!Session::current().allows(direito))
        recusa(QStringLiteral("Usuário sem permissão para exclusão."));
    if (query_->IsEmpty() || query_->State() == dsInsert)
        return;
    if (recusaBaixada && query_->FieldByName(colunas_.baixa)->AsString() == QLatin1String("S"))
        recusa(QStringLiteral("É necessário retornar a BAIXA do documento antes de exclui-lo."));
    if (const QString motivo = vinculo(); !motivo.isEmpty()) {
        if (Editando())
            query_->Cancel();
        recusa(motivo);
    }
    if (MessageBox(QStringLiteral("Confirma Exclusão?"), QStringLiteral("Aviso"), mb::OKCancel) != MsgResult::OK)
        return;
    // A pending edit is cancelled before deleting, so it is never posted for a row about to go.
    if (Editando())
        query_->Cancel();
    excluiAtual(QStringLiteral("delete from %1 where %1.%2 = :c").arg(colunas_.tabela, colunas_.chave),
                query_->FieldByName(colunas_.chave)->Value());
}

void EntradaContas::verificaDuplicidade()
{
    // A pending edit is posted first, so the values compared are the ones just saved.
    if (Editando())
        query_->Post();
    if (query_->IsEmpty() || query_->FieldByName(colunas_.numero)->AsString().isEmpty())
        return;
    TADOQuery dup(nullptr, DM()->Connect);
    // A duplicate is another open row (different key) with the same number and the same part. <=>
    // is MariaDB's null-safe equality, so two rows without a part also count as equal.
    dup.SQL.Add(QStringLiteral("select count(*) as n from %1 where %2 = :n and %3 <=> :parte and %4 = 'N' and %5 <> :chave")
                    .arg(colunas_.tabela, colunas_.numero, colunas_.parte, colunas_.baixa, colunas_.chave));
    dup.ParamByName(QStringLiteral("n")).setValue(query_->FieldByName(colunas_.numero)->AsString());
    dup.ParamByName(QStringLiteral("parte")).setValue(query_->FieldByName(colunas_.parte)->Value());
    dup.ParamByName(QStringLiteral("chave")).setValue(query_->FieldByName(colunas_.chave)->Value());
    dup.Open();
    if (dup.FieldByName(QStringLiteral("n"))->AsInteger() == 0)
        return;
    // The row is put back into edit so the number can be corrected in the editor that recusa
    // focuses.
    query_->Edit();
    recusa(QStringLiteral("Número do Documento já existente!"), editorNumero_);
}

QString EntradaContas::proximoNumero() const
{
    TADOQuery max(nullptr, DM()->Connect);
    // The next number is the highest key plus one: a maximum of 41 gives "42".
    max.SQL.Add(QStringLiteral("select max(%1) as codmax from %2").arg(colunas_.chave, colunas_.tabela));
    max.Open();
    return QString::number(max.FieldByName(QStringLiteral("codmax"))->AsLargeInt() + 1);
}

void EntradaContas::gravaParcelas(const QList<financeiro::Parcela>& parcelas, const QString& numero,
                                  const std::function<void(TADOConnection&, const QString&, const financeiro::Parcela&)>& insere)
{
    // Only when editing is the current row's key kept; that row is replaced by the installments
    // and deleted below.
    const QVariant codigo = query_->State() == dsEdit ? query_->FieldByName(colunas_.chave)->Value() : QVariant();
    TADOConnection& conn = *DM()->Connect;
    {
        TransactionGuard guard(conn);
        for (const financeiro::Parcela& p : parcelas)
            insere(conn, numero + u'/' + QString::number(p.numero), p);
        if (!codigo.isNull())
            conn.Execute(QStringLiteral("delete from %1 where %2 = :c").arg(colunas_.tabela, colunas_.chave), {{QStringLiteral("c"), codigo}});
        // The edit being replaced is dropped before commit. Commit is reached only after every
        // insert and the delete have succeeded.
        query_->Cancel();
        guard.commit();
    }
    releAbertas(true);
}

void EntradaContas::releAbertas(bool ultimo)
{
    reabre(query_, {QStringLiteral("SELECT * FROM %1").arg(colunas_.tabela), QStringLiteral("where %1.%2 = 'N'").arg(colunas_.tabela, colunas_.baixa),
                    QStringLiteral(" ORDER BY %1.%2").arg(colunas_.tabela, colunas_.chave)});
    // With `ultimo`, the list ends on its highest key, which is the newest row.
    if (ultimo)
        query_->Last();
}

void EntradaContas::recusa(const QString& texto, QWidget* foco)
{
    ShowMessage(texto);
    if (foco)
        foco->setFocus();
    // Abort does not return here; the handler that called recusa stops after the focus moves.
    Abort();
}

void EntradaContas::Tecla(int& key)
{
    switch (key) {
    case Qt::Key_F5:
        // Setting key to 0 marks a key as consumed; keys not listed are left for the caller.
        key = 0;
        Novo();
        break;
    case Qt::Key_F6:
        key = 0;
        Grava();
        break;
    case Qt::Key_F7:
        key = 0;
        Altera();
        break;
    case Qt::Key_F8:
        key = 0;
        Exclui();
        break;
    case Qt::Key_Escape:
        key = 0;
        Cancela();
        break;
    default: break;
    }
}

TFrmCadastroContas::TFrmCadastroContas(QWidget* owner, CadastroContas c) : TForm(owner, c.nome), c_(std::move(c))
{
    setFormStyle(fsMDIChild);
    setCaption(c_.caption);
    // KeyPreview lets FormKeyDown see keys before the focused widget does.
    KeyPreview = true;
    // The plan is filtered to this register's kind, and the list is opened on open rows only and
    // placed on its last row.
    reabrePlano(c_.tipoPlano);
    reabre(c_.query, {QStringLiteral("select * from %1").arg(c_.tabela), QStringLiteral("where %1.%2 = 'N'").arg(c_.tabela, c_.baixa),
                      QStringLiteral(" order by %1.%2").arg(c_.tabela, c_.chave)});
    c_.query->Last();

    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* titulo = new QLabel(c_.caption, this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    titulo->setFont(fonte);
    topo->addWidget(titulo, 1);
    BtnAjuda = botao(this, QStringLiteral("BtnAjuda"), QStringLiteral("Ajuda"));
    BtnFechar = botao(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"));
    topo->addWidget(BtnAjuda);
    topo->addWidget(BtnFechar);
    layout->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("C&adastrar {F9}"));
    PageControl1->addTab(TabSheet2, QStringLiteral("&Consultar {F12}"));
    layout->addWidget(PageControl1, 1);
    (new QVBoxLayout(TabSheet1))->setContentsMargins(0, 0, 0, 0);

    auto* consulta = new QVBoxLayout(TabSheet2);
    auto* busca = new QHBoxLayout;
    EditBusca = campoDescricao(TabSheet2, busca);
    ChkAproximada = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), TabSheet2);
    ChkAproximada->setObjectName(QStringLiteral("ChkAproximada"));
    busca->addWidget(ChkAproximada);
    auto* por = new QGroupBox(QStringLiteral("Por"), TabSheet2);
    auto* porLayout = new QHBoxLayout(por);
    for (const CadastroContas::Opcao& o : c_.opcoes) {
        auto* r = new QRadioButton(o.titulo, por);
        r->setObjectName(o.nome);
        porLayout->addWidget(r);
        Radios << r;
    }
    // The default option is checked before any radio is bound below, so no search runs while the
    // window is being built.
    Radios.value(c_.opcaoPadrao)->setChecked(true);
    busca->addWidget(por);
    busca->addWidget(new QLabel(QStringLiteral("Vencimento"), TabSheet2));
    EditVencimento = new QLineEdit(TabSheet2);
    EditVencimento->setObjectName(QStringLiteral("EditVencimento"));
    EditVencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    EditVencimento->setMaximumWidth(110);
    busca->addWidget(EditVencimento);
    consulta->addLayout(busca);
    DBGrid1 = new TDBGrid(TabSheet2, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(c_.source);
    DBGrid1->setReadOnly(true);
    consulta->addWidget(DBGrid1, 1);
    BtnSelecionar = botao(TabSheet2, QStringLiteral("BtnSelecionar"), QStringLiteral("&Selecionar"));
    consulta->addWidget(BtnSelecionar, 0, Qt::AlignRight);

    // Closes the window through this button. The plan's design statement is restored and the query
    // is reopened on the whole table. `fechando_` tells FormClose that the plan has already been
    // dealt with.
    bind(BtnFechar, &QPushButton::clicked, this, [this] {
        if (Entrada->Editando())
            c_.query->Cancel();
        restaura(DM()->QuPlano);
        reabre(c_.query, {QStringLiteral("select * from %1").arg(c_.tabela)});
        fechando_ = true;
        Close();
    });
    bind(BtnAjuda, &QPushButton::clicked, this, [this] { AbreVideo(c_.ajuda); });
    bind(EditBusca, &QLineEdit::textChanged, this, [this] { Busca(); });
    bind(ChkAproximada, &QCheckBox::toggled, this, [this] { Busca(); });
    for (QRadioButton* r : Radios)
        bind(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Busca();
        });
    bind(EditVencimento, &QLineEdit::textChanged, this, [this] { BuscaVencimento(); });
    bind(BtnSelecionar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    bind(DBGrid1, &TDBGrid::cellDoubleClicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    bind(PageControl1, &QTabWidget::currentChanged, this, [this] {
        // Entrada is checked because the tab can change before conclui sets it.
        if (Entrada && Entrada->Editando())
            c_.query->Cancel();
    });
}

void TFrmCadastroContas::conclui(EntradaContas* entrada)
{
    Entrada = entrada;
    TabSheet1->layout()->addWidget(entrada);
    // Must run once after construction. The window is maximized and scaled before Show, and a new
    // entry is started at once.
    setWindowState(wsMaximized);
    ScaleToUser(this);
    Show();
    Entrada->Novo();
}

void TFrmCadastroContas::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Column widths are fractions of the width less 70, with a floor of 400: a window 1270 wide
    // with fraction 0.25 gives 300.
    const int w = std::max(400, width() - 70);
    QList<TColumn> colunas;
    for (const CadastroContas::Coluna& c : c_.colunas)
        colunas.append({c.campo, c.titulo, int(w * c.fracao)});
    DBGrid1->setColumns(colunas);
}

void TFrmCadastroContas::Busca()
{
    // The column comes from the checked option, falling back to the default option. It is chosen
    // from fixed options and never typed; only the search text is bound.
    QString coluna = c_.opcoes.value(c_.opcaoPadrao).coluna;
    for (int i = 0; i < Radios.size(); ++i)
        if (Radios[i]->isChecked())
            coluna = c_.opcoes[i].coluna;
    const QString texto = EditBusca->text();
    reabre(c_.query,
           {QStringLiteral("select %1.* from %1, %2, plano").arg(c_.tabela, c_.parte),
            QStringLiteral("where %1 and plano.codpla=%2.codpla and ").arg(c_.juncaoParte, c_.tabela) + coluna + QStringLiteral(" like :texto and %1.%2 = 'N'").arg(c_.tabela, c_.baixa)},
           {{QStringLiteral("texto"), ChkAproximada->isChecked() ? data::likeAnywhere(texto) : data::likePrefix(texto)}});
}

void TFrmCadastroContas::BuscaVencimento()
{
    // Only a complete valid date filters the list by due date. A half-typed date matches neither
    // branch and leaves the list as it is.
    const QDate dia = QDate::fromString(EditVencimento->text(), QStringLiteral("dd/MM/yyyy"));
    if (dia.isValid()) {
        reabre(c_.query,
               {QStringLiteral("select %1.* from %1, %2, plano").arg(c_.tabela, c_.parte),
                QStringLiteral("where %1 and plano.codpla=%2.codpla and %2.%3 = :dia and %2.%4 = 'N'")
                    .arg(c_.juncaoParte, c_.tabela, c_.vencimento, c_.baixa)},
               {{QStringLiteral("dia"), dia}});
    } else if (EditVencimento->text().remove(u'/').trimmed().isEmpty()) {
        // Signals are blocked so clearing the search box does not fire Busca and replace this
        // listing.
        EditBusca->blockSignals(true);
        EditBusca->clear();
        EditBusca->blockSignals(false);
        reabre(c_.query, {QStringLiteral("select * from %1").arg(c_.tabela),
                          QStringLiteral("where %1.%2 = 'N'").arg(c_.tabela, c_.baixa),
                          QStringLiteral("order by %1.%2").arg(c_.tabela, c_.vencimento)});
    }
}

void TFrmCadastroContas::MostraConsulta()
{
    // The search tab is refused while a row is being edited, with the window's own message
    // followed by Abort.
    if (Entrada->Editando()) {
        ShowMessage(c_.mensagemEdicao);
        Abort();
    }
    PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmCadastroContas::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
        return;
    }
    if (key == Qt::Key_F9) {
        key = 0;
        PageControl1->setCurrentWidget(TabSheet1);
        return;
    }
    if (key == Qt::Key_F12) {
        key = 0;
        MostraConsulta();
        return;
    }
    // On the search tab only Escape and Delete in the grid are handled, and no key reaches the
    // panel. Delete removes the row selected in the grid through the panel's Exclui.
    if (PageControl1->currentWidget() == TabSheet2) {
        if (key == Qt::Key_Escape) {
            key = 0;
            EditBusca->setFocus();
        } else if (key == Qt::Key_Delete && DBGrid1->hasFocus()) {
            key = 0;
            Entrada->Exclui();
        }
        return;
    }
    Entrada->Tecla(key);
}

void TFrmCadastroContas::FormClose(TCloseAction& action)
{
    if (Entrada && Entrada->Editando())
        c_.query->Cancel();
    // Closing other than through Fechar (Alt+F4, the window's close box) still reopens the plan
    // unfiltered. caFree frees the form.
    if (!fechando_)
        reabre(DM()->QuPlano, {QStringLiteral("select * from plano")});
    action = caFree;
}

} // namespace zedmar
