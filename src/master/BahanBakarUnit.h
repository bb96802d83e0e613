#pragma once
// Fuels with their price per litre (table bahanbakar).

#include "DataDtlForm.h"

#include <QPointer>

// A picked fuel; IdBahanBakar is Null when nothing was picked.
struct TDataBahanBakar
{
    QVariant IdBahanBakar;
    QString Nama;
    double HargaPerLiter = 0;
};

class TfrmDataBahanBakar : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataBahanBakar(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
    TDBEdit* edtHarga = nullptr;

protected:
    void qryDaftarBeforePost() override;
};

extern QPointer<TfrmDataBahanBakar> frmDataBahanBakar;

void ShowDataBahanBakar();
bool PilihBahanBakar(const QString& keyword, TDataBahanBakar& data);
