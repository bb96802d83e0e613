/*
 * Draws the template held by the designer as a scaled page of band strips, and turns mouse, key
 * and drop input into edits of that template. Geometry is kept in millimetres in the template and
 * converted to widget pixels through scale(). bandRect stacks the bands down from the top margin,
 * and objectRect places an object inside its band's rectangle. Painting turns each band's objects
 * into page items for ReportPainter and then adds marks seen only in the designer. A drag begins
 * in mousePressEvent, which records the press values and calls beginChange. mouseMoveEvent
 * rewrites the object or band from those values, and mouseReleaseEvent closes the change with
 * endChange.
 */
#include "ReportDesignCanvas.h"

#include "ReportChartDrawing.h"
#include "ReportDesigner.h"
#include "ReportFormat.h"
#include "ReportPainter.h"
#include "ReportTextMeasure.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A chart of the object's kind, title and series over made-up figures: the designer has no
// data, but shows what kind of chart it is and where its parts go.
QSharedPointer<const ReportChartOut> sampleChart(const ReportObject& object,
                                                 ReportTextMeasure& measure)
{
    auto chart = QSharedPointer<ReportChartOut>::create();
    chart->Kind = object.Chart.Kind;
    chart->Title = object.Text;
    chart->Categories = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                         QStringLiteral("4"), QStringLiteral("5")};
    static const double figures[] = {4, 7, 5, 9, 6};
    // At least one series is built even when the object defines none. value(s) then yields a
    // default series, whose empty caption and columns give the numbered label.
    for (int s = 0; s < qMax(1, int(object.Chart.Series.size())); ++s) {
        const ReportChartSeries series = object.Chart.Series.value(s);
        // The label is chosen in this order: the caption, then the columns followed by an
        // ellipsis, then a label numbered from 1.
        chart->Series << (series.Caption.isEmpty()
                              ? (series.ColumnsAfter.isEmpty()
                                     ? QStringLiteral("Seri %1").arg(s + 1)
                                     : series.ColumnsAfter + QStringLiteral(" ..."))
                              : series.Caption);
        QList<double> values;
        // Each series reads the same five figures shifted by two places. Series 0 gives 4,7,5,9,6
        // and series 1 gives 5,9,6,4,7, which keeps the series visibly apart.
        for (int p = 0; p < 5; ++p)
            values << figures[(p + 2 * s) % 5];
        chart->Values << values;
        // Pie charts get no colour per series here. Other kinds use the series colour if it is
        // valid, or else a palette colour chosen by the series index.
        if (chart->Kind != ReportChartKind::Pie)
            chart->Colors << (series.Color.isValid() ? series.Color
                                                     : ReportChartDrawing::paletteColor(s));
    }
    // The chart is laid out at the object's own size in millimetres, with a default-constructed
    // format.
    ReportChartDrawing::build(*chart, object.Geometry.size(), measure, ReportFormat());
    return chart;
}
// Side of the square drawn at the selection's bottom-right corner. Hit-testing uses a box twice
// this size, centred on that corner.
constexpr double kHandle = 6; // pixels
} // namespace

ReportDesignCanvas::ReportDesignCanvas(ReportDesigner* designer)
    : QWidget(designer), fDesigner(designer)
{
    // Strong focus lets arrow and Delete keys reach keyPressEvent. Mouse tracking makes
    // mouseMoveEvent run with no button held, so the cursor hints update as the pointer moves.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x9a, 0xa0, 0xa6));
    setPalette(palette);
}

double ReportDesignCanvas::scale() const
{
    // Zoom times logical dots per inch, divided by 25.4 mm per inch. At 96 dpi and zoom 1 this is
    // about 3.78 pixels per mm.
    return fZoom * logicalDpiX() / 25.4;
}

void ReportDesignCanvas::setZoom(double zoom)
{
    // Zoom is clamped to 50–400 %. relayout then resizes the widget to match.
    fZoom = qBound(0.5, zoom, 4.0);
    relayout();
}

