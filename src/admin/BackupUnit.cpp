#include "BackupUnit.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArchiveUnit.h"
#include "CommonUnit.h"
#include "IniFile.h"
#include "JejakAudit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>

namespace {

const QString kToolPackage = QStringLiteral("mariadb-client");
// A tool's message goes into one status line; a failing statement echoed in full could be
// megabytes long.
constexpr qsizetype kLongestToolMessage = 600;

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString FindTool(const QString& name, const QString& alternative)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) path = QStandardPaths::findExecutable(alternative);
    if (path.isEmpty())
        throw Exception(QStringLiteral("Program %1 (atau %2) tidak ditemukan di PATH. Pasang paket "
                                       "%3, misalnya dengan: apt-get install %3")
                            .arg(name, alternative, kToolPackage));
    return path;
}

// TEMP as on the counter's workstations; the system's temporary folder elsewhere.
QString TempFolder()
{
    const QString temp = EnvVar(QStringLiteral("TEMP"));
    return !temp.isEmpty() && QFileInfo(temp).isDir() ? temp : QDir::tempPath();
}

// A private folder for the dump, so that two backups at once never share a file; it goes
// with everything in it, whatever happens.
class TWorkFolder
{
public:
    TWorkFolder() : FDir(TempFolder() + QStringLiteral("/sorvana-XXXXXX"))
    {
        if (!FDir.isValid())
            throw Exception(QStringLiteral("Folder sementara di %1 tidak dapat dibuat: %2")
                                .arg(Native(TempFolder()), FDir.errorString()));
    }
    QString DumpFile() const { return FDir.filePath(QLatin1String(kBackupMemberName)); }
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};

struct TServer
{
    QString Host;
    int Port;
    QString User;
    QString Password;
};

// The options every tool call starts with. No option file is read, so that nothing on the
// machine can change the server, the account or the character set behind our back.
QStringList ConnectionArguments(const TServer& server)
{
    // "localhost" would mean the local socket to the tools; the system always names a port.
    const QString host = server.Host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("127.0.0.1")
                             : server.Host;
    QStringList arguments = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                             QStringLiteral("--host=") + host,
                             QStringLiteral("--port=") + QString::number(server.Port),
                             QStringLiteral("--default-character-set=utf8mb4")};
    if (!server.User.isEmpty()) arguments << QStringLiteral("--user=") + server.User;
    return arguments;
}

// The password goes through the environment: a command line can be read by every user of
// the machine.
QProcessEnvironment ToolEnvironment(const TServer& server)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), server.Password);
    return environment;
}

// The tool's own words for its failure: its ERROR lines when there are any (the client
// echoes the failing statement around them), else its last line of error output.
QString ToolMessage(const QString& tool, const TRunResult& result)
{
    const QStringList lines =
        QString::fromLocal8Bit(result.StdErr).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList errors;
    QString last;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1String("ERROR"))) errors << line;
        last = line;
    }
    QString message = !errors.isEmpty() ? errors.join(QLatin1Char(' ')) : last;
    if (message.isEmpty())
        message = result.Crashed
                      ? QStringLiteral("%1 berhenti tidak normal").arg(tool)
                      : QStringLiteral("%1 berhenti dengan kode %2").arg(tool).arg(result.ExitCode);
    if (message.size() > kLongestToolMessage)
        message = message.left(kLongestToolMessage) + QStringLiteral("...");
    return message;
}

QString RunTool(const QString& program, const QStringList& arguments, const TServer& server)
{
    const TRunResult result = RunProgram(program, arguments, true, ToolEnvironment(server));
    if (result.Crashed || result.ExitCode != 0)
        throw Exception(ToolMessage(QFileInfo(program).fileName(), result));
    return QString::fromUtf8(result.StdOut);
}

QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

void RequireDatabaseName(const QString& database)
{
    if (database.trimmed().isEmpty()) throw Exception(QStringLiteral("Nama database belum diisi."));
}

void RemoveFile(const QString& fileName)
{
    if (QFile::exists(fileName)) QFile::remove(fileName);
}

// The client's options: a failing statement of a loaded file stops the load with a non-zero
// exit (without this the client goes on and ends with 0).
QStringList ClientArguments(const TServer& server)
{
    return ConnectionArguments(server)
           << QStringLiteral("--abort-source-on-error") << QStringLiteral("--batch")
           << QStringLiteral("--skip-column-names");
}

bool DatabaseExists(const TDatabaseTools& tools, const TServer& server, const QString& database)
{
    const QString sql =
        QStringLiteral("select count(*) from information_schema.schemata where schema_name = %1")
            .arg(QuoteSQL(database));
    return RunTool(tools.Client, ClientArguments(server) << QStringLiteral("-e") << sql, server)
               .trimmed() == QLatin1String("1");
}

