#include "portlib/SystemSerialDevice.h"

#include <windows.h>
#include <winioctl.h>

#include "portlib/win32/SystemErrorText.h"

namespace {

// The serial driver's request for the state of its two output lines, and its answer's bits, as
// the driver kit's ntddser.h has them (that header needs the kit's own types).
constexpr DWORD kGetDtrRts =
    CTL_CODE(FILE_DEVICE_SERIAL_PORT, 30, METHOD_BUFFERED, FILE_ANY_ACCESS);
constexpr ULONG kDtrState = 0x1;
constexpr ULONG kRtsState = 0x2;

std::string LastErrorText() { return SystemErrorText(::GetLastError()); }

// COM10 and above exist only under the device namespace; COM1 to COM9 are found there too.
std::string DeviceName(const std::string& path) {
  return path.rfind("\\\\.\\", 0) == 0 ? path : "\\\\.\\" + path;
}

bool Escape(SerialDevice::Handle handle, unsigned lines, DWORD rts, DWORD dtr, std::string& why) {
  const auto device = reinterpret_cast<HANDLE>(handle);
  if ((lines & SerialDevice::kRts) && !::EscapeCommFunction(device, rts)) {
    why = LastErrorText();
    return false;
  }
  if ((lines & SerialDevice::kDtr) && !::EscapeCommFunction(device, dtr)) {
    why = LastErrorText();
    return false;
  }
  return true;
}

}  // namespace

bool SystemSerialDevice::Open(const std::string& path, Handle& handle, std::string& why) {
  // No sharing: another program (a second keyer) cannot open the port and toggle its lines.
  HANDLE device = ::CreateFileA(DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    why = path + (code == ERROR_FILE_NOT_FOUND  ? " does not exist (is the interface plugged in?)"
                  : code == ERROR_ACCESS_DENIED ? " is in use by another program"
                                                : ": cannot open (" + LastErrorText() + ")");
    return false;
  }
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (!::GetCommState(device, &settings)) {
    why = path + " is not a serial device (" + LastErrorText() + ")";
    ::CloseHandle(device);
    return false;
  }
  // Both lines under the program's control and low, and no flow control that would raise them.
  settings.fDtrControl = DTR_CONTROL_DISABLE;
  settings.fRtsControl = RTS_CONTROL_DISABLE;
  settings.fOutxCtsFlow = FALSE;
  settings.fOutxDsrFlow = FALSE;
  settings.fDsrSensitivity = FALSE;
  if (!::SetCommState(device, &settings)) {
    why = path + ": cannot take the lines for PTT (" + LastErrorText() + ")";
    ::CloseHandle(device);
    return false;
  }
  handle = reinterpret_cast<Handle>(device);
  return true;
}

// Open has done it all: no sharing, and both lines set low in the same breath as the open, since
// Windows has no call that drops a port's lines when the process dies.
bool SystemSerialDevice::Take(Handle, const std::string&, std::string&) { return true; }

bool SystemSerialDevice::Raise(Handle handle, unsigned lines, std::string& why) {
  return Escape(handle, lines, SETRTS, SETDTR, why);
}

bool SystemSerialDevice::Lower(Handle handle, unsigned lines, std::string& why) {
  return Escape(handle, lines, CLRRTS, CLRDTR, why);
}

SerialDevice::Query SystemSerialDevice::ReadLines(Handle handle, unsigned& high, std::string& why) {
  ULONG lines = 0;
  DWORD returned = 0;
  if (::DeviceIoControl(reinterpret_cast<HANDLE>(handle), kGetDtrRts, nullptr, 0, &lines,
                        sizeof lines, &returned, nullptr) &&
      returned == sizeof lines) {
    high = ((lines & kRtsState) != 0 ? kRts : 0u) | ((lines & kDtrState) != 0 ? kDtr : 0u);
    return Query::kAnswered;
  }
  const DWORD code = ::GetLastError();
  // A driver of its own (some USB adapters') that knows no such request.
  if (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED ||
      code == ERROR_INVALID_PARAMETER || code == NO_ERROR) {
    return Query::kCannotAsk;
  }
  why = SystemErrorText(code);
  return Query::kFailed;
}

FatalDrop SystemSerialDevice::LowerOnDeath(Handle handle, unsigned lines) const {
  // The route lowers one line, its PTT line: one EscapeCommFunction.
  return FatalDrop::IoctlNumber(handle, 0, (lines & SerialDevice::kRts) != 0 ? CLRRTS : CLRDTR);
}

void SystemSerialDevice::Close(Handle handle) { ::CloseHandle(reinterpret_cast<HANDLE>(handle)); }
