/*
 * Models an NF-e or NFC-e as a tree of plain classes rooted at TNFe, with every repeatable group
 * held in a TZERuObjectList that owns its items on the heap. A reader such as TNFeR fills the tree
 * group by group, and a writer walks it back out. Items never move once created, so the address of
 * any member stays fixed for the life of the document. TNFe::ExplicitZeros depends on that,
 * because it remembers zeros read from the XML by address. A group that is never read keeps the
 * defaults set by the field initialisers and by the TNFe constructor.
 */
#pragma once
// The in-memory NF-e / NFC-e document: one object per XML group of the national layout and
// one owning list per repeatable group. Members are named after the tags they mirror.
// Decimals are fixed-point with four places (zedmar::Currency); only the layout version,
// vUnCom, vUnTrib and the three monthly cane totals are double. Date-times are QDateTime,
// an invalid value meaning no date (see fisAuxiliar.h).

#include "fiscal/nfe/model/fisConversao.h"
#include "fiscal/nfe/model/fisConversaoNFe.h"
#include "fiscal/nfe/model/fisProcNFe.h"
#include "fiscal/nfe/model/fisSignature.h"
#include "platform/core/Currency.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

using zedmar::Currency;

/// Owning, ordered, 0-indexed list: Add creates an item (its own sub-objects and defaults
/// included), appends it and returns it.
template <class T>
class TZERuObjectList {
public:
    // Items are owned through unique_ptr, so copying is removed. Because the copy operations are
    // user-declared, no move operations are generated either, and a list stays inside the object
    // that holds it.
    TZERuObjectList() = default;
    TZERuObjectList(const TZERuObjectList&) = delete;
    TZERuObjectList& operator=(const TZERuObjectList&) = delete;

    // Each item is value-initialised on the heap, and only its pointer goes into the vector. A
    // reference returned here therefore stays valid when later items are added and the vector
    // reallocates.
    T& New()
    {
        items_.push_back(std::make_unique<T>());
        return *items_.back();
    }
    // Same as New. Both append at the end, so Count() - 1 is the index of the item just made.
    T& Add() { return New(); }
    int Count() const { return int(items_.size()); }
    // The index goes through at(), so an index past the end throws std::out_of_range. A negative
    // index turns into a huge size_t and throws the same way.
    T& GetItem(int index) { return *items_.at(std::size_t(index)); }
    const T& GetItem(int index) const { return *items_.at(std::size_t(index)); }
    T& operator[](int index) { return GetItem(index); }
    const T& operator[](int index) const { return GetItem(index); }
    void Clear() { items_.clear(); }
    // Destroys the item and shifts the later ones down by one. References to those later items
    // stay valid, because only their pointers move.
    void Delete(int index) { items_.erase(items_.begin() + index); }

