/*
 * Builds a benchmark year of counter data on a private MariaDB server and keeps it between runs.
 * TYear::Run first inserts the masters in one committed transaction: shifts, terminals, cashiers,
 * owners, drivers, taxis, zones, destinations and fares. Plan then spreads the requested hire
 * count over every day, terminal and shift, and Day writes each day's shift changes and then its
 * hires. All draws come from one engine seeded with the options' Seed. A per-date sequence map
 * lives across Day calls so that hire numbers run on past midnight. EnsureYearDatabase reuses a
 * database whose stored options text matches, CopyDays cuts a day range out of it, and the server
 * helpers drive the mariadb-private script.
 */
#include "YearData.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "DBCreate.h"
#include "DBUpgrade.h"
#include "Sewa.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Raised whenever the rows the generator writes change, so that a kept year is rebuilt.
constexpr int kGeneratorVersion = 1;
// Rows per INSERT: 20 markers each, well under the server's 65,535 markers a statement.
constexpr int kRowsPerInsert = 1000;

// A cashier shift as inserted: its row id, its start time, and a weight that scales the hires Plan
// gives it (1.0 by day, 0.45 at night).
struct TShiftDef
{
    int Id;
    QTime Start;
    double Weight; // the night is quiet at an airport counter
};

// One tarif row: destination, taxi type, price and fuel litres, plus the zone's weight that
// PickFare draws by.
struct TFare
{
    int Tujuan;
    int Jenis;
    double Tarif;
    int Liter;
    int Weight; // how often passengers ask for it
};

// A taxi as inserted, with its driver and type; each hire takes its number, driver and fare type
// from it.
struct TTaxi
{
    int Id;
    QString No;
    int Sopir;
    int Jenis;
};

// A cashier's user id, employee id and name; a shift change records the user, and the next shift's
// user and name.
struct TCashier
{
    int User;
    int Karyawan;
    QString Nama;
};

// Runs sql on db and returns the first column of the first row, or a null QVariant when no row
// comes back; a failed query goes to RaiseDBError.
QVariant Value(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
    return query.next() ? query.value(0) : QVariant();
}

// Generator of one year: holds the connection, the options and the random engine, and keeps the
// ids of every master row it inserts, which Plan and Day read back when drawing hires.
class TYear
{
public:
    TYear(QSqlDatabase& db, const TYearOptions& options, const TYearProgress& progress)
        : FDb(db), FOptions(options), FProgress(progress), FRandom(options.Seed)
    {
    }

    // The masters are committed before Plan, because Plan's weights and Day's slot count depend on
    // the shifts that Masters creates. Days then run in order, so the shared sequence map numbers
    // each date's hires across two Day calls. Progress is reported on every 30th day and on the
    // last.
    TYearResult Run()
    {
        ExecOn(FDb, QStringLiteral("START TRANSACTION"));
        Masters();
        ExecOn(FDb, QStringLiteral("COMMIT"));
        Plan();
        QHash<QDate, int> sequence;
        QElapsedTimer timer;
        timer.start();
        for (int d = 0; d < FOptions.Days; ++d) {
            Day(FOptions.FirstDay.addDays(d), d, sequence);
            if (FProgress && (d % 30 == 29 || d == FOptions.Days - 1))
                FProgress(QStringLiteral("%1 of %2 days, %3 hires, %4 s")
                              .arg(d + 1)
                              .arg(FOptions.Days)
                              .arg(FResult.Hires)
                              .arg(timer.elapsed() / 1000));
        }
        // Folds the per-date counts into calendar months keyed by their first day: a hire dated
        // 2025-03-17 counts for 2025-03-01.
        QHash<QDate, int> months;
        for (auto it = FHiresOfDay.cbegin(); it != FHiresOfDay.cend(); ++it)
            months[QDate(it.key().year(), it.key().month(), 1)] += it.value();
        // Keeps the month with the most hires; on a tie the earlier month wins, because QHash
        // iteration gives no order to rely on.
        for (auto it = months.cbegin(); it != months.cend(); ++it)
            if (it.value() > FResult.BusyMonthHires ||
                (it.value() == FResult.BusyMonthHires && it.key() < FResult.BusyMonth)) {
                FResult.BusyMonth = it.key();
                FResult.BusyMonthHires = it.value();
            }
        return FResult;
    }

private:
    // Both bounds are inclusive: Uniform(1, 5) gives 1 to 5.
    int Uniform(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(FRandom);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(FRandom); }

