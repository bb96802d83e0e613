// The stored routines on a small fixture: terbilang, sp_kode and the report procedures.

#include "ArConnection.h"
#include "DBCreate.h"
#include "DBFixture.h"
#include "DBUpgrade.h"
#include "TestServer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Party column titles that the reports are expected to end with, in this order.
// partiesAddUpToNetFare sums these five columns for each hire and checks Fee Driver at 20% and
// Pemilik Unit at 50% of the net fare.
const QStringList kParties = {"Fee Driver", "Operasional", "Lumera", "Angkasa Pura",
                              "Pemilik Unit"};
// Expected pembagian columns, which open every per-hire report and the owner report.
const QStringList kPembagian = {"idpembagian", "nama", "persentase", "tgledit", "rupiah"};
// Expected sewa columns in table order, repeated in every report's expected list.
const QStringList kSewa = {
    "nosewa", "tglsewa", "idpelanggan", "idtaksi",    "idsopir",      "idterminal", "idtujuan",
    "tarif",  "idshift", "idkaryawan",  "idsales",    "iduser",       "literbbm",   "hargaperliter",
    "addon",  "bayar",   "tgledit",     "jenistarif", "idgantishift", "transfer",   "cash"};
// Expected gantishift columns, which open the shift reports and follow sewa in the owner report.
const QStringList kGantiShift = {"idgantishift", "idkomputer",       "iduser",         "idshift",
                                 "idterminal",   "tglawal",          "jamawal",        "saldoawal",
                                 "tglakhir",     "jamakhir",         "saldoakhir",     "jumlahkas",
                                 "catatan",      "nextshift_iduser", "nextshift_nama", "shiftopen"};

// Builds the expected column list for the per-hire reports. afterSopir goes right after idsopir
// (sp_lapsewapersopir passes nosopir), and afterUser goes after namauser (sp_lapsewaperunit passes
// namajenistaksi and namapemilik). Names such as idtaksi and idkaryawan appear twice on purpose,
// because the comparison uses the raw field names from the result set.
QStringList PerHire(const QStringList& afterSopir, const QStringList& afterUser)
{
    return kPembagian + kSewa +
           QStringList{"namapelanggan", "idtaksi", "notaksi", "nopolisi", "idsopir"} + afterSopir +
           QStringList{"namasopir",  "idterminal",   "namaterminal", "idtujuan",  "namatujuan",
                       "idkaryawan", "namakaryawan", "idkaryawan",   "namasales", "idzona",
                       "namazona",   "idshift",      "namashift",    "namauser"} +
           afterUser + kParties;
}

// Expected columns for sp_lapgantishift: the shift, its hires, the shift's sums, then the parties.
QStringList PerShift()
{
    return kGantiShift + kSewa +
           QStringList{"namauser",     "iduser",    "namakaryawan", "idkaryawan",
                       "namaterminal", "namashift", "namanextuser", "bayar2",
                       "saldoakhir2",  "TotalBBM",  "Total"} +
           kParties;
}

// The receipt also carries the transfers and the cash expected in the drawer, before Total
// so that the parties still follow it.
QStringList NotaEndShift()
{
    // Differs from PerShift only by transfer2 and kasseharusnya2 between saldoakhir2 and TotalBBM.
    return kGantiShift + kSewa +
           QStringList{"namauser",     "iduser",    "namakaryawan", "idkaryawan",
                       "namaterminal", "namashift", "namanextuser", "bayar2",
                       "saldoakhir2",  "transfer2", "kasseharusnya2", "TotalBBM",
                       "Total"} +
           kParties;
}

// Expected columns for sp_lapincomeowner, which adds gantishift columns after sewa and owner and
// taxi-type names before the sums.
QStringList IncomeOwner()
{
    return kPembagian + kSewa + kGantiShift +
           QStringList{"namapemilik", "namapelanggan", "idtaksi",    "idpemilik",    "notaksi",
                       "nopolisi",    "idsopir",       "namasopir",  "idterminal",   "namaterminal",
                       "idtujuan",    "namatujuan",    "idkaryawan", "namakaryawan", "idkaryawan",
                       "namasales",   "idzona",        "namazona",   "idjenistaksi", "jenistaksi",
                       "idshift",     "namashift",     "namauser",   "TotalBBM",     "Total"} +
           kParties;
}

