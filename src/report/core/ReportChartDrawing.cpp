/*
 * Turns the chart data in a ReportChartOut into ready-to-draw shapes and text labels, in
 * millimetres, inside a box of the given size. build runs a one-use Builder. The Builder clears
 * the previous shapes and labels, fills in palette colours for any series or slice that has none,
 * and places an optional title at the top. It then lays out either a pie or an axis chart (bars or
 * lines) in the remaining room and records the plot rectangle in Plot. Text is measured with
 * ReportTextMeasure and axis numbers are formatted by ReportFormat, while axis chooses rounded
 * tick values.
 */
#include "ReportChartDrawing.h"

#include "ReportFormat.h"
#include "ReportTextMeasure.h"

#include <QtMath>
#include <cmath>

namespace {

constexpr double kMargin = 1.5;    // mm around the drawing
constexpr double kTitleSize = 8;   // pt
constexpr double kLabelSize = 6;   // pt
constexpr double kSwatch = 2.5;    // mm, the square before a legend caption
constexpr double kGridWidth = 0.1; // mm
constexpr double kAxisWidth = 0.2;
constexpr double kLineWidth = 0.5;
const QColor kGridColor(0xd0, 0xd4, 0xda);

QFont labelFont(double size, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

class Builder
{
public:
    Builder(ReportChartOut& out, const QSizeF& size, ReportTextMeasure& measure,
            const ReportFormat& format)
        : fOut(out), fSize(size), fMeasure(measure), fFormat(format)
    {
    }

    void run()
    {
        fOut.Shapes.clear();
        fOut.Labels.clear();
        // Colours already present are kept, so a caller can preset them; only the missing ones, up
        // to the number needed, are taken from the palette by position.
        for (int i = int(fOut.Colors.size()); i < colorCount(); ++i)
            fOut.Colors.append(ReportChartDrawing::paletteColor(i));
        QRectF room(kMargin, kMargin, fSize.width() - 2 * kMargin, fSize.height() - 2 * kMargin);
        if (!fOut.Title.isEmpty()) {
            const QFont font = labelFont(kTitleSize, true);
            const double height = fMeasure.lineHeight(font) + 2 * ReportTextMeasure::kPadY;
            label(fOut.Title, QRectF(room.left(), room.top(), room.width(), height), font,
                  Qt::AlignHCenter);
            // The title takes one label line plus padding, and a 0.5 mm gap separates it from the
            // drawing below.
            room.setTop(room.top() + height + 0.5);
        }
        if (fOut.Kind == ReportChartKind::Pie)
            pie(room);
        else
            axes(room);
    }

private:
    int colorCount() const
    {
        // A pie colours each slice, and a slice may be a category or a series, so it needs the
        // larger count; axis charts colour by series.
        return fOut.Kind == ReportChartKind::Pie
                   ? int(qMax(fOut.Categories.size(), fOut.Series.size()))
                   : int(fOut.Series.size());
    }

    double labelHeight() const
    {
        return fMeasure.lineHeight(labelFont(kLabelSize)) + 2 * ReportTextMeasure::kPadY;
    }

    void label(const QString& text, const QRectF& box, const QFont& font, Qt::Alignment align)
    {
        // The text goes in as one unbroken line, vertically centred: TextTop is half the spare
        // height and never negative, so in a box lower than a line the text starts at the top.
        ReportItem item(labelStyle(font, align | Qt::AlignVCenter), box);
        item.LineHeight = fMeasure.lineHeight(font);
        item.setLine(text);
        item.TextTop = qMax(0.0, (box.height() - item.LineHeight) / 2);
        item.Value = text;
        fOut.Labels.append(item);
    }

    // The labels of a chart share a few styles (title, axes, legend).
    const ReportItemStyleRef& labelStyle(const QFont& font, Qt::Alignment align)
    {
        // A linear search is enough because a chart uses only a few font and alignment pairs;
        // reuse keeps one style object per pair.
        for (const ReportItemStyleRef& style : fStyles)
            if (style->Align == align && style->Font == font) return style;
        ReportItemStyleRef style(new ReportItemStyle);
        style->Type = ReportObjectType::Text;
        style->Font = font;
        style->Align = align;
        fStyles.append(style);
        // Returns a reference into fStyles; callers use it at once, before another style is
        // appended.
        return fStyles.last();
    }

    void polygon(const QPolygonF& points, const QColor& brush, int series, int point)
    {
        ReportChartShape shape;
        shape.Points = points;
        shape.Brush = brush;
        // Series and Point tell which data value a shape belongs to; -1 marks shapes that belong
        // to none, such as legend swatches.
        shape.Series = series;
        shape.Point = point;
        fOut.Shapes.append(shape);
    }

    void polyline(const QPolygonF& points, const QColor& pen, double width, int series = -1)
    {
        ReportChartShape shape;
        shape.Points = points;
        shape.Closed = false;
        shape.Pen = pen;
        shape.Width = width;
        shape.Series = series;
        fOut.Shapes.append(shape);
    }

    // Legend entries (square and caption) in rows from the bottom of room up; returns the
    // height they take.
    double legend(const QRectF& room, const QStringList& captions)
    {
        const QFont font = labelFont(kLabelSize);
        const double height = labelHeight();
        // The first pass packs captions into rows. A caption that would overflow starts a new row
        // unless it is the first in its row, so a single over-wide caption still gets a row to
        // itself.
        QList<QList<int>> rows(1);
        double x = 0;
        QList<double> widths;
        for (int i = 0; i < captions.size(); ++i) {
            // Each entry's width is the swatch, a 1 mm gap, the measured caption with padding, and
            // 2 mm before the next entry.
            const double width = kSwatch + 1 + fMeasure.width(font, captions.at(i)) +
                                 2 * ReportTextMeasure::kPadX + 2;
            widths << width;
            if (x > 0 && x + width > room.width()) {
                rows.append(QList<int>());
                x = 0;
            }
            rows.last() << i;
            x += width;
        }
        // Rows are stacked so the last one ends at the bottom of room; each row is centred
        // horizontally.
        double y = room.bottom() - rows.size() * height;
        for (const QList<int>& row : rows) {
            double used = 0;
            for (int i : row)
                used += widths.at(i);
            double left = room.left() + qMax(0.0, (room.width() - used) / 2);
            for (int i : row) {
                const double top = y + (height - kSwatch) / 2;
                polygon(QPolygonF(QRectF(left, top, kSwatch, kSwatch)), fOut.Colors.value(i), -1,
                        -1);
                label(captions.at(i),
                      QRectF(left + kSwatch + 0.5, y, widths.at(i) - kSwatch - 0.5, height), font,
                      Qt::AlignLeft);
                left += widths.at(i);
            }
            y += height;
        }
        // The returned height includes a 0.5 mm gap above the legend, and callers cut the whole
        // height off the bottom of the room.
        return rows.size() * height + 0.5;
    }

    QString axisText(double value, double step) const
    {
        // Uses the fewest decimal places, at most six, that show the step exactly: step 0.25 gives
        // 2 and step 5 gives 0. Every tick label therefore has the same number of places.
        int decimals = 0;
        while (decimals < 6 && std::abs(step * std::pow(10, decimals) -
                                        std::round(step * std::pow(10, decimals))) > 1e-9)
            ++decimals;
        return fFormat.number(value, decimals, true);
    }

    void axes(QRectF room)
    {
        const int points = int(fOut.Categories.size());
        const int seriesCount = int(fOut.Series.size());
        // A legend is drawn only for two or more series; a single series needs no key.
        if (seriesCount > 1) room.setBottom(room.bottom() - legend(room, fOut.Series));
        // Starting both at zero keeps zero inside the range, so bars always grow from a visible
        // zero line.
        double minimum = 0, maximum = 0;
        for (const QList<double>& values : fOut.Values)
            for (double value : values) {
                minimum = qMin(minimum, value);
                maximum = qMax(maximum, value);
            }
        double lowest = 0, highest = 1, step = 1;
        ReportChartDrawing::axis(minimum, maximum, &lowest, &highest, &step);
        // Counts (hires) are never split into halves on the axis.
        bool whole = true;
        for (const QList<double>& values : fOut.Values)
            for (double value : values)
                whole = whole && value == std::floor(value);
        // For example, values 0, 1 and 2 get step 0.5 from axis(); this turns it into step 1 from
        // 0 to 2, so no 0.5 tick appears.
        if (whole && step < 1) {
            step = 1;
            lowest = std::floor(minimum);
            highest = qMax(lowest + 1, std::ceil(maximum));
        }
        const QFont font = labelFont(kLabelSize);
        const double height = labelHeight();
        double axisWidth = 0;
        // Rounded because lowest, highest and step are doubles; truncating 3.9999 would drop the
        // top tick.
        const int ticks = int(std::round((highest - lowest) / step));
        for (int t = 0; t <= ticks; ++t)
            axisWidth = qMax(axisWidth, fMeasure.width(font, axisText(lowest + t * step, step)));
        // The axis column is as wide as the widest tick label plus padding.
        axisWidth += 2 * ReportTextMeasure::kPadX;
        // Half a label height is kept above so the top tick label fits, and a full label height
        // plus 0.5 mm below for the category names. A 0.5 mm gap follows the axis labels, and 1 mm
        // is left on the right.
        fOut.Plot =
            QRectF(room.left() + axisWidth + 0.5, room.top() + height / 2,
                   room.width() - axisWidth - 0.5 - 1, room.height() - height / 2 - height - 0.5);
        const QRectF plot = fOut.Plot;
        // If the box is too small, Plot keeps its computed value but nothing else is drawn.
        if (plot.width() <= 0 || plot.height() <= 0) return;
        const auto yOf = [&](double value) {
            // Maps a value linearly to millimetres, with lowest at the plot's bottom and highest
            // at its top, since y grows downwards.
            return plot.bottom() - (value - lowest) / (highest - lowest) * plot.height();
        };
        for (int t = 0; t <= ticks; ++t) {
            const double value = lowest + t * step;
            const double y = yOf(value);
            // No grid line at the lowest tick, which lies on the plot's bottom edge.
            if (t > 0)
                polyline({QPointF(plot.left(), y), QPointF(plot.right(), y)}, kGridColor,
                         kGridWidth);
            label(axisText(value, step), QRectF(room.left(), y - height / 2, axisWidth, height),
                  font, Qt::AlignRight);
        }
        // Without categories, only the value axis and its labels are drawn.
        if (points == 0) return;
        const double slot = plot.width() / points;
        const double zero = yOf(0);
        if (fOut.Kind == ReportChartKind::Bar) {
            // Each category slot keeps 80% of its width for bars, with 10% margin on each side;
            // the series' bars sit side by side within it.
            const double group = slot * 0.8;
            const double bar = seriesCount > 0 ? group / seriesCount : group;
            for (int s = 0; s < seriesCount; ++s)
                for (int p = 0; p < points; ++p) {
                    // value(p) gives 0 when a series has fewer values than there are categories,
                    // so the bar is empty. Values must hold a list for every series, because at(s)
                    // is used.
                    const double value = fOut.Values.at(s).value(p);
                    const double left = plot.left() + p * slot + (slot - group) / 2 + s * bar;
                    const double top = yOf(value);
                    // The rectangle spans from the value to the zero line, so negative values hang
                    // below it.
                    polygon(QPolygonF(QRectF(QPointF(left, qMin(top, zero)),
                                             QPointF(left + bar, qMax(top, zero)))),
                            fOut.Colors.at(s), s, p);
                }
        } else {
            for (int s = 0; s < seriesCount; ++s) {
                QPolygonF line;
                for (int p = 0; p < points; ++p)
                    line << QPointF(plot.left() + (p + 0.5) * slot,
                                    yOf(fOut.Values.at(s).value(p)));
                polyline(line, fOut.Colors.at(s), kLineWidth, s);
                // A dot on each point where there is room for it.
                if (slot >= 1.5)
                    for (int p = 0; p < points; ++p)
                        polygon(QPolygonF(QRectF(line.at(p) - QPointF(0.5, 0.5), QSizeF(1, 1))),
                                fOut.Colors.at(s), s, p);
            }
        }
        polyline({plot.topLeft(), plot.bottomLeft()}, Qt::black, kAxisWidth);
        // The horizontal axis is drawn at zero, not at the bottom edge, so with negative values it
        // crosses the plot.
        polyline({QPointF(plot.left(), zero), QPointF(plot.right(), zero)}, Qt::black, kAxisWidth);
        // Category names under their slot; only every n-th when they would overlap.
        double widest = 0;
        for (const QString& category : fOut.Categories)
            widest = qMax(widest, fMeasure.width(font, category) + 2 * ReportTextMeasure::kPadX);
        // Shows only every n-th category name when names are wider than a slot: with a widest name
        // of 9.5 mm and 4 mm slots, n = ceil(10 / 4) = 3.
        const int every = qMax(1, int(std::ceil((widest + 0.5) / slot)));
        for (int p = 0; p < points; p += every) {
            const double centre = plot.left() + (p + 0.5) * slot;
            // Each label box is at least as wide as the widest name and centred on its slot, so
            // names are not cut.
            const double width = qMax(slot, widest);
            label(fOut.Categories.at(p),
                  QRectF(centre - width / 2, plot.bottom() + 0.5, width, height), font,
                  Qt::AlignHCenter);
        }
    }

    void pie(QRectF room)
    {
        // The slices: the first series per category, or each series' total when there is
        // one category only (the split of a sum between its parts).
        QStringList names = fOut.Categories;
        // value(0) gives an empty list when there is no series, and value(i) below treats missing
        // values as 0.
        QList<double> values = fOut.Values.value(0);
        if (names.size() <= 1 && fOut.Series.size() > 1) {
            names = fOut.Series;
            values.clear();
            for (const QList<double>& series : fOut.Values)
                values << series.value(0);
        }
        double total = 0;
        // Only positive values make up the total; zero or negative ones get no slice, and their
        // caption shows no percentage.
        for (double value : values)
            if (value > 0) total += value;
        QStringList captions;
        for (int i = 0; i < names.size(); ++i)
            captions << (total > 0 && values.value(i) > 0
                             ? QStringLiteral("%1 (%2%)")
                                   .arg(names.at(i),
                                        fFormat.number(100 * values.value(i) / total, 1))
                             : names.at(i));
        // The legend beside the pie when the box is wide, under it otherwise.
        const QFont font = labelFont(kLabelSize);
        double widest = 0;
        for (const QString& caption : captions)
            widest = qMax(widest, fMeasure.width(font, caption));
        const double legendWidth = kSwatch + 1 + widest + 2 * ReportTextMeasure::kPadX + 2;
        QRectF circle = room;
        // The legend goes beside the pie only when the width left over is at least the room's
        // height; otherwise it goes below.
        if (room.width() - legendWidth >= room.height()) {
            circle.setWidth(room.width() - legendWidth - 1);
            const double height = labelHeight();
            // The side legend column is vertically centred in the room.
            double y = room.top() + qMax(0.0, (room.height() - captions.size() * height) / 2);
            for (int i = 0; i < captions.size(); ++i) {
                const double left = room.right() - legendWidth;
                polygon(QPolygonF(QRectF(left, y + (height - kSwatch) / 2, kSwatch, kSwatch)),
                        fOut.Colors.value(i), -1, -1);
                label(captions.at(i),
                      QRectF(left + kSwatch + 0.5, y, legendWidth - kSwatch - 0.5, height), font,
                      Qt::AlignLeft);
                y += height;
            }
        } else {
            circle.setBottom(circle.bottom() - legend(room, captions));
        }
        // The pie is the largest circle centred in the space that is left. Plot is set even when
        // nothing will be drawn.
        const double radius = qMax(0.0, qMin(circle.width(), circle.height()) / 2);
        const QPointF centre = circle.center();
        fOut.Plot = QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        if (total <= 0 || radius <= 0) return;
        // Clockwise from twelve o'clock; the arc as short straight pieces (at most 3 degrees).
        double angle = -90;
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i) <= 0) continue;
            const double sweep = 360 * values.at(i) / total;
            // For example, a 100-degree slice gets ceil(100 / 3) = 34 straight pieces, while a
            // tiny slice still gets two.
            const int pieces = qMax(2, int(std::ceil(sweep / 3)));
            QPolygonF slice;
            // A slice covering the whole circle, when only one value is positive, leaves out the
            // centre point, so it is drawn as a plain disc without a radius line.
            if (sweep < 359.99) slice << centre;
            for (int k = 0; k <= pieces; ++k) {
                // With y growing downwards, -90 degrees points up and increasing angles run
                // clockwise.
                const double a = qDegreesToRadians(angle + sweep * k / pieces);
                slice << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
            }
            // Slice i uses colour i, the same as its legend swatch.
            polygon(slice, fOut.Colors.value(i), -1, i);
            angle += sweep;
        }
    }

    ReportChartOut& fOut;
    QList<ReportItemStyleRef> fStyles;
    QSizeF fSize;
    ReportTextMeasure& fMeasure;
    const ReportFormat& fFormat;
};

} // namespace

