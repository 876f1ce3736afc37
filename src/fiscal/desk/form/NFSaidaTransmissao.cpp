// Document build, signing and transmission, prints, PDF, e-mail and copies of the invoice,
// and the pick-up of handed-over invoices.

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

void TFrmNFSaida::GeraTransmite() { ainda(); }
void TFrmNFSaida::GeraSemTransmitir() { ainda(); }
void TFrmNFSaida::ImprimeDanfe() { ainda(); }
void TFrmNFSaida::ExportaPdf() { ainda(); }
void TFrmNFSaida::EnviaEmail() { ainda(); }
void TFrmNFSaida::ImprimeDanfeXml() { ainda(); }
void TFrmNFSaida::CopiaXml() { ainda(); }
void TFrmNFSaida::GeraEtiquetas() { ainda(); }
void TFrmNFSaida::NotaPromissoria() { ainda(); }
void TFrmNFSaida::FiltraPeriodo() { ainda(); }
void TFrmNFSaida::TransmiteTodas() { ainda(); }

} // namespace zedmar
