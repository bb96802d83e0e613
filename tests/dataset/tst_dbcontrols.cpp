/*
 * Tests the data-aware controls against a real table. Before each test, init rebuilds table sopir
 * with two rows: id 1 with every column filled, and id 2 with NULL catatan, tglmasuk and jammasuk.
 * It then opens a TArDataSet on that table and creates a host widget, and cleanup deletes both, so
 * each test starts on row 1 in browse state. Each test binds controls with SetDataSet and then
 * SetDataField, drives them by keys, clicks or setters, and checks the dataset's State and field
 * values. Stored reads committed values straight through FDB, bypassing the dataset, to prove that
 * a Post reached the table.
 */
#include "ArConnection.h"
#include "ArDBControls.h"
#include "ArDataFormat.h"
#include "ScriptedMessages.h"
#include "TestServer.h"

#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

using namespace testsupport;

class TestDBControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editShowsFieldAndFollowsScroll();
    void typingTextEditsAndPosts();
    void numberIsWrittenWhenInputEnds();
    void badNumberStopsThePost();
    void readOnlyDataSetMakesControlsReadOnly();
    void memo();
    void checkBox_data();
    void checkBox();
    void radioGroup();
    void comboBox();
    void dateEditKeepsTimeOfDay();
    void timeEditKeepsDate();
    void cancelShowsOldValues();

private:
    // Builds its SQL by text substitution. It returns an invalid QVariant when the query fails or
    // no row matches, as Stored("nama", 3) would.
    QVariant Stored(const QString& column, int id);
    QSqlDatabase FDB;
    // Recreated in init and deleted after FHost in cleanup, so the controls go away before the
    // dataset they point to.
    TArDataSet* FDS = nullptr;
    // Parent of every control a test creates; deleting it in cleanup deletes those controls too,
    // which is why the tests never delete them.
    QWidget* FHost = nullptr;
};

void TestDBControls::initTestCase()
{
    // Made once for the whole run; the table itself is rebuilt before every test.
    FDB = FreshDatabase(DatabaseNameForThisProgram());
}

void TestDBControls::init()
{
    // Dropping first makes each test start from the same two rows, whatever earlier tests posted.
    ExecOn(FDB, "DROP TABLE IF EXISTS sopir");
    ExecOn(FDB, "CREATE TABLE sopir (idsopir INT PRIMARY KEY, nama VARCHAR(12) NOT NULL, "
                "catatan TEXT, gaji DECIMAL(19,4), jenis TINYINT(1), aktif CHAR(1), "
                "tglmasuk DATETIME, jammasuk TIME)");
    ExecOn(FDB, "INSERT INTO sopir VALUES "
                "(1, 'Andi', 'baris satu', 1500, 0, 'Y', '2024-05-05 07:30:00', '07:30:00'), "
                "(2, 'Budi', NULL, 2500.5, 1, 'N', NULL, NULL)");
    FDS = new TArDataSet;
    FDS->SetConnection(FDB);
    FDS->SetSQL("SELECT * FROM sopir ORDER BY idsopir");
    FDS->SetUpdateTable("sopir");
    FDS->Open();
    SetFieldFormats(FDS);
    FHost = new QWidget;
}

void TestDBControls::cleanup()
{
    delete FHost;
    delete FDS;
}

QVariant TestDBControls::Stored(const QString& column, int id)
{
    QSqlQuery q(FDB);
    if (!q.exec(QString("SELECT %1 FROM sopir WHERE idsopir = %2").arg(column).arg(id)) ||
        !q.next())
        return QVariant();
    return q.value(0);
}

