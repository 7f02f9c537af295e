/*
 * Runs a scene in which the player rubs kernels off a cob and then drags oil, cream and caramel to
 * a pot. The last kernel to land sends the corn layer out, and that move's callback brings in the
 * plate, whose own callback makes the flavourings touchable. A flavouring dragged over the pour
 * area marks its GoodCg record and raises the scene-wide `pouring` flag, which refuses new touches
 * until its clone has glided into place. Once the three records are done, the scene is replaced by
 * P0102. One hand sprite, shared by both phases, shows the hints.
 */
#include "minigames/stalls/popcorn/P010.h"

#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Event.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/YqUserObject.h"
#include "minigames/stalls/popcorn/CornElemCg.h"
#include "minigames/stalls/popcorn/GoodCg.h"
#include "minigames/stalls/popcorn/P0102.h"
#include "minigames/stalls/popcorn/PopcornScenes.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const kParticleFile = "particles/correct02.plist";

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P010", message.c_str());
}

// Constructed during static initialisation, it hands PLoader this scene's number with its creation
// and preload functions.
PLoader s_loader(kGameNumberP010, P010::createSceneNode, P010::asyncLoadSceneResource);

// The node's position in `space` (plain layout points carry no framework part).
Vec2 positionIn(const Node* node, const Node* space) {
  // A node's position is in its parent's space, so the parent does the conversion; without a
  // parent the position is taken as world space already.
  const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  return space->convertToNodeSpace(world);
}

CornElemCg* cornOf(const Node* kernel) { return kernel ? dynamic_cast<CornElemCg*>(kernel->getUserObject()) : nullptr; }

engine::FiniteTimeAction* call(std::function<void()> f) { return engine::CallFunc::create(std::move(f)); }

// Per flavouring id: where its clone stops beside the pour area, and how far below the clone
// its pour skeleton stands.
struct PourPlace {
  Vec2 offset;
  float skeletonDrop;
  float pourSoundDelay;
};
PourPlace pourPlaceOf(int id) {
  switch (id) {
    case GoodCg::kCream: return {Vec2(50, 40), 55.55f, 0.2f};
    case GoodCg::kCaramel: return {Vec2(-25, 20), 82.36f, 0.3f};
    default: return {Vec2(130, 80), 125.65f, 0.4f};
  }
}

const char* skeletonNameOf(int id) {
  switch (id) {
    case GoodCg::kCream: return "cream";
    case GoodCg::kCaramel: return "caramel";
    default: return "oil";
  }
}

}  // namespace

engine::Node* P010::createSceneNode(void* data) { return createInitialised<P010>(data); }

void P010::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

// The three numbers stand for the flavourings: handInstruction reads a picked number as a 1-based
// place in `flavourings`.
P010::P010() { flavouringPicker.addData(3); }

// The flavourings point at the records through plain user data, so those pointers are cleared
// before the scene drops its references. After an init that failed early both lists are empty and
// the loop does nothing.
P010::~P010() {
  for (size_t i = 0; i < goods.size(); ++i) {
    if (i < flavourings.size()) {
      flavourings[i]->setUserObject(nullptr);
      flavourings[i]->setUserData(nullptr);
    }
    goods[i]->release();
  }
}

// The order matters: the hand is added to the loaded layout, and the moves use nodes that
// initGameElement has checked and stored.
bool P010::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) return false;
  if (!initGameElement()) return false;
  initHand();
  objectMoveInScene(1);
  objectMoveInScene(3);
  return true;
}

