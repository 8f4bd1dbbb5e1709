// Start-up to the main window shown, for Talmona's main window and for two bare Qt windows, each
// in a fresh process on Qt's offscreen platform (or the X server in DISPLAY when
// TALMONA_BENCH_PLATFORM=xcb). The child reports when its window is exposed. The minimal window
// shows no text, so it never sets up the fonts, which any window with a caption must; the
// labelled window is the same with one label, the least a window with text costs.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/ProgramForms.h"
#include "bench/SilentDialogs.h"
#include "core/AppTitle.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/qt/NativeForm.h"

namespace {

void ReportShown(int fd) {
  const char done = 1;
  if (::write(fd, &done, 1) != 1) std::_Exit(2);
}

int MinimalWindow(int argc, char** argv, int fd) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(352, 49);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  ReportShown(fd);
  return 0;
}

int LabelledWindow(int argc, char** argv, int fd) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(352, 49);
  QLabel label("Talmona", &window);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  ReportShown(fd);
  return 0;
}

// The program body's start-up, with the settings of a folder that has none.
int TalmonaWindow(int argc, char** argv, int fd) {
  TApplication application(argc, argv);
  application.SetTitle(kApplicationTitle);
  MainWindowServices services = MainWindowServices::OfThisMachine();
  services.settingsFolder = "/nonexistent-talmona-bench/";
  SilentDialogs boxes;
  application.SetDialogs(boxes);
  TfrmMain& main = CreateProgramForms(application, services).main;
  main.Show();
  if (!QTest::qWaitForWindowExposed(NativeFormOf(main).window)) return 1;
  ReportShown(fd);
  return 0;
}

double RunChild(const char* self, const char* mode) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    // Qt's notes about the offscreen platform are not part of the figures.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) std::_Exit(126);
    const std::string fd = std::to_string(pipeFds[1]);
    ::execl(self, self, mode, fd.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(pipeFds[1]);
  char done = 0;
  const bool shown = ::read(pipeFds[0], &done, 1) == 1;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return shown ? std::chrono::duration<double, std::milli>(elapsed).count() : -1;
}

// The windows' runs alternate, so that a machine busy with other work slows all alike.
void Compare(const char* self, int runs) {
  constexpr int kModes = 3;
  const char* modes[kModes] = {"--minimal-window", "--labelled-window", "--talmona-window"};
  std::vector<double> times[kModes];
  for (int run = 0; run < runs; ++run) {
    for (int mode = 0; mode < kModes; ++mode) times[mode].push_back(RunChild(self, modes[mode]));
  }
  double medians[kModes];
  for (int mode = 0; mode < kModes; ++mode) {
    std::sort(times[mode].begin(), times[mode].end());
    medians[mode] = times[mode][times[mode].size() / 2];
    std::printf("%-18s median %7.1f ms   best %7.1f ms   (%d runs)\n", modes[mode] + 2,
                medians[mode], times[mode].front(), runs);
  }
  std::printf("talmona-window / minimal-window: %.2fx the bare window's time (medians)\n",
              medians[2] / medians[0]);
  std::printf("talmona-window / labelled-window: %.2fx the bare window with a label's (medians)\n",
              medians[2] / medians[1]);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("TALMONA_BENCH_PLATFORM"))
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  else
    ::setenv("QT_QPA_PLATFORM", std::getenv("TALMONA_BENCH_PLATFORM"), 1);
  if (argc == 3) {
    const int fd = std::atoi(argv[2]);
    int childArgc = 1;
    if (std::strcmp(argv[1], "--minimal-window") == 0) return MinimalWindow(childArgc, argv, fd);
    if (std::strcmp(argv[1], "--labelled-window") == 0) return LabelledWindow(childArgc, argv, fd);
    if (std::strcmp(argv[1], "--talmona-window") == 0) return TalmonaWindow(childArgc, argv, fd);
    return 1;
  }
  Compare("/proc/self/exe", 21);
  return 0;
}
