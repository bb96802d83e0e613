// The stored form of photos and the logo: what fits is kept, what does not is scaled down
// and re-encoded until it fits, never cut; what is no picture is refused with its name.

#include "ArExceptions.h"
#include "FormsTestMain.h"
#include "PhotoUnit.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

namespace {
// Builds a picture that compresses badly and is the same on every call. Each pixel advances a
// linear congruential generator seeded with 7. Red takes the seed's top byte, green its next byte,
// and blue is x modulo 256. With alpha set, the left half (x < width / 2) is fully transparent and
// the rest is opaque.
QImage Detailed(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba(int(seed >> 24), int(seed >> 16) & 0xFF, x & 0xFF,
                                       alpha && x < width / 2 ? 0 : 255));
        }
    return image;
}
} // namespace

class TestPhotoUnit : public QObject
{
    Q_OBJECT
private slots:
    void fitsEveryLimit_data();
    void fitsEveryLimit();
    void transparentGoesOnWhite();
    void notAPicture();
    void storedBytesShown();
};

void TestPhotoUnit::fitsEveryLimit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("limit");
    QTest::newRow("photo, column size") << 1200 << 1600 << int(kMaxPhotoBytes);
    QTest::newRow("wide banner") << 3000 << 400 << int(kMaxPhotoBytes);
    // At 4000 bytes an 800 by 800 noisy picture must be scaled down over many steps, which tests
    // that the shrinking loop ends under a small limit.
    QTest::newRow("tight limit") << 800 << 800 << 4000;
    // A 40 by 50 picture already fits, so this row checks that a small picture also comes back as
    // a JPEG with its shape.
    QTest::newRow("small picture") << 40 << 50 << int(kMaxPhotoBytes);
}

void TestPhotoUnit::fitsEveryLimit()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, limit);
    const QByteArray bytes = PhotoBytesFromImage(Detailed(width, height), limit);
    // The limit is a hard upper bound: the bytes must fit, and the picture must still decode.
    QVERIFY(bytes.size() <= limit);
    const QImage back = PhotoImage(bytes);
    QVERIFY(!back.isNull());
    // Every stored picture, also one that already fit, must be re-encoded as JPEG, whose data
    // begins with the start-of-image marker.
    QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
    // The aspect ratio must survive the scaling within 0.05. For the 3000 by 400 banner the ratio
    // is 7.5, so 750 by 100 passes while 750 by 110 (about 6.8) fails.
    QVERIFY(qAbs(double(back.width()) / back.height() - double(width) / height) < 0.05);
}

void TestPhotoUnit::transparentGoesOnWhite()
{
    // Uses the default limit, so only the flattening of transparency is under test here.
    const QImage back = PhotoImage(PhotoBytesFromImage(Detailed(64, 64, true)));
    // Pixel (2, 2) lies in the transparent left half, so once it is put on white its lightness
    // must be near the 255 maximum.
    const QColor corner = back.pixelColor(2, 2);
    QVERIFY2(corner.lightness() > 240, qPrintable(corner.name()));
}

void TestPhotoUnit::notAPicture()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("surat.jpg");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("%PDF-1.4 bukan foto");
    out.close();
    // Covers two failures: a file under a picture name whose bytes are not a picture, and a name
    // that does not exist. Both must throw an Exception whose message carries the file's name.
    for (const QString& name : {file, dir.filePath("tidak-ada.jpg")}) {
        try {
            PhotoBytesFromFile(name);
            QFAIL("accepted");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QFileInfo(name).fileName()), qPrintable(e.Message()));
        }
    }
}

void TestPhotoUnit::storedBytesShown()
{
    // Empty or damaged stored bytes must give a null image rather than throw, so a screen can show
    // nothing.
    QVERIFY(PhotoImage(QByteArray()).isNull());
    QVERIFY(PhotoImage("\xFF\xD8\xFF\xE0 rusak").isNull());
}

SORVANA_FORMS_TEST_MAIN(TestPhotoUnit)
#include "tst_photounit.moc"
