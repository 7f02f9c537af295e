#pragma once
// JzUtils, the least of it the carousel needs, standing in until the toolkit's own lands: the
// idle timer, the tip step and the visitors' sound keys; the hand is not drawn.
#include <cctype>
#include <functional>
#include <string>
#include "engine/scene/Node.h"
#include "engine/base/Types.h"
class JzUtils : public engine::Node {
 public:
  static JzUtils* getInstance() {
    if (!s()) { s() = new JzUtils(); s()->init(); s()->scheduleUpdate(); }
    return s();
  }
  static void destory() { if (s()) { JzUtils* j = s(); s() = nullptr; j->removeFromParent(); j->release(); } }
  void update(float dt) override { if (tips) t += dt; if (t >= 3) { t = 0; if (cb) cb(); } }
  virtual void setIsTips(bool b) { tips = b; }
  virtual bool isTips() { return tips; }
  virtual void resetUnHandleTime() { t = 0; }
  virtual void startTips() { t = 3; }
  virtual void setGamTip(std::function<void()> f) { cb = std::move(f); }
  virtual bool equal(const std::string& x) { return x == step; }
  virtual void initHand(const std::string&) {}
  virtual void playHandleTipsAni(const engine::Vec2&, const engine::Vec2&, bool, float) {}
  virtual void stopHandleTips() {}
  virtual std::string getTipStep() { return step; }
  virtual void setTipStep(const std::string& x) { step = x; }
  static std::string getNpcSoundKey(const std::string& m, const std::string& k) {
    std::string n = m; if (!n.empty()) n[0] = static_cast<char>(std::toupper(n[0])); return n + ":" + k; }
 private:
  static JzUtils*& s() { static JzUtils* p = nullptr; return p; }
  float t = 0; bool tips = false; std::function<void()> cb; std::string step;
};
