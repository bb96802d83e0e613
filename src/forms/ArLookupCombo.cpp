#include "ArLookupCombo.h"
#include "ArGuard.h"

#include "ArDataModel.h"
#include "ArDataSet.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>

TArLookupCombo::TArLookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    FProxy = new QSortFilterProxyModel(this);
    FProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    FView = new QTableView(this);
    FView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->verticalHeader()->hide();
    FView->setShowGrid(true);
    FView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    FView->horizontalHeader()->setStretchLastSection(true);
    QFont bold = FView->horizontalHeader()->font();
    bold.setBold(true);
    FView->horizontalHeader()->setFont(bold);
    connect(lineEdit(), &QLineEdit::textEdited, this,
            GuardedSlot(this, [this](const QString& text) {
                FilterList(text);
                if (!text.isEmpty() && isVisible()) showPopup(); // drops down by itself
            }));
    connect(this, qOverload<int>(&QComboBox::activated), this, GuardedSlot(this, [this](int row) {
                if (row < 0) return;
                const QModelIndex source = FProxy->mapToSource(FProxy->index(row, 0));
                ChooseRow(source.row());
            }));
}

void TArLookupCombo::SetListSource(TArDataSet* list, const QString& keyField,
                                   const QString& listField)
{
    FList = list;
    FKeyField = keyField;
    FListField = listField;
    delete FModel;
    FModel = new TArDataModel(list, this);
    FProxy->setSourceModel(FModel);
    setModel(FProxy);
    setView(FView);
    FView->horizontalHeader()->show();
    connect(FModel, &QAbstractItemModel::modelReset, this, &TArLookupCombo::Reload);
    Reload();
}

void TArLookupCombo::SetDropDownColumns(const QStringList& fields, const QStringList& titles,
                                        const QList<int>& widths)
{
    if (!FModel) return;
    if (!FList) return;
    // The list is the combo's own copy, so its fields' visibility and titles are ours.
    for (int f = 0; f < FList->FieldCount(); ++f) {
        TArField* field = FList->Fields(f);
        const int i = fields.indexOf(field->FieldName());
        field->Visible = i >= 0;
        if (i >= 0 && !titles.value(i).trimmed().isEmpty())
            field->DisplayLabel = titles.value(i).trimmed();
    }
    FModel->RebuildColumns();
    Reload();
    // Shown in the order listed, whatever the order of the fields.
    QHeaderView* header = FView->horizontalHeader();
    int visual = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const int column = FModel->ColumnOf(fields[i]);
        if (column < 0) continue;
        header->moveSection(header->visualIndex(column), visual++);
        if (widths.value(i, -1) > 0) FView->setColumnWidth(column, widths[i]);
    }
}

void TArLookupCombo::Reload()
{
    if (!FModel) return;
    int column = FModel->ColumnOf(FListField);
    setModelColumn(qMax(0, column));
    FProxy->setFilterKeyColumn(qMax(0, column));
    FView->setMinimumHeight(0);
    setMaxVisibleItems(DropDownRows);
    FUpdating = true;
    SetKeyValue(FKey);
    FUpdating = false;
}

void TArLookupCombo::FilterList(const QString& text)
{
    FProxy->setFilterFixedString(text);
}

void TArLookupCombo::SetKeyValue(const QVariant& key)
{
    const QVariant old = FKey;
    FKey = key;
    int found = -1;
    if (FList && FList->Active() && !key.isNull()) {
        TArField* keyField = FList->FindField(FKeyField);
        for (int row = 0; keyField && row < FList->RecordCount(); ++row)
            if (FList->RowValue(row, keyField->Index()).toString() == key.toString()) {
                found = row;
                break;
            }
    }
    if (found < 0) FKey = QVariant();
    FProxy->setFilterFixedString(QString());
    {
        // The combo's own index signals stay quiet; the key's signal below must not.
        const QSignalBlocker block(this);
        if (found >= 0) {
            TArField* listField = FList->FindField(FListField);
            setCurrentIndex(FProxy->mapFromSource(FModel->index(found, 0)).row());
            setEditText(listField ? listField->TextOf(FList->RowValue(found, listField->Index()))
                                  : QString());
        } else {
            setCurrentIndex(-1);
            setEditText(QString());
        }
    }
    if (old != FKey && !FUpdating) emit KeyValueChanged(FKey);
}

void TArLookupCombo::ChooseRow(int sourceRow)
{
    if (!FList || sourceRow < 0) return;
    TArField* keyField = FList->FindField(FKeyField);
    if (!keyField) return;
    const QVariant key = FList->RowValue(sourceRow, keyField->Index());
    SetKeyValue(key);
    if (FDataSet && (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert))
        if (TArField* field = FDataSet->FindField(FDataField)) field->SetValue(FKey);
}

void TArLookupCombo::SetDataSource(TArDataSet* dataSet, const QString& fieldName)
{
    if (FDataSet) disconnect(FDataSet, nullptr, this, nullptr);
    FDataSet = dataSet;
    FDataField = fieldName;
    if (!dataSet) return;
    for (auto signal :
         {&TArDataSet::CurrentChanged, &TArDataSet::StateChanged, &TArDataSet::RowsChanged})
        connect(dataSet, signal, this, &TArLookupCombo::FollowField);
    connect(dataSet, &TArDataSet::FieldChanged, this,
            GuardedSlot(this, [this](TArField* field) {
                if (field && field->FieldName().compare(FDataField, Qt::CaseInsensitive) == 0)
                    FollowField();
            }));
    FollowField();
}

void TArLookupCombo::FollowField()
{
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty()) return SetKeyValue(QVariant());
    TArField* field = FDataSet->FindField(FDataField);
    SetKeyValue(field ? field->Value() : QVariant());
}
