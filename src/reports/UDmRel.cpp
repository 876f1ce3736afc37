/*
 * Configures and prints the report data module's twenty Report members from two static tables.
 * builtIns maps each member, through a pointer to member, to a component name and a seed template;
 * the constructor loads those designs once, and report() searches them by name. menuItems maps
 * each menu caption to a member, a template and a way of setting search values. printMenuItem and
 * printCheques both end in printTemplate, which reloads the template from the relatorios folder on
 * every call, attaches the cheque pipeline when a data set was given, applies the caller's values
 * and prints. installSeedTemplates copies the shipped seeds that the installation lacks and leaves
 * existing files in place.
 */
#include "reports/UDmRel.h"

#include "platform/core/ProgramHome.h"
#include "platform/print/DataSetRowSource.h"
#include "platform/print/PrintError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using zedmar::print::PrintError;
using zedmar::print::Report;

namespace {

struct BuiltIn {
    // Pointer to a Report member, so one loop can name, connect and load every report through
    // this->*report.
    Report TDMRel::*report;
    const char* name;
    const char* seed; ///< the seed template holding the built-in design
};

// Entries are searched by report() in this order. name is the text report() matches without regard
// to case, and the seed file name need not match it: Produto loads Produtos.rtm.
const BuiltIn builtIns[] = {
    {&TDMRel::PedidoVendaDiaria, "PedidoVendaDiaria", "PedidoVendaDiaria.rtm"},
    {&TDMRel::VendaRapidaDiaria, "VendaRapidaDiaria", "VendaRapidaDiaria.rtm"},
    {&TDMRel::Produto, "Produto", "Produtos.rtm"},
    {&TDMRel::ChequeBaixado, "ChequeBaixado", "ChequeBaixado.rtm"},
    {&TDMRel::Cheque, "Cheque", "cheques.rtm"},
    {&TDMRel::ProdSecaoGrupo, "ProdSecaoGrupo", "ProdSecaoGrupo.rtm"},
    {&TDMRel::Clientes, "Clientes", "clientes.rtm"},
    {&TDMRel::ProdutoPorCusto, "ProdutoPorCusto", "ProdutoPorCusto.rtm"},
    {&TDMRel::ChequePredatado, "ChequePredatado", "ChequePredatado.rtm"},
    {&TDMRel::Funcionarios, "Funcionarios", "Funcionarios.rtm"},
    {&TDMRel::ProdutoPorCustoRep, "ProdutoPorCustoRep", "ProdutoPorCustoRep.rtm"},
    {&TDMRel::ProdutoPorCustoVenda, "ProdutoPorCustoVenda", "ProdutoPorCustoVenda.rtm"},
    {&TDMRel::Fornecedores, "Fornecedores", "Fornecedores.rtm"},
    {&TDMRel::MobileExportaProduto, "MobileExportaProduto", "MobileExportaProduto.rtm"},
    {&TDMRel::MobileExportaCliente, "MobileExportaCliente", "MobileExportaCliente.rtm"},
    {&TDMRel::ProdutoPrecoSemEstoque, "ProdutoPrecoSemEstoque", "ProdutoPrecoSemEstoque.rtm"},
    {&TDMRel::ProdutoCustoSemEstoque, "ProdutoCustoSemEstoque", "ProdutoCustoSemEstoque.rtm"},
    {&TDMRel::ProdSecaoGrupoSemQtd, "ProdSecaoGrupoSemQtd", "ProdSecaoGrupoSemQtd.rtm"},
    {&TDMRel::ProdutoPeso, "ProdutoPeso", "ProdutoPeso.rtm"},
    {&TDMRel::ProdutoExcel, "ProdutoExcel", "ProdutoExcel.rtm"},
};

// How printMenuItem fills a report before printing. None sets nothing; DatPedToday and DatVenToday
// put today's date in a search field; BuiltInLayout reads no template and prints the design loaded
// at construction.
enum class Values { None,
                    DatPedToday,
                    DatVenToday,
                    BuiltInLayout };

struct MenuItem {
    const char* caption;
    Report TDMRel::*report;
    const char* templateName; ///< empty: the built-in layout
    Values values;
};

// Captions are compared exactly, accelerator ampersands included, and the first match wins.
// Several captions share one Report member with different templates (Produto serves four). This
// works because printTemplate reloads the template into the member at each print.
const MenuItem menuItems[] = {
    {"Ped. de Venda &Diário", &TDMRel::PedidoVendaDiaria, "PedidoVendaDiaria.rtm", Values::DatPedToday},
    {"Venda &Rápida Diária", &TDMRel::VendaRapidaDiaria, "VendaRapidaDiaria.rtm", Values::DatVenToday},
    {"&Clientes", &TDMRel::Clientes, "clientes.rtm", Values::None},
    {"Lista de &Preço", &TDMRel::Produto, "Produtos.rtm", Values::None},
    {"&Lista de Preço", &TDMRel::Produto, "Produtos.rtm", Values::None},
    {"Lista de Preço (P.Atacado)", &TDMRel::Produto, "ProdutosAtac.rtm", Values::None},
    {"Lista de Preco (P.Atacado e Varejo)", &TDMRel::Produto, "ProdutosAtacVare.rtm", Values::None},
    {"Lista de Preço (&Custo)", &TDMRel::ProdutoPorCusto, "ProdutoPorCusto.rtm", Values::None},
    {"L&ista de Preço - Seção/Grupo", &TDMRel::ProdSecaoGrupo, "ProdSecaoGrupo.rtm", Values::None},
    {"Lista de Preço - Seção/Grupo (Sem Quantidade)", &TDMRel::ProdSecaoGrupoSemQtd, "ProdSecaoGrupoSemQtd.rtm", Values::None},
    {"Lista de Preço para Reposição", &TDMRel::ProdutoPorCustoRep, "ProdutoPorCustoRep.rtm", Values::None},
    {"Lista de Preço para Reposição (Produtos abaixo da Qtd. Mínima)", &TDMRel::ProdutoPorCustoRep, "ProdutoPorCustoRepAbaixoMin.rtm", Values::None},
    {"Lista de Preço (Custo e Venda)", &TDMRel::ProdutoPorCustoVenda, "ProdutoPorCustoVenda.rtm", Values::None},
    {"Lista de Preço (Custo e P.Atacado)", &TDMRel::ProdutoPorCustoVenda, "ProdutoPorCustoVendaAtac.rtm", Values::None},
    {"Lista de Preço (Custo e sem Estoque)", &TDMRel::ProdutoCustoSemEstoque, "ProdutoCustoSemEstoque.rtm", Values::None},
    {"Lista de Preço (Venda e sem Estoque)", &TDMRel::ProdutoPrecoSemEstoque, "ProdutoPrecoSemEstoque.rtm", Values::None},
    {"Lista de Preço (P.Atacado e sem Estoque)", &TDMRel::ProdutoPrecoSemEstoque, "ProdutoPrecoSemEstoqueAtac.rtm", Values::None},
    {"Lista de Produtos com Peso", &TDMRel::ProdutoPeso, "ProdutoPeso.rtm", Values::None},
    {"Lista de Preço para Excel", &TDMRel::ProdutoExcel, "ProdutoExcel.rtm", Values::None},
    {"Fornecedores", &TDMRel::Fornecedores, "Fornecedores.rtm", Values::None},
    {"Funcionários", &TDMRel::Funcionarios, "", Values::BuiltInLayout},
};

} // namespace

