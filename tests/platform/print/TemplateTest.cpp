/*
 * Covers DataView's compiling of joins, fields, criteria, grouping and order into SQL, and the
 * conversion of search fields into criteria. Every value is bound as a ? placeholder with its
 * value in params, never spliced into the SQL text. Report templates are saved and loaded as JSON,
 * and ReportTemplate::toJson compares them. A Report renders an external pipeline handed over by
 * setPipeline, filtered by its search fields, and asks for criteria through SearchDialog or a
 * replacement callback before printing. Bad names, bad values, missing or malformed files and bad
 * column keys all surface as PrintError.
 */
#include "PrintTestSupport.h"

#include "platform/print/PrintError.h"
#include "platform/print/ReportTemplate.h"
#include "platform/print/SearchDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zedmar;
using namespace zedmar::print;

namespace {

// Receivables inner-joined to cliente on CODCLI, with three fields. The false in OrderItem means
// ascending, as the DESC produced by true in the next test shows.
DataView receivablesView()
{
    DataView v;
    v.name = "receber";
    v.table = "receber";
    v.joins << DataViewJoin{DataViewJoin::Type::Inner, "cliente", {}, {{"cliente.CODCLI", "receber.CODCLI"}}};
    v.fields << DataViewField{"receber.CODREC", {}, DataViewField::Aggregate::None}
             << DataViewField{"receber.EMIREC", {}, DataViewField::Aggregate::None}
             << DataViewField{"cliente.NOMCLI", {}, DataViewField::Aggregate::None};
    v.orderBy << OrderItem{"receber.EMIREC", false};
    return v;
}

// Builds a search field. The type defaults to Auto, which lets the value's text decide how it is
// bound.
SearchField search(const QString& field, SearchOperator op, const QString& value, SearchDataType type = SearchDataType::Auto)
{
    SearchField s;
    s.field = field;
    s.op = op;
    s.searchExpression = value;
    s.dataType = type;
    return s;
}

} // namespace

TEST(DataView, CompilesJoinsCriteriaGroupingAndOrderWithBoundValues)
{
    DataView v;
    v.name = "rep";
    v.table = "produto";
    v.joins << DataViewJoin{DataViewJoin::Type::Left, "unidade", {}, {{"unidade.CODUNI", "produto.CODUNI"}}};
    v.fields << DataViewField{"produto.CODGRU", {}, DataViewField::Aggregate::None}
             << DataViewField{"produto.QTDPRO", "SomaQtd", DataViewField::Aggregate::Sum}
             << DataViewField{"produto.PREPRO", "Maior", DataViewField::Aggregate::Max};
    // A OR (B AND C): the replenishment list's selection.
    v.criteria = Criterion::group(true, {Criterion::condition("produto.QTDMPRO", "<>", {0}),
                                         Criterion::group(false, {Criterion::condition("produto.QTMPRO", "<>", {0}),
                                                                  Criterion::condition("produto.INVISIVEL", "=", {"N"})})});
    v.groupBy << "produto.CODGRU";
    v.orderBy << OrderItem{"produto.CODGRU", true};
    const CompiledQuery q = v.compile();
    // Names are back-quoted per part, and each condition and group gets its own parentheses, with
    // the whole criteria wrapped once more. A group built with true joins by OR and one built with
    // false joins by AND.
    EXPECT_EQ(q.sql, "SELECT `produto`.`CODGRU`, SUM(`produto`.`QTDPRO`) AS `SomaQtd`, MAX(`produto`.`PREPRO`) AS `Maior` "
                     "FROM `produto` LEFT JOIN `unidade` ON `unidade`.`CODUNI` = `produto`.`CODUNI` "
                     "WHERE (((`produto`.`QTDMPRO` <> ?) OR ((`produto`.`QTMPRO` <> ?) AND (`produto`.`INVISIVEL` = ?)))) "
                     "GROUP BY `produto`.`CODGRU` ORDER BY `produto`.`CODGRU` DESC");
    // Parameters follow the order in which their placeholders appear in the SQL.
    EXPECT_EQ(q.params, (QVariantList{0, 0, "N"}));
}

