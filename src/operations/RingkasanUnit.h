#pragma once
// The counter's summary screen ("Ringkasan"): today's hires per hour against the same
// weekday of the four weeks before, revenue per terminal, the month's ten destinations with
// the most revenue, cash against transfer and each terminal's open shift. The figures come
// from Ringkasan.h; the screen reads them again every minute and on F5, and prints or exports
// itself as a PNG or PDF picture.

#include "BaseForm.h"
#include "Ringkasan.h"

#include <QPointer>

class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QHorizontalBarSeries;
class QLabel;
class QLineSeries;
class QPieSeries;
class QPrinter;
class QPushButton;
class QTableWidget;
class QTimer;

class TfrmRingkasan : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmRingkasan(QObject* owner = nullptr, QWidget* parent = nullptr);

    // How often the figures are read again, in milliseconds.
    static constexpr int kRefreshInterval = 60 * 1000;

    QLabel* lblInfo = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExport = nullptr;
    QWidget* pnlCharts = nullptr; // what is printed and exported
    QChartView* chtPerJam = nullptr;
    QChartView* chtTerminal = nullptr;
    QChartView* chtTujuan = nullptr;
    QChartView* chtBayar = nullptr;
    QTableWidget* grdShift = nullptr;
    QTimer* tmrRefresh = nullptr;

    // The figures shown.
    const TRingkasan& Data() const { return FData; }
    // Reads every figure again for the server's today; a failure is shown in the info line
    // (a timer that showed a dialog every minute would bury the counter in them).
    void Refresh();
    // The same for a given day.
    void ShowDay(const QDate& day);

    // The charts as a picture, and on a printer or into a file (.png or .pdf).
    QImage Picture() const;
    void PrintTo(QPrinter& printer) const;
    void ExportTo(const QString& fileName) const;

protected:
    bool KeyPreview(QWidget* focus, QKeyEvent* event) override;

private:
    void BuildCharts();
    void FillCharts();
    void PrintClick();
    void ExportClick();

    TRingkasan FData;
};

extern QPointer<TfrmRingkasan> frmRingkasan;
void ShowRingkasan();
