// The control endpoint on a real named pipe, under Wine or Windows, and talmona-send.exe
// against it.
#include <windows.h>
#include <gtest/gtest.h>
// After windows.h, which they need.
#include <aclapi.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/control/ControlEndpoint.h"

namespace {

using Outcome = ControlListenResult::Outcome;
using namespace std::chrono_literals;

// A pipe name of the test's own, so that no keyer and no other test shares it.
ControlAddress TestAddress() {
  // The process id plus a static counter makes each call a new pipe name, so tests in one run, or
  // runs side by side, never share a pipe.
  static int count = 0;
  return ControlAddress::ForWindows("test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                    std::to_string(++count));
}

std::string ReadSome(ControlConnection& connection) {
  char buffer[64];
  return std::string(buffer, connection.Read(buffer, sizeof buffer));
}

// A pipe of the test's own with one client connected and taken by the listener.
struct ConnectedPipe {
  // Members are initialised in declaration order, so address must stay above opened, which listens
  // on it.
  ControlAddress address = TestAddress();
  ControlListenResult opened = ListenForControl(address);
  std::unique_ptr<ControlConnection> client;
  std::unique_ptr<ControlConnection> server;

  // Failures here are only recorded, so tests must check Connected() before using client or
  // server. If listening fails, neither is set.
  ConnectedPipe() {
    EXPECT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
    if (!opened.listener) return;
    client = ConnectToControl(address);
    EXPECT_NE(client, nullptr);
    server = opened.listener->Accept();
    EXPECT_NE(server, nullptr);
  }
  bool Connected() const { return client && server; }
};

TEST(ControlPipe, TheOwnUsersClientTalksBothWays) {
  ConnectedPipe pipe;
  ASSERT_TRUE(pipe.Connected());
  auto& client = pipe.client;
  auto& server = pipe.server;
  // Both ends check the identity of the other side; the peer name is printed only when a check
  // fails.
  EXPECT_TRUE(server->PeerIsThisUser()) << server->PeerName();
  EXPECT_TRUE(client->PeerIsThisUser()) << client->PeerName();

  client->Write("status\n");
  EXPECT_EQ(ReadSome(*server), "status\n");
  server->Write("ok idle\n");
  EXPECT_EQ(ReadSome(*client), "ok idle\n");
}

TEST(ControlPipe, ItsAccessListAdmitsThisUserAlone) {
  const ControlAddress address = TestAddress();
  ControlListenResult opened = ListenForControl(address);
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  const std::wstring name(address.endpoint.begin(), address.endpoint.end());
  // A plain client handle is opened so the security information of the pipe object itself can be
  // read.
  const HANDLE pipe = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << ::GetLastError();
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // owner and dacl point into the descriptor that GetSecurityInfo allocates, which is why it is
  // freed with LocalFree only after the checks.
  ASSERT_EQ(::GetSecurityInfo(pipe, SE_KERNEL_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor),
            ERROR_SUCCESS);
  ASSERT_NE(dacl, nullptr) << "a pipe without an access list admits everyone";
  // A single entry, an allow entry for the owner's SID, means the list grants access to no other
  // account or group.
  EXPECT_EQ(dacl->AceCount, 1);
  ACCESS_ALLOWED_ACE* ace = nullptr;
  ASSERT_TRUE(::GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
  EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_TRUE(::EqualSid(&ace->SidStart, owner)) << "the one entry is the owner's";
  ::LocalFree(descriptor);
  ::CloseHandle(pipe);
}

// Same contract as for sockets: a second listener reports AnotherRuns and leaves the first pipe
// reachable.
TEST(ControlPipe, ASecondProgramFindsTheEndpointHeldAndLeavesIt) {
  const ControlAddress address = TestAddress();
  ControlListenResult first = ListenForControl(address);
  ASSERT_EQ(first.outcome, Outcome::Opened) << first.reason;
  const ControlListenResult second = ListenForControl(address);
  EXPECT_EQ(second.outcome, Outcome::AnotherRuns) << second.reason;
  EXPECT_EQ(second.listener, nullptr);
  EXPECT_NE(ConnectToControl(address), nullptr);
}

TEST(ControlPipe, ClosingEndsTheAcceptAndTheEndpointGoesWithTheListener) {
  const ControlAddress address = TestAddress();
  ControlListenResult opened = ListenForControl(address);
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  auto accepted = std::async(std::launch::async, [&] { return opened.listener->Accept(); });
  // The short sleep lets Accept start waiting before Close, so the test covers waking an accept
  // already in progress.
  std::this_thread::sleep_for(20ms);
  opened.listener->Close();
  ASSERT_EQ(accepted.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(accepted.get(), nullptr);
  // The endpoint is checked only after the listener is destroyed, since here it goes away with the
  // listener and not with Close.
  opened.listener.reset();
  EXPECT_EQ(ConnectToControl(address), nullptr);
  EXPECT_EQ(ListenForControl(address).outcome, Outcome::Opened);
}

// A named pipe instance serves one client, so Accept must leave a fresh instance listening.
// Otherwise the second connect would fail while the first client is still held.
TEST(ControlPipe, EachClientGetsAnInstanceWhileAnotherIsConnected) {
  const ControlAddress address = TestAddress();
  ControlListenResult opened = ListenForControl(address);
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  const auto first = ConnectToControl(address);
  ASSERT_NE(first, nullptr);
  const auto firstServer = opened.listener->Accept();
  const auto second = ConnectToControl(address);
  ASSERT_NE(second, nullptr);
  const auto secondServer = opened.listener->Accept();
  second->Write("stop\n");
  EXPECT_EQ(ReadSome(*secondServer), "stop\n");
}

TEST(ControlPipe, AClosedClientIsReadToItsEndAndTheAnswerBeforeACloseArrives) {
  const ControlAddress address = TestAddress();
  ControlListenResult opened = ListenForControl(address);
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  auto client = ConnectToControl(address);
  ASSERT_NE(client, nullptr);
  auto server = opened.listener->Accept();
  ASSERT_NE(server, nullptr);
  client->Write("pla");
  // Destroying the client closes its handle. The server must still get the bytes already sent,
  // then an empty read.
  client.reset();
  EXPECT_EQ(ReadSome(*server), "pla");
  EXPECT_EQ(ReadSome(*server), "");

  client = ConnectToControl(address);
  server = opened.listener->Accept();
  server->Write("ok stopped\n");
  // The server writes and is destroyed at once. The client must still receive the answer written
  // before the close, then an empty read.
  server.reset();
  EXPECT_EQ(ReadSome(*client), "ok stopped\n");
  EXPECT_EQ(ReadSome(*client), "");
}

TEST(ControlPipe, ShutdownEndsAReadBlockedOnAnotherThread) {
  ConnectedPipe pipe;
  ASSERT_TRUE(pipe.Connected());
  auto& client = pipe.client;
  auto& server = pipe.server;
  auto read = std::async(std::launch::async, [&] { return ReadSome(*client); });
  std::this_thread::sleep_for(20ms);
  // A write beside the blocked read: the client's "stop" while it waits for its answer.
  client->Write("stop\n");
  EXPECT_EQ(ReadSome(*server), "stop\n");
  client->Shutdown();
  ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(read.get(), "");
  // After Shutdown, writes are refused with ControlEndpointError.
  EXPECT_THROW(client->Write("stop\n"), ControlEndpointError);
}

TEST(ControlPipe, AServersShutdownIsTheEndOfTheStreamForItsClient) {
  ConnectedPipe pipe;
  ASSERT_TRUE(pipe.Connected());
  auto& client = pipe.client;
  auto& server = pipe.server;
  auto read = std::async(std::launch::async, [&] { return ReadSome(*client); });
  auto serverRead = std::async(std::launch::async, [&] { return ReadSome(*server); });
  std::this_thread::sleep_for(20ms);
  // The server's Shutdown ends both its own blocked read and the client's, which sees the end of
  // the stream. WaitForPeerToClose then returns even though the client object still exists.
  server->Shutdown();
  ASSERT_EQ(serverRead.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(serverRead.get(), "");
  ASSERT_EQ(read.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(read.get(), "");
  server->WaitForPeerToClose();
}

// talmona-send.exe as a logger runs it, against a keyer's pipe that this test serves.
class SendUnderWine : public ::testing::Test {
 protected:
  // Runs the client with the arguments, serving one connection with the answer; the client's
  // exit status, and the request it wrote in request.
  DWORD RunClient(const std::wstring& arguments, const std::string& answer, bool serve = true) {
    ControlListenResult opened;
    std::future<std::string> served;
    // With serve false, nothing listens, which lets a test check the client's exit status when no
    // keyer runs; opened and served stay empty.
    if (serve) {
      opened = ListenForControl(ThisUsersControlAddress());
      EXPECT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
      if (!opened.listener) return 255;
      // The served task accepts one connection, takes a single read as the request and writes the
      // canned answer back. It returns "(no client)" when Accept gives null.
      served = std::async(std::launch::async, [&] {
        auto connection = opened.listener->Accept();
        if (!connection) return std::string("(no client)");
        const std::string line = ReadSome(*connection);
        connection->Write(answer);
        return line;
      });
    }
    // The executable path comes from a wide-string macro defined by the build, quoted so that a
    // path with blanks stays one argument.
    std::wstring commandLine = L"\"" TALMONA_SEND_EXE L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify its command-line buffer, so the string's mutable data() is passed
    // rather than a literal.
    EXPECT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process))
        << ::GetLastError();
    // 255 remains the status if the process never started.
    DWORD status = 255;
    if (process.hProcess != nullptr) {
      EXPECT_EQ(::WaitForSingleObject(process.hProcess, 30'000), WAIT_OBJECT_0);
      ::GetExitCodeProcess(process.hProcess, &status);
      ::CloseHandle(process.hProcess);
      ::CloseHandle(process.hThread);
    }
    if (serve) {
      if (served.wait_for(10s) != std::future_status::ready) {
        // Closing the listener wakes the task's Accept. Without that, the std::async future's
        // destructor would block forever on a client that never came.
        opened.listener->Close();
        ADD_FAILURE() << "the client never connected";
      } else {
        request = served.get();
      }
    }
    return status;
  }

  std::string request;
};

TEST_F(SendUnderWine, PlayExitsAsTheAnswerSays) {
  // The exit status follows the answer: 0 for ok, 1 for the "error stopped" answer. The request
  // received carries the LF the client appends.
  EXPECT_EQ(RunClient(L"play 3", "ok played\n"), 0u);
  EXPECT_EQ(request, "play 3\n");
  EXPECT_EQ(RunClient(L"play-file C:\\vk\\cq.wav", "error stopped: stopped by Escape\n"), 1u);
  EXPECT_EQ(request, "play-file C:\\vk\\cq.wav\n");
}

TEST_F(SendUnderWine, NoKeyerIsExit3AndAWrongCommandLineExit2) {
  // With nothing listening, the client exits 3. An out-of-range slot exits 2, which tells a wrong
  // command line apart from a missing keyer.
  EXPECT_EQ(RunClient(L"status", "", false), 3u);
  EXPECT_EQ(RunClient(L"play 8", "", false), 2u);
}

}  // namespace
