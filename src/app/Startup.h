#pragma once
// The program's start: the splash, then the main window (the first form, so it is the main
// window), then the data module, whose creation shows the login or, on a workstation never set
// up, the set-up window; then the message loop.

#include "platform/forms/TForm.h"

#include <QStringList>

class QApplication;
class QLabel;
class TDM;
class TDMDep;
class TFrmPrincipal;

class TFrmSplash : public zedmar::TForm {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget* owner = nullptr);
    void setStatus(const QString& text);
    QLabel* Label3 = nullptr;
    QLabel* Panel2 = nullptr;
};

namespace zedmar {

struct StartedProgram {
    TFrmPrincipal* principal = nullptr;
    TDM* dm = nullptr;
    TDMDep* dep = nullptr;
};

/// Creates the start-up forms in their fixed order; the login or set-up window is visible when
/// it returns. The objects belong to the caller (main keeps them for the whole run).
StartedProgram startProgram();

/// startProgram(), then the message loop; returns the process's exit code. A restart asked
/// through SystemServices::restartProgram ends the loop and the start-up forms and then
/// replaces this process with a new copy of the program (execInPlace).
int runProgram(QApplication& app);

/// Replaces the running process with `program` and `arguments` (same process id; descriptors
/// other than the standard streams are closed). Returns only when the program cannot be run.
void execInPlace(const QString& program, const QStringList& arguments);

} // namespace zedmar
