/*
 * Keeps the main dataset with its alias, any further named datasets and named variables, each in a
 * list kept in insertion order and searched linearly without regard to letter case. Setting a name
 * that already exists replaces that entry in place, so each list holds one entry per name. Lookups
 * try the main alias before the extra datasets. The sources are held as plain pointers, and
 * nothing here deletes them.
 */
#include "ReportData.h"

void ReportData::setMain(const ReportDataSource* source, const QString& alias)
{
    fMain = source;
    fAlias = alias;
}

void ReportData::addDataset(const QString& name, const ReportDataSource* source)
{
    // Same-name check without letter case: adding "Sales" after "SALES" rebinds the first entry
    // and keeps its original spelling and position.
    for (Named& named : fDatasets)
        if (named.Name.compare(name, Qt::CaseInsensitive) == 0) {
            named.Source = source;
            return;
        }
    fDatasets.append({name, source});
}

const ReportDataSource* ReportData::dataset(const QString& name) const
{
    // An empty alias never matches, so a main source set without an alias can be reached only
    // through main(). A matching alias also hides any extra dataset of the same name.
    if (fMain && !fAlias.isEmpty() && fAlias.compare(name, Qt::CaseInsensitive) == 0) return fMain;
    for (const Named& named : fDatasets)
        if (named.Name.compare(name, Qt::CaseInsensitive) == 0) return named.Source;
    return nullptr;
}

QStringList ReportData::datasetNames() const
{
    QStringList names;
    // The alias is listed whenever a main source is set, even when it is empty.
    if (fMain) names << fAlias;
    for (const Named& named : fDatasets)
        names << named.Name;
    return names;
}

void ReportData::setVariable(const QString& name, const QVariant& value)
{
    // Same rule as the datasets: a second set of "Total" overwrites the value stored under
    // "total".
    for (Variable& variable : fVariables)
        if (variable.Name.compare(name, Qt::CaseInsensitive) == 0) {
            variable.Value = value;
            return;
        }
    fVariables.append({name, value});
}

bool ReportData::hasVariable(const QString& name) const
{
    for (const Variable& variable : fVariables)
        if (variable.Name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QVariant ReportData::variable(const QString& name) const
{
    // The first match wins, as the wrapper's variable list promises.
    for (const Variable& variable : fVariables)
        if (variable.Name.compare(name, Qt::CaseInsensitive) == 0) return variable.Value;
    return QVariant();
}

QStringList ReportData::variableNames() const
{
    QStringList names;
    for (const Variable& variable : fVariables)
        names << variable.Name;
    return names;
}
