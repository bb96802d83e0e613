// The seven operational report templates and the end-of-shift receipt, laid out over data
// shaped like their procedures' results (ReportTestData): every expression evaluates; the
// pages are neat (nothing outside the body or over the page footer, no text over other text
// or wider than its box, amounts right-aligned with thousands separators); there is one
// column per revenue-share party, titled with its name; and every total - per group, per
// page, for the report, each party's too - equals the sum of the data.
//
// SORVANA_RENDER_DIR=<folder> also writes each laid-out report there as PDF, to look at.

#include "ReportError.h"
#include "ReportExport.h"
#include "ReportFormat.h"
#include "ReportLayout.h"
#include "ReportTestData.h"
#include "ReportTextMeasure.h"

#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

using namespace reporttest;

namespace {

using RowValue = std::function<double(const ReportDataSource&, int)>;
using RowKey = std::function<QString(const ReportDataSource&, int)>;

// Reads a numeric field of one row by name and turns a Null value into 0. Procedures that find no
// hire for a row return Null sums, and every total below can then add them without a special case.
double number(const ReportDataSource& source, int row, const char* field)
{
    const QVariant value = source.value(row, source.fieldIndex(QLatin1String(field)));
    return value.isNull() ? 0 : value.toDouble();
}

// Wraps a field name into a RowValue. The closure keeps the pointer, not a copy of the text, so
// the name must outlive it; every caller here passes a string literal.
RowValue field(const char* name)
{
    return [name](const ReportDataSource& s, int row) { return number(s, row, name); };
}

// Builds a grouping key from a field's text. Unlike number(), a Null value is not replaced: it
// becomes an empty string, so all Null rows share one key.
RowKey key(const char* name)
{
    return [name](const ReportDataSource& s, int row) {
        return s.value(row, s.fieldIndex(QLatin1String(name))).toString();
    };
}

// Groups by calendar day only. The date of tglsewa is written in ISO form, so two hires on 5
// January at different hours both give "2026-01-05" and fall in one group.
RowKey day()
{
    return [](const ReportDataSource& s, int row) {
        return s.value(row, s.fieldIndex(QStringLiteral("tglsewa"))).toDate().toString(Qt::ISODate);
    };
}

// An amount column: the objects txt<Key> (a row; a recap's daily line is txtHari<Key>),
// txtSub<Key> (the outer group), txtGrand<Key> (the report) and txtHal<Key> (the page).
struct Amount
{
    // The suffix the template's object names share: "Tarif" stands for txtTarif, txtSubTarif,
    // txtGrandTarif, txtHalTarif and txtHariTarif.
    QString Key;
    // One row's contribution to this column; each total the test checks is a sum of it over rows.
    RowValue Of;
};

// How one report template is checked: which data it is laid out from, what its heading says, how
// its rows group and which amount columns it prints.
struct Spec
{
    // The template's file name as sampleTemplate loads it; also the name of each data row and of
    // the PDF written for it.
    QString Template;
    // The procedure whose result shape procedureRows imitates for this template.
    Procedure Source;
    // The text txtJudul must show on every page.
    QString Title;
    QString After; // the last fixed column; the parties follow it
    RowKey Group;  // the outer group of the rows
    RowKey Line;   // a recap: the key of its daily lines (unset: a line per row)
    // The fixed amount columns; reports() adds one column per party after them.
    QList<Amount> Amounts;
};

// The amounts of a hire row. Total is computed as tarif plus addon, not read from a field. BBM is
// litres times the price per litre, so 12 litres at 10000 gives 120000.
QList<Amount> hireAmounts()
{
    return {{QStringLiteral("Tarif"), field("tarif")},
            {QStringLiteral("AddOn"), field("addon")},
            {QStringLiteral("Total"),
             [](const ReportDataSource& s, int r) {
                 return number(s, r, "tarif") + number(s, r, "addon");
             }},
            {QStringLiteral("BBM"), [](const ReportDataSource& s, int r) {
                 return number(s, r, "literbbm") * number(s, r, "hargaperliter");
             }}};
}

// One spec per template. A spec's place in this list is the index the data rows pass as "spec", so
// the order must stay the same between a _data function and its test.
QList<Spec> specs()
{
    // The daily-line key of the monthly recap: one line per taxi per day. Taxi "7" on 5 January
    // gives "7|2026-01-05", so two days of one taxi never merge.
    const auto taxiAndDay = [](const ReportDataSource& s, int r) {
        return key("notaksi")(s, r) + QLatin1Char('|') + day()(s, r);
    };
    // The monthly recap prints the hire amounts after a count column.
    QList<Amount> monthly = hireAmounts();
    // Jumlah adds 1.0 per row, so its sum over a group or a daily line is the number of hires in
    // it; 4 hires give 4.
    monthly.prepend({QStringLiteral("Jumlah"), [](const ReportDataSource&, int) { return 1.0; }});
    return {
        {QStringLiteral("LapDetailRekapEndShift.fr3"), Procedure::LapSewa,
         QStringLiteral("Laporan Rekap Per Shift"), QStringLiteral("namauser"), key("idshift"),
         nullptr, hireAmounts()},
        {QStringLiteral("LapRekapPerTaksi.fr3"), Procedure::PerTaksi,
         QStringLiteral("Laporan Rekap Per Taksi"), QStringLiteral("namauser"), key("notaksi"),
         nullptr, hireAmounts()},
        {QStringLiteral("LapRekapPerSopir.fr3"), Procedure::PerSopir,
         QStringLiteral("Laporan Rekap Per Sopir"), QStringLiteral("namauser"), key("namasopir"),
         nullptr, hireAmounts()},
        {QStringLiteral("LapRekapPerKasir.fr3"), Procedure::PerKasir,
         QStringLiteral("Laporan Rekap Per Kasir"), QStringLiteral("namauser"), key("namauser"),
         nullptr, hireAmounts()},
        {QStringLiteral("LapIncomeOwner.fr3"), Procedure::IncomeOwner,
         QStringLiteral("Laporan Income Owner"), QStringLiteral("Total"), day(), nullptr,
         hireAmounts()},
        {QStringLiteral("LapPergantianShift.fr3"),
         Procedure::GantiShift,
         QStringLiteral("Laporan Pergantian Shift"),
         QStringLiteral("Total"),
         key("idshift"),
         nullptr,
         {{QStringLiteral("SaldoAwal"), field("saldoawal")},
          {QStringLiteral("Total"), field("Total")},
          {QStringLiteral("BBM"), field("TotalBBM")},
          {QStringLiteral("SaldoAkhir"), field("saldoakhir2")},
          {QStringLiteral("Kas"), field("jumlahkas")},
          {QStringLiteral("Selisih"),
           [](const ReportDataSource& s, int r) {
               return number(s, r, "jumlahkas") - number(s, r, "saldoakhir2");
           }}}},
        {QStringLiteral("LapBulanan.fr3"), Procedure::PerUnit, QStringLiteral("Laporan Bulanan"),
         QStringLiteral("namapemilik"), key("notaksi"), taxiAndDay, monthly},
    };
}

// The seed parties plus three more. The "eight parties" data rows count on the seed list holding
// five, as emptyPeriod also expects. The extra long name tests that titles wrap or shrink inside
// their column.
QList<Party> manyParties()
{
    QList<Party> parties = seedParties();
    parties << Party{QStringLiteral("Koperasi Karyawan Bandara"), 2.5}
            << Party{QStringLiteral("Dana Sosial"), 1.5}
            << Party{QStringLiteral("Asuransi Penumpang"), 1};
    return parties;
}

// A laid-out report with the data it was laid out from (the layout refers to it).
struct Laid
{
    // The template that was laid out; reports() reads its bands, page set-up and footer height.
    ReportTemplate Template;
    // The generated procedure rows; the test sums them to get the expected totals.
    ReportMemorySource Main;
    ReportMemorySource Company;
    // Holds the addresses of Main and Company, so those must not move while Data or Document is in
    // use.
    ReportData Data;
    // The laid-out pages, whose items carry the row they were printed for.
    ReportDocument Document;
};

// Lays a template out over generated rows and returns everything together. Laid is created on the
// heap and handed out by pointer because Data holds addresses of Main and Company; a copied or
// moved Laid would leave Data pointing at the old members. A ReportError from the layout reaches
// the caller.
std::unique_ptr<Laid> layOut(const Spec& spec, int rows, int groups, const QList<Party>& parties)
{
    auto laid = std::make_unique<Laid>();
    laid->Template = sampleTemplate(spec.Template);
    // rows hires are spread over groups outer groups, with one share column per entry of parties.
    laid->Main = procedureRows(spec.Source, rows, groups, parties);
    laid->Company = company();
    laid->Data.setMain(&laid->Main, QStringLiteral("LapOperasional"));
    laid->Data.addDataset(QStringLiteral("Company"), &laid->Company);
    // The variables the headings use (period, user, company name).
    setStandardVariables(laid->Data);
    ReportLayout layout(laid->Template, laid->Data);
    // A fixed clock, so txtDicetak has one known text; without it the heading check in reports()
    // would depend on when the test runs.
    layout.setNow(fixedNow());
    laid->Document = layout.run();
    // Writing the PDF is only for looking at the pages by eye; no check reads the file.
    const QString dir = qEnvironmentVariable("SORVANA_RENDER_DIR");
    if (!dir.isEmpty())
        ReportExport::pdf(laid->Document,
                          dir + QLatin1Char('/') + QString(spec.Template).replace(".fr3", ".pdf"));
    return laid;
}

// Names an item for a failure message. Pages are counted from 0 here but shown from 1, so page
// index 2 reads "on page 3".
QString where(const ReportItem& item, int page)
{
    return QStringLiteral("%1 on page %2").arg(item.style().Object).arg(page + 1);
}

// Whether an item shows an amount and must be right-aligned and formatted. Party amounts are
// matched by pattern: txtPihak#3 and txtHalPihak#3 match, hdrPihak#3 does not. The fixed amounts
// are matched by prefix plus key: Key "BBM" accepts txtBBM, txtSubBBM, txtGrandBBM, txtHalBBM and
// txtHariBBM.
bool isAmountObject(const QString& object, const Spec& spec)
{
    static const QRegularExpression party(QStringLiteral("^txt(Sub|Grand|Hal|Hari)?Pihak#\\d+$"));
    if (party.match(object).hasMatch()) return true;
    for (const Amount& amount : spec.Amounts)
        for (const char* prefix : {"txt", "txtSub", "txtGrand", "txtHal", "txtHari"})
            if (object == QLatin1String(prefix) + amount.Key) return true;
    return false;
}

// The rows whose printed line (a master data band, or a recap's daily line) lies on each page.
QList<QList<int>> rowsByPage(const ReportDocument& document, const ReportDataSource& main,
                             const Spec& spec)
{
    // One entry per page, in page order, so the entry at index p belongs to Pages[p].
    QList<QList<int>> pages;
    for (const ReportPageOut& page : document.Pages) {
        QList<int> rows;
        for (const ReportItem& item : page.Items) {
            // A plain report has one master-data line per row; its txtNo item stands for exactly
            // that row.
            if (!spec.Line && item.style().Band == ReportBandType::MasterData &&
                item.style().Object == QLatin1String("txtNo"))
                rows << item.Row;
            // In a recap the daily line carries the row of the last row of its run, and it stands
            // for all consecutive rows with the same Line key. Rows 4, 5 and 6 sharing a key with
            // the line at row 6 add 4, 5 and 6.
            if (spec.Line && item.style().Object == QLatin1String("txtHariJumlah")) {
                int first = item.Row;
                // Both keys are compared on the data, not on the page, so a run that starts on an
                // earlier page is still counted whole on the page where its line is printed.
                while (first > 0 && spec.Line(main, first - 1) == spec.Line(main, item.Row))
                    --first;
                for (int r = first; r <= item.Row; ++r)
                    rows << r;
            }
        }
        // A page without data lines still gets an empty list, keeping the indexes aligned with the
        // pages.
        pages << rows;
    }
    return pages;
}

} // namespace

