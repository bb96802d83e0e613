#pragma once
// The canvas inside the preview's scroll area: paints the visible pages only.

#include <QColor>
#include <QWidget>

class ReportPreview;

class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPageView(ReportPreview* preview);

    static constexpr int kGap = 12; // pixels around and between pages
    static inline const QColor kBackground = QColor(0x80, 0x86, 0x8c);
    double pixelsPerMm() const;
    QRectF pageRect(int index) const; // widget pixels
    int pageAt(int y) const;          // 0-based
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ReportPreview* fPreview;
    QList<double> fTops;
};
