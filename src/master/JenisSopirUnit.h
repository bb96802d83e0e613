#pragma once
// Driver types (table jenissopir): reached only through its picker from the drivers screen,
// and kept under the drivers menu's rights.

#include "DataDtlForm.h"

#include <QPointer>

// A picked driver type; IdJenisSopir is Null when nothing was picked.
struct TDataJenisSopir
{
    QVariant IdJenisSopir;
    QString Nama;
};

class TfrmDataJenisSopir : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataJenisSopir(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
};

bool PilihJenisSopir(const QString& keyword, TDataJenisSopir& data);