// Sizes the widget to the page width plus both margins, and to the height of the stacked bands.
// Each band takes its title bar, its scaled height and a 4-pixel gap, the same stacking bandRect
// uses. It has to run after any change to a band height, the page or the zoom, or the canvas and
// its scroll area keep the old size.
void ReportDesignCanvas::relayout()
{
    const ReportTemplate& report = fDesigner->reportTemplate();
    double height = kMargin;
    for (const ReportBand& band : report.Bands)
        height += kTitle + band.Height * scale() + 4;
    resize(int(report.Page.pageWidth() * scale() + 2 * kMargin), int(height + kMargin));
    // The minimum size stops the scroll area from shrinking the canvas below its content.
    setMinimumSize(size());
    update();
}

// Adds up the title, scaled height and 4-pixel gap of every earlier band. Example: at scale 4 with
// a 15 mm first band, band 1's area starts at y = 24 + 16 + 60 + 4 + 16 = 120. Horizontally the
// area starts at the page's left margin and spans the body width.
QRectF ReportDesignCanvas::bandRect(int band) const
{
    const ReportTemplate& report = fDesigner->reportTemplate();
    double y = kMargin;
    for (int i = 0; i < band; ++i)
        y += kTitle + report.Bands.at(i).Height * scale() + 4;
    return QRectF(kMargin + report.Page.MarginLeft * scale(), y + kTitle,
                  report.Page.bodyWidth() * scale(), report.Bands.at(band).Height * scale());
}

QRectF ReportDesignCanvas::objectRect(int band, int object) const
{
    const QRectF area = bandRect(band);
    const QRectF g = fDesigner->reportTemplate().Bands.at(band).Objects.at(object).Geometry;
    // Object geometry is in millimetres, relative to the top-left of its band area.
    QRectF rect(area.left() + g.x() * scale(), area.top() + g.y() * scale(), g.width() * scale(),
                g.height() * scale());
    if (rect.height() < 3) rect.adjust(0, -2, 0, 2); // lines stay clickable
    return rect;
}

// Returns the band whose title bar, or whose area extended 4 pixels into the gap below, contains
// the point, or -1. onTitle is rewritten for every band tested, so after a hit it describes only
// the band returned.
int ReportDesignCanvas::bandAt(const QPointF& point, bool* onTitle) const
{
    const ReportTemplate& report = fDesigner->reportTemplate();
    for (int i = 0; i < report.Bands.size(); ++i) {
        const QRectF area = bandRect(i);
        const QRectF title(area.left(), area.top() - kTitle, area.width(), kTitle);
        if (onTitle) *onTitle = title.contains(point);
        if (title.contains(point) || area.adjusted(0, 0, 0, 4).contains(point)) return i;
    }
    if (onTitle) *onTitle = false;
    return -1;
}

double ReportDesignCanvas::snap(double mm) const
{
    // With a grid, rounds to the nearest multiple of the grid: with a 2.5 mm grid, 6.2 becomes
    // 5.0. With the grid off, rounds to 0.1 mm: 6.34 becomes 6.3.
    return fGrid > 0 ? qRound(mm / fGrid) * fGrid : qRound(mm * 10) / 10.0;
}

void ReportDesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ReportTemplate& report = fDesigner->reportTemplate();
    const double s = scale();
    // The page is as tall as the widget minus its margins, so it follows the height relayout
    // computed. Its shadow is drawn 3 pixels offset, before the page itself.
    const QRectF page(kMargin, kMargin, report.Page.pageWidth() * s, height() - 2 * kMargin);
    painter.fillRect(page.translated(3, 3), QColor(0, 0, 0, 70));
    painter.fillRect(page, Qt::white);
    ReportTextMeasure measure;
    for (int b = 0; b < report.Bands.size(); ++b) {
        const ReportBand& band = report.Bands.at(b);
        const QRectF area = bandRect(b);
        const QRectF title(kMargin, area.top() - kTitle, page.width(), kTitle);
        // A band shows as selected only while no object is selected.
        const bool bandSelected = fDesigner->selectedBand() == b && fDesigner->selectedObject() < 0;
        painter.fillRect(title, bandSelected ? QColor(0x3d, 0x7e, 0xc9) : QColor(0xdd, 0xe4, 0xee));
        painter.setPen(bandSelected ? Qt::white : QColor(0x30, 0x3a, 0x48));
        QFont titleFont = font();
        titleFont.setPointSizeF(8);
        painter.setFont(titleFont);
        QString caption =
            QStringLiteral("%1: %2").arg(ReportDesigner::bandCaption(band.Type), band.Name);
        if (!band.Condition.isEmpty()) caption += QStringLiteral("  ") + band.Condition;
        painter.drawText(title.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        // Grid dots and the band's lower edge.
        if (fGrid > 0 && fGrid * s >= 6) {
            // Dots appear only when one grid step is at least 6 pixels, and then only at every
            // fifth step, so they stay sparse.
            painter.setPen(QColor(0xd0, 0xd4, 0xda));
            for (double x = area.left(); x <= area.right(); x += fGrid * s * 5)
                for (double y = area.top(); y <= area.bottom(); y += fGrid * s * 5)
                    painter.drawPoint(QPointF(x, y));
        }
        painter.setPen(QPen(QColor(0xa8, 0xb0, 0xbc), 1, Qt::DashLine));
        painter.drawRect(area);

        // The objects become page items in band-relative millimetres, the form ReportPainter
        // paints.
        ReportPageOut items;
        for (const ReportObject& object : band.Objects) {
            QFont font(object.FontFamily);
            font.setPointSizeF(object.FontSize);
            font.setBold(object.Bold);
            font.setItalic(object.Italic);
            font.setUnderline(object.Underline);
            ReportItem item = ReportItem::FromObject(object, font);
            if (object.Type == ReportObjectType::Text) {
                item.LineHeight = measure.lineHeight(font);
                // Text is broken to the object's width less 1 mm, with a floor of 0.1 mm.
                item.setLines(measure.breakLines(
                    font, object.Text, qMax(0.1, object.Geometry.width() - 1), object.WordWrap));
                // Keeps floor((height − 0.6) / line height + 0.01) lines, at least one. A 5 mm box
                // with 4.2 mm lines keeps 1.
                item.keepLines(
                    qMax(1, int((object.Geometry.height() - 0.6) / item.LineHeight + 0.01)));
                item.TextTop = ReportTextMeasure::kPadY;
            } else if (object.Type == ReportObjectType::CheckBox) {
                // Check boxes are drawn checked so the mark shows in the design.
                item.Checked = true;
            } else if (object.Type == ReportObjectType::Chart) {
                item.setChart(sampleChart(object, measure));
            }
            items.Items.append(item);
        }
        painter.save();
        // Clipping to the band area plus one pixel keeps objects from drawing over neighbouring
        // bands. The extra pixel lets borders that lie on the edge show.
        painter.setClipRect(area.adjusted(-1, -1, 1, 1));
        // Painted at the band's top-left corner with s pixels per millimetre.
        ReportPainter::paintPage(painter, items, area.topLeft(), s);
        // Pictures and frameless texts get a faint outline so they can be found.
        for (int o = 0; o < band.Objects.size(); ++o) {
            const ReportObject& object = band.Objects.at(o);
            const QRectF rect = objectRect(b, o);
            if (object.Type == ReportObjectType::Picture) {
                painter.fillRect(rect, QColor(0xf0, 0xf4, 0xfa));
                painter.setPen(QColor(0x60, 0x70, 0x90));
                painter.setFont(titleFont);
                painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap,
                                 object.Source.isEmpty() ? object.File : object.Source);
            }
            if (!object.Frame.any() && object.Type != ReportObjectType::Line) {
                painter.setPen(QPen(QColor(0xc8, 0xcc, 0xd4), 1, Qt::DotLine));
                painter.drawRect(rect);
            }
            // An object repeated per dataset column: outlines of the next copies.
            if (object.Repeat.active()) {
                painter.setPen(QPen(QColor(0x3d, 0x7e, 0xc9), 1, Qt::DashLine));
                painter.setBrush(Qt::NoBrush);
                // Two more outlines, one and two object sizes away, downward when Repeat.Down is
                // set and to the right otherwise.
                for (int copy = 1; copy <= 2; ++copy)
                    painter.drawRect(object.Repeat.Down ? rect.translated(0, rect.height() * copy)
                                                        : rect.translated(rect.width() * copy, 0));
            }
        }
        painter.restore();
    }
    // Selection with its resize handle.
    const int b = fDesigner->selectedBand();
    const int o = fDesigner->selectedObject();
    // The selection is range-checked first because objectRect indexes the lists with at().
    if (b >= 0 && o >= 0 && b < report.Bands.size() && o < report.Bands.at(b).Objects.size()) {
        const QRectF rect = objectRect(b, o);
        painter.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(-1, -1, 1, 1));
        // The filled handle is centred on the bottom-right corner.
        painter.fillRect(
            QRectF(rect.right() - kHandle / 2, rect.bottom() - kHandle / 2, kHandle, kHandle),
            QColor(0x1e, 0x6f, 0xd9));
    }
}

