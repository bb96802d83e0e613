/*
 * Turns a report template held as XML into a ReportTemplate (page setup, bands, their objects and
 * chart series) and writes one back out. Reader wraps one QXmlStreamReader and walks the document
 * in order: the root's attributes, then page and band children, each band's objects, and each
 * chart's series. Any unknown element, bad number or colour, or conflicting attribute throws
 * ReportError naming the origin and the current line. writeObject and toXml emit the element and
 * attribute names that Reader accepts, leaving out many attributes that equal their defaults. load
 * and save wrap both directions with file access.
 */
#include "ReportXml.h"

#include "ReportError.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QString num(double value)
{
    // Eight significant digits in 'g' form: 210.0 becomes "210" and 12.3456789 becomes
    // "12.345679", so digits past the eighth are lost on a save and load.
    return QString::number(value, 'g', 8);
}

QString boolText(bool value)
{
    // Reader's flag() accepts "true", "1" or "yes" as true, so these two words read back
    // unchanged.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString alignText(Qt::Alignment align)
{
    // Right is tested first, then centre, then justify, so a mix of flags yields one word.
    // Right|VCenter gives "right middle", and no horizontal flag gives "left".
    QString h = align & Qt::AlignRight     ? QStringLiteral("right")
                : align & Qt::AlignHCenter ? QStringLiteral("center")
                : align & Qt::AlignJustify ? QStringLiteral("justify")
                                           : QStringLiteral("left");
    QString v = align & Qt::AlignBottom    ? QStringLiteral("bottom")
                : align & Qt::AlignVCenter ? QStringLiteral("middle")
                                           : QStringLiteral("top");
    return h + QLatin1Char(' ') + v;
}

Qt::Alignment alignFromText(const QString& text)
{
    // Case-insensitive, with the words in any order and unknown words ignored. "Middle  right"
    // gives AlignRight|AlignVCenter, and an empty string gives AlignLeft|AlignTop. The result
    // always has exactly one horizontal and one vertical flag.
    Qt::Alignment align;
    const QStringList parts = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    align |= parts.contains(QLatin1String("right"))     ? Qt::AlignRight
             : parts.contains(QLatin1String("center"))  ? Qt::AlignHCenter
             : parts.contains(QLatin1String("justify")) ? Qt::AlignJustify
                                                        : Qt::AlignLeft;
    align |= parts.contains(QLatin1String("bottom"))   ? Qt::AlignBottom
             : parts.contains(QLatin1String("middle")) ? Qt::AlignVCenter
                                                       : Qt::AlignTop;
    return align;
}

QString frameText(const ReportFrame& frame)
{
    // Letters go in the order l, t, r, b, and the text is empty when no side is set. readObject
    // only tests whether each letter is present, so order and case do not matter when reading.
    QString text;
    if (frame.Left) text += QLatin1Char('l');
    if (frame.Top) text += QLatin1Char('t');
    if (frame.Right) text += QLatin1Char('r');
    if (frame.Bottom) text += QLatin1Char('b');
    return text;
}

class Reader
{
public:
    // Each Reader reads one document once. fOrigin serves only to name the source in error
    // messages.
    Reader(const QByteArray& xml, const QString& origin) : fXml(xml), fOrigin(origin) {}

    ReportTemplate read()
    {
        ReportTemplate report;
        // The template otherwise keeps its defaults, such as the separators when their attributes
        // are absent. The bands are emptied so that only bands from the XML remain.
        report.Bands.clear();
        // readNextStartElement is false for an empty or malformed document as well as one without
        // elements.
        if (!fXml.readNextStartElement() || fXml.name() != QLatin1String("report"))
            fail(QStringLiteral("elemen <report> tidak ditemukan"));
        report.Title = str(QStringLiteral("title"));
        report.DecimalSeparator = str(QStringLiteral("decimal"), report.DecimalSeparator);
        report.ThousandSeparator = str(QStringLiteral("thousands"), report.ThousandSeparator);
        // Ends at </report> or at a parse error. The error is checked afterwards because a
        // truncated file also just ends the loop, and without that check it would load partly.
        while (fXml.readNextStartElement()) {
            if (fXml.name() == QLatin1String("page")) {
                readPage(report.Page);
            } else if (fXml.name() == QLatin1String("band")) {
                report.Bands.append(readBand());
            } else {
                fail(QStringLiteral("elemen <%1> tidak dikenal").arg(fXml.name()));
            }
        }
        if (fXml.hasError()) fail(fXml.errorString());
        return report;
    }

private:
    [[noreturn]] void fail(const QString& message)
    {
        // The line is the reader's current position, so the message points at the element being
        // read when the failure happens.
        throw ReportError(QStringLiteral("Template %1 baris %2: %3")
                              .arg(fOrigin)
                              .arg(fXml.lineNumber())
                              .arg(message));
    }

    QString str(const QString& name, const QString& fallback = QString())
    {
        // Reads from the current start element. The fallback applies only when the attribute is
        // absent: present but empty gives an empty string.
        const QXmlStreamAttributes attributes = fXml.attributes();
        return attributes.hasAttribute(name) ? attributes.value(name).toString() : fallback;
    }

    double number(const QString& name, double fallback)
    {
        const QString text = str(name);
        // Unlike str(), an empty attribute counts as absent here.
        if (text.isEmpty()) return fallback;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) fail(QStringLiteral("atribut %1=\"%2\" bukan angka").arg(name, text));
        return value;
    }

    bool flag(const QString& name, bool fallback)
    {
        const QString text = str(name).toLower();
        if (text.isEmpty()) return fallback;
        // Never fails. Any other non-empty value, such as "no" or "on", is false.
        return text == QLatin1String("true") || text == QLatin1String("1") ||
               text == QLatin1String("yes");
    }

    QColor color(const QString& name, const QColor& fallback)
    {
        const QString text = str(name);
        if (text.isEmpty()) return fallback;
        // fromString takes colour names such as "red" as well as "#rrggbb" forms. An invalid
        // QColor fallback, as used for fill, means no colour.
        QColor value = QColor::fromString(text);
        if (!value.isValid()) fail(QStringLiteral("warna %1=\"%2\" tidak dikenal").arg(name, text));
        return value;
    }

    void readPage(ReportPageSetup& page)
    {
        // The named size is applied first, and width and height fall back to the fields as they
        // stand after it. So explicit width and height attributes override what applySize left.
        page.applySize(str(QStringLiteral("size"), QStringLiteral("A4")));
        page.Width = number(QStringLiteral("width"), page.Width);
        page.Height = number(QStringLiteral("height"), page.Height);
        // Absent or any word other than "landscape" means portrait.
        page.Landscape = str(QStringLiteral("orientation"))
                             .compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0;
        page.MarginLeft = number(QStringLiteral("left"), page.MarginLeft);
        page.MarginTop = number(QStringLiteral("top"), page.MarginTop);
        page.MarginRight = number(QStringLiteral("right"), page.MarginRight);
        page.MarginBottom = number(QStringLiteral("bottom"), page.MarginBottom);
        // Roll pages skip every height check, since toXml writes no height for them.
        if (page.Width <= 0 || (!page.isRoll() && page.Height <= 0))
            fail(QStringLiteral("ukuran halaman tidak sah"));
        if (page.bodyWidth() <= 0 ||
            (!page.isRoll() && page.pageHeight() - page.MarginTop - page.MarginBottom <= 0))
            fail(QStringLiteral("margin lebih besar dari halaman"));
        // A page has no children of interest. Skipping to its end tag lets the next
        // readNextStartElement move on to the following sibling.
        fXml.skipCurrentElement();
    }

    ReportBand readBand()
    {
        ReportBand band;
        // The type is required. Its text is read a second time only to quote it in the message.
        if (!bandTypeFromName(str(QStringLiteral("type")), &band.Type))
            fail(
                QStringLiteral("jenis band \"%1\" tidak dikenal").arg(str(QStringLiteral("type"))));
        band.Name = str(QStringLiteral("name"));
        band.Height = number(QStringLiteral("height"), band.Height);
        band.CanGrow = flag(QStringLiteral("cangrow"), false);
        band.KeepTogether = flag(QStringLiteral("keeptogether"), false);
        band.NewPageBefore = flag(QStringLiteral("newpagebefore"), false);
        band.NewPageAfter = flag(QStringLiteral("newpageafter"), false);
        band.Visible = str(QStringLiteral("visible"));
        band.Condition = str(QStringLiteral("condition"));
        band.Group = str(QStringLiteral("group"));
        band.RepeatHeader = flag(QStringLiteral("repeatheader"), false);
        // Every child element of a band is read as an object. The loop stops at </band> because
        // readObject consumes each child up to its end tag.
        while (fXml.readNextStartElement())
            band.Objects.append(readObject());
        return band;
    }

    ReportObject readObject()
    {
        ReportObject object;
        // The element name picks the object type, so <text>, <line> and so on share the attribute
        // handling below.
        if (!objectTypeFromName(fXml.name().toString(), &object.Type))
            fail(QStringLiteral("objek <%1> tidak dikenal").arg(fXml.name()));
        object.Name = str(QStringLiteral("name"));
        // Missing coordinates or sizes default to 0.
        object.Geometry = QRectF(number(QStringLiteral("x"), 0), number(QStringLiteral("y"), 0),
                                 number(QStringLiteral("w"), 0), number(QStringLiteral("h"), 0));
        object.FontFamily = str(QStringLiteral("font"), object.FontFamily);
        object.FontSize = number(QStringLiteral("size"), object.FontSize);
        // Substring tests, so "bold italic" and "bolditalic" both set Bold and Italic.
        const QString style = str(QStringLiteral("style")).toLower();
        object.Bold = style.contains(QLatin1String("bold"));
        object.Italic = style.contains(QLatin1String("italic"));
        object.Underline = style.contains(QLatin1String("underline"));
        object.Color = color(QStringLiteral("color"), object.Color);
        object.Fill = color(QStringLiteral("fill"), QColor());
        object.Align = alignFromText(str(QStringLiteral("align"), QStringLiteral("left top")));
        object.WordWrap = flag(QStringLiteral("wrap"), true);
        object.CanGrow = flag(QStringLiteral("cangrow"), false);
        object.Shrink = flag(QStringLiteral("shrink"), false);
        object.Format = str(QStringLiteral("format"));
        const QString frame = str(QStringLiteral("frame")).toLower();
        object.Frame.Left = frame.contains(QLatin1Char('l'));
        object.Frame.Top = frame.contains(QLatin1Char('t'));
        object.Frame.Right = frame.contains(QLatin1Char('r'));
        object.Frame.Bottom = frame.contains(QLatin1Char('b'));
        object.Frame.Width = number(QStringLiteral("framewidth"), object.Frame.Width);
        object.Frame.Color = color(QStringLiteral("framecolor"), object.Frame.Color);
        object.Source = str(QStringLiteral("source"));
        object.File = str(QStringLiteral("file"));
        object.KeepAspect = flag(QStringLiteral("keepaspect"), true);
        object.LineWidth = number(QStringLiteral("width"), object.LineWidth);
        object.Checked = str(QStringLiteral("checked"));
        object.Repeat.From = str(QStringLiteral("repeatfrom")).trimmed();
        object.Repeat.After = str(QStringLiteral("repeatafter")).trimmed();
        // The two are compared after trimming, so whitespace alone counts as absent; at most one
        // of them may be set.
        if (!object.Repeat.From.isEmpty() && !object.Repeat.After.isEmpty())
            fail(QStringLiteral("objek %1: repeatfrom dan repeatafter tidak boleh bersamaan")
                     .arg(object.Name));
        // Only "fixed" (the default) and "share" are accepted, in any case.
        const QString width = str(QStringLiteral("repeatwidth"), QStringLiteral("fixed")).toLower();
        if (width != QLatin1String("fixed") && width != QLatin1String("share"))
            fail(QStringLiteral("repeatwidth=\"%1\": fixed atau share").arg(width));
        object.Repeat.Share = width == QLatin1String("share");
        object.Repeat.Span = number(QStringLiteral("repeatspan"), 0);
        if (object.Repeat.Span < 0)
            fail(QStringLiteral("repeatspan=\"%1\" tidak boleh negatif").arg(object.Repeat.Span));
        const QString direction =
            str(QStringLiteral("repeatdirection"), QStringLiteral("across")).toLower();
        if (direction != QLatin1String("across") && direction != QLatin1String("down"))
            fail(QStringLiteral("repeatdirection=\"%1\": across atau down").arg(direction));
        object.Repeat.Down = direction == QLatin1String("down");
        // A chart's children are <series> elements read by readChart, which consumes them up to
        // the end tag. Its title goes into Text instead of element content.
        if (object.Type == ReportObjectType::Chart) {
            readChart(object);
            return object;
        }
        // Takes the text of the element and of any nested elements, dropping their tags, and
        // consumes the end tag.
        object.Text = fXml.readElementText(QXmlStreamReader::IncludeChildElements);
        return object;
    }

    // <chart kind="bar" title="..." category="..." group="..."> with one <series> per
    // series: value, caption, columnsafter, by, color.
    void readChart(ReportObject& object)
    {
        // For charts, object.Text holds the title attribute rather than content.
        ReportChart& chart = object.Chart;
        const QString kind = str(QStringLiteral("kind"), QStringLiteral("bar"));
        if (!chartKindFromName(kind, &chart.Kind))
            fail(QStringLiteral("kind=\"%1\": bar, line atau pie").arg(kind));
        object.Text = str(QStringLiteral("title"));
        chart.Category = str(QStringLiteral("category"));
        chart.Group = str(QStringLiteral("group")).trimmed();
        chart.SortBy = str(QStringLiteral("sortby"));
        while (fXml.readNextStartElement()) {
            if (fXml.name() != QLatin1String("series"))
                fail(QStringLiteral("elemen <%1> tidak dikenal di grafik").arg(fXml.name()));
            ReportChartSeries series;
            series.Value = str(QStringLiteral("value"));
            series.Caption = str(QStringLiteral("caption"));
            series.ColumnsAfter = str(QStringLiteral("columnsafter")).trimmed();
            series.By = str(QStringLiteral("by"));
            series.Color = color(QStringLiteral("color"), QColor());
            // Exactly one of a non-blank value or columnsafter is required: both empty or both set
            // throws.
            if (series.Value.trimmed().isEmpty() == series.ColumnsAfter.isEmpty())
                fail(QStringLiteral("objek %1: seri grafik perlu value atau columnsafter")
                         .arg(object.Name));
            chart.Series.append(series);
            // A series' content is ignored. The skip moves the reader to the next <series> or to
            // the chart's end tag.
            fXml.skipCurrentElement();
        }
    }

    QXmlStreamReader fXml;
    QString fOrigin;
};

