/*
 * Presents a TArDataSet as a Qt table model for the grid. Rows are the dataset's records, read on
 * demand through RowValue. Columns are the FShown list, which Reset rebuilds from the declared
 * columns or from the fields' Visible flags. Dataset signals cause a full reset when the row count
 * may have changed; otherwise they repaint only one row or the row indicator column.
 */
#include "ArDataModel.h"

#include "ArDataFormat.h"
#include "ArDataSet.h"

#include <QFont>

TArDataModel::TArDataModel(TArDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), FDataSet(dataSet)
{
    if (!dataSet) return;
    connect(dataSet, &TArDataSet::RowsChanged, this, &TArDataModel::Reset);
    connect(dataSet, &TArDataSet::StateChanged, this, [this] {
        // Entering or leaving a state may add or remove the inserted row.
        if (rowCount() != FDataSet->RecordCount())
            Reset();
        else
            emit headerDataChanged(Qt::Vertical, 0, qMax(0, rowCount() - 1));
    });
    connect(dataSet, &TArDataSet::RowUpdated, this, [this](int row) {
        // A row outside the current rows cannot be repainted alone, so the whole model is reset.
        if (row < 0 || row >= rowCount()) return Reset();
        emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    });
    connect(dataSet, &TArDataSet::CurrentChanged, this, [this] {
        if (rowCount() != FDataSet->RecordCount())
            Reset();
        else
            emit headerDataChanged(Qt::Vertical, 0, qMax(0, rowCount() - 1));
    });
}

void TArDataModel::SetColumns(const QList<TArColumn>& columns)
{
    FDeclared = columns;
    Reset();
}

QList<TArColumn> TArDataModel::Columns() const
{
    // Returns the shown list, not the declared one, so declared columns marked invisible are
    // absent.
    return FShown;
}

void TArDataModel::Reset()
{
    beginResetModel();
    FShown.clear();
    // When there are declared columns, they alone decide the list, and only those marked Visible
    // are kept. Otherwise every Visible field is listed with its label.
    if (!FDeclared.isEmpty()) {
        for (const TArColumn& column : FDeclared)
            if (column.Visible) FShown << column;
    } else if (FDataSet) {
        for (int i = 0; i < FDataSet->FieldCount(); ++i) {
            TArField* field = FDataSet->Fields(i);
            if (field->Visible) FShown << TArColumn{field->FieldName(), field->Label()};
        }
    }
    endResetModel();
}

int TArDataModel::ColumnOfField(const QString& fieldName) const
{
    for (int i = 0; i < FShown.size(); ++i)
        if (FShown.at(i).FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TArDataModel::FieldNameAt(int column) const
{
    return column >= 0 && column < FShown.size() ? FShown.at(column).FieldName : QString();
}

TArField* TArDataModel::FieldAt(int column) const
{
    if (!FDataSet || !FDataSet->Active()) return nullptr;
    return FDataSet->FindField(FieldNameAt(column));
}

int TArDataModel::rowCount(const QModelIndex& parent) const
{
    // A missing or inactive dataset shows no rows.
    if (parent.isValid() || !FDataSet || !FDataSet->Active()) return 0;
    return FDataSet->RecordCount();
}

int TArDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FShown.size());
}

QVariant TArDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    TArField* field = FieldAt(index.column());
    if (!field) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Display and tool tip show the formatted text; the edit role gives the raw row value.
        return FormatFieldValue(*field, FDataSet->RowValue(index.row(), field->Index()), false);
    case Qt::EditRole:
        return FDataSet->RowValue(index.row(), field->Index());
    case Qt::TextAlignmentRole:
        // A field's own alignment wins; otherwise numeric types align right and the rest align
        // left.
        if (field->Alignment) return field->Alignment;
        return int((IsNumericFieldType(field->DataType()) ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TArDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The row indicator: a mark on the current row, a star on a row being inserted.
        if (role != Qt::DisplayRole || !FDataSet || !FDataSet->IsCurrentRow(section))
            return QVariant();
        // Only the current row gets a mark: "*" while inserting, "I" while editing and a triangle
        // while browsing.
        return FDataSet->State() == dsInsert ? QStringLiteral("*")
               : FDataSet->State() == dsEdit ? QStringLiteral("I")
                                             : QStringLiteral("\u25B8");
    }
    if (section < 0 || section >= FShown.size()) return QVariant();
    if (role == Qt::DisplayRole) {
        const TArColumn& column = FShown.at(section);
        // A declared title wins, then the field's label, then the bare field name while the
        // dataset is closed.
        if (!column.Title.isEmpty()) return column.Title;
        TArField* field = FieldAt(section);
        return field ? field->Label() : column.FieldName;
    }
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return QVariant();
}
