#pragma once
// Draws laid-out pages on any paint device: the preview, a printer, a PDF writer or an
// image. Coordinates are converted from millimetres to device pixels here; the lines of
// every text were fixed by the layout, so all devices show the same lines. Needs Qt Gui
// only: a printer is reached as the paged device it is.

#include "ReportDocument.h"

#include <QImage>
#include <QPointF>

class QPagedPaintDevice;
class QPainter;

class ReportPainter
{
public:
    // Draws the page with its top left corner at origin (device pixels), pxPerMm pixels to a
    // millimetre; clip (device pixels) limits the work to what is visible when given.
    static void paintPage(QPainter& painter, const ReportPageOut& page, const QPointF& origin,
                          double pxPerMm, const QRectF& clip = QRectF());
    static QImage renderPage(const ReportPageOut& page, double dpi);
    // A chart alone: its drawing in rect (device pixels), and as an image of a chart item
    // (the text export's picture of it).
    static void paintChart(QPainter& painter, const ReportChartOut& chart, const QRectF& rect,
                           double pxPerMm);
    static QImage renderChart(const ReportItem& item, double dpi);
    // Prints every page (from..to, 1-based, 0 = all) on a configured printer or PDF writer;
    // the paper size of each page is the document's (a roll page as long as its content),
    // without margins: the layout has placed everything inside the template's own.
    static void print(const ReportDocument& document, QPagedPaintDevice& device, int from = 0,
                      int to = 0);
};
