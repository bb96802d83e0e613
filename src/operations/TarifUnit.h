#pragma once
// The read-only tariff list: every cell of the matrix (also those without a fare yet),
// filtered by zone, with the button that opens the matrix editor.

#include "DataForm.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

class TfrmDataTarif : public TfrmData
{
    Q_OBJECT
public:
    explicit TfrmDataTarif(QObject* owner = nullptr, QWidget* parent = nullptr);

    QGroupBox* grpZona = nullptr;
    QCheckBox* chkSemuaZona = nullptr;
    QLineEdit* edtZona = nullptr;
    QToolButton* btnCariZona = nullptr;
    QPushButton* btnSettingTarif = nullptr;
    QPushButton* btnCetak1 = nullptr;
    QAction* _Filter = nullptr;

    // Reloads the list for the zone filter, keeping the current row.
    void FilterExecute();

private:
    void btnCariZonaClick();
    void chkSemuaZonaClick();
};

extern QPointer<TfrmDataTarif> frmDataTarif;

// Opens the list (access right of menu 13), rebuilding the matrix cells first.
void ShowDataTarif();
