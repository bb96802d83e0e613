/*
 * Reads and writes shift changes (table gantishift). LatestShiftChange finds a terminal's newest
 * row, and TakeOverTerminalShift copies its id, open flag and shift into CurrentUser, or clears
 * them when there is none. LoadGantiShift reads one row together with terminal and shift names and
 * totals summed from its sewa rows. SaveGantiShift writes a row inside RunTransaction: a new row
 * takes max id + 1, and the retry policy reruns a duplicate primary key and recognises an opening
 * that already arrived. The helpers in the anonymous namespace turn keys, times and text into the
 * values that are bound.
 */
#include "GantiShift.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "TypeUnit.h"

#include <QSqlQuery>
#include <memory>

namespace {

QVariant Key(const QVariant& key)
{
    // Null or empty text becomes Null rather than 0; anything else goes through toLongLong, where
    // text that is not a number gives 0.
    if (key.isNull() || key.toString().isEmpty()) return QVariant();
    return key.toLongLong();
}

QTime TimeOf(const QVariant& value)
{
    // TIME columns arrive as text ("13:45:07") from a plain read, as a time from a bound one.
    if (value.isNull()) return QTime();
    if (value.typeId() == QMetaType::QTime) return value.toTime();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
    const QString text = value.toString().trimmed();
    // Both "09:05:00" and "9:05:00" are accepted; any other text gives an invalid QTime.
    QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    return time;
}

QDate DateOf(const QVariant& value)
{
    // A date-time keeps only its date; other values go through toDate.
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return value.toDate();
}

// A text column written empty, never Null (a null text binds as Null).
QString Text(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString TimeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QVariant ReadValue(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = true;
    // Without values the text runs as it is; otherwise it is prepared and the values are bound by
    // position, in order.
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
    }
    // A failed prepare keeps ok false, so exec is skipped and the error is raised. A statement
    // with no row returns a null QVariant.
    if (!ok) RaiseDBError(query.lastError(), sql, db);
    return query.next() ? query.value(0) : QVariant();
}

TArStatement Statement(const TGantiShiftInput& in, int id)
{
    TArSQL builder;
    builder.TableName = QStringLiteral("gantishift");
    QStringList fields = {"idgantishift", "iduser",           "idkomputer",    "idshift",
                          "idterminal",   "tglawal",          "jamawal",       "saldoawal",
                          "tglakhir",     "jamakhir",         "saldoakhir",    "jumlahkas",
                          "catatan",      "nextshift_iduser", "nextshift_nama"};
    // Values follow the order of fields. When the row is not closing, saldoakhir and jumlahkas are
    // 0, catatan is empty and the next user is Null. nextshift_nama is always written.
    QVariantList values = {id,
                           in.IdUser,
                           Text(in.Komputer.trimmed()),
                           Key(in.IdShift),
                           Key(in.IdTerminal),
                           in.TglAwal,
                           TimeText(in.JamAwal),
                           in.SaldoAwal,
                           in.TglAkhir,
                           TimeText(in.JamAkhir),
                           in.Closing ? in.SaldoAkhir : 0.0,
                           in.Closing ? in.JumlahKas : 0.0,
                           Text(in.Closing ? in.Catatan : QString()),
                           in.Closing ? Key(in.NextUser) : QVariant(),
                           Text(in.NextNama.trimmed())};
    // A new row is open by the column's default.
    if (in.Closing) {
        // Only a closing writes shiftopen, setting it to 0.
        fields << QStringLiteral("shiftopen");
        values << 0;
    }
    builder.SetFields(fields);
    builder.AddValues(values);
    // A row with an id is written as an upsert keyed on idgantishift; a new row keeps the
    // builder's default mode.
    if (!in.Id.isNull()) {
        builder.Mode = imUpsert;
        builder.SetKeyFields({QStringLiteral("idgantishift")});
    }
    return builder.BuildInsertStatement();
}

} // namespace

