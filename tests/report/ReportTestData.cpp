/*
 * Builds fixed, repeatable fixtures for the report layout tests and checks their output. The
 * fixtures are synthetic result sets shaped like each stored procedure's output, a one-row
 * receipt, a company dataset with a drawn logo, and a standard set of report variables.
 * procedureRows makes one Record per row with hire or cashierShift, orders the records with
 * sortKey, and then reads each record through the (column name, record key) pairs of fixedColumns,
 * followed by one value per party. layOperationalReport puts a main dataset, the Company dataset
 * and the standard variables into a ReportData, then lays out a sample template under the clock
 * from fixedNow. compareGolden and documentDifference turn output into a message that is empty on
 * a match.
 */
#include "ReportTestData.h"

#include "ReportLayout.h"
#include "ReportXml.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace reporttest {

// A fixed "now" keeps printed times and dates the same from run to run, so golden output does not
// drift with the wall clock.
QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 1, 18), QTime(14, 30, 5));
}

// The percentages add up to 100 (20+10+10+10+50). Each party becomes one trailing column, named
// after the party, that holds the row's share.
QList<Party> seedParties()
{
    return {{QStringLiteral("Fee Driver"), 20},
            {QStringLiteral("Operasional"), 10},
            {QStringLiteral("Lumera"), 10},
            {QStringLiteral("Angkasa Pura"), 10},
            {QStringLiteral("Pemilik Unit"), 50}};
}

