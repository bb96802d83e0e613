/*
 * Checks a server list as a Galera cluster and checks one database's schema for it. Each server is
 * probed on its own connection with a short timeout, and its wsrep status variables are read into
 * a TNodeState. RunClusterCheck prints each node and a cluster summary, then opens one more
 * connection to a single chosen node to test the tables in information_schema, and returns exit
 * code 0 or 1. Every probe and the schema check add and remove the same named connection, so they
 * run strictly one after another.
 */
#include "ClusterCheck.h"

#include "ArConnection.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// The one connection name that every probe and the schema check use; each addDatabase under it is
// paired with a removeDatabase after the handle's block has closed.
const QString kProbeConnection = QStringLiteral("sorvana_cluster_probe");

// The status variables of the node, by lower-case name.
QHash<QString, QString> WsrepStatus(QSqlDatabase& db)
{
    // On a failed query this stays empty, so the node shows Ready false and blank State and Status
    // rather than an error.
    QHash<QString, QString> values;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep%'"))) return values;
    while (query.next())
        values.insert(query.value(0).toString().toLower(), query.value(1).toString());
    return values;
}

QString Variable(QSqlDatabase& db, const QString& name)
{
    QSqlQuery query(db);
    // Returns an empty string when the query fails or yields no row; for wsrep_on that reads as
    // not a cluster node.
    if (!query.exec(QStringLiteral("SELECT @@") + name) || !query.next()) return QString();
    return query.value(0).toString();
}

TNodeState ReadNode(const TServerNode& node, const TConnectionFields& fields)
{
    TNodeState state;
    state.Node = node.Text();
    {
        // The enclosing block destroys this handle before removeDatabase runs, so the connection
        // is no longer in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriverName), kProbeConnection);
        // One server each: the probe must not move on to another server of the list.
        db.setHostName(node.Host);
        db.setPort(node.Port);
        db.setUserName(fields.User);
        db.setPassword(fields.Password);
        // A two-second limit keeps one dead server from stalling the check of the whole list.
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"));
        try {
            // Reachable is set only once this returns; every later read fails softly to empty
            // values instead of throwing.
            OpenConnection(db);
            state.Reachable = true;
            state.Galera = Variable(db, QStringLiteral("wsrep_on")) == QLatin1String("1");
            if (state.Galera) {
                const QHash<QString, QString> status = WsrepStatus(db);
                state.Ready = status.value(QStringLiteral("wsrep_ready")) == QLatin1String("ON");
                state.State = status.value(QStringLiteral("wsrep_local_state_comment"));
                state.Status = status.value(QStringLiteral("wsrep_cluster_status"));
                state.ClusterUuid = status.value(QStringLiteral("wsrep_cluster_state_uuid"));
                state.ClusterSize = status.value(QStringLiteral("wsrep_cluster_size")).toInt();
                state.ClusterName = Variable(db, QStringLiteral("wsrep_cluster_name"));
            }
        } catch (const EDatabaseError& e) {
            // The node is reported unreachable with the driver's message and number, and the
            // cluster fields keep their defaults.
            state.Error = e.Message();
            state.ErrorNumber = e.Number();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kProbeConnection);
    return state;
}

} // namespace

bool TNodeState::Synced() const
{
    // Every condition must hold; for example, a Donor/Desynced node or a non-Primary partition is
    // not counted as synced.
    return Reachable && Galera && Ready && State == QLatin1String("Synced") &&
           Status == QLatin1String("Primary");
}

QString TNodeState::Text() const
{
    if (!Reachable)
        return QStringLiteral("tidak terjangkau (%1%2)")
            .arg(Error, ErrorNumber ? QStringLiteral(", kode %1").arg(ErrorNumber) : QString());
    if (!Galera) return QStringLiteral("terjangkau, bukan node cluster (wsrep_on mati)");
    // The chained arg calls fill the placeholders in order: two strings fill %1 and %2, the size
    // fills %3, then %4 and %5. A blank State or Status shows as "?", and the not-ready note is
    // added only when Ready is false.
    return QStringLiteral("%1, cluster %2 (%3 node, %4)%5")
        .arg(State.isEmpty() ? QStringLiteral("?") : State, ClusterName)
        .arg(ClusterSize)
        .arg(Status.isEmpty() ? QStringLiteral("?") : Status,
             Ready ? QString() : QStringLiteral(", belum siap melayani"));
}

QList<TNodeState> ReadNodeStates(const TConnectionFields& fields)
{
    QList<TNodeState> states;
    for (const TServerNode& node : ParseServerList(fields.Host, fields.Port))
        states << ReadNode(node, fields);
    return states;
}

