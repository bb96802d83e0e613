#pragma once
// The template model: a page set-up and bands holding objects. Positions and sizes are in
// millimetres (objects relative to their band), font sizes in points.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

enum class ReportBandType
{
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    ReportSummary,
    PageFooter
};

enum class ReportObjectType
{
    Text,
    Picture,
    Line,
    Rect,
    CheckBox,
    Chart
};

enum class ReportChartKind
{
    Bar,
    Line,
    Pie
};

struct ReportFrame
{
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    double Width = 0.2; // mm
    QColor Color = Qt::black;

    bool any() const { return Left || Top || Right || Bottom; }
    bool operator==(const ReportFrame&) const = default;
};

// An object laid out once for every column of the main dataset from a given column on,
// for result columns whose names are known only when the report runs (one column per
// revenue-share party, named after the party). Inside the object, COLUMNNAME is the
// column's name and COLUMNVALUE its value at the current row; aggregates over COLUMNVALUE
// total each column. Copies lie side by side (or one under the other).
struct ReportRepeat
{
    QString From;       // the first column: a field name, or "#n" for the n-th column (1-based)
    QString After;      // instead of From: the columns after the last one of this name
    bool Share = false; // the copies share Span; otherwise each is as wide as the object
    double Span = 0;    // mm the copies share; 0: from the object's left edge to the margin
    bool Down = false;  // one under the other (the band grows to hold them)

    bool active() const { return !From.trimmed().isEmpty() || !After.trimmed().isEmpty(); }
    bool operator==(const ReportRepeat&) const = default;
};

// The first of the main dataset's columns (fields) that repeat from the column `from` (a
// name, or "#n" for the n-th) or, with `from` empty, after the last column named `after`;
// -1 when there is no such column. Names are matched without letter case.
int firstRepeatedField(const QString& from, const QString& after, const QStringList& fields);

// One series of a chart, or several: one per main dataset column after ColumnsAfter (the
// revenue-share parties), or one per distinct value of By (an owner, a terminal).
struct ReportChartSeries
{
    QString Value;        // expression at each row, summed over the rows of a point
    QString Caption;      // legend text (with By: the value of By; with ColumnsAfter: the column)
    QString ColumnsAfter; // instead of Value: the columns after the last one of this name
    QString By;           // expression: one series per distinct value
    QColor Color;         // invalid: from the palette

    bool operator==(const ReportChartSeries&) const = default;
};

// A chart over the rows of its band's scope (the group in a group header or footer, every
// row elsewhere): one point per distinct value of Category, or per instance of the group
// header named by Group, each series summed over the point's rows; in the order the points
// first appear, or by SortBy.
struct ReportChart
{
    ReportChartKind Kind = ReportChartKind::Bar;
    QString Category; // expression; empty: one point holding the totals
    QString Group;    // instead of Category: a group header's name (Category labels it)
    QString SortBy;   // expression: the points in order of its least value over their rows
    QList<ReportChartSeries> Series;

    bool operator==(const ReportChart&) const = default;
};

QString chartKindName(ReportChartKind kind);
bool chartKindFromName(const QString& name, ReportChartKind* kind);

struct ReportObject
{
    ReportObjectType Type = ReportObjectType::Text;
    QString Name;
    QRectF Geometry; // mm, relative to the band's top left; a line runs from the top left
                     // to the bottom right corner of this rectangle
    // Text: literal text with [expression] holes.
    QString Text;
    QString FontFamily = QStringLiteral("DejaVu Sans");
    double FontSize = 9;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;
    QColor Fill; // invalid: transparent
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    bool WordWrap = true;
    bool CanGrow = false;
    bool Shrink = false; // lines are kept and the font gets smaller until the widest fits
    QString Format;      // applied to the values of the holes: "#,##0.00" or "dd mmmm yyyy"
    ReportFrame Frame;
    // Picture: an expression (field, variable) or a file name.
    QString Source;
    QString File;
    bool KeepAspect = true;
    // Line and rectangle.
    double LineWidth = 0.2; // mm
    // Check box: an expression whose truth ticks the box.
    QString Checked;
    // Chart; its title is Text (with [expression] holes).
    ReportChart Chart;
    // Any kind: repeated per dataset column when active.
    ReportRepeat Repeat;

    bool operator==(const ReportObject&) const = default;
};

struct ReportBand
{
    ReportBandType Type = ReportBandType::MasterData;
    QString Name;
    double Height = 6; // mm
    bool CanGrow = false;
    bool KeepTogether = false; // a group header stays with the first row under it
    bool NewPageBefore = false;
    bool NewPageAfter = false;
    QString Visible;           // expression; empty: always
    QString Condition;         // group header: the key expression
    QString Group;             // group footer: the name of its group header
    bool RepeatHeader = false; // group header: printed again after a page break
    QList<ReportObject> Objects;

    bool operator==(const ReportBand&) const = default;
};

struct ReportPageSetup
{
    QString Size = QStringLiteral("A4"); // A4, A5, Letter, Custom, Roll
    double Width = 210;                  // mm (portrait); a roll's paper width
    double Height = 297;                 // mm; ignored for a roll
    bool Landscape = false;
    double MarginLeft = 10;
    double MarginTop = 10;
    double MarginRight = 10;
    double MarginBottom = 10;

    bool isRoll() const { return Size.compare(QLatin1String("Roll"), Qt::CaseInsensitive) == 0; }
    double pageWidth() const { return Landscape && !isRoll() ? Height : Width; }
    double pageHeight() const { return Landscape && !isRoll() ? Width : Height; }
    double bodyWidth() const { return pageWidth() - MarginLeft - MarginRight; }
    // Sets Width and Height from a named size (A4, A5, Letter); unknown names keep them.
    void applySize(const QString& size);

    bool operator==(const ReportPageSetup&) const = default;
};

struct ReportTemplate
{
    QString Title;
    ReportPageSetup Page;
    QString DecimalSeparator = QStringLiteral(",");
    QString ThousandSeparator = QStringLiteral(".");
    QList<ReportBand> Bands;

    bool operator==(const ReportTemplate&) const = default;

    // The names of all objects, to make new unique ones.
    QString uniqueObjectName(const QString& prefix) const;
    QString uniqueBandName(const QString& prefix) const;
    const ReportBand* band(ReportBandType type) const;
};

QString bandTypeName(ReportBandType type);
bool bandTypeFromName(const QString& name, ReportBandType* type);
QString objectTypeName(ReportObjectType type);
bool objectTypeFromName(const QString& name, ReportObjectType* type);
// Bands in the order a page shows them (for the designer and for a new template).
int bandTypeOrder(ReportBandType type);
