// The audit journal on the real server: what each change of the audited tables leaves in it,
// from the program and from any other client; a change and its trace stand or fall
// together; the journal takes no edits; its hash chain holds under concurrent writers and
// finds a row changed, removed or slipped in with the triggers dropped.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArJejak.h"
#include "ArTransaction.h"
#include "DBFixture.h"
#include "DBUpgrade.h"
#include "JejakAudit.h"
#include "Sewa.h"
#include "TestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

// The number of the seeded hire; journal rows for sewa carry it as their key.
const QString kHire = QStringLiteral("KDL/260105/A1-001");

// The masters a hire, a shift and a tariff cell name, and one of each.
void Seed(QSqlDatabase& db)
{
    // Foreign key checks are off for the batch, so rows can go in any order: the hire names shift
    // 1 and taxi 1 before those rows exist. The ids match the ones the tests change.
    for (const char* sql :
         {"SET FOREIGN_KEY_CHECKS=0",
          "insert into terminal (idterminal, nama) values (1, 'Terminal 1')",
          "insert into shift (idshift, nama, masuk, lama) values (1, 'Pagi', '06:00', "
          "'08:00')",
          "insert into zona (idzona, nama, urutan) values (1, 'Zona A', 1)",
          "insert into jenistaksi (idjenistaksi, nama) values (1, 'Sedan')",
          "insert into tujuan (idtujuan, idzona, namatujuan) values (5, 1, 'Bandara')",
          "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values (1, 1, "
          "5, 10, 80000)",
          "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
          "idtujuan, tarif, idshift, iduser, literbbm, hargaperliter, addon, bayar, "
          "jenistarif, idgantishift, transfer, cash) values ('KDL/260105/A1-001', "
          "'2026-01-05 08:00:00', 1, 1, 1, 1, 5, 150000, 1, 1, 10, 6450, 0, 150000, 'Zona', "
          "1, 0, 150000)",
          "insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, "
          "jamawal, saldoawal) values (1, 1, 1, 1, '2026-01-05', '06:00:00', 50000)",
          "insert into sopir (idsopir, nosopir, nosim, nama) values (1, 'S01', 'SIM1', "
          "'Andi')",
          "insert into pemilik (idpemilik, nama, noktp) values (1, 'Pak Budi', 'KTP1')",
          "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi, idsopir) "
          "values (1, 'A1', 1, 'B 1 A', 1, 1)",
          "insert into user_level (idlevel, namalevel) values (2, 'Kasir')",
          "insert into user (iduser, uname, nama, pwd, idlevel, aktif) values (2, 'budi', "
          "'budi', md5('rahasia'), 2, 1)",
          "insert into user_hakakses (idlevel, idmenu, status) values (2, 17, 1)",
          "SET FOREIGN_KEY_CHECKS=1"})
        Exec(db, QString::fromLatin1(sql));
}

quint64 LastUrut(QSqlDatabase& db)
{
    // Gives 0 for an empty journal. Tests take this value before a change and then read only the
    // rows after it.
    return Value(db, "select ifnull(max(urut), 0) from jejak").toULongLong();
}

struct TRow
{
    QString Program, UName, Tabel, Jenis, Kunci, Keterangan, Akun;
    QVariant Sebelum, Sesudah;
};

QList<TRow> RowsAfter(QSqlDatabase& db, quint64 urut)
{
    // Rows come back in urut order.
    QSqlQuery query(db);
    query.prepare("select program, uname, tabel, jenis, kunci, keterangan, sebelum, sesudah, akun "
                  "from jejak where urut > ? order by urut");
    query.addBindValue(urut);
    // qFatal aborts the whole test program, not just the current slot.
    if (!query.exec()) qFatal("%s", qPrintable(query.lastError().text()));
    QList<TRow> rows;
    while (query.next())
        rows << TRow{query.value(0).toString(),
                     query.value(1).toString(),
                     query.value(2).toString(),
                     query.value(3).toString(),
                     query.value(4).toString(),
                     query.value(5).toString(),
                     query.value(8).toString(),
                     query.value(6),
                     query.value(7)};
    return rows;
}

