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
