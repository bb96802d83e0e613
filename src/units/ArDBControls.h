#pragma once
// Data-aware edit: a line edit bound to one field of a TArDataSet. It shows the field's
// display text while browsing and its edit text while the row is edited, hands typed text
// to the field when the input is finished or the row is posted, and takes its maximum
// length from the column width.

#include <QLineEdit>
#include <QPointer>

class TArDataSet;
class TArField;

class TArDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TArDBEdit(QWidget* parent = nullptr);

    void SetDataSource(TArDataSet* dataSet, const QString& fieldName);
    TArDataSet* DataSet() const { return FDataSet; }
    QString DataField() const { return FFieldName; }
    TArField* Field() const; // nullptr while the dataset is closed or lacks the field

    // Writes pending input to the field (nothing while browsing or without changes).
    void UpdateRecord();
    // Shows the field's value again.
    void DataChange();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool Editing() const;
    QPointer<TArDataSet> FDataSet;
    QString FFieldName;
    bool FModified = false;
    bool FShowing = false;
};
