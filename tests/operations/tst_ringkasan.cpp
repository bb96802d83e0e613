// The summary screen's figures on a small fixture, each checked against SQL written apart
// from the module's (dates compared by day, not by range): the bounds of the day, the month
// and the four earlier weekdays, the cash part of a hire as the shift closing counts it, a
// terminal's latest shift only. Then the screen: it shows the figures of the server's today,
// reads them again on F5 and every minute, prints and exports PNG and PDF, and is refused
// without the right.

#include "Application.h"
#include "ArDBModule.h"
#include "ArGuard.h"
#include "DBUpgrade.h"
#include "GantiShift.h"
#include "OperationsFixture.h"
#include "Ringkasan.h"
#include "RingkasanUnit.h"
#include "ScreenRegistry.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace optest;

namespace {

// A Wednesday; the same weekdays before it are 2 December, 25, 18 and 11 November.
const QDate kDay(2026, 12, 9);

QString Sql(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A hire; addon < 0 writes a Null surcharge.
void Hire(const QString& nosewa, const QDateTime& when, int terminal, int tujuan, double tarif,
          double addon, double bayar, double transfer, const QVariant& gantishift = QVariant())
{
    Exec(QStringLiteral("insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, "
                        "idterminal, idtujuan, tarif, idshift, iduser, addon, bayar, transfer, "
                        "idgantishift) values ('%1', '%2', 1, 1, 1, %3, %4, %5, 1, 1, %6, %7, "
                        "%8, %9)")
             .arg(nosewa, Sql(when))
             .arg(terminal)
             .arg(tujuan)
             .arg(tarif)
             .arg(addon < 0 ? QStringLiteral("NULL") : QString::number(addon))
             .arg(bayar)
             .arg(transfer)
             .arg(gantishift.isNull() ? QStringLiteral("NULL") : gantishift.toString()));
}

QDateTime At(const QDate& day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(day, QTime(hour, minute, second));
}

void Seed()
{
    Exec("SET FOREIGN_KEY_CHECKS=0");
    for (const char* table : {"sewa", "gantishift", "user", "user_level", "terminal", "tujuan"})
        Exec(QStringLiteral("delete from `%1`").arg(QLatin1String(table)));
    Exec("insert into user_level (idlevel, namalevel) values (1, 'Admin')");
    Exec("insert into user (iduser, uname, nama, idlevel, aktif) values "
         "(1, 'ani', 'Ani Kasir', 1, 1), (2, 'budi', '', 1, 1)");
    Exec("insert into terminal (idterminal, nama) values (1, 'T1 Datang'), "
         "(2, 'T2 Berangkat'), (3, 'T3 Kosong')");
    // Twelve destinations, so that two of them fall out of the ten.
    for (int i = 1; i <= 12; ++i)
        Exec(QStringLiteral("insert into tujuan (idtujuan, idzona, namatujuan) values "
                            "(%1, 1, 'Tujuan %2')")
                 .arg(i)
                 .arg(i, 2, 10, QLatin1Char('0')));

    // Terminal 1: a closed shift, then the open one of Ani. Terminal 2: an older open shift
    // left behind and its latest, Budi's (no name: the login name shows). Terminal 3: its
    // latest shift is closed.
    Exec("insert into gantishift (idgantishift, iduser, idkomputer, idshift, idterminal, "
         "tglawal, jamawal, saldoawal, shiftopen) values "
         "(1, 1, 'PC1', 1, 1, '2026-12-08', '06:00:00', 0, 0), "
         "(2, 1, 'PC1', 2, 1, '2026-12-09', '06:00:00', 100000, 1), "
         "(3, 2, 'PC2', 1, 2, '2026-12-07', '07:00:00', 50000, 1), "
         "(4, 2, 'PC2', 2, 2, '2026-12-09', '07:30:00', 25000, 1), "
         "(5, 1, 'PC3', 1, 3, '2026-12-09', '05:00:00', 0, 0)");

    // The day: its first and last second count, the next day's first and the day before's
    // last do not.
    Hire("D-0000", At(kDay, 0), 1, 1, 100000, 0, 100000, 0, 2);
    Hire("D-2359", At(kDay, 23, 59, 59), 2, 2, 150000, 5000, 155000, 0, 4);
    Hire("D-NEXT", At(kDay.addDays(1), 0), 1, 1, 999000, 0, 999000, 0);
    Hire("D-PREV", At(kDay.addDays(-1), 23, 59, 59), 1, 1, 888000, 0, 888000, 0, 1);
    // Paid in parts: cash 50,000 of 80,000; by transfer alone; not paid; a Null surcharge.
    Hire("D-SPLIT", At(kDay, 10, 15), 1, 3, 70000, 10000, 50000, 30000, 2);
    Hire("D-TRF", At(kDay, 10, 40), 1, 4, 90000, 0, 0, 90000, 2);
    Hire("D-UNPAID", At(kDay, 11, 5), 2, 5, 60000, 0, 0, 0, 4);
    Hire("D-NULL", At(kDay, 11, 30), 2, 6, 75000, -1, 75000, 0, 3);
    // The four weekdays before, and days that are not among them.
    Hire("W1", At(kDay.addDays(-7), 10, 15), 1, 7, 40000, 0, 40000, 0);
    Hire("W2A", At(kDay.addDays(-14), 10, 30), 1, 8, 45000, 0, 45000, 0);
    Hire("W2B", At(kDay.addDays(-14), 10, 45), 2, 9, 46000, 0, 46000, 0);
    Hire("W3", At(kDay.addDays(-21), 23, 59, 59), 2, 10, 47000, 0, 47000, 0);
    Hire("W4", At(kDay.addDays(-28), 0), 1, 11, 48000, 0, 48000, 0);
    Hire("W4B", At(kDay.addDays(-28), 10), 1, 12, 49000, 0, 49000, 0);
    Hire("W5", At(kDay.addDays(-35), 10), 1, 1, 50000, 0, 50000, 0);
    Hire("THU", At(kDay.addDays(-27), 10), 1, 1, 51000, 0, 51000, 0);
    // The month: its first second counts, the month before and after do not.
    Hire("M-FIRST", At(QDate(2026, 12, 1), 0), 1, 7, 20000, 0, 20000, 0);
    Hire("M-PREV", At(QDate(2026, 11, 30), 23, 59, 59), 1, 12, 700000, 0, 700000, 0);
    Hire("M-NEXT", At(QDate(2027, 1, 1), 0), 1, 11, 700000, 0, 700000, 0);
    for (int i = 1; i <= 12; ++i)
        Hire(QStringLiteral("M-%1").arg(i), At(QDate(2026, 12, 13 + i), 9), 1, i, 1000 * i, 0,
             1000 * i, 0);
}

// The texts a chart draws: axis labels, bar labels, titles.
QStringList DrawnTexts(QChartView* view)
{
    QStringList texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            texts << text->toPlainText();
        else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            texts << simple->text();
    }
    return texts;
}

// The screen as its ribbon button opens it.
void Open()
{
    Guarded(qApp, [] { ScreenRoutine(QStringLiteral("_Ringkasan"))(); });
}

} // namespace

