// libFuzzer harness for the backup archive reader: any bytes must be read to their end or
// refused with an Exception, never crash, hang or read out of bounds. Built only in the fuzz
// build (-DSORVANA_FUZZ=ON with clang); see tools/fuzz-archive.

#include "ArchiveUnit.h"
#include "CommonUnit.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<TArchiveMember> members;
    try {
        members = VerifyArchiveData(bytes);
    } catch (const Exception&) {
        return 0;
    }
    // An accepted archive must also unpack, to exactly the members the check reported.
    static QTemporaryDir scratch;
    const QString archive = scratch.filePath(QStringLiteral("fuzz.kwb"));
    const QString target = scratch.filePath(QStringLiteral("out"));
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    file.close();
    const QList<TArchiveMember> read = ReadArchive(archive, target);
    if (read.size() != members.size()) std::abort();
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (!IsSafeMemberName(read[i].Name) || read[i].Name != members[i].Name ||
            read[i].Size != members[i].Size || read[i].Crc32 != members[i].Crc32)
            std::abort();
        // A later member of the same name replaces an earlier one.
        bool last = true;
        for (qsizetype j = i + 1; j < read.size(); ++j)
            last = last && read[j].Name != read[i].Name;
        if (last && QFileInfo(target + QLatin1Char('/') + read[i].Name).size() != read[i].Size)
            std::abort();
    }
    return 0;
}
