/*
 * Derives the program's folders from the executable's folder and the XDG variables. It picks
 * between the portable and the installed layout by whether share/sorvana/report exists beside the
 * program's folder. Each getter that depends on the layout calls Installed again, so the answer
 * follows the disk at every call. The two free functions return fixed workstation paths that do
 * not depend on any program folder.
 */
#include "Locations.h"

#include <QDir>
#include <QFileInfo>

#ifndef SORVANA_SYSCONFDIR
// The build may define these folders; these are the defaults.
#define SORVANA_SYSCONFDIR "/etc/sorvana"
#endif
#ifndef SORVANA_BACKUPDIR
#define SORVANA_BACKUPDIR "/var/backups/sorvana"
#endif

namespace {
const QString kSettingName = QStringLiteral("setting.ini");

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the default under the home folder.
QString BaseDir(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallback);
}

QString Join(const QString& dir, const QString& name)
{
    return QDir::cleanPath(dir + QLatin1Char('/') + name);
}
} // namespace

TLocations TLocations::ForProgram(const QString& programDir)
{
    TLocations places;
    places.ProgramDir = QDir::cleanPath(QDir::fromNativeSeparators(programDir));
    places.ConfigHome = BaseDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
    places.DataHome = BaseDir("XDG_DATA_HOME", QStringLiteral(".local/share"));
    places.SystemConfigDir = QStringLiteral(SORVANA_SYSCONFDIR);
    // For a program in /usr/bin this cleans to /usr/share/sorvana.
    places.InstalledDataDir = Join(places.ProgramDir, QStringLiteral("../share/sorvana"));
    return places;
}

bool TLocations::Installed() const
{
    return QFileInfo(Join(InstalledDataDir, QStringLiteral("report"))).isDir();
}

QString TLocations::SettingFile() const
{
    const QString beside = Join(ProgramDir, kSettingName);
    if (!Installed() || QFileInfo::exists(beside)) return beside;
    return Join(ConfigHome, QStringLiteral("sorvana/") + kSettingName);
}

QString TLocations::SystemSettingFile() const
{
    // Empty in exactly the cases where SettingFile returns the file beside the program, so the
    // workstation's file is never layered under that one.
    if (!Installed() || QFileInfo::exists(Join(ProgramDir, kSettingName))) return QString();
    return Join(SystemConfigDir, kSettingName);
}

QString TLocations::ReportDir() const
{
    return Join(Installed() ? InstalledDataDir : ProgramDir, QStringLiteral("report"));
}

QString TLocations::UserReportDir() const
{
    return Installed() ? Join(DataHome, QStringLiteral("sorvana/report")) : QString();
}

QString TLocations::ImagesDir() const
{
    return Join(Installed() ? InstalledDataDir : ProgramDir, QStringLiteral("images"));
}

QString TLocations::BackupDir() const
{
    return Installed() ? Join(DataHome, QStringLiteral("sorvana/backup")) : ProgramDir;
}

QString TLocations::TemplateFile(const QString& fileName) const
{
    const QString own = TemplateSaveFile(fileName);
    // The comparison with fileName rules out the case where TemplateSaveFile returned the name
    // unchanged.
    return own != fileName && QFileInfo::exists(own) ? own : fileName;
}

QString TLocations::TemplateSaveFile(const QString& fileName) const
{
    const QString userDir = UserReportDir();
    if (userDir.isEmpty()) return fileName;
    const QFileInfo file(fileName);
    // Only a file directly inside ReportDir is redirected: /usr/share/sorvana/report/sewa maps to
    // the user's report folder under the same name, while files elsewhere or in subfolders keep
    // their path.
    if (QDir::cleanPath(file.absolutePath()) != ReportDir()) return fileName;
    return Join(userDir, file.fileName());
}

QString SystemSettingFile()
{
    return QStringLiteral(SORVANA_SYSCONFDIR "/setting.ini");
}

QString SystemBackupDir()
{
    return QStringLiteral(SORVANA_BACKUPDIR);
}
