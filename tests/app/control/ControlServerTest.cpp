// The control server against a substitute window and a substitute endpoint: each request's
// answer, in order, and what it had the window do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "app/control/ControlServer.h"
#include "tests/support/RecordingOperatorLog.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;  // bounded waits that fail clearly rather than hang

// Both ends of one connection in memory.
struct Pipe {
  std::mutex mutex;
  std::condition_variable changed;
  // toServer holds bytes the client sent and the server has not yet read; toClient holds answers
  // not yet taken by Answer.
  std::string toServer, toClient;
  bool clientWriteClosed = false;  // half-closed
  bool clientGone = false;         // closed for good
  // Set by Shutdown; it wakes each waiter on the pipe, makes reads return 0 and makes writes
  // throw.
  bool serverShut = false;
};

// The server's end of a Pipe; thisUser decides what PeerIsThisUser and PeerName report.
class MemoryConnection : public ControlConnection {
 public:
  MemoryConnection(std::shared_ptr<Pipe> pipe, bool thisUser)
      : pipe_(std::move(pipe)), thisUser_(thisUser) {}

  // Blocks until there is data, a half-close or a shutdown; buffered data is still returned after
  // a half-close, and once it is gone the read returns 0, as on shutdown.
  size_t Read(char* buffer, size_t size) override {
    std::unique_lock lock(pipe_->mutex);
    pipe_->changed.wait(lock, [&] {
      return !pipe_->toServer.empty() || pipe_->clientWriteClosed || pipe_->serverShut;
    });
    if (pipe_->serverShut) return 0;
    const size_t got = std::min(size, pipe_->toServer.size());
    pipe_->toServer.copy(buffer, got);
    pipe_->toServer.erase(0, got);
    return got;
  }
  void Write(std::string_view bytes) override {
    std::lock_guard lock(pipe_->mutex);
    // A write after the client closed fully or the server shut down throws ControlEndpointError.
    if (pipe_->clientGone || pipe_->serverShut) throw ControlEndpointError("gone");
    pipe_->toClient.append(bytes);
    pipe_->changed.notify_all();
  }
  // A half-close alone does not end this wait; a full close by the client or a shutdown does.
  void WaitForPeerToClose() override {
    std::unique_lock lock(pipe_->mutex);
    pipe_->changed.wait(lock, [&] { return pipe_->clientGone || pipe_->serverShut; });
  }
  void Shutdown() noexcept override {
    std::lock_guard lock(pipe_->mutex);
    pipe_->serverShut = true;
    pipe_->changed.notify_all();
  }
  bool PeerIsThisUser() const override { return thisUser_; }
  // A fixed name for each kind of peer, which the refusal test looks for in the log.
  std::string PeerName() const override { return thisUser_ ? "uid 1000" : "uid 65534"; }

 private:
  std::shared_ptr<Pipe> pipe_;
  bool thisUser_;
};

class MemoryListener : public ControlListener {
 public:
  // Hands out connections in the order the test made them; after Close it returns null even while
  // some are still queued.
  std::unique_ptr<ControlConnection> Accept() override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !waiting_.empty() || closed_; });
    if (closed_) return nullptr;
    auto next = std::move(waiting_.front());
    waiting_.pop_front();
    return next;
  }
  void Close() noexcept override {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  void RemoveNow() noexcept override {}

  void Connect(std::unique_ptr<ControlConnection> connection) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(connection));
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<ControlConnection>> waiting_;
  bool closed_ = false;
};

// The client's end.
class Client {
 public:
  explicit Client(std::shared_ptr<Pipe> pipe) : pipe_(std::move(pipe)) {}

  void Send(const std::string& bytes) {
    std::lock_guard lock(pipe_->mutex);
    pipe_->toServer += bytes;
    pipe_->changed.notify_all();
  }
  void HalfClose() {
    std::lock_guard lock(pipe_->mutex);
    pipe_->clientWriteClosed = true;
    pipe_->changed.notify_all();
  }
  void Close() {
    std::lock_guard lock(pipe_->mutex);
    // Sets both flags, so the server's reads see the end of input and WaitForPeerToClose returns.
    pipe_->clientWriteClosed = pipe_->clientGone = true;
    pipe_->changed.notify_all();
  }
  // The next answer line; empty when none came in time or the server closed first.
  std::string Answer() {
    std::unique_lock lock(pipe_->mutex);
    // Waits at most kPatience; a line already buffered is returned even after the server shut
    // down.
    pipe_->changed.wait_for(lock, kPatience, [&] {
      return pipe_->toClient.find('\n') != std::string::npos || pipe_->serverShut;
    });
    const size_t end = pipe_->toClient.find('\n');
    if (end == std::string::npos) return {};
    std::string line = pipe_->toClient.substr(0, end);
    // Removes the line together with its LF.
    pipe_->toClient.erase(0, end + 1);
    return line;
  }
  // The server has closed its end, after its answers.
  bool ClosedByServer() {
    std::unique_lock lock(pipe_->mutex);
    // False when the server has not shut down within kPatience.
    return pipe_->changed.wait_for(lock, kPatience, [&] { return pipe_->serverShut; });
  }

