#pragma once
// The real message dialogs and the required-field check, which need widgets.

#include "CommonUnit.h"

class QWidget;

// The real dialogs; the program installs them with InstallDialogMessageService.
class TDialogMessageService : public TMessageService
{
public:
    bool Confirm(const QString& message) override;
    void Info(const QString& message) override;
    void Warning(const QString& message) override;
    void Error(const QString& message) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString ExistingDirectory(QWidget* parent, const QString& caption,
                              const QString& dir) override;
    QPrinter* DefaultPrinter() override;
    bool SetupPrinter(QWidget* parent, QPrinter& printer) override;
};

// Makes the real dialogs the default message service.
void InstallDialogMessageService();

// When empty is true: brings the control's page to the front, focuses the control, warns
// caption + " harus diisi" and aborts silently. Returns true otherwise.
bool CheckRequired(QWidget* control, const QString& caption, bool empty);

