#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "portio/PortIOCall.h"

// The exports of the port I/O library that the component binds, in binding order. All twelve
// must be there for the component to become active; only the byte read and the byte write are
// ever called, so only theirs have a type here.
enum class PortIOExport : size_t {
  PioReadPortUchar,
  PioReadPortUshort,
  PioReadPortUlong,
  PioWritePortUchar,
  PioWritePortUshort,
  PioWritePortUlong,
  PioReadPortBufferUchar,
  PioReadPortBufferUshort,
  PioReadPortBufferUlong,
  PioWritePortBufferUchar,
  PioWritePortBufferUshort,
  PioWritePortBufferUlong,
};

inline constexpr size_t kPortIOExportCount = 12;

inline constexpr std::array<const char*, kPortIOExportCount> kPortIOExportNames = {
    "PioReadPortUchar",        "PioReadPortUshort",        "PioReadPortUlong",
    "PioWritePortUchar",       "PioWritePortUshort",       "PioWritePortUlong",
    "PioReadPortBufferUchar",  "PioReadPortBufferUshort",  "PioReadPortBufferUlong",
    "PioWritePortBufferUchar", "PioWritePortBufferUshort", "PioWritePortBufferUlong",
};

// Returns the byte read from the port.
using PioReadPortUcharFn = uint8_t(PIO_CALL*)(uint16_t port);
// Puts the byte on the port; whatever the library returns is not used.
using PioWritePortUcharFn = void(PIO_CALL*)(uint16_t port, uint8_t value);

// An export of the library's own, beyond the twelve: how a port is reached. It is looked up
// only when asked for (the PTT tool does, the program never does), and a library without it
// still activates.
inline constexpr const char* kPioDescribePortName = "PioDescribePort";
// Writes one line about the port's route to text, at most size bytes with the terminating
// zero; returns 1 when the port answers, 0 when its reads float and its writes vanish.
using PioDescribePortFn = int32_t(PIO_CALL*)(uint16_t port, char* text, uint32_t size);