 private:
  std::shared_ptr<Pipe> pipe_;
};

// The window: each message stays on the air until the test or a stop ends it, unless an
// outcome is set to end every message at once.
class SubstituteHost : public ControlHost {
 public:
  PlayId Play(int slot, KeyingOutcomeHandler done) override {
    // The server passes a zero-based slot; adding one records a request for message 5 as slot 5.
    return Start("slot " + std::to_string(slot + 1), std::move(done));
  }
  PlayId PlayFile(const std::string& path, KeyingOutcomeHandler done) override {
    return Start("file " + path, std::move(done));
  }
  // The id is recorded even when its message is no longer on the air; EndLocked then does nothing
  // for it.
  void StopPlay(PlayId id) override {
    std::unique_lock lock(mutex_);
    stoppedIds.push_back(id);
    EndLocked(id, KeyingOutcome::Stopped, lock);
  }
  // Counts each Escape and ends the oldest message on the air unless stuck is set.
  void StopAsEscape() override {
    std::unique_lock lock(mutex_);
    ++escapes;
    if (!onAir_.empty() && !stuck) EndLocked(onAir_.begin()->first, KeyingOutcome::Stopped, lock);
  }
  void Reload(std::function<void(const std::string&)> done) override {
    ++reloads;
    // done is called at once, on the caller's thread, with reloadFailure.
    done(reloadFailure);
  }
  // Whatever was asked, anything on the air is reported as keyed on zero-based slot 2, which the
  // status test expects as slot 3.
  ControlStatus Status() const override {
    std::lock_guard lock(mutex_);
    ControlStatus status{.port = "LPT1", .route = "parallel port /dev/parport0"};
    if (!onAir_.empty()) {
      status.onTheAir = status.keyed = true;
      status.slot = 2;
    }
    return status;
  }
  // The gap a repeat uses when its request gives none.
  int RepeatGapMilliseconds() const override { return 20; }
  void SetOperatorInputHandler(std::function<void()> handler) override {
    std::lock_guard lock(mutex_);
    operatorInput_ = std::move(handler);
  }

  // As the operator: a key in the window.
  void OperatorPressesAKey() {
    // The handler is copied under the lock and called after it, so it can call back into the host
    // without locking the mutex twice.
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex_);
      handler = operatorInput_;
    }
    if (handler) handler();
  }
  // Waits until the nth message has been asked for.
  bool Asked(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return played.size() >= count; });
  }
  // Ends the oldest message on the air.
  void End(KeyingOutcome outcome) {
    std::unique_lock lock(mutex_);
    // Waits for a message to be on the air first, since the server's request may reach the host
    // after the test gets here.
    ASSERT_TRUE(changed_.wait_for(lock, kPatience, [&] { return !onAir_.empty(); }));
    EndLocked(onAir_.begin()->first, outcome, lock);
  }
  std::vector<std::string> Played() const {
    std::lock_guard lock(mutex_);
    return played;
  }

  // When set, each message ends with this outcome as soon as it is asked for, so repeats run
  // without the test ending each one.
  std::optional<KeyingOutcome> endAtOnce;
  std::string reloadFailure;
  // Read through Played under the lock where the server may still be adding.
  std::vector<std::string> played;
  std::vector<PlayId> stoppedIds;
  int escapes = 0;
  std::atomic<bool> stuck{false};  // Escape ends nothing: a key-up still being written
  int reloads = 0;

 private:
  PlayId Start(const std::string& what, KeyingOutcomeHandler done) {
    std::unique_lock lock(mutex_);
    // Ids rise from 1, so the smallest id in onAir_ is the oldest message.
    const PlayId id = next_++;
    played.push_back(what);
    changed_.notify_all();
    // With endAtOnce the message never enters onAir_, and its handler runs unlocked before the id
    // is returned.
    if (endAtOnce) {
      lock.unlock();
      done(*endAtOnce);
      return id;
    }
    onAir_.emplace(id, std::move(done));
    return id;
  }
  // Removes the message before calling its handler with the lock released, so the handler may call
  // into the host, and a second end for the same id does nothing.
  void EndLocked(PlayId id, KeyingOutcome outcome, std::unique_lock<std::mutex>& lock) {
    const auto it = onAir_.find(id);
    if (it == onAir_.end()) return;
    KeyingOutcomeHandler done = std::move(it->second);
    onAir_.erase(it);
    lock.unlock();
    done(outcome);
    lock.lock();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<PlayId, KeyingOutcomeHandler> onAir_;
  std::function<void()> operatorInput_;
  PlayId next_ = 1;
};

