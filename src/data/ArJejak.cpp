/*
 * Keeps this process's audit identity behind one mutex and turns it into the SET statement of
 * session variables that the journal triggers read. It also writes program events to the journal
 * table through bound markers. SetJejakIdentity stores the completed identity, then applies it to
 * the main connection if that is open. Other connections call ApplyJejakSession when they open,
 * and it reads the identity back through JejakIdentity. Empty texts become SQL NULL both in the
 * SET statement and in journal rows.
 */
#include "ArJejak.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "CommonUnit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSqlQuery>

namespace {
// Guards gIdentity and gSet, and is held only while they are read or copied, never during database
// work.
QMutex gLock;
TJejakIdentity gIdentity;
bool gSet = false;

QString ThisProgram()
{
    const QString path =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(path).completeBaseName();
    // When there is no application instance, or the base name is empty, the fixed fallback name is
    // used.
    return name.isEmpty() ? QStringLiteral("sorvana") : name;
}

TJejakIdentity Completed(TJejakIdentity identity)
{
    if (identity.Program.isEmpty()) identity.Program = ThisProgram();
    if (identity.Komputer.isEmpty()) identity.Komputer = ComputerName();
    return identity;
}

QString Literal(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return QStringLiteral("NULL");
    return QuoteSQL(value.toString());
}

QString Number(const QVariant& value)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // A value that does not convert to a whole number, such as the text "abc", becomes NULL rather
    // than 0.
    return value.isNull() || !ok ? QStringLiteral("NULL") : QString::number(number);
}
} // namespace

void SetJejakIdentity(const TJejakIdentity& identity)
{
    {
        // The lock lives only in this inner block, because ApplyJejakSession calls JejakIdentity,
        // which locks gLock again. QMutex is not recursive, so holding the lock across that call
        // would deadlock.
        const QMutexLocker lock(&gLock);
        gIdentity = Completed(identity);
        gSet = true;
    }
    // Only the main connection belongs to this thread for sure; the others take the new
    // identity when they open.
    TArDB* module = ArDB();
    if (module && module->FDBCon.isOpen()) {
        try {
            ApplyJejakSession(module->FDBCon);
        } catch (const EDatabaseError&) {
            // A lost connection sets the variables again when it is opened.
        }
    }
}

TJejakIdentity JejakIdentity()
{
    const QMutexLocker lock(&gLock);
    // Before any SetJejakIdentity, the identity has a null user and terminal, with the program and
    // computer filled in.
    return gSet ? gIdentity : Completed(TJejakIdentity());
}

QString JejakSessionSQL(const TJejakIdentity& identity)
{
    // Quoted as every text of the program is: no value can leave its literal.
    return QStringLiteral("SET @jejak_program=%1, @jejak_iduser=%2, @jejak_uname=%3, "
                          "@jejak_komputer=%4, @jejak_terminal=%5")
        .arg(Literal(identity.Program), Number(identity.IdUser),
             identity.UName.isEmpty() ? QStringLiteral("NULL") : Literal(identity.UName),
             Literal(identity.Komputer), Number(identity.IdTerminal));
}

void ApplyJejakSession(QSqlDatabase& db)
{
    const QString sql = JejakSessionSQL(JejakIdentity());
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql);
}

QString JejakJson(const QVariantMap& values)
{
    if (values.isEmpty()) return QString();
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Compact));
}

void WriteJejak(QSqlDatabase& db, const TJejakEntry& entry)
{
    auto text = [](const QString& value) {
        // An empty text is bound as a null QString variant, so the column gets NULL. An empty
        // JejakJson result lands as NULL the same way, while Tabel and Jenis are bound as they
        // are.
        return value.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(value);
    };
    ExecOn(db,
           QStringLiteral("INSERT INTO jejak (tabel, jenis, kunci, keterangan, sebelum, sesudah) "
                          "VALUES (?, ?, ?, ?, ?, ?)"),
           {entry.Tabel, entry.Jenis, text(entry.Kunci), text(entry.Keterangan),
            text(entry.Sebelum), text(entry.Sesudah)});
}
