/*
 * Tests TArDB against the run's server. One fixture database holds a parent and child table linked
 * by a foreign key, plus a one-row table covering several column types. The tests cover the INI
 * settings file, GetValue's conversion codes, the server clock, the translation of database errors
 * into warnings, failed connects, and reconnecting after a server restart. FDB is shared by every
 * test, so a test that points it at another settings file switches it back to setting.ini.
 */
#include "ArDBModule.h"
#include "IniFile.h"
#include "ScriptedMessages.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace testsupport;

class TestArDB : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void settingRoundTrip();
    void settingKeepsOtherSectionsAndIgnoresCase();
    void settingMissingFileOrDatabaseName();
    void unwritableSettingFileReportsAnError();
    void getValueCodes_data();
    void getValueCodes();
    void getValueSeveralColumnsAndNoRows();
    void getValueErrorKeepsDefault();
    void serverTimeFollowsTheServer();
    void translateErrors_data();
    void translateErrors();
    void nonDatabaseErrorsAreNotTranslated();
    void connectFailures_data();
    void connectFailures();
    void serverRestartReconnects();

private:
    // Every settings file lives in this program's scratch folder, which is emptied on first use.
    QString IniPath(const QString& name) const { return QDir(ScratchDir()).filePath(name); }
    TArDB* FDB = nullptr;
    ServerInfo FServer;
    QString FDatabase;
};

void TestArDB::initTestCase()
{
    FServer = Server();
    FDatabase = DatabaseNameForThisProgram();
    // The fixture is built through its own "fixture" connection, so FDB only connects once the
    // tables exist.
    QSqlDatabase fixture = FreshDatabase(FDatabase, "fixture");
    // induk has ids 1 and 2, and row 10 of anak refers to id 1. translateErrors relies on this for
    // its duplicate key, in-use delete and row-count checks.
    ExecOn(fixture, "CREATE TABLE induk (id INT PRIMARY KEY, nama VARCHAR(10) NOT NULL) ENGINE=InnoDB");
    ExecOn(fixture, "CREATE TABLE anak (id INT PRIMARY KEY, idinduk INT, "
                    "FOREIGN KEY (idinduk) REFERENCES induk(id)) ENGINE=InnoDB");
    ExecOn(fixture, "INSERT INTO induk VALUES (1, 'satu'), (2, 'dua')");
    ExecOn(fixture, "INSERT INTO anak VALUES (10, 1)");
    ExecOn(fixture, "CREATE TABLE nilai (s VARCHAR(20), i INT, d DECIMAL(19,4), b TINYINT(1), "
                    "t DATETIME, j TIME, n INT)");
    // nilai has a single row, so each GetValue on it reads exactly one value. Column n is NULL,
    // for the null-conversion rows.
    ExecOn(fixture, "INSERT INTO nilai VALUES ('teks', 42, 12500.5, 1, '2016-01-05 07:08:09', "
                    "'13:45:07', NULL)");
    FDB = new TArDB;
    FDB->SetSettingFile(IniPath("setting.ini"));
    QVERIFY(FDB->ConnectTo(FServer.Host, FServer.User, FServer.Password, FDatabase, FServer.Port));
}

void TestArDB::cleanupTestCase() { delete FDB; }

void TestArDB::settingRoundTrip()
{
    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "roundtrip");
    con.setHostName("server-kasir");
    con.setUserName("kasir");
    // The password contains spaces and symbols, to show that they survive the save and load.
    con.setPassword("r4hasia!~ kopi");
    con.setDatabaseName("kw_taksi");
    con.setPort(3307);
    const QString file = IniPath("roundtrip.ini");
    QFile::remove(file);
    FDB->SaveSetting(file, "database", &con);

    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The password must not appear as plain text; it is written through InvertBytes, and the file
    // uses CRLF line endings.
    QVERIFY(!bytes.contains("r4hasia"));
    QVERIFY(bytes.contains("password=" + InvertBytes("r4hasia!~ kopi")));
    QVERIFY(bytes.contains("\r\n"));

    QSqlDatabase back = QSqlDatabase::addDatabase(kDriverName, "roundtrip2");
    // LoadSetting reads the current settings file, so it is switched to the saved file and then
    // restored for the tests that follow.
    FDB->SetSettingFile(file);
    QVERIFY(FDB->LoadSetting("database", &back));
    FDB->SetSettingFile(IniPath("setting.ini"));
    QCOMPARE(back.hostName(), QString("server-kasir"));
    QCOMPARE(back.userName(), QString("kasir"));
    QCOMPARE(back.password(), QString("r4hasia!~ kopi"));
    QCOMPARE(back.databaseName(), QString("kw_taksi"));
    QCOMPARE(back.port(), 3307);
}

