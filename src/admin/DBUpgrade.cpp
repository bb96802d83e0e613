#include "DBUpgrade.h"

#include "ArDBModule.h"
#include "DBScript.h"
#include "JejakAudit.h"
#include "RightsUnit.h"

#include <QHash>
#include <QSqlQuery>

namespace {

const QString kAppName = QStringLiteral("taksi");
const QString kAppVersion = QStringLiteral("1.0");
const QString kMarker = QStringLiteral(
    R"(md5(concat_ws("|",aname,aver,(cast(time_to_sec(current_timestamp)as char)))))");

struct TTarifZona
{
    int Zona;
    int Liter1;
    int Tarif1;
    int Liter2;
    int Tarif2;
};

// Fares of 2015-12-01 per zone for taxi types 1 and 2.
const TTarifZona kTarif20151201[] = {
    {0, 0, 0, 0, 0},
    {2, 2, 50000, 3, 80000},
    {3, 2, 60000, 3, 90000},
    {4, 3, 65000, 3, 90000},
    {5, 4, 85000, 4, 100000},
    {6, 4, 95000, 4, 110000},
    {7, 5, 115000, 5, 145000},
    {9, 6, 140000, 7, 175000},
    {10, 7, 155000, 7, 190000},
    {11, 7, 165000, 7, 190000},
    {12, 8, 185000, 8, 215000},
    {13, 8, 185000, 8, 225000},
    {14, 9, 225000, 9, 250000},
    {15, 10, 250000, 12, 280000},
    {16, 12, 275000, 14, 315000},
    {17, 12, 310000, 14, 350000},
    {18, 14, 320000, 16, 400000},
    {19, 14, 335000, 16, 425000},
    {20, 19, 365000, 21, 450000},
    {21, 19, 410000, 21, 460000},
    {22, 21, 450000, 23, 500000},
    {23, 21, 500000, 23, 550000},
    {24, 21, 550000, 23, 600000},
    {25, 15, 550000, 17, 600000},
    {26, 15, 600000, 17, 650000},
    {27, 25, 600000, 27, 650000},
    {28, 28, 600000, 30, 650000},
    {29, 28, 625000, 30, 675000},
    {30, 18, 725000, 20, 775000},
    {31, 28, 650000, 30, 700000},
    {32, 36, 700000, 38, 750000},
    {33, 36, 700000, 38, 750000},
    {34, 36, 750000, 38, 800000},
    {35, 39, 750000, 41, 800000},
    {36, 26, 825000, 28, 975000},
    {37, 39, 815000, 41, 865000},
    {38, 40, 850000, 42, 900000},
    {39, 40, 900000, 42, 950000},
    {40, 50, 1050000, 52, 1100000},
    {41, 50, 1000000, 52, 1100000},
    {42, 50, 1050000, 52, 1150000},
    {43, 52, 1050000, 54, 1100000},
    {46, 70, 2100000, 72, 2400000},
    {47, 70, 2100000, 72, 2400000},
    {48, 35, 850000, 37, 900000},
    {49, 50, 900000, 52, 1000000},
    {50, 50, 900000, 52, 1000000},
    {51, 50, 1000000, 52, 1100000},
    {52, 60, 1100000, 62, 1200000},
    {53, 60, 1100000, 62, 1200000},
    {54, 60, 1200000, 62, 1300000},
    {55, 65, 1200000, 67, 1300000},
    {56, 65, 1400000, 67, 1500000},
    {57, 70, 1500000, 72, 1600000},
    {58, 80, 1800000, 82, 1900000},
    {59, 80, 2100000, 82, 2200000},
    {60, 80, 2200000, 82, 2300000},
    {61, 80, 2200000, 82, 2300000},
    {62, 12, 425000, 14, 500000},
    {71, 6, 125000, 6, 150000},
    {76, 8, 255000, 10, 305000},
    {78, 10, 350000, 12, 400000},
    {79, 12, 550000, 16, 600000},
    {99, 0, 0, 0, 0},
    {100, 0, 0, 0, 0},
    {101, 0, 0, 0, 0},
    {102, 0, 0, 0, 0},
};

QString TarifInsert()
{
    QStringList rows;
    for (const TTarifZona& z : kTarif20151201) {
        rows << QStringLiteral("(%1, 1, %2, %3.0000)").arg(z.Zona).arg(z.Liter1).arg(z.Tarif1);
        rows << QStringLiteral("(%1, 2, %2, %3.0000)").arg(z.Zona).arg(z.Liter2).arg(z.Tarif2);
    }
    return QStringLiteral("INSERT INTO `tarif` (`idzona`, `idjenistaksi`, `literbbm`, `tarif`) "
                          "VALUES ") +
           rows.join(QStringLiteral(",\r\n")) +
           QStringLiteral(" on duplicate key update literbbm=values(literbbm), "
                          "tarif=values(tarif);");
}

class TStepBuilder
{
public:
    explicit TStepBuilder(QSqlDatabase* con) : FCon(con) {}

