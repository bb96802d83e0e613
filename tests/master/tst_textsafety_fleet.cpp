// Texts that break naive SQL or encodings come back unchanged through the fleet and staff
// screens' own save path, in every text field; an edit holds no more than its column takes.

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "BahanBakarUnit.h"
#include "FleetHelpers.h"
#include "JenisSopirUnit.h"
#include "JenisTaksiUnit.h"
#include "KaryawanUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "PemilikUnit.h"
#include "ScriptedMessages.h"
#include "SopirUnit.h"
#include "TaksiUnit.h"

#include <QPlainTextEdit>
#include <QSqlQuery>
#include <memory>

using namespace mastertest;
using namespace fleettest;

namespace {
// Every right is granted to each menu these screens use.
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

// How to build one screen and find its seeded row. Create makes a new form parented to the
// application; Table and Key name the table and its key column.
struct TScreenKind
{
    std::function<TfrmDataDtl*()> Create;
    QString Table, Key;
    int Id; // the seeded row that is edited
};

// Keyed by the short screen name that TextFields uses; every seeded row has id 1.
const QMap<QString, TScreenKind>& Screens()
{
    static const QMap<QString, TScreenKind> screens = {
        {"bahanbakar", {[] { return new TfrmDataBahanBakar(qApp); }, "bahanbakar", "idbahanbakar", 1}},
        {"jenissopir", {[] { return new TfrmDataJenisSopir(qApp); }, "jenissopir", "idjenissopir", 1}},
        {"karyawan", {[] { return new TfrmDataKaryawan(qApp); }, "karyawan", "idkaryawan", 1}},
        {"sopir", {[] { return new TfrmDataSopir(qApp); }, "sopir", "idsopir", 1}},
        {"pemilik", {[] { return new TfrmDataPemilik(qApp); }, "pemilik", "idpemilik", 1}},
        {"jenistaksi", {[] { return new TfrmDataJenisTaksi(qApp); }, "jenistaksi", "idjenistaksi", 1}},
        {"taksi", {[] { return new TfrmDataTaksi(qApp); }, "taksi", "idtaksi", 1}},
    };
    return screens;
}

// Every text field the screens edit: screen, control, column.
const QList<std::tuple<QString, QString, QString>>& TextFields()
{
    // Each tuple gives the screen key, which must match a key of Screens, the control's object
    // name, and the column that control writes; 33 fields in all.
    static const QList<std::tuple<QString, QString, QString>> fields = {
        {"bahanbakar", "edtNama", "nama"},
        {"jenissopir", "edtNama", "nama"},
        {"karyawan", "edtKode", "nik"},
        {"karyawan", "edtNama", "nama"},
        {"karyawan", "mmoAlamat", "alamat"},
        {"karyawan", "edtTptLahir", "tptlahir"},
        {"karyawan", "edtNoTelp", "notelp"},
        {"karyawan", "edtNoKTP", "noktp"},
        {"sopir", "edtKode", "nosopir"},
        {"sopir", "edtNama", "nama"},
        {"sopir", "mmoAlamat", "alamat"},
        {"sopir", "edtTptLahir", "tptlahir"},
        {"sopir", "edtNoTelp", "notelp"},
        {"sopir", "edtNoSIM", "nosim"},
        {"pemilik", "edtKode", "noanggota"},
        {"pemilik", "edtNama", "nama"},
        {"pemilik", "mmoAlamat", "alamat"},
        {"pemilik", "edtTptLahir", "tptlahir"},
        {"pemilik", "edtNoTelp", "notelp"},
        {"pemilik", "edtNoKTP", "noktp"},
        {"pemilik", "edtPekerjaan", "pekerjaan"},
        {"jenistaksi", "edtNama", "nama"},
        {"jenistaksi", "edtKategori", "kategori"},
        {"jenistaksi", "edtWarna", "warna"},
        {"jenistaksi", "edtMerk", "merk"},
        {"jenistaksi", "edtModel", "model"},
        {"jenistaksi", "edtVariant", "variant"},
        {"taksi", "edtKode", "notaksi"},
        {"taksi", "edtNoPolisi", "nopolisi"},
        {"taksi", "edtNama", "namastnk"},
        {"taksi", "mmoAlamat", "alamatstnk"},
        {"taksi", "edtNoRangka", "norangka"},
        {"taksi", "edtNoMesin", "nomesin"},
    };
    return fields;
}

const QStringList& TrickyTexts()
{
    // Quotes, backslashes, an escaped quote, LIKE wildcards, accented Latin, Arabic and Chinese.
    // Data rows name them by index (#0 to #7), not by text.
    static const QStringList texts = {
        QStringLiteral("O'Brien"),
        QStringLiteral("Say \"hi\""),
        QStringLiteral("C:\\dir\\"),
        QStringLiteral("\\' OR 1=1"),
        QStringLiteral("100% _x_"),
        QStringLiteral("José Ñoño"),
        QStringLiteral("محمد علي"),
        QStringLiteral("王小明"),
    };
    return texts;
}

// Character length of the column in the current database. It is -1 when no row matches, and 0 when
// the length is NULL; either fails the width > 0 check.
int ColumnWidth(const QString& table, const QString& column)
{
    QSqlQuery q(Module()->FDBCon);
    q.prepare("select character_maximum_length from information_schema.columns "
              "where table_schema = database() and table_name = ? and column_name = ?");
    q.addBindValue(table);
    q.addBindValue(column);
    q.exec();
    return q.next() ? q.value(0).toInt() : -1;
}

// Reads the column back from the server for the seeded row. The id is numeric, so it is formatted
// into the statement. An invalid QVariant comes back when no row is found.
QVariant Stored(const TScreenKind& kind, const QString& column)
{
    QSqlQuery q(Module()->FDBCon);
    q.exec(QString("select %1 from %2 where %3 = %4").arg(column, kind.Table, kind.Key).arg(kind.Id));
    return q.next() ? q.value(0) : QVariant();
}

// Replaces the control's text as typing does (the data-aware controls take typed input).
void Type(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setFocus();
        edit->selectAll();
        edit->insert(text);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        memo->setFocus();
        memo->selectAll();
        memo->insertPlainText(text);
    }
}

