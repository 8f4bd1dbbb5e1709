#pragma once

#include <memory>

#include "app/TfrmMain.h"
#include "app/control/ControlHost.h"

// The main window as the control server drives it: each request goes to the GUI thread as the
// operator's input does (OutsideInput), so a message asked for while another plays waits its
// turn behind the keys pressed meanwhile, and an Escape drops it with them.
class MainWindowControl : public ControlHost {
 public:
  // On the GUI thread, as every call below that is not for any thread.
  explicit MainWindowControl(TfrmMain& main);
  // The requests still on their way are let go: they find no window and are told Stopped.
  ~MainWindowControl() override;
  MainWindowControl(const MainWindowControl&) = delete;
  MainWindowControl& operator=(const MainWindowControl&) = delete;

  PlayId Play(int slot, KeyingOutcomeHandler done) override;
  PlayId PlayFile(const std::string& path, KeyingOutcomeHandler done) override;
  void StopPlay(PlayId id) override;
  void StopAsEscape() override;
  void Reload(std::function<void(const std::string& failure)> done) override;
  ControlStatus Status() const override;
  int RepeatGapMilliseconds() const override { return main_.RepeatGapMilliseconds(); }
  void SetOperatorInputHandler(std::function<void()> handler) override;

 private:
  struct GuiState;

  PlayId Post(std::function<void(TfrmMain&, const KeyingOutcomeHandler&)> play,
              KeyingOutcomeHandler done);

  TfrmMain& main_;
  // Read and written on the GUI thread only; the posted calls hold it, not this object.
  std::shared_ptr<GuiState> gui_;
  std::atomic<PlayId> next_{1};
};
