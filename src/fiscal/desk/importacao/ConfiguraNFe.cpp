/*
 * Fills the incoming-invoice NF-e component's settings from two sources: the INI file passed in
 * and the first config row. configuraNFe reads the INI through lido and margem and turns stored
 * option names into enum values through escolhe. It also moves a plain-text certificate password
 * from config into SecretStore and then hands the stored secret to the component. A missing INI
 * leaves cfg untouched; otherwise the loaded certificate is unloaded before the new file, serial
 * and password are set.
 */
#include "fiscal/desk/importacao/ConfiguraNFe.h"

#include "fiscal/desk/importacao/ImportacaoSql.h"
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"
#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"

#include <QFileInfo>
#include <QList>
#include <functional>
#include <utility>

namespace zedmar::importacao {

using namespace sql;

namespace {

// Linear search over name/value pairs. aplica runs for each entry whose name equals the text
// exactly, case included; a text matching no entry leaves the setting as cfg already had it.
template <class T>
void escolhe(const QString& texto, const QList<std::pair<QString, T>>& opcoes, const std::function<void(T)>& aplica)
{
    for (const auto& [nome, valor] : opcoes)
        if (nome == texto)
            aplica(valor);
}

/// A key of the WebService section; an empty one reads as `padrao`.
QString lido(const TIniFile& ini, const QString& chave, const QString& padrao)
{
    // An absent or whitespace-only value falls back to padrao; a non-blank value is returned
    // untrimmed.
    const QString t = ini.ReadString(QStringLiteral("WebService"), chave);
    return t.trimmed().isEmpty() ? padrao : t;
}

// Reads a number from the Geral section and accepts a decimal comma: " 7,5 " becomes 7.5. Anything
// that does not parse leaves destino at its previous value.
void margem(const TIniFile& ini, const QString& chave, double& destino)
{
    QString t = ini.ReadString(QStringLiteral("Geral"), chave).trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        destino = v;
}

} // namespace

// The default path is passed through ProgramHome::resolve.
QString arquivoIniDoPrograma() { return ProgramHome::resolve(QStringLiteral("c:\\Zedmar\\Zedmar.ini")); }

bool configuraNFe(TADOConnection& conn, TConfiguracoesNFe& cfg, const QString& arquivoIni, MargensDanfe* margens)
{
    // Checked before cfg is touched, so a missing INI leaves the component as it was.
    if (!QFileInfo::exists(arquivoIni))
        return false;
    const TIniFile ini(arquivoIni);
    if (TDFeSSL* ssl = cfg.SSL())
        ssl->UnloadCertificate();

    const QString segredo = QLatin1String(nfsaida::kSegredoCertificado);
    auto c = abre(conn, QStringLiteral("select CAMINHO, SENHA, NSERIE from config limit 1"));
    if (!c->Eof()) {
        const QString emClaro = texto(*c, QStringLiteral("SENHA"));
        // A password still in config is copied into the store only when the store holds none, so
        // an existing stored secret wins. The column is nulled either way.
        if (!emClaro.isEmpty()) {
            if (SecretStore::value(segredo).isEmpty())
                SecretStore::setValue(segredo, emClaro);
            executa(conn, QStringLiteral("update config set SENHA = null"));
        }
        // A blank CAMINHO clears the PFX file; otherwise the path is resolved through ProgramHome.
        // Without a config row, the file and serial stay as cfg had them.
        const QString caminho = texto(*c, QStringLiteral("CAMINHO")).trimmed();
        cfg.Certificados().SetArquivoPFX(caminho.isEmpty() ? QString() : ProgramHome::resolve(caminho));
        cfg.Certificados().SetNumeroSerie(texto(*c, QStringLiteral("NSERIE")));
    }
    // The password is always taken from the store, including one just migrated above.
    cfg.Certificados().SetSenha(SecretStore::value(segredo));
    cfg.Geral().FormaEmissao = TfisTipoEmissao::teNormal;

    const QString ws = QStringLiteral("WebService");
    cfg.WebServices().SetUF(lido(ini, QStringLiteral("UF"), QStringLiteral("SP")));
    bool ok = false;
    // An Ambiente of "0", a blank value or a non-numeric value selects production; any other
    // integer, such as "1" or "2", selects homologation.
    const int ambiente = lido(ini, QStringLiteral("Ambiente"), QStringLiteral("0")).trimmed().toInt(&ok);
    cfg.WebServices().Ambiente = !ok || ambiente == 0 ? TfisTipoAmbiente::taProducao : TfisTipoAmbiente::taHomologacao;

    // Protocols older than TLS 1.2 are not offered to the authority: the choice becomes TLS 1.2.
    escolhe<TSSLType>(lido(ini, QStringLiteral("SSLType"), QStringLiteral("LT_TLSv1_2")),
                      {{QStringLiteral("LT_all"), TSSLType::LT_all},
                       {QStringLiteral("LT_SSHv2"), TSSLType::LT_SSHv2},
                       {QStringLiteral("LT_SSLv2"), TSSLType::LT_TLSv1_2},
                       {QStringLiteral("LT_SSLv3"), TSSLType::LT_TLSv1_2},
                       {QStringLiteral("LT_TLSv1"), TSSLType::LT_TLSv1_2},
                       {QStringLiteral("LT_TLSv1_1"), TSSLType::LT_TLSv1_2},
                       {QStringLiteral("LT_TLSv1_2"), TSSLType::LT_TLSv1_2}},
                      [&cfg](TSSLType t) { cfg.WebServices().SetSSLType(t); });
    // An unknown name in this key or the ones below leaves that library setting unchanged.
    escolhe<TSSLCryptLib>(lido(ini, QStringLiteral("SSLCryptLib"), QStringLiteral("cryWinCrypt")),
                          {{QStringLiteral("cryCapicom"), TSSLCryptLib::cryCapicom},
                           {QStringLiteral("cryNone"), TSSLCryptLib::cryNone},
                           {QStringLiteral("cryOpenSSL"), TSSLCryptLib::cryOpenSSL},
                           {QStringLiteral("cryWinCrypt"), TSSLCryptLib::cryWinCrypt}},
                          [&cfg](TSSLCryptLib l) { cfg.Geral().SetSSLCryptLib(l); });
    escolhe<TSSLHttpLib>(lido(ini, QStringLiteral("SSLHttpLib"), QStringLiteral("httpWinHttp")),
                         {{QStringLiteral("httpIndy"), TSSLHttpLib::httpIndy},
                          {QStringLiteral("httpNone"), TSSLHttpLib::httpNone},
                          {QStringLiteral("httpOpenSSL"), TSSLHttpLib::httpOpenSSL},
                          {QStringLiteral("httpWinHttp"), TSSLHttpLib::httpWinHttp},
                          {QStringLiteral("httpWinINet"), TSSLHttpLib::httpWinINet}},
                         [&cfg](TSSLHttpLib l) { cfg.Geral().SetSSLHttpLib(l); });
    escolhe<TSSLLib>(lido(ini, QStringLiteral("SSLLib"), QStringLiteral("libWinCrypt")),
                     {{QStringLiteral("libCapicom"), TSSLLib::libCapicom},
                      {QStringLiteral("libCapicomDelphiSoap"), TSSLLib::libCapicomDelphiSoap},
                      {QStringLiteral("libCustom"), TSSLLib::libCustom},
                      {QStringLiteral("libNone"), TSSLLib::libNone},
                      {QStringLiteral("libOpenSSL"), TSSLLib::libOpenSSL},
                      {QStringLiteral("libWinCrypt"), TSSLLib::libWinCrypt}},
                     [&cfg](TSSLLib l) { cfg.Geral().SetSSLLib(l); });
    escolhe<TSSLXmlSignLib>(lido(ini, QStringLiteral("SSLXmlSignLib"), QStringLiteral("xsLibXml2")),
                            {{QStringLiteral("xsLibXml2"), TSSLXmlSignLib::xsLibXml2},
                             {QStringLiteral("xsMsXml"), TSSLXmlSignLib::xsMsXml},
                             {QStringLiteral("xsMsXmlCapicom"), TSSLXmlSignLib::xsMsXmlCapicom},
                             {QStringLiteral("xsNone"), TSSLXmlSignLib::xsNone}},
                            [&cfg](TSSLXmlSignLib l) { cfg.Geral().SetSSLXmlSignLib(l); });

    // Margins are read only when the caller passes a MargensDanfe; each missing or unparsable key
    // keeps its field.
    if (margens) {
        margem(ini, QStringLiteral("NFSup"), margens->superior);
        margem(ini, QStringLiteral("NFInf"), margens->inferior);
        margem(ini, QStringLiteral("NFEsq"), margens->esquerda);
        margem(ini, QStringLiteral("NFDir"), margens->direita);
    }
    // These are set after the INI, so they apply whatever the INI holds.
    cfg.WebServices().SetTimeOut(10000);
    cfg.WebServices().SetTentativas(20);
    cfg.WebServices().SetIntervaloTentativas(3000);
    return true;
}

} // namespace zedmar::importacao
