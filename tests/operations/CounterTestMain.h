#pragma once
// The counter tests run inside the program's application object, so that an exception that
// leaves a handler is reported (or, for the silent abort, swallowed) as in the program, and
// with the report templates of the build folder.

#include "Application.h"
#include "TypeUnit.h"

#include <QIcon>
#include <QTest>

#define SORVANA_COUNTER_TEST_MAIN(TestClass)                                                    \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons");               \
        TApplication::SetupIconTheme();                                                            \
        SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));                                         \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
