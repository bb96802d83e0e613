#pragma once
// The entry-screen base the shift change and the tariff editor stand on: the fields panel
// pnlTrans, the button band with "Simpan" and "Batal", the transaction key on screen, the
// touched and view-only states, Ctrl+S, and the save protocol (hourglass, save button
// disabled, the work inside the transaction guard, a failure rolled back and shown in words
// with the input kept). Its members carry the names of the shared transaction base, so the
// screens move onto that base by changing the class they derive from.

#include "BaseForm.h"

#include <QVariant>
#include <functional>

class QAction;
class QPushButton;

class TfrmTransaksiDasar : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmTransaksiDasar(QObject* owner = nullptr, QWidget* parent = nullptr);
    ~TfrmTransaksiDasar() override;

    QWidget* pnlTrans = nullptr;
    QFrame* pnlButton = nullptr;
    QPushButton* btnSimpan = nullptr;
    QPushButton* btnBatal = nullptr;
    QAction* _DoSave = nullptr; // Ctrl+S: presses btnSimpan when it is enabled and visible

    QVariant RecordKey; // Null: a new transaction
    bool Touched = false;
    bool ViewOnly = false;

    // Empties the screen for a new transaction / fills it from RecordKey.
    virtual void OnClearForm() {}
    virtual void OnLoad() {}
    // Checks the input; stops the save through the silent abort.
    virtual void OnValidasiInput() {}
    virtual void SetViewMode(bool on);

    // The click on btnSimpan / btnBatal (public so that tests and shortcuts run them).
    virtual void SimpanClick() {}
    virtual void BatalClick();

    // Run after a successful save by the screens whose opener asks for it.
    std::function<void()> OnAfterSaved;

protected:
    // The base part of Batal: a view-only or untouched screen closes at once (true).
    bool BatalBase();
    // The save protocol around work, which opens its own transaction guard(s): hourglass,
    // save button disabled; any failure (the guard has rolled back) keeps the screen open
    // with its input (modal result none) and is shown in words; then the button and the
    // cursor come back whatever happened. True when work finished.
    bool RunSave(const std::function<void()>& work);

    void btnCloseClick() override { BatalClick(); }
    bool KeyPreview(QWidget* focus, QKeyEvent* event) override;

private:
    QMetaObject::Connection FFocusWatch;
};
