#include "ReportLayout.h"

#include "ReportChartDrawing.h"
#include "ReportError.h"
#include "ReportExprParser.h"
#include "ReportExpression.h"
#include "ReportTextMeasure.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A series of a chart: a value per row, or a column of the main dataset (Field); By splits
// it into one series per distinct value.
struct CompiledSeries
{
    ReportExpression Value;
    ReportExpression By;
    int Field = -1;
    QString Caption;
    QColor Color;
};

// What making an object's items measures and remembers, kept per thread that makes them.
struct ObjectState
{
    ReportTextMeasure::Font Measure = nullptr; // the measurements of the object's font
    double LineHeight = 0;
    // The smaller fonts a shrinking text of the font tries, a quarter point each, found once:
    // looking a font up again for every amount of every row cost more than measuring it.
    struct SmallerFont
    {
        ReportTextMeasure::Font Measure;
        ReportItemStyleRef Style;
    };
    std::vector<SmallerFont> Smaller;
    // A text as it was broken in the object: the font, lines and line height.
    struct Broken
    {
        int Step = -1; // the smaller font taken, -1 for the object's own
        int Count = 0;
        double LineHeight = 0;
        QString Lines;
    };
    // The texts of the numbers the object showed lately, by the number's type and bits, and
    // how each was broken once it has been.
    struct ShownNumber
    {
        int Type = QMetaType::UnknownType;
        quint64 Bits = 0;
        QString Text;
        std::optional<Broken> AsBroken;
    };
    static constexpr int kShownBits = 6;
    std::array<ShownNumber, 1 << kShownBits> Shown;
    // Texts that took more than one quick measurement to break (an amount too wide for its
    // column shrinking step by step, a name wrapped into lines) come again from row to row:
    // their lines and font are remembered by the text, once the object has had a few.
    static constexpr int kBrokenAfter = 8;          // slow texts before remembering any
    static constexpr qsizetype kBrokenLimit = 4096; // texts kept before starting over
    int SlowTexts = 0;
    QHash<QString, Broken> BrokenTexts;
    // The item of a steady text, once made (with how far it grew its band).
    std::optional<ReportItem> SteadyItem;
    double SteadyBottom = 0;
    // Texts found remembered since the last start over; an object whose texts seldom come
    // again (a running number too wide for its column) stops remembering them.
    int BrokenHits = 0;
    bool Unremembered = false;
};

struct CompiledObject
{
    const ReportObject* Object = nullptr;
    bool ExtendsBand = false; // a copy of an object repeated downwards: the band makes room
    ReportTextExpr Text;
    ReportExpression Source;
    ReportExpression Checked;
    QFont Font;
    ReportItemStyleRef Style; // shared by the object's items
    QImage FileImage;
    // Chart: the rows of the band's scope make the points.
    ReportExpression Category;
    ReportExpression SortBy;
    QList<CompiledSeries> Series;
    int ChartGroup = -1;  // the level of the group whose instances are the points
    int RepeatField = -1; // a repeated copy's column (COLUMNVALUE differs between copies)
    // A text the same at every row and page (titles, column headers, the period): its item
    // is made once and copied after.
    bool Steady = false;
    ReportScope Scope = ReportScope::Report;
    int Level = -1;
    // By thread: the layout's own first, then its helpers'.
    mutable std::vector<ObjectState> States = std::vector<ObjectState>(1);
};

// The measurements, formats and evaluation of one thread that makes items: the layout's
// own, or a helper's that makes the rows of the master data band beforehand.
struct ItemMaker
{
    size_t Slot = 0; // into CompiledObject::States
    ReportTextMeasure* Measure = nullptr;
    const ReportFormat* Format = nullptr;
    ReportEvalContext* Context = nullptr;
    bool DeferredPending = false; // the item just made waits for the page count

    ObjectState& state(const CompiledObject& co) const
    {
        ObjectState& state = co.States[Slot];
        if (!state.Measure) {
            state.Measure = Measure->font(co.Font);
            state.LineHeight = Measure->lineHeight(state.Measure);
        }
        return state;
    }
};

struct CompiledBand
{
    const ReportBand* Band = nullptr;
    ReportExpression Visible;
    QList<CompiledObject> Objects;
};

struct Group
{
    CompiledBand* Header = nullptr;
    CompiledBand* Footer = nullptr;
    ReportExpression Key;
};

struct Deferred
{
    int Page;
    int Item;
    const CompiledObject* Object;
    int Row;
    int Line;
};

// The main dataset with each column read once: a report reads a value many times (the data
// band, the group keys, the group, page and report totals), and a dataset may convert it
// from the server's text each time. A column is read whole on its first use, by whichever
// thread of the layout uses it first; different columns are read at the same time. A column
// the source has ready is read where it is.
class ColumnCache : public ReportDataSource
{
public:
    explicit ColumnCache(const ReportDataSource* source)
        : fSource(source), fRows(source->rowCount()), fColumns(source->fieldNames().size()),
          fReady(new std::atomic<const QVariant*>[fColumns.size()]),
          fRead(new std::once_flag[fColumns.size()])
    {
        for (size_t i = 0; i < fColumns.size(); ++i)
            fReady[i].store(nullptr, std::memory_order_relaxed);
    }
    QStringList fieldNames() const override { return fSource->fieldNames(); }
    int rowCount() const override { return fRows; }
    QVariant value(int row, int field) const override
    {
        if (row < 0 || row >= fRows || field < 0 || field >= int(fColumns.size()))
            return fSource->value(row, field);
        // Once read, a column is found without the once-flag's call.
        const QVariant* ready = fReady[size_t(field)].load(std::memory_order_acquire);
        return (ready ? ready : column(field))[row];
    }
    const QVariant* column(int field) const override
    {
        if (field < 0 || field >= int(fColumns.size())) return nullptr;
        std::call_once(fRead[size_t(field)], [&] {
            const QVariant* ready = fSource->column(field);
            if (!ready) {
                std::vector<QVariant>& column = fColumns[size_t(field)];
                column.resize(size_t(fRows));
                for (int r = 0; r < fRows; ++r)
                    column[size_t(r)] = fSource->value(r, field);
                ready = column.data();
            }
            fReady[size_t(field)].store(ready, std::memory_order_release);
        });
        return fReady[size_t(field)].load(std::memory_order_acquire);
    }

private:
    const ReportDataSource* fSource;
    int fRows;
    mutable std::vector<std::vector<QVariant>> fColumns;
    std::unique_ptr<std::atomic<const QVariant*>[]> fReady;
    std::unique_ptr<std::once_flag[]> fRead;
};

// A row of the master data band made beforehand: its objects' items in the band's
// coordinates, as placing the band would make them.
struct PreparedRow
{
    ReportItem* Items = nullptr; // one per object of the band, in order
    double Height = 0;
    quint64 Deferred = 0; // bit i: item i waits for the page count
    bool Hidden = false;  // the band's visibility said no
};

struct PreparedBlock
{
    std::vector<ReportItem> Items;
    std::vector<PreparedRow> Rows;
    std::exception_ptr Failure; // what stopped the block (the report fails with it)
    std::atomic<bool> Ready{false};
};

} // namespace

class ReportLayout::Impl : public ReportAggregateValues
{
public:
    Impl(const ReportTemplate& report, const ReportData& data, const QString& baseDir,
         const QDateTime& now, int threads, int threadsFromRows)
        : fTemplate(report), fData(data), fBaseDir(baseDir), fThreads(threads),
          fThreadsFromRows(threadsFromRows)
    {
        if (data.main()) {
            fMainCache = std::make_unique<ColumnCache>(data.main());
            fData.setMain(fMainCache.get(), data.alias());
        }
        fFormat.Decimal = report.DecimalSeparator;
        fFormat.Thousands = report.ThousandSeparator;
        fContext.Now = now.isValid() ? now : QDateTime::currentDateTime();
        fContext.Format = &fFormat;
        fContext.Aggregates = this;
        fRows = data.main() ? data.main()->rowCount() : 0;
        fMaker.Measure = &fMeasure;
        fMaker.Format = &fFormat;
        fMaker.Context = &fContext;
    }

