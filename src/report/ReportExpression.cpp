/*
 * Compiles report expressions and bracketed text templates into node trees and evaluates them
 * against a row context. Lexer turns the text into tokens carrying 1-based positions, and Parser
 * builds ReportExprNode trees by recursive descent. While parsing, names are resolved to builtins,
 * constants, variables or dataset fields, and aggregates whose scope is not the page are
 * registered in the environment's list. evaluateNode walks the finished tree for each row.
 * ReportTextExpr splits text into literal runs and bracketed holes and compiles each hole with its
 * offset, so errors point into the whole text. Every compile or evaluation error is thrown as
 * ReportError naming the object and position.
 */
#include "ReportExpression.h"

#include "ReportError.h"

#include <cmath>

// One node type serves the whole tree. Const uses Value, MainField and DatasetField use Source and
// Field, and Builtin keeps a BuiltinId in Id. Binary keeps an Op in Id and exactly two Args, and
// Call uses Name and Args. Aggregate keeps either a registry index (zero or more) or a negative
// encoded function in Id. Owner and Pos are copied into each node so that evaluation errors can
// still name the object.
struct ReportExprNode
{
    enum Kind
    {
        Const,
        MainField,
        DatasetField,
        Builtin,
        Negate,
        Not,
        Binary,
        Call,
        Aggregate
    };
    enum Op
    {
        Add,
        Sub,
        Mul,
        Div,
        IntDiv,
        Mod,
        Concat,
        Eq,
        Ne,
        Lt,
        Gt,
        Le,
        Ge,
        And,
        Or
    };
    enum BuiltinId
    {
        Page,
        Pages,
        Line,
        Date,
        Time,
        Now
    };

    Kind Type = Const;
    int Pos = 0; // 1-based position in the object's text
    QString Owner;
    QVariant Value;
    const ReportDataSource* Source = nullptr;
    int Field = -1;
    int Id = 0;   // Op, BuiltinId or aggregate index
    QString Name; // function name, upper case
    std::vector<std::shared_ptr<ReportExprNode>> Args;
};

using Node = ReportExprNode;
using NodePtr = std::shared_ptr<ReportExprNode>;

namespace {

// Compile and evaluation errors alike go through here, so each message carries the owning object's
// name and the 1-based position.
[[noreturn]] void fail(const QString& owner, int pos, const QString& message)
{
    throw ReportError(
        QStringLiteral("Kesalahan di objek %1, posisi %2: %3").arg(owner).arg(pos).arg(message));
}

// ------------------------------------------------------------------ tokens

struct Token
{
    enum Kind
    {
        End,
        Number,
        String,
        Quoted,
        Ident,
        Symbol
    };
    Kind Type = End;
    QString Text;
    double NumberValue = 0;
    bool Integer = false;
    int Pos = 0;
};

// Splits one expression into tokens. fOffset is added to every position so that a hole inside a
// longer text reports positions relative to that text.
class Lexer
{
public:
    Lexer(const QString& text, int offset, const QString& owner)
        : fText(text), fOffset(offset), fOwner(owner)
    {
    }

