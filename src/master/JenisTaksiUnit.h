#pragma once
// Taxi types (table jenistaksi): make, model, variant, category, colour and fuel.

#include "DataDtlForm.h"

#include <QPointer>

class QToolButton;

// A picked taxi type; IdJenisTaksi is Null when nothing was picked.
struct TDataJenisTaksi
{
    QVariant IdJenisTaksi;
    QString Nama;
    QString Kategori;
    QString Warna;
    QString Merk;
    QString Model;
    QString Variant;
    QVariant IdBahanBakar;
    QString NamaBahanBakar;
};

class TfrmDataJenisTaksi : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataJenisTaksi(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
    TDBEdit* edtKategori = nullptr;
    TDBEdit* edtWarna = nullptr;
    TDBEdit* edtMerk = nullptr;
    TDBEdit* edtModel = nullptr;
    TDBEdit* edtVariant = nullptr;
    TDBEdit* edtBahanBakar = nullptr;
    QToolButton* btnCariBahanBakar = nullptr;

protected:
    void qryDaftarBeforePost() override;

private:
    void btnCariBahanBakarClick();
};

extern QPointer<TfrmDataJenisTaksi> frmDataJenisTaksi;

void ShowDataJenisTaksi();
bool PilihJenisTaksi(const QString& keyword, TDataJenisTaksi& data);
