#include "Application.h"
#include "ArDBModule.h"
#include "ArchiveUnit.h"
#include "MenuUtamaUnit.h"
#include "TypeUnit.h"
#include "Version.h"

#include <QFileInfo>
#include <QScreen>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered without a display, before the toolkit looks for one.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("sorvana %s\n", qPrintable(VersionText()));
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("Pemakaian: sorvana [opsi Qt]\n"
                    "           sorvana FILE.kwb   membongkar arsip backup di sampingnya\n"
                    "           sorvana --version\n");
        return 0;
    }
    // A backup archive given as the first argument is unpacked without any window.
    if (argc > 1 && QFileInfo(QString::fromLocal8Bit(argv[1]))
                            .suffix()
                            .compare(QLatin1String("kwb"), Qt::CaseInsensitive) == 0) {
        QCoreApplication core(argc, argv);
        try {
            UnpackArchiveArgument(QString::fromLocal8Bit(argv[1]));
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            return 1;
        }
        return 0;
    }

    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Manajemen Operasional Sorvana"));
    QApplication::setApplicationVersion(ProgramVersion());
    // Desktops match the windows to the menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("id.sorvana.sorvana"));
    TApplication::SetupIconTheme();
    SetProgramDir(QCoreApplication::applicationDirPath());

    // The main window first, then the database module; the window uses the database only
    // once it is shown.
    TfrmMenuUtama window;
    TArDB database;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Without a window manager "maximised" means nothing: take the whole screen then too.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
