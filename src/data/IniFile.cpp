/*
 * Keeps an INI file as the raw byte lines read at construction and answers reads from them,
 * falling back to a second file's lines, loaded by SetFallback, for keys they lack. Edits change
 * only this file's lines in memory until UpdateFile writes them back. All look-ups scan from the
 * top through FindSectionIn and FindKeyIn, so the first matching section and the first matching
 * key in it win. Changes made to either file on disk after loading are not seen.
 */
#include "IniFile.h"

#include "CommonUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QByteArray Trimmed(const QByteArray& line)
{
    return line.trimmed();
}

bool IsSection(const QByteArray& line)
{
    return line.startsWith('[') && line.contains(']');
}

QString SectionName(const QByteArray& line)
{
    // Takes the text between the '[' and the first ']' and trims it: "[ Db ]x" gives "Db".
    return QString::fromUtf8(line.mid(1, line.indexOf(']') - 1)).trimmed();
}

QList<QByteArray> ReadLines(const QString& fileName)
{
    QFile file(fileName);
    // A missing or unreadable file gives no lines, which reads the same as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray data = file.readAll();
    data.replace("\r\n", "\n");
    QList<QByteArray> lines = data.split('\n');
    // A final line break leaves an empty last element; dropping it keeps a load and a save from
    // adding one blank line each time.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

int FindSectionIn(const QList<QByteArray>& lines, const QString& section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = Trimmed(lines[i]);
        if (IsSection(line) && SectionName(line).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int FindKeyIn(const QList<QByteArray>& lines, const QString& section, const QString& key)
{
    const int start = FindSectionIn(lines, section);
    if (start < 0) return -1;
    for (int i = start + 1; i < lines.size(); ++i) {
        const QByteArray line = Trimmed(lines[i]);
        if (IsSection(line)) break;
        const int eq = line.indexOf('=');
        // Lines without '=', lines starting with '=', and ';' comments are skipped; the key is
        // compared trimmed and without letter case.
        if (eq <= 0 || line.startsWith(';')) continue;
        if (QString::fromUtf8(line.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName), FLines(ReadLines(fileName)) {}

bool TIniFile::Exists() const
{
    return QFile::exists(FFileName) || (!FFallbackName.isEmpty() && QFile::exists(FFallbackName));
}

void TIniFile::SetFallback(const QString& fileName)
{
    FFallbackName = fileName;
    FFallback = fileName.isEmpty() ? QList<QByteArray>() : ReadLines(fileName);
}

int TIniFile::FindKey(const QString& section, const QString& key) const
{
    return FindKeyIn(FLines, section, key);
}

const QList<QByteArray>* TIniFile::LinesWith(const QString& section, const QString& key,
                                             int& index) const
{
    index = FindKeyIn(FLines, section, key);
    if (index >= 0) return &FLines;
    // The lower file is searched only when this one lacks the key, so a key present here, even
    // with an empty value, hides the lower value.
    index = FindKeyIn(FFallback, section, key);
    return index >= 0 ? &FFallback : nullptr;
}

QByteArray TIniFile::ReadBytes(const QString& section, const QString& key,
                               const QByteArray& def) const
{
    int i = -1;
    const QList<QByteArray>* lines = LinesWith(section, key, i);
    if (!lines) return def;
    const QByteArray& line = lines->at(i);
    // The value is everything after the first "=", only the line's own end trimmed, so a
    // scrambled password keeps all of its bytes.
    QByteArray value = line.mid(line.indexOf('=') + 1);
    while (value.endsWith('\r'))
        value.chop(1);
    return value;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    // Checked first so that a missing key returns def, while a present key with an empty value
    // returns an empty string.
    if (!ValueExists(section, key)) return def;
    return QString::fromUtf8(ReadBytes(section, key)).trimmed();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // A missing key gives an empty string, which fails toInt, so def comes back; a value such as
    // "12x" also gives def.
    const int value = ReadString(section, key).toInt(&ok);
    return ok ? value : def;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    int i = -1;
    return LinesWith(section, key, i) != nullptr;
}

void TIniFile::WriteBytes(const QString& section, const QString& key, const QByteArray& value)
{
    // The whole line is rebuilt from the caller's spelling of the key, so writing "port" over
    // "Port=1" leaves "port=..." in the file.
    const QByteArray line = key.toUtf8() + '=' + value;
    const int i = FindKey(section, key);
    if (i >= 0) {
        FLines[i] = line;
    } else {
        int s = FindSectionIn(FLines, section);
        if (s < 0) {
            // A new section goes at the end of the file, after one blank line unless the file is
            // empty or already ends with a blank line.
            if (!FLines.isEmpty() && !Trimmed(FLines.last()).isEmpty()) FLines.append(QByteArray());
            FLines.append('[' + section.toUtf8() + ']');
            FLines.append(line);
        } else {
            // After the section's last non-blank line.
            int pos = s + 1;
            // Example: for [A], x=1, a blank line, [B], pos ends at 2, so the new key goes right
            // after x=1 and before the blank line that separates the sections.
            for (int k = s + 1; k < FLines.size() && !IsSection(Trimmed(FLines[k])); ++k)
                if (!Trimmed(FLines[k]).isEmpty()) pos = k + 1;
            FLines.insert(pos, line);
        }
    }
    FDirty = true;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    WriteBytes(section, key, value.toUtf8());
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    // An empty value written here hides the lower file's value, because reads stop at this file's
    // key.
    if (FindKeyIn(FFallback, section, key) >= 0) {
        WriteBytes(section, key, QByteArray());
        return;
    }
    const int i = FindKey(section, key);
    if (i < 0) return;
    FLines.removeAt(i);
    FDirty = true;
}

void TIniFile::UpdateFile()
{
    if (FCreateFolder) QDir().mkpath(QFileInfo(FFileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Exception(
            QStringLiteral("File %1 tidak dapat ditulis: %2").arg(FFileName, file.errorString()));
    }
    for (const QByteArray& line : FLines) {
        file.write(line);
        file.write("\r\n");
    }
    if (!file.commit()) {
        throw Exception(
            QStringLiteral("File %1 tidak dapat ditulis: %2").arg(FFileName, file.errorString()));
    }
    FDirty = false;
}