void ReportChartDrawing::build(ReportChartOut& out, const QSizeF& size, ReportTextMeasure& measure,
                               const ReportFormat& format)
{
    // Each call clears and rebuilds out's shapes and labels, so calling it again after a size
    // change replaces the old drawing.
    Builder(out, size, measure, format).run();
}

QColor ReportChartDrawing::paletteColor(int index)
{
    static const QColor palette[] = {QColor(0x2f, 0x6f, 0xb3), QColor(0xe0, 0x7b, 0x24),
                                     QColor(0x3a, 0x9a, 0x4a), QColor(0xc4, 0x3c, 0x3c),
                                     QColor(0x7d, 0x5b, 0xa6), QColor(0x8c, 0x6d, 0x46),
                                     QColor(0xd4, 0x6a, 0xb0), QColor(0x6f, 0x7f, 0x8f),
                                     QColor(0xb5, 0xa8, 0x2a), QColor(0x2a, 0xa8, 0xb5)};
    const int count = int(std::size(palette));
    // Wraps around the ten colours, including negative indexes: index -1 gives ((-1 % 10) + 10) %
    // 10 = 9, the last colour.
    return palette[((index % count) + count) % count];
}

void ReportChartDrawing::axis(double minimum, double maximum, double* lowest, double* highest,
                              double* step)
{
    // Zero always lies inside the scale, so bars and the zero axis have a baseline.
    minimum = qMin(0.0, minimum);
    maximum = qMax(0.0, maximum);
    // An empty, all-zero or non-finite range falls back to 0 to 1 in steps of 0.2.
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || maximum - minimum <= 0) {
        *lowest = 0;
        *highest = 1;
        *step = 0.2;
        return;
    }
    // About five steps of 1, 2 or 5 times a power of ten.
    const double rough = (maximum - minimum) / 5;
    // For example, 0 to 37 gives rough 7.4, power 1 and fraction 7.4, so the step is 10 and the
    // scale runs 0 to 40; 0 to 2 gives rough 0.4, power 0.1 and fraction 4, so the step is 0.5.
    const double power = std::pow(10, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    // The 1e-9 below stops rounding noise from adding a step: a maximum of exactly 40 with step 10
    // gives a top of 40, not 50.
    const double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
    *step = nice * power;
    *lowest = std::floor(minimum / *step + 1e-9) * *step;
    *highest = std::ceil(maximum / *step - 1e-9) * *step;
    // Guarantees the scale has at least one step.
    if (*highest <= *lowest) *highest = *lowest + *step;
}
