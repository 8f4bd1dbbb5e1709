#pragma once

#include <QWidget>
#include <limits>

// A level in dBFS as a bar from -60 dBFS to full scale, green up to -12, yellow up to -0.5 and
// red above, near clipping, with its figure written over it. A live meter holds its highest level
// for a moment, so that a short peak can be read.
class LevelMeter : public QWidget {
 public:
  static constexpr double kFloorDbfs = -60.0;

  explicit LevelMeter(QWidget* parent = nullptr);

  // A level that stays: a message's peak.
  void ShowLevel(double dbfs);
  // The level of the last moment of a live take; the bar follows it, the peak hold decays.
  void FollowLevel(double dbfs);
  void Clear();

  QSize sizeHint() const override { return {220, 20}; }
  QSize minimumSizeHint() const override { return {120, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double level_ = -std::numeric_limits<double>::infinity();
  double held_ = -std::numeric_limits<double>::infinity();
  int holdTicks_ = 0;
};
