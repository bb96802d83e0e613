// A connection's list of servers (the nodes of one cluster) on the real server: how the host
// text is read, that a dead server of the list is passed over, that a lost connection goes on
// to the next server, and which failure is told when none can be used.

#include "ArConnection.h"
#include "ArTransaction.h"
#include "TestServer.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

using namespace testsupport;

Q_DECLARE_METATYPE(QList<TServerNode>)

namespace {
// A loopback port nobody listens on: the connection is refused at once.
int DeadPort()
{
    return 1;
}

QSqlDatabase ListConnection(const QString& name, const QString& hosts,
                            const QString& password = QString())
{
    const ServerInfo server = Server();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(kDriverName, name);
    db.close();
    db.setHostName(hosts);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setPassword(password.isNull() ? server.Password : password);
    db.setDatabaseName(DatabaseNameForThisProgram());
    return db;
}

int ServerPort(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec("SELECT @@port") || !query.next()) return -1;
    return query.value(0).toInt();
}
} // namespace

class TestServerList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parses_data();
    void parses();
    void passesOverADeadServer();
    void goesOnToTheNextAfterALoss();
    void lostSaveRunsAgainOnTheNextServer();
    void tellsTheMostTellingFailure();

private:
    QSqlDatabase FDB;
};

void TestServerList::initTestCase()
{
    FDB = FreshDatabase(DatabaseNameForThisProgram(), "serverlist");
    ExecOn(FDB, "CREATE TABLE catat (id INT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB");
}

void TestServerList::parses_data()
{
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<QList<TServerNode>>("nodes");
    using L = QList<TServerNode>;
    QTest::newRow("one server, as before") << "db1" << L{{"db1", 3306}};
    QTest::newRow("one server with its port") << "10.0.0.5:3307" << L{{"10.0.0.5", 3307}};
    QTest::newRow("three, one with its own port")
        << "10.0.0.5,10.0.0.6:3307,10.0.0.7"
        << L{{"10.0.0.5", 3306}, {"10.0.0.6", 3307}, {"10.0.0.7", 3306}};
    QTest::newRow("spaces and empty entries")
        << " db1 , ,db2:4000, " << L{{"db1", 3306}, {"db2", 4000}};
    QTest::newRow("IPv6 in brackets with a port")
        << "[fd00::5]:3307,fd00::6" << L{{"fd00::5", 3307}, {"fd00::6", 3306}};
    // A port that is no port keeps the default rather than making one up.
    QTest::newRow("bad port") << "db1:abc,db2:70000" << L{{"db1", 3306}, {"db2", 3306}};
    QTest::newRow("nothing") << " , " << L{};
}

void TestServerList::parses()
{
    QFETCH(QString, hosts);
    QFETCH(QList<TServerNode>, nodes);
    const QList<TServerNode> got = ParseServerList(hosts, 3306);
    QCOMPARE(got.size(), nodes.size());
    for (int i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].Host, nodes[i].Host);
        QCOMPARE(got[i].Port, nodes[i].Port);
    }
}

void TestServerList::passesOverADeadServer()
{
    const int port = Server().Port;
    const int dead = DeadPort();
    QSqlDatabase db = ListConnection(
        "mati_dulu", QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(dead).arg(port));
    QElapsedTimer clock;
    clock.start();
    OpenConnection(db);
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(ServerPort(db), port);
    QCOMPARE(NodeInUse(db), QStringLiteral("127.0.0.1:%1").arg(port));
    // The connection keeps its list for the next time it is opened.
    QVERIFY(db.hostName().contains(','));
    db.close();
    // Closed without a loss, it starts again on the server it last worked on.
    OpenConnection(db);
    QCOMPARE(NodeInUse(db), QStringLiteral("127.0.0.1:%1").arg(port));
    db.close();
}

void TestServerList::goesOnToTheNextAfterALoss()
{
    // Two names of the one test server stand for two nodes.
    const int port = Server().Port;
    QSqlDatabase db =
        ListConnection("dua_nama", QStringLiteral("127.0.0.1:%1,localhost:%1").arg(port));
    OpenConnection(db);
    QCOMPARE(NodeInUse(db), QStringLiteral("127.0.0.1:%1").arg(port));
    CloseLostConnection(db);
    QVERIFY(!db.isOpen());
    OpenConnection(db);
    QCOMPARE(NodeInUse(db), QStringLiteral("localhost:%1").arg(port));
    CloseLostConnection(db);
    OpenConnection(db); // round the list
    QCOMPARE(NodeInUse(db), QStringLiteral("127.0.0.1:%1").arg(port));
    db.close();
}

void TestServerList::lostSaveRunsAgainOnTheNextServer()
{
    const int port = Server().Port;
    QSqlDatabase db =
        ListConnection("simpan_pindah", QStringLiteral("127.0.0.1:%1,localhost:%1").arg(port));
    OpenConnection(db);
    QSqlDatabase killer = ListConnection("pembunuh_daftar", "127.0.0.1");
    OpenConnection(killer);
    ExecOn(FDB, "DELETE FROM catat");
    TRetryPolicy policy;
    policy.BackoffMs = 1;
    int runs = 0;
    QStringList nodes;
    policy.BeforeCommit = [&](QSqlDatabase& on) {
        nodes << NodeInUse(on);
        if (runs > 1) return;
        QSqlQuery id(on);
        QVERIFY(id.exec("SELECT CONNECTION_ID()") && id.next());
        QSqlQuery kill(killer);
        QVERIFY(kill.exec("KILL " + id.value(0).toString()));
    };
    // Looked up on the next server, not there (the server rolled it back): saved there once.
    policy.Arrived = [](QSqlDatabase& on) {
        QSqlQuery q(on);
        return q.exec("SELECT COUNT(*) FROM catat WHERE id = 1") && q.next() &&
               q.value(0).toInt() > 0;
    };
    QCOMPARE(RunTransaction(
                 [&](TArTransaction& transaction) {
                     ++runs;
                     ExecOn(transaction.Database(), "INSERT INTO catat VALUES (1, 5)");
                 },
                 policy, &db),
             2);
    QCOMPARE(nodes, (QStringList{QStringLiteral("127.0.0.1:%1").arg(port),
                                 QStringLiteral("localhost:%1").arg(port)}));
    QCOMPARE(QueryRows(FDB, "SELECT COUNT(*) FROM catat"), QStringList{"1"});
    db.close();
    killer.close();
}

void TestServerList::tellsTheMostTellingFailure()
{
    const int port = Server().Port;
    const int dead = DeadPort();
    // Only dead servers: the refused connection.
    QSqlDatabase none = ListConnection(
        "semua_mati", QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(dead).arg(dead));
    try {
        OpenConnection(none);
        QFAIL("opened");
    } catch (const EDatabaseError& e) {
        QVERIFY2(IsConnectFailure(e.Number()), qPrintable(QString::number(e.Number())));
    }
    // A server that answered and refused the password says more than one that did not answer.
    QSqlDatabase refused = ListConnection(
        "sandi_salah", QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(dead).arg(port),
        QStringLiteral("bukan-sandinya"));
    try {
        OpenConnection(refused);
        QFAIL("opened");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Number(), 1045);
    }
    QVERIFY(NodeInUse(refused).isEmpty());
}

QTEST_GUILESS_MAIN(TestServerList)
#include "tst_serverlist.moc"
