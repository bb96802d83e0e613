// The backup archive: writer and reader agree, the reader follows the format as described
// (archives made by hand), and damaged or hostile archives are refused without leaving files.

#include "ArchiveBytes.h"
#include "ArchiveUnit.h"
#include "CommonUnit.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// Each slot works in its own folder under root. Folder empties that folder first, so files left by
// an earlier row or run cannot make a check pass or fail.
class TestArchive : public QObject
{
    Q_OBJECT
    QString root;

    // A new empty folder under the scratch folder.
    QString Folder(const QString& name)
    {
        const QString dir = root + QLatin1Char('/') + name;
        // Data-driven rows call Folder with the same name, so removing first gives every row an
        // empty folder.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        return dir;
    }

    // Every file below a folder, with its path relative to it.
    static QStringList Tree(const QString& folder)
    {
        QStringList files;
        QDir dir(folder);
        const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
        for (const QFileInfo& info : entries) {
            // Only files are listed, with their folder prefix, so an empty subfolder leaves no
            // trace in the result.
            if (info.isDir())
                for (const QString& inner : Tree(info.filePath()))
                    files << info.fileName() + QLatin1Char('/') + inner;
            else
                files << info.fileName();
        }
        files.sort();
        return files;
    }

    // A sound archive of three members to damage.
    static QByteArray SampleArchive()
    {
        // The empty member sits between two others, and the last holds 200 seeded random bytes
        // that barely compress.
        return BuildArchive({Member("a.txt", "isi pertama\n"), Member("kosong.dat", ""),
                             Member("c.bin", RandomBytes(200, 7))});
    }

private slots:
    void initTestCase();
    void writtenFilesReadBackByteForByte();
    void writerFollowsTheFormat();
    void handMadeArchiveIsRead();
    void emptyListWritesNothing();
    void noMembersUnpacksNothing();
    void existingFilesAreReplaced();
    void writerRefusals_data();
    void writerRefusals();
    void damagedArchivesAreRefused_data();
    void damagedArchivesAreRefused();
    void missingArchiveOrFolder();
    void startupUnpackRenamesTheDump_data();
    void startupUnpackRenamesTheDump();
    void startupUnpackKeepsATakenName();
    void randomMutationsAreRefusedOrRead();
};

void TestArchive::initTestCase()
{
    root = testsupport::ScratchDir();
}

void TestArchive::writtenFilesReadBackByteForByte()
{
    const QString source = Folder("source");
    // Five MiB from seed 42: random data does not compress, which the archive size check below
    // relies on.
    const QByteArray big = RandomBytes(5 * 1024 * 1024, 42);
    const QList<QPair<QString, QByteArray>> files = {
        {"backupdatabase.sql", "CREATE TABLE `x` (a int);\nINSERT INTO x VALUES (1);\n"},
        {"kosong.txt", QByteArray()},
        {"acak.bin", big},
        {QString::fromUtf8("catatan \xc3\xa9t\xc3\xa9.txt"), QByteArray(100000, 'x')},
    };
    QStringList names;
    for (const auto& [name, bytes] : files) {
        WriteBytes(source + QLatin1Char('/') + name, bytes);
        names << source + QLatin1Char('/') + name;
    }
    const QString archive = Folder("archive") + "/uji.kwb";
    // Written and read lists are compared index by index, so both keep the order of the input
    // paths.
    const QList<TArchiveMember> written = WriteArchive(names, archive);
    QCOMPARE(written.size(), files.size());
    // The random megabytes do not shrink; the archive still holds them whole.
    QVERIFY(QFileInfo(archive).size() > big.size());

    const QString target = Folder("target");
    // The target here ends in a slash, while the other tests pass it without one; both forms must
    // work.
    const QList<TArchiveMember> read = ReadArchive(archive, target + QLatin1Char('/'));
    QCOMPARE(read.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(read[i].Name, files[i].first);
        QCOMPARE(read[i].Size, qint64(files[i].second.size()));
        QCOMPARE(read[i].Crc32, written[i].Crc32);
        QVERIFY2(ReadBytes(target + QLatin1Char('/') + files[i].first) == files[i].second,
                 qPrintable(files[i].first));
    }
    QStringList expected;
    for (const auto& file : files)
        expected << file.first;
    expected.sort();
    QCOMPARE(Tree(target), expected);
    // VerifyArchive on the same file must also report one entry per file.
    QCOMPARE(VerifyArchive(archive).size(), files.size());
}

