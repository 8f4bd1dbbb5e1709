/*
 * Implements SystemApi for Linux. The version call and every service-manager call fail with the
 * not-implemented code, the system directory is a fixed folder, and the loader calls go to the
 * dynamic linker. Each failure goes through SetLastError, which records a code and, where there is
 * one, the linker's own text. LastErrorText gives that text, or the base class's numbered form
 * when the text is empty. A successful call leaves the recorded code as it was.
 */
#include "platform/system/posix/PosixSystemApi.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "platform/system/SystemConstants.h"

namespace {

// dlerror returns the text of the most recent dynamic-linker failure and clears it. A null result
// becomes an empty string, so LastErrorText falls back to the number.
std::string TakeDlError() {
  const char* text = dlerror();
  return text != nullptr ? text : "";
}

}  // namespace

bool PosixSystemApi::GetVersionExA(OSVersionInfo&) {
  // There is no Windows version to report; the record is left as the caller set it.
  SetLastError(kErrorCallNotImplemented);
  return false;
}

// Follows the Windows contract. kSystemDirectory "/usr/lib" has length 8. A null buffer or a size
// of 8 or less returns 9, the size needed with the zero. A size of 9 or more copies the 8
// characters and the zero, then returns 8.
uint32_t PosixSystemApi::GetSystemDirectoryA(char* buffer, uint32_t size) {
  const auto length = static_cast<uint32_t>(std::strlen(kSystemDirectory));
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, kSystemDirectory, length + 1);
  return length;
}

// The default empty text makes LastErrorText report only the numbered code.
void PosixSystemApi::SetLastError(uint32_t code, std::string text) {
  lastError_ = code;
  lastErrorText_ = std::move(text);
}

ScHandle PosixSystemApi::NoServiceManager() {
  SetLastError(kErrorCallNotImplemented);
  return nullptr;
}

bool PosixSystemApi::NoServiceManagerCall() {
  SetLastError(kErrorCallNotImplemented);
  return false;
}

ScHandle PosixSystemApi::OpenSCManagerA(const char*, const char*, uint32_t) {
  return NoServiceManager();
}

ScHandle PosixSystemApi::OpenServiceA(ScHandle, const char*, uint32_t) {
  return NoServiceManager();
}

ScHandle PosixSystemApi::CreateServiceA(ScHandle, const char*, const char*, uint32_t, uint32_t,
                                        uint32_t, uint32_t, const char*, const char*, uint32_t*,
                                        const char*, const char*, const char*) {
  return NoServiceManager();
}

bool PosixSystemApi::QueryServiceStatus(ScHandle, ServiceStatus&) { return NoServiceManagerCall(); }

bool PosixSystemApi::StartServiceA(ScHandle, uint32_t, const char**) {
  return NoServiceManagerCall();
}

bool PosixSystemApi::ControlService(ScHandle, uint32_t, ServiceStatus&) {
  return NoServiceManagerCall();
}

bool PosixSystemApi::DeleteService(ScHandle) { return NoServiceManagerCall(); }

bool PosixSystemApi::CloseServiceHandle(ScHandle) { return NoServiceManagerCall(); }

ModuleHandle PosixSystemApi::LoadLibraryA(const char* fileName) {
  // dlopen takes a null or empty name for the program itself, which LoadLibraryA never does.
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(kErrorModNotFound, "no library name given");
    return nullptr;
  }
  void* module = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) SetLastError(kErrorModNotFound, TakeDlError());
  return module;
}

void* PosixSystemApi::GetProcAddress(ModuleHandle module, const char* procName) {
  if (module == nullptr || procName == nullptr) {
    SetLastError(kErrorInvalidHandle, "no library or no symbol name given");
    return nullptr;
  }
  // Clears any earlier linker error first, so TakeDlError below reports this lookup's failure and
  // no older one.
  dlerror();
  void* address = dlsym(module, procName);
  // A function's address is never null, so a null result is a failed lookup.
  if (address == nullptr) SetLastError(kErrorProcNotFound, TakeDlError());
  return address;
}

bool PosixSystemApi::FreeLibrary(ModuleHandle module) {
  if (module == nullptr) {
    SetLastError(kErrorInvalidHandle, "no library given");
    return false;
  }
  // dlclose returns 0 on success; otherwise the linker's text is kept for LastErrorText.
  if (dlclose(module) == 0) return true;
  SetLastError(kErrorInvalidHandle, TakeDlError());
  return false;
}

uint32_t PosixSystemApi::GetLastError() { return lastError_; }

std::string PosixSystemApi::LastErrorText() {
  return lastErrorText_.empty() ? SystemApi::LastErrorText() : lastErrorText_;
}

// One backend for the whole program, built on first use.
SystemApi& DefaultSystemApi() {
  static PosixSystemApi system;
  return system;
}
