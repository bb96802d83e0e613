/*
 * Runs the sorvana-admin command line: RunAdminCommand parses the options and one positional
 * command, checks the command's argument count, and fills TConnectionFields from the options,
 * setting.ini, MYSQL_PWD and built-in values before handing off to a helper for that command.
 * Progress goes through a TStatusSink backed by TStatusPrinter, which prints memo lines to out in
 * order and holds back the newest line so a later AppendToLine can still finish it. Helpers return
 * the exit codes 0, 1 or 2. Exceptions are caught in one place, which flushes the printer, writes
 * a message to err and returns 1.
 */
#include "AdminCommand.h"

#include "AdminReport.h"

#include "ArDBModule.h"
#include "BackupUnit.h"
#include "ClusterCheck.h"
#include "DBCreate.h"
#include "DBScript.h"
#include "DBUpgrade.h"
#include "HireLoad.h"
#include "IniFile.h"
#include "JejakAudit.h"
#include "RightsUnit.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
// The administrator level holds every right; the program's database settings dialog
// completes them after a save, so the command line does the same, or a fresh counter's
// admin could open nothing but the first menus.
void GrantAdministratorRights(const TStatusSink& sink)
{
    sink.AddLine(QStringLiteral("Melengkapi hak akses Administrator..."));
    EnsureRights(1);
    sink.AppendToLine(QStringLiteral("Selesai"));
}
} // namespace

