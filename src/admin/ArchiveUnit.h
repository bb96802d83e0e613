#pragma once
// The backup archive (.kwb): a count, then per member its bare file name, its size and one
// zlib stream of its content (level 9); all integers little-endian signed 32-bit. The
// compressed length is not stored: a reader finds the next member by decoding each stream
// to its end.

#include <QList>
#include <QString>
#include <QStringList>

// The name of the one member of an archive made by a backup.
inline constexpr const char* kBackupMemberName = "backupdatabase.sql";

struct TArchiveMember
{
    QString Name;
    qint64 Size = 0;
    quint32 Crc32 = 0; // of the uncompressed content
};

// Writes an archive of the listed files, in list order, under their bare names; an empty list
// writes nothing. The archive is written beside its final name and takes that name only when
// complete, so a failure never leaves a half-written archive or spoils an existing one.
// Throws Exception (in Indonesian) on an unreadable file, a file too large for the format,
// two files of one bare name, or a write error. Returns the members as written.
QList<TArchiveMember> WriteArchive(const QStringList& fileNames, const QString& archiveName);

// Unpacks every member into the target folder, creating or replacing a file of the member's
// name. The archive is decoded to its end first; each member goes to a temporary file in the
// target folder and the files take their names only when the whole archive proved sound.
// A truncated or damaged archive, a size that its stream does not deliver, or a member name
// with a folder part, "..", a drive or a backslash throws Exception and leaves the target
// folder as it was. Unpacked files are readable by their owner only: a backup's dump holds
// the users' password digests.
QList<TArchiveMember> ReadArchive(const QString& archiveName, const QString& targetFolder);

// Decodes the whole archive without writing anything: every stream complete, every size
// matching, no bytes after the last member, every name acceptable. Throws as ReadArchive.
QList<TArchiveMember> VerifyArchive(const QString& archiveName);

// The same checks on an archive held in memory (the fuzz harness and tests use it).
QList<TArchiveMember> VerifyArchiveData(const QByteArray& data);

// Whether a member name may be unpacked: a bare file name, no "." or "..", no separator of
// either kind, no drive, no control characters, at most 255 characters.
bool IsSafeMemberName(const QString& name);

// The start-up branch for an archive given as the program's first argument: unpacks it into
// its own folder and renames "backupdatabase.sql" to the archive's name with its extension
// text removed (b.KWB gives b). A rename that fails because the name is taken leaves the
// member as it is. Throws as ReadArchive.
void UnpackArchiveArgument(const QString& archiveName);
