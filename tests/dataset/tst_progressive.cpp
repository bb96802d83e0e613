// Progressive loading: the first rows at Open, the rest appended from the background read,
// always the rows and order of a complete load; filters on the rows that arrive, the grid
// model told of insertions, every way of stopping a load, and a read that fails halfway.
#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataModel.h"
#include "TestServer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace testsupport;

namespace {
// Matches the 3000 rows of seq_1_to_3000 that fill banyak and kSlow, so a load that ends with this
// many rows has read everything, and the last id equals it.
const int kRows = 3000;
// Rows whose reading the server drags out after the first 150: a load of it is still
// running (its worker waiting for the server) whenever a test stops it.
const QString kSlow =
    QStringLiteral("SELECT seq AS id, REPEAT('x', 3000) AS pad, IF(seq > 150, SLEEP(0.02), 0) AS z "
                   "FROM seq_1_to_3000");

// Options for every progressive dataset here: the 100 given as FirstRows is the row count the
// tests expect right after Open, with the remaining rows of a 3000-row result still to come.
TArProgressiveOptions SmallChunks()
{
    TArProgressiveOptions options;
    options.FirstRows = 100;
    options.ChunkRows = 300;
    options.ChunkMs = 10000;
    return options;
}

// Every visible row, its fields as text.
QStringList Dump(TArDataSet& ds)
{
    QStringList rows;
    for (int row = 0; row < ds.RecordCount(); ++row) {
        QStringList cells;
        for (int f = 0; f < ds.FieldCount(); ++f) {
            const QVariant v = ds.RowValue(row, f);
            // A null shows as the word NULL, so that it is not taken for an empty text when two
            // dumps are compared.
            cells << (v.isNull() ? QStringLiteral("NULL") : ds.Fields(f)->TextOf(v));
        }
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList Column(TArDataSet& ds, const QString& field)
{
    QStringList values;
    // The field's index is looked up once; each value is compared as its toString text.
    const int index = ds.FieldByName(field)->Index();
    for (int row = 0; row < ds.RecordCount(); ++row)
        values << ds.RowValue(row, index).toString();
    return values;
}

// Sorts a copy taken by value, so lists of connection names compare whatever order they were
// listed in.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// With no load running, returns at once. Otherwise it waits up to 30 seconds for LoadFinished and
// also requires Loading to be false afterwards, so a timeout or a new load started meanwhile both
// give false.
bool WaitLoaded(TArDataSet& ds)
{
    if (!ds.Loading()) return true;
    QSignalSpy finished(&ds, &TArDataSet::LoadFinished);
    return finished.wait(30000) && !ds.Loading();
}
} // namespace

class TestProgressive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sameRowsAsCompleteLoad_data();
    void sameRowsAsCompleteLoad();
    void filtersApplyToArrivingRows_data();
    void filtersApplyToArrivingRows();
    void modelInsertsRowsAndKeepsCurrentRow();
    void stoppingALoad_data();
    void stoppingALoad();
    void failureInTheBackgroundKeepsRows_data();
    void failureInTheBackgroundKeepsRows();
    void failureBeforeTheFirstRowsThrows();
    void editAndDeleteWhileLoading();
    void sortWaitsForEveryRow();
    void refreshFindsItsRowWhenItArrives();
    void synchronousUnlessAsked();

private:
    // Builds an unopened dataset with progressive loading and SmallChunks; a unique_ptr lets the
    // destroy case delete it while its load runs.
    std::unique_ptr<TArDataSet> Progressive(const QString& sql, const QVariantList& params = {});
    // Number of server threads running the kSlow statement, read through FSide; -1 when the query
    // fails, which cleanup then reports as a mismatch.
    int SlowQueries();
    QSqlDatabase FDB;
    // A second connection to the same database, used for the process list, for KILL and for
    // reading back what the datasets wrote.
    QSqlDatabase FSide;
    // Connection names that exist once initTestCase is done, FSide included; cleanup requires
    // exactly this set again.
    QStringList FConnections;
};

void TestProgressive::initTestCase()
{
    FDB = FreshDatabase(DatabaseNameForThisProgram());
    ExecOn(FDB, "CREATE TABLE banyak (id INT PRIMARY KEY, grp INT, nama VARCHAR(40), "
                "nilai DECIMAL(19,4), tgl DATE, catatan TEXT) ENGINE=InnoDB");
    // grp is id mod 7, nama gets " Kunci" on every 11th id, nilai is NULL on every 13th, and
    // catatan holds "Ümit dan kunci" on every 5th id, NULL elsewhere.
    ExecOn(FDB, "INSERT INTO banyak SELECT seq, seq MOD 7, CONCAT('Nama ', seq, IF(seq MOD 11 = 0, "
                "' Kunci', '')), IF(seq MOD 13 = 0, NULL, seq * 1.5), '2024-01-01' + INTERVAL seq "
                "MOD 300 DAY, IF(seq MOD 5 = 0, 'Ümit dan kunci', NULL) FROM seq_1_to_3000");
    const ServerInfo server = Server();
    FSide = QSqlDatabase::addDatabase(kDriverName, "side");
    FSide.setHostName(server.Host);
    FSide.setPort(server.Port);
    FSide.setUserName(server.User);
    FSide.setPassword(server.Password);
    FSide.setDatabaseName(DatabaseNameForThisProgram());
    OpenConnection(FSide);
    // Taken after FSide is opened, so only connections added by a worker count as left over.
    FConnections = Sorted(QSqlDatabase::connectionNames());
}

void TestProgressive::init()
{
    // tulis is rebuilt with 2000 rows before each test because editAndDeleteWhileLoading changes
    // it in the database.
    ExecOn(FDB, "DROP TABLE IF EXISTS tulis");
    ExecOn(FDB, "CREATE TABLE tulis (id INT PRIMARY KEY, nama VARCHAR(20) NOT NULL) ENGINE=InnoDB");
    ExecOn(FDB, "INSERT INTO tulis SELECT seq, CONCAT('baris ', seq) FROM seq_1_to_2000");
}

void TestProgressive::cleanup()
{
    // Nothing left behind by a test: no worker running, no connection of a worker.
    QCOMPARE(TArDataSet::RunningBackgroundLoads(), 0);
    // QTRY retries until the timeout, so a worker connection that is removed, or a stopped server
    // query that ends, shortly after the test still passes.
    QTRY_COMPARE(Sorted(QSqlDatabase::connectionNames()), FConnections);
    QTRY_COMPARE(SlowQueries(), 0);
}

std::unique_ptr<TArDataSet> TestProgressive::Progressive(const QString& sql,
                                                         const QVariantList& params)
{
    auto ds = std::make_unique<TArDataSet>();
    ds->SetConnection(FDB);
    ds->SetSQL(sql);
    ds->SetParams(params);
    ds->SetProgressiveLoading(true);
    ds->SetProgressiveOptions(SmallChunks());
    return ds;
}

int TestProgressive::SlowQueries()
{
    // The server's own threads still running a stopped read.
    QSqlQuery q(FSide);
    // The text of this query itself contains SLEEP(0.02), so its own thread is left out with ID <>
    // CONNECTION_ID().
    if (!q.exec("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE "
                "'%SLEEP(0.02)%' AND ID <> CONNECTION_ID()") ||
        !q.next())
        return -1;
    return q.value(0).toInt();
}

void TestProgressive::sameRowsAsCompleteLoad_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<int>("rows");
    QTest::newRow("ordered, many chunks")
        << "SELECT * FROM banyak ORDER BY grp DESC, id" << QVariantList() << kRows;
    // Ids 18 to 3000 pass the first condition, 2983 rows; the quote in "x'y" must reach the server
    // as a bound value, and no nama equals it.
    QTest::newRow("server's own order, bound values")
        << "SELECT b.*, b.nama AS lagi FROM banyak b WHERE b.id > ? AND b.nama <> ?"
        << QVariantList{17, QString("x'y")} << kRows - 17;
    QTest::newRow("fewer rows than the first chunk")
        << "SELECT * FROM banyak WHERE id <= 60" << QVariantList() << 60;
    QTest::newRow("exactly the first chunk")
        << "SELECT * FROM banyak WHERE id <= 100" << QVariantList() << 100;
    QTest::newRow("no rows") << "SELECT * FROM banyak WHERE id < 0" << QVariantList() << 0;
}

