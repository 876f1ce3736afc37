/*
 * Fills a TZERuSintegra with the Sintegra records of a period read from the database.
 * coletaSintegra clears the object and builds a Coleta, whose constructor writes records 10 and 11
 * from the first company row together with the period and codes. It then calls each group the
 * parameters ask for, in the order 50, 53, 54, 74. Each group reads incoming invoices (nfentrada)
 * first and outgoing ones (nfsaida) after; outgoing rows are limited to invoices with an access
 * key, issued in the period, that are not NFC-e. Every 54 item and every 74 stock row also adds a
 * 75 product record through produto75.
 */
#include "fiscal/desk/sintegra/ColetaSintegra.h"

#include "fiscal/desk/sintegra/ZERuSintegra.h"
#include "platform/core/Currency.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/BoundSql.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"

#include <memory>
#include <utility>
#include <vector>

namespace zedmar::sintegra {

namespace {


// Column readers by name: text as stored, an amount read as a float and converted to Currency, and
// an integer printed without decimals.
QString texto(TADOQuery& q, const char* coluna) { return q.FieldByName(QLatin1String(coluna))->AsString(); }
Currency valor(TADOQuery& q, const char* coluna) { return Currency::fromDouble(q.FieldByName(QLatin1String(coluna))->AsFloat()); }
QString inteiro(TADOQuery& q, const char* coluna) { return QString::number(q.FieldByName(QLatin1String(coluna))->AsLargeInt()); }
/// A rate rounded to a whole number, halves to even (17.5 → 18, 12.5 → 12).
Currency aliquotaInteira(Currency c) { return abntRound(c, 0); }

// The other party of an invoice, as records 50, 53 and 54 need it. All three fields stay empty
// when the party's row is not found.
struct Parte {
    QString cpfCnpj, ie, uf;
};

// Reads the supplier and its city's state by code. A blank IEFOR after trimming is reported as
// "ISENTO". The left join keeps a supplier without a city, leaving uf empty, and with no supplier
// row every field stays empty.
Parte fornecedor(TADOConnection& conn, int codfor)
{
    auto q = data::openBound(conn, QStringLiteral("select fornecedor.CNPFOR, fornecedor.IEFOR, cidade.UFCID from fornecedor left join cidade on "
                                       "cidade.codcid = fornecedor.cidfor where fornecedor.codfor = :f"),
                  {{QStringLiteral("f"), codfor}});
    Parte p;
    if (q->Eof())
        return p;
    p.cpfCnpj = texto(*q, "CNPFOR");
    p.ie = texto(*q, "IEFOR").trimmed().isEmpty() ? QStringLiteral("ISENTO") : texto(*q, "IEFOR");
    p.uf = texto(*q, "UFCID");
    return p;
}

// For a customer, any TIPCLI other than "Física" after trimming, blank included, takes CNPCLI and
// IEFOR, with a blank IEFOR becoming "ISENTO". A "Física" customer takes CPFCLI and is always
// "ISENTO".
Parte cliente(TADOConnection& conn, int codcli)
{
    auto q = data::openBound(conn, QStringLiteral("select cliente.TIPCLI, cliente.CNPCLI, cliente.CPFCLI, cliente.IEFOR, cidade.UFCID from cliente "
                                       "left join cidade on cidade.codcid = cliente.codcid where cliente.codcli = :c"),
                  {{QStringLiteral("c"), codcli}});
    Parte p;
    if (q->Eof())
        return p;
    if (texto(*q, "TIPCLI").trimmed() != QLatin1String("Física")) {
        p.cpfCnpj = texto(*q, "CNPCLI");
        p.ie = texto(*q, "IEFOR").trimmed().isEmpty() ? QStringLiteral("ISENTO") : texto(*q, "IEFOR");
    } else {
        p.cpfCnpj = texto(*q, "CPFCLI");
        p.ie = QStringLiteral("ISENTO");
    }
    p.uf = texto(*q, "UFCID");
    return p;
}

// Insurance, freight and other expenses of the invoice header are summed and rounded to cents when
// at least one of them is positive; otherwise the result is zero. Example: 5.00, 2.50 and 0 give
// 7.50, while all three at zero or below give 0.
Currency outrosCustos(TADOQuery& q)
{
    const Currency seg = valor(q, "VSEGNFS"), fre = valor(q, "FRETNFS"), out = valor(q, "VOUTNFS");
    if (seg > Currency() || fre > Currency() || out > Currency())
        return round2(seg + fre + out);
    return Currency();
}

// Incoming items joined with their invoice and product, with no where clause of its own: each
// caller appends its filter and group by, and the sums cover each group so formed. The left join
// keeps an item whose product row is gone, leaving its description empty.
const QString kEntradas = QStringLiteral(
    "select nfentrada.serie, nfentradaprod.codpro, nfentrada.codfor, nfentrada.emisnfe, nfentrada.numenfe, sum(nfentradaprod.base) as TotalBase, "
    "sum(nfentradaprod.ICMS) as TotalICMS, nfentradaprod.aliquotaicms, sum(nfentradaprod.basest) as basest, sum(nfentradaprod.icmsst) as icmsst, "
    "nfentradaprod.totpro, nfentradaprod.qtdpro, nfentradaprod.frete, sum(nfentradaprod.frete) as TotalFrete, sum(nfentradaprod.totpro) as TotalContabil, "
    "nfentradaprod.cfop, nfentradaprod.codnfe, produto.despro as descricao, produto.coduni as CODUNI "
    "from nfentrada inner join nfentradaprod on (nfentrada.codnfe = nfentradaprod.codnfe) "
    "left join produto on (produto.codpro = nfentradaprod.codpro) ");
// Outgoing items together with the header's freight, insurance and other expenses, the CONFCST60
// flag and the product's description and unit. Like kEntradas, the caller supplies the filter and
// the grouping.
const QString kSaidas = QStringLiteral(
    "select nfsaida.cancelada, nfsaida.codnfs, nfsaidaprod.codpro, nfsaida.codcli, nfsaida.emisnfs, nfsaida.numenfs, sum(nfsaidaprod.totpro) as TotalBase, "
    "sum(nfsaidaprod.VALORICMS) as TotalICMS, nfsaidaprod.ALIQUOTAICMS, sum(nfsaidaprod.VALORSUB) as TotalST, sum(nfsaidaprod.bcsub) as TotalBCST, "
    "nfsaidaprod.AQUIQUOTASUB, nfsaida.FRETNFS, nfsaida.VSEGNFS, nfsaida.VOUTNFS, nfsaidaprod.totpro, nfsaidaprod.qtdpro, "
    "sum(nfsaidaprod.totpro) as TotalContabil, nfsaidaprod.cfop, nfsaidaprod.bcsub, nfsaidaprod.CSTICMS, nfsaidaprod.origem, nfsaida.CONFCST60, "
    "produto.despro as descricao, produto.coduni as CODUNI "
    "from nfsaida inner join nfsaidaprod on (nfsaida.codnfs = nfsaidaprod.codnfs) "
    "left join produto on (produto.codpro = nfsaidaprod.codpro) ");
// Authorised NF-e only: an NFC-e or an invoice without its access key is not reported.
const QString kSaidasDoPeriodo = QStringLiteral(
    "where not (coalesce(nfsaida.chavenfs, '') = '') and nfsaida.EMISNFS between :ini and :fim and not (coalesce(nfsaida.tipodoc, '') = 'NFC') ");

// Holds the connection, the target object and the parameters for one collection. It also holds the
// tax regime and the company's state, read once in the constructor. The group methods read these
// and append to the object's record lists.
class Coleta {
public:
    // Only the first company row is read. Without one, the company fields of records 10 and 11 are
    // not touched, simples_ stays false and ufEmpresa_ stays empty. The period and the structure,
    // nature and purpose codes are set either way; PurposeCode keeps only the first character of
    // finalidade.
    Coleta(TADOConnection& conn, TZERuSintegra& s, const ParametrosSintegra& p) : conn_(conn), s_(s), p_(p)
    {
        auto e = data::openBound(conn, QStringLiteral("select empresa.*, cidade.NOMCID, cidade.UFCID from empresa left join cidade on "
                                           "cidade.codcid = empresa.codcid limit 1"));
        if (!e->Eof()) {
            // The trimmed regime text must equal "Simples Nacional" exactly. Any other text counts
            // as another regime, which makes records 50 and 54 carry incoming ICMS.
            simples_ = texto(*e, "REGIMEEMP").trimmed() == QLatin1String("Simples Nacional");
            ufEmpresa_ = texto(*e, "UFCID");
            TRegistro10& r10 = s.Registro10;
            r10.Cnpj = texto(*e, "CNPEMP");
            r10.StateRegistration = texto(*e, "IEEMP");
            r10.CompanyName = texto(*e, "RAZEMP");
            r10.City = texto(*e, "NOMCID");
            r10.Uf = ufEmpresa_;
            r10.Fax = texto(*e, "TELEMP");
            TRegistro11& r11 = s.Registro11;
            r11.Street = texto(*e, "ENDEMP");
            r11.Number = texto(*e, "NUMEMP");
            r11.District = texto(*e, "BAIEMP");
            r11.Cep = texto(*e, "CEPEMP");
            r11.Contact = texto(*e, "RESEMP");
            r11.Phone = texto(*e, "TELEMP");
            r11.Complement.clear();
        }
        TRegistro10& r10 = s.Registro10;
        r10.StartDate = p.inicio;
        r10.EndDate = p.fim;
        r10.StructureCode = QString::number(p.estrutura);
        r10.NatureCode = QString::number(p.natureza);
        r10.PurposeCode = p.finalidade.left(1);
    }

