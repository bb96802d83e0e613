#pragma once
// The in-memory dataset every screen works on: a SELECT loaded completely, a current row,
// bookmarks, browse/edit/insert states, typed fields, filters, an in-memory sort, and
// writing a posted row back through generated or declared statements.
//
// Filters: a row is visible when it contains the keyword (SetKeyword, always applied when
// the keyword is not blank) and, while Filtered() is on, passes the filter callback
// (SetOnFilterRecord; the fields read the candidate row while it runs) and the expression
// filter (SetFilter). The row count, RecNo and the grid all follow the visible rows.
//
// Writing: with declared statements (SetInsertSQL/SetModifySQL/SetDeleteSQL) those run
// with :field and :OLD_field bound as parameters; otherwise, with SetUpdateTable, the
// dataset generates INSERT/UPDATE/DELETE on that table by its primary key (an UPDATE sets
// only the changed columns; an INSERT leaves unset columns to their defaults and takes the
// new auto-increment key into the row). With neither the changes stay in memory (a
// client-side table). A post the database refuses throws EDatabaseError and leaves the row
// in its edit or insert state with the values as entered. Moving to another row, sorting or
// filtering while a row is edited first posts it when modified and cancels it otherwise.
//
// Progressive loading (SetProgressiveLoading, off unless a screen asks for it): Open and
// Refresh return as soon as the first rows are in (ProgressiveOptions().FirstRows), and the
// rest is read in the background, on a connection of its own cloned from the dataset's and
// used only by a worker thread, so that the dataset's connection stays free. The rows arrive
// in chunks in the dataset's thread (its event loop must run): they are appended, filtered by
// the keyword and filters, and announced with RowsAppended (the current row stays), the count
// so far with LoadProgress, the end with LoadFinished. The rows and their order are those of
// a complete load of the same statement. Close, Refresh and the destructor stop a running
// load. A sort (SortBy, or one in force at Open) and WaitForLoad need every row and wait for
// them. A read that fails in the background keeps the rows that arrived, ends the load with
// LoadError() set and LoadFinished. The statement must not depend on the session of the
// dataset's connection (temporary tables, user variables); inside a transaction of that
// connection, and when the client library cannot read the statement natively, the dataset
// loads completely as usual.

#include "ArDataField.h"
#include "ArExceptions.h"

#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

enum TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert
};

struct TLocateOptions
{
    bool caseInsensitive = false;
    bool partialKey = false;
};

struct TArRecord;
class TArRowStore;
class TArSearchCells;

struct TArProgressiveOptions
{
    int FirstRows = 1000;  // read before Open returns
    int ChunkRows = 20000; // at most this many rows handed over at once
    int ChunkMs = 50;      // and the rows read so far handed over at least this often
};
class TArFilterExpr;

// A remembered row. Stays usable across Refresh when the dataset knows its key fields.
struct TArBookmark
{
    quint64 Serial = 0;
    int Position = -1;
    QVariantList Key;
    bool IsEmpty() const { return Serial == 0; }
};

class TArDataSet : public QObject
{
    Q_OBJECT
public:
    using THook = std::function<void(TArDataSet&)>;

    explicit TArDataSet(QObject* parent = nullptr);
    ~TArDataSet() override;

