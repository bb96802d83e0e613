/*
 * Converts between the template model's enums and the lowercase names that stand for them in text,
 * sets page sizes from named paper formats, makes band and object names that are not yet taken,
 * and works out the dataset column that a repeat starts at. Every name lookup ignores letter case.
 * Object types and chart kinds find their names by indexing a table with the enum's value, so each
 * table must list its names in the enum's declared order.
 */
#include "ReportTemplate.h"

#include <QSet>

#include <iterator>

namespace {

struct TypeName
{
    ReportBandType Type;
    const char* Name;
};

// Lookups search this table in both directions, so its order does not matter; the summary band is
// written as "summary", not "reportsummary".
const TypeName kBandNames[] = {
    {ReportBandType::ReportTitle, "reporttitle"},   {ReportBandType::PageHeader, "pageheader"},
    {ReportBandType::ColumnHeader, "columnheader"}, {ReportBandType::GroupHeader, "groupheader"},
    {ReportBandType::MasterData, "masterdata"},     {ReportBandType::GroupFooter, "groupfooter"},
    {ReportBandType::ReportSummary, "summary"},     {ReportBandType::PageFooter, "pagefooter"},
};

// Indexed by int(ReportObjectType), so the entries must keep the enum's order.
const char* const kObjectNames[] = {"text", "picture", "line", "rect", "checkbox", "chart"};

const char* const kChartKinds[] = {"bar", "line", "pie"};

} // namespace

void ReportPageSetup::applySize(const QString& size)
{
    Size = size;
    if (size.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0) {
        Width = 210;
        Height = 297;
    } else if (size.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0) {
        Width = 148;
        Height = 210;
    } else if (size.compare(QLatin1String("Letter"), Qt::CaseInsensitive) == 0) {
        Width = 215.9;
        Height = 279.4;
    }
}

// Lowercases every object name in every band and returns the first prefix plus a counter that is
// not taken. For example, with "Text1" and "text2" present, the prefix "Text" gives "Text3". The
// set is finite, so the loop always ends.
QString ReportTemplate::uniqueObjectName(const QString& prefix) const
{
    QSet<QString> names;
    for (const ReportBand& band : Bands)
        for (const ReportObject& object : band.Objects)
            names.insert(object.Name.toLower());
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!names.contains(name.toLower())) return name;
    }
}

QString ReportTemplate::uniqueBandName(const QString& prefix) const
{
    QSet<QString> names;
    for (const ReportBand& band : Bands)
        names.insert(band.Name.toLower());
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!names.contains(name.toLower())) return name;
    }
}

// Returns the first band of the given type. The pointer points into Bands and is only valid until
// that list changes.
const ReportBand* ReportTemplate::band(ReportBandType type) const
{
    for (const ReportBand& band : Bands)
        if (band.Type == type) return &band;
    return nullptr;
}

QString bandTypeName(ReportBandType type)
{
    for (const TypeName& entry : kBandNames)
        if (entry.Type == type) return QLatin1String(entry.Name);
    return QString();
}

bool bandTypeFromName(const QString& name, ReportBandType* type)
{
    for (const TypeName& entry : kBandNames)
        if (name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0) {
            *type = entry.Type;
            return true;
        }
    return false;
}

QString objectTypeName(ReportObjectType type)
{
    return QLatin1String(kObjectNames[int(type)]);
}

bool objectTypeFromName(const QString& name, ReportObjectType* type)
{
    for (int i = 0; i < int(std::size(kObjectNames)); ++i)
        if (name.compare(QLatin1String(kObjectNames[i]), Qt::CaseInsensitive) == 0) {
            *type = ReportObjectType(i);
            return true;
        }
    return false;
}

// Uses the enum's declaration order, so that order has to stay the order of a page.
int bandTypeOrder(ReportBandType type)
{
    return int(type);
}

QString chartKindName(ReportChartKind kind)
{
    return QLatin1String(kChartKinds[int(kind)]);
}

// "#3" gives 2, while "#0" or a non-number gives -1. A name from gives its own index. With from
// empty, the search runs from the end, so the last column named after counts. For example, with
// fields {Date, Total, A} and after "Total", the result is 2.
int firstRepeatedField(const QString& from, const QString& after, const QStringList& fields)
{
    const QString first = from.trimmed();
    if (first.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int position = first.mid(1).toInt(&ok);
        return ok && position >= 1 ? position - 1 : -1;
    }
    if (!first.isEmpty()) {
        for (int i = 0; i < int(fields.size()); ++i)
            if (fields.at(i).compare(first, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    const QString last = after.trimmed();
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        if (fields.at(i).compare(last, Qt::CaseInsensitive) == 0) return i + 1;
    return -1;
}

// Unlike the other name lookups, this one trims the name first.
bool chartKindFromName(const QString& name, ReportChartKind* kind)
{
    for (int i = 0; i < int(std::size(kChartKinds)); ++i)
        if (name.trimmed().compare(QLatin1String(kChartKinds[i]), Qt::CaseInsensitive) == 0) {
            *kind = ReportChartKind(i);
            return true;
        }
    return false;
}
