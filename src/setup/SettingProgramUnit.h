#pragma once
// The program settings dialog: the company data printed on receipts and reports, the company
// logo and this workstation's terminal, with a read-only look at the document counters. The
// values live in the process-wide settings; the dialog re-reads them when it opens and saves
// them on "OK".

#include "DialogUnit.h"

#include <QByteArray>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TArDBGrid;
class TArDataSet;
class TArLookupCombo;

class TfrmSettingProgram : public TfrmDialog
{
    Q_OBJECT
public:
    explicit TfrmSettingProgram(QObject* owner = nullptr, QWidget* parent = nullptr);

    QTabWidget* pgcSetting = nullptr;
    QWidget* tsPerusahaan = nullptr;
    QWidget* tsNota = nullptr;
    QWidget* tsPengingat = nullptr;
    QLineEdit* edtNamaKantor = nullptr;
    QPlainTextEdit* mmoAlamatKantor = nullptr;
    QLineEdit* edtTelpKantor = nullptr;
    QLineEdit* edtFaxKantor = nullptr;
    TArLookupCombo* cbxTerminal = nullptr;
    QToolButton* btnCariTerminal = nullptr;
    QFrame* pnlLogo = nullptr;
    QLabel* imgLogo = nullptr;
    QLabel* lblLogo = nullptr;
    QPushButton* btnHapusFoto = nullptr;
    QSpinBox* edtIngatkan = nullptr; // months before a due date that the reminder warns
    TArDBGrid* dbgNota = nullptr;
    TArDataSet* qryNota = nullptr;
    TArDataSet* qryTerminal = nullptr;

    // The bytes the picture shows (empty: no logo).
    QByteArray LogoBytes() const { return FLogo; }
    // Puts a picture file into the logo (what a click on the picture does once a file is
    // chosen); false with a warning when the file is no picture.
    bool LoadLogoFile(const QString& fileName);

    // The show steps: the first page, the settings read again, the fields filled.
    void FormShow();

    void imgLogoClick();
    void btnHapusFotoClick();
    void btnCariTerminalClick();

protected:
    void btnOKClick() override;
    bool KeyPreview(QWidget* focus, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetLogo(const QByteArray& bytes);
    void ShowLogo();

    QByteArray FLogo;
    bool FShown = false;
};

// Opens the dialog when the user may open menu 3 (the refusal box otherwise); true when it
// was closed with "OK".
bool ShowSettingProgram();
