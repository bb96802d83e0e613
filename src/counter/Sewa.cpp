/*
 * Checks, numbers, writes and reads taxi hires (`sewa`), and gives the hire form its lookups:
 * fares, taxis, the general customer, document and oil reminders, and the receipt and list
 * queries. SaveSewa first validates with CheckSewa. Then, inside RunTransaction, it reads the
 * date's next sequence, builds the hire number from the date, taxi number and sequence, and
 * inserts or updates through SewaStatement. A new hire whose number was taken meanwhile (1062)
 * reruns and reads the next sequence. After a lost COMMIT answer, HireStored looks for the row
 * before it is written again. TglSewa and Key shape values the same way for writing and for that
 * lookup.
 */
#include "Sewa.h"

#include "Amount.h"
#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"

#include <QSqlQuery>
#include <memory>

namespace {

// Text made only of whitespace counts as empty.
bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A given connection is used as is. Otherwise the program's shared connection is used, and with
// neither the call throws before any SQL is sent.
QSqlDatabase& Connection(QSqlDatabase* db)
{
    if (db) return *db;
    if (!ArDB()) throw Exception(QStringLiteral("Belum terhubung ke database"));
    return ArDB()->FDBCon;
}

// One value of a bound read; Null when there is no row.
QVariant ReadValue(QSqlDatabase& db, const TArStatement& statement)
{
    // Values are bound by position in placeholder order. A failed prepare or exec is raised as a
    // database error carrying the SQL.
    return RunRead(db, [&] {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        bool ok = query.prepare(statement.SQL);
        for (const QVariant& value : statement.Values)
            query.addBindValue(value);
        ok = ok && query.exec();
        if (!ok) RaiseDBError(query.lastError(), statement.SQL, db);
        // Only the first column of the first row is returned. With no row it returns an invalid
        // QVariant, which reads as 0 through toInt.
        return query.next() ? query.value(0) : QVariant();
    });
}

// Returns null both when no data set comes back and when it has no rows, so callers test only the
// pointer. Otherwise the data set is positioned on its first row.
std::unique_ptr<TArDataSet> Read(const TArStatement& statement, QSqlDatabase* db)
{
    std::unique_ptr<TArDataSet> query(OpenReadOnlyQuery(statement.SQL, statement.Values, db));
    if (!query || query->IsEmpty()) return nullptr;
    query->First();
    return query;
}

// A field missing from the result reads as Null here, and as an empty string in Text, instead of
// failing.
QVariant Value(const TArDataSet& query, const char* field)
{
    TArField* f = query.FindField(QLatin1String(field));
    return f ? f->Value() : QVariant();
}

QString Text(const TArDataSet& query, const char* field)
{
    TArField* f = query.FindField(QLatin1String(field));
    return f ? f->AsString() : QString();
}

// Milliseconds are dropped. SewaStatement writes this same value and HireStored compares against
// it, so the two agree.
QDateTime TglSewa(const TSewaInput& input)
{
    return QDateTime(input.Tanggal,
                     QTime(input.Jam.hour(), input.Jam.minute(), input.Jam.second()));
}

// A key as the row stores it: Null, or the integer (an empty text counts as none).
QVariant Key(const QVariant& key)
{
    // For example, "12" or 12 gives 12, while "" or Null gives Null.
    if (key.isNull() || key.toString().isEmpty()) return QVariant();
    return key.toLongLong();
}

// The hire is stored (after a COMMIT whose answer was lost). The shift change tells it from a
// hire of the same cashier on another terminal that took the same number meanwhile.
bool HireStored(QSqlDatabase& db, const TSewaInput& input, const QString& noSewa)
{
    // `<=>` is null-safe equality, so a hire stored without a shift change matches a Null
    // IdGantiShift, where `=` would match nothing.
    return ReadValue(db, {QStringLiteral("select count(*) from sewa where nosewa = ? and "
                                         "tglsewa = ? and iduser = ? and idgantishift <=> ?"),
                          {noSewa, TglSewa(input), Key(input.IdUser), Key(input.IdGantiShift)}})
               .toInt() > 0;
}

QString TooLongText(const QString& noSewa, const QString& noTaksi)
{
    // The last figure is how long the taxi number may be: MaxNoSewaLength less the rest of the
    // hire number. For example, "KDL/" with six date digits and "/" is 11 characters, and "-001"
    // is 4, so 15 go to the rest.
    return QStringLiteral("Nomor sewa %1 lebih panjang dari %2 karakter.\r\n"
                          "Nomor taksi \"%3\" terlalu panjang untuk nomor sewa "
                          "(paling banyak %4 karakter).")
        .arg(noSewa)
        .arg(MaxNoSewaLength)
        .arg(noTaksi)
        .arg(MaxNoSewaLength - (noSewa.size() - noTaksi.size()));
}

} // namespace

