/*
 * Builds the password change dialog: a picture beside three masked fields. On OK it compares the
 * old password with the one kept in the login record and checks that the new password was typed
 * the same twice. Only then does it store the new MD5 digest for the current user and update the
 * login record to match.
 */
#include "GantiPasswordUnit.h"

#include "ArDBModule.h"
#include "ArTransaction.h"
#include "CommonUnit.h"
#include "TypeUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

TfrmGantiPassword::TfrmGantiPassword(QWidget* parent) : TfrmDialog(nullptr, parent)
{
    setObjectName("frmGantiPassword");
    setWindowTitle(QStringLiteral("Ganti Password"));
    SetTitleFromAction(QStringLiteral("_GantiPassword"));

    auto* layout = new QHBoxLayout(pnlData);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    auto* picture = new QLabel(pnlData);
    picture->setObjectName("imgPassword");
    picture->setAlignment(Qt::AlignCenter);
    // Falls back to the generic password icon when the theme lacks the first one.
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("preferences-desktop-user-password"),
                                        QIcon::fromTheme(QStringLiteral("dialog-password")))
                           .pixmap(64, 64));
    layout->addWidget(picture);
    auto* form = new QFormLayout;
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setVerticalSpacing(10);
    layout->addLayout(form, 1);
    auto masked = [this](const char* name) {
        auto* edit = new QLineEdit(pnlData);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    edtPwdLama = masked("edtPwdLama");
    edtPwdBaru = masked("edtPwdBaru");
    edtRePwd = masked("edtRePwd");
    form->addRow(QStringLiteral("Password Lama"), edtPwdLama);
    form->addRow(QStringLiteral("Password Baru"), edtPwdBaru);
    form->addRow(QStringLiteral("Ulangi password baru"), edtRePwd);
    setTabOrder(edtPwdLama, edtPwdBaru);
    setTabOrder(edtPwdBaru, edtRePwd);
    setTabOrder(edtRePwd, btnOK);
    edtPwdLama->setFocus();
}

void TfrmGantiPassword::btnOKClick()
{
    // The old password is compared with the one kept in the login record, not read from the
    // database; letter case counts.
    if (edtPwdLama->text() != CurrentUser.Password) {
        ShowWarning(QStringLiteral("Password lama salah"));
        edtPwdLama->setFocus();
        return;
    }
    if (edtPwdBaru->text() != edtRePwd->text()) {
        ShowWarning(QStringLiteral("Password baru tidak sama"));
        edtPwdBaru->setFocus();
        return;
    }
    try {
        // Digested as typed (UTF-8), as the login and the users screen do; bound, so any
        // character is safe.
        if (!ArDB()) throw Exception(QStringLiteral("Tidak terhubung dengan database"));
        ExecSave(QStringLiteral("update `user` set pwd=md5(?) where iduser = ?"),
                 {edtPwdBaru->text(), CurrentUser.IdUser});
        // Kept in the record, so a further change in the same session checks against the new
        // password.
        CurrentUser.Password = edtPwdBaru->text();
        ShowInfo(QStringLiteral("Password berhasil diganti"));
        SetModalResult(mrOk);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Resetting the result keeps the dialog open after the error is shown.
        SetModalResult(mrNone);
        ReportException(this, e);
    }
}

void ShowGantiPassword()
{
    std::unique_ptr<TfrmGantiPassword> form(new TfrmGantiPassword);
    form->ShowModal();
}
