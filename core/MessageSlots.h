#pragma once

#include <string>

// The seven recorded messages, each with a button, a WAV path and a function key.
inline constexpr int kMessageSlotCount = 7;

// Virtual key code of F1; slot i is played by the key kFirstMessageKey + i.
inline constexpr int kFirstMessageKey = 112;

// "Msg " followed by the slot number plus one: the caption a slot has before any settings load.
std::string DefaultCaption(int slot);

constexpr bool IsMessageSlot(int slot) { return slot >= 0 && slot < kMessageSlotCount; }
