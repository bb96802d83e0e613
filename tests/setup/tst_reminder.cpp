// The reminder check on the real database: one table of taxis covering the edge cases, the
// rows the window lists for it, with and without the table of physical checks.

#include "ArDBGrid.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ReminderUnit.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "SetupFixture.h"
#include "TestServer.h"

#include <QHeaderView>
#include <QScreen>

#include <climits>

using namespace setuptest;
using namespace testsupport;

namespace {

// One taxi of the fleet under test: its documents as days from today (empty: no date),
// its managed flag, its oil-change mark, its odometer readings as "days ago:km", and what
// the window shows for it with an interval of one month: the documents listed (by column),
// whether its kilometres are listed, or nothing at all ("-").
struct TTaxi
{
    // Written to notaksi and used to pick the taxi out of the window's rows.
    const char* NoTaksi;
    const char* Why;
    // Each pair is a taksi date column and its offset in days from today. A negative offset is a
    // past date, so T03's tglkp expired yesterday.
    QList<QPair<QString, int>> Documents;
    // 0 marks a taxi that is not managed. T04 and T12 show that such a taxi is never listed, even
    // when something is due.
    int StatusKelola;
    // The kilometre mark for the oil change; T06 shows 0 as a taxi with no mark.
    int KmGantiOli;
    // Pairs of (days ago, km), written to cekfisik only when that table is created.
    QList<QPair<int, int>> Readings;
    QString Expected; // "-", or the listed document columns and "oli", comma-separated
};

// The list is static, and each taxi's id is its position (T01 is idtaksi 1). WriteFleet and
// Expected must therefore both walk it in this order.
const QList<TTaxi>& Fleet()
{
    // With a one-month interval, T01 (due in 21 days) is listed but T02 (65 days) is not, and T11
    // shows that a date equal to today still counts. T05's oil is due because its newest reading,
    // 10500 two days ago, has passed its mark of 10000. T09 is not due, because its newest reading
    // of 29000 is below 30000 even though an older reading passed the mark.
    static const QList<TTaxi> fleet = {
        {"T01", "STNK in three weeks", {{"tglstnk", 21}, {"tglkir", 200}}, 1, 0, {}, "tglstnk"},
        {"T02", "STNK in two months", {{"tglstnk", 65}}, 1, 0, {}, "-"},
        {"T03", "only KP due", {{"tglkp", -1}, {"tgltera", 90}}, 1, 0, {}, "tglkp"},
        {"T04", "not managed, KIR expired", {{"tglkir", -30}}, 0, 0, {}, "-"},
        {"T05",
         "documents and oil due",
         {{"tglkir", 10}, {"tglorganda", 5}},
         1,
         10000,
         {{40, 9000}, {2, 10500}},
         "tglkir,tglorganda,oli"},
        {"T06", "no oil mark", {}, 1, 0, {{1, 50000}}, "-"},
        {"T07", "oil mark, never checked", {}, 1, 10000, {}, "-"},
        {"T08", "oil due only", {}, 1, 20000, {{3, 20000}}, "oli"},
        {"T09", "latest reading below the mark", {}, 1, 30000, {{10, 31000}, {1, 29000}}, "-"},
        {"T10", "no dates at all", {}, 1, 0, {}, "-"},
        {"T11",
         "expires today, route permit and tera",
         {{"tglijintrayek", 0}, {"tgltera", 0}},
         1,
         0,
         {},
         "tglijintrayek,tgltera"},
        {"T12", "not managed, oil due", {}, 0, 1000, {{1, 5000}}, "-"},
        {"T13",
         "every document due",
         {{"tglstnk", 1},
          {"tglkir", 2},
          {"tgltera", 3},
          {"tglorganda", 4},
          {"tglijintrayek", 5},
          {"tglkp", 6}},
         1,
         0,
         {},
         "tglstnk,tglkir,tgltera,tglorganda,tglijintrayek,tglkp"},
    };
    return fleet;
}

// Listed and Expected both build their strings in this column order, so a taxi's documents appear
// in the same order on both sides.
const QStringList kDocuments = {"tglstnk",    "tglkir",        "tgltera",
                                "tglorganda", "tglijintrayek", "tglkp"};

} // namespace

