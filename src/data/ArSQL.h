#pragma once
// Builds multi-row INSERT (plain, IGNORE, upsert, additive upsert) and UPDATE ... WHERE
// statements. It never talks to the database.
//
// Two forms: rows of typed values (AddValues, SetWhereBound) give a statement
// with "?" markers and the values to bind, so no value is ever quoted by hand; rows of text
// (AddRow) are spliced in as they are, for statements whose text is the product (scripts).

#include <QString>
#include <QStringList>
#include <QVariant>

// A statement with its values bound to the "?" markers in order.
struct TArStatement
{
    QString SQL;
    QVariantList Values;
    bool IsEmpty() const { return SQL.isEmpty(); }
};

enum TInsertMode
{
    imInsert = 0,
    imInsertIgnore = 1,
    imUpsert = 2,
    imUpsertAdd = 3
};

class TArSQL
{
public:
    QString TableName;
    bool QuoteValues = false;
    TInsertMode Mode = imInsert;

    void Clear();
    void SetFields(const QStringList& names) { FFields = names; }
    void SetKeyFields(const QStringList& names) { FKeyFields = names; }
    void SetWhereFields(const QStringList& names) { FWhereFields = names; }
    void SetWhereValues(const QStringList& values) { FWhereValues = values; }
    int AddRow(const QStringList& values);
    // A row of values bound to markers; a Null value is SQL NULL.
    int AddValues(const QVariantList& values);
    void SetWhereBound(const QVariantList& values) { FWhereBound = values; }
    void DeleteRow(int index);
    void ClearRows()
    {
        FRows.clear();
        FBoundRows.clear();
    }
    int RowCount() const { return FRows.size() + FBoundRows.size(); }

    // Empty text: nothing to execute.
    QString BuildInsert() const;
    QString BuildUpdate() const;
    // The same statements from the rows of values, with "?" markers.
    TArStatement BuildInsertStatement() const;
    TArStatement BuildUpdateStatement() const;

private:
    QString Value(const QString& raw) const;
    QString UpsertClause() const;

    QStringList FFields;
    QStringList FKeyFields;
    QStringList FWhereFields;
    QStringList FWhereValues;
    QList<QStringList> FRows;
    QList<QVariantList> FBoundRows;
    QVariantList FWhereBound;
};
