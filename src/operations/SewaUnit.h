#pragma once
// The hire entry: the cashier picks a destination and a taxi (which brings its driver), the
// fare comes from the tariff matrix or is negotiated ("Tawar"), a surcharge is added, cash
// and transfer are taken and the change shown; "Simpan" stores the hire under the next
// number of the day (SaveSewa) and prints the passenger receipt. Opened for a new hire from
// the menu and the hire list, for editing from the hire list, and read-only for viewing.

#include "Sewa.h"
#include "TransaksiForm.h"

#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;
class TAmountEdit;
class TArDataSet;
class TArLookupCombo;
class TJejakRiwayat;

class TfrmSewa : public TfrmTransaksi
{
    Q_OBJECT
public:
    explicit TfrmSewa(QObject* owner = nullptr, QWidget* parent = nullptr);

    QToolButton* btnJam = nullptr;
    QDateEdit* dtpTanggal = nullptr;
    QTimeEdit* dtpJam = nullptr;
    QLineEdit* edtNamaPelanggan = nullptr;
    QToolButton* btnCariPelanggan = nullptr;
    TArLookupCombo* cbxTujuan = nullptr;
    TArLookupCombo* cbxTaksi = nullptr;
    QLabel* lblPeringatan = nullptr; // expired documents or a due oil change of the taxi
    QLineEdit* edtNopolTaksi = nullptr;
    QToolButton* btnCariTaksi = nullptr;
    QLineEdit* edtSopir = nullptr;
    QToolButton* btnCariSopir = nullptr;
    QComboBox* cbxJenisTarif = nullptr;
    TAmountEdit* edtTarif = nullptr;
    TAmountEdit* edtAddOn = nullptr;
    TAmountEdit* edtTotal = nullptr;
    TAmountEdit* edtBayar = nullptr;
    TAmountEdit* edtTransfer = nullptr;
    TAmountEdit* edtKembalian = nullptr;
    QCheckBox* chkNota = nullptr;
    // The stored hire's history from the audit journal, beside the fields of a view.
    TJejakRiwayat* pnlRiwayat = nullptr;
    TArDataSet* qryTujuan = nullptr;
    TArDataSet* qryTaksi = nullptr;

    int LiterBBM = 0;
    double HargaPerLiter = 0;
    // The number of the last hire saved on this screen.
    QString LastNoSewa;

    void OnClearForm() override;
    void OnLoad() override;
    void OnValidasiInput() override;
    void SetViewMode(bool on) override;
    // Puts the hire's history beside the fields (the view of a stored hire).
    void ShowRiwayat();

    void LoadTarif();
    void UpdateTotal();
    // The hire as the screen shows it.
    TSewaInput Input() const;
    // The warning line of the taxi (empty when nothing is due).
    QString TaxiWarning() const;

    // Picks the row of a drop-down the keyboard points at (the highlighted one, else the
    // first row the typed text leaves); false when none.
    static bool PickTypedRow(TArLookupCombo* combo);

protected:
    void btnSimpanClick() override;
    bool KeyPreview(QWidget* focus, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildFields();
    void BuildLookups();
    void TujuanChanged();
    void TaksiChanged();
    void JenisTarifChanged();
    // F2: "Zona" <-> "Tawar", with the focus in the fare for a negotiated one.
    void ToggleJenisTarif();
    void PaymentEdited();
    void CheckTaxiDocuments();
    bool FLoading = false;
    // Values of the hire that are not on the screen: the counter, the shift, the cashier's
    // employee and the sales employee.
    QVariant FIdTerminal, FIdShift, FIdKaryawan, FIdSales;
};

// Opens the hire entry modally: a new hire (Null key) or the stored hire key; callback (may
// be empty) runs after a successful save.
void ShowSewa(const QVariant& key = QVariant(), std::function<void()> callback = {});
// The stored hire read-only.
void ViewSewa(QObject* owner, const QVariant& key);
