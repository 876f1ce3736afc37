/*
 * Fills a TNFe from the XML text in Leitor.Arquivo: first the header and parties, then each item,
 * then totals, transport, payment, closing groups, signature and protocol. Groups are cut with
 * TLeitor::ExtractGroup at a nesting level, and each cut replaces Leitor.Grupo. Every field read
 * afterwards looks only inside that group, so the order of cuts and reads decides where each value
 * comes from. The layout version, parsed from the versao attribute, decides which tags are read.
 * Decimal members read as an explicit zero are recorded by address in TNFe::ExplicitZeros, and a
 * bad Id, versao or required integer raises an exception.
 */
#include "fiscal/nfe/model/fisNFeR.h"

#include "fiscal/nfe/model/ZERuDFeException.h"

namespace {

using X = TXmlFieldType;

/// Integer from text, raising like the platform's conversion when it is not one.
int strictInt(const QString& text)
{
    // Surrounding blanks are ignored, but empty or non-integer text raises. For example, " 12 "
    // gives 12, while "" or "1.0" throws EConvertError naming the text.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return v;
}

/// Shortest text of a number read as a decimal ("1.0" is "1").
QString numberText(const TFieldValue& v)
{
    // The value goes through double and back with up to 15 significant digits. So "1.00" gives
    // "1", and an absent field, read as 0, gives "0".
    return QString::number(v.ToDouble(), 'g', 15);
}

} // namespace

// Needs Arquivo loaded and NFe set, and returns true whenever it does not throw. The three section
// readers run in a fixed order. readItems swaps Arquivo for each item and restores it for
// readTrailer. The IPI defaults in readItem depend on ide.tpNF, which the first reader sets.
bool TNFeR::ReadXml()
{
    TLeitor& L = Leitor;
    // Addresses recorded by an earlier read are dropped, since the same members are about to be
    // read again.
    NFe->ExplicitZeros.clear();
    // Grupo starts as the whole text, so the infNFe attributes below are looked for in all of it.
    L.Grupo = L.Arquivo;
    // The quote around attribute values, detected once for the document. It is a double quote when
    // versao=" occurs anywhere, and a single quote otherwise; readItems needs it to find the nItem
    // values.
    quote_ = L.Arquivo.contains(QLatin1StringView("versao=\"")) ? QChar(u'"') : QChar(u'\'');

    const QString id = L.ReadAttribute(QStringLiteral("Id="), QStringLiteral("infNFe"));
    NFe->infNFe.ID = id;
    // Only a digit is demanded of the Id. An Id with no digit at all, including an empty or absent
    // one, is rejected.
    bool hasDigit = false;
    for (QChar c : id)
        if (c >= u'0' && c <= u'9')
            hasDigit = true;
    if (!hasDigit)
        throw EZERuException(QStringLiteral("Não encontrei o atributo: Id"));

    QString versionText = L.ReadAttribute(QStringLiteral("versao="), QStringLiteral("infNFe")).trimmed();
    // A decimal comma is accepted: "4,00" becomes "4.00" and then 4.0.
    versionText.replace(u',', u'.');
    bool ok = false;
    double version = versionText.toDouble(&ok);
    // -1 marks failure, so text that parses as -1 is rejected as well. A versao of "0" passes, and
    // GetVersionNumber then treats it as 2.00.
    if (!ok || versionText.isEmpty())
        version = -1;
    if (version == -1)
        throw EZERuException(QStringLiteral("Não encontrei o atributo: versao"));
    NFe->infNFe.versao = version;

    readHeaderAndParties();
    readItems();
    readTrailer();
    return true;
}

// These macros read from the current Leitor.Grupo, the group last cut at any level. An absent tag
// gives empty text, 0 or an invalid date.
#define TXT(tag) L.ReadField(X::xfText, QStringLiteral(tag)).ToText()
#define RAW(tag) L.ReadField(X::xfDigits, QStringLiteral(tag)).ToText()
#define INT(tag) L.ReadField(X::xfInteger, QStringLiteral(tag)).ToInt()
#define DECIMAL(member, tag) readDecimal(member, QStringLiteral(tag))
#define DBL(tag) L.ReadField(X::xfDecimal10, QStringLiteral(tag)).ToDouble()
#define DATE(tag) L.ReadField(X::xfDate, QStringLiteral(tag)).ToDateTimeOrNull()
#define DATETIME(tag) L.ReadField(X::xfDateTime, QStringLiteral(tag)).ToDateTimeOrNull()
#define TIME(tag) L.ReadField(X::xfTime, QStringLiteral(tag)).ToDateTimeOrNull()
// Runs a StrTo converter on a text field and ignores its success flag. An unknown or absent code
// therefore yields whatever the converter returns on failure.
#define CODE(fn, tag) [&] { bool ok_ = false; return fn(ok_, TXT(tag)); }()
// Tests for a group by cutting it. Found or not, the cut replaces Grupo (with empty text when
// missing), so every read after a FOUND looks in that group.
#define FOUND(level, tag, k) !L.ExtractGroup(level, QStringLiteral(tag), QString(), k).isEmpty()

// Reads with four decimals and records the member's address when the tag is present with a zero
// value. "<vFrete>0.00</vFrete>" is recorded; an absent or empty vFrete is not. The address stays
// usable because collection items never move.
void TNFeR::readDecimal(zedmar::Currency& member, const QString& tag)
{
    member = Leitor.ReadField(X::xfDecimal4, tag).ToCurrency();
    if (member == zedmar::Currency() && Leitor.LastFieldPresent())
        NFe->ExplicitZeros.insert(&member);
}

