/*
 * Edits one selected report object or band through a three-page stack: page 0 is a disabled hint
 * label, page 1 the scrollable object form and page 2 the band form. showObject and showBand fill
 * the editors while fLoading is set, so the change signals those setters fire do not emit
 * objectEdited or bandEdited. After that, every user edit goes through objectChanged or
 * bandChanged, which emit the matching signal. The receiver is then expected to call storeObject
 * or storeBand on the object or band that was shown, to copy the editors back into it. The chart
 * series table always keeps one empty last row, which seriesOf skips.
 */
#include "ReportPropertyPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Makes a millimetre spin box from 0 to max. Keyboard tracking is off, so valueChanged fires when
// typing is finished or a step is taken, not on every digit; each edit therefore emits one
// objectEdited. For example, spin(5, 0.1, 2) gives 0.00 to 5.00 mm in 0.1 steps.
QDoubleSpinBox* spin(double max, double step = 0.5, int decimals = 1)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(0, max);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    box->setMinimumWidth(60);
    return box;
}

// Blank text gives an invalid QColor, and text QColor::fromString cannot parse does too.
// storeObject reads an invalid text colour as "keep the current colour" and an invalid fill as no
// fill.
QColor colorOf(const QLineEdit* edit)
{
    return edit->text().trimmed().isEmpty() ? QColor() : QColor::fromString(edit->text().trimmed());
}

} // namespace

ReportPropertyPanel::ReportPropertyPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fStack = new QStackedWidget(this);
    auto* none = new QLabel(tr("Pilih objek atau band"), this);
    none->setAlignment(Qt::AlignCenter);
    none->setEnabled(false);
    fStack->addWidget(none);
    // The object form is long, so it sits in a scroll area with horizontal scrolling off; it
    // scrolls vertically and its fields shrink to the panel width. The band page is short and is
    // added directly. The adding order fixes the stack indices 0, 1 and 2 that showNothing,
    // showObject and showBand switch to.
    auto* objectScroll = new QScrollArea(this);
    objectScroll->setWidgetResizable(true);
    objectScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    objectScroll->setFrameShape(QFrame::NoFrame);
    objectScroll->setWidget(buildObjectPage());
    fStack->addWidget(objectScroll);
    fStack->addWidget(buildBandPage());
    layout->addWidget(fStack);
    setMinimumWidth(330);
}

