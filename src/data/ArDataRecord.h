#pragma once
// Storage of one row of a TArDataSet (private to the dataset's sources).

#include "ArDataSet.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

struct TArRecord
{
    quint64 Serial = 0; // identity for bookmarks
    // Row number in the load's keyword text; -1 once the row has its own text (Search).
    int LoadIndex = -1;
    // Offsets of the raw row are 32 bits wide (a row of 32 KiB or more), else 16.
    bool Wide = false;
    // As read: FieldCount + 1 offsets (high bit = Null) into the bytes that follow, in the
    // dataset's row store (many rows to an allocation, so large results load and free fast
    // and take little memory); null once the row is decoded into Values.
    const char* Raw = nullptr;
    // Decoded values; empty while the row is still held as read from the server (Raw).
    std::vector<QVariant> Values;
    // Lower-case UTF-8 text of a row changed since the load, for the keyword filter; built
    // on first use (null until then).
    mutable std::unique_ptr<QByteArray> Search;
};

// The memory the raw rows of one load live in: large blocks handed out in order, freed
// together with the rows.
class TArRowStore
{
public:
    char* Allocate(size_t size)
    {
        if (FUsed + size > FSize) {
            FSize = std::max<size_t>(size, kBlock);
            FBlocks.push_back(std::make_unique<char[]>(FSize));
            FUsed = 0;
        }
        char* at = FBlocks.back().get() + FUsed;
        FUsed += size;
        return at;
    }
    void Clear()
    {
        FBlocks.clear();
        FUsed = FSize = 0;
    }
    // Takes over the blocks of another store (rows of a background load point into them);
    // they are freed with these. This store's own block stays the one it allocates from.
    void Adopt(TArRowStore& other)
    {
        FBlocks.insert(FBlocks.begin(), std::make_move_iterator(other.FBlocks.begin()),
                       std::make_move_iterator(other.FBlocks.end()));
        other.Clear();
    }

private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    size_t FUsed = 0, FSize = 0;
};

// Where cell i of a raw row lies; false for Null.
inline bool RawCell(const TArRecord& r, int i, const char** p, unsigned long* len)
{
    quint32 start, end;
    if (r.Wide) {
        memcpy(&start, r.Raw + i * sizeof(quint32), sizeof start);
        memcpy(&end, r.Raw + (i + 1) * sizeof(quint32), sizeof end);
        if (start & 0x80000000u) return false;
        end &= 0x7fffffffu; // the next cell's offset (Null flag masked) ends this one
    } else {
        quint16 s16, e16;
        memcpy(&s16, r.Raw + i * sizeof(quint16), sizeof s16);
        memcpy(&e16, r.Raw + (i + 1) * sizeof(quint16), sizeof e16);
        if (s16 & 0x8000u) return false;
        start = s16;
        end = e16 & 0x7fffu;
    }
    *p = r.Raw + start;
    *len = end - start;
    return true;
}

// A cell of a raw row converted to the field's storage form.
QVariant ConvertRaw(TArFieldType type, bool bits, const char* p, unsigned long len);

// A TIME value in seconds: a QTime within one day, a TArDuration outside it.
QVariant TimeValue(qint64 seconds);

// One column as the server describes it, before the dataset turns it into a TArField.
struct TArDataSet::TLoadedField
{
    QString Name;
    TArFieldType Type = ftString;
    int Size = 0;
    bool Required = false;
    bool AutoIncrement = false;
    QString Origin;
    QString OriginColumn;
    bool Bits = false; // a BIT column: raw bytes, not digits
};

// Reads the rows of a statement straight from the MariaDB client library, one at a time:
// the statement runs unbuffered when the reader is made, its columns are known at once.
class TArDataSet::TNativeReader
{
public:
    // Throws EDatabaseError (naming errorSQL as its statement) when the statement fails.
    TNativeReader(void* mysql, const QString& statement, const QString& errorSQL);
    // Frees the result, reading what is left of it (nothing when the connection was cancelled).
    ~TNativeReader();
    TNativeReader(const TNativeReader&) = delete;
    TNativeReader& operator=(const TNativeReader&) = delete;

    const std::vector<TLoadedField>& Fields() const { return FFields; }
    // The next row, its bytes in store (Serial and LoadIndex left to the caller); null at the
    // end. Throws EDatabaseError when the read fails.
    std::unique_ptr<TArRecord> Next(TArRowStore& store);

private:
    void Finish();
    void* FMysql = nullptr;
    void* FRes = nullptr;
    unsigned FCount = 0;
    QString FErrorSQL;
    std::vector<TLoadedField> FFields;
};

// Same type and value (Null equals only Null): whether a field really changed.
inline bool SameStoredValue(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    return a.userType() == b.userType() && a == b;
}

// Order of two stored values of one field: Null (and zero dates) first.
int CompareFieldValues(const TArField& field, const QVariant& a, const QVariant& b);

// "a; b;c" -> {"a", "b", "c"}
inline QStringList SplitFieldNames(const QString& names)
{
    QStringList list;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) list << n.trimmed();
    return list;
}

// Null, or a zero date read from the server.
inline bool IsNullOrZero(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    const int t = v.userType();
    if (t == QMetaType::QDate) return !v.toDate().isValid();
    if (t == QMetaType::QDateTime) return !v.toDateTime().isValid();
    return false;
}
