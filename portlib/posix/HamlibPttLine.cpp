#include "portlib/posix/HamlibPttLine.h"

#include <sys/stat.h>

#include <cctype>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

#include "portlib/posix/LibraryPin.h"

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

void QuietenHamlib(const HamlibLibrary& hamlib) {
  static std::mutex mutex;
  static std::set<const HamlibLibrary*> quietened;
  const std::lock_guard<std::mutex> lock(mutex);
  if (!quietened.insert(&hamlib).second) return;
  hamlib.setDebug(RIG_DEBUG_ERR);
  hamlib.setDebugCallback(KeepLastMessage, nullptr);
}

std::string TakeLastMessage() {
  const std::lock_guard<std::mutex> lock(gMessageMutex);
  std::string message;
  message.swap(gLastMessage);
  return message;
}

std::string Failure(const HamlibLibrary& hamlib, const std::string& what, const std::string& way,
                    int code) {
  const std::string detail = TakeLastMessage();
  // Hamlib's texts end in a newline.
  std::string text = hamlib.errorText(code);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return what + " through " + way + " failed (" + text +
         (detail.empty() ? "" : "; hamlib: " + detail) + ")";
}

bool Configure(const HamlibLibrary& hamlib, RIG* rig, const char* name, const std::string& value) {
  const token_t token = hamlib.tokenLookup(rig, name);
  return token != RIG_CONF_END && hamlib.setConf(rig, token, value.c_str()) == RIG_OK;
}

const char* LineState(const std::optional<bool>& high) {
  return high.value_or(false) ? "ON" : "OFF";
}

// Opening a serial port raises RTS and DTR, and hamlib leaves them so unless told: a radio set
// to transmit on either line of its CAT port would be keyed from the open to the program's end.
bool HoldCatLines(const HamlibLibrary& hamlib, RIG* rig, const RouteSpec& lines, std::string& why) {
  if (rig->state.rigport.type.rig != RIG_PORT_SERIAL) {
    if (!lines.catRtsHigh && !lines.catDtrHigh) return true;
    why = "RTS and DTR are set only on a model that hamlib reaches through a serial port";
    return false;
  }
  if (Configure(hamlib, rig, "rts_state", LineState(lines.catRtsHigh)) &&
      Configure(hamlib, rig, "dtr_state", LineState(lines.catDtrHigh))) {
    return true;
  }
  why = "hamlib does not take the CAT port's RTS and DTR (" + TakeLastMessage() + ")";
  return false;
}

bool IsThere(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

// A tty without modem lines (a pseudo-terminal bridged to a remote radio) refuses the lines'
// settings, and hamlib then refuses to open it. Lines that portio.ini did not name are left as
// the device has them there, as hamlib would leave them; lines it named fail the opening.
int OpenRadio(const HamlibLibrary& hamlib, RIG* rig, const std::string& device,
              const RouteSpec& lines) {
  const int code = hamlib.open(rig);
  if (code != -RIG_EIO || rig->state.rigport.type.rig != RIG_PORT_SERIAL || lines.catRtsHigh ||
      lines.catDtrHigh || !IsThere(device) || !Configure(hamlib, rig, "rts_state", "Unset") ||
      !Configure(hamlib, rig, "dtr_state", "Unset")) {
    return code;
  }
  TakeLastMessage();
  return hamlib.open(rig);
}

void Release(const HamlibLibrary& hamlib, RIG* rig) {
  hamlib.close(rig);
  hamlib.cleanup(rig);
}

}  // namespace

// Shared by the line and the opening thread, so that either may be the last to go.
struct HamlibPttLine::Opening {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool abandoned = false;
  RIG* rig = nullptr;
  std::string why;
};

HamlibPttLine::HamlibPttLine(const RouteSpec& route, std::string libraryFile)
    : model_(route.model),
      device_(route.device),
      baud_(route.baud),
      lines_(route),
      libraryFile_(std::move(libraryFile)) {}

HamlibPttLine::HamlibPttLine(const RouteSpec& route, const HamlibLibrary& hamlib)
    : HamlibPttLine(route, std::string()) {
  hamlib_ = &hamlib;
}

HamlibPttLine::~HamlibPttLine() {
  Close();
  if (!opening_) return;
  const std::lock_guard<std::mutex> lock(opening_->mutex);
  if (opening_->done && opening_->rig != nullptr) Release(*hamlib_, opening_->rig);
  opening_->abandoned = true;
}

std::string HamlibPttLine::Way() const {
  return "hamlib model " + std::to_string(model_) + " on " + device_ +
         (baud_ != 0 ? " at " + std::to_string(baud_) + " baud" : "");
}

bool HamlibPttLine::Open(std::string& why) {
  if (rig_ != nullptr) return true;
  if (hamlib_ == nullptr) {
    hamlib_ = HamlibLibrary::Load(libraryFile_, why);
    if (hamlib_ == nullptr) return false;
  }
  if (!opening_) StartOpening();
  std::unique_lock<std::mutex> lock(opening_->mutex);
  if (!opening_->ended.wait_for(lock, kOpenWait, [this] { return opening_->done; })) {
    why = "opening the radio through " + Way() + " takes longer than " +
          std::to_string(kOpenWait.count()) + " ms; it goes on meanwhile";
    return false;
  }
  rig_ = opening_->rig;
  why = opening_->why;
  lock.unlock();
  opening_.reset();
  return rig_ != nullptr;
}

