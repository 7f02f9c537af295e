/*
 * Manages one utility node per scene, and gives that node an idle timer, a hint hand and a
 * falling-goods animation. sceneCreated sets the current instance aside, the next getInstance
 * builds a fresh one, and destory picks which instance to drop, so an old scene can be torn down
 * after its successor has started. The registry holds one reference to each instance in addition
 * to the parent's. Callbacks may destroy the instance, so the timers hold a reference to it while
 * they run. The static functions at the end need no instance.
 */
#include "game/toolkit/JzUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// The instances the registry knows, each holding one reference of the registry.
struct Registry {
  JzUtils* current = nullptr;       // the one getInstance hands out
  std::vector<JzUtils*> earlier;    // set aside for the scenes built before, oldest first
};

Registry& registry() {
  static Registry r;
  return r;
}

// Whether a node above `node` is being destroyed right now (its count has reached 0: the
// call comes from that node's destructor).
bool insideDyingNode(const Node* node) {
  for (const Node* p = node->getParent(); p; p = p->getParent())
    if (p->getReferenceCount() == 0) return true;
  return false;
}

// Drops the registry's reference of `instance` after detaching it from its parent.
void destroyInstance(JzUtils* instance) {
  Registry& r = registry();
  // The registry forgets the instance before anything is released, so code run by the removal
  // cannot be handed a dying node. The pointer must not be used after this function.
  if (r.current == instance) r.current = nullptr;
  r.earlier.erase(std::remove(r.earlier.begin(), r.earlier.end(), instance), r.earlier.end());
  if (instance->getParent()) instance->removeFromParentAndCleanup(true);
  instance->release();
}

