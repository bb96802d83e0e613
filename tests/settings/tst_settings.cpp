// The process-wide settings: the "company" and "pengingat" text formats, their parsing, the
// logo, and the workstation terminal in setting.ini.

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "IniFile.h"
#include "ReportSource.h"
#include "SettingsFixture.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

using namespace settingstest;

namespace {

// Separates the key from the value in every stored settings line.
const QString Del = QString(QChar(0x7F));

// One stored line: key, DEL, value, CR LF.
QString L(const QString& key, const QString& value)
{
    return key + Del + value + QStringLiteral("\r\n");
}

QStringList Company()
{
    // Copied into a list so QCOMPARE can print both sides on a mismatch.
    return QStringList(CompanyInfo.begin(), CompanyInfo.end());
}

QList<int> Reminders()
{
    return QList<int>(Reminder.begin(), Reminder.end());
}

// value(i) gives an empty string past the end of the list, so SetCompany({"A"}) sets the first
// field to "A" and the other four to empty.
void SetCompany(const QStringList& values)
{
    for (int i = 0; i < SetCompanyCount; ++i)
        CompanyInfo[i] = values.value(i);
}

void SetReminders(const QList<int>& values)
{
    // As with SetCompany, indexes past the end of the list become 0.
    for (int i = 0; i < SetReminderCount; ++i)
        Reminder[i] = values.value(i);
}

QByteArray Jpeg(int width, int height, bool noise, int quality)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A flat colour compresses to very few bytes.
    image.fill(QColor(200, 120, 40));
    if (noise) {
        // A fixed seed makes the noisy picture, and so its compressed size, the same on every run;
        // the OR forces each pixel opaque.
        QRandomGenerator random(417);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

QByteArray StoredValue(QSqlDatabase& db, const QString& name)
{
    QSqlQuery query(db);
    query.exec("select nilai from setting where nama='" + name + "'");
    // The "<no row>" marker keeps a missing row from comparing equal to a stored empty value.
    return query.next() ? query.value(0).toByteArray() : QByteArray("<no row>");
}

void WriteFile(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray ReadFile(const QString& fileName)
{
    QFile file(fileName);
    // A missing or unreadable file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private:
    QSqlDatabase FDb;
    TArDB* FArDB = nullptr;
    QString FIni;

private slots:
    void initTestCase()
    {
        FDb = SchemaDatabase();
        FArDB = new TArDB(this);
        // Never the real setting.ini beside the executable.
        FIni = testsupport::ScratchDir() + QStringLiteral("/setting.ini");
        // Set before any load or save, so every test reads and writes the scratch file.
        FArDB->SetSettingFile(FIni);
    }

    // Globals, the setting and terminal tables and the ini file are all reset, so each test starts
    // from nothing stored.
    void init()
    {
        CompanyInfo.fill(QString());
        Reminder.fill(0);
        LogoImage.clear();
        TerminalId = QVariant();
        TerminalName.clear();
        Exec(FDb, "delete from setting");
        Exec(FDb, "delete from terminal");
        QFile::remove(FIni);
    }

    void parseSettingValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("company");
        QTest::addColumn<QList<int>>("reminder");

        // Rows expecting old or oldRm show which array a setting name leaves alone: "company"
        // rewrites all five fields and never the reminders, "pengingat" rewrites all eight
        // reminders and never the company fields.
        const QStringList old = {"old nama", "old alamat", "old telp", "old fax", "old pimp"};
        const QStringList none = {"", "", "", "", ""};
        const QList<int> oldRm = {9, 9, 9, 9, 9, 9, 9, 9};
        const QList<int> zeros = {0, 0, 0, 0, 0, 0, 0, 0};

        QTest::newRow("company, all five")
            << "company"
            << L("Nama", "PT Sorvana") + L("Alamat", "Jl. Bandara 1") + L("Telp", "0361-1") +
                   L("Fax", "0361-2") + L("Pimpinan", "Budi")
            << QStringList{"PT Sorvana", "Jl. Bandara 1", "0361-1", "0361-2", "Budi"} << oldRm;
        QTest::newRow("company, missing lines are emptied")
            << "company" << L("Nama", "X") << QStringList{"X", "", "", "", ""} << oldRm;
        QTest::newRow("company, blank value empties all") << "company"
                                                          << " \r\n  " << none << oldRm;
        QTest::newRow("company, empty Fax")
            << "company" << L("Nama", "X") + L("Fax", "") + L("Pimpinan", "P")
            << QStringList{"X", "", "", "", "P"} << oldRm;
        // A line without a separator continues the value above it, joined with LF: "Jl. Melati 5",
        // "Blok C" and "Denpasar" become one address.
        QTest::newRow("company, multi-line address keeps every line")
            << "company"
            << L("Nama", "X") + L("Alamat", "Jl. Melati 5") + "Blok C\r\nDenpasar\r\n" +
                   L("Telp", "1")
            << QStringList{"X", "Jl. Melati 5\nBlok C\nDenpasar", "1", "", ""} << oldRm;
        // Continuation lines belong to the unknown key before them, so "lanjutan" is dropped with
        // Kota.
        QTest::newRow("company, lines after an unknown key are dropped")
            << "company" << L("Kota", "Y") + "lanjutan\r\n" + L("Nama", "X")
            << QStringList{"X", "", "", "", ""} << oldRm;
        QTest::newRow("company, key letter case ignored, unknown key ignored")
            << "Company" << L("NAMA", "X") + L("Website", "w") + L("telp", "5")
            << QStringList{"X", "", "5", "", ""} << oldRm;
        // A separator inside double quotes stays part of the value, quotes included; a single
        // quote inside a value is kept as text.
        QTest::newRow("company, quoted stretch keeps the separator")
            << "company" << L("Nama", "\"PT" + Del + "Maju\"") + L("Telp", "O'Brien")
            << QStringList{"\"PT" + Del + "Maju\"", "", "O'Brien", "", ""} << oldRm;
        // A leading single quote starts a quoted stretch that runs past the separator, so the
        // whole line is one piece with no value and Nama stays empty.
        QTest::newRow("company, quote before the separator swallows the line")
            << "company" << L("'Nama", "X") + L("Telp", "5") << QStringList{"", "", "5", "", ""}
            << oldRm;
        // Empty pieces between separators are skipped and pieces after the value are ignored, so
        // Nama, DEL, DEL, X, DEL, Y gives Nama = "X".
        QTest::newRow("company, empty pieces dropped, extra pieces ignored")
            << "company"
            << "Nama" + Del + Del + "X" + Del + "Y\r\n"
            << QStringList{"X", "", "", "", ""} << oldRm;
        // LF alone, CR alone and a missing final line end each end a line.
        QTest::newRow("company, LF and CR line ends")
            << "company"
            << "Nama" + Del + "X\nTelp" + Del + "5\rFax" + Del + "6"
            << QStringList{"X", "", "5", "6", ""} << oldRm;
        // A name other than company or pengingat changes neither array.
        QTest::newRow("other row name changes nothing")
            << "logo" << L("Nama", "X") + L("STNK", "3") << old << oldRm;

        // The reminder positions are, in order, STNK, Kir, IjinTrayek, Tera, Organda, KMGantiOli,
        // Ingatkan and TanggalKp.
        QTest::newRow("pengingat, all eight")
            << "pengingat"
            << L("STNK", "12") + L("Kir", "6") + L("IjinTrayek", "60") + L("Tera", "12") +
                   L("Organda", "1") + L("KMGantiOli", "5000") + L("Ingatkan", "2") +
                   L("TanggalKp", "24")
            << old << QList<int>{12, 6, 60, 12, 1, 5000, 2, 24};
        // Matching the setting name ignores case; "x" and "3a" are not whole numbers and give 0.
        QTest::newRow("pengingat, bad number gives 0")
            << "PENGINGAT" << L("Ingatkan", "x") + L("STNK", "12") + L("Kir", "3a") << old
            << QList<int>{12, 0, 0, 0, 0, 0, 0, 0};
        // A value beyond the int range gives 0, while a negative number is kept.
        QTest::newRow("pengingat, number beyond 32 bits gives 0")
            << "pengingat" << L("Tera", "99999999999") + L("Organda", "-1") << old
            << QList<int>{0, 0, 0, 0, -1, 0, 0, 0};
        // The key-less "3" line does not change Kir, and a company key is ignored here.
        QTest::newRow("pengingat, key-less lines and company keys ignored")
            << "pengingat" << L("Kir", "6") + "3\r\n" + L("Nama", "X") << old
            << QList<int>{0, 6, 0, 0, 0, 0, 0, 0};
        QTest::newRow("pengingat, blank value gives zeros") << "pengingat"
                                                            << "" << old << zeros;
    }

    void parseSettingValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QStringList, company);
        QFETCH(QList<int>, reminder);

        SetCompany({"old nama", "old alamat", "old telp", "old fax", "old pimp"});
        SetReminders({9, 9, 9, 9, 9, 9, 9, 9});
        ParseSettingValue(name, value);
        QCOMPARE(Company(), company);
        QCOMPARE(Reminders(), reminder);
    }

