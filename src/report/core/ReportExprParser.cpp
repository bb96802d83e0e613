/*
 * Turns an expression's text into a tree of ReportExprNode, throwing ReportError with the object's
 * name and a position on the first problem. Lexer splits the text into tokens whose positions are
 * 1-based and shifted by the offset of the expression inside the object's text. Parser then
 * descends by precedence from or, and, not, comparisons, additive and multiplicative operators and
 * unary signs down to primaries. Names, variables, fields and aggregate scopes are resolved
 * against the ReportCompileEnv while parsing. Non-page aggregates are appended to the
 * environment's aggregate list, and PAGES or page-scoped aggregates set the caller's needsPage
 * flag.
 */
#include "ReportExprParser.h"

#include "ReportError.h"

using Node = ReportExprNode;
using NodePtr = std::shared_ptr<ReportExprNode>;

// Formats the owner, the position and the message into one text and throws it, so it never returns
// normally.
void reportExpressionError(const QString& owner, int pos, const QString& message)
{
    throw ReportError(
        QStringLiteral("Kesalahan di objek %1, posisi %2: %3").arg(owner).arg(pos).arg(message));
}

namespace {

// Marked noreturn so that functions such as resolveName can end in a call to fail without a return
// statement.
[[noreturn]] void fail(const QString& owner, int pos, const QString& message)
{
    reportExpressionError(owner, pos, message);
}

// ------------------------------------------------------------------ tokens

struct Token
{
    // String comes from single quotes and Quoted from double quotes; parsePrimary treats both as
    // text constants, but only Quoted (or Ident) is accepted as a field name after a dataset's
    // dot.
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
    // Set only for numbers without a fraction of fewer than 18 characters, so toLongLong cannot
    // overflow: "123" becomes an integer, while "1.5" or a 20-digit number stays a double.
    bool Integer = false;
    // Column in the object's whole text: offset + index + 1.
    int Pos = 0;
};

class Lexer
{
public:
    Lexer(const QString& text, int offset, const QString& owner)
        : fText(text), fOffset(offset), fOwner(owner)
    {
    }

    // Always ends the list with an End token placed one past the last character, so the parser's
    // peek never runs off the list.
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
                // A fraction is read only when a digit follows the dot, so "12." gives the number
                // 12 and then a "." symbol, which the parser rejects as unexpected; there is no
                // exponent notation.
                if (j + 1 < n && fText.at(j) == QLatin1Char('.') && fText.at(j + 1).isDigit()) {
                    integer = false;
                    ++j;
                    while (j < n && fText.at(j).isDigit())
                        ++j;
                }
                token.Type = Token::Number;
                token.Text = fText.mid(i, j - i);
                token.NumberValue = token.Text.toDouble();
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
                token.Type = c == QLatin1Char('"') ? Token::Quoted : Token::String;
                token.Text = value;
                // Skips the closing quote.
                i = j + 1;
            } else {
                // The one-character text is the default and is replaced when the next two
                // characters form one of these operators; at most one can match because they all
                // differ.
                static const char* const twoChar[] = {"<>", "<=", ">=", "!="};
                token.Type = Token::Symbol;
                token.Text = QString(c);
                for (const char* op : twoChar)
                    if (fText.mid(i, 2) == QLatin1String(op)) token.Text = QLatin1String(op);
                // Only the first character is checked; every two-character operator starts with an
                // allowed character.
                if (!QStringLiteral("+-*/()[],.=<>&!").contains(c))
                    fail(fOwner, token.Pos, QStringLiteral("tanda '%1' tidak dikenal").arg(c));
                // Advances by one or two characters depending on which symbol was taken.
                i += int(token.Text.size());
            }
            tokens.append(token);
        }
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

// Recursive-descent parser over the token list; fIndex is the cursor, and each binary level loops
// so operators associate to the left, e.g. "1-2-3" becomes (1-2)-3.
class Parser
{
public:
    Parser(const QList<Token>& tokens, const ReportCompileEnv& env, bool* needsPage)
        : fTokens(tokens), fEnv(env), fNeedsPage(needsPage)
    {
    }

