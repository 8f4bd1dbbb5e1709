// The twelfth export of the stand-in port library, kept apart so that a library without it can
// be built from the same sources.
#include "portlib/PortIOCall.h"
#include "tests/portio/fakelib/FakePortRegisters.h"

extern "C" void PORTIO_CALL PioWritePortBufferUlong(uint16_t port, const uint32_t* buffer,
                                                    uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    for (unsigned byte = 0; byte < 4; ++byte) {
      FakePortRegister(static_cast<uint16_t>(port + byte)) =
          static_cast<uint8_t>(buffer[i] >> (8 * byte));
    }
  }
}
