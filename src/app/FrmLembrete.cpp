/*
 * Shows receivables, payables and post-dated cheques that fall due around today, in three
 * read-only grids filled from the data module's queries. The constructor builds the layout, loads
 * the reminder setting from the configuration query, rewrites and runs the three queries through
 * AtualizaContas, and shows itself. A double click on a grid's viewport goes through eventFilter
 * to a handler that checks a permission, closes this window and clicks the matching main-menu
 * item. Toggling the check box writes the LEMBRETE setting, but only while the box has focus,
 * which eventFilter tracks in marca_. The window closes itself when deactivated and is freed on
 * close.
 */
#include "app/FrmLembrete.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmPrincipal.h"
#include "app/FrmSobre.h"
#include "data/DM.h"
#include "platform/services/Session.h"
#include "platform/core/Clock.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TMenuItem.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace zedmar;

// The background of alternate rows in the receivables, payables and cheques grids, in that order.
const QColor TFrmLembrete::CorReceber = QColor(232, 255, 232);
const QColor TFrmLembrete::CorPagar = QColor(255, 224, 224);
const QColor TFrmLembrete::CorCheque = QColor(192, 222, 250);

namespace {

// Design size; the grids share the height and their columns follow the window's width.
constexpr int LarguraProjeto = 780;
// The design height, passed to resize() in the constructor before the user scaling.
constexpr int AlturaProjeto = 560;
// The left and right layout margin; ajustaColunas takes it off the window width twice.
constexpr int Margem = 35;

QTableWidget* novaGrade(QWidget* parent, const QString& name, const QStringList& titulos)
{
    // Starts with no rows and one column per title; preenche inserts the rows.
    auto* grid = new QTableWidget(0, int(titulos.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titulos);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // A minimum height of 60 keeps each grid visible when the three share a small window.
    grid->setMinimumHeight(60);
    return grid;
}

QLabel* novoTitulo(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

/// The statement of one of the three queries: its select list, then the join, the due dates
/// strictly between :d1 and :d2 and the open flag, then the order by the due date.
void reescreve(TADOQuery* query, const QString& select, const QString& where, const QString& order)
{
    // Closed before the text changes, so the new statement and its parameters take effect on Open.
    query->Close();
    query->SQL.Clear();
    query->SQL.Add(select);
    query->SQL.Add(where);
    query->SQL.Add(order);
    // Yesterday, today, tomorrow and the day after: both bounds are left out.
    const QDate today = Clock::today();
    // Both comparisons in the statement are strict, so when today is day 10 the entries due on
    // days 9 to 12 are listed.
    query->ParamByName(QStringLiteral("d1")).setValue(today.addDays(-2));
    query->ParamByName(QStringLiteral("d2")).setValue(today.addDays(3));
    query->Open();
}

/// Fills a grid with the shown fields of every record, odd record numbers on `cor`.
void preenche(QTableWidget* grid, TADOQuery* query, const QStringList& campos, const QColor& cor)
{
    // The grid is cleared first, so each call replaces what was shown.
    grid->setRowCount(0);
    QList<TField*> fields;
    // The fields are looked up once, in column order, before the loop.
    for (const QString& campo : campos)
        fields.append(query->FieldByName(campo));
    // Controls stay disabled while the cursor walks every record, and come back on only after the
    // cursor returns to the first record.
    query->DisableControls();
    query->First();
    int row = 0;
    while (!query->Eof()) {
        grid->insertRow(row);
        for (int col = 0; col < fields.size(); ++col) {
            auto* item = new QTableWidgetItem(fields[col]->DisplayText());
            // The last column, the amount, is right-aligned.
            if (col == fields.size() - 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (row % 2 == 0) // record numbers 1, 3, 5...
                item->setBackground(cor);
            grid->setItem(row, col, item);
        }
        ++row;
        query->Next();
    }
    query->First();
    query->EnableControls();
}

void larguras(QTableWidget* grid, int largura)
{
    // The four columns take 92% of the width: a 780-wide window leaves 710 pixels, which give 284,
    // 177, 85 and 106.
    static const int percentuais[] = {40, 25, 12, 15};
    for (int col = 0; col < 4; ++col)
        grid->setColumnWidth(col, largura * percentuais[col] / 100);
}

} // namespace

TFrmLembrete::TFrmLembrete(QWidget* owner) : TForm(owner, QStringLiteral("FrmLembrete"))
{
    // Opens as an MDI child window.
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Lembrete"));
    KeyPreview = true;
    resize(LarguraProjeto, AlturaProjeto);

    CheckBox1 = new QCheckBox(QStringLiteral("Mostrar Lembrete?"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("Tela de Lembrete Inicial"));
    // The filter sees the box's focus changes and sets marca_, which CheckBox1Click checks.
    CheckBox1->installEventFilter(this);

    // The three lists share what the window's height leaves them: the window fits a small
    // screen and the "Fechar" button stays in sight.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margem, 8, Margem, 8);
    layout->addWidget(CheckBox1);
    Label1 = novoTitulo(this, QStringLiteral("Label1"), QStringLiteral("Contas a Receber"));
    DBGrid1 = novaGrade(this, QStringLiteral("DBGrid1"),
                        {QStringLiteral("Cliente"), QStringLiteral("Plano de Conta"), QStringLiteral("Vencimento"),
                         QStringLiteral("Valor")});
    Label2 = novoTitulo(this, QStringLiteral("Label2"), QStringLiteral("Contas a Pagar"));
    DBGrid2 = novaGrade(this, QStringLiteral("DBGrid2"),
                        {QStringLiteral("Fornecedor"), QStringLiteral("Plano de Conta"), QStringLiteral("Vencimento"),
                         QStringLiteral("Valor")});
    Label3 = novoTitulo(this, QStringLiteral("Label3"), QStringLiteral("Cheque Pré-Datados"));
    DBGrid3 = novaGrade(this, QStringLiteral("DBGrid3"),
                        {QStringLiteral("Nome"), QStringLiteral("Nº Cheque"), QStringLiteral("Vencimento"),
                         QStringLiteral("Valor")});
    // Each grid gets stretch 1, so the three split the spare height equally while the titles and
    // the button keep their natural height.
    for (auto [label, grid] : {std::pair{Label1, DBGrid1}, std::pair{Label2, DBGrid2}, std::pair{Label3, DBGrid3}}) {
        layout->addWidget(label);
        layout->addWidget(grid, 1);
    }
    BitBtn1 = new QPushButton(QStringLiteral("Fechar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setMinimumWidth(100);
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);

    // A double click anywhere on a grid, rows or not, leads to its window.
    for (QTableWidget* grid : {DBGrid1, DBGrid2, DBGrid3})
        grid->viewport()->installEventFilter(this);
    bind(BitBtn1, &QPushButton::clicked, this, [this] { Close(); });
    bind(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });

    // The user's reference resolution, without the wide-1024 rule of the other windows.
    TDM* dm = DM();
    // The window is scaled to the user's resolution before the column widths are worked out from
    // its width.
    ScaleToUser(this);
    ajustaColunas();

    // The settings row fresh, unless a window is editing it right now.
    if (dm->QuConfig->State() == dsBrowse || dm->QuConfig->State() == dsInactive) {
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    TField* lembrete = dm->QuConfig->FindField(QStringLiteral("LEMBRETE"));
    // A missing LEMBRETE field, or any value other than "S", leaves the box unchecked. Checking it
    // here reaches CheckBox1Click through toggled, which writes nothing because the box has no
    // focus.
    CheckBox1->setChecked(lembrete && lembrete->AsString() == QLatin1String("S"));
    AtualizaContas();
    // The window shows itself at the end of construction.
    Show();
}

void TFrmLembrete::ajustaColunas()
{
    // The grids' usable width: the window width less both margins.
    const int largura = width() - 2 * Margem;
    for (QTableWidget* grid : {DBGrid1, DBGrid2, DBGrid3})
        larguras(grid, largura);
}

void TFrmLembrete::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Guards against a resize event that arrives before the last grid has been made; the other two
    // grids are made before it.
    if (DBGrid3)
        ajustaColunas();
}

void TFrmLembrete::AtualizaContas()
{
    TDM* dm = DM();
    // Only open entries are read, those whose flag column holds "N". Receivables and payables are
    // joined to the client or supplier and to the account plan, and cheques to the client only.
    reescreve(dm->QuReceber,
              QStringLiteral("select receber.*, cliente.codcli, cliente.nomcli, plano.codpla, plano.despla from receber, cliente, plano"),
              QStringLiteral("where receber.codcli = cliente.codcli and plano.codpla = receber.codpla and receber.venrec > :d1"
                             " and receber.venrec < :d2 and receber.conrec = \"N\""),
              QStringLiteral("order by receber.venrec"));
    reescreve(dm->QuPagar,
              QStringLiteral("select pagar.*, fornecedor.codfor, fornecedor.fanfor, plano.codpla, plano.despla from pagar, fornecedor, plano"),
              QStringLiteral("where pagar.codfor = fornecedor.codfor and plano.codpla = pagar.codpla and pagar.venpag > :d1"
                             " and pagar.venpag < :d2 and pagar.conpag = \"N\""),
              QStringLiteral("order by pagar.venpag"));
    reescreve(dm->QuCheque, QStringLiteral("select cheque.*, cliente.codcli, cliente.nomcli from cheque, cliente"),
              QStringLiteral("where cheque.codcli = cliente.codcli and cheque.venche > :d1 and cheque.venche < :d2"
                             " and cheque.conche = \"N\""),
              QStringLiteral("order by cheque.venche"));
    // Columns are filled by field name, and the amount is the fourth column in each grid.
    preenche(DBGrid1, dm->QuReceber,
             {QStringLiteral("NomCli"), QStringLiteral("DesPla"), QStringLiteral("VENREC"), QStringLiteral("VLRREC")},
             CorReceber);
    preenche(DBGrid2, dm->QuPagar,
             {QStringLiteral("NomFor"), QStringLiteral("DesPla"), QStringLiteral("VENPAG"), QStringLiteral("VLRPAG")},
             CorPagar);
    preenche(DBGrid3, dm->QuCheque,
             {QStringLiteral("nomcli"), QStringLiteral("NUMCHE"), QStringLiteral("VENCHE"), QStringLiteral("VLRCHE")},
             CorCheque);
}

void TFrmLembrete::abreContas(const QString& permissao, const QString& item)
{
    TFrmPrincipal* principal = FrmPrincipal();
    // The permission is checked first; this window closes and the menu item runs only after the
    // check returns, and if the main window has no item by that name, only the close happens.
    principal->ChecaPermissao(permissao);
    Close();
    if (TMenuItem* menuItem = principal->MenuItem(item))
        menuItem->Click();
}

// The receivables grid needs the ContaReceber permission and opens the receipts menu item.
void TFrmLembrete::DBGrid1DblClick()
{
    abreContas(QStringLiteral("ContaReceber"), QStringLiteral("RecebimentosdeContas1"));
}

void TFrmLembrete::DBGrid2DblClick()
{
    abreContas(QStringLiteral("ContaPagar"), QStringLiteral("Pagamentosdecontas1"));
}

void TFrmLembrete::DBGrid3DblClick()
{
    abreContas(QStringLiteral("Cheques"), QStringLiteral("ControledeCheques1"));
}

void TFrmLembrete::CheckBox1Click()
{
    // Acted on for every change made while the box has the focus, so the setting always
    // matches the box the user sees; loading the box is not a change of the setting.
    if (!marca_)
        return;
    TADOQuery* config = DM()->QuConfig;
    // The same refresh rule as in the constructor: a row already being edited keeps its pending
    // changes.
    if (config->State() == dsInactive || config->State() == dsBrowse) {
        // Read again: another workstation may have written the row since it was opened.
        config->Close();
        config->Open();
    }
    // Edit is called only from browse; a row already in edit or insert is written as it stands.
    if (config->State() == dsBrowse)
        config->Edit();
    // A failed write cancels the edit, so the query is not left half-changed, and the error goes
    // on to the caller.
    try {
        config->FieldByName(QStringLiteral("LEMBRETE"))
            ->setAsString(CheckBox1->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
        config->Post();
    } catch (...) {
        config->Cancel();
        throw;
    }
}

void TFrmLembrete::FormClose(TCloseAction& action)
{
    // The window is deleted when it closes.
    action = caFree;
}

void TFrmLembrete::FormDeactivate()
{
    // Another window was activated: the reminder goes away by itself.
    Close();
}

void TFrmLembrete::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 is handled here: the key is set to 0 and the window closes.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        Close();
    }
}

bool TFrmLembrete::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckBox1) {
        if (event->type() == QEvent::FocusIn)
            marca_ = true;
        else if (event->type() == QEvent::FocusOut)
            marca_ = false;
        // Returning false lets the box still handle its own focus events.
        return false;
    }
    // A double click on one of the three viewports runs that grid's handler through guarded and is
    // consumed; on any other object it goes to the base filter.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == DBGrid1->viewport())
            guarded([this] { DBGrid1DblClick(); });
        else if (watched == DBGrid2->viewport())
            guarded([this] { DBGrid2DblClick(); });
        else if (watched == DBGrid3->viewport())
            guarded([this] { DBGrid3DblClick(); });
        else
            return TForm::eventFilter(watched, event);
        return true;
    }
    return TForm::eventFilter(watched, event);
}

namespace zedmar {

void registerLembreteForms()
{
    auto& catalog = FormCatalog::instance();
    // Registers the reminder window and the about window in the form catalog, each under the name
    // and class name given.
    catalog.add<TFrmLembrete>(QStringLiteral("Lembrete2"), QStringLiteral("TFrmLembrete"));
    catalog.add<TFrmSobre>(QStringLiteral("Verso1"), QStringLiteral("TFrmSobre"));
}

} // namespace zedmar
