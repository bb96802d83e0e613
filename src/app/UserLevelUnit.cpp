/*
 * A master-detail screen for access levels: the inherited list edits user_level rows, and a rights
 * grid beside it shows the current level's user_hakakses rows, one per menu with five tick
 * columns. The rights query loads every level's rows once, and FollowLevel narrows them by a
 * filter on idlevel whenever the list's level changes. Ticks change only in setting mode: a click
 * flips one right, a double click flips the whole row, and a title click sets one column for the
 * whole level straight in the database. Level 1 and the logged-in user's own level cannot be
 * edited, deleted or put into setting mode.
 */
#include "UserLevelUnit.h"

#include "ArDBModule.h"
#include "ArGuard.h"
#include "ArTransaction.h"
#include "CommonUnit.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

// QPointer becomes null by itself once the form is destroyed, so a closed screen leaves no
// dangling pointer here.
QPointer<TfrmDataUserLevel> frmDataUserLevel;

namespace {
// The rights' columns as the grid titles them: the names of NHakAction without "ha".
const std::array<QString, HakActionCount> kRightNames = {"Status", "Tambah", "Ubah", "Hapus",
                                                         "Cetak"};

// Case-insensitive, so "tambah" gives 1; the menu-name column and any other field give -1.
int RightOfField(const QString& fieldName)
{
    for (int i = 0; i < HakActionCount; ++i)
        if (kRightNames[i].compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The time of the last single click in the rights grid, kept at namespace scope and shared by
// every instance; dbgDtlDblClick compares it with the double-click interval.
QElapsedTimer gLastClick;
} // namespace

// The CASE turns idmenu 1 to MenuCount into the menu's name, then the five rights columns and both
// keys follow; rows whose idmenu falls outside that range are left out, so every row shown has a
// name.
QString TfrmDataUserLevel::RightsSQL()
{
    QString sql = QStringLiteral(" select (case idmenu ");
    for (int menu = 1; menu <= MenuCount; ++menu)
        sql += QStringLiteral(" when ") + QString::number(menu) + QStringLiteral(" then ") +
               QuoteSQL(MenuNames[menu]);
    sql += QStringLiteral(" end)menuname ");
    for (const QString& right : kRightNames)
        sql += QStringLiteral(", ") + right;
    sql += QStringLiteral(", idlevel, idmenu ");
    sql += QStringLiteral(" from user_hakakses ");
    sql += QStringLiteral(" where idmenu between ") + QString::number(1) + QStringLiteral(" and ") +
           QString::number(MenuCount);
    return sql;
}

TfrmDataUserLevel::TfrmDataUserLevel(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataUserLevel");
    setWindowTitle(QStringLiteral("Data Level Akses"));
    // No taller than the list form's least height: 560 left no room for the window's frame
    // in the main window on a 1280 x 720 display.
    setMinimumSize(766, 500);
    SetListSQL(QStringLiteral("select * from user_level"));
    qryDaftar->SetKeyFields({QStringLiteral("idlevel")});
    qryDaftar->SetInsertSQL(QStringLiteral(
        "insert into user_level (idlevel, namalevel) values (:idlevel, :namalevel)"));
    qryDaftar->SetModifySQL(QStringLiteral(
        "update user_level set idlevel=:idlevel, namalevel=:namalevel where idlevel=:OLD_idlevel"));
    qryDaftar->SetDeleteSQL(QStringLiteral("delete from user_level where idlevel=:OLD_idlevel"));
    SetColumns({{QStringLiteral("namalevel"), QStringLiteral("Nama")}});
    edtNama = AddField<TDBEdit>(QStringLiteral("Nama"), "edtNama", "namalevel", Required);

    // The rights rows of every level; the grid shows the current level's, by menu.
    qryDtl = new TArDataSet(this);
    qryDtl->setObjectName("qryDtl");
    if (ArDB()) qryDtl->SetConnection(ArDB()->FDBCon);
    qryDtl->SetSQL(RightsSQL());
    qryDtl->SetUpdateTable(QStringLiteral("user_hakakses"));
    qryDtl->SetKeyFields({QStringLiteral("idlevel"), QStringLiteral("idmenu")});
    // -1 matches no level, so the grid stays empty until FollowLevel sets the filter for a real
    // level.
    qryDtl->SetFilter(QStringLiteral("idlevel = -1"));
    qryDtl->SetFiltered(true);
    // Its rows come only from EnsureRights.
    qryDtl->BeforeInsert = [](TArDataSet&) { Abort(); };
    qryDtl->BeforeDelete = [](TArDataSet&) { Abort(); };

    grpHakAkses = new QGroupBox(
        QStringLiteral(
            "Hak Klik pada header data untuk mencentang / menghilangkan semua centang  "),
        pnlData);
    grpHakAkses->setObjectName("grpHakAkses");
    auto* rights = new QVBoxLayout(grpHakAkses);
    rights->setContentsMargins(4, 4, 4, 4);
    dbgDtl = new TArDBGrid(grpHakAkses);
    dbgDtl->setObjectName("dbgDtl");
    dbgDtl->SetDataSet(qryDtl);
    QList<TArColumn> columns{{QStringLiteral("menuname"), QStringLiteral("Nama Menu")}};
    for (const QString& right : kRightNames)
        columns << TArColumn{right, right, 58};
    dbgDtl->SetColumns(columns);
    dbgDtl->SetCheckFields({kRightNames.begin(), kRightNames.end()});
    dbgDtl->SetStretchField(QStringLiteral("menuname"));
    dbgDtl->setAlternatingRowColors(false);
    dbgDtl->installEventFilter(this);
    rights->addWidget(dbgDtl, 1);

    _SettingHak = new QAction(QStringLiteral("Pengaturan Hak Akses"), this);
    _SettingHak->setObjectName("_SettingHak");
    _SettingHak->setIcon(Glyph(24));
    connect(_SettingHak, &QAction::triggered, this,
            GuardedSlot(this, [this] { _SettingHakExecute(); }));
    btnSetting = new QToolButton(grpHakAkses);
    btnSetting->setObjectName("btnSetting");
    btnSetting->setDefaultAction(_SettingHak);
    btnSetting->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSetting->setMinimumHeight(30);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnSetting);
    rights->addLayout(buttonRow);

    // List, rights, edit panel from left to right. The panel holds only the name, so it
    // shows only while a level is edited and the rights grid has the room otherwise.
    auto* data = static_cast<QHBoxLayout*>(pnlData->layout());
    // Index 1 puts the rights between the list and the edit panel.
    data->insertWidget(1, grpHakAkses, 3);
    pnlGrid->setMinimumWidth(180);
    pnlDetail->hide();
    DetailVisible = false;

    connect(dbgDtl, &QAbstractItemView::clicked, this,
            GuardedSlot(this, [this](const QModelIndex& index) { dbgDtlCellClick(index); }));
    connect(dbgDtl, &QAbstractItemView::doubleClicked, this,
            GuardedSlot(this, [this](const QModelIndex& index) { dbgDtlDblClick(index); }));
    connect(dbgDtl, &TArDBGrid::TitleClick, this,
            GuardedSlot(this, [this](const QString& field) { dbgDtlTitleClick(field); }));

    SetTitleFromAction(QStringLiteral("_UserLevel"));
    SetRights(mnUserLevel);
    // Sets the button caption and the grid's normal colour before the form is first shown.
    SetSettingHak(false);
    SwitchEditState();
}

// 0 stands for no level: the list closed or empty, or a null id; every caller treats 0 as nothing
// selected.
int TfrmDataUserLevel::CurrentLevel() const
{
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) return 0;
    const TArField* id = qryDaftar->FindField(QStringLiteral("idlevel"));
    return id && !id->IsNull() ? id->AsInteger() : 0;
}

