/*
 * Reads the latest shift change of a terminal from gantishift and copies its shift fields into the
 * login record. TakeOverTerminalShift reads the global TerminalId, which LoadSettings sets, so the
 * terminal must be loaded first. When there is no row, the shift part is cleared rather than left
 * with the values it had before.
 */
#include "ShiftState.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "TypeUnit.h"

#include <memory>

std::optional<TShiftChange> LatestShiftChange(const QVariant& terminal, QSqlDatabase* db)
{
    if (terminal.isNull()) return std::nullopt;
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(
        QStringLiteral("select g.idgantishift, g.shiftopen, g.idshift, g.iduser, u.uname "
                       "from gantishift g left join `user` u on u.iduser = g.iduser "
                       "where g.idterminal = ? order by g.idgantishift desc limit 1"),
        {terminal.toLongLong()}, db));
    if (!query || query->IsEmpty()) return std::nullopt;
    TShiftChange change;
    change.IdGantiShift = query->Fields(0)->AsInteger();
    // Only the value 1 in shiftopen counts as an open shift; any other number counts as closed.
    change.Open = query->Fields(1)->AsInteger() == 1;
    change.IdShift =
        query->Fields(2)->IsNull() ? QVariant() : QVariant(query->Fields(2)->AsInteger());
    change.IdUser = query->Fields(3)->AsInteger();
    change.UName = query->Fields(4)->AsString();
    return change;
}

std::optional<TShiftChange> TakeOverTerminalShift(QSqlDatabase* db)
{
    const std::optional<TShiftChange> latest = LatestShiftChange(TerminalId, db);
    if (latest) {
        CurrentUser.IdGantiShift = latest->IdGantiShift;
        CurrentUser.ShiftOpen = latest->Open ? QStringLiteral("1") : QStringLiteral("0");
        CurrentUser.IdShift = latest->IdShift;
    } else {
        CurrentUser.IdGantiShift = QVariant();
        CurrentUser.ShiftOpen.clear();
        CurrentUser.IdShift = QVariant();
    }
    return latest;
}
