// The tariff matrix on the real schema: the helper table of cells (its size, a connection of
// its own, rebuilt after a reconnect), the editor (load filters, every cell written with
// insert-or-update, re-editing, the empty-grid warning) and the list with its rights.

#include "Application.h"
#include "ArDBGrid.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "BaseForm.h"
#include "DataForm.h"
#include "GridUnit.h"
#include "OperationsFixture.h"
#include "ScriptedMessages.h"
#include "SettingTarifUnit.h"
#include "TarifUnit.h"
#include "TestServer.h"
#include "TarifMatrix.h"
#include "TypeUnit.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

using namespace optest;

namespace {
// Zones A (order 2) and B (order 1), destinations in them, taxi types.
void Seed(int types, int destinations)
{
    Exec("SET FOREIGN_KEY_CHECKS=0");
    for (const char* table : {"tarif", "tujuan", "zona", "jenistaksi"})
        Exec(QStringLiteral("delete from `%1`").arg(QLatin1String(table)));
    Exec("insert into zona (idzona, nama, urutan) values (1, 'Zona A', 2), (2, 'Zona B', 1)");
    for (int t = 1; t <= types; ++t)
        Exec(QStringLiteral("insert into jenistaksi (idjenistaksi, nama) values (%1, 'Jenis %1')")
                 .arg(t));
    for (int d = 1; d <= destinations; ++d)
        Exec(QStringLiteral("insert into tujuan (idtujuan, idzona, namatujuan) values "
                            "(%1, %2, 'Tujuan %3')")
                 .arg(d)
                 .arg(d % 2 ? 1 : 2)
                 .arg(d, 2, 10, QLatin1Char('0')));
}

int MainCount(const QString& sql)
{
    return Module()->GetValue(sql, vcInteger).toInt();
}

// Sets a grid cell of the editor as typing does.
void SetCell(TfrmSettingTarif& form, int row, const QString& field, const QVariant& value)
{
    QAbstractItemModel* model = form.dbgDaftar->model();
    QVERIFY(model->setData(model->index(row, form.dbgDaftar->ColumnOfField(field)), value));
    form.qryTarif->CheckBrowseMode();
}
} // namespace

class TestTarif : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PrepareDatabase();
        Login(1, "admin");
    }

    void rebuild_data();
    void rebuild();
    void destinationWithoutZone();
    void perConnection();
    void rebuiltAfterReconnect();
    void loadFilters_data();
    void loadFilters();
    void everyCellWritten();
    void reEditUpdates();
    void emptyGrid();
    void editorKeyboard();
    void pickersFillFields();
    void listRights();
    void listZoneFilter();
};

void TestTarif::rebuild_data()
{
    QTest::addColumn<int>("types");
    QTest::addColumn<int>("destinations");
    QTest::newRow("3 types x 40 destinations") << 3 << 40;
    QTest::newRow("no destination") << 2 << 0;
    QTest::newRow("no taxi type") << 0 << 5;
}

void TestTarif::rebuild()
{
    QFETCH(int, types);
    QFETCH(int, destinations);
    Seed(types, destinations);
    RebuildTujuanTarif();
    QCOMPARE(MainCount("select count(*) from tujuantarif"), types * destinations);
    if (types * destinations == 0) return;
    QCOMPARE(MainCount("select count(distinct idzona, idtujuan, idjenistaksi) from tujuantarif"),
             types * destinations);
    QCOMPARE(MainCount("select count(*) from tujuantarif tt join tujuan t on "
                       "t.idtujuan=tt.idtujuan and t.idzona=tt.idzona"),
             types * destinations);
    // A destination added later is a cell only after the next rebuild.
    Exec("insert into tujuan (idtujuan, idzona, namatujuan) values (99, 1, 'Baru')");
    QCOMPARE(MainCount("select count(*) from tujuantarif"), types * destinations);
    RebuildTujuanTarif();
    QCOMPARE(MainCount("select count(*) from tujuantarif"), types * (destinations + 1));
}

