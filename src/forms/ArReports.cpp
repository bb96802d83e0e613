/*
 * Runs one report over a main TArDataSet, extra named datasets and variables. Execute disables the
 * dataset's controls and calls Prepare, which builds a TData holding the dataset adapters, the
 * engine's ReportData and the template read from file. It then previews, prints or opens the
 * designer according to FShowFor. Afterwards it rewinds the dataset and enables its controls
 * again, also when an exception passes through. The preview goes either into a host widget set by
 * SetPreviewIn, refitted on every resize through an event filter, or into a modal dialog.
 * ReportError from the engine is turned into the program's Exception.
 */
#include "ArReports.h"

#include "ArGuard.h"
#include <QEvent>

#include "ArDataSet.h"
#include "CommonUnit.h"
#include "ReportData.h"
#include "ReportDesigner.h"
#include "ReportDocument.h"
#include "ScreenFit.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportPainter.h"
#include "ReportPreview.h"
#include "ReportSource.h"
#include "ReportTemplate.h"
#include "ReportXml.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

// Engine errors reach the screens as the program's own exception.
[[noreturn]] void Rethrow(const ReportError& error)
{
    // Only the message carries over to the new exception.
    throw Exception(error.message());
}

} // namespace

// What Prepare builds for one run: the adapters, the engine's data and the template.
class TArReport::TData
{
public:
    // Data is given raw pointers to these adapters, so they live in the same TData for as long as
    // Data does.
    std::unique_ptr<TDataSetSource> Main;
    std::vector<std::unique_ptr<TDataSetSource>> Extra;
    ReportData Data;
    ReportTemplate Template;
    QString TemplateFile; // the file read: the user's copy of a shipped template when there is one
    // Prepare records a missing template instead of failing; LayOut is where that throws.
    bool TemplateMissing = false;
};

TArReport::TArReport(QObject* owner) : QObject(owner) {}

TArReport::~TArReport()
{
    // Any open preview is closed before the object goes away.
    ClosePreview();
    ClearDatasets();
}

void TArReport::SetVariables(const QStringList& names, const QVariantList& values)
{
    // Lists of unequal length are ignored entirely, and the previous variables stay.
    if (names.size() != values.size()) return;
    FVariableNames = names;
    FVariableValues = values;
}

void TArReport::AddDataset(TArDataSet* dataset, const QString& name)
{
    // Only pointers are kept; ClearDatasets forgets them without deleting anything.
    FExtraDatasets.append(dataset);
    FExtraNames.append(name);
}

void TArReport::ClearDatasets()
{
    FExtraDatasets.clear();
    FExtraNames.clear();
}

void TArReport::Prepare()
{
    // OnPrepare runs first, so it can still add datasets or set variables that the steps below
    // use.
    if (OnPrepare) OnPrepare(*this);
    auto data = std::make_unique<TData>();
    data->Main = std::make_unique<TDataSetSource>(FDataset);
    data->Data.setMain(data->Main.get(), FAlias);
    for (int i = 0; i < FExtraDatasets.size(); ++i) {
        TArDataSet* dataset = FExtraDatasets.at(i);
        if (!dataset) continue;
        // Extra datasets are opened when needed; null entries are skipped, and FExtraNames stays
        // aligned by index.
        if (!dataset->Active()) dataset->Open();
        data->Extra.push_back(std::make_unique<TDataSetSource>(dataset));
        data->Data.addDataset(FExtraNames.at(i), data->Extra.back().get());
    }
    // Names are matched without letter case and the first of equal names wins.
    for (int i = 0; i < FVariableNames.size(); ++i)
        if (!data->Data.hasVariable(FVariableNames.at(i)))
            data->Data.setVariable(FVariableNames.at(i), FVariableValues.at(i));
    // Looked up at every run: the designer may just have saved the user's copy.
    data->TemplateFile = TemplateFile(FFileName);
    if (QFileInfo::exists(data->TemplateFile)) {
        try {
            data->Template = ReportXml::load(data->TemplateFile);
        } catch (const ReportError& error) {
            Rethrow(error);
        }
    } else {
        data->TemplateMissing = true;
    }
    // FData is replaced only at the end, so a failed template load leaves the previous run's data
    // in place.
    FData = std::move(data);
}

ReportDocument TArReport::LayOut()
{
    if (FData->TemplateMissing)
        throw Exception(tr("File template laporan tidak ditemukan:\r\n%1").arg(FFileName));
    try {
        ReportLayout layout(FData->Template, FData->Data);
        layout.setBaseDir(QFileInfo(FData->TemplateFile).absolutePath());
        ReportDocument document = layout.run();
        // The page count is kept for callers after the run.
        FLastPageCount = int(document.Pages.size());
        // The columns converted ahead for this layout have served (a later one converts).
        if (FDataset) FDataset->DropColumnsAhead();
        return document;
    } catch (const ReportError& error) {
        Rethrow(error);
    }
}