    // Rejects an empty expression, and fails at the first token left over, so "1 2" fails at the
    // 2.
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
    // Reading past End cannot happen: every path that consumes the End token throws right after.
    const Token& peek() const { return fTokens.at(fIndex); }
    Token next() { return fTokens.at(fIndex++); }
    bool isSymbol(const char* text) const
    {
        return peek().Type == Token::Symbol && peek().Text == QLatin1String(text);
    }
    // Keywords such as or, and, not, div and mod arrive as Ident tokens and are matched without
    // regard to case.
    bool isWord(const char* word) const
    {
        return peek().Type == Token::Ident &&
               peek().Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Consumes the expected symbol or throws at the current token naming what was wanted.
    void expect(const char* symbol)
    {
        if (!isSymbol(symbol))
            fail(fEnv.ObjectName, peek().Pos,
                 QStringLiteral("'%1' diharapkan").arg(QLatin1String(symbol)));
        ++fIndex;
    }

    // Each node keeps its position and the owning object's name for messages reported after
    // parsing.
    NodePtr make(Node::Kind kind, int pos)
    {
        auto node = std::make_shared<Node>();
        node->Type = kind;
        node->Pos = pos;
        node->Owner = fEnv.ObjectName;
        return node;
    }

    // The operator is kept in Id, the operands in Args as left then right.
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

    // Recursive so "not not x" nests, and it binds looser than comparisons: "not a = b" means not
    // (a = b).
    NodePtr parseNot()
    {
        if (isWord("not")) {
            NodePtr node = make(Node::Not, next().Pos);
            node->Args = {parseNot()};
            return node;
        }
        return parseComparison();
    }

    // Because the lexer already joined "<=" into one token, the "<" entry cannot match it; the
    // loop also lets "a < b < c" parse as (a < b) < c.
    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        static const struct
        {
            const char* Text;
            int Op;
        } ops[] = {{"=", Node::Eq}, {"<>", Node::Ne}, {"!=", Node::Ne}, {"<", Node::Lt},
                   {">", Node::Gt}, {"<=", Node::Le}, {">=", Node::Ge}};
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
            // & is concatenation at the same precedence as + and -.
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

    // Unary minus binds tighter than multiplication, so "-2*3" is (-2)*3; a unary plus is simply
    // dropped.
    NodePtr parseUnary()
    {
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
        // Consumes the token first; the following checks decide what it starts.
        const Token token = next();
        if (token.Type == Token::Number) {
            NodePtr node = make(Node::Const, token.Pos);
            // Integer literals become qlonglong values, all others double.
            node->Value =
                token.Integer ? QVariant(token.Text.toLongLong()) : QVariant(token.NumberValue);
            return node;
        }
        if (token.Type == Token::String || token.Type == Token::Quoted) {
            NodePtr node = make(Node::Const, token.Pos);
            node->Value = token.Text;
            return node;
        }
        // Parentheses and square brackets both group, but each must close with its own kind, so
        // "(a]" fails expecting ")".
        if (token.Type == Token::Symbol &&
            (token.Text == QLatin1String("(") || token.Text == QLatin1String("["))) {
            NodePtr node = parseOr();
            expect(token.Text == QLatin1String("(") ? ")" : "]");
            return node;
        }
        if (token.Type != Token::Ident) {
            // An operator, comma or closing bracket in operand position throws here; End gets the
            // incomplete-expression message instead.
            if (token.Type == Token::End)
                fail(fEnv.ObjectName, token.Pos, QStringLiteral("ekspresi tidak lengkap"));
            fail(fEnv.ObjectName, token.Pos,
                 QStringLiteral("'%1' tidak diharapkan").arg(token.Text));
        }
        // One token of lookahead after an identifier picks a call, a dataset field (Dataset.Field)
        // or a plain name.
        if (isSymbol("(")) return parseCall(token);
        if (isSymbol(".")) return parseDatasetField(token);
        return resolveName(token);
    }

    NodePtr parseDatasetField(const Token& datasetToken)
    {
        next(); // the dot
        const Token fieldToken = next();
        // The field token is checked before the dataset is looked up, so a bad field token is
        // reported even for an unknown dataset.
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
        // A field reached through the main dataset's name becomes a MainField, the same kind as a
        // bare field name.
        const bool isMain = source == fEnv.Data->main();
        NodePtr node = make(isMain ? Node::MainField : Node::DatasetField, datasetToken.Pos);
        node->Source = source;
        node->Field = field;
        return node;
    }

    // Lookup order is builtins, COLUMNNAME/COLUMNVALUE, true/false/null, variables, then
    // main-dataset fields, so a builtin name hides a variable or field of that name and a variable
    // hides a main field.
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
                // Only PAGES and TOTALPAGES set the flag; PAGE does not.
                if (entry.Id == Node::Pages) *fNeedsPage = true;
                return node;
            }
        if (upper == QLatin1String("COLUMNNAME") || upper == QLatin1String("COLUMNVALUE")) {
            // Both names are allowed only when the environment gives a repeat field index and a
            // main dataset exists.
            if (fEnv.RepeatField < 0 || !fEnv.Data || !fEnv.Data->main())
                fail(fEnv.ObjectName, token.Pos,
                     QStringLiteral("%1 hanya untuk objek yang berulang per kolom "
                                    "(repeatfrom atau repeatafter)")
                         .arg(upper));
            if (upper == QLatin1String("COLUMNNAME")) {
                NodePtr node = make(Node::Const, token.Pos);
                // COLUMNNAME is fixed at parse time to the repeat field's name; QList::value gives
                // an empty text for an index out of range.
                node->Value = fEnv.Data->main()->fieldNames().value(fEnv.RepeatField);
                return node;
            }
            // COLUMNVALUE reads the repeat field of the main dataset like any other main field.
            NodePtr node = make(Node::MainField, token.Pos);
            node->Source = fEnv.Data->main();
            node->Field = fEnv.RepeatField;
            return node;
        }
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE") ||
            upper == QLatin1String("NULL")) {
            NodePtr node = make(Node::Const, token.Pos);
            // NULL leaves the constant's value as an invalid QVariant.
            if (upper != QLatin1String("NULL")) node->Value = upper == QLatin1String("TRUE");
            return node;
        }
        if (fEnv.Data && fEnv.Data->hasVariable(token.Text)) {
            NodePtr node = make(Node::Const, token.Pos);
            // The variable's value is taken into a constant while parsing.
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

    // "()" gives no arguments; after a comma another argument is required, so "f(a,)" fails at the
    // ")".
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
        // Aggregate names are checked before the function table and take their own argument rules.
        for (const auto& entry : aggregates)
            if (name == QLatin1String(entry.Name)) return parseAggregate(token, entry.Func);

        bool known = false;
        for (const char* function : kFunctions)
            if (name == QLatin1String(function)) known = true;
        if (!known)
            fail(fEnv.ObjectName, token.Pos,
                 QStringLiteral("fungsi '%1' tidak dikenal").arg(token.Text));
        NodePtr node = make(Node::Call, token.Pos);
        // The name is stored in upper case, so calls match their function in any case.
        node->Name = name;
        const QList<NodePtr> args = parseArguments();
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
        // Counts are checked after all arguments are parsed and reported at the function name,
        // e.g. IIF(a, b) fails with 2 < 3; every name in kFunctions has a row here.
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
        // Up to two arguments; only COUNT may have none.
        if (args.size() > 2 || (args.isEmpty() && func != ReportAggregate::Count))
            fail(fEnv.ObjectName, token.Pos,
                 QStringLiteral("jumlah argumen %1 salah").arg(token.Text.toUpper()));
        ReportAggregate aggregate;
        aggregate.Function = func;
        aggregate.ObjectName = fEnv.ObjectName;
        // Without a second argument the scope and group level come from the environment.
        aggregate.Scope = fEnv.DefaultScope;
        aggregate.Level = fEnv.GroupLevel;
        if (!args.isEmpty()) aggregate.Argument = args.first();
        if (args.size() == 2) {
            const NodePtr scope = args.at(1);
            // Only a constant's text is read as the scope; a group name sets group scope at that
            // group's index, and when names repeat the last match wins.
            const QString text = scope->Type == Node::Const ? scope->Value.toString() : QString();
            if (text.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0) {
                aggregate.Scope = ReportScope::Report;
            } else if (text.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0) {
                aggregate.Scope = ReportScope::Page;
            } else if (text.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0) {
                aggregate.Scope = ReportScope::Group;
            } else {
                int level = -1;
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
        // Group scope with no group level falls back to report scope.
        if (aggregate.Scope == ReportScope::Group && aggregate.Level < 0)
            aggregate.Scope = ReportScope::Report;
        NodePtr node = make(Node::Aggregate, token.Pos);
        // Page aggregates are not registered; the node keeps the argument itself (null for
        // COUNT()) and stores the function as -1 - func, e.g. func 2 gives Id -3, while registered
        // aggregates use Ids counting up from 0.
        if (aggregate.Scope == ReportScope::Page) {
            *fNeedsPage = true;
            node->Args = {aggregate.Argument ? std::const_pointer_cast<Node>(aggregate.Argument)
                                             : nullptr};
            node->Id = -1 - int(func);
        } else {
            // Other scopes need the environment's aggregate list; the node's Id is the index of
            // the appended entry, so with two entries already present it gets 2.
            if (!fEnv.Aggregates)
                fail(fEnv.ObjectName, token.Pos, QStringLiteral("agregat tidak boleh di sini"));
            node->Id = int(fEnv.Aggregates->size());
            fEnv.Aggregates->append(aggregate);
        }
        return node;
    }

    QList<Token> fTokens;
    int fIndex = 0;
    const ReportCompileEnv& fEnv;
    bool* fNeedsPage;
};

} // namespace

// Lexes and parses in one step; needsPage is only ever set to true here, never cleared, so the
// caller must initialise it.
NodePtr ReportExprParser::parse(const QString& text, const ReportCompileEnv& env, int offset,
                                bool* needsPage)
{
    const QList<Token> tokens = Lexer(text, offset, env.ObjectName).run();
    return Parser(tokens, env, needsPage).parse();
}
