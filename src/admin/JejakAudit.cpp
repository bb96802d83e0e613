/*
 * Keeps a hash-chained audit journal in jejak and checks it. kAudited describes the journaled
 * tables; JejakTriggers turns it into AFTER triggers that write before/after JSON, and adds the
 * journal's own triggers. Those number and hash every row under the row lock of the single
 * jejak_kepala head and refuse any change or delete. EnsureJejak creates missing tables, seeds the
 * head from the last row, and recreates each trigger whose body differs or whose definer account
 * is gone. CheckJejak recomputes hashes and links inside one snapshot, splitting long ranges
 * across threads, and names the first break. The rest builds list queries and journals program
 * events such as reprints and failed logins.
 */
#include "JejakAudit.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArTransaction.h"
#include "DBScript.h"
#include "Sewa.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------- what is journaled

// One audited table. Expressions name the row as %1 (OLD or NEW).
struct TAudited
{
    // Table name, used as is in trigger names and in jejak.tabel.
    const char* Table;
    // Expression for jejak.kunci; %1 becomes OLD or NEW.
    const char* Key;
    const char* Note;       // keterangan; nullptr: none
    const char* InsertKind; // nullptr: inserts are not journaled
    // Condition that must hold for an insert to be journaled.
    const char* InsertWhen; // over NEW; nullptr: always
    // Unlike InsertKind and DeleteKind, which the builders quote as text, this is pasted into the
    // SQL as is, so it can choose the kind per change.
    const char* UpdateKind; // an SQL expression over OLD and NEW
    const char* DeleteKind;
    const char* DeleteWhen; // over OLD; nullptr: always
    // A comma list. These columns are added only when some column changed and the table has them.
    const char* Always;     // columns shown before and after whenever the row changed
    // Runs inside the "something changed" branch, after the Always columns and before the journal
    // row is written, so it can still change v_sebelum and v_sesudah.
    const char* Extra;      // a statement run before a changed row is journaled
};

// A rights row with no right ticked grants nothing; a tariff cell of zeros is what a cell
// without a row is.
const char* const kAnyRight = "(IFNULL(%1.status,0) + IFNULL(%1.tambah,0) + IFNULL(%1.ubah,0) + "
                              "IFNULL(%1.hapus,0) + IFNULL(%1.cetak,0)) > 0";

// Sewa inserts are not journaled. Tarif inserts are journaled only for a non-zero cell, and
// user_hakakses inserts and deletes only when a right is ticked, so an all-zero row that appears
// or goes leaves no trace.
const TAudited kAudited[] = {
    {"sewa", "%1.nosewa", nullptr, nullptr, nullptr, "'Sewa diubah'", "Sewa dihapus", nullptr,
     nullptr, nullptr},
    {"gantishift", "%1.idgantishift",
     "CONCAT_WS(' / ', (SELECT nama FROM terminal WHERE idterminal = %1.idterminal), "
     "(SELECT nama FROM shift WHERE idshift = %1.idshift), %1.tglawal)",
     "Shift dibuka", nullptr,
     "IF(OLD.shiftopen <=> 1 AND NEW.shiftopen <=> 0, 'Shift ditutup', IF(OLD.shiftopen <=> 0, "
     "'Shift tertutup diubah', 'Shift diubah'))",
     "Shift dihapus", nullptr, nullptr,
     // A closing shows what the count came to against the balance: negative is a shortfall.
     "IF OLD.shiftopen <=> 1 AND NEW.shiftopen <=> 0 THEN SET v_sesudah = JSON_SET(v_sesudah, "
     "'$.selisih', NEW.jumlahkas - NEW.saldoakhir); END IF;"},
    {"tarif", "CONCAT_WS('/', %1.idzona, %1.idjenistaksi, %1.idtujuan)",
     "CONCAT_WS(' / ', (SELECT nama FROM zona WHERE idzona = %1.idzona), (SELECT nama FROM "
     "jenistaksi WHERE idjenistaksi = %1.idjenistaksi), (SELECT namatujuan FROM tujuan WHERE "
     "idtujuan = %1.idtujuan))",
     "Tarif ditambah", "NOT (IFNULL(%1.tarif,0) = 0 AND IFNULL(%1.literbbm,0) = 0)",
     "'Tarif diubah'", "Tarif dihapus", nullptr, "tarif,literbbm", nullptr},
    {"user", "%1.iduser", "%1.uname", "User ditambah", nullptr, "'User diubah'", "User dihapus",
     nullptr, nullptr, nullptr},
    {"user_level", "%1.idlevel", "%1.namalevel", "Level ditambah", nullptr, "'Level diubah'",
     "Level dihapus", nullptr, nullptr, nullptr},
    {"user_hakakses", "CONCAT(%1.idlevel, '/', %1.idmenu)",
     "(SELECT namalevel FROM user_level WHERE idlevel = %1.idlevel)", "Hak akses diberikan",
     kAnyRight, "'Hak akses diubah'", "Hak akses dicabut", kAnyRight, nullptr, nullptr},
};

// The server keeps this column itself; the password digest is never copied.
const QString kSkipped = QStringLiteral("tgledit");
// A pwd column still takes part in the byte comparison, so a password change is journaled, but
// both sides show the mask text.
const QString kMasked = QStringLiteral("pwd");
const QString kMaskText = QStringLiteral("'(disembunyikan)'");

