// Builds (or keeps) the year database the database benchmarks run on and prints what it
// holds and how long building it took. bench_reports and bench_sewa build it themselves
// when it is missing; this only does that step alone. The server is the benchmarks' own,
// under the build folder (benchyear), and keeps the database between runs.
//
//   bench_year [--rebuild]

#include "ArConnection.h"
#include "YearData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool started = false;
    const int port = StartYearServer(&started);
    if (port == 0) return 1;
    int rc = 0;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(kDriverName, "year");
        admin.setHostName("127.0.0.1");
        admin.setPort(port);
        admin.setUserName("root");
        admin.setPassword("test");
        try {
            OpenConnection(admin);
            if (app.arguments().contains("--rebuild"))
                ExecOn(admin, "DROP DATABASE IF EXISTS bench_year");
            QElapsedTimer timer;
            timer.start();
            const TYearResult year =
                EnsureYearDatabase(admin, "bench_year", TYearOptions(), [](const QString& line) {
                    std::printf("%s\n", qPrintable(line));
                    std::fflush(stdout);
                });
            std::printf("year database: %d hires, %d shift changes, busiest month %s with %d "
                        "hires; ready in %.1f s\n",
                        year.Hires, year.Shifts, qPrintable(year.BusyMonth.toString("yyyy-MM")),
                        year.BusyMonthHires, timer.elapsed() / 1000.0);
            QSqlQuery size(admin);
            size.exec("select round(data_length / 1048576), round(index_length / 1048576) from "
                      "information_schema.tables where table_schema = 'bench_year' and "
                      "table_name = 'sewa'");
            if (size.next())
                std::printf("sewa: %s MB data, %s MB keys\n", qPrintable(size.value(0).toString()),
                            qPrintable(size.value(1).toString()));
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        }
    }
    QSqlDatabase::removeDatabase("year");
    if (started) StopYearServer();
    return rc;
}