QJsonObject Json(const QVariant& text)
{
    // A null value or text that is not JSON gives an empty object.
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// Every member of expected is in actual with the same value (exact: no others either).
bool Matches(const QVariant& actual, const QString& expected, bool exact)
{
    // An empty expected means the column must be NULL: an insert has no before and a delete has no
    // after. Without exact, only the listed keys are compared; for a deleted hire {"tarif":
    // 150000} matches even though the whole row is stored.
    if (expected.isEmpty()) return actual.isNull();
    const QJsonObject got = Json(actual);
    const QJsonObject want = QJsonDocument::fromJson(expected.toUtf8()).object();
    if (exact) return got == want;
    for (auto it = want.begin(); it != want.end(); ++it)
        if (got.value(it.key()) != it.value()) return false;
    return true;
}

struct TAdminRun
{
    int Exit = -1;
    QString Out, Err;
};

// Runs the admin program's audit-verify against the shared test server and this program's
// database, with extra options appended.
TAdminRun AuditVerify(const QStringList& extra = {})
{
    const testsupport::ServerInfo server = testsupport::Server();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the --password option carries the password.
    env.remove("MYSQL_PWD");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin"),
                  QStringList{"--host", server.Host, "--port", QString::number(server.Port),
                              "--user", server.User, "--password", server.Password, "--database",
                              testsupport::DatabaseNameForThisProgram(), "audit-verify"} +
                      extra);
    TAdminRun run;
    // A process that fails to start also ends here, with Exit -1.
    if (!process.waitForFinished(60000)) return run;
    // The exit code is taken without checking how the process ended.
    run.Exit = process.exitCode();
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// db is the one connection the slots share. Most slots call Fresh, but journalTakesNoEdits works
// on whatever the slot before it left. module lives for the whole run because LoadSewa and
// SaveSewa read through the dataset layer.
class TestJejak : public QObject
{
    Q_OBJECT
    QSqlDatabase db;
    // The dataset layer (reading a stored hire) stands on the database module.
    std::unique_ptr<TArDB> module;

    // Builds a new database for this program, then seeds it.
    void Fresh()
    {
        db = CreatedDatabase(testsupport::DatabaseNameForThisProgram());
        // The hire's columns the program adds at the first login.
        ApplyLoginPatches(&db);
        Seed(db);
    }

private slots:
    void initTestCase()
    {
        module = std::make_unique<TArDB>();
        // The second to fifth fields reappear in journal rows as iduser, uname, komputer and
        // idterminal (see whoComesFromTheSession), and tableChangesAreJournaled expects the uname
        // set here.
        SetJejakIdentity({QString(), 7, QStringLiteral("kasir1"), QStringLiteral("KASIR-7"), 1});
        Fresh();
    }

    void tableChangesAreJournaled_data();
    void tableChangesAreJournaled();
    void valuesComeBackExactly_data();
    void valuesComeBackExactly();
    void whoComesFromTheSession();
    void plainClientIsOutsideTheProgram();
    void failedChangeLeavesNeither();
    void failedSaveLeavesNeither();
    void journalTakesNoEdits_data();
    void journalTakesNoEdits();
    void chainHoldsUnderConcurrentWriters();
    void reprintsAreCounted();
    void triggersFollowTheColumns();
    void secondEnsureChangesNothing();
    void missingDefinerIsReplaced();
    void checkFindsTampering_data();
    void checkFindsTampering();
    void checkOverAPeriod();
    void auditVerifyCommand();
};

void TestJejak::tableChangesAreJournaled_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("change");
    // Empty jenis rows also leave the other text columns empty.
    QTest::addColumn<QString>("jenis"); // empty: nothing journaled
    QTest::addColumn<QString>("kunci");
    QTest::addColumn<QString>("keterangan");
    QTest::addColumn<QString>("sebelum");
    QTest::addColumn<QString>("sesudah");
    QTest::addColumn<bool>("exact");

    const QString hire = "update sewa set %1 where nosewa = 'KDL/260105/A1-001'";
    // Only the changed columns appear in before and after, and exact rejects any others.
    QTest::newRow("hire edited down") << QStringList() << hire.arg("tarif = 120000, cash = 120000")
                                      << "Sewa diubah" << kHire << ""
                                      << R"j({"tarif": 150000, "cash": 150000})j"
                                      << R"j({"tarif": 120000, "cash": 120000})j" << true;
    // Saving a value equal to the stored one leaves no journal row.
    QTest::newRow("hire saved unchanged") << QStringList() << hire.arg("tarif = 150000") << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "" << true;
    QTest::newRow("hire moved to another day")
        << QStringList() << hire.arg("tglsewa = '2026-01-04 23:00:00'") << "Sewa diubah" << kHire
        << ""
        << R"j({"tglsewa": "2026-01-05 08:00:00"})j"
        << R"j({"tglsewa": "2026-01-04 23:00:00"})j" << true;
    // A delete stores the whole row, so only a few of its fields are checked and the after side is
    // NULL.
    QTest::newRow("hire deleted")
        << QStringList() << "delete from sewa where nosewa = 'KDL/260105/A1-001'"
        << "Sewa dihapus" << kHire << ""
        << R"j({"nosewa": "KDL/260105/A1-001", "tarif": 150000, "bayar": 150000})j"
        << "" << false;
    // The description is built from the terminal name, the shift name and the date.
    QTest::newRow("shift opened")
        << QStringList()
        << "insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, jamawal, "
           "saldoawal) values (2, 2, 1, 1, '2026-01-06', '06:00:00', 75000)"
        << "Shift dibuka"
        << "2"
        << "Terminal 1 / Pagi / 2026-01-06"
        << ""
        << R"j({"idgantishift": 2, "saldoawal": 75000, "shiftopen": 1, "jamawal": "06:00:00"})j"
        << false;
    // selisih appears only after the change and equals jumlahkas minus saldoakhir: 350000 - 370000
    // = -20000.
    QTest::newRow("shift closed with a shortfall")
        << QStringList()
        << "update gantishift set shiftopen = 0, saldoakhir = 370000, jumlahkas = 350000, "
           "catatan = 'kurang 20rb', nextshift_nama = 'Dewi' where idgantishift = 1"
        << "Shift ditutup"
        << "1"
        << "Terminal 1 / Pagi / 2026-01-05"
        << R"j({"shiftopen": 1, "saldoakhir": 0, "jumlahkas": 0, "catatan": null,
               "nextshift_nama": null})j"
        << R"j({"shiftopen": 0, "saldoakhir": 370000, "jumlahkas": 350000,
               "catatan": "kurang 20rb", "nextshift_nama": "Dewi", "selisih": -20000})j"
        << true;
    // The setup closes the shift first, so the change is an edit of a closed shift and gets a
    // jenis of its own.
    QTest::newRow("closed shift edited")
        << QStringList{"update gantishift set shiftopen = 0, jumlahkas = 350000 where "
                       "idgantishift = 1"}
        << "update gantishift set jumlahkas = 370000 where idgantishift = 1"
        << "Shift tertutup diubah"
        << "1"
        << "Terminal 1 / Pagi / 2026-01-05"
        << R"j({"jumlahkas": 350000})j"
        << R"j({"jumlahkas": 370000})j" << true;
    QTest::newRow("shift deleted")
        << QStringList() << "delete from gantishift where idgantishift = 1"
        << "Shift dihapus"
        << "1"
        << "Terminal 1 / Pagi / 2026-01-05"
        << R"j({"saldoawal": 50000})j"
        << "" << false;
    QTest::newRow("fare changed")
        << QStringList()
        << "update tarif set tarif = 90000 where idzona = 1 and idjenistaksi = 1 and idtujuan = 5"
        << "Tarif diubah"
        << "1/1/5"
        << "Zona A / Sedan / Bandara"
        << R"j({"tarif": 80000, "literbbm": 10})j"
        << R"j({"tarif": 90000, "literbbm": 10})j" << true;
    // An upsert that writes the same values back leaves no row.
    QTest::newRow("tariff editor rewrites a cell unchanged")
        << QStringList()
        << "insert into tarif (idzona, idjenistaksi, literbbm, tarif, idtujuan) values (1, 1, 10, "
           "80000, 5) on duplicate key update literbbm = values(literbbm), tarif = values(tarif)"
        << ""
        << ""
        << ""
        << ""
        << "" << true;
    // A new cell with both liter and fare at 0 leaves no row.
    QTest::newRow("tariff editor writes an empty cell")
        << QStringList()
        << "insert into tarif (idzona, idjenistaksi, literbbm, tarif, idtujuan) values (1, 1, 0, "
           "0, 6)"
        << ""
        << ""
        << ""
        << ""
        << "" << true;
    // No tujuan row exists for 7, so the description holds only the zone and the taxi type.
    QTest::newRow("fare added")
        << QStringList()
        << "insert into tarif (idzona, idjenistaksi, literbbm, tarif, idtujuan) values (1, 1, 9, "
           "75000, 7)"
        << "Tarif ditambah"
        << "1/1/7"
        << "Zona A / Sedan"
        << ""
        << R"j({"idzona": 1, "idjenistaksi": 1, "idtujuan": 7, "literbbm": 9, "tarif": 75000})j"
        << true;
    QTest::newRow("fare deleted")
        << QStringList()
        << "delete from tarif where idzona = 1 and idjenistaksi = 1 and idtujuan = 5"
        << "Tarif dihapus"
        << "1/1/5"
        << "Zona A / Sedan / Bandara"
        << R"j({"tarif": 80000, "literbbm": 10})j"
        << "" << false;
    QTest::newRow("user added")
        << QStringList()
        << "insert into user (iduser, uname, nama, pwd, idlevel, aktif) values (3, 'sari', "
           "'Sari', md5('x'), 2, 1)"
        << "User ditambah"
        << "3"
        << "sari"
        << ""
        << R"j({"uname": "sari", "idlevel": 2, "pwd": "(disembunyikan)"})j" << false;
    // A change in letter case alone is still journaled.
    QTest::newRow("name changed in letter case only")
        << QStringList() << "update user set nama = 'Budi' where iduser = 2"
        << "User diubah"
        << "2"
        << "budi"
        << R"j({"nama": "budi"})j"
        << R"j({"nama": "Budi"})j" << true;
    // The hash is masked on both sides, yet the change is still journaled.
    QTest::newRow("password changed, never copied")
        << QStringList() << "update user set pwd = md5('baru') where iduser = 2"
        << "User diubah"
        << "2"
        << "budi"
        << R"j({"pwd": "(disembunyikan)"})j"
        << R"j({"pwd": "(disembunyikan)"})j" << true;
    QTest::newRow("user given another level")
        << QStringList() << "update user set idlevel = 1 where iduser = 2"
        << "User diubah"
        << "2"
        << "budi"
        << R"j({"idlevel": 2})j"
        << R"j({"idlevel": 1})j" << true;
    QTest::newRow("user deleted") << QStringList() << "delete from user where iduser = 2"
                                  << "User dihapus"
                                  << "2"
                                  << "budi"
                                  << R"j({"uname": "budi", "pwd": "(disembunyikan)"})j"
                                  << "" << false;
    QTest::newRow("level added") << QStringList()
                                 << "insert into user_level (idlevel, namalevel) values (3, "
                                    "'Pemilik')"
                                 << "Level ditambah"
                                 << "3"
                                 << "Pemilik"
                                 << ""
                                 << R"j({"idlevel": 3, "namalevel": "Pemilik"})j" << true;
    QTest::newRow("level renamed")
        << QStringList() << "update user_level set namalevel = 'Kasir Malam' where idlevel = 2"
        << "Level diubah"
        << "2"
        << "Kasir Malam"
        << R"j({"namalevel": "Kasir"})j"
        << R"j({"namalevel": "Kasir Malam"})j" << true;
    QTest::newRow("right granted")
        << QStringList() << "update user_hakakses set hapus = 1 where idlevel = 2 and idmenu = 17"
        << "Hak akses diubah"
        << "2/17"
        << "Kasir"
        << R"j({"hapus": 0})j"
        << R"j({"hapus": 1})j" << true;
    // A rights row whose rights are all 0 leaves no row. The next row has a right, and its after
    // side lists all five right columns, the unset ones as 0.
    QTest::newRow("rights row without a right")
        << QStringList() << "insert into user_hakakses (idlevel, idmenu) values (2, 18)"
        << ""
        << ""
        << ""
        << ""
        << "" << true;
    QTest::newRow("rights row with a right")
        << QStringList()
        << "insert into user_hakakses (idlevel, idmenu, status, cetak) values (2, 19, 1, 1)"
        << "Hak akses diberikan"
        << "2/19"
        << "Kasir"
        << ""
        << R"j({"idlevel": 2, "idmenu": 19, "status": 1, "tambah": 0, "ubah": 0, "hapus": 0,
               "cetak": 1})j"
        << true;
    QTest::newRow("rights taken") << QStringList()
                                  << "delete from user_hakakses where idlevel = 2 and idmenu = 17"
                                  << "Hak akses dicabut"
                                  << "2/17"
                                  << "Kasir"
                                  << R"j({"idmenu": 17, "status": 1})j"
                                  << "" << false;
}

