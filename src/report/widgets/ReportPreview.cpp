/*
 * Shows a finished ReportDocument under a toolbar for printing, exporting, page navigation, zoom
 * and closing, with the pages drawn by a ReportPageView inside a scroll area. The preview keeps
 * its own copy of the document. Zoom is either a fixed factor or fitted to the page width or whole
 * page. applyZoom recomputes a fitted factor, relayouts the view, returns to the page that was
 * shown and syncs the combo. fSyncing marks programmatic updates so the spin box and combo
 * handlers do not feed back. Printer set-up, export file choice and error display go through
 * replaceable function members.
 */
#include "ReportPreview.h"

#include "ReportError.h"
#include "ReportExport.h"
#include "ReportPageView.h"
#include "ReportPainter.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Zoom steps in percent; zoomIn, zoomOut and syncZoomCombo rely on them ascending with the largest
// last.
const int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

ReportPreview::ReportPreview(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    fToolBar = new QToolBar(this);
    fToolBar->setIconSize(QSize(18, 18));
    fToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* s = style();
    // Theme icons when the program has a theme, the style's own otherwise.
    const auto icon = [s](const char* name, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(name), s->standardIcon(fallback));
    };
    QAction* printAction = fToolBar->addAction(icon("document-print", QStyle::SP_DialogSaveButton),
                                               tr("Cetak"), this, &ReportPreview::print);
    printAction->setShortcut(QKeySequence::Print);
    printAction->setObjectName(QStringLiteral("actPrint"));
    fPrintAction = printAction;
    QAction* exportAction = fToolBar->addAction(icon("document-export", QStyle::SP_DriveFDIcon),
                                                tr("Ekspor"), this, &ReportPreview::exportDocument);
    exportAction->setObjectName(QStringLiteral("actExport"));
    fToolBar->addSeparator();
    fToolBar
        ->addAction(icon("go-first", QStyle::SP_MediaSkipBackward), QString(), this,
                    &ReportPreview::firstPage)
        ->setToolTip(tr("Halaman pertama"));
    fToolBar
        ->addAction(icon("go-previous", QStyle::SP_MediaSeekBackward), QString(), this,
                    &ReportPreview::previousPage)
        ->setToolTip(tr("Halaman sebelumnya"));
    fPageSpin = new QSpinBox(this);
    fPageSpin->setObjectName(QStringLiteral("spnPage"));
    fPageSpin->setMinimum(1);
    // Without keyboard tracking the page changes only on Enter or on leaving the box, so typing 12
    // does not first jump to page 1.
    fPageSpin->setKeyboardTracking(false);
    fPageSpin->setToolTip(tr("Halaman"));
    fToolBar->addWidget(fPageSpin);
    fPageLabel = new QLabel(this);
    fPageLabel->setObjectName(QStringLiteral("lblPage"));
    fPageLabel->setContentsMargins(4, 0, 8, 0);
    fToolBar->addWidget(fPageLabel);
    fToolBar
        ->addAction(icon("go-next", QStyle::SP_MediaSeekForward), QString(), this,
                    &ReportPreview::nextPage)
        ->setToolTip(tr("Halaman berikutnya"));
    fToolBar
        ->addAction(icon("go-last", QStyle::SP_MediaSkipForward), QString(), this,
                    &ReportPreview::lastPage)
        ->setToolTip(tr("Halaman terakhir"));
    fToolBar->addSeparator();
    QAction* zoomOutAction =
        fToolBar->addAction(QStringLiteral("\u2212"), this, &ReportPreview::zoomOut);
    zoomOutAction->setToolTip(tr("Perkecil (Ctrl+roda)"));
    fZoomCombo = new QComboBox(this);
    fZoomCombo->setObjectName(QStringLiteral("cbxZoom"));
    // Data -1 and -2 mark the two fitted modes at indexes 0 and 1, which syncZoomCombo selects by
    // index; the step entries carry their percent.
    fZoomCombo->addItem(tr("Lebar halaman"), -1);
    fZoomCombo->addItem(tr("Satu halaman"), -2);
    for (int step : kZoomSteps)
        fZoomCombo->addItem(QStringLiteral("%1 %").arg(step), step);
    fToolBar->addWidget(fZoomCombo);
    QAction* zoomInAction = fToolBar->addAction(QStringLiteral("+"), this, &ReportPreview::zoomIn);
    zoomInAction->setToolTip(tr("Perbesar (Ctrl+roda)"));
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    fToolBar->addWidget(spacer);
    fCloseAction = fToolBar->addAction(icon("window-close", QStyle::SP_DialogCloseButton),
                                       tr("Tutup"), this, &ReportPreview::closeRequested);
    fCloseAction->setObjectName(QStringLiteral("actClose"));
    layout->addWidget(fToolBar);

    fScroll = new QScrollArea(this);
    fScroll->setObjectName(QStringLiteral("scrPages"));
    fScroll->setFrameShape(QFrame::NoFrame);
    fScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = fScroll->palette();
    palette.setColor(QPalette::Window, ReportPageView::kBackground);
    fScroll->setPalette(palette);
    fScroll->setBackgroundRole(QPalette::Window);
    fView = new ReportPageView(this);
    fScroll->setWidget(fView);
    // A fitted zoom follows the viewport, which the layout resizes after this widget.
    fScroll->viewport()->installEventFilter(this);
    layout->addWidget(fScroll, 1);

    // fSyncing is set while updatePageLabel writes the spin box, so that write does not scroll the
    // view back.
    connect(fPageSpin, &QSpinBox::valueChanged, this, [this](int page) {
        if (!fSyncing) setCurrentPage(page);
    });
    // activated fires only on the user's choice, so syncZoomCombo's own setCurrentIndex calls do
    // not change the mode.
    connect(fZoomCombo, &QComboBox::activated, this, [this](int index) {
        const int value = fZoomCombo->itemData(index).toInt();
        if (value == -1)
            setZoomMode(FitWidth);
        else if (value == -2)
            setZoomMode(FitPage);
        else
            setZoom(value / 100.0);
    });
    // Scrolling by any means updates the page number shown.
    connect(fScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreview::updatePageLabel);

    // Defaults for the replaceable hooks. print stops when PrintSetup is empty or returns false,
    // as when the print dialog is cancelled.
    PrintSetup = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    ExportFileName = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, tr("Ekspor"), QString(), filter);
    };
    ShowError = [this](const QString& message) {
        QMessageBox::warning(this, windowTitle(), message);
    };
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setDocument(const ReportDocument& document)
{
    // The view reads pages from this copy, so layout and zoom are redone before scrolling back to
    // the top.
    fDocument = document;
    applyZoom();
    fScroll->verticalScrollBar()->setValue(0);
    updatePageLabel();
}

