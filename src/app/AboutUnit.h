#pragma once
// The about box: names the application with its version and commit, and fades out when it
// closes.

#include "DialogUnit.h"

class QLabel;
class QPlainTextEdit;

class TfrmAbout : public TfrmDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* lblAppName = nullptr;
    QLabel* lblVersion = nullptr; // "Versi 1.0 (commit ...)"
    QLabel* imgAppIcon = nullptr;
    QFrame* shp1 = nullptr;
    QPlainTextEdit* mmoText = nullptr;

    // Lowers the window's opacity from full to nothing in steps of 5 (of 255), 15 ms apart,
    // keeping the window painted meanwhile. Runs once.
    void FadeOut();
    bool Faded() const { return FFaded; }

protected:
    void btnOKClick() override;
    void btnCloseClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool FFading = false;
    bool FFaded = false;
};

// A fresh about box, shown modally.
void ShowAbout();
