// Where settings, templates and backups are looked up and written: a portable program folder
// against an installed one (bin beside share/sorvana), with the user's folders from
// temporary XDG_CONFIG_HOME and XDG_DATA_HOME and the workstation's folder in a temporary
// place too.

#include "ArDBModule.h"
#include "IniFile.h"
#include "Locations.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Each test gets a new temporary root, holding a portable and an installed program layout and a
// workstation folder, with the XDG variables pointed inside it.
class TestLocations : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init before each test slot and cleanup after it.
    void init();
    void cleanup();
    void userFoldersFromTheEnvironment_data();
    void userFoldersFromTheEnvironment();
    void settingFileOrder_data();
    void settingFileOrder();
    void userKeysOverTheWorkstationsAndSavedToTheUser();
    void deletedKeyStaysHiddenFromTheWorkstationsFile();
    void templateOrder_data();
    void templateOrder();
    void backupFolder();

private:
    // The locations of a program in root/<layout>/bin; "installed" has share/sorvana/report
    // beside bin.
    TLocations Program(const QString& layout) const;
    QString Path(const QString& relative) const { return FRoot->filePath(relative); }
    void Write(const QString& relative, const QByteArray& text) const;

    // Made anew by init and released by cleanup, so each test starts from an empty tree.
    std::unique_ptr<QTemporaryDir> FRoot;
    // The XDG variables as they were before init changed them, put back by cleanup; an unset
    // variable is saved as empty.
    QByteArray FOldConfig, FOldData;
};

// The installed layout has share/sorvana/report beside bin and the portable one has report inside
// bin; the tests expect Installed() to tell the two apart.
void TestLocations::init()
{
    FRoot = std::make_unique<QTemporaryDir>();
    QVERIFY(FRoot->isValid());
    QDir().mkpath(Path("portable/bin/report"));
    QDir().mkpath(Path("installed/bin"));
    QDir().mkpath(Path("installed/share/sorvana/report"));
    QDir().mkpath(Path("etc/sorvana"));
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    FOldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    qputenv("XDG_DATA_HOME", Path("data").toUtf8());
}

void TestLocations::cleanup()
{
    qputenv("XDG_CONFIG_HOME", FOldConfig);
    qputenv("XDG_DATA_HOME", FOldData);
    FRoot.reset();
}

// SystemConfigDir is pointed at the temporary etc/sorvana, so the workstation's file is read and
// written only inside the test tree.
TLocations TestLocations::Program(const QString& layout) const
{
    TLocations places = TLocations::ForProgram(Path(layout + "/bin"));
    places.SystemConfigDir = Path("etc/sorvana");
    return places;
}

// Parent folders are made first, so any relative path can be written; a failed open marks the test
// failed.
void TestLocations::Write(const QString& relative, const QByteArray& text) const
{
    QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
    QFile file(Path(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// An absolute value is used as it is for both ConfigHome and DataHome. A relative or empty value
// falls back to .config and .local/share under the home folder.
void TestLocations::userFoldersFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("used");
    QTest::newRow("absolute") << QByteArray("/srv/kasir/conf") << true;
    // The base directory specification says relative paths are to be ignored.
    QTest::newRow("relative") << QByteArray("conf") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestLocations::userFoldersFromTheEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, used);
    qputenv("XDG_CONFIG_HOME", value);
    qputenv("XDG_DATA_HOME", value);
    const TLocations places = TLocations::ForProgram(Path("installed/bin"));
    QCOMPARE(places.ConfigHome, used ? QString(value) : QDir::homePath() + "/.config");
    QCOMPARE(places.DataHome, used ? QString(value) : QDir::homePath() + "/.local/share");
    // InstalledDataDir comes from the program's folder, whatever the variables hold.
    QCOMPARE(places.InstalledDataDir, Path("installed/share/sorvana"));
}

// Rows say which files exist and which files should be primary and below. In the installed layout,
// the user's file is primary even before it exists, with the workstation's file below it. A file
// beside the program, or any portable layout, is used alone, and SystemSettingFile is then empty.
void TestLocations::settingFileOrder_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("present"); // files made before the look-up
    QTest::addColumn<QString>("primary");     // read first and written
    QTest::addColumn<QString>("below");       // read for keys the primary lacks

    const QString beside = "installed/bin/setting.ini";
    const QString user = "config/sorvana/setting.ini";
    const QString system = "etc/sorvana/setting.ini";
    QTest::newRow("installed: the user's over the workstation's")
        << "installed" << QStringList{user, system} << user << system;
    QTest::newRow("installed: only the workstation's, saving makes the user's")
        << "installed" << QStringList{system} << user << system;
    QTest::newRow("installed: none yet") << "installed" << QStringList{} << user << system;
    QTest::newRow("installed: beside the program wins alone")
        << "installed" << QStringList{beside, user, system} << beside << QString();
    QTest::newRow("portable: beside the program, the user's folders unread")
        << "portable" << QStringList{user, system} << "portable/bin/setting.ini" << QString();
    QTest::newRow("portable: beside the program even before it exists")
        << "portable" << QStringList{} << "portable/bin/setting.ini" << QString();
}