    // The stored text uses the L format in a fixed key order, writes an empty Fax line, turns the
    // LF inside the address into CR LF, and is stored as UTF-8 bytes.
    void storedFormat()
    {
        SetCompany({"PT A", "Jl. B\nKota C", "1", "", "D"});
        SetReminders({12, 6, 60, 12, 1, 5000, 2, 24});
        SaveSettings(&FDb);

        QCOMPARE(StoredValue(FDb, "company"),
                 QString(L("Nama", "PT A") + L("Alamat", "Jl. B\r\nKota C") + L("Telp", "1") +
                         L("Fax", "") + L("Pimpinan", "D"))
                     .toUtf8());
        QCOMPARE(StoredValue(FDb, "pengingat"),
                 QString(L("STNK", "12") + L("Kir", "6") + L("IjinTrayek", "60") + L("Tera", "12") +
                         L("Organda", "1") + L("KMGantiOli", "5000") + L("Ingatkan", "2") +
                         L("TanggalKp", "24"))
                     .toUtf8());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("company");
        QTest::addColumn<QList<int>>("reminder");

        QTest::newRow("plain") << QStringList{"PT Sorvana", "Jl. Bandara 1", "0361-1", "0361-2",
                                              "Budi"}
                               << QList<int>{12, 6, 60, 12, 1, 5000, 2, 24};
        QTest::newRow("quotes, backslash, non-ASCII, blanks, multi-line")
            << QStringList{"PT \"Jaya\" O'Brien \\ Sons", "Jl. O'Neil 5\nKuta\nBali", "Café – 0361",
                           "", "  Budi  "}
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
        // -1 and the largest int show the full int range survives a save and a load.
        QTest::newRow("everything empty")
            << QStringList{"", "", "", "", ""} << QList<int>{-1, 0, 0, 0, 0, 0, 0, 2147483647};
    }

