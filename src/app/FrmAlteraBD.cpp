/*
 * Backs the backup maintenance window. One tab writes the backup tool's settings and its
 * session-start entry; the other browses the copies below the program folder and restores one over
 * the live data folder. Each list keeps the full path of each item in Qt::UserRole, and pasta1_
 * and pasta2_ hold the folder each list shows. Every move goes through AbrePastaDestino or
 * AbrePastaRestauracao, so the field and the list change together. Each move in the restore list
 * ends in VerificaPastaDados, either at once or through Timer1, and that check gates the restore
 * button.
 */
#include "app/FrmAlteraBD.h"

#include "app/CopiaSeguranca.h"
#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "app/FrmStatusNFe.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "data/Schema.h"
#include "platform/core/Clock.h"
#include "platform/services/Session.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/data/ADOConnection.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/os/SystemServices.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace zedmar;

namespace {

const QString kConfigIni = QStringLiteral("c:\\Zedmar\\config.ini");
const QString kSecao = QStringLiteral("CONFIGURACOES");
// Prefix of Label2. Desinstala shows it alone to mean that no folder is set.
const QString kGravando = QStringLiteral("Atualmente gravando no diretório: ");

// The folder the restore list starts at, and the one sobe never climbs past.
QString pastaPrograma()
{
    return QDir::cleanPath(ProgramHome::root());
}

// canonicalFilePath is empty for a path that does not exist, so a missing folder never matches
// anything, not even another missing one.
bool mesmaPasta(const QString& a, const QString& b)
{
    const QString x = QFileInfo(a).canonicalFilePath();
    const QString y = QFileInfo(b).canonicalFilePath();
    return !x.isEmpty() && x.compare(y, Qt::CaseInsensitive) == 0;
}

/// Keys of the copies' list: Enter opens the chosen folder, Backspace goes up; the data folder
/// check follows half a second later.
class TeclasLista : public QObject {
public:
    // Only Return, Enter and Backspace reach the callback. They are consumed, so the list does not
    // act on them as well; other keys get the default handling.
    TeclasLista(QObject* parent, std::function<void(int key)> tecla) : QObject(parent), tecla_(std::move(tecla)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Backspace) {
                guarded([&] { tecla_(key); });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> tecla_;
};

} // namespace

// One resolved path serves to end the tool, register it at session start and start it.
QString TFrmAlteraBD::ProgramaBackup()
{
    return ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Backup.exe"));
}

// horario is "hh:mm:ss". For example, "17:30:00" gives hora "17" and minuto "30".
QByteArray TFrmAlteraBD::TextoBackupIni(const QString& destino, const QString& horario)
{
    const QString hora = horario.left(2);
    const QString minuto = horario.mid(3, 2);
    QStringList linhas{QStringLiteral("[Config]"), QStringLiteral("InternalTrigger=1"), QStringLiteral("PackedLevel=6"),
                       QStringLiteral("PromptAtBegin=0"), QStringLiteral("RecordLog=1"), QStringLiteral("DaysLimit=1095"),
                       QStringLiteral("TargetCopies=") + destino};
    // Monday to Friday run at the chosen hour and minute.
    for (const char* dia : {"Segunda", "Terca", "Quarta", "Quinta", "Sexta"})
        linhas << u'[' + QLatin1String(dia) + u']' << QStringLiteral("Active=1") << QStringLiteral("Hour=") + hora
               << QStringLiteral("Minute=") + minuto << QStringLiteral("Second=0");
    // Saturday always runs at 12, with the chosen minute.
    linhas << QStringLiteral("[Sabado]") << QStringLiteral("Active=1") << QStringLiteral("Hour=12")
           << QStringLiteral("Minute=") + minuto << QStringLiteral("Second=0");
    // Sunday is written with the same time but stays inactive (Active=0).
    linhas << QStringLiteral("[Domingo]") << QStringLiteral("Active=0") << QStringLiteral("Hour=") + hora
           << QStringLiteral("Minute=") + minuto << QStringLiteral("Second=0");
    // The tool names the folder it copies as the system always has; it is the backup tool's
    // own setting.
    linhas << QStringLiteral("[SourceDirs]") << QStringLiteral("0=>c:\\Zedmar\\data5\\*.*");
    // Each line ends in CR LF, and one blank line closes the text.
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + QStringLiteral("\r\n");
    texto += QStringLiteral("\r\n");
    return texto.toUtf8();
}

TFrmAlteraBD::TFrmAlteraBD(QWidget* owner) : TForm(owner, QStringLiteral("FrmAlteraBD"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Manutenção de Backup"));
    buildControls();
    // Opening: the folder in use and the time of the installed backup.
    TIniFile ini(kConfigIni);
    Label2->setText(kGravando + ini.ReadString(kSecao, QStringLiteral("BACKUP")));
    const QString hora = ini.ReadString(kSecao, QStringLiteral("BACKUPHORA"));
    const QString minuto = ini.ReadString(kSecao, QStringLiteral("BACKUPMINUTO"));
    // The time edit takes the saved time only when both parts are present and make a valid time;
    // otherwise it keeps the 17:30 set in buildControls.
    if (!hora.isEmpty() && !minuto.isEmpty()) {
        const QTime t = QTime::fromString(hora + u':' + minuto, QStringLiteral("h:m"));
        if (t.isValid())
            dxTimeEdit1->setTime(t);
    }
    // The target list starts at the computer level (empty path), the restore list at the program
    // folder.
    AbrePastaDestino(QString());
    AbrePastaRestauracao(pastaPrograma());
    setMinimumSize(820, 560);
    Show();
}

void TFrmAlteraBD::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    auto* instalar = new QWidget(PageControl1);
    instalar->setObjectName(QStringLiteral("TabSheet1"));
    auto* il = new QVBoxLayout(instalar);
    ShellListView1 = new QListWidget(instalar);
    ShellListView1->setObjectName(QStringLiteral("ShellListView1"));
    il->addWidget(ShellListView1, 1);
    il->addWidget(new QLabel(QStringLiteral("<< Selecione acima o diretório onde será gravado o backup todos os dias. >>"), instalar));
    Label2 = new QLabel(instalar);
    Label2->setObjectName(QStringLiteral("Label2"));
    il->addWidget(Label2);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Horário de Backup"), instalar));
    // Default time whenever config.ini gives none.
    dxTimeEdit1 = new QTimeEdit(QTime(17, 30), instalar);
    dxTimeEdit1->setObjectName(QStringLiteral("dxTimeEdit1"));
    dxTimeEdit1->setDisplayFormat(QStringLiteral("HH:mm"));
    linha->addWidget(dxTimeEdit1);
    linha->addStretch(1);
    cxButton4 = new QPushButton(QStringLiteral("Voltar"), instalar);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    cxSelecionar = new QPushButton(QStringLiteral("Configurar / Instalar"), instalar);
    cxSelecionar->setObjectName(QStringLiteral("cxSelecionar"));
    cxButton1 = new QPushButton(QStringLiteral("Desinstalar"), instalar);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    linha->addWidget(cxButton4);
    linha->addWidget(cxSelecionar);
    linha->addWidget(cxButton1);
    il->addLayout(linha);
    PageControl1->addTab(instalar, QStringLiteral("&Instalar Backup"));

    auto* restaurar = new QWidget(PageControl1);
    restaurar->setObjectName(QStringLiteral("TabSheet2"));
    auto* rl = new QVBoxLayout(restaurar);
    ShellListView2 = new QListWidget(restaurar);
    ShellListView2->setObjectName(QStringLiteral("ShellListView2"));
    rl->addWidget(ShellListView2, 1);
    Label3 = new QLabel(QStringLiteral("Último Banco de Dados Utilizado: "), restaurar);
    Label3->setObjectName(QStringLiteral("Label3"));
    rl->addWidget(Label3);
    auto* linha2 = new QHBoxLayout;
    linha2->addStretch(1);
    cxButton3 = new QPushButton(QStringLiteral("Voltar"), restaurar);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton2 = new QPushButton(QStringLiteral("Restaurar Backup"), restaurar);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    // Stays disabled until VerificaPastaDados finds the three database folders.
    cxButton2->setEnabled(false);
    linha2->addWidget(cxButton3);
    linha2->addWidget(cxButton2);
    rl->addLayout(linha2);
    PageControl1->addTab(restaurar, QStringLiteral("&Restaurar Backup"));

    auto* botoes = new QHBoxLayout;
    BtnAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    BtnAjuda->setObjectName(QStringLiteral("BtnAjuda"));
    cxButton9 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton9->setObjectName(QStringLiteral("cxButton9"));
    botoes->addWidget(BtnAjuda);
    botoes->addStretch(1);
    botoes->addWidget(cxButton9);
    outer->addLayout(botoes);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot, so the folder check runs once, half a second after the last key.
    // VerificaPastaDados also stops it.
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);

