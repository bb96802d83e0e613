#include "MenuUtamaUnit.h"

#include "AboutUnit.h"
#include "ActionCatalog.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "BaseForm.h"
#include "CommonUnit.h"
#include "DBUpgrade.h"
#include "GantiPasswordUnit.h"
#include "LoginUnit.h"
#include "RibbonUnit.h"
#include "ScreenRegistry.h"
#include "StatusPanel.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
TfrmMenuUtama* gMenuUtama = nullptr;
// The program's name reaches the title bar from here only: an application display name
// would be appended to it by the toolkit.
const QString kCaption = QStringLiteral("Manajemen Operasional Sorvana - Main Menu");
const QColor kBackground(222, 179, 2);

void PaintBand(QWidget* widget)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, kBackground);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

// A time of day from a TIME column, which arrives as text ("08:00:00") or as a time.
QTime TimeOfColumn(const QVariant& value)
{
    if (value.isNull()) return QTime();
    if (value.typeId() == QMetaType::QTime) return value.toTime();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().time();
    const QString text = value.toString().trimmed();
    QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(text, QStringLiteral("H:mm:ss"));
    return time;
}
} // namespace

TfrmMenuUtama* frmMenuUtama()
{
    return gMenuUtama;
}

TfrmMenuUtama::TfrmMenuUtama(QWidget* parent) : QMainWindow(parent)
{
    gMenuUtama = this;
    SetScreenHost(this);
    setObjectName("frmMenuUtama");
    setWindowTitle(kCaption);
    setMinimumSize(980, 680);
    // The band colour goes on the ribbon strip, the status bar and the MDI background only:
    // on the window itself it would spread to every dialog and message box it owns.

    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName("imgBg"); // the background picture is painted by the MDI area
    FMdiArea->viewport()->installEventFilter(this);

    // Dates are always shown with the Indonesian day and month names.
    SetIndonesianNames();

    const QString picture = ImagesDir + QStringLiteral("bg.jpg");
    if (QFile::exists(picture)) FBackground.load(picture);
    UpdateBackground();

    struct PanelDef
    {
        int width;
        QStringList icons;
        QColor color;
    };
    const PanelDef defs[] = {
        {90, {"network-connect", "network-wired"}, QColor(0, 0, 128)},
        {60, {"view-calendar-year", "office-calendar", "view-calendar"}, QColor(0, 128, 128)},
        {136, {"view-calendar-day", "view-calendar", "office-calendar"}, QColor()},
        {60, {"chronometer", "clock", "appointment-new"}, QColor()},
        {160, {"user-identity", "im-user", "system-users"}, QColor(0, 0, 255)},
        // The database server in use: with several servers, the one the program went on to.
        {150, {"network-server", "server-database", "network-server-database"}, QColor(0, 0, 128)},
    };
    statusBar()->setObjectName("statMain");
    PaintBand(statusBar());
    statusBar()->setSizeGripEnabled(false);
    for (const PanelDef& def : defs) {
        auto* panel = new TStatusPanel(def.width, ThemeIcon(def.icons), def.color, this);
        panel->setObjectName(QStringLiteral("statMainPanel%1").arg(FPanels.size()));
        statusBar()->addWidget(panel);
        FPanels.append(panel);
    }

    tmrMain = new QTimer(this);
    tmrMain->setObjectName("tmrMain");
    tmrMain->setInterval(1000);
    connect(tmrMain, &QTimer::timeout, this, GuardedSlot(this, [this] { tmrMainTimer(); }));

    CreateActions();
    CreateRibbon();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pagerMenu);
    layout->addWidget(FMdiArea, 1);
    setCentralWidget(central);

    ShowLoginDialog = [] { return ShowLogin(); };
    ShowSettingDB = [] {
        const TModalRoutine dialog = ModalScreenRoutine(QStringLiteral("_SettingDB"));
        return dialog && dialog();
    };
    AfterConnected = [this] { ContinueAfterConnected(); };
}

TfrmMenuUtama::~TfrmMenuUtama()
{
    LogoImage.clear();
    if (ScreenHost() == this) SetScreenHost(nullptr);
    if (gMenuUtama == this) gMenuUtama = nullptr;
}

