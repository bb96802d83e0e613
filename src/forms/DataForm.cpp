/*
 * Builds the list screen: a dataset (qryDaftar) shown in a grid, a bottom band with the search box
 * and the action buttons, a popup menu and a footer row of labels lined up under the grid's
 * columns. Typing in the search box restarts a 300 ms timer, and when it fires the list is
 * refreshed with the keyword unless a row is being edited. Dataset signals trigger _OnGetTotal,
 * which writes the row count into the footer, and update the loading note while rows are still
 * arriving. The base action handlers only check rights, select or print. The report object is made
 * by the first SetReport, and printing first reads every row of the report's dataset.
 */
#include "DataForm.h"

#include "ArGuard.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataFormat.h"
#include "ArDataSet.h"
#include "CommonUnit.h"
#include "RightsUnit.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ArReports.h"
#include "ReportSource.h"

namespace {
// Creates an empty named frame; callers add the layout.
QFrame* Panel(const char* name, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

// Auto-default is off so that Enter on the focused button does not also act as a dialog's default
// button.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The order matters: the grid binds qryDaftar, BindButtons needs the actions and buttons, the
// popup needs the actions and the grid, and ConnectEvents needs all of them.
TfrmData::TfrmData(QObject* owner, QWidget* parent) : TfrmBase(owner, parent)
{
    setMinimumSize(800, 500);
    resize(900, 560);

    qryDaftar = new TArDataSet(this);
    qryDaftar->setObjectName("qryDaftar");
    // With no database module the dataset gets no connection.
    if (ArDB()) qryDaftar->SetConnection(ArDB()->FDBCon);

    BuildSearchBand();
    BuildGrid();
    BuildActions();
    BindButtons();
    BuildPopupMenu();
    ConnectEvents();
}

void TfrmData::BuildSearchBand()
{
    // The band has a fixed height of 45 px: the search part on the left takes the spare width, and
    // the buttons on the right keep at least 330 px.
    pnlBottom = Panel("pnlBottom", Client());
    pnlBottom->setFixedHeight(45);
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->setSpacing(6);

    pnlCari = Panel("pnlCari", pnlBottom);
    auto* cari = new QHBoxLayout(pnlCari);
    cari->setContentsMargins(0, 0, 0, 0);
    lblKeyword = new QLabel(QStringLiteral("Pencarian"), pnlCari);
    lblKeyword->setObjectName("lblKeyword");
    edtKeyword = new QLineEdit(pnlCari);
    edtKeyword->setObjectName("edtKeyword");
    edtKeyword->setClearButtonEnabled(true);
    edtKeyword->setPlaceholderText(QStringLiteral("ketik kata kunci..."));
    lblKeyword->setBuddy(edtKeyword);
    lblMemuat = new QLabel(pnlCari);
    lblMemuat->setObjectName("lblMemuat");
    // Never narrower than its text: the search box gives way, not the count.
    lblMemuat->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    lblMemuat->hide();
    btnRefresh = Button("btnRefresh", QStringLiteral("Refresh"), pnlCari);
    btnPilih = Button("btnPilih", QStringLiteral("&Pilih"), pnlCari);
    cari->addWidget(lblKeyword);
    cari->addWidget(edtKeyword, 1);
    cari->addWidget(lblMemuat);
    cari->addWidget(btnRefresh);
    cari->addWidget(btnPilih);
    bottom->addWidget(pnlCari, 1);

    pnlButton = Panel("pnlButton", pnlBottom);
    pnlButton->setMinimumWidth(330);
    auto* buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(0, 0, 0, 0);
    btnTambah = Button("btnTambah", QStringLiteral("&Tambah"), pnlButton);
    btnUbah = Button("btnUbah", QStringLiteral("&Ubah"), pnlButton);
    btnHapus = Button("btnHapus", QStringLiteral("&Hapus"), pnlButton);
    btnCetak = Button("btnCetak", QStringLiteral("Cetak"), pnlButton);
    for (QPushButton* b : {btnTambah, btnUbah, btnHapus, btnCetak})
        buttons->addWidget(b);
    bottom->addWidget(pnlButton);
    ClientLayout()->addWidget(pnlBottom);
}

// The grid and its footer share one column, so the footer is exactly as wide as the grid.
void TfrmData::BuildGrid()
{
    pnlData = new QWidget(Client());
    pnlData->setObjectName("pnlData");
    auto* data = new QHBoxLayout(pnlData);
    data->setContentsMargins(4, 0, 4, 4);
    data->setSpacing(6);
    pnlGrid = new QWidget(pnlData);
    pnlGrid->setObjectName("pnlGrid");
    auto* grid = new QVBoxLayout(pnlGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    dbgDaftar = new TArDBGrid(pnlGrid);
    dbgDaftar->setObjectName("dbgDaftar");
    dbgDaftar->SetDataSet(qryDaftar);
    ftrDaftar = Panel("ftrDaftar", pnlGrid);
    ftrDaftar->setFrameShape(QFrame::StyledPanel);
    // Tall enough for one line of the grid's font plus 10 px of frame and margin.
    ftrDaftar->setFixedHeight(dbgDaftar->fontMetrics().height() + 10);
    grid->addWidget(dbgDaftar, 1);
    grid->addWidget(ftrDaftar);
    data->addWidget(pnlGrid, 1);
    ClientLayout()->addWidget(pnlData, 1);
    BuildFooter();

    tmrCari = new QTimer(this);
    tmrCari->setObjectName("tmrCari");
    tmrCari->setInterval(300);
    // A coarse timer may fire up to 5 % early; the search waits the full pause.
    tmrCari->setTimerType(Qt::PreciseTimer);
    // The timer repeats, but tmrCariTimer stops it on its first timeout, so each pause gives one
    // search.
    tmrCari->setSingleShot(false);
    connect(tmrCari, &QTimer::timeout, this, GuardedSlot(this, [this] { tmrCariTimer(); }));
}

// The number after the key is the glyph index, and -1 means no icon. A null handler leaves the
// action unconnected (_Lihat, _OnDelete).
void TfrmData::BuildActions()
{
    _Refresh = MakeAction("_Refresh", "Refresh", Qt::Key_F5, 4, &TfrmData::_RefreshExecute);
    _Insert = MakeAction("_Insert", "&Tambah", Qt::Key_Insert, 1, &TfrmData::_InsertExecute);
    _Edit = MakeAction("_Edit", "&Ubah", Qt::Key_F2, 2, &TfrmData::_EditExecute);
    _Delete = MakeAction("_Delete", "&Hapus", QKeySequence(Qt::SHIFT | Qt::Key_Delete), 3,
                         &TfrmData::_DeleteExecute);
    _Cetak = MakeAction("_Cetak", "Cetak", QKeySequence(Qt::CTRL | Qt::Key_P), 6,
                        &TfrmData::_CetakExecute);
    _Lihat = MakeAction("_Lihat", "Lihat Detail", QKeySequence(), 5, nullptr);
    _Layout = MakeAction("_Layout", "Layout", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 12,
                         &TfrmData::_LayoutExecute);
    _Pilih = MakeAction("_Pilih", "&Pilih", QKeySequence(Qt::CTRL | Qt::Key_Return), 8,
                        &TfrmData::_PilihExecute);
    // Both Return keys select: Ctrl+Return and Ctrl+Enter on the keypad.
    _Pilih->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    _OnGetTotal = MakeAction("_OnGetTotal", "On Get Total", QKeySequence(), -1,
                             &TfrmData::_OnGetTotalExecute);
    _OnDelete = MakeAction("_OnDelete", "On Delete", QKeySequence(), -1, nullptr);
    _OnPrepareReport = MakeAction("_OnPrepareReport", "_OnPrepareReport", QKeySequence(), -1,
                                  &TfrmData::_OnPrepareReportExecute);
    _Edit->setToolTip(QStringLiteral("Ubah"));
    _Delete->setToolTip(QStringLiteral("Hapus"));
    _Cetak->setToolTip(QStringLiteral("Cetak Laporan"));
    _Lihat->setToolTip(QStringLiteral("Lihat Detail"));
    _Layout->setToolTip(QStringLiteral("Atur Layout Laporan"));
    // Print stays hidden until SetReport, and Pilih until SetSelectMode(true).
    _Cetak->setVisible(false);
    _Pilih->setVisible(false);
}

void TfrmData::BindButtons()
{
    // Buttons follow their actions' enabled and visible states.
    const QList<QPair<QPushButton*, QAction*>> bound = {{btnTambah, _Insert},   {btnUbah, _Edit},
                                                        {btnHapus, _Delete},    {btnCetak, _Cetak},
                                                        {btnRefresh, _Refresh}, {btnPilih, _Pilih}};
    for (const auto& [button, action] : bound) {
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        auto follow = [button = button, action = action] {
            button->setEnabled(action->isEnabled());
            button->setVisible(action->isVisible());
            button->setToolTip(action->toolTip());
        };
        connect(action, &QAction::changed, button, follow);
        // Run once so each button starts in its action's current state rather than waiting for the
        // first change.
        follow();
        // These glyph indexes match the ones the actions were made with. btnPilih, the only pair
        // left, gets 8.
        SetButtonGlyph(button, action == _Insert    ? 1
                               : action == _Edit    ? 2
                               : action == _Delete  ? 3
                               : action == _Cetak   ? 6
                               : action == _Refresh ? 4
                                                    : 8);
    }
    // Hides Pilih and cuts btnRefresh loose from _Refresh's changes, so only SetSelectMode decides
    // whether that button shows.
    SetSelectMode(false);
}

void TfrmData::BuildPopupMenu()
{
    pmDaftar = new QMenu(this);
    pmDaftar->setObjectName("pmDaftar");
    pmDaftar->addAction(_Refresh);
    pmDaftar->addSeparator();
    pmDaftar->addActions({_Insert, _Edit, _Delete});
    pmDaftar->addSeparator();
    pmDaftar->addAction(_Cetak);
    dbgDaftar->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport.
    connect(dbgDaftar, &QWidget::customContextMenuRequested, this,
            GuardedSlot(this, [this](const QPoint& pos) {
                focusNextPrevChild(true);
                pmDaftar->popup(dbgDaftar->viewport()->mapToGlobal(pos));
            }));
}

void TfrmData::ConnectEvents()
{
    connect(dbgDaftar, &TArDBGrid::TitleClick, this,
            GuardedSlot(this, [this](const QString& field) {
                // A click on a column without a field, or on a closed list, does nothing.
                if (field.isEmpty() || !qryDaftar->Active()) return;
                // The sort orders every row: those still arriving come in first.
                WaitForAllRows(qryDaftar);
                ToggleSort(qryDaftar, field);
            }));
    connect(dbgDaftar, &TArDBGrid::RowDoubleClicked, this, GuardedSlot(this, [this] {
                // In select mode a double click selects; otherwise it edits, if editing is
                // allowed.
                if (!RunIfEnabled(_Pilih)) RunIfEnabled(_Edit);
            }));
    // Tab in the grid selects when Pilih can run; the returned value says whether it ran.
    dbgDaftar->OnTabKey = [this] { return RunIfEnabled(_Pilih); };
    connect(dbgDaftar->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { LayoutFooter(); });
    // For example, dragging column 0 to position 2 swaps the texts of cells 1 and 3.
    connect(dbgDaftar->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) {
                // The footer cells travel with their columns (cell 0 is the indicator's).
                if (from + 1 < FFooterCells.size() && to + 1 < FFooterCells.size()) {
                    const QString text = FFooterCells[from + 1]->text();
                    FFooterCells[from + 1]->setText(FFooterCells[to + 1]->text());
                    FFooterCells[to + 1]->setText(text);
                }
                LayoutFooter();
            });

    // After an open the columns may differ, so the footer is rebuilt before the count is written
    // into it.
    qryDaftar->AfterOpen = [this](TArDataSet& ds) {
        SetFieldFormats(&ds);
        dbgDaftar->ApplyColumns();
        BuildFooter();
        _OnGetTotal->trigger();
    };
    qryDaftar->AfterRefresh = [this](TArDataSet&) { _OnGetTotal->trigger(); };
    qryDaftar->AfterDelete = [this](TArDataSet&) { _OnGetTotal->trigger(); };
    qryDaftar->AfterCancel = [this](TArDataSet&) { _OnGetTotal->trigger(); };
    qryDaftar->AfterPost = [this](TArDataSet&) { qryDaftarAfterPost(); };
    connect(qryDaftar, &TArDataSet::StateChanged, this,
            GuardedSlot(this, [this] { dsDaftarStateChange(); }));
    for (auto signal :
         {&TArDataSet::DataChanged, &TArDataSet::CurrentChanged, &TArDataSet::RowsChanged})
        connect(qryDaftar, signal, this, GuardedSlot(this, [this] { dsDaftarDataChange(); }));
    connect(qryDaftar, &TArDataSet::LoadProgress, this, GuardedSlot(this, [this] {
                _OnGetTotal->trigger();
                UpdateLoadNote();
            }));
    connect(qryDaftar, &TArDataSet::LoadFinished, this,
            GuardedSlot(this, [this] { qryDaftarLoadFinished(); }));
    // The loading note follows row and state changes too, not only load progress.
    for (auto signal : {&TArDataSet::RowsChanged, &TArDataSet::StateChanged})
        connect(qryDaftar, signal, this, [this] { UpdateLoadNote(); });

    // The filter (see eventFilter) also restarts the pause on every key release.
    edtKeyword->installEventFilter(this);
    // Every change the user makes starts the pause: typing, pasting, cutting, undoing and
    // the clear button, which key releases alone would miss.
    connect(edtKeyword, &QLineEdit::textEdited, this, GuardedSlot(this, [this] {
                _Pilih->setEnabled(false);
                tmrCari->start();
            }));
    // Search box, Refresh, Pilih, then the grid.
    setTabOrder(edtKeyword, btnRefresh);
    setTabOrder(btnRefresh, btnPilih);
    setTabOrder(btnPilih, dbgDaftar);
}

TfrmData::~TfrmData()
{
    // Hidden while the footer still exists: hiding a shown grid resizes its header, whose
    // handler lays the footer out.
    hide();
    // The timer is stopped so that no pending search runs on a half-destroyed form.
    tmrCari->stop();
    if (IsPreviewOpen()) ClosePreview();
    delete Report;
    Report = nullptr;
}

QAction* TfrmData::MakeAction(const QString& name, const QString& caption, const QKeySequence& key,
                              int glyph, void (TfrmData::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!key.isEmpty()) action->setShortcut(key);
    // The shortcut works only while focus is inside this form. Adding the action to the form makes
    // that context apply.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (glyph >= 0) action->setIcon(Glyph(glyph));
    if (handler)
        connect(action, &QAction::triggered, this,
                GuardedSlot(this, [this, handler] { (this->*handler)(); }));
    addAction(action);
    return action;
}

// Returns true only when the action was visible and enabled and has been triggered; a hidden
// action counts as unavailable.
bool TfrmData::RunIfEnabled(QAction* action)
{
    if (!action || !action->isVisible() || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

// ---------------------------------------------------------------- operations

void TfrmData::SetListSQL(const QString& sql)
{
    // BaseSQL keeps the statement as given.
    qryDaftar->SetSQL(sql);
    BaseSQL = sql;
}

void TfrmData::SetColumns(const QList<TArColumn>& columns)
{
    dbgDaftar->SetColumns(columns);
    BuildFooter();
}

// Each right is read once here. UpdateActions and the action handlers use the cached flags, so a
// later change of rights needs another call.
void TfrmData::SetRights(int menuId)
{
    MenuId = menuId;
    // Viewing follows the haStatus right.
    CanView = HasRight(menuId, {haStatus});
    CanInsert = HasRight(menuId, {haTambah});
    CanEdit = HasRight(menuId, {haUbah});
    CanDelete = HasRight(menuId, {haHapus});
    CanPrint = HasRight(menuId, {haCetak});
}

void TfrmData::SetReport(const QString& templatePath, const QString& alias, TArDataSet* dataset)
{
    // An empty path leaves printing hidden. A second call still shows Print but keeps the first
    // report's file, alias and dataset.
    if (templatePath.isEmpty()) return;
    _Cetak->setVisible(true);
    if (!FReportFile.isEmpty()) return; // a second call keeps the first report
    FReportFile = templatePath;
    FReportAlias = alias;
    // With no dataset given, the report prints the list itself.
    FReportDataset = dataset ? dataset : qryDaftar;
    Report = new TArReport(this);
    Report->SetFileName(templatePath);
    Report->SetAlias(alias);
    Report->SetDataset(FReportDataset);
    // The preview opens inside the list area (pnlData).
    Report->SetPreviewIn(pnlData);
    Report->SetControlEnable(false);
    Report->OnPrepare = [this](TArReport&) { _OnPrepareReport->trigger(); };
}

void TfrmData::SetSelectMode(bool on)
{
    FSelectMode = on;
    _Pilih->setVisible(on);
    // In select mode the Pilih button can take focus by Tab or click; otherwise it never takes
    // focus.
    btnPilih->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    _Refresh->setVisible(true); // F5 keeps working; only the button gives way
    btnRefresh->setVisible(!on);
    // The button's visibility now follows select mode alone, while the action, and so F5, stays
    // visible.
    disconnect(_Refresh, &QAction::changed, btnRefresh, nullptr);
}

void TfrmData::BuildFooter()
{
    // The old cells and layout go first, because a widget can hold only one layout.
    qDeleteAll(FFooterCells);
    FFooterCells.clear();
    delete ftrDaftar->layout();
    auto* layout = new QHBoxLayout(ftrDaftar);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    // There is one cell per grid column plus cell 0 for the row indicator: 4 columns give 5 cells.
    const int cells = dbgDaftar->DataModel()->columnCount() + 1;
    for (int i = 0; i < cells; ++i) {
        auto* cell = new QLabel(ftrDaftar);
        cell->setObjectName(QStringLiteral("ftrDaftarCell%1").arg(i));
        cell->setContentsMargins(4, 0, 4, 0);
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
        layout->addWidget(cell);
        FFooterCells << cell;
    }
    // The trailing stretch takes the leftover width, so the cells keep the fixed widths
    // LayoutFooter gives them.
    layout->addStretch(1);
    LayoutFooter();
}

void TfrmData::LayoutFooter()
{
    auto* layout = static_cast<QHBoxLayout*>(ftrDaftar->layout());
    if (!layout) return;
    for (int i = 0; i < FFooterCells.size(); ++i) {
        QLabel* cell = FFooterCells[i];
        // Simple mode shows only cell 0, stretched across the whole footer.
        if (FFooterSimple) {
            cell->setVisible(i == 0);
            cell->setMinimumWidth(0);
            cell->setMaximumWidth(QWIDGETSIZE_MAX);
            layout->setStretchFactor(cell, i == 0 ? 1 : 0);
            continue;
        }
        cell->setVisible(true);
        layout->setStretchFactor(cell, 0);
        QHeaderView* header = dbgDaftar->horizontalHeader();
        // Cell i sits under the column at visual position i - 1, found through logicalIndex so
        // that moved columns still line up.
        const int visual = i == 0 ? 0 : i - 1;
        int width = header->sectionSize(header->logicalIndex(visual));
        // Cell 0 spans the row indicator plus 1 px of border.
        if (i == 0) width = dbgDaftar->verticalHeader()->width() + 1;
        if (i == FFooterCells.size() - 1 && i > 0) width = 0;
        cell->setFixedWidth(qMax(0, width));
    }
}

void TfrmData::SetFooter(const QStringList& fieldNames, const QStringList& texts,
                         const QList<Qt::Alignment>& alignments, bool simple)
{
    // Lists of unequal length are ignored entirely and the footer is left as it was.
    if (fieldNames.size() != texts.size() || texts.size() != alignments.size()) return;
    FFooterSimple = simple;
    if (simple) {
        // In simple mode only the first text and alignment are used.
        if (!FFooterCells.isEmpty() && !texts.isEmpty()) {
            FFooterCells[0]->setText(texts.first());
            FFooterCells[0]->setAlignment(alignments.first() | Qt::AlignVCenter);
        }
    } else {
        for (int i = 0; i < fieldNames.size(); ++i) {
            const int column = dbgDaftar->ColumnOfField(fieldNames[i]);
            // Fields that have no grid column, or lie beyond the footer, are skipped.
            if (column < 0 || column + 1 >= FFooterCells.size()) continue;
            QLabel* cell = FFooterCells[column + 1];
            cell->setText(texts[i]);
            cell->setAlignment(alignments[i] | Qt::AlignVCenter);
            cell->setFrameShape(QFrame::Panel);
            cell->setFrameShadow(QFrame::Sunken);
        }
    }
    LayoutFooter();
}

QString TfrmData::FooterText(int cell) const
{
    // An index out of range gives an empty string.
    return cell >= 0 && cell < FFooterCells.size() ? FFooterCells[cell]->text() : QString();
}

void TfrmData::FormShowStep()
{
    // isHidden tests explicit hiding, so the check works before the form is shown; the band hides
    // only when both of its parts are hidden.
    pnlBottom->setVisible(!pnlButton->isHidden() || !pnlCari->isHidden());
}

void TfrmData::RefreshList(int mode)
{
    // While a row is edited the keyword is not applied; the refresh keeps the current one.
    if (!Editing()) qryDaftar->SetKeyword(edtKeyword->text());
    RefreshDataSet(qryDaftar, mode);
    emit ListRefreshed();
}

void TfrmData::UpdateLoadNote()
{
    const bool loading = qryDaftar->Loading();
    // After a read that failed halfway the list stays short until it is refreshed: the note
    // says so for as long as it is, not only in the message that has been closed.
    const bool incomplete = !loading && qryDaftar->Active() && qryDaftar->LoadError();
    // The count is grouped the Indonesian way, with a dot between thousands: 12345 rows show as
    // "12.345".
    if (loading)
        lblMemuat->setText(QStringLiteral("Memuat data\u2026 %1 %2")
                               .arg(QLocale(QLocale::Indonesian, QLocale::Indonesia)
                                        .toString(qryDaftar->LoadedRows()),
                                    RowNoun));
    else if (incomplete)
        lblMemuat->setText(QStringLiteral("Data belum lengkap, tekan Refresh"));
    // Red only for the incomplete note. When neither case holds the label is hidden and its last
    // text is left in place.
    lblMemuat->setStyleSheet(incomplete ? QStringLiteral("color: #b00000") : QString());
    lblMemuat->setVisible(loading || incomplete);
}

void TfrmData::qryDaftarLoadFinished()
{
    // After a load the note and count are final, and a read that failed halfway leaves the note
    // showing.
    UpdateLoadNote();
    _OnGetTotal->trigger();
    // The rows that arrived stay; the read's failure is shown as any failed load is.
    if (const EDatabaseError* error = qryDaftar->LoadError()) ReportException(this, *error);
}

bool TfrmData::WaitForAllRows(TArDataSet* dataset)
{
    // A null dataset, or one not loading, counts as complete.
    if (!dataset || !dataset->Loading()) return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor even if WaitForLoad throws.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // The result is WaitForLoad's; callers treat false as a read that failed.
    return dataset->WaitForLoad();
}

bool TfrmData::Editing() const
{
    // True in both insert and edit state.
    return qryDaftar->State() == dsEdit || qryDaftar->State() == dsInsert;
}

bool TfrmData::IsPreviewOpen() const
{
    return Report && Report->IsPreviewOpen();
}

void TfrmData::ClosePreview()
{
    if (Report) Report->ClosePreview();
}

// ---------------------------------------------------------------- events

void TfrmData::dsDaftarStateChange()
{
    // A row cannot be selected while it is being edited.
    _Pilih->setEnabled(!Editing());
}

void TfrmData::dsDaftarDataChange()
{
    // A hidden form skips the update, and showEvent catches up with UpdateActions.
    if (!isVisible()) return;
    UpdateActions();
}

void TfrmData::UpdateActions()
{
    // Viewing, editing and deleting need at least one row; inserting does not.
    const bool any = qryDaftar->Active() && !qryDaftar->IsEmpty();
    _Insert->setEnabled(_Insert->isVisible() && CanInsert);
    _Lihat->setEnabled(_Lihat->isVisible() && CanView && any);
    _Edit->setEnabled(_Edit->isVisible() && CanEdit && any);
    _Delete->setEnabled(_Delete->isVisible() && CanDelete && any);
    // Print also needs a report file, so before SetReport it stays disabled.
    _Cetak->setEnabled(_Cetak->isVisible() && CanPrint && !FReportFile.isEmpty() && any);
}

void TfrmData::qryDaftarAfterPost()
{
    // Datasets with declared statements are read again so that the posted row shows as the server
    // stored it.
    if (qryDaftar->UsesDeclaredStatements()) RefreshList(0);
    // A new row counts at once, not only after the next refresh.
    _OnGetTotal->trigger();
    // clear() changes the text from code, so it emits no textEdited, and the search timer is not
    // restarted.
    if (!edtKeyword->text().trimmed().isEmpty()) {
        // The new or changed row must be seen: the search ends.
        tmrCari->stop();
        edtKeyword->clear();
        FilterText.clear();
        qryDaftar->SetKeyword(QString());
        _OnGetTotal->trigger();
    }
}

void TfrmData::showEvent(QShowEvent* event)
{
    TfrmBase::showEvent(event);
    UpdateActions();
}

void TfrmData::wheelEvent(QWheelEvent* event)
{
    if (Report) {
        // Once a report exists, every wheel turn goes to its preview, with Ctrl passed along as a
        // flag.
        Report->ScrollPreview(event->angleDelta().y(), event->modifiers() & Qt::ControlModifier);
        return;
    }
    TfrmBase::wheelEvent(event);
}

void TfrmData::tmrCariTimer()
{
    // Stopping here turns the repeating timer into a single search per pause.
    tmrCari->stop();
    _Pilih->setEnabled(!Editing());
    // A row being edited is not refreshed away; the search waits for the next refresh.
    if (!Editing()) RefreshList(0);
}

bool TfrmData::eventFilter(QObject* watched, QEvent* event)
{
    // Every key release in the search box counts, including those that leave the text unchanged.
    if (watched == edtKeyword && event->type() == QEvent::KeyRelease) {
        _Pilih->setEnabled(false);
        tmrCari->start(); // restarts a running pause
    }
    return TfrmBase::eventFilter(watched, event);
}

bool TfrmData::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    // Only unmodified keys are handled here; Ctrl+Return reaches Pilih's shortcut instead.
    if (focus == edtKeyword && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Down) {
            dbgDaftar->setFocus();
            return true;
        }
        // Enter is consumed even when Pilih is unavailable; focus then stays in the search box.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (_Pilih->isVisible() && _Pilih->isEnabled()) btnPilih->setFocus();
            return true;
        }
    }
    return TfrmBase::KeyPreview(focus, event);
}

// Each press undoes one layer: an edit is cancelled first, then an open preview is closed, and
// only then is the form closed.
void TfrmData::btnCloseClick()
{
    if (Editing()) {
        qryDaftar->Cancel();
        return;
    }
    if (IsPreviewOpen()) {
        ClosePreview();
        return;
    }
    Close();
}

// ---------------------------------------------------------------- actions

void TfrmData::_RefreshExecute()
{
    // A pending search is dropped because this refresh reads the keyword anyway.
    tmrCari->stop();
    RefreshList(0);
}

// The base handler only checks the right to insert.
void TfrmData::_InsertExecute()
{
    if (!CanInsert) ShowError(AksesDitolakText, true);
}

void TfrmData::_EditExecute()
{
    // With a closed or empty list no denial is shown.
    if (qryDaftar->Active() && !qryDaftar->IsEmpty() && !CanEdit) ShowError(AksesDitolakText, true);
}

void TfrmData::_DeleteExecute()
{
    // The checks run in order: a row must exist, the right must be held, then the user must
    // confirm.
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) Abort();
    if (!CanDelete) ShowError(AksesDitolakText, true);
    if (!Confirm(QStringLiteral("Yakin ingin menghapus data?"))) Abort();
}

