#pragma once
// Tariff zones (table zona): the list with its edit panel, the show routine for the menu and
// the pick routine for the destinations screen and the tariffs.

#include "DataDtlForm.h"

#include <QPointer>

// A picked zone; IdZona is Null when nothing was picked.
struct TDataZona
{
    QVariant IdZona;
    QString Nama;
};

class TfrmDataZona : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataZona(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
};

// The menu's screen, while it is open.
extern QPointer<TfrmDataZona> frmDataZona;

void ShowDataZona();
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihZona(const QString& keyword, TDataZona& data);