TEST(DataView, SearchOperatorsBecomeBoundCriteria)
{
    struct Case {
        SearchField field;
        QString where;
        QVariantList params;
    };
    const Case cases[] = {
        {search("receber.EMIREC", SearchOperator::Between, "01/03/2024,31/03/2024"),
         "((`receber`.`EMIREC` >= ?) AND (`receber`.`EMIREC` < ?))",
         {QDate(2024, 3, 1), QDate(2024, 4, 1)}},
        {search("receber.CODCLI", SearchOperator::Equal, "7"), "(`receber`.`CODCLI` = ?)", {"7"}},
        {search("receber.VLRREC", SearchOperator::Between, "10,20", SearchDataType::Number), "(`receber`.`VLRREC` BETWEEN ? AND ?)", {10.0, 20.0}},
        {search("cliente.NOMCLI", SearchOperator::Like, "ANA"), "(`cliente`.`NOMCLI` LIKE ?)", {"ANA%"}},
        {search("cliente.NOMCLI", SearchOperator::Like, "%ANA%"), "(`cliente`.`NOMCLI` LIKE ?)", {"%ANA%"}},
        {search("receber.TIPREC", SearchOperator::InList, "A, B,C"), "(`receber`.`TIPREC` IN (?, ?, ?))", {"A", "B", "C"}},
        {search("receber.OBSREC", SearchOperator::EmptyOrNull, ""), "(`receber`.`OBSREC` IS NULL OR TRIM(`receber`.`OBSREC`) = '')", {}},
        {search("receber.DATPED", SearchOperator::Equal, "05/03/2024"), "(`receber`.`DATPED` = ?)", {QDate(2024, 3, 5)}},
        {search("cliente.NOMCLI", SearchOperator::Equal, "x\" OR 1=1 -- "), "(`cliente`.`NOMCLI` = ?)", {"x\" OR 1=1 -- "}},
    };
    for (const Case& c : cases) {
        DataView v;
        v.name = "t";
        v.table = "receber";
        const CompiledQuery q = v.compile({c.field});
        EXPECT_EQ(q.sql, "SELECT * FROM `receber` WHERE (" + c.where + ")") << c.field.field.toStdString();
        EXPECT_EQ(q.params, c.params) << c.field.field.toStdString();
    }
    SearchField all = search("receber.CODCLI", SearchOperator::Equal, "7");
    // showAllValues drops the criterion entirely, leaving no WHERE clause.
    all.showAllValues = true;
    DataView v;
    v.name = "t";
    v.table = "receber";
    EXPECT_EQ(v.compile({all}).sql, "SELECT * FROM `receber`");
    // A range with one bound, and a date that does not exist, are refused instead of compiled.
    EXPECT_THROW(v.compile({search("receber.EMIREC", SearchOperator::Between, "01/03/2024")}), PrintError);
    EXPECT_THROW(v.compile({search("receber.EMIREC", SearchOperator::Equal, "31/02/2024", SearchDataType::Date)}), PrintError);
}

TEST(DataView, NamesThatAreNotPlainIdentifiersAreRefused)
{
    DataView v = receivablesView();
    // An order name with extra SQL after it must be refused.
    v.orderBy << OrderItem{"receber.EMIREC; DROP TABLE receber", false};
    EXPECT_THROW(v.compile(), PrintError);
    v = receivablesView();
    // A field that is a function call instead of a table.column name is refused.
    v.fields << DataViewField{"SLEEP(10)", {}, DataViewField::Aggregate::None};
    EXPECT_THROW(v.compile(), PrintError);
    v = receivablesView();
    // An operator text carrying extra words is refused, so operators cannot widen the condition.
    v.criteria = Criterion::condition("receber.CODCLI", "= 1 OR", {1});
    EXPECT_THROW(v.compile(), PrintError);
}

