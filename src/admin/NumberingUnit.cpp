#include "NumberingUnit.h"

#include "ArDBModule.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

void SetupNumbering(QSqlDatabase* db)
{
    TArSQL builder;
    builder.TableName = QStringLiteral("tempnomor");
    builder.Mode = imUpsert;
    builder.SetFields({"idnomor", "noakhir", "prefix", "tabel"});
    // Everything but the kind name counts as key, so a counter already in use is never
    // reset and a hand-made row with the same prefix is taken over instead of duplicated.
    builder.SetKeyFields({"idnomor", "noakhir", "prefix"});
    for (int slot = 0; slot < int(TabelNomor.size()); ++slot) {
        const TTabelNomor& kind = TabelNomor[slot];
        if (kind.Tabel.isEmpty()) continue;
        builder.AddValues({slot + 1, 0, kind.Prefix, kind.Tabel});
    }
    const TArStatement statement = builder.BuildInsertStatement();
    ExecSave(statement.SQL, statement.Values, db);
}