class TestRingkasan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PrepareDatabase();
        ApplyLoginPatches(); // the hire's transfer and cash columns, as every login adds them
    }
    void init() { Seed(); }

    void hiresPerHour();
    void revenuePerTerminal();
    void topDestinations();
    void cashAndTransfer();
    void openShifts();
    void emptyDay();

    void screenShowsToday();
    void screenRefreshes();
    void screenPrintsAndExports_data();
    void screenPrintsAndExports();
    void screenRefusedWithoutRight();
};

void TestRingkasan::hiresPerHour()
{
    const TSewaPerJam perJam = SewaPerJam(kDay);
    std::array<int, 24> today{};
    for (const QString& row : Rows("select hour(tglsewa), count(*) from sewa where "
                                   "date(tglsewa) = '2026-12-09' group by 1"))
        today[row.section(u'|', 0, 0).toInt()] = row.section(u'|', 1, 1).toInt();
    std::array<double, 24> mean{};
    for (const QString& row :
         Rows("select hour(tglsewa), count(*) / 4 from sewa where date(tglsewa) in "
              "('2026-12-02', '2026-11-25', '2026-11-18', '2026-11-11') group by 1"))
        mean[row.section(u'|', 0, 0).toInt()] = row.section(u'|', 1, 1).toDouble();
    for (int h = 0; h < 24; ++h) {
        QVERIFY2(perJam.Hari[h] == today[h], qPrintable(QStringLiteral("hour %1").arg(h)));
        QVERIFY2(qFuzzyCompare(1 + perJam.RataRata[h], 1 + mean[h]),
                 qPrintable(QStringLiteral("hour %1: %2 against %3")
                                .arg(h)
                                .arg(perJam.RataRata[h])
                                .arg(mean[h])));
    }
    // The fixture's own bounds, by hand: both ends of the day, and of the weeks.
    QCOMPARE(perJam.Hari[0], 1);
    QCOMPARE(perJam.Hari[23], 1);
    QCOMPARE(perJam.TotalHari(), 6);
    QCOMPARE(perJam.RataRata[10], 1.0); // 10:15, 10:30, 10:45 and 10:00 four weeks back
    QCOMPARE(perJam.RataRata[0], 0.25);
    QCOMPARE(perJam.RataRata[23], 0.25);
}

