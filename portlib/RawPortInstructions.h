#pragma once

#include <cstdint>
#include <memory>

// The x86 port instructions and the Linux call that lets a thread use them: the one seam
// between direct port I/O and the processor. The right that ioperm grants belongs to the
// calling thread alone (it lives in the thread's I/O permission bitmap); a thread without it
// that executes in or out is killed by SIGSEGV, and with it the whole process.
class RawPortInstructions {
 public:
  virtual ~RawPortInstructions() = default;

  // ioperm(base, span, on) for the calling thread: 0, or the errno of the failure.
  virtual int Permit(uint16_t base, uint16_t span, bool on) = 0;
  virtual uint8_t In(uint16_t address) = 0;
  virtual void Out(uint16_t address, uint8_t value) = 0;
};

// This system's instructions; null where a user program cannot execute them.
std::shared_ptr<RawPortInstructions> SystemRawPortInstructions();