// One result set read fully into memory, with values in each row in the same order as Columns.
struct TResult
{
    QStringList Columns;
    QList<QVariantList> Rows;

    // Finds the column by name. When a name occurs twice, such as idkaryawan, indexOf gives the
    // first occurrence. The name must be present, since an unknown name gives index -1.
    QVariant At(int row, const QString& column) const
    {
        return Rows.at(row).at(Columns.indexOf(column));
    }
    // Returns one column as text for every row, keeping the procedure's row order, so callers can
    // compare order as well as content.
    QStringList Column(const QString& name) const
    {
        QStringList values;
        for (int i = 0; i < Rows.size(); ++i)
            values << At(i, name).toString();
        return values;
    }
};

// Runs one statement, usually a CALL, and copies its first result set only. On an SQL error it
// records a test failure and returns an empty TResult. qFail does not stop the calling test
// function, so later checks there see no columns and no rows.
TResult Call(QSqlDatabase& db, const QString& sql)
{
    TResult result;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        QTest::qFail(qPrintable(sql + ": " + query.lastError().text()), __FILE__, __LINE__);
        return result;
    }
    // The record is taken before any next(), so field names are known even when the procedure
    // returns no rows.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.Columns << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        result.Rows << row;
    }
    return result;
}

} // namespace

// QTest runs these slots in declaration order on one shared database, so the data left by one test
// is seen by the next. withoutParties empties pembagian and is declared last for that reason.
class TestRoutines : public QObject
{
    Q_OBJECT
    QSqlDatabase db;

private slots:
    // Runs once before every other test: it builds the database and inserts the fixture that all
    // expected values below are derived from.
    void initTestCase();
    void terbilang_data();
    void terbilang();
    void terbilangLongest();
    void spKode_data();
    void spKode();
    void reportColumns_data();
    void reportColumns();
    void reportRows_data();
    void reportRows();
    void partiesAddUpToNetFare_data();
    void partiesAddUpToNetFare();
    void revenuePerDayAndTerminal_data();
    void revenuePerDayAndTerminal();
    void notaEndShift();
    void notaEndShiftWithoutHires();
    void lapGantiShift();
    void lapTarif();
    void partyNameWithQuotes();
    void incomeOwnerTaxiType();
    void withoutParties();
};

// Fixture summary: hires A and B fall on 2016-01-05 in gantishift 1. C (01-06) and D (01-07) both
// belong to gantishift 2. A and D run from terminal T1, B and C from T2. Taxi 1 (owner Citra)
// drives A and C, taxi 2 (Dedi) drives B and D. Driver Budi has A and D, driver Agus has B and C.
// Gantishift 3 has no hires.
void TestRoutines::initTestCase()
{
    // A fresh database named for this test program, so runs of other test programs do not share
    // its tables.
    db = CreatedDatabase(testsupport::DatabaseNameForThisProgram());
    ApplyLoginPatches(&db);
    RunIsiMaster(&db);
    // Statements run in this order so that terminals, shifts, taxis, drivers, users, zones,
    // destinations and fares exist before the gantishift and sewa rows that name their ids. User 1
    // is not inserted here, yet the tests expect its name to be Administrator. Hire B has null
    // literbbm and hargaperliter, which the party checks rely on.
    for (const char* sql :
         {"insert into terminal (idterminal, nama) values (1, 'T1'), (2, 'T2')",
          "insert into shift (idshift, nama) values (1, 'Pagi'), (2, 'Malam')",
          "insert into pemilik (idpemilik, noktp, nama) values (1, 'P1', 'Citra'), "
          "(2, 'P2', 'Dedi')",
          "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi) values "
          "(1, '101', 1, 'L 1', 1), (2, '102', 2, 'L 2', 2)",
          "insert into sopir (idsopir, nosopir, nosim, nama) values (1, 'S1', 'M1', 'Budi'), "
          "(2, 'S2', 'M2', 'Agus')",
          "insert into karyawan (idkaryawan, nik, nama) values (1, 'K1', 'Kasir Ani'), "
          "(2, 'K2', 'Sales Eka')",
          "insert into user (iduser, uname, nama, idkaryawan, idlevel) values "
          "(2, 'ani', 'Ani', 1, 1)",
          "insert into zona (idzona, nama, urutan) values (1, 'Dekat', 1), (2, 'Jauh', 2)",
          "insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Juanda'), "
          "(2, 2, 'Malang')",
          "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
          "(1, 1, 1, 2, 100000), (1, 2, 1, 3, 120000), (2, 1, 2, 10, 400000)",
          "insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, "
          "saldoawal, nextshift_iduser) values (1, 2, 1, 1, '2016-01-05', 100000, 1), "
          "(2, 1, 2, 2, '2016-01-06', 0, null), (3, 2, 1, 1, '2016-01-07', 25000, null)",
          "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
          "idtujuan, tarif, idshift, idkaryawan, idsales, iduser, literbbm, hargaperliter, "
          "addon, bayar, idgantishift) values "
          "('A', '2016-01-05 08:00:00', 1, 1, 1, 1, 1, 100000, 1, 1, 2, 2, 2, 7400, 5000, "
          "105000, 1), "
          "('B', '2016-01-05 23:59:59', 1, 2, 2, 2, 1, 80000, 1, 2, null, 1, null, null, 0, "
          "80000, 1), "
          "('C', '2016-01-06 00:00:00', 1, 1, 2, 2, 2, 150000, 2, 1, null, 2, 3, 7400, 0, "
          "150000, 2), "
          "('D', '2016-01-07 10:00:00', 1, 2, 1, 1, 1, 50000, 1, 2, null, 1, 1, 7400, 0, "
          "50000, 2)"})
        Exec(db, QString::fromLatin1(sql));
}

