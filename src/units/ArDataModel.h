#pragma once
// Shows the visible rows of a TArDataSet in item views: one column per declared field (or
// per visible field when none are declared), display texts by the fields' display formats,
// titles in bold. Follows the dataset's row, value and state notifications.

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class TArDataSet;
class TArField;

struct TArColumn
{
    QString FieldName;
    QString Title; // the field's label when empty
    int Width = -1;
    bool Visible = true;
};

class TArDataModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TArDataModel(TArDataSet* dataSet, QObject* parent = nullptr);

    TArDataSet* DataSet() const { return FDataSet; }
    // Declared columns; an empty list shows every visible field in field order.
    void SetColumns(const QList<TArColumn>& columns);
    QList<TArColumn> Columns() const;
    int ColumnOfField(const QString& fieldName) const; // -1 when not shown, any letter case
    QString FieldNameAt(int column) const;
    TArField* FieldAt(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void Reset();
    QPointer<TArDataSet> FDataSet;
    QList<TArColumn> FDeclared;
    QList<TArColumn> FShown; // declared ones, or the visible fields
};
