/*
 * Converts picture files and decoded images into stored JPEG bytes that fit a byte limit, decodes
 * stored bytes back into pictures, and shows one dataset BLOB field as a framed picture with two
 * buttons. PhotoBytesFromFile decodes the file before anything else, then either keeps a fitting
 * JPEG's own bytes or passes the decoded image to PhotoBytesFromImage, which flattens, scales and
 * re-encodes it until it fits. TPhotoBox redraws through ShowField whenever the bound dataset
 * signals a change: ShowField decodes the current row's field into FShown, and Paint scales FShown
 * to the label. Loading and clearing write the field only while the dataset is editing or
 * inserting.
 */
#include "PhotoUnit.h"

#include "ArDataSet.h"
#include "ArGuard.h"
#include "BaseForm.h"
#include "CommonUnit.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Writes the image as JPEG into an in-memory buffer at the given quality; an empty array means the
// writer failed, and the caller treats that as not fitting.
QByteArray EncodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes;
}

// Tests for the JPEG start-of-image marker followed by another marker byte; an array of fewer than
// four bytes is never taken as JPEG.
bool IsJpeg(const QByteArray& bytes)
{
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 &&
           uchar(bytes[2]) == 0xFF;
}
} // namespace

QByteArray PhotoBytesFromImage(const QImage& source, qsizetype maxBytes)
{
    // A null source can be neither drawn nor encoded, so it is refused with a user message before
    // any work is done.
    if (source.isNull()) throw Exception(QStringLiteral("Gambar kosong tidak dapat disimpan"));
    // JPEG has no transparency: a transparent picture goes onto white, not black.
    QImage image(source.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, source);
    }
    // A camera's photo is far larger than a card or the panel can show; start near their
    // size, then trade quality and size until the bytes fit.
    if (image.width() > 800 || image.height() > 800)
        image = image.scaled(800, 800, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Each round tries the four qualities from best to worst and returns the first encoding that
    // fits; only when none fits does the picture shrink to four fifths on each side. Example:
    // 800×600 fails at every quality, so it becomes 640×480, then 512×384, and so on.
    for (int round = 0; round < 40; ++round) {
        for (int quality : {90, 80, 70, 60}) {
            const QByteArray bytes = EncodeJpeg(image, quality);
            if (!bytes.isEmpty() && bytes.size() <= maxBytes) return bytes;
        }
        // Stops once a side is 16 pixels or less, so the loop ends long before the picture
        // vanishes, even when the 40 rounds are not used up.
        if (image.width() <= 16 || image.height() <= 16) break;
        // Integer arithmetic rounds down, so a side of 17 becomes 13.
        image = image.scaled(image.width() * 4 / 5, image.height() * 4 / 5, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    // Reached only when no size and quality fitted; the caller gets an exception rather than bytes
    // cut short.
    throw Exception(QStringLiteral("Gambar tidak dapat diperkecil sampai %1 byte").arg(maxBytes));
}

QByteArray PhotoBytesFromFile(const QString& fileName, qsizetype maxBytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File %1 tidak dapat dibaca: %2")
                            .arg(QFileInfo(fileName).fileName(), file.errorString()));
    // The file is read once, so that the same bytes can be decoded and, when they are a fitting
    // JPEG, returned unchanged.
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the image's metadata, so a camera photo is upright before
    // it is re-encoded.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // Decoding comes before any size check, so a file that is not a picture is refused even when
    // it is small.
    if (image.isNull())
        throw Exception(QStringLiteral("File %1 bukan gambar yang dapat dibaca (%2).\n"
                                       "Foto tidak diubah.")
                            .arg(QFileInfo(fileName).fileName(), reader.errorString()));
    // A JPEG that fits is kept exactly as the camera wrote it.
    if (IsJpeg(bytes) && bytes.size() <= maxBytes) return bytes;
    // A non-JPEG file, or a JPEG over the limit, is re-encoded from the decoded picture.
    return PhotoBytesFromImage(image, maxBytes);
}

QImage PhotoImage(const QByteArray& bytes)
{
    // Empty bytes give a null image at once; a failed loadFromData also leaves it null, so callers
    // test isNull for both cases.
    if (bytes.isEmpty()) return {};
    QImage image;
    image.loadFromData(bytes);
    return image;
}

QString PhotoFileFilter()
{
    // The first entry lists only JPEG files; the second adds PNG and BMP, which PhotoBytesFromFile
    // converts to JPEG.
    return QStringLiteral("JPEG Image File Only (*.jpg *.jpeg);;"
                          "Semua gambar (*.jpg *.jpeg *.png *.bmp)");
}

// ---------------------------------------------------------------- TPhotoBox

TPhotoBox::TPhotoBox(QWidget* parent) : QFrame(parent)
{
    setObjectName("pnlFotoBox");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgFoto = new QLabel(this);
    imgFoto->setObjectName("imgFoto");
    imgFoto->setFrameShape(QFrame::StyledPanel);
    imgFoto->setAlignment(Qt::AlignCenter);
    // The label's minimum height is the least picture height; sizeHint adds the difference up to
    // the usual height.
    imgFoto->setMinimumSize(120, kPhotoLeast);
    imgFoto->setSizePolicy(QSizePolicy::Ignored,
                           QSizePolicy::Ignored); // the picture never grows it
    layout->addWidget(imgFoto, 1);
    // The hint label is laid out inside the picture label and is shown by Paint only when there is
    // no picture, so it takes the picture's place.
    pnlFoto = new QLabel(QStringLiteral("[maks 60KB]"), imgFoto);
    pnlFoto->setObjectName("pnlFoto");
    pnlFoto->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(imgFoto);
    inner->addWidget(pnlFoto);

    auto* buttons = new QHBoxLayout;
    btnAmbilFoto = new QToolButton(this);
    btnAmbilFoto->setObjectName("btnAmbilFoto");
    btnAmbilFoto->setText(QStringLiteral("Ambil Foto"));
    btnAmbilFoto->setIcon(TfrmBase::Glyph(23));
    btnAmbilFoto->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnHapusFoto = new QToolButton(this);
    btnHapusFoto->setObjectName("btnHapusFoto");
    btnHapusFoto->setToolTip(QStringLiteral("Hapus Foto"));
    btnHapusFoto->setIcon(TfrmBase::Glyph(3));
    for (QToolButton* button : {btnAmbilFoto, btnHapusFoto})
        button->setFocusPolicy(Qt::NoFocus); // outside the tab order
    buttons->addStretch(1);
    buttons->addWidget(btnAmbilFoto);
    buttons->addWidget(btnHapusFoto);
    layout->addLayout(buttons);
    connect(btnAmbilFoto, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { LoadFromDialog(); }));
    connect(btnHapusFoto, &QToolButton::clicked, this, GuardedSlot(this, [this] { ClearPhoto(); }));
}

