#pragma once
// The application object: routes every exception that reaches the event loop to the error
// display (the silent abort shows nothing), and turns mouse-wheel turns over data grids
// into arrow-key presses for the focused control.

#include <QApplication>

class TApplication : public QApplication
{
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Wheel over a grid -> key press; true when the event was replaced.
    static bool WheelToArrowKey(QObject* receiver, QEvent* event);

    // Looks up icons in the installed freedesktop theme.
    static void SetupIconTheme();
};
