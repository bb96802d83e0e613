/*
 * Computes the figures of the counter's summary screen, one read-only query per function, and
 * copies each result out by column position into plain structs. Open hands every function its own
 * data set, freed when the function returns. The day ranges all start at AwalHari. The cash part
 * of a hire is computed the same way in KasTransfer and ShiftTerbuka: nothing when bayar is not
 * above zero, otherwise the total less the transfer. LoadRingkasan runs every query one after
 * another on the same connection.
 */
#include "Ringkasan.h"

#include "ArDBModule.h"
#include "ArDataField.h"
#include "ArDataSet.h"

#include <memory>
#include <numeric>

namespace {

using Query = std::unique_ptr<TArDataSet>;

// The caller owns the data set through the pointer, and every caller treats an empty pointer as a
// read without rows.
Query Open(const QString& sql, const QVariantList& values, QSqlDatabase* db)
{
    return Query(OpenReadOnlyQuery(sql, values, db));
}

// The revenue of a hire; the surcharge may be Null on rows of older versions.
const QString kPendapatan = QStringLiteral("tarif + ifnull(addon, 0)");

// Columns are read by position (id, name, sum, count), so every query passed here must select them
// in that order. An empty pointer gives an empty list.
QList<TPendapatan> Sums(const Query& query)
{
    QList<TPendapatan> result;
    if (!query) return result;
    for (int r = 0; r < query->RecordCount(); ++r) {
        TPendapatan row;
        row.Id = query->RowValue(r, 0).toInt();
        row.Nama = query->RowValue(r, 1).toString();
        row.Jumlah = query->RowValue(r, 2).toDouble();
        row.Sewa = query->RowValue(r, 3).toInt();
        result.append(row);
    }
    return result;
}

// A DATE column may arrive as a date-time, and only its day is kept.
QDate DateOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

QTime TimeOf(const QVariant& value)
{
    // TIME columns may arrive as text ("07:05:00") or as a time.
    if (value.typeId() == QMetaType::QTime) return value.toTime();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
    // Other text is parsed as hours, minutes and seconds, and text that does not fit gives an
    // invalid time.
    return QTime::fromString(value.toString().trimmed(), QStringLiteral("H:mm:ss"));
}

} // namespace

// The day's hires over all 24 hours.
int TSewaPerJam::TotalHari() const
{
    return std::accumulate(Hari.begin(), Hari.end(), 0);
}

// Midnight is the inclusive start of a day's range and the exclusive end of the day before.
QDateTime AwalHari(const QDate& day)
{
    return QDateTime(day, QTime(0, 0));
}

TSewaPerJam SewaPerJam(const QDate& day, QSqlDatabase* db)
{
    // One statement for the day and its four earlier weekdays: five ranges of the date key.
    QString where;
    // The first value belongs to the select list's own placeholder. A row at or after the day's
    // start is the day itself (hariini = 1), because the four earlier ranges all end before that
    // start.
    QVariantList values{AwalHari(day)};
    // Week 0 is the day itself, and weeks 1 to 4 go back 7, 14, 21 and 28 days, so day d also
    // reads d−7, d−14, d−21 and d−28.
    for (int week = 0; week <= 4; ++week) {
        if (week) where += QStringLiteral(" or ");
        where += QStringLiteral("(tglsewa >= ? and tglsewa < ?)");
        const QDate from = day.addDays(-7 * week);
        values << AwalHari(from) << AwalHari(from.addDays(1));
    }
    const Query query =
        Open(QStringLiteral("select tglsewa >= ? as hariini, hour(tglsewa) as jam, count(*) "
                            "from sewa where ") +
                 where + QStringLiteral(" group by hariini, jam"),
             values, db);
    TSewaPerJam result;
    // The four earlier weekdays arrive already summed per hour, because all of them group under
    // hariini = 0.
    std::array<int, 24> before{};
    for (int r = 0; query && r < query->RecordCount(); ++r) {
        const int hour = query->RowValue(r, 1).toInt();
        // An hour outside 0..23 would index past the arrays, so that row is skipped.
        if (hour < 0 || hour > 23) continue;
        const int count = query->RowValue(r, 2).toInt();
        if (query->RowValue(r, 0).toInt() == 1)
            result.Hari[hour] = count;
        else
            before[hour] = count;
    }
    for (int hour = 0; hour < 24; ++hour)
        result.RataRata[hour] = before[hour] / 4.0;
    return result;
}

// The left join keeps terminals without hires that day, giving them a sum of 0 and a count of 0.
// Terminals that share a name are ordered by id.
QList<TPendapatan> PendapatanPerTerminal(const QDate& day, QSqlDatabase* db)
{
    // The day's hires are summed first (by the date key), then set beside every terminal.
    return Sums(
        Open(QStringLiteral("select t.idterminal, t.nama, ifnull(x.jumlah, 0), ifnull(x.sewa, 0) "
                            "from terminal t left join (select idterminal, sum(%1) as jumlah, "
                            "count(*) as sewa from sewa where tglsewa >= ? and tglsewa < ? "
                            "group by idterminal) x on x.idterminal = t.idterminal "
                            "order by t.nama, t.idterminal")
                 .arg(kPendapatan),
             {AwalHari(day), AwalHari(day.addDays(1))}, db));
}

