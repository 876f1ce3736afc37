#pragma once
// An NF-e component set up as a shop would have it (A1 certificate, homologation in SP,
// schemas of the repository, files in a scratch folder), talking to the stand-in tax
// authority through a service table whose addresses point at it.

#include "EngineTestSupport.h"
#include "TaxAuthorityStandIn.h"

#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/engine/ZERuNFeWebServices.h"
#include "fiscal/nfe/writer/Fixtures.h"

#include <gtest/gtest.h>

namespace zedmar::test {

/// The authority of the stand-in's server certificate.
inline TestCertificateAuthority& sefazAuthority()
{
    static TestCertificateAuthority ca(QStringLiteral("AC Raiz Teste SEFAZ"));
    return ca;
}

inline TestHttpsServer::Options trustingTheA1()
{
    TestHttpsServer::Options options;
    options.extraClientAuthorities.append(icpAuthority().caCertificatePem());
    return options;
}

/// A service table with the status service of SP and BA (4.00 and 3.10) and of the virtual
/// authority of RS at `base`, the other operations of SP at 4.00, the national environment
/// (events, distribution), the registry query of MT, and the NFC-e addresses of SP.
inline QStringList standInServiceTable(const QString& base)
{
    return QStringList{
        QStringLiteral("[NFe_SP_H]"),
        QStringLiteral("NfeStatusServico_4.00=") + base + QStringLiteral("/ws/NFeStatusServico4.asmx"),
        QStringLiteral("NfeStatusServico_3.10=") + base + QStringLiteral("/ws/NfeStatusServico2.asmx"),
        QStringLiteral("NfeAutorizacao_4.00=") + base + QStringLiteral("/ws/NFeAutorizacao4.asmx"),
        QStringLiteral("NfeRetAutorizacao_4.00=") + base + QStringLiteral("/ws/NFeRetAutorizacao4.asmx"),
        QStringLiteral("NfeConsultaProtocolo_4.00=") + base + QStringLiteral("/ws/NFeConsultaProtocolo4.asmx"),
        QStringLiteral("NfeInutilizacao_4.00=") + base + QStringLiteral("/ws/NFeInutilizacao4.asmx"),
        QStringLiteral("RecepcaoEvento_4.00=") + base + QStringLiteral("/ws/NFeRecepcaoEvento4.asmx"),
        QStringLiteral("NfeConsultaCadastro_4.00=") + base + QStringLiteral("/ws/CadConsultaCadastro4.asmx"),
        QStringLiteral("[NFe_AN_H]"),
        QStringLiteral("RecepcaoEvento_4.00=") + base + QStringLiteral("/an/NFeRecepcaoEvento4.asmx"),
        QStringLiteral("NFeDistribuicaoDFe_1.01=") + base + QStringLiteral("/an/NFeDistribuicaoDFe.asmx"),
        QStringLiteral("[NFe_MT_H]"),
        QStringLiteral("NfeConsultaCadastro_4.00=") + base + QStringLiteral("/mt/CadConsultaCadastro4"),
        QStringLiteral("[NFe_SP_P]"),
        QStringLiteral("NfeStatusServico_4.00=") + base + QStringLiteral("/ws/producao/NFeStatusServico4.asmx"),
        QStringLiteral("[NFe_BA_H]"),
        QStringLiteral("NfeStatusServico_3.10=") + base + QStringLiteral("/ws/ba/NfeStatusServico.asmx"),
        QStringLiteral("[NFe_RS_H]"),
        QStringLiteral("NfeStatusServico_4.00=") + base + QStringLiteral("/svrs.rs.gov.br/ws/NfeStatusServico4.asmx"),
        QStringLiteral("[NFCe_SP_H]"),
        QStringLiteral("NfeStatusServico_4.00=") + base + QStringLiteral("/ws/nfce/NFeStatusServico4.asmx"),
        QStringLiteral("NfeAutorizacao_4.00=") + base + QStringLiteral("/ws/nfce/NFeAutorizacao4.asmx"),
        QStringLiteral("AdministrarCSCNFCe_1.00=") + base + QStringLiteral("/ws/nfce/CscNFCe"),
        QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
        QStringLiteral("URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
        QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"),
        QStringLiteral("URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
    };
}

/// The certificate, folders and choices every component test starts from.
inline void configureComponent(TZERuNFe& nfe, const QString& work)
{
    TConfiguracoesNFe& cfg = nfe.Configuracoes();
    cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    cfg.Certificados().SetDadosPFX(a1Pfx());
    cfg.Certificados().SetSenha(kA1Password);
    cfg.WebServices().SetUF(QStringLiteral("SP"));
    cfg.WebServices().Ambiente = TfisTipoAmbiente::taHomologacao;
    cfg.WebServices().SetTimeOut(10000);
    cfg.Arquivos().SetPathSchemas(schemaFolder());
    cfg.Arquivos().SetPathSalvar(work + QStringLiteral("/salvar"));
    cfg.Arquivos().PathNFe = work + QStringLiteral("/nfe");
    cfg.Geral().Salvar = false;
    cfg.Arquivos().Salvar = false;
    cfg.Geral().SetIdCSC(QStringLiteral("000001"));
    cfg.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123"));
    nfe.SSL().SetDadosCA(sefazAuthority().caCertificatePem());
}

/// An answer of the stand-in: `body` inside the SOAP envelope of `service`.
inline TestHttpResponse standInAnswer(const QString& service, const QString& body)
{
    TestHttpResponse r;
    r.headers.append("Content-Type: application/soap+xml; charset=utf-8");
    r.body = TaxAuthorityStandIn::soapAnswer(service, body);
    return r;
}

/// A status answer of the stand-in.
inline TestHttpResponse statusAnswer(int cStat, const QString& xMotivo, const QString& extra = QString())
{
    TestHttpResponse r;
    r.headers.append("Content-Type: application/soap+xml; charset=utf-8");
    r.body = TaxAuthorityStandIn::soapAnswer(
        QStringLiteral("NFeStatusServico4"),
        QStringLiteral("<retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo><cUF>35</cUF>"
                       "<dhRecbto>2024-05-10T10:30:00-03:00</dhRecbto>%3</retConsStatServ>")
            .arg(cStat)
            .arg(xMotivo, extra));
    return r;
}

/// A component configured against a stand-in that answers the status query with 107.
struct ComponentFixture : ::testing::Test {
    ComponentFixture()
    {
        configureComponent(nfe, work);
        nfe.Configuracoes().WebServices().SetParams(standInServiceTable(sefaz.url(QString())));
        sefaz.on(QStringLiteral("nfeStatusServicoNF"),
                 [](const TaxAuthorityRequest&) { return statusAnswer(107, QStringLiteral("Serviço em Operação")); });
    }
    QString work = scratchFolder();
    TaxAuthorityStandIn sefaz{sefazAuthority(), schemaFolder(), trustingTheA1()};
    TZERuNFe nfe;
};

} // namespace zedmar::test
