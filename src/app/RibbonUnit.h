#pragma once
// The ribbon of the main window: pages of button groups, each button bound to an action
// (large icon above its caption), each group with its caption below and a thin separator.
// The main window builds it from the action catalog (ActionCatalog.h).

#include <QTabWidget>

#include <functional>

class QAction;
class QFrame;
class QToolButton;

class TRibbon : public QTabWidget
{
    Q_OBJECT
public:
    explicit TRibbon(QWidget* parent = nullptr);

    // A new page at the end.
    QWidget* AddPage(const QString& name, const QString& caption);
    // A new group at the right end of the page; an empty caption shows no caption line.
    QFrame* AddGroup(QWidget* page, const QString& name, const QString& caption);
    // A new button at the right end of the group, showing the action's caption and icon.
    QToolButton* AddButton(QFrame* group, const QString& name, QAction* action);

    // The pages, groups and buttons the catalog declares, each button bound to the action
    // of its name; groups whose actions are all invisible are hidden. Shows the first page.
    void BuildFromCatalog(const std::function<QAction*(const QString&)>& actionByName);

    static constexpr int IconSize = 32;
};
