#pragma once
// The small filter language of TArDataSet::SetFilter: field op value with = <> < > <= >=,
// "field is [not] null", AND, OR, NOT and parentheses; strings in single quotes (a quote
// doubled inside), numbers, null, true/false. Text compares without letter case.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TArDataSet;
struct TArRecord;

class TArFilterExpr
{
public:
    // Throws EDatabaseError on a malformed expression.
    static std::unique_ptr<TArFilterExpr> Parse(const QString& text);
    ~TArFilterExpr();

    // Resolves the field names; throws EDatabaseError for an unknown field.
    void Bind(const TArDataSet& dataSet);
    bool Evaluate(const TArDataSet& dataSet, const TArRecord* record) const;

    struct Node;

private:
    TArFilterExpr() = default;
    std::unique_ptr<Node> FRoot;
};
