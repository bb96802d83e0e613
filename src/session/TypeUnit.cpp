/*
 * Holds the program's process-wide state and moves it between the database, setting.ini and
 * memory. FillUser, ClearUser, LoadSettings and SaveSettings all pass the current user and
 * terminal to the audit journal through ShareIdentity. Company and reminder values are stored as
 * one text per `setting` row. BuildText writes that text and ParseSettingValue reads it back, so
 * both must keep the same key, DEL, value line format. Before SetProgramDir runs, TemplateFile and
 * TemplateSaveFile return the bare file name.
 */
#include "TypeUnit.h"

#include "ArDBModule.h"
#include "ArJejak.h"
#include "ArTransaction.h"
#include "CommonUnit.h"
#include "IniFile.h"
#include "Locations.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

TUser CurrentUser;

QString ProgramDir;
QString ReportDir;
QString ImagesDir;
QString UserReportDir;

const std::array<QString, SetCompanyCount> CompanyKeys = {"Nama", "Alamat", "Telp", "Fax",
                                                          "Pimpinan"};
const std::array<QString, SetReminderCount> ReminderKeys = {
    "STNK", "Kir", "IjinTrayek", "Tera", "Organda", "KMGantiOli", "Ingatkan", "TanggalKp"};

std::array<QString, SetCompanyCount> CompanyInfo;
std::array<int, SetReminderCount> Reminder = {};
QByteArray LogoImage;

QVariant TerminalId;
QString TerminalName;

// Only the first slot names a numbered kind (table Sewa, prefix SW); the other two slots stay
// empty.
const std::array<TTabelNomor, 3> TabelNomor = {TTabelNomor{"Sewa", "SW"}, TTabelNomor{},
                                               TTabelNomor{}};

const std::array<QString, 3> NotaFiles = {"NotaSewa.fr3", "NotaDriver.fr3",
                                          "NotaRekapEndShift.fr3"};

