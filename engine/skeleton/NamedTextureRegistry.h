#pragma once
// Textures registered under a name, looked up before the texture cache whenever an atlas page
// gets its texture, so that an atlas made in memory can name a texture that has no file.
// add and remove retain and release: main thread only. contains may be asked from any thread.
#include <string>

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

class NamedTextureRegistry {
 public:
  // Retains `texture` under `name`, replacing (and releasing) an earlier one. Null removes.
  static void add(const std::string& name, Texture2D* texture);
  // Borrowed; null when nothing is registered under the name. Main thread.
  static Texture2D* find(const std::string& name);
  static bool contains(const std::string& name);
  static void remove(const std::string& name);
  // Releases everything (tests; the end of a run).
  static void clear();
};

}  // namespace engine::skeleton
