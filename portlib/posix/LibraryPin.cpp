#include "portlib/posix/LibraryPin.h"

#include <dlfcn.h>

#include <mutex>

void KeepThisLibraryLoaded() {
  static std::once_flag pinned;
  std::call_once(pinned, [] {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&KeepThisLibraryLoaded), &info) == 0 ||
        info.dli_fname == nullptr) {
      return;
    }
    // On an object already loaded, NOLOAD loads nothing new and NODELETE keeps it mapped
    // through every later dlclose; the handle is never closed on purpose.
    ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  });
}
