/*
 * Builds the document list tab. Every list query goes through Abre, which replaces the form's
 * query statement, binds :b1, :b2 … from the Busca values in order and reopens it; the grid shows
 * that query through the form's data source. The form drives the tab's life: AbreInicial for the
 * first list, Entra and Sai as the tab is entered and left, and GravaAoFechar on closing.
 * carregada_ links Sai to Entra, so a loaded list is reloaded only when the join choice made Sai
 * reduce it. Typing, the count box, the Todas switch and title clicks each rebuild the statement
 * from the current controls, and selecting or deleting is handed to OnSeleciona and OnExclui.
 */
#include "sales/documents/TelaListaDocumentos.h"

#include "platform/data/ADOQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zedmar {

using namespace documentos;

namespace {

/// Paints each row with the colour the kind of document gives it (the open service orders in
/// light red), text in the window-text colour; the selected row keeps the selection colours.
class CoresDaLista : public QStyledItemDelegate {
public:
    explicit CoresDaLista(TListaDocumentos* lista) : QStyledItemDelegate(lista), lista_(lista) {}

protected:
    // The base options are filled first and then only the background and the text colour are
    // replaced. The text takes the window-text colour so it stays readable on the row colour; an
    // invalid colour leaves the default painting.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor cor = lista_->CorDaLinhaDaGrade(index.row());
        if (!cor.isValid())
            return;
        option->backgroundBrush = cor;
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::WindowText));
    }

private:
    TListaDocumentos* lista_;
};

} // namespace

