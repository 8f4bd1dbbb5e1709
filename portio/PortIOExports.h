#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "portlib/PortIOCall.h"

// The exports of the port I/O library that the component binds, in binding order. All twelve
// must be there for the component to become active; only the byte read and the byte write are
// ever called, so only theirs have a type here. Listed once: the enumeration and the names are
// both made from this list.
// clang-format off
#define TALMONA_PORTIO_EXPORTS(X) \
  X(PioReadPortUchar)             \
  X(PioReadPortUshort)            \
  X(PioReadPortUlong)             \
  X(PioWritePortUchar)            \
  X(PioWritePortUshort)           \
  X(PioWritePortUlong)            \
  X(PioReadPortBufferUchar)       \
  X(PioReadPortBufferUshort)      \
  X(PioReadPortBufferUlong)       \
  X(PioWritePortBufferUchar)      \
  X(PioWritePortBufferUshort)     \
  X(PioWritePortBufferUlong)
// clang-format on

#define TALMONA_PORTIO_EXPORT_ENUMERATOR(name) name,
#define TALMONA_PORTIO_EXPORT_NAME(name) #name,

enum class PortIOExport : size_t { TALMONA_PORTIO_EXPORTS(TALMONA_PORTIO_EXPORT_ENUMERATOR) };

inline constexpr std::array kPortIOExportNames = {
    TALMONA_PORTIO_EXPORTS(TALMONA_PORTIO_EXPORT_NAME)};

#undef TALMONA_PORTIO_EXPORT_ENUMERATOR
#undef TALMONA_PORTIO_EXPORT_NAME

inline constexpr size_t kPortIOExportCount = kPortIOExportNames.size();
static_assert(kPortIOExportCount == 12, "the component binds exactly twelve exports");

// Returns the byte read from the port.
using PioReadPortUcharFn = uint8_t(PORTIO_CALL*)(uint16_t port);
// Puts the byte on the port; whatever the library returns is not used.
using PioWritePortUcharFn = void(PORTIO_CALL*)(uint16_t port, uint8_t value);

// An export of the library's own, beyond the twelve: how a port is reached. It is looked up
// only when asked for (the PTT tool does, the program never does), and a library without it
// still activates.
inline constexpr const char* kPioDescribePortName = "PioDescribePort";
// Writes one line about the port's route to text, at most size bytes with the terminating
// zero; returns the bits below (0: a parallel port whose reads float and writes vanish).
using PioDescribePortFn = int32_t(PORTIO_CALL*)(uint16_t port, char* text, uint32_t size);

// The bits of PioDescribePort's result: the port answers; it carries only the PTT bit, to a
// device that is no parallel port (a serial line, a radio).
inline constexpr int32_t kPioDescribesAnswer = 1;
inline constexpr int32_t kPioDescribesPttOnlyRoute = 2;

// Another export of the library's own, looked up the same way: the ports it names. Writes at
// most size port bases to bases and returns how many there are.
inline constexpr const char* kPioListPortsName = "PioListPorts";
using PioListPortsFn = uint32_t(PORTIO_CALL*)(uint16_t* bases, uint32_t size);

// And one more, looked up the same way: whether a port's PTT line is really keyed. Returns one
// of the states below and writes why, when the line is not as the last write asked, to text
// (at most size bytes with the terminating zero).
inline constexpr const char* kPioPttLineStateName = "PioPttLineState";
using PioPttLineStateFn = int32_t(PORTIO_CALL*)(uint16_t port, char* text, uint32_t size);
inline constexpr int32_t kPioLineDown = 0;
inline constexpr int32_t kPioLineKeyed = 1;
inline constexpr int32_t kPioLineMayBeKeyed = 2;
