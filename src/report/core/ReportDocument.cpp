/*
 * Implements item storage and the text dump of a laid-out document. An item keeps its lines as one
 * string, with a line feed between lines, plus a count. The line functions here read, rebuild or
 * cut that string through ReportItemLines views. Images and charts live in a separately allocated
 * extra block, which is created only when a non-empty one is first set. Items built without a
 * style share one default style. dump() walks pages and items to write one text line per text,
 * picture or check box, and a block of lines per chart.
 */
#include "ReportDocument.h"

ReportItemStyle::ReportItemStyle(const ReportObject& object, const QFont& font)
    : Type(object.Type), Align(object.Align), LineWidth(object.LineWidth), Font(font),
      Color(object.Color), Fill(object.Fill), Frame(object.Frame), Object(object.Name),
      Format(object.Format)
{
}

namespace {

// Made once on first use and shared by every default-constructed item, so such items allocate no
// style. editStyle() on one of them detaches its own copy through QSharedDataPointer.
const ReportItemStyleRef& DefaultStyle()
{
    static const ReportItemStyleRef style(new ReportItemStyle);
    return style;
}

} // namespace

ReportItem::ReportItem() : fStyle(DefaultStyle()) {}

ReportItem ReportItem::FromObject(const ReportObject& object, const QFont& font)
{
    return ReportItem(ReportItemStyleRef(new ReportItemStyle(object, font)), object.Geometry);
}

QStringList ReportItem::lineList() const
{
    QStringList list;
    list.reserve(fLineCount);
    // A single line is held exactly as given, even if it contains line feeds, so it is copied
    // whole rather than split.
    if (fLineCount == 1)
        list << fLines;
    else
        for (QStringView line : lines())
            list << line.toString();
    return list;
}

QString ReportItem::joinedLines(QStringView separator) const
{
    // With one line, no lines or a line-feed separator, the stored text is already the answer.
    // Example: lines "a" and "b" joined by " / " reserve 3 + 1 * 2 = 5 characters, giving "a / b".
    if (fLineCount <= 1 || separator == u"\n") return fLines;
    QString joined;
    joined.reserve(fLines.size() + (fLineCount - 1) * (separator.size() - 1));
    bool first = true;
    for (QStringView line : lines()) {
        if (!first) joined += separator;
        joined += line;
        first = false;
    }
    return joined;
}

QString ReportItem::line(int index) const
{
    if (index < 0 || index >= fLineCount) return QString();
    if (fLineCount == 1) return fLines;
    // Counts index down while walking the views; only the wanted line is copied into a QString.
    for (QStringView line : lines())
        if (index-- == 0) return line.toString();
    return QString();
}

void ReportItem::setLines(const QStringList& lines)
{
    fLineCount = int(lines.size());
    // An empty list gives count 0 and an empty text. One line is stored as it is, and several are
    // joined by line feeds.
    fLines = fLineCount == 1 ? lines.first() : lines.join(QLatin1Char('\n'));
}

void ReportItem::setLine(const QString& line)
{
    fLineCount = 1;
    fLines = line;
}

void ReportItem::clearLines()
{
    fLineCount = 0;
    fLines = QString();
}

void ReportItem::keepLines(int count)
{
    // Asking for as many lines as there are, or more, changes nothing; zero or fewer clears them
    // all.
    if (count >= fLineCount) return;
    if (count <= 0) return clearLines();
    qsizetype end = -1;
    // Each pass finds the next line feed after the previous one, so end lands on the feed that
    // follows line count. Example: "a\nb\nc" with count 2 finds feeds at 1 and then 3, and
    // truncating at 3 leaves "a\nb".
    for (int i = 0; i < count; ++i)
        end = fLines.indexOf(QLatin1Char('\n'), end + 1);
    fLines.truncate(end);
    fLineCount = count;
}

const QImage& ReportItem::image() const
{
    // A static empty image keeps the returned reference valid for items that have no extra block.
    static const QImage none;
    return fExtra ? fExtra->Image : none;
}

void ReportItem::setImage(const QImage& image)
{
    // A null image on an item without an extra block allocates nothing. On an item that has one,
    // the image is replaced and the block stays, and a block shared with copies is detached first.
    if (!fExtra && image.isNull()) return;
    if (!fExtra) fExtra = new ReportItemExtra;
    fExtra->Image = image;
}

const QSharedPointer<const ReportChartOut>& ReportItem::chart() const
{
    // Same shared-empty trick as image(), so the reference outlives the call.
    static const QSharedPointer<const ReportChartOut> none;
    return fExtra ? fExtra->Chart : none;
}

void ReportItem::setChart(const QSharedPointer<const ReportChartOut>& chart)
{
    // Same rule as setImage(): clearing a chart never allocates, and setting one detaches a shared
    // block.
    if (!fExtra && !chart) return;
    if (!fExtra) fExtra = new ReportItemExtra;
    fExtra->Chart = chart;
}

// Charts as their figures: a category line and a line per series.
QString ReportDocument::dump() const
{
    QString out;
    // Pages are numbered from 1, with their size in mm to one decimal.
    for (int p = 0; p < Pages.size(); ++p) {
        const ReportPageOut& page = Pages.at(p);
        out += QStringLiteral("== page %1 (%2 x %3 mm)\n")
                   .arg(p + 1)
                   .arg(page.Size.width(), 0, 'f', 1)
                   .arg(page.Size.height(), 0, 'f', 1);
        for (const ReportItem& item : page.Items) {
            const ReportItemStyle& style = item.style();
            const ReportChartOut* chart = item.chart().get();
            // A chart-type item without chart data falls through to the checks below. Since it is
            // not text, picture or check box, it writes nothing.
            if (style.Type == ReportObjectType::Chart && chart) {
                out += QStringLiteral("%1 %2 %3: <chart %4 \"%5\">\n")
                           .arg(bandTypeName(style.Band), style.Object)
                           .arg(item.Rect.top(), 0, 'f', 1)
                           .arg(chartKindName(chart->Kind), chart->Title);
                out += QStringLiteral("  kategori: %1\n")
                           .arg(chart->Categories.join(QStringLiteral(" | ")));
                for (int s = 0; s < chart->Series.size(); ++s) {
                    QStringList values;
                    // Values.value(s) gives an empty list when a series has no row of values, so
                    // its line then lists no figures.
                    for (double value : chart->Values.value(s))
                        values << QString::number(value, 'f', 2);
                    out += QStringLiteral("  %1: %2\n")
                               .arg(chart->Series.at(s), values.join(QStringLiteral(" | ")));
                }
                continue;
            }
            // Items of any other kind write nothing.
            if (style.Type != ReportObjectType::Text && style.Type != ReportObjectType::Picture &&
                style.Type != ReportObjectType::CheckBox)
                continue;
            // Pictures show only their pixel size, check boxes [x] or [ ], and texts their lines
            // joined by " / ".
            QString text = style.Type == ReportObjectType::Picture
                               ? QStringLiteral("<picture %1x%2>")
                                     .arg(item.image().width())
                                     .arg(item.image().height())
                           : style.Type == ReportObjectType::CheckBox
                               ? (item.Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"))
                               : item.joinedLines(u" / ");
            out += QStringLiteral("%1 %2 %3: %4\n")
                       .arg(bandTypeName(style.Band), style.Object)
                       .arg(item.Rect.top(), 0, 'f', 1)
                       .arg(text);
        }
    }
    return out;
}
