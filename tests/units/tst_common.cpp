/*
 * Unit tests for the shared helpers: SQL quoting of text, numbers and times; date formatting with
 * Indonesian names; month and period arithmetic; byte inversion and hashing; message dialogs; and
 * running an outside program. Most tests are table-driven, with the _data slot filling rows that
 * the matching slot reads with QFETCH. One test writes through the real test server to check that
 * quoted text comes back exactly as it went in. The dialog tests use TScriptedMessages, which
 * answers from a script and records each message shown.
 */
#include "ArDBModule.h"
#include "CommonUnit.h"
#include "DialogService.h"
#include "ScriptedMessages.h"
#include "TestServer.h"

#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    void stepPeriod_data();
    void stepPeriod();
    void quoteSQL_data();
    void quoteSQL();
    void quotedTextSurvivesTheServer_data();
    void quotedTextSurvivesTheServer();
    void floatToSQL_data();
    void floatToSQL();
    void timestampQuoting();
    void formatDateTime_data();
    void formatDateTime();
    void monthBoundaries_data();
    void monthBoundaries();
    void invertBytesIsItsOwnInverse();
    void md5Hex();
    void confirmAndStop();
    void checkRequiredBringsHiddenPageForward();
    void runProgram();
};

// Besides doubling the single quote, QuoteSQL doubles a backslash. In the last row, \' becomes
// \\'', so the backslash cannot escape the quote and the whole text stays inside one literal.
void TestCommon::quoteSQL_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "Bandara" << "'Bandara'";
    QTest::newRow("quote") << "O'Brien" << "'O''Brien'";
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("backslash") << "a\\b" << "'a\\\\b'";
    QTest::newRow("escape attempt") << "\\' OR 1=1 -- " << "'\\\\'' OR 1=1 -- '";
}

void TestCommon::quoteSQL()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteSQL(text), quoted);
}

void TestCommon::quotedTextSurvivesTheServer_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote and backslash") << "\\' OR 1=1 -- ";
    QTest::newRow("trailing backslash") << "C:\\data\\";
    QTest::newRow("quotes") << "O'Brien ''x'' \"y\"";
    QTest::newRow("unicode") << QString::fromUtf8("Kopi ☕ dan é");
    QTest::newRow("line breaks") << "baris 1\r\nbaris 2\ttab";
}

// The table is made once, on the first row, and kept in a static for the later rows. Each row
// empties it, inserts the quoted text and looks it up with the same quoting, so both the stored
// value and an exact one-row match must hold.
void TestCommon::quotedTextSurvivesTheServer()
{
    QFETCH(QString, text);
    static QSqlDatabase db = [] {
        QSqlDatabase d = testsupport::FreshDatabase(testsupport::DatabaseNameForThisProgram());
        ExecOn(d, "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s TEXT)");
        return d;
    }();
    ExecOn(db, "DELETE FROM t");
    ExecOn(db, "INSERT INTO t (s) VALUES (" + QuoteSQL(text) + ")");
    QSqlQuery q(db);
    QVERIFY(q.exec("SELECT s, COUNT(*) FROM t WHERE s = " + QuoteSQL(text)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), text);
    QCOMPARE(q.value(1).toInt(), 1);
}

// Whole numbers lose any trailing .0 and fractions keep only their own digits: 7400.0 gives 7400
// and 0.05 gives 0.05.
void TestCommon::floatToSQL_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 12.5 << "12.5";
    QTest::newRow("whole") << 7400.0 << "7400";
    QTest::newRow("negative") << -250.75 << "-250.75";
    QTest::newRow("large") << 1250000.0 << "1250000";
    QTest::newRow("tiny") << 0.05 << "0.05";
    QTest::newRow("zero") << 0.0 << "0";
}

void TestCommon::floatToSQL()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // A workstation whose decimal separator is the comma must still write a dot.
    const QLocale saved;
    // saved holds the locale in force before this row and is set back at the end, so the rows that
    // follow start from it.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    QCOMPARE(FloatToSQL(value), text);
    QCOMPARE(QuoteFloat(value), "'" + text + "'");
    QLocale::setDefault(saved);
}