TEST(Template, SavedAndLoadedReportIsTheSame)
{
    Report r;
    r.name = "ProdSecaoGrupo";
    r.title = "Relatório de Produtos";
    r.layout = printtest::productsBySectionLayout();
    r.layout.page = PageSetup::a4(PageSetup::Orientation::Landscape);
    r.layout.page.setMarginsMm(5, 6, 7, 8);
    r.layout.bands[0].actions << BeforePrintAction{"lblTitulo", BeforePrintAction::Property::Visible, "PAGE = 1"};
    Component image;
    image.kind = ComponentKind::Image;
    image.name = "imgLogo";
    // The explicit length keeps all nine bytes in the array.
    image.imageData = QByteArray("\x89PNG fake", 9);
    image.rect = QRectF(1, 2, 3, 4);
    r.layout.bands[0].components << image;
    r.layout.band(BandKind::Detail)->columns = 2;
    r.layout.band(BandKind::Detail)->columnSpacing = 3.5;
    r.dataViews << receivablesView();
    r.externalPipelines << "DBCheque";
    r.searchFields << search("receber.EMIREC", SearchOperator::Between, "01/03/2024,31/03/2024", SearchDataType::Date);
    r.output.device = OutputSettings::Device::TextFile;
    r.output.fileName = "Produtos.txt";
    r.output.text.mode = TextExportOptions::Mode::FixedLength;
    r.output.text.columns << FixedColumn{"txtIdepro", 1, 6, Alignment::Right, '0'};
    const QString dir = printtest::workDir("template");
    r.saveToFile(dir + "/ProdSecaoGrupo.rtm");

    Report loaded;
    loaded.loadFromFile(dir + "/ProdSecaoGrupo.rtm");
    // Identical JSON before and after proves every saved part came back, including actions, views,
    // search fields and output settings.
    EXPECT_EQ(QJsonDocument(ReportTemplate::toJson(loaded)).toJson(), QJsonDocument(ReportTemplate::toJson(r)).toJson());
    EXPECT_EQ(loaded.component("imgLogo").imageData, image.imageData);
    EXPECT_EQ(loaded.layout.band(BandKind::Detail)->columns, 2);
    EXPECT_EQ(loaded.layout.band(BandKind::Detail)->columnSpacing, 3.5);
    EXPECT_EQ(loaded.layout.page.pageSize(), QSizeF(297, 210));
    // The loaded report remembers the path it was read from.
    EXPECT_EQ(loaded.fileName(), dir + "/ProdSecaoGrupo.rtm");
}

TEST(Template, MissingFileGivesTheFileErrorAndPrintsNothing)
{
    const QString dir = printtest::workDir("template-missing");
    Report r;
    r.output.device = OutputSettings::Device::Pdf;
    r.output.fileName = dir + "/saida.pdf";
    try {
        r.loadFromFile(dir + "/relatorios/NaoExiste.rtm");
        FAIL();
    } catch (const PrintError& e) {
        // The message gives the exact path that was asked for. The PDF output is never created
        // because nothing printed.
        EXPECT_EQ(e.message(), QString::fromUtf8("Arquivo não encontrado: ") + dir + "/relatorios/NaoExiste.rtm");
    }
    EXPECT_FALSE(QFile::exists(dir + "/saida.pdf"));

    QFile bad(dir + "/ruim.rtm");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Valid JSON whose version the loader does not accept must still throw.
    bad.write("{ \"format\": \"zedmar-report\", \"version\": 99 }");
    bad.close();
    EXPECT_THROW(r.loadFromFile(dir + "/ruim.rtm"), PrintError);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Text that is not JSON at all is refused with the same error type.
    bad.write("isto não é um modelo");
    bad.close();
    EXPECT_THROW(r.loadFromFile(dir + "/ruim.rtm"), PrintError);
}