bool TfrmDataUserLevel::IsProtectedLevel(int level) const
{
    return level == 1 || level == CurrentUser.IdLevel;
}

void TfrmDataUserLevel::showEvent(QShowEvent* event)
{
    TfrmDataDtl::showEvent(event);
    // The rights are opened after the inherited show steps, and FollowLevel runs last so the
    // filter matches the list's current row.
    FormShowStep();
    OpenRights();
    FollowLevel();
}

// An open dataset is refreshed, a closed one opened; the sort by idmenu is reapplied only when it
// differs, for example after a title click sorted by another column.
void TfrmDataUserLevel::OpenRights()
{
    if (qryDtl->Active())
        RefreshDataSet(qryDtl, 0);
    else
        qryDtl->Open();
    if (qryDtl->SortFields() != QStringList{QStringLiteral("idmenu")})
        qryDtl->SortBy(QStringLiteral("idmenu"));
    dbgDtl->ApplyColumns();
}

void TfrmDataUserLevel::FollowLevel()
{
    // While a new level is inserted, level 0 filters the grid to nothing instead of leaving the
    // previous record's rights on view.
    const int level = Editing() && qryDaftar->State() == dsInsert ? 0 : CurrentLevel();
    // Only a real change of level resets the filter and leaves setting mode, which first posts a
    // pending tick; data changes within the same level keep setting mode on.
    if (level != FShownLevel) {
        FShownLevel = level;
        qryDtl->SetFilter(QStringLiteral("idlevel = %1").arg(level > 0 ? level : -1));
        SetSettingHak(false);
    }
    // Nobody edits the level they are logged in with.
    pnlDetail->setEnabled(level == 0 || level != CurrentUser.IdLevel);
    UpdateSettingAction();
}

