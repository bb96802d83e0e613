#include "MenuUtamaUnit.h"

#include "ArDBModule.h"
#include "CommonUnit.h"
#include "StatusPanel.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QMdiArea>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

namespace {
TfrmMenuUtama* gMenuUtama = nullptr;
const QString kCaption = QStringLiteral("Manajemen Operasional Sorvana - Main Menu");
const QColor kBackground(222, 179, 2);

QIcon ThemeIcon(const QStringList& names)
{
    for (const QString& name : names)
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return QIcon();
}
} // namespace

TfrmMenuUtama* frmMenuUtama() { return gMenuUtama; }

TfrmMenuUtama::TfrmMenuUtama(QWidget* parent) : QMainWindow(parent)
{
    gMenuUtama = this;
    setObjectName("frmMenuUtama");
    setWindowTitle(kCaption);
    setMinimumSize(980, 680);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);

    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName("imgBg"); // the background picture is painted by the MDI area
    setCentralWidget(FMdiArea);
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
    };
    statusBar()->setObjectName("statMain");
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
    connect(tmrMain, &QTimer::timeout, this, &TfrmMenuUtama::tmrMainTimer);

    CreateActions();
}

TfrmMenuUtama::~TfrmMenuUtama()
{
    LogoImage.clear();
    if (gMenuUtama == this) gMenuUtama = nullptr;
}

void TfrmMenuUtama::CreateActions()
{
    auto make = [this](const QString& name, const QString& caption, const QStringList& icons) {
        auto* action = new QAction(ThemeIcon(icons), caption, this);
        action->setObjectName(name);
        addAction(action);
        actlstn.append(action);
        return action;
    };
    _Login = make("_Login", "Login", {"system-log-in", "go-next"});
    _SettingDB = make("_SettingDB", "Database", {"server-database", "network-server-database"});
    _Keluar = make("_Keluar", "Keluar", {"application-exit", "system-shutdown"});
    _About = make("_About", "Tentang Program", {"help-about"});
    _About->setShortcut(QKeySequence(Qt::Key_F1));
    connect(_Keluar, &QAction::triggered, this, &QWidget::close);
}

QString TfrmMenuUtama::PanelText(int index) const { return FPanels.value(index) ? FPanels[index]->Text() : QString(); }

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
    const QDateTime now = ArDB()->ServerTime();
    SetPanelText(2, FormatDateTime("dd mmmm yyyy", now));
    SetPanelText(3, FormatDateTime("HH:nn", now));
    if (!ArDB()->Connected()) {
        SetPanelText(0, QStringLiteral("Terputus"));
        return;
    }
    SetPanelText(0, QStringLiteral("Terhubung"));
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
    for (QAction* action : actlstn)
        action->setEnabled(action == _Login || action == _SettingDB || action == _Keluar ||
                           action == _About);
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
    if (AfterConnected) AfterConnected();
    return true;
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