    // Runs an insert and reads last_insert_id() on the same connection, which gives the new row's
    // auto-increment id.
    int Insert(const QString& sql, const QVariantList& values = {})
    {
        ExecOn(FDb, sql, values);
        return Value(FDb, QStringLiteral("select last_insert_id()")).toInt();
    }

    // Writes the masters and keeps their ids in the member lists; it runs once, before Plan and
    // Day.
    void Masters()
    {
        // An upsert, so an existing company setting row gets its value overwritten instead of
        // failing on the duplicate key.
        ExecOn(FDb,
               QStringLiteral("insert into setting (nama, nilai) values ('company', ?) on "
                              "duplicate key update nilai = values(nilai)"),
               {QStringLiteral("Koperasi Taksi Bandara Sorvana\r\nJl. Raya Bandara No. 1, "
                               "Sedati, Sidoarjo\r\n031-8668417")});
        // Day relies on this order of shifts: after the last shift, the next cashier comes from
        // the first shift of the next day.
        FShifts = {{Insert(QStringLiteral("insert into shift (nama, masuk, lama) values ('Pagi', "
                                          "'06:00:00', '08:00:00')")),
                    QTime(6, 0), 1.0},
                   {Insert(QStringLiteral("insert into shift (nama, masuk, lama) values ('Siang', "
                                          "'14:00:00', '08:00:00')")),
                    QTime(14, 0), 1.0},
                   {Insert(QStringLiteral("insert into shift (nama, masuk, lama) values ('Malam', "
                                          "'22:00:00', '08:00:00')")),
                    QTime(22, 0), 0.45}};
        // Terminal names go four to a number: t = 0 gives T1A and t = 5 gives T2B.
        for (int t = 0; t < FOptions.Terminals; ++t)
            FTerminals << Insert(QStringLiteral("insert into terminal (nama) values (?)"),
                                 {QStringLiteral("T%1%2").arg(1 + t / 4).arg(QChar(u'A' + t % 4))});
        const int jabatan = Insert(QStringLiteral("insert into jabatan (nama) values ('Kasir')"));
        // One cashier per terminal and shift; they change places every week.
        for (int i = 0; i < FOptions.Terminals * int(FShifts.size()); ++i) {
            // Names are padded to two digits: i = 6 gives Kasir 07 and user kasir07.
            const QString nama = QStringLiteral("Kasir %1").arg(i + 1, 2, 10, QLatin1Char('0'));
            const int karyawan = Insert(
                QStringLiteral("insert into karyawan (nik, nama, jnskelamin, idjabatan, "
                               "alamat) values (?, ?, ?, ?, 'Sidoarjo')"),
                {QStringLiteral("K-%1").arg(101 + i), nama,
                 i % 2 ? QStringLiteral("Laki-laki") : QStringLiteral("Perempuan"), jabatan});
            // Each cashier gets a login row tied to its employee row; Day records these user ids
            // on hires and shift changes.
            const int user = Insert(
                QStringLiteral("insert into user (uname, nama, idkaryawan, pwd, idlevel, aktif) "
                               "values (?, ?, ?, md5(''), 1, 1)"),
                {QStringLiteral("kasir%1").arg(i + 1, 2, 10, QLatin1Char('0')), nama, karyawan});
            FCashiers.append({user, karyawan, nama});
        }
        QList<int> owners;
        // Forty owners, shared round robin by the taxis below.
        for (int i = 0; i < 40; ++i)
            owners << Insert(QStringLiteral("insert into pemilik (noanggota, noktp, nama, alamat) "
                                            "values (?, ?, ?, 'Surabaya')"),
                             {QStringLiteral("A-%1").arg(201 + i),
                              QStringLiteral("3515%1").arg(100200 + i),
                              QStringLiteral("Pemilik %1").arg(i + 1)});
        // Taxi types come from the master seed, ordered by id; a type with no matching fuel row
        // gets a price of 0 per litre through the left join and ifnull.
        QSqlQuery types(FDb);
        types.exec(QStringLiteral("select jt.idjenistaksi, ifnull(bb.hargaperliter, 0) from "
                                  "jenistaksi jt left join bahanbakar bb on bb.idbahanbakar = "
                                  "jt.idbahanbakar order by 1"));
        QList<int> jenis;
        while (types.next()) {
            jenis << types.value(0).toInt();
            FPrice[types.value(0).toInt()] = types.value(1).toDouble();
        }
        // Without types no taxi or fare could be made, so the build stops here when the master
        // seed has not run.
        if (jenis.isEmpty()) throw Exception(QStringLiteral("jenistaksi is empty"));
        const QStringList first = {"Ahmad", "Joko", "Hendra", "Wahyu", "Eko",  "Rudi",
                                   "Imam",  "Dedi", "Fajar",  "Yusuf", "Heri", "Andi"};
        const QStringList last = {"Susanto", "Hidayat", "Kurniawan", "Saputra", "Wibowo"};
        // Driver first names cycle with every taxi and last names with every 12: i = 13 gives Joko
        // Hidayat 14.
        for (int i = 0; i < FOptions.Taxis; ++i) {
            const QString no = QString::number(101 + i);
            const int sopir = Insert(
                QStringLiteral("insert into sopir (nosopir, nosim, nama, jnskelamin, alamat) "
                               "values (?, ?, ?, 'Laki-laki', 'Sidoarjo')"),
                {QStringLiteral("S%1").arg(301 + i), QStringLiteral("SIM-%1").arg(880100 + i),
                 QStringLiteral("%1 %2 %3")
                     .arg(first[i % first.size()], last[(i / 12) % last.size()])
                     .arg(i + 1)});
            // Types and owners go round robin over the taxis; i % 9 spreads the build years from
            // 2015 to 2023.
            const int type = jenis[i % jenis.size()];
            const int taksi = Insert(
                QStringLiteral("insert into taksi (notaksi, idpemilik, nopolisi, idjenistaksi, "
                               "tahun, idsopir, kmgantioli) values (?, ?, ?, ?, ?, ?, 5000)"),
                {no, owners[i % owners.size()], QStringLiteral("W %1 UA").arg(1100 + i), type,
                 2015 + i % 9, sopir});
            FTaxis.append({taksi, no, sopir, type});
        }
        struct TZone
        {
            const char* Nama;
            double Tarif;
            int Liter;
            int Weight;
            QStringList Tujuan;
        };
        const QList<TZone> zones = {
            {"Zona 1 Sidoarjo", 90000, 4, 10, {"Sedati", "Waru", "Gedangan", "Buduran"}},
            {"Zona 2 Surabaya", 125000, 6, 14, {"Rungkut", "Gubeng", "Tunjungan", "Darmo"}},
            {"Zona 3 Sby Barat", 160000, 8, 8, {"Citraland", "Pakuwon", "Benowo"}},
            {"Zona 4 Gresik", 230000, 12, 4, {"Gresik Kota", "Manyar"}},
            {"Zona 5 Malang", 450000, 22, 2, {"Malang Kota", "Batu"}},
            {"Zona 6 Pasuruan", 380000, 18, 2, {"Pasuruan", "Pandaan"}},
        };
        // urutan numbers the zones 1 to 6 in list order.
        int order = 1;
        for (const TZone& zone : zones) {
            const int idzona = Insert(QStringLiteral("insert into zona (nama, tarif, literbbm, "
                                                     "urutan) values (?, ?, ?, ?)"),
                                      {QLatin1String(zone.Nama), zone.Tarif, zone.Liter, order++});
            for (const QString& name : zone.Tujuan) {
                const int tujuan =
                    Insert(QStringLiteral("insert into tujuan (idzona, namatujuan) values (?, ?)"),
                           {idzona, name});
                // One tarif row per destination and taxi type. FPrice is a QMap, so firstKey is
                // the lowest type id, and that type keeps the base price. Every other type is
                // charged 25% more and burns 2 more litres: zone 1 at 90000 and 4 litres becomes
                // 112500 and 6 litres.
                for (auto it = FPrice.cbegin(); it != FPrice.cend(); ++it) {
                    const bool large = it.key() != FPrice.firstKey();
                    const double tarif = zone.Tarif * (large ? 1.25 : 1.0);
                    const int liter = zone.Liter + (large ? 2 : 0);
                    ExecOn(FDb,
                           QStringLiteral("insert into tarif (idzona, idjenistaksi, idtujuan, "
                                          "literbbm, tarif) values (?, ?, ?, ?, ?)"),
                           {idzona, it.key(), tujuan, liter, tarif});
                    // A zone's weight repeats for each of its destinations, so its share of draws
                    // grows with its destination count: zone 2 gives 4 × 14 = 56 per type against
                    // zone 1's 40.
                    FFares.append({tujuan, it.key(), tarif, liter, zone.Weight});
                }
            }
        }
    }

