#pragma once
// The hire, without a screen: its input record, checks, totals, number of the day, the save
// with its retries, reading a stored hire back, the fare and taxi lookups, the warning line
// of a taxi, the receipt's row and the hire list's statement. The hire entry, the hire list,
// the demo-data generator and the benchmarks all stand on these routines, so every
// workstation numbers, saves and retries alike. Every value travels bound to a marker.
//
// Workstations number hires without a lock: two that save a hire of the same date at once
// may compute the same number. The save then takes the next number itself (the primary key
// refuses the second row), and reruns the whole transaction after a deadlock or lock wait
// (RunTransaction). When the connection drops during COMMIT the outcome is unknown: the
// hire is looked up before it is saved again, so it is never stored twice.

#include "ArSQL.h"
#include "ArTransaction.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>

// Everything a hire row is made of; keys are Null when not chosen.
struct TSewaInput
{
    QVariant RecordKey; // the number of a stored hire being edited; Null: a new hire
    QDate Tanggal;
    QTime Jam;
    QString NoTaksi; // the taxi's number as shown; trimmed into the hire number
    QVariant IdTaksi, IdTujuan, IdPelanggan, IdSopir, IdTerminal, IdKaryawan, IdSales;
    QString NamaSopir, NamaPelanggan; // what the screen shows; required
    QString BayarText;                // the cash field's text; required
    double Tarif = 0, AddOn = 0, Bayar = 0, Transfer = 0;
    int LiterBBM = 0;
    double HargaPerLiter = 0;
    int JenisTarif = 0; // 0 Zona (from the matrix), 1 Tawar (negotiated)
    // From the login record of the cashier who saves.
    QVariant IdShift, IdUser, IdGantiShift;
};

// The checks of a hire, in the order they are made.
enum TSewaCheck
{
    scOK,
    scTujuan,
    scTaksi,
    scSopir,
    scPelanggan,
    scBayar,
    scKurang,
};

// Fare plus surcharge.
double SewaTotal(double tarif, double addOn);
// Cash plus transfer minus the total; change is only given out of cash, so without cash a
// surplus paid by transfer shows no change.
double SewaKembalian(double total, double bayar, double transfer);

// The first check the hire fails, or scOK.
TSewaCheck CheckSewa(const TSewaInput& input);
// The label a failed required check names ("Tujuan", ...), empty for the others.
QString SewaCheckLabel(TSewaCheck check);
// The user's message of a failed check.
QString SewaCheckText(TSewaCheck check);

// "KDL/yymmdd/" of a hire date.
QString SewaNumberPrefix(const QDate& date);
// The hire number with the sequence written with at least three digits.
QString SewaNumber(const QDate& date, const QString& noTaksi, int sequence);
// The next sequence of a hire date over all terminals and taxis (read after the last "-").
int NextSewaSequence(QSqlDatabase& db, const QDate& date);
// The statement NextSewaSequence reads.
TArStatement SewaSequenceStatement(const QDate& date);
// The INSERT (new hire) or UPDATE (stored hire) of the twenty columns.
TArStatement SewaStatement(const TSewaInput& input, const QString& noSewa);

// The longest hire number the table holds.
inline constexpr int MaxNoSewaLength = 20;

struct TSewaSaveResult
{
    QString NoSewa;
    int Attempts = 0;
};

// Checks (throwing Exception with SewaCheckText), numbers, writes and commits the hire on
// db (the program's main connection when db is null), rerunning as RunTransaction does;
// the policy's own fields (attempts, pauses, hooks) are taken, the rest is the hire's.
// Other database errors, and the last one after MaxAttempts, propagate as EDatabaseError
// with nothing written.
TSewaSaveResult SaveSewa(const TSewaInput& input, QSqlDatabase* db = nullptr,
                         const TRetryPolicy& policy = {});

// ---------------------------------------------------------------- reading

// A stored hire with the names the entry shows beside its keys.
struct TSewaStored
{
    TSewaInput Input; // RecordKey is the hire number
    QString NamaKaryawan, NamaSales, NoPolisi;
};
// The hire of that number; none when it does not exist.
std::optional<TSewaStored> LoadSewa(const QString& noSewa, QSqlDatabase* db = nullptr);

// The name of the walk-in customer (id 1) every new hire starts with; none in a database
// without it.
std::optional<QString> PelangganUmum(QSqlDatabase* db = nullptr);

// The fare cell of a destination for a taxi (its type's row of the matrix; the zone is not
// a condition) with the price per litre of the type's fuel; zeros without a cell.
struct TTarifCell
{
    double Tarif = 0;
    int LiterBBM = 0;
    double HargaPerLiter = 0;
};
TTarifCell LookupTarif(const QVariant& idTujuan, const QVariant& idTaksi,
                       QSqlDatabase* db = nullptr);

// A taxi with its plate and the driver now assigned to it.
struct TTaksiInfo
{
    QString NoTaksi, NoPolisi, NamaSopir;
    QVariant IdSopir;
};
std::optional<TTaksiInfo> LookupTaksi(const QVariant& idTaksi, QSqlDatabase* db = nullptr);

// "Perhatian: STNK habis 01-12-2026, ganti oli (km 12.000, batas 10.000)": the documents
// of the taxi that expired by the server's date and a due oil change; empty when nothing
// is due. Without odometer readings there is no oil reminder.
QString TaxiWarning(const QVariant& idTaksi, QSqlDatabase* db = nullptr);

// The row of a receipt: the passenger and driver receipts read the hire of a number, the
// end-of-shift receipt its procedure for a shift change. Empty for an unknown kind.
enum TNotaKind
{
    nkSewa = 1,
    nkDriver = 2,
    nkEndShift = 3,
};
TArStatement NotaStatement(int kind, const QVariant& key);

// The hire list: every hire with the names beside its keys and, as "diubah", how often it
// was edited ("2x"; empty when never), and the condition of a period of hire dates (both days
// included) to append to it.
QString SewaListSQL();
TArStatement SewaPeriodCondition(const QDate& from, const QDate& to);