std::optional<TShiftChange> LatestShiftChange(const QVariant& terminal, QSqlDatabase* db)
{
    if (terminal.isNull()) return std::nullopt;
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(
        QStringLiteral("select g.idgantishift, g.shiftopen, g.idshift, g.iduser, u.uname "
                       "from gantishift g left join `user` u on u.iduser = g.iduser "
                       "where g.idterminal = ? order by g.idgantishift desc limit 1"),
        {terminal.toLongLong()}, db));
    // No row, or no terminal, gives nullopt rather than an empty change.
    if (!query || query->IsEmpty()) return std::nullopt;
    TShiftChange change;
    change.IdGantiShift = query->Fields(0)->AsInteger();
    // Open only when shiftopen is exactly 1.
    change.Open = query->Fields(1)->AsInteger() == 1;
    change.IdShift =
        query->Fields(2)->IsNull() ? QVariant() : QVariant(query->Fields(2)->AsInteger());
    change.IdUser = query->Fields(3)->AsInteger();
    change.UName = query->Fields(4)->AsString();
    return change;
}

std::optional<TShiftChange> TakeOverTerminalShift(QSqlDatabase* db)
{
    // No row for the terminal clears the three session fields, with ShiftOpen set to empty text
    // rather than "0".
    const std::optional<TShiftChange> latest = LatestShiftChange(TerminalId, db);
    if (latest) {
        CurrentUser.IdGantiShift = latest->IdGantiShift;
        CurrentUser.ShiftOpen = latest->Open ? QStringLiteral("1") : QStringLiteral("0");
        CurrentUser.IdShift = latest->IdShift;
    } else {
        CurrentUser.IdGantiShift = QVariant();
        CurrentUser.ShiftOpen.clear();
        CurrentUser.IdShift = QVariant();
    }
    return latest;
}

// ---------------------------------------------------------------- one shift change

std::optional<TGantiShiftStored> LoadGantiShift(const QVariant& id, QSqlDatabase* db)
{
    if (id.isNull()) return std::nullopt;
    // The computed totals come from the row's sewa rows. For example, with saldoawal 100000 and
    // one paid sewa (tarif 50000, addon 10000, transfer 20000), saldoakhir2 is 160000, transfer2
    // is 20000 and kasseharusnya2 is 140000. Rows with bayar 0 count toward saldoakhir2 but not
    // toward kasseharusnya2.
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(
        QStringLiteral(
            " SELECT g.*, t.`nama` namaterminal, s.`nama` namashift, "
            "((g.`saldoawal`)+IFNULL((SELECT (SUM(se.tarif))+(SUM(se.`addon`)) FROM sewa se WHERE "
            "se.idgantishift=g.`idgantishift`),0)) saldoakhir2, "
            "IFNULL((SELECT SUM(se.`transfer`) FROM sewa se WHERE "
            "se.idgantishift=g.`idgantishift`),"
            "0) transfer2, "
            "g.`saldoawal`+IFNULL((SELECT SUM(IF(se.`bayar`>0, se.tarif+IFNULL(se.`addon`,0)-"
            "IFNULL(se.`transfer`,0), 0)) FROM sewa se WHERE se.idgantishift=g.`idgantishift`),0) "
            "kasseharusnya2 FROM gantishift g LEFT JOIN terminal t ON "
            "g.`idterminal`=t.`idterminal` "
            "LEFT JOIN shift s ON g.`idshift`=s.`idshift` where g.idgantishift=?"),
        {Key(id)}, db));
    if (!query || query->IsEmpty()) return std::nullopt;
    auto field = [&query](const char* name) {
        return query->FieldByName(QString::fromLatin1(name))->Value();
    };
    TGantiShiftStored stored;
    TGantiShiftInput& row = stored.Row;
    row.Id = field("idgantishift");
    row.IdUser = field("iduser").toInt();
    row.Komputer = field("idkomputer").toString();
    row.IdShift = field("idshift");
    row.IdTerminal = field("idterminal");
    row.TglAwal = DateOf(field("tglawal"));
    row.JamAwal = TimeOf(field("jamawal"));
    row.SaldoAwal = field("saldoawal").toDouble();
    row.TglAkhir = DateOf(field("tglakhir"));
    row.JamAkhir = TimeOf(field("jamakhir"));
    row.SaldoAkhir = field("saldoakhir").toDouble();
    row.JumlahKas = field("jumlahkas").toDouble();
    row.Catatan = field("catatan").toString();
    row.NextUser = field("nextshift_iduser");
    row.NextNama = field("nextshift_nama").toString();
    // Closing is derived from the stored flag, so a closed row saved again keeps shiftopen 0.
    stored.Open = field("shiftopen").toInt() == 1;
    row.Closing = !stored.Open;
    stored.NamaTerminal = field("namaterminal").toString();
    stored.NamaShift = field("namashift").toString();
    // These are the computed totals; row.SaldoAkhir above is the column as stored.
    stored.SaldoAkhir = field("saldoakhir2").toDouble();
    stored.Transfer = field("transfer2").toDouble();
    stored.KasSeharusnya = field("kasseharusnya2").toDouble();
    return stored;
}

