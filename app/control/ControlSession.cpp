/*
 * Carries out one client's requests. The reader thread splits incoming bytes into lines, parses
 * each into an Item with a process-wide sequence number, and queues it. The worker thread takes
 * Items in order, runs each through the host, and writes one answer line. Both share State under
 * its mutex and condition variable. The handlers given to the host reach State only through a
 * weak_ptr, so an outcome that arrives after the session is gone is dropped. A stop that arrives
 * while this client has a message playing or queued is handled by the reader at once, by raising
 * stopBefore, so it reaches that message before the worker gets to the stop.
 */
#include "app/control/ControlSession.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "app/control/ControlStatusText.h"
#include "control/ControlAnswer.h"
#include "control/ControlLineBuffer.h"
#include "control/ControlRequest.h"
#include "control/ControlUsageError.h"

namespace {

constexpr const char* kStoppedByClient = "the message was stopped by this client's stop";
constexpr const char* kStoppedByClientGone = "the message was stopped: its client went away";
constexpr const char* kStoppedElsewhere =
    "the message was stopped by Escape, a key or click in the window, or a stop request";
constexpr const char* kStoppedBeforeItPlayed = "the message was stopped before it played";
constexpr const char* kKeyerEnding = "the keyer is ending";
// A stop of another client's message is answered once that message is off the air.
constexpr int kStopWaitMilliseconds = 2000;
// This is the polling step of the stop wait: 2000 / 5 gives at most 400 status checks after a
// stop.
constexpr int kStopPollMilliseconds = 5;

// A request, or an answer already known, in its turn.
struct Item {
  // Zero for answers queued by AnswerInTurn. These carry no request, so they are never compared
  // with stopBefore.
  uint64_t sequence = 0;
  std::optional<ControlRequest> request;
  // Used only when request is empty: either a parse error or a stop already answered by the
  // reader.
  std::string answer;
};

}  // namespace

struct ControlSession::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Item> items;
  // Set once the reader has stopped. With an empty queue, it lets the worker leave its loop.
  bool readingDone = false;
  // Set by Close. Every wait in the worker checks it, so the keyer's end is never held up by a
  // message or a reload.
  bool closing = false;
  bool gone = false;  // the client has closed its end for good

  // The message or repeat the worker carries out now.
  bool playing = false;
  // The running repeat was asked for with detach, so the client's going does not stop it.
  bool detached = false;
  uint64_t playingSequence = 0;
  std::optional<ControlHost::PlayId> playId;
  // Raised for each play, so an outcome handler from an earlier play that arrives late is ignored.
  uint64_t playGeneration = 0;
  std::optional<KeyingOutcome> outcome;
  // repeatEnded counts in stoppedAnswer only while this is true, so a reason left from an earlier
  // repeat does not stop a plain play.
  bool repeating = false;
  std::optional<std::string> repeatEnded;  // why, when others ended the repeat

  // Every message asked for before this request of the client's own stop is stopped.
  uint64_t stopBefore = 0;

  // The reader uses this to decide whether a stop belongs to the client's own messages and whether
  // to wait for the peer to close.
  bool QueuesAPlay() const {
    for (const Item& item : items) {
      if (item.request && item.request->Plays()) return true;
    }
    return false;
  }
  // A message counts as stopped by the client when it came before the client's latest own stop, or
  // when the client has gone and the message is not a detached repeat. With stopBefore at 7,
  // sequence 5 is stopped and sequence 9 is not.
  bool StoppedByClient(uint64_t sequence) const {
    return sequence < stopBefore || (gone && !detached);
  }
};

ControlSession::ControlSession(ControlHost& host, ControlRepeats& repeats,
                               std::unique_ptr<ControlConnection> connection)
    : host_(host),
      repeats_(repeats),
      connection_(std::move(connection)),
      state_(std::make_shared<State>()) {}

ControlSession::~ControlSession() {
  // Close runs before the joins: it sets closing, which ends every worker wait, and it shuts the
  // connection the reader reads from.
  Close();
  if (reader_.joinable()) reader_.join();
  if (worker_.joinable()) worker_.join();
}

void ControlSession::Start() {
  reader_ = std::thread([this] { ReadRequests(); });
  worker_ = std::thread([this] { AnswerRequests(); });
}

