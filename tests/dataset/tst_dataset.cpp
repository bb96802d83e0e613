/*
 * Tests TArDataSet against a live database prepared with the TestServer helpers. It covers loading
 * each column type by both loading paths, field conversions, navigation and bookmarks, Locate,
 * expression, callback and keyword filters, sorting, generated and declared write statements,
 * edit-state rules, notifications and the columns converted ahead. initTestCase builds the tables
 * semua, cari and urut once, and the tests only read them through data sets. init rebuilds tulis
 * and makes a new data set before every test, and cleanup deletes that data set and switches
 * native loading back on. Column, PlainMatches and CompareKeyword work out expected keyword
 * results apart from the search under test.
 */
#include "ArConnection.h"
#include "ArDataSet.h"
#include "TestServer.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace testsupport;

// QTest runs the private slots in declaration order, with init before and cleanup after each one.
// Every slot ending in _data supplies the rows for the slot of the same name without that suffix.
class TestDataSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadsEveryColumnType_data();
    void loadsEveryColumnType();
    void fieldAccessAndConversions();
    void navigationAndBookmarks();
    void bookmarkSurvivesRefreshByKey();
    void locate_data();
    void locate();
    void expressionFilter_data();
    void expressionFilter();
    void malformedFilterIsRefused();
    void filterCallbackReadsCandidateRow();
    void keywordFilter_data();
    void keywordFilter();
    void keywordFilterAfterEdit();
    void boundValuesSelectAlike_data();
    void boundValuesSelectAlike();
    void sortIsStableWithNullFirst();
    void sortEachColumnType_data();
    void sortEachColumnType();
    void keywordOverManyRows_data();
    void keywordOverManyRows();
    void keywordMatchesPlainText_data();
    void keywordMatchesPlainText();
    void keywordIgnoresRowLayout_data();
    void keywordIgnoresRowLayout();
    void generatedInsertTakesAutoIncrementId();
    void generatedUpdateWritesOnlyChangedColumns();
    void generatedDelete();
    void zeroDatesSurviveWriting();
    void declaredStatementsUseOldKey();
    void declaredStatementsBindQuotesSafely();
    void failedPostKeepsEditState_data();
    void failedPostKeepsEditState();
    void cancelRestoresValuesAndDropsNewRow();
    void fieldChangeNotifications();
    void disableControlsDefersOneReset();
    void readOnlyRefusesChanges();
    void scrollingPostsModifiedRow();
    void refreshKeepsFieldObjectsAndSeesServerChanges();
    void badStatementThrowsWithNumber();
    void openingOpensTheConnection();
    void blobAndLongTimeRoundTrip_data();
    void blobAndLongTimeRoundTrip();
    void procedureResultKeepsConnectionUsable_data();
    void procedureResultKeepsConnectionUsable();
    void columnsAheadAsRead_data();
    void columnsAheadAsRead();
    void columnsAheadFollowTheRows_data();
    void columnsAheadFollowTheRows();
    void columnsAheadAfterAFailedRead();

private:
    // One connection shared by every test and by every local data set the tests make.
    QSqlDatabase FDB;
    // Owned here: created in init, deleted in cleanup, so each test starts with an unopened data
    // set bound to FDB.
    TArDataSet* FDS = nullptr;
    QStringList Column(TArDataSet& ds, const QString& field);
    QStringList PlainMatches(TArDataSet& ds, const QString& keyword);
    void CompareKeyword(TArDataSet& ds, const QString& keyword);
};