// Expected words per amount. Zero gives an empty string. The sign of -250 is dropped. Digits after
// the decimal point are read one by one after "Koma", so 0.1001 gives Satu Nol Nol Satu. 1000 and
// 1000000 use the Se- forms, while 1000000000 is Satu Milyar.
void TestRoutines::terbilang_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("1") << "1"
                       << "Satu";
    QTest::newRow("11") << "11"
                        << "Sebelas";
    QTest::newRow("12") << "12"
                        << "Dua Belas";
    QTest::newRow("20") << "20"
                        << "Dua Puluh";
    QTest::newRow("99") << "99"
                        << "Sembilan Puluh Sembilan";
    QTest::newRow("105") << "105"
                         << "Seratus Lima";
    QTest::newRow("110") << "110"
                         << "Seratus Sepuluh";
    QTest::newRow("1000") << "1000"
                          << "Seribu";
    QTest::newRow("1001") << "1001"
                          << "Seribu Satu";
    QTest::newRow("2011") << "2011"
                          << "Dua Ribu Sebelas";
    QTest::newRow("101000") << "101000"
                            << "Seratus Satu Ribu";
    QTest::newRow("255000") << "255000"
                            << "Dua Ratus Lima Puluh Lima Ribu";
    QTest::newRow("1000000") << "1000000"
                             << "Sejuta";
    QTest::newRow("1250000.75") << "1250000.75"
                                << "Sejuta Dua Ratus Lima Puluh Ribu Koma Tujuh Lima";
    QTest::newRow("0.05") << "0.05"
                          << "Koma Nol Lima";
    QTest::newRow("0.1001") << "0.1001"
                            << "Koma Satu Nol Nol Satu";
    QTest::newRow("-250") << "-250"
                          << "Dua Ratus Lima Puluh";
    QTest::newRow("2000000") << "2000000"
                             << "Dua Juta";
    QTest::newRow("1 milyar") << "1000000000"
                              << "Satu Milyar";
    QTest::newRow("1 trilyun 1") << "1000000000001"
                                 << "Satu Trilyun Satu";
    QTest::newRow("12345678") << "12345678"
                              << "Dua Belas Juta Tiga Ratus Empat Puluh Lima Ribu Enam Ratus "
                                 "Tujuh Puluh Delapan";
    QTest::newRow("17 milyar 250 juta") << "17250000000"
                                        << "Tujuh Belas Milyar Dua Ratus Lima "
                                           "Puluh Juta";
}

// Each amount is pasted into the SQL text unquoted, so it reaches terbilang as a numeric literal.
void TestRoutines::terbilang()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(Value(db, QStringLiteral("select terbilang(%1)").arg(amount)).toString(), words);
}

