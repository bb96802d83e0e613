// Lays out and paints to PDF the per-driver report over 10,000 hires (about 300 landscape A4
// pages, with a column per revenue-share party)
// and compares the times with loading the same rows into the dataset.
// Goals: the layout within 3 x the load, writing the PDF (layout + PDF less the layout) under
// 0.5 s. The command-line client reads the same rows in the same run.
//
// Uses the test run's private server when it is running (SORVANA_TESTSERVER_DIR), else
// starts one of its own beside the build and stops it at the end.

#include "ArDataSet.h"
#include "ReportData.h"
#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportXml.h"
#include "TestServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace {

// Each driver gets kRows / kDrivers = 200 consecutive rows, because row i goes to driver i * 50 /
// 10000. For example, rows 0 to 199 belong to driver 1 and row 200 starts driver 2.
constexpr int kRows = 10000;
constexpr int kDrivers = 50;

// Adapts a TArDataSet to the report engine's data source by forwarding every call. It keeps the
// pointer without owning it, so the dataset must outlive this source.
class DataSetSource : public ReportDataSource
{
public:
    explicit DataSetSource(TArDataSet* dataset) : fDataSet(dataset) {}
    QStringList fieldNames() const override { return fDataSet->FieldNames(); }
    int rowCount() const override { return fDataSet->RecordCount(); }
    QVariant value(int row, int field) const override { return fDataSet->RowValue(row, field); }

private:
    TArDataSet* fDataSet;
};

