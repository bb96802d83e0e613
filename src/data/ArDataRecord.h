#pragma once
// Storage of one row of a TArDataSet (private to the dataset's sources).

#include "ArDataSet.h"

#include <QByteArray>
#include <QHash>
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
    // Row number in the load (its entry in the keyword search); -1 once the row has its own
    // keyword text (Search).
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

// Where cell i of the raw row at raw lies; false for Null.
inline bool RawCellAt(const char* raw, bool wide, int i, const char** p, unsigned long* len)
{
    quint32 start, end;
    if (wide) {
        memcpy(&start, raw + i * sizeof(quint32), sizeof start);
        memcpy(&end, raw + (i + 1) * sizeof(quint32), sizeof end);
        if (start & 0x80000000u) return false;
        end &= 0x7fffffffu; // the next cell's offset (Null flag masked) ends this one
    } else {
        quint16 s16, e16;
        memcpy(&s16, raw + i * sizeof(quint16), sizeof s16);
        memcpy(&e16, raw + (i + 1) * sizeof(quint16), sizeof e16);
        if (s16 & 0x8000u) return false;
        start = s16;
        end = e16 & 0x7fffu;
    }
    *p = raw + start;
    *len = end - start;
    return true;
}

inline bool RawCell(const TArRecord& r, int i, const char** p, unsigned long* len)
{
    return RawCellAt(r.Raw, r.Wide, i, p, len);
}

// Offset of cell i of a raw row (its end for i = the field count), Null flag masked.
inline quint32 RawOffset(const char* raw, bool wide, int i)
{
    if (wide) {
        quint32 at;
        memcpy(&at, raw + i * sizeof(quint32), sizeof at);
        return at & 0x7fffffffu;
    }
    quint16 at;
    memcpy(&at, raw + i * sizeof(quint16), sizeof at);
    return at & 0x7fffu;
}

// How the cells of raw rows read in the keyword text (ArDataLoad.cpp). A cell is "in place"
// when its text is its own bytes and ASCII alone, so that folding the case of ASCII letters
// gives its lower-case text: such cells are searched where they lie in the row store. The
// lower-case text of any other cell (decimals with trailing zeros, zero dates, BIT values,
// letters beyond ASCII...) is written out instead.
class TArSearchCells
{
public:
    TArSearchCells(std::vector<const TArField*> fields, std::vector<char> bits);
    int Count() const { return int(FFields.size()); }
    // Cell i (not Null) as read: true when in place; otherwise false, and its lower-case
    // text is appended to own when given (nothing for a BLOB, which is left out).
    bool Classify(int i, const char* p, unsigned long len, QByteArray* own) const;
    // The keyword text of a raw row: each field's lower-case text followed by "|".
    void AppendRow(const char* raw, bool wide, QByteArray& out) const;

private:
    bool Exact(int i, const char* p, unsigned long len, QByteArray* own) const;
    bool SteadyClock(const QDate& day) const;
    std::vector<const TArField*> FFields;
    std::vector<TArFieldType> FTypes;
    std::vector<char> FBits;
    mutable int FZoneMoves = -1; // the local time zone changes its offset (-1: not asked yet)
    mutable QHash<qint64, bool> FSteadyDays;
};

// The client library's handle of an open connection (MYSQL*), null when the driver has none.
void* NativeHandle(QSqlDatabase& db);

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

// Columns converted while the rows of a load arrived (TArDataSet::SetColumnsAhead).
struct TArDataSet::TColumnsAhead
{
    std::vector<const TArRecord*> Rows;         // the load's rows, in their order
    std::vector<std::vector<QVariant>> Columns; // by field; empty when not chosen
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
