#pragma once
// Measures and breaks text once, at a fixed resolution that belongs to no device, so that
// screen, printer, PDF and images all show the same lines.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class ReportTextMeasure
{
    struct Metrics;

public:
    ReportTextMeasure();

    // A font's measurements, found once: the layout keeps one per object so that the many
    // texts of a report do not look their font up again and again. Valid while this lives.
    using Font = Metrics*;
    Font font(const QFont& font) { return &metrics(font); }
    double lineHeight(Font font) const;
    bool fitsWidth(Font font, const QString& text, double width);
    // notOneLine: the caller has found isOneLine false, which need not be measured again.
    QStringList breakLines(Font font, const QString& text, double width, bool wrap,
                           bool notOneLine = false);
    // Whether breakLines would give the text back whole as its one line.
    bool isOneLine(Font font, const QString& text, double width, bool wrap);

    // mm
    double width(const QFont& font, const QString& text);
    double lineHeight(const QFont& font);
    // Whether text is at most width mm wide (from cached character widths when certain).
    bool fitsWidth(const QFont& font, const QString& text, double width);
    // Breaks text into lines no wider than width mm (at spaces; words longer than a line
    // are cut); without wrap only at line feeds.
    QStringList breakLines(const QFont& font, const QString& text, double width, bool wrap);

    static constexpr double kPadX = 0.5; // mm inside a text's rectangle
    static constexpr double kPadY = 0.3;

private:
    struct Metrics
    {
        explicit Metrics(const QFont& font, QPaintDevice* device)
            : Fm(font, device), Font(font), Device(device)
        {
            Advances.fill(-1);
        }
        QFontMetricsF Fm;
        QFont Font;
        QPaintDevice* Device;
        std::array<double, 256> Advances; // per Latin-1 character, -1 until measured
        // What shaping a pair of Latin-1 characters adds to their two advances (kerning),
        // infinite for a ligature; by first and second character, NaN until measured.
        std::vector<std::unique_ptr<std::array<float, 256>>> Pairs;
        QHash<QString, double> Shaped; // shaped widths of whole texts, in pixels
    };
    static constexpr qsizetype kShapedLimit = 20000; // texts kept per font before starting over
    static double shaped(Metrics& metrics, const QString& text);
    static double advance(Metrics& metrics, ushort code);
    static double pair(Metrics& metrics, ushort first, ushort second);
    Metrics& metrics(const QFont& font);
    // Whether text fits in limit pixels; decided from the characters' advances when that is
    // certain (shaping only narrows Latin text), by shaping the text otherwise.
    static bool fits(Metrics& metrics, const QString& text, double limit);

    QImage fDevice;
    QHash<QString, std::shared_ptr<Metrics>> fMetrics;
    Metrics* fLast = nullptr;
    QFont fLastFont;
};