namespace {

// A result column: its name and the key of its value in a generated record (the same name
// unless two columns of one name hold different things, such as k2.idkaryawan).
using Column = QPair<QString, QString>;

// Each column reads its value from the record key of its own name.
QList<Column> columns(const QStringList& names)
{
    QList<Column> result;
    for (const QString& name : names)
        result.append({name, name});
    return result;
}

// A key written "prefix.column" keeps apart two columns of the same name taken from different
// tables. qualified strips the prefix for the column name but keeps the full key for the lookup.
const QStringList kPembagian = {"idpembagian", "nama", "persentase", "tgledit", "rupiah"};
const QStringList kSewa = {
    "nosewa", "tglsewa", "idpelanggan", "idtaksi",    "idsopir",      "idterminal", "idtujuan",
    "tarif",  "idshift", "idkaryawan",  "idsales",    "iduser",       "literbbm",   "hargaperliter",
    "addon",  "bayar",   "sw.tgledit",  "jenistarif", "idgantishift", "transfer",   "cash"};
const QStringList kGantiShift = {"idgantishift", "idkomputer",       "g.iduser",       "g.idshift",
                                 "g.idterminal", "tglawal",          "jamawal",        "saldoawal",
                                 "tglakhir",     "jamakhir",         "saldoakhir",     "jumlahkas",
                                 "catatan",      "nextshift_iduser", "nextshift_nama", "shiftopen"};

// Keys written "table.column" name the column "column".
QList<Column> qualified(const QStringList& keys)
{
    QList<Column> result;
    for (const QString& key : keys)
        result.append({key.section(QLatin1Char('.'), -1), key});
    return result;
}

// sw.* of a cashier shift's row: the values of one of its hires, kept apart from g.*.
QList<Column> ofShiftHire(const QStringList& keys)
{
    QList<Column> result;
    // For example, "sw.tgledit" gives column "tgledit" read from key "sw:sw.tgledit", and "tarif"
    // is read from "sw:tarif". cashierShift stores its first hire's values under these "sw:" keys.
    for (const QString& key : keys)
        result.append({key.section(QLatin1Char('.'), -1), QStringLiteral("sw:") + key});
    return result;
}

QList<Column> perHire(const QStringList& afterSopir, const QStringList& afterUser)
{
    // The column order is the party table, then the hire table, then the joined names. afterSopir
    // goes right after idsopir, and afterUser goes last, after namauser.
    QList<Column> result = qualified(kPembagian) + qualified(kSewa) +
                           columns({"namapelanggan", "idtaksi", "notaksi", "nopolisi", "idsopir"}) +
                           columns(afterSopir) +
                           columns({"namasopir", "idterminal", "namaterminal", "idtujuan",
                                    "namatujuan", "idkaryawan", "namakaryawan"});
    result.append({QStringLiteral("idkaryawan"), QStringLiteral("idsales")}); // k2
    result += columns({"namasales", "idzona", "namazona", "idshift", "namashift", "namauser"}) +
              columns(afterUser);
    return result;
}

QList<Column> fixedColumns(Procedure procedure)
{
    // LapSewa, PerKasir and PerTaksi share one layout. PerSopir adds nosopir, and PerUnit adds the
    // taxi type and owner at the end. The two shift procedures differ only in transfer2 and
    // kasseharusnya2.
    switch (procedure) {
    case Procedure::LapSewa:
    case Procedure::PerKasir:
    case Procedure::PerTaksi:
        return perHire({}, {});
    case Procedure::PerSopir:
        return perHire({"nosopir"}, {});
    case Procedure::PerUnit:
        return perHire({}, {"namajenistaksi", "namapemilik"});
    case Procedure::IncomeOwner: {
        QList<Column> result =
            qualified(kPembagian) + qualified(kSewa) + qualified(kGantiShift) +
            columns({"namapemilik", "namapelanggan", "idtaksi", "idpemilik", "notaksi", "nopolisi",
                     "idsopir", "namasopir", "idterminal", "namaterminal", "idtujuan", "namatujuan",
                     "idkaryawan", "namakaryawan"});
        result.append({QStringLiteral("idkaryawan"), QStringLiteral("idsales")});
        return result + columns({"namasales", "idzona", "namazona", "idjenistaksi", "jenistaksi",
                                 "idshift", "namashift", "namauser", "TotalBBM", "Total"});
    }
    case Procedure::GantiShift:
        return qualified(kGantiShift) + ofShiftHire(kSewa) +
               qualified({"namauser", "g.iduser", "namakaryawan", "k.idkaryawan", "namaterminal",
                          "namashift", "namanextuser", "bayar2", "saldoakhir2", "TotalBBM",
                          "Total"});
    case Procedure::NotaEndShift:
        return qualified(kGantiShift) + ofShiftHire(kSewa) +
               qualified({"namauser", "g.iduser", "namakaryawan", "k.idkaryawan", "namaterminal",
                          "namashift", "namanextuser", "bayar2", "saldoakhir2", "transfer2",
                          "kasseharusnya2", "TotalBBM", "Total"});
    }
    // Reached only for a value outside the listed enumerators; it yields no columns.
    return {};
}

QString pick(const char* const* names, int count, int index, const char* pattern)
{
    // count must be the size of names. Past the end, a numbered name is made from pattern:
    // pick(kDrivers, 10, 12, "Sopir %1") gives "Sopir 0013", with the index made 1-based and
    // padded to four digits.
    if (index < count) return QString::fromUtf8(names[index]);
    return QString::fromLatin1(pattern).arg(index + 1, 4, 10, QLatin1Char('0'));
}

const char* const kDrivers[] = {
    "Agus Salim",    "Bambang Sutrisno", "Cahyo Wibowo",   "Dedi Kurniawan", "Eko Prasetyo",
    "Fajar Nugroho", "Gunawan Hadi",     "Hendra Saputra", "Imam Syafii",    "Joko Susilo"};
const char* const kCashiers[] = {"Ani Rahmawati", "Budi Santoso", "Citra Dewi", "Dian Lestari",
                                 "Eka Putri"};
const char* const kOwners[] = {"Citra Lestari", "Dedi Santoso", "H. Mulyono", "Koperasi Bandara",
                               "Rina Wati"};
const char* const kShifts[] = {"Pagi", "Siang", "Malam"};
const char* const kTerminals[] = {"T1A", "T1B", "T2"};
const char* const kTypes[] = {"Avanza", "Innova", "Xenia"};
struct Destination
{
    const char* Name;
    const char* Zone;
};
const Destination kDestinations[] = {{"Surabaya & Sidoarjo", "Zona 1"},
                                     {"Juanda - Gubeng", "Zona 1"},
                                     {"Malang Kota", "Zona 3"},
                                     {"Tretes", "Zona 3"},
                                     {"Gresik", "Zona 2"},
                                     {"Pasuruan (Bangil)", "Zona 2"}};

using Record = QHash<QString, QVariant>;

// One hire; `group` is the key of the procedure's grouping, the rest varies with the index.
Record hire(Procedure procedure, int i, int group, const QList<Party>& parties)
{
    // A field the procedure groups by comes from group; all others are mixed from i. For i = 4:
    // driver (31)%9=4, taxi 21%12=9, cashier 1, shift 1, day 44%28=16, terminal 2.
    const int driver = procedure == Procedure::PerSopir ? group : (i * 7 + 3) % 9;
    const int taxi = procedure == Procedure::PerTaksi || procedure == Procedure::PerUnit
                         ? group
                         : (i * 5 + 1) % 12;
    const int cashier = procedure == Procedure::PerKasir ? group : (i / 3) % 4;
    const int shift = procedure == Procedure::LapSewa ? group : i % 3;
    const int day = procedure == Procedure::IncomeOwner ? group : (i * 11) % 28;
    const int terminal = (i / 2) % 3;
    const Destination& destination = kDestinations[i % 6];
    Record r;
    const QString notaksi = QString::number(100 + taxi);
    // day % 31 keeps the date inside January even when group is large. The hour runs from 6 to 20
    // and the minute from 0 to 59.
    const QDateTime when(QDate(2026, 1, 1 + day % 31), QTime(6 + (i % 15), (i * 7) % 60));
    // The first arg fills %1 and %2, and the second fills %3. For i = 4 (17 January, taxi 9) this
    // gives "KDL/260117/109-005".
    r[QStringLiteral("nosewa")] = QStringLiteral("KDL/%1/%2-%3")
                                      .arg(when.toString(QStringLiteral("yyMMdd")), notaksi)
                                      .arg(i + 1, 3, 10, QLatin1Char('0'));
    r[QStringLiteral("tglsewa")] = when;
    r[QStringLiteral("idpelanggan")] = 1;
    r[QStringLiteral("namapelanggan")] = QStringLiteral("Umum");
    r[QStringLiteral("idtaksi")] = taxi + 1;
    r[QStringLiteral("notaksi")] = notaksi;
    r[QStringLiteral("nopolisi")] = QStringLiteral("L %1 UT").arg(1000 + taxi * 37);
    r[QStringLiteral("idjenistaksi")] = taxi % 3 + 1;
    r[QStringLiteral("namajenistaksi")] = QString::fromLatin1(kTypes[taxi % 3]);
    r[QStringLiteral("jenistaksi")] = QString::fromLatin1(kTypes[taxi % 3]);
    r[QStringLiteral("idpemilik")] = taxi % 5 + 1;
    r[QStringLiteral("namapemilik")] = QString::fromLatin1(kOwners[taxi % 5]);
    r[QStringLiteral("idsopir")] = driver + 1;
    r[QStringLiteral("nosopir")] = QStringLiteral("S%1").arg(driver + 1, 3, 10, QLatin1Char('0'));
    r[QStringLiteral("namasopir")] = pick(kDrivers, 10, driver, "Sopir %1");
    r[QStringLiteral("idterminal")] = terminal + 1;
    r[QStringLiteral("namaterminal")] = QString::fromLatin1(kTerminals[terminal]);
    r[QStringLiteral("idtujuan")] = i % 6 + 1;
    r[QStringLiteral("namatujuan")] = QString::fromUtf8(destination.Name);
    // Reads the sixth character of the zone name as a digit, so "Zona 3" gives 3. This needs every
    // zone name to be "Zona " followed by one digit.
    r[QStringLiteral("idzona")] = destination.Zone[5] - '0';
    r[QStringLiteral("namazona")] = QString::fromLatin1(destination.Zone);
    r[QStringLiteral("idkaryawan")] = cashier + 1;
    r[QStringLiteral("namakaryawan")] = pick(kCashiers, 5, cashier, "Kasir %1");
    r[QStringLiteral("iduser")] = cashier + 2;
    // Only the cashier's first word is kept, so "Budi Santoso" gives "Budi".
    r[QStringLiteral("namauser")] = pick(kCashiers, 5, cashier, "Kasir %1").section(' ', 0, 0);
    // Every fourth hire has a sales person. Those same hires are paid wholly by transfer below,
    // and all the others in cash.
    r[QStringLiteral("idsales")] = i % 4 == 0 ? QVariant(7) : QVariant();
    r[QStringLiteral("namasales")] =
        i % 4 == 0 ? QVariant(QStringLiteral("Sales Eka")) : QVariant();
    r[QStringLiteral("idshift")] = shift + 1;
    r[QStringLiteral("namashift")] = pick(kShifts, 3, shift, "Tambahan %1");
    r[QStringLiteral("jenistarif")] =
        i % 10 == 9 ? QStringLiteral("Tawar") : QStringLiteral("Zona");
    // The hire's cashier shift (g.* of the owner income).
    r[QStringLiteral("idgantishift")] = shift + 1;
    r[QStringLiteral("idkomputer")] = QStringLiteral("KASIR-1");
    r[QStringLiteral("g.iduser")] = cashier + 2;
    r[QStringLiteral("g.idshift")] = shift + 1;
    r[QStringLiteral("g.idterminal")] = terminal + 1;
    r[QStringLiteral("tglawal")] = when.date();
    r[QStringLiteral("jamawal")] = QStringLiteral("06:00:00");
    r[QStringLiteral("saldoawal")] = 200000.0;
    r[QStringLiteral("shiftopen")] = 0;
    // For i = 4: tarif = 75000 + 4*12500 = 125000. i%5 is 4, so the addon is (4%4)*5000 = 0 and
    // there is no fuel. For i = 3 the addon is Null, and bayar still counts it as 0.
    const double tarif = 75000 + (i % 9) * 12500;
    const QVariant addon = i % 5 == 3 ? QVariant() : QVariant(double((i % 4) * 5000));
    const bool fuel = i % 5 != 4;
    const double litres = 5 + i % 3;
    // Taxis of type index 1 buy fuel at 6800 a litre; every other type pays 10000.
    const double price = taxi % 3 == 1 ? 6800.0 : 10000.0;
    r[QStringLiteral("tarif")] = tarif;
    r[QStringLiteral("addon")] = addon;
    r[QStringLiteral("literbbm")] = fuel ? QVariant(int(litres)) : QVariant();
    r[QStringLiteral("hargaperliter")] = fuel ? QVariant(price) : QVariant();
    const double total = tarif + addon.toDouble();
    r[QStringLiteral("bayar")] = total;
    r[QStringLiteral("transfer")] = i % 4 == 0 ? total : 0.0;
    r[QStringLiteral("cash")] = i % 4 == 0 ? 0.0 : total;
    r[QStringLiteral("sw.tgledit")] = when;
    r[QStringLiteral("TotalBBM")] = fuel ? QVariant(litres * price) : QVariant();
    // As in SQL, a Null addon makes the row's Total Null, even though bayar still holds the
    // tariff.
    r[QStringLiteral("Total")] = addon.isNull() ? QVariant() : QVariant(total);
    // p.*: the hires are crossed with the parties and grouped, one party row's values stay.
    r[QStringLiteral("idpembagian")] = 1;
    r[QStringLiteral("nama")] = parties.isEmpty() ? QVariant() : QVariant(parties.first().Name);
    r[QStringLiteral("persentase")] =
        parties.isEmpty() ? QVariant() : QVariant(parties.first().Percent);
    r[QStringLiteral("tgledit")] = QDateTime(QDate(2025, 12, 1), QTime(8, 0));
    r[QStringLiteral("rupiah")] = 0.0;
    // Each share is the tariff net of fuel, split by percent. For i = 0 (taxi 1, 5 litres at
    // 6800): (75000 - 34000) / 100 * 20 = 8200 for the first party. Hires without fuel get Null
    // shares.
    for (int p = 0; p < parties.size(); ++p)
        r[QStringLiteral("party:%1").arg(p)] =
            fuel ? QVariant((tarif - litres * price) / 100 * parties.at(p).Percent) : QVariant();
    return r;
}

// The cashier shift `s`: its row with the sums over its hires (none for every seventh).
Record cashierShift(int s, int group, const QList<Party>& parties)
{
    // One shift in seven (s%7 == 6) has no hires; the rest have 3 to 12. For example, s = 1 gives
    // 3 + 5 = 8.
    const int hires = s % 7 == 6 ? 0 : 3 + (s * 5) % 10;
    const int shift = group;
    const int cashier = s % 4;
    Record r;
    r[QStringLiteral("idgantishift")] = s + 1;
    r[QStringLiteral("idkomputer")] = QStringLiteral("KASIR-%1").arg(s % 2 + 1);
    r[QStringLiteral("g.iduser")] = cashier + 2;
    r[QStringLiteral("g.idshift")] = shift + 1;
    r[QStringLiteral("g.idterminal")] = s % 3 + 1;
    const QDate day(2026, 1, 1 + s % 28);
    // Shifts start at 06:00, 14:00 or 22:00 and end 8 hours less a minute later. The 22:00 shift
    // therefore ends at 05:59 the next day, which is why tglakhir moves forward a day.
    const QTime start(6 + 8 * (shift % 3), 0);
    r[QStringLiteral("tglawal")] = day;
    r[QStringLiteral("jamawal")] = start.toString(QStringLiteral("HH:mm:ss"));
    r[QStringLiteral("tglakhir")] = shift % 3 == 2 ? day.addDays(1) : day;
    r[QStringLiteral("jamakhir")] =
        start.addSecs(8 * 3600 - 60).toString(QStringLiteral("HH:mm:ss"));
    const double saldoawal = 200000 + (s % 3) * 50000;
    r[QStringLiteral("saldoawal")] = saldoawal;
    r[QStringLiteral("catatan")] =
        s % 5 == 0 ? QVariant(QStringLiteral("Serah terima lengkap")) : QVariant(QString());
    // The next shift's user is the following cashier, wrapping over the four cashier indices used
    // here.
    r[QStringLiteral("nextshift_iduser")] = (s + 1) % 4 + 2;
    r[QStringLiteral("nextshift_nama")] = pick(kCashiers, 5, (s + 1) % 4, "Kasir %1");
    r[QStringLiteral("shiftopen")] = 0;
    r[QStringLiteral("namauser")] = pick(kCashiers, 5, cashier, "Kasir %1").section(' ', 0, 0);
    r[QStringLiteral("namakaryawan")] = pick(kCashiers, 5, cashier, "Kasir %1");
    r[QStringLiteral("k.idkaryawan")] = cashier + 1;
    r[QStringLiteral("namaterminal")] = QString::fromLatin1(kTerminals[s % 3]);
    r[QStringLiteral("namashift")] = pick(kShifts, 3, shift, "Tambahan %1");
    r[QStringLiteral("namanextuser")] =
        pick(kCashiers, 5, (s + 1) % 4, "Kasir %1").section(' ', 0, 0);
    // The sums as the server makes them: SUM skips Null, a sum of nothing is Null.
    double tarif = 0, addon = 0, fuelCost = 0, bayar = 0, transfer = 0, drawer = 0;
    bool anyAddon = false, anyFuel = false;
    QList<double> shares(parties.size(), 0);
    Record first;
    for (int h = 0; h < hires; ++h) {
        // Hire indices s*20+h never overlap between shifts, because h stays below 12. group 0 is
        // passed in, but GantiShift takes no field from it, so every field varies with the index.
        const Record one = hire(Procedure::GantiShift, s * 20 + h, 0, parties);
        // With no hires, first stays empty, and every "sw:" value below is an empty QVariant.
        if (h == 0) first = one;
        tarif += one.value(QStringLiteral("tarif")).toDouble();
        bayar += one.value(QStringLiteral("bayar")).toDouble();
        transfer += one.value(QStringLiteral("transfer")).toDouble();
        // What stayed in the drawer: nothing of a hire paid by transfer alone.
        if (one.value(QStringLiteral("bayar")).toDouble() > 0)
            drawer += one.value(QStringLiteral("tarif")).toDouble() +
                      one.value(QStringLiteral("addon")).toDouble() -
                      one.value(QStringLiteral("transfer")).toDouble();
        if (!one.value(QStringLiteral("addon")).isNull()) {
            anyAddon = true;
            addon += one.value(QStringLiteral("addon")).toDouble();
        }
        if (!one.value(QStringLiteral("TotalBBM")).isNull()) {
            anyFuel = true;
            fuelCost += one.value(QStringLiteral("TotalBBM")).toDouble();
            for (int p = 0; p < parties.size(); ++p)
                shares[p] += one.value(QStringLiteral("party:%1").arg(p)).toDouble();
        }
    }
    for (const QString& key : kSewa)
        r[QStringLiteral("sw:") + key] = first.value(key);
    // Total is Null when the shift has no hires or when every hire's addon is Null. Otherwise it
    // is the sum of tariffs plus the non-Null addons. saldoakhir2 and saldoakhir read a Null total
    // as 0.
    const QVariant total = hires && anyAddon ? QVariant(tarif + addon) : QVariant();
    r[QStringLiteral("bayar2")] = hires ? QVariant(bayar) : QVariant();
    r[QStringLiteral("saldoakhir2")] = saldoawal + total.toDouble();
    r[QStringLiteral("transfer2")] = transfer;
    r[QStringLiteral("kasseharusnya2")] = saldoawal + drawer;
    r[QStringLiteral("TotalBBM")] = anyFuel ? QVariant(fuelCost) : QVariant();
    r[QStringLiteral("Total")] = total;
    r[QStringLiteral("saldoakhir")] = saldoawal + total.toDouble();
    // Most counts match; some are short or over by a little.
    const double difference = s % 6 == 1 ? -5000 : s % 6 == 4 ? 2000 : 0;
    r[QStringLiteral("jumlahkas")] = saldoawal + total.toDouble() + difference;
    for (int p = 0; p < parties.size(); ++p)
        r[QStringLiteral("party:%1").arg(p)] = anyFuel ? QVariant(shares.at(p)) : QVariant();
    return r;
}

QString sortKey(Procedure procedure, const Record& r)
{
    // The keys are compared as strings, so numbers are zero-padded to sort in numeric order.
    // LapSewa gives "0002|<ISO time>|<nosewa>", and the shift procedures give "0002|000015"
    // (shift, then shift row id).
    const QString nosewa = r.value(QStringLiteral("nosewa")).toString();
    switch (procedure) {
    case Procedure::LapSewa:
        return QStringLiteral("%1|%2|%3")
            .arg(r.value(QStringLiteral("idshift")).toInt(), 4, 10, QLatin1Char('0'))
            .arg(r.value(QStringLiteral("tglsewa")).toDateTime().toString(Qt::ISODate), nosewa);
    case Procedure::PerKasir:
        return r.value(QStringLiteral("namauser")).toString() + QLatin1Char('|') + nosewa;
    case Procedure::PerSopir:
        return r.value(QStringLiteral("namasopir")).toString() + QLatin1Char('|') + nosewa;
    case Procedure::PerTaksi:
    case Procedure::PerUnit:
        return r.value(QStringLiteral("notaksi")).toString() + QLatin1Char('|') + nosewa;
    case Procedure::IncomeOwner:
        return nosewa;
    case Procedure::GantiShift:
    case Procedure::NotaEndShift:
        return QStringLiteral("%1|%2")
            .arg(r.value(QStringLiteral("g.idshift")).toInt(), 4, 10, QLatin1Char('0'))
            .arg(r.value(QStringLiteral("idgantishift")).toInt(), 6, 10, QLatin1Char('0'));
    }
    // Reached only for a value outside the listed enumerators.
    return nosewa;
}

} // namespace

