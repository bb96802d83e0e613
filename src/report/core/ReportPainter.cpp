/*
 * Draws laid-out report pages and charts, whose items are placed in millimetres, through a
 * QPainter at any pixel density. paintPage walks a page's items in order: it fills the background,
 * draws the item by its type and then draws its frame. renderPage and renderChart paint onto a
 * filled image that records its dpi. print moves one painter from page to page, setting each
 * page's paper size before it starts. A FontCache lives for one paint call, so each font is scaled
 * and set only once per call.
 */
#include "ReportPainter.h"

#include "ReportError.h"
#include "ReportTextMeasure.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// The fonts of one page scaled for the device, so that each is made and set only once.
class FontCache
{
public:
    // The factor turns the template's point sizes into the device's points: pxPerMm * 25.4 is the
    // pixels per inch wanted, and logicalDpiY is what the device counts as an inch.
    FontCache(QPainter& painter, double pxPerMm)
        : fPainter(painter), fFactor(pxPerMm * 25.4 / painter.device()->logicalDpiY())
    {
    }

    // Fonts are looked up by the template's unscaled QFont, in a linear search; a font seen before
    // is only made current again, never scaled a second time.
    void use(const QFont& font)
    {
        for (int i = 0; i < fFonts.size(); ++i)
            if (fFonts.at(i).first == font) return set(i);
        // Point sizes are device-relative: scale so that a point is 1/72 inch of the page
        // at this zoom on whatever resolution the device has.
        QFont scaled = font;
        // For example, a preview at twice the size on a 96 dpi screen has pxPerMm of about 7.56,
        // so the factor is 2 and a 10 pt font is set at 20 pt; a 600 dpi printer at pxPerMm 600 /
        // 25.4 gives a factor of 1.
        scaled.setPointSizeF(font.pointSizeF() * fFactor);
        fFonts.append({font, scaled});
        set(int(fFonts.size()) - 1);
    }

private:
    // Skips setFont when the font is already current; fCurrent starts at -1, so the first font of
    // a call is always set.
    void set(int index)
    {
        if (index == fCurrent) return;
        fPainter.setFont(fFonts.at(index).second);
        fCurrent = index;
    }

    // Pairs of template font and scaled font; the index into this list is what fCurrent refers to.
    QPainter& fPainter;
    double fFactor;
    QList<QPair<QFont, QFont>> fFonts;
    int fCurrent = -1;
};

// Draws the lines the layout already broke, one per row of LineHeight starting TextTop below the
// rect's top, so no device breaks them again.
void drawText(QPainter& painter, FontCache& fonts, const ReportItem& item, const QRectF& rect,
              double pxPerMm)
{
    if (!item.hasLines()) return;
    const ReportItemStyle& style = item.style();
    fonts.use(style.Font);
    painter.setPen(style.Color);
    // Only the horizontal part of the alignment is used; each line is always centred vertically in
    // its own row.
    Qt::Alignment horizontal = style.Align & (Qt::AlignRight | Qt::AlignHCenter);
    if (!horizontal) horizontal = Qt::AlignLeft;
    const double padX = ReportTextMeasure::kPadX * pxPerMm;
    const double lineHeight = item.LineHeight * pxPerMm;
    double y = rect.top() + item.TextTop * pxPerMm;
    for (QStringView line : item.lines()) {
        // The width is kept at least 1 pixel, so an item narrower than its padding still gets a
        // valid rect.
        const QRectF lineRect(rect.left() + padX, y, qMax(1.0, rect.width() - 2 * padX),
                              lineHeight);
        // TextDontClip lets a line that is wider than its row still show in full, and
        // TextSingleLine keeps the painter from wrapping it. An item with one line draws its whole
        // text instead of converting the line view.
        painter.drawText(lineRect,
                         int(horizontal | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine),
                         item.lineCount() == 1 ? item.text() : line.toString());
        y += lineHeight;
    }
}

