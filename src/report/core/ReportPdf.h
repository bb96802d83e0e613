#pragma once
// A PDF writer of its own for laid-out reports. The pages are already made of positioned
// lines of text, boxes, lines and pictures, so each becomes a few PDF operators: a line of
// text is one string of glyphs of an embedded TrueType font (only the glyphs the document
// uses, with a map back to the characters so that the text can be searched and copied).
// Painting the same pages through QPdfWriter shapes every text again and writes every glyph
// as a positioning operator of its own, which costs several times the layout itself for a
// long report.
//
// A document whose fonts have no TrueType outlines, or whose texts hold characters their
// font lacks (which the painter would take from another font), is not written: write
// returns false and the caller paints it through QPdfWriter instead.

#include "ReportDocument.h"

#include <QString>

class ReportPdf
{
public:
    // Throws ReportError when the file cannot be written.
    static bool write(const ReportDocument& document, const QString& fileName);
};
