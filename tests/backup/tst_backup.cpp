// Backup and restore through the server's tools against the run's server: a database with
// hires, routines and a logo comes back identical under another name; failures of the tools
// are reported as failures and leave nothing behind; the password never shows on a command
// line.

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArchiveUnit.h"
#include "BackupUnit.h"
#include "CommonUnit.h"
#include "IniFile.h"
#include "TestServer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The status memo as the settings screen keeps it.
struct TMemo
{
    // Every line the memo has received, in order. The tests compare this list whole, so an extra
    // or reordered status line fails them.
    QStringList Lines;
    // Index of the line that AddLine last began. AddMessage leaves it alone, so an outcome passed
    // to AppendToLine after a message still joins the line that AddLine began, not the message.
    qsizetype Remembered = -1;
    // The three callbacks capture this, so the memo must outlive every backup or restore given its
    // sink. `memo = TMemo()` assigns into the same object and keeps the captures valid.
    // AppendToLine joins with one space, so a started line plus an outcome reads as the single
    // entry the tests expect.
    TStatusSink Sink()
    {
        TStatusSink sink;
        sink.AddLine = [this](const QString& text) {
            Lines << text;
            Remembered = Lines.size() - 1;
        };
        sink.AppendToLine = [this](const QString& text) { Lines[Remembered] += ' ' + text; };
        // A message becomes its own line and does not move Remembered.
        sink.AddMessage = [this](const QString& text) { Lines << text; };
        return sink;
    }
};

// Outcome of one sorvana-admin run as Admin fills it. Exit stays -1 when the process did not start
// or did not finish in time, and is -2 when it did not exit normally.
struct TRun
{
    int Exit = -1;
    QString Out;
    QString Err;
};

// The admin program's path is fixed at build time from SORVANA_BINARY_DIR. adminBackupAndRestore
// copies it elsewhere to give it a setting.ini of its own.
const QString kAdmin = QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin");

// An unreadable or missing file yields an empty array rather than an error. Because of this, /proc
// entries that vanish between listing and reading are harmless, and a file the tools never wrote
// reads as empty.
QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed or short write ends the whole test program through qFatal, because every later step
// relies on the file being there.
void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

// Hidden entries are listed too, so a leftover dot-file in the temp or backup folder still counts.
// Sorting makes the result comparable with a literal list.
QStringList FilesIn(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A JPEG of noise: every byte value occurs, quotes and backslashes included.
QByteArray NoiseJpeg()
{
    // The generator has a fixed seed, so the logo holds the same bytes on every run. initTestCase
    // checks that the bytes contain a NUL, a quote and a backslash, so the dump has to escape
    // them.
    QImage image(160, 120, QImage::Format_RGB32);
    QRandomGenerator random(9393);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Without Qt's JPEG image plugin there is no logo to test with, so the program stops here.
    if (!image.save(&buffer, "JPG", 90)) qFatal("no JPEG writer");
    return bytes;
}

} // namespace

// QtTest runs the slots in declaration order, and the fields carry state between them. archive
// comes from roundTripIntoAnotherDatabase, and the later tests QVERIFY that it is set. The
// _salinan copy that the same test restores is reused and compared with sourceSnapshot by later
// tests.
class TestBackup : public QObject
{
    Q_OBJECT
    std::unique_ptr<TArDB> module;
    // Host, port, user and password of the run's server, as testsupport::Server reports them.
    testsupport::ServerInfo server;
    QString source;     // the backed-up database
    QString scratch;    // scratch folder of this program
    QString backups;    // backup folder of setting.ini
    QString temp;       // TEMP while the tests run
    // Empty until roundTripIntoAnotherDatabase succeeds. Tests that need it check it first, so
    // they fail cleanly instead of restoring from an empty path.
    QString archive;    // the backup made by the first test
    // Set before the private server starts, so cleanupTestCase stops that server even if
    // stoppedServer fails partway through.
    QString stoppedDir; // the server of stoppedServer
    QByteArray logo;
    // Taken once in initTestCase, before any backup, and used as the reference for every restore.
    // It stays valid after later backups because Snapshot leaves the journal's own backup and
    // restore rows out.
    QStringList sourceSnapshot;

    // A null password means the server's own. Any other string, such as "salah", is passed through
    // as given, which is how the wrong-password cases are built.
    TConnectionFields Fields(const QString& database, const QString& password = QString()) const
    {
        TConnectionFields fields;
        fields.Host = server.Host;
        fields.Port = server.Port;
        fields.User = server.User;
        fields.Password = password.isNull() ? server.Password : password;
        fields.Database = database;
        return fields;
    }

    // A single connection named "server" is reused. database(name, false) returns it unopened, and
    // it is configured and opened only when closed. No default database is set, so every query
    // names its schema.
    QSqlDatabase ServerConnection()
    {
        QSqlDatabase db = QSqlDatabase::contains("server")
                              ? QSqlDatabase::database("server", false)
                              : QSqlDatabase::addDatabase(kDriverName, "server");
        if (!db.isOpen()) {
            db.setHostName(server.Host);
            db.setPort(server.Port);
            db.setUserName(server.User);
            db.setPassword(server.Password);
            OpenConnection(db);
        }
        return db;
    }

    // Each row comes back as one string, with its columns joined by '|'. Snapshot and
    // JournalCameAlong split on that separator, and the expectations such as "Backup database|" +
    // source are written in the same form.
    QStringList Rows(const QString& sql) { return testsupport::QueryRows(ServerConnection(), sql); }

    bool DatabaseExists(const QString& name)
    {
        // The count is exactly "1" only when a schema of that name exists, so anything else, an
        // error included, reads as absent.
        return Rows(QStringLiteral("select count(*) from information_schema.schemata where "
                                   "schema_name = '%1'")
                        .arg(name)) == QStringList{"1"};
    }

    void Exec(const QString& sql)
    {
        QSqlDatabase db = ServerConnection();
        ExecOn(db, sql);
    }

    void DropDatabase(const QString& name)
    {
        // "if exists" makes a drop of an absent database no error. Tests call it before a restore
        // to clear what an earlier run left behind.
        Exec(QStringLiteral("drop database if exists `%1`").arg(name));
    }