    ReportDocument run()
    {
        compile();
        computeGroups();
        // The master data band's rows are made by helpers from here on, while the totals
        // are computed (unless the rows show them) and the pages are filled.
        bool showsTotals = false;
        const int threads = makingThreads(&showsTotals);
        if (!showsTotals) startMaking(threads);
        computeAggregates();
        if (showsTotals) startMaking(threads);
        layout();
        resolveDeferred();
        fDocument.Title = fTemplate.Title;
        fDocument.Page = fTemplate.Page;
        return std::move(fDocument);
    }

    QVariant aggregateValue(int id, int row) const override
    {
        const ReportAggregate& aggregate = fAggregates.at(id);
        const QList<QVariant>& values = fAggregateValues.at(id);
        if (values.isEmpty()) return QVariant();
        if (aggregate.Scope == ReportScope::Group && row >= 0 && row < fRows)
            return values.value(fGroupInstance.at(aggregate.Level).at(row));
        return values.first();
    }

private:
    // ---------------------------------------------------------------- compiling

    CompiledBand* compileBand(const ReportBand& band, ReportScope scope, int level)
    {
        auto compiled = std::make_unique<CompiledBand>();
        compiled->Band = &band;
        ReportCompileEnv env;
        env.Data = &fData;
        env.DefaultScope = scope;
        env.GroupLevel = level;
        env.GroupNames = fGroupNames;
        env.Aggregates = &fAggregates;
        env.ObjectName = band.Name + QStringLiteral(" (visible)");
        if (!band.Visible.trimmed().isEmpty()) {
            QString text = band.Visible.trimmed();
            if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
                text = text.mid(1, text.size() - 2);
            compiled->Visible = ReportExpression::compile(text, env);
        }
        for (const ReportObject& original : band.Objects) {
            if (original.Repeat.active()) {
                for (const auto& [copy, field] : repeatCopies(original, band))
                    compileObject(*compiled, *copy, band, env, field, original.Repeat.Down);
            } else {
                compileObject(*compiled, original, band, env);
            }
        }
        fBands.push_back(std::move(compiled));
        return fBands.back().get();
    }

    // The main dataset's columns an object repeats over: from the named (or numbered)
    // column on, or after the last column of the given name. A name the dataset does not
    // have is an error, so a misspelt template never drops the columns silently.
    QList<int> repeatFields(const ReportObject& object) const
    {
        const ReportRepeat& repeat = object.Repeat;
        const QString setting = repeat.From.isEmpty()
                                    ? QStringLiteral("repeatafter=\"%1\"").arg(repeat.After)
                                    : QStringLiteral("repeatfrom=\"%1\"").arg(repeat.From);
        const auto fail = [&](const QString& message) {
            throw ReportError(
                QStringLiteral("Kesalahan di objek %1, %2: %3").arg(object.Name, setting, message));
        };
        const ReportDataSource* main = fData.main();
        if (!main) fail(QStringLiteral("tidak ada dataset utama"));
        const QStringList fields = main->fieldNames();
        const int first = firstRepeatedField(repeat.From, repeat.After, fields);
        if (first < 0)
            fail(repeat.From.trimmed().startsWith(QLatin1Char('#'))
                     ? QStringLiteral("nomor kolom tidak sah")
                     : QStringLiteral("kolom tidak ada di dataset utama"));
        QList<int> result;
        for (int i = first; i < fields.size(); ++i)
            result << i;
        return result;
    }

    // One template object per repeated column, placed side by side (or downwards); kept in
    // fCopies so the compiled objects can point at them like at the template's own.
    QList<QPair<const ReportObject*, int>> repeatCopies(const ReportObject& object,
                                                        const ReportBand& band)
    {
        const QList<int> fields = repeatFields(object);
        QList<QPair<const ReportObject*, int>> copies;
        const int n = int(fields.size());
        if (n == 0) return copies;
        const ReportRepeat& repeat = object.Repeat;
        const QRectF& geometry = object.Geometry;
        double width = geometry.width();
        if (!repeat.Down) {
            const double available =
                repeat.Span > 0 ? repeat.Span : page().bodyWidth() - geometry.x();
            // Sharing, or copies that would run past the room they have, divide it evenly:
            // a column is never dropped nor printed off the paper.
            if (available > 0 && (repeat.Share || n * width > available + 1e-6))
                width = available / n;
        }
        for (int i = 0; i < n; ++i) {
            ReportObject copy = object;
            copy.Repeat = ReportRepeat();
            copy.Name = QStringLiteral("%1#%2")
                            .arg(object.Name.isEmpty() ? band.Name : object.Name)
                            .arg(i + 1);
            if (repeat.Down)
                copy.Geometry.moveTop(geometry.y() + i * geometry.height());
            else
                copy.Geometry =
                    QRectF(geometry.x() + i * width, geometry.y(), width, geometry.height());
            fCopies.push_back(std::move(copy));
            copies.append({&fCopies.back(), fields.at(i)});
        }
        return copies;
    }

    // repeatField: the column of a repeated object's copy (-1 for an ordinary object);
    // extendsBand: a copy repeated downwards, for which the band makes room.
    void compileObject(CompiledBand& compiled, const ReportObject& object, const ReportBand& band,
                       ReportCompileEnv env, int repeatField = -1, bool extendsBand = false)
    {
        CompiledObject co;
        co.Object = &object;
        co.ExtendsBand = extendsBand;
        env.RepeatField = repeatField;
        env.ObjectName = object.Name.isEmpty() ? band.Name : object.Name;
        co.Font = QFont(object.FontFamily);
        co.Font.setPointSizeF(object.FontSize > 0 ? object.FontSize : 9);
        co.Font.setBold(object.Bold);
        co.Font.setItalic(object.Italic);
        co.Font.setUnderline(object.Underline);
        co.Style = new ReportItemStyle(object, co.Font);
        co.Style->Band = band.Type;
        switch (object.Type) {
        case ReportObjectType::Text:
            co.Text = ReportTextExpr::compile(object.Text, env);
            co.Steady = co.Text.isSteady() && !co.Text.needsPage();
            break;
        case ReportObjectType::Picture:
            if (!object.Source.trimmed().isEmpty()) {
                try {
                    co.Source = compileHole(object.Source, env);
                } catch (const ReportError&) {
                    // A picture that names a variable the caller did not pass (a logo
                    // that is not set up) stays empty; other mistakes are reported.
                    static const QRegularExpression bareName(QStringLiteral("^\\[?\\w+\\]?$"));
                    if (!bareName.match(object.Source.trimmed()).hasMatch()) throw;
                }
            }
            if (!object.File.isEmpty()) {
                const QString path = QDir::isAbsolutePath(object.File) || fBaseDir.isEmpty()
                                         ? object.File
                                         : QDir(fBaseDir).filePath(object.File);
                co.FileImage.load(path);
            }
            break;
        case ReportObjectType::CheckBox:
            if (!object.Checked.trimmed().isEmpty()) co.Checked = compileHole(object.Checked, env);
            break;
        case ReportObjectType::Chart:
            compileChart(co, object, env);
            break;
        default:
            break;
        }
        compiled.Objects.append(co);
    }