void TestLocations::settingFileOrder()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, present);
    QFETCH(QString, primary);
    QFETCH(QString, below);
    // Every file made gets the same database section, since only which files exist matters here.
    for (const QString& file : present)
        Write(file, "[database]\r\nserver=x\r\n");
    const TLocations places = Program(layout);
    QCOMPARE(places.Installed(), layout == QLatin1String("installed"));
    QCOMPARE(places.SettingFile(), Path(primary));
    QCOMPARE(places.SystemSettingFile(), below.isEmpty() ? QString() : Path(below));
}

// The workstation's file holds the password inverted by InvertBytes, and LoadSetting hands it to
// the connection in clear. Keys are merged one by one: the user's server wins and the rest come
// from below.
void TestLocations::userKeysOverTheWorkstationsAndSavedToTheUser()
{
    const QByteArray workstation = "; set once by the administrator\r\n[database]\r\n"
                                   "server=pusat\r\nusername=kasir\r\ndatabasename=kw_taksi\r\n"
                                   "port=3307\r\npassword=" +
                                   InvertBytes("rahasia") + "\r\n";
    Write("etc/sorvana/setting.ini", workstation);
    Write("config/sorvana/setting.ini", "[database]\r\nserver=cadangan\r\n");
    TArDB module;
    module.SetLocations(Program("installed"));

    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "layers");
    QVERIFY(module.LoadSetting("database", &con));
    QCOMPARE(con.hostName(), QString("cadangan")); // the user's key
    QCOMPARE(con.userName(), QString("kasir"));    // the others from the workstation's file
    QCOMPARE(con.password(), QString("rahasia"));
    QCOMPARE(con.port(), 3307);

    // A user without a settings folder yet: saving makes it, and only the user's file changes.
    QVERIFY(QDir(Path("config")).removeRecursively());
    QVERIFY(module.LoadSetting("database", &con));
    QCOMPARE(con.hostName(), QString("pusat"));
    con.setDatabaseName("kw_taksi2");
    // SaveSetting writes only the primary file; the check that follows compares every byte of the
    // workstation's file, its comment line included.
    module.SaveSetting(QString(), "database", &con);
    QCOMPARE(TIniFile(Path("config/sorvana/setting.ini")).ReadString("database", "databasename"),
             QString("kw_taksi2"));
    QFile system(Path("etc/sorvana/setting.ini"));
    QVERIFY(system.open(QIODevice::ReadOnly));
    QCOMPARE(system.readAll(), workstation);
    QSqlDatabase back = QSqlDatabase::addDatabase(kDriverName, "layers2");
    // A new connection reads the saved database name from the user's file and still gets the
    // password from the workstation's file.
    QVERIFY(module.LoadSetting("database", &back));
    QCOMPARE(back.databaseName(), QString("kw_taksi2"));
    QCOMPARE(back.password(), QString("rahasia"));
}

