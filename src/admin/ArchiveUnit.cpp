/*
 * Writes, checks and unpacks the .kwb backup archive. WriteArchive checks every name first, then
 * deflates each file straight into a QSaveFile. Decode reads the member count, then each member's
 * name, size and zlib stream through TArchiveInput, whose read-ahead buffer keeps the bytes after
 * one stream for the next member's header. Decoded content goes to a TMemberOutput: TDiscardOutput
 * when only verifying, TFolderOutput when unpacking, which holds every member in a temporary file
 * until the whole archive has decoded. Both directions compute the CRC-32 of the uncompressed
 * content, so callers can compare them.
 */
#include "ArchiveUnit.h"

#include "CommonUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

// Size of the read-ahead buffer and of the inflate and deflate work buffers; Available() never
// exceeds it, so casting it to zlib's uInt is lossless.
constexpr qint64 kChunk = 64 * 1024;
// A member takes at least its name length, a one-byte name, its size and the smallest
// zlib stream (2 header bytes, an empty final block in 2 bytes, 4 Adler-32 bytes).
constexpr qint64 kSmallestMember = 4 + 1 + 4 + 8;
// No file system takes longer names; a larger length is damage, not a name.
constexpr qint32 kLongestName = 4096;
// Checked by IsSafeMemberName; kLongestName only bounds the stored length field before any bytes
// are read.
constexpr qsizetype kLongestFileName = 255;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Declared noreturn, so callers need no code path after a call to it.
[[noreturn]] void Damaged(const QString& archive, const QString& detail)
{
    throw Exception(
        QStringLiteral("File arsip %1 rusak atau tidak lengkap: %2.").arg(Native(archive), detail));
}

QString MemberLabel(int index, const QString& name = QString())
{
    return name.isEmpty() ? QStringLiteral("anggota ke-%1").arg(index + 1)
                          : QStringLiteral("anggota ke-%1 (%2)").arg(index + 1).arg(name);
}

// The archive's bytes with a read-ahead buffer: the inflater takes what it needs and leaves
// the rest for the next member's header.
class TArchiveInput
{
public:
    // FTotal is the device size taken once at construction; Remaining() depends on it, so the
    // device must not grow while decoding.
    TArchiveInput(QIODevice& device, const QString& label)
        : FDevice(device), FLabel(label), FTotal(device.size()), FBuffer(kChunk, Qt::Uninitialized)
    {
    }

    // Bytes neither consumed nor read ahead, plus what waits in the buffer.
    qint64 Remaining() const { return FTotal - FConsumed; }
    // Bytes read into the buffer but not yet consumed.
    qint64 Available() const { return FEnd - FPos; }
    const char* Data() const { return FBuffer.constData() + FPos; }

    // Advances both the buffer position and the running total; callers never pass more than
    // Available().
    void Consume(qint64 count)
    {
        FPos += count;
        FConsumed += count;
    }

    // Reads more when the buffer is empty; false at the end of the archive.
    bool Fill()
    {
        // Reads only when the buffer is empty, so read-ahead bytes belonging to the next member
        // are never overwritten.
        if (Available() > 0) return true;
        const qint64 got = FDevice.read(FBuffer.data(), FBuffer.size());
        if (got < 0)
            throw Exception(QStringLiteral("File arsip %1 tidak dapat dibaca: %2")
                                .arg(Native(FLabel), FDevice.errorString()));
        FPos = 0;
        FEnd = got;
        // A read of zero bytes means the end of the device.
        return got > 0;
    }

    // Returns false if the archive ends first; the bytes already copied stay consumed, but every
    // caller treats false as damage anyway.
    bool ReadExact(char* out, qint64 count)
    {
        while (count > 0) {
            if (!Fill()) return false;
            const qint64 part = std::min(count, Available());
            std::memcpy(out, Data(), static_cast<size_t>(part));
            Consume(part);
            out += part;
            count -= part;
        }
        return true;
    }

    // Integers are stored little-endian, so the value decodes the same on any host.
    bool ReadInt32(qint32& value)
    {
        char bytes[4];
        if (!ReadExact(bytes, 4)) return false;
        value = qFromLittleEndian<qint32>(bytes);
        return true;
    }

private:
    QIODevice& FDevice;
    QString FLabel;
    qint64 FTotal;
    qint64 FConsumed = 0;
    QByteArray FBuffer;
    qint64 FPos = 0;
    qint64 FEnd = 0;
};

