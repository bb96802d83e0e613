// The user levels screen inside the main window after a real login as admin, with the rights
// grid in editing mode. With SORVANA_SHOTS set to a folder the pictures are saved there, and
// SORVANA_SHOT_WAIT (milliseconds) keeps the window up for a screen capture (run under Xvfb
// for the real look).

#include "AppFixture.h"
#include "Application.h"
#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "LoginUnit.h"
#include "MenuUtamaUnit.h"
#include "RightsUnit.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "TypeUnit.h"
#include "UserLevelUnit.h"

#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace apptest;
using namespace testsupport;

class TestLevelsShot : public QObject
{
    Q_OBJECT
private slots:
    void rightsGridInEditingMode();
};

void TestLevelsShot::rightsGridInEditingMode()
{
    auto* module = new TArDB(this);
    SeededDatabase(module);
    EnsureRights(1);
    AddLevel(2, "Kasir", {"17:1,1,1,0,1", "18:1,1,1,0,0", "16:1,1,0,0,0"});
    EnsureRights(2);
    AddLevel(3, "Supervisor", {});
    EnsureRights(3);
    AddUser(2, "kasir", "kasir", 2);

    // The main window connects by its setting file when it is first shown.
    const ServerInfo server = Server();
    const QString setting = QDir(ScratchDir()).filePath("setting.ini");
    module->SetSettingFile(setting);
    QSqlDatabase writer = QSqlDatabase::addDatabase(kDriverName, "writer");
    writer.setHostName("localhost");
    writer.setUserName(server.User);
    writer.setPassword(server.Password);
    writer.setDatabaseName(DatabaseNameForThisProgram());
    writer.setPort(server.Port);
    module->SaveSetting(setting, "database", &writer);
    CompanyInfo[cpNama] = QStringLiteral("Sorvana Taksi Bandara");

    TScriptedMessages messages;
    TfrmMenuUtama menu;
    menu.resize(1280, 800);
    // Logs in as admin (empty password) through the login dialog.
    QTimer answerLogin;
    QObject::connect(&answerLogin, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* login = qobject_cast<TfrmLogin*>(w); login && login->isVisible()) {
                answerLogin.stop();
                login->edtUsername->setText("admin");
                login->edtPassword->clear();
                login->btnOK->click();
            }
    });
    answerLogin.start(20);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_VERIFY_WITH_TIMEOUT(!answerLogin.isActive(), 10000);
    QTRY_COMPARE(CurrentUser.UName, QString("admin"));
    QAction* action = menu.ActionByName("_UserLevel");
    QTRY_VERIFY(action->isEnabled());
    action->trigger();
    TfrmDataUserLevel* form = frmDataUserLevel;
    QVERIFY(form && form->SubWindow());
    QTRY_COMPARE(form->FooterText(), QString("3 data"));
    QVERIFY(form->qryDaftar->Locate("namalevel", "Kasir"));
    form->btnSetting->click();
    QVERIFY(form->SettingHak());
    // The print right on every menu, by a click on its title.
    QHeaderView* header = form->dbgDtl->horizontalHeader();
    const int cetak = 5;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(cetak) + 10, header->height() / 2));
    QTRY_COMPARE(Value("select sum(cetak) from user_hakakses where idlevel=2"),
                 QString::number(MenuCount));
    form->dbgDtl->setFocus();
    QTest::qWait(200);

    const QString folder = qEnvironmentVariable("SORVANA_SHOTS");
    if (!folder.isEmpty())
        QVERIFY(menu.grab().toImage().save(QDir(folder).filePath("levels-setting.png")));
    const int wait = qEnvironmentVariableIntValue("SORVANA_SHOT_WAIT");
    if (wait > 0) QTest::qWait(wait);
    form->btnSetting->click();
    QVERIFY(!form->SettingHak());
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Manajemen Operasional Sorvana"));
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons");
    TApplication::SetupIconTheme();
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    TestLevelsShot test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_levelsshot.moc"
