/*
 * Declares the taxi screen with its bound controls and search buttons, the pointer to the menu's
 * instance, and the record PilihTaksi fills from the picked list row. Ids are QVariant so an
 * unpicked pick or an unset link stays Null; the two amounts are doubles.
 */
#pragma once
// Taxis (table taksi): fleet and plate numbers, owner, type, regular driver and the data of
// the vehicle certificate (STNK).

#include "DataDtlForm.h"

#include <QPointer>

class QToolButton;

// A picked taxi; IdTaksi is Null when nothing was picked.
struct TDataTaksi
{
    QVariant IdTaksi;
    QString NoTaksi;
    QString NoPolisi;
    QVariant IdPemilik;
    QString Pemilik;
    QVariant IdJenisTaksi;
    QString JenisTaksi;
    QVariant IdSopir;
    QString NamaSopir;
    // Read from the row with AsFloat. A fresh record, as after a cancelled pick, holds 0.
    double TargetSetoran = 0;
    double MasukTabungan = 0;
};

class TfrmDataTaksi : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataTaksi(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtKode = nullptr;
    TDBEdit* edtNoPolisi = nullptr;
    TDBEdit* edtPemilik = nullptr;
    QToolButton* btnCariPemilik = nullptr;
    TDBEdit* edtNama = nullptr;
    TDBMemo* mmoAlamat = nullptr;
    QToolButton* btnSesuaiPemilik = nullptr;
    TDBEdit* edtJenisTaksi = nullptr;
    QToolButton* btnCariJenisTaksi = nullptr;
    TDBEdit* edtKategori = nullptr;
    TDBEdit* edtMerk = nullptr;
    TDBEdit* edtModel = nullptr;
    TDBEdit* edtVariant = nullptr;
    TDBEdit* edtWarna = nullptr;
    TDBEdit* edtTahun = nullptr;
    TDBEdit* edtNoRangka = nullptr;
    TDBEdit* edtNoMesin = nullptr;
    TDBEdit* edtSopir = nullptr;
    QToolButton* btnCariSopir = nullptr;

protected:
    void qryDaftarBeforePost() override;
    void _CetakExecute() override;

private:
    void btnCariPemilikClick();
    void btnCariJenisTaksiClick();
    void btnCariSopirClick();
    void btnSesuaiPemilikClick();
};

// Tracks the menu's screen; the QPointer becomes null by itself once that window is destroyed.
extern QPointer<TfrmDataTaksi> frmDataTaksi;

void ShowDataTaksi();
bool PilihTaksi(const QString& keyword, TDataTaksi& data);
