/*
 * Decodes a whole sound file from memory into interleaved 16-bit samples. The first bytes choose
 * the path: RIFF/WAVE data goes through a hand-written chunk walk, everything else to libmpg123.
 * Both paths fill a fresh PcmData and hand it over only when it holds at least one frame of mono
 * or stereo sound; otherwise the result carries a null pointer and a reason. The only state shared
 * between calls is the one-time start of the MP3 library.
 */
#include "engine/audio/AudioDecoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

namespace engine {
namespace {

// Built byte by byte, so neither alignment nor the host's byte order matters. Each byte is widened
// before its shift, because a top byte of 0x80 or more would not fit a signed int.
uint32_t readLe32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t readLe16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

AudioDecoder::Result failure(std::string why) { return {nullptr, std::move(why)}; }

// The four size bytes between the two tags are not looked at, so a wrong total length does not
// reject the file.
bool isWav(const unsigned char* data, size_t size) {
  return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

AudioDecoder::Result decodeWav(const unsigned char* data, size_t size) {
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  const unsigned char* pcm = nullptr;
  size_t pcmBytes = 0;
  // Chunks are walked with bounds checks: a damaged size field must not read past the end.
  size_t pos = 12;
  while (pos + 8 <= size) {
    const unsigned char* chunk = data + pos;
    size_t chunkSize = readLe32(chunk + 4);
    size_t body = pos + 8;
    // Cannot wrap below zero: the loop condition guarantees that the 8 header bytes fit.
    size_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || available < 16) return failure("damaged WAV format chunk");
      uint16_t tag = readLe16(chunk + 8);
      channels = readLe16(chunk + 10);
      // A rate too large for int turns negative here and fails the range check after the loop.
      rate = static_cast<int>(readLe32(chunk + 12));
      bits = readLe16(chunk + 22);
      // 0xFFFE is the extensible form; its sub-format's first two bytes carry the real tag.
      if (tag == 0xFFFE && chunkSize >= 40 && available >= 40) tag = readLe16(chunk + 8 + 24);
      if (tag != 1) return failure("WAV is not uncompressed PCM");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = data + body;
      // A cut-off file plays what is there: a header claiming 1000 bytes with 600 left gives 600.
      // The walk ends at this chunk, so the format chunk has to come before it.
      pcmBytes = chunkSize < available ? chunkSize : available;
      break;
    }
    if (chunkSize > available) break;
    // Chunks start on even offsets, so an odd size is followed by a pad byte: a 5-byte body at 20
    // puts the next header at 26.
    pos = body + chunkSize + (chunkSize & 1);
  }
  if (!haveFormat) return failure("WAV without a format chunk");
  if (channels < 1 || channels > 2) return failure("WAV must be mono or stereo");
  if (rate < 1000 || rate > 192000) return failure("WAV sample rate out of range");
  if (bits != 8 && bits != 16) return failure("WAV must be 8 or 16 bit");
  // The channel and bit checks above keep this from being zero. Integer division then drops a
  // partial last frame: 10 bytes of 16-bit stereo are 2 frames of 4 bytes.
  size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
  size_t frames = pcm ? pcmBytes / frameBytes : 0;
  if (frames == 0) return failure("no audio frames");

  auto out = std::make_shared<PcmData>();
  out->sampleRate = rate;
  out->channels = channels;
  out->samples.resize(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < out->samples.size(); ++i) {
    if (bits == 16) {
      out->samples[i] = static_cast<int16_t>(readLe16(pcm + 2 * i));
    } else {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      out->samples[i] = static_cast<int16_t>((static_cast<int>(pcm[i]) - 128) << 8);
    }
  }
  return {std::move(out), {}};
}

// Frees the decoder on every return path of decodeMp3. Do not copy it: both copies would delete
// the same handle.
struct Mpg123Handle {
  mpg123_handle* handle = nullptr;
  ~Mpg123Handle() {
    if (handle) mpg123_delete(handle);
  }
};

AudioDecoder::Result decodeMp3(const unsigned char* data, size_t size) {
  // The library is started once for all threads. The result is kept, so after a failed start every
  // later MP3 decode fails too.
  static std::once_flag initOnce;
  static int initResult = MPG123_OK;
  std::call_once(initOnce, [] { initResult = mpg123_init(); });
  if (initResult != MPG123_OK) return failure("the MP3 decoder did not start");

  int err = MPG123_OK;
  Mpg123Handle mh{mpg123_new(nullptr, &err)};
  if (!mh.handle) return failure(std::string("the MP3 decoder did not start: ") + mpg123_plain_strerror(err));
  mpg123_param(mh.handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  // One output encoding keeps the mixer simple: 16-bit at the stream's own rate.
  mpg123_format_none(mh.handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  // With all formats cleared above, only what is enabled here can come out, which is why the copy
  // loop may treat the bytes as 16-bit samples.
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

  if (mpg123_open_feed(mh.handle) != MPG123_OK || mpg123_feed(mh.handle, data, size) != MPG123_OK)
    return failure(std::string("MP3 decoder: ") + mpg123_strerror(mh.handle));

  auto out = std::make_shared<PcmData>();
  unsigned char buffer[32768];
  for (;;) {
    size_t done = 0;
    int r = mpg123_read(mh.handle, buffer, sizeof buffer, &done);
    if (r == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh.handle, &rate, &channels, &encoding);
      // A repeated announcement of the same format is accepted. A real change is refused, since
      // PcmData has one rate and one channel count for all its samples.
      if (out->channels != 0 && (out->channels != channels || out->sampleRate != rate))
        return failure("MP3 changes its format mid-stream");
      out->sampleRate = static_cast<int>(rate);
      out->channels = channels;
    }
    if (done > 0 && out->channels > 0) {
      size_t old = out->samples.size();
      out->samples.resize(old + done / sizeof(int16_t));
      std::memcpy(out->samples.data() + old, buffer, (done / sizeof(int16_t)) * sizeof(int16_t));
    }
    // The whole file was fed in one go, so a request for more input means it is used up: a normal
    // end here.
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
      // A damaged tail after good frames still plays what came before it.
      if (out->frames() > 0) break;
      return failure(std::string("not an MP3 stream: ") + mpg123_strerror(mh.handle));
    }
  }
  if (out->channels < 1 || out->channels > 2 || out->sampleRate <= 0 || out->frames() == 0)
    return failure("not an MP3 stream (no audio frames)");
  // Cuts off samples that do not make up a whole frame.
  out->samples.resize(out->frames() * static_cast<size_t>(out->channels));
  return {std::move(out), {}};
}

}  // namespace

// Data without the WAV signature is tried as MP3, so an unknown format is reported in terms of an
// MP3 failure.
AudioDecoder::Result AudioDecoder::decode(const unsigned char* data, size_t size) {
  if (!data || size == 0) return failure("empty file");
  if (isWav(data, size)) return decodeWav(data, size);
  return decodeMp3(data, size);
}

}  // namespace engine
