// sorvana-admin seed-demo and report: demo data written into a seeded database, each report
// exported headless to PDF and XLSX with the grand total as a number cell, and the refusals
// (unknown report, bad dates, empty period, a database that already has hires), and an
// installed copy of the program that takes its connection from the user's settings and
// prefers the user's own copy of a template.

#include "ArJejak.h"
#include "CommonUnit.h"
#include "IniFile.h"
#include "ReportRunner.h"
#include "ReportsFixture.h"
#include "TestServer.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace reportstest;

namespace {

// The result of one child-process run. Code stays -1 unless Run fills it in.
struct TRun
{
    int Code = -1;
    QString Out, Err;
};

// The workbook's cells as Debian's openpyxl reads them, one line each: "date|text" for date
// cells, "str|text" for text cells, "num|number format" for numbers. Empty when
// python3-openpyxl is missing (tools/install-deps installs it).
QStringList OpenpyxlCells(const QString& file)
{
    // Cells holding no value are skipped. Line breaks inside text are replaced by spaces so each
    // cell stays on one output line.
    static const char* script = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows():
    for c in row:
        if c.value is None:
            continue
        if c.is_date:
            print("date|" + str(c.value))
        elif isinstance(c.value, str):
            print("str|" + c.value.replace("\n", " "))
        else:
            print("num|" + c.number_format)
)";
    // The absolute path is tried first, then python3 from PATH. The first run that exits normally
    // with code 0 supplies the result, and if none does the caller gets an empty list.
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess process;
        process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), file});
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return QString::fromUtf8(process.readAllStandardOutput())
                .split(u'\n', Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

// QTest runs the slots in declaration order. demoData must run before the later slots, because it
// fills the demo database and sets first and last, which each later export checks with
// QVERIFY(first.isValid()).
class TestAdminReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noWidgets();
    void demoData();
    void refusesSecondDemo();
    void secondDemoWithYes();
    void exports_data();
    void exports();
    void revenueChartExport();
    void installedProgram();
    void refusals_data();
    void refusals();
    void journalPrintout();

private:
    TRun Admin(const QStringList& arguments);
    TRun Run(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    QVariant DemoValue(const QString& sql);
    // The demo database is separate from the fixture database, so seed-demo never sees the fixture
    // rows.
    QString demoName;
    QSqlDatabase demo;
    // First hire date and last shift-change start date of the demo data. Both are invalid until
    // demoData succeeds.
    QDate first, last;
};

void TestAdminReport::initTestCase()
{
    Module(); // the scripts run through the program's database module
    // The suffix keeps the demo database apart from the one FixtureDatabase uses for this program.
    demoName = testsupport::DatabaseNameForThisProgram() + QStringLiteral("_demo");
    demo = SeededDatabase(demoName);
}

// Every command goes to the demo database with the test server's connection given as options. The
// slot's own arguments follow after them.
TRun TestAdminReport::Admin(const QStringList& arguments)
{
    const testsupport::ServerInfo server = testsupport::Server();
    return Run(QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin"),
               QStringList{"--host", server.Host, "--port", QString::number(server.Port), "--user",
                           server.User, "--password", server.Password, "--database", demoName} +
                   arguments);
}

// DISPLAY and QT_QPA_PLATFORM are removed, so the program must run without any display. The
// scratch directory becomes the working directory, so relative outputs such as x.pdf land there.
TRun TestAdminReport::Run(const QString& program, const QStringList& arguments,
                          const QProcessEnvironment& environment)
{
    QProcess process;
    QProcessEnvironment env = environment;
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(testsupport::ScratchDir());
    process.start(program, arguments);
    // A run that takes longer than five minutes aborts the whole test program instead of failing
    // one slot.
    if (!process.waitForFinished(300000)) qFatal("sorvana-admin did not finish");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Unlike Value, a query that returns no row is also fatal here, so callers can rely on a value.
QVariant TestAdminReport::DemoValue(const QString& sql)
{
    QSqlQuery query(demo);
    if (!query.exec(sql) || !query.next()) qFatal("%s", qPrintable(sql));
    return query.value(0);
}

// ldd lists the shared libraries the binary links. Qt GUI must be among them, while the widget and
// print-support libraries must not.
void TestAdminReport::noWidgets()
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin")});
    QVERIFY(ldd.waitForFinished());
    const QString libraries = QString::fromUtf8(ldd.readAllStandardOutput());
    QVERIFY(libraries.contains(QStringLiteral("libQt6Gui")));
    QVERIFY(!libraries.contains(QStringLiteral("libQt6Widgets")));
    QVERIFY(!libraries.contains(QStringLiteral("libQt6PrintSupport")));
}

void TestAdminReport::demoData()
{
    // Twelve days of demo data are requested. The earliest hire date and the latest shift-change
    // start must then be 11 days apart, which is 12 days inclusive.
    const TRun run = Admin({"seed-demo", "--days", "12"});
    QVERIFY2(run.Code == 0, qPrintable(run.Out + run.Err));
    QVERIFY(run.Out.contains(QStringLiteral("Contoh data selesai")));
    const int hires = DemoValue("select count(*) from sewa").toInt();
    QVERIFY2(hires > 400, qPrintable(QString::number(hires)));
    first = DemoValue("select min(cast(tglsewa as date)) from sewa").toDate();
    last = DemoValue("select max(cast(tglawal as date)) from gantishift").toDate();
    QCOMPARE(first.daysTo(last), 11);
    // Every shift opened was closed, each hire belongs to one and carries its fuel data.
    QCOMPARE(DemoValue("select count(*) from gantishift where shiftopen <> 0 or tglakhir is null")
                 .toInt(),
             0);
    // A hire fails this check if its shift change is missing, or if the shift, user or terminal
    // differs from that shift change.
    QCOMPARE(DemoValue("select count(*) from sewa s left join gantishift g on g.idgantishift = "
                       "s.idgantishift where g.idgantishift is null or g.idshift <> s.idshift "
                       "or g.iduser <> s.iduser or g.idterminal <> s.idterminal")
                 .toInt(),
             0);
    QCOMPARE(DemoValue("select count(*) from sewa where literbbm is null or hargaperliter is null "
                       "or hargaperliter = 0")
                 .toInt(),
             0);
    // Numbers as the hire entry makes them: KDL/yymmdd/taxi-nnn, one sequence per day.
    QCOMPARE(DemoValue("select count(*) from sewa where nosewa not like concat('KDL/', "
                       "date_format(tglsewa, '%y%m%d'), '/%-___')")
                 .toInt(),
             0);
    // For each day, the count of hires must equal the highest three-digit suffix. For example, a
    // day with 37 hires must reach 037.
    QCOMPARE(
        DemoValue("select count(*) from (select date(tglsewa) d, count(*) n, "
                  "max(cast(right(nosewa, 3) as signed)) m from sewa group by d) x where n <> m")
            .toInt(),
        0);
    // Cash and transfer make up every total; some hires are paid by transfer, some have
    // a surcharge, some a negotiated fare.
    QCOMPARE(
        DemoValue("select count(*) from sewa where abs(cash + transfer - tarif - addon) > 0.001")
            .toInt(),
        0);
    QVERIFY(DemoValue("select count(*) from sewa where transfer > 0").toInt() > 0);
    QVERIFY(DemoValue("select count(*) from sewa where addon > 0").toInt() > 0);
    QVERIFY(DemoValue("select count(*) from sewa where jenistarif = 'Tawar'").toInt() > 0);
    QVERIFY(DemoValue("select count(distinct idtaksi) from sewa").toInt() >= 20);
    // The reports get a letterhead.
    QCOMPARE(DemoValue("select count(*) from setting where nama = 'company' and "
                       "nilai like '%Sorvana%'")
                 .toInt(),
             1);
    // The stored logo must decode as an image; its format is not checked.
    const QImage logo =
        QImage::fromData(DemoValue("select nilai from setting where nama = 'logo'").toByteArray());
    QVERIFY(!logo.isNull());
}

// This relies on demoData having left hires in the database. The refusal must exit with 1, name
// --yes, and leave the hire count unchanged.
void TestAdminReport::refusesSecondDemo()
{
    const int before = DemoValue("select count(*) from sewa").toInt();
    const TRun run = Admin({"seed-demo"});
    QCOMPARE(run.Code, 1);
    QVERIFY(run.Err.contains(QStringLiteral("--yes")));
    QCOMPARE(DemoValue("select count(*) from sewa").toInt(), before);
}

void TestAdminReport::secondDemoWithYes()
{
    // With --yes the demo is added on top: the fleet, zones and destinations are reused, and
    // the days already worked get their shifts from the cashiers still free.
    const QString masters = QStringLiteral(
        "select concat_ws('|', (select count(*) from pemilik), (select count(*) from taksi), "
        "(select count(*) from sopir), (select count(*) from zona), (select count(*) from "
        "tujuan), (select count(*) from tarif))");
    // The masters query joins six counts into one string such as "a|b|c|d|e|f", so a single
    // comparison covers all six tables.
    const QString before = DemoValue(masters).toString();
    const int hires = DemoValue("select count(*) from sewa").toInt();
    const int shifts = DemoValue("select count(*) from gantishift").toInt();
    const TRun run = Admin({"seed-demo", "--days", "2", "--yes"});
    QVERIFY2(run.Code == 0, qPrintable(run.Out + run.Err));
    QCOMPARE(DemoValue(masters).toString(), before);
    QVERIFY(DemoValue("select count(*) from sewa").toInt() > hires);
    QVERIFY(DemoValue("select count(*) from gantishift").toInt() > shifts);
    QCOMPARE(DemoValue("select count(*) from gantishift where shiftopen <> 0").toInt(), 0);
    // The new hires stay inside the demo period, so the exports below still cover them all.
    QVERIFY(DemoValue("select max(cast(tglsewa as date)) from sewa").toDate() <= last);
}

// One data row per report, named after its template.
void TestAdminReport::exports_data()
{
    QTest::addColumn<int>("report");
    for (int report = 0; report < LapReportCount; ++report)
        QTest::newRow(LapReport(report).Template.toLatin1()) << report;
}

// The same report is exported to PDF and to XLSX. The caption on standard output shows the report
// actually ran.
void TestAdminReport::exports()
{
    QFETCH(int, report);
    QVERIFY(first.isValid());
    const QString name = LapReportNames().at(report);
    const QString from = first.toString(Qt::ISODate), to = last.toString(Qt::ISODate);
    const QString pdf = testsupport::ScratchDir() + u'/' + name + QStringLiteral(".pdf");
    const QString xlsx = testsupport::ScratchDir() + u'/' + name + QStringLiteral(".xlsx");
    for (const QString& out : {pdf, xlsx}) {
        const TRun run = Admin({"report", name, "--from", from, "--to", to, "--out", out});
        QVERIFY2(run.Code == 0, qPrintable(run.Err));
        QVERIFY(run.Out.contains(LapReport(report).Caption));
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with the bytes "%PDF-".
    QVERIFY(file.read(5) == "%PDF-");

    // unzip -p writes the first worksheet's XML to standard output without extracting any file.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(unzip.waitForFinished());
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // Number cells carry no type attribute (t="s" would be text).
    const QRegularExpression numberCell(
        QStringLiteral("<c r=\"[A-Z]+[0-9]+\"(?: s=\"[0-9]+\")?><v>([-0-9.E]+)</v></c>"));
    QList<double> numbers;
    for (auto it = numberCell.globalMatch(sheet); it.hasNext();)
        numbers << it.next().captured(1).toDouble();
    // More than ten number cells are expected. On failure the message shows the start of the sheet
    // XML.
    QVERIFY2(numbers.size() > 10, qPrintable(sheet.left(400)));
    // Report 5 covers hires by the start date of their shift change, matching HireCondition's case
    // 5. Every other report covers hires by hire date.
    const QString where =
        report == 5 ? QStringLiteral("idgantishift in (select idgantishift from gantishift where "
                                     "tglawal between '%1' and '%2')")
                    : QStringLiteral("cast(tglsewa as date) between '%1' and '%2'");
    const double total = DemoValue(QStringLiteral("select sum(tarif + addon) from sewa where ") +
                                   where.arg(from, to))
                             .toDouble();
    // The grand total must appear as a real number cell, not as text.
    QVERIFY2(TakeNumber(numbers, total),
             qPrintable(QStringLiteral("grand total %1 not a number cell").arg(total)));

    // Read as a spreadsheet reader reads it: no date or time left as text, and the amounts
    // carry the thousands format.
    const QStringList cells = OpenpyxlCells(xlsx);
    // Skipping here also skips the CSV checks below when openpyxl is missing.
    if (cells.isEmpty()) QSKIP("python3-openpyxl is not installed");
    // Matches text that looks like a date, a date with a time, or a time alone, such as
    // "02/03/2026 07:10" or "07:10".
    const QRegularExpression dateText(
        QStringLiteral("^\\d{1,2}[/-]\\d{1,2}[/-]\\d{2,4}( \\d{1,2}:\\d{2}(:\\d{2})?)?$|"
                       "^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    for (const QString& cell : cells)
        QVERIFY2(
            !(cell.startsWith(QLatin1String("str|")) && dateText.match(cell.mid(4)).hasMatch()),
            qPrintable(QStringLiteral("a date left as text: ") + cell));
    // At least one number cell must use the thousands format "#,##0".
    QVERIFY2(cells.contains(QStringLiteral("num|#,##0")), qPrintable(cells.mid(0, 40).join(u'\n')));

    // The CSV has its rows, also for the recap without a line per hire, whose last line is
    // the grand total.
    const QString csv = testsupport::ScratchDir() + u'/' + name + QStringLiteral(".csv");
    const TRun run = Admin({"report", name, "--from", from, "--to", to, "--out", csv});
    QVERIFY2(run.Code == 0, qPrintable(run.Err));
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(csvFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() > 5, qPrintable(lines.join('\n')));
    if (name == QLatin1String("LapBulanan")) {
        // The Indonesian locale groups thousands with a dot. A total of 705000 is expected as
        // "705.000" in the CSV's last line.
        const QString grouped = QLocale(QLocale::Indonesian).toString(qint64(qRound64(total)));
        QVERIFY2(lines.last().contains(grouped), qPrintable(lines.last() + " / " + grouped));
    }
}

// "Grafik Pendapatan" headless: its workbook's charts read the revenue per day and terminal
// and each terminal's share from the chart data sheet, and those figures are the database's.
void TestAdminReport::revenueChartExport()
{
    QVERIFY(first.isValid());
    const QString from = first.toString(Qt::ISODate), to = last.toString(Qt::ISODate);
    const QString xlsx = testsupport::ScratchDir() + QStringLiteral("/GrafikPendapatan.xlsx");
    TRun run = Admin({"report", "GrafikPendapatan", "--from", from, "--to", to, "--out", xlsx});
    QVERIFY2(run.Code == 0, qPrintable(run.Err));
    QVERIFY(run.Out.contains(QStringLiteral("Grafik Pendapatan")));

    // For each chart on the Laporan sheet, this prints its type, then one line per series: name,
    // categories and values rounded to whole numbers. cells() resolves a sheet!range reference
    // after stripping quotes and dollar signs, and a single cell becomes a one-element list.
    static const char* script = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def cells(ref):
    title, _, area = ref.rpartition("!")
    found = book[title.strip(chr(39))][area.replace("$", "")]
    if not isinstance(found, tuple):
        found = ((found,),)
    return [c.value for row in found for c in row]
for chart in book["Laporan"]._charts:
    print("chart|" + type(chart).__name__)
    for s in chart.series:
        cat = s.cat.strRef.f if s.cat.strRef is not None else s.cat.numRef.f
        print("series|" + str(cells(s.tx.strRef.f)[0]) + "|" + ";".join(map(str, cells(cat)))
              + "|" + ";".join(str(round(v)) for v in cells(s.val.numRef.f)))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), xlsx});
    QVERIFY(python.waitForFinished(60000));
    // Only a missing module is skipped. Any other failure shows up in the line checks that follow.
    if (python.exitCode() != 0 && python.readAllStandardError().contains("No module named"))
        QSKIP("python3-openpyxl is not installed");
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // There must be exactly one bar chart, then one pie chart, in that order.
    QCOMPARE(lines.filter(QStringLiteral("chart|")),
             QStringList({"chart|BarChart", "chart|PieChart"}));

    // The bars: a series per terminal over the days of the period, each day's revenue.
    const QString period =
        QStringLiteral("tglsewa >= '%1' and tglsewa < '%2' + interval 1 day").arg(from, to);
    QSqlQuery perDay(demo);
    // Each row's key is terminal and day as dd/mm, the form the chart's categories take. Its value
    // is the day's revenue rounded to whole rupiah.
    QVERIFY(perDay.exec(
        QStringLiteral(
            "select t.nama, date_format(s.tglsewa, '%d/%m'), round(sum(s.tarif + s.addon)) "
            "from sewa s join terminal t on t.idterminal = s.idterminal where %1 "
            "group by t.nama, cast(s.tglsewa as date)")
            .arg(period)));
    QHash<QString, qint64> expected;
    QSet<QString> terminals, days;
    while (perDay.next()) {
        expected.insert(perDay.value(0).toString() + u'|' + perDay.value(1).toString(),
                        perDay.value(2).toLongLong());
        terminals.insert(perDay.value(0).toString());
        days.insert(perDay.value(1).toString());
    }
    QVERIFY(terminals.size() >= 2);
    // The lines between the bar-chart line at index 0 and the pie-chart line are the bar series.
    const int pieLine = int(lines.indexOf(QStringLiteral("chart|PieChart")));
    QSet<QString> seen;
    for (int i = 1; i < pieLine; ++i) {
        const QStringList parts = lines.at(i).split(u'|');
        QCOMPARE(parts.size(), 4);
        const QString terminal = parts.at(1);
        seen.insert(terminal);
        const QStringList categories = parts.at(2).split(u';');
        const QStringList values = parts.at(3).split(u';');
        // Every series spans each day that has any hire. A terminal with no hire on a day gets 0
        // from expected.value, so its bar must also be 0.
        QCOMPARE(categories.size(), days.size());
        for (int d = 0; d < categories.size(); ++d)
            QCOMPARE(values.at(d).toLongLong(), expected.value(terminal + u'|' + categories.at(d)));
    }
    // Each terminal with revenue must have its own series.
    QCOMPARE(seen, terminals);

    // The pie: each terminal's revenue of the whole period.
    QSqlQuery perTerminal(demo);
    QVERIFY(perTerminal.exec(
        QStringLiteral(
            "select t.nama, round(sum(s.tarif + s.addon)) from sewa s join terminal t on "
            "t.idterminal = s.idterminal where %1 group by t.nama")
            .arg(period)));
    QHash<QString, qint64> shares;
    while (perTerminal.next())
        shares.insert(perTerminal.value(0).toString(), perTerminal.value(1).toLongLong());
    // The pie's single series is the line right after its chart line.
    const QStringList pie = lines.at(pieLine + 1).split(u'|');
    const QStringList names = pie.at(2).split(u';');
    const QStringList totals = pie.at(3).split(u';');
    QCOMPARE(names.size(), shares.size());
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(totals.at(i).toLongLong(), shares.value(names.at(i)));

    // One terminal: its own bars only; and the pictures of the pages.
    const int terminal =
        DemoValue(QStringLiteral("select idterminal from sewa where %1 limit 1").arg(period))
            .toInt();
    const QString png = testsupport::ScratchDir() + QStringLiteral("/GrafikPendapatan.png");
    // A PNG output gives one picture per page, in files starting with GrafikPendapatan. Only the
    // first is checked to load.
    run = Admin({"report", "GrafikPendapatan", "--from", from, "--to", to, "--filter",
                 QString::number(terminal), "--out", png});
    QVERIFY2(run.Code == 0, qPrintable(run.Err));
    const QDir dir(testsupport::ScratchDir());
    const QStringList pages = dir.entryList({QStringLiteral("GrafikPendapatan*.png")}, QDir::Files);
    QVERIFY(!pages.isEmpty());
    QVERIFY(!QImage(dir.filePath(pages.first())).isNull());
}

void TestAdminReport::installedProgram()
{
    // bin beside share/sorvana, as the package installs it; the connection is only in the
    // user's settings file.
    QVERIFY(first.isValid());
    const QString root = testsupport::ScratchDir() + QStringLiteral("/installed");
    // Leftovers from an earlier run are removed, so the copied binary and template start fresh.
    QDir(root).removeRecursively();
    QVERIFY(QDir().mkpath(root + "/usr/bin") && QDir().mkpath(root + "/usr/share/sorvana/report"));
    const QString program = root + "/usr/bin/sorvana-admin";
    QVERIFY(QFile::copy(QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin"), program));
    QFile shipped(QStringLiteral(SORVANA_SOURCE_DIR "/report/LapBulanan.fr3"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray layout = shipped.readAll();
    QVERIFY(shipped.copy(root + "/usr/share/sorvana/report/LapBulanan.fr3"));
    const testsupport::ServerInfo server = testsupport::Server();
    // The settings file sits under the directory that XDG_CONFIG_HOME points to below.
    TIniFile ini(root + "/config/sorvana/setting.ini");
    ini.SetCreateFolder(true);
    ini.WriteString("database", "server", server.Host);
    ini.WriteInteger("database", "port", server.Port);
    ini.WriteString("database", "username", server.User);
    ini.WriteBytes("database", "password", InvertBytes(server.Password.toUtf8()));
    ini.WriteString("database", "databasename", demoName);
    ini.UpdateFile();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With MYSQL_PWD removed, the password can come only from the settings file.
    env.remove(QStringLiteral("MYSQL_PWD"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + "/config");
    // The user's own template copy is written later under this data directory, at sorvana/report.
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + "/data");
    env.insert(QStringLiteral("HOME"), root + "/home");

    const QString from = first.toString(Qt::ISODate), to = last.toString(Qt::ISODate);
    // Run is called directly here, not through Admin, so no connection options are passed. The
    // lambda returns the exported file's text, or standard error on failure, so the startsWith
    // checks print the reason.
    const auto exported = [&](const QString& name) {
        const QString out = root + u'/' + name;
        const TRun run =
            Run(program, {"report", "LapBulanan", "--from", from, "--to", to, "--out", out}, env);
        QFile file(out);
        if (run.Code != 0 || !file.open(QIODevice::ReadOnly)) return run.Err;
        return QString::fromUtf8(file.readAll());
    };
    const QString before = exported("shipped.csv");
    QVERIFY2(before.startsWith("Tanggal,Jumlah Sewa,"), qPrintable(before.left(300)));

    // The user's changed copy wins over the shipped one.
    QByteArray changed = layout;
    changed.replace(">Jumlah Sewa</text>", ">Sewa Loket Utara</text>");
    // This proves the header text was present in the shipped template. Otherwise the replacement
    // changed nothing and the next check would be meaningless.
    QVERIFY(changed != layout);
    QVERIFY(QDir().mkpath(root + "/data/sorvana/report"));
    QFile own(root + "/data/sorvana/report/LapBulanan.fr3");
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(changed);
    own.close();
    // The changed header must appear, which shows the copy under XDG_DATA_HOME was read instead of
    // the one beside the binary.
    const QString after = exported("own.csv");
    QVERIFY2(after.startsWith("Tanggal,Sewa Loket Utara,"), qPrintable(after.left(300)));

    const TRun version = Run(program, {"--version"}, env);
    QCOMPARE(version.Code, 0);
    QCOMPARE(version.Out.trimmed(), "sorvana-admin " + VersionText());
}

void TestAdminReport::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString out = QStringLiteral("x.pdf");
    // The rows show that bad usage exits with 2, while a valid request with nothing to print exits
    // with 1.
    QTest::newRow("unknown report") << QStringList{"report", "LapTidakAda", "--from", "2026-03-01",
                                                   "--to",   "2026-03-31",  "--out",  out}
                                    << 2 << "Laporan tidak dikenal: LapTidakAda";
    QTest::newRow("bad date") << QStringList{"report", "LapBulanan", "--from", "2026-02-30",
                                             "--to",   "2026-03-31", "--out",  out}
                              << 2 << "Tanggal tidak valid untuk --from: 2026-02-30";
    QTest::newRow("no to") << QStringList{"report",     "LapBulanan", "--from",
                                          "2026-03-01", "--out",      out}
                           << 2 << "Opsi --to harus diisi";
    QTest::newRow("reversed") << QStringList{"report", "LapBulanan", "--from", "2026-03-31",
                                             "--to",   "2026-03-01", "--out",  out}
                              << 2 << "Periode tidak valid";
    QTest::newRow("format") << QStringList{"report", "LapBulanan", "--from", "2026-03-01",
                                           "--to",   "2026-03-31", "--out",  "x.doc"}
                            << 2 << "Format keluaran tidak dikenal";
    QTest::newRow("filter") << QStringList{"report", "LapBulanan", "--from",   "2026-03-01",
                                           "--to",   "2026-03-31", "--filter", "abc",
                                           "--out",  out}
                            << 2 << "Filter harus berupa id angka";
    QTest::newRow("empty period") << QStringList{"report", "LapIncomeOwner", "--from", "2001-01-01",
                                                 "--to",   "2001-01-31",     "--out",  out}
                                  << 1 << "Data tidak ditemukan untuk Laporan Income Owner";
    QTest::newRow("no name") << QStringList{"report"} << 2 << "Nama laporan belum diberikan";
}

void TestAdminReport::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    const TRun run = Admin(arguments);
    QCOMPARE(run.Code, code);
    QVERIFY2(run.Err.contains(message), qPrintable(run.Err));
    // Run's working directory is the scratch directory, so the relative output x.pdf would appear
    // there if any refusal still wrote it.
    QVERIFY(!QFile::exists(testsupport::ScratchDir() + QStringLiteral("/x.pdf")));
}

void TestAdminReport::journalPrintout()
{
    // The journal of the day exported as the screen prints it: an edit by a user of the
    // program with texts that need escaping, an edit by a plain client; --filter keeps one
    // user's events; a day without events is refused.
    QVERIFY(first.isValid());
    // The earliest hire number becomes the record to edit.
    const QString hire = DemoValue("select min(nosewa) from sewa").toString();
    SetJejakIdentity({QString(), 1, QStringLiteral("admin"), QStringLiteral("KASIR-1"), 1});
    // The journal identity is applied to the demo connection, so the edits below are recorded
    // against user admin.
    ApplyJejakSession(demo);
    QSqlQuery query(demo);
    query.prepare("update sewa set tarif = 123456 where nosewa = ?");
    query.addBindValue(hire);
    QVERIFY(query.exec());
    // This name holds a single quote, a backslash, double quotes and a non-ASCII character.
    const QString name = QString::fromUtf8("O'Brien \\ \"Kasir\" ✓");
    query.prepare("update user set nama = ? where iduser = 1");
    query.addBindValue(name);
    QVERIFY(query.exec());
    // This edit goes through a separate client, outside the program's identity, so the journal
    // must mark it as made outside the program.
    testsupport::RunClient(demoName, QStringLiteral("update tarif set tarif = tarif + 1 limit 1;"));
    // The date comes from the database server, so it matches the day the journal events were
    // recorded on.
    const QString today = DemoValue("select current_date").toDate().toString(Qt::ISODate);
    const QString csv = testsupport::ScratchDir() + QStringLiteral("/LapJejakAudit.csv");
    // The old CSV is removed first, so a failed export gives an empty list rather than the
    // previous run's lines.
    auto lines = [&](const QStringList& extra) {
        QFile::remove(csv);
        const TRun run = Admin(
            QStringList{"report", "LapJejakAudit", "--from", today, "--to", today, "--out", csv} +
            extra);
        if (run.Code != 0) qWarning("%s", qPrintable(run.Err));
        QFile file(csv);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll())
                         .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                   : QStringList();
    };
    const QStringList all = lines({});
    const auto edit = std::find_if(all.begin(), all.end(), [&](const QString& line) {
        return line.contains(hire) && line.contains(QLatin1String("Sewa diubah"));
    });
    QVERIFY2(edit != all.end(), qPrintable(all.join('\n')));
    QVERIFY2(edit->contains(QLatin1String("admin")), qPrintable(*edit));
    QVERIFY2(edit->contains(QLatin1String("tarif: 123456")), qPrintable(*edit));
    // A CSV field doubles its quotes; the rest of the text comes through as it was.
    QVERIFY2(std::any_of(all.begin(), all.end(),
                         [&](const QString& line) {
                             // The name is checked piece by piece, because CSV doubles the quotes
                             // around Kasir.
                             return line.contains(QLatin1String("User diubah")) &&
                                    line.contains(QString::fromUtf8("O'Brien \\ ")) &&
                                    line.contains(QString::fromUtf8("Kasir")) &&
                                    line.contains(QString::fromUtf8("✓"));
                         }),
             qPrintable(all.join('\n')));
    QVERIFY2(std::any_of(all.begin(), all.end(),
                         [](const QString& line) {
                             return line.contains(QLatin1String("Tarif diubah")) &&
                                    line.contains(QLatin1String("di luar program"));
                         }),
             qPrintable(all.join('\n')));
    // Only the administrator's own events.
    const QStringList own = lines({"--filter", "1"});
    QVERIFY(!own.isEmpty());
    QVERIFY(own.size() < all.size());
    QVERIFY(std::none_of(own.begin(), own.end(), [](const QString& line) {
        return line.contains(QLatin1String("di luar program"));
    }));
    const TRun pdf = Admin({"report", "LapJejakAudit", "--from", today, "--to", today, "--out",
                            testsupport::ScratchDir() + QStringLiteral("/LapJejakAudit.pdf")});
    QVERIFY2(pdf.Code == 0, qPrintable(pdf.Err));
    QVERIFY2(pdf.Out.contains(QLatin1String("Jejak Audit")), qPrintable(pdf.Out));
    // A period with no journal events is refused with exit code 1.
    const TRun empty = Admin(
        {"report", "LapJejakAudit", "--from", "2001-01-01", "--to", "2001-01-31", "--out", csv});
    QCOMPARE(empty.Code, 1);
    QVERIFY2(empty.Err.contains(QLatin1String("Data tidak ditemukan untuk Jejak Audit")),
             qPrintable(empty.Err));
}

int main(int argc, char* argv[])
{
    // The application object must exist before initTestCase, since Module() uses qApp as the
    // parent of the database module.
    QGuiApplication app(argc, argv);
    TestAdminReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_adminreport.moc"
