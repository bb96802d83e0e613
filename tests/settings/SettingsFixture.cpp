#include "SettingsFixture.h"

#include "ArConnection.h"
#include "TestServer.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace settingstest {

QSqlDatabase SchemaDatabase()
{
    const QString name = testsupport::DatabaseNameForThisProgram();
    QSqlDatabase db = testsupport::FreshDatabase(name);
    QFile script(QStringLiteral(SORVANA_SOURCE_DIR "/sql/CreateDatabase.sql"));
    if (!script.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(script.fileName()));
    // The script was written for the lenient mode, as the program runs it.
    testsupport::RunClient(name, QStringLiteral("SET sql_mode='NO_ENGINE_SUBSTITUTION';\n") +
                                     QString::fromUtf8(script.readAll()));
    return db;
}

QStringList Rows(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql);
    QStringList rows;
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i)
            columns << (query.value(i).isNull() ? QStringLiteral("NULL")
                                                : query.value(i).toString());
        rows << columns.join(u'|');
    }
    return rows;
}

void Exec(QSqlDatabase& db, const QString& sql)
{
    ExecOn(db, sql);
}

} // namespace settingstest
