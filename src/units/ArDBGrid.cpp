#include "ArDBGrid.h"

#include "ArDataSet.h"

#include <QHeaderView>
#include <QKeyEvent>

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
    verticalHeader()->setFixedWidth(16);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setFixedHeight(rowHeight + 2);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (FModel) emit TitleClick(FModel->FieldNameAt(logical));
    });
}

void TArDBGrid::SetDataSet(TArDataSet* dataSet)
{
    delete FModel;
    FModel = new TArDataModel(dataSet, this);
    setModel(FModel);
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        FitColumns();
        FollowDataSet();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { FollowView(current); });
    if (dataSet) {
        connect(dataSet, &TArDataSet::CurrentChanged, this, &TArDBGrid::FollowDataSet);
        connect(dataSet, &TArDataSet::StateChanged, this, &TArDBGrid::FollowDataSet);
    }
    FitColumns();
}

TArDataSet* TArDBGrid::DataSet() const
{
    return FModel ? FModel->DataSet() : nullptr;
}

void TArDBGrid::SetColumns(const QList<TArColumn>& columns)
{
    if (FModel) FModel->SetColumns(columns);
}

void TArDBGrid::FitColumns()
{
    if (!FModel) return;
    QHeaderView* header = horizontalHeader();
    const QList<TArColumn> columns = FModel->Columns();
    bool anyWidth = false;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).Width > 0) {
            anyWidth = true;
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, columns.at(i).Width);
        } else {
            header->setSectionResizeMode(i, anyWidth ? QHeaderView::Interactive
                                                     : QHeaderView::Stretch);
        }
    }
    // Columns fill the grid: the last one takes what is left.
    header->setStretchLastSection(true);
}

void TArDBGrid::FollowDataSet()
{
    TArDataSet* ds = DataSet();
    if (!ds || FSyncing || !selectionModel()) return;
    FSyncing = true;
    const int row = ds->Active() ? ds->RecNo() - 1 : -1;
    if (row >= 0 && row < FModel->rowCount()) {
        const QModelIndex target = FModel->index(row, qMax(0, currentIndex().column()));
        if (currentIndex().row() != row || !selectionModel()->isRowSelected(row))
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        scrollTo(target);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    FSyncing = false;
}

void TArDBGrid::FollowView(const QModelIndex& current)
{
    TArDataSet* ds = DataSet();
    if (!ds || FSyncing || !current.isValid() || !ds->Active()) return;
    if (ds->RecNo() == current.row() + 1) return;
    if (ds->State() == dsEdit || ds->State() == dsInsert) {
        // The row being edited stays current until it is saved or cancelled.
        FollowDataSet();
        return;
    }
    FSyncing = true;
    ds->SetRecNo(current.row() + 1);
    FSyncing = false;
}

void TArDBGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier && OnTabKey &&
        OnTabKey()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool TArDBGrid::focusNextPrevChild(bool next)
{
    // Tab reaches keyPressEvent only through the widget's own handling of focus changes.
    if (next && OnTabKey && OnTabKey()) return true;
    return QTableView::focusNextPrevChild(next);
}

void TArDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) emit RowDoubleClicked();
}
