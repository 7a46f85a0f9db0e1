#pragma once

#include <QByteArray>
#include <QPoint>
#include <QScrollArea>
#include <optional>

class QSvgWidget;

// A picture in SVG that scrolls, zooms and is dragged: it opens fitted to the view (and stays
// fitted as the view is resized until the user zooms); Ctrl with the wheel zooms about the
// pointer; dragging with the left button moves the picture.
namespace qv::gui {

class ZoomableSvgView : public QScrollArea {
    Q_OBJECT
  public:
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 8.0;
    // One step of Ctrl +/- or of one wheel notch.
    static constexpr double kZoomStep = 1.25;

    explicit ZoomableSvgView(QWidget* parent = nullptr);

    // Shows the picture fitted to the view; an empty or unreadable picture shows nothing.
    void load(const QByteArray& svg);

    QSvgWidget* picture() const { return picture_; }
    // The scale of the picture against its own size (1 is its natural size).
    double zoom() const { return zoom_; }
    // Whether the picture follows the view's size.
    bool isFitted() const { return fitted_; }

    void zoomIn();
    void zoomOut();
    // The whole picture in the view, as large as the view lets it be.
    void fitToWindow();

  signals:
    void zoomChanged(double zoom);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Scales the picture, keeping the picture's point under the given point of the viewport
    // where it was.
    void setZoom(double zoom, QPoint anchor);
    void applyZoom(double zoom);

    QSvgWidget* picture_ = nullptr;
    double zoom_ = 1.0;
    bool fitted_ = true;
    std::optional<QPoint> dragFrom_;
};

}  // namespace qv::gui