void TfrmDataUserLevel::UpdateSettingAction()
{
    // Setting mode can be entered only outside editing and with a level selected.
    _SettingHak->setEnabled(!Editing() && CurrentLevel() != 0);
}

void TfrmDataUserLevel::SetSettingHak(bool on)
{
    // A pending tick is posted before setting mode ends, so turning it off never drops a change.
    if (!on && qryDtl->State() == dsEdit) PostRights();
    FSettingHak = on;
    _SettingHak->setText(on ? QStringLiteral("Selesai Setting")
                            : QStringLiteral("Setting Hak Akses"));
    // The grid's look says whether a click changes anything.
    QPalette pal = dbgDtl->palette();
    pal.setColor(QPalette::Base, on ? kEditColor : palette().color(QPalette::Base));
    dbgDtl->setPalette(pal);
}

void TfrmDataUserLevel::_SettingHakExecute()
{
    const int level = CurrentLevel();
    if (Editing() || level == 0) return;
    // A protected level never enters setting mode: EnsureRights runs for level 1, the grid is
    // reopened and setting mode is turned off.
    if (!IsProtectedLevel(level)) {
        EnsureRights(level);
        OpenRights();
        SetSettingHak(!FSettingHak);
    } else {
        // Level 1 always holds every right: asking for its rights restores them.
        EnsureRights(1);
        OpenRights();
        SetSettingHak(false);
    }
}

void TfrmDataUserLevel::_EditExecute()
{
    // Abort stops a protected level before the inherited edit starts; an empty or closed list goes
    // on to the inherited step unchanged.
    if (qryDaftar->Active() && !qryDaftar->IsEmpty() && IsProtectedLevel(CurrentLevel())) Abort();
    TfrmDataDtl::_EditExecute();
}

void TfrmDataUserLevel::_DeleteExecute()
{
    if (qryDaftar->Active() && !qryDaftar->IsEmpty() && IsProtectedLevel(CurrentLevel())) Abort();
    TfrmDataDtl::_DeleteExecute();
}

void TfrmDataUserLevel::dsDaftarStateChange()
{
    TfrmDataDtl::dsDaftarStateChange();
    // Starting an edit or insert on the list leaves setting mode, posting any pending tick first.
    if (Editing()) SetSettingHak(false);
    FollowLevel();
}

void TfrmDataUserLevel::dsDaftarDataChange()
{
    TfrmDataDtl::dsDaftarDataChange();
    FollowLevel();
}

void TfrmDataUserLevel::qryDaftarAfterPost()
{
    // The level is taken before the inherited step and the list refresh, then its rights rows are
    // ensured, so a newly saved level gets them straight away.
    const int level = CurrentLevel();
    TfrmDataDtl::qryDaftarAfterPost();
    if (level > 0) EnsureRights(level);
    RefreshList(0);
    if (qryDtl->Active()) OpenRights();
    // -1 never equals a level or 0, so FollowLevel reapplies the filter even when the level is
    // unchanged.
    FShownLevel = -1;
    FollowLevel();
}

