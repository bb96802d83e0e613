#include "Application.h"
#include "ArDBModule.h"
#include "MenuUtamaUnit.h"
#include "ScriptedMessages.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace testsupport;

class TestMenuUtama : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowProperties();
    void withoutSettingFileAsksAndEnds();
    void declinedSettingsDialogEnds();
    void connectsAndShowsServerClock();
    void panelFollowsTheConnection();
    void closeQuestion();
    void wheelOverGridMovesOneRow();

private:
    void WriteSetting(const QString& database);
    TArDB* FDB = nullptr;
    QString FSetting;
};

void TestMenuUtama::initTestCase()
{
    FreshDatabase(DatabaseNameForThisProgram());
    FDB = new TArDB(this);
    FSetting = QDir(ScratchDir()).filePath("setting.ini");
    FDB->SetSettingFile(FSetting);
}

void TestMenuUtama::WriteSetting(const QString& database)
{
    const ServerInfo server = Server();
    QSqlDatabase con = QSqlDatabase::addDatabase(kDriverName, "writer");
    con.setHostName("localhost");
    con.setUserName(server.User);
    con.setPassword(server.Password);
    con.setDatabaseName(database);
    con.setPort(server.Port);
    FDB->SaveSetting(FSetting, "database", &con);
}

void TestMenuUtama::windowProperties()
{
    TfrmMenuUtama w;
    QCOMPARE(w.windowTitle(), QString("Manajemen Operasional Sorvana - Main Menu"));
    QCOMPARE(w.minimumSize(), QSize(980, 680));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(222, 179, 2));
    QCOMPARE(w.tmrMain->interval(), 1000);
    QVERIFY(!w.tmrMain->isActive());
    QCOMPARE(w._About->shortcut(), QKeySequence(Qt::Key_F1));
}

void TestMenuUtama::withoutSettingFileAsksAndEnds()
{
    QFile::remove(FSetting);
    TScriptedMessages messages;
    messages.DefaultAnswer = false;
    TfrmMenuUtama w;
    QVERIFY(!w.FirstShow());
    QVERIFY(w.Terminated());
    QCOMPARE(messages.Texts(),
             QStringList{"Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"});
    QCOMPARE(w.PanelText(0), QString("Terputus"));
    QCOMPARE(w.PanelText(4), QString("Login : "));
    QVERIFY(w._SettingDB->isEnabled());
}

void TestMenuUtama::declinedSettingsDialogEnds()
{
    WriteSetting("tidak_ada_database");
    TScriptedMessages messages;
    messages.Answers = {true, true};
    TfrmMenuUtama w;
    int dialogs = 0;
    // The first time the dialog is confirmed (and the attempt fails again), then cancelled.
    w.ShowSettingDB = [&] { return ++dialogs == 1; };
    QVERIFY(!w.FirstShow());
    QCOMPARE(dialogs, 2);
    QCOMPARE(messages.Count("confirm"), 2);
    QCOMPARE(messages.Count("warning"), 0); // failed attempts are not reported
}

void TestMenuUtama::connectsAndShowsServerClock()
{
    WriteSetting(DatabaseNameForThisProgram());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    bool handedOver = false;
    w.AfterConnected = [&] { handedOver = true; };
    QVERIFY(w.FirstShow());
    QVERIFY(handedOver);
    QCOMPARE(messages.Shown.size(), 0);
    QVERIFY(w.tmrMain->isActive());
    const QDateTime server = FDB->GetValue("SELECT current_timestamp", vcDateTime).toDateTime();
    QCOMPARE(w.PanelText(1), QString::number(server.date().year()));
    w.tmrMainTimer();
    QCOMPARE(w.PanelText(0), QString("Terhubung"));
    const QStringList months = IndonesianMonthNames();
    QVERIFY2(w.PanelText(2).contains(months[FDB->ServerTime().date().month() - 1]),
             qPrintable(w.PanelText(2)));
    QCOMPARE(w.PanelText(2), FormatDateTime("dd mmmm yyyy", FDB->ServerTime()));
    QCOMPARE(w.PanelText(3), FormatDateTime("HH:nn", FDB->ServerTime()));
    QCOMPARE(FormatDateTime("mmmm", QDateTime(QDate(2016, 1, 2), QTime())), QString("Januari"));
}

void TestMenuUtama::panelFollowsTheConnection()
{
    WriteSetting(DatabaseNameForThisProgram());
    TScriptedMessages messages;
    TfrmMenuUtama w;
    QVERIFY(w.FirstShow());
    FDB->FDBCon.close();
    QTRY_COMPARE_WITH_TIMEOUT(w.PanelText(0), QString("Terputus"), 2500);
    QVERIFY(FDB->Connect());
    QTRY_COMPARE_WITH_TIMEOUT(w.PanelText(0), QString("Terhubung"), 2500);
}

void TestMenuUtama::closeQuestion()
{
    TScriptedMessages messages;
    messages.Answers = {false, true};
    TfrmMenuUtama w;
    w.show();
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(w.close());
    QCOMPARE(messages.Texts(), QStringList({"Anda yakin ingin keluar dari aplikasi?",
                                            "Anda yakin ingin keluar dari aplikasi?"}));
}

void TestMenuUtama::wheelOverGridMovesOneRow()
{
    QStandardItemModel model(10, 2);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(300, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    grid.setCurrentIndex(model.index(3, 0));
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &e);
    };
    wheel(-120);
    QCOMPARE(grid.currentIndex().row(), 4);
    wheel(120);
    wheel(120);
    QCOMPARE(grid.currentIndex().row(), 2);

    // Over any other control the wheel acts normally.
    QWidget other;
    QWheelEvent e(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QVERIFY(!TApplication::WheelToArrowKey(&other, &e));
}

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestMenuUtama test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_menuutama.moc"
