/*
 * Loads the SQL scripts compiled into the program's resources and runs them statement by
 * statement. TStatementReader walks a script once, skipping quoted text and comments, and hands
 * out one statement at a time while updating the caller's delimiter as DELIMITER lines appear.
 * TSQLScript::Execute runs each statement as soon as it is read, and Split collects the statements
 * instead. TableStatements and RoutineCreateSQL use Split to find single CREATE statements in the
 * creation and routine scripts. TLenientSession saves the session's sql_mode and foreign-key
 * setting when constructed and restores them in its destructor.
 */
#include "DBScript.h"

#include "ArDBModule.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

// Resources of a static library are only linked in when something asks for them.
static void InitSqlResources()
{
    // Registers the sql resource file so the ":/sql/..." paths resolve; SQLScript calls this
    // before each read.
    Q_INIT_RESOURCE(sql);
}

namespace {

// Cuts a script into statements, one at a time, so that a DELIMITER line takes effect for
// the statements after it even when a later statement fails.
class TStatementReader
{
public:
    // The reader holds references only: the text and the delimiter must outlive it, and a change
    // made by a DELIMITER line stays visible to the caller afterwards.
    TStatementReader(const QString& text, QString& delimiter) : FText(text), FDelimiter(delimiter)
    {
    }

    bool Next(QString& statement)
    {
        while (FPos < FText.size()) {
            QString piece;
            if (!ReadOne(piece)) return false;
            // Pieces made only of whitespace and comments, such as the newline left before a
            // DELIMITER line, are skipped rather than returned as empty statements.
            if (!IsBlank(piece)) {
                statement = piece.trimmed();
                return true;
            }
        }
        return false;
    }

private:
    static bool IsBlank(const QString& sql)
    {
        static const QRegularExpression comments(
            QStringLiteral(R"(/\*(?!!)[\s\S]*?\*/|--[ \t][^\n]*|--$|#[^\n]*)"),
            QRegularExpression::MultilineOption);
        QString rest = sql;
        rest.remove(comments);
        return rest.trimmed().isEmpty();
    }

    // At the start of a line: a DELIMITER command switches the delimiter.
    bool TakeDelimiterLine()
    {
        static const QRegularExpression command(
            QStringLiteral(R"([ \t]*DELIMITER[ \t]+(\S+)[^\n]*(\n|$))"),
            QRegularExpression::CaseInsensitiveOption);
        // Anchored at FPos, the match succeeds only when DELIMITER starts the current line after
        // optional blanks; the rest of that line and its newline are consumed.
        const auto match = command.match(FText, FPos, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) return false;
        FDelimiter = match.captured(1);
        FPos = match.capturedEnd(0);
        return true;
    }

    // Reads up to the next delimiter or DELIMITER line; false when nothing is left.
    bool ReadOne(QString& piece)
    {
        const int start = FPos;
        const int n = FText.size();
        // FPos must be at a line start for a DELIMITER command to count. For "SELECT 1;\nDELIMITER
        // $$\n", the first call returns "SELECT 1". The next call passes the newline, takes the
        // DELIMITER line, sets "$$" and returns only "\n", which Next drops as blank.
        bool lineStart = FPos == 0 || FText.at(FPos - 1) == QLatin1Char('\n');
        while (FPos < n) {
            const int lineBegin = FPos;
            if (lineStart && TakeDelimiterLine()) {
                // The piece ends before the DELIMITER line, which belongs to no statement.
                piece = FText.mid(start, lineBegin - start);
                return true;
            }
            const QChar c = FText.at(FPos);
            lineStart = false;
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                // A delimiter inside a quoted string or a backtick identifier does not split the
                // statement.
                SkipQuoted(c);
                continue;
            }
            if (FText.mid(FPos, 2) == QLatin1String("/*")) {
                const int end = FText.indexOf(QLatin1String("*/"), FPos + 2);
                // An unclosed block comment runs to the end of the text.
                FPos = end < 0 ? n : end + 2;
                continue;
            }
            if (c == QLatin1Char('#') || (FText.mid(FPos, 2) == QLatin1String("--") &&
                                          (FPos + 2 >= n || FText.at(FPos + 2).isSpace()))) {
                const int end = FText.indexOf(QLatin1Char('\n'), FPos);
                FPos = end < 0 ? n : end;
                continue;
            }
            // An empty delimiter never matches, so the rest of the text becomes one piece.
            if (!FDelimiter.isEmpty() && FText.mid(FPos, FDelimiter.size()) == FDelimiter) {
                piece = FText.mid(start, FPos - start);
                FPos += FDelimiter.size();
                return true;
            }
            if (c == QLatin1Char('\n')) lineStart = true;
            ++FPos;
        }
        // Text after the last delimiter is still a statement; the result is false only when
        // nothing remains.
        piece = FText.mid(start);
        return !piece.isEmpty();
    }

