/*
 * Holds the ribbon's fixed catalog: the pages, the groups on each page and every menu action with
 * its caption, icon names, enabling rule, rights, ribbon place and shortcut. Each list is a
 * function-local static built once on first use. Look-ups by name walk these lists and return
 * pointers into them, which stay valid for the life of the program. GroupActions orders a group's
 * buttons, ActionEnabled decides from the login state and the rights check, and ActionIcon
 * resolves and caches the theme icon for each action.
 */
#include "ActionCatalog.h"

#include "ArExceptions.h"

#include <QHash>

#include <algorithm>

// Returns the icon for the first name the current icon theme has, so each list runs from most to
// least preferred; when none is found the icon is null.
QIcon ThemeIcon(const QStringList& names)
{
    for (const QString& name : names)
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    return QIcon();
}

const QList<TRibbonPage>& RibbonPages()
{
    static const QList<TRibbonPage> pages = {
        {"tsAkses", "Akses Pengguna"},
        {"tsMaster", "Master"},
        {"tsOperasional", "Operasional"},
        {"tsPanduan", "Panduan"},
    };
    return pages;
}

const QList<TRibbonGroup>& RibbonGroups()
{
    // Each group's second field is the Name of a page in RibbonPages.
    static const QList<TRibbonGroup> groups = {
        {"grpLogin", "tsAkses", "Login User"},
        {"grpDataPengguna", "tsAkses", "Data Pengguna"},
        {"grpPengaturan", "tsAkses", "Pengaturan"},
        {"tlbReminder", "tsAkses", ""},
        {"grpExit", "tsAkses", ""},
        {"grpPersonal", "tsMaster", "Personal"},
        {"grpKendaraan", "tsMaster", "Kendaraan"},
        {"grpZonaTarif", "tsMaster", "Zona Tujuan dan Tarif"},
        {"grpTerminal", "tsMaster", "Terminal"},
        {"grpPelanggan", "tsMaster", "Pelanggan"},
        {"grpSewa", "tsOperasional", "Sewa"},
        {"grpLaporan", "tsOperasional", "Laporan"},
        {"grpPanduan", "tsPanduan", "Panduan Aplikasi"},
    };
    return groups;
}

// F6, F7, F8 and F1 are the only shortcuts in the catalog; entries without one pass 0 or leave it
// out.
const QList<TActionDef>& ActionDefs()
{
    // Orders step by ten, so that a new button goes between two others without renumbering.
    // The counter's daily actions have keys the list screens do not use themselves, so they
    // never compete with a screen's own shortcut.
    // clang-format off
    static const QList<TActionDef> defs = {
        {"_Login", "Login", {"preferences-system-login", "system-log-in"}, enLoggedOut, 0, {}, {"grpLogin", 10, "btnLogin"}},
        {"_Logout", "Logout", {"preferences-system-windows-effect-logout", "system-log-out"}, enLoggedIn, 0, {}, {"grpLogin", 20, "btnLogout"}},
        {"_UserLevel", "Level Pengguna", {"preferences-system-users", "system-users"}, enRight, mnUserLevel, {haStatus}, {"grpDataPengguna", 10, "btnUserLevel"}},
        {"_User", "Pengguna", {"preferences-desktop-user", "user-identity"}, enRight, mnUser, {haStatus}, {"grpDataPengguna", 20, "btnOperator"}},
        {"_GantiPassword", "Ganti Password", {"preferences-desktop-user-password", "dialog-password"}, enLoggedIn, 0, {}, {"grpDataPengguna", 30, "btnGantiPassword"}},
        {"_JejakAudit", "Jejak Audit", {"view-history", "document-open-recent", "appointment-new"}, enRight, mnJejakAudit, {haStatus}, {"grpDataPengguna", 40, "btnJejakAudit"}},
        {"_Setting", "Perusahaan", {"institution", "view-institution"}, enRight, mnSetting, {haStatus}, {"grpPengaturan", 10, "btnSettingPerusahaan"}},
        {"_SettingDB", "Database", {"kexi", "folder-database", "server-database"}, enAlways, 0, {}, {"grpPengaturan", 20, "btnSettingDB"}},
        {"_Keluar", "Keluar", {"application-exit", "system-shutdown"}, enAlways, 0, {}, {"grpExit", 10, "btnExit"}},
        {"_Karyawan", "Karyawan", {"kaddressbook", "office-address-book", "user-identity"}, enRight, mnKaryawan, {haStatus}, {"grpPersonal", 10, "btnKaryawan"}},
        {"_Pemilik", "Pemilik", {"x-office-contact", "view-pim-contacts"}, enRight, mnPemilik, {haStatus}, {"grpPersonal", 20, "btnPemilik"}},
        {"_Sopir", "Pengemudi", {"kuser", "user-identity"}, enRight, mnSopir, {haStatus}, {"grpPersonal", 30, "btnPengemudi"}},
        {"_Shift", "Shift", {"org.kde.plasma.analogclock", "preferences-system-time", "clock"}, enRight, mnShift, {haStatus}, {"grpPersonal", 40, "btnShift"}},
        {"_BahanBakar", "Bahan Bakar", {"preferences-system-power-management", "battery-good"}, enRight, mnBahanBakar, {haStatus}, {"grpKendaraan", 10, "btnBahanBakar"}},
        {"_JenisKendaraan", "Jenis Taksi", {"view-list-details", "view-list-text"}, enRight, mnJenisTaksi, {haStatus}, {"grpKendaraan", 20, "btnJenisKendaraan"}},
        {"_Kendaraan", "Taksi", {"car", "applications-system"}, enRight, mnTaksi, {haStatus}, {"grpKendaraan", 30, "btnKendaraan"}},
        {"_Zona", "Zona", {"puremaps", "applications-internet", "globe"}, enRight, mnZona, {haStatus}, {"grpZonaTarif", 10, "btnZona"}},
        {"_Tujuan", "Tujuan", {"routeplanning", "mark-location", "go-jump"}, enRight, mnZona, {haStatus}, {"grpZonaTarif", 20, "btnTujuan"}},
        {"_Tarif", "Tarif", {"kmymoney", "taxes-finances"}, enRight, mnTarif, {haStatus}, {"grpZonaTarif", 30, "btnTarif"}},
        {"_Pembagian", "Pembagian", {"office-chart-pie"}, enRight, mnPembagian, {haStatus}, {"grpZonaTarif", 40, "btnPembagian"}},
        {"_Terminal", "Terminal", {"computer", "network-workgroup"}, enRight, mnTerminal, {haStatus}, {"grpTerminal", 10, "btnTerminal"}},
        {"_Pelanggan", "Pelanggan", {"system-users", "view-pim-contacts"}, enRight, mnPelanggan, {haStatus}, {"grpPelanggan", 10, "btnPelanggan"}},
        {"_Sewa", "Catat Sewa", {"financial-list", "accessories-text-editor"}, enRight, mnSewa, {haStatus, haTambah}, {"grpSewa", 10, "btnCatatSetoran"}, Qt::Key_F6},
        {"_DataSewa", "Data Sewa", {"financial-list", "accessories-text-editor"}, enRight, mnSewa, {haStatus}, {"grpSewa", 20, "btnDataSetoran"}, Qt::Key_F7},
        {"_GantiShift", "Ganti Shift", {"financial-schedule", "system-switch-user"}, enRight, mnSewa, {haStatus}, {"grpLaporan", 10, "btnGantiShift"}, Qt::Key_F8},
        {"_LapOperasional", "Laporan", {"financial-report", "office-report"}, enRight, mnLapOperasional, {haStatus}, {"grpLaporan", 20, "btnLapOperasional"}},
        {"_Ringkasan", "Ringkasan", {"office-chart-bar", "dashboard-show", "view-statistics"}, enRight, mnRingkasan, {haStatus}, {"grpLaporan", 30, "btnRingkasan"}},
        {"_About", "Tentang Program", {"help-about"}, enAlways, 0, {}, {"grpPanduan", 10, "btnAbout"}, Qt::Key_F1},
        // Opened from the employees screen only; no button.
        {"_Jabatan", "Jabatan", {"view-list-tree"}, enRight, mnJabatan, {haStatus}, {}, 0, false},
        // The reminder check runs by itself after login; its button stays hidden.
        {"_Reminder", "Pengingat", {"kalarm", "appointment-reminder"}, enLoggedIn, 0, {}, {"tlbReminder", 10, "btnReminder"}, 0, false},
    };
    // clang-format on
    return defs;
}

