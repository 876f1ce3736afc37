/*
 * Lists products through the shared DM()->QuProduto query and mass-edits their fiscal columns.
 * Opening narrows four code columns to their codes and fills empty tax columns from the firm's
 * settings. The search edit, radios, section and group combos and header clicks each reopen the
 * query with new SQL. ProdutoConfigGrid shows the query through a model that caches each row's
 * texts; a cell edit runs CellEdited, validate and edited, which can copy the value to every
 * listed product. A preset panel writes ST or ICMS rates into the ncm rows of the listed codes.
 */
#include "registers/UProdutoConfig.h"

#include "platform/forms/FormCatalog.h"
#include "app/FrmStatusNFe.h"
#include "app/Funcoes.h"
#include "data/DM.h"
#include "platform/core/IniFile.h"
#include "platform/data/ADOConnection.h"
#include "platform/data/ADOQuery.h"
#include "platform/data/DataSource.h"
#include "platform/data/Parameters.h"
#include "platform/dialogs/DialogService.h"
#include "platform/forms/Abort.h"
#include "platform/forms/Binding.h"
#include "platform/forms/FieldDataLink.h"
#include "platform/forms/KeyNavigation.h"
#include "platform/forms/TDBNavigator.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/Report.h"
#include "registers/FiscalStates.h"
#include "platform/services/Session.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <memory>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace zedmar {

namespace {

using Params = QList<std::pair<QString, QVariant>>;

// Added to the product queries this window builds, so only rows whose invisivel is "N" are listed.
const QString kVisivel = QStringLiteral("produto.invisivel = \"N\"");
const QString kSucesso = QStringLiteral("Operação efetuada com sucesso.");

// How a grid column behaves. ReadOnly never edits. Lookup edits through a combo of the lookup
// table and stores the chosen key. Typed puts the typed text into the field. Check toggles the
// field between "S" and "N".
enum class Kind { ReadOnly,
                  Lookup,
                  Typed,
                  Check };

// One grid column. field is looked up by name in QuProduto; fraction is used by layoutGrid to size
// the column.
struct ColumnDef {
    const char* title;
    const char* field; ///< the field of QuProduto shown (the lookup field for lookups)
    double fraction;
    Kind kind;
};

// Titles are the system's own; fractions are shares of the grid's width.
const std::array<ColumnDef, TFrmProdutoConfig::colCount> kColumns = {{
    {"Cód. Fáb", "IDEPRO", .13, Kind::ReadOnly},
    {"Cód. Int", "CODIGO", .11, Kind::ReadOnly},
    {"Descrição", "DESPRO", .4, Kind::ReadOnly},
    {"UN", "Unidade", .03, Kind::Lookup},
    {"CFOP D", "CFOPDentro", .04, Kind::Lookup},
    {"CFOP F", "CFOPFora", .04, Kind::Lookup},
    {"NCM", "CodigoNcm2", .07, Kind::Lookup},
    {"CEST", "cest2", .08, Kind::Lookup},
    {"CSOSN", "CSOSN", .03, Kind::Typed},
    {"CST", "CST", .03, Kind::Typed},
    {"PIS", "PIS", .03, Kind::Typed},
    {"Alí. PIS", "ALIPIS", .05, Kind::Typed},
    {"COFINS", "COFINS", .03, Kind::Typed},
    {"Alí. COFINS", "ALICOFINS", .05, Kind::Typed},
    {"ORIGEM", "ORIGEM", .03, Kind::Typed},
    {"V. Outras Desp", "AOUTRADESP", .06, Kind::Typed},
    {"GTIN / EAN", "cEAN", .15, Kind::Typed},
    {"CBENEF", "CBENEF", .11, Kind::Typed},
    {"V. Est. Negativo", "ESTNEGATIVO", .06, Kind::Check},
    {"Comissão", "COMPRO", .06, Kind::Typed},
}};

// The order in which a finished edit runs the accepted bulk updates.
const std::array<int, 17> kBulkOrder = {
    TFrmProdutoConfig::colUN, TFrmProdutoConfig::colCFOPD, TFrmProdutoConfig::colCFOPF,
    TFrmProdutoConfig::colNCM, TFrmProdutoConfig::colCEST, TFrmProdutoConfig::colCSOSN,
    TFrmProdutoConfig::colCST, TFrmProdutoConfig::colPIS, TFrmProdutoConfig::colCOFINS,
    TFrmProdutoConfig::colORIGEM, TFrmProdutoConfig::colEAN, TFrmProdutoConfig::colALICOFINS,
    TFrmProdutoConfig::colALIPIS, TFrmProdutoConfig::colCBENEF, TFrmProdutoConfig::colCOMPRO,
    TFrmProdutoConfig::colAOUTRADESP, TFrmProdutoConfig::colESTNEGATIVO};

// The ask-once state of a column: it belongs to the run of the program, not to one window.
struct Pergunta {
    // "S" once the bulk question of this column has been shown. The starting value is empty, and
    // that acts as "N" because every test compares against "S".
    QString asked;
    // "S" when the user answered yes, so edited runs the bulk update of this column.
    QString apply;
    // "S" once the bulk update has run, which keeps a later edit from running it again until
    // LimpaPerguntas resets it.
    QString done;
    QVariant captured; ///< typed text, or the chosen key of a lookup column
    QString shown;     ///< what the lookup row shows (CFOP, NCM code)
};

// The state is a function-local static, so a column answered in one window stays answered in the
// next until LimpaPerguntas runs.
std::array<Pergunta, TFrmProdutoConfig::colCount>& perguntas()
{
    static std::array<Pergunta, TFrmProdutoConfig::colCount> state;
    return state;
}

// Window state that outlives the window.
QString& colunaBusca()
{
    // The SQL column searched by Edit1; it starts as the description and is changed by the radios,
    // FormShow and Edit1KeyDown.
    static QString column = QStringLiteral("produto.despro");
    return column;
}

QString& direcao()
{
    // Empty for ascending or "desc"; OrdenaLista appends it to the order-by list and flips it
    // after each header click.
    static QString direction;
    return direction;
}

struct RadioDef {
    const char* name;
    const char* caption;
    const char* column;
};

// The radios are created in this order, so an index into kRadios is also an index into the radios
// list.
const std::array<RadioDef, 10> kRadios = {{
    {"cxRadioButton1", "Cód &Fáb.", "produto.idepro"},
    {"cxRadioButton2", "&Descrição", "produto.despro"},
    {"cxRadioButton3", "&Marca", "produto.marpro"},
    {"cxRadioButton4", "&NCM", "produto.codigoncm"},
    {"cxRadioButton5", "CEST", "produto.cest"},
    {"cxRadioButton6", "CSOSN", "produto.csosn"},
    {"cxRadioButton7", "CST", "produto.cst"},
    {"cxRadioButton8", "CFOP", "cof.cofcof"},
    {"cxRadioButton9", "EAN", "produto.cean"},
    {"cxRadioButton10", "Cód. &Int.", "produto.codigo"},
}};
// The radios whose choice GravaFiltro and FormShow store in and read from the ini FILTRO key.
constexpr int kRadioFab = 0;
constexpr int kRadioDescricao = 1;
constexpr int kRadioMarca = 2;
constexpr int kRadioInt = 9;

// Sort lists of the column titles that sort (the others only flip the direction).
QString sortList(const QString& title)
{
    // Most lists break ties by description. A title not listed here (UN, CFOP D, Alí. PIS...)
    // returns an empty string, and OrdenaLista then only flips the direction.
    static const QHash<QString, QString> lists = {
        {QStringLiteral("Cód. Fáb"), QStringLiteral("produto.idepro, produto.despro")},
        {QStringLiteral("Descrição"), QStringLiteral("produto.despro")},
        {QStringLiteral("NCM"), QStringLiteral("produto.codigoncm, produto.despro")},
        {QStringLiteral("CEST"), QStringLiteral("produto.cest, produto.despro")},
        {QStringLiteral("CSOSN"), QStringLiteral("produto.csosn, produto.despro")},
        {QStringLiteral("CST"), QStringLiteral("produto.cst, produto.despro")},
        {QStringLiteral("PIS"), QStringLiteral("produto.pis, produto.despro")},
        {QStringLiteral("COFINS"), QStringLiteral("produto.cofins, produto.despro")},
        {QStringLiteral("ORIGEM"), QStringLiteral("produto.origem, produto.despro")},
        {QStringLiteral("GTIN / EAN"), QStringLiteral("produto.cEAN, produto.despro")},
        {QStringLiteral("CBENEF"), QStringLiteral("produto.CBENEF, produto.despro")},
        {QStringLiteral("V. Est. Negativo"), QStringLiteral("produto.EstNegativo, produto.despro")},
    };
    return lists.value(title);
}

const QStringList& ufList()
{
    static const QStringList ufs = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PR PI RJ RN RO RR RS SC SE SP TO TODOS")
                                       .split(QLatin1Char(' '));
    return ufs;
}

// The code is trimmed before the lookup, so " 40" finds the "40" text. An unknown code returns the
// static empty string, which bulkStatement treats as "not in the table".
const QString& codeText(const QHash<QString, QString>& table, const QString& code)
{
    static const QString none;
    auto it = table.find(code.trimmed());
    return it == table.end() ? none : *it;
}

// QHash::insert replaces, so a code given twice keeps its last text.
QHash<QString, QString> fromPairs(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QHash<QString, QString> h;
    for (const auto& [code, text] : pairs)
        h.insert(QString::fromUtf8(code), QString::fromUtf8(text));
    return h;
}

TADOQuery* produto()
{
    return DM()->QuProduto;
}

// The four long-text code columns show and take only their code while the window is active.
struct Narrowed {
    const char* field;
    int size;
};
// The codes are the prefixes of the texts TextoCST, TextoPIS, TextoCOFINS and TextoOrigem return:
// "40 - Isenta;" shows as "40" and origin "0 - Nacional..." shows as "0".
const std::array<Narrowed, 4> kNarrowed = {{{"CST", 2}, {"PIS", 2}, {"COFINS", 2}, {"ORIGEM", 1}}};

// Blank input gives an empty QVariant for the bound value. The Brazilian locale is tried first, so
// "1.234,5" reads as 1234.5; VirgulaParaPonto is the second try. Text that neither reads throws,
// and the message quotes it.
QVariant numberValue(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok)
        v = VirgulaParaPonto(t).toDouble(&ok);
    if (!ok)
        throw std::runtime_error(("'" + t + "' não é um valor numérico válido").toStdString());
    return v;
}

QString lineBreak()
{
    return QStringLiteral("\n");
}

