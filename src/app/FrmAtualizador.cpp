/*
 * Backs the update window. On show it downloads the version file from the first address that
 * answers and shows the available version next to the installed one. The download button fetches
 * the installer and its signature, checks the signature against the embedded public key, starts
 * the installer, then ends or closes the main window. Transporte, Espera and ChaveAtualizacao are
 * static and replaceable. When login reports a pending update, a warning is shown and the download
 * starts by itself after 3 seconds.
 */
#include "app/FrmAtualizador.h"

#include "app/FrmLogin.h"
#include "app/FrmPrincipal.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Binding.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/os/SystemServices.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace zedmar;

namespace {

const QString kSecao = QStringLiteral("CONFIGURACOES");
const QString kVersaoIni = QStringLiteral("c:\\Zedmar\\versao.ini");
const QString kInstalador = QStringLiteral("c:\\Zedmar\\Update205.exe");

// Two addresses, each with a default. Trailing slashes are stripped so that a path starting with
// "/" joins with one slash; an address of just "/" becomes empty and is removed.
QStringList enderecos()
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\config.ini"));
    QStringList lista{ini.ReadString(kSecao, QStringLiteral("ENDERECOATUALIZACAO"), QStringLiteral("https://atualizacao.zedmar.com.br")),
                      ini.ReadString(kSecao, QStringLiteral("ENDERECOATUALIZACAO2"), QStringLiteral("https://atualizacao2.zedmar.com.br"))};
    for (QString& e : lista)
        while (e.endsWith(u'/'))
            e.chop(1);
    lista.removeAll(QString());
    return lista;
}

// Pending only when the login flag is exactly "S".
bool pendente()
{
    return TFrmLogin::AtualizacaoPendente() == QLatin1String("S");
}

} // namespace

// Called once per attempt, so each address gets a fresh transport.
std::function<std::unique_ptr<HttpTransport>()> TFrmAtualizador::Transporte = [] {
    return std::unique_ptr<HttpTransport>(new CurlHttpTransport);
};

// The release key's public half; the private half signs each installer and never leaves the
// release machine.
QByteArray TFrmAtualizador::ChaveAtualizacao = QByteArrayLiteral(
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEA88/2g1nM+anmbMlQvBQzHCeZ4L5EGueABS7GIKcWlVE=\n"
    "-----END PUBLIC KEY-----\n");

// Blocks the calling thread for ms milliseconds.
std::function<void(int)> TFrmAtualizador::Espera = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };

QString TFrmAtualizador::VersaoInstalada()
{
    TFrmPrincipal* principal = FrmPrincipal();
    // Empty when there is no main window.
    return principal ? principal->windowTitle().mid(28, 10) : QString();
}

QString TFrmAtualizador::VersaoDisponivel(const QByteArray& arquivoVersao)
{
    const QString primeira = QString::fromLatin1(arquivoVersao).section(u'\n', 0, 0).remove(u'\r');
    return QStringLiteral("2.05.") + primeira.left(3) + QStringLiteral(".5");
}

bool TFrmAtualizador::AssinaturaValida(const QByteArray& installer, const QByteArray& signature)
{
    // Accepts either the raw 64 bytes or their Base64 text, after trimming. Anything that is not
    // 64 bytes after decoding is rejected.
    QByteArray assinatura = signature.trimmed();
    if (assinatura.size() != 64)
        assinatura = QByteArray::fromBase64(assinatura);
    if (assinatura.size() != 64)
        return false;
    // The key is parsed from the PEM text on each call; an unreadable key rejects the signature.
    BIO* bio = BIO_new_mem_buf(ChaveAtualizacao.constData(), int(ChaveAtualizacao.size()));
    EVP_PKEY* chave = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!chave)
        return false;
    bool valida = false;
    if (EVP_MD_CTX* ctx = EVP_MD_CTX_new()) {
        // A null digest makes EVP_DigestVerify check the whole installer in one call. Only a
        // result of 1 counts as valid.
        valida = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, chave) == 1 && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(assinatura.constData()), size_t(assinatura.size()), reinterpret_cast<const unsigned char*>(installer.constData()), size_t(installer.size())) == 1;
        EVP_MD_CTX_free(ctx);
    }
    // The key and the context are freed on every path past parsing.
    EVP_PKEY_free(chave);
    return valida;
}

