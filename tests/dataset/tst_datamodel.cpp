/*
 * Qt Test suite that checks the number and date formatting helpers, the per-type default field
 * formats, and the TArDataModel table model over a TArDataSet. initTestCase builds one table with
 * three rows once. init opens a new dataset on that table and wraps it in a model before every
 * test function, and cleanup deletes both afterwards. The *_data tables feed formats and expected
 * texts to data-driven tests. The other tests check columns, header labels, item roles,
 * current-row syncing with a QTableView, the signals sent on edits and filters, and setData
 * writing into the dataset.
 */
#include "ArConnection.h"
#include "ArDataModel.h"
#include "ScriptedMessages.h"
#include "TestServer.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace testsupport;

// Keeps one database for the whole run and a dataset/model pair that is rebuilt for each test, so
// every test starts on the first record of an unfiltered, unsorted result.
class TestDataModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void numberFormats_data();
    void numberFormats();
    void dateFormats_data();
    void dateFormats();
    void defaultFieldFormats_data();
    void defaultFieldFormats();
    void namedFormatsOverrideNumericAndDateFieldsOnly();
    void columnsAreVisibleFieldsWithLabels();
    void currentRowFollowsBothWays();
    void editsAndFiltersReachTheView();
    void setDataEditsThroughTheDataSet();

private:
    QSqlDatabase FDB;
    TArDataSet* FDS = nullptr;
    TArDataModel* FModel = nullptr;
};

void TestDataModel::initTestCase()
{
    // Row 3 holds NULL in every column except id and nama, which gives the empty-text and
    // partially-checked cases. Row 2 holds negatives, zeros and a negative TIME value.
    FDB = FreshDatabase(DatabaseNameForThisProgram());
    ExecOn(FDB, "CREATE TABLE tampil (id INT PRIMARY KEY, nama VARCHAR(20), jumlah INT, "
                "besar BIGINT, uang DECIMAL(19,4), pecahan DOUBLE, kecil TINYINT, tgl DATE, "
                "jam TIME, waktu DATETIME, aktif BIT(1))");
    ExecOn(FDB, "INSERT INTO tampil VALUES "
                "(1, 'Andi', 1234567, 9000000000, 1234.4, 0.5, 5, '2024-05-05', '13:45:07', "
                "'2024-08-17 07:08:09', b'1'), "
                "(2, 'Budi', -3, 0, 1234567.891, -2.25, 0, '2024-08-17', '-01:30:00', NULL, b'0'), "
                "(3, 'Citra', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
}

void TestDataModel::init()
{
    FDS = new TArDataSet;
    FDS->SetConnection(FDB);
    // Ordering by id makes RecNo n the row with id n, and model row n-1, which the row checks
    // below rely on.
    FDS->SetSQL("SELECT * FROM tampil ORDER BY id");
    FDS->Open();
    FModel = new TArDataModel(FDS);
}

void TestDataModel::cleanup()
{
    // The model is built over FDS, so it is deleted before the dataset it reads.
    delete FModel;
    delete FDS;
}

void TestDataModel::numberFormats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Expected texts use the display locale's '.' for grouping and ',' for decimals; for example,
    // 1234.4 with ",0." gives "1.234".
    QTest::newRow("money display") << 1234.4 << ",0."
                                   << "1.234";
    QTest::newRow("rounds half up") << 1234.5 << ",0"
                                    << "1.235";
    QTest::newRow("large integer") << 9000000000.0 << ",0"
                                   << "9.000.000.000";
    QTest::newRow("negative with decimals") << -1234567.891 << ",0.00"
                                            << "-1.234.567,89";
    QTest::newRow("fixed decimals") << 12.5 << "0.00"
                                    << "12,50";
    QTest::newRow("optional decimals") << 12.5 << "0.##"
                                       << "12,5";
    QTest::newRow("optional decimals drop") << 12.0 << "0.##"
                                            << "12";
    QTest::newRow("literal prefix") << 1500.0 << "Rp ,0"
                                    << "Rp 1.500";
    // -0.2 rounded to no decimals prints "0", not "-0".
    QTest::newRow("tiny negative is zero") << -0.2 << ",0"
                                           << "0";
}

void TestDataModel::numberFormats()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    // ArDisplayLocale() supplies the separators and the month and day names used in every expected
    // string.
    QCOMPARE(FormatClassicNumber(value, format, ArDisplayLocale()), text);
}