class ControlServerTest : public ::testing::Test {
 protected:
  ControlServerTest() {
    auto listener = std::make_unique<MemoryListener>();
    listener_ = listener.get();
    // The server takes ownership of the listener, so the raw pointer kept here stays valid as long
    // as server_.
    server_ = std::make_unique<ControlServer>(host_, std::move(listener), log_);
    server_->Start();
  }

  // Queues the server's end on the listener and returns the client's end of the same pipe.
  Client Connect(bool thisUser = true) {
    auto pipe = std::make_shared<Pipe>();
    listener_->Connect(std::make_unique<MemoryConnection>(pipe, thisUser));
    return Client(pipe);
  }

  // Declared before server_, so the server is destroyed first and never outlives the host and log
  // it uses.
  SubstituteHost host_;
  RecordingOperatorLog log_;
  MemoryListener* listener_;
  std::unique_ptr<ControlServer> server_;
};

TEST_F(ControlServerTest, APlayIsAnsweredWithItsOutcomeOnceTheLineHasDropped) {
  const struct {
    KeyingOutcome outcome;
    const char* answer;
  } cases[] = {
      {KeyingOutcome::Played, "ok played message 3"},
      {KeyingOutcome::NotKeyed, "error failed: the PTT line could not be keyed; message 3 was"},
      {KeyingOutcome::NotPlayed, "error failed: message 3 could not be played"},
      {KeyingOutcome::NotReleased, "error failed: the port failed"},
      {KeyingOutcome::LineLost, "error failed: the PTT line was lost during message 3"},
      {KeyingOutcome::Stopped, "error stopped: the message was stopped by Escape"},
  };
  Client client = Connect();
  size_t asked = 0;
  for (const auto& [outcome, answer] : cases) {
    SCOPED_TRACE(answer);
    client.Send("play 3\n");
    ASSERT_TRUE(host_.Asked(++asked));
    host_.End(outcome);
    // Compared by prefix, since each answer goes on past the part checked here.
    EXPECT_TRUE(client.Answer().starts_with(answer));
  }
  client.Send("play-file /msgs/cq de.wav\n");
  ASSERT_TRUE(host_.Asked(++asked));
  host_.End(KeyingOutcome::Played);
  // The path with a space is taken whole up to the LF and quoted in the answer.
  EXPECT_EQ(client.Answer(), "ok played the file \"/msgs/cq de.wav\"");
  EXPECT_EQ(host_.Played().back(), "file /msgs/cq de.wav");
}

TEST_F(ControlServerTest, WhatIsNoRequestIsAnsweredAndKeysNothing) {
  Client client = Connect();
  // Four requests in one send: an out-of-range slot, an unknown word, a line of eight bytes that
  // keeps its NUL before the LF, and a status, each answered in order.
  client.Send("play 9\nhello\n" + std::string("play 1\0\n", 8) + "status\n");
  EXPECT_TRUE(client.Answer().starts_with("error usage: the message is a number from 1 to 7"));
  EXPECT_TRUE(client.Answer().starts_with("error usage: "));
  EXPECT_EQ(client.Answer(), "error usage: a request holds no NUL byte");
  EXPECT_TRUE(client.Answer().starts_with("ok idle"));

  // An over-long line is answered, and the connection closed: what follows is never read.
  Client longOne = Connect();
  // A path of 5000 bytes exceeds the 4096-byte limit, so the play 1 after it is never read.
  longOne.Send("play-file /" + std::string(5000, 'a') + "\nplay 1\n");
  EXPECT_EQ(longOne.Answer(), "error usage: a request is at most 4096 bytes with its LF");
  EXPECT_TRUE(longOne.ClosedByServer());

  // A line cut short by a half-close.
  Client halfClosed = Connect();
  // No LF follows, so the half-close cuts the request short.
  halfClosed.Send("play 1");
  halfClosed.HalfClose();
  EXPECT_EQ(halfClosed.Answer(), "error usage: the request ended before its line did");
  EXPECT_TRUE(halfClosed.ClosedByServer());
  EXPECT_TRUE(host_.Played().empty());
}

