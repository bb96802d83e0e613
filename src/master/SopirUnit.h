#pragma once
// Drivers (table sopir) with their type, photo and inactive flag; the driver list printout
// and, for the current driver, the ID card and the KPP card.

#include "DataDtlForm.h"

#include <QPointer>

class QToolButton;
class TPhotoBox;

// A picked driver; IdSopir is Null when nothing was picked.
struct TDataSopir
{
    QVariant IdSopir;
    QString NoSopir;
    QString Nama;
    QString NoSIM;
    QVariant IdJenisSopir;
    QString JenisSopir;
    bool NonAktif = false;
};

class TfrmDataSopir : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataSopir(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtKode = nullptr;
    TDBEdit* edtNama = nullptr;
    TDBMemo* mmoAlamat = nullptr;
    TDBEdit* edtTptLahir = nullptr;
    TDBEdit* edtTglLahir = nullptr;
    TDBComboBox* cbxJnsKelamin = nullptr;
    TDBComboBox* cbxGolDarah = nullptr;
    TDBEdit* edtNoTelp = nullptr;
    TDBEdit* edtNoSIM = nullptr;
    TDBEdit* edtJenisSopir = nullptr;
    QToolButton* btnCariJenisSopir = nullptr;
    TDBCheckBox* chkNonAktif = nullptr;
    TPhotoBox* imgFoto = nullptr;

    QAction* _CetakID = nullptr;
    QAction* _LayoutID = nullptr;
    QAction* _CetakKPP = nullptr;
    QAction* _LayoutKPP = nullptr;

protected:
    void dsDaftarDataChange() override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* AddCardAction(const QString& name, const QString& caption, int glyph, int kind,
                           int mode);
    void btnCariJenisSopirClick();
    void UpdateCardActions();
};

extern QPointer<TfrmDataSopir> frmDataSopir;

void ShowDataSopir();
bool PilihSopir(const QString& keyword, TDataSopir& data);

// Kinds and modes of the driver cards.
enum NDriverCard
{
    dcIDCard = 1,
    dcKPP = 2
};
// Mode 0 preview, 1 print without a dialog, 2 the template designer. Runs on the stored row
// of the driver; a driver that is gone gives "Data tidak ditemukan".
void PrintDriverCard(int kind, const QVariant& key, int mode);
