#pragma once
// Login: the check of user name and password inside the server, the rights of the user's
// level, the login record, the latest shift change of the workstation's terminal and the
// login-time column patches.

#include "DialogUnit.h"

#include <QString>

class QLabel;
class QLineEdit;
class QSqlDatabase;

// The refusal for a wrong name, a wrong password and an inactive user alike.
inline const QString LoginSalahText = QStringLiteral("Username atau password login salah");

// Checks the pair against the active users. Backslashes are removed from the name only;
// the password is digested exactly as typed (UTF-8), as the users screen and the password
// change store it. On success the whole login record is replaced with the user and the
// rights of their level; keepShift keeps the shift part of the record as it was (the users
// screen re-verifies the logged-in user that way).
bool VerifyLogin(const QString& userName, const QString& password, bool keepShift = false,
                 QSqlDatabase* db = nullptr);

class TfrmLogin : public TfrmDialog
{
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLabel* imgLogin = nullptr;

    // Runs the login: verification, login-time patches, latest shift change. A refusal
    // shows the error, puts the focus on the name and ends through the silent abort; the
    // dialog stays open. On success the modal result becomes mrOk.
    void btnOKClick() override;

protected:
    // The host window of a modal run gets no close box (Escape and "Cancel" still cancel).
    void changeEvent(QEvent* event) override;
};

// A fresh login dialog, shown modally: true when it ended with a successful login.
bool ShowLogin();