QWidget* ReportPropertyPanel::buildObjectPage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    outer->addStretch(1);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fKind = new QLabel;
    QFont bold = fKind->font();
    bold.setBold(true);
    fKind->setFont(bold);
    // A single-widget row spans both form columns; showObject puts the object's kind into this
    // bold label.
    form->addRow(fKind);
    fName = new QLineEdit;
    fName->setObjectName(QStringLiteral("edtName"));
    form->addRow(tr("Nama"), fName);
    fTextLabel = new QLabel(tr("Teks"));
    fText = new QPlainTextEdit;
    fText->setObjectName(QStringLiteral("mmoText"));
    // With this set, Tab moves focus to the next field instead of typing a tab character into the
    // text.
    fText->setTabChangesFocus(true);
    fText->setFixedHeight(70);
    fText->setToolTip(tr("Teks dengan ekspresi dalam [ ], misalnya Rp [Nota.\"tarif\"]"));
    form->addRow(fTextLabel, fText);
    // Position and size share the 2000 mm limit. QDoubleSpinBox clamps the values showObject sets
    // to that range and rounds them to one decimal.
    fX = spin(2000);
    fY = spin(2000);
    fW = spin(2000);
    fH = spin(2000);
    auto* position = new QHBoxLayout;
    position->addWidget(fX);
    position->addWidget(fY);
    form->addRow(tr("X, Y"), position);
    auto* size = new QHBoxLayout;
    size->addWidget(fW);
    size->addWidget(fH);
    form->addRow(tr("Lebar, Tinggi"), size);
    fFont = new QFontComboBox;
    form->addRow(tr("Huruf"), fFont);
    fSize = new QDoubleSpinBox;
    fSize->setRange(4, 72);
    fSize->setSuffix(QStringLiteral(" pt"));
    fSize->setKeyboardTracking(false);
    auto* style = new QHBoxLayout;
    fBold = new QCheckBox(tr("Tebal"));
    fItalic = new QCheckBox(tr("Miring"));
    fUnderline = new QCheckBox(tr("Garis bawah"));
    style->addWidget(fSize);
    style->addWidget(fBold);
    style->addWidget(fItalic);
    form->addRow(tr("Ukuran"), style);
    form->addRow(QString(), fUnderline);
    fHAlign = new QComboBox;
    // Each item's data is a Qt alignment flag. storeObject ORs the horizontal and vertical data
    // together, so Tengah plus Bawah gives AlignHCenter | AlignBottom.
    fHAlign->addItem(tr("Kiri"), int(Qt::AlignLeft));
    fHAlign->addItem(tr("Tengah"), int(Qt::AlignHCenter));
    fHAlign->addItem(tr("Kanan"), int(Qt::AlignRight));
    fVAlign = new QComboBox;
    fVAlign->addItem(tr("Atas"), int(Qt::AlignTop));
    fVAlign->addItem(tr("Tengah"), int(Qt::AlignVCenter));
    fVAlign->addItem(tr("Bawah"), int(Qt::AlignBottom));
    auto* align = new QHBoxLayout;
    align->addWidget(fHAlign);
    align->addWidget(fVAlign);
    form->addRow(tr("Perataan"), align);
    fWrap = new QCheckBox(tr("Pindah baris"));
    fGrow = new QCheckBox(tr("Tinggi menyesuaikan"));
    auto* flow = new QHBoxLayout;
    flow->addWidget(fWrap);
    flow->addWidget(fGrow);
    form->addRow(QString(), flow);
    fShrink = new QCheckBox(tr("Perkecil huruf agar muat"));
    fShrink->setObjectName(QStringLiteral("chkShrink"));
    form->addRow(QString(), fShrink);
    // The combo is editable, so any format string can be typed. The first, empty item means no
    // format; storeObject trims whatever text is current.
    fFormat = new QComboBox;
    fFormat->setEditable(true);
    fFormat->addItems({QString(), QStringLiteral("#,##0"), QStringLiteral("#,##0.00"),
                       QStringLiteral("Rp #,##0"), QStringLiteral("dd/mm/yyyy"),
                       QStringLiteral("dd mmmm yyyy"), QStringLiteral("dddd, dd mmmm yyyy"),
                       QStringLiteral("hh:nn:ss")});
    form->addRow(tr("Format"), fFormat);
    fColor = new QLineEdit;
    fColor->setPlaceholderText(QStringLiteral("#000000"));
    fFill = new QLineEdit;
    fFill->setPlaceholderText(tr("transparan"));
    auto* colors = new QHBoxLayout;
    colors->addWidget(fColor);
    colors->addWidget(fFill);
    form->addRow(tr("Warna, isi"), colors);
    auto* frame = new QHBoxLayout;
    // The order left, top, right, bottom of fFrame is the order showObject and storeObject use
    // when they map to Frame.Left..Bottom.
    const QString sides[] = {tr("Kiri"), tr("Atas"), tr("Kanan"), tr("Bawah")};
    for (int i = 0; i < 4; ++i) {
        fFrame[i] = new QCheckBox(sides[i]);
        frame->addWidget(fFrame[i]);
    }
    form->addRow(tr("Bingkai"), frame);
    fFrameWidth = spin(5, 0.1, 2);
    form->addRow(tr("Tebal bingkai"), fFrameWidth);
    fLineWidth = spin(5, 0.1, 2);
    form->addRow(tr("Tebal garis"), fLineWidth);
    fFile = new QLineEdit;
    fFile->setPlaceholderText(tr("nama file gambar"));
    form->addRow(tr("File gambar"), fFile);
    fKeepAspect = new QCheckBox(tr("Jaga perbandingan"));
    form->addRow(QString(), fKeepAspect);

    // Repetition per dataset column, for columns known only when the report runs (one per
    // revenue-share party): COLUMNNAME and COLUMNVALUE in the text.
    fRepeat = new QComboBox;
    fRepeat->setObjectName(QStringLiteral("cbxRepeat"));
    // Index order matters: 0 means no repetition, 1 maps to Repeat.From and 2 to Repeat.After, in
    // both showObject and storeObject.
    fRepeat->addItems({tr("Tidak diulang"), tr("Mulai dari kolom"), tr("Sesudah kolom")});
    fRepeat->setToolTip(tr("Objek diulang untuk setiap kolom data mulai dari kolom ini (nama "
                           "atau #nomor) atau sesudahnya; di dalamnya [COLUMNNAME] dan "
                           "[COLUMNVALUE]"));
    fRepeatColumn = new QLineEdit;
    fRepeatColumn->setObjectName(QStringLiteral("edtRepeatColumn"));
    fRepeatColumn->setPlaceholderText(tr("nama kolom atau #nomor"));
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(fRepeat);
    repeat->addWidget(fRepeatColumn, 1);
    form->addRow(tr("Ulangi per kolom"), repeat);
    fRepeatShare = new QCheckBox(tr("Bagi rata lebar"));
    fRepeatShare->setObjectName(QStringLiteral("chkRepeatShare"));
    fRepeatSpan = spin(2000);
    fRepeatSpan->setObjectName(QStringLiteral("edtRepeatSpan"));
    // The special text replaces the display of the minimum, 0, which the tooltip explains as "up
    // to the right margin".
    fRepeatSpan->setSpecialValueText(tr("sampai margin"));
    fRepeatSpan->setToolTip(tr("Ruang untuk semua salinan; 0: dari objek sampai margin kanan. "
                               "Salinan yang tidak muat membagi ruang ini rata"));
    auto* share = new QHBoxLayout;
    share->addWidget(fRepeatShare);
    share->addWidget(fRepeatSpan);
    form->addRow(QString(), share);
    fRepeatDown = new QCheckBox(tr("Menurun (satu di bawah yang lain)"));
    fRepeatDown->setObjectName(QStringLiteral("chkRepeatDown"));
    form->addRow(QString(), fRepeatDown);

    // A chart: its kind, what makes its points and its series (one per row of the table;
    // "Per" splits a series by a value, "Sesudah kolom" makes one per dataset column).
    fChartKind = new QComboBox;
    fChartKind->setObjectName(QStringLiteral("cbxChartKind"));
    fChartKind->addItem(tr("Batang"), int(ReportChartKind::Bar));
    fChartKind->addItem(tr("Garis"), int(ReportChartKind::Line));
    fChartKind->addItem(tr("Lingkaran"), int(ReportChartKind::Pie));
    form->addRow(tr("Jenis grafik"), fChartKind);
    fChartCategory = new QLineEdit;
    fChartCategory->setObjectName(QStringLiteral("edtChartCategory"));
    fChartCategory->setPlaceholderText(tr("kosong: satu titik (jumlah)"));
    fChartCategory->setToolTip(tr("Ekspresi kategori; baris dengan kategori sama dijumlahkan"));
    form->addRow(tr("Kategori"), fChartCategory);
    fChartGroup = new QLineEdit;
    fChartGroup->setObjectName(QStringLiteral("edtChartGroup"));
    fChartGroup->setPlaceholderText(tr("nama band grup (boleh kosong)"));
    fChartGroup->setToolTip(tr("Satu titik per grup ini; kategori menjadi labelnya"));
    form->addRow(tr("Per grup"), fChartGroup);
    fChartSortBy = new QLineEdit;
    fChartSortBy->setObjectName(QStringLiteral("edtChartSortBy"));
    fChartSortBy->setPlaceholderText(tr("urutan data"));
    fChartSortBy->setToolTip(tr("Ekspresi; titik diurutkan menurut nilai terkecilnya"));
    form->addRow(tr("Urutkan menurut"), fChartSortBy);
    // The table starts with one row of four columns; showSeries resets the row count every time an
    // object is shown.
    fChartSeries = new QTableWidget(1, 4);
    fChartSeries->setObjectName(QStringLiteral("grdChartSeries"));
    fChartSeries->setHorizontalHeaderLabels(
        {tr("Keterangan"), tr("Nilai"), tr("Per"), tr("Sesudah kolom")});
    fChartSeries->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fChartSeries->verticalHeader()->setVisible(false);
    fChartSeries->setFixedHeight(110);
    fChartSeries->setToolTip(tr("Satu seri per baris: Nilai dijumlahkan per kategori; Per "
                                "memecah seri menurut nilai lain; Sesudah kolom membuat satu "
                                "seri per kolom data sesudah kolom itu"));
    form->addRow(tr("Seri"), fChartSeries);
    // These editors are enabled together, and only while a chart is shown.
    fChartEditors = {fChartKind, fChartCategory, fChartGroup, fChartSortBy, fChartSeries};

    // All object editors share this slot. objectChanged drops the call while fLoading is set.
    const auto edited = [this] { objectChanged(); };
    connect(fName, &QLineEdit::editingFinished, this, edited);
    connect(fChartKind, &QComboBox::currentIndexChanged, this, edited);
    for (QLineEdit* edit : {fChartCategory, fChartGroup, fChartSortBy})
        connect(edit, &QLineEdit::editingFinished, this, edited);
    // Keeps one empty row at the bottom for a new series. When any cell of the last row holds
    // non-blank text, a row of empty items is appended. fLoading is raised around the insertion
    // because each setItem emits itemChanged again; that would re-enter this slot for the blank
    // cells. For example, typing "Total" into Nilai of the only row adds row 1.
    connect(fChartSeries, &QTableWidget::itemChanged, this, [this] {
        if (fLoading) return;
        // Always one empty row to add a series in.
        const int last = fChartSeries->rowCount() - 1;
        bool used = false;
        for (int c = 0; c < fChartSeries->columnCount(); ++c)
            if (const QTableWidgetItem* item = fChartSeries->item(last, c))
                used = used || !item->text().trimmed().isEmpty();
        if (used) {
            fLoading = true;
            fChartSeries->insertRow(last + 1);
            for (int c = 0; c < fChartSeries->columnCount(); ++c)
                fChartSeries->setItem(last + 1, c, new QTableWidgetItem);
            fLoading = false;
        }
        objectChanged();
    });
    // A plain text edit has no editingFinished signal, so textChanged is used, and it emits
    // objectEdited on every keystroke.
    connect(fText, &QPlainTextEdit::textChanged, this, edited);
    for (QDoubleSpinBox* box : {fX, fY, fW, fH, fSize, fFrameWidth, fLineWidth, fRepeatSpan})
        connect(box, &QDoubleSpinBox::valueChanged, this, edited);
    connect(fFont, &QFontComboBox::currentFontChanged, this, edited);
    for (QCheckBox* box : {fBold, fItalic, fUnderline, fWrap, fGrow, fShrink, fKeepAspect,
                           fFrame[0], fFrame[1], fFrame[2], fFrame[3], fRepeatShare, fRepeatDown})
        connect(box, &QCheckBox::toggled, this, edited);
    // fRepeatDown already emits objectEdited through the loop above. It also refreshes the
    // dependent editors, because going down disables the span.
    connect(fRepeatDown, &QCheckBox::toggled, this, [this] { updateRepeatEditors(); });
    // The dependent editors are enabled or disabled before the change is reported.
    connect(fRepeat, &QComboBox::currentIndexChanged, this, [this] {
        updateRepeatEditors();
        objectChanged();
    });
    connect(fHAlign, &QComboBox::currentIndexChanged, this, edited);
    connect(fVAlign, &QComboBox::currentIndexChanged, this, edited);
    // currentTextChanged fires for typed formats as well as for picked items.
    connect(fFormat, &QComboBox::currentTextChanged, this, edited);
    for (QLineEdit* edit : {fColor, fFill, fFile, fRepeatColumn})
        connect(edit, &QLineEdit::editingFinished, this, edited);
    return page;
}