// The inner join drops hires whose destination id has no row in tujuan.
QList<TPendapatan> TujuanTeratas(const QDate& day, int count, QSqlDatabase* db)
{
    // The range runs from the month's first day up to the first day of the next month. A negative
    // count is bound as zero, which gives an empty list.
    const QDate first(day.year(), day.month(), 1);
    // The month's hires are summed per destination first, then named: joined before the
    // grouping, the server may walk the destinations and read every hire of each.
    return Sums(Open(
        QStringLiteral("select x.idtujuan, tj.namatujuan, x.jumlah, x.sewa from (select idtujuan, "
                       "sum(%1) as jumlah, count(*) as sewa from sewa where tglsewa >= ? and "
                       "tglsewa < ? group by idtujuan) x join tujuan tj on tj.idtujuan = "
                       "x.idtujuan order by x.jumlah desc, tj.namatujuan limit ?")
            .arg(kPendapatan),
        {AwalHari(first), AwalHari(first.addMonths(1)), qMax(count, 0)}, db));
}

TKasTransfer KasTransfer(const QDate& day, QSqlDatabase* db)
{
    // For example, a fare of 100 with a surcharge of 10, bayar 50 and transfer 60 gives 50 cash.
    // With bayar 0 and transfer 110 it gives 0 cash, and the transfer sum still counts the 110.
    const Query query =
        Open(QStringLiteral("select ifnull(sum(if(bayar > 0, %1 - ifnull(transfer, 0), 0)), 0), "
                            "ifnull(sum(transfer), 0) from sewa where tglsewa >= ? and tglsewa < ?")
                 .arg(kPendapatan),
             {AwalHari(day), AwalHari(day.addDays(1))}, db);
    TKasTransfer result;
    // On a day without hires the server's sums are Null and ifnull turns them into 0. The record
    // check covers a read that returned nothing.
    if (query && query->RecordCount() > 0) {
        result.Tunai = query->RowValue(0, 0).toDouble();
        result.Transfer = query->RowValue(0, 1).toDouble();
    }
    return result;
}

// Only a terminal whose latest shift change (highest id) is still open is listed. An older open
// change behind a closed one is not listed. The cashier is the user's name, or the login name when
// the name is Null or empty. KasSeharusnya is the opening cash plus the cash part of the hires
// carrying that shift change's id.
QList<TShiftTerbuka> ShiftTerbuka(QSqlDatabase* db)
{
    // A terminal's shift is its latest shift change (as the counter takes it over); the
    // hires are found by the shift change's key.
    const Query query = Open(
        QStringLiteral(
            "select g.idgantishift, t.nama, ifnull(nullif(u.nama, ''), u.uname), g.tglawal, "
            "g.jamawal, g.saldoawal, "
            "(select count(*) from sewa se where se.idgantishift = g.idgantishift), "
            "g.saldoawal + ifnull((select sum(if(se.bayar > 0, se.tarif + ifnull(se.addon, 0) - "
            "ifnull(se.transfer, 0), 0)) from sewa se where se.idgantishift = g.idgantishift), 0) "
            "from gantishift g join (select max(idgantishift) as id from gantishift "
            "where idterminal is not null group by idterminal) last on last.id = g.idgantishift "
            "left join terminal t on t.idterminal = g.idterminal "
            "left join `user` u on u.iduser = g.iduser "
            "where g.shiftopen = ? order by t.nama, g.idterminal"),
        {1}, db);
    QList<TShiftTerbuka> result;
    for (int r = 0; query && r < query->RecordCount(); ++r) {
        TShiftTerbuka shift;
        shift.IdGantiShift = query->RowValue(r, 0).toInt();
        shift.Terminal = query->RowValue(r, 1).toString();
        shift.Kasir = query->RowValue(r, 2).toString();
        // The opening moment is kept in two columns, and DateOf and TimeOf accept whichever form
        // the driver returns.
        shift.Dibuka = QDateTime(DateOf(query->RowValue(r, 3)), TimeOf(query->RowValue(r, 4)));
        shift.SaldoAwal = query->RowValue(r, 5).toDouble();
        shift.Sewa = query->RowValue(r, 6).toInt();
        shift.KasSeharusnya = query->RowValue(r, 7).toDouble();
        result.append(shift);
    }
    return result;
}

// The destinations are the month's top ten.
TRingkasan LoadRingkasan(const QDate& day, QSqlDatabase* db)
{
    TRingkasan result;
    result.Hari = day;
    result.PerJam = SewaPerJam(day, db);
    result.PerTerminal = PendapatanPerTerminal(day, db);
    result.TujuanTeratas = TujuanTeratas(day, 10, db);
    result.Bayar = KasTransfer(day, db);
    result.ShiftTerbuka = ShiftTerbuka(db);
    return result;
}