    void companyDatasetGivesTextsBack_data()
    {
        QTest::addColumn<QStringList>("company");
        // Quotes, backslashes, an SQL-like fragment, non-Latin text and line breaks must all come
        // back unchanged through the dataset.
        QTest::newRow("quotes, backslash, non-Latin, multi-line")
            << QStringList{"PT \"Jaya\" O'Brien \\' OR 1=1 -- ", "Jl. O'Neil 5\nKuta\nBali",
                           "شركة 出租车 – 0361"};
        QTest::newRow("empty") << QStringList{"", "", ""};
        QTest::newRow("a long address") << QStringList{"PT Panjang", QString(5000, QChar('x')), "1"};
    }

    void companyDatasetGivesTextsBack()
    {
        // The letterhead of every printout reads the settings through the Company dataset.
        QFETCH(QStringList, company);
        // The dataset reads through FArDB's connection, so it is pointed at the test database
        // first.
        FArDB->FDBCon = FDb;
        CompanyInfo[cpNama] = company[0];
        CompanyInfo[cpAlamat] = company[1];
        CompanyInfo[cpTelp] = company[2];
        TArDataSet* query = nullptr;
        // The pointer starts null and is filled by the call; the test deletes it at the end.
        QVERIFY(RefreshCompanyDataset(query, this));
        QCOMPARE(query->FieldByName("NamaPerusahaan")->AsString(), company[0]);
        QCOMPARE(query->FieldByName("AlamatPerusahaan")->AsString(), company[1]);
        QCOMPARE(query->FieldByName("TelpPerusahaan")->AsString(), company[2]);
        // Read again after the settings changed: the new texts.
        CompanyInfo[cpNama] = QStringLiteral("PT Baru");
        RefreshCompanyDataset(query, this);
        QCOMPARE(query->FieldByName("NamaPerusahaan")->AsString(), QString("PT Baru"));
        delete query;
    }

