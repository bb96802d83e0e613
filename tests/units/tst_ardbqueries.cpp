/*
 * Tests query opening, RefreshDataSet's three modes and ToggleSort on TArDataSet. A second
 * connection, FOther, stands for another workstation: it changes the zona table under an open
 * dataset, and then the test checks what a refresh shows. Both connections use this program's own
 * database, and init rebuilds zona with its four rows before every test, so changes made in one
 * test do not leak into the next.
 */
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "TestServer.h"

#include <QTest>
#include <memory>

using namespace testsupport;

class TestArDBQueries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void openQueries();
    void refreshModes_data();
    void refreshModes();
    void refreshAfterTheRowWasDeletedElsewhere();
    void refreshReopensALostConnection();
    void toggleSort();

private:
    TArDB* FDB = nullptr;
    QSqlDatabase FOther; // another workstation
};

void TestArDBQueries::initTestCase()
{
    const QString name = DatabaseNameForThisProgram();
    FOther = FreshDatabase(name, "other");
    FDB = new TArDB(this);
    const ServerInfo s = Server();
    QVERIFY(FDB->ConnectTo(s.Host, s.User, s.Password, name, s.Port));
}

void TestArDBQueries::init()
{
    ExecOn(FOther, "DROP TABLE IF EXISTS zona");
    ExecOn(FOther, "CREATE TABLE zona (idzona INT PRIMARY KEY, nama VARCHAR(30))");
    ExecOn(FOther, "INSERT INTO zona VALUES (1,'Barat'),(2,'Timur'),(3,'Utara'),(4,'Selatan')");
}

void TestArDBQueries::openQueries()
{
    std::unique_ptr<TArDataSet> ro(OpenReadOnlyQuery("SELECT * FROM zona ORDER BY idzona"));
    QVERIFY(ro->Active());
    QCOMPARE(ro->RecordCount(), 4);
    QVERIFY(ro->ReadOnly());
    std::unique_ptr<TArDataSet> rw(OpenQuery("SELECT * FROM zona"));
    QVERIFY(!rw->ReadOnly());
    // An empty SQL text gives a dataset that is not opened, rather than an error.
    std::unique_ptr<TArDataSet> empty(OpenQuery(QString()));
    QVERIFY(!empty->Active());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, OpenQuery("SELECT * FROM tidakada"));
}

void TestArDBQueries::refreshModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expectedId");
    // Modes 0 and 1 return to the row with id 3 even though the insert moved it to the fourth
    // position. Mode 2 goes to the first row, which is now the new id 0.
    QTest::newRow("0 bookmark") << 0 << 3;
    QTest::newRow("1 first field") << 1 << 3;
    QTest::newRow("2 first row") << 2 << 0;
}

void TestArDBQueries::refreshModes()
{
    QFETCH(int, mode);
    QFETCH(int, expectedId);
    std::unique_ptr<TArDataSet> ds(OpenQuery("SELECT * FROM zona ORDER BY idzona"));
    ds->SetUpdateTable("zona");
    QVERIFY(ds->Locate("idzona", 3));
    ExecOn(FOther, "UPDATE zona SET nama = 'Utara Baru' WHERE idzona = 3");
    ExecOn(FOther, "INSERT INTO zona VALUES (0, 'Pusat')"); // shifts every position by one
    RefreshDataSet(ds.get(), mode);
    QCOMPARE(ds->RecordCount(), 5);
    QCOMPARE(ds->FieldByName("idzona")->AsInteger(), expectedId);
    // Only a mode that returns to row 3 can show the name updated by the other connection.
    if (expectedId == 3) QCOMPARE(ds->FieldByName("nama")->AsString(), QString("Utara Baru"));
    // The refresh must leave the dataset's controls enabled, whichever mode was used.
    QVERIFY(!ds->ControlsDisabled());
}

void TestArDBQueries::refreshAfterTheRowWasDeletedElsewhere()
{
    std::unique_ptr<TArDataSet> ds(OpenQuery("SELECT * FROM zona ORDER BY idzona"));
    QVERIFY(ds->Locate("idzona", 4));
    ExecOn(FOther, "DELETE FROM zona WHERE idzona = 4");
    RefreshDataSet(ds.get(), 1);
    // No row matches: the position stays where the refresh left it.
    QCOMPARE(ds->RecordCount(), 3);
    // With id 4 deleted, mode 1 finds no match and the dataset stays on record 1.
    QCOMPARE(ds->RecNo(), 1);
}

void TestArDBQueries::refreshReopensALostConnection()
{
    std::unique_ptr<TArDataSet> ds(OpenQuery("SELECT * FROM zona"));
    ds->Close();
    // Closing the main connection directly simulates a lost session. RefreshDataSet must reconnect
    // and also reopen the closed dataset.
    FDB->FDBCon.close();
    RefreshDataSet(ds.get(), 2);
    QVERIFY(FDB->Connected());
    QVERIFY(ds->Active());
    QCOMPARE(ds->RecordCount(), 4);
}

void TestArDBQueries::toggleSort()
{
    std::unique_ptr<TArDataSet> ds(OpenQuery("SELECT * FROM zona ORDER BY idzona"));
    auto names = [&] {
        QStringList out;
        for (ds->First(); !ds->Eof(); ds->Next()) out << ds->FieldByName("nama")->AsString();
        return out;
    };
    ToggleSort(ds.get(), "nama");
    QCOMPARE(names(), QStringList({"Barat", "Selatan", "Timur", "Utara"}));
    // The field name is matched regardless of case, so "NAMA" counts as the same field and turns
    // the sort descending.
    ToggleSort(ds.get(), "NAMA"); // the same field again flips the direction
    QCOMPARE(names(), QStringList({"Utara", "Timur", "Selatan", "Barat"}));
    ToggleSort(ds.get(), "idzona"); // another field keeps the direction
    QCOMPARE(ds->SortFields(), QStringList{"idzona"});
    QVERIFY(!ds->SortAscending());
    ds->First();
    // The sort stays descending after switching to idzona, so the first row is the highest id, 4.
    QCOMPARE(ds->FieldByName("idzona")->AsInteger(), 4);
}

QTEST_MAIN(TestArDBQueries)
#include "tst_ardbqueries.moc"
