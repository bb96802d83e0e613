/*
 * Unit tests for TArSQL, a builder that turns a table name, a field list, key fields, where fields
 * and rows into INSERT and UPDATE text, or into statements with ? placeholders and a separate
 * value list. Each test sets TableName, Mode and QuoteValues and declares fields with SetFields.
 * It then adds rows, either as text through AddRow or as QVariant values through AddValues.
 * Finally it compares what BuildInsert, BuildUpdate, BuildInsertStatement or BuildUpdateStatement
 * return. The tests also fix which inputs make the builders return an empty result instead of a
 * statement: a blank table name, no fields, no rows, or rows and where lists of mismatched length.
 */
#include "ArSQL.h"

#include <QTest>

// Each private slot is run by QTest as one test; a slot ending in _data fills rows for the slot of
// the same name, which reads them with QFETCH.
class TestArSQL : public QObject
{
    Q_OBJECT
private slots:
    void numberingExample();
    void quoteMode();
    void wrapsAfterFiftyCharacters();
    void upsertVariants_data();
    void upsertVariants();
    void emptyResults_data();
    void emptyResults();
    void update();
    void multipleRowsAndDelete();
    void boundInsert_data();
    void boundInsert();
    void boundUpdate();
    void boundRowOfAnotherLength();
};

// In upsert mode, only fields outside the key list go into the ON DUPLICATE KEY UPDATE clause.
// Here three of the four fields are keys, so only tabel is updated, from VALUES(tabel).
// QuoteValues is left off, so values are written as given, which is why the text values carry
// their own quotes.
void TestArSQL::numberingExample()
{
    TArSQL sql;
    sql.TableName = "tempnomor";
    sql.Mode = imUpsert;
    sql.SetFields({"idnomor", "noakhir", "prefix", "tabel"});
    sql.SetKeyFields({"idnomor", "noakhir", "prefix"});
    sql.AddRow({"1", "0", "'SW'", "'Sewa'"});
    // Each part starts on its own line ended by \r\n, and each list is indented by a tab.
    QCOMPARE(sql.BuildInsert(), QString("INSERT INTO tempnomor \r\n"
                                        "\t(idnomor, noakhir, prefix, tabel)\r\n"
                                        " VALUES \r\n"
                                        "\t(1, 0, 'SW', 'Sewa')\r\n"
                                        "ON DUPLICATE KEY UPDATE \r\n"
                                        "\ttabel=VALUES(tabel)"));
    // Building does not change the content.
    QCOMPARE(sql.BuildInsert(), sql.BuildInsert());
}

// QuoteValues wraps each value in single quotes and doubles an inner quote, so O'Brien becomes
// 'O''Brien', while NULL is written bare. Switching it off changes the next build, so the setting
// is read when building, not when the row is added.
void TestArSQL::quoteMode()
{
    TArSQL sql;
    sql.TableName = "`setting`";
    sql.QuoteValues = true;
    sql.SetFields({"kode", "nilai", "nama"});
    sql.AddRow({"company", "NULL", "O'Brien"});
    QVERIFY(sql.BuildInsert().endsWith("\t('company', NULL, 'O''Brien')"));
    sql.QuoteValues = false;
    QVERIFY(sql.BuildInsert().endsWith("\t(company, NULL, O'Brien)"));
}

// Each value is cut to eight characters, v0______ up to v10_____, so the row line grows by eight
// characters per value, separators aside. The check relies on the builder starting a new line once
// the line passes fifty characters.
void TestArSQL::wrapsAfterFiftyCharacters()
{
    TArSQL sql;
    sql.TableName = "t";
    QStringList fields, values;
    for (int i = 0; i < 11; ++i) {
        fields << QString("f%1").arg(i);
        values << QString("v%1______").arg(i).left(8);
    }
    sql.SetFields(fields);
    sql.AddRow(values);
    const QString text = sql.BuildInsert();
    // Adding 11 skips " VALUES " (8 characters), \r\n (2) and the tab (1), so row begins at the
    // first value.
    const QString row = text.mid(text.lastIndexOf(" VALUES \r\n\t") + 11);
    // Seven values reach 56 characters, so the eighth starts a new line; nothing else wraps.
    QCOMPARE(row.count("\r\n\t"), 1);
    QVERIFY(row.contains(values[6] + ", \r\n\t" + values[7]));
}

