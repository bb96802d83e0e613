/*
 * The program settings dialog: company name, address, phone, fax and logo, this workstation's
 * terminal, a read-only view of the document counters, and how early document expiry is reminded.
 * The constructor builds the three tabs and, when the database module exists, opens its two
 * read-only queries on the module's main connection. The first show loads the stored settings into
 * the fields. The logo lives in FLogo as raw bytes and reaches LogoImage only on a save. Saving
 * writes the shared globals, calls SaveSettings and puts the old values back if it throws.
 */
#include "SettingProgramUnit.h"

#include "ArDBGrid.h"
#include "ArDBModule.h"
#include "ArDataSet.h"
#include "ArGuard.h"
#include "ArLookupCombo.h"
#include "NumberingUnit.h"
#include "RightsUnit.h"
#include "ScreenRegistry.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
// Written with CR LF breaks; the hint label converts them to plain line feeds before showing it.
const QString kLogoHint = QStringLiteral("Klik disini \r\nuntuk mengganti logo\r\n(maks 64KB)");

// The settings as they stood before a save, put back when the save fails.
struct TSettingsCopy
{
    // Each member copies its global when the object is built, so declaring one snapshots every
    // setting the save is about to overwrite.
    std::array<QString, SetCompanyCount> Company = CompanyInfo;
    std::array<int, SetReminderCount> Reminders = Reminder;
    QByteArray Logo = LogoImage;
    QVariant Terminal = TerminalId;
    QString Name = TerminalName;
    // Writes all five values back; only the failure branch of btnOKClick calls it.
    void Restore() const
    {
        CompanyInfo = Company;
        Reminder = Reminders;
        LogoImage = Logo;
        TerminalId = Terminal;
        TerminalName = Name;
    }
};
} // namespace

