#pragma once
// Sprite frames by name, read from texture-atlas property lists (formats 0 to 3: the "frames"
// dictionary and the "metadata" dictionary with "format" and "textureFileName"). The atlas
// picture is "textureFileName" (or, without one, the list's own name with ".png") next to the
// list. The cache retains its frames; a later frame of the same name replaces an earlier one.
// A missing or malformed list adds nothing and logs one line. Main thread only.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();
  // Releases every frame (tests; the end of a run).
  static void destroyInstance();

  // Each returns true when the list was read (or had been read before) and its picture found.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
  bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

  // Retains `frame` under `name`.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // Borrowed; null (with a log line) for an unknown name.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  // Null without a log line.
  SpriteFrame* findSpriteFrame(const std::string& name) const;

  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFramesFromTexture(Texture2D* texture);
  // Drops the frames nothing else holds.
  void removeUnusedSpriteFrames();
  void removeSpriteFrames();
  size_t getSpriteFrameCount() const { return _frames.size(); }

 private:
  SpriteFrameCache() = default;
  ~SpriteFrameCache();
  bool addFrames(const std::string& plistFull, const ValueMap& dict, Texture2D* texture);
  bool readList(const std::string& plist, std::string* fullPath, ValueMap* dict) const;

  std::unordered_map<std::string, SpriteFrame*> _frames;
  // Frame names each list added, by the list's full path.
  std::unordered_map<std::string, std::vector<std::string>> _framesOfFile;
  std::unordered_map<std::string, std::string> _aliases;
};

}  // namespace engine
