#pragma once
// The result of a layout: pages of drawing primitives in millimetres, ready for any
// painter or export. Texts are already broken into lines.

#include "ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QSharedPointer>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

struct ReportChartOut;

struct ReportItem
{
    ReportObjectType Type = ReportObjectType::Text;
    QRectF Rect; // mm on the page
    // Text: the lines, drawn from TextTop (mm below Rect.top) LineHeight apart.
    QStringList Lines;
    double TextTop = 0;
    double LineHeight = 0;
    QFont Font; // point size as in the template
    QColor Color = Qt::black;
    QColor Fill;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    ReportFrame Frame;
    double LineWidth = 0.2;
    QImage Image;
    bool Checked = false;
    bool Truncated = false; // lines that did not fit the box were left out
    // Where it came from, for exports and tests.
    QString Object;
    ReportBandType Band = ReportBandType::MasterData;
    int Row = -1;
    int BandSerial = -1; // the band instance this item belongs to
    QVariant Value;      // the value when the text is one single expression
    QString Format;      // the object's picture, for exports that keep the value's type
    // Chart: its figures and its drawing, laid out in mm from Rect's top left.
    QSharedPointer<const ReportChartOut> Chart;

    QString text() const { return Lines.join(QLatin1Char('\n')); }

    ReportItem() = default;
    // An item with the object's kind, place, drawing style and the given font.
    ReportItem(const ReportObject& object, const QFont& font);

    // An item with the object's kind, place and drawing style (font left to the caller).
    static ReportItem FromObject(const ReportObject& object);
};

// Every member is a relocatable Qt value, so pages can grow their item lists by moving memory.
Q_DECLARE_TYPEINFO(ReportItem, Q_RELOCATABLE_TYPE);

// A shape of a chart's drawing: a polygon (bars, slices; Closed) or a polyline (axes, grid
// lines, the line of a series), in mm from the chart's top left. Brush invalid: not filled;
// Width 0: not outlined.
struct ReportChartShape
{
    QPolygonF Points;
    bool Closed = true;
    QColor Pen;
    QColor Brush;
    double Width = 0; // mm
    int Series = -1;  // the series and point a bar or slice shows, -1 for the axes
    int Point = -1;
};

// A laid-out chart: its figures (for exports that write a chart of their own, such as a
// spreadsheet's) and its drawing, made once by the layout so that every device shows the
// same chart. Labels are text items placed from the chart's top left.
struct ReportChartOut
{
    ReportChartKind Kind = ReportChartKind::Bar;
    QString Title;
    QStringList Categories;
    QStringList Series;          // captions
    QList<QList<double>> Values; // per series, per category
    QList<QColor> Colors;        // per series (a pie: per category)
    QRectF Plot;                 // the plot area
    QList<ReportChartShape> Shapes;
    QList<ReportItem> Labels;
};

struct ReportPageOut
{
    QSizeF Size; // mm
    QList<ReportItem> Items;
};

struct ReportDocument
{
    QString Title;
    ReportPageSetup Page;
    QList<ReportPageOut> Pages;

    bool isEmpty() const { return Pages.isEmpty(); }
    // Every text of the document, one line per item: "band object top: text" (golden files);
    // a chart with its categories and each series' values on the lines under it.
    QString dump() const;
};
