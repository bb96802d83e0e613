#pragma once
// The three receipts of the counter through the report wrapper: the passenger receipt and
// the driver receipt of a hire (key: the hire number) and the end-of-shift receipt (key:
// the shift-change id), on the rows the counter module reads (NotaStatement). Every
// template reads its row as "Nota"; receipts get the company texts and, when one is set,
// the company logo as the variable "Logo".

#include "ArReports.h"
#include "Sewa.h"

#include <QString>
#include <QVariant>

// Prints, previews or designs a receipt. A Null key does nothing except in design mode; an
// unknown kind warns "Setting nota belum tersedia", a key without data "Data tidak
// ditemukan". Database and engine errors propagate.
//
// A reprint (the hire list's receipts; not in design mode) is journaled first, and the
// receipt says which one it is: the variable "CetakUlang" holds "CETAK ULANG ke-N", counted
// from the journal; it is empty on a first print.
void PrintNota(int kind, const QVariant& key, NShowReport mode, bool reprint = false);

// What every caller does: PrintNota, with a failure shown as "Tidak bisa mencetak nota"
// and its message; false then. The saved data is never affected.
bool PrintNotaSafely(int kind, const QVariant& key, NShowReport mode, bool reprint = false);