void TestProgressive::sameRowsAsCompleteLoad()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(int, rows);
    TArDataSet complete;
    complete.SetConnection(FDB);
    complete.SetSQL(sql);
    complete.SetParams(params);
    complete.Open();
    QCOMPARE(complete.RecordCount(), rows);

    auto ds = Progressive(sql, params);
    QSignalSpy progress(ds.get(), &TArDataSet::LoadProgress);
    QSignalSpy appended(ds.get(), &TArDataSet::RowsAppended);
    ds->Open();
    QVERIFY(ds->Active());
    QCOMPARE(ds->FieldNames(), complete.FieldNames());
    // Open delivers at most the first 100 rows: 60 for the 60-row case, 100 for the 3000-row case.
    QCOMPARE(ds->RecordCount(), qMin(rows, 100));
    // RecNo is 1 when there is a row to stand on and 0 for an empty result.
    QCOMPARE(ds->RecNo(), rows > 0 ? 1 : 0);
    if (rows > 100) QVERIFY(ds->Loading());
    // A result of exactly 100 rows is left out; for it only the WaitLoaded below is required.
    if (rows < 100) {
        // A result within the first rows is complete when Open returns, its worker gone.
        QVERIFY(!ds->Loading());
        QCOMPARE(TArDataSet::RunningBackgroundLoads(), 0);
    }
    QVERIFY(WaitLoaded(*ds));
    QVERIFY(!ds->LoadError());
    QCOMPARE(Dump(*ds), Dump(complete));
    QCOMPARE(ds->LoadedRows(), rows);
    // Only the 3000- and 2983-row cases pass this.
    if (rows > 400) {
        // Several chunks, each one announced.
        QVERIFY(appended.count() >= 2);
        // The first argument of the last LoadProgress is the total count read, equal to the whole
        // result.
        QCOMPARE(progress.last().at(0).toInt(), rows);
    }
    // A refresh loads the same again.
    ds->Refresh();
    QVERIFY(WaitLoaded(*ds));
    QCOMPARE(Dump(*ds), Dump(complete));
}