void ControlSession::Close() {
  {
    std::lock_guard lock(state_->mutex);
    state_->closing = true;
  }
  state_->changed.notify_all();
  connection_->Shutdown();
}

namespace {

// Stops the message the worker has on the air for this client, if any; the caller holds no
// lock, since a substitute host may answer at once.
void StopOwnMessage(ControlHost& host, std::optional<ControlHost::PlayId> id) {
  // An empty id means nothing of this client's has reached the host, so there is nothing to stop.
  if (id) host.StopPlay(*id);
}

}  // namespace

void ControlSession::AnswerInTurn(const std::string& usage) {
  {
    std::lock_guard lock(state_->mutex);
    // With sequence 0 and no request, the worker writes this text when it reaches it, after every
    // answer queued before it.
    state_->items.push_back({0, std::nullopt, ControlAnswer::Usage(usage).Format()});
  }
  state_->changed.notify_all();
}

void ControlSession::ReadRequests() {
  ControlLineBuffer buffer;
  char chunk[1024];
  for (;;) {
    size_t got = 0;
    try {
      // A read error is treated as the end of the stream, the same as a read of zero bytes.
      got = connection_->Read(chunk, sizeof chunk);
    } catch (const ControlEndpointError&) {
      got = 0;
    }
    if (got == 0) {
      // Bytes after the last LF form an unfinished request, which still gets an answer.
      if (buffer.HoldsPartOfALine()) AnswerInTurn("the request ended before its line did");
      break;
    }
    buffer.Append(std::string_view(chunk, got));
    while (const std::optional<std::string> line = buffer.NextLine()) TakeLine(*line);
    // An over-long line ends reading. The worker answers what came before it, then this error,
    // then shuts the connection.
    if (buffer.OverLong()) {
      AnswerInTurn("a request is at most 4096 bytes with its LF");
      break;
    }
  }
  // A client that only half-closed still waits for its answers; one that closed has gone.
  bool pending = false;
  {
    std::lock_guard lock(state_->mutex);
    pending = state_->playing || state_->QueuesAPlay();
  }
  // With a play running or queued, this waits for the peer's full close, which marks the client as
  // gone below.
  if (pending) connection_->WaitForPeerToClose();
  std::optional<ControlHost::PlayId> stop;
  {
    std::lock_guard lock(state_->mutex);
    state_->readingDone = true;
    // After Close the session is ending anyway, so the client is not marked gone. Otherwise, when
    // plays were pending, the client closed for good, and its message on the air is stopped unless
    // it is a detached repeat.
    if (pending && !state_->closing) {
      state_->gone = true;
      if (state_->playing && !state_->detached) stop = state_->playId;
    }
  }
  state_->changed.notify_all();
  // Called outside the lock, since a substitute host may call back at once.
  StopOwnMessage(host_, stop);
  // Read by Finished, together with workerDone_.
  readerDone_ = true;
}

namespace {
// Sequence numbers are process-wide and increase with each line taken, so a session's order
// follows arrival order. Starting at 1 keeps every sequence above stopBefore's initial 0, so
// nothing counts as stopped before a first stop.
uint64_t NextSequence() {
  static std::atomic<uint64_t> next{1};
  return next++;
}
}  // namespace

void ControlSession::TakeLine(const std::string& line) {
  const uint64_t sequence = NextSequence();
  Item item{sequence, std::nullopt, {}};
  try {
    item.request = ControlRequest::Parse(line);
  } catch (const ControlUsageError& error) {
    item.answer = ControlAnswer::Usage(error.what()).Format();
  }
  std::optional<ControlHost::PlayId> stop;
  {
    std::lock_guard lock(state_->mutex);
    // A stop counts as the client's own only while it has a message playing or queued. Otherwise
    // it goes to the worker as a stop of everything.
    const bool ownStop = item.request && item.request->kind == ControlRequest::Kind::Stop &&
                         (state_->playing || state_->QueuesAPlay());
    if (ownStop) {
      // The client's own message is stopped now, and this stop answered after it.
      state_->stopBefore = sequence;
      // The message on the air is stopped now. Queued messages are answered as stopped when the
      // worker reaches them, because their sequences fall below stopBefore.
      if (state_->playing) stop = state_->playId;
      // The stop is replaced by an answer already known, which the worker writes after the answers
      // of the messages it stopped.
      item = {sequence, std::nullopt, ControlAnswer::Ok("stopped").Format()};
    }
    state_->items.push_back(std::move(item));
  }
  state_->changed.notify_all();
  StopOwnMessage(host_, stop);
}

