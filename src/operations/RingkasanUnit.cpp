/*
 * A dashboard of the day's hires. Refresh runs on opening, on each timer tick, on the button and
 * on F5. It takes the server's date, loads that day's summary into FData with LoadRingkasan and
 * redraws four charts and the open-shift table. Print and Export both grab the chart panel as one
 * image and scale it onto a landscape page, or save it as PNG. A refresh that throws a
 * std::exception writes the time and message to the info line instead of stopping.
 */
#include "RingkasanUnit.h"

#include "Amount.h"
#include "ArDBModule.h"
#include "ArExceptions.h"
#include "ArGuard.h"
#include "CommonUnit.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>

#include <cmath>
#include <numeric>

QPointer<TfrmRingkasan> frmRingkasan;

namespace {

// Makes a chart view with its own QChart. The view takes ownership of the chart, and FillCharts
// later clears and fills it through chart().
QChartView* NewChart(QWidget* parent, const char* name, const QString& title)
{
    auto* chart = new QChart();
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Axis and bar labels group thousands as every amount of the program does (1.250.000).
    chart->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    chart->setLocalizeNumbers(true);
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(240, 150);
    return view;
}

// Drops the chart's series and axes before it is filled again.
void Clear(QChart* chart)
{
    // removeAllSeries also deletes the series. removeAxis only detaches an axis, so each axis is
    // deleted by hand.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// A value axis from 0 with room above the highest bar; an empty day still gets a scale of
// whole numbers instead of fractions of one.
QValueAxis* ValueAxis(double max)
{
    auto* axis = new QValueAxis();
    // Example: a max of 0 gives 0..4, a max of 2 gives ceil(2.2) = 3 and then 4, and a max of 100
    // gives 110. applyNiceNumbers may then widen the range to round ticks.
    axis->setRange(0, max > 0 ? std::max(4.0, std::ceil(max * 1.1)) : 4.0);
    axis->setTickCount(5);
    axis->applyNiceNumbers();
    // Counts and whole rupiah only, so no decimals.
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

QString Rupiah(double value)
{
    // The same amount format as the shift table, with the Rp prefix.
    return QStringLiteral("Rp ") + FormatAmount(value);
}

} // namespace

TfrmRingkasan::TfrmRingkasan(QObject* owner, QWidget* parent) : TfrmBase(owner, parent)
{
    setObjectName("frmRingkasan");
    setWindowTitle(QStringLiteral("Ringkasan"));
    SetTitleFromAction(QStringLiteral("_Ringkasan"));

    auto* bar = new QHBoxLayout();
    lblInfo = new QLabel(Client());
    lblInfo->setObjectName("lblInfo");
    lblInfo->setWordWrap(true);
    btnRefresh = new QPushButton(QStringLiteral("Perbarui (F5)"), Client());
    btnRefresh->setObjectName("btnRefresh");
    btnPrint = new QPushButton(QStringLiteral("Cetak"), Client());
    btnPrint->setObjectName("btnPrint");
    btnExport = new QPushButton(QStringLiteral("Ekspor"), Client());
    btnExport->setObjectName("btnExport");
    bar->addWidget(lblInfo, 1);
    bar->addWidget(btnRefresh);
    bar->addWidget(btnPrint);
    bar->addWidget(btnExport);
    ClientLayout()->addLayout(bar);

    pnlCharts = new QWidget(Client());
    pnlCharts->setObjectName("pnlCharts");
    // A white background, so the image grabbed for printing and export does not carry the window
    // colour.
    pnlCharts->setAutoFillBackground(true);
    QPalette palette = pnlCharts->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pnlCharts->setPalette(palette);
    ClientLayout()->addWidget(pnlCharts, 1);
    BuildCharts();

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName("tmrRefresh");
    tmrRefresh->setInterval(kRefreshInterval);
    // Every handler goes through GuardedSlot.
    connect(tmrRefresh, &QTimer::timeout, this, GuardedSlot(this, [this] { Refresh(); }));
    connect(btnRefresh, &QPushButton::clicked, this, GuardedSlot(this, [this] { Refresh(); }));
    connect(btnPrint, &QPushButton::clicked, this, GuardedSlot(this, [this] { PrintClick(); }));
    connect(btnExport, &QPushButton::clicked, this, GuardedSlot(this, [this] { ExportClick(); }));
    // The timer starts before the first Refresh, so the screen opens with data and keeps
    // refreshing by itself.
    tmrRefresh->start();
    Refresh();
}

void TfrmRingkasan::BuildCharts()
{
    // Three equal columns in two rows. The hourly chart spans two columns on top beside the
    // payment pie, and terminal, destination and the shift table sit below.
    auto* grid = new QGridLayout(pnlCharts);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(6);
    chtPerJam = NewChart(pnlCharts, "chtPerJam", QStringLiteral("Sewa per Jam Hari Ini"));
    chtTerminal =
        NewChart(pnlCharts, "chtTerminal", QStringLiteral("Pendapatan per Terminal Hari Ini"));
    chtTujuan = NewChart(pnlCharts, "chtTujuan", QStringLiteral("10 Tujuan Teratas Bulan Ini"));
    chtBayar = NewChart(pnlCharts, "chtBayar", QStringLiteral("Tunai dan Transfer Hari Ini"));
    chtBayar->chart()->legend()->setAlignment(Qt::AlignRight);

    auto* shiftBox = new QWidget(pnlCharts);
    auto* shiftLayout = new QVBoxLayout(shiftBox);
    shiftLayout->setContentsMargins(0, 0, 0, 0);
    auto* shiftTitle = new QLabel(QStringLiteral("<b>Shift Terbuka</b>"), shiftBox);
    shiftTitle->setAlignment(Qt::AlignCenter);
    // Five columns, matching the header labels and the cells FillCharts writes.
    grdShift = new QTableWidget(0, 5, shiftBox);
    grdShift->setObjectName("grdShift");
    grdShift->setHorizontalHeaderLabels({QStringLiteral("Terminal"), QStringLiteral("Kasir"),
                                         QStringLiteral("Dibuka"), QStringLiteral("Sewa"),
                                         QStringLiteral("Kas Seharusnya")});
    grdShift->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdShift->setSelectionMode(QAbstractItemView::NoSelection);
    grdShift->verticalHeader()->hide();
    grdShift->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Terminal and cashier names take the spare width; the other columns fit their contents.
    grdShift->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdShift->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdShift->setWordWrap(false);
    grdShift->setMinimumSize(240, 120);
    shiftLayout->addWidget(shiftTitle);
    shiftLayout->addWidget(grdShift, 1);

    grid->addWidget(chtPerJam, 0, 0, 1, 2);
    grid->addWidget(chtBayar, 0, 2);
    grid->addWidget(chtTerminal, 1, 0);
    grid->addWidget(chtTujuan, 1, 1);
    grid->addWidget(shiftBox, 1, 2);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
}

void TfrmRingkasan::Refresh()
{
    // The local date is only a fallback when there is no database. Otherwise the server's date
    // decides which day is shown.
    QDate today = QDate::currentDate();
    try {
        if (ArDB()) today = ArDB()->RefreshServerTime().date();
        ShowDay(today);
    } catch (const EAbort&) {
        // Rethrown, so an abort is not written to the info line as a failure.
        throw;
    } catch (const std::exception& error) {
        lblInfo->setText(QStringLiteral("Gagal memperbarui pada %1: %2")
                             .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")),
                                  QString::fromUtf8(error.what())));
    }
}

void TfrmRingkasan::ShowDay(const QDate& day)
{
    FData = LoadRingkasan(day);
    FillCharts();
    // Indexed by month minus one, so month 3 reads "Maret".
    const QStringList months = {"Januari",   "Februari", "Maret",    "April",
                                "Mei",       "Juni",     "Juli",     "Agustus",
                                "September", "Oktober",  "November", "Desember"};
    lblInfo->setText(QStringLiteral("%1 %2 %3: %4 sewa, pendapatan %5. Diperbarui %6.")
                         .arg(day.day())
                         .arg(months.at(day.month() - 1))
                         .arg(day.year())
                         .arg(FData.PerJam.TotalHari())
                         .arg(Rupiah(std::accumulate(
                             FData.PerTerminal.cbegin(), FData.PerTerminal.cend(), 0.0,
                             [](double sum, const TPendapatan& row) { return sum + row.Jumlah; })))
                         .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

void TfrmRingkasan::FillCharts()
{
    // Hires per hour: the day's bars and the four weeks' mean as a line over them.
    {
        QChart* chart = chtPerJam->chart();
        // Each block clears its chart first, so repeated refreshes never stack series or axes.
        Clear(chart);
        auto* today = new QBarSet(QStringLiteral("Hari ini"));
        auto* mean = new QLineSeries();
        mean->setName(QStringLiteral("Rata-rata 4 minggu (hari yang sama)"));
        QStringList hours;
        double max = 0;
        // Reads 24 entries from both Hari and RataRata. The max covers both, so the mean line
        // stays inside the axis.
        for (int h = 0; h < 24; ++h) {
            *today << FData.PerJam.Hari[h];
            mean->append(h, FData.PerJam.RataRata[h]);
            hours << QString::number(h);
            max = qMax(max, qMax(double(FData.PerJam.Hari[h]), FData.PerJam.RataRata[h]));
        }
        auto* bars = new QBarSeries();
        bars->append(today);
        chart->addSeries(bars);
        chart->addSeries(mean);
        auto* axisX = new QBarCategoryAxis();
        axisX->append(hours);
        auto* axisY = ValueAxis(max);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
        // The line runs over the category axis: category i sits at x = i.
        auto* lineX = new QValueAxis();
        // Categories span half a unit either side, so x = h falls on the centre of hour h's bar.
        // The axis is hidden because the category axis already labels the hours.
        lineX->setRange(-0.5, 23.5);
        lineX->setVisible(false);
        chart->addAxis(lineX, Qt::AlignBottom);
        mean->attachAxis(lineX);
        mean->attachAxis(axisY);
    }
    // Revenue per terminal.
    {
        QChart* chart = chtTerminal->chart();
        Clear(chart);
        auto* set = new QBarSet(QStringLiteral("Pendapatan"));
        QStringList names;
        double max = 0;
        for (const TPendapatan& row : FData.PerTerminal) {
            *set << row.Jumlah;
            names << row.Nama;
            max = qMax(max, row.Jumlah);
        }
        auto* series = new QBarSeries();
        series->append(set);
        series->setLabelsVisible(true);
        // Each bar is labelled with its raw amount.
        series->setLabelsFormat(QStringLiteral("@value"));
        // Whole rupiah: six significant digits would print a busy day's millions as 1,5e+07.
        series->setLabelsPrecision(15);
        chart->addSeries(series);
        auto* axisX = new QBarCategoryAxis();
        axisX->append(names);
        auto* axisY = ValueAxis(max);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
        chart->legend()->hide();
    }
    // The month's destinations, the highest on top.
    {
        QChart* chart = chtTujuan->chart();
        Clear(chart);
        auto* set = new QBarSet(QStringLiteral("Pendapatan"));
        QStringList names;
        double max = 0;
        // Read back to front: a horizontal bar chart draws its first category at the bottom, so
        // the list's first entry ends up on top.
        for (auto it = FData.TujuanTeratas.crbegin(); it != FData.TujuanTeratas.crend(); ++it) {
            *set << it->Jumlah;
            names << it->Nama;
            max = qMax(max, it->Jumlah);
        }
        auto* series = new QHorizontalBarSeries();
        series->append(set);
        chart->addSeries(series);
        auto* axisY = new QBarCategoryAxis();
        axisY->append(names);
        // The names are the point of this chart: the axis takes the room it needs instead
        // of cutting every name down to "...".
        axisY->setTruncateLabels(false);
        auto* axisX = ValueAxis(max);
        chart->addAxis(axisY, Qt::AlignLeft);
        chart->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisY);
        series->attachAxis(axisX);
        chart->legend()->hide();
    }
    // Cash against transfer.
    {
        QChart* chart = chtBayar->chart();
        Clear(chart);
        auto* pie = new QPieSeries();
        // Each slice's label carries its amount, so the pie shows the figures without a legend
        // lookup.
        pie->append(QStringLiteral("Tunai %1").arg(Rupiah(FData.Bayar.Tunai)), FData.Bayar.Tunai);
        pie->append(QStringLiteral("Transfer %1").arg(Rupiah(FData.Bayar.Transfer)),
                    FData.Bayar.Transfer);
        chart->addSeries(pie);
    }
    // The open shifts.
    grdShift->setRowCount(int(FData.ShiftTerbuka.size()));
    for (int r = 0; r < FData.ShiftTerbuka.size(); ++r) {
        const TShiftTerbuka& shift = FData.ShiftTerbuka.at(r);
        const QStringList cells = {shift.Terminal, shift.Kasir,
                                   shift.Dibuka.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                   QString::number(shift.Sewa), FormatAmount(shift.KasSeharusnya)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            // Columns 3 and 4, the hire count and expected cash, are right-aligned as numbers.
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdShift->setItem(r, c, item);
        }
    }
}

QImage TfrmRingkasan::Picture() const
{
    // grab renders the panel at its current on-screen size, so print and export show what the
    // screen shows.
    return pnlCharts->grab().toImage();
}

void TfrmRingkasan::PrintTo(QPrinter& printer) const
{
    // Landscape to suit the wide three-column panel.
    printer.setPageOrientation(QPageLayout::Landscape);
    const QImage picture = Picture();
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Printer tidak dapat dipakai untuk mencetak"));
    const QRect page = painter.viewport();
    // Fits the picture into the page and keeps its shape. Example: a 1600x900 picture on a
    // 3000x2000 page becomes 3000x1687, since 2000 high would need 3555 wide.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    // With the viewport set to the scaled size and the window set to the picture's rectangle,
    // drawing at 0,0 in picture coordinates fills the scaled area.
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
    painter.end();
}

void TfrmRingkasan::ExportTo(const QString& fileName) const
{
    // Lower-cased, so "Ringkasan.PNG" also counts as PNG. A name without a suffix ends in the
    // exception below.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter writer(fileName);
        writer.setTitle(QStringLiteral("Ringkasan"));
        writer.setCreator(QStringLiteral("Sorvana"));
        // Same page handling as PrintTo, with a PDF writer in place of the printer.
        writer.setPageOrientation(QPageLayout::Landscape);
        const QImage picture = Picture();
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("File %1 tidak dapat ditulis").arg(fileName));
        const QRect page = painter.viewport();
        const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.setViewport(page.x(), page.y(), size.width(), size.height());
        painter.setWindow(picture.rect());
        painter.drawImage(0, 0, picture);
        painter.end();
    } else if (suffix == QLatin1String("png")) {
        if (!Picture().save(fileName, "PNG"))
            throw Exception(QStringLiteral("File %1 tidak dapat ditulis").arg(fileName));
    } else {
        throw Exception(QStringLiteral("Ekspor hanya ke file PNG atau PDF"));
    }
}