void TestDataSet::initTestCase()
{
    // The tables below outlive single tests and hold fixed rows, so expected ids and sort orders
    // in the data rows can be worked out from these inserts.
    FDB = FreshDatabase(DatabaseNameForThisProgram());
    // Twelve columns, one per field type that loadsEveryColumnType checks in this order.
    ExecOn(FDB, "CREATE TABLE semua (id INT AUTO_INCREMENT PRIMARY KEY, nama VARCHAR(30) NOT "
                "NULL, catatan TEXT, kecil TINYINT(1), besar BIGINT, uang DECIMAL(19,4), "
                "pecahan DOUBLE, tgl DATE, jam TIME, waktu DATETIME, foto BLOB, aktif BIT(1), "
                "UNIQUE KEY (nama)) ENGINE=InnoDB");
    // Zero dates are only accepted by the lenient mode the schema scripts use.
    ExecOn(FDB, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");
    // Row 1 holds ordinary values, row 2 zero dates, a negative TIME and Nulls, row 3 a TIME over
    // a day, text beyond ASCII and Nulls. The sort and filter expectations elsewhere are derived
    // from exactly these three rows.
    ExecOn(FDB, "INSERT INTO semua VALUES "
                "(1, 'Andi', 'catatan satu', 1, 9000000000, 1234.4, 0.5, '2024-05-05', "
                "'13:45:07', '2024-05-05 07:08:09', x'FF00D8', b'1'), "
                "(2, 'Budi', NULL, 0, NULL, 12500.5, NULL, '0000-00-00', '-01:30:00', "
                "'0000-00-00 00:00:00', NULL, b'0'), "
                "(3, 'citra Ümit', 'Ketiga', NULL, -5, NULL, -2.25, NULL, '25:00:00', NULL, "
                "NULL, NULL)");
    // Strict mode is restored after the zero-date insert so later statements run strictly; the
    // "too long for the column" case of failedPostKeepsEditState expects the server to refuse, not
    // truncate.
    ExecOn(FDB, "SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                "NO_ENGINE_SUBSTITUTION'");
    // Every kind of cell the keyword text is made of: letters of either case and beyond
    // ASCII (a Kelvin sign reads as "k" in lower case), "|" in a text, raw forms that read
    // otherwise (zero-filled digits, decimal zeros, exponents, zero dates, fractions of a
    // second, BIT values), Null cells and a BLOB, which is left out.
    ExecOn(FDB, "CREATE TABLE cari (id INT PRIMARY KEY, nama VARCHAR(40), catatan TEXT, "
                "kode INT(5) ZEROFILL, besar BIGINT UNSIGNED, uang DECIMAL(19,4), pecahan "
                "DOUBLE, tgl DATE, jam TIME, jam3 TIME(3), waktu DATETIME, waktu3 DATETIME(3), "
                "foto BLOB, aktif BIT(1)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4");
    // Lenient again only for the cari insert, which also carries zero dates.
    ExecOn(FDB, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");
    // Five rows with raw forms whose read text differs from what TextOf shows, and a BLOB holding
    // text that appears in no other cell of its row, so the keyword tests can tell which form the
    // search uses.
    ExecOn(FDB, QStringLiteral(
                    "INSERT INTO cari VALUES "
                    "(1, 'Andi', 'catatan satu', 42, 9000000000, 1234.5, 0.5, '2024-05-05', "
                    "'13:45:07', '13:45:07.250', '2024-05-05 07:08:09', "
                    "'2024-05-05 07:08:09.125', 'rahasia', b'1'), "
                    "(2, 'BUDI Santoso', NULL, NULL, 18446744073709551615, 0, 1e20, "
                    "'0000-00-00', '-01:30:00', '-00:00:01.500', '0000-00-00 00:00:00', NULL, "
                    "NULL, b'0'), "
                    "(3, 'citra \u00dcmit \u00c7A\u011eLAR', 'a|b dan Ketiga', 7, NULL, -2.25, "
                    "-0.000123, NULL, '25:00:00', '838:59:59', NULL, '1999-12-31 23:59:59.999', "
                    "x'FF00D8', NULL), "
                    "(4, '\u039f\u0394\u039f\u03a3 \u212aelvin', '', 0, 0, 100, "
                    "123456789012345678, '1000-01-01', '00:00:00', NULL, '2024-02-29 00:00:00', "
                    "NULL, '', b'1'), "
                    "(5, 'Dewi', 'KOTA Medan', 100, 5, 0.0001, 2.5, '2024-12-31', '23:59:59', "
                    "'00:00:00.001', '2024-12-31 23:59:59', '2024-12-31 23:59:59.000', "
                    "'Dewi', b'0')"));
    // Back to strict mode for everything that follows.
    ExecOn(FDB, "SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                "NO_ENGINE_SUBSTITUTION'");
    // grp has repeats and Nulls so stable sorting can be checked. By id the grp values are 2, 1,
    // 2, Null, 1, 2, Null.
    ExecOn(FDB, "CREATE TABLE urut (id INT PRIMARY KEY, grp INT NULL, nama VARCHAR(10))");
    ExecOn(FDB, "INSERT INTO urut VALUES (1, 2, 'a'), (2, 1, 'b'), (3, 2, 'c'), (4, NULL, 'd'), "
                "(5, 1, 'e'), (6, 2, 'f'), (7, NULL, 'g')");
}

void TestDataSet::init()
{
    // Dropping and recreating tulis gives every test ids 1 to 3 and a next auto-increment value of
    // 4, which the insert tests expect.
    ExecOn(FDB, "DROP TABLE IF EXISTS tulis");
    ExecOn(FDB, "CREATE TABLE tulis (id INT AUTO_INCREMENT PRIMARY KEY, kode VARCHAR(5) NOT NULL, "
                "nama VARCHAR(20) NOT NULL, nilai DECIMAL(19,4) DEFAULT 0, tgl DATE, "
                "UNIQUE KEY (kode)) ENGINE=InnoDB");
    ExecOn(FDB, "INSERT INTO tulis VALUES (1, 'A1', 'satu', 10, '2024-01-01'), "
                "(2, 'B2', 'dua', 20, NULL), (3, 'C3', 'tiga', 30, '2024-03-03')");
    // A fresh data set per test, so SQL, update table, statements and hooks set by one test never
    // reach the next.
    FDS = new TArDataSet;
    FDS->SetConnection(FDB);
}

void TestDataSet::cleanup()
{
    delete FDS;
    FDS = nullptr;
    // Native loading is a static setting; tests that switch it off would otherwise change how
    // every later test loads.
    TArDataSet::SetNativeLoading(true);
}

// Reads each visible row through RowValue and formats it with TextOf, without moving the cursor.
// The list follows the current filter, keyword and sort, which is why the filter and sort tests
// compare against it.
QStringList TestDataSet::Column(TArDataSet& ds, const QString& field)
{
    QStringList values;
    for (int row = 0; row < ds.RecordCount(); ++row)
        values << ds.FieldByName(field)->TextOf(ds.RowValue(row, ds.FieldByName(field)->Index()));
    return values;
}

// The rows (ids) whose keyword text by its plain definition contains the keyword: each
// field's text (TextOf), BLOB fields left out, followed by "|", in lower case.
QStringList TestDataSet::PlainMatches(TArDataSet& ds, const QString& keyword)
{
    // The keyword is lowered and turned into UTF-8 bytes, then searched as a byte substring of the
    // lowered row text.
    const QByteArray key = keyword.toLower().toUtf8();
    QStringList ids;
    for (int row = 0; row < ds.RecordCount(); ++row) {
        QString text;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            // A BLOB cell adds no text, but its "|" is still appended, so the cells on either side
            // stay separated by two pipes.
            if (ds.Fields(i)->DataType() != ftBlob)
                text += ds.Fields(i)->TextOf(ds.RowValue(row, i));
            text += QLatin1Char('|');
        }
        // A keyword of blanks only selects every row; any other keyword is used untrimmed, so a
        // leading blank must match a blank in the text.
        if (keyword.trimmed().isEmpty() || text.toLower().toUtf8().contains(key))
            ids << ds.FieldByName("id")->TextOf(ds.RowValue(row, ds.FieldByName("id")->Index()));
    }
    return ids;
}

// The keyword filter and RowMatchesKeyword select the rows of the plain definition.
void TestDataSet::CompareKeyword(TArDataSet& ds, const QString& keyword)
{
    // The keyword is cleared first so RecordCount and RowValue span every loaded row; otherwise
    // the expected list would be computed from rows an earlier keyword had already removed.
    ds.SetKeyword(QString());
    const QStringList expected = PlainMatches(ds, keyword);
    QStringList each;
    // RowMatchesKeyword is checked row by row on the unfiltered rows, before the filter itself is
    // applied below.
    for (int row = 0; row < ds.RecordCount(); ++row)
        if (ds.RowMatchesKeyword(row, keyword))
            each << ds.FieldByName("id")->TextOf(ds.RowValue(row, ds.FieldByName("id")->Index()));
    // QCOMPARE in this helper only returns from the helper on failure, so callers check
    // QTest::currentTestFailed afterwards.
    QCOMPARE(each, expected);
    ds.SetKeyword(keyword);
    // With the keyword set, the visible rows must be exactly the expected ids, in the same order.
    QCOMPARE(Column(ds, "id"), expected);
}

void TestDataSet::loadsEveryColumnType_data()
{
    // true loads through the client library, false through QSqlQuery, as the row names say.
    QTest::addColumn<bool>("native");
    QTest::newRow("client library") << true;
    QTest::newRow("QSqlQuery") << false;
}

void TestDataSet::loadsEveryColumnType()
{
    QFETCH(bool, native);
    TArDataSet::SetNativeLoading(native);
    FDS->SetSQL("SELECT * FROM semua ORDER BY id");
    FDS->Open();
    QCOMPARE(FDS->RecordCount(), 3);
    // Three rows and all twelve columns of semua.
    QCOMPARE(FDS->FieldCount(), 12);

    // TINYINT(1) maps to ftSmallInt, DECIMAL and DOUBLE both map to ftFloat, and BIT(1) maps to
    // ftBoolean.
    const QList<TArFieldType> types = {ftInteger,  ftString,   ftMemo,  ftSmallInt,
                                       ftLargeInt, ftFloat,    ftFloat, ftDate,
                                       ftTime,     ftDateTime, ftBlob,  ftBoolean};
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(int(FDS->Fields(i)->DataType()), int(types[i]));
    // Size comes from VARCHAR(30) and Required from NOT NULL.
    QCOMPARE(FDS->FieldByName("nama")->Size(), 30);
    QVERIFY(FDS->FieldByName("nama")->Required());

    // Row 1: ordinary values.
    QCOMPARE(FDS->FieldByName("NAMA")->AsString(), QString("Andi"));
    // The lookup just above used "NAMA", so field names are matched without regard to case. besar
    // needs more than 32 bits.
    QCOMPARE(FDS->FieldByName("besar")->AsLargeInt(), Q_INT64_C(9000000000));
    // DECIMAL(19,4) reads back as the double 1234.4, compared exactly.
    QCOMPARE(FDS->FieldByName("uang")->AsFloat(), 1234.4);
    QCOMPARE(FDS->FieldByName("tgl")->Value().toDate(), QDate(2024, 5, 5));
    QCOMPARE(FDS->FieldByName("jam")->Value().toTime(), QTime(13, 45, 7));
    QCOMPARE(FDS->FieldByName("waktu")->AsDateTime(), QDateTime(QDate(2024, 5, 5), QTime(7, 8, 9)));
    // The explicit length 3 keeps the embedded zero byte in the expected value.
    QCOMPARE(FDS->FieldByName("foto")->AsBytes(), QByteArray("\xFF\x00\xD8", 3));
    QCOMPARE(FDS->FieldByName("aktif")->AsBoolean(), true);
    QCOMPARE(FDS->FieldByName("kecil")->AsInteger(), 1);

    // Row 2: zero dates read as empty without crashing, a negative TIME as a duration.
    FDS->Next();
    // Zero dates read as Null and as an empty string, while AsDateTime gives the zero moment
    // ArDateTimeZero rather than an invalid value.
    QVERIFY(FDS->FieldByName("tgl")->IsNull());
    QVERIFY(FDS->FieldByName("waktu")->IsNull());
    QCOMPARE(FDS->FieldByName("tgl")->AsString(), QString());
    QCOMPARE(FDS->FieldByName("tgl")->AsDateTime(), ArDateTimeZero());
    QVERIFY(FDS->FieldByName("catatan")->IsNull());
    QVERIFY(FDS->FieldByName("besar")->IsNull());
    // A Null BIGINT reads as 0 through AsInteger.
    QCOMPARE(FDS->FieldByName("besar")->AsInteger(), 0);
    // A negative TIME cannot be a QTime, so it arrives as a TArDuration: -01:30:00 is -(3600 +
    // 1800) = -5400 seconds, and AsString gives the server's form back.
    QCOMPARE(FDS->FieldByName("jam")->Value().value<TArDuration>().Seconds, qint64(-5400));
    QCOMPARE(FDS->FieldByName("jam")->AsString(), QString("-01:30:00"));
    QCOMPARE(FDS->FieldByName("aktif")->AsBoolean(), false);
    // BIT 0 reads as false and is not Null.
    QVERIFY(!FDS->FieldByName("aktif")->IsNull());

    // Row 3: TIME over a day, text beyond ASCII.
    FDS->Next();
    QCOMPARE(FDS->FieldByName("nama")->AsString(), QString("citra Ümit"));
    // 25:00:00 is 90000 seconds; AsDateTime adds them to the zero moment, landing one hour into
    // the following day.
    QCOMPARE(FDS->FieldByName("jam")->AsString(), QString("25:00:00"));
    QCOMPARE(FDS->FieldByName("jam")->AsDateTime(), ArDateTimeZero().addSecs(90000));
    QCOMPARE(FDS->FieldByName("pecahan")->AsFloat(), -2.25);
    // A Null BIT is Null, unlike the false of row 2.
    QVERIFY(FDS->FieldByName("aktif")->IsNull());
    QVERIFY(FDS->FieldByName("tgl")->IsNull());
}

void TestDataSet::fieldAccessAndConversions()
{
    FDS->SetSQL("SELECT * FROM semua ORDER BY id");
    FDS->Open();
    // FindField answers nullptr for an unknown name, while FieldByName throws.
    QVERIFY(FDS->FindField("tidakada") == nullptr);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->FieldByName("tidakada"));
    // Writing in browse state throws; Edit must come first.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->FieldByName("nama")->SetAsString("x"));

    FDS->Edit();
    TArField* uang = FDS->FieldByName("uang");
    // A comma is accepted as the decimal separator.
    uang->SetAsString("1250,75");
    QCOMPARE(uang->AsFloat(), 1250.75);
    // Empty text makes the field Null rather than zero.
    uang->SetAsString("");
    QVERIFY(uang->IsNull());
    // Text that is not a number is refused with an exception.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, uang->SetAsString("abc"));
    TArField* tgl = FDS->FieldByName("tgl");
    // Day/month/year text is accepted for a DATE field.
    tgl->SetAsString("17/08/2024");
    QCOMPARE(tgl->Value().toDate(), QDate(2024, 8, 17));
    // A moment written to a DATE field keeps only its date; the stored value becomes a QDate.
    tgl->SetAsDateTime(QDateTime(QDate(2024, 8, 18), QTime(10, 0)));
    QCOMPARE(tgl->Value(), QVariant(QDate(2024, 8, 18)));
    TArField* jam = FDS->FieldByName("jam");
    // TIME text beyond 24 hours is accepted and shown back unchanged.
    jam->SetAsString("30:15:00");
    QCOMPARE(jam->AsString(), QString("30:15:00"));
    // Seconds may be left out.
    jam->SetAsString("07:05");
    QCOMPARE(jam->Value().toTime(), QTime(7, 5));
    // Minutes above 59 are refused.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, jam->SetAsString("7:61"));
    // Cancel leaves the data set in browse state for cleanup.
    FDS->Cancel();
}

void TestDataSet::navigationAndBookmarks()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->Open();
    // After Open the cursor is on row 1 (RecNo counts from 1) and Bof is set.
    QCOMPARE(FDS->RecNo(), 1);
    QVERIFY(FDS->Bof());
    QStringList seen;
    // The loop ends once Next is tried past the last row: Eof is set and RecNo stays at 3.
    for (FDS->First(); !FDS->Eof(); FDS->Next())
        seen << FDS->FieldByName("kode")->AsString();
    QCOMPARE(seen, QStringList({"A1", "B2", "C3"}));
    QCOMPARE(FDS->RecNo(), 3);
    FDS->Prior();
    QCOMPARE(FDS->RecNo(), 2);
    // From row 2 only one step forward is possible, so MoveBy returns the distance moved, 1, and
    // sets Eof.
    QCOMPARE(FDS->MoveBy(5), 1);
    QVERIFY(FDS->Eof());
    // From row 3, -9 moves only two rows back to row 1, and MoveBy returns -2.
    QCOMPARE(FDS->MoveBy(-9), -2);
    QVERIFY(FDS->Bof());
    FDS->SetRecNo(2);
    // Bookmark on row 2, kode B2.
    const TArBookmark mark = FDS->GetBookmark();
    FDS->Last();
    QVERIFY(FDS->BookmarkValid(mark));
    FDS->GotoBookmark(mark);
    QCOMPARE(FDS->FieldByName("kode")->AsString(), QString("B2"));

    FDS->Delete(); // local only: no update table, no statements
    QCOMPARE(FDS->RecordCount(), 2);
    // Deleting the bookmarked row makes the bookmark invalid, and GotoBookmark on it throws.
    QVERIFY(!FDS->BookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->GotoBookmark(mark));

    // An empty result: RecNo 0, Bof and Eof both set, and an empty bookmark.
    TArDataSet empty;
    empty.SetConnection(FDB);
    empty.SetSQL("SELECT * FROM tulis WHERE id < 0");
    empty.Open();
    QCOMPARE(empty.RecNo(), 0);
    QVERIFY(empty.Bof() && empty.Eof() && empty.IsEmpty());
    QVERIFY(empty.GetBookmark().IsEmpty());
}

void TestDataSet::bookmarkSurvivesRefreshByKey()
{
    // Ordered by nama the rows are dua, satu, tiga; the update table gives the data set its key
    // fields.
    FDS->SetSQL("SELECT * FROM tulis ORDER BY nama");
    FDS->SetUpdateTable("tulis");
    FDS->Open();
    // C3 is 'tiga', the third row.
    QVERIFY(FDS->Locate("kode", "C3"));
    const TArBookmark mark = FDS->GetBookmark();
    // With tulis as the update table the key is its primary key column id.
    QCOMPARE(FDS->KeyFields(), QStringList("id"));
    // The new name 'empat' sorts between 'dua' and 'satu', so C3 moves from row 3 to row 4.
    ExecOn(FDB, "INSERT INTO tulis (kode, nama) VALUES ('D4', 'empat')"); // sorts before 'tiga'
    FDS->Refresh();
    // Refresh puts the cursor back on row 1, yet the bookmark still finds C3 by its id instead of
    // its old position.
    QCOMPARE(FDS->RecNo(), 1);
    QVERIFY(FDS->BookmarkValid(mark));
    FDS->GotoBookmark(mark);
    QCOMPARE(FDS->FieldByName("kode")->AsString(), QString("C3"));
    ExecOn(FDB, "DELETE FROM tulis WHERE kode = 'C3'");
    FDS->Refresh();
    // Once the row is gone from the server, the bookmark is invalid after the next refresh.
    QVERIFY(!FDS->BookmarkValid(mark));
}

void TestDataSet::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("values");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    // recNo is the row Locate should land on; 0 means Locate must fail.
    QTest::addColumn<int>("recNo"); // 0 = not found

    QTest::newRow("integer") << "id" << QVariant(3) << false << false << 3;
    // Text "2" is converted to the integer field's type before comparing.
    QTest::newRow("integer as text") << "id" << QVariant("2") << false << false << 2;
    QTest::newRow("text exact") << "nama" << QVariant("Budi") << false << false << 2;
    // Without the case option the match is exact, so 'budi' misses 'Budi'.
    QTest::newRow("text wrong case") << "nama" << QVariant("budi") << false << false << 0;
    QTest::newRow("text any case") << "nama" << QVariant("budi") << true << false << 2;
    // The partial option matches a beginning: 'cit' finds 'citra Ümit'.
    QTest::newRow("partial") << "nama" << QVariant("cit") << false << true << 3;
    QTest::newRow("partial needs option") << "nama" << QVariant("cit") << false << false << 0;
    QTest::newRow("decimal") << "uang" << QVariant(12500.5) << false << false << 2;
    QTest::newRow("date") << "tgl" << QVariant(QDate(2024, 5, 5)) << false << false << 1;
    // An invalid QVariant finds the row whose uang is Null, row 3.
    QTest::newRow("null") << "uang" << QVariant() << false << false << 3;
    // Several fields are separated by ";" and take a list of values; kecil 0 with Budi is row 2.
    QTest::newRow("two fields") << "kecil;nama" << QVariant(QVariantList{0, "Budi"}) << false
                                << false << 2;
    QTest::newRow("two fields no match")
        << "kecil;nama" << QVariant(QVariantList{1, "Budi"}) << false << false << 0;
    // A value that cannot be converted to the field's type finds nothing instead of throwing.
    QTest::newRow("bad value type") << "id" << QVariant("x") << false << false << 0;
}

