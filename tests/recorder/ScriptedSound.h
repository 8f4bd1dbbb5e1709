#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/RecordingSound.h"
#include "platform/sound/SoundError.h"

// What a scripted input sends: its samples, then silence for as long as it is read, or, with
// holdAfterScript, nothing more until it is stopped; or a failure once failAfter frames are out.
struct InputScript {
  int rate = 8000;
  std::vector<int16_t> samples;
  bool holdAfterScript = false;
  size_t failAfter = SIZE_MAX;
};

class ScriptedInput : public SoundInput {
 public:
  explicit ScriptedInput(InputScript script) : script_(std::move(script)) {}

  int Rate() const override { return script_.rate; }
  size_t Read(int16_t* frames, size_t count) override;
  void Stop() override;

 private:
  InputScript script_;
  size_t sent_ = 0;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
};

// Plays into a buffer, as fast as it is fed.
class RecordingOutput : public AudioOutput {
 public:
  explicit RecordingOutput(std::vector<int16_t>& played) : played_(played) {}
  void Write(const void* frames, size_t count) override {
    const auto* samples = static_cast<const int16_t*>(frames);
    played_.insert(played_.end(), samples, samples + count);
  }
  void Drain() override {}
  void Stop() override {}

 private:
  std::vector<int16_t>& played_;
};

// The sound system of a test: its inputs send what the script says, its outputs record what they
// are given, and every input and output asked for is noted.
class ScriptedSound : public RecordingSound {
 public:
  std::vector<InputSource> Inputs() override { return inputs; }
  std::unique_ptr<SoundInput> OpenInput(const std::string& name) override {
    openedInputs.push_back(name);
    if (inputFailure.size() > 0) throw SoundError(inputFailure);
    return std::make_unique<ScriptedInput>(script);
  }
  std::string DefaultOutput() override { return defaultOutput; }
  std::unique_ptr<AudioOutput> OpenOutput(const std::string& name, const StreamFormat&) override {
    openedOutputs.push_back(name);
    return std::make_unique<RecordingOutput>(played);
  }

  std::vector<InputSource> inputs;
  InputScript script;
  std::string inputFailure;
  std::string defaultOutput = "speakers";
  std::vector<std::string> openedInputs;
  std::vector<std::string> openedOutputs;
  std::vector<int16_t> played;
};
