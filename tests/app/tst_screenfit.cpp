// Every screen and dialog fits the displays of counter PCs, 1366 x 768 and 1280 x 720: the
// main window is maximised on each display after a real login as admin, over demo data,
// and each registered screen, picker and dialog is opened in it. Its buttons and the list's
// "N data" footer must lie inside the window and the window inside the display's free
// area, none of them cut off by a panel; what sits in a scrolling panel may be scrolled to.

#include "AppFixture.h"
#include "Application.h"
#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "BahanBakarUnit.h"
#include "BaseForm.h"
#include "DBUpgrade.h"
#include "DemoData.h"
#include "IniFile.h"
#include "JabatanUnit.h"
#include "JenisSopirUnit.h"
#include "JenisTaksiUnit.h"
#include "KaryawanUnit.h"
#include "LoginUnit.h"
#include "MenuUtamaUnit.h"
#include "PelangganUnit.h"
#include "PemilikUnit.h"
#include "RightsUnit.h"
#include "ScriptedMessages.h"
#include "SettingTarifUnit.h"
#include "SewaUnit.h"
#include "ShiftUnit.h"
#include "SopirUnit.h"
#include "TaksiUnit.h"
#include "TerminalUnit.h"
#include "TestServer.h"
#include "TujuanUnit.h"
#include "TypeUnit.h"
#include "ZonaUnit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <memory>

using namespace apptest;
using namespace testsupport;

namespace {

// The displays, side by side on the test's virtual desktop (see main()).
const QList<QSize> kDisplays = {QSize(1366, 768), QSize(1280, 720)};

QString Name(const QWidget* w)
{
    const QString name = w->objectName();
    if (!name.isEmpty()) return name;
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        return QStringLiteral("%1 \"%2\"")
            .arg(QLatin1String(w->metaObject()->className()), button->text());
    return QLatin1String(w->metaObject()->className());
}

QRect GlobalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Inside the content of a scroll area (below its viewport): reached by scrolling.
bool Scrollable(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && p == area->viewport())
            return true;
    return false;
}

// What of the window does not fit: the window past the area, a list whose columns outgrow
// it, or a button or the footer past the window or cut off by one of its panels.
QStringList Misfits(const QWidget* window, const QRect& area)
{
    QStringList out;
    const QRect frame = window->isWindow() ? window->frameGeometry() : GlobalRect(window);
    if (!area.contains(frame))
        out << QStringLiteral("%1 %2,%3 %4x%5 past the display")
                   .arg(Name(window))
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height());
    // The list's columns share its width: no sideways scrolling to reach a column.
    for (const QTableView* grid : window->findChildren<QTableView*>(QStringLiteral("dbgDaftar")))
        if (grid->isVisibleTo(window) &&
            grid->horizontalHeader()->length() > grid->viewport()->width())
            out << QStringLiteral("the columns of %1 are %2 wide in %3")
                       .arg(Name(grid))
                       .arg(grid->horizontalHeader()->length())
                       .arg(grid->viewport()->width());
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const bool wanted = qobject_cast<const QAbstractButton*>(w) ||
                            w->objectName() == QLatin1String("ftrDaftar");
        if (!wanted || !w->isVisibleTo(window) || Scrollable(w, window)) continue;
        // A caption wider than its button is cut off.
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            int room = button->width() - 4;
            auto* tool = qobject_cast<const QToolButton*>(button);
            const Qt::ToolButtonStyle style =
                tool ? tool->toolButtonStyle() : Qt::ToolButtonTextBesideIcon;
            if (style == Qt::ToolButtonIconOnly) room = INT_MAX;
            if (style == Qt::ToolButtonTextBesideIcon && !button->icon().isNull())
                room -= button->iconSize().width();
            for (QString line : button->text().split(QLatin1Char('\n'))) {
                line.remove(QLatin1Char('&'));
                if (button->fontMetrics().horizontalAdvance(line) > room)
                    out << QStringLiteral("%1 cuts off \"%2\"").arg(Name(w), line);
            }
        }
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect inside(w->mapTo(p, QPoint(0, 0)), w->size());
            if (!p->rect().contains(inside)) {
                out << QStringLiteral("%1 cut off by %2").arg(Name(w), Name(p));
                break;
            }
            if (p == window) break;
        }
    }
    return out;
}

