#include "portlib/RawPortInstructions.h"

// Direct port instructions exist on x86 only, and user programs may use them only under Linux.
std::shared_ptr<RawPortInstructions> SystemRawPortInstructions() { return nullptr; }
