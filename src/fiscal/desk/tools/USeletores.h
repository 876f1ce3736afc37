#pragma once
// The desk's pickers: the marketplace intermediary of the current note, the destination
// country of an export note and the certificate the program signs with.

#include "fiscal/desk/tools/DialogoDesk.h"

#include <QList>

class QComboBox;
class QPushButton;
class QTableWidget;
class QToolButton;
class TADOConnection;
class TListaCertificados;

namespace zedmar {
class TDBEdit;
class TDBLookupComboBox;
}

namespace zedmar::desktools {

// ---- intermediary

class TFrmNFSaidaIntermediario : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmNFSaidaIntermediario(QWidget* owner);

    /// "Selecionar".
    void cxButton1Click();
    /// "Cadastrar / Consultar Intermediador": the register, through the main menu.
    void cxButton2Click();

    TDBLookupComboBox* DBLookupComboBox1 = nullptr; ///< INTERNOME
    TDBEdit* DBEdit1 = nullptr;                      ///< INTERINTCNPJ
    QPushButton* cxButton1 = nullptr;
    QToolButton* cxButton2 = nullptr;

protected:
    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void escolheu();
};

TFrmNFSaidaIntermediario* FrmNFSaidaIntermediario();

// ---- destination country

struct Pais {
    QString nome;
    QString codigo;
};
/// The countries the picker offers, in alphabetical order of name.
const QList<Pais>& Paises();

class TFrmNFSaidaSelecionaPais : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmNFSaidaSelecionaPais(QWidget* owner);

    /// "&Selecionar".
    void cxButton1Click();

    QComboBox* ComboBoxPais = nullptr;   ///< the names
    QComboBox* ComboBoxCodigo = nullptr; ///< the codes, hidden, following the names
    QPushButton* cxButton1 = nullptr;
};

TFrmNFSaidaSelecionaPais* FrmNFSaidaSelecionaPais();
/// The last chosen country (kept between showings), trimmed.
QString PaisDestinoNome();
QString PaisDestinoCodigo();

// ---- certificate

class TFrmSelecionarCertificado : public DialogoDesk {
    Q_OBJECT
public:
    explicit TFrmSelecionarCertificado(QWidget* owner = nullptr);

    /// Header row and one row per certificate with a CNPJ.
    void Preenche(const TListaCertificados& lista);
    /// The first cell of the current row (empty without one).
    QString SerieEscolhida() const;
    /// "&Selecionar".
    void cxButton1Click();

    QTableWidget* StringGrid1 = nullptr;
    QPushButton* cxButton1 = nullptr;
};

/// The PKCS#12 certificates the program knows, read with the stored certificate password:
/// the configured file, its copies in the program home and the one kept in `config` (CERT).
/// A bundle that cannot be read (another password, not a bundle) is left out.
void CertificadosConhecidos(TADOConnection& conn, const QString& arquivoConfigurado, TListaCertificados& lista);
/// Adds the certificate of each bundle readable with `senha` to `lista`, once per serial.
void LeCertificadosPFX(const QList<QByteArray>& pfxs, const QString& senha, TListaCertificados& lista);

/// The desk's certificate button: the picker filled from `lista`; on OK the chosen serial
/// goes to `config`.NSERIE. Returns the serial chosen (empty when the picker was closed).
/// `mostra` shows the picker modally (tests answer it).
QString SelecionaCertificado(const TListaCertificados& lista, const std::function<int(TFrmSelecionarCertificado&)>& mostra = {});

} // namespace zedmar::desktools
