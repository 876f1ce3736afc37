// The item entry seen as its user works it: a new row's goods origin, the description list that
// opens on the product saved last and prices only a new item, and the vehicle data of a saved
// item.

#include "NFSaidaMesa.h"

#include "fiscal/desk/tools/UNFSaidaItemDialogos.h"
#include "platform/forms/TDBNavigator.h"

#include <QAbstractItemView>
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
    /// Opens the description list as a click on its arrow does; gives the product it shows.
    int abreDescricao()
    {
        f->dxDBLookupEdit3->setFocus();
        f->dxDBLookupEdit3->showPopup();
        QCoreApplication::processEvents();
        const int mostrado = f->dxDBLookupEdit3->view()->currentIndex().data(Qt::UserRole).toInt();
        f->dxDBLookupEdit3->hidePopup();
        QCoreApplication::processEvents();
        return mostrado;
    }
    void escolheDescricao(const QString& texto)
    {
        const int i = f->dxDBLookupEdit3->findText(texto);
        ASSERT_GE(i, 0);
        f->dxDBLookupEdit3->setCurrentIndex(i);
        emit f->dxDBLookupEdit3->activated(i);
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

TEST_F(Itens, TheDescriptionListOpensOnTheLastSavedProductAndPricesOnlyANewItem)
{
    comArroz();
    press(Qt::Key_F5, {}, f->dxDBSpinEdit1);
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsInsert);
    EXPECT_EQ(abreDescricao(), 11) << "the list opens where the user left it";
    EXPECT_TRUE(dm->QuNFSaidaProd->FieldByName("CODPRO")->IsNull()) << "opening chooses nothing";

    escolheDescricao(QStringLiteral("REFRIGERANTE"));
    EXPECT_EQ(item("CODPRO"), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 5.0);
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("TOTPRO")->AsFloat(), 5.0);
    EXPECT_EQ(f->dxDBLookupEdit4->text(), QStringLiteral("7891000100103"));
    foto(QStringLiteral("nfsaida-itens-descricao.png"));
    press(Qt::Key_F6, {}, f->dxDBSpinEdit1);
    EXPECT_EQ(linhas("select concat(npedidocompra, ':', codpro) from nfsaidaprod order by codaut"), QStringLiteral("1:11;2:10"));

    // An existing item changes its product through the item edit, at its own price.
    dm->QuNFSaidaProd->Locate("CODPRO", 11);
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsBrowse);
    EXPECT_EQ(abreDescricao(), 10);
    ASSERT_EQ(dm->QuNFSaidaProd->State(), dsEdit);
    escolheDescricao(QStringLiteral("REFRIGERANTE"));
    EXPECT_EQ(item("CODPRO"), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(dm->QuNFSaidaProd->FieldByName("PREPRO")->AsFloat(), 20.0);
    dm->QuNFSaidaProd->Cancel();

    // A finished invoice keeps its items: the list only shows them.
    exec(QStringLiteral("update nfsaida set fatnfs = 'S' where codnfs = %1").arg(nota));
    dm->QuNFSaida->Refresh();
    dm->QuNFSaidaProd->Locate("CODPRO", 11);
    abreDescricao();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Esta Nota já foi finalizada, não sendo possível a alteração."));
    escolheDescricao(QStringLiteral("REFRIGERANTE"));
    EXPECT_EQ(dm->QuNFSaidaProd->State(), dsBrowse);
    EXPECT_EQ(linhas("select codpro from nfsaidaprod order by codaut"), QStringLiteral("11;10"));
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
