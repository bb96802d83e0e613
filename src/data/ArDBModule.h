#pragma once
// The database module: the one connection of the program, the per-workstation connection
// settings in setting.ini, the running estimate of the server clock, and the routines
// through which every screen runs SQL.

#include "ArConnection.h"
#include "ArSQL.h"
#include "IniFile.h"
#include "Locations.h"

#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantList>
#include <exception>

class QTimer;
class TArDataSet;

// Field-type codes of GetValue.
enum TValueCode
{
    vcString = 1,
    vcSmallInt = 2,
    vcInteger = 3,
    vcWord = 4,
    vcBoolean = 5,
    vcFloat = 6,
    vcCurrency = 7,
    vcDate = 9,
    vcTime = 10,
    vcDateTime = 11,
    vcLargeInt = 25,
    vcVariant = 32,
};

inline constexpr int kDefaultPort = 9393;

class TArDB : public QObject
{
    Q_OBJECT
public:
    explicit TArDB(QObject* parent = nullptr);
    ~TArDB() override;

    QSqlDatabase FDBCon; // the main connection
    QTimer* FTimer = nullptr;

    QDateTime ServerTime() const { return FServerTime; }
    void SetServerTime(const QDateTime& value) { FServerTime = value; }
    bool Connected(QSqlDatabase* con = nullptr) const;
    // The server the main connection works on ("10.0.0.6:3307"); empty when it is closed.
    QString ServerInUse() const { return FDBCon.isOpen() ? NodeInUse(FDBCon) : QString(); }

    // The settings file written and read first: the one TLocations names for the program's
    // folder, or the one set (tests use a scratch copy, the nightly backup the
    // workstation's file), which is then read alone.
    QString SettingFile() const;
    void SetSettingFile(const QString& fileName) { FSettingFile = fileName; }
    // The folders settings are looked up in (the program's own unless changed).
    const TLocations& Locations() const { return FLocations; }
    void SetLocations(const TLocations& places) { FLocations = places; }
    // The settings for reading and writing, with the workstation's file below the user's.
    TIniFile Settings() const;
    // The backup folder when the settings name none: the folder of a settings file that was
    // set, else the one TLocations names.
    QString DefaultBackupFolder() const;
    void SetDefaultBackupFolder(const QString& folder) { FBackupFolder = folder; }

    bool LoadSetting(const QString& section, QSqlDatabase* con = nullptr);
    // Into the settings (Settings()) when fileName is empty.
    void SaveSetting(const QString& fileName, const QString& section, QSqlDatabase* con = nullptr);
    bool Connect(QSqlDatabase* con = nullptr);
    bool ConnectTo(const QString& host, const QString& user, const QString& password,
                   const QString& database, int port, QSqlDatabase* con = nullptr);

    // Returns false when there was no row (the value keeps the code's default).
    bool GetValue(const QString& sql, int code, QVariant& value, QSqlDatabase* con = nullptr);
    QVariant GetValue(const QString& sql, int code, QSqlDatabase* con = nullptr);
    // With values bound to the statement's "?" markers in order.
    bool GetValue(const QString& sql, int code, const QVariantList& values, QVariant& value,
                  QSqlDatabase* con = nullptr);
    QVariant GetValue(const QString& sql, int code, const QVariantList& values,
                      QSqlDatabase* con = nullptr);
    QDateTime RefreshServerTime(QSqlDatabase* con = nullptr);

    // Opens the main connection again with the whole after-connect step. A server that
    // cannot be reached is reported as a lost connection (2006), since the program was
    // connected before.
    void Reconnect();
    // The idle check of the main window: a lost main connection is closed, a closed one is
    // tried again (with a short connect timeout). True when connected afterwards.
    bool CheckConnection();

    // The main connection unless another is given.
    QSqlDatabase& Con(QSqlDatabase* con) { return con ? *con : FDBCon; }

signals:
    // After every successful (re)connect of the main connection: session objects that live
    // on the connection (temporary tables) are rebuilt by whoever listens.
    void AfterConnect();

private:
    void DoAfterConnect(QSqlDatabase& db);

    QDateTime FServerTime;
    TLocations FLocations;
    QString FSettingFile;
    QString FBackupFolder;
};

// The one instance; nullptr before it is created and after it is destroyed.
TArDB* ArDB();

// Default of a GetValue code and conversion of one column value by it.
QVariant DefaultOfCode(int code);
QVariant ConvertByCode(const QVariant& value, int code);

// New dataset owned by the caller, opened when sql is not empty; nullptr without a module.
TArDataSet* OpenReadOnlyQuery(const QString& sql, QSqlDatabase* con = nullptr);
TArDataSet* OpenQuery(const QString& sql, QSqlDatabase* con = nullptr);
// The same with values bound to the statement's "?" markers in order.
TArDataSet* OpenReadOnlyQuery(const QString& sql, const QVariantList& values,
                              QSqlDatabase* con = nullptr);
TArDataSet* OpenQuery(const QString& sql, const QVariantList& values, QSqlDatabase* con = nullptr);
// Runs one statement; false when there is no connection. Errors throw EDatabaseError.
bool ExecSQL(const QString& sql, QSqlDatabase* con = nullptr);
bool ExecSQL(const QString& sql, const QVariantList& values, QSqlDatabase* con = nullptr);
bool ExecSQL(const TArStatement& statement, QSqlDatabase* con = nullptr);

// Re-runs the dataset's query keeping the position: 0 by bookmark, 1 by the first field's
// value, 2 to the first row, any other as the refresh left it.
void RefreshDataSet(TArDataSet* dataset, int mode);
// Sorts the loaded rows by a field; a second call on the same field flips the direction.
void ToggleSort(TArDataSet* dataset, const QString& fieldName);

// A database error in Indonesian words, chosen by its MySQL number; empty for other errors.
QString DBErrorText(const std::exception& error);
// Shows DBErrorText as a warning; false (and nothing shown) for other errors. It never
// reconnects: the next statement on a lost connection does (EnsureOpen).
bool TranslateDBError(QObject* sender, const std::exception& error, QSqlDatabase* con = nullptr);
// The application-wide error display (beside the guard, ArGuard.cpp).
void ReportException(QObject* sender, const std::exception& error);
