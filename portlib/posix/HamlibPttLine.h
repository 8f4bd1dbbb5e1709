#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "portlib/PttLine.h"
#include "portlib/RouteSpec.h"
#include "portlib/posix/HamlibLibrary.h"

// CAT PTT to the radio itself through the hamlib library: rig_init with hamlib's model number,
// the radio's device (a serial port, or "host:port" for a model on the network), rig_open, then
// rig_set_ptt for every change. A model whose PTT is not set up is keyed by CAT (hamlib's
// "RIG" PTT type). A serial CAT port's RTS and DTR are held as the route names them, low unless
// named, from hamlib's open on.
//
// Hamlib waits kTimeout for each answer of the radio and does not repeat a command, so that a
// switched-off radio holds a PTT call well under a second. Opening may take several commands
// and seconds (a radio that does not answer): it runs on a thread of its own, the caller waits
// kOpenWait at most, and a later Open takes the radio over once hamlib has opened it. A call
// that finds the way to the radio lost opens it again and repeats itself once. The line is read
// back with rig_get_ptt, as the radio (or the daemon behind hamlib's network model) says it; a
// radio that cannot say leaves the route to hold to what it set.
// Hamlib's own messages go nowhere of their own: its errors are kept, and the last one is
// added to the reason of a failure. Hamlib itself is loaded at the first Open; without it the
// line never opens and says so, and nothing is keyed.
class HamlibPttLine : public PttLine {
 public:
  static constexpr std::chrono::milliseconds kTimeout{300};
  static constexpr std::chrono::milliseconds kOpenWait{700};

  // libraryFile: hamlib's shared library, loaded at the first Open.
  explicit HamlibPttLine(const RouteSpec& route,
                         std::string libraryFile = HamlibLibrary::kFileName);
  // Through a hamlib already loaded, or a stand-in for one.
  HamlibPttLine(const RouteSpec& route, const HamlibLibrary& hamlib);
  ~HamlibPttLine() override;
  HamlibPttLine(const HamlibPttLine&) = delete;
  HamlibPttLine& operator=(const HamlibPttLine&) = delete;

  std::string Way() const override;
  bool Open(std::string& why) override;
  bool Set(bool keyed, std::string& why) override;
  Reading ReadBack(std::string& why) override;
  void Close() override;

 private:
  struct Opening;

  void StartOpening();
  // Hamlib's code for the call.
  int SetPtt(bool keyed);
  int GetPtt(ptt_t& ptt);
  // Runs call (hamlib's code), opening the radio again and repeating it once when it finds the
  // way to the radio lost; what: the call, for messages. False, saying why, when it failed,
  // and then the radio is closed if closeOnFailure, to be opened afresh by the next call.
  template <typename Call>
  bool Ask(const std::string& what, Call call, bool closeOnFailure, std::string& why);

  int model_;
  std::string device_;
  int baud_;
  RouteSpec lines_;  // the CAT port's RTS and DTR
  std::string libraryFile_;
  const HamlibLibrary* hamlib_ = nullptr;
  RIG* rig_ = nullptr;
  std::shared_ptr<Opening> opening_;
};
