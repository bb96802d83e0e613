// The detail form's date and time pickers, data-bound lookup edits and the lookup combo on
// the real server.

#include "ArDBControls.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArLookupCombo.h"
#include "DataDtlForm.h"
#include "GridUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "ScriptedMessages.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QtTest>

using namespace mastertest;

namespace {
// A detail screen over a table with a date-time, a time and a lookup column.
class TfrmUji : public TfrmDataDtl
{
public:
    // Builds a detail screen over whatever query it is given: four data edits bound to the list in
    // a form layout on the detail panel, plus a spare search button.
    explicit TfrmUji(const QString& sql) : TfrmDataDtl(qApp)
    {
        SetListSQL(sql);
        // The update table is the last space-separated word of the SQL: "select * from uji" gives
        // uji, so the SQL must end with the table name.
        qryDaftar->SetUpdateTable(sql.section(' ', -1));
        auto* layout = new QFormLayout(pnlDtl);
        // This order fixes the indices the tests use: edits[0] is nama, edits[1] waktu, edits[2]
        // jam and edits[3] jabatan.
        for (const char* name : {"nama", "waktu", "jam", "jabatan"}) {
            auto* edit = new TDBEdit(pnlDtl);
            edit->setObjectName(QString("edt_") + name);
            edit->SetDataSet(qryDaftar);
            edit->SetDataField(name);
            layout->addRow(name, edit);
            edits << edit;
        }
        // The button has no handler; editSwitchEnablesSearchButton checks that it is enabled only
        // while a row is being edited.
        btnCari = new QToolButton(pnlDtl);
        layout->addRow("cari", btnCari);
        // The screen takes its rights from the positions menu, which init grants in full.
        SetRights(mnJabatan);
    }
    QList<TDBEdit*> edits;
    QToolButton* btnCari = nullptr;
    // Exposes PostList so tests can post without pressing a button.
    void Post() { PostList(); }
};
} // namespace

class TestFramework : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Each test's forms are closed, so the next test starts with none open.
    void cleanup() { CloseAllForms(nullptr); }
    void untouchedPickersStoreShownValues();
    void dateChangeKeepsTimeOfDay();
    void browsingShowsEditsInDisplayFormat();
    void editSwitchEnablesSearchButton();
    void boundLookupEditKeepsKey();
    void lookupComboFiltersAndPicks();
    void lookupComboDropDownAndEnter();
    void shiftTimesFromPickers();
    void ctrlSPostsWhenBound();
    void onDeleteReplacesPlainDelete();
    void popupMenuOffersTheActions();
    void footerCellsUnderColumns();

private:
    TScriptedMessages* FMessages = nullptr;
};

void TestFramework::initTestCase()
{
    SchemaDatabase();
    // The date-time, time and key columns are nullable, so the tests can check that pickers and
    // lookups write real values or NULL.
    Exec("CREATE TABLE uji (id INT AUTO_INCREMENT PRIMARY KEY, nama VARCHAR(20), "
         "waktu DATETIME NULL, jam TIME NULL, idjabatan INT NULL, jabatan VARCHAR(50))");
}

void TestFramework::init()
{
    // Each test starts from row id 1 at 2024-03-05 14:25 with time 07:30, and from positions 1
    // Manager, 2 Kasir and 3 Kepala Kasir, which later checks refer to by number.
    Exec("DELETE FROM uji");
    Exec("DELETE FROM jabatan");
    Exec("INSERT INTO uji (id, nama, waktu, jam) VALUES (1, 'satu', '2024-03-05 14:25:00', "
         "'07:30:00')");
    Exec("INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Manager'), (2, 'Kasir'), "
         "(3, 'Kepala Kasir')");
    LoginWithRights(mnJabatan, {haStatus, haTambah, haUbah, haHapus, haCetak});
}

void TestFramework::untouchedPickersStoreShownValues()
{
    TfrmUji form("select * from uji");
    form.AttachDatePickers({form.edits[1]});
    form.AttachTimePickers({form.edits[2]});
    form.RefreshList(2);
    form.show();
    // Inserting swaps the date edit for its picker, which starts on today's date.
    form.qryDaftar->Insert();
    QVERIFY(form.DatePickers()[0]->isVisible());
    QVERIFY(!form.edits[1]->isVisible());
    QCOMPARE(form.DatePickers()[0]->date(), QDate::currentDate());
    form.qryDaftar->FieldByName("nama")->SetValue("dua");
    // The shown time is read before posting because the untouched picker's own value, not a fixed
    // one, must reach the table; it is compared to the minute.
    const QTime shown = form.TimePickers()[0]->time();
    form.Post();
    const QStringList row = Rows("select date(waktu), time_format(jam, '%H:%i') from uji "
                                 "where nama = 'dua'");
    QCOMPARE(row, QStringList{QDate::currentDate().toString("yyyy-MM-dd") + "|" +
                              shown.toString("HH:mm")});
    // Once the post returns the screen to browse, the picker is hidden again.
    QVERIFY(!form.DatePickers()[0]->isVisible());
}