// tipo_ is moved in before any control is built, because the choices, the count range, the labels
// and the grid columns all read it.
TListaDocumentos::TListaDocumentos(QWidget* parent, documentos::TipoDocumento tipo, TADOQuery* query, TDataSource* fonte)
    : QWidget(parent), tipo_(std::move(tipo)), query_(query), fonte_(fonte)
{
    setObjectName(QStringLiteral("ListaDocumentos"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* topo = new QHBoxLayout;
    v->addLayout(topo);

    auto* busca = new QVBoxLayout;
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    linha->addWidget(Edit1, 1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    linha->addWidget(cxCheckBox1);
    busca->addLayout(linha);
    auto* por = new QGroupBox(QStringLiteral("Por"), this);
    por->setObjectName(QStringLiteral("GroupPor"));
    auto* escolhas = new QHBoxLayout(por);
    escolhas->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < tipo_.escolhas.size(); ++i) {
        auto* r = new QRadioButton(tipo_.escolhas.at(i).legenda, por);
        r->setObjectName(tipo_.escolhas.at(i).controle);
        escolhas->addWidget(r);
        Escolhas << r;
        // Clicking a choice only returns the focus to the text box; it does not run the search
        // again.
        bind(r, &QRadioButton::clicked, this, [this] { Edit1->setFocus(); });
    }
    escolhas->addStretch(1);
    // The kind needs at least one choice, since the first radio button is checked unconditionally.
    Escolhas.first()->setChecked(true);
    busca->addWidget(por);
    topo->addLayout(busca, 1);

    auto* acelera = new QGroupBox(QStringLiteral("Acelera Consulta"), this);
    acelera->setObjectName(QStringLiteral("GroupAcelera"));
    auto* a = new QGridLayout(acelera);
    a->addWidget(new QLabel(tipo_.rotuloUltimos, acelera), 0, 0);
    dxUltimos = new QSpinBox(acelera);
    dxUltimos->setObjectName(QStringLiteral("dxUltimos"));
    // The count starts at 100 until AbreInicial loads the stored one.
    dxUltimos->setRange(tipo_.minimo, 9999);
    dxUltimos->setValue(100);
    a->addWidget(dxUltimos, 0, 1);
    a->addWidget(new QLabel(tipo_.rotuloDocumentos, acelera), 0, 2);
    cxFiltro = new QPushButton(QStringLiteral("Listar"), acelera);
    cxFiltro->setObjectName(QStringLiteral("cxFiltro"));
    cxFiltro->setToolTip(QStringLiteral("Listar"));
    a->addWidget(cxFiltro, 1, 0, 1, 2);
    CxFiltroTodos = new QCheckBox(tipo_.rotuloTodas, acelera);
    CxFiltroTodos->setObjectName(QStringLiteral("CxFiltroTodos"));
    a->addWidget(CxFiltroTodos, 1, 2);
    topo->addWidget(acelera);
    cxSelecionar = new QPushButton(QStringLiteral("&Selecionar"), this);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    topo->addWidget(cxSelecionar, 0, Qt::AlignBottom);

    RxDBGrid5 = new TDBGrid(this, QStringLiteral("RxDBGrid5"));
    RxDBGrid5->setDataSource(fonte_);
    RxDBGrid5->setReadOnly(true);
    RxDBGrid5->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid5->setSelectionMode(tipo_.multiplaSelecao ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    RxDBGrid5->OddRowColor = tipo_.corLinha;
    // Every kind except service orders tints its odd rows. Service orders use CoresDaLista
    // instead, which colours each row from its BAIXAOS value.
    RxDBGrid5->setOddRowTint(tipo_.tabela != QLatin1String("os"));
    if (!RxDBGrid5->OddRowTint())
        RxDBGrid5->setItemDelegate(new CoresDaLista(this));
    aplicaLarguras();
    RxDBGrid5->installEventFilter(this);
    v->addWidget(RxDBGrid5, 1);

    // textEdited fires only on user edits, not on clear() or setText(), so Entra clearing the box
    // does not start a search.
    bind(Edit1, &QLineEdit::textEdited, this, [this] { Pesquisa(); });
    bind(cxCheckBox1, &QCheckBox::clicked, this, [this] { Edit1->setFocus(); });
    bind(cxFiltro, &QPushButton::clicked, this, [this] { Listar(); });
    // semReLista_ lets code uncheck Todas without Todas listing and writing Filtro.ini.
    bind(CxFiltroTodos, &QCheckBox::toggled, this, [this] {
        if (!semReLista_)
            Todas();
    });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { seleciona(); });
    bind(RxDBGrid5, &TDBGrid::cellDoubleClicked, this, [this] { seleciona(); });
    bind(RxDBGrid5->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Ordena(c); });
    // The count box is filtered so that Enter runs Listar (see eventFilter).
    dxUltimos->installEventFilter(this);
}

void TListaDocumentos::aplicaLarguras()
{
    // The columns are rebuilt from the kind with no width, and the stored widths or shares come
    // next.
    QList<TColumn> colunas;
    for (const Coluna& c : tipo_.colunas)
        colunas << TColumn{c.campo, c.titulo, 0, true};
    RxDBGrid5->setColumns(colunas);
    larguras_ = LeLarguras(tipo_);
    if (larguras_.isEmpty()) {
        // Until widths are stored the columns share the grid's width, so the list never
        // scrolls sideways.
        QList<double> partes;
        for (const Coluna& c : tipo_.colunas)
            partes << c.fracao;
        RxDBGrid5->setColumnShares(partes);
        return;
    }
    // Only positive stored widths are applied; -1 leaves the width that setColumns gave the
    // column.
    for (int i = 0; i < larguras_.size(); ++i)
        if (larguras_.at(i) > 0)
            RxDBGrid5->setColumnWidth(i, larguras_.at(i));
}

void TListaDocumentos::DefineLegendas(const QStringList& legendas)
{
    // Captions are copied by position, so the radio buttons and columns are read with the same
    // indices they were built from.
    tipo_ = Legendas(tipo_, legendas);
    for (int i = 0; i < Escolhas.size(); ++i)
        Escolhas.at(i)->setText(tipo_.escolhas.at(i).legenda);
    // The grid's own columns are read back, so that only their titles change and the rest of each
    // TColumn goes back as it was.
    QList<TColumn> colunas = RxDBGrid5->Columns();
    for (int i = 0; i < colunas.size() && i < tipo_.colunas.size(); ++i)
        colunas[i].Title = tipo_.colunas.at(i).titulo;
    RxDBGrid5->setColumns(colunas);
}

void TListaDocumentos::Abre(const Busca& busca)
{
    // The query is closed before its statement is replaced. Parameters are named b1…bn in value
    // order; e.g. two values bind :b1 and :b2.
    query_->Close();
    query_->SQL.Clear();
    query_->SQL.Add(busca.sql);
    for (int i = 0; i < busca.valores.size(); ++i)
        query_->ParamByName(QStringLiteral("b%1").arg(i + 1)).setValue(busca.valores.at(i));
    query_->Open();
}

void TListaDocumentos::AbreInicial(const QString& nomePc)
{
    DefineLimite(LeLimite(tipo_, 100));
    // The switch is unchecked without a re-list, so the first list below is the only query run.
    semReLista_ = true;
    CxFiltroTodos->setChecked(false);
    semReLista_ = false;
    // The list is narrowed only when both the caller's name and the kind's workstation column are
    // set. If that finds nothing, the fallback lists with limit 0 rather than the count.
    if (!nomePc.isEmpty() && !tipo_.nomePc.isEmpty()) {
        Abre(Recentes(tipo_, Limite(), nomePc));
        if (!query_->IsEmpty())
            return;
        Abre(Recentes(tipo_, 0));
        return;
    }
    Abre(Recentes(tipo_, Limite()));
}

int TListaDocumentos::Escolha() const
{
    for (int i = 0; i < Escolhas.size(); ++i)
        if (Escolhas.at(i)->isChecked())
            return i;
    // With no button checked, the first choice is reported.
    return 0;
}

void TListaDocumentos::DefineEscolha(int escolha)
{
    // An index outside the choices, e.g. one stored for a longer list, is ignored.
    if (escolha >= 0 && escolha < Escolhas.size())
        Escolhas.at(escolha)->setChecked(true);
}

int TListaDocumentos::Limite() const { return dxUltimos->value(); }
void TListaDocumentos::DefineLimite(int limite) { dxUltimos->setValue(limite); }

void TListaDocumentos::Entra()
{
    // Filtro.ini is read only on the first entry, so later entries keep whatever the user has
    // chosen since.
    if (!filtroLido_) {
        filtroLido_ = true;
        const Filtro f = LeFiltro(tipo_);
        DefineEscolha(f.escolha);
        cxCheckBox1->setChecked(f.aproximada);
    }
    const bool juncao = tipo_.escolhas.at(Escolha()).juncao;
    // The text is cleared on every entry before the list is loaded, and afterwards only with the
    // join choice on kinds that ask for it.
    if (!carregada_ || (juncao && tipo_.limpaComJuncao))
        Edit1->clear();
    Edit1->setFocus();
    // A loaded list without the join choice is left as it is. With the join choice Sai reduced it
    // to one document, so it is reloaded: the newest count, or all documents when Todas is
    // checked.
    if (carregada_ && !juncao)
        return;
    Abre(Recentes(tipo_, CxFiltroTodos->isChecked() ? 0 : Limite()));
}

bool TListaDocumentos::Sai(int parcelas)
{
    // The list is marked loaded even when it is empty or is not reduced.
    carregada_ = true;
    if (query_->IsEmpty())
        return false;
    // Without the join choice the list stays unless `parcelas` exceeds 36: 40 reduces it to the
    // current document, 12 keeps it.
    if (!tipo_.escolhas.at(Escolha()).juncao && parcelas <= 36)
        return false;
    Abre(Documento(tipo_, query_->FieldByName(tipo_.chave)->AsLargeInt()));
    return true;
}

void TListaDocumentos::Pesquisa()
{
    // A checked Todas turns the limit into 0.
    Abre(documentos::Pesquisa(tipo_, Escolha(), Edit1->text(), cxCheckBox1->isChecked(),
                              CxFiltroTodos->isChecked() ? 0 : Limite()));
}

void TListaDocumentos::Listar()
{
    // Listar always uses the count and ignores the approximate switch. It then unchecks Todas
    // without re-listing and stores the count with todas false.
    Abre(documentos::Listar(tipo_, Escolha(), Edit1->text(), Limite()));
    semReLista_ = true;
    CxFiltroTodos->setChecked(false);
    semReLista_ = false;
    GravaLimite(tipo_, Limite(), false);
}

void TListaDocumentos::Todas()
{
    // While the tab is hidden a toggle neither queries nor writes the count.
    if (!isVisible())
        return;
    const bool todas = CxFiltroTodos->isChecked();
    Abre(documentos::Listar(tipo_, Escolha(), Edit1->text(), todas ? 0 : Limite()));
    GravaLimite(tipo_, Limite(), todas);
}

bool TListaDocumentos::AlternaDirecao()
{
    // The flip happens before use. descendente_ starts true, so the first click gets false
    // (ascending).
    descendente_ = !descendente_;
    return descendente_;
}

void TListaDocumentos::Ordena(int coluna)
{
    // The direction is shared by all columns: after an ascending click on one column, a click on
    // another sorts descending.
    const bool descendente = AlternaDirecao();
    Abre(Ordenada(tipo_, Escolha(), Edit1->text(), cxCheckBox1->isChecked(), coluna, descendente));
}

QColor TListaDocumentos::CorDaLinhaDaGrade(int linha) const
{
    // An invalid colour comes back while the query is closed, empty or shorter than the row asked
    // for, e.g. during a reopen.
    if (!query_->Active() || query_->IsEmpty() || linha < 0 || linha >= query_->RecordCount())
        return {};
    QString baixa;
    // FindField leaves baixa empty for kinds without BAIXAOS. The field is read while leitura
    // exists, which ties the value to grid row linha.
    if (TField* f = query_->FindField(QStringLiteral("BAIXAOS"))) {
        const RowReader leitura(*query_, linha);
        baixa = f->AsString();
    }
    // CorDaLinha numbers rows from 1.
    return CorDaLinha(tipo_, linha + 1, baixa);
}

QList<qint64> TListaDocumentos::Selecionados() const
{
    QList<qint64> codigos;
    if (!query_->Active() || query_->IsEmpty())
        return codigos;
    // Codes are taken from the text of column 0 in each selected row. Text that does not parse and
    // repeated codes are skipped.
    const QModelIndexList linhas = RxDBGrid5->selectionModel() ? RxDBGrid5->selectionModel()->selectedRows() : QModelIndexList();
    for (const QModelIndex& i : linhas) {
        bool ok = false;
        const qint64 c = RxDBGrid5->CellText(i.row(), 0).toLongLong(&ok);
        if (ok && !codigos.contains(c))
            codigos << c;
    }
    // With nothing usable selected, the current record's key is used, so a non-empty query always
    // gives at least one code.
    if (codigos.isEmpty())
        codigos << query_->FieldByName(tipo_.chave)->AsLargeInt();
    return codigos;
}

void TListaDocumentos::GravaAoFechar()
{
    // The choice and the switch are written outside the try; only failures while writing the
    // widths are swallowed.
    GravaFiltro(tipo_, Escolha(), cxCheckBox1->isChecked());
    try {
        QList<int> larguras;
        // One header size is taken per column of the kind, in column order.
        for (int i = 0; i < tipo_.colunas.size(); ++i)
            larguras << RxDBGrid5->horizontalHeader()->sectionSize(i);
        GravaLarguras(tipo_, larguras);
    } catch (...) {
        // The widths are a convenience: a file that cannot be written loses nothing else.
    }
}

void TListaDocumentos::seleciona()
{
    // With nothing listed, the kind's not-found message is shown and OnSeleciona is not called.
    if (!query_->Active() || query_->IsEmpty()) {
        ShowMessage(tipo_.naoEncontrado);
        return;
    }
    if (OnSeleciona)
        OnSeleciona();
}

bool TListaDocumentos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter in the count box runs Listar and is consumed, so the spin box does not handle it
        // as well.
        if (watched == dxUltimos && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            guarded([this] { Listar(); });
            return true;
        }
        // Delete goes to OnExclui only when rows are listed and a handler is set; otherwise the
        // key takes its normal path.
        if (watched == RxDBGrid5 && k->key() == Qt::Key_Delete && query_->Active() && !query_->IsEmpty() && OnExclui) {
            guarded([this] { OnExclui(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zedmar
