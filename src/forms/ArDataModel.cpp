/*
 * Maps a TArDataSet onto a table model whose columns are the dataset's visible fields, and listens
 * to the dataset's signals. RowsChanged rebuilds the whole model, RowsAppended announces only the
 * new rows, RowUpdated repaints one row, and CurrentChanged moves both the row mark and the
 * attached view's current row. In the other direction, the view's currentRowChanged moves the
 * dataset's record number, and FSyncing keeps the two updates from feeding back into each other.
 * FRowCount counts the rows already announced, so rowCount never runs ahead of beginInsertRows.
 * Edits go through the dataset's Edit and the field setters, and database errors are reported
 * instead of reaching the view.
 */
#include "ArDataModel.h"

#include "ArConnection.h"
#include "ArDBModule.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

TArDataModel::TArDataModel(TArDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), FDataSet(dataSet)
{
    RebuildColumns();
    connect(dataSet, &TArDataSet::RowsChanged, this, &TArDataModel::Reset);
    connect(dataSet, &TArDataSet::RowsAppended, this, &TArDataModel::RowsAppended);
    connect(dataSet, &TArDataSet::RowUpdated, this, &TArDataModel::RowUpdated);
    connect(dataSet, &TArDataSet::CurrentChanged, this, &TArDataModel::DataSetScrolled);
    // When the dataset is destroyed, the model empties itself inside a reset so views stop asking
    // for rows. With FDataSet null, every later call returns an empty result.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        FDataSet = nullptr;
        FColumns.clear();
        FRowCount = 0;
        endResetModel();
    });
}

void TArDataModel::RebuildColumns()
{
    beginResetModel();
    FColumns.clear();
    if (FDataSet)
        for (int i = 0; i < FDataSet->FieldCount(); ++i)
            if (FDataSet->Fields(i)->Visible) FColumns.push_back(i);
    // RecNo is one-based and rows are zero-based: RecNo 1 marks row 0, and RecNo 0 gives -1, which
    // marks no row.
    FMarkedRow = FDataSet ? FDataSet->RecNo() - 1 : -1;
    FRowCount = FDataSet ? FDataSet->RecordCount() : 0;
    endResetModel();
}

TArField* TArDataModel::FieldAt(int column) const
{
    if (!FDataSet || column < 0 || column >= int(FColumns.size())) return nullptr;
    return FDataSet->Fields(FColumns[size_t(column)]);
}

int TArDataModel::ColumnOf(const QString& fieldName) const
{
    for (int c = 0; c < int(FColumns.size()); ++c)
        if (FieldAt(c)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int TArDataModel::rowCount(const QModelIndex& parent) const
{
    // Takes the smaller of the announced count and the dataset's count. Appended rows not yet
    // announced stay hidden, and rows the dataset has lost are never asked for.
    return parent.isValid() || !FDataSet ? 0 : qMin(FRowCount, FDataSet->RecordCount());
}

int TArDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FColumns.size());
}

QVariant TArDataModel::data(const QModelIndex& index, int role) const
{
    const TArField* f = FieldAt(index.column());
    // FieldAt has already ruled out a null dataset, so FDataSet is only dereferenced once f is
    // non-null.
    if (!f || index.row() >= FDataSet->RecordCount()) return QVariant();
    const TArFieldType type = f->DataType();
    switch (role) {
    case Qt::DisplayRole:
        // Booleans show no text; their value is drawn through CheckStateRole instead.
        if (type == ftBoolean) return QVariant();
        return FormatFieldValue(*f, FDataSet->RowValue(index.row(), f->Index()), false);
    case Qt::EditRole:
        return FormatFieldValue(*f, FDataSet->RowValue(index.row(), f->Index()), true);
    case Qt::CheckStateRole: {
        if (type != ftBoolean) return QVariant();
        const QVariant v = FDataSet->RowValue(index.row(), f->Index());
        // Null or missing values give the partial state, which the grid draws as an inactive box.
        if (!v.isValid() || v.isNull()) return Qt::PartiallyChecked;
        return v.toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        // A field's own Alignment wins over the type defaults, and headerData centres the title
        // when it is centred.
        if (f->Alignment) return f->Alignment;
        if (IsNumericFieldType(type)) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (type == ftBoolean) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::UserRole:
        // The raw row value, without formatting.
        return FDataSet->RowValue(index.row(), f->Index());
    default:
        return QVariant();
    }
}

QVariant TArDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal) {
        // A column drawn centred (check boxes) has its title centred too.
        const TArField* f = FieldAt(section);
        return f && (f->Alignment & Qt::AlignHCenter) ? QVariant(int(Qt::AlignCenter)) : QVariant();
    }
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) {
        const TArField* f = FieldAt(section);
        return f ? f->Label() : QVariant();
    }
    // The row indicator: a mark at the current row.
    return FDataSet && FDataSet->IsCurrentRow(section) ? QStringLiteral("\u25B6") : QString();
}