    void compileChart(CompiledObject& co, const ReportObject& object, const ReportCompileEnv& env)
    {
        const ReportChart& chart = object.Chart;
        const auto fail = [&](const QString& message) {
            throw ReportError(
                QStringLiteral("Kesalahan di objek %1: %2").arg(object.Name, message));
        };
        co.Text = ReportTextExpr::compile(object.Text, env);
        co.RepeatField = env.RepeatField;
        co.Scope = env.DefaultScope;
        co.Level = env.GroupLevel;
        if (!chart.Group.isEmpty()) {
            for (int level = 0; level < fGroupNames.size() && co.ChartGroup < 0; ++level)
                if (fGroupNames.at(level).compare(chart.Group, Qt::CaseInsensitive) == 0)
                    co.ChartGroup = level;
            if (co.ChartGroup < 0)
                fail(QStringLiteral("grup '%1' tidak ada di template").arg(chart.Group));
        }
        if (!chart.Category.trimmed().isEmpty()) co.Category = compileHole(chart.Category, env);
        if (!chart.SortBy.trimmed().isEmpty()) co.SortBy = compileHole(chart.SortBy, env);
        if (chart.Series.isEmpty()) fail(QStringLiteral("grafik tanpa seri"));
        for (const ReportChartSeries& series : chart.Series) {
            if (!series.ColumnsAfter.isEmpty()) {
                // One series per column after the named one: the revenue-share parties.
                const ReportDataSource* main = fData.main();
                if (!main) fail(QStringLiteral("tidak ada dataset utama"));
                const QStringList fields = main->fieldNames();
                const int first = firstRepeatedField(QString(), series.ColumnsAfter, fields);
                if (first < 0)
                    fail(QStringLiteral("columnsafter=\"%1\": kolom tidak ada di dataset utama")
                             .arg(series.ColumnsAfter));
                for (int field = first; field < fields.size(); ++field) {
                    CompiledSeries one;
                    one.Field = field;
                    one.Caption = fields.at(field);
                    co.Series.append(one);
                }
                continue;
            }
            CompiledSeries one;
            one.Value = compileHole(series.Value, env);
            if (!series.By.trimmed().isEmpty()) one.By = compileHole(series.By, env);
            one.Caption = series.Caption;
            one.Color = series.Color;
            co.Series.append(one);
        }
    }

    // The figures of a chart over the rows of its scope at row, and its drawing.
    QSharedPointer<const ReportChartOut> makeChart(const CompiledObject& co, int row)
    {
        const ReportObject& object = *co.Object;
        auto out = QSharedPointer<ReportChartOut>::create();
        out->Kind = object.Chart.Kind;
        out->Title = co.Text.evaluate(fContext, QString());
        int first = 0;
        int last = fRows - 1;
        if (row < 0 || row >= fRows) {
            last = -1;
        } else if (co.Scope == ReportScope::Group && co.Level >= 0 && co.Level < fGroups.size()) {
            const QPair<int, int> range =
                fGroupRanges.at(co.Level).at(fGroupInstance.at(co.Level).at(row));
            first = range.first;
            last = range.second;
        }
        ReportEvalContext context = fContext;
        // The point of every row: charts over the same rows with the same points (the
        // hires and the revenue per day) find them once.
        const QString pointsKey = QStringLiteral("%1|%2|%3|%4\n%5\n%6")
                                      .arg(first)
                                      .arg(last)
                                      .arg(co.ChartGroup)
                                      .arg(co.RepeatField)
                                      .arg(object.Chart.Category, object.Chart.SortBy);
        auto cached = fChartPoints.constFind(pointsKey);
        if (cached == fChartPoints.cend()) {
            ChartPoints made;
            findPoints(co, first, last, made.Categories, made.PointOf);
            cached = fChartPoints.insert(pointsKey, made);
        }
        out->Categories = cached->Categories;
        const QList<int>& pointOf = cached->PointOf;
        const int points = int(out->Categories.size());
        for (const CompiledSeries& series : co.Series) {
            QHash<QString, int> byName;
            const int single = int(out->Series.size());
            if (!series.By.isValid()) {
                out->Series << series.Caption;
                out->Values << QList<double>(points, 0.0);
                out->Colors << series.Color;
            }
            for (int r = first; r <= last; ++r) {
                context.Row = r;
                int target = single;
                if (series.By.isValid()) {
                    const QString name = fFormat.display(series.By.evaluate(context));
                    auto it = byName.constFind(name);
                    if (it == byName.cend()) {
                        it = byName.insert(name, int(out->Series.size()));
                        out->Series << name;
                        out->Values << QList<double>(points, 0.0);
                        out->Colors << QColor();
                    }
                    target = *it;
                }
                const QVariant value = series.Field >= 0 ? fData.main()->value(r, series.Field)
                                                         : series.Value.evaluate(context);
                if (value.isNull() || !value.isValid()) continue;
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (ok && std::isfinite(number))
                    out->Values[target][pointOf.at(r - first)] += number;
            }
        }
        // Series without a colour of their own take the palette's by their place.
        for (int s = 0; s < out->Colors.size(); ++s)
            if (!out->Colors.at(s).isValid()) out->Colors[s] = ReportChartDrawing::paletteColor(s);
        if (out->Kind == ReportChartKind::Pie) out->Colors.clear(); // a colour per slice
        ReportChartDrawing::build(*out, object.Geometry.size(), fMeasure, fFormat);
        return out;
    }

    // The point of every row from first to last: a group instance, a distinct category or
    // the one total; in the order they first appear, or by the chart's SortBy.
    void findPoints(const CompiledObject& co, int first, int last, QStringList& categories,
                    QList<int>& pointOf)
    {
        ReportEvalContext context = fContext;
        QHash<QString, int> known;
        int instance = -1;
        for (int r = first; r <= last; ++r) {
            context.Row = r;
            if (co.ChartGroup >= 0) {
                const int current = fGroupInstance.at(co.ChartGroup).at(r);
                if (current != instance) {
                    instance = current;
                    const QVariant key = co.Category.isValid()
                                             ? co.Category.evaluate(context)
                                             : fGroups.at(co.ChartGroup).Key.evaluate(context);
                    categories << fFormat.display(key);
                }
                pointOf << int(categories.size()) - 1;
            } else if (co.Category.isValid()) {
                const QString key = fFormat.display(co.Category.evaluate(context));
                auto it = known.constFind(key);
                if (it == known.cend()) {
                    it = known.insert(key, int(categories.size()));
                    categories << key;
                }
                pointOf << *it;
            } else {
                if (categories.isEmpty()) categories << QString();
                pointOf << 0;
            }
        }
        if (co.SortBy.isValid()) sortPoints(co, first, last, categories, pointOf);
    }

