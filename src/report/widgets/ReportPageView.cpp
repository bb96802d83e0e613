/*
 * Paints the preview's document as pages stacked top to bottom with kGap pixels around them, each
 * centred horizontally with a drop shadow. relayout() caches each page's top at the current zoom
 * and resizes the widget. pageRect, pageAt and paintEvent all read that cache, so relayout() must
 * run again after any document or zoom change.
 */
#include "ReportPageView.h"

#include "ReportPainter.h"
#include "ReportPreview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

ReportPageView::ReportPageView(ReportPreview* preview) : QWidget(preview), fPreview(preview)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

double ReportPageView::pixelsPerMm() const
{
    return fPreview->zoom() * logicalDpiX() / 25.4;
}

void ReportPageView::relayout()
{
    const double scale = pixelsPerMm();
    fTops.clear();
    double y = kGap;
    double width = 0;
    for (const ReportPageOut& page : fPreview->document().Pages) {
        fTops.append(y);
        y += page.Size.height() * scale + kGap;
        width = qMax(width, page.Size.width() * scale);
    }
    // Example: two 297 mm pages at 1 px/mm get tops 12 and 321 and a height of 630; an empty
    // document still gets 24 by 12 pixels.
    resize(qCeil(width + 2 * kGap), qCeil(qMax(y, double(kGap))));
    update();
}

QRectF ReportPageView::pageRect(int index) const
{
    const ReportPageOut& page = fPreview->document().Pages.at(index);
    const double scale = pixelsPerMm();
    const double w = page.Size.width() * scale;
    const double x = qMax(double(kGap), (width() - w) / 2);
    return QRectF(x, fTops.value(index), w, page.Size.height() * scale);
}

int ReportPageView::pageAt(int y) const
{
    int found = 0;
    for (int i = 0; i < fTops.size(); ++i)
        if (fTops.at(i) - kGap / 2.0 <= y) found = i;
    return found;
}

void ReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), kBackground);
    const double scale = pixelsPerMm();
    for (int i = 0; i < fTops.size(); ++i) {
        const QRectF rect = pageRect(i);
        // Pages wholly outside the exposed area are skipped, with 4 pixels spare to cover the
        // 3-pixel shadow. The clip keeps each page's content on its paper.
        if (!rect.adjusted(-4, -4, 4, 4).intersects(event->rect())) continue;
        painter.fillRect(rect.translated(3, 3), QColor(0, 0, 0, 90));
        painter.fillRect(rect, Qt::white);
        painter.save();
        painter.setClipRect(rect);
        ReportPainter::paintPage(painter, fPreview->document().Pages.at(i), rect.topLeft(), scale,
                                 QRectF(event->rect()));
        painter.restore();
    }
}

void ReportPageView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel becomes a zoom step in the preview; a plain wheel falls through so the scroll
        // area scrolls.
        fPreview->scrollBy(event->angleDelta().y(), true);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}
