/*
 * Evaluates the expression trees that ReportExprParser builds. evaluateNode walks a tree
 * recursively, and a ReportEvalContext supplies the current row, page numbers, clock, display
 * format and aggregate provider. An aggregate over a row range is worked out in one of two ways:
 * the first accumulate evaluates its argument row by row, while numbers builds a per-row column
 * once and the second accumulate sums any range of it. cacheable, readsRowAlone, isSteady and
 * sameExpression inspect trees without evaluating them. ReportTextExpr splits text into literal
 * segments and bracketed holes, compiling each hole as a ReportExpression and formatting its value
 * on evaluate.
 */
#include "ReportExpression.h"

#include "ReportError.h"
#include "ReportExprParser.h"

#include <cmath>

using Node = ReportExprNode;
using NodePtr = std::shared_ptr<ReportExprNode>;

namespace {

// reportExpressionError is declared [[noreturn]] and throws, so fail can end a function that would
// otherwise need a return value, as at the end of evalCall.
[[noreturn]] void fail(const QString& owner, int pos, const QString& message)
{
    reportExpressionError(owner, pos, message);
}

// ------------------------------------------------------------------ evaluation

bool isText(const QVariant& value)
{
    // Only QString counts as text, so Add concatenates only when one side is a QString; dates and
    // numbers go the arithmetic way.
    return value.typeId() == QMetaType::QString;
}

bool isInteger(const QVariant& value)
{
    // Bool counts as an integer, so TRUE + 1 takes the integer path and gives 2.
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
    // Any other type uses QVariant's own conversion.
    return value.toDouble();
}

// Values that are a number where they lie: Null, an integer or a fraction.
bool isPlainNumber(const QVariant& value)
{
    // A null QVariant has UnknownType. Int, Bool and text values don't qualify, so they take the
    // general path.
    const int type = value.typeId();
    return type == QMetaType::UnknownType || type == QMetaType::LongLong ||
           type == QMetaType::Double;
}

// Such a value as toNumber gives it, without QVariant's conversions.
double plainNumber(const QVariant& value)
{
    // Reads the stored value straight from constData, which is only valid because the case matches
    // the type id; callers check isPlainNumber first, and Null gives 0.
    switch (value.typeId()) {
    case QMetaType::Double:
        return *static_cast<const double*>(value.constData());
    case QMetaType::LongLong:
        return double(*static_cast<const qlonglong*>(value.constData()));
    default:
        return 0;
    }
}

QString toText(const QVariant& value, const ReportEvalContext& context)
{
    // The static default format is used whenever the context carries no Format.
    static const ReportFormat defaults;
    return (context.Format ? context.Format : &defaults)->display(value);
}

// Three-way comparison. Both Null are equal. Numbers, Bools and Null compare numerically with Null
// as 0, so Null = 0 and Null < 1. Two dates compare as points in time. Anything else compares as
// case-sensitive text, where Null is the empty string, so Null equals "".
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

// Fraction results stay Double even when whole: 1.5 * 2 gives 3.0 as a Double, not an integer.
QVariant numberResult(double value)
{
    return value;
}

// AND and OR evaluate their right operand only when needed and always give a Bool. So a guard such
// as X <> 0 AND Y / X > 1 never reaches the division when X is 0.
QVariant evalBinary(const Node& node, const ReportEvalContext& context)
{
    const int op = node.Id;
    if (op == Node::And) {
        return ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[0], context)) &&
               ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[1], context));
    }
    if (op == Node::Or) {
        return ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[0], context)) ||
               ReportExpression::truth(ReportExpression::evaluateNode(*node.Args[1], context));
    }
    // Every other operator evaluates both operands before the switch.
    const QVariant a = ReportExpression::evaluateNode(*node.Args[0], context);
    const QVariant b = ReportExpression::evaluateNode(*node.Args[1], context);
    switch (op) {
    case Node::Concat:
        return toText(a, context) + toText(b, context);
    case Node::Add:
        // Text on either side turns + into concatenation of the display texts.
        if (isText(a) || isText(b)) return toText(a, context) + toText(b, context);
        [[fallthrough]];
    case Node::Sub:
        // Date plus or minus a number shifts by days, fractions allowed and rounded to
        // milliseconds: date + 1.5 is 36 hours later. A number plus a date falls through to the
        // Double path and gives the date's day serial plus the number.
        if (ReportFormat::isDate(a) && !ReportFormat::isDate(b)) {
            const double days = toNumber(b, node) * (op == Node::Add ? 1 : -1);
            return ReportFormat::toDateTime(a).addMSecs(qint64(std::llround(days * 86400000.0)));
        }
        // Date minus date gives days as a Double: noon minus the previous midnight is 0.5.
        if (op == Node::Sub && ReportFormat::isDate(a) && ReportFormat::isDate(b))
            return ReportFormat::toDateTime(b).msecsTo(ReportFormat::toDateTime(a)) / 86400000.0;
        [[fallthrough]];
    case Node::Mul:
        // Integers or Null, with Null as 0, stay qlonglong: 3 + Null gives 3. Otherwise toNumber
        // is used, and it fails on non-numeric text that reaches Sub or Mul.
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
        // A zero divisor fails, including Null or blank text, since toNumber makes those 0.
        if (y == 0) fail(node.Owner, node.Pos, QStringLiteral("pembagian dengan nol"));
        // Division is always in doubles: 7 / 2 gives 3.5. IntDiv truncates toward zero (-7 DIV 2 =
        // -3), and fmod keeps the dividend's sign (-7 MOD 2 = -1).
        if (op == Node::Div) return x / y;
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
    // An operator id not handled here evaluates to Null.
    default:
        return QVariant();
    }
}

