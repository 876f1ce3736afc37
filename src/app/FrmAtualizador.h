#pragma once
// TFrmAtualizador ("Procurar Atualizações"): compares the installed version with the one the
// update server publishes, downloads the installer and starts it. The server's address is a
// setting (config.ini [CONFIGURACOES] ENDERECOATUALIZACAO, and ENDERECOATUALIZACAO2 tried
// when the first fails); downloads go over verified TLS, and the installer runs only when
// its signature (the file's ".sig", Ed25519) verifies against the program's update key.
//
//   FrmPrincipal()->MenuItem("ProcurarAtualizaes1")->Click();

#include "platform/forms/TForm.h"

#include <QByteArray>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zedmar {
class HttpTransport;
}

class TFrmAtualizador : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmAtualizador(QWidget* owner = nullptr);
    ~TFrmAtualizador() override;

    QLineEdit* Edit1 = nullptr; ///< "Versão Atual:"
    QLineEdit* Edit2 = nullptr; ///< "Versão Disponível:"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lConnectionInfo = nullptr;
    QPushButton* bDownload = nullptr;
    QPushButton* cxButton1 = nullptr;
    QTimer* Timer1 = nullptr;

    /// The installed version: characters 29 to 38 of the main window's caption.
    static QString VersaoInstalada();
    /// "2.05." + the first three characters of the version file's first line + ".5".
    static QString VersaoDisponivel(const QByteArray& arquivoVersao);
    /// True when `installer` is signed by the update key (`signature`: 64 raw bytes or their
    /// base64 text).
    static bool AssinaturaValida(const QByteArray& installer, const QByteArray& signature);

    /// "&Download | Atualizar".
    void bDownloadClick();

    /// The transport of the downloads (tests trust their own authority through it).
    static std::function<std::unique_ptr<zedmar::HttpTransport>()> Transporte;
    /// The public update key (PEM); tests sign with a key of their own.
    static QByteArray ChaveAtualizacao;
    /// The pause after the installer starts; tests replace it.
    static std::function<void(int ms)> Espera;

protected:
    void FormShow() override;
    void FormClose(zedmar::TCloseAction& action) override;

private:
    /// Downloads `path` of the update server into `destino` (".part" first, renamed when
    /// whole): the first address, then the second; false with the reason in `erro`.
    bool baixa(const QString& path, const QString& destino, QString& erro);
};
