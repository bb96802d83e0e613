/*
 * Hosts the template editor as a dialog made of a toolbar, a field list, the scrolling design
 * canvas and a property panel, all editing the one template in fTemplate. Most edits follow one
 * pattern. beginChange copies the template into fPending, the edit writes fTemplate in place, and
 * endChange pushes the copy onto the undo list only if the template now differs, then relayouts
 * the canvas and refreshes the panel and actions. Edits from the property panel instead merge
 * consecutive changes to the same object or band into a single undo step through fMergeKey. Undo
 * and redo move whole template copies between two lists. Files are read and written through
 * ReportXml, and questions and errors go through the AskSave and ShowError callbacks.
 */
#include "ReportDesigner.h"

#include "ReportDesignCanvas.h"
#include "ReportError.h"
#include "ReportLayout.h"
#include "ReportPageSetupDialog.h"
#include "ReportPreview.h"
#include "ReportPropertyPanel.h"
#include "ReportXml.h"
#include "ScreenFit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The band kinds offered in the Band menu, in menu order.
const ReportBandType kAddableBands[] = {ReportBandType::ReportTitle,   ReportBandType::PageHeader,
                                        ReportBandType::ColumnHeader,  ReportBandType::GroupHeader,
                                        ReportBandType::MasterData,    ReportBandType::GroupFooter,
                                        ReportBandType::ReportSummary, ReportBandType::PageFooter};

ReportTemplate newTemplate(const QString& title)
{
    // Only names every report knows, so that a new template previews whatever the screen
    // passes.
    ReportTemplate report;
    report.Title = title;
    ReportBand header;
    header.Type = ReportBandType::PageHeader;
    header.Name = QStringLiteral("KepalaHalaman");
    header.Height = 15;
    ReportBand data;
    data.Type = ReportBandType::MasterData;
    data.Name = QStringLiteral("Data");
    data.Height = 6;
    ReportBand footer;
    footer.Type = ReportBandType::PageFooter;
    footer.Name = QStringLiteral("KakiHalaman");
    footer.Height = 8;
    ReportObject page;
    page.Name = QStringLiteral("txtHalaman");
    // The footer text runs from x = 130 to 190 mm, right-aligned in that box.
    page.Geometry = QRectF(130, 1, 60, 5);
    page.Align = Qt::AlignRight | Qt::AlignTop;
    page.Text = QStringLiteral("Halaman [PAGE] dari [PAGES]");
    footer.Objects << page;
    report.Bands << header << data << footer;
    return report;
}

// The field list drags the expression of a field or variable as plain text.
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only the first selected item is dragged. Items with no stored expression, such as dataset
    // and variable group nodes, give no data, so nothing is dragged.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || items.first()->data(0, Qt::UserRole).toString().isEmpty())
            return nullptr;
        auto* data = new QMimeData;
        data->setText(items.first()->data(0, Qt::UserRole).toString());
        return data;
    }
};

} // namespace

