#include "ArConnection.h"

#include "ArJejak.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>

#include <optional>

EDatabaseError::EDatabaseError(int number, const QString& message, const QString& statement)
    : Exception(message), FNumber(number), FStatement(statement)
{
}

namespace {
TReopenHook gReopenHook = nullptr;
// Connection names; guarded because a save path may run on a connection of its own thread
// (the benchmark and the concurrency tests run workstations side by side).
QSet<QString> gInTransaction;
QMutex gInTransactionLock;

// The message of a failure the driver gave no words for.
QString FallbackMessage(const QString& statement, bool closed)
{
    if (closed) return QStringLiteral("Koneksi ke database terputus");
    const QString what = DescribeStatement(statement);
    return what.isEmpty() ? QStringLiteral("Perintah ke database gagal")
                          : QStringLiteral("Perintah %1 gagal").arg(what);
}

int ErrorNumber(const QSqlError& error)
{
    bool ok = false;
    const int number = error.nativeErrorCode().toInt(&ok);
    return ok ? number : 0;
}

QString ErrorText(const QSqlError& error)
{
    QString message = error.databaseText();
    if (message.isEmpty()) message = error.driverText();
    if (message.isEmpty()) message = error.text();
    return message.trimmed();
}
} // namespace

bool IsConnectionLost(int number)
{
    // 2006 gone away, 2013 lost during a query, 2055 lost at a handshake step,
    // 4031 disconnected by the server for inactivity, 1047 a cluster node outside the
    // primary part (it refuses every statement until it is back in).
    return number == 2006 || number == 2013 || number == 2055 || number == 4031 || number == 1047;
}

bool IsConnectFailure(int number)
{
    return number == 18 || number == 2002 || number == 2003 || number == 2005;
}

