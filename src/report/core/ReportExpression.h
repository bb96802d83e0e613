#pragma once
// Expressions inside the [ ] holes of a text: fields of the main dataset by name or as
// Alias."field", fields of the extra datasets as Name."field" (their first row), variables
// by name in any letter case, numbers, 'strings', + - * / div mod, & (concatenation; + also
// concatenates when a side is text), = <> < > <= >=, and/or/not, functions (IIF, ISNULL,
// NVL, FORMATFLOAT, FORMATNUMBER, FORMATDATETIME, UPPER, LOWER, TRIM, LENGTH, COPY, ROUND,
// ABS, INT, STR), aggregates SUM COUNT AVG MIN MAX over a group, a page or the report,
// PAGE, PAGES, LINE, DATE, TIME, NOW, and in an object repeated per column COLUMNNAME and
// COLUMNVALUE. Null counts as 0 in arithmetic and as empty text in
// text. Names are resolved when compiling, so a misspelt name fails before anything is laid
// out; every error names the object and the position (1-based) in its text.

#include "ReportData.h"
#include "ReportFormat.h"

#include <QDateTime>
#include <QList>
#include <QVariant>
#include <memory>
#include <vector>

struct ReportExprNode;

enum class ReportScope
{
    Report,
    Page,
    Group
};

// An aggregate found while compiling; the layout computes its values per group or report.
struct ReportAggregate
{
    enum Func
    {
        Sum,
        Count,
        Avg,
        Min,
        Max
    };
    Func Function = Sum;
    ReportScope Scope = ReportScope::Report;
    int Level = -1; // group level for ReportScope::Group (0 = outermost)
    std::shared_ptr<const ReportExprNode> Argument; // null for COUNT()
    QString ObjectName;
};

class ReportEvalContext;

// Values of group and report aggregates, computed by the layout before it places bands.
class ReportAggregateValues
{
public:
    virtual ~ReportAggregateValues() = default;
    virtual QVariant aggregateValue(int id, int row) const = 0;
    // An aggregate over the rows first..last (a page's); by default the rows are evaluated.
    virtual QVariant rangeValue(const ReportAggregate& aggregate, int first, int last,
                                const ReportEvalContext& context) const;
};

// The values of an aggregate's argument at every row, as SUM, COUNT and AVG take them: read
// once, they serve the aggregates of every group, page and the report over the same
// expression.
struct ReportNumbers
{
    enum Kind : char
    {
        Null,
        Integer,
        Fraction
    };
    std::vector<double> Values;
    std::vector<Kind> Kinds;
};

class ReportEvalContext
{
public:
    int Row = -1; // current row of the main dataset
    int Page = 1;
    int Pages = 1;
    int Line = 0; // row number inside the innermost group (or the report), from 1
    int PageFirstRow = -1;
    int PageLastRow = -1;
    QDateTime Now;
    const ReportFormat* Format = nullptr;
    const ReportAggregateValues* Aggregates = nullptr;
};

struct ReportCompileEnv
{
    const ReportData* Data = nullptr;
    QString ObjectName;
    ReportScope DefaultScope = ReportScope::Report;
    int GroupLevel = -1;                          // innermost group around the band
    QStringList GroupNames;                       // group header band names, outermost first
    QList<ReportAggregate>* Aggregates = nullptr; // receives the aggregates found
    int RepeatField = -1; // the main dataset's column of a repeated object's copy
};

class ReportExpression
{
public:
    ReportExpression() = default;
    // offset: position of the expression's first character in the object's text (0-based).
    static ReportExpression compile(const QString& text, const ReportCompileEnv& env,
                                    int offset = 0);
    bool isValid() const { return fRoot != nullptr; }
    QVariant evaluate(const ReportEvalContext& context) const;
    // True when the value needs the page count or the page's rows (known only at the end).
    bool needsPage() const { return fNeedsPage; }
    // True when the value depends on nothing but the current row of main, LINE, the clock
    // and group or report aggregates: no page, no other dataset. Such values can be
    // computed for any row at any time, in any thread, once the aggregates are known;
    // aggregates, when given, is set when the value reads one (known when this is true).
    bool readsRowAlone(const ReportDataSource* main, bool* aggregates = nullptr) const;
    // True when the value is the same at every row and page: it reads no row of main, no
    // LINE, PAGE or aggregate (constants, variables, other datasets, the clock).
    bool isSteady() const;

    static QVariant evaluateNode(const ReportExprNode& node, const ReportEvalContext& context);
    // Accumulates an aggregate over rows first..last (inclusive).
    static QVariant accumulate(const ReportAggregate& aggregate, int first, int last,
                               const ReportEvalContext& context);
    // Whether numbers(argument) can stand for the argument in SUM, COUNT and AVG: the
    // function is one of them and the argument depends on the row alone (no PAGE or LINE).
    static bool cacheable(const ReportAggregate& aggregate);
    // countOnly: only whether each value is Null (COUNT takes values of any kind).
    static ReportNumbers numbers(const ReportExprNode& argument, int rows,
                                 const ReportEvalContext& context, bool countOnly);
    // The same as accumulate, from the argument's numbers; the sum is taken in the same order.
    static QVariant accumulate(const ReportAggregate& aggregate, const ReportNumbers& numbers,
                               int first, int last);
    // Two expressions that compute the same value at every row.
    static bool sameExpression(const ReportExprNode& a, const ReportExprNode& b);
    static bool truth(const QVariant& value);

private:
    std::shared_ptr<const ReportExprNode> fRoot;
    bool fNeedsPage = false;
};

// A text with [expression] holes, compiled once.
class ReportTextExpr
{
public:
    static ReportTextExpr compile(const QString& text, const ReportCompileEnv& env);
    // Each hole's value shown with the picture (number or date) or the default display;
    // single, when given, receives the value of a text that is one single hole.
    QString evaluate(const ReportEvalContext& context, const QString& picture,
                     QVariant* single = nullptr) const;
    bool needsPage() const { return fNeedsPage; }
    bool readsRowAlone(const ReportDataSource* main, bool* aggregates = nullptr) const;
    bool isSteady() const;
    bool isConstant() const { return fConstant; }
    // When the text is exactly one hole: its value (for spreadsheet cells); else invalid.
    bool isSingleHole() const
    {
        return fSegments.size() == 1 && fSegments.first().Expression.isValid();
    }
    QVariant singleValue(const ReportEvalContext& context) const;

private:
    struct Segment
    {
        QString Literal;
        ReportExpression Expression;
    };
    QList<Segment> fSegments;
    bool fNeedsPage = false;
    bool fConstant = true;
};
