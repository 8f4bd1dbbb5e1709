#include "portlib/DeviceRoute.h"

#include <cstdio>
#include <thread>

#include "portlib/ParallelRegisters.h"

namespace {

std::string HexByte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

std::string Duration(std::chrono::milliseconds wait) {
  const auto ms = wait.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

DeviceRoute::DeviceRoute(uint16_t base, uint16_t span, std::vector<PortSource*> sources,
                         Diagnostics& diagnostics, RetryPolicy retry, Unreached unreached)
    : base_(base),
      span_(span),
      sources_(std::move(sources)),
      diagnostics_(diagnostics),
      retry_(std::move(retry)),
      unreached_(unreached) {}

DeviceRoute::~DeviceRoute() {
  if (!port_) return;
  DropLineBeforeRelease();
  std::string why;
  if (!port_->Release(why)) {
    diagnostics_.SayAlways(Severity::kError, PortLabel(base_) + ": giving up " + port_->Way() +
                                                 " failed (" + why + ")");
  }
}

uint8_t DeviceRoute::ReadByte(uint16_t address) {
  DevicePort* port = Reachable();
  if (port == nullptr) return UnreachedRead(address);
  uint8_t value = ParallelRegisters::kFloatingBus;
  std::string why;
  if (!port->Read(address, value, why)) {
    Failed("reading " + RegisterName(address), why, "it reads 0xFF");
    return ParallelRegisters::kFloatingBus;
  }
  if (port->ReadsReachDevice()) Answered();
  return value;
}

void DeviceRoute::WriteByte(uint16_t address, uint8_t value) {
  if (Reachable() == nullptr) return;
  if (DropsPttLine(address, value)) {
    if (DropLine(address, value)) pttDown_ = true;
  } else {
    // From the moment a keying is sent, even one that fails, the line may be up.
    if (HoldsPttLine() && address == ControlRegister()) pttDown_ = false;
    Write(address, value);
  }
}

RouteDescription DeviceRoute::Describe() {
  const bool answers = Reachable() != nullptr;
  return {answers, description_, unreached_ == Unreached::kIdlePort};
}

DevicePort* DeviceRoute::Reachable() {
  if (!port_ && (!tried_ || retry_.now() >= nextTry_)) {
    tried_ = true;
    Open();
  }
  return port_.get();
}

void DeviceRoute::Open() {
  std::string passedOver;  // why the better sources could not reach the port
  for (PortSource* source : sources_) {
    PortOpening opening = source->Open(base_, span_);
    switch (opening.outcome) {
      case PortOpening::Outcome::kOpened:
        port_ = std::move(opening.port);
        description_ = port_->Way() + (passedOver.empty() ? "" : ", since " + passedOver);
        ReachedThrough();
        return;
      case PortOpening::Outcome::kBusy:
        // A lesser way round the holder (direct I/O) would fight it for the lines.
        Unreachable("busy", opening.why);
        return;
      case PortOpening::Outcome::kDeclined:
        passedOver += (passedOver.empty() ? "" : "; ") + opening.why;
        break;
    }
  }
  Unreachable("absent",
              passedOver.empty() ? "this system has no way of reaching I/O ports" : passedOver);
}

// The line first, the words after: writing to stderr and the system log takes milliseconds,
// which pin 16 would spend high after the claim.
void DeviceRoute::ReachedThrough() {
  const std::string way = description_;  // before the drop adds to it
  DropLineOfNewPort();
  diagnostics_.Say(base_, Diagnostics::Topic::kRoute, way, Severity::kNotice,
                   PortLabel(base_) + ": reached through " + way);
}

void DeviceRoute::Unreachable(const std::string& state, const std::string& why) {
  description_ = state + ": " + why;
  nextTry_ = retry_.now() + retry_.backOff;
  const std::string meanwhile = unreached_ == Unreached::kFloatingBus
                                    ? "it reads 0xFF and takes no writes"
                                    : "it reads as an idle port with PTT off and keys nothing";
  diagnostics_.Say(base_, Diagnostics::Topic::kRoute, description_, Severity::kWarning,
                   PortLabel(base_) + " is " + state + " (" + why + "); until it answers " +
                       meanwhile + ", and it is tried again at the next access after " +
                       Duration(retry_.backOff));
}

uint8_t DeviceRoute::UnreachedRead(uint16_t address) const {
  if (unreached_ == Unreached::kIdlePort && HoldsPttLine()) {
    return ParallelRegisters::IdleRegister(address - base_);
  }
  return ParallelRegisters::kFloatingBus;
}

// The kernel's driver sets a parallel port's control byte to 0x0C when it finds the port at
// boot and again whenever a new device claims it: pin 16 high, which keys a transmitter wired
// to it. Dropped here, a few microseconds after the claim, before anyone means to key.
void DeviceRoute::DropLineOfNewPort() {
  if (!HoldsPttLine()) return;
  uint8_t control = 0;
  std::string why;
  if (!port_->Read(ControlRegister(), control, why)) {
    Failed("reading the control register", why, "the state of pin 16 is unknown");
    return;
  }
  if ((control & ParallelRegisters::kPttLine) == 0) return;
  if (!DropLine(ControlRegister(), static_cast<uint8_t>(control & ~ParallelRegisters::kPttLine))) {
    return;
  }
  description_ += "; pin 16 was high when the port was reached and has been dropped";
  diagnostics_.SayAlways(Severity::kNotice,
                         PortLabel(base_) + ": pin 16 (PTT) was high when the port was reached " +
                             "(control byte " + HexByte(control) +
                             ", as the kernel leaves a parallel port); dropped it");
}

// Whoever has the port next finds it unkeyed, even if the program went without dropping it.
void DeviceRoute::DropLineBeforeRelease() {
  if (!HoldsPttLine()) return;
  uint8_t control = 0;
  std::string why;
  if (port_->Read(ControlRegister(), control, why) && (control & ParallelRegisters::kPttLine)) {
    DropLine(ControlRegister(), static_cast<uint8_t>(control & ~ParallelRegisters::kPttLine));
  }
}

bool DeviceRoute::DropLine(uint16_t address, uint8_t value) {
  std::string why;
  const auto started = std::chrono::steady_clock::now();
  int attempt = 1;
  for (;; ++attempt) {
    if (port_->Write(address, value, why)) {
      Answered();
      return true;
    }
    if (attempt == kDropAttempts ||
        std::chrono::steady_clock::now() - started >= kDropRetryWindow) {
      break;
    }
    std::this_thread::sleep_for(kDropRetryPause);
  }
  // Said every time: the transmitter may be on the air with nobody speaking.
  diagnostics_.Insist(
      base_, Diagnostics::Topic::kAccess, why, Severity::kError,
      PortLabel(base_) + ": " + port_->PttName() + " may be left keyed: dropping it through " +
          port_->Way() + " failed " +
          (attempt == 1 ? std::string("once") : std::to_string(attempt) + " times") + " (" + why +
          ")");
  return false;
}

bool DeviceRoute::Write(uint16_t address, uint8_t value) {
  std::string why;
  if (!port_->Write(address, value, why)) {
    const bool keying = HoldsPttLine() && address == ControlRegister() &&
                        (value & ParallelRegisters::kPttLine) != 0;
    // A keying that may have reached the radio all the same is said to have left the
    // transmitter off only once a drop has gone through; a refused drop leaves it keyed.
    const bool dropped =
        !keying || !port_->MayBeKeyed() ||
        DropLine(address, static_cast<uint8_t>(value & ~ParallelRegisters::kPttLine));
    Failed("writing " + HexByte(value) + " to " + RegisterName(address), why,
           !keying   ? "the byte did not reach the port"
           : dropped ? "the transmitter is not keyed"
                     : "PTT may be left keyed");
    return false;
  }
  Answered();
  return true;
}

bool DeviceRoute::HoldsPttLine() const { return span_ == ParallelRegisters::kSpan; }

bool DeviceRoute::DropsPttLine(uint16_t address, uint8_t value) const {
  return HoldsPttLine() && address == ControlRegister() &&
         (value & ParallelRegisters::kPttLine) == 0;
}

uint16_t DeviceRoute::ControlRegister() const {
  return static_cast<uint16_t>(base_ + ParallelRegisters::kControlOffset);
}

std::string DeviceRoute::RegisterName(uint16_t address) const {
  if (HoldsPttLine()) {
    switch (address - base_) {
      case ParallelRegisters::kDataOffset:
        return "the data register";
      case ParallelRegisters::kStatusOffset:
        return "the status register";
      case ParallelRegisters::kControlOffset:
        return "the control register";
      default:
        break;
    }
  }
  return "the register at " + HexAddress(address);
}

void DeviceRoute::Failed(const std::string& what, const std::string& why,
                         const std::string& consequence) {
  diagnostics_.Say(base_, Diagnostics::Topic::kAccess, why, Severity::kError,
                   PortLabel(base_) + ": " + what + " through " + port_->Way() + " failed (" + why +
                       "); " + consequence);
}

void DeviceRoute::Answered() {
  if (diagnostics_.Forget(base_, Diagnostics::Topic::kAccess)) {
    diagnostics_.SayAlways(Severity::kNotice,
                           PortLabel(base_) + " answers again through " + port_->Way());
  }
}