// Used both by the payment check and by the stored cash column.
double SewaTotal(double tarif, double addOn)
{
    return tarif + addOn;
}

// For example, with a total of 110: bayar 100 and transfer 20 give 10 change; bayar 50 alone gives
// −60, which is short; bayar 0 and transfer 150 give 0, because a transfer alone never gives
// change.
double SewaKembalian(double total, double bayar, double transfer)
{
    const double change = bayar + transfer - total;
    // `!(bayar > 0)` is also true for a negative bayar.
    if (!(bayar > 0) && change >= 0) return 0;
    return change;
}

TSewaCheck CheckSewa(const TSewaInput& input)
{
    // The checks run in this order and only the first failing one is reported. The payment
    // shortfall is checked last, after the payment text is known to be filled.
    if (input.IdTujuan.isNull()) return scTujuan;
    if (input.IdTaksi.isNull()) return scTaksi;
    if (Blank(input.NamaSopir)) return scSopir;
    if (Blank(input.NamaPelanggan)) return scPelanggan;
    if (Blank(input.BayarText)) return scBayar;
    if (SewaKembalian(SewaTotal(input.Tarif, input.AddOn), input.Bayar, input.Transfer) < 0)
        return scKurang;
    return scOK;
}

QString SewaCheckLabel(TSewaCheck check)
{
    // scKurang and scOK fall to the default case and get an empty label.
    switch (check) {
    case scTujuan:
        return QStringLiteral("Tujuan");
    case scTaksi:
        return QStringLiteral("Taksi");
    case scSopir:
        return QStringLiteral("Sopir");
    case scPelanggan:
        return QStringLiteral("Nama Pelanggan");
    case scBayar:
        return QStringLiteral("Nilai Bayar");
    default:
        return QString();
    }
}

QString SewaCheckText(TSewaCheck check)
{
    if (check == scKurang) return QStringLiteral("Jumlah bayar kurang");
    const QString label = SewaCheckLabel(check);
    // scOK, having no label, gives an empty text.
    return label.isEmpty() ? QString() : label + QStringLiteral(" harus diisi");
}

QString SewaNumberPrefix(const QDate& date)
{
    // Every hire of a date shares this prefix, whatever the taxi.
    return QStringLiteral("KDL/") + date.toString(QStringLiteral("yyMMdd")) + QLatin1Char('/');
}

QString SewaNumber(const QDate& date, const QString& noTaksi, int sequence)
{
    // The sequence is zero-padded to at least three digits: 7 becomes "007", while 1234 stays
    // "1234". The taxi number is trimmed.
    return SewaNumberPrefix(date) + noTaksi.trimmed() + QLatin1Char('-') +
           QString::number(sequence).rightJustified(3, QLatin1Char('0'));
}

// MAX+1 over the date's numbers, so the date's first hire gets 1 (an empty MAX becomes 0). The
// sequence is shared by every taxi on that date.
TArStatement SewaSequenceStatement(const QDate& date)
{
    // The sequence is whatever follows the last "-", so it goes on past 999.
    return {QStringLiteral("SELECT IFNULL(MAX(CAST(SUBSTRING_INDEX(nosewa,'-',-1) AS UNSIGNED)),0)"
                           "+1 as lastnosewa FROM sewa WHERE nosewa LIKE ?"),
            {SewaNumberPrefix(date) + QLatin1Char('%')}};
}

int NextSewaSequence(QSqlDatabase& db, const QDate& date)
{
    // SaveSewa passes the transaction's connection here, so the sequence is read in the same
    // transaction that inserts the number.
    return ReadValue(db, SewaSequenceStatement(date)).toInt();
}

