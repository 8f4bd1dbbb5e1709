#pragma once

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>

#include "core/MessageSlots.h"
#include "recorder/session/SlotOverview.h"
#include "recorder/window/LevelMeter.h"
#include "recorder/window/WaveformView.h"

// The seven messages, one row each: the F-key that plays it (chosen here for recording), its
// caption, its file, its length, a small drawing of it and its levels, the rows' meters side by
// side so that the operator can match them.
class SlotTable : public QWidget {
 public:
  explicit SlotTable(QWidget* parent = nullptr);

  void Show(const SlotOverview& overview);
  int SelectedSlot() const;
  void Select(int slot);
  // Called with the slot whenever another one is chosen.
  std::function<void(int)> onSelected;

 private:
  struct Row {
    QRadioButton* key = nullptr;
    QLabel* caption = nullptr;
    QLabel* file = nullptr;
    QLabel* length = nullptr;
    WaveformView* waveform = nullptr;
    LevelMeter* peak = nullptr;
    QLabel* rms = nullptr;
  };

  void AddRow(int slot);

  QButtonGroup keys_;
  std::array<Row, kMessageSlotCount> rows_;
};
