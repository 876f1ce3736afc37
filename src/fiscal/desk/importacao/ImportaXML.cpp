/*
 * Imports a supplier's NF-e XML into the purchase tables. carregaEVerifica loads the file into the
 * component, validates it against the v4.00 schema and checks its access key and signature, then
 * returns the key. importa takes the component's first note and, under one transaction guard, does
 * the following: it registers the supplier and its customer when missing, and writes the invoice
 * header, its CFOP and instalments. It stages in nfentradadetalhe every item whose supplier code
 * and description match no product, lets the caller review them, and enters all items into
 * nfentradaprod. guardaCopia keeps a monthly copy of the loaded document.
 */
#include "fiscal/desk/importacao/ImportaXML.h"

#include "fiscal/desk/importacao/ImportacaoRegras.h"
#include "fiscal/desk/importacao/ImportacaoSql.h"
#include "fiscal/desk/entrada/NFEntradaRegras.h"
#include "fiscal/nfe/engine/ZERuDFeSSL.h"
#include "fiscal/nfe/engine/ZERuNFe.h"
#include "fiscal/nfe/model/fisAuxiliar.h"
#include "platform/core/ProgramHome.h"
#include "platform/core/RoundABNT.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <exception>

namespace zedmar::importacao {

using namespace sql;

// These messages are exported so callers can compare or show the text of a Recusa.
const QString kArquivoInvalido = QStringLiteral("Arquivo invalido.\r\nO arquivo esta fora do padrão NF-e/NFC-e.");
const QString kAssinaturaInvalida =
    QStringLiteral("Arquivo invalido.\r\nA assinatura digital do arquivo não confere: o documento foi alterado depois de assinado.");
const QString kChaveInvalida = QStringLiteral("Arquivo invalido.\r\nA chave de acesso do documento é inválida.");
const QString kNotaJaImportada = QStringLiteral("Operação cancelada, esta nota já encontra-se cadastrada.");
const QString kFornecedorRecusado =
    QStringLiteral("Importação cancelada.\r\nCaso este fornecedor já esteja cadastrado no sistema de outra forma, informe "
                   "corretamente o CNPJ do mesmo.");
const QString kPerguntaCfopPadrao =
    QStringLiteral("É necessário informar o CFOP padrão de entrada antes de prosseguir, gostaria de fazer isso agora ?");
const QString kPerguntaRevisao =
    QStringLiteral("Foram encontrados produtos nesta Nota que não constam em seu cadastro de Produtos.\r\n\r\nGostaria de "
                   "visualiza-los e/ou cadastra-los agora ?");
const QString kObsFornecedor = QStringLiteral("Este fornecedor foi cadastrado através de uma nota de compra que foi importada.");

namespace {

// Each entry names both a column of icmspadrao and, with an "ICMS" prefix, a column of ncm;
// ncmDoItem builds its update from this list, so an entry must exist as a column in both tables.
const QStringList kEstados = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                              "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TOO"};

/// The short chain of a supplier text: the trimmed first `n` characters, commas as points and
/// quotes as blanks.
QString cadeiaCurta(const QString& texto, int n)
{
    // The cut happens after trimming and before replacing, so "  12,5\"X" with n = 4 becomes
    // "12,5" and then "12.5".
    QString t = texto.trimmed().left(n);
    t.replace(u',', u'.');
    t.replace(u'"', u' ');
    t.replace(u'\'', u' ');
    return t;
}

// Any text that is not a whole number gives 0: " 5102 " gives 5102, while "" or "51A" give 0.
int inteiro(const QString& texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Settings shared by the import steps. cof1 and cof2 are the CODCOF used for a supplier within or
// outside the company's state. numenfs, numenfc and the company's CST and CSOSN feed
// propostaFiscal. mantemFracao feeds quantidadeImportada. The credit limit is used only by
// clienteDoFornecedor.
struct Ajustes {
    int cof1 = 0, cof2 = 0;
    bool mantemFracao = false;
    qint64 numenfs = 0, numenfc = 0;
    bool limiteCredito = false;
    Currency valorLimite;
    QString cstEmpresa, csosnEmpresa, regime, ufEmpresa;
};

// Only the first row of config and of empresa is read; when either table is empty its fields keep
// their defaults (0, false, empty). An empty ufEmpresa then makes every supplier count as out of
// state in importa.
Ajustes leAjustes(TADOConnection& conn)
{
    Ajustes a;
    auto c = abre(conn, QStringLiteral("select COF1NFE, COF2NFE, CONFIGQTD, NUMENFS, NUMENFC, LIMITECREDITOCONF, "
                                       "LIMITECREDITOCONFVALOR from config limit 1"));
    if (!c->Eof()) {
        a.cof1 = c->FieldByName(QStringLiteral("COF1NFE"))->AsInteger();
        a.cof2 = c->FieldByName(QStringLiteral("COF2NFE"))->AsInteger();
        a.mantemFracao = sim(texto(*c, QStringLiteral("CONFIGQTD")));
        a.numenfs = c->FieldByName(QStringLiteral("NUMENFS"))->AsLargeInt();
        a.numenfc = c->FieldByName(QStringLiteral("NUMENFC"))->AsLargeInt();
        a.limiteCredito = sim(texto(*c, QStringLiteral("LIMITECREDITOCONF")));
        a.valorLimite = valor(*c, QStringLiteral("LIMITECREDITOCONFVALOR"));
    }
    auto e = abre(conn, QStringLiteral("select empresa.CSTICMS, empresa.CSOSN, empresa.REGIMEEMP, cidade.UFCID from empresa "
                                       "left join cidade on cidade.codcid = empresa.codcid limit 1"));
    if (!e->Eof()) {
        a.cstEmpresa = texto(*e, QStringLiteral("CSTICMS"));
        a.csosnEmpresa = texto(*e, QStringLiteral("CSOSN"));
        a.regime = texto(*e, QStringLiteral("REGIMEEMP"));
        a.ufEmpresa = texto(*e, QStringLiteral("UFCID"));
    }
    return a;
}

/// The supplier with this CNPJ/CPF, 0 when none.
int fornecedorDoEmitente(TADOConnection& conn, const QString& cnpj)
{
    // The lowest CODFOR among the matches is taken, and it is used only when its CNPFOR text
    // equals the given CNPJ exactly; any other case gives 0.
    auto q = abre(conn, QStringLiteral("select CODFOR, CNPFOR from fornecedor where cnpfor = :c order by codfor"), {{QStringLiteral("c"), cnpj}});
    if (q->Eof() || texto(*q, QStringLiteral("CNPFOR")) != cnpj)
        return 0;
    return q->FieldByName(QStringLiteral("CODFOR"))->AsInteger();
}

// Inserts the supplier from the note's issuer and returns its CODFOR. The city is looked up by
// IBGE code and left null when unknown. The trade name falls back to the company name when blank.
// The house number goes through numeroDoEndereco. Its customer is then registered, so a later
// purchase return finds one.
int cadastraFornecedor(TADOConnection& conn, const TNFe& nfe, const QDate& hoje)
{
    const TEmit& e = nfe.Emit;
    const TenderEmit& end = e.enderEmit;
    auto cidade = abre(conn, QStringLiteral("select CODCID from cidade where codibge = :i order by codcid"), {{QStringLiteral("i"), end.cMun}});
    const QVariant codcid = cidade->Eof() ? QVariant() : QVariant(cidade->FieldByName(QStringLiteral("CODCID"))->AsInteger());
    const QString fantasia = e.xFant.trimmed().isEmpty() ? e.xNome : e.xFant;
    const QString cep = QString::number(end.CEP);
    const int numero = numeroDoEndereco(end.nro);
    executa(conn,
            QStringLiteral("insert into fornecedor (ADMFOR, FANFOR, RAZFOR, ENDFOR, NUMFOR, BAIFOR, CEPFOR, TELFOR, CNPFOR, IEFOR, "
                           "CIDFOR, OBSFOR) values (:adm, :fan, :raz, :end, :num, :bai, :cep, :tel, :cnp, :ie, :cid, :obs)"),
            {{QStringLiteral("adm"), hoje},     {QStringLiteral("fan"), fantasia},  {QStringLiteral("raz"), e.xNome},
             {QStringLiteral("end"), end.xLgr}, {QStringLiteral("num"), numero},    {QStringLiteral("bai"), end.xBairro},
             {QStringLiteral("cep"), cep},      {QStringLiteral("tel"), end.fone},  {QStringLiteral("cnp"), e.CNPJCPF},
             {QStringLiteral("ie"), e.IE},      {QStringLiteral("cid"), codcid},    {QStringLiteral("obs"), kObsFornecedor}});
    // ultimoId is read right after this insert, before clienteDoFornecedor inserts the customer,
    // so it is the supplier's key.
    const int codfor = int(ultimoId(conn));

    clienteDoFornecedor(conn, codfor, hoje);
    return codfor;
}

/// The invoice of this supplier CNPJ and number, 0 when none.
qint64 notaRegistrada(TADOConnection& conn, const QString& cnpj, int numero)
{
    // Matches on the supplier's CNPJ, not on its code, so a note of the same number from another
    // registration with the same CNPJ also counts as imported.
    auto q = abre(conn, QStringLiteral("select nfentrada.codnfe from nfentrada inner join fornecedor on (nfentrada.codfor=fornecedor.codfor) "
                                       "where fornecedor.cnpfor = :c and nfentrada.numenfe = :n order by nfentrada.codnfe"),
                  {{QStringLiteral("c"), cnpj}, {QStringLiteral("n"), numero}});
    if (q->Eof())
        return 0;
    // With several matches the last row, the highest codnfe, is returned.
    q->Last();
    return q->Fields(0)->AsLargeInt();
}

QString ufDoFornecedor(TADOConnection& conn, int codfor)
{
    // The left join gives an empty UF when the supplier has no city; a missing supplier also gives
    // an empty text, and importa treats both as out of state.
    auto q = abre(conn, QStringLiteral("select cidade.UFCID from fornecedor left join cidade on cidade.codcid = fornecedor.cidfor "
                                       "where fornecedor.codfor = :f"),
                  {{QStringLiteral("f"), codfor}});
    return q->Eof() ? QString() : texto(*q, QStringLiteral("UFCID"));
}

// Inserts the invoice header with model '55' and returns its new codnfe. ENTRNFE receives the
// document's emission date, while EMISNFE and HORANFE receive o.hoje and o.agora. The raw XML is
// stored as UTF-8 bytes.
qint64 gravaCabecalho(TADOConnection& conn, const TNFe& nfe, const QString& chave, const QString& xml, int codfor, int codcof,
                      const Opcoes& o)
{
    const TICMSTot& t = nfe.total.ICMSTot;
    const bool temVolume = nfe.transp.vol.Count() > 0;
    // Only the first transport volume is recorded; with no volumes the six volume columns are
    // written as null.
    const TVolCollectionItem* vol = temVolume ? &nfe.transp.vol[0] : nullptr;
    executa(conn,
            QStringLiteral("insert into nfentrada (NUMENFE, CODFOR, MODELO, CHAVE, SERIE, CODCAI, ARQXML, CODCOF, ENTRNFE, EMISNFE, "
                           "HORANFE, BICMNFE, VICMNFE, BSUBNFE, VSUBNFE, IPINFE, PISNFE, COFINSNFE, OUTRNFE, VOUTNFE, FRETNFE, DESPNFE, "
                           "VLRNFE, TOTNFE, TRANSPORTADORA, QTDVOL, PESOLIQUIDO, PESOBRUTO, ESPECIE, MARCA, NUMERACAO) values (:num, "
                           ":for, '55', :cha, :ser, :cai, :xml, :cof, :ent, :emi, :hor, :bc, :icm, :bcst, :st, :ipi, :pis, :cofins, "
                           ":seg, :out, :fre, :des, :prod, :tot, :tra, :qvol, :pl, :pb, :esp, :mar, :nvol)"),
            {{QStringLiteral("num"), nfe.ide.nNF},
             {QStringLiteral("for"), codfor},
             {QStringLiteral("cha"), chave},
             {QStringLiteral("ser"), nfe.ide.serie},
             {QStringLiteral("cai"), o.caixa},
             {QStringLiteral("xml"), xml.toUtf8()},
             {QStringLiteral("cof"), codcof},
             {QStringLiteral("ent"), nfe.ide.dEmi.date()},
             {QStringLiteral("emi"), o.hoje},
             {QStringLiteral("hor"), o.agora},
             {QStringLiteral("bc"), dinheiro(t.vBC)},
             {QStringLiteral("icm"), dinheiro(t.vICMS)},
             {QStringLiteral("bcst"), dinheiro(t.vBCST)},
             {QStringLiteral("st"), dinheiro(t.vST)},
             {QStringLiteral("ipi"), dinheiro(t.vIPI)},
             {QStringLiteral("pis"), dinheiro(t.vPIS)},
             {QStringLiteral("cofins"), dinheiro(t.vCOFINS)},
             {QStringLiteral("seg"), dinheiro(t.vSeg)},
             {QStringLiteral("out"), dinheiro(t.vOutro)},
             {QStringLiteral("fre"), dinheiro(t.vFrete)},
             {QStringLiteral("des"), dinheiro(t.vDesc)},
             {QStringLiteral("prod"), dinheiro(t.vProd)},
             {QStringLiteral("tot"), dinheiro(t.vNF)},
             {QStringLiteral("tra"), nfe.transp.transporta.xNome},
             {QStringLiteral("qvol"), vol ? QVariant(vol->qVol) : QVariant()},
             {QStringLiteral("pl"), vol ? dinheiro(vol->pesoL) : QVariant()},
             {QStringLiteral("pb"), vol ? dinheiro(vol->pesoB) : QVariant()},
             {QStringLiteral("esp"), vol ? QVariant(vol->esp) : QVariant()},
             {QStringLiteral("mar"), vol ? QVariant(vol->marca) : QVariant()},
             {QStringLiteral("nvol"), vol ? QVariant(vol->nVol) : QVariant()}});
    return ultimoId(conn);
}

/// The CFOP number of the invoice: that of its CODCOF, else the first usual entry CFOP (and
/// the invoice takes its code).
int cfopDaNota(TADOConnection& conn, qint64 codnfe, int codcof, bool foraDoEstado)
{
    // A CODCOF with a CFOP wins. With no such row (a zero cof1 from an empty config, for instance)
    // the fallback takes the lower of the two listed codes for the state side. Failing that, it
    // takes the lowest CFOP below 5000. When the table has none, 0 is returned and the header
    // keeps its CODCOF.
    auto q = abre(conn, QStringLiteral("select COFCOF from cof where codcof = :c"), {{QStringLiteral("c"), codcof}});
    if (!q->Eof() && !q->FieldByName(QStringLiteral("COFCOF"))->IsNull())
        return q->FieldByName(QStringLiteral("COFCOF"))->AsInteger();
    auto alt = abre(conn, foraDoEstado ? QStringLiteral("select CODCOF, COFCOF from cof where cofcof = 2102 or cofcof = 2403 order by cofcof")
                                       : QStringLiteral("select CODCOF, COFCOF from cof where cofcof = 1102 or cofcof = 1403 order by cofcof"));
    if (alt->Eof())
        alt = abre(conn, QStringLiteral("select CODCOF, COFCOF from cof where cofcof < 5000 order by cofcof"));
    if (alt->Eof())
        return 0;
    // The header is rewritten with the fallback's CODCOF, so the stored code matches the CFOP
    // returned.
    executa(conn, QStringLiteral("update nfentrada set codcof = :c where codnfe = :n"),
            {{QStringLiteral("c"), alt->FieldByName(QStringLiteral("CODCOF"))->AsInteger()}, {QStringLiteral("n"), codnfe}});
    return alt->FieldByName(QStringLiteral("COFCOF"))->AsInteger();
}

// Writes the invoice's payables from its duplicates. None writes nothing. A single one goes
// through nfentrada::gravaVencimentos as one instalment. Several are each written straight into
// nfentradavenc and pagar, numbered from 1.
void gravaParcelas(TADOConnection& conn, const TNFe& nfe, qint64 codnfe, int codfor, const Opcoes& o)
{
    const TDupCollection& dups = nfe.cobr.dup;
    if (dups.Count() == 0)
        return;
    const QDate emissaoDoc = nfe.ide.dEmi.date();
    if (dups.Count() == 1) {
        const TDupCollectionItem& d = dups[0];
        nfentrada::Vencimento v;
        v.codnfe = codnfe;
        v.plano = 1;
        v.banco = 1;
        v.valor = d.vDup;
        v.parcelas = 1;
        // The single due date is never before the emission: emitted on day 10 and due on day 5
        // gives day 10; an invalid emission date keeps the due date.
        v.primeiro = emissaoDoc.isValid() && emissaoDoc > d.dVenc.date() ? emissaoDoc : d.dVenc.date();
        v.hora = o.agora;
        nfentrada::gravaVencimentos(conn, v);
        return;
    }
    int n = 0;
    for (const auto& d : dups) {
        ++n;
        executa(conn, QStringLiteral("INSERT INTO nfentradavenc (CODNFE, NUMVEN, CODVEN, DATVEN, VLRVEN, CODBAN) VALUES (:n, :num, 2, :dat, :val, 1)"),
                {{QStringLiteral("n"), codnfe}, {QStringLiteral("num"), n}, {QStringLiteral("dat"), d->dVenc.date()},
                 {QStringLiteral("val"), dinheiro(d->vDup)}});
        // Each payable is numbered "note/instalment", so the third duplicate of note 1234 becomes
        // "1234/3"; both value columns get the duplicate's value.
        executa(conn,
                QStringLiteral("INSERT INTO pagar (CODPAG, NUMPAG, CONPAG, TIPPAG, CODFOR, CODPLA, CODNFE, EMIPAG, VENPAG, PAGAGO, VLRPAG, "
                               "VLRAGO, CHEPAG, CHDPAG, CODBAN, OBSPAG, HORAPAG, CODCAI) VALUES (null, :num, 'N', 'à Prazo', :for, 3, "
                               ":nfe, :emi, :ven, null, :val, :val, null, null, 1, null, :hor, 0)"),
                {{QStringLiteral("num"), QStringLiteral("%1/%2").arg(nfe.ide.nNF).arg(n)},
                 {QStringLiteral("for"), codfor},
                 {QStringLiteral("nfe"), codnfe},
                 {QStringLiteral("emi"), o.hoje},
                 {QStringLiteral("ven"), d->dVenc.date()},
                 {QStringLiteral("val"), dinheiro(d->vDup)},
                 {QStringLiteral("hor"), o.agora.toString(QStringLiteral("hh:mm:ss"))}});
    }
}

/// The NCM row of `codigo` (created when missing): CODNCM and CODIGO.
std::pair<int, QString> ncmDoItem(TADOConnection& conn, const QString& codigo, const TNFe& nfe, int codfor, const Ajustes& a)
{
    auto q = abre(conn, QStringLiteral("select CODNCM, CODIGO from ncm where codigo = :c order by codncm"), {{QStringLiteral("c"), codigo}});
    if (!q->Eof())
        return {q->FieldByName(QStringLiteral("CODNCM"))->AsInteger(), texto(*q, QStringLiteral("CODIGO"))};
    // A new NCM is described with the note number and the supplier's trade name, read back from
    // fornecedor since the supplier may have just been inserted.
    auto f = abre(conn, QStringLiteral("select FANFOR from fornecedor where codfor = :f"), {{QStringLiteral("f"), codfor}});
    const QString fantasia = f->Eof() ? QString() : texto(*f, QStringLiteral("FANFOR"));
    executa(conn, QStringLiteral("insert into ncm (CODIGO, DESCRICAO, ALINACIONAL, ALIINTERNACIONAL) values (:c, :d, 0, 0)"),
            {{QStringLiteral("c"), codigo},
             {QStringLiteral("d"), QStringLiteral("NCM cadastrado através da importação da Nota: %1/%2").arg(nfe.ide.nNF).arg(fantasia)}});
    const int codncm = int(ultimoId(conn));
    // Only in "Regime Normal" are the per-state ICMS rates copied, and only when the first
    // icmspadrao row has an AC rate above zero; otherwise the new NCM keeps no rates here.
    if (a.regime == QLatin1String("Regime Normal")) {
        auto padrao = abre(conn, QStringLiteral("select * from icmspadrao limit 1"));
        if (!padrao->Eof() && valor(*padrao, QStringLiteral("AC")) > Currency()) {
            QStringList sets;
            Params params{{QStringLiteral("k"), codncm}};
            // For "AC" this adds "ICMSAC = :AC" and a parameter AC with icmspadrao's AC value,
            // giving one set clause and one parameter per state.
            for (const QString& uf : kEstados) {
                sets << QStringLiteral("ICMS%1 = :%1").arg(uf);
                params.emplace_back(uf, padrao->FieldByName(uf)->Value());
            }
            executa(conn, QStringLiteral("update ncm set %1 where codncm = :k").arg(sets.join(QStringLiteral(", "))), params);
        }
    }
    return {codncm, codigo};
}

int unidadeDoItem(TADOConnection& conn, const QString& uCom)
{
    // The unit is matched on at most three characters of the trimmed text, so " CAIXA" looks up
    // and, when missing, creates "CAI".
    const QString desuni = uCom.trimmed().left(3);
    auto q = abre(conn, QStringLiteral("select CODUNI from unidade where desuni = :d order by coduni"), {{QStringLiteral("d"), desuni}});
    if (!q->Eof())
        return q->FieldByName(QStringLiteral("CODUNI"))->AsInteger();
    executa(conn, QStringLiteral("insert into unidade (DESUNI, MOBILEATUALIZA) values (:d, 'S')"), {{QStringLiteral("d"), desuni}});
    return int(ultimoId(conn));
}

// Stages one item without a matched product in nfentradadetalhe under this workstation. It records
// the unit and NCM, which are created when missing, and costs from custosImportados. It also
// records the CFOPs, CST and CSOSN proposed by propostaFiscal. DESPRO and DESPROORIGINAL both get
// the same description.
void estagia(TADOConnection& conn, const TDetCollectionItem& det, const TNFe& nfe, qint64 codnfe, int codfor, const Ajustes& a,
             bool grupoUnico, const QString& estacao)
{
    const TProd& p = det.prod;
    const TICMS& icms = det.imposto.ICMS;
    const int coduni = unidadeDoItem(conn, p.uCom);
    const auto [codncm, codigoNcm] = ncmDoItem(conn, p.NCM.trimmed(), nfe, codfor, a);
    const CustosImportados c = custosImportados(p.vUnCom, p.qCom, p.vDesc, det.imposto.IPI.vIPI, p.vFrete, icms.vICMSST, p.vOutro);
    const PropostaFiscal f = propostaFiscal(p.CFOP, a.numenfs, a.numenfc, a.cstEmpresa, a.csosnEmpresa);
    const QString descricao = nfentrada::cadeiaLonga(p.xProd, 119);
    executa(conn,
            QStringLiteral("insert into nfentradadetalhe (CODNFE, IDEPRO, DESPRO, DESPROORIGINAL, CODFOR, CODUNI, CODIGONCM, CODNCM, CODGRU, "
                           "CODSEC, CUSPRO, CUSTOBRUTO, FRETE, IPI, ICMSST, DESCONTO, VOUTDESP, QTDPRO, CFOP, CFOPD, CFOPF, CSTICMS, CSOSN, "
                           "ORIGEM, CEST, GTINEAN, QTMPRO, ATAPRO, ESTACAO) values (:nfe, :ide, :des, :des, :for, :uni, :ncm, :codncm, :gru, "
                           ":gru, :cus, :bru, :fre, :ipi, :st, :desc, :out, :qtd, :cfop, :cfopd, :cfopf, :cst, :csosn, '0', :cest, :gtin, "
                           "0, 0, :est)"),
            {{QStringLiteral("nfe"), codnfe},
             {QStringLiteral("ide"), cadeiaCurta(p.cProd, 18)},
             {QStringLiteral("des"), descricao},
             {QStringLiteral("for"), codfor},
             {QStringLiteral("uni"), coduni},
             {QStringLiteral("ncm"), codigoNcm},
             {QStringLiteral("codncm"), codncm},
             {QStringLiteral("gru"), grupoUnico ? QVariant(1) : QVariant()},
             {QStringLiteral("cus"), dinheiro(c.custo)},
             {QStringLiteral("bru"), dinheiro(c.custoBruto)},
             {QStringLiteral("fre"), opcional(c.frete)},
             {QStringLiteral("ipi"), dinheiro(c.ipi)},
             {QStringLiteral("st"), dinheiro(c.icmsst)},
             {QStringLiteral("desc"), dinheiro(c.desconto)},
             {QStringLiteral("out"), opcional(c.outras)},
             {QStringLiteral("qtd"), dinheiro(quantidadeImportada(p.qCom, a.mantemFracao))},
             {QStringLiteral("cfop"), inteiro(p.CFOP)},
             {QStringLiteral("cfopd"), opcional(f.cfopDentro)},
             {QStringLiteral("cfopf"), opcional(f.cfopFora)},
             {QStringLiteral("cst"), f.cstIcms.isEmpty() ? QVariant() : QVariant(f.cstIcms)},
             {QStringLiteral("csosn"), opcional(f.csosn)},
             {QStringLiteral("cest"), p.CEST.trimmed().isEmpty() ? QVariant() : QVariant(p.CEST.trimmed())},
             {QStringLiteral("gtin"), p.cEAN.trimmed().isEmpty() ? QVariant() : QVariant(p.cEAN.trimmed())},
             {QStringLiteral("est"), estacao}});
}

/// The CEST row of `cest`, created when missing.
void garanteCest(TADOConnection& conn, const QString& cest)
{
    // Only the CEST code is looked up; a missing one is inserted with a fixed description so the
    // product's CEST set in entraItem has a row.
    auto q = abre(conn, QStringLiteral("select CODCES from cest where cest = :c"), {{QStringLiteral("c"), cest}});
    if (q->Eof())
        executa(conn, QStringLiteral("insert into cest (CEST, DESCRICAO) values (:c, 'CEST cadastrado pela importação de NF/XML.')"),
                {{QStringLiteral("c"), cest}});
}

// Enters one note item into nfentradaprod. An item with a matched product and a non-zero total
// goes through nfentrada::gravaItem. Any other item gets a bare row that moves nothing. Both paths
// end with the same tax update on the row's codaut, and items with no product add one to
// semProduto.
void entraItem(TADOConnection& conn, const TDetCollectionItem& det, qint64 codnfe, int cfopNota, const Ajustes& a,
               const nfentrada::Configuracao& cfg, const QDate& hoje, int& semProduto)
{
    const TProd& p = det.prod;
    const TImposto& imp = det.imposto;
    const int codpro = produtoDoPar(conn, nfentrada::cadeiaLonga(p.cProd, nfentrada::kTamanhoCodigoPar),
                                    nfentrada::cadeiaLonga(p.xProd, nfentrada::kTamanhoDescricaoPar));
    const QString cest = p.CEST.trimmed();
    // The item's own CFOP is mapped through COFENTRADA of the lowest matching CODCOF; a missing or
    // non-positive mapping falls back to the note's CFOP.
    auto cof = abre(conn, QStringLiteral("select COFENTRADA from cof where cofcof = :c order by codcof"), {{QStringLiteral("c"), inteiro(p.CFOP)}});
    const int entrada = cof->Eof() ? 0 : cof->FieldByName(QStringLiteral("COFENTRADA"))->AsInteger();
    const int cfop = entrada >= 1 ? entrada : cfopNota;

    std::optional<Currency> margem;
    if (codpro != 0) {
        auto pro = abre(conn, QStringLiteral("select CEST, LUCPRO from produto where codpro = :p"), {{QStringLiteral("p"), codpro}});
        // The product takes the item's CEST only when the item has one and the product's is blank;
        // an existing product CEST is never replaced.
        if (!cest.isEmpty() && texto(*pro, QStringLiteral("CEST")).trimmed().isEmpty()) {
            garanteCest(conn, cest);
            executa(conn, QStringLiteral("update produto set CEST = :c where codpro = :p"), {{QStringLiteral("c"), cest}, {QStringLiteral("p"), codpro}});
        }
        // A null LUCPRO leaves margem empty, which is kept apart from a zero margin in the item
        // passed to gravaItem.
        if (!pro->FieldByName(QStringLiteral("LUCPRO"))->IsNull())
            margem = valor(*pro, QStringLiteral("LUCPRO"));
    }
    const Currency quantidade = quantidadeImportada(p.qCom, a.mantemFracao);
    // A zero product value falls back to the unit price: vProd 0 and vUnCom 12.5 give a total of
    // 12.50.
    const Currency total = p.vProd.isZero() ? Currency::fromDouble(p.vUnCom) : p.vProd;
    const QString descricao = nfentrada::cadeiaLonga(p.xProd, 119);
    const QString codigo = nfentrada::cadeiaLonga(p.cProd, 60);

    qint64 codaut = 0;
    // A matched product with a zero total also takes the bare-row path, with CODPRO filled but
    // without counting in semProduto.
    if (codpro != 0 && !total.isZero()) {
        nfentrada::Item item;
        item.codnfe = codnfe;
        item.codpro = codpro;
        item.quantidade = quantidade;
        item.total = total;
        item.frete = p.vFrete;
        item.desconto = p.vDesc;
        item.ipi = imp.IPI.vIPI;
        item.icmsst = imp.ICMS.vICMSST;
        item.margem = margem;
        item.cfop = cfop;
        item.descricaoImportada = descricao;
        item.codigoImportado = codigo;
        codaut = nfentrada::gravaItem(conn, item, cfg, hoje);
    } else {
        // Left for the user to complete by hand: the line without a product moves nothing.
        executa(conn,
                QStringLiteral("insert into nfentradaprod (CODNFE, CODPRO, QTDPRO, TOTPRO, FRETE, DESCONTO, IPI, ICMSST, CFOP, DESPROIMPORTADO, "
                               "CODIGOIMPORTADO) values (:nfe, :pro, :qtd, :tot, :fre, :des, :ipi, :st, :cfop, :dim, :cim)"),
                {{QStringLiteral("nfe"), codnfe},
                 {QStringLiteral("pro"), codpro != 0 ? QVariant(codpro) : QVariant()},
                 {QStringLiteral("qtd"), dinheiro(quantidade)},
                 {QStringLiteral("tot"), dinheiro(total)},
                 {QStringLiteral("fre"), dinheiro(p.vFrete)},
                 {QStringLiteral("des"), dinheiro(p.vDesc)},
                 {QStringLiteral("ipi"), dinheiro(imp.IPI.vIPI)},
                 {QStringLiteral("st"), dinheiro(imp.ICMS.vICMSST)},
                 {QStringLiteral("cfop"), cfop},
                 {QStringLiteral("dim"), descricao},
                 {QStringLiteral("cim"), codigo}});
        // The bare row's codaut is read right after its insert, so the tax update below targets
        // it.
        codaut = ultimoId(conn);
        if (codpro == 0)
            ++semProduto;
    }
    // The tax update runs for both paths. A GTIN of five characters or fewer is written as null,
    // and CFOPS keeps the supplier's CFOP while CFOP holds the mapped one.
    executa(conn,
            QStringLiteral("update nfentradaprod set BASE = :b, ICMS = :i, ALIQUOTAICMS = :ai, BASEST = :bs, ALIQUOTAST = :as, "
                           "ALIQUOTAMVAST = :am, ALIQUOTAIPI = :ap, VOUTDESP = :vo, ALIQUOTAPIS = :pp, VALORPIS = :vp, ALIQUOTACOFINS = :pc, "
                           "VALORCOFINS = :vc, CFOPS = :cs, GTINEAN = :g, NCM = :n, CEST = :ce where codaut = :a"),
            {{QStringLiteral("b"), dinheiro(imp.ICMS.vBC)},
             {QStringLiteral("i"), dinheiro(imp.ICMS.vICMS)},
             {QStringLiteral("ai"), dinheiro(imp.ICMS.pICMS)},
             {QStringLiteral("bs"), dinheiro(imp.ICMS.vBCST)},
             {QStringLiteral("as"), dinheiro(imp.ICMS.pICMSST)},
             {QStringLiteral("am"), dinheiro(imp.ICMS.pMVAST)},
             {QStringLiteral("ap"), dinheiro(imp.IPI.pIPI)},
             {QStringLiteral("vo"), dinheiro(p.vOutro)},
             {QStringLiteral("pp"), dinheiro(imp.PIS.pPIS)},
             {QStringLiteral("vp"), dinheiro(imp.PIS.vPIS)},
             {QStringLiteral("pc"), dinheiro(imp.COFINS.pCOFINS)},
             {QStringLiteral("vc"), dinheiro(imp.COFINS.vCOFINS)},
             {QStringLiteral("cs"), inteiro(p.CFOP)},
             {QStringLiteral("g"), p.cEAN.trimmed().size() > 5 ? QVariant(p.cEAN.trimmed()) : QVariant()},
             {QStringLiteral("n"), p.NCM.trimmed()},
             {QStringLiteral("ce"), cest.isEmpty() ? QVariant() : QVariant(cest)},
             {QStringLiteral("a"), codaut}});
}

} // namespace

// Returns the customer with the supplier's CNPJ when its code is at least 1, else inserts one as a
// legal person copied from the supplier; 0 when the supplier does not exist.
int clienteDoFornecedor(TADOConnection& conn, int codfor, const QDate& hoje)
{
    auto f = abre(conn, QStringLiteral("select * from fornecedor where codfor = :f"), {{QStringLiteral("f"), codfor}});
    if (f->Eof())
        return 0;
    const QString cnpj = texto(*f, QStringLiteral("CNPFOR"));
    auto cliente = abre(conn, QStringLiteral("select CODCLI from cliente where CNPCLI = :c order by codcli"), {{QStringLiteral("c"), cnpj}});
    if (!cliente->Eof() && cliente->FieldByName(QStringLiteral("CODCLI"))->AsInteger() >= 1)
        return cliente->FieldByName(QStringLiteral("CODCLI"))->AsInteger();
    // The settings are read here rather than passed in, so callers outside importa get the same
    // credit-limit rule.
    const Ajustes a = leAjustes(conn);
    const QString celular = texto(*f, QStringLiteral("CELFOR"));
    // The credit limit is set only when config enables it and its value is above zero; otherwise
    // LIMITECREDITO is null.
    const QVariant limite = a.limiteCredito && a.valorLimite > Currency() ? dinheiro(a.valorLimite) : QVariant();
    executa(conn,
            QStringLiteral("insert into cliente (ADMCLI, TIPCLI, PERMISVENDA, NOMCLI, RAZCLI, CNPCLI, IEFOR, CEPCLI, ENDCLI, NUMCLI, "
                           "COMCLI, BAICLI, CODCID, TELCLI, CELCLI, CODPAIS, FAXCLI, EMACLI, MOBILEENVIA, MOBILEATUALIZA, "
                           "LIMITECREDITO) values (:adm, 'Jurídica', 'N', :nom, :raz, :cnp, :ie, :cep, :end, :num, :com, :bai, "
                           ":cid, :tel, :cel, 55, :fax, :ema, 'S', 'S', :lim)"),
            {{QStringLiteral("adm"), hoje},
             {QStringLiteral("nom"), texto(*f, QStringLiteral("FANFOR"))},
             {QStringLiteral("raz"), texto(*f, QStringLiteral("RAZFOR"))},
             {QStringLiteral("cnp"), cnpj},
             {QStringLiteral("ie"), texto(*f, QStringLiteral("IEFOR"))},
             {QStringLiteral("cep"), texto(*f, QStringLiteral("CEPFOR"))},
             {QStringLiteral("end"), texto(*f, QStringLiteral("ENDFOR"))},
             {QStringLiteral("num"), f->FieldByName(QStringLiteral("NUMFOR"))->Value()},
             {QStringLiteral("com"), texto(*f, QStringLiteral("COMFOR"))},
             {QStringLiteral("bai"), texto(*f, QStringLiteral("BAIFOR"))},
             {QStringLiteral("cid"), f->FieldByName(QStringLiteral("CIDFOR"))->Value()},
             {QStringLiteral("tel"), texto(*f, QStringLiteral("TELFOR"))},
             {QStringLiteral("cel"), celular},
             {QStringLiteral("fax"), celular.size() == 11 ? QVariant(celular) : QVariant()},
             {QStringLiteral("ema"), texto(*f, QStringLiteral("EMAFOR"))},
             {QStringLiteral("lim"), limite}});
    return int(ultimoId(conn));
}

bool cfopsPadraoConfigurados(TADOConnection& conn)
{
    // Both default entry CFOPs must be positive; a missing config row also gives false.
    auto c = abre(conn, QStringLiteral("select COF1NFE, COF2NFE from config limit 1"));
    return !c->Eof() && c->FieldByName(QStringLiteral("COF1NFE"))->AsInteger() > 0 && c->FieldByName(QStringLiteral("COF2NFE"))->AsInteger() > 0;
}

// Checks run in a fixed order: load, schema, access key, signature, and the first failure is a
// Recusa. Loader exceptions clear the notes and become kArquivoInvalido. Validator and signature
// errors are appended after a blank line. On success the note stays loaded in nfe for importa and
// guardaCopia.
QString carregaEVerifica(TZERuNFe& nfe, const QString& arquivo, const QString& pastaSchemas)
{
    nfe.NotasFiscais.Clear();
    try {
        nfe.NotasFiscais.LoadXmlFile(arquivo);
    } catch (const std::exception&) {
        nfe.NotasFiscais.Clear();
        throw Recusa(kArquivoInvalido);
    }
    if (nfe.NotasFiscais.Count() == 0)
        throw Recusa(kArquivoInvalido);
    NotaFiscal& nota = nfe.NotasFiscais.GetNote(0);
    const QString xml = nota.DocumentXml();

    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    // A document wrapped in nfeProc is validated against the processed-note schema; a bare NF-e
    // against the note schema.
    const bool processada = xml.contains(QLatin1String("<nfeProc"));
    const QString schema = QDir(pastaSchemas).filePath(processada ? QStringLiteral("procNFe_v4.00.xsd") : QStringLiteral("nfe_v4.00.xsd"));
    QString erro;
    bool valido = false;
    try {
        valido = ssl.Validar(xml, schema, erro);
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    if (!valido)
        throw Recusa(kArquivoInvalido + (erro.trimmed().isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + erro.trimmed()));

    const QString id = nota.NFe.infNFe.ID.trimmed();
    // The ID of the infNFe group carries an "NFe" prefix, so "NFe" followed by 44 digits yields
    // the 44-digit key; without the prefix the ID is tested as it is.
    const QString chave = id.startsWith(QLatin1String("NFe")) ? id.mid(3) : id;
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    if (!digitos.match(chave).hasMatch() || !IsValidAccessKey(chave))
        throw Recusa(kChaveInvalida);

    bool assinada = false;
    try {
        // The signature is checked over the infNFe group, so any change to the note's content
        // after signing fails here.
        assinada = ssl.ValidarAssinatura(xml, erro, QStringLiteral("infNFe"));
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    }
    if (!assinada)
        throw Recusa(kAssinaturaInvalida + (erro.trimmed().isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + erro.trimmed()));
    return chave;
}

// Finds the lowest product that has the supplier's code and description in the same pair slot. For
// slots 1 and 2 the condition reads "(descricao1 = :d and codigo1 = :c) or (descricao2 = :d and
// codigo2 = :c)". A code in one slot with the description in another does not match, and no match
// gives 0.
int produtoDoPar(TADOConnection& conn, const QString& codigoFornecedor, const QString& descricaoFornecedor)
{
    QStringList pares;
    for (int i = 1; i <= nfentrada::kParesPorProduto; ++i)
        pares << QStringLiteral("(descricao%1 = :d and codigo%1 = :c)").arg(i);
    auto q = abre(conn, QStringLiteral("select CODPRO from produto where %1 order by codpro").arg(pares.join(QStringLiteral(" or "))),
                  {{QStringLiteral("d"), descricaoFornecedor}, {QStringLiteral("c"), codigoFornecedor}});
    return q->Eof() ? 0 : q->FieldByName(QStringLiteral("CODPRO"))->AsInteger();
}

// Expects the component loaded and the key returned by carregaEVerifica. Supplier checks and the
// first duplicate test run before the transaction guard. Every write runs under it and is
// committed only after all items are entered. Any Recusa or NotaJaImportada thrown earlier stops
// before the commit.
Resultado importa(TADOConnection& conn, TZERuNFe& componente, const QString& chave, const Opcoes& o, const Interacao& interacao)
{
    if (componente.NotasFiscais.Count() == 0)
        throw Recusa(kArquivoInvalido);
    NotaFiscal& nota = componente.NotasFiscais.GetNote(0);
    const TNFe& nfe = nota.NFe;
    const QString cnpj = nfe.Emit.CNPJCPF.trimmed();

    Resultado r;
    r.titulo = tituloDaNota(nfe.ide.nNF, nfe.Emit.xNome);
    r.chave = chave;

    int codfor = fornecedorDoEmitente(conn, cnpj);
    if (codfor == 0) {
        const QString pergunta = QStringLiteral("O Fornecedor ") + nfe.Emit.xFant + QStringLiteral(" não encontra-se cadastrado no sistema.\r\n")
                                 + QStringLiteral("Gostaria que o sistema cadastra-se agora ?");
        // An absent callback counts as a refusal, so a caller without a question refuses unknown
        // suppliers.
        if (!interacao.cadastraFornecedor || !interacao.cadastraFornecedor(pergunta))
            throw Recusa(kFornecedorRecusado);
    } else if (const qint64 existente = notaRegistrada(conn, cnpj, nfe.ide.nNF)) {
        throw NotaJaImportada(existente);
    }

    const Ajustes a = leAjustes(conn);
    const nfentrada::Configuracao cfg = nfentrada::configuracaoDaCompra(conn);
    TransactionGuard guard(conn);
    // Staged rows left by this workstation's earlier import are removed before new ones are
    // staged.
    executa(conn, QStringLiteral("delete from nfentradadetalhe where estacao = :e"), {{QStringLiteral("e"), o.estacao}});
    if (codfor == 0)
        codfor = cadastraFornecedor(conn, nfe, o.hoje);
    // Two workstations importing the same file: the second waits here and then finds the first's.
    abre(conn, QStringLiteral("select codnfe from nfentrada where codfor = :f for update"), {{QStringLiteral("f"), codfor}});
    // Tested again under the row lock, because the first test ran before the transaction.
    if (const qint64 existente = notaRegistrada(conn, cnpj, nfe.ide.nNF))
        throw NotaJaImportada(existente);
    r.codfor = codfor;

    const QString ufFornecedor = ufDoFornecedor(conn, codfor);
    // A supplier whose state is unknown counts as out of state: UF "" or "RJ" against a company in
    // "SP" picks cof2, and only "SP" picks cof1.
    const bool foraDoEstado = ufFornecedor.isEmpty() || ufFornecedor != a.ufEmpresa;
    const int codcof = foraDoEstado ? a.cof2 : a.cof1;
    r.codnfe = gravaCabecalho(conn, nfe, chave, nota.DocumentXml(), codfor, codcof, o);
    r.cfopNota = cfopDaNota(conn, r.codnfe, codcof, foraDoEstado);
    gravaParcelas(conn, nfe, r.codnfe, codfor, o);

    if (interacao.progresso)
        interacao.progresso(QStringLiteral("Procurando por produtos não cadastrados"));
    // grupoUnico is true only when exactly one group has a section; zero or several such groups
    // leave the staged group empty.
    const bool grupoUnico = abre(conn, QStringLiteral("select count(*) from grupo where codsec is not null"))->Fields(0)->AsInteger() == 1;
    for (const auto& det : nfe.det) {
        const TProd& p = det->prod;
        if (produtoDoPar(conn, nfentrada::cadeiaLonga(p.cProd, nfentrada::kTamanhoCodigoPar),
                         nfentrada::cadeiaLonga(p.xProd, nfentrada::kTamanhoDescricaoPar)) != 0)
            continue;
        estagia(conn, *det, nfe, r.codnfe, codfor, a, grupoUnico, o.estacao);
        ++r.estagiados;
    }
    // Review happens after staging and before any item is entered. entraItem looks each pair up
    // again, so a product or pair registered during the review is matched then.
    if (r.estagiados > 0 && interacao.revisa)
        interacao.revisa(r.codnfe);

    if (interacao.progresso)
        interacao.progresso(QStringLiteral("Importando produtos"));
    // Items are entered from last to first, so their nfentradaprod rows are created in reverse
    // document order.
    for (int i = nfe.det.Count() - 1; i >= 0; --i)
        entraItem(conn, nfe.det[i], r.codnfe, r.cfopNota, a, cfg, o.hoje, r.semProduto);
    guard.commit();
    return r;
}

// Copies the loaded document to the hoje month's folder, named "MM_yyyy", under the program home.
// It returns empty text when no note is loaded, when the key is not 44 digits, or when the file
// cannot be opened or committed. QSaveFile replaces an existing copy only on commit.
QString guardaCopia(TZERuNFe& nfe, const QString& chave, const QDate& hoje)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{44}$"));
    if (nfe.NotasFiscais.Count() == 0 || !digitos.match(chave).hasMatch())
        return QString();
    const QString arquivo = ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\nfe\\Entradas\\%1\\%2-nfe.xml")
                                                             .arg(hoje.toString(QStringLiteral("MM_yyyy")), chave));
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(nfe.NotasFiscais.GetNote(0).DocumentXml().toUtf8());
    return f.commit() ? arquivo : QString();
}

} // namespace zedmar::importacao