    void roundTrip()
    {
        QFETCH(QStringList, company);
        QFETCH(QList<int>, reminder);

        SetCompany(company);
        SetReminders(reminder);
        SaveSettings(&FDb);
        // Overwritten with other values so the comparisons prove LoadSettings restored the saved
        // ones.
        SetCompany({"x", "x", "x", "x", "x"});
        SetReminders({7, 7, 7, 7, 7, 7, 7, 7});
        LoadSettings(&FDb);
        QCOMPARE(Company(), company);
        QCOMPARE(Reminders(), reminder);
    }

    void saveTwiceUpdatesRows()
    {
        SetCompany({"A"});
        SaveSettings(&FDb);
        SetCompany({"B"});
        SaveSettings(&FDb);
        // Saving twice leaves one row per name, and a logo row is written even with no logo set.
        QCOMPARE(Rows(FDb, "select nama from setting order by nama"),
                 (QStringList{"company", "logo", "pengingat"}));
        CompanyInfo.fill(QString());
        LoadSettings(&FDb);
        QCOMPARE(CompanyInfo[cpNama], QStringLiteral("B"));
    }

    void missingCompanyRowKeepsFields()
    {
        // Only a pengingat row exists; the company fields must keep their values while Kir is
        // still read.
        Exec(FDb, "insert into setting values ('pengingat', '" + L("Kir", "6") + "')");
        SetCompany({"A", "B", "C", "D", "E"});
        LoadSettings(&FDb);
        QCOMPARE(Company(), (QStringList{"A", "B", "C", "D", "E"}));
        QCOMPARE(Reminder[rmKir], 6);
    }

    void logoRoundTrip()
    {
        // A small picture is stored byte for byte and read back unchanged.
        const QByteArray logo = Jpeg(40, 30, false, 90);
        LogoImage = logo;
        SaveSettings(&FDb);
        QCOMPARE(StoredValue(FDb, "logo"), logo);
        LogoImage.clear();
        LoadSettings(&FDb);
        QCOMPARE(LogoImage, logo);
    }

    void emptyLogoIsStoredEmptyAndKeepsLoadedLogo()
    {
        LogoImage = Jpeg(20, 20, false, 90);
        SaveSettings(&FDb);
        LogoImage.clear();
        SaveSettings(&FDb);
        // An empty logo is stored as an empty value, and loading that empty value leaves the
        // in-memory logo as it was.
        QCOMPARE(StoredValue(FDb, "logo"), QByteArray());
        LogoImage = "kept";
        LoadSettings(&FDb);
        QCOMPARE(LogoImage, QByteArray("kept"));
    }

    void largeLogoIsShrunkToFit()
    {
        // Noise at the highest quality keeps the JPEG above MaxLogoBytes before saving.
        const QByteArray big = Jpeg(400, 300, true, 100);
        QVERIFY(big.size() > MaxLogoBytes);
        LogoImage = big;
        SaveSettings(&FDb);

        const QByteArray stored = StoredValue(FDb, "logo");
        QVERIFY(stored.size() <= MaxLogoBytes);
        // The shrunk picture is also written back into LogoImage, so memory and table hold the
        // same bytes.
        QCOMPARE(LogoImage, stored);
        const QImage image = QImage::fromData(stored, "JPEG");
        QVERIFY(!image.isNull());
        // Same proportions, give or take the rounding of each scaling step.
        QVERIFY(qAbs(image.width() * 3 - image.height() * 4) <= 8);
    }

    void oversizedNonPictureChangesNothing()
    {
        SetCompany({"A"});
        // Bytes that are no picture and exceed the limit cannot be shrunk; the save must throw
        // before any setting row is written.
        LogoImage = QByteArray(MaxLogoBytes + 1, 'x');
        QVERIFY_THROWS_EXCEPTION(Exception, SaveSettings(&FDb));
        QVERIFY(Rows(FDb, "select nama from setting").isEmpty());
    }