TFrmAtualizador::TFrmAtualizador(QWidget* owner) : TForm(owner, QStringLiteral("FrmAtualizador"))
{
    setFormStyle(fsMDIChild);
    setCaption(QStringLiteral("Procurar Atualizações"));
    auto* outer = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Versão Atual:"), this), 0, 0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    grade->addWidget(Edit1, 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Versão Disponível:"), this), 1, 0);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    grade->addWidget(Edit2, 1, 1);
    outer->addLayout(grade);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    outer->addWidget(ProgressBar1);
    lConnectionInfo = new QLabel(this);
    lConnectionInfo->setObjectName(QStringLiteral("lConnectionInfo"));
    outer->addWidget(lConnectionInfo);
    outer->addStretch(1);
    auto* botoes = new QHBoxLayout;
    bDownload = new QPushButton(QStringLiteral("&Download | Atualizar"), this);
    bDownload->setObjectName(QStringLiteral("bDownload"));
    cxButton1 = new QPushButton(QStringLiteral("Fechar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    botoes->addWidget(bDownload);
    botoes->addStretch(1);
    botoes->addWidget(cxButton1);
    outer->addLayout(botoes);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once, 3 seconds after FormShow starts it, and clicks the download button.
    Timer1->setInterval(3000);
    Timer1->setSingleShot(true);
    setMinimumSize(560, 240);
    Edit1->setText(VersaoInstalada());
    bind(bDownload, &QPushButton::clicked, this, [this] { bDownloadClick(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { Close(); });
    bind(Timer1, &QTimer::timeout, this, [this] { bDownload->click(); });
    Show();
}

TFrmAtualizador::~TFrmAtualizador() = default;

// Tries each address in order. A transport failure or a status other than 200 records erro and
// moves on. Returns false when all fail, with erro holding the last failure.
bool TFrmAtualizador::baixa(const QString& path, const QString& destino, QString& erro)
{
    const QString arquivo = ProgramHome::resolveForWrite(destino);
    const QString parcial = arquivo + QStringLiteral(".part");
    // The body is written to a .part file first, then moved over the target.
    QFile::remove(parcial);
    for (const QString& endereco : enderecos()) {
        HttpRequest request;
        request.url = endereco + path;
        request.connectTimeoutMs = 30000;
        request.timeoutMs = 600000;
        std::shared_ptr<HttpTransport> transporte(Transporte());
        auto resposta = std::make_shared<HttpResponse>();
        // The window keeps painting while the file comes.
        QEventLoop espera;
        // The request runs on a worker thread. The shared pointers keep the transport and the
        // response alive there, while the local loop, which ignores user input, keeps the window
        // painting.
        QThread* worker = QThread::create([request, transporte, resposta] { *resposta = transporte->perform(request); });
        connect(worker, &QThread::finished, &espera, &QEventLoop::quit);
        // Range 0..0 shows a busy bar while the request runs.
        ProgressBar1->setRange(0, 0);
        worker->start();
        espera.exec(QEventLoop::ExcludeUserInputEvents);
        // The loop quits on finished, and wait() makes sure the thread is done before it is
        // deleted.
        worker->wait();
        delete worker;
        ProgressBar1->setRange(0, 100);
        if (!resposta->ok || resposta->status != 200) {
            erro = resposta->ok ? QStringLiteral("HTTP %1").arg(resposta->status) : resposta->statusText;
            continue;
        }
        QFile part(parcial);
        // A local write or rename failure ends at once without trying the next address.
        if (!part.open(QIODevice::WriteOnly) || part.write(resposta->body) != resposta->body.size()) {
            erro = QStringLiteral("Não foi possível gravar ") + parcial;
            return false;
        }
        part.close();
        // The old file is removed before the rename, so a failed rename leaves neither.
        QFile::remove(arquivo);
        if (!QFile::rename(parcial, arquivo)) {
            erro = QStringLiteral("Não foi possível gravar ") + arquivo;
            return false;
        }
        ProgressBar1->setValue(100);
        // Size in whole kilobytes, grouped the Brazilian way: 1,536,000 bytes gives 1500, shown as
        // "1.500 KB".
        lConnectionInfo->setText(QStringLiteral("%1 KB").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(resposta->body.size() / 1024)));
        return true;
    }
    return false;
}

void TFrmAtualizador::FormShow()
{
    if (pendente())
        MessageBox(QStringLiteral("ATENÇÃO!!!\r\nÉ necessário ATUALIZAR o Zdmr antes de prosseguir."), QStringLiteral("Atenção"),
                   mb::SystemModal);
    ProgressBar1->hide();
    QString erro;
    // A failed version download leaves Edit2 empty.
    if (baixa(QStringLiteral("/zedmar/versao.ini"), kVersaoIni, erro)) {
        QFile versao(ProgramHome::resolve(kVersaoIni));
        if (versao.open(QIODevice::ReadOnly))
            Edit2->setText(VersaoDisponivel(versao.readLine()));
    }
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    if (pendente())
        Timer1->start();
}

void TFrmAtualizador::bDownloadClick()
{
    Timer1->stop();
    // When the versions match and no update is pending, the user must confirm reinstalling.
    if (Edit1->text() == Edit2->text() && !pendente()
        && MessageBox(QStringLiteral("Seu sistema já encontra-se na ultima versão, gostaria de atualiza-lo novamente mesmo assim ?"),
                      QStringLiteral("Aviso"), mb::YesNo | mb::SystemModal)
               != MsgResult::Yes)
        return;
    bDownload->setEnabled(false);
    lConnectionInfo->setText(QStringLiteral("Baixando a atualização..."));
    lConnectionInfo->show();
    QString erro;
    // The signature is fetched only after the installer downloads; erro keeps the first failure.
    const bool baixou = baixa(QStringLiteral("/zedmar/update205.exe"), kInstalador, erro) && baixa(QStringLiteral("/zedmar/update205.exe.sig"), kInstalador + QStringLiteral(".sig"), erro);
    bDownload->setEnabled(true);
    if (!baixou) {
        lConnectionInfo->setText(QStringLiteral("Download Encerrado..."));
        MessageDlg(QStringLiteral("Não foi possível baixar a atualização.\r\n") + erro, MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    // Nothing downloaded runs unless the release key signed it.
    const QString instalador = ProgramHome::resolve(kInstalador);
    QFile arquivo(instalador);
    QFile assinatura(instalador + QStringLiteral(".sig"));
    if (!arquivo.open(QIODevice::ReadOnly) || !assinatura.open(QIODevice::ReadOnly)
        || !AssinaturaValida(arquivo.readAll(), assinatura.readAll())) {
        arquivo.close();
        // Only the installer is removed; the signature file stays.
        QFile::remove(instalador);
        lConnectionInfo->setText(QStringLiteral("Download Encerrado..."));
        MessageDlg(QStringLiteral("A atualização baixada não tem uma assinatura válida e foi descartada."), MsgDlgType::Error,
                   MsgButtons::OK);
        return;
    }
    arquivo.close();
    // Adds execute permission for the owner before starting it.
    arquivo.setPermissions(arquivo.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    if (!SystemServices::instance().startProgram(instalador, {})) {
        MessageDlg(QStringLiteral("Não foi possível iniciar a atualização."), MsgDlgType::Error, MsgButtons::OK);
        return;
    }
    // Waits 4 seconds after starting the installer. If the update is still pending the program
    // terminates; otherwise the main window is closed.
    Espera(4000);
    if (pendente()) {
        TFrmPrincipal::Terminate();
        return;
    }
    if (TFrmPrincipal* principal = FrmPrincipal())
        principal->close();
}

void TFrmAtualizador::FormClose(TCloseAction& action)
{
    // caFree: the window is destroyed when closed.
    action = caFree;
}