    QList<Token> run()
    {
        QList<Token> tokens;
        int i = 0;
        const int n = int(fText.size());
        while (i < n) {
            const QChar c = fText.at(i);
            Token token;
            token.Pos = fOffset + i + 1;
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (c.isDigit()) {
                int j = i;
                while (j < n && fText.at(j).isDigit())
                    ++j;
                bool integer = true;
                // A dot starts a fraction only when a digit follows it, so "3.5" is one number,
                // while "3." gives the number 3 and then a '.' symbol, which the parser later
                // rejects as unexpected.
                if (j + 1 < n && fText.at(j) == QLatin1Char('.') && fText.at(j + 1).isDigit()) {
                    integer = false;
                    ++j;
                    while (j < n && fText.at(j).isDigit())
                        ++j;
                }
                token.Type = Token::Number;
                token.Text = fText.mid(i, j - i);
                token.NumberValue = token.Text.toDouble();
                // Up to 17 digits always fit in a qlonglong, so such literals stay exact integers.
                // A longer run, such as 20 digits, is kept only as a double.
                token.Integer = integer && token.Text.size() < 18;
                i = j;
            } else if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i;
                while (j < n && (fText.at(j).isLetterOrNumber() || fText.at(j) == QLatin1Char('_')))
                    ++j;
                token.Type = Token::Ident;
                token.Text = fText.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString value;
                int j = i + 1;
                bool closed = false;
                // Inside a quoted run, the quote character written twice stands for one literal
                // quote, so 'it''s' yields it's. There is no backslash escaping.
                while (j < n) {
                    if (fText.at(j) == c) {
                        if (j + 1 < n && fText.at(j + 1) == c) {
                            value += c;
                            j += 2;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    value += fText.at(j++);
                }
                if (!closed) fail(fOwner, token.Pos, QStringLiteral("tanda kutip tidak ditutup"));
                // Double-quoted text is kept as a separate kind because a dataset field name may
                // be written in double quotes after the dot, while single-quoted text may not.
                token.Type = c == QLatin1Char('"') ? Token::Quoted : Token::String;
                token.Text = value;
                i = j + 1;
            } else {
                static const char* const twoChar[] = {"<>", "<=", ">=", "!="};
                token.Type = Token::Symbol;
                token.Text = QString(c);
                // The lexer merges the two-character operators into one token here, so the parser
                // never has to tell "<" followed by "=" apart from "<=".
                for (const char* op : twoChar)
                    if (fText.mid(i, 2) == QLatin1String(op)) token.Text = QLatin1String(op);
                // Only the first character is checked, so a lone '!' passes the lexer. No parse
                // rule accepts it, and parsePrimary then reports it as unexpected.
                if (!QStringLiteral("+-*/()[],.=<>&!").contains(c))
                    fail(fOwner, token.Pos, QStringLiteral("tanda '%1' tidak dikenal").arg(c));
                i += int(token.Text.size());
            }
            tokens.append(token);
        }
        // Every token list ends with this End token, placed one past the last character. Errors at
        // the end of the text therefore point just after it, and peek() always has a token to look
        // at.
        Token end;
        end.Pos = fOffset + n + 1;
        tokens.append(end);
        return tokens;
    }

private:
    QString fText;
    int fOffset;
    QString fOwner;
};

// ------------------------------------------------------------------ parser

const char* const kFunctions[] = {
    "IIF",    "ISNULL", "NVL",       "COALESCE", "FORMATFLOAT", "FORMATNUMBER", "FORMATDATETIME",
    "FORMAT", "UPPER",  "UPPERCASE", "LOWER",    "LOWERCASE",   "TRIM",         "LENGTH",
    "COPY",   "ROUND",  "ABS",       "INT",      "STR"};

// Recursive descent with precedence from loosest to tightest: or, and, not, comparisons, + - &, *
// / div mod, unary signs, primaries. Every binary level associates left, so a<b<c means (a<b)<c.
class Parser
{
public:
    Parser(const QList<Token>& tokens, const ReportCompileEnv& env, bool* needsPage)
        : fTokens(tokens), fEnv(env), fNeedsPage(needsPage)
    {
    }