int ReportPreview::currentPage() const
{
    if (fDocument.Pages.isEmpty()) return 0;
    // The page is probed a third of the viewport below its top. For example, with the bar at 900
    // and a 600-pixel viewport, y 1100 is tested. The result is 1-based, or 0 when there are no
    // pages.
    return fView->pageAt(fScroll->verticalScrollBar()->value() +
                         fScroll->viewport()->height() / 3) +
           1;
}

void ReportPreview::setCurrentPage(int page)
{
    if (fDocument.Pages.isEmpty()) return;
    page = qBound(1, page, pageCount());
    // Subtracting kGap puts the page's top edge kGap pixels below the viewport edge, which for
    // page 1 is scroll position 0.
    fScroll->verticalScrollBar()->setValue(int(fView->pageRect(page - 1).top()) -
                                           ReportPageView::kGap);
    updatePageLabel();
}

void ReportPreview::setZoom(double zoom)
{
    fMode = FixedZoom;
    // Any explicit zoom leaves the fitted modes and is held between 25 % and 400 %.
    fZoom = qBound(0.25, zoom, 4.0);
    applyZoom();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    fMode = mode;
    applyZoom();
}

void ReportPreview::applyZoom()
{
    // Relayout may show or hide a scroll bar, which resizes the viewport again.
    QScopedValueRollback<bool> guard(fApplying, true);
    // The page is read under the old layout so the same page is brought back into view after
    // relayout; the rollback resets fApplying on every return.
    const int page = currentPage();
    if (fMode != FixedZoom && !fDocument.Pages.isEmpty()) {
        double widest = 0;
        double tallest = 0;
        for (const ReportPageOut& p : fDocument.Pages) {
            widest = qMax(widest, p.Size.width());
            tallest = qMax(tallest, p.Size.height());
        }
        const double mm = logicalDpiX() / 25.4;
        const QSize room = fScroll->viewport()->size() -
                           QSize(2 * ReportPageView::kGap + 2, 2 * ReportPageView::kGap + 2);
        // Example: an 800-pixel-wide viewport leaves 774 pixels, and a widest page of 210 mm at 96
        // dpi is about 794 pixels. That gives zoom 0.975 for FitPage if the height allows it, or
        // 0.954 for FitWidth after a 17-pixel scroll bar.
        double zoom = room.width() / (widest * mm);
        if (fMode == FitPage) zoom = qMin(zoom, room.height() / (tallest * mm));
        if (fMode == FitWidth) {
            // Leave room for the vertical scroll bar that a long document shows.
            zoom =
                (room.width() - fScroll->verticalScrollBar()->sizeHint().width()) / (widest * mm);
        }
        fZoom = qBound(0.25, zoom, 4.0);
    }
    fView->relayout();
    if (page > 0) setCurrentPage(page);
    syncZoomCombo();
    emit zoomChanged(fZoom);
}

