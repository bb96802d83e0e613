#pragma once
// Saving one hire without a screen: the checks, the number of the day, the row of `sewa`
// and the commit, on any connection. The hire entry, the demo-data generator and the
// benchmark all save through SaveSewa, so every workstation numbers and retries alike.
//
// Workstations number hires without a lock: two that save a hire of the same date at
// once may compute the same number. The save then takes the next number itself (the
// primary key refuses the second row, 1062), and reruns the whole transaction after a
// deadlock or lock wait timeout (1213, 1205); between attempts it waits about 10 ms,
// doubling, with jitter, at most 10 attempts. When the connection drops during COMMIT the
// outcome is unknown: the hire is looked up before it is saved again, so it is never stored
// twice.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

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
// The INSERT (new hire) or UPDATE (stored hire) of the twenty columns.
QString SewaStatement(const TSewaInput& input, const QString& noSewa);

// The longest hire number the table holds.
inline constexpr int MaxNoSewaLength = 20;

struct TSewaSaveOptions
{
    int MaxAttempts = 10;
    int BackoffMs = 10; // first pause; doubles with every attempt, with jitter
    // Called with the attempt number before each retry (tests and the benchmark count).
    std::function<void(int attempt, int errorNumber)> OnRetry;
    // Runs just before COMMIT (tests use it to break the connection there).
    std::function<void(QSqlDatabase&)> BeforeCommit;
};

struct TSewaSaveResult
{
    QString NoSewa;
    int Attempts = 0;
};

// Checks (throwing Exception with SewaCheckText), numbers, writes and commits the hire on
// db (the program's main connection when db is null). Other database errors, and the last
// one after MaxAttempts, propagate as EDatabaseError with nothing written.
TSewaSaveResult SaveSewa(const TSewaInput& input, QSqlDatabase* db = nullptr,
                         const TSewaSaveOptions& options = {});
