#include "Application.h"

#include "ArDBModule.h"
#include "DialogService.h"

#include <QAbstractItemView>
#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QWheelEvent>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Q_INIT_RESOURCE(app); // the resources of a static library are not registered by themselves
    setWindowIcon(QIcon(QStringLiteral(":/icons/sorvana.png")));
    InstallDialogMessageService();
}

bool TApplication::WheelToArrowKey(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    QAbstractItemView* grid = nullptr;
    for (QWidget* w = widget; w && !grid; w = w->parentWidget())
        grid = qobject_cast<QAbstractItemView*>(w);
    if (!grid) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->angleDelta().y() == 0) return false;
    // One notch moves the current row of the focused control by one, as the arrow keys do.
    const int key = wheel->angleDelta().y() < 1 ? Qt::Key_Down : Qt::Key_Up;
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    return true;
}

// Handlers run their bodies through Guarded; this is the last resort for event handlers
// (key presses, paints) that have no guard of their own.
bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (WheelToArrowKey(receiver, event)) return true;
        return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
        // The silent abort ends the user action without a word.
    } catch (const std::exception& e) {
        ReportException(receiver, e);
    }
    return false;
}

void TApplication::SetupIconTheme()
{
    // Platforms without a desktop theme (offscreen, bare X servers) search only the
    // resources: add the system's icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString& dir : dataDirs) {
        const QString icons = dir + QStringLiteral("/icons");
        if (!paths.contains(icons) && QDir(icons).exists()) paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
}
