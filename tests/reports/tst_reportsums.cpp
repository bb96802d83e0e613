// Every operational report laid out as the screen and sorvana-admin lay it out: the totals
// printed in its summary equal sums computed here in SQL over the fixture, the party columns
// add up to the net fare, for "Semua" and for one filter key; an empty period has no data.

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "ReportRunner.h"
#include "ReportSource.h"
#include "ReportsFixture.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace reportstest;

// Each slot with a _data companion runs once per data row, and every row reads through the one
// fixture database prepared in initTestCase.
class TestReportSums : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void callText_data();
    void callText();
    void totals_data();
    void totals();
    void emptyPeriod_data();
    void emptyPeriod();
    void namesOfReports();
    void columnsAheadLayOutAlike_data();
    void columnsAheadLayOutAlike();
};

void TestReportSums::initTestCase()
{
    // Runs once before any row; every slot below reads the fixture data it prepares.
    FixtureDatabase();
}

void TestReportSums::callText_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("call");
    // Each row gives a report index, a filter key and the exact call text expected; a null key
    // must come out as null in the call's first argument, and the two period bounds are wrapped in
    // three single quotes on each side.
    QTest::newRow("shift all")
        << 0 << QVariant() << "call sp_lapsewaperiode(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("taxi 7") << 1 << QVariant(7)
                            << "call sp_lapsewapertaksi(7, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("driver") << 2 << QVariant(3)
                            << "call sp_lapsewapersopir(3, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("cashier") << 3 << QVariant()
                             << "call sp_lapsewaperkasir(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("owner") << 4 << QVariant(2)
                           << "call sp_lapincomeowner(2, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("shift changes")
        << 5 << QVariant(1) << "call sp_lapgantishift(1, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("monthly") << 6 << QVariant()
                             << "call sp_lapsewaperunit(null, '''2026-03-01''', '''2026-03-31''')";
    QTest::newRow("revenue chart")
        << 7 << QVariant(2) << "call sp_grafikpendapatan(2, '''2026-03-01''', '''2026-03-31''')";
    // Only a number ever reaches the statement.
    QTest::newRow("text key")
        << 1 << QVariant(QStringLiteral("1) or (1=1"))
        << "call sp_lapsewapertaksi(null, '''2026-03-01''', '''2026-03-31''')";
}

void TestReportSums::callText()
{
    QFETCH(int, report);
    QFETCH(QVariant, key);
    QFETCH(QString, call);
    // The comparison is on the exact string, so spacing, case and quoting in the builder must
    // match these rows character for character.
    QCOMPARE(LapProcedureCall(report, key, kFrom, kTo), call);
}

void TestReportSums::totals_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("key");
    // keys[report] is the filter key used for each report's "id" row; if LapReportCount grew
    // beyond eight, the extra entries would be zero, which totals treats as no filter.
    const int keys[LapReportCount] = {1, 1, 2, 1, 2, 2, 2, 1};
    for (int report = 0; report < LapReportCount; ++report) {
        // Two rows per report, named from its template: "<template> Semua" with key 0 and
        // "<template> id" with keys[report].
        const QByteArray name = LapReport(report).Template.toLatin1();
        QTest::newRow(name + " Semua") << report << 0;
        QTest::newRow(name + " id") << report << keys[report];
    }
}

