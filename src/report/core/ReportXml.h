#pragma once
// Reading and writing templates as XML (see docs/report-format.md).

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>

class ReportXml
{
public:
    // Throw ReportError with the file name and line of the fault.
    static ReportTemplate load(const QString& fileName);
    static ReportTemplate fromXml(const QByteArray& xml, const QString& origin = QString());
    static QByteArray toXml(const ReportTemplate& report);
    // Writes through a temporary file so a failed save never leaves half a template.
    static void save(const ReportTemplate& report, const QString& fileName);
};
