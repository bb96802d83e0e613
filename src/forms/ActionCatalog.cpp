#include "ActionCatalog.h"

#include "ArExceptions.h"

#include <QHash>

QIcon ThemeIcon(const QStringList& names)
{
    for (const QString& name : names)
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return QIcon();
}

const QList<TActionDef>& ActionDefs()
{
    // clang-format off
    static const QList<TActionDef> defs = {
        {"_Login", "Login", "1. Pengguna", 11, {"preferences-system-login", "system-log-in"}, enLoggedOut},
        {"_Logout", "Logout", "1. Pengguna", 12, {"preferences-system-windows-effect-logout", "system-log-out"}, enLoggedIn},
        {"_UserLevel", "Level Pengguna", "1. Pengguna", 17, {"preferences-system-users", "system-users"}, enRight, mnUserLevel, {haStatus}},
        {"_User", "Pengguna", "1. Pengguna", 18, {"preferences-desktop-user", "user-identity"}, enRight, mnUser, {haStatus}},
        {"_GantiPassword", "Ganti Password", "1. Pengguna", 16, {"preferences-desktop-user-password", "dialog-password"}, enLoggedIn},
        {"_Setting", "Perusahaan", "1. Pengguna", 22, {"institution", "view-institution"}, enRight, mnSetting, {haStatus}},
        {"_SettingDB", "Database", "1. Pengguna", 23, {"kexi", "folder-database", "server-database"}, enAlways},
        {"_Keluar", "Keluar", "1. Pengguna", 13, {"application-exit", "system-shutdown"}, enAlways},
        {"_Karyawan", "Karyawan", "2. Master", 25, {"kaddressbook", "office-address-book", "user-identity"}, enRight, mnKaryawan, {haStatus}},
        {"_Pemilik", "Pemilik", "2. Master", 26, {"x-office-contact", "view-pim-contacts"}, enRight, mnPemilik, {haStatus}},
        {"_Sopir", "Pengemudi", "2. Master", 28, {"kuser", "user-identity"}, enRight, mnSopir, {haStatus}},
        {"_Shift", "Shift", "2. Master", 67, {"org.kde.plasma.analogclock", "preferences-system-time", "clock"}, enRight, mnShift, {haStatus}},
        {"_BahanBakar", "Bahan Bakar", "2. Master", 68, {"preferences-system-power-management", "battery-good"}, enRight, mnBahanBakar, {haStatus}},
        {"_JenisKendaraan", "Jenis Taksi", "2. Master", 70, {"view-list-details", "view-list-text"}, enRight, mnJenisTaksi, {haStatus}},
        {"_Kendaraan", "Taksi", "2. Master", 27, {"car", "applications-system"}, enRight, mnTaksi, {haStatus}},
        {"_Zona", "Zona", "2. Master", 64, {"puremaps", "applications-internet", "globe"}, enRight, mnZona, {haStatus}},
        {"_Tujuan", "Tujuan", "2. Master", 66, {"routeplanning", "mark-location", "go-jump"}, enRight, mnZona, {haStatus}},
        {"_Tarif", "Tarif", "2. Master", 65, {"kmymoney", "taxes-finances"}, enRight, mnTarif, {haStatus}},
        {"_Pembagian", "Pembagian", "2. Master", 29, {"office-chart-pie"}, enRight, mnPembagian, {haStatus}},
        {"_Terminal", "Terminal", "2. Master", 69, {"computer", "network-workgroup"}, enRight, mnTerminal, {haStatus}},
        {"_Pelanggan", "Pelanggan", "2. Master", 30, {"system-users", "view-pim-contacts"}, enRight, mnPelanggan, {haStatus}},
        {"_Sewa", "Catat Sewa", "4. Operasional", 36, {"financial-list", "accessories-text-editor"}, enRight, mnSewa, {haStatus, haTambah}},
        {"_DataSewa", "Data Sewa", "4. Operasional", 36, {"financial-list", "accessories-text-editor"}, enRight, mnSewa, {haStatus}},
        {"_GantiShift", "Ganti Shift", "4. Operasional", 62, {"financial-schedule", "system-switch-user"}, enRight, mnSewa, {haStatus}},
        {"_LapOperasional", "Laporan", "4. Operasional", 60, {"financial-report", "office-report"}, enRight, mnLapOperasional, {haStatus}},
        {"_About", "Tentang Program", "9. Panduan", 14, {"help-about"}, enAlways},
        {"_Jabatan", "Jabatan", "2. Master", 24, {"view-list-tree"}, enRight, mnJabatan, {haStatus}, false},
        {"_Reminder", "Pengingat", "1. Pengguna", 57, {"kalarm", "appointment-reminder"}, enLoggedIn, 0, {}, false},
    };
    // clang-format on
    return defs;
}


const TActionDef* FindActionDef(const QString& name)
{
    for (const TActionDef& def : ActionDefs())
        if (name == QLatin1String(def.Name)) return &def;
    return nullptr;
}

QIcon ActionIcon(const QString& name)
{
    static QHash<QString, QIcon> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    const TActionDef* def = FindActionDef(name);
    if (!def) throw Exception(QStringLiteral("Aksi menu tidak dikenal: ") + name);
    const QIcon icon = ThemeIcon(def->Icons);
    cache.insert(name, icon);
    return icon;
}