// "ALTER DATABASE CHARACTER SET x COLLATE y" for the default database: the database's own
// character set, without its name.
QString DatabaseCharacterSet(const TDatabaseTools& tools, const TServer& server,
                             const QString& database)
{
    const QString sql = QStringLiteral("select default_character_set_name, default_collation_name "
                                       "from information_schema.schemata where schema_name = %1")
                            .arg(QuoteSQL(database));
    const QStringList values =
        RunTool(tools.Client, ClientArguments(server) << QStringLiteral("-e") << sql, server)
            .trimmed()
            .split(QLatin1Char('\t'));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (values.size() != 2 || !name.match(values[0]).hasMatch() ||
        !name.match(values[1]).hasMatch())
        return QString();
    return QStringLiteral("/*!40101 ALTER DATABASE CHARACTER SET %1 COLLATE %2 */;\n")
        .arg(values[0], values[1]);
}

// The dump file as it goes into the archive: the character set line, then the tool's dump.
void WriteDumpWithCharacterSet(const QString& raw, const QString& dump, const QString& first)
{
    QFile in(raw);
    QFile out(dump);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("File %1 tidak dapat dibaca: %2").arg(Native(raw), in.errorString()));
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(
            QStringLiteral("File %1 tidak dapat dibuat: %2").arg(Native(dump), out.errorString()));
    QByteArray chunk = first.toLatin1();
    do {
        if (out.write(chunk) != chunk.size())
            throw Exception(QStringLiteral("File %1 tidak dapat ditulis: %2")
                                .arg(Native(dump), out.errorString()));
        chunk = in.read(1 << 20);
    } while (!chunk.isEmpty());
    if (in.error() != QFileDevice::NoError)
        throw Exception(
            QStringLiteral("File %1 tidak dapat dibaca: %2").arg(Native(raw), in.errorString()));
    if (!out.flush())
        throw Exception(
            QStringLiteral("File %1 tidak dapat ditulis: %2").arg(Native(dump), out.errorString()));
    in.close();
    QFile::remove(raw);
}

// The safety backup's base name in the backup folder; never one that is taken.
QString SafetyBackupBase(const TServer& server, const QString& database)
{
    const QString folder = BackupFolder();
    QDir().mkpath(folder);
    QString base = BackupBaseName(folder, server.Host, server.Port, database);
    base.chop(4); // ".sql"
    base += QStringLiteral("_sebelum_restore");
    QString candidate = base;
    for (int n = 2; QFile::exists(candidate + QStringLiteral(".sql.kwb")); ++n)
        candidate = base + QLatin1Char('_') + QString::number(n);
    return candidate + QStringLiteral(".sql");
}

void Add(const std::function<void(const QString&)>& line, const QString& text)
{
    if (line) line(text);
}

// A backup or restore is done whether or not the journal takes it; a journal that cannot be
// written is said in the status memo.
void Journal(const TConnectionFields& fields, const TStatusSink& status, const TJejakEntry& entry,
             bool ensure)
{
    try {
        JournalTo(fields, entry, ensure);
    } catch (const Exception& e) {
        Add(status.MessageSink(),
            QStringLiteral("Jejak audit tidak dapat dicatat: ") + e.Message());
    }
}

// The server the tools talk to. Of a list (the nodes of one cluster) that is the first one
// that answers and is ready: a backup reads one node, whose snapshot is the cluster's, and a
// restore goes through one node, which passes every statement on to the others.
TServer OneServer(const QString& hosts, int port, const QString& user, const QString& password)
{
    const QList<TServerNode> nodes = ParseServerList(hosts, port);
    if (nodes.size() == 1 && nodes[0].Host == hosts.trimmed()) return {hosts, port, user, password};
    if (nodes.isEmpty()) return {QStringLiteral("localhost"), port, user, password};
    const QString name = QStringLiteral("sorvana_backup_server");
    TServerNode chosen;
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriverName), name);
        db.setHostName(hosts);
        db.setPort(port);
        db.setUserName(user);
        db.setPassword(password);
        try {
            OpenConnection(db);
            chosen = ParseServerList(NodeInUse(db), port).value(0);
        } catch (const EDatabaseError& e) {
            failure = e.Message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (chosen.Host.isEmpty())
        throw Exception(
            QStringLiteral("Tidak ada server %1 yang dapat dihubungi: %2").arg(hosts, failure));
    return {chosen.Host, chosen.Port, user, password};
}

} // namespace

TDatabaseTools FindDatabaseTools()
{
    TDatabaseTools tools;
    tools.Dump = FindTool(QStringLiteral("mysqldump"), QStringLiteral("mariadb-dump"));
    tools.Client = FindTool(QStringLiteral("mysql"), QStringLiteral("mariadb"));
    return tools;
}

