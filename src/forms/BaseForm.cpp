#include "BaseForm.h"
#include "ArGuard.h"

#include "ActionCatalog.h"
#include "GridUnit.h"
#include "ScreenHost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QList<TfrmBase*>& Registry()
{
    static QList<TfrmBase*> forms;
    return forms;
}

// Theme names per catalogue index (first one found wins); empty = unused index.
const QStringList& GlyphNames(int index)
{
    static const QList<QStringList> names = {
        {"window-close", "dialog-close"},          // 0 close
        {"list-add", "document-new"},              // 1 add
        {"document-edit", "edit-entry"},           // 2 edit
        {"edit-delete", "list-remove"},            // 3 delete
        {"view-refresh"},                          // 4 refresh
        {"document-preview", "view-list-details"}, // 5 view detail
        {"document-print"},                        // 6 print
        {"document-save"},                         // 7 save
        {"dialog-ok-apply", "dialog-ok"},          // 8 OK / pick / post
        {"dialog-cancel", "process-stop"},         // 9 cancel
        {"document-print-preview"},                // 10 report preview
        {"edit-find", "system-search"},            // 11 search
        {"document-page-setup", "configure"},      // 12 report layout
        {"go-jump-today", "go-home"},              // 13 today
        {"go-previous"},                           // 14 previous
        {"go-next"},                               // 15 next
        {"edit-copy"},                             // 16 copy from owner
        {"view-filter", "view-list-details"},      // 17 filter
        {},                                        // 18
        {},                                        // 19
        {},                                        // 20
        {"accessories-calculator", "edit-rename"}, // 21 change tariff
        {"edit-clear", "edit-clear-all"},          // 22 clear
        {"camera-photo", "camera-web"},            // 23 take photo
        {"configure", "preferences-system"},       // 24 settings
        {},                                        // 25
    };
    static const QStringList none;
    return index >= 0 && index < names.size() ? names.at(index) : none;
}

} // namespace

QList<TfrmBase*> OpenForms()
{
    return Registry();
}

namespace {
bool Matches(TfrmBase* form, const QString& className, const QObject* owner, bool sameOwner)
{
    if (className.compare(QLatin1String(form->metaObject()->className()), Qt::CaseInsensitive))
        return false;
    return sameOwner ? form->Owner() == owner : form->Owner() != owner;
}
} // namespace

bool IsFormOpen(const QString& className, const QObject* owner, bool sameOwner)
{
    for (TfrmBase* form : OpenForms())
        if (Matches(form, className, owner, sameOwner)) return true;
    return false;
}

void CloseForms(const QString& className, const QObject* owner, bool sameOwner)
{
    QList<QPointer<TfrmBase>> forms;
    for (TfrmBase* form : OpenForms())
        if (Matches(form, className, owner, sameOwner)) forms << form;
    for (const QPointer<TfrmBase>& form : forms)
        if (form) form->Close();
}

void CloseAllForms(QWidget* mainWindow)
{
    QList<QPointer<TfrmBase>> forms;
    for (TfrmBase* form : OpenForms())
        if (form != mainWindow) forms << form;
    for (const QPointer<TfrmBase>& form : forms) {
        if (!form) continue;
        if (form->IsModal()) {
            form->Close();
        } else {
            form->Close();
            // Released once its pending events are handled, also when it refused to close.
            if (form) form->deleteLater();
        }
    }
}

