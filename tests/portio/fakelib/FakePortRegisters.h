#pragma once

#include <cstdint>

// The I/O space of the stand-in port library: one byte per port, in memory. A port that was
// never written reads as the complement of its low byte, so a read shows which port it hit.
uint8_t& FakePortRegister(uint16_t port);