void TestJejak::tableChangesAreJournaled()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, change);
    QFETCH(QString, jenis);
    QFETCH(QString, kunci);
    QFETCH(QString, keterangan);
    QFETCH(QString, sebelum);
    QFETCH(QString, sesudah);
    QFETCH(bool, exact);
    // Each data row starts from a fresh database, so earlier rows' changes cannot show here.
    Fresh();
    for (const QString& sql : setup)
        Exec(db, sql);
    // Taken after the setup statements, so only the change under test is counted.
    const quint64 before = LastUrut(db);
    Exec(db, change);
    const QList<TRow> rows = RowsAfter(db, before);
    if (jenis.isEmpty()) {
        QCOMPARE(rows.size(), 0);
        return;
    }
    QCOMPARE(rows.size(), 1);
    const TRow& row = rows.first();
    QCOMPARE(row.Jenis, jenis);
    QCOMPARE(row.Kunci, kunci);
    // An empty keterangan in the data means the column is not checked, not that it must be empty.
    if (!keterangan.isEmpty()) QCOMPARE(row.Keterangan, keterangan);
    QVERIFY2(Matches(row.Sebelum, sebelum, exact), qPrintable(row.Sebelum.toString()));
    QVERIFY2(Matches(row.Sesudah, sesudah, exact), qPrintable(row.Sesudah.toString()));
    // Written by this program's connection, under its session's name.
    QCOMPARE(row.Program, QStringLiteral("tst_jejak"));
    QCOMPARE(row.UName, QStringLiteral("kasir1"));
    // The hash chain must still hold after every kind of change.
    QVERIFY(CheckJejak(db).Utuh);
}

