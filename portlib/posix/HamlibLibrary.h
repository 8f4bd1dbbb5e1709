#pragma once

#include <hamlib/rig.h>

#include <string>

// The functions of hamlib that the hamlib route calls, found in the library when a route of
// that kind is first used rather than when the port library loads: hamlib pulls in libusb,
// libindiclient and more, which cost every program that loads the port library the better
// part of its loading time, though few stations name a hamlib route. The header is hamlib's
// own, so each function has the type of the version the library was built against.
struct HamlibLibrary {
  // Debian's libhamlib4.
  static constexpr const char* kFileName = "libhamlib.so.4";

  decltype(&::rig_init) init = nullptr;
  decltype(&::rig_open) open = nullptr;
  decltype(&::rig_close) close = nullptr;
  decltype(&::rig_cleanup) cleanup = nullptr;
  decltype(&::rig_set_ptt) setPtt = nullptr;
  decltype(&::rig_get_ptt) getPtt = nullptr;
  decltype(&::rig_set_cache_timeout_ms) setCacheTimeout = nullptr;
  decltype(&::rig_token_lookup) tokenLookup = nullptr;
  decltype(&::rig_set_conf) setConf = nullptr;
  decltype(&::rigerror2) errorText = nullptr;
  decltype(&::rig_set_debug) setDebug = nullptr;
  decltype(&::rig_set_debug_callback) setDebugCallback = nullptr;

  // The library of that name, loaded at the first call that finds it and kept until the
  // process ends (hamlib's opening threads and backends may outlive any user of it); null,
  // saying why, when it cannot be loaded or lacks a function. A library that could not be
  // loaded is looked for again at the next call, so installing it needs no restart.
  static const HamlibLibrary* Load(const std::string& fileName, std::string& why);
};
