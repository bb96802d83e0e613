/*
 * Holds a handwritten copy of the schema in kTables, plus literal index and foreign-key lists, as
 * the same pipe-separated lines that the actual functions read from information_schema for the
 * current database. CompareLines then diffs the two sides as sets. Columns numbers each table's
 * columns as it goes and skips those marked AddedAtLogin unless asked, so the expected ordinal
 * positions fit a database both with and without them. Server nulls are written "-" by Rows, the
 * same mark Columns uses for a column with no default. CompareLines also fails when the line
 * counts differ, which catches duplicates that the sets would hide.
 */
#include "ExpectedSchema.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// One column as information_schema.columns describes it; its place in the table's initializer list
// gives its ordinal position.
struct TCol
{
    const char* Name;
    // Compared with column_type, so it carries the width or enum values, e.g. "int(11)" or
    // kGender.
    const char* Type;
    // Printed as YES or NO, the values is_nullable holds.
    bool Nullable;
    // The text "NULL" is a real default and differs from nullptr; nullptr prints as "-", matching
    // a SQL-null column_default as Rows writes it.
    const char* Default; // as information_schema shows it; nullptr = no default
    // Compared verbatim; an empty string means the server reports nothing extra.
    const char* Extra;
    // Marked columns are left out of Columns(false) and don't advance the position counter; all
    // three marked ones sit last in their tables, so skipping them leaves the earlier positions
    // unchanged.
    bool AddedAtLogin = false;
};

// One table: its name, its columns in ordinal order, and the collation that Tables pairs with
// InnoDB.
struct TTable
{
    const char* Name;
    std::initializer_list<TCol> Columns;
    // Used by every table that names none; only jejak gives utf8mb4_general_ci instead.
    const char* Collation = "utf8mb3_general_ci";
};

// Texts as the server writes them in information_schema, so their spelling, parentheses included,
// must match exactly.
const char* const kAutoInc = "auto_increment";
const char* const kOnUpdate = "on update current_timestamp()";
const char* const kNow = "current_timestamp()";
const char* const kGender = "enum('Laki-laki','Perempuan')";
// Brace initializer for the nullable tgledit timestamp that defaults to current_timestamp() and
// carries the on-update extra.
#define TGLEDIT                                                                                    \
    {                                                                                              \
        "tgledit", "timestamp", true, kNow, kOnUpdate                                              \
    }
// Not-null int(11) column with auto_increment and no default, named by the argument.
#define ID(name)                                                                                   \
    {                                                                                              \
        name, "int(11)", false, nullptr, kAutoInc                                                  \
    }

