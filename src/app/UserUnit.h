#pragma once
// The accounts that may log in (table user): the list with its edit panel, the password
// typed in clear and stored as its digest, the level chosen from a lookup box, the
// employee behind the account, and the re-verification of the logged-in user after they
// changed their own row.

#include "DataDtlForm.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QToolButton;
class TArLookupCombo;

class TfrmDataUser : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataUser(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtUsername = nullptr;
    TDBEdit* edtNama = nullptr;
    QLineEdit* edtPassword = nullptr; // not bound: the row holds only the digest
    QCheckBox* chkGantiPassword = nullptr;
    TArLookupCombo* cbxLevelAkses = nullptr;
    TArDataSet* qryLevel = nullptr; // the levels the lookup box offers
    TDBEdit* edtKaryawan = nullptr;
    QToolButton* btnCariKaryawan = nullptr;
    TDBCheckBox* chkAktif = nullptr;

    // True when the current row is the logged-in user's own account.
    bool IsOwnRow() const;

protected:
    void dsDaftarStateChange() override;
    void dsDaftarDataChange() override;
    void qryDaftarBeforePost() override;
    void qryDaftarAfterPost() override;
    void _DeleteExecute() override;
    void showEvent(QShowEvent* event) override;

private:
    void btnCariKaryawanClick();
    void UpdatePasswordEdit();
    void UpdateOwnControls();

    bool FPostingOwnRow = false;
};

extern QPointer<TfrmDataUser> frmDataUser;

void ShowDataUser();
