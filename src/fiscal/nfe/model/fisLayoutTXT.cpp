/*
 * Turns the static record table of layout 4.00 into the template text of the TXT form, and splits
 * such text back into lines. Each table row pairs the field ID of the XML group that produces a
 * record with that record's pattern. NFeTxtLayout writes every row in table order as the ID in
 * angle brackets, padded to ten columns, followed by the pattern, all upper case, with LF and CR
 * after each line. SplitTxtLayout breaks text on any line ending and drops only the single empty
 * entry that the final break leaves, giving the list that TGerador keeps in LayoutArquivoTXT.
 */
#include "fiscal/nfe/model/fisLayoutTXT.h"

#include <QRegularExpression>

namespace {

// One row of the template table. Both members point at string literals in static storage, and they
// stay narrow C strings until NFeTxtLayout converts them.
struct TemplateLine {
    // Field ID of the XML group that produces the record. Several rows may share one ID, as C01
    // does for the C, C02 and C02a records, and their relative order in the table is the order of
    // their lines in the template.
    const char* id;
    const char* record;
};

// Layout 4.00: the field ID of the group that produces each record, then the record with one
// placeholder ("|" tag "\u00a8") per field.
const TemplateLine Layout400[] = {
    {"B", "NOTA FISCAL|1"},
    {"B01", "A|4.00|^id^"},
    {"B01", "B|cUF\u00a8|cNF\u00a8|NatOp\u00a8|mod\u00a8|serie\u00a8|nNF\u00a8|dhEmi\u00a8|dhSaiEnt\u00a8|tpNF\u00a8|idDest\u00a8|cMunFG\u00a8|tpImp\u00a8|tpEmis\u00a8|CDV\u00a8|tpAmb\u00a8|finNFe\u00a8|indFinal\u00a8|indPres\u00a8|procEmi\u00a8|verProc\u00a8|dhCont\u00a8|xJust\u00a8"},
    {"BA", "BA02|refNFe\u00a8"},
    {"BA03", "BA03|cUF\u00a8|AAMM\u00a8|CNPJ\u00a8|Mod\u00a8|serie\u00a8|nNF\u00a8"},
    {"BA10", "BA10|cUF\u00a8|AAMM\u00a8|IE\u00a8|Mod\u00a8|serie\u00a8|nNF\u00a8|refCTe\u00a8"},
    {"BA13", "BA13|CNPJ\u00a8"},
    {"BA14", "BA14|CPF\u00a8"},
    {"BA20", "BA20|mod\u00a8|nECF\u00a8|nCOO\u00a8"},
    {"C01", "C|XNome\u00a8|XFant\u00a8|IE\u00a8|IEST\u00a8|IM\u00a8|CNAE\u00a8|CRT\u00a8"},
    {"C01", "C02|CNPJ\u00a8"},
    {"C01", "C02a|CPF\u00a8"},
    {"C05", "C05|XLgr\u00a8|Nro\u00a8|xCpl\u00a8|xBairro\u00a8|CMun\u00a8|XMun\u00a8|UF\u00a8|CEP\u00a8|CPais\u00a8|XPais\u00a8|Fone\u00a8"},
    {"D01", "D|CNPJ\u00a8|XOrgao\u00a8|Matr\u00a8|XAgente\u00a8|Fone\u00a8|UF\u00a8|NDAR\u00a8|DEmi\u00a8|VDAR\u00a8|RepEmi\u00a8|DPag\u00a8"},
    {"E01", "E|XNome\u00a8|indIEDest\u00a8|IE\u00a8|ISUF\u00a8|IM\u00a8|EMAIL\u00a8"},
    {"E01", "E02|CNPJ\u00a8"},
    {"E01", "E03|CPF\u00a8"},
    {"E01", "E03a|idEstrangeiro\u00a8"},
    {"E05", "E05|XLgr\u00a8|Nro\u00a8|XCpl\u00a8|XBairro\u00a8|CMun\u00a8|XMun\u00a8|UF\u00a8|CEP\u00a8|CPais\u00a8|XPais\u00a8|Fone\u00a8"},
    {"F01", "F|XLgr\u00a8|Nro\u00a8|XCpl\u00a8|XBairro\u00a8|CMun\u00a8|XMun\u00a8|UF\u00a8|CEP\u00a8|CPais\u00a8|XPais\u00a8|Fone\u00a8|Email\u00a8|IE\u00a8"},
    {"F01", "F02|CNPJ\u00a8"},
    {"F01", "F02a|CPF\u00a8"},
    {"F01", "F02b|XNome\u00a8"},
    {"G01", "G|XLgr\u00a8|Nro\u00a8|XCpl\u00a8|XBairro\u00a8|CMun\u00a8|XMun\u00a8|UF\u00a8|CEP\u00a8|CPais\u00a8|XPais\u00a8|Fone\u00a8|Email\u00a8|IE\u00a8"},
    {"G01", "G02|CNPJ\u00a8"},
    {"G01", "G02a|CPF\u00a8"},
    {"G01", "G02b|XNome\u00a8"},
    {"G01", "GA02|CNPJ\u00a8"},
    {"G01", "GA03|CPF\u00a8"},
    {"H01", "H|NItem\u00a8|InfAdProd\u00a8"},
    {"I01", "I|CProd\u00a8|CEAN\u00a8|XProd\u00a8|NCM\u00a8|EXTIPI\u00a8|CFOP\u00a8|UCom\u00a8|QCom\u00a8|VUnCom\u00a8|VProd\u00a8|CEANTrib\u00a8|UTrib\u00a8|QTrib\u00a8|VUnTrib\u00a8|VFrete\u00a8|VSeg\u00a8|VDesc\u00a8|VOutro\u00a8|indTot\u00a8|xPed\u00a8|nItemPed\u00a8|nFCI\u00a8|indEscala\u00a8|CNPJFab\u00a8|cBenef\u00a8"},
    {"I05A", "I05a|NVE\u00a8"},
    {"I05c", "I05c|CEST\u00a8"},
    {"I18", "I18|NDI\u00a8|DDI\u00a8|XLocDesemb\u00a8|UFDesemb\u00a8|DDesemb\u00a8|tpViaTransp\u00a8|vAFRMM\u00a8|tpIntermedio\u00a8|CNPJ\u00a8|UFTerceiro\u00a8|CExportador\u00a8"},
    {"I25", "I25|NAdicao\u00a8|NSeqAdic\u00a8|CFabricante\u00a8|VDescDI\u00a8|nDraw\u00a8"},
    {"I50", "I50|nDraw\u00a8"},
    {"I52", "I52|nRE\u00a8|chNFe\u00a8|qExport\u00a8"},
    {"I80", "I80|nLote\u00a8|qLote\u00a8|dFab\u00a8|dVal\u00a8|cAgreg\u00a8"},
    {"J01", "JA|tpOp\u00a8|chassi\u00a8|cCor\u00a8|xCor\u00a8|pot\u00a8|Cilin\u00a8|pesoL\u00a8|pesoB\u00a8|NSerie\u00a8|TpComb\u00a8|NMotor\u00a8|CMT\u00a8|Dist\u00a8|AnoMod\u00a8|AnoFab\u00a8|TpPint\u00a8|TpVeic\u00a8|EspVeic\u00a8|VIN\u00a8|CondVeic\u00a8|CMod\u00a8|cCorDENATRAN\u00a8|lota\u00a8|tpRest\u00a8"},
    {"K01", "K|cProdANVISA\u00a8|xMotivoIsencao\u00a8|vPMC\u00a8"},
    {"L01", "L|TpArma\u00a8|NSerie\u00a8|NCano\u00a8|Descr\u00a8"},
    {"LA", "LA|cProdANP\u00a8|descANP\u00a8|pGLP\u00a8|pGNn\u00a8|pGNi\u00a8|vPart\u00a8|CODIF\u00a8|qTemp\u00a8|UFCons\u00a8"},
    {"LA07", "LA07|QBCProd\u00a8|VAliqProd\u00a8|VCIDE\u00a8"},
    {"LA11", "LA11|nBico\u00a8|nBomba\u00a8|nTanque\u00a8|vEncIni\u00a8|vEncFin\u00a8"},
    {"LB", "LB|nRECOPI\u00a8"},
    {"M01", "M|VTotTrib\u00a8"},
    {"N01", "N|"},
    {"N02", "N02|Orig\u00a8|CST\u00a8|ModBC\u00a8|VBC\u00a8|PICMS\u00a8|VICMS\u00a8|pFCP\u00a8|vFCP\u00a8"},
    {"N03", "N03|Orig\u00a8|CST\u00a8|ModBC\u00a8|VBC\u00a8|PICMS\u00a8|VICMS\u00a8|vBCFCP\u00a8|pFCP\u00a8|vFCP\u00a8|ModBCST\u00a8|PMVAST\u00a8|PRedBCST\u00a8|VBCST\u00a8|PICMSST\u00a8|VICMSST\u00a8|vBCFCPST\u00a8|pFCPST\u00a8|vFCPST\u00a8"},
    {"N04", "N04|Orig\u00a8|CST\u00a8|ModBC\u00a8|PRedBC\u00a8|VBC\u00a8|PICMS\u00a8|VICMS\u00a8|vBCFCP\u00a8|pFCP\u00a8|vFCP\u00a8|VICMSDeson\u00a8|MotDesICMS\u00a8"},
    {"N05", "N05|Orig\u00a8|CST\u00a8|ModBCST\u00a8|PMVAST\u00a8|PRedBCST\u00a8|VBCST\u00a8|PICMSST\u00a8|VICMSST\u00a8|vBCFCPST\u00a8|pFCPST\u00a8|vFCPST\u00a8|VICMSDeson\u00a8|MotDesICMS\u00a8"},
    {"N06", "N06|Orig\u00a8|CST\u00a8|vICMSDeson\u00a8|MotDesICMS\u00a8"},
    {"N07", "N07|Orig\u00a8|CST\u00a8|ModBC\u00a8|PRedBC\u00a8|VBC\u00a8|PICMS\u00a8|VICMSOp\u00a8|PDif\u00a8|VICMSDif\u00a8|VICMS\u00a8|vBCFCP\u00a8|pFCP\u00a8|vFCP\u00a8"},
    {"N08", "N08|Orig\u00a8|CST\u00a8|VBCSTRet\u00a8|pST\u00a8|vICMSSubstituto\u00a8|vICMSSTRet\u00a8|vBCFCPSTRet\u00a8|pFCPSTRet\u00a8|vFCPSTRet\u00a8|pRedBCEfet\u00a8|vBCEfet\u00a8|pICMSEfet\u00a8|vICMSEfet\u00a8"},
    {"N09", "N09|Orig\u00a8|CST\u00a8|ModBC\u00a8|PRedBC\u00a8|VBC\u00a8|PICMS\u00a8|VICMS\u00a8|vBCFCP\u00a8|pFCP\u00a8|vFCP\u00a8|ModBCST\u00a8|PMVAST\u00a8|PRedBCST\u00a8|VBCST\u00a8|PICMSST\u00a8|VICMSST\u00a8|vBCFCPST\u00a8|pFCPST\u00a8|vFCPST\u00a8|VICMSDeson\u00a8|MotDesICMS\u00a8"},
    {"N10", "N10|Orig\u00a8|CST\u00a8|ModBC\u00a8|VBC\u00a8|PRedBC\u00a8|PICMS\u00a8|VICMS\u00a8|vBCFCP\u00a8|pFCP\u00a8|vFCP\u00a8|ModBCST\u00a8|PMVAST\u00a8|PRedBCST\u00a8|VBCST\u00a8|PICMSST\u00a8|VICMSST\u00a8|vBCFCPST\u00a8|pFCPST\u00a8|vFCPST\u00a8|VICMSDeson\u00a8|MotDesICMS\u00a8"},
    {"N10a", "N10a|Orig\u00a8|CST\u00a8|ModBC\u00a8|VBC\u00a8|PRedBC\u00a8|PICMS\u00a8|VICMS\u00a8|ModBCST\u00a8|PMVAST\u00a8|PRedBCST\u00a8|VBCST\u00a8|PICMSST\u00a8|VICMSST\u00a8|pBCOp\u00a8|UFST\u00a8"},
    {"N10b", "N10b|Orig\u00a8|CST\u00a8|vBCSTRet\u00a8|pST\u00a8|vICMSSubstituto\u00a8|vICMSSTRet\u00a8|vBCFCPSTRet\u00a8|pFCPSTRet\u00a8|vFCPSTRet\u00a8|vBCSTDest\u00a8|vICMSSTDest\u00a8|pRedBCEfet\u00a8|vBCEfet\u00a8|pICMSEfet\u00a8|vICMSEfet\u00a8"},
    {"N10c", "N10c|Orig\u00a8|CSOSN\u00a8|pCredSN\u00a8|vCredICMSSN\u00a8"},
    {"N10d", "N10d|Orig\u00a8|CSOSN\u00a8"},
    {"N10e", "N10e|Orig\u00a8|CSOSN\u00a8|modBCST\u00a8|pMVAST\u00a8|pRedBCST\u00a8|vBCST\u00a8|pICMSST\u00a8|vICMSST\u00a8|vBCFCPST\u00a8|pFCPST\u00a8|vFCPST\u00a8|pCredSN\u00a8|vCredICMSSN\u00a8"},
    {"N10f", "N10f|Orig\u00a8|CSOSN\u00a8|modBCST\u00a8|pMVAST\u00a8|pRedBCST\u00a8|vBCST\u00a8|pICMSST\u00a8|vICMSST\u00a8|vBCFCPST\u00a8|pFCPST\u00a8|vFCPST\u00a8"},
    {"N10g", "N10g|Orig\u00a8|CSOSN\u00a8|vBCSTRet\u00a8|pST\u00a8|vICMSSubstituto\u00a8|vICMSSTRet\u00a8|vBCFCPSTRet\u00a8|pFCPSTRet\u00a8|vFCPSTRet\u00a8|pRedBCEfet\u00a8|vBCEfet\u00a8|pICMSEfet\u00a8|vICMSEfet\u00a8"},
    {"N10h", "N10h|Orig\u00a8|CSOSN\u00a8|modBC\u00a8|vBC\u00a8|pRedBC\u00a8|pICMS\u00a8|vICMS\u00a8|modBCST\u00a8|pMVAST\u00a8|pRedBCST\u00a8|vBCST\u00a8|pICMSST\u00a8|vICMSST\u00a8|vBCFCPST\u00a8|pFCPST\u00a8|vFCPST\u00a8|pCredSN\u00a8|vCredICMSSN\u00a8"},
    {"NA", "NA|vBCUFDest\u00a8|vBCFCPUFDest\u00a8|pFCPUFDest\u00a8|pICMSUFDest\u00a8|pICMSInter\u00a8|pICMSInterPart\u00a8|vFCPUFDest\u00a8|vICMSUFDest\u00a8|vICMSUFRemet\u00a8"},
    {"O01", "O|CNPJProd\u00a8|CSelo\u00a8|QSelo\u00a8|CEnq\u00a8"},
    {"O07", "O07|CST\u00a8|VIPI\u00a8"},
    {"O07", "O10|VBC\u00a8|PIPI\u00a8|VIPI\u00a8"},
    {"O07", "O11|QUnid\u00a8|VUnid\u00a8|VIPI\u00a8"},
    {"O08", "O08|CST\u00a8"},
    {"P01", "P|VBC\u00a8|VDespAdu\u00a8|VII\u00a8|VIOF\u00a8"},
    {"Q01", "Q"},
    {"Q02", "Q02|CST\u00a8|VBC\u00a8|PPIS\u00a8|VPIS\u00a8"},
    {"Q03", "Q03|CST\u00a8|QBCProd\u00a8|VAliqProd\u00a8|VPIS\u00a8"},
    {"Q04", "Q04|CST\u00a8"},
    {"Q05", "Q05|CST\u00a8|VPIS\u00a8"},
    {"Q05", "Q07|VBC\u00a8|PPIS\u00a8|VPIS\u00a8"},
    {"Q05", "Q10|QBCProd\u00a8|VAliqProd\u00a8"},
    {"R01", "R|VPIS\u00a8"},
    {"R01", "R02|VBC\u00a8|PPIS\u00a8|VPIS\u00a8"},
    {"R01", "R04|QBCProd\u00a8|VAliqProd\u00a8|VPIS\u00a8"},
    {"S01", "S"},
    {"S02", "S02|CST\u00a8|VBC\u00a8|PCOFINS\u00a8|VCOFINS\u00a8"},
    {"S03", "S03|CST\u00a8|QBCProd\u00a8|VAliqProd\u00a8|VCOFINS\u00a8"},
    {"S04", "S04|CST\u00a8"},
    {"S05", "S05|CST\u00a8|VCOFINS\u00a8"},
    {"S05", "S07|VBC\u00a8|PCOFINS\u00a8"},
    {"S05", "S09|QBCProd\u00a8|VAliqProd\u00a8"},
    {"T01", "T|VCOFINS\u00a8"},
    {"T01", "T02|VBC\u00a8|PCOFINS\u00a8"},
    {"T01", "T04|QBCProd\u00a8|VAliqProd\u00a8"},
    {"U01", "U|VBC\u00a8|VAliq\u00a8|VISSQN\u00a8|CMunFG\u00a8|CListServ\u00a8|VDeducao\u00a8|VOutro\u00a8|VDescIncond\u00a8|VDescCond\u00a8|VISSRet\u00a8|IndISS\u00a8|CServico\u00a8|CMun\u00a8|CPais\u00a8|NProcesso\u00a8|IndIncentivo\u00a8"},
    {"U50", "UA|PDevol\u00a8"},
    {"U60", "UA3|vIPIDevol\u00a8"},
    {"W01", "W"},
    {"W02", "W02|vBC\u00a8|vICMS\u00a8|vICMSDeson\u00a8|vFCP\u00a8|vBCST\u00a8|vST\u00a8|vFCPST\u00a8|vFCPSTRet\u00a8|vProd\u00a8|vFrete\u00a8|vSeg\u00a8|vDesc\u00a8|vII\u00a8|vIPI\u00a8|vIPIDevol\u00a8|vPIS\u00a8|vCOFINS\u00a8|vOutro\u00a8|vNF\u00a8|vTotTrib\u00a8"},
    {"W04c", "W04c|vFCPUFDest\u00a8"},
    {"W04e", "W04e|vICMSUFDest\u00a8"},
    {"W04g", "W04g|vICMSUFRemet\u00a8"},
    {"W17", "W17|VServ\u00a8|VBC\u00a8|VISS\u00a8|VPIS\u00a8|VCOFINS\u00a8|dCompet\u00a8|vDeducao\u00a8|vOutro\u00a8|vDescIncond\u00a8|vDescCond\u00a8|vISSRet\u00a8|cRegTrib\u00a8"},
    {"W23", "W23|VRetPIS\u00a8|VRetCOFINS\u00a8|VRetCSLL\u00a8|VBCIRRF\u00a8|VIRRF\u00a8|VBCRetPrev\u00a8|VRetPrev\u00a8"},
    {"X01", "X|ModFrete\u00a8"},
    {"X03", "X03|XNome\u00a8|IE\u00a8|XEnder\u00a8|XMun\u00a8|UF\u00a8"},
    {"X03", "X04|CNPJ\u00a8"},
    {"X03", "X05|CPF\u00a8"},
    {"X11", "X11|VServ\u00a8|VBCRet\u00a8|PICMSRet\u00a8|VICMSRet\u00a8|CFOP\u00a8|CMunFG\u00a8"},
    {"X18", "X18|Placa\u00a8|UF\u00a8|RNTC\u00a8"},
    {"X22", "X22|Placa\u00a8|UF\u00a8|RNTC\u00a8"},
    {"X25a", "X25a|Vagao\u00a8"},
    {"X25b", "X25b|Balsa\u00a8"},
    {"X26", "X26|QVol\u00a8|Esp\u00a8|Marca\u00a8|NVol\u00a8|PesoL\u00a8|PesoB\u00a8"},
    {"X26", "X33|NLacre\u00a8"},
    {"Y01", "Y"},
    {"Y02", "Y02|NFat\u00a8|VOrig\u00a8|VDesc\u00a8|VLiq\u00a8"},
    {"Y07", "Y07|NDup\u00a8|DVenc\u00a8|VDup\u00a8"},
    {"YA01", "YA"},
    {"YA01a", "YA01|indPag\u00a8|tPag\u00a8|vPag\u00a8"},
    {"YA04", "YA04|CNPJ\u00a8|tBand\u00a8|cAut\u00a8"},
    {"YA09", "YA09|vTroco\u00a8"},
    {"Z01", "Z|InfAdFisco\u00a8|InfCpl\u00a8"},
    {"Z04", "Z04|XCampo\u00a8|XTexto\u00a8"},
    {"Z07", "Z07|XCampo\u00a8|XTexto\u00a8"},
    {"Z10", "Z10|NProc\u00a8|IndProc\u00a8"},
    {"ZA", "ZA|UFSaidaPais\u00a8|XLocExporta\u00a8|XLocDespacho\u00a8"},
    {"ZB", "ZB|XNEmp\u00a8|XPed\u00a8|XCont\u00a8"},
    {"ZC", "ZB|Safra\u00a8|Ref\u00a8|QTotMes\u00a8|QTotAnt\u00a8|QTotGer\u00a8|VFor\u00a8|VTotDed\u00a8|VLiqFor\u00a8"},
    {"ZC04", "ZC04|Dia\u00a8|Qtde\u00a8"},
    {"ZC10", "ZC10|XDed\u00a8|VDed\u00a8"},
    {"ZD01", "ZD01|CNPJ\u00a8|xContato\u00a8|email\u00a8|fone\u00a8"},
    {"ZD07", "ZD07|idCSRT\u00a8|hashCSRT\u00a8"},
};

} // namespace