void TestArDB::settingKeepsOtherSectionsAndIgnoresCase()
{
    const QString file = IniPath("mixed.ini");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The file mixes upper and lower case section and key names, has a comment line, and leaves
    // out the port.
    out.write("; catatan\r\n[Terminal]\r\nIdTerminal=3\r\nNamaTerminal=T1\r\n\r\n"
              "[DATABASE]\r\nSERVER=lama\r\nDatabaseName=kw_taksi\r\nlain=tetap\r\n"
              "[backup]\r\ndirectory=/cadangan\r\n");
    out.close();
    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "mixed");
    FDB->SetSettingFile(file);
    QVERIFY(FDB->LoadSetting("database", &con));
    QCOMPARE(con.hostName(), QString("lama"));
    // With no port key, loading gives kDefaultPort.
    QCOMPARE(con.port(), kDefaultPort);
    con.setHostName("baru");
    // An empty file name saves to the current settings file, here mixed.ini.
    FDB->SaveSetting(QString(), "database", &con);
    FDB->SetSettingFile(IniPath("setting.ini"));

    TIniFile ini(file);
    // Reading back with a different case in each name checks that lookups ignore case, and that
    // the other sections and keys were kept.
    QCOMPARE(ini.ReadString("terminal", "idterminal"), QString("3"));
    QCOMPARE(ini.ReadString("database", "lain"), QString("tetap"));
    QCOMPARE(ini.ReadString("Database", "server"), QString("baru"));
    QCOMPARE(ini.ReadString("backup", "directory"), QString("/cadangan"));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    // The existing key line was replaced, not a second one added.
    QCOMPARE(text.toLower().count("server="), 1);
    QVERIFY(text.toLower().contains("server=baru\r\n"));
    QVERIFY(text.startsWith("; catatan\r\n"));
}

void TestArDB::settingMissingFileOrDatabaseName()
{
    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "missing");
    // Port 1 is set first, so the checks below show that a failed load still resets the port.
    con.setPort(1);
    FDB->SetSettingFile(IniPath("tidak-ada.ini"));
    // A missing file makes LoadSetting return false.
    QVERIFY(!FDB->LoadSetting("database", &con));
    QCOMPARE(con.port(), kDefaultPort);

    const QString file = IniPath("nodb.ini");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // This file has no databasename key, so loading fails even though a server is given.
    out.write("[database]\nserver=localhost\nport=abc\n");
    out.close();
    FDB->SetSettingFile(file);
    QVERIFY(!FDB->LoadSetting("database", &con));
    QCOMPARE(con.port(), kDefaultPort); // a bad number gives the default
    FDB->SetSettingFile(IniPath("setting.ini"));
}

void TestArDB::unwritableSettingFileReportsAnError()
{
    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "unwritable");
    // The folder path does not exist, so saving must throw rather than fail silently.
    QVERIFY_THROWS_EXCEPTION(Exception,
                             FDB->SaveSetting(IniPath("tidak/ada/folder/setting.ini"), "database", &con));
}

void TestArDB::getValueCodes_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("expected");
    // Each row pairs a column of nilai with a GetValue code and the value expected from the row
    // tag's conversion. Code 32 returns the value as stored, so an invalid expected value there
    // stands for a NULL result.
    QTest::newRow("string") << "s" << 1 << QVariant(QString("teks"));
    QTest::newRow("int as string") << "i" << 1 << QVariant(QString("42"));
    QTest::newRow("integer") << "i" << 3 << QVariant(42);
    QTest::newRow("large") << "i" << 25 << QVariant(42);
    QTest::newRow("boolean") << "b" << 5 << QVariant(true);
    QTest::newRow("currency") << "d" << 7 << QVariant(12500.5);
    QTest::newRow("datetime") << "t" << 11 << QVariant(QDateTime(QDate(2016, 1, 5), QTime(7, 8, 9)));
    // A TIME column comes back as a date-time on 1899-12-30, with the time of day kept.
    QTest::newRow("time") << "j" << 10 << QVariant(QDateTime(QDate(1899, 12, 30), QTime(13, 45, 7)));
    QTest::newRow("null as string") << "n" << 1 << QVariant(QString());
    QTest::newRow("null as integer") << "n" << 3 << QVariant(0);
    QTest::newRow("null as date") << "n" << 11 << QVariant(DateTimeZero());
    QTest::newRow("null as stored") << "n" << 32 << QVariant();
    QTest::newRow("stored") << "i" << 32 << QVariant(42);
}