void TfrmRingkasan::PrintClick()
{
    // A cancelled printer setup ends the action without printing.
    QPrinter printer(QPrinter::HighResolution);
    if (!MessageService()->SetupPrinter(this, printer)) return;
    PrintTo(printer);
}

void TfrmRingkasan::ExportClick()
{
    const QString fileName = MessageService()->SaveFileName(
        this, QStringLiteral("Ekspor"), QStringLiteral("Ringkasan.png"),
        QStringLiteral("PNG (*.png);;PDF (*.pdf)"));
    // An empty name means the dialog was cancelled; nothing is written and no message is shown.
    if (fileName.isEmpty()) return;
    ExportTo(fileName);
    // Only reached when ExportTo did not throw.
    ShowInfo(QStringLiteral("Ringkasan disimpan ke %1").arg(fileName));
}

bool TfrmRingkasan::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    // Only a plain F5 refreshes; F5 with any modifier goes on to the base screen.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Guarded(this, [this] { Refresh(); });
        // True marks the key as handled, so it goes no further.
        return true;
    }
    return TfrmBase::KeyPreview(focus, event);
}

void ShowRingkasan()
{
    // The right is checked before the screen is created or shown.
    CheckRight(mnRingkasan, {haStatus});
    // The screen is created once and reused. Its timer keeps refreshing while it exists, and a
    // closed and destroyed screen is built again.
    if (!frmRingkasan) {
        frmRingkasan = new TfrmRingkasan(qApp);
        frmRingkasan->SetWindowStateSafe(Qt::WindowMaximized);
    }
    frmRingkasan->ShowMdi();
}

REGISTER_SCREEN("_Ringkasan", ShowRingkasan);
