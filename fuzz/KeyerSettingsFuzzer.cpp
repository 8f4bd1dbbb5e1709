// keyer.ini as the fuzzer makes it. Reading must never crash, every complaint must name a line
// of the file, and what a save writes back must read as the same settings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/MemoryFileSystem.h"
#include "settings/KeyerSettingsStore.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  KeyerSettingsStore::Complaints complaints;
  const KeyerSettings settings = KeyerSettingsStore::Parse(bytes, complaints);
  const auto lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  for (const std::string& complaint : complaints) {
    Require(complaint.starts_with("keyer.ini line "));
    Require(std::stoul(complaint.substr(15)) <= lines);
  }
  Require(settings.RepeatGapMilliseconds() >= 0 && settings.RepeatGapMilliseconds() <= 3'600'000);

  MemoryFileSystem files;
  files.files["/keyer.ini"] = bytes;
  const KeyerSettingsStore store(files, "/");
  store.Save(settings);
  KeyerSettingsStore::Complaints again;
  Require(store.Load(again) == settings);
  return 0;
}
