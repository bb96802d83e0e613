#pragma once
// Destinations (table tujuan), each in one zone. Beside the edit panel the screen has a zone
// filter that narrows the list on the server; its printout is ordered by zone, then name.

#include "DataDtlForm.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

// A picked destination; IdTujuan is Null when nothing was picked.
struct TDataTujuan
{
    QVariant IdTujuan;
    QString NamaTujuan;
    QString IdZona; // the zone's key as text, empty without a zone
    QString NamaZona;
};

class TfrmDataTujuan : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataTujuan(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
    TDBEdit* edtZona = nullptr; // the zone's name, filled by the zone search
    QToolButton* btnCariZona = nullptr;

    QGroupBox* grpZona = nullptr;
    QCheckBox* chkSemuaZona = nullptr;
    QLineEdit* edtFilterzona = nullptr; // the filter's zone, its key kept beside the name
    QToolButton* btnFilterZona = nullptr;
    QAction* _Filter = nullptr;

protected:
    void qryDaftarBeforePost() override;
    void _CetakExecute() override;

private:
    void btnCariZonaClick();
    void btnFilterZonaClick();
    void chkSemuaZonaClick();
    void _FilterExecute();
};

// The menu's screen, while it is open.
extern QPointer<TfrmDataTujuan> frmDataTujuan;

void ShowDataTujuan();
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihTujuan(const QString& keyword, TDataTujuan& data);
