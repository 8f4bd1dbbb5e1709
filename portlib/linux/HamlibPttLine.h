#pragma once

#include <chrono>
#include <string>

#include "portlib/PttLine.h"
#include "portlib/RouteSpec.h"

struct s_rig;

// CAT PTT to the radio itself through the hamlib library: rig_init with hamlib's model number,
// the radio's device (a serial port, or whatever the model's backend opens), rig_open, then
// rig_set_ptt for every change. Hamlib waits kTimeout for each answer of the radio and does not
// repeat a command, so that a switched-off radio holds a call for well under a second. Hamlib's
// own messages go nowhere of their own: its errors are kept, and the last one is added to the
// reason of a failure.
class HamlibPttLine : public PttLine {
 public:
  static constexpr std::chrono::milliseconds kTimeout{400};

  explicit HamlibPttLine(const RouteSpec& route);
  ~HamlibPttLine() override { Close(); }
  HamlibPttLine(const HamlibPttLine&) = delete;
  HamlibPttLine& operator=(const HamlibPttLine&) = delete;

  std::string Way() const override;
  bool Open(std::string& why) override;
  bool Set(bool keyed, std::string& why) override;
  void Close() override;

 private:
  bool Configure(const char* name, const std::string& value, std::string& why);
  std::string Failure(const std::string& what, int code) const;

  int model_;
  std::string device_;
  int baud_;
  s_rig* rig_ = nullptr;
};
