/*
 * Draws a dBFS level as a bar scaled from kFloorDbfs to full scale, with a line at the held level
 * and the held figure written over it. ShowLevel sets the bar and the hold together. FollowLevel
 * is called once per live reading: it moves the bar at once, lets the hold rise instantly, keeps
 * it for kHoldTicks readings, then lowers it by kFallPerTick each reading. Clear shows minus
 * infinity, which draws no bar and no line, and the text "silent".
 */
#include "recorder/window/LevelMeter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "recorder/take/Levels.h"

namespace {

// Live levels come about 25 times a second: the held peak stays a second, then falls.
constexpr int kHoldTicks = 25;
// This is in dB per reading; at 25 readings a second the hold falls 37.5 dB a second.
constexpr double kFallPerTick = 1.5;

double Fraction(double dbfs) {
  if (std::isinf(dbfs)) return 0;
  // For example, -30 dBFS gives (-30 + 60) / 60 = 0.5. Levels below the floor pin at 0, and levels
  // above full scale pin at 1.
  return std::clamp((dbfs - LevelMeter::kFloorDbfs) / -LevelMeter::kFloorDbfs, 0.0, 1.0);
}

// Red only near clipping: a take normalised to -1 dBFS is as it should be.
QColor ZoneColour(double dbfs) {
  if (dbfs > -0.5) return QColor(0xd9, 0x3a, 0x2a);
  if (dbfs > -12) return QColor(0xe6, 0xc2, 0x2e);
  return QColor(0x3c, 0xb0, 0x4a);
}

}  // namespace

LevelMeter::LevelMeter(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LevelMeter::ShowLevel(double dbfs) {
  level_ = held_ = dbfs;
  holdTicks_ = 0;
  update();
}

void LevelMeter::FollowLevel(double dbfs) {
  level_ = dbfs;
  // A level equal to the held one also restarts the hold.
  if (!(dbfs < held_)) {
    held_ = dbfs;
    holdTicks_ = kHoldTicks;
  } else if (holdTicks_ > 0) {
    --holdTicks_;
  } else {
    // The fall stops at the current level, so the held line never drops below the bar.
    held_ = std::max(dbfs, held_ - kFallPerTick);
  }
  update();
}

void LevelMeter::Clear() { ShowLevel(-std::numeric_limits<double>::infinity()); }

void LevelMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Shrinking the rectangle by a pixel keeps drawRect's outline inside the widget. The bar and the
  // line start one pixel inside that outline.
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(frame, palette().color(QPalette::Base));
  const int width = frame.width() - 1;
  const int barWidth = static_cast<int>(std::lround(Fraction(level_) * width));
  if (barWidth > 0) {
    painter.fillRect(QRect(frame.left() + 1, frame.top() + 1, barWidth, frame.height() - 1),
                     ZoneColour(level_));
  }
  if (!std::isinf(held_)) {
    const int x = frame.left() + 1 + static_cast<int>(std::lround(Fraction(held_) * width));
    painter.setPen(ZoneColour(held_).darker(150));
    painter.drawLine(x, frame.top() + 1, x, frame.bottom());
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(frame, Qt::AlignCenter, QString::fromStdString(FormatDbfs(held_)));
}