QString procedureName(Procedure procedure)
{
    // The stored procedure name whose result set each value stands for; a value outside the listed
    // enumerators gives an empty string.
    switch (procedure) {
    case Procedure::LapSewa:
        return QStringLiteral("sp_lapsewaperiode");
    case Procedure::PerKasir:
        return QStringLiteral("sp_lapsewaperkasir");
    case Procedure::PerSopir:
        return QStringLiteral("sp_lapsewapersopir");
    case Procedure::PerTaksi:
        return QStringLiteral("sp_lapsewapertaksi");
    case Procedure::PerUnit:
        return QStringLiteral("sp_lapsewaperunit");
    case Procedure::IncomeOwner:
        return QStringLiteral("sp_lapincomeowner");
    case Procedure::GantiShift:
        return QStringLiteral("sp_lapgantishift");
    case Procedure::NotaEndShift:
        return QStringLiteral("sp_notaendshift");
    }
    return QString();
}

QStringList procedureColumns(Procedure procedure, const QList<Party>& parties)
{
    // The fixed names come first, then one name per party, in the same order procedureRows fills
    // the values. A duplicated fixed name, such as idkaryawan, appears twice.
    QStringList names;
    for (const Column& column : fixedColumns(procedure))
        names << column.first;
    for (const Party& party : parties)
        names << party.Name;
    return names;
}

