// The item entry seen as its user works it: a new row's goods origin, the description list that
// opens on the product saved last and prices only a new item, and the vehicle data of a saved
// item.

#include "NFSaidaMesa.h"

#include "fiscal/desk/tools/UNFSaidaItemDialogos.h"
#include "platform/forms/TDBNavigator.h"

#include <QAbstractItemView>
#include <QPainter>
#include <ostream>
#include <QTimer>

namespace zedmar::test {
namespace {

struct Itens : Mesa {
    TFrmNFSaida* f = nullptr;
    qint64 nota = 0;

    /// The desk on the items tab of invoice 101 with ARROZ saved as its first item and the
    /// next row open.
    void comArroz()
    {
        nota = notaGravada();
        f = abre();
        ASSERT_TRUE(f);
        f->PageControl1->setCurrentWidget(f->TabSheet2);
        QCoreApplication::processEvents();
        ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
        digita(f->dxDBLookupEdit4, QStringLiteral("AR01"));
        press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
        press(Qt::Key_F6, {}, f->dxDBSpinEdit1);
        ASSERT_EQ(linhas("select codpro from nfsaidaprod"), QStringLiteral("11"));
    }
    QString item(const char* c) { return dm->QuNFSaidaProd->FieldByName(QLatin1String(c))->AsString(); }
    /// Opens a product list as a click on its arrow does; gives the product it shows.
    int abreLista(QComboBox* lista)
    {
        lista->setFocus();
        lista->showPopup();
        QCoreApplication::processEvents();
        const int mostrado = lista->view()->currentIndex().data(Qt::UserRole).toInt();
        lista->hidePopup();
        QCoreApplication::processEvents();
        return mostrado;
    }
    /// Drops the list down, moves to the row that shows `texto` and takes it with Enter, as
    /// the user does.
    void escolhe(QComboBox* lista, const QString& texto)
    {
        const int i = lista->findText(texto);
        ASSERT_GE(i, 0);
        lista->setFocus();
        lista->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* v = lista->view();
        ASSERT_TRUE(v->isVisible());
        v->setCurrentIndex(v->model()->index(i, lista->modelColumn()));
        QTest::keyClick(v, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(v->isVisible());
    }
    /// The items tab with `lista` dropped down over it (the drop-down is a window of its own).
    void fotoComLista(QComboBox* lista, const QString& nome)
    {
        lista->setFocus();
        lista->showPopup();
        QCoreApplication::processEvents();
        QPixmap tela = principal->grab();
        QWidget* janela = lista->view()->window();
        {
            QPainter p(&tela);
            p.drawPixmap(janela->mapToGlobal(QPoint()) - principal->mapToGlobal(QPoint()), janela->grab());
        }
        const QString dir = test::workDir() + QStringLiteral("/telas");
        QDir().mkpath(dir);
        tela.save(dir + u'/' + nome);
        lista->hidePopup();
        QCoreApplication::processEvents();
    }
};

TEST_F(Itens, ANewItemTakesTheOriginOfTheProductRowShown)
{
    exec("update produto set origem = '2 - Estrangeira, adquirida no mercado interno' where codpro = 11");
    exec("update produto set origem = '' where codpro = 10");
    dm->QuProduto->Close();
    dm->QuProduto->Open();
    comArroz();
    const struct {
        int produto;
        const char* origem;
    } casos[] = {{11, "2"}, {10, "0"}, {11, "2"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.produto);
        press(Qt::Key_Escape, {}, f->dxDBSpinEdit1); // the empty row left open is dropped
        ASSERT_TRUE(dm->QuProduto->Locate("CODPRO", c.produto));
        press(Qt::Key_F5, {}, f->dxDBSpinEdit1);
        ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
        EXPECT_EQ(item("ORIGEM"), QLatin1String(c.origem));
    }
}

/// The code list (by the product's own code) and the description list work alike.
struct ListaDeProdutos {
    const char* lista;
    const char* refrigerante; ///< how the list shows product 10
};
void PrintTo(const ListaDeProdutos& l, std::ostream* os) { *os << l.lista; }

struct ListasDoItem : Itens, testing::WithParamInterface<ListaDeProdutos> {
    QComboBox* lista() { return f->findChild<QComboBox*>(QLatin1String(GetParam().lista)); }
    QString refrigerante() { return QLatin1String(GetParam().refrigerante); }
};

TEST_P(ListasDoItem, OpenOnTheLastSavedProductAndAChoiceFillsOnlyANewItem)
{
    comArroz();
    press(Qt::Key_F5, {}, f->dxDBSpinEdit1);
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    ASSERT_TRUE(lista());
    EXPECT_EQ(abreLista(lista()), 11) << "the list opens where the user left it";
    EXPECT_TRUE(dm->QuNFSaidaProd->FieldByName("CODPRO")->IsNull()) << "opening chooses nothing";

    // A row without a quantity gets one, and its total follows the product's price.
    dm->QuNFSaidaProd->FieldByName("QTDPRO")->Clear();
    escolhe(lista(), refrigerante());
    EXPECT_EQ(item("CODPRO"), QStringLiteral("10"));
    EXPECT_EQ(item("QTDPRO"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 5.0);
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("TOTPRO")->AsFloat(), 5.0);
    EXPECT_EQ(f->dxDBLookupEdit4->currentText(), QStringLiteral("7891000100103"));
    EXPECT_EQ(f->dxDBLookupEdit3->currentText(), QStringLiteral("REFRIGERANTE"));
    EXPECT_EQ(f->fcCalcEdit8->text(), QStringLiteral("5,00"));
    foto(QStringLiteral("nfsaida-itens-%1.png").arg(QLatin1String(GetParam().lista)));
    press(Qt::Key_F6, {}, f->dxDBSpinEdit1);
    EXPECT_EQ(linhas("select concat(npedidocompra, ':', codpro, ':', qtdpro, ':', totpro) from nfsaidaprod order by codaut"),
              QStringLiteral("1:11:1:20;2:10:1:5"));

    // An existing item changes its product through the item edit, at its own price.
    dm->QuNFSaidaProd->Locate("CODPRO", 11);
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsBrowse);
    EXPECT_EQ(abreLista(lista()), 10);
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsEdit);
    escolhe(lista(), refrigerante());
    EXPECT_EQ(item("CODPRO"), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 20.0);
    dm->QuNFSaidaProd->Cancel();

