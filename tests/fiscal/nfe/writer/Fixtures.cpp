/*
 * Builds in-memory documents for the writer tests. FillBasic lays down a minimal model 55 or 65
 * document with one goods item, fixed dates and matching totals. FillNFCe, FillRichNFe and
 * FillLargeNFe each start from FillBasic, then overwrite or extend its fields, so they must call
 * it first. AddItem appends further goods items, numbering them from the current item count.
 * FillBasic also switches the time-zone configuration to offsets by state, which stays in effect
 * for every later build.
 */
#include "Fixtures.h"

#include "fiscal/nfe/model/ZERuDFeUtil.h"

namespace {
// All fixture dates fall in May 2024 at minute 30, and only the day and hour vary. For example,
// when(10) gives the 10th at 10:30:00 and when(11, 8) the 11th at 08:30:00.
QDateTime when(int d, int h = 10) { return FiscalDateTime(2024, 5, d, h, 30, 0); }
// Decimal amounts are parsed from text through Currency::parse, so values such as "7.20" are given
// exactly as written rather than through a double literal.
Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
} // namespace

// Gives a document that builds with no further setup. Model 65 differs from model 55 in four ways:
// the NFC-e print type, the final-consumer flag, no freight, and no recipient. A payment group is
// added only for layout 4 or later, or for model 65. So FillBasic(nfe, 3.0, 55) leaves pag empty.
void FillBasic(TNFe& nfe, double version, int model)
{
    // Offsets by state, so the written date-times do not depend on the machine's zone.
    TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzTabelaUF);
    // The layout version is stored on the model. The header comment says 0 leaves versao unset.
    nfe.infNFe.versao = version;
    TIde& ide = nfe.ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.mod = model;
    ide.serie = 1;
    ide.nNF = 1001;
    ide.dEmi = when(10);
    ide.tpNF = TOperationType::tnSaida;
    ide.idDest = TDestinationIndicator::doInterna;
    ide.cMunFG = 3550308;
    // The print type and the final-consumer flag are both chosen from the model. Model 65 gets the
    // NFC-e print type and a final consumer, and any other model gets portrait print and no final
    // consumer.
    ide.tpImp = model == 65 ? TfisTipoImpressao::tiNFCe : TfisTipoImpressao::tiRetrato;
    ide.tpEmis = TfisTipoEmissao::teNormal;
    ide.tpAmb = TfisTipoAmbiente::taProducao;
    ide.finNFe = TInvoicePurpose::fnNormal;
    ide.indFinal = model == 65 ? TFinalConsumerIndicator::cfConsumidorFinal : TFinalConsumerIndicator::cfNao;
    ide.indPres = TPresenceIndicator::pcPresencial;
    ide.procEmi = TIssueProcess::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Zedmar 1.0");

    TEmit& e = nfe.Emit;
    // The issuer's CNPJ is digits only, but its IE and phone carry punctuation.
    // RegistrationsAndTheOldIndicator expects <IE>111222333444</IE>, so the build writes the IE as
    // digits.
    e.CNPJCPF = QStringLiteral("11222333000181");
    e.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    e.xFant = QStringLiteral("LOJA TESTE");
    e.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    e.enderEmit.nro = QStringLiteral("100");
    e.enderEmit.xBairro = QStringLiteral("CENTRO");
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = QStringLiteral("SAO PAULO");
    e.enderEmit.UF = QStringLiteral("SP");
    e.enderEmit.CEP = 1001000;
    e.enderEmit.xPais = QStringLiteral("BRASIL");
    e.enderEmit.fone = QStringLiteral("(11) 3333-4444");
    e.IE = QStringLiteral("111.222.333.444");
    e.CRT = TTaxRegime::crtRegimeNormal;

    // Only model 55 gets a recipient. An NFC-e from this fixture has an empty dest, and
    // NfceWithoutBuyerHasNoDestButAnNfeHasAZeroFilledOne relies on that.
    if (model == 55) {
        TDest& d = nfe.dest;
        d.CNPJCPF = QStringLiteral("11.444.777/0001-61");
        d.xNome = QStringLiteral("CLIENTE TESTE S/A");
        d.enderDest.xLgr = QStringLiteral("AVENIDA BRASIL");
        d.enderDest.nro = QStringLiteral("2000");
        d.enderDest.xBairro = QStringLiteral("JARDIM");
        d.enderDest.cMun = 3509502;
        d.enderDest.xMun = QStringLiteral("CAMPINAS");
        d.enderDest.UF = QStringLiteral("SP");
        d.enderDest.CEP = 13010000;
        d.enderDest.cPais = 1058;
        d.enderDest.xPais = QStringLiteral("BRASIL");
        d.indIEDest = TRecipientIeIndicator::inContribuinte;
        d.IE = QStringLiteral("244.555.666.777");
    }
    // Model 65 is written without freight, and model 55 as freight paid by the issuer.
    nfe.transp.modFrete = model == 65 ? TFreightMode::mfSemFrete : TFreightMode::mfContaEmitente;

    // FillBasic's single item is added through AddItem, so it is item 1 with code P0001 and a
    // quantity of 1 at 100. The ICMS, base and totals below are sized to that value.
    TDetCollectionItem& it = AddItem(nfe);
    it.imposto.ICMS.CST = TIcmsCst::cst00;
    it.imposto.ICMS.modBC = TIcmsBaseMode::dbiValorOperacao;
    it.imposto.ICMS.vBC = Currency(100);
    it.imposto.ICMS.pICMS = Currency(18);
    // ICMS is 18% of a base of 100, which gives 18.
    it.imposto.ICMS.vICMS = Currency(18);
    it.imposto.PIS.CST = TPisCst::pis01;
    it.imposto.COFINS.CST = TCofinsCst::cof01;

    // The totals repeat the one item: a product value of 100 and ICMS of 18. The total vNF equals
    // vProd because no tax is added on top.
    TICMSTot& t = nfe.total.ICMSTot;
    t.vBC = Currency(100);
    t.vICMS = Currency(18);
    t.vProd = Currency(100);
    t.vNF = Currency(100);
    // When present, the single cash payment covers the full 100. FillNFCe and FillRichNFe clear it
    // before adding their own, while FillLargeNFe reuses pag[0].
    if (version >= 4 || model == 65) {
        TpagCollectionItem& p = nfe.pag.Add();
        p.tPag = TPaymentForm::fpDinheiro;
        p.vPag = Currency(100);
    }
}

