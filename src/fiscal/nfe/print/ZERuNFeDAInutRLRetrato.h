#pragma once
// The voided-number sheet: one A4 page showing the authority's answer to a number-range voiding
// (range, model, series, year, status, protocol) and the justification of its request.

#include "fiscal/nfe/print/DANFeReportForms.h"

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL {
public:
    void BuildLayout() override;
    /// The footer's credit: the trimmed system name, " - " and the user when both are given,
    /// either alone, or the program's own line when both are empty.
    static QString SystemCredit(const QString& sistema, const QString& usuario);
};
