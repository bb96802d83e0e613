#pragma once
// The master-screen tests run inside the program's application object, so that an exception that
// leaves an event handler is reported (or, for the silent abort, swallowed) as in the
// program, and the icon theme is the program's.

#include "Application.h"
#include "TypeUnit.h"

#include <QIcon>
#include <QTest>

#define SORVANA_MASTER_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication app(argc, argv);                                                              \
        /* The offscreen platform knows no icon folders; the desktop ones do. */                   \
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons");               \
        TApplication::SetupIconTheme();                                                            \
        /* Report templates are copied into the build folder, as beside the program. */            \
        SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));                                         \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
