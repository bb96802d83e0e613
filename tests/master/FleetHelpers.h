#pragma once
// Small helpers of the fleet and staff screen tests: the screen of the running modal loop, picture files of a chosen kind, and a click that goes through the application.

#include "ArDBModule.h"
#include "DataForm.h"
#include "GridUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace fleettest {

// Runs fn on the screen of class T as soon as it is the running modal window. It polls
// instead of waiting, so a nested event loop that runs before the modal one (a keyword
// search) is never blocked by it; after 10 s the modal window is closed.
template <class T> void WhenModal(std::function<void(T*)> fn)
{
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, fn, started] {
        auto* host = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        T* form = host && host->isVisible() ? host->findChild<T*>() : nullptr;
        if (!form && started->elapsed() < 10000) return;
        timer->stop();
        timer->deleteLater();
        if (!form) {
            qWarning("no modal screen of the expected class");
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        host->activateWindow();
        fn(form);
    });
    timer->start(20);
}

// Picks the picker's current row through its "Pilih" action (the keys that reach it are
// the positions screen's tests).
inline void PickCurrent(TfrmData* picker)
{
    QTRY_VERIFY(picker->_Pilih->isEnabled());
    picker->_Pilih->trigger();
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