    void SkipQuoted(QChar quote)
    {
        const int n = FText.size();
        ++FPos;
        while (FPos < n) {
            const QChar c = FText.at(FPos);
            // A backslash escapes the next character in single- or double-quoted text, but not
            // inside backticks.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`')) {
                FPos += 2;
                continue;
            }
            ++FPos;
            if (c == quote) {
                // A doubled quote stays inside the literal.
                if (FPos < n && FText.at(FPos) == quote) {
                    ++FPos;
                    continue;
                }
                return;
            }
        }
    }

    const QString& FText;
    QString& FDelimiter;
    int FPos = 0;
};

const char* ResourceOf(const QString& name)
{
    static const QHash<QString, const char*> files = {
        {kScriptCreateDatabase, ":/sql/CreateDatabase.sql"},
        {kScriptCreateProcedure, ":/sql/CreateProcedure.sql"},
        {kScriptKosongkan, ":/sql/Kosongkan.sql"},
        {kScriptIsiMaster, ":/sql/IsiMaster.sql"},
        {kScriptIsiProses, ":/sql/IsiProses.sql"},
    };
    // An unknown script name gives nullptr, which SQLScript turns into an empty string.
    return files.value(name, nullptr);
}

} // namespace

QSqlDatabase& ConnectionOf(QSqlDatabase* con)
{
    if (con) return *con;
    // With no connection given and no database module, there is nothing to fall back to, so this
    // throws.
    if (!ArDB()) throw Exception(QStringLiteral("Modul database belum dibuat"));
    return ArDB()->FDBCon;
}