// These formats use nn for minutes and mm for months. QuoteDateAndTime takes the date from its
// first argument and the time from its second, giving 29 February with 07:08:09. FormatDateOnly
// zeroes the time. Seventeen hours after 07:08:09 on 5 January is 00:08:09 on 6 January.
void TestCommon::timestampQuoting()
{
    const QDateTime t(QDate(2016, 1, 5), QTime(7, 8, 9));
    QCOMPARE(QuoteTimestamp(t), QString("'2016-01-05 07:08:09'"));
    QCOMPARE(QuoteDate("yyyy-mm-dd", t), QString("'2016-01-05'"));
    QCOMPARE(QuoteDateAndTime(QDateTime(QDate(2016, 2, 29), QTime(23, 59, 59)), t),
             QString("'2016-02-29 07:08:09'"));
    QCOMPARE(FormatDateOnly("yyyy-mm-dd hh:nn:ss", t), QString("2016-01-05 00:00:00"));
    QCOMPARE(AddSeconds(3600 * 17, t), QDateTime(QDate(2016, 1, 6), QTime(0, 8, 9)));
}

// mm means month unless it follows an hour, as in hh:mm:ss, where it gives the minutes. Text in
// double quotes is copied as it stands. mmmm and dddd give Indonesian names once
// SetIndonesianNames has run.
void TestCommon::formatDateTime_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("long date") << "dd mmmm yyyy" << "05 Januari 2016";
    QTest::newRow("day name") << "dddd, d mmmm yyyy" << "Selasa, 5 Januari 2016";
    QTest::newRow("time HH:nn") << "HH:nn" << "07:08";
    QTest::newRow("m after hour is minutes") << "hh:mm:ss" << "07:08:09";
    QTest::newRow("quoted literal") << "\"Tgl\" dd/mm/yy" << "Tgl 05/01/16";
    QTest::newRow("yymmdd") << "yymmdd" << "160105";
}

void TestCommon::formatDateTime()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    SetIndonesianNames();
    QCOMPARE(FormatDateTime(format, QDateTime(QDate(2016, 1, 5), QTime(7, 8, 9))), text);
}

// Both boundaries keep the input's time of day. February 2016 is a leap month, so its last day is
// the 29th.
void TestCommon::monthBoundaries_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    const QTime t(10, 30);
    QTest::newRow("march") << QDateTime(QDate(2016, 3, 15), t) << QDateTime(QDate(2016, 3, 1), t)
                           << QDateTime(QDate(2016, 3, 31), t);
    QTest::newRow("leap february") << QDateTime(QDate(2016, 2, 10), t)
                                   << QDateTime(QDate(2016, 2, 1), t)
                                   << QDateTime(QDate(2016, 2, 29), t);
    QTest::newRow("december") << QDateTime(QDate(2015, 12, 31), t)
                              << QDateTime(QDate(2015, 12, 1), t)
                              << QDateTime(QDate(2015, 12, 31), t);
}

void TestCommon::monthBoundaries()
{
    QFETCH(QDateTime, value);
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, last);
    QCOMPARE(FirstDayOfMonth(value), first);
    QCOMPARE(LastDayOfMonth(value), last);
}

// The first byte becomes 255 - 'k', the length is kept, and applying InvertBytes twice gives the
// password back.
void TestCommon::invertBytesIsItsOwnInverse()
{
    const QByteArray password = "kopi417";
    const QByteArray scrambled = InvertBytes(password);
    QCOMPARE(scrambled.size(), password.size());
    QCOMPARE(static_cast<unsigned char>(scrambled[0]), static_cast<unsigned char>(255 - 'k'));
    QCOMPARE(InvertBytes(scrambled), password);
}

// MD5Hex returns the digest as 32 uppercase hexadecimal digits.
void TestCommon::md5Hex()
{
    QCOMPARE(MD5Hex(""), QString("D41D8CD98F00B204E9800998ECF8427E"));
    QCOMPARE(MD5Hex("admin"), QString("21232F297A57A5A743894A0E4A801FC3"));
}

