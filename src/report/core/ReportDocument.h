#pragma once
// The result of a layout: pages of drawing primitives in millimetres, ready for any
// painter or export. Texts are already broken into lines.

#include "ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

struct ReportItem
{
    ReportObjectType Type = ReportObjectType::Text;
    QRectF Rect; // mm on the page
    // Text: the lines, drawn from TextTop (mm below Rect.top) LineHeight apart.
    QStringList Lines;
    double TextTop = 0;
    double LineHeight = 0;
    QFont Font; // point size as in the template
    QColor Color = Qt::black;
    QColor Fill;
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignTop;
    ReportFrame Frame;
    double LineWidth = 0.2;
    QImage Image;
    bool Checked = false;
    bool Truncated = false; // lines that did not fit the box were left out
    // Where it came from, for exports and tests.
    QString Object;
    ReportBandType Band = ReportBandType::MasterData;
    int Row = -1;
    int BandSerial = -1; // the band instance this item belongs to
    QVariant Value;      // the value when the text is one single expression
    QString Format;      // the object's picture, for exports that keep the value's type

    QString text() const { return Lines.join(QLatin1Char('\n')); }

    ReportItem() = default;
    // An item with the object's kind, place, drawing style and the given font.
    ReportItem(const ReportObject& object, const QFont& font);

    // An item with the object's kind, place and drawing style (font left to the caller).
    static ReportItem FromObject(const ReportObject& object);
};

// Every member is a relocatable Qt value, so pages can grow their item lists by moving memory.
Q_DECLARE_TYPEINFO(ReportItem, Q_RELOCATABLE_TYPE);

struct ReportPageOut
{
    QSizeF Size; // mm
    QList<ReportItem> Items;
};

struct ReportDocument
{
    QString Title;
    ReportPageSetup Page;
    QList<ReportPageOut> Pages;

    bool isEmpty() const { return Pages.isEmpty(); }
    // Every text of the document, one line per item: "page|band|object|text" (golden files).
    QString dump() const;
};
