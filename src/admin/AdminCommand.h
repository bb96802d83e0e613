#pragma once
// sorvana-admin: creates, upgrades, seeds and checks the database from the command line,
// with the same routines as the database settings screen.

#include <QStringList>
#include <QTextStream>

// Runs one command; arguments start with the program name. Needs the database module to
// exist. Returns the process exit code: 0 done, 1 failed, 2 wrong usage.
int RunAdminCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);
