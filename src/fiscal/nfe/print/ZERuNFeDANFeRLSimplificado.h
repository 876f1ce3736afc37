#pragma once
// The simplified DANFE: a strip 90 mm wide with the key, emitter, general data, recipient, the
// items with their tax code, totals, invoice, duplicates and approximate taxes.

#include "fiscal/nfe/print/DANFeReportForms.h"

class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
public:
    TfrlDANFeRLSimplificado();
    void BuildLayout() override;
    /// Street, number (unless "0"), complement, district, city "/ " state, joined by ", ".
    static QString AddressLine(const TEndereco& address);
};
