#include "portlib/linux/HamlibPttLine.h"

#include <hamlib/rig.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "portlib/linux/LibraryPin.h"

namespace {

std::mutex gMessageMutex;
std::string gLastMessage;

// Hamlib's debug output, which would otherwise go to stderr as it pleases: errors only, and
// only the last one kept, to explain a failure.
int KeepLastMessage(enum rig_debug_level_e, rig_ptr_t, const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  const std::lock_guard<std::mutex> lock(gMessageMutex);
  if (!message.empty()) gLastMessage = message;
  return 0;
}

void QuietenHamlib() {
  static std::once_flag quietened;
  std::call_once(quietened, [] {
    rig_set_debug(RIG_DEBUG_ERR);
    rig_set_debug_callback(KeepLastMessage, nullptr);
  });
}

std::string TakeLastMessage() {
  const std::lock_guard<std::mutex> lock(gMessageMutex);
  std::string message;
  message.swap(gLastMessage);
  return message;
}

}  // namespace

HamlibPttLine::HamlibPttLine(const RouteSpec& route)
    : model_(route.model), device_(route.device), baud_(route.baud) {}

std::string HamlibPttLine::Way() const {
  return "hamlib model " + std::to_string(model_) + " on " + device_ +
         (baud_ != 0 ? " at " + std::to_string(baud_) + " baud" : "");
}

bool HamlibPttLine::Open(std::string& why) {
  if (rig_ != nullptr) return true;
  QuietenHamlib();
  TakeLastMessage();
  // Hamlib's backends may run threads of their own until rig_close: the library that holds
  // them must stay mapped whatever the program does.
  KeepThisLibraryLoaded();
  rig_ = rig_init(model_);
  if (rig_ == nullptr) {
    why = "hamlib knows no radio model " + std::to_string(model_) + " (rigctl -l lists them)";
    return false;
  }
  if (!Configure("rig_pathname", device_, why) ||
      !Configure("timeout", std::to_string(kTimeout.count()), why) ||
      !Configure("retry", "0", why) ||
      (baud_ != 0 && !Configure("serial_speed", std::to_string(baud_), why))) {
    Close();
    return false;
  }
  if (const int code = rig_open(rig_); code != RIG_OK) {
    why = Failure("opening the radio", code);
    rig_cleanup(rig_);
    rig_ = nullptr;
    return false;
  }
  return true;
}

bool HamlibPttLine::Set(bool keyed, std::string& why) {
  if (!Open(why)) return false;
  TakeLastMessage();
  const int code = rig_set_ptt(rig_, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
  if (code == RIG_OK) return true;
  why = Failure(keyed ? "keying" : "unkeying", code);
  // Opened afresh by the next call: a radio switched off and on again, a cable put back.
  Close();
  return false;
}

void HamlibPttLine::Close() {
  if (rig_ == nullptr) return;
  rig_close(rig_);
  rig_cleanup(rig_);
  rig_ = nullptr;
}

bool HamlibPttLine::Configure(const char* name, const std::string& value, std::string& why) {
  const token_t token = rig_token_lookup(rig_, name);
  if (token != RIG_CONF_END && rig_set_conf(rig_, token, value.c_str()) == RIG_OK) return true;
  why = "hamlib model " + std::to_string(model_) + " does not take " + name + " " + value;
  return false;
}

std::string HamlibPttLine::Failure(const std::string& what, int code) const {
  const std::string detail = TakeLastMessage();
  return what + " through hamlib model " + std::to_string(model_) + " on " + device_ +
         " failed (" + rigerror2(code) + (detail.empty() ? "" : "; hamlib: " + detail) + ")";
}