// Frame sides are drawn one by one, so any combination of the four sides can show.
void drawFrame(QPainter& painter, const ReportFrame& frame, const QRectF& rect, double pxPerMm)
{
    if (!frame.any()) return;
    QPen pen(frame.Color);
    // Pens are never thinner than half a pixel, so a hairline frame still shows at a low
    // resolution.
    pen.setWidthF(qMax(0.5, frame.Width * pxPerMm));
    // Square caps reach half the pen width past each end, so two sides that meet at a corner close
    // it without a notch.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    if (frame.Left) painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (frame.Top) painter.drawLine(rect.topLeft(), rect.topRight());
    if (frame.Right) painter.drawLine(rect.topRight(), rect.bottomRight());
    if (frame.Bottom) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

// A chart's shapes and labels, laid out in mm from the top left of rect.
void drawChart(QPainter& painter, FontCache& fonts, const ReportChartOut& chart, const QRectF& rect,
               double pxPerMm)
{
    // Chart coordinates are millimetres from the rect's top left; for example, at 10 px/mm the
    // point (3, 4) lands 30 px right of and 40 px below that corner.
    const auto at = [&](const QPointF& mm) { return rect.topLeft() + mm * pxPerMm; };
    for (const ReportChartShape& shape : chart.Shapes) {
        QPolygonF points;
        points.reserve(shape.Points.size());
        for (const QPointF& point : shape.Points)
            points << at(point);
        // A shape with no width or no valid pen colour gets no outline.
        if (shape.Width > 0 && shape.Pen.isValid()) {
            QPen pen(shape.Pen);
            pen.setWidthF(qMax(0.5, shape.Width * pxPerMm));
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
        } else {
            painter.setPen(Qt::NoPen);
        }
        if (shape.Closed) {
            // An invalid brush colour gives a default QBrush, which fills nothing, so a closed
            // shape with no fill colour shows only its outline.
            painter.setBrush(shape.Brush.isValid() ? QBrush(shape.Brush) : QBrush());
            painter.drawPolygon(points);
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(points);
        }
    }
    // The brush is cleared after the shapes, so a filled shape's brush does not carry on to
    // whatever the caller draws next.
    painter.setBrush(Qt::NoBrush);
    for (const ReportItem& label : chart.Labels) {
        // Label rects are relative to the chart as well, so they go through the same conversion.
        const QRectF box(at(label.Rect.topLeft()), label.Rect.size() * pxPerMm);
        drawText(painter, fonts, label, box, pxPerMm);
    }
}

// An image of a size in millimetres at the given resolution, filled, that knows its dpi.
QImage BlankImage(const QSizeF& mm, double dpi, const QColor& fill)
{
    // The image is at least 1 × 1 pixel, so an item of zero size still gives a non-null image.
    const double pxPerMm = dpi / 25.4;
    QImage image(qMax(1, qRound(mm.width() * pxPerMm)), qMax(1, qRound(mm.height() * pxPerMm)),
                 QImage::Format_RGB32);
    // The dpi is stored as dots per metre; for example, 300 dpi becomes 300 / 0.0254 ≈ 11811.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(fill);
    return image;
}

} // namespace

void ReportPainter::paintChart(QPainter& painter, const ReportChartOut& chart, const QRectF& rect,
                               double pxPerMm)
{
    // save and restore keep the render hint, pen, brush and font set here from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    FontCache fonts(painter, pxPerMm);
    drawChart(painter, fonts, chart, rect, pxPerMm);
    painter.restore();
}

QImage ReportPainter::renderChart(const ReportItem& item, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    const QColor& fill = item.style().Fill;
    // A chart item with no fill colour becomes an image on white.
    QImage image = BlankImage(item.Rect.size(), dpi, fill.isValid() ? fill : QColor(Qt::white));
    if (item.chart()) {
        QPainter painter(&image);
        // The chart fills the whole image, whose size in pixels is the item's size in mm at this
        // dpi.
        paintChart(painter, *item.chart(), QRectF(QPointF(0, 0), QSizeF(image.size())), pxPerMm);
    }
    return image;
}

