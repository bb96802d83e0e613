#pragma once
// The printout of the audit journal without any window: `sorvana-admin report LapJejakAudit`
// lays out exactly what the "Jejak Audit" screen prints, from the same list statement.

#include "JejakAudit.h"
#include "ReportDocument.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

class TArDataSet;

// The template, and the name the template reads the journal's rows under.
inline constexpr const char* JejakReportTemplate = "LapJejakAudit.fr3";
inline constexpr const char* JejakAlias = "Jejak";
inline constexpr const char* JejakJudul = "Jejak Audit";

// The report named name (with or without ".fr3", any letter case) is the journal's.
bool IsJejakReport(const QString& name);

// The variables of the printout, as the screen's period printouts have them.
QStringList JejakReportVariableNames();
QVariantList JejakReportVariableValues(const QDate& from, const QDate& to, const QString& namaUser);

// One headless run on the main connection. Throws Exception ("Data tidak ditemukan" for an
// empty period, a missing template names its file) and EDatabaseError.
class TJejakReportRun
{
public:
    TJejakReportRun();
    ~TJejakReportRun();

    TJejakFilter Filter;
    QString ReportDir; // folder of the templates, with its trailing separator
    QString NamaUser;

    ReportDocument Run();
    TArDataSet* Dataset() const { return FDataset.get(); }

private:
    std::unique_ptr<TArDataSet> FDataset;
};
