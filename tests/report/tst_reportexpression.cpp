// Expressions as the layout evaluates them: one table of cases, each a text put into one
// band of a small grouped report; the texts the object shows in that band are compared.

#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportTestData.h"

#include <QtTest>

namespace {

// Builds the five-row main source that every case reads. Rows are listed in grp order (A, A, B, B,
// B), so the group header's [grp] condition breaks once and gives groups of 2 and 3 rows. The
// third row has a null amount, so the amount totals are 10+20=30, 5+7.5=12.5 and 42.5 overall,
// with one row fewer counted than the rows present.
ReportMemorySource rows()
{
    // Column order fixes where each addRow value lands. Each row below lists its seven values in
    // this order.
    ReportMemorySource source({"grp", "name", "amount", "qty", "dt", "nullfield", "big"});
    // The dt column mixes kinds on purpose: a QDateTime with a time, a QDateTime at midnight, a
    // bare QDate, an invalid QDateTime, and one near the end of a second. The date cases rely on
    // each kind.
    source.addRow({"A", "Ani", 10.0, qlonglong(2), QDateTime(QDate(2026, 1, 18), QTime(14, 30, 5)),
                   QVariant(), 1234567.891});
    source.addRow({"A", "Budi", 20.0, qlonglong(1), QDateTime(QDate(2026, 8, 17), QTime(0, 0)),
                   QVariant(), -1500.0});
    // Third row: amount is null, so arithmetic uses 0 while SUM, AVG and COUNT(amount) leave it
    // out. dt is a plain QDate, not a QDateTime.
    source.addRow({"B", "Cici", QVariant(), qlonglong(4), QDate(2026, 3, 2), QVariant(), 0.004});
    // QDateTime() is invalid. Every date case expects an empty text for this fourth row, which is
    // why those strings contain "||".
    source.addRow({"B", "Dodi", 5.0, qlonglong(3), QDateTime(), QVariant(), 999.5});
    // A qty of 0 keeps the qty totals at 2+1=3 for group A, 4+3+0=7 for group B and 10 overall.
    // The big column's values exercise rounding, signs and tiny fractions in the format cases.
    source.addRow({"B", "Eka", 7.5, qlonglong(0), QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)),
                   QVariant(), 1e6});
    return source;
}

// Sets only type, name and a height of 6. Objects and Condition keep their defaults, so callers
// add those afterwards.
ReportBand band(ReportBandType type, const QString& name)
{
    ReportBand band;
    band.Type = type;
    band.Name = name;
    band.Height = 6;
    return band;
}

} // namespace

// Qt calls each _data slot to fill a table, then runs the matching slot once per table row,
// reading each column with QFETCH.
class TestReportExpression : public QObject
{
    Q_OBJECT

private slots:
    // One row per expression text, band and format.
    void cases_data();
    void cases();
    // Nine rows: three operators crossed with three pairs of operand columns.
    void arithmeticTotalsAsTheirRows_data();
    void arithmeticTotalsAsTheirRows();
};

