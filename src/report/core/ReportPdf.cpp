/*
 * Writes a laid-out report as a PDF 1.4 file that it builds itself, with its numbers, streams and
 * cross-reference table. Document reserves object numbers from Writer as it goes and paints each
 * page into a compressed content stream. While painting, it collects the TrueType fonts and the
 * images the pages use. The one resource dictionary for all pages, together with the font subsets,
 * is written only after every page, because only then is each font's set of used glyphs known.
 * Writer records the byte offset of each object for the table at the end. When a font cannot be
 * embedded, or lacks a character of a line, writing stops and returns false before any file is
 * opened.
 */
#include "ReportPdf.h"

#include "ReportError.h"
#include "ReportTextMeasure.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Points per millimetre, about 2.835; for example, an A4 width of 210 mm is 595.3 pt.
constexpr double kPtPerMm = 72.0 / 25.4;

// ------------------------------------------------------------------ writing numbers

// PDF numbers: at most three decimals, no exponent, no trailing zeros.
void number(QByteArray& out, double value)
{
    // A value that is not finite is written as 0 rather than as text that is not a PDF number.
    if (!std::isfinite(value)) value = 0;
    // Rounding to thousandths first lets -0.0004 become 0, and the test below writes it without a
    // minus sign.
    const double rounded = std::round(value * 1000) / 1000;
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded,
                                      std::chars_format::fixed, 3);
    const char* end = result.ptr;
    // Trailing zeros go, then a bare point: 1.200 becomes 1.2, and 100.000 becomes 100.
    while (end > buffer && end[-1] == '0')
        --end;
    if (end > buffer && end[-1] == '.') --end;
    out.append(buffer, end - buffer);
}

void integer(QByteArray& out, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

// Each value is followed by a space, then the operator ends the line; for example, {1, 2} with "m"
// gives "1 2 m".
void numbers(QByteArray& out, std::initializer_list<double> values, const char* op)
{
    for (double value : values) {
        number(out, value);
        out += ' ';
    }
    out += op;
    out += '\n';
}

// Four uppercase hex digits, the most significant first; a glyph number or UTF-16 unit in a hex
// string or CMap.
void hex4(QByteArray& out, quint16 value)
{
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 12) & 15];
    out += digits[(value >> 8) & 15];
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

// A literal string for the document information: UTF-16 with its byte order mark.
QByteArray textString(const QString& text)
{
    // For example, "A" becomes <FEFF0041>; a character outside the BMP is written as its two
    // surrogate units.
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        hex4(out, c.unicode());
    out += '>';
    return out;
}

QByteArray deflated(const QByteArray& data)
{
    // qCompress writes a zlib stream after four bytes of length.
    return qCompress(data, 6).mid(4);
}

// These readers return 0 for bytes past the end of the table, so a short or missing font table
// reads as zeros instead of past its end.
quint16 u16(const QByteArray& table, int at)
{
    return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : 0;
}

qint16 s16(const QByteArray& table, int at)
{
    return qint16(u16(table, at));
}

quint32 u32(const QByteArray& table, int at)
{
    return at + 4 <= table.size() ? qFromBigEndian<quint32>(table.constData() + at) : 0;
}

// The writers do no bounds checks: the caller makes sure that at plus 2 or 4 bytes lies inside
// data.
void put16(QByteArray& data, int at, quint16 value)
{
    qToBigEndian(value, data.data() + at);
}

void put32(QByteArray& data, int at, quint32 value)
{
    qToBigEndian(value, data.data() + at);
}