    // The hires of every terminal's shift of every day: weekends, Fridays and the holiday
    // weeks are busier, the night shift and the smaller terminals quieter. Rounded on the
    // running total so that the year holds exactly the hires asked for.
    void Plan()
    {
        // Weights are pushed day by day, terminal by terminal, shift by shift; Day indexes
        // FPlanned as d * slotCount + slot in the same order.
        std::vector<double> weights;
        double total = 0;
        for (int d = 0; d < FOptions.Days; ++d) {
            const QDate day = FOptions.FirstDay.addDays(d);
            // Qt counts Monday as 1, so days 5 to 7 (Friday to Sunday) weigh 1.25.
            double w = day.dayOfWeek() >= 5 ? 1.25 : 1.0;
            const int m = day.month();
            if (m == 12 || m == 7 || (m == 6 && day.day() > 15)) w *= 1.2; // holidays
            if (m == 2) w *= 0.9;
            for (int t = 0; t < FOptions.Terminals; ++t)
                for (const TShiftDef& shift : FShifts) {
                    // Terminal weight falls linearly: with 8 terminals, t = 0 weighs 1.5 and t = 7
                    // weighs 0.8.
                    const double x = w * shift.Weight * (1.5 - t * 0.8 / FOptions.Terminals);
                    weights.push_back(x);
                    total += x;
                }
        }
        double running = 0;
        long long placed = 0;
        // Each slot gets the rounded running share minus what was placed before, so rounding
        // errors never pile up: weights 1, 1, 1 and 10 hires give 3, 4, 3.
        for (double w : weights) {
            running += w;
            const long long upTo = std::llround(running / total * FOptions.Hires);
            FPlanned.push_back(int(upTo - placed));
            placed = upTo;
        }
    }

