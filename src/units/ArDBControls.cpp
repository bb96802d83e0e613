/*
 * A line edit that mirrors one dataset field. Dataset signals call DataChange to show the value
 * again. editingFinished, focus-out and the dataset's UpdateRecord signal call UpdateRecord to
 * write the typed text to the field. FModified and FShowing keep these two directions from feeding
 * each other.
 */
#include "ArDBControls.h"

#include "ArDataSet.h"

TArDBEdit::TArDBEdit(QWidget* parent) : QLineEdit(parent)
{
    // textEdited fires only for user input, not for setText, so FModified marks typed text only.
    connect(this, &QLineEdit::textEdited, this, [this] { FModified = true; });
    connect(this, &QLineEdit::editingFinished, this, [this] { UpdateRecord(); });
}

void TArDBEdit::SetDataSource(TArDataSet* dataSet, const QString& fieldName)
{
    // Drops every connection from the previous dataset, lambdas included, so an old dataset no
    // longer drives this edit.
    if (FDataSet) disconnect(FDataSet, nullptr, this, nullptr);
    FDataSet = dataSet;
    FFieldName = fieldName;
    if (dataSet) {
        for (auto signal :
             {&TArDataSet::CurrentChanged, &TArDataSet::StateChanged, &TArDataSet::RowsChanged})
            connect(dataSet, signal, this, &TArDBEdit::DataChange);
        connect(dataSet, &TArDataSet::FieldChanged, this, [this](TArField* field) {
            if (field == Field()) DataChange();
        });
        connect(dataSet, &TArDataSet::UpdateRecord, this, &TArDBEdit::UpdateRecord);
    }
    DataChange();
}

TArField* TArDBEdit::Field() const
{
    if (!FDataSet || !FDataSet->Active() || FFieldName.isEmpty()) return nullptr;
    return FDataSet->FindField(FFieldName);
}

bool TArDBEdit::Editing() const
{
    return FDataSet && (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert);
}

void TArDBEdit::DataChange()
{
    // FShowing blocks re-entry, such as the FieldChanged echo of this edit's own SetAsString,
    // which would otherwise overwrite the text being written.
    if (FShowing) return;
    FShowing = true;
    TArField* field = Field();
    const bool showEditText = Editing() && hasFocus();
    if (field && field->Size() > 0 && IsTextFieldType(field->DataType()))
        setMaxLength(field->Size());
    const bool empty = !field || !FDataSet || FDataSet->IsEmpty();
    setText(empty ? QString() : showEditText ? field->EditText() : field->DisplayText());
    FModified = false;
    FShowing = false;
}

void TArDBEdit::UpdateRecord()
{
    if (!FModified || !Editing()) return;
    TArField* field = Field();
    if (!field) return;
    FModified = false;
    FShowing = true;
    // Clears FShowing on scope exit even when SetAsString throws, so later redisplays are not
    // blocked for good.
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{FShowing};
    field->SetAsString(text());
}

void TArDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (Editing() && !FModified) DataChange(); // offer the edit text (no separators)
}

void TArDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    UpdateRecord();
    // Input that was written, or never typed, is shown again as the display text now that the edit
    // has lost focus.
    if (!FModified) DataChange();
}