void TestDataModel::dateFormats_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Every row formats the fixed 17 Aug 2024 07:08:09 value from dateFormats. "nn" gives minutes;
    // "m" gives the month ("d/m/yy" gives "17/8/24") except after an hour token, where "mm" gives
    // minutes.
    QTest::newRow("grid date") << "dd MMM yyyy"
                               << "17 Agu 2024";
    QTest::newRow("grid date and time") << "dd MMM yyyy HH:nn"
                                        << "17 Agu 2024 07:08";
    QTest::newRow("grid time") << "HH:nn"
                               << "07:08";
    QTest::newRow("long month") << "dd MMMM yyyy"
                                << "17 Agustus 2024";
    QTest::newRow("short numbers") << "d/m/yy"
                                   << "17/8/24";
    QTest::newRow("m after hour is minutes") << "hh:mm:ss"
                                             << "07:08:09";
    QTest::newRow("day name") << "dddd, d mmmm"
                              << "Sabtu, 17 Agustus";
    // Text in single quotes is copied as it stands.
    QTest::newRow("quoted text") << "'jam' hh"
                                 << "jam 07";
}

void TestDataModel::dateFormats()
{
    QFETCH(QString, format);
    QFETCH(QString, text);
    const QDateTime value(QDate(2024, 8, 17), QTime(7, 8, 9));
    QCOMPARE(FormatClassicDateTime(value, format, ArDisplayLocale()), text);
}

void TestDataModel::defaultFieldFormats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    // Each row picks a field and a 1-based record from the table in initTestCase. "display" is the
    // default DisplayText and "edit" the unformatted EditText; for example, 1234567.891 is
    // displayed as "1.234.568" because the default shows no decimals.
    QTest::newRow("decimal") << "uang" << 1 << "1.234"
                             << "1234.4";
    QTest::newRow("decimal large") << "uang" << 2 << "1.234.568"
                                   << "1234567.891";
    QTest::newRow("double") << "pecahan" << 2 << "-2"
                            << "-2.25";
    QTest::newRow("int") << "jumlah" << 1 << "1.234.567"
                         << "1234567";
    QTest::newRow("negative int") << "jumlah" << 2 << "-3"
                                  << "-3";
    QTest::newRow("bigint") << "besar" << 1 << "9.000.000.000"
                            << "9000000000";
    QTest::newRow("tinyint keeps its own") << "kecil" << 1 << "5"
                                           << "5";
    // Dates show the short month name, but their edit text is dd/MM/yyyy digits.
    QTest::newRow("date") << "tgl" << 1 << "05 Mei 2024"
                          << "05/05/2024";
    QTest::newRow("time") << "jam" << 1 << "13:45"
                          << "13:45:07";
    // A TIME of minus one and a half hours keeps its sign in both texts.
    QTest::newRow("negative time") << "jam" << 2 << "-01:30"
                                   << "-01:30:00";
    QTest::newRow("date and time") << "waktu" << 1 << "17 Agu 2024 07:08"
                                   << "17/08/2024 07:08:09";
    QTest::newRow("text") << "nama" << 1 << "Andi"
                          << "Andi";
    // NULL values give empty display and edit text.
    QTest::newRow("null number") << "uang" << 3 << ""
                                 << "";
    QTest::newRow("null date") << "tgl" << 3 << ""
                               << "";
}

void TestDataModel::defaultFieldFormats()
{
    QFETCH(QString, field);
    QFETCH(int, recNo);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    // Called with only the dataset, SetFieldFormats assigns the per-type defaults that these rows
    // check.
    SetFieldFormats(FDS);
    FDS->SetRecNo(recNo);
    QCOMPARE(FDS->FieldByName(field)->DisplayText(), display);
    QCOMPARE(FDS->FieldByName(field)->EditText(), edit);
}

void TestDataModel::namedFormatsOverrideNumericAndDateFieldsOnly()
{
    // Names match regardless of case ("TGL" reaches tgl). Formats are also given for the text
    // field nama and for the unknown name tidakada, yet only the numeric and date fields take one.
    SetFieldFormats(FDS, {"uang", "TGL", "nama", "tidakada"}, {",0.00", "dd/mm/yyyy", "x", "y"});
    QCOMPARE(FDS->FieldByName("uang")->DisplayText(), QString("1.234,40"));
    QCOMPARE(FDS->FieldByName("tgl")->DisplayText(), QString("05/05/2024"));
    QCOMPARE(FDS->FieldByName("nama")->DisplayFormat, QString());
    QCOMPARE(FDS->FieldByName("jam")->DisplayFormat, QString("HH:nn")); // defaults still set
}

