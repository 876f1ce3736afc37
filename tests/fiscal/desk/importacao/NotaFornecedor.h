/*
 * Produces signed supplier NF-e texts for the import's tests. ItemFornecedor holds one product
 * line's fields, and NotaFornecedor the issuer, items, installments and total, with defaults that
 * already form one complete note. chave() builds the access key from cnpj and nNF, and xml()
 * embeds that key while writing the whole document as one string. assinada() signs the text with
 * an A1 made once per test process, and grava() writes it to a file. A test sets the fields it
 * needs, then calls xml(), assinada() and grava() in that order.
 */
#pragma once
// Small supplier NF-e documents for the import's tests, written from a few fields and signed at
// test time with an A1 of the test ICP authority.

#include "IcpTestCertificates.h"

#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "fiscal/nfe/model/fisAuxiliar.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace zedmar::test {

// The defaults are one line of 10 units at 10.00, whose vProd 100.00 equals NotaFornecedor's vNF.
// xml() does not sum the items, so a test that changes them sets vNF to match.
struct ItemFornecedor {
    QString cProd = QStringLiteral("PAR-001");
    QString cEAN = QStringLiteral("SEM GTIN");
    QString xProd = QStringLiteral("PARAFUSO SEXTAVADO 1/4 ZINCADO");
    QString NCM = QStringLiteral("73181500");
    QString CEST;
    QString CFOP = QStringLiteral("5102");
    QString uCom = QStringLiteral("CX");
    QString qCom = QStringLiteral("10.0000");
    QString vUnCom = QStringLiteral("10.0000000000");
    QString vProd = QStringLiteral("100.00");
    QString vFrete, vDesc, vOutro; ///< empty: absent
    QString vIPI;                  ///< empty: no IPI group
    QString vICMSST;               ///< empty: CSOSN 102 without ST
};

struct NotaFornecedor {
    QString cnpj = QStringLiteral("11222333000181");
    QString xNome = QStringLiteral("PARAFUSOS BRASIL INDUSTRIA LTDA");
    QString xFant; ///< empty: absent
    QString nro = QStringLiteral("S/N");
    QString cep = QStringLiteral("01310100");
    QString cMun = QStringLiteral("3550308");
    QString uf = QStringLiteral("SP");
    int nNF = 123;
    QString dhEmi = QStringLiteral("2025-01-10T10:30:00-03:00");
    QList<ItemFornecedor> itens = {ItemFornecedor{}};
    QList<std::pair<QString, QString>> dups; ///< dVenc, vDup
    QString vNF = QStringLiteral("100.00");

    QString chave() const
    {
        // The 43 digits are 2 + 4 + 14 (cnpj) + 2 + 3 + 9 (nNF zero-padded, 123 → 000000123) + 1 +
        // 8. The fixed pieces repeat ide values that xml() writes (cUF 35, mod 55, serie 1, tpEmis
        // 1, cNF 12345678), so a cnpj that is not 14 digits changes the length.
        const QString first43 = QStringLiteral("35") + QStringLiteral("2501") + cnpj + QStringLiteral("55") + QStringLiteral("001")
                                + QStringLiteral("%1").arg(nNF, 9, 10, QLatin1Char('0')) + QStringLiteral("1")
                                + QStringLiteral("12345678");
        // The check digit that AccessKeyCheckDigitOk leaves in dv becomes the key's 44th digit.
        int dv = 0;
        AccessKeyCheckDigitOk(first43, dv);
        return first43 + QString::number(dv);
    }