TEST_F(ControlServerTest, AStopOnTheSameConnectionEndsItsMessageAndIsAnsweredAfterIt) {
  Client client = Connect();
  client.Send("play 2\n");
  ASSERT_TRUE(host_.Asked(1));
  client.Send("stop\n");
  // The stopped play's own answer comes first, then the stop's.
  EXPECT_EQ(client.Answer(), "error stopped: the message was stopped by this client's stop");
  EXPECT_EQ(client.Answer(), "ok stopped");
  EXPECT_EQ(host_.stoppedIds.size(), 1u);
  EXPECT_EQ(host_.escapes, 0);
  // Nothing of its own on the air: a stop is Escape's, and says whether anything played.
  client.Send("stop\n");
  EXPECT_EQ(client.Answer(), "ok idle");
  EXPECT_EQ(host_.escapes, 1);
}

TEST_F(ControlServerTest, AnotherClientsStopEndsTheMessageOnTheAir) {
  Client player = Connect();
  player.Send("play 1\n");
  ASSERT_TRUE(host_.Asked(1));
  Client stopper = Connect();
  stopper.Send("stop\n");
  EXPECT_EQ(stopper.Answer(), "ok stopped");
  EXPECT_TRUE(player.Answer().starts_with("error stopped: "));

  // A message that the stop cannot end yet (its key-up still being written) is not said stopped.
  host_.stuck = true;
  Client slow = Connect();
  slow.Send("play 1\n");
  ASSERT_TRUE(host_.Asked(2));
  // With stuck set, Escape leaves the message on the air, so the stop reports failure instead of
  // claiming it.
  stopper.Send("stop\n");
  EXPECT_TRUE(stopper.Answer().starts_with("error failed: the message is still on the air"));
  host_.stuck = false;
  stopper.Send("stop\n");
  EXPECT_EQ(stopper.Answer(), "ok stopped");
}

TEST_F(ControlServerTest, AClientGoneStopsItsMessageButAHalfCloseWaitsForTheAnswer) {
  Client halfClosed = Connect();
  halfClosed.Send("play 1\n");
  halfClosed.HalfClose();
  ASSERT_TRUE(host_.Asked(1));
  // A half-close ends the client's writing but not its reading, so the play is still answered.
  host_.End(KeyingOutcome::Played);
  EXPECT_EQ(halfClosed.Answer(), "ok played message 1");

  Client gone = Connect();
  gone.Send("play 4\n");
  ASSERT_TRUE(host_.Asked(2));
  // A full close makes the server stop the pending play through StopPlay and close its own end.
  gone.Close();
  EXPECT_TRUE(gone.ClosedByServer());
  EXPECT_EQ(host_.stoppedIds.size(), 1u);
}

TEST_F(ControlServerTest, ARepeatPlaysAgainAfterItsGapUntilAStopFromAnyone) {
  host_.endAtOnce = KeyingOutcome::Played;
  Client repeater = Connect();
  // A gap of 0.01 lets plays follow quickly; three asks show the repeat running.
  repeater.Send("repeat 5 gap=0.01\n");
  ASSERT_TRUE(host_.Asked(3));
  Client other = Connect();
  other.Send("status\n");
  // Between plays the other client sees idle, with the repeat's message 5 named.
  EXPECT_TRUE(other.Answer().starts_with("ok idle repeat=5 port=LPT1"));
  other.Send("stop\n");
  EXPECT_EQ(other.Answer(), "ok stopped");
  EXPECT_EQ(repeater.Answer(), "error stopped: the repeat was stopped by a stop request");
  for (const std::string& played : host_.Played()) EXPECT_EQ(played, "slot 5");
}

