#pragma once
// The result of a layout: pages of drawing primitives in millimetres, ready for any
// painter or export. Texts are already broken into lines.

#include "ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSharedPointer>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

struct ReportChartOut;

// What every item of one object shares: its kind, drawing style and origin. The layout makes
// one per object (and one per smaller font a shrinking text takes), and its items only hold
// a reference, so that making an item copies no font, colour or name.
struct ReportItemStyle : QSharedData
{
    ReportObjectType Type = ReportObjectType::Text;
    ReportBandType Band = ReportBandType::MasterData;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    double LineWidth = 0.2;
    QFont Font; // point size as in the template
    QColor Color = Qt::black;
    QColor Fill;
    ReportFrame Frame;
    // Where it came from, for exports and tests.
    QString Object;
    QString Format; // the object's picture, for exports that keep the value's type

    ReportItemStyle() = default;
    // The object's kind, drawing style and name with the given font (band left as default).
    ReportItemStyle(const ReportObject& object, const QFont& font);
};

using ReportItemStyleRef = QSharedDataPointer<ReportItemStyle>;

// What few items have: a picture's image and a chart.
struct ReportItemExtra : QSharedData
{
    QImage Image;
    // Chart: its figures and its drawing, laid out in mm from Rect's top left.
    QSharedPointer<const ReportChartOut> Chart;
};

// The lines of an item, walked as views into its text (no line is copied).
class ReportItemLines
{
public:
    class iterator
    {
    public:
        using value_type = QStringView;
        using difference_type = qsizetype;
        iterator(QStringView text, int left) : fText(text), fLeft(left) { find(); }
        QStringView operator*() const { return fText.first(fEnd); }
        iterator& operator++()
        {
            fText = fText.sliced(qMin(fText.size(), fEnd + 1));
            --fLeft;
            find();
            return *this;
        }
        bool operator==(const iterator& other) const { return fLeft == other.fLeft; }

    private:
        void find()
        {
            const qsizetype feed = fLeft > 1 ? fText.indexOf(QLatin1Char('\n')) : -1;
            fEnd = feed < 0 ? fText.size() : feed;
        }
        QStringView fText;
        int fLeft;
        qsizetype fEnd = 0;
    };
    ReportItemLines(QStringView text, int count) : fText(text), fCount(count) {}
    iterator begin() const { return iterator(fText, fCount); }
    iterator end() const { return iterator(QStringView(), 0); }

private:
    QStringView fText;
    int fCount;
};

// A laid-out object: what differs from item to item of an object is held here, the rest in
// its shared style; images and charts in a block of their own that most items lack.
// Members are ordered so that nothing is padded: a busy month's report has two million.
struct ReportItem
{
    QRectF Rect; // mm on the page
    // Text: the lines, drawn from TextTop (mm below Rect.top) LineHeight apart.
    double TextTop = 0;
    double LineHeight = 0;
    QVariant Value; // the value when the text is one single expression
    int Row = -1;
    int BandSerial = -1; // the band instance this item belongs to
    bool Checked = false;
    bool Truncated = false; // lines that did not fit the box were left out

    ReportItem();
    explicit ReportItem(ReportItemStyleRef style) : fStyle(std::move(style)) {}
    // An item of the style with its object's place.
    ReportItem(const ReportItemStyleRef& style, const QRectF& rect) : Rect(rect), fStyle(style) {}

    // An item of its own style with the object's kind, place, drawing style and the font
    // (items made outside a layout: the designer's).
    static ReportItem FromObject(const ReportObject& object, const QFont& font = QFont());

    const ReportItemStyle& style() const { return *fStyle; }
    void setStyle(const ReportItemStyleRef& style) { fStyle = style; }
    // The item's own copy of its style to change (items built by hand, tests).
    ReportItemStyle& editStyle() { return *fStyle; }

    // The lines, kept as one text with a line feed between them: a text of one line is held
    // as it came, without a list or a copy. Of several lines none contains a line feed (the
    // layout breaks at them); a single line is taken whole, as it was given.
    int lineCount() const { return fLineCount; }
    bool hasLines() const { return fLineCount > 0; }
    ReportItemLines lines() const { return ReportItemLines(fLines, fLineCount); }
    QStringList lineList() const;
    // The lines joined by line feeds (empty without lines).
    const QString& text() const { return fLines; }
    // The lines joined by separator.
    QString joinedLines(QStringView separator) const;
    QString line(int index) const;
    void setLines(const QStringList& lines); // lines without line feeds
    void setLine(const QString& line);
    // The lines as another item's text() and lineCount() gave them (a text broken before).
    void setBrokenText(const QString& text, int count)
    {
        fLines = text;
        fLineCount = count;
    }
    void clearLines();
    // Keeps the first count lines.
    void keepLines(int count);

    const QImage& image() const;
    void setImage(const QImage& image);
    const QSharedPointer<const ReportChartOut>& chart() const;
    void setChart(const QSharedPointer<const ReportChartOut>& chart);

private:
    int fLineCount = 0;
    QString fLines;
    ReportItemStyleRef fStyle;
    QSharedDataPointer<ReportItemExtra> fExtra;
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