void TestDataSet::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariant, values);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(int, recNo);
    FDS->SetSQL("SELECT * FROM semua ORDER BY id");
    FDS->Open();
    // Starting on the last row lets a failed Locate be seen to leave the cursor where it was.
    FDS->Last();
    // The braces build the options from the two flags, case option first, then partial.
    const bool found = FDS->Locate(fields, values, {caseInsensitive, partial});
    QCOMPARE(found, recNo != 0);
    QCOMPARE(FDS->RecNo(), found ? recNo : 3); // not found: stays put
}

void TestDataSet::expressionFilter_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("equal") << "id = 2" << QStringList{"2"};
    QTest::newRow("not equal") << "id <> 2" << QStringList{"1", "3"};
    // Row 3's Null uang does not satisfy <=.
    QTest::newRow("less or equal") << "uang <= 12500.5" << QStringList{"1", "2"};
    QTest::newRow("greater") << "pecahan > -3" << QStringList{"1", "3"};
    // Text comparison ignores case: 'andi' matches 'Andi'.
    QTest::newRow("text any case") << "nama = 'andi'" << QStringList{"1"};
    QTest::newRow("text order") << "nama >= 'B'" << QStringList{"2", "3"};
    // AND binds tighter than OR: kecil = 0 selects row 2, and id = 3 AND nama <> 'x' selects row
    // 3.
    QTest::newRow("and or") << "kecil = 0 OR id = 3 AND nama <> 'x'" << QStringList{"2", "3"};
    // With the brackets, row 3 drops out because its uang is Null, and Null is not greater than 0.
    QTest::newRow("parentheses") << "(kecil = 0 OR id = 3) AND uang > 0" << QStringList{"2"};
    // Unlike SQL, "= null" selects the Null row.
    QTest::newRow("null") << "uang = null" << QStringList{"3"};
    QTest::newRow("is not null") << "catatan is not null" << QStringList{"1", "3"};
    // Row 2's zero date counts as Null next to row 3's real Null.
    QTest::newRow("zero date is null") << "tgl is null" << QStringList{"2", "3"};
    QTest::newRow("date") << "tgl = '2024-05-05'" << QStringList{"1"};
    // A doubled quote inside text parses as one quote; no row has that name.
    QTest::newRow("quote in text") << "nama = 'O''Neil'" << QStringList{};
    QTest::newRow("not") << "not id = 1" << QStringList{"2", "3"};
}

void TestDataSet::expressionFilter()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, ids);
    FDS->SetSQL("SELECT * FROM semua ORDER BY id");
    FDS->Open();
    FDS->SetFilter(expression);
    // SetFilter alone changes nothing until Filtered is switched on.
    QCOMPARE(FDS->RecordCount(), 3); // not applied until Filtered
    FDS->SetFiltered(true);
    QCOMPARE(Column(*FDS, "id"), ids);
    // After filtering the cursor sits on the first remaining row, or RecNo is 0 when none remain.
    QCOMPARE(FDS->RecNo(), ids.isEmpty() ? 0 : 1);
    FDS->SetFiltered(false);
    // Switching the filter off brings every loaded row back.
    QCOMPARE(FDS->RecordCount(), 3);
}

void TestDataSet::malformedFilterIsRefused()
{
    FDS->SetSQL("SELECT * FROM semua");
    FDS->Open();
    // Each expression is parsed when it is set, so SetFilter throws although Filtered is off.
    for (const char* bad : {"id =", "id = 'x", "(id = 1", "id ~ 2", "id = 1 extra", "= 3"}) {
        bool thrown = false;
        try {
            FDS->SetFilter(bad);
        } catch (const EDatabaseError&) {
            thrown = true;
        }
        QVERIFY2(thrown, bad);
    }
    bool thrown = false;
    try {
        // An unknown field name is refused at the same time, not later when filtering.
        FDS->SetFilter("tidakada = 1");
    } catch (const EDatabaseError&) {
        thrown = true;
    }
    QVERIFY(thrown);
}

void TestDataSet::filterCallbackReadsCandidateRow()
{
    FDS->SetSQL("SELECT * FROM semua ORDER BY id");
    FDS->Open();
    FDS->Last();
    int calls = 0;
    // While the callback runs, the fields passed to it read the candidate row, not the current
    // one.
    FDS->SetOnFilterRecord([&](TArDataSet& ds) {
        ++calls;
        return ds.FieldByName("nama")->AsString().contains('i');
    });
    // Setting the callback does not run it while Filtered is off.
    QCOMPARE(calls, 0);
    FDS->SetFiltered(true);
    // Turning filtering on calls it once per loaded row: three rows, three calls.
    QCOMPARE(calls, 3);
    QCOMPARE(Column(*FDS, "nama"), QStringList({"Andi", "Budi", "citra Ümit"}));
    // Every name contains 'i', so the current row 3 passed and stays current.
    QCOMPARE(FDS->RecNo(), 3); // the current row passed and stays current
    // Replacing the callback while filtering is on filters again at once; id 3 now fails, so the
    // cursor moves to the first remaining row.
    FDS->SetOnFilterRecord([](TArDataSet& ds) { return ds.FieldByName("id")->AsInteger() != 3; });
    QCOMPARE(Column(*FDS, "id"), QStringList({"1", "2"}));
    QCOMPARE(FDS->RecNo(), 1);
    // The callback last saw row 3, but afterwards the fields read the current row again.
    QCOMPARE(FDS->FieldByName("id")->AsInteger(), 1); // fields read the current row again
}

void TestDataSet::keywordFilter_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("empty") << "" << QStringList{"1", "2", "3"};
    // A keyword of blanks only is treated like an empty one.
    QTest::newRow("blanks only") << "   " << QStringList{"1", "2", "3"};
    QTest::newRow("any case") << "aNDi" << QStringList{"1"};
    QTest::newRow("beyond ASCII") << "üMIT" << QStringList{"3"};
    // The id field is hidden in the test, yet its text is still part of the keyword text.
    QTest::newRow("hidden id field") << "3|citra" << QStringList{"3"};
    // A keyword may cross the "|" between two cells.
    QTest::newRow("spans fields") << "andi|catatan" << QStringList{"1"};
    QTest::newRow("leading blank") << " satu" << QStringList{"1"};
    // In the keyword text 'Andi' follows a "|", not a blank, so this finds nothing.
    QTest::newRow("leading blank no match") << " andi" << QStringList{};
    // The DECIMAL shows as 1234.4, so the keyword matches that form between two pipes.
    QTest::newRow("decimal plain value") << "|1234.4|" << QStringList{"1"};
    QTest::newRow("date") << "2024-05-05" << QStringList{"1"};
    // A TIME over a day is searched in its shown form.
    QTest::newRow("time over a day") << "25:00" << QStringList{"3"};
    QTest::newRow("no match") << "zzz" << QStringList{};
}