void TArReport::SetControlsDisabled(bool disabled)
{
    // Does nothing without a dataset, when FControlEnable is set, or when the state already
    // matches. FControlsDisabled pairs each DisableControls with exactly one EnableControls.
    if (!FDataset || FControlEnable || disabled == FControlsDisabled) return;
    if (disabled)
        FDataset->DisableControls();
    else
        FDataset->EnableControls();
    FControlsDisabled = disabled;
}

void TArReport::Execute()
{
    // An open preview is closed before a new run starts.
    if (IsPreviewOpen()) ClosePreview();
    FBusy = true;
    SetControlsDisabled(true);
    try {
        Prepare();
        // Prepare opens only the extra datasets; the main one is opened here.
        if (FDataset && !FDataset->Active()) FDataset->Open();
        // An empty dataset shows nothing in any mode; the callers tell the user.
        if (FDataset && !FDataset->IsEmpty()) {
            switch (FShowFor) {
            case srPreview:
                ShowPreview(LayOut());
                break;
            case srPrint:
                PrintDirect(LayOut());
                break;
            case srDesign:
                RunDesigner();
                break;
            }
        }
        // OnAfterShow runs even when the dataset was empty and nothing was shown.
        if (OnAfterShow) OnAfterShow(*this);
    } catch (...) {
        // On any exception the same three steps as on success run (busy cleared, rewind, controls
        // enabled), and then the exception goes on.
        FBusy = false;
        if (FDataset && FDataset->Active()) FDataset->First();
        SetControlsDisabled(false);
        throw;
    }
    FBusy = false;
    if (FDataset && FDataset->Active()) FDataset->First();
    SetControlsDisabled(false);
}

void TArReport::Preview()
{
    FShowFor = srPreview;
    Execute();
}

void TArReport::Design()
{
    FShowFor = srDesign;
    Execute();
}

void TArReport::ShowPreview(const ReportDocument& document)
{
    // The same printer, export and error hooks are used for both kinds of preview host.
    auto setUp = [this](ReportPreview* preview) {
        preview->PrintSetup = [](QWidget* parent, QPrinter& printer) {
            return MessageService()->SetupPrinter(parent, printer);
        };
        preview->ExportFileName = [](QWidget* parent, const QString& filter) {
            return MessageService()->SaveFileName(parent, tr("Ekspor"), QString(), filter);
        };
        preview->ShowError = [](const QString& message) { ShowWarning(message); };
        preview->setWindowTitle(FData->Template.Title);
    };
    // In a host widget the preview is not modal: Execute returns while it is shown, and FPreview
    // stays set until ClosePreview.
    if (FPreviewIn) {
        auto* preview = new ReportPreview(FPreviewIn);
        setUp(preview);
        // The screen's own print action has Ctrl+P.
        preview->setPrintShortcut(false);
        FPreview = preview;
        connect(preview, &ReportPreview::closeRequested, this,
                GuardedSlot(this, [this] { ClosePreview(); }));
        // The host's contents rectangle moved to the origin, the same size FitPreview gives on
        // later resizes.
        preview->setGeometry(
            FPreviewIn->contentsRect().translated(-FPreviewIn->contentsRect().topLeft()));
        preview->setDocument(document);
        preview->show();
        if (OnPreview) OnPreview(*this);
        return;
    }
    // Without a host, a modal dialog is used: exec blocks until it closes, and the dialog and its
    // preview are destroyed at the end of this scope.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(FData->Template.Title.isEmpty() ? tr("Pratinjau")
                                                          : FData->Template.Title);
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Asks for 960 by 760, passed through FitToScreen.
    dialog.resize(FitToScreen(dialog.parentWidget(), QSize(960, 760)));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* preview = new ReportPreview(&dialog);
    setUp(preview);
    layout->addWidget(preview);
    connect(preview, &ReportPreview::closeRequested, &dialog, &QDialog::accept);
    preview->setDocument(document);
    FPreview = preview;
    // FPreviewDialog lets ClosePreview end the dialog through reject while exec is running.
    FPreviewDialog = &dialog;
    if (OnPreview) OnPreview(*this);
    dialog.exec();
    FPreview = nullptr;
    FPreviewDialog = nullptr;
}

void TArReport::PrintDirect(const ReportDocument& document)
{
    // A document with no pages prints nothing and raises no error.
    if (document.Pages.isEmpty()) return;
    // The unique_ptr owns the printer DefaultPrinter returns, and a null printer is an error.
    std::unique_ptr<QPrinter> printer(MessageService()->DefaultPrinter());
    if (!printer) throw Exception(tr("Printer belum tersedia"));
    printer->setDocName(document.Title);
    try {
        ReportPainter::print(document, *printer);
    } catch (const ReportError& error) {
        Rethrow(error);
    }
}