// Hit-testing runs in this order: the selection's resize handle, then a band's lower edge, then
// the band's objects from last to first, and finally the band itself. Each drag records its start
// values and takes a beginChange snapshot, so the whole drag becomes one undo step.
void ReportDesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = event->position();
    const ReportTemplate& report = fDesigner->reportTemplate();
    fPressPoint = point;
    // Reset on each press; a move sets it only when something really changed, and release hands it
    // to endChange.
    fChanged = false;
    fDrag = None;
    // The resize handle of the selection first.
    const int sb = fDesigner->selectedBand();
    const int so = fDesigner->selectedObject();
    if (sb >= 0 && so >= 0) {
        const QRectF rect = objectRect(sb, so);
        if (QRectF(rect.right() - kHandle, rect.bottom() - kHandle, 2 * kHandle, 2 * kHandle)
                .contains(point)) {
            fDrag = ResizeObject;
            fPressGeometry = report.Bands.at(sb).Objects.at(so).Geometry;
            fDesigner->beginChange();
            return;
        }
    }
    bool onTitle = false;
    const int band = bandAt(point, &onTitle);
    if (band < 0) return;
    const QRectF area = bandRect(band);
    // A press within 3 pixels of a band's lower edge starts a height drag. The title bar is
    // excluded.
    if (!onTitle && qAbs(point.y() - area.bottom()) <= 3) {
        fDrag = ResizeBand;
        fDragBand = band;
        fPressHeight = report.Bands.at(band).Height;
        fDesigner->select(band, -1);
        fDesigner->beginChange();
        return;
    }
    if (!onTitle) {
        const QList<ReportObject>& objects = report.Bands.at(band).Objects;
        // Objects are searched from last to first, so the one painted on top is hit first.
        for (int o = int(objects.size()) - 1; o >= 0; --o) {
            // The 2-pixel margin makes thin objects, such as lines, easier to hit.
            if (objectRect(band, o).adjusted(-2, -2, 2, 2).contains(point)) {
                fDesigner->select(band, o);
                fDrag = MoveObject;
                fPressGeometry = objects.at(o).Geometry;
                fDesigner->beginChange();
                return;
            }
        }
    }
    // Selects only the band. No snapshot is taken, so release does not call endChange.
    fDesigner->select(band, -1);
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    // With no drag in progress only the cursor changes. The band-edge cursor wins over the handle
    // cursor where both apply.
    if (fDrag == None) {
        // Cursor hints for the handles.
        const int sb = fDesigner->selectedBand();
        const int so = fDesigner->selectedObject();
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (sb >= 0 && so >= 0) {
            const QRectF rect = objectRect(sb, so);
            if (QRectF(rect.right() - kHandle, rect.bottom() - kHandle, 2 * kHandle, 2 * kHandle)
                    .contains(point))
                shape = Qt::SizeFDiagCursor;
        }
        const int band = bandAt(point);
        if (band >= 0 && qAbs(point.y() - bandRect(band).bottom()) <= 3) shape = Qt::SizeVerCursor;
        setCursor(shape);
        return;
    }
    // Offsets are measured from the press point and applied to the values saved at press time.
    // Snapping therefore never piles up rounding across moves.
    const double dx = (point.x() - fPressPoint.x()) / scale();
    const double dy = (point.y() - fPressPoint.y()) / scale();
    if (fDrag == ResizeBand) {
        ReportBand* band = fDesigner->bandAt(fDragBand);
        // The height is snapped and kept at least 1 mm. With a 1 mm grid, 15 mm and 9.4 pixels at
        // scale 4, 15 + 2.35 = 17.35 snaps to 17. changed(false) only repaints, and the undo step
        // comes from endChange on release.
        band->Height = qMax(1.0, snap(fPressHeight + dy));
        fChanged = true;
        fDesigner->changed(false);
        relayout();
        return;
    }
    ReportObject* object = fDesigner->selectedObjectPtr();
    if (!object) return;
    QRectF g = fPressGeometry;
    if (fDrag == MoveObject) {
        // The snapped corner is clamped so the object stays within the body width and the band
        // height. An object bigger than the band is pinned at 0.
        g.moveTo(snap(g.x() + dx), snap(g.y() + dy));
        const ReportBand* band = fDesigner->bandAt(fDesigner->selectedBand());
        const double bodyWidth = fDesigner->reportTemplate().Page.bodyWidth();
        g.moveLeft(qBound(0.0, g.x(), qMax(0.0, bodyWidth - g.width())));
        g.moveTop(qBound(0.0, g.y(), qMax(0.0, band->Height - g.height())));
    } else {
        // Snaps the right and bottom edges rather than the size. A line may reach 0 so it can stay
        // straight, while other objects keep at least 1 mm.
        g.setWidth(
            qMax(object->Type == ReportObjectType::Line ? 0.0 : 1.0, snap(g.right() + dx) - g.x()));
        g.setHeight(qMax(object->Type == ReportObjectType::Line ? 0.0 : 1.0,
                         snap(g.bottom() + dy) - g.y()));
    }
    // Only a real change marks fChanged and repaints.
    if (g != object->Geometry) {
        object->Geometry = g;
        fChanged = true;
        fDesigner->changed(false);
        update();
    }
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    // Only a drag that began with beginChange is closed.
    if (fDrag != None) fDesigner->endChange(fChanged);
    fDrag = None;
}