    // An empty text fails before any rule runs. Tokens left over after a full expression, such as
    // the second operand in "1 2", are reported at their own position.
    NodePtr parse()
    {
        if (peek().Type == Token::End)
            fail(fEnv.ObjectName, peek().Pos, QStringLiteral("ekspresi kosong"));
        NodePtr node = parseOr();
        if (peek().Type != Token::End)
            fail(fEnv.ObjectName, peek().Pos,
                 QStringLiteral("'%1' tidak diharapkan").arg(peek().Text));
        return node;
    }

private:
    // Reading never runs past End: every path that consumes the End token fails at once.
    const Token& peek() const { return fTokens.at(fIndex); }
    Token next() { return fTokens.at(fIndex++); }
    bool isSymbol(const char* text) const
    {
        return peek().Type == Token::Symbol && peek().Text == QLatin1String(text);
    }
    bool isWord(const char* word) const
    {
        // Keyword operators match in any letter case, so an identifier spelled "and", "Or" or
        // "MOD" is always taken as an operator, never as a field.
        return peek().Type == Token::Ident &&
               peek().Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // On a mismatch nothing is consumed and the error points at the offending token.
    void expect(const char* symbol)
    {
        if (!isSymbol(symbol))
            fail(fEnv.ObjectName, peek().Pos,
                 QStringLiteral("'%1' diharapkan").arg(QLatin1String(symbol)));
        ++fIndex;
    }

    // The object name is copied into the node so that runtime errors can name it without the
    // compile environment.
    NodePtr make(Node::Kind kind, int pos)
    {
        auto node = std::make_shared<Node>();
        node->Type = kind;
        node->Pos = pos;
        node->Owner = fEnv.ObjectName;
        return node;
    }

    NodePtr binary(int op, int pos, NodePtr left, NodePtr right)
    {
        NodePtr node = make(Node::Binary, pos);
        node->Id = op;
        node->Args = {std::move(left), std::move(right)};
        return node;
    }

    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (isWord("or")) {
            const int pos = next().Pos;
            left = binary(Node::Or, pos, left, parseAnd());
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (isWord("and")) {
            const int pos = next().Pos;
            left = binary(Node::And, pos, left, parseNot());
        }
        return left;
    }

    NodePtr parseNot()
    {
        // not binds looser than comparisons but tighter than and: "not a = b" is not (a = b), and
        // "not a and b" is (not a) and b.
        if (isWord("not")) {
            NodePtr node = make(Node::Not, next().Pos);
            node->Args = {parseNot()};
            return node;
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        static const struct
        {
            const char* Text;
            int Op;
        } ops[] = {{"=", Node::Eq}, {"<>", Node::Ne}, {"!=", Node::Ne}, {"<", Node::Lt},
                   {">", Node::Gt}, {"<=", Node::Le}, {">=", Node::Ge}};
        // Because two-character operators arrive as single tokens, at most one entry of the table
        // matches the current token.
        for (;;) {
            int op = -1;
            for (const auto& entry : ops)
                if (isSymbol(entry.Text)) op = entry.Op;
            if (op < 0) return left;
            const int pos = next().Pos;
            left = binary(op, pos, left, parseAdditive());
        }
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        for (;;) {
            // & shares the precedence of + and -, and all three are applied left to right.
            int op = isSymbol("+")   ? Node::Add
                     : isSymbol("-") ? Node::Sub
                     : isSymbol("&") ? Node::Concat
                                     : -1;
            if (op < 0) return left;
            const int pos = next().Pos;
            left = binary(op, pos, left, parseMultiplicative());
        }
    }

    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        for (;;) {
            int op = isSymbol("*")   ? Node::Mul
                     : isSymbol("/") ? Node::Div
                     : isWord("div") ? Node::IntDiv
                     : isWord("mod") ? Node::Mod
                                     : -1;
            if (op < 0) return left;
            const int pos = next().Pos;
            left = binary(op, pos, left, parseUnary());
        }
    }

    NodePtr parseUnary()
    {
        // Unary minus binds tighter than *, so -2*3 is (-2)*3. A leading plus is simply skipped,
        // so +-5 is -5.
        if (isSymbol("-")) {
            NodePtr node = make(Node::Negate, next().Pos);
            node->Args = {parseUnary()};
            return node;
        }
        if (isSymbol("+")) {
            next();
            return parseUnary();
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        const Token token = next();
        if (token.Type == Token::Number) {
            NodePtr node = make(Node::Const, token.Pos);
            // Integer literals become qlonglong constants and the rest doubles. This decides the
            // path taken later in evalBinary.
            node->Value =
                token.Integer ? QVariant(token.Text.toLongLong()) : QVariant(token.NumberValue);
            return node;
        }
        if (token.Type == Token::String || token.Type == Token::Quoted) {
            NodePtr node = make(Node::Const, token.Pos);
            node->Value = token.Text;
            return node;
        }
        if (token.Type == Token::Symbol &&
            (token.Text == QLatin1String("(") || token.Text == QLatin1String("["))) {
            NodePtr node = parseOr();
            expect(token.Text == QLatin1String("(") ? ")" : "]");
            return node;
        }
        if (token.Type != Token::Ident) {
            if (token.Type == Token::End)
                fail(fEnv.ObjectName, token.Pos, QStringLiteral("ekspresi tidak lengkap"));
            fail(fEnv.ObjectName, token.Pos,
                 QStringLiteral("'%1' tidak diharapkan").arg(token.Text));
        }
        // What follows an identifier decides its role: "(" makes it a function call and "." makes
        // it a dataset qualifier. Otherwise it is a plain name.
        if (isSymbol("(")) return parseCall(token);
        if (isSymbol(".")) return parseDatasetField(token);
        return resolveName(token);
    }

    NodePtr parseDatasetField(const Token& datasetToken)
    {
        next(); // the dot
        const Token fieldToken = next();
        if (fieldToken.Type != Token::Quoted && fieldToken.Type != Token::Ident)
            fail(fEnv.ObjectName, fieldToken.Pos, QStringLiteral("nama field diharapkan"));
        const ReportDataSource* source =
            fEnv.Data ? fEnv.Data->dataset(datasetToken.Text) : nullptr;
        if (!source)
            fail(fEnv.ObjectName, datasetToken.Pos,
                 QStringLiteral("dataset '%1' tidak dikenal").arg(datasetToken.Text));
        const int field = source->fieldIndex(fieldToken.Text);
        if (field < 0)
            fail(fEnv.ObjectName, fieldToken.Pos,
                 QStringLiteral("field '%1' tidak ada di dataset '%2'")
                     .arg(fieldToken.Text, datasetToken.Text));
        // A qualified field of the main dataset is treated like an unqualified one and follows the
        // current row. Other datasets are always read at row 0.
        const bool isMain = source == fEnv.Data->main();
        NodePtr node = make(isMain ? Node::MainField : Node::DatasetField, datasetToken.Pos);
        node->Source = source;
        node->Field = field;
        return node;
    }

    // Lookup order decides shadowing: builtins first, then TRUE, FALSE and NULL, then variables,
    // then fields of the main dataset. A field named PAGE or DATE can therefore be reached only
    // with the dataset qualifier.
    NodePtr resolveName(const Token& token)
    {
        const QString upper = token.Text.toUpper();
        static const struct
        {
            const char* Name;
            int Id;
        } builtins[] = {{"PAGE", Node::Page}, {"PAGES", Node::Pages}, {"TOTALPAGES", Node::Pages},
                        {"LINE", Node::Line}, {"DATE", Node::Date},   {"TIME", Node::Time},
                        {"NOW", Node::Now}};
        for (const auto& entry : builtins)
            if (upper == QLatin1String(entry.Name)) {
                NodePtr node = make(Node::Builtin, token.Pos);
                node->Id = entry.Id;
                // Only the total page count sets the flag. PAGE alone does not.
                if (entry.Id == Node::Pages) *fNeedsPage = true;
                return node;
            }
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE") ||
            upper == QLatin1String("NULL")) {
            NodePtr node = make(Node::Const, token.Pos);
            // For NULL the Value stays a default QVariant, which isNull() treats as null.
            if (upper != QLatin1String("NULL")) node->Value = upper == QLatin1String("TRUE");
            return node;
        }
        if (fEnv.Data && fEnv.Data->hasVariable(token.Text)) {
            NodePtr node = make(Node::Const, token.Pos);
            // The variable's value is read once here and stored in the tree as a constant.
            node->Value = fEnv.Data->variable(token.Text);
            return node;
        }
        if (fEnv.Data && fEnv.Data->main()) {
            const int field = fEnv.Data->main()->fieldIndex(token.Text);
            if (field >= 0) {
                NodePtr node = make(Node::MainField, token.Pos);
                node->Source = fEnv.Data->main();
                node->Field = field;
                return node;
            }
        }
        fail(fEnv.ObjectName, token.Pos, QStringLiteral("nama '%1' tidak dikenal").arg(token.Text));
    }

    // "f()" yields an empty list. A trailing comma, as in "f(a,)", leaves ")" for parsePrimary,
    // which rejects it.
    QList<NodePtr> parseArguments()
    {
        QList<NodePtr> args;
        expect("(");
        if (isSymbol(")")) {
            next();
            return args;
        }
        for (;;) {
            args.append(parseOr());
            if (isSymbol(",")) {
                next();
                continue;
            }
            expect(")");
            return args;
        }
    }

    NodePtr parseCall(const Token& token)
    {
        const QString name = token.Text.toUpper();
        static const struct
        {
            const char* Name;
            ReportAggregate::Func Func;
        } aggregates[] = {{"SUM", ReportAggregate::Sum},
                          {"COUNT", ReportAggregate::Count},
                          {"AVG", ReportAggregate::Avg},
                          {"MIN", ReportAggregate::Min},
                          {"MAX", ReportAggregate::Max}};
        // Aggregate names are checked before the function table and take a separate path that does
        // not use the arity table.
        for (const auto& entry : aggregates)
            if (name == QLatin1String(entry.Name)) return parseAggregate(token, entry.Func);

        bool known = false;
        for (const char* function : kFunctions)
            if (name == QLatin1String(function)) known = true;
        if (!known)
            fail(fEnv.ObjectName, token.Pos,
                 QStringLiteral("fungsi '%1' tidak dikenal").arg(token.Text));
        NodePtr node = make(Node::Call, token.Pos);
        node->Name = name;
        const QList<NodePtr> args = parseArguments();
        // The arity check runs only after all arguments are parsed, but its error points at the
        // function name.
        node->Args.assign(args.begin(), args.end());
        const struct
        {
            const char* Name;
            int Min;
            int Max;
        } arity[] = {{"IIF", 3, 3},
                     {"ISNULL", 1, 1},
                     {"NVL", 2, 2},
                     {"COALESCE", 1, 99},
                     {"FORMATFLOAT", 2, 2},
                     {"FORMATNUMBER", 1, 2},
                     {"FORMATDATETIME", 2, 2},
                     {"FORMAT", 2, 2},
                     {"UPPER", 1, 1},
                     {"UPPERCASE", 1, 1},
                     {"LOWER", 1, 1},
                     {"LOWERCASE", 1, 1},
                     {"TRIM", 1, 1},
                     {"LENGTH", 1, 1},
                     {"COPY", 2, 3},
                     {"ROUND", 1, 2},
                     {"ABS", 1, 1},
                     {"INT", 1, 1},
                     {"STR", 1, 1}};
        for (const auto& entry : arity)
            if (name == QLatin1String(entry.Name) &&
                (int(args.size()) < entry.Min || int(args.size()) > entry.Max))
                fail(fEnv.ObjectName, token.Pos,
                     QStringLiteral("jumlah argumen %1 salah").arg(name));
        return node;
    }

    NodePtr parseAggregate(const Token& token, ReportAggregate::Func func)
    {
        const QList<NodePtr> args = parseArguments();
        // COUNT alone may have no argument, in which case it counts rows. Every aggregate takes at
        // most a value and a scope.
        if (args.size() > 2 || (args.isEmpty() && func != ReportAggregate::Count))
            fail(fEnv.ObjectName, token.Pos,
                 QStringLiteral("jumlah argumen %1 salah").arg(token.Text.toUpper()));
        ReportAggregate aggregate;
        aggregate.Function = func;
        aggregate.ObjectName = fEnv.ObjectName;
        aggregate.Scope = fEnv.DefaultScope;
        aggregate.Level = fEnv.GroupLevel;
        if (!args.isEmpty()) aggregate.Argument = args.first();
        if (args.size() == 2) {
            const NodePtr scope = args.at(1);
            // The scope must be a constant. Any other second argument yields empty text, which
            // matches no keyword and falls through to the group-name search.
            const QString text = scope->Type == Node::Const ? scope->Value.toString() : QString();
            if (text.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0) {
                aggregate.Scope = ReportScope::Report;
            } else if (text.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0) {
                aggregate.Scope = ReportScope::Page;
            } else if (text.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0) {
                aggregate.Scope = ReportScope::Group;
            } else {
                int level = -1;
                // Group names are matched without regard to case, and when two names match the
                // later index wins.
                for (int i = 0; i < fEnv.GroupNames.size(); ++i)
                    if (fEnv.GroupNames.at(i).compare(text, Qt::CaseInsensitive) == 0) level = i;
                if (level < 0)
                    fail(fEnv.ObjectName, scope->Pos,
                         QStringLiteral(
                             "cakupan '%1' tidak dikenal (report, page, group atau nama grup)")
                             .arg(text));
                aggregate.Scope = ReportScope::Group;
                aggregate.Level = level;
            }
        }
        // A group scope with no group level, whether it comes from the default or from the 'group'
        // keyword outside a group, is widened to the whole report.
        if (aggregate.Scope == ReportScope::Group && aggregate.Level < 0)
            aggregate.Scope = ReportScope::Report;
        NodePtr node = make(Node::Aggregate, token.Pos);
        // Page aggregates are not registered. The function is folded into Id as -1 - func, which
        // is always negative, so evaluateNode can tell it apart from registry indices and decode
        // it back.
        if (aggregate.Scope == ReportScope::Page) {
            *fNeedsPage = true;
            node->Args = {aggregate.Argument ? std::const_pointer_cast<Node>(aggregate.Argument)
                                             : nullptr};
            node->Id = -1 - int(func);
        } else {
            if (!fEnv.Aggregates)
                fail(fEnv.ObjectName, token.Pos, QStringLiteral("agregat tidak boleh di sini"));
            // The node keeps the index that this aggregate receives in the environment's list,
            // that is, the list size before the append.
            node->Id = int(fEnv.Aggregates->size());
            fEnv.Aggregates->append(aggregate);
        }
        return node;
    }

    QList<Token> fTokens;
    int fIndex = 0;
    // Held by reference, so the environment must outlive the parser. compile keeps both within one
    // call.
    const ReportCompileEnv& fEnv;
    // Points into the ReportExpression being compiled and is set when the tree contains PAGES or a
    // page-scoped aggregate.
    bool* fNeedsPage;
};

// ------------------------------------------------------------------ evaluation

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

// Bool counts as an integer, so TRUE + 1 takes the qlonglong path and gives 2.
bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Null and blank text count as 0, and text that is not a number throws. A date becomes fractional
// days since 1899-12-30, so 1899-12-31 12:00 gives 1.5.
double toNumber(const QVariant& value, const Node& node)
{
    if (value.isNull()) return 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) return 0;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok) fail(node.Owner, node.Pos, QStringLiteral("'%1' bukan angka").arg(text));
        return number;
    }
    if (ReportFormat::isDate(value)) {
        const QDateTime dt = ReportFormat::toDateTime(value);
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).msecsTo(dt) / 86400000.0;
    }
    return value.toDouble();
}

