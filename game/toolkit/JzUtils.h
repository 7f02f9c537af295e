#pragma once
// JzUtils: the scene utility node (placeholder with the part of its interface the ferris
// wheel needs, until the toolkit's own lands).
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class JzUtils : public engine::Node {
 public:
  static JzUtils* getInstance();
  static void destory();

  void setGamTip(std::function<void()> callback) { tip = std::move(callback); }
  void setIsTips(bool on) { tips = on; }
  bool isTips() const { return tips; }
  void resetUnHandleTime() { idle = 0; }
  void startTips() { idle = 3.0f; }
  void setTipStep(const std::string& name) { step = name; }
  bool equal(const std::string& name) const { return step == name; }
  void update(float dt) override;

  static std::string getNpcSoundKey(const std::string& name, const std::string& key);
  static float getRelativityTime(const engine::Vec2& from, const engine::Vec2& to, float speed);

 private:
  std::function<void()> tip;
  bool tips = false;
  float idle = 0;
  std::string step;
};
