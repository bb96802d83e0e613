/*
 * Edits the fare matrix. The zone and taxi-type fields are filled through the pick routines, and
 * "Load" opens the matching cells from TarifMatrixStatement into qryTarif, which the grid edits in
 * memory. TTarifDelegate lets only the fare and litre cells be edited, and GridTab steers Tab
 * between those two columns row by row. "Simpan" first posts any pending cell, then turns the data
 * set into TTarifRow values through Rows and writes them in one retried transaction. The grid must
 * have been loaded before Simpan does anything.
 */
#include "SettingTarifUnit.h"

#include "ArDBGrid.h"
#include "ArDBModule.h"
#include "ArDataFormat.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArTransaction.h"
#include "GridUnit.h"
#include "PickerUnit.h"
#include "TarifMatrix.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// A plain list of one table to pick from.
class TfrmPilihDaftar : public TfrmData
{
public:
    // A list screen for one table. It takes its query, columns and access rights from the
    // arguments, so PickZona and PickJenisTaksi share it.
    TfrmPilihDaftar(const QString& title, const QString& sql, const QList<TArColumn>& columns,
                    int menu)
        : TfrmData(nullptr)
    {
        setObjectName("frmPilihDaftar");
        setWindowTitle(title);
        SetTitle(pnlTitle, title);
        SetListSQL(sql);
        SetColumns(columns);
        SetRights(menu);
    }
};

// The returned routine builds a fresh list form on each call, and the unique_ptr destroys it when
// the pick ends. The query must return a "nama" column beside keyField, because the name is read
// from it. A cancelled list returns false and leaves key and name untouched.
TPickRoutine ListPick(const QString& title, const QString& sql, const QString& keyField,
                      const QList<TArColumn>& columns, int menu)
{
    // Everything is captured by value, so the routine outlives this call and the arguments it was
    // built from.
    return [=](QVariant& key, QString& name) {
        std::unique_ptr<TfrmPilihDaftar> form(new TfrmPilihDaftar(title, sql, columns, menu));
        if (!picker_detail::RunPick(form.get(), menu, QString(), nullptr)) return false;
        key = form->qryDaftar->FieldByName(keyField)->Value();
        name = form->qryDaftar->FieldByName(QStringLiteral("nama"))->AsString();
        return true;
    };
}

// Fare and litres are typed into the grid; the other columns only show.
class TTarifDelegate : public QStyledItemDelegate
{
public:
    // Decides by field name rather than by column number, so it still holds if the grid's columns
    // are reordered.
    TTarifDelegate(TArDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    bool Editable(const QModelIndex& index) const
    {
        const QString field = FGrid->FieldNameAt(index.column());
        return field == QLatin1String("tarif") || field == QLatin1String("literbbm");
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // Returning no editor keeps the zone and destination cells read-only, even though the grid
        // opens an editor on any trigger.
        return Editable(index) ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A selected cell keeps the selection colour, so the cursor stays visible.
        if (option->state & QStyle::State_Selected) return;
        const QPalette palette = QApplication::palette();
        // Editable cells get the tooltip-base colour and read-only ones the button colour, from
        // the application palette.
        option->backgroundBrush = Editable(index) ? palette.toolTipBase() : palette.button();
    }

private:
    TArDBGrid* FGrid;
};
} // namespace

TPickRoutine PickZona =
    ListPick(QStringLiteral("Data Zona"), QStringLiteral("select idzona, nama, urutan from zona"),
             QStringLiteral("idzona"),
             {{QStringLiteral("nama"), QStringLiteral("Nama Zona")},
              {QStringLiteral("urutan"), QStringLiteral("Urutan")}},
             mnZona);
TPickRoutine PickJenisTaksi =
    ListPick(QStringLiteral("Data Jenis Taksi"),
             QStringLiteral("select idjenistaksi, nama, merk, model from jenistaksi"),
             QStringLiteral("idjenistaksi"),
             {{QStringLiteral("nama"), QStringLiteral("Jenis Taksi")},
              {QStringLiteral("merk"), QStringLiteral("Merk")},
              {QStringLiteral("model"), QStringLiteral("Model")}},
             mnJenisTaksi);

