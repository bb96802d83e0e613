#pragma once
// The main window: a multi-document parent whose ribbon opens every other screen, with the
// five owner-drawn status panels, the one-second status timer and the connection loop.

#include <QAction>
#include <QList>
#include <QMainWindow>

#include <functional>

class QMdiArea;
class QTimer;
class TStatusPanel;

class TfrmMenuUtama : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMenuUtama(QWidget* parent = nullptr);
    ~TfrmMenuUtama() override;

    QMdiArea* MdiArea() const { return FMdiArea; }
    QTimer* tmrMain = nullptr;
    QAction* _Login = nullptr;
    QAction* _SettingDB = nullptr;
    QAction* _Keluar = nullptr;
    QAction* _About = nullptr;
    // Every action of the ribbon, in list order.
    QList<QAction*> actlstn;

    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

    // Runs the status update of one timer tick.
    void tmrMainTimer();
    // The first-show steps; returns false when the program ends for want of a connection.
    bool FirstShow();
    bool Terminated() const { return FTerminated; }

    // Opens the database settings dialog; returns true when it was confirmed. Until that
    // dialog exists the question ends the loop as if it had been cancelled.
    std::function<bool()> ShowSettingDB = [] { return false; };
    // Hands over to the logged-in part once connected.
    std::function<void()> AfterConnected;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void UpdateBackground();
    void Terminate();

    QMdiArea* FMdiArea = nullptr;
    QList<TStatusPanel*> FPanels;
    QPixmap FBackground;
    bool FShown = false;
    bool FTerminated = false;
};

TfrmMenuUtama* frmMenuUtama();
