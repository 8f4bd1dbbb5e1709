/*
 * Carries out a parsed talmona-ptt command through the port library. Help and a bad command line
 * need no library, while listing and keying activate it first. Listing reads each known LPT port's
 * route and, where the port answers, the PTT bit of its control register. Keying sets that bit and
 * checks it by reading it back. It then waits for the keying time or for a Stop from another
 * thread, sharing request_ under mutex_ and stopped_, and finally clears the bit and checks again.
 * Each outcome becomes one of the exit statuses in PttTool.h.
 */
#include "ptt-tool/PttTool.h"

#include <cstdio>

#include "core/PortAddress.h"
#include "core/PttBit.h"

namespace {

// Uppercase hexadecimal with no padding: base 888 prints "0x378".
std::string HexBase(uint16_t base) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(base));
  return text;
}

// Always two digits, so a control byte of 11 prints "0x0B".
std::string HexByte(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

std::string PinState(uint8_t control) {
  return (control & kPttBit) ? "high (PTT keyed)" : "low (PTT off)";
}

// One decimal place: 2.96 s of keying prints "3.0 s".
std::string Seconds(std::chrono::steady_clock::duration time) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f s",
                std::chrono::duration_cast<std::chrono::duration<double>>(time).count());
  return text;
}

}  // namespace

int PttTool::Run(const ToolCommand& command) {
  switch (command.kind) {
    case ToolCommand::Kind::kHelp:
      out_ << HelpText();
      return kAnswered;
    case ToolCommand::Kind::kInvalid:
      err_ << "talmona-ptt: " << command.error << "; talmona-ptt --help says more\n";
      return kUsage;
    case ToolCommand::Kind::kList:
      return Activate() ? List() : kNoLibrary;
    case ToolCommand::Kind::kKey:
      return Activate() ? Key(command.portName, command.base, command.keying) : kNoLibrary;
  }
  // Reached only for a kind outside the switch.
  return kUsage;
}

// Called from the termination watcher's thread. notify_all wakes a WaitOrStop in progress, and
// request_ stays set so that later checks see it too.
void PttTool::Stop(int request) {
  const std::lock_guard<std::mutex> lock(mutex_);
  request_ = request;
  stopped_.notify_all();
}

// ActiveHW after activation tells whether the library loaded; the driver's LastError is added when
// it has something to say.
bool PttTool::Activate() {
  port_.ActivateDriver();
  if (port_.ActiveHW()) return true;
  err_ << "talmona-ptt: the port library could not be loaded (libportio.so beside "
          "talmona-ptt, or PortIO.dll where Talmona finds it, is missing or incomplete"
       << (port_.LastError().empty() ? "" : "; the driver: " + port_.LastError()) << ")\n";
  return false;
}

PttTool::Route PttTool::RouteOf(uint16_t base) {
  const auto route = port_.DescribePort(base);
  // A port the library cannot describe counts as one that does not answer.
  if (!route) return {false, "the port library does not say how it reaches the port"};
  return {route->answers, route->text};
}

int PttTool::List() {
  bool anyAnswered = false;
  // Every port is printed, answering or not; the status is 0 as soon as any one of them answered.
  for (const LptPort& lpt : kLptPorts) {
    const Route route = RouteOf(lpt.base);
    out_ << lpt.name << " (" << HexBase(lpt.base) << "): " << route.text << "\n";
    if (route.answers) {
      const uint8_t control =
          port_.ReadPortByte(static_cast<uint16_t>(lpt.base + kControlRegisterOffset));
      out_ << "  pin 16: " << PinState(control) << "\n";
      anyAnswered = true;
    } else {
      out_ << "  pin 16: unknown (the port does not answer)\n";
    }
  }
  if (anyAnswered) return kAnswered;
  err_ << "talmona-ptt: no parallel port answered; the reason is given beside each port\n";
  return kNoAnswer;
}

