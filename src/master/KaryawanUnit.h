#pragma once
// Employees of the operator (table karyawan) with their position and photo.

#include "DataDtlForm.h"

#include <QPointer>

class QToolButton;
class TPhotoBox;

// A picked employee; IdKaryawan is Null when nothing was picked.
struct TDataKaryawan
{
    QVariant IdKaryawan;
    QString NIK;
    QString Nama;
    QVariant IdJabatan;
    QString Jabatan;
};

class TfrmDataKaryawan : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataKaryawan(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtKode = nullptr;
    TDBEdit* edtNama = nullptr;
    TDBMemo* mmoAlamat = nullptr;
    TDBEdit* edtTptLahir = nullptr;
    TDBEdit* edtTglLahir = nullptr;
    TDBComboBox* cbxJnsKelamin = nullptr;
    TDBComboBox* cbxGolDarah = nullptr;
    TDBEdit* edtNoTelp = nullptr;
    TDBEdit* edtNoKTP = nullptr;
    TDBEdit* edtJabatan = nullptr;
    QToolButton* btnCariJabatan = nullptr;
    TPhotoBox* imgFoto = nullptr;

private:
    void btnCariJabatanClick();
};

extern QPointer<TfrmDataKaryawan> frmDataKaryawan;

void ShowDataKaryawan();
bool PilihKaryawan(const QString& keyword, TDataKaryawan& data);
