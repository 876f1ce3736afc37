#pragma once
// TDMRel: the report data module. It holds the twenty ready-made reports, each with its
// built-in design (the seed templates of the Relatorios_Padrao folder shipped with the
// program), and prints them for the main menu and the cheque forms: load the template
// c:\Zedmar\relatorios\<Name>.rtm, set search values and captions, print.

#include "platform/core/Clock.h"
#include "platform/print/Report.h"

#include <QDate>
#include <QObject>
#include <functional>

class TADOConnection;
class TDataSet;
class QWidget;

class TDMRel : public QObject {
    Q_OBJECT
public:
    explicit TDMRel(TADOConnection* connect, QObject* owner = nullptr);

    zedmar::print::Report PedidoVendaDiaria, VendaRapidaDiaria, Produto, ChequeBaixado, Cheque, ProdSecaoGrupo, Clientes,
        ProdutoPorCusto, ChequePredatado, Funcionarios, ProdutoPorCustoRep, ProdutoPorCustoVenda, Fornecedores,
        MobileExportaProduto, MobileExportaCliente, ProdutoPrecoSemEstoque, ProdutoCustoSemEstoque, ProdSecaoGrupoSemQtd,
        ProdutoPeso, ProdutoExcel;

    /// A report by its component name, without regard to case; throws PrintError when absent.
    zedmar::print::Report& report(const QString& componentName);
    /// The shared cheque data set (DsCheque of TDM) that the pipeline DBCheque reads.
    void setChequeDataSet(TDataSet* dataSet);

    /// "c:\Zedmar\relatorios\" followed by the template name.
    static QString templatePath(const QString& templateName);
    /// The seed templates shipped with the program.
    static QString seedFolder();
    /// Copies the seed templates that relatorios\ lacks (a new installation); returns the names
    /// copied. An administrator's edited templates are never replaced.
    static QStringList installSeedTemplates();
    /// A window's own print: the seeds installed when missing, c:\Zedmar\relatorios\<Name>.rtm
    /// loaded into `report` on `connect` with its criteria dialog off; `preview`, when given,
    /// replaces the preview (tests read the pages).
    static void loadTemplate(zedmar::print::Report& report, const QString& templateName, TADOConnection* connect,
                             const std::function<void(zedmar::print::RenderedDocument&, QWidget*)>& preview = {});

    /// Loads the template into the report, applies `setValues` (search fields, captions) and
    /// prints to the device the template names. A missing template fails with the file error
    /// and prints nothing. False when the user cancels.
    bool printTemplate(zedmar::print::Report& report, const QString& templateName,
                       const std::function<void(zedmar::print::Report&)>& setValues = {}, QWidget* parent = nullptr);

    /// The main menu's report items, by caption ("Ped. de Venda &Diário", "L&ista de Preço -
    /// Seção/Grupo", ...): the report, the template and the values of the module's table.
    /// Throws PrintError for a caption that is not a report item.
    bool printMenuItem(const QString& caption, QWidget* parent = nullptr);
    static QStringList menuCaptions();

    /// The cheque report forms: template, customer (empty = all), the period's field
    /// ("DATABAICHE", "venche" or "emiche"), start and end, and the cleared flag "S"/"N".
    bool printCheques(const QString& templateName, const QString& customer, const QString& periodField, const QDate& start,
                      const QDate& end, const QString& cleared, QWidget* parent = nullptr);

    /// The phone-sales export: products, then customers, to c:\Zedmar\Mobile\.
    void exportMobileFiles();

    /// Date text as the forms pass it to search fields (dd/mm/yyyy).
    static QString dateText(const QDate& date);
    /// The date the daily reports use: the program's clock (tests freeze it).
    std::function<QDate()> today = [] { return zedmar::Clock::today(); };

private:
    void loadBuiltInDesigns();

    TADOConnection* connect_;
    TDataSet* cheques_ = nullptr;
};
