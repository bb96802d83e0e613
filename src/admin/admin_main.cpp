#include "AdminCommand.h"
#include "ArDBModule.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Reports are laid out with the fonts of a GUI application, but the command runs from
    // cron and over ssh: without a display it draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sorvana-admin"));
    TArDB database;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = RunAdminCommand(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return code;
}