    // Binds :ini and :fim to the chosen dates; every group query that filters by period uses these
    // two names.
    data::BoundValues periodo() const { return {{QStringLiteral("ini"), p_.inicio}, {QStringLiteral("fim"), p_.fim}}; }

    /// The invoice's identification that records 50 and 53 share: the other party, date, model
    /// 55, series, number, CFOP and who issued it ("T" the supplier, "P" this company).
    template <class Registro>
    void identifica(Registro& r, TADOQuery& q, bool entrada) const
    {
        // The party is looked up with one query per row, by codfor for incoming rows and by codcli
        // for outgoing ones. Outgoing invoices always get series "1"; incoming ones get their
        // serie column printed as an integer.
        const Parte outro = entrada ? fornecedor(conn_, q.FieldByName(QStringLiteral("codfor"))->AsInteger())
                                    : cliente(conn_, q.FieldByName(QStringLiteral("codcli"))->AsInteger());
        r.CpfCnpj = outro.cpfCnpj;
        r.StateRegistration = outro.ie;
        r.Uf = outro.uf;
        r.IssueDate = q.FieldByName(entrada ? QStringLiteral("emisnfe") : QStringLiteral("emisnfs"))->AsDate();
        r.Model = QStringLiteral("55");
        r.Series = entrada ? inteiro(q, "serie") : QStringLiteral("1");
        r.Number = inteiro(q, entrada ? "numenfe" : "numenfs");
        r.Cfop = inteiro(q, "cfop");
        r.Issuer = entrada ? QStringLiteral("T") : QStringLiteral("P");
    }

