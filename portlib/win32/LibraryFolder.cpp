/*
 * Returns the folder of the module that holds this function, ending in its separator, or an empty
 * string when any step fails.
 */
#include "portlib/LibraryFolder.h"

#include <windows.h>

std::string LibraryFolder() {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&LibraryFolder), &module)) {
    return {};
  }
  char file[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(module, file, MAX_PATH);
  // A length of MAX_PATH means the name was cut short.
  if (length == 0 || length >= MAX_PATH) return {};
  const std::string path(file, length);
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