class TestReminder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fleet_data();
    void fleet();
    void windowAndColumns();
    void nothingDueShowsNothing();
    void openWindowIsRefilled();
    void failedCheckShowsNoWindow();
    void registeredForTheAction();

private:
    void WriteFleet(bool withCekFisik);
    // The rows of the window: notaksi|documents listed|kmgantioli|kmjalan.
    QStringList Listed();
    QStringList Expected(bool withCekFisik);
};

void TestReminder::initTestCase()
{
    SeededDatabase();
}

void TestReminder::init()
{
    ConnectModule();
    // Every reminder setting is cleared, then the interval is set to one month, the value the
    // fleet's expectations are written for.
    Reminder.fill(0);
    Reminder[rmIngatkan] = 1;
}

void TestReminder::cleanup()
{
    // Deletes any window a test left open, so the next test starts without one; deleting a null
    // pointer does nothing.
    delete frmReminder.data();
}

void TestReminder::WriteFleet(bool withCekFisik)
{
    // Foreign key checks are off while taxis are deleted and rewritten, so rows elsewhere that
    // refer to taxis or to owner 1 cannot stop the delete or the inserts. The checks are restored
    // at the end.
    Exec("set foreign_key_checks=0");
    Exec("delete from taksi");
    // The table is dropped every time, so the run without physical checks really has no cekfisik
    // table.
    Exec("drop table if exists cekfisik");
    if (withCekFisik)
        Exec("create table cekfisik (idcekfisik int auto_increment primary key, idtaksi int, "
             "tanggal date, kmspeedo2 int)");
    // Ids start at 1 in fleet order, matching the counter in Expected.
    int id = 0;
    for (const TTaxi& taxi : Fleet()) {
        ++id;
        QStringList columns{"idtaksi",  "notaksi",      "idpemilik",
                            "nopolisi", "statuskelola", "kmgantioli"};
        QStringList values{QString::number(id),
                           QuoteSQL(taxi.NoTaksi),
                           "1",
                           QuoteSQL(QString("L %1 AB").arg(id)),
                           QString::number(taxi.StatusKelola),
                           QString::number(taxi.KmGantiOli)};
        for (const auto& doc : taxi.Documents) {
            columns << doc.first;
            // Dates are relative to the server's curdate, so the expectations hold on whatever day
            // the test runs.
            values << QString("date_add(curdate(), interval %1 day)").arg(doc.second);
        }
        Exec("insert into taksi (" + columns.join(',') + ") values (" + values.join(',') + ")");
        // Readings are stored only when cekfisik exists; without that table the oil part has
        // nothing to read.
        if (withCekFisik)
            for (const auto& reading : taxi.Readings)
                Exec(QString("insert into cekfisik (idtaksi, tanggal, kmspeedo2) values "
                             "(%1, date_sub(curdate(), interval %2 day), %3)")
                         .arg(id)
                         .arg(reading.first)
                         .arg(reading.second));
    }
    Exec("set foreign_key_checks=1");
}

