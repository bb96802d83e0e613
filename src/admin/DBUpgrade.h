#pragma once
// The dated schema upgrade that runs at every start and during the creation, and the
// column patches that run after every successful login.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QStringList>

// The date of the last step list: the level every upgraded database ends at.
QDate LatestSchemaLevel();

struct TUpgradeResult
{
    QDateTime LevelBefore; // the date-time zero when the database had no level
    int Statements = 0;    // statements collected from the step lists taken
    int Failed = 0;        // of these, how many the server refused (skipped silently)
    QString Errors;        // their messages, each after a CR LF; never shown to the cashier
};

// The statements of every step list dated after level, in order.
QStringList UpgradeStatements(const QDateTime& level, QSqlDatabase* con = nullptr);

// Brings the database to the latest level: failing step statements are skipped; errors of
// the applog bookkeeping reach the caller. Runs under the lenient sql_mode.
TUpgradeResult UpgradeSchema(QSqlDatabase* con = nullptr);

// Adds the columns that older databases lack (pembagian.rupiah, tarif.idtujuan with its
// primary key, sewa.transfer, sewa.cash); does nothing where they exist. Errors propagate.
void ApplyLoginPatches(QSqlDatabase* con = nullptr);
