// The seven operational reports on a busy airport's year (YearData.h: 1,200,000 hires over
// 365 days at 8 terminals), as the report screen and sorvana-admin report run them.
//
//  1. The busiest month (about 100,000 hires): the earlier procedure text (which compared
//     the date part of every hire and grouped every party row), today's procedure alone, and
//     the procedure with the layout. Goals: procedure and layout under 2 s; the layout adds
//     at most half the procedure's time (within 1.5 x the procedure alone).
//  2. Twelve days of that month, on the year and on a database that holds only those days:
//     procedure and layout, each within 1.3 x of the same days alone (the cost follows the
//     period, not the table).
//  3. EXPLAIN of every procedure's built statement for the month.
//
// Times are the best of three, the two databases measured in turns; the load average is
// printed beside each part. The year lives on the benchmarks' own server (build/benchyear,
// or SORVANA_YEAR_DIR), with a 1 GB buffer pool, and is built on the first run (minutes);
// later runs reuse it.
//
// Beside the month's times: the laid-out document's items and an estimate of their memory
// (item lists and line texts), the size of an item and the process's peak memory.
//
//   bench_reports [--no-earlier] [--explain-only] [--only TEMPLATE] [--month-only]
//
// --only runs one report (by its template's name, e.g. LapBulanan), --month-only skips the
// twelve days: both for profiling one report under perf.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "DBScript.h"
#include "ReportRunner.h"
#include "TypeUnit.h"
#include "YearData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString Load()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

double Seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// The earlier procedures (as tests/database keeps them) under the names old_<name>.
void InstallEarlier(QSqlDatabase& db)
{
    QFile file(QStringLiteral(SORVANA_SOURCE_DIR "/tests/database/ProceduresDatePart.sql"));
    if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("ProceduresDatePart.sql"));
    QString delimiter = QStringLiteral(";");
    for (QString sql : TSQLScript::Split(QString::fromUtf8(file.readAll()), delimiter)) {
        if (!sql.contains(QLatin1String("PROCEDURE `"))) continue;
        sql.replace(QLatin1String("PROCEDURE `"), QLatin1String("PROCEDURE `old_"));
        const QString name = sql.section(u'`', 1, 1);
        ExecOn(db, QStringLiteral("DROP PROCEDURE IF EXISTS `%1`").arg(name));
        ExecOn(db, AdaptDefiner(sql, &db));
    }
}

QString Call(int report, const QDate& from, const QDate& to, bool earlier = false)
{
    QString call = LapProcedureCall(report, QVariant(), from, to);
    if (earlier) call.replace(QLatin1String("call "), QLatin1String("call old_"));
    return call;
}

double Procedure(const QString& call, int* rows = nullptr)
{
    TArDataSet* dataset = nullptr;
    const double seconds = Seconds([&] { dataset = OpenReadOnlyQuery(call); });
    if (rows) *rows = dataset ? dataset->RecordCount() : 0;
    delete dataset;
    return seconds;
}

double Report(int report, const QDate& from, const QDate& to, int* pages = nullptr)
{
    TLapRun lap;
    lap.Index = report;
    lap.From = from;
    lap.To = to;
    lap.ReportDir = ReportDir;
    lap.NamaUser = QStringLiteral("bench");
    int count = 0;
    const double seconds = Seconds([&] { count = int(lap.Run().Pages.size()); });
    if (pages) *pages = count;
    return seconds;
}

// What a laid-out document holds: its items and an estimate of their memory (the item
// lists as allocated and the texts of the lines, a text shared by items once; styles,
// images and charts are shared or few and left out).
struct DocumentSize
{
    qint64 Items = 0;
    qint64 Bytes = 0;
};

DocumentSize SizeOf(const ReportDocument& document)
{
    DocumentSize size;
    size.Bytes = document.Pages.capacity() * qint64(sizeof(ReportPageOut));
    QSet<const QChar*> texts;
    for (const ReportPageOut& page : document.Pages) {
        size.Items += page.Items.size();
        size.Bytes += page.Items.capacity() * qint64(sizeof(ReportItem));
        for (const ReportItem& item : page.Items) {
            const QString& text = item.text();
            // A heap block: header, characters, rounded to 16.
            if (!text.isEmpty() && !texts.contains(text.constData())) {
                texts.insert(text.constData());
                size.Bytes += (16 + 2 * (text.capacity() + 1) + 15) / 16 * 16;
            }
        }
    }
    return size;
}

