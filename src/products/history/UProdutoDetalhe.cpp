/*
 * Shows every document line that mentions the register's current product, with one read-only grid
 * and one query per document kind in tipos(). The constructor builds queries and grids in tipos()
 * order, so index i in grades, consultas_ and tipos() always names the same kind. Atualiza reruns
 * each query the user has the right to, shows only the grids that have lines, then calls
 * dimensiona to split the width by each kind's shares and the height among the grids on show. A
 * double-click goes to AbreDocumento, which passes the row's key to the setter in abridores() and
 * opens the kind's menu item. The single window is kept in g_instancia and reached through
 * instancia() and Mostra().
 */
#include "products/history/UProdutoDetalhe.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"
#include "platform/services/Session.h"
#include "products/register/UProduto.h"
#include "products/stock/MovimentoEstoque.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace zedmar {

namespace {

// Guarded pointer: it turns null when the window is destroyed, so instancia() builds a new one
// instead of handing back a dangling pointer.
QPointer<TFrmProdutoDetalhe> g_instancia;

// Tooltip shared by every grid, pointing to the double-click that AbreDocumento handles.
const QString kDica = QStringLiteral("\"2 Cliques\" para Consultar");

// Width shares for the seven-column kinds, in column order. They add up to 0.95 of the usable
// width, so the columns do not fill the whole grid.
QList<double> fracoesPedido() { return {0.06, 0.08, 0.15, 0.40, 0.06, 0.10, 0.10}; }
// Shares for the six-column kinds; these also add up to 0.95.
QList<double> fracoesVenda() { return {0.06, 0.08, 0.55, 0.06, 0.10, 0.10}; }

} // namespace

