#pragma once
// A Windows-style INI file: [sections] and key=value lines, names matched without letter
// case. Writing keeps every other line of the file as it was.

#include <QByteArray>
#include <QList>
#include <QString>

class TIniFile
{
public:
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return FFileName; }
    bool Exists() const;

    QByteArray ReadBytes(const QString& section, const QString& key,
                         const QByteArray& def = QByteArray()) const;
    QString ReadString(const QString& section, const QString& key,
                       const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ValueExists(const QString& section, const QString& key) const;

    void WriteBytes(const QString& section, const QString& key, const QByteArray& value);
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void DeleteKey(const QString& section, const QString& key);

    // Writes the file; throws Exception when it cannot be written.
    void UpdateFile();

private:
    int FindSection(const QString& section) const;
    int FindKey(const QString& section, const QString& key) const;

    QString FFileName;
    QList<QByteArray> FLines;
    bool FDirty = false;
};