// The hashed columns in this order, followed by hashprev. Changing the list or its order changes
// every computed hash, and CheckJejak would then reject rows already stored.
const char* const kHashColumns[] = {"urut",     "waktu",      "program", "iduser", "uname",
                                    "komputer", "idterminal", "akun",    "tabel",  "jenis",
                                    "kunci",    "keterangan", "sebelum", "sesudah"};

QString Quoted(const QString& text)
{
    return QuoteSQL(text);
}

// Backtick-quotes an identifier for trigger SQL.
QString Name(const QString& column)
{
    return QLatin1Char('`') + column + QLatin1Char('`');
}

// Fills the row alias into an expression; "%1.nosewa" with "OLD" becomes OLD.nosewa.
QString Row(const char* expression, const char* row)
{
    return QString::fromLatin1(expression).arg(QLatin1String(row));
}

// A column reference, except pwd, which becomes the mask literal.
QString ValueOf(const QString& row, const QString& column)
{
    return column == kMasked ? kMaskText : row + QLatin1Char('.') + Name(column);
}

// Builds one JSON_OBJECT pair per column: the quoted name, then its value as given by ValueOf.
QString JsonObject(const QString& row, const QStringList& columns)
{
    QStringList pairs;
    for (const QString& column : columns)
        pairs << Quoted(column) + QStringLiteral(", ") + ValueOf(row, column);
    return QStringLiteral("JSON_OBJECT(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The key names the row as it was (a changed key shows in the values), the note as it is.
QString InsertJournal(const TAudited& a, const QString& kind, const char* keyRow,
                      const char* noteRow, const QString& before, const QString& after)
{
    // kind arrives already as SQL (a quoted text or an expression). Updates pass OLD for the key
    // and NEW for the note. The remaining columns, such as urut, waktu and hash, are filled by
    // jejak_rantai.
    return QStringLiteral("INSERT INTO jejak (tabel, jenis, kunci, keterangan, sebelum, sesudah) "
                          "VALUES (%1, %2, %3, %4, %5, %6);")
        .arg(Quoted(QLatin1String(a.Table)), kind, Row(a.Key, keyRow),
             a.Note ? Row(a.Note, noteRow) : QStringLiteral("NULL"), before, after);
}

// Writes only the after-image. With InsertWhen set, the write sits inside an IF over NEW.
QString InsertBody(const TAudited& a, const QStringList& columns)
{
    const QString write = InsertJournal(a, Quoted(QLatin1String(a.InsertKind)), "NEW", "NEW",
                                        QStringLiteral("NULL"), JsonObject("NEW", columns));
    if (!a.InsertWhen) return QStringLiteral("BEGIN\n  ") + write + QStringLiteral("\nEND");
    return QStringLiteral("BEGIN\n  IF %1 THEN\n    %2\n  END IF;\nEND")
        .arg(Row(a.InsertWhen, "NEW"), write);
}

// Writes only the before-image. DeleteWhen, if set, guards the write in the same way over OLD.
QString DeleteBody(const TAudited& a, const QStringList& columns)
{
    const QString write = InsertJournal(a, Quoted(QLatin1String(a.DeleteKind)), "OLD", "OLD",
                                        JsonObject("OLD", columns), QStringLiteral("NULL"));
    if (!a.DeleteWhen) return QStringLiteral("BEGIN\n  ") + write + QStringLiteral("\nEND");
    return QStringLiteral("BEGIN\n  IF %1 THEN\n    %2\n  END IF;\nEND")
        .arg(Row(a.DeleteWhen, "OLD"), write);
}

// Builds the diff column by column. <=> treats Null to Null as equal and Null to a value as a
// change. Only differing columns enter both JSON texts. For example, renaming nama alone gives
// before {"nama":old} and after {"nama":new}.
QString UpdateBody(const TAudited& a, const QStringList& columns)
{
    QString body = QStringLiteral("BEGIN\n  DECLARE v_sebelum, v_sesudah MEDIUMTEXT CHARACTER SET "
                                  "utf8mb4 DEFAULT '{}';\n");
    // Compared as bytes: under the tables' collation 'budi' equals 'Budi ' and the change
    // would go unseen.
    for (const QString& column : columns)
        body += QStringLiteral("  IF NOT (CAST(OLD.%1 AS BINARY) <=> CAST(NEW.%1 AS BINARY)) THEN\n"
                               "    SET v_sebelum = JSON_SET(v_sebelum, '$.%2', %3), v_sesudah = "
                               "JSON_SET(v_sesudah, '$.%2', %4);\n  END IF;\n")
                    .arg(Name(column), column, ValueOf(QStringLiteral("OLD"), column),
                         ValueOf(QStringLiteral("NEW"), column));
    // If v_sebelum is still '{}', no column differed, for example an UPDATE to the same values or
    // one that changed only tgledit. Nothing is journaled then.
    body += QStringLiteral("  IF v_sebelum <> '{}' THEN\n");
    const QStringList always =
        a.Always ? QString::fromLatin1(a.Always).split(QLatin1Char(',')) : QStringList();
    for (const QString& column : always)
        if (columns.contains(column))
            body += QStringLiteral("    SET v_sebelum = JSON_SET(v_sebelum, '$.%1', OLD.%2), "
                                   "v_sesudah = JSON_SET(v_sesudah, '$.%1', NEW.%2);\n")
                        .arg(column, Name(column));
    // For gantishift this adds selisih to the after-image on a closing, e.g. jumlahkas 95000
    // against saldoakhir 100000 gives -5000.
    if (a.Extra) body += QStringLiteral("    ") + QLatin1String(a.Extra) + QLatin1Char('\n');
    body += QStringLiteral("    ") +
            InsertJournal(a, QLatin1String(a.UpdateKind), "OLD", "NEW", QStringLiteral("v_sebelum"),
                          QStringLiteral("v_sesudah")) +
            QStringLiteral("\n  END IF;\nEND");
    return body;
}

// CREATE OR REPLACE lets a reapply overwrite the trigger in place. Body is also kept on its own so
// that EnsureJejak can compare it with the server's stored action statement.
TJejakTrigger Make(const QString& name, const QString& timing, const QString& table,
                   const QString& body)
{
    TJejakTrigger trigger;
    trigger.Name = name;
    trigger.Table = table;
    trigger.Body = body;
    trigger.SQL = QStringLiteral("CREATE OR REPLACE DEFINER = 'root'@'%' TRIGGER %1 %2 ON %3 FOR "
                                 "EACH ROW ")
                      .arg(Name(name), timing, Name(table)) +
                  body;
    return trigger;
}

// The triggers of the journal itself: the chain on insert, refusals of the rest.
QList<TJejakTrigger> ChainTriggers()
{
    // The chain must be installed before any table trigger writes to jejak, and it comes first in
    // the list that EnsureJejak applies in order.
    QList<TJejakTrigger> list;
    const QString chain =
        QStringLiteral(
            "BEGIN\n"
            "  DECLARE v_urut BIGINT UNSIGNED DEFAULT NULL;\n"
            "  DECLARE v_hash CHAR(64) DEFAULT NULL;\n"
            // The head's row lock queues the writers: each row follows the one committed
            // before it.
            "  SELECT urut, hash INTO v_urut, v_hash FROM jejak_kepala WHERE id = 1 FOR UPDATE;\n"
            "  IF v_urut IS NULL THEN\n"
            "    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Jejak audit belum siap: baris "
            "jejak_kepala tidak ada';\n"
            "  END IF;\n"
            "  SET NEW.urut = v_urut + 1, NEW.hashprev = v_hash, NEW.waktu = SYSDATE(6),\n"
            "      NEW.program = @jejak_program, NEW.iduser = @jejak_iduser, NEW.uname = "
            "@jejak_uname,\n"
            "      NEW.komputer = @jejak_komputer, NEW.idterminal = @jejak_terminal, NEW.akun = "
            "USER();\n"
            "  SET NEW.hash = %1;\n"
            "  UPDATE jejak_kepala SET urut = NEW.urut, hash = NEW.hash WHERE id = 1;\n"
            "END")
            .arg(JejakHashSQL(QStringLiteral("NEW")));
    // Numbers, timestamps and hashes each row and moves the head. If the head row is missing, it
    // signals an error, so no row can enter jejak outside the chain.
    list << Make(QStringLiteral("jejak_rantai"), QStringLiteral("BEFORE INSERT"),
                 QStringLiteral("jejak"), chain);
    // Journal rows can never be changed or deleted through SQL while these triggers are present.
    list << Make(QStringLiteral("jejak_tolak_ubah"), QStringLiteral("BEFORE UPDATE"),
                 QStringLiteral("jejak"),
                 QStringLiteral("BEGIN\n  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Jejak audit "
                                "tidak boleh diubah';\nEND"));
    list << Make(QStringLiteral("jejak_tolak_hapus"), QStringLiteral("BEFORE DELETE"),
                 QStringLiteral("jejak"),
                 QStringLiteral("BEGIN\n  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Jejak audit "
                                "tidak boleh dihapus';\nEND"));
    // The head may only move forward by exactly one place with the same id: from 41 it can go to
    // 42 only. This lets the update in jejak_rantai through and refuses rewinds and skips.
    list << Make(QStringLiteral("jejak_kepala_ubah"), QStringLiteral("BEFORE UPDATE"),
                 QStringLiteral("jejak_kepala"),
                 QStringLiteral("BEGIN\n  IF NOT (NEW.id <=> OLD.id AND NEW.urut <=> OLD.urut + 1) "
                                "THEN\n    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kepala "
                                "jejak audit hanya maju satu baris';\n  END IF;\nEND"));
    list << Make(QStringLiteral("jejak_kepala_hapus"), QStringLiteral("BEFORE DELETE"),
                 QStringLiteral("jejak_kepala"),
                 QStringLiteral("BEGIN\n  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kepala "
                                "jejak audit tidak boleh dihapus';\nEND"));
    return list;
}

// tgledit is left out, matched case-insensitively. An empty result is how callers detect a table
// that does not exist.
QStringList ColumnsOf(QSqlDatabase& db, const QString& table)
{
    const QString sql = QStringLiteral("select column_name from information_schema.columns where "
                                       "table_schema = database() and table_name = ? order by "
                                       "ordinal_position");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) RaiseDBError(query.lastError(), sql, db);
    query.addBindValue(table);
    if (!query.exec()) RaiseDBError(query.lastError(), sql, db);
    QStringList columns;
    while (query.next()) {
        const QString column = query.value(0).toString();
        if (column.compare(kSkipped, Qt::CaseInsensitive) != 0) columns << column;
    }
    return columns;
}

// Collapses runs of whitespace and trims, so the server's stored action statement and Body compare
// equal despite different layout.
QString Normalized(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).replace(space, QStringLiteral(" ")).trimmed();
}