    // Double-click descends into the folder stored in the item.
    bind(ShellListView1, &QListWidget::itemDoubleClicked, this,
         [this](QListWidgetItem* item) { AbrePastaDestino(item->data(Qt::UserRole).toString()); });
    bind(ShellListView2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        AbrePastaRestauracao(item->data(Qt::UserRole).toString());
        VerificaPastaDados();
    });
    // Backspace climbs one level, bounded by the program folder. Enter opens the current item.
    // Both restart Timer1, so the check follows the last key.
    ShellListView2->installEventFilter(new TeclasLista(this, [this](int key) {
        if (key == Qt::Key_Backspace)
            sobe(1);
        else if (QListWidgetItem* item = ShellListView2->currentItem())
            AbrePastaRestauracao(item->data(Qt::UserRole).toString());
        Timer1->start();
    }));
    bind(Timer1, &QTimer::timeout, this, [this] { VerificaPastaDados(); });
    // Climbs to the parent. At a root the parent equals the folder itself (for example "/" gives
    // "/"), and the list goes back to the computer level.
    bind(cxButton4, &QPushButton::clicked, this, [this] {
        const QString pai = QFileInfo(pasta1_).path();
        AbrePastaDestino(pasta1_.isEmpty() || pai == pasta1_ ? QString() : pai);
    });
    bind(cxButton3, &QPushButton::clicked, this, [this] {
        sobe(1);
        VerificaPastaDados();
    });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { Instala(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { Desinstala(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { Restaura(); });
    bind(cxButton9, &QPushButton::clicked, this, [this] { Close(); });
    bind(BtnAjuda, &QPushButton::clicked, this, [] { AbreVideo(QStringLiteral("backup")); });
    // Only the restore tab (index 1) refreshes the label and the button.
    bind(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 1)
            return;
        const QString ultimo = TIniFile(kConfigIni).ReadString(kSecao, QStringLiteral("ULTIMOBD"));
        // ULTIMOBD holds the name Restaura writes. Skipping its 10-character folder prefix leaves
        // the 20 characters "Data5_" + ddMMyyyy + "-hh-mm".
        Label3->setText(QStringLiteral("Último Banco de Dados Utilizado: \"") + ultimo.mid(10, 20) + u'"');
        VerificaPastaDados();
    });
}

