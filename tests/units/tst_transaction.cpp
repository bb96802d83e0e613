// The one retry routine every save stands on, on the real server: which errors rerun the
// whole transaction and which end it, a real lock wait against another workstation, the
// look-up after a connection lost during COMMIT, and the limit of attempts.

#include "ArConnection.h"
#include "ArTransaction.h"
#include "TestServer.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <future>
#include <thread>

using namespace testsupport;

namespace {
// Another workstation's connection to the same database.
QSqlDatabase Connect(const QString& name)
{
    const ServerInfo server = Server();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(kDriverName, name);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setPassword(server.Password);
    db.setDatabaseName(DatabaseNameForThisProgram());
    OpenConnection(db);
    return db;
}
} // namespace

class TestTransaction : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void errors_data();
    void errors();
    void realLockWaitReruns();
    void lostAtCommit_data();
    void lostAtCommit();
    void givesUpAfterTheLimit();

private:
    QStringList RowsOf(const QString& sql) { return QueryRows(FDB, sql); }
    QSqlDatabase FDB;
};

void TestTransaction::initTestCase()
{
    FDB = FreshDatabase(DatabaseNameForThisProgram(), "transaksi");
    ExecOn(FDB, "CREATE TABLE hitung (id INT PRIMARY KEY, n INT NOT NULL, UNIQUE KEY n (n)) "
                "ENGINE=InnoDB");
}

void TestTransaction::init()
{
    ExecOn(FDB, "DELETE FROM hitung");
}

void TestTransaction::errors_data()
{
    // The error the first attempt meets just before COMMIT.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("retryDuplicates"); // the work generates its own key
    QTest::addColumn<int>("attempts");         // 0: thrown, nothing written
    QTest::newRow("deadlock or cluster conflict") << 1213 << "Deadlock" << false << 2;
    QTest::newRow("lock wait timeout") << 1205 << "Lock wait" << false << 2;
    QTest::newRow("duplicate number the work generates")
        << 1062 << "Duplicate entry '1' for key 'PRIMARY'" << true << 2;
    QTest::newRow("duplicate of another unique key")
        << 1062 << "Duplicate entry '5' for key 'n'" << true << 0;
    QTest::newRow("duplicate where nothing is generated")
        << 1062 << "Duplicate entry '1' for key 'PRIMARY'" << false << 0;
    QTest::newRow("any other error") << 1452 << "foreign key" << false << 0;
}

void TestTransaction::errors()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    QFETCH(bool, retryDuplicates);
    QFETCH(int, attempts);
    TRetryPolicy policy;
    policy.BackoffMs = 1;
    if (retryDuplicates) policy.RetryAlso = IsDuplicatePrimaryKey;
    QList<int> seen;
    policy.OnRetry = [&](int, int number) { seen << number; };
    int runs = 0;
    policy.BeforeCommit = [&](QSqlDatabase&) {
        if (runs == 1) throw EDatabaseError(error, message);
    };
    const auto work = [&](TArTransaction& transaction) {
        ++runs;
        ExecOn(transaction.Database(), "INSERT INTO hitung VALUES (1, 5)");
    };
    if (attempts == 0) {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, RunTransaction(work, policy, &FDB));
        QCOMPARE(RowsOf("SELECT COUNT(*) FROM hitung"), QStringList{"0"});
        QVERIFY(seen.isEmpty());
        return;
    }
    QCOMPARE(RunTransaction(work, policy, &FDB), attempts);
    QCOMPARE(seen, QList<int>{error});
    // The first attempt was rolled back; the row is there once.
    QCOMPARE(RowsOf("SELECT id, n FROM hitung"), QStringList{"1|5"});
}