    // Draws a fare of the given taxi type in proportion to weight: with weights 10, 10, 14, a pick
    // of 15 leaves 5, then -5, and so chooses the second.
    const TFare& PickFare(int jenis)
    {
        int total = 0;
        for (const TFare& fare : FFares)
            if (fare.Jenis == jenis) total += fare.Weight;
        int pick = Uniform(1, total);
        for (const TFare& fare : FFares)
            if (fare.Jenis == jenis && (pick -= fare.Weight) <= 0) return fare;
        return FFares.last();
    }

    // A drawn hire before it is written: the save's input, plus the terminal index and the tarif
    // plus add-on that the shift change's takings sum up.
    struct THire
    {
        TSewaInput Input;
        int Terminal = 0; // index into FTerminals
        double Total = 0;
    };

    // Writes one day: first every slot's shift change in one multi-row insert, then the hires,
    // either through SaveSewa or batched. The shift rows go in before the hires that refer to them
    // by idgantishift.
    void Day(const QDate& day, int d, QHash<QDate, int>& sequence)
    {
        // Slots run terminal-major: slot = t * shifts + s, matching Plan's order.
        const int slotCount = FOptions.Terminals * int(FShifts.size());
        std::vector<THire> hires;
        struct TShiftRow
        {
            QVariantList Values;
            double Takings = 0, Drawer = 0;
        };
        std::vector<TShiftRow> rows;
        for (int t = 0; t < FOptions.Terminals; ++t)
            for (int s = 0; s < int(FShifts.size()); ++s) {
                const TShiftDef& shift = FShifts[s];
                const int slot = t * int(FShifts.size()) + s;
                // The cashier of a terminal's shift on a day; they change places every week,
                // and each works one shift a day (the shift change's unique key).
                const auto cashierOf = [&](int shiftIndex, int dayIndex) -> const TCashier& {
                    // The week offset d / 7 is the same for every slot of a day, so each day maps
                    // the slots onto the cashiers one to one. With 24 slots, t = 1, s = 2 and d =
                    // 10 give (3 + 2 + 1) % 24 = 6.
                    return FCashiers[(t * int(FShifts.size()) + shiftIndex + dayIndex / 7) %
                                     slotCount];
                };
                const TCashier& cashier = cashierOf(s, d);
                // The terminal's next shift on the same day, or after the night shift its first
                // shift on the next day.
                const TCashier& next =
                    s + 1 < int(FShifts.size()) ? cashierOf(s + 1, d) : cashierOf(0, d + 1);
                // Shift change ids come from the running count instead of the server, so each id
                // is known while the hires are drawn.
                const int id = ++FResult.Shifts;
                const QDateTime start(day, shift.Start);
                const QDateTime end = start.addSecs(8 * 3600);
                const int count = FPlanned[size_t(d * slotCount + slot)];
                std::vector<int> seconds(static_cast<size_t>(count), 0);
                for (int& second : seconds)
                    second = Uniform(60, 8 * 3600 - 120);
                std::sort(seconds.begin(), seconds.end());
                TShiftRow row;
                for (int second : seconds) {
                    // Any taxi may serve any terminal; the fare is drawn among those of the taxi's
                    // type.
                    const TTaxi& taxi = FTaxis[size_t(Uniform(0, int(FTaxis.size()) - 1))];
                    const TFare& fare = PickFare(taxi.Jenis);
                    THire h;
                    TSewaInput& in = h.Input;
                    const QDateTime when = start.addSecs(second);
                    in.Tanggal = when.date();
                    in.Jam = when.time();
                    in.NoTaksi = taxi.No;
                    in.IdTaksi = taxi.Id;
                    in.IdTujuan = fare.Tujuan;
                    in.IdPelanggan = 1; // the walk-in customer of the master seed
                    in.IdSopir = taxi.Sopir;
                    in.IdTerminal = FTerminals[t];
                    in.IdKaryawan = cashier.Karyawan;
                    in.NamaSopir = QStringLiteral("-");
                    in.NamaPelanggan = QStringLiteral("Pelanggan Umum");
                    // 8% of hires are negotiated (JenisTarif 1): 125000 × 110 / 100 = 137500,
                    // divided by 5000 is 27.5, rounded to 28, gives 140000.
                    const bool tawar = Chance(0.08);
                    in.JenisTarif = tawar ? 1 : 0;
                    // A negotiated fare lands near the matrix, in round thousands of five.
                    in.Tarif = tawar
                                   ? std::round(fare.Tarif * Uniform(85, 130) / 100.0 / 5000) * 5000
                                   : fare.Tarif;
                    in.LiterBBM = fare.Liter;
                    in.HargaPerLiter = FPrice.value(taxi.Jenis);
                    // 18% carry an add-on of 5000 to 50000 in steps of 5000.
                    in.AddOn = Chance(0.18) ? Uniform(1, 10) * 5000 : 0;
                    h.Total = in.Tarif + in.AddOn;
                    // 30% pay the whole total by transfer. The rest hand over the next whole
                    // multiple of a 50000 or 100000 note: a 130000 total gives 150000 or 200000.
                    if (Chance(0.3)) {
                        in.Transfer = h.Total; // paid in full by transfer
                    } else {
                        const double note = Chance(0.5) ? 50000 : 100000;
                        in.Bayar = std::ceil(h.Total / note) * note;
                    }
                    // Bayar as whole-number text.
                    in.BayarText = QString::number(in.Bayar, 'f', 0);
                    in.IdShift = shift.Id;
                    in.IdUser = cashier.User;
                    in.IdGantiShift = id;
                    h.Terminal = t;
                    // Takings count every hire; the drawer counts only hires with a Bayar above
                    // zero, less any transfer part.
                    row.Takings += h.Total;
                    if (in.Bayar > 0) row.Drawer += h.Total - in.Transfer;
                    hires.push_back(std::move(h));
                }
                // 8% of shifts hand over short by 5000 to 25000, which is taken off the counted
                // cash and named in the note.
                const double short_ = Chance(0.08) ? Uniform(1, 5) * 5000 : 0;
                // Sixteen values in the insert's column order. The opening balance is 500000, the
                // closing balance adds the takings, and the counted cash adds the drawer less any
                // shortage.
                row.Values = {id,
                              QStringLiteral("KASIR-%1").arg(t + 1),
                              cashier.User,
                              shift.Id,
                              FTerminals[t],
                              day,
                              shift.Start.toString(QStringLiteral("HH:mm:ss")),
                              500000.0,
                              end.date(),
                              end.time().toString(QStringLiteral("HH:mm:ss")),
                              500000.0 + row.Takings,
                              500000.0 + row.Drawer - short_,
                              short_ > 0 ? QStringLiteral("Kas kurang %1").arg(short_, 0, 'f', 0)
                                         : QStringLiteral("Serah terima lancar"),
                              next.User,
                              next.Nama,
                              0};
                rows.push_back(row);
            }
        // All slots' rows go into one statement, with one marker group of sixteen per row.
        QVariantList shiftValues;
        QStringList marks;
        for (const TShiftRow& row : rows) {
            shiftValues += row.Values;
            marks << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        }
        ExecOn(FDb,
               QStringLiteral("insert into gantishift (idgantishift, idkomputer, iduser, idshift, "
                              "idterminal, tglawal, jamawal, saldoawal, tglakhir, jamakhir, "
                              "saldoakhir, jumlahkas, catatan, nextshift_iduser, nextshift_nama, "
                              "shiftopen) values ") +
                   marks.join(QLatin1Char(',')),
               shiftValues);

        // The counter saves hires in the order of their times; each date numbers its own.
        std::stable_sort(hires.begin(), hires.end(), [](const THire& a, const THire& b) {
            return QDateTime(a.Input.Tanggal, a.Input.Jam) <
                   QDateTime(b.Input.Tanggal, b.Input.Jam);
        });
        // SaveSewa numbers and writes each hire itself, so this path leaves the sequence map
        // alone.
        if (FOptions.ThroughSave) {
            for (const THire& h : hires) {
                SaveSewa(h.Input, &FDb);
                ++FHiresOfDay[h.Input.Tanggal];
                ++FResult.Hires;
            }
            return;
        }
        // The batched path writes the whole day in one transaction.
        ExecOn(FDb, QStringLiteral("START TRANSACTION"));
        QString head;
        QString marker;
        QVariantList values;
        int inStatement = 0;
        // Sends the rows gathered so far as one INSERT with one marker group per row, then starts
        // the next batch; it sends nothing when the batch is empty.
        const auto flush = [&] {
            if (inStatement == 0) return;
            QString sql = head;
            for (int i = 0; i < inStatement; ++i)
                sql += (i ? QStringLiteral(",") : QString()) + marker;
            ExecOn(FDb, sql, values);
            values.clear();
            inStatement = 0;
        };
        for (const THire& h : hires) {
            // The per-date counter carries on from earlier Day calls. A night shift's hires after
            // midnight are numbered first, and the next day's morning hires, all later in time,
            // follow them.
            const int seq = ++sequence[h.Input.Tanggal];
            const TArStatement statement =
                SewaStatement(h.Input, SewaNumber(h.Input.Tanggal, h.Input.NoTaksi, seq));
            if (head.isEmpty()) {
                // "INSERT INTO sewa (...) VALUES (?, ...)": the save's own column list.
                const int at = int(statement.SQL.lastIndexOf(QLatin1Char('(')));
                head = statement.SQL.left(at);
                marker = statement.SQL.mid(at).trimmed();
                // A trailing semicolon would break the joined VALUES list, so it is dropped from
                // the marker.
                if (marker.endsWith(QLatin1Char(';'))) marker.chop(1);
            }
            values += statement.Values;
            ++FHiresOfDay[h.Input.Tanggal];
            ++FResult.Hires;
            // A full batch of kRowsPerInsert rows is flushed at once; the last partial batch is
            // sent after the loop.
            if (++inStatement == kRowsPerInsert) flush();
        }
        flush();
        ExecOn(FDb, QStringLiteral("COMMIT"));
    }

