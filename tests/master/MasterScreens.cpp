/*
 * Lists the master screens together with the data each shared contract test needs: tag, class
 * name, menu id, main-menu action, show routine, pick routine, seed statements, the keyword and
 * key a pick must find, and the warning for the first required field. PickKeyOf wraps each
 * screen's typed pick routine into one signature that returns the picked key as a QVariant. The
 * list is built on the first call and returned by reference, so every caller shares the same rows
 * for the program's life.
 */
#include "MasterScreens.h"

#include "BahanBakarUnit.h"
#include "JabatanUnit.h"
#include "JenisSopirUnit.h"
#include "JenisTaksiUnit.h"
#include "KaryawanUnit.h"
#include "PelangganUnit.h"
#include "PembagianUnit.h"
#include "PemilikUnit.h"
#include "ShiftUnit.h"
#include "SopirUnit.h"
#include "TaksiUnit.h"
#include "TerminalUnit.h"
#include "TujuanUnit.h"
#include "UserLevelUnit.h"
#include "UserUnit.h"
#include "ZonaUnit.h"

namespace {
// Adapts a pick routine that fills a screen-specific data record into a function of the keyword
// alone. The key field is named by a pointer to member.
template <class TData>
std::function<QVariant(const QString&)> PickKeyOf(bool (*pick)(const QString&, TData&),
                                                  QVariant TData::*key)
{
    // The lambda captures the routine and the member pointer by value, so it stays valid after
    // PickKeyOf returns.
    return [pick, key](const QString& keyword) {
        TData data;
        // The routine's bool result is not used. The caller gets whatever key the routine left in
        // data, so a cancelled pick yields the key as a freshly constructed record holds it.
        pick(keyword, data);
        // For example, PickKeyOf(PilihJabatan, &TDataJabatan::IdJabatan) called with "kasir" runs
        // PilihJabatan on that keyword and returns IdJabatan, which the jabatan row expects to be
        // 2.
        return data.*key;
    };
}
} // namespace

