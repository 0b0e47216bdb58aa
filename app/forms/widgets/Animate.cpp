/*
 * Draws a folder with a magnifying glass whose centre moves round a small circle, one of
 * kFrameCount positions per frame. While active, a timer firing every kFrameMilliseconds moves to
 * the next frame. Stopping returns to the stop frame. SetActive, SetStopFrame and Advance each
 * repaint through update(), and paintEvent works out the whole picture from frame_ and the
 * widget's size.
 */
#include "app/forms/widgets/Animate.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>

namespace {

// One full circle of 16 frames takes 16 × 90 = 1440 ms.
constexpr int kFrameMilliseconds = 90;

}  // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(kFrameMilliseconds);
  connect(&timer_, &QTimer::timeout, this, &TAnimate::Advance);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TAnimate::SetActive(bool active) {
  if (active) {
    timer_.start();
  } else {
    timer_.stop();
    // A stopped widget always shows the same picture, however far the circle had gone.
    frame_ = stopFrame_;
  }
  update();
}

void TAnimate::SetStopFrame(int frame) {
  // Wraps a non-negative frame into 0..15; for example, 18 becomes 2.
  stopFrame_ = frame % kFrameCount;
  // While the animation runs, the new stop frame is used only at the next stop.
  if (!Active()) frame_ = stopFrame_;
  update();
}

QSize TAnimate::sizeHint() const { return {48, 28}; }

void TAnimate::Advance() {
  // After the last frame it starts over: 15 becomes 0.
  frame_ = (frame_ + 1) % kFrameCount;
  update();
}

void TAnimate::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The 2-pixel margin keeps the 2- and 3-pixel pens inside the widget.
  const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);

  // A folder in the lower left.
  const QRectF folder(area.left(), area.top() + area.height() * 0.35, area.width() * 0.6, area.height() * 0.6);
  QPainterPath tab;
  tab.addRoundedRect(QRectF(folder.left(), folder.top() - 4, folder.width() * 0.45, 6), 2, 2);
  painter.setPen(QPen(QColor(150, 110, 20), 1));
  painter.setBrush(QColor(240, 200, 80));
  painter.drawPath(tab);
  painter.drawRoundedRect(folder, 2, 2);

  // A magnifying glass circling above it.
  const double angle = 2 * std::numbers::pi * frame_ / kFrameCount;
  const double radius = area.height() * 0.22;
  const QPointF centre(area.left() + area.width() * 0.62 + std::cos(angle) * area.width() * 0.12,
                       area.top() + area.height() * 0.4 + std::sin(angle) * area.height() * 0.12);
  painter.setBrush(QColor(200, 230, 255, 180));
  painter.setPen(QPen(QColor(60, 60, 60), 2));
  painter.drawEllipse(centre, radius, radius);
  // 0.7 is close to 1/sqrt(2), so the handle starts near the lens rim at 45 degrees down and to
  // the right.
  const QPointF handle = centre + QPointF(radius * 0.7, radius * 0.7);
  painter.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(handle, handle + QPointF(radius * 0.8, radius * 0.8));
}
