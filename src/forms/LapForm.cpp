/*
 * Provides the base report form. On the left is a collapsible option panel with the report menu, a
 * from/to date pair with month and day step buttons, and the preview and layout buttons. On the
 * right is a data panel that hosts the embedded preview. Every button runs a named action, so
 * shortcut and button share one handler. A report runs after its template is chosen and
 * qryProcedure is opened through OpenProcedure or OpenStatement. CetakExecute and LayoutExecute
 * then set variables and the company dataset through PrepareDataset before they preview or design.
 */
#include "LapForm.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArReports.h"
#include "CommonUnit.h"
#include "ReportSource.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kOptionWidth = 265;

// Hourglass and the action off while it runs; both back whatever happens.
class TBusyAction
{
public:
    // The constructor disables the action and pushes one override cursor, and the destructor pops
    // exactly that one, so the cursor stack stays balanced.
    explicit TBusyAction(QAction* action) : FAction(action)
    {
        FAction->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyAction()
    {
        QApplication::restoreOverrideCursor();
        FAction->setEnabled(true);
    }
    // Copying is deleted so that the disable and the cursor push are undone exactly once.
    TBusyAction(const TBusyAction&) = delete;
    TBusyAction& operator=(const TBusyAction&) = delete;

private:
    QAction* FAction;
};

} // namespace

TfrmLap::TfrmLap(QObject* owner, QWidget* parent) : TfrmBase(owner, parent)
{
    setMinimumSize(700, 500);
    resize(1000, 640);

    // Builds one handler per step kind. Each handler hands the current start date and today to
    // StepPeriod, which writes the new range into first and last, and then shows that range.
    const auto step = [this](TPeriodStep to) {
        return [this, to] {
            QDate first = DateFrom(), last;
            StepPeriod(to, QDate::currentDate(), first, last);
            SetPeriod(first, last);
        };
    };
    _PrevMonth = MakeAction("_PrevMonth", QString(), "Bulan sebelumnya", {}, 14, step(psPrevMonth));
    _ThisMonth = MakeAction("_ThisMonth", "Bulan Ini", "Bulan ini", {}, 13, step(psThisMonth));
    _NextMonth = MakeAction("_NextMonth", QString(), "Bulan berikutnya", {}, 15, step(psNextMonth));
    _PrevDay = MakeAction("_PrevDay", QString(), "Hari sebelumnya", {}, 14, step(psPrevDay));
    _Today = MakeAction("_Today", "Hari Ini", "Hari ini", {}, 13, step(psToday));
    _NextDay = MakeAction("_NextDay", QString(), "Hari berikutnya", {}, 15, step(psNextDay));
    _Cetak = MakeAction("_Cetak", "Pratinjau", "Pratinjau Laporan",
                        QKeySequence(Qt::CTRL | Qt::Key_P), 10, [this] { CetakExecute(); });
    _Layout = MakeAction("_Layout", "Layout", "Atur Layout Laporan",
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 12,
                         [this] { LayoutExecute(); });
    // Glyph -1 gives this action no icon.
    _PrepareDataset =
        MakeAction("_PrepareDataset", "Prepare", QString(), {}, -1, [this] { PrepareDataset(); });

    pmLaporan = new QMenu(this);
    pmLaporan->setObjectName("pmLaporan");

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    ClientLayout()->addLayout(body, 1);
    // The actions must exist before the option panel is built, because its buttons take them as
    // default actions.
    BuildOptionPanel();
    body->addWidget(pnlOption);
    pnlData = new QWidget(Client());
    pnlData->setObjectName("pnlData");
    // Resizes of the data panel reach eventFilter, which refits the preview.
    pnlData->installEventFilter(this);
    body->addWidget(pnlData, 1);

    Report = new TArReport(this);
    Report->SetPreviewIn(pnlData);
    qryProcedure = new TArDataSet(this);
    qryProcedure->setObjectName("qryProcedure");
    qryProcedure->SetReadOnly(true);
    Report->SetDataset(qryProcedure);

    // Runs last, so the date edits created in BuildOptionPanel already exist when the first period
    // is set.
    step(psThisMonth)();
}

TfrmLap::~TfrmLap()
{
    // The preview is closed while Report is still alive.
    if (Report) Report->ClosePreview();
}

QAction* TfrmLap::MakeAction(const QString& name, const QString& caption, const QString& hint,
                             const QKeySequence& key, int glyph, std::function<void()> handler)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) action->setToolTip(hint);
    if (!key.isEmpty()) action->setShortcut(key);
    // Shortcuts fire only while the focus is inside this form, so several open report forms do not
    // collide.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (glyph >= 0) action->setIcon(Glyph(glyph));
    connect(action, &QAction::triggered, this, GuardedSlot(this, std::move(handler)));
    // Added to the form so its shortcut works even without a visible button.
    addAction(action);
    return action;
}