ReportMemorySource procedureRows(Procedure procedure, int rows, int groups,
                                 const QList<Party>& parties)
{
    QList<Record> records;
    records.reserve(rows);
    const bool perShift =
        procedure == Procedure::GantiShift || procedure == Procedure::NotaEndShift;
    for (int i = 0; i < rows; ++i) {
        // Rows are split into runs of near-equal size, one run per group. For rows = 10 and groups
        // = 3, rows 0–3 get group 0, rows 4–6 group 1 and rows 7–9 group 2. The qint64 product
        // avoids overflow, and qMax guards against rows = 0.
        const int group = int((qint64(i) * groups) / qMax(1, rows));
        records.append(perShift ? cashierShift(i, group, parties)
                                : hire(procedure, i, group, parties));
    }
    // A stable sort puts rows in the order the report groups them, and keeps generation order
    // among rows whose keys tie.
    std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        return sortKey(procedure, a) < sortKey(procedure, b);
    });
    const QList<Column> fixed = fixedColumns(procedure);
    ReportMemorySource source(procedureColumns(procedure, parties));
    source.reserve(rows);
    for (const Record& record : records) {
        QVariantList row;
        row.reserve(fixed.size() + parties.size());
        for (const Column& column : fixed)
            row << record.value(column.second);
        for (int p = 0; p < parties.size(); ++p)
            row << record.value(QStringLiteral("party:%1").arg(p));
        source.addRow(row);
    }
    return source;
}