void TfrmMenuUtama::CreateActions()
{
    for (const TActionDef& def : ActionDefs()) {
        const QString name = QString::fromLatin1(def.Name);
        auto* action = new QAction(ActionIcon(name), QString::fromUtf8(def.Caption), this);
        action->setObjectName(name);
        action->setVisible(def.Visible);
        if (def.Key) {
            const QKeySequence key(def.Key);
            action->setShortcut(key);
            action->setShortcutContext(Qt::ApplicationShortcut);
            action->setToolTip(action->text() + QStringLiteral(" (") +
                               key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
        addAction(action); // shortcuts work without a visible button
        actlstn.append(action);
        connect(action, &QAction::triggered, this, [this, name] { RunHandler(name); });
    }

    SetActionHandler("_Login", [this] { _LoginExecute(); });
    SetActionHandler("_Logout", [this] { _LogoutExecute(); });
    SetActionHandler("_GantiPassword", [this] { _GantiPasswordExecute(); });
    SetActionHandler("_SettingDB", [this] {
        if (ShowSettingDB) ShowSettingDB();
    });
    SetActionHandler("_Keluar", [this] { close(); });
    SetActionHandler("_About", [this] { _AboutExecute(); });
}

void TfrmMenuUtama::CreateRibbon()
{
    pagerMenu = new TRibbon(this);
    pagerMenu->setObjectName("pagerMenu");
    PaintBand(pagerMenu);
    pagerMenu->BuildFromCatalog([this](const QString& name) { return ActionByName(name); });
}

void TfrmMenuUtama::EnableActions(bool loggedIn)
{
    const QList<TActionDef>& defs = ActionDefs();
    for (int i = 0; i < defs.size(); ++i)
        actlstn[i]->setEnabled(ActionEnabled(defs[i], loggedIn));
}

QAction* TfrmMenuUtama::ActionByName(const QString& name) const
{
    for (QAction* action : actlstn)
        if (action->objectName() == name) return action;
    return nullptr;
}

void TfrmMenuUtama::SetActionHandler(const QString& actionName, std::function<void()> handler)
{
    FHandlers.insert(actionName, std::move(handler));
}

bool TfrmMenuUtama::HandlesAction(const QString& actionName) const
{
    return FHandlers.contains(actionName) || ScreenRoutine(actionName);
}

void TfrmMenuUtama::RunHandler(const QString& actionName)
{
    // Handlers of the window itself first, then the screen registered for the action.
    std::function<void()> handler = FHandlers.value(actionName);
    if (!handler) handler = ScreenRoutine(actionName);
    if (handler) Guarded(this, handler);
}

void TfrmMenuUtama::RunAction(QAction* action)
{
    // QAction ignores a trigger while it is disabled.
    if (action) action->trigger();
}

QString TfrmMenuUtama::PanelText(int index) const
{
    return FPanels.value(index) ? FPanels[index]->Text() : QString();
}

void TfrmMenuUtama::SetPanelText(int index, const QString& text)
{
    if (TStatusPanel* panel = FPanels.value(index)) panel->SetText(text);
}

void TfrmMenuUtama::UpdateBackground()
{
    // The picture sits centred and scaled proportionally on the window's colour.
    const QSize size = FMdiArea->viewport() ? FMdiArea->viewport()->size() : FMdiArea->size();
    if (FBackground.isNull() || size.isEmpty()) {
        FMdiArea->setBackground(kBackground);
        return;
    }
    QPixmap canvas(size);
    canvas.fill(kBackground);
    QPainter painter(&canvas);
    const QPixmap scaled = FBackground.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2,
                       scaled);
    painter.end();
    FMdiArea->setBackground(canvas);
}

bool TfrmMenuUtama::eventFilter(QObject* watched, QEvent* event)
{
    // The background is one picture of the viewport's size; a smaller one would be tiled.
    if (watched == FMdiArea->viewport() && event->type() == QEvent::Resize) UpdateBackground();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMenuUtama::tmrMainTimer()
{
    if (!ArDB()) return;
    // While logged in, the connection is checked every ConnectionCheckInterval: a server
    // that went away turns the panel to "Terputus", and one that came back is reconnected
    // and turns it back, without anybody having to press anything.
    if (CurrentUser.IdUser != 0 &&
        (!FConnectionCheck.isValid() || FConnectionCheck.elapsed() >= ConnectionCheckInterval)) {
        FConnectionCheck.start();
        ArDB()->CheckConnection();
    }
    const QDateTime now = ArDB()->ServerTime();
    SetPanelText(2, FormatDateTime("dd mmmm yyyy", now));
    SetPanelText(3, FormatDateTime("HH:nn", now));
    if (!ArDB()->Connected()) {
        SetPanelText(0, QStringLiteral("Terputus"));
        return;
    }
    SetPanelText(0, QStringLiteral("Terhubung"));
    SetPanelText(5, QStringLiteral("Server : ") + ArDB()->ServerInUse());
    CheckShiftEnd();
}

void TfrmMenuUtama::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown) return;
    FShown = true;
    // Continue once the window is on screen, so it is painted before the connection wait.
    QTimer::singleShot(0, this, [this] { FirstShow(); });
}

