/*
 * Binds small editing widgets to one field of a dataset through a TArFieldLink, which each control
 * owns as a child. The link holds the dataset, the field name and its signal connections. The
 * control's read callback runs on scrolling, state changes, row changes and changes to its own
 * field. User input goes through Write, which sets FWriting so the dataset's notifications about
 * that change do not overwrite what the user is typing. While the callback runs, FReading is set,
 * so controls can ignore their own change signals. Controls that hold input until it is complete
 * give the dataset an OnUpdateRecord hook that writes that input before each post.
 */
#include "ArDBControls.h"

#include "ArConnection.h"
#include "ArDBModule.h"

#include <QButtonGroup>
#include <QLocale>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

// ---------------------------------------------------------------- TArFieldLink

TArFieldLink::TArFieldLink(QWidget* control, std::function<void()> read)
    : QObject(control), FControl(control), FRead(std::move(read))
{
}

// The old connections are dropped first so the previous dataset no longer refreshes this control;
// then the new dataset is attached and the control shows its field at once.
void TArFieldLink::SetDataSet(TArDataSet* dataSet)
{
    for (const auto& c : FConnections)
        disconnect(c);
    FConnections.clear();
    FDataSet = dataSet;
    Attach();
    Read();
}

void TArFieldLink::SetDataField(const QString& name)
{
    FFieldName = name;
    Read();
}

void TArFieldLink::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    Read();
}

void TArFieldLink::Attach()
{
    if (!FDataSet) return;
    // Without a dataset nothing is connected, and the control shows an empty value until one is
    // set.
    auto read = [this] { Read(); };
    FConnections << connect(FDataSet, &TArDataSet::CurrentChanged, this, read)
                 << connect(FDataSet, &TArDataSet::StateChanged, this, read)
                 << connect(FDataSet, &TArDataSet::RowsChanged, this, read)
                 << connect(FDataSet, &TArDataSet::FieldChanged, this, [this](TArField* f) {
                        // Changes to other fields of the row are ignored.
                        if (f == Field()) Read();
                    });
    // Only while still bound to this dataset: a control moved elsewhere keeps quiet.
    FDataSet->AddUpdateHandler(this, [this, ds = FDataSet.data()] {
        if (OnUpdateRecord && FDataSet == ds) OnUpdateRecord();
    });
}

TArField* TArFieldLink::Field() const
{
    // The field is looked up by name on each call, so renaming the bound field or rebuilding the
    // fields takes effect without rebinding.
    return FDataSet && !FFieldName.isEmpty() ? FDataSet->FindField(FFieldName) : nullptr;
}

bool TArFieldLink::CanModify() const
{
    return !FReadOnly && FDataSet && FDataSet->CanModify() && Field();
}

bool TArFieldLink::Editing() const
{
    return FDataSet && (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert);
}

bool TArFieldLink::BeginWrite()
{
    if (!CanModify()) return false;
    // When the dataset is already in edit or insert state, nothing further is needed.
    if (Editing()) return true;
    // The state change must not put the field's text back over what the user just typed.
    const bool writing = FWriting;
    FWriting = true;
    try {
        FDataSet->Edit();
    } catch (const std::exception& e) {
        // The previous flag is restored rather than cleared, so a call made while a write is in
        // progress does not end that write's suppression.
        FWriting = writing;
        ReportException(FControl, e);
        return false;
    }
    FWriting = writing;
    return true;
}

void TArFieldLink::Write(const std::function<void(TArField&)>& fn)
{
    TArField* f = Field();
    // When the field is missing or editing is refused, the control shows the field again, undoing
    // what was typed.
    if (!f || !BeginWrite()) {
        Read();
        return;
    }
    FWriting = true;
    try {
        fn(*f);
    } catch (const std::exception& e) {
        // The flag must be cleared before Read, which would otherwise return without showing the
        // field.
        FWriting = false;
        ReportException(FControl, e);
        Read();
        return;
    }
    FWriting = false;
}

void TArFieldLink::Read()
{
    // A read started while a write or another read is running would put the field back over the
    // user's input, or repeat itself.
    if (FWriting || FReading) return;
    FReading = true;
    FRead();
    FReading = false;
}

// ---------------------------------------------------------------- TDBEdit

TDBEdit::TDBEdit(QWidget* parent) : TArDBControl<QLineEdit>(parent)
{
    FLink = new TArFieldLink(this, [this] { ReadField(); });
    // The typed text of a number or date field reaches the field at the latest when the row is
    // posted.
    FLink->OnUpdateRecord = [this] { Commit(); };
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        TArField* f = Field();
        if (!FLink->CanModify() || !FLink->BeginWrite()) {
            ReadField();
            return;
        }
        // A number or date is held until editing finishes, because a half-typed value such as
        // "12." or "3/" would not convert.
        FPending = true;
        // Text goes straight into text fields; numbers and dates when the input is complete.
        if (f && IsTextFieldType(f->DataType())) {
            FPending = false;
            FLink->Write([&](TArField& field) { field.SetAsString(text); });
        }
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!FPending) return;
        // Commit throws before clearing FPending, so after a reported error the input stays
        // pending and the next post tries it again.
        try {
            Commit();
        } catch (const std::exception& e) {
            ReportException(this, e);
        }
    });
}

