#pragma once
// One column of a TArDataSet: its name, type and display settings, and typed access to its
// value in the dataset's current row.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>

class TArDataSet;

enum TArFieldType
{
    ftUnknown,
    ftString,   // CHAR, VARCHAR, ENUM, SET
    ftMemo,     // TEXT columns
    ftSmallInt, // TINYINT, SMALLINT
    ftWord,     // SMALLINT UNSIGNED
    ftInteger,  // MEDIUMINT, INT
    ftLargeInt, // BIGINT, INT UNSIGNED
    ftFloat,    // FLOAT, DOUBLE, DECIMAL (held as double)
    ftBoolean,  // BIT(1)
    ftDate,
    ftTime,
    ftDateTime, // DATETIME, TIMESTAMP
    ftBlob      // binary strings and BLOB columns
};

// A TIME value outside 00:00:00..23:59:59 (negative or longer than a day), kept as a signed
// number of seconds so that it survives a round trip to the server.
struct TArDuration
{
    qint64 Seconds = 0;
    QString ToString() const; // "-01:30:00", "25:00:00"
    bool operator==(const TArDuration& other) const { return Seconds == other.Seconds; }
};
Q_DECLARE_METATYPE(TArDuration)

// Day 0 of the classic date-time scale: what an empty date reads as.
QDateTime ArDateTimeZero();

bool IsNumericFieldType(TArFieldType type);
bool IsDateTimeFieldType(TArFieldType type);
bool IsTextFieldType(TArFieldType type);

class TArField
{
public:
    TArField(TArDataSet* dataSet, int index, const QString& name, TArFieldType type, int size);

    TArDataSet* DataSet() const { return FDataSet; }
    int Index() const { return FIndex; }
    QString FieldName() const { return FName; }
    TArFieldType DataType() const { return FType; }
    int Size() const { return FSize; } // characters for text fields, 0 otherwise
    bool Required() const { return FRequired; }

    // Value in the current row (or the row being filtered). Zero dates read as an invalid
    // QDate/QDateTime: IsNull() is true for them and they are written back unchanged.
    QVariant Value() const;
    QVariant OldValue() const; // before the edit began (the current value in browse state)
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const; // date-only and time-only values on the classic day scale
    QByteArray AsBytes() const;

    // Writing needs the dataset in edit or insert state; values are converted to the field's
    // type (EDatabaseError when that is impossible).
    void SetValue(const QVariant& value);
    void SetAsString(const QString& text);
    void SetAsInteger(qint64 value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    void Clear() { SetValue(QVariant()); }

    // Text as shown in grids (DisplayFormat) and as offered for editing (EditFormat).
    QString DisplayText() const;
    QString EditText() const;

    QString DisplayLabel;  // column title; the field name when empty
    bool Visible = true;   // shown as a grid column
    QString DisplayFormat; // classic format: ",0", ",0.", "dd MMM yyyy", "HH:nn"...
    QString EditFormat;    // "0", "0.####"
    int Alignment = 0;     // Qt::Alignment; 0 = by type
    std::function<void(TArField&)> OnChange;

    QString Label() const { return DisplayLabel.isEmpty() ? FName : DisplayLabel; }

    // Converts any value to this field's storage form; throws EDatabaseError.
    QVariant Coerce(const QVariant& value) const;
    // Plain text of a stored value (AsString of that value).
    QString TextOf(const QVariant& value) const;

private:
    friend class TArDataSet;
    TArDataSet* FDataSet;
    int FIndex;
    QString FName;
    TArFieldType FType;
    int FSize;
    bool FRequired = false;
    QString FOrigin;       // table the column comes from (when the server tells)
    QString FOriginColumn; // its name in that table
    bool FAutoIncrement = false;
    bool FBits = false;
};