void TestReportSums::totals()
{
    QFETCH(int, report);
    QFETCH(int, key);
    TLapRun run;
    run.Index = report;
    // Key 0 becomes a null QVariant, the "Semua" case; any other number is passed on as the
    // filter.
    run.FilterKey = key ? QVariant(key) : QVariant();
    run.From = kFrom;
    run.To = kTo;
    run.ReportDir = ReportDir;
    run.NamaUser = QStringLiteral("Penguji");
    const ReportDocument document = run.Run();
    QVERIFY(!document.Pages.isEmpty());

    // HireCondition gives the WHERE clause over sewa aliased sw for the same report, key and
    // period, so the sums computed here select the same hires the report should show.
    const QString where = HireCondition(report, key, kFrom, kTo);
    const auto sum = [&where](const QString& expression) {
        return Value(QStringLiteral("select ifnull(sum(%1), 0) from sewa sw where %2")
                         .arg(expression, where))
            .toDouble();
    };
    // The expected dataset size follows each report's grain: report 5 has one row per distinct
    // idgantishift, report 7 one per distinct day of tglsewa and terminal, and every other report
    // one row per hire.
    const int expectedRows =
        report == 5
            ? Value("select count(distinct idgantishift) from sewa sw where " + where).toInt()
        : report == 7 ? Value("select count(distinct cast(sw.tglsewa as date), sw.idterminal) "
                              "from sewa sw where " +
                              where)
                            .toInt()
                      : Value("select count(*) from sewa sw where " + where).toInt();
    // A zero count would let every later comparison pass on empty data, so the fixture must hold
    // hires for each report and key.
    QVERIFY(expectedRows > 0);
    QCOMPARE(run.Dataset()->RecordCount(), expectedRows);
    // The numbers printed in the ReportSummary band; every total checked below must be found among
    // them through TakeNumber.
    QList<double> printed = BandNumbers(document, ReportBandType::ReportSummary);
    QVERIFY2(!printed.isEmpty(), "the report prints no totals");
    // The revenue report: a row per day and terminal, the hires and revenue in its summary,
    // and no party columns.
    if (report == 7) {
        // A plain count of hires, unlike expectedRows, which for this report counts day and
        // terminal groups.
        const int hires = Value("select count(*) from sewa sw where " + where).toInt();
        QVERIFY(TakeNumber(printed, hires));
        QVERIFY(TakeNumber(printed, sum(QStringLiteral("sw.tarif"))));
        QVERIFY(TakeNumber(printed, sum(QStringLiteral("sw.addon"))));
        QVERIFY(TakeNumber(printed, sum(QStringLiteral("sw.tarif + sw.addon"))));
        return;
    }
    // The monthly recap prints groups only, with the count of hires in its summary.
    if (report == 6)
        QVERIFY(TakeNumber(printed, expectedRows));
    else
        QCOMPARE(PrintedRows(document), expectedRows);
    // Fare plus add-on over the selected hires; two hires of tarif 100000 and addon 5000 give
    // 210000.
    const double total = sum(QStringLiteral("sw.tarif + sw.addon"));
    QVERIFY2(TakeNumber(printed, total),
             qPrintable(QStringLiteral("total %1 not printed").arg(total)));

    // Party columns: one total per party, together the net fare.
    const double net = sum(QStringLiteral("sw.tarif - sw.literbbm * sw.hargaperliter"));
    double parties = 0;
    // The loop below assumes the party ids run from 1 to this count, so the fixture is pinned to
    // five pembagian rows.
    const int partyCount = Value(QStringLiteral("select count(*) from pembagian")).toInt();
    QCOMPARE(partyCount, 5);
    for (int id = 1; id <= partyCount; ++id) {
        // Net fare, tarif less literbbm times hargaperliter, scaled by the party's persentase; a
        // net of 200000 and persentase 30 gives 60000. An id with no pembagian row makes every
        // term null, so its share sums to 0.
        const double share =
            sum(QStringLiteral("(sw.tarif - sw.literbbm * sw.hargaperliter) / 100 * "
                               "(select persentase from pembagian where idpembagian = %1)")
                    .arg(id));
        QVERIFY2(
            TakeNumber(printed, share),
            qPrintable(QStringLiteral("share of party %1 (%2) not printed").arg(id).arg(share)));
        parties += share;
    }
    // The shares add up to net times the sum of the percentages over 100, so this holds only while
    // the fixture's percentages total 100; the 0.5 allowance absorbs rounding in the printed and
    // summed values.
    QVERIFY(std::abs(parties - net) < 0.5);
}

void TestReportSums::emptyPeriod_data()
{
    QTest::addColumn<int>("report");
    for (int report = 0; report < LapReportCount; ++report)
        QTest::newRow(LapReport(report).Template.toLatin1()) << report;
}

void TestReportSums::emptyPeriod()
{
    QFETCH(int, report);
    TLapRun run;
    run.Index = report;
    // A period in which the fixture has no hires; every report must refuse it by throwing rather
    // than laying out pages.
    run.From = QDate(2025, 1, 1);
    run.To = QDate(2025, 1, 31);
    run.ReportDir = ReportDir;
    try {
        run.Run();
        // Reached only if Run returns normally.
        QFAIL("an empty period was laid out");
    } catch (const Exception& e) {
        // The refusal is recognised by its exact message text.
        QCOMPARE(e.Message(), QStringLiteral("Data tidak ditemukan"));
    }
}

void TestReportSums::namesOfReports()
{
    // The lookup is expected to accept a name with or without the .fr3 extension and to give -1
    // for an unknown name.
    QCOMPARE(LapReportIndex(QStringLiteral("LapIncomeOwner")), 4);
    QCOMPARE(LapReportIndex(QStringLiteral("lapbulanan.fr3")), 6);
    QCOMPARE(LapReportIndex(QStringLiteral("GrafikPendapatan")), 7);
    QCOMPARE(LapReportIndex(QStringLiteral("LapTidakAda")), -1);
    // One name per report index, so the name list and LapReportCount must change together.
    QCOMPARE(LapReportNames().size(), LapReportCount);
}

