/*
 * A fixed-width status panel that paints its own background, a 16-pixel icon at x = 1, bold text
 * from x = 19 and a divider on its right edge.
 */
#include "StatusPanel.h"

#include <QPainter>

TStatusPanel::TStatusPanel(int width, const QIcon& icon, const QColor& textColor, QWidget* parent)
    : QWidget(parent), FIcon(icon), FTextColor(textColor)
{
    FWidth = width;
    setFixedWidth(width);
    setMinimumHeight(20);
}

void TStatusPanel::SetText(const QString& text)
{
    if (text == FText) return;
    FText = text;
    // The panel keeps its width unless the bold text would be cut off with this font.
    QFont bold = font();
    bold.setBold(true);
    // A 100-pixel text needs 1 + 16 + 2 + 100 + 6 = 125 pixels, so a 90-pixel panel grows to 125;
    // shorter text brings it back to its starting width, never below it.
    const int needed = 1 + 16 + 2 + QFontMetrics(bold).horizontalAdvance(text) + 6;
    setFixedWidth(qMax(FWidth, needed));
    update();
}

void TStatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int top = (height() - 16) / 2;
    if (!FIcon.isNull()) FIcon.paint(&painter, QRect(1, top, 16, 16));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(FTextColor.isValid() ? FTextColor : palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(1 + 16 + 2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, FText);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() - 1, 2, width() - 1, height() - 3);
}