void TestTransaction::realLockWaitReruns()
{
    // Another workstation holds the row longer than this one waits: the first attempt gives
    // up on the lock, the transaction runs again and goes through once the row is free.
    ExecOn(FDB, "INSERT INTO hitung VALUES (1, 0)");
    ExecOn(FDB, "SET SESSION innodb_lock_wait_timeout = 1");
    const ServerInfo server = Server();
    std::promise<void> locked;
    std::thread other([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QMYSQL", "lain");
            db.setHostName(server.Host);
            db.setPort(server.Port);
            db.setUserName(server.User);
            db.setPassword(server.Password);
            db.setDatabaseName(DatabaseNameForThisProgram());
            if (db.open()) {
                QSqlQuery q(db);
                q.exec("START TRANSACTION");
                q.exec("UPDATE hitung SET n = n + 1 WHERE id = 1");
                locked.set_value();
                QThread::msleep(1500);
                q.exec("COMMIT");
                db.close();
            } else {
                locked.set_value();
            }
        }
        QSqlDatabase::removeDatabase("lain");
    });
    locked.get_future().wait();
    TRetryPolicy policy;
    QList<int> seen;
    policy.OnRetry = [&](int, int number) { seen << number; };
    policy.BackoffMs = 200;
    const int attempts = RunTransaction(
        [](TArTransaction& transaction) {
            ExecOn(transaction.Database(), "UPDATE hitung SET n = n + 10 WHERE id = 1");
        },
        policy, &FDB);
    other.join();
    ExecOn(FDB, "SET SESSION innodb_lock_wait_timeout = DEFAULT");
    QVERIFY(attempts >= 2);
    QVERIFY(seen.contains(1205));
    // Both changes, each once.
    QCOMPARE(RowsOf("SELECT n FROM hitung"), QStringList{"11"});
}

void TestTransaction::lostAtCommit_data()
{
    QTest::addColumn<bool>("withLookUp");
    QTest::addColumn<bool>("foundStored");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("rows");
    // The server rolled the transaction back: looked up, not found, written once more.
    QTest::newRow("looked up, not there: runs again") << true << false << 2 << "1";
    // The look-up says it arrived: nothing runs again (whatever it finds is believed).
    QTest::newRow("looked up, there: done") << true << true << 1 << "0";
    // Work that may be repeated runs again.
    QTest::newRow("no look-up: runs again") << false << false << 2 << "1";
}

void TestTransaction::lostAtCommit()
{
    QFETCH(bool, withLookUp);
    QFETCH(bool, foundStored);
    QFETCH(int, attempts);
    QFETCH(QString, rows);
    QSqlDatabase killer = Connect("pembunuh");
    TRetryPolicy policy;
    policy.BackoffMs = 1;
    int runs = 0, lookUps = 0;
    bool lookedUpOpen = false;
    policy.BeforeCommit = [&](QSqlDatabase& db) {
        if (runs > 1) return;
        QSqlQuery id(db);
        QVERIFY(id.exec("SELECT CONNECTION_ID()") && id.next());
        QSqlQuery kill(killer);
        QVERIFY(kill.exec("KILL " + id.value(0).toString()));
    };
    if (withLookUp)
        policy.Arrived = [&](QSqlDatabase& db) {
            ++lookUps;
            lookedUpOpen = db.isOpen(); // on the new connection
            return foundStored;
        };
    QCOMPARE(RunTransaction(
                 [&](TArTransaction& transaction) {
                     ++runs;
                     ExecOn(transaction.Database(), "INSERT INTO hitung VALUES (1, 5)");
                 },
                 policy, &FDB),
             attempts);
    QCOMPARE(lookUps, withLookUp ? 1 : 0);
    QCOMPARE(lookedUpOpen, withLookUp);
    QCOMPARE(RowsOf("SELECT COUNT(*) FROM hitung"), QStringList{rows});
}

void TestTransaction::givesUpAfterTheLimit()
{
    TRetryPolicy policy;
    policy.BackoffMs = 1;
    policy.MaxAttempts = 4;
    int retries = 0;
    policy.OnRetry = [&](int, int) { ++retries; };
    policy.BeforeCommit = [](QSqlDatabase&) { throw EDatabaseError(1213, "Deadlock"); };
    try {
        RunTransaction(
            [](TArTransaction& transaction) {
                ExecOn(transaction.Database(), "INSERT INTO hitung VALUES (1, 5)");
            },
            policy, &FDB);
        QFAIL("committed");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Number(), 1213);
    }
    QCOMPARE(retries, 3);
    QCOMPARE(RowsOf("SELECT COUNT(*) FROM hitung"), QStringList{"0"});
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