TArStatement SewaStatement(const TSewaInput& input, const QString& noSewa)
{
    TArSQL builder;
    builder.TableName = QStringLiteral("sewa");
    // Columns and values are matched by position, so these two lists must keep the same order.
    // jenistarif is stored one above the form's index, and cash is the total less the transfer.
    builder.SetFields({"nosewa",     "tglsewa",    "idpelanggan",  "idtaksi",       "idsopir",
                       "idterminal", "idtujuan",   "tarif",        "idshift",       "idkaryawan",
                       "idsales",    "iduser",     "literbbm",     "hargaperliter", "addon",
                       "bayar",      "jenistarif", "idgantishift", "transfer",      "cash"});
    builder.AddValues({noSewa,
                       TglSewa(input),
                       Key(input.IdPelanggan),
                       Key(input.IdTaksi),
                       Key(input.IdSopir),
                       Key(input.IdTerminal),
                       Key(input.IdTujuan),
                       input.Tarif,
                       Key(input.IdShift),
                       Key(input.IdKaryawan),
                       Key(input.IdSales),
                       Key(input.IdUser),
                       input.LiterBBM,
                       input.HargaPerLiter,
                       input.AddOn,
                       input.Bayar,
                       input.JenisTarif + 1,
                       Key(input.IdGantiShift),
                       input.Transfer,
                       SewaTotal(input.Tarif, input.AddOn) - input.Transfer});
    // A hire without a RecordKey is inserted. Otherwise the row named by RecordKey is updated, and
    // because SaveSewa passes that key as noSewa, the number does not change.
    if (input.RecordKey.isNull()) return builder.BuildInsertStatement();
    builder.SetWhereFields({"nosewa"});
    builder.SetWhereBound({input.RecordKey.toString()});
    return builder.BuildUpdateStatement();
}

TSewaSaveResult SaveSewa(const TSewaInput& input, QSqlDatabase* con, const TRetryPolicy& policy)
{
    // The input is checked before any connection is taken, and the exception carries the text for
    // the user.
    const TSewaCheck check = CheckSewa(input);
    if (check != scOK) throw Exception(SewaCheckText(check));
    QSqlDatabase& db = Connection(con);
    const bool isNew = input.RecordKey.isNull();
    TSewaSaveResult result;
    QString noSewa;
    // A copy keeps the caller's policy unchanged. Only a new hire reruns on 1062, so a duplicate
    // on an update fails at once.
    TRetryPolicy hire = policy;
    // Another workstation took the number: the next attempt reads the next one.
    hire.RetryAlso = [isNew](const EDatabaseError& e) { return isNew && e.Number() == 1062; };
    // Arrived captures noSewa by reference, so it looks for the number of the attempt whose COMMIT
    // answer was lost.
    if (isNew) hire.Arrived = [&](QSqlDatabase& again) { return HireStored(again, input, noSewa); };
    result.Attempts = RunTransaction(
        [&](TArTransaction& transaction) {
            QSqlDatabase& work = transaction.Database();
            // Set again on each attempt. For an update it stays the stored number, and for a new
            // hire it is replaced below.
            noSewa = input.RecordKey.toString();
            if (isNew) {
                noSewa =
                    SewaNumber(input.Tanggal, input.NoTaksi, NextSewaSequence(work, input.Tanggal));
                // The length is checked after building the number, since the sequence can grow
                // past three digits. The exception's text says how long the taxi number may be.
                if (noSewa.size() > MaxNoSewaLength)
                    throw Exception(TooLongText(noSewa, input.NoTaksi.trimmed()));
            }
            const TArStatement statement = SewaStatement(input, noSewa);
            ExecOn(work, statement.SQL, statement.Values);
        },
        hire, &db);
    // The number of the attempt that committed, or for an update the stored number.
    result.NoSewa = noSewa;
    return result;
}

// ---------------------------------------------------------------- reading

