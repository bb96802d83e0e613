#pragma once
// The operational reports screen: seven reports, each a template filled from one stored
// procedure over a period and one filter key.

#include "LapForm.h"

#include <QPointer>
#include <QVariant>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class TArLookupCombo;

// The key of a row picked on its master screen; Null when nothing was picked.
using TLapPick = std::function<QVariant()>;

// One filter panel: "Semua" or one key, chosen from its list or picked on its screen.
struct TLapFilterPanel
{
    QFrame* Panel = nullptr;
    QLabel* Label = nullptr;
    QCheckBox* chkSemua = nullptr;
    TArLookupCombo* Field = nullptr;
    QToolButton* Picker = nullptr;
    TArDataSet* List = nullptr;
    TLapPick Pick;
};

class TfrmLapOperasional : public TfrmLap
{
    Q_OBJECT
public:
    explicit TfrmLapOperasional(QObject* owner = nullptr, QWidget* parent = nullptr);

    // The panels by the report's filter kind (terminal, taxi, driver, cashier, owner).
    std::array<TLapFilterPanel, 5> Panels;
    QFrame* PnlOptTerminal = nullptr;
    QFrame* pnlOptTaksi = nullptr;
    QFrame* pnlOptSopir = nullptr;
    QFrame* pnlOptKasir = nullptr;
    QFrame* pnlOptPemilik = nullptr;
    TArLookupCombo* cbxOptTerminal = nullptr;
    TArLookupCombo* edtOptTaksi = nullptr;
    TArLookupCombo* edtOptSopir = nullptr;
    TArLookupCombo* edtOptKasir = nullptr;
    TArLookupCombo* edtOptPemilik = nullptr;

    int ReportIndex() const { return FIndex; }
    // What choosing the report's menu item does.
    void ChooseReport(int index);
    // The key passed to the procedure: Null with "Semua" or nothing picked.
    QVariant FilterKey() const;
    // The statement the report runs with the current options.
    QString ProcedureCall() const;
    // The picker button of a panel: the master screen's picker, then the key into the field.
    void PickerClicked(int kind);

protected:
    void PrepareDataset() override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildPanel(int kind, const char* panel, const QString& label, const char* field,
                    const char* picker, const char* check, const QString& listSql, TLapPick pick);
    void SemuaClicked(int kind);

    int FIndex = -1;
    bool FShown = false;
};

extern QPointer<TfrmLapOperasional> frmLapOperasional;
void ShowLapOperasional();
