/*
 * Sets up the counter tests: one database module for the whole run, a fresh database for this
 * program filled by the schema, routine, emptying and master scripts plus a small fleet, the
 * global login of a cashier at a terminal, and a helper that drives modal screens. FleetDatabase
 * must run first, since Exec and Rows go through the module's main connection that it sets. The
 * seed and LoginCashier describe the same situation: user 1 as employee 1, shift 1 opened today as
 * shift change 1, at terminal 1.
 */
#include "CounterFixture.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "BaseForm.h"
#include "DBUpgrade.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QTimer>

namespace countertest {

TArDB* Module()
{
    // Built on the first call and parented to qApp, so the application object must already exist
    // and deletes the module at exit.
    static TArDB* module = new TArDB(qApp);
    return module;
}

QSqlDatabase FleetDatabase()
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    QSqlDatabase db = testsupport::FreshDatabase(name);
    testsupport::RunScripts(name, {QStringLiteral("CreateDatabase.sql"),
                                   QStringLiteral("CreateProcedure.sql"),
                                   QStringLiteral("Kosongkan.sql"), QStringLiteral("IsiMaster.sql")});
    // Set before the patches and the seed, which both run on this connection.
    Module()->FDBCon = db;
    ApplyLoginPatches(&db);
    // Fares exist for Jakarta with both taxi types (80,000 and 100,000) and for Bekasi with type 1
    // only; Bogor has none, and shift change 1 starts today with an opening balance of 50,000.
    for (const char* sql : {
             "insert into zona (idzona, nama, urutan) values (1, 'Zona A', 1), (2, 'Zona B', 2)",
             "insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Jakarta Pusat'), "
             "(2, 1, 'Bekasi'), (3, 2, 'Bogor')",
             "insert into pemilik (idpemilik, nama, noktp) values (1, 'Pak Budi', 'KTP1')",
             "insert into sopir (idsopir, nosopir, nosim, nama) values (1, 'S01', 'SIM1', 'Andi'), "
             "(2, 'S02', 'SIM2', 'Bambang')",
             "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi, idsopir) values "
             "(1, 'A12', 1, 'B 1234 AB', 1, 1), (2, 'B7', 1, 'B 777 CD', 2, 2), "
             "(3, 'LONG123', 1, 'B 9 XY', 1, 1)",
             "insert into terminal (idterminal, nama) values (1, 'Terminal 1')",
             "insert into shift (idshift, nama, masuk, lama) values (1, 'Pagi', '06:00', '08:00'), "
             "(2, 'Siang', '14:00', '08:00')",
             "insert into karyawan (idkaryawan, nik, nama) values (1, 'K01', 'Sari Kasir'), "
             "(2, 'K02', 'Dewi Kasir')",
             "update user set idkaryawan = 1 where iduser = 1",
             "insert into user (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) values "
             "(2, 'dewi', 'Dewi', 2, md5(''), 1, 1)",
             "insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
             "(1, 1, 1, 10, 80000), (1, 2, 1, 12, 100000), (1, 1, 2, 8, 60000)",
             "insert into gantishift (idgantishift, iduser, idshift, idterminal, tglawal, jamawal, "
             "saldoawal) values (1, 1, 1, 1, current_date, '06:00', 50000)"})
        ExecOn(Module()->FDBCon, QString::fromUtf8(sql));
    // Read only after the seed and stored in the module.
    Module()->SetServerTime(Module()->RefreshServerTime());
    return db;
}

QSqlDatabase OpenWorkstation(const QString& connectionName)
{
    const testsupport::ServerInfo server = testsupport::Server();
    // An existing connection of that name is reused unopened and its settings rewritten, so a
    // second call with the same name reconnects it rather than adding another.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QLatin1String(kDriverName), connectionName);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setPassword(server.Password);
    db.setDatabaseName(testsupport::DatabaseNameForThisProgram());
    OpenConnection(db);
    return db;
}

void Exec(const QString& sql)
{
    ExecOn(Module()->FDBCon, sql);
}

QStringList Rows(const QString& sql)
{
    return testsupport::QueryRows(Module()->FDBCon, sql);
}

void LoginCashier(THakSet rights)
{
    // Reset first, so nothing from an earlier login survives; rights are set on the hire menu
    // only.
    CurrentUser = TUser();
    CurrentUser.IdUser = 1;
    CurrentUser.IdLevel = 1;
    CurrentUser.UName = QStringLiteral("admin");
    CurrentUser.Nama = QStringLiteral("Administrator");
    CurrentUser.IdKaryawan = 1;
    CurrentUser.NamaKaryawan = QStringLiteral("Sari Kasir");
    CurrentUser.IdShift = 1;
    CurrentUser.IdGantiShift = 1;
    CurrentUser.ShiftOpen = QStringLiteral("1");
    CurrentUser.Hak[mnSewa] = rights;
    TerminalId = 1;
    TerminalName = QStringLiteral("Terminal 1");
}

void InModal(std::function<void()> fn)
{
    static int generation = 0;
    // Each call takes a new number; the watchdog below acts only if no later call has been made,
    // so an old timer cannot close a later test's modal screen.
    const int mine = ++generation;
    // A zero timer fires at the next event processing, which happens inside the modal loop opened
    // right after this call.
    QTimer::singleShot(0, qApp, std::move(fn));
    QTimer::singleShot(10000, qApp, [mine] {
        if (mine != generation) return;
        for (TfrmBase* form : OpenForms())
            if (form->IsModal() && form->Host()->isVisible()) form->Host()->reject();
    });
}

} // namespace countertest
