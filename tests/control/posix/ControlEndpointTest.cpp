// The control endpoint on a real Unix socket in a folder of the test's own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

#include "platform/control/ControlEndpoint.h"
#include "tests/support/TempFolder.h"

namespace {

using Outcome = ControlListenResult::Outcome;

// Fixture that gives each test a fresh temporary folder, so the endpoint folder never touches the
// real runtime folder. Path() is concatenated directly, so it is expected to end with a slash.
class ControlEndpointTest : public ::testing::Test {
 protected:
  ControlAddress Address() const {
    return {temp_.Path() + "talmona", temp_.Path() + "talmona/control"};
  }

  // lstat, not stat, reports a symlink at the path as itself instead of following it. A failed
  // call records a failure and returns the zeroed mode.
  mode_t ModeOf(const std::string& path) const {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
  }

  // One Read of at most 64 bytes. An empty result means Read returned zero, which the tests take
  // as the end of the stream.
  std::string ReadSome(ControlConnection& connection) {
    char buffer[64];
    return std::string(buffer, connection.Read(buffer, sizeof buffer));
  }

  TempFolder temp_;
};

TEST_F(ControlEndpointTest, TheOwnUsersClientTalksBothWaysInPrivate) {
  ControlListenResult opened = ListenForControl(Address());
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  // The mask drops the file-type bits: the folder must be owner-only (0700) and the socket owner
  // read and write (0600).
  EXPECT_EQ(ModeOf(Address().folder) & 0777, 0700u);
  EXPECT_TRUE(S_ISSOCK(ModeOf(Address().endpoint)));
  EXPECT_EQ(ModeOf(Address().endpoint) & 0777, 0600u);

  const std::unique_ptr<ControlConnection> client = ConnectToControl(Address());
  ASSERT_NE(client, nullptr);
  const std::unique_ptr<ControlConnection> server = opened.listener->Accept();
  ASSERT_NE(server, nullptr);
  // The server end checks the peer's credentials; on this platform the peer is named by its
  // effective uid.
  EXPECT_TRUE(server->PeerIsThisUser());
  EXPECT_EQ(server->PeerName(), "uid " + std::to_string(::geteuid()));

  client->Write("status\n");
  EXPECT_EQ(ReadSome(*server), "status\n");
  server->Write("ok idle\n");
  EXPECT_EQ(ReadSome(*client), "ok idle\n");
}

// A live listener makes a second ListenForControl report AnotherRuns with no listener. The later
// connect shows that the existing endpoint is left working.
TEST_F(ControlEndpointTest, ASecondProgramFindsTheEndpointHeldAndLeavesIt) {
  ControlListenResult first = ListenForControl(Address());
  ASSERT_EQ(first.outcome, Outcome::Opened) << first.reason;
  const ControlListenResult second = ListenForControl(Address());
  EXPECT_EQ(second.outcome, Outcome::AnotherRuns);
  EXPECT_EQ(second.listener, nullptr);
  EXPECT_NE(ConnectToControl(Address()), nullptr);
}

TEST_F(ControlEndpointTest, ClosingEndsTheAcceptAndTakesTheEndpointAway) {
  ControlListenResult opened = ListenForControl(Address());
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  // Accept runs on another thread so that Close can be shown to wake it. The 10-second wait turns
  // a hang into a failure instead of stalling the run.
  auto accepted = std::async(std::launch::async, [&] { return opened.listener->Accept(); });
  opened.listener->Close();
  ASSERT_EQ(accepted.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(accepted.get(), nullptr);
  // Close also unlinks the socket file, so a connect afterwards returns null.
  EXPECT_FALSE(temp_.Exists("talmona/control"));
  EXPECT_EQ(ConnectToControl(Address()), nullptr);
  // Once closed and gone, the next program opens it again.
  opened.listener.reset();
  EXPECT_EQ(ListenForControl(Address()).outcome, Outcome::Opened);
}

// A stale socket file makes ConnectToControl return null rather than throw, and ListenForControl
// must replace that file instead of reporting AnotherRuns.
TEST_F(ControlEndpointTest, ASocketLeftByAProgramThatDiedIsReplaced) {
  ASSERT_EQ(::mkdir(Address().folder.c_str(), 0700), 0);
  // Bound and closed: the socket is there, and no one answers it.
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, Address().endpoint.c_str());
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  EXPECT_EQ(ConnectToControl(Address()), nullptr);

  ControlListenResult opened = ListenForControl(Address());
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  EXPECT_NE(ConnectToControl(Address()), nullptr);
}

// A regular file at the endpoint is refused and left untouched. After that, a folder with group
// permissions (0770) is refused as well. For that unsafe folder, ConnectToControl throws instead
// of returning null.
TEST_F(ControlEndpointTest, AFolderOrFileNotTheUsersAloneIsRefusedAndKept) {
  ASSERT_EQ(::mkdir(Address().folder.c_str(), 0700), 0);
  temp_.WriteFile("talmona/control", "the operator's own file");
  ControlListenResult notASocket = ListenForControl(Address());
  EXPECT_EQ(notASocket.outcome, Outcome::Failed);
  EXPECT_NE(notASocket.reason.find("no socket"), std::string::npos) << notASocket.reason;
  EXPECT_EQ(temp_.ReadFile("talmona/control"), "the operator's own file");

  ASSERT_EQ(::unlink(Address().endpoint.c_str()), 0);
  ASSERT_EQ(::chmod(Address().folder.c_str(), 0770), 0);
  ControlListenResult shared = ListenForControl(Address());
  EXPECT_EQ(shared.outcome, Outcome::Failed);
  EXPECT_NE(shared.reason.find("other users"), std::string::npos) << shared.reason;
  EXPECT_THROW(ConnectToControl(Address()), ControlEndpointError);
}

TEST_F(ControlEndpointTest, AHalfCloseEndsTheReadingButNotTheWriting) {
  ControlListenResult opened = ListenForControl(Address());
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  // A raw socket is used because ControlConnection has no way to half-close with SHUT_WR.
  const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, Address().endpoint.c_str());
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::unique_ptr<ControlConnection> server = opened.listener->Accept();
  ASSERT_NE(server, nullptr);
  ASSERT_EQ(::write(client, "pla", 3), 3);
  ::shutdown(client, SHUT_WR);
  EXPECT_EQ(ReadSome(*server), "pla");
  // After the client's SHUT_WR, the buffered "pla" is read first, then a zero-byte read, yet the
  // server can still write back.
  EXPECT_EQ(ReadSome(*server), "");
  server->Write("error usage: x\n");
  char buffer[32];
  EXPECT_EQ(std::string(buffer, ::read(client, buffer, sizeof buffer)), "error usage: x\n");
  // Half-closed, the peer is still there to read; closed, it has gone.
  auto gone = std::async(std::launch::async, [&] { server->WaitForPeerToClose(); });
  // A half-close must not count as the peer closing; the 200 ms timeout shows WaitForPeerToClose
  // is still waiting until the full close.
  EXPECT_EQ(gone.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  ::close(client);
  EXPECT_EQ(gone.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(ControlEndpointTest, ShutdownEndsAReadBlockedOnAnotherThread) {
  ControlListenResult opened = ListenForControl(Address());
  ASSERT_EQ(opened.outcome, Outcome::Opened) << opened.reason;
  const std::unique_ptr<ControlConnection> client = ConnectToControl(Address());
  ASSERT_NE(client, nullptr);
  const std::unique_ptr<ControlConnection> server = opened.listener->Accept();
  ASSERT_NE(server, nullptr);
  // The 20 ms sleep lets the read block before Shutdown, so the test covers waking a blocked read.
  // The empty result is read as the end of the stream.
  auto read = std::async(std::launch::async, [&] { return ReadSome(*server); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  server->Shutdown();
  ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(read.get(), "");
}

}  // namespace
