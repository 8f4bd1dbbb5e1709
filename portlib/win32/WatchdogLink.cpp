#include "portlib/WatchdogLink.h"

#include <windows.h>

#include <vector>

#include "portlib/win32/SystemErrorText.h"

namespace {

constexpr DWORD kReapWait = 100;

// One word of a command line as the C runtime's parser splits it again: in quotes, with the
// backslashes before a quote (or before the closing one) doubled.
std::string Quoted(const std::string& word) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// A handle of this process's own, made inheritable for the watchdog; closed with the object.
class InheritedHandle {
 public:
  // source: a handle, or the pseudo handle of this process (which is INVALID_HANDLE_VALUE).
  InheritedHandle(HANDLE source, DWORD access, DWORD options) {
    if (source == nullptr) return;
    if (!::DuplicateHandle(::GetCurrentProcess(), source, ::GetCurrentProcess(), &handle_, access,
                           TRUE, options)) {
      handle_ = nullptr;
    }
  }
  ~InheritedHandle() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
  }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;

  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// The handles the watchdog inherits, and those alone: an open serial port's or socket's handle
// left in it would keep the device or the daemon's connection open after the program died,
// and a copy of the channel's writing end would keep the channel from ending.
class InheritOnly {
 public:
  explicit InheritOnly(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                     handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      ::DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritOnly() {
    if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
  }
  InheritOnly(const InheritOnly&) = delete;
  InheritOnly& operator=(const InheritOnly&) = delete;

  LPPROC_THREAD_ATTRIBUTE_LIST List() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Starts the watchdog with input as its standard input and, when there is one, errors as its
// standard error, inheriting nothing else; false with the system's error code.
bool StartProcess(std::string commandLine, HANDLE input, HANDLE errors, HANDLE parent,
                  PROCESS_INFORMATION& started, DWORD& error) {
  std::vector<HANDLE> inherited = {input, parent};
  if (errors != nullptr) inherited.push_back(errors);
  InheritOnly only(inherited);
  if (only.List() == nullptr) {
    error = ::GetLastError();
    return false;
  }
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdError = errors;
  startup.lpAttributeList = only.List();
  // No window of its own, and out of the program's job where the job allows it, so that
  // closing the job with the program does not end the watchdog too.
  const DWORD flags = CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT;
  for (const DWORD job : {static_cast<DWORD>(CREATE_BREAKAWAY_FROM_JOB), DWORD{0}}) {
    if (::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags | job, nullptr,
                         nullptr, &startup.StartupInfo, &started)) {
      return true;
    }
    error = ::GetLastError();
    if (error != ERROR_ACCESS_DENIED) return false;
  }
  return false;
}

}  // namespace

bool WatchdogLink::Start(const std::string& configPath, const std::string& tracePath,
                         std::string& why) {
  Close();
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  if (!::CreatePipe(&reading, &writing, nullptr, 0)) {
    why = "no channel to it (" + SystemErrorText(::GetLastError()) + ")";
    return false;
  }
  // A write never waits for a watchdog that has stopped reading; one that is gone fails.
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  ::SetNamedPipeHandleState(writing, &mode, nullptr, nullptr);
  const InheritedHandle input(reading, 0, DUPLICATE_SAME_ACCESS);
  ::CloseHandle(reading);
  // The watchdog waits on this handle for the program's end, whatever ends it.
  const InheritedHandle parent(::GetCurrentProcess(), SYNCHRONIZE, 0);
  const HANDLE standardError = ::GetStdHandle(STD_ERROR_HANDLE);
  const InheritedHandle errors(standardError == INVALID_HANDLE_VALUE ? nullptr : standardError, 0,
                               DUPLICATE_SAME_ACCESS);
  if (input.Get() == nullptr || parent.Get() == nullptr) {
    why = "no channel to it (" + SystemErrorText(::GetLastError()) + ")";
    ::CloseHandle(writing);
    return false;
  }
  std::string commandLine = Quoted(program_) + " --config " + Quoted(configPath) + " --parent " +
                            std::to_string(reinterpret_cast<uintptr_t>(parent.Get()));
  if (!tracePath.empty()) commandLine += " --trace " + Quoted(tracePath);
  PROCESS_INFORMATION started{};
  DWORD error = 0;
  // A console's handle may be one that cannot be handed on: then the watchdog goes without
  // the program's standard error.
  if (!StartProcess(commandLine, input.Get(), errors.Get(), parent.Get(), started, error) &&
      (errors.Get() == nullptr ||
       !StartProcess(commandLine, input.Get(), nullptr, parent.Get(), started, error))) {
    why = program_ + " cannot be started (" + SystemErrorText(error) + ")";
    ::CloseHandle(writing);
    return false;
  }
  ::CloseHandle(started.hThread);
  channel_ = reinterpret_cast<intptr_t>(writing);
  process_ = reinterpret_cast<intptr_t>(started.hProcess);
  return true;
}

bool WatchdogLink::Tell(const std::string& message, std::string& why) {
  if (channel_ < 0) {
    why = "it is not running";
    return false;
  }
  DWORD written = 0;
  if (!::WriteFile(reinterpret_cast<HANDLE>(channel_), message.data(),
                   static_cast<DWORD>(message.size()), &written, nullptr)) {
    why = SystemErrorText(::GetLastError());
    return false;
  }
  if (written == message.size()) return true;
  why = "the message was cut short";
  return false;
}

void WatchdogLink::Close() {
  if (channel_ >= 0) ::CloseHandle(reinterpret_cast<HANDLE>(channel_));
  channel_ = -1;
  if (process_ < 0) return;
  // Told it is done, it ends at once; otherwise it may be dropping lines for seconds, and is
  // never waited for.
  const auto process = reinterpret_cast<HANDLE>(process_);
  process_ = -1;
  if (done_) ::WaitForSingleObject(process, kReapWait);
  ::CloseHandle(process);
}
