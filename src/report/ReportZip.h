#pragma once
// A minimal zip writer (stored entries, no compression), enough for OpenDocument files,
// whose first entry must be an uncompressed "mimetype".

#include <QByteArray>
#include <QList>
#include <QString>

class ReportZip
{
public:
    void add(const QString& name, const QByteArray& data);
    QByteArray finish() const;

private:
    struct Entry
    {
        QByteArray Name;
        QByteArray Data;
        quint32 Crc;
    };
    QList<Entry> fEntries;
};
