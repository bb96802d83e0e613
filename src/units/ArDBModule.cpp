/*
 * Holds the program's main MySQL connection behind the global ArDB() and loads and saves its login
 * in setting.ini beside the executable. Also runs single-row queries with typed conversion and
 * turns exceptions into user warnings. Connect and ConnectTo open through OpenConnection; on the
 * main connection only, they then refresh a server clock that a one-second timer advances locally.
 * TranslateDBError is where a lost server leads at once to a reconnect and a new AfterConnect. A
 * TArDB must exist before ExecSQL or TranslateDBError is used without an explicit connection.
 */
#include "ArDBModule.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace {
TArDB* gArDB = nullptr;
const QString kMainConnection = QStringLiteral("sorvana_main");
} // namespace

TArDB* ArDB() { return gArDB; }

TArDB::TArDB(QObject* parent) : QObject(parent)
{
    FDBCon = QSqlDatabase::addDatabase(QLatin1String(kDriverName), kMainConnection);
    FDBCon.setPort(kDefaultPort);
    FServerTime = QDateTime::currentDateTime();
    FSettingFile = QDir(QCoreApplication::applicationDirPath()).filePath("setting.ini");
    FTimer = new QTimer(this);
    FTimer->setInterval(1000);
    // Between RefreshServerTime calls the clock is only advanced locally, so it drifts from the
    // server by the timer's lag.
    connect(FTimer, &QTimer::timeout, this, [this] { FServerTime = FServerTime.addSecs(1); });
    FTimer->start();
    // The last constructed instance becomes the global one; the destructor clears it only if it is
    // still this instance.
    gArDB = this;
}

TArDB::~TArDB()
{
    if (gArDB == this) gArDB = nullptr;
    if (FDBCon.isOpen()) FDBCon.close();
    // The handle is dropped before removeDatabase, because Qt warns and keeps the connection while
    // a QSqlDatabase copy is still alive.
    FDBCon = QSqlDatabase();
    QSqlDatabase::removeDatabase(kMainConnection);
}

bool TArDB::Connected(QSqlDatabase* con) const
{
    return con ? con->isOpen() : FDBCon.isOpen();
}

bool TArDB::LoadSetting(const QString& section, QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    // The default port is set first, so a missing file or a missing "port" key leaves the default
    // in place.
    db.setPort(kDefaultPort);
    TIniFile ini(FSettingFile);
    if (!ini.Exists()) return false;
    db.setHostName(ini.ReadString(section, "server"));
    db.setUserName(ini.ReadString(section, "username"));
    db.setPassword(QString::fromUtf8(InvertBytes(ini.ReadBytes(section, "password"))));
    db.setDatabaseName(ini.ReadString(section, "databasename"));
    db.setPort(ini.ReadInteger(section, "port", kDefaultPort));
    // Succeeds only when the file exists and names a database; the other values may still be
    // empty.
    return !db.databaseName().isEmpty();
}

void TArDB::SaveSetting(const QString& fileName, const QString& section, QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    TIniFile ini(fileName.isEmpty() ? FSettingFile : fileName);
    ini.WriteString(section, "server", db.hostName());
    ini.WriteString(section, "username", db.userName());
    ini.WriteBytes(section, "password", InvertBytes(db.password().toUtf8()));
    ini.WriteString(section, "databasename", db.databaseName());
    // A port of 0 or less is saved as the default port.
    ini.WriteInteger(section, "port", db.port() > 0 ? db.port() : kDefaultPort);
    ini.UpdateFile();
}

void TArDB::DoAfterConnect(QSqlDatabase& db)
{
    // Other connections get neither a server time refresh nor AfterConnect.
    if (&db != &FDBCon) return;
    RefreshServerTime(&db);
    emit AfterConnect();
}

bool TArDB::Connect(QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    // An already open connection returns true without running AfterConnect again.
    if (db.isOpen()) return true;
    OpenConnection(db);
    DoAfterConnect(db);
    return db.isOpen();
}