    // Everything a restore must bring back: each table's definition and CHECKSUM TABLE, each
    // routine's SHOW CREATE, independent of the database's name.
    QStringList Snapshot(const QString& database)
    {
        QStringList lines;
        // Only base tables, ordered by name, so two snapshots line up entry by entry. Views are
        // not part of the comparison.
        const QStringList tables =
            Rows(QStringLiteral("select table_name from information_schema.tables where "
                                "table_schema = '%1' and table_type = 'BASE TABLE' order by 1")
                     .arg(database));
        for (const QString& table : tables) {
            // Backticks let the database's name hold characters that a bare identifier could not.
            const QString qualified = QStringLiteral("`%1`.`%2`").arg(database, table);
            // A backup and a restore journal themselves after the dump and after the load: the
            // journal's rows before them come back unchanged, and their hashes chain all of it.
            if (table == QLatin1String("jejak"))
                lines << table + " rows " +
                             Rows(QStringLiteral("select count(*), sha2(group_concat(hash order "
                                                 "by urut), 256) from %1 where jenis not in "
                                                 "('Backup database', 'Restore database')")
                                      .arg(qualified))
                                 .join(QString());
            // Every table whose name starts with jejak, jejak included, contributes only its
            // definition and no checksum, because backups and restores add journal rows. jejak's
            // earlier rows are already covered by the hash above.
            if (table.startsWith(QLatin1String("jejak"))) {
                lines << table + ": " +
                             Rows(QStringLiteral("show create table ") + qualified)
                                 .join(QString())
                                 .section('|', 1);
                continue;
            }
            // The first column of SHOW CREATE TABLE is the table's name. section('|', 1) keeps
            // everything after it, so the definition compares alike in any database.
            lines << table + ": " +
                         Rows(QStringLiteral("show create table ") + qualified)
                             .join(QString())
                             .section('|', 1);
            // CHECKSUM TABLE's first column is the qualified name, which holds the database's
            // name. Dropping it leaves only the checksum. For example, a row "db.sewa|123" gives "
            // checksum 123".
            lines << table + " checksum " +
                         Rows(QStringLiteral("checksum table ") + qualified)
                             .join(QString())
                             .section('|', 1);
        }
        // Rows come as "FUNCTION|name" or "PROCEDURE|name", ordered by name. Below, section splits
        // them back into the kind and the name.
        const QStringList routines =
            Rows(QStringLiteral("select routine_type, routine_name from information_schema."
                                "routines where routine_schema = '%1' order by 2")
                     .arg(database));
        for (const QString& routine : routines) {
            const QString type = routine.section('|', 0, 0);
            const QString name = routine.section('|', 1);
            // The kind goes straight into SHOW CREATE. The columns after the name, including the
            // routine's sql_mode, must match as well.
            lines << type + " " + name + ": " +
                         Rows(QStringLiteral("show create %1 `%2`.`%3`").arg(type, database, name))
                             .join(QString())
                             .section('|', 1);
        }
        return lines;
    }

    QStringList SafetyBackups() const
    {
        // Only files directly in the backup folder, sorted by name. The trailing * lets the
        // pattern also match a second safety backup that had to take another name within the same
        // minute.
        return QDir(backups).entryList({"*_sebelum_restore*.kwb"}, QDir::Files, QDir::Name);
    }

