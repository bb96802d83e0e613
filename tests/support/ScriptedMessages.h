#pragma once
// A message service for tests: records every text and answers from a script, so no test
// ever blocks in a modal dialog.

#include "CommonUnit.h"

#include <QList>
#include <QStringList>

class TScriptedMessages : public TMessageService
{
public:
    struct Entry
    {
        QString Kind; // "confirm", "info", "warning", "error"
        QString Text;
    };

    TScriptedMessages(); // installs itself
    ~TScriptedMessages() override; // restores the real dialogs

    QList<Entry> Shown;
    QList<bool> Answers;            // answers for Confirm, taken from the front
    bool DefaultAnswer = false;     // when Answers is empty
    QStringList FileAnswers;        // answers for the file dialogs, from the front
    QString PrinterPdfFile;         // DefaultPrinter prints to this PDF file
    bool PrintDialogAnswer = true;

    QStringList Texts() const;
    QString LastText() const;
    int Count(const QString& kind) const;
    void Clear() { Shown.clear(); }

    bool Confirm(const QString& message) override;
    void Info(const QString& message) override;
    void Warning(const QString& message) override;
    void Error(const QString& message) override;
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString ExistingDirectory(QWidget*, const QString&, const QString&) override;
    QPrinter* DefaultPrinter() override;
    bool SetupPrinter(QWidget* parent, QPrinter& printer) override;

private:
    QString NextFile();
};
