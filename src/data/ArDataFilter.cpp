/*
 * Turns the filter text into a tree of Node and tests records against it. Parser is a
 * recursive-descent parser that keeps one token of lookahead in FTok, and Advance does the
 * tokenizing; every syntax error throws EDatabaseError through Fail. Parse only builds the tree,
 * and field names are only names until Bind turns them into column indexes through the dataset.
 * Evaluate then walks the tree for one record, reading cells with CellValue. Bind must run before
 * Evaluate, because Eval uses fieldIndex as it stands and it starts at -1.
 */
#include "ArDataFilter.h"

#include "ArConnection.h"
#include "ArDataRecord.h"
#include "ArDataSet.h"

// One tree node. And and Or use both children, Not uses only left, and Compare holds a field name,
// its index (set by BindNode), an operator and a literal; isnull and notnull leave the literal
// empty.
struct TArFilterExpr::Node
{
    enum Kind
    {
        And,
        Or,
        Not,
        Compare
    } kind = Compare;
    std::unique_ptr<Node> left, right;
    QString field;
    int fieldIndex = -1;
    QString op; // = <> < > <= >= isnull notnull
    QVariant literal;
};

namespace {

using Node = TArFilterExpr::Node;

// One token of the filter text. text holds the identifier, the unquoted string contents, the
// number as written, or the operator already normalized ("!=" becomes "<>").
struct Token
{
    enum Kind
    {
        End,
        Ident,
        Number,
        String,
        Op,
        LParen,
        RParen
    } kind = End;
    QString text;
};

// Every parse error ends here; the message carries the reason and the whole filter text.
[[noreturn]] void Fail(const QString& text, const QString& why)
{
    throw EDatabaseError(0, QStringLiteral("Filter tidak sah (%1): %2").arg(why, text));
}

class Parser
{
public:
    // Reads the first token at once, so FTok always holds the next unconsumed token.
    explicit Parser(const QString& text) : FText(text) { Advance(); }

