// The destinations and customers screens inside the main window, as the user sees them:
// the picture of the main window shows their lists, footers, zone filter, edit panel and the
// customer's photo as those parts draw themselves. With SORVANA_SHOTS set to a folder, the
// pictures are saved there (run under Xvfb for the real look).

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "LoginUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "MenuUtamaUnit.h"
#include "PelangganUnit.h"
#include "ScriptedMessages.h"
#include "ShotCheck.h"
#include "TestServer.h"
#include "TujuanUnit.h"
#include "TypeUnit.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

using namespace mastertest;
using namespace testsupport;

class TestMasterSaShot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void destinationsInMainWindow();
    void customersInMainWindow();

private:
    // Saves the main window's picture (with SORVANA_SHOTS) and checks that it shows the
    // parts as they draw themselves.
    void Save(const QString& name, const QList<QWidget*>& parts);
    std::unique_ptr<TfrmMenuUtama> FMenu;
    std::unique_ptr<TScriptedMessages> FMessages;
};

void TestMasterSaShot::initTestCase()
{
    SchemaDatabase();
    Exec("INSERT INTO zona (idzona, nama) VALUES (1, 'Zona 1 Kuta'), (2, 'Zona 2 Denpasar'), "
         "(3, 'Zona 3 Ubud')");
    Exec("INSERT INTO tujuan (idzona, namatujuan) VALUES (1, 'Kuta Beach'), (1, 'Legian'), "
         "(1, 'Tuban'), (2, 'Renon'), (2, 'Sanur'), (2, 'Sesetan'), (3, 'Ubud Center'), "
         "(3, 'Tegallalang'), (3, 'Mas')");
    Exec("INSERT INTO pelanggan (nama, alamat, jenis) VALUES ('Pelanggan Umum', '', 1), "
         "('Hotel Melati', 'Jl. Raya Kuta No. 1, Badung', 0), "
         "('PT Wisata Bali', 'Jl. Bypass Ngurah Rai 9, Denpasar', 0), "
         "('Café Niño', 'Jl. Sunset Road 12', 1), ('北京饭店', 'Jl. Gatot Subroto 4', 0), "
         "('فندق الشاطئ', 'Jl. Pantai Sanur', 0)");
    // A photo for the hotel.
    QImage photo(150, 170, QImage::Format_RGB32);
    photo.fill(QColor(230, 240, 250));
    QPainter p(&photo);
    p.setBrush(QColor(200, 120, 40));
    p.drawRect(20, 60, 110, 90);
    p.setBrush(QColor(120, 40, 30));
    p.drawPolygon(QPolygon({QPoint(10, 60), QPoint(75, 15), QPoint(140, 60)}));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    QSqlQuery q(Module()->FDBCon);
    q.prepare("UPDATE pelanggan SET img = ? WHERE nama = 'Hotel Melati'");
    q.addBindValue(bytes);
    QVERIFY(q.exec());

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

    FMessages = std::make_unique<TScriptedMessages>();
    FMenu = std::make_unique<TfrmMenuUtama>();
    FMenu->resize(1280, 860);
    QTimer answerLogin;
    QObject::connect(&answerLogin, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* login = qobject_cast<TfrmLogin*>(w); login && login->isVisible()) {
                answerLogin.stop();
                login->btnBatal->click();
            }
    });
    answerLogin.start(20);
    FMenu->show();
    QVERIFY(QTest::qWaitForWindowExposed(FMenu.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!answerLogin.isActive(), 10000);
    CurrentUser = TUser();
    CurrentUser.IdUser = 1;
    CurrentUser.Nama = QStringLiteral("Administrator");
    for (TMenuId menu : {mnZona, mnPelanggan})
        CurrentUser.Hak[menu] = {haStatus, haTambah, haUbah, haHapus, haCetak};
    FMenu->SetLoggedIn(true);
}

void TestMasterSaShot::cleanup()
{
    for (TfrmBase* form : OpenForms())
        form->Close();
    QTest::qWait(50);
}

void TestMasterSaShot::Save(const QString& name, const QList<QWidget*>& parts)
{
    QTest::qWait(100);
    const QImage shot = FMenu->grab().toImage();
    const QString folder = qEnvironmentVariable("SORVANA_SHOTS");
    if (!folder.isEmpty()) QVERIFY(shot.save(QDir(folder).filePath(name)));
    for (QWidget* part : parts)
        QCOMPARE(shotcheck::DrawnInPlace(shot, FMenu.get(), part), QString());
}

void TestMasterSaShot::destinationsInMainWindow()
{
    ShowDataTujuan();
    TfrmDataTujuan* form = frmDataTujuan;
    QVERIFY(form && form->SubWindow() && form->SubWindow()->isMaximized());
    // "N data" counts the table's rows (the upgrade at connect may add its own).
    QTRY_COMPARE(form->FooterText(), Rows("SELECT COUNT(*) FROM tujuan").value(0) + " data");
    QVERIFY(form->grpZona->isVisible());
    // The zone filter's controls fit in the search band.
    QVERIFY(form->edtFilterzona->height() >= form->edtFilterzona->sizeHint().height() - 2);
    form->qryDaftar->Locate("namatujuan", "Sanur");
    Save("destinations-in-main.png",
         {form->dbgDaftar, form->ftrDaftar, form->grpZona, form->pnlButton, form->pnlDetail});
    form->btnTambah->click();
    Save("destinations-adding.png", {form->dbgDaftar, form->pnlPostCancel});
    form->qryDaftar->Cancel();
}

void TestMasterSaShot::customersInMainWindow()
{
    ShowDataPelanggan();
    TfrmDataPelanggan* form = frmDataPelanggan;
    QVERIFY(form && form->SubWindow());
    QTRY_COMPARE(form->FooterText(), Rows("SELECT COUNT(*) FROM pelanggan").value(0) + " data");
    QVERIFY(form->qryDaftar->Locate("nama", "Hotel Melati"));
    QTRY_VERIFY(form->HasPicture());
    Save("customers-in-main.png", {form->dbgDaftar, form->ftrDaftar, form->imgFoto});
    // The photo is the hotel's: its roof colour is in the picture of the panel.
    const QImage photo = form->imgFoto->grab().toImage();
    int roof = 0;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            if (qAbs(qRed(photo.pixel(x, y)) - 120) < 24 &&
                qAbs(qGreen(photo.pixel(x, y)) - 40) < 24 &&
                qAbs(qBlue(photo.pixel(x, y)) - 30) < 24)
                ++roof;
    QVERIFY2(roof > 100, qPrintable(QString::number(roof)));
}

SORVANA_MASTER_TEST_MAIN(TestMasterSaShot)
#include "tst_mastersashot.moc"