// Where the decoded members go.
class TMemberOutput
{
public:
    virtual ~TMemberOutput() = default;
    // For each member the order is Begin with its name, then zero or more Write calls, then End.
    virtual void Begin(const QString& name) = 0;
    virtual void Write(const char* data, qint64 length) = 0;
    virtual void End() = 0;
};

class TDiscardOutput : public TMemberOutput
{
public:
    void Begin(const QString&) override {}
    void Write(const char*, qint64) override {}
    void End() override {}
};

// The RAII wrapper makes inflateEnd run even when Damaged throws in the middle of a stream.
struct TInflater
{
    z_stream Stream{};
    TInflater()
    {
        if (inflateInit(&Stream) != Z_OK)
            throw Exception(QStringLiteral("Pustaka zlib tidak dapat disiapkan."));
    }
    ~TInflater() { inflateEnd(&Stream); }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;
};

// Decodes one zlib stream into the output; the stream must yield exactly size bytes.
quint32 InflateMember(TArchiveInput& in, TMemberOutput& output, qint64 size, const QString& archive,
                      const QString& label)
{
    TInflater inflater;
    z_stream& zs = inflater.Stream;
    std::vector<unsigned char> out(kChunk);
    qint64 produced = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    bool outputFull = false;
    for (;;) {
        // With a full output buffer the inflater may still hold output and reach the end
        // without further input.
        const bool more = in.Fill();
        // With no input left, inflate can only make progress if the last call filled the whole
        // output buffer and may still hold pending output; otherwise the stream is cut short.
        if (!more && !outputFull)
            Damaged(archive, QStringLiteral("%1: data terkompresi terpotong").arg(label));
        const auto offered = static_cast<uInt>(in.Available());
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.Data()));
        zs.avail_in = offered;
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Only the bytes inflate actually took are consumed; anything after the stream's end stays
        // buffered for the next header.
        in.Consume(offered - zs.avail_in);
        const qint64 got = static_cast<qint64>(out.size()) - zs.avail_out;
        // Z_BUF_ERROR only means no progress was possible with these buffers; it is not fatal, and
        // a real lack of input is caught by the check above on the next pass.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            Damaged(archive, QStringLiteral("%1: data terkompresi rusak (%2)")
                                 .arg(label, QString::fromLatin1(zs.msg ? zs.msg : "zlib")));
        // Checked before writing, so the output never receives more than size bytes. With size 10,
        // produced 8 and got 5, 5 is more than 2, so the archive is reported as damaged.
        if (got > size - produced)
            Damaged(archive, QStringLiteral("%1: isi lebih panjang dari ukuran tercatat %2 byte")
                                 .arg(label)
                                 .arg(size));
        if (got > 0) {
            output.Write(reinterpret_cast<const char*>(out.data()), got);
            crc = crc32(crc, out.data(), static_cast<uInt>(got));
            produced += got;
        }
        // Stops at the stream's end, not at the input's end, because the compressed length is not
        // stored.
        if (rc == Z_STREAM_END) break;
        outputFull = zs.avail_out == 0;
    }
    // A stream that ends early is also damage. With size 100 and a stream that ends after 60
    // bytes, this reports 60 of 100.
    if (produced != size)
        Damaged(archive, QStringLiteral("%1: isi hanya %2 dari %3 byte yang tercatat")
                             .arg(label)
                             .arg(produced)
                             .arg(size));
    return static_cast<quint32>(crc);
}