// bandName is a key into the types table in cases(), not a band's Name. text is the object text,
// with expressions inside [ ] holes. format is the object's Format picture.
void TestReportExpression::cases_data()
{
    QTest::addColumn<QString>("bandName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected"); // texts joined by |, or "ERROR:" + parts joined by &

    // Fields, datasets, variables
    QTest::newRow("field by name") << "data"
                                   << "[name]"
                                   << ""
                                   << "Ani|Budi|Cici|Dodi|Eka";
    // "Data" is the alias that setMain gives the main source. A quoted field name follows the
    // alias.
    QTest::newRow("field by alias quoted") << "data"
                                           << "[Data.\"name\"]"
                                           << ""
                                           << "Ani|Budi|Cici|Dodi|Eka";
    // Without quotes, the alias and the field name both match regardless of case.
    QTest::newRow("field by alias bare, other case") << "data"
                                                     << "[data.NAME]"
                                                     << ""
                                                     << "Ani|Budi|Cici|Dodi|Eka";
    // The extra dataset has one row, and the title band prints once, so one text is expected.
    QTest::newRow("extra dataset") << "title"
                                   << "[Company.\"Kota\"]"
                                   << ""
                                   << "Sidoarjo";
    // The variables come from setVariable in cases(). The next two rows show that variable names
    // match regardless of case.
    QTest::newRow("variable exact") << "title"
                                    << "[NamaPerusahaan]"
                                    << ""
                                    << "PT Sorvana";
    QTest::newRow("variable lower case") << "title"
                                         << "[namaperusahaan]"
                                         << ""
                                         << "PT Sorvana";
    QTest::newRow("variable upper case") << "title"
                                         << "[NAMAPERUSAHAAN]"
                                         << ""
                                         << "PT Sorvana";
    // Text outside the holes is copied as it is. The QDate variable prints in the default
    // dd/mm/yyyy form.
    QTest::newRow("literal around holes") << "title"
                                          << "Ke [Judul] ([Tgl1])"
                                          << ""
                                          << "Ke Rekap (01/01/2026)";
    QTest::newRow("no holes") << "title"
                              << "Nota Sewa"
                              << ""
                              << "Nota Sewa";

    // Numbers and formats
    QTest::newRow("format grouping 2 dec") << "data"
                                           << "[big]"
                                           << "#,##0.00"
                                           << "1.234.567,89|-1.500,00|0,00|999,50|1.000.000,00";
    // A '#' decimal shows a digit only when it is needed: -1500 gives -1.500, 999.5 gives 999,5
    // and 0.004 gives 0.
    QTest::newRow("format optional decimals") << "data"
                                              << "[big]"
                                              << "#,##0.##"
                                              << "1.234.567,89|-1.500|0|999,5|1.000.000";
    // The part after ';' is used for negative values, with its own literals and no minus sign.
    // With no decimals, 999.5 rounds up to 1.000 and 1234567.891 rounds up to 1.234.568.
    QTest::newRow("format prefix and negative section")
        << "data"
        << "[big]"
        << "Rp #,##0;(Rp #,##0)"
        << "Rp 1.234.568|(Rp 1.500)|Rp 0|Rp 1.000|Rp 1.000.000";
    // With no comma in the picture there is no grouping. One decimal place gives 1234567,9.
    QTest::newRow("format no grouping") << "data"
                                        << "[big]"
                                        << "0.0"
                                        << "1234567,9|-1500,0|0,0|999,5|1000000,0";
    // With no format, a double prints with only the decimals it needs: -1500 prints as -1500 and
    // 0.004 stays 0,004.
    QTest::newRow("default number display") << "data"
                                            << "[big]"
                                            << ""
                                            << "1234567,891|-1500|0,004|999,5|1000000";
    // The picture comes first and the value second, the reverse of FORMATNUMBER below.
    QTest::newRow("FORMATFLOAT") << "title"
                                 << "[FORMATFLOAT('#,##0', 1500000)]"
                                 << ""
                                 << "1.500.000";
    QTest::newRow("FORMATFLOAT negative") << "title"
                                          << "[FORMATFLOAT('#,##0', -1500)]"
                                          << ""
                                          << "-1.500";
    // The second argument is a fixed number of decimals, so 2.5 gains a trailing zero.
    QTest::newRow("FORMATNUMBER decimals") << "title"
                                           << "[FORMATNUMBER(2.5, 2)]"
                                           << ""
                                           << "2,50";
    // A number picture leaves text values unchanged.
    QTest::newRow("format ignores text") << "data"
                                         << "[name]"
                                         << "#,##0"
                                         << "Ani|Budi|Cici|Dodi|Eka";

    // Dates
    QTest::newRow("long date, Indonesian names")
        << "data"
        << "[FORMATDATETIME('dddd, dd mmmm yyyy', dt)]"
        << ""
        << "Ahad, 18 Januari 2026|Senin, 17 Agustus 2026|Senin, 02 Maret 2026||Rabu, 31 Desember "
           "2025";
    // In this picture, mm is the month and nn the minutes. zzz is always 000 because the data
    // holds whole seconds. yy, m and d are not zero-filled the way yyyy, mm and dd are.
    QTest::newRow("every part, zero-filled")
        << "data"
        << "[FORMATDATETIME('yyyy-mm-dd hh:nn:ss.zzz yy/m/d', dt)]"
        << ""
        << "2026-01-18 14:30:05.000 26/1/18|2026-08-17 00:00:00.000 26/8/17|"
           "2026-03-02 00:00:00.000 26/3/2||2025-12-31 23:59:59.000 25/12/31";
    // The object's Format also works as a date picture. mmm gives the short month name.
    QTest::newRow("date picture on object")
        << "data"
        << "[dt]"
        << "d mmm yy hh:nn"
        << "18 Jan 26 14:30|17 Agu 26 00:00|2 Mar 26 00:00||31 Des 25 23:59";
    // The default display adds the time only when it is not midnight, so the midnight QDateTime
    // and the bare QDate print the date alone.
    QTest::newRow("default date display")
        << "data"
        << "[dt]"
        << ""
        << "18/01/2026 14:30:05|17/08/2026|02/03/2026||31/12/2025 23:59:59";
    // NOW is pinned by setNow in cases(), which keeps this text stable. Text in double quotes
    // inside a picture is copied literally.
    QTest::newRow("quoted literal in date picture") << "title"
                                                    << "[FORMATDATETIME('\"Jam\" hh:nn', NOW)]"
                                                    << ""
                                                    << "Jam 14:30";
    // Adding a whole number to a date adds that many days. Here, 31 days carries the date into the
    // next month.
    QTest::newRow("date plus days") << "title"
                                    << "[FORMATDATETIME('dd/mm/yyyy', Tgl1 + 31)]"
                                    << ""
                                    << "01/02/2026";

    // Nulls
    QTest::newRow("null shows empty") << "data"
                                      << "x[nullfield]y"
                                      << ""
                                      << "xy|xy|xy|xy|xy";
    // The third row's null amount counts as 0, giving 1. 7.5+1 prints as 8,5.
    QTest::newRow("null in arithmetic is 0") << "data"
                                             << "[amount + 1]"
                                             << ""
                                             << "11|21|1|6|8,5";
    // ISNULL prints a word rather than true or false. The third row is the only null amount.
    QTest::newRow("ISNULL") << "data"
                            << "[ISNULL(amount)]"
                            << ""
                            << "Tidak|Tidak|Ya|Tidak|Tidak";
    // NVL swaps in its second argument only for nulls. Other values keep the default number
    // display.
    QTest::newRow("NVL") << "data"
                         << "[NVL(amount, 'kosong')]"
                         << ""
                         << "10|20|kosong|5|7,5";
    // A null joined with + to strings adds nothing.
    QTest::newRow("null concatenation") << "data"
                                        << "[name + nullfield + '.']"
                                        << ""
                                        << "Ani.|Budi.|Cici.|Dodi.|Eka.";

    // Operators and functions
    QTest::newRow("precedence") << "title"
                                << "[1 + 2 * 3]|[(1 + 2) * 3]|[-2 * -3]"
                                << ""
                                << "7|9|6";
    // qty holds qlonglong values, so the products print with no decimals.
    QTest::newRow("integer arithmetic") << "data"
                                        << "[qty * 3]"
                                        << ""
                                        << "6|3|12|9|0";
    // div truncates, mod gives the remainder, and / always divides as fractions: 10/4 gives 2,5.
    QTest::newRow("div mod and division") << "title"
                                          << "[7 div 2] [7 mod 2] [10 / 4]"
                                          << ""
                                          << "3 1 2,5";
    // + and & both join strings. & also turns the number 1 into text.
    QTest::newRow("concatenation") << "title"
                                   << "['a' + 'b' & 1 & 'c']"
                                   << ""
                                   << "ab1c";
    // The null amount is taken as 0 in the comparison, so the third row falls to the else branch.
    QTest::newRow("IIF with comparison") << "data"
                                         << "[IIF(amount >= 10, 'besar', 'kecil')]"
                                         << ""
                                         << "besar|besar|kecil|kecil|kecil";
    // The strings compare lexically. The result "ya" means the and-part is true, whatever the
    // trailing "or 1 > 2" adds.
    QTest::newRow("and or not, strings")
        << "title"
        << "[IIF('abc' < 'abd' and not (1 = 2) or 1 > 2, 'ya', 'tidak')]"
        << ""
        << "ya";
    QTest::newRow("not equal") << "data"
                               << "[IIF(grp <> 'A', name, '-')]"
                               << ""
                               << "-|-|Cici|Dodi|Eka";
    // COPY counts from 1: start 2, length 3 of 'abcdef' gives bcd. TRIM strips both ends.
    QTest::newRow("text functions")
        << "title"
        << "[UPPER('ab')][LOWER('CD')][TRIM('  e ')][LENGTH('abcd')][COPY('abcdef', 2, 3)]"
        << ""
        << "ABcde4bcd";
    // ROUND to 2 places turns 2.345 into 2,35. INT drops the fraction of 7.9.
    QTest::newRow("ROUND ABS INT") << "title"
                                   << "[ROUND(2.345, 2)] [ABS(-3)] [INT(7.9)]"
                                   << ""
                                   << "2,35 3 7";
    // A bracket inside a hole is evaluated as a nested expression, so 1 + 2 gives 3.
    QTest::newRow("nested brackets") << "title"
                                     << "[[1] + [2]]"
                                     << ""
                                     << "3";

    // The same text at every row only when it reads nothing of the rows
    QTest::newRow("LINE inside a function") << "data"
                                            << "[IIF(LINE > 2, 'b', 'a')]"
                                            << ""
                                            << "a|a|a|a|b"; // LINE starts again in each group
    // The group footer prints once per group. Group A's 30 exceeds 20, and group B's 12.5 does
    // not.
    QTest::newRow("a group's total inside a function")
        << "groupfooter"
        << "[IIF(SUM(amount) > 20, 'besar', 'kecil')]"
        << ""
        << "besar|kecil";
    // UPPERCASE is accepted just as UPPER is above. A variable gives the same text on every data
    // row.
    QTest::newRow("a variable in every row") << "data"
                                             << "[UPPERCASE(Judul)] [COPY(NamaPerusahaan, 4, 7)]"
                                             << ""
                                             << "REKAP Sorvana|REKAP Sorvana|REKAP Sorvana|"
                                                "REKAP Sorvana|REKAP Sorvana";

    // Aggregates per scope; header and footer of a group show the same value
    QTest::newRow("sum group footer") << "groupfooter"
                                      << "[SUM(amount)]"
                                      << ""
                                      << "30|12,5";
    // The header shows its group's total before that group's rows print, the same value the footer
    // shows.
    QTest::newRow("sum group header") << "groupheader"
                                      << "[SUM(amount)]"
                                      << ""
                                      << "30|12,5";
    // COUNT() counts rows and COUNT(amount) counts non-null values: group B has 3 rows but 2
    // amounts.
    QTest::newRow("count rows and values") << "groupfooter"
                                           << "[COUNT()] [COUNT(amount)]"
                                           << ""
                                           << "2 2|3 2";
    // AVG skips nulls: (5+7.5)/2 gives 6,25 for group B. MIN on a text column compares the text.
    QTest::newRow("avg min max group") << "groupfooter"
                                       << "[AVG(amount)] [MIN(name)] [MAX(amount)]"
                                       << ""
                                       << "15 Ani 20|6,25 Cici 7,5";
    // The 'report' scope gives the overall total in every group footer.
    QTest::newRow("report scope in footer") << "groupfooter"
                                            << "[SUM(amount, 'report')]"
                                            << ""
                                            << "42,5|42,5";
    // A group named as the scope, read in the summary, gives the last group's total: 4+3+0=7 for
    // group B.
    QTest::newRow("group scope by name") << "summary"
                                         << "[SUM(qty, 'ghGrp')]"
                                         << ""
                                         << "7";
    // AVG uses the 4 non-null amounts (42.5/4 = 10,625), while COUNT() counts all 5 rows.
    QTest::newRow("summary totals") << "summary"
                                    << "[SUM(amount)] [COUNT()] [AVG(amount)] [SUM(qty)]"
                                    << ""
                                    << "42,5 5 10,625 10";
    // The title already shows the whole report's total before any data row.
    QTest::newRow("title sees report total") << "title"
                                             << "[SUM(amount)]"
                                             << ""
                                             << "42,5";
    // Everything fits on one page, so the page total equals the report total.
    QTest::newRow("page scope in page footer") << "pagefooter"
                                               << "[SUM(amount)] [COUNT()]"
                                               << ""
                                               << "42,5 5";
    QTest::newRow("page header sees page total") << "pageheader"
                                                 << "[SUM(qty)]"
                                                 << ""
                                                 << "10";
    // LINE restarts at each group break: groups of 2 and 3 rows.
    QTest::newRow("line numbers restart per group") << "data"
                                                    << "[LINE]"
                                                    << ""
                                                    << "1|2|1|2|3";
    QTest::newRow("page numbers") << "pagefooter"
                                  << "[PAGE]/[PAGES]"
                                  << ""
                                  << "1/1";

    // Errors name the object and the position in its text
    QTest::newRow("unknown name") << "data"
                                  << "[nama_salah]"
                                  << ""
                                  << "ERROR:Obj&posisi 2&nama_salah";
    // Positions count from 1 over the whole object text. Position 17 is the ']' where the operand
    // after + is missing.
    QTest::newRow("incomplete") << "data"
                                << "Total: [amount +]"
                                << ""
                                << "ERROR:Obj&posisi 17&tidak lengkap";
    // Position 10 is the opening quote of the unknown field name.
    QTest::newRow("unknown field of dataset") << "title"
                                              << "[Company.\"Tidak\"]"
                                              << ""
                                              << "ERROR:Obj&posisi 10&Tidak";
    // The position counts from the start of the text, not from the hole: "ab " pushes the dataset
    // name to 5.
    QTest::newRow("unknown dataset") << "title"
                                     << "ab [Lain.\"x\"]"
                                     << ""
                                     << "ERROR:Obj&posisi 5&Lain";
    QTest::newRow("unknown function") << "title"
                                      << "[FOO(1)]"
                                      << ""
                                      << "ERROR:Obj&posisi 2&FOO";
    // Position 6 is the '/' operator. The error is raised while rows are evaluated.
    QTest::newRow("division by zero") << "data"
                                      << "[qty / 0]"
                                      << ""
                                      << "ERROR:Obj&posisi 6&nol";
    // Position 14 is the quote that opens the unknown scope name.
    QTest::newRow("bad aggregate scope") << "summary"
                                         << "[SUM(amount, 'bulan')]"
                                         << ""
                                         << "ERROR:Obj&posisi 14&bulan";
    // Position 5 is the '[' that is never closed. The message names the missing ']'.
    QTest::newRow("unclosed hole") << "title"
                                   << "abc [name"
                                   << ""
                                   << "ERROR:Obj&posisi 5&]";
    // The quotes at 9 and 13 pair up as "a, ". The quote at 15 then opens a string that never
    // ends.
    QTest::newRow("unclosed quote") << "title"
                                    << "[IIF(1, 'a, 'b')]"
                                    << ""
                                    << "ERROR:Obj&posisi 15&kutip";
    // IIF takes three arguments. The error points at the function name.
    QTest::newRow("wrong argument count") << "title"
                                          << "[IIF(1, 2)]"
                                          << ""
                                          << "ERROR:Obj&posisi 2&IIF";
}

