#pragma once
// A read-only grid on a TArDataSet: whole-row selection that follows the dataset's current
// row both ways, bold titles, a row indicator column, columns that fill the width, and
// title clicks, double clicks and Tab reported to the screen.

#include "ArDataModel.h"

#include <QTableView>
#include <functional>

class TArDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TArDBGrid(QWidget* parent = nullptr);

    void SetDataSet(TArDataSet* dataSet);
    TArDataSet* DataSet() const;
    TArDataModel* DataModel() const { return FModel; }
    void SetColumns(const QList<TArColumn>& columns);

    // Tab (and Enter, which the screens turn into Tab) on the grid; true = handled.
    std::function<bool()> OnTabKey;

signals:
    void TitleClick(const QString& fieldName);
    void RowDoubleClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FollowDataSet();
    void FollowView(const QModelIndex& current);
    void FitColumns();
    TArDataModel* FModel = nullptr;
    bool FSyncing = false;
};
