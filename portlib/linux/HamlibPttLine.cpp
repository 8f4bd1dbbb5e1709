/*
 * Keys a radio through hamlib's CAT PTT. Opening runs on a detached thread that calls rig_init,
 * sets the device, timeout, retry, speed and PTT type, then calls rig_open, and hands its result
 * over through a shared Opening record. Open waits for that result at most kOpenWait; when the
 * thread is still busy, a later call collects it. Set opens on demand, calls rig_set_ptt, and
 * closes the radio after a failure so that the next call opens it again. Hamlib's error messages
 * are caught by a debug callback into one shared string, which each failure reason takes and
 * clears.
 */
#include "portlib/linux/HamlibPttLine.h"

#include <hamlib/rig.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

#include "portlib/linux/LibraryPin.h"

namespace {

// Guarded by gMessageMutex, because the callback may run on an opening thread while a line on
// another thread takes the message.
std::mutex gMessageMutex;
std::string gLastMessage;

// Hamlib's debug output, which would otherwise go to stderr as it pleases: errors only, and
// only the last one kept, to explain a failure.
int KeepLastMessage(enum rig_debug_level_e, rig_ptr_t, const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  std::string message(text);
  // Trailing line ends are stripped so that the message fits inside a failure reason's
  // parentheses. A message made only of line ends leaves the kept one unchanged.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  const std::lock_guard<std::mutex> lock(gMessageMutex);
  if (!message.empty()) gLastMessage = message;
  return 0;
}

// Runs before each opening, but call_once sets the debug level and the callback only once per
// process. The callback is given no rig, so every line shares the one kept message.
void QuietenHamlib() {
  static std::once_flag quietened;
  std::call_once(quietened, [] {
    rig_set_debug(RIG_DEBUG_ERR);
    rig_set_debug_callback(KeepLastMessage, nullptr);
  });
}

// Swapping with an empty string returns the message and clears it at once, so a stale error is not
// added to a later failure.
std::string TakeLastMessage() {
  const std::lock_guard<std::mutex> lock(gMessageMutex);
  std::string message;
  message.swap(gLastMessage);
  return message;
}

// For example, what "keying" and way "hamlib model 1 on /dev/ttyS0" give "keying through hamlib
// model 1 on /dev/ttyS0 failed (rigerror2's text; hamlib: kept message)". The hamlib part appears
// only when a message was kept.
std::string Failure(const std::string& what, const std::string& way, int code) {
  const std::string detail = TakeLastMessage();
  return what + " through " + way + " failed (" + rigerror2(code) +
         (detail.empty() ? "" : "; hamlib: " + detail) + ")";
}

// A name the backend does not know yields RIG_CONF_END and counts as a refusal, the same as
// rig_set_conf rejecting the value.
bool Configure(RIG* rig, const char* name, const std::string& value) {
  const token_t token = rig_token_lookup(rig, name);
  return token != RIG_CONF_END && rig_set_conf(rig, token, value.c_str()) == RIG_OK;
}

// rig_close comes first because rig_cleanup frees the RIG itself.
void Release(RIG* rig) {
  rig_close(rig);
  rig_cleanup(rig);
}

}  // namespace

// Shared by the line and the opening thread, so that either may be the last to go.
struct HamlibPttLine::Opening {
  // Guards every field below. The thread writes done, rig and why once; the destructor sets
  // abandoned, so that a late thread releases its own radio instead of publishing it.
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool abandoned = false;
  RIG* rig = nullptr;
  std::string why;
};

HamlibPttLine::HamlibPttLine(const RouteSpec& route)
    : model_(route.model), device_(route.device), baud_(route.baud) {}

// Releases a radio that a finished thread opened but Open never collected. An opening still
// running is marked abandoned, and its thread releases the radio when it ends; the shared record
// lives until the last side lets go.
HamlibPttLine::~HamlibPttLine() {
  Close();
  if (!opening_) return;
  const std::lock_guard<std::mutex> lock(opening_->mutex);
  if (opening_->done && opening_->rig != nullptr) Release(opening_->rig);
  opening_->abandoned = true;
}

