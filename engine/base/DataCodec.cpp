/*
 * Decodes base64 text and inflates zlib or gzip bytes. Both decoders clear the output first and
 * report failure by returning false; inflateData then leaves it empty, while base64Decode may
 * leave the bytes decoded so far. looksCompressed tests only the first two bytes, so a true result
 * does not prove the stream is whole.
 */
#include "engine/base/DataCodec.h"

#include <zlib.h>

namespace engine {

bool base64Decode(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  out->reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0, count = 0, padding = 0;
  for (char ch : text) {
    int v;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
    else if (ch == '+') v = 62;
    else if (ch == '/') v = 63;
    else if (ch == '=') {
      ++padding;
      ++count;
      continue;
    } else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
      continue;
    } else {
      return false;
    }
    if (padding) return false;  // data after padding
    // Only the lowest `bits` bits are still pending; older ones shift out of the top. "QQ" makes
    // 1040 in 12 bits, which yields the byte 65 and leaves 4 bits that are dropped.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    ++count;
    if (bits >= 8) {
      bits -= 8;
      out->push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  if (padding > 2) return false;
  // Unpadded input is accepted, but a lone sixth of a byte is not base64.
  return count % 4 != 1;
}

bool looksCompressed(const uint8_t* data, size_t size) {
  if (size < 2) return false;
  if (data[0] == 0x1F && data[1] == 0x8B) return true;                      // gzip
  // The low four bits name the deflate method, and the two bytes read as one number must divide by
  // 31: 0x789C is 30876, or 31 * 996.
  return (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;     // zlib
}

bool inflateData(const uint8_t* data, size_t size, std::vector<uint8_t>* out, size_t maxSize) {
  out->clear();
  if (!data || size == 0) return false;
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // +32: zlib or gzip header
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  uint8_t buffer[16384];
  int rc;
  do {
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    size_t produced = sizeof buffer - zs.avail_out;
    // Tested before the insert, so the output never grows past maxSize.
    if (out->size() + produced > maxSize) {
      rc = Z_MEM_ERROR;
      break;
    }
    out->insert(out->end(), buffer, buffer + produced);
    // Leaves rc at Z_OK, which counts as failure below.
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) break;  // cut short
  } while (rc != Z_STREAM_END);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) out->clear();
  return rc == Z_STREAM_END;
}

}  // namespace engine
