#pragma once

#include <optional>

#include "settings/SettingsRecord.h"

// The file holds one value per line and has no escapes: an LF inside a value (a CR LF too) would
// end its line there and turn the rest into lines of their own ("PTTPort=None" in a path
// rewrites the PTT setting). Such a value cannot be stored. A lone CR can: the reader keeps it
// as part of its line, and only the one right before the LF belongs to the line's end.
enum class SettingsField { Path, Caption, Delay };

struct ValueWithLineBreak {
  SettingsField field;
  int slot;  // the message slot of a path or caption; -1 for the delay
};

// The first value of the record that holds an LF, slot by slot (path before caption), the
// delay last; none when every value can be stored.
std::optional<ValueWithLineBreak> FindValueWithLineBreak(const SettingsRecord& record);
