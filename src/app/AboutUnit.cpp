/*
 * Builds the about box inside the dialog's data panel: an outlined frame with the application
 * icon, its name and version, and a read-only text area below them. Once the dialog is shown it
 * watches its host window, so closing through the host's close box fades the window out as the OK
 * and close buttons do. FadeOut blocks in short nested event loops while the opacity steps down,
 * and the FFading and FFaded flags keep it from re-entering or running twice.
 */
#include "AboutUnit.h"

#include "Version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

TfrmAbout::TfrmAbout(QWidget* parent) : TfrmDialog(nullptr, parent)
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("Tentang Program"));
    // Only OK is offered, so the cancel button is hidden.
    btnBatal->hide();

    auto* outer = new QVBoxLayout(pnlData);
    outer->setContentsMargins(10, 10, 10, 10);
    shp1 = new QFrame(pnlData);
    shp1->setObjectName("shp1");
    // A white outline two pixels wide, no fill.
    shp1->setStyleSheet(
        QStringLiteral("#shp1 { border: 2px solid white; background: transparent; }"));
    outer->addWidget(shp1);

    auto* inner = new QVBoxLayout(shp1);
    inner->setContentsMargins(12, 12, 12, 12);
    auto* top = new QHBoxLayout;
    imgAppIcon = new QLabel(shp1);
    imgAppIcon->setObjectName("imgAppIcon");
    QIcon icon = QApplication::windowIcon();
    // Without an application icon, the theme's generic about icon stands in.
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("help-about"));
    imgAppIcon->setPixmap(icon.pixmap(48, 48));
    imgAppIcon->adjustSize();
    top->addWidget(imgAppIcon);
    lblAppName = new QLabel(QApplication::applicationName(), shp1);
    lblAppName->setObjectName("lblAppName");
    QFont bold = lblAppName->font();
    bold.setBold(true);
    // The name is drawn 1.3 times the label's default size.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblAppName->setFont(bold);
    lblAppName->setWordWrap(true);
    // The version under the name, so that a counter can tell which build it runs.
    auto* names = new QVBoxLayout;
    names->addWidget(lblAppName);
    lblVersion = new QLabel(QStringLiteral("Versi ") + VersionText(), shp1);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    names->addWidget(lblVersion);
    top->addLayout(names, 1);
    inner->addLayout(top);

    mmoText = new QPlainTextEdit(shp1);
    mmoText->setObjectName("mmoText");
    mmoText->setReadOnly(true);
    QPalette white = mmoText->palette();
    white.setColor(QPalette::Base, Qt::white);
    mmoText->setPalette(white);
    inner->addWidget(mmoText, 1);
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    TfrmDialog::showEvent(event);
    // The close box of the host window fades out too.
    if (QDialog* host = Host()) host->installEventFilter(this);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Once faded, a later close of the host passes through without fading again.
    if (watched == Host() && event->type() == QEvent::Close && !FFaded) FadeOut();
    return TfrmDialog::eventFilter(watched, event);
}

void TfrmAbout::FadeOut()
{
    // FFading stops re-entry: the nested loop below can deliver the host's Close event, whose
    // filter calls FadeOut again.
    if (FFading || FFaded) return;
    FFading = true;
    QWidget* target = window();
    int opacity = 255; // made translucent at full opacity first
    target->setWindowOpacity(1.0);
    // From 255 in steps of 5 this takes 51 steps of about 15 ms each, roughly three quarters of a
    // second, and ends at opacity 0.
    while (opacity > 0) {
        opacity -= 5;
        target->setWindowOpacity(opacity / 255.0);
        // Waits while the window keeps being painted.
        QEventLoop wait;
        QTimer::singleShot(15, &wait, &QEventLoop::quit);
        // User input is held back during the pause, so no click reaches the dialog while it fades.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    FFading = false;
    FFaded = true;
}

void TfrmAbout::btnOKClick()
{
    FadeOut();
    // The result is set only after the fade, so the window is already invisible when the dialog
    // ends.
    SetModalResult(mrOk);
}

void TfrmAbout::btnCloseClick()
{
    FadeOut();
    TfrmDialog::btnCloseClick();
}

void ShowAbout()
{
    // The form is deleted when the modal run returns.
    std::unique_ptr<TfrmAbout> form(new TfrmAbout);
    form->ShowModal();
}
