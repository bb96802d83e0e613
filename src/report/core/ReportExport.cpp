/*
 * Writes a laid-out document as PDF, spreadsheet, CSV, OpenDocument text or one image per page,
 * chosen by file extension in byExtension(). The spreadsheet, plain-row and OpenDocument exports
 * share lines(). It groups each page's text items into band lines by band instance and
 * half-millimetre top edge, and collects every distinct half-millimetre left edge as a column.
 * placeCharts() then counts how many of those lines come before each chart, so charts can be
 * slotted in between rows. Page headers, page footers and column headers are taken from the first
 * page only. CSV and OpenDocument bytes are written through QSaveFile, and detected failures are
 * raised as ReportError naming the file.
 */
#include "ReportExport.h"

#include "ReportPdf.h"

#include "ReportError.h"
#include "ReportFormat.h"
#include "ReportPainter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPdfWriter>
#include <QSaveFile>
#include <xlsxwriter.h>
#include <zip.h>

#include <cmath>
#include <tuple>

namespace {

// Bands the layout repeats on every page. The table exports skip them after the first page (p >
// 0), so their text appears once.
bool repeatedBand(ReportBandType band)
{
    return band == ReportBandType::PageHeader || band == ReportBandType::PageFooter ||
           band == ReportBandType::ColumnHeader;
}

// One text item of a band line together with its left edge in mm, used to order the line from left
// to right.
struct Cell
{
    double X;
    const ReportItem* Item;
};

// Band lines in document order: items grouped by band instance and top edge; where: the
// page and top edge of each line.
QList<QList<Cell>> lines(const ReportDocument& document, QList<double>* columns,
                         QList<QPair<int, double>>* where = nullptr)
{
    // Keys are rounded to half millimetres (x * 2). Items of the same band instance whose tops
    // round alike form one line: tops of 10.1 and 10.2 mm both give key 20.
    QList<QList<Cell>> result;
    // Column positions from all pages, as half-millimetre keys; the map keeps them sorted and
    // unique, and its values are unused.
    QMap<long long, int> columnSet;
    for (int p = 0; p < document.Pages.size(); ++p) {
        QMap<QPair<int, long long>, QList<Cell>> rows;
        QList<QPair<int, long long>> order;
        for (const ReportItem& item : document.Pages.at(p).Items) {
            // Only text items with lines take part; pictures, charts, check boxes and empty texts
            // are left out.
            if (item.style().Type != ReportObjectType::Text || !item.hasLines()) continue;
            if (p > 0 && repeatedBand(item.style().Band)) continue;
            const QPair<int, long long> key(item.BandSerial, llround(item.Rect.top() * 2));
            // order records each key once, in the order it was first seen, before being sorted.
            if (!rows.contains(key)) order.append(key);
            rows[key].append({item.Rect.left(), &item});
            columnSet.insert(llround(item.Rect.left() * 2), 0);
        }
        // Lines run from top to bottom; lines at the same top edge go by band serial, lowest
        // first.
        std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        for (const auto& key : order) {
            QList<Cell> cells = rows.value(key);
            std::sort(cells.begin(), cells.end(),
                      [](const Cell& a, const Cell& b) { return a.X < b.X; });
            result.append(cells);
            // where is filled in step with result, holding the page and the top edge turned back
            // into mm (key / 2).
            if (where) where->append({p, key.second / 2.0});
        }
    }
    if (columns) {
        columns->clear();
        // Map keys come out ascending, so columns are sorted by left edge.
        for (auto it = columnSet.cbegin(); it != columnSet.cend(); ++it)
            columns->append(it.key() / 2.0);
    }
    return result;
}

int columnOf(const QList<double>& columns, double x)
{
    // Uses the same half-millimetre rounding as lines(), so a cell's X always finds its column.
    // Any other x falls back to column 0.
    const long long key = llround(x * 2);
    for (int i = 0; i < columns.size(); ++i)
        if (llround(columns.at(i) * 2) == key) return i;
    return 0;
}

QString csvField(const QString& text)
{
    // Text with no comma, quote, CR or LF is written as it is. Otherwise inner quotes are doubled
    // and the field is quoted: a"b becomes "a""b".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void writeFile(const QString& fileName, const QByteArray& data)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit(). A failed
    // write therefore leaves any earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw ReportError(
            QStringLiteral("File %1 tidak dapat ditulis: %2").arg(fileName, file.errorString()));
}

QString xmlEscape(const QString& text)
{
    // Escapes &, <, > and the double quote. That covers both text nodes and the double-quoted
    // attributes written by odt().
    return text.toHtmlEscaped();
}

