#pragma once
// Backup and restore of the whole database with the server's command-line tools: the dump
// tool writes the database (routines included) into backupdatabase.sql, which is packed into
// a .kwb archive; a restore drops the database, creates it again and loads a dump from a
// .kwb archive or a plain .sql file with the client tool.

#include "DBCreate.h"

#include <QDateTime>
#include <QString>

// The dump and client programs as found on PATH: mysqldump and mysql, else mariadb-dump and
// mariadb. Throws Exception naming the Debian package that brings them when one is missing.
struct TDatabaseTools
{
    QString Dump;
    QString Client;
};
TDatabaseTools FindDatabaseTools();

// Section "backup", key "directory" of the settings (the database module's Settings()): the
// folder for backups; the module's DefaultBackupFolder when the key is missing.
QString BackupFolder();
void SetBackupFolder(const QString& folder);

// folder + "/" + server + "_" + port + "_" + database + "_" + yyyymmdd_HHnn + ".sql": the base
// name of a backup, to which the archive adds ".kwb". A list of servers (one cluster) names
// its first server and that server's port.
QString BackupBaseName(const QString& folder, const QString& server, int port,
                       const QString& database,
                       const QDateTime& now = QDateTime::currentDateTime());

// Dumps the database and writes the archive base name + ".kwb". Of a list of servers (the
// nodes of one cluster) the first that answers and is ready is read. The dump names no database
// and begins with the database's character set, so it loads faithfully under any name
// (routines included). The archive takes its name
// only after it has been read back to its end and matched the dump; a failure of the tool
// (its own message), of the archive or of the check throws Exception and leaves neither the
// archive nor the dump behind. The archive's folder is created when missing. The password
// reaches the tool through MYSQL_PWD only.
bool BackupDatabase(const QString& archiveBaseName, const QString& server, const QString& userName,
                    const QString& password, const QString& database, int port);

// Loads a .kwb archive or a .sql dump into the database (created anew), through the first
// ready server of a list; a cluster passes every statement on to its other nodes. Returns false,
// doing nothing, when the extension is neither. An archive without a sound backupdatabase.sql is
// refused before the database is touched. An existing database is first backed up into the
// backup folder (name ending in "_sebelum_restore.sql.kwb", reported through status.AddMessage);
// when that fails nothing is dropped. Failures throw Exception with the tool's message, and
// once the database was dropped the message names the safety backup.
bool RestoreDatabase(const QString& fileName, const QString& server, const QString& userName,
                     const QString& password, const QString& database, int port,
                     const TStatusSink& status = {});

// The backup button's work for the settings screen and sorvana-admin: the status line
// "Mencoba proses backup database....", the backup, then "Selesai" appended, or on failure
// "Gagal: " + the message appended and the Exception thrown on. Returns the archive's name.
QString RunBackup(const QString& archiveBaseName, const TConnectionFields& fields,
                  const TStatusSink& status);

// The restore button's work after its confirmation: "Mencoba proses restore database....",
// the restore, then "Selesai" or the failure as for RunBackup. A file of another extension
// completes the line with the refusal and returns false.
bool RunRestore(const QString& fileName, const TConnectionFields& fields,
                const TStatusSink& status);