void TNFeR::readHeaderAndParties()
{
    TLeitor& L = Leitor;
    TNFe& n = *NFe;
    // A document with no usable version counts as 2.00, so none of the 3.00 or 4.00 tags are read
    // from it.
    const double version = n.infNFe.GetVersionNumber();
    const bool from3 = version >= 3.0;
    const bool from4 = version >= 4.0;

    // Level 1 groups are cut from the whole text, which level 0 mirrors.
    if (FOUND(1, "ide", 1)) {
        TIde& ide = n.ide;
        ide.cUF = INT("cUF");
        ide.cNF = INT("cNF");
        if (ide.cNF == 0)
            ide.cNF = -2; // the key builder then writes zeros instead of drawing a code
        ide.natOp = TXT("natOp");
        ide.indPag = CODE(StrToPaymentIndicator, "indPag");
        ide.mod = INT("mod");
        ide.serie = INT("serie");
        ide.nNF = INT("nNF");
        // From 3.00 on, emission and exit carry date and time in dh tags. Before that, the dates
        // and the exit time are separate tags.
        if (from3) {
            ide.dEmi = DATETIME("dhEmi");
            ide.dSaiEnt = DATETIME("dhSaiEnt");
        } else {
            ide.dEmi = DATE("dEmi");
            ide.dSaiEnt = DATE("dSaiEnt");
            ide.hSaiEnt = TIME("hSaiEnt");
        }
        ide.tpNF = CODE(StrToOperationType, "tpNF");
        if (from3)
            ide.idDest = CODE(StrToDestinationIndicator, "idDest");
        ide.cMunFG = INT("cMunFG");
        ide.tpImp = CODE(StrToPrintType, "tpImp");
        ide.tpEmis = CODE(StrToEmissionType, "tpEmis");
        ide.cDV = INT("cDV");
        ide.tpAmb = CODE(StrToEnvironment, "tpAmb");
        ide.finNFe = CODE(StrToInvoicePurpose, "finNFe");
        if (from3) {
            ide.indFinal = CODE(StrToFinalConsumerIndicator, "indFinal");
            ide.indPres = CODE(StrToPresenceIndicator, "indPres");
        }
        if (from4)
            ide.indIntermed = CODE(StrToIntermediaryIndicator, "indIntermed");
        ide.procEmi = CODE(StrToIssueProcess, "procEmi");
        ide.verProc = TXT("verProc");
        ide.dhCont = DATETIME("dhCont");
        ide.xJust = TXT("xJust");

        // ide is cut again so that level 1 holds it as the parent text in which the NFref groups
        // are searched.
        L.ExtractGroup(1, QStringLiteral("ide"));
        // Cleared so that reading into a TNFe that already holds references does not append to
        // them.
        ide.NFref.Clear();
        // k counts occurrences, and the loop stops at the first k with no such group. The leitor
        // resumes each search where occurrence k - 1 ended instead of rescanning.
        for (int k = 1; FOUND(2, "NFref", k); ++k) {
            TNFrefCollectionItem& ref = ide.NFref.New();
            ref.refNFe = RAW("refNFe");
            ref.refNFeSig = RAW("refNFeSig");
            // The refNF text is non-empty only when that sub-group has content. Its fields are
            // then read by name from the NFref group.
            if (!RAW("refNF").trimmed().isEmpty()) {
                ref.refNF.cUF = INT("cUF");
                ref.refNF.AAMM = RAW("AAMM");
                ref.refNF.CNPJ = RAW("CNPJ");
                ref.refNF.mod = INT("mod");
                ref.refNF.serie = INT("serie");
                ref.refNF.nNF = INT("nNF");
            }
            if (!RAW("refNFP").trimmed().isEmpty()) {
                ref.refNFP.cUF = INT("cUF");
                ref.refNFP.AAMM = RAW("AAMM");
                // The producer is identified by CNPJ, or by CPF when the CNPJ is absent or blank.
                ref.refNFP.CNPJCPF = RAW("CNPJ");
                if (ref.refNFP.CNPJCPF.trimmed().isEmpty())
                    ref.refNFP.CNPJCPF = RAW("CPF");
                ref.refNFP.IE = RAW("IE");
                // Kept as the text of the integer value, so "04" becomes "4".
                ref.refNFP.mod = QString::number(INT("mod"));
                ref.refNFP.serie = INT("serie");
                ref.refNFP.nNF = INT("nNF");
            }
            ref.refCTe = RAW("refCTe");
            // The ECF fields are read for every reference, and the model comes from the first mod
            // tag in the NFref group.
            ref.refECF.mod = CODE(StrToEcfModel, "mod");
            ref.refECF.nECF = TXT("nECF");
            ref.refECF.nCOO = TXT("nCOO");
        }
    }

    // Shared by enderEmit and enderDest. A missing country code and name fall back to 1058 and
    // BRASIL.
    auto readAddress = [&L](TEndereco& a) {
        a.xLgr = TXT("xLgr");
        a.nro = TXT("nro");
        a.xCpl = TXT("xCpl");
        a.xBairro = TXT("xBairro");
        a.cMun = INT("cMun");
        a.xMun = TXT("xMun");
        a.UF = TXT("UF");
        a.CEP = INT("CEP");
        a.cPais = INT("cPais");
        if (a.cPais == 0)
            a.cPais = 1058;
        a.xPais = TXT("xPais");
        if (a.xPais.isEmpty())
            a.xPais = QStringLiteral("BRASIL");
        a.fone = TXT("fone");
    };

    if (FOUND(1, "emit", 1)) {
        TEmit& e = n.Emit;
        // The emitter's own fields are read before enderEmit is cut, because cutting it replaces
        // Grupo.
        e.CNPJCPF = L.ReadCnpjCpf();
        e.xNome = TXT("xNome");
        e.xFant = TXT("xFant");
        e.IE = TXT("IE");
        e.IEST = TXT("IEST");
        e.IM = TXT("IM");
        e.CNAE = TXT("CNAE");
        e.CRT = CODE(StrToTaxRegime, "CRT");
        // Level 2 is searched inside the emit text held at level 1.
        if (FOUND(2, "enderEmit", 1))
            readAddress(e.enderEmit);
    }

    if (FOUND(1, "avulsa", 1)) {
        TAvulsa& a = n.avulsa;
        a.CNPJ = TXT("CNPJ");
        a.xOrgao = TXT("xOrgao");
        a.matr = TXT("matr");
        a.xAgente = TXT("xAgente");
        a.fone = TXT("fone");
        a.UF = TXT("UF");
        a.nDAR = TXT("nDAR");
        a.dEmi = DATE("dEmi");
        DECIMAL(a.vDAR, "vDAR");
        a.repEmi = TXT("repEmi");
        a.dPag = DATE("dPag");
    }

    if (FOUND(1, "dest", 1)) {
        TDest& d = n.dest;
        d.CNPJCPF = L.ReadCnpjCpf();
        if (from3)
            d.idEstrangeiro = TXT("idEstrangeiro");
        d.xNome = TXT("xNome");
        if (from3)
            d.indIEDest = CODE(StrToRecipientIeIndicator, "indIEDest");
        d.IE = TXT("IE");
        d.ISUF = TXT("ISUF");
        if (from3)
            d.IM = TXT("IM");
        d.email = TXT("email");
        if (FOUND(2, "enderDest", 1))
            readAddress(d.enderDest);
    } else {
        // Without a dest group, the indicator is set from the code "9" and the success flag is
        // ignored.
        bool ok = false;
        n.dest.indIEDest = StrToRecipientIeIndicator(ok, QStringLiteral("9"));
    }

    // Unlike readAddress, this leaves missing country fields at 0 and empty.
    auto readPlace = [&L](TLocal& p) {
        p.CNPJCPF = L.ReadCnpjCpf();
        p.xNome = TXT("xNome");
        p.xLgr = TXT("xLgr");
        p.nro = TXT("nro");
        p.xCpl = TXT("xCpl");
        p.xBairro = TXT("xBairro");
        p.cMun = INT("cMun");
        p.xMun = TXT("xMun");
        p.UF = TXT("UF");
        p.CEP = INT("CEP");
        p.cPais = INT("cPais");
        p.xPais = TXT("xPais");
        p.fone = TXT("fone");
        p.email = TXT("email");
        p.IE = TXT("IE");
    };
    if (FOUND(1, "retirada", 1))
        readPlace(n.retirada);
    if (FOUND(1, "entrega", 1))
        readPlace(n.entrega);

    n.autXML.Clear();
    // autXML groups are searched at level 1, across the whole document.
    for (int k = 1; FOUND(1, "autXML", k); ++k)
        n.autXML.New().CNPJCPF = L.ReadCnpjCpf();
}

