/*
 * Tests SendClient, which sends one request line to a running keyer over a ControlConnection and
 * exits with a status taken from the keyer's answer. ScriptedKeyer plays the keyer. It records
 * each line the client writes and answers through onLine or a later Answer. Its reads block until
 * bytes arrive, the keyer hangs up or the connection is shut down, all under one mutex and
 * condition variable. ScriptedConnection passes the connection's calls on to it.
 * RunStoppedOnceAsked calls EndRequested or EscapePressed from a second thread once the request
 * has arrived. The tests then check which further lines the client wrote and which status it
 * returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "send/SendClient.h"

namespace {

using namespace std::chrono_literals;

// A keyer's end of the connection, scripted: each line the client writes is recorded and may
// be answered by the script, at once or later through Answer.
class ScriptedKeyer {
 public:
  // Called after the line is recorded and outside the lock, so it may call Answer or Hangup, which
  // take the lock themselves.
  std::function<void(ScriptedKeyer&, const std::string& line)> onLine;

  void Answer(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_ += bytes;
    changed_.notify_all();
  }
  // After a hangup, Read still hands out any bytes left and then returns 0, and every Write
  // throws.
  void Hangup() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  // Writes fail from now on (a keyer that takes no more) while reads still wait.
  void RefuseWrites() {
    std::lock_guard<std::mutex> lock(mutex_);
    refusing_ = true;
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Waits, boundedly, until the client has written count lines.
  bool WaitForLines(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Gives up after five seconds and returns false, so a client that never writes fails the test
    // instead of hanging it.
    return changed_.wait_for(lock, 5s, [&] { return lines_.size() >= count; });
  }

  // Blocks until there are bytes, a hangup or StopReading, and returns 0 only when nothing is
  // left; for example, with "ok played\n" pending and size 4 it returns "ok p" and leaves six
  // bytes for the next call.
  size_t Read(char* buffer, size_t size) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !incoming_.empty() || closed_ || stopped_; });
    if (incoming_.empty()) return 0;
    const size_t taken = std::min(size, incoming_.size());
    incoming_.copy(buffer, taken);
    incoming_.erase(0, taken);
    return taken;
  }
  void Write(std::string_view bytes) {
    // Each write is taken to end in one terminator, which is dropped, so lines_ holds "play 4"
    // rather than "play 4\n".
    std::string line(bytes.substr(0, bytes.size() - 1));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Once hung up or refusing, the write throws the same error a real endpoint would, and
      // nothing is recorded.
      if (closed_ || refusing_) throw ControlEndpointError("the keyer takes nothing");
      lines_.push_back(line);
      changed_.notify_all();
    }
    if (onLine) onLine(*this, line);
  }
  // Wakes a blocked Read, which then returns 0 if nothing is pending; this is how Shutdown ends
  // the client's read.
  void StopReading() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string incoming_;
  std::vector<std::string> lines_;
  bool closed_ = false;
  bool stopped_ = false;
  bool refusing_ = false;
};

class ScriptedConnection : public ControlConnection {
 public:
  explicit ScriptedConnection(ScriptedKeyer& keyer) : keyer_(keyer) {}
  size_t Read(char* buffer, size_t size) override { return keyer_.Read(buffer, size); }
  void Write(std::string_view bytes) override { keyer_.Write(bytes); }
  // Returns at once, so the tests never wait here on a real close.
  void WaitForPeerToClose() override {}
  void Shutdown() noexcept override { keyer_.StopReading(); }
  bool PeerIsThisUser() const override { return true; }
  std::string PeerName() const override { return "the test"; }

 private:
  ScriptedKeyer& keyer_;
};

struct ClientRun {
  int status = -1;
  std::string out;
  std::string err;
};

class SendClientTest : public ::testing::Test {
 protected:
  ScriptedKeyer keyer;
  std::ostringstream out;
  std::ostringstream err;
  // The factory makes a new connection to the same keyer each time it is called.
  SendClient client{[this] { return std::make_unique<ScriptedConnection>(keyer); }, out, err, 500};

  ClientRun RunCommand(const std::vector<std::string>& arguments) {
    const int status = client.Run(SendCommand::Parse(arguments, "/"));
    // Returns the status together with everything written to out and err so far.
    return {status, out.str(), err.str()};
  }

  // Runs the command; once the keyer has its request, another thread calls stop.
  ClientRun RunStoppedOnceAsked(const std::vector<std::string>& arguments,
                                const std::function<void()>& stop) {
    // If no line arrives within five seconds the failed ASSERT only leaves this lambda, and stop
    // is never called.
    std::thread stopper([&] {
      ASSERT_TRUE(keyer.WaitForLines(1));
      stop();
    });
    const ClientRun run = RunCommand(arguments);
    // Joined before returning, so by the time the result is read stop has run.
    stopper.join();
    return run;
  }
};

struct AnswerCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* answer;
  int status;
  const char* out;
  const char* err;  // a part of what is said on stderr
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class SendClientAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SendClientAnswers, ExitsAsTheAnswerSays) {
  const AnswerCase& c = GetParam();
  ScriptedKeyer keyer;
  // An empty answer: the keyer ends the connection without one.
  keyer.onLine = [&c](ScriptedKeyer& k, const std::string&) {
    *c.answer ? k.Answer(c.answer) : k.Hangup();
  };
  std::ostringstream out, err;
  // This client is built without the fourth argument the fixture passes.
  SendClient client([&] { return std::make_unique<ScriptedConnection>(keyer); }, out, err);
  EXPECT_EQ(client.Run(SendCommand::Parse(c.arguments, "/")), c.status);
  EXPECT_EQ(out.str(), c.out);
  EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
  // Whatever the answer, the client writes its request and nothing more.
  EXPECT_EQ(keyer.Lines().size(), 1u);
}

// Statuses: 0 for an ok answer, 1 for an error failed or stopped, for no answer or an answer it
// cannot read, and 2 for an error usage. For status and stop, the text after "ok " is printed on
// stdout.
INSTANTIATE_TEST_SUITE_P(
    Answers, SendClientAnswers,
    ::testing::Values(
        AnswerCase{"Played", {"play", "1"}, "ok played\n", 0, "", ""},
        AnswerCase{"Failed",
                   {"play", "1"},
                   "error failed: the PTT line could not be raised\n",
                   1,
                   "",
                   "failed: the PTT line could not be raised"},
        AnswerCase{"Stopped",
                   {"play-file", "/a.wav"},
                   "error stopped: stopped by Escape\n",
                   1,
                   "",
                   "stopped: stopped by Escape"},
        AnswerCase{
            "UsageFromTheKeyer", {"repeat", "1"}, "error usage: not now\n", 2, "", "not now"},
        AnswerCase{"StatusPrinted",
                   {"status"},
                   "ok idle port=LPT1 route=simulated\n",
                   0,
                   "idle port=LPT1 route=simulated\n",
                   ""},
        AnswerCase{"StopWhileIdle", {"stop"}, "ok idle\n", 0, "idle\n", ""},
        AnswerCase{"NoAnswerAtAll", {"play", "2"}, "", 1, "", "without an answer"},
        AnswerCase{"GarbageAnswer", {"play", "2"}, "hello\n", 1, "", "is none it gives"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendClientTest, NoKeyerRunning) {
  // A factory that returns null stands for no keyer running.
  SendClient lonely([] { return nullptr; }, out, err);
  EXPECT_EQ(lonely.Run(SendCommand::Parse({"play", "1"}, "/")), SendClient::kNoKeyer);
  EXPECT_NE(err.str().find("not running"), std::string::npos);
}

TEST_F(SendClientTest, EndpointThatIsNotOursIsAFailureNotAnAbsence) {
  // A factory that throws is reported as a failure with its message on stderr, not as a missing
  // keyer.
  SendClient refused(
      []() -> std::unique_ptr<ControlConnection> {
        throw ControlEndpointError("/run/user/1000/talmona belongs to another user");
      },
      out, err);
  EXPECT_EQ(refused.Run(SendCommand::Parse({"stop"}, "/")), SendClient::kFailed);
  EXPECT_NE(err.str().find("belongs to another user"), std::string::npos);
}

TEST_F(SendClientTest, WrongCommandLineReachesNoKeyer) {
  // Slot 9 is refused before any connection is made, so the keyer records nothing.
  const ClientRun run = RunCommand({"play", "9"});
  EXPECT_EQ(run.status, SendClient::kWrongCommandLine);
  EXPECT_NE(run.err.find("usage:"), std::string::npos);
  EXPECT_TRUE(keyer.Lines().empty());
}

// The keyer as it answers a stop on the connection of a pending message: the message first,
// the stop once the line is down.
void AnswerStopAsTheKeyerDoes(ScriptedKeyer& k, const std::string& line) {
  // One chunk carries the pending message's error answer followed by the stop's own ok.
  if (line == "stop") k.Answer("error stopped: stopped by the client\nok stopped\n");
}

TEST_F(SendClientTest, SignalStopsItsMessageOnTheSameConnectionAndWaitsForTheDrop) {
  keyer.onLine = AnswerStopAsTheKeyerDoes;
  const ClientRun run =
      RunStoppedOnceAsked({"play", "4"}, [this] { client.EndRequested(SIGTERM); });
  // A signal ends the run with 128 plus its number, for example 143 for SIGTERM where it is 15,
  // and the stop goes out on the request's own connection.
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(keyer.Lines(), (std::vector<std::string>{"play 4", "stop"}));
}

TEST_F(SendClientTest, EscapeStopsItsMessageAndExitsAsStopped) {
  keyer.onLine = AnswerStopAsTheKeyerDoes;
  const ClientRun run =
      RunStoppedOnceAsked({"play-file", "/cq.wav"}, [this] { client.EscapePressed(); });
  // Escape exits as failed, and the stopped message from the keyer reaches stderr.
  EXPECT_EQ(run.status, SendClient::kFailed);
  EXPECT_NE(run.err.find("stopped: stopped by the client"), std::string::npos);
}

TEST_F(SendClientTest, KeyerThatNeverSaysTheLineIsDownIsLeftAfterTheWait) {
  // With no onLine the keyer never answers, so the client sends its stop, waits, and then leaves
  // with "did not say" on stderr.
  const ClientRun run =
      RunStoppedOnceAsked({"repeat", "1"}, [this] { client.EndRequested(SIGINT); });
  EXPECT_EQ(run.status, 128 + SIGINT);
  EXPECT_NE(run.err.find("did not say"), std::string::npos);
}

TEST_F(SendClientTest, SignalToARequestThatKeysNothingSendsNoStop) {
  // A status request keys nothing, so the signal ends the run without writing a stop.
  const ClientRun run = RunStoppedOnceAsked({"status"}, [this] { client.EndRequested(SIGTERM); });
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(keyer.Lines(), (std::vector<std::string>{"status"}));
}

TEST_F(SendClientTest, SignalLeavesADetachedRepeatToGoOn) {
  const ClientRun run =
      RunStoppedOnceAsked({"repeat", "1", "--detach"}, [this] { client.EndRequested(SIGTERM); });
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(keyer.Lines(), (std::vector<std::string>{"repeat 1 detach"}));
}

TEST_F(SendClientTest, SignalAfterTheAnswerStopsNoOneElsesMessage) {
  keyer.onLine = [](ScriptedKeyer& k, const std::string&) { k.Answer("ok played\n"); };
  // Run has already returned when the signal comes, so EndRequested writes nothing to the keyer.
  EXPECT_EQ(RunCommand({"play", "1"}).status, SendClient::kDone);
  client.EndRequested(SIGTERM);
  EXPECT_EQ(keyer.Lines(), (std::vector<std::string>{"play 1"}));
}

TEST_F(SendClientTest, StopThatCannotBeWrittenEndsTheConnectionAtOnce) {
  // The stop's write throws, and the client ends at once without the wait whose timeout message
  // would say "did not say".
  const ClientRun run = RunStoppedOnceAsked({"play", "1"}, [this] {
    keyer.RefuseWrites();
    client.EndRequested(SIGTERM);
  });
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(run.err.find("did not say"), std::string::npos) << "it waited for nothing";
}

}  // namespace
