#pragma once
// Sizes of new top-level windows (previews, the designer, dialogs): what a window asks for,
// but never more than the free area of the display it opens on, so that its frame and its
// buttons stay in sight on the small displays of counter PCs (1366 x 768, 1280 x 720).

#include <QSize>

class QWidget;

// The display of near (or the primary one without it); wanted, less what does not fit its
// free area with room for the window frame.
QSize FitToScreen(const QWidget* near, const QSize& wanted);