TEST(Template, MissingSearchFieldOrComponentIsAnError)
{
    Report r;
    r.name = "Cheque";
    r.layout = printtest::productsBySectionLayout();
    r.searchFields << search("cheque.DATABAICHE", SearchOperator::Between, "");
    // Search fields match ignoring case, with or without the table prefix.
    EXPECT_NO_THROW(r.autoSearchField("databaiche")); // without case, without the table
    EXPECT_NO_THROW(r.autoSearchField("CHEQUE.databaiche"));
    EXPECT_THROW(r.autoSearchField("venche"), PrintError);
    // Component lookup also ignores case, and an unknown name throws.
    EXPECT_NO_THROW(r.component("LBLTITULO"));
    EXPECT_THROW(r.component("ppLabel6"), PrintError);
}

TEST(Template, ExternalPipelinePrintsWhatTheFormHoldsNarrowedByItsSearchFields)
{
    auto cheques = std::make_shared<MemoryRowSource>(QStringList{"NUMCHE", "CODCLI", "VENCHE", "NOMCLI"});
    cheques->addRow({"100", 1, QDate(2024, 3, 1), "Ana"});
    cheques->addRow({"101", 2, QDate(2024, 3, 15), "Beto"});
    cheques->addRow({"102", 1, QDate(2024, 3, 31), "Ana"});
    cheques->addRow({"103", 1, QDate(2024, 4, 1), "Ana"});
    cheques->addRow({"104", 3, QDate(), "Caio"});
    Report r;
    r.externalPipelines << "DBCheque";
    r.layout.pipeline = "DBCheque";
    r.layout.addBand(BandKind::Detail, 5).components << makeDataText("txtNum", QRectF(0, 0, 20, 5), "NUMCHE");
    SearchField period = search("VENCHE", SearchOperator::Between, "01/03/2024,31/03/2024");
    period.pipeline = "DBCheque";
    SearchField customer = search("CODCLI", SearchOperator::Equal, "1");
    customer.pipeline = "DBCheque";
    r.searchFields << period << customer;
    // The external pipeline has not been given yet, so render cannot find its rows.
    EXPECT_THROW(r.render(), PrintError); // the form has not handed the pipeline over
    r.setPipeline("DBCheque", cheques);
    // The date range and customer 1 both apply. Cheque 103 falls outside the date range, 101
    // belongs to another customer, and 104 has no date.
    EXPECT_EQ(r.render().texts(BandKind::Detail), (QStringList{"100", "102"}));
    // autoSearchField returns a reference, so changes stick for the next render.
    r.autoSearchField("codcli").showAllValues = true;
    EXPECT_EQ(r.render().texts(BandKind::Detail), (QStringList{"100", "101", "102"}));
    r.autoSearchField("venche").op = SearchOperator::EmptyOrNull;
    // Empty-or-null on the date matches only the row with a null QDate. The customer filter is
    // still off.
    EXPECT_EQ(r.render().texts(BandKind::Detail), (QStringList{"104"}));
    r.autoSearchField("venche").showAllValues = true;
    r.autoSearchField("codcli").showAllValues = false;
    r.autoSearchField("codcli").op = SearchOperator::InList;
    r.autoSearchField("codcli").searchExpression = "2,3";
    // The date filter is off and InList "2,3" keeps the rows of customers 2 and 3.
    EXPECT_EQ(r.render().texts(BandKind::Detail), (QStringList{"101", "104"}));
}