QString SQLScript(const QString& name)
{
    InitSqlResources();
    const char* path = ResourceOf(name);
    if (!path) return QString();
    QFile file(QString::fromLatin1(path));
    // A resource that cannot be opened also gives an empty script, which Execute runs as no
    // statements.
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

QString WrapForeignKeyChecks(const QString& script)
{
    return QStringLiteral("SET FOREIGN_KEY_CHECKS=0;\r\n") + script +
           QStringLiteral("\r\nSET FOREIGN_KEY_CHECKS=1;");
}

TSQLScript::TSQLScript(QSqlDatabase* con) : FCon(con) {}

QStringList TSQLScript::Split(const QString& text, QString& delimiter)
{
    QStringList result;
    TStatementReader reader(text, delimiter);
    QString statement;
    while (reader.Next(statement))
        result.append(statement);
    return result;
}

void TSQLScript::Execute()
{
    QSqlDatabase& db = ConnectionOf(FCon);
    // The reader holds a reference to its text, and this local copy ties that text to this call.
    // Delimiter is passed itself, so DELIMITER lines change it for later runs.
    const QString text = Script;
    TStatementReader reader(text, Delimiter);
    QString statement;
    while (reader.Next(statement)) {
        try {
            // The run stops at the first failure; this method neither repeats nor undoes the
            // statements already run.
            ExecOn(db, statement);
        } catch (const EDatabaseError& e) {
            if (OnError)
                OnError(QStringLiteral("Pesan kesalahan : ") + e.Message() +
                        QStringLiteral("\r\n") + statement);
            throw;
        }
    }
}

void RunRoutineScript(TSQLScript& runner)
{
    runner.Delimiter = QStringLiteral("$$");
    try {
        runner.Execute();
    } catch (...) {
        // The delimiter is reset on failure as well, so a runner reused after a failing routine
        // script splits at ";" again.
        runner.Delimiter = QStringLiteral(";");
        throw;
    }
    runner.Delimiter = QStringLiteral(";");
}

TLenientSession::TLenientSession(QSqlDatabase* con) : FCon(&ConnectionOf(con))
{
    QSqlQuery query(*FCon);
    // The previous mode and foreign-key setting are read before anything changes. If the query
    // fails, a fixed mode is taken as the one to restore, and foreign-key checking is restored as
    // on, the field's default of 1.
    if (query.exec(QStringLiteral("SELECT @@SESSION.sql_mode, @@SESSION.foreign_key_checks")) &&
        query.next()) {
        FSqlMode = query.value(0).toString();
        FForeignKeyChecks = query.value(1).toInt();
    } else {
        FSqlMode = QStringLiteral("STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                  "NO_ENGINE_SUBSTITUTION");
    }
    ExecOn(*FCon, QStringLiteral("SET SESSION sql_mode='NO_ENGINE_SUBSTITUTION'"));
    // FActive is set only once the lenient mode is in place.
    FActive = true;
}

TLenientSession::~TLenientSession()
{
    // Nothing is restored on a closed connection.
    if (!FActive || !FCon->isOpen()) return;
    QSqlQuery query(*FCon);
    QString mode = FSqlMode;
    // Single quotes are stripped so the saved mode list cannot end the quoted literal.
    mode.remove(QLatin1Char('\''));
    query.exec(QStringLiteral("SET SESSION sql_mode='%1'").arg(mode));
    query.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=%1").arg(FForeignKeyChecks ? 1 : 0));
}

namespace {
// The creation script's CREATE TABLE statements by table name, in script order.
const QList<std::pair<QString, QString>>& TableStatements()
{
    // Built once, on first use, from the creation script split at ";". Only statements that begin
    // with CREATE TABLE are kept, under the name that follows, without backticks.
    static const QList<std::pair<QString, QString>> tables = [] {
        QList<std::pair<QString, QString>> list;
        QString delimiter = QStringLiteral(";");
        static const QRegularExpression head(QStringLiteral(R"(^CREATE\s+TABLE\s+`?(\w+)`?)"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (const QString& statement :
             TSQLScript::Split(SQLScript(kScriptCreateDatabase), delimiter)) {
            const QRegularExpressionMatch match = head.match(statement.trimmed());
            if (match.hasMatch()) list.append({match.captured(1), statement.trimmed()});
        }
        return list;
    }();
    return tables;
}
} // namespace

QStringList TableNames()
{
    QStringList names;
    for (const auto& [name, statement] : TableStatements())
        names << name;
    return names;
}

QString TableCreateSQL(const QString& name)
{
    for (const auto& [table, statement] : TableStatements())
        if (table == name) return statement;
    return QString();
}

QStringList RoutineNames()
{
    return {"terbilang",          "jejak_teks",         "sp_kode",
            "sp_lapgantishift",   "sp_lapincomeowner",  "sp_lapsewa",
            "sp_lapsewaperkasir", "sp_lapsewapersopir", "sp_lapsewapertaksi",
            "sp_lapsewaperunit",  "sp_laptarif",        "sp_notaendshift",
            "sp_lapsewaperiode",  "sp_grafikpendapatan", "sp_lapmaster"};
}

QString RoutineCreateSQL(const QString& name)
{
    static QStringList statements;
    // The cache is filled on the first call. An empty result, such as from a missing resource,
    // leaves it empty, so the next call tries again.
    if (statements.isEmpty()) {
        QString delimiter = QStringLiteral("$$");
        statements = TSQLScript::Split(SQLScript(kScriptCreateProcedure), delimiter);
    }
    // The name is regex-escaped and the match ignores case. The statement must start with CREATE
    // DEFINER = ... PROCEDURE or FUNCTION, with the name followed by "(", so sp_lapsewa does not
    // match sp_lapsewaperiode.
    const QRegularExpression head(
        QStringLiteral(R"(^CREATE\s+DEFINER\s*=\s*\S+\s+(PROCEDURE|FUNCTION)\s+`?%1`?\s*\()")
            .arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : statements)
        if (head.match(statement).hasMatch()) return statement;
    return QString();
}

QString AdaptDefiner(const QString& sql, QSqlDatabase* con)
{
    QSqlQuery query(ConnectionOf(con));
    // When SHOW GRANTS for that account succeeds, the account exists and the text is kept; any
    // failure of the query counts as the account missing.
    if (query.exec(QStringLiteral("SHOW GRANTS FOR 'root'@'%'"))) return sql;
    QString result = sql;
    static const QRegularExpression definer(QStringLiteral(R"(DEFINER\s*=\s*'root'@'%')"),
                                            QRegularExpression::CaseInsensitiveOption);
    result.replace(definer, QStringLiteral("DEFINER = CURRENT_USER"));
    return result;
}
