/*
 * Builds the base transaction screen: a field panel above a save and cancel bar, plus named hook
 * actions through which the buttons and shortcuts reach the overridable handlers. Touched records
 * whether the user has entered the fields, either by moving focus into them or by a key or mouse
 * press there, and cancelling closes without asking only when nothing was touched or the screen is
 * in view mode. SaveTransaction validates, then runs the work under a wait cursor with Save
 * disabled; a failure keeps the screen open and reports the error. The destructor cuts the focus
 * connection before the children are destroyed.
 */
#include "TransaksiForm.h"

#include "ArDBModule.h"
#include "ArGuard.h"
#include "ArTransaction.h"
#include "CommonUnit.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TfrmTransaksi::TfrmTransaksi(QObject* owner, QWidget* parent) : TfrmBase(owner, parent)
{
    setMinimumSize(700, 450);
    resize(700, 450);

    pnlTrans = new QWidget(Client());
    pnlTrans->setObjectName("pnlTrans");
    ClientLayout()->addWidget(pnlTrans, 1);

    pnlButton = new QFrame(Client());
    pnlButton->setObjectName("pnlButton");
    auto* buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch(1);
    btnSimpan = new QPushButton(QStringLiteral("Simpan"), pnlButton);
    btnSimpan->setObjectName("btnSimpan");
    btnBatal = new QPushButton(QStringLiteral("Batal"), pnlButton);
    btnBatal->setObjectName("btnBatal");
    for (QPushButton* button : {btnSimpan, btnBatal}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    ClientLayout()->addWidget(pnlButton);
    SetButtonGlyph(btnSimpan, 7);
    SetButtonGlyph(btnBatal, 9);

    connect(btnSimpan, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { btnSimpanClick(); }));
    connect(btnBatal, &QPushButton::clicked, this, GuardedSlot(this, [this] { btnBatalClick(); }));

    _OnClearForm =
        MakeHook("_OnClearForm", QStringLiteral("On Get Total"), [this] { OnClearForm(); });
    _OnAfterSaved =
        MakeHook("_OnAfterSaved", QStringLiteral("On Delete"), [this] { RunAfterSaved(); });
    _OnLoad = MakeHook("_OnLoad", QStringLiteral("_OnLoad"), [this] { OnLoad(); });
    _OnValidasiInput = MakeHook("_OnValidasiInput", QStringLiteral("_OnValidasiInput"),
                                [this] { OnValidasiInput(); });
    // Clicks the button only while it is enabled and visible, so Ctrl+S does nothing in view mode
    // or while a save runs.
    _DoSave = MakeHook("_DoSave", QStringLiteral("Simpan"), [this] {
        if (btnSimpan->isEnabled() && btnSimpan->isVisible()) btnSimpan->click();
    });
    _DoSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    // The user moved into the fields from elsewhere in this screen (or from field to field);
    // the focus a window hands its first field when it is shown does not count.
    FFocusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            // Focus must leave this screen or one of its children and land inside the field panel;
            // focus that comes from another window, or from nothing, does not count.
            if (!Touched && old && now && (old == this || isAncestorOf(old)) &&
                pnlTrans->isAncestorOf(now))
                Touched = true;
        });
}

QAction* TfrmTransaksi::MakeHook(const char* name, const QString& caption,
                                 std::function<void()> run)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    // The hook shortcuts fire only while focus is inside this screen, so several open screens do
    // not trigger each other's hooks.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, GuardedSlot(this, std::move(run)));
    addAction(action);
    return action;
}

void TfrmTransaksi::SetViewMode(bool on)
{
    ViewOnly = on;
    btnSimpan->setEnabled(!on);
    btnSimpan->setVisible(!on);
    btnBatal->setText(on ? QStringLiteral("Tutup") : QStringLiteral("Batal"));
    if (on) {
        btnBatal->setFocus();
        SetInitialFocus(btnBatal);
    }
}

bool TfrmTransaksi::SaveTransaction(const std::function<void()>& work)
{
    // Runs before the cursor change and the disabling, so a refusal leaves both as they were.
    OnValidasiInput(); // a refusal has told the user why and aborts here
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnSimpan->setEnabled(false);
    // Runs on every exit, including a rethrown EAbort: Save is enabled again unless in view mode,
    // and the wait cursor is popped.
    const auto restore = qScopeGuard([this] {
        btnSimpan->setEnabled(!ViewOnly);
        QApplication::restoreOverrideCursor();
    });
    try {
        work();
    } catch (const EAbort&) {
        // EAbort passes through unchanged to the caller.
        throw;
    } catch (const std::exception& error) {
        // The screen stays open with what was typed, for another try. The message is read
        // with the normal cursor.
        SetModalResult(mrNone);
        // The arrow cursor goes on top of the wait cursor; its guard is destroyed first, so it is
        // popped before the restore guard pops the wait cursor.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const auto arrow = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // A database error that TranslateDBError recognises gets its message there; any other
        // error gets the generic report.
        if (!TranslateDBError(this, error)) ReportException(this, error);
        return false;
    }
    return true;
}

bool TfrmTransaksi::SaveInTransaction(const std::function<void(TArTransaction&)>& work,
                                      std::optional<TRetryPolicy> retry)
{
    // The references stay valid because the work runs before this call returns; a missing retry
    // policy falls back to a default TRetryPolicy.
    return SaveTransaction(
        [&work, &retry] { RunTransaction(work, retry.value_or(TRetryPolicy())); });
}

bool TfrmTransaksi::CancelBasePart()
{
    // Returns false when an editable screen has been touched, leaving the confirmation to
    // btnBatalClick.
    if (!ViewOnly && Touched) return false;
    SetModalResult(mrCancel);
    Close();
    return true;
}

void TfrmTransaksi::btnBatalClick()
{
    if (CancelBasePart()) return;
    if (!Confirm(QStringLiteral("Anda yakin ingin membatalkan transaksi?"))) return;
    // With a record key the screen closes; with a null key the form is cleared for another entry.
    if (!RecordKey.isNull())
        Close();
    else
        OnClearForm();
}

bool TfrmTransaksi::eventFilter(QObject* watched, QEvent* event)
{
    // Typing or clicking in the fields counts as entering them too. Events arrive while
    // the screen is still being built, before the field panel exists.
    if (!Touched && pnlTrans && watched->isWidgetType() &&
        pnlTrans->isAncestorOf(static_cast<QWidget*>(watched))) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Escape does not count, so it can still cancel an untouched screen without the
            // question.
            if (key != Qt::Key_Escape) Touched = true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            Touched = true;
        }
    }
    return TfrmBase::eventFilter(watched, event);
}

// Without the disconnect, focus changes during destruction would run the lambda on a
// half-destroyed screen.
TfrmTransaksi::~TfrmTransaksi()
{
    // Focus moves while the children are destroyed, when this is no longer a TfrmTransaksi.
    disconnect(FFocusWatch);
}