TfrmSettingProgram::TfrmSettingProgram(QObject* owner, QWidget* parent) : TfrmDialog(owner, parent)
{
    setObjectName("frmSettingProgram");
    setWindowTitle(QStringLiteral("Setting Program"));
    pnlTitle->show();
    SetTitleFromAction(QStringLiteral("_Setting"));

    auto* root = new QVBoxLayout(pnlData);
    root->setContentsMargins(6, 6, 6, 6);
    pgcSetting = new QTabWidget(pnlData);
    pgcSetting->setObjectName("pgcSetting");
    root->addWidget(pgcSetting);

    // ---------------------------------------------------------------- company page
    tsPerusahaan = new QWidget(pgcSetting);
    tsPerusahaan->setObjectName("tsPerusahaan");
    pgcSetting->addTab(tsPerusahaan, QStringLiteral("Perusahaan"));
    auto* page = new QGridLayout(tsPerusahaan);
    auto* form = new QFormLayout;
    // Each label gets an object name and a buddy, so its mnemonic moves focus to the field beside
    // it.
    auto label = [this](const char* name, const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, tsPerusahaan);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    edtNamaKantor = new QLineEdit(tsPerusahaan);
    edtNamaKantor->setObjectName("edtNamaKantor");
    form->addRow(label("lblNamaKantor", QStringLiteral("Nama Perusahaan"), edtNamaKantor),
                 edtNamaKantor);
    mmoAlamatKantor = new QPlainTextEdit(tsPerusahaan);
    mmoAlamatKantor->setObjectName("mmoAlamatKantor");
    mmoAlamatKantor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the address memo instead of typing a tab character into it.
    mmoAlamatKantor->setTabChangesFocus(true);
    mmoAlamatKantor->setFixedHeight(64);
    form->addRow(label("lblAlamatKantor", QStringLiteral("Alamat"), mmoAlamatKantor),
                 mmoAlamatKantor);
    edtTelpKantor = new QLineEdit(tsPerusahaan);
    edtTelpKantor->setObjectName("edtTelpKantor");
    form->addRow(label("lblTelpKantor", QStringLiteral("Telp"), edtTelpKantor), edtTelpKantor);
    edtFaxKantor = new QLineEdit(tsPerusahaan);
    edtFaxKantor->setObjectName("edtFaxKantor");
    form->addRow(label("lblFaxKantor", QStringLiteral("Fax"), edtFaxKantor), edtFaxKantor);

    auto* terminalRow = new QHBoxLayout;
    cbxTerminal = new TArLookupCombo(tsPerusahaan);
    cbxTerminal->setObjectName("cbxTerminal");
    cbxTerminal->DropDownRows = 10;
    btnCariTerminal = new QToolButton(tsPerusahaan);
    btnCariTerminal->setObjectName("btnCariTerminal");
    btnCariTerminal->setToolTip(QStringLiteral("Pencarian"));
    SetButtonGlyph(btnCariTerminal, 11);
    terminalRow->addWidget(cbxTerminal, 1);
    terminalRow->addWidget(btnCariTerminal);
    form->addRow(label("lblTerminal", QStringLiteral("Terminal"), cbxTerminal), terminalRow);
    page->addLayout(form, 0, 0);

    // The logo: the picture centred and scaled, the hint over it while there is none.
    auto* logoColumn = new QVBoxLayout;
    pnlLogo = new QFrame(tsPerusahaan);
    pnlLogo->setObjectName("pnlLogo");
    pnlLogo->setFrameShape(QFrame::StyledPanel);
    pnlLogo->setFixedSize(150, 150);
    pnlLogo->setCursor(Qt::PointingHandCursor);
    auto* stack = new QStackedLayout(pnlLogo);
    // StackAll keeps the picture and the hint visible on top of each other; the hint's visibility
    // alone decides what is seen.
    stack->setStackingMode(QStackedLayout::StackAll);
    imgLogo = new QLabel(pnlLogo);
    imgLogo->setObjectName("imgLogo");
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setToolTip(QStringLiteral("Klik untuk mengganti logo"));
    lblLogo = new QLabel(kLogoHint, pnlLogo);
    lblLogo->setObjectName("lblLogo");
    lblLogo->setAlignment(Qt::AlignCenter);
    lblLogo->setText(QString(kLogoHint).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    lblLogo->setAttribute(Qt::WA_TranslucentBackground);
    stack->addWidget(imgLogo);
    stack->addWidget(lblLogo);
    // Keeps the hint above the picture.
    lblLogo->raise();
    // All three widgets are watched so a click anywhere on the logo area reaches eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(pnlLogo), static_cast<QWidget*>(imgLogo),
                       static_cast<QWidget*>(lblLogo)})
        w->installEventFilter(this);
    btnHapusFoto = new QPushButton(QStringLiteral("Hapus logo"), tsPerusahaan);
    btnHapusFoto->setObjectName("btnHapusFoto");
    btnHapusFoto->setToolTip(QStringLiteral("Hapus Logo"));
    // Keeps this button from becoming the dialog's default when it has focus, so Enter does not
    // delete the logo.
    btnHapusFoto->setAutoDefault(false);
    SetButtonGlyph(btnHapusFoto, 3);
    logoColumn->addWidget(pnlLogo);
    logoColumn->addWidget(btnHapusFoto);
    logoColumn->addStretch(1);
    page->addLayout(logoColumn, 0, 1);
    // The empty row below takes the spare height, keeping the form and the logo column at the top.
    page->setRowStretch(1, 1);

    // ---------------------------------------------------------------- counters page
    tsNota = new QWidget(pgcSetting);
    tsNota->setObjectName("tsNota");
    pgcSetting->addTab(tsNota, QStringLiteral("Nota"));
    auto* notaLayout = new QVBoxLayout(tsNota);
    // Parented to the dialog, not a page; the grid has no edit triggers, so counters are viewed
    // here, never changed.
    qryNota = new TArDataSet(this);
    qryNota->setObjectName("qryNota");
    qryNota->SetSQL(QStringLiteral("select * \nfrom tempnomor"));
    qryNota->SetReadOnly(true);
    dbgNota = new TArDBGrid(tsNota);
    dbgNota->setObjectName("dbgNota");
    dbgNota->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgNota->SetColumns({{QStringLiteral("tabel"), QStringLiteral("Nama Nota")},
                         {QStringLiteral("noakhir"), QStringLiteral("Nomor Nota")},
                         {QStringLiteral("prefix"), QStringLiteral("Awalan Nota")}});
    notaLayout->addWidget(dbgNota);

    // ---------------------------------------------------------------- reminder page
    // Without it a new installation would only ever be reminded of papers already expired.
    tsPengingat = new QWidget(pgcSetting);
    tsPengingat->setObjectName("tsPengingat");
    pgcSetting->addTab(tsPengingat, QStringLiteral("Pengingat"));
    auto* reminderLayout = new QFormLayout(tsPengingat);
    edtIngatkan = new QSpinBox(tsPengingat);
    edtIngatkan->setObjectName("edtIngatkan");
    // Zero to 120 months.
    edtIngatkan->setRange(0, 120);
    edtIngatkan->setSuffix(QStringLiteral(" bulan"));
    auto* lblIngatkan =
        new QLabel(QStringLiteral("Ingatkan dokumen taksi sebelum habis berlaku"), tsPengingat);
    lblIngatkan->setObjectName("lblIngatkan");
    lblIngatkan->setBuddy(edtIngatkan);
    reminderLayout->addRow(lblIngatkan, edtIngatkan);

    // Feeds the terminal list, sorted by name; opened only when the database module exists.
    qryTerminal = new TArDataSet(this);
    qryTerminal->setObjectName("qryTerminal");
    qryTerminal->SetSQL(QStringLiteral("select idterminal, nama from terminal\norder by nama"));
    qryTerminal->SetReadOnly(true);

    // Adds the title panel's height so the tab area itself gets 330 pixels.
    SetClientSize(560, 330 + pnlTitle->maximumHeight());

    connect(btnHapusFoto, &QPushButton::clicked, this,
            GuardedSlot(this, [this] { btnHapusFotoClick(); }));
    connect(btnCariTerminal, &QToolButton::clicked, this,
            GuardedSlot(this, [this] { btnCariTerminalClick(); }));
    // The terminal screen can be opened from here only when it runs modally.
    btnCariTerminal->setEnabled(bool(ModalScreenRoutine(QStringLiteral("_Terminal"))));

    // Makes sure the counters of the numbered documents exist; their values stay.
    if (ArDB()) {
        // The connection is set before opening, and SetupNumbering runs before qryNota opens so
        // newly created counters are already listed.
        qryNota->SetConnection(ArDB()->FDBCon);
        qryTerminal->SetConnection(ArDB()->FDBCon);
        SetupNumbering();
        qryNota->Open();
        dbgNota->SetDataSet(qryNota);
        dbgNota->ApplyColumns();
        qryTerminal->Open();
    }
    // The combo stores idterminal as its key and shows nama.
    cbxTerminal->SetListSource(qryTerminal, QStringLiteral("idterminal"), QStringLiteral("nama"));
    cbxTerminal->SetDropDownColumns({QStringLiteral("nama")}, {QStringLiteral("Terminal")}, {-1});
    SetInitialFocus(edtNamaKantor);
}

