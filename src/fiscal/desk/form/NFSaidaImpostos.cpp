// The item tax grid: cell by cell corrections of the items' classification and taxes, with the
// question whether a value is to be applied to every item of the invoice.
//
// An answer belongs to the edit it was given in and to the invoice it was given on: the
// finished edit applies it and forgets it, and an edit that does not finish, or a change of
// invoice, drops it, so no answer waits to be written to another invoice later.

#include "fiscal/desk/form/NFSaidaImpostos.h"

#include "fiscal/desk/form/NFSaidaComum.h"
#include "fiscal/desk/form/UNFSaida.h"

#include "app/ListasFiscais.h"
#include "data/DM.h"
#include "fiscal/desk/nfsaida/NFSaidaDesk.h"
#include "platform/core/RoundABNT.h"
#include "platform/data/ADOQuery.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/TDBGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <stdexcept>

namespace zedmar {

using namespace nfsaidaform;

// Lists the grid's columns in display order. A column's index in the view is its position in this
// list, which is how campoDa turns a model index into a field name.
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

// Looks up the "apply to all items" question for a field. QHash::value returns a default
// PerguntaImposto for any field not listed here, and its empty question makes ValidaCelula ask
// nothing. The two counts cut the shown and the stored answer to that many leading characters, and
// 0 keeps the whole text. For example, ORIGEM has 1 and 1, so a pick of "3 - Nacional, …" is both
// shown and kept as "3".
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

// Gives the pick list for a field, or the static empty list when the field has none, so the
// delegate falls back to a plain editor. Every list is static because a reference to it is
// returned.
const QStringList& listaDe(const QString& campo)
{
    static const QStringList origem = {
        QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5;"),
        QStringLiteral("1 - Estrangeira - Importação direta, exceto a indicada no código 6;"),
        QStringLiteral("2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7;"),
        QStringLiteral("3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40%;"),
        QStringLiteral("4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos;"),
        QStringLiteral("5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%;"),
        QStringLiteral("6 - Estrangeira - Importação direta, sem similar nacional;"),
        QStringLiteral("7 - Estrangeira - Adquirida no mercado interno, sem similar nacional;"),
        QStringLiteral("8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%;")};
    // The IPI, PIS and COFINS lists start with an empty entry. Choosing it yields an empty code,
    // which setModelData stores as null.
    static const QStringList ipi = {QString(),
                                    QStringLiteral("00 - Entrada com Recuperação de Crédito"),
                                    QStringLiteral("01 - Entrada Tributável com Alíquota Zero"),
                                    QStringLiteral("02 - Entrada Isenta"),
                                    QStringLiteral("03 - Entrada Não-Tributada"),
                                    QStringLiteral("04 - Entrada Imune"),
                                    QStringLiteral("05 - Entrada com Suspensão"),
                                    QStringLiteral("49 - Outras Entradas"),
                                    QStringLiteral("50 - Saída Tributada"),
                                    QStringLiteral("51 - Saída Tributável com Alíquota Zero"),
                                    QStringLiteral("52 - Saída Isenta"),
                                    QStringLiteral("53 - Saída Não-Tributada"),
                                    QStringLiteral("54 - Saída Imune"),
                                    QStringLiteral("55 - Saída com Suspensão"),
                                    QStringLiteral("99 - Outras Saídas")};
    static const QStringList pis = QStringList{QString()} + itensCSTPIS();
    static const QStringList cofins = QStringList{QString()} + itensCSTCOFINS();
    static const QStringList nenhuma;
    if (campo == QLatin1String("ORIGEM"))
        return origem;
    if (campo == QLatin1String("CSOSN"))
        return itensCSOSN();
    if (campo == QLatin1String("CSTICMS"))
        return itensCSTICMS();
    if (campo == QLatin1String("CSTPIS"))
        return pis;
    if (campo == QLatin1String("CSTCOFINS"))
        return cofins;
    if (campo == QLatin1String("CSTIPI"))
        return ipi;
    return nenhuma;
}

// Extracts the code from a list entry: its first character for ORIGEM, three for CSOSN, and two
// for any other field. For example, "52 - Saída Isenta" gives "52", and the empty entry gives "".
// setEditorData uses the same rule to match a stored code back to its entry.
QString codigoDaLista(const QString& campo, const QString& entrada)
{
    const QString t = entrada.trimmed();
    if (campo == QLatin1String("ORIGEM"))
        return t.left(1);
    if (campo == QLatin1String("CSOSN"))
        return t.left(3);
    return t.left(2);
}

namespace {

// Returns an empty field name for a column beyond the list. An empty name has no pick list and no
// question.
QString campoDa(const QModelIndex& index)
{
    const QList<ColunaImposto>& colunas = colunasImposto();
    return index.column() < colunas.size() ? colunas.at(index.column()).campo : QString();
}

} // namespace

// Columns with a pick list get a combo box named "Lista" plus the field name. All other columns
// keep the default editor.
QWidget* DelegadoImpostos::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString campo = campoDa(index);
    const QStringList& itens = listaDe(campo);
    if (itens.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* lista = new QComboBox(parent);
    lista->setObjectName(QStringLiteral("Lista") + campo);
    lista->addItems(itens);
    // The wordings are long: the open list shows them whole, whatever the column's width.
    lista->view()->setMinimumWidth(lista->view()->sizeHintForColumn(0) + 24);
    return lista;
}

// Selects the entry whose code equals the stored value after trimming. For example, a stored "52"
// selects "52 - Saída Isenta", and an empty value selects the leading empty entry where a list has
// one. If nothing matches, the index is set to -1 and the combo box shows no choice.
void DelegadoImpostos::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* lista = qobject_cast<QComboBox*>(editor);
    if (!lista) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString campo = campoDa(index);
    const QString atual = index.data(Qt::EditRole).toString().trimmed();
    for (int i = 0; i < lista->count(); ++i)
        if (codigoDaLista(campo, lista->itemText(i)) == atual) {
            lista->setCurrentIndex(i);
            return;
        }
    lista->setCurrentIndex(-1);
}

