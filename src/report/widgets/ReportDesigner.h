#pragma once
// The template designer: the page with its bands, a field list of the datasets and
// variables the screen passed, a property panel, page set-up, undo/redo, save, and a
// preview of the template with the screen's current data. A missing template opens as a
// new one under its name and is written there on the first save.

#include "ReportData.h"
#include "ReportDocument.h"
#include "ReportTemplate.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QTreeWidget;
class ReportDesignCanvas;
class ReportPropertyPanel;

class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // Loads the file, or starts a new template when it does not exist. Throws ReportError
    // for a file that exists but cannot be read.
    void openFile(const QString& fileName);
    void setTemplate(const ReportTemplate& report, const QString& fileName);
    const ReportTemplate& reportTemplate() const { return fTemplate; }
    QString fileName() const { return fFileName; }
    bool isModified() const { return fModified; }
    // Writes the template; false (with the error shown) when it fails.
    bool save();

    // Datasets and variables for the field list and the preview (not owned).
    void setData(const ReportData* data)
    {
        fData = data;
        fillFieldList();
    }
    // Runs the preview; the default lays the template out over the data and shows it.
    std::function<void(const ReportTemplate&)> PreviewHandler;
    // Asks whether to save changes: 1 yes, 0 no, -1 cancel. Default: a message box.
    std::function<int(const QString&)> AskSave;
    std::function<void(const QString&)> ShowError;

    // Selection: band index and object index (-1: the band itself).
    int selectedBand() const { return fBand; }
    int selectedObject() const { return fObject; }
    void select(int band, int object);
    ReportBand* bandAt(int index);
    ReportObject* selectedObjectPtr();

    // Editing with undo: beginChange keeps the state, endChange(true) records it.
    void beginChange();
    void endChange(bool changed);
    void changed(bool record = true);
    void undo();
    void redo();
    bool canUndo() const { return !fUndo.isEmpty(); }
    bool canRedo() const { return !fRedo.isEmpty(); }

    void addObject(ReportObjectType type);
    void addTextAt(int band, const QPointF& mm, const QString& text);
    void addBand(ReportBandType type);
    void deleteSelection();
    bool pageSetup();
    void preview();

    static QString bandCaption(ReportBandType type);
    ReportDesignCanvas* canvas() const { return fCanvas; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void fillFieldList();
    void updateActions();
    void updatePanel();
    void objectEdited();
    void bandEdited();
    bool confirmClose();
    void stepHistory(QList<ReportTemplate>& from, QList<ReportTemplate>& to);

    ReportTemplate fTemplate;
    QString fFileName;
    bool fModified = false;
    const ReportData* fData = nullptr;
    int fBand = -1;
    int fObject = -1;
    QList<ReportTemplate> fUndo;
    QList<ReportTemplate> fRedo;
    ReportTemplate fPending;
    bool fPendingValid = false;
    QString fMergeKey; // consecutive edits of one property panel merge into one undo step

    ReportDesignCanvas* fCanvas = nullptr;
    ReportPropertyPanel* fPanel = nullptr;
    QTreeWidget* fFields = nullptr;
    QLabel* fStatus = nullptr;
    QAction* fUndoAction = nullptr;
    QAction* fRedoAction = nullptr;
    QAction* fDeleteAction = nullptr;
    QComboBox* fGridCombo = nullptr;
    QComboBox* fZoomCombo = nullptr;
};
