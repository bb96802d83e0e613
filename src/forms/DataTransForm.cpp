/*
 * The period-browsed transaction list on top of the list form. The constructor adds the period,
 * filter, reprint and layout actions, builds an option panel to the left of the grid, and sets the
 * period to the current month, taken from the server clock when it has one. A period button runs
 * PeriodExecute, which works out new dates with StepPeriod, writes them into dtp1/dtp2 and calls
 * _FilterExecute for the derived list to reload. The option panel's buttons mirror their actions
 * through the changed signal, the reprint action follows the list's data changes, and print
 * preparation hands the report the nine period variables and the company dataset.
 */
#include "DataTransForm.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArReports.h"
#include "ReportSource.h"
#include "RightsUnit.h"
#include "TypeUnit.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Clicking the button triggers the action. From then on the button copies the action's enabled and
// visible state on every changed signal. The single follow() call at the end makes a new button
// match its action at once. withText false leaves only the tooltip, which suits the arrow actions
// that have no caption.
QPushButton* OptionButton(const char* name, QAction* action, QWidget* parent, bool withText = true)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (withText) button->setText(action->text());
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    follow();
    return button;
}

} // namespace

TfrmDataTrans::TfrmDataTrans(QObject* owner, QWidget* parent) : TfrmData(owner, parent)
{
    // The base's pnlButton is hidden. The option panel built below carries buttons for _Insert,
    // _Lihat, _Edit, _Delete, _Cetak and _Reprint instead.
    pnlButton->hide();
    // Each lambda reads its member only when triggered, after this assignment, so PeriodExecute
    // gets the real action pointer and can look up that action's step.
    _PrevMonth = AddAction("_PrevMonth", QString(), {}, 14, [this] { PeriodExecute(_PrevMonth); });
    _ThisMonth = AddAction("_ThisMonth", QStringLiteral("Bulan ini"), {}, 13,
                           [this] { PeriodExecute(_ThisMonth); });
    _NextMonth = AddAction("_NextMonth", QString(), {}, 15, [this] { PeriodExecute(_NextMonth); });
    _PrevDay = AddAction("_PrevDay", QString(), {}, 14, [this] { PeriodExecute(_PrevDay); });
    _Today =
        AddAction("_Today", QStringLiteral("Hari ini"), {}, 13, [this] { PeriodExecute(_Today); });
    _NextDay = AddAction("_NextDay", QString(), {}, 15, [this] { PeriodExecute(_NextDay); });
    _PrevMonth->setToolTip(QStringLiteral("Bulan sebelumnya"));
    _NextMonth->setToolTip(QStringLiteral("Bulan berikutnya"));
    _Today->setToolTip(QStringLiteral("Hari ini"));
    _PrevDay->setToolTip(QStringLiteral("Hari sebelumnya"));
    _NextDay->setToolTip(QStringLiteral("Hari berikutnya"));
    _Filter = AddAction("_Filter", QStringLiteral("Filter"), {}, 17, [this] { _FilterExecute(); });
    _Filter->setToolTip(QStringLiteral("Filter data"));
    _Reprint =
        AddAction("_Reprint", QStringLiteral("Cetak Nota"), {}, 6, [this] { _ReprintExecute(); });
    // UpdateReprint enables the reprint only while it is visible, so it stays off until a derived
    // list shows it.
    _Reprint->setVisible(false);
    _LayoutNota = AddAction("_LayoutNota", QStringLiteral("Layout"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11), 12,
                            [this] { _LayoutNotaExecute(); });
    _LayoutNota->setToolTip(QStringLiteral("Atur Layout Laporan"));
    // _Lihat comes from the base, and only its guarded handler is attached here. mniLihat is just
    // a second name for the same action.
    connect(_Lihat, &QAction::triggered, this, GuardedSlot(this, [this] { _LihatExecute(); }));
    mniLihat = _Lihat;
    // If the menu holds fewer than three actions, value(2) is null, and QWidget::insertAction then
    // appends _Lihat at the end.
    pmDaftar->insertAction(pmDaftar->actions().value(2), _Lihat);

    BuildOptionPanel();

    // The server's date is used when valid, and the local date only as a fallback. The list
    // therefore opens on the month that contains that date.
    QDate today = QDate::currentDate();
    if (ArDB() && ArDB()->ServerTime().isValid()) today = ArDB()->ServerTime().date();
    QDate first, last;
    StepPeriod(psThisMonth, today, first, last);
    SetPeriod(first, last);
}