TEST_F(ControlServerTest, ARepeatEndsOnTheOperatorsKeyAFailureOrItsClientUnlessDetached) {
  host_.endAtOnce = KeyingOutcome::Played;
  Client byKey = Connect();
  byKey.Send("repeat 1\n");  // the window's own gap
  ASSERT_TRUE(host_.Asked(2));
  // The handler the server set with SetOperatorInputHandler ends the repeat.
  host_.OperatorPressesAKey();
  EXPECT_EQ(byKey.Answer(),
            "error stopped: the repeat was stopped by a key or click in the window");

  Client failing = Connect();
  const size_t before = host_.Played().size();
  // A failing play ends the repeat after one try, so exactly one more play is recorded.
  host_.endAtOnce = KeyingOutcome::NotPlayed;
  failing.Send("repeat 2 gap=0\n");
  EXPECT_EQ(failing.Answer(), "error failed: message 2 could not be played; the line has dropped");
  EXPECT_EQ(host_.Played().size(), before + 1);

  // Detached, a repeat goes on without its client; attached, it ends with it.
  host_.endAtOnce = KeyingOutcome::Played;
  Client detached = Connect();
  detached.Send("repeat 6 gap=0.01 detach\n");
  ASSERT_TRUE(host_.Asked(before + 2));
  detached.Close();
  const size_t afterClose = host_.Played().size();
  // Three more plays after the detached client closed show the repeat going on without it.
  ASSERT_TRUE(host_.Asked(afterClose + 3));
  Client stopper = Connect();
  stopper.Send("stop\n");
  EXPECT_EQ(stopper.Answer(), "ok stopped");

  // A desktop shortcut's client may be gone before the server has taken its request.
  Client shortcut = Connect();
  const size_t beforeShortcut = host_.Played().size();
  shortcut.Send("repeat 7 gap=0.01 detach\n");
  shortcut.Close();
  // The close right after the send may come before the server reads the request, and the repeat is
  // still expected to start.
  ASSERT_TRUE(host_.Asked(beforeShortcut + 2));
  stopper.Send("stop\n");
  EXPECT_EQ(stopper.Answer(), "ok stopped");
  stopper.Send("status\n");
  // After the stop no repeat is named, so the status goes straight from idle to the port.
  EXPECT_TRUE(stopper.Answer().starts_with("ok idle port="));
}

TEST_F(ControlServerTest, StatusTellsWhatIsOnTheAirAsALineOrAsJson) {
  Client player = Connect();
  player.Send("play 3\n");
  ASSERT_TRUE(host_.Asked(1));
  Client asker = Connect();
  asker.Send("status\nstatus json\n");
  // Repeat is off in the line form and null in JSON, and file is null because a slot is playing.
  EXPECT_EQ(asker.Answer(),
            "ok keyed slot=3 repeat=off port=LPT1 route=parallel port /dev/parport0");
  EXPECT_EQ(asker.Answer(),
            "ok {\"state\":\"keyed\",\"slot\":3,\"file\":null,\"repeat\":null,\"port\":\"LPT1\","
            "\"route\":\"parallel port /dev/parport0\"}");
  host_.End(KeyingOutcome::Played);
  EXPECT_EQ(player.Answer(), "ok played message 3");
}

TEST_F(ControlServerTest, ReloadSaysWhetherTheSettingsWereRead) {
  Client client = Connect();
  client.Send("reload\n");
  EXPECT_EQ(client.Answer(), "ok reloaded");
  host_.reloadFailure = "settings.ini line 3: not a number";
  client.Send("reload\n");
  EXPECT_EQ(client.Answer(), "error failed: settings.ini line 3: not a number");
}

TEST_F(ControlServerTest, AnotherUsersClientIsRefusedOnceInTheLogAndCanDoNothing) {
  // Two strangers in turn are each refused and closed, yet the log takes one line, naming the
  // peer.
  for (int i = 0; i < 2; ++i) {
    Client stranger = Connect(false);
    stranger.Send("play 1\n");
    EXPECT_EQ(stranger.Answer(), "error usage: only the keyer's own user may make requests");
    EXPECT_TRUE(stranger.ClosedByServer());
  }
  EXPECT_TRUE(host_.Played().empty());
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_NE(log_.lines[0].find("uid 65534"), std::string::npos);
}

TEST_F(ControlServerTest, TheServerEndsWhileAMessageIsPendingWithoutWaitingForIt) {
  Client client = Connect();
  client.Send("play 1\n");
  ASSERT_TRUE(host_.Asked(1));
  // Destroying the server with a play still pending closes the client's connection without waiting
  // for the play's outcome.
  server_.reset();
  EXPECT_TRUE(client.ClosedByServer());
}

}  // namespace