    // Runs the admin program, or any program given, and returns its exit code and output.
    TRun Admin(const QStringList& arguments, const QString& program = kAdmin,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess process;
        QProcessEnvironment env = environment;
        // MYSQL_PWD is taken out of the child's environment, so the password can reach the program
        // only through the arguments Admin is given.
        env.remove("MYSQL_PWD");
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        TRun run;
        // Waits up to 120 seconds. On a timeout or a failed start the TRun keeps Exit -1 and empty
        // output.
        if (!process.waitForStarted() || !process.waitForFinished(120000)) return run;
        run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.Out = QString::fromUtf8(process.readAllStandardOutput());
        run.Err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Builds the connection options the admin program accepts. The default password is the literal
    // "test", not server.Password.
    QStringList AdminServer(const QString& database, const QString& password = "test") const
    {
        return {"--host",     server.Host, "--port",     QString::number(server.Port),
                "--user",     server.User, "--password", password,
                "--database", database};
    }

    // The journal and its triggers after the round trip.
    void JournalCameAlong(const QString& copy);

private slots:
    // QtTest calls initTestCase before the first test and cleanupTestCase after the last. Each
    // slot ending in _data feeds its rows to the slot of the same name without that suffix.
    void initTestCase();
    void cleanupTestCase();
    void backupFolderSetting();
    void roundTripIntoAnotherDatabase();
    void restoreReplacesAndKeepsASafetyBackup();
    void restoreFromSqlFile();
    void throughAListOfServers();
    void otherExtensionDoesNothing();
    void unsoundArchiveIsRefusedBeforeTheDrop_data();
    void unsoundArchiveIsRefusedBeforeTheDrop();
    void failedLoadNamesTheSafetyBackup();
    void passwordStaysOffCommandLines();
    void wrongPassword();
    void stoppedServer();
    void missingTools();
    void mariadbNamesAreFoundToo();
    void adminUsage_data();
    void adminUsage();
    void adminBackupAndRestore();
};

void TestBackup::initTestCase()
{
    server = testsupport::Server();
    scratch = testsupport::ScratchDir();
    backups = scratch + "/backups";
    temp = scratch + "/temp";
    QDir().mkpath(backups);
    QDir().mkpath(temp);
    // TEMP points into scratch. The tests check that this folder is empty after each backup and
    // restore, failed ones included.
    qputenv("TEMP", temp.toLocal8Bit());

    module = std::make_unique<TArDB>();
    // The setting file must be named before SetBackupFolder, which writes the folder into it;
    // backupFolderSetting reads the folder back from that file.
    module->SetSettingFile(scratch + "/setting.ini");
    SetBackupFolder(backups);

    // A counter's database: the schema and routines, the sample master data, hires, a logo
    // and texts that need escaping.
    source = testsupport::DatabaseNameForThisProgram();
    // FreshDatabase opens the "source" connection. The database it made is dropped at once, and
    // BuildDatabase then builds it under the same name.
    QSqlDatabase db = testsupport::FreshDatabase(source, "source");
    ExecOn(db, QStringLiteral("drop database `%1`").arg(source));
    BuildDatabase(db, source);
    RunIsiMaster(&db);
    // Foreign key checks are off only around the bulk insert of hires and are switched back on
    // right after it.
    ExecOn(db, "SET FOREIGN_KEY_CHECKS=0");
    QStringList hires;
    // Sixty rows with distinct numbers. For i = 1 the values are nosewa 'KDL/160105/B1001-001',
    // time 09:01, idtaksi 2, idtujuan 2 and tarif 102500.2500. That is the row JournalCameAlong
    // updates, and restoreReplacesAndKeepsASafetyBackup deletes i = 1 to 9 through '%-00%'.
    for (int i = 1; i <= 60; ++i)
        hires << QStringLiteral("('KDL/160105/B%1-%2', '2016-01-05 %3:%4:00', 1, %5, 1, 1, %6, "
                                "%7.2500, 1, 1, 10, 6450.0000, 5000, 200000, 'Zona', 1)")
                     .arg(1000 + i % 7)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(8 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 3)
                     .arg(1 + i % 5)
                     .arg(100000 + i * 2500);
    // All sixty go in as one statement. The round trip checks that the copy has exactly 60.
    ExecOn(db, "insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
               "idtujuan, tarif, idshift, iduser, literbbm, hargaperliter, addon, bayar, "
               "jenistarif, idgantishift) values " +
                   hires.join(','));
    ExecOn(db, "SET FOREIGN_KEY_CHECKS=1");
    logo = NoiseJpeg();
    QVERIFY(logo.contains('\0') && logo.contains('\'') && logo.contains('\\'));
    // The logo is bound rather than pasted into the SQL, so its NUL, quote and backslash bytes
    // reach the table unchanged. Only the dump and load then have to escape them.
    QSqlQuery query(db);
    query.prepare("replace into setting (nama, nilai) values ('logo', :nilai)");
    query.bindValue(":nilai", logo);
    QVERIFY(query.exec());
    query.prepare("insert into jabatan (nama) values (:nama)");
    // A backslash, a single quote, double quotes and non-ASCII UTF-8 characters, which the dump
    // has to escape and the load has to read back in the right character set.
    query.bindValue(":nama",
                    QString::fromUtf8("Kepala \\ O'Brien \"kutip\" \xc3\xb1 \xe2\x9c\x93"));
    QVERIFY(query.exec());
    sourceSnapshot = Snapshot(source);
    // More than 40 lines, so a database that was empty or only partly built fails here instead of
    // matching an equally empty restore.
    QVERIFY(sourceSnapshot.size() > 40);
}

void TestBackup::cleanupTestCase()
{
    QSqlDatabase::database("server", false).close();
    QSqlDatabase::database("source", false).close();
    // Stops the private server started by stoppedServer. It runs whenever that test got as far as
    // naming its folder.
    if (!stoppedDir.isEmpty())
        QProcess::execute(testsupport::PrivateServerScript(), {"stop", stoppedDir});
}

void TestBackup::backupFolderSetting()
{
    // The folder stored in initTestCase.
    QCOMPARE(BackupFolder(), backups);
    TIniFile ini(module->SettingFile());
    // The key is removed in lower case and read back below in upper case. The round trip therefore
    // also checks that the setting file ignores case in section and key names.
    ini.DeleteKey("backup", "directory");
    ini.UpdateFile();
    // Without the key: the program's folder, the one that holds setting.ini.
    QCOMPARE(BackupFolder(), QDir::toNativeSeparators(scratch));
    SetBackupFolder(backups);
    QCOMPARE(TIniFile(module->SettingFile()).ReadString("BACKUP", "Directory"), backups);

    // The date and the hour and minute make up the name's stamp, "20160105_1412". The seconds are
    // dropped, so two backups in the same minute share a base name.
    const QDateTime when(QDate(2016, 1, 5), QTime(14, 12, 59));
    QCOMPARE(BackupBaseName("D:/cadangan", "localhost", 9393, "kw_taksi", when),
             QStringLiteral("D:/cadangan/localhost_9393_kw_taksi_20160105_1412.sql"));
    // A trailing slash on the folder does not double the separator.
    QCOMPARE(BackupBaseName("D:/cadangan/", "srv", 3306, "db", when),
             QStringLiteral("D:/cadangan/srv_3306_db_20160105_1412.sql"));
    // The nodes of a cluster: named after the first server of the list, with its port.
    QCOMPARE(BackupBaseName("D:/cadangan", "db1:3307,db2,db3", 3306, "db", when),
             QStringLiteral("D:/cadangan/db1_3307_db_20160105_1412.sql"));
}

void TestBackup::roundTripIntoAnotherDatabase()
{
    TMemo memo;
    // Without a time argument the stamp is the current time, so the regex below accepts any eight
    // and four digits.
    const QString base = BackupBaseName(backups, server.Host, server.Port, source);
    // The returned path is the archive actually written, base plus ".kwb". Later tests restore
    // from it.
    archive = RunBackup(base, Fields(source), memo.Sink());
    QCOMPARE(memo.Lines, QStringList{"Mencoba proses backup database.... Selesai"});
    QCOMPARE(archive, base + ".kwb");
    QVERIFY(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1_%1_%2_\\d{8}_\\d{4}\\.sql\\.kwb$")
                                   .arg(server.Port)
                                   .arg(source))
                .match(QFileInfo(archive).fileName())
                .hasMatch());
    // The backup folder holds nothing but the new archive, so no dump or partial file is left
    // beside it.
    QCOMPARE(FilesIn(backups), QStringList{QFileInfo(archive).fileName()});
    // The archive must hold exactly one member, the dump under the fixed name that a restore looks
    // for.
    const QList<TArchiveMember> members = VerifyArchive(archive);
    QCOMPARE(members.size(), 1);
    QCOMPARE(members[0].Name, QStringLiteral("backupdatabase.sql"));
    QCOMPARE(FilesIn(temp), QStringList()); // the dump is gone

