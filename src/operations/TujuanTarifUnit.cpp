#include "TujuanTarifUnit.h"

#include "ArDBModule.h"
#include "ArGuard.h"

#include <QPointer>

namespace {
void Build(QSqlDatabase* con)
{
    // Temporary tables neither commit an open transaction nor show up on other connections.
    ExecSQL(QStringLiteral("drop temporary table if exists tujuantarif"), con);
    ExecSQL(QStringLiteral(
                "create temporary table tujuantarif (idzona int(11), idtujuan int(11), "
                "idjenistaksi int(11))"),
            con);
    // One statement inside the server: a destination without a zone gives a Null zone
    // (an empty text would be refused by the strict session mode), and nothing is inserted
    // when there is no destination or no taxi type.
    ExecSQL(QStringLiteral(
                "insert into tujuantarif (idzona, idtujuan, idjenistaksi) "
                "select t.idzona, t.idtujuan, j.idjenistaksi from jenistaksi j cross join tujuan t "
                "order by j.idjenistaksi, t.idtujuan"),
            con);
}

// The module whose reconnects rebuild the table; connected once per module.
QPointer<TArDB> gWatched;

void WatchReconnects()
{
    TArDB* db = ArDB();
    if (!db || gWatched == db) return;
    gWatched = db;
    // A reconnect happens inside whatever statement found the connection lost; a failed
    // rebuild is shown, and the next opening of a tariff screen builds the table again. A
    // database without the master tables (one being set up) has nothing to build.
    QObject::connect(db, &TArDB::AfterConnect, db, GuardedSlot(db, [] {
                         try {
                             Build(nullptr);
                         } catch (const EDatabaseError& e) {
                             if (e.Number() != 1146) throw;
                         }
                     }));
}
} // namespace

void RebuildTujuanTarif(QSqlDatabase* con)
{
    const bool main = !con || (ArDB() && con->connectionName() == ArDB()->FDBCon.connectionName());
    Build(con);
    if (main) WatchReconnects();
}
