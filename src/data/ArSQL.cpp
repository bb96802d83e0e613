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
            if (FRunning > 50) {
                FResult += kBreak;
                FRunning = 0;
            }
        }
        FFirst = false;
        FResult += text;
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
}

int TArSQL::AddRow(const QStringList& values)
{
    FRows.append(values);
    return FRows.size() - 1;
}

void TArSQL::DeleteRow(int index)
{
    Q_ASSERT_X(index >= 0 && index < FRows.size(), "TArSQL::DeleteRow", "index out of range");
    if (index >= 0 && index < FRows.size()) FRows.removeAt(index);
}

QString TArSQL::Value(const QString& raw) const
{
    if (!QuoteValues || raw.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return raw;
    return QuoteSQL(raw);
}

QString TArSQL::BuildInsert() const
{
    if (TableName.trimmed().isEmpty() || FFields.isEmpty() || FRows.isEmpty()) return QString();

    QString values;
    for (int r = 0; r < FRows.size(); ++r) {
        if (r > 0) values += QStringLiteral(", ") + kBreak;
        TLineJoiner row(QStringLiteral(", "));
        for (const QString& v : FRows[r]) row.Add(Value(v), v.size());
        values += QLatin1Char('(') + row.Result() + QLatin1Char(')');
    }

    QString update;
    if (Mode == imUpsert || Mode == imUpsertAdd) {
        TLineJoiner assignments(QStringLiteral(", "));
        for (const QString& f : FFields) {
            if (FKeyFields.contains(f, Qt::CaseInsensitive)) continue;
            const QString plain = f + QStringLiteral("=VALUES(") + f + QLatin1Char(')');
            const QString text = Mode == imUpsert ? plain
                                                  : f + QLatin1Char('=') + f +
                                                        QStringLiteral("+VALUES(") + f +
                                                        QLatin1Char(')');
            assignments.Add(text, plain.size());
        }
        if (!assignments.Empty())
            update = QStringLiteral("\r\nON DUPLICATE KEY UPDATE ") + kBreak + assignments.Result();
    }

    return QString(Mode == imInsertIgnore ? QStringLiteral("INSERT IGNORE ")
                                          : QStringLiteral("INSERT ")) +
           QStringLiteral("INTO ") + TableName + QStringLiteral(" ") + kBreak + QLatin1Char('(') +
           FFields.join(QStringLiteral(", ")) + QLatin1Char(')') + QStringLiteral("\r\n VALUES ") +
           kBreak + values + update;
}

QString TArSQL::BuildUpdate() const
{
    if (TableName.trimmed().isEmpty() || FFields.isEmpty() || FRows.isEmpty() ||
        FRows.first().size() != FFields.size())
        return QString();
    if (FWhereFields.size() != FWhereValues.size()) return QString();

    const QStringList& row = FRows.first();
    TLineJoiner set(QStringLiteral(", "));
    for (int i = 0; i < FFields.size(); ++i)
        set.Add(FFields[i] + QLatin1Char('=') + Value(row[i]), FFields[i].size() + 1 + row[i].size());

    QString where;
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
