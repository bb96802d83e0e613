#pragma once
// Hire customers (table pelanggan): name, address, photo and type, hotel/company (0) or
// personal (1). A type filter sits above the list and the grid's popup switches a customer's
// type. The hire entry picks its customer here.

#include "DataDtlForm.h"

#include <QPointer>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QToolButton;

// A picked customer; IdPelanggan is Null when nothing was picked.
struct TDataPelanggan
{
    QVariant IdPelanggan;
    QString Nama;
    QString Alamat;
    qint16 Jenis = 0;
};

class TfrmDataPelanggan : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataPelanggan(QObject* owner = nullptr, QWidget* parent = nullptr);

    // Items of the type filter, in their order.
    enum TFilterJenis
    {
        fjHotel = 0,
        fjPersonal = 1,
        fjSemua = 2
    };

    QGroupBox* rgFilterJenis = nullptr;
    TDBEdit* edtNama = nullptr;
    TDBMemo* mmoAlamat = nullptr;
    TDBRadioGroup* rgJenis = nullptr;
    QGroupBox* pnlFoto = nullptr;
    QLabel* imgFoto = nullptr;
    QToolButton* btnAmbilFoto = nullptr;
    QToolButton* btnHapusFoto = nullptr;
    QAction* _Pindah = nullptr;

    int FilterJenis() const;
    // Chooses an item of the type filter and applies it (the list opens at its first row).
    void SetFilterJenis(int item);
    // The photo shown in the panel; empty when there is none.
    bool HasPicture() const;

protected:
    void dsDaftarStateChange() override;
    void dsDaftarDataChange() override;

private:
    void rgFilterJenisClick();
    void btnAmbilFotoClick();
    void btnHapusFotoClick();
    void _PindahExecute();
    void pmDaftarPopup();
    void ShowPicture(const QByteArray& bytes);

    QButtonGroup* FFilterButtons = nullptr;
};

// The largest photo the img column holds.
inline constexpr int kMaxFotoBytes = 65535;

// The menu's screen, while it is open.
extern QPointer<TfrmDataPelanggan> frmDataPelanggan;

void ShowDataPelanggan();
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihPelanggan(const QString& keyword, TDataPelanggan& data);