ReportMemorySource hires(int rows, int drivers)
{
    // The per-driver result set with drivers groups and no party columns passed.
    return procedureRows(Procedure::PerSopir, rows, drivers);
}

ReportMemorySource receiptRow()
{
    // One receipt row; the values are given in the same order as the column names.
    ReportMemorySource source(
        {"nosewa",    "tglsewa",       "waktusewa",      "notaksi",      "nopolisi",  "namataksi",
         "namasopir", "namatujuan",    "namazona",       "tarif",        "addon",     "cash",
         "transfer",  "terbilang",     "namakaryawan",   "namaterminal", "namashift", "ijenistarif",
         "literbbm",  "hargaperliter", "jenisbahanbakar"});
    source.addRow({QStringLiteral("KDL/260118/107-012"),
                   QDateTime(QDate(2026, 1, 18), QTime(9, 41, 7)),
                   QStringLiteral("09:41:07"),
                   QStringLiteral("107"),
                   QStringLiteral("L 1844 UT"),
                   QStringLiteral("Avanza"),
                   QStringLiteral("Hendra Saputra"),
                   QStringLiteral("Surabaya Barat (Citraland, Lontar, Benowo dan sekitarnya)"),
                   QStringLiteral("Zona 3"),
                   185000.0,
                   15000.0,
                   150000.0,
                   50000.0,
                   QStringLiteral("dua ratus ribu"),
                   QStringLiteral("Sri Wahyuni"),
                   QStringLiteral("T1A"),
                   QStringLiteral("Pagi"),
                   qlonglong(1),
                   qlonglong(6),
                   6800.0,
                   QStringLiteral("Pertalite")});
    return source;
}

