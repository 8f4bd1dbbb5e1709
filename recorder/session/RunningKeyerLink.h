#pragma once

#include <string>

#include "control/ControlAddress.h"
#include "platform/diagnostics/OperatorLog.h"
#include "platform/runtime/FileSystem.h"
#include "recorder/session/KeyerLink.h"
#include "settings/KeyerSettingsStore.h"

// The keyer as the recorder shares it: keyer.ini beside settings.ini for the input, the monitor
// and the radio's output, and the running keyer's control endpoint, asked to reload once a
// message has been saved.
class RunningKeyerLink : public KeyerLink {
 public:
  // How long a running keyer may take to answer a reload; it reads once a message on the air
  // has ended.
  static constexpr int kReloadAnswerSeconds = 5;

  RunningKeyerLink(FileSystem& fileSystem, const std::string& folder, ControlAddress address,
                   OperatorLog& log);

  std::string Input() override { return Settings().input; }
  // Kept by its description, as the operator chose it.
  void RememberInput(const InputSource& input) override;
  std::string Monitor() override { return Settings().monitor; }
  std::string RadioOutput() override { return Settings().output; }
  std::string ReloadRunningKeyer() override;

 private:
  KeyerSettings Settings();

  KeyerSettingsStore store_;
  ControlAddress address_;
  OperatorLog& log_;
};
