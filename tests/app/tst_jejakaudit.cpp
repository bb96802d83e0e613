// The "Jejak Audit" screen on the real schema: only with its right; the day's events with who
// made them (also "di luar program"); the filters by user, kind and key and the keyword
// search narrowing the list; the chosen event's values before and after side by side; no
// way to add, change or delete a row.

#include "AppFixture.h"
#include "Application.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArJejak.h"
#include "BaseForm.h"
#include "DBUpgrade.h"
#include "JejakAudit.h"
#include "JejakAuditUnit.h"
#include "JejakView.h"
#include "LoginUnit.h"
#include "RightsUnit.h"
#include "ScriptedMessages.h"
#include "Sewa.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace apptest;

// The rows the screen shows are made once in initTestCase, so every test checks the events of that
// same setup.
class TestJejakAuditScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedWithoutTheRight();
    void listsTheDaysEvents();
    void filtersNarrowTheList_data();
    void filtersNarrowTheList();
    void keywordSearch();
    void valuesSideBySide();

private:
    TfrmJejakAudit* OpenScreen();
    QStringList Column(TfrmJejakAudit* form, const QString& field);
    TArDB* FDB = nullptr;
    // Made in init and deleted in cleanup, so each test compares only the messages shown during
    // that test.
    TScriptedMessages* FMessages = nullptr;
};

void TestJejakAuditScreen::initTestCase()
{
    FDB = new TArDB(this);
    QSqlDatabase con = SeededDatabase(FDB);
    // What the program does at every start: the journal's routine and triggers in place.
    const TUpgradeResult upgrade = UpgradeSchema(&con);
    // The dated steps of a database made from the scripts fail where their work is done
    // already and are skipped; the journal's own steps never are.
    QVERIFY2(!upgrade.Errors.contains(
                 QRegularExpression("jejak[ _`]", QRegularExpression::CaseInsensitiveOption)),
             qPrintable(upgrade.Errors.simplified()));
    ClearUser();
    // Logged in as admin, so the changes below count as made by admin.
    QVERIFY(VerifyLogin("admin", ""));
    // listsTheDaysEvents expects the change made through this test connection to carry admin as
    // its user.
    ApplyJejakSession(con);
    AddLevel(2, "Kasir", {"17:1,1,1,0,1"});
    AddUser(2, "kasir", "rahasia", 2);
    // The doubled backslashes reach the server as \' quotes, so the stored name is Kasir 'Pagi',
    // which valuesSideBySide reads back.
    Exec("update user set nama = 'Kasir \\'Pagi\\'' where iduser = 2");
    // A change made with another client, and one without anybody logged in.
    testsupport::RunClient(testsupport::DatabaseNameForThisProgram(),
                           "update user_level set namalevel = 'Kasir Malam' where idlevel = 2;");
    // The reprint's key begins with KDL/2601, the prefix the "a key" filter row looks for.
    JournalReprint(nkSewa, QStringLiteral("KDL/260105/A1-001"), &con);
}

void TestJejakAuditScreen::init()
{
    ClearUser();
    QVERIFY(VerifyLogin("admin", ""));
    FMessages = new TScriptedMessages;
}