    std::unique_ptr<Node> ParseAll()
    {
        auto node = ParseOr();
        // A token left over after a complete expression is an error, so "a = 1 b" fails at "b".
        if (FTok.kind != Token::End) Fail(FText, QStringLiteral("sisa '%1'").arg(FTok.text));
        return node;
    }

private:
    // Keywords are ordinary identifier tokens compared without letter case, so "AND", "and" and
    // "And" all match.
    bool IsWord(const char* word) const
    {
        return FTok.kind == Token::Ident &&
               FTok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<Node> Binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // OR binds loosest and is left-associative; since AND is parsed one level down, "a=1 or b=2
    // and c=3" becomes a=1 or (b=2 and c=3).
    std::unique_ptr<Node> ParseOr()
    {
        auto node = ParseAnd();
        while (IsWord("or")) {
            Advance();
            node = Binary(Node::Or, std::move(node), ParseAnd());
        }
        return node;
    }

    std::unique_ptr<Node> ParseAnd()
    {
        auto node = ParseFactor();
        while (IsWord("and")) {
            Advance();
            node = Binary(Node::And, std::move(node), ParseFactor());
        }
        return node;
    }

    // NOT applies to a single factor, so "not a=1 and b=2" is (not a=1) and b=2; wrap the whole
    // thing in parentheses to negate both.
    std::unique_ptr<Node> ParseFactor()
    {
        if (IsWord("not")) {
            Advance();
            return Binary(Node::Not, ParseFactor(), nullptr);
        }
        if (FTok.kind == Token::LParen) {
            Advance();
            auto node = ParseOr();
            if (FTok.kind != Token::RParen) Fail(FText, QStringLiteral("')' hilang"));
            Advance();
            return node;
        }
        if (FTok.kind != Token::Ident) Fail(FText, QStringLiteral("nama field diharapkan"));
        auto node = std::make_unique<Node>();
        node->field = FTok.text;
        Advance();
        // The "field is null" and "field is not null" form, which needs no literal.
        if (IsWord("is")) {
            Advance();
            bool negate = false;
            if (IsWord("not")) negate = true, Advance();
            if (!IsWord("null")) Fail(FText, QStringLiteral("'null' diharapkan"));
            Advance();
            node->op = negate ? QStringLiteral("notnull") : QStringLiteral("isnull");
            return node;
        }
        if (FTok.kind != Token::Op) Fail(FText, QStringLiteral("operator diharapkan"));
        node->op = FTok.text;
        Advance();
        // Quoted text stays text, while a number is stored as a double, so Compare can test it
        // numerically.
        if (FTok.kind == Token::String)
            node->literal = FTok.text;
        else if (FTok.kind == Token::Number)
            node->literal = FTok.text.toDouble();
        else if (IsWord("null")) {
            // "= null" and "<> null" are rewritten as isnull and notnull; any other operator
            // before null is rejected.
            if (node->op != "=" && node->op != "<>") Fail(FText, QStringLiteral("null"));
            node->op = node->op == "=" ? QStringLiteral("isnull") : QStringLiteral("notnull");
        } else if (IsWord("true") || IsWord("false"))
            node->literal = IsWord("true") ? 1.0 : 0.0;
        else
            Fail(FText, QStringLiteral("nilai diharapkan"));
        // Consumes the literal, including null, which set no literal.
        Advance();
        return node;
    }

    void Advance()
    {
        // Whitespace between tokens is skipped; at the end of the text FTok stays an End token.
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
        FTok = Token();
        if (FPos >= FText.size()) return;
        const QChar c = FText[FPos];
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            FTok.kind = c == QLatin1Char('(') ? Token::LParen : Token::RParen;
            FTok.text = c;
            ++FPos;
        } else if (c == QLatin1Char('\'')) {
            QString s;
            ++FPos;
            for (;;) {
                if (FPos >= FText.size()) Fail(FText, QStringLiteral("kutip tidak ditutup"));
                if (FText[FPos] == QLatin1Char('\'')) {
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                s += FText[FPos++];
            }
            FTok.kind = Token::String;
            FTok.text = s;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const int end = FText.indexOf(close, FPos + 1);
            if (end < 0) Fail(FText, QStringLiteral("nama field tidak ditutup"));
            FTok.kind = Token::Ident;
            FTok.text = FText.mid(FPos + 1, end - FPos - 1);
            FPos = end + 1;
        } else if (QStringLiteral("=<>!").contains(c)) {
            QString op = c;
            ++FPos;
            if (FPos < FText.size() && QStringLiteral("=>").contains(FText[FPos]) &&
                op != QLatin1String("=")) {
                op += FText[FPos++];
            }
            if (op == QLatin1String("!=")) op = QStringLiteral("<>");
            if (op == QLatin1String("!")) Fail(FText, op);
            FTok.kind = Token::Op;
            FTok.text = op;
        } else if (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            const int start = FPos++;
            while (FPos < FText.size() &&
                   (FText[FPos].isDigit() || FText[FPos] == QLatin1Char('.')))
                ++FPos;
            FTok.kind = Token::Number;
            FTok.text = FText.mid(start, FPos - start);
            bool ok = false;
            FTok.text.toDouble(&ok);
            if (!ok) Fail(FText, FTok.text);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = FPos;
            while (FPos < FText.size() &&
                   (FText[FPos].isLetterOrNumber() || FText[FPos] == QLatin1Char('_')))
                ++FPos;
            FTok.kind = Token::Ident;
            FTok.text = FText.mid(start, FPos - start);
        } else {
            Fail(FText, QStringLiteral("karakter '%1'").arg(c));
        }
    }

    QString FText;
    int FPos = 0;
    Token FTok;
};

// With a numeric or boolean field and a literal whose text reads as a number, both are compared as
// doubles, so the string '10' against 9 gives -1. A string literal against a date/time field is
// first coerced to the field's type, and both sides are then compared as TextOf texts with letter
// case. Every other case compares the cell's text with the literal's text without letter case.
int Compare(const TArField& field, const QVariant& value, const QVariant& literal)
{
    const TArFieldType type = field.DataType();
    if (IsNumericFieldType(type) || type == ftBoolean) {
        bool ok = false;
        const double lit = literal.toString().toDouble(&ok);
        if (ok) {
            const double v = value.toDouble();
            return v < lit ? -1 : v > lit ? 1 : 0;
        }
    }
    if (IsDateTimeFieldType(type) && literal.userType() == QMetaType::QString) {
        const QString a = field.TextOf(value), b = field.TextOf(field.Coerce(literal));
        return a.compare(b);
    }
    return field.TextOf(value).compare(literal.toString(), Qt::CaseInsensitive);
}

// And and Or short-circuit, so the right side is not evaluated when the left already decides.
bool Eval(const Node* n, const TArDataSet& ds, const TArRecord* r)
{
    switch (n->kind) {
    case Node::And:
        return Eval(n->left.get(), ds, r) && Eval(n->right.get(), ds, r);
    case Node::Or:
        return Eval(n->left.get(), ds, r) || Eval(n->right.get(), ds, r);
    case Node::Not:
        return !Eval(n->left.get(), ds, r);
    case Node::Compare:
        break;
    }
    const TArField& field = *ds.Fields(n->fieldIndex);
    const QVariant v = ds.CellValue(r, n->fieldIndex);
    // Text fields count as null only for a missing or null value, so an empty string is not null.
    // Date/time fields count as null whenever their text is empty, which covers zero dates read as
    // invalid values.
    const bool isNull = field.TextOf(v).isEmpty() &&
                        (!v.isValid() || v.isNull() || IsDateTimeFieldType(field.DataType()));
    if (n->op == QLatin1String("isnull")) return isNull;
    if (n->op == QLatin1String("notnull")) return !isNull;
    // Every comparison with a null cell is false, "<>" included.
    if (isNull) return false;
    const int c = Compare(field, v, n->literal);
    if (n->op == QLatin1String("=")) return c == 0;
    if (n->op == QLatin1String("<>")) return c != 0;
    if (n->op == QLatin1String("<")) return c < 0;
    if (n->op == QLatin1String(">")) return c > 0;
    if (n->op == QLatin1String("<=")) return c <= 0;
    // The parser produces no other operator, so anything left over here is ">=".
    return c >= 0;
}

// Walks the whole tree; a Not node's right child is null, and the check at the top covers it.
void BindNode(Node* n, const TArDataSet& ds)
{
    if (!n) return;
    if (n->kind != Node::Compare) {
        BindNode(n->left.get(), ds);
        BindNode(n->right.get(), ds);
        return;
    }
    n->fieldIndex = ds.FieldByName(n->field)->Index();
}

} // namespace

// Defined here, where Node is a complete type, because destroying the unique_ptr<Node> member
// needs it.
TArFilterExpr::~TArFilterExpr() = default;

std::unique_ptr<TArFilterExpr> TArFilterExpr::Parse(const QString& text)
{
    // The constructor is private, so make_unique cannot reach it and plain new is used.
    std::unique_ptr<TArFilterExpr> expr(new TArFilterExpr);
    expr->FRoot = Parser(text).ParseAll();
    return expr;
}

// Must be called before Evaluate and again for any dataset whose column order differs.
void TArFilterExpr::Bind(const TArDataSet& dataSet)
{
    BindNode(FRoot.get(), dataSet);
}

bool TArFilterExpr::Evaluate(const TArDataSet& dataSet, const TArRecord* record) const
{
    return Eval(FRoot.get(), dataSet, record);
}