// Apart from the 250-character cap, the sign is dropped and the integer part comes first. The
// fraction still appears, which shows the cut falls somewhere after " Koma Sembilan".
void TestRoutines::terbilangLongest()
{
    // The largest amount the column holds: the words are cut at 250 characters.
    const QString words = Value(db, "select terbilang(-999999999999999.9999)").toString();
    QCOMPARE(words.size(), 250);
    QVERIFY(words.startsWith("Sembilan Ratus Sembilan Puluh Sembilan Trilyun Sembilan Ratus "
                             "Sembilan Puluh Sembilan Milyar"));
    QVERIFY(words.contains(" Koma Sembilan"));
}

// Worked rows: noakhir 41 yields SW0000042, meaning prefix plus the next number padded to seven
// digits, and the table keeps 42. With 12345678 the stored number becomes 12345679, but the code
// shows only its last seven digits, 2345679.
void TestRoutines::spKode_data()
{
    QTest::addColumn<QString>("noakhir");
    QTest::addColumn<QString>("kode");
    QTest::addColumn<QString>("after");
    QTest::newRow("41") << "41"
                        << "SW0000042"
                        << "42";
    QTest::newRow("0") << "0"
                       << "SW0000001"
                       << "1";
    QTest::newRow("eight digits") << "12345678"
                                  << "SW2345679"
                                  << "12345679";
}

// Checks both the returned code and that only the row of the requested kind advanced, with Lain
// left at 7.
void TestRoutines::spKode()
{
    QFETCH(QString, noakhir);
    QFETCH(QString, kode);
    QFETCH(QString, after);
    // Cleared for each data row, so counters from the previous row do not carry over.
    Exec(db, "delete from tempnomor");
    Exec(db, QStringLiteral("insert into tempnomor (tabel, noakhir, prefix) values ('Sewa', %1, "
                            "'SW'), ('Lain', 7, 'LN')")
                 .arg(noakhir));
    // The procedure is asked to increment the Sewa row; the 'Lain' row beside it checks that
    // nothing else is touched.
    Exec(db, "call sp_kode('Sewa', @kode)");
    QCOMPARE(Value(db, "select @kode").toString(), kode);
    QCOMPARE(RowsOf(db, "select tabel, noakhir from tempnomor order by tabel"),
             (QStringList{"Lain|7", "Sewa|" + after}));
    // An unknown kind: no number and nothing written.
    Exec(db, "call sp_kode('Tidak ada', @kode)");
    // @kode still held the previous code here, so null shows that the call itself wrote null to
    // the OUT parameter.
    QVERIFY(Value(db, "select @kode").isNull());
    QCOMPARE(RowsOf(db, "select tabel, noakhir from tempnomor order by tabel"),
             (QStringList{"Lain|7", "Sewa|" + after}));
}

// Dates are passed as strings that themselves contain a single-quoted date literal. A first
// argument of 0 selects every key, as the reportRows cases show.
void TestRoutines::reportColumns_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("sp_lapsewa") << "call sp_lapsewa(0, \"'2016-01-05'\")" << PerHire({}, {});
    QTest::newRow("sp_lapsewaperiode")
        << "call sp_lapsewaperiode(0, \"'2016-01-05'\", \"'2016-01-07'\")" << PerHire({}, {});
    QTest::newRow("sp_lapsewaperkasir")
        << "call sp_lapsewaperkasir(0, \"'2016-01-05'\", \"'2016-01-07'\")" << PerHire({}, {});
    QTest::newRow("sp_lapsewapersopir")
        << "call sp_lapsewapersopir(0, \"'2016-01-05'\", \"'2016-01-07'\")"
        << PerHire({"nosopir"}, {});
    QTest::newRow("sp_lapsewapertaksi")
        << "call sp_lapsewapertaksi(0, \"'2016-01-05'\", \"'2016-01-07'\")" << PerHire({}, {});
    QTest::newRow("sp_lapsewaperunit")
        << "call sp_lapsewaperunit(0, \"'2016-01-05'\", \"'2016-01-07'\")"
        << PerHire({}, {"namajenistaksi", "namapemilik"});
    QTest::newRow("sp_lapincomeowner")
        << "call sp_lapincomeowner(0, \"'2016-01-05'\", \"'2016-01-07'\")" << IncomeOwner();
    QTest::newRow("sp_lapgantishift")
        << "call sp_lapgantishift(0, \"'2016-01-05'\", \"'2016-01-07'\")" << PerShift();
    // The nota takes only a gantishift id, with no date range.
    QTest::newRow("sp_notaendshift") << "call sp_notaendshift(1)" << NotaEndShift();
    // For the fare table the test expects idjenistaksi 1 under the XENIA/AVANSA columns and
    // idjenistaksi 2 under the INOVA columns, each with a fare and a litre column.
    QTest::newRow("sp_laptarif")
        << "call sp_laptarif()"
        << QStringList{"idtujuan",   "idzona",       "namatujuan",        "tgledit",
                       "idzona",     "idjenistaksi", "idtujuan",          "literbbm",
                       "tarif",      "zona",         "tarifXENIA/AVANSA", "literbbmXENIA/AVANSA",
                       "tarifINOVA", "literbbmINOVA"};
}