// Built on the first call as a function-local static and returned by reference. An entry's
// position is the index used by grades and consultas_. Each select has no where clause because
// Atualiza appends the product filter, and dimensiona applies fracoes to the grid's columns by
// position.
const QList<TFrmProdutoDetalhe::Tipo>& TFrmProdutoDetalhe::tipos()
{
    // Display order, top to bottom. The names come joined in by code (left joins: a line whose
    // customer or seller is gone still shows).
    static const QList<Tipo> lista{
        {QStringLiteral("RxDBGrid2"), QStringLiteral("QuProdutoDetalheNFE"), QStringLiteral("NFENTRADA"), QStringLiteral("nfentradaprod"),
         QStringLiteral("select nfentrada.numenfe, nfentrada.emisnfe, nfentrada.codfor, fornecedor.fanfor as fornecedor, nfentradaprod.qtdpro, "
                        "nfentradaprod.custoliq, nfentradaprod.cuspro, nfentradaprod.totpro from nfentradaprod inner join nfentrada on "
                        "(nfentrada.codnfe=nfentradaprod.codnfe) left join fornecedor on fornecedor.codfor = nfentrada.codfor"),
         QStringLiteral("order by nfentrada.codnfe desc"), QStringLiteral("numenfe"), QStringLiteral("PedidosdeCompra1"),
         {{"numenfe", "NF Compra"}, {"emisnfe", "Entrada"}, {"fornecedor", "Fornecedor"}, {"qtdpro", "Qtd."}, {"cuspro", "Custo"}, {"custoliq", "Custo +Imp"}, {"totpro", "Total"}},
         {0.06, 0.08, 0.45, 0.06, 0.10, 0.10, 0.10}, QColor(255, 217, 217)},
        {QStringLiteral("RxDBGrid7"), QStringLiteral("QuProdutoDetalheENTEST"), QStringLiteral("ENTESTOQUE"), QStringLiteral("entestoqueprod"),
         QStringLiteral("select entestoque.codent, entestoque.datent, entestoque.codfor, fornecedor.fanfor as fornecedor, entestoqueprod.qtdpro, "
                        "entestoqueprod.cuspro, entestoqueprod.totpro, entestoqueprod.codpro from entestoqueprod inner join entestoque on "
                        "(entestoque.codent=entestoqueprod.codent) left join fornecedor on fornecedor.codfor = entestoque.codfor"),
         QStringLiteral("order by entestoque.codent desc"), QStringLiteral("codent"), QStringLiteral("Movimentaodeentrada1"),
         {{"codent", "Mov. Entr."}, {"datent", "Emissão"}, {"fornecedor", "Fonecedor"}, {"qtdpro", "Qtd."}, {"cuspro", "Custo"}, {"totpro", "Total"}},
         {0.06, 0.08, 0.55, 0.06, 0.10, 0.10}, QColor(255, 217, 217)},
        {QStringLiteral("RxDBGrid1"), QStringLiteral("QuProdutoDetalhePed"), QStringLiteral("PEDIDODEVENDA"), QStringLiteral("pedidoprod"),
         QStringLiteral("select pedido.codped, pedido.datped, pedido.codcli, pedido.codven, vendedor.nomven as vendedor, cliente.nomcli as cliente, "
                        "pedidoprod.qtdpro, pedidoprod.prepro, pedidoprod.totpro, pedidoprod.codpro from pedidoprod inner join pedido on "
                        "(pedido.codped=pedidoprod.codped) left join vendedor on vendedor.codven = pedido.codven left join cliente on cliente.codcli = pedido.codcli"),
         QStringLiteral("order by pedido.codped desc"), QStringLiteral("codped"), QStringLiteral("PedidosdeVenda1"),
         {{"codped", "Pedido"}, {"datped", "Emissão"}, {"vendedor", "Vendedor"}, {"cliente", "Cliente"}, {"qtdpro", "Qtd."}, {"prepro", "Preço"}, {"totpro", "Total"}},
         fracoesPedido(), QColor(232, 255, 232)},
        {QStringLiteral("RxDBGrid5"), QStringLiteral("QuProdutoDetalheOS"), QStringLiteral("ORDEMDESERVICO"), QStringLiteral("osprod"),
         QStringLiteral("select os.codos, os.emios, os.codcli, os.codfun, funcionario.nomfun as funcionario, cliente.nomcli as cliente, osprod.qtdpro, "
                        "osprod.prepro, osprod.totpro, osprod.codpro from osprod inner join os on (os.codos=osprod.codos) left join funcionario on "
                        "funcionario.codfun = os.codfun left join cliente on cliente.codcli = os.codcli"),
         QStringLiteral("order by os.codos desc"), QStringLiteral("codos"), QStringLiteral("OrdemdeServio1"),
         {{"codos", "O.S"}, {"emios", "Emissão"}, {"funcionario", "Funcionário"}, {"cliente", "Cliente"}, {"qtdpro", "Qtd."}, {"prepro", "Preço"}, {"totpro", "Total"}},
         fracoesPedido(), QColor(255, 238, 187)},
        {QStringLiteral("RxDBGrid6"), QStringLiteral("QuProdutoDetalhePed2"), QStringLiteral("PEDIDO2"), QStringLiteral("pedidoprod2"),
         QStringLiteral("select pedido2.codped, pedido2.datped, pedido2.codcli, pedido2.codven, vendedor.nomven as vendedor, cliente.nomcli as cliente, "
                        "pedidoprod2.qtdpro, pedidoprod2.prepro, pedidoprod2.totpro, pedidoprod2.codpro from pedidoprod2 inner join pedido2 on "
                        "(pedido2.codped=pedidoprod2.codped) left join vendedor on vendedor.codven = pedido2.codven left join cliente on cliente.codcli = pedido2.codcli"),
         QStringLiteral("order by pedido2.codped desc"), QStringLiteral("codped"), QStringLiteral("PedidosRestaurante1"),
         {{"codped", "Pedido (Bar)"}, {"datped", "Emissão"}, {"vendedor", "Vendedor"}, {"cliente", "Cliente"}, {"qtdpro", "Qtd."}, {"prepro", "Preço"}, {"totpro", "Total"}},
         fracoesPedido(), QColor(255, 255, 204)},
        {QStringLiteral("RxDBGrid4"), QStringLiteral("QuProdutoDetalheVEN"), QStringLiteral("VENDARAPIDA"), QStringLiteral("vendaprod"),
         QStringLiteral("select vendaprod.codpro, venda.codven, venda.codcli, cliente.nomcli as cliente, venda.datven, vendaprod.qtdpro, vendaprod.prepro, "
                        "vendaprod.totpro from vendaprod inner join venda on (venda.codven=vendaprod.codven) left join cliente on cliente.codcli = venda.codcli"),
         QStringLiteral("order by venda.codven desc"), QStringLiteral("codven"), QStringLiteral("VendaRpida1"),
         {{"codven", "Venda"}, {"datven", "Emissão"}, {"cliente", "Cliente"}, {"qtdpro", "Qtd."}, {"prepro", "Preço"}, {"totpro", "Total"}},
         fracoesVenda(), QColor(255, 222, 187)},
        {QStringLiteral("RxDBGrid3"), QStringLiteral("QuProdutoDetalheNFS"), QStringLiteral("NFSAIDA"), QStringLiteral("nfsaidaprod"),
         QStringLiteral("select nfsaida.numenfs, nfsaida.emisnfs, nfsaida.codcli, nfsaida.codven, vendedor.nomven as vendedor, cliente.nomcli as cliente, "
                        "nfsaidaprod.qtdpro, nfsaidaprod.prepro, nfsaidaprod.totpro, nfsaidaprod.codpro from nfsaidaprod inner join nfsaida on "
                        "(nfsaida.codnfs=nfsaidaprod.codnfs) left join vendedor on vendedor.codven = nfsaida.codven left join cliente on cliente.codcli = nfsaida.codcli"),
         QStringLiteral("order by nfsaida.codnfs desc"), QStringLiteral("numenfs"), QStringLiteral("NotaFiscaldeSada1"),
         {{"numenfs", "Nota (NF-e)"}, {"emisnfs", "Emissão"}, {"vendedor", "Vendedor"}, {"cliente", "Cliente"}, {"qtdpro", "Qtd."}, {"prepro", "Preço"}, {"totpro", "Total"}},
         fracoesPedido(), QColor(224, 226, 235)},
        {QStringLiteral("RxDBGrid8"), QStringLiteral("QuProdutoDetalheSAIEST"), QStringLiteral("SAIESTOQUE"), QStringLiteral("saiestoqueprod"),
         QStringLiteral("select saiestoque.codsai, saiestoque.datsai, saiestoque.codcli, cliente.nomcli as cliente, saiestoqueprod.qtdpro, "
                        "saiestoqueprod.cuspro, saiestoqueprod.totpro, saiestoqueprod.codpro from saiestoqueprod inner join saiestoque on "
                        "(saiestoque.codsai=saiestoqueprod.codsai) left join cliente on cliente.codcli = saiestoque.codcli"),
         QStringLiteral("order by saiestoque.codsai desc"), QStringLiteral("codsai"), QStringLiteral("MovimentaodeSada1"),
         {{"codsai", "Mov. Saída"}, {"datsai", "Emissão"}, {"cliente", "cliente"}, {"qtdpro", "Qtd."}, {"cuspro", "Custo"}, {"totpro", "Total"}},
         fracoesVenda(), QColor(232, 255, 232)},
    };
    return lista;
}

