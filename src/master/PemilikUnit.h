#pragma once
// Owners of the taxis, members of the cooperative (table pemilik).

#include "DataDtlForm.h"

#include <QPointer>

// A picked owner; IdPemilik is Null when nothing was picked.
struct TDataPemilik
{
    QVariant IdPemilik;
    QString NoAnggota;
    QString Nama;
    QString Alamat;
};

class TfrmDataPemilik : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataPemilik(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtKode = nullptr;
    TDBEdit* edtNama = nullptr;
    TDBMemo* mmoAlamat = nullptr;
    TDBEdit* edtTptLahir = nullptr;
    TDBEdit* edtTglLahir = nullptr;
    TDBComboBox* cbxJnsKelamin = nullptr;
    TDBComboBox* cbxGolDarah = nullptr;
    TDBEdit* edtNoTelp = nullptr;
    TDBEdit* edtNoKTP = nullptr;
    TDBEdit* edtPekerjaan = nullptr;

};

extern QPointer<TfrmDataPemilik> frmDataPemilik;

void ShowDataPemilik();
bool PilihPemilik(const QString& keyword, TDataPemilik& data);
