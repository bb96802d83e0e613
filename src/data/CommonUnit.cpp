/*
 * Gathers shared helpers: the base of the exception types and the routing of messages and
 * questions to a replaceable service. It also holds SQL literal quoting, date formatting from
 * letter patterns with Indonesian or English names, stepping of report periods, running external
 * programs, byte inversion and MD5 hashing. Messages go through gService, which falls back to
 * gDefault and, failing that, to a console service that prints to the error output. ShowWarning
 * and ShowError with stop throw EAbort after the message, which Guarded ends without a further
 * report. Every date quoting and formatting function here ends in FormatDateTime.
 */
#include "CommonUnit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <cstdio>

// ---------------------------------------------------------------- exceptions

Exception::Exception(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message)
{
}

// EAbort is caught silently by Guarded, so code after a stopping message never runs.
void Abort() { throw EAbort(); }

// ---------------------------------------------------------------- messages

namespace {
// Without a windowing layer (the command-line tools, tests of the data layer) messages go to
// the error output and questions are answered No, so nothing ever waits for a person.
class TConsoleMessageService : public TMessageService
{
public:
    // Answers every question No so nothing blocks waiting for input. File choices come back empty
    // and there is no printer.
    bool Confirm(const QString& message) override
    {
        Print("Konfirmasi", message);
        return false;
    }
    void Info(const QString& message) override { Print("Informasi", message); }
    void Warning(const QString& message) override { Print("Peringatan", message); }
    void Error(const QString& message) override { Print("Kesalahan", message); }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return QString();
    }
    QString ExistingDirectory(QWidget*, const QString&, const QString&) override
    {
        return QString();
    }
    QPrinter* DefaultPrinter() override { return nullptr; }
    bool SetupPrinter(QWidget*, QPrinter&) override { return false; }

private:
    static void Print(const char* title, const QString& message)
    {
        std::fprintf(stderr, "%s: %s\n", title, message.toLocal8Bit().constData());
    }
};

// gService is where messages go, and gDefault is what it returns to when a service is removed.
TConsoleMessageService gConsole;
TMessageService* gDefault = &gConsole;
TMessageService* gService = &gConsole;
} // namespace

TMessageService* MessageService() { return gService; }
// Null restores the current default rather than leaving no service.
void SetMessageService(TMessageService* service) { gService = service ? service : gDefault; }
void SetDefaultMessageService(TMessageService* service)
{
    // A service set through SetMessageService stays in place. Only when the default itself is
    // active does a new default take effect at once, and null makes the console the default again.
    const bool wasDefault = gService == gDefault;
    gDefault = service ? service : &gConsole;
    if (wasDefault) gService = gDefault;
}

bool Confirm(const QString& message) { return gService->Confirm(message); }
void ShowInfo(const QString& message) { gService->Info(message); }
void ShowWarning(const QString& message, bool stop)
{
    gService->Warning(message);
    if (stop) Abort();
}
void ShowError(const QString& message, bool stop)
{
    gService->Error(message);
    if (stop) Abort();
}

// ---------------------------------------------------------------- SQL quoting

QString QuoteSQL(const QString& text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('\'');
    // Example: O'Brien becomes 'O''Brien', and a\b becomes 'a\\b'.
    for (QChar c : text) {
        // MySQL also treats a backslash in a literal as an escape: double it as well, so no
        // text can end the literal early.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\')) result += c;
        result += c;
    }
    result += QLatin1Char('\'');
    return result;
}

// Uses fifteen significant digits in g format: 0.1 gives 0.1, while very large or very small
// values use exponent form, such as 1e+20.
QString FloatToSQL(double value)
{
    // QString::number never uses the locale, so the separator is always ".".
    return QString::number(value, 'g', 15);
}

QString QuoteFloat(double value) { return QuoteSQL(FloatToSQL(value)); }

QString QuoteTimestamp(const QDateTime& value)
{
    // In this pattern nn is minutes and mm is the month, since mm follows yyyy- rather than an
    // hour.
    return QuoteSQL(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value));
}

QString QuoteDateAndTime(const QDateTime& date, const QDateTime& time)
{
    return QuoteSQL(FormatDateAndTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), date, time));
}