void TestJejak::valuesComeBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << QStringLiteral("O'Brien \"Kepala\" ''");
    QTest::newRow("backslashes") << QStringLiteral("C:\\kas\\ \\' \\\" \\n \\\\");
    QTest::newRow("unicode") << QString::fromUtf8("Ñoño ✓ 日本 Ελλάδα");
    QTest::newRow("control characters") << QStringLiteral("baris1\nbaris2\ttab\r");
    QTest::newRow("json look-alike") << QStringLiteral("{\"nama\": null}, \"x\":[1]");
}

void TestJejak::valuesComeBackExactly()
{
    QFETCH(QString, text);
    Fresh();
    const quint64 before = LastUrut(db);
    // The first change goes through the program's connection with a bound value.
    ExecOn(db, QStringLiteral("update user set nama = ? where iduser = 2"), {text});
    // And back through a plain client, as an SQL literal of its own.
    QString literal = text;
    // Backslashes are doubled first. Otherwise the backslashes added for quotes and control
    // characters would be doubled too: a ' would end up as \\' instead of \'.
    literal.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("'"), QLatin1String("\\'"))
        .replace(QLatin1String("\n"), QLatin1String("\\n"))
        .replace(QLatin1String("\r"), QLatin1String("\\r"))
        .replace(QLatin1String("\t"), QLatin1String("\\t"));
    // The client first sets the name to 'x', so its second update is a real change and is
    // journaled; writing back an unchanged value leaves no row.
    testsupport::RunClient(testsupport::DatabaseNameForThisProgram(),
                           QStringLiteral("update user set nama = 'x' where iduser = 2;\n"
                                          "update user set nama = '%1' where iduser = 2;")
                               .arg(literal));
    const QList<TRow> rows = RowsAfter(db, before);
    // Three rows: the program's update, the client's change to 'x' (whose before is the text), and
    // the client's change back (whose after is the text).
    QCOMPARE(rows.size(), 3);
    QCOMPARE(Json(rows[0].Sebelum).value("nama").toString(), QStringLiteral("budi"));
    QCOMPARE(Json(rows[0].Sesudah).value("nama").toString(), text);
    QCOMPARE(Json(rows[1].Sebelum).value("nama").toString(), text);
    QCOMPARE(Json(rows[2].Sesudah).value("nama").toString(), text);
    // The stored column keeps the text unchanged too.
    QCOMPARE(Value(db, "select nama from user where iduser = 2").toString(), text);
    // The text the list and printout show keeps it too.
    QCOMPARE(Value(db, QStringLiteral("select jejak_teks(sesudah) from jejak where urut = %1")
                           .arg(before + 1))
                 .toString(),
             QStringLiteral("nama: ") + text);
    QVERIFY(CheckJejak(db).Utuh);
}

void TestJejak::whoComesFromTheSession()
{
    Fresh();
    const quint64 before = LastUrut(db);
    Exec(db, "update sewa set addon = 5000 where nosewa = 'KDL/260105/A1-001'");
    // Another login on this workstation; a reconnect sets the session again.
    SetJejakIdentity({QString(), 2, QStringLiteral("budi"), QStringLiteral("KASIR-9"), 3});
    // A new identity reaches journal rows only once it is applied to the connection.
    ApplyJejakSession(db);
    Exec(db, "update sewa set addon = 6000 where nosewa = 'KDL/260105/A1-001'");
    db.close();
    // The reopened connection writes the third row with the identity that was current before the
    // reconnect.
    OpenConnection(db);
    Exec(db, "update sewa set addon = 7000 where nosewa = 'KDL/260105/A1-001'");
    // Restores the identity the other slots expect.
    SetJejakIdentity({QString(), 7, QStringLiteral("kasir1"), QStringLiteral("KASIR-7"), 1});
    ApplyJejakSession(db);
    QCOMPARE(RowsOf(db, QStringLiteral("select program, iduser, uname, komputer, idterminal from "
                                       "jejak where urut > %1 order by urut")
                            .arg(before)),
             (QStringList{"tst_jejak|7|kasir1|KASIR-7|1", "tst_jejak|2|budi|KASIR-9|3",
                          "tst_jejak|2|budi|KASIR-9|3"}));
    // Nobody logged in: the program still names itself and the workstation.
    SetJejakIdentity({QString(), QVariant(), QString(), QStringLiteral("KASIR-7"), QVariant()});
    // With no user set, iduser and uname are NULL, while program and komputer are still filled.
    ApplyJejakSession(db);
    const quint64 mid = LastUrut(db);
    Exec(db, "update sewa set addon = 0 where nosewa = 'KDL/260105/A1-001'");
    QCOMPARE(RowsOf(db, QStringLiteral("select program, iduser, uname, komputer from jejak where "
                                       "urut > %1")
                            .arg(mid)),
             QStringList{"tst_jejak|NULL|NULL|KASIR-7"});
    // Restores the identity the other slots expect.
    SetJejakIdentity({QString(), 7, QStringLiteral("kasir1"), QStringLiteral("KASIR-7"), 1});
    ApplyJejakSession(db);
}

