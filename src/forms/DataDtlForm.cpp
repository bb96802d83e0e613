/*
 * A list screen with an edit panel at its side, where the current row of qryDaftar is shown and
 * edited field by field. Derived screens add labelled fields with AddFieldRow, which also builds
 * the tab order and the list of required fields, and may pair date or time edits with pickers
 * through AttachDatePickers or AttachTimePickers. Each change of the dataset's state runs
 * dsDaftarStateChange, which enables Simpan and Batal and calls SwitchEditState to switch
 * read-only state, colours and the edit/picker pairs. While editing, a picker writes its part of
 * the field through PickerChanged, and FollowField carries field changes back to the picker.
 * Before a post, untouched pickers are written and required fields are checked.
 */
#include "DataDtlForm.h"
#include "ArGuard.h"

#include "DialogService.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ArDBControls.h"
#include "ArDataSet.h"
#include "CommonUnit.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Only the Base role changes, the background that edits, memos and combo boxes paint their text
// on.
void SetBackground(QWidget* control, const QColor& color)
{
    QPalette pal = control->palette();
    pal.setColor(QPalette::Base, color);
    control->setPalette(pal);
}

// The fields of the edit panel: as tall as they are while the window has the room, so that
// "Simpan" and "Batal" stand right under them; on a low screen (1366 x 768, 1280 x 720,
// with the main window's ribbon and status bar) the fields scroll and the buttons stay in
// sight. A plain scroll area would ask for far less height than the fields need.
class TDetailScroll : public QScrollArea
{
public:
    // widgetResizable lets pnlDtl stretch to the viewport's width, and the horizontal bar is off,
    // so fields only ever scroll vertically.
    explicit TDetailScroll(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName("sbxDtl");
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Enter and Tab walk the fields through the window, past this area: the field that
        // takes the focus is scrolled into sight.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // Only a control inside the scrolled content is brought into sight; focus moving
            // elsewhere in the window leaves the scroll position alone.
            if (now && widget() && widget()->isAncestorOf(now)) ensureWidgetVisible(now);
        });
    }
    // Asks for the content's whole height, and its width plus a vertical scroll bar's, so the bar
    // never covers a field. With NoFrame the frame term is 0: content of 320 x 600 gives a hint of
    // 320 plus the bar's width by 600, and any height below that scrolls.
    QSize sizeHint() const override
    {
        if (!widget()) return QScrollArea::sizeHint();
        const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
        const int frame = 2 * frameWidth();
        return {content.width() + frame + verticalScrollBar()->sizeHint().width(),
                content.height() + frame};
    }

protected:
    // updateGeometry makes the enclosing layout read sizeHint again, so the panel grows or shrinks
    // with the rows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Rows shown or hidden change the height asked for.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

// A time alone gets the same fixed day PickerChanged uses for a value without a day, and a date
// alone gets midnight. A time of 08:30 becomes that day at 08:30.
QDateTime ValueAsDateTime(const TArField* field)
{
    const QVariant value = field->Value();
    if (value.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), value.toTime());
    if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
    return field->AsDateTime();
}
} // namespace