QWidget* ReportPropertyPanel::buildBandPage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    outer->addStretch(1);
    fBandKind = new QLabel;
    QFont bold = fBandKind->font();
    bold.setBold(true);
    fBandKind->setFont(bold);
    form->addRow(fBandKind);
    fBandName = new QLineEdit;
    form->addRow(tr("Nama"), fBandName);
    // The spin box allows 0, but storeBand raises any height below 1 mm to 1.
    fBandHeight = spin(1000);
    form->addRow(tr("Tinggi"), fBandHeight);
    fBandGrow = new QCheckBox(tr("Tinggi menyesuaikan isi"));
    form->addRow(QString(), fBandGrow);
    fKeepTogether = new QCheckBox(tr("Tetap bersama baris pertama"));
    form->addRow(QString(), fKeepTogether);
    fNewPageBefore = new QCheckBox(tr("Halaman baru sebelum"));
    form->addRow(QString(), fNewPageBefore);
    fNewPageAfter = new QCheckBox(tr("Halaman baru sesudah"));
    form->addRow(QString(), fNewPageAfter);
    fVisible = new QLineEdit;
    fVisible->setPlaceholderText(tr("selalu tampil"));
    form->addRow(tr("Tampil jika"), fVisible);
    fCondition = new QLineEdit;
    form->addRow(tr("Kunci grup"), fCondition);
    fGroup = new QLineEdit;
    form->addRow(tr("Grup"), fGroup);
    fRepeatHeader = new QCheckBox(tr("Ulangi di halaman baru"));
    form->addRow(QString(), fRepeatHeader);
    // Band editors report through bandChanged, which is gated by fLoading in the same way as the
    // object editors.
    const auto edited = [this] { bandChanged(); };
    for (QLineEdit* edit : {fBandName, fVisible, fCondition, fGroup})
        connect(edit, &QLineEdit::editingFinished, this, edited);
    connect(fBandHeight, &QDoubleSpinBox::valueChanged, this, edited);
    for (QCheckBox* box : {fBandGrow, fKeepTogether, fNewPageBefore, fNewPageAfter, fRepeatHeader})
        connect(box, &QCheckBox::toggled, this, edited);
    return page;
}

