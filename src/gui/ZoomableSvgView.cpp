/*
 * Shows an SVG picture inside a scroll area that the user can zoom and drag. load hands the bytes
 * to a QSvgWidget and fits them to the view. Every scale change goes through applyZoom, which
 * clamps the zoom, resizes the widget from the renderer's natural size and emits zoomChanged.
 * setZoom adds anchor-keeping scrolling and clears the fitted flag, which resizeEvent reads to
 * decide whether to refit. A left-button drag keeps its last pointer position in dragFrom_ from
 * press to release.
 */
#include "gui/ZoomableSvgView.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace qv::gui {

namespace {

// A wheel notch is 120 units of angle.
constexpr double kNotch = 120.0;

}  // namespace

ZoomableSvgView::ZoomableSvgView(QWidget* parent) : QScrollArea(parent) {
    picture_ = new QSvgWidget;
    picture_->setObjectName("codecPicture");
    // Presses and moves reach the view, which drags.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setWidget(picture_);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::OpenHandCursor);
}

void ZoomableSvgView::load(const QByteArray& svg) {
    picture_->load(svg);
    fitToWindow();
}

void ZoomableSvgView::zoomIn() {
    setZoom(zoom_ * kZoomStep, viewport()->rect().center());
}

void ZoomableSvgView::zoomOut() {
    setZoom(zoom_ / kZoomStep, viewport()->rect().center());
}

void ZoomableSvgView::fitToWindow() {
    fitted_ = true;
    // Example: a 400×400 picture in an 800×600 viewport gives min(2.0, 1.5) = 1.5, so the whole
    // picture fits by height.
    const QSize natural = picture_->renderer()->defaultSize();
    if (!picture_->renderer()->isValid() || natural.isEmpty()) {
        // A picture with no size or that fails to parse falls back to zoom 1.
        applyZoom(1.0);
        return;
    }
    const QSize room = maximumViewportSize();
    applyZoom(std::min(static_cast<double>(room.width()) / natural.width(),
                       static_cast<double>(room.height()) / natural.height()));
}

void ZoomableSvgView::setZoom(double zoom, QPoint anchor) {
    fitted_ = false;
    const QPointF before = picture_->mapFrom(viewport(), anchor);
    // The ratio uses the clamped target, so at the limit it is 1 and the view does not scroll:
    // zooming from 8 towards 10 gives a ratio of 8/8.
    const double ratio = std::clamp(zoom, kMinZoom, kMaxZoom) / zoom_;
    applyZoom(zoom);
    // The same point of the picture under the anchor: scroll by how far it moved.
    const QPoint after = (before * ratio).toPoint();
    const QPoint moved = after - picture_->mapFrom(viewport(), anchor);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
}

void ZoomableSvgView::applyZoom(double zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    const QSize natural =
        picture_->renderer()->isValid() ? picture_->renderer()->defaultSize() : QSize(0, 0);
    // Sizes are rounded, and kept at least 1×1 so the widget never collapses, even for an empty
    // picture.
    picture_->resize(std::max(1, static_cast<int>(std::lround(natural.width() * zoom_))),
                     std::max(1, static_cast<int>(std::lround(natural.height() * zoom_))));
    emit zoomChanged(zoom_);
}

void ZoomableSvgView::resizeEvent(QResizeEvent* event) {
    // The base class runs first so the viewport has its new size before any refit.
    QScrollArea::resizeEvent(event);
    if (fitted_) {
        fitToWindow();
    }
}

void ZoomableSvgView::wheelEvent(QWheelEvent* event) {
    // Without Ctrl, the wheel scrolls as usual.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Each 120 units is one notch of 1.25×. Example: 240 units gives 1.25² = 1.5625; smaller
    // deltas give a fraction of a step.
    const double notches = event->angleDelta().y() / kNotch;
    setZoom(zoom_ * std::pow(kZoomStep, notches), event->position().toPoint());
    event->accept();
}

void ZoomableSvgView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QScrollArea::mousePressEvent(event);
        return;
    }
    dragFrom_ = event->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void ZoomableSvgView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_) {
        QScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint now = event->position().toPoint();
    // The scroll bars move against the pointer, so the picture follows the hand; dragFrom_
    // advances every move so each step is incremental.
    const QPoint moved = now - *dragFrom_;
    dragFrom_ = now;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
    event->accept();
}

void ZoomableSvgView::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button, or with no drag under way, goes to the base class.
    if (!dragFrom_ || event->button() != Qt::LeftButton) {
        QScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragFrom_.reset();
    viewport()->setCursor(Qt::OpenHandCursor);
    event->accept();
}

}  // namespace qv::gui
