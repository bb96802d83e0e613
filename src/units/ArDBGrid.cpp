/*
 * A read-only table view over a TArDataSet through a TArDataModel that SetDataSet creates and the
 * grid owns. SetColumns stores the declared column list. ApplyColumns turns that list into field
 * visibility and titles, rebuilds the model's columns and reorders the header to the declared
 * order. FitColumns runs after that and after every model reset, so declared widths survive
 * reloads. Header clicks, double clicks on rows and forward Tab are passed out as TitleClick,
 * RowDoubleClicked and OnTabKey.
 */
#include "ArDBGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

TArDBGrid::TArDBGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setShowGrid(true);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    horizontalHeader()->setFont(bold);
    // Example: a font 13 pixels high gives rows 19 pixels high, and very small fonts still get 17.
    // The title bar is 2 pixels taller than a row.
    const int rowHeight = qMax(17, fontMetrics().height() + 6);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(16);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setFixedHeight(rowHeight + 2);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit TitleClick(FieldNameAt(logical)); });
}

void TArDBGrid::SetDataSet(TArDataSet* dataSet)
{
    // Each call replaces the previous model; the grid is the new model's parent.
    delete FModel;
    FModel = new TArDataModel(dataSet, this);
    FModel->SetReadOnly(true);
    FModel->AttachView(this);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TArDBGrid::FitColumns);
    FitColumns();
}

TArDataSet* TArDBGrid::DataSet() const
{
    return FModel ? FModel->DataSet() : nullptr;
}

void TArDBGrid::SetColumns(const QList<TArColumn>& columns)
{
    FColumns = columns;
    ApplyColumns();
}

void TArDBGrid::ApplyColumns()
{
    TArDataSet* ds = DataSet();
    // With no declared columns, or a closed or fieldless dataset, the dataset's own visibility and
    // labels stay as they are.
    if (!FModel || !ds || ds->FieldCount() == 0 || FColumns.isEmpty()) return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TArField* field = ds->Fields(i);
        // Every field starts hidden and is shown only when a declared column names it,
        // case-insensitively. A non-empty declared title replaces its label; on duplicate
        // declarations the last one wins.
        field->Visible = false;
        for (const TArColumn& column : FColumns)
            if (column.FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0) {
                field->Visible = true;
                if (!column.Title.isEmpty()) field->DisplayLabel = column.Title;
            }
    }
    FModel->RebuildColumns();
    // The model lists fields in field order; the header shows the declared order.
    QHeaderView* header = horizontalHeader();
    int visual = 0;
    // Moves each declared column into the next visual slot in declaration order. Names the model
    // does not list are skipped and take no slot.
    for (const TArColumn& column : FColumns) {
        const int logical = FModel->ColumnOf(column.FieldName);
        if (logical < 0) continue;
        header->moveSection(header->visualIndex(logical), visual++);
    }
    FitColumns();
}

QString TArDBGrid::FieldNameAt(int column) const
{
    TArField* field = FModel ? FModel->FieldAt(column) : nullptr;
    return field ? field->FieldName() : QString();
}

int TArDBGrid::ColumnOfField(const QString& fieldName) const
{
    if (!FModel) return -1;
    for (int i = 0; i < FModel->columnCount(); ++i)
        if (FieldNameAt(i).compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void TArDBGrid::FitColumns()
{
    if (!FModel) return;
    QHeaderView* header = horizontalHeader();
    bool anyWidth = false;
    for (int i = 0; i < FModel->columnCount(); ++i) {
        int width = -1;
        for (const TArColumn& column : FColumns)
            if (column.FieldName.compare(FieldNameAt(i), Qt::CaseInsensitive) == 0)
                width = column.Width;
        // A column with a positive declared width gets that width and stays user-resizable.
        // Columns without one stretch until the first sized column is met and are interactive
        // after it. Example: A (no width), B (80), C (no width) gives A stretching, B at 80 and C
        // interactive, though C, being last, also takes what is left.
        if (width > 0) {
            anyWidth = true;
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, width);
        } else {
            header->setSectionResizeMode(i, anyWidth ? QHeaderView::Interactive
                                                     : QHeaderView::Stretch);
        }
    }
    // Columns fill the grid: the last one takes what is left.
    header->setStretchLastSection(true);
}

bool TArDBGrid::focusNextPrevChild(bool next)
{
    // Only forward Tab is offered to OnTabKey. Shift+Tab, and a Tab that OnTabKey does not handle,
    // keep the usual focus move.
    if (next && OnTabKey && OnTabKey()) return true;
    return QTableView::focusNextPrevChild(next);
}

void TArDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click on the empty area below the rows emits nothing.
    if (indexAt(event->position().toPoint()).isValid()) emit RowDoubleClicked();
}
