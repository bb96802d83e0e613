#pragma once
// The helper table tujuantarif: every (zone, destination, taxi type) combination, so that
// the tariff screens and the hire entry can show the cells that have no tarif row yet
// (left join from tujuantarif to tarif).
//
// It is a TEMPORARY table: each connection holds its own copy, so a rebuild on one
// workstation never empties the table another is reading. A temporary table dies with its
// connection, so after every reconnect of the main connection it is built again.

class QSqlDatabase;

// Drops and fills tujuantarif on the connection (the main one unless given): every taxi
// type with every destination and its zone, ordered taxi type by taxi type. Errors throw
// EDatabaseError. On the main connection the table is also rebuilt after each reconnect
// from then on.
void RebuildTujuanTarif(QSqlDatabase* con = nullptr);