// Only the page changes; the editors keep what was last loaded.
void ReportPropertyPanel::showNothing()
{
    fStack->setCurrentIndex(0);
}

// Every setter below can fire its change signal, so fLoading stays set until the page is switched
// at the end.
void ReportPropertyPanel::showObject(const ReportObject& object)
{
    fLoading = true;
    fType = object.Type;
    // int(object.Type) indexes this table directly, so its entries must follow the order of
    // ReportObjectType's values.
    static const char* const kinds[] = {"Teks",  "Gambar",        "Garis",
                                        "Kotak", "Kotak centang", "Grafik"};
    fKind->setText(tr(kinds[int(object.Type)]));
    fName->setText(object.Name);
    const bool text = object.Type == ReportObjectType::Text;
    const bool chart = object.Type == ReportObjectType::Chart;
    // One text box serves four roles. Text and Chart edit object.Text (a chart's title), Picture
    // edits Source, and CheckBox edits the Checked expression. For Line and Rect the box shows
    // Checked but is disabled.
    fTextLabel->setText(text                                       ? tr("Teks")
                        : chart                                    ? tr("Judul")
                        : object.Type == ReportObjectType::Picture ? tr("Sumber")
                                                                   : tr("Dicentang jika"));
    fText->setEnabled(text || chart || object.Type == ReportObjectType::Picture ||
                      object.Type == ReportObjectType::CheckBox);
    fText->setPlainText(text || chart                              ? object.Text
                        : object.Type == ReportObjectType::Picture ? object.Source
                                                                   : object.Checked);
    // Chart fields are loaded for every object type and then enabled only for charts. If the kind
    // is not in the combo, findData returns -1 and the combo shows no selection.
    fChartKind->setCurrentIndex(fChartKind->findData(int(object.Chart.Kind)));
    fChartCategory->setText(object.Chart.Category);
    fChartGroup->setText(object.Chart.Group);
    fChartSortBy->setText(object.Chart.SortBy);
    showSeries(object.Chart.Series);
    for (QWidget* w : fChartEditors)
        w->setEnabled(chart);
    fX->setValue(object.Geometry.x());
    fY->setValue(object.Geometry.y());
    fW->setValue(object.Geometry.width());
    fH->setValue(object.Geometry.height());
    fFont->setCurrentFont(QFont(object.FontFamily));
    fSize->setValue(object.FontSize);
    fBold->setChecked(object.Bold);
    fItalic->setChecked(object.Italic);
    fUnderline->setChecked(object.Underline);
    // Flags map to the combo indices in the order the items were added. Right is tested before
    // centre, so an Align that holds both selects Kanan. For example, AlignHCenter | AlignVCenter
    // gives 1 and 1.
    fHAlign->setCurrentIndex(object.Align & Qt::AlignRight     ? 2
                             : object.Align & Qt::AlignHCenter ? 1
                                                               : 0);
    fVAlign->setCurrentIndex(object.Align & Qt::AlignBottom    ? 2
                             : object.Align & Qt::AlignVCenter ? 1
                                                               : 0);
    fWrap->setChecked(object.WordWrap);
    fGrow->setChecked(object.CanGrow);
    fShrink->setChecked(object.Shrink);
    // When both From and After are set, From wins: mode 1 is chosen and its column text is shown.
    fRepeat->setCurrentIndex(!object.Repeat.From.isEmpty()    ? 1
                             : !object.Repeat.After.isEmpty() ? 2
                                                              : 0);
    fRepeatColumn->setText(!object.Repeat.From.isEmpty() ? object.Repeat.From
                                                         : object.Repeat.After);
    fRepeatShare->setChecked(object.Repeat.Share);
    fRepeatSpan->setValue(object.Repeat.Span);
    fRepeatDown->setChecked(object.Repeat.Down);
    // This call is needed because currentIndexChanged does not fire when the mode index stays the
    // same. It must come after fRepeat and fRepeatDown are set, since it reads both.
    updateRepeatEditors();
    fFormat->setCurrentText(object.Format);
    // The colour is shown as #rrggbb through name(). An invalid fill shows as empty, which matches
    // the "transparent" placeholder.
    fColor->setText(object.Color.name());
    fFill->setText(object.Fill.isValid() ? object.Fill.name() : QString());
    const bool sides[] = {object.Frame.Left, object.Frame.Top, object.Frame.Right,
                          object.Frame.Bottom};
    for (int i = 0; i < 4; ++i)
        fFrame[i]->setChecked(sides[i]);
    fFrameWidth->setValue(object.Frame.Width);
    fLineWidth->setValue(object.LineWidth);
    fFile->setText(object.File);
    fKeepAspect->setChecked(object.KeepAspect);
    // Font, alignment, wrapping and format editors apply only to text objects.
    for (QWidget* w :
         std::initializer_list<QWidget*>{fFont, fSize, fBold, fItalic, fUnderline, fHAlign, fVAlign,
                                         fWrap, fGrow, fShrink, fFormat})
        w->setEnabled(text);
    fFile->setEnabled(object.Type == ReportObjectType::Picture);
    fKeepAspect->setEnabled(object.Type == ReportObjectType::Picture);
    fLineWidth->setEnabled(object.Type == ReportObjectType::Line ||
                           object.Type == ReportObjectType::Rect);
    fStack->setCurrentIndex(1);
    fLoading = false;
}