    // ------------------------------------------------------------ connection and query
    void SetConnection(const QSqlDatabase& db);
    QString ConnectionName() const { return FConnectionName; }
    QSqlDatabase Database() const;
    void SetSQL(const QString& sql) { FSQL = sql; }
    // Values bound to the statement's "?" markers in order (read through the driver).
    void SetParams(const QVariantList& values) { FParams = values; }
    QVariantList Params() const { return FParams; }
    QString SQL() const { return FSQL; }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return FReadOnly; }

    void Open();
    void Close();
    void Refresh(); // re-runs the query; goes to the first row
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return FState; }

    // Reading through the MariaDB client library directly is several times faster than
    // QSqlQuery; it is used when the connection offers its handle. Off: always QSqlQuery.
    static void SetNativeLoading(bool on);
    static bool NativeLoading();

    // ------------------------------------------------------------ progressive loading
    void SetProgressiveLoading(bool on) { FProgressive = on; }
    bool ProgressiveLoading() const { return FProgressive; }
    void SetProgressiveOptions(const TArProgressiveOptions& options)
    {
        FProgressiveOptions = options;
    }
    TArProgressiveOptions ProgressiveOptions() const { return FProgressiveOptions; }
    // Rows are still arriving in the background.
    bool Loading() const { return FLoad != nullptr; }
    // Rows of the current load so far (all of them, whether the filters show them or not).
    int LoadedRows() const { return FLoadedRows; }
    // Blocks until every row of a running load is in (appending and announcing them as they
    // come, LoadFinished included); false when the load ended early (LoadError).
    bool WaitForLoad();
    // Stops a running load; the rows that arrived stay. Nothing when no load runs.
    void CancelLoad();
    // The failure that ended the last background read early; null after a load that ended
    // well and at every new load.
    const EDatabaseError* LoadError() const { return FLoadError.get(); }
    // After a refresh whose first rows lack the bookmarked row: it becomes current when it
    // arrives, unless another row was chosen meanwhile.
    void GotoBookmarkWhenLoaded(const TArBookmark& bookmark);
    // Background loads running in the whole program, for tests.
    static int RunningBackgroundLoads();

    // ------------------------------------------------------------ columns read ahead
    // For a reader of whole columns (a report's layout): the columns that `choose` picks by
    // the result's column names are converted to their values by a helper thread while the
    // rows arrive, so that they are ready when the last row is in instead of being converted
    // afterwards. Taken by the next loads that read completely through the client library;
    // an empty function stops it.
    using TColumnChooser = std::function<std::vector<bool>(const QStringList& names)>;
    void SetColumnsAhead(TColumnChooser choose) { FChooseAhead = std::move(choose); }
    // A column converted ahead: the value of each visible row, in their order, as RowValue
    // gives it; null when it was not chosen or the rows changed since the load (sorted,
    // filtered, edited, added or removed). Only reads: several threads may ask at once.
    const QVariant* ColumnAhead(int fieldIndex) const;
    // Lets the converted columns go (their memory) until the next load.
    void DropColumnsAhead();

    // ------------------------------------------------------------ fields
    int FieldCount() const { return int(FFields.size()); }
    TArField* Fields(int index) const { return FFields.at(index).get(); }
    TArField* FindField(const QString& name) const;
    TArField* FieldByName(const QString& name) const; // throws EDatabaseError when absent
    QStringList FieldNames() const;

    // ------------------------------------------------------------ navigation
    int RecordCount() const { return int(FView.size()); }
    bool IsEmpty() const { return FView.empty(); }
    int RecNo() const { return FCurrent + 1; } // 1-based, 0 when empty
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }

    TArBookmark GetBookmark() const;
    bool BookmarkValid(const TArBookmark& bookmark) const;
    void GotoBookmark(const TArBookmark& bookmark);
    void FreeBookmark(TArBookmark& bookmark) { bookmark = TArBookmark(); }

    // fieldNames separated by ";"; values: one QVariant or a QVariantList with one per field.
    bool Locate(const QString& fieldNames, const QVariant& values, TLocateOptions options = {});

    // A value of a stored row (decoding it when it is still as read).
    QVariant CellValue(const TArRecord* record, int fieldIndex) const;

    // Value of a visible row without moving (row 0-based), for views.
    QVariant RowValue(int row, int fieldIndex) const;
    bool IsCurrentRow(int row) const { return row == FCurrent; }

    // ------------------------------------------------------------ editing
    bool CanModify() const { return Active() && !FReadOnly; }
    bool Modified() const { return FModified; }
    void Edit();
    void Insert(); // a new row before the current one
    void Append(); // a new row at the end
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a modified row, cancels an untouched one

    THook BeforePost, AfterPost, BeforeDelete, AfterDelete, BeforeInsert, AfterInsert, BeforeEdit,
        AfterEdit, BeforeCancel, AfterCancel, AfterScroll, OnNewRecord, AfterOpen, AfterRefresh;

    // ------------------------------------------------------------ views
    // Run at the start of every post so that controls hand over input not yet written
    // (their errors abort the post); dropped when the owner is destroyed.
    void AddUpdateHandler(QObject* owner, std::function<void()> handler);
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // ------------------------------------------------------------ filters
    void SetFiltered(bool on);
    bool Filtered() const { return FFiltered; }
    void SetOnFilterRecord(std::function<bool(TArDataSet&)> callback);
    // "idlevel = 3", "nama <> 'x' AND (a >= 2 OR b = null)"; throws EDatabaseError on a
    // malformed expression.
    void SetFilter(const QString& expression);
    QString Filter() const { return FFilterText; }
    void SetKeyword(const QString& keyword);
    QString Keyword() const { return FKeyword; }
    void Refilter();
    // The keyword test itself: the row's fields as plain text, each followed by "|",
    // contain the keyword (untrimmed, any letter case); a blank keyword accepts every row.
    bool RowMatchesKeyword(int row, const QString& keyword) const;

    // ------------------------------------------------------------ sort
    void SortBy(const QStringList& fieldNames, bool ascending = true);
    void SortBy(const QString& fieldNames, bool ascending = true); // ";"-separated
    QStringList SortFields() const { return FSortFields; }
    bool SortAscending() const { return FSortAscending; }

    // ------------------------------------------------------------ writing back
    void SetUpdateTable(const QString& table)
    {
        FUpdateTable = table;
        FTableInfoRead = false;
    }
    QString UpdateTable() const { return FUpdateTable; }
    void SetKeyFields(const QStringList& fields) { FKeyFields = fields; }
    QStringList KeyFields() const; // set ones, or the update table's primary key
    void SetInsertSQL(const QString& sql) { FInsertSQL = sql; }
    void SetModifySQL(const QString& sql) { FModifySQL = sql; }
    void SetDeleteSQL(const QString& sql) { FDeleteSQL = sql; }
    QString InsertSQL() const { return FInsertSQL; }
    QString ModifySQL() const { return FModifySQL; }
    QString DeleteSQL() const { return FDeleteSQL; }
    bool UsesDeclaredStatements() const;