QString DescribeStatement(const QString& statement)
{
    static const QRegularExpression verbRe(QStringLiteral("^\\s*(\\w+)"));
    static const QRegularExpression tableRe(
        QStringLiteral("\\b(?:from|into|update|table|call)\\s+`?([\\w.]+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch verb = verbRe.match(statement);
    if (!verb.hasMatch()) return QString();
    QString text = verb.captured(1).toUpper();
    const QRegularExpressionMatch table = tableRe.match(statement);
    if (table.hasMatch()) {
        const bool call = text == QLatin1String("CALL");
        text += (call ? QStringLiteral(" ") : QStringLiteral(" pada tabel ")) + table.captured(1);
    } else if (text == QLatin1String("CALL")) {
        static const QRegularExpression procRe(QStringLiteral("^\\s*call\\s+`?([\\w.]+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch proc = procRe.match(statement);
        if (proc.hasMatch()) text += QLatin1Char(' ') + proc.captured(1);
    }
    return text;
}

void RaiseDBError(const QSqlError& error, const QString& statement)
{
    QString message = ErrorText(error);
    if (message.isEmpty()) message = FallbackMessage(statement, false);
    throw EDatabaseError(ErrorNumber(error), message, statement);
}

void RaiseDBError(const QSqlError& error, const QString& statement, QSqlDatabase& db)
{
    int number = ErrorNumber(error);
    QString message = ErrorText(error);
    // A statement on a connection that is no longer open fails without a number.
    const bool closed = !db.isOpen();
    if (closed && number == 0) number = 2006;
    if (message.isEmpty()) message = FallbackMessage(statement, closed);
    RethrowDBError(EDatabaseError(number, message, statement), db);
}

void RethrowDBError(const EDatabaseError& error, QSqlDatabase& db)
{
    if (IsConnectionLost(error.Number()) && db.isOpen()) CloseLostConnection(db);
    QString message = error.Message();
    if (message.trimmed().isEmpty())
        message = FallbackMessage(error.Statement(), IsConnectionLost(error.Number()));
    throw EDatabaseError(error.Number(), message, error.Statement());
}

void SetReopenHook(TReopenHook hook)
{
    gReopenHook = hook;
}

bool InTransaction(const QSqlDatabase& db)
{
    const QMutexLocker lock(&gInTransactionLock);
    return gInTransaction.contains(db.connectionName());
}

void SetInTransaction(const QSqlDatabase& db, bool inTransaction)
{
    const QMutexLocker lock(&gInTransactionLock);
    if (inTransaction)
        gInTransaction.insert(db.connectionName());
    else
        gInTransaction.remove(db.connectionName());
}

void EnsureOpen(QSqlDatabase& db)
{
    if (db.isOpen()) return;
    if (!db.isValid()) throw EDatabaseError(0, QStringLiteral("Koneksi database tidak ada"));
    if (gReopenHook && gReopenHook(db)) return;
    OpenConnection(db);
}

void ExecOn(QSqlDatabase& db, const QString& sql)
{
    EnsureOpen(db);
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
}

void ExecOn(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    EnsureOpen(db);
    QSqlQuery query(db);
    if (!query.prepare(sql)) RaiseDBError(query.lastError(), sql, db);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec()) RaiseDBError(query.lastError(), sql, db);
}

namespace {
void ExecSession(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql);
}

// Where each connection (by name) stands in its server list: the host text the place
// belongs to, the server it last worked on, and whether it was lost there.
struct TNodePlace
{
    QString Hosts;
    int Index = -1;
    bool Lost = false;
    QString InUse;
};
QHash<QString, TNodePlace> gNodePlaces;
QMutex gNodePlacesLock;

bool IsLocalHost(const QString& host)
{
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// A Galera node that is not ready refuses every statement with 1047; a server without
// Galera (or with it switched off) is always ready.
bool NodeReady(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT @@wsrep_on")) || !query.next()) return true;
    if (query.value(0).toInt() != 1) return true;
    if (!query.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")) || !query.next()) return true;
    return query.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
}

// Opens the connection on the host and port it is set to, with the session settings.
void OpenOne(QSqlDatabase& db, bool checkReady)
{
    if (!db.open()) RaiseDBError(db.lastError());
    try {
        ExecSession(db, QStringLiteral("SET NAMES utf8mb4"));
        ExecSession(db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        ExecSession(db, QStringLiteral("SET autocommit = 1"));
        ExecSession(db, QStringLiteral("SET SESSION sql_mode = "
                                       "'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                       "NO_ENGINE_SUBSTITUTION'"));
        // The report procedures build long statements with GROUP_CONCAT.
        ExecSession(db, QStringLiteral("SET SESSION group_concat_max_len = 16777216"));
        if (checkReady && !NodeReady(db))
            throw EDatabaseError(1047, QStringLiteral("Node cluster %1:%2 belum siap melayani")
                                           .arg(db.hostName())
                                           .arg(db.port()));
        // Who works here, for the audit journal's triggers.
        ApplyJejakSession(db);
    } catch (...) {
        db.close();
        throw;
    }
}

void RememberNode(const QSqlDatabase& db, const QString& hosts, int index, const QString& text)
{
    const QMutexLocker lock(&gNodePlacesLock);
    TNodePlace& place = gNodePlaces[db.connectionName()];
    place.Hosts = hosts;
    place.Index = index;
    place.Lost = false;
    place.InUse = text;
}

// The index of the server a list connection tries first.
int FirstNode(const QSqlDatabase& db, const QString& hosts, int count)
{
    const QMutexLocker lock(&gNodePlacesLock);
    const auto found = gNodePlaces.constFind(db.connectionName());
    if (found == gNodePlaces.constEnd() || found->Hosts != hosts || found->Index < 0) return 0;
    return (found->Index + (found->Lost ? 1 : 0)) % count;
}

// Tries the servers of a list in turn; the connection keeps the list as its host text.
void OpenList(QSqlDatabase& db, const QList<TServerNode>& nodes)
{
    const QString hosts = db.hostName();
    const int port = db.port();
    if (db.connectOptions().isEmpty())
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"));
    const int count = int(nodes.size());
    const int first = FirstNode(db, hosts, count);
    std::optional<EDatabaseError> refused, other;
    for (int i = 0; i < count; ++i) {
        const int index = (first + i) % count;
        const TServerNode& node = nodes[index];
        db.setHostName(IsLocalHost(node.Host) ? QStringLiteral("127.0.0.1") : node.Host);
        db.setPort(node.Port);
        try {
            OpenOne(db, true);
        } catch (const EDatabaseError& e) {
            db.setHostName(hosts);
            db.setPort(port);
            if (IsConnectFailure(e.Number()) || IsConnectionLost(e.Number())) {
                if (!refused) refused = e;
            } else if (!other) {
                other = e;
            }
            continue;
        }
        db.setHostName(hosts);
        db.setPort(port);
        RememberNode(db, hosts, index, node.Text());
        return;
    }
    throw other ? *other : *refused;
}
} // namespace

QString TServerNode::Text() const
{
    const QString host =
        Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host;
    return host + QLatin1Char(':') + QString::number(Port);
}

QList<TServerNode> ParseServerList(const QString& hosts, int defaultPort)
{
    QList<TServerNode> nodes;
    for (const QString& part : hosts.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        if (entry.isEmpty()) continue;
        TServerNode node;
        node.Port = defaultPort;
        QString portText;
        if (entry.startsWith(QLatin1Char('['))) {
            const int close = int(entry.indexOf(QLatin1Char(']')));
            node.Host = entry.mid(1, close < 0 ? -1 : close - 1);
            if (close >= 0 && entry.mid(close + 1).startsWith(QLatin1Char(':')))
                portText = entry.mid(close + 2);
        } else if (entry.count(QLatin1Char(':')) == 1) {
            node.Host = entry.section(QLatin1Char(':'), 0, 0).trimmed();
            portText = entry.section(QLatin1Char(':'), 1).trimmed();
        } else {
            node.Host = entry; // a name, an IPv4 address or a bare IPv6 address
        }
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (ok && port > 0 && port <= 65535) node.Port = port;
        nodes << node;
    }
    return nodes;
}

void OpenConnection(QSqlDatabase& db)
{
    if (db.isOpen()) return;
    const QList<TServerNode> nodes = ParseServerList(db.hostName(), db.port());
    // A list, or one server written with its port.
    if (nodes.size() > 1 || (nodes.size() == 1 && nodes[0].Host != db.hostName().trimmed())) {
        OpenList(db, nodes);
        return;
    }
    // "localhost" would make the client take the default Unix socket and ignore the port.
    if (IsLocalHost(db.hostName().trimmed())) db.setHostName(QStringLiteral("127.0.0.1"));
    if (db.connectOptions().isEmpty())
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    OpenOne(db, false);
    RememberNode(db, db.hostName(), 0, TServerNode{db.hostName(), db.port()}.Text());
}

QString NodeInUse(const QSqlDatabase& db)
{
    const QMutexLocker lock(&gNodePlacesLock);
    return gNodePlaces.value(db.connectionName()).InUse;
}

void CopyNodePlace(const QString& fromConnection, const QString& toConnection)
{
    const QMutexLocker lock(&gNodePlacesLock);
    const auto found = gNodePlaces.constFind(fromConnection);
    if (found != gNodePlaces.constEnd()) gNodePlaces.insert(toConnection, *found);
}

void DropNodePlace(const QString& connectionName)
{
    const QMutexLocker lock(&gNodePlacesLock);
    gNodePlaces.remove(connectionName);
}

void CloseLostConnection(QSqlDatabase& db)
{
    {
        const QMutexLocker lock(&gNodePlacesLock);
        const auto found = gNodePlaces.find(db.connectionName());
        if (found != gNodePlaces.end()) found->Lost = true;
    }
    if (db.isOpen()) db.close();
}