// Uses the context's format when one is set, and otherwise a default-constructed one.
QString toText(const QVariant& value, const ReportEvalContext& context)
{
    static const ReportFormat defaults;
    return (context.Format ? context.Format : &defaults)->display(value);
}

// Numbers, nulls and booleans compare numerically, so null = 0 is true and null < 5. Two dates
// compare as date-times. Anything else compares as text, with null treated as empty text.
int compare(const QVariant& a, const QVariant& b, const Node& node)
{
    if (a.isNull() && b.isNull()) return 0;
    if ((ReportFormat::isNumber(a) || a.isNull() || a.typeId() == QMetaType::Bool) &&
        (ReportFormat::isNumber(b) || b.isNull() || b.typeId() == QMetaType::Bool)) {
        const double x = toNumber(a, node);
        const double y = toNumber(b, node);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ReportFormat::isDate(a) && ReportFormat::isDate(b)) {
        const QDateTime x = ReportFormat::toDateTime(a);
        const QDateTime y = ReportFormat::toDateTime(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const QString x = a.isNull() ? QString() : a.toString();
    const QString y = b.isNull() ? QString() : b.toString();
    return x.compare(y);
}

QVariant numberResult(double value)
{
    return value;
}

QVariant evalBinary(const Node& node, const ReportEvalContext& context)
{
    const int op = node.Id;
    // and and or short-circuit: the right operand is evaluated only when the left does not already
    // decide the result.
    if (op == Node::And) {
        return ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[0], context)) &&
               ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[1], context));
    }
    if (op == Node::Or) {
        return ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[0], context)) ||
               ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[1], context));
    }
    const QVariant a = ReportExpression::evaluateNode(*node.Args[0], context);
    const QVariant b = ReportExpression::evaluateNode(*node.Args[1], context);
    switch (op) {
    case Node::Concat:
        return toText(a, context) + toText(b, context);
    case Node::Add:
        // + concatenates as soon as either side is text. Otherwise it falls through to the date
        // and numeric handling shared with - and *.
        if (isText(a) || isText(b)) return toText(a, context) + toText(b, context);
        [[fallthrough]];
    case Node::Sub:
        // Date plus or minus a number shifts by days, including fractions, so a date plus 1.5
        // moves 36 hours later.
        if (ReportFormat::isDate(a) && !ReportFormat::isDate(b)) {
            const double days = toNumber(b, node) * (op == Node::Add ? 1 : -1);
            return ReportFormat::toDateTime(a).addMSecs(qint64(std::llround(days * 86400000.0)));
        }
        // Subtracting two dates gives the difference in fractional days, with a positive result
        // when the left date is later.
        if (op == Node::Sub && ReportFormat::isDate(a) && ReportFormat::isDate(b))
            return ReportFormat::toDateTime(b).msecsTo(ReportFormat::toDateTime(a)) / 86400000.0;
        [[fallthrough]];
    case Node::Mul:
        // Only when both sides are integers or null does the result stay a qlonglong, with null
        // read as 0, so 2 + 3 gives 5. Otherwise both sides become doubles, so 2 + 0.5 gives 2.5.
        // op still tells the three operators apart after the fall-throughs.
        if ((isInteger(a) || a.isNull()) && (isInteger(b) || b.isNull())) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return op == Node::Add ? x + y : op == Node::Sub ? x - y : x * y;
        } else {
            const double x = toNumber(a, node);
            const double y = toNumber(b, node);
            return numberResult(op == Node::Add ? x + y : op == Node::Sub ? x - y : x * y);
        }
    case Node::Div:
    case Node::IntDiv:
    case Node::Mod: {
        const double x = toNumber(a, node);
        const double y = toNumber(b, node);
        // A null or blank divisor also converts to 0 and is rejected here.
        if (y == 0) fail(node.Owner, node.Pos, QStringLiteral("pembagian dengan nol"));
        if (op == Node::Div) return x / y;
        // div truncates toward zero: 7 div 2 is 3 and -7 div 2 is -3. mod uses fmod, so its result
        // is a double, for example 7 mod 2 gives 1.0.
        if (op == Node::IntDiv) return qlonglong(std::trunc(x / y));
        return std::fmod(x, y);
    }
    case Node::Eq:
        return compare(a, b, node) == 0;
    case Node::Ne:
        return compare(a, b, node) != 0;
    case Node::Lt:
        return compare(a, b, node) < 0;
    case Node::Gt:
        return compare(a, b, node) > 0;
    case Node::Le:
        return compare(a, b, node) <= 0;
    case Node::Ge:
        return compare(a, b, node) >= 0;
    default:
        return QVariant();
    }
}

