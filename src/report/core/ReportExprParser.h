#pragma once
// Private to the engine: the syntax tree of an expression and the parser that builds it
// (names resolved against the data while parsing).

#include "ReportExpression.h"

#include <memory>
#include <vector>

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

// Throws ReportError naming the object and the 1-based position.
[[noreturn]] void reportExpressionError(const QString& owner, int pos, const QString& message);

class ReportExprParser
{
public:
    // offset: position of the text's first character in the object's text (0-based).
    // Sets *needsPage when the expression uses PAGES or a page aggregate.
    static std::shared_ptr<ReportExprNode> parse(const QString& text, const ReportCompileEnv& env,
                                                 int offset, bool* needsPage);
};
