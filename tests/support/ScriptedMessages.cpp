/*
 * Stands in for the program's message and dialog service during tests: the constructor installs
 * the object, and each message call appends a kind and text to Shown instead of opening a dialog.
 * Confirm answers from the Answers queue, and the file dialogs answer from FileAnswers. Printing
 * goes to the PDF file named in PrinterPdfFile.
 */
#include "ScriptedMessages.h"

#include <QPrinter>

TScriptedMessages::TScriptedMessages() { SetMessageService(this); }
TScriptedMessages::~TScriptedMessages()
{
    // Only uninstalls itself when it is still the installed service, so a service installed after
    // it is left in place.
    if (MessageService() == this) SetMessageService(nullptr);
}

QStringList TScriptedMessages::Texts() const
{
    QStringList texts;
    for (const Entry& e : Shown) texts << e.Text;
    return texts;
}

QString TScriptedMessages::LastText() const { return Shown.isEmpty() ? QString() : Shown.last().Text; }

int TScriptedMessages::Count(const QString& kind) const
{
    int n = 0;
    // The comparison adds 1 per matching entry, so Count("warning") after Warning, Info, Warning
    // gives 2.
    for (const Entry& e : Shown) n += e.Kind == kind;
    return n;
}

bool TScriptedMessages::Confirm(const QString& message)
{
    // The question is recorded before answering, so a test can check the text even when the answer
    // comes from DefaultAnswer.
    Shown.append({"confirm", message});
    // Answers are used first in, first out; once the queue is empty every further Confirm returns
    // DefaultAnswer.
    return Answers.isEmpty() ? DefaultAnswer : Answers.takeFirst();
}
void TScriptedMessages::Info(const QString& message) { Shown.append({"info", message}); }
void TScriptedMessages::Warning(const QString& message) { Shown.append({"warning", message}); }
void TScriptedMessages::Error(const QString& message) { Shown.append({"error", message}); }

// All three file dialogs share this one queue, so FileAnswers must hold answers in the order the
// code under test opens its dialogs. An empty queue answers with an empty string.
QString TScriptedMessages::NextFile() { return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst(); }
QString TScriptedMessages::OpenFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return NextFile();
}
QString TScriptedMessages::SaveFileName(QWidget*, const QString&, const QString&, const QString&)
{
    return NextFile();
}
QString TScriptedMessages::ExistingDirectory(QWidget*, const QString&, const QString&)
{
    return NextFile();
}

QPrinter* TScriptedMessages::DefaultPrinter()
{
    // The caller receives a newly allocated printer.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(PrinterPdfFile);
    return printer;
}

bool TScriptedMessages::SetupPrinter(QWidget*, QPrinter& printer)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PrinterPdfFile);
    // The output is redirected to PDF before the answer is returned, so a true answer prints to
    // PrinterPdfFile instead of a real printer.
    return PrintDialogAnswer;
}
