#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

class TObject;

// The modifier keys held down during a key event.
enum class ShiftKey : uint8_t { Shift = 1, Alt = 2, Ctrl = 4 };

class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<ShiftKey> keys) {
    for (const ShiftKey key : keys) bits_ |= static_cast<uint8_t>(key);
  }
  constexpr bool Contains(ShiftKey key) const { return bits_ & static_cast<uint8_t>(key); }
  constexpr TShiftState With(ShiftKey key) const {
    TShiftState state = *this;
    state.bits_ |= static_cast<uint8_t>(key);
    return state;
  }
  constexpr bool operator==(const TShiftState&) const = default;

 private:
  uint8_t bits_ = 0;
};

// Virtual key codes of the keys the program tells apart.
namespace VirtualKey {
inline constexpr uint16_t Return = 13;
inline constexpr uint16_t Escape = 27;
inline constexpr uint16_t Space = 32;
inline constexpr uint16_t F1 = 112;
inline constexpr uint16_t F4 = 115;
inline constexpr uint16_t F12 = 123;
}  // namespace VirtualKey

// OnKeyDown(Sender, Key, Shift): Key may be changed by the handler; 0 swallows the key.
using TKeyEvent = std::function<void(TObject* sender, uint16_t& key, TShiftState shift)>;
using TNotifyEvent = std::function<void(TObject* sender)>;
