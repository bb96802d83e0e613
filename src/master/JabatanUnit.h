#pragma once
// Positions of employees (table jabatan): the list with its edit panel, the show routine
// for the menu and the pick routine for the employees screen.

#include "DataDtlForm.h"

#include <QPointer>

// A picked position; IdJabatan is Null when nothing was picked.
struct TDataJabatan
{
    QVariant IdJabatan;
    QString Nama;
};

class TfrmDataJabatan : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataJabatan(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
};

// The menu's screen, while it is open.
extern QPointer<TfrmDataJabatan> frmDataJabatan;

void ShowDataJabatan();
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihJabatan(const QString& keyword, TDataJabatan& data);
