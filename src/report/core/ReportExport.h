#pragma once
// Exports of a laid-out document. PDF and images are drawn by ReportPainter; the
// spreadsheet, CSV and text-document exports take the texts of the primitives:
// - XLSX: one sheet, a row per line of a band, a column per distinct left edge. A text of
//   one single value keeps its type: dates and times are date cells in the format of the
//   object's picture, numbers stay numbers, with the thousands format where the picture
//   groups them (amounts). Page headers, column headers and page footers only from the
//   first page.
// - CSV: one line per row of the main dataset (the master data band), preceded by one
//   line of the column header when the template has one; a recap template without a
//   master data band gives one line per line of its group and summary bands instead.
//   Comma separated, RFC 4180 quoting, UTF-8, CR LF.
// - ODT: one paragraph per band line, cells separated by tabs, a page break per page.
// - PNG/JPEG: one image per page at 150 dpi; with several pages the files are named
//   name-1.png, name-2.png, ...

#include "ReportDocument.h"

#include <QString>
#include <QStringList>

class ReportExport
{
public:
    enum Format
    {
        Pdf,
        Xlsx,
        Csv,
        Odt,
        Png,
        Jpeg
    };

    // Throw ReportError when the file cannot be written.
    static void pdf(const ReportDocument& document, const QString& fileName);
    static void xlsx(const ReportDocument& document, const QString& fileName);
    static void csv(const ReportDocument& document, const QString& fileName);
    static void odt(const ReportDocument& document, const QString& fileName);
    // Returns the files written.
    static QStringList images(const ReportDocument& document, const QString& fileName,
                              const char* format, double dpi = 150);

    // By the file's extension (pdf, xlsx, csv, odt, png, jpg/jpeg); returns false for an
    // unknown extension.
    static bool byExtension(const ReportDocument& document, const QString& fileName);
    // Filter text for file dialogs.
    static QString fileFilter();

    // Rows of texts as the spreadsheet and text exports see them (first page headers only).
    static QList<QStringList> textRows(const ReportDocument& document);
    static QString csvText(const ReportDocument& document);
};
