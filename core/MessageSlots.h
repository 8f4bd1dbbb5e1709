#pragma once

#include <string>

// The seven recorded messages, each with a button, a WAV path and a function key: slot i is
// played by F1 + i.
inline constexpr int kMessageSlotCount = 7;

// "Msg " followed by the slot number plus one: the caption a slot has before any settings load.
std::string DefaultCaption(int slot);

constexpr bool IsMessageSlot(int slot) { return slot >= 0 && slot < kMessageSlotCount; }