// FShown limits FormShow to the first show, so hiding and showing the dialog again does not
// overwrite edits with the stored values.
void TfrmSettingProgram::showEvent(QShowEvent* event)
{
    TfrmDialog::showEvent(event);
    if (FShown) return;
    FShown = true;
    Guarded(this, [this] { FormShow(); });
}

void TfrmSettingProgram::FormShow()
{
    pgcSetting->setCurrentWidget(tsPerusahaan);
    // Reloads the globals from storage first, so the fields show the stored values rather than
    // whatever a failed earlier save left.
    LoadSettings();
    edtNamaKantor->setText(CompanyInfo[cpNama]);
    mmoAlamatKantor->setPlainText(CompanyInfo[cpAlamat]);
    edtTelpKantor->setText(CompanyInfo[cpTelp]);
    edtFaxKantor->setText(CompanyInfo[cpFax]);
    cbxTerminal->SetKeyValue(TerminalId);
    edtIngatkan->setValue(Reminder[rmIngatkan]);
    SetLogo(LogoImage);
}

void TfrmSettingProgram::SetLogo(const QByteArray& bytes)
{
    FLogo = bytes;
    ShowLogo();
}

// Decodes FLogo on each call; empty or undecodable bytes clear the picture and bring the hint
// back.
void TfrmSettingProgram::ShowLogo()
{
    QImage image;
    if (!FLogo.isEmpty()) image = QImage::fromData(FLogo);
    if (image.isNull()) {
        imgLogo->clear();
        lblLogo->show();
        return;
    }
    // Four pixels of margin: with a 148 by 148 content area the room is 144 by 144.
    const QSize room = pnlLogo->contentsRect().size() - QSize(4, 4);
    QImage shown = image;
    // Scaled proportionally to fit; a small logo is not blown up.
    if (image.width() > room.width() || image.height() > room.height())
        shown = image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgLogo->setPixmap(QPixmap::fromImage(shown));
    lblLogo->hide();
}

void TfrmSettingProgram::resizeEvent(QResizeEvent* event)
{
    TfrmDialog::resizeEvent(event);
    // The scale depends on the panel size; with no bytes the hint is already showing.
    if (!FLogo.isEmpty()) ShowLogo();
}

// Reads the whole file and accepts it only if it decodes as an image, whatever its extension; on
// failure it warns and keeps the current logo.
bool TfrmSettingProgram::LoadLogoFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowWarning(QStringLiteral("File logo tidak dapat dibuka: ") + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (QImage::fromData(bytes).isNull()) {
        ShowWarning(QStringLiteral("File tersebut bukan gambar yang dapat dibaca"));
        return false;
    }
    SetLogo(bytes);
    return true;
}

