// Text safety of the master screens: every text field takes at most what its column holds,
// and names and addresses with quotes, backslashes, SQL wildcards and non-Latin scripts are
// stored and shown back unchanged, through each screen's own edit panel and save.
//
// One row per text field in Fields(). Another screen adds its rows there: its show routine,
// class, the control's object name (an edit or a memo of the panel), the table and column it
// writes, the key column and the key of a seeded row that is complete (every required field
// filled) so that changing this one field is enough to save it.

#include "ArDBModule.h"
#include "ArDataSet.h"
#include "DataDtlForm.h"
#include "GridUnit.h"
#include "MasterFixture.h"
#include "MasterTestMain.h"
#include "MenuIds.h"
#include "ScreenDriver.h"
#include "ScriptedMessages.h"
#include "TypeUnit.h"

#include "PelangganUnit.h"
#include "PembagianUnit.h"
#include "ShiftUnit.h"
#include "TerminalUnit.h"
#include "TujuanUnit.h"
#include "ZonaUnit.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>

using namespace mastertest;

namespace {
const THakSet kAll{haStatus, haTambah, haUbah, haHapus, haCetak};

struct TTextField
{
    QString Name; // row tag
    std::function<void()> Show;
    QString ClassName;
    QString Control;
    QString Table;
    QString Column;
    QString Key;
    int KeyValue;
    TMenuId Menu;
    QStringList Seed; // statements that give the table its complete row
};

const QList<TTextField>& Fields()
{
    // One row per field, laid out by hand: a field per line would hide the rows.
    // clang-format off
    static const QList<TTextField> fields = {
        {"terminal.nama", [] { ShowDataTerminal(1); }, "TfrmDataTerminal", "edtNama", "terminal",
         "nama", "idterminal", 1, mnTerminal,
         {"INSERT INTO terminal (idterminal, nama) VALUES (1, 'Terminal 1')"}},
        {"shift.nama", ShowDataShift, "TfrmDataShift", "edtNama", "shift", "nama", "idshift", 1,
         mnShift, {"INSERT INTO shift (idshift, nama, masuk, lama) VALUES (1, 'Pagi', '06:00', "
                   "'08:00')"}},
        {"zona.nama", ShowDataZona, "TfrmDataZona", "edtNama", "zona", "nama", "idzona", 1, mnZona,
         {"INSERT INTO zona (idzona, nama) VALUES (1, 'Zona A')"}},
        {"pembagian.nama", ShowDataPembagian, "TfrmDataPembagian", "edtNama", "pembagian", "nama",
         "idpembagian", 1, mnPembagian,
         {"INSERT INTO pembagian (idpembagian, nama, persentase) VALUES (1, 'Sopir', 60)"}},
        {"tujuan.namatujuan", ShowDataTujuan, "TfrmDataTujuan", "edtNama", "tujuan", "namatujuan",
         "idtujuan", 5, mnZona,
         {"INSERT INTO zona (idzona, nama) VALUES (1, 'Zona A')",
          "INSERT INTO tujuan (idtujuan, idzona, namatujuan) VALUES (5, 1, 'Kuta')"}},
        {"pelanggan.nama", ShowDataPelanggan, "TfrmDataPelanggan", "edtNama", "pelanggan", "nama",
         "idpelanggan", 1, mnPelanggan,
         {"INSERT INTO pelanggan (idpelanggan, nama, alamat, jenis) VALUES (1, 'Umum', 'Jl. 1', 1)"}},
        {"pelanggan.alamat", ShowDataPelanggan, "TfrmDataPelanggan", "mmoAlamat", "pelanggan",
         "alamat", "idpelanggan", 1, mnPelanggan,
         {"INSERT INTO pelanggan (idpelanggan, nama, alamat, jenis) VALUES (1, 'Umum', 'Jl. 1', 1)"}},
    };
    // clang-format on
    return fields;
}

// Texts that break naive quoting, LIKE patterns or a single-byte code page; each fits the
// narrowest column (20 characters).
const QList<QPair<const char*, QString>>& TrickyTexts()
{
    static const QList<QPair<const char*, QString>> texts = {
        {"single quote", QStringLiteral("O'Brien's Inn")},
        {"double quote", QStringLiteral("Hotel \"Mawar\"")},
        {"backslash", QStringLiteral("C:\\jalan\\baru\\")},
        {"escaped quote", QStringLiteral("\\' OR 1=1 -- ")},
        {"wildcards", QStringLiteral("100% _diskon_ %_")},
        {"latin accents", QStringLiteral("Café Niño Ærø")},
        {"arabic", QStringLiteral("فندق الشاطئ")},
        {"chinese", QStringLiteral("北京饭店 上海")},
        {"mixed", QStringLiteral("é'\"\\%_ñ 北 ف")},
    };
    return texts;
}

const TTextField& Row()
{
    QFETCH(int, field);
    return Fields()[field];
}

void Seed(const TTextField& f)
{
    Exec("SET FOREIGN_KEY_CHECKS = 0");
    Exec(QString("DELETE FROM %1").arg(f.Table));
    for (const QString& sql : f.Seed)
        Exec(sql.startsWith("INSERT INTO " + f.Table + " ") ? sql : "REPLACE" + sql.mid(6));
    Exec("SET FOREIGN_KEY_CHECKS = 1");
}

// The stored value, compared as it is (no text joining or NULL spelling in between).
QVariant Stored(const TTextField& f)
{
    QSqlQuery q(Module()->FDBCon);
    q.prepare(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(f.Column, f.Table, f.Key));
    q.addBindValue(f.KeyValue);
    if (!q.exec() || !q.next()) return QVariant();
    return q.value(0);
}

int ColumnWidth(const TTextField& f)
{
    QSqlQuery q(Module()->FDBCon);
    q.prepare("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?");
    q.addBindValue(f.Table);
    q.addBindValue(f.Column);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

QString ControlText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
    return QString();
}

void SelectAll(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->selectAll();
}
} // namespace

