/*
 * Links the print component to a TZERuBoleto and turns its settings into concrete output paths,
 * logo files and export runs. SetZERuBoleto keeps the link two-way, and the destructor undoes it.
 * The file name and logo folder are worked out lazily and cached until changed. The PDF, HTML, JPG
 * and stream exports switch the filter through exportWith and then call Print or PrintToStream,
 * whose versions here only check the link and the title list. Per-title runs set
 * IndividualTitleIndex through withTitleIndex, which puts the former index back afterwards.
 */
#include "collections/boletoprint/ZERuBoletoFC.h"

#include "collections/boleto/BoletoException.h"
#include "platform/core/ProgramHome.h"
#include "platform/net/ZERuMail.h"

#include <QFile>
#include <QImage>

namespace zedmar {

namespace {

/// Position after the folder part of a name written with either slash (0 when it has none).
qsizetype fileStart(const QString& name)
{
    // lastIndexOf gives -1 when a slash is absent, so a name with no folder yields max(-1, -1) + 1
    // = 0. For "out\\boleto.pdf" it yields 4.
    return std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')) + 1;
}

QString programFolder() { return ProgramHome::root(); }

QString withSeparator(const QString& folder)
{
    // Adds '/' only when the folder ends in neither kind of slash.
    return folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder : folder + u'/';
}

[[noreturn]] void raise(const char* text) { throw BoletoException(QString::fromUtf8(text)); }

} // namespace

TZERuBoletoFCBase::TZERuBoletoFCBase() = default;

// Unlinks so the boleto's back-pointer to this component is cleared.
TZERuBoletoFCBase::~TZERuBoletoFCBase() { SetZERuBoleto(nullptr); }

void TZERuBoletoFCBase::SetZERuBoleto(TZERuBoleto* boleto)
{
    // Returning on the same pointer avoids unlinking and relinking the current boleto.
    if (boleto == ZERuBoleto)
        return;
    // The old boleto is only cleared if it still points to this component.
    if (ZERuBoleto && ZERuBoleto->ZERuBoletoFC() == this)
        ZERuBoleto->SetZERuBoletoFC(nullptr);
    ZERuBoleto = nullptr;
    if (boleto)
        boleto->SetZERuBoletoFC(this); // sets ZERuBoleto
}

// Negative counts clamp to 0.
void TZERuBoletoFCBase::SetNumCopias(int value) { numCopias_ = std::max(value, 0); }

void TZERuBoletoFCBase::SetPdfSenha(const QString& value)
{
    if (pdfSenha_ != value)
        pdfSenha_ = value;
}

void TZERuBoletoFCBase::SetTituloPreview(const QString& value)
{
    if (tituloPreview_ != value)
        tituloPreview_ = value;
}

QString TZERuBoletoFCBase::GetNomeArquivo() const
{
    // The result is cached in completed_ until SetNomeArquivo clears it. An empty name gives
    // programFolder()/boleto, "C:\\out\\" gives C:\\out\\boleto, and "x.pdf" gives
    // programFolder()/x.pdf.
    if (completed_.isEmpty()) {
        const qsizetype start = fileStart(nomeArquivo_);
        const QString folder = start > 0 ? nomeArquivo_.left(start) : programFolder();
        const QString file = start < nomeArquivo_.size() ? nomeArquivo_.mid(start) : QStringLiteral("boleto");
        completed_ = (withSeparator(folder) + file).trimmed();
    }
    return completed_;
}

void TZERuBoletoFCBase::SetNomeArquivo(const QString& value)
{
    nomeArquivo_ = value.trimmed();
    // Drops the cache so the next GetNomeArquivo rebuilds the full path.
    completed_.clear();
}

QString TZERuBoletoFCBase::GetDirLogo() const
{
    // The default Logos folder under the program folder is worked out once and cached in dirLogo_.
    if (dirLogo_.isEmpty())
        dirLogo_ = withSeparator(programFolder()) + QStringLiteral("Logos");
    return dirLogo_;
}

void TZERuBoletoFCBase::SetDirLogo(const QString& value)
{
    QString folder = value.trimmed();
    // Trailing slashes are stripped; readers add one back with withSeparator.
    while (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        folder.chop(1);
    dirLogo_ = folder;
}

QString TZERuBoletoFCBase::LogoFileName() const
{
    // With no link the number is 0. Padding gives "001" for bank 1 and "000" unlinked. The .png is
    // chosen only if it exists; otherwise the .bmp name is returned without checking that it
    // exists.
    const int number = ZERuBoleto ? ZERuBoleto->Banco().Numero() : 0;
    const QString base = withSeparator(GetDirLogo()) + QString::number(number).rightJustified(3, u'0');
    const QString png = base + QStringLiteral(".png");
    return QFile::exists(localPath(png)) ? png : base + QStringLiteral(".bmp");
}

void TZERuBoletoFCBase::LoadLogo(QImage& picture, int numeroBanco) const
{
    // A callback, when set, replaces the file lookup entirely.
    if (OnObterLogo) {
        OnObterLogo(picture, numeroBanco);
        return;
    }
    const QString file = localPath(LogoFileName());
    // A missing file leaves the picture unchanged.
    if (QFile::exists(file))
        picture.load(file);
}

QString TZERuBoletoFCBase::PreviewTitle() const
{
    if (!ZERuBoleto)
        return QStringLiteral("Boleto - ");
    const TZERuCedente& c = ZERuBoleto->Cedente();
    return QStringLiteral("Boleto - ") + ZERuBoleto->Banco().Nome() + QStringLiteral(" Ag:") + c.Agencia() + u'-' + c.AgenciaDigito
           + QStringLiteral(" Conta:") + c.Conta() + u'-' + c.ContaDigito;
}

QString TZERuBoletoFCBase::AcceptanceYesNo(const TZERuTitulo& t) const
{
    checkLink();
    return ZERuBoleto->Banco().BancoClass().AcceptanceYesNo(t);
}

QString TZERuBoletoFCBase::IndividualPdfName(const QString& fileName, int titleIndex) const
{
    QString digits;
    // Keeps only ASCII digits, so "NF-12/3" becomes "123".
    for (QChar c : titleAt(titleIndex).DocumentNumber)
        if (c >= u'0' && c <= u'9')
            digits += c;
    // An empty name puts the file in the program folder. Otherwise "C:/out/boleto.pdf" for "123"
    // becomes "C:/out/boleto_123.pdf".
    if (fileName.isEmpty())
        return withSeparator(programFolder()) + digits + QStringLiteral(".pdf");
    return changeExtension(fileName, QString()) + u'_' + digits + QStringLiteral(".pdf");
}

void TZERuBoletoFCBase::checkLink() const
{
    if (!ZERuBoleto)
        raise("Componente não está associado a ZERuBoleto");
}

void TZERuBoletoFCBase::checkTitles() const
{
    // Dereferences ZERuBoleto, so checkLink must run first, as every caller here does.
    if (ZERuBoleto->ListadeBoletos().isEmpty())
        raise("Lista de Boletos está vazia");
}

const TZERuTitulo& TZERuBoletoFCBase::titleAt(int index) const
{
    checkLink();
    const TListadeBoletos& list = ZERuBoleto->ListadeBoletos();
    if (index < 0 || index >= list.Count())
        throw BoletoException(QStringLiteral("Título de índice %1 não existe na lista de boletos.").arg(index));
    return list[index];
}

void TZERuBoletoFCBase::Print()
{
    checkLink();
    checkTitles();
}

void TZERuBoletoFCBase::PrintToStream(QIODevice* stream)
{
    checkLink();
    if (!stream)
        raise("Stream não pode ser nulo");
    checkTitles();
}

// Saves the filter, the preview, setup and printer settings, forces a silent export, and puts all
// four back whether run returns or throws; the exception is rethrown.
void TZERuBoletoFCBase::exportWith(TZERuBoletoFCFiltro filter, const std::function<void()>& run, bool clearPrinter)
{
    const TZERuBoletoFCFiltro filtro = Filtro;
    const bool preview = MostrarPreview;
    const bool setup = MostrarSetup;
    const QString printer = PrinterName;
    Filtro = filter;
    MostrarPreview = false;
    MostrarSetup = false;
    if (clearPrinter)
        PrinterName.clear();
    auto restore = [&] {
        Filtro = filtro;
        MostrarPreview = preview;
        MostrarSetup = setup;
        PrinterName = printer;
    };
    try {
        run();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

QString TZERuBoletoFCBase::GeneratePdf()
{
    const QString completed = GetNomeArquivo();
    if (completed.isEmpty())
        raise("NomeArquivo não especificado");
    checkLink();
    // A per-title PDF needs both a non-negative index and the flag.
    const bool oneTitle = IndividualTitleIndex >= 0 && CalcularNomeArquivoPDFIndividual;
    QString result;
    try {
        exportWith(TZERuBoletoFCFiltro::fiPDF, [&] {
            // Checking inside run lets exportWith restore the settings if the list is empty.
            checkTitles();
            SetNomeArquivo(oneTitle ? IndividualPdfName(completed, IndividualTitleIndex) : changeExtension(completed, QStringLiteral(".pdf")));
            Print();
        });
    } catch (...) {
        if (oneTitle)
            SetNomeArquivo(completed);
        throw;
    }
    // The name is read back before the restore, so it reports the file just written. Without
    // oneTitle the name keeps its .pdf extension afterwards.
    result = GetNomeArquivo();
    if (oneTitle)
        SetNomeArquivo(completed);
    return result;
}

namespace {

/// Sets the index for one call and puts the former one back, also after a failure.
template <class F>
auto withTitleIndex(int& index, int value, F&& call)
{
    // The Restore destructor puts the former index back on return and on a throw; the call's
    // result, if any, passes through.
    const int former = index;
    index = value;
    struct Restore {
        int& index;
        int former;
        ~Restore() { index = former; }
    } restore{index, former};
    return call();
}

} // namespace

QString TZERuBoletoFCBase::GeneratePdfForTitle(int titleIndex)
{
    return withTitleIndex(IndividualTitleIndex, titleIndex, [this] { return GeneratePdf(); });
}

void TZERuBoletoFCBase::GeneratePdfToStream(QIODevice* stream)
{
    checkLink();
    // Passing false keeps PrinterName for the stream export.
    exportWith(
        TZERuBoletoFCFiltro::fiPDF, [&] { PrintToStream(stream); }, false);
}

void TZERuBoletoFCBase::GeneratePdfToStreamForTitle(int titleIndex, QIODevice* stream)
{
    withTitleIndex(IndividualTitleIndex, titleIndex, [&] { GeneratePdfToStream(stream); });
}

void TZERuBoletoFCBase::GenerateHtml()
{
    const QString completed = GetNomeArquivo();
    if (completed.isEmpty())
        raise("NomeArquivo não especificado");
    // The changed extension stays after the export.
    SetNomeArquivo(changeExtension(completed, QStringLiteral(".html")));
    exportWith(TZERuBoletoFCFiltro::fiHTML, [this] { Print(); });
}

void TZERuBoletoFCBase::GenerateJpg()
{
    const QString completed = GetNomeArquivo();
    if (completed.isEmpty())
        raise("NomeArquivo não especificado");
    SetNomeArquivo(changeExtension(completed, QStringLiteral(".jpg")));
    exportWith(TZERuBoletoFCFiltro::fiJPG, [this] { Print(); });
}

QString TZERuBoletoFCBase::SaveAsPdf()
{
    // Forces index -1 so the whole list goes into one PDF, whatever IndividualTitleIndex holds.
    return withTitleIndex(IndividualTitleIndex, -1, [this] { return GeneratePdf(); });
}

void TZERuBoletoFCBase::SendEmail(const QString& recipient, const QString& subject, const QStringList& message,
                                  bool sendPdf, const QStringList& cc, const QStringList& attachments)
{
    checkLink();
    TZERuMail* mail = ZERuBoleto->MAIL();
    if (!mail)
        raise("Componente ZERuMail não associado");
    // The PDF first: a print that fails sends nothing.
    const QString pdf = sendPdf ? localPath(GeneratePdf()) : QString();
    mail->Compose(recipient, subject, message, cc);
    if (!pdf.isEmpty())
        mail->AddAttachment(pdf);
    for (const QString& file : attachments)
        mail->AddAttachment(file);
    mail->Send();
}

QString TZERuBoletoFCBase::localPath(const QString& systemPath) { return ProgramHome::resolve(systemPath); }

QString TZERuBoletoFCBase::changeExtension(const QString& name, const QString& extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot counts only inside the file part: for "C:/a.b/file", the dot at 3 lies before
    // fileStart 7, so nothing is cut. For ".pdf" the dot at 0 equals fileStart, so the stem is
    // empty.
    const QString stem = dot >= fileStart(name) ? name.left(dot) : name;
    return stem + extension;
}

} // namespace zedmar