void TestDBControls::editShowsFieldAndFollowsScroll()
{
    auto* nama = new TDBEdit(FHost);
    nama->SetDataSet(FDS);
    nama->SetDataField("NAMA");
    auto* gaji = new TDBEdit(FHost);
    gaji->SetDataSet(FDS);
    gaji->SetDataField("gaji");
    // maxLength follows the column's VARCHAR(12) width, reached through a field name given in a
    // different case from the column.
    QCOMPARE(nama->maxLength(), 12);
    QCOMPARE(nama->text(), QString("Andi"));
    QCOMPARE(gaji->text(), QString("1.500")); // display format while browsing
    FDS->Next();
    QCOMPARE(nama->text(), QString("Budi"));
    // 2500.5 is shown rounded to whole units with a dot as thousands separator, so it reads 2.501.
    QCOMPARE(gaji->text(), QString("2.501"));
    FDS->Edit();
    QCOMPARE(gaji->text(), QString("2500.5")); // edit format while editing
    FDS->Cancel();
    // Closing the dataset empties the control rather than leaving the last row's text.
    FDS->Close();
    QCOMPARE(nama->text(), QString());
}

void TestDBControls::typingTextEditsAndPosts()
{
    auto* nama = new TDBEdit(FHost);
    nama->SetDataSet(FDS);
    nama->SetDataField("nama");
    FHost->show();
    nama->setFocus();
    nama->selectAll();
    QTest::keyClicks(nama, "Andika");
    QCOMPARE(FDS->State(), dsEdit);
    QCOMPARE(FDS->FieldByName("nama")->AsString(), QString("Andika"));
    QCOMPARE(nama->text(), QString("Andika"));
    FDS->Post();
    QCOMPARE(Stored("nama", 1).toString(), QString("Andika"));
    // The maximum length keeps input within the column.
    nama->selectAll();
    QTest::keyClicks(nama, "abcdefghijklmnopq");
    // Of the seventeen letters typed, only the first twelve, abcdefghijkl, reach the field.
    QCOMPARE(FDS->FieldByName("nama")->AsString(), QString("abcdefghijkl"));
    // Discards the unposted twelve-letter value.
    FDS->Cancel();
}

void TestDBControls::numberIsWrittenWhenInputEnds()
{
    auto* gaji = new TDBEdit(FHost);
    gaji->SetDataSet(FDS);
    gaji->SetDataField("gaji");
    FHost->show();
    gaji->setFocus();
    gaji->selectAll();
    // The comma is taken as the decimal separator: 1750,25 is stored as 1750.25 and afterwards
    // displayed as 1.750.
    QTest::keyClicks(gaji, "1750,25");
    QCOMPARE(FDS->State(), dsEdit);
    QCOMPARE(FDS->FieldByName("gaji")->AsFloat(), 1500.0); // not yet
    FDS->Post();                                           // hands the input over first
    QCOMPARE(Stored("gaji", 1).toDouble(), 1750.25);
    QCOMPARE(gaji->text(), QString("1.750"));
}

void TestDBControls::badNumberStopsThePost()
{
    TScriptedMessages messages;
    auto* gaji = new TDBEdit(FHost);
    gaji->SetDataSet(FDS);
    gaji->SetDataField("gaji");
    FHost->show();
    gaji->setFocus();
    gaji->selectAll();
    QTest::keyClicks(gaji, "12a");
    // Input 12a cannot be read as a number, so Post throws and the record stays in edit; the
    // corrected entry then posts normally.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FDS->Post());
    QCOMPARE(FDS->State(), dsEdit);
    QCOMPARE(gaji->text(), QString("12a")); // the input stays for correcting
    gaji->selectAll();
    QTest::keyClicks(gaji, "12");
    FDS->Post();
    QCOMPARE(Stored("gaji", 1).toDouble(), 12.0);
}

