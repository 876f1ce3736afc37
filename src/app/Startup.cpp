#include "app/Startup.h"

#include "app/FrmIP.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "data/DMDep.h"
#include "platform/forms/KeyNavigation.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

TFrmSplash::TFrmSplash(QWidget* owner) : TForm(owner, QStringLiteral("FrmSplash"))
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(245, 141);
    setStyleSheet(QStringLiteral("#FrmSplash { border: 1px solid black; background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    Label3 = new QLabel(QStringLiteral("Carregando..."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont bold(QStringLiteral("Verdana"));
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    auto* image = new QLabel(QStringLiteral("Zdmr"), this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAlignment(Qt::AlignCenter);
    QFont logo(QStringLiteral("Verdana"));
    logo.setPixelSize(40);
    logo.setBold(true);
    image->setFont(logo);
    image->setStyleSheet(QStringLiteral("color: #1c3e70;"));
    Panel2 = new QLabel(QStringLiteral("Inicializando sistema..."), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(14);
    Panel2->setStyleSheet(QStringLiteral("color: grey;"));
    layout->addWidget(Label3);
    layout->addWidget(image, 1);
    layout->addWidget(Panel2);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TFrmSplash::setStatus(const QString& text)
{
    Panel2->setText(text);
    repaint();
}

namespace zedmar {

StartedProgram startProgram()
{
    auto* splash = new TFrmSplash(nullptr);
    splash->show();
    splash->repaint();
    splash->setStatus(QStringLiteral("Base de dados..."));
    QApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("Zdmr - Controle de Estoque"));
    KeyNavigation::install();

    StartedProgram started;
    started.principal = new TFrmPrincipal(nullptr);
    started.principal->Show();
    started.dm = new TDM(nullptr);
    TFrmPrincipal* principal = started.principal;
    started.dm->ShowLogin = [principal](TDM*) { (new TFrmLogin(principal))->Show(); };
    started.dm->ShowNetworkSetup = [principal](TDM*) { (new TFrmIP(principal))->Show(); };
    started.dm->DataModuleCreate();
    // The depot's data module comes later in the start-up list; it stays closed until a
    // login or a set-up window uses it.
    started.dep = new TDMDep(nullptr);

    splash->setStatus(QStringLiteral("Ambiente gráfico..."));
    splash->hide();
    splash->deleteLater();
    return started;
}

int runProgram(QApplication& app)
{
    StartedProgram started = startProgram();
    std::unique_ptr<TFrmPrincipal> principal(started.principal);
    std::unique_ptr<TDM> dm(started.dm);
    std::unique_ptr<TDMDep> dep(started.dep);
    return app.exec();
}

} // namespace zedmar