int PttTool::Key(const std::string& name, uint16_t base, std::chrono::milliseconds keying) {
  const Route route = RouteOf(base);
  out_ << name << " (" << HexBase(base) << "): " << route.text << "\n";
  if (!route.answers) {
    err_ << "talmona-ptt: " << name << " did not answer, so nothing was keyed: " << route.text
         << "\n";
    return kNoAnswer;
  }
  // A request that arrived before keying ends the run with nothing written: request 2 gives status
  // 130.
  if (const int request = StopRequest(); request != 0) return kEndedOnRequest + request;

  const auto control = static_cast<uint16_t>(base + kControlRegisterOffset);
  // Only the PTT bit changes; every other control bit keeps the value read here.
  const uint8_t idle = port_.ReadPortByte(control);
  port_.WritePortByte(control, static_cast<uint8_t>(idle | kPttBit));
  // Timed from the write, so the printed time also covers a wait that Stop cut short.
  const auto keyedAt = std::chrono::steady_clock::now();
  // The read-back is the proof: "keyed" is printed only when the bit reads high after the write.
  if ((port_.ReadPortByte(control) & kPttBit) == 0) {
    err_ << "talmona-ptt: " << name << " did not key: pin 16 still reads low after the write\n";
    return kNoAnswer;
  }
  out_ << name << ": pin 16 high (PTT keyed) for " << Seconds(keying) << "; Ctrl+C drops it at once"
       << std::endl;

  // Returns early on Stop; the line is dropped in both cases.
  const int request = WaitOrStop(keying);
  const int dropped = DropLine(name, control);
  out_ << name << ": pin 16 low (PTT dropped) after "
       << Seconds(std::chrono::steady_clock::now() - keyedAt)
       << (request != 0 ? ", on a request to end" : "") << std::endl;
  // A line that may still be keyed outranks a request to end, giving status 4 rather than 128 + N.
  if (dropped != kAnswered) return dropped;
  return request != 0 ? kEndedOnRequest + request : kAnswered;
}

int PttTool::DropLine(const std::string& name, uint16_t control) {
  // The register is read first so that clearing the PTT bit leaves the others as they are.
  const uint8_t keyed = port_.ReadPortByte(control);
  port_.WritePortByte(control, static_cast<uint8_t>(keyed & ~kPttBit));
  const uint8_t after = port_.ReadPortByte(control);
  // Confirmed by reading back; otherwise the operator is told to switch the transmitter off by
  // hand.
  if ((after & kPttBit) == 0) return kAnswered;
  err_ << "talmona-ptt: " << name << ": pin 16 may still be high, the control register reads "
       << HexByte(after) << " after the drop: switch the transmitter off\n";
  return kMayBeKeyed;
}

int PttTool::WaitOrStop(std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate covers spurious wakeups and a Stop that came before the wait, in which case it
  // returns at once.
  stopped_.wait_for(lock, time, [this] { return request_ != 0; });
  return request_;
}

int PttTool::StopRequest() {
  // Read under the mutex, because Stop writes request_ from another thread.
  const std::lock_guard<std::mutex> lock(mutex_);
  return request_;
}

// The exit statuses listed in the text are the constants of PttTool.h: 0 to 4, and 128 plus the
// request's number.
std::string PttTool::HelpText() {
  return R"(Usage: talmona-ptt [key PORT [SECONDS]]

Checks the push-to-talk (PTT) line that Talmona keys: pin 16 of a parallel port,
reached through the same port library as Talmona, loaded the same way (libportio.so
beside this program; on Windows PortIO.dll where Talmona finds it).

  talmona-ptt                 lists LPT1 (0x378), LPT2 (0x278) and LPT3 (0x3BC): the
                              route each port takes and why, and the state of pin 16
  talmona-ptt key PORT [SECONDS]
                              raises pin 16 of PORT for SECONDS (3 when left out, at
                              most 600, fractions allowed), then drops it
  talmona-ptt --help          shows this text

PORT is LPT1, LPT2, LPT3 or a base address in hexadecimal (0x378).

Ctrl+C, SIGTERM or closing the terminal drops the line at once; the line is never left
keyed. Only one program can have a port at a time: while Talmona runs, its port shows as
busy here.

Routes: "ppdev /dev/parportN" is the kernel's parallel-port driver (the user must be in
the group owning the node, lp on Debian, and the ppdev module loaded); "direct port I/O"
is used only by a process that already holds the right to it (root); "absent" and
"busy" say why the port cannot be reached; "simulated" means TALMONA_PORTIO_TRACE is set
and no transmitter is keyed. The port library also writes its messages ("portio: ...")
to stderr and to the system log (journalctl -t talmona-ptt, or -t talmona).

Exit status:
  0    the port answered (listing: at least one did); keying: keyed and dropped
  1    the port did not answer, or did not key; the reason is printed
  2    the command line is wrong
  3    the port library could not be loaded
  4    the line could not be seen to drop: switch the transmitter off
  128+N  keying ended by request N (130 Ctrl+C, 143 SIGTERM, 129 closed terminal),
       the line dropped first
)";
}
