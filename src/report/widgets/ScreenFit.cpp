#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// The title bar and borders a window manager adds around the window's own area.
constexpr QSize kFrameRoom(16, 40);
} // namespace

QSize FitToScreen(const QWidget* near, const QSize& wanted)
{
    const QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen) return wanted;
    const QSize room = screen->availableGeometry().size() - kFrameRoom;
    return wanted.boundedTo(room.expandedTo(QSize(1, 1)));
}