    // Borrowed connection; the caller keeps it open while the generator runs.
    QSqlDatabase& FDb;
    TYearOptions FOptions;
    TYearProgress FProgress;
    // Seeded from options.Seed in the constructor. Every draw in Masters, Day and PickFare comes
    // from it in a fixed order, so reordering draws changes the year.
    std::mt19937 FRandom;
    TYearResult FResult;
    QList<TShiftDef> FShifts;
    QList<int> FTerminals;
    QList<TCashier> FCashiers;
    QList<TTaxi> FTaxis;
    QList<TFare> FFares;
    // Price per litre by taxi type id; its ordered keys decide which type is the base type in
    // Masters.
    QMap<int, double> FPrice;
    // Hires per slot, indexed d * slotCount + slot.
    std::vector<int> FPlanned;
    // Hires per hire date, which differs from the shift's day for night hires after midnight.
    QHash<QDate, int> FHiresOfDay;
};

// Key stored in bench_year: any change to an option or to kGeneratorVersion changes it and forces
// a rebuild.
QString OptionsText(const TYearOptions& o)
{
    return QStringLiteral("v%1 %2 %3 days %4 hires %5 terminals %6 taxis seed %7")
        .arg(kGeneratorVersion)
        .arg(o.FirstDay.toString(Qt::ISODate))
        .arg(o.Days)
        .arg(o.Hires)
        .arg(o.Terminals)
        .arg(o.Taxis)
        .arg(o.Seed);
}

