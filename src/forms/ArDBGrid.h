#pragma once
// A read-only grid on a TArDataSet for the list screens: whole-row selection that follows
// the dataset's current row (through TArDataModel), bold titles, a row indicator column,
// declared columns (field and title) that fill the width, and title clicks, double clicks
// and Tab reported to the screen.

#include "ArDataModel.h"

#include <QTableView>
#include <functional>

// A column a screen declares: the field it shows and its title (the field's label when
// empty); a width of -1 lets the column share the grid's width.
struct TArColumn
{
    QString FieldName;
    QString Title;
    int Width = -1;
};

class TArDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TArDBGrid(QWidget* parent = nullptr);

    void SetDataSet(TArDataSet* dataSet);
    TArDataSet* DataSet() const;
    TArDataModel* DataModel() const { return FModel; }

    // Declared columns; without any, every visible field is a column. Applied to the
    // dataset's fields (visibility and titles) whenever they exist: call ApplyColumns
    // after the dataset is opened.
    void SetColumns(const QList<TArColumn>& columns);
    QList<TArColumn> Columns() const { return FColumns; }
    void ApplyColumns();
    // Field name of a column, "" when out of range.
    QString FieldNameAt(int column) const;
    int ColumnOfField(const QString& fieldName) const;

    // The column of this field takes all the width the others leave, also when the grid
    // grows (instead of the last column).
    void SetStretchField(const QString& fieldName);

    // Columns of these fields show a check box instead of their value: ticked for 1, an
    // inactive box for Null (DrawCheckCells); their titles are centred.
    void SetCheckFields(const QStringList& fieldNames);
    QStringList CheckFields() const { return FCheckFields; }
    bool IsCheckColumn(int column) const;

    // Tab (and Enter, which the screens turn into Tab) on the grid; true = handled.
    std::function<bool()> OnTabKey;

signals:
    void TitleClick(const QString& fieldName);
    void RowDoubleClicked();

protected:
    bool focusNextPrevChild(bool next) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FitColumns();
    void AlignCheckFields();
    TArDataModel* FModel = nullptr;
    QList<TArColumn> FColumns;
    QStringList FCheckFields;
    QString FStretchField;
};
