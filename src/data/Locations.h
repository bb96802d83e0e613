#pragma once
// Where the program finds its settings, report templates and pictures, and where it writes
// them. A program folder is one of two layouts:
//  - portable (the build folder, a folder copied to a PC): everything beside the program,
//    setting.ini read and written there;
//  - installed (a share/sorvana folder beside the program's folder, as /usr/bin and
//    /usr/share/sorvana): templates and pictures come from share/sorvana; settings are read
//    from the user's $XDG_CONFIG_HOME/sorvana/setting.ini and, for keys missing there, from
//    the workstation's /etc/sorvana/setting.ini, and written to the user's file; the
//    user's own templates in $XDG_DATA_HOME/sorvana/report come before the installed ones,
//    and the designer saves there.
// A setting.ini beside the program wins in either layout and is then the only settings file.

#include <QString>

struct TLocations
{
    QString ProgramDir;       // folder of the executable
    QString ConfigHome;       // $XDG_CONFIG_HOME, else ~/.config
    QString DataHome;         // $XDG_DATA_HOME, else ~/.local/share
    QString SystemConfigDir;  // the workstation's settings (/etc/sorvana)
    QString InstalledDataDir; // ProgramDir/../share/sorvana

    // The folders of a program in programDir, with the user's folders from the environment.
    static TLocations ForProgram(const QString& programDir);

    bool Installed() const;

    // The settings file read first and written.
    QString SettingFile() const;
    // Read for keys SettingFile lacks; empty when there is no such layer.
    QString SystemSettingFile() const;
    // The shipped templates, and the user's own (empty for a portable folder).
    QString ReportDir() const;
    QString UserReportDir() const;
    QString ImagesDir() const;
    // The backup folder when the settings name none.
    QString BackupDir() const;

    // The template to read for a file of ReportDir: the user's copy when there is one.
    QString TemplateFile(const QString& fileName) const;
    // Where a changed template is written: the user's folder for a file of ReportDir.
    QString TemplateSaveFile(const QString& fileName) const;
};

// The workstation's settings file, read by the nightly backup (/etc/sorvana/setting.ini),
// and that backup's folder when the file names none (/var/backups/sorvana).
QString SystemSettingFile();
QString SystemBackupDir();
