#pragma once
// The figures of the counter's summary screen ("Ringkasan"), without widgets: one short query
// per chart. Every period is a half-open range on the hire's moment (tglsewa >= start and
// tglsewa < end) with the bounds bound as values, so the date key of `sewa` serves it.
//
// Revenue is the fare with the surcharge. The cash part of a hire is counted as the shift
// closing counts it: the total less the transfer, and nothing when it was paid by transfer
// alone.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

class QSqlDatabase;

// Hires of a day per hour against the same weekday of the four weeks before.
struct TSewaPerJam
{
    std::array<int, 24> Hari{};        // hires of the day, by hour 0..23
    std::array<double, 24> RataRata{}; // mean hires of the four earlier weekdays
    int TotalHari() const;
};

// A named sum: a terminal's or a destination's revenue with its number of hires.
struct TPendapatan
{
    int Id = 0;
    QString Nama;
    double Jumlah = 0;
    int Sewa = 0;
};

struct TKasTransfer
{
    double Tunai = 0;
    double Transfer = 0;
};

// A terminal's shift that is still open: its latest shift change, not closed yet.
struct TShiftTerbuka
{
    int IdGantiShift = 0;
    QString Terminal;
    QString Kasir;
    QDateTime Dibuka;
    int Sewa = 0;
    double SaldoAwal = 0;
    // The opening cash with the cash part of the shift's hires so far.
    double KasSeharusnya = 0;
};

struct TRingkasan
{
    QDate Hari;
    TSewaPerJam PerJam;
    QList<TPendapatan> PerTerminal;   // every terminal, by name, with its revenue of the day
    QList<TPendapatan> TujuanTeratas; // the month's ten destinations with the most revenue
    TKasTransfer Bayar;               // the day's cash and transfers
    QList<TShiftTerbuka> ShiftTerbuka;
};

// The start of a day and of the next one.
QDateTime AwalHari(const QDate& day);

TSewaPerJam SewaPerJam(const QDate& day, QSqlDatabase* db = nullptr);
QList<TPendapatan> PendapatanPerTerminal(const QDate& day, QSqlDatabase* db = nullptr);
// The destinations with the most revenue in the calendar month of `day`, highest first (ties
// by name).
QList<TPendapatan> TujuanTeratas(const QDate& day, int count = 10, QSqlDatabase* db = nullptr);
TKasTransfer KasTransfer(const QDate& day, QSqlDatabase* db = nullptr);
// Ordered by terminal name.
QList<TShiftTerbuka> ShiftTerbuka(QSqlDatabase* db = nullptr);

// Every figure of the screen for `day`.
TRingkasan LoadRingkasan(const QDate& day, QSqlDatabase* db = nullptr);
