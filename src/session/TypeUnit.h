#pragma once
// The process-wide state of the program: who is logged in and what they may do, the shift
// state of this workstation, the workstation's terminal, the company data printed on receipts
// and reports, the reminder intervals, the logo and the program folders. Loaded from
// setting.ini and the `setting` table after connecting, written back by the program
// settings dialog.

#include "HakSet.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>

class QSqlDatabase;

// ---------------------------------------------------------------- login record

struct TUser
{
    int IdUser = 0; // 0: nobody logged in
    int IdLevel = 0;
    QString UName;
    QString Password; // as typed at login; in memory only
    QString Nama;
    QVariant IdKaryawan; // Null: the user has no employee
    QString NamaKaryawan;
    // Shift part, taken from the latest shift change at login and kept by the shift change.
    QVariant IdShift;      // Null or a shift id
    QVariant IdGantiShift; // Null or gantishift.idgantishift
    QString ShiftOpen;     // "1" open, "0" closed, empty unknown
    THakArray Hak;         // rights per menu id
};

extern TUser CurrentUser;

// Replaces the whole login record (the shift part starts empty) with the given user and
// rights, then reads the user's employee from the database.
void FillUser(int idUser, int idLevel, const QString& uname, const QString& nama,
              const QString& password, const THakArray& rights, QSqlDatabase* db = nullptr);

// Logout: back to nobody logged in. Company, reminder, logo and terminal stay.
void ClearUser();

// ---------------------------------------------------------------- program folders

// Each with a trailing separator; where they lie is TLocations' choice (Locations.h).
extern QString ProgramDir;    // folder of the executable
extern QString ReportDir;     // the shipped templates: ProgramDir + "report/" in a portable folder
extern QString ImagesDir;     // the pictures: ProgramDir + "images/" in a portable folder
extern QString UserReportDir; // the user's own templates; empty in a portable folder

// Sets the folders from the program folder (with or without trailing separator).
void SetProgramDir(const QString& dir);

// The template to read for a file of ReportDir: the user's copy when there is one.
QString TemplateFile(const QString& fileName);
// Where the designer writes a template of ReportDir: into UserReportDir when there is one.
QString TemplateSaveFile(const QString& fileName);

// ---------------------------------------------------------------- company and reminders

enum NSetCompany
{
    cpNama,
    cpAlamat,
    cpTelp,
    cpFax,
    cpPimpinan,
};
inline constexpr int SetCompanyCount = 5;

enum NSetReminder
{
    rmSTNK,
    rmKir,
    rmIjinTrayek,
    rmTera,
    rmOrganda,
    rmKMGantiOli,
    rmIngatkan,
    rmTanggalKp,
};
inline constexpr int SetReminderCount = 8;

// Storage keys, in index order ("Nama", ... and "STNK", ...).
extern const std::array<QString, SetCompanyCount> CompanyKeys;
extern const std::array<QString, SetReminderCount> ReminderKeys;

extern std::array<QString, SetCompanyCount> CompanyInfo;
extern std::array<int, SetReminderCount> Reminder;

// The logo as JPEG bytes; empty: no logo.
extern QByteArray LogoImage;

// The largest logo the `setting` table holds (a BLOB column).
inline constexpr int MaxLogoBytes = 65535;

// ---------------------------------------------------------------- workstation terminal

extern QVariant TerminalId; // Null: this workstation has no terminal
extern QString TerminalName;

// ---------------------------------------------------------------- constant tables

// A numbered document kind: the counter row of tempnomor that SetupNumbering keeps.
struct TTabelNomor
{
    QString Tabel;
    QString Prefix;
};

// Three slots, numbered 1 to 3 (index 0 is slot 1); empty slots are not used.
extern const std::array<TTabelNomor, 3> TabelNomor;

// Receipt templates, receipt kinds 1 to 3 (index 0 is kind 1).
extern const std::array<QString, 3> NotaFiles;

// ---------------------------------------------------------------- load and save

// Character between key and value in the "company" and "pengingat" rows.
inline constexpr QChar SettingSeparator = QChar(0x7F);

// The stored text of the "company" and "pengingat" rows built from the current settings:
// one line key + DEL + value per field in index order, each line ended by CR LF. Line breaks
// inside a company value are written as CR LF too; ParseSettingValue joins the following
// key-less lines back onto the value.
QString CompanyText();
QString ReminderText();

// Applies one `setting` row of kind "company" or "pengingat"; other names change nothing.
void ParseSettingValue(const QString& name, const QString& value);

// Loads terminal (from setting.ini, the database module's SettingFile), company, reminders
// and logo (from `setting`). Without a database module nothing happens.
void LoadSettings(QSqlDatabase* db = nullptr);

// Writes company, reminders and logo to `setting` and the terminal to setting.ini. A logo
// larger than the column holds is scaled down and re-encoded first (LogoImage then holds
// the stored bytes). Database errors propagate and leave setting.ini untouched.
void SaveSettings(QSqlDatabase* db = nullptr);

// JPEG bytes of at most maxBytes showing the same picture: returned unchanged when they
// already fit, otherwise re-encoded and scaled down step by step. Throws Exception when the
// bytes are not a picture.
QByteArray FitImageBytes(const QByteArray& bytes, int maxBytes = MaxLogoBytes);