    // Orders the points by the least value of the chart's SortBy over each point's rows
    // (dates, numbers or texts compared as such): days of a report sorted by taxi come
    // out in date order.
    void sortPoints(const CompiledObject& co, int first, int last, QStringList& categories,
                    QList<int>& pointOf)
    {
        const int points = int(categories.size());
        QList<QVariant> least(points);
        ReportEvalContext context = fContext;
        for (int r = first; r <= last; ++r) {
            context.Row = r;
            const QVariant value = co.SortBy.evaluate(context);
            if (value.isNull() || !value.isValid()) continue;
            QVariant& known = least[pointOf.at(r - first)];
            if (!known.isValid() || before(value, known)) known = value;
        }
        QList<int> order(points);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return before(least.at(a), least.at(b)); });
        QList<int> placeOf(points);
        QStringList sorted;
        for (int i = 0; i < points; ++i) {
            placeOf[order.at(i)] = i;
            sorted << categories.at(order.at(i));
        }
        categories = sorted;
        for (int& point : pointOf)
            point = placeOf.at(point);
    }

    static bool before(const QVariant& a, const QVariant& b)
    {
        if (ReportFormat::isDate(a) && ReportFormat::isDate(b))
            return ReportFormat::toDateTime(a) < ReportFormat::toDateTime(b);
        if (ReportFormat::isNumber(a) && ReportFormat::isNumber(b))
            return a.toDouble() < b.toDouble();
        if (a.isNull() != b.isNull()) return a.isNull();
        return a.toString() < b.toString();
    }

    static ReportExpression compileHole(const QString& source, const ReportCompileEnv& env)
    {
        QString text = source.trimmed();
        int offset = 0;
        if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
            text = text.mid(1, text.size() - 2);
            offset = 1;
        }
        return ReportExpression::compile(text, env, offset);
    }

    void compile()
    {
        QList<const ReportBand*> headers;
        QList<const ReportBand*> footers;
        for (const ReportBand& band : fTemplate.Bands) {
            if (band.Type == ReportBandType::GroupHeader) headers << &band;
            if (band.Type == ReportBandType::GroupFooter) footers << &band;
        }
        for (const ReportBand* header : headers)
            fGroupNames << header->Name;
        const int levels = int(headers.size());
        // Footers name their header; those that do not are matched innermost first.
        QList<const ReportBand*> footerOf(levels, nullptr);
        QList<const ReportBand*> unmatched;
        for (const ReportBand* footer : footers) {
            const int level = int(fGroupNames.indexOf(footer->Group));
            if (!footer->Group.isEmpty() && level >= 0 && !footerOf[level])
                footerOf[level] = footer;
            else
                unmatched << footer;
        }
        for (int level = levels - 1; level >= 0 && !unmatched.isEmpty(); --level)
            if (!footerOf[level]) footerOf[level] = unmatched.takeFirst();

        for (int level = 0; level < levels; ++level) {
            Group group;
            group.Header = compileBand(*headers[level], ReportScope::Group, level);
            if (footerOf[level])
                group.Footer = compileBand(*footerOf[level], ReportScope::Group, level);
            ReportCompileEnv env;
            env.Data = &fData;
            env.ObjectName = headers[level]->Name + QStringLiteral(" (condition)");
            if (headers[level]->Condition.trimmed().isEmpty())
                throw ReportError(
                    QStringLiteral("Band %1: kondisi grup kosong").arg(headers[level]->Name));
            group.Key = compileHole(headers[level]->Condition, env);
            fGroups.append(group);
        }
        for (const ReportBand& band : fTemplate.Bands) {
            switch (band.Type) {
            case ReportBandType::ReportTitle:
                if (!fTitle) fTitle = compileBand(band, ReportScope::Report, -1);
                break;
            case ReportBandType::PageHeader:
                if (!fPageHeader) fPageHeader = compileBand(band, ReportScope::Page, -1);
                break;
            case ReportBandType::ColumnHeader:
                if (!fColumnHeader) fColumnHeader = compileBand(band, ReportScope::Page, -1);
                break;
            case ReportBandType::MasterData:
                if (!fMasterData) fMasterData = compileBand(band, ReportScope::Report, levels - 1);
                break;
            case ReportBandType::ReportSummary:
                if (!fSummary) fSummary = compileBand(band, ReportScope::Report, -1);
                break;
            case ReportBandType::PageFooter:
                if (!fPageFooter) fPageFooter = compileBand(band, ReportScope::Page, -1);
                break;
            default:
                break;
            }
        }
    }

    // ---------------------------------------------------------------- aggregates

    void computeGroups()
    {
        const int levels = int(fGroups.size());
        fGroupInstance = QList<QList<int>>(levels, QList<int>(fRows, 0));
        fGroupRanges = QList<QList<QPair<int, int>>>(levels);
        fGroupStart = QList<int>(fRows, levels);
        QList<QVariant> previous(levels);
        ReportEvalContext context = fContext;
        for (int row = 0; row < fRows; ++row) {
            context.Row = row;
            int changed = row == 0 ? 0 : levels;
            for (int level = 0; level < levels; ++level) {
                const QVariant key = fGroups[level].Key.evaluate(context);
                if (changed == levels && (key != previous[level])) changed = level;
                previous[level] = key;
            }
            fGroupStart[row] = changed;
            for (int level = 0; level < levels; ++level) {
                QList<QPair<int, int>>& ranges = fGroupRanges[level];
                if (level >= changed)
                    ranges.append({row, row});
                else
                    ranges.last().second = row;
                fGroupInstance[level][row] = int(ranges.size()) - 1;
            }
        }
    }

    void computeAggregates()
    {
        fAggregateValues.resize(fAggregates.size());
        for (int id = 0; id < fAggregates.size(); ++id) {
            const ReportAggregate& aggregate = fAggregates.at(id);
            const ReportNumbers* numbers = numbersFor(aggregate, fContext);
            const auto over = [&](int first, int last) {
                return numbers ? ReportExpression::accumulate(aggregate, *numbers, first, last)
                               : ReportExpression::accumulate(aggregate, first, last, fContext);
            };
            QList<QVariant>& values = fAggregateValues[id];
            if (aggregate.Scope == ReportScope::Group) {
                for (const auto& range : fGroupRanges.at(aggregate.Level))
                    values.append(over(range.first, range.second));
            } else {
                values.append(over(0, fRows - 1));
            }
        }
    }

    // The argument of a SUM, COUNT or AVG read at every row once, shared by every aggregate
    // over the same expression (a column's group, page and report totals); null for the
    // others, which read their rows themselves.
    const ReportNumbers* numbersFor(const ReportAggregate& aggregate,
                                    const ReportEvalContext& context) const
    {
        if (!aggregate.Argument || !ReportExpression::cacheable(aggregate)) return nullptr;
        const bool countOnly = aggregate.Function == ReportAggregate::Count;
        const ReportExprNode* node = aggregate.Argument.get();
        const auto known = fArgumentOf.constFind(node);
        if (known != fArgumentOf.cend() && (countOnly || !fArguments[*known]->CountOnly))
            return &fArguments[*known]->Numbers;
        for (size_t i = 0; i < fArguments.size(); ++i) {
            const CachedArgument& cached = *fArguments[i];
            if ((countOnly || !cached.CountOnly) &&
                ReportExpression::sameExpression(*cached.Node, *node)) {
                fArgumentOf.insert(node, int(i));
                return &cached.Numbers;
            }
        }
        auto cached = std::make_unique<CachedArgument>();
        cached->Node = node;
        cached->CountOnly = countOnly;
        cached->Numbers = ReportExpression::numbers(*node, fRows, context, countOnly);
        fArguments.push_back(std::move(cached));
        fArgumentOf.insert(node, int(fArguments.size()) - 1);
        return &fArguments.back()->Numbers;
    }

    QVariant rangeValue(const ReportAggregate& aggregate, int first, int last,
                        const ReportEvalContext& context) const override
    {
        if (const ReportNumbers* numbers = numbersFor(aggregate, context))
            return ReportExpression::accumulate(aggregate, *numbers, first, last);
        return ReportExpression::accumulate(aggregate, first, last, context);
    }

    // ---------------------------------------------------------------- pages

    const ReportPageSetup& page() const { return fTemplate.Page; }
    bool roll() const { return page().isRoll(); }

    double limit() const
    {
        if (roll()) return std::numeric_limits<double>::max();
        return page().pageHeight() - page().MarginBottom -
               (fPageFooter ? fPageFooter->Band->Height : 0);
    }

    void startPage(int row)
    {
        // Pages of a report hold about as many items as the one before.
        if (!fDocument.Pages.isEmpty())
            fItemsPerPage = qMax(fItemsPerPage, fDocument.Pages.last().Items.size() + 16);
        fDocument.Pages.append(ReportPageOut());
        fDocument.Pages.last().Size = QSizeF(page().pageWidth(), page().pageHeight());
        fPageFirstRow.append(-1);
        fPageLastRow.append(-1);
        fY = page().MarginTop;
        fContext.Page = int(fDocument.Pages.size());
        fInHeaders = true;
        if (fPageHeader) place(*fPageHeader, row, false);
        if (fDocument.Pages.size() == 1 && fTitle) place(*fTitle, row, false);
        if (fColumnHeader) place(*fColumnHeader, row, false);
        for (int level = 0; level < fOpenLevels; ++level)
            if (fGroups[level].Header->Band->RepeatHeader)
                place(*fGroups[level].Header, row, false);
        fInHeaders = false;
        fPageHasContent = false;
    }

    void finishPage(int row)
    {
        if (fPageFooter) {
            if (!roll()) fY = page().pageHeight() - page().MarginBottom - fPageFooter->Band->Height;
            fInHeaders = true;
            place(*fPageFooter, row, false);
            fInHeaders = false;
        }
        if (roll()) fDocument.Pages.last().Size.setHeight(fY + page().MarginBottom);
        // The room reserved for the fullest page is given back: on the pages of a long report
        // that break at its groups, it was a fifth of all the items' memory.
        QList<ReportItem>& items = fDocument.Pages.last().Items;
        if (items.capacity() - items.size() > 16) items.squeeze();
    }

    void breakPage(int row)
    {
        finishPage(fLastRow);
        startPage(row);
    }

    // Texts of one object at the current row, laid into its rectangle (band coordinates).
    ReportItem makeItem(const CompiledObject& co, int row, double* grownBottom, ItemMaker& maker)
    {
        if (!co.Steady) return makeItemAnew(co, row, grownBottom, maker);
        ObjectState& state = maker.state(co);
        if (!state.SteadyItem) {
            state.SteadyItem = makeItemAnew(co, row, grownBottom, maker);
            state.SteadyBottom = *grownBottom;
        }
        ReportItem item = *state.SteadyItem;
        item.Row = row;
        *grownBottom = state.SteadyBottom;
        return item;
    }

    ReportItem makeItemAnew(const CompiledObject& co, int row, double* grownBottom,
                            ItemMaker& maker)
    {
        const ReportObject& object = *co.Object;
        ReportItem item(co.Style, object.Geometry);
        item.Row = row;
        *grownBottom = object.Geometry.bottom();
        switch (object.Type) {
        case ReportObjectType::Text: {
            QString text;
            ObjectState::ShownNumber* shown = nullptr;
            if (co.Text.needsPage()) {
                maker.DeferredPending = true;
            } else if (co.Text.isSingleHole()) {
                item.Value = co.Text.singleValue(*maker.Context);
                text = displayed(co, item.Value, maker, &shown);
            } else {
                text = co.Text.evaluate(*maker.Context, object.Format);
            }
            layoutText(item, co, text, grownBottom, maker, shown);
            break;
        }
        case ReportObjectType::Picture: {
            QImage image = co.FileImage;
            if (co.Source.isValid()) {
                const QImage fromSource = imageOf(co.Source.evaluate(*maker.Context));
                if (!fromSource.isNull()) image = fromSource;
            }
            item.setImage(image);
            if (!image.isNull() && object.KeepAspect && image.width() > 0 && image.height() > 0) {
                QSizeF size(image.width(), image.height());
                size.scale(object.Geometry.size(), Qt::KeepAspectRatio);
                item.Rect =
                    QRectF(object.Geometry.x() + (object.Geometry.width() - size.width()) / 2,
                           object.Geometry.y() + (object.Geometry.height() - size.height()) / 2,
                           size.width(), size.height());
            }
            break;
        }
        case ReportObjectType::CheckBox:
            item.Checked =
                co.Checked.isValid() && ReportExpression::truth(co.Checked.evaluate(*maker.Context));
            break;
        case ReportObjectType::Chart:
            item.setChart(makeChart(co, row));
            break;
        default:
            break;
        }
        return item;
    }

    // A value shown by itself, as its object's picture shows it. The amounts of a report
    // repeat (fares, shares, zeros): a number shown lately by the object gives its text
    // again, made once and shared by the items, instead of a copy for each.
    // shownOut, when given, receives the remembered number (null for other values).
    static QString displayed(const CompiledObject& co, const QVariant& value, const ItemMaker& maker,
                             ObjectState::ShownNumber** shownOut = nullptr)
    {
        const int type = value.typeId();
        quint64 bits = 0;
        if (type == QMetaType::Double) {
            const double number = value.toDouble();
            std::memcpy(&bits, &number, sizeof bits);
        } else if (type == QMetaType::Int || type == QMetaType::LongLong) {
            bits = quint64(value.toLongLong());
        } else {
            return maker.Format->display(value, co.Object->Format);
        }
        ObjectState::ShownNumber& shown = maker.state(co).Shown[size_t(
            (bits * 0x9E3779B97F4A7C15ull) >> (64 - ObjectState::kShownBits))];
        if (shown.Type != type || shown.Bits != bits) {
            shown.Type = type;
            shown.Bits = bits;
            shown.Text = maker.Format->display(value, co.Object->Format);
            shown.AsBroken.reset();
        }
        if (shownOut) *shownOut = &shown;
        return shown.Text;
    }

    // shown: the number the text shows, remembered with how it was broken (amounts come
    // again from row to row, and breaking them is most of what making their items costs).
    static void layoutText(ReportItem& item, const CompiledObject& co, const QString& text,
                           double* grownBottom, const ItemMaker& maker,
                           ObjectState::ShownNumber* shown = nullptr)
    {
        const ReportObject& object = *co.Object;
        if (shown && shown->AsBroken) {
            setBroken(item, co, maker.state(co), *shown->AsBroken);
        } else {
            const int step = breakText(item, co, text, maker);
            if (shown) shown->AsBroken = brokenOf(item, step);
        }
        const double needed = item.lineCount() * item.LineHeight + 2 * ReportTextMeasure::kPadY;
        if (object.CanGrow && needed > object.Geometry.height()) {
            item.Rect.setHeight(needed);
            *grownBottom = object.Geometry.top() + needed;
        }
        fitLines(item);
    }

    // Breaks the text into the item's lines with the item's font; a shrinking text first
    // gets the largest font, down to half its size, at which it fits its box: every line
    // within the width, no word cut, and (unless it can grow) the lines within the height.
    // So an amount in a narrow column stays whole and inside it, and a long title keeps all
    // its words.
    // Returns the font taken: -1 the object's own, else the smaller one's index.
    static int breakText(ReportItem& item, const CompiledObject& co, const QString& text,
                         const ItemMaker& maker)
    {
        ObjectState& state = maker.state(co);
        const bool remember = state.SlowTexts >= ObjectState::kBrokenAfter && !state.Unremembered;
        if (remember) {
            const auto known = state.BrokenTexts.constFind(text);
            if (known != state.BrokenTexts.cend()) {
                ++state.BrokenHits;
                setBroken(item, co, state, *known);
                return known->Step;
            }
        }
        const int step = breakTextAnew(item, co, text, *maker.Measure, state);
        if (step == kQuick) return -1;
        if (!remember) {
            ++state.SlowTexts;
            return step;
        }
        if (state.BrokenTexts.size() >= ObjectState::kBrokenLimit) {
            state.BrokenTexts.clear();
            state.Unremembered = state.BrokenHits < ObjectState::kBrokenLimit / 4;
            state.BrokenHits = 0;
            if (state.Unremembered) return step;
        }
        state.BrokenTexts.insert(text, brokenOf(item, step));
        return step;
    }

    static ObjectState::Broken brokenOf(const ReportItem& item, int step)
    {
        return {step, item.lineCount(), item.LineHeight, item.text()};
    }

    static void setBroken(ReportItem& item, const CompiledObject& co, const ObjectState& state,
                          const ObjectState::Broken& broken)
    {
        item.setStyle(broken.Step < 0 ? co.Style : state.Smaller[size_t(broken.Step)].Style);
        item.LineHeight = broken.LineHeight;
        item.setBrokenText(broken.Lines, broken.Count);
    }

    static constexpr int kQuick = -2; // one measurement, nothing worth remembering

    // Returns the smaller font taken (-1 for the object's own), or kQuick.
    static int breakTextAnew(ReportItem& item, const CompiledObject& co, const QString& text,
                             ReportTextMeasure& measurer, ObjectState& state)
    {
        const ReportObject& object = *co.Object;
        const double innerWidth = qMax(0.1, object.Geometry.width() - 2 * ReportTextMeasure::kPadX);
        ReportTextMeasure::Font measure = state.Measure;
        item.setStyle(co.Style);
        item.LineHeight = state.LineHeight;
        if (!object.Shrink || text.isEmpty())
            return setLines(item, measure, text, innerWidth, object.WordWrap, measurer) ? kQuick
                                                                                        : -1;
        const double full = co.Font.pointSizeF();
        // A single word (no spaces, no line feeds) wider than the box at a size fails there
        // whatever its lines: cut into pieces it is no longer whole, kept as one line it is
        // too wide. Such sizes are passed by one measurement, without breaking the word
        // into its pieces: a hire number in a narrow column took most of a month's layout.
        const bool oneWord = std::none_of(text.cbegin(), text.cend(),
                                          [](QChar c) { return c.isSpace(); });
        QString whole; // the text's words, for telling whether a line break cut one
        bool slow = false;
        size_t step = 0;
        for (double size = full;; size -= 0.25) {
            const bool last = size - 0.25 < full / 2;
            const bool narrowEnough =
                oneWord && !last && measurer.fitsWidth(measure, text, innerWidth + 0.001);
            if (last || !oneWord || narrowEnough) {
                if (!setLines(item, measure, text, innerWidth, object.WordWrap, measurer))
                    slow = true;
                // One line holds the whole text; more may have cut a word.
                bool fits = item.lineCount() == 1;
                if (!fits) {
                    if (whole.isNull())
                        whole =
                            QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
                    fits = item.joinedLines(u" ").simplified() == whole;
                }
                if (fits && item.lineCount() == 1) {
                    // The one line of one word is the word, measured above.
                    fits = narrowEnough || measurer.fitsWidth(measure, item.text(), innerWidth + 0.001);
                } else if (fits) {
                    for (QStringView line : item.lines())
                        if (!(fits =
                                  measurer.fitsWidth(measure, line.toString(), innerWidth + 0.001)))
                            break;
                }
                if (fits && !object.CanGrow)
                    fits = item.lineCount() * item.LineHeight + 2 * ReportTextMeasure::kPadY <=
                           object.Geometry.height() + 0.001;
                if (fits || last) return step == 0 ? (slow ? -1 : kQuick) : int(step) - 1;
            }
            if (state.Smaller.size() <= step) {
                ReportItemStyleRef smaller = co.Style;
                smaller->Font.setPointSizeF(size - 0.25);
                state.Smaller.push_back({measurer.font(smaller->Font), smaller});
            }
            item.setStyle(state.Smaller[step].Style);
            measure = state.Smaller[step].Measure;
            ++step;
            item.LineHeight = measurer.lineHeight(measure);
        }
    }

    // A text of one line that fits is kept as it is: no list, no copy. Returns false when
    // the text had to be broken.
    static bool setLines(ReportItem& item, ReportTextMeasure::Font measure, const QString& text,
                         double innerWidth, bool wrap, ReportTextMeasure& measurer)
    {
        if (text.isEmpty()) {
            item.clearLines();
        } else if (measurer.isOneLine(measure, text, innerWidth, wrap)) {
            item.setLine(text);
        } else {
            item.setLines(measurer.breakLines(measure, text, innerWidth, wrap, true));
            return false;
        }
        return true;
    }

    // Drops the lines that do not fit and places the rest by the vertical alignment.
    static void fitLines(ReportItem& item)
    {
        const double room = item.Rect.height() - 2 * ReportTextMeasure::kPadY;
        int fit = item.LineHeight > 0 ? int((room + 0.01) / item.LineHeight) : 0;
        fit = qMax(fit, 1);
        if (item.lineCount() > fit) {
            item.keepLines(fit);
            item.Truncated = true;
        }
        const double used = item.lineCount() * item.LineHeight;
        const Qt::Alignment align = item.style().Align;
        if (align & Qt::AlignBottom)
            item.TextTop = item.Rect.height() - ReportTextMeasure::kPadY - used;
        else if (align & Qt::AlignVCenter)
            item.TextTop = (item.Rect.height() - used) / 2;
        else
            item.TextTop = ReportTextMeasure::kPadY;
        item.TextTop = qMax(0.0, item.TextTop);
    }

    QImage imageOf(const QVariant& value)
    {
        if (value.typeId() == QMetaType::QImage) return value.value<QImage>();
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            if (bytes.isEmpty()) return QImage();
            const QString key = QString::number(quintptr(bytes.constData())) + QLatin1Char(':') +
                                QString::number(bytes.size());
            auto it = fImages.find(key);
            if (it == fImages.end()) it = fImages.insert(key, QImage::fromData(bytes));
            return it.value();
        }
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) {
            const QString path = QDir::isAbsolutePath(value.toString()) || fBaseDir.isEmpty()
                                     ? value.toString()
                                     : QDir(fBaseDir).filePath(value.toString());
            auto it = fImages.find(path);
            if (it == fImages.end()) it = fImages.insert(path, QImage(path));
            return it.value();
        }
        return QImage();
    }

    // Places a band at the current row; breaks the page first when it does not fit. The
    // master data band's rows may have been made beforehand (prepared).
    void place(CompiledBand& band, int row, bool mayBreak, double keepWith = 0,
               const PreparedRow* prepared = nullptr)
    {
        fContext.Row = row;
        if (prepared ? prepared->Hidden
                     : band.Visible.isValid() &&
                           !ReportExpression::truth(band.Visible.evaluate(fContext)))
            return;
        if (mayBreak && band.Band->NewPageBefore && fPageHasContent) breakPage(row);
        if (mayBreak && fBreakPending) {
            fBreakPending = false;
            if (fPageHasContent) breakPage(row);
        }
        fContext.Row = row;
        // The items go straight onto the page; when the band does not fit they are taken off
        // again and made anew on the next page (PAGE has changed).
        QList<int> deferred;
        double height = band.Band->Height;
        qsizetype start = 0;
        auto makeItems = [&] {
            QList<ReportItem>& out = fDocument.Pages.last().Items;
            start = out.size();
            if (out.capacity() < start + band.Objects.size())
                out.reserve(qMax(start + band.Objects.size(), fItemsPerPage));
            deferred.clear();
            height = band.Band->Height;
            for (const CompiledObject& co : band.Objects) {
                double bottom = 0;
                fMaker.DeferredPending = false;
                out.append(makeItem(co, row, &bottom, fMaker));
                if (fMaker.DeferredPending) deferred.append(int(out.size() - start) - 1);
                if (band.Band->CanGrow || co.ExtendsBand) height = qMax(height, bottom);
            }
        };
        if (prepared) {
            // Made already, with nothing that depends on the page: they only move onto it.
            height = prepared->Height;
            if (mayBreak && fPageHasContent && fY + height + keepWith > limit()) {
                breakPage(row);
                fContext.Row = row;
            }
            QList<ReportItem>& out = fDocument.Pages.last().Items;
            start = out.size();
            const qsizetype count = band.Objects.size();
            if (out.capacity() < start + count)
                out.reserve(qMax(start + count, fItemsPerPage));
            ReportItem* made = prepared->Items;
            for (qsizetype i = 0; i < count; ++i) {
                out.append(std::move(made[i]));
                if (prepared->Deferred & (quint64(1) << i)) deferred.append(int(i));
            }
        } else {
            makeItems();
        }
        if (!prepared && mayBreak && fPageHasContent && fY + height + keepWith > limit()) {
            QList<ReportItem>& out = fDocument.Pages.last().Items;
            out.remove(start, out.size() - start);
            breakPage(row);
            fContext.Row = row;
            makeItems();
        }
        QList<ReportItem>& out = fDocument.Pages.last().Items;
        const int serial = fBandSerial++;
        const double bottomLimit = fInHeaders ? std::numeric_limits<double>::max() : limit();
        // Objects never reach below their band (nor into the page footer).
        const double bandBottom = qMin(height, bottomLimit - fY);
        for (qsizetype at = start; at < out.size(); ++at) {
            ReportItem& item = out[at];
            item.BandSerial = serial;
            const ReportObjectType type = item.style().Type;
            if (item.Rect.bottom() > bandBottom && type != ReportObjectType::Line) {
                item.Rect.setBottom(qMax(item.Rect.top(), bandBottom));
                if (type == ReportObjectType::Text) fitLines(item);
            }
            item.Rect.translate(page().MarginLeft, fY);
        }
        for (int i : deferred)
            fDeferred.append({int(fDocument.Pages.size()) - 1, int(start + i), &band.Objects.at(i),
                              row, fContext.Line});
        fY += height;
        if (!fInHeaders) fPageHasContent = true;
        if (band.Band->NewPageAfter) fBreakPending = true;
    }

    // ---------------------------------------------------------------- rows beforehand

    // Rows per block: enough that a block is worth taking, few enough that the threads
    // share the rows evenly and the pass soon has its first.
    int blockRows(int threads) const { return qBound(16, fRows / (threads * 16), 512); }

    // Whether the master data band can be made ahead, in blocks of rows shared out among
    // threads while the pass fills the pages: the report is long and nothing of the band
    // depends on the page. Its texts read their row, LINE and perhaps the group and report
    // totals, which are known before any page is (showsTotals: it does read them). Making
    // the items (evaluating, formatting and breaking texts) is most of a long report's
    // layout.
    int makingThreads(bool* showsTotals) const
    {
        if (!fMasterData || fRows < qMax(1, fThreadsFromRows)) return 1;
        const int threads = qBound(1, fThreads > 0 ? fThreads : QThread::idealThreadCount(), 8);
        if (threads < 2) return 1;
        const CompiledBand& band = *fMasterData;
        const ReportDataSource* main = fData.main();
        if (band.Objects.size() > 64) return 1;
        if (band.Visible.isValid() && !band.Visible.readsRowAlone(main, showsTotals)) return 1;
        for (const CompiledObject& co : band.Objects) {
            switch (co.Object->Type) {
            case ReportObjectType::Text:
                if (!co.Text.needsPage() && !co.Text.readsRowAlone(main, showsTotals)) return 1;
                break;
            case ReportObjectType::CheckBox:
                if (co.Checked.isValid() && !co.Checked.readsRowAlone(main, showsTotals))
                    return 1;
                break;
            case ReportObjectType::Line:
            case ReportObjectType::Rect:
                break;
            default: // pictures and charts keep caches of the layout's own
                return 1;
            }
        }
        return threads;
    }

    // Starts the helpers; the pass makes blocks itself whenever the one it needs is not
    // ready and some are still to be made.
    void startMaking(int threads)
    {
        if (threads < 2) return;
        const CompiledBand& band = *fMasterData;
        // LINE of every row as the pass counts it: from 1 again after a group header.
        fLines.assign(static_cast<size_t>(fRows), 0);
        const int levels = int(fGroups.size());
        int line = 0;
        for (int row = 0; row < fRows; ++row) {
            if (fGroupStart.at(row) < levels) line = 0;
            fLines[size_t(row)] = ++line;
        }
        for (const CompiledObject& co : band.Objects)
            co.States.resize(size_t(threads));
        fBlockRows = blockRows(threads);
        fBlockCount = (fRows + fBlockRows - 1) / fBlockRows;
        fBlocks.reset(new PreparedBlock[size_t(fBlockCount)]);
        fNextBlock = 0;
        fOwnContext = fContext;
        fOwnMaker = fMaker;
        fOwnMaker.Context = &fOwnContext;
        // Copied here: the pass changes its own while the helpers start.
        const ReportEvalContext base = fContext;
        const QString decimal = fFormat.Decimal;
        const QString thousands = fFormat.Thousands;
        for (int t = 1; t < threads; ++t) {
            // A thread the system refuses leaves its blocks to the others and to the pass.
            try {
                startHelper(t, base, decimal, thousands);
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    void startHelper(int t, const ReportEvalContext& base, const QString& decimal,
                     const QString& thousands)
    {
        fHelpers.emplace_back([this, t, base, decimal, thousands] {
            // A measure and a format of the thread's own: both keep what they found.
            ReportTextMeasure measure;
            ReportFormat format;
            format.Decimal = decimal;
            format.Thousands = thousands;
            ReportEvalContext context = base;
            context.Format = &format;
            ItemMaker maker;
            maker.Slot = size_t(t);
            maker.Measure = &measure;
            maker.Format = &format;
            maker.Context = &context;
            while (makeNextBlock(maker)) {
            }
        });
    }

    // Makes the next block nobody has taken; false when none is left (or a thread failed).
    bool makeNextBlock(ItemMaker& maker)
    {
        const int block = fNextBlock++;
        if (block >= fBlockCount) return false;
        std::exception_ptr failure;
        try {
            makeBlock(block, maker);
        } catch (...) {
            failure = std::current_exception();
            fNextBlock = fBlockCount; // the others stop after their block
        }
        {
            const std::lock_guard<std::mutex> lock(fReadyMutex);
            fBlocks[size_t(block)].Failure = failure;
            fBlocks[size_t(block)].Ready = true;
        }
        fReadyChanged.notify_all();
        return true;
    }

    void makeBlock(int block, ItemMaker& maker)
    {
        const CompiledBand& band = *fMasterData;
        const int first = block * fBlockRows;
        const int last = qMin(fRows, first + fBlockRows);
        PreparedBlock& out = fBlocks[size_t(block)];
        const qsizetype objects = band.Objects.size();
        out.Rows.resize(size_t(last - first));
        out.Items.reserve(size_t((last - first) * objects));
        ReportEvalContext& context = *maker.Context;
        for (int row = first; row < last; ++row) {
            PreparedRow& prepared = out.Rows[size_t(row - first)];
            context.Row = row;
            context.Line = fLines[size_t(row)];
            if (band.Visible.isValid() &&
                !ReportExpression::truth(band.Visible.evaluate(context))) {
                prepared.Hidden = true;
                continue;
            }
            prepared.Height = band.Band->Height;
            prepared.Items = out.Items.data() + out.Items.size(); // reserved: it stays put
            for (qsizetype i = 0; i < objects; ++i) {
                const CompiledObject& co = band.Objects.at(i);
                double bottom = 0;
                maker.DeferredPending = false;
                out.Items.push_back(makeItem(co, row, &bottom, maker));
                if (maker.DeferredPending) prepared.Deferred |= quint64(1) << i;
                if (band.Band->CanGrow || co.ExtendsBand)
                    prepared.Height = qMax(prepared.Height, bottom);
            }
        }
    }

    // The row made ahead, waiting for (or making) its block; null when rows are made as they
    // are placed. A block whose rows are all placed is let go.
    const PreparedRow* preparedRow(int row)
    {
        if (!fBlocks) return nullptr;
        const int block = row / fBlockRows;
        PreparedBlock& wanted = fBlocks[size_t(block)];
        while (!wanted.Ready) {
            if (makeNextBlock(fOwnMaker)) continue;
            std::unique_lock<std::mutex> lock(fReadyMutex);
            fReadyChanged.wait(lock, [&] { return wanted.Ready.load(); });
        }
        // A failed block fails the report when the pass reaches it, as its row would.
        if (wanted.Failure) std::rethrow_exception(wanted.Failure);
        if (row % fBlockRows == 0 && block > 0) {
            PreparedBlock& placed = fBlocks[size_t(block - 1)];
            std::vector<ReportItem>().swap(placed.Items);
            std::vector<PreparedRow>().swap(placed.Rows);
        }
        return &wanted.Rows[size_t(row % fBlockRows)];
    }

    // Lets the helpers finish (they stop early when asked) and forgets what they made.
    void stopMaking(bool early)
    {
        if (early) fNextBlock = fBlockCount;
        for (std::thread& helper : fHelpers)
            helper.join();
        fHelpers.clear();
        fBlocks.reset();
        // The helpers' states point into their measures, which are gone.
        if (fMasterData)
            for (const CompiledObject& co : fMasterData->Objects)
                co.States.resize(1);
    }

    void layout()
    {
        const int levels = int(fGroups.size());
        startPage(fRows > 0 ? 0 : -1);
        for (int row = 0; row < fRows; ++row) {
            const int changed = fGroupStart.at(row);
            if (row > 0) {
                for (int level = levels - 1; level >= changed; --level)
                    closeGroup(level, row - 1);
            }
            for (int level = changed; level < levels; ++level) {
                fContext.Line = 0;
                fOpenLevels = level;
                const double keep =
                    fGroups[level].Header->Band->KeepTogether ? firstLineHeight() : 0;
                place(*fGroups[level].Header, row, true, keep);
                fOpenLevels = level + 1;
            }
            fContext.Line += 1;
            if (fMasterData) {
                place(*fMasterData, row, true, 0, preparedRow(row));
                const int page = int(fDocument.Pages.size()) - 1;
                if (fPageFirstRow[page] < 0) fPageFirstRow[page] = row;
                fPageLastRow[page] = row;
            }
            fLastRow = row;
        }
        for (int level = levels - 1; level >= 0 && fRows > 0; --level)
            closeGroup(level, fRows - 1);
        stopMaking(false);
        fOpenLevels = 0;
        if (fSummary) place(*fSummary, fRows - 1, true);
        finishPage(fRows - 1);
    }

    // What a group header keeps with it: the first row, or in a recap (no master data
    // band) the first line of its innermost group footer.
    double firstLineHeight() const
    {
        if (fMasterData) return fMasterData->Band->Height;
        return !fGroups.isEmpty() && fGroups.last().Footer ? fGroups.last().Footer->Band->Height
                                                           : 0;
    }

    void closeGroup(int level, int row)
    {
        fOpenLevels = level + 1;
        if (fGroups[level].Footer) place(*fGroups[level].Footer, row, true);
        fOpenLevels = level;
        // A recap (no master data band) prints its rows as the lines of its innermost group
        // footer: they count on the page that line is on, for the page aggregates.
        if (!fMasterData && level == fGroups.size() - 1) {
            const int page = int(fDocument.Pages.size()) - 1;
            const int first = fGroupRanges.at(level).at(fGroupInstance.at(level).at(row)).first;
            if (fPageFirstRow[page] < 0) fPageFirstRow[page] = first;
            fPageLastRow[page] = row;
        }
    }

    void resolveDeferred()
    {
        ReportEvalContext context = fContext;
        context.Pages = int(fDocument.Pages.size());
        for (const Deferred& entry : fDeferred) {
            ReportItem& item = fDocument.Pages[entry.Page].Items[entry.Item];
            context.Page = entry.Page + 1;
            context.Row = entry.Row;
            context.Line = entry.Line;
            context.PageFirstRow = fPageFirstRow.at(entry.Page);
            context.PageLastRow = fPageLastRow.at(entry.Page);
            const ReportObject& object = *entry.Object->Object;
            const QString text = entry.Object->Text.evaluate(
                context, object.Format, entry.Object->Text.isSingleHole() ? &item.Value : nullptr);
            breakText(item, *entry.Object, text, fMaker);
            fitLines(item);
        }
    }

    const ReportTemplate& fTemplate;
    std::unique_ptr<ColumnCache> fMainCache;
    ReportData fData; // the caller's, with the main dataset read through fMainCache
    QString fBaseDir;
    ReportFormat fFormat;
    ReportEvalContext fContext;
    ReportTextMeasure fMeasure;
    int fRows = 0;

    std::vector<std::unique_ptr<CompiledBand>> fBands;
    std::deque<ReportObject> fCopies; // copies of repeated objects (stable addresses)
    CompiledBand* fTitle = nullptr;
    CompiledBand* fPageHeader = nullptr;
    CompiledBand* fColumnHeader = nullptr;
    CompiledBand* fMasterData = nullptr;
    CompiledBand* fSummary = nullptr;
    CompiledBand* fPageFooter = nullptr;
    QList<Group> fGroups;
    QStringList fGroupNames;

    QList<ReportAggregate> fAggregates;
    struct CachedArgument
    {
        const ReportExprNode* Node = nullptr;
        bool CountOnly = false;
        ReportNumbers Numbers;
    };
    mutable std::vector<std::unique_ptr<CachedArgument>> fArguments;
    mutable QHash<const ReportExprNode*, int> fArgumentOf;
    QList<QList<QVariant>> fAggregateValues;
    QList<QList<int>> fGroupInstance;
    QList<QList<QPair<int, int>>> fGroupRanges;
    QList<int> fGroupStart;

    ReportDocument fDocument;
    QList<int> fPageFirstRow;
    QList<int> fPageLastRow;
    QList<Deferred> fDeferred;
    QHash<QString, QImage> fImages;
    struct ChartPoints
    {
        QStringList Categories;
        QList<int> PointOf;
    };
    QHash<QString, ChartPoints> fChartPoints; // by rows, group, category and order
    double fY = 0;
    qsizetype fItemsPerPage = 64;
    int fOpenLevels = 0;
    int fLastRow = -1;
    int fBandSerial = 0;
    bool fInHeaders = false;
    bool fPageHasContent = false;
    bool fBreakPending = false;
    ItemMaker fMaker; // the layout's own: fMeasure, fFormat and fContext
    int fThreads = 0;
    int fThreadsFromRows = 0;
    // The master data band made ahead (null: made as it is placed), and its helpers.
    std::unique_ptr<PreparedBlock[]> fBlocks;
    int fBlockCount = 0;
    int fBlockRows = 1;
    std::atomic<int> fNextBlock{0};
    std::vector<int> fLines; // LINE of every row
    std::mutex fReadyMutex;
    std::condition_variable fReadyChanged;
    std::vector<std::thread> fHelpers;
    ReportEvalContext fOwnContext; // the pass's own when it makes blocks
    ItemMaker fOwnMaker;

public:
    ~Impl() { stopMaking(true); }
};

ReportLayout::ReportLayout(const ReportTemplate& report, const ReportData& data)
    : fTemplate(report), fData(data)
{
}

ReportLayout::~ReportLayout() = default;

ReportDocument ReportLayout::run()
{
    Impl impl(fTemplate, fData, fBaseDir, fNow, fThreads, fThreadsFromRows);
    return impl.run();
}
