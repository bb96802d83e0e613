/*
 * Shows a dataset's rows through a TArDataModel wrapped in a case-insensitive
 * QSortFilterProxyModel, with a QTableView as the drop-down. SetListSource builds the model,
 * SetDropDownColumns chooses and orders the drop-down's columns, and Reload points the combo and
 * the filter at the list field's column and reselects the key. The value lives in FKey:
 * SetKeyValue finds the row whose key field matches, shows its text and emits KeyValueChanged, and
 * ChooseRow, run on a pick, also writes the key into the bound field. SetDataSource makes the
 * combo follow that field as the bound dataset moves or changes, and an event filter hands keys
 * typed in the drop-down back to the line edit.
 */
#include "ArLookupCombo.h"
#include "ArGuard.h"

#include "ArDataModel.h"
#include "ArDataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <utility>

TArLookupCombo::TArLookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Typed text never becomes a new item; the value must be one of the list's rows.
    setInsertPolicy(QComboBox::NoInsert);
    FProxy = new QSortFilterProxyModel(this);
    FProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The table becomes the combo's drop-down only in SetListSource, through setView.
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
                // Only a non-empty text opens the list, and only while the combo is shown;
                // clearing the field filters without dropping down.
                if (!text.isEmpty() && isVisible()) showPopup(); // drops down by itself
            }));
    connect(this, qOverload<int>(&QComboBox::activated), this, GuardedSlot(this, [this](int row) {
                // Reads and clears the flag in one step, so a later pick with the mouse does not
                // count as Enter.
                const bool byKey = std::exchange(FPickedByKey, false);
                if (row < 0) return;
                // The activated row belongs to the filtered proxy, and mapToSource turns it into
                // the dataset's row. When the filter leaves source rows 3 and 7, proxy row 1 is
                // source row 7.
                const QModelIndex source = FProxy->mapToSource(FProxy->index(row, 0));
                ChooseRow(source.row());
                // One Enter picks and moves on, as Enter does in every other field; unless the
                // screen has moved the focus on that Enter itself.
                if (byKey)
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            QWidget* focus = window()->focusWidget();
                            // If the focus is already outside the combo, the screen moved it on
                            // this Enter and nothing more is done.
                            if (focus != this && !isAncestorOf(focus)) return;
                            // The keyboard goes back to the screen the list dropped down from.
                            window()->activateWindow();
                            focusNextPrevChild(true);
                        },
                        Qt::QueuedConnection);
            }));
}

