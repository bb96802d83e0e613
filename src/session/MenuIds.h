#pragma once
// The 19 menus the rights are kept on, by their numbers in user_hakakses.idmenu. Every
// rights check names its menu through this enumeration, never by a bare number.

enum TMenuId
{
    mnUser = 1,          // "Pengguna"
    mnUserLevel = 2,     // "Level Pengguna"
    mnSetting = 3,       // "Setting Perusahaan"
    mnJabatan = 4,       // "Jabatan"
    mnKaryawan = 5,      // "Karyawan"
    mnSopir = 6,         // "Sopir" (also the driver types picker)
    mnPemilik = 7,       // "Pemilik"
    mnJenisTaksi = 8,    // "Jenis Kendaraan"
    mnBahanBakar = 9,    // "Bahan Bakar"
    mnTaksi = 10,        // "Kendaraan"
    mnShift = 11,        // "Shift"
    mnZona = 12,         // "Zona Tujuan" (zones and destinations)
    mnTarif = 13,        // "Tarif"
    mnPembagian = 14,    // "Pembagian"
    mnTerminal = 15,     // "Terminal"
    mnPelanggan = 16,    // "Pelanggan"
    mnSewa = 17,         // "Sewa"
    mnGantiShift = 18,   // "Ganti Shift"
    mnLapOperasional = 19, // "Laporan Operasional"
};
