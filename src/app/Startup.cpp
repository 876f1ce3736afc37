#include "app/Startup.h"

#include "app/FrmIP.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "data/DM.h"
#include "data/DMDep.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/os/SystemServices.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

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

namespace {

// The desktop's services, with the restart done in place: the running copy ends its windows
// and its connections and then becomes the new copy in the same process. Whatever waits for
// the program (a terminal, xvfb-run and its display, a session manager) goes on waiting for
// the new copy instead of seeing the program end.
class ProgramServices : public DesktopServices {
public:
    void restartProgram(int waitMs) override
    {
        restartRequested = true;
        if (waitMs > 0)
            QThread::msleep(static_cast<unsigned long>(waitMs));
        // Every event loop, modal ones included, ends; runProgram then starts the new copy.
        QCoreApplication::exit(0);
    }
    bool restartRequested = false;
};

} // namespace

void execInPlace(const QString& program, const QStringList& arguments)
{
    // Only the standard streams go on to the new copy: sockets and files of this one close.
#ifdef CLOSE_RANGE_CLOEXEC
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
#endif
        for (int fd = 3; fd < 4096; ++fd)
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> storage;
    storage.reserve(size_t(arguments.size()) + 1);
    storage.push_back(path);
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.constData(), argv.data());
    // Only reached when the program file cannot be started: this copy ends all the same.
}

int runProgram(QApplication& app)
{
    ProgramServices services;
    SystemServices::install(&services);
    const QString program = QCoreApplication::applicationFilePath();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    int code = 0;
    {
        StartedProgram started = startProgram();
        std::unique_ptr<TFrmPrincipal> principal(started.principal);
        std::unique_ptr<TDM> dm(started.dm);
        std::unique_ptr<TDMDep> dep(started.dep);
        code = app.exec();
    }
    SystemServices::install(nullptr);
    if (services.restartRequested)
        execInPlace(program, arguments);
    return code;
}

} // namespace zedmar