namespace {

// For Stopped, a client that has gone takes precedence over the client's own stop. A stop from
// neither is put down to Escape, the window, or another stop request.
std::string OutcomeAnswer(KeyingOutcome outcome, const std::string& played, bool byClient,
                          bool clientGone) {
  switch (outcome) {
    case KeyingOutcome::Played:
      return ControlAnswer::Ok("played " + played).Format();
    case KeyingOutcome::NotKeyed:
      return ControlAnswer::Failed("the PTT line could not be keyed; " + played + " was not played")
          .Format();
    case KeyingOutcome::NotPlayed:
      return ControlAnswer::Failed(played + " could not be played; the line has dropped").Format();
    case KeyingOutcome::NotReleased:
      return ControlAnswer::Failed("the port failed as the PTT line was to drop after " + played)
          .Format();
    case KeyingOutcome::LineLost:
      return ControlAnswer::Failed("the PTT line was lost during " + played + ", which was stopped")
          .Format();
    case KeyingOutcome::Stopped:
      return ControlAnswer::Stopped(clientGone ? kStoppedByClientGone
                                    : byClient ? kStoppedByClient
                                               : kStoppedElsewhere)
          .Format();
  }
  return {};
}

std::string PlayedName(const ControlRequest& request) {
  if (request.kind == ControlRequest::Kind::PlayFile) return "the file \"" + request.path + "\"";
  // Slots are zero-based inside the code and shown counted from 1, so slot 0 is "message 1".
  return "message " + std::to_string(request.slot + 1);
}

}  // namespace