int main(int argc, char* argv[])
{
    // The application object exists before the test object, and qExec receives the command line so
    // single slots or rows can be chosen.
    QApplication app(argc, argv);
    TestReportSums test;
    return QTest::qExec(&test, argc, argv);
}

void TestReportSums::columnsAheadLayOutAlike_data()
{
    QTest::addColumn<int>("report");
    for (int report = 0; report < LapReportCount; ++report)
        QTest::newRow(LapReport(report).Template.toLatin1()) << report;
}

namespace {
// What a document shows below its page header and above its page footer, where no clock is.
QStringList Body(const ReportDocument& document)
{
    // Each item outside the page header, page footer and report title bands becomes "object
    // left,top text", its lines joined by " / ", so two documents compare equal only if positions
    // and texts match.
    QStringList body;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items)
            if (item.style().Band != ReportBandType::PageHeader &&
                item.style().Band != ReportBandType::PageFooter &&
                item.style().Band != ReportBandType::ReportTitle)
                body << QStringLiteral("%1 %2,%3 %4")
                            .arg(item.style().Object)
                            .arg(item.Rect.left())
                            .arg(item.Rect.top())
                            .arg(item.joinedLines(u" / "));
    return body;
}
} // namespace

void TestReportSums::columnsAheadLayOutAlike()
{
    // The columns its template names are converted while the report's rows arrive, and the
    // report over them is the one over columns converted as they are read.
    QFETCH(int, report);
    // The template path is resolved once and used both to find its column names and to lay out
    // both documents.
    const QString file = TemplateFile(ReportDir + LapReport(report).Template);
    const QString call = LapProcedureCall(report, QVariant(), kFrom, kTo);
    // The plain dataset opens the report's call with no filter, converting columns as they are
    // read.
    const std::unique_ptr<TArDataSet> plain(OpenReadOnlyQuery(call));
    // Created with no SQL so the columns to convert ahead can be set before SetSQL and Open, the
    // order this test relies on.
    const std::unique_ptr<TArDataSet> ahead(OpenReadOnlyQuery(QString()));
    ahead->SetColumnsAhead(ColumnsNamedIn(file));
    ahead->SetSQL(call);
    ahead->Open();
    // An empty result would make the two layouts trivially equal.
    QVERIFY(!ahead->IsEmpty());
    QFile text(file);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString templateText = QString::fromUtf8(text.readAll());
    for (int field = 0; field < ahead->FieldCount(); ++field) {
        // A column the template reads as the report's field is among them.
        const QString name = ahead->Fields(field)->FieldName();
        // Both the raw form alias."name" and its XML-escaped form alias.&quot;name&quot; are
        // searched, ignoring letter case; a field found in either must be converted ahead.
        if (templateText.contains(QStringLiteral("%1.\"%2\"").arg(LapAlias, name),
                                  Qt::CaseInsensitive) ||
            templateText.contains(QStringLiteral("%1.&quot;%2&quot;").arg(LapAlias, name),
                                  Qt::CaseInsensitive))
            QVERIFY2(ahead->ColumnAhead(field), qPrintable(name));
    }
    // So are the party columns that objects repeated per column take, after a named one.
    const QRegularExpression repeated(QStringLiteral("repeatafter=\"([^\"]+)\""));
    // For each repeatafter="name" attribute, the last field with that name must exist and be
    // followed by at least one field, and every field after it must be converted ahead.
    for (const QRegularExpressionMatch& match : repeated.globalMatch(templateText)) {
        const int last = ahead->FieldNames().lastIndexOf(match.captured(1));
        QVERIFY2(last >= 0 && last + 1 < ahead->FieldCount(), qPrintable(match.captured(1)));
        for (int field = last + 1; field < ahead->FieldCount(); ++field)
            QVERIFY2(ahead->ColumnAhead(field), qPrintable(ahead->Fields(field)->FieldName()));
    }
    // Both layouts get the same template, alias, variable names and values, so any difference in
    // Body comes only from the dataset.
    const auto layOut = [&](TArDataSet* rows) {
        return LayOutOverRows(
            file, rows, QLatin1String(LapAlias), LapVariableNames(),
            LapVariableValues(QLatin1String(LapJudul), kFrom, kTo, QStringLiteral("Penguji")));
    };
    const QStringList expected = Body(layOut(plain.get()));
    QVERIFY(!expected.isEmpty());
    // Equal bodies show that converting columns ahead changes nothing the report prints.
    QCOMPARE(Body(layOut(ahead.get())), expected);
}

#include "tst_reportsums.moc"
