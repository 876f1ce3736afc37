#pragma once
// The A4 portrait DANFE: receipt stub, identification header on every page, recipient, places,
// invoice, instalments, payments, taxes, carrier, status banners, item rows over as many pages
// as they need, additional data with its continuation, ISSQN.

#include "fiscal/nfe/print/DANFeReportForms.h"

#include <QPair>

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
public:
    void BuildLayout() override;

    /// Instalment and payment grids: 27 pixels for one row of four, 13 more for each further row.
    static int GridBoxHeight(int filled);
    /// Item rows: EspacoEntreProdutos, or 12 when that is below 13 (pixels).
    static int ItemRowHeight(int espacoEntreProdutos);
    /// What of the text fits a box of that size, and the rest for the continuation: the text is
    /// cut at its last blank or line break until what is left fits (a text without either that
    /// does not fit goes whole to the continuation).
    static QPair<QString, QString> SplitAdditionalText(const QString& text, const zedmar::print::FontSpec& font,
                                                       double widthMm, double heightMm);
    /// "fone" by its number of digits (leading zeros dropped).
    static QString PhoneText(const QString& phone);
    /// Street, ", " + number (unless "0") and the complement after `complementSeparator`.
    static QString StreetText(const QString& street, const QString& number, const QString& complement,
                              const QString& complementSeparator = QStringLiteral(" "));

protected:
    /// The landscape layout is this one told by its differences.
    bool Landscape = false;
};

/// The A4 landscape DANFE: the stub runs down the page's edge, instalments and payments five a
/// row (fifteen at most), the items with EAN and ICMS ST columns and the discount or net total.
class TfrlDANFeRLPaisagem : public TfrlDANFeRLRetrato {
public:
    TfrlDANFeRLPaisagem();
    /// 27 pixels for one row of five, 12 more for each further row.
    static int GridBoxHeight(int filled);
};