signals:
    void StateChanged();
    void CurrentChanged();    // another row became current
    void RowsChanged();       // rows loaded, filtered, sorted, inserted or removed
    void RowUpdated(int row); // values of one visible row changed
    void FieldChanged(TArField* field);
    void DataChanged(); // any value of the current row changed
    // Progressive loading: visible rows first..last (0-based) were added at the end.
    void RowsAppended(int first, int last);
    void LoadProgress(int loadedRows);
    // A background load ended by itself: every row in, or LoadError() says why not.
    void LoadFinished();

private:
    friend class TArField;
    struct TLoadedField;
    struct TBackgroundLoad;
    class TNativeReader;
    struct TColumnsAhead;
    class TAheadConverter;

    TArRecord* ActiveRecord() const;
    void Materialize(TArRecord* record) const;
    void Touch(TArRecord* record) const; // values changed: own keyword text from now on
    TArRecord* CurrentRecord() const;
    void SetFieldValue(TArField* field, const QVariant& value);
    QVariant OldFieldValue(const TArField* field) const;

    using TRows = std::vector<std::unique_ptr<TArRecord>>;
    void LoadRows();
    // The progressive path of LoadRows; false when it cannot be taken (load completely).
    bool StartProgressive(QSqlDatabase& db);
    static void RunBackground(std::shared_ptr<TBackgroundLoad> load, TArDataSet* target);
    void TakeChunks(TBackgroundLoad* load);
    void AppendLoaded(TRows& rows);
    void EndLoad(TBackgroundLoad& load);
    // ahead, when given, receives the columns converted while the rows arrived (null when
    // none was chosen).
    void LoadNative(void* mysql, const QString& statement, std::vector<TLoadedField>& fields,
                    TRows& rows, TArRowStore& store,
                    std::unique_ptr<TColumnsAhead>* ahead = nullptr);
    // The statement with its bound values written in as literals (escaped by the client
    // library), so that it can be read natively; empty when a value is of a kind better
    // left bound.
    QString InlineParams(void* mysql) const;
    static QString InlineParams(void* mysql, const QString& sql, const QVariantList& params);
    void LoadQt(QSqlDatabase& db, std::vector<TLoadedField>& fields, TRows& rows);
    void BuildFields(const std::vector<TLoadedField>& loaded);
    // A new load's rows (numbered from firstSerial, LoadIndex in order) take the old ones'
    // place; rows comes back holding the old ones.
    void ReplaceRows(TRows& rows, std::unique_ptr<TArRowStore> store, quint64 firstSerial,
                     const std::vector<TLoadedField>& fields);
    void ClearSearch();
    void ClearRows();
    int FindView(const TArBookmark& bookmark) const;
    bool SameKey(const TArRecord* record, const QVariantList& key) const;

    bool Accepts(TArRecord* record);
    void FindKeywordHits();
    void UpdateSearchIndex();
    std::unique_ptr<TArSearchCells> MakeSearchCells() const;
    void ScanRawRows(const QByteArray& key, std::vector<char>& hits) const;
    void ScanOwnText(const QByteArray& key, std::vector<char>& hits) const;
    bool EntryMatches(size_t entry, const QByteArray& key, QByteArray& buffer) const;
    // The keyword text of a row: each field's lower-case text followed by "|" (BLOB left out).
    void RowKeywordText(const TArRecord* record, QByteArray& out) const;
    void RebuildView(TArRecord* keep);
    void ApplySort();
    QByteArrayView SearchText(TArRecord* record) const;
    int ViewIndexOf(const TArRecord* record) const;
    void MoveTo(int index, bool bof, bool eof);
    void StartInsert(bool append);
    void EndEdit();
    void Notify(void (TArDataSet::*signal)());
    void NotifyRow(int row);
    void CheckActive() const;
    void CheckEditing() const;
    void CheckCanModify() const;
    static void Run(const THook& hook, TArDataSet& ds)
    {
        if (hook) hook(ds);
    }

    void ReadTableInfo();
    void WriteInsert(TArRecord* record);
    void WriteUpdate(TArRecord* record);
    void WriteDelete(TArRecord* record);
    void RunDeclared(const QString& sql, TArRecord* record, bool isInsert);
    // Runs one written statement; an insert's new key goes into inserted.
    void Apply(const QString& sql, const QVariantList& values, TArRecord* inserted = nullptr,
               const QString& table = QString());
    bool InsertArrived(QSqlDatabase& db, const QString& table, const TArRecord* record,
                       const QVariant& insertId) const;
    void TakeInsertId(TArRecord* record, const QVariant& id);
    QVariantList KeyOf(const TArRecord* record) const;

    QString FConnectionName;
    QString FSQL;
    QVariantList FParams;
    bool FReadOnly = false;
    TDataSetState FState = dsInactive;

    std::vector<std::unique_ptr<TArField>> FFields;
    QHash<QString, int> FFieldIndex; // lower-case name -> index

    std::vector<std::unique_ptr<TArRecord>> FRows; // all rows, in sort order
    std::unique_ptr<TArRowStore> FStore;           // the raw rows of the current load
    std::vector<TArRecord*> FView;                 // rows passing the filters
    int FCurrent = -1;
    bool FBof = true, FEof = true;
    quint64 FNextSerial = 1;
    quint64 FLoadSerial = 1; // first serial of the rows of the current load

    TArRecord* FFilterRecord = nullptr;
    std::vector<QVariant> FOldValues; // of the row being edited
    bool FModified = false;
    int FEditReturn = -1; // row to go back to when an insert is cancelled
    TArField* FChangingField = nullptr;

    int FDisableCount = 0;
    bool FPendingReset = false;

    bool FFiltered = false;
    std::function<bool(TArDataSet&)> FOnFilterRecord;
    QString FFilterText;
    std::unique_ptr<TArFilterExpr> FFilterExpr;
    QString FKeyword;
    QByteArray FKeywordKey; // lower-case UTF-8
    // The keyword search of the loaded rows, set up on the first keyword search: an entry
    // for each row of the load (by LoadIndex). A raw row is searched where it lies in the
    // row store; only the cells whose text is not their own bytes have their lower-case
    // text written out here, '\0' after each (a row decoded before the search has its whole
    // text, '\0' after it).
    struct TSearchSpan // entries whose raw rows follow one another in memory
    {
        const char* Begin;
        const char* End;
        int First, Count;
        bool Wide;
    };
    QByteArray FSearchBlob;
    std::vector<qsizetype> FSearchOffsets; // start of each entry's text, plus the end
    std::vector<const char*> FSearchRaw;   // each entry's raw row (null: decoded)
    std::vector<TSearchSpan> FSearchSpans;
    std::unique_ptr<TArSearchCells> FSearchCells;
    // Rows of the load (LoadIndex below this); rows a load appends later raise it, and the
    // next keyword search takes them in.
    int FLoadedRows = 0;
    bool FSearchBuilt = false;
    std::vector<char> FKeywordHits; // per entry: contains the keyword

    QStringList FSortFields;
    bool FSortAscending = true;

    QString FUpdateTable;
    QStringList FKeyFields;
    QStringList FTableKeys;
    QStringList FTableColumns; // lower case
    QString FAutoIncColumn;
    QStringList FNeedValueColumns; // NOT NULL without a default, lower case
    bool FTableInfoRead = false;
    QString FInsertSQL, FModifySQL, FDeleteSQL;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> FUpdateHandlers;

    TColumnChooser FChooseAhead;
    std::unique_ptr<TColumnsAhead> FAhead; // of the rows of the current load

    bool FProgressive = false;
    TArProgressiveOptions FProgressiveOptions;
    std::shared_ptr<TBackgroundLoad> FLoad; // the running background load
    std::unique_ptr<EDatabaseError> FLoadError;
    TArBookmark FPendingBookmark;
    const TArRecord* FPendingFrom = nullptr; // the current row when the bookmark was left
};