    // A finished invoice keeps its items: the list only shows them.
    exec(QStringLiteral("update nfsaida set fatnfs = 'S' where codnfs = %1").arg(nota));
    dm->QuNFSaida->Refresh();
    dm->QuNFSaidaProd->Locate("CODPRO", 11);
    abreLista(lista());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta Nota já foi finalizada, não sendo possível a alteração."));
    escolhe(lista(), refrigerante());
    EXPECT_EQ(dm->QuNFSaidaProd->State(), dsBrowse);
    EXPECT_EQ(linhas("select codpro from nfsaidaprod order by codaut"), QStringLiteral("11;10"));
}

INSTANTIATE_TEST_SUITE_P(CodigoEDescricao, ListasDoItem,
                         testing::Values(ListaDeProdutos{"dxDBLookupEdit4", "7891000100103"}, ListaDeProdutos{"dxDBLookupEdit3", "REFRIGERANTE"}));

TEST_F(Itens, ACodeTypedOverAnExistingItemGoesThroughTheItemEditAndAnUnknownOneIsReported)
{
    comArroz();
    press(Qt::Key_Escape, {}, f->dxDBSpinEdit1);
    ASSERT_TRUE(dm->QuNFSaidaProd->Locate("CODPRO", 11));
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsBrowse);
    EXPECT_EQ(f->dxDBLookupEdit4->currentText(), QStringLiteral("AR01"));
    digita(f->dxDBLookupEdit4, QStringLiteral("7891000100103"));
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsEdit) << "typing started the item edit";
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    EXPECT_TRUE(services->beeps.isEmpty());
    EXPECT_EQ(item("CODPRO"), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 20.0) << "an existing item keeps its price";
    // The item save keeps an existing item's product: it says so and the row stays as stored.
    press(Qt::Key_F6, {}, f->dxDBSpinEdit1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("A alteração é válida apenas para a quantidade e/ou preço do produto, e não de produto."));
    EXPECT_EQ(linhas("select codpro from nfsaidaprod"), QStringLiteral("11"));
    EXPECT_EQ(linhas("select concat(codpro, ':', qtdpro) from produto order by codpro"), QStringLiteral("10:50;11:49"));

    // An unknown code is reported also over an item that shows a product, which it loses.
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsBrowse);
    digita(f->dxDBLookupEdit4, QStringLiteral("ZZ9"));
    press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    EXPECT_EQ(services->beeps.size(), 3);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Produto não encontrado.\r\nCódigo: ZZ9"));
    EXPECT_TRUE(dm->QuNFSaidaProd->FieldByName("CODPRO")->IsNull());
    press(Qt::Key_Escape, {}, f->dxDBLookupEdit4);
    EXPECT_EQ(linhas("select codpro from nfsaidaprod"), QStringLiteral("11"));
}