// Key and repeat-header editors are enabled only for group headers, and the group name only for
// group footers. Their values are still loaded for every band, and storeBand writes them back for
// every band.
void ReportPropertyPanel::showBand(const ReportBand& band)
{
    fLoading = true;
    fBandKind->setText(tr("Band"));
    fBandName->setText(band.Name);
    fBandHeight->setValue(band.Height);
    fBandGrow->setChecked(band.CanGrow);
    fKeepTogether->setChecked(band.KeepTogether);
    fNewPageBefore->setChecked(band.NewPageBefore);
    fNewPageAfter->setChecked(band.NewPageAfter);
    fVisible->setText(band.Visible);
    fCondition->setText(band.Condition);
    fCondition->setEnabled(band.Type == ReportBandType::GroupHeader);
    fRepeatHeader->setEnabled(band.Type == ReportBandType::GroupHeader);
    fRepeatHeader->setChecked(band.RepeatHeader);
    fGroup->setText(band.Group);
    fGroup->setEnabled(band.Type == ReportBandType::GroupFooter);
    fStack->setCurrentIndex(2);
    fLoading = false;
}

// Every editor is written back whatever the type; disabled editors hold what showObject loaded.
// Values pass through the spin boxes' range and decimals, so an x of 12.34 comes back as 12.3.
void ReportPropertyPanel::storeObject(ReportObject& object) const
{
    // A blank name keeps the object's current name.
    object.Name = fName->text().trimmed().isEmpty() ? object.Name : fName->text().trimmed();
    const QString text = fText->toPlainText();
    if (object.Type == ReportObjectType::Text || object.Type == ReportObjectType::Chart)
        object.Text = text;
    else if (object.Type == ReportObjectType::Picture)
        object.Source = text;
    else if (object.Type == ReportObjectType::CheckBox)
        object.Checked = text;
    object.Geometry = QRectF(fX->value(), fY->value(), fW->value(), fH->value());
    object.FontFamily = fFont->currentFont().family();
    object.FontSize = fSize->value();
    object.Bold = fBold->isChecked();
    object.Italic = fItalic->isChecked();
    object.Underline = fUnderline->isChecked();
    object.Align = Qt::Alignment(fHAlign->currentData().toInt() | fVAlign->currentData().toInt());
    object.WordWrap = fWrap->isChecked();
    object.CanGrow = fGrow->isChecked();
    object.Shrink = fShrink->isChecked();
    // The column text goes into exactly one of From or After, chosen by the mode. Mode 0 clears
    // both, so the typed column is dropped.
    const QString column = fRepeatColumn->text().trimmed();
    object.Repeat.From = fRepeat->currentIndex() == 1 ? column : QString();
    object.Repeat.After = fRepeat->currentIndex() == 2 ? column : QString();
    object.Repeat.Share = fRepeatShare->isChecked();
    object.Repeat.Span = fRepeatSpan->value();
    object.Repeat.Down = fRepeatDown->isChecked();
    object.Format = fFormat->currentText().trimmed();
    // An invalid colour text keeps the existing colour, while an invalid fill is stored and means
    // no fill.
    const QColor color = colorOf(fColor);
    if (color.isValid()) object.Color = color;
    object.Fill = colorOf(fFill);
    object.Frame.Left = fFrame[0]->isChecked();
    object.Frame.Top = fFrame[1]->isChecked();
    object.Frame.Right = fFrame[2]->isChecked();
    object.Frame.Bottom = fFrame[3]->isChecked();
    object.Frame.Width = fFrameWidth->value();
    object.LineWidth = fLineWidth->value();
    object.File = fFile->text().trimmed();
    object.KeepAspect = fKeepAspect->isChecked();
    // Chart settings are written only for charts.
    if (object.Type == ReportObjectType::Chart) {
        object.Chart.Kind = ReportChartKind(fChartKind->currentData().toInt());
        object.Chart.Category = fChartCategory->text().trimmed();
        object.Chart.Group = fChartGroup->text().trimmed();
        object.Chart.SortBy = fChartSortBy->text().trimmed();
        // Colours are kept for the series that keep their place.
        const QList<ReportChartSeries> old = object.Chart.Series;
        object.Chart.Series = seriesOf();
        // Colours follow row position, not series content. If the first of three series is
        // removed, the remaining two take the old colours of positions 0 and 1. Series beyond the
        // old count keep the Color of a fresh ReportChartSeries.
        for (int i = 0; i < object.Chart.Series.size() && i < old.size(); ++i)
            object.Chart.Series[i].Color = old.at(i).Color;
    }
}