void TestDBControls::readOnlyDataSetMakesControlsReadOnly()
{
    // Read-only is set before binding; the later toggle shows the controls also follow changes
    // made after binding.
    FDS->SetReadOnly(true);
    auto* nama = new TDBEdit(FHost);
    nama->SetDataSet(FDS);
    nama->SetDataField("nama");
    auto* memo = new TDBMemo(FHost);
    memo->SetDataSet(FDS);
    memo->SetDataField("catatan");
    auto* check = new TDBCheckBox(FHost);
    check->ValueChecked = "Y";
    check->SetDataSet(FDS);
    check->SetDataField("aktif");
    QVERIFY(nama->isReadOnly());
    QVERIFY(memo->isReadOnly());
    FHost->show();
    nama->setFocus();
    QTest::keyClicks(nama, "x");
    QCOMPARE(nama->text(), QString("Andi"));
    // A click on a read-only dataset neither flips the box nor starts an edit.
    check->click();
    QVERIFY(check->isChecked()); // stays as the field says
    QCOMPARE(FDS->State(), dsBrowse);

    // Clearing the dataset's flag makes the edit writable again, while the control can still be
    // made read-only on its own.
    FDS->SetReadOnly(false);
    QVERIFY(!nama->isReadOnly());
    nama->SetReadOnly(true); // the control's own setting
    QVERIFY(nama->isReadOnly());
}

void TestDBControls::memo()
{
    auto* memo = new TDBMemo(FHost);
    memo->SetDataSet(FDS);
    memo->SetDataField("catatan");
    QCOMPARE(memo->toPlainText(), QString("baris satu"));
    FDS->Next();
    // Row 2 has NULL catatan, shown as empty text.
    QCOMPARE(memo->toPlainText(), QString());
    // Setting text in code, not only by typing, starts an edit.
    memo->setPlainText("dua\nbaris");
    QCOMPARE(FDS->State(), dsEdit);
    FDS->Post();
    QCOMPARE(Stored("catatan", 2).toString(), QString("dua\nbaris"));
}

void TestDBControls::checkBox_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("checkedValue");
    QTest::addColumn<QString>("uncheckedValue");
    QTest::addColumn<QString>("storedAfterClick");
    // With empty checked and unchecked values the box works on TINYINT jenis; row 1 holds 0, so
    // one click stores 1.
    QTest::newRow("integer 0/1") << "jenis"
                                 << ""
                                 << ""
                                 << "1";
    // Row 1's aktif is Y, so the box starts checked and one click stores N.
    QTest::newRow("Y/N text") << "aktif"
                              << "Y"
                              << "N"
                              << "N";
}

void TestDBControls::checkBox()
{
    QFETCH(QString, field);
    QFETCH(QString, checkedValue);
    QFETCH(QString, uncheckedValue);
    QFETCH(QString, storedAfterClick);
    auto* check = new TDBCheckBox(FHost);
    check->ValueChecked = checkedValue;
    check->ValueUnchecked = uncheckedValue;
    check->SetDataSet(FDS);
    check->SetDataField(field);
    // The starting state comes from row 1, which is why each data row names its own expected
    // stored value.
    const bool before = check->isChecked();
    check->click();
    QCOMPARE(check->isChecked(), !before);
    QCOMPARE(FDS->State(), dsEdit);
    FDS->Post();
    QCOMPARE(Stored(field, 1).toString(), storedAfterClick);
}

void TestDBControls::radioGroup()
{
    auto* group = new TDBRadioGroup(FHost);
    // Captions pair with stored values by position: Hotel for 0, Personal for 1.
    group->SetItems({"Hotel", "Personal"}, {"0", "1"});
    group->SetDataSet(FDS);
    group->SetDataField("jenis");
    QCOMPARE(group->ItemIndex(), 0);
    FDS->Next();
    QCOMPARE(group->ItemIndex(), 1);
    // Back on row 1 (jenis 0), clicking the second button writes its value 1.
    FDS->Prior();
    group->findChildren<QRadioButton*>().at(1)->click();
    QCOMPARE(FDS->State(), dsEdit);
    QCOMPARE(FDS->FieldByName("jenis")->AsInteger(), 1);
    FDS->Post();
    QCOMPARE(Stored("jenis", 1).toInt(), 1);
    FDS->Edit();
    FDS->FieldByName("jenis")->SetAsInteger(7); // not an item: nothing checked
    QCOMPARE(group->ItemIndex(), -1);
    // Cancel restores the posted 1, and the group checks Personal again.
    FDS->Cancel();
    QCOMPARE(group->ItemIndex(), 1);
}

