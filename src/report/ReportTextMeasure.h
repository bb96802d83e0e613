#pragma once
// Measures and breaks text once, at a fixed resolution that belongs to no device, so that
// screen, printer, PDF and images all show the same lines.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <memory>

class ReportTextMeasure
{
public:
    ReportTextMeasure();

    // mm
    double width(const QFont& font, const QString& text);
    double lineHeight(const QFont& font);
    // Breaks text into lines no wider than width mm (at spaces; words longer than a line
    // are cut); without wrap only at line feeds.
    QStringList breakLines(const QFont& font, const QString& text, double width, bool wrap);

    static constexpr double kPadX = 0.5; // mm inside a text's rectangle
    static constexpr double kPadY = 0.3;

private:
    QFontMetricsF& metrics(const QFont& font);

    QImage fDevice;
    QHash<QString, std::shared_ptr<QFontMetricsF>> fMetrics;
    QString fLastKey;
    QFontMetricsF* fLast = nullptr;
    QFont fLastFont;
};
