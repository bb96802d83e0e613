// sorvana-report, the command-line tool on the engine's core library: it links no Qt
// Widgets, needs no display, lays a template out over CSV files and exports it by the
// output's extension, and reports bad input with a message and its exit status.

#include "ReportFormat.h"
#include "ReportTestData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace reporttest;

namespace {

// Built at compile time from SORVANA_BINARY_DIR. initTestCase fails at once, naming this path, if
// the tool is not there.
const QString kTool = QStringLiteral(SORVANA_BINARY_DIR "/sorvana-report");

struct Run
{
    // -1 when the tool did not finish within the timeout, -2 when it ended abnormally, otherwise
    // the tool's exit code.
    int Exit = -1;
    QString Out;
    QString Err;
};

// Runs the tool without a display and without a chosen platform.
Run run(const QStringList& arguments)
{
    QProcess process;
    // Starts from the inherited environment and drops the platform and display variables, so the
    // tool runs as it would on a machine with no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(kTool, arguments);
    Run result;
    // On timeout the default Run is returned, with Exit -1 and both outputs empty, and every
    // caller's exit check rejects it.
    if (!process.waitForFinished(60000)) return result;
    // exitCode() is used only for a normal exit; a crash gives -2.
    result.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.Out = QString::fromUtf8(process.readAllStandardOutput());
    result.Err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs a helper program (ldd, pdftotext, unzip) and returns only its standard output. The result
// of the wait is ignored, so a missing or slow program shows up as empty or partial text that the
// content checks then reject.
QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Turns one value into a CSV cell. Null becomes an empty cell, date-times "yyyy-MM-dd HH:mm:ss",
// dates ISO, and doubles fixed with two decimals (150000.0 gives "150000.00"). Anything else uses
// its toString().
QString csvCell(const QVariant& value)
{
    if (value.isNull()) return QString();
    QString text;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    case QMetaType::QDate:
        text = value.toDate().toString(Qt::ISODate);
        break;
    case QMetaType::Double:
        text = QString::number(value.toDouble(), 'f', 2);
        break;
    default:
        text = value.toString();
    }
    // A cell holding a comma or a quote is wrapped in quotes with inner quotes doubled: a"b
    // becomes "a""b".
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')))
        text = QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) +
               QLatin1Char('"');
    return text;
}

// Writes a header of field names, then one line per row, each ending in CR LF. A file that will
// not open marks the test failed and returns from this helper before anything is written.
void writeCsv(const ReportDataSource& source, const QString& file)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringList header;
    for (const QString& name : source.fieldNames())
        header << csvCell(name);
    out.write(header.join(QLatin1Char(',')).toUtf8() + "\r\n");
    for (int r = 0; r < source.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < source.fieldNames().size(); ++f)
            cells << csvCell(source.value(r, f));
        out.write(cells.join(QLatin1Char(',')).toUtf8() + "\r\n");
    }
}

} // namespace

// initTestCase runs before the other slots and writes the files they share into fDir.
class TestReportHeadless : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linksNoWidgets();
    void reportToPdfAndOdt();
    void receiptToImage();
    void badInput_data();
    void badInput();

private:
    // Scratch directory holding lap.csv, logo.jpg and company.csv, written by initTestCase.
    QString fDir;
    // Options added after the template and output paths in reportToPdfAndOdt: the main data under
    // its alias, the Company dataset, three variables and a fixed time.
    QStringList fReportArguments;
};

