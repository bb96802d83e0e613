/*
 * Holds the program's single main connection and the settings, connect and query routines that
 * every screen goes through. The constructor registers the instance in gArDB, which is what
 * ArDB(), ExecSQL and the reopen hook read, and the destructor clears it again. Connection details
 * come from an INI file through LoadSetting and go back through SaveSetting, and then Connect,
 * ConnectTo or Reconnect open the connection. Each successful open of the main connection goes
 * through DoAfterConnect, which reloads the server clock and emits AfterConnect. Between reloads a
 * one-second timer moves the clock forward.
 */
#include "ArDBModule.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace {
// Set only by the constructor and cleared only by the destructor of that same instance, so ArDB()
// and ExecSQL see nullptr outside a module's lifetime.
TArDB* gArDB = nullptr;
const QString kMainConnection = QStringLiteral("sorvana_main");

// The hook given to SetReopenHook. It reopens a connection only when a module exists and the
// connection is the main one, and returns false for any other connection so the caller handles it.
bool ReopenMain(QSqlDatabase& db)
{
    if (!gArDB || db.connectionName() != kMainConnection) return false;
    gArDB->Reconnect();
    return true;
}
} // namespace

TArDB* ArDB()
{
    return gArDB;
}

TArDB::TArDB(QObject* parent) : QObject(parent)
{
    // The connection is registered under a fixed name, so only one module can hold it at a time.
    // The destructor removes it by the same name.
    FDBCon = QSqlDatabase::addDatabase(QLatin1String(kDriverName), kMainConnection);
    FDBCon.setPort(kDefaultPort);
    FServerTime = QDateTime::currentDateTime();
    FLocations = TLocations::ForProgram(QCoreApplication::applicationDirPath());
    FTimer = new QTimer(this);
    FTimer->setInterval(1000);
    // Between server reads the clock is estimated by adding one second per tick to the last value
    // read. RefreshServerTime replaces the estimate on every connect.
    connect(FTimer, &QTimer::timeout, this, [this] { FServerTime = FServerTime.addSecs(1); });
    FTimer->start();
    gArDB = this;
    SetReopenHook(&ReopenMain);
}

TArDB::~TArDB()
{
    // A second module destroyed after a newer one was registered leaves the newer one's global and
    // hook in place.
    if (gArDB == this) {
        gArDB = nullptr;
        SetReopenHook(nullptr);
    }
    if (FDBCon.isOpen()) FDBCon.close();
    // The member is reset to an empty handle before removeDatabase, so no QSqlDatabase copy in
    // this object still refers to the named connection when it is removed.
    FDBCon = QSqlDatabase();
    QSqlDatabase::removeDatabase(kMainConnection);
}

bool TArDB::Connected(QSqlDatabase* con) const
{
    return con ? con->isOpen() : FDBCon.isOpen();
}

QString TArDB::SettingFile() const
{
    // A file set through SetSettingFile wins. An empty name falls back to the file TLocations
    // names.
    return FSettingFile.isEmpty() ? FLocations.SettingFile() : FSettingFile;
}

TIniFile TArDB::Settings() const
{
    TIniFile ini(SettingFile());
    // Only the default file gets the system file as a fallback and may create its folder. A file
    // that was set explicitly is read alone.
    if (FSettingFile.isEmpty()) {
        ini.SetFallback(FLocations.SystemSettingFile());
        ini.SetCreateFolder(true);
    }
    return ini;
}

QString TArDB::DefaultBackupFolder() const
{
    // Order of choice: the folder set explicitly, then the folder of a settings file that was set,
    // then the folder TLocations gives.
    if (!FBackupFolder.isEmpty()) return FBackupFolder;
    if (!FSettingFile.isEmpty()) return QFileInfo(FSettingFile).absolutePath();
    return FLocations.BackupDir();
}

bool TArDB::LoadSetting(const QString& section, QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    // The port is reset before the file check, so a missing file still leaves the default port
    // rather than a previous one.
    db.setPort(kDefaultPort);
    const TIniFile ini = Settings();
    if (!ini.Exists()) return false;
    db.setHostName(ini.ReadString(section, "server"));
    db.setUserName(ini.ReadString(section, "username"));
    // The password is stored as bytes passed through InvertBytes, and the same transform is
    // applied in SaveSetting.
    db.setPassword(QString::fromUtf8(InvertBytes(ini.ReadBytes(section, "password"))));
    db.setDatabaseName(ini.ReadString(section, "databasename"));
    db.setPort(ini.ReadInteger(section, "port", kDefaultPort));
    // The host and user are applied even when this returns false. A section without a database
    // name counts as not loaded.
    return !db.databaseName().isEmpty();
}

