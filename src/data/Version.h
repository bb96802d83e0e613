#pragma once
// The program's version: the CMake project version and the commit it was built from
// (generated into the build folder by cmake/version.cmake).

#include <QString>

QString ProgramVersion(); // "1.0"
QString ProgramCommit();  // abbreviated hash, "-dirty" appended for uncommitted changes

// "1.0 (commit 1a2b3c4d5e)": what --version and the about box show.
inline QString VersionText()
{
    return ProgramVersion() + QStringLiteral(" (commit ") + ProgramCommit() + QLatin1Char(')');
}