bool TfrmMenuUtama::FirstShow()
{
    EnableActions(false);
    SetPanelText(0, QStringLiteral("Terputus"));
    SetPanelText(1, QString());
    if (ArDB()) {
        SetPanelText(2, FormatDateTime("dd mmmm yyyy", ArDB()->ServerTime()));
        SetPanelText(3, FormatDateTime("HH:nn", ArDB()->ServerTime()));
    }
    SetPanelText(4, QStringLiteral("Login : "));
    tmrMain->start();
    repaint();

    bool connected = false;
    while (ArDB()) {
        if (ArDB()->LoadSetting(QStringLiteral("database"))) {
            try {
                connected = ArDB()->Connect();
            } catch (const std::exception&) {
                // A failed attempt is not reported here: the question below follows.
                connected = false;
            }
        }
        if (connected) break;
        if (!Confirm(QStringLiteral(
                "Ganti setting database kemudian mencoba terkoneksi dengan database lagi?")))
            break;
        if (!ShowSettingDB || !ShowSettingDB()) break;
    }
    if (!connected) {
        Terminate();
        return false;
    }
    SetPanelText(0, QStringLiteral("Terhubung"));
    SetPanelText(1, FormatDateTime("yyyy", ArDB()->ServerTime()));
    SetPanelText(5, QStringLiteral("Server : ") + ArDB()->ServerInUse());
    if (AfterConnected) AfterConnected();
    return true;
}

void TfrmMenuUtama::ContinueAfterConnected()
{
    SetLoggedIn(false);
    LoadSettings();
    SetPanelText(1, FormatDateTime("yyyy", ArDB()->ServerTime()));
    UpgradeSchema();
    if (CurrentUser.IdUser == 0) RunAction(QStringLiteral("_Login"));
}

void TfrmMenuUtama::SetLoggedIn(bool loggedIn)
{
    if (!loggedIn) CloseOtherWindows();

    EnableActions(loggedIn);

    if (loggedIn) {
        SetPanelText(4, QStringLiteral("Login : ") + CurrentUser.Nama);
        // The first login of a new installation goes straight to the company settings; a
        // user without the right gets nothing here (the action stays disabled).
        if (CompanyInfo[cpNama].trimmed().isEmpty()) RunAction(QStringLiteral("_Setting"));
        RunHandler(QStringLiteral("_Reminder"));
    } else {
        ClearUser();
        FLastShiftCheck = QDateTime();
        SetPanelText(4, QStringLiteral("Login : "));
    }
}

void TfrmMenuUtama::CloseOtherWindows()
{
    CloseAllForms(this);
    // Whatever is not a screen of the form framework goes too.
    FMdiArea->closeAllSubWindows();
    for (QMdiSubWindow* sub : FMdiArea->subWindowList())
        sub->deleteLater(); // a screen that refused to close is released all the same
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible()) continue;
        if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
        window->close();
        if (!window->testAttribute(Qt::WA_DeleteOnClose) && !window->parent())
            window->deleteLater();
    }
}

bool TfrmMenuUtama::CheckShiftEnd()
{
    if (CurrentUser.ShiftOpen != QLatin1String("1") || CurrentUser.IdShift.isNull() || !ArDB()) {
        FLastShiftCheck = QDateTime();
        return false;
    }
    // The shift ends at its start time plus its length, on the clock of the day.
    const QString sql = QStringLiteral(
        "SELECT s.`masuk`, s.`nama`, "
        " SEC_TO_TIME(MOD(TIME_TO_SEC(s.`masuk`) + TIME_TO_SEC(s.`lama`), 86400)) timer "
        " FROM `shift` s WHERE s.`idshift`=?");
    std::unique_ptr<TArDataSet> query(OpenQuery(sql, {CurrentUser.IdShift}));
    const QDateTime now = ArDB()->ServerTime();
    const QDateTime last = FLastShiftCheck;
    FLastShiftCheck = now;
    if (!query || query->IsEmpty()) return false;
    const QTime end = TimeOfColumn(query->FieldByName(QStringLiteral("timer"))->Value());
    if (!end.isValid()) return false;

    // The two one-second clocks drift against each other, so a tick may skip a second: every
    // second since the last check counts, as long as that check was only moments ago.
    const QString endText = end.toString(QStringLiteral("HH:mm:ss"));
    bool due = FormatDateTime("HH:nn:ss", now) == endText;
    const qint64 gap = last.isValid() ? last.secsTo(now) : 0;
    for (qint64 s = 1; !due && gap > 1 && gap <= 5 && s < gap; ++s)
        due = FormatDateTime("HH:nn:ss", last.addSecs(s)) == endText;
    if (!due) return false;
    RunHandler(QStringLiteral("_GantiShift"));
    return true;
}

void TfrmMenuUtama::_LoginExecute()
{
    const bool ok = ShowLoginDialog && ShowLoginDialog();
    SetLoggedIn(ok);
}

void TfrmMenuUtama::_LogoutExecute()
{
    if (Confirm(QStringLiteral("Are you sure you want to logout?"))) SetLoggedIn(false);
}

void TfrmMenuUtama::_GantiPasswordExecute()
{
    ShowGantiPassword();
}

void TfrmMenuUtama::_AboutExecute()
{
    ShowAbout();
}

void TfrmMenuUtama::Terminate()
{
    FTerminated = true;
    tmrMain->stop();
    // No question on the way out: without a connection there is nothing to lose.
    QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
}

void TfrmMenuUtama::closeEvent(QCloseEvent* event)
{
    if (FTerminated || Confirm(QStringLiteral("Anda yakin ingin keluar dari aplikasi?"))) {
        event->accept();
        return;
    }
    event->ignore();
}