bool P010::initGameElement() {
  // Later code uses the marker nodes, such as bowlMoveIn and cornDropPosY, without a null check,
  // so a layout lacking one must fail here. Their type does not matter, while the nodes fetched
  // below must also have the right kind.
  for (const char* name : {"oil", "cream", "caramel", "plate", "potup", "potdown", "corn", "cornsp", "goodCrashErea",
                           "bowlMoveIn", "plateMoveIn", "cornMoveIn", "bowlMoveByPlate", "cornDropPosY", "dianzi"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string(kLayoutFile) + " lacks " + name);
      return false;
    }
  }
  oil = sceneJson->getSubSprite<ZKSprite>("oil");
  cream = sceneJson->getSubSprite<ZKSprite>("cream");
  caramel = sceneJson->getSubSprite<ZKSprite>("caramel");
  plate = sceneJson->getSubSprite<ZKSprite>("plate");
  potTop = sceneJson->getSubSprite<ZKSprite>("potup");
  potBottom = sceneJson->getSubSprite<ZKSprite>("potdown");
  cornLayer = sceneJson->getSubLayer("corn");
  cob = sceneJson->getSubSprite<ZKSprite>("cornsp");
  pourArea = sceneJson->getSubLayer("goodCrashErea");
  if (!oil || !cream || !caramel || !plate || !potTop || !potBottom || !cornLayer || !cob || !pourArea) {
    logLine(std::string(kLayoutFile) + " has a flavouring, the plate, the pot, the corn or the pour area of the wrong kind");
    return false;
  }
  // The lower half follows the upper one at an offset of (0, 11), so the scene's moves only have
  // to move potTop.
  potBottom->followNode(potTop, Vec2(0, 11), true, true);
  for (int i = 1; i <= kKernelCount; ++i) {
    const std::string name = ZKUtils::stringAddInt("nibleta_", i, 1);
    auto* kernel = sceneJson->getSubSprite<ZKSprite>(name);
    if (!kernel) {
      logLine(std::string(kLayoutFile) + " lacks " + name);
      return false;
    }
    kernel->setUserObject(CornElemCg::create(i));
    kernels.push_back(kernel);
  }
  // This order fixes the ids: index 0 gets id 1 (kOil), index 1 gets kCream and index 2 gets
  // kCaramel. It must stay in step with GoodCg::Kind, which selects the pour place and the
  // skeleton.
  flavourings = {oil, cream, caramel};
  for (size_t i = 0; i < flavourings.size(); ++i) {
    GoodCg* good = GoodCg::create(static_cast<int>(i) + 1);
    // User data is a bare pointer that holds no reference, so the scene's own retain keeps the
    // record alive until the destructor.
    good->retain();
    goods.push_back(good);
    flavourings[i]->setUserData(good);
    flavourings[i]->setUserObject(YqUserObject::create(flavourings[i]->getParent(), sceneJson, flavourings[i]));
  }
  return true;
}

// The cast is unchecked, so pass only flavourings set up by initGameElement; other nodes may carry
// different user data.
GoodCg* P010::goodOf(const Node* flavouring) {
  return flavouring ? static_cast<GoodCg*>(flavouring->getUserData()) : nullptr;
}

engine::Node* P010::getPourArea() const { return pourArea; }

Vec2 P010::inLayout(const Node* node) const { return positionIn(node, sceneJson); }

void P010::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  Common::sound.play("P010:poppy_intro01");
}

// --- Moves in and out ------------------------------------------------------------------------

void P010::objectMoveInScene(int kind) {
  // Kinds 1 and 3 open the scene with the pot and the corn. Kinds 4 and 2 come after the rubbing
  // and bring the pot to its second place and the plate in. An unknown kind moves nothing.
  switch (kind) {
    case 1:
      InteractiveAnimation::move(potTop, kTQAniTypeMoveEased, inLayout(sceneJson->getSubNode("bowlMoveIn")), 0.7f,
                                 0.5f, Vec2(), 1, [] { Common::sound.play("Common:movein02"); });
      break;
    case 3:
      InteractiveAnimation::move(
          cornLayer, kTQAniTypeMoveEased, inLayout(sceneJson->getSubNode("cornMoveIn")), 1.5f, 0.3f, Vec2(), 1,
          [this] {
            initTouch(cob, 1);
            Common::sound.play("Common:movein02");
          },
          [this] { handInstructionA(cornHintFrom(), cornHintFrom() + Vec2(200, 0), true, 3); });
      break;
    case 4: {
      const Vec2 target = inLayout(sceneJson->getSubNode("bowlMoveByPlate"));
      Node* mat = sceneJson->getSubNode("dianzi");
      // Taken before the pot starts to move, so the mat travels the same way and keeps its place
      // relative to the pot. If the pot goes from (300, 200) to (500, 260), the shift is (200, 60)
      // and a mat at (290, 150) goes to (490, 210).
      const Vec2 shift = target - potTop->getPosition();
      InteractiveAnimation::move(potTop, kTQAniTypeMoveEased, target, 0.7f, 0.5f, Vec2(), 1);
      InteractiveAnimation::move(mat, kTQAniTypeMoveEased, mat->getPosition() + shift, 0.7f, 0.5f, Vec2(), 1);
      break;
    }
    case 2:
      InteractiveAnimation::move(
          plate, kTQAniTypeMoveEased, inLayout(sceneJson->getSubNode("plateMoveIn")), 1.2f, 0.4f, Vec2(), 1,
          [] { Common::sound.play("Common:movein02"); },
          [this] {
            // 4 has no case in initTouch; it falls to the default, which binds the oil handlers.
            initTouch(oil, 4);
            initTouch(cream, 2);
            initTouch(caramel, 3);
            handInstruction(true, 3);
          });
      break;
    default: break;
  }
}