// Builds the yes/no question shown once per column. Lookup columns quote shown, the looked-up
// text, while typed columns quote the typed text; the unit and negative-stock questions quote
// nothing. Read-only columns give an empty text.
QString pergunta(int column, const QString& typed, const QString& shown)
{
    using F = TFrmProdutoConfig;
    const QString demais = QStringLiteral(" para os demais produtos listados ?");
    switch (column) {
    case F::colUN:
        return QStringLiteral("Gostaria de selecionar esta mesma UNIDADE para todos os demais produtos listados ?");
    case F::colCFOPD:
        return QStringLiteral("Gostaria de selecionar o mesmo CFOP para \"Dentro do Estado\"") + demais + lineBreak() + QStringLiteral("CFOP = ") + shown;
    case F::colCFOPF:
        return QStringLiteral("Gostaria de selecionar o mesmo CFOP para \"Fora do Estado\"") + demais + lineBreak() + QStringLiteral("CFOP = ") + shown;
    case F::colNCM:
        return QStringLiteral("Gostaria de selecionar o mesmo NCM") + demais + lineBreak() + QStringLiteral("NCM = ") + shown;
    case F::colCEST:
        return QStringLiteral("Gostaria de selecionar o mesmo CEST") + demais + lineBreak() + QStringLiteral("CEST = ") + shown;
    case F::colCSOSN:
        return QStringLiteral("Gostaria de selecionar o mesmo CSOSN") + demais + lineBreak() + QStringLiteral("CSOSN = ") + typed;
    case F::colCST:
        return QStringLiteral("Gostaria de selecionar o mesmo CST") + demais + lineBreak() + QStringLiteral("CST = ") + typed;
    case F::colPIS:
        return QStringLiteral("Gostaria de selecionar o mesmo PIS") + demais + lineBreak() + QStringLiteral("PIS = ") + typed;
    case F::colCOFINS:
        return QStringLiteral("Gostaria de selecionar o mesmo COFINS") + demais + lineBreak() + QStringLiteral("COFINS = ") + typed;
    case F::colORIGEM:
        return QStringLiteral("Gostaria de selecionar a mesma ORIGEM") + demais + lineBreak() + QStringLiteral("ORIGEM = ") + typed;
    case F::colEAN:
        return QStringLiteral("Gostaria de selecionar esse mesmo GTIN/EAN") + demais + lineBreak() + QStringLiteral("EAN = ") + typed;
    case F::colALICOFINS:
        return QStringLiteral("Gostaria de selecionar o mesma Alíquota COFINS") + demais + lineBreak() + QStringLiteral("Alí. COFINS = ") + typed;
    case F::colALIPIS:
        return QStringLiteral("Gostaria de selecionar o mesma Alíquota PIS") + demais + lineBreak() + QStringLiteral("Alí. PIS = ") + typed;
    case F::colCBENEF:
        return QStringLiteral("Gostaria de selecionar esse mesmo CBENEF \"Código de Benefício Fiscal\"") + demais + lineBreak() + QStringLiteral("CBENEF = ") + typed;
    case F::colCOMPRO:
        return QStringLiteral("Gostaria de selecionar o mesma COMISSÃO") + demais + lineBreak() + QStringLiteral("Comissão = ") + typed;
    case F::colAOUTRADESP:
        return QStringLiteral("Gostaria de selecionar o mesma Alíquota de OUTRAS DESPESAS") + demais + lineBreak() + QStringLiteral("Alí. Outras Desp. = ") + typed;
    case F::colESTNEGATIVO:
        return QStringLiteral("Gostaria de selecionar a mesma opção") + demais;
    default:
        return {};
    }
}

// One update: the SQL and its named values, apart from the product parameter that runRulk adds.
struct Statement {
    QString sql;
    Params params;
};

// The statement a bulk update runs for each listed product (":codpro" is the product); none
// when the captured code is not in its table.
std::optional<Statement> bulkStatement(int column, const Pergunta& p)
{
    using F = TFrmProdutoConfig;
    // The same statement runs once per listed product, with only ":codpro" changing. Lookup
    // columns store the captured key. For example, a CST "45" is not in TextoCST, so coded yields
    // nothing and no product changes. A CST "40" stores the whole text "40 - Isenta;".
    const QString typed = p.captured.toString();
    auto set = [](const QString& assignments, const QVariant& value) {
        return Statement{QStringLiteral("update produto set ") + assignments + QStringLiteral(" where codpro = :codpro"),
                         {{QStringLiteral("valor"), value}}};
    };
    // The typed code is replaced by its full table text before it is stored. An empty text means
    // the code is unknown, and then no statement is built.
    auto coded = [&](const QString& column, const QString& text) -> std::optional<Statement> {
        if (text.isEmpty())
            return std::nullopt;
        return set(column + QStringLiteral(" = :valor"), text);
    };
    switch (column) {
    case F::colUN:
        return set(QStringLiteral("coduni = :valor"), p.captured);
    case F::colCFOPD:
        return set(QStringLiteral("cfop1 = :valor"), p.captured);
    case F::colCFOPF:
        return set(QStringLiteral("cfop2 = :valor"), p.captured);
    case F::colNCM: {
        // The NCM key goes into codncm, and the looked-up code text captured in shown goes into
        // codigoncm, so both columns carry the chosen row.
        Statement s = set(QStringLiteral("codncm = :valor, codigoncm = :codigo"), p.captured);
        s.params.append({QStringLiteral("codigo"), p.shown});
        return s;
    }
    case F::colCEST:
        // A blank CEST stores null rather than an empty text; this matches the empty first line of
        // the CEST combo.
        if (typed.trimmed().isEmpty())
            return Statement{QStringLiteral("update produto set cest = null where codpro = :codpro"), {}};
        return set(QStringLiteral("cest = :valor"), typed);
    case F::colCSOSN:
        return set(QStringLiteral("CSOSN = :valor"), typed);
    case F::colCST:
        return coded(QStringLiteral("cst"), TFrmProdutoConfig::TextoCST(typed));
    case F::colPIS:
        return coded(QStringLiteral("pis"), TFrmProdutoConfig::TextoPIS(typed));
    case F::colCOFINS:
        return coded(QStringLiteral("cofins"), TFrmProdutoConfig::TextoCOFINS(typed));
    case F::colORIGEM:
        return coded(QStringLiteral("origem"), TFrmProdutoConfig::TextoOrigem(typed));
    case F::colEAN:
        // The barcode of the taxable unit follows the barcode.
        return set(QStringLiteral("cEAN = :valor, cEANTRIB = :valor"), typed);
    case F::colALICOFINS:
        // numberValue can throw here on text that is not a number. That leaves the column's done
        // flag unset, so the next edit tries the update again.
        return set(QStringLiteral("ALICOFINS = :valor"), numberValue(typed));
    case F::colALIPIS:
        return set(QStringLiteral("ALIPIS = :valor"), numberValue(typed));
    case F::colCBENEF:
        return set(QStringLiteral("CBENEF = :valor"), typed);
    case F::colCOMPRO:
        return set(QStringLiteral("COMPRO = :valor"), numberValue(typed));
    case F::colAOUTRADESP:
        return set(QStringLiteral("AOUTRADESP = :valor"), numberValue(typed));
    case F::colESTNEGATIVO:
        return set(QStringLiteral("ESTNEGATIVO = :valor"), typed);
    default:
        return std::nullopt;
    }
}

// Copies the pairs into named parameters; runBulk then adds "codpro" to the same set.
TParameters toParameters(const Params& params)
{
    TParameters out;
    for (const auto& [name, value] : params)
        out.CreateParameter(name).setValue(value);
    return out;
}

} // namespace

// ---------------------------------------------------------------- grid model

class ProdutoConfigModel : public QAbstractTableModel {
public:
    // Table model over QuProduto. rows_ caches the display text of every record, so painting never
    // moves the query's cursor; only the current row is read live while it is being edited.
    ProdutoConfigModel(ProdutoConfigGrid* grid, TFrmProdutoConfig* form) : QAbstractTableModel(grid), form_(form) {}

    TADOQuery* ds() const { return produto(); }

    // Null when the query is closed or has no field of that name, and every caller treats null as
    // an empty cell.
    TField* field(int column) const
    {
        TADOQuery* q = ds();
        return q && q->Active() ? q->FindField(QString::fromUtf8(kColumns[std::size_t(column)].field)) : nullptr;
    }

    // RecNo counts from 1, so record 1 is row 0; the result is -1 when the query is closed or
    // empty.
    int currentRow() const
    {
        TADOQuery* q = ds();
        return q && q->Active() && !q->IsEmpty() ? q->RecNo() - 1 : -1;
    }

    bool editing() const
    {
        TADOQuery* q = ds();
        return q && q->Editing();
    }

    // Reads the record under the cursor. Check columns keep their raw "S"/"N" for the check state;
    // the other columns take DisplayText.
    QStringList readCurrent() const
    {
        QStringList texts;
        for (int c = 0; c < TFrmProdutoConfig::colCount; ++c) {
            TField* f = field(c);
            if (!f)
                texts << QString();
            else if (kColumns[std::size_t(c)].kind == Kind::Check)
                texts << f->AsString();
            else
                texts << f->DisplayText();
        }
        return texts;
    }

    // In browse state every record is read into rows_. During an edit or insert the last snapshot
    // is kept instead, and text() reads the pending row live. previous_ keeps that snapshot for
    // the next rebuild.
    void rebuild()
    {
        beginResetModel();
        rows_.clear();
        TADOQuery* q = ds();
        if (q && q->Active()) {
            if (q->State() == dsBrowse) {
                rows_.resize(std::size_t(q->RecordCount()));
                FieldDataLink::forEachRecord(q, [&](int row) { rows_[std::size_t(row)] = readCurrent(); });
            } else {
                rows_ = previous_;
            }
        }
        previous_ = rows_;
        endResetModel();
    }