ReportDesigner::ReportDesigner(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Desain Laporan"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    resize(FitToScreen(parentWidget(), QSize(1180, 780)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    QStyle* s = style();
    QAction* saveAction =
        bar->addAction(QIcon::fromTheme(QStringLiteral("document-save"),
                                        s->standardIcon(QStyle::SP_DialogSaveButton)),
                       tr("Simpan"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setObjectName(QStringLiteral("actSave"));
    QAction* previewAction =
        bar->addAction(QIcon::fromTheme(QStringLiteral("document-print-preview"),
                                        s->standardIcon(QStyle::SP_FileDialogContentsView)),
                       tr("Pratinjau"), this, &ReportDesigner::preview);
    previewAction->setShortcut(Qt::Key_F5);
    previewAction->setObjectName(QStringLiteral("actPreview"));
    bar->addAction(QIcon::fromTheme(QStringLiteral("document-properties")), tr("Halaman"), this,
                   [this] { pageSetup(); })
        ->setObjectName(QStringLiteral("actPageSetup"));
    bar->addSeparator();
    fUndoAction = bar->addAction(
        QIcon::fromTheme(QStringLiteral("edit-undo"), s->standardIcon(QStyle::SP_ArrowBack)),
        tr("Batal"), this, &ReportDesigner::undo);
    fUndoAction->setShortcut(QKeySequence::Undo);
    fRedoAction = bar->addAction(
        QIcon::fromTheme(QStringLiteral("edit-redo"), s->standardIcon(QStyle::SP_ArrowForward)),
        tr("Ulangi"), this, &ReportDesigner::redo);
    // Redo has two shortcuts: the platform's standard one and Ctrl+Y.
    fRedoAction->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    bar->addSeparator();
    bar->addAction(tr("Teks"), this, [this] { addObject(ReportObjectType::Text); })
        ->setObjectName(QStringLiteral("actAddText"));
    bar->addAction(tr("Gambar"), this, [this] { addObject(ReportObjectType::Picture); });
    bar->addAction(tr("Garis"), this, [this] { addObject(ReportObjectType::Line); });
    bar->addAction(tr("Kotak"), this, [this] { addObject(ReportObjectType::Rect); });
    bar->addAction(tr("Centang"), this, [this] { addObject(ReportObjectType::CheckBox); });
    bar->addAction(tr("Grafik"), this, [this] { addObject(ReportObjectType::Chart); })
        ->setObjectName(QStringLiteral("actAddChart"));
    auto* bandMenu = new QMenu(this);
    for (ReportBandType type : kAddableBands)
        bandMenu->addAction(bandCaption(type), this, [this, type] { addBand(type); });
    auto* bandButton = new QToolButton(this);
    bandButton->setText(tr("Band"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    fDeleteAction = bar->addAction(
        QIcon::fromTheme(QStringLiteral("edit-delete"), s->standardIcon(QStyle::SP_TrashIcon)),
        tr("Hapus"), this, &ReportDesigner::deleteSelection);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr(" Grid ")));
    fGridCombo = new QComboBox(this);
    fGridCombo->addItem(tr("Mati"), 0.0);
    fGridCombo->addItem(QStringLiteral("0,5 mm"), 0.5);
    fGridCombo->addItem(QStringLiteral("1 mm"), 1.0);
    fGridCombo->addItem(QStringLiteral("2,5 mm"), 2.5);
    fGridCombo->addItem(QStringLiteral("5 mm"), 5.0);
    // Index 2 is the 1 mm grid, matching the canvas default fGrid of 1.0. These indexes are set
    // before the currentIndexChanged connections below, so they don't call the canvas.
    fGridCombo->setCurrentIndex(2);
    bar->addWidget(fGridCombo);
    bar->addWidget(new QLabel(tr(" Zoom ")));
    fZoomCombo = new QComboBox(this);
    for (int percent : {50, 75, 100, 125, 150, 200})
        fZoomCombo->addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
    // Index 2 of the zoom list is 100 %.
    fZoomCombo->setCurrentIndex(2);
    bar->addWidget(fZoomCombo);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(this);
    fFields = new FieldTree(splitter);
    fFields->setObjectName(QStringLiteral("tvFields"));
    fFields->setHeaderLabel(tr("Data"));
    fFields->setDragEnabled(true);
    fFields->setDragDropMode(QAbstractItemView::DragOnly);
    fFields->setMinimumWidth(180);
    connect(fFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        const QString text = item->data(0, Qt::UserRole).toString();
        if (text.isEmpty()) return;
        // A double-clicked field becomes text at the band's top-left, in the selected band or else
        // the first. With no bands, nothing is added.
        const int band = fBand >= 0 ? fBand : 0;
        if (band < fTemplate.Bands.size()) addTextAt(band, QPointF(0, 0), text);
    });
    auto* scroll = new QScrollArea(splitter);
    scroll->setBackgroundRole(QPalette::Dark);
    fCanvas = new ReportDesignCanvas(this);
    scroll->setWidget(fCanvas);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    fPanel = new ReportPropertyPanel(splitter);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({190, 720, 360});
    layout->addWidget(splitter, 1);
    fStatus = new QLabel(this);
    fStatus->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(fStatus);

    connect(fPanel, &ReportPropertyPanel::objectEdited, this, &ReportDesigner::objectEdited);
    connect(fPanel, &ReportPropertyPanel::bandEdited, this, &ReportDesigner::bandEdited);
    connect(fGridCombo, &QComboBox::currentIndexChanged, this,
            [this] { fCanvas->setGrid(fGridCombo->currentData().toDouble()); });
    connect(fZoomCombo, &QComboBox::currentIndexChanged, this,
            [this] { fCanvas->setZoom(fZoomCombo->currentData().toDouble()); });

    AskSave = [this](const QString& question) {
        const auto answer =
            QMessageBox::question(this, windowTitle(), question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Yes, No and Cancel map to 1, 0 and -1, the values confirmClose reads.
        return answer == QMessageBox::Yes ? 1 : answer == QMessageBox::No ? 0 : -1;
    };
    ShowError = [this](const QString& message) {
        QMessageBox::warning(this, windowTitle(), message);
    };
    // Starts with an untitled template and no file name, so save() returns false until a name is
    // given.
    setTemplate(newTemplate(QString()), QString());
}

ReportDesigner::~ReportDesigner() = default;

QString ReportDesigner::bandCaption(ReportBandType type)
{
    switch (type) {
    case ReportBandType::ReportTitle:
        return tr("Judul laporan");
    case ReportBandType::PageHeader:
        return tr("Kepala halaman");
    case ReportBandType::ColumnHeader:
        return tr("Kepala kolom");
    case ReportBandType::GroupHeader:
        return tr("Kepala grup");
    case ReportBandType::MasterData:
        return tr("Data");
    case ReportBandType::GroupFooter:
        return tr("Kaki grup");
    case ReportBandType::ReportSummary:
        return tr("Ringkasan");
    case ReportBandType::PageFooter:
        return tr("Kaki halaman");
    }
    // Reached only for a value outside the listed cases.
    return QString();
}

void ReportDesigner::openFile(const QString& fileName)
{
    // An existing file is loaded, and a ReportError from ReportXml::load reaches the caller. A
    // missing file gets a new template titled with the file's base name.
    if (QFileInfo::exists(fileName)) {
        setTemplate(ReportXml::load(fileName), fileName);
    } else {
        setTemplate(newTemplate(QFileInfo(fileName).completeBaseName()), fileName);
        fModified = true; // a new template: closing asks to save it
        updateActions();
    }
}

void ReportDesigner::setTemplate(const ReportTemplate& report, const QString& fileName)
{
    // Replaces the template and clears both histories, the modified mark and the selection.
    fTemplate = report;
    fFileName = fileName;
    fModified = false;
    fUndo.clear();
    fRedo.clear();
    fBand = fObject = -1;
    // Wide pages start at a zoom that shows their whole width beside the panels.
    fZoomCombo->setCurrentIndex(fTemplate.Page.pageWidth() > 150 ? 1 : 2);
    fCanvas->setZoom(fZoomCombo->currentData().toDouble());
    updatePanel();
    updateActions();
}

bool ReportDesigner::save()
{
    // Returns false when there is no file name or ReportXml::save throws. The modified mark is
    // cleared only after a successful save.
    if (fFileName.isEmpty()) return false;
    try {
        ReportXml::save(fTemplate, fFileName);
    } catch (const ReportError& error) {
        if (ShowError) ShowError(error.message());
        return false;
    }
    fModified = false;
    updateActions();
    return true;
}

void ReportDesigner::fillFieldList()
{
    // With no data the tree stays empty, without even the variables node.
    fFields->clear();
    if (!fData) return;
    for (const QString& name : fData->datasetNames()) {
        const ReportDataSource* source = fData->dataset(name);
        if (!source) continue;
        // Dataset nodes are enabled but not selectable or draggable, and carry no expression.
        auto* item = new QTreeWidgetItem(fFields, {name});
        item->setFlags(Qt::ItemIsEnabled);
        for (const QString& field : source->fieldNames()) {
            auto* child = new QTreeWidgetItem(item, {field});
            // Field expressions have the form [dataset."field"], for example [orders."total"].
            child->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(name, field));
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    auto* variables = new QTreeWidgetItem(fFields, {tr("Variabel")});
    variables->setFlags(Qt::ItemIsEnabled);
    QStringList names = fData->variableNames();
    // The fixed names are appended after fData's own variables, each inserted as [NAME].
    names << QStringLiteral("PAGE") << QStringLiteral("PAGES") << QStringLiteral("DATE")
          << QStringLiteral("NOW") << QStringLiteral("LINE");
    for (const QString& name : names) {
        auto* child = new QTreeWidgetItem(variables, {name});
        child->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(name));
        child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
    fFields->expandAll();
}

void ReportDesigner::select(int band, int object)
{
    fBand = band;
    fObject = object;
    // Clearing the merge key makes the next panel edit start a new undo step instead of merging
    // into the step for the previous selection.
    fMergeKey.clear();
    updatePanel();
    updateActions();
    fCanvas->update();
}

ReportBand* ReportDesigner::bandAt(int index)
{
    // Returns a pointer into fTemplate's band list, or null out of range. The pointer is good only
    // until the band list changes or the template is replaced, as by undo. Callers that write
    // through it take it after beginChange, since the list is shared with the snapshot until
    // written.
    return index >= 0 && index < fTemplate.Bands.size() ? &fTemplate.Bands[index] : nullptr;
}

ReportObject* ReportDesigner::selectedObjectPtr()
{
    ReportBand* band = bandAt(fBand);
    return band && fObject >= 0 && fObject < band->Objects.size() ? &band->Objects[fObject]
                                                                  : nullptr;
}

void ReportDesigner::beginChange()
{
    // The full template is copied as the undo candidate.
    fPending = fTemplate;
    fPendingValid = true;
}

void ReportDesigner::endChange(bool changedAnything)
{
    // An unchanged template adds no step even when the caller reports a change.
    if (fPendingValid && changedAnything && !(fPending == fTemplate)) {
        fUndo.append(fPending);
        fRedo.clear();
        fModified = true;
        fMergeKey.clear();
    }
    fPendingValid = false;
    fCanvas->relayout();
    updatePanel();
    updateActions();
}

void ReportDesigner::changed(bool record)
{
    // With record false this only repaints. Drags use that form and leave the undo step and the
    // modified mark to endChange on release.
    if (record) {
        fModified = true;
        updateActions();
    }
    fCanvas->update();
}

void ReportDesigner::undo()
{
    stepHistory(fUndo, fRedo);
}

void ReportDesigner::redo()
{
    stepHistory(fRedo, fUndo);
}

// Takes the newest template of one history and keeps the current one in the other.
void ReportDesigner::stepHistory(QList<ReportTemplate>& from, QList<ReportTemplate>& to)
{
    // Nothing happens on an empty history. Otherwise the template is marked modified, even if the
    // step returns to the saved state.
    if (from.isEmpty()) return;
    to.append(fTemplate);
    fTemplate = from.takeLast();
    fModified = true;
    fMergeKey.clear();
    // A selected band or object that the restored template lacks clears the whole selection.
    if (!bandAt(fBand) || (fObject >= 0 && !selectedObjectPtr())) fBand = fObject = -1;
    fCanvas->relayout();
    updatePanel();
    updateActions();
}

void ReportDesigner::addObject(ReportObjectType type)
{
    int band = fBand;
    // With no valid selected band, the object goes to the last data band. If there is none,
    // nothing is added.
    if (!bandAt(band)) {
        for (int i = 0; i < fTemplate.Bands.size(); ++i)
            if (fTemplate.Bands.at(i).Type == ReportBandType::MasterData) band = i;
    }
    if (!bandAt(band)) return;
    beginChange();
    ReportObject object;
    object.Type = type;
    // Indexed by the numeric value of the type.
    static const char* const prefixes[] = {"txt", "pic", "ln", "rect", "chk", "cht"};
    object.Name = fTemplate.uniqueObjectName(QLatin1String(prefixes[int(type)]));
    // Default sizes are capped by the band height, so a text in a 3 mm band is 40 × 3 mm.
    const double height = qMin(5.0, fTemplate.Bands.at(band).Height);
    object.Geometry = type == ReportObjectType::Line ? QRectF(0, 0, 40, 0)
                      : type == ReportObjectType::Picture
                          ? QRectF(0, 0, 20, qMin(15.0, fTemplate.Bands.at(band).Height))
                      : type == ReportObjectType::CheckBox ? QRectF(0, 0, 4, 4)
                      : type == ReportObjectType::Chart
                          ? QRectF(0, 0, 100, qMin(50.0, fTemplate.Bands.at(band).Height))
                          : QRectF(0, 0, 40, height);
    if (type == ReportObjectType::Text) object.Text = tr("Teks");
    if (type == ReportObjectType::Chart) {
        // A chart that lays out at once: the rows counted, to be given a category.
        object.Text = tr("Grafik");
        ReportChartSeries count;
        count.Caption = tr("Jumlah");
        count.Value = QStringLiteral("1");
        object.Chart.Series = {count};
    }
    fTemplate.Bands[band].Objects.append(object);
    fBand = band;
    // The new object becomes the selection, which endChange shows in the panel.
    fObject = int(fTemplate.Bands.at(band).Objects.size()) - 1;
    endChange(true);
}

void ReportDesigner::addTextAt(int band, const QPointF& mm, const QString& text)
{
    if (!bandAt(band)) return;
    beginChange();
    ReportObject object;
    object.Name = fTemplate.uniqueObjectName(QStringLiteral("txt"));
    const ReportBand& target = fTemplate.Bands.at(band);
    object.Geometry =
        QRectF(mm.x(), qMin(mm.y(), qMax(0.0, target.Height - 5)), 40, qMin(5.0, target.Height));
    object.Text = text;
    fTemplate.Bands[band].Objects.append(object);
    fBand = band;
    fObject = int(fTemplate.Bands.at(band).Objects.size()) - 1;
    endChange(true);
}

void ReportDesigner::addBand(ReportBandType type)
{
    beginChange();
    ReportBand band;
    band.Type = type;
    // Data bands start 6 mm tall and all others 10 mm.
    band.Height = type == ReportBandType::MasterData ? 6 : 10;
    static const QHash<ReportBandType, QString> prefixes = {
        {ReportBandType::ReportTitle, "Judul"},
        {ReportBandType::PageHeader, "KepalaHalaman"},
        {ReportBandType::ColumnHeader, "KepalaKolom"},
        {ReportBandType::GroupHeader, "ghGrup"},
        {ReportBandType::MasterData, "Data"},
        {ReportBandType::GroupFooter, "gfGrup"},
        {ReportBandType::ReportSummary, "Ringkasan"},
        {ReportBandType::PageFooter, "KakiHalaman"}};
    band.Name = fTemplate.uniqueBandName(prefixes.value(type));
    if (type == ReportBandType::GroupHeader) {
        // A new group header groups on the main dataset's first field when there is one. Otherwise
        // its condition stays empty.
        band.Condition = fData && fData->main() && !fData->main()->fieldNames().isEmpty()
                             ? QStringLiteral("[%1.\"%2\"]")
                                   .arg(fData->alias(), fData->main()->fieldNames().first())
                             : QString();
    }
    if (type == ReportBandType::GroupFooter) {
        // The innermost group header without a footer yet.
        for (int i = int(fTemplate.Bands.size()) - 1; i >= 0; --i) {
            const ReportBand& header = fTemplate.Bands.at(i);
            if (header.Type != ReportBandType::GroupHeader) continue;
            bool taken = false;
            for (const ReportBand& other : fTemplate.Bands)
                if (other.Type == ReportBandType::GroupFooter && other.Group == header.Name)
                    taken = true;
            if (!taken) {
                band.Group = header.Name;
                break;
            }
        }
    }
    // Keep the bands in page order: after the last band of the same or an earlier kind.
    int at = 0;
    // at becomes one past the last band whose kind orders no later than the new one, or 0 when
    // there is none.
    for (int i = 0; i < fTemplate.Bands.size(); ++i)
        if (bandTypeOrder(fTemplate.Bands.at(i).Type) <= bandTypeOrder(type)) at = i + 1;
    if (type == ReportBandType::GroupFooter) {
        // Inner group footers come first: right after the data band.
        for (int i = 0; i < fTemplate.Bands.size(); ++i)
            if (fTemplate.Bands.at(i).Type == ReportBandType::MasterData) at = i + 1;
    }
    fTemplate.Bands.insert(at, band);
    fBand = at;
    fObject = -1;
    endChange(true);
}

void ReportDesigner::deleteSelection()
{
    // Removes the selected object, or else the whole band with its objects. Nothing happens with
    // no valid band selected.
    ReportBand* band = bandAt(fBand);
    if (!band) return;
    beginChange();
    if (fObject >= 0 && fObject < band->Objects.size()) {
        band->Objects.removeAt(fObject);
        fObject = -1;
    } else {
        fTemplate.Bands.removeAt(fBand);
        fBand = -1;
    }
    endChange(true);
}

void ReportDesigner::objectEdited()
{
    if (!selectedObjectPtr()) return;
    // The pre-edit template is pushed only when the band/object key differs from the last edit's
    // key. Steady typing into one object therefore becomes a single undo step until select,
    // endChange or a history step clears the key.
    const QString key = QStringLiteral("o%1/%2").arg(fBand).arg(fObject);
    if (fMergeKey != key) {
        fUndo.append(fTemplate);
        fRedo.clear();
        fMergeKey = key;
    }
    // Taken after the snapshot: the template's lists are shared with it until written.
    fPanel->storeObject(*selectedObjectPtr());
    fModified = true;
    fCanvas->update();
    updateActions();
}

void ReportDesigner::bandEdited()
{
    if (!bandAt(fBand)) return;
    // Works like objectEdited, with a key per band. It relayouts because the height may have
    // changed.
    const QString key = QStringLiteral("b%1").arg(fBand);
    if (fMergeKey != key) {
        fUndo.append(fTemplate);
        fRedo.clear();
        fMergeKey = key;
    }
    fPanel->storeBand(*bandAt(fBand));
    fModified = true;
    fCanvas->relayout();
    updateActions();
}

void ReportDesigner::updatePanel()
{
    // An object selection takes precedence. Otherwise the selected band is shown, or else nothing.
    if (ReportObject* object = selectedObjectPtr())
        fPanel->showObject(*object);
    else if (ReportBand* band = bandAt(fBand))
        fPanel->showBand(*band);
    else
        fPanel->showNothing();
}

void ReportDesigner::updateActions()
{
    fUndoAction->setEnabled(canUndo());
    fRedoAction->setEnabled(canRedo());
    // Delete is enabled whenever a valid band is selected, since it then removes either the object
    // or the band.
    fDeleteAction->setEnabled(bandAt(fBand) != nullptr);
    const QString name = fFileName.isEmpty() ? tr("(baru)") : QFileInfo(fFileName).fileName();
    setWindowTitle(
        tr("Desain Laporan - %1%2").arg(name, fModified ? QStringLiteral(" *") : QString()));
    const ReportPageSetup& page = fTemplate.Page;
    fStatus->setText(
        tr("%1   Kertas %2 (%3 x %4 mm)   Margin %5/%6/%7/%8 mm")
            .arg(fFileName, page.Size)
            .arg(page.pageWidth())
            .arg(page.isRoll() ? tr("menyesuaikan") : QString::number(page.pageHeight()))
            .arg(page.MarginLeft)
            .arg(page.MarginTop)
            .arg(page.MarginRight)
            .arg(page.MarginBottom));
}

bool ReportDesigner::pageSetup()
{
    ReportPageSetupDialog dialog(fTemplate.Page, this);
    // A cancelled dialog leaves the template and the history untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    beginChange();
    fTemplate.Page = dialog.page();
    endChange(true);
    return true;
}

void ReportDesigner::preview()
{
    // A set PreviewHandler receives the template instead of the built-in preview.
    if (PreviewHandler) {
        PreviewHandler(fTemplate);
        return;
    }
    try {
        ReportData empty;
        // Laid out against fData, or against an empty data set when there is none, with the
        // template's folder as base directory. Errors go to ShowError.
        ReportLayout layout(fTemplate, fData ? *fData : empty);
        layout.setBaseDir(QFileInfo(fFileName).absolutePath());
        const ReportDocument document = layout.run();
        QDialog dialog(this);
        dialog.setWindowTitle(tr("Pratinjau"));
        dialog.resize(FitToScreen(this, QSize(900, 700)));
        auto* box = new QVBoxLayout(&dialog);
        box->setContentsMargins(0, 0, 0, 0);
        auto* view = new ReportPreview(&dialog);
        view->setDocument(document);
        connect(view, &ReportPreview::closeRequested, &dialog, &QDialog::accept);
        box->addWidget(view);
        dialog.exec();
    } catch (const ReportError& error) {
        if (ShowError) ShowError(error.message());
    }
}

bool ReportDesigner::confirmClose()
{
    // Returns true to close when the template is unmodified, when there is no AskSave, on No, or
    // after a successful save. Cancel or a failed save keeps the dialog open.
    if (!fModified || !AskSave) return true;
    const int answer =
        AskSave(tr("Simpan perubahan pada %1?").arg(QFileInfo(fFileName).fileName()));
    if (answer < 0) return false;
    if (answer > 0) return save();
    return true;
}

void ReportDesigner::closeEvent(QCloseEvent* event)
{
    if (confirmClose()) {
        // Clearing the mark stops a later close or reject from asking again.
        fModified = false;
        event->accept();
    } else {
        event->ignore();
    }
}

void ReportDesigner::reject()
{
    // Rejecting, for example with Escape, asks the same question that closing the window does.
    if (!confirmClose()) return;
    fModified = false;
    QDialog::reject();
}