// Compares names and order of every column, duplicates included.
void TestRoutines::reportColumns()
{
    QFETCH(QString, call);
    QFETCH(QStringList, columns);
    QCOMPARE(Call(db, call).Columns, columns);
}

// Each case lists the nosewa values expected. ordered says whether the procedure's row order is
// part of the expectation.
void TestRoutines::reportRows_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("hires"); // in the procedure's order
    QTest::addColumn<bool>("ordered");
    const QString range = QStringLiteral(", \"'2016-01-05'\", \"'2016-01-07'\")");
    // 0 and null both mean every terminal. Only hires on the given day are returned, so C (01-06)
    // is absent from the 01-05 cases.
    QTest::newRow("lapsewa all") << "call sp_lapsewa(0, \"'2016-01-05'\")" << QStringList{"A", "B"}
                                 << false;
    QTest::newRow("lapsewa null") << "call sp_lapsewa(null, \"'2016-01-05'\")"
                                  << QStringList{"A", "B"} << false;
    QTest::newRow("lapsewa terminal")
        << "call sp_lapsewa(2, \"'2016-01-05'\")" << QStringList{"B"} << true;
    QTest::newRow("lapsewa next day")
        << "call sp_lapsewa(0, \"'2016-01-06'\")" << QStringList{"C"} << true;
    QTest::newRow("periode all") << "call sp_lapsewaperiode(0" + range
                                 << QStringList{"A", "B", "D", "C"} << false;
    QTest::newRow("periode terminal")
        << "call sp_lapsewaperiode(1" + range << QStringList{"A", "D"} << true;
    // Hires of user 1 (B, D) come before user 2 (A, C). Within each user they are in date order.
    QTest::newRow("kasir all, ordered by user")
        << "call sp_lapsewaperkasir(0" + range << QStringList{"B", "D", "A", "C"} << true;
    // The key here matches sewa.idkaryawan, not sewa.iduser: A and C have idkaryawan 1.
    QTest::newRow("kasir 1") << "call sp_lapsewaperkasir(1" + range << QStringList{"A", "C"}
                             << true;
    QTest::newRow("kasir one day")
        << "call sp_lapsewaperkasir(null, \"'2016-01-06'\", \"'2016-01-06'\")" << QStringList{"C"}
        << true;
    QTest::newRow("sopir 2") << "call sp_lapsewapersopir(2" + range << QStringList{"B", "C"}
                             << true;
    // Drivers sort by name, so Agus (B, C) precedes Budi (A, D).
    QTest::newRow("sopir all, ordered by name")
        << "call sp_lapsewapersopir(0" + range << QStringList{"B", "C", "A", "D"} << true;
    QTest::newRow("taksi all") << "call sp_lapsewapertaksi(0" + range
                               << QStringList{"A", "C", "B", "D"} << true;
    // An end date of 01-06 still takes C at 00:00:00 on that day.
    QTest::newRow("taksi 1 two days")
        << "call sp_lapsewapertaksi(1, \"'2016-01-05'\", \"'2016-01-06'\")" << QStringList{"A", "C"}
        << true;
    QTest::newRow("unit 2") << "call sp_lapsewaperunit(2" + range << QStringList{"B", "D"} << true;
    QTest::newRow("unit null") << "call sp_lapsewaperunit(null" + range
                               << QStringList{"A", "C", "B", "D"} << true;
    // Owner 1 is Citra, whose taxi 1 carried A and C.
    QTest::newRow("owner 1") << "call sp_lapincomeowner(1" + range << QStringList{"A", "C"} << true;
    QTest::newRow("owner all") << "call sp_lapincomeowner(0" + range
                               << QStringList{"A", "B", "C", "D"} << true;
    // No hires after 01-07, so the result is empty. Column still returns an empty list in that
    // case.
    QTest::newRow("outside the range")
        << "call sp_lapsewapertaksi(0, \"'2016-01-08'\", \"'2016-01-31'\")" << QStringList{}
        << true;
}

