#pragma once
// The cashier shift, without a screen: which shift change is this workstation's, reading one
// with its sums, and opening or closing one.
//
// Each terminal (counter) works its own shift, so the shift part of the login record follows
// the latest shift change of the workstation's own terminal: several counters on one
// database each open, sell and close their own shift, and workstations that share a terminal
// share its shift.

#include "ArTransaction.h"

#include <QDate>
#include <QString>
#include <QTime>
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

// ---------------------------------------------------------------- one shift change

// A row of `gantishift` as the shift change writes it. Opening writes the opening moment into
// the closing columns too, and zero balances; closing writes the count and the hand-over.
struct TGantiShiftInput
{
    QVariant Id; // Null: a new shift change (opening)
    bool Closing = false;
    int IdUser = 0;
    QString Komputer;
    QVariant IdShift, IdTerminal;
    QDate TglAwal;
    QTime JamAwal;
    double SaldoAwal = 0;
    QDate TglAkhir;
    QTime JamAkhir;
    double SaldoAkhir = 0, JumlahKas = 0;
    QString Catatan;
    QVariant NextUser; // user.iduser of the next cashier
    QString NextNama;  // who received the money
};

// A stored shift change with its names and the sums of its hires.
struct TGantiShiftStored
{
    TGantiShiftInput Row;
    bool Open = false;
    QString NamaTerminal, NamaShift;
    // The opening cash with every fare and surcharge of the shift (also those paid by
    // transfer), as the closing balance has always been counted.
    double SaldoAkhir = 0;
    // What the shift's passengers paid by transfer, and the cash that should be in the
    // drawer: the opening cash with the cash part of every hire. The cash part of a hire is
    // the total less the transfer, and nothing when it was paid by transfer alone (a
    // transfer above the total gives no change).
    double Transfer = 0, KasSeharusnya = 0;
};
std::optional<TGantiShiftStored> LoadGantiShift(const QVariant& id, QSqlDatabase* db = nullptr);

// The same user opened the same shift on that day already (one a day, by the user's
// unique index).
bool ShiftOpenedBefore(int idUser, const QVariant& idShift, const QDate& tglAwal,
                       QSqlDatabase* db = nullptr);
// The program's words for it.
QString ShiftOpenedTwiceText(const QString& shiftName, const QDate& tglAwal);
// The error that says so when the index refuses the row of another workstation's moment.
bool IsShiftOpenedTwice(const EDatabaseError& error);

// Writes the shift change and commits, rerunning as RunTransaction does: a new one takes the
// next id (a taken id is read again), a stored one is written over by its id. An opening
// whose COMMIT answer was lost is looked up (user, shift, start, computer) before it is
// written again. Returns the id. A shift opened twice throws EDatabaseError (1062).
int SaveGantiShift(const TGantiShiftInput& input, QSqlDatabase* db = nullptr,
                   const TRetryPolicy& policy = {});
