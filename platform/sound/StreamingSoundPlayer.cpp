#include "platform/sound/StreamingSoundPlayer.h"

#include <algorithm>
#include <vector>

#include "platform/sound/SoundError.h"
#include "platform/sound/SoundFile.h"

bool StreamingSoundPlayer::PlaySync(const std::string& path, std::stop_token stop) {
  try {
    Play(path, stop);
    lastFailure_.clear();
    return true;
  } catch (const std::exception& error) {
    return Fail(path, error.what());
  } catch (...) {
    return Fail(path, "unknown error");
  }
}

void StreamingSoundPlayer::Play(const std::string& path, const std::stop_token& stop) {
  if (stop.stop_requested()) return;
  SoundFile file(path);
  const auto output = device_.Open(file.Format());
  // Goes before the output, and its end waits for a stop running on another thread: the output
  // is never stopped once it is gone.
  std::stop_callback cutOff(stop, [&output] { output->Stop(); });
  Stream(file, *output, stop);
  if (stop.stop_requested()) return;
  // A file that breaks off part-way still has its first part played out before it is reported.
  output->Drain();
  if (stop.stop_requested()) return;
  file.CheckReadWhole();
}

size_t StreamingSoundPlayer::ChunkFrames(const StreamFormat& format) {
  return std::max<size_t>(1, kChunkBytes / format.BytesPerFrame());
}

void StreamingSoundPlayer::Stream(SoundFile& file, AudioOutput& output,
                                  const std::stop_token& stop) {
  const size_t chunkFrames = ChunkFrames(file.Format());
  std::vector<std::byte> chunk(chunkFrames * file.Format().BytesPerFrame());
  while (!stop.stop_requested()) {
    const size_t frames = file.Read(chunk.data(), chunkFrames);
    if (frames > 0) output.Write(chunk.data(), frames);
    if (frames < chunkFrames) return;
  }
}

bool StreamingSoundPlayer::Fail(const std::string& path, const std::string& reason) {
  lastFailure_ = "cannot play \"" + path + "\": " + reason;
  return false;
}