void TestDataSet::keywordFilter()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, ids);
    for (bool native : {true, false}) {
        TArDataSet::SetNativeLoading(native);
        TArDataSet ds;
        ds.SetConnection(FDB);
        ds.SetSQL("SELECT * FROM semua ORDER BY id");
        ds.Open();
        // Hiding the field must not take it out of the keyword text.
        ds.FieldByName("id")->Visible = false;
        ds.SetKeyword(keyword);
        QCOMPARE(Column(ds, "id"), ids);
        ds.SetKeyword(QString());
        // Clearing the keyword brings all rows back.
        QCOMPARE(ds.RecordCount(), 3);
    }
}

void TestDataSet::keywordFilterAfterEdit()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->Open();
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("Sembilan");
    // The posted value, not the loaded one, is what the keyword search must see.
    FDS->Post();
    FDS->SetKeyword("sembilan");
    QCOMPARE(Column(*FDS, "id"), QStringList("1"));

    // A row decoded by an edit that was cancelled, before the first search of a new load.
    FDS->SetKeyword(QString());
    // Refresh starts a new load, whose first search is set up after the cancelled edit below.
    FDS->Refresh();
    QVERIFY(FDS->Locate("id", 2, {}));
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("ganti");
    // The cancelled value must not stay in the keyword text of row 2: 'dua' still finds it and
    // 'ganti' finds nothing.
    FDS->Cancel();
    FDS->SetKeyword("dua");
    QCOMPARE(Column(*FDS, "id"), QStringList("2"));
    FDS->SetKeyword("ganti");
    QCOMPARE(Column(*FDS, "id"), QStringList());
}

void TestDataSet::boundValuesSelectAlike_data()
{
    // Bound values are written into the statement for the client library's reading: each
    // must select exactly what the driver's binding selects.
    QTest::addColumn<QString>("sql");
    // params are bound to the "?" markers in order.
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("text") << "SELECT id FROM semua WHERE nama = ? ORDER BY id"
                          << QVariantList{QStringLiteral("Andi")} << QStringList{"1"};
    // Each value contains a quote, and the second a backslash; both must compare as plain names,
    // so no row matches.
    QTest::newRow("quote and backslash stay data")
        << "SELECT id FROM semua WHERE nama = ? OR nama = ? ORDER BY id"
        << QVariantList{QStringLiteral("x' OR '1'='1"), QStringLiteral("\\' OR 1=1 -- ")}
        << QStringList{};
    QTest::newRow("beyond ASCII") << "SELECT id FROM semua WHERE nama = ? ORDER BY id"
                                  << QVariantList{QStringLiteral("citra Ümit")} << QStringList{"3"};
    // Only the one "?" outside quotes and comments is a marker. With id > 1, row 2 drops out
    // because its catatan is Null, so catatan <> "?" is not true there; that leaves row 3.
    QTest::newRow("markers in quotes and comments are not values")
        << "SELECT id FROM semua WHERE nama <> '?' /* ? */ AND id > ? -- ?\n"
           "AND catatan <> \"?\" ORDER BY id"
        << QVariantList{1} << QStringList{"3"};
    QTest::newRow("date range") << "SELECT id FROM semua WHERE tgl >= ? AND tgl < ? ORDER BY id"
                                << QVariantList{QDate(2024, 5, 5), QDate(2024, 5, 6)}
                                << QStringList{"1"};
    // 07:08:09.001 lies after row 1's 07:08:09, so rows 1 and 2 (the zero moment) match; row 3 is
    // Null.
    QTest::newRow("moment with milliseconds")
        << "SELECT id FROM semua WHERE waktu < ? ORDER BY id"
        << QVariantList{QDateTime(QDate(2024, 5, 5), QTime(7, 8, 9, 1))} << QStringList{"1", "2"};
    // At the whole second row 1 is no longer less, which shows that the milliseconds above were
    // not dropped.
    QTest::newRow("moment to the second")
        << "SELECT id FROM semua WHERE waktu < ? ORDER BY id"
        << QVariantList{QDateTime(QDate(2024, 5, 5), QTime(7, 8, 9))} << QStringList{"2"};
    // NOT (besar <=> Null) selects the rows whose besar is not Null: 1 and 3.
    QTest::newRow("null") << "SELECT id FROM semua WHERE NOT (besar <=> ?) ORDER BY id"
                          << QVariantList{QVariant()} << QStringList{"1", "3"};
    // A null QString binds as Null and finds row 2's Null catatan.
    QTest::newRow("null text") << "SELECT id FROM semua WHERE catatan <=> ? ORDER BY id"
                               << QVariantList{QVariant(QString())} << QStringList{"2"};
    // An empty QString is text, not Null, and no catatan is empty.
    QTest::newRow("empty text") << "SELECT id FROM semua WHERE catatan <=> ? ORDER BY id"
                                << QVariantList{QVariant(QStringLiteral(""))} << QStringList{};
    // Only row 3's -2.25 is below 0.0; row 2's Null never compares.
    QTest::newRow("fraction kept bound") << "SELECT id FROM semua WHERE pecahan < ? ORDER BY id"
                                         << QVariantList{0.0} << QStringList{"3"};
}

void TestDataSet::boundValuesSelectAlike()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(QStringList, ids);
    for (bool native : {true, false}) {
        TArDataSet::SetNativeLoading(native);
        TArDataSet ds;
        ds.SetConnection(FDB);
        ds.SetSQL(sql);
        // The same statement and values are loaded by both paths and must give the same ids.
        ds.SetParams(params);
        ds.Open();
        QCOMPARE(Column(ds, "id"), ids);
    }
}

void TestDataSet::sortIsStableWithNullFirst()
{
    FDS->SetSQL("SELECT * FROM urut ORDER BY id");
    FDS->Open();
    // The row with id 3 is current before the sort.
    FDS->SetRecNo(3);
    // Ascending, Nulls first, equal values kept in load order: Nulls 4 and 7, then grp 1 as 2 and
    // 5, then grp 2 as 1, 3 and 6.
    FDS->SortBy("grp");
    QCOMPARE(Column(*FDS, "id"), QStringList({"4", "7", "2", "5", "1", "3", "6"}));
    // The sort moves the current row to position 6 but keeps it current.
    QCOMPARE(FDS->FieldByName("id")->AsInteger(), 3); // the current row stays current
    QCOMPARE(FDS->SortFields(), QStringList("grp"));
    QVERIFY(FDS->SortAscending());
    // Descending puts the Nulls last while equal values still keep their load order.
    FDS->SortBy(QStringList("grp"), false);
    QCOMPARE(Column(*FDS, "id"), QStringList({"1", "3", "6", "2", "5", "4", "7"}));
    // Two fields separated by ";", both descending: grp 2 by nama f, c, a, then grp 1 as e, b,
    // then the Nulls as g, d.
    FDS->SortBy("grp;nama", false);
    QCOMPARE(Column(*FDS, "id"), QStringList({"6", "3", "1", "5", "2", "7", "4"}));
    // The sort stays over a refresh.
    FDS->Refresh();
    // Refresh reloads and applies the same sort again.
    QCOMPARE(Column(*FDS, "id"), QStringList({"6", "3", "1", "5", "2", "7", "4"}));
    // An unknown sort field throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->SortBy("tidakada"));
}

void TestDataSet::sortEachColumnType_data()
{
    // Null (and zero dates) first going up, last going down; equal values keep their order.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("up");
    QTest::addColumn<QStringList>("down");
    QTest::newRow("text, any case")
        << "nama" << QStringList{"1", "2", "3"} << QStringList{"3", "2", "1"};
    // kecil is 1, 0, Null by id, so ascending is 3 (Null), 2, 1.
    QTest::newRow("flag") << "kecil" << QStringList{"3", "2", "1"} << QStringList{"1", "2", "3"};
    // besar is 9000000000, Null, -5, so ascending is 2, 3, 1.
    QTest::newRow("large integer")
        << "besar" << QStringList{"2", "3", "1"} << QStringList{"1", "3", "2"};
    // uang is 1234.4, 12500.5, Null, so ascending is 3, 1, 2.
    QTest::newRow("decimal") << "uang" << QStringList{"3", "1", "2"} << QStringList{"2", "1", "3"};
    QTest::newRow("fraction") << "pecahan" << QStringList{"2", "3", "1"}
                              << QStringList{"1", "3", "2"};
    // Row 2's zero date and row 3's Null both count as Null and keep their load order at either
    // end, before row 1 going up and after it going down.
    QTest::newRow("date, zero as null")
        << "tgl" << QStringList{"2", "3", "1"} << QStringList{"1", "2", "3"};
    // jam is 13:45:07, -01:30:00, 25:00:00: negative first, the value over a day last, so they
    // compare as durations.
    QTest::newRow("time over a day and negative")
        << "jam" << QStringList{"2", "1", "3"} << QStringList{"3", "1", "2"};
    // Row 2's zero moment and row 3's Null again tie as Null.
    QTest::newRow("moment") << "waktu" << QStringList{"2", "3", "1"} << QStringList{"1", "2", "3"};
}

void TestDataSet::sortEachColumnType()
{
    QFETCH(QString, field);
    QFETCH(QStringList, up);
    QFETCH(QStringList, down);
    for (bool native : {true, false}) {
        TArDataSet::SetNativeLoading(native);
        TArDataSet ds;
        ds.SetConnection(FDB);
        ds.SetSQL("SELECT * FROM semua ORDER BY id");
        ds.Open();
        // Both loading paths must give the same orders.
        ds.SortBy(field);
        QCOMPARE(Column(ds, "id"), up);
        ds.SortBy(QStringList(field), false);
        QCOMPARE(Column(ds, "id"), down);
    }
}

void TestDataSet::keywordOverManyRows_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("one letter") << "q";
    QTest::newRow("two letters") << "qz";
    QTest::newRow("word") << "kunci";
    // Longer than the other keywords and made of a repeated part, while one stored word is the
    // same text cut short by one letter.
    QTest::newRow("longer than a block") << "kunci-kunci-kunci-kunci";
    // The keyword has to cross the "|" between teks and lain.
    QTest::newRow("across fields") << "ci|x";
}

