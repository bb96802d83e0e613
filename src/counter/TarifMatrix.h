#pragma once
// The tariff matrix, without a screen: a fare and the fuel litres per zone, destination and
// taxi type in `tarif`; its reads for the tariff editor and the hire entry's destination
// list, and the editor's write.
//
// The helper table tujuantarif: every (zone, destination, taxi type) combination, so that
// the tariff screens and the hire entry can show the cells that have no tarif row yet
// (left join from tujuantarif to tarif).
//
// It is a TEMPORARY table: each connection holds its own copy, so a rebuild on one
// workstation never empties the table another is reading. A temporary table dies with its
// connection, so after every reconnect of the main connection it is built again.

#include "ArSQL.h"

#include <QList>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// Drops and fills tujuantarif on the connection (the main one unless given): every taxi
// type with every destination and its zone, ordered taxi type by taxi type. Errors throw
// EDatabaseError. On the main connection the table is also rebuilt after each reconnect
// from then on.
void RebuildTujuanTarif(QSqlDatabase* con = nullptr);

// The cells of the matrix (every combination of tujuantarif, with its fare and litres when
// it has them), optionally of one zone and one taxi type (Null: all), in the editor's order.
TArStatement TarifMatrixStatement(const QVariant& idZona, const QVariant& idJenisTaksi);

// One cell as the editor writes it back.
struct TTarifRow
{
    QVariant IdZona, IdJenisTaksi, IdTujuan;
    QString NamaTujuan; // named in the refusal of a destination without a zone
    double Tarif = 0, LiterBBM = 0;
};
// Every cell written over (or added) in one statement, inside the caller's transaction. A
// destination without a zone has no cell to write: Exception, nothing written.
TArStatement TarifSaveStatement(const QList<TTarifRow>& rows);

// The hire entry's destination list: one row per destination with its zone and, per taxi
// type (by name), its fare and litres, ordered by zone and destination; the column lists
// for the drop-down beside it (fields, two-line titles, widths; ";"-separated).
struct TTujuanPivot
{
    QString SQL;
    QString Fields, Titles, Widths;
    int Types = 0;
};
TTujuanPivot TujuanPivot(QSqlDatabase* con = nullptr);
