#pragma once
// How render code reaches files: names resolve through the engine's search paths, bytes come
// from the engine's file utilities. Any thread.
#include <string>
#include <vector>

namespace engine {

// Full path of `name`, or "" when no such file exists.
std::string resolveResourcePath(const std::string& name);
// Bytes of the file at `fullPath`; empty when it cannot be read.
std::vector<unsigned char> readResourceFile(const std::string& fullPath);

}  // namespace engine