TEST_F(Itens, ALongCatalogueIsReadOnceAndTypingOnlySearchesIt)
{
    // 50,000 products more: codes P000001… and descriptions PRODUTO 000001…
    exec("insert into produto (codpro, idepro, despro, codigoncm, codncm, qtdpro, prepro, cuspro, lucpro, cst, csosn, pis, cofins, "
         "invisivel) select 1000 + n, concat('P', lpad(n, 6, '0')), concat('PRODUTO ', lpad(n, 6, '0')), '22021000', 1, 10, 2.5, 1, "
         "50, '00 - Tributada', '102', '01', '01', 'N' from (select a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * g.d + 1 as n "
         "from (select 0 d union all select 1 union all select 2 union all select 3 union all select 4 union all select 5 union all "
         "select 6 union all select 7 union all select 8 union all select 9) a, (select 0 d union all select 1 union all select 2 "
         "union all select 3 union all select 4 union all select 5 union all select 6 union all select 7 union all select 8 union all "
         "select 9) b, (select 0 d union all select 1 union all select 2 union all select 3 union all select 4 union all select 5 "
         "union all select 6 union all select 7 union all select 8 union all select 9) c, (select 0 d union all select 1 union all "
         "select 2 union all select 3 union all select 4 union all select 5 union all select 6 union all select 7 union all select 8 "
         "union all select 9) e, (select 0 d union all select 1 union all select 2 union all select 3 union all select 4) g) numeros");
    dm->QuProduto->Close();
    dm->QuProduto->Open();
    notaGravada();
    f = abre();
    ASSERT_TRUE(f);
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    QCoreApplication::processEvents();
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    ASSERT_EQ(f->dxDBLookupEdit4->count(), 50002);
    ASSERT_EQ(f->dxDBLookupEdit3->count(), 50002);

    // From here on the lists are never read again: not while typing, not by the reader's
    // Enter, not by the saved item or the next row.
    int lidas = 0;
    QObject contador; // the counting ends with the test, before the desk closes
    for (QComboBox* l : {static_cast<QComboBox*>(f->dxDBLookupEdit4), static_cast<QComboBox*>(f->dxDBLookupEdit3)}) {
        QObject::connect(l->model(), &QAbstractItemModel::rowsInserted, &contador, [&lidas] { ++lidas; });
        QObject::connect(l->model(), &QAbstractItemModel::modelReset, &contador, [&lidas] { ++lidas; });
    }
    exec("update config set codigobarra = 'S'");
    dm->QuConfig->Close();
    dm->QuConfig->Open();
    for (const char* codigo : {"P049999", "P000123", "AR01"}) {
        SCOPED_TRACE(codigo);
        digita(f->dxDBLookupEdit4, QLatin1String(codigo));
        press(Qt::Key_Return, {}, f->dxDBLookupEdit4);
    }
    EXPECT_EQ(lidas, 0);
    EXPECT_EQ(linhas("select concat(npedidocompra, ':', codpro, ':', totpro) from nfsaidaprod order by codaut"),
              QStringLiteral("1:50999:2.5;2:1123:2.5;3:11:20"));
    EXPECT_TRUE(services->beeps.isEmpty());
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    fotoComLista(f->dxDBLookupEdit4, QStringLiteral("nfsaida-itens-codigo-aberto.png"));
    EXPECT_EQ(lidas, 0);
}

TEST_F(Itens, VehicleDataBelongToASavedItemAndOpenOnTheirRow)
{
    comArroz();
    // The row still being typed has no vehicle yet.
    press(Qt::Key_F5, {}, f->dxDBSpinEdit1);
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    f->cxButton14->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário gravar o item antes de prosseguir."));
    dm->QuNFSaidaProd->Cancel();
    ASSERT_EQ(item("CODPRO"), QStringLiteral("11"));
    const QString codaut = item("CODAUT");

    struct Visto {
        bool aberta = false;
        int estado = -1;
        QString linha;
    };
    const auto mostra = [&](const QString& chassi) {
        Visto v;
        QTimer::singleShot(0, [&] {
            auto* janela = desktools::FrmNFSaidaVeiculo();
            TADOQuery* vei = dm->QuNFSaidaVeiculo;
            v.aberta = janela->isVisible() && janela->isModal();
            v.estado = vei->State();
            v.linha = QStringList{vei->FieldByName("CODAUT")->AsString(), vei->FieldByName("CODPRO")->AsString(),
                                  vei->FieldByName("anoMod")->AsString(), vei->FieldByName("anoFab")->AsString()}
                          .join(u'|');
            if (!chassi.isEmpty()) {
                auto* edit = janela->component<TDBEdit>(QStringLiteral("cxDBTextEdit1"));
                edit->setFocus();
                QTest::keyClicks(edit, chassi);
                dialogs.answer(MsgResult::Yes);
                janela->cxButton1->click();
            } else {
                janela->Close();
            }
        });
        f->cxButton14->click();
        QCoreApplication::processEvents();
        return v;
    };

    const Visto primeiro = mostra(QStringLiteral("9BWZZZ377VT004251"));
    EXPECT_TRUE(primeiro.aberta);
    EXPECT_EQ(primeiro.estado, dsInsert);
    EXPECT_EQ(primeiro.linha, codaut + QStringLiteral("|11|2026|2026"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from nfsaidaveiculo where codaut = %1").arg(codaut)), QStringLiteral("1"));

    // Again: the stored row, not a second one.
    const Visto segundo = mostra({});
    EXPECT_TRUE(segundo.aberta);
    EXPECT_EQ(segundo.estado, dsBrowse);
    EXPECT_EQ(scalar(QStringLiteral("select concat(count(*), ':', max(chassi)) from nfsaidaveiculo where codaut = %1").arg(codaut)),
              QStringLiteral("1:9BWZZZ377VT004251"));

    // An item without a product has none.
    exec(QStringLiteral("update nfsaidaprod set codpro = 0 where codaut = %1").arg(codaut));
    dm->QuNFSaidaProd->Refresh();
    f->cxButton14->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("É necessário inserir/gravar o item antes de prosseguir."));
}

} // namespace
} // namespace zedmar::test