    // One 50 record per invoice and CFOP: grouping by cfop and invoice code turns an invoice whose
    // items carry two CFOPs into two records, each with its own sums.
    void registros50()
    {
        auto q = data::openBound(conn_, kEntradas + QStringLiteral("where nfentrada.EMISNFE between :ini and :fim "
                                                         "group by nfentradaprod.cfop, nfentradaprod.codnfe order by nfentradaprod.codnfe"),
                      periodo());
        for (q->First(); !q->Eof(); q->Next()) {
            TRegistro50 r;
            identifica(r, *q, true);
            r.TotalValue = valor(*q, "TotalContabil");
            r.OtherValue = valor(*q, "TotalFrete");
            r.Status = QStringLiteral("N");
            // Under Simples Nacional, incoming records carry no ICMS base, value or rate.
            // Otherwise the rate is rounded to a whole number.
            if (!simples_) {
                r.IcmsBase = valor(*q, "TotalBase");
                r.IcmsValue = valor(*q, "TotalICMS");
                r.IcmsRate = aliquotaInteira(valor(*q, "aliquotaicms"));
            }
            s_.Registros50.Add(std::move(r));
        }
        q = data::openBound(conn_, kSaidas + kSaidasDoPeriodo + QStringLiteral("group by nfsaidaprod.cfop, nfsaidaprod.codnfs order by nfsaidaprod.codnfs"),
                 periodo());
        for (q->First(); !q->Eof(); q->Next()) {
            TRegistro50 r;
            identifica(r, *q, false);
            const bool st60 = texto(*q, "CONFCST60") == QLatin1String("S");
            // With CONFCST60 = "S" the total is the item sum; otherwise the retained ST is added
            // to it. Example: items of 100.00 with ST of 15.00 give 115.00 without the flag and
            // 100.00 with it.
            r.TotalValue = st60 ? round2(valor(*q, "TotalContabil")) : round2(valor(*q, "TotalContabil") + valor(*q, "TotalST"));
            r.OtherValue = outrosCustos(*q);
            // Outgoing ICMS fields are filled only when the group's ICMS is positive, whatever the
            // regime, and the rate is taken as stored, without rounding.
            if (valor(*q, "TotalICMS") > Currency()) {
                r.IcmsBase = valor(*q, "TotalBase");
                r.IcmsValue = valor(*q, "TotalICMS");
                r.IcmsRate = valor(*q, "ALIQUOTAICMS");
            }
            // A cancelled invoice is still reported, with its status set to "S".
            r.Status = texto(*q, "cancelada") == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
            s_.Registros50.Add(std::move(r));
        }
    }