void TestRingkasan::revenuePerTerminal()
{
    const QList<TPendapatan> rows = PendapatanPerTerminal(kDay);
    QStringList actual;
    for (const TPendapatan& row : rows)
        actual << QStringLiteral("%1|%2|%3").arg(row.Nama).arg(row.Jumlah, 0, 'f', 0).arg(row.Sewa);
    QCOMPARE(actual, Rows("select t.nama, round(ifnull(sum(s.tarif + coalesce(s.addon, 0)), 0)), "
                          "count(s.nosewa) from terminal t left join sewa s on s.idterminal = "
                          "t.idterminal and date(s.tglsewa) = '2026-12-09' group by t.idterminal, "
                          "t.nama order by t.nama"));
    // Terminal 2: 155,000 + 60,000 + 75,000 (its Null surcharge counts as none); terminal 3
    // sold nothing and is shown all the same.
    QCOMPARE(actual, QStringList({"T1 Datang|270000|3", "T2 Berangkat|290000|3", "T3 Kosong|0|0"}));
}

void TestRingkasan::topDestinations()
{
    const QList<TPendapatan> rows = TujuanTeratas(kDay);
    QStringList actual;
    for (const TPendapatan& row : rows)
        actual << QStringLiteral("%1|%2|%3").arg(row.Nama).arg(row.Jumlah, 0, 'f', 0).arg(row.Sewa);
    QCOMPARE(actual.size(), 10);
    QCOMPARE(actual,
             Rows("select tj.namatujuan, round(sum(s.tarif + coalesce(s.addon, 0))), count(*) "
                  "from sewa s join tujuan tj on tj.idtujuan = s.idtujuan where "
                  "year(s.tglsewa) = 2026 and month(s.tglsewa) = 12 group by tj.idtujuan, "
                  "tj.namatujuan order by 2 desc, 1 limit 10"));
    // 10 December counts, 30 November and 1 January (700,000 each) do not, 1 December at
    // midnight does (20,000 of destination 7); destinations 8 and 9 fall out.
    QCOMPARE(actual.first(), QStringLiteral("Tujuan 01|1988000|4"));
    QVERIFY(actual.contains(QStringLiteral("Tujuan 07|67000|3")));
    QVERIFY(actual.contains(QStringLiteral("Tujuan 11|11000|1")));
    QVERIFY(actual.contains(QStringLiteral("Tujuan 12|12000|1")));
    QCOMPARE(actual.last(), QStringLiteral("Tujuan 10|10000|1"));
    QCOMPARE(TujuanTeratas(kDay, 3).size(), 3);
}

void TestRingkasan::cashAndTransfer()
{
    const TKasTransfer bayar = KasTransfer(kDay);
    const QStringList expected =
        Rows("select round(sum(case when bayar > 0 then tarif + coalesce(addon, 0) - transfer "
             "else 0 end)), round(sum(transfer)) from sewa where date(tglsewa) = '2026-12-09'");
    QCOMPARE(QStringLiteral("%1|%2").arg(bayar.Tunai, 0, 'f', 0).arg(bayar.Transfer, 0, 'f', 0),
             expected.value(0));
    // 100,000 + 155,000 + 50,000 (80,000 less 30,000 by transfer) + 75,000; the hire paid by
    // transfer alone and the unpaid one add no cash.
    QCOMPARE(bayar.Tunai, 380000.0);
    QCOMPARE(bayar.Transfer, 120000.0);
}