// Runs the work the given number of times and returns the fastest run in seconds, with a fresh
// timer for each run. If runs is 0 it returns 1e99.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e99;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// The columns of sp_lapsewapersopir the per-driver template reads, then one column per
// revenue-share party after namauser, as the procedure returns them.
void fillTable(QSqlDatabase& db)
{
    // Each party's name becomes a column name, and its percent is its share of the fare after
    // fuel. The five percents add up to 100.
    static const struct
    {
        const char* Name;
        double Percent;
    } parties[] = {{"Fee Driver", 20},
                   {"Operasional", 10},
                   {"Lumera", 10},
                   {"Angkasa Pura", 10},
                   {"Pemilik Unit", 50}};
    QSqlQuery query(db);
    QString create = QStringLiteral(
        "CREATE TABLE lap (nosewa VARCHAR(20) PRIMARY KEY, tglsewa DATETIME, namasopir "
        "VARCHAR(50), nosopir VARCHAR(10), notaksi VARCHAR(10), nopolisi VARCHAR(15), "
        "namatujuan VARCHAR(100), tarif DECIMAL(19,4), addon DECIMAL(19,4), literbbm INT, "
        "hargaperliter DECIMAL(19,4), namauser VARCHAR(30)");
    // Names are backquoted because some contain spaces. The table ends up with 12 fixed columns
    // plus 5 party columns, and the VALUES tuples below must follow this order.
    for (const auto& party : parties)
        create += QStringLiteral(", `%1` DECIMAL(19,4)").arg(QLatin1String(party.Name));
    query.exec(create + QLatin1Char(')'));
    static const char* const destinations[] = {
        "Surabaya & Sidoarjo", "Juanda - Gubeng", "Malang Kota", "Tretes", "Gresik",
        "Pasuruan (Bangil)"};
    QStringList values;
    for (int i = 0; i < kRows; ++i) {
        // Integer division maps i to a driver index from 0 to 49, so the rows arrive already
        // grouped by driver.
        const int driver = i * kDrivers / kRows;
        // The fare cycles through nine steps: i % 9 = 0 gives 75000, and i % 9 = 8 gives 175000.
        const double tarif = 75000 + (i % 9) * 12500;
        // Every fifth row (i % 5 == 4) has no fuel, so its litres, price per litre and all five
        // shares are NULL.
        const bool fuel = i % 5 != 4;
        const int litres = 5 + i % 3;
        QString shares;
        for (const auto& party : parties)
            shares +=
                fuel ? QStringLiteral(",%1").arg((tarif - litres * 6800.0) / 100 * party.Percent)
                     : QStringLiteral(",NULL");
        // The hire number embeds i as five digits, so it is unique and satisfies the primary key.
        // Other fields cycle with i: the day runs 01–28, the hour 06–20, the minute is (i × 7) %
        // 60, the addon is NULL when i % 5 == 3 and otherwise (i % 4) × 5000, and the cashier is
        // Kasir 1 to 3.
        values << QStringLiteral("('KDL/%1-%2','2026-01-%3 %4:%5:00','Sopir %6','S%6','%7','L %8 "
                                 "UT','%9',%10,%11,%12,%13,'Kasir %14'%15)")
                      .arg(i / 1000)
                      .arg(i, 5, 10, QLatin1Char('0'))
                      .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                      .arg(6 + i % 15, 2, 10, QLatin1Char('0'))
                      .arg((i * 7) % 60, 2, 10, QLatin1Char('0'))
                      .arg(driver + 1, 3, 10, QLatin1Char('0'))
                      .arg(100 + driver)
                      .arg(1000 + driver)
                      .arg(QLatin1String(destinations[i % 6]))
                      .arg(tarif)
                      .arg(i % 5 == 3 ? QStringLiteral("NULL") : QString::number((i % 4) * 5000))
                      .arg(fuel ? QString::number(litres) : QStringLiteral("NULL"))
                      .arg(fuel ? QStringLiteral("6800") : QStringLiteral("NULL"))
                      .arg(i % 3 + 1)
                      .arg(shares);
        // Sends one multi-row INSERT after every 1000th tuple. With kRows at 10000 this makes ten
        // inserts and leaves nothing in values.
        if (values.size() == 1000) {
            query.exec(QStringLiteral("INSERT INTO lap VALUES ") + values.join(','));
            values.clear();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QApplication start without a display; a platform the caller has
    // already set is left in place.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // A server to load from.
    QString serverDir =
        qEnvironmentVariable("SORVANA_TESTSERVER_DIR", QStringLiteral(SORVANA_TESTSERVER_DIR));
    bool ownServer = false;
    const QString script = QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private");
    // An existing server is reused only when its port file exists and the status call succeeds.
    // Otherwise a private one is started under the build folder, and only in that case is it
    // stopped at the end.
    if (!QFileInfo::exists(QDir(serverDir).filePath("port")) ||
        QProcess::execute(script, {"status", serverDir}) != 0) {
        serverDir = QStringLiteral(SORVANA_BINARY_DIR "/benchserver");
        if (QProcess::execute(script, {"start", serverDir, "0", "test"}) != 0) {
            std::fprintf(stderr, "cannot start a private MariaDB\n");
            return 1;
        }
        ownServer = true;
    }
    // Writes the chosen folder back into the environment, so later code in this process that reads
    // the variable finds the server actually in use.
    qputenv("SORVANA_TESTSERVER_DIR", serverDir.toUtf8());
    QSqlDatabase db = testsupport::FreshDatabase(QStringLiteral("bench_report"));
    fillTable(db);

    TArDataSet dataset;
    dataset.SetConnection(db);
    // Ordered by driver then hire number, the same statement the client runs below, so the two
    // times cover the same rows in the same order.
    dataset.SetSQL(QStringLiteral("SELECT * FROM lap ORDER BY namasopir, nosewa"));
    // Closing before each Open makes every run a full reload rather than a no-op on an already
    // open dataset.
    const double load = bestOf(3, [&] {
        dataset.Close();
        dataset.Open();
    });
    // The command-line client reading the same rows, in the same run.
    QFile portFile(QDir(serverDir).filePath("port"));
    portFile.open(QIODevice::ReadOnly);
    const QString port = QString::fromLatin1(portFile.readAll().trimmed());
    // The password goes through MYSQL_PWD and --no-defaults skips option files. Output is
    // discarded, so the timing covers the query and the transfer, not any writing to a terminal.
    const double client = bestOf(3, [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MYSQL_PWD", "test");
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start("mariadb",
                {"--no-defaults", "--protocol=TCP", "-h127.0.0.1", "-P" + port, "-uroot", "--batch",
                 db.databaseName(), "-e", "SELECT * FROM lap ORDER BY namasopir, nosewa"});
        p.waitForFinished(60000);
    });

    const ReportTemplate report =
        ReportXml::load(QStringLiteral(SORVANA_SOURCE_DIR "/report/LapRekapPerSopir.fr3"));
    DataSetSource main(&dataset);
    ReportMemorySource company({"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Logo"});
    company.addRow({"PT Sorvana Taksi Bandara", "Jl. Raya Juanda No. 1, Sidoarjo", "031-8668000",
                    QByteArray()});
    ReportData data;
    data.setMain(&main, QStringLiteral("LapOperasional"));
    data.addDataset(QStringLiteral("Company"), &company);
    // Each text variable's value is simply its own name, which is enough to fill the layout.
    for (const char* name :
         {"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul", "NamaUser"})
        data.setVariable(QLatin1String(name), QLatin1String(name));
    data.setVariable(QStringLiteral("Tgl1"), QDate(2026, 1, 1));
    data.setVariable(QStringLiteral("Tgl2"), QDate(2026, 1, 31));

    int pages = 0;
    // Each run builds a fresh engine, and pages keeps the count from the last run.
    const double layout = bestOf(3, [&] {
        ReportLayout engine(report, data);
        pages = int(engine.run().Pages.size());
    });
    // Exits after the layout, stopping the server only if this program started it.
    if (app.arguments().contains(QStringLiteral("--layout-only"))) {
        // For a profiler: the layout alone.
        std::printf("layout %.3f s, %d pages\n", layout, pages);
        db.close();
        if (ownServer) QProcess::execute(script, {"stop", serverDir});
        return 0;
    }
    const QString pdfFile = QDir::temp().filePath(QStringLiteral("bench_report.pdf"));
    // Each run lays out again before writing, so the PDF writing cost is taken as pdf − layout,
    // both being best-of-3 figures.
    const double pdf = bestOf(3, [&] {
        ReportLayout engine(report, data);
        ReportExport::pdf(engine.run(), pdfFile);
    });
    const qint64 pdfBytes = QFileInfo(pdfFile).size();
    if (qEnvironmentVariableIsEmpty("BENCH_KEEP_PDF")) QFile::remove(pdfFile);

    QFile loadavg(QStringLiteral("/proc/loadavg"));
    loadavg.open(QIODevice::ReadOnly);
    std::printf("rows                      %d (%d drivers)\n", dataset.RecordCount(), kDrivers);
    std::printf("pages                     %d\n", pages);
    std::printf("mariadb --batch           %.3f s\n", client);
    std::printf("load into dataset         %.3f s   (%.2f x client)\n", load, load / client);
    std::printf("layout                    %.3f s   (%.2f x load)   goal <= 3 x load\n", layout,
                layout / load);
    std::printf("layout + PDF              %.3f s   (%.2f x load)   %lld KiB\n", pdf, pdf / load,
                pdfBytes / 1024);
    // qMax(1, pages) keeps the per-page figure finite when the layout produced no pages.
    std::printf("PDF writing               %.3f s   (%.1f ms a page)   goal < 0.5 s\n",
                pdf - layout, (pdf - layout) * 1000 / qMax(1, pages));
    std::printf("(all best of 3; load average %s)\n", loadavg.readAll().trimmed().constData());

    db.close();
    if (ownServer) QProcess::execute(script, {"stop", serverDir});
    // Returns 0 when both goals are met and 2 when either is missed; 1 is returned earlier only
    // when no server could be started.
    return layout <= 3 * load && pdf - layout < 0.5 ? 0 : 2;
}
