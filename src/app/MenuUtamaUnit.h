#pragma once
// The main window: a multi-document parent whose ribbon opens every other screen, with the
// five owner-drawn status panels, the one-second status and shift-end timer, the connection
// loop, and the logged-in and logged-out states that follow the user's rights.

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>

#include "ScreenHost.h"

#include <functional>

class QMdiArea;
class QTimer;
class TRibbon;
class TStatusPanel;

class TfrmMenuUtama : public QMainWindow, public IScreenHost
{
    Q_OBJECT
public:
    explicit TfrmMenuUtama(QWidget* parent = nullptr);
    ~TfrmMenuUtama() override;

    QMdiArea* MdiArea() const override { return FMdiArea; }
    QWidget* HostWindow() override { return this; }
    QTimer* tmrMain = nullptr;
    TRibbon* pagerMenu = nullptr;

    // The action list, in the catalog's order (ActionCatalog.h); an action is found by its
    // name, never kept in a member of its own.
    QList<QAction*> actlstn;
    QAction* ActionByName(const QString& name) const override;

    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

    // Runs one timer tick: the connection check (logged in, every ConnectionCheckInterval
    // milliseconds), status panels, then the shift-end check.
    void tmrMainTimer();
    qint64 ConnectionCheckInterval = 10000;
    // The first-show steps; returns false when the program ends for want of a connection.
    bool FirstShow();
    bool Terminated() const { return FTerminated; }

    // Applies the logged-in (true) or logged-out state: closes every other window when
    // logging out, enables the actions the rights allow, and on login opens the program
    // settings when the company has no name yet and runs the reminder check.
    void SetLoggedIn(bool loggedIn) override;

    // Closes and releases every window of the program except this one.
    void CloseOtherWindows();

    // When the shift left open at login is due to end: true when the shift change started.
    bool CheckShiftEnd();

    // Opens the database settings dialog; returns true when it was confirmed. By default the
    // modal screen registered for "_SettingDB"; without one the question ends the loop as
    // if the dialog had been cancelled.
    std::function<bool()> ShowSettingDB;
    // The login dialog: true after a successful login.
    std::function<bool()> ShowLoginDialog;
    // Hands over to the logged-in part once connected; by default the settings, the year
    // panel, the schema upgrade and the login.
    std::function<void()> AfterConnected;

    // What an action opens, when the window handles it itself; other actions open the
    // screen registered for them (ScreenRegistry), and actions with neither do nothing.
    void SetActionHandler(const QString& actionName, std::function<void()> handler);
    // Whether triggering the action does anything: a handler of the window or a screen.
    bool HandlesAction(const QString& actionName) const;
    // Runs an action as a click would: nothing happens while it is disabled.
    static void RunAction(QAction* action);
    void RunAction(const QString& actionName) const { RunAction(ActionByName(actionName)); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateRibbon();
    // Enables each action by its rule for the logged-in (true) or logged-out state.
    void EnableActions(bool loggedIn);
    void ContinueAfterConnected();
    void RunHandler(const QString& actionName);
    void UpdateBackground();
    void Terminate();

    void _LoginExecute();
    void _LogoutExecute();
    void _GantiPasswordExecute();
    void _AboutExecute();

    QMdiArea* FMdiArea = nullptr;
    QList<TStatusPanel*> FPanels;
    QPixmap FBackground;
    QHash<QString, std::function<void()>> FHandlers;
    QDateTime FLastShiftCheck;
    QElapsedTimer FConnectionCheck;
    bool FShown = false;
    bool FTerminated = false;
};

TfrmMenuUtama* frmMenuUtama();
