// The employees screen with a photo inside the main window, and a driver's ID card preview,
// as the user sees them: the main window's picture shows the list, footer and photo as they
// draw themselves, and the card's preview shows the driver's photo. With SORVANA_SHOTS set
// to a folder, the pictures are saved there (run under Xvfb for the real look).

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "FleetHelpers.h"
#include "KaryawanUnit.h"
#include "LoginUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "MenuUtamaUnit.h"
#include "PhotoUnit.h"
#include "ScriptedMessages.h"
#include "ShotCheck.h"
#include "SopirUnit.h"
#include "TestServer.h"
#include "TypeUnit.h"

#include <QBuffer>
#include <QDir>
#include <QMdiSubWindow>
#include <QRadialGradient>

using namespace mastertest;
using namespace testsupport;

namespace {
// The portrait's background colour.
const QColor kBackdrop(176, 196, 222);

// Pixels within a few steps of the colour.
int PixelsNear(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                    qAbs(c.blue() - colour.blue()) <
                30)
                ++n;
        }
    return n;
}

// A portrait-like picture: a face on a plain background.
QByteArray Portrait()
{
    QImage image(360, 480, QImage::Format_RGB32);
    image.fill(kBackdrop);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 60, 90));
    p.drawEllipse(QRect(40, 300, 280, 300)); // shoulders
    QRadialGradient skin(180, 190, 120);
    skin.setColorAt(0, QColor(240, 200, 160));
    skin.setColorAt(1, QColor(200, 150, 110));
    p.setBrush(skin);
    p.drawEllipse(QRect(100, 90, 160, 210));
    p.setBrush(QColor(50, 35, 25));
    p.drawChord(QRect(95, 75, 170, 120), 0, 180 * 16); // hair
    p.drawEllipse(QRect(140, 170, 16, 10));
    p.drawEllipse(QRect(204, 170, 16, 10));
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return buffer.data();
}
} // namespace

class TestFleetShot : public QObject
{
    Q_OBJECT
private slots:
    void employeesWithPhotoAndDriverCard();
};

void TestFleetShot::employeesWithPhotoAndDriverCard()
{
    SchemaDatabase();
    Exec("INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Kasir'), (2, 'Supervisor Counter')");
    Exec("INSERT INTO karyawan (nik, nama, alamat, tptlahir, tgllahir, jnskelamin, goldarah, "
         "notelp, noktp, idjabatan) VALUES "
         "('K001', 'Budi Santoso', 'Jl. Melati 12, Tangerang', 'Jakarta', '1988-04-12', "
         "'Laki-laki', 'O', '0812-1111-2222', '3671011204880001', 1), "
         "('K002', 'Sari Wulandari', 'Jl. Kenanga 3', 'Bogor', '1992-09-30', 'Perempuan', 'A', "
         "'0813-2222-3333', '3201013009920002', 2), "
         "('K003', 'Rahmat Hidayat', 'Jl. Mawar 7', 'Serang', '1985-01-05', 'Laki-laki', 'B', "
         "'0857-4444-5555', '3604010501850003', 1)");
    const QByteArray photo = Portrait();
    QVERIFY(ExecSQL("UPDATE karyawan SET img = ? WHERE nik = 'K001'", {photo}));
    Exec("INSERT INTO sopir (idsopir, nosopir, nosim, nama, notelp) VALUES "
         "(7, 'S-0107', '1203-8807-000123', 'Agus Prasetyo', '0812-7777-8888')");
    QVERIFY(ExecSQL("UPDATE sopir SET img = ? WHERE idsopir = 7", {photo}));
    CompanyInfo[cpNama] = "Koperasi Taksi Bandara Sorvana";
    CompanyInfo[cpAlamat] = "Terminal 2, Bandara Soekarno-Hatta";
    CompanyInfo[cpTelp] = "021-5550-1234";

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
    // Company texts are read again at login; set them after it.
    CompanyInfo[cpNama] = "Koperasi Taksi Bandara Sorvana";
    CompanyInfo[cpAlamat] = "Terminal 2, Bandara Soekarno-Hatta";
    CompanyInfo[cpTelp] = "021-5550-1234";
    LoginWithRights(mnKaryawan, {haStatus, haTambah, haUbah, haHapus, haCetak});
    CurrentUser.Hak[mnSopir] = {haStatus, haCetak};
    menu.SetLoggedIn(true);
    ShowDataKaryawan();
    TfrmDataKaryawan* form = frmDataKaryawan;
    QVERIFY(form && form->SubWindow());
    QTRY_COMPARE(form->FooterText(), QString("3 data"));
    QVERIFY(form->qryDaftar->Locate("nik", "K001"));
    QTest::qWait(100);
    QVERIFY(form->imgFoto->HasPicture());
    QVERIFY(!form->imgFoto->imgFoto->pixmap().isNull());
    const QString folder = qEnvironmentVariable("SORVANA_SHOTS");
    const QImage shot = menu.grab().toImage();
    if (!folder.isEmpty()) QVERIFY(shot.save(QDir(folder).filePath("employees-photo.png")));
    for (QWidget* part :
         {static_cast<QWidget*>(form->dbgDaftar), static_cast<QWidget*>(form->ftrDaftar),
          static_cast<QWidget*>(form->imgFoto->imgFoto)})
        QCOMPARE(shotcheck::DrawnInPlace(shot, &menu, part), QString());
    // The photo is shown in its box: a good part of the box is the portrait's backdrop.
    const QImage box = form->imgFoto->imgFoto->grab().toImage();
    QVERIFY2(PixelsNear(box, kBackdrop) > box.width() * box.height() / 10,
             qPrintable(QStringLiteral("%1 of %2x%3")
                            .arg(PixelsNear(box, kBackdrop))
                            .arg(box.width())
                            .arg(box.height())));

    // The ID card preview is a window of its own.
    QImage card;
    QTimer lookForPreview;
    QObject::connect(&lookForPreview, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        lookForPreview.stop();
        modal->resize(900, 640);
        QTest::qWait(300);
        card = modal->grab().toImage();
        modal->close();
    });
    lookForPreview.start(50);
    PrintDriverCard(dcIDCard, 7, 0);
    QCOMPARE(messages.Texts(), QStringList{});
    // The card shows the driver's photo (its backdrop) and text beside it.
    QVERIFY(PixelsNear(card, kBackdrop) > 500);
    QVERIFY(shotcheck::InkShare(card, card.rect()) > 0.05);
    if (!folder.isEmpty()) QVERIFY(card.save(QDir(folder).filePath("idcard-preview.png")));
    form->Close();
}

SORVANA_MASTER_TEST_MAIN(TestFleetShot)
#include "tst_fleetshot.moc"