// A function-local static, so the map exists before any area registers into it, whatever order
// static initialisation runs in. A menu item with no entry gets no setter call in AbreDocumento,
// but its form is still opened.
QHash<QString, std::function<void(const QString&)>>& TFrmProdutoDetalhe::abridores()
{
    static QHash<QString, std::function<void(const QString&)>> mapa;
    return mapa;
}

// Puts the summary label on top, then for each kind adds a query on the shared connection, its
// data source and a grid. Grids start hidden, so nothing shows until Atualiza finds lines.
TFrmProdutoDetalhe::TFrmProdutoDetalhe(QWidget* owner) : TForm(owner, QStringLiteral("FrmProdutoDetalhe"))
{
    setWindowTitle(QStringLiteral("Detalhes do Produto"));
    KeyPreview = true;
    // Same size as the reference that FormActivate passes to ScaleFromReference.
    resize(1280, 720);
    auto* v = new QVBoxLayout(this);
    lblcadastrarcidades = new QLabel(this);
    lblcadastrarcidades->setObjectName(QStringLiteral("lblcadastrarcidades"));
    QFont f = lblcadastrarcidades->font();
    f.setBold(true);
    lblcadastrarcidades->setFont(f);
    v->addWidget(lblcadastrarcidades);
    const auto& lista = tipos();
    for (int i = 0; i < lista.size(); ++i) {
        const Tipo& t = lista.at(i);
        auto* q = new TADOQuery(this, DM()->Connect);
        q->setObjectName(t.consulta);
        auto* ds = new TDataSource(this, q);
        auto* g = new TDBGrid(this, t.grade);
        g->setDataSource(ds);
        g->setReadOnly(true);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->OddRowColor = t.cor;
        g->setToolTip(kDica);
        g->hide();
        // Each column starts at 80 pixels; dimensiona replaces this with the kind's share once the
        // window has a size.
        QList<TColumn> cols;
        for (const auto& c : t.colunas)
            cols << TColumn{c.first, c.second, 80};
        g->setColumns(cols);
        v->addWidget(g);
        // Captures the kind's index, so the handler finds the query and the Tipo by position; the
        // column argument is ignored.
        bind(g, &TDBGrid::cellDoubleClicked, this, [this, i](int row, int) { AbreDocumento(i, row); });
        // Appended together with grades so both lists stay aligned with tipos().
        consultas_ << q;
        grades << g;
    }
    v->addStretch(1);
}

