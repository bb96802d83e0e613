#pragma once
// The preview: the pages of a laid-out document one under the other, with zoom (fit width,
// fit page, 25-400 %), scrolling, Ctrl+wheel zoom, page n/N, print and export. It can sit
// in any panel or in a dialog of its own. Printing and the export file name go through
// replaceable callbacks so the program can route them through its message service.

#include "ReportDocument.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;
class ReportPageView;

class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    enum ZoomMode
    {
        FixedZoom,
        FitWidth,
        FitPage
    };

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setDocument(const ReportDocument& document);
    const ReportDocument& document() const { return fDocument; }

    int pageCount() const { return int(fDocument.Pages.size()); }
    int currentPage() const; // 1-based; 0 without pages
    void setCurrentPage(int page);

    double zoom() const { return fZoom; } // 1.0 = 100 %
    ZoomMode zoomMode() const { return fMode; }
    void setZoom(double zoom); // clamped to 0.25 .. 4
    void setZoomMode(ZoomMode mode);

    // A wheel movement from the owning screen: scrolls, or zooms with Ctrl.
    void scrollBy(int delta, bool ctrl);

    // Configures the printer; false = cancelled. Default: the print dialog.
    std::function<bool(QWidget*, QPrinter&)> PrintSetup;
    // The file to export to; empty = cancelled. Default: a save dialog.
    std::function<QString(QWidget*, const QString& filter)> ExportFileName;
    // Shows an error. Default: a warning box.
    std::function<void(const QString&)> ShowError;

    void setCloseVisible(bool visible);
    // Ctrl+P on the print button; off when the preview sits in a screen whose own print
    // action has that key, so the key is never ambiguous.
    void setPrintShortcut(bool on);
    QToolBar* toolBar() const { return fToolBar; }

public slots:
    void print();
    void exportDocument();
    void firstPage() { setCurrentPage(1); }
    void lastPage() { setCurrentPage(pageCount()); }
    void nextPage() { setCurrentPage(currentPage() + 1); }
    void previousPage() { setCurrentPage(currentPage() - 1); }
    void zoomIn();
    void zoomOut();

signals:
    void closeRequested();
    void zoomChanged(double zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ReportPageView;
    void applyZoom();
    void updatePageLabel();
    void syncZoomCombo();

    ReportDocument fDocument;
    double fZoom = 1.0;
    ZoomMode fMode = FitWidth;
    QToolBar* fToolBar = nullptr;
    QScrollArea* fScroll = nullptr;
    ReportPageView* fView = nullptr;
    QSpinBox* fPageSpin = nullptr;
    QLabel* fPageLabel = nullptr;
    QComboBox* fZoomCombo = nullptr;
    QAction* fCloseAction = nullptr;
    QAction* fPrintAction = nullptr;
    bool fSyncing = false;
    bool fApplying = false;
};