void TestProgressive::filtersApplyToArrivingRows_data()
{
    QTest::addColumn<int>("when"); // 0 before Open, 1 while the rows arrive
    // When true, the expression filter grp = 3 is added on top of the keyword.
    QTest::addColumn<bool>("expression");
    QTest::newRow("keyword before open") << 0 << false;
    QTest::newRow("keyword while loading") << 1 << false;
    QTest::newRow("keyword and expression while loading") << 1 << true;
}

void TestProgressive::filtersApplyToArrivingRows()
{
    QFETCH(int, when);
    QFETCH(bool, expression);
    // Upper case while the data holds "Kunci" and "kunci"; the complete load's count above 100
    // shows the keyword matches without regard to case.
    const QString keyword = QStringLiteral("KUNCI");
    TArDataSet complete;
    complete.SetConnection(FDB);
    complete.SetSQL("SELECT * FROM banyak ORDER BY id");
    complete.Open();
    auto ds = Progressive("SELECT * FROM banyak ORDER BY id");
    const auto apply = [&](TArDataSet& set) {
        set.SetKeyword(keyword);
        if (expression) {
            set.SetFilter("grp = 3");
            set.SetFiltered(true);
        }
    };
    apply(complete);
    if (when == 0) apply(*ds);
    ds->Open();
    QVERIFY(ds->Loading());
    if (when == 1) apply(*ds);
    // Of ids 1 to 100 only those with a multiple of 5 or 11, 20 + 9 - 1 = 28, hold the keyword, so
    // the filter shows fewer than the 100 first rows.
    QVERIFY(ds->RecordCount() < 100);
    QVERIFY(WaitLoaded(*ds));
    QVERIFY(complete.RecordCount() > 100);
    QCOMPARE(Column(*ds, "id"), Column(complete, "id"));
    // Blank again: every row.
    ds->SetKeyword(QString());
    ds->SetFiltered(false);
    // Clearing both filters brings back all 3000 rows, so the rows the filter hid while loading
    // were kept.
    QCOMPARE(ds->RecordCount(), kRows);
}