// Lays out the seven templates and the receipt and checks the pages item by item against the
// generated data.
class TestReportTemplates : public QObject
{
    Q_OBJECT

private slots:
    void reports_data();
    void reports();
    void partyColumnsFollowTheData_data();
    void partyColumnsFollowTheData();
    void emptyPeriod_data();
    void emptyPeriod();
    void withoutALogo_data();
    void withoutALogo();
    void endOfShiftReceiptListsTheParties_data();
    void endOfShiftReceiptListsTheParties();
};

// Three cases per template: one row in one group; 160 rows in 5 groups, enough to run over several
// pages and test page totals; and 60 rows in 3 groups with eight parties, to test many columns.
// Seven templates give 21 rows.
void TestReportTemplates::reports_data()
{
    QTest::addColumn<int>("spec");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("groups");
    QTest::addColumn<bool>("manyParties");
    const QList<Spec> all = specs();
    for (int i = 0; i < all.size(); ++i) {
        const QByteArray name = all.at(i).Template.toUtf8();
        QTest::newRow(name + " one row") << i << 1 << 1 << false;
        QTest::newRow(name + " pages") << i << 160 << 5 << false;
        QTest::newRow(name + " eight parties") << i << 60 << 3 << true;
    }
}

void TestReportTemplates::reports()
{
    QFETCH(int, spec);
    QFETCH(int, rows);
    QFETCH(int, groups);
    QFETCH(bool, manyParties);
    const QList<Spec> all = specs();
    const Spec& s = all.at(spec);
    const QList<Party> parties = manyParties ? ::manyParties() : seedParties();
    std::unique_ptr<Laid> laid;
    // QFAIL returns from the test, so laid is set on every path past the catch.
    try {
        laid = layOut(s, rows, groups, parties);
    } catch (const ReportError& error) {
        QFAIL(qPrintable(error.message()));
    }
    // Object names must be unique across all bands, because the checks below find items by name
    // and byName keeps only the last item of a name.
    QSet<QString> names;
    for (const ReportBand& band : laid->Template.Bands)
        for (const ReportObject& object : band.Objects) {
            if (!(!names.contains(object.Name)))
                QFAIL(qPrintable("two objects named " + object.Name));
            names.insert(object.Name);
        }
    // Texts without holes, as the template writes them, to see that none loses a word.
    QHash<QString, QString> constants;
    for (const ReportBand& band : laid->Template.Bands)
        for (const ReportObject& object : band.Objects)
            if (object.Type == ReportObjectType::Text && !object.Text.contains(QLatin1Char('[')))
                constants.insert(object.Name, object.Text.simplified());
    const ReportDocument& document = laid->Document;
    const ReportMemorySource& main = laid->Main;
    const ReportPageSetup& setup = laid->Template.Page;
    QVERIFY(!document.Pages.isEmpty());
    // Tolerance in millimetres for edges that meet, so rounding does not report a touching box as
    // overlapping.
    const double eps = 0.01;
    const double left = setup.MarginLeft;
    const double right = setup.pageWidth() - setup.MarginRight;
    // Where the page footer starts. With the 210 mm page height, a 10 mm bottom margin and a 12 mm
    // footer it is 188 mm; anything else must end above it.
    const double footerTop = setup.pageHeight() - setup.MarginBottom -
                             laid->Template.band(ReportBandType::PageFooter)->Height;
    // The party columns start right after the last field named After. If After is "namauser" at
    // index 9, the first party is field 10.
    const int firstParty = int(main.fieldNames().lastIndexOf(s.After)) + 1;
    // Every field after that one is a party, one per entry of parties, so an extra or lost share
    // column fails here.
    QCOMPARE(main.fieldNames().size() - firstParty, parties.size());
    // An amount may be blank, or an optional "Rp " then digits in groups of three separated by
    // dots, negative with a minus or in brackets. "Rp 1.250.000" and "(1.500)" match; "1250000"
    // and "1,250" do not.
    static const QRegularExpression amountText(
        QStringLiteral("^(Rp )?(-?\\d{1,3}(\\.\\d{3})*|\\(\\d{1,3}(\\.\\d{3})*\\))?$"));
    ReportTextMeasure measure;

    for (int p = 0; p < document.Pages.size(); ++p) {
        const ReportPageOut& page = document.Pages.at(p);
        // A4 landscape in millimetres.
        QCOMPARE(page.Size, QSizeF(297, 210));
        // Page items by object name, for the heading checks below; one name may repeat on a page,
        // and then the last item counts.
        QMap<QString, const ReportItem*> byName;
        QList<const ReportItem*> texts;
        QList<const ReportItem*> titles;
        for (const ReportItem& item : page.Items) {
            byName.insert(item.style().Object, &item);
            // The item must lie inside the margins on all four sides.
            if (!(item.Rect.left() >= left - eps && item.Rect.right() <= right + eps &&
                  item.Rect.top() >= setup.MarginTop - eps &&
                  item.Rect.bottom() <= setup.pageHeight() - setup.MarginBottom + eps))
                QFAIL(qPrintable(where(item, p) + " lies outside the page body"));
            // Only the footer's own items may lie below footerTop.
            if (item.style().Band != ReportBandType::PageFooter)
                if (!(item.Rect.bottom() <= footerTop + eps))
                    QFAIL(qPrintable(where(item, p) + " reaches into the page footer"));
            // Pictures, lines and empty texts take no text checks; they also stay out of the
            // overlap test.
            if (item.style().Type != ReportObjectType::Text || item.lineCount() == 0) continue;
            texts << &item;
            // A constant text whose lines, joined and simplified, differ from the template lost or
            // split a word when it was wrapped.
            if (constants.contains(item.style().Object) &&
                item.lineList().join(QLatin1Char(' ')).simplified() !=
                    constants.value(item.style().Object))
                QFAIL(
                    qPrintable(where(item, p) + " breaks a word: " + item.lineList().join(" / ")));
            // Truncated marks text that did not fit its box; the lines shown in the message are
            // what was printed.
            if (!(!item.Truncated))
                QFAIL(qPrintable(where(item, p) +
                                 " is cut off after: " + item.lineList().join(" / ")));
            if (item.style().Object.startsWith(QLatin1String("hdrPihak#"))) titles << &item;
            // Every line fits its box: nothing runs into the next column.
            for (const QString& line : item.lineList())
                if (!(measure.width(item.style().Font, line) <=
                      item.Rect.width() - 2 * ReportTextMeasure::kPadX + eps))
                    QFAIL(qPrintable(where(item, p) + " is wider than its box: " + line));
            // Amount objects must be right-aligned and look like formatted money.
            if (isAmountObject(item.style().Object, s)) {
                if (!(item.style().Align & Qt::AlignRight))
                    QFAIL(qPrintable(where(item, p) + " is not right-aligned"));
                if (!(amountText.match(item.text()).hasMatch()))
                    QFAIL(qPrintable(where(item, p) + " shows " + item.text()));
            }
        }
        // No text over another.
        for (int a = 0; a < texts.size(); ++a)
            for (int b = a + 1; b < texts.size(); ++b) {
                // Two boxes that only touch give an intersection with zero width or height, which
                // passes; a real overlap is larger than eps both ways.
                const QRectF both = texts.at(a)->Rect & texts.at(b)->Rect;
                if (!(both.width() <= eps || both.height() <= eps))
                    QFAIL(qPrintable(where(*texts.at(a), p) + " overlaps " +
                                     texts.at(b)->style().Object));
            }
        // The heading repeats on each page with the title, period, page count, printing time and
        // company. The printing time comes from fixedNow() and the rest from
        // setStandardVariables().
        QVERIFY(byName.contains(QStringLiteral("txtJudul")));
        QCOMPARE(byName.value(QStringLiteral("txtJudul"))->text(), s.Title);
        QCOMPARE(byName.value(QStringLiteral("txtPeriode"))->text(),
                 QStringLiteral("Periode 01 Januari 2026 s/d 31 Januari 2026"));
        QCOMPARE(byName.value(QStringLiteral("txtHalaman"))->text(),
                 QStringLiteral("Halaman %1 dari %2").arg(p + 1).arg(document.Pages.size()));
        QCOMPARE(byName.value(QStringLiteral("txtDicetak"))->text(),
                 QStringLiteral("Dicetak oleh Administrator pada Ahad, 18 Januari 2026 14:30"));
        QCOMPARE(byName.value(QStringLiteral("txtPerusahaan"))->text(),
                 QStringLiteral("PT Sorvana Taksi Bandara"));
        // byName.value gives null if the page has no picLogo, so a missing logo object ends the
        // test here as well.
        QVERIFY(!byName.value(QStringLiteral("picLogo"))->image().isNull());

        // One column per party, titled with its name, side by side up to the right margin.
        QCOMPARE(titles.size(), parties.size());
        // Sorted by their left edge, so position decides the order, not the order of the items in
        // the page.
        std::sort(titles.begin(), titles.end(), [](const ReportItem* a, const ReportItem* b) {
            return a->Rect.left() < b->Rect.left();
        });
        for (int i = 0; i < titles.size(); ++i) {
            // The i-th column from the left is numbered i+1 and is titled with the i-th party, in
            // data order.
            QCOMPARE(titles.at(i)->style().Object, QStringLiteral("hdrPihak#%1").arg(i + 1));
            QCOMPARE(titles.at(i)->lineList().join(QLatin1Char(' ')), parties.at(i).Name);
            // The counter's own five parties fit at the titles' full size.
            if (!manyParties) QCOMPARE(titles.at(i)->style().Font.pointSizeF(), 7.0);
            // Each column starts where the previous one ends, with no gap or overlap.
            if (i > 0)
                QVERIFY(qAbs(titles.at(i)->Rect.left() - titles.at(i - 1)->Rect.right()) < eps);
        }
        // The last column ends at the right margin, so the party columns share out the room left
        // of it.
        QVERIFY(qAbs(titles.last()->Rect.right() - right) < eps);
    }

    // Every row once, in order; every value and total equals the data.
    const QList<QList<int>> pageRows = rowsByPage(document, main, s);
    QList<int> seen;
    for (const QList<int>& rowsOnPage : pageRows)
        seen += rowsOnPage;
    QList<int> every;
    for (int r = 0; r < rows; ++r)
        every << r;
    QCOMPARE(seen, every);

    // A value getter for party k. firstParty is captured by reference and k by value, because k
    // changes while the loop below builds one getter per party.
    const auto partyOf = [&](int k) {
        return [&, k](const ReportDataSource& source, int row) {
            const QVariant value = source.value(row, firstParty + k);
            return value.isNull() ? 0.0 : value.toDouble();
        };
    };
    // Fixed amounts first and parties after. columns.first() is then the spec's first amount, so
    // each subtotal band is counted once and not once per column.
    QList<QPair<QString, RowValue>> columns;
    for (const Amount& amount : s.Amounts)
        columns.append({amount.Key, amount.Of});
    for (int k = 0; k < parties.size(); ++k)
        columns.append({QStringLiteral("Pihak#%1").arg(k + 1), partyOf(k)});
    // The sum of a column over rows first to last, both included.
    const auto sum = [&](const RowValue& of, int first, int last) {
        double total = 0;
        for (int r = first; r <= last; ++r)
            total += of(main, r);
        return total;
    };
    // The printed value must equal the data sum to within 0.005, below the two decimals of the
    // message.
    const auto compare = [](const ReportItem& item, double expected, int page) {
        // QFAIL here only returns from this lambda; the loop below checks currentTestFailed to
        // stop the test.
        if (!(qAbs(item.Value.toDouble() - expected) < 0.005))
            QFAIL(qPrintable(QStringLiteral("%1 is %2, the data sum to %3")
                                 .arg(where(item, page))
                                 .arg(item.Value.toDouble(), 0, 'f', 2)
                                 .arg(expected, 0, 'f', 2)));
    };
    // How many outer groups printed a subtotal, and how many grand totals were printed.
    int groupsClosed = 0;
    int grandTotals = 0;
    for (int p = 0; p < document.Pages.size(); ++p) {
        for (const ReportItem& item : document.Pages.at(p).Items) {
            for (const auto& [name, of] : columns) {
                // A subtotal stands for the run of consecutive rows ending at item.Row with the
                // same Group key. If rows 10 to 14 share a key and the subtotal is printed at row
                // 14, first walks back to 10 and rows 10 to 14 are summed.
                if (item.style().Object == QLatin1String("txtSub") + name) {
                    int first = item.Row;
                    while (first > 0 && s.Group(main, first - 1) == s.Group(main, item.Row))
                        --first;
                    compare(item, sum(of, first, item.Row), p);
                    // Counted on one column only, so a subtotal band with ten amounts counts as
                    // one group.
                    if (name == columns.first().first) ++groupsClosed;
                } else if (item.style().Object == QLatin1String("txtGrand") + name) {
                    // The grand total covers all rows; it is computed from the data, not from the
                    // subtotals.
                    compare(item, sum(of, 0, rows - 1), p);
                    if (name == columns.first().first) ++grandTotals;
                } else if (item.style().Object == QLatin1String("txtHal") + name) {
                    double total = 0;
                    for (int r : pageRows.at(p))
                        total += of(main, r);
                    compare(item, total, p);
                } else if (item.style().Object == QLatin1String("txtHari") + name) {
                    int first = item.Row;
                    while (first > 0 && s.Line(main, first - 1) == s.Line(main, item.Row))
                        --first;
                    compare(item, sum(of, first, item.Row), p);
                } else if (item.style().Object == QLatin1String("txt") + name &&
                           item.style().Band == ReportBandType::MasterData) {
                    compare(item, of(main, item.Row), p);
                }
                // Stops at the first wrong value instead of reporting every later item.
                if (QTest::currentTestFailed()) return;
            }
        }
    }
    // One subtotal per distinct group key. This also requires each group's rows to be consecutive:
    // a key split into two runs would close twice and exceed this count.
    QSet<QString> groupKeys;
    for (int r = 0; r < rows; ++r)
        groupKeys.insert(s.Group(main, r));
    QCOMPARE(groupsClosed, groupKeys.size());
    // The grand total is printed once, on one page only.
    QCOMPARE(grandTotals, 1);
}

