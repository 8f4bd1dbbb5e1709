// talmona-recorder: records the seven messages beside the keyer, in its window or, given a slot
// and a length, without one.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/control/ControlEndpoint.h"
#include "platform/diagnostics/OperatorLog.h"
#include "platform/runtime/ExecutablePath.h"
#include "platform/runtime/FileSystem.h"
#include "platform/sound/RecordingSound.h"
#include "recorder/session/HeadlessRecording.h"
#include "recorder/session/HeadlessRequest.h"
#include "recorder/session/RunningKeyerLink.h"
#include "recorder/session/TakeSaver.h"
#include "recorder/window/RecorderWindow.h"
#include "settings/SettingsStore.h"

namespace {

// The desktop's name for the recorder: its menu entry and icon, and the streams it plays and
// records, carry it.
constexpr const char* kDesktopId = "org.talmona.Talmona.Recorder";

constexpr int kUsageStatus = 2;

// The recorder reads settings.ini without the keyer's load, whose box it never shows: a
// failure is told where it happens, with its reason.
class NoDialogs : public DialogService {
 public:
  void ShowMessage(MessageKind, const std::string&) override {}
  std::string InputBox(const std::string&, const std::string&,
                       const std::string& defaultText) override {
    return defaultText;
  }
  std::optional<std::string> ChooseFileToOpen(const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

int RunWindow(int argc, char** argv, RecordingSound& sound, KeyerLink& keyer,
              const TakeSaver& saver, const SettingsStore& store) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("talmona-recorder");
  QApplication::setApplicationDisplayName(RecorderWindow::kTitle);
  QApplication::setDesktopFileName(kDesktopId);
  QApplication::setWindowIcon(QIcon::fromTheme(kDesktopId));
  RecorderWindow window(sound, keyer, saver, store, DefaultOperatorLog());
  window.show();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    std::cout << HeadlessRequest::kUsage;
    return 0;
  }
  std::optional<HeadlessRequest> request;
  try {
    request = HeadlessRequest::Parse(arguments);
  } catch (const UsageError& error) {
    std::cerr << "talmona-recorder: " << error.what() << "\n" << HeadlessRequest::kUsage;
    return kUsageStatus;
  }
  try {
    const std::string folder = ExecutableFolder();
    NoDialogs dialogs;
    const SettingsStore store(SystemFileSystem(), dialogs, folder);
    const TakeSaver saver(SystemFileSystem(), store, folder);
    const auto sound = SystemRecordingSound(RecorderWindow::kTitle, kDesktopId);
    RunningKeyerLink keyer(SystemFileSystem(), folder, ThisUsersControlAddress(),
                           DefaultOperatorLog());
    if (request) {
      return HeadlessRecording(*sound, keyer, saver, std::cout, DefaultOperatorLog()).Run(*request);
    }
    return RunWindow(argc, argv, *sound, keyer, saver, store);
  } catch (const std::exception& error) {
    DefaultOperatorLog().Report(std::string("recorder: ") + error.what());
    return HeadlessRecording::kFailed;
  }
}
