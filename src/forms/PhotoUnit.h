#pragma once
// Photos of people and the company logo: stored in the database as JPEG bytes in a BLOB
// column of at most 65,535 bytes. A picture chosen from a file is decoded first (so a corrupt
// or non-image file is refused before anything changes) and, when its bytes do not fit, is
// re-encoded and scaled down until they do: a photo is never stored cut short.
//
// TPhotoBox is the panel's picture with its two buttons ("Ambil Foto" and the clear button),
// bound to one BLOB field of a dataset.

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>

class QLabel;
class QToolButton;
class TArDataSet;

// The BLOB column's capacity.
inline constexpr qsizetype kMaxPhotoBytes = 65535;

// The stored form of a picture file: the file's own bytes when it is a JPEG that fits,
// otherwise the decoded picture as JPEG, scaled down until it fits maxBytes. Throws
// EUserError with a message for the user when the file cannot be read or is not a picture.
QByteArray PhotoBytesFromFile(const QString& fileName, qsizetype maxBytes = kMaxPhotoBytes);
// The same for a picture already decoded.
QByteArray PhotoBytesFromImage(const QImage& image, qsizetype maxBytes = kMaxPhotoBytes);
// The picture of stored bytes; a null image when they are empty or cannot be decoded.
QImage PhotoImage(const QByteArray& bytes);

// The open-picture dialog's filter.
QString PhotoFileFilter();

class TPhotoBox : public QFrame
{
    Q_OBJECT
public:
    explicit TPhotoBox(QWidget* parent = nullptr);

    void SetDataSet(TArDataSet* dataSet, const QString& fieldName);
    // Shows the field of the current row (cleared when empty or undecodable).
    void ShowField();
    // "Ambil Foto": the dialog, then the chosen picture into the field (the dataset must be
    // editing). A refused file leaves the field as it was.
    void LoadFromDialog();
    // The clear button: Null into the field.
    void ClearPhoto();
    bool HasPicture() const { return !FShown.isNull(); }
    QImage ShownImage() const { return FShown; }
    QSize sizeHint() const override;

    // Heights of the picture: as it is shown where there is room, and the least it shrinks to.
    static constexpr int kPhotoUsual = 150;
    static constexpr int kPhotoLeast = 90;

    QLabel* pnlFoto = nullptr; // the hint under the picture
    QLabel* imgFoto = nullptr;
    QToolButton* btnAmbilFoto = nullptr;
    QToolButton* btnHapusFoto = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Paint();
    QPointer<TArDataSet> FDataSet;
    QString FFieldName;
    QImage FShown;
};