// Each row gives a mode, the key fields and the expected end of the text. imUpsertAdd adds the
// incoming value to the stored one. A key named ID still matches the field id. When every field is
// a key, nothing is left to update, so the clause is dropped and the text ends with the row.
// imInsertIgnore changes the verb instead of adding a clause.
void TestArSQL::upsertVariants_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("tail");
    QTest::newRow("add") << int(imUpsertAdd) << QStringList{"id"}
                         << "ON DUPLICATE KEY UPDATE \r\n\tjumlah=jumlah+VALUES(jumlah)";
    QTest::newRow("keys ignore case") << int(imUpsert) << QStringList{"ID"}
                                      << "ON DUPLICATE KEY UPDATE \r\n\tjumlah=VALUES(jumlah)";
    QTest::newRow("every field a key") << int(imUpsert) << QStringList{"id", "jumlah"}
                                       << "\t(7, 3)";
    QTest::newRow("ignore") << int(imInsertIgnore) << QStringList{} << "\t(7, 3)";
}

void TestArSQL::upsertVariants()
{
    QFETCH(int, mode);
    QFETCH(QStringList, keys);
    QFETCH(QString, tail);
    TArSQL sql;
    sql.TableName = "stok";
    // The mode passes through the data table as int, the type its column is declared with, and is
    // cast back here.
    sql.Mode = TInsertMode(mode);
    sql.SetFields({"id", "jumlah"});
    sql.SetKeyFields(keys);
    sql.AddRow({"7", "3"});
    const QString text = sql.BuildInsert();
    QVERIFY2(text.endsWith(tail), qPrintable(text));
    // Only imInsertIgnore may produce text starting with INSERT IGNORE INTO.
    QCOMPARE(text.startsWith("INSERT IGNORE INTO"), mode == imInsertIgnore);
}

// insertEmpty and updateEmpty tell whether each builder should return an empty string. A table
// name of only spaces, or no fields, empties both. A row shorter than the field list still inserts
// but cannot update. Two where fields with one where value empty the update only.
void TestArSQL::emptyResults_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QStringList>("whereFields");
    QTest::addColumn<QStringList>("whereValues");
    QTest::addColumn<bool>("insertEmpty");
    QTest::addColumn<bool>("updateEmpty");
    QTest::newRow("blank table") << "  " << QStringList{"a"} << QStringList{"1"} << QStringList{}
                                 << QStringList{} << true << true;
    QTest::newRow("no fields") << "t" << QStringList{} << QStringList{"1"} << QStringList{}
                               << QStringList{} << true << true;
    QTest::newRow("update with fewer values") << "t" << QStringList{"a", "b"} << QStringList{"1"}
                                              << QStringList{} << QStringList{} << false << true;
    QTest::newRow("two where fields one value")
        << "t" << QStringList{"a"} << QStringList{"1"} << QStringList{"x", "y"}
        << QStringList{"1"} << false << true;
}

void TestArSQL::emptyResults()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, row);
    QFETCH(QStringList, whereFields);
    QFETCH(QStringList, whereValues);
    QFETCH(bool, insertEmpty);
    QFETCH(bool, updateEmpty);
    TArSQL sql;
    sql.TableName = table;
    sql.SetFields(fields);
    sql.AddRow(row);
    sql.SetWhereFields(whereFields);
    sql.SetWhereValues(whereValues);
    QCOMPARE(sql.BuildInsert().isEmpty(), insertEmpty);
    QCOMPARE(sql.BuildUpdate().isEmpty(), updateEmpty);
    // A builder with fields but no row added returns empty text from both builders.
    TArSQL noRows;
    noRows.TableName = "t";
    noRows.SetFields({"a"});
    QVERIFY(noRows.BuildInsert().isEmpty());
    QVERIFY(noRows.BuildUpdate().isEmpty());
}

// BuildUpdate writes the row's values as field=value pairs and joins the where fields to the where
// values with AND. With QuoteValues on, values are quoted, but lowercase null stays bare. Clearing
// both where lists drops the WHERE clause altogether.
void TestArSQL::update()
{
    TArSQL sql;
    sql.TableName = "gantishift";
    sql.QuoteValues = true;
    sql.SetFields({"shiftopen", "catatan"});
    sql.AddRow({"0", "null"});
    sql.SetWhereFields({"idgantishift", "iduser"});
    sql.SetWhereValues({"12", "3"});
    QCOMPARE(sql.BuildUpdate(), QString("UPDATE gantishift SET \r\n\tshiftopen='0', catatan=null"
                                        "\r\nWHERE idgantishift='12' AND iduser='3'"));
    sql.SetWhereFields({});
    sql.SetWhereValues({});
    QCOMPARE(sql.BuildUpdate(), QString("UPDATE gantishift SET \r\n\tshiftopen='0', catatan=null"));
}