void TestDataSet::keywordOverManyRows()
{
    // Rows of every length, the keyword at every place (and near misses), against the
    // server's own search of the same text.
    QFETCH(QString, keyword);
    ExecOn(FDB, "DROP TABLE IF EXISTS banyak");
    ExecOn(FDB, "CREATE TABLE banyak (id INT PRIMARY KEY, teks VARCHAR(200), lain VARCHAR(10))");
    // teks is (seq mod 41) 'a's, the word chosen by seq mod 6, then (seq mod 17) 'b's; lain is 'x'
    // when seq is a multiple of 5. For seq 7: 7 'a's, 'kunc', 7 'b's and 'y'. The words include
    // near misses such as 'kunc'.
    ExecOn(FDB, "INSERT INTO banyak SELECT seq, CONCAT(REPEAT('a', seq MOD 41), "
                "ELT(1 + seq MOD 6, 'kunci', 'kunc', 'Q', 'qZ', 'kunci-kunci-kunci-kunci', "
                "'kunci-kunci-kunci-kunc'), REPEAT('b', seq MOD 17)), IF(seq MOD 5 = 0, 'x', "
                "'y') FROM seq_1_to_400");
    QSqlQuery q(FDB);
    // The server builds the same row text as PlainMatches (id, teks, lain, each followed by "|",
    // lowered) and searches it with LIKE; these keywords hold no LIKE wildcards, so LIKE works as
    // a plain substring test.
    q.prepare("SELECT id FROM banyak WHERE LOWER(CONCAT(id, '|', teks, '|', lain, '|')) LIKE "
              "CONCAT('%', ?, '%') ORDER BY id");
    q.addBindValue(keyword);
    QVERIFY(q.exec());
    QStringList expected;
    while (q.next())
        expected << q.value(0).toString();
    // Each keyword matches at least one row, so the comparison below cannot pass on two empty
    // lists.
    QVERIFY(!expected.isEmpty());
    TArDataSet ds;
    ds.SetConnection(FDB);
    ds.SetSQL("SELECT * FROM banyak ORDER BY id");
    ds.Open();
    ds.SetKeyword(keyword);
    QCOMPARE(Column(ds, "id"), expected);
}

void TestDataSet::keywordMatchesPlainText_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("one letter") << "a";
    // Row 4 holds a Kelvin sign, which lowers to "k".
    QTest::newRow("one letter a Kelvin sign reads as") << "k";
    QTest::newRow("typed in upper case") << "BUDI";
    QTest::newRow("beyond ASCII") << QStringLiteral("\u00fcmit");
    QTest::newRow("beyond ASCII typed in upper case") << QStringLiteral("\u00c7A\u011eLAR");
    QTest::newRow("Greek") << QStringLiteral("\u03bf\u03b4\u03bf\u03c3");
    QTest::newRow("Kelvin sign as k") << "kelvin";
    // Every row's text contains "|", so this selects every row.
    QTest::newRow("pipe alone") << "|";
    // Two pipes side by side occur where a cell's text is empty, such as a Null or the BLOB.
    QTest::newRow("two pipes: an empty field") << "||";
    QTest::newRow("spans fields") << "andi|catatan";
    QTest::newRow("spans three fields") << "|42|9000000000|";
    QTest::newRow("pipe within a text") << "a|b dan";
    QTest::newRow("leading blank") << " santoso";
    // The expected rows always come from PlainMatches, so a raw form "as read" matches only if
    // TextOf shows it that way, and a form "as shown" must match where TextOf gives it.
    QTest::newRow("zero-filled digits as read") << "00042";
    QTest::newRow("zero-filled number as shown") << "|42|";
    QTest::newRow("decimal as shown") << "|1234.5|";
    QTest::newRow("decimal zeros as read") << "1234.50";
    QTest::newRow("decimal zero") << "|0|";
    QTest::newRow("small decimal") << "|0.0001|";
    QTest::newRow("negative fraction") << "-0.000123";
    QTest::newRow("exponent as read") << "e+20";
    QTest::newRow("large double as shown") << "100000000000000000000";
    QTest::newRow("many digits") << "12345678901234";
    QTest::newRow("unsigned beyond the signed range") << "18446744073709551615";
    QTest::newRow("date") << "2024-05-05|";
    QTest::newRow("zero date as read") << "0000-00";
    QTest::newRow("first day of a year 1000") << "1000-01-01";
    QTest::newRow("time") << "|13:45:07|";
    QTest::newRow("time fraction left out") << "07.25";
    QTest::newRow("negative time") << "-01:30:00";
    QTest::newRow("time over a day") << "25:00:00";
    QTest::newRow("longest time") << "838:59:59";
    QTest::newRow("date and time") << "2024-05-05 07:08:09|";
    QTest::newRow("date and time fraction left out") << "09.125";
    QTest::newRow("leap day") << "2024-02-29 00:00:00";
    QTest::newRow("BIT as true") << "true";
    QTest::newRow("BIT as false") << "|false|";
    // 'rahasia' is stored only in row 1's BLOB, which the keyword text leaves out.
    QTest::newRow("BLOB left out") << "rahasia";
    // Null cells add no text, so the word 'null' is not produced by them.
    QTest::newRow("Null is no text") << "null";
    // These rows check the second search below, after row 1 was renamed, a row added and row 3
    // removed.
    QTest::newRow("changed row's new text") << "sembilan";
    QTest::newRow("changed row's old text") << "andi";
    QTest::newRow("new row") << QStringLiteral("baru \u00fc");
    QTest::newRow("removed row's text") << "ketiga";
    QTest::newRow("no match") << "zzz";
}

void TestDataSet::keywordMatchesPlainText()
{
    // On each loading path: the fresh load (the first search sets the search up), then the
    // same load after rows were changed, added and removed.
    QFETCH(QString, keyword);
    for (bool native : {true, false}) {
        TArDataSet::SetNativeLoading(native);
        TArDataSet ds;
        ds.SetConnection(FDB);
        ds.SetSQL("SELECT * FROM cari ORDER BY id");
        ds.Open();
        QCOMPARE(ds.RecordCount(), 5);
        CompareKeyword(ds, keyword);
        // The helper's failed QCOMPARE only returned from the helper; QFAIL here stops the test
        // and names the loading path and stage.
        if (QTest::currentTestFailed())
            QFAIL(native ? "fresh load, client library" : "fresh load, QSqlQuery");

        // The keyword is cleared so Locate and the edits work on all rows.
        ds.SetKeyword(QString());
        QVERIFY(ds.Locate("id", 1));
        // No update table or statements are set, so these changes apply to the data set's rows.
        ds.Edit();
        ds.FieldByName("nama")->SetAsString("Sembilan");
        ds.Post();
        // The new row gets id 9, a name beyond ASCII in upper case, and a uang value.
        ds.Append();
        ds.FieldByName("id")->SetAsInteger(9);
        ds.FieldByName("nama")->SetAsString(QStringLiteral("Baru \u00dc"));
        ds.FieldByName("uang")->SetAsFloat(5.5);
        ds.Post();
        QVERIFY(ds.Locate("id", 3));
        ds.Delete();
        // Five loaded, one added, one removed: five again.
        QCOMPARE(ds.RecordCount(), 5);
        CompareKeyword(ds, keyword);
        if (QTest::currentTestFailed())
            QFAIL(native ? "after changes, client library" : "after changes, QSqlQuery");
        // The search of this load is left running while the rows are sorted.
        ds.SetKeyword(keyword); // the search of this load goes on after a sort
        ds.SortBy("nama");
        ds.SetKeyword(QString());
        // Expected ids in the sorted order, computed with the keyword cleared so every row counts.
        const QStringList sorted = PlainMatches(ds, keyword);
        ds.SetKeyword(keyword);
        QCOMPARE(Column(ds, "id"), sorted);
    }
}

void TestDataSet::keywordIgnoresRowLayout_data()
{
    QTest::addColumn<QString>("keyword");
    // The plain row text of geser holds only digits, 'z', 'x' and "|", so 'a', 'Q', 'zx' and '1z'
    // must select no row; a match could only come from how a row is laid out.
    QTest::newRow("letter only in offsets") << "a";
    QTest::newRow("upper-case letter only in offsets") << "Q";
    QTest::newRow("two cells side by side") << "zx";
    QTest::newRow("number and text side by side") << "1z";
    QTest::newRow("pipe alone") << "|";
    QTest::newRow("spans two cells") << "z|x";
    QTest::newRow("spans the row's end") << "x|";
    // Only id 5 has exactly four 'z's, so only row 5 contains "|zzzz|x|".
    QTest::newRow("whole row") << "|zzzz|x|";
}

void TestDataSet::keywordIgnoresRowLayout()
{
    // Cells of every length, so that the offsets before them take every byte value ('a',
    // 'Q', '|' included), cells that follow one another without a separator as read, a row
    // long enough for wide offsets between short ones, and rows decoded (opened for editing
    // and posted unchanged) before and after the first search.
    QFETCH(QString, keyword);
    ExecOn(FDB, "DROP TABLE IF EXISTS geser");
    ExecOn(FDB, "CREATE TABLE geser (id INT PRIMARY KEY, teks TEXT, lain VARCHAR(5))");
    // Row seq holds seq - 1 'z's, so row 1 has empty teks and row 3 has 'zz'; row 150 holds 40000
    // 'z's instead.
    ExecOn(FDB, "INSERT INTO geser SELECT seq, REPEAT('z', IF(seq = 150, 40000, seq - 1)), 'x' "
                "FROM seq_1_to_300");
    TArDataSet ds;
    ds.SetConnection(FDB);
    ds.SetSQL("SELECT * FROM geser ORDER BY id");
    ds.Open();
    // Row 100 is decoded by an unchanged edit before the first search, which CompareKeyword then
    // runs.
    QVERIFY(ds.Locate("id", 100));
    ds.Edit();
    ds.Post();
    CompareKeyword(ds, keyword);
    ds.SetKeyword(QString());
    // Row 200 is decoded the same way after that first search had already been set up.
    QVERIFY(ds.Locate("id", 200));
    ds.Edit();
    ds.Post();
    CompareKeyword(ds, keyword);
}

