#pragma once
// Programs by name: the engine's built-ins (GLProgram::SHADER_NAME_*) made on first use, and
// programs the game adds. The cache retains what it holds. Main thread only, with a GL context.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class GLProgram;

class GLProgramCache {
 public:
  static GLProgramCache* getInstance();
  // Releases every program and shared program state (tests; a lost GL context).
  static void destroyInstance();

  // Borrowed; null when the name is neither added nor built in.
  GLProgram* getGLProgram(std::string_view key);
  // Retains `program` under `key`, releasing a program previously there.
  void addGLProgram(GLProgram* program, const std::string& key);
  // Builds every built-in program now (otherwise each is built on first use).
  void loadDefaultGLPrograms();

 private:
  GLProgramCache() = default;
  ~GLProgramCache();
  GLProgram* buildBuiltin(std::string_view key);

  // Looked up by view: every sprite asks by a built-in's name, which is no short string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, GLProgram*, NameHash, std::equal_to<>> _programs;
  // The last two programs found, by the map's own keys: sprites and labels ask for two
  // built-ins over and over, and a short compare is cheaper than hashing their long names.
  struct Recent {
    std::string_view name;
    GLProgram* program = nullptr;
  };
  Recent _recent[2];
};

}  // namespace engine
