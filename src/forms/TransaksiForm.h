#pragma once
// The base of the modal entry screens that edit one transaction at a time (hire entry,
// shift change, tariff editor): the field panel, the button band with "Simpan" and
// "Batal", the hook actions the screens fill in, the key of the transaction on screen, and
// the save protocol every screen follows.
//
// The save protocol (SaveTransaction): validation first (a refusal ends the save through
// the silent abort); then, with the hourglass and "Simpan" disabled, the screen's
// statements run inside a transaction guard; any error rolls back, keeps the input on
// screen and is shown in words; the button, the cursor and auto-commit are restored
// whatever happens.

#include "BaseForm.h"

#include "ArTransaction.h"

#include <QVariant>
#include <functional>
#include <optional>

class QAction;
class QPushButton;

class TfrmTransaksi : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmTransaksi(QObject* owner = nullptr, QWidget* parent = nullptr);
    ~TfrmTransaksi() override;

    QFrame* pnlButton = nullptr;
    QPushButton* btnSimpan = nullptr;
    QPushButton* btnBatal = nullptr;
    QWidget* pnlTrans = nullptr; // the screen's fields

    // Hook actions (their names are those of the layout); each runs the virtual of the
    // same name below, guarded.
    QAction* _OnClearForm = nullptr;
    QAction* _OnAfterSaved = nullptr;
    QAction* _OnLoad = nullptr;
    QAction* _DoSave = nullptr; // Ctrl+S: presses "Simpan" when it is enabled and visible
    QAction* _OnValidasiInput = nullptr;

    QVariant RecordKey; // Null: a new transaction
    bool Touched = false;
    bool ViewOnly = false;

    // The opener's callback, run after a successful save; empty: none.
    std::function<void()> AfterSaved;
    bool HasAfterSaved() const { return bool(AfterSaved); }

    // The hooks themselves, for the opening routines (exceptions reach the caller).
    virtual void OnClearForm() {}
    virtual void OnLoad() {}
    virtual void OnValidasiInput() {}
    void RunAfterSaved()
    {
        if (AfterSaved) AfterSaved();
    }

    // View-only on: "Simpan" disabled and hidden, "Batal" reads "Tutup" and takes the
    // focus; off: the other way round.
    virtual void SetViewMode(bool on);

    // Steps of the save protocol around work, which runs the statements (and commits);
    // true when it succeeded. A failure is shown (database errors in words) and leaves the
    // screen open with its input; the silent abort of the validation passes through.
    bool SaveTransaction(const std::function<void()>& work);
    // The usual case: the statements of work inside one transaction on the main
    // connection, committed when work returns; the whole work runs again as RunTransaction
    // does (deadlocks, lock waits, cluster conflicts, a connection lost before COMMIT), with
    // the given policy or the usual one.
    bool SaveInTransaction(const std::function<void(TArTransaction&)>& work,
                           std::optional<TRetryPolicy> retry = std::nullopt);

    // "Simpan": each screen binds its own save.
    virtual void btnSimpanClick() {}
    // "Batal": the base part (closes a view-only or untouched screen) and then, when the
    // fields were entered, the question; a stored transaction's screen closes, a new one is
    // cleared. Screens with other needs replace it and call CancelBasePart first.
    virtual void btnBatalClick();

protected:
    // True when the base part closed the screen.
    bool CancelBasePart();
    void btnCloseClick() override { btnBatalClick(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeHook(const char* name, const QString& caption, std::function<void()> run);

    QMetaObject::Connection FFocusWatch;
};
