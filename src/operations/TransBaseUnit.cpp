/*
 * Builds the base entry screen: the fields panel pnlTrans sits above a button band holding
 * "Simpan" and "Batal", both wired through GuardedSlot, plus a Ctrl+S action that presses
 * "Simpan". Touched is set when focus moves into pnlTrans from elsewhere in the window, or when a
 * non-navigation key is typed there. BatalBase closes a view-only or untouched screen at once;
 * otherwise BatalClick asks for confirmation before emptying or closing. RunSave wraps the save
 * work with a wait cursor and a disabled save button, and puts both back on every exit path.
 */
#include "TransBaseUnit.h"

#include "ArDBModule.h"
#include "ArGuard.h"
#include "CommonUnit.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTransaksiDasar::TfrmTransaksiDasar(QObject* owner, QWidget* parent) : TfrmBase(owner, parent)
{
    setMinimumSize(700, 450);
    pnlTrans = new QWidget(Client());
    pnlTrans->setObjectName("pnlTrans");
    ClientLayout()->addWidget(pnlTrans, 1);

    pnlButton = new QFrame(Client());
    pnlButton->setObjectName("pnlButton");
    auto* band = new QHBoxLayout(pnlButton);
    band->setContentsMargins(8, 6, 8, 6);
    band->addStretch(1);
    btnSimpan = new QPushButton(QStringLiteral("Simpan"), pnlButton);
    btnSimpan->setObjectName("btnSimpan");
    btnBatal = new QPushButton(QStringLiteral("Batal"), pnlButton);
    btnBatal->setObjectName("btnBatal");
    // With auto-default off, neither button becomes the default button when it gets focus, so
    // Return is not taken as a click.
    for (QPushButton* button : {btnSimpan, btnBatal}) {
        button->setAutoDefault(false);
        band->addWidget(button);
    }
    SetButtonGlyph(btnSimpan, 7);
    SetButtonGlyph(btnBatal, 9);
    ClientLayout()->addWidget(pnlButton);

    connect(btnSimpan, &QPushButton::clicked, this, GuardedSlot(this, [this] { SimpanClick(); }));
    connect(btnBatal, &QPushButton::clicked, this, GuardedSlot(this, [this] { BatalClick(); }));

    _DoSave = new QAction(QStringLiteral("Simpan"), this);
    _DoSave->setObjectName("_DoSave");
    _DoSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+S fires only while focus is inside this screen or one of its children.
    _DoSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(_DoSave);
    connect(_DoSave, &QAction::triggered, this, GuardedSlot(this, [this] {
                // A hidden button (view mode) or a disabled one (a save already running in
                // RunSave) makes Ctrl+S do nothing.
                if (btnSimpan->isEnabled() && btnSimpan->isVisible()) btnSimpan->click();
            }));

    // Moving into the fields from elsewhere in the screen marks it as touched; the focus the
    // screen opens with does not (typing there does, see KeyPreview).
    FFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Both ends must be known: focus has to come from a widget of this window and land inside
        // pnlTrans. For example, clicking from "Batal" into a field counts as a touch.
        if (now && old && pnlTrans && pnlTrans->isAncestorOf(now) && isAncestorOf(old))
            Touched = true;
    });
}

bool TfrmTransaksiDasar::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    const int key = event->key();
    const bool moves = key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                       key == Qt::Key_Return || key == Qt::Key_Enter;
    // Navigation keys leave Touched alone; every other key typed inside pnlTrans sets it. The
    // event always goes on to the base handler.
    if (!moves && focus && pnlTrans && pnlTrans->isAncestorOf(focus)) Touched = true;
    return TfrmBase::KeyPreview(focus, event);
}

void TfrmTransaksiDasar::SetViewMode(bool on)
{
    ViewOnly = on;
    // Hiding and disabling "Simpan" also makes the Ctrl+S check skip the click.
    btnSimpan->setEnabled(!on);
    btnSimpan->setVisible(!on);
    btnBatal->setText(on ? QStringLiteral("Tutup") : QStringLiteral("Batal"));
    if (on) btnBatal->setFocus();
}

bool TfrmTransaksiDasar::BatalBase()
{
    // An editable screen that has been touched returns false, which leaves the confirmation to the
    // caller.
    if (!ViewOnly && Touched) return false;
    SetModalResult(mrCancel);
    Close();
    return true;
}

void TfrmTransaksiDasar::BatalClick()
{
    if (BatalBase()) return;
    if (!Confirm(QStringLiteral("Anda yakin ingin membatalkan transaksi?"))) return;
    // Once confirmed, a new transaction is emptied and the screen stays open; an existing one
    // closes.
    if (RecordKey.isNull())
        OnClearForm();
    else
        Close();
}

bool TfrmTransaksiDasar::RunSave(const std::function<void()>& work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnSimpan->setEnabled(false);
    // The destructor runs on every way out of the function, including the return and the rethrow.
    struct TRestore
    {
        QPushButton* Button;
        ~TRestore()
        {
            Button->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{btnSimpan};
    try {
        work();
        return true;
    } catch (const EAbort&) {
        // The silent abort raised by validation goes on to the caller unchanged; TRestore still
        // re-enables the button and restores the cursor.
        throw;
    } catch (const std::exception& e) {
        // mrNone keeps the screen open, so the input stays for correction.
        SetModalResult(mrNone);
        QApplication::restoreOverrideCursor(); // the message is read with the normal cursor
        // Pushing the arrow cursor keeps the override stack balanced, because TRestore's restore
        // later removes this arrow.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        // A database error that TranslateDBError can word is shown that way; any other error goes
        // to the generic report.
        if (!TranslateDBError(this, e)) ReportException(this, e);
        return false;
    }
}

TfrmTransaksiDasar::~TfrmTransaksiDasar()
{
    // Focus moves while the children are destroyed, when this is no longer a TfrmTransaksiDasar.
    disconnect(FFocusWatch);
}
