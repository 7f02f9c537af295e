#include "engine/render/ResourceFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace engine {

std::string resolveResourcePath(const std::string& name) {
  if (name.empty()) return {};
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return name;
  return {};
}

std::vector<unsigned char> readResourceFile(const std::string& fullPath) {
  std::vector<unsigned char> bytes;
  if (fullPath.empty()) return bytes;
  FILE* f = std::fopen(fullPath.c_str(), "rb");
  if (!f) return bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

}  // namespace engine