QVariant evalCall(const Node& node, const ReportEvalContext& context)
{
    const QString& name = node.Name;
    // Arguments are evaluated only when asked for, and asking again evaluates again. IIF therefore
    // runs only the branch it returns.
    auto arg = [&](int i) { return ReportExpression::evaluateNode(*node.Args[i], context); };
    static const ReportFormat defaults;
    const ReportFormat& format = context.Format ? *context.Format : defaults;
    if (name == QLatin1String("IIF")) return ReportExpression::truth(arg(0)) ? arg(1) : arg(2);
    if (name == QLatin1String("ISNULL")) return arg(0).isNull();
    // Returns the first non-null argument, or null when every argument is null. The parser lets
    // NVL have exactly two arguments and COALESCE up to 99.
    if (name == QLatin1String("NVL") || name == QLatin1String("COALESCE")) {
        for (size_t i = 0; i < node.Args.size(); ++i) {
            const QVariant value = arg(int(i));
            if (!value.isNull()) return value;
        }
        return QVariant();
    }
    // The picture comes first and the value second. The same order holds for FORMATDATETIME, while
    // FORMAT takes the value first.
    if (name == QLatin1String("FORMATFLOAT")) {
        const QVariant value = arg(1);
        return value.isNull() ? QString() : format.number(toNumber(value, node), arg(0).toString());
    }
    if (name == QLatin1String("FORMATNUMBER")) {
        const QVariant value = arg(0);
        const int decimals = node.Args.size() > 1 ? int(toNumber(arg(1), node)) : 0;
        return value.isNull() ? QString() : format.number(toNumber(value, node), decimals);
    }
    if (name == QLatin1String("FORMATDATETIME")) {
        const QVariant value = arg(1);
        return value.isNull()
                   ? QString()
                   : ReportFormat::dateTime(arg(0).toString(), ReportFormat::toDateTime(value));
    }
    if (name == QLatin1String("FORMAT")) return format.display(arg(0), arg(1).toString());
    if (name == QLatin1String("UPPER") || name == QLatin1String("UPPERCASE"))
        return toText(arg(0), context).toUpper();
    if (name == QLatin1String("LOWER") || name == QLatin1String("LOWERCASE"))
        return toText(arg(0), context).toLower();
    if (name == QLatin1String("TRIM")) return toText(arg(0), context).trimmed();
    if (name == QLatin1String("STR")) return toText(arg(0), context);
    if (name == QLatin1String("LENGTH")) return qlonglong(toText(arg(0), context).size());
    // Positions are 1-based and a start below 1 is raised to 1. A missing count takes the rest of
    // the text and a negative count gives empty text. COPY('abcdef', 2, 3) gives "bcd".
    if (name == QLatin1String("COPY")) {
        const QString text = toText(arg(0), context);
        const int start = qMax(1, int(toNumber(arg(1), node)));
        const int count = node.Args.size() > 2 ? int(toNumber(arg(2), node)) : int(text.size());
        return text.mid(start - 1, qMax(0, count));
    }
    if (name == QLatin1String("ROUND")) {
        const QVariant value = arg(0);
        if (value.isNull()) return QVariant();
        const int decimals = node.Args.size() > 1 ? int(toNumber(arg(1), node)) : 0;
        // ROUND(1.25, 1) scales to 12.5, rounds away from zero to 13 and divides back to 1.3.
        // Negative decimals round to tens, hundreds and so on.
        const double factor = std::pow(10.0, decimals);
        return std::round(toNumber(value, node) * factor) / factor;
    }
    if (name == QLatin1String("ABS")) {
        const QVariant value = arg(0);
        return value.isNull() ? QVariant() : QVariant(std::abs(toNumber(value, node)));
    }
    if (name == QLatin1String("INT")) {
        const QVariant value = arg(0);
        // Truncates toward zero, so INT(-2.7) gives -2.
        return value.isNull() ? QVariant() : QVariant(qlonglong(std::trunc(toNumber(value, node))));
    }
    // Every name the parser admits from kFunctions is handled above.
    fail(node.Owner, node.Pos, QStringLiteral("fungsi '%1' tidak dikenal").arg(name));
}

} // namespace