void TestTarif::destinationWithoutZone()
{
    Seed(2, 2);
    Exec("insert into tujuan (idtujuan, idzona, namatujuan) values (3, null, 'Tanpa Zona')");
    RebuildTujuanTarif();
    QCOMPARE(MainCount("select count(*) from tujuantarif where idtujuan=3 and idzona is null"), 2);
    // The editor refuses to write such a cell with words, and writes nothing.
    TScriptedMessages messages;
    TfrmSettingTarif form;
    form.OnLoad();
    QCOMPARE(form.qryTarif->RecordCount(), 6);
    int refreshed = 0;
    form.AfterSaved = [&refreshed] { ++refreshed; };
    form.btnSimpanClick();
    QCOMPARE(messages.Count("info"), 0);
    QCOMPARE(refreshed, 0);
    QVERIFY(messages.LastText().contains("Tanpa Zona"));
    QCOMPARE(Value("select count(*) from tarif"), QString("0"));
    QCOMPARE(form.qryTarif->RecordCount(), 6); // the grid is kept
}

void TestTarif::perConnection()
{
    Seed(2, 3);
    RebuildTujuanTarif();
    // The tests' own connection is another workstation: it has no such table...
    QSqlQuery other(Side());
    QVERIFY(!other.exec("select count(*) from tujuantarif"));
    QCOMPARE(other.lastError().nativeErrorCode(), QString("1146"));
    // ...and its own rebuild does not touch the first one's.
    Exec("insert into tujuan (idtujuan, idzona, namatujuan) values (50, 1, 'Lain')");
    QSqlDatabase side = Side();
    RebuildTujuanTarif(&side);
    QCOMPARE(Value("select count(*) from tujuantarif"), QString("8"));
    QCOMPARE(MainCount("select count(*) from tujuantarif"), 6);
}

void TestTarif::rebuiltAfterReconnect()
{
    Seed(3, 4);
    RebuildTujuanTarif();
    QCOMPARE(MainCount("select count(*) from tujuantarif"), 12);
    // The server drops the main connection (as after a restart or a network break): its
    // temporary table goes with it. The next read reconnects and the table is there again.
    const QString id = QString::number(MainCount("select connection_id()"));
    Exec("kill connection " + id);
    QCOMPARE(MainCount("select count(*) from tujuantarif"), 12);
    QVERIFY(QString::number(MainCount("select connection_id()")) != id);
    // Closing and opening again does the same.
    Module()->FDBCon.close();
    Module()->Reconnect();
    QCOMPARE(MainCount("select count(*) from tujuantarif"), 12);
}

void TestTarif::loadFilters_data()
{
    QTest::addColumn<QVariant>("zona");
    QTest::addColumn<QVariant>("jenis");
    QTest::addColumn<QStringList>("rows"); // zone|destination|type, in grid order
    QTest::newRow("all cells, by zone order")
        << QVariant() << QVariant()
        << QStringList{"Zona B|Tujuan 02|Jenis 1", "Zona B|Tujuan 02|Jenis 2",
                       "Zona A|Tujuan 01|Jenis 1", "Zona A|Tujuan 01|Jenis 2",
                       "Zona A|Tujuan 03|Jenis 1", "Zona A|Tujuan 03|Jenis 2"};
    QTest::newRow("type only") << QVariant() << QVariant(2)
                               << QStringList{"Zona B|Tujuan 02|Jenis 2",
                                              "Zona A|Tujuan 01|Jenis 2",
                                              "Zona A|Tujuan 03|Jenis 2"};
    QTest::newRow("zone only") << QVariant(2) << QVariant()
                               << QStringList{"Zona B|Tujuan 02|Jenis 1",
                                              "Zona B|Tujuan 02|Jenis 2"};
    QTest::newRow("zone and type")
        << QVariant(1) << QVariant(1)
        << QStringList{"Zona A|Tujuan 01|Jenis 1", "Zona A|Tujuan 03|Jenis 1"};
}

void TestTarif::loadFilters()
{
    QFETCH(QVariant, zona);
    QFETCH(QVariant, jenis);
    QFETCH(QStringList, rows);
    Seed(2, 3);
    RebuildTujuanTarif();
    TScriptedMessages messages;
    TfrmSettingTarif form;
    if (!zona.isNull()) SetLookupValue(form.edtZona, zona, "Zona");
    if (!jenis.isNull()) SetLookupValue(form.edtJenisTaksi, jenis, "Jenis");
    form.OnLoad();
    QStringList shown;
    for (form.qryTarif->First(); !form.qryTarif->Eof(); form.qryTarif->Next())
        shown << form.qryTarif->FieldByName("namazona")->AsString() + "|" +
                     form.qryTarif->FieldByName("namatujuan")->AsString() + "|" +
                     form.qryTarif->FieldByName("jenistaksi")->AsString();
    QCOMPARE(shown, rows);
    QVERIFY(messages.Shown.isEmpty());
}