QByteArray logoJpeg()
{
    // Draws a blue rectangle with a yellow circle on a white 240 by 120 image. It is encoded in
    // memory as a JPEG at quality 90 and used as the company's Logo.
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 80, 160));
    painter.drawRect(10, 10, 220, 100);
    painter.setBrush(QColor(250, 200, 0));
    painter.drawEllipse(QPoint(120, 60), 40, 40);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

ReportMemorySource company()
{
    // The name, address and phone match the variables set in setStandardVariables.
    ReportMemorySource source({"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Logo"});
    source.addRow({QStringLiteral("PT Sorvana Taksi Bandara"),
                   QStringLiteral("Jl. Raya Juanda No. 1, Sidoarjo"), QStringLiteral("031-8668000"),
                   logoJpeg()});
    return source;
}

void setStandardVariables(ReportData& data)
{
    // Tgl1/Tgl2 and Tanggal1/Tanggal2 both span January 2026. Judul is set to the per-driver title
    // whatever template is later laid out.
    data.setVariable(QStringLiteral("NamaPerusahaan"), QStringLiteral("PT Sorvana Taksi Bandara"));
    data.setVariable(QStringLiteral("AlamatPerusahaan"),
                     QStringLiteral("Jl. Raya Juanda No. 1, Sidoarjo"));
    data.setVariable(QStringLiteral("TelpPerusahaan"), QStringLiteral("031-8668000"));
    data.setVariable(QStringLiteral("Judul"), QStringLiteral("Laporan Rekap Per Sopir"));
    data.setVariable(QStringLiteral("Tgl1"), QDate(2026, 1, 1));
    data.setVariable(QStringLiteral("Tgl2"), QDate(2026, 1, 31));
    data.setVariable(QStringLiteral("Tanggal1"), QDate(2026, 1, 1));
    data.setVariable(QStringLiteral("Tanggal2"), QDate(2026, 1, 31));
    data.setVariable(QStringLiteral("NamaUser"), QStringLiteral("Administrator"));
    data.setVariable(QStringLiteral("CetakUlang"), QString()); // a receipt's first print
}

