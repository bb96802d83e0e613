#pragma once
// Archives built by hand from the format (count, then per member name length, name, size and
// one zlib stream), independently of WriteArchive, and small file helpers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

QByteArray Int32LE(qint32 value);
// One zlib stream of the bytes, made with zlib's one-call interface at the given level.
QByteArray ZlibStream(const QByteArray& content, int level = 6);

struct TRawMember
{
    QByteArray Name;
    qint32 Size = 0;
    QByteArray Stream;
};
TRawMember Member(const QByteArray& name, const QByteArray& content, int level = 6);
QByteArray BuildArchive(const QList<TRawMember>& members);
QByteArray BuildArchive(qint32 count, const QList<TRawMember>& members);

// Splits an archive by the format, finding each stream's end with zlib; fails the test
// (QVERIFY in the caller through the returned flag) when the bytes do not follow the format.
struct TParsedMember
{
    QByteArray Name;
    qint32 Size = 0;
    QByteArray Stream;  // the zlib stream's bytes as stored
    QByteArray Content; // inflated
};
bool ParseArchive(const QByteArray& archive, QList<TParsedMember>& members);

QByteArray ReadBytes(const QString& fileName);
void WriteBytes(const QString& fileName, const QByteArray& bytes);
// File names in a folder, hidden ones included, sorted.
QStringList FilesIn(const QString& folder);
// Random bytes from a fixed seed.
QByteArray RandomBytes(qsizetype size, quint32 seed);