void TNFeR::readItems()
{
    TLeitor& L = Leitor;
    // A copy of the whole text, put back into Arquivo after the loop, since Arquivo is replaced by
    // each item in turn.
    const QString document = L.Arquivo;
    const QString itemStart = QStringLiteral("<det nItem=");
    const QString itemEnd = QStringLiteral("</det>");

    QString remaining;
    // Items are searched only between the first item start and the first "<total". With no item,
    // or no "<total" after it, remaining stays empty and det ends up empty.
    const qsizetype first = document.indexOf(itemStart);
    const qsizetype total = document.indexOf(QLatin1StringView("<total"));
    if (first >= 0 && total > first) {
        remaining = document.mid(first, total - first);
        // LoadFromFile ends every line with CR LF; those breaks are removed from the item text.
        remaining.remove(QStringLiteral("\r\n"));
    }

    // The items are taken from the front of the remaining text one by one; instead of
    // removing each from the text (a copy of everything after it), a position moves on.
    qsizetype pos = 0;
    // Returns the next item starting at or after pos and stores its start in at. An item without
    // "</det>" runs to the end of the text, and finding no item gives empty text.
    auto cutNext = [&](qsizetype& at) -> QString {
        at = remaining.indexOf(itemStart, pos);
        if (at < 0)
            return QString();
        const qsizetype end = remaining.indexOf(itemEnd, at);
        return end < 0 ? remaining.mid(at) : remaining.mid(at, end + itemEnd.size() - at);
    };

    NFe->det.Clear();
    qsizetype at = 0;
    QString item = cutNext(at);
    // An exception leaves Arquivo holding the failing item.
    {
        // Ends when cutNext finds no further item start.
        while (item.contains(itemStart)) {
            // Arquivo, which level 0 mirrors, now holds only this item. The level-1 cut below
            // therefore cannot match a det elsewhere in the document.
            L.Arquivo = QStringLiteral("Item ") + item;
            // The number sits between the quote after "nItem=" (6 characters plus the quote, hence
            // 7) and the next quote, so <det nItem="12"> gives "12". A missing quote or number
            // raises through strictInt.
            const qsizetype q1 = item.indexOf(QStringLiteral("nItem=") + quote_);
            const qsizetype from = q1 < 0 ? -1 : q1 + 7;
            const qsizetype q2 = from < 0 ? -1 : item.indexOf(quote_, from);
            const int number = strictInt(from < 0 || q2 < 0 ? QString() : item.mid(from, q2 - from));

            // pos moves past this item and the next item is fetched before this one is read. When
            // readItem runs, item and at already describe the following item.
            pos = at + item.size();
            item = cutNext(at);

            // Cuts the item with start tag det nItem="12" (using the detected quote) and end tag
            // det, and readItem reads its fields from level 1.
            L.ExtractGroup(1, QStringLiteral("det nItem=") + quote_ + QString::number(number) + quote_,
                           QStringLiteral("det"), 1);
            TDetCollectionItem& det = NFe->det.New();
            det.prod.nItem = number;
            readItem(det);
        }
    }
    // Restores the full text, so readTrailer cuts its groups from the whole document.
    L.Arquivo = document;
}

