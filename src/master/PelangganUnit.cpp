/*
 * Maintains customers with a name, an address, a kind (0 for hotel or company, 1 for personal) and
 * a photo. A radio filter above the grid narrows the list by kind. The photo label is refreshed
 * from the img column only while browsing; while editing, the take and remove buttons set the
 * field and the label themselves. A context menu action flips the current customer's kind and
 * posts it. Unlike the other lists, the show routine is written out here so that the kind filter
 * is applied after opening.
 */
#include "PelangganUnit.h"

#include "ArGuard.h"
#include "DialogService.h"
#include "PickerUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TfrmDataPelanggan> frmDataPelanggan;

namespace {
// The index of each kind is the value stored in jenis: 0 for Hotel/Perusahaan and 1 for Personal,
// both in the filter and in the edit group.
const QStringList kJenisItems = {QStringLiteral("Hotel/Perusahaan"), QStringLiteral("Personal")};
// Photos are scaled to fit this box, keeping their aspect ratio.
const QSize kFotoSize(150, 170);

// Builds one photo button with its tooltip and glyph.
QToolButton* FotoButton(const char* name, const QString& hint, int glyph, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(TfrmBase::Glyph(glyph));
    // Photos are taken with the mouse; Tab walks the text fields only.
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}
} // namespace

TfrmDataPelanggan::TfrmDataPelanggan(QObject* owner, QWidget* parent) : TfrmDataDtl(owner, parent)
{
    setObjectName("frmDataPelanggan");
    setWindowTitle(QStringLiteral("Data Pelanggan"));
    setMinimumWidth(700);
    SetListSQL(QStringLiteral("select * from pelanggan"));
    qryDaftar->SetKeyFields({QStringLiteral("idpelanggan")});
    qryDaftar->SetInsertSQL(QStringLiteral(
        "insert into pelanggan (idpelanggan, nama, alamat, jenis, img) "
        "values (:idpelanggan, :nama, :alamat, :jenis, :img)"));
    qryDaftar->SetModifySQL(QStringLiteral(
        "update pelanggan set idpelanggan=:idpelanggan, nama=:nama, alamat=:alamat, "
        "jenis=:jenis, img=:img where idpelanggan=:OLD_idpelanggan"));
    qryDaftar->SetDeleteSQL(
        QStringLiteral("delete from pelanggan where idpelanggan=:OLD_idpelanggan"));
    SetColumns({{QStringLiteral("nama"), QStringLiteral("Nama")},
                {QStringLiteral("alamat"), QStringLiteral("Alamat")}});

    // The type filter above the grid.
    rgFilterJenis = new QGroupBox(QStringLiteral("Filter Jenis Pelanggan "), pnlGrid);
    rgFilterJenis->setObjectName("rgFilterJenis");
    auto* filter = new QHBoxLayout(rgFilterJenis);
    filter->setContentsMargins(8, 2, 8, 2);
    FFilterButtons = new QButtonGroup(rgFilterJenis);
    // The button ids follow the list: 0 and 1 are the two kinds and 2 is "Semua", which shows
    // every kind.
    const QStringList items = kJenisItems + QStringList{QStringLiteral("Semua")};
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], rgFilterJenis);
        button->setObjectName(QStringLiteral("rbFilterJenis%1").arg(i));
        FFilterButtons->addButton(button, i);
        filter->addWidget(button);
    }
    filter->addStretch(1);
    // Cast as a vertical box layout so that the filter can be put above the grid's other contents.
    static_cast<QVBoxLayout*>(pnlGrid->layout())->insertWidget(0, rgFilterJenis);
    connect(FFilterButtons, &QButtonGroup::idClicked, this,
            GuardedSlot(this, [this] { rgFilterJenisClick(); }));

    edtNama = AddField<TDBEdit>(QStringLiteral("Nama"), "edtNama", "nama",
                                RequiredAs(QStringLiteral("Nama Pelanggan")));
    mmoAlamat = AddField<TDBMemo>(QStringLiteral("Alamat"), "mmoAlamat", "alamat");
    mmoAlamat->setFixedHeight(60);
    rgJenis = new TDBRadioGroup(pnlDtl);
    rgJenis->setObjectName("rgJenis");
    rgJenis->setTitle(QStringLiteral("Jenis Pelanggan "));
    rgJenis->SetDataSet(qryDaftar);
    rgJenis->SetDataField(QStringLiteral("jenis"));
    // The stored values "0" and "1" match the filter ids, so a customer shows under the filter
    // button of its own kind.
    rgJenis->SetItems(kJenisItems, {QStringLiteral("0"), QStringLiteral("1")});
    DetailLayout()->addRow(rgJenis);

    pnlFoto = new QGroupBox(QStringLiteral("[maks 60KB]"), pnlDtl);
    pnlFoto->setObjectName("pnlFoto");
    auto* foto = new QHBoxLayout(pnlFoto);
    imgFoto = new QLabel(pnlFoto);
    imgFoto->setObjectName("imgFoto");
    imgFoto->setFixedSize(kFotoSize);
    imgFoto->setAlignment(Qt::AlignCenter);
    imgFoto->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QVBoxLayout;
    btnAmbilFoto = FotoButton("btnAmbilFoto", QStringLiteral("Ambil Foto"), 23, pnlFoto);
    btnHapusFoto = FotoButton("btnHapusFoto", QStringLiteral("Hapus Foto"), 3, pnlFoto);
    buttons->addWidget(btnAmbilFoto);
    buttons->addWidget(btnHapusFoto);
    buttons->addStretch(1);
    foto->addWidget(imgFoto);
    foto->addLayout(buttons);
    foto->addStretch(1);
    DetailLayout()->addRow(pnlFoto);
    connect(btnAmbilFoto, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnAmbilFotoClick(); }));
    connect(btnHapusFoto, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnHapusFotoClick(); }));

    _Pindah = new QAction(QStringLiteral("Jadikan sebagai Personal"), this);
    _Pindah->setObjectName("_Pindah");
    _Pindah->setIcon(Glyph(21));
    addAction(_Pindah);
    connect(_Pindah, &QAction::triggered, this, GuardedSlot(this, [this] { _PindahExecute(); }));
    pmDaftar->addSeparator();
    pmDaftar->addAction(_Pindah);
    connect(pmDaftar, &QMenu::aboutToShow, this, GuardedSlot(this, [this] { pmDaftarPopup(); }));

    // A new customer is a personal one until the user says otherwise.
    const auto onNew = qryDaftar->OnNewRecord;
    qryDaftar->OnNewRecord = [onNew](TArDataSet& ds) {
        if (onNew) onNew(ds);
        // 1 is Personal.
        ds.FieldByName(QStringLiteral("jenis"))->SetValue(1);
    };

    SetTitleFromAction(QStringLiteral("_Pelanggan"));
    SetRights(mnPelanggan);
    SetReport(ReportDir + QStringLiteral("DataPelanggan.fr3"), QStringLiteral("Pelanggan"));
    // The list opens with every kind shown.
    FFilterButtons->button(fjSemua)->setChecked(true);
    SwitchEditState();
}