// An empty path lists the file system root and the user's folder. Otherwise it lists only
// subfolders, sorted by name without regard to case, hidden ones too when ocultas is set. A folder
// that does not exist gives an empty list.
void TFrmAlteraBD::preenche(QListWidget* lista, const QString& pasta, bool ocultas)
{
    lista->clear();
    if (pasta.isEmpty()) {
        // The computer itself: its file system and the user's folder.
        for (const QString& raiz : {QDir::rootPath(), QDir::homePath()}) {
            auto* item = new QListWidgetItem(raiz, lista);
            item->setData(Qt::UserRole, raiz);
        }
        return;
    }
    QDir::Filters filtro = QDir::Dirs | QDir::NoDotAndDotDot;
    if (ocultas)
        filtro |= QDir::Hidden;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList(filtro, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(nome, lista);
        item->setData(Qt::UserRole, dir.filePath(nome));
    }
}

void TFrmAlteraBD::AbrePastaDestino(const QString& pasta)
{
    // An empty path is kept empty (computer level) instead of being cleaned.
    pasta1_ = pasta.isEmpty() ? QString() : QDir::cleanPath(pasta);
    preenche(ShellListView1, pasta1_, false);
}

void TFrmAlteraBD::AbrePastaRestauracao(const QString& pasta)
{
    pasta2_ = QDir::cleanPath(pasta);
    preenche(ShellListView2, pasta2_, true);
}

// Climbs up to niveis parents and stops at the program folder. From prog/a/b, sobe(3) goes to
// prog/a, then prog, then stops. A folder outside the program folder climbs freely.
void TFrmAlteraBD::sobe(int niveis)
{
    QString pasta = pasta2_;
    for (int i = 0; i < niveis; ++i) {
        // Never above the program folder, where the copies are.
        if (mesmaPasta(pasta, pastaPrograma()))
            break;
        pasta = QFileInfo(pasta).path();
    }
    AbrePastaRestauracao(pasta);
}