// One row per template, named after its file; emptyPeriod and withoutALogo reuse it.
void TestReportTemplates::partyColumnsFollowTheData_data()
{
    QTest::addColumn<int>("spec");
    const QList<Spec> all = specs();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).Template.toUtf8()) << i;
}

void TestReportTemplates::partyColumnsFollowTheData()
{
    // One party, then three: the columns and their titles follow the data, not the template.
    QFETCH(int, spec);
    const QList<Spec> all = specs();
    const Spec& s = all.at(spec);
    // One party holding everything, then the first three seed parties.
    for (const QList<Party>& parties :
         {QList<Party>{{QStringLiteral("Pemilik"), 100}}, seedParties().mid(0, 3)}) {
        // 12 rows in 2 groups; only the first page's titles are checked. A ReportError here is not
        // caught, so the test framework reports it as a failure.
        const std::unique_ptr<Laid> laid = layOut(s, 12, 2, parties);
        QStringList titles;
        // Collected in item order; the comparison expects the items in party order.
        for (const ReportItem& item : laid->Document.Pages.first().Items)
            if (item.style().Object.startsWith(QLatin1String("hdrPihak#")))
                titles << item.lineList().join(QLatin1Char(' '));
        QStringList names;
        for (const Party& party : parties)
            names << party.Name;
        QCOMPARE(titles, names);
    }
}

