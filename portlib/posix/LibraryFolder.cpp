/*
 * Returns the folder, with its trailing slash, of the loaded object holding this function, or
 * empty when dladdr cannot tell.
 */
#include "portlib/LibraryFolder.h"

#include <dlfcn.h>

std::string LibraryFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  const std::string file = info.dli_fname;
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}