// The peak resident memory of this process so far, in MB (VmHWM).
double PeakMegabytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The layout alone, over rows the procedure has already given.
double Layout(int report, const QDate& from, const QDate& to, DocumentSize* size = nullptr)
{
    const std::unique_ptr<TArDataSet> rows(OpenReadOnlyQuery(Call(report, from, to)));
    const QString fileName = TemplateFile(ReportDir + LapReport(report).Template);
    // Timed: the layout and freeing its document, not the counting between them.
    QElapsedTimer timer;
    timer.start();
    ReportDocument document = LayOutOverRows(
        fileName, rows.get(), QLatin1String(LapAlias), LapVariableNames(),
        LapVariableValues(QLatin1String(LapJudul), from, to, QStringLiteral("bench")));
    qint64 nanoseconds = timer.nsecsElapsed();
    if (size) *size = SizeOf(document);
    timer.restart();
    document = ReportDocument();
    nanoseconds += timer.nsecsElapsed();
    return nanoseconds / 1e9;
}

void Use(const QString& database)
{
    ExecOn(ArDB()->FDBCon, QStringLiteral("USE `%1`").arg(database));
}

void Explain(int report, const QDate& from, const QDate& to)
{
    QSqlDatabase& db = ArDB()->FDBCon;
    ExecOn(db, QStringLiteral("set @sewa_sql = null"));
    delete OpenReadOnlyQuery(Call(report, from, to));
    QSqlQuery query(db);
    query.exec(QStringLiteral("select @sewa_sql"));
    query.next();
    QString statement = query.value(0).toString();
    if (query.value(0).isNull()) {
        // A procedure that runs its one statement itself: that statement, with the period
        // written in for its variables and no terminal chosen.
        QSqlQuery body(db);
        body.exec(QStringLiteral("select routine_definition from information_schema.routines "
                                 "where routine_schema = database() and routine_name = '%1'")
                      .arg(LapReport(report).Procedure));
        body.next();
        const QString text = body.value(0).toString();
        const qsizetype start = text.indexOf(QLatin1String("SELECT"));
        const qsizetype end = text.lastIndexOf(QLatin1Char(';'));
        statement = start >= 0 && end > start ? text.mid(start, end - start) : QString();
        const auto quoted = [](const QDate& d) {
            return QStringLiteral("'%1'").arg(d.toString(Qt::ISODate));
        };
        statement.replace(QLatin1String("_awal"), quoted(from))
            .replace(QLatin1String("_akhir"), quoted(to))
            .replace(QLatin1String("_idterminal"), QLatin1String("null"));
    }
    // The per-hire reports join the session's copies of the masters, which the procedure
    // drops again when it has run: made once more for the EXPLAIN.
    const bool copies = statement.contains(QLatin1String("lap_"));
    if (copies) ExecOn(db, QStringLiteral("call sp_lapmaster(true)"));
    QSqlQuery explain(db);
    const bool explained = explain.exec(QStringLiteral("EXPLAIN ") + statement);
    if (copies) ExecOn(db, QStringLiteral("call sp_lapmaster(false)"));
    if (!explained) {
        std::printf("  EXPLAIN failed: %s\n", qPrintable(explain.lastError().text()));
        return;
    }
    std::printf("%s, %s\n", qPrintable(LapReport(report).Procedure),
                qPrintable(Call(report, from, to)));
    std::printf("  %-3s %-12s %-11s %-7s %-24s %-12s %-8s %s\n", "id", "select_type", "table",
                "type", "possible_keys", "key", "rows", "Extra");
    const QSqlRecord record = explain.record();
    while (explain.next()) {
        const auto at = [&](const char* name) {
            return explain.value(record.indexOf(QLatin1String(name))).toString();
        };
        std::printf("  %-3s %-12s %-11s %-7s %-24s %-12s %-8s %s\n", qPrintable(at("id")),
                    qPrintable(at("select_type")), qPrintable(at("table")), qPrintable(at("type")),
                    qPrintable(at("possible_keys")), qPrintable(at("key")), qPrintable(at("rows")),
                    qPrintable(at("Extra")));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool earlier = !app.arguments().contains(QStringLiteral("--no-earlier"));
    const bool explainOnly = app.arguments().contains(QStringLiteral("--explain-only"));
    const bool monthOnly = app.arguments().contains(QStringLiteral("--month-only"));
    const qsizetype onlyAt = app.arguments().indexOf(QStringLiteral("--only"));
    const QString only = onlyAt > 0 && onlyAt + 1 < app.arguments().size()
                             ? app.arguments().at(onlyAt + 1)
                             : QString();
    const auto chosen = [&](int report) {
        return only.isEmpty() || LapReport(report).Template.startsWith(only);
    };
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
            const QDate monthFrom = year.BusyMonth;
            const QDate monthTo = monthFrom.addMonths(1).addDays(-1);
            const QDate daysFrom = monthFrom.addDays(9), daysTo = daysFrom.addDays(11);
            if (earlier) InstallEarlier(admin);
            CopyDays(admin, QStringLiteral("bench_year"), QStringLiteral("bench_days"), daysFrom,
                     daysTo);
            if (!module.ConnectTo("127.0.0.1", "root", "test", "bench_year", port)) return 1;
            LoadSettings();
            Use(QStringLiteral("bench_year"));
            const auto count = [](const QString& sql) {
                return ArDB()->GetValue(sql, vcInteger).toInt();
            };
            std::printf("year: %d hires, %d shift changes\n", count("select count(*) from sewa"),
                        count("select count(*) from gantishift"));

            std::printf("\nEXPLAIN of each procedure's statement, %s to %s\n",
                        qPrintable(monthFrom.toString(Qt::ISODate)),
                        qPrintable(monthTo.toString(Qt::ISODate)));
            for (int report = 0; report < LapReportCount; ++report)
                if (chosen(report)) Explain(report, monthFrom, monthTo);
            if (explainOnly) throw Exception(QStringLiteral("--explain-only"));

            std::printf("\nThe busiest month, %s to %s: %d hires (load %s)\n",
                        qPrintable(monthFrom.toString(Qt::ISODate)),
                        qPrintable(monthTo.toString(Qt::ISODate)), year.BusyMonthHires,
                        qPrintable(Load()));
            std::printf("%-26s %7s %6s %10s %10s %10s %10s %10s %9s %8s  %-7s %s\n", "report",
                        "rows", "pages", "earlier s", "proc s", "lay s", "proc+lay s",
                        "whole/proc", "items", "doc MB", "< 2 s", "<= 1.5");
            for (int report = 0; report < LapReportCount; ++report) {
                if (!chosen(report)) continue;
                int rows = 0, pages = 0;
                const double before =
                    earlier ? Procedure(Call(report, monthFrom, monthTo, true)) : 0;
                double procedure = 1e9, whole = 1e9, layout = 1e9;
                DocumentSize size;
                for (int run = 0; run < 3; ++run) {
                    procedure =
                        std::min(procedure, Procedure(Call(report, monthFrom, monthTo), &rows));
                    whole = std::min(whole, Report(report, monthFrom, monthTo, &pages));
                    layout = std::min(layout, Layout(report, monthFrom, monthTo, &size));
                }
                const double ratio = whole / procedure;
                std::printf("%-26s %7d %6d %10.2f %10.3f %10.3f %10.3f %10.2f %9lld %8.1f  %-7s %s\n",
                            qPrintable(LapReport(report).Template), rows, pages, before, procedure,
                            layout, whole, ratio, size.Items, size.Bytes / 1048576.0,
                            whole < 2.0 ? "ok" : "MISSED", ratio <= 1.5 ? "ok" : "MISSED");
            }
            std::printf("(load %s; an item is %zu bytes; peak memory so far %.0f MB)\n",
                        qPrintable(Load()), sizeof(ReportItem), PeakMegabytes());
            if (monthOnly) throw Exception(QStringLiteral("--explain-only"));

            std::printf("\nTwelve days, %s to %s: on the year and on a database of only them "
                        "(load %s)\n",
                        qPrintable(daysFrom.toString(Qt::ISODate)),
                        qPrintable(daysTo.toString(Qt::ISODate)), qPrintable(Load()));
            std::printf("%-26s %7s %10s %10s %10s %10s  %s\n", "report", "rows", "earlier s",
                        "year s", "alone s", "ratio", "goal <= 1.3");
            for (int report = 0; report < LapReportCount; ++report) {
                if (!chosen(report)) continue;
                int rows = 0;
                const double before = earlier ? Procedure(Call(report, daysFrom, daysTo, true)) : 0;
                double onYear = 1e9, alone = 1e9;
                for (int run = 0; run < 3; ++run) {
                    Use(QStringLiteral("bench_year"));
                    Procedure(Call(report, daysFrom, daysTo), &rows);
                    onYear = std::min(onYear, Report(report, daysFrom, daysTo));
                    Use(QStringLiteral("bench_days"));
                    alone = std::min(alone, Report(report, daysFrom, daysTo));
                }
                Use(QStringLiteral("bench_year"));
                std::printf("%-26s %7d %10.2f %10.3f %10.3f %10.2f  %s\n",
                            qPrintable(LapReport(report).Template), rows, before, onYear, alone,
                            onYear / alone, onYear / alone <= 1.3 ? "ok" : "MISSED");
            }
            std::printf("(load %s)\n", qPrintable(Load()));
            ExecOn(admin, "DROP DATABASE bench_days");
        } catch (const Exception& e) {
            if (e.Message() != QLatin1String("--explain-only")) {
                std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
                rc = 1;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            rc = 1;
        }
    }
    QSqlDatabase::removeDatabase("benchadmin");
    if (started) StopYearServer();
    return rc;
}