// Reads one det group already cut at level 1. prod and imposto sit at level 2, their sub-groups at
// 3, and lists nested in those at 4. Since each FOUND replaces Grupo, a group's own fields are
// read before its sub-groups are cut.
void TNFeR::readItem(TDetCollectionItem& det)
{
    TLeitor& L = Leitor;
    const double version = NFe->infNFe.GetVersionNumber();
    // infAdProd is read while Grupo is still the whole det, before prod is cut.
    det.infAdProd = TXT("infAdProd");

    TProd& p = det.prod;
    L.ExtractGroup(2, QStringLiteral("prod"));
    p.cProd = TXT("cProd");
    p.cEAN = TXT("cEAN");
    p.cBarra = TXT("cBarra");
    p.xProd = TXT("xProd");
    p.NCM = TXT("NCM");
    p.CEST = TXT("CEST");
    if (version >= 4.0) {
        p.indEscala = CODE(StrToScaleIndicator, "indEscala");
        p.CNPJFab = TXT("CNPJFab");
        p.cBenef = TXT("cBenef");
    }
    p.EXTIPI = TXT("EXTIPI");
    // CFOP is taken as digits text, not as a number.
    p.SetCFOP(RAW("CFOP"));
    p.uCom = TXT("uCom");
    DECIMAL(p.qCom, "qCom");
    // Unit values are read with ten decimals into double.
    p.vUnCom = DBL("vUnCom");
    DECIMAL(p.vProd, "vProd");
    p.cEANTrib = TXT("cEANTrib");
    p.cBarraTrib = TXT("cBarraTrib");
    p.uTrib = TXT("uTrib");
    DECIMAL(p.qTrib, "qTrib");
    p.vUnTrib = DBL("vUnTrib");
    DECIMAL(p.vFrete, "vFrete");
    DECIMAL(p.vSeg, "vSeg");
    DECIMAL(p.vDesc, "vDesc");
    DECIMAL(p.vOutro, "vOutro");
    {
        bool ok = false;
        // indTot goes through a decimal read and numberText, so "1" and "1.0" both reach the
        // converter as "1".
        p.indTot = StrToTotalIndicator(ok, numberText(L.ReadField(X::xfDecimal2, QStringLiteral("indTot"))));
    }
    p.xPed = TXT("xPed");
    p.nItemPed = TXT("nItemPed");
    p.nRECOPI = TXT("nRECOPI");
    p.nFCI = TXT("nFCI");

    p.NVE.Clear();
    // NVE groups are cut at level 3 from prod, and each holds a single NVE value.
    for (int k = 1; FOUND(3, "NVE", k); ++k)
        p.NVE.New().NVE = TXT("NVE");

    p.DI.Clear();
    for (int k = 1; FOUND(3, "DI", k); ++k) {
        TDICollectionItem& di = p.DI.New();
        di.nDI = TXT("nDI");
        di.dDI = DATE("dDI");
        di.xLocDesemb = TXT("xLocDesemb");
        di.UFDesemb = TXT("UFDesemb");
        di.dDesemb = DATE("dDesemb");
        bool ok = false;
        // Read as an integer and passed on as its text, so "01" reaches the converter as "1".
        // tpIntermedio below is handled the same way.
        di.tpViaTransp = StrToTransportRoute(ok, QString::number(INT("tpViaTransp")));
        DECIMAL(di.vAFRMM, "vAFRMM");
        di.tpIntermedio = StrToImportIntermediation(ok, QString::number(INT("tpIntermedio")));
        di.CNPJ = TXT("CNPJ");
        // The CPF is used when the DI has no CNPJ.
        if (di.CNPJ.isEmpty())
            di.CNPJ = TXT("CPF");
        di.UFTerceiro = TXT("UFTerceiro");
        di.cExportador = TXT("cExportador");
        di.adi.Clear();
        // adi is cut at level 4, so it is searched inside this DI, which is held at level 3.
        for (int j = 1; FOUND(4, "adi", j); ++j) {
            TAdiCollectionItem& adi = di.adi.New();
            adi.nAdicao = INT("nAdicao");
            adi.nSeqAdic = INT("nSeqAdic");
            adi.cFabricante = TXT("cFabricante");
            DECIMAL(adi.vDescDI, "vDescDI");
            adi.nDraw = TXT("nDraw");
        }
    }

    p.detExport.Clear();
    for (int k = 1; FOUND(3, "detExport", k); ++k) {
        TdetExportCollectionItem& e = p.detExport.New();
        // nDraw belongs to detExport itself and is read before exportInd is cut. nRE, chNFe and
        // qExport then come from exportInd, and are empty or zero when it is missing.
        e.nDraw = TXT("nDraw");
        L.ExtractGroup(4, QStringLiteral("exportInd"));
        e.nRE = TXT("nRE");
        e.chNFe = TXT("chNFe");
        DECIMAL(e.qExport, "qExport");
    }

    p.rastro.Clear();
    for (int k = 1; FOUND(3, "rastro", k); ++k) {
        TRastroCollectionItem& r = p.rastro.New();
        r.nLote = TXT("nLote");
        DECIMAL(r.qLote, "qLote");
        r.dFab = DATE("dFab");
        r.dVal = DATE("dVal");
        r.cAgreg = TXT("cAgreg");
    }

    if (FOUND(3, "veicProd", 1)) {
        TveicProd& v = p.veicProd;
        v.tpOp = CODE(StrToVehicleOperation, "tpOp");
        v.chassi = TXT("chassi");
        v.cCor = TXT("cCor");
        v.xCor = TXT("xCor");
        v.pot = TXT("pot");
        v.cilin = TXT("cilin");
        v.pesoL = TXT("pesoL");
        v.pesoB = TXT("pesoB");
        v.nSerie = TXT("nSerie");
        v.tpComb = TXT("tpComb");
        v.nMotor = TXT("nMotor");
        v.CMT = TXT("CMT");
        v.dist = TXT("dist");
        v.anoMod = INT("anoMod");
        v.anoFab = INT("anoFab");
        v.tpPint = TXT("tpPint");
        v.tpVeic = INT("tpVeic");
        v.espVeic = INT("espVeic");
        v.VIN = TXT("VIN");
        v.condVeic = CODE(StrToVehicleCondition, "condVeic");
        v.cMod = TXT("cMod");
        v.cCorDENATRAN = TXT("cCorDENATRAN");
        v.lota = INT("lota");
        v.tpRest = INT("tpRest");
    }

    p.med.Clear();
    for (int k = 1; FOUND(3, "med", k); ++k) {
        TmedCollectionItem& m = p.med.New();
        m.cProdANVISA = TXT("cProdANVISA");
        m.xMotivoIsencao = TXT("xMotivoIsencao");
        m.nLote = TXT("nLote");
        DECIMAL(m.qLote, "qLote");
        m.dFab = DATE("dFab");
        m.dVal = DATE("dVal");
        DECIMAL(m.vPMC, "vPMC");
    }

    p.arma.Clear();
    for (int k = 1; FOUND(3, "arma", k); ++k) {
        TarmaCollectionItem& a = p.arma.New();
        a.tpArma = CODE(StrToWeaponType, "tpArma");
        a.nSerie = TXT("nSerie");
        a.nCano = TXT("nCano");
        a.descr = TXT("descr");
    }

    // comb's own fields are read first. Each sub-group below is then cut at level 4 from comb and
    // replaces Grupo.
    if (FOUND(3, "comb", 1)) {
        TComb& c = p.comb;
        c.cProdANP = INT("cProdANP");
        DECIMAL(c.pMixGN, "pMixGN");
        c.descANP = TXT("descANP");
        DECIMAL(c.pGLP, "pGLP");
        DECIMAL(c.pGNn, "pGNn");
        DECIMAL(c.pGNi, "pGNi");
        DECIMAL(c.vPart, "vPart");
        c.CODIF = RAW("CODIF");
        DECIMAL(c.qTemp, "qTemp");
        c.UFCons = TXT("UFCons");
        DECIMAL(c.pBio, "pBio");
        c.origComb.Clear();
        for (int k = 1; FOUND(4, "origComb", k); ++k) {
            TorigCombCollectionItem& o = c.origComb.New();
            o.indImport = CODE(StrToImportIndicator, "indImport");
            o.cUFOrig = INT("cUFOrig");
            DECIMAL(o.pOrig, "pOrig");
        }
        if (FOUND(4, "CIDE", 1)) {
            DECIMAL(c.CIDE.qBCProd, "qBCProd");
            DECIMAL(c.CIDE.vAliqProd, "vAliqProd");
            DECIMAL(c.CIDE.vCIDE, "vCIDE");
        }
        if (FOUND(4, "encerrante", 1)) {
            c.encerrante.nBico = INT("nBico");
            c.encerrante.nBomba = INT("nBomba");
            c.encerrante.nTanque = INT("nTanque");
            DECIMAL(c.encerrante.vEncIni, "vEncIni");
            DECIMAL(c.encerrante.vEncFin, "vEncFin");
        }
        if (FOUND(4, "ICMSComb", 1)) {
            DECIMAL(c.ICMSComb.vBCICMS, "vBCICMS");
            DECIMAL(c.ICMSComb.vICMS, "vICMS");
            DECIMAL(c.ICMSComb.vBCICMSST, "vBCICMSST");
            DECIMAL(c.ICMSComb.vICMSST, "vICMSST");
        }
        if (FOUND(4, "ICMSInter", 1)) {
            DECIMAL(c.ICMSInter.vBCICMSSTDest, "vBCICMSSTDest");
            DECIMAL(c.ICMSInter.vICMSSTDest, "vICMSSTDest");
        }
        if (FOUND(4, "ICMSCons", 1)) {
            DECIMAL(c.ICMSCons.vBCICMSSTCons, "vBCICMSSTCons");
            DECIMAL(c.ICMSCons.vICMSSTCons, "vICMSSTCons");
            c.ICMSCons.UFCons = TXT("UFCons");
        }
    }

    TImposto& t = det.imposto;
    // imposto is cut from the det at level 1 and takes prod's place at level 2.
    L.ExtractGroup(2, QStringLiteral("imposto"));
    DECIMAL(t.vTotTrib, "vTotTrib");
    // Every ICMS field is read from the first tag of its name in the ICMS group, whichever variant
    // sub-group holds it. Tags the variant lacks give zero.
    if (FOUND(3, "ICMS", 1)) {
        TICMS& i = t.ICMS;
        bool ok = false;
        i.orig = CODE(StrToGoodsOrigin, "orig");
        i.CST = CODE(StrToCstIcms, "CST");
        // CSOSN is read as an integer and handed to the converter as its text.
        i.CSOSN = StrToCsosn(ok, QString::number(INT("CSOSN")));
        i.modBC = CODE(StrToIcmsBaseMode, "modBC");
        DECIMAL(i.pRedBC, "pRedBC");
        DECIMAL(i.vBC, "vBC");
        DECIMAL(i.pICMS, "pICMS");
        DECIMAL(i.vICMSOp, "vICMSOp");
        DECIMAL(i.pDif, "pDif");
        DECIMAL(i.vICMSDif, "vICMSDif");
        DECIMAL(i.vICMS, "vICMS");
        DECIMAL(i.vBCFCP, "vBCFCP");
        DECIMAL(i.pFCP, "pFCP");
        DECIMAL(i.vFCP, "vFCP");
        i.modBCST = CODE(StrToIcmsStBaseMode, "modBCST");
        DECIMAL(i.pMVAST, "pMVAST");
        DECIMAL(i.pRedBCST, "pRedBCST");
        DECIMAL(i.vBCST, "vBCST");
        DECIMAL(i.pICMSST, "pICMSST");
        DECIMAL(i.vICMSST, "vICMSST");
        DECIMAL(i.vBCFCPST, "vBCFCPST");
        DECIMAL(i.pFCPST, "pFCPST");
        DECIMAL(i.vFCPST, "vFCPST");
        i.UFST = TXT("UFST");
        DECIMAL(i.pBCOp, "pBCOp");
        DECIMAL(i.vBCSTRet, "vBCSTRet");
        DECIMAL(i.vICMSSTRet, "vICMSSTRet");
        DECIMAL(i.vICMSDeson, "vICMSDeson");
        DECIMAL(i.vBCFCPSTRet, "vBCFCPSTRet");
        DECIMAL(i.pFCPSTRet, "pFCPSTRet");
        DECIMAL(i.vFCPSTRet, "vFCPSTRet");
        DECIMAL(i.pST, "pST");
        i.motDesICMS = CODE(StrToIcmsReliefReason, "motDesICMS");
        DECIMAL(i.pCredSN, "pCredSN");
        DECIMAL(i.vCredICMSSN, "vCredICMSSN");
        DECIMAL(i.vBCSTDest, "vBCSTDest");
        DECIMAL(i.vICMSSTDest, "vICMSSTDest");
        DECIMAL(i.pRedBCEfet, "pRedBCEfet");
        DECIMAL(i.vBCEfet, "vBCEfet");
        DECIMAL(i.pICMSEfet, "pICMSEfet");
        DECIMAL(i.vICMSEfet, "vICMSEfet");
        DECIMAL(i.vICMSSTDeson, "vICMSSTDeson");
        i.motDesICMSST = CODE(StrToIcmsReliefReason, "motDesICMSST");
        DECIMAL(i.pFCPDif, "pFCPDif");
        DECIMAL(i.vFCPDif, "vFCPDif");
        DECIMAL(i.vFCPEfet, "vFCPEfet");
        DECIMAL(i.adRemICMS, "adRemICMS");
        DECIMAL(i.vICMSMono, "vICMSMono");
        DECIMAL(i.adRemICMSReten, "adRemICMSReten");
        DECIMAL(i.vICMSMonoReten, "vICMSMonoReten");
        DECIMAL(i.vICMSMonoDif, "vICMSMonoDif");
        DECIMAL(i.adRemICMSRet, "adRemICMSRet");
        DECIMAL(i.vICMSMonoRet, "vICMSMonoRet");
        DECIMAL(i.qBCMono, "qBCMono");
        DECIMAL(i.qBCMonoReten, "qBCMonoReten");
        DECIMAL(i.pRedAdRem, "pRedAdRem");
        i.motRedAdRem = CODE(StrToAdRemReductionReason, "motRedAdRem");
        DECIMAL(i.qBCMonoRet, "qBCMonoRet");
        DECIMAL(i.vICMSMonoOp, "vICMSMonoOp");
        DECIMAL(i.vICMSSubstituto, "vICMSSubstituto");

        // The plain CST read above is refined by the sub-group present. With ICMSPart, 10 and 90
        // become cstPart10 and cstPart90; otherwise, with ICMSST, 41 and 60 become cstRep41 and
        // cstRep60. Other codes stay as read.
        if (FOUND(4, "ICMSPart", 1)) {
            if (i.CST == TIcmsCst::cst10)
                i.CST = TIcmsCst::cstPart10;
            else if (i.CST == TIcmsCst::cst90)
                i.CST = TIcmsCst::cstPart90;
        } else if (FOUND(4, "ICMSST", 1)) {
            if (i.CST == TIcmsCst::cst41)
                i.CST = TIcmsCst::cstRep41;
            else if (i.CST == TIcmsCst::cst60)
                i.CST = TIcmsCst::cstRep60;
        }
    }

    if (FOUND(3, "ICMSUFDest", 1)) {
        TICMSUFDest& u = t.ICMSUFDest;
        DECIMAL(u.vBCUFDest, "vBCUFDest");
        DECIMAL(u.vBCFCPUFDest, "vBCFCPUFDest");
        DECIMAL(u.pFCPUFDest, "pFCPUFDest");
        DECIMAL(u.pICMSUFDest, "pICMSUFDest");
        DECIMAL(u.pICMSInter, "pICMSInter");
        DECIMAL(u.pICMSInterPart, "pICMSInterPart");
        DECIMAL(u.vFCPUFDest, "vFCPUFDest");
        DECIMAL(u.vICMSUFDest, "vICMSUFDest");
        DECIMAL(u.vICMSUFRemet, "vICMSUFRemet");
    }

    if (FOUND(3, "IPI", 1)) {
        TIPI& i = t.IPI;
        i.clEnq = TXT("clEnq");
        i.CNPJProd = TXT("CNPJProd");
        i.cSelo = TXT("cSelo");
        i.qSelo = INT("qSelo");
        i.cEnq = TXT("cEnq");
        bool ok = false;
        // Default CST by direction, using ide.tpNF read earlier: 53 for incoming documents, 03
        // otherwise, until IPITrib or IPINT supplies one.
        if (NFe->ide.tpNF == TOperationType::tnEntrada)
            i.CST = StrToIpiCst(ok, QStringLiteral("53"));
        else
            i.CST = StrToIpiCst(ok, QStringLiteral("03"));
        // IPITrib and IPINT are cut at level 3 like IPI, so they are searched in the whole imposto
        // text rather than inside IPI.
        if (FOUND(3, "IPITrib", 1)) {
            i.CST = CODE(StrToIpiCst, "CST");
            DECIMAL(i.vBC, "vBC");
            DECIMAL(i.qUnid, "qUnid");
            DECIMAL(i.vUnid, "vUnid");
            DECIMAL(i.pIPI, "pIPI");
            DECIMAL(i.vIPI, "vIPI");
        }
        if (FOUND(3, "IPINT", 1))
            i.CST = CODE(StrToIpiCst, "CST");
    }

    if (FOUND(3, "II", 1)) {
        DECIMAL(t.II.vBC, "vBC");
        DECIMAL(t.II.vDespAdu, "vDespAdu");
        DECIMAL(t.II.vII, "vII");
        DECIMAL(t.II.vIOF, "vIOF");
    }

    if (FOUND(3, "PIS", 1)) {
        t.PIS.CST = CODE(StrToPisCst, "CST");
        DECIMAL(t.PIS.vBC, "vBC");
        DECIMAL(t.PIS.pPIS, "pPIS");
        DECIMAL(t.PIS.vPIS, "vPIS");
        DECIMAL(t.PIS.qBCProd, "qBCProd");
        DECIMAL(t.PIS.vAliqProd, "vAliqProd");
    }
    if (FOUND(3, "PISST", 1)) {
        DECIMAL(t.PISST.vBC, "vBC");
        DECIMAL(t.PISST.pPIS, "pPIS");
        DECIMAL(t.PISST.qBCProd, "qBCProd");
        DECIMAL(t.PISST.vAliqProd, "vAliqProd");
        DECIMAL(t.PISST.vPIS, "vPIS");
        t.PISST.indSomaPISST = CODE(StrToPisStSumIndicator, "indSomaPISST");
    }
    if (FOUND(3, "COFINS", 1)) {
        t.COFINS.CST = CODE(StrToCofinsCst, "CST");
        DECIMAL(t.COFINS.vBC, "vBC");
        DECIMAL(t.COFINS.pCOFINS, "pCOFINS");
        DECIMAL(t.COFINS.qBCProd, "qBCProd");
        DECIMAL(t.COFINS.vAliqProd, "vAliqProd");
        DECIMAL(t.COFINS.vCOFINS, "vCOFINS");
    }
    if (FOUND(3, "COFINSST", 1)) {
        DECIMAL(t.COFINSST.vBC, "vBC");
        DECIMAL(t.COFINSST.pCOFINS, "pCOFINS");
        DECIMAL(t.COFINSST.qBCProd, "qBCProd");
        DECIMAL(t.COFINSST.vAliqProd, "vAliqProd");
        DECIMAL(t.COFINSST.vCOFINS, "vCOFINS");
        t.COFINSST.indSomaCOFINSST = CODE(StrToCofinsStSumIndicator, "indSomaCOFINSST");
    }
    if (FOUND(3, "ISSQN", 1)) {
        TISSQN& s = t.ISSQN;
        DECIMAL(s.vBC, "vBC");
        DECIMAL(s.vAliq, "vAliq");
        DECIMAL(s.vISSQN, "vISSQN");
        s.cMunFG = INT("cMunFG");
        s.cListServ = TXT("cListServ");
        s.cSitTrib = CODE(StrToIssqnTaxSituation, "cSitTrib");
        DECIMAL(s.vDeducao, "vDeducao");
        DECIMAL(s.vOutro, "vOutro");
        DECIMAL(s.vDescIncond, "vDescIncond");
        DECIMAL(s.vDescCond, "vDescCond");
        DECIMAL(s.vISSRet, "vISSRet");
        s.indISS = CODE(StrToIssEnforceability, "indISS");
        s.cServico = TXT("cServico");
        s.cMun = INT("cMun");
        s.cPais = INT("cPais");
        s.nProcesso = TXT("nProcesso");
        s.indIncentivo = CODE(StrToIncentiveIndicator, "indIncentivo");
    }

    // impostoDevol sits at level 2 within det. The IPI cut at level 3 below is searched inside it,
    // not inside imposto.
    if (FOUND(2, "impostoDevol", 1)) {
        DECIMAL(det.pDevol, "pDevol");
        if (FOUND(3, "IPI", 1))
            DECIMAL(det.vIPIDevol, "vIPIDevol");
    }

    if (FOUND(2, "obsItem", 1)) {
        if (FOUND(3, "obsCont", 1)) {
            // xCampo is an attribute of the obsCont tag, and xTexto is its child element.
            det.obsCont.xCampo = L.ReadAttribute(QStringLiteral("xCampo"), QStringLiteral("obsCont"));
            det.obsCont.xTexto = TXT("xTexto");
        }
        if (FOUND(3, "obsFisco", 1)) {
            det.obsFisco.xCampo = L.ReadAttribute(QStringLiteral("xCampo"), QStringLiteral("obsFisco"));
            det.obsFisco.xTexto = TXT("xTexto");
        }
    }
}