void TestRoutines::reportRows()
{
    QFETCH(QString, call);
    QFETCH(QStringList, hires);
    QFETCH(bool, ordered);
    QStringList got = Call(db, call).Column("nosewa");
    // For unordered cases both lists are sorted, so only the same hires with the same counts are
    // required.
    if (!ordered) {
        got.sort();
        hires.sort();
    }
    QCOMPARE(got, hires);
}

// Each per-hire report is called over all of January, so every fixture hire is covered.
void TestRoutines::partiesAddUpToNetFare_data()
{
    QTest::addColumn<QString>("call");
    const QString range = QStringLiteral(", \"'2016-01-01'\", \"'2016-01-31'\")");
    for (const char* p : {"sp_lapsewaperiode", "sp_lapsewaperkasir", "sp_lapsewapersopir",
                          "sp_lapsewapertaksi", "sp_lapsewaperunit", "sp_lapincomeowner"})
        QTest::newRow(p) << QStringLiteral("call %1(0").arg(QLatin1String(p)) + range;
    QTest::newRow("sp_lapsewa") << "call sp_lapsewa(0, \"'2016-01-05'\")";
}

// For each row the net fare is tarif minus literbbm times hargaperliter. For A that is 100000 -
// 2*7400 = 85200, giving Fee Driver 17040 and Pemilik Unit 42600.
void TestRoutines::partiesAddUpToNetFare()
{
    QFETCH(QString, call);
    const TResult result = Call(db, call);
    // Guards against an empty result, which would let the loop pass without checking anything.
    QVERIFY(!result.Rows.isEmpty());
    for (int i = 0; i < result.Rows.size(); ++i) {
        const QString hire = result.At(i, "nosewa").toString();
        const QVariant liter = result.At(i, "literbbm");
        // A hire without fuel data, like B, must leave every party column null, not zero.
        if (liter.isNull()) {
            for (const QString& party : kParties)
                QVERIFY(result.At(i, party).isNull());
            continue;
        }
        const double net = result.At(i, "tarif").toDouble() -
                           liter.toDouble() * result.At(i, "hargaperliter").toDouble();
        double sum = 0;
        for (const QString& party : kParties)
            sum += result.At(i, party).toDouble();
        // The five shares may be rounded individually, so their sum need only match the net fare
        // within half a cent.
        QVERIFY2(qAbs(sum - net) < 0.005, qPrintable(hire));
        QCOMPARE(result.At(i, "Fee Driver").toDouble(), net * 0.2);
        QCOMPARE(result.At(i, "Pemilik Unit").toDouble(), net * 0.5);
    }
}

// Each expected row is day|terminal|hires|fares|add-ons|revenue. Revenue is fares plus add-ons,
// e.g. 100000 + 5000 = 105000 for A.
void TestRoutines::revenuePerDayAndTerminal_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("rows"); // day|terminal|hires|fares|add-ons|revenue
    const QString range = QStringLiteral(", \"'2016-01-05'\", \"'2016-01-07'\")");
    const QStringList all = {"2016-01-05|T1|1|100000|5000|105000", "2016-01-05|T2|1|80000|0|80000",
                             "2016-01-06|T2|1|150000|0|150000", "2016-01-07|T1|1|50000|0|50000"};
    // 0 and null both mean every terminal.
    QTest::newRow("all") << "call sp_grafikpendapatan(0" + range << all;
    QTest::newRow("null key") << "call sp_grafikpendapatan(null" + range << all;
    QTest::newRow("terminal 1") << "call sp_grafikpendapatan(1" + range
                                << QStringList{all.at(0), all.at(3)};
    // A day runs to its last second and starts at midnight.
    QTest::newRow("one day") << "call sp_grafikpendapatan(0, \"'2016-01-05'\", \"'2016-01-05'\")"
                             << all.mid(0, 2);
    // A range with no hires gives no rows rather than zero-filled rows.
    QTest::newRow("outside") << "call sp_grafikpendapatan(0, \"'2016-02-01'\", \"'2016-02-28'\")"
                             << QStringList{};
}

