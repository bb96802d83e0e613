/*
 * Fills a counter database with demo data: shifts, terminals, cashiers, owners, drivers, taxis,
 * zones, destinations and fares, then shifts and hires for a run of days. TGenerator::Run reads
 * the server time and works out the day range. It then creates or reuses the master rows inside
 * one transaction and walks the days, opening a shift change per terminal and shift, saving its
 * hires and closing it. The master steps fill the lists and the price map that Day, Shift and
 * PickFare read, so Counter, Fleet and Destinations must run before the first day. Every random
 * draw comes from one mt19937 seeded from the options.
 */
#include "DemoData.h"

#include "GantiShift.h"
#include "Sewa.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArExceptions.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

// A taxi that can get demo hires; its Jenis keys FPrice for the fuel price and selects the fares
// PickFare may choose.
struct TTaxi
{
    int Id;
    QString No;
    int Sopir;
    int Jenis;
};

// One fare row for a destination and taxi type; Weight is copied from the destination's zone and
// steers PickFare.
struct TFare
{
    int Tujuan;
    int Jenis;
    double Tarif;
    int Liter;
    int Weight; // how often passengers ask for it
};

// Pairs the login user with the employee row; Nama is handed to the previous shift as the next
// cashier, cut to 30 characters.
struct TCashier
{
    int User;
    int Karyawan;
    QString Nama;
};

// Start and Hours come from the shift table, with Hours clamped to 1..24; Counter sets the hire
// range to 8..16 for a night shift and 22..38 otherwise.
struct TShiftDef
{
    int Id;
    QTime Start;
    int Hours;
    int HiresLow, HiresHigh; // hires per shift at the main counter
};

// One hire as the counter records it; WriteHire stores it.
struct TDemoHire
{
    QDateTime When;
    int Taksi = 0, Sopir = 0, Terminal = 0, Tujuan = 0, Shift = 0, Karyawan = 0, User = 0,
        GantiShift = 0;
    // A negotiated fare, stored as JenisTarif 1.
    bool Tawar = false;
    // Bayar is the cash handed over and stays 0 for a transfer hire; Transfer is then the whole
    // total, otherwise 0.
    double Tarif = 0, AddOn = 0, HargaPerLiter = 0, Bayar = 0, Transfer = 0;
    int Liter = 0;
};

// Callers read a result of 0 as "no such row" and then insert one.
int Int(const QString& sql, const QVariantList& values = {})
{
    return ArDB()->GetValue(sql, vcInteger, values).toInt();
}

// Returns the id the server generated for the insert just executed.
int Insert(const QString& sql, const QVariantList& values)
{
    ExecSQL(sql, values);
    return Int(QStringLiteral("select last_insert_id()"));
}

// Every hire goes through the hire entry's own save: its checks, its numbering (with the
// retries of a busy counter), its columns and its fuel data.
void WriteHire(const TDemoHire& h, const QString& noTaksi)
{
    TSewaInput in;
    in.Tanggal = h.When.date();
    in.Jam = h.When.time();
    in.NoTaksi = noTaksi;
    in.IdTaksi = h.Taksi;
    in.IdTujuan = h.Tujuan;
    in.IdPelanggan = 1; // the walk-in customer of the master seed
    in.IdSopir = h.Sopir;
    in.IdTerminal = h.Terminal;
    in.IdKaryawan = h.Karyawan;
    in.NamaSopir = QStringLiteral("-");
    in.NamaPelanggan = QStringLiteral("Pelanggan Umum");
    // Cash as whole rupiah text, "0" for a hire paid by transfer.
    in.BayarText = QString::number(h.Bayar, 'f', 0);
    in.Tarif = h.Tarif;
    in.AddOn = h.AddOn;
    in.Bayar = h.Bayar;
    in.Transfer = h.Transfer;
    in.LiterBBM = h.Liter;
    in.HargaPerLiter = h.HargaPerLiter;
    in.JenisTarif = h.Tawar ? 1 : 0;
    in.IdShift = h.Shift;
    in.IdUser = h.User;
    in.IdGantiShift = h.GantiShift;
    SaveSewa(in);
}

// Builds one demo run; the Run call drives all the other methods and returns the counts gathered
// in FResult.
class TGenerator
{
public:
    TGenerator(const TDemoOptions& options, const TStatusSink& sink)
        : FOptions(options), FSink(sink), FRandom(options.Seed)
    {
    }