void HamlibPttLine::StartOpening() {
  QuietenHamlib(*hamlib_);
  // The opening thread, and hamlib's backends until rig_close, may outlive the library's
  // unloading: the code they run must stay mapped.
  KeepThisLibraryLoaded();
  opening_ = std::make_shared<Opening>();
  std::thread([opening = opening_, &hamlib = *hamlib_, model = model_, device = device_,
               baud = baud_, lines = lines_, way = Way()] {
    TakeLastMessage();
    std::string why;
    RIG* rig = hamlib.init(model);
    if (rig == nullptr) {
      why = "hamlib knows no radio model " + std::to_string(model) + " (rigctl -l lists them)";
    } else if (!Configure(hamlib, rig, "rig_pathname", device) ||
               !Configure(hamlib, rig, "timeout", std::to_string(kTimeout.count())) ||
               !Configure(hamlib, rig, "retry", "0") ||
               (baud != 0 && !Configure(hamlib, rig, "serial_speed", std::to_string(baud))) ||
               (rig->state.pttport.type.ptt == RIG_PTT_NONE &&
                !Configure(hamlib, rig, "ptt_type", "RIG"))) {
      why = way + ": hamlib does not take the settings (" + TakeLastMessage() + ")";
      hamlib.cleanup(rig);
      rig = nullptr;
    } else if (hamlib.setCacheTimeout(rig, HAMLIB_CACHE_PTT, 0) != RIG_OK) {
      // What hamlib remembers of its own set_ptt is no read-back of the radio.
      why = way + ": hamlib does not let its PTT go uncached (" + TakeLastMessage() + ")";
      hamlib.cleanup(rig);
      rig = nullptr;
    } else if (std::string refused; !HoldCatLines(hamlib, rig, lines, refused)) {
      why = way + ": " + refused;
      hamlib.cleanup(rig);
      rig = nullptr;
    } else if (const int code = OpenRadio(hamlib, rig, device, lines); code != RIG_OK) {
      why = Failure(hamlib, "opening the radio", way, code);
      hamlib.cleanup(rig);
      rig = nullptr;
    }
    const std::lock_guard<std::mutex> lock(opening->mutex);
    if (opening->abandoned) {
      if (rig != nullptr) Release(hamlib, rig);
      return;
    }
    opening->done = true;
    opening->rig = rig;
    opening->why = why;
    opening->ended.notify_all();
  }).detach();
}

bool HamlibPttLine::Set(bool keyed, std::string& why) {
  return Ask(
      keyed ? "keying" : "unkeying", [this, keyed] { return SetPtt(keyed); }, true, why);
}

PttLine::Reading HamlibPttLine::ReadBack(std::string& why) {
  ptt_t ptt = RIG_PTT_OFF;
  int code = RIG_OK;
  // A question that fails leaves the radio open: closing it would not drop a CAT PTT, and the
  // next command finds out whether the way to it is still there.
  const bool answered = Ask(
      "asking the radio's PTT",
      [this, &ptt, &code] {
        code = GetPtt(ptt);
        // A radio that cannot say is no failure: the line is what the route set.
        return code == -RIG_ENIMPL || code == -RIG_ENAVAIL ? RIG_OK : code;
      },
      false, why);
  if (!answered) return Reading::kFailed;
  if (code != RIG_OK) return Reading::kCannotAsk;
  return ptt == RIG_PTT_OFF ? Reading::kDown : Reading::kKeyed;
}

template <typename Call>
bool HamlibPttLine::Ask(const std::string& what, Call call, bool closeOnFailure, std::string& why) {
  if (!Open(why)) return false;
  int code = call();
  if (code == -RIG_EIO) {
    // The way to the radio is gone (a rigctld restarted, a USB cable pulled and put back) and
    // hamlib does not find it again by itself: opened afresh, the radio is asked once more,
    // so that the key-up after such a loss still keys. A radio that does not answer times out
    // instead and is not asked again.
    const std::string lost = Failure(*hamlib_, what, Way(), code);
    Close();
    std::string reopening;
    if (!Open(reopening)) {
      why = lost + "; opening it again: " + reopening;
      return false;
    }
    code = call();
  }
  if (code == RIG_OK) return true;
  why = Failure(*hamlib_, what, Way(), code);
  // Opened afresh by the next call: a radio switched off and on again, a cable put back.
  if (closeOnFailure) Close();
  return false;
}

int HamlibPttLine::SetPtt(bool keyed) {
  TakeLastMessage();
  return hamlib_->setPtt(rig_, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
}

int HamlibPttLine::GetPtt(ptt_t& ptt) {
  TakeLastMessage();
  return hamlib_->getPtt(rig_, RIG_VFO_CURR, &ptt);
}

void HamlibPttLine::Close() {
  if (rig_ == nullptr) return;
  Release(*hamlib_, rig_);
  rig_ = nullptr;
}
