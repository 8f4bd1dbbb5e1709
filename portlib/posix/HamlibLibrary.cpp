/*
 * Loads hamlib by file name at run time and binds each function the hamlib route uses, once per
 * name. A loaded library is cached in a map under a mutex and returned on later calls; a failure
 * is not cached.
 */
#include "portlib/posix/HamlibLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

// Stores the symbol cast to the member's type. Only the first missing name is kept, so the reason
// names one function.
template <typename Function>
bool Bind(void* handle, const char* name, Function& function, std::string& missing) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  if (function == nullptr && missing.empty()) missing = name;
  return function != nullptr;
}

}  // namespace

const HamlibLibrary* HamlibLibrary::Load(const std::string& fileName, std::string& why) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<HamlibLibrary>> loaded;
  const std::lock_guard<std::mutex> lock(mutex);
  // Only successful loads enter the map, so a name that failed before is tried again.
  if (auto found = loaded.find(fileName); found != loaded.end()) return found->second.get();

  const std::string need = "the hamlib route needs " + fileName + " (Debian's package libhamlib4)";
  // RTLD_NOW resolves every symbol at load, so a library that cannot resolve them fails here
  // rather than at a later call. RTLD_LOCAL keeps hamlib's symbols from serving libraries loaded
  // later.
  void* handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = ::dlerror();
    why =
        need + ", which cannot be loaded (" + (error != nullptr ? error : "no reason given") + ")";
    return nullptr;
  }
  auto library = std::make_unique<HamlibLibrary>();
  std::string missing;
  // Every function is bound even after one is missing; any missing function closes the handle and
  // gives null.
  Bind(handle, "rig_init", library->init, missing);
  Bind(handle, "rig_open", library->open, missing);
  Bind(handle, "rig_close", library->close, missing);
  Bind(handle, "rig_cleanup", library->cleanup, missing);
  Bind(handle, "rig_set_ptt", library->setPtt, missing);
  Bind(handle, "rig_get_ptt", library->getPtt, missing);
  Bind(handle, "rig_set_cache_timeout_ms", library->setCacheTimeout, missing);
  Bind(handle, "rig_token_lookup", library->tokenLookup, missing);
  Bind(handle, "rig_set_conf", library->setConf, missing);
  Bind(handle, "rigerror2", library->errorText, missing);
  Bind(handle, "rig_set_debug", library->setDebug, missing);
  Bind(handle, "rig_set_debug_callback", library->setDebugCallback, missing);
  if (!missing.empty()) {
    ::dlclose(handle);
    why = need + ", but the one found lacks " + missing + " (a hamlib too old or too new)";
    return nullptr;
  }
  // The handle stays open for the process's life.
  return (loaded[fileName] = std::move(library)).get();
}
