#pragma once
// The report-engine routines every fiscal layout shares: print settings, margins, the PDF
// target, the logo, fitting a text's font to its box, spreading columns of a text line, and
// the frame of an expanded logo. The "report" of a layout form is its engine layout with the
// way it runs (printer, progress window, print dialog); the "PDF filter" is where its PDF goes.

#include "fiscal/nfe/print/ZERuDFeReport.h"
#include "platform/print/PdfDevice.h"
#include "platform/print/PrinterDevice.h"
#include "platform/print/Renderer.h"
#include "platform/print/ReportModel.h"

namespace nfeprint {

/// One engine report of a layout form.
struct TRLReport {
    zedmar::print::ReportLayout Layout;
    zedmar::print::PipelineResolver Pipelines; ///< empty: the layout runs one pass without rows
    bool ShowProgress = false;
    bool ShowPrintDialog = false;
    /// Printer by name and copies; left empty / 0 (the printer's own) unless set.
    zedmar::print::PrinterOptions Printer;
    QString Title;
};

/// Where a form's PDF goes.
struct TRLPDFFilter {
    QString FileName; ///< local path
    bool ShowProgress = false;
    zedmar::print::PdfOptions Options;
};

/// Millimetres of a length the settings give in pixels at 96 per inch.
constexpr double pxToMm(double px) { return px * 25.4 / 96.0; }

} // namespace nfeprint

class TDFeReportFortes {
public:
    /// Progress window and print dialog (only without preview); printer, copies and simplex only
    /// when NumCopias > 0.
    static void ApplyPrintSettings(nfeprint::TRLReport& report, const TZERuDFeReport& component);
    static void ApplyMargins(nfeprint::TRLReport& report, const TZERuDFeReport& component);
    /// The trimmed name (a bare name lies in the program's folder); its folder is created.
    /// Raises "Erro ao gerar PDF. Arquivo não informado" for an empty name and "Erro ao gerar
    /// PDF. Diretório: <folder> não pode ser criado" when the folder cannot be made.
    static void PreparePdfFilter(nfeprint::TRLPDFFilter& filter, const TZERuDFeReport& component, const QString& fileName);
    /// The logo of `logo` (a file name, or the picture's bytes) into the image component;
    /// false (and no picture) when there is none.
    static bool LoadLogo(zedmar::print::Component& image, const QString& logo);
    /// Lowers the memo's font a point at a time (not below `minimum`, at least 1) until its
    /// whole text fits its width.
    static void ShrinkFontToFit(zedmar::print::Component& memo, double minimum);
    /// Replaces each "|" with blanks so the line is as wide as `widthMm` in the font (the last
    /// spread that is not wider).
    static QString SpreadColumns(const QString& text, double widthMm, const zedmar::print::FontSpec& font);
    static void ApplyLogoFrame(zedmar::print::Component& image, const TExpandeLogoMarcaConfig& config);
};