// Reads the groups that follow the items, cutting level 1 from the whole text that readItems
// restored.
void TNFeR::readTrailer()
{
    TLeitor& L = Leitor;
    TNFe& n = *NFe;
    const double version = n.infNFe.GetVersionNumber();
    const bool from3 = version >= 3.0;

    // total is cut at level 1, and ICMSTot, ISSQNtot and retTrib at level 2 inside it.
    if (FOUND(1, "total", 1)) {
        if (FOUND(2, "ICMSTot", 1)) {
            TICMSTot& t = n.total.ICMSTot;
            DECIMAL(t.vBC, "vBC");
            DECIMAL(t.vICMS, "vICMS");
            DECIMAL(t.vICMSDeson, "vICMSDeson");
            DECIMAL(t.vFCPUFDest, "vFCPUFDest");
            DECIMAL(t.vICMSUFDest, "vICMSUFDest");
            DECIMAL(t.vICMSUFRemet, "vICMSUFRemet");
            DECIMAL(t.vFCP, "vFCP");
            DECIMAL(t.vBCST, "vBCST");
            DECIMAL(t.vST, "vST");
            DECIMAL(t.vFCPST, "vFCPST");
            DECIMAL(t.vFCPSTRet, "vFCPSTRet");
            DECIMAL(t.qBCMono, "qBCMono");
            DECIMAL(t.vICMSMono, "vICMSMono");
            DECIMAL(t.qBCMonoReten, "qBCMonoReten");
            DECIMAL(t.vICMSMonoReten, "vICMSMonoReten");
            DECIMAL(t.qBCMonoRet, "qBCMonoRet");
            DECIMAL(t.vICMSMonoRet, "vICMSMonoRet");
            DECIMAL(t.vProd, "vProd");
            DECIMAL(t.vFrete, "vFrete");
            DECIMAL(t.vSeg, "vSeg");
            DECIMAL(t.vDesc, "vDesc");
            DECIMAL(t.vII, "vII");
            DECIMAL(t.vIPI, "vIPI");
            DECIMAL(t.vIPIDevol, "vIPIDevol");
            DECIMAL(t.vPIS, "vPIS");
            DECIMAL(t.vCOFINS, "vCOFINS");
            DECIMAL(t.vOutro, "vOutro");
            DECIMAL(t.vNF, "vNF");
            DECIMAL(t.vTotTrib, "vTotTrib");
        }
        if (FOUND(2, "ISSQNtot", 1)) {
            TISSQNtot& s = n.total.ISSQNtot;
            DECIMAL(s.vServ, "vServ");
            DECIMAL(s.vBC, "vBC");
            DECIMAL(s.vISS, "vISS");
            DECIMAL(s.vPIS, "vPIS");
            DECIMAL(s.vCOFINS, "vCOFINS");
            if (from3) {
                s.dCompet = DATE("dCompet");
                DECIMAL(s.vDeducao, "vDeducao");
                DECIMAL(s.vOutro, "vOutro");
                DECIMAL(s.vDescIncond, "vDescIncond");
                DECIMAL(s.vDescCond, "vDescCond");
                DECIMAL(s.vISSRet, "vISSRet");
                s.cRegTrib = CODE(StrToIssqnSpecialRegime, "cRegTrib");
            }
        }
        if (FOUND(2, "retTrib", 1)) {
            TretTrib& r = n.total.retTrib;
            DECIMAL(r.vRetPIS, "vRetPIS");
            DECIMAL(r.vRetCOFINS, "vRetCOFINS");
            DECIMAL(r.vRetCSLL, "vRetCSLL");
            DECIMAL(r.vBCIRRF, "vBCIRRF");
            DECIMAL(r.vIRRF, "vIRRF");
            DECIMAL(r.vBCRetPrev, "vBCRetPrev");
            DECIMAL(r.vRetPrev, "vRetPrev");
        }
    }

    if (FOUND(1, "transp", 1)) {
        TTransp& t = n.transp;
        // transp's direct fields are read before its sub-groups replace Grupo.
        t.modFrete = CODE(StrToFreightMode, "modFrete");
        t.vagao = TXT("vagao");
        t.balsa = TXT("balsa");
        if (FOUND(2, "transporta", 1)) {
            t.transporta.CNPJCPF = L.ReadCnpjCpf();
            t.transporta.xNome = TXT("xNome");
            t.transporta.IE = TXT("IE");
            t.transporta.xEnder = TXT("xEnder");
            t.transporta.xMun = TXT("xMun");
            t.transporta.UF = TXT("UF");
        }
        if (FOUND(2, "retTransp", 1)) {
            DECIMAL(t.retTransp.vServ, "vServ");
            DECIMAL(t.retTransp.vBCRet, "vBCRet");
            DECIMAL(t.retTransp.pICMSRet, "pICMSRet");
            DECIMAL(t.retTransp.vICMSRet, "vICMSRet");
            t.retTransp.CFOP = RAW("CFOP");
            // Unlike INT, strictInt raises EConvertError when cMunFG is absent or not an integer.
            t.retTransp.cMunFG = strictInt(TXT("cMunFG"));
        }
        if (FOUND(2, "veicTransp", 1)) {
            t.veicTransp.placa = TXT("placa");
            t.veicTransp.UF = TXT("UF");
            t.veicTransp.RNTC = TXT("RNTC");
        }
        t.reboque.Clear();
        // Trailers are cut at level 2 inside transp, one list item per reboque group.
        for (int k = 1; FOUND(2, "reboque", k); ++k) {
            TreboqueCollectionItem& r = t.reboque.New();
            r.placa = TXT("placa");
            r.UF = TXT("UF");
            r.RNTC = TXT("RNTC");
        }
        t.vol.Clear();
        for (int k = 1; FOUND(2, "vol", k); ++k) {
            TVolCollectionItem& v = t.vol.New();
            v.qVol = INT("qVol");
            v.esp = TXT("esp");
            v.marca = TXT("marca");
            v.nVol = TXT("nVol");
            DECIMAL(v.pesoL, "pesoL");
            DECIMAL(v.pesoB, "pesoB");
            v.lacres.Clear();
            // lacres is cut at level 3, inside the vol group currently held at level 2.
            for (int j = 1; FOUND(3, "lacres", j); ++j)
                v.lacres.New().nLacre = TXT("nLacre");
        }
    }

    if (FOUND(1, "cobr", 1)) {
        // fat and dup are cut at level 1, that is, from the whole document rather than from inside
        // cobr.
        if (FOUND(1, "fat", 1)) {
            n.cobr.fat.nFat = TXT("nFat");
            DECIMAL(n.cobr.fat.vOrig, "vOrig");
            DECIMAL(n.cobr.fat.vDesc, "vDesc");
            DECIMAL(n.cobr.fat.vLiq, "vLiq");
        }
        n.cobr.dup.Clear();
        for (int k = 1; FOUND(1, "dup", k); ++k) {
            TDupCollectionItem& d = n.cobr.dup.New();
            d.nDup = TXT("nDup");
            d.dVenc = DATE("dVenc");
            DECIMAL(d.vDup, "vDup");
        }
    }

    // Payments are read only from layout 3.00 on. From 4.00, vTroco comes from the pag group and
    // the list items come from each detPag; before 4.00, each pag group is one item.
    if (from3) {
        n.pag.Clear();
        QString repeated = QStringLiteral("pag");
        if (version >= 4.0) {
            if (FOUND(1, "pag", 1))
                DECIMAL(n.pag.vTroco, "vTroco");
            repeated = QStringLiteral("detPag");
        }
        // pag and detPag are both searched at level 1 in the whole document. card is then cut at
        // level 2 from the current payment.
        for (int k = 1; !L.ExtractGroup(1, repeated, QString(), k).isEmpty(); ++k) {
            TpagCollectionItem& p = n.pag.New();
            p.indPag = CODE(StrToPaymentIndicator, "indPag");
            p.tPag = CODE(StrToPaymentForm, "tPag");
            p.xPag = TXT("xPag");
            DECIMAL(p.vPag, "vPag");
            if (FOUND(2, "card", 1)) {
                p.tpIntegra = CODE(StrToPaymentIntegration, "tpIntegra");
                p.CNPJ = TXT("CNPJ");
                p.tBand = CODE(StrToCardBrand, "tBand");
                p.cAut = TXT("cAut");
            }
        }
    }

    if (FOUND(1, "infIntermed", 1)) {
        n.infIntermed.CNPJ = TXT("CNPJ");
        n.infIntermed.idCadIntTran = TXT("idCadIntTran");
    }

    if (FOUND(1, "infAdic", 1)) {
        TInfAdic& a = n.infAdic;
        a.infAdFisco = TXT("infAdFisco");
        a.infCpl = TXT("infCpl");
        a.obsCont.Clear();
        for (int k = 1; FOUND(2, "obsCont", k); ++k) {
            TobsContCollectionItem& o = a.obsCont.New();
            // xCampo is read as an attribute of the obsCont tag in the current group.
            o.xCampo = L.ReadAttribute(QStringLiteral("xCampo"), QStringLiteral("obsCont"));
            o.xTexto = TXT("xTexto");
        }
        a.obsFisco.Clear();
        for (int k = 1; FOUND(2, "obsFisco", k); ++k) {
            TobsFiscoCollectionItem& o = a.obsFisco.New();
            o.xCampo = L.ReadAttribute(QStringLiteral("xCampo"), QStringLiteral("obsFisco"));
            o.xTexto = TXT("xTexto");
        }
        a.procRef.Clear();
        for (int k = 1; FOUND(2, "procRef", k); ++k) {
            TprocRefCollectionItem& p = a.procRef.New();
            p.nProc = TXT("nProc");
            p.indProc = CODE(StrToProcessOrigin, "indProc");
            p.tpAto = CODE(StrToActType, "tpAto");
        }
    }

    if (FOUND(1, "exporta", 1)) {
        n.exporta.UFEmbarq = TXT("UFEmbarq");
        n.exporta.xLocEmbarq = TXT("xLocEmbarq");
        n.exporta.UFSaidaPais = TXT("UFSaidaPais");
        n.exporta.xLocExporta = TXT("xLocExporta");
        n.exporta.xLocDespacho = TXT("xLocDespacho");
    }

    if (FOUND(1, "compra", 1)) {
        n.compra.xNEmp = TXT("xNEmp");
        n.compra.xPed = TXT("xPed");
        n.compra.xCont = TXT("xCont");
    }

    if (FOUND(1, "cana", 1)) {
        TCana& c = n.cana;
        c.safra = TXT("safra");
        c.ref = TXT("ref");
        // The cane totals are read with ten decimals into double.
        c.qTotMes = DBL("qTotMes");
        c.qTotAnt = DBL("qTotAnt");
        c.qTotGer = DBL("qTotGer");
        DECIMAL(c.vFor, "vFor");
        DECIMAL(c.vTotDed, "vTotDed");
        DECIMAL(c.vLiqFor, "vLiqFor");
        c.forDia.Clear();
        for (int k = 1; FOUND(2, "forDia", k); ++k) {
            TForDiaCollectionItem& f = c.forDia.New();
            // dia is an attribute of forDia and must be an integer, so an absent attribute raises.
            f.dia = strictInt(L.ReadAttribute(QStringLiteral("dia"), QStringLiteral("forDia")));
            DECIMAL(f.qtde, "qtde");
        }
        c.deduc.Clear();
        for (int k = 1; FOUND(2, "deduc", k); ++k) {
            TDeducCollectionItem& d = c.deduc.New();
            d.xDed = TXT("xDed");
            DECIMAL(d.vDed, "vDed");
        }
    }

    if (FOUND(1, "infRespTec", 1)) {
        TinfRespTec& r = n.infRespTec;
        r.CNPJ = TXT("CNPJ");
        r.xContato = TXT("xContato");
        r.email = TXT("email");
        r.fone = TXT("fone");
        r.idCSRT = INT("idCSRT");
        r.hashCSRT = TXT("hashCSRT");
    }

    // Grupo is reset to the whole text before the signature is read. URI is then read from the
    // Reference URI= attribute in that text.
    L.Grupo = L.Arquivo;
    n.Signature.URI = L.ReadAttribute(QStringLiteral("Reference URI="));
    n.Signature.DigestValue = TXT("DigestValue");
    n.Signature.SignatureValue = TXT("SignatureValue");
    n.Signature.X509Certificate = TXT("X509Certificate");

    if (FOUND(1, "infNFeSupl", 1)) {
        QString qr = TXT("qrCode");
        // Only the first CDATA opener (9 characters) and the first closer (3 characters) are
        // removed, leaving the text between them.
        const int a = qr.indexOf(QLatin1StringView("<![CDATA["));
        if (a >= 0)
            qr.remove(a, 9);
        const int b = qr.indexOf(QLatin1StringView("]]>"));
        if (b >= 0)
            qr.remove(b, 3);
        n.infNFeSupl.qrCode = qr;
        n.infNFeSupl.urlChave = TXT("urlChave");
    }

    // protNFe is cut at level 1, and its fields are read from it as written.
    if (FOUND(1, "protNFe", 1)) {
        TProcNFe& p = n.protNFe;
        p.tpAmb = CODE(StrToEnvironment, "tpAmb");
        p.verAplic = TXT("verAplic");
        p.chNFe = TXT("chNFe");
        p.dhRecbto = DATETIME("dhRecbto");
        p.nProt = TXT("nProt");
        p.digVal = TXT("digVal");
        p.cStat = INT("cStat");
        p.xMotivo = TXT("xMotivo");
        p.cMsg = INT("cMsg");
        p.xMsg = TXT("xMsg");
    }
}
