#pragma once
// What the screens need of the main window, without including it: the MDI area, the
// actions by name (their pictures go on the title bands), and the window that owns modal
// screens. The main window installs itself; without one (tests, pickers on their own) the
// screens run as free windows.

#include <QString>

class QAction;
class QIcon;
class QMdiArea;
class QWidget;

class IScreenHost
{
public:
    virtual ~IScreenHost() = default;
    virtual QMdiArea* MdiArea() const = 0;
    // The action of that object name ("_Jabatan"); nullptr when there is none.
    virtual QAction* ActionByName(const QString& name) const = 0;
    virtual QWidget* HostWindow() = 0;
    // Logs in (the rights allow the buttons) or out (every other window closes, the login
    // record is cleared); the users screen logs out a user whose own account no longer
    // lets them in.
    virtual void SetLoggedIn(bool loggedIn) = 0;
};

IScreenHost* ScreenHost();
// Not owned; nullptr removes the host.
void SetScreenHost(IScreenHost* host);

// The host's MDI area, or nullptr.
QMdiArea* HostMdiArea();
// The host's action of that name, or nullptr.
QAction* HostAction(const QString& name);
