#pragma once
// Turns a whole sound file held in memory into PCM: MP3 through libmpg123 (gapless,
// so encoder padding is trimmed) and uncompressed PCM WAV (8 or 16 bit, mono or stereo).
// Any thread: every call uses its own decoder handle. Logs nothing; the caller does.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/PcmData.h"

namespace engine {

class AudioDecoder {
 public:
  struct Result {
    std::shared_ptr<const PcmData> pcm;  // null on failure
    std::string error;                   // why it failed, for the caller's log line
  };

  // Decodes the file's bytes; an empty file, one with no audio frames, or one in another
  // format fails with a reason.
  static Result decode(const unsigned char* data, size_t size);
};

}  // namespace engine