void TestProgressive::modelInsertsRowsAndKeepsCurrentRow()
{
    auto ds = Progressive("SELECT * FROM banyak ORDER BY id");
    ds->Open();
    TArDataModel model(ds.get());
    QTableView view;
    model.AttachView(&view);
    view.resize(600, 400);
    view.show();
    // RecNo counts from 1 and model rows from 0, so record 51 is model row 50.
    ds->SetRecNo(51);
    view.scrollTo(model.index(50, 0));
    const int scroll = view.verticalScrollBar()->value();
    // The spies start once the view shows the first rows; arrivals must come as row insertions and
    // never as a reset, which would lose the current row and the scroll position.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QCOMPARE(model.rowCount(), 100);
    QVERIFY(WaitLoaded(*ds));
    QCOMPARE(resets.count(), 0);
    QVERIFY(inserted.count() >= 1);
    // rowsInserted carries parent, first and last: the first insertion starts right after row 99
    // and the last ends at row 2999.
    QCOMPARE(inserted.first().at(1).toInt(), 100); // after the rows shown at first
    QCOMPARE(inserted.last().at(2).toInt(), kRows - 1);
    QCOMPARE(model.rowCount(), kRows);
    QCOMPARE(ds->RecNo(), 51);
    QCOMPARE(view.currentIndex().row(), 50);
    QCOMPARE(view.verticalScrollBar()->value(), scroll);
    QCOMPARE(ds->RowValue(kRows - 1, 0).toInt(), kRows);
}

void TestProgressive::stoppingALoad_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("refresh") << "refresh";
    QTest::newRow("new statement") << "statement";
    QTest::newRow("close") << "close";
    QTest::newRow("destroyed") << "destroy";
    QTest::newRow("cancel") << "cancel";
}

void TestProgressive::stoppingALoad()
{
    QFETCH(QString, how);
    // kSlow keeps its worker busy past row 150, so each way of stopping meets a read still
    // running.
    auto ds = Progressive(kSlow);
    TArDataModel model(ds.get());
    ds->Open();
    QVERIFY(ds->Loading());
    QCOMPARE(ds->RecordCount(), 100);
    // Waiting until the server runs the statement makes sure the stop has a running read to end.
    QTRY_COMPARE(SlowQueries(), 1);
    QSignalSpy finished(ds.get(), &TArDataSet::LoadFinished);
    if (how == "refresh") {
        // A refresh starts the load again: back to the first 100 rows from id 1, and Close then
        // stops the new load.
        ds->Refresh();
        QVERIFY(ds->Loading());
        QCOMPARE(ds->RecordCount(), 100);
        QCOMPARE(Column(*ds, "id").first(), QString("1"));
        ds->Close();
    } else if (how == "statement") {
        ds->Close();
        ds->SetSQL("SELECT id, nama FROM banyak ORDER BY id DESC");
        ds->Open();
        QVERIFY(WaitLoaded(*ds));
        // Only the new statement's rows, also after anything the old read left queued.
        QTest::qWait(50);
        QCOMPARE(ds->RecordCount(), kRows);
        QCOMPARE(ds->FieldNames(), QStringList({"id", "nama"}));
        // The new statement runs in descending order, so a first id of 3000 shows the rows come
        // from it.
        QCOMPARE(Column(*ds, "id").first(), QString::number(kRows));
        QCOMPARE(model.rowCount(), kRows);
    } else if (how == "close") {
        ds->Close();
        QVERIFY(!ds->Active());
        QCOMPARE(model.rowCount(), 0);
    } else if (how == "destroy") {
        // Deletes the dataset while its worker waits on the server; only the global counts are
        // checked after this.
        ds.reset();
    } else {
        ds->CancelLoad();
        // The rows that arrived stay, and the dataset works on.
        QVERIFY(ds->Active());
        // Chunks that arrived before the cancel may have added rows beyond the first 100.
        QVERIFY(ds->RecordCount() >= 100);
        ds->Last();
        // kSlow's ids run 1, 2, 3 in order, so the last row's id equals the row count.
        QCOMPARE(ds->FieldByName("id")->AsInteger(), ds->RecordCount());
    }
    if (ds) QVERIFY(!ds->Loading());
    QCOMPARE(TArDataSet::RunningBackgroundLoads(), 0);
    QTest::qWait(50);
    // A stopped load never reports an end of its own (the new statement's load does).
    if (ds) QCOMPARE(finished.count(), how == "statement" ? 1 : 0);
}

