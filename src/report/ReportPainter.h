#pragma once
// Draws laid-out pages on any paint device: the preview, a printer, a PDF writer or an
// image. Coordinates are converted from millimetres to device pixels here; the lines of
// every text were fixed by the layout, so all devices show the same lines.

#include "ReportDocument.h"

#include <QImage>
#include <QPointF>

class QPainter;
class QPrinter;

class ReportPainter
{
public:
    // Draws the page with its top left corner at origin (device pixels), pxPerMm pixels to a
    // millimetre; clip (device pixels) limits the work to what is visible when given.
    static void paintPage(QPainter& painter, const ReportPageOut& page, const QPointF& origin,
                          double pxPerMm, const QRectF& clip = QRectF());
    static QImage renderPage(const ReportPageOut& page, double dpi);
    // Prints every page (from..to, 1-based, 0 = all) on a configured printer; the paper
    // size of each page is the document's (a roll page as long as its content).
    static void print(const ReportDocument& document, QPrinter& printer, int from = 0, int to = 0);
};
