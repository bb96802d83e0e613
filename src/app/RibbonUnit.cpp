/*
 * Builds the main window's ribbon as a tab widget: each page is a widget whose horizontal layout
 * ends in a stretch, each group is a frame inserted just before that stretch, and each button goes
 * into a row named "buttons" inside its group's column. BuildFromCatalog walks the catalog's
 * pages, then every group whose page name matches, and makes a group only when GroupActions gives
 * it at least one action. Each button is bound to the action found through the caller's lookup
 * function. AddButton relies on that named row, so buttons go only into groups made by AddGroup.
 */
#include "RibbonUnit.h"

#include "ActionCatalog.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

namespace {
// The button, caption and separator rules match the dynamic properties that AddButton and AddGroup
// set, so they reach only widgets made here; the pane and tab rules are scoped to TRibbon.
const char* const kStyle = R"(
TRibbon::pane { border: 1px solid #b9a25a; border-top: none; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffdf4, stop:1 #f3ead0); }
TRibbon > QTabBar::tab { padding: 5px 16px; margin-right: 2px; border: 1px solid transparent; border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px; color: #3c3c3c; }
TRibbon > QTabBar::tab:selected { background: #fffdf4; border-color: #b9a25a; border-top: 3px solid #456281; color: #1d3f66; }
TRibbon > QTabBar::tab:!selected:hover { background: rgba(255, 255, 255, 90); }
QToolButton[ribbon="true"] { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; color: #202020; }
QToolButton[ribbon="true"]:hover { border-color: #d9b64c; background: #fff1bd; }
QToolButton[ribbon="true"]:pressed { border-color: #b9922c; background: #f7d97a; }
QToolButton[ribbon="true"]:disabled { color: #9a9a9a; }
QLabel[ribbonCaption="true"] { color: #5b5b5b; }
QFrame[ribbonSeparator="true"] { color: #d4c28e; }
)";

// QObject::findChild searches recursively by default, so the row is found below the group's outer
// layout and its column; only frames made by AddGroup carry a row with this name.
QBoxLayout* ButtonRow(QFrame* group)
{
    // The group's column (after its separator, if any) holds the button row first, then
    // the caption.
    return group->layout()->findChild<QBoxLayout*>(QStringLiteral("buttons"));
}
} // namespace

TRibbon::TRibbon(QWidget* parent) : QTabWidget(parent)
{
    setDocumentMode(false);
    setUsesScrollButtons(true);
    setStyleSheet(QString::fromLatin1(kStyle));
    // A fixed vertical policy keeps the ribbon at its hinted height, so the MDI area below it gets
    // all the remaining room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget* TRibbon::AddPage(const QString& name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 3, 4, 2);
    layout->setSpacing(0);
    // Every later group is inserted before this stretch, so groups pack to the left and the spare
    // width stays at the right.
    layout->addStretch(1);
    addTab(page, caption);
    return page;
}

QFrame* TRibbon::AddGroup(QWidget* page, const QString& name, const QString& caption)
{
    auto* pageLayout = static_cast<QHBoxLayout*>(page->layout());
    // For the first group the count is 1 and it gets no separator; for the second it is 2, so a
    // line is drawn before it.
    const bool first = pageLayout->count() <= 1; // only the closing stretch so far

    auto* group = new QFrame(page);
    group->setObjectName(name);
    // The separator before a group belongs to it, so a hidden group takes its line along
    // and no two lines ever stand side by side.
    auto* outer = new QHBoxLayout(group);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (!first) {
        auto* line = new QFrame(group);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        line->setProperty("ribbonSeparator", true);
        outer->addWidget(line);
    }
    auto* column = new QVBoxLayout;
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(1);
    outer->addLayout(column, 1);
    auto* row = new QHBoxLayout;
    // ButtonRow finds the row by this name when AddButton needs it.
    row->setObjectName(QStringLiteral("buttons"));
    row->setSpacing(2);
    column->addLayout(row, 1);
    auto* label = new QLabel(caption, group);
    label->setObjectName(name + QStringLiteral("Caption"));
    label->setProperty("ribbonCaption", true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont small = label->font();
    // The caption is drawn at 90% of the label's font, so 10 points becomes 9.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    // Groups without a caption keep the line, so all buttons stay on one height.
    label->setText(caption.isEmpty() ? QStringLiteral(" ") : caption);
    column->addWidget(label);
    // The stretch is always last, so inserting at count - 1 places the group right of the others;
    // with two groups and the stretch the count is 3 and the new group goes to index 2.
    pageLayout->insertWidget(pageLayout->count() - 1, group);
    return group;
}

QToolButton* TRibbon::AddButton(QFrame* group, const QString& name, QAction* action)
{
    auto* button = new QToolButton(group);
    button->setObjectName(name);
    button->setProperty("ribbon", true);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(IconSize, IconSize));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(64);
    // An expanding vertical policy lets the buttons of a row fill the group's height above the
    // caption.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ButtonRow(group)->addWidget(button);
    return button;
}

void TRibbon::BuildFromCatalog(const std::function<QAction*(const QString&)>& actionByName)
{
    for (const TRibbonPage& pageDef : RibbonPages()) {
        const QString pageName = QString::fromLatin1(pageDef.Name);
        QWidget* page = AddPage(pageName, QString::fromUtf8(pageDef.Caption));
        for (const TRibbonGroup& groupDef : RibbonGroups()) {
            if (pageName != QLatin1String(groupDef.Page)) continue;
            const QString groupName = QString::fromLatin1(groupDef.Name);
            const QList<const TActionDef*> actions = GroupActions(groupName);
            // A group with no actions in the catalog is never created, so it takes no room and
            // draws no separator.
            if (actions.isEmpty()) continue;
            QFrame* group = AddGroup(page, groupName, QString::fromUtf8(groupDef.Caption));
            bool anyVisible = false;
            for (const TActionDef* def : actions) {
                AddButton(group, QString::fromLatin1(def->Place.Button),
                          actionByName(QString::fromLatin1(def->Name)));
                // Only the catalog's Visible flag is checked here, not the action's current
                // visibility.
                anyVisible = anyVisible || def->Visible;
            }
            // A button follows its action's state but not its visibility.
            if (!anyVisible) group->hide();
        }
    }
    setCurrentIndex(0);
}