void TestTarif::everyCellWritten()
{
    // Saving writes every loaded cell: the edited ones with their values, the others with
    // fare 0 and 0 litres; then the grid is empty.
    Seed(2, 3);
    TScriptedMessages messages;
    TfrmSettingTarif form;
    RebuildTujuanTarif();
    form.OnLoad();
    QCOMPARE(form.qryTarif->RecordCount(), 6);
    SetCell(form, 0, "tarif", "150000");
    SetCell(form, 0, "literbbm", "5");
    SetCell(form, 3, "tarif", "90000");
    int refreshed = 0; // the tariff list that opened the editor
    form.AfterSaved = [&refreshed] { ++refreshed; };
    form.btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Data berhasil disimpan"});
    QCOMPARE(refreshed, 1);
    QVERIFY(!form.qryTarif->Active() || form.qryTarif->IsEmpty());
    QCOMPARE(
        Rows("select idzona, idtujuan, idjenistaksi, concat(tarif), literbbm from tarif order by "
             "idzona, idtujuan, idjenistaksi"),
        (QStringList{"1|1|1|0.0000|0", "1|1|2|90000.0000|0", "1|3|1|0.0000|0", "1|3|2|0.0000|0",
                     "2|2|1|150000.0000|5", "2|2|2|0.0000|0"}));
}

void TestTarif::reEditUpdates()
{
    Seed(2, 3);
    Exec("insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
         "(2, 1, 2, 5, 150000), (1, 2, 1, 3, 90000)");
    RebuildTujuanTarif();
    TScriptedMessages messages;
    TfrmSettingTarif form;
    SetLookupValue(form.edtZona, 2, "Zona B");
    form.OnLoad();
    QCOMPARE(form.qryTarif->FieldByName("tarif")->AsFloat(), 150000.0);
    SetCell(form, 0, "tarif", "175000");
    SetCell(form, 0, "literbbm", "6");
    form.btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Data berhasil disimpan"});
    QCOMPARE(
        Rows("select idzona, idtujuan, idjenistaksi, concat(tarif), literbbm from tarif order by "
             "idzona, idtujuan, idjenistaksi"),
        (QStringList{"1|1|2|90000.0000|3", "2|2|1|175000.0000|6", "2|2|2|0.0000|0"}));
}

void TestTarif::emptyGrid()
{
    Seed(1, 1);
    RebuildTujuanTarif();
    TScriptedMessages messages;
    TfrmSettingTarif form;
    form.btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Data masih kosong, silakan proses terlebih dahulu"});
    // Nothing to load: the warning, and the grid stays empty.
    messages.Clear();
    SetLookupValue(form.edtJenisTaksi, 7, "Tidak ada");
    form.OnLoad();
    QCOMPARE(messages.Texts(), QStringList{"Data tidak ditemukan"});
    QVERIFY(form.RecordKey.isNull());
}

void TestTarif::editorKeyboard()
{
    // As the user types: a fare, Tab, litres, Enter, ... Tab or Enter walks fare -> litres
    // -> fare of the next row, from the grid or from the field being typed in, and what was
    // typed is kept and saved. Delete empties a picker field.
    Seed(1, 3);
    RebuildTujuanTarif();
    TScriptedMessages messages;
    TfrmSettingTarif form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.OnLoad();
    TArDBGrid* grid = form.dbgDaftar;
    const int tarif = grid->ColumnOfField("tarif");
    const int liter = grid->ColumnOfField("literbbm");
    const int tujuan = grid->ColumnOfField("namatujuan");
    const auto at = [grid](int row, int column) { return grid->model()->index(row, column); };
    const auto key = [](Qt::Key k) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, k);
    };
    const auto type = [](const QString& text) {
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, c.toLatin1());
        }
    };
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QCOMPARE(grid->currentIndex(), at(0, tarif));

    type("125000");
    key(Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), at(0, liter));
    type("4");
    key(Qt::Key_Return);
    QTRY_COMPARE(grid->currentIndex(), at(1, tarif));
    // Row 2: Enter from the fare, Tab from the litres.
    type("90000");
    key(Qt::Key_Return);
    QTRY_COMPARE(grid->currentIndex(), at(1, liter));
    type("3");
    key(Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), at(2, tarif));
    // Tab without typing walks on too.
    key(Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), at(2, liter));
    // From any other column to the fare.
    grid->setCurrentIndex(at(1, tujuan));
    grid->setFocus();
    key(Qt::Key_Tab);
    QCOMPARE(grid->currentIndex(), at(1, tarif));
    QCOMPARE(form.qryTarif->State(), dsBrowse);
    // Only the fare and litres take input.
    QVERIFY(grid->itemDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(),
                                               at(0, tujuan)) == nullptr);

    form.btnSimpanClick();
    QCOMPARE(messages.Texts(), QStringList{"Data berhasil disimpan"});
    // Zone B comes first (order 1): its destination 2 got the first row's values.
    QCOMPARE(
        Rows("select idzona, idtujuan, idjenistaksi, concat(tarif), literbbm from tarif order by "
             "idzona, idtujuan, idjenistaksi"),
        (QStringList{"1|1|1|90000.0000|3", "1|3|1|0.0000|0", "2|2|1|125000.0000|4"}));

    SetLookupValue(form.edtZona, 1, "Zona A");
    form.edtZona->setFocus();
    key(Qt::Key_Delete);
    QVERIFY(form.edtZona->text().isEmpty());
    QVERIFY(GetLookupValue(form.edtZona).isNull());
}