TFrmProdutoDetalhe* TFrmProdutoDetalhe::instancia()
{
    // Created without an owner. After the window is destroyed, the next call builds a fresh one.
    if (!g_instancia)
        g_instancia = new TFrmProdutoDetalhe(nullptr);
    return g_instancia;
}

void TFrmProdutoDetalhe::Mostra()
{
    TFrmProdutoDetalhe* f = instancia();
    f->Show();
    f->raise();
    f->activateWindow();
    // Refreshes after raising, so the grids show the register's product at the moment of the call.
    f->Atualiza();
}

void TFrmProdutoDetalhe::FormActivate()
{
    // Scales only at the first activation; escalado_ stops later activations from scaling again,
    // while the data is refreshed on every activation.
    if (!escalado_) {
        escalado_ = true;
        ScaleFromReference(1280, 720);
    }
    Atualiza();
}

void TFrmProdutoDetalhe::Atualiza()
{
    // The heading and the product code are both read from the register, so the window always
    // follows whatever product the register has selected.
    lblcadastrarcidades->setText(TFrmProduto::PegaResumoProdutoAtual());
    bool ok = false;
    const int codigo = TFrmProduto::PegaCodProdutoAtual().toInt(&ok);
    // Refresh order: purchase, orders, outgoing invoices, quick sales, service orders, bar
    // orders, stock-in, stock-out; what is shown follows each kind's right.
    const auto& lista = tipos();
    int mostradas = 0;
    for (int i = 0; i < lista.size(); ++i) {
        const Tipo& t = lista.at(i);
        // Only the exact value "S" grants a kind. A kind without the right is skipped, so its grid
        // keeps the visibility it had, which is hidden unless an earlier call showed it.
        if (Session::current().value(t.permissao) != QLatin1String("S"))
            continue;
        TADOQuery* q = consultas_.at(i);
        q->Close();
        q->SQL.Clear();
        q->SQL.Add(t.select);
        // The filter goes between the select and its order by. The table name comes from
        // tabelaItens and the product code is bound as a parameter.
        q->SQL.Add(QStringLiteral("where %1.codpro = :codpro").arg(t.tabelaItens));
        q->SQL.Add(t.ordem);
        // A code that does not parse as an integer binds -1 instead; for example, an empty code
        // gives ok false and the query looks for codpro -1.
        q->ParamByName(QStringLiteral("codpro")).setValue(ok ? codigo : -1);
        q->Open();
        // Field formats are set by column name after each open. Names starting with dat or emi
        // show as dates, qtdpro gets three decimals, and the four money columns show as currency.
        // Codes and names keep their defaults.
        for (int f = 0; f < q->FieldCount(); ++f) {
            TField* fld = q->Fields(f);
            const QString n = fld->FieldName().toLower();
            if (n.startsWith(QLatin1String("dat")) || n.startsWith(QLatin1String("emi")))
                fld->setDisplayFormat(QStringLiteral("dd/mm/yy"));
            else if (n == QLatin1String("qtdpro"))
                fld->setDisplayFormat(QStringLiteral("#0.000"));
            else if (n == QLatin1String("cuspro") || n == QLatin1String("custoliq") || n == QLatin1String("prepro") || n == QLatin1String("totpro"))
                fld->setCurrency(true);
        }
        grades.at(i)->Refresh();
        // A kind with no lines for the product stays hidden, and the grids that are shown share
        // its height.
        grades.at(i)->setVisible(!q->IsEmpty());
    }
    // Counts from each grid's state rather than from the loop, so a grid skipped for lack of the
    // right still counts if an earlier call left it visible.
    for (TDBGrid* g : grades)
        if (!g->isHidden())
            ++mostradas;
    mostradas_ = mostradas;
    // Sizes are worked out only after the count is known, because each grid's height depends on
    // how many are shown.
    dimensiona();
}

