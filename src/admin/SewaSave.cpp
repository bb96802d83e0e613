/*
 * Checks, numbers and stores a taxi hire (sewa) row, retrying the write on errors that a busy or
 * clustered server returns. SaveSewa validates the input with CheckSewa. Each attempt then opens a
 * transaction, draws the day's next sequence for a new hire, builds the literal INSERT or UPDATE
 * with SewaStatement, runs the caller's BeforeCommit hook and commits. The following errors start
 * a new attempt after an exponential, jittered pause, up to MaxAttempts: duplicate keys (new hires
 * only), deadlocks, lock-wait timeouts and lost connections. The money helpers give the total and
 * the change that the check and the stored cash column rely on.
 */
#include "SewaSave.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArSQL.h"
#include "ArTransaction.h"
#include "CommonUnit.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QThread>

namespace {
// MariaDB/MySQL server error numbers that SaveSewa retries on.
constexpr int kDuplicateKey = 1062;
constexpr int kLockWaitTimeout = 1205;
constexpr int kDeadlock = 1213;

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString SqlId(const QVariant& key)
{
    // A Null key, or one whose text is empty, becomes the SQL word null; any other key is spliced
    // as its text, unquoted.
    return key.isNull() || key.toString().isEmpty() ? QStringLiteral("null") : key.toString();
}

QVariant ReadValue(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    EnsureOpen(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
    }
    if (!ok) RaiseDBError(query.lastError(), sql, db);
    // Only the first column of the first row is read; no row gives an invalid QVariant, which
    // toInt turns into 0.
    return query.next() ? query.value(0) : QVariant();
}

QString TglSewaText(const TSewaInput& input)
{
    return input.Tanggal.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           input.Jam.toString(QStringLiteral("HH:mm:ss"));
}

// The hire is stored (after a COMMIT whose answer was lost).
bool HireStored(QSqlDatabase& db, const TSewaInput& input, const QString& noSewa)
{
    // Number, hire time and user must all match, so a row under the same number with another time
    // or user does not count as this hire.
    const QVariant found = ReadValue(
        db, QStringLiteral("select count(*) from sewa where nosewa = ? and tglsewa = ? and iduser = ?"),
        {noSewa, TglSewaText(input), input.IdUser});
    return found.toInt() > 0;
}

void Pause(const TSewaSaveOptions& options, int attempt)
{
    if (options.BackoffMs <= 0) return;
    // Example: BackoffMs 100 and attempt 3 give a base of 400 ms and a sleep of 200 to 600 ms; the
    // doubling stops from attempt 11 on, at 1024 times BackoffMs.
    const double base = double(options.BackoffMs) * double(1 << qMin(attempt - 1, 10));
    const double jitter = 0.5 + QRandomGenerator::global()->generateDouble(); // 0.5 .. 1.5
    QThread::msleep(static_cast<unsigned long>(base * jitter));
}
} // namespace

double SewaTotal(double tarif, double addOn)
{
    return tarif + addOn;
}

double SewaKembalian(double total, double bayar, double transfer)
{
    const double change = bayar + transfer - total;
    // No change is given when nothing was paid in cash and the transfer covers the total. Example:
    // total 100, bayar 0 and transfer 120 give 0, not 20. Bayar 150 with transfer 0 gives 50, and
    // any shortfall stays negative for CheckSewa.
    if (!(bayar > 0) && change >= 0) return 0;
    return change;
}

TSewaCheck CheckSewa(const TSewaInput& input)
{
    // The first failing check wins; the shortfall is tested last, only when every required field
    // is filled.
    if (input.IdTujuan.isNull()) return scTujuan;
    if (input.IdTaksi.isNull()) return scTaksi;
    if (Blank(input.NamaSopir)) return scSopir;
    if (Blank(input.NamaPelanggan)) return scPelanggan;
    if (Blank(input.BayarText)) return scBayar;
    if (SewaKembalian(SewaTotal(input.Tarif, input.AddOn), input.Bayar, input.Transfer) < 0)
        return scKurang;
    return scOK;
}

QString SewaCheckLabel(TSewaCheck check)
{
    switch (check) {
    case scTujuan: return QStringLiteral("Tujuan");
    case scTaksi: return QStringLiteral("Taksi");
    case scSopir: return QStringLiteral("Sopir");
    case scPelanggan: return QStringLiteral("Nama Pelanggan");
    case scBayar: return QStringLiteral("Nilai Bayar");
    // scOK and scKurang name no field, so they give an empty label.
    default: return QString();
    }
}

QString SewaCheckText(TSewaCheck check)
{
    if (check == scKurang) return QStringLiteral("Jumlah bayar kurang");
    const QString label = SewaCheckLabel(check);
    // Example: scSopir gives "Sopir harus diisi"; scOK gives an empty text.
    return label.isEmpty() ? QString() : label + QStringLiteral(" harus diisi");
}

QString SewaNumberPrefix(const QDate& date)
{
    return QStringLiteral("KDL/") + date.toString(QStringLiteral("yyMMdd")) + QLatin1Char('/');
}

QString SewaNumber(const QDate& date, const QString& noTaksi, int sequence)
{
    // Example: taxi " T12 " with sequence 7 ends in "/T12-007", while sequence 1234 keeps all four
    // digits.
    return SewaNumberPrefix(date) + noTaksi.trimmed() + QLatin1Char('-') +
           QString::number(sequence).rightJustified(3, QLatin1Char('0'));
}