    // Iteration yields the owning std::unique_ptr of each item rather than the item itself, so a
    // range loop must dereference it.
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

// ---------------------------------------------------------------- header and parties

class TInfNFe {
public:
    // Text of the Id attribute of infNFe. The reader refuses a document whose Id has no digit.
    QString ID;
    // Zero or below counts as not set. The reader stores what the versao attribute parses to, so
    // "4.00" gives 4.0.
    double versao = 0;
    /// versao when set, otherwise 2.0.
    double GetVersionNumber() const { return versao > 0 ? versao : 2.0; }
    /// versao="4.00" (2.00 when not set).
    QString GetVersionAttribute() const;
};

class TRefNF {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJ;
    int mod = 0;
    int serie = 0;
    int nNF = 0;
};

class TRefNFP {
public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF;
    QString IE;
    // Text, unlike TRefNF::mod. The reader fills it from the integer value of the tag, so "04" is
    // stored as "4".
    QString mod;
    int serie = 0;
    int nNF = 0;
};

class TRefECF {
public:
    // The reader overwrites this for every NFref item with the first mod tag found in that item,
    // whichever reference it belongs to.
    TEcfModel mod = TEcfModel::ECFModRefVazio;
    QString nECF;
    QString nCOO;
};

// One NFref group. The reader fills refNF and refNFP only when their sub-group has content; the
// key, CT-e and ECF fields are set every time and come out empty when absent.
class TNFrefCollectionItem {
public:
    QString refNFe;
    QString refNFeSig;
    QString refCTe;
    TRefNF refNF;
    TRefECF refECF;
    TRefNFP refNFP;
};
// The reader clears it before filling it in document order, so reading again does not append to an
// earlier read.
class TNFrefCollection : public TZERuObjectList<TNFrefCollectionItem> {};

class TIde {
public:
    int cUF = 0;
    // The reader sets -2 when the document holds 0 or no cNF at all.
    int cNF = 0;
    QString natOp;
    TPaymentIndicator indPag = TPaymentIndicator::ipVista;
    int mod = 0;
    int serie = 0;
    int nNF = 0;
    // Holds dhEmi (date and time) for layouts 3.00 and later, and dEmi (date only) before them. It
    // is invalid when the tag is absent.
    QDateTime dEmi;
    QDateTime dSaiEnt;
    // Read only for layouts before 3.00, where the exit time is a separate tag. From 3.00 on,
    // dSaiEnt carries both date and time.
    QDateTime hSaiEnt;
    TOperationType tpNF = TOperationType::tnEntrada;
    // Read only from layout 3.00 on, so older documents keep doInterna.
    TDestinationIndicator idDest = TDestinationIndicator::doInterna;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TfisTipoImpressao tpImp = TfisTipoImpressao::tiSemGeracao;
    TfisTipoEmissao tpEmis = TfisTipoEmissao::teNormal;
    int cDV = 0;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    TInvoicePurpose finNFe = TInvoicePurpose::fnNormal;
    // indFinal and indPres are read from layout 3.00 on, and indIntermed from 4.00 on. Older
    // documents keep these defaults.
    TFinalConsumerIndicator indFinal = TFinalConsumerIndicator::cfNao;
    TPresenceIndicator indPres = TPresenceIndicator::pcNao;
    TIntermediaryIndicator indIntermed = TIntermediaryIndicator::iiSemOperacao;
    TIssueProcess procEmi = TIssueProcess::peAplicativoContribuinte;
    QString verProc;
    QDateTime dhCont;
    QString xJust;
};

// Address fields shared by the emitter and the recipient. When the reader fills them from
// enderEmit or enderDest, a missing cPais becomes 1058 and a missing xPais becomes BRASIL.
class TEndereco {
public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    // Stored as a number, so leading zeros are lost: a CEP written "01001000" comes back as
    // 1001000.
    int CEP = 0;
    // Zero by default. TNFe's constructor sets 1058 on both addresses of a new document.
    int cPais = 0;
    QString xPais;
    QString fone;
};
// Empty subclasses give enderEmit and enderDest their own types over the same fields.
class TenderEmit : public TEndereco {};
class TenderDest : public TEndereco {};

class TEmit {
public:
    // Holds either number. The reader takes it through ReadCnpjCpf, so it holds whichever of the
    // two the group has.
    QString CNPJCPF;
    QString xNome;
    QString xFant;
    TenderEmit enderEmit;
    QString IE;
    QString IEST;
    QString IM;
    QString CNAE;
    TTaxRegime CRT = TTaxRegime::crtRegimeNormal;
};

class TAvulsa {
public:
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDateTime dEmi;
    // Four-place fixed-point. The reader records an explicit zero here in TNFe::ExplicitZeros.
    Currency vDAR;
    QString repEmi;
    QDateTime dPag;
};

class TDest {
public:
    // Read through ReadCnpjCpf, like the emitter's number.
    QString CNPJCPF;
    // idEstrangeiro and IM are read only from layout 3.00 on.
    QString idEstrangeiro;
    QString xNome;
    TenderDest enderDest;
    // The reader reads this only for layouts 3.00 and later. When the document has no dest group
    // at all, it sets the value from the code "9" instead.
    TRecipientIeIndicator indIEDest = TRecipientIeIndicator::inContribuinte;
    QString IE;
    QString ISUF;
    QString IM;
    QString email;
};

// Pickup or delivery place. Unlike TEndereco, a read leaves cPais at 0 and xPais empty when the
// document omits them.
class TLocal {
public:
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
    QString email;
    QString IE;
};
// retirada and entrega share TLocal's fields under distinct types.
class TRetirada : public TLocal {};
class TEntrega : public TLocal {};

class TautXMLCollectionItem {
public:
    // The only value the reader keeps from each autXML group, taken through ReadCnpjCpf.
    QString CNPJCPF;
};
class TautXMLCollection : public TZERuObjectList<TautXMLCollectionItem> {};

// ---------------------------------------------------------------- items and product groups

class TobsItem {
public:
    // xCampo comes from an attribute of the obsCont or obsFisco tag, and xTexto from its child
    // element.
    QString xCampo;
    QString xTexto;
};

class TAdiCollectionItem {
public:
    int nAdicao = 0;
    int nSeqAdic = 0;
    QString cFabricante;
    Currency vDescDI;
    QString nDraw;
};
class TAdiCollection : public TZERuObjectList<TAdiCollectionItem> {};

class TDICollectionItem {
public:
    QString nDI;
    QDateTime dDI;
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb;
    TTransportRoute tpViaTransp = TTransportRoute::tvMaritima;
    Currency vAFRMM;
    TImportIntermediation tpIntermedio = TImportIntermediation::tiContaPropria;
    QString CNPJ;
    QString UFTerceiro;
    QString cExportador;
    // Additions of this import declaration, read from inside its own DI group.
    TAdiCollection adi;
};
class TDICollection : public TZERuObjectList<TDICollectionItem> {};

class TdetExportCollectionItem {
public:
    QString nDraw;
    QString nRE;
    QString chNFe;
    Currency qExport;
};
class TdetExportCollection : public TZERuObjectList<TdetExportCollectionItem> {};

class TRastroCollectionItem {
public:
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    QString cAgreg;
};
class TRastroCollection : public TZERuObjectList<TRastroCollectionItem> {};

class TveicProd {
public:
    TVehicleOperation tpOp = TVehicleOperation::toVendaConcessionaria;
    // Kept as text, weights and power included, so the values are held exactly as written.
    QString chassi, cCor, xCor, pot, cilin, pesoL, pesoB, nSerie, tpComb, nMotor, CMT, dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TVehicleCondition condVeic = TVehicleCondition::cvAcabado;
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

class TmedCollectionItem {
public:
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    Currency vPMC;
};
class TmedCollection : public TZERuObjectList<TmedCollectionItem> {};

class TarmaCollectionItem {
public:
    TWeaponType tpArma = TWeaponType::taUsoPermitido;
    QString nSerie;
    QString nCano;
    QString descr;
};
class TarmaCollection : public TZERuObjectList<TarmaCollectionItem> {};

class TNVECollectionItem {
public:
    QString NVE;
};
class TNVECollection : public TZERuObjectList<TNVECollectionItem> {};

class TCIDE {
public:
    Currency qBCProd, vAliqProd, vCIDE;
};
class TICMSComb {
public:
    Currency vBCICMS, vICMS, vBCICMSST, vICMSST;
};
class TICMSInter {
public:
    Currency vBCICMSSTDest, vICMSSTDest;
};
class TICMSCons {
public:
    Currency vBCICMSSTCons, vICMSSTCons;
    QString UFCons;
};
class Tencerrante {
public:
    // Pump nozzle, pump and tank numbers, each read as an integer.
    int nBico = 0, nBomba = 0, nTanque = 0;
    Currency vEncIni, vEncFin;
};
class TorigCombCollectionItem {
public:
    TImportIndicator indImport = TImportIndicator::iiNacional;
    int cUFOrig = 0;
    Currency pOrig;
};
class TorigCombCollection : public TZERuObjectList<TorigCombCollectionItem> {};

class TComb {
public:
    // Integer, so leading zeros of the code are not kept.
    int cProdANP = 0;
    Currency pMixGN;
    QString descANP;
    Currency pGLP, pGNn, pGNi, vPart;
    QString CODIF;
    Currency qTemp;
    QString UFCons;
    TCIDE CIDE;
    TICMSComb ICMSComb;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    // Cleared and refilled from the origComb groups inside comb.
    TorigCombCollection origComb;
};

class TProd {
public:
    QString cProd;
    // Not a tag of prod. The reader copies it from the nItem attribute of the enclosing det.
    int nItem = 0;
    QString cEAN;
    QString xProd;
    QString NCM;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    Currency qCom;
    // A double read with ten decimal places (xfDecimal10), more than the four that Currency keeps.
    // vUnTrib below is read the same way.
    double vUnCom = 0;
    Currency vProd;
    QString cEANTrib;
    QString uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete, vSeg, vDesc, vOutro;
    // The reader reads the tag as a decimal and turns it into its shortest text, so "1" and "1.00"
    // give the same indicator.
    TTotalIndicator indTot = TTotalIndicator::itSomaTotalNFe;
    // The DI, NVE, detExport, rastro, med and arma lists are each cleared and refilled for the
    // item.
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    QString nRECOPI;
    QString nFCI;
    TNVECollection NVE;
    QString CEST;
    TScaleIndicator indEscala = TScaleIndicator::ieNenhum;
    QString CNPJFab;
    QString cBenef;
    QString cBarra;
    QString cBarraTrib;