void TestProgressive::failureInTheBackgroundKeepsRows_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("lost");
    // From this row on the scalar subquery meets two rows of seq_1_to_2 and the server stops with
    // error 1242; with failAt 2500 rows 1 to 2499 arrive.
    QTest::addColumn<int>("failAt"); // the row the statement fails at
    QTest::newRow("statement fails halfway") << "halfway" << false << 2500;
    // Often before Open has even taken the first rows.
    QTest::newRow("statement fails right after the first rows") << "halfway" << false << 101;
    QTest::newRow("connection killed") << "kill" << true << 0;
}

void TestProgressive::failureInTheBackgroundKeepsRows()
{
    QFETCH(QString, how);
    QFETCH(bool, lost);
    QFETCH(int, failAt);
    // A scalar subquery that returns two rows from row failAt on.
    auto ds = Progressive(how == "kill"
                              ? kSlow
                              : QStringLiteral("SELECT t.seq AS id, (SELECT s.seq FROM seq_1_to_2 "
                                               "s WHERE t.seq >= %1) AS boom FROM seq_1_to_3000 t")
                                    .arg(failAt));
    ds->Open();
    QVERIFY(ds->Loading());
    // Moves off the first row so the check after the failure shows the current row was not reset.
    ds->SetRecNo(42);
    if (how == "kill") {
        QTRY_COMPARE(SlowQueries(), 1);
        // Finds the server thread of the worker's read and ends it with KILL from FSide, which the
        // worker sees as a lost connection.
        QSqlQuery q(FSide);
        QVERIFY(q.exec("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE "
                       "'%SLEEP(0.02)%' AND ID <> CONNECTION_ID()") &&
                q.next());
        ExecOn(FSide, "KILL " + q.value(0).toString());
    }
    QSignalSpy finished(ds.get(), &TArDataSet::LoadFinished);
    QVERIFY(finished.wait(30000));
    QVERIFY(!ds->Loading());
    QVERIFY(ds->LoadError());
    if (lost)
        QVERIFY2(IsConnectionLost(ds->LoadError()->Number()),
                 qPrintable(QString::number(ds->LoadError()->Number())));
    else
        QCOMPARE(ds->LoadError()->Number(), 1242);
    QVERIFY(!DBErrorText(*ds->LoadError()).isEmpty());
    // The rows that arrived, in order, with the current row where it was.
    QVERIFY(ds->Active());
    const int rows = ds->RecordCount();
    // Every row read before the failure.
    if (lost)
        QVERIFY(rows >= 100 && rows < kRows);
    else
        QCOMPARE(rows, failAt - 1);
    QStringList expected;
    for (int i = 1; i <= rows; ++i)
        expected << QString::number(i);
    QCOMPARE(Column(*ds, "id"), expected);
    QCOMPARE(ds->RecNo(), 42);
    // WaitForLoad reports the failed load as false here and the successful one as true below.
    QVERIFY(!ds->WaitForLoad());
    // The next load starts clean.
    ds->Close();
    ds->SetSQL("SELECT * FROM banyak");
    ds->Open();
    QVERIFY(!ds->LoadError());
    QVERIFY(WaitLoaded(*ds));
    QVERIFY(ds->WaitForLoad());
    QCOMPARE(ds->RecordCount(), kRows);
}

void TestProgressive::failureBeforeTheFirstRowsThrows()
{
    // As a complete load: Open throws and the dataset stays closed; a failed refresh keeps
    // the rows it had.
    auto ds = Progressive("SELECT t.seq AS id, (SELECT s.seq FROM seq_1_to_2 s WHERE t.seq >= "
                          "50) AS boom FROM seq_1_to_3000 t");
    try {
        ds->Open();
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Number(), 1242);
    }
    QVERIFY(!ds->Active());
    ds->SetSQL("SELECT * FROM banyak ORDER BY id");
    ds->Open();
    // A statement on a missing table makes Refresh throw; the rows and the current row of the
    // earlier load remain, the first with id 1 given ORDER BY id.
    ds->SetSQL("SELECT * FROM tabel_tidak_ada");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->Refresh());
    QVERIFY(ds->Active());
    QVERIFY(!ds->Loading());
    QVERIFY(ds->RecordCount() >= 100);
    QCOMPARE(ds->FieldByName("id")->AsInteger(), 1);
}

