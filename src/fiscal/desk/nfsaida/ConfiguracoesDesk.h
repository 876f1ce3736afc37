#pragma once
// The NF-e settings of the outgoing-invoice desk: the page kept in the program's INI
// (Zedmar.ini in the program home; the incoming-invoice form reads the same file), a few
// values of the `config` row, and their application to the NF-e component, its SSL facade
// and the two print components.
//
// Secrets never stay in the INI or the table: the certificate and proxy passwords, the mail
// password and the NFC-e CSC live in the SecretStore (names below). A value still found in
// clear (an older installation) is moved there and erased on the next read. The certificate
// file is read into memory and handed to the component as bytes; nothing is written to the
// program folder and no program is started to import it.
//
//   ConfiguracoesDesk cfg(*DM()->Connect);
//   PaginaNFe pagina = cfg.Le();                 // INI + config, secrets moved
//   cfg.Aplica(pagina, {&nfe.Configuracoes(), &a4, &nfce});
//   …the page is edited…
//   cfg.Grava(pagina);

#include <QByteArray>
#include <QString>
#include <functional>

class TADOConnection;
class TIniFile;
class TConfiguracoesNFe;
class TZERuNFeDANFeRL;
class TZERuNFeDANFCEClass;
class TZERuDFeDANFeReport;

namespace zedmar::nfsaida {

inline constexpr auto kSegredoCertificado = "certificado/senha";
inline constexpr auto kSegredoProxy = "proxy/senha";
inline constexpr auto kSegredoEmail = "email/senha";
inline constexpr auto kSegredoCSC = "nfce/csc";
/// The certificate file's bytes (Base64), kept when the file is chosen.
inline constexpr auto kSegredoPFX = "certificado/pfx";

/// The desk's settings page, as the INI holds it (texts where the page has text boxes).
struct PaginaNFe {
    bool visualizarImp = true;
    int danfe = 0;        ///< 0 portrait, 1 landscape, 2 simplified
    QString nserie = QStringLiteral("1");
    QString nnfcserie = QStringLiteral("1");
    int formaEmissao = 0; ///< 0 normal … 5 SVC-AN
    QString logoMarca;
    bool salvar = true;
    QString pathSalvar;
    bool enviaEmail = false;
    bool emailModeloAntigo = false;
    bool geraEfetivo = false;
    bool geraErro938 = false;
    bool tribAproximado = true;
    QString tipoNF;       ///< "NFE", "NFC" or empty (the page's default)
    int ambiente = 0;     ///< 0 production, 1 homologation
    bool ajustarAut = false;
    QString aguardar, tentativas, intervalo;
    QString sslType, sslXmlSignLib, sslCryptLib, sslHttpLib, sslLib;
    QString nfSup = QStringLiteral("8"), nfInf = QStringLiteral("8"), nfEsq = QStringLiteral("6"), nfDir = QStringLiteral("5,1");
    QString nfLargCodPro = QStringLiteral("60");
    QString nfcSup = QStringLiteral("8"), nfcInf = QStringLiteral("8"), nfcEsq = QStringLiteral("6"), nfcDir = QStringLiteral("5,1");
    QString nfcBobina = QStringLiteral("302");
    QString proxyHost, proxyPorta, proxyUser;
    QString proxySenha;   ///< from the SecretStore; saved there, never in the INI
    bool informarResp = false;
    double timeOut = 10000;
    /// From `config` and the SecretStore.
    QString caminhoCertificado, numeroSerie, idCSC;
};

/// The components the settings reach; any may be null.
struct ComponentesNFe {
    TConfiguracoesNFe* configuracoes = nullptr;
    TZERuNFeDANFeRL* a4 = nullptr;
    TZERuNFeDANFCEClass* nfce = nullptr;
    /// The print component the NF-e component is linked to (takes TipoDANFE and the logo).
    TZERuDFeDANFeReport* ligado = nullptr;
};

class ConfiguracoesDesk {
public:
    explicit ConfiguracoesDesk(TADOConnection& conn);

    /// The program's INI.
    static QString arquivoIni();

    /// Reads the INI and the `config` row into a page, moving every secret found in clear
    /// into the SecretStore.
    PaginaNFe Le();
    /// Writes the page to the INI (no secret in it) and the proxy password to the store.
    void Grava(const PaginaNFe& pagina);
    /// Applies the page to the components; the page's wait, attempt and interval boxes take
    /// the values the component ends with. Loads the certificate (bytes of the file, or of
    /// `config` CERT) when the SSL facade is there; a refusal ends the action with
    /// zedmar::Abort() after its message.
    void Aplica(PaginaNFe& pagina, const ComponentesNFe& componentes);

    /// The values the desk's component starts with, before any INI is applied.
    static void ValoresDeProjeto(TConfiguracoesNFe& configuracoes);

    /// The certificate's password and the NFC-e CSC, from the store.
    static QString senhaCertificado();
    static QString csc();
    /// The bytes of the chosen certificate file, kept in the SecretStore (never in a table
    /// or a copy of the file); empty bytes forget them.
    static void GuardaPFX(const QByteArray& pfx);
    static QByteArray PFXGuardado();

    /// Opens the certificate picker (the certificate store has none with the serial).
    std::function<void()> selecionaCertificado;

private:
    QString ufEmpresa() const;
    TADOConnection& conn_;
};

/// The time in ms of a wait or interval box: seconds below 1000, milliseconds from there.
int milissegundos(int valor);

} // namespace zedmar::nfsaida