QSize TPhotoBox::sizeHint() const
{
    // The picture asks for its usual height but gives way on a low screen, before the
    // panel has to scroll.
    const QSize least = QFrame::sizeHint();
    // Example: when the frame's own hint is 130 high, this returns 130 + 150 - 90 = 190, while the
    // minimum stays at the smaller height.
    return {least.width(), least.height() + kPhotoUsual - kPhotoLeast};
}

void TPhotoBox::SetDataSet(TArDataSet* dataSet, const QString& fieldName)
{
    FDataSet = dataSet;
    FFieldName = fieldName;
    // Row moves, value edits, state changes and row-set changes each redraw the picture from the
    // field.
    for (auto signal : {&TArDataSet::CurrentChanged, &TArDataSet::DataChanged,
                        &TArDataSet::StateChanged, &TArDataSet::RowsChanged})
        connect(dataSet, signal, this, GuardedSlot(this, [this] { ShowField(); }));
}

void TPhotoBox::ShowField()
{
    // Cleared first, so an inactive or empty dataset, a missing field or a Null value all end with
    // the hint shown.
    FShown = QImage();
    if (FDataSet && FDataSet->Active() && !FDataSet->IsEmpty())
        if (TArField* field = FDataSet->FindField(FFieldName); field && !field->IsNull())
            FShown = PhotoImage(field->AsBytes());
    Paint();
}

void TPhotoBox::LoadFromDialog()
{
    // The field is written only in edit or insert state; in any other state the click does
    // nothing.
    if (!FDataSet || (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert)) return;
    const QString fileName = MessageService()->OpenFileName(window(), QStringLiteral("Ambil Foto"),
                                                            QString(), PhotoFileFilter());
    if (fileName.isEmpty()) return;
    QByteArray bytes;
    try {
        bytes = PhotoBytesFromFile(fileName);
    } catch (const Exception& e) {
        // A refused file shows the message and returns before the field is touched.
        ShowWarning(e.Message());
        return;
    }
    FDataSet->FieldByName(FFieldName)->SetValue(bytes);
    ShowField();
}

void TPhotoBox::ClearPhoto()
{
    if (!FDataSet || (FDataSet->State() != dsEdit && FDataSet->State() != dsInsert)) return;
    FDataSet->FieldByName(FFieldName)->Clear();
    ShowField();
}

void TPhotoBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The shown pixmap is a copy scaled to the old size, so it is rescaled on every resize.
    Paint();
}

void TPhotoBox::Paint()
{
    pnlFoto->setVisible(FShown.isNull());
    if (FShown.isNull()) {
        imgFoto->setPixmap(QPixmap());
        return;
    }
    // contentsRect leaves out the styled frame, so the scaled picture fits inside the border.
    const QSize room = imgFoto->contentsRect().size();
    imgFoto->setPixmap(
        QPixmap::fromImage(FShown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