TEST(Template, CriteriaDialogTakesTheTypedValuesOrCancelsThePrint)
{
    QList<SearchField> fields{search("receber.EMIREC", SearchOperator::Between, "01/01/2024,31/01/2024"),
                              search("receber.CODCLI", SearchOperator::Equal, "")};
    SearchDialog dialog(fields);
    // The dialog names its editors edt_N and its show-all boxes chk_N by field index.
    dialog.findChild<QLineEdit*>("edt_0")->setText("01/03/2024,31/03/2024");
    dialog.findChild<QCheckBox*>("chk_1")->setChecked(true);
    // Ticking show-all disables that field's editor, and result() reports showAllValues as true.
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("edt_1")->isEnabled());
    const QList<SearchField> result = dialog.result();
    EXPECT_EQ(result[0].searchExpression, "01/03/2024,31/03/2024");
    EXPECT_TRUE(result[1].showAllValues);

    // Cancelling the dialog prints nothing.
    const QString dir = printtest::workDir("dialog");
    Report r;
    r.layout.addBand(BandKind::Detail, 5).components << makeLabel("l", QRectF(0, 0, 10, 5), "x");
    r.searchFields = fields;
    r.showAutoSearchDialog = true;
    r.output.device = OutputSettings::Device::Pdf;
    r.output.fileName = dir + "/x.pdf";
    // Queued before print, this runs once the modal dialog's event loop starts. It clicks Cancel
    // on the visible criteria window.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FrmCriterios" && w->isVisible())
                w->findChild<QPushButton*>("btnCancelar")->click();
    });
    // A cancelled dialog makes print return false and write nothing.
    EXPECT_FALSE(r.print());
    EXPECT_FALSE(QFile::exists(dir + "/x.pdf"));
    // A callback replaces the built-in dialog. It edits the fields in place and returns true to go
    // on printing.
    r.searchDialog = [](QList<SearchField>& f, QWidget*) {
        f[1].searchExpression = "9";
        return true;
    };
    EXPECT_TRUE(r.print());
    EXPECT_TRUE(QFile::exists(dir + "/x.pdf"));
    // The callback's edit is written back to the report's own search fields.
    EXPECT_EQ(r.autoSearchField("codcli").searchExpression, "9");
}

TEST(Template, DetailColumnsAreAnOptionalKeyAndBadValuesAreRefused)
{
    ReportLayout plain;
    plain.addBand(BandKind::Detail, 30, "etiqueta");
    const QJsonObject json = ReportTemplate::layoutToJson(plain);
    const QJsonObject band = json.value("bands").toArray()[0].toObject();
    // A one-column band writes neither key, and reading it back gives 1 column.
    EXPECT_FALSE(band.contains("columns")); // a one-column band is written as before
    EXPECT_FALSE(band.contains("columnSpacing"));
    EXPECT_EQ(ReportTemplate::layoutFromJson(json).bands[0].columns, 1);

    struct Case {
        QJsonValue columns;
        QJsonValue spacing;
        bool accepted;
    };
    // Columns must be an integer number, and 0, 101, a fraction and a string are refused. Spacing
    // may not be negative.
    const Case cases[] = {
        {3, 2.5, true},
        {1, QJsonValue::Undefined, true},
        {0, QJsonValue::Undefined, false},
        {2.5, QJsonValue::Undefined, false},
        {"3", QJsonValue::Undefined, false},
        {101, QJsonValue::Undefined, false},
        {2, -1, false},
    };
    for (const Case& c : cases) {
        // Each case edits a copy of the saved band and puts it alone in a copy of the layout JSON.
        QJsonObject b = band;
        if (!c.columns.isUndefined())
            b["columns"] = c.columns;
        if (!c.spacing.isUndefined())
            b["columnSpacing"] = c.spacing;
        QJsonObject layout = json;
        layout["bands"] = QJsonArray{b};
        SCOPED_TRACE(QJsonDocument(b).toJson(QJsonDocument::Compact).toStdString());
        if (c.accepted)
            EXPECT_EQ(ReportTemplate::layoutFromJson(layout).bands[0].columns, c.columns.toInt());
        else
            EXPECT_THROW(ReportTemplate::layoutFromJson(layout), PrintError);
    }
}
