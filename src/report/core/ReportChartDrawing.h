#pragma once
// The drawing of a chart, made from its figures once by the layout: axes with round steps,
// bars side by side per category, a line per series or the slices of a pie, the title and a
// legend. Everything is in mm from the chart's top left; labels are text items measured as
// every other text of the report, so all devices show the same chart.

#include "ReportDocument.h"

class ReportFormat;
class ReportTextMeasure;

class ReportChartDrawing
{
public:
    // Fills out's Plot, Shapes and Labels for a chart of the given size from its Kind, Title,
    // Categories, Series and Values; Colors are filled from the palette where missing.
    static void build(ReportChartOut& out, const QSizeF& size, ReportTextMeasure& measure,
                      const ReportFormat& format);
    static QColor paletteColor(int index);
    // The value axis: from lowest to highest (both include 0) in steps of step.
    static void axis(double minimum, double maximum, double* lowest, double* highest, double* step);
};