// Dispatches on the upper-case name. Arguments are evaluated only when arg is called, so IIF
// evaluates just the chosen branch and NVL stops at the first non-null value; each arg call
// evaluates its argument again.
QVariant evalCall(const Node& node, const ReportEvalContext& context)
{
    const QString& name = node.Name;
    auto arg = [&](int i) { return ReportExpression::evaluateNode(*node.Args[i], context); };
    static const ReportFormat defaults;
    const ReportFormat& format = context.Format ? *context.Format : defaults;
    if (name == QLatin1String("IIF")) return ReportExpression::truth(arg(0)) ? arg(1) : arg(2);
    if (name == QLatin1String("ISNULL")) return arg(0).isNull();
    if (name == QLatin1String("NVL") || name == QLatin1String("COALESCE")) {
        for (size_t i = 0; i < node.Args.size(); ++i) {
            const QVariant value = arg(int(i));
            if (!value.isNull()) return value;
        }
        return QVariant();
    }
    // Argument order is format first, then value; a Null value gives empty text rather than a
    // formatted zero.
    if (name == QLatin1String("FORMATFLOAT")) {
        const QVariant value = arg(1);
        return value.isNull() ? QString() : format.number(toNumber(value, node), arg(0).toString());
    }
    // Value first, then an optional decimal count that defaults to 0.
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
    // Value first, then a picture handed to the format's display.
    if (name == QLatin1String("FORMAT")) return format.display(arg(0), arg(1).toString());
    if (name == QLatin1String("UPPER") || name == QLatin1String("UPPERCASE"))
        return toText(arg(0), context).toUpper();
    if (name == QLatin1String("LOWER") || name == QLatin1String("LOWERCASE"))
        return toText(arg(0), context).toLower();
    if (name == QLatin1String("TRIM")) return toText(arg(0), context).trimmed();
    if (name == QLatin1String("STR")) return toText(arg(0), context);
    if (name == QLatin1String("LENGTH")) return qlonglong(toText(arg(0), context).size());
    // Start is 1-based and raised to at least 1. Count defaults to the whole text, and a negative
    // count gives empty text: COPY('Report', 2, 3) gives "epo".
    if (name == QLatin1String("COPY")) {
        const QString text = toText(arg(0), context);
        const int start = qMax(1, int(toNumber(arg(1), node)));
        const int count = node.Args.size() > 2 ? int(toNumber(arg(2), node)) : int(text.size());
        return text.mid(start - 1, qMax(0, count));
    }
    // Scales by 10^decimals and rounds half away from zero, always giving a Double. ROUND(-2.5)
    // gives -3, and ROUND(1234, -2) goes 12.34, then 12, then 1200.
    if (name == QLatin1String("ROUND")) {
        const QVariant value = arg(0);
        if (value.isNull()) return QVariant();
        const int decimals = node.Args.size() > 1 ? int(toNumber(arg(1), node)) : 0;
        const double factor = std::pow(10.0, decimals);
        return std::round(toNumber(value, node) * factor) / factor;
    }
    // The result is a Double even for an integer argument.
    if (name == QLatin1String("ABS")) {
        const QVariant value = arg(0);
        return value.isNull() ? QVariant() : QVariant(std::abs(toNumber(value, node)));
    }
    // Truncates toward zero into an integer: INT(-2.7) gives -2.
    if (name == QLatin1String("INT")) {
        const QVariant value = arg(0);
        return value.isNull() ? QVariant() : QVariant(qlonglong(std::trunc(toNumber(value, node))));
    }
    // Any name not matched above fails at the call's position.
    fail(node.Owner, node.Pos, QStringLiteral("fungsi '%1' tidak dikenal").arg(name));
}

} // namespace

