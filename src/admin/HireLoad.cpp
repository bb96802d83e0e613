/*
 * Runs a concurrent load of hires against one database and checks the result. RunHireLoad uses the
 * shared module connection to read taxis, destinations and shifts. For each workstation it finds
 * or creates a terminal and an inactive cashier, picks a shift the cashier has not opened today,
 * and opens a shift change. Each TWorkstation then goes to Work on its own std::thread, which
 * saves hires through SaveSewa on a private connection and keeps its tallies only in that
 * workstation. After every thread has joined, the shared connection waits for the cluster, each
 * shift's stored hires are read back and compared, each shift is closed with its takings, and the
 * totals are written to out.
 */
#include "HireLoad.h"

#include "ArConnection.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArTransaction.h"
#include "GantiShift.h"
#include "Sewa.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <memory>
#include <thread>

namespace {

// Caps the error texts kept per workstation and in the result, so a run where every hire fails
// still prints only a handful.
constexpr int kErrorsKept = 10;

// A taxi with its driver as Taxis reads it; No is the trimmed taxi number that goes into each
// hire.
struct TTaxi
{
    int Id = 0;
    QString No;
    int Sopir = 0;
    QString NamaSopir;
};

// One counter of the load: what it was given and what it did.
struct TWorkstation
{
    int Index = 0;
    QString Hosts; // the server list, starting at its own server
    // Set by RunHireLoad before the threads start; Work only reads them. GantiShift is the id of
    // the shift change opened for this workstation.
    int Terminal = 0, User = 0, Shift = 0, GantiShift = 0;
    // Only this workstation's own thread writes these counters, and they are read only after join,
    // so no locking is needed.
    int Saved = 0, Retried = 0, Failed = 0, Failovers = 0;
    double Sum = 0; // fares and surcharges of its saved hires
    // Hire numbers that SaveSewa reported; after the run they are compared as a set with the
    // numbers found in the database.
    QStringList Numbers;
    QStringList Errors;
    // Nodes that NodeInUse reported after the first hire and the last hire; an empty value is
    // printed as "-".
    QString FirstNode, LastNode;
};

// Runs a scalar query on the shared module connection and converts the value with toInt.
// TerminalOf and CashierOf treat 0 as "no such row".
int Int(const QString& sql, const QVariantList& values = {})
{
    return ArDB()->GetValue(sql, vcInteger, values).toInt();
}

// The server list with server `first` at its head, so that the workstations spread over it.
QString Rotated(const TConnectionFields& fields, int first)
{
    // With fewer than two servers there is nothing to rotate, so the host text is returned as
    // given. With servers a,b,c and first = 4, the loop takes indexes 1, 2, 0 and gives "b,c,a".
    const QList<TServerNode> nodes = ParseServerList(fields.Host, fields.Port);
    if (nodes.size() < 2) return fields.Host;
    QStringList parts;
    for (int i = 0; i < nodes.size(); ++i)
        parts << nodes[(first + i) % nodes.size()].Text();
    return parts.join(QLatin1Char(','));
}

QList<TTaxi> Taxis()
{
    // Takes at most 40 taxis in id order, each with a non-blank number of up to four characters
    // after trimming. The inner join drops a taxi whose driver row is missing, and a driver with
    // no name gets '-'.
    std::unique_ptr<TArDataSet> rows(OpenReadOnlyQuery(QStringLiteral(
        "select t.idtaksi, t.notaksi, t.idsopir, ifnull(s.nama, '-') from taksi t join sopir s "
        "on s.idsopir = t.idsopir where t.notaksi is not null and t.notaksi <> '' and "
        "char_length(trim(t.notaksi)) <= 4 order by t.idtaksi limit 40")));
    QList<TTaxi> taxis;
    // If the dataset pointer is null, the list stays empty and RunHireLoad refuses to run.
    for (int i = 0; rows && i < rows->RecordCount(); ++i)
        taxis.append({rows->RowValue(i, 0).toInt(), rows->RowValue(i, 1).toString().trimmed(),
                      rows->RowValue(i, 2).toInt(), rows->RowValue(i, 3).toString()});
    return taxis;
}

QList<int> Ids(const QString& sql)
{
    std::unique_ptr<TArDataSet> rows(OpenReadOnlyQuery(sql));
    QList<int> ids;
    for (int i = 0; rows && i < rows->RecordCount(); ++i)
        ids << rows->RowValue(i, 0).toInt();
    return ids;
}

// Finds terminal "Beban N" (N = index + 1), inserts it if absent and reads the id back by name, so
// later runs reuse the same terminal.
int TerminalOf(int index)
{
    const QString name = QStringLiteral("Beban %1").arg(index + 1);
    int id = Int(QStringLiteral("select idterminal from terminal where nama = ?"), {name});
    if (id == 0) {
        ExecSave(QStringLiteral("insert into terminal (nama) values (?)"), {name});
        id = Int(QStringLiteral("select idterminal from terminal where nama = ?"), {name});
    }
    return id;
}

// An inactive cashier of the load: the login refuses it, and its password is random.
int CashierOf(int index)
{
    // The cashier is created with aktif 0 and level 1. Its password is the MD5 hex of a random
    // 64-bit number that is never stored elsewhere. A cashier already present is reused as it is.
    const QString uname = QStringLiteral("beban%1").arg(index + 1);
    int id = Int(QStringLiteral("select iduser from user where uname = ?"), {uname});
    if (id == 0) {
        const QByteArray secret = QByteArray::number(QRandomGenerator::system()->generate64());
        ExecSave(QStringLiteral("insert into user (uname, nama, pwd, idlevel, aktif) values "
                                "(?, ?, ?, 1, 0)"),
                 {uname, QStringLiteral("Uji beban %1").arg(index + 1),
                  QString::fromLatin1(
                      QCryptographicHash::hash(secret, QCryptographicHash::Md5).toHex())});
        id = Int(QStringLiteral("select iduser from user where uname = ?"), {uname});
    }
    return id;
}

// Runs on a worker thread. The connection name carries the workstation index, so no two threads
// share a QSqlDatabase.
void Work(TWorkstation& ws, const TConnectionFields& fields, const THireLoadOptions& options,
          const QList<TTaxi>& taxis, const QList<int>& tujuan, const QDate& today)
{
    const QString name = QStringLiteral("sorvana_hireload_%1").arg(ws.Index);
    {
        // The inner block destroys db before removeDatabase is called, because Qt warns about, and
        // cannot cleanly remove, a connection that still has a live handle.
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriverName), name);
        db.setHostName(ws.Hosts);
        db.setPort(fields.Port);
        db.setUserName(fields.User);
        db.setPassword(fields.Password);
        db.setDatabaseName(fields.Database);
        QString node;
        for (int k = 0; k < options.Hires; ++k) {
            // Each workstation starts at a different taxi and moves one taxi per hire. For
            // example, workstation 2 with 40 taxis starts at taxi 14. The list is never empty here
            // because RunHireLoad checked it.
            const TTaxi& taxi = taxis[(ws.Index * 7 + k) % taxis.size()];
            TSewaInput in;
            // The date steps back k % Days days. With Days 3 the dates are today, yesterday, two
            // days ago, then today again. qMax turns Days ≤ 0 into 1, which means today only.
            in.Tanggal = today.addDays(-(k % qMax(1, options.Days)));
            in.Jam = QTime::currentTime();
            in.NoTaksi = taxi.No;
            in.IdTaksi = taxi.Id;
            in.IdSopir = taxi.Sopir;
            in.NamaSopir = taxi.NamaSopir;
            // Destinations cycle from the workstation's index, so stations with different indexes
            // start at different destinations.
            in.IdTujuan = tujuan[(ws.Index + k) % tujuan.size()];
            in.IdPelanggan = 1;
            in.NamaPelanggan = QStringLiteral("Pelanggan Umum");
            in.IdTerminal = ws.Terminal;
            // Fares run from 50000 to 100000 in steps of 5000, repeating every 11 hires, and every
            // fourth hire adds 10000. For k = 12 the hire is 55000 + 10000 = 65000.
            in.Tarif = 50000 + 5000 * (k % 11);
            in.AddOn = k % 4 == 0 ? 10000 : 0;
            // The fixed payment of 200000 is above the largest fare plus surcharge, which is
            // 110000.
            in.Bayar = 200000;
            in.BayarText = QStringLiteral("200000");
            in.IdShift = ws.Shift;
            in.IdUser = ws.User;
            in.IdGantiShift = ws.GantiShift;
            TRetryPolicy policy;
            // Each retry that SaveSewa reports through the policy is counted for this workstation
            // only.
            policy.OnRetry = [&ws](int, int) { ++ws.Retried; };
            try {
                // Numbers, Sum and Saved change only after SaveSewa returns. A throw leaves them
                // untouched and counts the hire as Failed.
                const TSewaSaveResult saved = SaveSewa(in, &db, policy);
                ws.Numbers << saved.NoSewa;
                ws.Sum += in.Tarif + in.AddOn;
                ++ws.Saved;
            } catch (const std::exception& e) {
                ++ws.Failed;
                // This program's Exception gives its own Message(). Any other std::exception falls
                // back to what(), decoded as local 8-bit text.
                const auto* error = dynamic_cast<const Exception*>(&e);
                if (ws.Errors.size() < kErrorsKept)
                    ws.Errors << (error ? error->Message() : QString::fromLocal8Bit(e.what()));
            }
            // The node is read after every hire, whether it succeeded or failed. Each change from
            // the previous node counts as one failover, so a→b→a counts two.
            const QString now = NodeInUse(db);
            if (ws.FirstNode.isEmpty()) ws.FirstNode = now;
            if (!node.isEmpty() && now != node) ++ws.Failovers;
            node = now;
            if (options.PauseMs > 0) QThread::msleep(options.PauseMs);
        }
        ws.LastNode = node;
        db.close();
    }
    // Runs only after the block above has released db.
    QSqlDatabase::removeDatabase(name);
}

