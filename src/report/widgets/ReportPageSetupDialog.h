#pragma once
// The designer's page set-up: paper size (A4, A5, Letter, custom or a receipt roll),
// orientation and margins. Refuses margins that leave no room for the bands.

#include "ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

class ReportPageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPageSetupDialog(const ReportPageSetup& page, QWidget* parent = nullptr);
    ReportPageSetup page() const;

public slots:
    void accept() override;

private:
    void sizeChosen(const QString& size);

    ReportPageSetup fOriginal;
    QComboBox* fSize = nullptr;
    QDoubleSpinBox* fWidth = nullptr;
    QDoubleSpinBox* fHeight = nullptr;
    QComboBox* fOrientation = nullptr;
    QDoubleSpinBox* fMargins[4] = {};
    QLabel* fError = nullptr;
};