void TDBEdit::Commit()
{
    TArField* f = Field();
    // If the dataset left edit state, for example through a cancel, the pending text is dropped
    // rather than written.
    if (!FPending || !f || !FLink->Editing()) {
        FPending = false;
        return;
    }
    f->SetAsString(text()); // throws on a bad value: the post is not done
    FPending = false;
}

void TDBEdit::ReadField()
{
    TArField* f = Field();
    FPending = false;
    // 32767 is QLineEdit's usual maximum, used for fields that are not text or have no size.
    setMaxLength(f && IsTextFieldType(f->DataType()) && f->Size() > 0 ? f->Size() : 32767);
    // The edit text (no separators) while the row is edited or the user is in the box.
    const bool edit = FLink->Editing() || (hasFocus() && FLink->CanModify());
    setText(!f ? QString() : edit ? f->EditText() : f->DisplayText());
    setReadOnly(!FLink->CanModify());
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Focus changes switch between edit text and display text; this is skipped while input is
    // pending so the typing is kept.
    if (!FPending) FLink->Read();
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!FPending) FLink->Read();
}

// ---------------------------------------------------------------- TDBMemo

TDBMemo::TDBMemo(QWidget* parent) : TArDBControl<QPlainTextEdit>(parent)
{
    FLink = new TArFieldLink(this, [this] { ReadField(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText in ReadField also emits textChanged; that echo must not be written back.
        if (FLink->Reading()) return;
        QString text = toPlainText();
        // Like an edit's maximum length: typing or pasting stops at the column's width, so
        // the server never refuses the row as too long.
        TArField* f = Field();
        if (f && IsTextFieldType(f->DataType()) && f->Size() > 0 && text.size() > f->Size()) {
            // With a size of 10 and a paste that makes 14 characters with the cursor at 14, the
            // text is cut to 10 and the cursor goes to 10.
            const int position = qMin(textCursor().position(), f->Size());
            text.truncate(f->Size());
            // Blocking signals keeps the shortened setPlainText from re-entering this handler.
            const QSignalBlocker block(this);
            setPlainText(text);
            QTextCursor cursor = textCursor();
            cursor.setPosition(position);
            setTextCursor(cursor);
        }
        FLink->Write([&](TArField& field) { field.SetAsString(text); });
    });
}

void TDBMemo::ReadField()
{
    TArField* f = Field();
    const QString text = f ? f->AsString() : QString();
    // setPlainText moves the cursor to the start and clears the undo history, so an unchanged text
    // is left alone.
    if (toPlainText() != text) setPlainText(text);
    setReadOnly(!FLink->CanModify());
}

// ---------------------------------------------------------------- TDBCheckBox

TDBCheckBox::TDBCheckBox(QWidget* parent) : TArDBControl<QCheckBox>(parent)
{
    FLink = new TArFieldLink(this, [this] { ReadField(); });
    connect(this, &QCheckBox::clicked, this, &TDBCheckBox::UserClicked);
}

void TDBCheckBox::ReadField()
{
    TArField* f = Field();
    bool on = false;
    if (f && !f->IsNull())
        on = ValueChecked.isEmpty() ? f->AsBoolean()
                                    : f->AsString().compare(ValueChecked, Qt::CaseInsensitive) == 0;
    setChecked(on);
}

void TDBCheckBox::UserClicked(bool checked)
{
    FLink->Write([&](TArField& f) {
        // An explicit value wins; otherwise boolean fields take true or false, text fields "1" or
        // "0", and other fields 1 or 0.
        const QString& text = checked ? ValueChecked : ValueUnchecked;
        if (!text.isEmpty())
            f.SetAsString(text);
        else if (f.DataType() == ftBoolean)
            f.SetValue(checked);
        else if (IsTextFieldType(f.DataType()))
            f.SetAsString(checked ? "1" : "0");
        else
            f.SetValue(checked ? 1 : 0);
    });
    // Reading back makes the box show the field, so a refused write unticks or reticks it.
    ReadField();
}

// ---------------------------------------------------------------- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(QWidget* parent)
    : TArDBControl<QGroupBox>(parent), FGroup(new QButtonGroup(this))
{
    FLink = new TArFieldLink(this, [this] { ReadField(); });
    new QVBoxLayout(this);
    connect(FGroup, &QButtonGroup::idClicked, this, &TDBRadioGroup::UserClicked);
}

void TDBRadioGroup::SetItems(const QStringList& items, const QStringList& values)
{
    // Old buttons are taken out of the group before deletion so their ids can be reused from 0.
    for (QAbstractButton* b : FGroup->buttons()) {
        FGroup->removeButton(b);
        delete b;
    }
    FItems = items;
    FValues = values;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        layout()->addWidget(button);
        // A button's id is its index in items, which is also its index in values.
        FGroup->addButton(button, i);
    }
    ReadField();
}

