/*
 * Finds the first value in the record that holds an LF. SaveSettings refuses such a record,
 * because the file keeps one value per line.
 */
#include "settings/LineBreakCheck.h"

#include <string_view>

namespace {
bool HoldsLineBreak(std::string_view text) { return text.find('\n') != std::string_view::npos; }
}  // namespace

std::optional<ValueWithLineBreak> FindValueWithLineBreak(const SettingsRecord& record) {
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    if (HoldsLineBreak(record.paths[slot])) return ValueWithLineBreak{SettingsField::Path, slot};
    if (HoldsLineBreak(record.captions[slot])) {
      return ValueWithLineBreak{SettingsField::Caption, slot};
    }
  }
  // This is reached only when no slot matched, so an LF in any slot is reported before one in the
  // delay.
  if (HoldsLineBreak(record.delayText)) return ValueWithLineBreak{SettingsField::Delay, -1};
  return std::nullopt;
}