void P010::objectMoveOutScene(int kind) {
  if (kind != 1) return;
  // The pot's second move and the plate's entry start from this one callback. As the plate's move
  // is what arms the flavourings, they cannot be dragged before every kernel has landed.
  InteractiveAnimation::move(cornLayer, kTQAniTypeMoveEased, cornLayer->getSavedPosition(), 0, 0.5f, Vec2(), 1,
                             [this] {
                               objectMoveInScene(4);
                               objectMoveInScene(2);
                               Common::sound.play("Common:movein02");
                             });
}

// Gives a node its begin, move and end handlers by kind; a node that is not a ZKBase gets none.
// The handlers hold a bare `this`, so the scene must live as long as the nodes can be touched.
void P010::initTouch(Node* node, int kind) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return;
  using namespace std::placeholders;
  switch (kind) {
    case 1:
      YqNodeTouchStandard::setTouchEvent(base, std::bind(&P010::onCornTouchAbe, this, _1, _2),
                                         std::bind(&P010::onCornWillMoveTo, this, _1, _2),
                                         std::bind(&P010::onCornTouchEnded, this, _1, _2));
      break;
    case 2:
      YqNodeTouchStandard::setTouchEvent(base, std::bind(&P010::onCreamTouchAble, this, _1, _2),
                                         std::bind(&P010::onCreamWillMoveTo, this, _1, _2),
                                         std::bind(&P010::onCreamTouchEnd, this, _1, _2));
      break;
    case 3:
      YqNodeTouchStandard::setTouchEvent(base, std::bind(&P010::onCaramelTouchAble, this, _1, _2),
                                         std::bind(&P010::onCaramelWillMoveTo, this, _1, _2),
                                         std::bind(&P010::onCaramelTouchEnd, this, _1, _2));
      break;
    default:
      YqNodeTouchStandard::setTouchEvent(base, std::bind(&P010::onOilTouchAble, this, _1, _2),
                                         std::bind(&P010::onOilWillMoveTo, this, _1, _2),
                                         std::bind(&P010::onOilTouchEnd, this, _1, _2));
      break;
  }
}

// --- Rubbing -----------------------------------------------------------------------------------

Vec2 P010::cornHintFrom() const { return inLayout(cob) - Vec2(100, 0); }

// The press itself counts as a rub, so a tap without any movement can knock kernels off.
bool P010::onCornTouchAbe(Node*, ZKTouchEvent* event) {
  if (pouring) return false;
  if (event && event->touch) cornElementDrop(event->touch->getLocation());
  handEnd();
  return true;
}

// Answers false where the flavourings' handler answers true: the finger rubs along the cob and
// does not carry it away.
bool P010::onCornWillMoveTo(Node*, ZKTouchEvent* event) {
  if (event && event->touch) cornElementDrop(event->touch->getLocation());
  return false;
}

// With kernels still on the cob, the rubbing hint returns 3 seconds after the finger lifts.
void P010::onCornTouchEnded(Node*, ZKTouchEvent*) {
  if (!allCornElementTouch()) handInstructionA(cornHintFrom(), cornHintFrom() + Vec2(200, 0), true, 3);
}

