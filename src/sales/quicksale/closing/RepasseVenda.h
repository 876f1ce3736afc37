#pragma once
// Handing a closed quick sale over to the outgoing-invoice desk as an NF-e or an NFC-e: the
// items' NCM completed from their products, the CFOP row chosen by the customer's state, one
// `nfsaida` header with one `nfsaidaprod` row per item and one `nfsaidavenc` row per
// instalment, the sale marked (CONFNFE "S") and the invoice counter raised, then the desk
// opened or a status shown.
//
//   repasse::GeraNFCe(tela);   // the sale form's "NFC-e" button, the chooser's "GeraNFCe"
//
// Everything is written in one transaction: the number is taken from the counter inside it
// (two workstations never share one), the items and instalments hang on the key the header
// insert returned, and a failure leaves neither rows nor a raised counter.

#include <QString>

namespace zedmar::repasse {

/// What the hand-over needs of the quick-sale form.
class TelaVenda {
public:
    virtual ~TelaVenda() = default;
    /// The sale list tab is showing (else the data tab).
    virtual bool ListaVisivel() const = 0;
    /// The form's closed-sale state ("S").
    virtual QString VendaFechada() const = 0;
    /// The caption of the form's F2 button ("Fechada" for a closed sale).
    virtual QString LegendaFechar() const = 0;
    /// "S" when invoices go straight to the desk for transmission.
    virtual QString TransmiteNFCe() const = 0;
    virtual void MostraStatus(const QString& titulo, const QString& mensagem) = 0;
    /// Reads the sale list again.
    virtual void AtualizaLista() = 0;
};

/// The "NF-e" button.
void GeraNFe(TelaVenda& tela);
/// The "NFC-e" button.
void GeraNFCe(TelaVenda& tela);

} // namespace zedmar::repasse