void TestRingkasan::openShifts()
{
    const QList<TShiftTerbuka> shifts = ShiftTerbuka();
    QCOMPARE(shifts.size(), 2);
    QCOMPARE(shifts.at(0).Terminal, QStringLiteral("T1 Datang"));
    QCOMPARE(shifts.at(0).IdGantiShift, 2);
    QCOMPARE(shifts.at(0).Kasir, QStringLiteral("Ani Kasir"));
    QCOMPARE(shifts.at(0).Dibuka, At(kDay, 6));
    QCOMPARE(shifts.at(1).Terminal, QStringLiteral("T2 Berangkat"));
    QCOMPARE(shifts.at(1).IdGantiShift, 4);
    QCOMPARE(shifts.at(1).Kasir, QStringLiteral("budi"));
    for (const TShiftTerbuka& shift : shifts) {
        // The cash the shift closing will ask for, and the hires it will count.
        const std::optional<TGantiShiftStored> stored = LoadGantiShift(shift.IdGantiShift);
        QVERIFY(stored);
        QCOMPARE(shift.KasSeharusnya, stored->KasSeharusnya);
        QCOMPARE(QString::number(shift.Sewa),
                 Value(QStringLiteral("select count(*) from sewa where idgantishift = %1")
                           .arg(shift.IdGantiShift)));
    }
    // Ani: 100,000 opening cash, 100,000 in cash, 50,000 of the split hire, none of the
    // transfer.
    QCOMPARE(shifts.at(0).KasSeharusnya, 250000.0);
    QCOMPARE(shifts.at(0).Sewa, 3);
    QCOMPARE(shifts.at(1).KasSeharusnya, 25000.0 + 155000.0);
}

void TestRingkasan::emptyDay()
{
    const TRingkasan data = LoadRingkasan(QDate(2025, 6, 4));
    QCOMPARE(data.PerJam.TotalHari(), 0);
    QCOMPARE(data.PerTerminal.size(), 3);
    QVERIFY(data.TujuanTeratas.isEmpty());
    QCOMPARE(data.Bayar.Tunai, 0.0);
    QCOMPARE(data.Bayar.Transfer, 0.0);
}

void TestRingkasan::screenShowsToday()
{
    TScriptedMessages messages;
    Login(1, "ani");
    const QDateTime now = Module()->RefreshServerTime();
    Hire("NOW-1", now.addSecs(-60), 3, 2, 123000, 0, 123000, 0);
    Open();
    QVERIFY(frmRingkasan);
    QCOMPARE(frmRingkasan->Data().Hari, now.date());
    QCOMPARE(frmRingkasan->TitleText(), QStringLiteral("Ringkasan"));

    const TRingkasan expected = LoadRingkasan(now.date());
    QCOMPARE(frmRingkasan->Data().PerJam.Hari, expected.PerJam.Hari);
    // What the charts draw is what the module read.
    auto* bars = qobject_cast<QBarSeries*>(frmRingkasan->chtPerJam->chart()->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().value(0)->count(), 24);
    const int hour = now.addSecs(-60).time().hour();
    QCOMPARE(bars->barSets().value(0)->at(hour), double(expected.PerJam.Hari[hour]));
    QVERIFY(qobject_cast<QLineSeries*>(frmRingkasan->chtPerJam->chart()->series().value(1)));
    auto* terminals =
        qobject_cast<QBarSeries*>(frmRingkasan->chtTerminal->chart()->series().value(0));
    QVERIFY(terminals);
    QCOMPARE(terminals->barSets().value(0)->count(), 3);
    QCOMPARE(terminals->barSets().value(0)->at(2), 123000.0); // T3 Kosong, by name the third
    // Amounts are drawn with the program's thousands separators, on the bars and the axis.
    QCoreApplication::processEvents();
    const QStringList drawn = DrawnTexts(frmRingkasan->chtTerminal);
    QVERIFY2(drawn.contains(QStringLiteral("123.000")), qPrintable(drawn.join(u'|')));
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    static const QRegularExpression ungrouped(QStringLiteral("^\\d{4,}"));
    QVERIFY2(drawn.filter(grouped).size() >= 2, qPrintable(drawn.join(u'|')));
    QVERIFY2(drawn.filter(ungrouped).isEmpty(), qPrintable(drawn.join(u'|')));
    auto* pie = qobject_cast<QPieSeries*>(frmRingkasan->chtBayar->chart()->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->slices().value(0)->value(), expected.Bayar.Tunai);
    QCOMPARE(frmRingkasan->grdShift->rowCount(), 2);
    QCOMPARE(frmRingkasan->grdShift->item(0, 4)->text(), QStringLiteral("250.000"));
    QCOMPARE(frmRingkasan->grdShift->item(1, 1)->text(), QStringLiteral("budi"));
    QVERIFY2(messages.Shown.isEmpty(), qPrintable(messages.Texts().join(u'\n')));
    delete frmRingkasan;
}

