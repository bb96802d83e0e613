#pragma once
// The transaction guard every save of business data stands on: auto-commit off and a
// transaction started on construction; rolled back on destruction unless committed; auto-commit
// back on whatever happens. Move-only, so a save routine can hand it on but never copy it.

#include <QSqlDatabase>

class TArTransaction
{
public:
    // On the main connection unless another is given; a closed connection is opened first
    // (with the database module's after-connect step for the main one).
    explicit TArTransaction(QSqlDatabase* con = nullptr);
    ~TArTransaction();

    TArTransaction(TArTransaction&& other) noexcept;
    TArTransaction& operator=(TArTransaction&& other) noexcept;
    TArTransaction(const TArTransaction&) = delete;
    TArTransaction& operator=(const TArTransaction&) = delete;

    // Throws EDatabaseError when the server refuses the commit; the guard then rolls back.
    void Commit();
    void Rollback() noexcept;
    bool Active() const { return FActive; }
    QSqlDatabase& Database() { return FDB; }

private:
    void Finish(const char* statement) noexcept;

    QSqlDatabase FDB;
    bool FActive = false;
};