void TfrmData::_PilihExecute()
{
    // An empty list sends focus back to the search box instead of closing with mrOk.
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) {
        edtKeyword->setFocus();
        return;
    }
    SetModalResult(mrOk);
}

void TfrmData::_CetakExecute()
{
    if (!FReportDataset) return;
    // An open report dataset is refreshed and a closed one is opened.
    if (FReportDataset->Active())
        RefreshDataSet(FReportDataset, 0);
    else
        FReportDataset->Open();
    // The printout lists every row; a failed read has shown its message already.
    if (!WaitForAllRows(FReportDataset)) Abort();
    // An empty dataset prints nothing and shows nothing.
    if (FReportDataset->IsEmpty()) return;
    // The right is checked only after the data has been read.
    if (!CanPrint) ShowError(AksesDitolakText, true);
    if (Report) Report->Preview();
}

void TfrmData::_LayoutExecute()
{
    if (Report) Report->Design();
}

void TfrmData::_OnGetTotalExecute()
{
    if (!qryDaftar->Active()) return;
    // One empty field name and one text in simple mode: 25 rows put "25 data" in cell 0.
    SetFooter({QString()}, {QString::number(qryDaftar->RecordCount()) + QStringLiteral(" data")},
              {Qt::AlignLeft}, true);
}

