#include "ReportDocument.h"

// Members set here directly, not first to their defaults (a report makes many items).
ReportItem::ReportItem(const ReportObject& object, const QFont& font)
    : Type(object.Type), Rect(object.Geometry), Font(font), Color(object.Color), Fill(object.Fill),
      Align(object.Align), Frame(object.Frame), LineWidth(object.LineWidth), Object(object.Name),
      Format(object.Format)
{
}

ReportItem ReportItem::FromObject(const ReportObject& object)
{
    ReportItem item;
    item.Type = object.Type;
    item.Rect = object.Geometry;
    item.Object = object.Name;
    item.Color = object.Color;
    item.Fill = object.Fill;
    item.Frame = object.Frame;
    item.LineWidth = object.LineWidth;
    item.Align = object.Align;
    item.Format = object.Format;
    return item;
}

// Charts as their figures: a category line and a line per series.
QString ReportDocument::dump() const
{
    QString out;
    for (int p = 0; p < Pages.size(); ++p) {
        const ReportPageOut& page = Pages.at(p);
        out += QStringLiteral("== page %1 (%2 x %3 mm)\n")
                   .arg(p + 1)
                   .arg(page.Size.width(), 0, 'f', 1)
                   .arg(page.Size.height(), 0, 'f', 1);
        for (const ReportItem& item : page.Items) {
            if (item.Type == ReportObjectType::Chart && item.Chart) {
                out += QStringLiteral("%1 %2 %3: <chart %4 \"%5\">\n")
                           .arg(bandTypeName(item.Band), item.Object)
                           .arg(item.Rect.top(), 0, 'f', 1)
                           .arg(chartKindName(item.Chart->Kind), item.Chart->Title);
                out += QStringLiteral("  kategori: %1\n")
                           .arg(item.Chart->Categories.join(QStringLiteral(" | ")));
                for (int s = 0; s < item.Chart->Series.size(); ++s) {
                    QStringList values;
                    for (double value : item.Chart->Values.value(s))
                        values << QString::number(value, 'f', 2);
                    out += QStringLiteral("  %1: %2\n")
                               .arg(item.Chart->Series.at(s), values.join(QStringLiteral(" | ")));
                }
                continue;
            }
            if (item.Type != ReportObjectType::Text && item.Type != ReportObjectType::Picture &&
                item.Type != ReportObjectType::CheckBox)
                continue;
            QString text = item.Type == ReportObjectType::Picture
                               ? QStringLiteral("<picture %1x%2>")
                                     .arg(item.Image.width())
                                     .arg(item.Image.height())
                           : item.Type == ReportObjectType::CheckBox
                               ? (item.Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]"))
                               : item.Lines.join(QStringLiteral(" / "));
            out += QStringLiteral("%1 %2 %3: %4\n")
                       .arg(bandTypeName(item.Band), item.Object)
                       .arg(item.Rect.top(), 0, 'f', 1)
                       .arg(text);
        }
    }
    return out;
}