    // A record count that differs from the cache means rows were added or removed, so the whole
    // list is rebuilt. Otherwise only the current row is re-read and repainted.
    void refreshCurrent()
    {
        const int row = currentRow();
        TADOQuery* q = ds();
        if (!q || !q->Active() || q->RecordCount() != int(rows_.size())) {
            rebuild();
            return;
        }
        if (row >= 0 && row < int(rows_.size())) {
            rows_[std::size_t(row)] = readCurrent();
            previous_ = rows_;
            emit dataChanged(index(row, 0), index(row, TFrmProdutoConfig::colCount - 1));
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : TFrmProdutoConfig::colCount; }

    // While the query is editing, the current row shows the live field values, so a change shows
    // before it is posted; other rows come from the cache.
    QString text(int row, int column) const
    {
        if (editing() && row == currentRow()) {
            TField* f = field(column);
            if (!f)
                return {};
            return kColumns[std::size_t(column)].kind == Kind::Check ? f->AsString() : f->DisplayText();
        }
        if (row < 0 || row >= int(rows_.size()))
            return {};
        return rows_[std::size_t(row)].value(column);
    }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid())
            return {};
        const Kind kind = kColumns[std::size_t(idx.column())].kind;
        switch (role) {
        case Qt::DisplayRole:
            return kind == Kind::Check ? QVariant() : QVariant(text(idx.row(), idx.column()));
        case Qt::EditRole:
            return text(idx.row(), idx.column());
        case Qt::CheckStateRole:
            if (kind != Kind::Check)
                return {};
            // Only "S" checks the box; any other value, empty included, shows unchecked.
            return text(idx.row(), idx.column()) == QLatin1String("S") ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            // List grids tint the rows with an odd record number.
            if (idx.row() % 2 == 0)
                return QColor(192, 222, 250);
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < TFrmProdutoConfig::colCount)
            return QString::fromUtf8(kColumns[std::size_t(section)].title);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    // Lookup and Typed cells get an editor, and Check cells a check box; ReadOnly cells keep the
    // default flags.
    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        Qt::ItemFlags fl = QAbstractTableModel::flags(idx);
        if (!idx.isValid())
            return fl;
        switch (kColumns[std::size_t(idx.column())].kind) {
        case Kind::Lookup:
        case Kind::Typed:
            return fl | Qt::ItemIsEditable;
        case Kind::Check:
            return fl | Qt::ItemIsUserCheckable;
        default:
            return fl;
        }
    }

    // Accepts EditRole on Lookup and Typed cells and CheckStateRole on Check cells. The cache is
    // not changed here: the query's signals repaint the row once CellEdited has written to it.
    bool setData(const QModelIndex& idx, const QVariant& value, int role) override
    {
        if (!idx.isValid())
            return false;
        const Kind kind = kColumns[std::size_t(idx.column())].kind;
        if (!((role == Qt::EditRole && (kind == Kind::Lookup || kind == Kind::Typed)) || (role == Qt::CheckStateRole && kind == Kind::Check)))
            return false;
        // The edit runs once the editor has closed: it may reload the whole list.
        QPointer<TFrmProdutoConfig> form = form_;
        const int row = idx.row();
        const int column = idx.column();
        // form_ is the timer's context, so the call is dropped if the window is gone; the QPointer
        // tests the same thing once more before the call.
        QTimer::singleShot(0, form_, [form, row, column, value] {
            if (form)
                guarded([&] { form->CellEdited(row, column, value); });
        });
        return true;
    }

private:
    TFrmProdutoConfig* form_;
    std::vector<QStringList> rows_;
    std::vector<QStringList> previous_;
};

// Lookup columns edit through a list of the lookup table's rows (the CEST list starts with an
// empty line, which removes the code); the other columns take typed text.
class ProdutoConfigDelegate : public QStyledItemDelegate {
public:
    // Item delegate of the grid: it gives Lookup columns a combo of the lookup table's rows and
    // leaves the other columns to the default editor.
    explicit ProdutoConfigDelegate(ProdutoConfigModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (kColumns[std::size_t(index.column())].kind != Kind::Lookup)
            return QStyledItemDelegate::createEditor(parent, option, index);
        // Each item shows the lookup result field and carries the key as its data. The lookup
        // dataset is opened first when it is closed.
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("dxDBGrid1Lookup"));
        TField* lookup = model_->field(index.column());
        if (index.column() == TFrmProdutoConfig::colCEST)
            combo->addItem(QString(), QVariant());
        if (lookup && lookup->LookupDataSet()) {
            TDataSet* list = lookup->LookupDataSet();
            if (!list->Active())
                list->Open();
            FieldDataLink::forEachRecord(list, [&](int) {
                combo->addItem(list->FieldByName(lookup->LookupResultField())->AsString(),
                               list->FieldByName(lookup->LookupKeyFields())->Value());
            });
        }
        // Picking an item commits and closes the editor at once, so a single choice finishes the
        // edit without Enter.
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [this, combo] {
            auto* self = const_cast<ProdutoConfigDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }

