#pragma once
// The counters of the numbered documents in tempnomor. Issuing a number is done inside the
// server (sp_kode); the program only makes sure the rows of the kinds it knows exist.

class QSqlDatabase;

// Creates the missing tempnomor rows of the known kinds (TabelNomor). An existing row with
// the same slot or prefix keeps its counter and prefix; only its kind name is set.
void SetupNumbering(QSqlDatabase* db = nullptr);
