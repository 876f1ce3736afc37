/*
 * Loads and saves a report's design as JSON, supplies row sources to the renderer by pipeline
 * name, and sends the rendered pages to the configured output device. Pipelines come from sources
 * registered with setPipeline (narrowed in memory by FilteredRowSource when search fields aim at
 * them) or else from data views opened on the connection; the sources this report creates are held
 * in opened_ only while run() renders. print() first asks for search criteria, then either streams
 * pages to a PDF through a sink or renders the whole document for preview, printer, text or JPEG.
 */
#include "platform/print/Report.h"

#include "platform/core/ProgramHome.h"
#include "platform/print/DisplayFormat.h"
#include "platform/print/ImageDevice.h"
#include "platform/print/PreviewDialog.h"
#include "platform/print/PrintError.h"
#include "platform/print/Renderer.h"
#include "platform/print/ReportTemplate.h"
#include "platform/print/SearchDialog.h"
#include "platform/print/DataSetRowSource.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

namespace zedmar::print {

namespace {

/// An external pipeline narrowed by its search fields in memory, the same way the database
/// would narrow a data view.
class FilteredRowSource : public RowSource {
public:
    // Resolves each search field's column once and prepares its values, keeping indexes_ and
    // values_ parallel to search_; an unknown field throws here, so pipeline() fails before any
    // page is laid out.
    FilteredRowSource(RowSource* inner, QList<SearchField> search) : inner_(inner), search_(std::move(search))
    {
        for (const SearchField& s : search_) {
            const int index = inner_->fieldIndex(s.field);
            if (index < 0)
                throw PrintError(QStringLiteral("Campo de pesquisa não encontrado: %1").arg(s.field));
            indexes_ << index;
            values_ << searchValues(s);
        }
    }
    QStringList fieldNames() const override { return inner_->fieldNames(); }
    // Rewind and link pass straight to the inner source, so the filter applies only to what fetch
    // returns.
    void rewind() override { inner_->rewind(); }
    void setLink(const QString& field, const QVariant& value) override { inner_->setLink(field, value); }
    // Skips inner rows until one passes every search field; returns false once the inner source is
    // exhausted.
    bool fetch(QVector<QVariant>& row) override
    {
        while (inner_->fetch(row))
            if (matches(row))
                return true;
        return false;
    }

private:
    // Uses date comparison when the search value is a date, and cuts a row date-time down to its
    // date, so 10:30 on a day equals that day. A numeric row value compares both sides as
    // Currency; anything else compares as case-insensitive text, so "abc" equals "ABC".
    static int compare(const QVariant& a, const QVariant& b)
    {
        if (b.typeId() == QMetaType::QDate) {
            const QDate d = a.typeId() == QMetaType::QDateTime ? a.toDateTime().date() : a.toDate();
            return d < b.toDate() ? -1 : (d == b.toDate() ? 0 : 1);
        }
        if (isNumeric(a)) {
            const Currency x = toCurrency(a), y = toCurrency(b);
            return x < y ? -1 : (x == y ? 0 : 1);
        }
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }

