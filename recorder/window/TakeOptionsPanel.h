#pragma once

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QWidget>
#include <functional>

#include "recorder/take/TakeProcessing.h"

// The trimming and normalising of a take, with their values shown and adjustable.
class TakeOptionsPanel : public QWidget {
 public:
  explicit TakeOptionsPanel(QWidget* parent = nullptr);

  TakeOptions Options() const;
  // Called whenever an option changes.
  std::function<void()> onChanged;

 private:
  void Changed();

  QCheckBox* trim_;
  QDoubleSpinBox* threshold_;
  QSpinBox* margin_;
  QCheckBox* normalise_;
  QDoubleSpinBox* peak_;
};