int TDBRadioGroup::ItemIndex() const
{
    return FGroup->checkedId();
}

void TDBRadioGroup::ReadField()
{
    TArField* f = Field();
    const QStringList& values = FValues.isEmpty() ? FItems : FValues;
    const int index = f && !f->IsNull() ? values.indexOf(f->AsString()) : -1;
    // No button is checked for a value that is not in the list.
    FGroup->setExclusive(false);
    for (QAbstractButton* b : FGroup->buttons())
        b->setChecked(FGroup->id(b) == index);
    FGroup->setExclusive(true);
}

void TDBRadioGroup::UserClicked(int id)
{
    const QStringList& values = FValues.isEmpty() ? FItems : FValues;
    // A click on an item with no matching entry in values writes nothing; ReadField then shows the
    // field's state again.
    if (id >= 0 && id < values.size())
        FLink->Write([&](TArField& f) { f.SetAsString(values[id]); });
    ReadField();
}

// ---------------------------------------------------------------- TDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent) : TArDBControl<QComboBox>(parent)
{
    FLink = new TArFieldLink(this, [this] { ReadField(); });
    connect(this, &QComboBox::activated, this, &TDBComboBox::UserChose);
    FLink->OnUpdateRecord = [this] {
        // Typed text of an editable combo that was not chosen from the list.
        TArField* f = Field();
        // This applies only when the text matches no list item and differs from the field.
        if (isEditable() && f && FLink->Editing() && currentIndex() < 0 &&
            f->AsString() != currentText())
            f->SetAsString(currentText());
    };
}

void TDBComboBox::ReadField()
{
    TArField* f = Field();
    const QString value = f ? f->AsString() : QString();
    int index = -1;
    if (f && !f->IsNull())
        index = FValues.isEmpty() ? findText(value, Qt::MatchFixedString) : FValues.indexOf(value);
    setCurrentIndex(index);
    // An editable combo shows a value that is not in the list as typed text instead of a blank.
    if (index < 0 && isEditable()) setEditText(value);
}

void TDBComboBox::UserChose(int index)
{
    // An index below 0 means no item, so nothing is written.
    if (index < 0) return;
    const QString value = FValues.isEmpty() ? itemText(index) : FValues.value(index);
    FLink->Write([&](TArField& f) { f.SetAsString(value); });
}

// ---------------------------------------------------------------- TDBDateEdit

TDBDateEdit::TDBDateEdit(QWidget* parent) : TArDBControl<QDateEdit>(parent)
{
    FLink = new TArFieldLink(this, [this] { ReadField(); });
    setCalendarPopup(true);
    setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    setDisplayFormat("dd MMMM yyyy");
    // The lowest date stands for an empty field and shows as a blank box.
    setMinimumDate(QDate(1900, 1, 1));
    // The special text appears when the date equals the minimum, so a Null field looks empty.
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateEdit::dateChanged, this, &TDBDateEdit::UserChanged);
}

void TDBDateEdit::ReadField()
{
    TArField* f = Field();
    setDate(f && !f->IsNull() ? f->AsDateTime().date() : minimumDate());
    setReadOnly(!FLink->CanModify());
}

void TDBDateEdit::UserChanged(const QDate& date)
{
    // setDate in ReadField emits dateChanged as well; that must not write back into the field.
    if (FLink->Reading()) return;
    FLink->Write([&](TArField& f) {
        // Choosing the minimum date clears the field. A date-time field at 14:30 keeps 14:30 on
        // the new day, and a Null one gets midnight.
        if (date == minimumDate())
            f.Clear();
        else if (f.DataType() == ftDateTime)
            f.SetValue(QDateTime(date, f.IsNull() ? QTime(0, 0) : f.AsDateTime().time()));
        else
            f.SetValue(date);
    });
}

// ---------------------------------------------------------------- TDBTimeEdit

TDBTimeEdit::TDBTimeEdit(QWidget* parent) : TArDBControl<QTimeEdit>(parent)
{
    FLink = new TArFieldLink(this, [this] { ReadField(); });
    setDisplayFormat("HH:mm");
    connect(this, &QTimeEdit::timeChanged, this, &TDBTimeEdit::UserChanged);
}

void TDBTimeEdit::ReadField()
{
    TArField* f = Field();
    QTime t(0, 0);
    // A Null field shows 00:00.
    if (f && !f->IsNull()) t = f->AsDateTime().time();
    setTime(t);
    setReadOnly(!FLink->CanModify());
}

void TDBTimeEdit::UserChanged(const QTime& time)
{
    if (FLink->Reading()) return;
    FLink->Write([&](TArField& f) {
        if (f.DataType() == ftDateTime) {
            // A Null date-time field takes today's date with the chosen time.
            const QDate day = f.IsNull() ? QDate::currentDate() : f.AsDateTime().date();
            f.SetValue(QDateTime(day, time));
        } else {
            f.SetValue(time);
        }
    });
}