// Whether an account named as user@host exists; true when the server will not say.
bool AccountExists(QSqlDatabase& db, const QString& definer)
{
    // Splits at the last '@' so that a user part containing '@' stays whole. A definer without '@'
    // counts as existing.
    const int at = definer.lastIndexOf(QLatin1Char('@'));
    if (at < 0) return true;
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("SHOW GRANTS FOR %1@%2")
                       .arg(Quoted(definer.left(at)), Quoted(definer.mid(at + 1)))))
        return true;
    // Only that one native error code means "no such account". Any other failure counts as
    // existing, so the trigger is not rewritten for nothing.
    return query.lastError().nativeErrorCode().toInt() != 1141;
}

// Binds values only when some are given. A query that returns no row gives an invalid QVariant; an
// aggregate over no rows gives a Null value.
QVariant ReadOne(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = true;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = ok && query.exec();
    }
    if (!ok) RaiseDBError(query.lastError(), sql, db);
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

// ---------------------------------------------------------------- triggers

QString JejakHashSQL(const QString& row)
{
    // The same expression is built for NEW in jejak_rantai and for j in FirstBadRow, so writing
    // and checking hash exactly alike. An empty row name leaves the columns unqualified.
    const QString prefix = row.isEmpty() ? QString() : row + QLatin1Char('.');
    QStringList parts;
    // QUOTE tells a Null from the text 'NULL' and an empty text from a missing one.
    for (const char* column : kHashColumns)
        parts << QStringLiteral("QUOTE(%1%2)").arg(prefix, QLatin1String(column));
    parts << prefix + QStringLiteral("hashprev");
    return QStringLiteral("SHA2(CONCAT_WS('|', ") + parts.join(QStringLiteral(", ")) +
           QStringLiteral("), 256)");
}

