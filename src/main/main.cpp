// The program: the application object, the areas' forms plugged into the main window, and the
// start-up forms.

#include "app/Startup.h"

#include <QApplication>
#include <QMdiSubWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return zedmar::runProgram(app);
}