QString Shown(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
    return QString();
}
} // namespace

// Builds each screen itself rather than through a show routine, and owns it through FForm; there
// are 264 round-trip rows (33 fields by 8 texts) and 33 length rows.
class TestTextSafetyFleet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SchemaDatabase(); }
    void init();
    void cleanup();
    void trickyTextRoundTrip_data();
    void trickyTextRoundTrip();
    void lengthFollowsColumn_data();
    void lengthFollowsColumn();

private:
    // The screen of kind, shown, on its seeded row, in edit state.
    TfrmDataDtl* EditSeeded(const TScreenKind& kind);
    TScriptedMessages* FMessages = nullptr;
    // Destroyed in cleanup, and also replaced each time EditSeeded builds the next screen.
    std::unique_ptr<TfrmDataDtl> FForm;
};

void TestTextSafetyFleet::init()
{
    // Checks are off only while emptying, so the tables can go in any order.
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    for (const char* table : {"sewa", "taksi", "sopir", "pemilik", "karyawan", "jenistaksi",
                              "jenissopir", "bahanbakar"})
        Exec(QString("DELETE FROM %1").arg(table));
    Exec("SET FOREIGN_KEY_CHECKS = 1");
    // One row with id 1 per table, each the row its screen edits. The taxi row refers to owner 1
    // and type 1, and the type refers to fuel 1.
    Exec("INSERT INTO bahanbakar (idbahanbakar, nama, hargaperliter) VALUES (1, 'Premium', 6450)");
    Exec("INSERT INTO jenissopir (idjenissopir, nama) VALUES (1, 'Tetap')");
    Exec("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K001', 'Budi')");
    Exec("INSERT INTO sopir (idsopir, nosopir, nosim, nama) VALUES (1, 'S01', 'SIM1', 'Agus')");
    Exec("INSERT INTO pemilik (idpemilik, noanggota, noktp, nama) VALUES (1, 'A01', 'KTP1', 'Wati')");
    Exec("INSERT INTO jenistaksi (idjenistaksi, nama, idbahanbakar) VALUES (1, 'Sedan', 1)");
    Exec("INSERT INTO taksi (idtaksi, notaksi, idpemilik, nopolisi, idjenistaksi) VALUES "
         "(1, 'T01', 1, 'B 1 AA', 1)");
    // The login grants the driver menu; the loop adds the fuel, staff, owner, type and taxi menus.
    LoginWithRights(mnSopir, kAll);
    for (TMenuId menu : {mnBahanBakar, mnKaryawan, mnPemilik, mnJenisTaksi, mnTaksi})
        CurrentUser.Hak[menu] = kAll;
    FMessages = new TScriptedMessages;
}