// WidgetWithChildrenShortcut lets the shortcut fire only while focus is inside this screen, and
// addAction registers the action with the screen. A negative glyph leaves the action without an
// icon. The handler runs through GuardedSlot.
QAction* TfrmDataTrans::AddAction(const QString& name, const QString& caption,
                                  const QKeySequence& key, int glyph, std::function<void()> handler)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (glyph >= 0) action->setIcon(Glyph(glyph));
    connect(action, &QAction::triggered, this, GuardedSlot(this, std::move(handler)));
    addAction(action);
    return action;
}

void TfrmDataTrans::BuildOptionPanel()
{
    pnlOption = new QFrame(pnlData);
    pnlOption->setObjectName("pnlOption");
    pnlOption->setFrameShape(QFrame::StyledPanel);
    auto* option = new QVBoxLayout(pnlOption);
    option->setContentsMargins(2, 2, 2, 2);
    option->setSpacing(4);
    btnOption = new QToolButton(pnlOption);
    btnOption->setObjectName("btnOption");
    // On two lines, as on the report screen: on one the panel's width cuts the text off.
    btnOption->setText(QStringLiteral("Klik untuk menyembunyikan/\nmenampilkan pilihan >>>"));
    btnOption->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnOption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnOption->setFocusPolicy(Qt::NoFocus);
    // The fold bar's text is 80% of the normal size so that its two lines fit the 265 px panel.
    QFont small = btnOption->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    btnOption->setFont(small);
    connect(btnOption, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { SetOptionFolded(!OptionFolded()); }));
    option->addWidget(btnOption);

    pnlOptContent = new QWidget(pnlOption);
    pnlOptContent->setObjectName("pnlOptContent");
    auto* content = new QVBoxLayout(pnlOptContent);
    content->setContentsMargins(0, 0, 0, 0);
    // The content area takes the panel's spare height. In the content layout, addStretch keeps the
    // date and button frames at the top.
    option->addWidget(pnlOptContent, 1);

    pnlOptTanggal = new QFrame(pnlOptContent);
    pnlOptTanggal->setObjectName("pnlOptTanggal");
    auto* tanggal = new QGridLayout(pnlOptTanggal);
    tanggal->setContentsMargins(4, 4, 4, 4);
    auto dateEdit = [this](const char* name) {
        auto* edit = new QDateEdit(pnlOptTanggal);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        // The Indonesian locale makes the MMMM part show Indonesian month names.
        edit->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        edit->setDisplayFormat(QStringLiteral("dd MMMM yyyy"));
        return edit;
    };
    dtp1 = dateEdit("dtp1");
    dtp2 = dateEdit("dtp2");
    auto* lbl1 = new QLabel(QStringLiteral("Dari"), pnlOptTanggal);
    lbl1->setObjectName("lblDari");
    lbl1->setBuddy(dtp1);
    auto* lbl2 = new QLabel(QStringLiteral("Sampai"), pnlOptTanggal);
    lbl2->setObjectName("lblSampai");
    lbl2->setBuddy(dtp2);
    tanggal->addWidget(lbl1, 0, 0);
    // The date edits span columns 1–3, the same three columns the period arrow rows use below.
    tanggal->addWidget(dtp1, 0, 1, 1, 3);
    tanggal->addWidget(lbl2, 1, 0);
    tanggal->addWidget(dtp2, 1, 1, 1, 3);
    btnPrevMonth = OptionButton("btnPrevMonth", _PrevMonth, pnlOptTanggal, false);
    btnThisMonth = OptionButton("btnThisMonth", _ThisMonth, pnlOptTanggal);
    btnNextMonth = OptionButton("btnNextMonth", _NextMonth, pnlOptTanggal, false);
    btnPrevDay = OptionButton("btnPrevDay", _PrevDay, pnlOptTanggal, false);
    btnToday = OptionButton("btnToday", _Today, pnlOptTanggal);
    btnNextDay = OptionButton("btnNextDay", _NextDay, pnlOptTanggal, false);
    btnFilter = OptionButton("btnFilter", _Filter, pnlOptTanggal);
    tanggal->addWidget(btnPrevMonth, 2, 1);
    tanggal->addWidget(btnThisMonth, 2, 2);
    tanggal->addWidget(btnNextMonth, 2, 3);
    tanggal->addWidget(btnPrevDay, 3, 1);
    tanggal->addWidget(btnToday, 3, 2);
    tanggal->addWidget(btnNextDay, 3, 3);
    tanggal->addWidget(btnFilter, 4, 1, 1, 3);
    content->addWidget(pnlOptTanggal);

    pnlOptButton = new QFrame(pnlOptContent);
    pnlOptButton->setObjectName("pnlOptButton");
    auto* buttons = new QVBoxLayout(pnlOptButton);
    buttons->setContentsMargins(4, 4, 4, 4);
    btnOptTambah = OptionButton("btnOptTambah", _Insert, pnlOptButton);
    btnOptLihat = OptionButton("btnOptLihat", _Lihat, pnlOptButton);
    btnOptUbah = OptionButton("btnOptUbah", _Edit, pnlOptButton);
    btnOptHapus = OptionButton("btnOptHapus", _Delete, pnlOptButton);
    btnOptCetak = OptionButton("btnOptCetak", _Cetak, pnlOptButton);
    btnOptReprint = OptionButton("btnOptReprint", _Reprint, pnlOptButton);
    for (QPushButton* b :
         {btnOptTambah, btnOptLihat, btnOptUbah, btnOptHapus, btnOptCetak, btnOptReprint})
        buttons->addWidget(b);
    content->addWidget(pnlOptButton);
    content->addStretch(1);

    // The period buttons and the list buttons take their actions' glyphs.
    const QList<QPair<QPushButton*, QAction*>> glyphs = {
        {btnPrevMonth, _PrevMonth}, {btnThisMonth, _ThisMonth}, {btnNextMonth, _NextMonth},
        {btnPrevDay, _PrevDay},     {btnToday, _Today},         {btnNextDay, _NextDay},
        {btnFilter, _Filter},       {btnOptTambah, _Insert},    {btnOptLihat, _Lihat},
        {btnOptUbah, _Edit},        {btnOptHapus, _Delete},     {btnOptCetak, _Cetak},
        {btnOptReprint, _Reprint}};
    // These glyph numbers repeat the ones given to the period and filter actions in AddAction. The
    // final 6 covers both _Cetak and _Reprint.
    for (const auto& [button, action] : glyphs) {
        const int index = action == _PrevMonth || action == _PrevDay   ? 14
                          : action == _NextMonth || action == _NextDay ? 15
                          : action == _ThisMonth || action == _Today   ? 13
                          : action == _Filter                          ? 17
                          : action == _Insert                          ? 1
                          : action == _Edit                            ? 2
                          : action == _Delete                          ? 3
                          : action == _Lihat                           ? 5
                                                                       : 6;
        SetButtonGlyph(button, index);
    }

    // 265 px is also the unfolded width that SetOptionFolded restores.
    pnlOption->setFixedWidth(265);
    // Inserted at index 0 of pnlData's horizontal layout, so the panel sits left of the grid.
    static_cast<QHBoxLayout*>(pnlData->layout())->insertWidget(0, pnlOption);
}