// Numbers the new item as the current count plus one. The product code is that number zero-padded
// to 4 digits, so the third item is nItem 3 with cProd "P0003". Each item starts as 1 UN at 100
// with a fixed NCM, a CFOP written with a dot, and national origin. The returned reference points
// into nfe.det.
TDetCollectionItem& AddItem(TNFe& nfe, const QString& description)
{
    // The count is read before Add, so the new item's number is one past the items already there.
    // An empty list gives item 1.
    const int n = nfe.det.Count() + 1;
    TDetCollectionItem& it = nfe.det.Add();
    TProd& p = it.prod;
    p.nItem = n;
    p.cProd = QStringLiteral("P%1").arg(n, 4, 10, QLatin1Char('0'));
    p.xProd = description;
    p.NCM = QStringLiteral("84715010");
    p.CFOP = QStringLiteral("5.102");
    p.uCom = QStringLiteral("UN");
    p.qCom = Currency(1);
    p.vUnCom = 100;
    p.vProd = Currency(100);
    p.uTrib = QStringLiteral("UN");
    p.qTrib = Currency(1);
    p.vUnTrib = 100;
    p.indTot = TTotalIndicator::itSomaTotalNFe;
    it.imposto.ICMS.orig = TGoodsOrigin::oeNacional;
    return it;
}

