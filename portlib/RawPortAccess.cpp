#include "portlib/RawPortAccess.h"

#include <atomic>
#include <cstring>

#include "portlib/Diagnostics.h"
#include "portlib/ParallelRegisters.h"

namespace {

// Thread ids are given out again once a thread has ended; a thread that inherited an id would
// be taken for one holding the right and fault. These numbers are never reused. Both variables
// are trivially destructible, which keeps the library unloadable.
uint64_t CallingThreadNumber() {
  static std::atomic<uint64_t> next{1};
  thread_local uint64_t number = 0;
  if (number == 0) number = next++;
  return number;
}

std::string Refusal(uint16_t base, int error) {
  return "direct port I/O at " + HexAddress(base) + " refused (" + std::strerror(error) + ")";
}

}  // namespace

std::unique_ptr<RawPortAccess> RawPortAccess::Acquire(
    std::shared_ptr<RawPortInstructions> instructions, uint16_t base, uint16_t span,
    std::string& whyNot) {
  // ioperm only grants what CAP_SYS_RAWIO allows; without it the call fails with EPERM and
  // nothing changes, so trying is harmless.
  if (const int error = instructions->Permit(base, span, true); error != 0) {
    whyNot = Refusal(base, error);
    return nullptr;
  }
  std::unique_ptr<RawPortAccess> access(new RawPortAccess(std::move(instructions), base, span));
  access->permittedThreads_.insert(CallingThreadNumber());
  return access;
}

bool RawPortAccess::Read(uint16_t address, uint8_t& value, std::string& why) {
  if (!PermittedHere(why)) return false;
  value = Covers(address) ? instructions_->In(address) : ParallelRegisters::kFloatingBus;
  return true;
}

bool RawPortAccess::Write(uint16_t address, uint8_t value, std::string& why) {
  if (!PermittedHere(why)) return false;
  if (Covers(address)) instructions_->Out(address, value);
  return true;
}

// Only the calling thread's right can be taken back; the others keep theirs until they end,
// which gives no thread more than the process already had.
bool RawPortAccess::Release(std::string& why) {
  if (permittedThreads_.count(CallingThreadNumber()) == 0) return true;
  if (const int error = instructions_->Permit(base_, span_, false); error != 0) {
    why = std::string("ioperm off: ") + std::strerror(error);
    return false;
  }
  return true;
}

bool RawPortAccess::PermittedHere(std::string& why) {
  const uint64_t thread = CallingThreadNumber();
  if (permittedThreads_.count(thread) != 0) return true;
  if (const int error = instructions_->Permit(base_, span_, true); error != 0) {
    why = Refusal(base_, error) + " on this thread";
    return false;
  }
  permittedThreads_.insert(thread);
  return true;
}
