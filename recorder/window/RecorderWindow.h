#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/diagnostics/OperatorLog.h"
#include "platform/sound/RecordingSound.h"
#include "recorder/session/KeyerLink.h"
#include "recorder/session/TakeListener.h"
#include "recorder/session/TakeRecorder.h"
#include "recorder/session/TakeSaver.h"
#include "recorder/take/TakeProcessing.h"
#include "recorder/window/LevelMeter.h"
#include "recorder/window/SlotTable.h"
#include "recorder/window/TakeOptionsPanel.h"
#include "recorder/window/WaveformView.h"

// The message recorder's window: the seven slots with their files and levels, the input to
// record from, and the take: Record with its live meter and growing drawing (Space or Escape
// stops it, a minute at most), its trimming and normalising, Listen on the monitor output, and
// Save or Discard. Nothing here keys the transmitter or plays on the radio's output.
class RecorderWindow : public QWidget {
 public:
  static constexpr const char* kTitle = "Talmona message recorder";

  RecorderWindow(RecordingSound& sound, KeyerLink& keyer, const TakeSaver& saver,
                 const SettingsStore& store, OperatorLog& log);
  ~RecorderWindow() override;

 private:
  QWidget* MakeTakeBox();
  void ListInputs();
  void ReadSlots();
  void ToggleRecording();
  void StartRecording();
  void StopRecording();
  void Tick();
  void FollowRecording();
  void FinishRecording();
  void Reprocess();
  void ToggleListening();
  void StopListening();
  void Save();
  void Discard();
  void UpdateControls();
  void ShowStatus(const std::string& text);
  void Report(const std::string& why);

  RecordingSound& sound_;
  KeyerLink& keyer_;
  const TakeSaver& saver_;
  const SettingsStore& store_;
  OperatorLog& log_;

  QComboBox* inputs_ = nullptr;
  SlotTable* slots_ = nullptr;
  QPushButton* record_ = nullptr;
  LevelMeter* meter_ = nullptr;
  QLabel* elapsed_ = nullptr;
  WaveformView* waveform_ = nullptr;
  TakeOptionsPanel* options_ = nullptr;
  QLabel* takeInfo_ = nullptr;
  QPushButton* listen_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* discard_ = nullptr;
  QLabel* status_ = nullptr;
  QShortcut* stopOnSpace_ = nullptr;
  QShortcut* stopOnEscape_ = nullptr;
  QTimer timer_;

  std::unique_ptr<TakeRecorder> recorder_;
  std::unique_ptr<TakeListener> listener_;
  std::optional<Take> raw_;
  ProcessedTake processed_;
};
