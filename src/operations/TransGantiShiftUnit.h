#pragma once
// The cashier shift change: opening a shift with its opening cash, closing it (by the user
// who opened it) with the cash count, the shortfall note and the hand-over to the next user,
// the end-of-shift receipt, and the login of the next cashier that follows a closing. Also
// the "Ganti Shift" action of the main menu, which decides between opening and closing.
//
// "User selanjutnya :" lists users: nextshift_iduser holds user.iduser, as the loading
// statement and the report procedures join it.

#include "Amount.h"
#include "GantiShift.h"
#include "TransaksiForm.h"

#include <QPointer>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QToolButton;
class TArDataSet;
class TArLookupCombo;

class TfrmTransGantiShift : public TfrmTransaksi
{
    Q_OBJECT
public:
    explicit TfrmTransGantiShift(QObject* owner = nullptr, QWidget* parent = nullptr);

    // Opening group.
    QGroupBox* grpBukaShift = nullptr;
    QLabel* lblusername = nullptr;
    QDateEdit* dtpTanggalAwal = nullptr;
    QTimeEdit* dtpJamAwal = nullptr;
    QToolButton* btnJamAwal = nullptr;
    QLineEdit* edtNomorKomputer = nullptr;
    TArLookupCombo* edtShift = nullptr;
    QToolButton* btnCariShift = nullptr;
    QLineEdit* edtTerminal = nullptr;
    QLineEdit* edtSaldoAwal = nullptr;
    // Closing group.
    QGroupBox* grpTutupShift = nullptr;
    QLabel* lblKaryawan = nullptr;
    QDateEdit* dtpTanggalAkhir = nullptr;
    QTimeEdit* dtpJamAkhir = nullptr;
    QToolButton* btnJamAkhir = nullptr;
    QLineEdit* edtSaldoAkhir = nullptr;
    // Beside the closing balance: what was paid by transfer, and the cash that should be in
    // the drawer (opening cash plus the cash part of the hires), which the count is held to.
    QLineEdit* edtTransfer = nullptr;
    QLineEdit* edtKasSeharusnya = nullptr;
    QLineEdit* edtJumlahKas = nullptr;
    QPlainTextEdit* mmoCatatan = nullptr;
    QLineEdit* edtSerahUang = nullptr;
    TArLookupCombo* edtNextUser = nullptr;
    QCheckBox* chkNota = nullptr;

    TArDataSet* qryShift = nullptr;
    TArDataSet* qryUser = nullptr;

    void OnClearForm() override;
    void OnLoad() override;
    void OnValidasiInput() override;
    void SetViewMode(bool on) override;
    void btnSimpanClick() override;
    void btnBatalClick() override;

    // True once this screen has closed a shift (the next cashier's login follows).
    bool ClosedShift() const { return FClosedShift; }
    // The shift-change id the last save wrote; Null before.
    QVariant SavedId() const { return FSavedId; }

private:
    bool Closing() const;
    // The shift the user already opened on the opening's date (the user's unique index).
    bool AlreadyOpened() const;
    QString AlreadyOpenedText() const;
    TGantiShiftInput Input(bool closing) const;
    void btnCariShiftClick();

    bool FClosedShift = false;
    QVariant FSavedId;
};

// The screen while it is open.
extern QPointer<TfrmTransGantiShift> frmTransGantiShift;

// Null key: opens a shift; a shift-change id: closes that shift. Needs the add right (Null
// key) or the edit right of menu 18. Nothing happens while the screen is open already.
// After a closing the login dialog of the main window follows.
void ShowGantiShift(const QVariant& key);
// The "Ganti Shift" action, on the latest shift change of the workstation's terminal (read
// afresh, so a shift opened or closed at another workstation of the same counter counts):
// opens a shift when none is open; otherwise closes it when the logged-in user opened it,
// else tells who may. A workstation without a terminal is told to set one.
void GantiShift();