void TestTextSafetyFleet::cleanup()
{
    // The form goes before the message recorder.
    FForm.reset();
    delete FMessages;
    FMessages = nullptr;
}

// Builds a fresh screen, loads its list, shows it at a fixed size and locates the seeded row. It
// returns nullptr when the row is missing or the form does not reach edit state.
TfrmDataDtl* TestTextSafetyFleet::EditSeeded(const TScreenKind& kind)
{
    FForm.reset(kind.Create());
    FForm->RefreshList(2);
    FForm->resize(1000, 700);
    FForm->show();
    if (!FForm->qryDaftar->Locate(kind.Key, kind.Id)) return nullptr;
    // Enabled by hand before triggering, since a disabled QAction ignores trigger().
    FForm->_Edit->setEnabled(true);
    FForm->_Edit->trigger();
    return FForm->qryDaftar->State() == dsEdit ? FForm.get() : nullptr;
}

void TestTextSafetyFleet::trickyTextRoundTrip_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    for (const auto& [screen, control, column] : TextFields())
        for (int i = 0; i < TrickyTexts().size(); ++i)
            QTest::addRow("%s.%s #%d", qPrintable(screen), qPrintable(column), i)
                << screen << control << column << TrickyTexts()[i];
}

void TestTextSafetyFleet::trickyTextRoundTrip()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QString, column);
    QFETCH(QString, text);
    const TScreenKind& kind = Screens()[screen];
    TfrmDataDtl* form = EditSeeded(kind);
    QVERIFY(form);
    auto* widget = form->findChild<QWidget*>(control);
    QVERIFY(widget);
    Type(widget, text);
    QCOMPARE(Shown(widget), text);
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList{});
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Stored(kind, column).toString(), text);
    // And shown back unchanged once read from the server again.
    form->RefreshList(0);
    QVERIFY(form->qryDaftar->Locate(kind.Key, kind.Id));
    QCOMPARE(Shown(widget), text);
    // The keyword search finds it as typed.
    form->qryDaftar->SetKeyword(text);
    QVERIFY(form->qryDaftar->RecordCount() >= 1);
}

void TestTextSafetyFleet::lengthFollowsColumn_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    for (const auto& [screen, control, column] : TextFields())
        QTest::addRow("%s.%s", qPrintable(screen), qPrintable(column)) << screen << control << column;
}

void TestTextSafetyFleet::lengthFollowsColumn()
{
    QFETCH(QString, screen);
    QFETCH(QString, control);
    QFETCH(QString, column);
    const TScreenKind& kind = Screens()[screen];
    const int width = ColumnWidth(kind.Table, column);
    QVERIFY(width > 0);
    TfrmDataDtl* form = EditSeeded(kind);
    QVERIFY(form);
    auto* widget = form->findChild<QWidget*>(control);
    QVERIFY(widget);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) QCOMPARE(edit->maxLength(), width);
    // Longer input than the column takes, in letters of more than one byte.
    const QString tooLong = QString(width + 15, QChar(0x00F1));
    Type(widget, tooLong);
    QCOMPARE(Shown(widget).size(), width);
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList{}); // no "Data too long" reaches the user
    QCOMPARE(Stored(kind, column).toString(), tooLong.left(width));
}

SORVANA_MASTER_TEST_MAIN(TestTextSafetyFleet)
#include "tst_textsafety_fleet.moc"