QStringList TestReminder::Listed()
{
    QStringList rows;
    // With no window there are no rows; nothingDueShowsNothing relies on this.
    if (!frmReminder) return rows;
    TArDataSet* table = frmReminder->tblPengingat;
    for (table->First(); !table->Eof(); table->Next()) {
        QStringList shown;
        // A document counts as listed whenever its column is non-null in the window's table. The
        // comparison therefore requires the window to leave undue dates null; for example, T01's
        // tglkir, 200 days ahead, must be null there.
        for (const QString& column : kDocuments)
            if (!table->FieldByName(column)->IsNull())
                shown << column + "=" +
                             table->FieldByName(column)->Value().toDate().toString(Qt::ISODate);
        // Builds one row as notaksi|column=ISO date,…|kmgantioli|kmjalan, with "-" for a null
        // kilometre field. With physical checks, T05 gives T05|tglkir=…,tglorganda=…|10000|10500.
        rows << table->FieldByName("notaksi")->AsString() + "|" + shown.join(',') + "|" +
                    (table->FieldByName("kmgantioli")->IsNull()
                         ? QString("-")
                         : table->FieldByName("kmgantioli")->AsString()) +
                    "|" +
                    (table->FieldByName("kmjalan")->IsNull()
                         ? QString("-")
                         : table->FieldByName("kmjalan")->AsString());
    }
    // Rows are sorted on both sides, so the window's row order plays no part in the comparison.
    rows.sort();
    return rows;
}

// Rebuilds the expected rows from Fleet, reading each listed date back from taksi rather than
// computing it, so both sides use the dates the server stored.
QStringList TestReminder::Expected(bool withCekFisik)
{
    QStringList rows;
    int id = 0;
    for (const TTaxi& taxi : Fleet()) {
        ++id;
        if (taxi.Expected == "-") continue;
        const QStringList parts = taxi.Expected.split(',');
        // Without cekfisik, "oli" is dropped. T08, which is due for oil only, then falls out
        // entirely, and T05 keeps only its documents, with "-|-" for kilometres.
        const bool oil = parts.contains("oli") && withCekFisik;
        QStringList shown;
        for (const QString& column : kDocuments)
            if (parts.contains(column))
                shown << column + "=" +
                             Value(QString("select %1 from taksi where idtaksi=%2")
                                       .arg(column)
                                       .arg(id));
        if (shown.isEmpty() && !oil) continue;
        QString km = "-|-";
        if (oil) {
            // The loop keeps the reading with the fewest days ago. For T05's {40, 9000} and {2,
            // 10500} that is 10500, so the row ends in |10000|10500.
            int latest = 0, newest = INT_MAX;
            for (const auto& r : taxi.Readings)
                if (r.first < newest) newest = r.first, latest = r.second;
            km = QString::number(taxi.KmGantiOli) + "|" + QString::number(latest);
        }
        rows << QString(taxi.NoTaksi) + "|" + shown.join(',') + "|" + km;
    }
    rows.sort();
    return rows;
}

void TestReminder::fleet_data()
{
    QTest::addColumn<bool>("withCekFisik");
    QTest::newRow("with physical checks") << true;
    QTest::newRow("without the cekfisik table: no oil part, no error") << false;
}

void TestReminder::fleet()
{
    QFETCH(bool, withCekFisik);
    WriteFleet(withCekFisik);
    TScriptedMessages messages;
    CheckReminders();
    QVERIFY(messages.Shown.isEmpty());
    QVERIFY(frmReminder);
    QVERIFY(frmReminder->isVisible());
    const QStringList expected = Expected(withCekFisik);
    // Ensures enough taxis are listed for the comparison to mean something. With cekfisik six are
    // expected (T01, T03, T05, T08, T11, T13); without it, five.
    QVERIFY(expected.size() >= 5);
    QCOMPARE(Listed(), expected);
}

