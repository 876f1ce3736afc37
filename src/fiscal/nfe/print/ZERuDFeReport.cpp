/*
 * Implements the base print settings: the clamped decimal counts, the nfeprint path helpers, the
 * PDF folder and document-name rules, and the number formats. SetPathPDF and SetNomeDocumento
 * split a value into folder and name and feed each other, so a full path given to either ends up
 * divided between pathPDF_ and nomeDocumento_. PathPDF and PdfFileName then build the output file
 * from these, with ApplyPdfSubFolder as the hook for derived classes. The format helpers use
 * either the fixed masks or masks built from decimal counts, as CasasDecimais.Formato chooses.
 */
#include "fiscal/nfe/print/ZERuDFeReport.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "platform/core/Format.h"
#include "platform/core/ProgramHome.h"
#include "platform/print/DisplayFormat.h"

#include <algorithm>

using zedmar::Currency;

// ------------------------------------------------------------------ TCasasDecimais

void TCasasDecimais::SetqCom(int value) { qCom_ = std::clamp(value, 0, 4); }
// Out-of-range values are clamped, not rejected: 12 stores 10 and -1 stores 0.
void TCasasDecimais::SetvUnCom(int value) { vUnCom_ = std::clamp(value, 0, 10); }
void TCasasDecimais::SetAliquota(int value) { aliquota_ = std::clamp(value, 0, 4); }

// ------------------------------------------------------------------ paths

namespace nfeprint {

namespace {
// The later of the two separator kinds wins, so '\' and '/' paths are both handled; the result is
// -1 when the name has neither.
qsizetype lastSeparator(const QString& name) { return std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/')); }
} // namespace

QString localPath(const QString& systemPath) { return zedmar::ProgramHome::resolve(systemPath); }

QString fileFolder(const QString& name)
{
    const qsizetype sep = lastSeparator(name);
    // The folder keeps its separator: "a/b.pdf" gives "a/", and a bare name gives "".
    return sep < 0 ? QString() : name.left(sep + 1);
}

QString fileExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot counts only after the last separator, so "dir.v1/file" has no extension, while
    // "x.tar.gz" gives ".gz".
    return dot > lastSeparator(name) ? name.mid(dot) : QString();
}

QString changeExtension(const QString& name, const QString& extension)
{
    const QString ext = fileExtension(name);
    // ("a/b.txt", ".pdf") gives "a/b.pdf"; a name with no extension simply gets the new one
    // appended.
    return name.left(name.size() - ext.size()) + extension;
}

} // namespace nfeprint

// ------------------------------------------------------------------ TZERuDFeReport

TZERuDFeReport::TZERuDFeReport() = default;
TZERuDFeReport::~TZERuDFeReport() = default;

void TZERuDFeReport::SetNumCopias(int value)
{
    if (value >= 0)
        numCopias_ = value;
}

QString TZERuDFeReport::WithDelimiter(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'\\') || folder.endsWith(u'/'))
        return folder;
    // When a separator must be added, '\' is used only for a folder that has backslashes and no
    // slash. For example, "C:\out" gives "C:\out\" and "out" gives "out/".
    return folder + (folder.contains(u'\\') && !folder.contains(u'/') ? u'\\' : u'/');
}

QString TZERuDFeReport::PathPDF() const
{
    QString folder = pathPDF_.trimmed();
    if (folder.isEmpty())
        folder = WithDelimiter(ProgramFolder() + QStringLiteral("pdf"));
    // The sub-folder is applied after the fallback, and the result is delimited again.
    if (UsaSeparadorPathPDF)
        folder = WithDelimiter(ApplyPdfSubFolder(folder));
    return folder;
}

void TZERuDFeReport::SetPathPDF(const QString& value)
{
    if (value == pathPDF_)
        return;
    QString folder = value.trimmed();
    // A value that ends in a file name is split: "out/x.pdf" sets NomeDocumento to "x.pdf" and
    // keeps "out/" as the folder.
    if (!nfeprint::fileExtension(folder).isEmpty()) {
        const QString dir = nfeprint::fileFolder(folder);
        SetNomeDocumento(folder.mid(dir.size()));
        folder = dir;
    }
    // An empty folder leaves pathPDF_ unchanged.
    if (!folder.isEmpty())
        pathPDF_ = WithDelimiter(folder);
}