// Folded, the content is hidden and the bar shrinks to 36 px showing ">>>". Unfolded, the two-line
// text and the 265 px width come back.
void TfrmDataTrans::SetOptionFolded(bool folded)
{
    pnlOptContent->setVisible(!folded);
    btnOption->setText(folded
                           ? QStringLiteral(">>>")
                           : QStringLiteral("Klik untuk menyembunyikan/\nmenampilkan pilihan >>>"));
    pnlOption->setFixedWidth(folded ? 36 : 265);
}

bool TfrmDataTrans::OptionFolded() const
{
    // isHidden reflects only the explicit hide, so this gives the right answer even before the
    // screen is shown, when isVisible would be false for every child.
    return pnlOptContent->isHidden();
}

QDate TfrmDataTrans::Tanggal1() const
{
    return dtp1->date();
}

QDate TfrmDataTrans::Tanggal2() const
{
    return dtp2->date();
}

void TfrmDataTrans::SetPeriod(const QDate& first, const QDate& last)
{
    dtp1->setDate(first);
    dtp2->setDate(last);
}

void TfrmDataTrans::PeriodExecute(QAction* action)
{
    // The local date here anchors the today and this-month steps, while the constructor prefers
    // the server date.
    const QDate today = QDate::currentDate();
    const QList<QPair<QAction*, TPeriodStep>> steps = {
        {_PrevMonth, psPrevMonth}, {_ThisMonth, psThisMonth}, {_NextMonth, psNextMonth},
        {_PrevDay, psPrevDay},     {_Today, psToday},         {_NextDay, psNextDay}};
    // first starts from the period now shown, and StepPeriod receives last empty and fills both
    // dates. An action not in the table returns before any date is changed or the list is
    // reloaded.
    QDate first = dtp1->date(), last;
    const auto step = std::find_if(steps.cbegin(), steps.cend(),
                                   [action](const auto& s) { return s.first == action; });
    if (step == steps.cend()) return;
    StepPeriod(step->second, today, first, last);
    SetPeriod(first, last);
    _FilterExecute();
}