// The hash the chain starts from. EnsureJejak gives it to a head over an empty journal, and
// FirstBadRow requires it as row 1's hashprev.
QString JejakHashAwal()
{
    return QString(64, QLatin1Char('0'));
}

namespace {
// Whether the table has every column its journal's expressions name (key, note, conditions).
// A trigger naming a missing column would refuse every write to its table.
bool HasNamedColumns(const TAudited& a, const QStringList& columns)
{
    // Picks up every word written after %1., OLD. or NEW.. Unprefixed columns inside the note's
    // subqueries belong to other tables and are not checked. Always is not checked here because
    // UpdateBody skips absent columns itself.
    static const QRegularExpression named(QStringLiteral("(?:%1|OLD|NEW)\\.(\\w+)"));
    for (const char* expression :
         {a.Key, a.Note, a.InsertWhen, a.UpdateKind, a.DeleteWhen, a.Extra}) {
        if (!expression) continue;
        for (auto it = named.globalMatch(QLatin1String(expression)); it.hasNext();)
            if (!columns.contains(it.next().captured(1), Qt::CaseInsensitive)) return false;
    }
    return true;
}
} // namespace

// For each audited table: if it is missing, no entries are produced; if it lacks named columns,
// three drop entries are produced. Otherwise the update and delete triggers are produced, and an
// insert trigger only when InsertKind is set.
QList<TJejakTrigger> JejakTriggers(QSqlDatabase& db)
{
    QList<TJejakTrigger> list = ChainTriggers();
    for (const TAudited& a : kAudited) {
        const QString table = QLatin1String(a.Table);
        const QStringList columns = ColumnsOf(db, table);
        if (columns.isEmpty()) continue; // a database without the table yet
        // An older database the login patches have not reached yet: its triggers wait for
        // them (ApplyLoginPatches makes them), and any left from before go.
        if (!HasNamedColumns(a, columns)) {
            for (const char* suffix : {"_jejak_tambah", "_jejak_ubah", "_jejak_hapus"}) {
                TJejakTrigger drop;
                drop.Name = table + QLatin1String(suffix);
                drop.Table = table;
                drop.Drop = true;
                drop.SQL = QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(Name(drop.Name));
                list << drop;
            }
            continue;
        }
        if (a.InsertKind)
            list << Make(table + QStringLiteral("_jejak_tambah"), QStringLiteral("AFTER INSERT"),
                         table, InsertBody(a, columns));
        list << Make(table + QStringLiteral("_jejak_ubah"), QStringLiteral("AFTER UPDATE"), table,
                     UpdateBody(a, columns));
        list << Make(table + QStringLiteral("_jejak_hapus"), QStringLiteral("AFTER DELETE"), table,
                     DeleteBody(a, columns));
    }
    return list;
}