QString templatePath(const QString& name)
{
    // SORVANA_SOURCE_DIR must be a string literal, because it is joined to the path at compile
    // time.
    return QStringLiteral(SORVANA_SOURCE_DIR "/report/") + name;
}

ReportTemplate sampleTemplate(const QString& name)
{
    return ReportXml::load(templatePath(name));
}

QString compareGolden(const QString& name, const QString& actual)
{
    const QString path = QStringLiteral(SORVANA_SOURCE_DIR "/tests/report/golden/") + name;
    // With SORVANA_UPDATE_GOLDEN set to 1, the golden file is rewritten from actual and the check
    // passes. It returns empty even when the file cannot be opened.
    if (qEnvironmentVariableIntValue("SORVANA_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(actual.toUtf8());
        return QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("golden file %1 missing").arg(path);
    const QStringList expected = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    // Compares line by line over the longer of the two lists. QStringList::value gives an empty
    // string past the end, so an extra or missing line shows up against "". The first mismatch is
    // reported with a 1-based line number.
    for (int i = 0; i < qMax(expected.size(), got.size()); ++i) {
        if (expected.value(i) != got.value(i))
            return QStringLiteral("line %1:\n  expected: %2\n  actual:   %3")
                .arg(i + 1)
                .arg(expected.value(i), got.value(i));
    }
    return QString();
}

QString scratchDir()
{
    // The directory name carries the application's name and process id, so test programs running
    // at the same time do not share it. mkpath creates it if it is missing.
    const QString dir = QDir::tempPath() + QStringLiteral("/sorvana-report-") +
                        QCoreApplication::applicationName() + QLatin1Char('-') +
                        QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    return dir;
}

ReportDocument layDriverReport(const ReportMemorySource& rows, const ReportMemorySource& company)
{
    // Lays out the per-driver template with the default thread setting.
    return layOperationalReport(QStringLiteral("LapRekapPerSopir.fr3"), rows, company);
}

QString documentDifference(const ReportDocument& actual, const ReportDocument& expected)
{
    // Checks the page count, then each page's item count, then each item's fields in turn. It
    // returns the first mismatch, with a 1-based page number and a 0-based item index, and an
    // empty string when the documents match.
    if (actual.Pages.size() != expected.Pages.size())
        return QStringLiteral("%1 pages, expected %2")
            .arg(actual.Pages.size())
            .arg(expected.Pages.size());
    for (qsizetype p = 0; p < expected.Pages.size(); ++p) {
        const QList<ReportItem>& mine = actual.Pages.at(p).Items;
        const QList<ReportItem>& theirs = expected.Pages.at(p).Items;
        if (mine.size() != theirs.size())
            return QStringLiteral("page %1: %2 items, expected %3")
                .arg(p + 1)
                .arg(mine.size())
                .arg(theirs.size());
        for (qsizetype i = 0; i < mine.size(); ++i) {
            const ReportItem& a = mine.at(i);
            const ReportItem& b = theirs.at(i);
            // Mismatching lines are shown joined with " / ", together with each item's style
            // Object.
            if (a.Rect != b.Rect || a.lineList() != b.lineList() ||
                a.style().Font != b.style().Font || a.style().Object != b.style().Object ||
                a.LineHeight != b.LineHeight || a.TextTop != b.TextTop ||
                a.Truncated != b.Truncated || a.BandSerial != b.BandSerial || a.Row != b.Row ||
                a.Value != b.Value)
                return QStringLiteral("page %1, item %2 (%3): \"%4\", expected %5: \"%6\"")
                    .arg(p + 1)
                    .arg(i)
                    .arg(a.style().Object, a.joinedLines(u" / "), b.style().Object,
                         b.joinedLines(u" / "));
        }
    }
    return QString();
}

ReportDocument layOperationalReport(const QString& templateName, const ReportDataSource& rows,
                                    const ReportMemorySource& company, int threads)
{
    ReportData data;
    // The rows become the main dataset under the name LapOperasional, and the company rows become
    // the dataset named Company.
    data.setMain(&rows, QStringLiteral("LapOperasional"));
    data.addDataset(QStringLiteral("Company"), &company);
    setStandardVariables(data);
    // The layout keeps references to the template and the data: both must outlive it.
    const ReportTemplate report = sampleTemplate(templateName);
    ReportLayout layout(report, data);
    // The clock is fixed before run, so the dates and times printed in the document match
    // fixedNow. A threads value of 0 or less leaves the layout's own thread setting in place.
    layout.setNow(fixedNow());
    if (threads > 0) layout.setThreads(threads, 1);
    return layout.run();
}

} // namespace reporttest