// Commits a cell in a fixed order. First the text is validated, which may ask the apply-to-all
// question. Then it is written, then the return rule runs, and last GradeEditada is queued.
void DelegadoImpostos::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString campo = campoDa(index);
    QString texto;
    auto* lista = qobject_cast<QComboBox*>(editor);
    if (auto* linha = qobject_cast<QLineEdit*>(editor))
        texto = linha->text();
    else if (lista)
        texto = lista->currentText();
    // If validation does not complete, every pending answer is dropped and the cell keeps its old
    // value. This way an answer never outlives the edit it was given in.
    const HandlerOutcome r = guarded([&] { desk_->ValidaCelula(campo, texto); });
    if (r != HandlerOutcome::Completed) {
        desk_->DescartaAplicaTodos();
        return;
    }
    if (lista) {
        // A pick list stores the code of the entry chosen.
        const QString codigo = codigoDaLista(campo, texto);
        model->setData(index, codigo.isEmpty() ? QVariant() : QVariant(codigo), Qt::EditRole);
        // Clearing the dataset field itself is done only while the item query is open and in edit,
        // since that is the only time it has a record to change.
        TADOQuery& itens = *DM()->QuNFSaidaProd;
        if (codigo.isEmpty() && itens.Active() && itens.Editing())
            itens.FieldByName(campo)->Clear(); // the empty entry leaves no code
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    // Runs after the write so the rule reads the new value. Its outcome is ignored, so the cell
    // keeps the value just written either way.
    guarded([&] { desk_->RegraDevolucao(campo); });
    // A zero-delay timer runs GradeEditada from the event loop once the delegate has returned and
    // the editor has closed. Because desk_ is the context object, Qt drops the call if the desk is
    // destroyed first.
    QTimer::singleShot(0, desk_, [d = desk_] { guarded([d] { d->GradeEditada(); }); });
}

// Asks at most once per column until the answers are discarded. Both a Yes and a No set
// perguntado, so the question is not repeated within the same edit.
void TFrmNFSaida::ValidaCelula(const QString& coluna, const QString& texto)
{
    const PerguntaImposto p = perguntaDe(coluna);
    if (p.pergunta.isEmpty())
        return;
    // operator[] creates the column's entry if it is absent. As a result, a column answered No
    // still appears in aplicaTodos, which recalculates only the edited row for it.
    AplicaTodos& a = estado().aplicaTodos[coluna];
    if (a.perguntado)
        return;
    // For example, with CSTIPI's counts of 2, picking "52 - Saída Isenta" shows and keeps "52".
    const QString mostrado = p.mostra > 0 ? texto.left(p.mostra) : texto;
    if (MessageBox(p.pergunta + QStringLiteral("\r\n") + p.rotulo + mostrado, QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) ==
        MsgResult::Yes) {
        a.aplicar = true;
        a.valor = p.aplica > 0 ? texto.left(p.aplica) : texto;
        // Records the invoice the answer was given on. GradeEditada compares it with the current
        // invoice before applying.
        estado().notaAplicaTodos = nf(QStringLiteral("CODNFS"))->AsLargeInt();
    }
    a.perguntado = true;
}