// The TrueType table checksum: the table, zero-padded to a multiple of 4, summed as big-endian
// 32-bit words, wrapping modulo 2^32.
quint32 checksum(const QByteArray& table)
{
    quint32 sum = 0;
    QByteArray padded = table;
    while (padded.size() % 4)
        padded += '\0';
    for (int i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

// ------------------------------------------------------------------ fonts

class Writer;

// One TrueType face as the document uses it.
class Font
{
public:
    // Copies the tables that the subset and the descriptor need; a table the face lacks comes back
    // empty, and every tag still gets an entry, which the later at() lookups rely on.
    bool load(const QFont& font)
    {
        fRaw = QRawFont::fromFont(font);
        if (!fRaw.isValid()) return false;
        for (const char* tag : {"head", "hhea", "hmtx", "maxp", "loca", "glyf", "cvt ", "fpgm",
                                "prep", "OS/2", "post", "kern"})
            fTables[tag] = fRaw.fontTable(tag);
        const QByteArray& head = fTables["head"];
        const QByteArray& hhea = fTables["hhea"];
        // The size checks cover the furthest field read from each table: head at byte 50, hhea at
        // 34 and maxp at 4.
        if (fTables["glyf"].isEmpty() || fTables["loca"].isEmpty() || head.size() < 54 ||
            hhea.size() < 36 || fTables["maxp"].size() < 6)
            return false; // outlines that are not TrueType (CFF): left to QPdfWriter
        // unitsPerEm comes from head byte 18 and indexToLocFormat from byte 50; a non-zero format
        // means 32-bit loca entries.
        fUnitsPerEm = u16(head, 18);
        if (fUnitsPerEm == 0) return false;
        fLongLoca = s16(head, 50) != 0;
        fGlyphs = u16(fTables["maxp"], 4);
        // hhea byte 34 holds how many glyphs have their own hmtx entry; glyphs past that reuse the
        // last entry's advance.
        const int metrics = u16(hhea, 34);
        fAscent = s16(hhea, 4);
        // The descender is stored negative in hhea; it is kept here as a positive depth.
        fDescent = -s16(hhea, 6);
        const QByteArray& hmtx = fTables["hmtx"];
        fAdvance.assign(size_t(fGlyphs), 0);
        for (int g = 0; g < fGlyphs; ++g)
            fAdvance[size_t(g)] = u16(hmtx, 4 * qMin(g, qMax(0, metrics - 1)));
        fUsed.assign(size_t(fGlyphs), 0);
        // -1 marks a code below 256 whose glyph is not yet looked up.
        fLatin.fill(-1);
        readKerning();
        fName = postscriptName(font);
        return true;
    }

    // The glyphs of a line and its advance in font units; false when the font lacks one of
    // its characters.
    bool glyphs(QStringView text, std::vector<quint16>& out, std::vector<int>& kern, int* width)
    {
        out.clear();
        kern.clear();
        int total = 0;
        for (const QChar c : text) {
            const ushort code = c.unicode();
            // Codes below 256 are cached in fLatin, so most Latin text looks each character up
            // only once per font.
            int glyph = code < 256 ? fLatin[code] : -1;
            if (glyph < 0) {
                // One QChar is mapped at a time, so half of a surrogate pair cannot be mapped; the
                // whole line is refused.
                if (c.isSurrogate()) return false;
                quint32 index = 0;
                int count = 1;
                if (!fRaw.glyphIndexesForChars(&c, 1, &index, &count) || count != 1) return false;
                glyph = int(index);
                // A character the font does not have: the painter would take another font.
                if (glyph == 0 && c.isPrint() && !c.isSpace()) return false;
                // A glyph index beyond the font's glyph count would index past fAdvance and fUsed.
                if (glyph >= fGlyphs) return false;
                if (code < 256) fLatin[code] = glyph;
            }
            int adjust = 0;
            if (!out.empty() && !fKerning.empty()) {
                // Kerning pairs are keyed by the previous glyph in the high 16 bits and the
                // current glyph in the low 16, matching readKerning.
                const auto pair = fKerning.find((quint32(out.back()) << 16) | quint32(glyph));
                if (pair != fKerning.end()) adjust = pair->second;
            }
            kern.push_back(adjust);
            // The width sums each glyph's advance plus the kern between it and the glyph before,
            // all in font units.
            total += adjust + fAdvance[size_t(glyph)];
            out.push_back(quint16(glyph));
            // The first use of a glyph marks it for the subset and records the character that goes
            // in the ToUnicode map.
            if (!fUsed[size_t(glyph)]) {
                fUsed[size_t(glyph)] = 1;
                fUnicode[quint16(glyph)] = code;
            }
        }
        *width = total;
        return true;
    }

    double unitsPerEm() const { return fUnitsPerEm; }
    double ascent() const { return fAscent; }
    double descent() const { return fDescent; }
    int width(quint16 glyph) const { return fAdvance[glyph]; }

    // Reserved in fontOf when the font is first used, so pages can name the font before its
    // objects are written.
    int Object = 0;      // the Type0 font's object number
    QByteArray Resource; // /F1, /F2 ...

    // The objects of the font: Type0, CID font, descriptor, file and character map.
    void writeObjects(Writer& writer) const;

private:
    void readKerning()
    {
        // The classic kern table, format 0 pairs of horizontal subtables.
        const QByteArray& kern = fTables["kern"];
        // Only table version 0 with its subtable count at byte 2 is read; any other kern table
        // leaves the font without kerning.
        if (kern.size() < 4 || u16(kern, 0) != 0) return;
        int at = 4;
        for (int t = 0, tables = u16(kern, 2); t < tables && at + 6 <= kern.size(); ++t) {
            const int length = u16(kern, at + 2);
            const quint16 coverage = u16(kern, at + 4);
            const bool horizontal = coverage & 1, minimum = coverage & 2, cross = coverage & 4;
            // The format is in the high byte of coverage and must be 0; minimum and cross-stream
            // subtables do not hold plain horizontal pairs.
            if ((coverage >> 8) == 0 && horizontal && !minimum && !cross) {
                // After the 6-byte subtable header come nPairs and three search fields, so the
                // pairs start 14 bytes in, each pair 6 bytes: left, right, value.
                const int pairs = u16(kern, at + 6);
                for (int p = 0; p < pairs; ++p) {
                    const int entry = at + 14 + 6 * p;
                    if (entry + 6 > kern.size()) break;
                    fKerning[(quint32(u16(kern, entry)) << 16) | u16(kern, entry + 2)] =
                        s16(kern, entry + 4);
                }
            }
            // A subtable length of 0 stops the walk instead of reading the same subtable again.
            if (length <= 0) break;
            at += length;
        }
    }

    // Keeps only the ASCII letters and digits of the family, then adds the style; for example,
    // bold "DejaVu Sans" gives DejaVuSans-Bold.
    static QByteArray postscriptName(const QFont& font)
    {
        QByteArray name;
        for (const QChar c : font.family())
            if (c.isLetterOrNumber() && c.unicode() < 128) name += char(c.unicode());
        if (name.isEmpty()) name = "Font";
        if (font.bold() && font.italic())
            name += "-BoldOblique";
        else if (font.bold())
            name += "-Bold";
        else if (font.italic())
            name += "-Oblique";
        return name;
    }

    QByteArray subset() const;

    // Tables by tag, as copied in load; empty for a tag the face lacks.
    QRawFont fRaw;
    std::map<QByteArray, QByteArray> fTables;
    int fUnitsPerEm = 0;
    bool fLongLoca = false;
    int fGlyphs = 0;
    int fAscent = 0, fDescent = 0;
    std::vector<quint16> fAdvance;
    // One flag per glyph, set when a page uses it; the subset and the widths array cover only
    // these glyphs.
    std::vector<char> fUsed;
    std::map<quint16, ushort> fUnicode; // the character a glyph was first used for
    // The glyph of each code below 256, or -1 while unknown.
    std::array<int, 256> fLatin{};
    std::unordered_map<quint32, int> fKerning;
    QByteArray fName;
};

// ------------------------------------------------------------------ the file

class Writer
{
public:
    // Object numbers start at 1 and follow the order of reservation; an entry stays -1 until
    // object writes it.
    int reserve()
    {
        fOffsets.push_back(-1);
        return int(fOffsets.size());
    }

    // Records where "N 0 obj" starts, which is the offset the cross-reference table needs.
    void object(int number, const QByteArray& body)
    {
        fOffsets[size_t(number - 1)] = fOut.size();
        integer(fOut, number);
        fOut += " 0 obj\n";
        fOut += body;
        fOut += "\nendobj\n";
    }

    // The dictionary text is placed right after "<<", so callers start it with a space or pass it
    // empty.
    void stream(int number, const QByteArray& dictionary, const QByteArray& data, bool compress)
    {
        // /Length is the count of bytes actually stored, the compressed ones when compress is set.
        const QByteArray bytes = compress ? deflated(data) : data;
        QByteArray body = "<<";
        body += dictionary;
        if (compress) body += " /Filter /FlateDecode";
        body += " /Length ";
        integer(body, bytes.size());
        body += ">>\nstream\n";
        body += bytes;
        body += "\nendstream";
        object(number, body);
    }

    QByteArray& out() { return fOut; }

    // The table starts at object 0 and holds one entry more than was reserved; entry 0 is the
    // free-list head with generation 65535.
    QByteArray finish(int root, int info)
    {
        const qsizetype xref = fOut.size();
        fOut += "xref\n0 ";
        integer(fOut, qint64(fOffsets.size()) + 1);
        fOut += "\n0000000000 65535 f \n";
        for (qsizetype offset : fOffsets) {
            // Ten digits of offset, each entry exactly 20 bytes.
            QByteArray digits = QByteArray::number(qMax<qsizetype>(0, offset));
            // Offsets are left-padded with zeros to ten digits; for example, 1234 becomes
            // 0000001234.
            fOut += QByteArray(10 - qMin<qsizetype>(10, digits.size()), '0') + digits;
            fOut += " 00000 n \n";
        }
        fOut += "trailer\n<< /Size ";
        integer(fOut, qint64(fOffsets.size()) + 1);
        fOut += " /Root ";
        integer(fOut, root);
        fOut += " 0 R /Info ";
        integer(fOut, info);
        fOut += " 0 R >>\nstartxref\n";
        integer(fOut, xref);
        fOut += "\n%%EOF\n";
        return fOut;
    }

private:
    // The comment line of high bytes after the header marks the file as binary for programs that
    // move files.
    QByteArray fOut = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> fOffsets;
};

QByteArray Font::subset() const
{
    // Only the used glyphs keep their outlines (with the parts of composite glyphs); every
    // other glyph stays in place, empty, so glyph numbers need no mapping.
    const QByteArray& loca = fTables.at("loca");
    const QByteArray& glyf = fTables.at("glyf");
    // Short loca entries store half the offset, hence the doubling; long ones store it as is.
    const auto offset = [&](int glyph) -> quint32 {
        return fLongLoca ? u32(loca, 4 * glyph) : quint32(u16(loca, 2 * glyph)) * 2;
    };
    std::vector<char> keep = fUsed;
    // Glyph 0 is always kept, as the glyph shown for missing characters.
    keep[0] = 1;
    std::vector<int> pending;
    for (int g = 0; g < fGlyphs; ++g)
        if (keep[size_t(g)]) pending.push_back(g);
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const quint32 start = offset(g), end = offset(g + 1);
        // Only composite glyphs, which have a negative contour count, are scanned; an empty glyph
        // or one whose offsets fall outside glyf is skipped.
        if (end <= start || int(end) > glyf.size() || s16(glyf, int(start)) >= 0) continue;
        // Components start after the 10-byte glyph header, each with flags and then a glyph index.
        int at = int(start) + 10;
        for (;;) {
            const quint16 flags = u16(glyf, at);
            const quint16 part = u16(glyf, at + 2);
            if (part < fGlyphs && !keep[part]) {
                keep[part] = 1;
                pending.push_back(part);
            }
            // Flag bit 1 means word arguments, 4 bytes instead of 2; bits 8, 0x40 and 0x80 add a
            // scale of 2, 4 or 8 bytes.
            at += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            // Bit 0x20 means more components follow; the walk also stops at the glyph's end.
            if (!(flags & 0x20) || at >= int(end)) break;
        }
    }
    QByteArray newGlyf;
    // The new loca is always in long format, one entry per glyph plus one for the end, which is
    // why head is set to long offsets below.
    QByteArray newLoca(4 * (fGlyphs + 1), '\0');
    for (int g = 0; g < fGlyphs; ++g) {
        // A dropped glyph gets the same offset as the next glyph, so it has zero length.
        put32(newLoca, 4 * g, quint32(newGlyf.size()));
        const quint32 start = offset(g), end = offset(g + 1);
        if (keep[size_t(g)] && end > start && int(end) <= glyf.size()) {
            newGlyf += glyf.mid(start, end - start);
            while (newGlyf.size() % 4)
                newGlyf += '\0';
        }
    }
    put32(newLoca, 4 * fGlyphs, quint32(newGlyf.size()));

    std::map<QByteArray, QByteArray> tables;
    // Only the tables a TrueType program needs for drawing are embedded; cmap, OS/2, post and kern
    // are left out.
    for (const char* tag :
         {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"}) {
        const QByteArray& table = fTables.at(tag);
        if (!table.isEmpty()) tables[tag] = table;
    }
    tables["glyf"] = newGlyf;
    tables["loca"] = newLoca;
    QByteArray head = tables["head"];
    put32(head, 8, 0);  // checkSumAdjustment, set below
    put16(head, 50, 1); // long offsets in loca
    tables["head"] = head;

    const int count = int(tables.size());
    // The directory's search fields: for 9 tables, power is 8 and log is 3, so searchRange is 128,
    // entrySelector 3 and rangeShift 16.
    int power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file(12 + 16 * count, '\0');
    put32(file, 0, 0x00010000);
    put16(file, 4, quint16(count));
    put16(file, 6, quint16(power * 16));
    put16(file, 8, quint16(log));
    put16(file, 10, quint16(count * 16 - power * 16));
    int entry = 12;
    int headAt = 0;
    // std::map visits the tags in byte order, which gives the ascending directory that TrueType
    // requires.
    for (const auto& [tag, table] : tables) {
        std::copy(tag.cbegin(), tag.cbegin() + 4, file.data() + entry);
        put32(file, entry + 4, checksum(table));
        // Each table starts at the file's current end, which is kept a multiple of 4 by the
        // padding below.
        put32(file, entry + 8, quint32(file.size()));
        put32(file, entry + 12, quint32(table.size()));
        if (tag == "head") headAt = int(file.size());
        file += table;
        while (file.size() % 4)
            file += '\0';
        entry += 16;
    }
    // The table checksums were taken with checkSumAdjustment at 0; the whole-file sum is then
    // subtracted from the fixed TrueType constant.
    put32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

void Font::writeObjects(Writer& writer) const
{
    // The subset tag is six hex digits from a hash of the name and object number, so two subsets
    // of one face in a document get different tags.
    const QByteArray tag =
        QCryptographicHash::hash(fName + QByteArray::number(Object), QCryptographicHash::Md5)
            .toHex()
            .toUpper()
            .left(6);
    QByteArray base = tag;
    // Digits become the letters A to J, since a subset tag holds only uppercase letters.
    for (char& c : base)
        if (c >= '0' && c <= '9') c = char('A' + (c - '0'));
    base += '+' + fName;
    // PDF glyph space has 1000 units to the em; for example, an advance of 1229 at 2048 units per
    // em becomes 600.
    const double scale = 1000.0 / fUnitsPerEm;

    // The four dependent objects are reserved before any is written, so each can refer to the
    // others.
    const int cid = writer.reserve();
    const int descriptor = writer.reserve();
    const int file = writer.reserve();
    const int cmap = writer.reserve();

    QByteArray type0 = "<< /Type /Font /Subtype /Type0 /BaseFont /" + base +
                       " /Encoding /Identity-H /DescendantFonts [";
    integer(type0, cid);
    type0 += " 0 R] /ToUnicode ";
    integer(type0, cmap);
    type0 += " 0 R >>";
    writer.object(Object, type0);

    QByteArray widths = "[";
    // Widths are given one glyph at a time, as "g [w]", and only for used glyphs; other glyphs
    // never appear in the content.
    for (int g = 0; g < fGlyphs; ++g) {
        if (!fUsed[size_t(g)]) continue;
        integer(widths, g);
        widths += " [";
        integer(widths, qRound(fAdvance[size_t(g)] * scale));
        widths += "] ";
    }
    widths += ']';
    QByteArray font = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + base +
                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                      " /FontDescriptor ";
    integer(font, descriptor);
    font += " 0 R /CIDToGIDMap /Identity /W " + widths + " >>";
    writer.object(cid, font);

    const QByteArray& head = fTables.at("head");
    const QByteArray& os2 = fTables.at("OS/2");
    const QByteArray& post = fTables.at("post");
    // The post table holds the italic angle at byte 4 as a 16.16 fixed-point number.
    const double italic = post.size() >= 8 ? qint32(u32(post, 4)) / 65536.0 : 0;
    // The cap height is only in OS/2 version 2 and later, at byte 88; otherwise the ascent stands
    // in.
    const int capHeight = os2.size() >= 90 && u16(os2, 0) >= 2 ? s16(os2, 88) : fAscent;
    QByteArray described = "<< /Type /FontDescriptor /FontName /" + base + " /Flags ";
    // Flag 32 marks a nonsymbolic font, and 64 is added when the angle is not 0.
    integer(described, italic != 0 ? 32 + 64 : 32);
    described += " /FontBBox [";
    // head bytes 36 to 42 are xMin, yMin, xMax and yMax, scaled to glyph space.
    for (int at : {36, 38, 40, 42}) {
        integer(described, qRound(s16(head, at) * scale));
        described += ' ';
    }
    described += "] /ItalicAngle ";
    number(described, italic);
    described += " /Ascent ";
    integer(described, qRound(fAscent * scale));
    described += " /Descent ";
    integer(described, -qRound(fDescent * scale));
    described += " /CapHeight ";
    integer(described, qRound(capHeight * scale));
    described += " /StemV 80 /FontFile2 ";
    integer(described, file);
    described += " 0 R >>";
    writer.object(descriptor, described);

    const QByteArray program = subset();
    // /Length1 is the size of the uncompressed program, which the file needs next to the
    // compressed /Length.
    QByteArray length = " /Length1 ";
    integer(length, program.size());
    writer.stream(file, length, program, true);

    // The characters behind the glyphs, for searching and copying the text.
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // The pairs come out sorted by glyph number, from the std::map.
    std::vector<std::pair<quint16, ushort>> pairs(fUnicode.begin(), fUnicode.end());
    // Entries go in blocks of at most 100, the most one bfchar block may hold; for example, 250
    // pairs make blocks of 100, 100 and 50.
    for (size_t i = 0; i < pairs.size(); i += 100) {
        const size_t n = qMin<size_t>(100, pairs.size() - i);
        integer(map, qint64(n));
        map += " beginbfchar\n";
        for (size_t j = i; j < i + n; ++j) {
            map += '<';
            hex4(map, pairs[j].first);
            map += "> <";
            hex4(map, pairs[j].second);
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
    writer.stream(cmap, {}, map, true);
}

// ------------------------------------------------------------------ pages

class Document
{
public:
    // Keeps a reference to the document, which must outlive the write.
    explicit Document(const ReportDocument& document) : fDocument(document) {}

    bool write(const QString& fileName)
    {
        // The catalog, page tree, information and shared resources get objects 1 to 4; each page
        // then reserves its page object and content stream.
        const int catalog = fWriter.reserve();
        const int pages = fWriter.reserve();
        const int info = fWriter.reserve();
        fResources = fWriter.reserve();
        QByteArray kids;
        // Painting each page also reserves numbers for the fonts and images it first uses, so all
        // reservations are done before the resources are written.
        for (const ReportPageOut& page : fDocument.Pages) {
            const int pageObject = fWriter.reserve();
            const int contents = fWriter.reserve();
            QByteArray content;
            if (!paint(page, content)) return false;
            fWriter.stream(contents, {}, content, true);
            QByteArray body = "<< /Type /Page /Parent ";
            integer(body, pages);
            // Whole points, as page sizes are usually given (and as QPdfWriter writes them).
            body += " 0 R /MediaBox [0 0 ";
            // The MediaBox is rounded to whole points, and paint rounds fHeight the same way, so
            // the flipped y axis starts exactly at the page's top.
            integer(body, qRound(page.Size.width() * kPtPerMm));
            body += ' ';
            integer(body, qRound(page.Size.height() * kPtPerMm));
            body += "] /Resources ";
            integer(body, fResources);
            body += " 0 R /Contents ";
            integer(body, contents);
            body += " 0 R >>";
            fWriter.object(pageObject, body);
            integer(kids, pageObject);
            kids += " 0 R ";
        }
        // Each font's objects are written here, after every page, so the subset and widths include
        // every glyph of the document.
        QByteArray resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
        for (const auto& font : fFonts) {
            font->writeObjects(fWriter);
            resources += ' ' + font->Resource + ' ';
            integer(resources, font->Object);
            resources += " 0 R";
        }
        resources += " >> /XObject <<";
        for (const Image& image : fImages) {
            writeImage(image);
            resources += ' ' + image.Resource + ' ';
            integer(resources, image.Object);
            resources += " 0 R";
        }
        resources += " >> >>";
        fWriter.object(fResources, resources);
        QByteArray pagesBody = "<< /Type /Pages /Kids [" + kids + "] /Count ";
        integer(pagesBody, fDocument.Pages.size());
        pagesBody += " >>";
        fWriter.object(pages, pagesBody);
        QByteArray root = "<< /Type /Catalog /Pages ";
        integer(root, pages);
        root += " 0 R >>";
        fWriter.object(catalog, root);
        // The creation date is the current local time, not the layout's set time.
        fWriter.object(
            info,
            "<< /Title " + textString(fDocument.Title) +
                " /Creator (Sorvana) /Producer (Sorvana) /CreationDate (D:" +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
                ") >>");
        const QByteArray bytes = fWriter.finish(catalog, info);
        QFile file(fileName);
        // A failed open, a short write or a failed flush throws; false is returned only when a
        // page cannot be painted.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush())
            throw ReportError(QStringLiteral("File %1 tidak dapat ditulis").arg(fileName));
        return true;
    }

private:
    struct Image
    {
        // QImage::cacheKey, which copies sharing the same data have in common, so an image used on
        // many pages is embedded once.
        qint64 Key;
        QImage Picture;
        int Object;
        QByteArray Resource;
    };

    // The key is family, weight and style without size, so one embedded subset serves every size
    // of a face.
    Font* fontOf(const QFont& font)
    {
        const QString key = font.family() + QLatin1Char('|') + QString::number(font.weight()) +
                            QLatin1Char('|') + QString::number(int(font.style()));
        const auto found = fFontOf.constFind(key);
        if (found != fFontOf.cend()) return *found;
        auto loaded = std::make_unique<Font>();
        // A failed load is not cached, so each later use of that font tries again and fails the
        // same way.
        if (!loaded->load(font)) return nullptr;
        loaded->Object = fWriter.reserve();
        loaded->Resource = "/F" + QByteArray::number(qsizetype(fFonts.size()) + 1);
        // unique_ptr keeps each Font at a fixed address while the vector grows, so the pointers in
        // fFontOf and fFont stay valid.
        fFonts.push_back(std::move(loaded));
        fFontOf.insert(key, fFonts.back().get());
        return fFonts.back().get();
    }

    const Image& imageOf(const QImage& picture)
    {
        for (const Image& image : fImages)
            if (image.Key == picture.cacheKey()) return image;
        // push_back may move earlier entries, so the returned reference is used before the next
        // call.
        fImages.push_back({picture.cacheKey(), picture, fWriter.reserve(),
                           "/Im" + QByteArray::number(qsizetype(fImages.size()) + 1)});
        return fImages.back();
    }

    void writeImage(const Image& image)
    {
        // Rows are copied one at a time, width × 3 bytes each, because QImage pads scan lines to 4
        // bytes.
        const QImage rgb = image.Picture.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        QByteArray dictionary = " /Type /XObject /Subtype /Image /Width ";
        integer(dictionary, rgb.width());
        dictionary += " /Height ";
        integer(dictionary, rgb.height());
        dictionary += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        // Transparency goes to a separate 8-bit gray soft mask of the same size, referenced from
        // the image.
        if (image.Picture.hasAlphaChannel()) {
            const QImage alpha = image.Picture.convertToFormat(QImage::Format_Alpha8);
            QByteArray mask;
            for (int y = 0; y < alpha.height(); ++y)
                mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
            const int smask = fWriter.reserve();
            QByteArray maskDictionary = " /Type /XObject /Subtype /Image /Width ";
            integer(maskDictionary, alpha.width());
            maskDictionary += " /Height ";
            integer(maskDictionary, alpha.height());
            maskDictionary += " /ColorSpace /DeviceGray /BitsPerComponent 8";
            fWriter.stream(smask, maskDictionary, mask, true);
            dictionary += " /SMask ";
            integer(dictionary, smask);
            dictionary += " 0 R";
        }
        fWriter.stream(image.Object, dictionary, pixels, true);
    }

    // Colours are set only when they change.
    void fill(QByteArray& out, const QColor& color)
    {
        // Colours are compared as QRgb values.
        if (color.rgb() == fFill) return;
        fFill = color.rgb();
        numbers(out, {color.redF(), color.greenF(), color.blueF()}, "rg");
    }

    void stroke(QByteArray& out, const QColor& color, double width)
    {
        if (color.rgb() != fStroke) {
            fStroke = color.rgb();
            numbers(out, {color.redF(), color.greenF(), color.blueF()}, "RG");
        }
        if (width != fWidth) {
            fWidth = width;
            numbers(out, {width}, "w");
        }
    }

    // A line from a to b in mm from the page's top left.
    void line(QByteArray& out, QPointF a, QPointF b)
    {
        // PDF's origin is the bottom left, so y is turned around from the page height in points;
        // the path is stroked at once with S.
        numbers(out, {a.x() * kPtPerMm, fHeight - a.y() * kPtPerMm}, "m");
        numbers(out, {b.x() * kPtPerMm, fHeight - b.y() * kPtPerMm}, "l S");
    }

    // For example, 0.1 mm becomes 0.283 pt, while 0 mm becomes 0.06 pt, half a dot at 600 dpi.
    static double penWidth(double mm)
    {
        // As the painter draws on a 600 dpi device: never thinner than half a dot.
        return qMax(0.5 / 600 * 72, mm * kPtPerMm);
    }

    // re takes the lower-left corner, so the rect's bottom gives y after flipping.
    void rectangle(QByteArray& out, const QRectF& r, const char* op)
    {
        numbers(out,
                {r.left() * kPtPerMm, fHeight - r.bottom() * kPtPerMm, r.width() * kPtPerMm,
                 r.height() * kPtPerMm},
                op);
    }

    // Returns false when the font cannot be embedded or lacks a character of a line, which makes
    // the whole write fail.
    bool text(QByteArray& out, const ReportItem& item)
    {
        if (!item.hasLines()) return true;
        const ReportItemStyle& style = item.style();
        Font* font = fontOf(style.Font);
        if (!font) return false;
        // A font given in pixels has no point size; it is written at 9 pt.
        const double size = style.Font.pointSizeF() > 0 ? style.Font.pointSizeF() : 9;
        // For example, 10 pt at 2048 units per em is about 0.00488 pt per unit.
        const double units = size / font->unitsPerEm(); // pt per font unit
        const double ascent = font->ascent() * units, descent = font->descent() * units;
        // Tf is written only when the font or size changes within the page's content.
        if (font != fFont || size != fSize) {
            fFont = font;
            fSize = size;
            out += font->Resource;
            out += ' ';
            number(out, size);
            out += " Tf\n";
        }
        fill(out, style.Color);
        // With neither right nor centre set, x stays at the padded left edge.
        Qt::Alignment horizontal = style.Align & (Qt::AlignRight | Qt::AlignHCenter);
        const double left = (item.Rect.left() + ReportTextMeasure::kPadX) * kPtPerMm;
        const double room = qMax(0.0, item.Rect.width() - 2 * ReportTextMeasure::kPadX) * kPtPerMm;
        double top = (item.Rect.top() + item.TextTop) * kPtPerMm;
        const double lineHeight = item.LineHeight * kPtPerMm;
        for (QStringView line : item.lines()) {
            int width = 0;
            if (!font->glyphs(line, fGlyphs, fKern, &width)) return false;
            const double textWidth = width * units;
            double x = left;
            if (horizontal & Qt::AlignRight)
                x = left + room - textWidth;
            else if (horizontal & Qt::AlignHCenter)
                x = left + (room - textWidth) / 2;
            // Centred in its line as the painter centres it.
            const double baseline = top + (lineHeight - (ascent + descent)) / 2 + ascent;
            // A line of no glyphs writes nothing, yet still moves the next line down by its
            // height.
            if (!fGlyphs.empty()) {
                out += "BT ";
                numbers(out, {x, fHeight - baseline}, "Td");
                // A line with no kerning is one hex string shown with Tj; otherwise TJ splits it
                // before each kerned glyph.
                const bool kerned =
                    std::any_of(fKern.cbegin(), fKern.cend(), [](int k) { return k != 0; });
                if (!kerned) {
                    out += '<';
                    for (quint16 glyph : fGlyphs)
                        hex4(out, glyph);
                    out += "> Tj ET\n";
                } else {
                    out += "[<";
                    for (size_t i = 0; i < fGlyphs.size(); ++i) {
                        if (fKern[i] != 0) {
                            out += "> ";
                            // TJ numbers are thousandths of an em subtracted from the position,
                            // hence the minus sign; for example, -80 units at 2048 per em is
                            // written as 39.063, moving the glyph left.
                            number(out, -fKern[i] * 1000.0 / font->unitsPerEm());
                            out += " <";
                        }
                        hex4(out, fGlyphs[i]);
                    }
                    out += ">] TJ ET\n";
                }
                // The underline lies 10 % of the size below the baseline, in the text colour, 5 %
                // of the size thick but at least 0.3 pt.
                if (style.Font.underline()) {
                    stroke(out, style.Color, qMax(0.05 * size, 0.3));
                    const double under = baseline + 0.1 * size;
                    numbers(out, {x, fHeight - under}, "m");
                    numbers(out, {x + textWidth, fHeight - under}, "l S");
                }
            }
            top += lineHeight;
        }
        return true;
    }

    // A chart's shapes as paths and its labels as texts, from the chart's top left.
    bool chart(QByteArray& out, const ReportItem& item)
    {
        if (!item.chart()) return true;
        const QPointF origin = item.Rect.topLeft();
        for (const ReportChartShape& shape : item.chart()->Shapes) {
            // A path needs two points; shapes with neither fill nor outline write nothing.
            if (shape.Points.size() < 2) continue;
            const bool filled = shape.Closed && shape.Brush.isValid();
            const bool stroked = shape.Width > 0 && shape.Pen.isValid();
            if (!filled && !stroked) continue;
            if (filled) fill(out, shape.Brush);
            if (stroked) stroke(out, shape.Pen, penWidth(shape.Width));
            for (int i = 0; i < shape.Points.size(); ++i) {
                const QPointF point = origin + shape.Points.at(i);
                numbers(out, {point.x() * kPtPerMm, fHeight - point.y() * kPtPerMm},
                        i == 0 ? "m" : "l");
            }
            // b closes, fills and strokes; h f closes and fills; h S closes and strokes; an open
            // shape is only stroked.
            out += shape.Closed ? (filled && stroked ? "b\n" : filled ? "h f\n" : "h S\n") : "S\n";
        }
        for (const ReportItem& label : item.chart()->Labels) {
            // A copy of the label is moved by the chart's origin, so the chart's own labels stay
            // relative to it.
            ReportItem placed = label;
            placed.Rect.translate(origin);
            if (!text(out, placed)) return false;
        }
        return true;
    }

    bool paint(const ReportPageOut& page, QByteArray& out)
    {
        fHeight = qRound(page.Size.height() * kPtPerMm); // the content hangs from the top
        // The state is reset for each page because each content stream starts with black fill and
        // stroke and a width of 1, which these values match.
        fFont = nullptr;
        fSize = 0;
        fFill = qRgb(0, 0, 0);
        fStroke = qRgb(0, 0, 0);
        fWidth = 1;
        out.reserve(qsizetype(page.Items.size()) * 48 + 256);
        // Projecting square caps, like the painter's SquareCap, so frame sides meet at the
        // corners.
        out += "2 J\n";
        for (const ReportItem& item : page.Items) {
            const QRectF& rect = item.Rect;
            const ReportItemStyle& style = item.style();
            // A fully transparent fill writes nothing.
            if (style.Fill.isValid() && style.Type != ReportObjectType::Line &&
                style.Fill.alpha() > 0) {
                fill(out, style.Fill);
                rectangle(out, rect, "re f");
            }
            switch (style.Type) {
            case ReportObjectType::Text:
                if (!text(out, item)) return false;
                break;
            case ReportObjectType::Picture:
                // An empty picture or a rect with no area is skipped.
                if (!item.image().isNull() && rect.width() > 0 && rect.height() > 0) {
                    const Image& image = imageOf(item.image());
                    // Images are drawn in a unit square, so cm scales it to the rect's size in
                    // points and places its lower-left corner; q and Q keep that matrix from
                    // reaching later items.
                    out += "q ";
                    numbers(out,
                            {rect.width() * kPtPerMm, 0, 0, rect.height() * kPtPerMm,
                             rect.left() * kPtPerMm, fHeight - rect.bottom() * kPtPerMm},
                            "cm");
                    out += image.Resource + " Do Q\n";
                }
                break;
            case ReportObjectType::Line:
                stroke(out, style.Color, penWidth(style.LineWidth));
                line(out, rect.topLeft(), rect.bottomRight());
                break;
            case ReportObjectType::Rect:
                stroke(out, style.Color, penWidth(style.LineWidth));
                rectangle(out, rect, "re S");
                break;
            case ReportObjectType::Chart:
                if (!chart(out, item)) return false;
                break;
            case ReportObjectType::CheckBox: {
                const double side = qMin(rect.width(), rect.height());
                const QRectF box(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
                stroke(out, style.Color, penWidth(0.25));
                rectangle(out, box, "re S");
                if (item.Checked) {
                    const QRectF in =
                        box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                    line(out, in.topLeft(), in.bottomRight());
                    line(out, in.bottomLeft(), in.topRight());
                }
                break;
            }
            }
            // As in the painter, the frame is drawn after the item's content.
            const ReportFrame& frame = style.Frame;
            if (frame.any()) {
                stroke(out, frame.Color, penWidth(frame.Width));
                if (frame.Left) line(out, rect.topLeft(), rect.bottomLeft());
                if (frame.Top) line(out, rect.topLeft(), rect.topRight());
                if (frame.Right) line(out, rect.topRight(), rect.bottomRight());
                if (frame.Bottom) line(out, rect.bottomLeft(), rect.bottomRight());
            }
        }
        return true;
    }

    // Fonts in order of first use, which also gives their /F numbers.
    const ReportDocument& fDocument;
    Writer fWriter;
    int fResources = 0;
    std::vector<std::unique_ptr<Font>> fFonts;
    QHash<QString, Font*> fFontOf;
    std::vector<Image> fImages;
    // State of the page being written.
    double fHeight = 0;
    Font* fFont = nullptr;
    double fSize = 0;
    QRgb fFill = 0, fStroke = 0;
    double fWidth = 1;
    // Buffers reused for each line's glyphs and kerns, filled by Font::glyphs.
    std::vector<quint16> fGlyphs;
    std::vector<int> fKern;
};

} // namespace

bool ReportPdf::write(const ReportDocument& document, const QString& fileName)
{
    // A document without pages is not written and gives false.
    if (document.Pages.isEmpty()) return false;
    return Document(document).write(fileName);
}
