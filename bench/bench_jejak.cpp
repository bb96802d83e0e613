// The audit journal's cost and its check:
//  - the hire save (SaveSewa) of an edited hire, which the triggers journal, in a database
//    with the journal against the same save in one whose hire triggers are dropped; new
//    hires (not journaled) alike, for comparison;
//  - audit-verify over 1,000,000 journal rows, in the process (CheckJejak) and as the
//    command `sorvana-admin audit-verify`.
//
// Uses the test run's server when SORVANA_TESTSERVER_DIR names a running one, otherwise
// starts a private server of its own under the build folder and stops it at the end.
// Goals: save with the journal within 1.2x of the save without; the check under 10 s.
// JEJAK_ROWS sets the journal's size (default 1000000).

#include "ArConnection.h"
#include "ArDBModule.h"
#include "DBCreate.h"
#include "DBUpgrade.h"
#include "JejakAudit.h"
#include "Sewa.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kSaves = 300;

int RunScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(SORVANA_SOURCE_DIR "/tools/mariadb-private"), args);
    p.waitForFinished(120000);
    return p.exitCode();
}

TSewaInput Hire(const QDate& date)
{
    TSewaInput input;
    input.Tanggal = date;
    input.Jam = QTime(10, 0);
    input.NoTaksi = QStringLiteral("A12");
    input.IdTaksi = 1;
    input.IdTujuan = 1;
    input.IdPelanggan = 1;
    input.IdSopir = 1;
    input.IdTerminal = 1;
    input.NamaSopir = QStringLiteral("Andi");
    input.NamaPelanggan = QStringLiteral("Umum");
    input.BayarText = QStringLiteral("100000");
    input.Tarif = 80000;
    input.Bayar = 100000;
    input.LiterBBM = 10;
    input.HargaPerLiter = 7400;
    input.IdShift = 1;
    input.IdUser = 1;
    input.IdGantiShift = 1;
    return input;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A counter's database: the schema with its journal, the masters a hire names.
QSqlDatabase Counter(const QString& name, int port)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriverName), name);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(port);
    db.setUserName(QStringLiteral("root"));
    db.setPassword(QStringLiteral("test"));
    OpenConnection(db);
    ExecOn(db, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    BuildDatabase(db, name);
    ApplyLoginPatches(&db);
    for (const char* sql :
         {"SET FOREIGN_KEY_CHECKS=0",
          "insert ignore into jenistaksi (idjenistaksi, nama) values (1, 'Sedan')",
          "insert into zona (idzona, nama, urutan) values (1, 'Zona 1', 1)",
          "insert into tujuan (idtujuan, idzona, namatujuan) values (1, 1, 'Bandara')",
          "insert into pemilik (idpemilik, nama, noktp) values (1, 'Pemilik', 'K1')",
          "insert into sopir (idsopir, nosopir, nosim, nama) values (1, 'S1', 'SIM1', 'Andi')",
          "insert into taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi, idsopir) "
          "values (1, 'A12', 1, 'B 1 TX', 1, 1)",
          "insert into terminal (idterminal, nama) values (1, 'Terminal 1')",
          "insert into shift (idshift, nama) values (1, 'Pagi')", "SET FOREIGN_KEY_CHECKS=1"})
        ExecOn(db, QString::fromLatin1(sql));
    return db;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString dir = qEnvironmentVariable("SORVANA_TESTSERVER_DIR");
    bool own = false;
    if (dir.isEmpty() || RunScript({"status", dir}) != 0) {
        dir = QStringLiteral(SORVANA_BINARY_DIR "/benchserver");
        own = true;
        if (RunScript({"start", dir, "0", "test"}) != 0) return 1;
    }
    QFile portFile(dir + "/port");
    portFile.open(QIODevice::ReadOnly);
    const int port = portFile.readAll().trimmed().toInt();
    const int journalRows = qEnvironmentVariableIsSet("JEJAK_ROWS")
                                ? qEnvironmentVariableIntValue("JEJAK_ROWS")
                                : 1000000;

    int rc = 0;
    {
        auto* module = new TArDB(&app);
        try {
            QSqlDatabase with = Counter(QStringLiteral("bench_jejak"), port);
            QSqlDatabase without = Counter(QStringLiteral("bench_tanpa_jejak"), port);
            for (const char* trigger : {"sewa_jejak_ubah", "sewa_jejak_hapus"})
                ExecOn(without, QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
            module->FDBCon = with;
            module->SetServerTime(module->RefreshServerTime());

            // New hires (nothing journaled), each on a date of its own, alternating between the
            // two databases so that both number against tables of the same size.
            std::vector<double> newWith, newWithout, editWith, editWithout;
            QStringList numbersWith, numbersWithout;
            const QDate start(2030, 1, 1);
            for (int i = 0; i < kSaves; ++i) {
                QElapsedTimer t;
                t.start();
                numbersWith << SaveSewa(Hire(start.addDays(i)), &with).NoSewa;
                newWith.push_back(t.nsecsElapsed() / 1e6);
                t.restart();
                numbersWithout << SaveSewa(Hire(start.addDays(i)), &without).NoSewa;
                newWithout.push_back(t.nsecsElapsed() / 1e6);
            }
            // Each hire edited once: its fare and payment changed, as the hire list's edit does.
            auto edit = [](const QString& number, QSqlDatabase& db, std::vector<double>& times) {
                const std::optional<TSewaStored> stored = LoadSewa(number, &db);
                if (!stored) throw Exception(QStringLiteral("sewa %1 tidak ada").arg(number));
                TSewaInput input = stored->Input;
                input.Tarif = 75000;
                input.Bayar = 75000;
                input.BayarText = QStringLiteral("75000");
                QElapsedTimer t;
                t.start();
                SaveSewa(input, &db);
                times.push_back(t.nsecsElapsed() / 1e6);
            };
            for (int i = 0; i < kSaves; ++i) {
                edit(numbersWith[i], with, editWith);
                edit(numbersWithout[i], without, editWithout);
            }
            std::printf("hire save, median of %d, with journal / without:\n"
                        "  edited hire (journaled): %.2f ms / %.2f ms, ratio %.2f (goal <= 1.2)\n"
                        "  new hire (not journaled): %.2f ms / %.2f ms, ratio %.2f\n",
                        kSaves, Median(editWith), Median(editWithout),
                        Median(editWith) / Median(editWithout), Median(newWith), Median(newWithout),
                        Median(newWith) / Median(newWithout));

            // The journal filled through its own trigger (chain, hash, head), in batches.
            QElapsedTimer fill;
            fill.start();
            for (int done = 0; done < journalRows;) {
                const int batch = std::min(100000, journalRows - done);
                ExecOn(with, QStringLiteral("insert into jejak (tabel, jenis, kunci, keterangan, "
                                            "sebelum, sesudah) select 'sewa', 'Sewa diubah', "
                                            "concat('KDL/300101/A12-', seq), 'Catatan ''%1''', "
                                            "'{\"tarif\": 80000.0000, \"bayar\": 100000.0000}', "
                                            "'{\"tarif\": 75000.0000, \"bayar\": 75000.0000}' "
                                            "from seq_1_to_%2")
                                 .arg(done)
                                 .arg(batch));
                done += batch;
            }
            const double fillSeconds = fill.nsecsElapsed() / 1e9;
            QElapsedTimer t;
            t.start();
            const TJejakCheck check = CheckJejak(with);
            const double inProcess = t.nsecsElapsed() / 1e9;
            std::printf("journal of %lld rows filled through its trigger in %.1f s\n", check.Rows,
                        fillSeconds);
            std::printf("CheckJejak over %lld rows: %.2f s, %s (goal < 10 s)\n", check.Rows,
                        inProcess, check.Utuh ? "utuh" : "TIDAK utuh");

            QProcess admin;
            admin.setProcessChannelMode(QProcess::MergedChannels);
            t.restart();
            admin.start(QStringLiteral(SORVANA_BINARY_DIR "/sorvana-admin"),
                        {"--host", "127.0.0.1", "--port", QString::number(port), "--user", "root",
                         "--password", "test", "--database", "bench_jejak", "audit-verify"});
            admin.waitForFinished(600000);
            const double command = t.nsecsElapsed() / 1e9;
            std::printf("sorvana-admin audit-verify: %.2f s, exit %d (goal < 10 s)\n%s", command,
                        admin.exitCode(), admin.readAll().constData());
            if (!check.Utuh || admin.exitCode() != 0) rc = 1;
            // The check over parts still names the first row changed, in a later part too.
            const quint64 changed = quint64(check.Rows) * 9 / 10;
            ExecOn(with, QStringLiteral("DROP TRIGGER jejak_tolak_ubah"));
            ExecOn(with, QStringLiteral("update jejak set kunci = 'diganti' where urut in (%1, %2)")
                             .arg(changed)
                             .arg(changed + 1000));
            t.restart();
            const TJejakCheck tampered = CheckJejak(with);
            std::printf("after a row was changed: %.2f s, %s\n", t.nsecsElapsed() / 1e9,
                        qPrintable(JejakCheckText(tampered)));
            if (tampered.Utuh || tampered.BadRow != changed) rc = 1;
            ExecOn(with, QStringLiteral("DROP DATABASE bench_tanpa_jejak"));
            ExecOn(with, QStringLiteral("DROP DATABASE bench_jejak"));
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            rc = 1;
        }
    }
    if (own) RunScript({"stop", dir});
    return rc;
}