void TestDBControls::comboBox()
{
    auto* combo = new TDBComboBox(FHost);
    // Items are matched to the field value by text: N at index 0, Y at index 1.
    combo->addItems({"N", "Y"});
    combo->SetDataSet(FDS);
    combo->SetDataField("aktif");
    QCOMPARE(combo->currentText(), QString("Y"));
    FDS->Next();
    QCOMPARE(combo->currentText(), QString("N"));
    // setCurrentIndex alone does not emit activated, so the test emits it itself to stand for a
    // user's pick.
    combo->setCurrentIndex(1);
    emit combo->activated(1); // as a user's choice
    QCOMPARE(FDS->FieldByName("aktif")->AsString(), QString("Y"));
    FDS->Post();
    QCOMPARE(Stored("aktif", 2).toString(), QString("Y"));
}

void TestDBControls::dateEditKeepsTimeOfDay()
{
    auto* date = new TDBDateEdit(FHost);
    date->SetDataSet(FDS);
    date->SetDataField("tglmasuk");
    QCOMPARE(date->date(), QDate(2024, 5, 5));
    // Only the date part changes; row 1's 07:30 survives into the field and the table.
    date->setDate(QDate(2024, 6, 1));
    QCOMPARE(FDS->State(), dsEdit);
    QCOMPARE(FDS->FieldByName("tglmasuk")->AsDateTime(),
             QDateTime(QDate(2024, 6, 1), QTime(7, 30)));
    FDS->Post();
    QCOMPARE(Stored("tglmasuk", 1).toDateTime(), QDateTime(QDate(2024, 6, 1), QTime(7, 30)));
    FDS->Next(); // Null shows as the empty minimum
    QCOMPARE(date->date(), date->minimumDate());
    QCOMPARE(date->text().trimmed(), QString());
    // Showing the NULL row does not put the dataset into edit.
    QCOMPARE(FDS->State(), dsBrowse);
}

void TestDBControls::timeEditKeepsDate()
{
    // The same time control is bound to a DATETIME column, where the date is kept, and to a TIME
    // column.
    auto* time = new TDBTimeEdit(FHost);
    time->SetDataSet(FDS);
    time->SetDataField("tglmasuk");
    auto* jam = new TDBTimeEdit(FHost);
    jam->SetDataSet(FDS);
    jam->SetDataField("jammasuk");
    QCOMPARE(time->time(), QTime(7, 30));
    time->setTime(QTime(18, 15));
    QCOMPARE(FDS->FieldByName("tglmasuk")->AsDateTime(),
             QDateTime(QDate(2024, 5, 5), QTime(18, 15)));
    jam->setTime(QTime(8, 0));
    QCOMPARE(FDS->FieldByName("jammasuk")->Value().toTime(), QTime(8, 0));
    FDS->Post();
    // The TIME column reads back as text in HH:MM:SS form.
    QCOMPARE(Stored("jammasuk", 1).toString(), QString("08:00:00"));
}

void TestDBControls::cancelShowsOldValues()
{
    auto* nama = new TDBEdit(FHost);
    nama->SetDataSet(FDS);
    nama->SetDataField("nama");
    auto* date = new TDBDateEdit(FHost);
    date->SetDataSet(FDS);
    date->SetDataField("tglmasuk");
    FHost->show();
    nama->setFocus();
    nama->selectAll();
    QTest::keyClicks(nama, "Zaki");
    date->setDate(QDate(2030, 1, 1));
    // Two controls edit the same record; one Cancel reverts both, and nothing reaches the table.
    FDS->Cancel();
    QCOMPARE(nama->text(), QString("Andi"));
    QCOMPARE(date->date(), QDate(2024, 5, 5));
    QCOMPARE(Stored("nama", 1).toString(), QString("Andi"));
}

// Supplies main and runs every private slot with init and cleanup around each; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDBControls)
#include "tst_dbcontrols.moc"