void TArDB::SaveSetting(const QString& fileName, const QString& section, QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    TIniFile ini = fileName.isEmpty() ? Settings() : TIniFile(fileName);
    ini.WriteString(section, "server", db.hostName());
    ini.WriteString(section, "username", db.userName());
    ini.WriteBytes(section, "password", InvertBytes(db.password().toUtf8()));
    ini.WriteString(section, "databasename", db.databaseName());
    // A port of zero or less, for example one never set, is written as kDefaultPort.
    ini.WriteInteger(section, "port", db.port() > 0 ? db.port() : kDefaultPort);
    ini.UpdateFile();
}

void TArDB::DoAfterConnect(QSqlDatabase& db)
{
    // Connections other than the main one are matched by name and skip both the clock refresh and
    // the signal.
    if (db.connectionName() != FDBCon.connectionName()) return;
    RefreshServerTime(&db);
    emit AfterConnect();
}

bool TArDB::Connect(QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    // An open connection returns at once, without running the after-connect step again.
    if (db.isOpen()) return true;
    OpenConnection(db);
    DoAfterConnect(db);
    return db.isOpen();
}

void TArDB::Reconnect()
{
    // The connection is closed first, so a half-broken handle is never reused and the open starts
    // fresh.
    FDBCon.close();
    try {
        OpenConnection(FDBCon);
    } catch (const EDatabaseError& e) {
        if (IsConnectFailure(e.Number()) || IsConnectionLost(e.Number()))
            throw EDatabaseError(2006, e.Message(), e.Statement());
        throw;
    }
    DoAfterConnect(FDBCon);
}

bool TArDB::CheckConnection()
{
    // Without a valid handle or a database name there is nothing to reconnect to, so no attempt is
    // made.
    if (!FDBCon.isValid() || FDBCon.databaseName().isEmpty()) return false;
    if (FDBCon.isOpen()) {
        // Inside a transaction the connection is busy with the user's own work.
        if (InTransaction(FDBCon)) return true;
        QSqlQuery query(FDBCon);
        // A trivial query is the probe. If it fails, the connection is treated as lost and closed
        // before the reconnect below.
        if (query.exec(QStringLiteral("SELECT 1"))) return true;
        CloseLostConnection(FDBCon);
    }
    // A server that went away quietly must not hold the window for long.
    const QString options = FDBCon.connectOptions();
    // The caller's connect options are saved and restored afterwards, so the two-second timeout
    // applies only to this attempt.
    FDBCon.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2"));
    try {
        Reconnect();
    } catch (const std::exception&) {
        FDBCon.close();
    }
    FDBCon.setConnectOptions(options);
    return FDBCon.isOpen();
}

bool TArDB::ConnectTo(const QString& host, const QString& user, const QString& password,
                      const QString& database, int port, QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    // Closing first means the new host, port and credentials take effect even if the connection
    // was open.
    db.close();
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setDatabaseName(database);
    OpenConnection(db);
    DoAfterConnect(db);
    return db.isOpen();
}

// Numeric codes default to 0, date and time codes to DateTimeZero(), and string and boolean codes
// to an empty string and false. vcVariant and unknown codes give an invalid QVariant.
QVariant DefaultOfCode(int code)
{
    switch (code) {
    case vcString:
        return QString();
    case vcSmallInt:
    case vcInteger:
    case vcWord:
    case vcLargeInt:
    case vcFloat:
    case vcCurrency:
        return 0;
    case vcDate:
    case vcTime:
    case vcDateTime:
        return DateTimeZero();
    case vcBoolean:
        return false;
    default:
        return QVariant();
    }
}

QVariant ConvertByCode(const QVariant& value, int code)
{
    // Codes outside the known set, vcVariant among them, pass the value through untouched.
    if (code != vcString && code != vcBoolean && code != vcSmallInt && code != vcInteger &&
        code != vcWord && code != vcLargeInt && code != vcFloat && code != vcCurrency &&
        code != vcDate && code != vcTime && code != vcDateTime)
        return value; // the column's own value; Null stays Null
    // A null column becomes the code's default, so a NULL in an integer column reads as 0.
    if (value.isNull()) return DefaultOfCode(code);
    switch (code) {
    case vcString:
        return value.toString();
    case vcBoolean:
        return value.toBool();
    case vcSmallInt:
    case vcInteger:
    case vcWord:
    case vcLargeInt:
        // All four integer codes convert through toInt, vcLargeInt included.
        return value.toInt();
    case vcFloat:
    case vcCurrency:
        return value.toDouble();
    default:
        break;
    }
    // Date and time codes.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? dt : DateTimeZero();
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : DateTimeZero();
    }
    const QString text = value.toString();
    // TIME columns arrive as text such as "13:45:07".
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    // A time-only value gets the date of DateTimeZero(). For example, "13:45:07" becomes that date
    // at 13:45:07.
    if (t.isValid()) return QDateTime(DateTimeZero().date(), t);
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    // ISO text is tried first, then the space-separated "yyyy-MM-dd HH:mm:ss" form, and anything
    // unparsed gives DateTimeZero().
    if (!dt.isValid()) dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.isValid() ? dt : DateTimeZero();
}

