#include "platform/control/ControlEndpoint.h"

#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// A named pipe per user name. The first instance is made with FILE_FLAG_FIRST_PIPE_INSTANCE, so
// that a second program, or another user's program that took the name first, is found out
// instead of sharing it; PIPE_REJECT_REMOTE_CLIENTS keeps the network out, and a DACL that
// names the user's SID alone keeps the other users of the machine out. The system takes the
// pipe's name away when its last handle closes, however the program ends: no pipe outlives its
// program. Every handle is overlapped, so that a read blocked on one thread ends at once when
// another stops it, and a write goes on beside it.

namespace {

// A client that does not read its answers is not waited for longer than this.
constexpr DWORD kWriteTimeoutMilliseconds = 2000;
// How long a client waits for a free instance while the program takes the connection before.
constexpr DWORD kBusyWaitMilliseconds = 2000;
constexpr DWORD kPipeBufferBytes = 8192;

std::string SystemReason(const std::string& what, DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = what + ": error " + std::to_string(error);
  if (length > 0 && text != nullptr) {
    std::wstring wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
      wide.pop_back();
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
    reason += " (" + utf8 + ")";
  }
  if (text != nullptr) ::LocalFree(text);
  return reason;
}

std::wstring Wide(const std::string& utf8) {
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() { return std::exchange(handle_, nullptr); }
  void Reset(HANDLE handle = nullptr) {
    if (Valid()) ::CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

HANDLE NewEvent(bool manualReset) {
  HANDLE event = ::CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, nullptr);
  if (event == nullptr) {
    throw ControlEndpointError(
        SystemReason("control pipe: cannot make an event", ::GetLastError()));
  }
  return event;
}

// The SID of the user a process runs as, as bytes; empty when it cannot be read.
std::vector<BYTE> UserSidOf(HANDLE process) {
  Handle token;
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &raw)) return {};
  token.Reset(raw);
  DWORD size = 0;
  ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) {
    return {};
  }
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  return std::vector<BYTE>(static_cast<BYTE*>(sid), static_cast<BYTE*>(sid) + ::GetLengthSid(sid));
}

const std::vector<BYTE>& ThisUsersSid() {
  static const std::vector<BYTE> sid = UserSidOf(::GetCurrentProcess());
  return sid;
}

bool IsThisUser(const std::vector<BYTE>& sid) {
  const std::vector<BYTE>& own = ThisUsersSid();
  return !sid.empty() && !own.empty() &&
         ::EqualSid(const_cast<BYTE*>(sid.data()), const_cast<BYTE*>(own.data()));
}

std::string SidText(const std::vector<BYTE>& sid) {
  if (sid.empty()) return "an unknown user";
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(const_cast<BYTE*>(sid.data()), &text)) return "an unknown user";
  std::string result = "user " + Utf8(text);
  ::LocalFree(text);
  return result;
}

// A security descriptor whose DACL admits the user's own SID alone, with every right; anyone
// else, the administrators and the system included, cannot open the pipe. The user owns it,
// also where an elevated program's objects would belong to the administrators: that owner is
// what a client checks.
class OwnUserOnly {
 public:
  OwnUserOnly() {
    const std::vector<BYTE>& sid = ThisUsersSid();
    if (sid.empty()) {
      throw ControlEndpointError("control pipe: the program's own user cannot be read");
    }
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + static_cast<DWORD>(sid.size());
    acl_.resize(aclSize);
    PACL acl = reinterpret_cast<PACL>(acl_.data());
    if (!::InitializeAcl(acl, aclSize, ACL_REVISION) ||
        !::AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, const_cast<BYTE*>(sid.data())) ||
        !::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !::SetSecurityDescriptorOwner(&descriptor_, const_cast<BYTE*>(sid.data()), FALSE)) {
      throw ControlEndpointError(
          SystemReason("control pipe: cannot make its access list", ::GetLastError()));
    }
    attributes_ = {sizeof attributes_, &descriptor_, FALSE};
  }
  SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

 private:
  std::vector<BYTE> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