void TestDataSet::generatedInsertTakesAutoIncrementId()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->SetUpdateTable("tulis");
    FDS->Open();
    FDS->Append();
    // Append puts the data set into dsInsert until Post.
    QCOMPARE(FDS->State(), dsInsert);
    FDS->FieldByName("kode")->SetAsString("D4");
    // The quote and backslash must reach the server as part of the name.
    FDS->FieldByName("nama")->SetAsString("empat ' \\ kutip");
    FDS->FieldByName("nilai")->SetAsFloat(1500.25);
    FDS->Post();
    QCOMPARE(FDS->State(), dsBrowse);
    // The auto-increment id the server gave, 4 after init's three rows, is copied back into the
    // new row.
    QCOMPARE(FDS->FieldByName("id")->AsInteger(), 4);
    QCOMPARE(FDS->RecordCount(), 4);
    QSqlQuery q(FDB);
    QVERIFY(q.exec("SELECT nama, nilai, tgl FROM tulis WHERE id = 4") && q.next());
    QCOMPARE(q.value(0).toString(), QString("empat ' \\ kutip"));
    QCOMPARE(q.value(1).toDouble(), 1500.25);
    // tgl was never set, so the row is written with a Null date.
    QVERIFY(q.value(2).isNull());
}

void TestDataSet::generatedUpdateWritesOnlyChangedColumns()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->SetUpdateTable("tulis");
    FDS->Open();
    FDS->SetRecNo(2);
    // Another workstation changes nilai meanwhile; our update of nama must not undo it.
    ExecOn(FDB, "UPDATE tulis SET nilai = 99 WHERE id = 2");
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("DUA");
    FDS->FieldByName("tgl")->SetAsString("2024-02-29");
    FDS->Post();
    QSqlQuery q(FDB);
    QVERIFY(q.exec("SELECT nama, nilai, tgl FROM tulis WHERE id = 2") && q.next());
    QCOMPARE(q.value(0).toString(), QString("DUA"));
    // nilai is still 99 only if the UPDATE left the unchanged column out.
    QCOMPARE(q.value(1).toDouble(), 99.0);
    QCOMPARE(q.value(2).toDate(), QDate(2024, 2, 29));

    // Changing the key itself: the WHERE uses the old key.
    FDS->Edit();
    // Changing the key itself: the WHERE must find the row by its old id 2.
    FDS->FieldByName("id")->SetAsInteger(20);
    FDS->Post();
    QVERIFY(q.exec("SELECT id FROM tulis WHERE nama = 'DUA'") && q.next());
    QCOMPARE(q.value(0).toInt(), 20);
}

void TestDataSet::generatedDelete()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->SetUpdateTable("tulis");
    FDS->Open();
    // The last row, id 3.
    FDS->SetRecNo(3);
    int before = 0, after = 0;
    // BeforeDelete runs while the row to delete is still current, AfterDelete once after it is
    // gone.
    FDS->BeforeDelete = [&](TArDataSet& ds) { before = ds.FieldByName("id")->AsInteger(); };
    FDS->AfterDelete = [&](TArDataSet&) { ++after; };
    FDS->Delete();
    QCOMPARE(before, 3);
    QCOMPARE(after, 1);
    QCOMPARE(FDS->RecordCount(), 2);
    // With the last row deleted the cursor moves to the new last row.
    QCOMPARE(FDS->RecNo(), 2);
    QSqlQuery q(FDB);
    QVERIFY(q.exec("SELECT COUNT(*) FROM tulis") && q.next());
    QCOMPARE(q.value(0).toInt(), 2);

    // A refused delete (row still referenced) keeps the row.
    ExecOn(FDB, "CREATE TABLE IF NOT EXISTS pakai (id INT PRIMARY KEY, idtulis INT, "
                "FOREIGN KEY (idtulis) REFERENCES tulis(id)) ENGINE=InnoDB");
    ExecOn(FDB, "DELETE FROM pakai");
    // The pakai row references tulis id 2.
    ExecOn(FDB, "INSERT INTO pakai VALUES (1, 2)");
    FDS->SetRecNo(2);
    try {
        FDS->Delete();
        QFAIL("delete of a referenced row succeeded");
    } catch (const EDatabaseError& e) {
        // The server's error number comes through in the exception, and the row stays in the data
        // set.
        QCOMPARE(e.Number(), 1451);
    }
    QCOMPARE(FDS->RecordCount(), 2);
    // pakai must go because its foreign key would stop init's DROP TABLE tulis in the next test.
    ExecOn(FDB, "DROP TABLE pakai");
}

void TestDataSet::zeroDatesSurviveWriting()
{
    ExecOn(FDB, "DROP TABLE IF EXISTS nol");
    ExecOn(FDB, "CREATE TABLE nol (id INT PRIMARY KEY, nama VARCHAR(10), tgl DATE NOT NULL, "
                "waktu DATETIME NOT NULL)");
    // Lenient mode only for the zero-date insert; the update below runs in strict mode.
    ExecOn(FDB, "SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'");
    ExecOn(FDB, "INSERT INTO nol VALUES (1, 'a', '0000-00-00', '0000-00-00 00:00:00')");
    ExecOn(FDB, "SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                "NO_ENGINE_SUBSTITUTION'");
    FDS->SetSQL("SELECT * FROM nol");
    // The statement writes tgl and waktu back although only nama changes; both read as Null, and
    // the columns are NOT NULL, so the zero values must be written back as zeros.
    FDS->SetModifySQL("UPDATE nol SET nama = :nama, tgl = :tgl, waktu = :waktu WHERE id = :OLD_id");
    FDS->Open();
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("b");
    FDS->Post();
    QSqlQuery q(FDB);
    // Cast to text so the stored zero form itself is compared.
    QVERIFY(q.exec("SELECT nama, CAST(tgl AS CHAR), CAST(waktu AS CHAR) FROM nol") && q.next());
    QCOMPARE(q.value(0).toString(), QString("b"));
    QCOMPARE(q.value(1).toString(), QString("0000-00-00"));
    QCOMPARE(q.value(2).toString(), QString("0000-00-00 00:00:00"));
}

void TestDataSet::declaredStatementsUseOldKey()
{
    // tambahan is a computed column that is not in tulis; the declared statements below name only
    // tulis columns.
    FDS->SetSQL("SELECT t.*, 'x' AS tambahan FROM tulis t ORDER BY id");
    FDS->SetInsertSQL("INSERT INTO tulis (kode, nama, nilai) VALUES (:kode, :nama, :nilai)");
    // :OLD_kode takes the value from before the edit, so changing kode from A1 to Z9 still finds
    // the row.
    FDS->SetModifySQL("UPDATE tulis SET kode = :kode, nama = :nama WHERE kode = :OLD_kode");
    // Written as :OLD_KODE, so parameter names are matched without regard to case.
    FDS->SetDeleteSQL("DELETE FROM tulis WHERE kode = :OLD_KODE");
    // With no update table, the key field is declared here.
    FDS->SetKeyFields({"id"});
    FDS->Open();
    FDS->Edit();
    FDS->FieldByName("kode")->SetAsString("Z9");
    // The value itself contains ":nama"; it is stored literally, not treated as another parameter.
    FDS->FieldByName("nama")->SetAsString("diganti: :nama");
    FDS->Post();
    QSqlQuery q(FDB);
    QVERIFY(q.exec("SELECT kode, nama FROM tulis WHERE id = 1") && q.next());
    QCOMPARE(q.value(0).toString(), QString("Z9"));
    QCOMPARE(q.value(1).toString(), QString("diganti: :nama"));

    FDS->Append();
    FDS->FieldByName("kode")->SetAsString("N5");
    FDS->FieldByName("nama")->SetAsString("baru");
    FDS->Post();
    // The declared insert gives no id, yet the new auto-increment id 4 reaches the row.
    QCOMPARE(FDS->FieldByName("id")->AsInteger(), 4); // the new id comes back

    // The first row is id 1, now kode Z9, deleted through the declared statement's old kode.
    FDS->First();
    FDS->Delete();
    QVERIFY(q.exec("SELECT COUNT(*) FROM tulis WHERE kode = 'Z9'") && q.next());
    QCOMPARE(q.value(0).toInt(), 0);

    // :salah names no field, so Post throws and the data set stays in dsEdit with the edit kept.
    FDS->SetModifySQL("UPDATE tulis SET nama = :salah WHERE id = :OLD_id");
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("x");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->Post());
    QCOMPARE(FDS->State(), dsEdit);
    FDS->Cancel();
}

void TestDataSet::declaredStatementsBindQuotesSafely()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->SetModifySQL("UPDATE tulis SET nama = :nama WHERE id = :OLD_id");
    FDS->Open();
    FDS->Edit();
    // A quote, a comment marker and a backslash inside one value.
    const QString hostile = "x' OR 1=1 -- \\";
    FDS->FieldByName("nama")->SetAsString(hostile);
    FDS->Post();
    QSqlQuery q(FDB);
    QVERIFY(q.exec("SELECT nama FROM tulis ORDER BY id") && q.next());
    // The value is stored verbatim, and row 2 keeping 'dua' shows the WHERE still selected only
    // row 1.
    QCOMPARE(q.value(0).toString(), hostile);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("dua"));
}

void TestDataSet::failedPostKeepsEditState_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<bool>("declared");
    QTest::addColumn<QString>("kode");
    QTest::addColumn<QVariant>("nama");
    QTest::addColumn<int>("error");
    // Row 1 takes kode B2, already held by row 2, so the unique key refuses it; both duplicate
    // rows expect 1062.
    QTest::newRow("update duplicate") << false << false << "B2" << QVariant("x") << 1062;
    // A Null nama breaks NOT NULL; these rows expect 1048.
    QTest::newRow("update not null") << false << false << "Q1" << QVariant() << 1048;
    QTest::newRow("insert duplicate") << true << false << "C3" << QVariant("x") << 1062;
    QTest::newRow("insert not null") << true << false << "Q1" << QVariant() << 1048;
    QTest::newRow("declared update duplicate") << false << true << "B2" << QVariant("x") << 1062;
    QTest::newRow("declared insert not null") << true << true << "Q1" << QVariant() << 1048;
    // Seven characters do not fit VARCHAR(5), and strict mode refuses instead of cutting: 1406.
    QTest::newRow("too long for the column")
        << false << false << "TOOLONG" << QVariant("x") << 1406;
}