void TestDataModel::columnsAreVisibleFieldsWithLabels()
{
    SetFieldFormats(FDS);
    // Hidden fields drop out of the model's columns once RebuildColumns runs, so nama becomes
    // column 0 and its label becomes the header.
    FDS->FieldByName("id")->Visible = false;
    FDS->FieldByName("nama")->DisplayLabel = "Nama Penumpang";
    FModel->RebuildColumns();
    QCOMPARE(FModel->columnCount(), FDS->FieldCount() - 1);
    QCOMPARE(FModel->rowCount(), 3);
    QCOMPARE(FModel->headerData(0, Qt::Horizontal).toString(), QString("Nama Penumpang"));
    QCOMPARE(FModel->headerData(1, Qt::Horizontal).toString(), QString("jumlah"));
    // ColumnOf ignores case and returns -1 for a field that is not a column, as the check on id
    // shows.
    const int uang = FModel->ColumnOf("UANG");
    QCOMPARE(FModel->data(FModel->index(0, uang)).toString(), QString("1.234"));
    QCOMPARE(FModel->data(FModel->index(0, uang), Qt::EditRole).toString(), QString("1234.4"));
    // Numeric cells are right-aligned and vertically centred.
    QCOMPARE(FModel->data(FModel->index(0, uang), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    const int aktif = FModel->ColumnOf("aktif");
    // The BIT(1) field is shown as a check state: 1 is checked, 0 is unchecked and NULL is
    // partially checked.
    QCOMPARE(FModel->data(FModel->index(0, aktif), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(FModel->data(FModel->index(1, aktif), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(FModel->data(FModel->index(2, aktif), Qt::CheckStateRole).toInt(),
             int(Qt::PartiallyChecked));
    QCOMPARE(FModel->ColumnOf("id"), -1);
}

void TestDataModel::currentRowFollowsBothWays()
{
    QTableView view;
    // AttachView links the view's current index to the dataset cursor in both directions.
    FModel->AttachView(&view);
    view.show();
    QCOMPARE(view.currentIndex().row(), 0);
    // Only the current row's vertical header shows the marker glyph; other rows return an empty
    // string.
    QCOMPARE(FModel->headerData(0, Qt::Vertical).toString(), QString("\u25B6"));
    QSignalSpy header(FModel, &QAbstractItemModel::headerDataChanged);
    FDS->Next();
    QCOMPARE(view.currentIndex().row(), 1);
    // Moving the cursor sends headerDataChanged once for the row it leaves and once for the row it
    // reaches.
    QCOMPARE(header.count(), 2); // old and new indicator rows
    QCOMPARE(FModel->headerData(0, Qt::Vertical).toString(), QString());
    // Model row 2 is record 3, so setting the view's index moves the dataset there.
    view.setCurrentIndex(FModel->index(2, 1));
    QCOMPARE(FDS->RecNo(), 3);
    // A sort reset keeps the view on the dataset's current row.
    FDS->SortBy("nama", false);
    // After the descending sort, the cursor stays on Citra, the record it was on before.
    QCOMPARE(FDS->FieldByName("nama")->AsString(), QString("Citra"));
    QCOMPARE(view.currentIndex().row(), FDS->RecNo() - 1);
}

void TestDataModel::editsAndFiltersReachTheView()
{
    QSignalSpy changed(FModel, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(FModel, &QAbstractItemModel::modelReset);
    // Record 2 is Budi, which is model row 1.
    FDS->SetRecNo(2);
    FDS->Edit();
    FDS->FieldByName("nama")->SetAsString("Budiman");
    // Changing a field while editing sends one dataChanged for that row before anything is posted.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(FModel->data(FModel->index(1, FModel->ColumnOf("nama"))).toString(),
             QString("Budiman"));
    // Cancel restores the stored value, and the model shows it again.
    FDS->Cancel();
    QCOMPARE(FModel->data(FModel->index(1, FModel->ColumnOf("nama"))).toString(), QString("Budi"));
    // Keyword filtering resets the model; lowercase "citra" still matches Citra, which leaves one
    // row.
    FDS->SetKeyword("citra");
    QVERIFY(reset.count() >= 1);
    QCOMPARE(FModel->rowCount(), 1);
}

void TestDataModel::setDataEditsThroughTheDataSet()
{
    // Records the messages raised during this test so that warnings can be counted.
    TScriptedMessages messages;
    const int nama = FModel->ColumnOf("nama");
    QVERIFY(FModel->flags(FModel->index(1, nama)) & Qt::ItemIsEditable);
    // setData moves the dataset to the cell's record and puts it into edit state before writing
    // the value.
    QVERIFY(FModel->setData(FModel->index(1, nama), "Baru"));
    QCOMPARE(FDS->RecNo(), 2);
    QCOMPARE(FDS->State(), dsEdit);
    QCOMPARE(FDS->FieldByName("nama")->AsString(), QString("Baru"));
    // Text that is not a number fails to convert: setData returns false, one warning is raised,
    // and jumlah keeps -3.
    QVERIFY(!FModel->setData(FModel->index(1, FModel->ColumnOf("jumlah")), "bukan angka"));
    QCOMPARE(messages.Count("warning"), 1);
    QCOMPARE(FDS->FieldByName("jumlah")->AsInteger(), -3);
    FDS->Cancel();
    // In read-only mode, cells lose ItemIsEditable and setData refuses every write.
    FModel->SetReadOnly(true);
    QVERIFY(!(FModel->flags(FModel->index(1, nama)) & Qt::ItemIsEditable));
    QVERIFY(!FModel->setData(FModel->index(1, nama), "Lagi"));
}

// QTEST_MAIN supplies main(), which runs each private slot with init and cleanup around it.
QTEST_MAIN(TestDataModel)
#include "tst_datamodel.moc"