void ReportPreview::syncZoomCombo()
{
    fSyncing = true;
    if (fMode == FitWidth) {
        fZoomCombo->setCurrentIndex(0);
    } else if (fMode == FitPage) {
        fZoomCombo->setCurrentIndex(1);
    } else {
        // A zoom between the steps (Ctrl+wheel from a fitted zoom) gets an entry of its own.
        const int percent = qRound(fZoom * 100);
        int index = fZoomCombo->findData(percent);
        // A previously added odd entry is removed before the new one is appended, so at most one
        // such entry exists; that entry is the last item once it is no longer the 400 % step. For
        // example, 90 % appends an entry and a later 80 % replaces it.
        if (index < 0) {
            const int last = fZoomCombo->count() - 1;
            if (fZoomCombo->itemData(last).toInt() != kZoomSteps[std::size(kZoomSteps) - 1])
                fZoomCombo->removeItem(last);
            fZoomCombo->addItem(QStringLiteral("%1 %").arg(percent), percent);
            index = fZoomCombo->count() - 1;
        }
        fZoomCombo->setCurrentIndex(index);
    }
    fSyncing = false;
}

void ReportPreview::updatePageLabel()
{
    fSyncing = true;
    // A maximum of at least 1 keeps the spin box valid at its minimum of 1 when the document is
    // empty. The box is disabled with one page or none.
    fPageSpin->setMaximum(qMax(1, pageCount()));
    fPageSpin->setValue(qMax(1, currentPage()));
    fPageSpin->setEnabled(pageCount() > 1);
    fPageLabel->setText(tr("/ %1").arg(pageCount()));
    fSyncing = false;
}

void ReportPreview::zoomIn()
{
    // Rounds to a whole percent and moves to the first larger step, e.g. 95 % goes to 100 %; from
    // 400 % or above it stays at 400 %.
    const int percent = qRound(fZoom * 100);
    for (int step : kZoomSteps)
        if (step > percent) {
            setZoom(step / 100.0);
            return;
        }
    setZoom(4.0);
}

void ReportPreview::zoomOut()
{
    // Moves to the nearest smaller step, e.g. 95 % goes to 75 %, and bottoms out at 25 %.
    const int percent = qRound(fZoom * 100);
    for (int i = int(std::size(kZoomSteps)) - 1; i >= 0; --i)
        if (kZoomSteps[i] < percent) {
            setZoom(kZoomSteps[i] / 100.0);
            return;
        }
    setZoom(0.25);
}

void ReportPreview::scrollBy(int delta, bool ctrl)
{
    if (ctrl) {
        if (delta > 0)
            zoomIn();
        else if (delta < 0)
            zoomOut();
        return;
    }
    QScrollBar* bar = fScroll->verticalScrollBar();
    // A wheel notch of 120 scrolls three single steps. Multiplying before dividing keeps small
    // deltas working; for example, a delta of 40 with a 20-pixel step scrolls 20 pixels.
    bar->setValue(bar->value() - delta * bar->singleStep() * 3 / 120);
}

void ReportPreview::setPrintShortcut(bool on)
{
    // An empty key sequence removes the shortcut; turning it back on restores the platform's Print
    // key.
    fPrintAction->setShortcut(on ? QKeySequence(QKeySequence::Print) : QKeySequence());
}

void ReportPreview::setCloseVisible(bool visible)
{
    fCloseAction->setVisible(visible);
}

void ReportPreview::print()
{
    if (fDocument.Pages.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fDocument.Title);
    // The print dialog is offered the document's full range from 1 to pageCount.
    printer.setFromTo(1, pageCount());
    if (!PrintSetup || !PrintSetup(this, printer)) return;
    try {
        // from and to stay 0 unless the dialog chose a page range or the current page. A
        // ReportError is shown; other exceptions propagate.
        int from = 0;
        int to = 0;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            from = to = currentPage();
        }
        ReportPainter::print(fDocument, printer, from, to);
    } catch (const ReportError& error) {
        if (ShowError) ShowError(error.message());
    }
}

void ReportPreview::exportDocument()
{
    if (fDocument.Pages.isEmpty() || !ExportFileName) return;
    QString file = ExportFileName(this, ReportExport::fileFilter());
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) return;
    // A name typed without an extension gets a PDF.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    try {
        // byExtension returning false means the extension matched no export format.
        if (!ReportExport::byExtension(fDocument, file) && ShowError)
            ShowError(tr("Format file %1 tidak dikenal").arg(file));
    } catch (const ReportError& error) {
        if (ShowError) ShowError(error.message());
    }
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the fitted modes depend on the widget's size; a fixed zoom keeps its layout.
    if (fMode != FixedZoom) applyZoom();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Viewport resizes refit the zoom too, except those raised while applyZoom is running, which
    // would otherwise re-enter it.
    if (watched == fScroll->viewport() && event->type() == QEvent::Resize && fMode != FixedZoom &&
        !fApplying)
        applyZoom();
    return QWidget::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    // Navigation keys are consumed, and Ctrl+Plus and Ctrl+Minus zoom. Every other key goes to the
    // base handler, including plain plus and minus.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Home:
        firstPage();
        return;
    case Qt::Key_End:
        lastPage();
        return;
    case Qt::Key_Plus:
        if (event->modifiers() & Qt::ControlModifier) return zoomIn();
        break;
    case Qt::Key_Minus:
        if (event->modifiers() & Qt::ControlModifier) return zoomOut();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}