// With SORVANA_SHOTS set to a folder, the window is saved there under the row's name.
void Shot(QWidget* window)
{
    const QString folder = qEnvironmentVariable("SORVANA_SHOTS");
    if (folder.isEmpty()) return;
    QString name = QString::fromUtf8(QTest::currentDataTag());
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    window->grab().save(QDir(folder).filePath(QStringLiteral("fit-%1.png").arg(name)));
}

// What does not fit once the window has settled: its layouts run on posted events after
// every resize, and a state between two of them is no misfit.
QStringList SettledMisfits(const QWidget* window, const std::function<QRect()>& area)
{
    QStringList out;
    QDeadlineTimer settled(5000);
    do {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        out = Misfits(window, area());
        if (out.isEmpty()) break;
        QTest::qWait(20);
    } while (!settled.hasExpired());
    return out;
}

struct TTarget
{
    QString Tag;
    std::function<void()> Open;
};

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void fitsTheDisplay_data();
    void fitsTheDisplay();
    void enterWalksTheScrolledFields();

private:
    void PlaceMainWindow(QScreen* screen);
    QList<TTarget> Targets();

    std::unique_ptr<TScriptedMessages> FMessages;
    std::unique_ptr<TfrmMenuUtama> FMenu;
};

void TestScreenFit::initTestCase()
{
    auto* module = new TArDB(this);
    QSqlDatabase con = SeededDatabase(module);
    // The administrator may open every screen.
    EnsureRights(1, &con);
    Exec("update user_hakakses set status = 1, tambah = 1, ubah = 1, hapus = 1, cetak = 1 "
         "where idlevel = 1");
    ApplyLoginPatches(&module->FDBCon); // the columns the demo's hires fill
    TDemoOptions demo;
    demo.Days = 2;
    const auto quiet = [](const QString&) {};
    SeedDemo(demo, TStatusSink{quiet, quiet, quiet});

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

    {
        // This workstation's counter.
        TIniFile ini(setting);
        ini.WriteString("Terminal", "IDTerminal", "1");
        ini.UpdateFile();
    }

    FMessages = std::make_unique<TScriptedMessages>();
    FMenu = std::make_unique<TfrmMenuUtama>();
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
    PlaceMainWindow(QGuiApplication::primaryScreen());
    QTRY_VERIFY_WITH_TIMEOUT(!answerLogin.isActive(), 10000);
    QTRY_COMPARE(CurrentUser.UName, QString("admin"));
    // The reminder window of the login has been checked and closed by now.
    for (TfrmBase* form : OpenForms())
        if (form->IsModal()) form->Host()->reject();
    // A taxi's papers due, for the reminder window.
    Exec("update taksi set tglstnk = curdate(), statuskelola = '1' order by idtaksi limit 1");
}

void TestScreenFit::cleanup()
{
    for (TfrmBase* form : OpenForms())
        if (!form->IsModal()) form->Close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FMessages->Clear();
}

void TestScreenFit::PlaceMainWindow(QScreen* screen)
{
    if (FMenu->isVisible() && FMenu->screen() == screen &&
        FMenu->frameGeometry() == screen->availableGeometry())
        return;
    // As maximised: the whole free area of the display, frame included.
    FMenu->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(FMenu.get()));
    const QRect area = screen->availableGeometry();
    const QMargins frame(FMenu->geometry().left() - FMenu->frameGeometry().left(),
                         FMenu->geometry().top() - FMenu->frameGeometry().top(),
                         FMenu->frameGeometry().right() - FMenu->geometry().right(),
                         FMenu->frameGeometry().bottom() - FMenu->geometry().bottom());
    FMenu->setGeometry(area - frame);
    QTRY_COMPARE(FMenu->screen(), screen);
    QTRY_COMPARE(FMenu->frameGeometry(), area);
}

