#include "ArTransaction.h"

#include "ArConnection.h"
#include "ArDBModule.h"

#include <QSqlQuery>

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