// A baud of 0 leaves serial_speed unset and is left out of the text, so model 1, /dev/ttyS0 and 0
// give "hamlib model 1 on /dev/ttyS0".
std::string HamlibPttLine::Way() const {
  return "hamlib model " + std::to_string(model_) + " on " + device_ +
         (baud_ != 0 ? " at " + std::to_string(baud_) + " baud" : "");
}

// An open radio returns at once; otherwise the first call starts the thread. On a timeout,
// opening_ is kept, so the next call waits on the same thread. Once the thread is done, opening_
// is dropped, so a failed opening is started afresh next time.
bool HamlibPttLine::Open(std::string& why) {
  if (rig_ != nullptr) return true;
  if (!opening_) StartOpening();
  std::unique_lock<std::mutex> lock(opening_->mutex);
  // The predicate also covers a thread that finished before the wait began, and spurious wakeups.
  if (!opening_->ended.wait_for(lock, kOpenWait, [this] { return opening_->done; })) {
    why = "opening the radio through " + Way() + " takes longer than " +
          std::to_string(kOpenWait.count()) + " ms; it goes on meanwhile";
    return false;
  }
  rig_ = opening_->rig;
  why = opening_->why;
  // Unlock before reset: if the thread has already let go, reset destroys the record, and with it
  // the mutex that the lock holds.
  lock.unlock();
  opening_.reset();
  return rig_ != nullptr;
}

void HamlibPttLine::StartOpening() {
  QuietenHamlib();
  // The opening thread, and hamlib's backends until rig_close, may outlive the library's
  // unloading: the code they run must stay mapped.
  KeepThisLibraryLoaded();
  opening_ = std::make_shared<Opening>();
  // Everything the thread needs is copied in, so it touches no member of the line, which may be
  // destroyed first.
  std::thread([opening = opening_, model = model_, device = device_, baud = baud_, way = Way()] {
    // Drops a message left by an earlier call, so that a refused setting reports only its own.
    TakeLastMessage();
    std::string why;
    RIG* rig = rig_init(model);
    if (rig == nullptr) {
      why = "hamlib knows no radio model " + std::to_string(model) + " (rigctl -l lists them)";
    } else if (!Configure(rig, "rig_pathname", device) ||
               !Configure(rig, "timeout", std::to_string(kTimeout.count())) ||
               !Configure(rig, "retry", "0") ||
               (baud != 0 && !Configure(rig, "serial_speed", std::to_string(baud))) ||
               (rig->state.pttport.type.ptt == RIG_PTT_NONE &&
                !Configure(rig, "ptt_type", "RIG"))) {
      // The checks stop at the first refused setting. ptt_type is set to RIG only when the model
      // has no PTT type of its own, so a configured one is kept.
      why = way + ": hamlib does not take the settings (" + TakeLastMessage() + ")";
      // The radio was never opened, so cleanup alone is needed.
      rig_cleanup(rig);
      rig = nullptr;
    } else if (const int code = rig_open(rig); code != RIG_OK) {
      why = Failure("opening the radio", way, code);
      rig_cleanup(rig);
      rig = nullptr;
    }
    const std::lock_guard<std::mutex> lock(opening->mutex);
    // The line went away while the radio was opening, and nobody will collect the radio, so it is
    // closed here.
    if (opening->abandoned) {
      if (rig != nullptr) Release(rig);
      return;
    }
    opening->done = true;
    opening->rig = rig;
    opening->why = why;
    opening->ended.notify_all();
  }).detach();
}

bool HamlibPttLine::Set(bool keyed, std::string& why) {
  if (!Open(why)) return false;
  // Cleared before the call, so that a failure reason carries only this call's hamlib error.
  TakeLastMessage();
  const int code = rig_set_ptt(rig_, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
  if (code == RIG_OK) return true;
  why = Failure(keyed ? "keying" : "unkeying", Way(), code);
  // Opened afresh by the next call: a radio switched off and on again, a cable put back.
  Close();
  return false;
}

// Does nothing when nothing is open, so a second call, or a call after a failed Set, has no
// effect.
void HamlibPttLine::Close() {
  if (rig_ == nullptr) return;
  Release(rig_);
  rig_ = nullptr;
}
