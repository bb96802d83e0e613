#pragma once
// TArReport: binds a report template to the main dataset, extra named datasets and named
// variables, and runs the report engine (src/report) as a preview (embedded in a panel or
// modal), a print without a dialog on the default printer, or the template designer.

#include "ReportPreview.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QWidget;
class TArDataSet;
class ReportDesigner;
struct ReportDocument;

enum NShowReport
{
    srPreview,
    srPrint,
    srDesign
};

class TArReport : public QObject
{
    Q_OBJECT
public:
    using TNotify = std::function<void(TArReport&)>;

    explicit TArReport(QObject* owner = nullptr);
    ~TArReport() override;

    // ------------------------------------------------------------ properties
    bool ControlEnable() const { return FControlEnable; }
    void SetControlEnable(bool value) { FControlEnable = value; }
    NShowReport ShowFor() const { return FShowFor; }
    void SetShowFor(NShowReport value) { FShowFor = value; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }
    TArDataSet* Dataset() const { return FDataset; }
    void SetDataset(TArDataSet* value) { FDataset = value; }
    QString Alias() const { return FAlias; }
    void SetAlias(const QString& value) { FAlias = value; }
    // Kept for the templates' sake; the engine prints graphics on every printer.
    bool DotMatrix() const { return FDotMatrix; }
    void SetDotMatrix(bool value) { FDotMatrix = value; }
    QWidget* PreviewIn() const { return FPreviewIn; }
    // The panel an embedded preview fills; the preview follows the panel's size.
    void SetPreviewIn(QWidget* value);

    TNotify OnPrepare;   // run by Prepare before the template is loaded
    TNotify OnAfterShow; // run at the end of Execute
    TNotify OnPreview;   // run when the preview window exists

    // ------------------------------------------------------------ operations
    // Replaces the variables; lists of different length change nothing.
    void SetVariables(const QStringList& names, const QVariantList& values);
    QStringList VariableNames() const { return FVariableNames; }
    QVariantList VariableValues() const { return FVariableValues; }
    void AddDataset(TArDataSet* dataset, const QString& name);
    void ClearDatasets();

    void Prepare();
    void Execute();
    void Preview();
    void Design();

    bool IsPreviewOpen() const;
    void ClosePreview();
    void FitPreview();
    void ScrollPreview(int delta, bool ctrl);
    bool Busy() const { return FBusy; }

    // The preview shown (embedded or modal), for the owning screen and tests.
    ReportPreview* PreviewWidget() const { return FPreview; }
    // Pages of the last preview or print.
    int LastPageCount() const { return FLastPageCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TData;
    ReportDocument LayOut();
    void ShowPreview(const ReportDocument& document);
    void PrintDirect(const ReportDocument& document);
    void RunDesigner();
    void SetControlsDisabled(bool disabled);

    bool FControlEnable = false;
    NShowReport FShowFor = srPreview;
    QString FFileName;
    TArDataSet* FDataset = nullptr;
    QString FAlias;
    bool FDotMatrix = false;
    QPointer<QWidget> FPreviewIn;

    QStringList FVariableNames;
    QVariantList FVariableValues;
    QList<TArDataSet*> FExtraDatasets;
    QStringList FExtraNames;

    std::unique_ptr<TData> FData;
    QPointer<ReportPreview> FPreview;
    QPointer<QDialog> FPreviewDialog;
    bool FBusy = false;
    bool FControlsDisabled = false;
    int FLastPageCount = 0;
};