// Tests the touch point against every kernel still on the cob, each in its own space. The loop
// does not stop at the first hit, so overlapping kernels can fall from one touch. Each falls
// straight down to the height of cornDropPosY, keeping its x.
void P010::cornElementDrop(const Vec2& world) {
  const Node* dropLine = sceneJson->getSubNode("cornDropPosY");
  for (ZKSprite* kernel : kernels) {
    CornElemCg* config = cornOf(kernel);
    if (!config || config->touched) continue;
    const Vec2 local = kernel->convertToNodeSpace(world);
    if (!crash.isPixelAlphaZero(kernel, static_cast<int>(local.x), static_cast<int>(local.y))) continue;
    Common::sound.play("P010:sfx_02");
    // Set before the fall starts, so further touch points of the same rub skip this kernel and its
    // fall is started only once.
    config->touched = true;
    kernel->setLocalZOrder(1000);
    const float y = positionIn(dropLine, kernel->getParent()).y;
    // The callbacks outlast this call, so they hold a counted reference to the record they write
    // to.
    engine::RefPtr<CornElemCg> keep(config);
    InteractiveAnimation::move(
        kernel, kTQAniTypeMoveEased, Vec2(kernel->getPosition().x, y), 0, 0.7f, Vec2(), 1,
        [this] {
          if (!allCornElementTouch()) return;
          Common::sound.play("Poppy:tone");
          handEnd();
        },
        [this, kernel, keep] {
          // Set before the check below, so the last kernel to land finds all flags true. Each
          // kernel lands once, so the corn layer is sent out once.
          keep->landed = true;
          kernel->setVisible(false);
          if (!allCornElementTouch()) Common::sound.play("P010:sfx_03");
          if (allCornElementDrop()) objectMoveOutScene(1);
        });
  }
}

// Relies on init having given every kernel its record, as the result of cornOf is used unchecked.
bool P010::allCornElementTouch() const {
  for (ZKSprite* kernel : kernels)
    if (!cornOf(kernel)->touched) return false;
  return true;
}

// Differs from allCornElementTouch by the length of the fall: `touched` is set when a kernel comes
// loose, `landed` when it is down.
bool P010::allCornElementDrop() const {
  for (ZKSprite* kernel : kernels)
    if (!cornOf(kernel)->landed) return false;
  return true;
}

// --- Flavourings ---------------------------------------------------------------------------------

bool P010::onOilTouchAble(Node*, ZKTouchEvent* event) { return onFlavouringTouchAble(oil, event); }
bool P010::onCreamTouchAble(Node*, ZKTouchEvent* event) { return onFlavouringTouchAble(cream, event); }
bool P010::onCaramelTouchAble(Node*, ZKTouchEvent* event) { return onFlavouringTouchAble(caramel, event); }
bool P010::onOilWillMoveTo(Node*, ZKTouchEvent* event) { return onFlavouringWillMoveTo(oil, event); }
bool P010::onCreamWillMoveTo(Node*, ZKTouchEvent* event) { return onFlavouringWillMoveTo(cream, event); }
bool P010::onCaramelWillMoveTo(Node*, ZKTouchEvent* event) { return onFlavouringWillMoveTo(caramel, event); }
void P010::onOilTouchEnd(Node*, ZKTouchEvent* event) { onFlavouringTouchEnd(oil, event); }
void P010::onCreamTouchEnd(Node*, ZKTouchEvent* event) { onFlavouringTouchEnd(cream, event); }
void P010::onCaramelTouchEnd(Node*, ZKTouchEvent* event) { onFlavouringTouchEnd(caramel, event); }

// Shared by the three flavourings. While one clone is gliding to the pot, a touch on another is
// refused, so only one pour can be starting at a time.
bool P010::onFlavouringTouchAble(ZKSprite* flavouring, ZKTouchEvent* event) {
  if (pouring) return false;
  YqNodeTouchStandard::touchBegin(flavouring, event, [] {});
  handEnd();
  touchWareScaleBegin(flavouring);
  return true;
}