QString QuoteDate(const QString& format, const QDateTime& value)
{
    return QuoteSQL(FormatDateOnly(format, value));
}

// ---------------------------------------------------------------- dates

namespace {
// Set by SetIndonesianNames and never reset here. It switches long day and month names away from
// the C locale's English ones.
bool gIndonesianNames = false;

const QStringList kDays = {"Ahad", "Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"};
const QStringList kMonths = {"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                             "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
const QStringList kShortMonths = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                  "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
const QStringList kShortDays = {"Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"};

QString Pad(int value, int width) { return QString::number(value).rightJustified(width, '0'); }
} // namespace

QDateTime DateTimeZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

void SetIndonesianNames() { gIndonesianNames = true; }
QStringList IndonesianDayNames() { return kDays; }
QStringList IndonesianMonthNames() { return kMonths; }

QString LongDayName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7) return QString();
    // Qt numbers Monday 1 to Sunday 7. Taking % 7 turns Sunday into index 0, the first name in the
    // list.
    if (gIndonesianNames) return kDays[dayOfWeek % 7];
    return QLocale::c().dayName(dayOfWeek, QLocale::LongFormat);
}

QString LongMonthName(int month)
{
    if (month < 1 || month > 12) return QString();
    if (gIndonesianNames) return kMonths[month - 1];
    return QLocale::c().monthName(month, QLocale::LongFormat);
}

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    const int n = format.size();
    int i = 0;
    // Counts how many letters from position i equal c, ignoring case, so MMM and mmm mean the
    // same.
    auto count = [&](QChar c) {
        int k = i;
        while (k < n && format[k].toLower() == c) ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        // Text between double or single quotes is copied as it is. An unclosed quote runs to the
        // end of the format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = format.indexOf(c, i + 1);
            if (end < 0) end = n;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // An a that starts neither am/pm nor a/p falls through and is copied as literal text.
        if (lc == QLatin1Char('a')) {
            if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                i += 5;
                continue;
            }
            if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
                i += 3;
                continue;
            }
        }
        const int k = count(lc);
        // One or two y give two digits; three or more give four.
        if (lc == QLatin1Char('y')) {
            out += k <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
            afterHour = false;
        } else if (lc == QLatin1Char('m')) {
            // Example: hh:mm at 9:05 gives 09:05, because the colon leaves afterHour set. Three or
            // more m after an hour still mean the month.
            if (afterHour && k <= 2) {
                out += k == 2 ? Pad(t.minute(), 2) : QString::number(t.minute());
            } else if (k >= 4) {
                out += LongMonthName(d.month());
            } else if (k == 3) {
                // Short month and day names are always the Indonesian ones, whatever
                // SetIndonesianNames says. An invalid date gives nothing.
                out += d.isValid() ? kShortMonths[d.month() - 1] : QString();
            } else {
                out += k == 2 ? Pad(d.month(), 2) : QString::number(d.month());
            }
            afterHour = false;
        } else if (lc == QLatin1Char('d')) {
            if (k >= 4) out += LongDayName(d.dayOfWeek());
            else if (k == 3) out += d.isValid() ? kShortDays[d.dayOfWeek() % 7] : QString();
            else out += k == 2 ? Pad(d.day(), 2) : QString::number(d.day());
            afterHour = false;
        } else if (lc == QLatin1Char('h')) {
            out += k >= 2 ? Pad(t.hour(), 2) : QString::number(t.hour());
            afterHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += k >= 2 ? Pad(t.minute(), 2) : QString::number(t.minute());
            afterHour = false;
        } else if (lc == QLatin1Char('s')) {
            out += k >= 2 ? Pad(t.second(), 2) : QString::number(t.second());
            afterHour = false;
        } else if (lc == QLatin1Char('z')) {
            out += k >= 3 ? Pad(t.msec(), 3) : QString::number(t.msec());
            afterHour = false;
        } else {
            // Any other character, with its repeats, is copied as it is and leaves afterHour
            // unchanged.
            out += format.mid(i, k > 0 ? k : 1);
            i += k > 0 ? k : 1;
            continue;
        }
        i += k;
    }
    return out;
}

QString FormatDateOnly(const QString& format, const QDateTime& value)
{
    // The time is set to midnight, so any time letters in the format print zeros.
    return FormatDateTime(format, QDateTime(value.date(), QTime(0, 0)));
}