QString BackupFolder()
{
    const TIniFile ini =
        ArDB() ? ArDB()->Settings()
               : TIniFile(
                     TLocations::ForProgram(QCoreApplication::applicationDirPath()).SettingFile());
    const QString folder = ini.ReadString(QStringLiteral("backup"), QStringLiteral("directory"));
    if (!folder.isEmpty()) return folder;
    return Native(ArDB()
                      ? ArDB()->DefaultBackupFolder()
                      : TLocations::ForProgram(QCoreApplication::applicationDirPath()).BackupDir());
}

void SetBackupFolder(const QString& folder)
{
    TIniFile ini =
        ArDB() ? ArDB()->Settings()
               : TIniFile(
                     TLocations::ForProgram(QCoreApplication::applicationDirPath()).SettingFile());
    ini.WriteString(QStringLiteral("backup"), QStringLiteral("directory"), folder);
    ini.UpdateFile();
}

QString BackupBaseName(const QString& folder, const QString& servers, int port,
                       const QString& database, const QDateTime& now)
{
    // A cluster's backup is named after the first server of its list.
    QString server = servers;
    const QList<TServerNode> nodes = ParseServerList(servers, port);
    if (!nodes.isEmpty() && nodes[0].Host != servers.trimmed()) {
        server = nodes[0].Host;
        port = nodes[0].Port;
    }
    QString prefix = folder;
    if (!prefix.isEmpty() && !prefix.endsWith(QLatin1Char('/')) &&
        !prefix.endsWith(QLatin1Char('\\')))
        prefix += QLatin1Char('/');
    return prefix + server + QLatin1Char('_') + QString::number(port) + QLatin1Char('_') +
           database + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QStringLiteral(".sql");
}

bool BackupDatabase(const QString& archiveBaseName, const QString& server, const QString& userName,
                    const QString& password, const QString& database, int port)
{
    RequireDatabaseName(database);
    const TDatabaseTools tools = FindDatabaseTools();
    const TServer connection = OneServer(server, port, userName, password);
    const TWorkFolder work;
    const QString dump = work.DumpFile();

    // Loadable into a database of any name: the dump names no database, binary columns
    // (logo, photos) travel as hexadecimal so no character set can touch them. The dump says
    // nothing of the database's own character set, which its routines take over when they are
    // created: the dump file begins with it, for whatever database it is loaded into.
    const QString raw = work.Path() + QStringLiteral("/dump.sql");
    const QStringList arguments =
        ConnectionArguments(connection)
        << QStringLiteral("--routines") << QStringLiteral("--triggers") << QStringLiteral("--quick")
        << QStringLiteral("--single-transaction")
        << QStringLiteral("--skip-comments")
        // A cluster does not take LOCK TABLES; a restore into a new database needs no locks.
        << QStringLiteral("--skip-add-locks") << QStringLiteral("--hex-blob")
        << QStringLiteral("--result-file=") + raw << database;
    RunTool(tools.Dump, arguments, connection);
    if (!QFileInfo(raw).isFile())
        throw Exception(QStringLiteral("%1 tidak menghasilkan file dump.")
                            .arg(QFileInfo(tools.Dump).fileName()));
    WriteDumpWithCharacterSet(raw, dump, DatabaseCharacterSet(tools, connection, database));

    // The archive takes its name only after it has been read back and matched the dump.
    const QString archive = archiveBaseName + QStringLiteral(".kwb");
    const QString part = archive + QStringLiteral(".part");
    // The default folders (the user's, the nightly backup's) exist only once used.
    QDir().mkpath(QFileInfo(archive).absolutePath());
    try {
        const QList<TArchiveMember> written = WriteArchive({dump}, part);
        const QList<TArchiveMember> read = VerifyArchive(part);
        if (read.size() != 1 || written.size() != 1 || read[0].Name != written[0].Name ||
            read[0].Size != QFileInfo(dump).size() || read[0].Crc32 != written[0].Crc32)
            throw Exception(
                QStringLiteral("Isi arsip %1 tidak sama dengan hasil dump.").arg(Native(archive)));
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
                                std::filesystem::path(archive.toStdU16String()), error);
        if (error)
            throw Exception(QStringLiteral("File arsip %1 tidak dapat dibuat: %2")
                                .arg(Native(archive), QString::fromLocal8Bit(error.message())));
    } catch (...) {
        RemoveFile(part);
        throw;
    }
    return true;
}

