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
void PrintNota(int kind, const QVariant& key, NShowReport mode);

// What every caller does: PrintNota, with a failure shown as "Tidak bisa mencetak nota"
// and its message; false then. The saved data is never affected.
bool PrintNotaSafely(int kind, const QVariant& key, NShowReport mode);
