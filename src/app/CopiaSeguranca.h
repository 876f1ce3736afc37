#pragma once
// The server workstation's data folder and the steps that take it offline: the safety copy
// that the bulk-change windows offer before they run, and the checked steps the restore of
// the backup window shares with it. The data folder is the data/ folder of the instance that
// the login starts (TFrmLogin::ServidorLocal); the copies go into the program home beside it
// as "Data5_ddmmyyyy-hh-mm".
//
//   CopiaSegurancaDados(this);   // in the creation of a window that changes data in bulk
//
// Every step is checked: the server has stopped before the folder is read, the copy holds
// every file at its size, the server answers again afterwards. A failed step is reported;
// config.DATABACKUP is written only after a good copy.

#include <QDateTime>
#include <QString>

class QWidget;

namespace zedmar {

/// The live data folder of this workstation's server.
QString PastaDadosAtiva();
/// The saved copy's folder for a moment: <home>/Data5_ddmmyyyy-hh-mm.
QString PastaCopiaDados(const QDateTime& quando);

/// Stops the local server and confirms it has stopped; false with the reason in `erro`.
bool ParaServidorLocal(QString& erro);
/// Starts the local server and confirms it answers; false with the reason in `erro`.
bool IniciaServidorLocal(QString& erro);
/// Copies the folder `origem` whole into `destino` (made when missing) and checks that every
/// file is there at its size; false with the reason in `erro`.
bool CopiaPastaConferida(const QString& origem, const QString& destino, QString& erro);

/// The safety copy offered before a bulk change: on a terminal a notice only; on the server,
/// unless today's copy was made, the question, then the copy and the restart of the program.
void CopiaSegurancaDados(QWidget* owner);
/// The same offer as the product maintenance and the price update make it: the question under
/// the caption "ATENÇÂO", the success under "Atenção".
void OfereceCopiaSeguranca(QWidget* owner);

} // namespace zedmar