void ControlSession::AnswerRequests() {
  State& state = *state_;
  // The handlers given to the host hold only this weak pointer, so an outcome that arrives after
  // the session is destroyed finds no State and does nothing.
  const std::weak_ptr<State> weak = state_;

  // Plays once and waits for the line to drop; nullopt when the keyer ends first.
  const auto playOnce = [&](const ControlRequest& request,
                            uint64_t sequence) -> std::optional<KeyingOutcome> {
    uint64_t generation = 0;
    {
      std::lock_guard lock(state.mutex);
      // The generation is raised and the outcome cleared before the host call, so the wait below
      // sees only this play's outcome.
      generation = ++state.playGeneration;
      state.outcome.reset();
      state.playingSequence = sequence;
    }
    const KeyingOutcomeHandler done = [weak, generation](KeyingOutcome outcome) {
      const std::shared_ptr<State> alive = weak.lock();
      if (alive == nullptr) return;
      {
        std::lock_guard lock(alive->mutex);
        // A handler from an earlier play holds an older generation and is ignored. For example, a
        // generation-3 outcome that arrives during play 4 is dropped.
        if (alive->playGeneration == generation) alive->outcome = outcome;
      }
      alive->changed.notify_all();
    };
    const ControlHost::PlayId id = request.kind == ControlRequest::Kind::PlayFile
                                       ? host_.PlayFile(request.path, done)
                                       : host_.Play(request.slot, done);
    bool stopNow = false;
    {
      std::lock_guard lock(state.mutex);
      state.playId = id;
      // A stop by the client, or the client's going, may land before playId is stored, when the
      // reader found no id to stop. This check catches that case.
      stopNow = state.StoppedByClient(sequence);
    }
    if (stopNow) host_.StopPlay(id);
    std::unique_lock lock(state.mutex);
    // Waits until the outcome arrives, which happens once the line has dropped, or until Close.
    state.changed.wait(lock, [&] { return state.outcome.has_value() || state.closing; });
    state.playId.reset();
    // Closing takes precedence: nullopt tells the caller the keyer is ending.
    return state.closing ? std::nullopt : state.outcome;
  };

  const auto stoppedAnswer = [&](uint64_t sequence) -> std::optional<std::string> {
    std::lock_guard lock(state.mutex);
    // The checks run in order: the keyer ending first, then a repeat ended by others (only while
    // repeating), then the client gone, then the client's own stop.
    if (state.closing) return ControlAnswer::Stopped(kKeyerEnding).Format();
    if (state.repeatEnded && state.repeating)
      return ControlAnswer::Stopped(*state.repeatEnded).Format();
    if (state.gone && !state.detached) return ControlAnswer::Stopped(kStoppedByClientGone).Format();
    if (sequence < state.stopBefore) return ControlAnswer::Stopped(kStoppedByClient).Format();
    return std::nullopt;
  };

  const auto play = [&](const ControlRequest& request, uint64_t sequence) -> std::string {
    // Whatever the stop reason, a message that never reached the host is answered as stopped
    // before it played.
    if (stoppedAnswer(sequence)) return ControlAnswer::Stopped(kStoppedBeforeItPlayed).Format();
    const std::optional<KeyingOutcome> outcome = playOnce(request, sequence);
    if (!outcome) return ControlAnswer::Stopped(kKeyerEnding).Format();
    std::lock_guard lock(state.mutex);
    // Whether the client stopped the message is read after the outcome, because the client's stop
    // may have come while the message played.
    return OutcomeAnswer(*outcome, PlayedName(request), sequence < state.stopBefore,
                         state.gone && !state.detached);
  };

  const auto repeat = [&](const ControlRequest& request, uint64_t sequence) -> std::string {
    {
      // Marked before the stop checks: a detached repeat's client (a desktop shortcut) may
      // have gone before its request came up, and the repeat is to go on all the same.
      std::lock_guard lock(state.mutex);
      state.detached = request.detach;
    }
    if (stoppedAnswer(sequence)) {
      std::lock_guard lock(state.mutex);
      // Cleared again, so detach holds only while its own repeat runs.
      state.detached = false;
      return ControlAnswer::Stopped(kStoppedBeforeItPlayed).Format();
    }
    // The request's own gap is used if given, otherwise the host's default.
    const int gap = request.gapMilliseconds.value_or(host_.RepeatGapMilliseconds());
    {
      std::lock_guard lock(state.mutex);
      // Reset before Add, so a reason from an earlier repeat cannot end this one, and any EndAll
      // after Add sets it afresh.
      state.repeating = true;
      state.repeatEnded.reset();
    }
    const ControlRepeats::Id id = repeats_.Add(request.slot, [weak](const std::string& why) {
      const std::shared_ptr<State> alive = weak.lock();
      if (alive == nullptr) return;
      {
        std::lock_guard lock(alive->mutex);
        // Only the first reason is kept; a later EndAll does not replace it.
        if (!alive->repeatEnded) alive->repeatEnded = why;
      }
      alive->changed.notify_all();
    });
    std::string answer;
    for (;;) {
      const std::optional<KeyingOutcome> outcome = playOnce(request, sequence);
      // This check comes before the outcome check, so a stopped repeat answers with why it was
      // stopped rather than with its last outcome.
      if (const auto stopped = stoppedAnswer(sequence)) {
        answer = *stopped;
        break;
      }
      // Any outcome other than Played ends the repeat with that failure. byClient is false here
      // because the stop cases were caught above.
      if (!outcome || *outcome != KeyingOutcome::Played) {
        answer = outcome ? OutcomeAnswer(*outcome, PlayedName(request), false, false)
                         : ControlAnswer::Stopped(kKeyerEnding).Format();
        break;
      }
      // The gap counts from the end of the message: the outcome comes once the line is down.
      std::unique_lock lock(state.mutex);
      // Returns early on Close, on a repeat end, or on a stop by the client. Otherwise it returns
      // after gap milliseconds: a gap of 3000 gives 3 s of silence after the line drops before the
      // next play.
      state.changed.wait_for(lock, std::chrono::milliseconds(gap), [&] {
        return state.closing || state.repeatEnded || state.StoppedByClient(sequence);
      });
      lock.unlock();
      if (const auto stopped = stoppedAnswer(sequence)) {
        answer = *stopped;
        break;
      }
    }
    // If EndAll has already swapped this repeat out, Remove finds nothing and does nothing.
    repeats_.Remove(id);
    std::lock_guard lock(state.mutex);
    state.detached = false;
    state.repeating = false;
    return answer;
  };

  // Answered once the line has dropped, or after a bounded wait for it.
  const auto stopAll = [&]() -> std::string {
    // Read before stopping, so the answer can tell stopped from idle. Nothing on the air and no
    // repeat gives "idle".
    const bool onTheAir = host_.Status().onTheAir;
    // Repeats end before the Escape, so a repeat whose play the Escape stops answers with this
    // reason and does not play again.
    const bool repeating = repeats_.EndAll("the repeat was stopped by a stop request");
    host_.StopAsEscape();
    bool stillOnTheAir = onTheAir;
    // Polls every 5 ms for up to 2000 ms. If nothing was on the air at the start, the loop is
    // skipped.
    for (int waited = 0; stillOnTheAir && waited < kStopWaitMilliseconds;
         waited += kStopPollMilliseconds) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMilliseconds));
      stillOnTheAir = host_.Status().onTheAir;
    }
    // A message that outlasts the wait (a key-up still being written) is not said stopped.
    if (stillOnTheAir) {
      return ControlAnswer::Failed("the message is still on the air " +
                                   std::to_string(kStopWaitMilliseconds) +
                                   " ms after the stop; it ends once its port call returns")
          .Format();
    }
    return ControlAnswer::Ok(onTheAir || repeating ? "stopped" : "idle").Format();
  };

  const auto reload = [&]() -> std::string {
    // The result lives in a shared_ptr that the handler also holds, so the handler writes to live
    // memory even if it runs after this lambda returns.
    auto result = std::make_shared<std::optional<std::string>>();
    host_.Reload([weak, result](const std::string& why) {
      const std::shared_ptr<State> alive = weak.lock();
      if (alive == nullptr) return;
      {
        std::lock_guard lock(alive->mutex);
        *result = why;
      }
      alive->changed.notify_all();
    });
    std::unique_lock lock(state.mutex);
    // Waits until the host reports back, or until Close.
    state.changed.wait(lock, [&] { return result->has_value() || state.closing; });
    if (state.closing) return ControlAnswer::Stopped(kKeyerEnding).Format();
    // An empty text means the reload succeeded.
    if (!(*result)->empty()) return ControlAnswer::Failed(**result).Format();
    return ControlAnswer::Ok("reloaded").Format();
  };

  const auto carryOut = [&](const ControlRequest& request, uint64_t sequence) -> std::string {
    using Kind = ControlRequest::Kind;
    switch (request.kind) {
      case Kind::Play:
      case Kind::PlayFile:
        return play(request, sequence);
      case Kind::Repeat:
        return repeat(request, sequence);
      case Kind::Stop:
        return stopAll();
      case Kind::Status: {
        const ControlStatus status = host_.Status();
        // Repeats are shared across all connections, so this may name a repeat another client
        // started.
        const std::optional<int> repeating = repeats_.RunningSlot();
        return ControlAnswer::Ok(request.json ? ControlStatusText::Json(status, repeating)
                                              : ControlStatusText::Line(status, repeating))
            .Format();
      }
      case Kind::Reload:
        return reload();
    }
    return {};
  };

  for (;;) {
    Item item;
    {
      std::unique_lock lock(state.mutex);
      state.changed.wait(
          lock, [&] { return !state.items.empty() || state.closing || state.readingDone; });
      // Closing wins over queued items, so nothing more is carried out after Close. An empty queue
      // after readingDone also ends the loop.
      if (state.closing || state.items.empty()) break;
      item = std::move(state.items.front());
      state.items.pop_front();
      // Set under the same lock as the pop, so the reader never sees a play that is neither queued
      // nor playing.
      if (item.request && item.request->Plays()) state.playing = true;
    }
    const std::string answer = item.request ? carryOut(*item.request, item.sequence) : item.answer;
    {
      std::lock_guard lock(state.mutex);
      // Cleared after every request, so the reader's pending check sees only what is still queued.
      state.playing = false;
    }
    try {
      // Each request gets exactly one answer, terminated by LF.
      connection_->Write(answer + "\n");
    } catch (const ControlEndpointError&) {
      // The client has gone; what it asked for afterwards still runs its course.
    }
  }
  // The client sees the end of the stream: after an over-long line, or once all is answered.
  connection_->Shutdown();
  // Read by Finished, together with readerDone_.
  workerDone_ = true;
}