void TfrmDataTrans::UpdateReprint()
{
    // An empty or inactive list disables the reprint even when the user holds the print right.
    const bool any = qryDaftar->Active() && !qryDaftar->IsEmpty();
    // All three conditions must hold: the action is visible, the user has the print right for
    // MenuId, and the list has rows.
    _Reprint->setEnabled(_Reprint->isVisible() && HasRight(MenuId, {haCetak}) && any);
}

void TfrmDataTrans::dsDaftarDataChange()
{
    // The base's data-change handling runs first, then the reprint state is recomputed for the
    // current rows.
    TfrmData::dsDaftarDataChange();
    UpdateReprint();
}

void TfrmDataTrans::_ReprintExecute()
{
    // With the print right, nothing happens here. Without it, ShowError shows the refusal.
    if (!HasRight(MenuId, {haCetak})) ShowError(AksesDitolakText, true);
}

QStringList TfrmDataTrans::PeriodVariableNames() const
{
    // Names match PeriodVariableValues by position. Tgl1/Tanggal1 and Tgl2/Tanggal2 carry the same
    // two dates.
    return {"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul",   "Tgl1",
            "Tgl2",           "Tanggal1",         "Tanggal2",       "NamaUser"};
}

QVariantList TfrmDataTrans::PeriodVariableValues() const
{
    return {CompanyInfo[cpNama], CompanyInfo[cpAlamat],
            CompanyInfo[cpTelp], windowTitle(),
            Tanggal1(),          Tanggal2(),
            Tanggal1(),          Tanggal2(),
            CurrentUser.Nama};
}

void TfrmDataTrans::_OnPrepareReportExecute()
{
    // Without a report, nothing is prepared.
    if (!Report) return;
    Report->SetVariables(PeriodVariableNames(), PeriodVariableValues());
    // The variables are always set. The datasets are cleared and replaced by the company dataset
    // only when RefreshCompanyDataset succeeds; otherwise the report keeps whatever datasets it
    // already had.
    if (RefreshCompanyDataset(FCompany, this)) {
        Report->ClearDatasets();
        Report->AddDataset(FCompany, QLatin1String(CompanyAlias));
    }
}
