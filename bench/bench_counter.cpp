// The counter's own work on a busy airport's year (YearData.h: 1,200,000 hires over 365
// days at 8 terminals) against a database that holds the same masters and no hires:
//
//  1. The hire list over the busiest month (about 100,000 hires): the list's statement with
//     the period condition the screen adds, loaded as the screen loads it (progressively, into
//     its grid): the time until the first rows are painted (goal: under 300 ms) and until every
//     row has arrived, beside the complete load shown only when read whole and the command-line
//     client reading the same statement; and over one day.
//  2. The end-of-shift receipt of the busiest shift of that month: its procedure, and the
//     procedure with the receipt's layout. Goal: under 300 ms.
//  3. The hire save (check, number, insert, commit through SaveSewa) on the year and on a
//     database of the same masters holding only the year's last day, in turns: on the first
//     day after the year's last hire (none yet on either), and on the last day, whose thousands of hires
//     the numbering reads on both (it reads one day's range of the primary key). Goal:
//     year / one day <= 1.1 for both: the save costs what its day holds, not the table.
//
// Times are best of three (1, 2) and the median of the saves (3); the load average is
// printed beside each part. The hires the benchmark saves are deleted again, so the year
// stays as the generator wrote it.
//
//   bench_counter [saves]

#include "ArConnection.h"
#include "ArDBGrid.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "ReportData.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportSource.h"
#include "ReportTemplate.h"
#include "ReportXml.h"
#include "Sewa.h"
#include "TypeUnit.h"
#include "YearData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString Load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

