#pragma once
// Checks of the screenshot tests: a picture of a whole window must show each part as the
// part draws itself, in its place, not covered, cut off or left unpainted.

#include <QImage>
#include <QString>
#include <QWidget>

namespace shotcheck {

// Empty when the picture shows the part as it draws itself; otherwise what is wrong.
inline QString DrawnInPlace(const QImage& shot, const QWidget* window, QWidget* part)
{
    const QString name = part->objectName();
    if (!part->isVisible()) return name + " is not shown";
    const QRect place(part->mapTo(window, QPoint(0, 0)), part->size());
    if (!shot.rect().contains(place))
        return QStringLiteral("%1 lies outside the picture").arg(name);
    const QImage own = part->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage seen = shot.copy(place).convertToFormat(QImage::Format_RGB32);
    if (own.size() != seen.size()) return name + " has another size in the picture";
    qsizetype differing = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (own.pixel(x, y) != seen.pixel(x, y)) ++differing;
    if (differing == 0) return QString();
    return QStringLiteral("%1: %2 of %3 pixels differ from the part")
        .arg(name)
        .arg(differing)
        .arg(qsizetype(own.width()) * own.height());
}

// Pixels of the area that differ from its most common colour, as a share.
inline double InkShare(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    int total = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            ++counts[image.pixel(x, y)];
            ++total;
        }
    int most = 0;
    for (int n : counts) most = qMax(most, n);
    return total ? double(total - most) / total : 0;
}

} // namespace shotcheck