void TestRingkasan::screenRefreshes()
{
    TScriptedMessages messages;
    Login(1, "ani");
    Open();
    QVERIFY(frmRingkasan);
    QVERIFY(frmRingkasan->tmrRefresh->isActive());
    QCOMPARE(frmRingkasan->tmrRefresh->interval(), 60 * 1000);
    const int before = frmRingkasan->Data().PerJam.TotalHari();
    const QDateTime now = Module()->RefreshServerTime();
    Hire("NOW-2", now.addSecs(-5), 1, 1, 10000, 0, 10000, 0);
    // F5 anywhere in the screen.
    QTest::keyClick(frmRingkasan->grdShift, Qt::Key_F5);
    QCOMPARE(frmRingkasan->Data().PerJam.TotalHari(), before + 1);
    // The timer's run reads them again too.
    Hire("NOW-3", now.addSecs(-4), 1, 1, 10000, 0, 10000, 0);
    frmRingkasan->tmrRefresh->setInterval(10);
    QTRY_COMPARE(frmRingkasan->Data().PerJam.TotalHari(), before + 2);
    frmRingkasan->tmrRefresh->stop();
    // A failing read is written into the info line, not into a dialog every minute.
    Exec("rename table sewa to sewa_lama");
    frmRingkasan->Refresh();
    Exec("rename table sewa_lama to sewa");
    QVERIFY2(frmRingkasan->lblInfo->text().startsWith(QStringLiteral("Gagal memperbarui")),
             qPrintable(frmRingkasan->lblInfo->text()));
    QVERIFY2(messages.Shown.isEmpty(), qPrintable(messages.Texts().join(u'\n')));
    QCOMPARE(frmRingkasan->Data().PerJam.TotalHari(), before + 2); // the last figures stay
    delete frmRingkasan;
}

void TestRingkasan::screenPrintsAndExports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("png") << "ringkasan.png" << QByteArray("\x89PNG");
    QTest::newRow("pdf") << "ringkasan.pdf" << QByteArray("%PDF-");
}

void TestRingkasan::screenPrintsAndExports()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, head);
    TScriptedMessages messages;
    Login(1, "ani");
    Open();
    QVERIFY(frmRingkasan);
    frmRingkasan->resize(1200, 700);
    const QString path = testsupport::ScratchDir() + u'/' + file;
    QFile::remove(path);
    messages.FileAnswers = {path};
    frmRingkasan->btnExport->click();
    QFile out(path);
    QVERIFY2(out.open(QIODevice::ReadOnly), qPrintable(messages.Texts().join(u'\n')));
    QCOMPARE(out.read(head.size()), head);
    if (file.endsWith(QLatin1String(".png"))) {
        const QImage picture(path);
        QCOMPARE(picture.size(),
                 frmRingkasan->pnlCharts->size() * frmRingkasan->pnlCharts->devicePixelRatioF());
    }
    QCOMPARE(messages.Count(QStringLiteral("info")), 1);

    // Printing goes through the print dialog; the scripted one prints into a PDF.
    messages.PrinterPdfFile = testsupport::ScratchDir() + QStringLiteral("/cetak-") + file + ".pdf";
    QFile::remove(messages.PrinterPdfFile);
    frmRingkasan->btnPrint->click();
    QFile printed(messages.PrinterPdfFile);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QCOMPARE(printed.read(5), QByteArray("%PDF-"));
    QCOMPARE(messages.Count(QStringLiteral("error")), 0);
    delete frmRingkasan;
}

void TestRingkasan::screenRefusedWithoutRight()
{
    TScriptedMessages messages;
    Login(1, "ani", {});
    Open();
    QVERIFY(!frmRingkasan);
    QCOMPARE(messages.Count(QStringLiteral("error")), 1);
}

SORVANA_OPERATIONS_TEST_MAIN(TestRingkasan)
#include "tst_ringkasan.moc"