TfrmBase::TfrmBase(QObject* owner, QWidget* parent) : QWidget(parent), FOwner(owner)
{
    Registry().append(this);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(700, 500);
    // The screens keep the desktop's colours whatever the window they are placed in
    // (the main window paints itself in the band colour).
    {
        const QPalette desktop = QApplication::palette();
        QPalette own = palette();
        for (auto role :
             {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::AlternateBase,
              QPalette::Button, QPalette::ButtonText, QPalette::Light, QPalette::Midlight,
              QPalette::Mid, QPalette::Dark, QPalette::Shadow, QPalette::Text})
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                own.setColor(group, role, desktop.color(group, role));
        setPalette(own);
    }
    setAutoFillBackground(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlTitle = new QFrame(this);
    pnlTitle->setObjectName("pnlTitle");
    pnlTitle->setFixedHeight(30);
    pnlTitle->setAutoFillBackground(true);
    QPalette band = pnlTitle->palette();
    band.setColor(QPalette::Window, kBandColor);
    band.setColor(QPalette::WindowText, kTitleTextColor);
    pnlTitle->setPalette(band);
    auto* titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(8, 0, 4, 0);
    titleLayout->setSpacing(6);

    imgTitle = new QLabel(pnlTitle);
    imgTitle->setObjectName("imgTitle");
    imgTitle->setFixedSize(32, 32);
    imgTitle->hide();
    titleLayout->addWidget(imgTitle);

    lblTitle = new QLabel(pnlTitle);
    lblTitle->setObjectName("lblTitle");
    lblTitle->setTextFormat(Qt::PlainText); // an "&" in a caption stays visible
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lblTitle->setFont(bold);
    titleLayout->addWidget(lblTitle, 1);

    pnlClose = new QFrame(pnlTitle);
    pnlClose->setObjectName("pnlClose");
    pnlClose->setFixedWidth(22);
    auto* closeLayout = new QVBoxLayout(pnlClose);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    btnClose = new QToolButton(pnlClose);
    btnClose->setObjectName("btnClose");
    btnClose->setAutoRaise(true);
    btnClose->setFocusPolicy(Qt::NoFocus);
    btnClose->setToolTip(QStringLiteral("Tutup"));
    btnClose->setIconSize(QSize(16, 16));
    closeLayout->addWidget(btnClose, 0, Qt::AlignCenter);
    titleLayout->addWidget(pnlClose);
    SetButtonGlyph(btnClose, 0);
    connect(btnClose, &QToolButton::clicked, this, GuardedSlot(this, [this] { btnCloseClick(); }));
    root->addWidget(pnlTitle);

    FClient = new QWidget(this);
    FClient->setObjectName("pnlClient");
    FClientLayout = new QVBoxLayout(FClient);
    FClientLayout->setContentsMargins(0, 0, 0, 0);
    FClientLayout->setSpacing(0);
    root->addWidget(FClient, 1);

    // Keyboard preview: the window sees each key before the focused control does.
    qApp->installEventFilter(this);
}

TfrmBase::~TfrmBase()
{
    Registry().removeAll(this);
    // A busy cursor left by an interrupted operation does not outlive the window.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (FHost) FHost->deleteLater();
}

QImage TfrmBase::GlyphImage(int index)
{
    static QHash<int, QImage> cache;
    auto it = cache.constFind(index);
    if (it != cache.constEnd()) return *it;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (const QString& name : GlyphNames(index)) {
        if (!QIcon::hasThemeIcon(name)) continue;
        QPainter painter(&image);
        QIcon::fromTheme(name).paint(&painter, QRect(0, 0, 16, 16));
        break;
    }
    cache.insert(index, image);
    return image;
}

QIcon TfrmBase::Glyph(int index)
{
    return TwoStateIcon(GlyphImage(index));
}

void TfrmBase::SetButtonGlyph(QWidget* control, int index)
{
    if (!control || index < 0 || index > 127) return;
    LoadGlyph(control, GlyphImage(index));
}

void TfrmBase::SetTitle(QFrame* panel, const QString& caption, const QIcon& icon)
{
    if (!panel) return;
    QLabel* label = panel == pnlTitle ? lblTitle : panel->findChild<QLabel*>();
    QLabel* picture = panel == pnlTitle ? imgTitle : nullptr;
    if (label) label->setText(caption);
    if (icon.isNull()) {
        panel->setFixedHeight(30);
        if (picture) picture->hide();
    } else {
        panel->setFixedHeight(36);
        if (picture) {
            picture->setPixmap(icon.pixmap(32, 32));
            picture->show();
        }
    }
    if (panel->layout())
        panel->layout()->setContentsMargins(icon.isNull() ? 8 : 2, icon.isNull() ? 0 : 2, 4, 0);
}

void TfrmBase::SetTitleFromAction(QAction* action)
{
    TitleAction = action;
    SetTitle(pnlTitle, windowTitle(), action ? action->icon() : QIcon());
}

void TfrmBase::SetTitleFromAction(const QString& actionName)
{
    // Without a main window the picture comes from the action list itself; an unknown
    // name throws either way.
    const QIcon icon = ActionIcon(actionName);
    TitleAction = HostAction(actionName);
    SetTitle(pnlTitle, windowTitle(), TitleAction ? TitleAction->icon() : icon);
}

QString TfrmBase::TitleText() const
{
    return lblTitle->text();
}

void TfrmBase::SetWindowStateSafe(Qt::WindowStates state)
{
    if (state == windowState()) return;
    if (QMdiArea* area = HostMdiArea()) {
        // The MDI area maximises a new child by itself while another one is maximised.
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->isMaximized()) return;
    }
    setWindowState(state);
}

QMdiSubWindow* TfrmBase::SubWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void TfrmBase::ShowMdi()
{
    QMdiSubWindow* sub = SubWindow();
    QMdiArea* area = HostMdiArea();
    if (!sub && area) {
        // A new child joins a maximised one maximised, as the MDI frame does.
        bool maximised = windowState() & Qt::WindowMaximized;
        for (QMdiSubWindow* other : area->subWindowList())
            maximised = maximised || other->isMaximized();
        setWindowState(Qt::WindowNoState);
        sub = area->addSubWindow(this);
        sub->setWindowIcon(TitleAction ? TitleAction->icon() : windowIcon());
        sub->resize(size());
        if (maximised)
            sub->showMaximized();
        else
            sub->show();
    }
    show();
    BringToFront();
}