void TestProgressive::editAndDeleteWhileLoading()
{
    // SetUpdateTable lets Post and Delete write to tulis while the rest of the rows are still
    // loading.
    auto ds = Progressive("SELECT * FROM tulis ORDER BY id");
    ds->SetUpdateTable("tulis");
    ds->Open();
    QVERIFY(ds->Loading());
    ds->SetRecNo(10);
    ds->Edit();
    ds->FieldByName("nama")->SetAsString("diubah");
    ds->Post();
    // Rows 10 and 20 are among the first 100, so both changes happen before the load ends; the
    // rows that arrive later must not bring id 20 back.
    ds->SetRecNo(20);
    ds->Delete();
    QVERIFY(WaitLoaded(*ds));
    QCOMPARE(ds->RecordCount(), 1999);
    QStringList ids;
    for (int i = 1; i <= 2000; ++i)
        if (i != 20) ids << QString::number(i);
    QCOMPARE(Column(*ds, "id"), ids);
    QVERIFY(ds->Locate("id", 10));
    QCOMPARE(ds->FieldByName("nama")->AsString(), QString("diubah"));
    // Read through FSide: the update is stored and id 20 is gone in the database as well.
    QCOMPARE(QueryRows(FSide, "SELECT nama FROM tulis WHERE id IN (10, 20)"),
             QStringList{"diubah"});
    QCOMPARE(QueryRows(FSide, "SELECT COUNT(*) FROM tulis"), QStringList{"1999"});
}

void TestProgressive::sortWaitsForEveryRow()
{
    TArDataSet complete;
    complete.SetConnection(FDB);
    complete.SetSQL("SELECT * FROM banyak");
    complete.Open();
    complete.SortBy("nilai", false);
    auto ds = Progressive("SELECT * FROM banyak");
    ds->Open();
    QVERIFY(ds->Loading());
    // Sorting needs every row, so it waits for the load to end, and Loading is false right after.
    ds->SortBy("nilai", false);
    QVERIFY(!ds->Loading());
    QCOMPARE(Column(*ds, "id"), Column(complete, "id"));
    // A sort in force: the next load is complete before it is shown.
    ds->Refresh();
    QVERIFY(!ds->Loading());
    QCOMPARE(Column(*ds, "id"), Column(complete, "id"));
}

void TestProgressive::refreshFindsItsRowWhenItArrives()
{
    auto ds = Progressive("SELECT * FROM tulis ORDER BY id");
    ds->SetKeyFields({"id"});
    ds->Open();
    QVERIFY(WaitLoaded(*ds));
    // Id 1500 is beyond the first 100 rows, so after the refresh the current row can only go back
    // to it once that row arrives.
    QVERIFY(ds->Locate("id", 1500));
    RefreshDataSet(ds.get(), 0);
    QVERIFY(ds->Loading());
    QVERIFY(WaitLoaded(*ds));
    QCOMPARE(ds->FieldByName("id")->AsInteger(), 1500);
    // A row chosen before it arrives wins.
    RefreshDataSet(ds.get(), 0);
    QVERIFY(ds->Loading());
    // Choosing a row while loading overrides the row the refresh would return to.
    ds->SetRecNo(7);
    QVERIFY(WaitLoaded(*ds));
    QCOMPARE(ds->FieldByName("id")->AsInteger(), 7);
}

void TestProgressive::synchronousUnlessAsked()
{
    TArDataSet ds;
    ds.SetConnection(FDB);
    ds.SetSQL("SELECT * FROM banyak");
    // Without SetProgressiveLoading, Open reads all 3000 rows before it returns.
    ds.Open();
    QVERIFY(!ds.Loading());
    QCOMPARE(ds.RecordCount(), kRows);
    // Inside a transaction of its connection the list reads what the transaction sees.
    auto progressive = Progressive("SELECT * FROM tulis");
    // The connection is marked as being in a transaction; the progressive dataset then reads every
    // row in Open, seeing the uncommitted delete that leaves ids 1 to 1000, and the rollback after
    // Open does not change the 1000 rows read.
    SetInTransaction(FDB, true);
    ExecOn(FDB, "START TRANSACTION");
    ExecOn(FDB, "DELETE FROM tulis WHERE id > 1000");
    progressive->Open();
    ExecOn(FDB, "ROLLBACK");
    SetInTransaction(FDB, false);
    QVERIFY(!progressive->Loading());
    QCOMPARE(progressive->RecordCount(), 1000);
}

QTEST_MAIN(TestProgressive)
#include "tst_progressive.moc"