TDMRel::TDMRel(TADOConnection* connect, QObject* owner) : QObject(owner), connect_(connect)
{
    setObjectName(QStringLiteral("DMRel"));
    // connect_ is set in the initializer list before this runs, since this step hands it to every
    // report.
    loadBuiltInDesigns();
}

void TDMRel::loadBuiltInDesigns()
{
    const QString folder = seedFolder();
    for (const BuiltIn& b : builtIns) {
        Report& r = this->*b.report;
        r.name = QString::fromLatin1(b.name);
        r.setConnection(connect_);
        const QString seed = folder + u'/' + QString::fromLatin1(b.seed);
        // A missing seed leaves that report without a loaded design, but it still gets its name
        // and connection, so report() finds it.
        if (QFileInfo::exists(seed))
            r.loadFromFile(seed);
    }
}

Report& TDMRel::report(const QString& componentName)
{
    // Example: report("produto") returns Produto. A name absent from builtIns throws instead of
    // returning a default.
    for (const BuiltIn& b : builtIns)
        if (componentName.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return this->*b.report;
    throw PrintError(QStringLiteral("Relatório não encontrado: %1").arg(componentName));
}

void TDMRel::setChequeDataSet(TDataSet* dataSet)
{
    // Kept as a raw pointer and read only in printTemplate; passing null turns the DBCheque
    // pipeline off again.
    cheques_ = dataSet;
}

QString TDMRel::templatePath(const QString& templateName)
{
    // Plain concatenation: templateName is not checked, so a name with a folder part or without
    // .rtm goes through unchanged.
    return QStringLiteral("c:\\Zedmar\\relatorios\\") + templateName;
}

QString TDMRel::seedFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Relatorios_Padrao");
    // A Relatorios_Padrao folder beside the executable takes precedence. Otherwise the path built
    // in as ZEDMAR_REPORT_SEEDS is used, whether or not it exists.
    if (QFileInfo(beside).isDir())
        return beside;
    return QStringLiteral(ZEDMAR_REPORT_SEEDS);
}

