#pragma once
// Builds multi-row INSERT (plain, IGNORE, upsert, additive upsert) and UPDATE ... WHERE
// statements as text. It never talks to the database.

#include <QString>
#include <QStringList>

enum TInsertMode { imInsert = 0, imInsertIgnore = 1, imUpsert = 2, imUpsertAdd = 3 };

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
    void DeleteRow(int index);
    void ClearRows() { FRows.clear(); }
    int RowCount() const { return FRows.size(); }

    // Empty text: nothing to execute.
    QString BuildInsert() const;
    QString BuildUpdate() const;

private:
    QString Value(const QString& raw) const;

    QStringList FFields;
    QStringList FKeyFields;
    QStringList FWhereFields;
    QStringList FWhereValues;
    QList<QStringList> FRows;
};
