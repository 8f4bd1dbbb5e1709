#include "core/MessageSlots.h"

std::string DefaultCaption(int slot) { return "Msg " + std::to_string(slot + 1); }

bool IsMessageSlot(int slot) { return slot >= 0 && slot < kMessageSlotCount; }