// Null is false and numbers are true when non-zero. Text is false when it is blank, "0" or "false"
// in any case after trimming. Any other valid value, such as a date, is true.
bool ReportExpression::truth(const QVariant& value)
{
    if (value.isNull()) return false;
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (ReportFormat::isNumber(value)) return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return !text.isEmpty() && text != QLatin1String("0") && text != QLatin1String("false");
    }
    return value.isValid();
}

// Walks rows first to last inclusive. A negative first row or an empty range gives sum 0 and count
// 0, so Avg returns null and Min and Max return an invalid value. Null values are skipped and are
// not counted.
QVariant ReportExpression::accumulate(const ReportAggregate& aggregate, int first, int last,
                                      const ReportEvalContext& context)
{
    ReportEvalContext rowContext = context;
    double sum = 0;
    qlonglong count = 0;
    bool integer = true;
    QVariant best;
    const Node dummy;
    for (int row = first; row <= last && row >= 0; ++row) {
        // Without an argument, as in COUNT(), every row in the range is counted.
        if (!aggregate.Argument) {
            ++count;
            continue;
        }
        rowContext.Row = row;
        const QVariant value = evaluateNode(*aggregate.Argument, rowContext);
        if (value.isNull()) continue;
        ++count;
        switch (aggregate.Function) {
        case ReportAggregate::Sum:
        case ReportAggregate::Avg:
            if (!isInteger(value)) integer = false;
            sum += toNumber(value, *aggregate.Argument);
            break;
        case ReportAggregate::Min:
            if (!best.isValid() || compare(value, best, *aggregate.Argument) < 0) best = value;
            break;
        case ReportAggregate::Max:
            if (!best.isValid() || compare(value, best, *aggregate.Argument) > 0) best = value;
            break;
        case ReportAggregate::Count:
            break;
        }
    }
    switch (aggregate.Function) {
    case ReportAggregate::Sum:
        // The sum comes back as a qlonglong only if every value was an integer. Values 2 and 3
        // give 5, while 2 and 0.5 give 2.5.
        return integer ? QVariant(qlonglong(sum)) : QVariant(sum);
    case ReportAggregate::Count:
        return count;
    case ReportAggregate::Avg:
        return count ? QVariant(sum / double(count)) : QVariant();
    default:
        return best;
    }
}