const TActionDef* FindActionDef(const QString& name)
{
    // Names compare exactly, letter case included; an unknown name gives nullptr.
    for (const TActionDef& def : ActionDefs())
        if (name == QLatin1String(def.Name)) return &def;
    return nullptr;
}

const TRibbonGroup* FindRibbonGroup(const QString& name)
{
    for (const TRibbonGroup& group : RibbonGroups())
        if (name == QLatin1String(group.Name)) return &group;
    return nullptr;
}

QList<const TActionDef*> GroupActions(const QString& group)
{
    QList<const TActionDef*> actions;
    // Actions without a ribbon place have a null Group and are left out, as _Jabatan is.
    for (const TActionDef& def : ActionDefs())
        if (def.Place.Group && group == QLatin1String(def.Place.Group)) actions << &def;
    // stable_sort keeps catalog order when Orders are equal; grpLogin gives _Login (10) and then
    // _Logout (20).
    std::stable_sort(actions.begin(), actions.end(), [](const TActionDef* a, const TActionDef* b) {
        return a->Place.Order < b->Place.Order;
    });
    return actions;
}

// The caller passes the login state; the action's Menu and Rights matter only for the enRight
// rule.
bool ActionEnabled(const TActionDef& def, bool loggedIn)
{
    switch (def.Enable) {
    case enAlways:
        return true;
    case enLoggedOut:
        return !loggedIn;
    case enLoggedIn:
        return loggedIn;
    case enRight:
        // Rights count only after login: a logged-out user finds every enRight action disabled,
        // whatever HasRight would answer.
        return loggedIn && HasRight(def.Menu, def.Rights);
    }
    // Reached only for a value outside the enumeration, which counts as disabled.
    return false;
}

QIcon ActionIcon(const QString& name)
{
    // One icon per action, so the ribbon button and the title band of its screen show the
    // same picture.
    static QHash<QString, QIcon> cache;
    // The cache lives as long as the program and gains one entry for each name asked for.
    const auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    const TActionDef* def = FindActionDef(name);
    // An unknown name throws before anything is cached, so every later call with it throws again.
    if (!def) throw Exception(QStringLiteral("Aksi menu tidak dikenal: ") + name);
    const QIcon icon = ThemeIcon(def->Icons);
    // A null icon is cached as well, so the theme is searched only once for a name whose icons it
    // has none of.
    cache.insert(name, icon);
    return icon;
}
