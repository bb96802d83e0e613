#pragma once
// The operational reports without any window: which template, which procedure and which
// variables each report takes. The report screen and `sorvana-admin report` both go
// through here, so a scheduled export is exactly what the screen previews.

#include "ReportDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class TArDataSet;

// The filter panel a report shows besides the period.
enum NLapFilter
{
    lfTerminal,
    lfTaksi,
    lfSopir,
    lfKasir,
    lfPemilik,
    lfNone,
};

struct TLapReport
{
    QString MenuItem;  // object name of its menu item
    QString Caption;   // menu text and title suffix
    QString Template;  // file in the report folder
    QString Procedure; // stored procedure (filter key, first day, last day)
    NLapFilter Filter;
};

inline constexpr int LapReportCount = 8;

// The operational reports, in menu order.
const TLapReport& LapReport(int index);
// The report whose template is name (with or without ".fr3", any letter case); -1 if none.
int LapReportIndex(const QString& name);
QStringList LapReportNames();

// Every template sees the procedure's result under this name.
inline constexpr const char* LapAlias = "LapOperasional";
// Caption of the report screen; the reports' `Judul`.
inline constexpr const char* LapJudul = "Laporan Operasional";

// A date as the procedures splice it: 'yyyy-mm-dd' with its quotes.
QString LapDateLiteral(const QDate& date);
// "call sp_x(key, '''from''', '''to''')": the procedures get each date as a 12-character
// literal with its quotes; a Null or non-numeric key is the word null ("all").
QString LapProcedureCall(int index, const QVariant& filterKey, const QDate& from, const QDate& to);

// The standard variables of a report form, in their order.
QStringList LapVariableNames();
QVariantList LapVariableValues(const QString& judul, const QDate& from, const QDate& to,
                               const QString& namaUser);
// Lays the template out over the rows under their alias, with the company letterhead under
// "Company" and the variables; the engine's errors come back as Exception. Shared by the
// headless runs of the operational reports and of the audit journal.
ReportDocument LayOutOverRows(const QString& fileName, TArDataSet* rows, const QString& alias,
                              const QStringList& names, const QVariantList& values);

// One headless run: the procedure and the Company query opened on the main connection,
// the template loaded and laid out. Throws Exception ("Data tidak ditemukan" when the
// procedure returns no row, a missing template names its file) and EDatabaseError.
class TLapRun
{
public:
    TLapRun();
    ~TLapRun();

    int Index = -1;
    QVariant FilterKey;
    QDate From, To;
    QString ReportDir; // folder of the templates, with its trailing separator
    QString NamaUser;

    ReportDocument Run();
    // The procedure's result of the last run.
    TArDataSet* Dataset() const { return FDataset.get(); }

private:
    std::unique_ptr<TArDataSet> FDataset;
};
