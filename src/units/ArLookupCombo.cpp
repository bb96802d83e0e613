/*
 * A combo box that picks a key value from a list dataset and shows that row's list field as its
 * text, with a table drop-down of the list's columns. The list feeds a TArDataModel behind a
 * case-insensitive QSortFilterProxyModel, so typing filters rows on the shown column. Choosing a
 * row maps it back to a source row, whose key field value becomes FKey through SetKeyValue. After
 * SetDataSource, the combo follows that dataset's field through its signals, and writes a chosen
 * key back into the field while the dataset is editing or inserting.
 */
#include "ArLookupCombo.h"

#include "ArDataModel.h"
#include "ArDataSet.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>

TArLookupCombo::TArLookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // NoInsert keeps typed text from being added as a new item.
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
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        FilterList(text);
        if (!text.isEmpty() && isVisible()) showPopup(); // drops down by itself
    });
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        if (row < 0) return;
        // activated gives a proxy row; it is mapped to the source row because filtering changes
        // row numbers.
        const QModelIndex source = FProxy->mapToSource(FProxy->index(row, 0));
        ChooseRow(source.row());
    });
}

void TArLookupCombo::SetListSource(TArDataSet* list, const QString& keyField,
                                   const QString& listField)
{
    FList = list;
    FKeyField = keyField;
    FListField = listField;
    // The old model is deleted, and its modelReset connection goes with it.
    delete FModel;
    FModel = new TArDataModel(list, this);
    FProxy->setSourceModel(FModel);
    setModel(FProxy);
    setView(FView);
    FView->horizontalHeader()->show();
    // After each model reset, the display column is set again and the key row selected again.
    connect(FModel, &QAbstractItemModel::modelReset, this, &TArLookupCombo::Reload);
    Reload();
}

void TArLookupCombo::SetDropDownColumns(const QStringList& fields, const QStringList& titles,
                                        const QList<int>& widths)
{
    if (!FModel) return;
    QList<TArColumn> columns;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].trimmed().isEmpty()) continue;
        // Blank field names are skipped. A missing title or width gives an empty title or -1, so
        // titles and widths line up with fields by position.
        columns << TArColumn{fields[i].trimmed(), titles.value(i).trimmed(), widths.value(i, -1)};
    }
    // The shown text is the list field: it goes first, hidden when not listed.
    FModel->SetColumns(columns);
    Reload();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].Width > 0) FView->setColumnWidth(i, columns[i].Width);
}

void TArLookupCombo::Reload()
{
    if (!FModel) return;
    int column = FModel->ColumnOfField(FListField);
    // An unknown list field falls back to column 0.
    setModelColumn(qMax(0, column));
    FProxy->setFilterKeyColumn(qMax(0, column));
    FView->setMinimumHeight(0);
    setMaxVisibleItems(DropDownRows);
    // FUpdating keeps KeyValueChanged from firing while the key is selected again.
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
    // A key not found in the list is cleared.
    if (found < 0) FKey = QVariant();
    // The filter is cleared so the found row has a proxy row.
    FProxy->setFilterFixedString(QString());
    // Signals are blocked so setCurrentIndex does not feed back into the combo's own handlers.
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
    if (old != FKey && !FUpdating) emit KeyValueChanged(FKey);
}

void TArLookupCombo::ChooseRow(int sourceRow)
{
    if (!FList || sourceRow < 0) return;
    TArField* keyField = FList->FindField(FKeyField);
    if (!keyField) return;
    const QVariant key = FList->RowValue(sourceRow, keyField->Index());
    SetKeyValue(key);
    // The key is written to the data field only while editing or inserting; otherwise only the
    // combo changes.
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
    connect(dataSet, &TArDataSet::FieldChanged, this, [this](TArField* field) {
        if (field && field->FieldName().compare(FDataField, Qt::CaseInsensitive) == 0)
            FollowField();
    });
    FollowField();
}

void TArLookupCombo::FollowField()
{
    // An inactive or empty data set clears the combo.
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty()) return SetKeyValue(QVariant());
    TArField* field = FDataSet->FindField(FDataField);
    SetKeyValue(field ? field->Value() : QVariant());
}
