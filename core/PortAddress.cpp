/*
 * Maps a port name to its base address; any other name gives 0.
 */
#include "core/PortAddress.h"

uint16_t PortAddressFor(const std::string& portName) {
  if (portName == "LPT1") return kLpt1Base;
  if (portName == "LPT2") return kLpt2Base;
  return 0;
}
