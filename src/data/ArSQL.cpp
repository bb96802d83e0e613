/*
 * Turns field lists and rows into INSERT and UPDATE statements in two ways. Text rows are spliced
 * in, quoted by Value when QuoteValues is set, and wrapped by TLineJoiner for readable scripts.
 * Rows of QVariants give single-line statements with one "?" per value, and the values are
 * flattened in marker order. Both INSERT builders share UpsertClause for the ON DUPLICATE KEY
 * UPDATE tail. Text rows and bound rows sit in separate lists, each builder reads only its own,
 * and a failed precondition returns an empty result instead of throwing.
 */
#include "ArSQL.h"

#include "CommonUnit.h"

namespace {
const QString kBreak = QStringLiteral("\r\n\t");

// Joins items with a separator; before an item whose running length (of the raw texts
// placed so far) exceeds 50, the line is broken. The first item never wraps.
class TLineJoiner
{
public:
    explicit TLineJoiner(QString separator) : FSeparator(std::move(separator)) {}
    void Add(const QString& text, int rawLength)
    {
        if (!FFirst) {
            FResult += FSeparator;
            // Example with raw lengths 30, 25 and 10: after the second item the count is 55, so
            // the third gets the separator, then the break, and the count starts again at 10. The
            // separator stays at the end of the broken line.
            if (FRunning > 50) {
                FResult += kBreak;
                FRunning = 0;
            }
        }
        FFirst = false;
        FResult += text;
        // The raw length is counted rather than the quoted text, so quoting never changes where
        // lines break.
        FRunning += rawLength;
    }
    QString Result() const { return FResult; }
    bool Empty() const { return FFirst; }

private:
    QString FSeparator;
    QString FResult;
    int FRunning = 0;
    bool FFirst = true;
};
} // namespace

void TArSQL::Clear()
{
    TableName.clear();
    QuoteValues = false;
    Mode = imInsert;
    FFields.clear();
    FKeyFields.clear();
    FWhereFields.clear();
    FWhereValues.clear();
    FRows.clear();
    FBoundRows.clear();
    FWhereBound.clear();
}

int TArSQL::AddRow(const QStringList& values)
{
    FRows.append(values);
    // Text rows and bound rows are indexed separately. DeleteRow takes a text-row index.
    return FRows.size() - 1;
}

int TArSQL::AddValues(const QVariantList& values)
{
    FBoundRows.append(values);
    return FBoundRows.size() - 1;
}

void TArSQL::DeleteRow(int index)
{
    Q_ASSERT_X(index >= 0 && index < FRows.size(), "TArSQL::DeleteRow", "index out of range");
    // Only text rows can be deleted. An index out of range stops debug builds and is ignored
    // otherwise.
    if (index >= 0 && index < FRows.size()) FRows.removeAt(index);
}