float distance(const Vec2& a, const Vec2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

// --- Instance ---

JzUtils* JzUtils::getInstance() {
  Registry& r = registry();
  // An instance whose scene died without destory has lost its parent: it belongs to no one.
  if (r.current && r.current->everParented && !r.current->getParent()) destroyInstance(r.current);
  if (!r.current) {
    // The reference from `new` becomes the registry's own, so the instance is not autoreleased.
    auto* instance = new JzUtils();
    if (!instance->init()) {
      delete instance;
      logLine("JzUtils::getInstance", "the node cannot be initialised");
      return nullptr;
    }
    r.current = instance;
  }
  return r.current;
}

void JzUtils::destory() {
  Registry& r = registry();
  // Instances of destroyed scenes that never called destory.
  std::vector<JzUtils*> orphans;
  for (JzUtils* e : r.earlier)
    if (e->everParented && !e->getParent()) orphans.push_back(e);
  // Collected first and destroyed afterwards, because destroyInstance erases from r.earlier and
  // would invalidate the loop above.
  for (JzUtils* o : orphans) destroyInstance(o);

  // With A and B set aside and C current, a call from the destructor of B's scene drops B, a call
  // from elsewhere drops A, and C goes only when its own scene is dying or nothing is set aside.
  // With no instances the call does nothing.
  JzUtils* victim = nullptr;
  // 1. The instance inside the scene whose destructor is calling.
  for (JzUtils* e : r.earlier)
    if (insideDyingNode(e)) victim = e;
  if (!victim && r.current && insideDyingNode(r.current)) victim = r.current;
  // 2. The oldest instance set aside for an earlier scene.
  if (!victim && !r.earlier.empty()) victim = r.earlier.front();
  // 3. The instance handed out.
  if (!victim) victim = r.current;
  if (victim) destroyInstance(victim);
}

// Must run before the new scene calls getInstance, or both scenes would share one node. With A
// current, this moves A to `earlier`; getInstance then creates B, and the old scene's destory
// removes A while B stays.
void JzUtils::sceneCreated() {
  Registry& r = registry();
  if (!r.current) return;
  JzUtils* previous = r.current;
  if (previous->everParented && !previous->getParent()) {
    destroyInstance(previous);
    return;
  }
  r.current = nullptr;
  r.earlier.push_back(previous);
}

void JzUtils::resetForTests() {
  Registry& r = registry();
  std::vector<JzUtils*> all = r.earlier;
  if (r.current) all.push_back(r.current);
  // The registry is emptied before the releases because each destructor edits it; the loop runs
  // over the copy. Instances that still have a parent are not detached here.
  r.current = nullptr;
  r.earlier.clear();
  for (JzUtils* instance : all) instance->release();
}

size_t JzUtils::instanceCountForTests() {
  const Registry& r = registry();
  return r.earlier.size() + (r.current ? 1 : 0);
}

JzUtils::~JzUtils() {
  // Destroyed by another road than destory: forget it.
  Registry& r = registry();
  if (r.current == this) r.current = nullptr;
  r.earlier.erase(std::remove(r.earlier.begin(), r.earlier.end(), this), r.earlier.end());
}

// --- Node ---

bool JzUtils::init() {
  if (!Node::init()) return false;
  scheduleUpdate();
  return true;
}

void JzUtils::update(float dt) { gameTips(dt); }

// Records that the node has been attached at least once, and detaching does not reset it. This
// separates a new instance not yet added to a scene from one whose scene has gone.
void JzUtils::setParent(Node* parent) {
  Node::setParent(parent);
  if (parent) everParented = true;
}

// --- Idle timer ---

void JzUtils::gameTips(float dt) {
  if (tipsOn) unhandledTime += dt;
  // The limit is tested even while tips are off, so a time that has already reached it still
  // fires. The reset comes before the tip, so whatever the tip does to the timer survives.
  if (unhandledTime >= kTipSeconds) {
    resetUnHandleTime();
    if (gameTip) {
      RefPtr<Node> keep(this);  // the tip may destroy the instance
      // The copy keeps the running function alive if the tip installs another one.
      std::function<void()> tip = gameTip;
      tip();
    }
  }
}

// --- Hint hand ---

void JzUtils::initHand(const std::string& file) {
  if (hand) {
    hand->removeFromParentAndCleanup(true);
    // Cleared at once because the hand is owned as a child; if the load below fails, the play
    // functions find null and only log.
    hand = nullptr;
  }
  ZKSprite* sprite = ZKSprite::create(file, true);
  if (!sprite) {
    logLine("JzUtils::initHand", "cannot load " + file);
    return;
  }
  // The anchor is the top left corner, so that corner of the picture lands on the points given to
  // the animations.
  sprite->setAnchorPoint(Vec2(0, 1));
  sprite->setPosition(Vec2(0, 0));
  sprite->setVisible(false);
  addChild(sprite, kHandZOrder);
  hand = sprite;
}

void JzUtils::playHandleTipsAni(const Vec2& from, const Vec2& to, bool repeat, float delay) {
  if (!hand) {
    logLine("JzUtils::playHandleTipsAni", "no hand (initHand first)");
    return;
  }
  // Ends any earlier animation, which would otherwise move the same sprite at the same time.
  stopHandleTips();
  using namespace engine;
  // The hand is placed and made transparent before it is shown, so it never flashes at its old
  // position. A round lasts 0.2 + 1.0 + 0.2 + 3.0 = 4.4 seconds.
  Sequence* round = Sequence::create(Place::create(from), FadeOut::create(0), Show::create(), FadeIn::create(0.2f),
                                     MoveTo::create(1.0f, to), FadeOut::create(0.2f), Hide::create(),
                                     DelayTime::create(3.0f), nullptr);
  ActionInterval* play = repeat ? static_cast<ActionInterval*>(RepeatForever::create(round)) : round;
  if (delay == 0) {
    hand->runAction(play);
    return;
  }
  // The action waits outside any running sequence until the delay ends, so this reference keeps it
  // alive. An endless repeat is started by a call because it never finishes as a step of a
  // sequence.
  RefPtr<ActionInterval> later(play);
  ZKSprite* target = hand;
  hand->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([target, later] {
                                     target->runAction(later.get());
                                   }),
                                   nullptr));
}

// Unlike playHandleTipsAni, the hand fades in once and then glides back and forth, 2 seconds a
// lap, staying visible until stopHandleTips.
void JzUtils::playHandleTipsAniEx(const Vec2& from, const Vec2& to) {
  if (!hand) {
    logLine("JzUtils::playHandleTipsAniEx", "no hand (initHand first)");
    return;
  }
  stopHandleTips();
  using namespace engine;
  hand->setPosition(from);
  hand->setOpacity(0);
  hand->setVisible(true);
  RefPtr<ActionInterval> glide(
      RepeatForever::create(Sequence::create(MoveTo::create(1.0f, to), MoveTo::create(1.0f, from), nullptr)));
  ZKSprite* target = hand;
  hand->runAction(Sequence::create(FadeIn::create(0.2f), CallFunc::create([target, glide] {
                                     target->runAction(glide.get());
                                   }),
                                   nullptr));
}