void TestTarif::pickersFillFields()
{
    // The zone pick keeps the field when cancelled; the taxi-type pick empties it.
    Seed(2, 1);
    TScriptedMessages messages;
    TfrmSettingTarif form;
    auto pickRow = [](const QString& name) {
        // Without a main window a modal host takes the active window as its parent: the last
        // picker's host, freed later, must be gone first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InModal([name] {
            for (TfrmBase* open : OpenForms())
                if (auto* list = qobject_cast<TfrmData*>(open); list && list->IsModal()) {
                    if (name.isEmpty()) {
                        list->Host()->reject();
                    } else {
                        QVERIFY(list->qryDaftar->Locate("nama", name));
                        list->_Pilih->trigger();
                    }
                }
        });
    };
    pickRow("Zona B");
    form.btnCariZona->click();
    QCOMPARE(form.edtZona->text(), QString("Zona B"));
    QCOMPARE(GetLookupValue(form.edtZona).toInt(), 2);
    pickRow(QString());
    form.btnCariZona->click();
    QCOMPARE(form.edtZona->text(), QString("Zona B"));
    pickRow("Jenis 2");
    form.btnCariJenisTaksi->click();
    QCOMPARE(GetLookupValue(form.edtJenisTaksi).toInt(), 2);
    pickRow(QString());
    form.btnCariJenisTaksi->click();
    QVERIFY(form.edtJenisTaksi->text().isEmpty());
    QVERIFY(GetLookupValue(form.edtJenisTaksi).isNull());
}

void TestTarif::listRights()
{
    Seed(2, 3);
    TScriptedMessages messages;
    Login(1, "admin", {});
    CurrentUser.Hak[mnZona] = {haStatus, haTambah, haUbah, haHapus, haCetak};
    QVERIFY_THROWS_EXCEPTION(EAbort, ShowDataTarif());
    QCOMPARE(messages.Texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    QVERIFY(!frmDataTarif);
    Login(1, "admin");
}

void TestTarif::listZoneFilter()
{
    Seed(2, 3);
    Exec("insert into tarif (idzona, idjenistaksi, idtujuan, literbbm, tarif) values "
         "(2, 1, 2, 5, 150000)");
    TScriptedMessages messages;
    ShowDataTarif();
    QVERIFY(frmDataTarif);
    TfrmDataTarif* list = frmDataTarif;
    QCOMPARE(list->qryDaftar->RecordCount(), 6);
    QVERIFY(!list->btnTambah->isVisibleTo(list));
    QVERIFY(
        list->qryDaftar->Locate("namatujuan;namajenistaksi", QVariantList{"Tujuan 02", "Jenis 1"}));
    QCOMPARE(list->qryDaftar->FieldByName("tarif")->AsFloat(), 150000.0);
    SetLookupValue(list->edtZona, 1, "Zona A");
    list->FilterExecute();
    QCOMPARE(list->qryDaftar->RecordCount(), 4);
    list->chkSemuaZona->click();
    QCOMPARE(list->qryDaftar->RecordCount(), 6);
    QVERIFY(list->edtZona->text().isEmpty());
    QVERIFY(!list->btnCariZona->isEnabled());
    list->Close();
    QTRY_VERIFY(!frmDataTarif);
}

SORVANA_OPERATIONS_TEST_MAIN(TestTarif)
#include "tst_tarif.moc"