// The panel is added to pnlData's layout through an unchecked cast, so that layout has to be a
// QHBoxLayout.
TfrmDataDtl::TfrmDataDtl(QObject* owner, QWidget* parent) : TfrmData(owner, parent)
{
    pnlDetail = new QFrame(pnlData);
    pnlDetail->setObjectName("pnlDetail");
    pnlDetail->setFrameShape(QFrame::StyledPanel);
    pnlDetail->setFixedWidth(340);
    auto* detail = new QVBoxLayout(pnlDetail);
    detail->setContentsMargins(8, 8, 8, 8);

    auto* scroll = new TDetailScroll(pnlDetail);
    pnlDtl = new QFrame(scroll);
    pnlDtl->setObjectName("pnlDtl");
    scroll->setWidget(pnlDtl);
    // The viewport keeps the panel's colours (the fields turn cream while editing).
    scroll->viewport()->setAutoFillBackground(false);
    pnlDtl->setAutoFillBackground(false);
    detail->addWidget(scroll);

    pnlPostCancel = new QFrame(pnlDetail);
    pnlPostCancel->setObjectName("pnlPostCancel");
    auto* postCancel = new QHBoxLayout(pnlPostCancel);
    postCancel->setContentsMargins(0, 8, 0, 0);
    postCancel->addStretch(1);
    btnPost = new QToolButton(pnlPostCancel);
    btnPost->setObjectName("btnPost");
    btnCancel = new QToolButton(pnlPostCancel);
    btnCancel->setObjectName("btnCancel");
    postCancel->addWidget(btnPost);
    postCancel->addWidget(btnCancel);
    detail->addWidget(pnlPostCancel);
    // The stretch below the buttons takes any spare height, so the buttons stay right under the
    // fields instead of at the panel's foot.
    detail->addStretch(1);
    static_cast<QHBoxLayout*>(pnlData->layout())->addWidget(pnlDetail);

    actPost = new QAction(QStringLiteral("Simpan"), this);
    actPost->setObjectName("actPost");
    actPost->setToolTip(QStringLiteral("Simpan"));
    actPost->setIcon(Glyph(8));
    // Simpan posts only while a row is being added or edited; the button and Ctrl+S both come
    // through this action.
    connect(actPost, &QAction::triggered, this, GuardedSlot(this, [this] {
                if (Editing()) PostList();
            }));
    actCancel = new QAction(QStringLiteral("Batal"), this);
    actCancel->setObjectName("actCancel");
    actCancel->setToolTip(QStringLiteral("Batal"));
    actCancel->setIcon(Glyph(9));
    connect(actCancel, &QAction::triggered, this,
            GuardedSlot(this, [this] { qryDaftar->Cancel(); }));
    for (QToolButton* button : {btnPost, btnCancel}) {
        button->setDefaultAction(button == btnPost ? actPost : actCancel);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setMinimumSize(64, 44);
        // TabFocus: Tab reaches the buttons, but a mouse click leaves the focus in the field it
        // was in.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoRaise(false);
    }
    // Both stay disabled until dsDaftarStateChange sees an edit state.
    actPost->setEnabled(false);
    actCancel->setEnabled(false);

    // Assigning BeforePost replaces any handler the dataset held before.
    qryDaftar->BeforePost = [this](TArDataSet&) { qryDaftarBeforePost(); };
    // Pickers follow field changes only while editing; outside it SwitchEditState sets them
    // itself.
    connect(qryDaftar, &TArDataSet::FieldChanged, this, GuardedSlot(this, [this](TArField* field) {
                if (Editing()) FollowField(field);
            }));
    pnlDetail->installEventFilter(this);
    // Taken from the panel's state at construction; outside editing the panel is shown only when
    // DetailVisible is true.
    DetailVisible = !pnlDetail->isHidden();
}

TfrmDataDtl::~TfrmDataDtl()
{
    // Both picker lists are deleted and emptied; the edits they were paired with are left alone.
    FreePickers(false);
    FreePickers(true);
}

// ---------------------------------------------------------------- actions

void TfrmDataDtl::_InsertExecute()
{
    TfrmData::_InsertExecute();
    // The Insert puts the dataset in an edit state, and the resulting dsDaftarStateChange opens
    // the panel for typing.
    qryDaftar->Insert();
}

void TfrmDataDtl::_EditExecute()
{
    TfrmData::_EditExecute();
    // On an inactive or empty list nothing is edited; only the base handler runs.
    if (qryDaftar->Active() && !qryDaftar->IsEmpty()) qryDaftar->Edit();
}

void TfrmDataDtl::_DeleteExecute()
{
    TfrmData::_DeleteExecute();
    // A screen that sets FOnDelete takes over deleting completely, and DeleteRow is then not
    // called.
    if (FOnDelete)
        FOnDelete();
    else
        DeleteRow();
}

// ---------------------------------------------------------------- events

void TfrmDataDtl::dsDaftarStateChange()
{
    TfrmData::dsDaftarStateChange();
    actPost->setEnabled(Editing());
    actCancel->setEnabled(Editing());
    // SwitchEditState runs before the focus moves, so the first field is already writable and
    // visible when it gets the focus.
    SwitchEditState();
    // Typing starts in the first field as soon as a row is added or edited.
    QWidget* first = FirstEdit();
    if (Editing() && first && isVisible() && first->isEnabled() && first->isVisible())
        first->setFocus();
}

QWidget* TfrmDataDtl::FirstEdit() const
{
    // The first required field's control, or else the first control added by AddFieldRow; null
    // when no row has been added.
    return FRequired.isEmpty() ? FLastFieldFirst : FRequired.first().Control;
}