bool RestoreDatabase(const QString& fileName, const QString& server, const QString& userName,
                     const QString& password, const QString& database, int port,
                     const TStatusSink& status)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool archive = suffix == QLatin1String("kwb");
    if (!archive && suffix != QLatin1String("sql")) return false;
    RequireDatabaseName(database);
    const TDatabaseTools tools = FindDatabaseTools();
    const TServer connection = OneServer(server, port, userName, password);
    const TWorkFolder work;
    const QString dump = work.DumpFile();

    // The dump is ready, and sound, before anything happens to the database.
    if (archive) {
        const QList<TArchiveMember> members = ReadArchive(fileName, work.Path());
        bool found = false;
        for (const TArchiveMember& member : members)
            found = found || member.Name == QLatin1String(kBackupMemberName);
        if (!found)
            throw Exception(QStringLiteral("File %1 bukan arsip backup database: tidak berisi %2.")
                                .arg(Native(fileName), QLatin1String(kBackupMemberName)));
    } else if (!QFile::copy(fileName, dump)) {
        QFile source(fileName);
        throw Exception(QStringLiteral("File %1 tidak dapat dibaca: %2")
                            .arg(Native(fileName), source.open(QIODevice::ReadOnly)
                                                       ? QStringLiteral("tidak dapat disalin")
                                                       : source.errorString()));
    }

    QString safety;
    if (DatabaseExists(tools, connection, database)) {
        const QString base = SafetyBackupBase(connection, database);
        try {
            BackupDatabase(base, connection.Host, userName, password, database, connection.Port);
        } catch (const Exception& e) {
            throw Exception(QStringLiteral("Backup pengaman database %1 gagal, database tidak "
                                           "diubah: %2")
                                .arg(database, e.Message()));
        }
        safety = Native(base + QStringLiteral(".kwb"));
        Add(status.MessageSink(), QStringLiteral("Backup database sebelum restore: ") + safety);
    }

    const QStringList client = ClientArguments(connection);
    const auto step = [&](const QString& failure, const QStringList& arguments) {
        try {
            RunTool(tools.Client, QStringList(client) << arguments, connection);
        } catch (const Exception& e) {
            QString message = failure + QStringLiteral(": ") + e.Message();
            if (!safety.isEmpty())
                message += QStringLiteral(" Isi database sebelum restore tersimpan di ") + safety;
            throw Exception(message);
        }
    };
    step(QStringLiteral("Database %1 tidak dapat dihapus").arg(database),
         {QStringLiteral("-e"),
          QStringLiteral("drop database if exists ") + QuoteIdentifier(database)});
    step(QStringLiteral("Database %1 tidak dapat dibuat").arg(database),
         {QStringLiteral("-e"),
          QStringLiteral("create database if not exists ") + QuoteIdentifier(database)});
    step(QStringLiteral("Gagal memuat file backup"),
         {QStringLiteral("--database=") + database, QStringLiteral("-e"),
          QStringLiteral("source ") + dump});
    return true;
}

QString RunBackup(const QString& archiveBaseName, const TConnectionFields& fields,
                  const TStatusSink& status)
{
    Add(status.AddLine, QStringLiteral("Mencoba proses backup database...."));
    try {
        BackupDatabase(archiveBaseName, fields.Host, fields.User, fields.Password, fields.Database,
                       fields.Port);
    } catch (const Exception& e) {
        Add(status.AppendToLine, QStringLiteral("Gagal: ") + e.Message());
        throw;
    }
    Add(status.AppendToLine, QStringLiteral("Selesai"));
    const QString archive = archiveBaseName + QStringLiteral(".kwb");
    Journal(fields, status,
            {QStringLiteral("database"), QStringLiteral("Backup database"), fields.Database,
             QFileInfo(archive).fileName(), QString(),
             JejakJson({{QStringLiteral("file"), QDir::toNativeSeparators(archive)},
                        {QStringLiteral("ukuran"), QFileInfo(archive).size()}})},
            false);
    return archive;
}

bool RunRestore(const QString& fileName, const TConnectionFields& fields, const TStatusSink& status)
{
    Add(status.AddLine, QStringLiteral("Mencoba proses restore database...."));
    bool done = false;
    try {
        done = RestoreDatabase(fileName, fields.Host, fields.User, fields.Password, fields.Database,
                               fields.Port, status);
    } catch (const Exception& e) {
        Add(status.AppendToLine, QStringLiteral("Gagal: ") + e.Message());
        throw;
    }
    Add(status.AppendToLine, done ? QStringLiteral("Selesai")
                                  : QStringLiteral("Dibatalkan: file backup harus berakhiran "
                                                   ".kwb atau .sql"));
    // The restored database gets its journal's triggers (with a definer this server knows)
    // before the restore itself is journaled there.
    if (done)
        Journal(fields, status,
                {QStringLiteral("database"), QStringLiteral("Restore database"), fields.Database,
                 QFileInfo(fileName).fileName(), QString(),
                 JejakJson({{QStringLiteral("file"), QDir::toNativeSeparators(fileName)}})},
                true);
    return done;
}
