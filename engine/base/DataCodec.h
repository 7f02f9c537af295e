#pragma once
// Decoders for data embedded in text formats (tile-map layers, particle pictures): base64 and
// zlib/gzip inflation. Pure functions, any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes standard base64; whitespace is skipped. False on any other character outside the
// alphabet or on a length that cannot be base64.
bool base64Decode(const std::string& text, std::vector<uint8_t>* out);

// Inflates zlib- or gzip-wrapped data (told apart by the header). False on damaged or cut data,
// or when the result would exceed `maxSize` bytes (a guard against inflation bombs).
bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>* out, size_t maxSize = 64u << 20);

// True when the bytes start like gzip or zlib data.
bool looksCompressed(const uint8_t* data, size_t size);

}  // namespace engine
