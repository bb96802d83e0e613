#pragma once
// One owner-drawn panel of the main window's status bar: its own small icon at the left
// edge and bold text 2 pixels right of it.

#include <QColor>
#include <QIcon>
#include <QWidget>

class TStatusPanel : public QWidget
{
    Q_OBJECT
public:
    TStatusPanel(int width, const QIcon& icon, const QColor& textColor, QWidget* parent = nullptr);
    QString Text() const { return FText; }
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon FIcon;
    QColor FTextColor;
    QString FText;
    int FWidth;
};