// Null is false. Numbers are true when nonzero. Text is false when blank, "0" or "false" in any
// case after trimming, so " False " is false but "no" is true. Any other valid value, such as a
// date, is true.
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

// Evaluates the argument once per row in a copy of the context whose Row is moved along. Null
// values are skipped and not counted. A negative first gives an empty range: Sum 0, Count 0, Avg
// Null.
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
            // Sum stays an integer while every value is one, and a single fraction turns it into a
            // Double: 1, 2, Null gives Sum 3, Count 2, Avg 1.5.
            if (!isInteger(value)) integer = false;
            sum += toNumber(value, *aggregate.Argument);
            break;
        case ReportAggregate::Min:
            // Min and Max start from the first non-null value and use compare; with no non-null
            // values the result is an invalid QVariant.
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
        return integer ? QVariant(qlonglong(sum)) : QVariant(sum);
    case ReportAggregate::Count:
        return count;
    case ReportAggregate::Avg:
        return count ? QVariant(sum / double(count)) : QVariant();
    default:
        return best;
    }
}

// Recomputes from the rows on every call, with nothing cached.
QVariant ReportAggregateValues::rangeValue(const ReportAggregate& aggregate, int first, int last,
                                           const ReportEvalContext& context) const
{
    return ReportExpression::accumulate(aggregate, first, last, context);
}

namespace {

// True when the value depends only on row data, constants and the clock, with no aggregate and no
// PAGE, PAGES or LINE anywhere in the tree.
bool rowOnly(const Node& node)
{
    if (node.Type == Node::Aggregate) return false;
    if (node.Type == Node::Builtin &&
        (node.Id == Node::Page || node.Id == Node::Pages || node.Id == Node::Line))
        return false;
    for (const auto& arg : node.Args)
        if (arg && !rowOnly(*arg)) return false;
    return true;
}

} // namespace

// Only SUM, COUNT and AVG qualify, because their per-row numbers can be added over any range by
// the second accumulate; MIN and MAX need compare. COUNT with no argument is always cacheable.
bool ReportExpression::cacheable(const ReportAggregate& aggregate)
{
    if (aggregate.Function != ReportAggregate::Sum &&
        aggregate.Function != ReportAggregate::Count && aggregate.Function != ReportAggregate::Avg)
        return false;
    return !aggregate.Argument || rowOnly(*aggregate.Argument);
}

