/*
 * Shows one customer's purchase history as five read-only lists. Each list has its own query, data
 * source and grid, built from the static Documento table. The table's order (orders, invoices,
 * quick sales, service orders, bar orders) is the list index used by the grid pointer array,
 * documentoQuery and AbreDocumento. FormShow sets the column widths once from width fractions.
 * FormActivate reloads every list for the selected customer, shows only the non-empty ones and
 * shares the height among them. A double click reopens the document in its shared query, resets
 * the customer list, opens the document's menu item and hides this window.
 */
#include "registers/UClienteDetalhe.h"

#include "registers/UCliente.h"

#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TDBGrid.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace zedmar {

namespace {

// Each entry describes one list: grid name, item query, columns, width fractions, the result
// column holding the document number, and the table and key column used to reopen the document. It
// also holds the menu item that opens the document and the tint of odd rows.
struct Documento {
    const char* grade;
    // The items of the customer's documents, newest document first; product and salesperson
    // names come with them, so items of products hidden from the lists still show their name.
    const char* sql;
    QList<TColumn> colunas;
    QList<double> fracoes;
    const char* chave;
    const char* tabela; ///< the document's table and key column in its shared query
    const char* coluna;
    const char* menu;
    QColor cor;
};

// Maps a list index to the shared DM query of that document kind. Index 4 and any larger index
// give QuPedido2, matching the bar-order entry.
TADOQuery* documentoQuery(int lista)
{
    TDM* dm = DM();
    switch (lista) {
    case 0: return dm->QuPedido;
    case 1: return dm->QuNFSaida;
    case 2: return dm->QuVenda;
    case 3: return dm->QuOS;
    default: return dm->QuPedido2;
    }
}

const QList<Documento>& documentos()
{
    // The seven fractions match the seven columns of a list that has a person column. The
    // quick-sale entry has no person column and passes its own six fractions.
    static const QList<double> fracoes = {.06, .08, .15, .4, .06, .1, .1};
    // Builds the common column list. An empty person caption leaves the person column out, so that
    // list has one column fewer.
    auto itens = [](const QString& numero, const QString& pessoa) {
        QList<TColumn> c = {TColumn{QStringLiteral("numero"), numero, 0, true},
                            TColumn{QStringLiteral("emissao"), QStringLiteral("Emissão"), 0, true}};
        if (!pessoa.isEmpty())
            c << TColumn{QStringLiteral("pessoa"), pessoa, 0, true};
        c << TColumn{QStringLiteral("produto"), QStringLiteral("Produto"), 0, true}
          << TColumn{QStringLiteral("qtdpro"), QStringLiteral("Qtd."), 0, true}
          << TColumn{QStringLiteral("prepro"), QStringLiteral("Preço"), 0, true}
          << TColumn{QStringLiteral("totpro"), QStringLiteral("Total"), 0, true};
        return c;
    };
    // The table is built once. Its entry order must stay in step with the grades array in the
    // constructor and with documentoQuery.
    static const QList<Documento> lista = {
        {"RxDBGrid1",
         "select pedido.codped as numero, pedido.datped as emissao, vendedor.nomven as pessoa, produto.despro as produto, "
         "pedidoprod.qtdpro, pedidoprod.prepro, pedidoprod.totpro from pedidoprod inner join pedido on "
         "(pedido.codped=pedidoprod.codped) left join produto on (produto.codpro=pedidoprod.codpro) left join vendedor "
         "on (vendedor.codven=pedido.codven) where pedido.codcli = :codcli order by pedido.codped desc",
         itens(QStringLiteral("Pedido"), QStringLiteral("Vendedor")), fracoes, "numero", "pedido", "codped",
         "PedidosdeVenda1", QColor(232, 255, 232)},
        {"RxDBGrid3",
         "select nfsaida.numenfs as numero, nfsaida.emisnfs as emissao, vendedor.nomven as pessoa, produto.despro as "
         "produto, nfsaidaprod.qtdpro, nfsaidaprod.prepro, nfsaidaprod.totpro from nfsaidaprod inner join nfsaida on "
         "(nfsaida.codnfs=nfsaidaprod.codnfs) left join produto on (produto.codpro=nfsaidaprod.codpro) left join "
         "vendedor on (vendedor.codven=nfsaida.codven) where nfsaida.codcli = :codcli order by nfsaida.codnfs desc",
         itens(QStringLiteral("Nota (NF-e)"), QStringLiteral("Vendedor")), fracoes, "numero", "nfsaida", "numenfs",
         "NotaFiscaldeSada1", QColor(224, 226, 235)},
        {"RxDBGrid4",
         "select venda.codven as numero, venda.datven as emissao, produto.despro as produto, vendaprod.qtdpro, "
         "vendaprod.prepro, vendaprod.totpro from vendaprod inner join venda on (venda.codven=vendaprod.codven) left "
         "join produto on (produto.codpro=vendaprod.codpro) where venda.codcli = :codcli order by venda.codven desc",
         itens(QStringLiteral("Venda"), QString()),
         {.06, .08, .55, .06, .1, .1},
         "numero",
         "venda",
         "codven",
         "VendaRpida1",
         QColor(255, 222, 187)},
        {"RxDBGrid5",
         "select os.codos as numero, os.emios as emissao, funcionario.nomfun as pessoa, produto.despro as produto, "
         "osprod.qtdpro, osprod.prepro, osprod.totpro from osprod inner join os on (os.codos=osprod.codos) left join "
         "produto on (produto.codpro=osprod.codpro) left join funcionario on (funcionario.codfun=os.codfun) where "
         "os.codcli = :codcli order by os.codos desc",
         itens(QStringLiteral("O.S"), QStringLiteral("Funcionário")), fracoes, "numero", "os", "codos",
         "OrdemdeServio1", QColor(255, 238, 187)},
        {"RxDBGrid6",
         "select pedido2.codped as numero, pedido2.datped as emissao, vendedor.nomven as pessoa, produto.despro as "
         "produto, pedidoprod2.qtdpro, pedidoprod2.prepro, pedidoprod2.totpro from pedidoprod2 inner join pedido2 on "
         "(pedido2.codped=pedidoprod2.codped) left join produto on (produto.codpro=pedidoprod2.codpro) left join "
         "vendedor on (vendedor.codven=pedido2.codven) where pedido2.codcli = :codcli order by pedido2.codped desc",
         itens(QStringLiteral("Pedido (Bar)"), QStringLiteral("Vendedor")), fracoes, "numero", "pedido2", "codped",
         "PedidosRestaurante1", QColor(255, 255, 204)},
    };
    return lista;
}

} // namespace