    // This copy stays in place after the test. restoreReplacesAndKeepsASafetyBackup,
    // unsoundArchiveIsRefusedBeforeTheDrop, failedLoadNamesTheSafetyBackup and wrongPassword
    // expect it to equal sourceSnapshot.
    const QString copy = source + "_salinan";
    DropDatabase(copy);
    memo = TMemo();
    QVERIFY(RunRestore(archive, Fields(copy), memo.Sink()));
    // Nothing to keep: the database did not exist, so there is no safety backup.
    QCOMPARE(memo.Lines, QStringList{"Mencoba proses restore database.... Selesai"});
    QCOMPARE(Snapshot(copy), sourceSnapshot);
    // The logo is compared as hex of the stored bytes against hex of the generated JPEG, so any
    // byte lost or altered by escaping shows up.
    QCOMPARE(
        Rows(QStringLiteral("select hex(nilai) from `%1`.setting where nama = 'logo'").arg(copy)),
        QStringList{QString::fromLatin1(logo.toHex().toUpper())});
    QCOMPARE(Rows(QStringLiteral("select count(*) from `%1`.sewa").arg(copy)), QStringList{"60"});
    // Calling a stored function of the copy proves its routines load and run, not only that their
    // definitions match.
    QCOMPARE(Rows(QStringLiteral("select `%1`.terbilang(2011)").arg(copy)),
             QStringList{"Dua Ribu Sebelas"});
    QCOMPARE(FilesIn(temp), QStringList());
    QCOMPARE(SafetyBackups(), QStringList());
    JournalCameAlong(copy);
}

void TestBackup::JournalCameAlong(const QString& copy)
{
    const QString triggers = QStringLiteral("select trigger_name, event_object_table, "
                                            "action_timing, event_manipulation, definer from "
                                            "information_schema.triggers where trigger_schema = "
                                            "'%1' order by 1");
    // The copy's triggers match the source's, definer included, and there are 22 of them.
    QCOMPARE(Rows(triggers.arg(copy)), Rows(triggers.arg(source)));
    QCOMPARE(Rows(triggers.arg(copy)).size(), 22);
    QVERIFY(!Rows(QStringLiteral("select 1 from `%1`.jejak").arg(source)).isEmpty());
    // Each database names its own event last: the source its backup, the copy its restore.
    const QString last = QStringLiteral("select jenis, kunci from `%1`.jejak order by urut desc "
                                        "limit 1");
    // The source's last journal row is the backup made by roundTripIntoAnotherDatabase. The copy's
    // last is the restore that made it.
    QCOMPARE(Rows(last.arg(source)), QStringList{"Backup database|" + source});
    QCOMPARE(Rows(last.arg(copy)), QStringList{"Restore database|" + copy});
    // The copy's chain runs on from the source's, unbroken, and its triggers work.
    Exec(QStringLiteral("update `%1`.sewa set addon = 7000 where nosewa = 'KDL/160105/B1001-001'")
             .arg(copy));
    QCOMPARE(Rows(last.arg(copy)), QStringList{"Sewa diubah|KDL/160105/B1001-001"});
    // Deleting from the copy's journal must be refused with EDatabaseError.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             Exec(QStringLiteral("delete from `%1`.jejak").arg(copy)));
    // The admin program's audit-verify checks each hash chain. It must exit 0 and print "Jejak
    // audit utuh" for both databases.
    for (const QString& database : {source, copy}) {
        const TRun run = Admin(AdminServer(database) << "audit-verify");
        QVERIFY2(run.Exit == 0, qPrintable(database + ": " + run.Out + run.Err));
        QVERIFY2(run.Out.contains("Jejak audit utuh"), qPrintable(run.Out));
    }
}

void TestBackup::restoreReplacesAndKeepsASafetyBackup()
{
    QVERIFY(!archive.isEmpty());
    const QString copy = source + "_salinan";
    // Deletes hires 1 to 9 and adds a table, so the copy now differs from the source. changed
    // records that state, which the safety backup must hold.
    Exec(QStringLiteral("delete from `%1`.sewa where nosewa like '%-00%'").arg(copy));
    Exec(QStringLiteral("create table `%1`.tambahan (x int)").arg(copy));
    const QStringList changed = Snapshot(copy);
    QVERIFY(changed != sourceSnapshot);

    TMemo memo;
    // Restoring over an existing database first makes a safety backup of it, named after that
    // database.
    QVERIFY(RunRestore(archive, Fields(copy), memo.Sink()));
    const QStringList safety = SafetyBackups();
    QCOMPARE(safety.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^127\\.0\\.0\\.1_%1_%2_\\d{8}_\\d{4}_sebelum_"
                                               "restore\\.sql\\.kwb$")
                                    .arg(server.Port)
                                    .arg(copy))
                 .match(safety[0])
                 .hasMatch(),
             qPrintable(safety[0]));
    // The memo names the safety backup with native separators. Its second line is that name, added
    // after the status line.
    const QString safetyFile = QDir::toNativeSeparators(backups + "/" + safety[0]);
    QCOMPARE(memo.Lines, (QStringList{"Mencoba proses restore database.... Selesai",
                                      "Backup database sebelum restore: " + safetyFile}));
    QCOMPARE(Snapshot(copy), sourceSnapshot);

    // The safety backup holds the database as it was.
    const QString back = source + "_kembali";
    // Loading the safety backup into a fresh database must give back exactly the changed state,
    // the deleted rows and the extra table included.
    DropDatabase(back);
    QVERIFY(
        RestoreDatabase(safetyFile, server.Host, server.User, server.Password, back, server.Port));
    QCOMPARE(Snapshot(back), changed);
    // A second safety backup in the same minute takes another name.
    QVERIFY(RestoreDatabase(archive, server.Host, server.User, server.Password, copy, server.Port));
    QCOMPARE(SafetyBackups().size(), 2);
    // Removes the safety backups so that later tests can expect none, or exactly one, of their
    // own.
    for (const QString& file : SafetyBackups())
        QFile::remove(backups + "/" + file);
    DropDatabase(back);
}