bool P010::onFlavouringWillMoveTo(ZKSprite* flavouring, ZKTouchEvent* event) {
  rotationGood(flavouring, event);
  return true;
}

// Ends a drag that did not reach the pot. A flavouring marked as pouring returns at once, because
// its clone now belongs to the glide started in rotationGood.
void P010::onFlavouringTouchEnd(ZKSprite* flavouring, ZKTouchEvent* event) {
  if (goodOf(flavouring)->pouring) return;
  auto* record = dynamic_cast<YqUserObject*>(flavouring->getUserObject());
  // Keeps the drag record alive for the callback, which looks up the clone only when it runs.
  engine::RefPtr<YqUserObject> keep(record);
  YqNodeTouchStandard::touchEnd(flavouring, event, [this, flavouring, keep] {
    // The clone is hidden and stops following before the original is shown, so the flavouring is
    // not seen twice.
    if (ZKBase* clone = ZKBase::convertToZKBase(keep ? keep->getCloneNode() : nullptr)) {
      clone->nodeInstance()->setVisible(false);
      clone->followNode(nullptr);
    }
    flavouring->setVisible(true);
    handInstruction(true, 3);
  });
  touchWareScaleEnd(flavouring);
}

void P010::touchWareScaleBegin(Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  // Scales from the saved scale and not the current one, so quick repeated presses do not add up:
  // a saved 0.5 gives 0.6 each time, and touchWareScaleEnd returns it to 0.5.
  node->runAction(engine::ScaleTo::create(0.05f, base->getSavedScale() * 1.2f));
}

void P010::touchWareScaleEnd(Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  node->runAction(engine::ScaleTo::create(0.05f, base->getSavedScale()));
}

// Turns a drag into a pour. It runs on every move of the finger and does nothing until the clone's
// rectangle meets the pour area's; from then on the record's flag stops a second start.
void P010::rotationGood(ZKSprite* flavouring, ZKTouchEvent* event) {
  GoodCg* good = goodOf(flavouring);
  auto* record = dynamic_cast<YqUserObject*>(flavouring->getUserObject());
  ZKBase* clone = ZKBase::convertToZKBase(record ? record->getCloneNode() : nullptr);
  if (!good || !clone || good->pouring) return;
  if (!clone->getContentRectInWorld().intersectsRect(pourArea->getContentRectInWorld())) return;
  // The two flags last differently. The record's stays set, so this flavouring cannot be poured
  // again, while the scene's is cleared when the glide ends.
  good->pouring = true;
  pouring = true;
  // The clone must stop following first, so that the glide alone decides where it is.
  clone->followNode(nullptr);
  flavouringPicker.setFildData(good->id);
  Node* cloneNode = clone->nodeInstance();
  const Vec2 p = positionIn(pourArea, cloneNode->getParent());
  const engine::Size size = pourArea->getContentScaleSize();
  const PourPlace place = pourPlaceOf(good->id);
  // For a pour area of 200 by 100 and the cream's offset (50, 40), the clone stops 100 + 100 + 50
  // = 250 to the right of p and 50 + 40 = 90 above it.
  const Vec2 target = p + Vec2(size.width / 2 + 100 + place.offset.x, size.height / 2 + place.offset.y);
  engine::RefPtr<Node> keepClone(cloneNode);
  InteractiveAnimation::move(cloneNode, kTQAniTypeMoveEasedSlow, target, 0, 0.5f, Vec2(), 1, nullptr,
                             [this, flavouring, keepClone] {
                               keepClone->runAction(engine::ScaleTo::create(0.2f, 1.0f));
                               pour(flavouring, keepClone.get());
                               // Cleared on arrival and not at the end of the pour animation, so
                               // the next flavouring can be dragged while this one is still
                               // pouring. `done` has to be set before the check, or the third
                               // flavouring would not end the game.
                               pouring = false;
                               goodOf(flavouring)->done = true;
                               if (allGoodElementPutOk())
                                 gameWillOver();
                               else
                                 handInstruction(true, 3);
                             });
  clone->setEnabled(false, true);
  // Comes after good->pouring is set: with that flag onFlavouringTouchEnd returns early and does
  // not send the clone back.
  if (event && event->touch) ZKBase::convertToZKBase(flavouring)->endThisTouch(event->touch);
}