namespace {

// These values are the process exit codes. kExitUsage comes with the usage text or with a message
// on err naming the bad argument.
enum
{
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2
};

// Status and error text may carry CR LF breaks, but a terminal wants a bare LF. Each CR LF pair
// becomes LF, and a lone CR or LF is left as it is.
QString ForTerminal(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Prints the status memo's lines in memo order: a line is printed once nothing can be
// appended to it any more, the rest when the command ends.
class TStatusPrinter
{
public:
    explicit TStatusPrinter(QTextStream& out) : FOut(out) {}
    // Destruction prints whatever is still held, so the last line appears even when a command
    // returns from inside the try block without calling FlushAll.
    ~TStatusPrinter() { FlushAll(); }
    void FlushAll() { Flush(FLines.size()); }

    // The three callbacks capture this, so the returned sink must not be used after the printer is
    // gone.
    TStatusSink Sink()
    {
        TStatusSink sink;
        // AddLine prints every held line, then keeps the new one unprinted and remembered.
        // Example: AddLine("Mencoba...") followed by AppendToLine("Database terhubung.") prints
        // "Mencoba... Database terhubung." as one line, once the next AddLine or FlushAll comes.
        sink.AddLine = [this](const QString& text) {
            Flush(FLines.size());
            FLines << text;
            FRemembered = FLines.size() - 1;
        };
        sink.AppendToLine = [this](const QString& text) {
            // The remembered line can be extended only while it is unprinted, that is while its
            // index is at or beyond FPrinted. Before the first AddLine, FRemembered is -1, so the
            // text becomes a line of its own. The same happens once the remembered line has been
            // printed.
            if (FRemembered >= FPrinted)
                FLines[FRemembered] += QLatin1Char(' ') + text;
            else
                FLines << text;
        };
        // A message is queued without flushing and without becoming the remembered line. An
        // AppendToLine after a message therefore still extends the earlier remembered line.
        sink.AddMessage = [this](const QString& text) { FLines << text; };
        return sink;
    }

    // Prints lines from FPrinted up to upTo, clamped to the list size. FPrinted only grows, so
    // each line is written once.
    void Flush(qsizetype upTo)
    {
        // The remembered line waits until another line takes its place.
        for (; FPrinted < upTo && FPrinted < FLines.size(); ++FPrinted)
            FOut << ForTerminal(FLines[FPrinted]) << Qt::endl;
    }

private:
    QTextStream& FOut;
    // Every line ever added stays here; the entries before FPrinted have been written.
    QStringList FLines;
    // Index of the line AppendToLine extends; it is -1 until the first AddLine.
    qsizetype FRemembered = -1;
    qsizetype FPrinted = 0;
};

// Builds an error message that names the server, with the driver's text and the error code on the
// lines after it.
QString Describe(const EDatabaseError& e, const TConnectionFields& fields)
{
    // A list of servers names its own ports.
    const QString server = fields.Host.contains(QLatin1Char(','))
                               ? fields.Host
                               : fields.Host + QLatin1Char(':') + QString::number(fields.Port);
    const QString detail = QStringLiteral("\nPesan : ") + ForTerminal(e.Message()) +
                           QStringLiteral("\nKode : ") + QString::number(e.Number());
    // The numbers are the server's error codes. A refused login, the group the message calls an
    // unreachable server, and a missing database each get their own wording. Any other code gets
    // only the generic text plus the detail.
    switch (e.Number()) {
    case 1045:
        return QStringLiteral("Login ke server %1 ditolak: username atau password salah.")
                   .arg(server) +
               detail;
    case 18:
    case 2002:
    case 2003:
    case 2005:
        return QStringLiteral("Tidak dapat terkoneksi ke server %1.").arg(server) + detail;
    case 1049:
        return QStringLiteral("Server terhubung tetapi database tidak ditemukan: %1")
                   .arg(fields.Database) +
               detail;
    default:
        return QStringLiteral("Terjadi kesalahan") + detail;
    }
}

// Printed for --help and after every usage error. It also documents report, which is handled
// outside the command list.
QString Usage()
{
    return QStringLiteral(
        "Pemakaian: sorvana-admin [--system] [--host H] [--port P] [--user U]\n"
        "                         [--password W] [--database D] [--yes] PERINTAH\n"
        "           sorvana-admin --version\n"
        "\n"
        "Perintah:\n"
        "  create       membuat database (seperti tombol \"Buat Database\")\n"
        "  upgrade      menjalankan upgrade skema\n"
        "  seed-master  mengosongkan database lalu mengisi contoh data master;\n"
        "               ditolak bila sudah ada data sewa, kecuali dengan --yes\n"
        "  check        menampilkan level skema, jumlah tabel dan kelengkapan rutin\n"
        "  backup [FILE.kwb | FOLDER]\n"
        "               membuat backup database; tanpa FILE atau dengan FOLDER bernama\n"
        "               server_port_database_yyyymmdd_HHnn.sql.kwb di folder itu atau di\n"
        "               folder backup setting.ini\n"
        "  restore FILE mengganti isi database dengan FILE (.kwb atau .sql); database\n"
        "               lama lebih dulu dibackup ke folder backup\n"
        "  seed-demo [--days N]\n"
        "               mengisi contoh armada, tujuan, tarif dan N hari (bawaan 30) shift\n"
        "               dengan data sewa; ditolak bila sudah ada data sewa, kecuali --yes\n"
        "  audit-verify [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
        "               memeriksa rantai hash jejak audit (seluruhnya, atau baris yang\n"
        "               ditulis pada periode itu); menyebut baris pertama yang diubah,\n"
        "               dihapus atau disisipkan dan keluar dengan kode 1\n"
        "  cluster-check\n"
        "               untuk setiap server daftar: terjangkau atau tidak, status node,\n"
        "               ukuran dan nama cluster, lalu kelayakan skema (tabel tanpa primary\n"
        "               key, tabel bukan InnoDB); kode keluar 0 hanya bila semua node\n"
        "               tersinkron dalam satu cluster\n"
        "  hire-load --workstations N --hires M [--days D] [--pause MS]\n"
        "               uji beban: N workstation sekaligus, masing-masing dengan terminal,\n"
        "               kasir dan shift sendiri, mencatat M sewa lewat penyimpanan sewa,\n"
        "               tersebar ke server daftar; kode keluar bukan 0 bila ada yang hilang.\n"
        "               Menulis ke database: pakai database uji\n"
        "  report NAMA --from YYYY-MM-DD --to YYYY-MM-DD [--filter ID] --out FILE\n"
        "               mengekspor laporan operasional (NAMA = nama template tanpa .fr3,\n"
        "               misalnya LapIncomeOwner, atau LapJejakAudit dengan ID user);\n"
        "               format menurut ekstensi FILE:\n"
        "               .pdf .xlsx .csv .odt .png\n"
        "\n"
        "--host boleh berisi daftar server satu cluster: H1,H2:PORT,H3 (port bawaan dari\n"
        "--port); server dicoba berurutan.\n"
        "Opsi yang tidak diberikan diambil dari bagian [database] setting.ini (di samping\n"
        "program, atau ~/.config/sorvana/setting.ini lalu /etc/sorvana/setting.ini);\n"
        "password juga dari variabel lingkungan MYSQL_PWD. Tanpa setting.ini dipakai\n"
        "server bawaan: localhost:9393, root, database kw_taksi.\n"
        "--system hanya membaca setting.ini workstation (/etc/sorvana/setting.ini), seperti\n"
        "backup malam sorvana-backup.timer; folder backup bawaannya /var/backups/sorvana.\n");
}

// The date of applog row 1, or "belum ada" when the database has no level.
QString SchemaLevelText()
{
    QVariant level;
    // A database without the applog table raises EDatabaseError. That is taken as "no level"
    // rather than as a failure of the command.
    try {
        ArDB()->GetValue(QStringLiteral("select aupdate from applog where aid=1"), vcDateTime,
                         level);
    } catch (const EDatabaseError&) {
        return QStringLiteral("belum ada"); // no applog table
    }
    const QDateTime when = level.toDateTime();
    // A null value, or a date not after DateTimeZero, also reads as "no level".
    return when.isValid() && when > DateTimeZero() ? when.toString(QStringLiteral("yyyy-MM-dd"))
                                                   : QStringLiteral("belum ada");
}

// Opens the connection with the fields and reports it on one memo line. On failure it returns
// false with that line left unfinished.
bool Connect(const TConnectionFields& fields, TStatusSink& sink)
{
    sink.AddLine(QStringLiteral("Mencoba terkoneksi dengan database...."));
    if (!ArDB()->ConnectTo(fields.Host, fields.User, fields.Password, fields.Database, fields.Port))
        return false;
    sink.AppendToLine(QStringLiteral("Database terhubung."));
    return true;
}

// Returns 0 only when every table and routine named by the creation script is present; otherwise
// it returns 1 after listing what is missing.
int Check(const TConnectionFields& fields, TStatusSink& sink)
{
    if (!Connect(fields, sink)) return kExitFailed;
    QSqlDatabase& db = ArDB()->FDBCon;
    sink.AddLine(QStringLiteral("Level skema : ") + SchemaLevelText());

    QStringList tables;
    QSqlQuery query(db);
    // Only base tables of the connected database are counted, so views are not taken for tables.
    if (!query.exec(QStringLiteral("select table_name from information_schema.tables where "
                                   "table_schema = database() and table_type = 'BASE TABLE'")))
        RaiseDBError(query.lastError());
    while (query.next())
        tables << query.value(0).toString();
    QStringList missingTables;
    // The tables are those the creation script declares.
    for (const QString& table : TableNames())
        if (!tables.contains(table)) missingTables << table;
    sink.AddLine(QStringLiteral("Jumlah tabel : ") + QString::number(tables.size()));
    if (!missingTables.isEmpty())
        sink.AddLine(QStringLiteral("Tabel yang belum ada : ") + missingTables.join(", "));

    QStringList routines;
    if (!query.exec(QStringLiteral("select routine_name from information_schema.routines "
                                   "where routine_schema = database()")))
        RaiseDBError(query.lastError());
    while (query.next())
        routines << query.value(0).toString();
    QStringList missingRoutines;
    for (const QString& routine : RoutineNames())
        if (!routines.contains(routine, Qt::CaseInsensitive)) missingRoutines << routine;
    if (missingRoutines.isEmpty())
        sink.AddLine(QStringLiteral("Rutin : lengkap (%1)").arg(RoutineNames().size()));
    else
        sink.AddLine(QStringLiteral("Rutin yang belum ada : ") + missingRoutines.join(", "));
    // Besides having no missing name, the database must hold at least as many base tables as the
    // script declares.
    return missingTables.isEmpty() && missingRoutines.isEmpty() &&
                   tables.size() >= TableNames().size()
               ? kExitOk
               : kExitFailed;
}

// Without confirmation, refuses to empty a database that already holds hires. Otherwise it fills
// the master data and then completes the administrator rights.
int SeedMaster(const TConnectionFields& fields, bool confirmed, TStatusSink& sink, QTextStream& err)
{
    if (!confirmed) {
        // Peek first, so that a typo never wipes a working counter.
        ArDB()->ConnectTo(fields.Host, fields.User, fields.Password, fields.Database, fields.Port);
        // Any stored hire at all blocks the run. The refusal names the database and the count so
        // the user sees what would be wiped.
        const int hires =
            ArDB()->GetValue(QStringLiteral("select count(*) from sewa"), vcInteger).toInt();
        if (hires > 0) {
            err << QStringLiteral("Database %1 sudah berisi %2 data sewa; seed-master akan "
                                  "mengosongkan semua data.\nUlangi dengan --yes bila memang "
                                  "dikehendaki.")
                       .arg(fields.Database)
                       .arg(hires)
                << Qt::endl;
            return kExitFailed;
        }
    }
    if (!FillMasterData(fields, sink)) return kExitFailed;
    // Rights are completed after the fill, as create does, because seed-master empties the
    // database before filling it.
    GrantAdministratorRights(sink);
    sink.AddLine(QStringLiteral("Pengisian contoh data master selesai"));
    return kExitOk;
}

// backup: a .kwb name, a folder for the usual name, or nothing for the backup folder of
// setting.ini. restore: a .kwb or .sql file.
int BackupCommand(const QString& command, const QString& file, const TConnectionFields& fields,
                  TStatusSink& sink, QTextStream& err)
{
    if (command == QLatin1String("restore")) {
        // The extension is lower-cased before the check, so FILE.KWB and dump.SQL are accepted. A
        // wrong extension is a usage error (2); a missing file is a failure (1).
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix != QLatin1String("kwb") && suffix != QLatin1String("sql")) {
            err << QStringLiteral("File backup harus berakhiran .kwb atau .sql: ") << file
                << Qt::endl;
            return kExitUsage;
        }
        if (!QFileInfo(file).isFile()) {
            err << QStringLiteral("File backup tidak ditemukan: ") << file << Qt::endl;
            return kExitFailed;
        }
        RunRestore(file, fields, sink);
        return kExitOk;
    }
    QString base;
    // A trailing slash counts as a folder even if it does not exist, and the generated name is
    // placed there. With no argument, the backup folder from the settings is used.
    if (file.isEmpty() || QFileInfo(file).isDir() || file.endsWith(QLatin1Char('/')))
        base = BackupBaseName(file.isEmpty() ? BackupFolder() : file, fields.Host, fields.Port,
                              fields.Database);
    else if (file.endsWith(QLatin1String(".kwb"), Qt::CaseInsensitive))
        base = file.chopped(4);
    else {
        err << QStringLiteral("File backup harus berakhiran .kwb: ") << file << Qt::endl;
        return kExitUsage;
    }
    RunBackup(base, fields, sink);
    return kExitOk;
}

// The audit journal's hash chain, whole or over the rows written in a period.
int AuditVerify(const TConnectionFields& fields, const QString& fromText, const QString& toText,
                TStatusSink& sink, QTextStream& err)
{
    QDate from, to;
    // Each tuple pairs an option's name, its text and the date it fills, so both options share one
    // parse and one error message. An empty text leaves its date invalid, which leaves that end of
    // the period open.
    for (const auto& [option, text, date] :
         {std::tuple{"--from", fromText, &from}, std::tuple{"--to", toText, &to}}) {
        if (text.isEmpty()) continue;
        *date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!date->isValid()) {
            err << QStringLiteral("Tanggal tidak valid untuk %1: %2 (format YYYY-MM-DD).")
                       .arg(QLatin1String(option), text)
                << Qt::endl;
            return kExitUsage;
        }
    }
    // Only a period with both ends given can be reversed.
    if (from.isValid() && to.isValid() && from > to) {
        err << QStringLiteral("Periode tidak valid: tanggal awal %1 sesudah tanggal akhir %2.")
                   .arg(fromText, toText)
            << Qt::endl;
        return kExitUsage;
    }
    // Both dates are checked before connecting, so a mistyped date exits with 2 without contacting
    // the server.
    if (!Connect(fields, sink)) return kExitFailed;
    const TJejakCheck check = CheckJejak(ArDB()->FDBCon, from, to);
    for (const QString& line : JejakCheckText(check).split(QLatin1Char('\n')))
        sink.AddLine(line);
    // When check.Utuh is false, the command exits with 1 after the report lines have been printed.
    return check.Utuh ? kExitOk : kExitFailed;
}