TfrmSettingTarif::TfrmSettingTarif(QObject* owner, QWidget* parent) : TfrmTransaksi(owner, parent)
{
    setObjectName("frmSettingTarif");
    setWindowTitle(QStringLiteral("Pangaturan Tarif"));
    setMinimumSize(692, 521);
    SetTitleFromAction(QStringLiteral("_Tarif"));

    auto* layout = new QVBoxLayout(pnlTrans);
    layout->setContentsMargins(6, 6, 6, 0);
    grpData = new QGroupBox(QStringLiteral("Data Tarif "), pnlTrans);
    grpData->setObjectName("grpData");
    auto* header = new QHBoxLayout(grpData);
    // Builds one label, read-only field and search button in the header row. The field is watched
    // by eventFilter so that Delete can empty it.
    auto picker = [this, header](const QString& caption, const char* editName,
                                 const char* buttonName, QLineEdit*& edit, QToolButton*& button) {
        auto* label = new QLabel(caption, grpData);
        edit = new QLineEdit(grpData);
        edit->setObjectName(editName);
        edit->setReadOnly(true);
        edit->installEventFilter(this);
        label->setBuddy(edit);
        button = new QToolButton(grpData);
        button->setObjectName(buttonName);
        SetButtonGlyph(button, 11);
        header->addWidget(label);
        header->addWidget(edit, 1);
        header->addWidget(button);
    };
    picker(QStringLiteral("Zona"), "edtZona", "btnCariZona", edtZona, btnCariZona);
    picker(QStringLiteral("Jenis Taksi"), "edtJenisTaksi", "btnCariJenisTaksi", edtJenisTaksi,
           btnCariJenisTaksi);
    btnLoad = new QPushButton(QStringLiteral("Load"), grpData);
    btnLoad->setObjectName("btnLoad");
    btnLoad->setAutoDefault(false);
    SetButtonGlyph(btnLoad, 16);
    header->addWidget(btnLoad);
    layout->addWidget(grpData);

    qryTarif = new TArDataSet(this);
    // With no database module the data set has no connection, and the screen can still be built.
    if (ArDB()) qryTarif->SetConnection(ArDB()->FDBCon);
    dbgDaftar = new TArDBGrid(pnlTrans);
    dbgDaftar->setObjectName("dbgDaftar");
    dbgDaftar->SetDataSet(qryTarif);
    // The grid's model must accept writes, or the delegate's editors could not store the fare and
    // litres.
    dbgDaftar->DataModel()->SetReadOnly(false);
    dbgDaftar->setSelectionBehavior(QAbstractItemView::SelectItems);
    dbgDaftar->setEditTriggers(QAbstractItemView::AllEditTriggers);
    dbgDaftar->setItemDelegate(new TTarifDelegate(dbgDaftar));
    dbgDaftar->SetColumns({{QStringLiteral("namazona"), QStringLiteral("Zona"), 143},
                           {QStringLiteral("namatujuan"), QStringLiteral("Tujuan"), -1},
                           {QStringLiteral("tarif"), QStringLiteral("Tarif"), 100},
                           {QStringLiteral("literbbm"), QStringLiteral("Kebutuhan BBM"), 100}});
    // Tab inside the grid runs GridTab instead of the grid's own column order.
    dbgDaftar->OnTabKey = [this] { return GridTab(); };
    layout->addWidget(dbgDaftar, 1);

    connect(btnCariZona, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariZonaClick(); }));
    connect(btnCariJenisTaksi, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariJenisTaksiClick(); }));
    connect(btnLoad, &QPushButton::clicked, this, GuardedSlot(this, [this] { OnLoad(); }));
    SetInitialFocus(btnCariZona);
}

bool TfrmSettingTarif::eventFilter(QObject* watched, QEvent* event)
{
    // Delete empties a picker field.
    if ((watched == edtZona || watched == edtJenisTaksi) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Clearing the field drops its key as well, so the next Load runs without that filter.
        ClearLookupValue(static_cast<QLineEdit*>(watched));
        return true;
    }
    return TfrmTransaksi::eventFilter(watched, event);
}

bool TfrmSettingTarif::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    // Tab or Enter while a fare or a litre count is typed in its cell: the value is kept
    // and the walk goes on as from the grid itself (the cell's own Tab went to the next
    // column in the grid's order, and Enter left the grid).
    const int key = event->key();
    if (focus && focus != dbgDaftar && dbgDaftar->isAncestorOf(focus) &&
        event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Moving focus back to the grid closes the editor first, which commits the typed value
        // before GridTab moves the cursor.
        dbgDaftar->setFocus(); // the cell's editor hands its value over as it closes
        GridTab();
        return true;
    }
    return TfrmTransaksi::KeyPreview(focus, event);
}

void TfrmSettingTarif::btnCariZonaClick()
{
    QVariant key;
    QString name;
    // If the pick routine is unset or the pick is cancelled, the zone field keeps its value.
    if (PickZona && PickZona(key, name)) SetLookupValue(edtZona, key, name);
}

void TfrmSettingTarif::btnCariJenisTaksiClick()
{
    QVariant key;
    QString name;
    // Unlike the zone, a cancelled taxi-type pick empties the field, so the next Load runs without
    // a taxi type.
    if (PickJenisTaksi && PickJenisTaksi(key, name))
        SetLookupValue(edtJenisTaksi, key, name);
    else
        ClearLookupValue(edtJenisTaksi);
}

