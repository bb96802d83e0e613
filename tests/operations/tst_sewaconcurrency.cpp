// Four workstations, each on its own connection, save 250 hires each of the same taxi on the
// same date at the same moment: every hire is stored once under its own number, and none of
// them sees an error.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "CounterFixture.h"
#include "CounterTestMain.h"
#include "Sewa.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QThread>
#include <atomic>

using namespace countertest;

namespace {
// With four workstations saving 250 hires each, 1000 hires share one taxi and date, so their
// numbers must run from -001 past -999 to -1000.
constexpr int kWorkstations = 4;
constexpr int kHiresEach = 250;

// Holds the results of one thread. Each thread writes only its own run, and the test slot reads it
// only after wait() has returned for that thread.
struct TWorkstationRun
{
    QStringList Errors;
    QStringList Numbers;
    // Counted through OnRetry and only logged, never asserted.
    int Retries = 0;
};

// One workstation: its own connection, opened in its own thread, saving one hire after the
// other as fast as the cashier's "Simpan" would.
class TWorkstation : public QThread
{
public:
    TWorkstation(int index, QSemaphore* start, TWorkstationRun* run)
        : FIndex(index), FStart(start), FRun(run)
    {
    }

protected:
    void run() override
    {
        // Gives each thread its own connection name, so that removeDatabase at the end drops only
        // this thread's connection.
        const QString name = QStringLiteral("workstation%1").arg(FIndex);
        {
            // The inner scope destroys db before removeDatabase is called, because Qt warns if a
            // connection is removed while a QSqlDatabase still refers to it.
            QSqlDatabase db;
            try {
                db = OpenWorkstation(name);
            } catch (const std::exception& e) {
                FRun->Errors << QString::fromUtf8(e.what());
                // Still takes a start permit when opening fails, so the four released permits are
                // used up as in a normal run. The recorded error then fails the test.
                FStart->acquire();
                return;
            }
            FStart->acquire(); // all four start together
            TRetryPolicy options;
            options.OnRetry = [this](int, int) { ++FRun->Retries; };
            for (int i = 0; i < kHiresEach; ++i) {
                TSewaInput input;
                input.Tanggal = QDate(2026, 3, 14);
                // Workstations with the same i get the same time, so the four threads collide on
                // the same moment for every hire.
                input.Jam = QTime(10, 0).addSecs(i);
                input.NoTaksi = QStringLiteral("A12");
                input.IdTaksi = kTaksiA12;
                input.IdTujuan = kJakarta;
                input.IdPelanggan = 1;
                input.IdSopir = 1;
                input.IdTerminal = 1;
                input.NamaSopir = QStringLiteral("Andi");
                input.NamaPelanggan = QStringLiteral("Pelanggan Umum");
                input.BayarText = QStringLiteral("100000");
                input.Tarif = 80000;
                input.Bayar = 100000;
                input.IdShift = 1;
                input.IdUser = 1;
                input.IdGantiShift = 1;
                try {
                    // Each error is recorded and the loop goes on, so one failed save does not
                    // stop the other hires and the slot can report every error at once.
                    FRun->Numbers << SaveSewa(input, &db, options).NoSewa;
                } catch (const EDatabaseError& e) {
                    FRun->Errors << QStringLiteral("%1: %2").arg(e.Number()).arg(e.Message());
                } catch (const std::exception& e) {
                    FRun->Errors << QString::fromUtf8(e.what());
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    int FIndex;
    QSemaphore* FStart;
    TWorkstationRun* FRun;
};
} // namespace

class TestSewaConcurrency : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FleetDatabase(); }

    void fourWorkstationsOneTaxi()
    {
        Exec(QStringLiteral("delete from sewa"));
        QSemaphore start;
        TWorkstationRun runs[kWorkstations];
        QList<TWorkstation*> threads;
        for (int i = 0; i < kWorkstations; ++i)
            threads << new TWorkstation(i, &start, &runs[i]);
        for (TWorkstation* thread : threads)
            thread->start();
        // A thread that reaches acquire after the release still finds its permit waiting, so the
        // sleep only makes it likely that all four start together.
        QThread::msleep(300); // every connection open before the start
        start.release(kWorkstations);
        for (TWorkstation* thread : threads) {
            // Waits up to 300000 ms, which is five minutes.
            QVERIFY(thread->wait(300000));
            delete thread;
        }
        QStringList numbers;
        int retries = 0;
        for (const TWorkstationRun& run : runs) {
            QVERIFY2(run.Errors.isEmpty(), qPrintable(run.Errors.join('\n')));
            QCOMPARE(run.Numbers.size(), kHiresEach);
            numbers += run.Numbers;
            retries += run.Retries;
        }
        qInfo("%d retries for %d hires", retries, kWorkstations * kHiresEach);
        // After duplicates are removed, a count of 1000 shows that no two hires got the same
        // number.
        numbers.removeDuplicates();
        QCOMPARE(numbers.size(), kWorkstations * kHiresEach);
        // The comparison is by string, so "-1000" sorts between "-001" and "-999" and never shows
        // up as min or max. That is why it gets its own query.
        QCOMPARE(Rows("select count(*), count(distinct nosewa), min(nosewa), max(nosewa) from sewa"),
                 QStringList{"1000|1000|KDL/260314/A12-001|KDL/260314/A12-999"});
        // The thousandth goes on past three digits.
        QCOMPARE(Rows("select count(*) from sewa where nosewa = 'KDL/260314/A12-1000'"), QStringList{"1"});
    }
};

SORVANA_COUNTER_TEST_MAIN(TestSewaConcurrency)
#include "tst_sewaconcurrency.moc"
