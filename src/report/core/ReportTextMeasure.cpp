#include "ReportTextMeasure.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kDpi = 1200;
constexpr double kMmPerPixel = 25.4 / kDpi;
// How far a width estimated from characters and pairs may be from the limit and still
// decide alone: more than shaping a whole Latin text ever differs from its pairs.
constexpr double kEstimateMargin = 0.005;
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

double ReportTextMeasure::shaped(Metrics& metrics, const QString& text)
{
    // Texts that need shaping repeat from row to row (names, places, the steps of a
    // shrinking text): each is shaped once per font.
    auto it = metrics.Shaped.constFind(text);
    if (it != metrics.Shaped.constEnd()) return it.value();
    if (metrics.Shaped.size() >= kShapedLimit) metrics.Shaped.clear();
    const double width = metrics.Fm.horizontalAdvance(text);
    metrics.Shaped.insert(text, width);
    return width;
}

double ReportTextMeasure::advance(Metrics& metrics, ushort code)
{
    double& advance = metrics.Advances[code];
    if (advance < 0) advance = metrics.Fm.horizontalAdvance(QChar(code));
    return advance;
}

double ReportTextMeasure::pair(Metrics& metrics, ushort first, ushort second)
{
    // A row of pairs per first character, made when first needed: a report's texts use few
    // characters, and a shrinking text measures many sizes of its font.
    if (metrics.Pairs.empty()) metrics.Pairs.resize(256);
    std::unique_ptr<std::array<float, 256>>& row = metrics.Pairs[first];
    if (!row) {
        row = std::make_unique<std::array<float, 256>>();
        row->fill(std::numeric_limits<float>::quiet_NaN());
    }
    float& adjust = (*row)[second];
    if (std::isnan(adjust)) {
        const QChar chars[2] = {QChar(first), QChar(second)};
        const QString both(chars, 2);
        // A pair shaped into one glyph is a ligature, which a third character can change
        // again (f, f, i): texts with one are always shaped whole.
        QTextLayout layout(both, metrics.Font, metrics.Device);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        adjust = glyphs != 2 ? std::numeric_limits<float>::infinity()
                             : float(metrics.Fm.horizontalAdvance(both) - advance(metrics, first) -
                                     advance(metrics, second));
    }
    return adjust;
}

bool ReportTextMeasure::fits(Metrics& metrics, const QString& text, double limit)
{
    double sum = 0;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code >= 256) return shaped(metrics, text) <= limit;
        const double known = metrics.Advances[code];
        sum += known >= 0 ? known : advance(metrics, code);
    }
    // Kerning and ligatures make Latin text narrower than the sum of its characters, so a
    // sum within the limit fits. Over it, the pairs' kerning gives the width closely enough
    // to decide unless it lands near the limit; only then is the whole text shaped. Shaping
    // every such text (long numbers in narrow columns, the sizes a shrinking text tries)
    // was most of what laying out a month of hires cost.
    if (sum <= limit) return true;
    double estimate = sum;
    for (qsizetype i = 1; i < text.size() && !std::isinf(estimate); ++i)
        estimate += pair(metrics, text[i - 1].unicode(), text[i].unicode());
    if (std::isinf(estimate)) return shaped(metrics, text) <= limit;
    const double margin = limit * kEstimateMargin + 1;
    if (estimate > limit + margin) return false;
    if (estimate < limit - margin) return true;
    return shaped(metrics, text) <= limit;
}

double ReportTextMeasure::width(const QFont& font, const QString& text)
{
    return shaped(metrics(font), text) * kMmPerPixel;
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

bool ReportTextMeasure::isOneLine(Font font, const QString& text, double width, bool wrap)
{
    return !text.contains(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')) &&
           (!wrap || fits(*font, text, width / kMmPerPixel));
}

QStringList ReportTextMeasure::breakLines(Font font, const QString& text, double width, bool wrap,
                                          bool notOneLine)
{
    Metrics& m = *font;
    const double limit = width / kMmPerPixel;
    // Most texts of a report are one short line that fits: no splitting, no list of words.
    if (!notOneLine && isOneLine(font, text, width, wrap)) return QStringList{text};
    // A text of one paragraph is here because it is too wide (wrap is on): neither it nor
    // its one word, when it has only one, is measured again.
    const bool tooWide = !text.contains(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r'));
    // One word without letters (a number) is never cut: it stays whole, however wide.
    if (tooWide && wrap &&
        std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c.isLetter(); }))
        return QStringList{text};
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString paragraph : paragraphs) {
        if (paragraph.endsWith(QLatin1Char('\r'))) paragraph.chop(1);
        if (!wrap || (!tooWide && fits(m, paragraph, limit))) {
            lines << paragraph;
            continue;
        }
        // Greedy breaking at spaces.
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        const bool wordTooWide = tooWide && words.size() == 1;
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!wordTooWide && fits(m, candidate, limit)) {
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
            while (letters && !fits(m, line, limit) && line.size() > 1) {
                int cut = int(line.size()) - 1;
                while (cut > 1 && !fits(m, line.left(cut), limit))
                    --cut;
                lines << line.left(cut);
                line = line.mid(cut);
            }
        }
        lines << line;
    }
    return lines;
}
