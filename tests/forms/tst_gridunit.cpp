// The display helpers that need no database: resetting controls, lookup edits on plain
// edits, column visibility and check cells.

#include "ArDataSet.h"
#include "ArLookupCombo.h"
#include "FormsTestMain.h"
#include "GridUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

class TestGridUnit : public QObject
{
    Q_OBJECT
private slots:
    void clearControlsResetsNestedInputs();
    void lookupEditKeepsKey();
    void lookupSqlValue_data();
    void lookupSqlValue();
    void clearLookupValues();
    void showColumnsExcept();
    void drawCheckCells();
    void actionGlyphsGetGreyCopy();
};

void TestGridUnit::actionGlyphsGetGreyCopy()
{
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QAction action(QIcon(red), "Tambah");
    QToolButton button, plain;
    button.setDefaultAction(&action);
    // Only the button with an action gets the grey copy; the button without one keeps no icon and
    // the null entry is skipped.
    LoadActionGlyphs({&button, &plain, nullptr});
    const QImage disabled =
        button.icon().pixmap(16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb p = disabled.pixel(8, 8);
    QCOMPARE(qRed(p), qGreen(p));     // grey: red 255 becomes (255 + 0 + 0) / 3
    QVERIFY(qAbs(qRed(p) - 85) <= 1); // half transparent: one step of rounding
    QVERIFY(plain.icon().isNull());
}

void TestGridUnit::clearControlsResetsNestedInputs()
{
    QWidget form;
    auto* edit = new QLineEdit("isi", &form);
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    tabs->addTab(page, "Satu");
    auto* memo = new QPlainTextEdit("baris", page);
    auto* group = new QGroupBox(page);
    auto* first = new QRadioButton("Laki-laki", group);
    auto* second = new QRadioButton("Perempuan", group);
    second->setChecked(true);
    auto* check = new QCheckBox(group);
    check->setChecked(true);
    auto* combo = new QComboBox(page);
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    auto* number = new QDoubleSpinBox(page);
    number->setValue(12.5);
    auto* date = new QDateTimeEdit(QDateTime(QDate(2001, 1, 1), QTime(1, 0)), page);
    auto* lookup = new TArLookupCombo(page);
    // A lookup key on the plain edit, so clearing must remove the key as well as the text.
    SetLookupValue(edit, 7, "isi");

    // Reaches inputs inside the tab page and the group box as well as the form's direct children.
    ClearControls(&form);
    QCOMPARE(edit->text(), QString());
    QVERIFY(GetLookupValue(edit).isNull());
    QCOMPARE(memo->toPlainText(), QString());
    // The first radio button of the group ends up checked, the second one having been checked
    // before.
    QVERIFY(first->isChecked());
    QVERIFY(!check->isChecked());
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(number->value(), 0.0);
    // The date edit is reset to today.
    QCOMPARE(date->date(), QDate::currentDate());
    QVERIFY(lookup->KeyValue().isNull());
}

void TestGridUnit::lookupEditKeepsKey()
{
    QLineEdit edit;
    SetLookupValue(&edit, 42, "Kasir");
    QCOMPARE(edit.text(), QString("Kasir"));
    // An integer key of 42 comes back as the text "42".
    QCOMPARE(GetLookupValue(&edit), QVariant(QString("42")));
    // Typing over the text does not lose the key; only clearing does.
    edit.setText("Kas");
    QCOMPARE(GetLookupValue(&edit), QVariant(QString("42")));
    ClearLookupValue(&edit);
    QVERIFY(GetLookupValue(&edit).isNull());
    QCOMPARE(edit.text(), QString());
}

void TestGridUnit::lookupSqlValue_data()
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("key") << QVariant(15) << "15";
    // A null key and an empty text key both give null, as does an edit that never got a lookup
    // value.
    QTest::newRow("null key") << QVariant() << "null";
    QTest::newRow("empty key") << QVariant(QString()) << "null";
}

void TestGridUnit::lookupSqlValue()
{
    QFETCH(QVariant, key);
    QFETCH(QString, expected);
    QLineEdit edit;
    SetLookupValue(&edit, key, "teks");
    QCOMPARE(GetLookupSQLValue(&edit), expected);
    QLineEdit empty;
    QCOMPARE(GetLookupSQLValue(&empty), QString("null"));
}

void TestGridUnit::clearLookupValues()
{
    QLineEdit a, b;
    SetLookupValue(&a, 1, "satu");
    SetLookupValue(&b, 2, "dua");
    ClearLookupValues({&a, &b, nullptr});
    QVERIFY(GetLookupValue(&a).isNull() && GetLookupValue(&b).isNull());
    QVERIFY(a.text().isEmpty() && b.text().isEmpty());
}

void TestGridUnit::showColumnsExcept()
{
    QStandardItemModel model(2, 4);
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(0, true);
    // Column 0, hidden before, is shown again; indexes 9 and -1 lie outside the four columns and
    // are ignored.
    ShowColumnsExcept(&grid, {1, 3, 9, -1});
    QVERIFY(!grid.isColumnHidden(0));
    QVERIFY(grid.isColumnHidden(1));
    QVERIFY(!grid.isColumnHidden(2));
    QVERIFY(grid.isColumnHidden(3));
}

void TestGridUnit::drawCheckCells()
{
    QTableView grid;
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    // False when the names and the values differ in length or the field is not among the names;
    // names match without regard to case, so "AKTIF" is found and its cell is painted.
    QVERIFY(!DrawCheckCells({"aktif"}, {true, false}, "aktif", false, &painter, image.rect(),
                            &grid)); // lists of different length
    QVERIFY(!DrawCheckCells({"aktif"}, {true}, "nama", false, &painter, image.rect(), &grid));
    QVERIFY(DrawCheckCells({"nonaktif", "AKTIF"}, {false, true}, "aktif", false, &painter,
                           image.rect(), &grid));
    painter.end();
    QVERIFY(image.pixel(0, 0) != QColor(Qt::red).rgb()); // the cell was filled
}

SORVANA_FORMS_TEST_MAIN(TestGridUnit)
#include "tst_gridunit.moc"
