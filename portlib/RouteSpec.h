#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "portlib/ParallelKind.h"
#include "portlib/RouteKind.h"

// One port's route as portio.ini names it: which kind of device carries the port's PTT bit,
// and where that device is. The fields a kind does not use keep their defaults.
struct RouteSpec {
  enum class ModemLine { kRts, kDtr };

  static constexpr int kDefaultGpioPin = 3;
  static constexpr uint16_t kDefaultRigctldPort = 4532;

  uint16_t base = 0;
  // Where in portio.ini the route was named, for messages; 0 for a route no line named.
  int line = 0;
  const RouteKind* kind = &kParallelKind;
  // serial, cm108, hamlib: the device; rigctld: the host; simulated: the trace file.
  std::string device;
  ModemLine pttLine = ModemLine::kRts;
  // serial: the line that does not carry PTT is held high rather than low (an interface that
  // draws its power from it).
  bool otherLineHigh = false;
  int gpioPin = kDefaultGpioPin;
  uint16_t tcpPort = kDefaultRigctldPort;
  int model = 0;
  // hamlib: the serial speed; 0 leaves the model's own.
  int baud = 0;
  // hamlib: the CAT port's RTS and DTR as portio.ini names them (high when true); unnamed, a
  // serial CAT port holds both low, so that a radio keyed by them does not transmit.
  std::optional<bool> catRtsHigh;
  std::optional<bool> catDtrHigh;
};
