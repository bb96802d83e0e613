// Progressive loading of a TArDataSet: the first rows before Open returns, the rest read by a
// worker thread on a connection of its own and handed to the dataset's thread in chunks.
//
// The worker owns its connection (cloned by name, opened, used and removed in the worker) and
// the row store its rows are written into; the dataset's thread only ever touches what the
// worker has handed over under the lock. Cancelling shuts the worker's socket down
// (mariadb_cancel) so that a read waiting for the server returns at once, then joins the
// worker; the row store then passes to the dataset, whose rows point into it.

#include "ArConnection.h"
#include "ArDataFilter.h"
#include "ArDataRecord.h"
#include "ArDataSet.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <mysql.h>
#include <thread>

namespace {
std::atomic<int> gRunningLoads{0};
std::atomic<int> gLoadNumber{0};

} // namespace

struct TArDataSet::TBackgroundLoad
{
    // Set before the worker starts, read-only afterwards.
    QString Source; // the dataset's connection, cloned by the worker
    QString SQL;
    QVariantList Params;
    TArProgressiveOptions Options;
    std::atomic<bool> Cancelled{false};
    std::thread Thread;

    std::mutex Lock;
    std::condition_variable Changed;
    // Under Lock.
    void* Handle = nullptr; // the worker's connection while it reads, for cancelling
    std::vector<TLoadedField> Fields;
    std::deque<TRows> Chunks;
    bool Delivered = false; // a chunk was handed over: a failure is no longer read again
    bool AllRead = false;   // the last rows are among the chunks
    bool Done = false;      // the worker has ended (every row read, failed or cancelled)
    bool Fallback = false;  // the statement cannot be read natively: load it completely
    std::unique_ptr<EDatabaseError> Error;
    bool WakePosted = false; // the dataset's thread has been asked to take the chunks

    // The worker's alone while it runs; the dataset's once it has ended.
    TArRowStore Store;
};

int TArDataSet::RunningBackgroundLoads()
{
    return gRunningLoads.load();
}

bool TArDataSet::StartProgressive(QSqlDatabase& db)
{
    // A sort needs every row before the first can be shown; a transaction's own changes are
    // seen by its connection alone.
    if (!FProgressive || !NativeLoading() || !FSortFields.isEmpty() || InTransaction(db) ||
        db.driverName() != QLatin1String(kDriverName))
        return false;
    auto load = std::make_shared<TBackgroundLoad>();
    load->Source = db.connectionName();
    load->SQL = FSQL;
    load->Params = FParams;
    load->Options = FProgressiveOptions;
    load->Options.FirstRows = qMax(1, load->Options.FirstRows);
    load->Options.ChunkRows = qMax(1, load->Options.ChunkRows);
    ++gRunningLoads;
    load->Thread = std::thread(&TArDataSet::RunBackground, load, this);

    bool done = false, failed = false;
    TRows first;
    std::vector<TLoadedField> fields;
    {
        std::unique_lock<std::mutex> lock(load->Lock);
        load->Changed.wait(lock,
                           [&] { return load->Done || load->AllRead || !load->Chunks.empty(); });
        if (!load->Chunks.empty()) {
            first = std::move(load->Chunks.front());
            load->Chunks.pop_front();
        }
        fields = load->Fields;
        done = (load->Done || load->AllRead) && load->Chunks.empty();
        failed = load->Done && load->Error;
    }
    if (first.empty() && done) {
        load->Thread.join();
        --gRunningLoads;
        if (load->Fallback) return false;
        if (load->Error) throw EDatabaseError(*load->Error);
    }
    // The old rows go only now, with the first rows in hand (as a complete load does).
    const quint64 firstSerial = FNextSerial;
    for (size_t i = 0; i < first.size(); ++i) {
        first[i]->Serial = FNextSerial++;
        first[i]->LoadIndex = int(i);
    }
    // The later rows' store passes to the dataset when the load ends (EndLoad).
    ReplaceRows(first, std::make_unique<TArRowStore>(), firstSerial, fields);
    FLoad = load;
    // A read that already failed after the first rows ends as any failed background read:
    // with LoadFinished from the event loop (the worker has asked for it).
    if (done && !failed) EndLoad(*load);
    return true;
}