Qt::ItemFlags TArDataModel::flags(const QModelIndex& index) const
{
    const TArField* f = FieldAt(index.column());
    if (!f) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Editing needs a model that is not read-only, a modifiable dataset and a non-blob field.
    // Booleans get a check box and everything else an editor.
    if (!FReadOnly && FDataSet->CanModify() && f->DataType() != ftBlob)
        flags |= f->DataType() == ftBoolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

bool TArDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TArField* f = FieldAt(index.column());
    if (!f || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole) return false;
    try {
        // The dataset edits only its current record, so it is moved to the edited row first: row 4
        // becomes RecNo 5.
        if (FDataSet->RecNo() != index.row() + 1) FDataSet->SetRecNo(index.row() + 1);
        FDataSet->Edit();
        // Only Qt::Checked stores true. Text goes through SetAsString so the field parses it.
        if (role == Qt::CheckStateRole)
            f->SetValue(value.toInt() == Qt::Checked);
        else if (value.userType() == QMetaType::QString)
            f->SetAsString(value.toString());
        else
            f->SetValue(value);
    } catch (const EDatabaseError& e) {
        // A value the field does not take: shown, and the row keeps what it had.
        ReportException(this, e);
        return false;
    }
    return true;
}

void TArDataModel::Reset()
{
    RebuildColumns();
    SyncView();
}

void TArDataModel::RowsAppended(int, int last)
{
    if (!FDataSet) return;
    // Every row the model has not announced yet (also any the dataset added while its
    // controls were disabled) comes after those it has.
    const int first = FRowCount;
    // Example: FRowCount 10, the dataset now holds 15 rows and last is 14, so rows 10 to 14 are
    // inserted and FRowCount becomes 15. A last beyond the dataset's rows is clipped.
    last = qMin(last, FDataSet->RecordCount() - 1);
    if (last < first) return;
    beginInsertRows(QModelIndex(), first, last);
    FRowCount = last + 1;
    endInsertRows();
}

void TArDataModel::RowUpdated(int row)
{
    // Rows past the announced count, or a model with no columns, are not repainted.
    if (row < 0 || row >= rowCount() || FColumns.empty()) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TArDataModel::DataSetScrolled()
{
    const int row = FDataSet ? FDataSet->RecNo() - 1 : -1;
    if (row != FMarkedRow) {
        const int old = FMarkedRow;
        FMarkedRow = row;
        // Both the old and the new header row are repainted, so the mark leaves one and appears on
        // the other.
        if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
        if (row >= 0) emit headerDataChanged(Qt::Vertical, row, row);
    }
    SyncView();
}

void TArDataModel::AttachView(QAbstractItemView* view)
{
    FView = view;
    if (view->model() != this) view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TArDataModel::ViewRowChanged);
    SyncView();
}

void TArDataModel::SyncView()
{
    if (!FView || !FView->selectionModel() || !FDataSet) return;
    const int row = FDataSet->RecNo() - 1;
    const QModelIndex current = FView->currentIndex();
    if (row < 0 || (current.isValid() && current.row() == row)) return;
    // FSyncing makes ViewRowChanged ignore the currentRowChanged this call emits, so moving the
    // view does not write back into the dataset. The current column is kept so a row change does
    // not jump columns.
    FSyncing = true;
    const int column = current.isValid() ? current.column() : 0;
    FView->selectionModel()->setCurrentIndex(index(row, qMax(0, column)),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    FView->scrollTo(index(row, qMax(0, column)));
    FSyncing = false;
}

void TArDataModel::ViewRowChanged(const QModelIndex& current, const QModelIndex&)
{
    if (FSyncing || !FDataSet || !current.isValid()) return;
    // Nothing to do when the view's row is already the dataset's record.
    if (FDataSet->RecNo() == current.row() + 1) return;
    try {
        FDataSet->SetRecNo(current.row() + 1);
    } catch (const EDatabaseError& e) {
        // Leaving the row failed (its post was refused): shown, and the view goes back to it.
        ReportException(this, e);
    }
    // If SetRecNo failed, the dataset is still on its old row and SyncView moves the view back to
    // it; after a success, SyncView finds the rows equal and returns.
    SyncView();
}