QList<TTarget> TestScreenFit::Targets()
{
    QList<TTarget> targets;
    // The actions of the main window as the user triggers them (screens and dialogs);
    // logging out or leaving would end the test.
    for (QAction* action : FMenu->actlstn) {
        const QString name = action->objectName();
        if (name == "_Login" || name == "_Logout" || name == "_Keluar") continue;
        targets << TTarget{name, [this, name] {
                               QAction* a = FMenu->ActionByName(name);
                               a->setEnabled(true);
                               a->setVisible(true);
                               FMenu->RunAction(a);
                           }};
    }
    // Every picker, at the size of its screen.
    const auto picker = [](const QString& tag, std::function<void()> open) {
        return TTarget{QStringLiteral("picker ") + tag, std::move(open)};
    };
    targets << picker("Jabatan", [] {
        TDataJabatan d;
        PilihJabatan(QString(), d);
    }) << picker("JenisSopir", [] {
        TDataJenisSopir d;
        PilihJenisSopir(QString(), d);
    }) << picker("BahanBakar", [] {
        TDataBahanBakar d;
        PilihBahanBakar(QString(), d);
    }) << picker("Karyawan", [] {
        TDataKaryawan d;
        PilihKaryawan(QString(), d);
    }) << picker("Sopir", [] {
        TDataSopir d;
        PilihSopir(QString(), d);
    }) << picker("Pemilik", [] {
        TDataPemilik d;
        PilihPemilik(QString(), d);
    }) << picker("JenisTaksi", [] {
        TDataJenisTaksi d;
        PilihJenisTaksi(QString(), d);
    }) << picker("Taksi", [] {
        TDataTaksi d;
        PilihTaksi(QString(), d);
    }) << picker("Shift", [] {
        TDataShift d;
        PilihShift(QString(), d);
    }) << picker("Zona", [] {
        TDataZona d;
        PilihZona(QString(), d);
    }) << picker("Tujuan", [] {
        TDataTujuan d;
        PilihTujuan(QString(), d);
    }) << picker("Terminal", [] {
        TDataTerminal d;
        PilihTerminal(QString(), d);
    }) << picker("Pelanggan", [] {
        TDataPelanggan d;
        PilihPelanggan(QString(), d);
    });
    targets << TTarget{"terminals from the settings", [] { ShowDataTerminal(2); }}
            << TTarget{"tariff editor", [] { ShowSettingTarif(); }}
            << TTarget{"report preview",
                       [] {
                           PrintDriverCard(dcIDCard,
                                           Value("select min(idsopir) from sopir").toInt(), 0);
                       }}
            << TTarget{"hire entry",
                       [] {
                           // As during an open shift (the menu's action opens the shift
                           // change first).
                           const QString before = CurrentUser.ShiftOpen;
                           CurrentUser.ShiftOpen = QStringLiteral("1");
                           const auto restore =
                               qScopeGuard([before] { CurrentUser.ShiftOpen = before; });
                           ShowSewa();
                       }}
            << TTarget{"report designer", [] {
                           PrintDriverCard(dcIDCard,
                                           Value("select min(idsopir) from sopir").toInt(), 2);
                       }};
    return targets;
}

void TestScreenFit::fitsTheDisplay_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("target");
    const QList<TTarget> targets = Targets();
    for (int d = 0; d < kDisplays.size(); ++d)
        for (int t = 0; t < targets.size(); ++t)
            QTest::addRow("%dx%d %s", kDisplays[d].width(), kDisplays[d].height(),
                          qPrintable(targets[t].Tag))
                << d << t;
}