// Builds, for rows 0 to rows-1, each row's kind (Null, Integer or Fraction) and numeric value, so
// that any range can later be aggregated without evaluating again. A plain main-dataset field and
// an Add, Sub or Mul of two such fields are read from their columns directly; every other argument
// goes through evaluateNode.
ReportNumbers ReportExpression::numbers(const ReportExprNode& argument, int rows,
                                        const ReportEvalContext& context, bool countOnly)
{
    ReportNumbers numbers;
    numbers.Values.resize(size_t(qMax(0, rows)));
    numbers.Kinds.resize(size_t(qMax(0, rows)));
    ReportEvalContext rowContext = context;
    // A column of the main dataset is read where it lies, not through the node at each row.
    const auto mainColumn = [rows](const Node& node) -> const QVariant* {
        // Indexes the column by row up to rows-1, so rows must not exceed the column's length.
        return node.Type == Node::MainField && node.Source && rows > 0
                   ? node.Source->column(node.Field)
                   : nullptr;
    };
    const QVariant* column = mainColumn(argument);
    // So are the two columns of a sum, difference or product (the amount and the add-on,
    // litres and their price): rows of integers, fractions and Nulls are worked out here as
    // evalBinary does, without a value made for each; rows of other kinds go through it.
    const int op = argument.Id;
    const bool arithmetic =
        argument.Type == Node::Binary && (op == Node::Add || op == Node::Sub || op == Node::Mul);
    const QVariant* left = arithmetic ? mainColumn(*argument.Args[0]) : nullptr;
    // Right is looked up only when left is a column, so a non-null right means both operands are
    // columns.
    const QVariant* right = left ? mainColumn(*argument.Args[1]) : nullptr;
    QVariant evaluated;
    for (int row = 0; row < rows; ++row) {
        rowContext.Row = row;
        // Only rows where both cells are LongLong, Double or Null take this path; an Int-typed or
        // text cell goes through evaluateNode instead.
        if (right && isPlainNumber(left[row]) && isPlainNumber(right[row])) {
            const QVariant& a = left[row];
            const QVariant& b = right[row];
            // As in evalBinary, Null counts as 0 and the row is an Integer, not Null: Null * 3
            // gives 0, and Null + Null gives 0, which is counted.
            if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
                // Integers, a Null counting as 0: an integer.
                const qlonglong x = a.isNull() ? 0 : *static_cast<const qlonglong*>(a.constData());
                const qlonglong y = b.isNull() ? 0 : *static_cast<const qlonglong*>(b.constData());
                numbers.Kinds[size_t(row)] = ReportNumbers::Integer;
                numbers.Values[size_t(row)] = double(op == Node::Add   ? x + y
                                                     : op == Node::Sub ? x - y
                                                                       : x * y);
            } else {
                // Either side being a Double makes the row a Fraction: 2 + 1.5 gives 3.5.
                const double x = plainNumber(a);
                const double y = plainNumber(b);
                numbers.Kinds[size_t(row)] = ReportNumbers::Fraction;
                numbers.Values[size_t(row)] = op == Node::Add   ? x + y
                                              : op == Node::Sub ? x - y
                                                                : x * y;
            }
            continue;
        }
        // evaluated is reused across rows so that value can refer to either source.
        if (!column) evaluated = evaluateNode(argument, rowContext);
        const QVariant& value = column ? column[row] : evaluated;
        if (value.isNull()) {
            numbers.Kinds[size_t(row)] = ReportNumbers::Null;
            continue;
        }
        // The kind is recorded before the countOnly skip, so COUNT sees every non-null row while
        // its Values stay 0.
        numbers.Kinds[size_t(row)] =
            isInteger(value) ? ReportNumbers::Integer : ReportNumbers::Fraction;
        // COUNT takes any value; SUM and AVG need numbers (and say so as before).
        if (countOnly) continue;
        // Non-plain values go through toNumber, which fails at the argument's position on
        // non-numeric text.
        numbers.Values[size_t(row)] =
            isPlainNumber(value) ? plainNumber(value) : toNumber(value, argument);
    }
    return numbers;
}

// Clamps the range to the rows the column holds; a negative first gives no rows. A Sum over no
// values is the integer 0.
QVariant ReportExpression::accumulate(const ReportAggregate& aggregate,
                                      const ReportNumbers& numbers, int first, int last)
{
    double sum = 0;
    qlonglong count = 0;
    bool integer = true;
    const int end = qMin(last, int(numbers.Kinds.size()) - 1);
    for (int row = qMax(first, 0); row <= end && first >= 0; ++row) {
        if (!aggregate.Argument) {
            ++count;
            continue;
        }
        const ReportNumbers::Kind kind = numbers.Kinds[size_t(row)];
        if (kind == ReportNumbers::Null) continue;
        ++count;
        if (kind != ReportNumbers::Integer) integer = false;
        sum += numbers.Values[size_t(row)];
    }
    // COUNT with no argument is the range length whether or not the column covers it: first 2 and
    // last 5 give 4.
    if (!aggregate.Argument && first >= 0) count = qMax(0, last - first + 1);
    switch (aggregate.Function) {
    case ReportAggregate::Sum:
        return integer ? QVariant(qlonglong(sum)) : QVariant(sum);
    case ReportAggregate::Count:
        return count;
    default:
        // AVG, and any function not matched above, gives Null when nothing was counted.
        return count ? QVariant(sum / double(count)) : QVariant();
    }
}

