#pragma once
// A sprite-frame animation: frames with delay units, the seconds one unit lasts, how many times
// it plays (its loops) and whether the sprite gets its original frame back when it ends.
// Duration of one loop = total delay units x delay per unit. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class AnimationFrame;
class SpriteFrame;
class Texture2D;

class Animation : public Ref {
 public:
  // Each autoreleased. Sprite frames get one delay unit each; null frames are skipped.
  static Animation* create();
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                           unsigned loops = 1);
  static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);
  ~Animation() override;
  // A copy with the same (shared) frames and settings; autoreleased.
  Animation* clone() const;

  // Appends a frame of one delay unit.
  void addSpriteFrame(SpriteFrame* frame);
  // Appends the whole picture of a file as a frame; false (with the cache's log line) when it cannot be loaded.
  bool addSpriteFrameWithFile(const std::string& filename);
  void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

  // Borrowed; retained by the animation.
  const std::vector<AnimationFrame*>& getFrames() const { return _frames; }
  void setFrames(const std::vector<AnimationFrame*>& frames);
  float getTotalDelayUnits() const { return _totalDelayUnits; }
  float getDelayPerUnit() const { return _delayPerUnit; }
  void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
  // One loop, in seconds.
  float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
  unsigned getLoops() const { return _loops; }
  void setLoops(unsigned loops) { _loops = loops; }
  bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
  void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

 private:
  Animation() = default;
  void append(AnimationFrame* frame);

  std::vector<AnimationFrame*> _frames;  // retained
  float _totalDelayUnits = 0;
  float _delayPerUnit = 0;
  unsigned _loops = 1;
  bool _restoreOriginalFrame = false;
};

}  // namespace engine
