#pragma once
// The logged-in user replaces their own password.

#include "DialogUnit.h"

class QLineEdit;

class TfrmGantiPassword : public TfrmDialog
{
    Q_OBJECT
public:
    explicit TfrmGantiPassword(QWidget* parent = nullptr);

    QLineEdit* edtPwdLama = nullptr;
    QLineEdit* edtPwdBaru = nullptr;
    QLineEdit* edtRePwd = nullptr;

    // Checks the old password (letter case counts) and the repetition, stores the new
    // digest and closes with mrOk; a failure keeps the dialog open.
    void btnOKClick() override;
};

// A fresh password change dialog, shown modally.
void ShowGantiPassword();
