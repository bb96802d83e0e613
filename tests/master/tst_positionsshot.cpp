// The positions screen inside the main window, as the user sees it: the picture of the main
// window shows the screen's title, list, footer and buttons as they draw themselves, and
// adding a row turns the panel cream in the picture. With SORVANA_SHOTS set to a folder,
// the pictures are saved there (run under Xvfb for the real look).

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "JabatanUnit.h"
#include "LoginUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "MenuUtamaUnit.h"
#include "ScriptedMessages.h"
#include "ShotCheck.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

using namespace mastertest;
using namespace testsupport;
using shotcheck::DrawnInPlace;

class TestPositionsShot : public QObject
{
    Q_OBJECT
private slots:
    void positionsScreenInMainWindow();
};

void TestPositionsShot::positionsScreenInMainWindow()
{
    QSqlDatabase db = SchemaDatabase();
    Exec("INSERT INTO jabatan (nama) VALUES ('Manager Operasional'), ('Kasir'), "
         "('Supervisor Counter'), ('Sopir'), ('Admin Gudang'), ('Keamanan'), ('Mekanik'), "
         "('Staf Keuangan')");
    // The main window connects by its setting file when it is first shown.
    const ServerInfo server = Server();
    const QString setting = QDir(ScratchDir()).filePath("setting.ini");
    Module()->SetSettingFile(setting);
    QSqlDatabase writer = QSqlDatabase::addDatabase(kDriverName, "writer");
    writer.setHostName("localhost");
    writer.setUserName(server.User);
    writer.setPassword(server.Password);
    writer.setDatabaseName(DatabaseNameForThisProgram());
    writer.setPort(server.Port);
    Module()->SaveSetting(setting, "database", &writer);

    TScriptedMessages messages;
    TfrmMenuUtama menu;
    menu.resize(1280, 860);
    // The first show ends with the login dialog: leave it, then log in with the rights
    // this screen needs.
    QTimer answerLogin;
    QObject::connect(&answerLogin, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* login = qobject_cast<TfrmLogin*>(w); login && login->isVisible()) {
                answerLogin.stop();
                login->btnBatal->click();
            }
    });
    answerLogin.start(20);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_VERIFY_WITH_TIMEOUT(!answerLogin.isActive(), 10000);
    LoginWithRights(mnJabatan, {haStatus, haTambah, haUbah, haHapus, haCetak});
    menu.SetLoggedIn(true);
    ShowDataJabatan();
    TfrmDataJabatan* form = frmDataJabatan;
    QVERIFY(form && form->SubWindow());
    QVERIFY(form->SubWindow()->isMaximized());
    QTRY_COMPARE(form->FooterText(), QString("8 data"));
    form->qryDaftar->Locate("nama", "Kasir");
    QTest::qWait(100);

    QVERIFY(form->lblTitle->isVisible());
    QVERIFY(form->lblTitle->font().bold());
    QVERIFY(form->lblTitle->width() >= form->lblTitle->sizeHint().width());
    const QImage shot = menu.grab().toImage();
    for (QWidget* part :
         {static_cast<QWidget*>(form->pnlTitle), static_cast<QWidget*>(form->dbgDaftar),
          static_cast<QWidget*>(form->ftrDaftar), static_cast<QWidget*>(form->pnlButton),
          static_cast<QWidget*>(form->pnlDetail)})
        QCOMPARE(DrawnInPlace(shot, &menu, part), QString());
    const QString folder = qEnvironmentVariable("SORVANA_SHOTS");
    if (!folder.isEmpty()) QVERIFY(shot.save(QDir(folder).filePath("positions-in-main.png")));

    // Adding a row: the panel turns cream and the new row is marked in the grid.
    form->btnTambah->click();
    QTest::keyClicks(form->edtNama, "Koordinator Lapangan");
    QTest::qWait(50);
    QCOMPARE(form->edtNama->palette().color(QPalette::Base), kEditColor);
    const QImage editing = menu.grab().toImage();
    QCOMPARE(DrawnInPlace(editing, &menu, form->dbgDaftar), QString()); // the new row marked
    QCOMPARE(DrawnInPlace(editing, &menu, form->pnlPostCancel), QString());
    // The name field is cream in the picture, and was not before.
    const QRect name(form->edtNama->mapTo(&menu, QPoint(0, 0)), form->edtNama->size());
    const auto creamPixels = [&name](const QImage& picture) {
        int cream = 0;
        for (int y = name.top(); y <= name.bottom(); ++y)
            for (int x = name.left(); x <= name.right(); ++x)
                if (QColor(picture.pixel(x, y)) == kEditColor) ++cream;
        return cream;
    };
    QVERIFY(creamPixels(editing) > name.width() * name.height() / 2);
    QCOMPARE(creamPixels(shot), 0);
    if (!folder.isEmpty()) QVERIFY(editing.save(QDir(folder).filePath("positions-editing.png")));
    form->qryDaftar->Cancel();
    form->Close();
}

SORVANA_MASTER_TEST_MAIN(TestPositionsShot)
#include "tst_positionsshot.moc"
