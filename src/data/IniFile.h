#pragma once
// A Windows-style INI file: [sections] and key=value lines, names matched without letter
// case. Writing keeps every other line of the file as it was. A second file may lie below
// it: keys missing from the file are read from that one, which is never written.

#include <QByteArray>
#include <QList>
#include <QString>

class TIniFile
{
public:
    explicit TIniFile(const QString& fileName);

    QString FileName() const { return FFileName; }
    // True when the file or the one below it exists.
    bool Exists() const;

    // Reads keys the file lacks from fileName (the workstation's settings below the user's).
    void SetFallback(const QString& fileName);
    // Writing creates the file's folder first (the user's settings folder).
    void SetCreateFolder(bool value) { FCreateFolder = value; }

    QByteArray ReadBytes(const QString& section, const QString& key,
                         const QByteArray& def = QByteArray()) const;
    QString ReadString(const QString& section, const QString& key,
                       const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ValueExists(const QString& section, const QString& key) const;

    void WriteBytes(const QString& section, const QString& key, const QByteArray& value);
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // A key the file below holds is written empty instead, so that it stays hidden.
    void DeleteKey(const QString& section, const QString& key);

    // Writes the file; throws Exception when it cannot be written.
    void UpdateFile();

private:
    int FindKey(const QString& section, const QString& key) const;
    // The lines holding the key, this file's or the one's below; nullptr when neither has it.
    const QList<QByteArray>* LinesWith(const QString& section, const QString& key,
                                       int& index) const;

    QString FFileName;
    QList<QByteArray> FLines;
    QString FFallbackName;
    QList<QByteArray> FFallback;
    bool FCreateFolder = false;
    bool FDirty = false;
};