void TestBackup::restoreFromSqlFile()
{
    QVERIFY(!archive.isEmpty());
    const QString dir = scratch + "/sql";
    // Cleared first, so a dump left by an earlier run cannot stand in for the one extracted now.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    ReadArchive(archive, dir);
    // The upper-case extension checks that ".sql" is recognised regardless of case.
    QVERIFY(QFile::rename(dir + "/backupdatabase.sql", dir + "/cadangan.SQL"));
    const QByteArray dump = ReadBytes(dir + "/cadangan.SQL");
    // The dump does not name the source database, which is what lets a restore load it into
    // another name.
    QVERIFY(!dump.contains(source.toUtf8())); // loadable under any name

    const QString other = source + "_sql";
    DropDatabase(other);
    TMemo memo;
    QVERIFY(RunRestore(dir + "/cadangan.SQL", Fields(other), memo.Sink()));
    QCOMPARE(memo.Lines, QStringList{"Mencoba proses restore database.... Selesai"});
    QCOMPARE(Snapshot(other), sourceSnapshot);
    // The restore reads the .sql file in place and leaves its bytes unchanged.
    QCOMPARE(ReadBytes(dir + "/cadangan.SQL"), dump);
    QCOMPARE(FilesIn(temp), QStringList());
    DropDatabase(other);
}

void TestBackup::throughAListOfServers()
{
    // A list whose first server is dead: the backup reads the live one, and the restore goes
    // through it too.
    QVERIFY(!archive.isEmpty());
    TConnectionFields fields = Fields(source);
    // Port 1 of the first entry is taken to be dead, so both the backup and the restore have to
    // fall through to the second entry, the run's server.
    fields.Host = QStringLiteral("127.0.0.1:1,127.0.0.1:%1").arg(server.Port);
    TMemo memo;
    const QString made = RunBackup(scratch + "/daftar.sql", fields, memo.Sink());
    QCOMPARE(memo.Lines, QStringList{"Mencoba proses backup database.... Selesai"});
    const QString copy = source + "_daftar";
    DropDatabase(copy);
    fields.Database = copy;
    memo = TMemo();
    QVERIFY(RunRestore(made, fields, memo.Sink()));
    QCOMPARE(Snapshot(copy), sourceSnapshot);
    DropDatabase(copy);
    QFile::remove(made);
}

void TestBackup::otherExtensionDoesNothing()
{
    const QString zip = scratch + "/cadangan.zip";
    // The two bytes are never read as an archive; the extension alone decides.
    WriteBytes(zip, "PK");
    const QString other = source + "_zip";
    DropDatabase(other);
    // Both entry points return false instead of throwing. RunRestore also reports the refusal in
    // its memo, and the target database is not created.
    QVERIFY(!RestoreDatabase(zip, server.Host, server.User, server.Password, other, server.Port));
    TMemo memo;
    QVERIFY(!RunRestore(zip, Fields(other), memo.Sink()));
    QCOMPARE(memo.Lines, QStringList{"Mencoba proses restore database.... Dibatalkan: file backup "
                                     "harus berakhiran .kwb atau .sql"});
    QVERIFY(!DatabaseExists(other));
}

void TestBackup::unsoundArchiveIsRefusedBeforeTheDrop_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Chopping the last 10 bytes of the real archive leaves a file that can no longer be read
    // whole.
    QTest::newRow("truncated") << "truncated"
                               << "rusak atau tidak lengkap";
    // A sound archive whose only member is not the dump the restore looks for.
    QTest::newRow("no dump inside") << "other member"
                                    << "tidak berisi backupdatabase.sql";
    // No file is written, and the one removed above stays absent.
    QTest::newRow("missing file") << "missing"
                                  << "tidak dapat dibuka";
}

void TestBackup::unsoundArchiveIsRefusedBeforeTheDrop()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QVERIFY(!archive.isEmpty());
    const QString file = scratch + "/tidak-sehat.kwb";
    // Removed first, so each row starts from its own case and never from the file of a previous
    // row.
    QFile::remove(file);
    if (kind == "truncated") {
        WriteBytes(file, ReadBytes(archive).chopped(10));
    } else if (kind == "other member") {
        WriteBytes(scratch + "/lain.sql", "drop table sewa;\n");
        WriteArchive({scratch + "/lain.sql"}, file);
    }
    const QString copy = source + "_salinan";
    TMemo memo;
    try {
        // The restore must throw. A normal return is a failure, whatever it returned.
        RunRestore(file, Fields(copy), memo.Sink());
        QFAIL("the restore went through");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
    // A single memo line ending in a failure, with no safety-backup line. Together with the
    // unchanged snapshot and the empty temp folder, this shows the archive was refused before
    // anything was dropped.
    QCOMPARE(memo.Lines.size(), 1);
    QVERIFY2(memo.Lines[0].startsWith("Mencoba proses restore database.... Gagal: "),
             qPrintable(memo.Lines[0]));
    QVERIFY(!memo.Lines[0].contains("Selesai"));
    QCOMPARE(Snapshot(copy), sourceSnapshot);
    QCOMPARE(SafetyBackups(), QStringList());
    QCOMPARE(FilesIn(temp), QStringList());
}

void TestBackup::failedLoadNamesTheSafetyBackup()
{
    const QString copy = source + "_salinan";
    const QString bad = scratch + "/rusak.sql";
    // The first two statements are valid and the third is not, so the load stops part way, after
    // the copy has already been dropped and recreated.
    WriteBytes(bad, "CREATE TABLE awal (x int);\nINSERT INTO awal VALUES (1);\n"
                    "INI BUKAN PERINTAH SQL;\nINSERT INTO awal VALUES (2);\n");
    TMemo memo;
    QString message;
    try {
        RunRestore(bad, Fields(copy), memo.Sink());
        QFAIL("the restore reported success");
    } catch (const Exception& e) {
        message = e.Message();
    }
    const QStringList safety = SafetyBackups();
    QCOMPARE(safety.size(), 1);
    const QString safetyFile = QDir::toNativeSeparators(backups + "/" + safety[0]);
    // The error starts with the client's ERROR 1064 text and ends with the native path of the
    // safety backup, so the user learns where the old contents went.
    QVERIFY2(message.startsWith("Gagal memuat file backup: ERROR 1064"), qPrintable(message));
    QVERIFY2(message.endsWith("Isi database sebelum restore tersimpan di " + safetyFile),
             qPrintable(message));
    // The memo ends with the failure on the status line, followed by the line naming the safety
    // backup.
    QCOMPARE(memo.Lines, (QStringList{"Mencoba proses restore database.... Gagal: " + message,
                                      "Backup database sebelum restore: " + safetyFile}));
    // The load stopped at the bad statement.
    QCOMPARE(Rows(QStringLiteral("select x from `%1`.awal").arg(copy)), QStringList{"1"});

    // Restoring the safety backup over the half-loaded copy brings it back to the source's
    // snapshot, which is what later tests rely on.
    QVERIFY(
        RestoreDatabase(safetyFile, server.Host, server.User, server.Password, copy, server.Port));
    QCOMPARE(Snapshot(copy), sourceSnapshot);
    for (const QString& file : SafetyBackups())
        QFile::remove(backups + "/" + file);
}