// The QPointer is reset if the window is destroyed, and then the next call builds a new one.
TFrmClienteDetalhe* TFrmClienteDetalhe::instance()
{
    static QPointer<TFrmClienteDetalhe> janela;
    if (!janela)
        janela = new TFrmClienteDetalhe(nullptr);
    return janela;
}

TFrmClienteDetalhe::TFrmClienteDetalhe(QWidget* owner) : TForm(owner, QStringLiteral("FrmClienteDetalhe"))
{
    setFormStyle(fsNormal);
    KeyPreview = true;
    setCaption(QStringLiteral("Histórico de Compras"));
    auto* layout = new QVBoxLayout(this);
    lblcadastrarcidades = new QLabel(this);
    lblcadastrarcidades->setObjectName(QStringLiteral("lblcadastrarcidades"));
    QFont f = lblcadastrarcidades->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblcadastrarcidades->setFont(f);
    layout->addWidget(lblcadastrarcidades);
    // The pointer array follows the order of documentos(), so writing through grades[i] sets the
    // matching public grid member.
    TDBGrid** grades[] = {&RxDBGrid1, &RxDBGrid3, &RxDBGrid4, &RxDBGrid5, &RxDBGrid6};
    for (int i = 0; i < documentos().size(); ++i) {
        const Documento& d = documentos().at(i);
        // Each list gets its own query on the shared connection, owned by this form. Its :codcli
        // parameter is only filled in FormActivate.
        auto* q = new TADOQuery(this, DM()->Connect);
        q->SQL.Add(QString::fromLatin1(d.sql));
        auto* ds = new TDataSource(this, q);
        auto* g = new TDBGrid(this, QString::fromLatin1(d.grade));
        g->setReadOnly(true);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setToolTip(QStringLiteral("\"2 Cliques\" para Consultar"));
        g->setDataSource(ds);
        g->setColumns(d.colunas);
        g->OddRowColor = d.cor;
        g->setOddRowTint(true);
        // Grids start hidden. FormActivate shows only those whose query returned rows.
        g->hide();
        layout->addWidget(g);
        *grades[i] = g;
        // The lambda captures the list index, so AbreDocumento knows which list's query the
        // clicked row belongs to.
        bind(g, &TDBGrid::cellDoubleClicked, this, [this, i](int row, int) { AbreDocumento(i, row); });
        listas_.append({q, ds, g});
    }
    layout->addStretch(1);
}

