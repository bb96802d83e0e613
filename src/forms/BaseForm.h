#pragma once
// The base of every window but the main window: the title band with its close button, the
// button glyph catalogue, and the keyboard behaviour shared by all screens (Enter and
// Shift+Enter walk the fields, Escape runs the close handler).
//
// A screen lives either as a child of the main window's MDI area (ShowMdi) or modally in a
// host dialog (ShowModal, with a modal result). A non-modal screen is destroyed when it
// closes; a modal one is destroyed by whoever called ShowModal, after it has read what it
// needs (a picker reads the current row first).

#include "DialogService.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMdiSubWindow;
class QToolButton;
class QVBoxLayout;

// Results of ShowModal, numbered as the classic modal results.
enum TModalResult
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// The title band's colours.
inline const QColor kBandColor(222, 179, 2);
inline const QColor kTitleTextColor(69, 98, 129);

// Size of the glyph catalogue ilBtn; some indexes are unused and hold an empty glyph.
inline constexpr int kGlyphCount = 26;

class TfrmBase : public QWidget
{
    Q_OBJECT
public:
    // owner: the object that answers for the window (the application for screens opened
    // from the menu, nullptr for pickers and other one-off instances); see IsFormOpen.
    explicit TfrmBase(QObject* owner = nullptr, QWidget* parent = nullptr);
    ~TfrmBase() override;

    QObject* Owner() const { return FOwner; }

    QFrame* pnlTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* imgTitle = nullptr;
    QFrame* pnlClose = nullptr;
    QToolButton* btnClose = nullptr;
    QPointer<QAction> TitleAction;

    // Content area below the title band; derived screens fill it.
    QWidget* Client() const { return FClient; }
    QVBoxLayout* ClientLayout() const { return FClientLayout; }

    // The glyph catalogue: index -> icon (two states, normal and a grey disabled copy).
    static QIcon Glyph(int index);
    static QImage GlyphImage(int index); // 16 x 16
    void SetButtonGlyph(QWidget* control, int index);

    // Text of the title band; with an icon the band grows to make room for a 32 x 32
    // picture at its left. Only pnlTitle is a title band in this program.
    void SetTitle(QFrame* panel, const QString& caption, const QIcon& icon = QIcon());
    void SetTitleFromAction(QAction* action);
    // The same by the action's object name ("_Jabatan"); an unknown name throws.
    void SetTitleFromAction(const QString& actionName);
    QString TitleText() const;

    void SetWindowStateSafe(Qt::WindowStates state);

    // Puts the window into the main window's MDI area (or shows it on its own when there is
    // none) and brings it to the front.
    void ShowMdi();
    QMdiSubWindow* SubWindow() const;
    void BringToFront();

    // Runs the window modally in a host dialog centred on the main window; returns the
    // modal result (mrCancel when closed in any other way).
    int ShowModal();
    bool IsModal() const { return FHost != nullptr; }
    QDialog* Host() const { return FHost; }
    int ModalResult() const { return FModalResult; }
    // Setting a result other than mrNone ends a modal run.
    void SetModalResult(int result);

    // The control that gets the focus when the window is next shown (also after it moved
    // into its MDI or modal host).
    void SetInitialFocus(QWidget* control) { FInitialFocus = control; }

    // Closes the window: ends a modal run (as cancelled unless a result was set), closes
    // the MDI child or the plain window.
    void Close();

protected:
    // The close handler behind btnClose and Escape; derived screens replace it.
    virtual void btnCloseClick() { Close(); }
    // Sees every key typed in the window before the focused control; true = consumed.
    virtual bool KeyPreview(QWidget* focus, QKeyEvent* event);
    // Enter in a grid: the base hands it on as Tab.
    virtual void GridEnter(QWidget* grid);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PostFocusMove(bool next);

    QObject* FOwner;
    QWidget* FClient = nullptr;
    QVBoxLayout* FClientLayout = nullptr;
    QString FLastTitle;
    QPointer<QDialog> FHost;
    QPointer<QWidget> FInitialFocus;
    int FModalResult = mrNone;
};

// Every TfrmBase alive, oldest first.
QList<TfrmBase*> OpenForms();

// True when an open screen of that class (Qt class name, "TfrmDataJabatan") has the given
// owner (sameOwner) or another owner (!sameOwner). Pickers have no owner, so a menu screen
// looked up with the application as owner never finds them.
bool IsFormOpen(const QString& className, const QObject* owner, bool sameOwner = true);
void CloseForms(const QString& className, const QObject* owner, bool sameOwner = true);
// Closes every screen except the main window (logout).
void CloseAllForms(QWidget* mainWindow);