void TestFramework::dateChangeKeepsTimeOfDay()
{
    TfrmUji form("select * from uji");
    form.AttachDatePickers({form.edits[1]});
    form.RefreshList(2);
    form.show();
    form.qryDaftar->Edit();
    QDateTimeEdit* picker = form.DatePickers()[0];
    QCOMPARE(picker->date(), QDate(2024, 3, 5));
    // Only the date changes; the post must keep the stored 14:25, giving 2024-04-01 14:25:00.
    picker->setDate(QDate(2024, 4, 1));
    form.Post();
    QCOMPARE(Rows("select cast(waktu as char) from uji where id = 1"),
             QStringList{"2024-04-01 14:25:00"});
    // A value set on the field follows into the picker, without writing back.
    form.qryDaftar->Edit();
    // Setting the field moves the picker to 2 January 2023 while the field keeps 09:00; Cancel
    // then drops the change.
    form.qryDaftar->FieldByName("waktu")->SetValue(QDateTime(QDate(2023, 1, 2), QTime(9, 0)));
    QCOMPARE(picker->date(), QDate(2023, 1, 2));
    QCOMPARE(form.qryDaftar->FieldByName("waktu")->AsDateTime().time(), QTime(9, 0));
    form.qryDaftar->Cancel();
}

void TestFramework::browsingShowsEditsInDisplayFormat()
{
    TfrmUji form("select * from uji");
    form.AttachDatePickers({form.edits[1]});
    form.RefreshList(2);
    form.show();
    QVERIFY(form.edits[1]->isVisible());
    // In browse the plain edit is shown read-only in place of the picker.
    QVERIFY(form.edits[1]->isReadOnly());
    // Default display format of a date-time: day, short month name, year, hours:minutes.
    QVERIFY2(form.edits[1]->text().startsWith("05 ") && form.edits[1]->text().contains("2024") &&
                 form.edits[1]->text().endsWith("14:25"),
             qPrintable(form.edits[1]->text()));
}

void TestFramework::editSwitchEnablesSearchButton()
{
    TfrmUji form("select * from uji");
    form.RefreshList(2);
    form.show();
    QVERIFY(!form.btnCari->isEnabled());
    form.qryDaftar->Edit();
    QVERIFY(form.btnCari->isEnabled());
    // While editing, the edits take the edit colour.
    QCOMPARE(form.edits[0]->palette().color(QPalette::Base), kEditColor);
    form.qryDaftar->Cancel();
    QVERIFY(!form.btnCari->isEnabled());
}

void TestFramework::boundLookupEditKeepsKey()
{
    TfrmUji form("select * from uji");
    form.RefreshList(2);
    TDBEdit* edit = form.edits[3];
    // With idjabatan NULL, the key reads as a null value and as the SQL literal null.
    QVERIFY(GetLookupValue(edit, "idjabatan").isNull());
    QCOMPARE(GetLookupSQLValue(edit, "idjabatan"), QString("null"));
    form.qryDaftar->Edit();
    // Setting the lookup shows the name and keeps key 2 beside it; the post writes both the key
    // column and the jabatan text column bound to the edit.
    SetLookupValue(edit, 2, "Kasir", "idjabatan");
    QCOMPARE(edit->text(), QString("Kasir"));
    QCOMPARE(GetLookupValue(edit, "idjabatan"), QVariant(QString("2")));
    QCOMPARE(GetLookupSQLValue(edit, "idjabatan"), QString("2"));
    form.Post();
    QCOMPARE(Rows("select idjabatan, jabatan from uji where id = 1"), QStringList{"2|Kasir"});
    form.qryDaftar->Edit();
    // Clearing and posting stores NULL in idjabatan, which Rows reads back as the text NULL.
    ClearLookupValue(edit, "idjabatan");
    form.Post();
    QCOMPARE(Rows("select idjabatan from uji where id = 1"), QStringList{"NULL"});
}

