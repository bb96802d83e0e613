/*
 * Builds a zip archive in memory from entries stored without compression. add computes each
 * entry's CRC-32 and keeps its name and bytes in order. finish writes a local header and the data
 * for every entry, then the central directory that points back at those headers, then the end
 * record that locates the directory. Entries come out in the order they were added, so the first
 * add becomes the archive's first entry. finish leaves the entries unchanged and may be called
 * more than once.
 */
#include "ReportZip.h"

#include <QtEndian>

namespace {

quint32 crc32(const QByteArray& data)
{
    // The 256-entry lookup table is built on the first call and reused afterwards; each entry is
    // its byte value run through eight rounds of the reflected CRC-32 division that zip uses.
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    // The starting value and the final inversion of all 32 bits are part of zip's CRC-32; without
    // them the result would not match the checksum that zip readers verify.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

void ReportZip::add(const QString& name, const QByteArray& data)
{
    fEntries.append({name.toUtf8(), data, crc32(data)});
}

QByteArray ReportZip::finish() const
{
    QByteArray out;
    QByteArray directory;
    const quint16 dosTime = 0;
    // A fixed timestamp, so the archive bytes depend only on the entries and their order.
    const quint16 dosDate = (2020 - 1980) << 9 | 1 << 5 | 1;
    for (const Entry& entry : fEntries) {
        // Taken before the header is written, because the central directory entry stores where
        // this local header starts.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 10);
        put16(out, 0x0800); // UTF-8 names
        put16(out, 0);      // stored
        put16(out, dosTime);
        put16(out, dosDate);
        put32(out, entry.Crc);
        // The compressed and uncompressed sizes are equal because every entry is stored.
        put32(out, quint32(entry.Data.size()));
        put32(out, quint32(entry.Data.size()));
        put16(out, quint16(entry.Name.size()));
        put16(out, 0);
        out += entry.Name;
        out += entry.Data;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 10);
        put16(directory, 0x0800);
        put16(directory, 0);
        put16(directory, dosTime);
        put16(directory, dosDate);
        put32(directory, entry.Crc);
        put32(directory, quint32(entry.Data.size()));
        put32(directory, quint32(entry.Data.size()));
        put16(directory, quint16(entry.Name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += entry.Name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(fEntries.size()));
    put16(out, quint16(fEntries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}