void TArDataSet::RunBackground(std::shared_ptr<TBackgroundLoad> load, TArDataSet* target)
{
    // Asks the dataset's thread to take the chunks (once until it has); under the lock.
    const auto wake = [&] {
        if (load->WakePosted || load->Cancelled) return;
        load->WakePosted = true;
        std::weak_ptr<TBackgroundLoad> weak = load;
        QMetaObject::invokeMethod(
            target,
            [target, weak] {
                if (const std::shared_ptr<TBackgroundLoad> running = weak.lock())
                    target->TakeChunks(running.get());
            },
            Qt::QueuedConnection);
    };
    const QString name = QStringLiteral("ar_progressive_%1").arg(++gLoadNumber);
    std::unique_ptr<EDatabaseError> error;
    bool fallback = false;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(load->Source, name);
        CopyNodePlace(load->Source, name);
        const auto read = [&] {
            EnsureOpen(db);
            void* handle = NativeHandle(db);
            const QString statement = !handle || load->Params.isEmpty()
                                          ? load->SQL
                                          : InlineParams(handle, load->SQL, load->Params);
            if (!handle || statement.isEmpty()) {
                fallback = true;
                return;
            }
            {
                const std::lock_guard<std::mutex> lock(load->Lock);
                if (load->Cancelled) return;
                load->Handle = handle;
            }
            TNativeReader reader(handle, statement, load->SQL);
            {
                const std::lock_guard<std::mutex> lock(load->Lock);
                load->Fields = reader.Fields();
            }
            TRows pending;
            bool first = true;
            QElapsedTimer since;
            since.start();
            for (;;) {
                if (load->Cancelled) return;
                std::unique_ptr<TArRecord> record;
                try {
                    record = reader.Next(load->Store);
                } catch (const EDatabaseError&) {
                    // Once rows are shown, every row read before the failure joins them.
                    const std::lock_guard<std::mutex> lock(load->Lock);
                    if (load->Delivered && !pending.empty())
                        load->Chunks.push_back(std::move(pending));
                    throw;
                }
                const bool end = !record;
                if (record) pending.push_back(std::move(record));
                const size_t count = pending.size();
                const bool flush = end || (first ? count >= size_t(load->Options.FirstRows)
                                                 : count >= size_t(load->Options.ChunkRows) ||
                                                       ((count & 63) == 0 && count > 0 &&
                                                        since.elapsed() >= load->Options.ChunkMs));
                if (flush && (count > 0 || end)) {
                    const std::lock_guard<std::mutex> lock(load->Lock);
                    if (count > 0) {
                        load->Chunks.push_back(std::move(pending));
                        load->Delivered = true;
                    }
                    // With the last rows: a result that fits the first rows is complete
                    // when Open returns.
                    load->AllRead = end;
                    wake();
                    load->Changed.notify_all();
                    pending = TRows();
                    first = false;
                    since.restart();
                }
                if (end) return;
            }
        };
        try {
            try {
                read();
            } catch (const EDatabaseError& e) {
                bool delivered = false;
                {
                    const std::lock_guard<std::mutex> lock(load->Lock);
                    delivered = load->Delivered;
                    load->Handle = nullptr;
                }
                // As RunRead does: a connection lost before anything was shown is read once
                // more on a new one.
                if (load->Cancelled || delivered || !IsConnectionLost(e.Number())) throw;
                CloseLostConnection(db);
                read();
            }
        } catch (const EDatabaseError& e) {
            // Unreachable server: the words of a lost connection, as the main connection's
            // reconnection gives them.
            const int number = IsConnectFailure(e.Number()) ? 2006 : e.Number();
            error = std::make_unique<EDatabaseError>(number, e.Message(), e.Statement());
        } catch (const std::exception& e) {
            error =
                std::make_unique<EDatabaseError>(0, QString::fromLocal8Bit(e.what()), load->SQL);
        }
        {
            const std::lock_guard<std::mutex> lock(load->Lock);
            load->Handle = nullptr;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    DropNodePlace(name);
    const std::lock_guard<std::mutex> lock(load->Lock);
    load->Done = true;
    load->Fallback = fallback;
    if (!load->Cancelled) load->Error = std::move(error);
    wake();
    load->Changed.notify_all();
}

void TArDataSet::TakeChunks(TBackgroundLoad* which)
{
    if (!FLoad || FLoad.get() != which) return; // a load stopped since
    const std::shared_ptr<TBackgroundLoad> load = FLoad;
    std::deque<TRows> chunks;
    bool done = false;
    {
        const std::lock_guard<std::mutex> lock(load->Lock);
        chunks.swap(load->Chunks);
        load->WakePosted = false;
        done = load->Done || load->AllRead;
    }
    const int before = FLoadedRows;
    for (TRows& rows : chunks) {
        AppendLoaded(rows);
        if (FLoad != load) return; // a handler of the new rows stopped the load
    }
    if (done) EndLoad(*load);
    if (FLoadedRows != before) emit LoadProgress(FLoadedRows);
    if (done) emit LoadFinished();
}

void TArDataSet::EndLoad(TBackgroundLoad& load)
{
    if (load.Thread.joinable()) {
        load.Thread.join();
        --gRunningLoads;
    }
    if (!FStore) FStore = std::make_unique<TArRowStore>();
    FStore->Adopt(load.Store);
    FLoadError = std::move(load.Error);
    FPendingBookmark = TArBookmark();
    FPendingFrom = nullptr;
    if (FLoad.get() == &load) FLoad.reset();
}

void TArDataSet::CancelLoad()
{
    if (!FLoad) return;
    const std::shared_ptr<TBackgroundLoad> load = std::move(FLoad);
    FLoad.reset();
    load->Cancelled = true;
    {
        const std::lock_guard<std::mutex> lock(load->Lock);
        // A read waiting for the server ends at once.
        if (load->Handle) mariadb_cancel(static_cast<MYSQL*>(load->Handle));
    }
    EndLoad(*load);
    FLoadError.reset();
}

bool TArDataSet::WaitForLoad()
{
    while (const std::shared_ptr<TBackgroundLoad> load = FLoad) {
        {
            std::unique_lock<std::mutex> lock(load->Lock);
            load->Changed.wait(
                lock, [&] { return load->Done || load->AllRead || !load->Chunks.empty(); });
        }
        TakeChunks(load.get());
    }
    return !FLoadError;
}

void TArDataSet::AppendLoaded(TRows& rows)
{
    if (rows.empty()) return;
    const size_t firstRow = FRows.size();
    FRows.reserve(FRows.size() + rows.size());
    for (auto& record : rows) {
        record->Serial = FNextSerial++;
        record->LoadIndex = FLoadedRows++;
        FRows.push_back(std::move(record));
    }
    rows.clear();
    // The keyword's hits among the new rows (the search takes in the rows it has not seen).
    if (!FKeywordKey.isEmpty()) FindKeywordHits();
    if (FFilterExpr && FFiltered) FFilterExpr->Bind(*this);
    const int firstView = int(FView.size());
    for (size_t i = firstRow; i < FRows.size(); ++i)
        if (Accepts(FRows[i].get())) FView.push_back(FRows[i].get());
    const int lastView = int(FView.size()) - 1;
    if (lastView < firstView) return;
    if (FDisableCount > 0)
        FPendingReset = true;
    else
        emit RowsAppended(firstView, lastView);
    if (FCurrent < 0) {
        // The first visible row: current, as after an open.
        FCurrent = 0;
        FBof = true;
        FEof = false;
        Notify(&TArDataSet::CurrentChanged);
        Run(AfterScroll, *this);
        return;
    }
    if (FPendingBookmark.IsEmpty()) return;
    if (CurrentRecord() != FPendingFrom || FState != dsBrowse) {
        // Another row was chosen meanwhile: that choice stands.
        FPendingBookmark = TArBookmark();
        return;
    }
    for (int i = firstView; i <= lastView; ++i) {
        const bool found = FPendingBookmark.Key.isEmpty() ? i == FPendingBookmark.Position
                                                          : SameKey(FView[i], FPendingBookmark.Key);
        if (found) {
            FPendingBookmark = TArBookmark();
            MoveTo(i, false, false);
            return;
        }
    }
}

void TArDataSet::GotoBookmarkWhenLoaded(const TArBookmark& bookmark)
{
    if (!Loading() || bookmark.IsEmpty()) return;
    FPendingBookmark = bookmark;
    FPendingFrom = CurrentRecord();
}
