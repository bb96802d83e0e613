#pragma once
// The designer's page: bands as strips under a title bar, objects drawn as the template
// describes them. Objects are selected, moved and resized with the mouse or the arrow keys
// (Shift+arrow resizes, Ctrl moves by 0.1 mm), band heights dragged at their lower edge;
// positions snap to the grid. Fields dragged from the field list become text objects.

#include "ReportTemplate.h"

#include <QWidget>

class ReportDesigner;

class ReportDesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ReportDesignCanvas(ReportDesigner* designer);

    double scale() const; // pixels per mm
    void setZoom(double zoom);
    double zoom() const { return fZoom; }
    void setGrid(double mm)
    {
        fGrid = mm;
        update();
    }
    double grid() const { return fGrid; }
    void relayout();

    // Widget rectangle of a band's area (below its title bar).
    QRectF bandRect(int band) const;
    QRectF objectRect(int band, int object) const;

    static constexpr int kTitle = 16; // band title bar, pixels
    static constexpr int kMargin = 24;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum Drag
    {
        None,
        MoveObject,
        ResizeObject,
        ResizeBand
    };
    double snap(double mm) const;
    int bandAt(const QPointF& point, bool* onTitle = nullptr) const;

    ReportDesigner* fDesigner;
    double fZoom = 1.0;
    double fGrid = 1.0;
    Drag fDrag = None;
    QPointF fPressPoint;
    QRectF fPressGeometry;
    double fPressHeight = 0;
    int fDragBand = -1;
    bool fChanged = false;
};
