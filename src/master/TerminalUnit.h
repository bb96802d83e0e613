#pragma once
// The counters where hires are sold (table terminal). Opened from the main menu as an MDI
// child, or from the program settings as a smaller modal window; picked by the settings
// screen, the shift change and the report filters.

#include "DataDtlForm.h"

#include <QPointer>

// A picked terminal; IdTerminal is Null when nothing was picked.
struct TDataTerminal
{
    QVariant IdTerminal;
    QString Nama;
};

class TfrmDataTerminal : public TfrmDataDtl
{
    Q_OBJECT
public:
    explicit TfrmDataTerminal(QObject* owner = nullptr, QWidget* parent = nullptr);

    TDBEdit* edtNama = nullptr;
};

// The menu's screen, while it is open.
extern QPointer<TfrmDataTerminal> frmDataTerminal;

// Mode 1: the main menu's screen (maximised MDI child, opened once). Any other mode: a modal
// window two thirds of the screen's usual size, for the program settings, which read their
// terminal list again afterwards.
void ShowDataTerminal(int mode = 1);
// True and the record filled when a row was picked; the record's key is Null otherwise.
bool PilihTerminal(const QString& keyword, TDataTerminal& data);
