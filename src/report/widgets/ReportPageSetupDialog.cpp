/*
 * Edits a copy of a ReportPageSetup in a form of combo boxes and millimetre spin boxes, and page()
 * hands the result back. Picking a paper size fills the width and height from a freshly sized
 * probe setup. Custom keeps whatever was typed, and Roll sets only the width. page() starts from
 * the setup passed in, so fields the form does not show pass through unchanged. accept() keeps the
 * dialog open while the margins leave less than 10 mm of body.
 */
#include "ReportPageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>

ReportPageSetupDialog::ReportPageSetupDialog(const ReportPageSetup& page, QWidget* parent)
    : QDialog(parent), fOriginal(page)
{
    setWindowTitle(tr("Atur Halaman"));
    auto* form = new QFormLayout(this);
    fSize = new QComboBox(this);
    fSize->setObjectName(QStringLiteral("cbxSize"));
    fSize->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Letter"),
                     QStringLiteral("Custom"), QStringLiteral("Roll")});
    form->addRow(tr("Ukuran"), fSize);
    // Every millimetre box gets the same 0–2000 mm range and one decimal, so paper sizes and
    // margins are limited alike.
    auto mmBox = [this](double value, const char* name) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, 2000);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        return box;
    };
    fWidth = mmBox(page.Width, "spnWidth");
    fHeight = mmBox(page.Height, "spnHeight");
    form->addRow(tr("Lebar"), fWidth);
    form->addRow(tr("Tinggi"), fHeight);
    fOrientation = new QComboBox(this);
    fOrientation->addItems({tr("Tegak"), tr("Mendatar")});
    fOrientation->setCurrentIndex(page.Landscape ? 1 : 0);
    form->addRow(tr("Arah"), fOrientation);
    fMargins[0] = mmBox(page.MarginLeft, "spnLeft");
    fMargins[1] = mmBox(page.MarginTop, "spnTop");
    fMargins[2] = mmBox(page.MarginRight, "spnRight");
    fMargins[3] = mmBox(page.MarginBottom, "spnBottom");
    form->addRow(tr("Margin kiri"), fMargins[0]);
    form->addRow(tr("Margin atas"), fMargins[1]);
    form->addRow(tr("Margin kanan"), fMargins[2]);
    form->addRow(tr("Margin bawah"), fMargins[3]);
    fError = new QLabel(this);
    fError->setStyleSheet(QStringLiteral("color: #b00020"));
    fError->setVisible(false);
    form->addRow(fError);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportPageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The stored size is selected before sizeChosen is connected, so opening the dialog keeps the
    // saved width and height instead of replacing them with the preset's.
    fSize->setCurrentText(page.Size);
    fHeight->setEnabled(!page.isRoll());
    connect(fSize, &QComboBox::currentTextChanged, this, &ReportPageSetupDialog::sizeChosen);
}

void ReportPageSetupDialog::sizeChosen(const QString& size)
{
    ReportPageSetup probe;
    probe.applySize(size);
    // Roll sets an 80 mm width and leaves the height as it was, but disabled; Custom leaves both
    // boxes untouched; any other size copies the probe's dimensions.
    if (size == QLatin1String("Roll")) {
        fWidth->setValue(80);
    } else if (size != QLatin1String("Custom")) {
        fWidth->setValue(probe.Width);
        fHeight->setValue(probe.Height);
    }
    fHeight->setEnabled(size != QLatin1String("Roll"));
}

ReportPageSetup ReportPageSetupDialog::page() const
{
    ReportPageSetup page = fOriginal;
    page.Size = fSize->currentText();
    page.Width = fWidth->value();
    page.Height = fHeight->value();
    page.Landscape = fOrientation->currentIndex() == 1;
    page.MarginLeft = fMargins[0]->value();
    page.MarginTop = fMargins[1]->value();
    page.MarginRight = fMargins[2]->value();
    page.MarginBottom = fMargins[3]->value();
    return page;
}

void ReportPageSetupDialog::accept()
{
    const ReportPageSetup setup = page();
    // At least a centimetre of paper must stay between the margins.
    const bool narrow = setup.bodyWidth() < 10;
    // Example: a page height of 100 mm with top and bottom margins of 50 and 45 mm leaves 5 mm, so
    // the error label appears and the dialog stays open. Roll pages skip this height test.
    const bool low =
        !setup.isRoll() && setup.pageHeight() - setup.MarginTop - setup.MarginBottom < 10;
    if (narrow || low) {
        fError->setText(tr("Margin terlalu besar untuk ukuran kertas ini"));
        fError->setVisible(true);
        return;
    }
    QDialog::accept();
}
