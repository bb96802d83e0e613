#pragma once
// Lays a template out over its data in one pass: pages of primitives. Group and report
// aggregates are computed before the pass; texts that need the page count or the rows of
// their page are filled in when the last page is done. In a long report whose rows depend
// on nothing of the page, helper threads make the master data band's rows ahead of the
// pass, which only moves them onto the pages: the result is the same to the item.
//
// Page order: page header, (first page) report title, column header, repeated group
// headers; rows with their group headers and footers; the report summary after the last
// row; the page footer at the bottom of every page. A receipt roll is one page whose
// height is that of its content.

#include "ReportData.h"
#include "ReportDocument.h"
#include "ReportTemplate.h"

#include <QDateTime>

class ReportLayout
{
public:
    // The layout keeps references to both: temporaries would dangle, so they do not compile.
    ReportLayout(const ReportTemplate& report, const ReportData& data);
    ReportLayout(ReportTemplate&&, const ReportData&) = delete;
    ReportLayout(const ReportTemplate&, ReportData&&) = delete;
    ~ReportLayout();

    // Folder for picture files named relatively in the template.
    void setBaseDir(const QString& dir) { fBaseDir = dir; }
    // The value of DATE, TIME and NOW (default: the current time).
    void setNow(const QDateTime& now) { fNow = now; }
    // Threads that make the rows of the master data band beforehand, the layout's own among
    // them (0: as many as the machine has cores, 1: none besides it), for a report of at
    // least fromRows rows whose rows depend on nothing but their data.
    void setThreads(int threads, int fromRows = kThreadsFromRows)
    {
        fThreads = threads;
        fThreadsFromRows = fromRows;
    }
    static constexpr int kThreadsFromRows = 4000;

    // Throws ReportError.
    ReportDocument run();

private:
    class Impl;
    const ReportTemplate& fTemplate;
    const ReportData& fData;
    QString fBaseDir;
    QDateTime fNow;
    int fThreads = 0;
    int fThreadsFromRows = kThreadsFromRows;
};