void TestJejak::plainClientIsOutsideTheProgram()
{
    Fresh();
    const quint64 before = LastUrut(db);
    // The client connects with the server account and sets no program session, so its rows are
    // outside the program.
    testsupport::RunClient(testsupport::DatabaseNameForThisProgram(),
                           "update sewa set tarif = 1 where nosewa = 'KDL/260105/A1-001';\n"
                           "delete from tarif where idtujuan = 5;");
    const QList<TRow> rows = RowsAfter(db, before);
    QCOMPARE(rows.size(), 2);
    for (const TRow& row : rows) {
        QVERIFY(row.Program.isEmpty());
        QVERIFY(row.UName.isEmpty());
        // The connecting account is still recorded in akun.
        QVERIFY2(row.Akun.startsWith(QLatin1String("root@")), qPrintable(row.Akun));
    }
    QCOMPARE(rows[0].Jenis, QStringLiteral("Sewa diubah"));
    QCOMPARE(rows[1].Jenis, QStringLiteral("Tarif dihapus"));
    // The list names them so.
    TJejakFilter filter;
    // Both ends of the period are today, and User set to JejakLuarProgram selects only rows
    // written outside the program.
    filter.From = filter.To = QDate::currentDate();
    filter.User = JejakLuarProgram;
    const TArStatement list = JejakListStatement(filter);
    QSqlQuery query(db);
    query.prepare(list.SQL);
    // The statement's values are bound by position, in the order the list holds them.
    for (const QVariant& value : list.Values)
        query.addBindValue(value);
    QVERIFY(query.exec());
    int outside = 0;
    while (query.next()) {
        QCOMPARE(query.record().value("pengguna").toString(), JejakLuarProgram);
        ++outside;
    }
    // The fresh database has only these two outside rows, since Seed's rows come from the
    // program's connection.
    QCOMPARE(outside, 2);
    QVERIFY(CheckJejak(db).Utuh);
}

void TestJejak::failedChangeLeavesNeither()
{
    Fresh();
    const quint64 before = LastUrut(db);
    // A statement the server refuses (strict mode) writes no trace.
    QCOMPARE(ErrorNumber(db, "update sewa set tarif = 'banyak' where nosewa = "
                             "'KDL/260105/A1-001'"),
             1366);
    // A transaction rolled back takes its trace with it.
    {
        // The block ends without a commit; the checks after it show the rollback removed the
        // change and its journal row.
        TArTransaction transaction(&db);
        ExecOn(db, "update sewa set tarif = 100000 where nosewa = 'KDL/260105/A1-001'");
        // count(*) equals before + 1 only while urut runs without gaps from 1.
        QCOMPARE(Value(db, "select count(*) from jejak").toULongLong(), before + 1);
    }
    QCOMPARE(LastUrut(db), before);
    QCOMPARE(Value(db, "select tarif from sewa").toDouble(), 150000.0);
    // A journal that cannot be written stops the change: no change without its trace.
    Exec(db, "DROP TRIGGER jejak_kepala_hapus");
    Exec(db, "DELETE FROM jejak_kepala");
    // 1644 is the error SIGNAL raises: with the head row gone, the journal trigger refuses, and
    // the update with it.
    QCOMPARE(ErrorNumber(db, "update sewa set tarif = 1 where nosewa = 'KDL/260105/A1-001'"), 1644);
    QCOMPARE(Value(db, "select tarif from sewa").toDouble(), 150000.0);
    // The upgrade puts the head back where the journal ends.
    QVERIFY(EnsureJejak(db).isEmpty());
    // The head is rebuilt at the journal's last urut, so the next row continues at before + 1.
    QCOMPARE(Value(db, "select urut from jejak_kepala").toULongLong(), before);
    Exec(db, "update sewa set tarif = 1 where nosewa = 'KDL/260105/A1-001'");
    QCOMPARE(LastUrut(db), before + 1);
    QVERIFY(CheckJejak(db).Utuh);
}

void TestJejak::failedSaveLeavesNeither()
{
    Fresh();
    // LoadSewa reads through the dataset layer, which depends on the module created in
    // initTestCase.
    const std::optional<TSewaStored> stored = LoadSewa(kHire, &db);
    QVERIFY(stored);
    TSewaInput input = stored->Input;
    QCOMPARE(input.NamaSopir, QStringLiteral("Andi"));
    input.Tarif = 90000;
    input.Bayar = 90000;
    input.BayarText = "90000";
    input.IdUser = 1;
    const quint64 before = LastUrut(db);
    TRetryPolicy policy;
    // The hook runs inside the save's transaction after the journal row is written; throwing there
    // makes the whole save roll back.
    policy.BeforeCommit = [](QSqlDatabase& work) {
        QCOMPARE(Value(work, "select count(*) from jejak where jenis = 'Sewa diubah'").toInt(), 1);
        throw EDatabaseError(1146, QStringLiteral("gagal sebelum commit"));
    };
    // SaveSewa passes the exception on, so nothing is committed.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveSewa(input, &db, policy));
    QCOMPARE(LastUrut(db), before);
    QCOMPARE(Value(db, "select tarif from sewa").toDouble(), 150000.0);
    // The same save, let through, leaves both.
    SaveSewa(input, &db);
    QCOMPARE(Value(db, "select tarif from sewa").toDouble(), 90000.0);
    const QList<TRow> rows = RowsAfter(db, before);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(Json(rows[0].Sebelum).value("tarif").toDouble(), 150000.0);
    QCOMPARE(Json(rows[0].Sesudah).value("tarif").toDouble(), 90000.0);
}

