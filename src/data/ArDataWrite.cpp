// Writing a posted or deleted row of a TArDataSet back to the database: generated
// statements on the update table by its primary key, or the declared statements with
// :field and :OLD_field bound as parameters. Each row is its own transaction through the
// retry routine unless the caller's transaction holds the connection.

#include "ArConnection.h"
#include "ArDataRecord.h"
#include "ArDataSet.h"
#include "ArTransaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Doubles each backtick inside the name and wraps it in backticks, so a`b becomes `a``b`.
QString QuoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

// Splits at the first dot only: "shop.orders" becomes `shop`.`orders`, and a name without a dot is
// quoted whole.
QString QuoteTable(const QString& table)
{
    const int dot = table.indexOf(QLatin1Char('.'));
    if (dot < 0) return QuoteName(table);
    return QuoteName(table.left(dot)) + QLatin1Char('.') + QuoteName(table.mid(dot + 1));
}

// The value as the driver should send it; zero dates go back as zero dates.
QVariant BindValue(const TArField& field, const QVariant& v)
{
    // A missing or null value is bound as a null string-typed variant, which the driver sends as
    // NULL.
    if (!v.isValid() || v.isNull()) return QVariant(QMetaType(QMetaType::QString));
    const int t = v.userType();
    if (t == qMetaTypeId<TArDuration>()) return v.value<TArDuration>().ToString();
    if (t == QMetaType::QDate && !v.toDate().isValid()) return QStringLiteral("0000-00-00");
    if (t == QMetaType::QDateTime && !v.toDateTime().isValid())
        return QStringLiteral("0000-00-00 00:00:00");
    // Valid date-times keep their milliseconds; booleans go as 1 or 0.
    if (t == QMetaType::QDateTime) return v.toDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz");
    if (t == QMetaType::Bool) return v.toBool() ? 1 : 0;
    // Time fields are recognised by the field's declared type rather than the variant's, and are
    // sent to the second.
    if (field.DataType() == ftTime) return v.toTime().toString("HH:mm:ss");
    return v;
}

// Values bind by position 0, 1, … in the order the ? marks appear; a failed prepare or exec goes
// to RaiseDBError with the statement text.
void Exec(QSqlDatabase& db, QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql)) RaiseDBError(q.lastError(), sql, db);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) RaiseDBError(q.lastError(), sql, db);
}