void TfrmDataUserLevel::PostRights()
{
    if (qryDtl->State() != dsEdit) return;
    try {
        qryDtl->Post();
    } catch (const EDatabaseError& e) {
        // The grid goes back to what is stored; the message says why.
        qryDtl->Cancel();
        if (!TranslateDBError(this, e)) throw;
        Abort();
    }
}

void TfrmDataUserLevel::dbgDtlCellClick(const QModelIndex& index)
{
    if (!FSettingHak || !index.isValid()) return;
    const int right = RightOfField(dbgDtl->FieldNameAt(index.column()));
    if (right < 0) return;
    // RecNo counts from 1 while grid rows count from 0, and this depends on the grid's row order
    // matching the dataset's.
    qryDtl->SetRecNo(index.row() + 1);
    TArField* field = qryDtl->FieldByName(kRightNames[right]);
    qryDtl->Edit();
    // A null right counts as 0, so null becomes 1 and 1 becomes 0; the change is posted at once.
    field->SetValue(1 - (field->IsNull() ? 0 : field->AsInteger()));
    PostRights();
    // Remembers where and when this click flipped a right, for a double click that may follow.
    FClickedRow = index.row();
    FClickedColumn = right;
    gLastClick.start();
}

void TfrmDataUserLevel::dbgDtlDblClick(const QModelIndex& index)
{
    if (!FSettingHak || !index.isValid()) return;
    qryDtl->SetRecNo(index.row() + 1);
    std::array<int, HakActionCount> values{};
    for (int i = 0; i < HakActionCount; ++i) {
        const TArField* field = qryDtl->FieldByName(kRightNames[i]);
        values[size_t(i)] = field->IsNull() ? 0 : field->AsInteger();
    }
    // The click that started the double click flipped one right already: the row is
    // judged as it was before it.
    if (FClickedRow == index.row() && FClickedColumn >= 0 && gLastClick.isValid() &&
        gLastClick.elapsed() <= QApplication::doubleClickInterval())
        values[size_t(FClickedColumn)] = 1 - values[size_t(FClickedColumn)];
    FClickedRow = FClickedColumn = -1;
    // The whole row flips one way: all ticked unless all were ticked already.
    bool all = true;
    for (int v : values)
        all = all && v == 1;
    qryDtl->Edit();
    for (const QString& right : kRightNames)
        qryDtl->FieldByName(right)->SetValue(all ? 0 : 1);
    PostRights();
}

void TfrmDataUserLevel::dbgDtlTitleClick(const QString& fieldName)
{
    const int right = RightOfField(fieldName);
    const int level = CurrentLevel();
    if (right >= 0 && FSettingHak && level > 0) {
        PostRights();
        // The state is kept per column on this form and not read from the rows, so clicks on one
        // title alternate between ticking and clearing the whole column.
        bool& state = FTitleState[size_t(right)];
        state = !state;
        // The column is one of the five rights' names, never typed by anyone.
        ExecSave(QStringLiteral(" update user_hakakses set ") + kRightNames[right] +
                     QStringLiteral("=? where idlevel=?"),
                 {state ? 1 : 0, level});
        // The update bypasses the dataset, so the rights are read again to show it.
        RefreshDataSet(qryDtl, 0);
        return;
    }
    // Outside setting mode, or on the menu-name column, a title click only sorts the grid.
    if (!fieldName.isEmpty() && qryDtl->Active()) ToggleSort(qryDtl, fieldName);
}

bool TfrmDataUserLevel::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the rights grid: a pending change is written.
    if (watched == dbgDtl && event->type() == QEvent::FocusOut && qryDtl->State() == dsEdit) {
        try {
            PostRights();
        } catch (const EAbort&) {
        }
    }
    return TfrmDataDtl::eventFilter(watched, event);
}

void ShowDataUserLevel()
{
    ShowDataScreen<TfrmDataUserLevel>(mnUserLevel, frmDataUserLevel);
}

// Registers the screen under "_UserLevel", the action name the main window's RunHandler looks up
// when no handler of its own exists.
REGISTER_SCREEN("_UserLevel", ShowDataUserLevel);