int TfrmDataPelanggan::FilterJenis() const
{
    // Returns -1 when no button is checked.
    return FFilterButtons->checkedId();
}

void TfrmDataPelanggan::SetFilterJenis(int item)
{
    // An id with no button leaves the checked button as it was, but the filter is still applied
    // again.
    if (QAbstractButton* button = FFilterButtons->button(item)) button->setChecked(true);
    rgFilterJenisClick();
}

void TfrmDataPelanggan::rgFilterJenisClick()
{
    const int item = FilterJenis();
    // For example, item 1 gives "jenis=1" and a filtered list, while "Semua" or -1 gives an empty
    // filter and the list unfiltered.
    FilterText = item == fjSemua || item < 0 ? QString() : QStringLiteral("jenis=%1").arg(item);
    qryDaftar->SetFilter(FilterText);
    qryDaftar->SetFiltered(!FilterText.isEmpty());
    RefreshList(2);
}

bool TfrmDataPelanggan::HasPicture() const
{
    // True when the label is showing a picture, which can be a freshly taken photo not yet posted.
    return !imgFoto->pixmap().isNull();
}

void TfrmDataPelanggan::ShowPicture(const QByteArray& bytes)
{
    QImage image;
    // Empty bytes and bytes that cannot be decoded both leave the image null, so the label is
    // cleared.
    if (!bytes.isEmpty()) image.loadFromData(bytes); // an undecodable photo shows as none
    if (image.isNull()) {
        imgFoto->clear();
        return;
    }
    // The image is scaled into 150 by 170 while keeping its proportions; for example, a 300 by 300
    // photo is shown at 150 by 150.
    imgFoto->setPixmap(QPixmap::fromImage(
        image.scaled(kFotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmDataPelanggan::dsDaftarStateChange()
{
    TfrmDataDtl::dsDaftarStateChange();
    // A new row has no photo, so the one of the previous row is cleared from the label.
    if (qryDaftar->State() == dsInsert) imgFoto->clear();
}

void TfrmDataPelanggan::dsDaftarDataChange()
{
    TfrmDataDtl::dsDaftarDataChange();
    // While editing, the label keeps the photo the user took or removed instead of reloading the
    // field.
    if (qryDaftar->State() != dsBrowse) return;
    TArField* img = qryDaftar->FindField(QStringLiteral("img"));
    // An empty list, or a list without an img column, clears the label.
    ShowPicture(img && !qryDaftar->IsEmpty() ? img->AsBytes() : QByteArray());
}

void TfrmDataPelanggan::btnAmbilFotoClick()
{
    if (!Editing()) return;
    const QString file = MessageService()->OpenFileName(
        this, QStringLiteral("Ambil Foto"), QString(),
        QStringLiteral("JPEG Image File Only (*.jpg *.jpeg)"));
    // A cancelled dialog returns an empty name and changes nothing.
    if (file.isEmpty()) return;
    QFile in(file);
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty, which the check below treats like a
    // file that is no picture.
    if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
    // A file that is no picture leaves the stored photo as it was.
    if (bytes.isEmpty() || QImage::fromData(bytes).isNull())
        ShowWarning(QStringLiteral("File %1 bukan gambar yang dapat dibaca")
                        .arg(QFileInfo(file).fileName()),
                    true);
    // The column holds 64 KB: a larger photo is scaled down, never stored cut short.
    bytes = FitImageBytes(bytes, kMaxFotoBytes);
    // The field and the label are both set here, because while editing the data-change handler
    // does not reload the picture.
    qryDaftar->FieldByName(QStringLiteral("img"))->SetValue(bytes);
    ShowPicture(bytes);
}

void TfrmDataPelanggan::btnHapusFotoClick()
{
    if (!Editing()) return;
    // The photo becomes Null in the row, and the label is cleared at once for the same reason as
    // when taking a photo.
    qryDaftar->FieldByName(QStringLiteral("img"))->Clear();
    imgFoto->clear();
}

void TfrmDataPelanggan::pmDaftarPopup()
{
    // Only a current row whose jenis is 0 counts as hotel; an empty or closed list falls through
    // to the other caption.
    const bool hotel = qryDaftar->Active() && !qryDaftar->IsEmpty() &&
                       qryDaftar->FieldByName(QStringLiteral("jenis"))->AsInteger() == 0;
    // The caption offers the kind the row would become: a hotel row offers Personal, and any other
    // row offers Hotel.
    _Pindah->setText(hotel ? QStringLiteral("Jadikan sebagai Personal")
                           : QStringLiteral("Jadikan sebagai Hotel"));
}

void TfrmDataPelanggan::_PindahExecute()
{
    // With no current row there is nothing to flip.
    if (!qryDaftar->Active() || qryDaftar->IsEmpty()) return;
    // A row that is only being browsed is put into edit first; a row already being edited keeps
    // its other pending changes, and they are posted with the flip.
    if (!Editing()) qryDaftar->Edit();
    TArField* jenis = qryDaftar->FieldByName(QStringLiteral("jenis"));
    // Any non-zero kind becomes 0, and 0 becomes 1; for example, a Personal row (1) becomes
    // Hotel/Perusahaan (0).
    jenis->SetValue(jenis->AsInteger() != 0 ? 0 : 1);
    PostList();
}

void ShowDataPelanggan()
{
    // The menu's right is checked before anything is opened.
    CheckRight(mnPelanggan, {haStatus});
    // A screen that is still open is brought forward instead of a second one being created.
    if (frmDataPelanggan && IsFormOpen(QStringLiteral("TfrmDataPelanggan"), qApp)) {
        frmDataPelanggan->ShowMdi();
        return;
    }
    frmDataPelanggan = new TfrmDataPelanggan(qApp);
    // A new screen opens maximized.
    frmDataPelanggan->SetWindowStateSafe(Qt::WindowMaximized);
    frmDataPelanggan->ShowMdi();
    // The type filter opens the list at its first row.
    frmDataPelanggan->SetFilterJenis(frmDataPelanggan->FilterJenis());
}

bool PilihPelanggan(const QString& keyword, TDataPelanggan& data)
{
    data = TDataPelanggan();
    // Reset first, so a cancelled pick returns false with IdPelanggan Null.
    return PickData<TfrmDataPelanggan>(mnPelanggan, keyword, [&data](TfrmDataPelanggan& form) {
        const TArDataSet* ds = form.qryDaftar;
        data.IdPelanggan = ds->FieldByName(QStringLiteral("idpelanggan"))->Value();
        data.Nama = ds->FieldByName(QStringLiteral("nama"))->AsString();
        data.Alamat = ds->FieldByName(QStringLiteral("alamat"))->AsString();
        // The kind is narrowed to the record's 16-bit field; the stored values are 0 and 1.
        data.Jenis = qint16(ds->FieldByName(QStringLiteral("jenis"))->AsInteger());
    });
}

// Opened from the action named _Pelanggan.
REGISTER_SCREEN("_Pelanggan", ShowDataPelanggan);
