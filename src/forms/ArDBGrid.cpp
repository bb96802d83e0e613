#include "ArDBGrid.h"

#include "GridUnit.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {
// Paints the check-box columns of a grid; other columns as usual.
class TCheckCellDelegate : public QStyledItemDelegate
{
public:
    explicit TCheckCellDelegate(TArDBGrid* grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (!FGrid->IsCheckColumn(index.column())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The row's background (selection included) without the value's text ...
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        QStyle* style = plain.widget ? plain.widget->style() : FGrid->style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        // ... and the box in the middle of the cell.
        const QVariant value = index.data(Qt::UserRole);
        const bool isNull = !value.isValid() || value.isNull();
        const QString field = FGrid->FieldNameAt(index.column());
        QRect box(0, 0, 18, 18);
        box.moveCenter(option.rect.center());
        painter->save();
        DrawCheckCells({field}, {!isNull && value.toInt() == 1}, field, isNull, painter, box,
                       FGrid);
        painter->restore();
    }

private:
    TArDBGrid* FGrid;
};
} // namespace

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
    const int rowHeight = qMax(17, fontMetrics().height() + 6);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Column widths follow the first rows; measuring Qt's default 1000 rows at every
    // reload made a keyword pass over a long list several times slower than the filter.
    verticalHeader()->setResizeContentsPrecision(100);
    verticalHeader()->setFixedWidth(16);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setFixedHeight(rowHeight + 2);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit TitleClick(FieldNameAt(logical)); });
}

void TArDBGrid::SetDataSet(TArDataSet* dataSet)
{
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
    if (!FModel || !ds || ds->FieldCount() == 0 || FColumns.isEmpty()) return;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        TArField* field = ds->Fields(i);
        field->Visible = false;
        for (const TArColumn& column : FColumns)
            if (column.FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0) {
                field->Visible = true;
                if (!column.Title.isEmpty()) field->DisplayLabel = column.Title;
            }
    }
    AlignCheckFields();
    FModel->RebuildColumns();
    // The model lists fields in field order; the header shows the declared order.
    QHeaderView* header = horizontalHeader();
    int visual = 0;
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
    // Every column stays resizable by the user: columns without a set width share the
    // room the others leave, instead of being stretched (a stretched column cannot be
    // dragged). The last column's stretch is undone first: measured with it, the stretch of
    // the previous fit was counted again at every reload and the columns outgrew the grid.
    header->setStretchLastSection(false);
    QList<int> autoColumns;
    int used = 0;
    for (int i = 0; i < FModel->columnCount(); ++i) {
        header->setSectionResizeMode(i, QHeaderView::Interactive);
        if (isColumnHidden(i)) continue;
        int width = -1;
        for (const TArColumn& column : FColumns)
            if (column.FieldName.compare(FieldNameAt(i), Qt::CaseInsensitive) == 0)
                width = column.Width;
        if (width <= 0) {
            autoColumns << i;
            width = qMax(header->sectionSizeHint(i), sizeHintForColumn(i));
        }
        header->resizeSection(i, width);
        used += width;
    }
    int room = viewport()->width() - used;
    // Room for the vertical scroll bar that more rows bring: the last column's stretch
    // fills it while there is none, and never shrinks the column below what it got here.
    if (!verticalScrollBar()->isVisible() && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    if (room > 0 && !autoColumns.isEmpty()) {
        const int extra = room / int(autoColumns.size());
        for (int i : autoColumns)
            header->resizeSection(i, header->sectionSize(i) + extra);
    }
    const int stretch = FStretchField.isEmpty() ? -1 : ColumnOfField(FStretchField);
    if (stretch >= 0) {
        header->setStretchLastSection(false);
        header->setSectionResizeMode(stretch, QHeaderView::Stretch);
        return;
    }
    // The last column takes what is left when the grid grows.
    header->setStretchLastSection(true);
}

void TArDBGrid::SetStretchField(const QString& fieldName)
{
    FStretchField = fieldName;
    FitColumns();
}

void TArDBGrid::SetCheckFields(const QStringList& fieldNames)
{
    FCheckFields = fieldNames;
    if (!itemDelegate() || !dynamic_cast<TCheckCellDelegate*>(itemDelegate()))
        setItemDelegate(new TCheckCellDelegate(this));
    AlignCheckFields();
    viewport()->update();
}

void TArDBGrid::AlignCheckFields()
{
    if (TArDataSet* ds = DataSet())
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (FCheckFields.contains(ds->Fields(i)->FieldName(), Qt::CaseInsensitive))
                ds->Fields(i)->Alignment = int(Qt::AlignCenter);
}

bool TArDBGrid::IsCheckColumn(int column) const
{
    const QString field = FieldNameAt(column);
    return !field.isEmpty() && FCheckFields.contains(field, Qt::CaseInsensitive);
}

bool TArDBGrid::focusNextPrevChild(bool next)
{
    if (next && OnTabKey && OnTabKey()) return true;
    return QTableView::focusNextPrevChild(next);
}

void TArDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) emit RowDoubleClicked();
}