void TestBackup::passwordStaysOffCommandLines()
{
    // An account with a password found nowhere else, and tools that take their time, so that
    // the command lines can be read while they run.
    const QString password = QStringLiteral("Rhs_9qZ_kwb417");
    // The account is created through the test's own connection, and this password appears in
    // nothing but the SQL sent to the server.
    QSqlDatabase db = ServerConnection();
    ExecOn(db, "drop user if exists 'bk_uji'@'%'");
    ExecOn(db, QStringLiteral("create user 'bk_uji'@'%' identified by '%1'").arg(password));
    ExecOn(db, "grant all privileges on *.* to 'bk_uji'@'%' with grant option");

    const QString bin = scratch + "/slow-bin";
    QDir().mkpath(bin);
    const QString seen = scratch + "/password-seen";
    QFile::remove(seen);
    // Each entry pairs the name to look up on PATH with the real tool it runs. The real tools are
    // found before PATH is changed.
    const QList<QPair<QString, QString>> tools = {{"mysqldump", "mariadb-dump"},
                                                  {"mysql", "mariadb"}};
    for (const auto& [name, real] : tools) {
        const QString path = QStandardPaths::findExecutable(real);
        QVERIFY(!path.isEmpty());
        // Each wrapper appends the MYSQL_PWD it was given to the seen file, waits 0.4 seconds and
        // then execs the real tool with all its arguments. The wait keeps every tool alive for
        // many 10 ms scans.
        WriteBytes(bin + "/" + name,
                   QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$MYSQL_PWD\" >> '%1'\nsleep 0.4\n"
                                  "exec '%2' \"$@\"\n")
                       .arg(seen, path)
                       .toUtf8());
        QFile::setPermissions(bin + "/" + name, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadGroup |
                                                    QFile::ExeGroup);
    }
    const QByteArray path = qgetenv("PATH");
    // The wrappers' folder goes first on PATH, so the tools are found there first. PATH is
    // restored before any check below can end the test early.
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);

    int scans = 0;
    int toolsSeen = 0;
    QStringList leaks;
    QTimer poll;
    poll.setInterval(10);
    // Every 10 ms the lambda reads each process's command line from /proc, with NUL separators
    // turned into spaces. Any command line holding the password is recorded as a leak.
    connect(&poll, &QTimer::timeout, this, [&] {
        ++scans;
        const QStringList pids = QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs);
        for (const QString& pid : pids) {
            QByteArray command = ReadBytes("/proc/" + pid + "/cmdline");
            command.replace('\0', ' ');
            if (command.contains(password.toUtf8())) leaks << QString::fromUtf8(command);
            // toolsSeen counts sightings per scan, not distinct processes. At least 5 shows the
            // scanner was actually running while tools carried "--protocol=TCP" arguments.
            if (command.contains("--protocol=TCP")) ++toolsSeen;
        }
    });
    poll.start();
    const QString target = source + "_rahasia";
    DropDatabase(target);
    TConnectionFields fields = Fields(source, password);
    fields.User = "bk_uji";
    TMemo memo;
    const QString made =
        RunBackup(BackupBaseName(scratch, server.Host, server.Port, source), fields, memo.Sink());
    fields.Database = target;
    // The target is new here, so no safety backup is made.
    RunRestore(made, fields, memo.Sink()); // new database: no safety backup
    RunRestore(made, fields, memo.Sink()); // existing one: safety backup, drop, create, load
    poll.stop();
    qputenv("PATH", path);
    // The account is dropped before the checks, so a failing check does not leave it on the
    // server.
    ExecOn(db, "drop user 'bk_uji'@'%'");

    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join('\n')));
    QVERIFY2(toolsSeen >= 5,
             qPrintable(QStringLiteral("%1 scans, tools seen %2 times").arg(scans).arg(toolsSeen)));
    // Every call had the password in its environment: a backup dumps and reads the character
    // set; the first restore checks the database and loads (drop, create, load); the second
    // adds its safety backup.
    const QStringList passwords =
        QString::fromUtf8(ReadBytes(seen)).split('\n', Qt::SkipEmptyParts);
    // Twelve tool runs in total: 2 for the backup, 4 for the first restore and 6 for the second.
    QCOMPARE(passwords.size(), 2 + 4 + 6);
    // A run without MYSQL_PWD would write an empty line, which SkipEmptyParts drops. It would show
    // as a count below twelve, and any other value as a second member of the set.
    QCOMPARE(QSet<QString>(passwords.begin(), passwords.end()), QSet<QString>{password});
    QCOMPARE(Snapshot(target), sourceSnapshot);
    DropDatabase(target);
    QFile::remove(made);
    for (const QString& file : SafetyBackups())
        QFile::remove(backups + "/" + file);
}