bool TArDB::ConnectTo(const QString& host, const QString& user, const QString& password,
                      const QString& database, int port, QSqlDatabase* con)
{
    QSqlDatabase& db = Con(con);
    // Closing first makes OpenConnection apply the new login instead of returning early on the old
    // session.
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

QVariant DefaultOfCode(int code)
{
    switch (code) {
    case vcString: return QString();
    case vcSmallInt: case vcInteger: case vcWord: case vcLargeInt:
    case vcFloat: case vcCurrency: return 0;
    case vcDate: case vcTime: case vcDateTime: return DateTimeZero();
    case vcBoolean: return false;
    default: return QVariant();
    }
}

QVariant ConvertByCode(const QVariant& value, int code)
{
    // Codes outside the known set pass the value through unchanged, Null included.
    if (code != vcString && code != vcBoolean && code != vcSmallInt && code != vcInteger &&
        code != vcWord && code != vcLargeInt && code != vcFloat && code != vcCurrency &&
        code != vcDate && code != vcTime && code != vcDateTime)
        return value; // the column's own value; Null stays Null
    // Null becomes the code's default: empty text, 0, false or DateTimeZero.
    if (value.isNull()) return DefaultOfCode(code);
    switch (code) {
    case vcString: return value.toString();
    case vcBoolean: return value.toBool();
    case vcSmallInt: case vcInteger: case vcWord: case vcLargeInt: return value.toInt();
    case vcFloat: case vcCurrency: return value.toDouble();
    default: break;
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
    // For example, "13:45:07" gives DateTimeZero's date at 13:45:07. Other text is tried as ISO
    // date-time and then as "yyyy-MM-dd HH:mm:ss".
    if (t.isValid()) return QDateTime(DateTimeZero().date(), t);
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.isValid() ? dt : DateTimeZero();
}

bool TArDB::GetValue(const QString& sql, int code, QVariant& value, QSqlDatabase* con)
{
    // When no row comes back, value keeps the code's default and the result is false; SQL errors
    // throw.
    value = DefaultOfCode(code);
    QSqlDatabase& db = Con(con);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql);
    if (!query.next()) return false;
    const QSqlRecord record = query.record();
    // Only the first row is read. One column gives a scalar, and several give a list converted
    // with the same code; for example, "select 1, 2" with vcInteger gives [1, 2].
    if (record.count() == 1) {
        value = ConvertByCode(query.value(0), code);
    } else {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i) row.append(ConvertByCode(query.value(i), code));
        value = row;
    }
    return true;
}

QVariant TArDB::GetValue(const QString& sql, int code, QSqlDatabase* con)
{
    QVariant value;
    GetValue(sql, code, value, con);
    return value;
}

QDateTime TArDB::RefreshServerTime(QSqlDatabase* con)
{
    FServerTime = GetValue(QStringLiteral("select current_timestamp"), vcDateTime, con).toDateTime();
    return FServerTime;
}

bool ExecSQL(const QString& sql, QSqlDatabase* con)
{
    // Returns false without executing when there is neither a main module nor a given connection,
    // or when the connection is invalid. SQL errors throw.
    if (!gArDB && !con) return false;
    QSqlDatabase& db = con ? *con : gArDB->FDBCon;
    if (!db.isValid()) return false;
    ExecOn(db, sql);
    return true;
}

bool TranslateDBError(QObject* sender, const std::exception& error, QSqlDatabase* con)
{
    Q_UNUSED(sender);
    const auto* dbError = dynamic_cast<const EDatabaseError*>(&error);
    if (!dbError) return false;
    const QString crlf = QStringLiteral("\r\n");
    const QString message = dbError->Message();
    QString text;
    // Well-known MySQL numbers get their own text: 1048 is a null in a NOT NULL column, 1062 a
    // duplicate key, 1451 a row still referenced by a foreign key, and 2002/2003 a failed connect.
    // Every other number shows the server message, and the number is added unless it is 0.
    switch (dbError->Number()) {
    case 18: case 2002: case 2003:
        text = QStringLiteral("Tidak dapat terkonesi dengan database");
        break;
    case 1048:
        text = QStringLiteral("Data masih kosong") + crlf + QStringLiteral("Pesan : ") + message;
        break;
    case 1062:
        text = QStringLiteral("Terjadi duplikasi data") + crlf + QStringLiteral("Pesan : ") + message;
        break;
    case 1451:
        text = QStringLiteral("Data tidak dapat dihapus karena sudah digunakan dalam proses");
        break;
    case 2006: case 2013: {
        // The server went away (or restarted): reconnect at once; if that fails the
        // connection stays closed and the next dataset opened on it tries again.
        QSqlDatabase* db = con ? con : (gArDB ? &gArDB->FDBCon : nullptr);
        if (db) {
            try {
                ReopenConnection(*db);
                // As in DoAfterConnect, only the main connection refreshes the server time and
                // emits AfterConnect.
                if (gArDB && db == &gArDB->FDBCon) {
                    gArDB->RefreshServerTime(db);
                    emit gArDB->AfterConnect();
                }
            } catch (const std::exception&) {
                db->close();
            }
        }
        text = QStringLiteral("Database terputus, sedang mencoba koneksi ulang");
        break;
    }
    case 0:
        text = QStringLiteral("Terjadi kesalahan ") + crlf + QStringLiteral("Pesan : ") + message;
        break;
    default:
        text = QStringLiteral("Terjadi kesalahan ") + crlf + QStringLiteral("Pesan : ") + message +
               crlf + QStringLiteral("Kode : ") + QString::number(dbError->Number());
    }
    MessageService()->Warning(text);
    // True means the error was an EDatabaseError and the user has already been warned.
    return true;
}

void ReportException(QObject* sender, const std::exception& error)
{
    // EAbort stays silent. Database errors get the translated text, other Exceptions their own
    // message, and anything else what() decoded from the local 8-bit encoding.
    if (dynamic_cast<const EAbort*>(&error)) return;
    if (TranslateDBError(sender, error)) return;
    if (const auto* e = dynamic_cast<const Exception*>(&error)) {
        MessageService()->Warning(e->Message());
        return;
    }
    MessageService()->Warning(QString::fromLocal8Bit(error.what()));
}