// Table order is free because the comparison uses sets, but column order inside each table sets
// the expected ordinal positions.
const TTable kTables[] = {
    {"applog",
     {{"aid", "int(10) unsigned", false, nullptr, kAutoInc},
      {"aname", "varchar(20)", false, "''", ""},
      {"aver", "varchar(10)", false, "''", ""},
      {"adate", "timestamp", false, kNow, ""},
      {"alog", "text", true, "NULL", ""},
      {"aupdate", "timestamp", false, "'0000-00-00 00:00:00'", ""},
      {"h", "char(32)", true, "NULL", ""}}},
    {"bahanbakar",
     {ID("idbahanbakar"),
      {"nama", "varchar(20)", true, "NULL", ""},
      {"hargaperliter", "decimal(19,4)", true, "NULL", ""},
      TGLEDIT}},
    {"gantishift",
     {ID("idgantishift"),
      {"idkomputer", "varchar(30)", true, "NULL", ""},
      {"iduser", "int(11)", true, "NULL", ""},
      {"idshift", "int(11)", true, "NULL", ""},
      {"idterminal", "int(11)", true, "NULL", ""},
      {"tglawal", "date", true, "NULL", ""},
      {"jamawal", "time", true, "NULL", ""},
      {"saldoawal", "decimal(19,4)", false, "0.0000", ""},
      {"tglakhir", "date", true, "NULL", ""},
      {"jamakhir", "time", true, "NULL", ""},
      {"saldoakhir", "decimal(19,4)", false, "0.0000", ""},
      {"jumlahkas", "decimal(19,4)", false, "0.0000", ""},
      {"catatan", "text", true, "NULL", ""},
      {"nextshift_iduser", "int(11)", true, "NULL", ""},
      {"nextshift_nama", "varchar(30)", true, "NULL", ""},
      {"shiftopen", "tinyint(1)", true, "1", ""}}},
    {"jabatan", {ID("idjabatan"), {"nama", "varchar(50)", true, "NULL", ""}, TGLEDIT}},
    {"jenissopir", {ID("idjenissopir"), {"nama", "varchar(30)", true, "NULL", ""}}},
    {"jenistaksi",
     {ID("idjenistaksi"),
      {"nama", "varchar(30)", true, "NULL", ""},
      {"merk", "varchar(20)", true, "''", ""},
      {"model", "varchar(30)", true, "''", ""},
      {"variant", "varchar(30)", true, "''", ""},
      {"kategori", "varchar(30)", true, "''", ""},
      {"warna", "varchar(30)", true, "''", ""},
      {"idbahanbakar", "int(11)", true, "NULL", ""}}},
    {"karyawan",
     {ID("idkaryawan"),
      {"nik", "varchar(20)", false, nullptr, ""},
      {"noktp", "varchar(30)", true, "''", ""},
      {"nama", "varchar(40)", true, "''", ""},
      {"jnskelamin", kGender, true, "NULL", ""},
      {"alamat", "varchar(100)", true, "''", ""},
      {"notelp", "varchar(20)", true, "''", ""},
      {"idjabatan", "int(11)", true, "NULL", ""},
      TGLEDIT,
      {"tptlahir", "varchar(30)", true, "''", ""},
      {"tgllahir", "date", true, "NULL", ""},
      {"goldarah", "varchar(2)", true, "''", ""},
      {"img", "blob", true, "NULL", ""}}},
    {"pelanggan",
     {ID("idpelanggan"),
      {"nama", "varchar(60)", true, "''", ""},
      {"alamat", "varchar(150)", true, "''", ""},
      {"jenis", "tinyint(1)", true, "0", ""},
      {"img", "blob", true, "NULL", ""}}},
    {"pembagian",
     {ID("idpembagian"),
      {"nama", "varchar(30)", true, "NULL", ""},
      {"persentase", "decimal(4,2)", true, "NULL", ""},
      TGLEDIT,
      {"rupiah", "decimal(19,4)", false, "0.0000", "", true}}},
    {"pemilik",
     {ID("idpemilik"),
      {"noanggota", "varchar(20)", true, "NULL", ""},
      {"noktp", "varchar(20)", false, nullptr, ""},
      {"nama", "varchar(50)", true, "NULL", ""},
      {"jnskelamin", kGender, true, "NULL", ""},
      {"alamat", "varchar(100)", true, "NULL", ""},
      {"notelp", "varchar(20)", true, "NULL", ""},
      {"pekerjaan", "varchar(50)", true, "NULL", ""},
      TGLEDIT,
      {"tptlahir", "varchar(30)", true, "''", ""},
      {"tgllahir", "date", true, "NULL", ""},
      {"goldarah", "varchar(2)", true, "''", ""}}},
    {"setting", {{"nama", "varchar(20)", false, nullptr, ""}, {"nilai", "blob", true, "NULL", ""}}},
    {"shift",
     {ID("idshift"),
      {"nama", "varchar(20)", true, "NULL", ""},
      {"masuk", "time", true, "NULL", ""},
      {"lama", "time", true, "NULL", ""},
      TGLEDIT}},
    {"sopir",
     {ID("idsopir"),
      {"nosopir", "varchar(10)", false, nullptr, ""},
      {"nosim", "varchar(20)", false, nullptr, ""},
      {"nama", "varchar(40)", true, "NULL", ""},
      {"jnskelamin", kGender, true, "NULL", ""},
      {"alamat", "varchar(100)", true, "NULL", ""},
      {"notelp", "varchar(20)", true, "NULL", ""},
      {"nonaktif", "tinyint(1)", false, "0", ""},
      {"tptlahir", "varchar(30)", true, "''", ""},
      {"tgllahir", "date", true, "NULL", ""},
      {"goldarah", "varchar(2)", true, "''", ""},
      {"img", "blob", true, "NULL", ""},
      {"idjenissopir", "int(11)", true, "NULL", ""},
      {"tglphk", "date", true, "NULL", ""},
      {"idmaxks", "int(11)", true, "1", ""},
      {"maxks", "decimal(19,4)", false, "0.0000", ""}}},
    {"taksi",
     {ID("idtaksi"),
      {"notaksi", "varchar(10)", false, nullptr, ""},
      {"idpemilik", "int(11)", false, nullptr, ""},
      {"nopolisi", "varchar(12)", false, nullptr, ""},
      {"namastnk", "varchar(30)", true, "NULL", ""},
      {"alamatstnk", "varchar(60)", true, "NULL", ""},
      {"idjenistaksi", "int(11)", true, "NULL", ""},
      {"tahun", "int(11)", true, "NULL", ""},
      {"norangka", "varchar(30)", true, "NULL", ""},
      {"nomesin", "varchar(20)", true, "NULL", ""},
      {"nonaktif", "tinyint(1)", false, "0", ""},
      TGLEDIT,
      {"idtargetsetoran", "int(11)", true, "NULL", ""},
      {"targetsetoran", "decimal(19,4)", true, "0.0000", ""},
      {"masuktabungan", "decimal(19,4)", true, "0.0000", ""},
      {"kmgantioli", "int(11)", false, "0", ""},
      {"tglstnk", "date", true, "NULL", ""},
      {"tglkir", "date", true, "NULL", ""},
      {"tgltera", "date", true, "NULL", ""},
      {"tglorganda", "date", true, "NULL", ""},
      {"tglijintrayek", "date", true, "NULL", ""},
      {"tglkp", "date", true, "NULL", ""},
      {"statuskelola", "tinyint(4)", true, "1", ""},
      {"idsopir", "int(11)", true, "NULL", ""}}},
    {"terminal", {ID("idterminal"), {"nama", "varchar(20)", true, "NULL", ""}, TGLEDIT}},
    {"zona",
     {ID("idzona"),
      {"nama", "varchar(20)", true, "NULL", ""},
      TGLEDIT,
      {"literbbm", "int(11)", true, "NULL", ""},
      {"tarif", "decimal(19,4)", true, "NULL", ""},
      {"urutan", "int(11)", true, "0", ""}}},
    {"tujuan",
     {ID("idtujuan"),
      {"idzona", "int(11)", true, "NULL", ""},
      {"namatujuan", "varchar(50)", true, "NULL", ""},
      TGLEDIT}},
    {"user_level", {ID("idlevel"), {"namalevel", "varchar(30)", true, "NULL", ""}}},
    {"user",
     {ID("iduser"),
      {"uname", "varchar(20)", true, "NULL", ""},
      {"nama", "varchar(40)", true, "NULL", ""},
      {"idkaryawan", "int(11)", true, "NULL", ""},
      {"pwd", "varchar(50)", true, "NULL", ""},
      {"idlevel", "int(11)", false, nullptr, ""},
      {"aktif", "tinyint(4)", true, "1", ""},
      TGLEDIT}},
    {"sewa",
     {{"nosewa", "varchar(20)", false, nullptr, ""},
      {"tglsewa", "datetime", false, nullptr, ""},
      {"idpelanggan", "int(11)", false, nullptr, ""},
      {"idtaksi", "int(11)", false, nullptr, ""},
      {"idsopir", "int(11)", false, nullptr, ""},
      {"idterminal", "int(11)", false, nullptr, ""},
      {"idtujuan", "int(11)", false, nullptr, ""},
      {"tarif", "decimal(19,4)", false, nullptr, ""},
      {"idshift", "int(11)", false, nullptr, ""},
      {"idkaryawan", "int(11)", true, "NULL", ""},
      {"idsales", "int(11)", true, "NULL", ""},
      {"iduser", "int(11)", false, nullptr, ""},
      {"literbbm", "int(11)", true, "NULL", ""},
      {"hargaperliter", "decimal(19,4)", true, "NULL", ""},
      {"addon", "decimal(19,4)", true, "0.0000", ""},
      {"bayar", "decimal(19,4)", true, "0.0000", ""},
      TGLEDIT,
      {"jenistarif", "enum('Zona','Tawar')", false, "'Zona'", ""},
      {"idgantishift", "int(11)", true, "NULL", ""},
      {"transfer", "decimal(19,4)", false, "0.0000", "", true},
      {"cash", "decimal(19,4)", false, "0.0000", "", true}}},
    {"tarif",
     {{"idzona", "int(11)", false, nullptr, ""},
      {"idjenistaksi", "int(11)", false, nullptr, ""},
      {"idtujuan", "int(11)", false, nullptr, ""},
      {"literbbm", "int(11)", true, "0", ""},
      {"tarif", "decimal(19,4)", true, "0.0000", ""}}},
    {"tempnomor",
     {ID("idnomor"),
      {"tabel", "varchar(20)", true, "NULL", ""},
      {"noakhir", "int(11)", true, "NULL", ""},
      {"prefix", "varchar(5)", true, "NULL", ""}}},
    {"user_hakakses",
     {{"idlevel", "int(11)", false, "0", ""},
      {"idmenu", "int(11)", false, nullptr, ""},
      {"status", "tinyint(1)", true, "0", ""},
      {"tambah", "tinyint(1)", true, "0", ""},
      {"ubah", "tinyint(1)", true, "0", ""},
      {"hapus", "tinyint(1)", true, "0", ""},
      {"cetak", "tinyint(1)", true, "0", ""}}},
    // The audit journal keeps any text a client sends, whatever its script.
    {"jejak",
     {{"urut", "bigint(20) unsigned", false, "0", ""},
      {"waktu", "datetime(6)", false, "current_timestamp(6)", ""},
      {"program", "varchar(40)", true, "NULL", ""},
      {"iduser", "int(11)", true, "NULL", ""},
      {"uname", "varchar(20)", true, "NULL", ""},
      {"komputer", "varchar(60)", true, "NULL", ""},
      {"idterminal", "int(11)", true, "NULL", ""},
      {"akun", "varchar(150)", true, "NULL", ""},
      {"tabel", "varchar(30)", false, "''", ""},
      {"jenis", "varchar(40)", false, "''", ""},
      {"kunci", "varchar(100)", true, "NULL", ""},
      {"keterangan", "varchar(255)", true, "NULL", ""},
      {"sebelum", "mediumtext", true, "NULL", ""},
      {"sesudah", "mediumtext", true, "NULL", ""},
      {"hashprev", "char(64)", false, "''", ""},
      {"hash", "char(64)", false, "''", ""}},
     "utf8mb4_general_ci"},
    {"jejak_kepala",
     {{"id", "tinyint(4)", false, nullptr, ""},
      {"urut", "bigint(20) unsigned", false, "0", ""},
      {"hash", "char(64)", false, "''", ""}}},
};