// Deleting a key in the merged view hides it: after UpdateFile, a later Settings() finds neither
// key, though the workstation's file still has both. ReadString then returns empty rather than its
// default, so a deleted key reads differently from one never set.
void TestLocations::deletedKeyStaysHiddenFromTheWorkstationsFile()
{
    Write("etc/sorvana/setting.ini", "[Terminal]\r\nIDTerminal=4\r\nNamaTerminal=T4\r\n");
    Write("config/sorvana/setting.ini", "[Terminal]\r\nIDTerminal=2\r\n");
    TArDB module;
    module.SetLocations(Program("installed"));
    TIniFile ini = module.Settings();
    // Section and key names match regardless of case.
    QCOMPARE(ini.ReadString("terminal", "idterminal"), QString("2"));
    ini.DeleteKey("Terminal", "IDTerminal");
    ini.DeleteKey("Terminal", "NamaTerminal");
    ini.UpdateFile();
    const TIniFile again = module.Settings();
    QCOMPARE(again.ReadString("terminal", "idterminal", "-"), QString());
    QCOMPARE(again.ReadString("terminal", "namaterminal", "-"), QString());
    // A key only the user's file has goes as before.
    TIniFile own = module.Settings();
    own.WriteString("backup", "directory", "/cadangan");
    own.DeleteKey("backup", "directory");
    QVERIFY(!own.ValueExists("backup", "directory"));
}

// file is the path a screen asks for, read is the path actually opened, and saved is where edits
// go. In the installed layout, a shipped template is read from share unless the user's data folder
// holds a copy, and saving it goes to that copy. A template outside the report folders, or any
// portable one, is read and saved where it is.
void TestLocations::templateOrder_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("userCopy");
    QTest::addColumn<QString>("file"); // as a screen names it
    QTest::addColumn<QString>("read"); // relative to the temporary root; "" = file
    QTest::addColumn<QString>("saved");

    const QString shipped = "installed/share/sorvana/report/NotaSewa.fr3";
    const QString own = "data/sorvana/report/NotaSewa.fr3";
    QTest::newRow("installed, shipped only") << "installed" << false << shipped << shipped << own;
    QTest::newRow("installed, the user's copy wins")
        << "installed" << true << shipped << own << own;
    QTest::newRow("installed, a template from elsewhere")
        << "installed" << true << "lain/NotaSewa.fr3"
        << "lain/NotaSewa.fr3"
        << "lain/NotaSewa.fr3";
    QTest::newRow("portable, beside the program")
        << "portable" << true << "portable/bin/report/NotaSewa.fr3"
        << "portable/bin/report/NotaSewa.fr3"
        << "portable/bin/report/NotaSewa.fr3";
}

// The user's copy is written before TLocations is built, so TemplateFile can find it.
void TestLocations::templateOrder()
{
    QFETCH(QString, layout);
    QFETCH(bool, userCopy);
    QFETCH(QString, file);
    QFETCH(QString, read);
    QFETCH(QString, saved);
    if (userCopy) Write("data/sorvana/report/NotaSewa.fr3", "<report/>");
    const TLocations places = Program(layout);
    QCOMPARE(places.ReportDir(),
             Path(layout == QLatin1String("installed") ? "installed/share/sorvana/report"
                                                       : "portable/bin/report"));
    QCOMPARE(places.TemplateFile(Path(file)), Path(read));
    QCOMPARE(places.TemplateSaveFile(Path(file)), Path(saved));
}

// A portable program keeps backups beside itself and an installed one under the user's data
// folder. Once SetSettingFile names a file, the default backup folder follows that file's folder
// and Settings reads that file.
void TestLocations::backupFolder()
{
    QCOMPARE(Program("portable").BackupDir(), Path("portable/bin"));
    QCOMPARE(Program("installed").BackupDir(), Path("data/sorvana/backup"));

    TArDB module;
    module.SetLocations(Program("installed"));
    QCOMPARE(module.DefaultBackupFolder(), Path("data/sorvana/backup"));
    // A settings file that was set keeps the folder beside it, as before.
    module.SetSettingFile(Path("etc/sorvana/setting.ini"));
    QCOMPARE(module.DefaultBackupFolder(), Path("etc/sorvana"));
    QCOMPARE(module.Settings().FileName(), Path("etc/sorvana/setting.ini"));
}

// QTEST_GUILESS_MAIN runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestLocations)
#include "tst_locations.moc"
