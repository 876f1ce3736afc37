#pragma once
// The outgoing-invoice desk offscreen on the main window at 1366×768, as every desk test program
// opens it: a fixed clock (10/03/2026 09:30), the desk's run-long state cleared and its forms
// registered after the program's own rows, scripted message boxes, the desk through its menu
// item, the desk's NF-e component pointed at a stand-in tax authority, and pictures of the
// window in the test's work folder.

#include "ComponentTestSupport.h"

#include "app/ShellFixture.h"

#include "data/DM.h"
#include "fiscal/desk/eventos/ComponenteDesk.h"
#include "fiscal/desk/form/NFSaidaComum.h"
#include "fiscal/desk/form/UNFSaida.h"
#include "platform/core/Clock.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TMenuItem.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSql.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <initializer_list>
#include <utility>

namespace zedmar::test {

class MesaNFSaida : public ShellFixture {
protected:
    explicit MesaNFSaida(QString home) : ShellFixture(std::move(home)) {}

    void beforeMainWindow() override { TForm::setScreenSizeForTesting(QSize(1366, 768)); }
    void SetUp() override
    {
        ShellFixture::SetUp();
        telaDeTrabalho(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        dados();
        nfsaidaform::estado() = nfsaidaform::Estado();
        TFrmNFSaida::EsperaStatusMs = 0;
        registerNFSaidaForms();
        dm->QuConfig->Close();
        dm->QuConfig->Open();
    }
    /// The program's rows and settings, written before the desk's forms are registered.
    virtual void dados() {}
    void TearDown() override
    {
        nfeeventos::ComponenteDesk::AjusteDeTeste() = {};
        if (form_)
            form_->close();
        ShellFixture::TearDown();
        Clock::reset();
    }

    void esvazia(std::initializer_list<const char*> tabelas)
    {
        for (const char* t : tabelas)
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    /// The rights of user 1 (`sets` is the assignment list of an UPDATE), logged in again.
    void direitos(const QString& sets)
    {
        exec(QStringLiteral("update usuario set %1 where CODUSU = 1").arg(sets));
        usuario(1);
    }

    /// The desk through its menu item, activated as the main window does.
    TFrmNFSaida* abre()
    {
        principal->MenuItem(QStringLiteral("NotaFiscaldeSada1"))->Click();
        return ativa();
    }
    TFrmNFSaida* ativa()
    {
        auto* f = ativaForm<TFrmNFSaida>(QStringLiteral("TFrmNFSaida"));
        form_ = f;
        return f;
    }

    /// An NF-e component (the desk's, or one of the test's own) talking to `sefaz` with the
    /// test A1, its files under `trabalho`, without waiting between receipt polls.
    static void naAutoridade(TZERuNFe& nfe, const QString& trabalho, const TaxAuthorityStandIn& sefaz, const QStringList& extras = {})
    {
        configureComponent(nfe, trabalho);
        nfe.Configuracoes().WebServices().SetParams(standInServiceTable(sefaz.url(QString())) << extras);
        nfe.WebServices().ReceiptPoll.Sleep = [](unsigned) {};
    }

    /// `janela` (the main window when none) as a picture `nome` (".png" added when missing).
    void foto(const QString& nome, QWidget* janela = nullptr)
    {
        const QString dir = workDir() + QStringLiteral("/telas");
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        const QString arquivo = nome.endsWith(QLatin1String(".png")) ? nome : nome + QStringLiteral(".png");
        EXPECT_TRUE((janela ? janela : static_cast<QWidget*>(principal))->grab().save(dir + u'/' + arquivo));
    }

    ScriptedDialogs dialogs;
    QPointer<TFrmNFSaida> form_;
};

} // namespace zedmar::test
