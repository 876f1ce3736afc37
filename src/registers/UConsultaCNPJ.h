#pragma once
// The CNPJ lookup of the customer register: asks the public CNPJ service configured in
// config.ini [CONFIGURACOES] ENDERECOCNPJ (a base address ending in "/v1/cnpj/", the 14 digits
// appended) for a company's registration data over verified HTTPS on a worker thread, shows
// them, and updates the customer holding that CNPJ or registers a new one with them.

#include "platform/forms/TForm.h"

#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace zedmar {

class HttpTransport;
struct HttpResponse;

/// A company's data as the service returns them.
struct DadosCNPJ {
    QString razaoSocial, abertura, fantasia, logradouro, numero, complemento, bairro, municipio, uf, cep, situacao,
        cnaePrincipal, email, telefone;
    QStringList cnaesSecundarios;
};

class ConsultaCNPJws {
public:
    /// The service's address for `digits` (config.ini [CONFIGURACOES] ENDERECOCNPJ + digits).
    static QString serviceUrl(const QString& digits);
    /// Reads an answer; false with `erro` set when the service refused or answered nothing usable.
    static bool parse(const HttpResponse& response, DadosCNPJ& dados, QString& erro);
    /// Asks the service on a worker thread while the caller's window keeps painting; false with
    /// `erro` set for an invalid number, a refusal of the service or a failed request.
    static bool consulta(const QString& digits, DadosCNPJ& dados, QString& erro);
    /// The transport the lookup uses (the program's verified HTTPS client); tests trust their
    /// own authority through it.
    static std::function<std::unique_ptr<HttpTransport>()> transport;
};

class TFrmConsultaCNPJ : public TForm {
    Q_OBJECT
public:
    /// The dialog of the run, made on first use and kept.
    static TFrmConsultaCNPJ* instance();

    /// " &Consultar": looks the typed CNPJ up and updates or registers the customer.
    void cxSelecionarClick();
    void FormShow() override;

    QLineEdit* EditCNPJ = nullptr;
    QLineEdit* EditRazaoSocial = nullptr;
    QLineEdit* EditAbertura = nullptr;
    QLineEdit* EditFantasia = nullptr;
    QLineEdit* EditEndereco = nullptr;
    QLineEdit* EditNumero = nullptr;
    QLineEdit* EditComplemento = nullptr;
    QLineEdit* EditBairro = nullptr;
    QLineEdit* EditCidade = nullptr;
    QLineEdit* EditUF = nullptr;
    QLineEdit* EditCEP = nullptr;
    QLineEdit* EditSituacao = nullptr;
    QLineEdit* EditCNAE1 = nullptr;
    QLineEdit* EditEmail = nullptr;
    QLineEdit* EditTelefone = nullptr;
    QListWidget* ListCNAE2 = nullptr;
    QPushButton* cxSelecionar = nullptr;

protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    explicit TFrmConsultaCNPJ(QWidget* owner);
    void preenche(const DadosCNPJ& dados, bool novo, const QString& digitos);
    QList<QLineEdit*> resultados() const;
};

} // namespace zedmar
