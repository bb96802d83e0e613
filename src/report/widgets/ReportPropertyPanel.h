#pragma once
// The designer's property panel: the selected object's text or expression, position, font,
// alignment, format, frame, picture source, repetition per dataset column and a chart's
// kind, category and series; or the
// selected band's settings.

#include "ReportTemplate.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTableWidget;

class ReportPropertyPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPropertyPanel(QWidget* parent = nullptr);

    void showNothing();
    void showObject(const ReportObject& object);
    void showBand(const ReportBand& band);
    // Copies the editors into the object or band shown.
    void storeObject(ReportObject& object) const;
    void storeBand(ReportBand& band) const;

signals:
    void objectEdited();
    void bandEdited();

private:
    QWidget* buildObjectPage();
    QWidget* buildBandPage();
    void objectChanged();
    void bandChanged();
    void updateRepeatEditors();
    void showSeries(const QList<ReportChartSeries>& series);
    QList<ReportChartSeries> seriesOf() const;

    QStackedWidget* fStack = nullptr;
    bool fLoading = false;
    ReportObjectType fType = ReportObjectType::Text;
    // object
    QLabel* fKind = nullptr;
    QLineEdit* fName = nullptr;
    QLabel* fTextLabel = nullptr;
    QPlainTextEdit* fText = nullptr;
    QDoubleSpinBox* fX = nullptr;
    QDoubleSpinBox* fY = nullptr;
    QDoubleSpinBox* fW = nullptr;
    QDoubleSpinBox* fH = nullptr;
    QFontComboBox* fFont = nullptr;
    QDoubleSpinBox* fSize = nullptr;
    QCheckBox* fBold = nullptr;
    QCheckBox* fItalic = nullptr;
    QCheckBox* fUnderline = nullptr;
    QComboBox* fHAlign = nullptr;
    QComboBox* fVAlign = nullptr;
    QCheckBox* fWrap = nullptr;
    QCheckBox* fGrow = nullptr;
    QCheckBox* fShrink = nullptr;
    QComboBox* fFormat = nullptr;
    QLineEdit* fColor = nullptr;
    QLineEdit* fFill = nullptr;
    QCheckBox* fFrame[4] = {};
    QDoubleSpinBox* fFrameWidth = nullptr;
    QLineEdit* fFile = nullptr;
    QCheckBox* fKeepAspect = nullptr;
    QDoubleSpinBox* fLineWidth = nullptr;
    QComboBox* fRepeat = nullptr; // none, from a column, after a column
    QLineEdit* fRepeatColumn = nullptr;
    QCheckBox* fRepeatShare = nullptr;
    QDoubleSpinBox* fRepeatSpan = nullptr;
    QCheckBox* fRepeatDown = nullptr;
    QComboBox* fChartKind = nullptr;
    QLineEdit* fChartCategory = nullptr;
    QLineEdit* fChartGroup = nullptr;
    QLineEdit* fChartSortBy = nullptr;
    QTableWidget* fChartSeries = nullptr; // caption, value, by, columns after; one empty row
    QList<QWidget*> fChartEditors;
    // band
    QLabel* fBandKind = nullptr;
    QLineEdit* fBandName = nullptr;
    QDoubleSpinBox* fBandHeight = nullptr;
    QCheckBox* fBandGrow = nullptr;
    QCheckBox* fKeepTogether = nullptr;
    QCheckBox* fNewPageBefore = nullptr;
    QCheckBox* fNewPageAfter = nullptr;
    QLineEdit* fVisible = nullptr;
    QLineEdit* fCondition = nullptr;
    QLineEdit* fGroup = nullptr;
    QCheckBox* fRepeatHeader = nullptr;
};