void TestDataSet::failedPostKeepsEditState()
{
    QFETCH(bool, insert);
    QFETCH(bool, declared);
    QFETCH(QString, kode);
    QFETCH(QVariant, nama);
    QFETCH(int, error);
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    // declared uses written statements; otherwise statements are generated from the update table.
    if (declared) {
        FDS->SetInsertSQL("INSERT INTO tulis (kode, nama) VALUES (:kode, :nama)");
        FDS->SetModifySQL("UPDATE tulis SET kode = :kode, nama = :nama WHERE id = :OLD_id");
    } else {
        FDS->SetUpdateTable("tulis");
    }
    FDS->Open();
    // Append adds a new row; Edit changes row 1.
    insert ? FDS->Append() : FDS->Edit();
    const TDataSetState state = FDS->State();
    FDS->FieldByName("kode")->SetAsString(kode);
    FDS->FieldByName("nama")->SetValue(nama);
    int afterPost = 0;
    // AfterPost must not run for a refused post.
    FDS->AfterPost = [&](TArDataSet&) { ++afterPost; };
    try {
        FDS->Post();
        QFAIL("post succeeded");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Number(), error);
    }
    QCOMPARE(afterPost, 0);
    // After the refusal the state and the typed values are unchanged, so the row can be corrected
    // in place.
    QCOMPARE(FDS->State(), state);
    QCOMPARE(FDS->FieldByName("kode")->AsString(), kode);
    // An invalid QVariant was written as Null and reads back as an empty QVariant.
    QCOMPARE(FDS->FieldByName("nama")->Value(), nama.isValid() ? nama : QVariant());
    // Correcting the row and posting again works.
    FDS->FieldByName("kode")->SetAsString("OK1");
    FDS->FieldByName("nama")->SetAsString("benar");
    // The same edit, corrected, posts and runs AfterPost once.
    FDS->Post();
    QCOMPARE(afterPost, 1);
    QSqlQuery q(FDB);
    QVERIFY(q.exec("SELECT COUNT(*) FROM tulis WHERE kode = 'OK1' AND nama = 'benar'") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestDataSet::cancelRestoresValuesAndDropsNewRow()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->SetUpdateTable("tulis");
    FDS->Open();
    FDS->SetRecNo(2);
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("ubah");
    FDS->FieldByName("tgl")->SetAsString("2024-12-31");
    // While editing, OldValue still gives the loaded value.
    QCOMPARE(FDS->FieldByName("nama")->OldValue().toString(), QString("dua"));
    FDS->Cancel();
    QCOMPARE(FDS->State(), dsBrowse);
    QCOMPARE(FDS->FieldByName("nama")->AsString(), QString("dua"));
    // Cancel restores the loaded values, including the Null tgl.
    QVERIFY(FDS->FieldByName("tgl")->IsNull());

    // Insert adds the new row before the current one, so it takes position 2 and the count rises
    // to 4.
    FDS->Insert(); // before row 2
    QCOMPARE(FDS->RecordCount(), 4);
    QCOMPARE(FDS->RecNo(), 2);
    QVERIFY(FDS->FieldByName("id")->IsNull());
    // Cancelling removes the unposted row; 'dua' is current again.
    FDS->Cancel();
    QCOMPARE(FDS->RecordCount(), 3);
    QCOMPARE(FDS->FieldByName("nama")->AsString(), QString("dua"));
    QSqlQuery q(FDB);
    // Nothing from the cancelled insert reached the server.
    QVERIFY(q.exec("SELECT COUNT(*) FROM tulis") && q.next());
    QCOMPARE(q.value(0).toInt(), 3);
}

void TestDataSet::fieldChangeNotifications()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->Open();
    QSignalSpy changed(FDS, &TArDataSet::FieldChanged);
    QSignalSpy state(FDS, &TArDataSet::StateChanged);
    QStringList onChange;
    // OnChange receives the changed field.
    FDS->FieldByName("nama")->OnChange = [&](TArField& f) { onChange << f.AsString(); };
    int newRecord = 0;
    // OnNewRecord runs when Append starts a row and can give fields defaults.
    FDS->OnNewRecord = [&](TArDataSet& ds) {
        ++newRecord;
        ds.FieldByName("nilai")->SetAsFloat(5);
    };
    FDS->Edit();
    // Edit emits one StateChanged.
    QCOMPARE(state.count(), 1);
    FDS->FieldByName("nama")->SetAsString("baru");
    // Writing the value the field already holds sends no FieldChanged and no OnChange.
    FDS->FieldByName("nama")->SetAsString("baru"); // unchanged: no notification
    FDS->FieldByName("kode")->SetAsString("K");
    // Two changes, in the order made, each carrying its field.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).value<TArField*>(), FDS->FieldByName("nama"));
    QCOMPARE(changed.at(1).at(0).value<TArField*>(), FDS->FieldByName("kode"));
    QCOMPARE(onChange, QStringList("baru"));
    FDS->Cancel();
    FDS->Append();
    QCOMPARE(newRecord, 1);
    QCOMPARE(FDS->FieldByName("nilai")->AsFloat(), 5.0);
    // A value set inside OnNewRecord does not make the row Modified.
    QVERIFY(!FDS->Modified()); // defaults alone do not count as a change
    FDS->Cancel();
}

void TestDataSet::disableControlsDefersOneReset()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->Open();
    QSignalSpy rows(FDS, &TArDataSet::RowsChanged);
    QSignalSpy current(FDS, &TArDataSet::CurrentChanged);
    int scrolls = 0;
    FDS->AfterScroll = [&](TArDataSet&) { ++scrolls; };
    // Disabling is counted: two calls need two EnableControls before signals flow again.
    FDS->DisableControls();
    FDS->DisableControls();
    FDS->Next();
    FDS->Next();
    FDS->Refresh();
    FDS->EnableControls();
    QCOMPARE(rows.count(), 0);
    QCOMPARE(current.count(), 0);
    // Both Next calls and the Refresh each ran AfterScroll, although the signals were held back.
    QCOMPARE(scrolls, 3); // hooks still run
    // One EnableControls still leaves the count above zero.
    QVERIFY(FDS->ControlsDisabled());
    FDS->EnableControls();
    // The held-back changes end in a single RowsChanged and a single CurrentChanged.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(current.count(), 1);
    // An extra EnableControls does not take the count below zero.
    FDS->EnableControls(); // unbalanced: ignored
    QVERIFY(!FDS->ControlsDisabled());
}

void TestDataSet::readOnlyRefusesChanges()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->SetUpdateTable("tulis");
    // Read-only wins although an update table is set.
    FDS->SetReadOnly(true);
    FDS->Open();
    QVERIFY(!FDS->CanModify());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->Edit());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->Append());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->Delete());
    // The refused calls leave the state and the rows as they were.
    QCOMPARE(FDS->State(), dsBrowse);
    QCOMPARE(FDS->RecordCount(), 3);
}

void TestDataSet::scrollingPostsModifiedRow()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->SetUpdateTable("tulis");
    FDS->Open();
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("satu!");
    // Moving off a modified row posts it first, here to the server.
    FDS->Next();
    QCOMPARE(FDS->State(), dsBrowse);
    QSqlQuery q(FDB);
    QVERIFY(q.exec("SELECT nama FROM tulis WHERE id = 1") && q.next());
    QCOMPARE(q.value(0).toString(), QString("satu!"));
    // An untouched appended row is dropped when the cursor moves, not posted.
    FDS->Append(); // untouched new row: scrolling drops it
    FDS->First();
    QCOMPARE(FDS->RecordCount(), 3);
}

void TestDataSet::refreshKeepsFieldObjectsAndSeesServerChanges()
{
    FDS->SetSQL("SELECT * FROM tulis ORDER BY id");
    FDS->Open();
    TArField* nama = FDS->FieldByName("nama");
    // Settings made on the field object, to be kept across the refresh.
    nama->DisplayLabel = "Nama";
    nama->Visible = false;
    ExecOn(FDB, "UPDATE tulis SET nama = 'SATU' WHERE id = 1");
    FDS->Refresh();
    // Refresh keeps the same field object, with its settings, while its value follows the server's
    // change.
    QCOMPARE(FDS->FieldByName("nama"), nama);
    QCOMPARE(nama->DisplayLabel, QString("Nama"));
    QVERIFY(!nama->Visible);
    QCOMPARE(nama->AsString(), QString("SATU"));
    FDS->Close();
    QVERIFY(!FDS->Active());
    // After Close the field reads Null and RecNo is 0.
    QVERIFY(nama->IsNull());
    QCOMPARE(FDS->RecNo(), 0);
    FDS->Open();
    // Reopening fills the same object again.
    QCOMPARE(nama->AsString(), QString("SATU"));
}

void TestDataSet::badStatementThrowsWithNumber()
{
    for (bool native : {true, false}) {
        TArDataSet::SetNativeLoading(native);
        TArDataSet ds;
        ds.SetConnection(FDB);
        ds.SetSQL("SELECT * FROM tidakada");
        try {
            // Selecting from a missing table fails on Open on both paths.
            ds.Open();
            QFAIL("open succeeded");
        } catch (const EDatabaseError& e) {
            // The server's error number, the same for both paths.
            QCOMPARE(e.Number(), 1146);
        }
        // A failed Open leaves the data set inactive.
        QVERIFY(!ds.Active());
        // The connection stays usable.
        ds.SetSQL("SELECT 1 AS satu");
        // The same connection runs the next statement.
        ds.Open();
        QCOMPARE(ds.FieldByName("satu")->AsInteger(), 1);
    }
}

void TestDataSet::openingOpensTheConnection()
{
    {
        // cloneDatabase gives an unopened copy under its own connection name.
        QSqlDatabase closed = QSqlDatabase::cloneDatabase(FDB, "tertutup");
        QVERIFY(!closed.isOpen());
        TArDataSet ds;
        ds.SetConnection(closed);
        ds.SetSQL("SELECT * FROM tulis");
        ds.Open();
        // Open opened the connection itself.
        QVERIFY(closed.isOpen());
        QCOMPARE(ds.RecordCount(), 3);
        closed.close();
        // The connection was closed by hand; Refresh must open it again to reload.
        ds.Refresh(); // after a lost connection the next load opens it again
        QCOMPARE(ds.RecordCount(), 3);
    }
    // Done after the block so no QSqlDatabase copy or data set still uses the connection when it
    // is removed.
    QSqlDatabase::removeDatabase("tertutup");
}

void TestDataSet::blobAndLongTimeRoundTrip_data()
{
    QTest::addColumn<bool>("native");
    QTest::newRow("client library") << true;
    QTest::newRow("QSqlQuery") << false;
}