// Swaps the clone for a skeleton that plays its pour once and then removes itself. The clone must
// still have a parent, since its place is read through it. If the skeleton cannot be made, the
// clone is hidden all the same and the game goes on without the animation.
void P010::pour(ZKSprite* flavouring, Node* clone) {
  const int id = goodOf(flavouring)->id;
  const PourPlace place = pourPlaceOf(id);
  ZKSkeletonAnimation* skeleton =
      ZKSkeletonAnimation::createWithFile(std::string(kPourSkeletonFolder) + skeletonNameOf(id), 1);
  clone->setVisible(false);
  if (!skeleton) {
    logLine(std::string("no pour skeleton for ") + skeletonNameOf(id));
    return;
  }
  engine::skeleton::TrackEntry* entry = skeleton->playAnimation("aniIdle", false, 0);
  if (id != GoodCg::kCream) Common::sound.play("P010:sfx_17");
  skeleton->setAnchorPoint(Vec2(0.5f, 0.5f));
  Node* potParent = potTop->getParent();
  // Goes through world space because the clone and the pot may have different parents. For oil, a
  // clone at (400, 500) puts the skeleton at (400, 374.35) in the clone's parent.
  const Vec2 at = clone->getParent()->convertToWorldSpace(clone->getPosition() - Vec2(0, place.skeletonDrop));
  skeleton->setPosition(potParent->convertToNodeSpace(at));
  // Three below the pot's order, so the pour is drawn behind potTop.
  potParent->addChild(skeleton, potTop->getLocalZOrder() - 3);
  skeleton->setEventListener([](int, const engine::skeleton::Event& event) {
    if (event.getName() == "k") Common::sound.play("P010:sfx_18");
  });
  std::vector<engine::FiniteTimeAction*> sound = {engine::DelayTime::create(place.pourSoundDelay),
                                                  call([] { Common::sound.play("P010:sfx_04"); })};
  if (id == GoodCg::kCream) {
    const engine::skeleton::Animation* idle = skeleton->getAnimation("aniIdle");
    // The cream's sound stops 0.4 seconds before its animation ends. With a 2 second animation
    // stopAt is 1.6, and after the first delay of 0.2 the second one is 1.4. The max keeps that
    // delay from going negative when the animation is very short or not found.
    const float stopAt = (idle ? idle->getDuration() : 0) - 0.4f;
    sound.push_back(engine::DelayTime::create(std::max(0.0f, stopAt - place.pourSoundDelay)));
    sound.push_back(call([] { Common::sound.stop("P010:sfx_04"); }));
  }
  skeleton->runAction(engine::Sequence::create(sound));
  if (!entry) return;
  skeleton->setTrackCompleteListener(entry, [skeleton](int track, int) {
    if (track != 0) return;
    Common::sound.stop("P010:sfx_04");
    // The fade takes half a second and the removal waits a full one, so the skeleton is gone from
    // view first. Removing it through an action also avoids destroying it inside its own listener.
    skeleton->runAction(engine::FadeOut::create(0.5f));
    skeleton->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), call([skeleton] { skeleton->removeFromParent(); })}));
  });
}

// Reads `done` and not `pouring`, so the game does not end while the last clone is still gliding.
bool P010::allGoodElementPutOk() const {
  for (const GoodCg* good : goods)
    if (!good->done) return false;
  return true;
}

// --- Hints -------------------------------------------------------------------------------------------

void P010::initHand() {
  // The hint methods call this again, so an existing hand is kept. Without the image the hand
  // stays null and the game runs without hints.
  if (hand) return;
  hand = ZKSprite::create(kHandFile);
  if (!hand) {
    logLine(std::string("no hint hand ") + kHandFile);
    return;
  }
  hand->setOpacity(0);
  hand->setAnchorPoint(Vec2(0, 1));
  sceneJson->addChild(hand, kHandZOrder);
}

