#pragma once
// The parties that share a hire's fare after the fuel cost (table pembagian): name,
// percentage and a fixed amount in rupiah. Printed, never picked.

#include "DataDtlForm.h"

#include <QPointer>

class TfrmDataPembagian : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataPembagian(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
    TDBEdit* edtPersentase = nullptr; // followed by "%"
    TDBEdit* edtRupiah = nullptr;     // preceded by "Rp"

protected:
    void qryDaftarBeforePost() override;
};

// Display formats of the two numbers: decimals only where the value has them.
inline const QString kPersentaseFormat = QStringLiteral("0.##");
inline const QString kRupiahFormat = QStringLiteral(",0.####");
inline const QString kPersentaseRangeText = QStringLiteral("Persentase harus antara 0 dan 99,99");

// The menu's screen, while it is open.
extern QPointer<TfrmDataPembagian> frmDataPembagian;

void ShowDataPembagian();