QStringList TDMRel::installSeedTemplates()
{
    QStringList copied;
    // Copies go into the folder of a path resolved for writing inside relatorios. The existence
    // check below uses resolve() on each template's own path instead.
    const QString target = zedmar::ProgramHome::resolveForWrite(QStringLiteral("c:\\Zedmar\\relatorios\\x"));
    const QDir targetDir = QFileInfo(target).dir();
    const QDir seeds(seedFolder());
    // Only top-level *.rtm files are copied, in name order. A template already present is skipped,
    // so an edited template survives. A failed copy is left out of the returned list and raises no
    // error.
    for (const QString& name : seeds.entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name)) {
        const QString local = zedmar::ProgramHome::resolve(templatePath(name));
        if (QFileInfo::exists(local))
            continue;
        if (QFile::copy(seeds.filePath(name), targetDir.filePath(name)))
            copied << name;
    }
    // The quantity sets (Padrao: whole quantities, Fracionado: three decimals, each with its
    // marker template) go to relatorios_Padrao\<set>\ the same way, for the login and the
    // settings window to swap in.
    for (const QString& set : seeds.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Each subfolder of the seed folder is one set. Only its own *.rtm files are copied, one
        // level deep, and they are returned as set/name.
        const QDir from(seeds.filePath(set));
        const QString prefix = QStringLiteral("c:\\Zedmar\\Relatorios_Padrao\\") + set + u'\\';
        for (const QString& name : from.entryList({QStringLiteral("*.rtm")}, QDir::Files, QDir::Name)) {
            if (QFileInfo::exists(zedmar::ProgramHome::resolve(prefix + name)))
                continue;
            const QString to = zedmar::ProgramHome::resolveForWrite(prefix + name);
            if (QFile::copy(from.filePath(name), to))
                copied << set + u'/' + name;
        }
    }
    return copied;
}

void TDMRel::loadTemplate(Report& report, const QString& templateName, TADOConnection* connect,
                          const std::function<void(zedmar::print::RenderedDocument&, QWidget*)>& preview)
{
    // Runs the seed installation on every call, so the template can be present even if DMRel() was
    // never called.
    installSeedTemplates();
    // An empty preview keeps the report's current one.
    if (preview)
        report.preview = preview;
    report.loadFromFile(templatePath(templateName));
    report.setConnection(connect);
    report.showAutoSearchDialog = false;
}

