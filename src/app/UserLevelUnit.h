#pragma once
// The user levels (table user_level) and, beside the list, the rights grid of the current
// level: five rights on each of the 19 menus, drawn as check boxes. Rights change only in
// rights-editing mode ("Setting Hak Akses"): a click flips one right, a double click the
// whole row, a click on a right's title ticks or clears it on every menu. Level 1 and the
// logged-in user's own level are never edited here.

#include "DataDtlForm.h"

#include <QPointer>
#include <array>

class QGroupBox;
class QToolButton;

class TfrmDataUserLevel : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataUserLevel(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
    QGroupBox* grpHakAkses = nullptr;
    TArDBGrid* dbgDtl = nullptr;
    TArDataSet* qryDtl = nullptr; // the rights rows of every level, showing the current one's
    QToolButton* btnSetting = nullptr;
    QAction* _SettingHak = nullptr;

    // The statement of the rights dataset.
    static QString RightsSQL();
    bool SettingHak() const { return FSettingHak; }
    // The level of the current row; 0 when there is none (or it is not stored yet).
    int CurrentLevel() const;

protected:
    void _EditExecute() override;
    void _DeleteExecute() override;
    void dsDaftarStateChange() override;
    void dsDaftarDataChange() override;
    void qryDaftarAfterPost() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _SettingHakExecute();
    void SetSettingHak(bool on);
    bool IsProtectedLevel(int level) const;
    void OpenRights();
    void FollowLevel();
    void UpdateSettingAction();
    void PostRights();
    void dbgDtlCellClick(const QModelIndex& index);
    void dbgDtlDblClick(const QModelIndex& index);
    void dbgDtlTitleClick(const QString& fieldName);

    bool FSettingHak = false;
    std::array<bool, 5> FTitleState{}; // per right column: the next title click clears it
    int FShownLevel = -1;
    // The right cell the last single click flipped, so that the double click that follows
    // sees the row as it was before.
    int FClickedRow = -1, FClickedColumn = -1;
};

extern QPointer<TfrmDataUserLevel> frmDataUserLevel;

void ShowDataUserLevel();