void writeObject(QXmlStreamWriter& xml, const ReportObject& object)
{
    // A default object supplies the values that colour and frame attributes are compared against,
    // so unchanged ones are not written.
    const ReportObject defaults;
    xml.writeStartElement(objectTypeName(object.Type));
    // Name and geometry are written for every type, while font, format and alignment only for
    // Text.
    xml.writeAttribute(QStringLiteral("name"), object.Name);
    xml.writeAttribute(QStringLiteral("x"), num(object.Geometry.x()));
    xml.writeAttribute(QStringLiteral("y"), num(object.Geometry.y()));
    xml.writeAttribute(QStringLiteral("w"), num(object.Geometry.width()));
    xml.writeAttribute(QStringLiteral("h"), num(object.Geometry.height()));
    switch (object.Type) {
    case ReportObjectType::Text: {
        xml.writeAttribute(QStringLiteral("font"), object.FontFamily);
        xml.writeAttribute(QStringLiteral("size"), num(object.FontSize));
        QStringList style;
        if (object.Bold) style << QStringLiteral("bold");
        if (object.Italic) style << QStringLiteral("italic");
        if (object.Underline) style << QStringLiteral("underline");
        if (!style.isEmpty()) xml.writeAttribute(QStringLiteral("style"), style.join(' '));
        if (object.Color != defaults.Color)
            xml.writeAttribute(QStringLiteral("color"), object.Color.name());
        // Fill is written only when valid, matching readObject's invalid default for an absent
        // fill.
        if (object.Fill.isValid()) xml.writeAttribute(QStringLiteral("fill"), object.Fill.name());
        xml.writeAttribute(QStringLiteral("align"), alignText(object.Align));
        // Wrap defaults to true on reading, so only false needs an attribute.
        if (!object.WordWrap) xml.writeAttribute(QStringLiteral("wrap"), boolText(false));
        if (object.CanGrow) xml.writeAttribute(QStringLiteral("cangrow"), boolText(true));
        if (object.Shrink) xml.writeAttribute(QStringLiteral("shrink"), boolText(true));
        if (!object.Format.isEmpty()) xml.writeAttribute(QStringLiteral("format"), object.Format);
        break;
    }
    case ReportObjectType::Picture:
        if (!object.Source.isEmpty()) xml.writeAttribute(QStringLiteral("source"), object.Source);
        if (!object.File.isEmpty()) xml.writeAttribute(QStringLiteral("file"), object.File);
        if (!object.KeepAspect) xml.writeAttribute(QStringLiteral("keepaspect"), boolText(false));
        break;
    case ReportObjectType::Line:
    case ReportObjectType::Rect:
        xml.writeAttribute(QStringLiteral("width"), num(object.LineWidth));
        if (object.Color != defaults.Color)
            xml.writeAttribute(QStringLiteral("color"), object.Color.name());
        if (object.Fill.isValid()) xml.writeAttribute(QStringLiteral("fill"), object.Fill.name());
        break;
    case ReportObjectType::CheckBox:
        // Checked is an expression text and is written even when empty.
        xml.writeAttribute(QStringLiteral("checked"), object.Checked);
        break;
    case ReportObjectType::Chart:
        xml.writeAttribute(QStringLiteral("kind"), chartKindName(object.Chart.Kind));
        if (!object.Text.isEmpty()) xml.writeAttribute(QStringLiteral("title"), object.Text);
        if (!object.Chart.Category.isEmpty())
            xml.writeAttribute(QStringLiteral("category"), object.Chart.Category);
        if (!object.Chart.Group.isEmpty())
            xml.writeAttribute(QStringLiteral("group"), object.Chart.Group);
        if (!object.Chart.SortBy.isEmpty())
            xml.writeAttribute(QStringLiteral("sortby"), object.Chart.SortBy);
        if (object.Fill.isValid()) xml.writeAttribute(QStringLiteral("fill"), object.Fill.name());
        break;
    }
    // Frame width and colour are only meaningful with at least one side, so they are skipped
    // otherwise.
    if (object.Frame.any()) {
        xml.writeAttribute(QStringLiteral("frame"), frameText(object.Frame));
        if (object.Frame.Width != defaults.Frame.Width)
            xml.writeAttribute(QStringLiteral("framewidth"), num(object.Frame.Width));
        if (object.Frame.Color != defaults.Frame.Color)
            xml.writeAttribute(QStringLiteral("framecolor"), object.Frame.Color.name());
    }
    if (object.Repeat.active()) {
        // From wins when set. Reader rejects both together, so only one of the two is written.
        if (!object.Repeat.From.isEmpty())
            xml.writeAttribute(QStringLiteral("repeatfrom"), object.Repeat.From);
        else
            xml.writeAttribute(QStringLiteral("repeatafter"), object.Repeat.After);
        if (object.Repeat.Share)
            xml.writeAttribute(QStringLiteral("repeatwidth"), QStringLiteral("share"));
        if (object.Repeat.Span > 0)
            xml.writeAttribute(QStringLiteral("repeatspan"), num(object.Repeat.Span));
        if (object.Repeat.Down)
            xml.writeAttribute(QStringLiteral("repeatdirection"), QStringLiteral("down"));
    }
    // Content comes after every attribute because QXmlStreamWriter closes the start tag once
    // characters are written, and later attributes could not be added.
    if (object.Type == ReportObjectType::Text && !object.Text.isEmpty())
        xml.writeCharacters(object.Text);
    if (object.Type == ReportObjectType::Chart) {
        for (const ReportChartSeries& series : object.Chart.Series) {
            // writeEmptyElement leaves the element open for the attributes that follow until the
            // next element or end tag.
            xml.writeEmptyElement(QStringLiteral("series"));
            // Mirrors the reader's rule that exactly one of columnsafter or value is given. value
            // is written even when empty.
            if (!series.ColumnsAfter.isEmpty())
                xml.writeAttribute(QStringLiteral("columnsafter"), series.ColumnsAfter);
            else
                xml.writeAttribute(QStringLiteral("value"), series.Value);
            if (!series.Caption.isEmpty())
                xml.writeAttribute(QStringLiteral("caption"), series.Caption);
            if (!series.By.isEmpty()) xml.writeAttribute(QStringLiteral("by"), series.By);
            if (series.Color.isValid())
                xml.writeAttribute(QStringLiteral("color"), series.Color.name());
        }
    }
    xml.writeEndElement();
}

} // namespace