void TestJejak::journalTakesNoEdits_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("edit a row") << "update jejak set jenis = 'Sewa dibuat' where urut = 1";
    QTest::newRow("delete a row") << "delete from jejak where urut = 1";
    QTest::newRow("empty the journal") << "delete from jejak";
    QTest::newRow("move the head back") << "update jejak_kepala set urut = urut - 1";
    QTest::newRow("skip ahead") << "update jejak_kepala set urut = urut + 5";
    QTest::newRow("remove the head") << "delete from jejak_kepala";
}

void TestJejak::journalTakesNoEdits()
{
    QFETCH(QString, statement);
    // No Fresh here: the journal left by the slot before is used, and its row count must not
    // change.
    const QString rows = Value(db, "select count(*) from jejak").toString();
    // Each edit is refused by a trigger's SIGNAL (1644) on the program's connection.
    QCOMPARE(ErrorNumber(db, statement), 1644);
    // Not from a plain client either.
    QProcess client;
    const testsupport::ServerInfo server = testsupport::Server();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // MYSQL_PWD gives the client its password without putting it on the command line.
    env.insert("MYSQL_PWD", server.Password);
    client.setProcessEnvironment(env);
    // --no-defaults ignores option files; --protocol=TCP makes the client use TCP even when the
    // host is localhost.
    client.start("mariadb", {"--no-defaults", "--protocol=TCP", "-h", server.Host, "-P",
                             QString::number(server.Port), "-u", server.User,
                             testsupport::DatabaseNameForThisProgram(), "-e", statement});
    QVERIFY(client.waitForFinished(30000));
    QVERIFY(client.exitCode() != 0);
    // The refusal message must name the audit journal.
    QVERIFY(QString::fromUtf8(client.readAllStandardError())
                .contains(QLatin1String("jejak audit"), Qt::CaseInsensitive));
    QCOMPARE(Value(db, "select count(*) from jejak").toString(), rows);
    QVERIFY(CheckJejak(db).Utuh);
}

