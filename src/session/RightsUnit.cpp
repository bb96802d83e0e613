/*
 * Checks the logged-in user's rights and writes the rights rows of a level into user_hakakses.
 * HasRight reads CurrentUser.Hak, so it answers only for the user FillUser last set. CheckRight
 * builds on HasRight. EnsureRights builds one multi-row insert covering every menu id of MenuDefs.
 */
#include "RightsUnit.h"

#include "ArDBModule.h"
#include "ArTransaction.h"
#include "CommonUnit.h"
#include "TypeUnit.h"

const std::array<QString, HakActionCount> HakColumns = {"status", "tambah", "ubah", "hapus",
                                                        "cetak"};

// Filled by each menu's id from MenuDefs, so slot 0 stays an empty string.
const std::array<QString, MenuCount + 1> MenuNames = [] {
    std::array<QString, MenuCount + 1> names;
    for (const TMenuDef& menu : MenuDefs)
        names[menu.Id] = QString::fromUtf8(menu.Name);
    return names;
}();

bool HasRight(int menu, THakSet rights)
{
    if (rights.IsEmpty()) return true;
    if (menu < 1 || menu > MenuCount) return false;
    // Any right implies access as well. A request {haUbah} checks the status and ubah bits
    // together, so a level that has ubah but not status is refused.
    rights.Include(haStatus);
    return CurrentUser.Hak[menu].ContainsAll(rights);
}

void CheckRight(int menu, THakSet rights)
{
    if (HasRight(menu, rights)) return;
    ShowError(AksesDitolakText);
    Abort();
}

void EnsureRights(int level, QSqlDatabase* db)
{
    QStringList rows;
    QString sql;
    if (level == 1) {
        for (int menu = 1; menu <= MenuCount; ++menu)
            rows << QStringLiteral("(1,%1, 1, 1, 1, 1, 1)").arg(menu);
        QString columns;
        QStringList updates;
        for (const QString& column : HakColumns) {
            columns += QLatin1String(", ") + column;
            updates << column + QLatin1String("=values(") + column + u')';
        }
        sql = QLatin1String(" insert into user_hakakses (idlevel, idmenu") + columns +
              QLatin1String(") values ") + rows.join(u',') +
              QLatin1String(" on duplicate key update ") + updates.join(u',');
    } else {
        for (int menu = 1; menu <= MenuCount; ++menu)
            rows << QStringLiteral("(%1,%2)").arg(level).arg(menu);
        sql = QLatin1String("insert ignore into user_hakakses (idlevel, idmenu) values ") +
              rows.join(u',');
    }
    ExecSave(sql, {}, db);
}