    // Selects the item whose data equals the product's current key. With no match, CEST selects
    // its empty first item and the other lookups select nothing (-1).
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            TField* lookup = model_->field(index.column());
            TField* key = lookup ? lookup->DataSet()->FindField(lookup->KeyFields()) : nullptr;
            const int at = key && !key->IsNull() ? combo->findData(key->Value()) : -1;
            combo->setCurrentIndex(at >= 0 ? at : (index.column() == TFrmProdutoConfig::colCEST ? 0 : -1));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // An editor with nothing selected writes nothing. The empty CEST item sends a null value,
    // which CellEdited treats as empty, and then it clears the key.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() < 0)
                return;
            model->setData(index, combo->currentData(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    ProdutoConfigModel* model_;
};

// ---------------------------------------------------------------- grid

ProdutoConfigGrid::ProdutoConfigGrid(TFrmProdutoConfig* form, const QString& name) : QTableView(form)
{
    // The grid follows QuProduto through DsProduto's signals and moves the query's cursor when the
    // user changes row. syncing_ tells the two directions apart.
    setObjectName(name);
    model_ = new ProdutoConfigModel(this, form);
    setModel(model_);
    setItemDelegate(new ProdutoConfigDelegate(model_, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key starts an edit, so typing over a cell replaces its value as the grid is used.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    setProperty(KeyNavigation::KeepsEnter, true);

    // Ignored while syncCurrent moves the selection itself, so the query is not moved back to a
    // row it is already on.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !current.isValid())
            return;
        TADOQuery* q = produto();
        // Nothing happens when the query is closed, already on that row, or when the row is past
        // the end.
        if (!q->Active() || current.row() == q->RecNo() - 1 || current.row() >= q->RecordCount())
            return;
        // Leaving a product posts its pending edit, as moving the cursor does.
        if (guarded([&] { q->setRecNo(current.row() + 1); }) != HandlerOutcome::Completed)
            syncCurrent();
    });

    TDataSource* source = DM()->DsProduto;
    // True while FieldDataLink walks the query record by record. The signals that each step raises
    // are then ignored, because the walk ends on the record it started from.
    auto quiet = [] { return FieldDataLink::walking(produto()); };
    // A data change can touch any row, so the whole cache is rebuilt.
    connect(source, &TDataSource::dataChanged, this, [this, quiet] {
        if (!quiet())
            Refresh();
    });
    // A cursor move changes no data; only the selection follows it.
    connect(source, &TDataSource::recordMoved, this, [this, quiet] {
        if (!quiet())
            syncCurrent();
    });
    // A closed query empties the grid. Otherwise a state change (edit started, posted or
    // cancelled) re-reads just the current row.
    connect(source, &TDataSource::stateChanged, this, [this, quiet] {
        if (quiet())
            return;
        if (!produto()->Active())
            Refresh();
        else
            model_->refreshCurrent();
    });
    // A change to one field repaints the current row only, because text() reads it live while
    // editing. A change with no field re-reads the row and re-selects it.
    connect(source, &TDataSource::recordChanged, this, [this, quiet](TField* f) {
        if (quiet())
            return;
        if (f) {
            const int row = model_->currentRow();
            if (row >= 0)
                emit model_->dataChanged(model_->index(row, 0), model_->index(row, TFrmProdutoConfig::colCount - 1));
            return;
        }
        model_->refreshCurrent();
        syncCurrent();
    });
    Refresh();
}

// Skipped during a walk, so a rebuild never starts a second walk inside the first one.
void ProdutoConfigGrid::Refresh()
{
    if (FieldDataLink::walking(produto()))
        return;
    model_->rebuild();
    syncCurrent();
}

// Keeps the current column and selects the whole row. syncing_ stays set while this runs, so the
// grid's own row-change handler does not call setRecNo again. When there is no row, the grid has
// no current index.
void ProdutoConfigGrid::syncCurrent()
{
    const int row = model_->currentRow();
    syncing_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        if (currentIndex().row() != row)
            selectionModel()->setCurrentIndex(model_->index(row, qMax(0, currentIndex().column())),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = false;
}

void ProdutoConfigGrid::keyPressEvent(QKeyEvent* event)
{
    // Products are not deleted from this window: the list is a view of the product register.
    if (event->key() == Qt::Key_Delete) {
        event->accept();
        return;
    }
    // Enter opens the cell's editor, as typing does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState && currentIndex().isValid() && (model_->flags(currentIndex()) & Qt::ItemIsEditable)) {
        edit(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- code tables

QString TFrmProdutoConfig::TextoCST(const QString& code)
{
    // The stored values are the full texts, so the product columns hold "00 - Tributada
    // integralmente;" and not "00". The narrowed field getter shows only the code part.
    static const QHash<QString, QString> table = fromPairs({
        {"00", "00 - Tributada integralmente;"},
        {"10", "10 - Tributada e com cobrança do ICMS por substituição tributária;"},
        {"20", "20 - Com redução de base de cálculo;"},
        {"30", "30 - Isenta ou não tributada e com cobrança do ICMS por substituição tributária;"},
        {"40", "40 - Isenta;"},
        {"41", "41 - Não tributada;"},
        {"50", "50 - Suspensão;"},
        {"51", "51 - Diferimento;"},
        {"60", "60 - ICMS cobrado anteriormente por substituição tributária;"},
        {"70", "70 - Com redução de base de cálculo e cobrança do ICMS por substituição tributária;"},
        {"90", "90 - Outros."},
    });
    return codeText(table, code);
}

QString TFrmProdutoConfig::TextoPIS(const QString& code)
{
    static const QHash<QString, QString> table = fromPairs({
        {"01", "01 Op.Trib. (BC = valor da op. alíq. normal (cumulativo/não cumulativo)"},
        {"02", "02 Op.Trib. (BC = valor da op. (alíq. diferenciada))."},
        {"03", "03 Op.Trib. (BC = quantidade vendida x alíq. por unidade de produto)."},
        {"04", "04 Op.Trib. (tributação monofásica (alíquota zero))."},
        {"06", "06 Op.Trib. (alíquota zero)."},
        {"07", "07 Op. Isenta da Contribuição."},
        {"08", "08 Op. Sem Incidência da Contribuição."},
        {"09", "09 Op. com Suspensão da Contribuição."},
        {"49", "49 Transferência de mercadorias ou remessas para depósito."},
        {"99", "99 Outras Operações"},
    });
    return codeText(table, code);
}

QString TFrmProdutoConfig::TextoCOFINS(const QString& code)
{
    static const QHash<QString, QString> table = fromPairs({
        {"01", "01 Op. Trib. (BC = valor da op. (alíq. normal (cumulativo/não cumulativo)"},
        {"02", "02 Op. Trib. (BC = valor da operação (alíquota diferenciada))."},
        {"03", "03 Op. Trib. (BC = quantidade vendida (alíq. por unidade de produto))."},
        {"04", "04 Op. Trib. (tributação monofásica (alíquota zero))."},
        {"06", "06 Operação Tributável (alíquota zero)."},
        {"07", "07 Operação Isenta da Contribuição."},
        {"08", "08 Operação Sem Incidência da Contribuição."},
        {"09", "09 Operação com Suspensão da Contribuição."},
        {"49", "49 Transferência de mercadorias ou remessas para depósito."},
        {"99", "99 Outras Operações"},
    });
    return codeText(table, code);
}

QString TFrmProdutoConfig::TextoOrigem(const QString& code)
{
    // openingWork stores the text of code "0" in every product whose origin is null.
    static const QHash<QString, QString> table = fromPairs({
        {"0", "0 - Nacional, exceto as indicadas nos códigos 3 a 5;"},
        {"1", "1 - Estrangeira - Importação direta, exceto a indicada no código 6;"},
        {"2", "2 - Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7;"},
        {"3", "3 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a  40%;"},
        {"4", "4 - Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos;"},
        {"5", "5 - Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%;"},
        {"6", "6 - Estrangeira - Importação direta, sem similar nacional;"},
        {"7", "7 - Estrangeira - Adquirida no mercado interno, sem similar nacional;"},
        {"8", "8 - Nacional, mercadoria ou bem com Conteúdo de Importação superior a  70%;"},
    });
    return codeText(table, code);
}

QString TFrmProdutoConfig::ColumnTitle(int column)
{
    // An out-of-range column gives an empty title, and sortList then gives no sort list.
    return column >= 0 && column < colCount ? QString::fromUtf8(kColumns[std::size_t(column)].title) : QString();
}

void TFrmProdutoConfig::LimpaPerguntas()
{
    // Called whenever the listed products change. Every column is asked again and nothing runs
    // until it is answered anew; captured and shown stay, but apply "N" keeps them unused.
    for (Pergunta& p : perguntas()) {
        p.asked = QStringLiteral("N");
        p.apply = QStringLiteral("N");
        p.done = QStringLiteral("N");
    }
}

QString TFrmProdutoConfig::searchColumn() const
{
    return colunaBusca();
}

QString TFrmProdutoConfig::sortDirection() const
{
    return direcao();
}

// ---------------------------------------------------------------- window

TFrmProdutoConfig::TFrmProdutoConfig(QWidget* owner) : TForm(owner, QStringLiteral("FrmProdutoConfig"))
{
    // The window opens as a maximized MDI child; resize gives the size used before maximizing.
    setFormStyle(fsMDIChild);
    setWindowState(wsMaximized);
    KeyPreview = true;
    setCaption(QStringLiteral("Configuração de Produtos (NCM, CEST, CFOP)"));
    resize(1000, 640);
    buildWindow();
    // The report object exists for the whole life of the window, and the destructor releases it
    // first.
    ProdutoConfig = std::make_unique<print::Report>();
    ProdutoConfig->name = QStringLiteral("ProdutoConfig");
    ProdutoConfig->title = QStringLiteral("Relatório de Produtos");
    ProdutoConfig->layout = LayoutPadrao();
    try {
        openingWork();
    } catch (...) {
        // A window that fails to open leaves the shared product query as it found it.
        narrowFields(false);
        DM()->DsProduto->setAutoEdit(false);
        throw;
    }
    // The grid is laid out after Show, so the column widths use the shown window's width.
    Show();
    layoutGrid();
}

TFrmProdutoConfig::~TFrmProdutoConfig()
{
    // closed_ is set only by FormClose, which has already restored the shared query. Any exception
    // during the restore is swallowed, because a destructor must not throw.
    ProdutoConfig.reset();
    if (closed_)
        return;
    // Destroyed without closing (the menu destroys windows outright): the shared query
    // must not keep this window's narrowed fields.
    try {
        narrowFields(false);
        DM()->DsProduto->setAutoEdit(false);
    } catch (...) {
    }
}

void TFrmProdutoConfig::buildWindow()
{
    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    Label1 = new QLabel(Caption(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    header->addWidget(Label1, 1);
    // The header buttons show their hint as both caption and tooltip.
    auto headerButton = [this, header](QPushButton*& b, const char* name, const char* hint) {
        b = new QPushButton(QString::fromUtf8(hint), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(hint));
        header->addWidget(b);
    };
    headerButton(cxButton9, "cxButton9", "Ajuda");
    headerButton(cxButton8, "cxButton8", "Editar Relatório");
    headerButton(cxButton5, "cxButton5", "Fechar");
    root->addLayout(header);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QVBoxLayout(GroupBox1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Descrição:"), GroupBox1));
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    searchRow->addWidget(Edit1, 1);
    cxCheckBox1 = new QCheckBox(QStringLiteral("Consulta Apro&ximada"), GroupBox1);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setToolTip(QStringLiteral("Consulta Aproximada"));
    searchRow->addWidget(cxCheckBox1);
    g1->addLayout(searchRow);

    GroupBox2 = new QGroupBox(GroupBox1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QHBoxLayout(GroupBox2);
    for (std::size_t i = 0; i < kRadios.size(); ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kRadios[i].caption), GroupBox2);
        r->setObjectName(QString::fromLatin1(kRadios[i].name));
        radios << r;
        g2->addWidget(r);
    }
    // Checked to match colunaBusca's starting column, the description.
    radios[kRadioDescricao]->setChecked(true);
    g1->addWidget(GroupBox2);

    GroupBox3 = new QGroupBox(GroupBox1);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QHBoxLayout(GroupBox3);
    g3->addWidget(new QLabel(QStringLiteral("Seção:"), GroupBox3));
    RxDBLookupCombo1 = new QComboBox(GroupBox3);
    RxDBLookupCombo1->setObjectName(QStringLiteral("RxDBLookupCombo1"));
    RxDBLookupCombo1->setToolTip(QStringLiteral("Filtrar por Seção"));
    g3->addWidget(RxDBLookupCombo1, 1);
    cxCheckBox2 = new QCheckBox(QStringLiteral("&Todas"), GroupBox3);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    g3->addWidget(cxCheckBox2);
    g3->addWidget(new QLabel(QStringLiteral("Grupo:"), GroupBox3));
    RxDBLookupCombo2 = new QComboBox(GroupBox3);
    RxDBLookupCombo2->setObjectName(QStringLiteral("RxDBLookupCombo2"));
    RxDBLookupCombo2->setToolTip(QStringLiteral("Filtrar por Grupo"));
    g3->addWidget(RxDBLookupCombo2, 1);
    cxCheckBox3 = new QCheckBox(QStringLiteral("Todo&s"), GroupBox3);
    cxCheckBox3->setObjectName(QStringLiteral("cxCheckBox3"));
    g3->addWidget(cxCheckBox3);
    g1->addWidget(GroupBox3);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromUtf8(caption), GroupBox1);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(cxSelecionar, "cxSelecionar", "Acessar Cadastro de CFOP");
    button(cxButton1, "cxButton1", "Acessar Cadastro de NCM");
    button(cxButton2, "cxButton2", "Acessar Cadastro de CEST");
    button(cxButton3, "cxButton3", "Imprimir");
    button(cxButton6, "cxButton6", ">");
    buttons->addStretch(1);
    g1->addLayout(buttons);

    // Presets written into the NCM rows of the listed products, hidden until asked for.
    GroupBox4 = new QGroupBox(GroupBox1);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* g4 = new QGridLayout(GroupBox4);
    auto ufBox = [this](const char* name) {
        auto* c = new QComboBox(GroupBox4);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(ufList());
        // No state is preselected; applyPreset refuses an empty state.
        c->setCurrentIndex(-1);
        return c;
    };
    auto rate = [this](const char* name, const char* hint) {
        auto* s = new QDoubleSpinBox(GroupBox4);
        s->setObjectName(QString::fromLatin1(name));
        s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        s->setDecimals(2);
        // Rates are percentages from 0 to 999.99 with two decimals, in the Brazilian locale, so
        // they show a comma.
        s->setRange(0, 999.99);
        if (*hint)
            s->setToolTip(QString::fromUtf8(hint));
        return s;
    };
    // The CSOSN spin box goes up to 999 and the CFOP one up to 9999.
    auto code = [this](const char* name, int maximum) {
        auto* s = new QSpinBox(GroupBox4);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0, maximum);
        return s;
    };
    CBSTUF = ufBox("CBSTUF");
    CBSTMVA = rate("CBSTMVA", "MVA");
    CBSTSN = rate("CBSTSN", "Alíquota Simples Nacional");
    CBSTST = rate("CBSTST", "Alíquota ST");
    CBSTRED = rate("CBSTRED", "Redução");
    CBCSOSN = code("CBCSOSN", 999);
    CBCFOP = code("CBCFOP", 9999);
    cxButton7 = new QPushButton(QStringLiteral("Aplicar"), GroupBox4);
    cxButton7->setObjectName(QStringLiteral("cxButton7"));
    CBICMSUF = ufBox("CBICMSUF");
    CBICMSALI = rate("CBICMSALI", "Alíquota ICMS");
    CBICMSRED = rate("CBICMSRED", "Redução");
    cxButton4 = new QPushButton(QStringLiteral("Aplicar"), GroupBox4);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    // Row 0 holds the ST labels and row 1 the ST inputs; the ICMS labels and inputs take rows 2
    // and 3. Column 0 carries the "ST" and "ICMS" captions, and each "Aplicar" button follows the
    // last input of its row.
    const QList<std::pair<const char*, QWidget*>> stRow = {{"UF", CBSTUF}, {"M.V.A(%)", CBSTMVA}, {"S/N (%)", CBSTSN}, {"ALÍQ(%)", CBSTST}, {"RED.ST(%)", CBSTRED}, {"CSOSN", CBCSOSN}, {"CFOP", CBCFOP}};
    g4->addWidget(new QLabel(QStringLiteral("ST"), GroupBox4), 1, 0);
    int column = 1;
    for (const auto& [label, w] : stRow) {
        g4->addWidget(new QLabel(QString::fromUtf8(label), GroupBox4), 0, column);
        g4->addWidget(w, 1, column++);
    }
    g4->addWidget(cxButton7, 1, column);
    g4->addWidget(new QLabel(QStringLiteral("ICMS"), GroupBox4), 3, 0);
    column = 1;
    for (const auto& [label, w] : QList<std::pair<const char*, QWidget*>>{{"UF", CBICMSUF}, {"ALÍQ(%)", CBICMSALI}, {"RED.(%)", CBICMSRED}}) {
        g4->addWidget(new QLabel(QString::fromUtf8(label), GroupBox4), 2, column);
        g4->addWidget(w, 3, column++);
    }
    g4->addWidget(cxButton4, 3, column);
    GroupBox4->setVisible(false);
    g1->addWidget(GroupBox4);
    root->addWidget(GroupBox1);

    dxDBGrid1 = new ProdutoConfigGrid(this, QStringLiteral("dxDBGrid1"));
    root->addWidget(dxDBGrid1, 1);

    bind(cxButton5, &QPushButton::clicked, this, [this] { cxButton5Click(); });
    bind(cxButton8, &QPushButton::clicked, this, [this] { cxButton8Click(); });
    bind(cxButton9, &QPushButton::clicked, this, [this] { cxButton9Click(); });
    // Every change of text, typed or set by code, reopens the product list through Edit1Change.
    bind(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    bind(Edit1, &QLineEdit::returnPressed, this, [this] { Edit1KeyDown(); });
    bind(cxCheckBox1, &QCheckBox::clicked, this, [this] { Edit1->setFocus(); });
    // toggled also fires when code calls setChecked, so FormShow's own setChecked calls relist the
    // products too.
    bind(cxCheckBox2, &QCheckBox::toggled, this, [this] { cxCheckBox2Click(); });
    bind(cxCheckBox3, &QCheckBox::toggled, this, [this] { cxCheckBox3Click(); });
    bind(RxDBLookupCombo1, qOverload<int>(&QComboBox::activated), this, [this] { RxDBLookupCombo1Change(); });
    bind(RxDBLookupCombo2, qOverload<int>(&QComboBox::activated), this, [this] { RxDBLookupCombo2Change(); });
    for (int i = 0; i < radios.size(); ++i)
        bind(radios[i], &QRadioButton::clicked, this, [this, i] { chooseRadio(i); });
    // A header click sorts by the column's title, the same text the model shows.
    bind(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { dxDBGrid1ColumnClick(section); });
    bind(cxSelecionar, &QPushButton::clicked, this, [this] { cxSelecionarClick(); });
    bind(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    bind(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    bind(cxButton3, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    bind(cxButton6, &QPushButton::clicked, this, [this] { cxButton6Click(); });
    bind(cxButton7, &QPushButton::clicked, this, [this] { cxButton7Click(); });
    bind(cxButton4, &QPushButton::clicked, this, [this] { cxButton4Click(); });
}

void TFrmProdutoConfig::narrowFields(bool narrow)
{
    // narrow true installs a getter that shows only the first size characters and a setter that
    // stores only that many: CST "10 - Tributada..." shows "10", and typing "101" stores "10".
    // Empty text sets the field null. narrow false removes both handlers. A field the query lacks
    // is skipped.
    TADOQuery* q = produto();
    for (const Narrowed& n : kNarrowed) {
        TField* f = q->FindField(QString::fromLatin1(n.field));
        if (!f)
            continue;
        if (!narrow) {
            f->OnGetText = nullptr;
            f->OnSetText = nullptr;
            continue;
        }
        const int size = n.size;
        f->OnGetText = [size](TField* field, bool) { return field->IsNull() ? QString() : field->AsString().left(size); };
        f->OnSetText = [size](TField* field, const QString& text) {
            if (text.isEmpty())
                field->Clear();
            else
                field->setAsString(text.left(size));
        };
    }
}

void TFrmProdutoConfig::postPending()
{
    // Posts a pending product edit, if there is one; callers do this before they close or reread
    // the query.
    TADOQuery* q = produto();
    if (q->Editing())
        q->Post();
}

void TFrmProdutoConfig::reopenProduto(const QStringList& lines, const QList<std::pair<QString, QVariant>>& params)
{
    // The parameters are set after the SQL is replaced and before Open, so each named parameter
    // exists when it is given its value.
    TADOQuery* q = produto();
    q->Close();
    q->SQL.Clear();
    for (const QString& line : lines)
        q->SQL.Add(line);
    for (const auto& [name, value] : params)
        q->ParamByName(name).setValue(value);
    q->Open();
}

void TFrmProdutoConfig::openingWork()
{
    // The progress window lives for the opening work only.
    const std::unique_ptr<TFrmStatusNFe> progress(new TFrmStatusNFe(nullptr));
    progress->Mostra(QStringLiteral("Carregando Produtos"), QStringLiteral("Aguarde..."));

    TADOQuery* q = produto();
    q->Close();
    // The narrowing is installed between Close and Open, so the reopened list shows the codes from
    // its first paint.
    narrowFields(true);
    q->Open();

    ScaleToUser(this);

    // Empty tax columns of every product (hidden ones too) take the firm's defaults. A setting
    // that is itself empty has nothing to give.
    TADOConnection& conn = *DM()->Connect;
    // Opens the settings query if needed. An empty query or a null column gives a null value, and
    // fill then runs nothing, so products keep their nulls.
    auto setting = [](TADOQuery* source, const char* column) -> QVariant {
        if (!source->Active())
            source->Open();
        if (source->IsEmpty())
            return {};
        TField* f = source->FindField(QString::fromLatin1(column));
        return f && !f->IsNull() ? f->Value() : QVariant();
    };
    // Each update touches only rows whose column is null, so values already set by the user are
    // never overwritten.
    auto fill = [&conn](const QString& sql, const QVariant& value) {
        if (value.isNull())
            return;
        conn.Execute(sql, {{QStringLiteral("valor"), value}});
    };
    TADOQuery* config = DM()->QuConfig;
    TADOQuery* empresa = DM()->QuEmpresa;
    fill(QStringLiteral("update produto set CFOP1=:valor where cfop1 is null"), setting(config, "COF1"));
    fill(QStringLiteral("update produto set CFOP2=:valor where cfop2 is null"), setting(config, "COF2"));
    fill(QStringLiteral("update produto set CSOSN=:valor where CSOSN is null"), setting(empresa, "CSOSN"));
    fill(QStringLiteral("update produto set CST=:valor where CST is null"), setting(empresa, "CSTICMS"));
    // Null origins take the full text of code "0", the form the narrowed ORIGEM field expects.
    fill(QStringLiteral("update produto set origem=:valor where origem is null"), TextoOrigem(QStringLiteral("0")));
    fill(QStringLiteral("update produto set PIS=:valor where PIS is null"), setting(empresa, "CSTPIS"));
    fill(QStringLiteral("update produto set COFINS=:valor where COFINS is null"), setting(empresa, "CSTCOFINS"));

    // Products that carry an NCM code but no NCM key are linked to the first ncm row of that code.
    TADOQuery codes(nullptr, &conn);
    codes.SQL.Add(QStringLiteral("select codigoncm from produto"));
    codes.SQL.Add(QStringLiteral("where codigoncm is not null and codncm is null group by codigoncm"));
    // One row per distinct code, so each code is looked up once however many products carry it.
    codes.Open();
    bool processed = false;
    for (codes.First(); !codes.Eof(); codes.Next()) {
        processed = true;
        const QString codigo = codes.Fields(0)->AsString();
        TADOQuery ncm(nullptr, &conn);
        ncm.SQL.Add(QStringLiteral("select codncm from ncm"));
        ncm.SQL.Add(QStringLiteral("where codigo=:codigo"));
        ncm.ParamByName(QStringLiteral("codigo")).setValue(codigo);
        ncm.Open();
        // A code with no ncm row is skipped, and its products stay without a key.
        if (ncm.IsEmpty())
            continue;
        conn.Execute(QStringLiteral("update produto set codncm=:codncm where codigoncm = :codigo"),
                     {{QStringLiteral("codncm"), ncm.Fields(0)->Value()}, {QStringLiteral("codigo"), codigo}});
    }
    // QuNCM is reloaded with every row only when some code was processed.
    if (processed) {
        TADOQuery* qncm = DM()->QuNCM;
        qncm->Close();
        qncm->SQL.Clear();
        qncm->SQL.Add(QStringLiteral("select * from ncm"));
        qncm->Open();
    }
    // Auto-edit is on only while this window is active. FormDeactivate, FormClose and the
    // destructor turn it off again.
    DM()->DsProduto->setAutoEdit(true);
}

void TFrmProdutoConfig::layoutGrid()
{
    if (!dxDBGrid1)
        return;
    // For a window 1000 wide, gridWidth is 930 and the 0.4 description column gets 372. The
    // fractions add up to 1.59, so the columns together are wider than the grid and it scrolls
    // sideways.
    const int gridWidth = width() - 70;
    // The grid's maximum width never goes below 100, even in a very narrow window.
    dxDBGrid1->setMaximumWidth(qMax(100, gridWidth));
    for (int c = 0; c < colCount; ++c)
        dxDBGrid1->setColumnWidth(c, int(std::lround(gridWidth * kColumns[std::size_t(c)].fraction)));
}

void TFrmProdutoConfig::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    layoutGrid();
}

void TFrmProdutoConfig::fillSections()
{
    // The blocker keeps the combo's signals from reaching the window while it is cleared and
    // refilled.
    QSignalBlocker block(RxDBLookupCombo1);
    RxDBLookupCombo1->clear();
    TADOQuery* secao = DM()->QuSecao;
    // Item text is the trimmed section name and item data is CODSEC; FormShow's findText relies on
    // the trimming. Index -1 leaves no section chosen.
    FieldDataLink::forEachRecord(secao, [&](int) {
        RxDBLookupCombo1->addItem(secao->FieldByName(QStringLiteral("DESSEC"))->AsString().trimmed(),
                                  secao->FieldByName(QStringLiteral("CODSEC"))->Value());
    });
    RxDBLookupCombo1->setCurrentIndex(-1);
}

void TFrmProdutoConfig::fillGroups()
{
    QSignalBlocker block(RxDBLookupCombo2);
    RxDBLookupCombo2->clear();
    TADOQuery* grupo = DM()->QuGrupo;
    if (!grupo->Active())
        grupo->Open();
    // Lists whatever QuGrupo holds. RxDBLookupCombo1Change locates the section before calling
    // this, so the list follows the chosen section.
    FieldDataLink::forEachRecord(grupo, [&](int) {
        RxDBLookupCombo2->addItem(grupo->FieldByName(QStringLiteral("DESGRU"))->AsString().trimmed(),
                                  grupo->FieldByName(QStringLiteral("CODGRU"))->Value());
    });
    RxDBLookupCombo2->setCurrentIndex(-1);
}

QVariant TFrmProdutoConfig::sectionCode() const
{
    // With nothing chosen the code is a null QVariant, and that is what the codsec and codgru
    // parameters then receive.
    return RxDBLookupCombo1->currentIndex() >= 0 ? RxDBLookupCombo1->currentData() : QVariant();
}

QVariant TFrmProdutoConfig::groupCode() const
{
    return RxDBLookupCombo2->currentIndex() >= 0 ? RxDBLookupCombo2->currentData() : QVariant();
}

void TFrmProdutoConfig::FormShow()
{
    {
        // Cleared with signals blocked, so clearing does not reopen the list through Edit1Change.
        QSignalBlocker block(Edit1);
        Edit1->clear();
    }
    // Re-reads the search column from whichever radio is checked, since colunaBusca outlives
    // earlier windows.
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            colunaBusca() = QString::fromLatin1(kRadios[std::size_t(i)].column);

    TADOQuery* secao = DM()->QuSecao;
    secao->Close();
    secao->SQL.Clear();
    secao->SQL.Add(QStringLiteral("select * from secao"));
    secao->SQL.Add(QStringLiteral("order by dessec"));
    secao->Open();
    // The groups of the current section, whatever another window left in the query.
    DM()->RestoreDesignSQL(QStringLiteral("QuGrupo"));
    DM()->QuGrupo->Open();
    TADOQuery* cof = DM()->QuCOF;
    cof->Close();
    cof->SQL.Clear();
    cof->SQL.Add(QStringLiteral("select * from cof"));
    cof->SQL.Add(QStringLiteral("where cofcof >= 5000"));
    cof->SQL.Add(QStringLiteral("order by cofcof"));
    cof->Open();
    // Starts with every visible product in description order; the section, group and ini settings
    // below may narrow it.
    listaPorSecaoGrupo(false, false);
    fillSections();
    fillGroups();

    const QString auxSecao = Session::current().value(QStringLiteral("AUXSECAO")).trimmed();
    const QString auxGrupo = Session::current().value(QStringLiteral("AUXGRUPO")).trimmed();
    // "**" is what GravaFiltro saves for "all sections". Checking the box relists through
    // cxCheckBox2Click.
    if (auxSecao == QLatin1String("**")) {
        cxCheckBox2->setChecked(true);
    } else if (const int at = RxDBLookupCombo1->findText(auxSecao); !auxSecao.isEmpty() && at >= 0) {
        RxDBLookupCombo1->setCurrentIndex(at);
        secao->Locate(QStringLiteral("CODSEC"), RxDBLookupCombo1->currentData());
        fillGroups();
    }
    if (auxGrupo == QLatin1String("**")) {
        cxCheckBox3->setChecked(true);
    } else if (const int at = RxDBLookupCombo2->findText(auxGrupo); !auxGrupo.isEmpty() && at >= 0) {
        RxDBLookupCombo2->setCurrentIndex(at);
        DM()->QuGrupo->Locate(QStringLiteral("CODGRU"), RxDBLookupCombo2->currentData());
    }

    TIniFile ini(QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini"));
    const QString filtro = ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("FILTRO"));
    // Maps the ini FILTRO value to its radio. Any other value keeps the radio that is already
    // checked.
    const QHash<QString, int> filtros = {{QStringLiteral("idepro"), kRadioFab},
                                         {QStringLiteral("despro"), kRadioDescricao},
                                         {QStringLiteral("marpro"), kRadioMarca},
                                         {QStringLiteral("codigo"), kRadioInt}};
    if (filtros.contains(filtro)) {
        const int r = filtros.value(filtro);
        radios[r]->setChecked(true);
        colunaBusca() = QString::fromLatin1(kRadios[std::size_t(r)].column);
    }
    cxCheckBox1->setChecked(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("APROXIMADA")) == QLatin1String("Sim"));
    // A non-empty saved text reopens the list through Edit1Change with the restored column and
    // approximate flag.
    Edit1->setText(ini.ReadString(QStringLiteral("CONFIGURACOES"), QStringLiteral("DESCRICAO")));

    // An empty list checks both "all" boxes, and their toggled handlers relist without the section
    // or group filter.
    if (produto()->IsEmpty()) {
        cxCheckBox2->setChecked(true);
        cxCheckBox3->setChecked(true);
    }
    Edit1->setFocus();
    Edit1->selectAll();
    AtualizaStatus();
}

void TFrmProdutoConfig::FormActivate()
{
    // FormDeactivate removes the narrowing, so each activation reinstalls it on a reopened query.
    TADOQuery* q = produto();
    q->Close();
    narrowFields(true);
    q->Open();
    Edit1->setFocus();
    Edit1->selectAll();
    DM()->DsProduto->setAutoEdit(true);
}

void TFrmProdutoConfig::FormDeactivate()
{
    // Other windows that share the product query see the whole texts.
    postPending();
    TADOQuery* q = produto();
    q->Close();
    narrowFields(false);
    q->Open();
    DM()->DsProduto->setAutoEdit(false);
}

void TFrmProdutoConfig::FormClose(TCloseAction& action)
{
    // The filter is saved first, while the radios, edit and combos still hold the user's choices.
    GravaFiltro();
    postPending();
    TADOQuery* q = produto();
    q->Close();
    narrowFields(false);
    // The product query goes back to every visible product in description order, and the CFOP
    // query goes back to every code.
    q->SQL.Clear();
    q->SQL.Add(QStringLiteral("select * from produto"));
    q->SQL.Add(QStringLiteral("where ") + kVisivel);
    q->SQL.Add(QStringLiteral("order by despro"));
    q->Open();
    TADOQuery* cof = DM()->QuCOF;
    cof->Close();
    cof->SQL.Clear();
    cof->SQL.Add(QStringLiteral("select * from cof"));
    cof->SQL.Add(QStringLiteral("order by cofcof"));
    cof->Open();
    DM()->DsProduto->setAutoEdit(false);
    // closed_ makes the destructor skip a second restore, and caFree has the window destroyed
    // after it closes.
    closed_ = true;
    action = caFree;
}

void TFrmProdutoConfig::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Escape only returns focus to the search text, selected for retyping.
    if (key == Qt::Key_Escape) {
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    if (key == Qt::Key_F4 && (shift & Qt::AltModifier)) {
        // The key is consumed before Close is called.
        key = 0;
        Close();
    }
}

void TFrmProdutoConfig::AtualizaStatus()
{
    TADOQuery* q = produto();
    // The group box title shows TDBNavigator's record text for the product query.
    GroupBox1->setTitle(TDBNavigator::TextoRegistro(q));
}

void TFrmProdutoConfig::chooseRadio(int index)
{
    colunaBusca() = QString::fromLatin1(kRadios[std::size_t(index)].column);
    Edit1->setFocus();
}

void TFrmProdutoConfig::Edit1Change()
{
    // A new search changes the listed products, so every bulk question is asked again.
    LimpaPerguntas();
    const QString text = Edit1->text();
    const QString column = colunaBusca();
    const bool aproximada = cxCheckBox1->isChecked();
    QStringList lines;
    Params params;
    // The CFOP search joins cof on cfop1 and always matches anywhere in cofcof. The section, group
    // and approximate settings are not applied here.
    if (column == QLatin1String("cof.cofcof")) {
        lines << QStringLiteral("select produto.*, cof.* from produto, cof")
              << QStringLiteral("where produto.cfop1 = cof.codcof and cof.cofcof like :filtro and ") + kVisivel
              << QStringLiteral("order by produto.despro");
        params.append({QStringLiteral("filtro"), data::likeAnywhere(text)});
    } else {
        const bool todas = cxCheckBox2->isChecked();
        const bool todos = cxCheckBox3->isChecked();
        QString condition;
        // The word split applies only to an approximate search over all sections and groups whose
        // text has a space and does not begin with one. "parafuso inox" becomes two like
        // conditions joined by "and", so both words must appear in any order; words past the fifth
        // are ignored.
        if (aproximada && todas && todos && text.contains(QLatin1Char(' ')) && !text.startsWith(QLatin1Char(' '))) {
            // Every word must appear, in any order.
            aStrings words;
            int last = 0;
            SeparaTexto(text, QLatin1Char(' '), words, last);
            QStringList conditions;
            for (int i = 0; i < words.size() && i < 5; ++i) {
                const QString name = QStringLiteral("filtro") + QString::number(i + 1);
                conditions << column + QStringLiteral(" like :") + name;
                params.append({name, data::likeAnywhere(words.at(i))});
            }
            condition = conditions.join(QStringLiteral(" and "));
        } else {
            condition = column + QStringLiteral(" like :filtro");
            // Approximate matches the text anywhere in the column; otherwise the column must start
            // with it.
            params.append({QStringLiteral("filtro"), aproximada ? data::likeAnywhere(text) : data::likePrefix(text)});
        }
        QString where = QStringLiteral("where ") + condition;
        // Each filter is added only when its "all" box is unchecked, with the combo's code as the
        // value (null when none is chosen).
        if (!todas) {
            where += QStringLiteral(" and produto.codsec=:codsec");
            params.append({QStringLiteral("codsec"), sectionCode()});
        }
        if (!todos) {
            where += QStringLiteral(" and produto.codgru=:codgru");
            params.append({QStringLiteral("codgru"), groupCode()});
        }
        where += QStringLiteral(" and ") + kVisivel;
        lines << (todas && todos && aproximada ? QStringLiteral("select * from produto") : QStringLiteral("select produto.* from produto"))
              << where << QStringLiteral("order by produto.despro");
    }
    reopenProduto(lines, params);
    AtualizaStatus();
}

void TFrmProdutoConfig::Edit1KeyDown()
{
    const QString text = Edit1->text();
    // Only text made entirely of digits is handled; empty text or text with any other character is
    // left alone.
    if (text.isEmpty() || !SoNumeros(text))
        return;
    // Clearing and then setting the text runs Edit1Change twice, and the second run searches the
    // factory code column. "7891" then lists factory codes starting with "7891" (or containing it,
    // in an approximate search).
    Edit1->clear();
    radios[kRadioFab]->setChecked(true);
    colunaBusca() = QString::fromLatin1(kRadios[kRadioFab].column);
    Edit1->setText(text);
}

void TFrmProdutoConfig::RxDBLookupCombo1Change()
{
    {
        // Unchecked with its signals blocked, so cxCheckBox2Click does not relist before the new
        // section is located.
        QSignalBlocker block(cxCheckBox2);
        cxCheckBox2->setChecked(false);
    }
    DM()->QuSecao->Locate(QStringLiteral("CODSEC"), sectionCode());
    fillGroups();
    // A section choice lists by section only; any chosen group is dropped until a group is picked
    // again.
    listaPorSecaoGrupo(true, false);
    AtualizaStatus();
    LimpaPerguntas();
}

void TFrmProdutoConfig::RxDBLookupCombo2Change()
{
    {
        QSignalBlocker block(cxCheckBox3);
        cxCheckBox3->setChecked(false);
    }
    DM()->QuGrupo->Locate(QStringLiteral("CODGRU"), groupCode());
    // The section filter still applies unless "Todas" is checked.
    listaPorSecaoGrupo(!cxCheckBox2->isChecked(), true);
    AtualizaStatus();
    LimpaPerguntas();
}

void TFrmProdutoConfig::listaPorSecaoGrupo(bool porSecao, bool porGrupo)
{
    // The search text is not used here: the list depends only on the section, the group and
    // visibility.
    QStringList condicoes;
    QList<std::pair<QString, QVariant>> params;
    if (porSecao) {
        condicoes << QStringLiteral("codsec = :codsec");
        params.append({QStringLiteral("codsec"), sectionCode()});
    }
    if (porGrupo) {
        condicoes << QStringLiteral("codgru = :codgru");
        params.append({QStringLiteral("codgru"), groupCode()});
    }
    condicoes << kVisivel;
    QStringList linhas{QStringLiteral("select * from produto"), QStringLiteral("where ") + condicoes.join(QStringLiteral(" and "))};
    // The whole list comes in description order.
    if (!porSecao && !porGrupo)
        linhas << QStringLiteral("order by produto.despro");
    reopenProduto(linhas, params);
}

// Checking "Todas" lists every section with no group filter; unchecking it lists the chosen
// section only.
void TFrmProdutoConfig::cxCheckBox2Click()
{
    listaPorSecaoGrupo(!cxCheckBox2->isChecked(), false);
    AtualizaStatus();
}

void TFrmProdutoConfig::cxCheckBox3Click()
{
    listaPorSecaoGrupo(!cxCheckBox2->isChecked(), !cxCheckBox3->isChecked());
    AtualizaStatus();
}

void TFrmProdutoConfig::dxDBGrid1ColumnClick(int column)
{
    OrdenaLista(ColumnTitle(column));
}

void TFrmProdutoConfig::OrdenaLista(const QString& title)
{
    // Any value but "desc" becomes ascending.
    if (direcao() != QLatin1String("desc"))
        direcao() = QString();
    const QString list = sortList(title);
    // The re-sort keeps the current search column and text but leaves out section and group, so it
    // can list more products than the filtered list did.
    if (!list.isEmpty()) {
        const QString text = Edit1->text();
        reopenProduto({QStringLiteral("select produto.*, cof.* from produto left join cof on (produto.cfop1 = cof.codcof)"),
                       QStringLiteral("where ") + colunaBusca() + QStringLiteral(" like :filtro and ") + kVisivel,
                       QStringLiteral("order by ") + list + QLatin1Char(' ') + direcao()},
                      {{QStringLiteral("filtro"), cxCheckBox1->isChecked() ? data::likeAnywhere(text) : data::likePrefix(text)}});
        DM()->QuCOF->Refresh();
        AtualizaStatus();
    }
    // The direction flips after every click, unsortable titles included. On a sortable column, the
    // first click sorts ascending and the next one descending.
    direcao() = direcao() == QLatin1String("desc") ? QString() : QStringLiteral("desc");
}

void TFrmProdutoConfig::GravaFiltro()
{
    TIniFile ini(QStringLiteral("c:\\Zedmar\\ConsultaPreco.ini"));
    const QString section = QStringLiteral("CONFIGURACOES");
    const std::array<std::pair<int, const char*>, 4> filtros = {
        {{kRadioFab, "idepro"}, {kRadioInt, "codigo"}, {kRadioDescricao, "despro"}, {kRadioMarca, "marpro"}}};
    // Only the four radios in this table are saved, so choosing NCM or CFOP leaves the previous
    // FILTRO value in place.
    for (const auto& [radio, value] : filtros)
        if (radios[radio]->isChecked())
            ini.WriteString(section, QStringLiteral("FILTRO"), QString::fromLatin1(value));
    ini.WriteString(section, QStringLiteral("DESCRICAO"), Edit1->text());
    ini.WriteString(section, QStringLiteral("APROXIMADA"), cxCheckBox1->isChecked() ? QStringLiteral("Sim") : QStringLiteral("Nao"));

    const QString auxSecao = cxCheckBox2->isChecked() ? QStringLiteral("**") : RxDBLookupCombo1->currentText();
    const QString auxGrupo = cxCheckBox3->isChecked() ? QStringLiteral("**") : RxDBLookupCombo2->currentText();
    TADOQuery* usuario = DM()->QuUsuario;
    if (!usuario->Active() || usuario->IsEmpty())
        return;
    // The logged-in user's row (the users window may have moved the query), found again by its
    // key after the reopen.
    const QVariant codusu = Session::current().loggedIn() ? QVariant(Session::current().user())
                                                          : usuario->FieldByName(QStringLiteral("CODUSU"))->Value();
    usuario->Close();
    usuario->Open();
    if (!usuario->Locate(QStringLiteral("CODUSU"), codusu))
        return;
    usuario->Edit();
    usuario->FieldByName(QStringLiteral("AUXSECAO"))->setAsString(auxSecao);
    usuario->FieldByName(QStringLiteral("AUXGRUPO"))->setAsString(auxGrupo);
    usuario->Post();
}

// ---------------------------------------------------------------- grid edits

void TFrmProdutoConfig::CellEdited(int row, int column, const QVariant& value)
{
    // Out-of-range and read-only columns are ignored. The cursor moves to the edited row first,
    // which can post a pending edit of another row.
    if (column < 0 || column >= colCount)
        return;
    const Kind kind = kColumns[std::size_t(column)].kind;
    if (kind == Kind::ReadOnly)
        return;
    TADOQuery* q = produto();
    if (!q->Active() || row < 0 || row >= q->RecordCount())
        return;
    if (q->RecNo() != row + 1)
        q->setRecNo(row + 1);

    QString typed;
    QString shown;
    // Any failure while writing cancels the edit and rethrows, so the row is not left
    // half-changed.
    try {
        if (q->State() == dsBrowse)
            q->Edit();
        TField* f = q->FieldByName(QString::fromUtf8(kColumns[std::size_t(column)].field));
        switch (kind) {
        case Kind::Lookup: {
            TField* key = q->FieldByName(f->KeyFields());
            TDataSet* list = f->LookupDataSet();
            // An invalid, null or empty value clears the key; the empty CEST item takes this path.
            const bool empty = !value.isValid() || value.isNull() || value.toString().isEmpty();
            if (empty) {
                key->Clear();
            } else {
                // The lookup table's current row becomes the chosen row.
                list->Locate(f->LookupKeyFields(), value);
                key->setValue(value);
                typed = value.toString();
                shown = list->FieldByName(f->LookupResultField())->AsString();
            }
            break;
        }
        case Kind::Typed:
            typed = value.toString();
            // setText goes through the narrowed setter on CST, PIS, COFINS and ORIGEM, so only the
            // code part is stored.
            f->setText(typed);
            break;
        case Kind::Check:
            // The new value is the opposite of the current one, "S" or "N", whatever the check
            // state received.
            typed = f->AsString() == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("S");
            f->setAsString(typed);
            break;
        default:
            break;
        }
    } catch (...) {
        if (q->Editing())
            q->Cancel();
        throw;
    }
    // validate asks the bulk question while the edit is still pending, and edited then posts it.
    validate(column, typed, shown);
    edited();
}

void TFrmProdutoConfig::validate(int column, const QString& typed, const QString& shown)
{
    Pergunta& p = perguntas()[std::size_t(column)];
    // Asked once per column until LimpaPerguntas. Answering "No" also marks the column as asked,
    // so it is not asked again. A "Yes" captures the value that every listed product will receive.
    if (p.asked != QLatin1String("S")) {
        if (MessageBox(pergunta(column, typed, shown), QStringLiteral("Aviso"), mb::YesNo + mb::IconQuestion) == MsgResult::Yes) {
            p.apply = QStringLiteral("S");
            p.captured = typed;
            p.shown = shown;
        }
        p.asked = QStringLiteral("S");
    }
    if (column == colNCM) {
        // The product's NCM code follows its NCM key, so the code that searches, presets and
        // invoices read is the one the grid shows.
        TADOQuery* q = produto();
        TADOQuery* ncm = DM()->QuNCM;
        if (q->State() == dsBrowse)
            q->Edit();
        // Copies the key and code from QuNCM's current row. An empty typed value (a cleared NCM)
        // leaves CODIGONCM as it was.
        if (!typed.isEmpty() && ncm->Active() && !ncm->IsEmpty()) {
            q->FieldByName(QStringLiteral("CODNCM"))->setValue(ncm->FieldByName(QStringLiteral("CODNCM"))->Value());
            q->FieldByName(QStringLiteral("CODIGONCM"))->setAsString(ncm->FieldByName(QStringLiteral("CODIGO"))->AsString());
        }
    }
}

void TFrmProdutoConfig::edited()
{
    // The edit is posted before any bulk update, since each bulk run closes and reopens the query.
    postPending();
    // Columns answered "Yes" and not yet done run in kBulkOrder; each one runs once.
    for (int column : kBulkOrder) {
        const Pergunta& p = perguntas()[std::size_t(column)];
        if (p.apply == QLatin1String("S") && p.done != QLatin1String("S"))
            runBulk(column);
    }
    AtualizaStatus();
}

QList<int> TFrmProdutoConfig::listedProducts() const
{
    QList<int> codes;
    TADOQuery* q = produto();
    // The products currently in the query, so a bulk update reaches exactly the filtered list.
    FieldDataLink::forEachRecord(q, [&](int) { codes << q->FieldByName(QStringLiteral("CODPRO"))->AsInteger(); });
    return codes;
}

void TFrmProdutoConfig::runBulk(int column)
{
    Pergunta& p = perguntas()[std::size_t(column)];
    const std::optional<Statement> statement = bulkStatement(column, p);
    // With no statement (an unknown code) nothing is written, but the column is still marked done,
    // and the query still reopens to show the list as stored.
    if (statement) {
        TParameters params = toParameters(statement->params);
        TParameter& codpro = params.CreateParameter(QStringLiteral("codpro"));
        for (int code : listedProducts()) {
            codpro.setValue(code);
            DM()->Connect->Execute(statement->sql, params);
        }
    }
    TADOQuery* q = produto();
    q->Close();
    q->Open();
    p.done = QStringLiteral("S");
}

// ---------------------------------------------------------------- presets

QStringList TFrmProdutoConfig::listedNcmCodes() const
{
    QStringList codes;
    TADOQuery* q = produto();
    FieldDataLink::forEachRecord(q, [&](int) {
        // Blank codes are skipped, but a code shared by several products appears once for each of
        // them.
        const QString code = q->FieldByName(QStringLiteral("CODIGONCM"))->AsString().trimmed();
        if (!code.isEmpty())
            codes << code;
    });
    return codes;
}

void TFrmProdutoConfig::applyPreset(QComboBox* ufCombo, const std::function<qint64(const QString&, const QString&)>& write)
{
    if (MessageBox(QStringLiteral("Gostaria de inserir esta configuração nos produtos listados abaixo ?"), QStringLiteral("Aviso"),
                   mb::YesNo + mb::IconQuestion)
        != MsgResult::Yes)
        return;
    // The check below happens after the confirmation, so a missing state is reported only once the
    // user has said yes.
    const QString uf = ufCombo->currentText();
    // The state names columns of the statement: only the combo's own list is accepted.
    if (uf.isEmpty() || !ufList().contains(uf)) {
        ShowMessage(QStringLiteral("Informe a UF."));
        ufCombo->setFocus();
        // Abort leaves the method after the message, so no ncm row is touched.
        Abort();
    }
    postPending();
    const bool todos = uf == QLatin1String("TODOS");
    // A code carried by several listed products is written once per product.
    const QStringList codes = listedNcmCodes();
    qint64 rows = 0;
    for (const QString& codigo : codes) {
        if (!todos) {
            // rows adds up the counts returned by Execute, which stays 0 when no listed code has
            // an ncm row.
            rows += write(uf, codigo);
            continue;
        }
        for (int i = 0; i < ufCombo->count(); ++i) {
            if (ufCombo->itemText(i) == QLatin1String("TODOS"))
                continue;
            ufCombo->setCurrentIndex(i);
            rows += write(ufCombo->itemText(i), codigo);
        }
    }
    if (todos)
        ufCombo->setCurrentIndex(ufCombo->findText(QStringLiteral("TODOS")));
    TADOQuery* ncm = DM()->QuNCM;
    // QuNCM is reopened before the outcome message so that it shows the written rates.
    ncm->Close();
    ncm->Open();
    // No NCM row of the listed products' codes: nothing changed, and the user is told so.
    if (rows == 0) {
        ShowMessage(QStringLiteral("Nenhum NCM dos produtos listados foi encontrado. Nada foi alterado."));
        return;
    }
    ShowMessage(kSucesso);
}

void TFrmProdutoConfig::cxButton7Click()
{
    applyPreset(CBSTUF, [&](const QString& uf, const QString& codigo) {
        // fiscal_states::ncmColumn gives the state's base column name c. The statement writes c
        // and the columns named c with the suffixes SN, ST, STRED, CSOSN and CFOP for each code.
        const QString c = fiscal_states::ncmColumn(uf);
        return DM()->Connect->Execute(
            QStringLiteral("update ncm set ") + c + QStringLiteral("=:mva, ") + c + QStringLiteral("SN=:sn, ") + c + QStringLiteral("ST=:st, ") + c + QStringLiteral("STRED=:red, ") + c + QStringLiteral("CSOSN=:csosn, ") + c + QStringLiteral("CFOP=:cfop where codigo = :codigo"),
            {{QStringLiteral("mva"), CBSTMVA->value()},
             {QStringLiteral("sn"), CBSTSN->value()},
             {QStringLiteral("st"), CBSTST->value()},
             {QStringLiteral("red"), CBSTRED->value()},
             {QStringLiteral("csosn"), CBCSOSN->value()},
             {QStringLiteral("cfop"), CBCFOP->value()},
             {QStringLiteral("codigo"), codigo}});
    });
}

void TFrmProdutoConfig::cxButton4Click()
{
    applyPreset(CBICMSUF, [&](const QString& uf, const QString& codigo) {
        // Writes the rate into ICMS plus the state column name and the reduction into ICMSR plus
        // the same name.
        const QString c = fiscal_states::ncmColumn(uf);
        return DM()->Connect->Execute(QStringLiteral("update ncm set ICMS") + c + QStringLiteral("=:aliquota, ICMSR") + c + QStringLiteral("=:reducao where codigo = :codigo"),
                                       {{QStringLiteral("aliquota"), CBICMSALI->value()},
                                        {QStringLiteral("reducao"), CBICMSRED->value()},
                                        {QStringLiteral("codigo"), codigo}});
    });
}

void TFrmProdutoConfig::cxButton6Click()
{
    GroupBox4->setVisible(!GroupBox4->isVisible());
    // The button reads ">" while the panel is hidden and "<" while it is shown.
    cxButton6->setText(GroupBox4->isVisible() ? QStringLiteral("<") : QStringLiteral(">"));
}

// ---------------------------------------------------------------- links, print, close

namespace {

void clickMenu(const QString& item)
{
    // Opens the catalog item of the given menu name.
    FormCatalog::instance().openItem(item);
}

} // namespace

void TFrmProdutoConfig::cxSelecionarClick()
{
    clickMenu(QStringLiteral("COF1"));
}

void TFrmProdutoConfig::cxButton1Click()
{
    // Opens the NCM register, then reopens QuNCM on the current product's NCM row. When the
    // product has no NCM code, QuNCM is left as it was.
    clickMenu(QStringLiteral("abelaNCM1"));
    TADOQuery* q = produto();
    if (!q->Active() || q->IsEmpty() || q->FieldByName(QStringLiteral("CODIGONCM"))->IsNull())
        return;
    TADOQuery* ncm = DM()->QuNCM;
    ncm->Close();
    ncm->SQL.Clear();
    ncm->SQL.Add(QStringLiteral("select * from ncm"));
    const int codncm = q->FieldByName(QStringLiteral("CODNCM"))->AsInteger();
    // A positive key selects by codncm; a product with no key is found by its code text.
    if (codncm > 0) {
        ncm->SQL.Add(QStringLiteral("where codncm=:codncm"));
        ncm->ParamByName(QStringLiteral("codncm")).setValue(codncm);
    } else {
        ncm->SQL.Add(QStringLiteral("where codigo=:codigo"));
        ncm->ParamByName(QStringLiteral("codigo")).setValue(q->FieldByName(QStringLiteral("CODIGONCM"))->AsString());
    }
    ncm->Open();
}

void TFrmProdutoConfig::cxButton2Click()
{
    // Opens the CEST register and, when the current product has a CEST, reopens QuCEST on that
    // code.
    clickMenu(QStringLiteral("CEST1"));
    TADOQuery* q = produto();
    if (!q->Active() || q->IsEmpty() || q->FieldByName(QStringLiteral("CEST"))->IsNull())
        return;
    TADOQuery* cest = DM()->QuCEST;
    cest->Close();
    cest->SQL.Clear();
    cest->SQL.Add(QStringLiteral("select * from cest"));
    cest->SQL.Add(QStringLiteral("where cest=:cest"));
    cest->ParamByName(QStringLiteral("cest")).setValue(q->FieldByName(QStringLiteral("CEST"))->AsString());
    cest->Open();
}

print::ReportLayout TFrmProdutoConfig::LayoutPadrao()
{
    using namespace print;
    // The built-in layout, printed when no template file exists: A4 landscape, a title band with
    // the firm's data from the DBEmpresa pipeline, one header and one detail cell per column, and
    // a summary band that counts the DESPRO values.
    ReportLayout layout;
    layout.name = QStringLiteral("ProdutoConfig");
    layout.pipeline = QStringLiteral("DBProduto");
    layout.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    FontSpec titulo;
    titulo.pointSize = 14;
    titulo.bold = true;
    FontSpec negrito;
    negrito.bold = true;
    negrito.pointSize = 8;

    Band& title = layout.addBand(BandKind::Title, 30, QStringLiteral("Titulo"));
    title.add(makeLabel(QStringLiteral("ppLabelTitulo"), QRectF(0, 0, 277, 7), QStringLiteral("Relatório de Produtos"), titulo))
        .alignment = Alignment::Center;
    auto empresa = [&title](const QString& name, const QRectF& rect, const QString& field, const QString& mask = {}) {
        Component& c = title.add(makeDataText(name, rect, field));
        c.pipeline = QStringLiteral("DBEmpresa");
        c.mask = mask;
    };
    empresa(QStringLiteral("ppDBNome"), QRectF(0, 9, 140, 5), QStringLiteral("NOMEMP"));
    empresa(QStringLiteral("ppDBEndereco"), QRectF(0, 14, 100, 5), QStringLiteral("ENDEMP"));
    empresa(QStringLiteral("ppDBNumero"), QRectF(101, 14, 15, 5), QStringLiteral("NUMEMP"));
    empresa(QStringLiteral("ppDBCep"), QRectF(117, 14, 25, 5), QStringLiteral("CEPEMP"), QStringLiteral("99999-999"));
    empresa(QStringLiteral("ppDBCidade"), QRectF(143, 14, 60, 5), QStringLiteral("cidade"));
    empresa(QStringLiteral("ppDBUF"), QRectF(204, 14, 10, 5), QStringLiteral("ufempresa"));
    empresa(QStringLiteral("ppDBTelefone"), QRectF(0, 19, 40, 5), QStringLiteral("TELEMP"));
    empresa(QStringLiteral("ppDBEmail"), QRectF(41, 19, 80, 5), QStringLiteral("EMAEMP"));
    empresa(QStringLiteral("ppDBCnpj"), QRectF(122, 19, 45, 5), QStringLiteral("CNPEMP"), QStringLiteral("99.999.999/9999-99"));
    empresa(QStringLiteral("ppDBIE"), QRectF(168, 19, 40, 5), QStringLiteral("IEEMP"));

    struct Coluna {
        const char* caption;
        const char* field;
        double width;
        const char* format;
    };
    const Coluna colunas[] = {
        {"Clas Fiscal", "CODIGONCM", 20, ""},
        {"Descrição", "DESPRO", 70, ""},
        {"Qtd", "QTDPRO", 14, "#0.000"},
        {"Custo", "CUSPRO", 16, "#,0.00"},
        {"UN", "Unidade", 10, ""},
        {"CFOP D", "CFOPDentro", 12, ""},
        {"CFOP F", "CFOPFora", 12, ""},
        {"CEST", "CEST", 16, ""},
        {"CSOSN", "CSOSN", 11, ""},
        {"PIS", "PIS", 9, ""},
        {"COFINS", "COFINS", 12, ""},
        {"Cód. Fáb.", "IDEPRO", 25, ""},
        {"Preço", "PREPRO", 16, "#,0.00"},
        {"CST", "CST", 9, ""},
    };
    Band& header = layout.addBand(BandKind::ColumnHeader, 6, QStringLiteral("Cabecalho"));
    Band& detail = layout.addBand(BandKind::Detail, 5, QStringLiteral("Detalhe"));
    FontSpec linha;
    linha.pointSize = 8;
    double x = 0;
    // Columns are placed left to right with x adding up the widths, 252 in all. Each detail cell
    // is 1 narrower than its header, which leaves a gap between values.
    for (const Coluna& c : colunas) {
        const QString field = QString::fromUtf8(c.field);
        header.add(makeLabel(QStringLiteral("ppLabel") + field, QRectF(x, 0, c.width, 5), QString::fromUtf8(c.caption), negrito));
        Component& value = detail.add(makeDataText(QStringLiteral("ppDB") + field, QRectF(x, 0, c.width - 1, 5), field,
                                                   QString::fromLatin1(c.format)));
        value.font = linha;
        x += c.width;
    }
    Band& summary = layout.addBand(BandKind::Summary, 7, QStringLiteral("Rodape"));
    summary.add(makeLabel(QStringLiteral("ppLabelRegistros"), QRectF(0, 1, 20, 5), QStringLiteral("Registros:"), negrito));
    summary.add(makeVariable(QStringLiteral("ppVariableRegistros"), QRectF(21, 1, 20, 5), QStringLiteral("DESPRO"), CalcType::Count));
    return layout;
}

void TFrmProdutoConfig::cxButton3Click()
{
    // The pending edit is posted first, so the report reads stored values.
    postPending();
    print::Report& r = *ProdutoConfig;
    const QString modelo = QStringLiteral("c:\\Zedmar\\relatorios\\ProdutoConfig.rtm");
    // An installation without its own template prints the report's built-in layout.
    r.loadFromFileIfPresent(modelo);
    r.externalPipelines = {QStringLiteral("DBProduto"), QStringLiteral("DBEmpresa")};
    r.setConnection(DM()->Connect);
    r.showAutoSearchDialog = false;
    TADOQuery* empresa = DM()->QuEmpresa;
    if (!empresa->Active())
        empresa->Open();
    // The DBProduto pipeline reads the product query as it stands, so the report prints the
    // filtered and sorted list.
    r.setPipeline(QStringLiteral("DBProduto"), std::make_shared<print::DataSetRowSource>(produto()));
    r.setPipeline(QStringLiteral("DBEmpresa"), std::make_shared<print::DataSetRowSource>(empresa));
    r.print(this);
}

void TFrmProdutoConfig::cxButton5Click()
{
    // A pending edit is saved before the window closes.
    postPending();
    Close();
}

void TFrmProdutoConfig::cxButton8Click()
{
    FormCatalog::instance().editReport(QStringLiteral("ProdutoConfig.rtm"));
}

void TFrmProdutoConfig::cxButton9Click()
{
    AbreVideo(QStringLiteral("produtoconfig.htm"));
}

void registerProdutoConfigForm()
{
    // Registers the window with the form catalog under its menu item name and its class name.
    FormCatalog::instance().add<TFrmProdutoConfig>(QStringLiteral("ConfiguraodeProdutosNCMCESTCFOP1"), QStringLiteral("TFrmProdutoConfig"));
}

} // namespace zedmar