void JzUtils::stopHandleTips() {
  if (!hand) {
    logLine("JzUtils::stopHandleTips", "no hand (initHand first)");
    return;
  }
  // This also cancels a start that is still waiting for its delay, since the wait is itself an
  // action of the hand. Opacity is left as it is; both play functions set it themselves.
  hand->stopAllActions();
  hand->setPosition(Vec2(0, 0));
  hand->setVisible(false);
}

// --- Goods ---

float JzUtils::dropGoods(std::vector<Node*>& goods, std::function<void()> onStart, std::function<void()> onEachLanded,
                         std::function<void()> onAllLanded, float delay) {
  using namespace engine;
  float longest = 0;
  for (Node* node : goods) {
    auto* good = dynamic_cast<ZKSprite*>(node);
    if (!good) {
      logLine("JzUtils::dropGoods", node ? "a good is no ZKSprite" : "a null good");
      // On this return neither onStart nor onAllLanded is called, though goods earlier in the list
      // already have their actions running.
      return -1;
    }
    // Based on the saved position, not the present one, so repeated drops do not drift.
    const Vec2 landing = good->getSavedPosition() +
                         Vec2(static_cast<float>(ZKUtils::randomInt(10)), static_cast<float>(ZKUtils::randomInt(20)));
    // The 0.1 to 0.4 s wait of ZKActionDelayTimeRandom, drawn once here so that the final
    // call really comes after the last landing.
    const float wait = 0.1f + static_cast<float>(ZKUtils::randomInt(3000)) / 10000.0f;
    good->runAction(Sequence::create(Show::create(), DelayTime::create(delay), DelayTime::create(wait),
                                     MoveTo::create(0.3f, landing), CallFunc::create(onEachLanded),
                                     MoveTo::create(0.1f, landing + Vec2(0, 20)), MoveTo::create(0.1f, landing),
                                     nullptr));
    good->setRotation(good->getSavedRotation());
    // The 0.5 is the fall of 0.3 plus the bounce of 0.1 up and 0.1 down. With delay 1 and wait
    // 0.25 the good rests at 1.75, and if it is the last, the total is 1.95.
    longest = std::max(longest, delay + wait + 0.5f);
  }
  const float total = longest + 0.2f;
  // An empty list still gets here: the total is then 0.2 and both callbacks are used.
  scheduleOnce(
      [this, onAllLanded](float) {
        RefPtr<Node> keep(this);  // the call may destroy the instance
        if (onAllLanded) onAllLanded();
      },
      total, kDropGoodsEndKey);
  if (onStart) onStart();
  return total;
}

// --- Static geometry and other functions ---

Vec2 JzUtils::getNodePointInWorld(Node* node) {
  if (!node) return Vec2();
  Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The inverse of getNodePointInWorld: the result is in the space that the node's setPosition
// expects.
Vec2 JzUtils::getPointInNodeParent(Node* node, const Vec2& world) {
  if (!node) return world;
  Node* parent = node->getParent();
  return parent ? parent->convertToNodeSpace(world) : world;
}

Vec2 JzUtils::getPointInNode(Node* node, const Vec2& world) { return node ? node->convertToNodeSpace(world) : world; }

Vec2 JzUtils::getCenterPoint(const Vec2& a, const Vec2& b) { return Vec2((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f); }

// A distance of 300 at speed 150 takes 2 seconds. Speed 0 gives 0, so a move timed with it would
// be immediate.
float JzUtils::getRelativityTime(const Vec2& a, const Vec2& b, float speed) {
  if (speed == 0) {
    logLine("JzUtils::getRelativityTime", "speed 0");
    return 0;
  }
  return distance(a, b) / speed;
}

void JzUtils::setEventEnable(std::vector<Node*>& nodes, bool enable, Node* except) {
  for (Node* node : nodes)
    if (ZKBase* base = ZKBase::convertToZKBase(node)) base->setEnabled(enable, true);
  // Runs after the loop, so `except` ends up with the opposite state even when it is also in the
  // list. Nodes that do not convert to ZKBase are skipped.
  if (ZKBase* base = ZKBase::convertToZKBase(except)) base->setEnabled(!enable, true);
}

void JzUtils::getPointVector(std::vector<Vec2>& out, const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                             int spacing, int samples) {
  ZKUtils::getPointVector(out, p0, p1, p2, p3, spacing, samples);
}

std::string JzUtils::getNpcSoundKey(const std::string& model, const std::string& key) {
  std::string name = model;
  // The cast is needed because toupper is undefined for negative char values. "bear" with "jump"
  // gives "Bear:jump", and an empty model gives ":jump".
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name + ":" + key;
}