ReportTemplate ReportXml::load(const QString& fileName)
{
    QFile file(fileName);
    // The whole file is read into memory, and the file name becomes the origin in Reader's
    // messages.
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Template %1 tidak dapat dibuka: %2").arg(fileName, file.errorString()));
    return fromXml(file.readAll(), fileName);
}

ReportTemplate ReportXml::fromXml(const QByteArray& xml, const QString& origin)
{
    return Reader(xml, origin).read();
}

QByteArray ReportXml::toXml(const ReportTemplate& report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Nested elements are indented by two spaces.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!report.Title.isEmpty()) xml.writeAttribute(QStringLiteral("title"), report.Title);
    // The separators are always written, even when equal to the defaults.
    xml.writeAttribute(QStringLiteral("decimal"), report.DecimalSeparator);
    xml.writeAttribute(QStringLiteral("thousands"), report.ThousandSeparator);

    const ReportPageSetup& page = report.Page;
    xml.writeStartElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("size"), page.Size);
    xml.writeAttribute(QStringLiteral("width"), num(page.Width));
    // Roll pages have no fixed height, and readPage skips the height checks for them.
    if (!page.isRoll()) xml.writeAttribute(QStringLiteral("height"), num(page.Height));
    if (page.Landscape)
        xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
    xml.writeAttribute(QStringLiteral("left"), num(page.MarginLeft));
    xml.writeAttribute(QStringLiteral("top"), num(page.MarginTop));
    xml.writeAttribute(QStringLiteral("right"), num(page.MarginRight));
    xml.writeAttribute(QStringLiteral("bottom"), num(page.MarginBottom));
    xml.writeEndElement();

    for (const ReportBand& band : report.Bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("type"), bandTypeName(band.Type));
        xml.writeAttribute(QStringLiteral("name"), band.Name);
        xml.writeAttribute(QStringLiteral("height"), num(band.Height));
        if (band.CanGrow) xml.writeAttribute(QStringLiteral("cangrow"), boolText(true));
        if (band.KeepTogether) xml.writeAttribute(QStringLiteral("keeptogether"), boolText(true));
        if (band.NewPageBefore) xml.writeAttribute(QStringLiteral("newpagebefore"), boolText(true));
        if (band.NewPageAfter) xml.writeAttribute(QStringLiteral("newpageafter"), boolText(true));
        if (!band.Visible.isEmpty()) xml.writeAttribute(QStringLiteral("visible"), band.Visible);
        if (!band.Condition.isEmpty())
            xml.writeAttribute(QStringLiteral("condition"), band.Condition);
        if (!band.Group.isEmpty()) xml.writeAttribute(QStringLiteral("group"), band.Group);
        if (band.RepeatHeader) xml.writeAttribute(QStringLiteral("repeatheader"), boolText(true));
        // Objects are written inside their band's element, in the order they hold in the band.
        for (const ReportObject& object : band.Objects)
            writeObject(xml, object);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

void ReportXml::save(const ReportTemplate& report, const QString& fileName)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing or committing fails, the old file stays and the error text is reported.
    if (!file.open(QIODevice::WriteOnly) || file.write(toXml(report)) < 0 || !file.commit())
        throw ReportError(QStringLiteral("Template %1 tidak dapat disimpan: %2")
                              .arg(fileName, file.errorString()));
}
