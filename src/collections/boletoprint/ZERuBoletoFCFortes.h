#pragma once
// The boleto print component: renders the titles of its boleto component on one of seven
// layouts and sends the pages to a printer, the preview, a PDF (file or stream), an HTML file
// or one JPEG per page. Titles are rendered one after the other and each page goes to the
// device as soon as it is finished, so a batch of thousands of titles is never held whole
// (the preview, which shows every page, is the exception).

#include "collections/boletoprint/BoletoFields.h"
#include "collections/boletoprint/Layouts.h"
#include "collections/boletoprint/ZERuBoletoFC.h"

#include "platform/print/ReportModel.h"

#include <memory>

class QWidget;

namespace zedmar {

class TZERuBoletoFCFortes;

/// The layout form: the report `LayOut` selects, with its title walk. It lives for one print.
class TZERuBoletoFCFortesFr {
public:
    explicit TZERuBoletoFCFortesFr(TZERuBoletoFCFortes& owner);

    /// The report of the owner's `LayOut`, its margins applied.
    print::ReportLayout& report() { return report_; }
    boletoprint::TitleRows& rows() { return *rows_; }
    /// The title being printed: the one of IndividualTitleIndex, or the current row's.
    const TZERuTitulo& CurrentTitle() const;
    /// The CIP boxes show for Bradesco and Bradesco SICOOB.
    bool ValidarCIP() const;
    /// Checks every title to print before the first page: a bank that cannot build a barcode,
    /// digitable line or nosso número for a title stops the print before anything is written.
    void checkTitles();

private:
    void ApplyMargins(print::ReportLayout& layout) const;
    QVariant bankLogo() const;

    TZERuBoletoFCFortes& owner_;
    print::ReportLayout report_;
    std::unique_ptr<boletoprint::TitleRows> rows_;
};

class TZERuBoletoFCFortes : public TZERuBoletoFCBase {
public:
    TZERuBoletoFCFortes() = default;

    /// The parent of the preview and of the print dialog.
    QWidget* Parent = nullptr;

    void Print() override;
    /// PDF only: another filter raises "Impressão por Stream apenas para o Filtro PDF.".
    void PrintToStream(QIODevice* stream) override;

private:
    void PrintReport(QIODevice* stream);
};

} // namespace zedmar
