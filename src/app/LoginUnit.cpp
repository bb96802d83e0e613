#include "LoginUnit.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "CommonUnit.h"
#include "DBUpgrade.h"
#include "GantiShift.h"
#include "JejakAudit.h"
#include "RightsUnit.h"
#include "TypeUnit.h"

#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {
// The first column of that name: "u.*, h.*" holds idlevel twice, and the second one is Null
// for a level without rights rows.
TArField* FirstField(const TArDataSet& data, const QString& name)
{
    for (int i = 0; i < data.FieldCount(); ++i)
        if (data.Fields(i)->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return data.Fields(i);
    return data.FieldByName(name);
}
} // namespace

bool VerifyLogin(const QString& userName, const QString& password, bool keepShift, QSqlDatabase* db)
{
    QString name = userName;
    name.remove(QLatin1Char('\\'));
    // The name and password travel as bound values: no quoting can be got wrong.
    const QString sql = QStringLiteral(" select u.*, h.* from user u "
                                       " left join user_hakakses h on h.idlevel=u.idlevel "
                                       " where u.aktif =1 "
                                       "      and u.uname = ? and u.pwd=md5(?)");
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(sql, {name, password}, db));
    if (!query || query->IsEmpty()) return false;

    THakArray rights{};
    TArField* menuField = query->FindField(QStringLiteral("idmenu"));
    for (query->First(); !query->Eof(); query->Next()) {
        const int menu = menuField && !menuField->IsNull() ? menuField->AsInteger() : 0;
        if (menu > MenuCount) break;
        if (menu < 1) continue; // no rights rows, or a row no menu answers to
        for (int right = 0; right < HakActionCount; ++right) {
            const TArField* field = query->FindField(HakColumns[right]);
            if (field && !field->IsNull() && field->AsInteger() == 1)
                rights[menu].Include(NHakAction(right));
        }
    }
    // The row last read, as the walk left it.
    if (query->Eof()) query->Last();

    const TUser before = CurrentUser;
    FillUser(FirstField(*query, "iduser")->AsInteger(), FirstField(*query, "idlevel")->AsInteger(),
             FirstField(*query, "uname")->AsString(), FirstField(*query, "nama")->AsString(),
             password, rights, db);
    if (keepShift) {
        CurrentUser.IdShift = before.IdShift;
        CurrentUser.IdGantiShift = before.IdGantiShift;
        CurrentUser.ShiftOpen = before.ShiftOpen;
    }
    return true;
}

TfrmLogin::TfrmLogin(QWidget* parent) : TfrmDialog(nullptr, parent)
{
    setObjectName("frmLogin");
    setWindowTitle(QStringLiteral("Login"));

    auto* layout = new QHBoxLayout(pnlData);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    imgLogin = new QLabel(pnlData);
    imgLogin->setObjectName("imgLogin");
    imgLogin->setAlignment(Qt::AlignCenter);
    imgLogin->setFixedWidth(120);
    const QIcon picture = QIcon::fromTheme(QStringLiteral("preferences-system-login"),
                                           QIcon::fromTheme(QStringLiteral("dialog-password")));
    imgLogin->setPixmap(picture.pixmap(96, 96));
    layout->addWidget(imgLogin);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignVCenter);
    form->setVerticalSpacing(10);
    edtUsername = new QLineEdit(pnlData);
    edtUsername->setObjectName("edtUsername");
    edtUsername->setMaxLength(20);
    edtPassword = new QLineEdit(pnlData);
    edtPassword->setObjectName("edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Username"), edtUsername);
    form->addRow(QStringLiteral("Password"), edtPassword);
    layout->addLayout(form, 1);

    // The pictures of the "***" characters: the toolkit draws its own bullet otherwise.
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    setTabOrder(edtUsername, edtPassword);
    setTabOrder(edtPassword, btnOK);
    setTabOrder(btnOK, btnBatal);
    edtUsername->setFocus();
}

void TfrmLogin::changeEvent(QEvent* event)
{
    TfrmDialog::changeEvent(event);
    if (event->type() != QEvent::ParentChange) return;
    auto* host = qobject_cast<QDialog*>(parentWidget());
    if (host && !host->isVisible())
        host->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TfrmLogin::btnOKClick()
{
    if (!VerifyLogin(edtUsername->text(), edtPassword->text())) {
        JournalFailedLogin(edtUsername->text());
        edtUsername->setFocus();
        ShowError(LoginSalahText);
        Abort();
    }
    CurrentUser.IdShift = QVariant();
    // An error here reaches the error display and the dialog stays open for another try.
    ApplyLoginPatches();
    // Marked first: the login has succeeded even when the shift state cannot be read.
    SetModalResult(mrOk);
    // The counter this workstation stands at: its latest shift change.
    TakeOverTerminalShift();
}

bool ShowLogin()
{
    std::unique_ptr<TfrmLogin> form(new TfrmLogin);
    return form->ShowModal() == mrOk;
}
