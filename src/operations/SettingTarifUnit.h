#pragma once
// The tariff matrix editor: every cell of zone x taxi type x destination with its fare and
// fuel need, loaded for a zone and/or a taxi type and written back whole with one
// insert-or-update. Also the zone and taxi-type picks the tariff screens share.

#include "TarifMatrix.h"
#include "TransaksiForm.h"

#include <QPointer>
#include <functional>

class QGroupBox;
class QLineEdit;
class QToolButton;
class TArDBGrid;
class TArDataSet;

// A pick of the tariff screens: true and the key and name of the picked row. They open a
// list of the table; the master screens' pick routines can be put in their place.
using TPickRoutine = std::function<bool(QVariant& key, QString& name)>;
extern TPickRoutine PickZona;
extern TPickRoutine PickJenisTaksi;

class TfrmSettingTarif : public TfrmTransaksi
{
    Q_OBJECT
public:
    explicit TfrmSettingTarif(QObject* owner = nullptr, QWidget* parent = nullptr);

    QGroupBox* grpData = nullptr;
    QLineEdit* edtZona = nullptr;
    QToolButton* btnCariZona = nullptr;
    QLineEdit* edtJenisTaksi = nullptr;
    QToolButton* btnCariJenisTaksi = nullptr;
    QPushButton* btnLoad = nullptr;
    TArDBGrid* dbgDaftar = nullptr;
    TArDataSet* qryTarif = nullptr; // the grid's rows, edited in memory

    // "Load": the cells of the picked zone and/or taxi type.
    void OnLoad() override;
    void btnSimpanClick() override;
    void btnBatalClick() override;

    // The statement "Load" runs for the fields as they are.
    // The statement that writes the grid (empty for an empty grid).
    QList<TTarifRow> Rows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool KeyPreview(QWidget* focus, QKeyEvent* event) override;

private:
    void btnCariZonaClick();
    void btnCariJenisTaksiClick();
    bool GridTab();
    void ClearGrid();
};

// Opens the editor modally (access right of menu 13). The callback is kept for the opener
// but the editor never runs it.
void ShowSettingTarif(const std::function<void()>& afterSaved = {});
