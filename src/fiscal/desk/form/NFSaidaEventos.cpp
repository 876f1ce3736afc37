// The invoice's events and consultations at the tax authority (cancellation, correction
// letter, voiding, authorisation check, receipt, service status), the shipping label and the
// WhatsApp hand-over.

#include "fiscal/desk/form/UNFSaida.h"

#include "app/FrmPrincipal.h"
#include "platform/dialogs/DialogService.h"

namespace zedmar {

namespace {

void ainda()
{
    ShowMessage(TFrmPrincipal::NaoDisponivelMensagem());
}

} // namespace

void TFrmNFSaida::CancelaNFe() { ainda(); }
void TFrmNFSaida::CartaCorrecao() { ainda(); }
void TFrmNFSaida::Inutiliza() { ainda(); }
void TFrmNFSaida::Autoriza() { ainda(); }
void TFrmNFSaida::ConsultaChave() { ainda(); }
void TFrmNFSaida::ConsultaRecibo() { ainda(); }
void TFrmNFSaida::ConsultaXml() { ainda(); }
void TFrmNFSaida::StatusServico() { ainda(); }
void TFrmNFSaida::EtiquetaEnvio() { ainda(); }
void TFrmNFSaida::EnviaWhatsApp() { ainda(); }

} // namespace zedmar
