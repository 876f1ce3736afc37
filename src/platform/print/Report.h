#pragma once
// A report: a layout with its data (views over the shared connection, pipelines handed over by
// a form), its search fields and the device it prints to. Load a template, set search values
// and captions, print:
//
//   Report r;
//   r.loadFromFile(home.path("relatorios/PedidoVendaDiaria.rtm"));
//   r.setConnection(&DM().Connect);
//   r.showAutoSearchDialog = false;
//   r.autoSearchField("datped").searchExpression = today;
//   r.print();

#include "platform/print/DataView.h"
#include "platform/print/PdfDevice.h"
#include "platform/print/PrinterDevice.h"
#include "platform/print/RenderedDocument.h"
#include "platform/print/Renderer.h"
#include "platform/print/ReportModel.h"
#include "platform/print/RowSource.h"
#include "platform/print/TextExport.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>

class QWidget;
class TADOConnection;

namespace zedmar::print {

struct OutputSettings {
    enum class Device { Preview,
                        Printer,
                        Pdf,
                        TextFile,
                        Jpeg };
    Device device = Device::Preview;
    QString fileName; ///< PDF, text and JPEG output
    QString author;
    PrinterOptions printer;
    TextExportOptions text;
    double jpegDpi = 96;
};

class Report {
public:
    QString name;  ///< the report's component name ("PedidoVendaDiaria")
    QString title; ///< document title (PDF metadata, preview caption)
    ReportLayout layout;
    QList<DataView> dataViews;
    QStringList externalPipelines; ///< pipelines the form supplies (setPipeline)
    QList<SearchField> searchFields;
    OutputSettings output;
    bool showAutoSearchDialog = false;
    QDateTime printTime; ///< invalid = now

    /// Replaces layout, views, search fields and output with the file's. A missing file throws
    /// PrintError "Arquivo não encontrado: <file>" and leaves the report unchanged.
    void loadFromFile(const QString& fileName);
    /// Loads the template when the installation has that file (a form's own design stays
    /// otherwise); true when it was loaded. A file that exists but is broken still fails.
    bool loadFromFileIfPresent(const QString& fileName);
    void saveToFile(const QString& fileName) const;
    QString fileName() const { return fileName_; }

    /// The search field by its field name, without regard to case ("datped" finds
    /// "pedido.DATPED"). Throws PrintError when the report has no such field.
    SearchField& autoSearchField(const QString& fieldName);
    /// A component by name (labels, any kind). Throws PrintError when absent.
    Component& component(const QString& componentName);

    /// The shared connection the data views run on (TDM's Connect).
    void setConnection(TADOConnection* connection) { connection_ = connection; }
    /// Supplies an external pipeline (a form's data set); the report prints what it holds.
    void setPipeline(const QString& pipelineName, std::shared_ptr<RowSource> rows);

    /// Runs the report without printing it.
    RenderedDocument render();
    /// Runs the report handing each page to `sink` as it is finished (see RenderOptions), with
    /// no band records: what a PDF or printer needs of a long report.
    void render(const PageSink& sink);
    /// Asks the criteria (when the dialog is on), renders and sends the pages to the output
    /// device. False when the user cancels the criteria dialog or the print dialog.
    bool print(QWidget* parent = nullptr);

    /// Replaceable for tests: the criteria dialog (default: SearchDialog) and the preview
    /// (default: PreviewDialog, modal).
    std::function<bool(QList<SearchField>&, QWidget*)> searchDialog;
    std::function<void(RenderedDocument&, QWidget*)> preview;

private:
    RowSource* pipeline(const QString& name);
    RenderedDocument run(RenderOptions options);

    QString fileName_;
    TADOConnection* connection_ = nullptr;
    QHash<QString, std::shared_ptr<RowSource>> external_;
    std::vector<std::shared_ptr<RowSource>> opened_;
};

} // namespace zedmar::print
