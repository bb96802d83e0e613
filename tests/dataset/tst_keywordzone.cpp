// The keyword search of dates and times where the local clock changes to summer time: a
// time that falls in the hour the clock skips does not read as written, so its text must
// not be taken from the bytes as read. The program runs on such a zone's clock.

#include "ArConnection.h"
#include "ArDataSet.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace testsupport;

class TestKeywordZone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keywordReadsLocalTimes_data();
    void keywordReadsLocalTimes();

private:
    QSqlDatabase FDB;
};

void TestKeywordZone::initTestCase()
{
    QVERIFY2(QTimeZone::systemTimeZone().hasTransitions(),
             "the zone with summer time is not in use");
    FDB = FreshDatabase(DatabaseNameForThisProgram());
    ExecOn(FDB, "CREATE TABLE jam (id INT PRIMARY KEY, waktu DATETIME, waktu3 DATETIME(3), "
                "tgl DATE)");
    ExecOn(FDB, "INSERT INTO jam VALUES "
                "(1, '2024-03-31 02:30:00', '2024-03-31 02:30:00.500', '2024-03-31'), "
                "(2, '2024-03-31 01:59:59', NULL, '2024-03-31'), "
                "(3, '2024-10-27 02:30:00', '2024-10-27 02:30:00.250', '2024-10-27'), "
                "(4, '2024-06-01 12:00:00', '2024-03-30 02:30:00.000', '2024-06-01')");
}

void TestKeywordZone::keywordReadsLocalTimes_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("skipped hour as written") << "02:30";
    QTest::newRow("hour after the skipped one") << "03:30";
    QTest::newRow("day of the change") << "2024-03-31 0";
    QTest::newRow("hour that comes twice") << "2024-10-27 02:30:00";
    QTest::newRow("ordinary day") << "2024-06-01 12:00:00|";
    QTest::newRow("day before the change") << "2024-03-30 02:30:00";
    QTest::newRow("pipe alone") << "|";
}

void TestKeywordZone::keywordReadsLocalTimes()
{
    // Against the plain definition: each field's text (TextOf) followed by "|", lower case.
    QFETCH(QString, keyword);
    for (bool native : {true, false}) {
        TArDataSet::SetNativeLoading(native);
        TArDataSet ds;
        ds.SetConnection(FDB);
        ds.SetSQL("SELECT * FROM jam ORDER BY id");
        ds.Open();
        QStringList expected;
        for (int row = 0; row < ds.RecordCount(); ++row) {
            QString text;
            for (int i = 0; i < ds.FieldCount(); ++i)
                text += ds.Fields(i)->TextOf(ds.RowValue(row, i)) + QLatin1Char('|');
            if (text.toLower().contains(keyword.toLower()))
                expected << ds.RowValue(row, 0).toString();
        }
        ds.SetKeyword(keyword);
        QStringList ids;
        for (int row = 0; row < ds.RecordCount(); ++row)
            ids << ds.RowValue(row, 0).toString();
        QCOMPARE(ids, expected);
    }
    TArDataSet::SetNativeLoading(true);
}

int main(int argc, char** argv)
{
    // The local clock of a zone with summer time, set before anything reads it.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    TestKeywordZone test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keywordzone.moc"