QString NFeTxtLayout(const QString& version)
{
    // There is no trimming and no numeric comparison: 4.0, or 4.00 with surrounding spaces,
    // returns the empty template.
    if (version != QLatin1StringView("4.00"))
        return QString();
    // Accumulates the whole template. Rows are appended in table order, so records that share an
    // ID stay adjacent, as listed.
    QString text;
    for (const TemplateLine& line : Layout400) {
        // IDs are plain ASCII and read as Latin-1. For example, B01 becomes <B01>, five
        // characters, and leftJustified(10) pads it with five spaces. It never truncates, so an ID
        // longer than eight characters would push the record past column ten; the longest ID here,
        // YA01a, gives seven.
        const QString id = u'<' + QString::fromLatin1(line.id) + u'>';
        // Upper-casing covers the whole line, tags and markers included, so the template holds CUF
        // for cUF and ^ID^ for ^id^. The second row becomes <B01>, five spaces, then A|4.00|^ID^.
        text += (id.leftJustified(10) + QString::fromUtf8(line.record)).toUpper();
        // LF is written before CR, not CR LF, so each template line is followed by two separate
        // breaks when split on CR LF, LF or CR.
        text += QStringLiteral("\n\r");
    }
    // Empty only for an unknown version, since the table has rows.
    return text;
}

// Works on any text, not only on the output of NFeTxtLayout. Empty input splits into one empty
// entry, which is then removed, giving an empty list.
QStringList SplitTxtLayout(const QString& text)
{
    // Any of CR LF, LF or CR ends a line, so each "LF CR" pair leaves an empty entry.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // The regular expression is built once per process. CR LF is listed first so that a CR LF pair
    // counts as one break; an LF CR pair matches LF and then CR as two breaks.
    QStringList lines = text.split(breaks);
    // Only one trailing empty entry is dropped. For L1 LF CR L2 LF CR the split gives L1, empty,
    // L2, empty, empty, and the result is L1, empty, L2, empty, so the blank entries between and
    // after records stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