void TestBackup::wrongPassword()
{
    TMemo memo;
    // BackupBaseName only builds a path, so the folder can be made afterwards. The folder must
    // still be empty after the failed backup.
    const QString base = BackupBaseName(scratch + "/salah", server.Host, server.Port, source);
    QDir().mkpath(scratch + "/salah");
    // A rejected login must throw and leave exactly one memo line, which carries the dump tool's
    // access-denied error.
    QVERIFY_THROWS_EXCEPTION(Exception, RunBackup(base, Fields(source, "salah"), memo.Sink()));
    QCOMPARE(memo.Lines.size(), 1);
    QVERIFY2(memo.Lines[0].startsWith("Mencoba proses backup database.... Gagal: mysqldump: Got "
                                      "error: 1045: \"Access denied"),
             qPrintable(memo.Lines[0]));
    QCOMPARE(FilesIn(scratch + "/salah"), QStringList());
    QCOMPARE(FilesIn(temp), QStringList());

    const QString copy = source + "_salinan";
    memo = TMemo();
    // The wrong password fails before any safety backup or drop, so the copy still equals the
    // source and no safety backup exists.
    QVERIFY_THROWS_EXCEPTION(Exception, RunRestore(archive, Fields(copy, "salah"), memo.Sink()));
    QCOMPARE(memo.Lines.size(), 1);
    QVERIFY2(memo.Lines[0].startsWith("Mencoba proses restore database.... Gagal: ERROR 1045"),
             qPrintable(memo.Lines[0]));
    QCOMPARE(Snapshot(copy), sourceSnapshot);
    QCOMPARE(SafetyBackups(), QStringList());

    // The admin program reports the failure on stdout with exit code 1, while the tool's own
    // "Access denied" text reaches stderr.
    const TRun run =
        Admin(AdminServer(source, "salah") + QStringList{"backup", scratch + "/salah/x.kwb"});
    QCOMPARE(run.Exit, 1);
    QVERIFY2(run.Out.startsWith("Mencoba proses backup database.... Gagal: mysqldump: Got error: "
                                "1045"),
             qPrintable(run.Out));
    QVERIFY(!run.Out.contains("Selesai"));
    QVERIFY2(run.Err.contains("Access denied"), qPrintable(run.Err));
    QCOMPARE(FilesIn(scratch + "/salah"), QStringList());
}

void TestBackup::stoppedServer()
{
    // A server of its own, backed up while it runs and again once it is stopped.
    const QString dir = stoppedDir = QStringLiteral(SORVANA_BINARY_DIR "/testserver-backup");
    QProcess::execute(testsupport::PrivateServerScript(), {"stop", dir});
    QDir(dir).removeRecursively();
    // The script must report 0 for the start. It writes the server's port to a file in its folder,
    // which is read next.
    QCOMPARE(QProcess::execute(testsupport::PrivateServerScript(), {"start", dir, "0", "test"}), 0);
    const int port = ReadBytes(dir + "/port").trimmed().toInt();
    QVERIFY(port > 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriverName, "stopped");
        db.setHostName("127.0.0.1");
        db.setPort(port);
        db.setUserName("root");
        db.setPassword("test");
        OpenConnection(db);
        ExecOn(db, "create database kw_henti");
        ExecOn(db, "create table kw_henti.t (x int)");
        db.close();
    }
    QSqlDatabase::removeDatabase("stopped");
    TConnectionFields fields = Fields("kw_henti");
    fields.Port = port;
    const QString folder = scratch + "/henti";
    QDir().mkpath(folder);
    TMemo memo;
    // A backup taken while the private server runs, kept as the file a restore is attempted from
    // once the server is gone.
    const QString made = RunBackup(folder + "/hidup.sql", fields, memo.Sink());
    QVERIFY(QFile::exists(made));
    // From here every attempt has to fail to connect, with error 2002.
    QProcess::execute(testsupport::PrivateServerScript(), {"stop", dir});

    memo = TMemo();
    QVERIFY_THROWS_EXCEPTION(Exception, RunBackup(folder + "/mati.sql", fields, memo.Sink()));
    QVERIFY2(memo.Lines.size() == 1 &&
                 memo.Lines[0].startsWith("Mencoba proses backup database.... Gagal: mysqldump: "
                                          "Got error: 2002"),
             qPrintable(memo.Lines.join('\n')));
    memo = TMemo();
    // The restore fails on connecting as well, before any safety backup. Its memo line carries the
    // client's ERROR 2002.
    QVERIFY_THROWS_EXCEPTION(Exception, RunRestore(made, fields, memo.Sink()));
    QVERIFY2(memo.Lines.size() == 1 &&
                 memo.Lines[0].startsWith("Mencoba proses restore database.... Gagal: ERROR 2002"),
             qPrintable(memo.Lines.join('\n')));
    // The failed backup left no file for mati.sql; only the earlier one remains.
    QCOMPARE(FilesIn(folder), QStringList{"hidup.sql.kwb"});

    const QStringList arguments = {"--host",     "127.0.0.1", "--port",     QString::number(port),
                                   "--user",     "root",      "--password", "test",
                                   "--database", "kw_henti"};
    for (const QStringList& command :
         {QStringList{"backup", folder + "/"}, QStringList{"restore", made}}) {
        const TRun run = Admin(arguments + command);
        QCOMPARE(run.Exit, 1);
        QVERIFY2(run.Out.contains("Gagal: ") && run.Out.contains("2002"), qPrintable(run.Out));
        QVERIFY(!run.Out.contains("Selesai"));
    }
    QCOMPARE(FilesIn(folder), QStringList{"hidup.sql.kwb"});
    QCOMPARE(FilesIn(temp), QStringList());
}