// Seed statements run in order, so rows that others reference come first (jabatan before karyawan,
// pemilik and jenistaksi before taksi). Each keyword matches one seeded row: "datang" finds only
// 'Kedatangan', key 3. Pembagian passes {} and the user screens pass nullptr; both leave Pick
// empty, so the pick checks skip those rows. Terminal's show routine takes an argument, so it is
// wrapped in a lambda.
const QList<TMasterScreen>& MasterScreens()
{
    // One row per screen, laid out by hand: a field per line would hide the rows.
    // clang-format off
    static const QList<TMasterScreen> screens = {
        {"jabatan", "TfrmDataJabatan", mnJabatan, "_Jabatan", ShowDataJabatan,
         PickKeyOf(PilihJabatan, &TDataJabatan::IdJabatan),
         {"INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Manager'), (2, 'Kasir')"},
         "kasir", 2, "Nama Jabatan harus diisi"},
        {"jenissopir", "TfrmDataJenisSopir", mnSopir, "", nullptr,
         PickKeyOf(PilihJenisSopir, &TDataJenisSopir::IdJenisSopir),
         {"INSERT INTO jenissopir (idjenissopir, nama) VALUES (1, 'Tetap'), (2, 'Cadangan')"},
         "cadangan", 2, "Jenis Sopir harus diisi"},
        {"bahanbakar", "TfrmDataBahanBakar", mnBahanBakar, "_BahanBakar", ShowDataBahanBakar,
         PickKeyOf(PilihBahanBakar, &TDataBahanBakar::IdBahanBakar),
         {"INSERT INTO bahanbakar (idbahanbakar, nama, hargaperliter) VALUES "
          "(1, 'Premium', 6450), (2, 'Solar', 5150)"},
         "solar", 2, "Nama bahan bakar harus diisi"},
        {"karyawan", "TfrmDataKaryawan", mnKaryawan, "_Karyawan", ShowDataKaryawan,
         PickKeyOf(PilihKaryawan, &TDataKaryawan::IdKaryawan),
         {"INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Kasir')",
          "INSERT INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES "
          "(1, 'K001', 'Budi', 1), (2, 'K002', 'Sari', NULL)"},
         "sari", 2, "Kode karyawan harus diisi"},
        {"sopir", "TfrmDataSopir", mnSopir, "_Sopir", ShowDataSopir,
         PickKeyOf(PilihSopir, &TDataSopir::IdSopir),
         {"INSERT INTO sopir (idsopir, nosopir, nosim, nama) VALUES "
          "(1, 'S01', 'SIM1', 'Agus'), (2, 'S02', 'SIM2', 'Joko')"},
         "joko", 2, "Nomor Sopir harus diisi"},
        {"pemilik", "TfrmDataPemilik", mnPemilik, "_Pemilik", ShowDataPemilik,
         PickKeyOf(PilihPemilik, &TDataPemilik::IdPemilik),
         {"INSERT INTO pemilik (idpemilik, noanggota, noktp, nama) VALUES "
          "(1, 'A01', 'KTP1', 'Hendra'), (2, 'A02', 'KTP2', 'Wati')"},
         "wati", 2, "Nomor Anggota harus diisi"},
        {"jenistaksi", "TfrmDataJenisTaksi", mnJenisTaksi, "_JenisKendaraan", ShowDataJenisTaksi,
         PickKeyOf(PilihJenisTaksi, &TDataJenisTaksi::IdJenisTaksi),
         {"INSERT INTO bahanbakar (idbahanbakar, nama, hargaperliter) VALUES (1, 'Premium', 6450)",
          "INSERT INTO jenistaksi (idjenistaksi, nama, merk, idbahanbakar) VALUES "
          "(1, 'Sedan', 'Toyota', 1), (2, 'Minibus', 'Daihatsu', 1)"},
         "minibus", 2, "Jenis Taksi harus diisi", "_Kendaraan"},
        {"taksi", "TfrmDataTaksi", mnTaksi, "_Kendaraan", ShowDataTaksi,
         PickKeyOf(PilihTaksi, &TDataTaksi::IdTaksi),
         {"INSERT INTO pemilik (idpemilik, noanggota, noktp, nama) VALUES (1, 'A01', 'KTP1', 'Hendra')",
          "INSERT INTO jenistaksi (idjenistaksi, nama) VALUES (1, 'Sedan')",
          "INSERT INTO taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi) VALUES "
          "(1, 'T01', 1, 'B 1 AA', 1), (2, 'T02', 1, 'B 2 BB', 1)"},
         "b 2 bb", 2, "Nomor Taksi harus diisi"},
        {"terminal", "TfrmDataTerminal", mnTerminal, "_Terminal", [] { ShowDataTerminal(1); },
         PickKeyOf(PilihTerminal, &TDataTerminal::IdTerminal),
         {"INSERT INTO terminal (idterminal, nama) VALUES (1, 'Terminal 1'), (3, 'Kedatangan')"},
         "datang", 3, "Nama Terminal harus diisi"},
        {"shift", "TfrmDataShift", mnShift, "_Shift", ShowDataShift,
         PickKeyOf(PilihShift, &TDataShift::IdShift),
         {"INSERT INTO shift (idshift, nama, masuk, lama) VALUES (1, 'Pagi', '06:00', '08:00'), "
          "(2, 'Siang', '14:00', '08:00')"},
         "siang", 2, "Nama Shift harus diisi"},
        {"zona", "TfrmDataZona", mnZona, "_Zona", ShowDataZona,
         PickKeyOf(PilihZona, &TDataZona::IdZona),
         {"INSERT INTO zona (idzona, nama) VALUES (1, 'Zona A'), (4, 'Luar Kota')"},
         "luar", 4, "Nama Zona harus diisi"},
        // Revenue shares are printed, never picked: the pick checks skip this row.
        {"pembagian", "TfrmDataPembagian", mnPembagian, "_Pembagian", ShowDataPembagian, {},
         {"ALTER TABLE pembagian ADD COLUMN IF NOT EXISTS rupiah DECIMAL(19,4) NOT NULL DEFAULT 0",
          "INSERT INTO pembagian (idpembagian, nama, persentase) VALUES (1, 'Sopir', 60), "
          "(2, 'Koperasi', 12.5)"},
         "", QVariant(), "Nama pembagian harus diisi"},
        {"tujuan", "TfrmDataTujuan", mnZona, "_Tujuan", ShowDataTujuan,
         PickKeyOf(PilihTujuan, &TDataTujuan::IdTujuan),
         {"INSERT INTO zona (idzona, nama) VALUES (1, 'Zona A'), (2, 'Zona B')",
          "INSERT INTO tujuan (idtujuan, idzona, namatujuan) VALUES (5, 1, 'Kuta'), "
          "(6, 2, 'Ubud'), (7, 2, 'Sanur')"},
         "ubud", 6, "Nama tujuan harus diisi"},
        {"pelanggan", "TfrmDataPelanggan", mnPelanggan, "_Pelanggan", ShowDataPelanggan,
         PickKeyOf(PilihPelanggan, &TDataPelanggan::IdPelanggan),
         {"INSERT INTO pelanggan (idpelanggan, nama, alamat, jenis) VALUES "
          "(1, 'Pelanggan Umum', '', 1), (8, 'Hotel Melati', 'Jl. Raya 1', 0)"},
         "melati", 8, "Nama Pelanggan harus diisi"},
        // Users and levels have no pick routine.
        {"user", "TfrmDataUser", mnUser, "_User", ShowDataUser, nullptr,
         {"DELETE FROM user", "DELETE FROM user_hakakses", "DELETE FROM user_level",
          "INSERT INTO user_level (idlevel, namalevel) VALUES (1, 'Administrator'), (2, 'Kasir')",
          "INSERT INTO user (iduser, uname, nama, pwd, idlevel) VALUES "
          "(1, 'admin', 'Administrator', md5(''), 1), (2, 'kasir', 'Kasir', md5(''), 2)"},
         QString(), QVariant(), "Username harus diisi"},
        {"userlevel", "TfrmDataUserLevel", mnUserLevel, "_UserLevel", ShowDataUserLevel, nullptr,
         {"DELETE FROM user", "DELETE FROM user_hakakses", "DELETE FROM user_level",
          "INSERT INTO user_level (idlevel, namalevel) VALUES (1, 'Administrator'), (2, 'Kasir')"},
         QString(), QVariant(), "Nama harus diisi"},
    };
    // clang-format on
    return screens;
}
