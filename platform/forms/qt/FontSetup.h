#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The system's font set-up, done on a thread of its own from the application's first moment:
// reading fontconfig's configuration and caches is most of the time a first window with text
// takes to show, and the rest of the start-up (the platform, the windows' making, the port
// library) does not need it, so the two go on side by side.
class FontSetup {
 public:
  // Starts reading the font configuration; before the GUI application is made.
  FontSetup();
  ~FontSetup() { Finish(); }
  FontSetup(const FontSetup&) = delete;
  FontSetup& operator=(const FontSetup&) = delete;

  // Once the GUI application exists, the thread goes on to fill Qt's font database with the
  // configuration's fonts (which Qt guards for any thread, so the windows' first text waits
  // for it rather than doing it twice).
  void ApplicationMade();
  // Waits for the thread, which may be in Qt's font database: before the GUI application goes.
  void Finish();

  // Returns once the thread has read the configuration, at once when no set-up is under way or
  // its thread has not yet begun. Called before a text is first measured or shown: fontconfig,
  // asked by Qt meanwhile, would read the whole configuration a second time beside the thread
  // rather than wait for it.
  static void AwaitConfiguration();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool applicationMade_ = false;
  bool ending_ = false;
  std::thread thread_;
};