// One round takes 4.4 seconds: 0.2 fading in, 1 moving, 0.2 fading out and 3 of rest. The start
// position is set by an action inside the sequence, so each repeat begins at `from` again.
engine::FiniteTimeAction* P010::handRound(const Vec2& from, const Vec2& to) {
  ZKSprite* h = hand;
  return engine::Sequence::create({call([h, from] { h->setPosition(from); }), engine::FadeOut::create(0),
                                   engine::Show::create(), engine::FadeIn::create(0.2f),
                                   engine::MoveTo::create(1.0f, to), engine::FadeOut::create(0.2f),
                                   engine::Hide::create(), engine::DelayTime::create(3.0f)});
}

void P010::handInstructionA(const Vec2& from, const Vec2& to, bool repeat, float delay) {
  initHand();
  if (!hand) return;
  hand->stopAllActions();
  engine::FiniteTimeAction* round = handRound(from, to);
  engine::Action* run = repeat ? static_cast<engine::Action*>(engine::RepeatForever::create(
                                     static_cast<engine::ActionInterval*>(round)))
                               : round;
  if (delay != 0) {
    // The wait must come once, before the first round, and an endless action cannot be a step of a
    // Sequence. So after the delay the method calls itself with delay 0, which starts the loop.
    if (repeat) {
      hand->runAction(engine::Sequence::create(
          {engine::DelayTime::create(delay), call([this, from, to] { handInstructionA(from, to, true, 0); })}));
      return;
    }
    run = engine::Sequence::create({engine::DelayTime::create(delay), round});
  }
  hand->runAction(run);
}

// Shows a picked flavouring being carried to a point 200 above the pot. When repeating, it plays
// two rounds and then picks again: with a delay of 3 that is 3 + 2 * 4.4 = 11.8 seconds per pick.
// Both end points are read once, at the pick. A number outside the list ends the hints, as the old
// actions are already stopped.
void P010::handInstruction(bool repeat, float delay) {
  initHand();
  if (!hand) return;
  hand->stopAllActions();
  const int number = flavouringPicker.getFilerRandomData();
  if (number < 1 || number > static_cast<int>(flavourings.size())) return;
  ZKSprite* flavouring = flavourings[static_cast<size_t>(number) - 1];
  hintedFlavouring = flavouring;
  if (!goodOf(flavouring)->pouring) flavouringPicker.setNoFildData(number);
  const Vec2 from = inLayout(flavouring);
  const Vec2 to = inLayout(potTop) + Vec2(0, 200);
  std::vector<engine::FiniteTimeAction*> steps;
  if (delay != 0) steps.push_back(engine::DelayTime::create(delay));
  steps.push_back(handRound(from, to));
  if (repeat) {
    steps.push_back(handRound(from, to));
    steps.push_back(call([this] { handInstruction(true, 3); }));
  }
  hand->runAction(engine::Sequence::create(steps));
}

// Stopping the actions also drops a hint that is still waiting out its delay, so the hand stays
// away until a hint method is called again.
void P010::handEnd() {
  if (!hand) return;
  hand->stopAllActions();
  hand->runAction(engine::FadeOut::create(0.2f));
}

// --- End ---------------------------------------------------------------------------------------------

void P010::gameWillOver() {
  // Whatever calls it again, the machine is built once.
  if (finishing) return;
  finishing = true;
  handEnd();
  // The tone and particles come after 2 seconds and the scene change 1 second later. The sequence
  // runs on the scene itself, so it does not depend on the hand or a flavouring.
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(2.0f), call([this] {
         Common::sound.play("Poppy:tone");
         const engine::Size size = potTop->getContentSize();
         PoppyUtils::playParticleInNode(potTop, kParticleFile, Vec2(size.width / 2, size.height / 2));
       }),
       engine::DelayTime::create(1.0f), call([this] { gotoNextGame(); })}));
}

void P010::gotoNextGame() {
  ++nextGameCount;
  // Given to the autorelease pool before init, so a scene whose init fails is freed without a
  // separate delete.
  auto* next = new P0102();
  next->autorelease();
  if (!next->init()) {
    logLine("the machine scene could not be built");
    popcornReplaceWithFade(nullptr, 0);
    return;
  }
  popcornReplaceWithFade(next, 0.8f);
}