void TestJejakAuditScreen::cleanup()
{
    // qWait(0) and the DeferredDelete pass run the deleteLater calls, so closed forms are
    // destroyed before the next test opens the screen again.
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmJejakAudit* TestJejakAuditScreen::OpenScreen()
{
    // ShowJejakAudit leaves the screen in the global frmJejakAudit, which is what is returned.
    ShowJejakAudit();
    return frmJejakAudit;
}

QStringList TestJejakAuditScreen::Column(TfrmJejakAudit* form, const QString& field)
{
    QStringList values;
    TArDataSet* list = form->qryDaftar;
    // Values follow the data set's row order, so comparisons with these lists check the order as
    // well.
    for (int row = 0; row < list->RecordCount(); ++row)
        values << list->RowValue(row, list->FieldByName(field)->Index()).toString();
    return values;
}

void TestJejakAuditScreen::refusedWithoutTheRight()
{
    // Only the print right, without haStatus; rights without access open nothing.
    CurrentUser.Hak[mnJejakAudit] = THakSet{haCetak};
    // The refusal shows its message and then aborts with EAbort, leaving no screen behind.
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowJejakAudit());
    QCOMPARE(FMessages->Texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    QVERIFY(!frmJejakAudit);
}

void TestJejakAuditScreen::listsTheDaysEvents()
{
    TfrmJejakAudit* form = OpenScreen();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Jejak Audit"));
    const QStringList kinds = Column(form, "jenis");
    for (const char* kind : {"Level ditambah", "Hak akses diberikan", "User ditambah",
                             "User diubah", "Level diubah", "Nota dicetak ulang"})
        QVERIFY2(kinds.contains(QLatin1String(kind)), qPrintable(kinds.join(", ")));
    const QStringList who = Column(form, "pengguna");
    // The loop above has already made sure both kinds are listed, so indexOf finds a row.
    QCOMPARE(who.at(kinds.indexOf("User diubah")), QStringLiteral("admin"));
    // The level change came from the other client, so its user is the outside-program label.
    QCOMPARE(who.at(kinds.indexOf("Level diubah")), JejakLuarProgram);
    // The journal takes no edits from the screen.
    for (QPushButton* button : {form->btnTambah, form->btnUbah, form->btnHapus})
        QVERIFY(!button->isVisible());
    QVERIFY(!form->_Insert->isVisible() && !form->_Edit->isVisible() &&
            !form->_Delete->isVisible());
    // Printing stays available while adding, changing and deleting are hidden.
    QVERIFY(form->_Cetak->isEnabled());
}

void TestJejakAuditScreen::filtersNarrowTheList_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("kinds"); // the kinds listed, in order
    // The user filter lists the outside-program label as if it were a user name.
    QTest::newRow("outside the program") << JejakLuarProgram << "Semua"
                                         << "" << QStringList{"Level diubah"};
    QTest::newRow("one kind") << "Semua"
                              << "User diubah"
                              << "" << QStringList{"User diubah"};
    QTest::newRow("a key") << "Semua"
                           << "Semua"
                           << "KDL/2601" << QStringList{"Nota dicetak ulang"};
    // admin never changed a level, since that change came from the other client, so the list is
    // empty.
    QTest::newRow("user and kind") << "admin"
                                   << "Level diubah"
                                   << "" << QStringList();
}

void TestJejakAuditScreen::filtersNarrowTheList()
{
    QFETCH(QString, user);
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QStringList, kinds);
    TfrmJejakAudit* form = OpenScreen();
    QVERIFY(form);
    // findText gives -1 for missing text, and setCurrentIndex(-1) leaves the combo with nothing
    // chosen.
    form->cbxOptPengguna->setCurrentIndex(form->cbxOptPengguna->findText(user));
    form->cbxOptJenis->setCurrentIndex(form->cbxOptJenis->findText(kind));
    form->edtOptKunci->setText(key);
    // The filter action applies user, kind and key together.
    form->_Filter->trigger();
    QCOMPARE(Column(form, "jenis"), kinds);
    // A filter that matches nothing shows no message either.
    QCOMPARE(FMessages->Texts(), QStringList());
}

void TestJejakAuditScreen::keywordSearch()
{
    TfrmJejakAudit* form = OpenScreen();
    QVERIFY(form);
    const int all = form->qryDaftar->RecordCount();
    form->edtKeyword->setText(QStringLiteral("Kasir Malam"));
    // Only the level renamed to Kasir Malam holds that text.
    form->RefreshList(0);
    QCOMPARE(Column(form, "jenis"), QStringList{"Level diubah"});
    form->edtKeyword->clear();
    form->RefreshList(0);
    // Clearing the keyword and refreshing brings the full count back.
    QCOMPARE(form->qryDaftar->RecordCount(), all);
    QCOMPARE(FMessages->Texts(), QStringList());
}

void TestJejakAuditScreen::valuesSideBySide()
{
    TfrmJejakAudit* form = OpenScreen();
    QVERIFY(form);
    // Locate moves the current row, and the values grid follows it.
    QVERIFY(form->qryDaftar->Locate("jenis", "User diubah"));
    TJejakDetail* values = form->grdNilai;
    // Only nama changed: from kasir, which AddUser used because no name was given, to Kasir
    // 'Pagi'.
    QCOMPARE(values->rowCount(), 1);
    QCOMPARE(values->item(0, 0)->text(), QStringLiteral("nama"));
    QCOMPARE(values->item(0, 1)->text(), QStringLiteral("kasir"));
    QCOMPARE(values->item(0, 2)->text(), QStringLiteral("Kasir 'Pagi'"));
    // A user added: nothing before, the row after, the password never shown.
    QVERIFY(form->qryDaftar->Locate("jenis", "User ditambah"));
    QStringList after;
    for (int row = 0; row < values->rowCount(); ++row) {
        // Column 1 holds the value before; an added row has none.
        QVERIFY(values->item(row, 1)->text().isEmpty());
        after << values->item(row, 0)->text() + '=' + values->item(row, 2)->text();
    }
    QVERIFY2(after.contains("uname=kasir"), qPrintable(after.join(", ")));
    // The password column is listed with a marker in place of its value.
    QVERIFY2(after.contains("pwd=(disembunyikan)"), qPrintable(after.join(", ")));
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::SetupIconTheme();
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    TestJejakAuditScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_jejakaudit.moc"
