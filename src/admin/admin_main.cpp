#include "AdminCommand.h"
#include "ArDBModule.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sorvana-admin"));
    TArDB database;
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = RunAdminCommand(QCoreApplication::arguments(), out, err);
    out.flush();
    err.flush();
    return code;
}