void TFrmProdutoDetalhe::dimensiona()
{
    const auto& lista = tipos();
    // The usable width is the window less 70 pixels; for example, at 1280 wide it is 1210, and a
    // 0.40 share gives 484 pixels.
    const int largura = width() - 70;
    for (int i = 0; i < grades.size(); ++i) {
        TDBGrid* g = grades.at(i);
        // A grid is never narrower than 100 pixels, but its columns are still sized from largura.
        g->setFixedWidth(std::max(largura, 100));
        const auto& fr = lista.at(i).fracoes;
        for (int c = 0; c < fr.size(); ++c)
            g->setColumnWidth(c, int(std::lround(largura * fr.at(c))));
        // The window height less 100 is split evenly among the shown grids: at 720 high with three
        // shown, each gets 620/3 rounded, which is 207. When none are shown, heights stay as they
        // were.
        if (mostradas_ > 0)
            g->setFixedHeight(int(std::lround(double(height() - 100) / mostradas_)));
    }
}

void TFrmProdutoDetalhe::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    // Recomputes column widths and grid heights from the new size after the base class has handled
    // the event.
    dimensiona();
}

void TFrmProdutoDetalhe::AbreDocumento(int tipo, int row)
{
    // Rejects an index that names no kind; after that, a closed query or a row outside the result
    // opens nothing.
    if (tipo < 0 || tipo >= consultas_.size())
        return;
    TADOQuery* q = consultas_.at(tipo);
    const Tipo& t = tipos().at(tipo);
    if (!q->Active() || row < 0 || row >= q->RecordCount())
        return;
    // RecNo counts from 1 and the grid row from 0, so grid row 0 is record 1.
    q->setRecNo(row + 1);
    const QString codigo = q->FieldByName(t.chave)->AsString();
    // A row with an empty key opens nothing.
    if (codigo.isEmpty())
        return;
    // Reads the product code before the product list is reloaded, then relocates the reloaded list
    // on that code so it stays on the same product.
    const QString produto = TFrmProduto::PegaCodProdutoAtual();
    listaProdutos(true, QStringLiteral("order by produto.despro"));
    TADOQuery* p = DM()->QuProduto;
    p->Locate(QStringLiteral("CODPRO"), produto.toInt());
    // The setter runs only if the document's area registered one for this menu item; the menu item
    // is opened either way.
    if (const auto abre = abridores().value(t.menuItem))
        abre(codigo);
    TFrmProduto::DefineProdutoAbrir(produto);
    // Hides before opening, so the document form comes up without this window in front of it.
    hide();
    FormCatalog::instance().openItem(t.menuItem);
}

void TFrmProdutoDetalhe::FormDeactivate()
{
    // Hides on losing activation; the window stays alive and Mostra brings it back with fresh
    // data.
    hide();
}

void TFrmProdutoDetalhe::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Alt+F4 hides the window instead of closing it, and key is set to 0 to mark it handled, so
    // the single instance survives for the next Mostra.
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        hide();
    }
}

} // namespace zedmar