// AddRow returns the index of the new row, counting from zero. DeleteRow takes such an index, and
// the later rows move up, so row 3 follows row 1 with no gap. After Clear there are no rows, and
// Mode and QuoteValues read as imInsert and false.
void TestArSQL::multipleRowsAndDelete()
{
    TArSQL sql;
    sql.TableName = "t";
    sql.SetFields({"a"});
    QCOMPARE(sql.AddRow({"1"}), 0);
    QCOMPARE(sql.AddRow({"2"}), 1);
    QCOMPARE(sql.AddRow({"3"}), 2);
    sql.DeleteRow(1);
    QVERIFY(sql.BuildInsert().endsWith("\t(1), \r\n\t(3)"));
    sql.Clear();
    QVERIFY(sql.BuildInsert().isEmpty());
    QCOMPARE(sql.Mode, imInsert);
    QVERIFY(!sql.QuoteValues);
}

// Both rows share one VALUES list, three placeholders per row. Upsert adds the update clause for
// the non-key fields tarif and nama, and ignore changes only the verb.
void TestArSQL::boundInsert_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sql");
    QTest::newRow("insert") << int(imInsert)
                            << "INSERT INTO tarif (id, tarif, nama) VALUES (?, ?, ?), (?, ?, ?)";
    QTest::newRow("upsert") << int(imUpsert)
                            << "INSERT INTO tarif (id, tarif, nama) VALUES (?, ?, ?), (?, ?, ?)"
                               "\r\nON DUPLICATE KEY UPDATE \r\n\ttarif=VALUES(tarif), "
                               "nama=VALUES(nama)";
    QTest::newRow("ignore") << int(imInsertIgnore)
                            << "INSERT IGNORE INTO tarif (id, tarif, nama) VALUES (?, ?, ?), (?, ?, ?)";
}

void TestArSQL::boundInsert()
{
    // Values travel beside the text, as they are: a quote, a backslash or a Null is never
    // part of the statement.
    QFETCH(int, mode);
    QFETCH(QString, sql);
    TArSQL builder;
    builder.TableName = "tarif";
    builder.Mode = TInsertMode(mode);
    builder.SetFields({"id", "tarif", "nama"});
    builder.SetKeyFields({"id"});
    // The third value mixes a quote, a backslash and comment text, and the second row carries a
    // null QVariant, so the comparison below shows each reaching Values unchanged.
    builder.AddValues({1, 80000.5, QStringLiteral("O'Brien \\' OR 1=1 -- ")});
    builder.AddValues({2, QVariant(), QStringLiteral("Sanur")});
    // Values holds the rows one after another, in the same order as the placeholders read left to
    // right.
    const TArStatement statement = builder.BuildInsertStatement();
    QCOMPARE(statement.SQL, sql);
    QCOMPARE(statement.Values,
             (QVariantList{1, 80000.5, QStringLiteral("O'Brien \\' OR 1=1 -- "), 2, QVariant(),
                           QStringLiteral("Sanur")}));
    // The text rows are a form of their own.
    QVERIFY(builder.BuildInsert().isEmpty());
}

// The SET placeholders come first and the WHERE placeholders after them, so Values holds the row's
// values followed by those given to SetWhereBound.
void TestArSQL::boundUpdate()
{
    TArSQL builder;
    builder.TableName = "sewa";
    builder.SetFields({"tarif", "catatan"});
    builder.AddValues({95000, QString()});
    builder.SetWhereFields({"nosewa"});
    builder.SetWhereBound({QStringLiteral("KDL/261213/A12-001")});
    const TArStatement statement = builder.BuildUpdateStatement();
    QCOMPARE(statement.SQL, QString("UPDATE sewa SET tarif=?, catatan=? WHERE nosewa=?"));
    QCOMPARE(statement.Values,
             (QVariantList{95000, QString(), QStringLiteral("KDL/261213/A12-001")}));
    // A where field without its value builds nothing rather than a statement for every row.
    builder.SetWhereFields({"nosewa", "iduser"});
    QVERIFY(builder.BuildUpdateStatement().IsEmpty());
}

// A bound row shorter than the field list makes the insert empty. The update still builds from the
// first row, whose two values match the two fields.
void TestArSQL::boundRowOfAnotherLength()
{
    TArSQL builder;
    builder.TableName = "t";
    builder.SetFields({"a", "b"});
    builder.AddValues({1, 2});
    builder.AddValues({3});
    QVERIFY(builder.BuildInsertStatement().IsEmpty());
    QVERIFY(builder.BuildUpdateStatement().SQL.startsWith("UPDATE t SET a=?, b=?"));
}

// QTEST_MAIN supplies main and runs every slot. The .moc include carries the meta-object code
// needed for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestArSQL)
#include "tst_arsql.moc"
