#pragma once

#include <QWidget>
#include <cstdint>
#include <span>
#include <vector>

// A take's waveform: each column spans the lowest to the highest sample of its stretch. The
// whole width stands for a fixed number of frames: a take's own length, or while recording the
// longest take, so that the drawing grows from the left as the take does.
class WaveformView : public QWidget {
 public:
  explicit WaveformView(QWidget* parent = nullptr);

  // Shows samples across the whole width.
  void ShowTake(std::span<const int16_t> samples);
  // Starts a drawing that grows as samples are appended, its width standing for widthFrames.
  void StartGrowing(size_t widthFrames);
  void Append(std::span<const int16_t> samples);
  void Clear();

  size_t Frames() const { return samples_.size(); }

  QSize sizeHint() const override { return {480, 80}; }
  QSize minimumSizeHint() const override { return {60, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<int16_t> samples_;
  size_t widthFrames_ = 0;  // 0: the samples' own length
};