bool TArLookupCombo::eventFilter(QObject* watched, QEvent* event)
{
    // The drop-down picks on the shortcut check that comes before the key press itself.
    if (watched == FView &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // The flag is set before the popup's own handling of the key emits activated, which reads
        // it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) FPickedByKey = true;
        // Typing goes on in the field while the list is down, so the filter follows it.
        const bool typing =
            key == Qt::Key_Backspace ||
            (!keyEvent->text().isEmpty() && keyEvent->text().at(0).isPrint() &&
             !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
        // Only KeyPress is forwarded, not ShortcutOverride, so each typed key reaches the line
        // edit once. Returning true keeps the view from also acting on it; Backspace counts as
        // typing, Ctrl and Alt combinations do not.
        if (event->type() == QEvent::KeyPress && typing && lineEdit()) {
            QKeyEvent copy(QEvent::KeyPress, key, keyEvent->modifiers(), keyEvent->text());
            QApplication::sendEvent(lineEdit(), &copy);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TArLookupCombo::showPopup()
{
    // A freshly opened drop-down starts with no Enter pending.
    FPickedByKey = false;
    // Ahead of the drop-down's own filter, which takes the Enter that picks.
    FView->installEventFilter(this);
    if (FModel) {
        QHeaderView* header = FView->horizontalHeader();
        int width = 0;
        // Example: contents widths of 80 and 120 with a set width of 150 on the first column give
        // 150 plus 120, then the frame and the scroll bar are added.
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column)) continue;
            // A set width is the least a column gets: titles and values are never cut.
            FView->resizeColumnToContents(column);
            const TArField* field = FModel->FieldAt(column);
            const int set = field ? FWidths.value(field->FieldName(), 0) : 0;
            if (set > FView->columnWidth(column)) FView->setColumnWidth(column, set);
            width += FView->columnWidth(column);
        }
        // Room for the frame on both sides and for a vertical scroll bar, so it does not cover the
        // last column.
        width += 2 * FView->frameWidth() + FView->verticalScrollBar()->sizeHint().width();
        // Never wider than the screen: the grid scrolls sideways instead.
        if (const QScreen* shown = screen()) width = qMin(width, shown->availableGeometry().width());
        // The drop-down is never narrower than the combo itself.
        FView->setMinimumWidth(qMax(width, this->width()));
    }
    QComboBox::showPopup();
    // Runs after the list is shown, so Enter on an untouched list picks its first row.
    MarkFirstRow();
}

void TArLookupCombo::SetListSource(TArDataSet* list, const QString& keyField,
                                   const QString& listField)
{
    FList = list;
    FKeyField = keyField;
    FListField = listField;
    // Any earlier model is deleted, and its modelReset connection goes with it.
    delete FModel;
    FModel = new TArDataModel(list, this);
    FProxy->setSourceModel(FModel);
    setModel(FProxy);
    setView(FView);
    FView->horizontalHeader()->show();
    // Whenever the list's rows are reset, Reload reselects the current key against the new rows.
    connect(FModel, &QAbstractItemModel::modelReset, this, &TArLookupCombo::Reload);
    Reload();
}

void TArLookupCombo::SetDropDownColumns(const QStringList& fields, const QStringList& titles,
                                        const QList<int>& widths)
{
    // Does nothing before SetListSource.
    if (!FModel) return;
    if (!FList) return;
    FWidths.clear();
    // The list is the combo's own copy, so its fields' visibility and titles are ours.
    for (int f = 0; f < FList->FieldCount(); ++f) {
        TArField* field = FList->Fields(f);
        // Field names are matched with exact letter case; fields not listed are hidden.
        const int i = fields.indexOf(field->FieldName());
        field->Visible = i >= 0;
        // An empty title keeps the field's current label.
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
        // Each listed field moves to the next visual slot in turn. Example: with Code as column 0
        // and Name as column 1, listing Name then Code puts Name leftmost.
        header->moveSection(header->visualIndex(column), visual++);
        if (widths.value(i, -1) > 0) {
            // Only positive widths are kept; showPopup uses them as each column's least width.
            FView->setColumnWidth(column, widths[i]);
            FWidths.insert(fields[i], widths[i]);
        }
    }
}

void TArLookupCombo::Reload()
{
    if (!FModel) return;
    int column = FModel->ColumnOf(FListField);
    // When the list field is not shown, ColumnOf gives -1 and column 0 is used for both display
    // and filtering.
    setModelColumn(qMax(0, column));
    FProxy->setFilterKeyColumn(qMax(0, column));
    FView->setMinimumHeight(0);
    setMaxVisibleItems(DropDownRows);
    // FUpdating keeps SetKeyValue from emitting KeyValueChanged when only the list was reloaded. A
    // key no longer found becomes Null.
    FUpdating = true;
    SetKeyValue(FKey);
    FUpdating = false;
}

void TArLookupCombo::FilterList(const QString& text)
{
    FProxy->setFilterFixedString(text);
    // The first row is marked again only while the list is down.
    if (FView->isVisible()) MarkFirstRow();
}

void TArLookupCombo::MarkFirstRow()
{
    // Enter in the list picks its current row: the first one left, unless one is chosen.
    if (!FView->currentIndex().isValid() && FProxy->rowCount() > 0)
        FView->setCurrentIndex(FProxy->index(0, modelColumn()));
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
    // A key that is not among the rows becomes Null.
    if (found < 0) FKey = QVariant();
    // The filter is cleared first, so the proxy holds every row and mapFromSource can find the
    // chosen one.
    FProxy->setFilterFixedString(QString());
    {
        // The combo's own index signals stay quiet; the key's signal below must not.
        const QSignalBlocker block(this);
        if (found >= 0) {
            TArField* listField = FList->FindField(FListField);
            setCurrentIndex(FProxy->mapFromSource(FModel->index(found, 0)).row());
            // The shown text is the list field's formatted value for the row, and empty when that
            // field does not exist.
            setEditText(listField ? listField->TextOf(FList->RowValue(found, listField->Index()))
                                  : QString());
        } else {
            setCurrentIndex(-1);
            setEditText(QString());
        }
    }
    // Emits only on a real change, and not during Reload.
    if (old != FKey && !FUpdating) emit KeyValueChanged(FKey);
}

void TArLookupCombo::ChooseRow(int sourceRow)
{
    if (!FList || sourceRow < 0) return;
    TArField* keyField = FList->FindField(FKeyField);
    if (!keyField) return;
    const QVariant key = FList->RowValue(sourceRow, keyField->Index());
    SetKeyValue(key);
    // The key is written into the bound field only while that dataset is editing or inserting;
    // otherwise a pick changes only the combo.
    if (FDataSet && (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert))
        if (TArField* field = FDataSet->FindField(FDataField)) field->SetValue(FKey);
}

void TArLookupCombo::SetDataSource(TArDataSet* dataSet, const QString& fieldName)
{
    // Drops every connection from the old bound dataset to this combo, including the ones made
    // below.
    if (FDataSet) disconnect(FDataSet, nullptr, this, nullptr);
    FDataSet = dataSet;
    FDataField = fieldName;
    if (!dataSet) return;
    for (auto signal :
         {&TArDataSet::CurrentChanged, &TArDataSet::StateChanged, &TArDataSet::RowsChanged})
        connect(dataSet, signal, this, &TArLookupCombo::FollowField);
    connect(dataSet, &TArDataSet::FieldChanged, this,
            GuardedSlot(this, [this](TArField* field) {
                // Only changes to the bound field matter; the name is compared without letter
                // case.
                if (field && field->FieldName().compare(FDataField, Qt::CaseInsensitive) == 0)
                    FollowField();
            }));
    FollowField();
}

void TArLookupCombo::FollowField()
{
    // With no bound dataset, an inactive one or an empty one, the combo shows nothing.
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty()) return SetKeyValue(QVariant());
    TArField* field = FDataSet->FindField(FDataField);
    SetKeyValue(field ? field->Value() : QVariant());
}