void TArReport::RunDesigner()
{
    ReportDesigner designer(QApplication::activeWindow());
    // A shipped template is read where it is and saved as the user's own copy, which an
    // installed program can write and an upgrade leaves alone.
    const QString saveFile = TemplateSaveFile(FFileName);
    // The template counts as shipped when the file read differs from the save file and exists.
    // Then the designer opens the shipped file and retargets it to saveFile, so saving writes the
    // user's copy.
    const bool shipped = saveFile != FData->TemplateFile && QFileInfo::exists(FData->TemplateFile);
    // The save file's folder is created when it differs from the template's own name.
    if (saveFile != FFileName) QDir().mkpath(QFileInfo(saveFile).absolutePath());
    try {
        designer.openFile(shipped ? FData->TemplateFile : saveFile);
        if (shipped) designer.setTemplate(designer.reportTemplate(), saveFile);
    } catch (const ReportError& error) {
        Rethrow(error);
    }
    designer.setData(&FData->Data);
    designer.AskSave = [](const QString& question) { return Confirm(question) ? 1 : 0; };
    designer.ShowError = [](const QString& message) { ShowWarning(message); };
    const QString baseDir = QFileInfo(FData->TemplateFile).absolutePath();
    // Lays out the template being edited against the same data. Capturing designer by reference is
    // sound because designer.exec below runs inside this scope, and errors become warnings so the
    // designer stays open.
    designer.PreviewHandler = [this, &designer, baseDir](const ReportTemplate& report) {
        try {
            ReportLayout layout(report, FData->Data);
            layout.setBaseDir(baseDir);
            const ReportDocument document = layout.run();
            QDialog dialog(&designer);
            dialog.setWindowTitle(tr("Pratinjau"));
            dialog.resize(FitToScreen(&designer, QSize(900, 700)));
            auto* box = new QVBoxLayout(&dialog);
            box->setContentsMargins(0, 0, 0, 0);
            auto* preview = new ReportPreview(&dialog);
            preview->PrintSetup = [](QWidget* parent, QPrinter& printer) {
                return MessageService()->SetupPrinter(parent, printer);
            };
            preview->ExportFileName = [](QWidget* parent, const QString& filter) {
                return MessageService()->SaveFileName(parent, tr("Ekspor"), QString(), filter);
            };
            preview->ShowError = [](const QString& message) { ShowWarning(message); };
            preview->setDocument(document);
            connect(preview, &ReportPreview::closeRequested, &dialog, &QDialog::accept);
            box->addWidget(preview);
            dialog.exec();
        } catch (const ReportError& error) {
            ShowWarning(error.message());
        }
    };
    // Blocks until the designer closes; FData and the designer both outlive every preview it runs.
    designer.exec();
}

bool TArReport::IsPreviewOpen() const
{
    return !FPreview.isNull();
}

void TArReport::ClosePreview()
{
    if (FPreviewDialog) {
        // reject ends the exec in ShowPreview, which clears both pointers itself.
        FPreviewDialog->reject();
        return;
    }
    if (FPreview) {
        // FPreview is cleared before hiding, so IsPreviewOpen is false at once. deleteLater waits
        // for the event loop, so a closeRequested handler that calls this does not delete the
        // preview under itself.
        ReportPreview* preview = FPreview;
        FPreview = nullptr;
        preview->hide();
        preview->deleteLater();
    }
}

void TArReport::SetPreviewIn(QWidget* value)
{
    // The resize filter moves from the old host to the new one.
    if (FPreviewIn) FPreviewIn->removeEventFilter(this);
    FPreviewIn = value;
    if (FPreviewIn) FPreviewIn->installEventFilter(this);
}

bool TArReport::eventFilter(QObject* watched, QEvent* event)
{
    // The event still goes on to the base filter, so the host keeps its own resize handling.
    if (watched == FPreviewIn && event->type() == QEvent::Resize) FitPreview();
    return QObject::eventFilter(watched, event);
}

void TArReport::FitPreview()
{
    // Only a preview shown inside a host widget is refitted; the dialog lays out its own.
    if (!FPreview || !FPreviewIn || FPreviewDialog) return;
    FPreview->setGeometry(0, 0, FPreviewIn->contentsRect().width(),
                          FPreviewIn->contentsRect().height());
}

void TArReport::ScrollPreview(int delta, bool ctrl)
{
    // Forwarded to the preview, and ignored when no preview is open.
    if (FPreview) FPreview->scrollBy(delta, ctrl);
}