    QString xml() const
    {
        const QString key = chave();
        QString s;
        // The Id is "NFe" followed by the key, on the infNFe element that assinada later signs.
        s += QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe%1\">").arg(key);
        // cDV repeats the key's last digit. The first arg fills %1 with nNF, and the pair then
        // fills %2 and %3, since each arg replaces the lowest remaining placeholder.
        s += QStringLiteral("<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>"
                            "<nNF>%1</nNF><dhEmi>%2</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp>"
                            "<tpEmis>1</tpEmis><cDV>%3</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres>"
                            "<procEmi>0</procEmi><verProc>Emissor 1.0</verProc></ide>")
                 .arg(nNF)
                 .arg(dhEmi, key.right(1));
        // xFant is written only when set, so the default note has none.
        s += QStringLiteral("<emit><CNPJ>%1</CNPJ><xNome>%2</xNome>").arg(cnpj, xNome);
        if (!xFant.isEmpty())
            s += QStringLiteral("<xFant>%1</xFant>").arg(xFant);
        s += QStringLiteral("<enderEmit><xLgr>AVENIDA PAULISTA</xLgr><nro>%1</nro><xBairro>BELA VISTA</xBairro><cMun>%2</cMun>"
                            "<xMun>SAO PAULO</xMun><UF>%3</UF><CEP>%4</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
                            "<fone>1133334444</fone></enderEmit><IE>111111111111</IE><CRT>1</CRT></emit>")
                 .arg(nro, cMun, uf, cep);
        s += QStringLiteral("<dest><CNPJ>33000167000101</CNPJ><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
                            "<enderDest><xLgr>RUA DO COMERCIO</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3509502</cMun>"
                            "<xMun>CAMPINAS</xMun><UF>SP</UF><CEP>13010000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>"
                            "<indIEDest>9</indIEDest></dest>");
        int n = 0;
        for (const ItemFornecedor& i : itens) {
            // n numbers the det elements from 1. cProd and xProd go through toHtmlEscaped, so an
            // ampersand or angle bracket in them keeps the XML well formed; the other fields go in
            // as they are.
            s += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>%5</NCM>")
                     .arg(++n)
                     .arg(i.cProd.toHtmlEscaped(), i.cEAN, i.xProd.toHtmlEscaped(), i.NCM);
            if (!i.CEST.isEmpty())
                s += QStringLiteral("<CEST>%1</CEST>").arg(i.CEST);
            // %2, %3 and %4 each appear twice, so the taxable unit, quantity and unit price repeat
            // the commercial ones, and cEANTrib repeats cEAN.
            s += QStringLiteral("<CFOP>%1</CFOP><uCom>%2</uCom><qCom>%3</qCom><vUnCom>%4</vUnCom><vProd>%5</vProd>"
                                "<cEANTrib>%6</cEANTrib><uTrib>%2</uTrib><qTrib>%3</qTrib><vUnTrib>%4</vUnTrib>")
                     .arg(i.CFOP, i.uCom, i.qCom, i.vUnCom, i.vProd, i.cEAN);
            // Each optional amount is written only when non-empty, so an empty field means an
            // absent tag rather than a zero.
            if (!i.vFrete.isEmpty())
                s += QStringLiteral("<vFrete>%1</vFrete>").arg(i.vFrete);
            if (!i.vDesc.isEmpty())
                s += QStringLiteral("<vDesc>%1</vDesc>").arg(i.vDesc);
            if (!i.vOutro.isEmpty())
                s += QStringLiteral("<vOutro>%1</vOutro>").arg(i.vOutro);
            s += QStringLiteral("<indTot>1</indTot></prod><imposto>");
            // Without vICMSST the item is CSOSN 102. With it, the item is CSOSN 202 with a fixed
            // base of 140.00, MVA 40 % and rate 18 %; only vICMSST comes from the item.
            if (i.vICMSST.isEmpty())
                s += QStringLiteral("<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>");
            else
                s += QStringLiteral("<ICMS><ICMSSN202><orig>0</orig><CSOSN>202</CSOSN><modBCST>4</modBCST><pMVAST>40.0000</pMVAST>"
                                    "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>%1</vICMSST></ICMSSN202></ICMS>")
                         .arg(i.vICMSST);
            // The IPI base is the item's vProd at a fixed 10 %, but vIPI is written as given, not
            // derived from that base.
            if (!i.vIPI.isEmpty())
                s += QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>%1</vBC><pIPI>10.0000</pIPI><vIPI>%2</vIPI>"
                                    "</IPITrib></IPI>")
                         .arg(i.vProd, i.vIPI);
            s += QStringLiteral("<PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>"
                                "<COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
                                "</COFINSOutr></COFINS></imposto></det>");
        }
        // The totals repeat vNF as both vProd and vNF and write zero for every other amount,
        // whatever the items' freight, discounts, IPI or ST.
        s += QStringLiteral("<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
                            "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%1</vProd>"
                            "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
                            "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>%1</vNF>"
                            "</ICMSTot></total>")
                 .arg(vNF);
        s += QStringLiteral("<transp><modFrete>0</modFrete><transporta><xNome>TRANSPORTES RAPIDO LTDA</xNome></transporta>"
                            "<vol><qVol>3</qVol><esp>CAIXA</esp><pesoL>12.500</pesoL><pesoB>13.000</pesoB></vol></transp>");
        // cobr appears only with installments; nDup is the 1-based position padded to three digits
        // (001, 002, …).
        if (!dups.isEmpty()) {
            s += QStringLiteral("<cobr>");
            int d = 0;
            for (const auto& [venc, valor] : dups)
                s += QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>")
                         .arg(++d, 3, 10, QLatin1Char('0'))
                         .arg(venc, valor);
            s += QStringLiteral("</cobr>");
        }
        // One payment of the whole vNF closes the document.
        s += QStringLiteral("<pag><detPag><tPag>15</tPag><vPag>%1</vPag></detPag></pag></infNFe></NFe>").arg(vNF);
        return s;
    }
};

/// The A1 that signs the suppliers' documents of the tests.
inline const QByteArray& a1Fornecedor()
{
    // As function-local statics, the test authority and the PFX are made on the first call and
    // reused, so every signed note shares one certificate.
    static IcpTestAuthority authority;
    // The same text given to issueA1 is the password that assinada passes to SetSenha.
    static const QByteArray pfx = authority.issueA1(QStringLiteral("fornecedor"));
    return pfx;
}

/// `xml` signed with the supplier's A1.
inline QString assinada(const QString& xml)
{
    // Selects OpenSSL for cryptography and libxml2 for the XML signature, then loads the shared A1
    // with its password. It signs the infNFe element inside NFe and returns the signed text.
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl.SetDadosPFX(a1Fornecedor());
    ssl.SetSenha(QStringLiteral("fornecedor"));
    return ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
}

inline void grava(const QString& arquivo, const QString& texto)
{
    // If the file cannot be opened, nothing is written and no error is reported. Otherwise earlier
    // contents are replaced by the UTF-8 text.
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto.toUtf8());
}

} // namespace zedmar::test
