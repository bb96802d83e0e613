#pragma once
// The base of the small modal dialogs: no title band, a fixed size, the content panel
// pnlData and the button band with OK and Cancel. Run it with ShowModal().

#include "BaseForm.h"

class QPushButton;

class TfrmDialog : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmDialog(QObject* owner = nullptr, QWidget* parent = nullptr);

    QWidget* pnlData = nullptr;
    QFrame* pnlButton = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnBatal = nullptr;

    // The dialog's content size (411 x 250 unless a dialog changes it), kept fixed.
    void SetClientSize(int width, int height);

protected:
    // OK: the base ends the dialog with mrOk; dialogs that check their input replace it.
    virtual void btnOKClick() { SetModalResult(mrOk); }
    // Cancel and Escape end the dialog with mrCancel.
    void btnCloseClick() override { SetModalResult(mrCancel); }
};