void TestArchive::writerFollowsTheFormat()
{
    const QString source = Folder("format");
    WriteBytes(source + "/satu.sql", "select 1;\n");
    WriteBytes(source + "/dua", QByteArray());
    const QString archive = source + "/f.kwb";
    WriteArchive({source + "/satu.sql", source + "/dua"}, archive);

    QList<TParsedMember> members;
    // ParseArchive, not ReadArchive, checks the writer's bytes, so the writer is held to the
    // format itself rather than to its own reader.
    QVERIFY(ParseArchive(ReadBytes(archive), members));
    QCOMPARE(members.size(), 2);
    QCOMPARE(members[0].Name, QByteArray("satu.sql"));
    // 10 is the length of "select 1;\n".
    QCOMPARE(members[0].Size, 10);
    QCOMPARE(members[0].Content, QByteArray("select 1;\n"));
    QCOMPARE(members[1].Name, QByteArray("dua"));
    QCOMPARE(members[1].Size, 0);
    QCOMPARE(members[1].Content, QByteArray());
    // Level 9 streams carry the header 78 DA.
    for (const TParsedMember& m : members)
        QCOMPARE(m.Stream.left(2).toHex(), QByteArray("78da"));
}

void TestArchive::handMadeArchiveIsRead()
{
    // Streams of other levels, an empty stream between two others, a Latin-1 name.
    const QByteArray text =
        QByteArray("INSERT INTO sewa VALUES ('KDL/160105/B1-001');\n").repeated(500);
    const QByteArray noise = RandomBytes(70000, 3);
    // Levels 1, 9, 0 and 6: level 0 stores the noise in uncompressed blocks, which the reader must
    // also accept.
    const QByteArray archive =
        BuildArchive({Member("backupdatabase.sql", text, 1), Member("kosong", "", 9),
                      Member("acak.bin", noise, 0), Member("caf\xe9.txt", "kopi", 6)});
    const QString dir = Folder("handmade");
    WriteBytes(dir + "/h.kwb", archive);
    const QString target = Folder("handmade-out");
    // The member count and the file count must both be 4, with nothing extra unpacked.
    const QList<TArchiveMember> members = ReadArchive(dir + "/h.kwb", target);
    QCOMPARE(members.size(), 4);
    QCOMPARE(ReadBytes(target + "/backupdatabase.sql"), text);
    QCOMPARE(ReadBytes(target + "/kosong"), QByteArray());
    QCOMPARE(ReadBytes(target + "/acak.bin"), noise);
    QCOMPARE(ReadBytes(target + QString::fromLatin1("/caf\xe9.txt")), QByteArray("kopi"));
    QCOMPARE(Tree(target).size(), 4);
}

void TestArchive::emptyListWritesNothing()
{
    const QString dir = Folder("empty-list");
    // An empty list returns no members and creates no archive file at all.
    QVERIFY(WriteArchive({}, dir + "/tidak.kwb").isEmpty());
    QCOMPARE(Tree(dir), QStringList());
}

void TestArchive::noMembersUnpacksNothing()
{
    const QString dir = Folder("zero");
    // Four bytes holding count 0 form a complete archive with no members.
    WriteBytes(dir + "/nol.kwb", Int32LE(0));
    const QString target = Folder("zero-out");
    QVERIFY(ReadArchive(dir + "/nol.kwb", target).isEmpty());
    QCOMPARE(Tree(target), QStringList());
}

void TestArchive::existingFilesAreReplaced()
{
    const QString dir = Folder("replace");
    WriteBytes(dir + "/r.kwb", BuildArchive({Member("a.txt", "baru")}));
    // The old file is longer than the new content. An exact match afterwards shows it was
    // replaced, not overwritten in place with an old tail left behind.
    WriteBytes(dir + "/a.txt", "lama dan lebih panjang");
    ReadArchive(dir + "/r.kwb", dir);
    QCOMPARE(ReadBytes(dir + "/a.txt"), QByteArray("baru"));
    // Only the archive and the unpacked file remain, so no temporary file is left beside them.
    QCOMPARE(Tree(dir), (QStringList{"a.txt", "r.kwb"}));
}

void TestArchive::writerRefusals_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");
    // Messages are matched by fragment with contains, so each row names only a distinctive part of
    // the writer's message.
    QTest::newRow("missing file") << QStringList{"a.txt", "tidak-ada.txt"} << "tidak dapat dibuka";
    // Paths differ but the stored bare name would be a.txt twice.
    QTest::newRow("same bare name twice")
        << QStringList{"a.txt", "sub/a.txt"} << "lebih dari sekali";
    QTest::newRow("name outside Latin-1")
        << QStringList{QString::fromUtf8("\xe6\x97\xa5.txt")} << "tidak dapat disimpan";
}