    TDemoResult Run()
    {
        // Kept in FNow: it gives the default last day and keeps hires out of the future.
        FNow = ArDB()->RefreshServerTime();
        FResult.LastDay = FOptions.LastDay.isValid() ? FOptions.LastDay : FNow.date().addDays(-1);
        // Days below 1 count as 1; with Days 7 and the last day the 10th, the first day is the
        // 4th.
        FResult.FirstDay = FResult.LastDay.addDays(1 - std::max(1, FOptions.Days));
        // The master rows all or nothing. The hires are saved one by one through the hire
        // entry's own save, each in its own transaction as at the counter; a run that fails
        // half-way is run again with --yes.
        TArTransaction transaction;
        Step(QStringLiteral("Shift, terminal dan kasir..."), [this] { Counter(); });
        Step(QStringLiteral("Pemilik, sopir dan taksi..."), [this] { Fleet(); });
        Step(QStringLiteral("Zona, tujuan dan tarif..."), [this] { Destinations(); });
        // From here the master rows stay even when a later hire fails.
        transaction.Commit();
        FSink.AddLine(QStringLiteral("Sewa %1 s/d %2...")
                          .arg(FResult.FirstDay.toString(QStringLiteral("dd-MM-yyyy")),
                               FResult.LastDay.toString(QStringLiteral("dd-MM-yyyy"))));
        for (QDate day = FResult.FirstDay; day <= FResult.LastDay; day = day.addDays(1))
            Day(day);
        // Appends the totals to the "Sewa ..." line written before the day loop.
        FSink.AppendToLine(
            QStringLiteral("%1 shift, %2 sewa").arg(FResult.Shifts).arg(FResult.Hires));
        return FResult;
    }

private:
    // Writes the label, runs the step and appends "Selesai"; an exception leaves the line without
    // it and leaves Run.
    template <class F> void Step(const QString& text, F body)
    {
        FSink.AddLine(text);
        body();
        FSink.AppendToLine(QStringLiteral("Selesai"));
    }

    // Both bounds are included.
    int Uniform(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(FRandom);
    }
    // True with probability p.
    bool Chance(double p) { return std::bernoulli_distribution(p)(FRandom); }