// Reads the whole archive, member by member, into the output.
QList<TArchiveMember> Decode(QIODevice& device, const QString& archive, TMemberOutput& output)
{
    TArchiveInput in(device, archive);
    qint32 count = 0;
    if (!in.ReadInt32(count)) Damaged(archive, QStringLiteral("jumlah anggota tidak terbaca"));
    // Each member needs at least kSmallestMember (17) bytes, so a huge count is rejected before
    // looping. For example, 100 remaining bytes allow at most 5 members.
    if (count < 0 || count > in.Remaining() / kSmallestMember)
        Damaged(archive,
                QStringLiteral("jumlah anggota %1 tidak sesuai dengan ukuran file").arg(count));
    QList<TArchiveMember> members;
    for (int i = 0; i < count; ++i) {
        qint32 nameLength = 0;
        if (!in.ReadInt32(nameLength))
            Damaged(archive, QStringLiteral("%1: panjang nama tidak terbaca").arg(MemberLabel(i)));
        // Bounds the length before allocating, so a damaged field cannot ask for gigabytes.
        if (nameLength <= 0 || nameLength > kLongestName || nameLength > in.Remaining())
            Damaged(archive, QStringLiteral("%1: panjang nama %2 tidak valid")
                                 .arg(MemberLabel(i))
                                 .arg(nameLength));
        QByteArray rawName(nameLength, Qt::Uninitialized);
        if (!in.ReadExact(rawName.data(), nameLength))
            Damaged(archive, QStringLiteral("%1: nama terpotong").arg(MemberLabel(i)));
        TArchiveMember member;
        // Latin-1 maps each byte to one character, which matches WriteArchive: it stores only
        // names that round-trip through Latin-1.
        member.Name = QString::fromLatin1(rawName);
        // An unsafe name is refused with its own message rather than reported as damage, and is
        // rejected before any output for it begins.
        if (!IsSafeMemberName(member.Name))
            throw Exception(QStringLiteral("File arsip %1 ditolak: nama anggota \"%2\" tidak "
                                           "boleh memuat folder, \"..\" atau drive.")
                                .arg(Native(archive), member.Name));
        const QString label = MemberLabel(i, member.Name);
        qint32 size = 0;
        if (!in.ReadInt32(size))
            Damaged(archive, QStringLiteral("%1: ukuran tidak terbaca").arg(label));
        // A size of zero is allowed, but its zlib stream must still be present and complete.
        if (size < 0)
            Damaged(archive, QStringLiteral("%1: ukuran %2 tidak valid").arg(label).arg(size));
        member.Size = size;
        // If InflateMember throws, End is skipped; the exception ends the whole decode anyway.
        output.Begin(member.Name);
        member.Crc32 = InflateMember(in, output, size, archive, label);
        output.End();
        members << member;
    }
    // Fill returns true if even one byte remains, so any trailing data makes the archive invalid.
    if (in.Fill()) Damaged(archive, QStringLiteral("ada data lain setelah anggota terakhir"));
    return members;
}

// Each member goes to a temporary file beside its final name; the files take their names
// only after the whole archive has been decoded.
class TFolderOutput : public TMemberOutput
{
public:
    explicit TFolderOutput(const QString& folder) : FFolder(folder) {}

    void Begin(const QString& name) override
    {
        // The temporary file is created in the target folder itself, so the later rename stays on
        // one file system.
        auto file = std::make_unique<QTemporaryFile>(FFolder + QStringLiteral("/.kwb-XXXXXX"));
        if (!file->open())
            throw Exception(
                QStringLiteral("File %1 tidak dapat dibuat: %2")
                    .arg(Native(FFolder + QLatin1Char('/') + name), file->errorString()));
        // The final path is remembered alongside the temporary file; FFiles keeps the archive's
        // member order.
        FFiles.push_back({std::move(file), FFolder + QLatin1Char('/') + name});
    }

    void Write(const char* data, qint64 length) override
    {
        // Write and End act on the last entry, so Begin must come first for each member.
        QTemporaryFile& file = *FFiles.back().File;
        if (file.write(data, length) != length)
            throw Exception(QStringLiteral("File %1 tidak dapat ditulis: %2")
                                .arg(Native(FFiles.back().Target), file.errorString()));
    }

    void End() override
    {
        QTemporaryFile& file = *FFiles.back().File;
        if (!file.flush())
            throw Exception(QStringLiteral("File %1 tidak dapat ditulis: %2")
                                .arg(Native(FFiles.back().Target), file.errorString()));
        // Closing leaves auto-removal on, so if decoding fails, the destructor deletes every
        // uncommitted file.
        file.close();
    }

