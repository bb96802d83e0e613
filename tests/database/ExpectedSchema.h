#pragma once
// The database schema as the system documents it, written out by hand (never derived from
// the creation script), and the same facts read back from information_schema, in one
// comparable text form per line.

#include <QSqlDatabase>
#include <QStringList>

namespace expected {

// "table|engine|collation"
QStringList Tables();
// "table.column|position|type|nullable|default|extra" ; default "-" = no default
// withLoginColumns: include pembagian.rupiah, sewa.transfer and sewa.cash.
QStringList Columns(bool withLoginColumns);
// "table.index|unique|col,col"
QStringList Indexes();
// "table.constraint|col|reftable(refcol)|on update|on delete"
QStringList ForeignKeys();

} // namespace expected

namespace actual {

QStringList Tables(QSqlDatabase& db);
QStringList Columns(QSqlDatabase& db);
QStringList Indexes(QSqlDatabase& db);
QStringList ForeignKeys(QSqlDatabase& db);

} // namespace actual

// Fails the current test with the lines missing and the lines too many.
void CompareLines(const QStringList& actualLines, const QStringList& expectedLines,
                  const char* what);
