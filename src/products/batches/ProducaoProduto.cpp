/*
 * Builds and drives the production tab of the product register. It lists, in DM()->QuProducao, the
 * component products and quantities that make up the product under the cursor of DM()->QuProduto.
 * Two lookup combos, one by code and one by description, both write the component into CODPRODUCAO
 * from the list in DM()->QuProducaoListaProd, and choosing a component fills its unit. Saving a
 * row posts it with the product's code and then writes the "Invisível" checkbox into the component
 * product's own row. The tab shares navegadorAba and ConfirmaExclusao with the batches tab, and
 * its print button opens the Producao report filtered to this product.
 */
#include "products/batches/ProducaoProduto.h"

#include "products/batches/LotesProduto.h"

#include "data/DM.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBComboBox.h"
#include "platform/forms/TDBEdit.h"
#include "platform/forms/TDBGrid.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/services/Session.h"
#include "platform/print/Report.h"
#include "reports/ReportMenus.h"
#include "reports/UDmRel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zedmar::products {

namespace {

TADOQuery* itens()
{
    return DM()->QuProducao;
}

TADOQuery* produto()
{
    return DM()->QuProduto;
}

// This message is shown when GravaItem rejects a row without a component or with a null or zero
// quantity.
const QString kInforme = QStringLiteral("Informe o Item e a Quantidade corretamente.");

} // namespace