// Reshapes FillBasic's model 65 document into a coffee sale of 2 × 20 = 40. ICMS is 18% of 40 =
// 7.20, and FCP is 2% of 40 = 0.80. The totals repeat these values.
void FillNFCe(TNFe& nfe)
{
    FillBasic(nfe, 4.0, 65);
    TDetCollectionItem& it = nfe.det[0];
    it.prod.xProd = QStringLiteral("CAFE TORRADO 500G");
    // The CFOP is written without the dot that AddItem puts in.
    it.prod.CFOP = QStringLiteral("5102");
    it.prod.qCom = Currency(2);
    it.prod.vUnCom = 20;
    it.prod.vProd = Currency(40);
    it.prod.qTrib = Currency(2);
    it.prod.vUnTrib = 20;
    TICMS& icms = it.imposto.ICMS;
    icms.CST = TIcmsCst::cst00;
    icms.modBC = TIcmsBaseMode::dbiValorOperacao;
    icms.vBC = Currency(40);
    icms.pICMS = Currency(18);
    icms.vICMS = money("7.20");
    icms.pFCP = Currency(2);
    icms.vFCP = money("0.80");
    it.imposto.PIS.CST = TPisCst::pis07;
    it.imposto.COFINS.CST = TCofinsCst::cof07;

    TICMSTot& t = nfe.total.ICMSTot;
    t.vBC = Currency(40);
    t.vICMS = money("7.20");
    t.vFCP = money("0.80");
    t.vProd = Currency(40);
    t.vNF = Currency(40);

    // Clearing first leaves exactly one payment. Cash of 50 against a total of 40 gives the change
    // of 10 set in vTroco.
    nfe.pag.Clear();
    TpagCollectionItem& p = nfe.pag.Add();
    p.tPag = TPaymentForm::fpDinheiro;
    p.vPag = Currency(50);
    nfe.pag.vTroco = Currency(10);
    // The text holds "&" and angle brackets, so it only reaches the output in escaped form.
    nfe.infAdic.infCpl = QStringLiteral("Obrigado & volte sempre <loja>");
}