// Answers are handed out in order, one per Confirm, and once they run out the dialog counts as No.
// ShowWarning and ShowError throw EAbort only when their second argument is true. Each call is
// still counted by kind, giving two warnings and one error.
void TestCommon::confirmAndStop()
{
    TScriptedMessages messages;
    messages.Answers = {true, false};
    QVERIFY(Confirm("Lanjut?"));
    QVERIFY(!Confirm("Lanjut?"));
    QVERIFY(!Confirm("Tidak ada jawaban")); // a closed dialog counts as No
    ShowInfo("info");
    ShowWarning("tidak berhenti");
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowWarning("berhenti", true));
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowError("berhenti", true));
    QCOMPARE(messages.Count("warning"), 2);
    QCOMPARE(messages.Count("error"), 1);
}

// The edit sits on the second tab, which is hidden. Called with false, CheckRequired returns true
// and shows nothing, though the edit is empty. Called with true, it switches to the tab holding
// the edit, shows a message built from the caption, gives the edit focus and throws EAbort.
void TestCommon::checkRequiredBringsHiddenPageForward()
{
    TScriptedMessages messages;
    QTabWidget tabs;
    auto* first = new QWidget;
    auto* second = new QWidget;
    auto* edit = new QLineEdit(second);
    tabs.addTab(first, "Umum");
    tabs.addTab(second, "Alamat");
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QCOMPARE(tabs.currentIndex(), 0);
    QVERIFY(CheckRequired(edit, "Alamat", false));
    QCOMPARE(messages.Shown.size(), 0);
    QVERIFY_THROWS_EXCEPTION(EAbort, CheckRequired(edit, "Alamat", true));
    QCOMPARE(tabs.currentIndex(), 1);
    QCOMPARE(messages.LastText(), QString("Alamat harus diisi"));
    // Focus arrives through the event loop, so QTRY_VERIFY waits for it instead of checking once.
    QTRY_VERIFY(edit->hasFocus());
}

// A nonzero exit code is returned in ExitCode rather than thrown, with the two output streams kept
// apart, while a program that cannot be found throws Exception.
void TestCommon::runProgram()
{
    const TRunResult ok = RunProgram("sh", {"-c", "echo halo; echo salah >&2; exit 3"}, true);
    QCOMPARE(ok.ExitCode, 3);
    QCOMPARE(ok.StdOut.trimmed(), QByteArray("halo"));
    QCOMPARE(ok.StdErr.trimmed(), QByteArray("salah"));
    QVERIFY_THROWS_EXCEPTION(Exception, RunProgram("/tidak/ada/program", {}, true));
}

// Every row steps from the same today, 10 February 2024. psThisMonth and psToday use that day and
// ignore from, while the other steps move from from. Month steps give the whole month, first to
// last day. Day steps give one day as both ends, crossing month and year ends.
void TestCommon::stepPeriod_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    const QDate d = QDate(2026, 1, 15);
    QTest::newRow("previous month over the year") << int(psPrevMonth) << d << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    QTest::newRow("next month from the last day") << int(psNextMonth) << QDate(2026, 1, 31) << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    QTest::newRow("this month of today, leap") << int(psThisMonth) << d << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("previous day over the month") << int(psPrevDay) << QDate(2026, 3, 1) << QDate(2026, 2, 28) << QDate(2026, 2, 28);
    QTest::newRow("next day over the year") << int(psNextDay) << QDate(2026, 12, 31) << QDate(2027, 1, 1) << QDate(2027, 1, 1);
    QTest::newRow("today") << int(psToday) << d << QDate(2024, 2, 10) << QDate(2024, 2, 10);
}

void TestCommon::stepPeriod()
{
    QFETCH(int, step);
    QFETCH(QDate, from);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QDate to = from.addDays(3); // the end of the period before plays no part
    // from and to are passed by reference, and both are overwritten with the new period.
    StepPeriod(TPeriodStep(step), QDate(2024, 2, 10), from, to);
    QCOMPARE(from, first);
    QCOMPARE(to, last);
}

QTEST_MAIN(TestCommon)
#include "tst_common.moc"
