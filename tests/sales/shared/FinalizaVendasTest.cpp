// The after-save chooser: the layout per document kind, the keys that choose (only visible
// buttons), the keys that close without a choice, and the origin kept between showings.

#include "sales/shared/FinalizaVendas.h"
#include "app/ShellFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zedmar;

namespace {

// Registers a receiver for each of the five origins that records "origin:action" in `recebidas`,
// so a test reads which origin the chooser handed a choice to and what it was.
struct Escolha {
    QStringList recebidas;
    Escolha()
    {
        for (const char* o : {"Venda", "Pedido", "Orcamento", "OS", "Pedido2"}) {
            const QString origem = QLatin1String(o);
            // The lambda captures `this`, so the destructor must unregister every origin before
            // the object goes away; otherwise a later showing would call into a dead `Escolha`.
            TFrmFinalizaVendas::DefineReceptor(origem, [this, origem](const QString& acao) { recebidas << origem + u':' + acao; });
        }
    }
    // Passing nullptr for each origin undoes the constructor's registration, so other tests never
    // reach this instance's `recebidas`.
    ~Escolha()
    {
        for (const char* o : {"Venda", "Pedido", "Orcamento", "OS", "Pedido2"})
            TFrmFinalizaVendas::DefineReceptor(QLatin1String(o), nullptr);
    }
    /// Shows the chooser modally for `origem` and presses `tecla` (with `mod`) once it shows.
    QStringList pressiona(const QString& origem, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // Cleared first so the returned list holds only what this one showing handed over.
        recebidas.clear();
        TFrmFinalizaVendas* janela = TFrmFinalizaVendas::instance();
        janela->DefineOrigem(origem);
        // The zero-delay shot is queued before `ShowModal` blocks, so it runs inside the modal
        // loop once the window is up; the key then goes to the focused child, or to the window
        // when nothing has focus.
        QTimer::singleShot(0, janela, [janela, tecla, mod] {
            QApplication::setActiveWindow(janela);
            QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
            QTest::keyClick(alvo, Qt::Key(tecla), mod);
            // A key that chose nothing leaves the window open, and `ShowModal` would then never
            // return; closing it here keeps the test from hanging.
            if (janela->isVisible())
                janela->Close(); // the key chose nothing: close as the user would
        });
        // Blocks until the key or the close above ends the showing; only then is `recebidas`
        // complete.
        janela->ShowModal();
        return recebidas;
    }
};

// For each kind the height and the set of hidden buttons are checked; both lists are sorted so the
// comparison does not depend on the order `findChildren` returns.
TEST(FinalizaVendas, LayoutPerDocumentKind)
{
    TFrmFinalizaVendas* janela = TFrmFinalizaVendas::instance();
    struct Caso {
        const char* origem;
        int altura;
        QStringList ocultos;
    };
    // Fewer buttons make a shorter window: "Venda" hides none at 668, "OS" hides two at 544,
    // "Orcamento" hides six at 304.
    const QList<Caso> casos{
        {"Venda", 668, {}},
        {"OS", 544, {"cxCarne", "cxDuplicata"}},
        {"Orcamento", 304, {"cxNFE", "cxNFCe", "cxBoleto", "cxCarne", "cxPromissoria", "cxDuplicata"}},
    };
    for (const Caso& c : casos) {
        janela->DefineOrigem(QLatin1String(c.origem));
        janela->show();
        EXPECT_EQ(janela->height(), c.altura) << c.origem;
        QStringList ocultos;
        for (QPushButton* b : janela->findChildren<QPushButton*>())
            if (b->isHidden())
                ocultos << b->objectName();
        ocultos.sort();
        QStringList esperados = c.ocultos;
        esperados.sort();
        EXPECT_EQ(ocultos, esperados) << c.origem;
        // The screenshot goes to the work folder so each layout can be looked at by eye.
        janela->grab().save(test::workDir() + QStringLiteral("/finaliza-%1.png").arg(QLatin1String(c.origem)));
        janela->hide();
    }
    janela->DefineOrigem("Orcamento");
    janela->show();
    // With six buttons hidden in the "Orcamento" layout, the remaining ones move up and `cxEmail`
    // sits at y 148.
    EXPECT_EQ(janela->findChild<QPushButton*>("cxEmail")->y(), 148);
    janela->hide();
}

TEST(FinalizaVendas, KeysHandTheVisibleChoiceToTheOriginsReceiver)
{
    Escolha e;
    // Keys for buttons hidden in the "OS" layout hand nothing, since only visible buttons choose;
    // F9 still reaches the OS receiver as "Promissoria".
    EXPECT_EQ(e.pressiona("OS", Qt::Key_F8), QStringList());
    EXPECT_EQ(e.pressiona("OS", Qt::Key_F10), QStringList());
    EXPECT_EQ(e.pressiona("OS", Qt::Key_F9), QStringList{"OS:Promissoria"});
    EXPECT_EQ(e.pressiona("Orcamento", Qt::Key_F3), QStringList());
    EXPECT_EQ(e.pressiona("Orcamento", Qt::Key_F5), QStringList{"Orcamento:Email"});
    EXPECT_EQ(e.pressiona("Venda", Qt::Key_F4), QStringList{"Venda:GeraNFCe"});
    EXPECT_EQ(e.pressiona("Pedido2", Qt::Key_F1), QStringList{"Pedido2:ImpA4"});
    // Closing keys hand nothing.
    EXPECT_EQ(e.pressiona("Venda", Qt::Key_F4, Qt::AltModifier), QStringList());
    EXPECT_EQ(e.pressiona("Venda", Qt::Key_F12), QStringList());
    EXPECT_FALSE(TFrmFinalizaVendas::instance()->isVisible());
}

TEST(FinalizaVendas, OnlyAnExactKindChangesTheOrigin)
{
    Escolha e;
    TFrmFinalizaVendas* janela = TFrmFinalizaVendas::instance();
    // "Pedido" is an exact kind and is kept; "os" and "VENDA" differ only in case and leave the
    // origin unchanged.
    janela->DefineOrigem("Pedido");
    janela->DefineOrigem("os");
    janela->DefineOrigem("VENDA");
    EXPECT_EQ(janela->Origem(), "Pedido");
    // `pressiona` itself calls `DefineOrigem("venda")`, which is ignored too, so F10's choice goes
    // to the "Pedido" receiver.
    EXPECT_EQ(e.pressiona("venda", Qt::Key_F10), QStringList{"Pedido:Duplicata"});
}

} // namespace
