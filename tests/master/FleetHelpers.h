#pragma once
// Small helpers of the fleet and staff screen tests: the list screen of the running modal
// loop, picture files of a chosen kind, and a click that goes through the application.

#include "DataForm.h"
#include "GridUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace fleettest {

// The list screen of class T in the running modal loop, once its host is active.
template <class T = TfrmData> T* ModalScreen()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        if (auto* host = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            if (auto* form = host->findChild<T*>()) {
                host->activateWindow();
                if (!QTest::qWaitForWindowActive(host)) qWarning("picker not active");
                return form;
            }
        QTest::qWait(10);
    }
    return nullptr;
}

// Picks the picker's current row as Ctrl+Enter does.
inline void PickCurrent(TfrmData* picker)
{
    QTest::keyClick(picker->dbgDaftar, Qt::Key_Return, Qt::ControlModifier);
}

inline void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// A picture full of detail (so that it compresses badly), written as format.
inline QImage NoisyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(int(seed >> 24), int((seed >> 16) & 0xFF), (x * 255) / width));
        }
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawEllipse(width / 4, height / 6, width / 2, height / 2);
    return image;
}

} // namespace fleettest
