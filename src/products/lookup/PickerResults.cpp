/*
 * Hands a product chosen in one of the two product pickers back to the window that opened it. Each
 * picker kind has one result slot for the whole program. Opening records the opener: reset takes
 * the active window, and setOpener names one. choose stores the values of a row built by
 * ProdutoDaLinha, and take gives them once, only to that opener. ProdutoDaLinha turns the current
 * product row into texts, looking up the unit and using the wholesale price when the sale asks for
 * it.
 */
#include "products/lookup/PickerResults.h"

#include "data/DM.h"
#include "platform/core/Format.h"
#include "platform/data/ADOQuery.h"
#include "platform/forms/FormCatalog.h"
#include "platform/forms/TForm.h"

#include <QMdiSubWindow>

namespace zedmar::products {

namespace {

QString texto(TDataSet* q, const char* column)
{
    TField* f = q->FindField(QLatin1String(column));
    return f ? f->AsString() : QString();
}

double numero(TDataSet* q, const char* column)
{
    TField* f = q->FindField(QLatin1String(column));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Margin and cost: the value when above 0, else "0".
QString positivo(TDataSet* q, const char* column)
{
    const double v = numero(q, column);
    // A zero or negative margin or cost gives "0", and so does a missing or null column.
    return v > 0 ? FloatToStr(v) : QStringLiteral("0");
}

// Prices are money: four decimal places at most, written without trailing zeros.
QString preco(TDataSet* q, const char* column)
{
    TField* f = q->FindField(QLatin1String(column));
    if (!f || f->IsNull())
        return QStringLiteral("0");
    return FloatToStr(f->AsCurrency().toDouble());
}

QString descricaoUnidade(TDataSet* produto)
{
    TField* coduni = produto->FindField(QStringLiteral("CODUNI"));
    // No unit code, or no data module, gives an empty description, which UnidadeCurta turns into
    // "UN".
    if (!coduni || coduni->IsNull() || !DM())
        return {};
    TADOQuery q(nullptr, DM()->Connect);
    q.SQL.Add(QStringLiteral("select DESUNI from unidade where CODUNI = :coduni"));
    q.ParamByName(QStringLiteral("coduni")).setValue(coduni->Value());
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("DESUNI"))->AsString();
}

} // namespace

PickerResults& PickerResults::of(Picker kind)
{
    static PickerResults plain;
    static PickerResults quickSale;
    return kind == Picker::Plain ? plain : quickSale;
}

void PickerResults::reset()
{
    values_ = {};
    pending_ = false;
    // A caller that clicks the menu item itself is the active window at that moment;
    // AbreConsultaProduto names it outright.
    opener_ = TForm::activeMdiChild();
}

void PickerResults::choose(const ProdutoEscolhido& values)
{
    values_ = values;
    // A row without CODPRO, such as the empty-list result, is stored but never handed out.
    pending_ = !values.CodPro.isEmpty();
}

std::optional<ProdutoEscolhido> PickerResults::take(const QObject* reader)
{
    // A window other than the opener gets nothing and leaves the result pending; once the recorded
    // opener is null, the result can no longer be taken.
    if (!pending_ || !reader || opener_.isNull() || opener_.data() != reader)
        return std::nullopt;
    pending_ = false;
    return values_;
}

QString UnidadeCurta(const QString& desuni)
{
    const QString t = desuni.trimmed();
    // " Unidade " gives "Unid", and a blank description gives "UN".
    return t.isEmpty() ? QStringLiteral("UN") : t.left(4);
}

ProdutoEscolhido ProdutoDaLinha(TDataSet* produto, const QString& atacadoDaVenda)
{
    ProdutoEscolhido r;
    if (!produto->Active() || produto->IsEmpty()) {
        r.Margem = r.Custo = r.Preco = QStringLiteral("0");
        r.Unidade = QStringLiteral("UN");
        return r;
    }
    r.CodPro = texto(produto, "CODPRO");
    r.IdePro = texto(produto, "IDEPRO");
    r.DesPro = texto(produto, "DESPRO");
    r.CodigoNCM = texto(produto, "CODIGONCM");
    r.EANTrib = texto(produto, "cEANTRIB");
    r.EAN = texto(produto, "cEAN");
    r.Informacao = texto(produto, "INFORMACAO");
    r.Margem = positivo(produto, "LUCPRO");
    r.Custo = positivo(produto, "CUSPRO");
    r.Unidade = UnidadeCurta(descricaoUnidade(produto));
    // Wholesale applies only when the sale passes "S" and ATAPRO is above 0; otherwise PREPRO is
    // used, so a zero wholesale price never replaces the retail one.
    const bool atacado = atacadoDaVenda == QLatin1String("S") && numero(produto, "ATAPRO") > 0;
    r.Preco = preco(produto, atacado ? "ATAPRO" : "PREPRO");
    return r;
}

QString ItemConsultaProduto(Picker kind)
{
    return kind == Picker::Plain ? QStringLiteral("consultprodutoINV1") : QStringLiteral("consultaprodutoinv21");
}

void AbreConsultaProduto(QObject* caller, Picker kind)
{
    FormCatalog::instance().openItem(ItemConsultaProduto(kind));
    // The opener is set after the item is opened, so `caller` is the recorded opener whatever
    // window was active while the item opened.
    PickerResults::of(kind).setOpener(caller);
}

} // namespace zedmar::products