    // Gives every member its name, replacing a file of that name.
    void Commit()
    {
        // std::filesystem::rename replaces an existing file of the target name. If two members
        // share a name, the later one ends up in place.
        for (TPending& pending : FFiles) {
            std::error_code error;
            std::filesystem::rename(
                std::filesystem::path(pending.File->fileName().toStdU16String()),
                std::filesystem::path(pending.Target.toStdU16String()), error);
            if (error)
                throw Exception(
                    QStringLiteral("File %1 tidak dapat dibuat: %2")
                        .arg(Native(pending.Target), QString::fromLocal8Bit(error.message())));
            // After the rename the temporary path is gone, so the object is told not to remove
            // anything when it is destroyed.
            pending.File->setAutoRemove(false);
        }
    }

private:
    struct TPending
    {
        std::unique_ptr<QTemporaryFile> File; // removed with the object unless committed
        QString Target;
    };
    QString FFolder;
    std::vector<TPending> FFiles;
};

void WriteAll(QSaveFile& out, const char* data, qint64 length)
{
    // A short write counts as a failure, not only a negative return.
    if (out.write(data, length) != length)
        throw Exception(QStringLiteral("File arsip %1 tidak dapat ditulis: %2")
                            .arg(Native(out.fileName()), out.errorString()));
}

void WriteInt32(QSaveFile& out, qint32 value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    WriteAll(out, bytes, 4);
}

struct TDeflater
{
    z_stream Stream{};
    TDeflater()
    {
        // Level 9 is the strongest compression zlib offers.
        if (deflateInit(&Stream, 9) != Z_OK)
            throw Exception(QStringLiteral("Pustaka zlib tidak dapat disiapkan."));
    }
    ~TDeflater() { deflateEnd(&Stream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
};

// Compresses the file's content as one zlib stream straight into the archive.
TArchiveMember AppendMember(QSaveFile& out, const QString& fileName, const QByteArray& name)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File %1 tidak dapat dibuka: %2")
                            .arg(Native(fileName), in.errorString()));
    // The size is recorded before reading and checked against the bytes actually read, since the
    // header holding it is written first.
    const qint64 size = in.size();
    if (size > std::numeric_limits<qint32>::max())
        throw Exception(QStringLiteral("File %1 terlalu besar untuk arsip backup (%2 byte; "
                                       "paling besar 2 GB).")
                            .arg(Native(fileName))
                            .arg(size));
    // The header goes out before compression starts, because the compressed length is never
    // stored.
    WriteInt32(out, static_cast<qint32>(name.size()));
    WriteAll(out, name.constData(), name.size());
    WriteInt32(out, static_cast<qint32>(size));

    TDeflater deflater;
    z_stream& zs = deflater.Stream;
    std::vector<char> input(kChunk);
    std::vector<unsigned char> output(kChunk);
    qint64 read = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    int rc = Z_OK;
    do {
        const qint64 got = in.read(input.data(), kChunk);
        if (got < 0)
            throw Exception(QStringLiteral("File %1 tidak dapat dibaca: %2")
                                .arg(Native(fileName), in.errorString()));
        read += got;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(input.data()), static_cast<uInt>(got));
        // Z_FINISH is passed only on the empty read after the last chunk. A 100 KiB file is read
        // as 64 KiB, then 36 KiB, then 0, and only that last call finishes the stream.
        const int flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef*>(input.data());
        zs.avail_in = static_cast<uInt>(got);
        // Keeps draining while deflate fills the whole output buffer, since more output may be
        // pending.
        do {
            zs.next_out = output.data();
            zs.avail_out = static_cast<uInt>(output.size());
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR)
                throw Exception(
                    QStringLiteral("File %1 tidak dapat dikompresi.").arg(Native(fileName)));
            WriteAll(out, reinterpret_cast<const char*>(output.data()),
                     static_cast<qint64>(output.size()) - zs.avail_out);
        } while (zs.avail_out == 0);
    } while (rc != Z_STREAM_END);
    // A file that grew or shrank while being read would make the stored size wrong, so it is
    // refused.
    if (read != size)
        throw Exception(
            QStringLiteral("File %1 berubah selama dimasukkan ke arsip.").arg(Native(fileName)));
    return {QString::fromLatin1(name), size, static_cast<quint32>(crc)};
}

} // namespace

bool IsSafeMemberName(const QString& name)
{
    // Longer names exist on no common file system.
    if (name.isEmpty() || name.size() > kLongestFileName) return false;
    // Tracks whether every character is a dot, so that ".", ".." and "..." are all rejected.
    bool onlyDots = true;
    for (const QChar c : name) {
        // Rejects both separator kinds and the drive colon, so a name can never leave the target
        // folder.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        if (c != QLatin1Char('.')) onlyDots = false;
    }
    return !onlyDots;
}