void TestReportHeadless::initTestCase()
{
    QVERIFY2(QFile::exists(kTool), qPrintable(kTool));
    fDir = scratchDir();
    // 45 per-driver rows. The count comes back in the "45 sewa" total checked in the PDF text.
    writeCsv(procedureRows(Procedure::PerSopir, 45, 3), fDir + QStringLiteral("/lap.csv"));
    // The logo as a file: a picture source naming a file loads it.
    QFile logo(fDir + QStringLiteral("/logo.jpg"));
    QVERIFY(logo.open(QIODevice::WriteOnly));
    logo.write(logoJpeg());
    logo.close();
    ReportMemorySource companyRow({"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Logo"});
    companyRow.addRow({QStringLiteral("PT Sorvana Taksi Bandara"),
                       QStringLiteral("Jl. Raya Juanda No. 1, Sidoarjo"),
                       QStringLiteral("031-8668000"), logo.fileName()});
    writeCsv(companyRow, fDir + QStringLiteral("/company.csv"));
    // --now fixes the time the report prints, which the "Dicetak oleh" line checked in
    // reportToPdfAndOdt depends on.
    fReportArguments = {QStringLiteral("--data"),
                        fDir + QStringLiteral("/lap.csv"),
                        QStringLiteral("--alias"),
                        QStringLiteral("LapOperasional"),
                        QStringLiteral("--dataset"),
                        QStringLiteral("Company=") + fDir + QStringLiteral("/company.csv"),
                        QStringLiteral("--var"),
                        QStringLiteral("NamaUser=Administrator"),
                        QStringLiteral("--var"),
                        QStringLiteral("Tgl1=2026-01-01"),
                        QStringLiteral("--var"),
                        QStringLiteral("Tgl2=2026-01-31"),
                        QStringLiteral("--now"),
                        QStringLiteral("2026-01-18 14:30:05")};
}

void TestReportHeadless::linksNoWidgets()
{
    // ldd lists the shared libraries the tool loads. Gui and libzip must be among them; Widgets
    // and PrintSupport must not.
    const QString libraries = output(QStringLiteral("ldd"), {kTool});
    QVERIFY2(libraries.contains(QStringLiteral("libQt6Gui")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QStringLiteral("libQt6Widgets")), qPrintable(libraries));
    QVERIFY(!libraries.contains(QStringLiteral("libQt6PrintSupport")));
    QVERIFY(libraries.contains(QStringLiteral("libzip")));
}

void TestReportHeadless::reportToPdfAndOdt()
{
    const QString pdf = fDir + QStringLiteral("/rekap.pdf");
    // The .pdf extension chooses the export. On success the tool's standard output must contain
    // "halaman: " followed by the output path.
    const Run result = run(QStringList{templatePath(QStringLiteral("LapRekapPerSopir.fr3")), pdf} +
                           fReportArguments);
    QVERIFY2(result.Exit == 0, qPrintable(result.Err));
    QVERIFY2(result.Out.contains(QStringLiteral("halaman: ") + pdf), qPrintable(result.Out));
    // pdftotext -layout writes the PDF's text to standard output ("-") and keeps columns on their
    // lines.
    const QString text =
        output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Laporan Rekap Per Sopir")), qPrintable(text.left(500)));
    QVERIFY(text.contains(QStringLiteral("Periode 01 Januari 2026 s/d 31 Januari 2026")));
    QVERIFY(text.contains(QStringLiteral("TOTAL KESELURUHAN: 45 sewa")));
    QVERIFY(text.contains(QStringLiteral("Dicetak oleh Administrator pada Ahad, 18 Januari 2026")));
    for (const Party& party : seedParties())
        QVERIFY2(text.contains(party.Name), qPrintable(party.Name));
    // The same figures as the layout inside the program.
    const ReportMemorySource rows = procedureRows(Procedure::PerSopir, 45, 3);
    // The grand total is computed here from the same generated rows' tarif column and formatted by
    // ReportFormat with "#,##0". The PDF must show the same figure as the layout inside the
    // program.
    double total = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        total += rows.value(r, rows.fieldIndex(QStringLiteral("tarif"))).toDouble();
    const QString grand = ReportFormat().number(total, QStringLiteral("#,##0"));
    QVERIFY2(text.contains(grand), qPrintable(grand));

    const QString odt = fDir + QStringLiteral("/rekap.odt");
    // Same arguments with an .odt output; this call checks only for exit status 0.
    QCOMPARE(run(QStringList{templatePath(QStringLiteral("LapRekapPerSopir.fr3")), odt} +
                 fReportArguments)
                 .Exit,
             0);
    // An ODT file is a zip archive; unzip -p prints its content.xml to standard output for the
    // text check.
    const QString content =
        output(QStringLiteral("unzip"), {QStringLiteral("-p"), odt, QStringLiteral("content.xml")});
    QVERIFY(content.contains(QStringLiteral("Angkasa Pura")));
}