    // All search fields must hold (AND). A null row value fails every comparison operator, and
    // only EmptyOrNull accepts it.
    bool matches(const QVector<QVariant>& row) const
    {
        for (int i = 0; i < search_.size(); ++i) {
            const SearchField& s = search_[i];
            const QVariant& v = row[indexes_[i]];
            const QVariantList& values = values_[i];
            bool ok = true;
            switch (s.op) {
            case SearchOperator::Equal: ok = !v.isNull() && compare(v, values[0]) == 0; break;
            case SearchOperator::NotEqual: ok = !v.isNull() && compare(v, values[0]) != 0; break;
            case SearchOperator::Less: ok = !v.isNull() && compare(v, values[0]) < 0; break;
            case SearchOperator::LessOrEqual: ok = !v.isNull() && compare(v, values[0]) <= 0; break;
            case SearchOperator::Greater: ok = !v.isNull() && compare(v, values[0]) > 0; break;
            case SearchOperator::GreaterOrEqual: ok = !v.isNull() && compare(v, values[0]) >= 0; break;
            // Inclusive at both ends: with bounds 1 and 5, both 1 and 5 pass.
            case SearchOperator::Between:
                ok = !v.isNull() && compare(v, values[0]) >= 0 && compare(v, values[1]) <= 0;
                break;
            // Turns the SQL wildcards into a regular expression: % becomes .*, _ becomes ., and
            // every other character is escaped. The pattern is anchored and case-insensitive, so
            // "AB%" matches "abc" but not "xabc".
            case SearchOperator::Like: {
                QString pattern;
                for (QChar c : values[0].toString())
                    pattern += c == u'%' ? QStringLiteral(".*") : c == u'_' ? QStringLiteral(".")
                                                                            : QRegularExpression::escape(QString(c));
                ok = QRegularExpression(u'^' + pattern + u'$', QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
                         .match(v.toString())
                         .hasMatch();
                break;
            }
            // Passes when any candidate compares equal; an empty candidate list rejects every row.
            case SearchOperator::InList:
                ok = false;
                for (const QVariant& candidate : values)
                    ok = ok || (!v.isNull() && compare(v, candidate) == 0);
                break;
            // Text made only of blanks counts as empty.
            case SearchOperator::EmptyOrNull:
                ok = v.isNull() || v.toString().trimmed().isEmpty();
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

    RowSource* inner_;
    QList<SearchField> search_;
    QList<int> indexes_;
    QList<QVariantList> values_;
};

// Case-insensitive, in line with the lower-cased keys of external_.
bool samePipeline(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

/// The system writes its export files as c:\Zedmar\... or \Zedmar\...; both live below the
/// program's home folder.
QString outputPath(const QString& systemPath)
{
    // An empty path stays empty; "\Zedmar\x.txt" becomes "c:\Zedmar\x.txt" before it is resolved
    // below the home folder.
    QString p = systemPath.trimmed();
    if (p.isEmpty())
        return p;
    if (p.startsWith(u'\\'))
        p.prepend(QStringLiteral("c:"));
    return zedmar::ProgramHome::resolveForWrite(p);
}

} // namespace

// Returns false without touching the report when the resolved file is missing; any other load
// error still throws.
bool Report::loadFromFileIfPresent(const QString& fileName)
{
    if (!QFileInfo::exists(zedmar::ProgramHome::resolve(fileName)))
        return false;
    loadFromFile(fileName);
    return true;
}

void Report::loadFromFile(const QString& fileName)
{
    const QString local = zedmar::ProgramHome::resolve(fileName);
    QFile file(local);
    if (!QFileInfo(local).isFile() || !file.open(QIODevice::ReadOnly))
        throw PrintError(QStringLiteral("Arquivo não encontrado: %1").arg(fileName));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error gives a null document; valid JSON that is not an object is rejected too.
    if (json.isNull() || !json.isObject())
        throw PrintError(QStringLiteral("Arquivo de relatório inválido: %1 (%2)").arg(fileName, error.errorString()));
    // Parses into a fresh Report, so a throw from fromJson leaves this one unchanged.
    Report loaded;
    ReportTemplate::fromJson(json.object(), loaded);
    // A load replaces the whole design; what the form supplied (connection, pipelines,
    // dialogs) stays.
    name = loaded.name.isEmpty() ? name : loaded.name;
    title = loaded.title;
    layout = std::move(loaded.layout);
    dataViews = std::move(loaded.dataViews);
    externalPipelines = std::move(loaded.externalPipelines);
    searchFields = std::move(loaded.searchFields);
    output = std::move(loaded.output);
    showAutoSearchDialog = loaded.showAutoSearchDialog;
    fileName_ = fileName;
}

void Report::saveToFile(const QString& fileName) const
{
    // QSaveFile replaces the target only on commit, so a failed write keeps the previous file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
    file.write(QJsonDocument(ReportTemplate::toJson(*this)).toJson(QJsonDocument::Indented));
    if (!file.commit())
        throw PrintError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(fileName));
}

SearchField& Report::autoSearchField(const QString& fieldName)
{
    // The first field whose name matches wins.
    for (SearchField& s : searchFields)
        if (sameFieldName(s.field, fieldName))
            return s;
    throw PrintError(QStringLiteral("Campo de pesquisa não encontrado no relatório %1: %2").arg(name, fieldName));
}

Component& Report::component(const QString& componentName)
{
    Component* c = layout.findComponent(componentName);
    if (!c)
        throw PrintError(QStringLiteral("Componente não encontrado no relatório %1: %2").arg(name, componentName));
    return *c;
}

void Report::setPipeline(const QString& pipelineName, std::shared_ptr<RowSource> rows)
{
    // The key is lower-cased, and registering the same name again replaces the earlier source.
    external_.insert(pipelineName.toLower(), std::move(rows));
}

RowSource* Report::pipeline(const QString& pipelineName)
{
    // Collects the search fields aimed at this pipeline; a field naming no pipeline aims at the
    // first data view, and fields set to show all values are left out.
    QList<SearchField> search;
    const QString firstView = dataViews.isEmpty() ? QString() : dataViews.first().name;
    for (const SearchField& s : searchFields) {
        const QString target = s.pipeline.isEmpty() ? firstView : s.pipeline;
        if (samePipeline(target, pipelineName) && !s.showAllValues)
            search << s;
    }
    // A registered source takes precedence over a data view of the same name, and is wrapped only
    // when some search field applies to it.
    if (auto it = external_.constFind(pipelineName.toLower()); it != external_.constEnd()) {
        if (search.isEmpty())
            return it.value().get();
        auto filtered = std::make_shared<FilteredRowSource>(it.value().get(), search);
        // Sources created here are owned by opened_ and stay valid only until run() clears it.
        opened_.push_back(filtered);
        return filtered.get();
    }
    for (const DataView& view : dataViews) {
        if (!samePipeline(view.name, pipelineName))
            continue;
        if (!connection_)
            throw PrintError(QStringLiteral("Relatório sem conexão com o banco de dados: %1").arg(name));
        auto source = std::make_shared<ConnectionRowSource>(connection_, view, search);
        opened_.push_back(source);
        return source.get();
    }
    // A pipeline declared external but never registered is an error; any other unknown name
    // returns nullptr for the renderer to report.
    if (externalPipelines.contains(pipelineName, Qt::CaseInsensitive))
        throw PrintError(QStringLiteral("Fonte de dados externa não informada: %1").arg(pipelineName));
    return nullptr;
}

RenderedDocument Report::render()
{
    return run({});
}

void Report::render(const PageSink& sink)
{
    RenderOptions options;
    options.pageSink = sink;
    // Streamed pages go to a device, which has no use for band records.
    options.keepBandRecords = false;
    run(std::move(options));
}

RenderedDocument Report::run(RenderOptions options)
{
    // Checks mandatory criteria before anything renders; EmptyOrNull needs no expression.
    for (const SearchField& s : searchFields) {
        if (s.mandatory && !s.showAllValues && s.op != SearchOperator::EmptyOrNull && s.searchExpression.trimmed().isEmpty())
            throw PrintError(QStringLiteral("Informe o critério: %1").arg(s.caption.isEmpty() ? s.field : s.caption));
    }
    // Clearing before and after frees the previous run's sources and keeps this run's alive only
    // while renderReport uses them.
    opened_.clear();
    // Print time, title and author always come from the report; the caller's sink and
    // keepBandRecords are kept.
    options.printTime = printTime;
    options.title = title;
    options.author = output.author;
    RenderedDocument doc = renderReport(
        layout, [this](const QString& p) { return pipeline(p); }, options);
    opened_.clear();
    return doc;
}

bool Report::print(QWidget* parent)
{
    // A cancelled search dialog returns false before anything is rendered.
    if (showAutoSearchDialog && !searchFields.isEmpty()) {
        const bool accepted = searchDialog ? searchDialog(searchFields, parent) : SearchDialog::ask(searchFields, parent);
        if (!accepted)
            return false;
    }
    // Fixed-length text export checks every column's component up front, because component()
    // throws on an unknown name.
    if (output.device == OutputSettings::Device::TextFile && output.text.mode == TextExportOptions::Mode::FixedLength)
        for (const FixedColumn& c : output.text.columns)
            component(c.component); // a column naming no component is a template error
    if (output.device == OutputSettings::Device::Pdf) {
        // Pages go into the file as they are finished: a long report is never held whole.
        PdfOptions pdf;
        pdf.title = title;
        pdf.author = output.author;
        // writePages drives the rendering through its own sink.
        PdfDevice::writePages([this](const PageSink& sink) { render(sink); }, outputPath(output.fileName), pdf);
        return true;
    }
    // Every device other than PDF needs the whole document at once.
    RenderedDocument doc = render();
    switch (output.device) {
    case OutputSettings::Device::Preview:
        // A preview hook replaces the built-in dialog; the dialog gets the report's printer
        // settings with the print dialog forced on.
        if (preview) {
            preview(doc, parent);
        } else {
            PreviewDialog dialog(std::move(doc), parent);
            dialog.printerOptions() = output.printer;
            dialog.printerOptions().showPrintDialog = true;
            dialog.exec();
        }
        return true;
    case OutputSettings::Device::Printer:
        return PrinterDevice::print(doc, output.printer, parent);
    case OutputSettings::Device::Pdf: // written above
        return true;
    case OutputSettings::Device::TextFile:
        TextExport::write(doc, outputPath(output.fileName), output.text);
        return true;
    case OutputSettings::Device::Jpeg:
        ImageDevice::writeJpeg(doc, outputPath(output.fileName), output.jpegDpi);
        return true;
    }
    // Reached only for a device value outside the listed cases.
    return false;
}

} // namespace zedmar::print