TSchemaFitness CheckSchemaFitness(QSqlDatabase& db, const QString& database)
{
    TSchemaFitness fitness;
    QSqlQuery query(db);
    // EXISTS yields 0 or 1 for each table. Views are excluded, and the name order fixes the order
    // of the printed lists.
    const QString sql = QStringLiteral(
        "SELECT t.table_name, t.engine, EXISTS (SELECT 1 FROM information_schema.table_constraints "
        "c WHERE c.table_schema = t.table_schema AND c.table_name = t.table_name AND "
        "c.constraint_type = 'PRIMARY KEY') FROM information_schema.tables t "
        "WHERE t.table_schema = ? AND t.table_type = 'BASE TABLE' ORDER BY t.table_name");
    if (!query.prepare(sql)) RaiseDBError(query.lastError(), sql, db);
    query.addBindValue(database);
    if (!query.exec()) RaiseDBError(query.lastError(), sql, db);
    while (query.next()) {
        ++fitness.Tables;
        const QString table = query.value(0).toString();
        const QString engine = query.value(1).toString();
        // The comparison ignores case, so an engine reported as "innodb" still counts as InnoDB.
        if (engine.compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
            fitness.NotInnoDB << QStringLiteral("%1 (%2)").arg(table, engine);
        if (query.value(2).toInt() == 0) fitness.WithoutPrimaryKey << table;
    }
    // Existence is checked separately because a missing database and an empty one both return no
    // table rows.
    QSqlQuery schema(db);
    const QString exists =
        QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?");
    if (!schema.prepare(exists)) RaiseDBError(schema.lastError(), exists, db);
    schema.addBindValue(database);
    if (!schema.exec() || !schema.next()) RaiseDBError(schema.lastError(), exists, db);
    fitness.DatabaseFound = schema.value(0).toInt() > 0;
    return fitness;
}

int RunClusterCheck(const TConnectionFields& fields, QTextStream& out)
{
    const QList<TNodeState> states = ReadNodeStates(fields);
    // An empty server list can never count as healthy.
    bool healthy = !states.isEmpty();
    QSet<QString> clusters;
    int synced = 0;
    for (const TNodeState& state : states) {
        out << QStringLiteral("Node %1 : %2").arg(state.Node, state.Text()) << Qt::endl;
        if (state.Synced()) {
            ++synced;
            clusters.insert(state.ClusterUuid);
            // A listed server that the others do not count is in another cluster, or
            // the cluster has members the list does not name.
            if (state.ClusterSize != states.size()) healthy = false;
        } else {
            healthy = false;
        }
    }
    // Synced nodes whose cluster state UUIDs differ belong to separate clusters.
    if (clusters.size() > 1) healthy = false;
    out << QStringLiteral("Cluster : %1 dari %2 node tersinkron%3")
               .arg(synced)
               .arg(states.size())
               .arg(clusters.size() > 1
                        ? QStringLiteral(", tetapi dalam %1 cluster berbeda").arg(clusters.size())
                        : QString())
        << Qt::endl;

    // The schema as one node holds it (a cluster holds it the same on every node).
    QString reachable;
    for (const TNodeState& state : states)
        if (state.Reachable && (state.Synced() || reachable.isEmpty())) reachable = state.Node;
    if (reachable.isEmpty()) {
        out << QStringLiteral("Skema : tidak diperiksa, tidak ada node yang terjangkau")
            << Qt::endl;
        healthy = false;
    } else {
        // The "host:port" text is parsed again to recover the host and port.
        const TServerNode node = ParseServerList(reachable, fields.Port).value(0);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QLatin1String(kDriverName), kProbeConnection);
            db.setHostName(node.Host);
            db.setPort(node.Port);
            db.setUserName(fields.User);
            db.setPassword(fields.Password);
            db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"));
            OpenConnection(db);
            const TSchemaFitness fitness = CheckSchemaFitness(db, fields.Database);
            db.close();
            // A missing database makes Fit() false, so the result below becomes BERMASALAH.
            if (!fitness.DatabaseFound) {
                out << QStringLiteral("Skema %1 : database tidak ditemukan").arg(fields.Database)
                    << Qt::endl;
            } else if (fitness.Fit()) {
                out << QStringLiteral("Skema %1 : %2 tabel, semua InnoDB dengan primary key")
                           .arg(fields.Database)
                           .arg(fitness.Tables)
                    << Qt::endl;
            } else {
                out << QStringLiteral("Skema %1 : %2 tabel")
                           .arg(fields.Database)
                           .arg(fitness.Tables)
                    << Qt::endl;
                if (!fitness.WithoutPrimaryKey.isEmpty())
                    out << QStringLiteral("Tabel tanpa primary key : ")
                        << fitness.WithoutPrimaryKey.join(QStringLiteral(", ")) << Qt::endl;
                if (!fitness.NotInnoDB.isEmpty())
                    out << QStringLiteral("Tabel bukan InnoDB : ")
                        << fitness.NotInnoDB.join(QStringLiteral(", ")) << Qt::endl;
            }
            healthy = healthy && fitness.Fit();
        }
        QSqlDatabase::removeDatabase(kProbeConnection);
    }
    out << QStringLiteral("Hasil : ")
        << (healthy ? QStringLiteral("BAIK") : QStringLiteral("BERMASALAH")) << Qt::endl;
    // This is the process exit code: 0 for BAIK, 1 for BERMASALAH.
    return healthy ? 0 : 1;
}