// Each step runs in attempt. An EDatabaseError is collected and the following steps still run. The
// returned list is empty only when every step worked.
QStringList EnsureJejak(QSqlDatabase& db)
{
    QStringList errors;
    auto attempt = [&errors](const std::function<void()>& step) {
        try {
            step();
        } catch (const EDatabaseError& e) {
            errors << e.Message();
        }
    };
    EnsureOpen(db);
    TLenientSession lenient(&db);
    for (const QString& table : {QStringLiteral("jejak"), QStringLiteral("jejak_kepala")})
        attempt([&] {
            // Only a table with no columns in information_schema is created.
            if (ColumnsOf(db, table).isEmpty()) ExecOn(db, TableCreateSQL(table));
        });
    // The head follows the journal's last row; a database restored without it (or made
    // before it existed) takes it from there.
    attempt([&] {
        // INSERT IGNORE leaves an existing head untouched. A new head over rows up to 120 gets (1,
        // 120, hash of row 120); over an empty journal it gets (1, 0, the starting hash).
        ExecOn(db, QStringLiteral("INSERT IGNORE INTO jejak_kepala (id, urut, hash) SELECT 1, "
                                  "IFNULL(MAX(urut), 0), IFNULL((SELECT hash FROM jejak ORDER BY "
                                  "urut DESC LIMIT 1), '%1') FROM jejak")
                       .arg(JejakHashAwal()));
    });

    QHash<QString, std::pair<QString, QString>> present; // name -> (statement, definer)
    // Existing triggers by name, with the statement and definer the server stored for each.
    attempt([&] {
        QSqlQuery query(db);
        const QString sql = QStringLiteral("select trigger_name, action_statement, definer from "
                                           "information_schema.triggers where trigger_schema = "
                                           "database()");
        if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
        while (query.next())
            present.insert(query.value(0).toString(),
                           {query.value(1).toString(), query.value(2).toString()});
    });
    QHash<QString, bool> accounts;
    QString adapted;
    QList<TJejakTrigger> wanted;
    // If building the list throws, wanted stays empty and only the error is returned.
    attempt([&] { wanted = JejakTriggers(db); });
    for (const TJejakTrigger& trigger : wanted) {
        const auto it = present.constFind(trigger.Name);
        if (trigger.Drop) {
            // A drop runs only for a trigger that exists.
            if (it != present.constEnd()) attempt([&] { ExecOn(db, trigger.SQL); });
            continue;
        }
        // A trigger is skipped only when it exists, its body matches and its definer account
        // exists. The account check is cached per definer, so SHOW GRANTS runs once per account.
        if (it != present.constEnd() && Normalized(it->first) == Normalized(trigger.Body)) {
            const QString& definer = it->second;
            if (!accounts.contains(definer)) accounts.insert(definer, AccountExists(db, definer));
            if (accounts.value(definer)) continue;
        }
        // Missing, changed or orphaned triggers are recreated through AdaptDefiner.
        attempt([&] { ExecOn(db, AdaptDefiner(trigger.SQL, &db)); });
    }
    return errors;
}

// ---------------------------------------------------------------- the check of the chain

namespace {

// The first row of places [first, last] whose hash is wrong, whose place is beyond the head,
// or that does not link to the row right before it.
struct TBadRow
{
    // False when the range holds no bad row; the other fields are then meaningless.
    bool Found = false;
    quint64 Urut = 0;
    // False when the stored hash differs from the hash recomputed from the row.
    bool HashOk = true;
    QVariant Before; // the place of the row right before, Null when it is missing
    // False when the row right before has a hash different from this row's hashprev.
    bool Linked = true;
};

TBadRow FirstBadRow(QSqlDatabase& db, quint64 first, quint64 last, quint64 head)
{
    // In the order of the chain: each row's hash again, and its link to the row before it,
    // looked up by its place (faster than a window over the rows).
    const QString hash = JejakHashSQL(QStringLiteral("j"));
    // A row is bad when any of these holds: its hash does not match, it lies beyond the head, it
    // has no row right before it (unless it is row 1 with the starting hash), or it does not link
    // to that row. The if() keeps row 0 from looking up -1, so it shows up with no row before it.
    const QString sql =
        QStringLiteral("select j.urut, j.hash = %1, p.urut, p.hash = j.hashprev from jejak j "
                       "left join jejak p on p.urut = if(j.urut > 0, j.urut - 1, null) "
                       "where j.urut between ? and ? and (j.hash <> %1 or j.urut > ? or "
                       "(p.urut is null and not (j.urut = 1 and j.hashprev = ?)) or "
                       "p.hash <> j.hashprev) order by j.urut limit 1")
            .arg(hash);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) RaiseDBError(query.lastError(), sql, db);
    // Bound in the order of the placeholders: range start, range end, head place, starting hash.
    for (const QVariant& value : QVariantList{first, last, head, JejakHashAwal()})
        query.addBindValue(value);
    if (!query.exec()) RaiseDBError(query.lastError(), sql, db);
    TBadRow bad;
    if (!query.next()) return bad;
    bad.Found = true;
    bad.Urut = query.value(0).toULongLong();
    bad.HashOk = query.value(1).toInt() == 1;
    bad.Before = query.value(2);
    bad.Linked = query.value(3).toInt() == 1;
    return bad;
}

