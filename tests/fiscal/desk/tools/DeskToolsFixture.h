#pragma once
// The desk's dialogs on the shell's data module: the main window offscreen at 1366×768, the
// invoice tables emptied, the administrator logged in and scripted message boxes.

#include "app/ShellFixture.h"
#include "data/DM.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/forms/TForm.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace zedmar::test {

class DeskToolsFixture : public ShellFixture {
protected:
    explicit DeskToolsFixture(QString home) : ShellFixture(std::move(home)) {}

    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        principal->setEnabled(true);
        usuario(1);
        for (const char* t : {"nfsaida", "nfsaidaprod", "nfsaidaproddi", "nfsaidaveiculo", "nfsaidanvenda", "intermediador",
                              "produto", "cliente"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec("update config set MSGDADOSNFE = null, ALIQUOTADADOSNFE = null");
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    void TearDown() override
    {
        for (const char* q : {"QuNFSaida", "QuNFSaidaProd", "QuProduto", "QuNFSaidaProdDI", "QuNFSaidaVeiculo", "QuIntermediador"}) {
            TADOQuery* query = dm->Query(QLatin1String(q));
            if (query->Editing())
                query->Cancel();
            query->Close();
            dm->RestoreDesignSQL(QLatin1String(q));
        }
        ShellFixture::TearDown();
    }

    /// Opens `query` of the data module on `sql`, as the desk positions its rows.
    static void abre(TADOQuery* query, const char* sql)
    {
        if (query->Editing())
            query->Cancel();
        query->Close();
        query->SQL.Clear();
        query->SQL.Add(QString::fromUtf8(sql));
        query->Open();
    }
    /// Shows a dialog as the desk does (the test drives it while it is open).
    static void mostra(TForm* form)
    {
        form->show();
        QApplication::setActiveWindow(form);
        QCoreApplication::processEvents();
    }
    static void clica(TForm* form, const char* botao)
    {
        auto* b = form->component<QPushButton>(QLatin1String(botao));
        ASSERT_NE(b, nullptr) << botao;
        b->click();
        QCoreApplication::processEvents();
    }
    /// A key as the user presses it: through the focused control of `form`'s window.
    static void tecla(QWidget* form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco->window() != form->window()) {
            QApplication::setActiveWindow(form->window());
            form->setFocus();
            foco = QApplication::focusWidget();
        }
        QTest::keyClick(foco ? foco : form, Qt::Key(key), mods);
        QCoreApplication::processEvents();
    }
    /// The dialog as it opens on a 1366×768 screen, kept under the test's work folder.
    static void screenshot(QWidget* form, const QString& name)
    {
        const QString pasta = qEnvironmentVariable("ZEDMAR_TEST_WORK") + QStringLiteral("/screens");
        QDir().mkpath(pasta);
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->grab().save(pasta + u'/' + name + QStringLiteral(".png")));
    }

    ScriptedDialogs dialogs;
};

} // namespace zedmar::test