// Structural equality: same kind, id, field, source pointer, name and arity, and the same
// arguments in turn. Pos and Owner are not compared, so identical text at two places matches.
// Constants must also share a metatype, so 1 and 1.0 differ. A null child matches only a null
// child.
bool ReportExpression::sameExpression(const ReportExprNode& a, const ReportExprNode& b)
{
    if (&a == &b) return true;
    if (a.Type != b.Type || a.Id != b.Id || a.Field != b.Field || a.Source != b.Source ||
        a.Name != b.Name || a.Args.size() != b.Args.size())
        return false;
    if (a.Type == Node::Const && (a.Value.metaType() != b.Value.metaType() || a.Value != b.Value))
        return false;
    for (size_t i = 0; i < a.Args.size(); ++i) {
        if (!a.Args[i] || !b.Args[i]) {
            if (a.Args[i] != b.Args[i]) return false;
            continue;
        }
        if (!sameExpression(*a.Args[i], *b.Args[i])) return false;
    }
    return true;
}

QVariant ReportExpression::evaluateNode(const ReportExprNode& node,
                                        const ReportEvalContext& context)
{
    switch (node.Type) {
    case Node::Const:
        return node.Value;
    case Node::MainField:
        // A negative Row means there is no current row, and the field reads as Null.
        return context.Row >= 0 ? node.Source->value(context.Row, node.Field) : QVariant();
    case Node::DatasetField:
        // A dataset field always reads the source's first row.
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
            // NOW, and any builtin id not listed, gives the context's current date-time.
            return context.Now;
        }
    case Node::Negate: {
        const QVariant value = evaluateNode(*node.Args[0], context);
        if (value.isNull()) return QVariant();
        // Integer negation keeps an integer, and a Bool counts: -TRUE gives -1.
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
        // A negative Id marks a page aggregate whose function is -1 - Id, so Id -1 is Func value
        // 0. It covers the page's rows PageFirstRow to PageLastRow, through the provider when
        // there is one and row by row otherwise.
        if (node.Id < 0) {
            ReportAggregate aggregate;
            aggregate.Function = ReportAggregate::Func(-1 - node.Id);
            aggregate.Argument = node.Args.empty() ? nullptr : node.Args[0];
            return context.Aggregates
                       ? context.Aggregates->rangeValue(aggregate, context.PageFirstRow,
                                                        context.PageLastRow, context)
                       : accumulate(aggregate, context.PageFirstRow, context.PageLastRow, context);
        }
        // A non-negative Id indexes an aggregate the provider already holds and is read at the
        // current row; without a provider it is Null.
        return context.Aggregates ? context.Aggregates->aggregateValue(node.Id, context.Row)
                                  : QVariant();
    }
    return QVariant();
}

namespace {
// True when the value needs only the current row of main: its fields, constants, LINE, the clock
// builtins and group or report aggregates. Other sources' fields, dataset fields, PAGE, PAGES and
// page aggregates make it false. The walk stops at the first false, so *aggregates reports only
// the aggregates seen before that point.
bool rowAlone(const ReportExprNode& node, const ReportDataSource* main, bool* aggregates)
{
    switch (node.Type) {
    case Node::MainField:
        if (node.Source != main) return false;
        break;
    case Node::DatasetField:
        return false;
    case Node::Builtin:
        if (node.Id == Node::Page || node.Id == Node::Pages) return false;
        break;
    case Node::Aggregate:
        if (aggregates) *aggregates = true;
        return node.Id >= 0; // a group's or the report's, computed before any band
    default:
        break;
    }
    for (const auto& argument : node.Args)
        if (argument && !rowAlone(*argument, main, aggregates)) return false;
    return true;
}
} // namespace