QString TArSQL::Value(const QString& raw) const
{
    // A value spelled null in any letter case stays unquoted, so it reaches SQL as NULL. With
    // QuoteValues off, every value is spliced raw.
    if (!QuoteValues || raw.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return raw;
    return QuoteSQL(raw);
}

QString TArSQL::UpsertClause() const
{
    if (Mode != imUpsert && Mode != imUpsertAdd) return QString();
    TLineJoiner assignments(QStringLiteral(", "));
    for (const QString& f : FFields) {
        // Key fields, matched ignoring case, are never overwritten on a duplicate key.
        if (FKeyFields.contains(f, Qt::CaseInsensitive)) continue;
        const QString plain = f + QStringLiteral("=VALUES(") + f + QLatin1Char(')');
        const QString text =
            Mode == imUpsert
                ? plain
                : f + QLatin1Char('=') + f + QStringLiteral("+VALUES(") + f + QLatin1Char(')');
        // Example with fields id and qty, key id, in imUpsertAdd mode: the clause is
        // qty=qty+VALUES(qty), which adds the new value to the stored one. Wrapping is measured on
        // the plain form, so both modes break at the same places.
        assignments.Add(text, plain.size());
    }
    // When every field is a key, no clause is added and the statement stays a plain INSERT or
    // INSERT IGNORE.
    if (assignments.Empty()) return QString();
    return QStringLiteral("\r\nON DUPLICATE KEY UPDATE ") + kBreak + assignments.Result();
}

QString TArSQL::BuildInsert() const
{
    if (TableName.trimmed().isEmpty() || FFields.isEmpty() || FRows.isEmpty()) return QString();

    QString values;
    for (int r = 0; r < FRows.size(); ++r) {
        // Each row after the first starts on a new line, and the items within a row wrap through
        // TLineJoiner.
        if (r > 0) values += QStringLiteral(", ") + kBreak;
        TLineJoiner row(QStringLiteral(", "));
        for (const QString& v : FRows[r])
            row.Add(Value(v), v.size());
        values += QLatin1Char('(') + row.Result() + QLatin1Char(')');
    }
    return QString(Mode == imInsertIgnore ? QStringLiteral("INSERT IGNORE ")
                                          : QStringLiteral("INSERT ")) +
           QStringLiteral("INTO ") + TableName + QStringLiteral(" ") + kBreak + QLatin1Char('(') +
           FFields.join(QStringLiteral(", ")) + QLatin1Char(')') + QStringLiteral("\r\n VALUES ") +
           kBreak + values + UpsertClause();
}

TArStatement TArSQL::BuildInsertStatement() const
{
    TArStatement statement;
    if (TableName.trimmed().isEmpty() || FFields.isEmpty() || FBoundRows.isEmpty())
        return statement;
    // Every row has a marker per field; a row of another length is a mistake of the caller.
    QStringList markers;
    for (int i = 0; i < FFields.size(); ++i)
        markers << QStringLiteral("?");
    const QString row = QLatin1Char('(') + markers.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList rows;
    for (const QVariantList& values : FBoundRows) {
        // One row of the wrong length discards the whole statement, not just that row.
        if (values.size() != FFields.size()) return TArStatement();
        rows << row;
        // Example: two fields and two rows give (?, ?), (?, ?) with four values, the first row's
        // two coming first.
        statement.Values += values;
    }
    statement.SQL = QString(Mode == imInsertIgnore ? QStringLiteral("INSERT IGNORE ")
                                                   : QStringLiteral("INSERT ")) +
                    QStringLiteral("INTO ") + TableName + QStringLiteral(" (") +
                    FFields.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") +
                    rows.join(QStringLiteral(", ")) + UpsertClause();
    return statement;
}

QString TArSQL::BuildUpdate() const
{
    // Only the first text row is used and any others are ignored. A first row whose length differs
    // from the field list gives empty text.
    if (TableName.trimmed().isEmpty() || FFields.isEmpty() || FRows.isEmpty() ||
        FRows.first().size() != FFields.size())
        return QString();
    // Where names and where values pair by position, so unequal counts give empty text.
    if (FWhereFields.size() != FWhereValues.size()) return QString();

    const QStringList& row = FRows.first();
    TLineJoiner set(QStringLiteral(", "));
    for (int i = 0; i < FFields.size(); ++i)
        set.Add(FFields[i] + QLatin1Char('=') + Value(row[i]),
                FFields[i].size() + 1 + row[i].size());

    QString where;
    // Without where fields the statement has no WHERE and updates every row of the table.
    if (!FWhereFields.isEmpty()) {
        TLineJoiner conditions(QStringLiteral(" AND "));
        for (int j = 0; j < FWhereFields.size(); ++j)
            conditions.Add(FWhereFields[j] + QLatin1Char('=') + Value(FWhereValues[j]),
                           FWhereFields[j].size() + 1 + FWhereValues[j].size());
        where = QStringLiteral("\r\nWHERE ") + conditions.Result();
    }
    return QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ") + kBreak + set.Result() +
           where;
}

TArStatement TArSQL::BuildUpdateStatement() const
{
    TArStatement statement;
    if (TableName.trimmed().isEmpty() || FFields.isEmpty() || FBoundRows.isEmpty() ||
        FBoundRows.first().size() != FFields.size() || FWhereFields.size() != FWhereBound.size())
        return statement;
    QStringList set;
    for (const QString& field : FFields)
        set << field + QStringLiteral("=?");
    statement.SQL = QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ") +
                    set.join(QStringLiteral(", "));
    // The set values come first, then the where values, matching the order of the markers.
    statement.Values = FBoundRows.first();
    if (!FWhereFields.isEmpty()) {
        QStringList conditions;
        for (const QString& field : FWhereFields)
            conditions << field + QStringLiteral("=?");
        statement.SQL += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        statement.Values += FWhereBound;
    }
    return statement;
}
