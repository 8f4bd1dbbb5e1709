/*
 * Runs one exchange with the keyer on the calling thread while other threads may ask it to stop.
 * Run connects, writes the request line, reads one answer line and turns it into an exit status.
 * StopMessage, reached from EndRequested or EscapePressed, either shuts the connection or writes
 * stop and starts a thread that shuts it if no answer comes in time. The mutex guards connection_
 * and the flags shared between these threads, and done_ with the condition variable tells that
 * waiting thread to give up.
 */
#include "send/SendClient.h"

#include <chrono>
#include <utility>

#include "control/ControlUsageError.h"

namespace {

constexpr const char* kName = "talmona-send: ";

}  // namespace

SendClient::SendClient(Connector connect, std::ostream& out, std::ostream& err,
                       int stopWaitMilliseconds)
    : connect_(std::move(connect)),
      out_(out),
      err_(err),
      stopWaitMilliseconds_(stopWaitMilliseconds) {}

// Wakes and joins any stop-wait thread, as Run does, so that it never outlives the members it
// uses.
SendClient::~SendClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
  if (stopWait_.joinable()) stopWait_.join();
}

int SendClient::Run(const SendCommand& command) {
  if (command.outcome == SendCommand::Outcome::Help) {
    out_ << kSendUsage;
    return kDone;
  }
  if (command.outcome == SendCommand::Outcome::Wrong) {
    err_ << kName << command.mistake << "\n" << kSendUsage;
    return kWrongCommandLine;
  }
  const int status = Exchange(command);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // From here on, stops return at once, and the wait thread finds no connection to shut.
    connection_ = nullptr;
    done_ = true;
  }
  finished_.notify_all();
  if (stopWait_.joinable()) stopWait_.join();
  return status;
}

int SendClient::Exchange(const SendCommand& command) {
  std::unique_ptr<ControlConnection> connection;
  try {
    connection = connect_();
  } catch (const ControlEndpointError& error) {
    return Refused(std::string("cannot reach Talmona: ") + error.what(), kFailed);
  }
  if (!connection) return Refused("Talmona is not running for this user", kNoKeyer);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A request to end that came before the request was made: nothing was asked, nothing keyed.
    if (endRequest_) return 128 + *endRequest_;
    // connection_ is published only now, so a stop that arrives while connecting only records
    // endRequest_, which the check above catches.
    connection_ = connection.get();
    plays_ = command.request.Plays();
    detached_ = command.request.detach;
  }
  try {
    connection->Write(command.request.Format() + "\n");
  } catch (const ControlEndpointError& error) {
    return Refused(std::string("Talmona did not take the request: ") + error.what(), kFailed);
  }
  ControlAnswer answer;
  // The read runs without the lock held, so StopMessage can write stop or shut the connection
  // meanwhile.
  const bool gotAnswer = ReadAnswer(answer);
  bool stopSent = false;
  std::optional<int> endRequest;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A stop arriving after this point finds answered_ set and leaves the connection alone.
    answered_ = true;
    stopSent = stopSent_;
    endRequest = endRequest_;
  }
  // The stop's own answer comes once the line is down.
  ControlAnswer stopAnswer;
  if (gotAnswer && stopSent) ReadAnswer(stopAnswer);
  // An end request outranks the answer: the status is 128 plus its number, 130 for SIGINT, even
  // when the keyer answered Ok.
  if (endRequest) return 128 + *endRequest;
  if (!gotAnswer) return Refused("Talmona ended the connection without an answer", kFailed);
  return Report(command, answer);
}

// Parses the next complete line, reading 512 bytes at a time until one is buffered. It returns
// false on an unparsable line, an overlong one, a read error or end of stream; lines_ lives across
// calls, so the stop's answer is read from the same buffer.
bool SendClient::ReadAnswer(ControlAnswer& answer) {
  char buffer[512];
  for (;;) {
    if (const auto line = lines_.NextLine()) {
      try {
        answer = ControlAnswer::Parse(*line);
        return true;
      } catch (const ControlUsageError& error) {
        err_ << kName << error.what() << "\n";
        return false;
      }
    }
    if (lines_.OverLong()) return false;
    size_t got = 0;
    try {
      got = connection_->Read(buffer, sizeof buffer);
    } catch (const ControlEndpointError&) {
      return false;
    }
    if (got == 0) return false;
    lines_.Append(std::string_view(buffer, got));
  }
}

int SendClient::Report(const SendCommand& command, const ControlAnswer& answer) {
  switch (answer.kind) {
    case ControlAnswer::Kind::Ok:
      // A request that plays a message prints nothing on success; other requests print the keyer's
      // text.
      if (!command.request.Plays()) out_ << answer.text << "\n";
      return kDone;
    case ControlAnswer::Kind::Usage:
      err_ << kName << answer.text << "\n";
      return kWrongCommandLine;
    case ControlAnswer::Kind::Failed:
      err_ << kName << "failed: " << answer.text << "\n";
      return kFailed;
    case ControlAnswer::Kind::Stopped:
      err_ << kName << "stopped: " << answer.text << "\n";
      return kFailed;
  }
  return kFailed;
}

int SendClient::Refused(const std::string& why, int status) {
  err_ << kName << why << "\n";
  return status;
}

void SendClient::EndRequested(int request) { StopMessage(request); }

void SendClient::EscapePressed() { StopMessage(std::nullopt); }

void SendClient::StopMessage(std::optional<int> endRequest) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the first stop counts: a second Escape or signal is ignored, and so is any stop after Run
  // has finished.
  if (stopRequested_ || done_) return;
  stopRequested_ = true;
  endRequest_ = endRequest;
  // Before connection_ is set, or once the answer has come, only endRequest_ is recorded, and
  // Exchange turns it into the status.
  if (!connection_ || answered_) return;
  // Nothing keyed waits on this request, or a detached repeat that is to outlive its client:
  // the client ends without the answer.
  if (!plays_ || (detached_ && endRequest)) {
    connection_->Shutdown();
    return;
  }
  try {
    connection_->Write("stop\n");
    stopSent_ = true;
  } catch (const ControlEndpointError&) {
    // The keyer is gone or does not read: ending the connection stops the message instead.
    connection_->Shutdown();
    return;
  }
  // The wait runs on a thread of its own so that the caller returns at once; stopRequested_ lets
  // at most one such thread start, and Run or the destructor joins it.
  stopWait_ = std::thread([this] { ShutdownAfterTheWait(); });
}

void SendClient::ShutdownAfterTheWait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns early when Run or the destructor sets done_; with the default 5000 ms, a keyer that
  // never answers has its connection shut about five seconds after the stop.
  const bool finished = finished_.wait_for(lock, std::chrono::milliseconds(stopWaitMilliseconds_),
                                           [this] { return done_; });
  if (!finished && connection_) {
    err_ << kName << "Talmona did not say within " << stopWaitMilliseconds_
         << " ms that the line is down; ending the connection stops the message\n";
    connection_->Shutdown();
  }
}