// Same data rows, one per template.
void TestReportTemplates::emptyPeriod_data()
{
    partyColumnsFollowTheData_data();
}

// Lays out a period with no rows: one page, the five seed party titles and grand totals of zero.
void TestReportTemplates::emptyPeriod()
{
    // The screen shows "Data tidak ditemukan" instead, but the designer lays out an empty
    // result: headers with the party titles, zero totals, no error.
    QFETCH(int, spec);
    const QList<Spec> all = specs();
    const Spec& s = all.at(spec);
    std::unique_ptr<Laid> laid;
    try {
        // Zero rows; the group count has no rows to spread.
        laid = layOut(s, 0, 1, seedParties());
    } catch (const ReportError& error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(laid->Document.Pages.size(), 1);
    int titles = 0;
    for (const ReportItem& item : laid->Document.Pages.first().Items) {
        if (item.style().Object.startsWith(QLatin1String("hdrPihak#"))) ++titles;
        // A grand total with an invalid value printed nothing and is not checked; one with a value
        // must be 0.
        if (item.style().Object.startsWith(QLatin1String("txtGrand")) && item.Value.isValid())
            QCOMPARE(item.Value.toDouble(), 0.0);
    }
    // Five is the number of seed parties; the titles still come from the party list when there are
    // no rows.
    QCOMPARE(titles, 5);
}

void TestReportTemplates::withoutALogo_data()
{
    partyColumnsFollowTheData_data();
}

// Checks that the heading and picture work with an empty Company dataset. No fixed clock is set
// here, so the printing time is not checked.
void TestReportTemplates::withoutALogo()
{
    // Without a logo setting the Company query has no row: the heading still names the
    // company (from the variables) and the picture stays empty.
    QFETCH(int, spec);
    const QList<Spec> all = specs();
    const Spec& s = all.at(spec);
    const ReportTemplate report = sampleTemplate(s.Template);
    // Five rows in one group with the default parties.
    ReportMemorySource main = procedureRows(s.Source, 5, 1);
    // Same fields as the company dataset but no row, as the Company query returns without a logo
    // setting.
    ReportMemorySource noRow(company().fieldNames());
    ReportData data;
    data.setMain(&main, QStringLiteral("LapOperasional"));
    data.addDataset(QStringLiteral("Company"), &noRow);
    setStandardVariables(data);
    ReportLayout layout(report, data);
    const ReportDocument document = layout.run();
    bool named = false;
    for (const ReportItem& item : document.Pages.first().Items) {
        // Set from the last txtPerusahaan on the first page; if none is printed, named stays false
        // and the test fails.
        if (item.style().Object == QLatin1String("txtPerusahaan"))
            named = item.text() == QLatin1String("PT Sorvana Taksi Bandara");
        if (item.style().Object == QLatin1String("picLogo")) QVERIFY(item.image().isNull());
    }
    QVERIFY(named);
}

void TestReportTemplates::endOfShiftReceiptListsTheParties_data()
{
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("manyParties");
    // Shift 0 has hires; shift 6 (every seventh) has none, so its sums are Null.
    QTest::newRow("seed parties") << 0 << false;
    QTest::newRow("eight parties") << 0 << true;
    QTest::newRow("shift without hires") << 6 << false;
}

// Lays out the end-of-shift receipt for a single shift and checks that each party gets a label and
// an amount, one under another, before the rest of the receipt, all inside the page.
void TestReportTemplates::endOfShiftReceiptListsTheParties()
{
    QFETCH(int, shift);
    QFETCH(bool, manyParties);
    const QList<Party> parties = manyParties ? ::manyParties() : seedParties();
    // Seven shifts, so index 6 exists; the receipt is laid out from one of them.
    const ReportMemorySource shifts = procedureRows(Procedure::NotaEndShift, 7, 1, parties);
    // A one-row source with the same fields, filled with the chosen shift's values, so the receipt
    // sees only that shift.
    ReportMemorySource row(shifts.fieldNames());
    QVariantList values;
    for (int f = 0; f < shifts.fieldNames().size(); ++f)
        values << shifts.value(shift, f);
    row.addRow(values);
    const ReportTemplate report = sampleTemplate(QStringLiteral("NotaRekapEndShift.fr3"));
    ReportData data;
    // The receipt's data is named Nota, unlike the reports' LapOperasional.
    data.setMain(&row, QStringLiteral("Nota"));
    setStandardVariables(data);
    ReportLayout layout(report, data);
    layout.setNow(fixedNow());
    const ReportDocument document = layout.run();
    const QString dir = qEnvironmentVariable("SORVANA_RENDER_DIR");
    if (!dir.isEmpty())
        ReportExport::pdf(document, dir + QStringLiteral("/NotaRekapEndShift-%1.pdf")
                                              .arg(QString::fromUtf8(QTest::currentDataTag())));
    QCOMPARE(document.Pages.size(), 1);
    const ReportPageOut& page = document.Pages.first();
    // The party shares follow the Total field.
    const int firstParty = int(row.fieldNames().lastIndexOf(QStringLiteral("Total"))) + 1;
    ReportFormat format;
    double previousBottom = 0;
    double lastBottom = 0;
    // For each party, finds its label and amount by number; party k is lblPihak#(k+1) and
    // txtPihak#(k+1).
    for (int k = 0; k < parties.size(); ++k) {
        const ReportItem* label = nullptr;
        const ReportItem* amount = nullptr;
        for (const ReportItem& item : page.Items) {
            if (item.style().Object == QStringLiteral("lblPihak#%1").arg(k + 1)) label = &item;
            if (item.style().Object == QStringLiteral("txtPihak#%1").arg(k + 1)) amount = &item;
        }
        // Every party must have both; a missing one stops the test before it is dereferenced.
        QVERIFY(label && amount);
        QCOMPARE(label->text(), parties.at(k).Name);
        const QVariant share = row.value(0, firstParty + k);
        // The amount is compared with the same "#,##0" formatting, with an "Rp " prefix.
        QCOMPARE(amount->text(),
                 QStringLiteral("Rp ") + format.number(share.toDouble(), QStringLiteral("#,##0")));
        // Label and amount share a line.
        QCOMPARE(label->Rect.top(), amount->Rect.top());
        if (k > 0) QVERIFY(qAbs(label->Rect.top() - previousBottom) < 0.01); // one under another
        previousBottom = label->Rect.bottom();
        // The lowest amount edge, which the summary band must start below.
        lastBottom = qMax(lastBottom, amount->Rect.bottom());
    }
    // The rest of the receipt comes after the last party.
    for (const ReportItem& item : page.Items)
        if (item.style().Band == ReportBandType::ReportSummary)
            QVERIFY2(item.Rect.top() >= lastBottom - 0.01, qPrintable(item.style().Object));
    // The lowest edge of any item on the page.
    double bottom = 0;
    for (const ReportItem& item : page.Items)
        bottom = qMax(bottom, item.Rect.bottom());
    // Nothing may print below the bottom margin, whatever the number of parties.
    QVERIFY(bottom <= page.Size.height() - report.Page.MarginBottom + 0.01);
    // A shift without hires must show zeros, not blanks, for its total and every party.
    if (shift == 6)
        for (const ReportItem& item : page.Items)
            if (item.style().Object == QLatin1String("txtTotal") ||
                item.style().Object.startsWith(QLatin1String("txtPihak#")))
                QCOMPARE(item.text(), QStringLiteral("Rp 0"));
}

QTEST_MAIN(TestReportTemplates)
#include "tst_reporttemplates.moc"
