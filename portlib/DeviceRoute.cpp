#include "portlib/DeviceRoute.h"

#include <algorithm>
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
    wantKeyed_ = false;
    line_ = DropLine(address, value) ? Line::kDown : Line::kUnknown;
    if (line_ == Line::kDown) failure_.clear();
  } else if (HoldsPttLine() && address == ControlRegister()) {
    Key(value);
  } else {
    Write(address, value);
  }
}

PttLineReport DeviceRoute::ReadPttLine() {
  if (!HoldsPttLine()) return {};
  if (Reachable() == nullptr) return {PttLineReport::State::kDown, description_};
  std::string why;
  switch (port_->ReadPtt(ControlRegister(), why)) {
    case PttLine::Reading::kDown:
      return SeenDown(why);
    case PttLine::Reading::kKeyed:
      return SeenKeyed();
    case PttLine::Reading::kFailed:
      return Unanswered(why);
    case PttLine::Reading::kCannotAsk:
      break;
  }
  return AsHeld();
}

// One attempt, said nothing of when it fails: the first failure was said, and the line is
// tried again until it is down.
void DeviceRoute::RetryDrop() {
  if (!port_ || !DropPending() ||
      retry_.now() - lastDrop_ <
          std::min<std::chrono::milliseconds>(kDropRetrySpacing, retry_.dropAgain)) {
    return;
  }
  std::string why;
  const PttLine::Reading reading = port_->ReadPtt(ControlRegister(), why);
  if (reading == PttLine::Reading::kDown) {
    SeenDownAgain("it reads down through " + port_->Way());
  } else if (reading != PttLine::Reading::kFailed) {
    if (reading == PttLine::Reading::kKeyed) line_ = Line::kKeyed;
    uint8_t control = ParallelRegisters::kIdleControl;
    port_->Read(ControlRegister(), control, why);
    const auto drop = static_cast<uint8_t>(control & ~ParallelRegisters::kPttLine);
    if (port_->Write(ControlRegister(), drop, why)) {
      // A device that can say is believed only once it says so.
      if (reading == PttLine::Reading::kCannotAsk) {
        SeenDownAgain("dropping it through " + port_->Way() + " went through");
      } else if (port_->ReadPtt(ControlRegister(), why) == PttLine::Reading::kDown) {
        SeenDownAgain("dropped, it reads down through " + port_->Way());
      }
    }
  }
  lastDrop_ = retry_.now();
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
    line_ = Line::kUnknown;
    failure_ = port_->PttName() + " may be keyed: reading the control register through " +
               port_->Way() + " failed (" + why + ")";
    return;
  }
  if ((control & ParallelRegisters::kPttLine) == 0) return;
  if (!DropLine(ControlRegister(), static_cast<uint8_t>(control & ~ParallelRegisters::kPttLine))) {
    line_ = Line::kUnknown;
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
      lastDrop_ = retry_.now();
      Answered();
      return true;
    }
    if (attempt == kDropAttempts ||
        std::chrono::steady_clock::now() - started >= kDropRetryWindow) {
      break;
    }
    std::this_thread::sleep_for(kDropRetryPause);
  }
  lastDrop_ = retry_.now();
  failure_ =
      port_->PttName() + " may be left keyed: dropping it through " + port_->Way() + " failed " +
      (attempt == 1 ? std::string("once") : std::to_string(attempt) + " times") + " (" + why + ")";
  // Said every time: the transmitter may be on the air with nobody speaking.
  diagnostics_.Insist(base_, Diagnostics::Topic::kAccess, why, Severity::kError,
                      PortLabel(base_) + ": " + failure_ +
                          "; the library goes on dropping it until it is seen down");
  return false;
}

void DeviceRoute::Key(uint8_t value) {
  const Line before = line_;
  // From the moment a keying is sent, even one that fails, the line may be up.
  line_ = Line::kUnknown;
  wantKeyed_ = true;
  std::string why;
  if (port_->Write(ControlRegister(), value, why)) {
    line_ = Line::kKeyed;
    failure_.clear();
    Answered();
    return;
  }
  // The keying is taken back: what the line still owes is a drop.
  wantKeyed_ = false;
  failure_ = why;
  bool dropped = true;
  if (!port_->MayBeKeyed()) {
    line_ = before == Line::kKeyed ? Line::kKeyed : Line::kDown;
    wantKeyed_ = line_ == Line::kKeyed;
  } else {
    // A keying that may have reached the radio all the same is said to have left the
    // transmitter off only once a drop has gone through; a refused drop leaves it keyed.
    dropped =
        DropLine(ControlRegister(), static_cast<uint8_t>(value & ~ParallelRegisters::kPttLine));
    line_ = dropped ? Line::kDown : Line::kUnknown;
  }
  Failed("writing " + HexByte(value) + " to the control register", why,
         dropped ? "the transmitter is not keyed" : "PTT may be left keyed");
}

void DeviceRoute::Write(uint16_t address, uint8_t value) {
  std::string why;
  if (!port_->Write(address, value, why)) {
    Failed("writing " + HexByte(value) + " to " + RegisterName(address), why,
           "the byte did not reach the port");
    return;
  }
  Answered();
}

PttLineReport DeviceRoute::SeenDown(const std::string& why) {
  if (line_ == Line::kKeyed && wantKeyed_) {
    failure_ = why.empty() ? "dropped by another program" : why;
    diagnostics_.SayAlways(Severity::kWarning, PortLabel(base_) + ": " + port_->PttName() +
                                                   " reads down through " + port_->Way() +
                                                   " while keyed: " + failure_);
  } else if (DropPending()) {
    SeenDownAgain("it reads down through " + port_->Way());
  }
  line_ = Line::kDown;
  return Report(PttLineReport::State::kDown);
}

// Keyed though the route dropped it: a command that arrived late, or another program.
PttLineReport DeviceRoute::SeenKeyed() {
  if (!wantKeyed_ && line_ == Line::kDown) {
    failure_ = port_->PttName() + " may be left keyed: it reads keyed through " + port_->Way() +
               " though it was dropped";
    diagnostics_.SayAlways(Severity::kError,
                           PortLabel(base_) + ": " + failure_ +
                               "; the library goes on dropping it until it reads down");
  }
  line_ = Line::kKeyed;
  return Report(PttLineReport::State::kKeyed);
}

// A line known to be down stays so; any other may be keyed for all the route can tell.
PttLineReport DeviceRoute::Unanswered(const std::string& why) {
  if (line_ == Line::kDown) return Report(PttLineReport::State::kDown);
  if (!failure_.empty()) return Report(PttLineReport::State::kMayBeKeyed);
  return {PttLineReport::State::kMayBeKeyed,
          port_->ReadsReachDevice()
              ? "reading the control register through " + port_->Way() + " failed (" + why + ")"
              : why};
}

PttLineReport DeviceRoute::AsHeld() const {
  switch (line_) {
    case Line::kDown:
      return Report(PttLineReport::State::kDown);
    case Line::kKeyed:
      return Report(PttLineReport::State::kKeyed);
    case Line::kUnknown:
      break;
  }
  return Report(PttLineReport::State::kMayBeKeyed);
}

void DeviceRoute::SeenDownAgain(const std::string& how) {
  line_ = Line::kDown;
  failure_.clear();
  diagnostics_.Forget(base_, Diagnostics::Topic::kAccess);
  diagnostics_.SayAlways(Severity::kNotice,
                         PortLabel(base_) + ": " + port_->PttName() + " is down again: " + how);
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