void TestArchive::writerRefusals()
{
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    const QString dir = Folder("writer-refusals");
    // Every row sets up the same files, so each row's list can point at any of them; lama.kwb
    // stands for an archive already present.
    QDir().mkpath(dir + "/sub");
    WriteBytes(dir + "/a.txt", "a");
    WriteBytes(dir + "/sub/a.txt", "b");
    WriteBytes(dir + QString::fromUtf8("/\xe6\x97\xa5.txt"), "c");
    WriteBytes(dir + "/lama.kwb", "arsip lama");
    QStringList paths;
    for (const QString& f : files)
        paths << dir + QLatin1Char('/') + f;
    try {
        WriteArchive(paths, dir + "/lama.kwb");
        QFAIL("the archive was written");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
    // The archive it would have replaced is untouched, and no scratch file is left.
    QCOMPARE(ReadBytes(dir + "/lama.kwb"), QByteArray("arsip lama"));
    // FilesIn counts files only, so sub is excluded: a.txt, the file named outside Latin-1 and
    // lama.kwb make 3.
    QCOMPARE(FilesIn(dir).size(), 3);
}

void TestArchive::damagedArchivesAreRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("message");
    const QByteArray sample = SampleArchive();
    const TRawMember text = Member("a.txt", "isi pertama\n");
    const TRawMember second = Member("b.txt", QByteArray(5000, 'b'));

    // One member: count 4, name length 4, "a.txt" 5, size 4, then the stream from byte 17.
    const QByteArray single = BuildArchive({text});

    QTest::newRow("empty file") << QByteArray() << "rusak";
    // Three bytes cannot hold the four-byte count.
    QTest::newRow("cut in the count") << single.left(3) << "jumlah anggota tidak terbaca";
    // Count plus two of the four name-length bytes.
    QTest::newRow("cut in a name length") << single.left(6) << "rusak";
    // Count and name length (8 bytes) plus two of the five name bytes.
    QTest::newRow("cut in a name") << single.left(10) << "rusak";
    // 4 + 4 + 5 bytes, then two of the four size bytes.
    QTest::newRow("cut in a size") << single.left(15) << "rusak";
    // The stream starts at byte 17, so only its first 5 bytes remain.
    QTest::newRow("cut in the stream") << single.left(22) << "terpotong";
    // A zlib stream ends with a four-byte Adler-32 checksum; chopping 4 bytes removes exactly
    // that.
    QTest::newRow("stream without its Adler-32") << single.chopped(4) << "terpotong";
    QTest::newRow("cut before the last Adler-32 byte") << sample.chopped(1) << "terpotong";
    QTest::newRow("cut half-way") << sample.left(sample.size() / 2) << "rusak";
    // The count says 2 but only one member follows.
    QTest::newRow("a member missing") << BuildArchive(2, {text}) << "rusak";
    QTest::newRow("bytes after the last member") << sample + "x"
                                                 << "data lain";
    QTest::newRow("negative count") << Int32LE(-1) << "rusak";
    // Count 0x7fffffff followed by the three sound members: the bytes run out long before the
    // count does.
    QTest::newRow("huge count") << Int32LE(0x7fffffff) + sample.mid(4) << "rusak";
    QTest::newRow("size larger than the stream")
        << BuildArchive({TRawMember{"a.txt", text.Size + 1, text.Stream}}) << "hanya";
    QTest::newRow("size smaller than the stream")
        << BuildArchive({TRawMember{"a.txt", text.Size - 1, text.Stream}, second})
        << "lebih panjang";
    QTest::newRow("huge size") << BuildArchive({TRawMember{"a.txt", 0x7fffffff, text.Stream}})
                               << "hanya";
    QTest::newRow("negative size")
        << BuildArchive({TRawMember{"a.txt", -5, text.Stream}}) << "ukuran -5";
    QTest::newRow("zero name length")
        << Int32LE(1) + Int32LE(0) + Int32LE(text.Size) + text.Stream << "panjang nama";
    QTest::newRow("negative name length")
        << Int32LE(1) + Int32LE(-3) + "abc" + Int32LE(text.Size) + text.Stream << "panjang nama";
    QTest::newRow("name length past the end")
        << Int32LE(1) + Int32LE(100000) + "abc" + Int32LE(text.Size) + text.Stream +
               QByteArray(20, 0)
        << "panjang nama";
    QByteArray flipped = sample;
    // Byte 22 is five bytes into the first stream, past its two-byte zlib header, so the deflate
    // data itself is damaged.
    flipped[22] = static_cast<char>(flipped[22] ^ 0xff);
    QTest::newRow("damaged deflate data") << flipped << "rusak";
    QByteArray adler = sample;
    // The last byte of the sample is the last Adler-32 byte of its final stream.
    adler[adler.size() - 1] = static_cast<char>(adler[adler.size() - 1] ^ 0x01);
    QTest::newRow("wrong Adler-32") << adler << "rusak";
    QTest::newRow("raw deflate instead of zlib")
        << BuildArchive({TRawMember{"a.txt", text.Size, text.Stream.mid(2)}}) << "rusak";
    // Hostile names: refused before anything is written, also after a sound first member.
    const QList<QPair<const char*, QByteArray>> hostile = {{"parent", "../lepas.txt"},
                                                           {"grandparent", "../../lepas.txt"},
                                                           {"absolute", "/tmp/lepas.txt"},
                                                           {"folder", "sub/x.txt"},
                                                           {"backslash parent", "..\\lepas.txt"},
                                                           {"backslash folder", "sub\\x.txt"},
                                                           {"dot dot", ".."},
                                                           {"dot", "."},
                                                           {"drive", "C:lepas.txt"},
                                                           {"line break", "a\nb"},
                                                           {"nul", QByteArray("a\0b", 3)}};
    for (const auto& [label, name] : hostile)
        QTest::newRow(qPrintable(QStringLiteral("name: %1").arg(QLatin1String(label))))
            << BuildArchive({text, Member(name, "jahat")}) << "ditolak";
}

