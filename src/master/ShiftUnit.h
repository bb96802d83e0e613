#pragma once
// The cashier shifts of the working day (table shift): name, start time and length. Both
// times are edited through time pickers; picked by the shift change and the reports.

#include "DataDtlForm.h"

#include <QPointer>

// A picked shift; IdShift is Null when nothing was picked.
struct TDataShift
{
    QVariant IdShift;
    QString Nama;
};

class TfrmDataShift : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataShift(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
    TDBEdit* edtMasuk = nullptr;
    TDBEdit* edtLama = nullptr;
    TDBEdit* edtIdShift = nullptr; // kept in the panel, never shown
};

// The menu's screen, while it is open.
extern QPointer<TfrmDataShift> frmDataShift;

void ShowDataShift();
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihShift(const QString& keyword, TDataShift& data);