void TfrmDataDtl::dsDaftarDataChange()
{
    TfrmData::dsDaftarDataChange();
    // Printing is offered for any non-empty list; the right is checked when printing.
    _Cetak->setEnabled(qryDaftar->Active() && !qryDaftar->IsEmpty());
}

void TfrmDataDtl::showEvent(QShowEvent* event)
{
    TfrmData::showEvent(event);
    _Cetak->setEnabled(qryDaftar->Active() && !qryDaftar->IsEmpty());
    SwitchEditState();
}

bool TfrmDataDtl::eventFilter(QObject* watched, QEvent* event)
{
    // The button panel is as wide as the detail panel but never narrower than 330: 340 gives 340,
    // 300 gives 330.
    if (watched == pnlDetail && event->type() == QEvent::Resize)
        pnlButton->setFixedWidth(qMax(330, pnlDetail->width()));
    return TfrmData::eventFilter(watched, event);
}

bool TfrmDataDtl::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    // Only when PostOnCtrlS is set. The key is consumed either way; clicking a disabled button
    // does nothing, so outside editing Ctrl+S has no effect.
    if (PostOnCtrlS && event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier) {
        btnPost->click();
        return true;
    }
    return TfrmData::KeyPreview(focus, event);
}

// Pickers come first, so a date or time the user accepted unchanged is already in its field when
// the required check reads it.
void TfrmDataDtl::qryDaftarBeforePost()
{
    // A date or time never touched is stored as the picker showed it.
    for (int i = 0; i < FDateEdits.size(); ++i)
        if (TArField* field = FDateEdits[i]->Field(); field && field->IsNull())
            PickerChanged(i, false);
    for (int i = 0; i < FTimeEdits.size(); ++i)
        if (TArField* field = FTimeEdits[i]->Field(); field && field->IsNull())
            PickerChanged(i, true);
    // An edit or memo counts as empty when its text is blank after trimming, for example "  "; any
    // other control is judged by its field, null or blank. When the field name is not found, the
    // control counts as filled.
    for (const TRequired& r : FRequired) {
        bool empty = false;
        if (auto* edit = qobject_cast<QLineEdit*>(r.Control))
            empty = edit->text().trimmed().isEmpty();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(r.Control))
            empty = memo->toPlainText().trimmed().isEmpty();
        else if (TArField* field = qryDaftar->FindField(r.Field))
            empty = field->IsNull() || field->AsString().trimmed().isEmpty();
        CheckRequired(r.Control, r.Caption, empty);
    }
}

// The form layout is created on the first row added, so a screen that adds none leaves pnlDtl
// without a layout.
QFormLayout* TfrmDataDtl::DetailLayout()
{
    if (!FDetailLayout) {
        FDetailLayout = new QFormLayout(pnlDtl);
        FDetailLayout->setContentsMargins(0, 0, 0, 0);
    }
    return FDetailLayout;
}

void TfrmDataDtl::AddFieldRow(const QString& caption, const QString& name, QWidget* control,
                              const QString& field, const TFieldRule& rule)
{
    auto* label = new QLabel(caption, pnlDtl);
    // The label is named after the control, with "lbl" in place of its first three characters:
    // "edtNama" gives "lblNama". FieldLabel finds it by the same rule.
    label->setObjectName(QStringLiteral("lbl") + name.mid(3));
    label->setBuddy(control);
    DetailLayout()->addRow(label, control);
    if (rule.IsRequired)
        FRequired.append({control, rule.Warning.isEmpty() ? caption : rule.Warning, field});
    if (!FLastFieldFirst) FLastFieldFirst = control;
    // Each field follows the one added before it in the tab order, and Simpan then Batal come
    // last.
    if (FLastField) setTabOrder(FLastField, control);
    setTabOrder(control, btnPost);
    setTabOrder(btnPost, btnCancel);
    FLastField = control;
}

QLabel* TfrmDataDtl::FieldLabel(const QString& controlName) const
{
    return pnlDtl->findChild<QLabel*>(QStringLiteral("lbl") + controlName.mid(3));
}

// ---------------------------------------------------------------- edit switch

