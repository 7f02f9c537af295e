#pragma once
// A plain engine node carrying ZKBase, for tests of the mixin alone: it hit-tests its
// content size, records every hook in `events` and every suffix swap in `swaps`.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "framework/touch/ZKBase.h"

namespace framework_tests {

class ZKTestNode : public engine::Node, public ZKBase {
 public:
  // Autoreleased, at `position` with anchor (0, 0).
  static ZKTestNode* create(const engine::Size& size, const engine::Vec2& position = engine::Vec2()) {
    auto* node = new ZKTestNode();
    node->init();
    node->setContentSize(size);
    node->setPosition(position);
    node->autorelease();
    return node;
  }

  // Sets every callback to record its name (the asking ones answer `answer`).
  void recordAll(bool answer = true) {
    setOnTouchAble([this, answer](engine::Node*, ZKTouchEvent*) {
      events.push_back("touchAble");
      return answer;
    });
    setOnClick([this](engine::Node*, ZKTouchEvent*) { events.push_back("click"); });
    setOnWillMoveTo([this, answer](engine::Node*, ZKTouchEvent*) {
      events.push_back("willMoveTo");
      return answer;
    });
    setOnMoving([this](engine::Node*, ZKTouchEvent*) { events.push_back("moving"); });
    setOnMoveEnded([this](engine::Node*, ZKTouchEvent*) { events.push_back("moveEnded"); });
    setOnTouchEnded([this](engine::Node*, ZKTouchEvent*) { events.push_back("touchEnded"); });
    setOnTouchCancelled([this](engine::Node*, ZKTouchEvent*) { events.push_back("touchCancelled"); });
  }

  // Events without consecutive repeats of "willMoveTo"/"moving".
  std::vector<std::string> compactEvents() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      bool repeat = !out.empty() && (e == "willMoveTo" || e == "moving") &&
                    (out.back() == "willMoveTo" || out.back() == "moving");
      if (!repeat) out.push_back(e);
    }
    return out;
  }

  void onEnter() override {
    doOnEnter();
    engine::Node::onEnter();
  }
  void onExit() override {
    doOnExit();
    engine::Node::onExit();
  }

  void loadSpriteTexture(bool) override {}
  void unloadSpriteTexture() override {}
  engine::Size getContentScaleSize() override { return _contentSize; }
  engine::Rect getContentRectInWorld() override {
    return getNodeToWorldAffineTransform().applyToRect(getContentRectInNode());
  }
  engine::Rect getContentRectInNode() override { return engine::Rect(0, 0, _contentSize.width, _contentSize.height); }
  ZKBase* clone(bool, bool) override { return nullptr; }
  void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& tail, bool) override {
    swaps.push_back("+" + suffix + tail);
  }
  void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool) override { swaps.push_back("-" + suffix); }

  // Touch state for assertions.
  bool isInTouch() const { return inTouch; }
  bool isTwoFingerActive() const { return twoFingerActive; }

  std::vector<std::string> events;
  std::vector<std::string> swaps;

 protected:
  ZKTestNode() : ZKBase(this) {}
};

}  // namespace framework_tests
