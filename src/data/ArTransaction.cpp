#include "ArTransaction.h"

#include "ArConnection.h"
#include "ArDBModule.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

TArTransaction::TArTransaction(QSqlDatabase* con)
{
    if (con)
        FDB = *con;
    else if (ArDB())
        FDB = ArDB()->FDBCon;
    // Nothing is written yet, so a connection found lost here is simply opened again.
    try {
        RunRead(FDB, [this] {
            for (const char* sql : {"SET autocommit = 0", "START TRANSACTION"}) {
                QSqlQuery query(FDB);
                if (!query.exec(QLatin1String(sql)))
                    RaiseDBError(query.lastError(), QLatin1String(sql), FDB);
            }
            return true;
        });
    } catch (...) {
        Finish(nullptr);
        throw;
    }
    FActive = true;
    SetInTransaction(FDB, true);
}

TArTransaction::~TArTransaction()
{
    if (FActive) Rollback();
}

TArTransaction::TArTransaction(TArTransaction&& other) noexcept
    : FDB(other.FDB), FActive(other.FActive)
{
    other.FActive = false;
}

TArTransaction& TArTransaction::operator=(TArTransaction&& other) noexcept
{
    if (this != &other) {
        if (FActive) Rollback();
        FDB = other.FDB;
        FActive = other.FActive;
        other.FActive = false;
    }
    return *this;
}

void TArTransaction::Commit()
{
    if (!FActive) return;
    try {
        ExecOn(FDB, QStringLiteral("COMMIT"));
    } catch (...) {
        Rollback();
        throw;
    }
    FActive = false;
    Finish(nullptr);
}

void TArTransaction::Rollback() noexcept
{
    if (!FActive) return;
    FActive = false;
    Finish("ROLLBACK");
}

void TArTransaction::Finish(const char* statement) noexcept
{
    SetInTransaction(FDB, false);
    if (!FDB.isOpen()) return; // a lost connection took the transaction with it
    QSqlQuery query(FDB);
    bool ok = true;
    if (statement) ok = query.exec(QLatin1String(statement));
    ok = ok && query.exec(QStringLiteral("SET autocommit = 1"));
    // A connection whose state is unknown is not used again as it is.
    if (!ok) FDB.close();
}

namespace {
constexpr int kDuplicateKey = 1062;
constexpr int kLockWaitTimeout = 1205;
constexpr int kDeadlock = 1213;

void Pause(const TRetryPolicy& policy, int attempt)
{
    if (policy.BackoffMs <= 0) return;
    // Workstations that collided would collide again at once without the jitter.
    const double base = double(policy.BackoffMs) * double(1 << qMin(attempt - 1, 10));
    const double jitter = 0.5 + QRandomGenerator::global()->generateDouble();
    QThread::msleep(static_cast<unsigned long>(base * jitter));
}
// The look-up after a COMMIT whose answer was lost. On a cluster node it waits until the node
// has applied everything the cluster ordered before it, so a transaction the lost node
// committed is seen here if it was committed at all (without the wait, a node may still be
// applying it). Servers without the setting ignore it.
bool LookUp(QSqlDatabase& db, const std::function<bool(QSqlDatabase&)>& arrived)
{
    QSqlQuery wait(db);
    const bool causal = wait.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    const bool found = arrived(db);
    if (causal && db.isOpen()) {
        QSqlQuery back(db);
        back.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 0"));
    }
    return found;
}
} // namespace

bool IsDuplicatePrimaryKey(const EDatabaseError& error)
{
    return error.Number() == kDuplicateKey &&
           error.Message().contains(QLatin1String("PRIMARY"), Qt::CaseInsensitive);
}

int RunTransaction(const std::function<void(TArTransaction&)>& work, const TRetryPolicy& policy,
                   QSqlDatabase* con)
{
    QSqlDatabase db;
    if (con)
        db = *con;
    else if (ArDB())
        db = ArDB()->FDBCon;
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            TArTransaction transaction(&db);
            work(transaction);
            if (policy.BeforeCommit) policy.BeforeCommit(db);
            committing = true;
            transaction.Commit();
            return attempt;
        } catch (const EDatabaseError& error) {
            const int number = error.Number();
            bool retry = number == kDeadlock || number == kLockWaitTimeout ||
                         (policy.RetryAlso && policy.RetryAlso(error));
            if (IsConnectionLost(number)) {
                // Opened again at once, on the next server of a list; when no server
                // answers, that failure ends the save.
                EnsureOpen(db);
                if (committing && policy.Arrived && LookUp(db, policy.Arrived)) return attempt;
                retry = true;
            }
            if (!retry || attempt >= policy.MaxAttempts) throw;
            if (policy.OnRetry) policy.OnRetry(attempt, number);
            Pause(policy, attempt);
        }
    }
}

void ExecSave(const QString& sql, const QVariantList& values, QSqlDatabase* con)
{
    QSqlDatabase db;
    if (con)
        db = *con;
    else if (ArDB())
        db = ArDB()->FDBCon;
    const auto exec = [&](QSqlDatabase& on) {
        if (values.isEmpty())
            ExecOn(on, sql);
        else
            ExecOn(on, sql, values);
    };
    if (InTransaction(db)) {
        exec(db);
        return;
    }
    RunTransaction([&](TArTransaction& transaction) { exec(transaction.Database()); }, {}, &db);
}