bool ShiftOpenedBefore(int idUser, const QVariant& idShift, const QDate& tglAwal, QSqlDatabase* db)
{
    // No shift, or no database module, counts as not opened.
    if (idShift.isNull() || !ArDB()) return false;
    return ArDB()
               ->GetValue(QStringLiteral("select count(*) from gantishift where iduser=? and "
                                         "idshift=? and tglawal=?"),
                          vcInteger, {idUser, Key(idShift), tglAwal}, db)
               .toInt() > 0;
}

QString ShiftOpenedTwiceText(const QString& shiftName, const QDate& tglAwal)
{
    return QStringLiteral("Shift %1 tanggal %2 sudah pernah Anda buka. Satu shift hanya bisa "
                          "dibuka sekali sehari oleh user yang sama; pilih shift yang lain.")
        .arg(shiftName, tglAwal.toString(QStringLiteral("dd-MM-yyyy")));
}

bool IsShiftOpenedTwice(const EDatabaseError& error)
{
    // 1062 is MySQL's duplicate-entry error. Only a hit on the gantishift_idxuser index counts as
    // the same shift opened twice.
    return error.Number() == 1062 &&
           error.Message().contains(QLatin1String("gantishift_idxuser"), Qt::CaseInsensitive);
}

int SaveGantiShift(const TGantiShiftInput& input, QSqlDatabase* con, const TRetryPolicy& policy)
{
    // Without a connection, the module's connection is used.
    QSqlDatabase& db = con ? *con : ArDB()->FDBCon;
    const bool isNew = input.Id.isNull();
    int id = 0;
    TRetryPolicy shift = policy;
    // Another workstation took the id: the next attempt reads the next one. The same shift
    // opened twice (the user's unique index) is not rerun.
    shift.RetryAlso = [isNew](const EDatabaseError& e) {
        // Only a new row is retried on a duplicate primary key, because its id was taken by max +
        // 1.
        return isNew && IsDuplicatePrimaryKey(e);
    };
    // A closing writes the same row again, which changes nothing; an opening that did
    // arrive is found by its user, shift, start and computer.
    if (isNew)
        shift.Arrived = [&](QSqlDatabase& again) {
            const QVariant found = ReadValue(
                again,
                QStringLiteral("select idgantishift from gantishift where iduser=? and idshift=? "
                               "and tglawal=? and jamawal=? and idkomputer=?"),
                {input.IdUser, Key(input.IdShift), input.TglAwal, TimeText(input.JamAwal),
                 input.Komputer.trimmed()});
            if (found.isNull()) return false;
            // The id of the row already found becomes the result, so the opening is not written a
            // second time.
            id = found.toInt();
            return true;
        };
    RunTransaction(
        [&](TArTransaction& transaction) {
            QSqlDatabase& work = transaction.Database();
            // The id is read inside the transaction, so each attempt sees the current maximum. For
            // example, an empty table gives 0 + 1 = 1.
            id = isNew ? ReadValue(work,
                                   QStringLiteral("select ifnull(max(idgantishift),0)+1 from "
                                                  "gantishift"),
                                   {})
                             .toInt()
                       : input.Id.toInt();
            const TArStatement statement = Statement(input, id);
            ExecOn(work, statement.SQL, statement.Values);
        },
        shift, &db);
    // Returns the id of the row written, or of the row found by Arrived.
    return id;
}