// A whole number option within its bounds; the default stays when it is not given.
bool ReadCount(const QCommandLineParser& parser, const QCommandLineOption& option, int lowest,
               int highest, int& value, QTextStream& err)
{
    // An unset option leaves value untouched, so the caller's default stays.
    if (!parser.isSet(option)) return true;
    bool ok = false;
    const int number = parser.value(option).toInt(&ok);
    // Example: --hires 0 is rejected with "Nilai --hires harus 1 sampai 100000: 0" and the
    // function returns false.
    if (!ok || number < lowest || number > highest) {
        err << QStringLiteral("Nilai --%1 harus %2 sampai %3: ")
                   .arg(option.names().first())
                   .arg(lowest)
                   .arg(highest)
            << parser.value(option) << Qt::endl;
        return false;
    }
    value = number;
    return true;
}

} // namespace

// Parses once and answers --help and --version first. It then checks the command and its
// arguments, builds the connection fields, and runs the command inside one try, so any failure
// ends as a message on err.
int RunAdminCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    // Lets -host and other single-dash words count as the long option rather than as a bundle of
    // short letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption host(QStringLiteral("host"), QString(), QStringLiteral("H"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("P"));
    const QCommandLineOption user(QStringLiteral("user"), QString(), QStringLiteral("U"));
    const QCommandLineOption password(QStringLiteral("password"), QString(), QStringLiteral("W"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("D"));
    const QCommandLineOption yes(QStringLiteral("yes"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption from(QStringLiteral("from"), QString(), QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption to(QStringLiteral("to"), QString(), QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption filter(QStringLiteral("filter"), QString(), QStringLiteral("ID"));
    const QCommandLineOption outFile(QStringLiteral("out"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption days(QStringLiteral("days"), QString(), QStringLiteral("N"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption system(QStringLiteral("system"));
    const QCommandLineOption workstations(QStringLiteral("workstations"), QString(),
                                          QStringLiteral("N"));
    const QCommandLineOption hires(QStringLiteral("hires"), QString(), QStringLiteral("M"));
    const QCommandLineOption pause(QStringLiteral("pause"), QString(), QStringLiteral("MS"));
    parser.addOptions({host, port, user, password, database, yes, help, from, to, filter, outFile,
                       days, version, system, workstations, hires, pause});
    parser.addPositionalArgument(QStringLiteral("command"), QString());

    if (!parser.parse(arguments)) {
        // Parse failures, such as an unknown option or a missing option value, print the parser's
        // text followed by the usage.
        err << parser.errorText() << Qt::endl << Qt::endl << Usage();
        return kExitUsage;
    }
    if (parser.isSet(help)) {
        out << Usage();
        return kExitOk;
    }
    if (parser.isSet(version)) {
        out << QStringLiteral("sorvana-admin ") << VersionText() << Qt::endl;
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    // report is not in this list. It is accepted only in the branch below, with exactly one name
    // after it.
    const QStringList commands = {"create",        "upgrade",  "seed-master", "check",
                                  "backup",        "restore",  "seed-demo",   "audit-verify",
                                  "cluster-check", "hire-load"};
    const QString first = positional.value(0);
    const bool fileCommand = first == QLatin1String("backup") || first == QLatin1String("restore");
    const qsizetype extra = positional.size() - 1;
    TReportRequest report;
    // The report request is checked here, before any connection, so its usage errors return 2
    // early. In the next condition, backup takes zero or one argument. For the other commands,
    // comparing extra with a bool makes restore need exactly one argument and every other command
    // none. Examples: "restore" alone gives 0 != 1 and is rejected; "check x" gives 1 != 0 and is
    // rejected.
    if (first == QLatin1String("report") && positional.size() == 2) {
        report = {positional[1], parser.value(from), parser.value(to), parser.value(filter),
                  parser.value(outFile)};
        if (const int code = CheckReportRequest(report, err)) return code;
    } else if (positional.isEmpty() || !commands.contains(first) ||
               (first == QLatin1String("backup") ? extra > 1
                                                 : extra != (first == QLatin1String("restore")))) {
        // The message picks the most specific cause: no command, report without exactly one name,
        // a known command with the wrong count, or an unknown word.
        err << (positional.isEmpty() ? QStringLiteral("Perintah belum diberikan.")
                : first == QLatin1String("report")
                    ? QStringLiteral("Nama laporan belum diberikan (report NAMA ...).")
                : commands.contains(first)
                    ? QStringLiteral("Jumlah argumen perintah %1 salah: ").arg(first) +
                          positional.join(' ')
                    : QStringLiteral("Perintah tidak dikenal: ") + positional.join(' '))
            << Qt::endl
            << Qt::endl
            << Usage();
        return kExitUsage;
    }
    const QString command = positional.first();

    // Options left out come from setting.ini; without the file, the built-in server.
    TArDB* module = ArDB();
    // --system must switch the settings file before the password check and LoadSetting below read
    // from it.
    if (parser.isSet(system)) {
        module->SetSettingFile(SystemSettingFile());
        module->SetDefaultBackupFolder(SystemBackupDir());
    }
    // The workstation's file is shipped with every key commented out: a password counts only
    // where the settings hold one.
    const bool haveIni =
        module->Settings().ValueExists(QStringLiteral("database"), QStringLiteral("password"));
    // LoadSetting puts the [database] values into FDBCon, which then serves as the source for
    // every option not given.
    module->LoadSetting(QStringLiteral("database"));
    const QSqlDatabase& saved = module->FDBCon;
    TConnectionFields fields;
    // Each field takes the option if given, else the setting, else a built-in value when the
    // setting is empty.
    fields.Host = parser.isSet(host) ? parser.value(host) : saved.hostName();
    if (fields.Host.isEmpty()) fields.Host = QStringLiteral("localhost");
    fields.User = parser.isSet(user) ? parser.value(user) : saved.userName();
    if (fields.User.isEmpty()) fields.User = QLatin1String(kDefaultServerUser);
    fields.Database = parser.isSet(database) ? parser.value(database) : saved.databaseName();
    if (fields.Database.isEmpty()) fields.Database = QStringLiteral("kw_taksi");
    // Password order: the option, then MYSQL_PWD, then the settings' key only when it exists, then
    // the built-in password.
    if (parser.isSet(password))
        fields.Password = parser.value(password);
    else if (qEnvironmentVariableIsSet("MYSQL_PWD"))
        fields.Password = qEnvironmentVariable("MYSQL_PWD");
    else if (haveIni)
        fields.Password = saved.password();
    else
        fields.Password = QLatin1String(kDefaultServerPassword);
    // A port of zero or less in the settings counts as unset. An option overrides it and must lie
    // in 1..65535; for example, --port 70000 exits with 2.
    fields.Port = saved.port() > 0 ? saved.port() : kDefaultPort;
    if (parser.isSet(port)) {
        bool ok = false;
        fields.Port = parser.value(port).toInt(&ok);
        if (!ok || fields.Port <= 0 || fields.Port > 65535) {
            err << QStringLiteral("Port tidak valid: ") << parser.value(port) << Qt::endl;
            return kExitUsage;
        }
    }

    // The printer lives outside the try so the catch blocks can flush what was gathered before the
    // error is written.
    TStatusPrinter printer(out);
    TStatusSink sink = printer.Sink();
    try {
        if (command == QLatin1String("create")) {
            // The account is kept so that a change CreateDatabase makes to fields can be reported
            // afterwards.
            const QString userBefore = fields.User;
            const QString passwordBefore = fields.Password;
            if (!CreateDatabase(fields, sink)) return kExitFailed;
            GrantAdministratorRights(sink);
            // Held memo lines are written before the closing message so the output stays in order.
            printer.FlushAll();
            out << ForTerminal(DatabaseCreatedMessage()) << Qt::endl;
            if (fields.User != userBefore || fields.Password != passwordBefore)
                out << QStringLiteral("Akun server sekarang %1 dengan password bawaan.")
                           .arg(fields.User)
                    << Qt::endl;
            return kExitOk;
        }
        if (command == QLatin1String("upgrade")) {
            if (!Connect(fields, sink)) return kExitFailed;
            sink.AddLine(QStringLiteral("Upgrade database..."));
            const TUpgradeResult result = UpgradeSchema();
            sink.AppendToLine(QStringLiteral("Selesai"));
            // Skipped statements do not fail the command: it still exits 0 and only reports how
            // many were skipped out of the total.
            if (result.Failed > 0)
                sink.AddLine(QStringLiteral("%1 dari %2 perintah upgrade dilewati")
                                 .arg(result.Failed)
                                 .arg(result.Statements));
            sink.AddLine(QStringLiteral("Level skema : ") + SchemaLevelText());
            return kExitOk;
        }
        // backup and restore take their optional file from the second positional argument.
        if (fileCommand) return BackupCommand(command, positional.value(1), fields, sink, err);
        if (command == QLatin1String("seed-master"))
            return SeedMaster(fields, parser.isSet(yes), sink, err);
        if (command == QLatin1String("seed-demo")) {
            if (!Connect(fields, sink)) return kExitFailed;
            return RunSeedDemo(parser.value(days), parser.isSet(yes), sink, err);
        }
        if (command == QLatin1String("audit-verify"))
            return AuditVerify(fields, parser.value(from), parser.value(to), sink, err);
        // cluster-check, hire-load and report write to out directly instead of through the memo,
        // and set their own exit code.
        if (command == QLatin1String("cluster-check")) return RunClusterCheck(fields, out);
        if (command == QLatin1String("hire-load")) {
            THireLoadOptions load;
            // Bounds are 1-64 workstations, 1-100000 hires, 1-366 days and a pause of 0-60000 ms.
            // The first bad value stops the chain and the command exits with 2.
            if (!ReadCount(parser, workstations, 1, 64, load.Workstations, err) ||
                !ReadCount(parser, hires, 1, 100000, load.Hires, err) ||
                !ReadCount(parser, days, 1, 366, load.Days, err) ||
                !ReadCount(parser, pause, 0, 60000, load.PauseMs, err))
                return kExitUsage;
            // Any lost hire turns into exit code 1.
            return RunHireLoad(fields, load, out).NoneLost() ? kExitOk : kExitFailed;
        }
        if (command == QLatin1String("report")) {
            // report connects without a status line, so its output is only the summary or the
            // error.
            if (!ArDB()->ConnectTo(fields.Host, fields.User, fields.Password, fields.Database,
                                   fields.Port))
                return kExitFailed;
            return RunReportExport(report, out, err);
        }
        // Only check can reach this point, since the command was validated against the list
        // earlier.
        return Check(fields, sink);
    } catch (const EDatabaseError& e) {
        // A database error gets the server-aware text from Describe; other exceptions print their
        // own message.
        printer.FlushAll();
        err << Describe(e, fields) << Qt::endl;
    } catch (const Exception& e) {
        printer.FlushAll();
        err << e.Message() << Qt::endl;
    } catch (const std::exception& e) {
        printer.FlushAll();
        err << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    return kExitFailed;
}