QList<TArchiveMember> WriteArchive(const QStringList& fileNames, const QString& archiveName)
{
    // Returns before QSaveFile is opened, so an empty list creates no file at all.
    if (fileNames.isEmpty()) return {};
    // Names are checked before the archive is begun.
    QList<QByteArray> names;
    QSet<QString> seen;
    for (const QString& fileName : fileNames) {
        const QString name = QFileInfo(fileName).fileName();
        const QByteArray latin = name.toLatin1();
        // A character outside Latin-1 does not survive the round trip (toLatin1 replaces it), so
        // the comparison fails and the name is refused.
        if (!IsSafeMemberName(name) || QString::fromLatin1(latin) != name)
            throw Exception(QStringLiteral("Nama file %1 tidak dapat disimpan dalam arsip.")
                                .arg(Native(fileName)));
        // Duplicates are compared case-sensitively, so "a.sql" and "A.sql" are both accepted.
        if (seen.contains(name))
            throw Exception(
                QStringLiteral("Nama file %1 dipakai lebih dari sekali dalam arsip.").arg(name));
        seen.insert(name);
        names << latin;
    }

    // QSaveFile writes to a temporary file and replaces archiveName only on commit; if an
    // exception skips commit, its destructor discards the partial data.
    QSaveFile out(archiveName);
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("File arsip %1 tidak dapat dibuat: %2")
                            .arg(Native(archiveName), out.errorString()));
    QList<TArchiveMember> members;
    WriteInt32(out, static_cast<qint32>(fileNames.size()));
    for (int i = 0; i < fileNames.size(); ++i)
        members << AppendMember(out, fileNames[i], names[i]);
    if (!out.commit())
        throw Exception(QStringLiteral("File arsip %1 tidak dapat ditulis: %2")
                            .arg(Native(archiveName), out.errorString()));
    return members;
}

QList<TArchiveMember> ReadArchive(const QString& archiveName, const QString& targetFolder)
{
    QFile file(archiveName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File arsip %1 tidak dapat dibuka: %2")
                            .arg(Native(archiveName), file.errorString()));
    QString folder = targetFolder;
    // Trailing separators are trimmed but a lone "/" is kept, so "out//" becomes "out".
    while (folder.size() > 1 &&
           (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    if (folder.isEmpty()) folder = QStringLiteral(".");
    if (!QFileInfo(folder).isDir())
        throw Exception(QStringLiteral("Folder %1 tidak ditemukan.").arg(Native(folder)));
    TFolderOutput output(folder);
    // Decoding finishes before Commit, so a damaged archive throws with no member yet renamed, and
    // TFolderOutput's destructor removes the temporary files.
    const QList<TArchiveMember> members = Decode(file, archiveName, output);
    output.Commit();
    return members;
}

QList<TArchiveMember> VerifyArchive(const QString& archiveName)
{
    QFile file(archiveName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File arsip %1 tidak dapat dibuka: %2")
                            .arg(Native(archiveName), file.errorString()));
    TDiscardOutput output;
    return Decode(file, archiveName, output);
}

QList<TArchiveMember> VerifyArchiveData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    TDiscardOutput output;
    // "(memori)" stands in for the file name in any error message.
    return Decode(buffer, QStringLiteral("(memori)"), output);
}

void UnpackArchiveArgument(const QString& archiveName)
{
    const QFileInfo info(archiveName);
    // Unpacks beside the archive, into its absolute folder.
    const QString folder = info.absolutePath();
    ReadArchive(archiveName, folder);
    QString name = info.fileName();
    // Removes the dot and the suffix: for "b.KWB" the suffix is "KWB", so the name becomes "b".
    if (!info.suffix().isEmpty()) name.remove(QLatin1Char('.') + info.suffix(), Qt::CaseSensitive);
    // An archive already named after its member, or one whose name is only its extension, needs no
    // rename.
    if (name.isEmpty() || name == QLatin1String(kBackupMemberName)) return;
    const QString member = folder + QLatin1Char('/') + QLatin1String(kBackupMemberName);
    const QString target = folder + QLatin1Char('/') + name;
    // QFile::rename never replaces: a taken name leaves the member as it is.
    if (QFile::exists(member) && !QFile::exists(target)) QFile::rename(member, target);
}