// The revenue chart's procedure: one row per day and terminal with its hires and amounts.
void TestRoutines::revenuePerDayAndTerminal()
{
    QFETCH(QString, call);
    QFETCH(QStringList, rows);
    const TResult result = Call(db, call);
    QStringList got;
    // Rows are rebuilt as the same pipe-joined text as the expected list. The date goes through
    // toDate so the time part of the value does not show.
    for (int i = 0; i < result.Rows.size(); ++i)
        got << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(result.At(i, "tanggal").toDate().toString(Qt::ISODate),
                        result.At(i, "namaterminal").toString())
                   .arg(result.At(i, "jumlahsewa").toInt())
                   .arg(result.At(i, "tarif").toDouble())
                   .arg(result.At(i, "addon").toDouble())
                   .arg(result.At(i, "pendapatan").toDouble());
    QCOMPARE(got, rows);
}

// Shift 1 holds hires A and B on terminal T1, with saldoawal 100000. Its next user is user 1.
void TestRoutines::notaEndShift()
{
    const TResult result = Call(db, "call sp_notaendshift(1)");
    QCOMPARE(result.Rows.size(), 1);
    QCOMPARE(result.At(0, "idgantishift").toInt(), 1);
    QCOMPARE(result.At(0, "namauser").toString(), QStringLiteral("Ani"));
    QCOMPARE(result.At(0, "namakaryawan").toString(), QStringLiteral("Kasir Ani"));
    QCOMPARE(result.At(0, "namaterminal").toString(), QStringLiteral("T1"));
    QCOMPARE(result.At(0, "namashift").toString(), QStringLiteral("Pagi"));
    QCOMPARE(result.At(0, "namanextuser").toString(), QStringLiteral("Administrator"));
    // bayar2 is A plus B: 105000 + 80000 = 185000.
    QCOMPARE(result.At(0, "bayar2").toDouble(), 185000.0);
    QCOMPARE(result.At(0, "Total").toDouble(), 185000.0);
    // Closing balance is the opening 100000 plus the 185000 taken.
    QCOMPARE(result.At(0, "saldoakhir2").toDouble(), 285000.0);
    // Fuel cost of A only: 2 litres at 7400 is 14800.
    QCOMPARE(result.At(0, "TotalBBM").toDouble(), 14800.0);
    // Hire B has no fuel data and adds nothing to the sums.
    QCOMPARE(result.At(0, "Fee Driver").toDouble(), (100000.0 - 14800.0) * 0.2);
    QCOMPARE(result.At(0, "Operasional").toDouble(), (100000.0 - 14800.0) * 0.1);
}

// Shift 3 has no hires, so the procedure must still return its one row.
void TestRoutines::notaEndShiftWithoutHires()
{
    const TResult result = Call(db, "call sp_notaendshift(3)");
    QCOMPARE(result.Rows.size(), 1);
    QCOMPARE(result.At(0, "idgantishift").toInt(), 3);
    QCOMPARE(result.At(0, "saldoawal").toDouble(), 25000.0);
    // Hire sums are null with no hires, while the balances fall back to saldoawal and transfers
    // count as 0.
    QVERIFY(result.At(0, "bayar2").isNull());
    QCOMPARE(result.At(0, "saldoakhir2").toDouble(), 25000.0);
    QCOMPARE(result.At(0, "transfer2").toDouble(), 0.0);
    QCOMPARE(result.At(0, "kasseharusnya2").toDouble(), 25000.0);
    QVERIFY(result.At(0, "Total").isNull());
    QVERIFY(result.At(0, "Fee Driver").isNull());
}

// Checks filtering by terminal and by day, and the shift total.
void TestRoutines::lapGantiShift()
{
    const TResult all = Call(db, "call sp_lapgantishift(0, \"'2016-01-05'\", \"'2016-01-07'\")");
    QStringList ids = all.Column("idgantishift");
    ids.sort();
    QCOMPARE(ids, (QStringList{"1", "2", "3"}));
    const TResult terminal1 =
        Call(db, "call sp_lapgantishift(1, \"'2016-01-05'\", \"'2016-01-07'\")");
    ids = terminal1.Column("idgantishift");
    ids.sort();
    QCOMPARE(ids, (QStringList{"1", "3"}));
    const TResult oneDay =
        Call(db, "call sp_lapgantishift(null, \"'2016-01-06'\", \"'2016-01-06'\")");
    // Only shift 2 starts on 01-06. Its Total of 200000 is C 150000 plus D 50000, though D is
    // dated 01-07, so hires are grouped by shift rather than by hire date.
    QCOMPARE(oneDay.Column("idgantishift"), QStringList{"2"});
    QCOMPARE(oneDay.At(0, "Total").toDouble(), 200000.0);
}