    // One 53 record per invoice and CFOP that has substitution tax. Items are filtered before
    // grouping, by ICMSST > 0 for incoming items and by VALORSUB > 0 for outgoing ones, so the
    // sums cover only the items with ST.
    void registros53()
    {
        auto q = data::openBound(conn_, kEntradas + QStringLiteral("where nfentradaprod.ICMSST > 0 and nfentrada.EMISNFE between :ini and :fim "
                                                         "group by nfentradaprod.cfop, nfentradaprod.codnfe order by nfentradaprod.codnfe"),
                      periodo());
        for (q->First(); !q->Eof(); q->Next()) {
            TRegistro53 r;
            identifica(r, *q, true);
            r.StBase = valor(*q, "basest");
            r.StIcmsRetained = valor(*q, "icmsst");
            r.Status = QStringLiteral("N");
            r.AnticipationCode = QStringLiteral(" ");
            s_.Registros53.Add(std::move(r));
        }
        // mid(6) drops the leading "where " of kSaidasDoPeriodo so its conditions follow the "and"
        // here. The clause must keep that six-character prefix for this to hold.
        q = data::openBound(conn_, kSaidas + QStringLiteral("where nfsaidaprod.VALORSUB > 0 and ") + kSaidasDoPeriodo.mid(6)
                            + QStringLiteral("group by nfsaidaprod.cfop, nfsaidaprod.codnfs order by nfsaidaprod.codnfs"),
                 periodo());
        for (q->First(); !q->Eof(); q->Next()) {
            TRegistro53 r;
            identifica(r, *q, false);
            r.AncillaryExpenses = outrosCustos(*q);
            r.StBase = valor(*q, "TotalBCST");
            r.StIcmsRetained = valor(*q, "TotalST");
            r.Status = texto(*q, "cancelada") == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
            r.AnticipationCode = QStringLiteral(" ");
            s_.Registros53.Add(std::move(r));
        }
    }

