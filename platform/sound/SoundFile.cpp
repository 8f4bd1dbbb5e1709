/*
 * Opens a WAV file in a fixed order: the path must name a regular file, WavLayout compares the
 * file's declared layout with its size to count missing data bytes, and only then does libsndfile
 * decode it. The sample type of the decoded frames follows the source subtype. Read decodes frames
 * in that type and counts them. CheckReadWhole, called once reading is done, turns a decoding
 * error, an early end of data or missing bytes into a SoundError.
 */
#include "platform/sound/SoundFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/sound/SoundError.h"
#include "platform/sound/WavLayout.h"

namespace {

uint64_t SizeOfRegularFile(const std::string& path) {
  if (path.empty()) throw SoundError("no file name given");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw SoundError(std::strerror(errno));
  // A folder or a pipe would not fail to open but would never yield a sound (or block).
  if (!S_ISREG(st.st_mode)) throw SoundError("not a file");
  return static_cast<uint64_t>(st.st_size);
}

WavLayout ReadLayout(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SoundError("the file cannot be read");
  return WavLayout::Read(in);
}

SampleType SampleTypeFor(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
      return SampleType::Int32;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
      return SampleType::Float32;
    default:
      // 8 and 16-bit PCM, mu-law, A-law, the ADPCM codecs and GSM all decode to 16 bits or fewer.
      return SampleType::Int16;
  }
}

bool IsWav(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
}

}  // namespace

SoundFile::SoundFile(const std::string& path) {
  const uint64_t fileSize = SizeOfRegularFile(path);
  // The shortfall is only stored here, so a truncated file still opens and is reported by
  // CheckReadWhole after its frames have been read.
  missingDataBytes_ = ReadLayout(path).MissingDataBytes(fileSize);
  SF_INFO info{};
  file_.reset(sf_open(path.c_str(), SFM_READ, &info));
  if (!file_) throw SoundError(std::string("the file cannot be decoded: ") + sf_strerror(nullptr));
  if (!IsWav(info.format)) throw SoundError("not a WAV file");
  // A declared frame count of zero or less is refused, so frames_ is always positive once
  // construction succeeds.
  if (info.frames <= 0) throw SoundError("the WAV file holds no sound");
  format_ =
      StreamFormat{SampleTypeFor(info.format & SF_FORMAT_SUBMASK), info.channels, info.samplerate};
  frames_ = info.frames;
}

size_t SoundFile::Read(void* buffer, size_t count) {
  const auto wanted = static_cast<sf_count_t>(count);
  sf_count_t got = 0;
  switch (format_.sampleType) {
    case SampleType::Int16:
      got = sf_readf_short(file_.get(), static_cast<short*>(buffer), wanted);
      break;
    case SampleType::Int32:
      got = sf_readf_int(file_.get(), static_cast<int*>(buffer), wanted);
      break;
    case SampleType::Float32:
      got = sf_readf_float(file_.get(), static_cast<float*>(buffer), wanted);
      break;
  }
  // A negative count is taken as no frames; the failure then shows through sf_error in
  // CheckReadWhole.
  if (got < 0) got = 0;
  framesRead_ += got;
  return static_cast<size_t>(got);
}

void SoundFile::CheckReadWhole() const {
  const std::string progress =
      " after " + std::to_string(framesRead_) + " of " + std::to_string(frames_) + " frames";
  if (sf_error(file_.get()) != SF_ERR_NO_ERROR) {
    throw SoundError("decoding failed" + progress + ": " + sf_strerror(file_.get()));
  }
  // For a file declaring 48000 frames of which 30000 decode, this reads "the sound data ended
  // after 30000 of 48000 frames".
  if (framesRead_ < frames_) throw SoundError("the sound data ended" + progress);
  if (missingDataBytes_ > 0) {
    throw SoundError("the file is cut short: " + std::to_string(missingDataBytes_) +
                     " bytes of its sound data are missing");
  }
}
