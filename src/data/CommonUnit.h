#pragma once
// Small routines every layer uses: messages behind a replaceable service (the dialogs
// themselves live with the widgets), SQL quoting, date helpers with Indonesian names,
// environment look-ups, running external programs and the two password digests.

#include <QByteArray>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "ArExceptions.h"

class QWidget;
class QPrinter;

// ---------------------------------------------------------------- messages and dialogs

// Every dialog the helpers show goes through this service so that tests can replace it
// with a scripted one and nothing ever blocks in a modal loop.
class TMessageService
{
public:
    virtual ~TMessageService() = default;
    virtual bool Confirm(const QString& message) = 0;
    virtual void Info(const QString& message) = 0;
    virtual void Warning(const QString& message) = 0;
    virtual void Error(const QString& message) = 0;
    // Empty result: cancelled.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                 const QString& filter) = 0;
    virtual QString ExistingDirectory(QWidget* parent, const QString& caption,
                                      const QString& dir) = 0;
    // The printer that prints without a dialog (the default printer). The caller owns it.
    virtual QPrinter* DefaultPrinter() = 0;
    // The print dialog: true and a configured printer when the user confirms.
    virtual bool SetupPrinter(QWidget* parent, QPrinter& printer) = 0;
};

TMessageService* MessageService();
// Installs a service (not owned); nullptr restores the default one.
void SetMessageService(TMessageService* service);
// The service used when none is installed: the error output until the windowing layer
// installs its dialogs (InstallDialogMessageService).
void SetDefaultMessageService(TMessageService* service);

bool Confirm(const QString& message);
void ShowInfo(const QString& message);
void ShowWarning(const QString& message, bool stop = false);
void ShowError(const QString& message, bool stop = false);

// ---------------------------------------------------------------- SQL quoting

QString QuoteSQL(const QString& text);
QString FloatToSQL(double value);
QString QuoteFloat(double value);
QString QuoteTimestamp(const QDateTime& value);
QString QuoteDateAndTime(const QDateTime& date, const QDateTime& time);
QString QuoteDate(const QString& format, const QDateTime& value);

// ---------------------------------------------------------------- dates

// Day 0 of the date-time scale (30 December 1899 00:00), the value of an empty date-time.
QDateTime DateTimeZero();

// Formats with the letters of the classic date formatting: yyyy yy mmmm mmm mm m dddd ddd
// dd d hh h nn n ss s zzz am/pm, "quoted" and 'quoted' literals; "m" after an hour is
// minutes.
QString FormatDateTime(const QString& format, const QDateTime& value);
QString FormatDateOnly(const QString& format, const QDateTime& value);
QString FormatDateAndTime(const QString& format, const QDateTime& date, const QDateTime& time);
QDateTime AddSeconds(qint64 count, const QDateTime& value);
QDateTime FirstDayOfMonth(const QDateTime& value);
QDateTime LastDayOfMonth(const QDateTime& value);
// The period buttons of the list and report screens: a whole month or one day, stepped from
// the period that starts on `from`, or taken around `today`.
enum TPeriodStep
{
    psPrevMonth,
    psThisMonth,
    psNextMonth,
    psPrevDay,
    psToday,
    psNextDay
};
void StepPeriod(TPeriodStep step, const QDate& today, QDate& from, QDate& to);

// Switches the long day and month names used by FormatDateTime to Indonesian.
void SetIndonesianNames();
QStringList IndonesianDayNames();   // Sunday first
QStringList IndonesianMonthNames(); // January first
QString LongDayName(int dayOfWeek); // 1 = Monday ... 7 = Sunday, as QDate
QString LongMonthName(int month);   // 1 = January

// ---------------------------------------------------------------- environment, processes

QString EnvVar(const QString& name);
QString ComputerName();

struct TRunResult
{
    int ExitCode = 0;
    bool Crashed = false;
    QByteArray StdOut;
    QByteArray StdErr;
};

// Starts a program with its arguments; throws Exception with the system's message when it
// cannot start. With wait, it waits for the end while the user interface keeps repainting.
// Input, when given, is written to the program's standard input.
TRunResult RunProgram(const QString& file, const QStringList& arguments, bool wait,
                      const QProcessEnvironment& environment =
                          QProcessEnvironment::systemEnvironment(),
                      const QByteArray* input = nullptr, const QString& outputFile = QString());

// ---------------------------------------------------------------- secrets

QByteArray InvertBytes(const QByteArray& bytes);
// MD5 of the text's UTF-8 bytes, 32 upper-case hexadecimal digits.
QString MD5Hex(const QString& text);
