// A shift as a cashier runs it inside the main window: opening with the opening cash,
// closing with the cash count and the end-of-shift receipt preview, then the login dialog.
// With SORVANA_SHOTS set to a folder, the screen is photographed at each step (run under
// Xvfb, where "import -window root" takes the whole screen).

#include "Application.h"
#include "ArDBModule.h"
#include "ArLookupCombo.h"
#include "DBUpgrade.h"
#include "LoginUnit.h"
#include "MenuUtamaUnit.h"
#include "OperationsFixture.h"
#include "ReportPreview.h"
#include "ScriptedMessages.h"
#include "TestServer.h"
#include "SettingTarifUnit.h"
#include "TransGantiShiftUnit.h"
#include "GridUnit.h"
#include "ArDataSet.h"
#include "BaseForm.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace optest;

namespace {
void Shot(const QString& name)
{
    const QString folder = qEnvironmentVariable("SORVANA_SHOTS");
    if (folder.isEmpty()) return;
    QTest::qWait(300); // let the window paint
    QProcess::execute("import", {"-window", "root", QDir(folder).filePath(name + ".png")});
}
} // namespace

class TestShiftShot : public QObject
{
    Q_OBJECT
private slots:
    void openAndCloseShift();
    void tariffEditor();
};

void TestShiftShot::openAndCloseShift()
{
    PrepareDatabase();
    ApplyLoginPatches(); // the login that opens the counter adds the hire's payment columns
    Exec("SET FOREIGN_KEY_CHECKS=0");
    Exec("insert into user_level (idlevel, namalevel) values (1, 'Admin')");
    Exec("insert into user (iduser, uname, nama, idlevel, aktif) values (1, 'admin', "
         "'Administrator', 1, 1), (2, 'rina', 'Rina Kasir Sore', 1, 1)");
    Exec("insert into shift (idshift, nama, masuk, lama) values (1, 'Pagi', '07:00:00', "
         "'08:00:00'), (2, 'Sore', '15:00:00', '08:00:00')");
    Exec("insert into terminal (idterminal, nama) values (1, 'Terminal 1A')");
    CompanyInfo[cpNama] = "PT Sorvana Taksi Bandara";
    CompanyInfo[cpAlamat] = "Jl. Bandara No. 1";
    CompanyInfo[cpTelp] = "021-555 0101";
    TerminalId = 1;
    TerminalName = "Terminal 1A";

    // The main window connects by its setting file when it is first shown.
    const QString setting = QDir(testsupport::ScratchDir()).filePath("setting.ini");
    Module()->SetSettingFile(setting);
    Module()->SaveSetting(setting, "database");

    TScriptedMessages messages;
    TfrmMenuUtama menu;
    menu.AfterConnected = [] {};
    int logins = 0;
    menu.ShowLoginDialog = [&] {
        ++logins;
        // The real dialog, photographed, then left.
        bool result = false;
        InModal([&] {
            Shot("4-login-after-closing");
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* login = w->findChild<TfrmLogin*>(); login && login->isVisible())
                    login->btnBatal->click();
        });
        result = ShowLogin();
        return result;
    };
    menu.resize(1280, 800);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    Login(1, "admin");
    CurrentUser.Nama = "Administrator";
    menu.SetLoggedIn(true);
    Module()->RefreshServerTime();

    // Opening: shift "Pagi", opening cash 50.000.
    InModal([&] {
        TfrmTransGantiShift* form = frmTransGantiShift;
        QVERIFY(form);
        form->edtShift->SetKeyValue(1);
        form->edtSaldoAwal->setText("50.000");
        Shot("1-opening");
        form->btnSimpan->click();
    });
    menu.ActionByName("_GantiShift")->trigger();
    QCOMPARE(CurrentUser.ShiftOpen, QString("1"));
    const int id = CurrentUser.IdGantiShift.toInt();

    // Hires of the shift: fares 300.000 and surcharges 20.000.
    Exec(QString("insert into sewa (nosewa, tglsewa, idpelanggan, idtaksi, idsopir, idterminal, "
                 "idtujuan, tarif, idshift, iduser, literbbm, hargaperliter, addon, bayar, "
                 "idgantishift) values ('KDL/261213/101-001', now(), 1, 1, 1, 1, 1, 175000, 1, "
                 "1, 5, 10000, 10000, 185000, %1), ('KDL/261213/102-001', now(), 1, 1, 1, 1, 1, "
                 "125000, 1, 1, 4, 10000, 10000, 135000, %1)")
             .arg(id));

    // Closing: 360.000 counted, a note for the shortfall, handed to the next cashier.
    int pages = 0;
    InModal([&] {
        TfrmTransGantiShift* form = frmTransGantiShift;
        QVERIFY(form);
        QCOMPARE(form->edtSaldoAkhir->text(), QString("370.000"));
        form->edtJumlahKas->setText("360.000");
        form->mmoCatatan->setPlainText("Kurang 10.000, uang kembalian");
        form->edtSerahUang->setText("Rina");
        form->edtNextUser->SetKeyValue(2);
        Shot("2-closing");
        InModal([&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* preview = modal ? modal->findChild<ReportPreview*>() : nullptr;
            if (preview) pages = preview->pageCount();
            if (modal) modal->resize(900, 760);
            Shot("3-end-of-shift-receipt");
            if (modal) modal->close();
        });
        form->btnSimpan->click();
    });
    menu.ActionByName("_GantiShift")->trigger();
    QVERIFY2(CurrentUser.ShiftOpen.isEmpty() || CurrentUser.ShiftOpen == "0", qPrintable(messages.Texts().join("|")));
    QVERIFY(pages >= 1);
    QCOMPARE(logins, 1);
    QCOMPARE(messages.Texts(), (QStringList{"Berhasil disimpan", "Berhasil disimpan"}));
    QCOMPARE(Value(QString("select concat(shiftopen, '|', jumlahkas, '|', nextshift_iduser) "
                           "from gantishift where idgantishift=%1")
                       .arg(id)),
             QString("0|360000.0000|2"));
}

void TestShiftShot::tariffEditor()
{
    // The matrix editor loaded for one taxi type, a fare being typed.
    Exec("insert into zona (idzona, nama, urutan) values (1, 'Dalam Kota', 1), (2, 'Luar Kota', 2)");
    Exec("insert into jenistaksi (idjenistaksi, nama) values (1, 'Sedan'), (2, 'MPV')");
    Exec("insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Stasiun Kota'), "
         "(2, 1, 'Pelabuhan'), (3, 2, 'Kawasan Industri Timur'), (4, 2, 'Bandung')");
    Exec("insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
         "(1, 1, 1, 4, 125000), (2, 1, 4, 20, 650000)");
    TScriptedMessages messages;
    Login(1, "admin");
    bool loaded = false;
    InModal([&] {
        for (TfrmBase* open : OpenForms())
            if (auto* form = qobject_cast<TfrmSettingTarif*>(open)) {
                SetLookupValue(form->edtJenisTaksi, 1, "Sedan");
                form->btnLoad->click();
                loaded = form->qryTarif->RecordCount() == 4;
                Shot("5-tariff-editor");
                form->Close();
            }
    });
    ShowSettingTarif();
    QVERIFY(loaded);
}

SORVANA_OPERATIONS_TEST_MAIN(TestShiftShot)
#include "tst_shiftshot.moc"
