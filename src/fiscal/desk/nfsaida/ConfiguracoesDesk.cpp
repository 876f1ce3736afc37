/*
 * Moves the NF-e page's settings between three stores and the NF-e engine: the ini file, the
 * config table and the secret store. Le reads a PaginaNFe, first moving any clear-text secrets
 * from the table and the file into the secret store and blanking them there. Grava writes the page
 * back to the file, and the certificate path and serial to the table. Aplica pushes a page into
 * the engine's configuration and the DANFE reports, writes the retry values it used back into the
 * page, and loads the certificate last. The proxy password is the only secret carried in the page.
 */
#include "fiscal/desk/nfsaida/ConfiguracoesDesk.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/print/ZERuDFeDANFeReport.h"
#include "fiscal/nfe/print/ZERuNFeDANFEClass.h"
#include "fiscal/nfe/print/ZERuNFeDANFeRLClass.h"
#include "platform/core/DecimalText.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/SecretStore.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"

#include <QFile>
#include <exception>

namespace zedmar::nfsaida {

namespace {

// Section names of the ini file, shared by Le and Grava.
const QString kCertificado = QStringLiteral("Certificado");
const QString kGeral = QStringLiteral("Geral");
const QString kWebService = QStringLiteral("WebService");
const QString kProxy = QStringLiteral("Proxy");
const QString kEmail = QStringLiteral("Email");

/// The states whose authority asks for the technical-responsible group.
bool pedeResponsavel(const QString& uf)
{
    // Compared with ufEmpresa's trimmed, upper-case UF. An empty UF, when there is no company row,
    // matches none of them.
    static const QStringList ufs = {QStringLiteral("PR"), QStringLiteral("MS"), QStringLiteral("SC"),
                                    QStringLiteral("AM"), QStringLiteral("PE"), QStringLiteral("TO")};
    return ufs.contains(uf);
}

double milimetros(const QString& texto, double padrao)
{
    const QString numero = plainDecimal(texto);
    bool ok = false;
    const double v = numero.toDouble(&ok);
    return ok ? v : padrao;
}

// Only an empty string takes the default; a box holding spaces keeps its spaces.
QString naoVazio(const QString& valor, const QString& padrao) { return valor.isEmpty() ? padrao : valor; }

/// An integer box: a text that is no integer stops the load, as the page refuses it.
int inteiroDaCaixa(const QString& texto)
{
    bool ok = false;
    // Surrounding spaces are allowed: " 5 " gives 5, while "5s" throws with the original text
    // quoted in the message.
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um número inteiro válido").arg(texto).toStdString());
    return v;
}

QByteArray leArquivo(const QString& caminhoDoSistema)
{
    // An empty path, or a file that does not open, gives empty bytes, and Aplica takes empty bytes
    // as the cue to try its next source. The path is resolved against the program's home.
    if (caminhoDoSistema.trimmed().isEmpty())
        return {};
    QFile f(ProgramHome::resolve(caminhoDoSistema));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

// Values under 1000 are taken as seconds: 3 becomes 3000, while 1500 stays 1500 ms. Negative
// values are multiplied as well, so -1 gives -1000.
int milissegundos(int valor) { return valor < 1000 ? valor * 1000 : valor; }

ConfiguracoesDesk::ConfiguracoesDesk(TADOConnection& conn)
    : conn_(conn)
{
}

QString ConfiguracoesDesk::arquivoIni() { return ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\Zedmar.ini")); }

// Both secrets are read from the store on each call; this object does not keep them, and neither
// does the page.
QString ConfiguracoesDesk::senhaCertificado() { return SecretStore::value(QLatin1String(kSegredoCertificado)); }
QString ConfiguracoesDesk::csc() { return SecretStore::value(QLatin1String(kSegredoCSC)); }

void ConfiguracoesDesk::GuardaPFX(const QByteArray& pfx)
{
    // The store holds text, so the PFX bytes are kept as Base64 and PFXGuardado decodes them. A
    // missing entry decodes to empty bytes.
    SecretStore::setValue(QLatin1String(kSegredoPFX), QString::fromLatin1(pfx.toBase64()));
}

QByteArray ConfiguracoesDesk::PFXGuardado()
{
    return QByteArray::fromBase64(SecretStore::value(QLatin1String(kSegredoPFX)).toLatin1());
}

QString ConfiguracoesDesk::ufEmpresa() const
{
    TADOQuery q(nullptr, &conn_);
    // Takes the UF of the first company row's city. With no company row, the result is an empty
    // string.
    q.SQL.Add(QStringLiteral("select cidade.UFCID from empresa left join cidade on cidade.codcid = empresa.codcid limit 1"));
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString().trimmed().toUpper();
}

// Engine defaults set in code: a 2000 ms wait before the return query, 10 tries 3000 ms apart, a
// 5000 ms timeout, and UF SP until Aplica sets the company's UF.
void ConfiguracoesDesk::ValoresDeProjeto(TConfiguracoesNFe& conf)
{
    conf.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    conf.Geral().ValidarDigest = false;
    conf.Arquivos().SalvarEvento = true;
    conf.Arquivos().PathNFe = QStringLiteral("c:\\Zedmar\\nfe");
    conf.Arquivos().PathEvento = QStringLiteral("c:\\Zedmar\\nfe\\cce");
    conf.Arquivos().SetPathSchemas(QStringLiteral("C:\\Zedmar\\Schemas\\"));
    conf.WebServices().SetUF(QStringLiteral("SP"));
    conf.WebServices().AguardarConsultaRet = 2000;
    conf.WebServices().SetTentativas(10);
    conf.WebServices().SetIntervaloTentativas(3000);
    conf.WebServices().SetTimeOut(5000);
}

PaginaNFe ConfiguracoesDesk::Le()
{
    TIniFile ini(arquivoIni());
    TADOQuery config(nullptr, &conn_);
    config.SQL.Add(QStringLiteral("select CAMINHO, SENHA, NSERIE, IDCSC, CSC, EMAILSENHA, CERT from config limit 1"));
    config.Open();
    // With an empty config table every column reads as an empty string, so no secret is moved from
    // the table and the certificate settings come from the ini file.
    auto col = [&config](const char* c) { return config.IsEmpty() ? QString() : config.FieldByName(QLatin1String(c))->AsString(); };

    // Secrets an older version kept in clear move into the store, and leave the table and
    // the file at once.
    auto guarda = [](const char* nome, const QString& valor) {
        if (!valor.isEmpty())
            SecretStore::setValue(QLatin1String(nome), valor);
    };
    guarda(kSegredoCertificado, col("SENHA"));
    guarda(kSegredoEmail, col("EMAILSENHA"));
    guarda(kSegredoCSC, col("CSC"));
    // The table's certificate bytes are copied only while the store holds no PFX, so a stored PFX
    // is never overwritten. The column is cleared in both cases.
    if (!config.IsEmpty() && !config.FieldByName(QStringLiteral("CERT"))->IsNull()) {
        if (PFXGuardado().isEmpty())
            GuardaPFX(config.FieldByName(QStringLiteral("CERT"))->AsBytes());
        conn_.Execute(QStringLiteral("update config set CERT = null"));
    }
    QString caminho = col("CAMINHO");
    QString serie = col("NSERIE");
    QString idcsc = col("IDCSC");
    // The ini's certificate settings are used only when the table has neither a path nor a serial
    // and no password is stored. A table path with an empty serial therefore keeps the empty
    // serial.
    if (caminho.isEmpty() && serie.isEmpty() && senhaCertificado().isEmpty()) {
        caminho = ini.ReadString(kCertificado, QStringLiteral("Caminho"));
        serie = ini.ReadString(kCertificado, QStringLiteral("NumSerie"));
        guarda(kSegredoCertificado, ini.ReadString(kCertificado, QStringLiteral("Senha")));
    }
    // The id and the CSC fall back to the ini file separately; each is read from the file only
    // while it is still missing.
    if (idcsc.isEmpty() || csc().isEmpty()) {
        if (idcsc.isEmpty())
            idcsc = ini.ReadString(kGeral, QStringLiteral("IdToken"));
        if (csc().isEmpty())
            guarda(kSegredoCSC, ini.ReadString(kGeral, QStringLiteral("CSC")));
    }
    // The proxy password comes only from the ini file. An empty or absent key leaves the stored
    // password as it is.
    guarda(kSegredoProxy, ini.ReadString(kProxy, QStringLiteral("Pass")));
    // The clear-text keys are deleted after their values reached the store; keys that are absent
    // are left alone.
    for (const auto& [secao, chave] : {std::pair{kCertificado, QStringLiteral("Senha")}, std::pair{kProxy, QStringLiteral("Pass")},
                                       std::pair{kGeral, QStringLiteral("CSC")}})
        if (ini.ValueExists(secao, chave))
            ini.DeleteKey(secao, chave);
    // On every read, the table is rewritten with the chosen path, serial and id, and its secret
    // columns are nulled. With no config row, the update changes nothing.
    conn_.Execute(QStringLiteral("update config set CAMINHO = :c, NSERIE = :s, IDCSC = :i, SENHA = null, CSC = null, EMAILSENHA = null"),
                  {{QStringLiteral("c"), caminho}, {QStringLiteral("s"), serie}, {QStringLiteral("i"), idcsc}});

    PaginaNFe p;
    p.caminhoCertificado = caminho;
    p.numeroSerie = serie;
    p.idCSC = idcsc;
    // Both series read as "1" when the file has no value for them.
    p.nserie = naoVazio(ini.ReadString(kGeral, QStringLiteral("NSerie")), QStringLiteral("1"));
    p.nnfcserie = naoVazio(ini.ReadString(kGeral, QStringLiteral("NNFCSerie")), QStringLiteral("1"));
    p.formaEmissao = ini.ReadInteger(kGeral, QStringLiteral("FormaEmissao"), 0);
    p.salvar = ini.ReadBool(kGeral, QStringLiteral("Salvar"), true);
    p.pathSalvar = ini.ReadString(kGeral, QStringLiteral("PathSalvar"));
    p.ambiente = ini.ReadInteger(kWebService, QStringLiteral("Ambiente"), 0);
    p.enviaEmail = ini.ReadBool(kGeral, QStringLiteral("EnviaEmail"), false);
    p.tribAproximado = ini.ReadBool(kGeral, QStringLiteral("TribAproximado"), true);
    p.emailModeloAntigo = ini.ReadBool(kGeral, QStringLiteral("EmailModeloAntigo"), false);
    p.geraEfetivo = ini.ReadBool(kGeral, QStringLiteral("GeraEfetivo"), false);
    p.geraErro938 = ini.ReadBool(kGeral, QStringLiteral("GeraErro938"), false);
    // An absent key counts as "S"; any value other than "S" turns the preview off.
    p.visualizarImp = naoVazio(ini.ReadString(kGeral, QStringLiteral("VisualizarImp")), QStringLiteral("S")) == QLatin1String("S");
    p.proxyHost = ini.ReadString(kProxy, QStringLiteral("Host"));
    p.proxyPorta = ini.ReadString(kProxy, QStringLiteral("Porta"));
    p.proxyUser = ini.ReadString(kProxy, QStringLiteral("User"));
    p.proxySenha = SecretStore::value(QLatin1String(kSegredoProxy));
    p.ajustarAut = ini.ReadBool(kWebService, QStringLiteral("AjustarAut"), false);
    p.aguardar = ini.ReadString(kWebService, QStringLiteral("Aguardar"));
    p.tentativas = ini.ReadString(kWebService, QStringLiteral("Tentativas"));
    p.intervalo = ini.ReadString(kWebService, QStringLiteral("Intervalo"));
    p.sslType = ini.ReadString(kWebService, QStringLiteral("SSLType"));
    p.sslCryptLib = ini.ReadString(kWebService, QStringLiteral("SSLCryptLib"));
    p.sslHttpLib = ini.ReadString(kWebService, QStringLiteral("SSLHttpLib"));
    p.sslLib = ini.ReadString(kWebService, QStringLiteral("SSLLib"));
    p.sslXmlSignLib = ini.ReadString(kWebService, QStringLiteral("SSLXmlSignLib"));
    p.danfe = ini.ReadInteger(kGeral, QStringLiteral("DANFE"), 0);
    p.logoMarca = ini.ReadString(kGeral, QStringLiteral("LogoMarca"));
    p.tipoNF = ini.ReadString(kGeral, QStringLiteral("TipoNF"));
    // Only NFE and NFC are kept. Any other value reads as empty, and Grava then leaves the file's
    // TipoNF key untouched.
    if (p.tipoNF != QLatin1String("NFE") && p.tipoNF != QLatin1String("NFC"))
        p.tipoNF.clear();
    // Each margin or width box keeps PaginaNFe's own default when its ini key is empty.
    p.nfSup = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFSup")), p.nfSup);
    p.nfInf = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFInf")), p.nfInf);
    p.nfEsq = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFEsq")), p.nfEsq);
    p.nfDir = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFDir")), p.nfDir);
    p.nfLargCodPro = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFLargCODPRO")), p.nfLargCodPro);
    p.nfcSup = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFCSup")), p.nfcSup);
    p.nfcInf = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFCInf")), p.nfcInf);
    p.nfcEsq = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFCEsq")), p.nfcEsq);
    p.nfcDir = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFCDir")), p.nfcDir);
    p.nfcBobina = naoVazio(ini.ReadString(kGeral, QStringLiteral("NFCBobina")), p.nfcBobina);
    // The group is on when the file says S or when the company's state asks for it. For those
    // states the page cannot turn it off.
    p.informarResp = ini.ReadString(kGeral, QStringLiteral("InformarResp")) == QLatin1String("S") || pedeResponsavel(ufEmpresa());
    // TimeOut is 10000 when the key is absent or empty; a key holding any other value goes to
    // ReadFloat, which has the same default.
    p.timeOut = ini.ValueExists(kGeral, QStringLiteral("TimeOut")) && !ini.ReadString(kGeral, QStringLiteral("TimeOut")).isEmpty()
                    ? ini.ReadFloat(kGeral, QStringLiteral("TimeOut"), 10000)
                    : 10000;
    return p;
}

// No secret except the proxy password is written, and that one goes to the store, never to the
// file.
void ConfiguracoesDesk::Grava(const PaginaNFe& p)
{
    TIniFile ini(arquivoIni());
    ini.WriteString(kCertificado, QStringLiteral("Caminho"), p.caminhoCertificado);
    ini.WriteString(kCertificado, QStringLiteral("NumSerie"), p.numeroSerie);
    ini.WriteString(kGeral, QStringLiteral("VisualizarImp"), p.visualizarImp ? QStringLiteral("S") : QStringLiteral("N"));
    ini.WriteInteger(kGeral, QStringLiteral("DANFE"), p.danfe);
    ini.WriteString(kGeral, QStringLiteral("NSERIE"), p.nserie);
    ini.WriteString(kGeral, QStringLiteral("NNFCSERIE"), p.nnfcserie);
    ini.WriteInteger(kGeral, QStringLiteral("FormaEmissao"), p.formaEmissao);
    ini.WriteString(kGeral, QStringLiteral("LogoMarca"), p.logoMarca);
    ini.WriteBool(kGeral, QStringLiteral("Salvar"), p.salvar);
    ini.WriteString(kGeral, QStringLiteral("PathSalvar"), p.pathSalvar);
    ini.WriteBool(kGeral, QStringLiteral("EnviaEmail"), p.enviaEmail);
    ini.WriteBool(kGeral, QStringLiteral("EmailModeloAntigo"), p.emailModeloAntigo);
    ini.WriteBool(kGeral, QStringLiteral("GeraEfetivo"), p.geraEfetivo);
    ini.WriteBool(kGeral, QStringLiteral("GeraErro938"), p.geraErro938);
    ini.WriteBool(kGeral, QStringLiteral("TribAproximado"), p.tribAproximado);
    if (!p.tipoNF.isEmpty())
        ini.WriteString(kGeral, QStringLiteral("TipoNF"), p.tipoNF);
    ini.WriteInteger(kWebService, QStringLiteral("Ambiente"), p.ambiente);
    ini.WriteBool(kWebService, QStringLiteral("AjustarAut"), p.ajustarAut);
    ini.WriteString(kWebService, QStringLiteral("Aguardar"), p.aguardar);
    ini.WriteString(kWebService, QStringLiteral("Tentativas"), p.tentativas);
    ini.WriteString(kWebService, QStringLiteral("Intervalo"), p.intervalo);
    ini.WriteString(kWebService, QStringLiteral("SSLType"), p.sslType);
    ini.WriteString(kWebService, QStringLiteral("SSLXmlSignLib"), p.sslXmlSignLib);
    ini.WriteString(kWebService, QStringLiteral("SSLCryptLib"), p.sslCryptLib);
    ini.WriteString(kWebService, QStringLiteral("SSLHttpLib"), p.sslHttpLib);
    ini.WriteString(kWebService, QStringLiteral("SSLLIB"), p.sslLib);
    ini.WriteString(kGeral, QStringLiteral("NFSup"), p.nfSup);
    ini.WriteString(kGeral, QStringLiteral("NFInf"), p.nfInf);
    ini.WriteString(kGeral, QStringLiteral("NFEsq"), p.nfEsq);
    ini.WriteString(kGeral, QStringLiteral("NFDir"), p.nfDir);
    ini.WriteString(kGeral, QStringLiteral("NFLargCODPRO"), p.nfLargCodPro);
    ini.WriteString(kGeral, QStringLiteral("NFCSup"), p.nfcSup);
    ini.WriteString(kGeral, QStringLiteral("NFCInf"), p.nfcInf);
    ini.WriteString(kGeral, QStringLiteral("NFCEsq"), p.nfcEsq);
    ini.WriteString(kGeral, QStringLiteral("NFCDir"), p.nfcDir);
    ini.WriteString(kGeral, QStringLiteral("NFCBobina"), p.nfcBobina);
    ini.WriteString(kProxy, QStringLiteral("Host"), p.proxyHost);
    ini.WriteString(kProxy, QStringLiteral("Porta"), p.proxyPorta);
    ini.WriteString(kProxy, QStringLiteral("User"), p.proxyUser);
    // An empty password box keeps the stored password.
    if (!p.proxySenha.isEmpty())
        SecretStore::setValue(QLatin1String(kSegredoProxy), p.proxySenha);
    // The state's rule is written into the file as well, so a later read still finds S even if the
    // company's UF can no longer be found.
    ini.WriteString(kGeral, QStringLiteral("InformarResp"),
                    p.informarResp || pedeResponsavel(ufEmpresa()) ? QStringLiteral("S") : QStringLiteral("N"));
    ini.WriteFloat(kGeral, QStringLiteral("TimeOut"), p.timeOut);
    ini.WriteString(kEmail, QStringLiteral("Mensagem"), QString());
    conn_.Execute(QStringLiteral("update config set CAMINHO = :c, NSERIE = :s"),
                  {{QStringLiteral("c"), p.caminhoCertificado}, {QStringLiteral("s"), p.numeroSerie}});
}

// Each component in c may be null and is skipped when it is. The page is updated in place with the
// retry values actually used and with the responsible flag, and the method can end with the silent
// stop.
void ConfiguracoesDesk::Aplica(PaginaNFe& p, const ComponentesNFe& c)
{
    const QString uf = ufEmpresa();
    if (TConfiguracoesNFe* conf = c.configuracoes) {
        TDFeSSL* ssl = conf->SSL();
        // The previous certificate is unloaded before the new bytes are set; the end of the method
        // loads it again.
        if (ssl)
            ssl->UnloadCertificate();

        // The certificate goes in as bytes: from its file, else from the copy kept in the
        // database. Nothing is written beside the program.
        QByteArray pfx = leArquivo(p.caminhoCertificado);
        // Sources are tried in order: the configured file, then the stored copy. The two fixed
        // copies and the not-found message come into play only when a serial is set as well. With
        // no path at all, the bytes stay empty and no message is shown.
        if (pfx.isEmpty() && !p.caminhoCertificado.isEmpty())
            pfx = PFXGuardado();
        if (pfx.isEmpty() && !p.caminhoCertificado.isEmpty() && !p.numeroSerie.isEmpty()) {
            for (const QString& copia : {QStringLiteral("c:\\Zedmar\\Certificado.pfx"), QStringLiteral("c:\\Zedmar\\data5\\certificado.pfx")})
                if (pfx.isEmpty())
                    pfx = leArquivo(copia);
            if (pfx.isEmpty())
                pfx = PFXGuardado();
            if (pfx.isEmpty())
                MessageDlg(QStringLiteral("Arquivo do Certificado não encontrado."), MsgDlgType::Information, MsgButtons::OK);
        }
        conf->Certificados().SetDadosPFX(pfx);
        conf->Certificados().SetSenha(senhaCertificado());
        conf->Certificados().SetNumeroSerie(p.numeroSerie);
        conf->Geral().SetIdCSC(p.idCSC);
        conf->Geral().SetCSC(csc());

        // Out-of-range forms are clamped: 7 becomes 5, and -1 becomes 0.
        conf->Geral().FormaEmissao = static_cast<TfisTipoEmissao>(qBound(0, p.formaEmissao, 5));
        conf->Geral().Salvar = p.salvar;
        TWebServicesConf& ws = conf->WebServices();
        // With no company UF, the engine keeps the UF it already had, such as SP from
        // ValoresDeProjeto.
        if (!uf.isEmpty())
            ws.SetUF(uf);
        // Only 1 selects homologation; 0 or any other value is production.
        ws.Ambiente = p.ambiente == 1 ? TfisTipoAmbiente::taHomologacao : TfisTipoAmbiente::taProducao;
        ws.Visualizar = false;
        ws.SetProxyHost(p.proxyHost);
        ws.SetProxyPort(p.proxyPorta);
        ws.SetProxyUser(p.proxyUser);
        ws.SetProxyPass(p.proxySenha);
        ws.AjustaAguardaConsultaRet = p.ajustarAut;
        // "0" is replaced by 2000 ms in both the engine and the page. Other values pass through
        // milissegundos, so "2" becomes 2000 and "2500" stays 2500. An empty box is filled with
        // the engine's current value.
        if (p.aguardar.trimmed() == QLatin1String("0")) {
            ws.AguardarConsultaRet = 2000;
            p.aguardar = QStringLiteral("2000");
        } else if (!p.aguardar.trimmed().isEmpty()) {
            ws.AguardarConsultaRet = unsigned(milissegundos(inteiroDaCaixa(p.aguardar)));
        } else {
            p.aguardar = QString::number(ws.AguardarConsultaRet);
        }
        // The tries are not scaled. A non-integer in any of the three boxes throws from
        // inteiroDaCaixa, and the settings before it stay applied.
        if (!p.tentativas.trimmed().isEmpty())
            ws.SetTentativas(inteiroDaCaixa(p.tentativas));
        else
            p.tentativas = QString::number(ws.Tentativas());
        if (!p.intervalo.trimmed().isEmpty())
            ws.SetIntervaloTentativas(unsigned(milissegundos(inteiroDaCaixa(p.intervalo))));
        else
            p.intervalo = QString::number(ws.IntervaloTentativas());

        // The protocol choice is kept as stored (the page shows it), but the engine never
        // speaks less than TLS 1.2: the older protocols, and "all" that allowed them, are
        // unsafe and refused by the authorities' servers.
        ws.SetSSLType(TSSLType::LT_TLSv1_2);
        // Each library choice by its exact text; an unknown text leaves the setting as it was.
        static const QList<std::pair<QString, TSSLCryptLib>> crypt = {{QStringLiteral("cryCapicom"), TSSLCryptLib::cryCapicom},
                                                                      {QStringLiteral("cryNone"), TSSLCryptLib::cryNone},
                                                                      {QStringLiteral("cryOpenSSL"), TSSLCryptLib::cryOpenSSL},
                                                                      {QStringLiteral("cryWinCrypt"), TSSLCryptLib::cryWinCrypt}};
        // An empty choice takes the default name. Each loop sets a value only on an exact,
        // case-sensitive match, so "cryopenssl" changes nothing.
        for (const auto& [nome, valor] : crypt)
            if (nome == naoVazio(p.sslCryptLib, QStringLiteral("cryWinCrypt")))
                conf->Geral().SetSSLCryptLib(valor);
        static const QList<std::pair<QString, TSSLHttpLib>> http = {
            {QStringLiteral("httpIndy"), TSSLHttpLib::httpIndy},       {QStringLiteral("httpNone"), TSSLHttpLib::httpNone},
            {QStringLiteral("httpOpenSSL"), TSSLHttpLib::httpOpenSSL}, {QStringLiteral("httpWinHttp"), TSSLHttpLib::httpWinHttp},
            {QStringLiteral("httpWinINet"), TSSLHttpLib::httpWinINet}};
        for (const auto& [nome, valor] : http)
            if (nome == naoVazio(p.sslHttpLib, QStringLiteral("httpWinHttp")))
                conf->Geral().SetSSLHttpLib(valor);
        static const QList<std::pair<QString, TSSLLib>> libs = {
            {QStringLiteral("libCapicom"), TSSLLib::libCapicom}, {QStringLiteral("libCapicomDelphiSoap"), TSSLLib::libCapicomDelphiSoap},
            {QStringLiteral("libCustom"), TSSLLib::libCustom},   {QStringLiteral("libNone"), TSSLLib::libNone},
            {QStringLiteral("libOpenSSL"), TSSLLib::libOpenSSL}, {QStringLiteral("libWinCrypt"), TSSLLib::libWinCrypt}};
        for (const auto& [nome, valor] : libs)
            if (nome == naoVazio(p.sslLib, QStringLiteral("libWinCrypt")))
                conf->Geral().SetSSLLib(valor);
        static const QList<std::pair<QString, TSSLXmlSignLib>> assinatura = {
            {QStringLiteral("xsLibXml2"), TSSLXmlSignLib::xsLibXml2},
            {QStringLiteral("xsMsXml"), TSSLXmlSignLib::xsMsXml},
            {QStringLiteral("xsMsXmlCapicom"), TSSLXmlSignLib::xsMsXmlCapicom},
            {QStringLiteral("xsNone"), TSSLXmlSignLib::xsNone}};
        for (const auto& [nome, valor] : assinatura)
            if (nome == naoVazio(p.sslXmlSignLib, QStringLiteral("xsLibXml2")))
                conf->Geral().SetSSLXmlSignLib(valor);

        // TimeOut is truncated to whole milliseconds: 10000.9 becomes 10000.
        ws.SetTimeOut(int(p.timeOut));
    }

    // Preview follows the page for both report kinds.
    for (TZERuDFeReport* r : {static_cast<TZERuDFeReport*>(c.a4), static_cast<TZERuDFeReport*>(c.nfce)})
        if (r)
            r->MostraPreview = p.visualizarImp;
    if (c.ligado) {
        // The DANFE box is clamped to 0..2 and moved up by one for the print type: 0 gives 1 and 2
        // gives 3.
        c.ligado->SetTipoDANFE(static_cast<TfisTipoImpressao>(qBound(0, p.danfe, 2) + 1));
        c.ligado->Logo = p.logoMarca;
    }
    if (c.a4) {
        c.a4->ImprimeTributos = p.tribAproximado ? TfisTributos::trbNormal : TfisTributos::trbNenhum;
        c.a4->SetMargemSuperior(milimetros(p.nfSup, 8));
        c.a4->SetMargemInferior(milimetros(p.nfInf, 8));
        c.a4->SetMargemEsquerda(milimetros(p.nfEsq, 6));
        c.a4->SetMargemDireita(milimetros(p.nfDir, 5.1));
        // The code column width defaults to 60 and is truncated to an integer, as is the roll
        // width below, which defaults to 302.
        c.a4->LarguraCodProd = int(milimetros(p.nfLargCodPro, 60));
    }
    if (c.nfce) {
        c.nfce->SetMargemSuperior(milimetros(p.nfcSup, 8));
        c.nfce->SetMargemInferior(milimetros(p.nfcInf, 8));
        c.nfce->SetMargemEsquerda(milimetros(p.nfcEsq, 6));
        c.nfce->SetMargemDireita(milimetros(p.nfcDir, 5.1));
        c.nfce->LarguraBobina = int(milimetros(p.nfcBobina, 302));
    }
    // Written back so the page shows the responsible group as on whenever the company's state asks
    // for it.
    p.informarResp = p.informarResp || pedeResponsavel(uf);

    TDFeSSL* ssl = c.configuracoes ? c.configuracoes->SSL() : nullptr;
    // There is nothing to load without an SSL object, or when there are neither PFX bytes nor a
    // serial.
    if (!ssl || (c.configuracoes->Certificados().DadosPFX().isEmpty() && p.numeroSerie.isEmpty()))
        return;
    try {
        ssl->LoadCertificate();
    } catch (const std::exception& e) {
        // The install case is recognised only by "Série:" in the error text; any other load error
        // returns quietly.
        if (!QString::fromUtf8(e.what()).contains(QLatin1String("Série:")))
            return; // the settings stay applied; the operations report the certificate
        // The password is never shown: the user installs the certificate with it.
        MessageDlg(QStringLiteral("É necessário instalar o certificado antes de prosseguir."), MsgDlgType::Information, MsgButtons::OK);
        // The picker runs only when no serial is set and a callback was given. The certificate is
        // then unloaded and Abort raises the silent stop, which ends the caller's operation.
        if (p.numeroSerie.isEmpty() && selecionaCertificado)
            selecionaCertificado();
        ssl->UnloadCertificate();
        Abort();
    }
}

} // namespace zedmar::nfsaida