// Waits for an overlapped operation or the other event; cancels the operation when the other
// came first. Returns whether the operation completed, with its result.
struct Completion {
  bool done = false;
  BOOL ok = FALSE;
  DWORD bytes = 0;
  DWORD error = 0;
};

Completion Await(HANDLE file, OVERLAPPED& overlapped, HANDLE other, DWORD milliseconds) {
  const HANDLE waits[2] = {overlapped.hEvent, other};
  const DWORD count = other != nullptr ? 2 : 1;
  const DWORD woke = ::WaitForMultipleObjects(count, waits, FALSE, milliseconds);
  Completion completion;
  if (woke != WAIT_OBJECT_0) ::CancelIoEx(file, &overlapped);
  // The OVERLAPPED belongs to the system until the operation has ended, cancelled or not.
  completion.ok = ::GetOverlappedResult(file, &overlapped, &completion.bytes, TRUE);
  completion.error = completion.ok ? 0 : ::GetLastError();
  completion.done = woke == WAIT_OBJECT_0 || (completion.ok && completion.error == 0);
  return completion;
}

bool PeerIsGone(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
         error == ERROR_NO_DATA || error == ERROR_OPERATION_ABORTED;
}

class PipeConnection : public ControlConnection {
 public:
  PipeConnection(HANDLE pipe, bool serverEnd, std::vector<BYTE> peerSid, DWORD peerProcess)
      : pipe_(pipe),
        serverEnd_(serverEnd),
        readDone_(NewEvent(true)),
        writeDone_(NewEvent(true)),
        stopReading_(NewEvent(true)),
        peerSid_(std::move(peerSid)),
        peerProcess_(peerProcess) {}

  // Closed, not disconnected: the peer still reads what was written before it gets the end.
  size_t Read(char* buffer, size_t size) override {
    if (shut_) return 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = readDone_.Get();
    ::ResetEvent(readDone_.Get());
    DWORD got = 0;
    if (::ReadFile(pipe_.Get(), buffer, static_cast<DWORD>(size), &got, &overlapped)) {
      return got;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING) {
      const Completion completion = Await(pipe_.Get(), overlapped, stopReading_.Get(), INFINITE);
      if (completion.ok) return completion.bytes;
      error = completion.error;
    }
    if (PeerIsGone(error)) return 0;
    throw ControlEndpointError(SystemReason("control pipe: reading failed", error));
  }

  void Write(std::string_view bytes) override {
    std::lock_guard<std::mutex> lock(writing_);
    if (shut_) throw ControlEndpointError("control pipe: writing after the connection was shut");
    while (!bytes.empty()) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = writeDone_.Get();
      ::ResetEvent(writeDone_.Get());
      DWORD put = 0;
      if (!::WriteFile(pipe_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                       &overlapped)) {
        DWORD error = ::GetLastError();
        if (error != ERROR_IO_PENDING) {
          throw ControlEndpointError(SystemReason("control pipe: writing failed", error));
        }
        const Completion completion =
            Await(pipe_.Get(), overlapped, nullptr, kWriteTimeoutMilliseconds);
        if (!completion.done || !completion.ok) {
          error = completion.done ? completion.error : WAIT_TIMEOUT;
          throw ControlEndpointError(SystemReason("control pipe: writing failed", error));
        }
        put = completion.bytes;
      }
      bytes.remove_prefix(put);
    }
  }

  // A pipe has no half-close: a Read that returned 0 has seen the peer close its end.
  void WaitForPeerToClose() override {}

  // The server's end is disconnected, which the client reads as the end of the stream; a
  // client's own end cannot be, short of closing it: its reads end, and its writes fail.
  void Shutdown() noexcept override {
    shut_ = true;
    ::SetEvent(stopReading_.Get());
    if (serverEnd_) {
      ::CancelIoEx(pipe_.Get(), nullptr);
      ::DisconnectNamedPipe(pipe_.Get());
    }
  }

  bool PeerIsThisUser() const override { return IsThisUser(peerSid_); }

  std::string PeerName() const override {
    return SidText(peerSid_) + " (pid " + std::to_string(peerProcess_) + ")";
  }

 private:
  Handle pipe_;
  const bool serverEnd_;
  std::atomic<bool> shut_{false};
  Handle readDone_;
  Handle writeDone_;
  Handle stopReading_;
  std::mutex writing_;
  std::vector<BYTE> peerSid_;
  DWORD peerProcess_;
};