bool TDMRel::printTemplate(Report& report, const QString& templateName, const std::function<void(Report&)>& setValues,
                           QWidget* parent)
{
    // Reloaded on every call. Template edits therefore count at the next print, and a member
    // shared by several captions takes the design of the caption being printed.
    report.loadFromFile(templatePath(templateName));
    report.setConnection(connect_);
    // The DBCheque pipeline is attached to whatever report is printed, whenever a cheque data set
    // was set.
    if (cheques_)
        report.setPipeline(QStringLiteral("DBCheque"), std::make_shared<zedmar::print::DataSetRowSource>(cheques_));
    // setValues runs after the load and the connection, so it acts on the freshly loaded
    // template's search fields and components.
    if (setValues)
        setValues(report);
    return report.print(parent);
}

// Example: day 5 of month 3 gives 05/03 followed by the four-digit year.
QString TDMRel::dateText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QStringList TDMRel::menuCaptions()
{
    QStringList out;
    for (const MenuItem& m : menuItems)
        out << QString::fromUtf8(m.caption);
    return out;
}

bool TDMRel::printMenuItem(const QString& caption, QWidget* parent)
{
    for (const MenuItem& m : menuItems) {
        if (caption != QString::fromUtf8(m.caption))
            continue;
        Report& r = this->*m.report;
        switch (m.values) {
        // Prints the design loaded by loadBuiltInDesigns without reading a template; only the
        // connection is set again.
        case Values::BuiltInLayout:
            r.setConnection(connect_);
            return r.print(parent);
        case Values::None:
            return printTemplate(r, QString::fromUtf8(m.templateName), {}, parent);
        case Values::DatPedToday:
        case Values::DatVenToday: {
            // DatPedToday filters datped and DatVenToday filters datven, both to the date from the
            // replaceable today function, with the criteria dialog off.
            const QString field = m.values == Values::DatPedToday ? QStringLiteral("datped") : QStringLiteral("datven");
            const QString day = dateText(today());
            return printTemplate(
                r, QString::fromUtf8(m.templateName), [&](Report& loaded) {
                    loaded.showAutoSearchDialog = false;
                    loaded.autoSearchField(field).searchExpression = day;
                },
                parent);
        }
        }
    }
    // Reached only when no caption matched, since every matched item returns from the switch.
    throw PrintError(QStringLiteral("Item de menu sem relatório: %1").arg(caption));
}

bool TDMRel::printCheques(const QString& templateName, const QString& customer, const QString& periodField, const QDate& start,
                          const QDate& end, const QString& cleared, QWidget* parent)
{
    // The period is "start,end" in dateText form, for the search field chosen by periodField.
    const QString period = dateText(start) + u',' + dateText(end);
    return printTemplate(
        Cheque, templateName, [&](Report& r) {
            r.showAutoSearchDialog = false;
            // An empty customer shows all customers instead of searching for an empty code.
            if (customer.isEmpty())
                r.autoSearchField(QStringLiteral("codcli")).showAllValues = true;
            else
                r.autoSearchField(QStringLiteral("codcli")).searchExpression = customer;
            // venche is opened to all values first, so when periodField is venche the two lines
            // below override it and the period applies.
            r.autoSearchField(QStringLiteral("venche")).showAllValues = true;
            r.autoSearchField(periodField).showAllValues = false;
            r.autoSearchField(periodField).searchExpression = period;
            r.autoSearchField(QStringLiteral("conche")).searchExpression = cleared;
            // The two labels carry the period's start and end as date text.
            r.component(QStringLiteral("ppLabel6")).text = dateText(start);
            r.component(QStringLiteral("ppLabel7")).text = dateText(end);
        },
        parent);
}

void TDMRel::exportMobileFiles()
{
    // Products first, then customers. Neither print's result is checked, so a cancelled first
    // print still lets the second run.
    printTemplate(MobileExportaProduto, QStringLiteral("MobileExportaProduto.rtm"));
    printTemplate(MobileExportaCliente, QStringLiteral("MobileExportaCliente.rtm"));
}
