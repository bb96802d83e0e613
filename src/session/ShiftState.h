#pragma once
// The cashier shift of this workstation. Each terminal (counter) works its own shift, so the
// shift part of the login record follows the latest shift change of the workstation's own
// terminal: several counters on one database each open, sell and close their own shift, and
// workstations that share a terminal share its shift.

#include <QString>
#include <QVariant>
#include <optional>

class QSqlDatabase;

// One row of `gantishift` as the shift guard needs it.
struct TShiftChange
{
    int IdGantiShift = 0;
    bool Open = false;
    QVariant IdShift; // Null when the row names no shift
    int IdUser = 0;   // who opened it (and alone may close it)
    QString UName;    // that user's login name
};

// The latest shift change (highest id) of a terminal; none for a Null terminal or a
// terminal without shift changes.
std::optional<TShiftChange> LatestShiftChange(const QVariant& terminal, QSqlDatabase* db = nullptr);

// Sets the shift part of the login record (IdGantiShift, ShiftOpen, IdShift) from the latest
// shift change of the workstation's terminal (TerminalId); empty when there is none. Returns
// that shift change.
std::optional<TShiftChange> TakeOverTerminalShift(QSqlDatabase* db = nullptr);

// The message for a workstation without a terminal, which can neither open a shift nor sell.
inline const QString TerminalBelumDiaturText =
    QStringLiteral("Terminal belum diatur, silakan atur lewat menu setting");
