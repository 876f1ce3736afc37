// Reading an NF-e grows linearly with its items: the same item repeated n times, read whole.
// Compare the time per item (items_per_second) across the sizes; 990 is the layout's limit.
#include "fiscal/nfe/model/fisNFeR.h"

#include <benchmark/benchmark.h>

namespace {

// Every %1 takes n, so each item has its own nItem, code, description, lot and note: item(3) gives
// nItem="3", cProd P3 and nLote L3, while the prices and taxes are the same for all.
QString item(int n)
{
    return QStringLiteral(
               "<det nItem=\"%1\">\r\n<prod><cProd>P%1</cProd><cEAN>SEM GTIN</cEAN>"
               "<xProd>Produto de teste numero %1 com descricao longa</xProd><NCM>73181500</NCM>"
               "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.5000000000</vUnCom>"
               "<vProd>21.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
               "<vUnTrib>10.5000000000</vUnTrib><indTot>1</indTot>"
               "<rastro><nLote>L%1</nLote><qLote>2.000</qLote><dFab>2024-01-01</dFab><dVal>2025-01-01</dVal></rastro>"
               "</prod>\r\n<imposto><vTotTrib>3.00</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
               "<modBC>3</modBC><vBC>21.00</vBC><pICMS>18.0000</pICMS><vICMS>3.78</vICMS></ICMS00></ICMS>"
               "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"
               "<PIS><PISAliq><CST>01</CST><vBC>21.00</vBC><pPIS>1.6500</pPIS><vPIS>0.35</vPIS></PISAliq></PIS>"
               "<COFINS><COFINSAliq><CST>01</CST><vBC>21.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>1.60</vCOFINS></COFINSAliq></COFINS>"
               "</imposto>\r\n<infAdProd>Item %1</infAdProd></det>\r\n")
        .arg(n);
}

// Header, then items numbered 1 to items, then a trailer that is the same at every size, so only
// the det part grows.
QString document(int items)
{
    QString xml = QStringLiteral(
        "<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe35240111222333000181550010000001231123456705\">"
        "<ide><cUF>35</cUF><cNF>12345670</cNF><natOp>Venda</natOp><mod>55</mod><serie>1</serie>"
        "<nNF>123</nNF><dhEmi>2024-01-15T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
        "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>5</cDV><tpAmb>2</tpAmb>"
        "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>Z</verProc></ide>"
        "<emit><CNPJ>11222333000181</CNPJ><xNome>Emitente</xNome><enderEmit><xLgr>Rua</xLgr><nro>1</nro>"
        "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Sao Paulo</xMun><UF>SP</UF></enderEmit>"
        "<IE>111222333444</IE><CRT>3</CRT></emit>\r\n");
    // Starts at 1 so nItem runs 1…items, and the reader's det count should equal items.
    for (int i = 1; i <= items; ++i)
        xml += item(i);
    xml += QStringLiteral(
        "<total><ICMSTot><vBC>0.00</vBC><vNF>0.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
        "<cobr><dup><nDup>001</nDup><dVenc>2024-02-15</dVenc><vDup>1.00</vDup></dup></cobr>"
        "<pag><detPag><tPag>01</tPag><vPag>1.00</vPag></detPag></pag></infNFe></NFe>"
        "<protNFe versao=\"4.00\"><infProt><nProt>1</nProt><cStat>100</cStat></infProt></protNFe></nfeProc>");
    return xml;
}

void BM_ReadNFe(benchmark::State& state)
{
    const int items = int(state.range(0));
    // Built once per size, outside the timed loop.
    const QString xml = document(items);
    for (auto _ : state) {
        // A new note and reader each pass, so nothing read before is carried over.
        TNFe nfe;
        TNFeR reader(nfe);
        reader.Leitor.Arquivo = xml;
        reader.ReadXml();
        // A count other than the number of items written marks the run as failed.
        if (nfe.det.Count() != items)
            state.SkipWithError("wrong item count");
        benchmark::DoNotOptimize(nfe.det.Count());
    }
    // With Complexity(oN) below, the library fits the times across the four sizes to a linear
    // cost.
    state.SetComplexityN(items);
    state.SetItemsProcessed(state.iterations() * items);
    // QString holds 16-bit units, so a 1,000-character text counts as 2,000 bytes per pass.
    state.SetBytesProcessed(state.iterations() * xml.size() * 2);
}

} // namespace

// Sizes 110, 330 and 990 each triple the one before; 30 is the smallest.
BENCHMARK(BM_ReadNFe)->Arg(30)->Arg(110)->Arg(330)->Arg(990)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