TabProducaoProduto::TabProducaoProduto(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet5"));
    TDataSource* ds = DM()->DsProducao;
    auto* v = new QVBoxLayout(this);
    auto* ajuda = new QLabel(QStringLiteral("Adicione os Itens e a Quantidade necessária para a produção deste Produto.\n"
                                            "A baixa do estoque dos itens aqui informados, será efetuada automaticamente no "
                                            "momento da venda ou produção."),
                             this);
    v->addWidget(ajuda);

    GroupBox1 = new QGroupBox(QStringLiteral("Descrição: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox3"));
    auto* g = new QGridLayout(GroupBox1);
    // Both combos edit the same field, CODPRODUCAO, with the list's CODPRO as key and differ only
    // in the column shown. Each one fills the unit when a component is chosen.
    auto lista = [&](const char* nome, const char* campoLista) {
        auto* c = new TDBLookupComboBox(GroupBox1, QLatin1String(nome));
        c->setDataSource(ds);
        c->setDataField(QStringLiteral("CODPRODUCAO"));
        c->setListSource(DM()->DsProducaoListaProd);
        c->setKeyField(QStringLiteral("CODPRO"));
        c->setListField(QLatin1String(campoLista));
        bind(c, &QComboBox::activated, this, [this, c] { componenteEscolhido(c); });
        return c;
    };
    DBLookupCodigo = lista("DBLookupComboBox4", "IDEPRO");
    DBLookupDescricao = lista("DBLookupComboBox5", "DESPRO");
    DBEditQTDPRO = new TDBEdit(GroupBox1, QStringLiteral("DBEditQTDPROPRODUCAO"), ds, QStringLiteral("QTDPRO"));
    DBEditUN = new TDBEdit(GroupBox1, QStringLiteral("DBEditUN"), ds, QStringLiteral("UN"));
    cxCheckBoxInvisivel = new QCheckBox(QStringLiteral("Invisível"), GroupBox1);
    cxCheckBoxInvisivel->setObjectName(QStringLiteral("cxCheckBox2"));
    cxCheckBoxInvisivel->setToolTip(QStringLiteral("Este fará com que o Item não apareça na venda, para não misturar os "
                                                   "itens de Produção do Produto de Venda."));
    g->addWidget(new QLabel(QStringLiteral("Cód.:"), GroupBox1), 0, 0);
    g->addWidget(DBLookupCodigo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Itens:"), GroupBox1), 0, 2);
    g->addWidget(DBLookupDescricao, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Qtd.:"), GroupBox1), 0, 4);
    g->addWidget(DBEditQTDPRO, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("UN:"), GroupBox1), 0, 6);
    g->addWidget(DBEditUN, 0, 7);
    g->addWidget(cxCheckBoxInvisivel, 0, 8);
    g->setColumnStretch(3, 1);
    v->addWidget(GroupBox1);

    RxDBGrid3 = new TDBGrid(this, QStringLiteral("RxDBGrid3"));
    RxDBGrid3->setDataSource(ds);
    RxDBGrid3->setReadOnly(true);
    RxDBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RxDBGrid3->setOddRowTint(true);
    RxDBGrid3->setColumns({{QStringLiteral("idepro"), QStringLiteral("Cód. Fáb"), 0},
                           {QStringLiteral("produto"), QStringLiteral("Item"), 0},
                           {QStringLiteral("QTDPRO"), QStringLiteral("Qtd."), 0},
                           {QStringLiteral("UN"), QStringLiteral("UN"), 0}});
    v->addWidget(RxDBGrid3, 1);

    // The navigator's save goes straight to GravaItem, so it does nothing without a pending row.
    cxDBNavigator3 = navegadorAba(this, QStringLiteral("cxDBNavigator3"), ds,
                                  {[this] { NovoItem(); }, [this] { ExcluiItem(OrigemExclusao::Navegador); },
                                   [this] { AlteraItem(); }, [this] { GravaItem(); }, [this] { CancelaItem(); },
                                   [this] { Imprimir(); }});
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(cxDBNavigator3);
    baixo->addStretch(1);
    v->addLayout(baixo);
}

bool TabProducaoProduto::ItemEmEdicao() const
{
    const auto s = itens()->State();
    return s == dsEdit || s == dsInsert;
}

void TabProducaoProduto::Entrar()
{
    GroupBox1->setTitle(QStringLiteral("Descrição: ") +
                        (produto()->Active() && !produto()->IsEmpty() ? produto()->FieldByName(QStringLiteral("DESPRO"))->AsString()
                                                                       : QString()));
    // The component list is reopened on every entry so that products stored in the meantime
    // appear, and both combos then reload from it.
    TADOQuery* lista = DM()->QuProducaoListaProd;
    lista->Close();
    lista->Open();
    DBLookupCodigo->RefreshList();
    DBLookupDescricao->RefreshList();
    // Items are opened only when closed, so an already open item query is not re-read.
    if (!itens()->Active())
        itens()->Open();
    larguras();
    DBLookupCodigo->setFocus();
}

void TabProducaoProduto::Sair()
{
    CancelaItem();
}

void TabProducaoProduto::componenteEscolhido(TDBLookupComboBox* lista)
{
    // The unit is filled only while a row is pending and a component is chosen.
    if (!ItemEmEdicao())
        return;
    const QVariant codigo = lista->KeyValue();
    if (codigo.isNull())
        return;
    // The left join gives a null unit for a product without one. Either that or a missing row
    // leaves UN empty. Otherwise the unit is stored in upper case.
    TADOQuery un(nullptr, DM()->Connect);
    un.SQL.Add(QStringLiteral("select unidade.DESUNI from produto left join unidade on unidade.CODUNI = produto.CODUNI "
                              "where produto.CODPRO = :c"));
    un.ParamByName(QStringLiteral("c")).setValue(codigo);
    un.Open();
    itens()->FieldByName(QStringLiteral("UN"))->setAsString(un.IsEmpty() ? QString() : un.Fields(0)->AsString().toUpper());
}

void TabProducaoProduto::NovoItem()
{
    TADOQuery* q = itens();
    if (!q->Active())
        q->Open();
    // A pending row is stored before the new one. A quantity between 0 and 1 with a component (for
    // example 0.5, whose trunc is 0) is posted directly. That path skips GravaItem, so the
    // component's invisivel flag is not written.
    if (ItemEmEdicao()) {
        DM()->DsProducao->notifyUpdateData();
        const double qtd = q->FieldByName(QStringLiteral("QTDPRO"))->AsFloat();
        if (qtd > 0 && std::trunc(qtd) == 0 && q->FieldByName(QStringLiteral("CODPRODUCAO"))->AsInteger() > 0) {
            // A fraction of a unit is stored as typed; the component's visibility waits for
            // an explicit save of the row.
            q->FieldByName(QStringLiteral("CODPRO"))->setValue(produto()->FieldByName(QStringLiteral("CODPRO"))->Value());
            q->Post();
        } else {
            // An incomplete row stops here with its message and keeps what was typed.
            GravaItem();
        }
    }
    // The new row starts with quantity 1, and the focus goes to the code combo.
    q->Insert();
    q->FieldByName(QStringLiteral("QTDPRO"))->setAsFloat(1);
    DBLookupCodigo->setFocus();
}

void TabProducaoProduto::GravaItem()
{
    TADOQuery* q = itens();
    if (!ItemEmEdicao())
        return;
    DM()->DsProducao->notifyUpdateData();
    // A row needs a component code above 0 and a quantity that is neither null nor 0. Otherwise
    // the save stops after the message.
    if (q->FieldByName(QStringLiteral("CODPRODUCAO"))->AsInteger() <= 0 || q->FieldByName(QStringLiteral("QTDPRO"))->IsNull() ||
        q->FieldByName(QStringLiteral("QTDPRO"))->AsFloat() == 0) {
        ShowMessage(kInforme);
        Abort();
    }
    // The product code is set on every save, and the unit is upper-cased.
    q->FieldByName(QStringLiteral("CODPRO"))->setValue(produto()->FieldByName(QStringLiteral("CODPRO"))->Value());
    q->FieldByName(QStringLiteral("UN"))->setAsString(q->FieldByName(QStringLiteral("UN"))->AsString().toUpper());
    // The component code is read before Post and used afterwards for the UPDATE.
    const QVariant componente = q->FieldByName(QStringLiteral("CODPRODUCAO"))->Value();
    q->Post();
    // This runs on every save and writes "S" or "N" from the checkbox into the component product's
    // row. The checkbox is not bound to data, so an unchecked box sets "N".
    DM()->Connect->Execute(QStringLiteral("UPDATE produto SET invisivel=:i WHERE codpro=:c"),
                           {{QStringLiteral("i"), cxCheckBoxInvisivel->isChecked() ? QStringLiteral("S") : QStringLiteral("N")},
                            {QStringLiteral("c"), componente}});
}

void TabProducaoProduto::AlteraItem()
{
    TADOQuery* q = itens();
    // Edit starts only from browsing a row that exists.
    if (q->Active() && !q->IsEmpty() && q->State() == dsBrowse)
        q->Edit();
}

void TabProducaoProduto::CancelaItem()
{
    if (ItemEmEdicao())
        itens()->Cancel();
}

void TabProducaoProduto::ExcluiItem(OrigemExclusao origem)
{
    TADOQuery* q = itens();
    if (!ConfirmaExclusao(origem, [this] { CancelaItem(); }))
        return;
    // A new row that was never stored is only cancelled.
    if (q->State() == dsInsert) {
        q->Cancel();
        return;
    }
    CancelaItem();
    // A stored row is deleted only when its CODCAO is above 0.
    if (q->Active() && !q->IsEmpty() && q->FieldByName(QStringLiteral("CODCAO"))->AsInteger() > 0)
        q->Delete();
}

void TabProducaoProduto::Imprimir()
{
    // Without a product row there is nothing to print.
    if (!produto()->Active() || produto()->IsEmpty())
        return;
    const QString codigo = produto()->FieldByName(QStringLiteral("CODPRO"))->AsString();
    print::Report r;
    r.name = QStringLiteral("Producao");
    DMRel()->printTemplate(
        r, QStringLiteral("Producao.rtm"),
        [&codigo](print::Report& carregado) {
            carregado.showAutoSearchDialog = false;
            print::SearchField& busca = carregado.autoSearchField(QStringLiteral("codpro"));
            busca.searchExpression = codigo;
            busca.showAllValues = false;
        },
        this);
}

void TabProducaoProduto::larguras()
{
    // The four columns take 10, 65, 8 and 3 percent of the width less 70 (at least 100). For
    // example, 930 gives 93, 604, 74 and 27.
    const int w = std::max(100, window()->width() - 70);
    const int pct[] = {10, 65, 8, 3};
    for (int i = 0; i < 4; ++i)
        RxDBGrid3->setColumnWidth(i, w * pct[i] / 100);
}

void TabProducaoProduto::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Column widths follow each resize of the tab.
    larguras();
}

} // namespace zedmar::products