void TfrmDataDtl::SwitchEditState()
{
    const bool editing = Editing();
    // Editing always shows the panel; outside it the panel stays only when DetailVisible is set.
    pnlDetail->setVisible(editing || DetailVisible);
    SwitchControls(pnlDtl, editing);
    for (bool time : {false, true}) {
        const QList<TDBEdit*>& edits = time ? FTimeEdits : FDateEdits;
        const QList<QDateTimeEdit*>& pickers = time ? FTimePickers : FDatePickers;
        for (int i = 0; i < edits.size(); ++i) {
            TDBEdit* edit = edits[i];
            QDateTimeEdit* picker = pickers[i];
            picker->setVisible(editing);
            edit->setVisible(!editing);
            // SwitchControls has just set the edit's palette, so the picker copies the current
            // colours of the edit it stands in for.
            picker->setEnabled(edit->isEnabled());
            picker->setPalette(edit->palette());
            TArField* field = edit->Field();
            // Blocked so that setting the picker does not run PickerChanged and write the field
            // back.
            const QSignalBlocker block(picker);
            // Outside editing, and for a null field, the picker shows the current date and time,
            // which qryDaftarBeforePost writes into a field still null at posting.
            if (editing && field && !field->IsNull())
                picker->setDateTime(ValueAsDateTime(field));
            else
                picker->setDateTime(QDateTime::currentDateTime());
        }
    }
}

void TfrmDataDtl::SwitchControls(QWidget* container, bool editing)
{
    // While editing every field turns kEditColor; otherwise each gets the form's own Base colour
    // back.
    const QColor back = editing ? kEditColor : palette().color(QPalette::Base);
    for (QObject* child : container->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control) continue;
        // Pickers are skipped because SwitchEditState sets their state and colours from their
        // edits.
        if (FDatePickers.contains(control) || FTimePickers.contains(control)) continue;
        // Data-bound controls take their read-only state through their field link.
        TArFieldLink* link =
            control->findChild<TArFieldLink*>(QString(), Qt::FindDirectChildrenOnly);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            if (link)
                link->SetReadOnly(!editing);
            else
                edit->setReadOnly(!editing);
            // A disabled edit keeps its disabled look, since only enabled ones are recoloured.
            if (edit->isEnabled()) SetBackground(edit, back);
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            if (link)
                link->SetReadOnly(!editing);
            else
                memo->setReadOnly(!editing);
            if (memo->isEnabled()) SetBackground(memo, back);
        } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
            if (link) link->SetReadOnly(!editing);
            check->setEnabled(editing);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            if (link) link->SetReadOnly(!editing);
            combo->setEnabled(editing);
            SetBackground(combo, back);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // Any other button, such as a lookup button beside a field, can be pressed only while
            // editing.
            button->setEnabled(editing);
        } else if (link) { // radio groups, date and time edits
            link->SetReadOnly(!editing);
            SetBackground(control, back);
        } else if (qobject_cast<QFrame*>(control) || qobject_cast<QTabWidget*>(control) ||
                   qobject_cast<QGroupBox*>(control) ||
                   control->metaObject() == &QWidget::staticMetaObject) {
            // Containers, including the plain wrappers AttachPickers puts in a form layout, are
            // walked recursively so that the fields inside them switch too.
            SwitchControls(control, editing);
        }
    }
}

// ---------------------------------------------------------------- date and time pickers

void TfrmDataDtl::AttachDatePickers(const QList<TDBEdit*>& edits)
{
    AttachPickers(edits, false);
}

void TfrmDataDtl::AttachTimePickers(const QList<TDBEdit*>& edits)
{
    AttachPickers(edits, true);
}

void TfrmDataDtl::FreePickers(bool time)
{
    QList<QDateTimeEdit*>& pickers = time ? FTimePickers : FDatePickers;
    // qDeleteAll deletes only the picker widgets; the paired edits stay in their layouts.
    qDeleteAll(pickers);
    pickers.clear();
    (time ? FTimeEdits : FDateEdits).clear();
}

