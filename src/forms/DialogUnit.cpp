/*
 * Builds the shared frame of the small modal dialogs. The base form's title band is hidden,
 * pnlData takes the stretching space, and a fixed 41-pixel coloured band holds right-aligned OK
 * and Cancel buttons that are wired to the virtual btnOKClick and to mrCancel.
 */
#include "DialogUnit.h"
#include "ArGuard.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDialog::TfrmDialog(QObject* owner, QWidget* parent) : TfrmBase(owner, parent)
{
    pnlTitle->hide();

    pnlData = new QWidget(Client());
    pnlData->setObjectName("pnlData");
    ClientLayout()->addWidget(pnlData, 1);

    pnlButton = new QFrame(Client());
    pnlButton->setObjectName("pnlButton");
    pnlButton->setFixedHeight(41);
    pnlButton->setAutoFillBackground(true);
    QPalette band = pnlButton->palette();
    band.setColor(QPalette::Window, kBandColor);
    pnlButton->setPalette(band);
    auto* buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(8, 6, 8, 6);
    // The stretch pushes both buttons to the right edge.
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), pnlButton);
    btnOK->setObjectName("btnOK");
    btnBatal = new QPushButton(QStringLiteral("Cancel"), pnlButton);
    btnBatal->setObjectName("btnBatal");
    for (QPushButton* button : {btnOK, btnBatal}) {
        // Enter walks the fields; it never presses a button that does not have the focus.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumWidth(85);
        buttons->addWidget(button);
    }
    SetButtonGlyph(btnOK, 8);
    SetButtonGlyph(btnBatal, 9);
    ClientLayout()->addWidget(pnlButton);
    // The lambda calls btnOKClick virtually, so a subclass's override runs on each click.
    connect(btnOK, &QPushButton::clicked, this, GuardedSlot(this, [this] { btnOKClick(); }));
    connect(btnBatal, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { SetModalResult(mrCancel); }));

    SetClientSize(411, 250);
}

void TfrmDialog::SetClientSize(int width, int height)
{
    setFixedSize(width, height);
    // Host(), when there is one, is fixed to the same size so that it cannot be resized apart from
    // the form.
    if (Host()) Host()->setFixedSize(width, height);
}
