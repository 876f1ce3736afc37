#pragma once
// The boleto and PIX windows of the main menu and the dialogs the documents share. Each shared
// dialog is created once, on first use, with the main window as its owner, and reused for the
// rest of the run.

namespace zedmar {

class TFrmBoletoSeleciona;
class TFrmBoleto2Config;
class TFrmBoleto3Config;
class TFrmPIXPag;

/// Puts the boleto and PIX windows under their menu items and lets "Controle de Boletos" ask
/// for the profile.
void registerBoletoForms();

TFrmBoletoSeleciona* FrmBoletoSeleciona();
TFrmBoleto2Config* FrmBoleto2Config();
TFrmBoleto3Config* FrmBoleto3Config();
TFrmPIXPag* FrmPIXPag();

} // namespace zedmar