// The table a declared INSERT writes to.
QString InsertTable(const QString& sql)
{
    // Compiled once; accepts an optional IGNORE and optional backticks. "INSERT INTO shop.orders
    // (a) VALUES (?)" gives shop.orders, and a statement that does not match gives an empty
    // string.
    static const QRegularExpression re(
        QStringLiteral("^\\s*insert\\s+(?:ignore\\s+)?into\\s+`?([\\w.]+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// The id is read inside the lambda, so the last run of a retried transaction is the one that
// counts; inserted and table are used only for inserts.
void TArDataSet::Apply(const QString& sql, const QVariantList& values, TArRecord* inserted,
                       const QString& table)
{
    QSqlDatabase db = Database();
    QVariant insertId;
    const auto write = [&](QSqlDatabase& on) {
        QSqlQuery q(on);
        Exec(on, q, sql, values);
        insertId = q.lastInsertId();
    };
    if (InTransaction(db)) {
        // The caller's transaction holds the connection and decides about reruns.
        EnsureOpen(db);
        write(db);
    } else {
        // A row of its own transaction, through the one retry routine: a deadlock or a
        // cluster's certification conflict runs it again, unseen. Updates and deletes by key
        // may run twice; an insert whose COMMIT answer was lost is looked up by its key.
        TRetryPolicy policy;
        // The hook is only set for inserts: it gets the connection to check on and answers with
        // InsertArrived's yes or no.
        if (inserted)
            policy.Arrived = [&](QSqlDatabase& again) {
                return InsertArrived(again, table, inserted, insertId);
            };
        RunTransaction([&](TArTransaction& transaction) { write(transaction.Database()); }, policy,
                       &db);
    }
    // The generated id reaches the record only after the write has returned, on either path.
    if (inserted) TakeInsertId(inserted, insertId);
}

// Explicit key fields take precedence over the table's primary key. It answers false (cannot tell)
// without a table or key, otherwise true when COUNT(*) over the key values finds a row.
bool TArDataSet::InsertArrived(QSqlDatabase& db, const QString& table, const TArRecord* r,
                               const QVariant& insertId) const
{
    const QStringList keys = !FKeyFields.isEmpty() ? FKeyFields : FTableKeys;
    if (table.isEmpty() || keys.isEmpty()) return false;
    QStringList where;
    QVariantList values;
    for (const QString& k : keys) {
        const TArField* f = FindField(k);
        QVariant v = f ? CellValue(r, f->Index()) : QVariant();
        // A key the server gave (auto-increment) is the one the lost COMMIT carried.
        if (IsNullOrZero(v)) {
            // A null or zero key part can be replaced by the insert id only for a single-column
            // key with a known id; a composite key with an empty part answers false.
            if (keys.size() != 1 || IsNullOrZero(insertId)) return false;
            v = insertId;
        }
        where << QuoteName(k) + QStringLiteral(" = ?");
        // A key with no matching field is bound unconverted.
        values << (f ? BindValue(*f, v) : v);
    }
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                            .arg(QuoteTable(table), where.join(QStringLiteral(" AND ")));
    QSqlQuery q(db);
    Exec(db, q, sql, values);
    return q.next() && q.value(0).toInt() > 0;
}

// Cached by FTableInfoRead. The name is split at the first dot; a null schema makes COALESCE fall
// back to the current database.
void TArDataSet::ReadTableInfo()
{
    if (FTableInfoRead || FUpdateTable.isEmpty()) return;
    QSqlDatabase db = Database();
    EnsureOpen(db);
    QSqlQuery q(db);
    const int dot = FUpdateTable.indexOf(QLatin1Char('.'));
    const QString schema = dot < 0 ? QString() : FUpdateTable.left(dot);
    const QString table = dot < 0 ? FUpdateTable : FUpdateTable.mid(dot + 1);
    // The fourth column is 1 for a NOT NULL column without a default.
    const QString sql = QStringLiteral(
        "SELECT COLUMN_NAME, COLUMN_KEY, EXTRA, IS_NULLABLE = 'NO' AND COLUMN_DEFAULT "
        "IS NULL FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA = COALESCE(?, DATABASE()) AND TABLE_NAME = ? "
        "ORDER BY ORDINAL_POSITION");
    Exec(db, q, sql,
         {schema.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(schema), table});
    FTableColumns.clear();
    FTableKeys.clear();
    FAutoIncColumn.clear();
    FNeedValueColumns.clear();
    while (q.next()) {
        const QString column = q.value(0).toString();
        FTableColumns << column.toLower();
        // Key names keep their case, while FTableColumns and FNeedValueColumns are lower-cased for
        // case-insensitive lookups.
        if (q.value(1).toString() == QLatin1String("PRI")) FTableKeys << column;
        // An auto-increment column never counts as needing a value; if several match, the last one
        // wins.
        if (q.value(2).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive))
            FAutoIncColumn = column;
        else if (q.value(3).toInt() == 1)
            FNeedValueColumns << column.toLower();
    }
    // The flag stays false here, so the next call queries again.
    if (FTableColumns.isEmpty())
        throw EDatabaseError(0, QStringLiteral("Tabel '%1' tidak ditemukan").arg(FUpdateTable));
    FTableInfoRead = true;
}

// The const_cast is needed because table info is loaded lazily into the caches on first use.
QStringList TArDataSet::KeyFields() const
{
    if (!FKeyFields.isEmpty()) return FKeyFields;
    const_cast<TArDataSet*>(this)->ReadTableInfo();
    return FTableKeys;
}

namespace {

// The column of the update table a field writes to; empty when it belongs elsewhere.
QString ColumnOf(const TArField& f, const QString& table, const QStringList& columns,
                 const QString& origin, const QString& originColumn)
{
    // The origin is compared with the last dot segment of the table, case-insensitively: for table
    // shop.orders, a field from "items" gets no column. Otherwise the origin column, or the field
    // name, must exist in the table.
    const QString bare = table.section(QLatin1Char('.'), -1);
    if (!origin.isEmpty() && origin.compare(bare, Qt::CaseInsensitive) != 0) return QString();
    const QString column = originColumn.isEmpty() ? f.FieldName() : originColumn;
    return columns.contains(column.toLower()) ? column : QString();
}

} // namespace

void TArDataSet::WriteInsert(TArRecord* r)
{
    ReadTableInfo();
    QStringList names, marks;
    QVariantList values;
    for (const auto& f : FFields) {
        const QString column =
            ColumnOf(*f, FUpdateTable, FTableColumns, f->FOrigin, f->FOriginColumn);
        const QVariant& v = r->Values[f->Index()];
        // Unset columns are left to their defaults (auto-increment keys, time stamps); one
        // that has no default goes as NULL so that the server names the missing value.
        if (column.isEmpty()) continue;
        // A null value is skipped unless its column is NOT NULL without a default.
        if ((!v.isValid() || v.isNull()) && !FNeedValueColumns.contains(column.toLower())) continue;
        names << QuoteName(column);
        marks << QStringLiteral("?");
        values << BindValue(*f, v);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QuoteTable(FUpdateTable), names.join(QLatin1Char(',')),
                                 marks.join(QLatin1Char(',')));
    // The record and table go along so Apply can detect a lost commit and store the generated id.
    Apply(sql, values, r, FUpdateTable);
}

// Only columns whose value differs from FOldValues by SameStoredValue go into SET; a row with no
// such change sends no statement.
void TArDataSet::WriteUpdate(TArRecord* r)
{
    ReadTableInfo();
    const QStringList keys = KeyFields();
    if (keys.isEmpty())
        throw EDatabaseError(
            0, QStringLiteral("Tabel '%1' tidak mempunyai primary key").arg(FUpdateTable));
    QStringList sets, where;
    QVariantList values;
    for (const auto& f : FFields) {
        const QString column =
            ColumnOf(*f, FUpdateTable, FTableColumns, f->FOrigin, f->FOriginColumn);
        if (column.isEmpty() || SameStoredValue(r->Values[f->Index()], FOldValues[f->Index()]))
            continue;
        sets << QuoteName(column) + QStringLiteral(" = ?");
        values << BindValue(*f, r->Values[f->Index()]);
    }
    if (sets.isEmpty()) return;
    // The row is found by its old key values, so an edited key still matches. MySQL's null-safe
    // <=> lets a NULL key part match NULL.
    for (const QString& k : keys) {
        const TArField* f = FieldByName(k);
        where << QuoteName(k) + QStringLiteral(" <=> ?");
        values << BindValue(*f, FOldValues[f->Index()]);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(QuoteTable(FUpdateTable), sets.join(QStringLiteral(", ")),
                                 where.join(QStringLiteral(" AND ")));
    Apply(sql, values);
}

void TArDataSet::WriteDelete(TArRecord* r)
{
    ReadTableInfo();
    const QStringList keys = KeyFields();
    if (keys.isEmpty())
        throw EDatabaseError(
            0, QStringLiteral("Tabel '%1' tidak mempunyai primary key").arg(FUpdateTable));
    QStringList where;
    QVariantList values;
    for (const QString& k : keys) {
        const TArField* f = FieldByName(k);
        where << QuoteName(k) + QStringLiteral(" <=> ?");
        // Unlike an update, the key values come from the record's cells, not from FOldValues.
        values << BindValue(*f, CellValue(r, f->Index()));
    }
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(QuoteTable(FUpdateTable), where.join(QStringLiteral(" AND ")));
    Apply(sql, values);
}

void TArDataSet::RunDeclared(const QString& sql, TArRecord* r, bool isInsert)
{
    // :name and :OLD_name become positional markers; text in quotes is left alone.
    QString text;
    QVariantList values;
    // OLD_ names read FOldValues only in edit or insert state; otherwise they give the current
    // cell value.
    const bool editing = FState == dsEdit || FState == dsInsert;
    for (int i = 0; i < sql.size();) {
        const QChar c = sql[i];
        // Quoted text is copied unchanged, skipping backslash-escaped characters, so ':a' stays
        // literal. An unclosed quote copies the rest of the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int end = i + 1;
            while (end < sql.size() && sql[end] != c)
                end += sql[end] == QLatin1Char('\\') ? 2 : 1;
            text += sql.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        // Only a colon followed by a letter or underscore starts a name, so :: and :1 pass through
        // unchanged.
        const bool startsName =
            i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'));
        if (c != QLatin1Char(':') || !startsName) {
            text += c;
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        const TArField* f = FindField(name);
        bool old = false;
        // A field actually named OLD_x wins over the prefix. A NEW_ prefix is stripped and binds
        // the current value.
        if (!f && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            f = FindField(name.mid(4));
            old = true;
        }
        if (!f && name.startsWith(QLatin1String("NEW_"), Qt::CaseInsensitive))
            f = FindField(name.mid(4));
        if (!f)
            throw EDatabaseError(0, QStringLiteral("Parameter '%1' tidak dikenal").arg(name), sql);
        // While editing, "UPDATE t SET a = :a WHERE id = :OLD_id" becomes "UPDATE t SET a = ?
        // WHERE id = ?" bound to [current a, old id].
        const QVariant v = old && editing ? FOldValues[f->Index()] : CellValue(r, f->Index());
        values << BindValue(*f, v);
        text += QLatin1Char('?');
        i = end;
    }
    // An insert names a table for the lost-commit lookup: FUpdateTable, or else the table parsed
    // from the statement.
    if (isInsert)
        Apply(text, values, r, FUpdateTable.isEmpty() ? InsertTable(text) : FUpdateTable);
    else
        Apply(text, values);
}

// The target column is the table's auto-increment column, else a single key field, else the last
// field flagged FAutoIncrement. A null or zero id is ignored, and a cell that already holds a
// non-zero value is kept.
void TArDataSet::TakeInsertId(TArRecord* r, const QVariant& id)
{
    if (!id.isValid() || id.isNull() || id.toLongLong() == 0) return;
    QString column = FAutoIncColumn;
    if (column.isEmpty()) {
        const QStringList keys = FKeyFields.isEmpty() ? FTableKeys : FKeyFields;
        if (keys.size() == 1) column = keys.first();
    }
    if (column.isEmpty()) {
        for (const auto& f : FFields)
            if (f->FAutoIncrement) column = f->FieldName();
    }
    const TArField* f = column.isEmpty() ? nullptr : FindField(column);
    if (!f || !IsNullOrZero(CellValue(r, f->Index()))) return;
    Materialize(r);
    r->Values[f->Index()] = f->Coerce(id);
    Touch(r);
}