bool TArDB::GetValue(const QString& sql, int code, QVariant& value, QSqlDatabase* con)
{
    return GetValue(sql, code, QVariantList(), value, con);
}

QVariant TArDB::GetValue(const QString& sql, int code, QSqlDatabase* con)
{
    QVariant value;
    GetValue(sql, code, QVariantList(), value, con);
    return value;
}

QVariant TArDB::GetValue(const QString& sql, int code, const QVariantList& values,
                         QSqlDatabase* con)
{
    QVariant value;
    GetValue(sql, code, values, value, con);
    return value;
}

bool TArDB::GetValue(const QString& sql, int code, const QVariantList& values, QVariant& value,
                     QSqlDatabase* con)
{
    // The default is set before the query runs, so a false return (no row) leaves the code's
    // default in value.
    value = DefaultOfCode(code);
    QSqlDatabase& db = Con(con);
    return RunRead(db, [&]() -> bool {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (values.isEmpty()) {
            // Without values the text is run directly. With values it is prepared and each entry
            // is bound by position to the "?" markers.
            if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, db);
        } else {
            if (!query.prepare(sql)) RaiseDBError(query.lastError(), sql, db);
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values[i]);
            if (!query.exec()) RaiseDBError(query.lastError(), sql, db);
        }
        if (!query.next()) return false;
        const QSqlRecord record = query.record();
        // One column gives a single converted value. Several columns give a QVariantList, with
        // every column converted by the same code.
        if (record.count() == 1) {
            value = ConvertByCode(query.value(0), code);
        } else {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row.append(ConvertByCode(query.value(i), code));
            value = row;
        }
        return true;
    });
}

QDateTime TArDB::RefreshServerTime(QSqlDatabase* con)
{
    // When there is no row, the vcDateTime default becomes the new clock value.
    FServerTime =
        GetValue(QStringLiteral("select current_timestamp"), vcDateTime, con).toDateTime();
    return FServerTime;
}

bool ExecSQL(const QString& sql, QSqlDatabase* con)
{
    return ExecSQL(sql, QVariantList(), con);
}

bool ExecSQL(const TArStatement& statement, QSqlDatabase* con)
{
    // An empty statement is skipped and reported as false, without touching the connection.
    if (statement.IsEmpty()) return false;
    return ExecSQL(statement.SQL, statement.Values, con);
}

bool ExecSQL(const QString& sql, const QVariantList& values, QSqlDatabase* con)
{
    // False is returned only when no connection can be found or the handle is invalid. Errors
    // raised inside ExecOn are not caught here.
    if (!gArDB && !con) return false;
    QSqlDatabase& db = con ? *con : gArDB->FDBCon;
    if (!db.isValid()) return false;
    // A write is never sent twice: after a lost connection nobody knows whether it ran.
    if (values.isEmpty())
        ExecOn(db, sql);
    else
        ExecOn(db, sql, values);
    return true;
}

QString DBErrorText(const std::exception& error)
{
    // Only EDatabaseError is translated. Any other exception type gives an empty text, which
    // TranslateDBError uses to show nothing.
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    if (!dbError) return QString();
    const QString crlf = QStringLiteral("\r\n");
    QString message = dbError->Message().trimmed();
    // Message fallback order: the error's own trimmed text, then a description of its statement,
    // then a fixed generic sentence.
    if (message.isEmpty()) message = DescribeStatement(dbError->Statement());
    if (message.isEmpty()) message = QStringLiteral("Perintah ke database gagal");
    const int number = dbError->Number();
    // Lost and failed connections are checked before the number switch and replace the server
    // message with a fixed sentence.
    if (IsConnectionLost(number))
        return QStringLiteral("Database terputus, sedang mencoba koneksi ulang");
    if (IsConnectFailure(number)) return QStringLiteral("Tidak dapat terkonesi dengan database");
    switch (number) {
    case 1048:
        return QStringLiteral("Data masih kosong") + crlf + QStringLiteral("Pesan : ") + message;
    case 1062:
        return QStringLiteral("Terjadi duplikasi data") + crlf + QStringLiteral("Pesan : ") +
               message;
    case 1451:
        return QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses");
    // Number 0 omits the code line that every other unlisted number gets appended.
    case 0:
        return QStringLiteral("Terjadi kesalahan ") + crlf + QStringLiteral("Pesan : ") + message;
    default:
        return QStringLiteral("Terjadi kesalahan ") + crlf + QStringLiteral("Pesan : ") + message +
               crlf + QStringLiteral("Kode : ") + QString::number(number);
    }
}

bool TranslateDBError(QObject* sender, const std::exception& error, QSqlDatabase* con)
{
    Q_UNUSED(sender);
    Q_UNUSED(con);
    const QString text = DBErrorText(error);
    // The returned flag says whether a warning was shown, so the caller can handle non-database
    // errors another way.
    if (text.isEmpty()) return false;
    MessageService()->Warning(text);
    return true;
}