// Builds a zip in memory with libzip. The first entry is stored uncompressed, the rest
// deflated: an OpenDocument reader finds the "mimetype" entry uncompressed at the start.
// The bytes go to the file through QSaveFile, so a failed export never leaves half a file.
QByteArray zipPackage(const QList<QPair<QString, QByteArray>>& entries, const QString& fileName)
{
    // Builds the ReportError for a libzip failure, with the file name and the library's reason.
    const auto failure = [&](const char* reason) {
        return ReportError(QStringLiteral("File %1 tidak dapat ditulis: %2")
                               .arg(fileName, QString::fromUtf8(reason)));
    };
    zip_error_t error;
    zip_error_init(&error);
    // A growable memory buffer, empty at first, receives the archive; ZIP_TRUNCATE makes the
    // archive start empty.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    // No archive owns the buffer yet, so it is freed here when it exists.
    if (!archive) {
        const ReportError failed = failure(zip_error_strerror(&error));
        zip_error_fini(&error);
        if (buffer) zip_source_free(buffer);
        throw failed;
    }
    zip_error_fini(&error);
    // Closing the archive would free the buffer with it; its bytes are read afterwards.
    zip_source_keep(buffer);
    // Discards the archive without writing it, frees the kept buffer and returns the error for the
    // caller to throw.
    const auto abandon = [&] {
        const ReportError failed = failure(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(buffer);
        return failed;
    };
    for (int i = 0; i < entries.size(); ++i) {
        const QByteArray name = entries.at(i).first.toUtf8();
        const QByteArray& data = entries.at(i).second;
        // Not copied: libzip reads the bytes at zip_close, while the entries still live.
        zip_source_t* source =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source) throw abandon();
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        // A source not yet added to the archive still has to be freed by the caller.
        if (index < 0) {
            zip_source_free(source);
            throw abandon();
        }
        // Entry 0 is stored and every later entry is deflated, so callers must put "mimetype"
        // first.
        if (zip_set_file_compression(archive, zip_uint64_t(index),
                                     i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) < 0)
            throw abandon();
    }
    // zip_close writes all entries into the buffer; if it fails, abandon frees what is left.
    if (zip_close(archive) < 0) throw abandon();

    QByteArray bytes;
    // read stays -1 if the buffer cannot be opened, ends at 0 after the last chunk, and is
    // negative on a read error. Any value other than 0 throws below.
    zip_int64_t read = -1;
    if (zip_source_open(buffer) == 0) {
        char chunk[16384];
        while ((read = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, qsizetype(read));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (read < 0) throw failure("arsip zip tidak dapat dibaca kembali");
    return bytes;
}

// Text copied as it is into a spreadsheet number format.
QString excelLiteral(const QString& text)
{
    // Empty text stays empty, so no "" is added. Inner double quotes are removed so that they
    // cannot end the quoted run early: Rp becomes "Rp".
    if (text.isEmpty()) return text;
    QString plain = text;
    plain.remove(QLatin1Char('"'));
    return QLatin1Char('"') + plain + QLatin1Char('"');
}

// The spreadsheet's number format for one of our number pictures: the digit part reads the
// same in both, the text around it is quoted. Empty when the picture groups no thousands
// and has no decimals (the cell keeps the general format).
QString excelNumberFormat(const QString& picture)
{
    QStringList out;
    bool plain = true;
    // Each ;-separated section, such as the positive and negative forms, is converted on its own
    // and joined back with ;.
    for (const QString& section : picture.split(QLatin1Char(';'))) {
        int first = -1;
        int last = -1;
        ReportFormat::numberSpan(section, &first, &last);
        // A section with no digit part is quoted whole as text.
        if (first < 0) {
            out << excelLiteral(section);
            continue;
        }
        const QString core = section.mid(first, last - first + 1);
        const QString prefix = section.left(first);
        const QString suffix = section.mid(last + 1);
        // plain stays true only while every digit part has neither ',' nor '.' and no text around
        // it. For example, a picture that is only its digits gives an empty result.
        if (core.contains(QLatin1Char(',')) || core.contains(QLatin1Char('.')) ||
            !prefix.isEmpty() || !suffix.isEmpty())
            plain = false;
        // Single quotes in the text around the digits are dropped before that text is
        // double-quoted. If numberSpan gives "#,##0" after a prefix "Rp ", the section becomes "Rp
        // "#,##0.
        const auto unquoted = [](QString text) {
            text.remove(QLatin1Char('\''));
            return text;
        };
        out << excelLiteral(unquoted(prefix)) + core + excelLiteral(unquoted(suffix));
    }
    return plain ? QString() : out.join(QLatin1Char(';'));
}

// The spreadsheet's date format for one of our date pictures. Both know yyyy, mm, dd, hh and
// ss, and both read "m" right after an hour as minutes; our "n" minutes become "m". Names of
// months and days are shown in Indonesian through the locale code.
QString excelDateFormat(const QString& picture)
{
    // Letters are matched on a lowercased copy, while literal text is copied from the original so
    // its case is kept.
    const QString lower = picture.toLower();
    QString out;
    bool names = false;
    int i = 0;
    while (i < lower.size()) {
        const QChar c = lower.at(i);
        // A run in single or double quotes, up to the same quote or the end, becomes one quoted
        // literal; i then steps past the closing quote.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = int(picture.indexOf(picture.at(i), i + 1));
            if (end < 0) end = int(picture.size());
            out += excelLiteral(picture.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // n is the length of the run of one letter: "dddd" gives n = 4.
        int n = 0;
        while (i + n < lower.size() && lower.at(i + n) == c)
            ++n;
        if (c == QLatin1Char('y')) {
            // y or yy give yy; three or more give yyyy.
            out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (c == QLatin1Char('m') || c == QLatin1Char('d')) {
            // Three or more m or d letters stand for names (mmm, dddd) and switch on the locale
            // prefix. Runs longer than 4 are cut to 4.
            if (n >= 3) names = true;
            out += QString(qMin(n, 4), c);
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            out += QString(qMin(n, 2), c);
        } else if (c == QLatin1Char('n')) {
            // Our n minutes become m. Example: "dd/mm/yyyy hh:nn" becomes "dd/mm/yyyy hh:mm".
            out += QString(qMin(n, 2), QLatin1Char('m'));
        } else if (c == QLatin1Char('z')) {
            // Milliseconds become three decimal digits whatever the run's length.
            out += QStringLiteral("000");
        } else if (QStringLiteral(" /:-.,()").contains(c)) {
            // Separators pass through unquoted; any other character run is quoted as text.
            out += picture.mid(i, n);
        } else {
            out += excelLiteral(picture.mid(i, n));
        }
        i += n;
    }
    return names ? QStringLiteral("[$-421]") + out : out;
}

// A date cell's format: from the object's picture, or the one the default display uses.
QString excelDateFormat(const QVariant& value, const QString& picture)
{
    // A number picture describes no date, so it falls back to a default chosen by the value's
    // type, as an empty picture does.
    if (!picture.isEmpty() && !ReportFormat::isNumberPicture(picture))
        return excelDateFormat(picture);
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QStringLiteral("dd/mm/yyyy");
    case QMetaType::QTime:
        return QStringLiteral("hh:mm:ss");
    default:
        // Date-times, and anything else treated as a date, show the date only when the time is
        // exactly midnight.
        return value.toDateTime().time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                        : QStringLiteral("dd/mm/yyyy hh:mm:ss");
    }
}

lxw_datetime excelDateTime(const QVariant& value)
{
    const QDateTime when = ReportFormat::toDateTime(value);
    lxw_datetime out{};
    if (value.typeId() != QMetaType::QTime) {
        out.year = when.date().year();
        out.month = when.date().month();
        out.day = when.date().day();
    }
    // A time alone is a time of day without a date (all zero), as the spreadsheet keeps it.
    out.hour = when.time().hour();
    out.min = when.time().minute();
    // Milliseconds become fractional seconds: 5 s 250 ms gives 5.25.
    out.sec = when.time().second() + when.time().msec() / 1000.0;
    return out;
}

// A chart where the spreadsheet export finds it: after the lines above it on its page.
struct PlacedChart
{
    const ReportItem* Item;
    int Line; // the number of band lines before it
};

QList<PlacedChart> placeCharts(const ReportDocument& document,
                               const QList<QPair<int, double>>& where)
{
    // A chart's Line is the number of band lines on earlier pages, or higher on its own page.
    // Because where is in document order, the while loop stops at the first line that does not
    // qualify.
    QList<PlacedChart> placed;
    for (int p = 0; p < document.Pages.size(); ++p)
        for (const ReportItem& item : document.Pages.at(p).Items) {
            if (item.style().Type != ReportObjectType::Chart || !item.chart()) continue;
            if (p > 0 && repeatedBand(item.style().Band)) continue;
            int line = 0;
            // Lines less than 0.01 mm above the chart's top are not counted, so a line level with
            // the chart comes after it.
            while (line < where.size() &&
                   (where.at(line).first < p ||
                    (where.at(line).first == p && where.at(line).second < item.Rect.top() - 0.01)))
                ++line;
            placed.append({&item, line});
        }
    // Items on a page are not in top order, so the charts are sorted. stable_sort keeps page and
    // item order among charts at the same line.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlacedChart& a, const PlacedChart& b) { return a.Line < b.Line; });
    return placed;
}

// A chart's figures as a table: categories down, a column per series. A pie of several
// series over one category shows the split between the series, so there the series are
// the categories of its one column.
struct ChartTable
{
    QStringList Categories;
    QStringList Series;
    QList<QList<double>> Values;
};

ChartTable chartTable(const ReportChartOut& chart)
{
    // Example: a pie with one category and series A = 3, B = 5 becomes the categories A and B with
    // one column named by the title, holding 3 and 5. With no categories at all, value(0) gives 0
    // for each series.
    ChartTable table{chart.Categories, chart.Series, chart.Values};
    if (chart.Kind == ReportChartKind::Pie && chart.Categories.size() <= 1 &&
        chart.Series.size() > 1) {
        table.Categories = chart.Series;
        table.Series = {chart.Title};
        QList<double> totals;
        for (const QList<double>& series : chart.Values)
            totals << series.value(0);
        table.Values = {totals};
    }
    return table;
}

lxw_color_t excelColor(const QColor& color)
{
    // Keeps the red, green and blue bytes of the QRgb and drops alpha.
    return lxw_color_t(color.rgb() & 0xffffff);
}

// The reference of a cell range on the data sheet, as a chart formula names it.
QByteArray chartRange(int firstRow, int column, int lastRow)
{
    // Absolute references on the chart data sheet, with zero-based rows and columns: rows 2 to 4
    // of column 1 give $B$3:$B$5.
    char first[16];
    char last[16];
    lxw_rowcol_to_cell_abs(first, lxw_row_t(firstRow), lxw_col_t(column), 1, 1);
    lxw_rowcol_to_cell_abs(last, lxw_row_t(lastRow), lxw_col_t(column), 1, 1);
    return QByteArray("='Data Grafik'!") + first + ':' + last;
}

// Writes the chart's figures on the data sheet from row on and returns the chart that reads
// them; row moves past the table.
lxw_chart* spreadsheetChart(lxw_workbook* workbook, lxw_worksheet* data, lxw_format* bold,
                            lxw_format* whole, lxw_format* fraction, const ReportChartOut& chart,
                            int* row)
{
    const ChartTable table = chartTable(chart);
    // A single fraction anywhere puts the whole table in the two-decimal format; otherwise every
    // figure is shown as a whole number.
    bool integral = true;
    for (const QList<double>& values : table.Values)
        for (double value : values)
            integral = integral && value == std::floor(value);
    lxw_format* amount = integral ? whole : fraction;
    // Layout from *row: title, header row, then one row per category. With 3 categories from row
    // 0, the title goes on row 0, the header on row 1 and the figures on rows 2 to 4. *row then
    // becomes 6, leaving one blank row.
    const int top = *row;
    const QByteArray title = chart.Title.toUtf8();
    if (!title.isEmpty()) worksheet_write_string(data, lxw_row_t(top), 0, title.constData(), bold);
    const int header = top + 1;
    worksheet_write_string(data, lxw_row_t(header), 0, "Kategori", bold);
    const int first = header + 1;
    const int last = first + int(table.Categories.size()) - 1;
    for (int c = 0; c < table.Categories.size(); ++c)
        worksheet_write_string(data, lxw_row_t(first + c), 0,
                               table.Categories.at(c).toUtf8().constData(), nullptr);
    // Any kind other than pie or line becomes a column chart.
    const uint8_t type = chart.Kind == ReportChartKind::Pie    ? LXW_CHART_PIE
                         : chart.Kind == ReportChartKind::Line ? LXW_CHART_LINE
                                                               : LXW_CHART_COLUMN;
    lxw_chart* made = workbook_add_chart(workbook, type);
    for (int s = 0; s < table.Series.size(); ++s) {
        const int column = s + 1;
        worksheet_write_string(data, lxw_row_t(header), lxw_col_t(column),
                               table.Series.at(s).toUtf8().constData(), bold);
        for (int c = 0; c < table.Categories.size(); ++c)
            worksheet_write_number(data, lxw_row_t(first + c), lxw_col_t(column),
                                   table.Values.at(s).value(c), amount);
        // Without categories there is no range to read, so the header and figures are written but
        // no series is added.
        if (table.Categories.isEmpty()) continue;
        lxw_chart_series* series = chart_add_series(made, chartRange(first, 0, last).constData(),
                                                    chartRange(first, column, last).constData());
        // The series takes its name from its header cell, so renaming that cell renames the
        // series.
        chart_series_set_name_range(series, "Data Grafik", lxw_row_t(header), lxw_col_t(column));
        // Colours are set only for bars and lines, whose colours are per series. A pie keeps the
        // spreadsheet's own slice colours.
        if (chart.Kind != ReportChartKind::Pie && s < chart.Colors.size()) {
            lxw_chart_fill fill{};
            fill.color = excelColor(chart.Colors.at(s));
            lxw_chart_line line{};
            line.color = fill.color;
            if (chart.Kind == ReportChartKind::Line)
                chart_series_set_line(series, &line);
            else
                chart_series_set_fill(series, &fill);
        }
    }
    if (!title.isEmpty())
        chart_title_set_name(made, title.constData());
    else
        chart_title_off(made);
    // A single series outside a pie gets no legend; a pie always has one to name its slices.
    if (table.Series.size() <= 1 && chart.Kind != ReportChartKind::Pie)
        chart_legend_set_position(made, LXW_CHART_LEGEND_NONE);
    else
        chart_legend_set_position(made, LXW_CHART_LEGEND_BOTTOM);
    *row = last + 2;
    return made;
}

} // namespace

void ReportExport::pdf(const ReportDocument& document, const QString& fileName)
{
    // ReportPdf::write is tried first. Only when it returns false is the document painted through
    // QPdfWriter at 600 dpi.
    if (ReportPdf::write(document, fileName)) return;
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(document.Title);
    writer.setCreator(QStringLiteral("Sorvana"));
    try {
        ReportPainter::print(document, writer);
    } catch (const ReportError&) {
        // A painting error is replaced by one that names only the file.
        throw ReportError(QStringLiteral("File %1 tidak dapat ditulis").arg(fileName));
    }
}

QList<QStringList> ReportExport::textRows(const ReportDocument& document)
{
    QList<double> columns;
    // Each band line becomes one row of cell texts from left to right, with multi-line texts
    // joined by spaces.
    const QList<QList<Cell>> rows = lines(document, &columns);
    QList<QStringList> result;
    for (const QList<Cell>& cells : rows) {
        QStringList row;
        for (const Cell& cell : cells)
            row << cell.Item->joinedLines(u" ");
        result.append(row);
    }
    return result;
}

void ReportExport::xlsx(const ReportDocument& document, const QString& fileName)
{
    QList<double> columns;
    QList<QPair<int, double>> where;
    const QList<QList<Cell>> rows = lines(document, &columns, &where);
    const QList<PlacedChart> charts = placeCharts(document, where);
    // The path is converted with the file system's encoding for the C library.
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new(path.constData());
    if (!workbook) throw ReportError(QStringLiteral("File %1 tidak dapat ditulis").arg(fileName));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Laporan");
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // Formats by their format text and boldness; libxlsxwriter keeps them until the close.
    QMap<QPair<QString, bool>, lxw_format*> formats;
    // An empty format gives the shared bold format or none. Otherwise one format per (text, bold)
    // pair is made on first need and reused by every later cell.
    const auto format = [&](const QString& numberFormat, bool isBold) -> lxw_format* {
        if (numberFormat.isEmpty()) return isBold ? bold : nullptr;
        lxw_format*& made = formats[qMakePair(numberFormat, isBold)];
        if (!made) {
            made = workbook_add_format(workbook);
            format_set_num_format(made, numberFormat.toUtf8().constData());
            if (isBold) format_set_bold(made);
        }
        return made;
    };
    // A column's width is half the mm gap to the next column's left edge, bounded to 4 to 60.
    // Columns at 10 and 40 mm give 15, and the last column assumes a 30 mm gap, which also gives
    // 15.
    for (int c = 0; c < columns.size(); ++c) {
        const double next = c + 1 < columns.size() ? columns.at(c + 1) : columns.at(c) + 30;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             qBound(4.0, (next - columns.at(c)) / 2.0, 60.0), nullptr);
    }
    // Charts float over the sheet: each gets empty rows of its height where it stands
    // among the lines, and reads its figures from a sheet of their own.
    lxw_worksheet* chartData = nullptr;
    lxw_format* whole = nullptr;
    lxw_format* fraction = nullptr;
    int chartRow = 0;
    int next = 0;   // the next chart to place
    int offset = 0; // the rows the charts so far took
    // Inserts before band line line every chart whose Line is at most line. next and offset carry
    // over between calls, so each chart is placed once and later rows move down.
    const auto placeChartsBefore = [&](int line) {
        for (; next < charts.size() && charts.at(next).Line <= line; ++next) {
            // A chart without points (a period without data) has nothing a spreadsheet
            // chart could read: it is left out.
            const ChartTable table = chartTable(*charts.at(next).Item->chart());
            if (table.Categories.isEmpty() || table.Series.isEmpty()) continue;
            // The data sheet and its two number formats are made for the first chart only, so a
            // workbook without usable charts has one sheet.
            if (!chartData) {
                chartData = workbook_add_worksheet(workbook, "Data Grafik");
                whole = workbook_add_format(workbook);
                format_set_num_format(whole, "#,##0");
                fraction = workbook_add_format(workbook);
                format_set_num_format(fraction, "#,##0.00");
                worksheet_set_column(chartData, 0, 0, 24, nullptr);
            }
            const ReportItem& item = *charts.at(next).Item;
            lxw_chart* chart = spreadsheetChart(workbook, chartData, bold, whole, fraction,
                                                *item.chart(), &chartRow);
            // Sizes in pixels at 96 dpi; a new chart is 480 x 288, a row 20 pixels high.
            const double width = item.Rect.width() / 25.4 * 96;
            const double height = item.Rect.height() / 25.4 * 96;
            lxw_chart_options options{};
            options.x_scale = width / 480;
            options.y_scale = height / 288;
            // The sheet row is the line's index plus the rows that earlier charts took.
            worksheet_insert_chart_opt(sheet, lxw_row_t(line + offset), 0, chart, &options);
            // The chart's rows are its height / 20 rounded up, plus one blank row. A chart 76.2 mm
            // high is 288 pixels and takes 15 + 1 = 16 rows.
            offset += int(std::ceil(height / 20)) + 1;
        }
    };
    for (int r = 0; r < rows.size(); ++r) {
        placeChartsBefore(r);
        int lastColumn = -1;
        const int sheetRow = r + offset;
        for (const Cell& cell : rows.at(r)) {
            int column = columnOf(columns, cell.X);
            // A cell that maps to the same or an earlier column as the cell before it is pushed
            // one column right, so no cell overwrites another.
            if (column <= lastColumn) column = lastColumn + 1;
            lastColumn = column;
            const ReportItem& item = *cell.Item;
            const QVariant& value = item.Value;
            const bool isBold = item.style().Font.bold();
            // An invalid or null value writes the cell as text from its lines.
            const bool present = value.isValid() && !value.isNull();
            const bool date =
                present && ReportFormat::isDate(value) && ReportFormat::toDateTime(value).isValid();
            // Strings and booleans stay text even when convertible. So do values whose string is
            // empty and numbers that are not finite, such as NaN.
            const bool numeric = present && !date && value.typeId() != QMetaType::QString &&
                                 value.typeId() != QMetaType::Bool && value.canConvert<double>() &&
                                 !value.toString().isEmpty() && std::isfinite(value.toDouble());
            if (date) {
                lxw_datetime when = excelDateTime(value);
                worksheet_write_datetime(
                    sheet, lxw_row_t(sheetRow), lxw_col_t(column), &when,
                    format(excelDateFormat(value, item.style().Format), isBold));
            } else if (numeric) {
                // Amounts keep the thousands grouping their picture shows; counts, years
                // and numbers shown without a picture keep the general format.
                const QString numberFormat = ReportFormat::isNumberPicture(item.style().Format)
                                                 ? excelNumberFormat(item.style().Format)
                                                 : QString();
                worksheet_write_number(sheet, lxw_row_t(sheetRow), lxw_col_t(column),
                                       value.toDouble(), format(numberFormat, isBold));
            } else {
                // Text cells take only bold from their style, never a number format.
                const QByteArray text = item.joinedLines(u" ").toUtf8();
                worksheet_write_string(sheet, lxw_row_t(sheetRow), lxw_col_t(column),
                                       text.constData(), isBold ? bold : nullptr);
            }
        }
    }
    // Charts below the last band line go after all rows.
    placeChartsBefore(int(rows.size()));
    // The file is written only here, and errors from earlier calls are reported by this close as
    // well.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("File %1 tidak dapat ditulis: %2")
                              .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
}

QString ReportExport::csvText(const ReportDocument& document)
{
    QString out;
    // Set once the first page with column-header items has written its header line; later headers
    // are then ignored.
    bool header = false;
    // A row is a master data band instance; a recap template without one has its figures in
    // group and summary bands, so there a row is each line of those bands instead.
    QMap<int, QList<const ReportItem*>> dataRows;
    QList<int> order;
    using LineKey = std::tuple<int, long long, int>; // page, top edge, band instance
    QMap<LineKey, QList<const ReportItem*>> recapRows;
    for (int p = 0; p < document.Pages.size(); ++p) {
        QList<const ReportItem*> headerItems;
        for (const ReportItem& item : document.Pages.at(p).Items) {
            if (item.style().Type != ReportObjectType::Text) continue;
            switch (item.style().Band) {
            case ReportBandType::ColumnHeader:
                if (!header) headerItems.append(&item);
                break;
            case ReportBandType::MasterData:
                // order keeps each band instance in the order first seen. Items of one instance on
                // several pages are collected under its serial.
                if (!dataRows.contains(item.BandSerial)) order.append(item.BandSerial);
                dataRows[item.BandSerial].append(&item);
                break;
            case ReportBandType::GroupHeader:
            case ReportBandType::GroupFooter:
            case ReportBandType::ReportSummary:
                // Recap lines use the same half-millimetre top key as lines(); texts without lines
                // are left out.
                if (item.hasLines())
                    recapRows[LineKey(p, llround(item.Rect.top() * 2), item.BandSerial)].append(
                        &item);
                break;
            default:
                break;
            }
        }
        if (!headerItems.isEmpty()) {
            // Header fields go by left edge, the same way as the data fields below.
            std::sort(headerItems.begin(), headerItems.end(),
                      [](const ReportItem* a, const ReportItem* b) {
                          return a->Rect.left() < b->Rect.left();
                      });
            QStringList fields;
            for (const ReportItem* item : headerItems)
                fields << csvField(item->joinedLines(u" "));
            out += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
            header = true;
        }
    }
    QList<QList<const ReportItem*>> rows;
    // Master data rows win: when there are any, group and summary lines are not written at all.
    if (!order.isEmpty()) {
        for (int serial : order)
            rows.append(dataRows.value(serial));
    } else {
        // QMap gives its values in key order, so recap rows come by page, then top edge, then band
        // instance.
        rows = recapRows.values();
    }
    for (QList<const ReportItem*>& items : rows) {
        // Items go by left edge, then by top edge for items stacked in one column. stable_sort
        // keeps page order for exact ties.
        std::stable_sort(items.begin(), items.end(), [](const ReportItem* a, const ReportItem* b) {
            return a->Rect.left() != b->Rect.left() ? a->Rect.left() < b->Rect.left()
                                                    : a->Rect.top() < b->Rect.top();
        });
        QStringList fields;
        for (const ReportItem* item : items)
            fields << csvField(item->joinedLines(u" "));
        out += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return out;
}

void ReportExport::csv(const ReportDocument& document, const QString& fileName)
{
    // Encoded as UTF-8 without a byte order mark.
    writeFile(fileName, csvText(document).toUtf8());
}

void ReportExport::odt(const ReportDocument& document, const QString& fileName)
{
    QString body;
    int lastPage = -1;
    QList<double> columns;
    // Charts become pictures of themselves, drawn by the painter as on the page.
    QList<QPair<QString, QByteArray>> pictures;
    QString pictureEntries;
    // Renders the chart at 150 dpi to PNG and names it by its running number. It also adds a
    // manifest entry and a paragraph that frames the picture at the chart's size in mm.
    const auto pictureParagraph = [&](const ReportItem& item, int page) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ReportPainter::renderChart(item, 150).save(&buffer, "PNG");
        const QString name = QStringLiteral("Pictures/grafik%1.png").arg(pictures.size() + 1);
        pictures.append({name, png});
        pictureEntries += QStringLiteral(" <manifest:file-entry manifest:full-path=\"%1\" "
                                         "manifest:media-type=\"image/png\"/>\n")
                              .arg(name);
        // The first paragraph of each page after the first breaks the page; lastPage records the
        // page of the last paragraph written.
        const QString style =
            page != lastPage && page > 0 ? QStringLiteral("PageBreak") : QStringLiteral("Standard");
        lastPage = page;
        body += QStringLiteral("<text:p text:style-name=\"%1\"><draw:frame draw:name=\"%2\" "
                               "text:anchor-type=\"as-char\" svg:width=\"%3mm\" "
                               "svg:height=\"%4mm\"><draw:image xlink:href=\"%5\" "
                               "xlink:type=\"simple\" xlink:show=\"embed\" "
                               "xlink:actuate=\"onLoad\"/></draw:frame></text:p>\n")
                    .arg(style, xmlEscape(item.style().Object))
                    .arg(item.Rect.width(), 0, 'f', 1)
                    .arg(item.Rect.height(), 0, 'f', 1)
                    .arg(name);
    };
    // Walk the pages separately so that each starts on a new page of the text document.
    for (int p = 0; p < document.Pages.size(); ++p) {
        // A document of one page makes lines() and placeCharts() count lines within that page.
        // lines() clears columns each time.
        ReportDocument one;
        one.Pages.append(document.Pages.at(p));
        QList<QPair<int, double>> where;
        const QList<QList<Cell>> rows = lines(one, &columns, &where);
        const QList<PlacedChart> charts = placeCharts(one, where);
        int next = 0;
        // r runs one past the last line, so charts below every line are still written before the
        // loop ends.
        for (int r = 0; r <= rows.size(); ++r) {
            for (; next < charts.size() && charts.at(next).Line <= r; ++next)
                pictureParagraph(*charts.at(next).Item, p);
            if (r == rows.size()) break;
            const QList<Cell>& cells = rows.at(r);
            QStringList texts;
            for (const Cell& cell : cells)
                texts << xmlEscape(cell.Item->joinedLines(u" "));
            // Boldness comes from the first cell's font. A page break takes precedence, so a
            // page's first line is never styled bold.
            const bool bold = !cells.isEmpty() && cells.first().Item->style().Font.bold();
            const QString style = p != lastPage && p > 0 ? QStringLiteral("PageBreak")
                                  : bold                 ? QStringLiteral("Bold")
                                                         : QStringLiteral("Standard");
            lastPage = p;
            // The cells of a line are separated by tabs.
            body += QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>\n")
                        .arg(style, texts.join(QStringLiteral("<text:tab/>")));
        }
    }
    const QString content =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document-content "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
            "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
            "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "office:version=\"1.2\">\n"
            "<office:automatic-styles>\n"
            "<style:style style:name=\"PageBreak\" "
            "style:family=\"paragraph\"><style:paragraph-properties "
            "fo:break-before=\"page\"/></style:style>\n"
            "<style:style style:name=\"Bold\" style:family=\"paragraph\"><style:text-properties "
            "fo:font-weight=\"bold\"/></style:style>\n"
            "</office:automatic-styles>\n"
            "<office:body><office:text>\n%1</office:text></office:body></"
            "office:document-content>\n")
            .arg(body);
    const QString manifest =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<manifest:manifest "
                       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                       "manifest:version=\"1.2\">\n"
                       " <manifest:file-entry manifest:full-path=\"/\" "
                       "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
                       " <manifest:file-entry manifest:full-path=\"content.xml\" "
                       "manifest:media-type=\"text/xml\"/>\n"
                       "%1</manifest:manifest>\n")
            .arg(pictureEntries);
    // mimetype comes first, so zipPackage stores it uncompressed; the pictures follow the XML
    // parts.
    const QList<QPair<QString, QByteArray>> entries =
        QList<QPair<QString, QByteArray>>{
            {QStringLiteral("mimetype"),
             QByteArrayLiteral("application/vnd.oasis.opendocument.text")},
            {QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8()},
            {QStringLiteral("content.xml"), content.toUtf8()}} +
        pictures;
    const QByteArray package = zipPackage(entries, fileName);
    writeFile(fileName, package);
}