// Forgets every answer and whether it was asked. -1 marks that no invoice holds answers.
void TFrmNFSaida::DescartaAplicaTodos()
{
    estado().aplicaTodos.clear();
    estado().notaAplicaTodos = -1;
}

// Acts only while an item row is in edit and the invoice's nature is a return. When one of a tax's
// amount or rate is edited, the rule checks the other one.
void TFrmNFSaida::RegraDevolucao(const QString& coluna)
{
    TADOQuery& itens = *DM()->QuNFSaidaProd;
    if (!itens.Active() || itens.State() != dsEdit || !naturezaDevolucao())
        return;
    // A return that carries a tax amount with its rate declares the tax as charged.
    struct Regra {
        const char* mudou;
        const char* outro;
        const char* cst;
        const char* codigo;
    };
    // For example, editing ALIQUOTAIPI on a return row whose VALORIPI is 4.00 and whose CSTIPI is
    // "50" changes CSTIPI to "99". If VALORIPI were 0, nothing would change.
    static const Regra regras[] = {{"ALIQUOTAICMS", "VALORICMS", "CSTICMS", "00"},
                                   {"VALORICMS", "ALIQUOTAICMS", "CSTICMS", "00"},
                                   {"ALIQUOTAIPI", "VALORIPI", "CSTIPI", "99"},
                                   {"VALORIPI", "ALIQUOTAIPI", "CSTIPI", "99"}};
    for (const Regra& r : regras) {
        // Field names are compared without regard to case.
        if (coluna.compare(QLatin1String(r.mudou), Qt::CaseInsensitive) != 0)
            continue;
        if (it(QLatin1String(r.outro))->AsFloat() > 0 && it(QLatin1String(r.cst))->AsString() != QLatin1String(r.codigo))
            it(QLatin1String(r.cst))->setAsString(QLatin1String(r.codigo));
    }
}

namespace {

// Parses a typed number that may use a comma or a dot as its decimal separator, so "1,65" gives
// 1.65. Text that does not parse throws, which leaves aplicaTodos before the current column is
// committed.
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

// Rounds to two decimals with the ABNT rounding rule.
double r2(double v) { return abntRound(v, 2); }

// Holds the item fields the recalculation needs, read from the database rather than from the grid.
struct ItemImposto {
    qint64 codaut = 0;
    double totpro = 0, bcicms = 0;
    QString csticms, cstipi;
    double aliicms = 0, alipis = 0, alicofins = 0, aliipi = 0;
};

// Reads the invoice's items, newest first, or only item soAut when that is 0 or more. The values
// are bound as parameters.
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
    // Builds one update for the item. The extra named values are bound first, and :a is always
    // bound to the item's CODAUT.
    auto upd = [&](const QString& sets, std::initializer_list<std::pair<QString, QVariant>> extra) {
        TParameters params;
        for (const auto& [n, v] : extra)
            params.CreateParameter(n).setValue(v);
        params.CreateParameter(QStringLiteral("a")).setValue(i.codaut);
        conn.Execute(QStringLiteral("update nfsaidaprod set ") + sets + QStringLiteral(" where codaut = :a"), params);
    };
    // PIS and COFINS set their CST to "02" and their amount to total times rate. For example, a
    // total of 200.00 at 1.65 gives 3.30.
    if (coluna == QLatin1String("ALIQUOTAPIS"))
        upd(QStringLiteral("CSTPIS = \"02\", VALORPIS = :v"), {{QStringLiteral("v"), r2(i.totpro * aliquota / 100.0)}});
    else if (coluna == QLatin1String("ALIQUOTACOFINS"))
        upd(QStringLiteral("CSTCOFINS = \"02\", VALORCOFINS = :v"), {{QStringLiteral("v"), r2(i.totpro * aliquota / 100.0)}});
    else if (coluna == QLatin1String("ALIQUOTAIPI")) {
        const double v = r2(i.totpro * aliquota / 100.0);
        // The IPI CST is kept only when it is "50". Any other CST becomes "99".
        if (i.cstipi != QLatin1String("50"))
            upd(QStringLiteral("CSTIPI = \"99\", VALORIPI = :v"), {{QStringLiteral("v"), v}});
        else
            upd(QStringLiteral("VALORIPI = :v"), {{QStringLiteral("v"), v}});
    } else if (coluna == QLatin1String("ALIQUOTAICMS")) {
        // ICMS is computed on BCICMS when it is positive, otherwise on the item total. For
        // example, with a base of 0, a total of 150.00 and a rate of 18, the amount is 27.00.
        const double base = i.bcicms > 0 ? i.bcicms : i.totpro;
        const double v = r2(base * aliquota / 100.0);
        static const QStringList mantem = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
        // CSTs 00, 10, 20 and 30 are kept. Any other CST is set to "00" together with CSOSN "900".
        if (!mantem.contains(i.csticms))
            upd(QStringLiteral("CSTICMS = \"00\", CSOSN = \"900\", VALORICMS = :v"), {{QStringLiteral("v"), v}});
        else
            upd(QStringLiteral("VALORICMS = :v"), {{QStringLiteral("v"), v}});
    }
}

} // namespace

