#pragma once
// TFrmEmpresa: the one row of `empresa`: the firm's identity, address and contacts printed on
// its documents, and its default tax setting for NF-e items. It works on the data module's
// QuEmpresa, which stays open for the whole run.
//
// The postal-code lookup asks a web service named by config.ini [CONFIGURACOES] ENDERECOCEP
// (an address with %1 where the 8 digits go) on a thread of its own; the answer is applied
// when it comes back, while the row is still being edited.

#include "platform/forms/TForm.h"

#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class TADOQuery;

class TDataSet;

namespace zedmar {
class HttpTransport;
struct HttpResponse;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBNavigator;

/// Adds the company data window to the main window's form catalogue.
void registerEmpresaForm();

class TFrmEmpresa : public TForm {
    Q_OBJECT
public:
    explicit TFrmEmpresa(QWidget* owner);
    ~TFrmEmpresa() override;

    /// Set by the login's first-run task around its click on Empresa1: the window created
    /// then puts the row into editing when shown and opens the product register when closed.
    static void setPrimeiroAcesso(bool primeiro);
    static bool primeiroAcessoPendente();

    // ---- postal-code lookup
    struct EnderecoCEP {
        QString logradouro;
        QString bairro;
        QString complemento;
        QString ibge;
    };
    enum class RespostaCEP { Falha, NaoEncontrado, Encontrado };
    /// The service's address for `digitos` (config.ini [CONFIGURACOES] ENDERECOCEP, %1 for the
    /// digits); empty when the text is not exactly 8 digits or the template has no %1.
    static QString EnderecoConsultaCEP(const QString& digitos);
    /// The service's address for the postal code of a record being typed: only while its street
    /// and district are both empty (an address already typed is never replaced); else empty.
    static QString EnderecoConsultaCEP(TDataSet* registro, const QString& rua, const QString& bairro, const QString& cep);
    /// Reads the service's answer: a JSON object (or a list whose first object is the address)
    /// with the keys "logradouro", "bairro", "complemento" and "ibge"; an object carrying "erro"
    /// or an empty list is "no address"; anything else (transport error, other status, not
    /// JSON) is a failure.
    static RespostaCEP InterpretaCEP(const HttpResponse& resposta, EnderecoCEP& endereco);
    /// The transport the lookup uses (the program's verified HTTPS client); tests trust their
    /// own authority through it.
    static std::function<std::unique_ptr<HttpTransport>()> TransporteCEP;
    /// Asks the service at `url` (from EnderecoConsultaCEP) on a worker thread; `pronto` runs on
    /// the main thread with the answer, and only while `contexto` still exists by then.
    static void PedeCEP(const QString& url, QObject* contexto,
                        std::function<void(RespostaCEP, const EnderecoCEP&)> pronto);
    /// True while a lookup has not come back yet.
    bool ConsultandoCEP() const { return consultasCEP_ > 0; }

    // ---- handlers
    void Salvar(bool peloNavegador);
    void cxFecharClick();
    void DBEditCEPEMPExit();
    void RegimeChange();
    void RegimeExit();
    void MostraContador();

    QTabWidget* PageControl1 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    TDBNavigator* DBNavigator2 = nullptr;
    QPushButton* cxFechar = nullptr;
    QPushButton* cxConsultaCidade = nullptr;
    QPushButton* cxListaServicos = nullptr;
    QPushButton* cxConsultaCNAE = nullptr;

    TDBEdit* DBEditNOMEMP = nullptr;
    TDBEdit* DBEditRAZEMP = nullptr;
    TDBEdit* DBEditCNPEMP = nullptr;
    TDBEdit* DBEditIEEMP = nullptr;
    TDBEdit* DBEditCPFEMP = nullptr;
    TDBEdit* DBEditENDEMP = nullptr;
    TDBEdit* DBEditCOMEMP = nullptr;
    TDBEdit* DBEditNUMEMP = nullptr;
    TDBEdit* DBEditBAIEMP = nullptr;
    TDBLookupComboBox* DBLookupComboBoxCODCID = nullptr;
    TDBEdit* DBEditUFCID = nullptr;
    TDBEdit* DBEditCEPEMP = nullptr;
    TDBEdit* DBEditRESEMP = nullptr;
    TDBEdit* DBEditTELEMP = nullptr;
    TDBEdit* DBEditFAXEMP = nullptr;
    TDBEdit* DBEditEMAEMP = nullptr;
    QLabel* LabelContador = nullptr;
    TDBEdit* DBEditCNPJCPFCONTADOR = nullptr;

    TDBEdit* DBEditcListServ = nullptr;
    TDBEdit* DBEditIMEMP = nullptr;
    TDBEdit* DBEditCNAEEMP = nullptr;
    TDBEdit* DBEditALISERVEMP = nullptr;
    TDBComboBox* DBComboBoxTIPEMP = nullptr;
    TDBComboBox* DBComboBoxREGIMEEMP = nullptr;
    TDBComboBox* DBComboBoxCSTICMS = nullptr;
    TDBComboBox* DBComboBoxCSTPIS = nullptr;
    TDBComboBox* DBComboBoxCSTCOFINS = nullptr;
    TDBEdit* DBEditALIPISEMP = nullptr;
    TDBEdit* DBEditALICOFINSEMP = nullptr;
    QLabel* LabelALISNEMP = nullptr;
    TDBEdit* DBEditALISNEMP = nullptr;
    TDBEdit* DBEditIESTEMP = nullptr;
    TDBComboBox* DBComboBoxCSOSN = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    bool editando() const;
    void travaDocumentos();
    void aplicaRegime(bool simples);
    void aplicaEndereco(RespostaCEP resultado, const EnderecoCEP& endereco);
    /// Runs `handler` when `widget` loses the focus, after the widget has written its value.
    void aoSair(QWidget* widget, std::function<void()> handler);

    TADOQuery* empresa_ = nullptr;
    bool primeiroAcesso_ = false;
    int consultasCEP_ = 0;
};

} // namespace zedmar