// One row per destination. Fares for each taxi type are spread across columns.
void TestRoutines::lapTarif()
{
    const TResult result = Call(db, "call sp_laptarif()");
    QCOMPARE(result.Rows.size(), 2);
    QCOMPARE(result.Column("namatujuan"), (QStringList{"Juanda", "Malang"}));
    // Juanda has fares for both types: type 1 at 100000 and type 2 with 3 litres.
    QCOMPARE(result.At(0, "tarifXENIA/AVANSA").toDouble(), 100000.0);
    QCOMPARE(result.At(0, "literbbmINOVA").toInt(), 3);
    // Malang has no type 2 fare; the missing cell reads as 0.
    QCOMPARE(result.At(1, "tarifINOVA").toDouble(), 0.0);
    QCOMPARE(result.At(1, "tarifXENIA/AVANSA").toDouble(), 400000.0);
}

// In the C++ source the name has four backslashes. The SQL text gets two, which the string literal
// stores as one, as the expected column title shows. Percentage 0 leaves the other shares
// unchanged.
void TestRoutines::partyNameWithQuotes()
{
    // A name is a column title; quotes and backslashes in it must not break the statement.
    Exec(db, "insert into pembagian (idpembagian, nama, persentase) values "
             "(6, 'Kas \"Umum\" \\\\ 1', 0)");
    const TResult result = Call(db, "call sp_lapsewa(0, \"'2016-01-05'\")");
    // The new party appears as the last column, with its quotes and backslash kept exactly.
    QCOMPARE(result.Columns.last(), QStringLiteral("Kas \"Umum\" \\ 1"));
    QCOMPARE(result.Rows.size(), 2);
    // Removed again so later tests see only the original five parties.
    Exec(db, "delete from pembagian where idpembagian = 6");
}

// Expected types come from a direct join of sewa to taksi and jenistaksi, ordered by nosewa. That
// matches the owner report's all-owner order A, B, C, D.
void TestRoutines::incomeOwnerTaxiType()
{
    // Zone 1 has fares for both taxi types: each hire still shows its own taxi's type.
    const TResult result = Call(db, "call sp_lapincomeowner(0, \"'2016-01-01'\", \"'2016-01-31'\")");
    QStringList expected;
    QSqlQuery query(db);
    QVERIFY(query.exec("select jt.nama from sewa sw join taksi tx on tx.idtaksi = sw.idtaksi "
                       "join jenistaksi jt on jt.idjenistaksi = tx.idjenistaksi "
                       "order by sw.nosewa"));
    while (query.next())
        expected << query.value(0).toString();
    QCOMPARE(expected.size(), 4);
    // The fixture must contain two different types, or a report that showed one type for every
    // hire would pass.
    QVERIFY(QSet<QString>(expected.begin(), expected.end()).size() > 1);
    QCOMPARE(result.Column("jenistaksi"), expected);
}

// Leaves pembagian empty and then calls RunIsiMaster again. Nothing after this test in the class
// relies on the original parties.
void TestRoutines::withoutParties()
{
    // Without sharing parties the reports still run, with no party columns.
    Exec(db, "delete from pembagian");
    const TResult nota = Call(db, "call sp_notaendshift(1)");
    QCOMPARE(nota.Rows.size(), 1);
    // With no parties, Total closes the column list.
    QCOMPARE(nota.Columns.last(), QStringLiteral("Total"));
    QCOMPARE(Call(db, "call sp_lapsewa(0, \"'2016-01-05'\")").Rows.size(), 2);
    // Only jenistaksi rows that no taksi or tarif row refers to are removed, so the fixture's
    // taxis and fares keep their types.
    Exec(db, "delete from jenistaksi where idjenistaksi not in (select idjenistaksi from taksi) "
             "and idjenistaksi not in (select idjenistaksi from tarif)");
    RunIsiMaster(&db);
}

// Runs the slots with a QCoreApplication and no GUI. The moc include is needed because Q_OBJECT is
// declared in this source file.
QTEST_GUILESS_MAIN(TestRoutines)
#include "tst_routines.moc"