std::optional<TSewaStored> LoadSewa(const QString& noSewa, QSqlDatabase* db)
{
    // Left joins fetch the names of customer, taxi, driver, terminal, destination, shift and
    // staff, so a missing reference leaves its name empty instead of dropping the hire. No row
    // gives nullopt.
    const std::unique_ptr<TArDataSet> query = Read(
        {QStringLiteral(
             " SELECT sw.*,p.nama AS namapelanggan, t.notaksi, t.nopolisi, s.nama AS namasopir, "
             "ter.nama AS namaterminal, tuj.namatujuan, sh.nama AS namashift, k.nama AS "
             "namakaryawan, (sw.jenistarif-1)ijenistarif, (SELECT nama FROM karyawan WHERE "
             "idkaryawan=sw.idsales) AS namasales, t.idjenistaksi, jt.nama namajenistaksi, "
             "tuj.idzona, z.nama namazona, transfer FROM sewa sw LEFT JOIN pelanggan p ON "
             "p.idpelanggan = sw.idpelanggan LEFT JOIN taksi t ON t.idtaksi = sw.idtaksi LEFT "
             "JOIN jenistaksi jt ON jt.idjenistaksi = t.idjenistaksi LEFT JOIN sopir s ON "
             "s.idsopir = sw.idsopir LEFT JOIN terminal ter ON ter.idterminal = sw.idterminal "
             "LEFT JOIN tujuan tuj ON tuj.idtujuan = sw.idtujuan LEFT JOIN zona z ON z.idzona = "
             "tuj.idzona LEFT JOIN shift sh ON sh.idshift = sw.idshift LEFT JOIN karyawan k ON "
             "k.idkaryawan = sw.idkaryawan where sw.nosewa = ?"),
         {noSewa}},
        db);
    if (!query) return std::nullopt;
    TSewaStored stored;
    TSewaInput& in = stored.Input;
    in.RecordKey = Text(*query, "nosewa");
    // The stored moment is split back into the form's date and time fields.
    const QDateTime tglsewa = query->FieldByName(QStringLiteral("tglsewa"))->AsDateTime();
    in.Tanggal = tglsewa.date();
    in.Jam = tglsewa.time();
    in.NoTaksi = Text(*query, "notaksi");
    in.IdTaksi = Value(*query, "idtaksi");
    in.IdTujuan = Value(*query, "idtujuan");
    in.IdPelanggan = Value(*query, "idpelanggan");
    in.IdSopir = Value(*query, "idsopir");
    in.IdTerminal = Value(*query, "idterminal");
    in.IdKaryawan = Value(*query, "idkaryawan");
    in.IdSales = Value(*query, "idsales");
    in.NamaSopir = Text(*query, "namasopir");
    in.NamaPelanggan = Text(*query, "namapelanggan");
    in.Tarif = query->FieldByName(QStringLiteral("tarif"))->AsFloat();
    in.AddOn = query->FieldByName(QStringLiteral("addon"))->AsFloat();
    in.Bayar = query->FieldByName(QStringLiteral("bayar"))->AsFloat();
    in.Transfer = query->FieldByName(QStringLiteral("transfer"))->AsFloat();
    // The row keeps only the amount, so the form's payment text is rebuilt from it.
    in.BayarText = FormatAmount(in.Bayar);
    in.LiterBBM = query->FieldByName(QStringLiteral("literbbm"))->AsInteger();
    in.HargaPerLiter = query->FieldByName(QStringLiteral("hargaperliter"))->AsFloat();
    // ijenistarif is jenistarif less one, which undoes the +1 that SewaStatement writes.
    in.JenisTarif = query->FieldByName(QStringLiteral("ijenistarif"))->AsInteger();
    in.IdShift = Value(*query, "idshift");
    in.IdUser = Value(*query, "iduser");
    in.IdGantiShift = Value(*query, "idgantishift");
    stored.NamaKaryawan = Text(*query, "namakaryawan");
    stored.NamaSales = Text(*query, "namasales");
    stored.NoPolisi = Text(*query, "nopolisi");
    return stored;
}

// Reads the customer with id 1, and gives nullopt when that row is absent.
std::optional<QString> PelangganUmum(QSqlDatabase* db)
{
    const std::unique_ptr<TArDataSet> query =
        Read({QStringLiteral("select nama from pelanggan where idpelanggan=1"), {}}, db);
    if (!query) return std::nullopt;
    return query->Fields(0)->AsString();
}

TTarifCell LookupTarif(const QVariant& idTujuan, const QVariant& idTaksi, QSqlDatabase* db)
{
    TTarifCell cell;
    // If either key is Null, the default-constructed cell is returned without a query.
    if (idTujuan.isNull() || idTaksi.isNull()) return cell;
    const std::unique_ptr<TArDataSet> query =
        Read({QStringLiteral(" select tf.tarif, tf.literbbm, bb.hargaperliter  from tarif tf "
                             " left join zona z on z.idzona=tf.idzona "
                             " left join tujuan tj on tj.idzona=tf.idzona "
                             " left join jenistaksi jt on jt.idjenistaksi=tf.idjenistaksi "
                             " left join bahanbakar bb on bb.idbahanbakar=jt.idbahanbakar "
                             " left join taksi t on t.idjenistaksi=jt.idjenistaksi "
                             " where tf.idtujuan=? and t.idtaksi=?"),
              {Key(idTujuan), Key(idTaksi)}},
             db);
    // Only the first row is read, and when no fare matches, the default cell is returned.
    if (!query) return cell;
    cell.Tarif = query->FieldByName(QStringLiteral("tarif"))->AsFloat();
    cell.LiterBBM = query->FieldByName(QStringLiteral("literbbm"))->AsInteger();
    cell.HargaPerLiter = query->FieldByName(QStringLiteral("hargaperliter"))->AsFloat();
    return cell;
}

