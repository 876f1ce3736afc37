#pragma once
// The event sheet: one A4 page showing one registered event of an NF-e (correction letter,
// cancellation, cancellation by substitution, recipient manifestations, EPEC) with the key of
// its document and, when the document is loaded, its emitter and recipient.

#include "fiscal/nfe/print/DANFeReportForms.h"

class TfrlDANFeEventoRLRetrato : public TfrlDANFeEventoRL {
public:
    void BuildLayout() override;
    /// The sheet's title of an event code ("NOME DO EVENTO" for a code without one).
    static QString EventTitle(const QString& code);
    /// The description of an event code ("Carta de Correção", "Cancelamento" ...).
    static QString EventDescription(const QString& code);
};