void TZERuDFeReport::SetNomeDocumento(const QString& value)
{
    if (value == nomeDocumento_)
        return;
    QString name = value.trimmed();
    const QString dir = nfeprint::fileFolder(name);
    // fileFolder already keeps the separator, so the folder part is stored in pathPDF_ as it is.
    if (!dir.isEmpty()) {
        pathPDF_ = dir;
        name = name.mid(dir.size());
    }
    if (name.isEmpty())
        return;
    // For example, "nota" is stored as "nota.pdf".
    if (nfeprint::fileExtension(name).isEmpty())
        name += QStringLiteral(".pdf");
    nomeDocumento_ = name;
}

QString TZERuDFeReport::PdfFileName(const QString& folder, const QString& defaultName) const
{
    QString name = nomeDocumento_.trimmed();
    if (name.isEmpty())
        name = defaultName.trimmed();
    const QString ownFolder = nfeprint::fileFolder(name);
    // A name that carries its own folder overrides the folder argument.
    return (ownFolder.isEmpty() ? WithDelimiter(folder) : ownFolder) + name.mid(ownFolder.size());
}

void TZERuDFeReport::AddArquivoPDF(const QString& file)
{
    arquivoPDF_ = arquivoPDF_.isEmpty() ? file : arquivoPDF_ + QStringLiteral("\r\n") + file;
}

// ------------------------------------------------------------------ formats

QString TZERuDFeReport::DecimalsMask(int decimals)
{
    // DecimalsMask(3) gives ",0.000".
    return decimals <= 0 ? QStringLiteral("0") : QStringLiteral(",0.") + QString(decimals, u'0');
}

QString TZERuDFeReport::FormatMask(const QString& mask, Currency value)
{
    // The masks group thousands with a "," anywhere before the decimal point; the engine's
    // format wants a digit placeholder in front of it.
    QString format = mask;
    if (format.startsWith(u','))
        format.prepend(u'#');
    return zedmar::print::formatNumber(format, value);
}

QString TZERuDFeReport::FormatMoney(Currency value) { return FormatMask(QStringLiteral(",0.00"), value); }

QString TZERuDFeReport::FormatQuantity(bool forceDecimals, Currency value) const
{
    // Positive fractional values, or any value with forceDecimals, use the qCom mask. Otherwise
    // the value prints plainly: 2.5 uses the mask, while 3 and -2.5 do not.
    const bool fraction = value.truncated(0) != value && value > Currency();
    if (fraction || forceDecimals)
        return FormatMask(CasasDecimais.Formato == TDetFormato::tdetMascara ? CasasDecimais.MaskqCom
                                                                            : DecimalsMask(CasasDecimais.qCom()),
                          value);
    return zedmar::print::plainNumber(value);
}

QString TZERuDFeReport::FormatUnitValue(double value) const
{
    // Unit values carry up to ten decimals: formatted from their decimal text, not rounded to
    // the four of the fixed-point type first.
    const QString mask = CasasDecimais.Formato == TDetFormato::tdetMascara ? CasasDecimais.MaskvUnCom
                                                                           : DecimalsMask(CasasDecimais.vUnCom());
    QString format = mask;
    if (format.startsWith(u','))
        format.prepend(u'#');
    return zedmar::FormatFloat(format, value);
}

QString TZERuDFeReport::FormatRate(Currency value) const
{
    // The mask is MaskAliquota under tdetMascara; otherwise it is built from the Aliquota()
    // decimal count.
    return FormatMask(CasasDecimais.Formato == TDetFormato::tdetMascara ? CasasDecimais.MaskAliquota
                                                                        : DecimalsMask(CasasDecimais.Aliquota()),
                      value);
}
