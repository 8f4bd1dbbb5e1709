#include "platform/sound/StreamingSoundPlayer.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/sound/SoundError.h"
#include "platform/sound/SoundFile.h"

bool StreamingSoundPlayer::PlaySync(const std::string& path) {
  try {
    Play(path);
    lastFailure_.clear();
    return true;
  } catch (const std::exception& error) {
    return Fail(path, error.what());
  } catch (...) {
    return Fail(path, "unknown error");
  }
}

void StreamingSoundPlayer::Play(const std::string& path) {
  SoundFile file(path);
  const auto output = device_.Open(file.Format());
  Stream(file, *output);
  // A file that breaks off part-way still has its first part played out before it is reported.
  output->Drain();
  file.CheckReadWhole();
}

size_t StreamingSoundPlayer::ChunkFrames(const StreamFormat& format) {
  return std::max<size_t>(1, kChunkBytes / format.BytesPerFrame());
}

void StreamingSoundPlayer::Stream(SoundFile& file, AudioOutput& output) {
  const size_t chunkFrames = ChunkFrames(file.Format());
  std::vector<std::byte> chunk(chunkFrames * file.Format().BytesPerFrame());
  for (;;) {
    const size_t frames = file.Read(chunk.data(), chunkFrames);
    if (frames > 0) output.Write(chunk.data(), frames);
    if (frames < chunkFrames) return;
  }
}

bool StreamingSoundPlayer::Fail(const std::string& path, const std::string& reason) {
  lastFailure_ = "Cannot play \"" + path + "\": " + reason;
  std::cerr << lastFailure_ << '\n';
  return false;
}
