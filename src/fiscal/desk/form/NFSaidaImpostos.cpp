// The item tax grid: cell by cell corrections of the items' classification and taxes, with the
// question whether a value is to be applied to every item of the invoice.
//
// An answer belongs to the edit it was given in and to the invoice it was given on: the
// finished edit applies it and forgets it, and an edit that does not finish, or a change of
// invoice, drops it, so no answer waits to be written to another invoice later.

#include "fiscal/desk/form/NFSaidaImpostos.h"

#include "fiscal/desk/form/NFSaidaComum.h"
#include "fiscal/desk/form/UNFSaida.h"

#include "data/DM.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

#include <QLineEdit>
#include <QTimer>
#include <stdexcept>

namespace zedmar {

using namespace nfsaidaform;

const QList<ColunaImposto>& colunasImposto()
{
    static const QList<ColunaImposto> c = {
        {"NPEDIDOCOMPRA", "Nº It."},      {"ide", "Cód. Fábrica", true},     {"des", "Descrição", true},
        {"QTDPRO", "Qtd.", true},         {"UNPRO", "UN"},                   {"PREPRO", "Preço", true},
        {"TOTPRO", "Total", true},        {"CODIGONCM", "NCM"},              {"cEAN", "GTIN/EAN"},
        {"CFOP", "CFOP"},                 {"ORIGEM", "Origem"},              {"CSOSN", "CSOSN"},
        {"CSTICMS", "CST ICMS"},          {"BCICMS", "BC ICMS"},             {"ALIQUOTAICMS", "A. ICMS"},
        {"VALORICMS", "Valor ICMS"},      {"ALIICMSDIFAL", "A. ICMS Difal"}, {"ALIICMSDEST", "A. ICMS Dest"},
        {"ALIQUOTAREDUCAO", "A. Red. ICMS"}, {"CEST", "CEST"},               {"BCSUB", "BC ST"},
        {"AQUIQUOTASUB", "A. ST"},        {"VALORSUB", "Valor ST"},          {"ALIQUOTAREDUCAOST", "A. Red. ST"},
        {"MVA", "MVA"},                   {"CSTPIS", "CST PIS"},             {"ALIQUOTAPIS", "A. PIS"},
        {"VALORPIS", "Valor PIS"},        {"CSTCOFINS", "CST COFINS"},       {"ALIQUOTACOFINS", "A. COFINS"},
        {"VALORCOFINS", "Valor COFINS"},  {"CSTIPI", "CST IPI"},             {"ALIQUOTAIPI", "A. IPI"},
        {"VALORIPI", "Valor IPI"},        {"PDEVOL", "A. IPI Devol"},        {"VIPIDEVOL", "V. IPI Devol"},
        {"BCICMSRET", "BC ICMS Ret"},     {"PICMSEFET", "A. ICMS Efet"},     {"INFORMACAO", "Informação"},
        {"CBENEF", "CBENEF"},             {"CPRODANVISA", "Cód. ANVISA"},    {"NUMLOT", "Nº Lote"},
        {"DATAFABLOT", "D. Fabricação"},  {"VALLOT", "D. Validade"},         {"PMCLOT", "PMC"},
        {"AOUTRADESP", "A. Outras Desp."}, {"VOUTRADESP", "V. Outras Desp."}};
    return c;
}

PerguntaImposto perguntaDe(const QString& campo)
{
    static const QHash<QString, PerguntaImposto> p = {
        {"CODIGONCM", {"Gostaria de selecionar o mesmo NCM para os demais produtos listados ?", "NCM = ", 0, 0}},
        {"cEAN", {"Gostaria de selecionar o mesmo GTIN/EAN para os demais produtos listados ?", "EAN = ", 0, 0}},
        {"CFOP", {"Gostaria de selecionar o mesmo CFOP para \"Dentro do Estado\" para os demais produtos listados ?", "CFOP = ", 0, 0}},
        {"ORIGEM", {"Gostaria de selecionar a mesma ORIGEM para os demais produtos listados ?", "ORIGEM = ", 1, 1}},
        {"CSOSN", {"Gostaria de selecionar o mesmo CSOSN para os demais produtos listados ?", "CSOSN = ", 0, 0}},
        {"CSTICMS", {"Gostaria de selecionar o mesmo CST para os demais produtos listados ?", "CST = ", 2, 2}},
        {"CEST", {"Gostaria de selecionar o mesmo CEST para os demais produtos listados ?", "CEST = ", 0, 0}},
        {"CSTPIS", {"Gostaria de selecionar o mesmo CST PIS para os demais produtos listados ?", "CST = ", 2, 2}},
        {"CSTCOFINS", {"Gostaria de selecionar o mesmo CST COFINS para os demais produtos listados ?", "CST = ", 2, 2}},
        {"CSTIPI", {"Gostaria de selecionar o mesmo CST IPI para os demais produtos listados ?", "CST = ", 2, 2}},
        {"ALIQUOTAICMS", {"Gostaria de selecionar o mesma Alíquota ICMS para os demais produtos listados ?", "Alíquota ICMS = ", 5, 6}},
        {"AQUIQUOTASUB", {"Gostaria de selecionar o mesma Alíquota ST para os demais produtos listados ?", "Alíquota ST = ", 5, 6}},
        {"MVA", {"Gostaria de selecionar o mesma Alíquota MVA para os demais produtos listados ?", "Alíquota MVA = ", 5, 6}},
        {"ALIQUOTAPIS", {"Gostaria de selecionar o mesma Alíquota PIS para os demais produtos listados ?", "Alíquota PIS = ", 5, 6}},
        {"VALORPIS", {"Gostaria de selecionar o mesmo Valor PIS para os demais produtos listados ?", "Valor PIS = ", 6, 6}},
        {"ALIQUOTACOFINS", {"Gostaria de selecionar o mesma Alíquota COFINS para os demais produtos listados ?", "Alíquota COFINS = ", 5, 6}},
        {"VALORCOFINS", {"Gostaria de selecionar o mesmo Valor COFINS para os demais produtos listados ?", "Valor COFINS = ", 6, 6}},
        {"ALIQUOTAIPI", {"Gostaria de selecionar o mesma Alíquota IPI para os demais produtos listados ?", "Alíquota IPI = ", 5, 6}},
        {"CBENEF", {"Gostaria de selecionar o mesmo CBENEF \"Código de Benefício Fiscal\" para os demais produtos listados ?", "CBENEF = ", 0, 0}},
    };
    return p.value(campo);
}

void DelegadoImpostos::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QList<ColunaImposto>& colunas = colunasImposto();
    const QString campo = index.column() < colunas.size() ? colunas.at(index.column()).campo : QString();
    QString texto;
    if (auto* linha = qobject_cast<QLineEdit*>(editor))
        texto = linha->text();
    const HandlerOutcome r = guarded([&] { desk_->ValidaCelula(campo, texto); });
    if (r != HandlerOutcome::Completed) {
        desk_->DescartaAplicaTodos();
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
    QTimer::singleShot(0, desk_, [d = desk_] { guarded([d] { d->GradeEditada(); }); });
}

void TFrmNFSaida::ValidaCelula(const QString& coluna, const QString& texto)
{
    const PerguntaImposto p = perguntaDe(coluna);
    if (p.pergunta.isEmpty())
        return;
    AplicaTodos& a = estado().aplicaTodos[coluna];
    if (a.perguntado)
        return;
    const QString mostrado = p.mostra > 0 ? texto.left(p.mostra) : texto;
    if (MessageBox(p.pergunta + QStringLiteral("\r\n") + p.rotulo + mostrado, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) ==
        MsgResult::Yes) {
        a.aplicar = true;
        a.valor = p.aplica > 0 ? texto.left(p.aplica) : texto;
        estado().notaAplicaTodos = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    }
    a.perguntado = true;
}

void TFrmNFSaida::DescartaAplicaTodos()
{
    estado().aplicaTodos.clear();
    estado().notaAplicaTodos = -1;
}

namespace {

double taxa(const QString& texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor válido.").arg(texto).toStdString());
    return v;
}

double r2(double v) { return abntRound(v, 2); }

struct ItemImposto {
    qint64 codaut = 0;
    double totpro = 0, bcicms = 0;
    QString csticms, cstipi;
    double aliicms = 0, alipis = 0, alicofins = 0, aliipi = 0;
};

QList<ItemImposto> itensDaNota(TADOConnection& conn, qint64 codnfs, qint64 soAut = -1)
{
    TADOQuery q(nullptr, &conn);
    q.SQL.Add(QStringLiteral("select CODAUT, TOTPRO, BCICMS, CSTICMS, CSTIPI, ALIQUOTAICMS, ALIQUOTAPIS, ALIQUOTACOFINS, ALIQUOTAIPI "
                             "from nfsaidaprod where codnfs = :c") +
              (soAut >= 0 ? QStringLiteral(" and codaut = :a") : QString()) + QStringLiteral(" order by codaut desc"));
    q.ParamByName(QStringLiteral("c")).setValue(codnfs);
    if (soAut >= 0)
        q.ParamByName(QStringLiteral("a")).setValue(soAut);
    q.Open();
    QList<ItemImposto> itens;
    for (q.First(); !q.Eof(); q.Next()) {
        ItemImposto i;
        i.codaut = q.FieldByName(QStringLiteral("CODAUT"))->AsLargeInt();
        i.totpro = q.FieldByName(QStringLiteral("TOTPRO"))->AsFloat();
        i.bcicms = q.FieldByName(QStringLiteral("BCICMS"))->AsFloat();
        i.csticms = q.FieldByName(QStringLiteral("CSTICMS"))->AsString();
        i.cstipi = q.FieldByName(QStringLiteral("CSTIPI"))->AsString();
        i.aliicms = q.FieldByName(QStringLiteral("ALIQUOTAICMS"))->AsFloat();
        i.alipis = q.FieldByName(QStringLiteral("ALIQUOTAPIS"))->AsFloat();
        i.alicofins = q.FieldByName(QStringLiteral("ALIQUOTACOFINS"))->AsFloat();
        i.aliipi = q.FieldByName(QStringLiteral("ALIQUOTAIPI"))->AsFloat();
        itens.append(i);
    }
    return itens;
}

/// What one item gets for a rate of `coluna`: the assignments after the rate itself.
void recalcula(TADOConnection& conn, const QString& coluna, const ItemImposto& i, double aliquota)
{
    auto upd = [&](const QString& sets, std::initializer_list<std::pair<QString, QVariant>> extra) {
        TParameters params;
        for (const auto& [n, v] : extra)
            params.CreateParameter(n).setValue(v);
        params.CreateParameter(QStringLiteral("a")).setValue(i.codaut);
        conn.Execute(QStringLiteral("update nfsaidaprod set ") + sets + QStringLiteral(" where codaut = :a"), params);
    };
    if (coluna == QLatin1String("ALIQUOTAPIS"))
        upd(QStringLiteral("CSTPIS = \"02\", VALORPIS = :v"), {{QStringLiteral("v"), r2(i.totpro * aliquota / 100.0)}});
    else if (coluna == QLatin1String("ALIQUOTACOFINS"))
        upd(QStringLiteral("CSTCOFINS = \"02\", VALORCOFINS = :v"), {{QStringLiteral("v"), r2(i.totpro * aliquota / 100.0)}});
    else if (coluna == QLatin1String("ALIQUOTAIPI")) {
        const double v = r2(i.totpro * aliquota / 100.0);
        if (i.cstipi != QLatin1String("50"))
            upd(QStringLiteral("CSTIPI = \"99\", VALORIPI = :v"), {{QStringLiteral("v"), v}});
        else
            upd(QStringLiteral("VALORIPI = :v"), {{QStringLiteral("v"), v}});
    } else if (coluna == QLatin1String("ALIQUOTAICMS")) {
        const double base = i.bcicms > 0 ? i.bcicms : i.totpro;
        const double v = r2(base * aliquota / 100.0);
        static const QStringList mantem = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
        if (!mantem.contains(i.csticms))
            upd(QStringLiteral("CSTICMS = \"00\", CSOSN = \"900\", VALORICMS = :v"), {{QStringLiteral("v"), v}});
        else
            upd(QStringLiteral("VALORICMS = :v"), {{QStringLiteral("v"), v}});
    }
}

} // namespace

void TFrmNFSaida::aplicaTodos()
{
    TDM* dm = DM();
    TADOConnection& conn = *dm->Connect;
    const qint64 codnfs = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    // In the order the system applies them; a text column's value, a code or a rate.
    static const QStringList ordem = {"CODIGONCM",   "cEAN",         "CFOP",      "CSOSN",          "CSTICMS", "ORIGEM", "CSTIPI",
                                      "CSTPIS",      "ALIQUOTAPIS",  "VALORPIS",  "CSTCOFINS",      "ALIQUOTACOFINS",   "VALORCOFINS",
                                      "ALIQUOTAIPI", "AQUIQUOTASUB", "MVA",       "ALIQUOTAICMS",   "CEST",    "CBENEF"};
    static const QStringList taxas = {"ALIQUOTAPIS", "ALIQUOTACOFINS", "ALIQUOTAIPI", "ALIQUOTAICMS"};
    static const QStringList numeros = {"VALORPIS", "VALORCOFINS", "AQUIQUOTASUB", "MVA"};
    auto& registros = estado().aplicaTodos;
    const qint64 aut = dm->QuNFSaidaProd->IsEmpty() ? -1 : it(QStringLiteral("CODAUT"))->AsLargeInt();
    for (const QString& coluna : ordem) {
        if (!registros.contains(coluna))
            continue;
        AplicaTodos& a = registros[coluna];
        if (a.aplicar && !a.aplicado) {
            TransactionGuard guarda(conn);
            const QList<ItemImposto> itens = itensDaNota(conn, codnfs);
            for (const ItemImposto& i : itens) {
                QVariant valor = a.valor;
                if (coluna == QLatin1String("CFOP")) {
                    bool ok = false;
                    valor = a.valor.trimmed().toInt(&ok);
                    if (!ok)
                        throw std::runtime_error(QStringLiteral("'%1' não é um CFOP válido.").arg(a.valor).toStdString());
                } else if (coluna == QLatin1String("CSTIPI") && a.valor.trimmed().isEmpty()) {
                    valor = QVariant();
                } else if ((coluna == QLatin1String("CSTPIS") || coluna == QLatin1String("CSTCOFINS")) && a.valor.trimmed().isEmpty()) {
                    continue;
                } else if (taxas.contains(coluna) || numeros.contains(coluna)) {
                    if (a.valor.trimmed().isEmpty())
                        continue;
                    valor = taxa(a.valor);
                }
                if (coluna == QLatin1String("cEAN"))
                    conn.Execute(QStringLiteral("update nfsaidaprod set cEAN = :v, cEANTRIB = :v2 where codaut = :a"),
                                 {{QStringLiteral("v"), valor}, {QStringLiteral("v2"), valor}, {QStringLiteral("a"), i.codaut}});
                else
                    conn.Execute(QStringLiteral("update nfsaidaprod set ") + coluna + QStringLiteral(" = :v where codaut = :a"),
                                 {{QStringLiteral("v"), valor}, {QStringLiteral("a"), i.codaut}});
                if (taxas.contains(coluna))
                    recalcula(conn, coluna, i, valor.toDouble());
            }
            guarda.commit();
            a.aplicado = true;
            dm->QuNFSaidaProd->Close();
            dm->QuNFSaidaProd->Open();
        } else if (a.perguntado && !a.aplicar && taxas.contains(coluna) && aut >= 0) {
            // Answered No: the edited row still gets its tax from its new rate.
            const QList<ItemImposto> itens = itensDaNota(conn, codnfs, aut);
            if (!itens.isEmpty()) {
                const ItemImposto& i = itens.first();
                const double aliquota = coluna == QLatin1String("ALIQUOTAPIS")      ? i.alipis
                                        : coluna == QLatin1String("ALIQUOTACOFINS") ? i.alicofins
                                        : coluna == QLatin1String("ALIQUOTAIPI")    ? i.aliipi
                                                                                    : i.aliicms;
                if (aliquota > 0)
                    recalcula(conn, coluna, i, aliquota);
            }
            dm->QuNFSaidaProd->Close();
            dm->QuNFSaidaProd->Open();
        }
    }
}

void TFrmNFSaida::GradeEditada()
{
    TDM* dm = DM();
    struct Esquece {
        TFrmNFSaida* f;
        ~Esquece() { f->DescartaAplicaTodos(); }
    } esquece{this};
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty() || nf(QStringLiteral("CODNFS"))->AsLargeInt() != estado().notaAplicaTodos) {
        // Answers given on another invoice are not applied here.
        for (AplicaTodos& a : estado().aplicaTodos)
            a.aplicar = false;
    }
    bool postou = false;
    if (itemEditando()) {
        dm->QuNFSaidaProd->Post();
        postou = true;
    }
    aplicaTodos();
    for (TADOQuery* q : {dm->QuNFSaidaSomaProd, dm->QuNFSaidaSomaICMS, dm->QuNFSaidaSomaICMSST}) {
        q->Close();
        q->Open();
    }
    if (postou)
        resumoItens();
}

} // namespace zedmar
