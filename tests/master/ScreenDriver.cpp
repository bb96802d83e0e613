/*
 * Finds master screens among OpenForms and drives them as a user would for the screen tests.
 * ModalScreen polls in 10 ms steps with QTest::qWait, so events keep being processed while it
 * waits, and it gives up after 5 s. TypeText sends each character straight to the widget as a
 * press and release pair, bypassing the QTest key helpers. ApplyLoginSchema runs on the module
 * connection that SchemaDatabase set up.
 */
#include "ScreenDriver.h"

#include "DBUpgrade.h"
#include "DataForm.h"
#include "MasterFixture.h"
#include "ArDBModule.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

namespace mastertest {

TfrmData* OpenScreenOf(const QString& className)
{
    // Takes the first non-modal form in OpenForms order. inherits() checks the meta-object chain,
    // so a subclass of the named class also matches.
    for (TfrmBase* form : OpenForms())
        if (form->inherits(qPrintable(className)) && !form->IsModal())
            return qobject_cast<TfrmData*>(form);
    return nullptr;
}

TfrmData* ModalScreen()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        // The newest modal screen whose host shows: a nested modal loop does not always
        // report its dialog as the active modal widget.
        TfrmData* found = nullptr;
        if (auto* host = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            found = host->findChild<TfrmData*>();
        // Used only when the active modal widget held no data screen. It takes the first visible
        // modal data screen in OpenForms order.
        for (TfrmBase* form : OpenForms())
            if (auto* data = qobject_cast<TfrmData*>(form);
                !found && data && form->IsModal() && form->Host()->isVisible())
                found = data;
        if (found) {
            found->Host()->activateWindow();
            // A window that never becomes active is only warned about; the screen is still
            // returned so the test can go on.
            if (!QTest::qWaitForWindowActive(found->Host())) qWarning("modal screen not active");
            return found;
        }
        QTest::qWait(10);
    }
    return nullptr;
}

void TypeText(QWidget* widget, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(widget, &release);
        i += n - 1;
    }
}

void ApplyLoginSchema()
{
    ApplyLoginPatches(&Module()->FDBCon);
}

} // namespace mastertest
