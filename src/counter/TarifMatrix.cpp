#include "TarifMatrix.h"

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"

#include <QPointer>
#include <memory>

namespace {
void Build(QSqlDatabase* con)
{
    // Temporary tables neither commit an open transaction nor show up on other connections.
    ExecSQL(QStringLiteral("drop temporary table if exists tujuantarif"), con);
    ExecSQL(QStringLiteral("create temporary table tujuantarif (idzona int(11), idtujuan int(11), "
                           "idjenistaksi int(11))"),
            con);
    // One statement inside the server: a destination without a zone gives a Null zone
    // (an empty text would be refused by the strict session mode), and nothing is inserted
    // when there is no destination or no taxi type.
    ExecSQL(QStringLiteral(
                "insert into tujuantarif (idzona, idtujuan, idjenistaksi) "
                "select t.idzona, t.idtujuan, j.idjenistaksi from jenistaksi j cross join tujuan t "
                "order by j.idjenistaksi, t.idtujuan"),
            con);
}

// The module whose reconnects rebuild the table; connected once per module.
QPointer<TArDB> gWatched;

void WatchReconnects()
{
    TArDB* db = ArDB();
    if (!db || gWatched == db) return;
    gWatched = db;
    // A reconnect happens inside whatever statement found the connection lost; a failed
    // rebuild is shown, and the next opening of a tariff screen builds the table again. A
    // database without the master tables (one being set up) has nothing to build.
    QObject::connect(db, &TArDB::AfterConnect, db, GuardedSlot(db, [] {
                         try {
                             Build(nullptr);
                         } catch (const EDatabaseError& e) {
                             if (e.Number() != 1146) throw;
                         }
                     }));
}
} // namespace

void RebuildTujuanTarif(QSqlDatabase* con)
{
    const bool main = !con || (ArDB() && con->connectionName() == ArDB()->FDBCon.connectionName());
    Build(con);
    if (main) WatchReconnects();
}

TArStatement TarifMatrixStatement(const QVariant& idZona, const QVariant& idJenisTaksi)
{
    TArStatement statement;
    QString filter;
    if (!idZona.isNull()) {
        filter += QStringLiteral(" AND tt.idzona = ?");
        statement.Values << idZona.toLongLong();
    }
    if (!idJenisTaksi.isNull()) {
        filter += QStringLiteral(" AND tt.idjenistaksi = ?");
        statement.Values << idJenisTaksi.toLongLong();
    }
    statement.SQL =
        QStringLiteral(
            "select tt.idzona, tt.idtujuan, tt.idjenistaksi, tr.tarif, tr.literbbm, z.nama as "
            "namazona , t.namatujuan, jt.nama as jenistaksi, urutan from tujuantarif tt left "
            "join tarif tr on tt.idzona = tr.idzona and tt.idtujuan = tr.idtujuan and "
            "tr.idjenistaksi = tt.idjenistaksi left join zona z on tt.idzona = z.idzona left "
            "join tujuan t on tt.idtujuan = t.idtujuan left join jenistaksi jt on "
            "tt.idjenistaksi = jt.idjenistaksi where true") +
        filter + QStringLiteral(" order by urutan, t.namatujuan, jt.nama");
    return statement;
}

TArStatement TarifSaveStatement(const QList<TTarifRow>& rows)
{
    TArSQL builder;
    builder.TableName = QStringLiteral("tarif");
    builder.Mode = imUpsert;
    builder.SetFields({QStringLiteral("idzona"), QStringLiteral("idjenistaksi"),
                       QStringLiteral("literbbm"), QStringLiteral("tarif"),
                       QStringLiteral("idtujuan")});
    for (const TTarifRow& row : rows) {
        if (row.IdZona.isNull() || row.IdJenisTaksi.isNull())
            throw Exception(QStringLiteral("Tujuan \"%1\" belum mempunyai zona; tarif tidak bisa "
                                           "disimpan")
                                .arg(row.NamaTujuan));
        builder.AddValues({row.IdZona.toLongLong(), row.IdJenisTaksi.toLongLong(), row.LiterBBM,
                           row.Tarif, row.IdTujuan.toLongLong()});
    }
    return builder.BuildInsertStatement();
}

TTujuanPivot TujuanPivot(QSqlDatabase* con)
{
    TTujuanPivot pivot;
    QString columns;
    std::unique_ptr<TArDataSet> types(OpenReadOnlyQuery(
        QStringLiteral("select idjenistaksi, nama from jenistaksi order by nama"), con));
    for (types ? types->First() : void(); types && !types->Eof(); types->Next()) {
        // The type's id is an integer from the table, spliced as a column alias and number.
        const QString id = QString::number(types->Fields(0)->AsInteger());
        const QString name = types->Fields(1)->AsString();
        columns +=
            QStringLiteral("\r\n,sum(if(tf.idjenistaksi=%1, tf.tarif,0)) \"tarif_%1\"").arg(id);
        columns +=
            QStringLiteral("\r\n,sum(if(tf.idjenistaksi=%1, tf.literbbm,0)) \"bbm_%1\"").arg(id);
        pivot.Fields += QStringLiteral(";tarif_%1;bbm_%1").arg(id);
        // The type's name above "Tarif" and "BBM": a two-line title.
        pivot.Titles += QStringLiteral(";%1\nTarif;%1\nBBM").arg(name);
        pivot.Widths += QStringLiteral(";80;60");
        ++pivot.Types;
    }
    pivot.SQL = QStringLiteral("select tj.namatujuan, z.nama namazona ") + columns +
                QStringLiteral("      ,tj.idtujuan, tj.idzona, jt.nama ") +
                QStringLiteral(" from tujuantarif tz ") +
                QStringLiteral(" left join tarif tf on tz.idzona = tf.idzona and tz.idtujuan = "
                               "tf.idtujuan and tz.idjenistaksi = tf.idjenistaksi ") +
                QStringLiteral(" left join tujuan tj on tz.idtujuan = tj.idtujuan ") +
                QStringLiteral(" left join zona z on z.idzona=tz.idzona ") +
                QStringLiteral(" left join jenistaksi jt on jt.idjenistaksi=tz.idjenistaksi ") +
                QStringLiteral(" group by tz.idtujuan     ") +
                QStringLiteral(" order by z.nama,tj.namatujuan, jt.nama ");
    return pivot;
}