void TfrmBase::BringToFront()
{
    if (QMdiSubWindow* sub = SubWindow()) {
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        raise();
        activateWindow();
    }
}

int TfrmBase::ShowModal()
{
    QWidget* owner = ScreenHost() ? ScreenHost()->HostWindow() : nullptr;
    if (!owner) owner = QApplication::activeWindow();
    // A window just closed may still count as the active one (the host of a picker that has
    // ended, released later with everything in it): never the owner of a new dialog.
    while (owner && !owner->isVisible())
        owner = owner->parentWidget();
    auto* host = new QDialog(owner);
    host->setObjectName(objectName() + QStringLiteral("Host"));
    host->setWindowTitle(windowTitle());
    host->setWindowIcon(windowIcon());
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    const QSize wanted = size();
    const QSize minimum = minimumSize();
    host->setMinimumSize(minimum);
    host->resize(wanted);
    if (minimumSize() == maximumSize()) {
        // A dialog of fixed size: a fixed border and no maximise box.
        host->setFixedSize(wanted);
        host->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    // Reparent last: a screen may adjust its host's flags when it moves in (the login
    // dialog has no close box).
    setAttribute(Qt::WA_DeleteOnClose, false); // the caller reads the result, then frees
    setParent(host);
    layout->addWidget(this);
    if (owner) {
        QRect frame(QPoint(), wanted);
        frame.moveCenter(owner->geometry().center());
        host->move(frame.topLeft());
    }
    FHost = host;
    FModalResult = mrNone;
    show();
    // Without a window manager (and on some platforms) a new dialog is not activated by
    // itself; the keyboard belongs to the modal window.
    QMetaObject::invokeMethod(
        host, [host] { host->activateWindow(); }, Qt::QueuedConnection);
    // Closing the host in any other way (title bar, Alt+F4) leaves mrCancel.
    host->exec();
    if (FModalResult == mrNone) FModalResult = mrCancel;
    return FModalResult;
}

void TfrmBase::SetModalResult(int result)
{
    FModalResult = result;
    if (result != mrNone && FHost) FHost->done(result);
}

void TfrmBase::Close()
{
    if (FHost) {
        SetModalResult(FModalResult == mrNone ? int(mrCancel) : FModalResult);
        return;
    }
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}

void TfrmBase::closeEvent(QCloseEvent* event)
{
    if (FHost && FHost->isVisible()) {
        // Closed from outside while modal: end the modal run instead.
        event->ignore();
        Close();
        return;
    }
    QWidget::closeEvent(event);
}

void TfrmBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FInitialFocus) {
        QPointer<QWidget> control = FInitialFocus;
        FInitialFocus = nullptr;
        control->setFocus();
        // Once more when the host window has become active.
        QMetaObject::invokeMethod(
            this,
            [control] {
                if (control && control->isVisible()) control->setFocus();
            },
            Qt::QueuedConnection);
    }
}

void TfrmBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        if (lblTitle->text().isEmpty() || lblTitle->text() == FLastTitle) {
            lblTitle->setText(windowTitle());
        }
        FLastTitle = windowTitle();
        if (FHost) FHost->setWindowTitle(windowTitle());
    }
    QWidget::changeEvent(event);
}

void TfrmBase::PostFocusMove(bool next)
{
    QMetaObject::invokeMethod(
        this, [this, next] { focusNextPrevChild(next); }, Qt::QueuedConnection);
}

void TfrmBase::GridEnter(QWidget* grid)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(grid, &tab);
}

bool TfrmBase::KeyPreview(QWidget* focus, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCloseClick();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (focus && qobject_cast<QAbstractItemView*>(focus)) {
            GridEnter(focus);
            return true;
        }
        // A memo takes no line break from Enter either: the key moves on as in every other
        // field. A focused button is pressed.
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (button && !(event->modifiers() & Qt::ShiftModifier)) {
            if (button->isEnabled()) button->click();
            return true;
        }
        // Consumed so that a dialog's default button is not pressed by it.
        PostFocusMove(!(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

bool TfrmBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (widget != this && !isAncestorOf(widget)) return false;
    // Once per key: when it reaches the focused control. A key sent to the window while the
    // focus is elsewhere (no active window yet) counts at its first receiver.
    const bool focusInside = focus && (focus == this || isAncestorOf(focus));
    if (focusInside ? widget != focus : false) return false;
    if (!focusInside) focus = widget;
    if (!isVisible() || !isEnabled()) return false;
    return KeyPreview(focus, static_cast<QKeyEvent*>(event));
}