    void loadTerminal_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QVariant>("terminalId");
        QTest::addColumn<QString>("terminalName");

        // The id is matched ignoring the case of the section and key, and the name comes from the
        // terminal table, not from NamaTerminal in the file.
        QTest::newRow("existing terminal")
            << QByteArray("[Terminal]\r\nIDTerminal=2\r\nNamaTerminal=lain\r\n") << QVariant(2)
            << "Kedatangan";
        QTest::newRow("key in other letter case")
            << QByteArray("[terminal]\r\nidterminal=2\r\n") << QVariant(2) << "Kedatangan";
        // An id with no terminal row gives a null id and an empty name.
        QTest::newRow("deleted terminal gives Null")
            << QByteArray("[Terminal]\r\nIdTerminal=7\r\n") << QVariant() << "";
        // With no key, or no file at all, the id becomes null while the name keeps its previous
        // value.
        QTest::newRow("no key: Null, name kept")
            << QByteArray("[database]\r\nserver=x\r\n") << QVariant() << "old";
        QTest::newRow("no file: Null, name kept") << QByteArray() << QVariant() << "old";
    }

    void loadTerminal()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QVariant, terminalId);
        QFETCH(QString, terminalName);

        Exec(FDb, "insert into terminal (idterminal, nama) values (2, 'Kedatangan')");
        if (!ini.isEmpty()) WriteFile(FIni, ini);
        // Preset values show which of the two fields the load overwrites.
        TerminalId = 99;
        TerminalName = "old";
        LoadSettings(&FDb);
        QCOMPARE(TerminalId, terminalId);
        QCOMPARE(TerminalName, terminalName);
    }

    void nonNumericTerminalIsRefused()
    {
        // A non-numeric id must make the load throw rather than reach a query.
        WriteFile(FIni, "[Terminal]\r\nIdTerminal=1 or 1=1\r\n");
        QVERIFY_THROWS_EXCEPTION(Exception, LoadSettings(&FDb));
    }

    void saveTerminal()
    {
        Exec(FDb, "insert into terminal (idterminal, nama) values (5, 'Keberangkatan')");
        WriteFile(FIni, "[database]\r\nserver=db1\r\n[Terminal]\r\nIdTerminal=3\r\n");
        TerminalId = 5;
        TerminalName = "Keberangkatan";
        SaveSettings(&FDb);
        // The save writes IDTerminal and NamaTerminal into the Terminal section and keeps the
        // database section.
        QVERIFY(ReadFile(FIni).contains("IDTerminal=5"));
        QCOMPARE(TIniFile(FIni).ReadString("Terminal", "NamaTerminal"),
                 QStringLiteral("Keberangkatan"));

        TerminalId = QVariant();
        TerminalName = "x";
        LoadSettings(&FDb);
        QCOMPARE(TerminalId, QVariant(5));
        QCOMPARE(TerminalName, QStringLiteral("Keberangkatan"));
    }

    void noTerminalRemovesTheKey()
    {
        WriteFile(FIni, "[database]\r\nserver=db1\r\n[Terminal]\r\nidterminal=3\r\n"
                        "NamaTerminal=Lama\r\n");
        TerminalId = QVariant();
        TerminalName = "Lama";
        // A null terminal removes both terminal keys and leaves other sections in place.
        SaveSettings(&FDb);

        const TIniFile ini(FIni);
        QVERIFY(!ini.ValueExists("Terminal", "IdTerminal"));
        QVERIFY(!ini.ValueExists("Terminal", "NamaTerminal"));
        QCOMPARE(ini.ReadString("database", "server"), QStringLiteral("db1"));

        TerminalName = "still";
        LoadSettings(&FDb);
        QVERIFY(TerminalId.isNull());
    }

    void failedSaveLeavesIniUntouched()
    {
        const QByteArray before = "[Terminal]\r\nIdTerminal=3\r\n";
        WriteFile(FIni, before);
        TerminalId = 5;
        Exec(FDb, "rename table setting to setting_away");
        // The guard restores the table even when a check fails; the ini bytes must stay exactly as
        // written when the database save fails.
        auto restore = qScopeGuard([this] { Exec(FDb, "rename table setting_away to setting"); });
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveSettings(&FDb));
        QCOMPARE(ReadFile(FIni), before);
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
