#pragma once
// The drop-down lookup combo: an editable combo over the rows of a dataset that shows one
// column (the list field) and keeps another (the key field) as its value. Its drop-down is
// a grid with several titled columns, filtered while the user types (contains, any case).
// A row picked with Enter moves the focus on to the next field.
// Bound to a field of another dataset, a pick writes the key into that field.

#include "ArDataSet.h"

#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QVariant>

class QSortFilterProxyModel;
class QTableView;
class TArDataModel;
class TArDataSet;

class TArLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TArLookupCombo(QWidget* parent = nullptr);

    // The rows offered and their key and shown fields.
    void SetListSource(TArDataSet* list, const QString& keyField, const QString& listField);
    TArDataSet* ListSource() const { return FList; }
    QString KeyField() const { return FKeyField; }
    QString ListField() const { return FListField; }
    // Columns of the drop-down: field, title (bold), width (-1 = default).
    void SetDropDownColumns(const QStringList& fields, const QStringList& titles,
                            const QList<int>& widths);
    int DropDownRows = 27;
    QTableView* DropDown() const { return FView; }

    // Optional binding: the field of another dataset that holds the key.
    void SetDataSource(TArDataSet* dataSet, const QString& fieldName);

    QVariant KeyValue() const { return FKey; } // Null when nothing is chosen
    void SetKeyValue(const QVariant& key);
    // Filters the drop-down by a text (what typing does).
    void FilterList(const QString& text);

    // The drop-down is as wide as its columns, however narrow the combo.
    void showPopup() override;

signals:
    void KeyValueChanged(const QVariant& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reload();
    void ChooseRow(int sourceRow);
    void FollowField();
    void MarkFirstRow();

    QPointer<TArDataSet> FList;
    QString FKeyField, FListField;
    TArDataModel* FModel = nullptr;
    QSortFilterProxyModel* FProxy = nullptr;
    QTableView* FView = nullptr;
    QPointer<TArDataSet> FDataSet;
    QString FDataField;
    QVariant FKey;
    bool FUpdating = false;
    QHash<QString, int> FWidths; // least drop-down widths by field; columns fit their contents
    bool FPickedByKey = false;
};