void TfrmDataDtl::AttachPickers(const QList<TDBEdit*>& edits, bool time)
{
    // A new attach replaces the earlier pairs of the same kind. At most the first 256 edits are
    // paired, and null entries are skipped in both lists, so a picker's index always matches its
    // edit's.
    FreePickers(time);
    QList<TDBEdit*>& own = time ? FTimeEdits : FDateEdits;
    QList<QDateTimeEdit*>& pickers = time ? FTimePickers : FDatePickers;
    for (TDBEdit* edit : edits.mid(0, 256)) {
        if (!edit) continue;
        const int index = int(pickers.size());
        QWidget* parent = edit->parentWidget();
        QDateTimeEdit* picker = time ? static_cast<QDateTimeEdit*>(new QTimeEdit(parent))
                                     : static_cast<QDateTimeEdit*>(new QDateEdit(parent));
        // An edit "edtTgl" paired first as a date gives "edtTglDatePicker0".
        picker->setObjectName(edit->objectName() + (time ? "Time" : "Date") + "Picker" +
                              QString::number(index));
        picker->setDisplayFormat(time ? QStringLiteral("HH:mm") : QStringLiteral("dd MMMM yyyy"));
        if (!time) picker->setCalendarPopup(true);
        picker->setDateTime(QDateTime::currentDateTime());
        picker->hide();
        // The picker takes the edit's place in its layout (or its geometry without one).
        if (auto* grid = qobject_cast<QGridLayout*>(parent ? parent->layout() : nullptr)) {
            int row, column, rows, columns;
            grid->getItemPosition(grid->indexOf(edit), &row, &column, &rows, &columns);
            // The picker shares the edit's grid cell and span; SwitchEditState keeps only one of
            // the two visible.
            grid->addWidget(picker, row, column, rows, columns);
        } else if (auto* box = qobject_cast<QBoxLayout*>(parent ? parent->layout() : nullptr)) {
            box->insertWidget(box->indexOf(edit) + 1, picker);
        } else if (auto* form = qobject_cast<QFormLayout*>(parent ? parent->layout() : nullptr)) {
            int row;
            QFormLayout::ItemRole role;
            // The edit's cell is replaced by a wrapper holding the edit and the picker side by
            // side; deleting the layout item leaves the edit widget itself alive.
            form->getWidgetPosition(edit, &row, &role);
            // The edit's cell is emptied first: setWidget refuses an occupied one.
            if (QLayoutItem* item = form->itemAt(row, role)) {
                form->removeItem(item);
                delete item;
            }
            auto* both = new QWidget(parent);
            auto* hbox = new QHBoxLayout(both);
            hbox->setContentsMargins(0, 0, 0, 0);
            form->setWidget(row, role, both);
            hbox->addWidget(edit);
            hbox->addWidget(picker);
        } else {
            picker->setGeometry(edit->geometry());
        }
        // The picker follows its edit in the tab order, so Tab reaches whichever of the two is
        // visible.
        QWidget::setTabOrder(edit, picker);
        connect(picker, &QDateTimeEdit::dateTimeChanged, this,
                GuardedSlot(this, [this, index, time] { PickerChanged(index, time); }));
        own << edit;
        pickers << picker;
    }
    // Runs at once so the pairs show the right member and value without waiting for a state
    // change.
    SwitchEditState();
}

void TfrmDataDtl::PickerChanged(int index, bool time)
{
    // Outside editing a picker change is ignored, which also covers SwitchEditState's unblocked
    // moments.
    if (!Editing()) return;
    TDBEdit* edit = (time ? FTimeEdits : FDateEdits).value(index);
    QDateTimeEdit* picker = (time ? FTimePickers : FDatePickers).value(index);
    TArField* field = edit ? edit->Field() : nullptr;
    if (!field || !picker) return;
    // Only the picker's part changes; the other part of the stored value stays.
    const QDateTime old = field->IsNull() ? QDateTime() : ValueAsDateTime(field);
    if (field->DataType() == ftDate) {
        field->SetValue(picker->date());
    } else if (field->DataType() == ftTime) {
        field->SetValue(picker->time());
    } else if (time) {
        const QDate day = old.isValid() ? old.date() : QDate(1899, 12, 30);
        field->SetValue(QDateTime(day, picker->time()));
    } else {
        const QTime clock = old.isValid() ? old.time() : QTime(0, 0);
        field->SetValue(QDateTime(picker->date(), clock));
    }
}

void TfrmDataDtl::FollowField(TArField* field)
{
    // Only pickers bound to this field move, and a null value leaves them as they are.
    if (!field) return;
    for (bool time : {false, true}) {
        const QList<TDBEdit*>& edits = time ? FTimeEdits : FDateEdits;
        const QList<QDateTimeEdit*>& pickers = time ? FTimePickers : FDatePickers;
        for (int i = 0; i < edits.size(); ++i) {
            if (edits[i]->Field() != field || field->IsNull()) continue;
            // Blocked so the picker's own change signal does not run PickerChanged and write the
            // field again.
            const QSignalBlocker block(pickers[i]);
            pickers[i]->setDateTime(ValueAsDateTime(field));
        }
    }
}