void TestArDB::getValueCodes()
{
    QFETCH(QString, column);
    QFETCH(int, code);
    QFETCH(QVariant, expected);
    const QVariant value = FDB->GetValue("SELECT " + column + " FROM nilai", code);
    if (!expected.isValid()) {
        QVERIFY(value.isNull());
        return;
    }
    // Doubles and date-times are compared as such, and everything else as text, so the integer
    // width chosen for the variant does not matter.
    if (expected.typeId() == QMetaType::Double) QCOMPARE(value.toDouble(), expected.toDouble());
    else if (expected.typeId() == QMetaType::QDateTime) QCOMPARE(value.toDateTime(), expected.toDateTime());
    else QCOMPARE(value.toString(), expected.toString());
    // Every row except the stored NULL must give a non-null variant. A NULL column is therefore
    // turned into the code's empty value, for example 0 for code 3.
    QCOMPARE(value.isNull(), false);
}

void TestArDB::getValueSeveralColumnsAndNoRows()
{
    // With several columns, code 32 returns the whole row as a list with the NULL kept.
    const QVariant row = FDB->GetValue("SELECT s, i, n FROM nilai", 32);
    QCOMPARE(row.typeId(), QMetaType::QVariantList);
    const QVariantList list = row.toList();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0].toString(), QString("teks"));
    QCOMPARE(list[1].toInt(), 42);
    QVERIFY(list[2].isNull());

    QVariant value;
    // When no row is found the overload returns false and sets the code's empty value: an empty
    // string, DateTimeZero or a null variant.
    QVERIFY(!FDB->GetValue("SELECT s FROM nilai WHERE 1=0", 1, value));
    QCOMPARE(value, QVariant(QString()));
    QVERIFY(!FDB->GetValue("SELECT t FROM nilai WHERE 1=0", 11, value));
    QCOMPARE(value.toDateTime(), DateTimeZero());
    QVERIFY(!FDB->GetValue("SELECT i FROM nilai WHERE 1=0", 32, value));
    QVERIFY(value.isNull());
}

void TestArDB::getValueErrorKeepsDefault()
{
    QVariant value = 99;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDB->GetValue("SELECT x FROM tidakada", 3, value));
    // The output value was set to the empty value for code 3 before the failing query threw, so
    // the 99 passed in is gone.
    QCOMPARE(value, QVariant(0));
}

void TestArDB::serverTimeFollowsTheServer()
{
    const QDateTime server = FDB->GetValue("SELECT current_timestamp", 11).toDateTime();
    // A wrong clock is set first, so the refresh has to fetch the server's time rather than keep
    // the local value.
    FDB->SetServerTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    QVERIFY(qAbs(FDB->RefreshServerTime().secsTo(server)) <= 2);
    const QDateTime before = FDB->ServerTime();
    // QTRY polls for up to 3 seconds, showing that ServerTime keeps advancing between refreshes
    // rather than standing still.
    QTRY_VERIFY_WITH_TIMEOUT(FDB->ServerTime() >= before.addSecs(1), 3000);
}

void TestArDB::translateErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Error numbers 1048, 1062 and 1451 get their own texts. Any other error gets the general text
    // with the server's message and its code, and %1 stands for this program's database name.
    QTest::newRow("1048 not null") << "INSERT INTO induk VALUES (5, NULL)"
                                   << "Data masih kosong\r\nPesan : Column 'nama' cannot be null";
    QTest::newRow("1062 duplicate") << "INSERT INTO induk VALUES (1, 'x')"
                                    << "Terjadi duplikasi data\r\nPesan : Duplicate entry '1' for key 'PRIMARY'";
    QTest::newRow("1451 in use") << "DELETE FROM induk WHERE id = 1"
                                 << "Data tidak dapat dihapus karena sudah digunakan dalam proses";
    QTest::newRow("other") << "SELECT * FROM tidakada"
                           << "Terjadi kesalahan \r\nPesan : Table '%1.tidakada' doesn't exist\r\nKode : 1146";
}

void TestArDB::translateErrors()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    // Installed for this row only; its destructor restores the previous service when the row ends.
    TScriptedMessages messages;
    try {
        ExecSQL(sql);
        QFAIL("the statement should fail");
    } catch (const std::exception& e) {
        // A database error must be recognised (true), and reported as exactly one warning.
        QVERIFY(TranslateDBError(this, e));
    }
    QCOMPARE(messages.Shown.size(), 1);
    QCOMPARE(messages.Shown[0].Kind, QString("warning"));
    QCOMPARE(messages.Shown[0].Text, QString(message).replace("%1", FDatabase));
    // The failing statement changed nothing.
    QCOMPARE(FDB->GetValue("SELECT COUNT(*) FROM induk", 3).toInt(), 2);
}