    // One 54 record per item row as grouped by codaut, with the item number counted within each
    // invoice.
    void registros54()
    {
        auto q = data::openBound(conn_, kEntradas + QStringLiteral("where nfentrada.EMISNFE between :ini and :fim "
                                                         "group by nfentradaprod.codaut order by nfentradaprod.codnfe, nfentradaprod.codaut"),
                      periodo());
        qint64 atual = 0;
        int item = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 codnfe = q->FieldByName(QStringLiteral("codnfe"))->AsLargeInt();
            // The query is ordered by invoice code, so an invoice's rows are adjacent and the
            // counter restarts at 1 whenever the code changes. Example: codes 7, 7, 9 give items
            // 1, 2, 1.
            item = codnfe == atual ? item + 1 : 1;
            atual = codnfe;
            // A product missing from produto leaves the joined description empty. Collection then
            // stops with the invoice's number instead of writing a record without a description.
            if (texto(*q, "descricao").isEmpty())
                throw ParadaDaColeta(QStringLiteral("Algum item da NOTA DE ENTRADA Nº: ") + inteiro(*q, "numenfe")
                                     + QStringLiteral(" foi excluído e esta em branco, favor verificar antes de prosseguir."));
            TRegistro54 r;
            r.CpfCnpj = fornecedor(conn_, q->FieldByName(QStringLiteral("codfor"))->AsInteger()).cpfCnpj;
            r.Model = QStringLiteral("55");
            r.Series = inteiro(*q, "serie");
            r.Number = inteiro(*q, "numenfe");
            r.Cfop = inteiro(*q, "cfop");
            r.Cst = QStringLiteral("090");
            r.ItemNumber = item;
            r.ProductCode = inteiro(*q, "codpro");
            r.Description = texto(*q, "descricao");
            r.Quantity = round3(valor(*q, "qtdpro"));
            r.ProductValue = valor(*q, "totpro");
            r.DiscountOrExpenses = valor(*q, "frete");
            r.StBase = valor(*q, "basest");
            if (!simples_) {
                r.IcmsRate = aliquotaInteira(valor(*q, "aliquotaicms"));
                r.IcmsBase = valor(*q, "TotalBase");
            }
            // Each incoming item also adds a 75 record, with the item's rate (zero under Simples
            // Nacional) and no NCM.
            produto75(r.ProductCode, r.IcmsRate, r.Description, q->FieldByName(QStringLiteral("CODUNI"))->Value(), QString());
            s_.Registros54.Add(std::move(r));
        }
        q = data::openBound(conn_, kSaidas + kSaidasDoPeriodo + QStringLiteral("group by nfsaidaprod.codaut order by nfsaidaprod.codnfs, nfsaidaprod.codaut"),
                 periodo());
        atual = 0;
        item = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 codnfs = q->FieldByName(QStringLiteral("codnfs"))->AsLargeInt();
            item = codnfs == atual ? item + 1 : 1;
            atual = codnfs;
            if (texto(*q, "descricao").isEmpty())
                throw ParadaDaColeta(QStringLiteral("Algum item da NOTA FISCAL DE SAÍDA Nº: ") + inteiro(*q, "numenfs")
                                     + QStringLiteral(" foi excluído e esta em branco, favor verificar antes de prosseguir."));
            TRegistro54 r;
            r.CpfCnpj = cliente(conn_, q->FieldByName(QStringLiteral("codcli"))->AsInteger()).cpfCnpj;
            r.Model = QStringLiteral("55");
            r.Series = QStringLiteral("1");
            r.Number = inteiro(*q, "numenfs");
            r.Cfop = inteiro(*q, "cfop");
            // The origin and the ICMS CST are joined and cut to three characters; for example "0"
            // and "00" give "000".
            r.Cst = (texto(*q, "origem") + texto(*q, "CSTICMS")).left(3);
            r.ItemNumber = item;
            r.ProductCode = inteiro(*q, "codpro");
            r.Description = texto(*q, "descricao");
            r.Quantity = round3(valor(*q, "qtdpro"));
            r.ProductValue = valor(*q, "totpro");
            // The header freight is split evenly over every item row of the invoice, counted with
            // a separate query, and rounded to cents. Example: 10.00 over three items gives 3.33
            // each. Without positive freight the field is left as constructed.
            const Currency frete = valor(*q, "FRETNFS");
            if (frete > Currency()) {
                auto n = data::openBound(conn_, QStringLiteral("select count(*) from nfsaidaprod where codnfs = :n"), {{QStringLiteral("n"), codnfs}});
                const int linhas = n->Fields(0)->AsInteger();
                if (linhas > 0)
                    r.DiscountOrExpenses = round2(frete / Currency(linhas));
            }
            r.IcmsRate = valor(*q, "ALIQUOTAICMS");
            // The ICMS base is the item total only when the rate is at least 1. A lower rate, such
            // as 0, reports a zero base.
            r.IcmsBase = r.IcmsRate >= Currency(1) ? valor(*q, "totpro") : Currency();
            // The ST base is reported only when the item has a positive ST rate and the invoice is
            // not flagged CONFCST60.
            if (valor(*q, "AQUIQUOTASUB") > Currency() && texto(*q, "CONFCST60") != QLatin1String("S"))
                r.StBase = round2(valor(*q, "bcsub"));
            produto75(r.ProductCode, r.IcmsRate, r.Description, q->FieldByName(QStringLiteral("CODUNI"))->Value(), QString());
            s_.Registros54.Add(std::move(r));
        }
    }