    QStringList List;

    void Add(const QString& sql) { List << sql; }
    void Create(const QString& routine) { AddRoutine(RoutineCreateSQL(routine)); }
    void AddRoutine(const QString& createSql) { List << AdaptDefiner(createSql, FCon); }
    void Recreate(const QString& procedure)
    {
        Add(QStringLiteral("DROP PROCEDURE IF EXISTS `%1`").arg(procedure));
        Create(procedure);
    }

private:
    QSqlDatabase* FCon;
};

const char* const kSewaKeys[][3] = {
    {"sewa_idkaryawan", "idkaryawan", "`karyawan` (`idkaryawan`)"},
    {"sewa_idpelanggan", "idpelanggan", "`pelanggan` (`idpelanggan`)"},
    {"sewa_idsales", "idsales", "`karyawan` (`idkaryawan`)"},
    {"sewa_idshift", "idshift", "`shift` (`idshift`)"},
    {"sewa_idsopir", "idsopir", "`sopir` (`idsopir`)"},
    {"sewa_idtaksi", "idtaksi", "`taksi` (`idtaksi`)"},
    {"sewa_idterminal", "idterminal", "`terminal` (`idterminal`)"},
    {"sewa_idtujuan", "idtujuan", "`tujuan` (`idtujuan`)"},
    {"sewa_iduser", "iduser", "`user` (`iduser`)"},
};

void Steps20151201(TStepBuilder& s)
{
    for (const char* p : {"sp_lapsewa", "sp_lapsewaperkasir", "sp_lapsewapersopir",
                          "sp_lapsewapertaksi", "sp_notaendshift"})
        s.Recreate(QString::fromLatin1(p));
    s.Add(QStringLiteral(" delete r from tarif r  left join tujuan t on t.idzona=r.idzona  "
                         "where (r.idzona <> 0) and (t.idzona is null); "));
    s.Add(QStringLiteral(" delete z from zona z  left join tujuan t on t.idzona=z.idzona  "
                         "where (z.idzona <> 0) and (t.idzona is null); "));
    s.Add(QStringLiteral("UPDATE `zona` SET `idzona`=76, `nama`='Carter kota 2 Jam', "
                         "`urutan`=9001 WHERE `idzona`=1;"));
    s.Add(QStringLiteral("INSERT IGNORE INTO `zona` (`idzona`, `nama`, `urutan`) VALUES "
                         "(78, 'Carter kota 4 Jam', 9002), (79, 'Carter kota 6 Jam', 9003);"));
    s.Add(QStringLiteral("INSERT INTO `tujuan` (`idzona`, `namatujuan`) VALUES "
                         "(76, 'Surabaya & Sidoarjo'), (78, 'Surabaya & Sidoarjo'), "
                         "(79, 'Surabaya & Sidoarjo');"));
    s.Add(QStringLiteral("INSERT INTO `terminal` (`idterminal`, `nama`) VALUES (3, 'T1B');"));
    s.Add(TarifInsert());
}

void Steps20160104(TStepBuilder& s)
{
    QStringList drops;
    for (const auto& key : kSewaKeys)
        drops << QStringLiteral("DROP FOREIGN KEY `%1`  ").arg(QLatin1String(key[0]));
    s.Add(QStringLiteral("ALTER TABLE `sewa`    ") + drops.join(QStringLiteral(",\r\n    ")) +
          QStringLiteral(";"));
    s.Add(QStringLiteral(
        "CREATE TABLE `gantishift` (\r\n"
        "  `idgantishift` INTEGER(11) NOT NULL AUTO_INCREMENT,\r\n"
        "  `idkomputer` VARCHAR(30) DEFAULT NULL,\r\n"
        "  `iduser` INTEGER(11) DEFAULT NULL,\r\n"
        "  `idshift` INTEGER(11) DEFAULT NULL,\r\n"
        "  `idterminal` INTEGER(11) DEFAULT NULL,\r\n"
        "  `tglawal` DATE DEFAULT NULL,\r\n"
        "  `jamawal` TIME DEFAULT NULL,\r\n"
        "  `saldoawal` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,\r\n"
        "  `tglakhir` DATE DEFAULT NULL,\r\n"
        "  `jamakhir` TIME DEFAULT NULL,\r\n"
        "  `saldoakhir` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,\r\n"
        "  `jumlahkas` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,\r\n"
        "  `catatan` TEXT,\r\n"
        "  `nextshift_iduser` INTEGER(11) DEFAULT NULL,\r\n"
        "  `nextshift_nama` VARCHAR(30) DEFAULT NULL,\r\n"
        "  `shiftopen` TINYINT(1) DEFAULT 1,\r\n"
        "  PRIMARY KEY (`idgantishift`),\r\n"
        "  UNIQUE KEY `gantishift_idxuser` (`iduser`, `idshift`, `tglawal`) USING BTREE\r\n"
        ") ENGINE=InnoDB AUTO_INCREMENT=7 CHARACTER SET 'utf8' COLLATE 'utf8_general_ci' "
        "PACK_KEYS=0;"));
    s.Add(QStringLiteral(
        "ALTER TABLE `sewa` MODIFY COLUMN `idkaryawan` int(11) NULL AFTER `idshift`,\r\n"
        "  ADD COLUMN `jenistarif` enum(\"Zona\",\"Tawar\") COLLATE utf8_general_ci NOT NULL "
        "DEFAULT \"Zona\" AFTER `tgledit`,\r\n"
        "  ADD COLUMN `idgantishift` int(11) NULL AFTER `jenistarif`;"));
    s.Add(QStringLiteral(
        "ALTER TABLE `tarif` MODIFY COLUMN `literbbm` int(11) NULL DEFAULT 0 AFTER "
        "`idjenistaksi`,\r\n"
        "  MODIFY COLUMN `tarif` decimal(19,4) NULL DEFAULT 0.0000 AFTER `literbbm`,\r\n"
        "  DROP FOREIGN KEY `tarif_idjenistaksi`,\r\n"
        "  DROP FOREIGN KEY `tarif_zona`;"));
    s.Add(QStringLiteral(
        "ALTER TABLE `tarif` ADD CONSTRAINT `tarif_jenistaksi` FOREIGN KEY (`idjenistaksi`) "
        "REFERENCES `jenistaksi` (`idjenistaksi`) ON UPDATE CASCADE,\r\n"
        "  ADD CONSTRAINT `tarif_zona` FOREIGN KEY (`idzona`) REFERENCES `zona` (`idzona`) "
        "ON UPDATE CASCADE;"));
    s.Add(QStringLiteral("ALTER TABLE `tujuan`  DROP FOREIGN KEY `tujuan_idzona`  ;"));
    s.Add(QStringLiteral(" ALTER TABLE `tujuan`   ADD CONSTRAINT `tujuan_zona`  FOREIGN KEY "
                         "(`idzona`) REFERENCES `zona` (`idzona`) ON UPDATE CASCADE ;"));
    s.Recreate(QStringLiteral("sp_kode"));
    // Created under the old name without a drop: refused where sp_lapincomeowner exists.
    QString income = RoutineCreateSQL(QStringLiteral("sp_lapincomeowner"));
    income.replace(QStringLiteral("`sp_lapincomeowner`"), QStringLiteral("`sp_lapIncomeOwner`"));
    s.AddRoutine(income);
    for (const char* p : {"sp_lapsewa", "sp_laptarif", "sp_notaendshift"})
        s.Recreate(QString::fromLatin1(p));
}

void Steps20160128(TStepBuilder& s)
{
    s.Add(QStringLiteral(" ALTER TABLE `sewa` ADD COLUMN `idgantishift` INTEGER(11) DEFAULT NULL "
                         "AFTER `jenistarif`; "));
    for (const char* p :
         {"sp_lapIncomeOwner", "sp_lapsewapertaksi", "sp_lapsewapersopir", "sp_lapsewaperkasir"})
        s.Add(QStringLiteral(" DROP PROCEDURE `%1`; ").arg(QLatin1String(p)));
    for (const char* p : {"sp_lapgantishift", "sp_lapincomeowner", "sp_lapsewaperkasir",
                          "sp_lapsewapersopir", "sp_lapsewapertaksi", "sp_lapsewaperunit"})
        s.Create(QString::fromLatin1(p));
    for (const auto& key : kSewaKeys)
        s.Add(QStringLiteral(" ALTER TABLE `sewa` ADD CONSTRAINT `%1` FOREIGN KEY (`%2`) "
                             "REFERENCES %3; ")
                  .arg(QLatin1String(key[0]), QLatin1String(key[1]), QLatin1String(key[2])));
}

void Steps20160131(TStepBuilder& s)
{
    s.Add(QStringLiteral("drop function if exists terbilang;"));
    s.Create(QStringLiteral("terbilang"));
}

void Steps20160201(TStepBuilder& s)
{
    s.Add(QStringLiteral(" drop PROCEDURE if exists sp_laptarif;"));
    s.Create(QStringLiteral("sp_laptarif"));
}

struct TStepList
{
    QDate Date;
    void (*Build)(TStepBuilder&);
};

const TStepList kStepLists[] = {
    {QDate(2015, 12, 1), Steps20151201}, {QDate(2016, 1, 4), Steps20160104},
    {QDate(2016, 1, 28), Steps20160128}, {QDate(2016, 1, 31), Steps20160131},
    {QDate(2016, 2, 1), Steps20160201},
};

// Procedures whose text changed after the last dated list: recreated where they are missing,
// where the stored text still holds OldText, or where it lacks NewText.
struct TRoutineRepair
{
    const char* Name;
    const char* OldText;
    const char* NewText = nullptr;
};

// How the per-hire report procedures join the hires of their period.
constexpr const char* kPeriodJoin = "JOIN sewa sw ON sw.nosewa = r.nosewa";
// How they join the masters: copies in memory for the length of the report.
constexpr const char* kMasterCopies = "CALL sp_lapmaster(TRUE)";
// How they order the hires: by the columns of the period's own rows.
constexpr const char* kSortedHires = "ORDER BY r.";

const TRoutineRepair kRoutineRepairs[] = {
    // Report 0 over a period; no dated list brings it to databases at the latest level.
    {"sp_lapsewaperiode", nullptr},
    // The owners' report joined every hire to all tariff rows of its zone: a month took
    // seconds, and the taxi type came from one of those rows instead of the taxi.
    {"sp_lapincomeowner", "LEFT JOIN tarif ta"},
    // The end-of-shift receipt shows the transfers and the cash expected in the drawer.
    {"sp_notaendshift", nullptr, "kasseharusnya2"},
    // The audit journal's values as text, for its list and printout.
    {"jejak_teks", nullptr},
    // The periods compared the date part of every hire (or shift change), which no key can
    // serve, and every hire was joined to all revenue-share parties before it was grouped
    // back into one row: each report read and grouped the whole table. The hires of the
    // period are now found through the keys on the date (a half-open range on the column
    // itself) and joined to the first party once, which gives the same rows.
    {"sp_lapsewa", nullptr, kPeriodJoin},
    {"sp_lapsewaperiode", nullptr, kPeriodJoin},
    {"sp_lapsewaperkasir", nullptr, kPeriodJoin},
    {"sp_lapsewapersopir", nullptr, kPeriodJoin},
    {"sp_lapsewapertaksi", nullptr, kPeriodJoin},
    {"sp_lapsewaperunit", nullptr, kPeriodJoin},
    {"sp_lapincomeowner", nullptr, kPeriodJoin},
    {"sp_lapgantishift", nullptr, "g.tglawal >= "},
    // The shift changes' payments were summed again per shift by a subquery, which read
    // each shift's hires a second time; the join already holds exactly those hires. The
    // shift changes are read in their key's order, so the sums need no temporary table (a
    // year holds some thousand of them). The reason stays here, not in the procedure: a
    // restore drops comments from routine bodies, and the restored text must match.
    {"sp_lapgantishift", nullptr, "SUM(sw.bayar) bayar2"},
    {"sp_lapgantishift", nullptr, "gantishift g FORCE INDEX (PRIMARY)"},
    // Revenue per day and terminal, for the revenue chart report.
    {"sp_grafikpendapatan", nullptr},
    // The per-hire reports looked up eleven masters for every hire in the server's table
    // store (a third of a month's report on the server) and joined the first revenue-share party
    // through a buffer of every joined row. They now join session copies of the small masters
    // held in memory, made by sp_lapmaster, and the first party as a single row read once.
    {"sp_lapmaster", nullptr},
    {"sp_lapsewa", nullptr, kMasterCopies},
    {"sp_lapsewaperiode", nullptr, kMasterCopies},
    {"sp_lapsewaperkasir", nullptr, kMasterCopies},
    {"sp_lapsewapersopir", nullptr, kMasterCopies},
    {"sp_lapsewapertaksi", nullptr, kMasterCopies},
    {"sp_lapsewaperunit", nullptr, kMasterCopies},
    {"sp_lapincomeowner", nullptr, kMasterCopies},
    // They sorted the joined rows of every hire in a temporary table; the hires of the period
    // now come from the date key sorted by what orders the report (a master's name through
    // its copy, or the hire's own columns), and are joined in that order.
    {"sp_lapsewaperiode", nullptr, kSortedHires},
    {"sp_lapsewaperkasir", nullptr, kSortedHires},
    {"sp_lapsewapersopir", nullptr, kSortedHires},
    {"sp_lapsewapertaksi", nullptr, kSortedHires},
    {"sp_lapsewaperunit", nullptr, kSortedHires},
    {"sp_lapincomeowner", nullptr, kSortedHires},
};

// Keys the periods of the reports, the hire list and the shift-change report read through:
// a range of days of the table itself, or of one taxi, driver, cashier or terminal (the
// reports' other conditions). A key of that name with other columns is rebuilt.
struct TPeriodKey
{
    const char* Table;
    const char* Name;
    const char* Columns; // as information_schema lists them, comma-separated
};

const TPeriodKey kPeriodKeys[] = {
    // The destinations, amounts and terminals ride along so that a period's sums per
    // destination or terminal (the dashboard, the revenue chart) are one range of this key,
    // without a lookup of every hire.
    // The driver, taxi, user and shift come along so that the per-hire reports can sort a
    // period's hires by them before joining anything else.
    {"sewa", "tglsewa", "tglsewa,idtujuan,tarif,addon,idterminal,idsopir,idtaksi,iduser,idshift"},
    {"sewa", "idtaksi", "idtaksi,tglsewa"},
    {"sewa", "idsopir", "idsopir,tglsewa"},
    {"sewa", "idkaryawan", "idkaryawan,tglsewa"},
    {"sewa", "idterminal", "idterminal,tglsewa"},
    {"gantishift", "tglawal", "tglawal"},
};

QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// GetValue on the given connection, also where the database module does not exist.
QVariant ValueOf(QSqlDatabase& db, const QString& sql, int code)
{
    EnsureOpen(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
    if (!query.next()) return DefaultOfCode(code);
    return ConvertByCode(query.value(0), code);
}

QStringList ColumnsOf(QSqlDatabase& db, const QString& table)
{
    const QString sql = QStringLiteral("desc ") + table;
    EnsureOpen(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
    QStringList columns;
    while (query.next())
        columns << query.value(0).toString();
    return columns;
}

// The period keys a table lacks, or holds with other columns, added in one ALTER per table:
// a large table is read once for all of them, and the hires can still be saved meanwhile
// (InnoDB builds keys in place).
void MendPeriodKeys(QSqlDatabase& db, TUpgradeResult& result)
{
    const QString sql = QStringLiteral(
        "select concat(table_name, '.', index_name), group_concat(column_name order by "
        "seq_in_index) from information_schema.statistics where table_schema = database() "
        "group by table_name, index_name");
    QHash<QString, QString> existing;
    RunRead(db, [&] {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
        existing.clear();
        while (query.next())
            existing.insert(query.value(0).toString().toLower(), query.value(1).toString());
        return 0;
    });
    QStringList tables;
    QHash<QString, QStringList> clauses;
    for (const TPeriodKey& key : kPeriodKeys) {
        const QString table = QLatin1String(key.Table);
        const QString name = QLatin1String(key.Name);
        const QString columns = QLatin1String(key.Columns);
        const auto found = existing.constFind(table + QLatin1Char('.') + name);
        if (found != existing.cend() && found->compare(columns, Qt::CaseInsensitive) == 0) continue;
        if (!tables.contains(table)) tables << table;
        if (found != existing.cend()) clauses[table] << QStringLiteral("DROP KEY `%1`").arg(name);
        clauses[table] << QStringLiteral("ADD KEY `%1` (`%2`)")
                              .arg(name,
                                   columns.split(QLatin1Char(',')).join(QStringLiteral("`, `")));
    }
    for (const QString& table : tables) {
        try {
            ExecSQL(QStringLiteral("ALTER TABLE `%1` ").arg(table) +
                        clauses[table].join(QStringLiteral(", ")),
                    &db);
        } catch (const EDatabaseError& e) {
            ++result.Failed;
            result.Errors += QStringLiteral("\r\n") + e.Message();
        }
    }
}

} // namespace

QDate LatestSchemaLevel()
{
    return std::end(kStepLists)[-1].Date;
}

QStringList UpgradeStatements(const QDateTime& level, QSqlDatabase* con)
{
    TStepBuilder builder(con);
    for (const TStepList& list : kStepLists)
        if (QDateTime(list.Date, QTime(0, 0)) > level) list.Build(builder);
    return builder.List;
}

// The administrators hold every right on every menu of the table in MenuIds.h. A menu the
// program gains reaches the databases here, new and old alike, without a step of its own;
// the statement runs only when a right is missing, so an upgraded database is not written
// at each start.
namespace {
// A table is declared once, in the creation script; an older database that lacks one gets
// it from the same statement, so a new table needs no upgrade step of its own.
void CreateMissingTables(QSqlDatabase& db, TUpgradeResult& result)
{
    QStringList present;
    try {
        const QString sql = QStringLiteral("select table_name from information_schema.tables "
                                           "where table_schema = database()");
        EnsureOpen(db);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
        while (query.next())
            present << query.value(0).toString();
        for (const QString& table : TableNames())
            if (!present.contains(table, Qt::CaseInsensitive)) ExecSQL(TableCreateSQL(table), &db);
    } catch (const EDatabaseError& e) {
        ++result.Failed;
        result.Errors += QStringLiteral("\r\n") + e.Message();
    }
}

// A cluster replicates the rows of InnoDB tables only: a table of the program that an old
// server made with another engine would hold different rows on every node.
void ConvertTablesToInnoDB(QSqlDatabase& db, TUpgradeResult& result)
{
    try {
        const QString sql = QStringLiteral(
            "select table_name from information_schema.tables where table_schema = database() "
            "and table_type = 'BASE TABLE' and engine <> 'InnoDB'");
        EnsureOpen(db);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
        QStringList other;
        while (query.next())
            other << query.value(0).toString();
        for (const QString& table : TableNames())
            if (other.contains(table, Qt::CaseInsensitive))
                ExecSQL(QStringLiteral("ALTER TABLE `%1` ENGINE=InnoDB").arg(table), &db);
    } catch (const EDatabaseError& e) {
        ++result.Failed;
        result.Errors += QStringLiteral("\r\n") + e.Message();
    }
}

void GrantAdministratorMenus(QSqlDatabase& db, TUpgradeResult& result)
{
    try {
        if (ValueOf(db, QStringLiteral("select count(*) from user_level where idlevel=1"),
                    vcInteger)
                .toInt() == 0)
            return; // a database being created gets its level from the seed data
        const int complete =
            ValueOf(db,
                    QStringLiteral("select count(*) from user_hakakses where idlevel=1 and "
                                   "idmenu between 1 and %1 and status=1 and tambah=1 and "
                                   "ubah=1 and hapus=1 and cetak=1")
                        .arg(MenuCount),
                    vcInteger)
                .toInt();
        if (complete < MenuCount) EnsureRights(1, &db);
    } catch (const EDatabaseError& e) {
        ++result.Failed;
        result.Errors += QStringLiteral("\r\n") + e.Message();
    }
}
} // namespace

TUpgradeResult UpgradeSchema(QSqlDatabase* con)
{
    QSqlDatabase& db = ConnectionOf(con);
    TLenientSession lenient(&db);
    TUpgradeResult result;

    ExecSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS `applog` (\r\n"
                           "  `aid` int(10) unsigned NOT NULL AUTO_INCREMENT,\r\n"
                           "  `aname` varchar(20) NOT NULL DEFAULT '',\r\n"
                           "  `aver` varchar(10) NOT NULL DEFAULT '',\r\n"
                           "  `adate` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,\r\n"
                           "  `alog` text,\r\n"
                           "  `aupdate` timestamp NULL default NULL,\r\n"
                           "  `h` char(32) DEFAULT NULL,\r\n"
                           "  PRIMARY KEY (`aid`),\r\n"
                           "  KEY `adate` (`adate`)\r\n"
                           ") ENGINE=InnoDB DEFAULT CHARSET=utf8"),
            &db);
    try {
        ExecSQL(QStringLiteral(" INSERT IGNORE INTO `applog` (aid,aname,aver,adate,aupdate,h) "
                               "VALUES \r\n    (1,") +
                    Quoted(kAppName) + QLatin1Char(',') + Quoted(kAppVersion) +
                    QStringLiteral(",current_timestamp,'2015-11-23',") + kMarker +
                    QStringLiteral(")"),
                &db);
    } catch (const EDatabaseError&) {
        // A table of an older version without `aver`.
        ExecSQL(QStringLiteral("alter table applog add `aver` varchar(10) NOT NULL DEFAULT '';"),
                &db);
        ExecSQL(QStringLiteral("update applog set aver=") + Quoted(kAppVersion) +
                    QStringLiteral(" where aid=1;"),
                &db);
    }

    result.LevelBefore =
        ValueOf(db, QStringLiteral("select aupdate from applog where aid=1"), vcDateTime)
            .toDateTime();
    if (!result.LevelBefore.isValid()) result.LevelBefore = DateTimeZero();

    const QStringList statements = UpgradeStatements(result.LevelBefore, &db);
    result.Statements = statements.size();
    for (const QString& sql : statements) {
        try {
            ExecSQL(sql, &db);
        } catch (const EDatabaseError& e) {
            ++result.Failed;
            result.Errors += QStringLiteral("\r\n") + e.Message();
        }
    }

    if (!statements.isEmpty()) {
        const QString level = Quoted(LatestSchemaLevel().toString(QStringLiteral("yyyy-MM-dd")));
        ExecSQL(
            QStringLiteral(" INSERT INTO `applog` (aid, aname, aver, aupdate, h) VALUES     (1,") +
                Quoted(kAppName) + QLatin1Char(',') + Quoted(kAppVersion) + QLatin1Char(',') +
                level + QLatin1Char(',') + kMarker +
                QStringLiteral(") ON DUPLICATE KEY UPDATE aupdate=") + level +
                QStringLiteral(", h=values(h);"),
            &db);
    }

    for (const TRoutineRepair& repair : kRoutineRepairs) {
        const QString name = QLatin1String(repair.Name);
        const QString where = QStringLiteral(" from information_schema.routines where "
                                             "routine_schema = database() and routine_name = ") +
                              Quoted(name);
        bool stale = ValueOf(db, QStringLiteral("select count(*)") + where, vcInteger).toInt() == 0;
        if (!stale && repair.OldText)
            stale = ValueOf(db,
                            QStringLiteral("select count(*)") + where +
                                QStringLiteral(" and routine_definition like ") +
                                Quoted(QLatin1Char('%') + QLatin1String(repair.OldText) +
                                       QLatin1Char('%')),
                            vcInteger)
                        .toInt() > 0;
        // An account that may not read the text sees Null there and leaves the routine be.
        if (!stale && repair.NewText)
            stale = ValueOf(db,
                            QStringLiteral("select count(*)") + where +
                                QStringLiteral(" and routine_definition not like ") +
                                Quoted(QLatin1Char('%') + QLatin1String(repair.NewText) +
                                       QLatin1Char('%')),
                            vcInteger)
                        .toInt() > 0;
        if (!stale) continue;
        try {
            ExecSQL(QStringLiteral("DROP PROCEDURE IF EXISTS `%1`").arg(name), &db);
            ExecSQL(AdaptDefiner(RoutineCreateSQL(name), &db), &db);
        } catch (const EDatabaseError& e) {
            ++result.Failed;
            result.Errors += QStringLiteral("\r\n") + e.Message();
        }
    }
    // The end-of-shift receipt and the shift-change report read the hires of one shift;
    // without this key each of them scans every hire ever recorded.
    const QVariant keyed = ValueOf(
        db,
        QStringLiteral("select count(*) from information_schema.statistics where table_schema = "
                       "database() and table_name = 'sewa' and column_name = 'idgantishift' "
                       "and seq_in_index = 1"),
        vcInteger);
    if (keyed.toInt() == 0) {
        try {
            ExecSQL(QStringLiteral("ALTER TABLE `sewa` ADD KEY `idgantishift` (`idgantishift`)"),
                    &db);
        } catch (const EDatabaseError& e) {
            ++result.Failed;
            result.Errors += QStringLiteral("\r\n") + e.Message();
        }
    }
    CreateMissingTables(db, result);
    ConvertTablesToInnoDB(db, result);
    MendPeriodKeys(db, result);
    // The audit journal's triggers follow the tables as they now are.
    for (const QString& error : EnsureJejak(db)) {
        ++result.Failed;
        result.Errors += QStringLiteral("\r\n") + error;
    }
    GrantAdministratorMenus(db, result);
    return result;
}

void ApplyLoginPatches(QSqlDatabase* con)
{
    QSqlDatabase& db = ConnectionOf(con);
    if (!ColumnsOf(db, QStringLiteral("pembagian")).contains(QStringLiteral("rupiah")))
        ExecSQL(QStringLiteral("Alter table pembagian add column rupiah decimal(19,4) NOT NULL "
                               "default 0"),
                &db);
    const bool tarifKeyed =
        ColumnsOf(db, QStringLiteral("tarif")).contains(QStringLiteral("idtujuan"));
    if (!tarifKeyed)
        ExecSQL(QStringLiteral("Alter table tarif add column idtujuan int(11) NOT NULL after "
                               "idjenistaksi, drop primary key, add primary key (idzona, "
                               "idjenistaksi, idtujuan)"),
                &db);
    const QStringList sewa = ColumnsOf(db, QStringLiteral("sewa"));
    if (!sewa.contains(QStringLiteral("transfer")))
        ExecSQL(QStringLiteral("Alter table sewa add column transfer decimal(19,4) NOT NULL "
                               "default 0"),
                &db);
    if (!sewa.contains(QStringLiteral("cash")))
        ExecSQL(QStringLiteral("Alter table sewa add column cash decimal(19,4) NOT NULL default 0"),
                &db);
    // The audit triggers of the hire and the tariff name these columns: they are made again
    // now; what fails here the next start's upgrade puts right.
    if (!tarifKeyed || !sewa.contains(QStringLiteral("transfer")) ||
        !sewa.contains(QStringLiteral("cash")))
        EnsureJejak(db);
}