// Joins each row's fields with '|' and ends the program on a failed query; SQL null becomes "-" so
// that it stays apart from the real default text "NULL".
QStringList Rows(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    QStringList lines;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << (query.value(i).isNull() ? QStringLiteral("-") : query.value(i).toString());
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

namespace expected {

// Every expected table with engine InnoDB and its collation, e.g.
// "jejak|InnoDB|utf8mb4_general_ci".
QStringList Tables()
{
    QStringList lines;
    for (const TTable& table : kTables)
        lines << QStringLiteral("%1|InnoDB|%2")
                     .arg(QLatin1String(table.Name), QLatin1String(table.Collation));
    return lines;
}

// Walks kTables in order and emits one line per kept column; e.g. ID("idshift") as shift's first
// column gives "shift.idshift|1|int(11)|NO|-|auto_increment".
QStringList Columns(bool withLoginColumns)
{
    QStringList lines;
    for (const TTable& table : kTables) {
        // Starts again at 0 for each table and is advanced only for kept columns, so it counts
        // what ordinal_position would be.
        int position = 0;
        for (const TCol& col : table.Columns) {
            // Without login columns pembagian ends at tgledit with position 4; with them rupiah
            // follows as 5.
            if (col.AddedAtLogin && !withLoginColumns) continue;
            // The first arg fills %1 and %2, the next one %3, and the last call fills %4 to %7 in
            // order.
            lines << QStringLiteral("%1.%2|%3|%4|%5|%6|%7")
                         .arg(QLatin1String(table.Name), QLatin1String(col.Name))
                         .arg(++position)
                         .arg(QLatin1String(col.Type), col.Nullable ? "YES" : "NO",
                              col.Default ? QLatin1String(col.Default) : QLatin1String("-"),
                              QLatin1String(col.Extra));
        }
    }
    return lines;
}

// The middle field is 1 for a unique index, and columns appear in index order, as actual::Indexes
// builds them from information_schema.statistics.
QStringList Indexes()
{
    return {
        "applog.PRIMARY|1|aid",
        "applog.adate|0|adate",
        "bahanbakar.PRIMARY|1|idbahanbakar",
        "gantishift.PRIMARY|1|idgantishift",
        "gantishift.gantishift_idxuser|1|iduser,idshift,tglawal",
        "gantishift.tglawal|0|tglawal",
        "jabatan.PRIMARY|1|idjabatan",
        "jenissopir.PRIMARY|1|idjenissopir",
        "jenistaksi.PRIMARY|1|idjenistaksi",
        "karyawan.PRIMARY|1|idkaryawan",
        "karyawan.idjabatan|0|idjabatan",
        "pelanggan.PRIMARY|1|idpelanggan",
        "pelanggan.jenis|0|jenis",
        "pembagian.PRIMARY|1|idpembagian",
        "pemilik.PRIMARY|1|idpemilik",
        "pemilik.noanggota|1|noanggota",
        "setting.PRIMARY|1|nama",
        "shift.PRIMARY|1|idshift",
        "sopir.PRIMARY|1|idsopir",
        "sopir.nosim|1|nosim",
        "sopir.nosopir|0|nosopir",
        "sopir.nama|0|nama",
        "sopir.nonaktif|0|nonaktif",
        "sopir.idjenissopir|0|idjenissopir",
        "taksi.PRIMARY|1|idtaksi",
        "taksi.notaksi|1|notaksi",
        "taksi.nopolisi|0|nopolisi",
        "taksi.idpemilik|0|idpemilik",
        "taksi.idtargetsetoran|0|idtargetsetoran",
        "taksi.idjenistaksi|0|idjenistaksi",
        "terminal.PRIMARY|1|idterminal",
        "zona.PRIMARY|1|idzona",
        "tujuan.PRIMARY|1|idtujuan",
        "tujuan.idzona|0|idzona",
        "user_level.PRIMARY|1|idlevel",
        "user.PRIMARY|1|iduser",
        "user.uname|1|uname",
        "user.idlevel|0|idlevel",
        "sewa.PRIMARY|1|nosewa",
        "sewa.idpelanggan|0|idpelanggan",
        "sewa.idtaksi|0|idtaksi,tglsewa",
        "sewa.idsopir|0|idsopir,tglsewa",
        "sewa.idterminal|0|idterminal,tglsewa",
        "sewa.idtujuan|0|idtujuan",
        "sewa.idshift|0|idshift",
        "sewa.idgantishift|0|idgantishift",
        "sewa.idkaryawan|0|idkaryawan,tglsewa",
        "sewa.idsales|0|idsales",
        "sewa.iduser|0|iduser",
        "sewa.tglsewa|0|tglsewa,idtujuan,tarif,addon,idterminal,idsopir,idtaksi,iduser,idshift",
        "tarif.PRIMARY|1|idzona,idjenistaksi,idtujuan",
        "tarif.idtujuan|0|idzona",
        "tarif.idjenistaksi|0|idjenistaksi",
        "tempnomor.PRIMARY|1|idnomor",
        "tempnomor.prefix|1|prefix",
        "user_hakakses.PRIMARY|1|idlevel,idmenu",
        "user_hakakses.idmenu|0|idmenu",
        "user_hakakses.iduser|0|idlevel",
        "jejak.PRIMARY|1|urut",
        "jejak.waktu|0|waktu",
        "jejak.tabelkunci|0|tabel,kunci",
        "jejak.iduser|0|iduser",
        "jejak_kepala.PRIMARY|1|id",
    };
}

// Each line gives constraint, local columns, referenced table and columns, then the update rule
// and the delete rule; e.g. sewa.sewa_idsales points at karyawan(idkaryawan).
QStringList ForeignKeys()
{
    return {
        "karyawan.karyawan_jabatan|idjabatan|jabatan(idjabatan)|CASCADE|RESTRICT",
        "sopir.tx_sopir_jenissopir|idjenissopir|jenissopir(idjenissopir)|CASCADE|RESTRICT",
        "taksi.tx_taksi_jenistaksi|idjenistaksi|jenistaksi(idjenistaksi)|CASCADE|RESTRICT",
        "taksi.tx_taksi_pemilik|idpemilik|pemilik(idpemilik)|CASCADE|RESTRICT",
        "tujuan.tujuan_zona|idzona|zona(idzona)|CASCADE|RESTRICT",
        "user.user_level|idlevel|user_level(idlevel)|RESTRICT|RESTRICT",
        "sewa.sewa_idkaryawan|idkaryawan|karyawan(idkaryawan)|RESTRICT|RESTRICT",
        "sewa.sewa_idpelanggan|idpelanggan|pelanggan(idpelanggan)|RESTRICT|RESTRICT",
        "sewa.sewa_idsales|idsales|karyawan(idkaryawan)|RESTRICT|RESTRICT",
        "sewa.sewa_idshift|idshift|shift(idshift)|RESTRICT|RESTRICT",
        "sewa.sewa_idsopir|idsopir|sopir(idsopir)|RESTRICT|RESTRICT",
        "sewa.sewa_idtaksi|idtaksi|taksi(idtaksi)|RESTRICT|RESTRICT",
        "sewa.sewa_idterminal|idterminal|terminal(idterminal)|RESTRICT|RESTRICT",
        "sewa.sewa_idtujuan|idtujuan|tujuan(idtujuan)|RESTRICT|RESTRICT",
        "sewa.sewa_iduser|iduser|user(iduser)|RESTRICT|RESTRICT",
        "tarif.tarif_jenistaksi|idjenistaksi|jenistaksi(idjenistaksi)|CASCADE|RESTRICT",
        "tarif.tarif_zona|idzona|zona(idzona)|CASCADE|RESTRICT",
        "user_hakakses.user_hakakses_level|idlevel|user_level(idlevel)|CASCADE|CASCADE",
    };
}

} // namespace expected

namespace actual {

// concat_ws joins name, engine and collation; the table_type filter keeps views out, so only base
// tables are listed.
QStringList Tables(QSqlDatabase& db)
{
    return Rows(db, "select concat_ws('|', table_name, engine, table_collation) from "
                    "information_schema.tables where table_schema = database() "
                    "and table_type = 'BASE TABLE'");
}

// Six fields per row, matching the six parts of an expected::Columns line; the order by only fixes
// the listing order, which the comparison ignores.
QStringList Columns(QSqlDatabase& db)
{
    return Rows(db, "select concat(table_name, '.', column_name), ordinal_position, column_type, "
                    "is_nullable, column_default, extra from information_schema.columns "
                    "where table_schema = database() order by table_name, ordinal_position");
}

QStringList Indexes(QSqlDatabase& db)
{
    // statistics holds one row per indexed column, so grouping gives one line per index; 1 -
    // max(non_unique) is 1 only when every row has non_unique 0, e.g.
    // "tarif.PRIMARY|1|idzona,idjenistaksi,idtujuan".
    return Rows(db, "select concat(table_name, '.', index_name), 1 - max(non_unique), "
                    "group_concat(column_name order by seq_in_index) from "
                    "information_schema.statistics where table_schema = database() "
                    "group by table_name, index_name");
}

QStringList ForeignKeys(QSqlDatabase& db)
{
    // referential_constraints supplies the rules and key_column_usage the columns; the join
    // matches schema, table and constraint name, and both column lists follow ordinal_position, so
    // the columns of a multi-column key pair up in the same order.
    return Rows(db, "select concat(r.table_name, '.', r.constraint_name), "
                    "group_concat(k.column_name order by k.ordinal_position), "
                    "concat(r.referenced_table_name, '(', group_concat(k.referenced_column_name "
                    "order by k.ordinal_position), ')'), r.update_rule, r.delete_rule "
                    "from information_schema.referential_constraints r "
                    "join information_schema.key_column_usage k on "
                    "k.constraint_schema = r.constraint_schema and k.table_name = r.table_name "
                    "and k.constraint_name = r.constraint_name "
                    "where r.constraint_schema = database() "
                    "group by r.table_name, r.constraint_name");
}

} // namespace actual

// Compares the lines as sets, so order never matters, and reports through QFAIL in the running
// test.
void CompareLines(const QStringList& actualLines, const QStringList& expectedLines,
                  const char* what)
{
    const QSet<QString> a(actualLines.begin(), actualLines.end());
    const QSet<QString> e(expectedLines.begin(), expectedLines.end());
    // Copies are made first because subtract changes the set it is called on, so e and a stay
    // whole for the second difference.
    QStringList missing = QSet<QString>(e).subtract(a).values();
    QStringList extra = QSet<QString>(a).subtract(e).values();
    // values() comes back in no fixed order; sorting keeps the failure message the same between
    // runs.
    missing.sort();
    extra.sort();
    // A line repeated on one side collapses in its set, so equal sets can still come from lists of
    // different sizes; the message then lists nothing under missing or unexpected.
    if (!missing.isEmpty() || !extra.isEmpty() || actualLines.size() != expectedLines.size())
        QFAIL(qPrintable(QStringLiteral("%1 differ\nmissing:\n  %2\nunexpected:\n  %3")
                             .arg(QLatin1String(what), missing.join("\n  "), extra.join("\n  "))));
}