// All three names must be present (conta == 3); any other folder leaves the restore disabled.
void TFrmAlteraBD::VerificaPastaDados()
{
    // A data folder holds the server's own databases and the system's; the server lists more
    // folders than these (sys, test databases), so each one is looked for by name.
    const QDir dir(pasta2_);
    int conta = 0;
    for (const char* nome : {"mysql", "zedmar", "performance_schema"})
        if (dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).contains(QLatin1String(nome)))
            ++conta;
    cxButton2->setEnabled(conta == 3);
    // Stopping here drops a pending key check once the check has already run.
    Timer1->stop();
}

void TFrmAlteraBD::Instala()
{
    if (MessageBox(QStringLiteral("Deseja configurar/instalar o Backup Automático ?"), QString(), mb::YesNo) != MsgResult::Yes)
        return;
    SystemServices& sistema = SystemServices::instance();
    // Any running copy of the tool is ended before its settings change; it is started again once
    // backup.ini is written.
    sistema.endProcesses(ProgramaBackup());
    QDir().mkpath(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Backup\\")));
    sistema.setAutostart(NomeInicializacao(), ProgramaBackup(), {});

    QString destino;
    // With no folder chosen, the backup goes to the default backup folder.
    if (pasta1_.isEmpty()) {
        destino = QStringLiteral("c:\\Zedmar\\backup");
        // The user is shown the folder as it is on this computer.
        Label2->setText(kGravando + QDir::toNativeSeparators(ProgramHome::resolveForWrite(destino)));
    } else {
        destino = QDir::toNativeSeparators(pasta1_);
        Label2->setText(kGravando + destino);
    }
    // For example, "08:05:00" gives BACKUPHORA "08" and BACKUPMINUTO "05"; left(5) shows "08:05"
    // in the message.
    const QString horario = dxTimeEdit1->time().toString(QStringLiteral("HH:mm:ss"));
    TIniFile ini(kConfigIni);
    ini.WriteString(kSecao, QStringLiteral("BACKUP"), destino);
    ini.WriteString(kSecao, QStringLiteral("BACKUPHORA"), horario.left(2));
    ini.WriteString(kSecao, QStringLiteral("BACKUPMINUTO"), horario.mid(3, 2));
    // QSaveFile replaces backup.ini only on commit, so a failed write leaves the previous file.
    // The config.ini keys above are already written by then.
    QSaveFile arquivo(ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\backup.ini")));
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(TextoBackupIni(destino, horario)) < 0 || !arquivo.commit()) {
        MessageDlg(QStringLiteral("Não foi possível gravar o arquivo backup.ini."), MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    // A tool that cannot be started only warns: the settings stay written and the window still
    // closes.
    if (!sistema.startProgram(ProgramaBackup(), {}))
        MessageDlg(QStringLiteral("O programa de backup (Backup.exe) não foi encontrado na pasta do sistema; "
                                  "a configuração foi gravada e será usada quando ele for instalado."),
                   MsgDlgType::Warning, MsgButtons::OK);
    MessageBox(QStringLiteral("Operação efetuada com sucesso.\r\nO backup será feito automaticamente às ") + horario.left(5) + QStringLiteral(" de segunda a sexta."),
               QStringLiteral("Aviso"));
    Close();
}

// Clears only BACKUP; the saved hour and minute stay in config.ini.
void TFrmAlteraBD::Desinstala()
{
    if (MessageBox(QStringLiteral("Deseja desinstalar o Backup Automático ?"), QStringLiteral("Aviso"), mb::YesNo) != MsgResult::Yes)
        return;
    SystemServices& sistema = SystemServices::instance();
    sistema.removeAutostart(NomeInicializacao());
    TIniFile(kConfigIni).WriteString(kSecao, QStringLiteral("BACKUP"), QString());
    Label2->setText(kGravando);
    sistema.endProcesses(ProgramaBackup());
    ShowMessage(QStringLiteral("Operação efetuada com sucesso."));
}

// Order: admin check, compressed-path check, confirmation, refusal of the live folder, then server
// stop, set-aside rename, copy, server start, reconnect and schema update. A failure at any server
// step restarts the server and reconnects before the message.
void TFrmAlteraBD::Restaura()
{
    if (!Session::current().administrator()) {
        ShowMessage(QStringLiteral("Somente o administrador tem acesso a está opção."));
        return;
    }
    const QString escolhida = pasta2_;
    // The test is on the path text. Going up three levels leaves a folder inside an archive's
    // tree.
    for (const char* compactada : {".zip", ".ZIP", ".rar", ".RAR"})
        if (escolhida.contains(QLatin1String(compactada))) {
            ShowMessage(QStringLiteral("Este arquivo de backup encontra-se ainda Zipado/Compactado, é necessário Extrair a pasta de backup antes de prosseguir.\r\n"
                                       "Pode-se clicar com o botão direito sobre o arquivo e utilizar a opção Extrair, depois de extraída a pasta refaça esta operação."));
            sobe(3);
            return;
        }
    ShowMessage(QStringLiteral("Esta operação pode levar alguns minutos."));
    if (MessageBox(QStringLiteral("Tem certeza que deseja restaurar este Backup ?"), QStringLiteral("Atenção"), mb::YesNo) != MsgResult::Yes)
        return;
    const QString ativa = PastaDadosAtiva();
    if (mesmaPasta(escolhida, ativa)) {
        ShowMessage(QStringLiteral("Não é possível restaurar essa Base de Dados pois esta mesma é a que esta sendo usada."));
        sobe(1);
        return;
    }

    // termina closes the progress window before each message.
    auto progresso = std::make_unique<ProgressoAguarde>(this, QStringLiteral("Efetuando Restauração dos Dados"));
    auto termina = [&progresso] { progresso.reset(); };
    TDM* dm = DM();
    // The queries and the connection are closed before the server is stopped.
    dm->CloseQueries();
    dm->Connect->Close();
    // Reopens the connection and turns EDatabaseError into false, with its text in erro.
    auto conecta = [dm](QString& erro) {
        try {
            dm->Connect->Open();
            return true;
        } catch (const EDatabaseError& e) {
            erro = e.Message;
            return false;
        }
    };
    const QString falha = QStringLiteral("Ocorreu um erro ao tentar restaurar este backup.\r\nTente novamente ou escolha outro backup.");
    QString erro;
    // Nothing is moved while the server may still write the folder.
    if (!ParaServidorLocal(erro)) {
        // The restart and reconnect results are ignored, so that the stop failure is the one
        // reported.
        QString ignorado;
        IniciaServidorLocal(ignorado);
        conecta(ignorado);
        termina();
        MessageDlg(falha + QStringLiteral("\r\n") + erro, MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    const QDateTime agora = Clock::now();
    const QString guardada = PastaCopiaDados(agora);
    const QString nomeGuardada = QStringLiteral("C:\\Zedmar\\Data5_") + agora.toString(QStringLiteral("ddMMyyyy-hh-mm"));
    // If the set-aside path already exists, nothing is renamed and the restore stops.
    if (QFileInfo::exists(guardada) || !QDir().rename(ativa, guardada)) {
        QString ignorado;
        IniciaServidorLocal(ignorado);
        conecta(ignorado);
        termina();
        MessageDlg(falha + QStringLiteral("\r\nNão foi possível separar a pasta de dados atual."), MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    // Runs left to right and stops at the first failure, which leaves its own message in erro.
    bool certo = CopiaPastaConferida(escolhida, ativa, erro) && IniciaServidorLocal(erro) && conecta(erro);
    if (certo) {
        try {
            // A schema update that throws counts as a failed restore and is rolled back like the
            // steps above.
            SchemaUpdater(*dm->Connect).update();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
            certo = false;
        }
    }
    if (!certo) {
        // The data in use before the restore goes back in place, and the server with it.
        dm->CloseQueries();
        dm->Connect->Close();
        QString ignorado;
        // The copied folder is removed and the saved one renamed back only if the server stops
        // again; the server is restarted either way.
        if (ParaServidorLocal(ignorado)) {
            QDir(ativa).removeRecursively();
            QDir().rename(guardada, ativa);
        }
        IniciaServidorLocal(ignorado);
        conecta(ignorado);
        termina();
        MessageDlg(falha + QStringLiteral("\r\n") + erro, MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    termina();
    // Records the set-aside folder, which the restore tab shows.
    TIniFile(kConfigIni).WriteString(kSecao, QStringLiteral("ULTIMOBD"), nomeGuardada);
    ShowMessage(QStringLiteral("Operação efetuada com sucesso.\r\nCaso queira restaurar ao backup anterior o mesmo encontra-se disponível na pasta << ") + QDir::toNativeSeparators(guardada) + QStringLiteral(" >>."));
    ShowMessage(QStringLiteral("O Zdmr - Controle de Estoque deverá ser reiniciado."));
    // After a successful restore the program ends.
    TFrmPrincipal::Terminate();
}

void TFrmAlteraBD::FormClose(TCloseAction& action)
{
    // caFree: the window is destroyed when closed.
    action = caFree;
}
