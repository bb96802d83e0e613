/*
 * Builds archives in the backup format byte by byte and splits them again, with small file and
 * random-data helpers. BuildArchive writes a little-endian 32-bit count, then for each member the
 * name length, name, uncompressed size and one zlib stream made by Member. ParseArchive walks the
 * same layout and lets inflate find where each stream ends, because no stream length is stored.
 * ReadBytes and WriteBytes abort the process on failure.
 */
#include "ArchiveBytes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

QByteArray Int32LE(qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray ZlibStream(const QByteArray& content, int level)
{
    // compressBound gives the worst-case output size, so one compress2 call fits; truncate then
    // keeps only the bytes actually written.
    uLongf length = compressBound(static_cast<uLong>(content.size()));
    QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                  reinterpret_cast<const Bytef*>(content.constData()),
                  static_cast<uLong>(content.size()), level) != Z_OK)
        qFatal("compress2 failed");
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

TRawMember Member(const QByteArray& name, const QByteArray& content, int level)
{
    return {name, static_cast<qint32>(content.size()), ZlibStream(content, level)};
}

QByteArray BuildArchive(qint32 count, const QList<TRawMember>& members)
{
    // The count is passed apart from the list so a test can write one that disagrees with it, e.g.
    // 2 with a single member.
    QByteArray out = Int32LE(count);
    for (const TRawMember& m : members)
        out += Int32LE(static_cast<qint32>(m.Name.size())) + m.Name + Int32LE(m.Size) + m.Stream;
    return out;
}

QByteArray BuildArchive(const QList<TRawMember>& members)
{
    return BuildArchive(static_cast<qint32>(members.size()), members);
}

namespace {
bool TakeInt32(const QByteArray& data, qsizetype& pos, qint32& value)
{
    if (pos + 4 > data.size()) return false;
    value = qFromLittleEndian<qint32>(data.constData() + pos);
    pos += 4;
    return true;
}
} // namespace

bool ParseArchive(const QByteArray& archive, QList<TParsedMember>& members)
{
    qsizetype pos = 0;
    qint32 count = 0;
    if (!TakeInt32(archive, pos, count) || count < 0) return false;
    for (qint32 i = 0; i < count; ++i) {
        TParsedMember m;
        qint32 nameLength = 0;
        if (!TakeInt32(archive, pos, nameLength) || nameLength < 0 ||
            pos + nameLength > archive.size())
            return false;
        m.Name = archive.mid(pos, nameLength);
        pos += nameLength;
        if (!TakeInt32(archive, pos, m.Size)) return false;
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK) return false;
        // Inflate is offered every remaining byte; total_in then says how many the stream used,
        // which is where the next member starts.
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(archive.constData() + pos));
        zs.avail_in = static_cast<uInt>(archive.size() - pos);
        // The buffer has one byte of room beyond Size. Content is then cut to what inflate
        // produced, and Size is not compared with it here, so callers check it.
        m.Content.resize(m.Size + 1);
        zs.next_out = reinterpret_cast<Bytef*>(m.Content.data());
        zs.avail_out = static_cast<uInt>(m.Content.size());
        const int rc = inflate(&zs, Z_FINISH);
        const qsizetype used = static_cast<qsizetype>(zs.total_in);
        m.Content.truncate(static_cast<qsizetype>(zs.total_out));
        inflateEnd(&zs);
        // Checked only after inflateEnd, so the stream state is freed on the failing path too.
        if (rc != Z_STREAM_END) return false;
        m.Stream = archive.mid(pos, used);
        pos += used;
        members << m;
    }
    return pos == archive.size();
}

QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

QStringList FilesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // fillRange writes whole 32-bit words, and the size % 4 tail is drawn byte by byte. For
    // example, size 10 gives two words (8 bytes), then bytes 8 and 9.
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = static_cast<char>(random.bounded(256));
    return bytes;
}
