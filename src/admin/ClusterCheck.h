#pragma once
// The state of each server of a list and the schema's fitness for a MariaDB Galera cluster:
// for sorvana-admin cluster-check and the database settings screen's connection test.

#include "DBCreate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

// One server as it answered (or did not).
struct TNodeState
{
    QString Node; // "host:port"
    bool Reachable = false;
    QString Error; // why it could not be reached
    int ErrorNumber = 0;
    bool Galera = false; // a cluster node (wsrep_on)
    bool Ready = false;  // wsrep_ready: takes statements
    QString State;       // wsrep_local_state_comment: Synced, Donor/Desynced, Joining...
    QString Status;      // wsrep_cluster_status: Primary, non-Primary, Disconnected
    QString ClusterName; // wsrep_cluster_name
    QString ClusterUuid; // wsrep_cluster_state_uuid: the same on every node of one cluster
    int ClusterSize = 0; // wsrep_cluster_size

    // A synced member of the primary part of a cluster.
    bool Synced() const;
    // "Synced, cluster sorvana (3 node, Primary)", "bukan node cluster", "tidak terjangkau
    // (...)".
    QString Text() const;
};

// Every server of the fields' host text (a list or one server), each through a connection
// of its own with a short connect timeout, in list order.
QList<TNodeState> ReadNodeStates(const TConnectionFields& fields);

// Tables of a database that break a Galera cluster's rules: rows of a table without a
// primary key are replicated unreliably, and only InnoDB tables are replicated at all.
struct TSchemaFitness
{
    bool DatabaseFound = false;
    int Tables = 0;
    QStringList WithoutPrimaryKey;
    QStringList NotInnoDB; // "name (engine)"

    bool Fit() const { return DatabaseFound && WithoutPrimaryKey.isEmpty() && NotInnoDB.isEmpty(); }
};
TSchemaFitness CheckSchemaFitness(QSqlDatabase& db, const QString& database);

// sorvana-admin cluster-check: every node's state, the cluster's size and name, and the
// schema's fitness, printed line by line. Returns 0 only when every listed server is a synced
// member of one and the same cluster (and all of them are its members) and the schema is
// fit; 1 otherwise.
int RunClusterCheck(const TConnectionFields& fields, QTextStream& out);