QVariant ReportExpression::evaluateNode(const ReportExprNode& node,
                                        const ReportEvalContext& context)
{
    switch (node.Type) {
    case Node::Const:
        return node.Value;
    case Node::MainField:
        // A negative row, meaning no current row, makes main-dataset fields read as null.
        return context.Row >= 0 ? node.Source->value(context.Row, node.Field) : QVariant();
    case Node::DatasetField:
        return node.Source->value(0, node.Field);
    case Node::Builtin:
        switch (node.Id) {
        case Node::Page:
            return qlonglong(context.Page);
        case Node::Pages:
            return qlonglong(context.Pages);
        case Node::Line:
            return qlonglong(context.Line);
        case Node::Date:
            return context.Now.date();
        case Node::Time:
            return context.Now.time();
        default:
            return context.Now;
        }
    case Node::Negate: {
        const QVariant value = evaluateNode(*node.Args[0], context);
        if (value.isNull()) return QVariant();
        // Negation keeps integers as integers and null as null. Anything else is negated as a
        // double.
        if (isInteger(value)) return -value.toLongLong();
        return -toNumber(value, node);
    }
    case Node::Not:
        return !truth(evaluateNode(*node.Args[0], context));
    case Node::Binary:
        return evalBinary(node, context);
    case Node::Call:
        return evalCall(node, context);
    case Node::Aggregate:
        // A negative Id marks a page aggregate, which is recomputed here over the page's rows on
        // every evaluation. The other aggregates are looked up in the context's registry by index
        // and row.
        if (node.Id < 0) {
            ReportAggregate aggregate;
            aggregate.Function = ReportAggregate::Func(-1 - node.Id);
            aggregate.Argument = node.Args.empty() ? nullptr : node.Args[0];
            return accumulate(aggregate, context.PageFirstRow, context.PageLastRow, context);
        }
        return context.Aggregates ? context.Aggregates->aggregateValue(node.Id, context.Row)
                                  : QVariant();
    }
    return QVariant();
}