void TestArchive::damagedArchivesAreRefused()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, message);
    // The target sits two levels down so that "../.." still lands inside the scratch folder.
    const QString outer = Folder("damaged");
    const QString target = outer + "/dalam/target";
    QDir().mkpath(target);
    WriteBytes(target + "/a.txt", "sudah ada");
    const QString file = outer + "/rusak.kwb";
    WriteBytes(file, archive);
    // Pass 0 unpacks and pass 1 only verifies. Both must refuse with the expected fragment and
    // name the archive's path in the message.
    for (int pass = 0; pass < 2; ++pass) {
        try {
            if (pass == 0)
                ReadArchive(file, target);
            else
                VerifyArchive(file);
            QFAIL("the archive was accepted");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(file), qPrintable(e.Message()));
        }
    }
    // Nothing written anywhere: the existing file keeps its content, no half-written or
    // temporary file, nothing beside or above the target.
    QCOMPARE(Tree(outer), (QStringList{"dalam/target/a.txt", "rusak.kwb"}));
    QCOMPARE(ReadBytes(target + "/a.txt"), QByteArray("sudah ada"));
    // The absolute name row would reach this path if it were written.
    QVERIFY(!QFile::exists("/tmp/lepas.txt"));
}

void TestArchive::missingArchiveOrFolder()
{
    const QString dir = Folder("missing");
    // A missing archive must throw.
    QVERIFY_THROWS_EXCEPTION(Exception, ReadArchive(dir + "/tidak-ada.kwb", dir));
    WriteBytes(dir + "/a.kwb", SampleArchive());
    // A missing target folder must throw too. FilesIn then shows that no member was unpacked into
    // dir instead.
    QVERIFY_THROWS_EXCEPTION(Exception, ReadArchive(dir + "/a.kwb", dir + "/tidak-ada"));
    QCOMPARE(FilesIn(dir), QStringList{"a.kwb"});
}

void TestArchive::startupUnpackRenamesTheDump_data()
{
    QTest::addColumn<QString>("archiveName");
    QTest::addColumn<QString>("dumpName");
    // The expected dump name is the archive name without its .kwb extension. The extension is
    // matched in any case, and in a.kwb.b.kwb both occurrences go, leaving a.b.
    QTest::newRow("backup name") << "localhost_9393_kw_taksi_20160105_1412.sql.kwb"
                                 << "localhost_9393_kw_taksi_20160105_1412.sql";
    QTest::newRow("upper-case extension") << "b.KWB"
                                          << "b";
    QTest::newRow("extension text twice") << "a.kwb.b.kwb"
                                          << "a.b";
}