// Sets rows to the series count plus one. At r == size, value(r) returns a default series, which
// makes the empty last row. showObject calls this with fLoading set, so the itemChanged slot
// returns early.
void ReportPropertyPanel::showSeries(const QList<ReportChartSeries>& series)
{
    fChartSeries->setRowCount(int(series.size()) + 1);
    for (int r = 0; r <= series.size(); ++r) {
        const ReportChartSeries one = series.value(r);
        const QString cells[] = {one.Caption, one.Value, one.By, one.ColumnsAfter};
        for (int c = 0; c < 4; ++c)
            fChartSeries->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
}

// A missing item reads as empty. A row with neither Value nor Sesudah kolom is skipped, including
// the trailing empty row; for example, a row with only a caption and Per is dropped.
QList<ReportChartSeries> ReportPropertyPanel::seriesOf() const
{
    QList<ReportChartSeries> series;
    for (int r = 0; r < fChartSeries->rowCount(); ++r) {
        const auto cell = [&](int c) {
            const QTableWidgetItem* item = fChartSeries->item(r, c);
            return item ? item->text().trimmed() : QString();
        };
        ReportChartSeries one;
        one.Caption = cell(0);
        one.Value = cell(1);
        one.By = cell(2);
        one.ColumnsAfter = cell(3);
        if (one.Value.isEmpty() && one.ColumnsAfter.isEmpty()) continue; // nothing to show
        // A series made per dataset column keeps no Value; only ColumnsAfter defines it.
        if (!one.ColumnsAfter.isEmpty()) one.Value.clear();
        series.append(one);
    }
    return series;
}

// A blank name keeps the band's name. The height is at least 1 mm even if the spin box shows 0.
void ReportPropertyPanel::storeBand(ReportBand& band) const
{
    if (!fBandName->text().trimmed().isEmpty()) band.Name = fBandName->text().trimmed();
    band.Height = qMax(1.0, fBandHeight->value());
    band.CanGrow = fBandGrow->isChecked();
    band.KeepTogether = fKeepTogether->isChecked();
    band.NewPageBefore = fNewPageBefore->isChecked();
    band.NewPageAfter = fNewPageAfter->isChecked();
    band.Visible = fVisible->text().trimmed();
    band.Condition = fCondition->text().trimmed();
    band.Group = fGroup->text().trimmed();
    band.RepeatHeader = fRepeatHeader->isChecked();
}

// The column, share and down editors are enabled whenever a repeat mode is chosen. The span is
// enabled only when copies do not go down.
void ReportPropertyPanel::updateRepeatEditors()
{
    const bool on = fRepeat->currentIndex() > 0;
    for (QWidget* w : std::initializer_list<QWidget*>{fRepeatColumn, fRepeatShare, fRepeatDown})
        w->setEnabled(on);
    fRepeatSpan->setEnabled(on && !fRepeatDown->isChecked());
}

// objectEdited is emitted only for user edits, never while showObject or the row insertion is
// loading.
void ReportPropertyPanel::objectChanged()
{
    if (!fLoading) emit objectEdited();
}

void ReportPropertyPanel::bandChanged()
{
    if (!fLoading) emit bandEdited();
}