QStringList ReportExport::images(const ReportDocument& document, const QString& fileName,
                                 const char* format, double dpi)
{
    QStringList files;
    const QFileInfo info(fileName);
    for (int i = 0; i < document.Pages.size(); ++i) {
        // A single page keeps the given name; more pages get -1, -2 and so on before the suffix,
        // so report.png becomes report-1.png, report-2.png.
        const QString name = document.Pages.size() == 1
                                 ? fileName
                                 : info.path() + QLatin1Char('/') + info.completeBaseName() +
                                       QLatin1Char('-') + QString::number(i + 1) +
                                       QLatin1Char('.') + info.suffix();
        const QImage image = ReportPainter::renderPage(document.Pages.at(i), dpi);
        // The first page that fails to save throws, and files written before it stay on disk.
        if (!image.save(name, format, 90))
            throw ReportError(QStringLiteral("File %1 tidak dapat ditulis").arg(name));
        files << name;
    }
    return files;
}

bool ReportExport::byExtension(const ReportDocument& document, const QString& fileName)
{
    // The extension is matched without letter case. An unknown one returns false without writing,
    // and images use the default dpi.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        pdf(document, fileName);
    else if (suffix == QLatin1String("xlsx"))
        xlsx(document, fileName);
    else if (suffix == QLatin1String("csv"))
        csv(document, fileName);
    else if (suffix == QLatin1String("odt"))
        odt(document, fileName);
    else if (suffix == QLatin1String("png"))
        images(document, fileName, "PNG");
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        images(document, fileName, "JPEG");
    else
        return false;
    return true;
}

QString ReportExport::fileFilter()
{
    // Filter text for a file dialog, entries separated by ;;, listing the formats that
    // byExtension() writes.
    return QStringLiteral("PDF (*.pdf);;Excel (*.xlsx);;CSV (*.csv);;OpenDocument Text (*.odt);;"
                          "Gambar PNG (*.png);;Gambar JPEG (*.jpg)");
}