double Ms(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString Quoted(const QDate& date)
{
    return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
}

QVariant Value(const QString& sql)
{
    return ArDB()->GetValue(sql, vcString);
}

// The receipt laid out as the counter prints it (the receipt's template over the
// procedure's rows); returns the pages.
int LayOutReceipt(TArDataSet& rows)
{
    const QString fileName = TemplateFile(ReportDir + NotaFiles[nkEndShift - 1]);
    TDataSetSource main(&rows);
    ReportData data;
    data.setMain(&main, QStringLiteral("Nota"));
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("Bandara"));
    data.setVariable(QStringLiteral("AlamatPerusahaan"), QStringLiteral("Jl. Bandara"));
    data.setVariable(QStringLiteral("TelpPerusahaan"), QStringLiteral("021"));
    try {
        const ReportTemplate report = ReportXml::load(fileName);
        ReportLayout layout(report, data);
        layout.setBaseDir(QFileInfo(fileName).absolutePath());
        return int(layout.run().Pages.size());
    } catch (const ReportError& error) {
        throw Exception(error.message());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int saves = argc > 1 ? std::max(3, atoi(argv[1])) : 101;
    bool started = false;
    const int port = StartYearServer(&started);
    if (port == 0) return 1;

    int rc = 0;
    {
        TArDB module;
        SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
        try {
            QSqlDatabase admin = QSqlDatabase::addDatabase(kDriverName, "benchadmin");
            admin.setHostName("127.0.0.1");
            admin.setPort(port);
            admin.setUserName("root");
            admin.setPassword("test");
            OpenConnection(admin);
            const TYearResult year = EnsureYearDatabase(admin, QStringLiteral("bench_year"),
                                                        TYearOptions(), [](const QString& line) {
                                                            std::printf("%s\n", qPrintable(line));
                                                            std::fflush(stdout);
                                                        });
            // The same masters and only the year's last day: its hires and shift changes.
            const TYearOptions options;
            const QDate last = options.FirstDay.addDays(options.Days - 1);
            CopyDays(admin, QStringLiteral("bench_year"), QStringLiteral("bench_oneday"), last,
                     last);
            if (!module.ConnectTo("127.0.0.1", "root", "test", "bench_year", port)) return 1;
            LoadSettings();
            std::printf("year: %s hires (load %s)\n",
                        qPrintable(Value(QStringLiteral("select count(*) from sewa")).toString()),
                        qPrintable(Load()));

            // 1. The hire list over the busiest month, and over its first day.
            const QDate monthFrom = year.BusyMonth;
            const QDate monthTo = monthFrom.addMonths(1).addDays(-1);
            struct TListTimes
            {
                double First = 1e9, All = 1e9, Complete = 1e9;
                int FirstRows = 0, Rows = 0;
            };
            const auto list = [&](const QDate& from, const QDate& to) {
                const TArStatement period = SewaPeriodCondition(from, to);
                const QString sql = SewaListSQL() + QLatin1Char('\n') + period.SQL;
                TListTimes times;
                for (int run = 0; run < 3; ++run) {
                    // As the hire list loads it: the first rows painted in its grid, the
                    // rest read in the background and inserted into the grid as they come.
                    TArDataSet ds;
                    ds.SetConnection(ArDB()->FDBCon);
                    ds.SetProgressiveLoading(true);
                    TArDBGrid grid;
                    grid.SetDataSet(&ds);
                    grid.resize(1200, 700);
                    grid.show();
                    QElapsedTimer timer;
                    timer.start();
                    ds.SetSQL(sql);
                    ds.SetParams(period.Values);
                    ds.Open();
                    grid.ApplyColumns();
                    grid.grab();
                    times.First = std::min(times.First, timer.nsecsElapsed() / 1e6);
                    times.FirstRows = ds.RecordCount();
                    if (ds.Loading()) {
                        QEventLoop loop;
                        QObject::connect(&ds, &TArDataSet::LoadFinished, &loop, &QEventLoop::quit);
                        loop.exec();
                    }
                    times.All = std::min(times.All, timer.nsecsElapsed() / 1e6);
                    times.Rows = grid.model()->rowCount();
                    // The complete load into the same grid before anything is shown, for
                    // comparison.
                    TArDataSet complete;
                    complete.SetConnection(ArDB()->FDBCon);
                    TArDBGrid completeGrid;
                    completeGrid.SetDataSet(&complete);
                    completeGrid.resize(1200, 700);
                    completeGrid.show();
                    times.Complete = std::min(times.Complete, Ms([&] {
                                                  complete.SetSQL(sql);
                                                  complete.SetParams(period.Values);
                                                  complete.Open();
                                                  completeGrid.ApplyColumns();
                                                  completeGrid.grab();
                                              }));
                    if (complete.RecordCount() != times.Rows)
                        throw Exception(QStringLiteral("progressive load: %1 rows, complete: %2")
                                            .arg(times.Rows)
                                            .arg(complete.RecordCount()));
                }
                return times;
            };
            // The command-line client reading the month's statement, in the same run.
            const auto client = [&](const QDate& from, const QDate& to) {
                QString sql = SewaListSQL() + QLatin1Char('\n') + SewaPeriodCondition(from, to).SQL;
                sql.replace(sql.indexOf(u'?'), 1, Quoted(from));
                sql.replace(sql.indexOf(u'?'), 1, Quoted(to.addDays(1)));
                double best = 1e9;
                for (int run = 0; run < 3; ++run)
                    best = std::min(
                        best, Ms([&] {
                            QProcess p;
                            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                            env.insert("MYSQL_PWD", "test");
                            p.setProcessEnvironment(env);
                            p.setStandardOutputFile(QProcess::nullDevice());
                            p.start("mariadb", {"--no-defaults", "--protocol=TCP", "-h127.0.0.1",
                                                "-P" + QString::number(port), "-uroot", "--batch",
                                                "bench_year", "-e", sql});
                            p.waitForFinished(120000);
                        }));
                return best;
            };
            const TListTimes month = list(monthFrom, monthTo);
            const double monthClient = client(monthFrom, monthTo);
            const TListTimes day = list(monthFrom, monthFrom);
            const double dayClient = client(monthFrom, monthFrom);
            std::printf("\nhire list %s to %s: %d hires (load %s), best of 3: first %d rows "
                        "shown in %.0f ms (goal < 300) %s, all rows in %.0f ms (complete load "
                        "shown %.0f ms; mariadb --batch %.0f ms)\n",
                        qPrintable(monthFrom.toString(Qt::ISODate)),
                        qPrintable(monthTo.toString(Qt::ISODate)), month.Rows, qPrintable(Load()),
                        month.FirstRows, month.First, month.First < 300 ? "ok" : "MISSED",
                        month.All, month.Complete, monthClient);
            std::printf(
                "hire list of %s: %d hires, best of 3: first %d rows shown in %.0f ms, "
                "all rows in %.0f ms (complete load shown %.0f ms; mariadb --batch %.0f ms)\n",
                qPrintable(monthFrom.toString(Qt::ISODate)), day.Rows, day.FirstRows, day.First,
                day.All, day.Complete, dayClient);

            // 2. The receipt of the month's busiest shift.
            const QString shift =
                Value(QStringLiteral("select idgantishift from sewa where tglsewa >= '%1' and "
                                     "tglsewa < '%2' group by idgantishift order by count(*) "
                                     "desc limit 1")
                          .arg(monthFrom.toString(Qt::ISODate),
                               monthTo.addDays(1).toString(Qt::ISODate)))
                    .toString();
            const QString shiftHires =
                Value(
                    QStringLiteral("select count(*) from sewa where idgantishift = %1").arg(shift))
                    .toString();
            const TArStatement receipt = NotaStatement(nkEndShift, shift.toLongLong());
            double procedure = 1e9, whole = 1e9;
            int pages = 0;
            for (int run = 0; run < 3; ++run) {
                procedure = std::min(
                    procedure, Ms([&] { delete OpenReadOnlyQuery(receipt.SQL, receipt.Values); }));
                whole = std::min(whole, Ms([&] {
                                     std::unique_ptr<TArDataSet> rows(
                                         OpenReadOnlyQuery(receipt.SQL, receipt.Values));
                                     pages = LayOutReceipt(*rows);
                                 }));
            }
            std::printf("end-of-shift receipt of shift change %s (%s hires): procedure %.0f ms, "
                        "with layout %.0f ms (%d page), best of 3 (goal < 300) %s\n",
                        qPrintable(shift), qPrintable(shiftHires), procedure, whole, pages,
                        whole < 300 ? "ok" : "MISSED");

            // 3. The hire save, year against its last day alone, in turns: on the day after
            // the year, then on the last day, which holds the same hires on both.
            const QString sample =
                Value(QStringLiteral("select nosewa from sewa where tglsewa >= '%1' and tglsewa "
                                     "< '%2' order by tglsewa desc limit 1")
                          .arg(last.toString(Qt::ISODate), last.addDays(1).toString(Qt::ISODate)))
                    .toString();
            const std::optional<TSewaStored> stored = LoadSewa(sample);
            if (!stored) throw Exception(QStringLiteral("no hire on %1").arg(last.toString()));
            TSewaInput hire = stored->Input;
            hire.RecordKey = QVariant();
            if (hire.BayarText.isEmpty()) hire.BayarText = QString::number(hire.Bayar, 'f', 0);
            const QString lastHires =
                Value(QStringLiteral("select count(*) from sewa where nosewa like '%1%'")
                          .arg(SewaNumberPrefix(last)))
                    .toString();

            QSqlDatabase oneDay = QSqlDatabase::cloneDatabase(ArDB()->FDBCon, "benchoneday");
            oneDay.setDatabaseName(QStringLiteral("bench_oneday"));
            OpenConnection(oneDay);
            QStringList saved;
            const auto saveOn = [&](const QDate& date, double* onYear, double* onOneDay) {
                TSewaInput h = hire;
                h.Tanggal = date;
                std::vector<double> y, e;
                for (int i = 0; i < saves; ++i) {
                    y.push_back(Ms([&] { saved << SaveSewa(h, &ArDB()->FDBCon).NoSewa; }));
                    e.push_back(Ms([&] { SaveSewa(h, &oneDay); }));
                }
                *onYear = Median(y);
                *onOneDay = Median(e);
            };
            // The year's last night shift runs into the next morning: the first day without
            // a hire on the year is the one after its last hire.
            const QDate newDay =
                Value(QStringLiteral("select date(max(tglsewa)) from sewa")).toDate().addDays(1);
            double y = 0, e = 0, yLast = 0, eLast = 0;
            saveOn(newDay, &y, &e);
            saveOn(last, &yLast, &eLast);
            oneDay.close();
            std::printf("hire save on %s (a new day on both), median of %d (load %s): year %.2f "
                        "ms, one day %.2f ms, ratio %.2f (goal <= 1.1) %s\n",
                        qPrintable(newDay.toString(Qt::ISODate)), saves,
                        qPrintable(Load()), y, e, y / e, y / e <= 1.1 ? "ok" : "MISSED");
            std::printf("hire save on %s (its %s hires on both), median of %d: year %.2f ms, "
                        "one day %.2f ms, ratio %.2f (goal <= 1.1) %s\n",
                        qPrintable(last.toString(Qt::ISODate)), qPrintable(lastHires), saves, yLast,
                        eLast, yLast / eLast, yLast / eLast <= 1.1 ? "ok" : "MISSED");
            ExecOn(ArDB()->FDBCon, QStringLiteral("delete from sewa where nosewa in ('%1')")
                                       .arg(saved.join(QStringLiteral("','"))));
            ExecOn(admin, "DROP DATABASE bench_oneday");
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            rc = 1;
        }
    }
    QSqlDatabase::removeDatabase("benchoneday");
    QSqlDatabase::removeDatabase("benchadmin");
    if (started) StopYearServer();
    return rc;
}