// The user that the process at the pipe's other end runs as. Where the system does not say it,
// the pipe's access list has already admitted this user alone.
std::vector<BYTE> ClientSid(HANDLE pipe, DWORD& process) {
  process = 0;
  if (!::GetNamedPipeClientProcessId(pipe, &process)) return ThisUsersSid();
  Handle client(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!client.Valid()) return ThisUsersSid();
  std::vector<BYTE> sid = UserSidOf(client.Get());
  return sid.empty() ? ThisUsersSid() : sid;
}

// The owner of the pipe's object: the user whose program made it. A client checks it before it
// hands a request over, since another user may have taken the name first.
std::vector<BYTE> PipeOwner(HANDLE pipe) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(pipe, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS ||
      owner == nullptr) {
    return {};
  }
  std::vector<BYTE> sid(static_cast<BYTE*>(owner),
                        static_cast<BYTE*>(owner) + ::GetLengthSid(owner));
  ::LocalFree(descriptor);
  return sid;
}

HANDLE MakeInstance(const std::wstring& name, bool first, OwnUserOnly& access) {
  const DWORD openMode =
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  const DWORD pipeMode =
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
  return ::CreateNamedPipeW(name.c_str(), openMode, pipeMode, PIPE_UNLIMITED_INSTANCES,
                            kPipeBufferBytes, kPipeBufferBytes, 0, access.Attributes());
}

class PipeListener : public ControlListener {
 public:
  PipeListener(HANDLE held, HANDLE firstInstance, std::wstring name, std::string printableName)
      : name_(std::move(name)),
        printableName_(std::move(printableName)),
        held_(held),
        instance_(firstInstance),
        connected_(NewEvent(true)),
        closed_(NewEvent(true)) {}

  ~PipeListener() override { Close(); }

  std::unique_ptr<ControlConnection> Accept() override {
    std::lock_guard<std::mutex> lock(accepting_);
    for (;;) {
      if (::WaitForSingleObject(closed_.Get(), 0) == WAIT_OBJECT_0) return nullptr;
      if (!instance_.Valid()) {
        instance_.Reset(MakeInstance(name_, false, access_));
        if (!instance_.Valid()) {
          throw ControlEndpointError(SystemReason(
              "control pipe " + printableName_ + ": cannot make an instance", ::GetLastError()));
        }
      }
      if (WaitForClient()) return TakeConnection();
    }
  }

  void Close() noexcept override { ::SetEvent(closed_.Get()); }

  // The system takes the name away with the last of the pipe's handles, when the process ends.
  void RemoveNow() noexcept override {}

 private:
  // Whether a client is connected to the current instance; false when closed, or when the
  // client left before it was taken (the instance is then made anew).
  bool WaitForClient() {
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected_.Get();
    ::ResetEvent(connected_.Get());
    if (::ConnectNamedPipe(instance_.Get(), &overlapped)) return true;
    DWORD error = ::GetLastError();
    if (error == ERROR_PIPE_CONNECTED) return true;
    if (error == ERROR_IO_PENDING) {
      const Completion completion = Await(instance_.Get(), overlapped, closed_.Get(), INFINITE);
      if (completion.done && completion.ok) return true;
      if (!completion.done) return false;
      error = completion.error;
    }
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) {
      ::DisconnectNamedPipe(instance_.Get());
      return false;
    }
    throw ControlEndpointError(
        SystemReason("control pipe " + printableName_ + ": waiting for a client failed", error));
  }

  // The connected instance becomes the connection; the next instance is made at once, so that
  // the name never goes away while the program runs.
  std::unique_ptr<ControlConnection> TakeConnection() {
    HANDLE pipe = instance_.Release();
    instance_.Reset(MakeInstance(name_, false, access_));
    DWORD process = 0;
    std::vector<BYTE> sid = ClientSid(pipe, process);
    return std::make_unique<PipeConnection>(pipe, true, std::move(sid), process);
  }

  std::wstring name_;
  std::string printableName_;
  OwnUserOnly access_;
  std::mutex accepting_;
  Handle held_;
  Handle instance_;
  Handle connected_;
  Handle closed_;
};