void TestReportHeadless::receiptToImage()
{
    // One end-of-shift row, written as nota.csv next to the other files.
    writeCsv(procedureRows(Procedure::NotaEndShift, 1, 1), fDir + QStringLiteral("/nota.csv"));
    const QString png = fDir + QStringLiteral("/nota.png");
    const Run result =
        run({templatePath(QStringLiteral("NotaRekapEndShift.fr3")), png, QStringLiteral("--data"),
             fDir + QStringLiteral("/nota.csv"), QStringLiteral("--alias"), QStringLiteral("Nota"),
             QStringLiteral("--var"), QStringLiteral("NamaPerusahaan=PT Sorvana"),
             QStringLiteral("--var"), QStringLiteral("AlamatPerusahaan=Juanda"),
             QStringLiteral("--var"), QStringLiteral("TelpPerusahaan=031-1"),
             QStringLiteral("--dpi"), QStringLiteral("100")});
    QVERIFY2(result.Exit == 0, qPrintable(result.Err));
    const QImage image(png);
    QVERIFY(!image.isNull());
    // At 100 dpi, a width of 80 mm is 80 × 100 / 25.4 = 314.96 px, which qRound makes 315.
    QCOMPARE(image.width(), qRound(80 * 100 / 25.4)); // the 80 mm roll
}

// Each row gives the arguments, the expected exit status and a text the error output must contain.
// A missing output path gives 2; every other error here gives 1.
void TestReportHeadless::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    const QString report = templatePath(QStringLiteral("LapRekapPerSopir.fr3"));
    const QString scratch = scratchDir();
    QTest::newRow("no output") << QStringList{report} << 2 << "Pemakaian: sorvana-report";
    QTest::newRow("missing template")
        << QStringList{scratch + "/TidakAda.fr3", scratch + "/x.pdf"} << 1 << "tidak dapat dibuka";
    QTest::newRow("unknown extension")
        << QStringList{report, scratch + "/x.doc"} << 1 << "Jenis file";
    QTest::newRow("resolution") << QStringList{report, scratch + "/x.png", "--dpi", "5"} << 1
                                << "--dpi 5";
    QTest::newRow("variable without a name")
        << QStringList{report, scratch + "/x.pdf", "--var", "=1"} << 1 << "--var =1";
    QTest::newRow("missing data") << QStringList{report, scratch + "/x.pdf", "--data",
                                                 scratch + "/tidakada.csv"}
                                  << 1 << "tidak dapat dibuka";
    // company.csv as the main data lacks the columns the per-driver template reads from
    // LapOperasional, so the tool must name that dataset.
    QTest::newRow("data without its columns")
        << QStringList{report,      scratch + "/x.pdf",
                       "--data",    scratch + "/company.csv",
                       "--alias",   "LapOperasional",
                       "--dataset", "Company=" + scratch + "/company.csv"}
        << 1 << "tidak ada di dataset 'LapOperasional'";
}

void TestReportHeadless::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    // run() strips the display variables here too, so bad input must be reported without a
    // display.
    const Run result = run(arguments);
    QCOMPARE(result.Exit, exit);
    // Only a substring of standard error is checked, not the whole message.
    QVERIFY2(result.Err.contains(message), qPrintable(result.Err));
}

QTEST_MAIN(TestReportHeadless)
#include "tst_reportheadless.moc"