void TFrmClienteDetalhe::Mostra()
{
    setWindowState(wsMaximized);
    Show();
    activateWindow();
    // Called directly so that each Mostra refills the lists for the register's current customer.
    FormActivate();
}

void TFrmClienteDetalhe::FormShow()
{
    // escalado_ makes the column sizing run once. Later changes to the window size do not rescale
    // the columns.
    if (escalado_)
        return;
    escalado_ = true;
    // Example: a width of 1470 gives 1400 to share out, and a first-column fraction of .06 gives
    // it 84 pixels.
    const int largura = width() - 70;
    for (int i = 0; i < listas_.size(); ++i) {
        const QList<double>& fracoes = documentos().at(i).fracoes;
        for (int c = 0; c < fracoes.size(); ++c)
            listas_.at(i).grid->setColumnWidth(c, int(std::lround(largura * fracoes.at(c))));
    }
}

void TFrmClienteDetalhe::FormActivate()
{
    lblcadastrarcidades->setText(TFrmCliente::TituloHistorico());
    int visiveis = 0;
    for (const Grade& l : listas_) {
        l.query->Close();
        // The same customer code feeds all five queries. Each query is closed first, so the new
        // parameter takes effect on Open.
        l.query->ParamByName(QStringLiteral("codcli")).setValue(TFrmCliente::ClienteSelecionado().toInt());
        l.query->Open();
        const bool tem = !l.query->IsEmpty();
        l.grid->setVisible(tem);
        visiveis += tem ? 1 : 0;
    }
    // When every list is empty nothing is shown, and this return also avoids dividing by zero
    // below.
    if (visiveis == 0)
        return;
    // Example: a height of 700 with three non-empty lists gives each visible grid (700 - 100) / 3
    // = 200 pixels.
    const int altura = int(std::lround(double(height() - 100) / visiveis));
    for (const Grade& l : listas_)
        if (l.grid->isVisibleTo(this))
            l.grid->setFixedHeight(altura);
}

void TFrmClienteDetalhe::FormDeactivate()
{
    // The window hides as soon as it loses activation, for example when the opened document window
    // takes the focus.
    hide();
}

void TFrmClienteDetalhe::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        key = 0;
        hide();
    }
}

void TFrmClienteDetalhe::AbreDocumento(int lista, int row)
{
    TADOQuery* itens = listas_.at(lista).query;
    // Ignores clicks on an inactive list or on a row outside the loaded records.
    if (!itens->Active() || row < 0 || row >= itens->RecordCount())
        return;
    // Record numbers are 1-based, so grid row 0 is record 1.
    itens->setRecNo(row + 1);
    const Documento& d = documentos().at(lista);
    // Every item query names its document number "numero". A null number opens nothing.
    const QVariant chave = itens->FieldByName(QString::fromLatin1(d.chave))->Value();
    if (chave.isNull())
        return;
    TADOQuery* doc = documentoQuery(lista);
    doc->Close();
    doc->SQL.Clear();
    // Rebuilds the shared document query as select * from the entry's table where its key column =
    // :chave. The key is passed as text.
    doc->SQL.Add(QStringLiteral("select * from ") + QString::fromLatin1(d.tabela));
    doc->SQL.Add(QStringLiteral("where ") + QString::fromLatin1(d.coluna) + QStringLiteral(" = :chave"));
    doc->ParamByName(QStringLiteral("chave")).setValue(chave.toString());
    doc->Open();
    // QuCliente is reopened over every customer, sorted by name, which replaces whatever filter or
    // single-row selection it held.
    TADOQuery* c = DM()->QuCliente;
    c->Close();
    c->SQL.Clear();
    c->SQL.Add(QStringLiteral("select * from cliente"));
    c->SQL.Add(QStringLiteral("order by cliente.nomcli"));
    c->Open();
    // The document window reads the customer of this history while it is created; taking the
    // focus, it closes this window.
    FormCatalog::instance().openItem(QString::fromLatin1(d.menu));
    hide();
}

} // namespace zedmar
