#pragma once
// The menus the rights are kept on, by their numbers in user_hakakses.idmenu. Every rights
// check names its menu through TMenuId, never by a bare number. A new menu is one
// enumerator and one row of MenuDefs; the rights grid, the login, EnsureRights and the
// schema upgrade (which gives the administrators every right on it) follow from the table.

#include <iterator>

enum TMenuId
{
    mnUser = 1,
    mnUserLevel = 2,
    mnSetting = 3,
    mnJabatan = 4,
    mnKaryawan = 5,
    mnSopir = 6, // also the driver types picker
    mnPemilik = 7,
    mnJenisTaksi = 8,
    mnBahanBakar = 9,
    mnTaksi = 10,
    mnShift = 11,
    mnZona = 12, // zones and destinations
    mnTarif = 13,
    mnPembagian = 14,
    mnTerminal = 15,
    mnPelanggan = 16,
    mnSewa = 17,
    mnGantiShift = 18,
    mnLapOperasional = 19,
    mnRingkasan = 20,
    mnJejakAudit = 21,
};

struct TMenuDef
{
    TMenuId Id;
    const char* Name; // as the rights grid shows it
};

// One row per menu, in id order.
inline constexpr TMenuDef MenuDefs[] = {
    {mnUser, "Pengguna"},
    {mnUserLevel, "Level Pengguna"},
    {mnSetting, "Setting Perusahaan"},
    {mnJabatan, "Jabatan"},
    {mnKaryawan, "Karyawan"},
    {mnSopir, "Sopir"},
    {mnPemilik, "Pemilik"},
    {mnJenisTaksi, "Jenis Kendaraan"},
    {mnBahanBakar, "Bahan Bakar"},
    {mnTaksi, "Kendaraan"},
    {mnShift, "Shift"},
    {mnZona, "Zona Tujuan"},
    {mnTarif, "Tarif"},
    {mnPembagian, "Pembagian"},
    {mnTerminal, "Terminal"},
    {mnPelanggan, "Pelanggan"},
    {mnSewa, "Sewa"},
    {mnGantiShift, "Ganti Shift"},
    {mnLapOperasional, "Laporan Operasional"},
    {mnRingkasan, "Ringkasan"},
    {mnJejakAudit, "Jejak Audit"},
};

inline constexpr int MenuCount = int(std::size(MenuDefs));

// The ids run 1..MenuCount without gaps: they index the rights arrays.
constexpr bool MenuIdsInOrder()
{
    for (int i = 0; i < MenuCount; ++i)
        if (MenuDefs[i].Id != i + 1) return false;
    return true;
}
static_assert(MenuIdsInOrder(), "MenuDefs must list the menus by id, from 1 without gaps");