void TestBackup::missingTools()
{
    const QByteArray path = qgetenv("PATH");
    // With PATH empty, neither the mysql nor the mariadb names of the tools can be found.
    qputenv("PATH", "");
    TMemo memo;
    const QString base = scratch + "/tanpa-alat.sql";
    QString message;
    try {
        // No check that the call throws: message stays empty if it does not, and the check below
        // then fails.
        RunBackup(base, Fields(source), memo.Sink());
    } catch (const Exception& e) {
        message = e.Message();
    }
    // The message names the missing tool and the package that provides it.
    QVERIFY2(message.contains("mysqldump") && message.contains("mariadb-client"),
             qPrintable(message));
    QCOMPARE(memo.Lines, QStringList{"Mencoba proses backup database.... Gagal: " + message});
    // The memo is not reset, so the restore's failure is the last line and not the only one.
    QVERIFY_THROWS_EXCEPTION(Exception,
                             RunRestore(archive, Fields(source + "_salinan"), memo.Sink()));
    QVERIFY2(memo.Lines.last().contains("mariadb-client"), qPrintable(memo.Lines.last()));
    // PATH is restored before the file check, so a failing check does not leave it empty for the
    // tests that follow.
    qputenv("PATH", path);
    QVERIFY(!QFile::exists(base + ".kwb"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", "");
    // PATH is emptied only for the admin program's environment, not for this test program.
    const TRun run = Admin(AdminServer(source) + QStringList{"backup", base + ".kwb"}, kAdmin, env);
    QCOMPARE(run.Exit, 1);
    QVERIFY2(run.Err.contains("Pasang paket mariadb-client"), qPrintable(run.Err));
    QVERIFY(!QFile::exists(base + ".kwb"));
}

void TestBackup::mariadbNamesAreFoundToo()
{
    // A PATH that offers only the mariadb names of the tools.
    const QString bin = scratch + "/mariadb-only";
    QDir(bin).removeRecursively();
    QDir().mkpath(bin);
    // Symbolic links to the real mariadb tools, so the folder offers only those two names.
    for (const QString& name : {QStringLiteral("mariadb-dump"), QStringLiteral("mariadb")})
        QVERIFY(QFile::link(QStandardPaths::findExecutable(name), bin + "/" + name));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());
    TDatabaseTools tools;
    try {
        tools = FindDatabaseTools();
    } catch (const Exception& e) {
        // QFAIL returns from the test, so PATH is restored before it runs.
        qputenv("PATH", path);
        QFAIL(qPrintable(e.Message()));
    }
    // The tools are found under their mariadb names, at paths inside the link folder.
    QCOMPARE(tools.Dump, bin + "/mariadb-dump");
    QCOMPARE(tools.Client, bin + "/mariadb");
    const QString other = source + "_mariadb";
    DropDatabase(other);
    TMemo memo;
    const QString made = RunBackup(scratch + "/mariadb.sql", Fields(source), memo.Sink());
    RunRestore(made, Fields(other), memo.Sink());
    // PATH is restored before the checks, which could otherwise end the test with the link folder
    // still on it.
    qputenv("PATH", path);
    QCOMPARE(memo.Lines, (QStringList{"Mencoba proses backup database.... Selesai",
                                      "Mencoba proses restore database.... Selesai"}));
    QCOMPARE(Snapshot(other), sourceSnapshot);
    DropDatabase(other);
    QFile::remove(made);
}

void TestBackup::adminUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("text");
    // Help exits 0. Wrong argument counts and unsupported extensions exit 2, while a restore of a
    // file that does not exist exits 1.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "restore FILE";
    QTest::newRow("restore without a file") << QStringList{"restore"} << 2 << "Jumlah argumen";
    QTest::newRow("backup with two files")
        << QStringList{"backup", "a.kwb", "b.kwb"} << 2 << "Jumlah argumen";
    QTest::newRow("check with a file") << QStringList{"check", "a.kwb"} << 2 << "Jumlah argumen";
    QTest::newRow("backup to a text file")
        << QStringList{"backup", "cadangan.txt"} << 2 << "harus berakhiran .kwb";
    QTest::newRow("restore a zip")
        << QStringList{"restore", "cadangan.zip"} << 2 << "harus berakhiran .kwb atau .sql";
    QTest::newRow("restore a missing file")
        << QStringList{"restore", "/tidak/ada.kwb"} << 1 << "tidak ditemukan";
}

void TestBackup::adminUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, text);
    // Every row names a database that must never be created, whatever the arguments.
    const TRun run = Admin(AdminServer(source + "_tidak_disentuh") + arguments);
    QCOMPARE(run.Exit, exit);
    QVERIFY2((run.Out + run.Err).contains(text), qPrintable(run.Out + run.Err));
    QVERIFY(!DatabaseExists(source + "_tidak_disentuh"));
}

void TestBackup::adminBackupAndRestore()
{
    // The program in a folder of its own, with a setting.ini that names only the backup folder.
    const QString bin = scratch + "/admin-bin";
    const QString folder = scratch + "/admin-backups";
    QDir(bin).removeRecursively();
    QDir(folder).removeRecursively();
    QDir().mkpath(bin);
    QDir().mkpath(folder);
    const QString program = bin + "/sorvana-admin";
    // The copy runs from its own folder, so it reads the setting.ini written next to it and not
    // the test's one.
    QVERIFY(QFile::copy(kAdmin, program));
    TIniFile ini(bin + "/setting.ini");
    ini.WriteString("backup", "directory", folder);
    ini.UpdateFile();

    // Without a file: the backup folder, under the usual name.
    TRun run = Admin(AdminServer(source) + QStringList{"backup"}, program);
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    QCOMPARE(run.Out, QStringLiteral("Mencoba proses backup database.... Selesai\n"));
    QCOMPARE(FilesIn(folder).size(), 1);
    QVERIFY(FilesIn(folder)[0].startsWith(
        QStringLiteral("127.0.0.1_%1_%2_").arg(server.Port).arg(source)));
    // A named file.
    const QString named = scratch + "/malam.kwb";
    QFile::remove(named);
    run = Admin(AdminServer(source) + QStringList{"backup", named}, program);
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    // A file named on the command line becomes a sound archive with one member.
    QCOMPARE(VerifyArchive(named).size(), 1);

    const QString copy = source + "_admin";
    DropDatabase(copy);
    run = Admin(AdminServer(copy) + QStringList{"restore", named}, program);
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    QCOMPARE(run.Out, QStringLiteral("Mencoba proses restore database.... Selesai\n"));
    QCOMPARE(Snapshot(copy), sourceSnapshot);
    // Over an existing database: the safety backup goes to the backup folder of setting.ini.
    run = Admin(AdminServer(copy) + QStringList{"restore", named}, program);
    QVERIFY2(run.Exit == 0, qPrintable(run.Out + run.Err));
    const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Mencoba proses restore database.... Selesai"));
    QVERIFY2(lines[1].startsWith("Backup database sebelum restore: " + folder + "/") &&
                 lines[1].endsWith("_sebelum_restore.sql.kwb"),
             qPrintable(lines[1]));
    // The text after the first ": " is the safety backup's path.
    QVERIFY(QFile::exists(lines[1].section(": ", 1)));
    QCOMPARE(Snapshot(copy), sourceSnapshot);
    DropDatabase(copy);
}

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