std::optional<TTaksiInfo> LookupTaksi(const QVariant& idTaksi, QSqlDatabase* db)
{
    // Reads the taxi's number, plate, assigned driver id and that driver's name. A Null key or an
    // unknown taxi gives nullopt.
    if (idTaksi.isNull()) return std::nullopt;
    const std::unique_ptr<TArDataSet> query = Read(
        {QStringLiteral(" select t.notaksi, t.nopolisi, s.nama, t.idtaksi, t.idsopir  from "
                        "taksi t  left join sopir s on s.idsopir=t.idsopir  where t.idtaksi=?"),
         {Key(idTaksi)}},
        db);
    if (!query) return std::nullopt;
    TTaksiInfo info;
    info.NoTaksi = Text(*query, "notaksi");
    info.NoPolisi = Text(*query, "nopolisi");
    info.IdSopir = Value(*query, "idsopir");
    info.NamaSopir = Text(*query, "nama");
    return info;
}

QString TaxiWarning(const QVariant& idTaksi, QSqlDatabase* db)
{
    // Without any connection there is nothing to read, and Connection would throw for the oil
    // reading.
    if (idTaksi.isNull() || (!db && !ArDB())) return QString();
    const std::unique_ptr<TArDataSet> query =
        Read({QStringLiteral("select tglstnk, tglkir, tgltera, tglorganda, tglijintrayek, tglkp, "
                             "kmgantioli, current_date() hariini from taksi where idtaksi=?"),
              {Key(idTaksi)}},
             db);
    if (!query) return QString();
    // Today is the server's date, so every workstation judges expiry the same way.
    const QDate today = query->FieldByName(QStringLiteral("hariini"))->AsDateTime().date();
    QStringList due;
    const QList<QPair<const char*, QString>> documents = {{"tglstnk", "STNK"},
                                                          {"tglkir", "KIR"},
                                                          {"tgltera", "Tera"},
                                                          {"tglorganda", "Organda"},
                                                          {"tglijintrayek", "Ijin Trayek"},
                                                          {"tglkp", "KP"}};
    for (const auto& [field, name] : documents) {
        TArField* f = query->FieldByName(QLatin1String(field));
        // An undated document never gets a reminder.
        if (f->IsNull()) continue;
        const QDate date = f->AsDateTime().date();
        // Due on its expiry day, as the reminders count it.
        if (date.isValid() && date <= today)
            due << QStringLiteral("%1 habis %2")
                       .arg(name, date.toString(QStringLiteral("dd-MM-yyyy")));
    }
    // A kmgantioli of 0 or less means no oil limit is checked.
    const int kmGantiOli = query->FieldByName(QStringLiteral("kmgantioli"))->AsInteger();
    if (kmGantiOli > 0) {
        try {
            // Takes the latest physical check by date. With no reading the value is Null and reads
            // as km 0, which never reaches a positive limit. For example, a limit of 5000 and a
            // last reading of 5200 add the oil reminder.
            const QVariant km = ReadValue(
                Connection(db), {QStringLiteral("select kmspeedo2 from cekfisik where idtaksi=? "
                                                "order by tanggal desc limit 1"),
                                 {Key(idTaksi)}});
            if (km.toInt() >= kmGantiOli)
                due << QStringLiteral("ganti oli (km %1, batas %2)")
                           .arg(FormatAmount(km.toInt()), FormatAmount(kmGantiOli));
        } catch (const EDatabaseError&) {
            // Without odometer readings there is no oil reminder.
        }
    }
    // With nothing due the text is empty, so callers can test for emptiness. Otherwise the
    // reminders are joined with commas after "Perhatian: ".
    if (due.isEmpty()) return QString();
    return QStringLiteral("Perhatian: ") + due.join(QStringLiteral(", "));
}

