#include "fiscal/nfe/print/DFeReportFortes.h"

#include "fiscal/nfe/engine/ZERuDFeConfiguracoes.h"
#include "fiscal/nfe/model/ZERuDFeException.h"
#include "platform/print/TextMetrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace zedmar::print;

void TDFeReportFortes::ApplyPrintSettings(nfeprint::TRLReport& report, const TZERuDFeReport& component)
{
    report.ShowProgress = component.MostraStatus;
    report.ShowPrintDialog = component.MostraSetup && !component.MostraPreview;
    // The printer device selects the printer, sets the copies and prints one-sided only for a
    // positive count: with 0 the printer keeps every setting of its own.
    if (component.NumCopias() > 0) {
        report.Printer.printerName = component.Impressora;
        report.Printer.copies = component.NumCopias();
    }
}

void TDFeReportFortes::ApplyMargins(nfeprint::TRLReport& report, const TZERuDFeReport& component)
{
    report.Layout.page.setMarginsMm(component.MargemEsquerda(), component.MargemSuperior(), component.MargemDireita(),
                                    component.MargemInferior());
}

void TDFeReportFortes::PreparePdfFilter(nfeprint::TRLPDFFilter& filter, const TZERuDFeReport& component,
                                        const QString& fileName)
{
    QString name = fileName.trimmed();
    if (name.isEmpty())
        throw EZERuException(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    if (nfeprint::fileFolder(name).isEmpty())
        name = ProgramFolder() + name;
    const QString local = nfeprint::localPath(name);
    const QString folder = QFileInfo(local).absolutePath();
    if (!QDir().mkpath(folder))
        throw EZERuException(QStringLiteral("Erro ao gerar PDF. Diretório: ") + nfeprint::fileFolder(name)
                             + QStringLiteral(" não pode ser criado"));
    filter.ShowProgress = component.MostraStatus;
    filter.FileName = local;
}

bool TDFeReportFortes::LoadLogo(Component& image, const QString& logo)
{
    image.imageFile.clear();
    image.imageData.clear();
    if (logo.trimmed().isEmpty())
        return false;
    const QString file = nfeprint::localPath(logo.trimmed());
    if (QFileInfo(file).isFile()) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            image.imageData = f.readAll();
        return true;
    }
    const QByteArray bytes = logo.toLatin1();
    if (QImage::fromData(bytes).isNull())
        return false;
    image.imageData = bytes;
    return true;
}

void TDFeReportFortes::ShrinkFontToFit(Component& memo, double minimum)
{
    const double floor = std::max(1.0, minimum);
    const double width = memo.rect.width();
    while (memo.font.pointSize > floor && TextMetrics::widthMm(memo.font, memo.text) > width)
        memo.font.pointSize -= 1;
}

namespace {

/// The text spread to `length` characters: each "|" a run of blanks, the last gaps one blank
/// longer while a remainder is left; without separators, blanks on the right.
QString spreadTo(const QString& text, int length)
{
    const QStringList parts = text.split(u'|');
    const int gaps = int(parts.size()) - 1;
    const int letters = int(text.size()) - gaps;
    const int blanks = std::max(0, length - letters);
    if (gaps == 0)
        return text + QString(blanks, u' ');
    const int each = blanks / gaps;
    const int extra = blanks % gaps;
    QString out = parts[0];
    for (int g = 0; g < gaps; ++g)
        out += QString(each + (g >= gaps - extra ? 1 : 0), u' ') + parts[g + 1];
    return out;
}

} // namespace

QString TDFeReportFortes::SpreadColumns(const QString& text, double widthMm, const FontSpec& font)
{
    const QString trimmed = text.trimmed();
    // Widths grow with the length by the width of a blank: a search from the text's own length
    // stops at the first spread that is at least as wide, and the one before it fits.
    int n = int(trimmed.size());
    QString spread = spreadTo(trimmed, n);
    QString previous = spread;
    const int limit = n + 2000; // a width no blank run can reach (a zero-width font)
    while (TextMetrics::widthMm(font, spread) < widthMm && n < limit) {
        previous = spread;
        spread = spreadTo(trimmed, ++n);
    }
    return n == int(trimmed.size()) ? spreadTo(trimmed, n - 1) : previous;
}

void TDFeReportFortes::ApplyLogoFrame(Component& image, const TExpandeLogoMarcaConfig& config)
{
    image.keepAspect = config.Dimensionar && !config.Esticar;
    if (config.Altura > 0 || config.Esquerda > 0 || config.Topo > 0 || config.Largura > 0)
        image.rect = QRectF(nfeprint::pxToMm(config.Esquerda), nfeprint::pxToMm(config.Topo), nfeprint::pxToMm(config.Largura),
                            nfeprint::pxToMm(config.Altura));
}