QToolButton* TfrmLap::ActionButton(const char* name, QAction* action, bool textBeside)
{
    // Buttons are children of pnlOptContent, so this may only be called after that widget exists.
    auto* button = new QToolButton(pnlOptContent);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(textBeside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    return button;
}

void TfrmLap::BuildOptionPanel()
{
    pnlOption = new QFrame(Client());
    pnlOption->setObjectName("pnlOption");
    pnlOption->setFrameShape(QFrame::StyledPanel);
    pnlOption->setFixedWidth(kOptionWidth);
    auto* outer = new QVBoxLayout(pnlOption);
    outer->setContentsMargins(2, 2, 2, 2);

    btnRollOut = new QToolButton(pnlOption);
    btnRollOut->setObjectName("btnRollOut");
    btnRollOut->setText(QStringLiteral("Klik untuk menyembunyikan/\nmenampilkan pilihan >>>"));
    btnRollOut->setAutoRaise(true);
    btnRollOut->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(btnRollOut, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { ToggleOptions(); }));
    outer->addWidget(btnRollOut);

    pnlOptContent = new QWidget(pnlOption);
    outer->addWidget(pnlOptContent, 1);
    FOptionLayout = new QVBoxLayout(pnlOptContent);
    FOptionLayout->setContentsMargins(4, 4, 4, 4);

    btnPilihan = new QToolButton(pnlOptContent);
    btnPilihan->setObjectName("btnPilihan");
    btnPilihan->setText(QStringLiteral("Pilih Laporan"));
    QFont bold = btnPilihan->font();
    bold.setBold(true);
    btnPilihan->setFont(bold);
    btnPilihan->setAutoRaise(true);
    btnPilihan->setArrowType(Qt::DownArrow);
    btnPilihan->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnPilihan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(btnPilihan, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { pmLaporan->popup(QCursor::pos()); }));
    FOptionLayout->addWidget(btnPilihan);

    pnlOptTanggal = new QFrame(pnlOptContent);
    pnlOptTanggal->setObjectName("pnlOptTanggal");
    auto* grid = new QGridLayout(pnlOptTanggal);
    grid->setContentsMargins(0, 4, 0, 4);
    auto makeDate = [this](const char* name) {
        auto* edit = new QDateEdit(pnlOptTanggal);
        edit->setObjectName(QLatin1String(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
        edit->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        return edit;
    };
    dtp1 = makeDate("dtp1");
    dtp2 = makeDate("dtp2");
    grid->addWidget(new QLabel(QStringLiteral("Dari"), pnlOptTanggal), 0, 0);
    grid->addWidget(dtp1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sampai"), pnlOptTanggal), 1, 0);
    grid->addWidget(dtp2, 1, 1);
    auto* steps = new QGridLayout();
    btnPrevMonth = ActionButton("btnPrevMonth", _PrevMonth, false);
    btnThisMonth = ActionButton("btnThisMonth", _ThisMonth, true);
    btnNextMonth = ActionButton("btnNextMonth", _NextMonth, false);
    btnPrevDay = ActionButton("btnPrevDay", _PrevDay, false);
    btnToday = ActionButton("btnToday", _Today, true);
    btnNextDay = ActionButton("btnNextDay", _NextDay, false);
    steps->addWidget(btnPrevMonth, 0, 0);
    steps->addWidget(btnThisMonth, 0, 1);
    steps->addWidget(btnNextMonth, 0, 2);
    steps->addWidget(btnPrevDay, 1, 0);
    steps->addWidget(btnToday, 1, 1);
    steps->addWidget(btnNextDay, 1, 2);
    grid->addLayout(steps, 2, 0, 1, 2);
    FOptionLayout->addWidget(pnlOptTanggal);

    pnlOptButton = new QFrame(pnlOptContent);
    pnlOptButton->setObjectName("pnlOptButton");
    auto* buttons = new QHBoxLayout(pnlOptButton);
    buttons->setContentsMargins(0, 6, 0, 0);
    btnOptCetak = ActionButton("btnOptCetak", _Cetak, true);
    btnOptLayout = ActionButton("btnOptLayout", _Layout, true);
    buttons->addWidget(btnOptCetak);
    buttons->addWidget(btnOptLayout);
    buttons->addStretch();
    FOptionLayout->addWidget(pnlOptButton);
    FOptionLayout->addStretch();
}

void TfrmLap::ToggleOptions()
{
    const bool show = !pnlOptContent->isVisible();
    pnlOptContent->setVisible(show);
    btnRollOut->setText(show ? QStringLiteral("Klik untuk menyembunyikan/\nmenampilkan pilihan >>>")
                             : QStringLiteral(">>>"));
    // Rolled up, only the button is visible: the panel shrinks to the button's size hint plus 6
    // and the text becomes >>>. The next click restores 265.
    pnlOption->setFixedWidth(show ? kOptionWidth : btnRollOut->sizeHint().width() + 6);
}

QDate TfrmLap::DateFrom() const
{
    return dtp1->date();
}

QDate TfrmLap::DateTo() const
{
    return dtp2->date();
}

void TfrmLap::SetPeriod(const QDate& from, const QDate& to)
{
    dtp1->setDate(from);
    dtp2->setDate(to);
}

void TfrmLap::SelectReport(const QString& caption)
{
    FSelected = caption;
    // The base title is captured once, on the first report chosen or the first show, so repeated
    // choices do not stack suffixes.
    if (!FTitleKept) {
        FBaseTitle = TitleText();
        FTitleKept = true;
    }
    QString plain = caption;
    // Mnemonic markers are removed: base title Laporan and caption &Pendapatan give Laporan ::
    // Pendapatan.
    plain.remove(QLatin1Char('&'));
    lblTitle->setText(FBaseTitle + QStringLiteral(" :: ") + plain);
}

void TfrmLap::SetAlias(const QString& name)
{
    Report->SetAlias(name);
}

void TfrmLap::SetTemplate(const QString& file)
{
    Report->SetFileName(file);
}

void TfrmLap::OpenProcedure(const QString& name, const QStringList& sqlValues)
{
    // Values are joined as given, so they must already be SQL literals: name p with values 5 and
    // null gives call p(5, null).
    OpenStatement(QStringLiteral("call %1(%2)").arg(name, sqlValues.join(QStringLiteral(", "))));
}

void TfrmLap::OpenStatement(const QString& sql)
{
    // Closed before the connection and SQL change, so the previous run is discarded.
    qryProcedure->Close();
    qryProcedure->SetConnection(ArDB()->FDBCon);
    qryProcedure->SetSQL(sql);
    // The template's columns are converted while the rows arrive.
    qryProcedure->SetColumnsAhead(ColumnsNamedIn(TemplateFile(Report->FileName())));
    qryProcedure->Open();
    Report->SetDataset(qryProcedure);
}

bool TfrmLap::IsPreviewOpen() const
{
    return Report && Report->IsPreviewOpen();
}

void TfrmLap::ClosePreview()
{
    if (Report) Report->ClosePreview();
}

void TfrmLap::PrepareDataset()
{
    const QDate from = DateFrom(), to = DateTo();
    // The nine names and nine values pair by position; Tgl1/Tanggal1 and Tgl2/Tanggal2 get the
    // same dates.
    Report->SetVariables({"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul", "Tgl1",
                          "Tgl2", "Tanggal1", "Tanggal2", "NamaUser"},
                         {CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp],
                          windowTitle(), from, to, from, to, CurrentUser.Nama});
    RefreshCompanyDataset(qryCompany, this);
    // The extra datasets are cleared before the company dataset is added again, so repeated runs
    // do not register it twice.
    Report->ClearDatasets();
    if (qryCompany) Report->AddDataset(qryCompany, QLatin1String(CompanyAlias));
}

void TfrmLap::CetakExecute()
{
    TBusyAction busy(_Cetak);
    PrepareDataset();
    TArDataSet* data = Report->Dataset();
    // Returns that skip the preview still restore the cursor and the action through busy's
    // destructor.
    if (!data) return;
    if (!data->Active()) data->Open();
    // Moving to the first row before IsEmpty lets an empty result be reported instead of
    // previewing blank pages.
    data->First();
    if (data->IsEmpty()) {
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    Report->Preview();
}

void TfrmLap::LayoutExecute()
{
    TBusyAction busy(_Layout);
    PrepareDataset();
    TArDataSet* data = Report->Dataset();
    // The designer opens even with no rows, so a layout can be edited before any data exists.
    if (data && !data->Active()) data->Open();
    Report->Design();
}

void TfrmLap::btnCloseClick()
{
    // An open preview is closed first; only a close with no preview open closes the form.
    if (IsPreviewOpen()) {
        ClosePreview();
        return;
    }
    Close();
}

void TfrmLap::showEvent(QShowEvent* event)
{
    if (!FTitleKept) {
        FBaseTitle = TitleText();
        FTitleKept = true;
    }
    TfrmBase::showEvent(event);
}

void TfrmLap::wheelEvent(QWheelEvent* event)
{
    if (IsPreviewOpen()) {
        // While the preview is open the wheel scrolls it, with the Control key passed as a flag,
        // and the form never sees the event.
        Report->ScrollPreview(event->angleDelta().y(), event->modifiers() & Qt::ControlModifier);
        return;
    }
    TfrmBase::wheelEvent(event);
}

bool TfrmLap::eventFilter(QObject* watched, QEvent* event)
{
    // The event is always passed on, so the filter only watches.
    if (watched == pnlData && event->type() == QEvent::Resize && Report) Report->FitPreview();
    return TfrmBase::eventFilter(watched, event);
}