int NextSewaSequence(QSqlDatabase& db, const QDate& date)
{
    // The sequence is whatever follows the last "-", so it goes on past 999.
    const QString sql =
        QStringLiteral("SELECT IFNULL(MAX(CAST(SUBSTRING_INDEX(nosewa,'-',-1) AS UNSIGNED)),0)+1 "
                       "as lastnosewa FROM sewa WHERE nosewa LIKE ") +
        QuoteSQL(SewaNumberPrefix(date) + QLatin1Char('%'));
    // The sequence is shared by every taxi on that day, because only the date is in the prefix.
    // With "-009" and "-010" already stored the next is 11; with none, IFNULL makes it 1.
    return ReadValue(db, sql).toInt();
}

QString SewaStatement(const TSewaInput& input, const QString& noSewa)
{
    TArSQL builder;
    builder.TableName = QStringLiteral("sewa");
    // Values go in as ready SQL literals: texts through QuoteSQL, amounts through QuoteFloat, and
    // optional ids as SqlId text or null.
    builder.QuoteValues = false;
    builder.SetFields({"nosewa", "tglsewa", "idpelanggan", "idtaksi", "idsopir", "idterminal",
                       "idtujuan", "tarif", "idshift", "idkaryawan", "idsales", "iduser",
                       "literbbm", "hargaperliter", "addon", "bayar", "jenistarif",
                       "idgantishift", "transfer", "cash"});
    // The stored jenistarif is JenisTarif plus one, and cash is the total less the transfer; the
    // three required ids are written through toInt.
    builder.AddRow({QuoteSQL(noSewa),
                    QuoteSQL(TglSewaText(input)),
                    SqlId(input.IdPelanggan),
                    QString::number(input.IdTaksi.toInt()),
                    SqlId(input.IdSopir),
                    QString::number(input.IdTerminal.toInt()),
                    QString::number(input.IdTujuan.toInt()),
                    QuoteFloat(input.Tarif),
                    QuoteSQL(input.IdShift.toString()),
                    SqlId(input.IdKaryawan),
                    SqlId(input.IdSales),
                    QuoteSQL(input.IdUser.toString()),
                    QuoteFloat(input.LiterBBM),
                    QuoteFloat(input.HargaPerLiter),
                    QuoteFloat(input.AddOn),
                    QuoteFloat(input.Bayar),
                    QString::number(input.JenisTarif + 1),
                    QuoteSQL(input.IdGantiShift.toString()),
                    QuoteFloat(input.Transfer),
                    QuoteFloat(SewaTotal(input.Tarif, input.AddOn) - input.Transfer)});
    if (input.RecordKey.isNull()) return builder.BuildInsert();
    // An edit rewrites the row found by its old number, RecordKey. SaveSewa passes that same key
    // as noSewa, so nosewa keeps its value.
    builder.SetWhereFields({"nosewa"});
    builder.SetWhereValues({QuoteSQL(input.RecordKey.toString())});
    return builder.BuildUpdate();
}

TSewaSaveResult SaveSewa(const TSewaInput& input, QSqlDatabase* con,
                         const TSewaSaveOptions& options)
{
    const TSewaCheck check = CheckSewa(input);
    // Invalid input throws before any database work and is never retried.
    if (check != scOK) throw Exception(SewaCheckText(check));
    QSqlDatabase& db = con ? *con : ArDB()->FDBCon;
    const bool isNew = input.RecordKey.isNull();
    TSewaSaveResult result;
    for (int attempt = 1;; ++attempt) {
        result.Attempts = attempt;
        // noSewa is reset on every attempt, so a new hire draws a fresh sequence; a duplicate key
        // from a concurrent writer is therefore settled by the retry.
        QString noSewa = input.RecordKey.toString();
        bool committing = false;
        try {
            TArTransaction transaction(&db);
            if (isNew) {
                noSewa = SewaNumber(input.Tanggal, input.NoTaksi, NextSewaSequence(db, input.Tanggal));
                // The last figure in the message is the room left for the taxi number:
                // MaxNoSewaLength minus everything else in the number. With a three-digit
                // sequence, everything else is 15 characters.
                if (noSewa.size() > MaxNoSewaLength)
                    throw Exception(
                        QStringLiteral("Nomor sewa %1 lebih panjang dari %2 karakter.\r\n"
                                       "Nomor taksi \"%3\" terlalu panjang untuk nomor sewa "
                                       "(paling banyak %4 karakter).")
                            .arg(noSewa)
                            .arg(MaxNoSewaLength)
                            .arg(input.NoTaksi.trimmed())
                            .arg(MaxNoSewaLength - (noSewa.size() - input.NoTaksi.trimmed().size())));
            }
            ExecOn(db, SewaStatement(input, noSewa));
            // The hook runs inside the same transaction, so its statements commit or roll back
            // together with the hire.
            if (options.BeforeCommit) options.BeforeCommit(db);
            // Set just before Commit so that a lost connection can be told apart; a loss before
            // this point means the server rolled the work back.
            committing = true;
            transaction.Commit();
            result.NoSewa = noSewa;
            return result;
        } catch (const EDatabaseError& error) {
            const int number = error.Number();
            // A duplicate key on an edit does not come from the numbering race, so it is not
            // retried.
            bool retry = (number == kDuplicateKey && isNew) || number == kDeadlock ||
                         number == kLockWaitTimeout;
            if (IsConnectionLost(number)) {
                // Lost before COMMIT: the server rolled back. Lost during COMMIT: look first.
                if (committing && isNew) {
                    EnsureOpen(db);
                    if (HireStored(db, input, noSewa)) {
                        result.NoSewa = noSewa;
                        return result;
                    }
                }
                // Otherwise the attempt is repeated, and a new hire draws its number again.
                retry = true;
            }
            // throw; rethrows the original EDatabaseError with its number unchanged.
            if (!retry || attempt >= options.MaxAttempts) throw;
            // The callback learns which attempt failed and with which error number, before the
            // pause.
            if (options.OnRetry) options.OnRetry(attempt, number);
            Pause(options, attempt);
        }
    }
}