void TestArDB::nonDatabaseErrorsAreNotTranslated()
{
    TScriptedMessages messages;
    // A non-database exception gives false and shows nothing.
    QVERIFY(!TranslateDBError(this, Exception("bukan database")));
    QCOMPARE(messages.Shown.size(), 0);
    ReportException(this, Exception("Pesan biasa"));
    // EAbort shows nothing, which is why three reports give only two texts.
    ReportException(this, EAbort());
    ReportException(this, EDatabaseError(0, "Kesalahan lapisan data"));
    QCOMPARE(messages.Texts(), QStringList({"Pesan biasa",
                                            "Terjadi kesalahan \r\nPesan : Kesalahan lapisan data"}));
}

void TestArDB::connectFailures_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // Port 0 means the run's server port, so only the password is wrong. Port 1 has no server
    // expected on it, so the connect is refused. The localhost row checks that this name is also
    // reported as a failed connect.
    QTest::newRow("wrong password") << "127.0.0.1" << 0 << "salah" << "Terjadi kesalahan";
    QTest::newRow("refused") << "127.0.0.1" << 1 << "test" << "Tidak dapat terkonesi dengan database";
    QTest::newRow("localhost over tcp") << "localhost" << 1 << "test"
                                        << "Tidak dapat terkonesi dengan database";
}

void TestArDB::connectFailures()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, password);
    QFETCH(QString, message);
    TScriptedMessages messages;
    // The data tag makes the connection name different for each row.
    QSqlDatabase con =
        QSqlDatabase::addDatabase(kDriverName, QString("failing ") + QTest::currentDataTag());
    try {
        // The separate connection is passed in, so the failure must leave FDB's main connection
        // open.
        FDB->ConnectTo(host, FServer.User, password, FDatabase, port ? port : FServer.Port, &con);
        QFAIL("the connection should fail");
    } catch (const std::exception& e) {
        QVERIFY(TranslateDBError(this, e, &con));
    }
    QVERIFY(!con.isOpen());
    // Only the start of the text is compared, because the rest comes from the server or driver;
    // the full text is printed on failure.
    QVERIFY2(messages.LastText().startsWith(message), qPrintable(messages.LastText()));
    // The main connection is untouched.
    QVERIFY(FDB->Connected());
}

void TestArDB::serverRestartReconnects()
{
    // A server of its own, so that the shared test server keeps running for other tests.
    const QString dir = QDir(ScratchDir()).filePath("restart");
    // Runs the launcher script and waits up to a minute for it. Each start or stop has finished
    // before the next step.
    auto server = [&](const QStringList& args) {
        QProcess p;
        p.start(PrivateServerScript(), args);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    };
    // The port comes from the port file the script writes into the server's folder.
    server({"start", dir, "0", "test"});
    QFile portFile(dir + "/port");
    QVERIFY(portFile.open(QIODevice::ReadOnly));
    const int port = portFile.readAll().trimmed().toInt();
    portFile.close();

    TScriptedMessages messages;
    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "restart");
    QVERIFY(FDB->ConnectTo("127.0.0.1", "root", "test", "mysql", port, &con));
    QVERIFY(ExecSQL("SELECT 1", &con));

    server({"stop", dir});
    // Restarting on the same port keeps con's host and port valid, so only the lost session can
    // make the next statement fail.
    server({"start", dir, QString::number(port), "test"});

    // The first statement after the restart fails as a lost connection and reconnects.
    try {
        ExecSQL("SELECT 1", &con);
        QFAIL("the first statement after a restart should fail");
    } catch (const std::exception& e) {
        QVERIFY(TranslateDBError(this, e, &con));
    }
    // TranslateDBError shows the reconnect message, and the next statement on con succeeds without
    // any other call.
    QCOMPARE(messages.LastText(), QString("Database terputus, sedang mencoba koneksi ulang"));
    QVERIFY(ExecSQL("SELECT 1", &con));

    // With the server down the reconnect fails and the connection stays closed ...
    server({"stop", dir});
    try {
        ExecSQL("SELECT 1", &con);
        QFAIL("a statement on a stopped server should fail");
    } catch (const std::exception& e) {
        QVERIFY(TranslateDBError(this, e, &con));
    }
    // A failed reconnect leaves con closed rather than half-open.
    QVERIFY(!con.isOpen());
    // ... and the next connect works again once the server is back.
    server({"start", dir, QString::number(port), "test"});
    // Connect reopens con with the settings it already holds.
    QVERIFY(FDB->Connect(&con));
    QVERIFY(ExecSQL("SELECT 1", &con));
    con.close();
    server({"stop", dir});
}

QTEST_MAIN(TestArDB)
#include "tst_ardb.moc"
