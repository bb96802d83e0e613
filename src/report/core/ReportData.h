#pragma once
// Everything a template is filled from: the main dataset under its alias, extra named
// datasets and named variables (names compared without letter case).

#include "ReportDataSource.h"

#include <QHash>
#include <QString>
#include <QVariant>

class ReportData
{
public:
    void setMain(const ReportDataSource* source, const QString& alias);
    const ReportDataSource* main() const { return fMain; }
    QString alias() const { return fAlias; }

    // Replaces a dataset of the same name.
    void addDataset(const QString& name, const ReportDataSource* source);
    void clearDatasets() { fDatasets.clear(); }
    // The main dataset when name is its alias; nullptr when unknown.
    const ReportDataSource* dataset(const QString& name) const;
    QStringList datasetNames() const;

    void setVariable(const QString& name, const QVariant& value);
    void clearVariables() { fVariables.clear(); }
    bool hasVariable(const QString& name) const;
    QVariant variable(const QString& name) const;
    QStringList variableNames() const;

private:
    struct Named
    {
        QString Name;
        const ReportDataSource* Source;
    };
    struct Variable
    {
        QString Name;
        QVariant Value;
    };
    const ReportDataSource* fMain = nullptr;
    QString fAlias;
    QList<Named> fDatasets;
    QList<Variable> fVariables;
};