void TestDataSet::blobAndLongTimeRoundTrip()
{
    QFETCH(bool, native);
    TArDataSet::SetNativeLoading(native);
    ExecOn(FDB, "DROP TABLE IF EXISTS foto");
    ExecOn(FDB, "CREATE TABLE foto (id INT PRIMARY KEY, gambar MEDIUMBLOB, durasi TIME, "
                "aktif BIT(1))");
    ExecOn(FDB, "INSERT INTO foto VALUES (1, NULL, '01:00:00', b'0')");
    // The explicit length 7 keeps the embedded zero bytes; the bytes also include quote and
    // backslash characters.
    const QByteArray bytes("\x00\xFF'\\\"x\x00", 7);
    FDS->SetSQL("SELECT * FROM foto");
    FDS->SetUpdateTable("foto");
    FDS->Open();
    FDS->Edit();
    FDS->FieldByName("gambar")->SetValue(bytes);
    // A negative TIME of more than a day.
    FDS->FieldByName("durasi")->SetAsString("-30:15:00");
    FDS->FieldByName("aktif")->SetAsBoolean(true);
    FDS->Post();
    // Refresh reloads from the server, so the checks compare stored values, not the values just
    // typed.
    FDS->Refresh();
    QCOMPARE(FDS->FieldByName("gambar")->AsBytes(), bytes);
    QCOMPARE(FDS->FieldByName("durasi")->AsString(), QString("-30:15:00"));
    QCOMPARE(FDS->FieldByName("aktif")->AsBoolean(), true);
}

void TestDataSet::procedureResultKeepsConnectionUsable_data()
{
    QTest::addColumn<bool>("native");
    QTest::newRow("client library") << true;
    QTest::newRow("QSqlQuery") << false;
}

void TestDataSet::procedureResultKeepsConnectionUsable()
{
    QFETCH(bool, native);
    TArDataSet::SetNativeLoading(native);
    ExecOn(FDB, "DROP PROCEDURE IF EXISTS sp_daftar");
    // The procedure returns the rows of tulis from _min up, ordered by id.
    ExecOn(FDB, "CREATE PROCEDURE sp_daftar(IN _min INT) SELECT id, nama FROM tulis "
                "WHERE id >= _min ORDER BY id");
    FDS->SetSQL("CALL sp_daftar(2)");
    FDS->Open();
    QCOMPARE(Column(*FDS, "nama"), QStringList({"dua", "tiga"}));
    // The statement after a CALL must not find the connection out of step.
    TArDataSet next;
    next.SetConnection(FDB);
    next.SetSQL("SELECT COUNT(*) AS n FROM tulis");
    next.Open();
    QCOMPARE(next.FieldByName("n")->AsInteger(), 3);
    FDS->Refresh();
    // Refresh runs the CALL again: ids 2 and 3.
    QCOMPARE(FDS->RecordCount(), 2);
    QSqlQuery q(FDB);
    // A plain QSqlQuery on the same connection still works afterwards.
    QVERIFY(q.exec("SELECT 1") && q.next());
}

namespace {
// Every column but the key.
std::vector<bool> AllButKey(const QStringList& names)
{
    // One flag per name, in order: true for every name except "id" and "seq".
    std::vector<bool> chosen;
    for (const QString& name : names)
        chosen.push_back(name != QLatin1String("id") && name != QLatin1String("seq"));
    return chosen;
}

// The column converted ahead holds what RowValue gives, of the same type, at every row.
QString AheadDiffers(const TArDataSet& ds, int field)
{
    // ColumnAhead gives an array with one value per row, or null when the field has no converted
    // column.
    const QVariant* ahead = ds.ColumnAhead(field);
    if (!ahead) return QStringLiteral("no column ahead");
    for (int row = 0; row < ds.RecordCount(); ++row) {
        const QVariant value = ds.RowValue(row, field);
        // Type and value must both agree, so a value of another type that compares equal is still
        // reported.
        if (ahead[row].metaType() != value.metaType() || ahead[row] != value)
            return QStringLiteral("row %1: %2 instead of %3")
                .arg(row)
                .arg(ahead[row].toString(), value.toString());
    }
    // An empty string means every row agreed.
    return QString();
}
} // namespace

void TestDataSet::columnsAheadAsRead_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("native");
    const QString types = QStringLiteral("SELECT * FROM cari ORDER BY id");
    // More rows than one chunk handed to the converting thread, and a part chunk.
    const QString many = QStringLiteral(
        "SELECT seq, CONCAT('sewa ', seq) AS nama, seq * 1.5 AS uang, "
        "'2024-03-30 22:00:00' + INTERVAL seq MINUTE AS waktu, IF(seq % 7 = 0, NULL, seq) AS "
        "jarang FROM seq_1_to_5000");
    // Every column type of cari on the client-library path.
    QTest::newRow("every type") << types << true;
    QTest::newRow("many rows") << many << true;
    // An empty result has no column ahead even for chosen fields.
    QTest::newRow("no rows") << QStringLiteral("SELECT * FROM cari WHERE id < 0") << true;
    // QSqlQuery loading converts no column ahead.
    QTest::newRow("read through QSqlQuery: none ahead") << types << false;
}

void TestDataSet::columnsAheadAsRead()
{
    QFETCH(QString, sql);
    QFETCH(bool, native);
    TArDataSet::SetNativeLoading(native);
    QStringList asked;
    // The callback is handed the loaded field names and answers with one flag per name.
    FDS->SetColumnsAhead([&asked](const QStringList& names) {
        asked = names;
        return AllButKey(names);
    });
    FDS->SetSQL(sql);
    FDS->Open();
    // The names are only asked for on the client-library path.
    if (native) QCOMPARE(asked, FDS->FieldNames());
    for (int field = 0; field < FDS->FieldCount(); ++field) {
        const QString name = FDS->Fields(field)->FieldName();
        // No column ahead on the QSqlQuery path, for an empty result or for the key columns the
        // callback leaves out; every other column must match RowValue at each row.
        if (!native || FDS->IsEmpty() || name == QLatin1String("id") ||
            name == QLatin1String("seq"))
            QVERIFY2(!FDS->ColumnAhead(field), qPrintable(name));
        else
            QVERIFY2(AheadDiffers(*FDS, field).isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + AheadDiffers(*FDS, field)));
    }
    // Indexes outside the fields give null, not a crash.
    QVERIFY(!FDS->ColumnAhead(-1));
    QVERIFY(!FDS->ColumnAhead(FDS->FieldCount()));
}

void TestDataSet::columnsAheadFollowTheRows_data()
{
    // What is done to the rows after the load, and whether the columns converted ahead
    // still stand for them.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stands");
    // stands tells whether the nama column converted ahead must still match the rows after the
    // change.
    QTest::newRow("as loaded") << "" << true;
    QTest::newRow("sorted") << "sort" << false;
    QTest::newRow("keyword") << "keyword" << false;
    // Clearing the keyword puts back the loaded rows, so the column matches again.
    QTest::newRow("keyword cleared again") << "keyword cleared" << true;
    QTest::newRow("filtered") << "filter" << false;
    QTest::newRow("a row edited") << "edit" << false;
    QTest::newRow("a row deleted") << "delete" << false;
    QTest::newRow("a row appended") << "append" << false;
    // DropColumnsAhead lets the converted columns go.
    QTest::newRow("let go") << "drop" << false;
    // Refresh and reopening convert again from the new load.
    QTest::newRow("refreshed") << "refresh" << true;
    QTest::newRow("closed and opened") << "reopen" << true;
    // With no callback, the refreshed load converts nothing.
    QTest::newRow("no longer asked, refreshed") << "stop" << false;
}

void TestDataSet::columnsAheadFollowTheRows()
{
    QFETCH(QString, change);
    QFETCH(bool, stands);
    // AllButKey picks grp and nama in urut, leaving id out.
    FDS->SetColumnsAhead(AllButKey);
    FDS->SetSQL("SELECT * FROM urut ORDER BY id");
    FDS->Open();
    const int nama = FDS->FieldByName("nama")->Index();
    // Right after the load nama has its converted column.
    QVERIFY(FDS->ColumnAhead(nama));
    if (change == "sort") {
        FDS->SortBy("nama", false);
    } else if (change.startsWith("keyword")) {
        // 'a' only occurs as row 1's nama in urut's plain text, so one row remains.
        FDS->SetKeyword("a");
        QCOMPARE(FDS->RecordCount(), 1);
        if (change.endsWith("cleared")) FDS->SetKeyword(QString());
    } else if (change == "filter") {
        FDS->SetFilter("grp = 2");
        FDS->SetFiltered(true);
    } else if (change == "edit") {
        FDS->SetRecNo(3);
        FDS->Edit();
        FDS->FieldByName("nama")->SetAsString("z");
        FDS->Post();
    } else if (change == "delete") {
        FDS->SetRecNo(3);
        FDS->Delete();
    } else if (change == "append") {
        FDS->Append();
        FDS->FieldByName("id")->SetAsString("8");
        FDS->Post();
    } else if (change == "drop") {
        FDS->DropColumnsAhead();
    } else if (change == "refresh") {
        FDS->Refresh();
    } else if (change == "reopen") {
        FDS->Close();
        // A closed data set has no column ahead.
        QVERIFY(!FDS->ColumnAhead(nama));
        FDS->Open();
    } else if (change == "stop") {
        FDS->SetColumnsAhead({});
        FDS->Refresh();
    }
    if (stands)
        QVERIFY2(AheadDiffers(*FDS, nama).isEmpty(), qPrintable(AheadDiffers(*FDS, nama)));
    else
        QVERIFY(!FDS->ColumnAhead(nama));
}

void TestDataSet::columnsAheadAfterAFailedRead()
{
    // The server fails the statement at its 4000th row, after two chunks went to the
    // converting thread: the error comes through, the thread is gone, and the next load
    // converts again.
    FDS->SetColumnsAhead(AllButKey);
    // At seq 4000 the scalar subquery returns two rows, so the server fails the statement partway
    // through reading.
    FDS->SetSQL("SELECT seq, CONCAT('n', seq) AS nama, IF(seq = 4000, (SELECT 1 UNION SELECT "
                "2), seq) AS v FROM seq_1_to_5000");
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->Open());
    // The error leaves the data set inactive.
    QVERIFY(!FDS->Active());
    FDS->SetSQL("SELECT seq, CONCAT('n', seq) AS nama FROM seq_1_to_3000");
    FDS->Open();
    QCOMPARE(FDS->RecordCount(), 3000);
    // Field 1 is nama; the new load converted it again, and it matches all 3000 rows.
    QVERIFY(AheadDiffers(*FDS, 1).isEmpty());
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
