#pragma once
// "Jejak Audit": the audit journal of a period, filtered by user, kind and key, searched by
// keyword as every list is, with the chosen event's values before and after side by side
// below the list, and its printout (LapJejakAudit.fr3). Read-only: the journal takes no
// edits from anyone.

#include "DataTransForm.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class TJejakDetail;

class TfrmJejakAudit : public TfrmDataTrans
{
    Q_OBJECT
public:
    explicit TfrmJejakAudit(QObject* owner = nullptr, QWidget* parent = nullptr);

    QFrame* pnlOptJejak = nullptr;
    QComboBox* cbxOptPengguna = nullptr;
    QComboBox* cbxOptJenis = nullptr;
    QLineEdit* edtOptKunci = nullptr;
    TJejakDetail* grdNilai = nullptr;

    // The filter the list was last read with.
    QVariantList Params() const { return FParams; }

protected:
    void _FilterExecute() override;
    void dsDaftarDataChange() override;

private:
    void BuildFilterPanel();
    void LoadUsers();
    void ShowValues();

    QVariantList FParams;
    QString FSQL;
};

extern QPointer<TfrmJejakAudit> frmJejakAudit;

void ShowJejakAudit();