void TfrmSettingProgram::imgLogoClick()
{
    const QString fileName =
        MessageService()->OpenFileName(this, QStringLiteral("Logo"), QString(),
                                       QStringLiteral("JPEG Image File Only (*.jpg *.jpeg)"));
    // An empty name means the file dialog was cancelled.
    if (!fileName.isEmpty()) LoadLogoFile(fileName);
}

void TfrmSettingProgram::btnHapusFotoClick()
{
    // Clears only the on-screen copy; the stored logo stays until the dialog is saved.
    SetLogo(QByteArray());
}

// Closes the terminal list while the terminal screen runs, then reopens it and puts the chosen key
// back. On an exception it does the same before rethrowing, so the combo is never left without its
// list.
void TfrmSettingProgram::btnCariTerminalClick()
{
    const TModalRoutine terminals = ModalScreenRoutine(QStringLiteral("_Terminal"));
    if (!terminals) return;
    const QVariant chosen = cbxTerminal->KeyValue();
    qryTerminal->Close();
    try {
        terminals();
    } catch (...) {
        qryTerminal->Open();
        cbxTerminal->SetKeyValue(chosen);
        throw;
    }
    // Terminals added there can be chosen now.
    qryTerminal->Open();
    cbxTerminal->SetKeyValue(chosen);
}

bool TfrmSettingProgram::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    // Delete in the terminal list clears it: this workstation then has no terminal.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && focus &&
        (focus == cbxTerminal || cbxTerminal->isAncestorOf(focus))) {
        // A null key means no terminal; returning true consumes the key.
        cbxTerminal->SetKeyValue(QVariant());
        return true;
    }
    return TfrmDialog::KeyPreview(focus, event);
}

bool TfrmSettingProgram::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts on release, so one press and release opens the file dialog once.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == pnlLogo || watched == imgLogo || watched == lblLogo)) {
        Guarded(this, [this] { imgLogoClick(); });
        return true;
    }
    return TfrmDialog::eventFilter(watched, event);
}

void TfrmSettingProgram::btnOKClick()
{
    // Both required checks run before the cursor, the button or any global changes.
    CheckRequired(edtNamaKantor, QStringLiteral("Nama perusahaan"),
                  edtNamaKantor->text().trimmed().isEmpty());
    CheckRequired(mmoAlamatKantor, QStringLiteral("Alamat Kantor"),
                  mmoAlamatKantor->toPlainText().trimmed().isEmpty());

    QApplication::setOverrideCursor(Qt::WaitCursor);
    btnOK->setEnabled(false);
    // Snapshot taken before the first global is written.
    const TSettingsCopy before;
    bool saved = false;
    try {
        CompanyInfo[cpNama] = edtNamaKantor->text();
        CompanyInfo[cpAlamat] = mmoAlamatKantor->toPlainText();
        CompanyInfo[cpTelp] = edtTelpKantor->text();
        CompanyInfo[cpFax] = edtFaxKantor->text();
        // An empty choice stays null; otherwise the key is stored as an int, and the name is taken
        // from the combo text only when a terminal is set.
        TerminalId = cbxTerminal->KeyValue().isNull() ? QVariant()
                                                      : QVariant(cbxTerminal->KeyValue().toInt());
        TerminalName = TerminalId.isNull() ? QString() : cbxTerminal->currentText();
        Reminder[rmIngatkan] = edtIngatkan->value();
        LogoImage = FLogo;
        SaveSettings(); // a logo larger than the column holds is scaled down first
        saved = true;
    } catch (const std::exception& e) {
        // What is on screen was not stored: the program goes on with what is.
        before.Restore();
        // Database errors get the translated message when TranslateDBError recognises them;
        // anything else goes to the general report.
        if (!TranslateDBError(this, e)) ReportException(this, e);
    }
    // The button and cursor come back on success and on a caught failure alike.
    btnOK->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (saved) {
        // Takes LogoImage back, since SaveSettings may have replaced it with a scaled-down copy.
        FLogo = LogoImage;
        SetModalResult(mrOk);
    }
}

bool ShowSettingProgram()
{
    // The right is checked before the dialog is built; the unique_ptr deletes it once the modal
    // loop ends.
    CheckRight(mnSetting, {haStatus});
    std::unique_ptr<TfrmSettingProgram> form(new TfrmSettingProgram);
    // True only for mrOk, which only a successful save sets.
    return form->ShowModal() == mrOk;
}

// Registers the dialog as the "_Setting" screen; the result of the modal run is dropped.
REGISTER_SCREEN("_Setting", [] { ShowSettingProgram(); });
