/*
 * Flattens a TNFe into text lines of the form path=value, one per field, so tests can compare
 * whole documents as string lists. Out collects the lines and holds the current dotted path. Scope
 * adds a name to that path for its lifetime and then puts the old path back. The F and FS macros
 * turn a member's name into its label, and list writes a Count line and then each element under
 * name[i]. DumpNFe visits the document section by section, handing items to item and addresses to
 * address and place, while DumpNFeChanges keeps only the lines that differ from a default
 * document, plus every Count line.
 */
#include "ModelDump.h"

#include <QRegularExpression>
#include <QSet>
#include <type_traits>

namespace {

// Lines are appended in call order, so the dump's order is the order of the F calls; prefix is the
// current path, empty at top level and ending in a dot otherwise.
struct Out {
    QStringList lines;
    QString prefix;

    QString str(const QString& v) { return v; }
    QString str(int v) { return QString::number(v); }
    // Uses the shortest round-trip form, so 0.1 prints as 0.1 and 2.0 as 2.
    QString str(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
    QString str(const zedmar::Currency& v) { return v.toString(4); }
    // An invalid date-time dumps as empty text; seconds are the finest unit and no offset is
    // written, so values that differ only in milliseconds or offset give the same line.
    QString str(const QDateTime& v) { return v.isValid() ? v.toString("yyyy-MM-ddTHH:mm:ss") : QString(); }
    // Enums are written as their integer value; enable_if keeps this template out of overload
    // resolution for non-enum types, which use the overloads above.
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    QString str(E v) { return QString::number(int(v)); }

    // For example, with prefix ide. the call f("cUF", 35) appends ide.cUF=35.
    template <class V>
    void f(const char* name, const V& v) { lines << prefix + QString::fromLatin1(name) + u'=' + str(v); }
};

// Appends the name and a dot to the prefix on construction and restores the saved prefix on
// destruction, so nested scopes unwind in reverse order and each scope ends with its enclosing
// block.
struct Scope {
    Out& o;
    QString saved;
    Scope(Out& out, const QString& name) : o(out), saved(out.prefix) { o.prefix += name + u'.'; }
    ~Scope() { o.prefix = saved; }
};

// #field turns the member name into the label, so the label always matches the member read; both
// macros need an Out named o in scope.
#define F(obj, field) o.f(#field, (obj).field)
// Adjacent literals join into one label, so FS(n, infNFe, ID) labels its line infNFe.ID.
#define FS(obj, sub, field) o.f(#sub "." #field, (obj).sub.field)
// The two-step paste lets __LINE__ expand before joining, giving each S its own variable, such as
// scope_421; two uses of S on one line would collide.
#define CAT2(a, b) a##b
#define CAT(a, b) CAT2(a, b)
#define S(name) Scope CAT(scope_, __LINE__)(o, name)

// Writes name.Count first, even for an empty list, and then each element's lines under name[i].;
// nested lists stack, as in det[0].prod.DI[0].adi[0].nAdicao.
template <class L, class Fn>
void list(Out& o, const char* name, const L& l, Fn fn)
{
    o.lines << o.prefix + QString::fromLatin1(name) + ".Count=" + QString::number(l.Count());
    for (int i = 0; i < l.Count(); ++i) {
        // One scope per element, so the prefix drops back to the list's level before the next
        // index.
        Scope s(o, QString::fromLatin1(name) + u'[' + QString::number(i) + u']');
        fn(l[i]);
    }
}

// Shared by emit and dest; the caller's scope supplies the enderEmit or enderDest part of the
// path.
void address(Out& o, const TEndereco& a)
{
    F(a, xLgr);
    F(a, nro);
    F(a, xCpl);
    F(a, xBairro);
    F(a, cMun);
    F(a, xMun);
    F(a, UF);
    F(a, CEP);
    F(a, cPais);
    F(a, xPais);
    F(a, fone);
}

// Used for both retirada and entrega, each under its own scope.
void place(Out& o, const TLocal& p)
{
    F(p, CNPJCPF);
    F(p, xNome);
    F(p, xLgr);
    F(p, nro);
    F(p, xCpl);
    F(p, xBairro);
    F(p, cMun);
    F(p, xMun);
    F(p, UF);
    F(p, CEP);
    F(p, cPais);
    F(p, xPais);
    F(p, fone);
    F(p, email);
    F(p, IE);
}

// Writes one det element; the caller's list scope already holds the det[i]. prefix.
void item(Out& o, const TDetCollectionItem& d)
{
    F(d, pDevol);
    F(d, vIPIDevol);
    F(d, infAdProd);
    FS(d, obsCont, xCampo);
    FS(d, obsCont, xTexto);
    FS(d, obsFisco, xCampo);
    FS(d, obsFisco, xTexto);
    {
        // This block closes after comb, so the imposto lines below are not placed under prod.
        S("prod");
        const TProd& p = d.prod;
        F(p, cProd);
        F(p, nItem);
        F(p, cEAN);
        F(p, xProd);
        F(p, NCM);
        F(p, EXTIPI);
        F(p, CFOP);
        F(p, uCom);
        F(p, qCom);
        F(p, vUnCom);
        F(p, vProd);
        F(p, cEANTrib);
        F(p, uTrib);
        F(p, qTrib);
        F(p, vUnTrib);
        F(p, vFrete);
        F(p, vSeg);
        F(p, vDesc);
        F(p, vOutro);
        F(p, indTot);
        F(p, xPed);
        F(p, nItemPed);
        F(p, nRECOPI);
        F(p, nFCI);
        F(p, CEST);
        F(p, indEscala);
        F(p, CNPJFab);
        F(p, cBenef);
        F(p, cBarra);
        F(p, cBarraTrib);
        // The lambdas capture o by reference, so F inside them reaches the same Out and its
        // current prefix.
        list(o, "DI", p.DI, [&o](const TDICollectionItem& x) {
            F(x, nDI);
            F(x, dDI);
            F(x, xLocDesemb);
            F(x, UFDesemb);
            F(x, dDesemb);
            F(x, tpViaTransp);
            F(x, vAFRMM);
            F(x, tpIntermedio);
            F(x, CNPJ);
            F(x, UFTerceiro);
            F(x, cExportador);
            list(o, "adi", x.adi, [&o](const TAdiCollectionItem& a) {
                F(a, nAdicao);
                F(a, nSeqAdic);
                F(a, cFabricante);
                F(a, vDescDI);
                F(a, nDraw);
            });
        });
        list(o, "detExport", p.detExport, [&o](const TdetExportCollectionItem& x) {
            F(x, nDraw);
            F(x, nRE);
            F(x, chNFe);
            F(x, qExport);
        });
        list(o, "rastro", p.rastro, [&o](const TRastroCollectionItem& x) {
            F(x, nLote);
            F(x, qLote);
            F(x, dFab);
            F(x, dVal);
            F(x, cAgreg);
        });
        list(o, "med", p.med, [&o](const TmedCollectionItem& x) {
            F(x, cProdANVISA);
            F(x, xMotivoIsencao);
            F(x, nLote);
            F(x, qLote);
            F(x, dFab);
            F(x, dVal);
            F(x, vPMC);
        });
        list(o, "arma", p.arma, [&o](const TarmaCollectionItem& x) {
            F(x, tpArma);
            F(x, nSerie);
            F(x, nCano);
            F(x, descr);
        });
        list(o, "NVE", p.NVE, [&o](const TNVECollectionItem& x) { F(x, NVE); });
        {
            S("veicProd");
            const TveicProd& v = p.veicProd;
            F(v, tpOp);
            F(v, chassi);
            F(v, cCor);
            F(v, xCor);
            F(v, pot);
            F(v, cilin);
            F(v, pesoL);
            F(v, pesoB);
            F(v, nSerie);
            F(v, tpComb);
            F(v, nMotor);
            F(v, CMT);
            F(v, dist);
            F(v, anoMod);
            F(v, anoFab);
            F(v, tpPint);
            F(v, tpVeic);
            F(v, espVeic);
            F(v, VIN);
            F(v, condVeic);
            F(v, cMod);
            F(v, cCorDENATRAN);
            F(v, lota);
            F(v, tpRest);
        }
        {
            S("comb");
            const TComb& c = p.comb;
            F(c, cProdANP);
            F(c, pMixGN);
            F(c, descANP);
            F(c, pGLP);
            F(c, pGNn);
            F(c, pGNi);
            F(c, vPart);
            F(c, CODIF);
            F(c, qTemp);
            F(c, UFCons);
            F(c, pBio);
            FS(c, CIDE, qBCProd);
            FS(c, CIDE, vAliqProd);
            FS(c, CIDE, vCIDE);
            FS(c, ICMSComb, vBCICMS);
            FS(c, ICMSComb, vICMS);
            FS(c, ICMSComb, vBCICMSST);
            FS(c, ICMSComb, vICMSST);
            FS(c, ICMSInter, vBCICMSSTDest);
            FS(c, ICMSInter, vICMSSTDest);
            FS(c, ICMSCons, vBCICMSSTCons);
            FS(c, ICMSCons, vICMSSTCons);
            FS(c, ICMSCons, UFCons);
            FS(c, encerrante, nBico);
            FS(c, encerrante, nBomba);
            FS(c, encerrante, nTanque);
            FS(c, encerrante, vEncIni);
            FS(c, encerrante, vEncFin);
            list(o, "origComb", c.origComb, [&o](const TorigCombCollectionItem& x) {
                F(x, indImport);
                F(x, cUFOrig);
                F(x, pOrig);
            });
        }
    }
    // There is no enclosing block, so this scope lasts to the end of the function and every later
    // line here falls under imposto.
    S("imposto");
    const TImposto& t = d.imposto;
    F(t, vTotTrib);
    {
        S("ICMS");
        const TICMS& i = t.ICMS;
        F(i, orig);
        F(i, CST);
        F(i, CSOSN);
        F(i, modBC);
        F(i, pRedBC);
        F(i, vBC);
        F(i, pICMS);
        F(i, vICMS);
        F(i, modBCST);
        F(i, pMVAST);
        F(i, pRedBCST);
        F(i, vBCST);
        F(i, pICMSST);
        F(i, vICMSST);
        F(i, UFST);
        F(i, pBCOp);
        F(i, vBCSTRet);
        F(i, vICMSSTRet);
        F(i, motDesICMS);
        F(i, pCredSN);
        F(i, vCredICMSSN);
        F(i, vBCSTDest);
        F(i, vICMSSTDest);
        F(i, vICMSDeson);
        F(i, vICMSOp);
        F(i, pDif);
        F(i, vICMSDif);
        F(i, vBCFCP);
        F(i, pFCP);
        F(i, vFCP);
        F(i, vBCFCPST);
        F(i, pFCPST);
        F(i, vFCPST);
        F(i, vBCFCPSTRet);
        F(i, pFCPSTRet);
        F(i, vFCPSTRet);
        F(i, pST);
        F(i, pRedBCEfet);
        F(i, vBCEfet);
        F(i, pICMSEfet);
        F(i, vICMSEfet);
        F(i, vICMSSubstituto);
        F(i, vICMSSTDeson);
        F(i, motDesICMSST);
        F(i, vFCPDif);
        F(i, vFCPEfet);
        F(i, pFCPDif);
        F(i, adRemICMS);
        F(i, vICMSMono);
        F(i, adRemICMSReten);
        F(i, vICMSMonoReten);
        F(i, vICMSMonoDif);
        F(i, adRemICMSRet);
        F(i, vICMSMonoRet);
        F(i, qBCMono);
        F(i, qBCMonoReten);
        F(i, pRedAdRem);
        F(i, motRedAdRem);
        F(i, vICMSMonoOp);
        F(i, qBCMonoRet);
    }
    {
        S("IPI");
        const TIPI& i = t.IPI;
        F(i, clEnq);
        F(i, CNPJProd);
        F(i, cSelo);
        F(i, qSelo);
        F(i, cEnq);
        F(i, CST);
        F(i, vBC);
        F(i, qUnid);
        F(i, vUnid);
        F(i, pIPI);
        F(i, vIPI);
    }
    // FS inside the imposto scope gives labels such as imposto.II.vBC.
    FS(t, II, vBC);
    FS(t, II, vDespAdu);
    FS(t, II, vII);
    FS(t, II, vIOF);
    FS(t, PIS, CST);
    FS(t, PIS, vBC);
    FS(t, PIS, pPIS);
    FS(t, PIS, vPIS);
    FS(t, PIS, qBCProd);
    FS(t, PIS, vAliqProd);
    FS(t, PISST, vBC);
    FS(t, PISST, pPIS);
    FS(t, PISST, qBCProd);
    FS(t, PISST, vAliqProd);
    FS(t, PISST, vPIS);
    FS(t, PISST, indSomaPISST);
    FS(t, COFINS, CST);
    FS(t, COFINS, vBC);
    FS(t, COFINS, pCOFINS);
    FS(t, COFINS, vCOFINS);
    FS(t, COFINS, vAliqProd);
    FS(t, COFINS, qBCProd);
    FS(t, COFINSST, vBC);
    FS(t, COFINSST, pCOFINS);
    FS(t, COFINSST, qBCProd);
    FS(t, COFINSST, vAliqProd);
    FS(t, COFINSST, vCOFINS);
    FS(t, COFINSST, indSomaCOFINSST);
    {
        S("ISSQN");
        const TISSQN& s = t.ISSQN;
        F(s, vBC);
        F(s, vAliq);
        F(s, vISSQN);
        F(s, cMunFG);
        F(s, cListServ);
        F(s, cSitTrib);
        F(s, vDeducao);
        F(s, vOutro);
        F(s, vDescIncond);
        F(s, vDescCond);
        F(s, vISSRet);
        F(s, indISS);
        F(s, cServico);
        F(s, cMun);
        F(s, cPais);
        F(s, nProcesso);
        F(s, indIncentivo);
    }
    {
        S("ICMSUFDest");
        const TICMSUFDest& u = t.ICMSUFDest;
        F(u, vBCUFDest);
        F(u, vBCFCPUFDest);
        F(u, pFCPUFDest);
        F(u, pICMSUFDest);
        F(u, pICMSInter);
        F(u, pICMSInterPart);
        F(u, vFCPUFDest);
        F(u, vICMSUFDest);
        F(u, vICMSUFRemet);
    }
}

} // namespace

// Builds all the lines in one pass, and the output order is fixed by the call order below.
QStringList DumpNFe(const TNFe& n)
{
    Out o;
    // Sections without a scope of their own use FS, so their labels start at the section name, as
    // in infNFe.ID.
    FS(n, infNFe, ID);
    FS(n, infNFe, versao);
    {
        S("ide");
        const TIde& i = n.ide;
        F(i, cUF);
        F(i, cNF);
        F(i, natOp);
        F(i, indPag);
        F(i, mod);
        F(i, serie);
        F(i, nNF);
        F(i, dEmi);
        F(i, dSaiEnt);
        F(i, hSaiEnt);
        F(i, tpNF);
        F(i, idDest);
        F(i, cMunFG);
        F(i, tpImp);
        F(i, tpEmis);
        F(i, cDV);
        F(i, tpAmb);
        F(i, finNFe);
        F(i, indFinal);
        F(i, indPres);
        F(i, indIntermed);
        F(i, procEmi);
        F(i, verProc);
        F(i, dhCont);
        F(i, xJust);
        list(o, "NFref", i.NFref, [&o](const TNFrefCollectionItem& r) {
            F(r, refNFe);
            F(r, refNFeSig);
            F(r, refCTe);
            FS(r, refNF, cUF);
            FS(r, refNF, AAMM);
            FS(r, refNF, CNPJ);
            FS(r, refNF, mod);
            FS(r, refNF, serie);
            FS(r, refNF, nNF);
            FS(r, refECF, mod);
            FS(r, refECF, nECF);
            FS(r, refECF, nCOO);
            FS(r, refNFP, cUF);
            FS(r, refNFP, AAMM);
            FS(r, refNFP, CNPJCPF);
            FS(r, refNFP, IE);
            FS(r, refNFP, mod);
            FS(r, refNFP, serie);
            FS(r, refNFP, nNF);
        });
    }
    {
        S("emit");
        const TEmit& e = n.Emit;
        F(e, CNPJCPF);
        F(e, xNome);
        F(e, xFant);
        F(e, IE);
        F(e, IEST);
        F(e, IM);
        F(e, CNAE);
        F(e, CRT);
        // Opened after the emit fields and left open until the block ends, so the address lines
        // read emit.enderEmit.xLgr and so on.
        S("enderEmit");
        address(o, e.enderEmit);
    }
    {
        S("avulsa");
        const TAvulsa& a = n.avulsa;
        F(a, CNPJ);
        F(a, xOrgao);
        F(a, matr);
        F(a, xAgente);
        F(a, fone);
        F(a, UF);
        F(a, nDAR);
        F(a, dEmi);
        F(a, vDAR);
        F(a, repEmi);
        F(a, dPag);
    }
    {
        S("dest");
        const TDest& d = n.dest;
        F(d, CNPJCPF);
        F(d, idEstrangeiro);
        F(d, xNome);
        F(d, indIEDest);
        F(d, IE);
        F(d, ISUF);
        F(d, IM);
        F(d, email);
        S("enderDest");
        address(o, d.enderDest);
    }
    {
        S("retirada");
        place(o, n.retirada);
    }
    {
        S("entrega");
        place(o, n.entrega);
    }
    // Each det element goes through item, under the det[i]. prefix.
    list(o, "det", n.det, [&o](const TDetCollectionItem& d) { item(o, d); });
    {
        S("total");
        // ICMSTot, ISSQNtot and retTrib all write directly under total., so the names ICMSTot and
        // ISSQNtot share, such as vBC, vPIS, vCOFINS and vOutro, appear twice with the same label.
        const TICMSTot& t = n.total.ICMSTot;
        F(t, vBC);
        F(t, vICMS);
        F(t, vICMSDeson);
        F(t, vFCPUFDest);
        F(t, vICMSUFDest);
        F(t, vICMSUFRemet);
        F(t, vFCP);
        F(t, vBCST);
        F(t, vST);
        F(t, vFCPST);
        F(t, vFCPSTRet);
        F(t, vProd);
        F(t, vFrete);
        F(t, vSeg);
        F(t, vDesc);
        F(t, vII);
        F(t, vIPI);
        F(t, vIPIDevol);
        F(t, vPIS);
        F(t, vCOFINS);
        F(t, vOutro);
        F(t, vNF);
        F(t, vTotTrib);
        F(t, vICMSMono);
        F(t, vICMSMonoReten);
        F(t, vICMSMonoRet);
        F(t, qBCMono);
        F(t, qBCMonoReten);
        F(t, qBCMonoRet);
        const TISSQNtot& s = n.total.ISSQNtot;
        F(s, vServ);
        F(s, vBC);
        F(s, vISS);
        F(s, vPIS);
        F(s, vCOFINS);
        F(s, dCompet);
        F(s, vDeducao);
        F(s, vOutro);
        F(s, vDescIncond);
        F(s, vDescCond);
        F(s, vISSRet);
        F(s, cRegTrib);
        const TretTrib& r = n.total.retTrib;
        F(r, vRetPIS);
        F(r, vRetCOFINS);
        F(r, vRetCSLL);
        F(r, vBCIRRF);
        F(r, vIRRF);
        F(r, vBCRetPrev);
        F(r, vRetPrev);
    }
    {
        S("transp");
        const TTransp& t = n.transp;
        F(t, modFrete);
        F(t, vagao);
        F(t, balsa);
        FS(t, transporta, CNPJCPF);
        FS(t, transporta, xNome);
        FS(t, transporta, IE);
        FS(t, transporta, xEnder);
        FS(t, transporta, xMun);
        FS(t, transporta, UF);
        FS(t, retTransp, vServ);
        FS(t, retTransp, vBCRet);
        FS(t, retTransp, pICMSRet);
        FS(t, retTransp, vICMSRet);
        FS(t, retTransp, CFOP);
        FS(t, retTransp, cMunFG);
        FS(t, veicTransp, placa);
        FS(t, veicTransp, UF);
        FS(t, veicTransp, RNTC);
        list(o, "reboque", t.reboque, [&o](const TreboqueCollectionItem& r) { F(r, placa); F(r, UF); F(r, RNTC); });
        list(o, "vol", t.vol, [&o](const TVolCollectionItem& v) {
            F(v, qVol);
            F(v, esp);
            F(v, marca);
            F(v, nVol);
            F(v, pesoL);
            F(v, pesoB);
            list(o, "lacres", v.lacres, [&o](const TLacresCollectionItem& l) { F(l, nLacre); });
        });
    }
    {
        S("cobr");
        FS(n.cobr, fat, nFat);
        FS(n.cobr, fat, vOrig);
        FS(n.cobr, fat, vDesc);
        FS(n.cobr, fat, vLiq);
        list(o, "dup", n.cobr.dup, [&o](const TDupCollectionItem& d) { F(d, nDup); F(d, dVenc); F(d, vDup); });
    }
    {
        S("pag");
        // pag is itself the list, so vTroco is written by hand as pag.vTroco and the elements go
        // under pag.item[i].
        o.f("vTroco", n.pag.vTroco);
        list(o, "item", n.pag, [&o](const TpagCollectionItem& p) {
            F(p, tPag);
            F(p, xPag);
            F(p, vPag);
            F(p, tpIntegra);
            F(p, CNPJ);
            F(p, tBand);
            F(p, cAut);
            F(p, indPag);
        });
    }
    FS(n, infIntermed, CNPJ);
    FS(n, infIntermed, idCadIntTran);
    {
        S("infAdic");
        F(n.infAdic, infAdFisco);
        F(n.infAdic, infCpl);
        list(o, "obsCont", n.infAdic.obsCont, [&o](const TobsContCollectionItem& x) { F(x, xCampo); F(x, xTexto); });
        list(o, "obsFisco", n.infAdic.obsFisco, [&o](const TobsFiscoCollectionItem& x) { F(x, xCampo); F(x, xTexto); });
        list(o, "procRef", n.infAdic.procRef, [&o](const TprocRefCollectionItem& x) { F(x, nProc); F(x, indProc); F(x, tpAto); });
    }
    FS(n, exporta, UFEmbarq);
    FS(n, exporta, xLocEmbarq);
    FS(n, exporta, UFSaidaPais);
    FS(n, exporta, xLocExporta);
    FS(n, exporta, xLocDespacho);
    FS(n, compra, xNEmp);
    FS(n, compra, xPed);
    FS(n, compra, xCont);
    {
        S("cana");
        const TCana& c = n.cana;
        F(c, safra);
        F(c, ref);
        F(c, qTotMes);
        F(c, qTotAnt);
        F(c, qTotGer);
        F(c, vFor);
        F(c, vTotDed);
        F(c, vLiqFor);
        list(o, "forDia", c.forDia, [&o](const TForDiaCollectionItem& x) { F(x, dia); F(x, qtde); });
        list(o, "deduc", c.deduc, [&o](const TDeducCollectionItem& x) { F(x, xDed); F(x, vDed); });
    }
    {
        S("Signature");
        F(n.Signature, URI);
        F(n.Signature, DigestValue);
        F(n.Signature, SignatureValue);
        F(n.Signature, X509Certificate);
    }
    {
        S("protNFe");
        const TProcNFe& p = n.protNFe;
        F(p, tpAmb);
        F(p, verAplic);
        F(p, chNFe);
        F(p, dhRecbto);
        F(p, nProt);
        F(p, digVal);
        F(p, cStat);
        F(p, xMotivo);
        F(p, cMsg);
        F(p, xMsg);
    }
    list(o, "autXML", n.autXML, [&o](const TautXMLCollectionItem& a) { F(a, CNPJCPF); });
    FS(n, infNFeSupl, qrCode);
    FS(n, infNFeSupl, urlChave);
    {
        S("infRespTec");
        const TinfRespTec& r = n.infRespTec;
        F(r, CNPJ);
        F(r, xContato);
        F(r, email);
        F(r, fone);
        F(r, idCSRT);
        F(r, hashCSRT);
    }
    return o.lines;
}

// Returns the lines of nfe that differ from a default document, together with all of its Count
// lines; a document whose only change is det[0].prod.cProd=X gives every Count line plus that one
// cProd line.
QStringList DumpNFeChanges(const TNFe& nfe)
{
    // A new document with one new item in every list gives the default of every line;
    // list positions are compared without their index.
    TNFe reference;
    reference.ide.NFref.Add();
    // Add returns the new element by reference, and the nested lists are filled through it.
    TDetCollectionItem& d = reference.det.Add();
    d.prod.DI.Add().adi.Add();
    d.prod.detExport.Add();
    d.prod.rastro.Add();
    d.prod.med.Add();
    d.prod.arma.Add();
    d.prod.NVE.Add();
    d.prod.comb.origComb.Add();
    reference.transp.reboque.Add();
    reference.transp.vol.Add().lacres.Add();
    reference.cobr.dup.Add();
    reference.pag.Add();
    reference.infAdic.obsCont.Add();
    reference.infAdic.obsFisco.Add();
    reference.infAdic.procRef.Add();
    reference.cana.forDia.Add();
    reference.cana.deduc.Add();
    reference.autXML.Add();
    // Replaces each bracketed index, so det[2].prod.cProd= becomes det[].prod.cProd= and can match
    // the line from the reference's single element.
    static const QRegularExpression index(QStringLiteral("\\[\\d+\\]"));
    QSet<QString> base;
    // line is taken by value, so replace changes the copy in place.
    for (QString line : DumpNFe(reference))
        base.insert(line.replace(index, QStringLiteral("[]")));
    QStringList changed;
    for (const QString& line : DumpNFe(nfe)) {
        QString normalized = line;
        normalized.replace(index, QStringLiteral("[]"));
        // Count lines always stay, even when they equal the reference's, and the line kept is the
        // original one, with its index.
        if (line.contains(QLatin1StringView(".Count=")) || !base.contains(normalized))
            changed << line;
    }
    return changed;
}