// Writes each column whose answer was Yes and that is not yet applied to every item of the open
// invoice. Each such column uses its own transaction. Rate columns also recalculate their tax
// amounts, and the item grid is reopened to show the result. A rate column answered No
// recalculates only the row that was edited.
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
    // Reads the edited row's CODAUT once before the loop, or -1 when the invoice has no items. The
    // query is reopened inside the loop, so reading it later could see another row.
    const qint64 aut = dm->QuNFSaidaProd->IsEmpty() ? -1 : it(QStringLiteral("CODAUT"))->AsLargeInt();
    for (const QString& coluna : ordem) {
        if (!registros.contains(coluna))
            continue;
        AplicaTodos& a = registros[coluna];
        if (a.aplicar && !a.aplicado) {
            // Each column is committed on its own. If a later column throws, the columns already
            // committed stay written.
            TransactionGuard guarda(conn);
            const QList<ItemImposto> itens = itensDaNota(conn, codnfs);
            for (const ItemImposto& i : itens) {
                QVariant valor = a.valor;
                // CFOP is stored as an integer, and text that does not parse aborts the column.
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
                // The item snapshot was read before this update, so the CST and base tests in
                // recalcula see the item's previous values while the rate is the new one.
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
                // Uses the rate stored on the row for this column, with ALIQUOTAICMS falling to
                // the ICMS rate.
                const double aliquota = coluna == QLatin1String("ALIQUOTAPIS")      ? i.alipis
                                        : coluna == QLatin1String("ALIQUOTACOFINS") ? i.alicofins
                                        : coluna == QLatin1String("ALIQUOTAIPI")    ? i.aliipi
                                                                                    : i.aliicms;
                // A rate of zero recalculates nothing, so the existing amounts stay as they are.
                if (aliquota > 0)
                    recalcula(conn, coluna, i, aliquota);
            }
            dm->QuNFSaidaProd->Close();
            dm->QuNFSaidaProd->Open();
        }
    }
}

// Finishes a grid edit: posts the row, applies the answers, refreshes the totals, and in every
// case forgets the answers.
void TFrmNFSaida::GradeEditada()
{
    TDM* dm = DM();
    // The destructor discards the answers on every exit, including when Post or aplicaTodos
    // throws. So an answer is never carried into a later edit.
    struct Esquece {
        TFrmNFSaida* f;
        ~Esquece() { f->DescartaAplicaTodos(); }
    } esquece{this};
    // The || stops before nf() is read when the invoice query is closed or empty. Turning aplicar
    // off makes rate columns behave as if answered No, so only the edited row is recalculated.
    if (!dm->QuNFSaida->Active() || dm->QuNFSaida->IsEmpty() || nf(QStringLiteral("CODNFS"))->AsLargeInt() != estado().notaAplicaTodos) {
        // Answers given on another invoice are not applied here.
        for (AplicaTodos& a : estado().aplicaTodos)
            a.aplicar = false;
    }
    bool postou = false;
    // The edited row is posted before aplicaTodos. This ensures the database reads and the query
    // reopen in aplicaTodos see it.
    if (itemEditando()) {
        dm->QuNFSaidaProd->Post();
        postou = true;
    }
    aplicaTodos();
    // The three sum queries are reopened so the invoice totals reflect the new item values.
    for (TADOQuery* q : {dm->QuNFSaidaSomaProd, dm->QuNFSaidaSomaICMS, dm->QuNFSaidaSomaICMSST}) {
        q->Close();
        q->Open();
    }
    // The item summary is refreshed only when a row was actually posted.
    if (postou)
        resumoItens();
}

} // namespace zedmar