// The lexer runs over the whole text before parsing starts, so an unclosed quote is reported
// before any grammar error. offset shifts positions for holes inside a longer text.
ReportExpression ReportExpression::compile(const QString& text, const ReportCompileEnv& env,
                                           int offset)
{
    ReportExpression expression;
    const QList<Token> tokens = Lexer(text, offset, env.ObjectName).run();
    expression.fRoot = Parser(tokens, env, &expression.fNeedsPage).parse();
    return expression;
}

// A default-constructed expression has no root and evaluates to null. Text segments use that state
// to mark themselves as literals.
QVariant ReportExpression::evaluate(const ReportEvalContext& context) const
{
    return fRoot ? evaluateNode(*fRoot, context) : QVariant();
}

// ------------------------------------------------------------------ text with holes

ReportTextExpr ReportTextExpr::compile(const QString& text, const ReportCompileEnv& env)
{
    // Text outside brackets is collected as literal runs. Each bracketed hole becomes its own
    // compiled expression, without the outer brackets. Empty text gives no segments.
    ReportTextExpr result;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching bracket, skipping quoted text and nested brackets.
        int depth = 0;
        int j = i;
        QChar quote;
        int quoteAt = -1;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
                quoteAt = j;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= n && !quote.isNull())
            fail(env.ObjectName, quoteAt + 1, QStringLiteral("tanda kutip tidak ditutup"));
        if (j >= n) fail(env.ObjectName, i + 1, QStringLiteral("kurung ] penutup tidak ditemukan"));
        if (!literal.isEmpty()) {
            result.fSegments.append({literal, ReportExpression()});
            literal.clear();
        }
        Segment segment;
        // Offset i + 1 makes positions relative to the whole text. In "Total: [SUM(x)]" the '[' is
        // at index 7, and the lexer gives the S position 7 + 1 + 0 + 1 = 9, which is its 1-based
        // place.
        segment.Expression = ReportExpression::compile(text.mid(i + 1, j - i - 1), env, i + 1);
        if (segment.Expression.needsPage()) result.fNeedsPage = true;
        // Any hole makes the text non-constant. Text without holes keeps the default fConstant.
        result.fConstant = false;
        result.fSegments.append(segment);
        i = j + 1;
    }
    if (!literal.isEmpty()) result.fSegments.append({literal, ReportExpression()});
    return result;
}

QString ReportTextExpr::evaluate(const ReportEvalContext& context, const QString& picture) const
{
    static const ReportFormat defaults;
    const ReportFormat& format = context.Format ? *context.Format : defaults;
    QString out;
    for (const Segment& segment : fSegments) {
        // Only hole values go through display with the picture. Literal runs are appended
        // unchanged.
        if (segment.Expression.isValid())
            out += format.display(segment.Expression.evaluate(context), picture);
        else
            out += segment.Literal;
    }
    return out;
}

QVariant ReportTextExpr::singleValue(const ReportEvalContext& context) const
{
    // Returns the raw, unformatted value of the first segment's expression when isSingleHole()
    // holds, and null otherwise.
    return isSingleHole() ? fSegments.first().Expression.evaluate(context) : QVariant();
}