// Starts from a 4.00 model 55 document and fills most optional groups with three items of
// different kinds: an imported medicine, a new vehicle and fuel. Each item's taxes are set so that
// the totals further down add up. PlacesAndAuthorisedDownloaders modifies this document, so
// changing counts here, such as autXML, changes what that test expects.
void FillRichNFe(TNFe& nfe)
{
    FillBasic(nfe, 4.0, 55);
    // Documents and phones as the layout writes them (digits only), so the read-back model
    // can be compared field by field.
    nfe.Emit.IE = QStringLiteral("111222333444");
    nfe.Emit.enderEmit.fone = QStringLiteral("1133334444");
    nfe.dest.CNPJCPF = QStringLiteral("11444777000161");
    TIde& ide = nfe.ide;
    ide.dSaiEnt = when(11, 8);
    // The operation is marked interstate, and the recipient's address below is moved to another
    // state (RJ). Item 1's destination-state ICMS group (ICMSUFDest) goes with this.
    ide.idDest = TDestinationIndicator::doInterestadual;
    ide.indFinal = TFinalConsumerIndicator::cfConsumidorFinal;
    ide.indIntermed = TIntermediaryIndicator::iiOperacaoComIntermediador;

    // Every referenced document uses the same reference date. The five NFref entries each fill a
    // different kind of reference: an NF-e key, a paper note, a producer note, a CT-e key and a
    // fiscal printer coupon.
    const QDateTime refDate = FiscalDateTime(2024, 4, 2, 9, 0, 0);
    // The key is built by BuildAccessKey from its parts, so its check digit is computed rather
    // than typed in by hand.
    nfe.ide.NFref.Add().refNFe = BuildAccessKey(35, refDate, QStringLiteral("11222333000181"), 1, 900, 1, 22334455, 55);
    TRefNF& rnf = nfe.ide.NFref.Add().refNF;
    rnf.cUF = 35;
    rnf.AAMM = QStringLiteral("2403");
    rnf.CNPJ = QStringLiteral("11222333000181");
    rnf.mod = 1;
    rnf.serie = 2;
    rnf.nNF = 345;
    TRefNFP& rp = nfe.ide.NFref.Add().refNFP;
    rp.cUF = 35;
    rp.AAMM = QStringLiteral("2402");
    rp.CNPJCPF = QStringLiteral("12345678909");
    rp.IE = QStringLiteral("ISENTO");
    rp.mod = QStringLiteral("04");
    rp.serie = 1;
    rp.nNF = 77;
    nfe.ide.NFref.Add().refCTe = BuildAccessKey(35, refDate, QStringLiteral("11444777000161"), 1, 55, 1, 10203040, 57);
    TRefECF& re = nfe.ide.NFref.Add().refECF;
    re.mod = TEcfModel::ECFModRef2D;
    re.nECF = QStringLiteral("012");
    re.nCOO = QStringLiteral("004567");

    TDest& d = nfe.dest;
    // The complement holds double quotes, so the written output needs them escaped.
    d.enderDest.xCpl = QStringLiteral("SALA 5 \"A\"");
    d.enderDest.cMun = 3304557;
    d.enderDest.xMun = QStringLiteral("RIO DE JANEIRO");
    d.enderDest.UF = QStringLiteral("RJ");
    d.enderDest.CEP = 20040002;
    d.enderDest.fone = QStringLiteral("2122223333");
    d.IE = QStringLiteral("81234567");
    d.email = QStringLiteral("compras@cliente.com.br");

    TRetirada& r = nfe.retirada;
    r.CNPJCPF = QStringLiteral("11222333000181");
    r.xNome = QStringLiteral("DEPOSITO EMPRESA TESTE");
    r.xLgr = QStringLiteral("RUA DO ARMAZEM");
    r.nro = QStringLiteral("5");
    r.xBairro = QStringLiteral("DISTRITO INDUSTRIAL");
    r.cMun = 3509502;
    r.xMun = QStringLiteral("CAMPINAS");
    r.UF = QStringLiteral("SP");
    r.CEP = 13050000;
    r.cPais = 1058;
    r.xPais = QStringLiteral("BRASIL");
    TEntrega& g = nfe.entrega;
    g.CNPJCPF = QStringLiteral("12345678909");
    g.xNome = QStringLiteral("JOAO DA SILVA");
    g.xLgr = QStringLiteral("RUA DA ENTREGA");
    g.nro = QStringLiteral("S/N");
    g.xBairro = QStringLiteral("COPACABANA");
    g.cMun = 3304557;
    g.xMun = QStringLiteral("RIO DE JANEIRO");
    g.UF = QStringLiteral("RJ");
    g.CEP = 22010000;
    g.cPais = 1058;
    g.xPais = QStringLiteral("BRASIL");
    g.email = QStringLiteral("joao@exemplo.com.br");
    g.IE = QStringLiteral("ISENTO");
    // Two authorised downloaders are set. PlacesAndAuthorisedDownloaders adds nine more to reach
    // 11, one past the limit that raises an alert.
    nfe.autXML.Add().CNPJCPF = QStringLiteral("11444777000161");
    nfe.autXML.Add().CNPJCPF = QStringLiteral("12345678909");

    // Item 1: imported medicine with batch tracing, IPI, II, DIFAL.
    TDetCollectionItem& i1 = nfe.det[0];
    i1.prod.xProd = QStringLiteral("MEDICAMENTO IMPORTADO 30 COMPRIMIDOS");
    i1.prod.cEAN = QStringLiteral("7891234567895");
    i1.prod.cEANTrib = QStringLiteral("7891234567895");
    i1.prod.NCM = QStringLiteral("30049099");
    i1.prod.CEST = QStringLiteral("1300100");
    i1.prod.indEscala = TScaleIndicator::ieRelevante;
    i1.prod.cBenef = QStringLiteral("SP123456");
    i1.prod.CFOP = QStringLiteral("6102");
    i1.prod.xPed = QStringLiteral("PED-77");
    i1.prod.nItemPed = QStringLiteral("1");
    TDICollectionItem& di = i1.prod.DI.Add();
    di.nDI = QStringLiteral("2412345678");
    di.dDI = FiscalDateTime(2024, 4, 20);
    di.xLocDesemb = QStringLiteral("PORTO DE SANTOS");
    di.UFDesemb = QStringLiteral("SP");
    di.dDesemb = FiscalDateTime(2024, 4, 22);
    di.tpViaTransp = TTransportRoute::tvMaritima;
    di.vAFRMM = money("125.50");
    di.tpIntermedio = TImportIntermediation::tiContaPropria;
    di.cExportador = QStringLiteral("EXP-001");
    TAdiCollectionItem& adi = di.adi.Add();
    adi.nAdicao = 1;
    adi.nSeqAdic = 1;
    adi.cFabricante = QStringLiteral("FABRICANTE GMBH");
    TRastroCollectionItem& ra = i1.prod.rastro.Add();
    ra.nLote = QStringLiteral("L2024-01");
    ra.qLote = money("10.5");
    ra.dFab = FiscalDateTime(2024, 1, 15);
    ra.dVal = FiscalDateTime(2026, 1, 15);
    TmedCollectionItem& med = i1.prod.med.Add();
    med.cProdANVISA = QStringLiteral("1234567890123");
    med.vPMC = money("150.00");
    TImposto& t1 = i1.imposto;
    t1.vTotTrib = money("35.10");
    t1.IPI.CST = TIpiCst::ipi50;
    t1.IPI.cEnq = QStringLiteral("999");
    t1.IPI.vBC = Currency(100);
    // IPI is 5% of a base of 100, which gives 5.
    t1.IPI.pIPI = Currency(5);
    t1.IPI.vIPI = Currency(5);
    t1.II.vBC = Currency(100);
    t1.II.vDespAdu = money("12.34");
    t1.II.vII = Currency(10);
    t1.II.vIOF = money("0.38");
    t1.PIS.CST = TPisCst::pis01;
    t1.PIS.vBC = Currency(100);
    t1.PIS.pPIS = money("1.65");
    t1.PIS.vPIS = money("1.65");
    t1.COFINS.CST = TCofinsCst::cof01;
    t1.COFINS.vBC = Currency(100);
    t1.COFINS.pCOFINS = money("7.6");
    t1.COFINS.vCOFINS = money("7.60");
    TICMSUFDest& u = t1.ICMSUFDest;
    // This is the destination-state ICMS (DIFAL) on a base of 100. vICMSUFDest is (20 − 12)% of
    // 100 = 8, and vFCPUFDest is 2% of 100 = 2.
    u.vBCUFDest = Currency(100);
    u.vBCFCPUFDest = Currency(100);
    u.pFCPUFDest = Currency(2);
    u.pICMSUFDest = Currency(20);
    u.pICMSInter = Currency(12);
    u.pICMSInterPart = Currency(100);
    u.vFCPUFDest = Currency(2);
    u.vICMSUFDest = Currency(8);
    i1.infAdProd = QStringLiteral("Lote importado; manter refrigerado");
    i1.obsCont.xCampo = QStringLiteral("Pedido");
    i1.obsCont.xTexto = QStringLiteral("77");

    // Item 2: new vehicle, ICMS with ST, PIS/COFINS by quantity and other operations.
    TDetCollectionItem& i2 = AddItem(nfe, QStringLiteral("AUTOMOVEL SEDAN 0KM"));
    i2.prod.NCM = QStringLiteral("87032310");
    i2.prod.CFOP = QStringLiteral("6403");
    TveicProd& v = i2.prod.veicProd;
    v.tpOp = TVehicleOperation::toVendaConcessionaria;
    v.chassi = QStringLiteral("9BWZZZ377VT004251");
    v.cCor = QStringLiteral("1");
    v.xCor = QStringLiteral("PRATA");
    v.pot = QStringLiteral("110");
    v.cilin = QStringLiteral("1598");
    v.pesoL = QStringLiteral("1100");
    v.pesoB = QStringLiteral("1200");
    v.nSerie = QStringLiteral("123");
    v.tpComb = QStringLiteral("16");
    v.nMotor = QStringLiteral("CFZ123456");
    v.CMT = QStringLiteral("1700");
    v.dist = QStringLiteral("2650");
    v.anoMod = 2025;
    v.anoFab = 2024;
    v.tpPint = QStringLiteral("M");
    v.tpVeic = 6;
    v.espVeic = 1;
    v.VIN = QStringLiteral("N");
    v.condVeic = TVehicleCondition::cvAcabado;
    v.cMod = QStringLiteral("123456");
    v.cCorDENATRAN = QStringLiteral("10");
    v.lota = 5;
    v.tpRest = 0;
    TICMS& c2 = i2.imposto.ICMS;
    c2.CST = TIcmsCst::cst10;
    c2.modBC = TIcmsBaseMode::dbiValorOperacao;
    c2.vBC = Currency(100);
    c2.pICMS = Currency(12);
    c2.vICMS = Currency(12);
    // The ST base is the base of 100 plus a 30% margin, which is 130. ST tax is 18% of 130 =
    // 23.40, less the item's own ICMS of 12, giving 11.40.
    c2.modBCST = TIcmsStBaseMode::dbisMargemValorAgregado;
    c2.pMVAST = Currency(30);
    c2.vBCST = Currency(130);
    c2.pICMSST = Currency(18);
    c2.vICMSST = money("11.40");
    i2.imposto.PIS.CST = TPisCst::pis03;
    // PIS is charged by quantity: 1 unit × 0.5 = 0.50.
    i2.imposto.PIS.qBCProd = Currency(1);
    i2.imposto.PIS.vAliqProd = money("0.5");
    i2.imposto.PIS.vPIS = money("0.50");
    i2.imposto.COFINS.CST = TCofinsCst::cof99;
    i2.imposto.COFINS.vBC = Currency(100);
    i2.imposto.COFINS.pCOFINS = Currency(3);
    i2.imposto.COFINS.vCOFINS = Currency(3);

    // Item 3: fuel with pump readings, retained ICMS.
    TDetCollectionItem& i3 = AddItem(nfe, QStringLiteral("OLEO DIESEL S10"));
    i3.prod.NCM = QStringLiteral("27101921");
    i3.prod.CFOP = QStringLiteral("6656");
    i3.prod.uCom = QStringLiteral("L");
    i3.prod.uTrib = QStringLiteral("L");
    TComb& cb = i3.prod.comb;
    cb.cProdANP = 820101034;
    cb.descANP = QStringLiteral("OLEO DIESEL B S10 - COMUM");
    cb.UFCons = QStringLiteral("RJ");
    cb.encerrante.nBico = 3;
    cb.encerrante.nBomba = 1;
    cb.encerrante.nTanque = 2;
    // The pump meter readings run from 1000.5 to 1100.5.
    cb.encerrante.vEncIni = money("1000.5");
    cb.encerrante.vEncFin = money("1100.5");
    cb.pBio = Currency(14);
    TorigCombCollectionItem& oc = cb.origComb.Add();
    oc.indImport = TImportIndicator::iiNacional;
    oc.cUFOrig = 35;
    oc.pOrig = Currency(100);
    TICMS& c3 = i3.imposto.ICMS;
    c3.CST = TIcmsCst::cst60;
    c3.vBCSTRet = Currency(90);
    c3.pST = Currency(18);
    c3.vICMSSubstituto = Currency(5);
    c3.vICMSSTRet = money("11.20");
    i3.imposto.PIS.CST = TPisCst::pis04;
    i3.imposto.COFINS.CST = TCofinsCst::cof04;

    // The totals are sums over the three items. vBC = 100 + 100 = 200, and vICMS = 18 + 12 = 30.
    // vPIS = 1.65 + 0.50 = 2.15, and vCOFINS = 7.60 + 3 = 10.60. vNF = vProd 300 + ST 11.40 + IPI
    // 5 = 316.40.
    TICMSTot& t = nfe.total.ICMSTot;
    t.vBC = Currency(200);
    t.vICMS = Currency(30);
    t.vBCST = Currency(130);
    t.vST = money("11.40");
    t.vFCPUFDest = Currency(2);
    t.vICMSUFDest = Currency(8);
    t.vProd = Currency(300);
    t.vII = Currency(10);
    t.vIPI = Currency(5);
    t.vPIS = money("2.15");
    t.vCOFINS = money("10.60");
    t.vNF = money("316.40");
    t.vTotTrib = money("35.10");

    TTransp& tr = nfe.transp;
    tr.modFrete = TFreightMode::mfContaDestinatario;
    tr.transporta.CNPJCPF = QStringLiteral("11444777000161");
    tr.transporta.xNome = QStringLiteral("TRANSPORTES RAPIDOS LTDA");
    tr.transporta.IE = QStringLiteral("ISENTO");
    tr.transporta.xEnder = QStringLiteral("RODOVIA BR 116 KM 10");
    tr.transporta.xMun = QStringLiteral("GUARULHOS");
    tr.transporta.UF = QStringLiteral("SP");
    tr.veicTransp.placa = QStringLiteral("ABC1D23");
    tr.veicTransp.UF = QStringLiteral("SP");
    tr.veicTransp.RNTC = QStringLiteral("12345678");
    TVolCollectionItem& vol = tr.vol.Add();
    vol.qVol = 3;
    vol.esp = QStringLiteral("CAIXA");
    vol.marca = QStringLiteral("TESTE");
    vol.nVol = QStringLiteral("1-3");
    vol.pesoL = money("12.5");
    vol.pesoB = money("13.75");
    // The volume carries one seal.
    vol.lacres.Add().nLacre = QStringLiteral("LACRE-001");

    // The invoice, its single instalment and the card payment below all equal vNF of 316.40.
    nfe.cobr.fat.nFat = QStringLiteral("1001");
    nfe.cobr.fat.vOrig = money("316.40");
    nfe.cobr.fat.vLiq = money("316.40");
    TDupCollectionItem& dup = nfe.cobr.dup.Add();
    dup.nDup = QStringLiteral("001");
    dup.dVenc = FiscalDateTime(2024, 6, 10);
    dup.vDup = money("316.40");

    // Replaces FillBasic's cash payment with one instalment credit-card payment that carries
    // integration and card data.
    nfe.pag.Clear();
    TpagCollectionItem& p = nfe.pag.Add();
    p.indPag = TPaymentIndicator::ipPrazo;
    p.tPag = TPaymentForm::fpCartaoCredito;
    p.vPag = money("316.40");
    p.tpIntegra = TPaymentIntegration::tiPagIntegrado;
    p.CNPJ = QStringLiteral("11444777000161");
    p.tBand = TCardBrand::bcMasterCard;
    p.cAut = QStringLiteral("AUT123456");

    nfe.infIntermed.CNPJ = QStringLiteral("11444777000161");
    nfe.infIntermed.idCadIntTran = QStringLiteral("LOJA-VIRTUAL-01");
    nfe.infAdic.infAdFisco = QStringLiteral("Documento emitido por ME ou EPP");
    // The text holds "&" and angle brackets, so it only reaches the output in escaped form.
    nfe.infAdic.infCpl = QStringLiteral("Entrega em horario comercial; tel. <21> 2222-3333 & ramal 5");
    TobsContCollectionItem& oc1 = nfe.infAdic.obsCont.Add();
    oc1.xCampo = QStringLiteral("Vendedor");
    oc1.xTexto = QStringLiteral("MARIA");
    TobsFiscoCollectionItem& of1 = nfe.infAdic.obsFisco.Add();
    of1.xCampo = QStringLiteral("Regime");
    of1.xTexto = QStringLiteral("Especial");
    TprocRefCollectionItem& pr = nfe.infAdic.procRef.Add();
    pr.nProc = QStringLiteral("PROC-2024-1");
    pr.indProc = TProcessOrigin::ipSEFAZ;
    pr.tpAto = TActType::taTermoAcordo;

    nfe.infRespTec.CNPJ = QStringLiteral("11222333000181");
    nfe.infRespTec.xContato = QStringLiteral("SUPORTE ZEDMAR");
    nfe.infRespTec.email = QStringLiteral("suporte@zedmar.com.br");
    nfe.infRespTec.fone = QStringLiteral("1133334444");
}

