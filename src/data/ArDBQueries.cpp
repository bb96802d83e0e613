// The query routines of the database module, on top of the in-memory dataset.
#include "ArDBModule.h"
#include "ArDataSet.h"

namespace {
// The dataset is held in a unique_ptr until it has opened, so an exception from Open frees it.
// Ownership passes to the caller only on success. With an empty sql the dataset is returned
// configured but closed.
TArDataSet* NewQuery(const QString& sql, QSqlDatabase* con, bool readOnly,
                     const QVariantList& values = QVariantList())
{
    if (!ArDB() && !con) return nullptr;
    QSqlDatabase& db = con ? *con : ArDB()->FDBCon;
    auto dataset = std::make_unique<TArDataSet>();
    dataset->SetConnection(db);
    dataset->SetReadOnly(readOnly);
    dataset->SetSQL(sql);
    dataset->SetParams(values);
    if (!sql.isEmpty()) dataset->Open();
    return dataset.release();
}
} // namespace

TArDataSet* OpenReadOnlyQuery(const QString& sql, QSqlDatabase* con)
{
    return NewQuery(sql, con, true);
}

TArDataSet* OpenQuery(const QString& sql, QSqlDatabase* con) { return NewQuery(sql, con, false); }

TArDataSet* OpenReadOnlyQuery(const QString& sql, const QVariantList& values, QSqlDatabase* con)
{
    return NewQuery(sql, con, true, values);
}

TArDataSet* OpenQuery(const QString& sql, const QVariantList& values, QSqlDatabase* con)
{
    return NewQuery(sql, con, false, values);
}

void RefreshDataSet(TArDataSet* dataset, int mode)
{
    if (!dataset) return;
    dataset->DisableControls();
    // The destructor of this guard re-enables controls on every exit path, including an exception
    // from Refresh or Open.
    struct Resume
    {
        TArDataSet* ds;
        ~Resume() { ds->EnableControls(); }
    } resume{dataset};

    TArBookmark bookmark;
    QVariant firstValue;
    const bool wasActive = dataset->Active();
    if (wasActive) {
        // The position is captured before the refresh, because Refresh replaces the rows. Mode 1
        // captures the first field only when there is a row to read it from.
        if (mode == 0) bookmark = dataset->GetBookmark();
        else if (mode == 1 && dataset->FieldCount() > 0 && !dataset->IsEmpty())
            firstValue = dataset->Fields(0)->Value();
        dataset->Refresh();
    } else {
        dataset->Open(); // a closed connection is opened again by the load
    }

    switch (mode) {
    case 0:
        if (wasActive && dataset->BookmarkValid(bookmark))
            dataset->GotoBookmark(bookmark);
        else if (wasActive)
            dataset->GotoBookmarkWhenLoaded(bookmark); // a row still to come
        dataset->FreeBookmark(bookmark);
        break;
    case 1:
        // An inactive dataset captured nothing, so after Open only mode 2 moves the cursor.
        if (wasActive && dataset->FieldCount() > 0 && firstValue.isValid())
            dataset->Locate(dataset->Fields(0)->FieldName(), firstValue);
        break;
    case 2:
        dataset->First();
        break;
    default:
        break;
    }
}

void ToggleSort(TArDataSet* dataset, const QString& fieldName)
{
    if (!dataset) return;
    const QStringList current = dataset->SortFields();
    // A flip happens only when the current sort is exactly this one field, compared without case.
    // Any other sort switches to the new field and keeps the current direction.
    if (current.size() == 1 && current.first().compare(fieldName, Qt::CaseInsensitive) == 0)
        dataset->SortBy(QStringList{current.first()}, !dataset->SortAscending());
    else
        dataset->SortBy(QStringList{fieldName}, dataset->SortAscending());
}
