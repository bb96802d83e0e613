#pragma once
// Taxi colours (table warna): the list with its edit panel, the show routine for the menu and
// the pick routine.

#include "DataDtlForm.h"

#include <QPointer>

// A picked colour; IdWarna is Null when nothing was picked.
struct TDataWarna
{
    QVariant IdWarna;
    QString Nama;
};

class TfrmDataWarna : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataWarna(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
};

// The menu's screen, while it is open.
extern QPointer<TfrmDataWarna> frmDataWarna;

void ShowDataWarna();
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihWarna(const QString& keyword, TDataWarna& data);