    // Plain assignment, with no check or change of the code.
    void SetCFOP(const QString& value) { CFOP = value; }
};

// ---------------------------------------------------------------- item taxes

class TICMS {
public:
    TGoodsOrigin orig = TGoodsOrigin::oeNacional;
    // After reading the plain code, the reader may replace it with cstPart10 or cstPart90 when an
    // ICMSPart group exists, or with cstRep41 or cstRep60 when an ICMSST group exists.
    TIcmsCst CST = TIcmsCst::cst00;
    // The reader passes the integer value of CSOSN to the converter as text, so leading zeros
    // never reach it.
    TIcmsCsosn CSOSN = TIcmsCsosn::csosnVazio;
    TIcmsBaseMode modBC = TIcmsBaseMode::dbiMargemValorAgregado;
    Currency pRedBC, vBC, pICMS, vICMS;
    TIcmsStBaseMode modBCST = TIcmsStBaseMode::dbisPrecoTabelado;
    Currency pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    QString UFST;
    Currency pBCOp, vBCSTRet, vICMSSTRet;
    TIcmsReliefReason motDesICMS = TIcmsReliefReason::mdiTaxi;
    // One class serves every ICMS variant. The reader fills each field from the first tag of that
    // name in the ICMS group, and fields for tags the variant lacks stay zero.
    Currency pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSDeson, vICMSOp, pDif, vICMSDif,
        vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST, vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pST,
        pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet, vICMSSubstituto, vICMSSTDeson;
    TIcmsReliefReason motDesICMSST = TIcmsReliefReason::mdiTaxi;
    Currency vFCPDif, vFCPEfet, pFCPDif, adRemICMS, vICMSMono, adRemICMSReten, vICMSMonoReten,
        vICMSMonoDif, adRemICMSRet, vICMSMonoRet, qBCMono, qBCMonoReten, pRedAdRem;
    TAdRemReductionReason motRedAdRem = TAdRemReductionReason::motTranspColetivo;
    Currency vICMSMonoOp, qBCMonoRet;
};

class TIPI {
public:
    QString clEnq, CNPJProd, cSelo;
    int qSelo = 0;
    QString cEnq;
    // Before reading a CST, the reader presets 53 for incoming documents and 03 for outgoing ones.
    // The CST found in IPITrib or IPINT then overrides it.
    TIpiCst CST = TIpiCst::ipi00;
    Currency vBC, qUnid, vUnid, pIPI, vIPI;
};

class TII {
public:
    Currency vBC, vDespAdu, vII, vIOF;
};

class TPIS {
public:
    // Read from the PIS group's CST through StrToPisCst. An absent tag gives whatever that
    // converter returns.
    TPisCst CST = TPisCst::pis01;
    Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

class TPISST {
public:
    Currency vBC, pPIS, qBCProd, vAliqProd, vPIS;
    // Read only when a PISST group is present; otherwise ispNenhum stays.
    TPisStSumIndicator indSomaPISST = TPisStSumIndicator::ispNenhum;
};

class TCOFINS {
public:
    TCofinsCst CST = TCofinsCst::cof01;
    Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
};

class TCOFINSST {
public:
    Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
    TCofinsStSumIndicator indSomaCOFINSST = TCofinsStSumIndicator::iscNenhum;
};

class TISSQN {
public:
    Currency vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ;
    TIssqnTaxSituation cSitTrib = TIssqnTaxSituation::ISSQNcSitTribVazio;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TIssEnforceability indISS = TIssEnforceability::iiExigivel;
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TIncentiveIndicator indIncentivo = TIncentiveIndicator::iiSim;
};

class TICMSUFDest {
public:
    Currency vBCUFDest, vBCFCPUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart,
        vFCPUFDest, vICMSUFDest, vICMSUFRemet;
};

// All tax groups of one item. Each group is filled only when it appears in the item's imposto; the
// rest keep their defaults.
class TImposto {
public:
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

class TDetCollectionItem {
public:
    TProd prod;
    TImposto imposto;
    // pDevol is read from the item's impostoDevol group, and vIPIDevol from the IPI sub-group
    // inside it.
    Currency pDevol;
    Currency vIPIDevol;
    QString infAdProd;
    // Single groups, read from the obsItem group of the item.
    TobsItem obsCont;
    TobsItem obsFisco;
};
class TDetCollection : public TZERuObjectList<TDetCollectionItem> {};

// ---------------------------------------------------------------- totals and closing groups

class TICMSTot {
public:
    // Copied from the ICMSTot group as written. The reader computes none of these totals from the
    // items.
    Currency vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST,
        vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS,
        vOutro, vNF, vTotTrib, vICMSMono, vICMSMonoReten, vICMSMonoRet, qBCMono, qBCMonoReten,
        qBCMonoRet;
};

class TISSQNtot {
public:
    Currency vServ, vBC, vISS, vPIS, vCOFINS;
    // dCompet and every field after it are read only for layouts 3.00 and later.
    QDateTime dCompet;
    Currency vDeducao, vOutro, vDescIncond, vDescCond, vISSRet;
    TIssqnSpecialRegime cRegTrib = TIssqnSpecialRegime::RTISSMicroempresaMunicipal;
};

class TretTrib {
public:
    Currency vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
};

class TTotal {
public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

class TTransporta {
public:
    QString CNPJCPF, xNome, IE, xEnder, xMun, UF;
};

class TretTransp {
public:
    Currency vServ, vBCRet, pICMSRet, vICMSRet;
    QString CFOP;
    // Read with strictInt, so a retTransp group without an integer cMunFG makes the read raise.
    int cMunFG = 0;
};

class TveicTransp {
public:
    QString placa, UF, RNTC;
};
// A trailer has the same fields as the main vehicle.
class TreboqueCollectionItem : public TveicTransp {};
class TreboqueCollection : public TZERuObjectList<TreboqueCollectionItem> {};

class TLacresCollectionItem {
public:
    QString nLacre;
};
class TLacresCollection : public TZERuObjectList<TLacresCollectionItem> {};

class TVolCollectionItem {
public:
    int qVol = 0;
    QString esp, marca, nVol;
    Currency pesoL, pesoB;
    // Seal numbers of this volume, read from its own lacres groups.
    TLacresCollection lacres;
};
class TVolCollection : public TZERuObjectList<TVolCollectionItem> {};

class TTransp {
public:
    TFreightMode modFrete = TFreightMode::mfContaEmitente;
    TTransporta transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection vol;
    TreboqueCollection reboque;
    QString vagao;
    QString balsa;
};

class TFat {
public:
    QString nFat;
    Currency vOrig, vDesc, vLiq;
};

class TDupCollectionItem {
public:
    QString nDup;
    QDateTime dVenc;
    Currency vDup;
};
class TDupCollection : public TZERuObjectList<TDupCollectionItem> {};

class TCobr {
public:
    TFat fat;
    TDupCollection dup;
};

class TpagCollectionItem {
public:
    TPaymentForm tPag = TPaymentForm::fpDinheiro;
    QString xPag;
    Currency vPag;
    TPaymentIntegration tpIntegra = TPaymentIntegration::tiNaoInformado;
    QString CNPJ;
    TCardBrand tBand = TCardBrand::bcNenhum;
    QString cAut;
    TPaymentIndicator indPag = TPaymentIndicator::ipNenhum;
};
class TpagCollection : public TZERuObjectList<TpagCollectionItem> {
public:
    // Change given, kept beside the list. It is read from the pag group only for layouts 4.00 and
    // later, where the list items come from detPag.
    Currency vTroco;
};

class TinfIntermed {
public:
    QString CNPJ;
    QString idCadIntTran;
};

class TobsContCollectionItem {
public:
    QString xCampo;
    QString xTexto;
};
class TobsContCollection : public TZERuObjectList<TobsContCollectionItem> {};
// Same fields as the obsCont items, under a distinct type.
class TobsFiscoCollectionItem : public TobsContCollectionItem {};
class TobsFiscoCollection : public TZERuObjectList<TobsFiscoCollectionItem> {};

class TprocRefCollectionItem {
public:
    QString nProc;
    TProcessOrigin indProc = TProcessOrigin::ipSEFAZ;
    TActType tpAto = TActType::taNenhum;
};
class TprocRefCollection : public TZERuObjectList<TprocRefCollectionItem> {};

class TInfAdic {
public:
    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

class TExporta {
public:
    QString UFEmbarq, xLocEmbarq, UFSaidaPais, xLocExporta, xLocDespacho;
};

class TCompra {
public:
    QString xNEmp, xPed, xCont;
};

class TForDiaCollectionItem {
public:
    int dia = 0;
    Currency qtde;
};
class TForDiaCollection : public TZERuObjectList<TForDiaCollectionItem> {};

class TDeducCollectionItem {
public:
    QString xDed;
    Currency vDed;
};
class TDeducCollection : public TZERuObjectList<TDeducCollectionItem> {};

class TCana {
public:
    QString safra;
    QString ref;
    TForDiaCollection forDia;
    // The monthly cane totals are doubles read with ten decimals, unlike the Currency values
    // below.
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection deduc;
    Currency vFor, vTotDed, vLiqFor;
};

class TinfNFeSupl {
public:
    // Stored without the CDATA markers that wrap it in the XML.
    QString qrCode;
    QString urlChave;
};

class TinfRespTec {
public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};

// ---------------------------------------------------------------- the document

class TNFe {
public:
    // Presets country 1058 and the name BRASIL on both the emitter and the recipient address.
    TNFe();
    // Copying is removed. The collections cannot be copied, and ExplicitZeros holds addresses of
    // this object's own members, which a copy would not share.
    TNFe(const TNFe&) = delete;
    TNFe& operator=(const TNFe&) = delete;

    TInfNFe infNFe;
    TIde ide;
    TEmit Emit; // "emit" is a keyword macro of Qt programs
    TAvulsa avulsa;
    TDest dest;
    TRetirada retirada;
    TEntrega entrega;
    TDetCollection det;
    TTotal total;
    TTransp transp;
    TCobr cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic infAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    // The reader fills this from the whole document text rather than from any group.
    TSignature Signature;
    TProcNFe protNFe;
    TautXMLCollection autXML;
    TinfNFeSupl infNFeSupl;
    TinfRespTec infRespTec;

    /// Optional values the last document read held as an explicit zero ("<vTotTrib>0.00"):
    /// the writer writes these members back instead of leaving a zero out, so a document read
    /// and written again keeps what it held. Filled by TNFeR; the addresses are those of this
    /// document's own members.
    QSet<const zedmar::Currency*> ExplicitZeros;
    // True only when the value is zero now and its address was recorded. A member read as "0.00"
    // and later set to 5 reports false; set back to zero, it reports true again, because its
    // address stays in the set until the next ReadXml.
    bool IsExplicitZero(const zedmar::Currency& member) const
    {
        return member == zedmar::Currency() && ExplicitZeros.contains(&member);
    }
};