    void registros74()
    {
        // Checked before anything runs, so without a projection date neither the product update
        // nor any 74 record happens.
        if (!p_.projecao.isValid())
            throw ParadaDaColeta(QStringLiteral("É necessário informar a data de projeção do arquivo 74."));
        // Writes to the product table: products whose invisivel is null become 'N', and so the
        // select below includes them.
        conn_.Execute(QStringLiteral("update produto set invisivel = 'N' where invisivel is null"));
        auto q = data::openBound(conn_, QStringLiteral("select CODPRO, DESPRO, QTDPRO, CUSPRO, CODUNI, CODIGONCM from produto "
                                            "where invisivel = 'N' and qtdpro > 0 order by despro"));
        for (q->First(); !q->Eof(); q->Next()) {
            // The same product code as the 54 records, so a product bought in the period and in
            // stock has one 75 record.
            const QString codigo = inteiro(*q, "CODPRO");
            const Currency quantidade = round3(valor(*q, "QTDPRO"));
            TRegistro74 r;
            r.InventoryDate = p_.projecao;
            r.ProductCode = codigo;
            r.Quantity = quantidade;
            // The value is the unit cost times the rounded quantity, rounded to cents. Example:
            // cost 2.50 and quantity 3.000 give 7.50.
            r.Value = round2(valor(*q, "CUSPRO") * quantidade);
            r.PossessionCode = QStringLiteral("1");
            r.OwnerUf = ufEmpresa_;
            s_.Registros74.Add(std::move(r));
            const QString ncm = texto(*q, "CODIGONCM").trimmed();
            // Every stock row also adds a 75 record, with zero rate and the product's trimmed NCM.
            produto75(codigo, Currency(), texto(*q, "DESPRO"), q->FieldByName(QStringLiteral("CODUNI"))->Value(), ncm);
        }
    }

private:
    // Builds a 75 record with the dates of record 10, so the constructor must have set them first,
    // and appends it. The unit is DESUNI trimmed and cut to six characters, or "UN" when coduni
    // matches no unit row.
    void produto75(const QString& codigo, Currency aliquota, const QString& descricao, const QVariant& coduni, const QString& ncm)
    {
        TRegistro75 r;
        r.ProductCode = codigo;
        r.IcmsRate = aliquota;
        r.StartDate = s_.Registro10.StartDate;
        r.EndDate = s_.Registro10.EndDate;
        r.Description = descricao;
        r.Ncm = ncm;
        auto u = data::openBound(conn_, QStringLiteral("select DESUNI from unidade where coduni = :u"), {{QStringLiteral("u"), coduni}});
        r.Unit = u->Eof() ? QStringLiteral("UN") : texto(*u, "DESUNI").trimmed().left(6);
        s_.Registros75.Add(std::move(r));
    }

    TADOConnection& conn_;
    TZERuSintegra& s_;
    const ParametrosSintegra& p_;
    bool simples_ = false;
    QString ufEmpresa_;
};

} // namespace

std::pair<QDate, QDate> periodoPadrao(const QDate& hoje)
{
    // Gives the previous calendar month, first to last day: any day of May gives 1 to 30 April.
    // January does not step back into the previous year; it gives January of the same year.
    const QDate mes = hoje.month() == 1 ? QDate(hoje.year(), 1, 1) : QDate(hoje.year(), hoje.month() - 1, 1);
    return {mes, QDate(mes.year(), mes.month(), mes.daysInMonth())};
}

void coletaSintegra(TADOConnection& conn, TZERuSintegra& sintegra, const ParametrosSintegra& p)
{
    // ClearRecords runs first, so a second collection does not add to the records of an earlier
    // one.
    sintegra.ClearRecords();
    Coleta c(conn, sintegra, p);
    // The groups run in this fixed order whatever is chosen. A ParadaDaColeta thrown by one group
    // leaves the records already appended by earlier groups in the object.
    if (p.gera50)
        c.registros50();
    if (p.gera53)
        c.registros53();
    if (p.gera54)
        c.registros54();
    if (p.gera74)
        c.registros74();
}

} // namespace zedmar::sintegra
