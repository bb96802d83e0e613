#pragma once
// Small data-aware controls, each bound to one field of a TArDataSet. They show the field of
// the current row, follow scrolling and state changes, and write what the user enters into
// the field, putting the dataset into edit state first. They are read-only while the
// dataset is read-only or the control itself is set read-only: use SetReadOnly, since the
// widget's own setReadOnly is recomputed at every read of the field. Enabling and colours
// are left to the screen.

#include "ArDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimeEdit>
#include <functional>

class QButtonGroup;

// The binding every control below uses: dataset, field name, and the notifications.
class TArFieldLink : public QObject
{
    Q_OBJECT
public:
    TArFieldLink(QWidget* control, std::function<void()> read);

    void SetDataSet(TArDataSet* dataSet);
    TArDataSet* DataSet() const { return FDataSet; }
    void SetDataField(const QString& name);
    QString DataField() const { return FFieldName; }
    TArField* Field() const;
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return FReadOnly; }

    // The control may change the field: dataset open and modifiable, control not read-only.
    bool CanModify() const;
    bool Editing() const;
    // Puts the dataset into edit state; false (after reporting why) when that is refused.
    bool BeginWrite();
    // Writes through fn while the control's own echo of the change is suppressed; errors are
    // reported and the control shows the field again.
    void Write(const std::function<void(TArField&)>& fn);
    bool Reading() const { return FReading; }
    void Read();

    // Called at the start of every post of the dataset (pending input); may throw.
    std::function<void()> OnUpdateRecord;

private:
    void Attach();

    QWidget* FControl;
    std::function<void()> FRead;
    QPointer<TArDataSet> FDataSet;
    QString FFieldName;
    bool FReadOnly = false;
    bool FWriting = false;
    bool FReading = false;
    QList<QMetaObject::Connection> FConnections;
};

// Common surface of the controls.
template <class TWidget> class TArDBControl : public TWidget
{
public:
    using TWidget::TWidget;
    void SetDataSet(TArDataSet* dataSet) { FLink->SetDataSet(dataSet); }
    TArDataSet* DataSet() const { return FLink->DataSet(); }
    void SetDataField(const QString& name) { FLink->SetDataField(name); }
    QString DataField() const { return FLink->DataField(); }
    TArField* Field() const { return FLink->Field(); }
    // The control refuses input whatever the dataset allows.
    void SetReadOnly(bool readOnly) { FLink->SetReadOnly(readOnly); }
    TArFieldLink* Link() const { return FLink; }

protected:
    TArFieldLink* FLink = nullptr;
};

// Text edit; its maximum length is the column width of a text field.
class TDBEdit : public TArDBControl<QLineEdit>
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    void Commit(); // writes pending input now; throws EDatabaseError on a bad value

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ReadField();
    bool FPending = false;
};

// Memo; what it holds is cut at the column width of a text field, as in TDBEdit.
class TDBMemo : public TArDBControl<QPlainTextEdit>
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

private:
    void ReadField();
};

// Checked when the field equals ValueChecked (by default true / 1).
class TDBCheckBox : public TArDBControl<QCheckBox>
{
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    QString ValueChecked, ValueUnchecked; // empty: true/false, 1/0 by field type

private:
    void ReadField();
    void UserClicked(bool checked);
};

// One radio button per item; the field holds the item's value (the item text when no
// values are given).
class TDBRadioGroup : public TArDBControl<QGroupBox>
{
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget* parent = nullptr);
    void SetItems(const QStringList& items, const QStringList& values = {});
    int ItemIndex() const;

private:
    void ReadField();
    void UserClicked(int id);
    QButtonGroup* FGroup;
    QStringList FItems, FValues;
};

// The field holds the chosen item's text (or its value when values are given); an editable
// combo writes what is typed.
class TDBComboBox : public TArDBControl<QComboBox>
{
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);
    void SetValues(const QStringList& values)
    {
        FValues = values;
        ReadField();
    }

private:
    void ReadField();
    void UserChose(int index);
    QStringList FValues;
};

// Date picker: a date field takes the date, a date-time field keeps its time of day.
// A Null field shows an empty box.
class TDBDateEdit : public TArDBControl<QDateEdit>
{
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget* parent = nullptr);

private:
    void ReadField();
    void UserChanged(const QDate& date);
};

// Time picker: a time field takes the time, a date-time field keeps its date.
class TDBTimeEdit : public TArDBControl<QTimeEdit>
{
    Q_OBJECT
public:
    explicit TDBTimeEdit(QWidget* parent = nullptr);

private:
    void ReadField();
    void UserChanged(const QTime& time);
};
