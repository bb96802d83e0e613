#include "Application.h"
#include "ArDBModule.h"
#include "ArchiveUnit.h"
#include "MenuUtamaUnit.h"
#include "TypeUnit.h"

#include <QFileInfo>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    // A backup archive given as the first argument is unpacked without any window.
    if (argc > 1 && QFileInfo(QString::fromLocal8Bit(argv[1])).suffix().compare(
                        QLatin1String("kwb"), Qt::CaseInsensitive) == 0) {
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
