/*
 * Runs a PulseAudio client on the calling thread: the constructor builds a main loop, a property
 * list of the identity's names and a context, then connects. Every wait goes through RunUntil,
 * which raises if the context or the watched stream has failed, and otherwise turns the loop once
 * through RunOnce, never past the deadline. Each turn polls through PollWithStop, which adds the
 * stop's eventfd. Await runs a server operation through the same loop and releases it on every
 * path.
 */
#include "platform/sound/posix/PulseConnection.h"

#include <pulse/error.h>

#include <algorithm>

namespace {

// A server that does not answer for this long has stopped; sound servers may take their
// clients' data in blocks of up to two seconds, so this is well above that.
constexpr auto kConnectTime = std::chrono::milliseconds(5000);

}  // namespace

void PulseStreamRelease::operator()(pa_stream* stream) const {
  // The server is told to drop the stream only while the stream is in a good state; the reference
  // is released in every state.
  if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
  pa_stream_unref(stream);
}

void PulseConnection::ContextUnref::operator()(pa_context* context) const {
  pa_context_disconnect(context);
  pa_context_unref(context);
}

PulseConnection::PulseConnection(const StreamIdentity& identity)
    : loop_(pa_mainloop_new()), properties_(pa_proplist_new()) {
  if (!loop_ || !properties_) throw SoundError("cannot start the sound server's client");
  // The names the mixer shows and remembers the streams by, and the desktop's name for the
  // program, by which the mixer finds its icon.
  pa_proplist_sets(properties_.get(), PA_PROP_APPLICATION_NAME, identity.name.c_str());
  pa_proplist_sets(properties_.get(), PA_PROP_APPLICATION_ID, identity.desktopId.c_str());
  pa_proplist_sets(properties_.get(), PA_PROP_APPLICATION_ICON_NAME, identity.desktopId.c_str());
  pa_proplist_sets(properties_.get(), PA_PROP_MEDIA_NAME, identity.name.c_str());
  // Installed before the context exists and before Connect, so every poll, the connect wait
  // included, watches the stop; the hook keeps this, and copying is deleted.
  pa_mainloop_set_poll_func(loop_.get(), &PulseConnection::PollWithStop, this);
  context_.reset(pa_context_new_with_proplist(pa_mainloop_get_api(loop_.get()),
                                              identity.name.c_str(), properties_.get()));
  if (!context_) throw SoundError("cannot start the sound server's client");
  Connect();
}

PulseConnection::~PulseConnection() = default;

void PulseConnection::Connect() {
  // NOAUTOSPAWN keeps the library from starting a server; a null server name leaves the choice of
  // server to the library's own lookup.
  if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    throw SoundServerUnreachable(std::string("no sound server: ") +
                                 pa_strerror(pa_context_errno(context_.get())));
  }
  bool ready = false;
  // A context that fails while connecting makes CheckHealthy throw SoundError, which becomes
  // SoundServerUnreachable. A server that connects but is not ready within 5 s stays a plain
  // SoundError.
  try {
    ready = RunUntil([&] { return pa_context_get_state(context_.get()) == PA_CONTEXT_READY; },
                     kConnectTime);
  } catch (const SoundError& error) {
    throw SoundServerUnreachable(error.what());
  }
  if (!ready) throw SoundError("the sound server does not answer");
}

PulseStreamHandle PulseConnection::NewStream(const pa_sample_spec& format,
                                             const pa_channel_map& map) {
  const char* name = pa_proplist_gets(properties_.get(), PA_PROP_MEDIA_NAME);
  PulseStreamHandle stream(
      pa_stream_new_with_proplist(context_.get(), name, &format, &map, properties_.get()));
  if (!stream) Fail("cannot make a stream");
  // Only one stream is watched at a time; a second NewStream replaces the first.
  Watch(stream.get());
  return stream;
}

void PulseConnection::AwaitReady(pa_stream* stream, const std::string& name) {
  if (!RunUntil([&] { return pa_stream_get_state(stream) == PA_STREAM_READY; }, kConnectTime)) {
    throw SoundError("the sound server does not open the " + name);
  }
}

// The main loop's poll, with the stop signal beside its descriptors; a poll woken by the stop
// alone tells the loop nothing happened.
int PulseConnection::PollWithStop(pollfd* descriptors, unsigned long count, int timeout,
                                  void* self) {
  auto& connection = *static_cast<PulseConnection*>(self);
  // With the stop ignored, the plain poll is used, because the raised eventfd stays readable and
  // would end every poll at once.
  if (!connection.pollStop_) return ::poll(descriptors, count, timeout);
  std::vector<pollfd>& polled = connection.polled_;
  polled.assign(descriptors, descriptors + count);
  polled.push_back(connection.stop_.Descriptor());
  const int ready = ::poll(polled.data(), polled.size(), timeout);
  if (ready <= 0) return ready;
  std::copy_n(polled.begin(), count, descriptors);
  // The stop's readiness is taken off the count. If a server descriptor and the stop are both
  // ready, poll gives 2 and the loop sees 1; with the stop alone it sees 0.
  return polled.back().revents != 0 ? ready - 1 : ready;
}

bool PulseConnection::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Health is checked before done(), so a failed connection raises even when the condition
    // already holds.
    CheckHealthy();
    if (done()) return true;
    if (!RunOnce(deadline)) return false;
  }
}

bool PulseConnection::RunOnce(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return false;
  // The wait is rounded up by one microsecond, so 999.4 µs left becomes 1000 and not 999. It is
  // capped at one second to fit the int timeout, and the deadline is checked again on the next
  // turn.
  const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 1;
  if (pa_mainloop_prepare(loop_.get(), static_cast<int>(std::min<long long>(wait, 1000000))) < 0 ||
      pa_mainloop_poll(loop_.get()) < 0 || pa_mainloop_dispatch(loop_.get()) < 0) {
    throw SoundError("the sound server's client failed");
  }
  return true;
}

bool PulseConnection::Await(pa_operation* operation, std::chrono::milliseconds limit) {
  if (operation == nullptr) Fail("cannot ask the sound server");
  bool done = false;
  try {
    done =
        RunUntil([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; }, limit);
  } catch (...) {
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
    throw;
  }
  if (!done) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return done;
}

void PulseConnection::CheckHealthy() const {
  // IS_GOOD also holds for the connecting and authorizing states, so these states do not cut the
  // connect wait short.
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()))) {
    Fail("the connection to the sound server failed");
  }
  if (watched_ != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(watched_))) {
    Fail("the sound server ended the stream");
  }
}

void PulseConnection::Fail(const std::string& what) const {
  throw SoundError(what + ": " + pa_strerror(pa_context_errno(context_.get())));
}
