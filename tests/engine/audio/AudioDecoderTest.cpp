/*
 * Feeds whole files from memory to AudioDecoder::decode and checks the Result. A success carries
 * pcm with its rate, channels and samples; a refusal has no pcm and says why in error. Good
 * fixtures must give their exact frame count and a plausible peak, and damaged ones a fitting
 * message.
 */
#include "engine/audio/AudioDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using engine::AudioDecoder;

namespace {

// A missing file gives an empty list, not an exception, so a lost fixture shows up as a decoding
// error in the test.
std::vector<unsigned char> readAsset(const std::string& name) {
  std::ifstream in(std::string(PARK_TEST_ASSETS "/audio/") + name, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AudioDecoder::Result decode(const std::vector<unsigned char>& bytes) {
  return AudioDecoder::decode(bytes.data(), bytes.size());
}

TEST(AudioDecoder, DecodesFixturesToTheirExactLengths) {
  struct Case {
    const char* file;
    int rate, channels;
    size_t frames;
  } cases[] = {
      {"tone_500ms.mp3", 32000, 1, 16000},
      {"tone_1200ms.mp3", 44100, 2, 52920},
      {"tone_250ms_22k.wav", 22050, 1, 5512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AudioDecoder::Result r = decode(readAsset(c.file));
    ASSERT_TRUE(r.pcm) << r.error;
    EXPECT_EQ(r.pcm->sampleRate, c.rate);
    EXPECT_EQ(r.pcm->channels, c.channels);
    EXPECT_EQ(r.pcm->frames(), c.frames);
    // The tones are at half scale: the decoded peak must be near 16383, not silence or clipping.
    int peak = 0;
    // Widening to int before abs matters, as -32768 has no positive counterpart in 16 bits.
    for (int16_t s : r.pcm->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 14000);
    EXPECT_LT(peak, 19000);
  }
}

TEST(AudioDecoder, RefusesWhatIsNotAudio) {
  std::vector<unsigned char> wavHeaderOnly = readAsset("tone_250ms_22k.wav");
  // A plain WAV header takes 44 bytes, so no sample is left behind it.
  wavHeaderOnly.resize(44);
  std::vector<unsigned char> wavLyingSize = readAsset("tone_250ms_22k.wav");
  wavLyingSize.resize(200);  // the data chunk claims far more than is there: decode what is
  std::vector<unsigned char> wavFloat = readAsset("tone_250ms_22k.wav");
  // The format tag sits at byte 20 of a plain header with its low byte first, so one byte changes
  // it.
  wavFloat[20] = 3;  // IEEE float format tag
  std::vector<unsigned char> riffOnly = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};

  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool ok;
    const char* fragment;
  } cases[] = {
      {"empty", {}, false, "empty file"},
      {"text", readAsset("not_audio.mp3"), false, "not an MP3"},
      {"truncated mp3", readAsset("truncated.mp3"), false, "not an MP3"},
      {"wav without data", wavHeaderOnly, false, "no audio frames"},
      {"wav cut short", wavLyingSize, true, ""},
      {"float wav", wavFloat, false, "not uncompressed PCM"},
      {"riff header only", riffOnly, false, "without a format chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioDecoder::Result r = decode(c.bytes);
    EXPECT_EQ(r.pcm != nullptr, c.ok) << r.error;
    // The row that succeeds has an empty fragment, which is found in any text, so only its pcm is
    // really checked.
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
  }
  // A null pointer is refused even when the size claims there are bytes.
  EXPECT_FALSE(AudioDecoder::decode(nullptr, 10).pcm);
}

}  // namespace