// Items are painted in list order, so a later item covers an earlier one; within an item, the fill
// comes first and the frame last.
void ReportPainter::paintPage(QPainter& painter, const ReportPageOut& page, const QPointF& origin,
                              double pxPerMm, const QRectF& clip)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    FontCache fonts(painter, pxPerMm);
    for (const ReportItem& item : page.Items) {
        const QRectF rect(origin.x() + item.Rect.x() * pxPerMm,
                          origin.y() + item.Rect.y() * pxPerMm, item.Rect.width() * pxPerMm,
                          item.Rect.height() * pxPerMm);
        // The test uses the rect grown by 2 pixels, so pens and antialiasing that reach past the
        // item's edge are still drawn when only that edge is visible.
        if (clip.isValid() && !clip.intersects(rect.adjusted(-2, -2, 2, 2))) continue;
        const ReportItemStyle& style = item.style();
        // A line's rect only spans its two end points, so it is not filled.
        if (style.Fill.isValid() && style.Type != ReportObjectType::Line)
            painter.fillRect(rect, style.Fill);
        switch (style.Type) {
        case ReportObjectType::Text:
            drawText(painter, fonts, item, rect, pxPerMm);
            break;
        case ReportObjectType::Picture:
            if (!item.image().isNull()) painter.drawImage(rect, item.image());
            break;
        case ReportObjectType::Line:
        case ReportObjectType::Rect: {
            QPen pen(style.Color);
            pen.setWidthF(qMax(0.5, style.LineWidth * pxPerMm));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A line always runs from the rect's top left to its bottom right; a horizontal line
            // has a rect of zero height.
            if (style.Type == ReportObjectType::Line)
                painter.drawLine(rect.topLeft(), rect.bottomRight());
            else
                painter.drawRect(rect);
            break;
        }
        case ReportObjectType::Chart:
            if (item.chart()) {
                drawChart(painter, fonts, *item.chart(), rect, pxPerMm);
                painter.setBrush(Qt::NoBrush);
            }
            break;
        case ReportObjectType::CheckBox: {
            // The check box is a square of the smaller side, put at the rect's left edge and
            // centred vertically.
            const double side = qMin(rect.width(), rect.height());
            const QRectF box(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
            QPen pen(style.Color);
            pen.setWidthF(qMax(0.5, 0.25 * pxPerMm));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box);
            if (item.Checked) {
                // The cross is inset by a fifth of the side on each edge; for example, a 5 mm box
                // gets a 3 mm cross.
                const QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                painter.drawLine(in.topLeft(), in.bottomRight());
                painter.drawLine(in.bottomLeft(), in.topRight());
            }
            break;
        }
        }
        // The frame is drawn after the content, so it lies on top of the fill and the text.
        drawFrame(painter, style.Frame, rect, pxPerMm);
    }
    painter.restore();
}

QImage ReportPainter::renderPage(const ReportPageOut& page, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    QImage image = BlankImage(page.Size, dpi, Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, QPointF(0, 0), pxPerMm);
    // Painting ends before the image is returned, so every drawing call has reached the pixels.
    painter.end();
    return image;
}

// The painter gets no clip here, so every item on each page is drawn.
void ReportPainter::print(const ReportDocument& document, QPagedPaintDevice& device, int from,
                          int to)
{
    if (document.Pages.isEmpty()) return;
    // Page numbers are 1-based and clamped to the document; for example, with 10 pages, from 3 and
    // to 20 print indexes 2 to 9.
    const int first = from > 0 ? from - 1 : 0;
    const int last =
        to > 0 ? qMin(to, int(document.Pages.size())) - 1 : int(document.Pages.size()) - 1;
    // Full-page mode: a printer's minimum margins would otherwise move the page's origin.
    auto setSize = [&](const ReportPageOut& page) {
        QPageLayout layout(
            QPageSize(page.Size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        layout.setMode(QPageLayout::FullPageMode);
        device.setPageLayout(layout);
    };
    // The first page's size has to be set before begin, because the device starts its first page
    // with the layout it has then.
    setSize(document.Pages.at(first));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Printer tidak dapat dipakai untuk mencetak"));
    // Each later page gets its own size before newPage, so a roll page of any length keeps its own
    // height.
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            setSize(document.Pages.at(i));
            device.newPage();
        }
        // The density is read again for each page, from the device's logical dpi.
        const double pxPerMm = device.logicalDpiY() / 25.4;
        paintPage(painter, document.Pages.at(i), QPointF(0, 0), pxPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Halaman tidak dapat diselesaikan untuk dicetak"));
}
