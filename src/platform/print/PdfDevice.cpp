/*
 * Writes rendered pages into one PDF as they come. A Writer keeps a State holding the target file,
 * a Gate and a PageWriter: append hands each page to the PageWriter, which paints it with
 * PagePainter onto a QPdfWriter whose bytes pass through the Gate to a QSaveFile or to the
 * caller's stream. close ends the painter, checks the Gate's failure flag and, for a file, commits
 * it. A Writer dropped without close shuts the Gate before its painter ends and never commits, so
 * nothing reaches the target.
 */
#include "platform/print/PdfDevice.h"

#include "platform/print/PagePainter.h"
#include "platform/print/PrintError.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace zedmar::print {

namespace {

// toHtmlEscaped turns &, < and > into entities, so a title such as "A & B" keeps the packet
// well-formed.
QString xmlEscaped(const QString& s) { return s.toHtmlEscaped(); }

// All five values fill %1 to %5 in one arg call, so a % sign inside one value is not taken for a
// placeholder.
QByteArray xmpMetadata(const QString& title, const QString& author, const QString& subject, const QString& keywords,
                       const QString& creator)
{
    // Author and keywords have no setter on the writer; the XMP packet carries them.
    QString xmp = QStringLiteral(
                      "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'"
                      " xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
                      "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
                      "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
                      "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>%3</rdf:li></rdf:Alt></dc:description>"
                      "<pdf:Keywords>%4</pdf:Keywords><xmp:CreatorTool>%5</xmp:CreatorTool>"
                      "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
                      .arg(xmlEscaped(title), xmlEscaped(author), xmlEscaped(subject), xmlEscaped(keywords), xmlEscaped(creator));
    return xmp.toUtf8();
}

/// Pages painted into a PDF one after the other.
class PageWriter {
public:
    // Zero margins put the painter's origin at the paper's corner, and the resolution set here is
    // the dpi later passed to PagePainter, so millimetres map onto the writer's units.
    PageWriter(QIODevice* out, const PdfOptions& options) : writer_(out), resolution_(options.resolution)
    {
        writer_.setTitle(options.title);
        writer_.setCreator(options.creator);
        writer_.setResolution(options.resolution);
        writer_.setDocumentXmpMetadata(xmpMetadata(options.title, options.author, options.subject, options.keywords, options.creator));
        writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    }

    void add(const RenderedPage& page)
    {
        // The size is set before each page begins: before the painter starts for the first page
        // and before newPage for later ones, so every page gets its own paper size.
        writer_.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
        if (pages_ > 0)
            writer_.newPage();
        else if (!painter_.begin(&writer_))
            throw PrintError(QStringLiteral("Erro ao gerar PDF."));
        PagePainter::paint(painter_, page, resolution_);
        ++pages_;
    }

    void finish()
    {
        if (pages_ == 0) {
            // A painter begun and ended on the writer with nothing drawn gives one blank page, so
            // an empty run still yields a valid PDF.
            QPainter blank(&writer_); // an empty report still gives a valid, blank page
            return;
        }
        // Ending the painter writes the rest of the PDF through the gate.
        painter_.end();
    }

    int pages() const { return pages_; }

private:
    QPdfWriter writer_;
    QPainter painter_; // ends before the writer goes
    int resolution_;
    int pages_ = 0;
};

/// Passes the writer's bytes on to the file or stream until it is shut: a writer dropped
/// after a failure still ends its painter, and that end must not reach the caller's stream.
class Gate : public QIODevice {
public:
    // Unbuffered, so each write the PDF writer makes goes on to the target at once.
    explicit Gate(QIODevice* target) : target_(target) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    void shut() { target_ = nullptr; }
    bool failed() const { return failed_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // The whole size is always reported as written, so the PDF writer keeps going; a short write
    // only sets failed_, which close reads. Once shut, bytes are dropped.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!target_)
            return size;
        const qint64 written = target_->write(data, size);
        if (written != size)
            failed_ = true;
        return size;
    }

private:
    QIODevice* target_;
    bool failed_ = false;
};

PdfDevice::PageProducer pagesOf(const RenderedDocument& doc)
{
    // Captures the document by reference, so the producer must run while doc lives, as write does.
    return [&doc](const PageSink& sink) {
        for (const RenderedPage& page : doc.pages)
            sink(page);
    };
}

PdfOptions withDocumentDefaults(PdfOptions options, const RenderedDocument& doc)
{
    if (options.title.isEmpty())
        options.title = doc.title;
    if (options.author.isEmpty())
        options.author = doc.author;
    return options;
}

} // namespace

struct PdfDevice::Writer::State {
    QString name;                    ///< the file's name, for messages
    std::unique_ptr<QSaveFile> file; ///< a file written aside; none for a stream
    std::unique_ptr<Gate> gate;
    std::unique_ptr<PageWriter> pages; ///< goes first: its painter writes through the gate
    // Shuts the gate first, so the painter's end during the page writer's destruction never
    // reaches the target; the QSaveFile goes afterwards without a commit, which discards its
    // temporary file.
    ~State()
    {
        if (gate)
            gate->shut();
        pages.reset();
    }
};

PdfDevice::Writer::Writer() = default;
PdfDevice::Writer::~Writer() = default;

bool PdfDevice::Writer::isOpen() const { return state_ != nullptr; }

int PdfDevice::Writer::pageCount() const { return state_ ? state_->pages->pages() : 0; }

void PdfDevice::Writer::open(const QString& fileName, const PdfOptions& options)
{
    // Any run still open is dropped first, discarding its file as a dropped writer would.
    state_.reset();
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    const QFileInfo info(name);
    if (!QDir().mkpath(info.absolutePath()))
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Diretório: %1 não pode ser criado").arg(info.absolutePath()));
    auto state = std::make_unique<State>();
    state->name = name;
    // QSaveFile writes to a temporary file and replaces the named file only on commit.
    state->file = std::make_unique<QSaveFile>(info.absoluteFilePath());
    if (!state->file->open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Arquivo: %1 não pode ser gravado").arg(name));
    state->gate = std::make_unique<Gate>(state->file.get());
    state->pages = std::make_unique<PageWriter>(state->gate.get(), options);
    state_ = std::move(state);
}

void PdfDevice::Writer::open(QIODevice* stream, const PdfOptions& options)
{
    state_.reset();
    if (!stream)
        throw PrintError(QStringLiteral("AStream precisa estar definido"));
    auto state = std::make_unique<State>();
    // No file here: the bytes go straight to the caller's stream, which this code never opens or
    // closes.
    state->gate = std::make_unique<Gate>(stream);
    state->pages = std::make_unique<PageWriter>(state->gate.get(), options);
    state_ = std::move(state);
}

void PdfDevice::Writer::append(const RenderedPage& page)
{
    if (!state_)
        throw PrintError(QStringLiteral("Erro ao gerar PDF. O arquivo não está aberto."));
    state_->pages->add(page);
}

void PdfDevice::Writer::append(const RenderedDocument& doc)
{
    for (const RenderedPage& page : doc.pages)
        append(page);
}

PageSink PdfDevice::Writer::sink()
{
    // Captures this, so the sink must not be called after the writer is gone.
    return [this](const RenderedPage& page) { append(page); };
}

void PdfDevice::Writer::close()
{
    if (!state_)
        return;
    // Moved out first so the writer counts as closed even when an error is thrown below.
    std::unique_ptr<State> state = std::move(state_);
    state->pages->finish();
    state->pages.reset();
    const bool failed = state->gate->failed();
    state->gate.reset();
    if (!state->file) {
        if (failed)
            throw PrintError(QStringLiteral("Erro ao gerar PDF. O fluxo não aceitou os dados"));
        return;
    }
    // The commit is skipped after a failed write; the uncommitted file is then discarded along
    // with the state.
    if (failed || !state->file->commit())
        throw PrintError(QStringLiteral("Erro ao gerar PDF. Arquivo: %1 não pode ser gravado").arg(state->name));
}

void PdfDevice::write(const RenderedDocument& doc, const QString& fileName, const PdfOptions& options)
{
    writePages(pagesOf(doc), fileName, withDocumentDefaults(options, doc));
}

void PdfDevice::write(const RenderedDocument& doc, QIODevice* stream, const PdfOptions& options)
{
    writePages(pagesOf(doc), stream, withDocumentDefaults(options, doc));
}

void PdfDevice::writePages(const PageProducer& produce, const QString& fileName, const PdfOptions& options)
{
    Writer writer;
    writer.open(fileName, options);
    // If produce throws, close is never reached and the writer's destructor discards the file.
    produce(writer.sink());
    writer.close();
}

void PdfDevice::writePages(const PageProducer& produce, QIODevice* stream, const PdfOptions& options)
{
    Writer writer;
    writer.open(stream, options);
    produce(writer.sink());
    writer.close();
}

} // namespace zedmar::print
