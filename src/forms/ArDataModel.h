#pragma once
// A grid model over a TArDataSet: one column per visible field (title = DisplayLabel),
// texts in the fields' display formats, editing through the dataset, and the view's
// current row kept equal to the dataset's current row in both directions. Rows a progressive
// load appends come in as inserted rows (the views keep their current row, selection and
// scroll position); everything else resets the model.

#include "ArDataFormat.h"
#include "ArDataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

class QAbstractItemView;

class TArDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TArDataModel(TArDataSet* dataSet, QObject* parent = nullptr);

    TArDataSet* DataSet() const { return FDataSet; }
    TArField* FieldAt(int column) const;
    int ColumnOf(const QString& fieldName) const; // -1 when not shown
    void RebuildColumns();                        // after changing fields' Visible

    // Grids of list screens are read-only; the detail panel edits instead.
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool ReadOnly() const { return FReadOnly; }

    // Sets the model on the view (when needed) and keeps the current rows together.
    void AttachView(QAbstractItemView* view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void Reset();
    void RowsAppended(int first, int last);
    void RowUpdated(int row);
    void DataSetScrolled();
    void ViewRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void SyncView();

    TArDataSet* FDataSet;
    std::vector<int> FColumns; // field index per column
    bool FReadOnly = false;
    bool FSyncing = false;
    int FMarkedRow = -1;
    // The rows the views were told of: rows appended by a progressive load are announced as
    // inserted, and the count must not run ahead of the announcement.
    int FRowCount = 0;
    QPointer<QAbstractItemView> FView;
};