// FirstBadRow over a long journal, in parts checked side by side on connections of their own
// (the server computes one part's hashes per core); the first part with a bad row names it.
TBadRow FirstBadRowInParts(QSqlDatabase& db, quint64 first, quint64 last, quint64 head)
{
    // Uses one part per 250000 rows, from 1 up to 4. Rows 1..600000 give 2 parts of 300000. Two
    // million rows still give 4 parts, of 500000 each.
    constexpr quint64 kPartRows = 250000;
    const int parts = int(std::clamp<quint64>((last - first + 1) / kPartRows, 1, 4));
    if (parts == 1) return FirstBadRow(db, first, last, head);
    const quint64 size = (last - first + 1 + parts - 1) / parts;
    std::vector<TBadRow> found(parts);
    std::vector<std::exception_ptr> errors(parts);
    std::vector<std::thread> workers;
    // Shared by every call and thread, so each clone gets a unique connection name.
    static QAtomicInt serial;
    for (int part = 1; part < parts; ++part)
        workers.emplace_back([&, part] {
            const QString name =
                QStringLiteral("sorvana_jejak_cek_%1").arg(serial.fetchAndAddRelaxed(1));
            {
                // Each worker opens its own copy of the connection settings, checks its part,
                // closes the connection, and removes it once the handle has left the block.
                QSqlDatabase con = QSqlDatabase::cloneDatabase(db.connectionName(), name);
                try {
                    OpenConnection(con);
                    const quint64 from = first + part * size;
                    found[part] = FirstBadRow(con, from, std::min(last, from + size - 1), head);
                } catch (...) {
                    // An error is stored per part instead of crossing the thread boundary; it is
                    // rethrown below.
                    errors[part] = std::current_exception();
                }
                con.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    // Part 0 runs on the caller's connection while the workers run. On failure, every worker is
    // still joined before the rethrow, so no thread outlives found or errors.
    try {
        found[0] = FirstBadRow(db, first, std::min(last, first + size - 1), head);
    } catch (...) {
        for (std::thread& worker : workers)
            worker.join();
        throw;
    }
    for (std::thread& worker : workers)
        worker.join();
    // Parts are read in order, so the earliest problem wins. If part 0 is clean, part 1 failed and
    // part 2 has a bad row, part 1's error is rethrown.
    for (int part = 0; part < parts; ++part) {
        if (found[part].Found) return found[part];
        if (errors[part]) std::rethrow_exception(errors[part]);
    }
    return TBadRow();
}

} // namespace

// The from and to dates map to places: the lowest place with waktu ≥ from, and the highest with
// waktu before the day after to, so to covers its whole day.
TJejakCheck CheckJejak(QSqlDatabase& db, const QDate& from, const QDate& to)
{
    TJejakCheck check;
    EnsureOpen(db);
    // Every read sees one snapshot: rows committed meanwhile are never taken for rows written
    // outside the chain, nor the head for one ahead of its rows.
    ExecOn(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    // The snapshot transaction is committed by TEnd on any exit, including a throw.
    ExecOn(db, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"));
    struct TEnd
    {
        QSqlDatabase& Db;
        ~TEnd()
        {
            QSqlQuery query(Db);
            query.exec(QStringLiteral("COMMIT"));
        }
    } end{db};
    const QVariant lowest =
        from.isValid()
            ? ReadOne(db, QStringLiteral("select min(urut) from jejak where waktu >= ?"), {from})
            : ReadOne(db, QStringLiteral("select min(urut) from jejak"));
    const QVariant highest =
        to.isValid() ? ReadOne(db, QStringLiteral("select max(urut) from jejak where waktu < ?"),
                               {to.addDays(1)})
                     : ReadOne(db, QStringLiteral("select max(urut) from jejak"));
    const QVariant headRow = ReadOne(
        db, QStringLiteral("select concat(urut, ' ', hash) from jejak_kepala where id = 1"));
    // The head is read as "urut hash" text. If the head row is missing, head is 0 and headHash is
    // empty.
    const quint64 head = headRow.toString().section(QLatin1Char(' '), 0, 0).toULongLong();
    const QString headHash = headRow.toString().section(QLatin1Char(' '), 1);
    const bool toTheEnd = !to.isValid();

    // With nothing in range, there is only a break when the whole journal was asked for and the
    // head shows rows that were written: rows 1 up to the head are gone.
    if (lowest.isNull() || highest.isNull() || lowest.toULongLong() > highest.toULongLong()) {
        if (toTheEnd && !from.isValid() && head > 0) {
            check.Utuh = false;
            check.BadRow = 1;
            check.Problem = QStringLiteral("baris urut 1 sampai %1 hilang (jejak kosong, kepala "
                                           "rantai di urut %1)")
                                .arg(head);
        }
        return check;
    }
    check.First = lowest.toULongLong();
    check.Last = highest.toULongLong();
    // Rows counts the rows that are present, so gaps make it smaller than Last - First + 1.
    check.Rows =
        ReadOne(db, QStringLiteral("select count(*) from jejak where urut between ? and ?"),
                {check.First, check.Last})
            .toLongLong();
    check.LastHash =
        ReadOne(db, QStringLiteral("select hash from jejak where urut = ?"), {check.Last})
            .toString();

    const TBadRow bad = FirstBadRowInParts(db, check.First, check.Last, head);
    if (bad.Found) {
        const quint64 urut = bad.Urut;
        const bool hashOk = bad.HashOk;
        const bool linked = bad.Linked;
        // The row before it that is there, when the one right before is missing.
        const QVariant before =
            !bad.Before.isNull() || urut == 0
                ? bad.Before
                : ReadOne(db, QStringLiteral("select max(urut) from jejak where urut < ?"), {urut});
        check.Utuh = false;
        check.BadRow = urut;
        // Checked in order: place 0 or beyond the head, then the hash, then a lost start, then
        // gaps, then the link. At urut 10 with the nearest earlier row at 7, rows 8 and 9 are
        // gone, so BadRow is 8 and the text names 9.
        if (urut == 0 || urut > head)
            check.Problem =
                QStringLiteral("disisipkan di luar urutan rantai (kepala rantai di urut "
                               "%1)")
                    .arg(head);
        else if (!hashOk)
            check.Problem = QStringLiteral("diubah: isinya tidak cocok lagi dengan hash-nya");
        else if (before.isNull() && urut == 1)
            check.Problem = QStringLiteral("diubah: tidak lagi menjadi awal rantai");
        else if (before.isNull()) {
            // There is no earlier row at all, but this row is not row 1, so the row right before
            // it is reported as deleted.
            check.BadRow = urut - 1;
            check.Problem = QStringLiteral("hilang (dihapus)");
        } else if (before.toULongLong() != urut - 1) {
            check.BadRow = before.toULongLong() + 1;
            check.Problem = before.toULongLong() + 1 == urut - 1
                                ? QStringLiteral("hilang (dihapus)")
                                : QStringLiteral("sampai urut %1 hilang (dihapus)").arg(urut - 1);
        } else if (!linked) {
            check.Problem = QStringLiteral("tidak menyambung dengan baris urut %1: salah satunya "
                                           "diubah, diganti atau disisipkan")
                                .arg(urut - 1);
        }
        return check;
    }
    // A break at the end is looked for only when the range runs to the end. With Last 95 and head
    // 100, BadRow is 96 and the text names 100. A Last above the head was already reported by
    // FirstBadRow.
    if (toTheEnd) {
        if (check.Last < head) {
            check.Utuh = false;
            check.BadRow = check.Last + 1;
            check.Problem =
                check.Last + 1 == head
                    ? QStringLiteral("hilang (dihapus dari akhir jejak)")
                    : QStringLiteral("sampai urut %1 hilang (dihapus dari akhir jejak)").arg(head);
        } else if (check.LastHash != headHash) {
            check.Utuh = false;
            check.BadRow = check.Last;
            check.Problem = QStringLiteral("diubah: tidak cocok dengan kepala rantai");
        }
    }
    return check;
}

QString JejakCheckText(const TJejakCheck& check)
{
    if (!check.Utuh)
        return QStringLiteral("Jejak audit TIDAK utuh: baris urut %1 %2.")
            .arg(check.BadRow)
            .arg(check.Problem);
    if (check.Rows == 0)
        return QStringLiteral("Jejak audit utuh: tidak ada baris pada periode ini.");
    return QStringLiteral("Jejak audit utuh: %1 baris diperiksa (urut %2 sampai %3).\nHash "
                          "terakhir: %4")
        .arg(check.Rows)
        .arg(check.First)
        .arg(check.Last)
        .arg(check.LastHash);
}

// ---------------------------------------------------------------- reading

QStringList JejakKinds()
{
    // These kind texts must match the literals in kAudited and the texts that the journal writers
    // in this file use; otherwise a filter by kind finds nothing.
    return {"Sewa diubah",
            "Sewa dihapus",
            "Nota dicetak ulang",
            "Nota driver dicetak ulang",
            "Shift dibuka",
            "Shift ditutup",
            "Shift tertutup diubah",
            "Shift diubah",
            "Shift dihapus",
            "Nota shift dicetak ulang",
            "Tarif ditambah",
            "Tarif diubah",
            "Tarif dihapus",
            "User ditambah",
            "User diubah",
            "User dihapus",
            "Level ditambah",
            "Level diubah",
            "Level dihapus",
            "Hak akses diberikan",
            "Hak akses diubah",
            "Hak akses dicabut",
            "Backup database",
            "Restore database",
            "Setting database diubah",
            "Login gagal"};
}

namespace {
QString ListColumns()
{
    // Rows written outside the program (program is Null) show JejakLuarProgram as the user.
    // Program rows show uname, or the program in parentheses when uname is Null. The trailing
    // space lets callers append their where clause.
    return QStringLiteral(
               "select j.urut, j.waktu, if(j.program is null, '%1', ifnull(j.uname, concat('(', "
               "j.program, ')'))) pengguna, ifnull(j.komputer, j.akun) komputer, t.nama "
               "namaterminal, "
               "j.jenis, j.kunci, j.keterangan, jejak_teks(j.sebelum) nilaisebelum, "
               "jejak_teks(j.sesudah) nilaisesudah, j.sebelum, j.sesudah, j.akun, j.program, "
               "j.tabel "
               "from jejak j left join terminal t on t.idterminal = j.idterminal ")
        .arg(JejakLuarProgram);
}
} // namespace

TArStatement JejakListStatement(const TJejakFilter& filter)
{
    TArStatement statement;
    // Whole days: from From at 00:00 up to, but not including, the day after To at 00:00.
    statement.SQL = ListColumns() + QStringLiteral("where j.waktu >= ? and j.waktu < ?");
    statement.Values << QDateTime(filter.From, QTime(0, 0))
                     << QDateTime(filter.To.addDays(1), QTime(0, 0));
    // JejakLuarProgram picks the rows from outside the program. Any other user name matches uname
    // among program rows only.
    if (filter.User == JejakLuarProgram) {
        statement.SQL += QStringLiteral(" and j.program is null");
    } else if (!filter.User.isEmpty()) {
        statement.SQL += QStringLiteral(" and j.program is not null and j.uname = ?");
        statement.Values << filter.User;
    }
    if (!filter.IdUser.isNull()) {
        statement.SQL += QStringLiteral(" and j.program is not null and j.iduser = ?");
        statement.Values << filter.IdUser.toLongLong();
    }
    if (!filter.Kind.isEmpty()) {
        statement.SQL += QStringLiteral(" and j.jenis = ?");
        statement.Values << filter.Kind;
    }
    if (!filter.Key.trimmed().isEmpty()) {
        // Substring match: "12" finds "12/3/4" and also "412".
        statement.SQL += QStringLiteral(" and locate(?, j.kunci) > 0");
        statement.Values << filter.Key.trimmed();
    }
    statement.SQL += QStringLiteral(" order by j.urut");
    return statement;
}

TArStatement JejakSewaStatement(const QString& noSewa)
{
    // Exact key match, so only this hire's journal rows appear, in chain order.
    return {ListColumns() +
                QStringLiteral("where j.tabel = 'sewa' and j.kunci = ? order by j.urut"),
            {noSewa}};
}

// ---------------------------------------------------------------- events of the program

int JournalReprint(int kind, const QVariant& key, QSqlDatabase* con)
{
    TJejakEntry entry;
    // Any other kind writes nothing and returns 0, and ReprintText then gives an empty text.
    switch (kind) {
    case nkSewa:
        entry = {"sewa", "Nota dicetak ulang", key.toString(), "Nota penumpang", {}, {}};
        break;
    case nkDriver:
        entry = {"sewa", "Nota driver dicetak ulang", key.toString(), "Nota driver", {}, {}};
        break;
    case nkEndShift:
        entry = {"gantishift",
                 "Nota shift dicetak ulang",
                 QString::number(key.toLongLong()),
                 "Nota akhir shift",
                 {},
                 {}};
        break;
    default:
        return 0;
    }
    int n = 0;
    RunTransaction(
        [&](TArTransaction& transaction) {
            QSqlDatabase& work = transaction.Database();
            // Counted while holding the head: no other row can be written in between.
            ReadOne(work, QStringLiteral("select urut from jejak_kepala where id = 1 for update"));
            // If the same table, key and kind already have two entries, this is reprint 3, written
            // as {"ke": 3}.
            n = ReadOne(work,
                        QStringLiteral("select count(*) from jejak where tabel = ? and kunci = ? "
                                       "and jenis = ?"),
                        {entry.Tabel, entry.Kunci, entry.Jenis})
                    .toInt() +
                1;
            entry.Sesudah = JejakJson({{QStringLiteral("ke"), n}});
            WriteJejak(work, entry);
        },
        {}, con);
    return n;
}

// Gives no text for n ≤ 0, for example when the reprint kind was unknown.
QString ReprintText(int n)
{
    return n > 0 ? QStringLiteral("CETAK ULANG ke-%1").arg(n) : QString();
}

void JournalFailedLogin(const QString& userName)
{
    TArDB* module = ArDB();
    // With no module or a closed connection, nothing is written and the login refusal proceeds as
    // usual.
    if (!module || !module->FDBCon.isOpen()) return;
    try {
        // The user name is cut to 100 characters before it becomes the key.
        WriteJejak(module->FDBCon, {QStringLiteral("login"),
                                    QStringLiteral("Login gagal"),
                                    userName.left(100),
                                    QStringLiteral("Username atau password "
                                                   "salah"),
                                    {},
                                    {}});
    } catch (const EDatabaseError&) {
        // A database without the journal (not yet upgraded) still refuses the login.
    }
}

void JournalTo(const TConnectionFields& fields, const TJejakEntry& entry, bool ensure)
{
    static QAtomicInt serial;
    // A private connection with a unique name, separate from the module connection and from other
    // threads.
    const QString name = QStringLiteral("sorvana_jejak_%1").arg(serial.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriverName), name);
        db.setHostName(fields.Host);
        db.setPort(fields.Port);
        db.setUserName(fields.User);
        db.setPassword(fields.Password);
        db.setDatabaseName(fields.Database);
        try {
            OpenConnection(db);
            QStringList errors;
            if (ensure) errors = EnsureJejak(db);
            try {
                WriteJejak(db, entry);
            } catch (const EDatabaseError& e) {
                // If EnsureJejak reported errors, they are appended to the write error so the
                // likely cause shows in one message.
                if (errors.isEmpty()) throw;
                throw EDatabaseError(e.Number(), e.Message() + QStringLiteral("\r\n") +
                                                     errors.join(QStringLiteral("\r\n")));
            }
        } catch (...) {
            db.close();
            // The handle is cleared before removeDatabase, which needs no live handle, and the
            // original exception is then rethrown.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
