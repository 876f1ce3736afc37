#pragma once
// The menu rules of the user's rights: run by the login (and after a change of user) on the
// main window, from the current row of QuUsuario and of QuConfig.

class TFrmPrincipal;

void AplicaPermissoesMenu(TFrmPrincipal* principal);