// Builds the data and a seven-band report, then puts one object named Obj into the band chosen by
// bandName. It then either expects run() to throw, or gathers Obj's texts from every page in
// output order and compares them.
void TestReportExpression::cases()
{
    QFETCH(QString, bandName);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expected);

    // ReportData is given addresses, so source and company must stay alive until run() returns.
    // They do, as locals of this function.
    ReportMemorySource source = rows();
    ReportMemorySource company({"Kota"});
    company.addRow({QStringLiteral("Sidoarjo")});
    ReportData data;
    data.setMain(&source, QStringLiteral("Data"));
    data.addDataset(QStringLiteral("Company"), &company);
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("PT Sorvana"));
    data.setVariable(QStringLiteral("Judul"), QStringLiteral("Rekap"));
    data.setVariable(QStringLiteral("Tgl1"), QDate(2026, 1, 1));

    ReportTemplate report;
    // List order matters: the Condition below is set on index 2, the group header.
    report.Bands = {
        band(ReportBandType::PageHeader, "ph"),     band(ReportBandType::ReportTitle, "title"),
        band(ReportBandType::GroupHeader, "ghGrp"), band(ReportBandType::MasterData, "data"),
        band(ReportBandType::GroupFooter, "gfGrp"), band(ReportBandType::ReportSummary, "summary"),
        band(ReportBandType::PageFooter, "pf")};
    // A group starts whenever [grp] changes value. Without this condition, the group bands would
    // not split rows A and B.
    report.Bands[2].Condition = QStringLiteral("[grp]");
    const QHash<QString, ReportBandType> types = {
        {"pageheader", ReportBandType::PageHeader},   {"title", ReportBandType::ReportTitle},
        {"groupheader", ReportBandType::GroupHeader}, {"data", ReportBandType::MasterData},
        {"groupfooter", ReportBandType::GroupFooter}, {"summary", ReportBandType::ReportSummary},
        {"pagefooter", ReportBandType::PageFooter}};
    // Catches a bandName in the table that has no band type. Otherwise the object would silently
    // go nowhere.
    QVERIFY(types.contains(bandName));
    ReportObject object;
    object.Name = QStringLiteral("Obj");
    object.Geometry = QRectF(0, 0, 180, 6);
    object.Text = text;
    object.Format = format;
    object.WordWrap = false;
    // The object goes to every band of the chosen type. Each type occurs once here, so there is
    // exactly one copy.
    for (ReportBand& b : report.Bands)
        if (b.Type == types.value(bandName)) b.Objects.append(object);

    ReportLayout layout(report, data);
    // Cases that read NOW depend on this fixed value.
    layout.setNow(reporttest::fixedNow());
    // mid(6) drops the 6-character "ERROR:" prefix. Every '&'-separated part must then appear in
    // the message: object name, position and offending token.
    if (expected.startsWith(QLatin1String("ERROR:"))) {
        try {
            layout.run();
            QFAIL("no error raised");
        } catch (const ReportError& error) {
            for (const QString& part : expected.mid(6).split(QLatin1Char('&')))
                QVERIFY2(error.message().contains(part),
                         qPrintable(error.message() + " lacks " + part));
        }
        return;
    }
    // item.style().Object names the object an item came from. Only Obj's items are kept, one entry
    // per printed occurrence.
    const ReportDocument document = layout.run();
    QStringList texts;
    for (const ReportPageOut& page : document.Pages)
        for (const ReportItem& item : page.Items)
            if (item.style().Object == QLatin1String("Obj"))
                texts << item.lineList().join(QLatin1Char('/'));
    QCOMPARE(texts.join(QLatin1Char('|')), expected);
}