// Reads on a cluster node wait until the node has applied everything committed before, so
// the count sees the hires saved through the other nodes.
void WaitForCluster()
{
    QSqlQuery query(ArDB()->FDBCon);
    query.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
}

} // namespace

// Asked is the number of hires the run should produce if nothing is lost.
THireLoadResult RunHireLoad(const TConnectionFields& fields, const THireLoadOptions& options,
                            QTextStream& out)
{
    THireLoadResult result;
    result.Asked = options.Workstations * options.Hires;
    TArDB* module = ArDB();
    // today comes from the server clock, so the hire dates and the "shift opened today" check
    // follow the server's day, not this machine's.
    module->ConnectTo(fields.Host, fields.User, fields.Password, fields.Database, fields.Port);
    const QDate today = module->RefreshServerTime().date();

    const QList<TTaxi> taxis = Taxis();
    const QList<int> tujuan = Ids(QStringLiteral("select idtujuan from tujuan order by idtujuan"));
    const QList<int> shifts = Ids(QStringLiteral("select idshift from shift order by idshift"));
    // Every hire uses customer 1 and each cashier gets level 1, so both must exist along with at
    // least one taxi, destination and shift.
    if (taxis.isEmpty() || tujuan.isEmpty() || shifts.isEmpty() ||
        Int(QStringLiteral("select count(*) from pelanggan where idpelanggan = 1")) == 0 ||
        Int(QStringLiteral("select count(*) from user_level where idlevel = 1")) == 0)
        throw Exception(QStringLiteral("Data master belum lengkap (taksi dengan sopir, tujuan, "
                                       "shift, pelanggan umum): jalankan seed-master dan "
                                       "seed-demo lebih dulu."));

    // Each workstation opens a shift of its own on its own terminal, as at the counter.
    QList<TWorkstation> stations(options.Workstations);
    // All setup runs serially on the shared connection before any thread starts, so Work touches
    // nothing that another thread writes.
    for (int i = 0; i < options.Workstations; ++i) {
        TWorkstation& ws = stations[i];
        ws.Index = i;
        ws.Hosts = Rotated(fields, i);
        ws.Terminal = TerminalOf(i);
        ws.User = CashierOf(i);
        // Takes the first shift, in id order, that this cashier has not opened today. If all are
        // used, the run stops here.
        for (int shift : shifts)
            if (!ShiftOpenedBefore(ws.User, shift, today)) {
                ws.Shift = shift;
                break;
            }
        if (ws.Shift == 0)
            throw Exception(QStringLiteral("Kasir beban%1 sudah membuka setiap shift hari ini; "
                                           "ulangi besok atau pada database lain.")
                                .arg(i + 1));
        TGantiShiftInput open;
        open.IdUser = ws.User;
        open.Komputer = QStringLiteral("BEBAN-%1").arg(i + 1);
        open.IdShift = ws.Shift;
        open.IdTerminal = ws.Terminal;
        // Start and end are set to the same moment; the closing later overwrites the end.
        open.TglAwal = open.TglAkhir = today;
        open.JamAwal = open.JamAkhir = QTime::currentTime();
        ws.GantiShift = SaveGantiShift(open);
    }
    out << QStringLiteral("Beban sewa: %1 workstation x %2 sewa, %3 hari, server %4")
               .arg(options.Workstations)
               .arg(options.Hires)
               .arg(qMax(1, options.Days))
               .arg(fields.Host)
        << Qt::endl;

    QElapsedTimer clock;
    clock.start();
    {
        // Each thread holds a reference to its own element of stations, and the list is not
        // resized while the threads run. Every thread is joined before the block ends.
        std::vector<std::thread> threads;
        for (TWorkstation& ws : stations)
            threads.emplace_back([&ws, &fields, &options, &taxis, &tujuan, today] {
                Work(ws, fields, options, taxis, tujuan, today);
            });
        for (std::thread& t : threads)
            t.join();
    }
    // The time covers only the hire threads, not the setup or the checks that follow.
    result.Seconds = clock.elapsed() / 1000.0;

    // The count is read on whichever server still answers, after the cluster caught up.
    if (!module->Connected()) module->Reconnect();
    // Must run before the reads below, so that hires written through other nodes are counted.
    WaitForCluster();
    QSet<QString> numbers;
    QSet<QString> stored;
    result.ShiftSumsRight = true;
    for (TWorkstation& ws : stations) {
        result.Saved += ws.Saved;
        result.Retried += ws.Retried;
        result.Failed += ws.Failed;
        result.Failovers += ws.Failovers;
        for (const QString& e : ws.Errors)
            if (result.Errors.size() < kErrorsKept)
                result.Errors << QStringLiteral("workstation %1: %2").arg(ws.Index + 1).arg(e);
        for (const QString& n : ws.Numbers)
            numbers.insert(n);
        // Reads by shift change id, so hires from other shifts on the same database are not
        // counted.
        std::unique_ptr<TArDataSet> rows(OpenReadOnlyQuery(
            QStringLiteral("select nosewa, tarif + ifnull(addon, 0) from sewa where "
                           "idgantishift = ?"),
            {ws.GantiShift}));
        double sum = 0;
        for (int i = 0; i < rows->RecordCount(); ++i) {
            stored.insert(rows->RowValue(i, 0).toString());
            sum += rows->RowValue(i, 1).toDouble();
        }
        result.Stored += rows->RecordCount();

        // The shift is closed with what its workstation took; the shift change's own sums
        // must say the same.
        TGantiShiftInput close;
        // Starting from the stored row keeps fields such as SaldoAwal. If the row cannot be
        // loaded, close keeps its defaults.
        const std::optional<TGantiShiftStored> before = LoadGantiShift(ws.GantiShift);
        if (before) close = before->Row;
        close.Id = ws.GantiShift;
        close.Closing = true;
        close.TglAkhir = today;
        close.JamAkhir = QTime::currentTime();
        // The closing balance is the opening balance plus the takings. For k = 0..3 the hires are
        // 60000, 55000, 60000 and 65000, so SaldoAkhir = SaldoAwal + 240000. JumlahKas is set to
        // the same value, so no shortfall is recorded.
        close.SaldoAkhir = close.SaldoAwal + ws.Sum;
        close.JumlahKas = close.SaldoAkhir;
        close.Catatan = QStringLiteral("Uji beban");
        SaveGantiShift(close);
        const std::optional<TGantiShiftStored> after = LoadGantiShift(ws.GantiShift);
        // A shift is right when all of these hold: stored rows equal the saves, the stored sum
        // matches Sum within 0.005, the shift change reloads, and both reread closing balances
        // equal the one sent.
        const bool right = rows->RecordCount() == ws.Saved && qAbs(sum - ws.Sum) < 0.005 && after &&
                           qAbs(after->SaldoAkhir - close.SaldoAkhir) < 0.005 &&
                           qAbs(after->Row.SaldoAkhir - close.SaldoAkhir) < 0.005;
        if (!right) {
            result.ShiftSumsRight = false;
            if (result.Errors.size() < kErrorsKept)
                result.Errors << QStringLiteral("shift %1 (workstation %2): %3 sewa, jumlah %4; "
                                                "workstation mencatat %5 sewa, jumlah %6")
                                     .arg(ws.GantiShift)
                                     .arg(ws.Index + 1)
                                     .arg(rows->RecordCount())
                                     .arg(sum, 0, 'f', 0)
                                     .arg(ws.Saved)
                                     .arg(ws.Sum, 0, 'f', 0);
        }
        out << QStringLiteral("Workstation %1 (terminal Beban %1, shift %2, mulai di %3, "
                              "akhir di %4): %5 tersimpan, %6 diulang, %7 gagal, %8x pindah "
                              "server")
                   .arg(ws.Index + 1)
                   .arg(ws.GantiShift)
                   .arg(ws.FirstNode.isEmpty() ? QStringLiteral("-") : ws.FirstNode,
                        ws.LastNode.isEmpty() ? QStringLiteral("-") : ws.LastNode)
                   .arg(ws.Saved)
                   .arg(ws.Retried)
                   .arg(ws.Failed)
                   .arg(ws.Failovers)
            << Qt::endl;
    }
    // A number saved but missing, or a hire stored that no workstation saved (stored twice
    // under another number), are both losses of exactly-once.
    result.Distinct = int(numbers.size());
    // Set comparison catches both directions at once: numbers stored that no save reported, and
    // numbers reported that are not stored.
    if (stored != numbers && result.Errors.size() < kErrorsKept)
        result.Errors << QStringLiteral("%1 nomor tersimpan tanpa laporan simpan, %2 nomor "
                                        "dilaporkan tetapi tidak tersimpan")
                             .arg((stored - numbers).size())
                             .arg((numbers - stored).size());
    // A mismatch in numbers also marks the shift sums as wrong, so NoneLost fails.
    if (stored != numbers) result.ShiftSumsRight = false;

    out << QStringLiteral("Sewa diminta   : %1").arg(result.Asked) << Qt::endl;
    out << QStringLiteral("Sewa tersimpan : %1").arg(result.Stored) << Qt::endl;
    out << QStringLiteral("Sewa diulang   : %1").arg(result.Retried) << Qt::endl;
    out << QStringLiteral("Sewa gagal     : %1").arg(result.Failed) << Qt::endl;
    out << QStringLiteral("Nomor sewa     : %1 unik dari %2 disimpan%3")
               .arg(result.Distinct)
               .arg(result.Saved)
               .arg(result.Distinct == result.Saved ? QStringLiteral(", tidak ada yang ganda")
                                                    : QStringLiteral(", ADA YANG GANDA"))
        << Qt::endl;
    out << QStringLiteral("Jumlah shift   : %1")
               .arg(result.ShiftSumsRight ? QStringLiteral("benar (%1 shift)").arg(stations.size())
                                          : QStringLiteral("SALAH"))
        << Qt::endl;
    out << QStringLiteral("Pindah server  : %1").arg(result.Failovers) << Qt::endl;
    // The rate is saved hires per second of thread time, or 0 when the elapsed time rounds to
    // zero.
    out << QStringLiteral("Waktu          : %1 detik (%2 sewa/detik)")
               .arg(result.Seconds, 0, 'f', 1)
               .arg(result.Seconds > 0 ? result.Saved / result.Seconds : 0.0, 0, 'f', 1)
        << Qt::endl;
    for (const QString& e : result.Errors)
        out << QStringLiteral("  ") << e << Qt::endl;
    // NoneLost needs no failures and Saved, Stored and Distinct all equal to Asked, as well as
    // right shift sums.
    out << QStringLiteral("Hasil          : ")
        << (result.NoneLost() ? QStringLiteral("tidak ada sewa yang hilang")
                              : QStringLiteral("ADA SEWA YANG HILANG ATAU GANDA"))
        << Qt::endl;
    return result;
}