void TestArchive::startupUnpackRenamesTheDump()
{
    QFETCH(QString, archiveName);
    QFETCH(QString, dumpName);
    const QString dir = Folder("startup");
    WriteBytes(dir + QLatin1Char('/') + archiveName,
               BuildArchive({Member("backupdatabase.sql", "select 1;\n")}));
    // The member backupdatabase.sql is unpacked and renamed to the dump name. Only the archive and
    // the dump remain, so the member's own name is gone.
    UnpackArchiveArgument(dir + QLatin1Char('/') + archiveName);
    QStringList expected{archiveName, dumpName};
    expected.sort();
    QCOMPARE(FilesIn(dir), expected);
    QCOMPARE(ReadBytes(dir + QLatin1Char('/') + dumpName), QByteArray("select 1;\n"));
}

void TestArchive::startupUnpackKeepsATakenName()
{
    const QString dir = Folder("startup-taken");
    WriteBytes(dir + "/b.kwb", BuildArchive({Member("backupdatabase.sql", "baru")}));
    WriteBytes(dir + "/b", "sudah ada");
    // The name b is already taken, so b keeps its content and the unpacked dump stays as
    // backupdatabase.sql.
    UnpackArchiveArgument(dir + "/b.kwb");
    QCOMPARE(ReadBytes(dir + "/b"), QByteArray("sudah ada"));
    QCOMPARE(ReadBytes(dir + "/backupdatabase.sql"), QByteArray("baru"));
}

void TestArchive::randomMutationsAreRefusedOrRead()
{
    // Seeded, so that a failure can be repeated: flipped bytes, cut tails, overwritten
    // integers, duplicated stretches. Each must be read cleanly or refused with an Exception;
    // a refused archive leaves its target folder empty.
    QRandomGenerator random(20160105);
    const QByteArray sample = SampleArchive();
    const QString target = Folder("mutations");
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = sample;
        // Each round applies one to four edits to a fresh copy of the sample.
        const int edits = 1 + random.bounded(4);
        for (int e = 0; e < edits; ++e) {
            // The position is drawn against the current size, which truncation and insertion
            // change from edit to edit.
            const int pos = random.bounded(static_cast<int>(bytes.size()));
            switch (random.bounded(5)) {
            case 0:
                bytes[pos] = static_cast<char>(bytes[pos] ^ (1 << random.bounded(8)));
                break;
            case 1:
                bytes.truncate(pos);
                break;
            case 2:
                // Overwrites four bytes with a random integer. At the very end, replace extends
                // the array instead.
                bytes.replace(pos, 4, Int32LE(static_cast<qint32>(random.generate())));
                break;
            case 3:
                // Copies up to 16 bytes from elsewhere; mid returns fewer near the end.
                bytes.insert(pos, bytes.mid(random.bounded(static_cast<int>(bytes.size())), 16));
                break;
            default:
                bytes[pos] = static_cast<char>(random.bounded(256));
                break;
            }
            // bounded needs a positive bound, so editing stops once a truncation emptied the
            // array.
            if (bytes.isEmpty()) break;
        }
        // Every 20th round, 200 of the 4000, also goes through the file-based reader.
        const bool toDisk = round % 20 == 0;
        try {
            // Any archive the check accepts may name only members that IsSafeMemberName allows.
            const QList<TArchiveMember> members = VerifyArchiveData(bytes);
            for (const TArchiveMember& m : members)
                QVERIFY(IsSafeMemberName(m.Name));
            if (toDisk) {
                WriteBytes(root + "/mutation.kwb", bytes);
                // Unpacking must yield as many members as the in-memory check reported.
                QCOMPARE(ReadArchive(root + "/mutation.kwb", target).size(), members.size());
            }
            ++accepted;
        } catch (const Exception& e) {
            QVERIFY(!e.Message().isEmpty());
            if (toDisk) {
                WriteBytes(root + "/mutation.kwb", bytes);
                QVERIFY_THROWS_EXCEPTION(Exception, ReadArchive(root + "/mutation.kwb", target));
                // A refused archive must leave nothing in the target, not even members that came
                // before the fault.
                QCOMPARE(Tree(target), QStringList());
            }
            ++refused;
        }
        if (toDisk) {
            // What a sound archive unpacked is cleared; a refused one must not have added to it.
            QDir(target).removeRecursively();
            QDir().mkpath(target);
        }
    }
    qInfo("%d mutated archives read, %d refused", accepted, refused);
    // At least one mutation must be refused, which shows the edits reach the checks; none need be
    // accepted.
    QVERIFY(refused > 0);
}

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
