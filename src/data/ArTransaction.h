#pragma once
// The transaction guard every save of business data stands on: auto-commit off and a
// transaction started on construction; rolled back on destruction unless committed; auto-commit
// back on whatever happens. Move-only, so a save routine can hand it on but never copy it.

#include <QSqlDatabase>
#include <QVariantList>
#include <functional>

class EDatabaseError;

class TArTransaction
{
public:
    // On the main connection unless another is given; a closed connection is opened first
    // (with the database module's after-connect step for the main one).
    explicit TArTransaction(QSqlDatabase* con = nullptr);
    ~TArTransaction();

    TArTransaction(TArTransaction&& other) noexcept;
    TArTransaction& operator=(TArTransaction&& other) noexcept;
    TArTransaction(const TArTransaction&) = delete;
    TArTransaction& operator=(const TArTransaction&) = delete;

    // Throws EDatabaseError when the server refuses the commit; the guard then rolls back.
    void Commit();
    void Rollback() noexcept;
    bool Active() const { return FActive; }
    QSqlDatabase& Database() { return FDB; }

private:
    void Finish(const char* statement) noexcept;

    QSqlDatabase FDB;
    bool FActive = false;
};

// How RunTransaction runs a transaction again. Deadlocks, lock wait timeouts and the
// certification conflicts of a MariaDB Galera cluster (1213, 1205) always rerun the whole
// transaction, and so does a connection lost before COMMIT (the server rolled back). A lost
// connection is opened again at once (on the next server of a list, see OpenConnection);
// when that fails too, its failure is thrown without further attempts.
struct TRetryPolicy
{
    int MaxAttempts = 10;
    int BackoffMs = 10; // the first pause; doubles with every attempt, with jitter (x0.5..1.5)
    // Further errors that rerun the transaction: a duplicate of a number the work generates
    // itself (IsDuplicatePrimaryKey), so that the next attempt takes the next number.
    std::function<bool(const EDatabaseError&)> RetryAlso;
    // A connection lost during COMMIT leaves the outcome unknown. Arrived looks the work's
    // rows up on the new connection: true, they were stored and nothing runs again; false,
    // the transaction runs again. Without it the work is taken to be safe to repeat. On a
    // cluster node the look-up first waits until the node has applied what the cluster
    // committed before (wsrep_sync_wait), so a commit of the lost node is not missed.
    std::function<bool(QSqlDatabase&)> Arrived;
    // Called with the attempt and the error number before each rerun (tests, benchmarks).
    std::function<void(int attempt, int errorNumber)> OnRetry;
    // Runs just before COMMIT (tests break the connection there).
    std::function<void(QSqlDatabase&)> BeforeCommit;
};

// The one way a save reruns: work runs inside a transaction guard on the connection (the
// main one when con is null) and is committed; errors the policy names roll back, wait and
// run the whole work again, at most MaxAttempts times, after which the last error is thrown.
// Other errors are thrown at once with nothing written. Returns the attempts it took.
int RunTransaction(const std::function<void(TArTransaction&)>& work,
                   const TRetryPolicy& policy = {}, QSqlDatabase* con = nullptr);

// One write statement (values bound to its "?" markers) saved as RunTransaction saves: its own
// transaction, rerun after a deadlock, lock wait or cluster conflict; on the main connection
// unless another is given. Inside a transaction the caller already holds on the connection it
// is simply part of that one. For statements that may run twice (by key, upserts).
void ExecSave(const QString& sql, const QVariantList& values = {}, QSqlDatabase* con = nullptr);

// A duplicate of the primary key (1062 on PRIMARY), as opposed to another unique index.
bool IsDuplicatePrimaryKey(const EDatabaseError& error);