void FillLargeNFe(TNFe& nfe, int items)
{
    FillBasic(nfe, 4.0, 55);
    // Clearing removes FillBasic's item, so AddItem numbers the new items from 1.
    nfe.det.Clear();
    Currency total;
    for (int n = 0; n < items; ++n) {
        TDetCollectionItem& it = AddItem(nfe, QStringLiteral("PRODUTO DE TESTE NUMERO %1 COM DESCRICAO LONGA").arg(n + 1));
        it.prod.cEAN = QStringLiteral("7891234567895");
        it.prod.cEANTrib = QStringLiteral("7891234567895");
        it.prod.qCom = Currency(3);
        // The unit price has more decimals than the money amounts, so it is kept as a plain number
        // rather than a Currency.
        it.prod.vUnCom = 12.3456789;
        it.prod.vProd = money("37.04");
        it.prod.qTrib = Currency(3);
        it.prod.vUnTrib = 12.3456789;
        TICMS& c = it.imposto.ICMS;
        c.CST = TIcmsCst::cst00;
        c.modBC = TIcmsBaseMode::dbiValorOperacao;
        c.vBC = money("37.04");
        c.pICMS = Currency(18);
        c.vICMS = money("6.67");
        it.imposto.PIS.CST = TPisCst::pis01;
        it.imposto.PIS.vBC = money("37.04");
        it.imposto.PIS.pPIS = money("1.65");
        it.imposto.PIS.vPIS = money("0.61");
        it.imposto.COFINS.CST = TCofinsCst::cof01;
        it.imposto.COFINS.vBC = money("37.04");
        it.imposto.COFINS.pCOFINS = money("7.6");
        it.imposto.COFINS.vCOFINS = money("2.82");
        // Each item's extra text holds "&" and angle brackets, so every item puts an escaped
        // string in the output.
        it.infAdProd = QStringLiteral("Item %1 & informacao <adicional>").arg(n + 1);
        total += money("37.04");
    }
    TICMSTot& t = nfe.total.ICMSTot;
    // The bases and product totals come from the running sum, while the tax totals are the rounded
    // per-item amounts times the count. With 10 items: vProd = 370.40, vICMS = 66.70, vPIS = 6.10
    // and vCOFINS = 28.20.
    t.vBC = total;
    t.vICMS = money("6.67") * items;
    t.vProd = total;
    t.vPIS = money("0.61") * items;
    t.vCOFINS = money("2.82") * items;
    t.vNF = total;
    // pag[0] exists because FillBasic adds a payment for version 4.0. Its value is raised to the
    // new total.
    nfe.pag[0].vPag = total;
}