void TestJejak::chainHoldsUnderConcurrentWriters()
{
    Fresh();
    const quint64 before = LastUrut(db);
    constexpr int kWriters = 4;
    constexpr int kEach = 40;
    std::atomic<int> failures{0};
    QList<QThread*> threads;
    for (int w = 0; w < kWriters; ++w)
        threads << QThread::create([w, &failures] {
            const QString name = QStringLiteral("penulis%1").arg(w);
            {
                QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, name);
                const testsupport::ServerInfo server = testsupport::Server();
                con.setHostName(server.Host);
                con.setPort(server.Port);
                con.setUserName(server.User);
                con.setPassword(server.Password);
                con.setDatabaseName(testsupport::DatabaseNameForThisProgram());
                try {
                    OpenConnection(con);
                    for (int i = 0; i < kEach; ++i) {
                        TRetryPolicy policy;
                        // A short wait between retries keeps four contending writers quick.
                        policy.BackoffMs = 2;
                        // Half the rows through a table's trigger, half written by the program.
                        RunTransaction(
                            [&](TArTransaction& t) {
                                // Odd i writes a journal row directly and even i updates a tariff
                                // whose trigger writes one, so each writer adds 20 of each.
                                if (i % 2)
                                    WriteJejak(t.Database(),
                                               {"login", "Login gagal", name, {}, {}, {}});
                                else
                                    ExecOn(t.Database(),
                                           QStringLiteral("update tarif set tarif = tarif + 1 "
                                                          "where idtujuan = 5"));
                            },
                            policy, &con);
                    }
                } catch (const std::exception&) {
                    // Assertions cannot run in these threads, so any exception is only counted and
                    // checked after the join.
                    ++failures;
                }
                con.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        QVERIFY(thread->wait(120000));
        delete thread;
    }
    QCOMPARE(failures.load(), 0);
    // 4 writers times 40 rows gives 160 rows with no gap in urut.
    QCOMPARE(LastUrut(db), before + kWriters * kEach);
    QCOMPARE(
        Value(db, QStringLiteral("select count(*) from jejak where urut > %1").arg(before)).toInt(),
        kWriters * kEach);
    const TJejakCheck check = CheckJejak(db);
    QVERIFY2(check.Utuh, qPrintable(JejakCheckText(check)));
    // Half of the 160 writes raised the fare by 1: 80000 + 80 = 80080.
    QCOMPARE(Value(db, "select tarif from tarif where idtujuan = 5").toDouble(),
             80000.0 + kWriters * kEach / 2);
}

void TestJejak::reprintsAreCounted()
{
    Fresh();
    // The count runs per kind and key: the same hire's passenger note gives 1, 2 and later 3,
    // while the driver note, the shift note and another hire each start at 1.
    QCOMPARE(JournalReprint(nkSewa, kHire, &db), 1);
    QCOMPARE(JournalReprint(nkSewa, kHire, &db), 2);
    QCOMPARE(JournalReprint(nkDriver, kHire, &db), 1);
    QCOMPARE(JournalReprint(nkEndShift, 1, &db), 1);
    QCOMPARE(JournalReprint(nkSewa, QStringLiteral("KDL/260105/A1-002"), &db), 1);
    QCOMPARE(JournalReprint(nkSewa, kHire, &db), 3);
    QCOMPARE(ReprintText(3), QStringLiteral("CETAK ULANG ke-3"));
    // A count of 0 gives no reprint text.
    QCOMPARE(ReprintText(0), QString());
    QCOMPARE(RowsOf(db, "select tabel, jenis, kunci, keterangan, jejak_teks(sesudah) from jejak "
                        "where tabel in ('sewa', 'gantishift') and jenis like 'Nota%' and kunci "
                        "in ('1', 'KDL/260105/A1-001') order by urut"),
             (QStringList{"sewa|Nota dicetak ulang|KDL/260105/A1-001|Nota penumpang|ke: 1",
                          "sewa|Nota dicetak ulang|KDL/260105/A1-001|Nota penumpang|ke: 2",
                          "sewa|Nota driver dicetak ulang|KDL/260105/A1-001|Nota driver|ke: 1",
                          "gantishift|Nota shift dicetak ulang|1|Nota akhir shift|ke: 1",
                          "sewa|Nota dicetak ulang|KDL/260105/A1-001|Nota penumpang|ke: 3"}));
}

void TestJejak::triggersFollowTheColumns()
{
    // A database that has not had its first login lacks the hire's payment columns: the
    // triggers are made without them, and again with them once the login adds them.
    db = CreatedDatabase(testsupport::DatabaseNameForThisProgram());
    QVERIFY(!ColumnExists(db, "sewa", "transfer"));
    QVERIFY(!Value(db, "select action_statement from information_schema.triggers where "
                       "trigger_schema = database() and trigger_name = 'sewa_jejak_ubah'")
                 .toString()
                 .contains("transfer"));
    // The login patches add the payment columns, and the triggers are then made again with them.
    ApplyLoginPatches(&db);
    Seed(db);
    const quint64 before = LastUrut(db);
    Exec(db, "update sewa set transfer = 50000, cash = 100000 where nosewa = "
             "'KDL/260105/A1-001'");
    const QList<TRow> rows = RowsAfter(db, before);
    QCOMPARE(rows.size(), 1);
    QVERIFY(Matches(rows[0].Sesudah, R"j({"transfer": 50000, "cash": 100000})j", true));
}

void TestJejak::secondEnsureChangesNothing()
{
    Fresh();
    const QStringList created = RowsOf(db, "select trigger_name, created, definer from "
                                           "information_schema.triggers where trigger_schema = "
                                           "database() order by 1");
    // 5 + 15 + 2 = 22 triggers.
    QCOMPARE(created.size(), 5 + 3 * 5 + 2); // the journal's, three per table, two for sewa
    // Waiting over a second means a trigger made again would show a different created time.
    QThread::msleep(1100);
    QVERIFY(EnsureJejak(db).isEmpty());
    QCOMPARE(RowsOf(db, "select trigger_name, created, definer from information_schema.triggers "
                        "where trigger_schema = database() order by 1"),
             created);
}

void TestJejak::missingDefinerIsReplaced()
{
    Fresh();
    // A trigger as a backup from another server brings it: its definer is no account here.
    Exec(db, "CREATE OR REPLACE DEFINER = 'hantu'@'%' TRIGGER jejak_tolak_hapus BEFORE DELETE ON "
             "jejak FOR EACH ROW BEGIN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'x'; END");
    Exec(db, "CREATE OR REPLACE DEFINER = 'hantu'@'%' TRIGGER sewa_jejak_ubah AFTER UPDATE ON "
             "sewa FOR EACH ROW BEGIN END");
    // 1449: the trigger's definer has no account on this server, so the trigger cannot run at all.
    QCOMPARE(ErrorNumber(db, "delete from jejak where urut = 1"), 1449);
    // EnsureJejak replaces both triggers and reports nothing left to do.
    QVERIFY(EnsureJejak(db).isEmpty());
    QCOMPARE(RowsOf(db, "select distinct definer from information_schema.triggers where "
                        "trigger_schema = database()"),
             QStringList{"root@%"});
    // The delete is now refused by the restored trigger's SIGNAL.
    QCOMPARE(ErrorNumber(db, "delete from jejak where urut = 1"), 1644);
    const quint64 before = LastUrut(db);
    Exec(db, "update sewa set bayar = 200000 where nosewa = 'KDL/260105/A1-001'");
    // The emptied update trigger on sewa journals again.
    QCOMPARE(RowsAfter(db, before).size(), 1);
}

void TestJejak::checkFindsTampering_data()
{
    QTest::addColumn<QStringList>("tampering");
    QTest::addColumn<bool>("utuh");
    // A value maps to the urut middle + badRow - 1; with last = 10 and middle = 9, 1 gives 9, 2
    // gives 10 and 3 gives 11. 0 means urut 0 itself.
    QTest::addColumn<quint64>("badRow"); // counted from the last row before the tampering
    QTest::addColumn<QString>("problem");

    // %1: a row in the middle of the journal, %2: the last row, %3: the one after it.
    QTest::newRow("untouched") << QStringList() << true << quint64(0) << "";
    QTest::newRow("row changed")
        << QStringList{"update jejak set sesudah = '{\"tarif\": 1}' where urut = %1"} << false
        << quint64(1) << "diubah";
    // With its hash recomputed, the changed row is consistent on its own, but the next row's
    // hashprev no longer matches, so the fault shows at the last row.
    QTest::newRow("row changed, hash computed again")
        << QStringList{"update jejak set sesudah = '{\"tarif\": 1}' where urut = %1",
                       "update jejak set hash = " + JejakHashSQL("") + " where urut = %1"}
        << false << quint64(2) << "tidak menyambung";
    QTest::newRow("row deleted") << QStringList{"delete from jejak where urut = %1"} << false
                                 << quint64(1) << "hilang";
    // The last row's urut is reported even though the row itself is gone.
    QTest::newRow("last row deleted") << QStringList{"delete from jejak where urut = %2"} << false
                                      << quint64(2) << "dihapus dari akhir";
    QTest::newRow("row inserted after the last")
        << QStringList{"insert into jejak (urut, waktu, tabel, jenis, kunci, hashprev, hash) "
                       "select %3, now(6), 'sewa', 'Sewa diubah', 'KDL/1', hash, repeat('a', 64) "
                       "from jejak where urut = %2"}
        << false << quint64(3) << "disisipkan";
    QTest::newRow("row inserted with a hash that fits")
        << QStringList{"insert into jejak (urut, waktu, tabel, jenis, kunci, hashprev) select %3, "
                       "now(6), 'sewa', 'Sewa dihapus', 'KDL/1', hash from jejak where urut = %2",
                       "update jejak set hash = " + JejakHashSQL("") + " where urut = %3"}
        << false << quint64(3) << "disisipkan";
    // A row before the first is reported at urut 0.
    QTest::newRow("row inserted before the first")
        << QStringList{"insert into jejak (urut, waktu, tabel, jenis, hashprev, hash) values (0, "
                       "now(6), 'login', 'Login gagal', repeat('0', 64), repeat('0', 64))"}
        << false << quint64(0) << "disisipkan";
}

void TestJejak::checkFindsTampering()
{
    QFETCH(QStringList, tampering);
    QFETCH(bool, utuh);
    QFETCH(quint64, badRow);
    QFETCH(QString, problem);
    Fresh();
    // Three journaled updates make sure the middle row has a row after it.
    for (int i = 0; i < 3; ++i)
        Exec(db, QStringLiteral("update sewa set addon = %1 where nosewa = 'KDL/260105/A1-001'")
                     .arg(1000 * (i + 1)));
    const quint64 last = LastUrut(db);
    const quint64 middle = last - 1;
    // Whoever edits the journal takes its triggers away first.
    for (const char* trigger :
         {"jejak_rantai", "jejak_tolak_ubah", "jejak_tolak_hapus", "jejak_kepala_ubah"})
        Exec(db, QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
    // sql is taken by value, so the placeholders are replaced in a copy.
    for (QString sql : tampering)
        Exec(db, sql.replace(QLatin1String("%1"), QString::number(middle))
                     .replace(QLatin1String("%2"), QString::number(last))
                     .replace(QLatin1String("%3"), QString::number(last + 1)));
    const TJejakCheck check = CheckJejak(db);
    QCOMPARE(check.Utuh, utuh);
    if (utuh) return;
    // Turns badRow into the urut the check must report.
    const quint64 expected = badRow == 0 ? 0 : middle + badRow - 1;
    QCOMPARE(check.BadRow, expected);
    QVERIFY2(check.Problem.contains(problem), qPrintable(JejakCheckText(check)));
    QVERIFY(JejakCheckText(check).startsWith(
        QStringLiteral("Jejak audit TIDAK utuh: baris urut %1 ").arg(expected)));
}

void TestJejak::checkOverAPeriod()
{
    Fresh();
    // The server's date is used, so the period matches the dates the journal rows carry.
    const QDate today = Value(db, "select current_date").toDate();
    const TJejakCheck all = CheckJejak(db);
    QVERIFY(all.Utuh);
    QCOMPARE(all.First, quint64(1));
    // Rows equals Last because urut runs from 1 with no gaps.
    QCOMPARE(quint64(all.Rows), all.Last);
    // The last hash of the chain is also the one stored in the head row.
    QCOMPARE(all.LastHash, Value(db, "select hash from jejak_kepala").toString());
    const TJejakCheck period = CheckJejak(db, today, today);
    QVERIFY(period.Utuh);
    QCOMPARE(period.Rows, all.Rows);
    // A period with no rows counts as intact and reports 0 rows.
    const TJejakCheck later = CheckJejak(db, today.addDays(1), today.addDays(2));
    QVERIFY(later.Utuh);
    QCOMPARE(later.Rows, 0);
    // A row changed inside the period is found from the period too, one outside it is not.
    Exec(db, "DROP TRIGGER jejak_tolak_ubah");
    // Moving row 1 to 2020 and changing its key breaks the full check. Today's period no longer
    // contains it, while the 2020 period finds it at urut 1.
    Exec(db, "update jejak set waktu = '2020-01-01', kunci = 'x' where urut = 1");
    QVERIFY(!CheckJejak(db).Utuh);
    QVERIFY(CheckJejak(db, today, today).Utuh);
    const TJejakCheck old = CheckJejak(db, QDate(2020, 1, 1), QDate(2020, 1, 1));
    QVERIFY(!old.Utuh);
    QCOMPARE(old.BadRow, quint64(1));
}

void TestJejak::auditVerifyCommand()
{
    Fresh();
    TAdminRun run = AuditVerify();
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    QVERIFY2(run.Out.contains(QStringLiteral("Jejak audit utuh: %1 baris").arg(LastUrut(db))),
             qPrintable(run.Out));
    // A --to value that is not a date is an argument error: exit 2, with the option named on
    // stderr.
    run = AuditVerify({"--from", "2020-01-01", "--to", "nanti"});
    QCOMPARE(run.Exit, 2);
    QVERIFY(run.Err.contains("--to"));
    Exec(db, "DROP TRIGGER jejak_tolak_hapus");
    // The delete needs the refuse-delete trigger dropped; afterwards audit-verify exits 1 and
    // reports urut 2 as missing.
    Exec(db, "delete from jejak where urut = 2");
    run = AuditVerify();
    QCOMPARE(run.Exit, 1);
    QVERIFY2(run.Out.contains("Jejak audit TIDAK utuh: baris urut 2 hilang"), qPrintable(run.Out));
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestJejak)
#include "tst_jejak.moc"