// Delete removes the selection. Arrows move the selected object, or with Shift change its width
// and height instead. Each key press is a separate undo step.
void ReportDesignCanvas::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        fDesigner->deleteSelection();
        return;
    }
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!fDesigner->selectedObjectPtr()) return;
    // Ctrl steps by 0.1 mm, otherwise by one grid step, or 1 mm with the grid off. With a 2.5 mm
    // grid, Right moves by 2.5.
    const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : (fGrid > 0 ? fGrid : 1.0);
    fDesigner->beginChange();
    // The pointer is taken after the snapshot, which shares the template until it is written.
    ReportObject* object = fDesigner->selectedObjectPtr();
    QRectF g = object->Geometry;
    if (event->modifiers() & Qt::ShiftModifier) {
        g.setWidth(qMax(0.0, g.width() + dx * step));
        g.setHeight(qMax(0.0, g.height() + dy * step));
    } else {
        g.translate(dx * step, dy * step);
        // Only the left and top are clamped at 0. A move blocked there leaves the template equal
        // to the snapshot, so endChange adds no undo step.
        g.moveLeft(qMax(0.0, g.left()));
        g.moveTop(qMax(0.0, g.top()));
    }
    object->Geometry = g;
    fDesigner->endChange(true);
}

void ReportDesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Only text payloads are accepted, which is what the field list drags.
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void ReportDesignCanvas::dropEvent(QDropEvent* event)
{
    const int band = bandAt(event->position());
    if (band < 0) return;
    const QRectF area = bandRect(band);
    // The drop point is turned into millimetres relative to the band area, then clamped at 0 and
    // snapped.
    const QPointF mm((event->position().x() - area.left()) / scale(),
                     (event->position().y() - area.top()) / scale());
    fDesigner->addTextAt(band, QPointF(snap(qMax(0.0, mm.x())), snap(qMax(0.0, mm.y()))),
                         event->mimeData()->text());
    event->acceptProposedAction();
}
