// The counter rows of the numbered documents: created when missing, never reset.

#include "ArDBModule.h"
#include "NumberingUnit.h"
#include "SettingsFixture.h"

#include <QTest>

using namespace settingstest;

// Every row clears tempnomor, optionally seeds one row, then runs SetupNumbering twice and expects
// the same "idnomor|tabel|noakhir|prefix" rows after each run, so the setup must leave an already
// set-up table unchanged.
class TestNumbering : public QObject
{
    Q_OBJECT

private:
    QSqlDatabase FDb;
    TArDB* FArDB = nullptr;

private slots:
    void initTestCase()
    {
        FDb = SchemaDatabase();
        FArDB = new TArDB(this);
    }

    void setupNumbering_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("after");

        // The rows expect a row with prefix SW, or the row with id 1, to be renamed Sewa while its
        // id, counter and prefix are kept, a new row 1 to be added only when neither exists, and
        // rows of other kinds to stay as they are.
        QTest::newRow("empty table gets one row") << QString() << QStringList{"1|Sewa|0|SW"};
        QTest::newRow("counter reached so far stays")
            << "insert into tempnomor values (1, 'Nota', 57, 'SW')" << QStringList{"1|Sewa|57|SW"};
        QTest::newRow("row 1 with another prefix keeps it")
            << "insert into tempnomor values (1, 'Sewa', 8, 'SX')" << QStringList{"1|Sewa|8|SX"};
        QTest::newRow("hand-made row with prefix SW is taken over")
            << "insert into tempnomor values (4, 'Lain', 9, 'SW')" << QStringList{"4|Sewa|9|SW"};
        QTest::newRow("other kinds untouched")
            << "insert into tempnomor values (2, 'Nota', 3, 'NT')"
            << QStringList{"1|Sewa|0|SW", "2|Nota|3|NT"};
    }

    void setupNumbering()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, after);

        Exec(FDb, "delete from tempnomor");
        if (!before.isEmpty()) Exec(FDb, before);
        SetupNumbering(&FDb);
        const QString sql = QStringLiteral(
            "select idnomor, tabel, noakhir, prefix from tempnomor order by idnomor");
        QCOMPARE(Rows(FDb, sql), after);
        SetupNumbering(&FDb); // every opening of the settings dialog runs it again
        QCOMPARE(Rows(FDb, sql), after);
    }

    void missingTableFails()
    {
        Exec(FDb, "rename table tempnomor to tempnomor_away");
        // The guard renames the table back even when the check fails, so later tests still find
        // tempnomor; without the table SetupNumbering must throw EDatabaseError.
        auto restore =
            qScopeGuard([this] { Exec(FDb, "rename table tempnomor_away to tempnomor"); });
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SetupNumbering(&FDb));
    }
};

QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