class TestTextSafety : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { FMessages = new TScriptedMessages; }
    void cleanup();

    void lengthFollowsColumn_data();
    void lengthFollowsColumn();
    void trickyTextComesBackUnchanged_data();
    void trickyTextComesBackUnchanged();

private:
    // Opens the row's screen from the menu with the seeded row current, in edit state, the
    // field's text selected so that typing replaces it.
    TfrmDataDtl* EditRow(const TTextField& f, QWidget** control);
    TScriptedMessages* FMessages = nullptr;
};

void TestTextSafety::initTestCase()
{
    SchemaDatabase();
    ApplyLoginSchema();
}

void TestTextSafety::cleanup()
{
    CloseAllForms(nullptr);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete FMessages;
    FMessages = nullptr;
}

TfrmDataDtl* TestTextSafety::EditRow(const TTextField& f, QWidget** control)
{
    LoginWithRights(f.Menu, kAll);
    f.Show();
    auto* form = qobject_cast<TfrmDataDtl*>(OpenScreenOf(f.ClassName));
    if (!form) return nullptr;
    if (!form->qryDaftar->Locate(f.Key, f.KeyValue)) return nullptr;
    form->_Edit->trigger();
    *control = form->pnlDtl->findChild<QWidget*>(f.Control);
    if (!*control) return nullptr;
    (*control)->setFocus();
    SelectAll(*control);
    return form;
}

void TestTextSafety::lengthFollowsColumn_data()
{
    QTest::addColumn<int>("field");
    for (int i = 0; i < Fields().size(); ++i)
        QTest::newRow(qPrintable(Fields()[i].Name)) << i;
}

void TestTextSafety::lengthFollowsColumn()
{
    const TTextField& f = Row();
    Seed(f);
    const int width = ColumnWidth(f);
    QVERIFY(width > 0);
    QWidget* control = nullptr;
    TfrmDataDtl* form = EditRow(f, &control);
    QVERIFY(form && control);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) QCOMPARE(edit->maxLength(), width);
    // Typing past the width (wide characters too) stops at the width; the save goes through.
    const QString typed = QString(QStringLiteral("北")).repeated(width + 7);
    TypeText(control, typed);
    QCOMPARE(ControlText(control), typed.left(width));
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Stored(f).toString(), typed.left(width));
}

void TestTextSafety::trickyTextComesBackUnchanged_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    for (int i = 0; i < Fields().size(); ++i)
        for (const auto& [name, text] : TrickyTexts())
            QTest::newRow(qPrintable(Fields()[i].Name + " " + name)) << i << text;
}

void TestTextSafety::trickyTextComesBackUnchanged()
{
    const TTextField& f = Row();
    QFETCH(QString, text);
    Seed(f);
    QWidget* control = nullptr;
    TfrmDataDtl* form = EditRow(f, &control);
    QVERIFY(form && control);
    TypeText(control, text);
    QCOMPARE(ControlText(control), text);
    form->actPost->trigger();
    QCOMPARE(FMessages->Texts(), QStringList());
    QCOMPARE(form->qryDaftar->State(), dsBrowse);
    QCOMPARE(Stored(f).toString(), text);

    // Opened afresh, the screen shows the stored text as typed, in the panel and the grid.
    form->Close();
    QTRY_VERIFY(!OpenScreenOf(f.ClassName));
    f.Show();
    form = qobject_cast<TfrmDataDtl*>(OpenScreenOf(f.ClassName));
    QVERIFY(form);
    QVERIFY(form->qryDaftar->Locate(f.Key, f.KeyValue));
    QCOMPARE(ControlText(form->pnlDtl->findChild<QWidget*>(f.Control)), text);
    QCOMPARE(form->qryDaftar->FieldByName(f.Column)->DisplayText(), text);
    // The keyword search finds it by its own text, wildcards taken literally.
    form->edtKeyword->setText(text);
    form->RefreshList(0);
    QCOMPARE(form->qryDaftar->RecordCount(), 1);
}

SORVANA_MASTER_TEST_MAIN(TestTextSafety)
#include "tst_textsafety.moc"
