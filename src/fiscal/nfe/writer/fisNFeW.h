#pragma once
// Writes one TNFe as the NF-e / NFC-e XML of the national layout (4.00, and 3.10 and 2.00
// by version branches inside each group). The writer never stops on bad data: each broken
// layout rule becomes one alert in the generator's list and the XML is written all the same.

#include "fiscal/nfe/model/fisGerador.h"
#include "fiscal/nfe/model/fisNFe.h"

#include <QString>
#include <concepts>
#include <memory>

/// Name suffix of the normal-regime ICMS group ("ICMS" + suffix) of a CST member; the
/// ST-transfer member of CST 60 is "60" below layout 4.00 and "ST" from it.
QString IcmsGroupSuffix(TIcmsCst member, double version);
/// False only for a six-character code other than "ISENTO".
bool IsValidAnvisaCode(const QString& code);
/// Error text of a bad GTIN (barcode), empty for a good one.
QString GtinError(const QString& code);

class TNFeW {
public:
    /// The writer's own options (not the generator's, which live in Gerador.Opcoes).
    class TGeradorOpcoes {
    public:
        // Fixed by the system; kept as members so the paths they switch stay reachable.
        bool GerarTagIPIparaNaoTributado = true;
        bool ValidarInscricoes = false;
        bool ValidarListaServicos = false;

        bool GerarTXTSimultaneamente = false;
        bool NormatizarMunicipios = false;
        TfisTagAssinatura GerarTagAssinatura = TfisTagAssinatura::taSomenteSeAssinada;
        QString PathArquivoMunicipios;
        bool CamposFatObrigatorios = true;
        TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
        TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
    };

    /// The document is borrowed: the writer never frees it.
    explicit TNFeW(TNFe& nfe);
    TNFeW(const TNFeW&) = delete;
    TNFeW& operator=(const TNFeW&) = delete;

    TGerador Gerador;
    TNFe* NFe;
    TGeradorOpcoes Opcoes;
    int IdCSRT = 0;
    /// Never written; only its hash goes into the document.
    QString CSRT;

    /// Writes the whole document; true when no alert was raised. Sets ID of infNFe and cNF /
    /// cDV of ide from the access key it builds.
    bool BuildXml();

    bool ShouldForceTag938() const;
    bool ShouldForceTag906() const;

    struct Municipality {
        int code = 0;
        QString name;
        QString uf;
    };
    /// The municipality an address writes: abroad becomes 9999999 / "EXTERIOR" / "EX";
    /// with NormatizarMunicipios the missing code or name is looked up in the IBGE table.
    Municipality ResolveMunicipality(int code, const QString& name, const QString& uf,
                                     int country) const;

    /// The 44-digit key of the last BuildXml.
    const QString& AccessKey() const { return key_; }

private:
    bool v310_ = false;
    QString versionText_;
    QString key_;

    double ver() const { return NFe->infNFe.GetVersionNumber(); }
    bool nfce() const { return NFe->ide.mod == 65; }

    // Field helpers: every value goes through the generator, which escapes it.
    void F(TXmlFieldType type, const QString& id, const QString& tag, int minLen, int maxLen,
           int occ, const TFieldValue& value, const QString& description = QString());
    /// A decimal member of the document: an optional zero that the document read held is
    /// written back (only a Currency itself binds here, not a value converted to one).
    template <class V>
    requires std::same_as<V, zedmar::Currency>
    void F(TXmlFieldType type, const QString& id, const QString& tag, int minLen, int maxLen,
           int occ, const V& member, const QString& description = QString())
    {
        FDecimal(type, id, tag, minLen, maxLen, occ, member, description);
    }
    void FDecimal(TXmlFieldType type, const QString& id, const QString& tag, int minLen, int maxLen,
                  int occ, const zedmar::Currency& member, const QString& description);
    void Rate(const QString& id, const QString& tag, int occ, const zedmar::Currency& value,
              const QString& description = QString());
    void Alert(const QString& id, const QString& tag, const QString& description,
               const QString& message);
    void CountAlert(const QString& id, const QString& tag, const QString& description, int max);
    void WriteIE(const QString& id, const QString& ie, int occDigits, int minDigits, int occIsento);

    void WriteGroups();
    void WriteIde();
    void WriteNFref();
    void WriteRefNFe(int i);
    void WriteRefNF(int i);
    void WriteRefNFP(int i);
    void WriteRefCTe(int i);
    void WriteRefECF(int i);
    void WriteEmit();
    void WriteEnderEmit();
    void WriteAvulsa();
    void WriteDest();
    QString WriteEnderDest();
    void WriteRetirada();
    void WriteEntrega();
    void WriteLocal(const TLocal& p, const QString& letter, bool retirada);
    void WriteAutXML();

    void WriteDet();
    void WriteProd(int i);
    void WriteNVE(int i);
    void WriteDI(int i);
    void WriteAdi(int i, int di);
    void WriteDetExport(int i);
    void WriteRastro(int i);
    void WriteVeicProd(int i);
    void WriteMed(int i);
    void WriteArma(int i);
    void WriteComb(int i);
    void WriteCIDE(int i);
    void WriteEncerrante(int i);
    void WriteOrigComb(int i);
    void WriteICMSComb(int i);
    void WriteICMSInter(int i);
    void WriteICMSCons(int i);
    void WriteImposto(int i);

    void WriteIcms(int i);
    void WriteIcmsNormal(const TICMS& icms);
    void WriteIcmsSN(const TICMS& icms);
    void WriteIcmsFuel(const TICMS& icms);
    void WriteFcpBlock(const TICMS& icms, const QString& a, const QString& b, const QString& c, int occ);
    void WriteFcpStBlock(const TICMS& icms, int occ);
    void WriteStReliefBlock(const TICMS& icms);
    void WriteEffectiveBlock(const TICMS& icms);
    void WriteStSix(const TICMS& icms, bool pmvaDecimal2);

    void WriteIpi(int i);
    void WriteII(int i);
    void WritePis(int i);
    void WritePisSt(int i);
    void WriteCofins(int i);
    void WriteCofinsSt(int i);
    void WriteIssqn(int i);
    void WriteIcmsUfDest(int i);
    void WriteImpostoDevol(int i);
    void WriteObsItem(int i);

    void WriteTotal();
    void WriteIcmsTot();
    void WriteIssqnTot();
    void WriteRetTrib();
    void WriteTransp();
    void WriteTransporta();
    void WriteRetTransp();
    void WriteVeicTransp();
    void WriteReboque();
    void WriteVol();
    void WriteLacres(int vol);
    void WriteCobr();
    void WriteFat();
    void WriteDup();
    void WritePag();

    void WriteInfIntermed();
    void WriteInfAdic();
    void WriteObsCont();
    void WriteObsFisco();
    void WriteProcRef();
    void WriteExporta();
    void WriteCompra();
    void WriteCana();
    void WriteForDia();
    void WriteDeduc();
    void WriteInfRespTec();

    void WriteSupl();
    void WriteSignature();
    void AppendProtNFe();
};
