/*
 * Implements the message service with Qt dialogs. One helper builds every message box, parented to
 * the active window, with Ya and Tidak buttons for a question and a single OK otherwise. The file
 * and printer calls pass straight on to the standard Qt dialogs. InstallDialogMessageService
 * registers one static instance as the default service. CheckRequired uncovers the offending
 * control before it calls ShowWarning.
 */
#include "DialogService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {
QWidget* DialogParent() { return QApplication::activeWindow(); }

// Returns 1 only when a question is answered with Ya. Tidak, Escape and a box left with no click
// all give 0, as does every box that is not a question.
int Ask(QMessageBox::Icon icon, const QString& title, const QString& message, bool question)
{
    QMessageBox box(icon, title, message, QMessageBox::NoButton, DialogParent());
    if (question) {
        box.addButton(QStringLiteral("&Ya"), QMessageBox::YesRole);
        QAbstractButton* no = box.addButton(QStringLiteral("&Tidak"), QMessageBox::NoRole);
        // Escape presses Tidak, so cancelling a confirmation never counts as yes.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() && box.clickedButton() != no ? 1 : 0;
    }
    box.addButton(QMessageBox::Ok);
    box.exec();
    return 0;
}
} // namespace


bool TDialogMessageService::Confirm(const QString& message)
{
    return Ask(QMessageBox::Question, QStringLiteral("Konfirmasi"), message, true) == 1;
}
void TDialogMessageService::Info(const QString& message)
{
    Ask(QMessageBox::Information, QStringLiteral("Informasi"), message, false);
}
void TDialogMessageService::Warning(const QString& message)
{
    Ask(QMessageBox::Warning, QStringLiteral("Peringatan"), message, false);
}
void TDialogMessageService::Error(const QString& message)
{
    Ask(QMessageBox::Critical, QStringLiteral("Kesalahan"), message, false);
}
QString TDialogMessageService::OpenFileName(QWidget* parent, const QString& caption,
                                            const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}
QString TDialogMessageService::SaveFileName(QWidget* parent, const QString& caption,
                                            const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}
QString TDialogMessageService::ExistingDirectory(QWidget* parent, const QString& caption,
                                                 const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}
// The printer is allocated here and handed to the caller, who owns it.
QPrinter* TDialogMessageService::DefaultPrinter()
{
    // Without an installed printer there is nothing to print on; the caller says so instead
    // of writing into the void.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    return new QPrinter(info, QPrinter::HighResolution);
}
bool TDialogMessageService::SetupPrinter(QWidget* parent, QPrinter& printer)
{
    // On acceptance the dialog writes the chosen settings into the caller's printer; a cancelled
    // dialog gives false and leaves the settings as they were.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}


void InstallDialogMessageService()
{
    // A function-local static lives until exit, so the pointer given to SetDefaultMessageService
    // stays valid; calling again registers the same object.
    static TDialogMessageService dialogs;
    SetDefaultMessageService(&dialogs);
}

bool CheckRequired(QWidget* control, const QString& caption, bool empty)
{
    if (!empty) return true;
    if (control) {
        // Bring every page on the way up to the front, so a field on a hidden tab shows.
        QWidget* child = control;
        // child always trails parent by one level, so when parent is a stack, child is the page
        // that holds the control. The walk goes up to the top-level window and switches every
        // nested tab or stack on the way.
        for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
                // A tab widget keeps its pages in a stack of its own: switch the tab, not
                // the stack behind its back.
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    tabs->setCurrentWidget(child);
                else
                    stack->setCurrentWidget(child);
            }
            child = parent;
        }
        // Only the direct parent is shown and raised, for a panel that was hidden on its own.
        if (QWidget* page = control->parentWidget()) {
            page->setVisible(true);
            page->raise();
        }
        control->setFocus(Qt::OtherFocusReason);
    }
    ShowWarning(caption + QStringLiteral(" harus diisi"), true);
    return false; // not reached
}
