#include "ReportTextMeasure.h"

namespace {
constexpr double kDpi = 1200;
constexpr double kMmPerPixel = 25.4 / kDpi;
} // namespace

ReportTextMeasure::ReportTextMeasure() : fDevice(1, 1, QImage::Format_RGB32)
{
    const int dotsPerMeter = int(kDpi / 0.0254 + 0.5);
    fDevice.setDotsPerMeterX(dotsPerMeter);
    fDevice.setDotsPerMeterY(dotsPerMeter);
}

ReportTextMeasure::Metrics& ReportTextMeasure::metrics(const QFont& font)
{
    if (fLast && font == fLastFont) return *fLast;
    const QString key = font.key();
    auto it = fMetrics.find(key);
    if (it == fMetrics.end()) it = fMetrics.insert(key, std::make_shared<Metrics>(font, &fDevice));
    fLast = it.value().get();
    fLastFont = font;
    return *fLast;
}

bool ReportTextMeasure::fits(Metrics& metrics, const QString& text, double limit)
{
    double sum = 0;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code >= 256) return metrics.Fm.horizontalAdvance(text) <= limit;
        double& advance = metrics.Advances[code];
        if (advance < 0) advance = metrics.Fm.horizontalAdvance(c);
        sum += advance;
    }
    // Kerning and ligatures make Latin text narrower than the sum of its characters; only
    // a sum over the limit needs the real shaping.
    return sum <= limit || metrics.Fm.horizontalAdvance(text) <= limit;
}

double ReportTextMeasure::width(const QFont& font, const QString& text)
{
    return metrics(font).Fm.horizontalAdvance(text) * kMmPerPixel;
}

bool ReportTextMeasure::fitsWidth(const QFont& font, const QString& text, double width)
{
    return fits(metrics(font), text, width / kMmPerPixel);
}

double ReportTextMeasure::lineHeight(const QFont& font)
{
    return lineHeight(&metrics(font));
}

double ReportTextMeasure::lineHeight(Font font) const
{
    return font->Fm.lineSpacing() * kMmPerPixel;
}

bool ReportTextMeasure::fitsWidth(Font font, const QString& text, double width)
{
    return fits(*font, text, width / kMmPerPixel);
}

QStringList ReportTextMeasure::breakLines(const QFont& font, const QString& text, double width,
                                          bool wrap)
{
    return breakLines(&metrics(font), text, width, wrap);
}

QStringList ReportTextMeasure::breakLines(Font font, const QString& text, double width, bool wrap)
{
    Metrics& m = *font;
    const double limit = width / kMmPerPixel;
    // Most texts of a report are one short line that fits: no splitting, no list of words.
    if (!text.contains(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')) &&
        (!wrap || fits(m, text, limit)))
        return QStringList{text};
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    const QFontMetricsF& fm = m.Fm;
    for (QString paragraph : paragraphs) {
        if (paragraph.endsWith(QLatin1Char('\r'))) paragraph.chop(1);
        if (!wrap || fits(m, paragraph, limit)) {
            lines << paragraph;
            continue;
        }
        // Greedy breaking at spaces.
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(m, candidate, limit)) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line = word;
            // A word wider than the line is cut where it no longer fits; a number never is,
            // a cut amount would read as another amount.
            bool letters = false;
            for (const QChar c : word)
                letters = letters || c.isLetter();
            while (letters && fm.horizontalAdvance(line) > limit && line.size() > 1) {
                int cut = int(line.size()) - 1;
                while (cut > 1 && fm.horizontalAdvance(line.left(cut)) > limit)
                    --cut;
                lines << line.left(cut);
                line = line.mid(cut);
            }
        }
        lines << line;
    }
    return lines;
}
