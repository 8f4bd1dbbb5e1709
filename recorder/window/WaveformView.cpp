/*
 * Draws a take's samples over a midline, one column per pixel spanning that stretch's lowest to
 * highest sample, from a private copy of the samples. ShowTake replaces the copy and makes it fill
 * the width. StartGrowing empties it and fixes how many frames the full width stands for, after
 * which Append extends it. Each call schedules a repaint, and paintEvent summarises the whole copy
 * afresh each time.
 */
#include "recorder/window/WaveformView.h"

#include <QPainter>
#include <algorithm>

#include "recorder/take/WaveformSummary.h"

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void WaveformView::ShowTake(std::span<const int16_t> samples) {
  samples_.assign(samples.begin(), samples.end());
  widthFrames_ = 0;
  update();
}

void WaveformView::StartGrowing(size_t widthFrames) {
  samples_.clear();
  widthFrames_ = widthFrames;
  update();
}

void WaveformView::Append(std::span<const int16_t> samples) {
  samples_.insert(samples_.end(), samples.begin(), samples.end());
  update();
}

void WaveformView::Clear() { ShowTake({}); }

void WaveformView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(frame, palette().color(QPalette::Base));
  const int middle = frame.center().y();
  painter.setPen(palette().color(QPalette::Midlight));
  painter.drawLine(frame.left(), middle, frame.right(), middle);
  // The full width stands for span frames: with widthFrames_ at 0 that is the take's own length,
  // and a take that outgrows widthFrames_ is rescaled to fit.
  const size_t span = std::max(widthFrames_, samples_.size());
  if (span > 0 && !samples_.empty()) {
    const auto width = static_cast<size_t>(std::max(1, frame.width() - 1));
    // Columns cover the share of the width the samples fill: with an inner width of 400 pixels and
    // 48000 of a 96000-frame span, 200 columns.
    const size_t columns = std::max<size_t>(1, width * samples_.size() / span);
    const auto summary = SummariseWaveform(samples_, columns);
    // Full scale, 32768, reaches one pixel inside the top and bottom edges; positive samples go
    // upward because y grows downward.
    const double scale = (frame.height() - 2) / 2.0 / 32768.0;
    painter.setPen(palette().color(QPalette::Highlight));
    for (size_t column = 0; column < summary.size(); ++column) {
      const int x = frame.left() + 1 + static_cast<int>(column);
      painter.drawLine(x, middle - static_cast<int>(summary[column].high * scale), x,
                       middle - static_cast<int>(summary[column].low * scale));
    }
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
}
