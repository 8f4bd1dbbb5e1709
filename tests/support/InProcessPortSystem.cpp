/*
 * Implements the system calls the port code makes (Windows API names such as LoadLibraryA and
 * GetProcAddress) inside the test process, backed by a SimulatedPort. The constructor stores the
 * port in a file-scope pointer, because GetProcAddress hands out plain function pointers that have
 * no other way to reach it; a later instance replaces the pointer and any destructor clears it.
 * Every service-manager call counts in serviceCalls and fails with kNotImplemented. The module
 * handle is the address of moduleToken, which GetProcAddress and FreeLibrary check.
 */
#include "tests/support/InProcessPortSystem.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "portio/PortIOExports.h"

namespace {

// Shared by the exported functions; null when no instance exists.
SimulatedPort* currentPort = nullptr;
// Only its address matters: it is the one module handle ever returned.
int moduleToken = 0;
constexpr uint32_t kModuleNotFound = 126;
constexpr uint32_t kProcNotFound = 127;
constexpr uint32_t kNotImplemented = 120;

uint8_t ReadByte(uint16_t port) { return currentPort->ReadPortByte(port); }
void WriteByte(uint16_t port, uint8_t value) { currentPort->WritePortByte(port, value); }
// The library's line-state call, which answers what the port is told to say.
int32_t PORTIO_CALL LineState(uint16_t port, char* text, uint32_t size) {
  const std::optional<PttLineState> state = currentPort->ReadPttLine(port);
  const std::string why = state ? state->why : "";
  if (size > 0) {
    // Keeps room for the terminator: with size 4, the reason "open" becomes "ope"; a size of 0
    // writes nothing.
    const size_t length = std::min<size_t>(why.size(), size - 1);
    std::memcpy(text, why.data(), length);
    text[length] = '\0';
  }
  // A port that gives no state is reported as possibly keyed.
  if (!state || state->line == PttLineState::Line::MayBeKeyed) return kPioLineMayBeKeyed;
  return state->line == PttLineState::Line::Keyed ? kPioLineKeyed : kPioLineDown;
}
// The exports that are bound but never called.
void Unused() { throw std::logic_error("an export that is never called was called"); }

}  // namespace

InProcessPortSystem::InProcessPortSystem(SimulatedPort& port) { currentPort = &port; }
InProcessPortSystem::~InProcessPortSystem() { currentPort = nullptr; }

bool InProcessPortSystem::GetVersionExA(OSVersionInfo& info) {
  // A platform id of 0 is the only field set.
  info.platformId = 0;
  return true;
}

uint32_t InProcessPortSystem::GetSystemDirectoryA(char* buffer, uint32_t size) {
  const char kFolder[] = "/usr/lib";
  // A buffer that is too small gets the size needed including the terminator (9); otherwise the
  // copy returns the length without it (8).
  if (size < sizeof kFolder) return sizeof kFolder;
  std::memcpy(buffer, kFolder, sizeof kFolder);
  return sizeof kFolder - 1;
}

// The other service calls go through here, so serviceCalls counts every one except
// CloseServiceHandle.
ScHandle InProcessPortSystem::OpenSCManagerA(const char*, const char*, uint32_t) {
  ++serviceCalls;
  lastError_ = kNotImplemented;
  return nullptr;
}
ScHandle InProcessPortSystem::OpenServiceA(ScHandle, const char*, uint32_t) {
  return OpenSCManagerA(nullptr, nullptr, 0);
}
ScHandle InProcessPortSystem::CreateServiceA(ScHandle, const char*, const char*, uint32_t, uint32_t,
                                             uint32_t, uint32_t, const char*, const char*,
                                             uint32_t*, const char*, const char*, const char*) {
  return OpenSCManagerA(nullptr, nullptr, 0);
}
bool InProcessPortSystem::QueryServiceStatus(ScHandle, ServiceStatus&) {
  return OpenSCManagerA(nullptr, nullptr, 0) != nullptr;
}
bool InProcessPortSystem::StartServiceA(ScHandle, uint32_t, const char**) {
  return OpenSCManagerA(nullptr, nullptr, 0) != nullptr;
}
bool InProcessPortSystem::ControlService(ScHandle, uint32_t, ServiceStatus&) {
  return OpenSCManagerA(nullptr, nullptr, 0) != nullptr;
}
bool InProcessPortSystem::DeleteService(ScHandle) {
  return OpenSCManagerA(nullptr, nullptr, 0) != nullptr;
}
bool InProcessPortSystem::CloseServiceHandle(ScHandle) { return true; }

ModuleHandle InProcessPortSystem::LoadLibraryA(const char* fileName) {
  // The name is recorded even when loading fails.
  loadedNames.emplace_back(fileName);
  if (!libraryPresent) {
    lastError_ = kModuleNotFound;
    return nullptr;
  }
  // loadedNow counts loads minus frees, so tests can check the library was released.
  ++loadedNow;
  return &moduleToken;
}

void* InProcessPortSystem::GetProcAddress(ModuleHandle module, const char* procName) {
  if (module != &moduleToken) {
    lastError_ = kProcNotFound;
    return nullptr;
  }
  if (std::strcmp(procName, "PioReadPortUchar") == 0) return reinterpret_cast<void*>(&ReadByte);
  if (std::strcmp(procName, "PioWritePortUchar") == 0) return reinterpret_cast<void*>(&WriteByte);
  if (std::strcmp(procName, "PioPttLineState") == 0) {
    // The line-state export is found only when the port has lineState, so code can be tested
    // without it.
    if (!currentPort->lineState) {
      lastError_ = kProcNotFound;
      return nullptr;
    }
    return reinterpret_cast<void*>(&LineState);
  }
  // Any other Pio name resolves to Unused, which throws if it is called; names without that prefix
  // are not found.
  if (std::strncmp(procName, "Pio", 3) == 0) return reinterpret_cast<void*>(&Unused);
  lastError_ = kProcNotFound;
  return nullptr;
}

bool InProcessPortSystem::FreeLibrary(ModuleHandle module) {
  // Only the handle returned by LoadLibraryA can be freed.
  if (module != &moduleToken) return false;
  --loadedNow;
  return true;
}