QStringList TfrmData::ReportVariableNames() const
{
    // Names and values pair up by position, so both lists must keep the same order.
    return {"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul", "NamaUser"};
}

QVariantList TfrmData::ReportVariableValues() const
{
    return {CompanyInfo[cpNama], CompanyInfo[cpAlamat], CompanyInfo[cpTelp], windowTitle(),
            CurrentUser.Nama};
}

void TfrmData::_OnPrepareReportExecute()
{
    if (!Report) return;
    Report->SetVariables(ReportVariableNames(), ReportVariableValues());
    // The report's datasets are replaced by the company dataset only when RefreshCompanyDataset
    // succeeds; otherwise they are left as they were.
    if (RefreshCompanyDataset(FCompanyQuery, this)) {
        Report->ClearDatasets();
        Report->AddDataset(FCompanyQuery, QLatin1String(CompanyAlias));
    }
}

void TfrmData::PostList()
{
    try {
        // Database errors that TranslateDBError can explain end in Abort; any other error is
        // rethrown unchanged.
        qryDaftar->Post();
    } catch (const EDatabaseError& e) {
        // Abandoned: the row stays in its edit state; the message says why.
        if (!TranslateDBError(this, e)) throw;
        Abort();
    }
}

void TfrmData::DeleteRow()
{
    try {
        // Same handling as PostList: a translated error ends in Abort and any other is rethrown.
        qryDaftar->Delete();
    } catch (const EDatabaseError& e) {
        if (!TranslateDBError(this, e)) throw;
        Abort();
    }
}
