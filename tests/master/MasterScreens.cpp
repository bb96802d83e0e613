#include "MasterScreens.h"

#include "JabatanUnit.h"
#include "PelangganUnit.h"
#include "PembagianUnit.h"
#include "ShiftUnit.h"
#include "TerminalUnit.h"
#include "TujuanUnit.h"
#include "ZonaUnit.h"

namespace {
template <class TData>
std::function<QVariant(const QString&)> PickKeyOf(bool (*pick)(const QString&, TData&),
                                                 QVariant TData::*key)
{
    return [pick, key](const QString& keyword) {
        TData data;
        pick(keyword, data);
        return data.*key;
    };
}
} // namespace

const QList<TMasterScreen>& MasterScreens()
{
    static const QList<TMasterScreen> screens = {
        {"jabatan", "TfrmDataJabatan", mnJabatan, "_Jabatan", ShowDataJabatan,
         PickKeyOf(PilihJabatan, &TDataJabatan::IdJabatan),
         {"INSERT INTO jabatan (idjabatan, nama) VALUES (1, 'Manager'), (2, 'Kasir')"},
         "kasir", 2, "Nama Jabatan harus diisi"},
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
    };
    return screens;
}