void TestFramework::lookupComboFiltersAndPicks()
{
    std::unique_ptr<TArDataSet> source(OpenReadOnlyQuery("select idjabatan, nama from jabatan"));
    TArDataSet table;
    TArLookupCombo combo;
    // The third field name is blank, so only two drop-down columns result; 200 becomes the width
    // of the first column, Nama Jabatan.
    SetupLookupCombo(&combo, source.get(), &table, "idjabatan", "nama", "nama;idjabatan; ",
                     "Nama Jabatan;ID;x", "200;abc;5");
    // The lookup table is filled from the source with the three positions.
    QVERIFY(table.Active());
    QCOMPARE(table.RecordCount(), 3);
    QCOMPARE(combo.DropDown()->model()->columnCount(), 2);
    QHeaderView* header = combo.DropDown()->horizontalHeader();
    // Titles are read by visual position, so the checks follow the columns as shown, not as
    // stored.
    auto title = [&](int visual) {
        return combo.DropDown()
            ->model()
            ->headerData(header->logicalIndex(visual), Qt::Horizontal)
            .toString();
    };
    QCOMPARE(title(0), QString("Nama Jabatan"));
    QCOMPARE(title(1), QString("ID"));
    QCOMPARE(combo.DropDown()->columnWidth(header->logicalIndex(0)), 200);
    QVERIFY(header->font().bold());
    // Filtering ignores case and matches inside a name: KASIR keeps Kasir and Kepala Kasir.
    combo.FilterList("KASIR");
    QCOMPARE(combo.count(), 2); // Kasir and Kepala Kasir
    combo.SetKeyValue(3);
    QCOMPARE(combo.currentText(), QString("Kepala Kasir"));
    QCOMPARE(combo.KeyValue().toInt(), 3);
    combo.SetKeyValue(99); // not in the list: nothing chosen
    // An unknown key clears both the key and the text.
    QVERIFY(combo.KeyValue().isNull());
    QCOMPARE(combo.currentText(), QString());

    // Bound to a row: a pick writes the key.
    TfrmUji form("select * from uji");
    form.RefreshList(2);
    // Binding to the list's idjabatan field makes a pick write its key while the row is being
    // edited.
    combo.SetDataSource(form.qryDaftar, "idjabatan");
    form.qryDaftar->Edit();
    // The activated signal is emitted by hand with Manager's row in place of a user's pick; the
    // field gets key 1.
    combo.activated(combo.findText("Manager"));
    QCOMPARE(form.qryDaftar->FieldByName("idjabatan")->AsInteger(), 1);
}

void TestFramework::lookupComboDropDownAndEnter()
{
    // A narrow combo still shows every title of its drop-down in full, typing goes on while
    // it is down, and a row picked with Enter moves on to the next field.
    std::unique_ptr<TArDataSet> source(OpenReadOnlyQuery("select idjabatan, nama from jabatan"));
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* combo = new TArLookupCombo(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(next);
    SetupLookupCombo(combo, source.get(), nullptr, "idjabatan", "nama", "nama;idjabatan",
                     "Nama Jabatan;Nomor Jabatan Lengkap", "");
    // 90 pixels is too narrow for the two titles, so the drop-down must size itself beyond the
    // combo.
    combo->setFixedWidth(90);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    combo->setFocus();
    // Typing one letter opens the drop-down.
    QTest::keyClicks(combo->lineEdit(), "k");
    QTRY_VERIFY(combo->view()->isVisible());
    // Once the list is down, the letters still land in the field and narrow the list.
    QTest::keyClicks(combo->view(), "ep");
    QCOMPARE(combo->lineEdit()->text(), QString("kep"));
    // "kep" leaves only Kepala Kasir.
    QCOMPARE(combo->count(), 1);
    QHeaderView* header = combo->DropDown()->horizontalHeader();
    int columns = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Each column must be at least as wide as its size hint, and the popup window at least as
        // wide as all the columns together.
        QVERIFY2(header->sectionSize(logical) >= header->sectionSizeHint(logical),
                 qPrintable(QString::number(visual)));
        columns += header->sectionSize(logical);
    }
    QVERIFY(combo->view()->window()->width() >= columns);
    // Return picks the row, closes the drop-down and hands the focus to the next field.
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentText(), QString("Kepala Kasir"));
    QCOMPARE(combo->KeyValue().toInt(), 3);
    QTRY_COMPARE(window.focusWidget(), next);
}