bool TfrmSettingTarif::GridTab()
{
    // Fare -> litres of the row, litres -> fare of the next row, elsewhere -> fare.
    const QModelIndex current = dbgDaftar->currentIndex();
    // With no current cell it returns false, and the caller lets Tab take its usual path.
    if (!current.isValid()) return false;
    const int tarif = dbgDaftar->ColumnOfField(QStringLiteral("tarif"));
    const int liter = dbgDaftar->ColumnOfField(QStringLiteral("literbbm"));
    int row = current.row();
    int column = tarif;
    // For example, on row 2 the fare cell moves to row 2's litres, and row 2's litres moves to row
    // 3's fare. On the last row's litres the cursor stays put, but Tab is still consumed.
    if (current.column() == tarif) {
        column = liter;
    } else if (current.column() == liter) {
        if (row + 1 >= dbgDaftar->model()->rowCount()) return true;
        ++row;
    }
    dbgDaftar->setCurrentIndex(dbgDaftar->model()->index(row, column));
    return true;
}

void TfrmSettingTarif::ClearGrid()
{
    // Closing the data set empties the grid, and Rows then returns nothing.
    qryTarif->Close();
}

void TfrmSettingTarif::OnLoad()
{
    // A freshly loaded matrix counts as unchanged.
    Touched = false;
    ClearGrid();
    const auto key = [](QLineEdit* edit) {
        // An empty field gives a null key, so that filter is left out of the statement. Otherwise
        // the key stored with the field is used.
        return edit->text().isEmpty() ? QVariant() : GetLookupValue(edit);
    };
    const TArStatement matrix = TarifMatrixStatement(key(edtZona), key(edtJenisTaksi));
    qryTarif->SetSQL(matrix.SQL);
    qryTarif->SetParams(matrix.Values);
    qryTarif->Open();
    // Columns are applied again after each Open, because the data set's fields only exist once it
    // is open.
    dbgDaftar->ApplyColumns();
    if (qryTarif->IsEmpty()) {
        ClearGrid();
        // An empty result leaves no record, so the screen holds nothing to save.
        RecordKey = QVariant();
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    SetFieldFormats(qryTarif, {QStringLiteral("tarif")}, {QStringLiteral(",0")});
    dbgDaftar->setCurrentIndex(
        dbgDaftar->model()->index(0, dbgDaftar->ColumnOfField(QStringLiteral("tarif"))));
    dbgDaftar->setFocus();
}

QList<TTarifRow> TfrmSettingTarif::Rows() const
{
    QList<TTarifRow> rows;
    // A closed data set yields an empty list, and saving then writes nothing.
    if (!qryTarif->Active()) return rows;
    for (int row = 0; row < qryTarif->RecordCount(); ++row) {
        auto value = [this, row](const char* name) {
            // Reads the value by record number and field index, so the current cursor row does not
            // move while collecting. Edited cells are picked up as they stand in memory.
            return qryTarif->RowValue(row,
                                      qryTarif->FieldByName(QString::fromLatin1(name))->Index());
        };
        TTarifRow cell;
        cell.IdZona = value("idzona");
        cell.IdJenisTaksi = value("idjenistaksi");
        cell.IdTujuan = value("idtujuan");
        cell.NamaTujuan = value("namatujuan").toString();
        cell.Tarif = value("tarif").toDouble();
        cell.LiterBBM = value("literbbm").toDouble();
        rows << cell;
    }
    return rows;
}

void TfrmSettingTarif::btnSimpanClick()
{
    // The grid must be open and hold rows; otherwise only a warning is shown.
    if (!qryTarif->Active() || qryTarif->IsEmpty()) {
        ShowWarning(QStringLiteral("Data masih kosong, silakan proses terlebih dahulu"));
        return;
    }
    // Pending input of a cell goes into the row first.
    if (dbgDaftar->isAncestorOf(QApplication::focusWidget())) btnSimpan->setFocus();
    // Posts the record being edited, so that Rows sees its latest fare and litres.
    qryTarif->CheckBrowseMode();
    // Writing the same fares again is harmless, so every failure the policy names reruns it.
    const bool saved = SaveInTransaction(
        [this](TArTransaction& transaction) {
            ExecSQL(TarifSaveStatement(Rows()), &transaction.Database());
        },
        TRetryPolicy());
    // After a failed save the grid keeps its edits, so the user can try again.
    if (!saved) return;
    ShowInfo(QStringLiteral("Data berhasil disimpan"));
    // The grid is closed after saving, so a new Load is needed before editing again.
    ClearGrid();
    // The tariff list that opened the editor shows the new fares.
    RunAfterSaved();
}

void TfrmSettingTarif::btnBatalClick()
{
    // When the base part handles the cancel it ends here; otherwise the user confirms before the
    // screen closes.
    if (CancelBasePart()) return;
    if (Confirm(QStringLiteral("Anda yakin ingin membatalkan transaksi?"))) Close();
}

void ShowSettingTarif(const std::function<void()>& afterSaved)
{
    // The screen is shown only to a user with this menu's haStatus right.
    CheckRight(mnTarif, {haStatus});
    std::unique_ptr<TfrmSettingTarif> form(new TfrmSettingTarif(nullptr));
    form->AfterSaved = afterSaved;
    // Destinations and taxi types added since the last rebuild are brought into the matrix before
    // the editor opens.
    RebuildTujuanTarif();
    form->RecordKey = QVariant();
    // The form is destroyed by the unique_ptr once the modal loop ends.
    form->ShowModal();
}