void TestReminder::windowAndColumns()
{
    WriteFleet(true);
    CheckReminders();
    QVERIFY(frmReminder);
    TfrmReminder* form = frmReminder;
    QCOMPARE(form->windowTitle(), QString("Pengingat"));
    QCOMPARE(form->TitleText(), QString("Pengingat"));
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form->windowType(), Qt::Tool);
    // These are the client area's sizes; the frame is measured separately below.
    QCOMPARE(form->Client()->width(), 872);
    QCOMPARE(form->Client()->height(), 323);
    QStringList titles;
    QHeaderView* header = form->dbgPengingat->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!form->dbgPengingat->isColumnHidden(column))
            titles << form->dbgPengingat->model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, QStringList({"Taksi", "No Polisi", "Ganti Oli", "KM Sekarang", "STNK", "KIR",
                                  "Ijin Trayek", "Tera", "Organda", "KP"}));
    // Dates and kilometres in the program's display formats.
    TArDataSet* table = form->tblPengingat;
    // Locate moves the table's current row to T05, so the field reads below come from that taxi's
    // newest reading.
    QVERIFY(table->Locate("notaksi", "T05"));
    QCOMPARE(table->FieldByName("kmjalan")->DisplayFormat, QString(",0"));
    QCOMPARE(table->FieldByName("kmjalan")->AsInteger(), 10500);
    QCOMPARE(table->FieldByName("tglkir")->DisplayFormat, QString("dd MMM yyyy"));
    // At the right edge of the screen, below the ribbon (no main window here: 44).
    QCOMPARE(form->y(), 44);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (form->frameGeometry().width() <= screen.width())
        QCOMPARE(form->frameGeometry().right() + 1, screen.width());
    else
        QCOMPARE(form->frameGeometry().left(), 0); // the left part stays in view
}

void TestReminder::nothingDueShowsNothing()
{
    Exec("set foreign_key_checks=0");
    Exec("delete from taksi");
    // Due far ahead only, and an unmanaged taxi whose KIR has expired: nothing to list, so
    // no empty window either.
    Exec("insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, tglstnk) values "
         "(1, 'T1', 1, 'L 1', date_add(curdate(), interval 100 day))");
    Exec("insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, statuskelola, tglkir) values "
         "(2, 'T2', 1, 'L 2', 0, date_sub(curdate(), interval 30 day))");
    Exec("set foreign_key_checks=1");
    TScriptedMessages messages;
    CheckReminders();
    // When nothing is due, the check creates no window and shows no message.
    QVERIFY(!frmReminder);
    QVERIFY(messages.Shown.isEmpty());
    // With the interval set to four months the same taxi is due.
    Reminder[rmIngatkan] = 4;
    CheckReminders();
    QVERIFY(frmReminder);
    QCOMPARE(Listed().size(), 1);
}

void TestReminder::openWindowIsRefilled()
{
    WriteFleet(false);
    CheckReminders();
    QPointer<TfrmReminder> first = frmReminder;
    QVERIFY(first);
    Exec("update taksi set tglstnk=date_add(curdate(), interval 5 day) where notaksi='T02'");
    CheckReminders();
    // A second check refills the window already open instead of creating another.
    QCOMPARE(frmReminder.data(), first.data());
    QVERIFY(Listed().join(';').contains("T02|"));
    // Nothing due any more: the open window closes.
    Exec("update taksi set tglstnk=null, tglkir=null, tgltera=null, tglorganda=null, "
         "tglijintrayek=null, tglkp=null");
    CheckReminders();
    // Runs pending deferred deletions, so a window closed with deleteLater is really gone. The
    // check then accepts either a deleted or a hidden window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmReminder || !frmReminder->isVisible());
}

void TestReminder::failedCheckShowsNoWindow()
{
    WriteFleet(false);
    Exec("rename table taksi to taksi_lain");
    // With taksi renamed, the query fails and CheckReminders lets EDatabaseError out to the
    // caller. The table is renamed back before the next check so later tests find it.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, CheckReminders());
    Exec("rename table taksi_lain to taksi");
    // A failed check leaves no window behind.
    QVERIFY(!frmReminder);
}

void TestReminder::registeredForTheAction()
{
    WriteFleet(false);
    // The action name resolves to a routine that runs the same check and shows the window.
    QVERIFY(ScreenRoutine("_Reminder"));
    ScreenRoutine("_Reminder")();
    QVERIFY(frmReminder && frmReminder->isVisible());
}

SORVANA_SETUP_TEST_MAIN(TestReminder)
#include "tst_reminder.moc"
