#pragma once
// Radio brands of the taxis (table merekradio): the list with its edit panel, the show
// routine for the menu and the pick routine.

#include "DataDtlForm.h"

#include <QPointer>

// A picked radio brand; IdMerekRadio is Null when nothing was picked.
struct TDataMerekRadio
{
    QVariant IdMerekRadio;
    QString Nama;
};

class TfrmDataMerekRadio : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataMerekRadio(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
};

// The menu's screen, while it is open.
extern QPointer<TfrmDataMerekRadio> frmDataMerekRadio;

void ShowDataMerekRadio();
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihMerekRadio(const QString& keyword, TDataMerekRadio& data);