namespace {

const QString kTerminalSection = QStringLiteral("Terminal");

// The enumeration names the stored keys are matched against ("cp" / "rm" + key).
template <std::size_t N>
int FindKey(const std::array<QString, N>& keys, const QString& prefix, const QString& piece)
{
    // The match ignores case, so a stored "nama" finds "Nama". An unknown or empty piece gives -1,
    // and the caller then skips the line.
    for (std::size_t i = 0; i < N; ++i)
        if (QString(prefix + keys[i]).compare(prefix + piece, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Splits one line at DEL. Empty pieces are dropped; a quote character opens a stretch up to
// the same quote character in which DEL does not split, and the quotes stay in the piece.
QStringList SplitPieces(const QString& line)
{
    QStringList pieces;
    QString piece;
    QChar quote;
    // Example: the line Nama, DEL, 'A DEL B' gives the two pieces Nama and 'A DEL B', quotes
    // included. Two DELs in a row never produce an empty piece.
    for (QChar c : line) {
        if (quote.isNull() && c == SettingSeparator) {
            if (!piece.isEmpty()) pieces << piece;
            piece.clear();
            continue;
        }
        // Only the character that opened a quoted stretch closes it, so an apostrophe inside
        // double quotes is kept as text.
        if (c == u'\'' || c == u'"') {
            if (quote.isNull())
                quote = c;
            else if (quote == c)
                quote = QChar();
        }
        piece += c;
    }
    if (!piece.isEmpty()) pieces << piece;
    return pieces;
}

QString NormalizedLines(const QString& value)
{
    QString text = value;
    // Every kind of line break is first folded to LF and then widened to CR LF. CR LF is replaced
    // before a lone CR, so a CR LF pair becomes one break and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

template <std::size_t N>
QString BuildText(const std::array<QString, N>& keys, const std::array<QString, N>& values)
{
    QString text;
    for (std::size_t i = 0; i < N; ++i)
        text += keys[i] + SettingSeparator + NormalizedLines(values[i]) + QLatin1String("\r\n");
    return text;
}

QSqlDatabase& Connection(QSqlDatabase* db)
{
    return ArDB()->Con(db);
}

void ExecBound(QSqlDatabase& db, const QString& sql, const QString& name, const QVariant& value)
{
    EnsureOpen(db);
    QSqlQuery query(db);
    if (!query.prepare(sql)) RaiseDBError(query.lastError(), sql, db);
    query.bindValue(name, value);
    if (!query.exec()) RaiseDBError(query.lastError(), sql, db);
}

} // namespace

// ---------------------------------------------------------------- login record

namespace {
// The audit journal's triggers read who works here from the connection's session.
void ShareIdentity()
{
    TJejakIdentity identity;
    // With nobody logged in, the user fields of the identity keep their defaults; the terminal is
    // shared in either case.
    if (CurrentUser.IdUser > 0) {
        identity.IdUser = CurrentUser.IdUser;
        identity.UName = CurrentUser.UName;
    }
    identity.IdTerminal = TerminalId;
    SetJejakIdentity(identity);
}
} // namespace

void FillUser(int idUser, int idLevel, const QString& uname, const QString& nama,
              const QString& password, const THakArray& rights, QSqlDatabase* db)
{
    TUser user;
    user.IdUser = idUser;
    user.IdLevel = idLevel;
    user.UName = uname;
    user.Nama = nama;
    user.Password = password;
    user.Hak = rights;
    // Slot 0 is not a menu, so it is cleared, and whatever the caller passed there can never
    // count.
    user.Hak[0] = THakSet();
    // The record is replaced as a whole, so the shift part and the employee of any previous user
    // start empty before the lookup below.
    CurrentUser = user;
    ShareIdentity();

    // Without a database module the user is still logged in, only without an employee.
    if (!ArDB()) return;
    const QVariant row = ArDB()->GetValue(
        QStringLiteral(" select u.idkaryawan, k.nama from user u "
                       " left join karyawan k on k.idkaryawan=u.idkaryawan where iduser=?"),
        vcVariant, {idUser}, db);
    const QVariantList columns = row.toList();
    // The vcVariant result is read as the list of the row's columns. A result of any other size
    // leaves IdKaryawan Null and NamaKaryawan empty, as reset above.
    if (columns.size() == 2) {
        CurrentUser.IdKaryawan = columns[0].isNull() ? QVariant() : QVariant(columns[0].toInt());
        CurrentUser.NamaKaryawan = columns[1].toString();
    }
}

void ClearUser()
{
    CurrentUser = TUser();
    ShareIdentity();
}

// ---------------------------------------------------------------- program folders

namespace {
TLocations gLocations;

QString WithSlash(const QString& dir)
{
    // An empty folder stays empty, so callers can still test for "none" (UserReportDir in a
    // portable folder, for example).
    return dir.isEmpty() || dir.endsWith(u'/') ? dir : dir + u'/';
}
} // namespace

void SetProgramDir(const QString& dir)
{
    gLocations = TLocations::ForProgram(dir);
    ProgramDir = WithSlash(QDir::fromNativeSeparators(dir));
    ReportDir = WithSlash(gLocations.ReportDir());
    ImagesDir = WithSlash(gLocations.ImagesDir());
    UserReportDir = WithSlash(gLocations.UserReportDir());
}

QString TemplateFile(const QString& fileName)
{
    // Before SetProgramDir has run, the file name is returned as given.
    return gLocations.ProgramDir.isEmpty() ? fileName : gLocations.TemplateFile(fileName);
}

QString TemplateSaveFile(const QString& fileName)
{
    return gLocations.ProgramDir.isEmpty() ? fileName : gLocations.TemplateSaveFile(fileName);
}

// ---------------------------------------------------------------- company and reminders

QString CompanyText()
{
    return BuildText(CompanyKeys, CompanyInfo);
}

QString ReminderText()
{
    std::array<QString, SetReminderCount> values;
    for (int i = 0; i < SetReminderCount; ++i)
        values[i] = QString::number(Reminder[i]);
    return BuildText(ReminderKeys, values);
}

void ParseSettingValue(const QString& name, const QString& value)
{
    const bool company = name.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0;
    const bool reminder = name.compare(QLatin1String("pengingat"), Qt::CaseInsensitive) == 0;
    // A company or pengingat row resets all of its fields before parsing. Keys missing from the
    // stored text therefore end up empty or 0 instead of keeping older values.
    if (company) CompanyInfo.fill(QString());
    if (reminder) Reminder.fill(0);
    if (!company && !reminder) return;
    if (value.trimmed().isEmpty()) return;

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // A value typed on several lines is stored with its line breaks, so the lines after its
    // key line carry no separator; they belong to that value and must not be lost.
    int continued = -1;
    for (const QString& line : value.split(lineBreak, Qt::SkipEmptyParts)) {
        if (!line.contains(SettingSeparator)) {
            // A line without DEL continues the last known company key. Example: the line Alamat
            // DEL Jl. A followed by the line Blok B gives Alamat = "Jl. A\nBlok B".
            if (company && continued >= 0) CompanyInfo[continued] += u'\n' + line;
            continue;
        }
        // Any key line ends the continuation, even a line whose key is unknown, so the key-less
        // lines after an unknown key are dropped.
        continued = -1;
        const QStringList pieces = SplitPieces(line);
        if (company) {
            const int index = FindKey(CompanyKeys, QStringLiteral("cp"), pieces.value(0));
            if (index < 0) continue;
            continued = index;
            // A key line with no value piece leaves the field empty (from the reset), but the
            // field still collects the continuation lines that follow.
            if (pieces.size() >= 2) CompanyInfo[index] = pieces[1];
        } else {
            if (pieces.size() < 2) continue;
            const int index = FindKey(ReminderKeys, QStringLiteral("rm"), pieces[0]);
            if (index < 0) continue;
            bool ok = false;
            // A reminder value that is not a decimal number is stored as 0 rather than rejected.
            const int number = pieces[1].trimmed().toInt(&ok, 10);
            Reminder[index] = ok ? number : 0;
        }
    }
}

// ---------------------------------------------------------------- load and save

void LoadSettings(QSqlDatabase* db)
{
    TArDB* arDB = ArDB();
    if (!arDB) return;

    const QString idText =
        arDB->Settings().ReadString(kTerminalSection, QStringLiteral("IdTerminal"));
    // A missing or empty IdTerminal key means the workstation has no terminal.
    if (!idText.isEmpty()) {
        // The file is edited by hand at times; only a number may reach the statement.
        bool ok = false;
        const int id = idText.trimmed().toInt(&ok, 10);
        if (!ok)
            throw Exception(QStringLiteral("IdTerminal pada setting.ini bukan angka: ") + idText);
        TerminalName =
            arDB->GetValue(QStringLiteral("select nama from terminal where idterminal=?"), vcString,
                           {id}, db)
                .toString();
        // An id whose terminal row is missing, or whose name is empty, leaves the workstation
        // without a terminal, the same as having no key.
        TerminalId = TerminalName.isEmpty() ? QVariant() : QVariant(id);
    } else {
        TerminalId = QVariant();
    }
    ShareIdentity();

    QSqlDatabase& con = Connection(db);
    const QString sql = QStringLiteral("select nama, nilai from `setting` ");
    EnsureOpen(con);
    QSqlQuery query(con);
    query.setForwardOnly(true);
    if (!query.exec(sql)) RaiseDBError(query.lastError(), sql, con);
    while (query.next()) {
        const QString name = query.value(0).toString();
        const QByteArray value = query.value(1).toByteArray();
        if (name.compare(QLatin1String("logo"), Qt::CaseInsensitive) == 0) {
            // An empty logo row leaves LogoImage as it was, so a logo already in memory is kept.
            if (!value.isEmpty()) LogoImage = value;
        } else {
            ParseSettingValue(name, QString::fromUtf8(value));
        }
    }
}

void SaveSettings(QSqlDatabase* db)
{
    TArDB* arDB = ArDB();
    if (!arDB) return;
    ShareIdentity();
    // Fitted before anything is written, so a picture that cannot be stored changes nothing.
    if (!LogoImage.isEmpty()) LogoImage = FitImageBytes(LogoImage);

    TArSQL builder;
    builder.TableName = QStringLiteral("`setting`");
    builder.QuoteValues = true;
    builder.Mode = imUpsert;
    builder.SetFields({QStringLiteral("nama"), QStringLiteral("nilai")});
    builder.SetKeyFields({QStringLiteral("nama")});
    // Both rows are upserted on the key column nama. The first save creates them, and later saves
    // overwrite them.
    builder.AddRow({QStringLiteral("company"), CompanyText()});
    builder.AddRow({QStringLiteral("pengingat"), ReminderText()});
    // Company, reminder and logo are stored together or not at all.
    RunTransaction(
        [&](TArTransaction& transaction) {
            ExecOn(transaction.Database(), builder.BuildInsert());
            ExecBound(transaction.Database(),
                      QStringLiteral(" insert into setting (nama, nilai)values('logo',:nilai) "
                                     " on duplicate key update nilai=values(nilai)"),
                      QStringLiteral(":nilai"),
                      LogoImage.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(LogoImage));
        },
        {}, &Connection(db));

    TIniFile ini = arDB->Settings();
    if (TerminalId.isNull()) {
        // No terminal: the rest of the program expects the key to be missing rather than to
        // name a terminal that does not exist.
        ini.DeleteKey(kTerminalSection, QStringLiteral("IDTerminal"));
        ini.DeleteKey(kTerminalSection, QStringLiteral("NamaTerminal"));
    } else {
        ini.WriteInteger(kTerminalSection, QStringLiteral("IDTerminal"), TerminalId.toInt());
        ini.WriteString(kTerminalSection, QStringLiteral("NamaTerminal"), TerminalName);
    }
    ini.UpdateFile();
}

QByteArray FitImageBytes(const QByteArray& bytes, int maxBytes)
{
    // Bytes that already fit are returned as they are, whatever their format. Only oversized bytes
    // are decoded and re-encoded as JPEG.
    if (bytes.size() <= maxBytes) return bytes;
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw Exception(
            QStringLiteral("Gambar tidak dapat dibaca, ukurannya melebihi %1 byte").arg(maxBytes));
    // Lower the quality first, then shrink the picture until it fits.
    int quality = 85;
    // Trace: the quality goes 85, 75, 65, 55 and then stays at 55. Each further pass scales the
    // picture to 80% of its size (for example 1000x800, then 800x640, then 640x512) until the JPEG
    // fits.
    for (;;) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        if (out.size() <= maxBytes && !out.isEmpty()) return out;
        if (quality > 60) {
            quality -= 10;
        } else {
            const QSize size = image.size() * 0.8;
            // An empty encoding at the lowest quality, or a size that would drop below one pixel,
            // ends the loop with an exception instead of looping forever.
            if (size.width() < 1 || size.height() < 1 || out.isEmpty())
                throw Exception(
                    QStringLiteral("Gambar tidak dapat diperkecil hingga %1 byte").arg(maxBytes));
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
}