    // A taxi roof sign: the letterhead's logo for a counter that has none.
    static QByteArray DemoLogo()
    {
        // A 240 by 150 image drawn in memory and returned as PNG bytes.
        QImage image(240, 150, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xE0, 0xB0, 0x10));
        painter.drawRoundedRect(QRectF(10, 30, 220, 90), 22, 22);
        painter.setBrush(QColor(0x30, 0x30, 0x30));
        // Even squares sit at y 96 and odd ones at y 105, so the band alternates like a chequer.
        for (int i = 0; i < 10; ++i) // the chequered band along the bottom
            painter.drawRect(QRectF(30 + i * 18, 96 + (i % 2) * 9, 9, 9));
        QFont font(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
        painter.setFont(font);
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.drawText(QRectF(10, 30, 220, 64), Qt::AlignCenter, QStringLiteral("TAKSI"));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // A counter without a company name prints reports without a letterhead: give it one.
    void Company()
    {
        // Fills LogoImage and CompanyInfo from the setting table before they are checked.
        LoadSettings();
        // The logo is written only when none is stored; the upsert keeps a single 'logo' row.
        if (LogoImage.isEmpty()) {
            LogoImage = DemoLogo();
            ExecSQL(QStringLiteral("insert into setting (nama, nilai) values ('logo', ?) "
                                   "on duplicate key update nilai = values(nilai)"),
                    {LogoImage});
        }
        // A counter that already has a name keeps all its company fields.
        if (!CompanyInfo[cpNama].trimmed().isEmpty()) return;
        CompanyInfo[cpNama] = QStringLiteral("Koperasi Taksi Bandara Sorvana");
        CompanyInfo[cpAlamat] = QStringLiteral("Jl. Raya Bandara No. 1, Sedati, Sidoarjo");
        CompanyInfo[cpTelp] = QStringLiteral("031-8668417");
        ExecSQL(QStringLiteral("insert into setting (nama, nilai) values ('company', ?) "
                               "on duplicate key update nilai = values(nilai)"),
                {CompanyText()});
    }

    void Counter()
    {
        Company();
        // The three default shifts are added only to an empty table; existing shifts are used as
        // they are.
        if (Int(QStringLiteral("select count(*) from shift")) == 0)
            ExecSQL(QStringLiteral("insert into shift (nama, masuk, lama) values "
                                   "('Pagi', '06:00:00', '08:00:00'), "
                                   "('Siang', '14:00:00', '08:00:00'), "
                                   "('Malam', '22:00:00', '08:00:00')"));
        std::unique_ptr<TArDataSet> shifts(OpenReadOnlyQuery(QStringLiteral(
            "select idshift, masuk, time_to_sec(lama) div 3600 from shift order by masuk")));
        for (int i = 0; i < shifts->RecordCount(); ++i) {
            const QTime start =
                QTime::fromString(shifts->RowValue(i, 1).toString(), QStringLiteral("HH:mm:ss"));
            const int hours = std::clamp(shifts->RowValue(i, 2).toInt(), 1, 24);
            // The night is quiet at an airport counter.
            const bool night = start.hour() >= 21 || start.hour() < 5;
            // A start that does not parse falls back to 06:00.
            FShifts.append({shifts->RowValue(i, 0).toInt(), start.isValid() ? start : QTime(6, 0),
                            hours, night ? 8 : 22, night ? 16 : 38});
        }
        for (const char* name : {"T1B", "T2"})
            if (Int(QStringLiteral("select count(*) from terminal where nama = ?"),
                    {QLatin1String(name)}) == 0)
                ExecSQL(QStringLiteral("insert into terminal (nama) values (?)"),
                        {QLatin1String(name)});
        // Sorted by name, T1B comes before T2, so FTerminals[0] is the main counter that Day
        // treats apart.
        std::unique_ptr<TArDataSet> terminals(OpenReadOnlyQuery(
            QStringLiteral("select idterminal from terminal where nama in ('T1B', 'T2') "
                           "order by nama")));
        for (int i = 0; i < terminals->RecordCount(); ++i)
            FTerminals << terminals->RowValue(i, 0).toInt();

        int jabatan = Int(QStringLiteral("select idjabatan from jabatan where nama = 'Kasir'"));
        if (jabatan == 0)
            jabatan = Insert(QStringLiteral("insert into jabatan (nama) values ('Kasir')"), {});
        // Day uses FCashiers[3] at the second counter and rotates over the first three at the main
        // one, so this list needs four names.
        const QStringList names = {"Dewi Lestari", "Budi Santoso", "Rina Wulandari",
                                   "Agus Prasetyo"};
        for (int i = 0; i < names.size(); ++i) {
            // Users kasir1..kasir4 and employees K-101..K-104; each is looked up first and created
            // only when missing.
            const QString uname = QStringLiteral("kasir%1").arg(i + 1);
            int user = Int(QStringLiteral("select iduser from user where uname = ?"), {uname});
            int karyawan = Int(QStringLiteral("select idkaryawan from karyawan where nik = ?"),
                               {QStringLiteral("K-%1").arg(101 + i)});
            if (karyawan == 0)
                karyawan =
                    Insert(QStringLiteral("insert into karyawan (nik, nama, jnskelamin, "
                                          "idjabatan, alamat) values (?, ?, ?, ?, 'Sidoarjo')"),
                           {QStringLiteral("K-%1").arg(101 + i), names[i],
                            i % 2 == 0 ? QStringLiteral("Perempuan") : QStringLiteral("Laki-laki"),
                            jabatan});
            if (user == 0)
                user = Insert(QStringLiteral("insert into user (uname, nama, idkaryawan, pwd, "
                                             "idlevel, aktif) values (?, ?, ?, md5(''), 1, 1)"),
                              {uname, names[i], karyawan});
            FCashiers.append({user, karyawan, names[i]});
        }
    }

    void Fleet()
    {
        const QStringList owners = {"H. Slamet Riyadi",  "Koperasi Sejahtera", "Ir. Hartono",
                                    "Sri Rahayu",        "PT Juanda Mandiri",  "Bambang Wijaya",
                                    "Endang Susilowati", "Yayasan Angkasa"};
        // A second run (--yes) reuses the demo fleet, zones and destinations it finds.
        QList<int> ownerIds;
        // Owners A-201..A-208 with ID numbers 3515100200..3515100207.
        for (int i = 0; i < owners.size(); ++i) {
            const QString no = QStringLiteral("A-%1").arg(201 + i);
            int id = Int(QStringLiteral("select idpemilik from pemilik where noanggota = ?"), {no});
            if (id == 0)
                id = Insert(QStringLiteral("insert into pemilik (noanggota, noktp, nama, alamat) "
                                           "values (?, ?, ?, 'Surabaya')"),
                            {no, QStringLiteral("3515%1").arg(100200 + i), owners[i]});
            ownerIds << id;
        }
        const QStringList first = {"Ahmad", "Joko", "Hendra", "Wahyu", "Eko",  "Rudi",
                                   "Imam",  "Dedi", "Fajar",  "Yusuf", "Heri", "Andi"};
        const QStringList last = {"Susanto", "Hidayat", "Kurniawan", "Saputra"};
        // A type without fuel gets a price of 0 through ifnull.
        std::unique_ptr<TArDataSet> types(OpenReadOnlyQuery(QStringLiteral(
            "select jt.idjenistaksi, ifnull(bb.hargaperliter, 0) from jenistaksi jt "
            "left join bahanbakar bb on bb.idbahanbakar = jt.idbahanbakar order by 1")));
        // Taxi types cycle through this result, so at least one must exist.
        if (types->IsEmpty())
            throw Exception(
                QStringLiteral("Jenis taksi belum ada: isi dulu data master (seed-master)"));
        for (int i = 0; i < types->RecordCount(); ++i)
            FPrice[types->RowValue(i, 0).toInt()] = types->RowValue(i, 1).toDouble();
        // Taxis A11..A34, each with its own new driver.
        const int fleet = 24;
        // Drivers already stored shift the new numbers: with 24 of them the first new driver is
        // S325 with SIM-880124.
        const int base = Int(QStringLiteral("select count(*) from sopir"));
        for (int i = 0; i < fleet; ++i) {
            const QString no = QStringLiteral("A%1").arg(11 + i);
            std::unique_ptr<TArDataSet> found(OpenReadOnlyQuery(
                QStringLiteral("select idtaksi, idsopir, idjenistaksi from taksi where notaksi = ?"),
                {no}));
            // An existing taxi of that number is reused and creates no driver.
            if (!found->IsEmpty()) {
                // A taxi of that number without a driver or type gets no demo hires.
                if (!found->RowValue(0, 1).isNull() && !found->RowValue(0, 2).isNull())
                    FTaxis.append({found->RowValue(0, 0).toInt(), no,
                                   found->RowValue(0, 1).toInt(), found->RowValue(0, 2).toInt()});
                continue;
            }
            // For i 4 this gives first[4] and last[1], "Eko Hidayat"; the last name changes every
            // three taxis.
            const QString nama = first[i % first.size()] + u' ' + last[(i / 3) % last.size()];
            const int sopir = Insert(QStringLiteral("insert into sopir (nosopir, nosim, nama, "
                                                    "jnskelamin, alamat) values (?, ?, ?, "
                                                    "'Laki-laki', 'Sidoarjo')"),
                                     {QStringLiteral("S%1").arg(base + 301 + i),
                                      QStringLiteral("SIM-%1").arg(880100 + base + i), nama});
            const int jenis = types->RowValue(i % types->RecordCount(), 0).toInt();
            const int taksi = Insert(
                QStringLiteral("insert into taksi (notaksi, idpemilik, nopolisi, idjenistaksi, "
                               "tahun, idsopir, kmgantioli) values (?, ?, ?, ?, ?, ?, 5000)"),
                {no, ownerIds[i % ownerIds.size()],
                 QStringLiteral("W %1 %2").arg(1100 + 37 * i).arg(QStringLiteral("UA")), jenis,
                 2015 + i % 7, sopir});
            FTaxis.append({taksi, no, sopir, jenis});
        }
        // The counts report the full fleet size whether taxis were created, reused or skipped.
        FResult.Taxis = fleet;
        FResult.Drivers = fleet;
        FResult.Owners = int(owners.size());
    }

    void Destinations()
    {
        // Weight is the zone's relative share of hires; Tarif and Liter are its base fare and
        // fuel.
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
        // urutan numbers the zones 1..6 in list order; an existing zone keeps its stored values.
        int order = 1;
        for (const TZone& zone : zones) {
            int idzona = Int(QStringLiteral("select idzona from zona where nama = ?"),
                             {QLatin1String(zone.Nama)});
            if (idzona == 0)
                idzona = Insert(QStringLiteral("insert into zona (nama, tarif, literbbm, urutan) "
                                               "values (?, ?, ?, ?)"),
                                {QLatin1String(zone.Nama), zone.Tarif, zone.Liter, order});
            ++order;
            for (const QString& name : zone.Tujuan) {
                int tujuan =
                    Int(QStringLiteral("select idtujuan from tujuan where idzona = ? and "
                                       "namatujuan = ?"),
                        {idzona, name});
                if (tujuan == 0)
                    tujuan = Insert(QStringLiteral("insert into tujuan (idzona, namatujuan) "
                                                   "values (?, ?)"),
                                    {idzona, name});
                // Counts reused destinations too.
                ++FResult.Destinations;
                // One fare per taxi type for each destination.
                for (auto it = FPrice.cbegin(); it != FPrice.cend(); ++it) {
                    // The larger type costs a quarter more and burns a litre or two more.
                    const bool large = it.key() != FPrice.firstKey();
                    const double tarif = zone.Tarif * (large ? 1.25 : 1.0);
                    const int liter = zone.Liter + (large ? 2 : 0);
                    // An existing fare row takes the demo fare and litres.
                    ExecSQL(QStringLiteral("insert into tarif (idzona, idjenistaksi, idtujuan, "
                                           "literbbm, tarif) values (?, ?, ?, ?, ?) "
                                           "on duplicate key update literbbm = values(literbbm), "
                                           "tarif = values(tarif)"),
                            {idzona, it.key(), tujuan, liter, tarif});
                    FFares.append({tujuan, it.key(), tarif, liter, zone.Weight});
                }
            }
        }
    }

    // Weighted draw over the fares of one taxi type. Per type the weights sum to 40+56+24+8+4+4 =
    // 136; a draw of 45 passes the four Zona 1 destinations (40) and lands on the first Zona 2
    // one.
    const TFare& PickFare(int jenis)
    {
        QList<const TFare*> options;
        int total = 0;
        for (const TFare& fare : FFares)
            if (fare.Jenis == jenis) {
                options << &fare;
                total += fare.Weight;
            }
        int pick = Uniform(1, total);
        for (const TFare* fare : options) {
            pick -= fare->Weight;
            if (pick <= 0) return *fare;
        }
        // Reached only if subtracting never reaches zero; takes the last option.
        return *options.last();
    }

    void Day(const QDate& day)
    {
        // The second counter opens only for the day shifts.
        for (int t = 0; t < FTerminals.size(); ++t)
            for (int s = 0; s < FShifts.size(); ++s) {
                const TShiftDef& shift = FShifts[s];
                // The second counter skips a shift starting at 21:00 or later or before 05:00.
                if (t > 0 && (shift.Start.hour() >= 21 || shift.Start.hour() < 5)) continue;
                // The main counter rotates cashiers 0..2 by day of year and shift: day 100, shift
                // 0 plans cashier 1 and names cashier 2, the one planned for the next shift, as
                // successor; the second counter always plans cashier 3.
                const int planned = t == 0 ? (day.dayOfYear() + s) % 3 : 3;
                const TCashier& next =
                    t == 0 ? FCashiers[(day.dayOfYear() + s + 1) % 3] : FCashiers[3];
                // A cashier works a shift once a day; where an earlier run (--yes) already
                // gave the planned cashier this shift, another one takes it.
                for (int c = 0; c < FCashiers.size(); ++c) {
                    const TCashier& cashier = FCashiers[(planned + c) % FCashiers.size()];
                    if (Int(QStringLiteral("select count(*) from gantishift where iduser = ? "
                                           "and idshift = ? and tglawal = ?"),
                            {cashier.User, shift.Id, day}) > 0)
                        continue;
                    // The second counter gets 45% of the main counter's hires.
                    Shift(day, FTerminals[t], shift, cashier, next, t == 0 ? 1.0 : 0.45);
                    break;
                }
            }
    }

    // Opens a shift change, saves its hires in time order and closes it with the takings.
    void Shift(const QDate& day, int terminal, const TShiftDef& shift, const TCashier& cashier,
               const TCashier& next, double share)
    {
        const QDateTime start(day, shift.Start);
        const QDateTime end = start.addSecs(shift.Hours * 3600);
        // Opened and closed through the shift change's own save, as at the counter.
        TGantiShiftInput row;
        row.IdUser = cashier.User;
        // The computer name carries the terminal id, such as KASIR-1.
        row.Komputer = QStringLiteral("KASIR-%1").arg(terminal);
        row.IdShift = shift.Id;
        row.IdTerminal = terminal;
        // Opened with the start as both begin and end; the closing save below sets the real end.
        row.TglAwal = row.TglAkhir = day;
        row.JamAwal = row.JamAkhir = shift.Start;
        row.SaldoAwal = 500000;
        // Its id links every hire and the closing save to this shift.
        const int gantiShift = SaveGantiShift(row);
        ++FResult.Shifts;
        // Weekends and Fridays bring more passengers.
        const double busy = day.dayOfWeek() >= 5 ? 1.25 : 1.0;
        // A draw of 30 at the second counter on a Saturday gives int(30 * 0.45 * 1.25) =
        // int(16.875) = 16 hires.
        const int count = int(Uniform(shift.HiresLow, shift.HiresHigh) * share * busy);
        QList<int> seconds;
        for (int i = 0; i < count; ++i) {
            // For 8 hours the offset is 60..28680 seconds, one minute after the start to two
            // minutes before the end.
            const int second = Uniform(60, shift.Hours * 3600 - 120);
            // The last night shift may still be running: no hires after the server's clock.
            if (!FNow.isValid() || start.addSecs(second) < FNow) seconds << second;
        }
        // Sorted so the hires are saved in time order.
        std::sort(seconds.begin(), seconds.end());
        double takings = 0, drawer = 0;
        for (int second : seconds) {
            // Any taxi may be drawn, more than once per shift.
            const TTaxi& taxi = FTaxis[Uniform(0, int(FTaxis.size()) - 1)];
            const TFare& fare = PickFare(taxi.Jenis);
            TDemoHire h;
            h.When = start.addSecs(second);
            h.Taksi = taxi.Id;
            h.Sopir = taxi.Sopir;
            h.Terminal = terminal;
            h.Tujuan = fare.Tujuan;
            h.Shift = shift.Id;
            h.Karyawan = cashier.Karyawan;
            h.User = cashier.User;
            h.GantiShift = gantiShift;
            h.Tawar = Chance(0.08);
            // A negotiated fare lands near the matrix, in round thousands of five.
            h.Tarif = h.Tawar ? std::round(fare.Tarif * Uniform(85, 130) / 100.0 / 5000) * 5000
                              : fare.Tarif;
            h.Liter = fare.Liter;
            h.HargaPerLiter = FPrice.value(taxi.Jenis);
            // Tolls and an extra stop now and then.
            h.AddOn = Chance(0.18) ? Uniform(1, 10) * 5000 : 0;
            const double total = h.Tarif + h.AddOn;
            if (Chance(0.3)) {
                h.Transfer = total; // paid in full by transfer
            } else {
                // Cash rounded up to what passengers hand over.
                const double note = Chance(0.5) ? 50000 : 100000;
                // A total of 150000 is paid as 200000 with 100000 notes and as 150000 with 50000
                // notes.
                h.Bayar = std::ceil(total / note) * note;
            }
            WriteHire(h, taxi.No);
            takings += total;
            // Only cash hires reach the drawer; their Transfer is 0, so the whole total is added.
            if (h.Bayar > 0) drawer += total - h.Transfer;
            ++FResult.Hires;
        }
        // The end balance counts every fare as the shift change does; the drawer holds the
        // cash part. Now and then the count comes out a little short, with a note.
        const double short_ = Chance(0.08) ? Uniform(1, 5) * 5000 : 0;
        // The row of the opening save, now carrying its id and Closing, goes to the second save.
        row.Id = gantiShift;
        row.Closing = true;
        row.TglAkhir = end.date();
        row.JamAkhir = end.time();
        // Opening balance 500000 plus every fare; JumlahKas holds only the cash counted.
        row.SaldoAkhir = row.SaldoAwal + takings;
        row.JumlahKas = row.SaldoAwal + drawer - short_;
        row.Catatan = short_ > 0 ? QStringLiteral("Kas kurang %1").arg(short_, 0, 'f', 0)
                                 : QStringLiteral("Serah terima lancar");
        row.NextUser = next.User;
        row.NextNama = next.Nama.left(30);
        SaveGantiShift(row);
    }

    TDemoOptions FOptions;
    QDateTime FNow;
    // A reference: the sink must outlive the generator, as it does within SeedDemo.
    const TStatusSink& FSink;
    // Seeded from options.Seed in the constructor.
    std::mt19937 FRandom;
    TDemoResult FResult;
    QList<TShiftDef> FShifts;
    QList<int> FTerminals;
    QList<TCashier> FCashiers;
    QList<TTaxi> FTaxis;
    QList<TFare> FFares;
    QMap<int, double> FPrice;
};

} // namespace

// Counts every stored hire, demo or not.
int StoredHireCount()
{
    return Int(QStringLiteral("select count(*) from sewa"));
}

// Each call builds a new generator, so no state carries over between runs.
TDemoResult SeedDemo(const TDemoOptions& options, const TStatusSink& sink)
{
    return TGenerator(options, sink).Run();
}