namespace {
// True when the tree reads no main-row field, no aggregate and no PAGE, PAGES or LINE. Constants,
// dataset fields, which always read the first row, and the clock builtins qualify.
bool steady(const ReportExprNode& node)
{
    switch (node.Type) {
    case Node::MainField:
    case Node::Aggregate:
        return false;
    case Node::Builtin:
        return node.Id == Node::Date || node.Id == Node::Time || node.Id == Node::Now;
    default:
        break;
    }
    for (const auto& arg : node.Args)
        if (arg && !steady(*arg)) return false;
    return true;
}
} // namespace

bool ReportExpression::isSteady() const
{
    // An expression with no tree counts as steady; literal segments are such expressions.
    return !fRoot || steady(*fRoot);
}

bool ReportTextExpr::isSteady() const
{
    for (const Segment& segment : fSegments)
        if (!segment.Expression.isSteady()) return false;
    return true;
}

bool ReportExpression::readsRowAlone(const ReportDataSource* main, bool* aggregates) const
{
    // An expression with no tree counts as reading the row alone.
    return !fRoot || rowAlone(*fRoot, main, aggregates);
}

bool ReportTextExpr::readsRowAlone(const ReportDataSource* main, bool* aggregates) const
{
    // The *aggregates flag accumulates across holes, and the walk stops at the first hole that
    // fails.
    for (const Segment& segment : fSegments)
        if (!segment.Expression.readsRowAlone(main, aggregates)) return false;
    return true;
}

ReportExpression ReportExpression::compile(const QString& text, const ReportCompileEnv& env,
                                           int offset)
{
    ReportExpression expression;
    // The parser records in fNeedsPage whether PAGES or a page aggregate appears; offset keeps
    // error positions relative to the whole object's text.
    expression.fRoot = ReportExprParser::parse(text, env, offset, &expression.fNeedsPage);
    return expression;
}

QVariant ReportExpression::evaluate(const ReportEvalContext& context) const
{
    return fRoot ? evaluateNode(*fRoot, context) : QVariant();
}

// ------------------------------------------------------------------ text with holes

ReportTextExpr ReportTextExpr::compile(const QString& text, const ReportCompileEnv& env)
{
    // A '[' opens a hole that runs to its matching ']'. "Total: [SUM(X)] items" gives the literal
    // "Total: ", a hole SUM(X), and the literal " items". A ']' outside any hole and quotes in
    // literal text are kept as they are.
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
        // Positions are 1-based: an unclosed quote is reported at the quote, and a missing ']' at
        // the opening '['.
        if (j >= n && !quote.isNull())
            fail(env.ObjectName, quoteAt + 1, QStringLiteral("tanda kutip tidak ditutup"));
        if (j >= n) fail(env.ObjectName, i + 1, QStringLiteral("kurung ] penutup tidak ditemukan"));
        // The pending literal is flushed before the hole so segment order follows the text.
        if (!literal.isEmpty()) {
            result.fSegments.append({literal, ReportExpression()});
            literal.clear();
        }
        Segment segment;
        // The hole's text excludes both brackets, and offset i+1 is the 0-based position of its
        // first character.
        segment.Expression = ReportExpression::compile(text.mid(i + 1, j - i - 1), env, i + 1);
        if (segment.Expression.needsPage()) result.fNeedsPage = true;
        result.fConstant = false;
        result.fSegments.append(segment);
        i = j + 1;
    }
    if (!literal.isEmpty()) result.fSegments.append({literal, ReportExpression()});
    return result;
}

QString ReportTextExpr::evaluate(const ReportEvalContext& context, const QString& picture,
                                 QVariant* single) const
{
    static const ReportFormat defaults;
    const ReportFormat& format = context.Format ? *context.Format : defaults;
    // The raw value of a lone hole is handed back through single, so the caller gets it alongside
    // its formatted text.
    if (single && isSingleHole()) {
        *single = fSegments.first().Expression.evaluate(context);
        return format.display(*single, picture);
    }
    QString out;
    // The picture applies to every hole's value; literals are copied unchanged.
    for (const Segment& segment : fSegments) {
        if (segment.Expression.isValid())
            out += format.display(segment.Expression.evaluate(context), picture);
        else
            out += segment.Literal;
    }
    return out;
}

QVariant ReportTextExpr::singleValue(const ReportEvalContext& context) const
{
    // Gives the raw, unformatted value of a lone hole, and Null for any other text.
    return isSingleHole() ? fSegments.first().Expression.evaluate(context) : QVariant();
}