// Supplies main(), which creates the test object and runs every private slot.
QTEST_MAIN(TestReportExpression)

void TestReportExpression::arithmeticTotalsAsTheirRows_data()
{
    QTest::addColumn<QString>("expression");
    // Row names get the operator appended, so the nine names stay unique.
    for (const char* op : {"+", "-", "*"}) {
        QTest::newRow(QByteArray("integers ") + op) << QStringLiteral("[i] %1 [j]").arg(op);
        QTest::newRow(QByteArray("fraction and integer ") + op)
            << QStringLiteral("[f] %1 [i]").arg(op);
        QTest::newRow(QByteArray("other kinds ") + op) << QStringLiteral("[o] %1 [i]").arg(op);
    }
}

// Adds up each row's printed value and checks it against the summary SUM of the same expression.
// Both the value and its type must match.
void TestReportExpression::arithmeticTotalsAsTheirRows()
{
    // The total of a sum, difference or product of two columns is the total of what the rows
    // show, an integer when every row's value is one: over integers, fractions, Nulls (as
    // 0) and other kinds (an int, a flag, digits as text).
    QFETCH(QString, expression);
    // The four lists below are parallel: index r of each forms row r, six rows in all.
    ReportMemorySource source({"i", "j", "f", "o"});
    const QVariantList i{qlonglong(2), qlonglong(-3), QVariant(),
                         qlonglong(7), qlonglong(0),  qlonglong(9)};
    const QVariantList j{qlonglong(5),  QVariant(),   QVariant(),
                         qlonglong(-2), qlonglong(4), qlonglong(1)};
    const QVariantList f{1.5, QVariant(), 2.25, -0.5, 1e9, 3.0};
    // One value per kind: int, bool, digits as text, null, double and long long.
    const QVariantList o{int(3), true, QStringLiteral("4"), QVariant(), 2.5, qlonglong(6)};
    for (int r = 0; r < i.size(); ++r)
        source.addRow({i[r], j[r], f[r], o[r]});
    ReportData data;
    data.setMain(&source, QStringLiteral("Data"));
    ReportTemplate report;
    report.Bands = {band(ReportBandType::MasterData, "data"),
                    band(ReportBandType::ReportSummary, "summary")};
    ReportObject row;
    row.Name = QStringLiteral("Baris");
    row.Geometry = QRectF(0, 0, 180, 6);
    // The expression already holds holes such as "[i] + [j]", so wrapping it gives nested
    // brackets.
    row.Text = QStringLiteral("[%1]").arg(expression);
    // The copy keeps the row's geometry. Only the name and the text change.
    ReportObject total = row;
    total.Name = QStringLiteral("Jumlah");
    total.Text = QStringLiteral("[SUM(%1)]").arg(expression);
    report.Bands[0].Objects.append(row);
    report.Bands[1].Objects.append(total);
    ReportLayout layout(report, data);
    const ReportDocument document = layout.run();
    double sum = 0;
    bool integers = true;
    QVariant printed;
    int rows = 0;
    // Any item not from Jumlah counts as a row. This relies on the report having only these two
    // objects.
    for (const ReportItem& item : document.Pages.first().Items) {
        if (item.style().Object == QLatin1String("Jumlah")) {
            // The raw Value is kept, not its text, so its type can be checked below.
            printed = item.Value;
            continue;
        }
        ++rows;
        const int type = item.Value.typeId();
        // This stays true only when every row's value is an Int or a LongLong.
        integers = integers && (type == QMetaType::LongLong || type == QMetaType::Int);
        sum += item.Value.toString().toDouble();
    }
    // One item per source row, with none skipped for null operands.
    QCOMPARE(rows, i.size());
    // The total's type follows the rows: LongLong when every row was an integer, otherwise Double.
    QCOMPARE(printed.typeId(), integers ? QMetaType::LongLong : QMetaType::Double);
    // The comparison is exact. The total must match the rows' sum read back from their texts.
    QCOMPARE(printed.toDouble(), sum);
}

#include "tst_reportexpression.moc"