ControlListenResult Failed(std::string reason) {
  return {ControlListenResult::Outcome::Failed, nullptr, "control pipe: " + reason};
}

// A named mutex beside the pipe, held while the endpoint is this program's and let go with the
// process, says that a keyer holds it; not every implementation of the system refuses a second
// first instance of a pipe.
HANDLE HoldTheName(const std::wstring& pipeName, OwnUserOnly& access, bool& anotherHolds) {
  const std::wstring name = L"Local\\" + pipeName.substr(pipeName.find_last_of(L'\\') + 1);
  HANDLE held = ::CreateMutexW(access.Attributes(), FALSE, name.c_str());
  const DWORD error = ::GetLastError();
  anotherHolds = (held != nullptr && error == ERROR_ALREADY_EXISTS) ||
                 (held == nullptr && error == ERROR_ACCESS_DENIED);
  if (anotherHolds && held != nullptr) {
    ::CloseHandle(held);
    held = nullptr;
  }
  if (held == nullptr && !anotherHolds) {
    throw ControlEndpointError(SystemReason("cannot make the mutex " + Utf8(name), error));
  }
  return held;
}

}  // namespace

ControlAddress ThisUsersControlAddress() {
  wchar_t name[256 + 1];
  DWORD size = sizeof name / sizeof name[0];
  if (!::GetUserNameW(name, &size) || size == 0) return ControlAddress::ForWindows("");
  return ControlAddress::ForWindows(Utf8(std::wstring(name, size - 1)));
}

ControlListenResult ListenForControl(const ControlAddress& address) {
  try {
    OwnUserOnly access;
    const std::wstring name = Wide(address.endpoint);
    bool anotherHolds = false;
    Handle held(HoldTheName(name, access, anotherHolds));
    if (anotherHolds) return {ControlListenResult::Outcome::AnotherRuns, nullptr, {}};
    Handle first(MakeInstance(name, true, access));
    if (!first.Valid()) {
      const DWORD error = ::GetLastError();
      // The first instance is another program's: this user's keyer, or someone who took the
      // name; either way this program opens no endpoint.
      if (error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY) {
        return {ControlListenResult::Outcome::AnotherRuns, nullptr, {}};
      }
      return Failed(SystemReason("cannot make " + address.endpoint, error));
    }
    auto listener =
        std::make_unique<PipeListener>(held.Release(), first.Release(), name, address.endpoint);
    return {ControlListenResult::Outcome::Opened, std::move(listener), {}};
  } catch (const ControlEndpointError& error) {
    return Failed(error.what());
  }
}

std::unique_ptr<ControlConnection> ConnectToControl(const ControlAddress& address) {
  const std::wstring name = Wide(address.endpoint);
  Handle pipe;
  for (int attempt = 0; attempt < 3 && !pipe.Valid(); ++attempt) {
    // SECURITY_IDENTIFICATION: a program that took the name may learn who asks, never act as
    // this user.
    pipe.Reset(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                             nullptr));
    if (pipe.Valid()) break;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return nullptr;
    if (error != ERROR_PIPE_BUSY) {
      throw ControlEndpointError(
          SystemReason("control pipe: cannot open " + address.endpoint, error));
    }
    ::WaitNamedPipeW(name.c_str(), kBusyWaitMilliseconds);
  }
  if (!pipe.Valid()) {
    throw ControlEndpointError("control pipe: " + address.endpoint + " stayed busy");
  }
  const std::vector<BYTE> owner = PipeOwner(pipe.Get());
  if (!IsThisUser(owner)) {
    throw ControlEndpointError("control pipe: " + address.endpoint + " is held by " +
                               SidText(owner) + ", not by this user");
  }
  DWORD server = 0;
  ::GetNamedPipeServerProcessId(pipe.Get(), &server);
  return std::make_unique<PipeConnection>(pipe.Release(), false, owner, server);
}