TArStatement NotaStatement(int kind, const QVariant& key)
{
    // Hire and driver receipts share one query. When jenistarif is not 1, the destination prints
    // as "Tarif Tawar".
    if (kind == nkSewa || kind == nkDriver)
        return {QStringLiteral(
                    "select s.*, (s.jenistarif+0)ijenistarif, sh.nama AS namashift, sop.nama "
                    "namasopir, if(s.jenistarif=1,t.namatujuan,\"Tarif Tawar\")namatujuan, z.nama "
                    "namazona, jt.merk merktaksi, jt.model modeltaksi, jt.nama namataksi, k.nama "
                    "namakaryawan, ta.nopolisi, ta.notaksi, DATE_FORMAT(s.tglsewa,\"%H:%i:%s\") "
                    "waktusewa, bb.nama jenisbahanbakar, tm.nama namaterminal, "
                    "terbilang(s.tarif+s.addon) terbilang, cash"
                    " FROM sewa s  LEFT JOIN shift sh ON sh.idshift = s.idshift "
                    " LEFT JOIN sopir sop ON sop.idsopir = s.idsopir "
                    " LEFT JOIN tujuan t ON t.idtujuan = s.idtujuan "
                    " LEFT JOIN zona z ON z.idzona = t.idzona "
                    " LEFT JOIN user k ON k.iduser = s.iduser "
                    " LEFT JOIN taksi ta ON ta.idtaksi=s.idtaksi "
                    " LEFT JOIN jenistaksi jt ON jt.idjenistaksi=ta.idjenistaksi "
                    " LEFT JOIN bahanbakar bb ON jt.idbahanbakar= bb.idbahanbakar "
                    " LEFT JOIN terminal tm ON tm.idterminal=s.idterminal "
                    " where s.nosewa = ?"),
                {key.toString()}};
    // A procedure is called by its text (a prepared CALL leaves the connection out of
    // step); the key is an integer.
    if (kind == nkEndShift)
        return {QStringLiteral(" call sp_notaendshift(%1)").arg(key.toLongLong()), {}};
    // Any other kind gives an empty statement.
    return {};
}

QString SewaListSQL()
{
    // There is no where clause here, so the caller appends one, such as SewaPeriodCondition's.
    // diubah is empty for a hire never edited and reads like "3x" otherwise.
    return QStringLiteral("SELECT sw.*,p.nama AS namapelanggan, t.notaksi, t.nopolisi,\n"
                          "s.nama AS namasopir, ter.nama AS namaterminal, tuj.namatujuan,\n"
                          "sh.nama AS namashift, k. nama AS namakaryawan, \n"
                          "(SELECT nama FROM karyawan WHERE idkaryawan=sw.idsales) AS namasales,\n"
                          // How often the hire was edited, from the audit journal.
                          "(SELECT IF(COUNT(*) > 0, CONCAT(COUNT(*), 'x'), '') FROM jejak jj "
                          "WHERE jj.tabel = 'sewa' AND jj.kunci = sw.nosewa AND jj.jenis = "
                          "'Sewa diubah') AS diubah\n"
                          "\n"
                          "FROM sewa sw\n"
                          "LEFT JOIN pelanggan p ON p.idpelanggan = sw.idpelanggan\n"
                          "LEFT JOIN taksi t ON t.idtaksi = sw.idtaksi\n"
                          "LEFT JOIN sopir s ON s.idsopir = sw.idsopir\n"
                          "LEFT JOIN terminal ter ON ter.idterminal = sw.idterminal\n"
                          "LEFT JOIN tujuan tuj ON tuj.idtujuan = sw.idtujuan\n"
                          "LEFT JOIN shift sh ON sh.idshift = sw.idshift\n"
                          "LEFT JOIN karyawan k ON k.idkaryawan = sw.idkaryawan");
}

// The day after `to` is the exclusive end, so from = to gives exactly that one day's hires.
TArStatement SewaPeriodCondition(const QDate& from, const QDate& to)
{
    // The hires from the first day's start up to (not including) the start of the day after
    // the last: the same hires as comparing their date part, found through the key on the
    // hire's time (covering, then each hire by its number) instead of reading every hire.
    return {QStringLiteral(" where sw.nosewa in (select nosewa from sewa where tglsewa >= ? and "
                           "tglsewa < ?)"),
            {from, to.addDays(1)}};
}