QString FormatDateAndTime(const QString& format, const QDateTime& date, const QDateTime& time)
{
    return FormatDateTime(format, QDateTime(date.date(), time.time()));
}

QDateTime AddSeconds(qint64 count, const QDateTime& value) { return value.addSecs(count); }

QDateTime FirstDayOfMonth(const QDateTime& value)
{
    // The time of day is kept; only the day changes.
    return QDateTime(QDate(value.date().year(), value.date().month(), 1), value.time());
}

QDateTime LastDayOfMonth(const QDateTime& value)
{
    const QDate first(value.date().year(), value.date().month(), 1);
    // Going to next month's first day and back one day gives the right length for every month,
    // leap years included.
    return QDateTime(first.addMonths(1).addDays(-1), value.time());
}

void StepPeriod(TPeriodStep step, const QDate& today, QDate& from, QDate& to)
{
    // Month steps move from the month of from, not of today. Only psThisMonth uses today.
    const QDate month(from.year(), from.month(), 1);
    switch (step) {
    case psPrevMonth:
    case psThisMonth:
    case psNextMonth: {
        // Example: with from on the 15th of a month, psNextMonth gives the 1st through the last
        // day of the following month.
        from = step == psThisMonth ? QDate(today.year(), today.month(), 1)
                                   : month.addMonths(step == psPrevMonth ? -1 : 1);
        to = from.addMonths(1).addDays(-1);
        return;
    }
    case psPrevDay:
    case psNextDay:
        // Day steps move from by one day and set to equal to it, whatever to was before.
        from = to = from.addDays(step == psPrevDay ? -1 : 1);
        return;
    case psToday:
        from = to = today;
        return;
    }
}

// ---------------------------------------------------------------- environment, processes

QString EnvVar(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }

QString ComputerName()
{
    // COMPUTERNAME is read first, and the host name is used where it is not set.
    const QString name = EnvVar(QStringLiteral("COMPUTERNAME"));
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

TRunResult RunProgram(const QString& file, const QStringList& arguments, bool wait,
                      const QProcessEnvironment& environment, const QByteArray* input,
                      const QString& outputFile)
{
    TRunResult result;
    if (!wait) {
        // When detached, the environment, input and output file are not used, and the result keeps
        // its defaults.
        if (!QProcess::startDetached(file, arguments))
            throw Exception(QStringLiteral("Program tidak dapat dijalankan: %1").arg(file));
        return result;
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
    process.start(file, arguments);
    // Waits without a time limit for the program to start. A program that cannot start throws with
    // Qt's error text.
    if (!process.waitForStarted(-1))
        throw Exception(QStringLiteral("%1: %2").arg(file, process.errorString()));
    if (input) {
        process.write(*input);
        // Closing the write channel lets the program see the end of its input.
        process.closeWriteChannel();
    }
    // Wait in short steps so that the windows keep repainting meanwhile.
    while (!process.waitForFinished(50)) {
        // waitForFinished also returns false when the process is no longer running, so this check
        // ends the loop instead of spinning.
        if (process.state() == QProcess::NotRunning) break;
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        // With an output file, standard output goes to that file and StdOut stays empty.
        if (outputFile.isEmpty()) result.StdOut += process.readAllStandardOutput();
        result.StdErr += process.readAllStandardError();
    }
    // Whatever arrived after the last step is collected once more.
    if (outputFile.isEmpty()) result.StdOut += process.readAllStandardOutput();
    result.StdErr += process.readAllStandardError();
    result.Crashed = process.exitStatus() == QProcess::CrashExit;
    result.ExitCode = process.exitCode();
    return result;
}

// ---------------------------------------------------------------- secrets

QByteArray InvertBytes(const QByteArray& bytes)
{
    QByteArray out(bytes);
    // Every bit is flipped, so applying it twice returns the original bytes.
    for (char& c : out) c = static_cast<char>(~static_cast<unsigned char>(c));
    return out;
}

QString MD5Hex(const QString& text)
{
    // The UTF-8 bytes of the text are hashed, and the result is 32 uppercase hex digits.
    return QString::fromLatin1(
               QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex())
        .toUpper();
}