void TestFramework::shiftTimesFromPickers()
{
    // Two time fields, neither touched: both store what the pickers showed.
    TfrmUji form("select * from shift");
    auto* masuk = new TDBEdit(form.pnlDtl);
    masuk->SetDataSet(form.qryDaftar);
    masuk->SetDataField("masuk");
    auto* lama = new TDBEdit(form.pnlDtl);
    lama->SetDataSet(form.qryDaftar);
    lama->SetDataField("lama");
    form.pnlDtl->layout()->addWidget(masuk);
    form.pnlDtl->layout()->addWidget(lama);
    // Both edits get pickers, and neither picker is touched before the post.
    form.AttachTimePickers({masuk, lama});
    form.RefreshList(2);
    form.show();
    form.qryDaftar->Insert();
    form.qryDaftar->FieldByName("nama")->SetValue("Pagi");
    const QString shown = form.TimePickers()[0]->time().toString("HH:mm");
    form.Post();
    const QStringList rows = Rows("select time_format(masuk, '%H:%i'), "
                                  "time_format(lama, '%H:%i') from shift where nama = 'Pagi'");
    QCOMPARE(rows.size(), 1);
    // Both columns must equal the first picker's shown time, so the two pickers must start on the
    // same time.
    QVERIFY2(rows[0] == shown + "|" + shown, qPrintable(rows[0]));
}

void TestFramework::ctrlSPostsWhenBound()
{
    TfrmUji form("select * from uji");
    form.RefreshList(2);
    form.show();
    // The window must be active so that key clicks reach the focused edit.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.qryDaftar->Edit();
    form.edits[0]->setFocus();
    QTest::keyClick(form.edits[0], Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form.qryDaftar->State(), dsEdit); // not bound: nothing
    // Once this is switched on, Ctrl+S posts the typed text and returns the list to browse.
    form.PostOnCtrlS = true;
    form.edits[0]->selectAll();
    QTest::keyClicks(form.edits[0], "baru");
    QTest::keyClick(form.edits[0], Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form.qryDaftar->State(), dsBrowse);
    QCOMPARE(Rows("select nama from uji where id = 1"), QStringList{"baru"});
}

void TestFramework::onDeleteReplacesPlainDelete()
{
    TScriptedMessages messages;
    // The two answers go to the two delete questions in order: yes, then no.
    messages.Answers = {true, false};
    TfrmUji form("select * from uji");
    form.RefreshList(2);
    int calls = 0;
    // The handler takes the place of the plain delete: after a yes it runs once and the row stays
    // in the table.
    form.SetOnDelete([&] { ++calls; });
    form._Delete->trigger();
    QCOMPARE(calls, 1);
    QCOMPARE(Rows("select count(*) from uji"), QStringList{"1"});
    // "No" to the question: the handler does not run, and the silent abort ends at the
    // action's guard instead of travelling through the signal.
    form._Delete->trigger();
    QCOMPARE(calls, 1);
}

void TestFramework::popupMenuOffersTheActions()
{
    TfrmUji form("select * from uji");
    QStringList names;
    for (QAction* action : form.pmDaftar->actions())
        names << (action->isSeparator() ? QString("-") : action->objectName());
    // Separators are recorded as "-", so the check pins both the menu's order and its grouping.
    QCOMPARE(names, (QStringList{"_Refresh", "-", "_Insert", "_Edit", "_Delete", "-", "_Cetak"}));
    QCOMPARE(form._Insert->shortcut(), QKeySequence(Qt::Key_Insert));
    QCOMPARE(form._Edit->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(form._Delete->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    QCOMPARE(form._Refresh->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(form._Cetak->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

void TestFramework::footerCellsUnderColumns()
{
    TfrmUji form("select * from uji");
    form.SetColumns({{"nama", "Nama"}, {"jam", "Jam"}});
    form.RefreshList(2);
    QCOMPARE(form.dbgDaftar->model()->columnCount(), 2);
    // The field name JAM finds the jam column whatever its case, and tidakada, which has no
    // column, is passed over; the footer cell index is the grid column plus one.
    form.SetFooter({"JAM", "tidakada"}, {"07:30", "x"}, {Qt::AlignRight, Qt::AlignLeft}, false);
    QCOMPARE(form.FooterText(1 + form.dbgDaftar->ColumnOfField("jam")), QString("07:30"));
    // Lists of different length change nothing.
    form.SetFooter({"nama"}, {"a", "b"}, {Qt::AlignLeft}, false);
    QCOMPARE(form.FooterText(1 + form.dbgDaftar->ColumnOfField("nama")), QString());
    // A blank field name with the last flag true puts the text in cell 0.
    form.SetFooter({""}, {"1 data"}, {Qt::AlignLeft}, true);
    QCOMPARE(form.FooterText(0), QString("1 data"));
}

SORVANA_MASTER_TEST_MAIN(TestFramework)
#include "tst_framework.moc"