void TestScreenFit::fitsTheDisplay()
{
    QFETCH(int, display);
    QFETCH(int, target);
    QScreen* screen = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->size() == kDisplays[display]) screen = s;
    // Under ctest both displays exist; under a real X server only its own size is tried.
    if (!screen) QSKIP("no display of this size");
    PlaceMainWindow(screen);
    // A dialog without a parent window opens on the display of the mouse, as on a PC with
    // one display.
    QCursor::setPos(screen->geometry().center());
    const TTarget what = Targets().at(target);

    // A modal screen or dialog is checked while it runs, then closed.
    QStringList misfits;
    QString modal;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll.stop();
        modal = Name(dialog);
        misfits << SettledMisfits(dialog,
                                  [dialog] { return dialog->screen()->availableGeometry(); });
        Shot(dialog);
        if (dialog->screen() != screen) misfits << modal + " opened on another display";
        dialog->reject();
    });
    poll.start(20);
    QMdiArea* area = FMenu->MdiArea();
    const int before = area->subWindowList().size();
    Guarded(nullptr, what.Open); // as the menu's handlers run it
    poll.stop();
    QTest::qWait(50);

    // A window of its own beside the main window (the reminder).
    TfrmBase* own = nullptr;
    for (TfrmBase* form : OpenForms())
        if (form->isWindow() && form->isVisible() && !form->IsModal()) own = form;
    if (own) {
        misfits << SettledMisfits(own, [screen] { return screen->availableGeometry(); });
        Shot(FMenu.get());
        own->Close();
    } else if (area->subWindowList().size() > before) {
        QMdiSubWindow* sub = area->activeSubWindow();
        QVERIFY(sub);
        QTRY_VERIFY(sub->widget()->isVisible());
        misfits << SettledMisfits(sub, [area] { return GlobalRect(area->viewport()); });
        Shot(FMenu.get());
    } else if (modal.isEmpty()) {
        QSKIP(qPrintable("nothing opened: " + FMessages->Texts().join(" / ")));
    }
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join("; ")));
}

void TestScreenFit::enterWalksTheScrolledFields()
{
    // In a main window lower than any display here the drivers' fields scroll: Enter walks
    // them to "Simpan", and each field is scrolled into sight as it takes the focus.
    PlaceMainWindow(QGuiApplication::primaryScreen());
    const QSize least = FMenu->minimumSize();
    FMenu->setMinimumSize(0, 0);
    FMenu->resize(FMenu->width(), 560);
    const auto restore = qScopeGuard([this, least] { FMenu->setMinimumSize(least); });
    ShowDataSopir();
    TfrmDataSopir* form = frmDataSopir;
    QVERIFY(form);
    QTRY_VERIFY(form->isVisible());
    auto* scroll = form->pnlDetail->findChild<QAbstractScrollArea*>("sbxDtl");
    QVERIFY(scroll);
    FMenu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FMenu.get()));
    form->btnUbah->click();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->edtKode));
    const auto inView = [scroll](QWidget* w) {
        return scroll->viewport()->rect().contains(
            QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size()));
    };
    QTRY_VERIFY(!inView(form->chkNonAktif)); // the last field is below the first screenful
    QStringList walked;
    for (int i = 0; i < 20 && QApplication::focusWidget() != static_cast<QWidget*>(form->btnPost);
         ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (scroll->isAncestorOf(focus)) {
            walked << focus->objectName();
            QVERIFY2(inView(focus), qPrintable(focus->objectName()));
        }
        // Enter on a search button would press it: Tab goes past it.
        QTest::keyClick(focus,
                        qobject_cast<QAbstractButton*>(focus) ? Qt::Key_Tab : Qt::Key_Return);
        QTRY_VERIFY(QApplication::focusWidget() != focus);
    }
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->btnPost));
    QVERIFY(walked.contains("chkNonAktif"));
    form->qryDaftar->Cancel();
}

int main(int argc, char** argv)
{
    // Two displays of the sizes under test, side by side, for the offscreen platform.
    QTemporaryDir dir;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen")) {
        QString screens;
        int x = 0;
        for (const QSize& size : kDisplays) {
            if (!screens.isEmpty()) screens += ',';
            screens += QStringLiteral("{\"name\":\"D%1\",\"x\":%2,\"y\":0,\"width\":%3,"
                                      "\"height\":%4,\"logicalDpi\":96,\"logicalBaseDpi\":96,"
                                      "\"dpr\":1}")
                           .arg(size.width())
                           .arg(x)
                           .arg(size.width())
                           .arg(size.height());
            x += size.width();
        }
        QFile config(dir.filePath("screens.json"));
        if (!config.open(QIODevice::WriteOnly)) qFatal("no configuration file");
        config.write(("{\"screens\":[" + screens + "]}").toUtf8());
        config.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
    }
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Manajemen Operasional Sorvana"));
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << "/usr/share/icons");
    TApplication::SetupIconTheme();
    SetProgramDir(QStringLiteral(SORVANA_BINARY_DIR));
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_screenfit.moc"