// The server folder: SORVANA_YEAR_DIR when set, otherwise benchyear under the build folder.
QString ServerDir()
{
    // Another checkout may share one year (building it takes minutes): SORVANA_YEAR_DIR.
    const QString shared = qEnvironmentVariable("SORVANA_YEAR_DIR");
    return shared.isEmpty() ? QStringLiteral(SORVANA_BINARY_DIR "/benchyear") : shared;
}

// Runs the mariadb-private script with args, forwards its stderr, waits up to two minutes and
// returns its exit code; a buffer pool size already set in the environment is kept.
int RunScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The year's hire table holds about 600 MB of keys; a server for such a counter keeps
    // them in memory, so the year is measured with a pool that holds them, not the tests' 64 MB.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("MARIADB_PRIVATE_BUFFER_POOL"))
        env.insert("MARIADB_PRIVATE_BUFFER_POOL", "1G");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private"), args);
    p.waitForFinished(120000);
    return p.exitCode();
}

} // namespace

// Runs the generator once on db; the database must already hold the setup described for FillYear.
TYearResult FillYear(QSqlDatabase& db, const TYearOptions& options, const TYearProgress& progress)
{
    return TYear(db, options, progress).Run();
}

TYearResult EnsureYearDatabase(QSqlDatabase& admin, const QString& name,
                               const TYearOptions& options, const TYearProgress& progress)
{
    // The year is kept only when bench_year exists in that schema and its stored options equal
    // this call's text.
    const QString wanted = OptionsText(options);
    const bool kept =
        Value(admin, QStringLiteral("select count(*) from information_schema.tables where "
                                    "table_schema = '%1' and table_name = 'bench_year'")
                         .arg(name))
                .toInt() == 1 &&
        Value(admin, QStringLiteral("select options from `%1`.bench_year").arg(name)).toString() ==
            wanted;
    TYearResult result;
    // A kept year returns the result stored when it was built, without counting the hires again.
    if (kept) {
        ExecOn(admin, QStringLiteral("USE `%1`").arg(name));
        QSqlQuery query(admin);
        query.exec(QStringLiteral("select hires, shifts, busymonth, busymonthhires from "
                                  "bench_year"));
        query.next();
        result.Hires = query.value(0).toInt();
        result.Shifts = query.value(1).toInt();
        result.BusyMonth = query.value(2).toDate();
        result.BusyMonthHires = query.value(3).toInt();
    } else {
        if (progress)
            progress(QStringLiteral("building the year database %1 (%2)").arg(name, wanted));
        // A rebuild drops the old database, then builds, seeds and upgrades it before filling. The
        // result row is written last, so a build that throws leaves no bench_year and is built
        // again next time.
        ExecOn(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
        BuildDatabase(admin, name);
        RunIsiMaster(&admin);
        // The first connect of the program (the reseed set the level back).
        UpgradeSchema(&admin);
        ApplyLoginPatches(&admin);
        result = FillYear(admin, options, progress);
        ExecOn(admin, QStringLiteral("create table bench_year (options varchar(200), hires int, "
                                     "shifts int, busymonth date, busymonthhires int)"));
        ExecOn(admin, QStringLiteral("insert into bench_year values (?, ?, ?, ?, ?)"),
               {wanted, result.Hires, result.Shifts, result.BusyMonth, result.BusyMonthHires});
    }
    // What the program does at every connect: a year kept from an older build is mended.
    QElapsedTimer timer;
    timer.start();
    // Runs on both paths; progress hears of it only when it took more than a second.
    const TUpgradeResult upgrade = UpgradeSchema(&admin);
    ApplyLoginPatches(&admin);
    if (progress && timer.elapsed() > 1000)
        progress(QStringLiteral("upgrade at connect: %1 s, %2 failed %3")
                     .arg(timer.elapsed() / 1000.0)
                     .arg(upgrade.Failed)
                     .arg(upgrade.Errors));
    return result;
}

// Copies the masters whole, then only the hires of from..to and their shift changes; foreign key
// checks are off so the tables can fill in any order.
void CopyDays(QSqlDatabase& admin, const QString& year, const QString& name, const QDate& from,
              const QDate& to)
{
    ExecOn(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    BuildDatabase(admin, name);
    ApplyLoginPatches(&admin);
    ExecOn(admin, QStringLiteral("SET foreign_key_checks = 0"));
    for (const char* table :
         {"bahanbakar", "jabatan",       "jenissopir", "jenistaksi", "karyawan",
          "pelanggan",  "pembagian",     "pemilik",    "setting",    "user_level",
          "user",       "user_hakakses", "shift",      "sopir",      "taksi",
          "terminal",   "zona",          "tujuan",     "tarif",      "tempnomor"}) {
        // Each master table is emptied first, so the copy replaces whatever the fresh build put
        // there.
        ExecOn(admin, QStringLiteral("DELETE FROM `%1`.`%2`").arg(name, QLatin1String(table)));
        ExecOn(admin, QStringLiteral("INSERT INTO `%1`.`%3` SELECT * FROM `%2`.`%3`")
                          .arg(name, year, QLatin1String(table)));
    }
    // Both ISO dates quoted for the shift change copy's between, e.g. '2025-03-01' and
    // '2025-03-07'; the hire copy instead uses < to + 1 so the whole last day counts.
    const QString range =
        QStringLiteral("'%1' and '%2'").arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    // The shift changes of the days and those the days' hires belong to (a night shift of
    // the day before), so that every hire finds its shift.
    ExecOn(admin,
           QStringLiteral("INSERT INTO `%1`.sewa SELECT * FROM `%2`.sewa WHERE "
                          "tglsewa >= '%3' and tglsewa < '%4'")
               .arg(name, year, from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)));
    // Runs after the hire copy, because its subquery reads the hires already copied into name.
    ExecOn(admin, QStringLiteral("INSERT INTO `%1`.gantishift SELECT * FROM `%2`.gantishift g "
                                 "WHERE g.tglawal between %3 or g.idgantishift in (select "
                                 "idgantishift from `%1`.sewa)")
                      .arg(name, year, range));
    // Checks are switched back on, and admin is left on the new database.
    ExecOn(admin, QStringLiteral("SET foreign_key_checks = 1"));
    ExecOn(admin, QStringLiteral("USE `%1`").arg(name));
}

// A failed status means no server runs in the folder, so this call starts it; the port is then
// read from the folder's port file.
int StartYearServer(bool* started)
{
    *started = false;
    const QString dir = ServerDir();
    if (RunScript({"status", dir}) != 0) {
        if (RunScript({"start", dir, "0", "test"}) != 0) return 0;
        *started = true;
    }
    QFile portFile(dir + "/port");
    if (!portFile.open(QIODevice::ReadOnly)) return 0;
    return portFile.readAll().trimmed().toInt();
}

void StopYearServer()
{
    // Stops the server in the folder, whichever call started it.
    RunScript({"stop", ServerDir()});
}
