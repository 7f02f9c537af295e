/*
 * Runs a dressing scene in which a wheel picks one of four clothing categories and a sliding panel
 * lists nine items of it to put on the heroine. Letting go of the wheel snaps its angle to a
 * multiple of 45, and that angle becomes `clothType`, which decides the pictures and marks in the
 * list. Items are put on by a click, by dragging a copy onto the heroine or by the random button,
 * and each way ends by refilling the list. Setup relies on its order: the layout check fills the
 * panel, wheel and list pointers that the later steps use without testing them.
 */
#include "minigames/adventures/dress_up/P016.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ClippingNode.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"
#include "game/Poppy.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/ParticleSystemQuadEx.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p016_cloth.json";
// Indexed by category minus one, so the order must agree with the numbers `getClothTypeByDegree`
// returns: 1 is hat, 4 is item. The strings also form picture paths and node names.
const char* const kCategories[4] = {"hat", "head", "cloth", "item"};
// Seconds for one slide of the panel. A category change slides out and in, 0.6 s in total, which
// has to stay within the 0.7 s during which `onFrameRightTouchEnd` keeps the wheel disabled.
constexpr float kPanelMove = 0.3f;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P016", message.c_str());
}

std::string numbered(const char* prefix, int i) { return ZKUtils::stringAddInt(prefix, i, 2); }

// Brings an angle into one turn. `fmod` keeps the sign of its input, so a negative remainder needs
// a full turn added: -45 becomes 315.
float inTurn(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  return r;
}

PLoader s_loader(kGameNumberP016, P016::createSceneNode, P016::asyncLoadSceneResource);

}  // namespace

engine::Node* P016::createSceneNode(void* data) { return createInitialised<P016>(data); }

void P016::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
  ZKLayerJsonPreload::getInstance()->asyncPreload("game/json/poppy.json", nullptr, nullptr);
}

// Opposite positions share a category, so half a turn of the wheel covers all four. The angle is
// rounded before the lookup to absorb float error, and the second remainder handles rounding up to
// a full turn: 359.7 rounds to 360, becomes 0 and gives 2. An angle off the 45 degree grid gives
// -1.
int P016::getClothTypeByDegree(float degrees) {
  const int r = static_cast<int>(std::lround(inTurn(degrees))) % 360;
  switch (r) {
    case 0: case 180: return 2;
    case 45: case 225: return 3;
    case 90: case 270: return 4;
    case 135: case 315: return 1;
    default: return -1;
  }
}

// Returns the nearest multiple of 45 from 0 to 315, with an exact midpoint going to the lower one.
// For 70, (70 - 22.5) / 45 is about 1.06, which rounds up to 2 and gives 90; 22.5 gives 0.
float P016::snapDegree(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // The slot around zero straddles the end of the turn, so it is handled apart; the formula below
  // would give 360 for 350, which is no case in `getClothTypeByDegree`.
  if (r <= 22.5f || r > 337.5f) return 0;
  // (k * 45 - 22.5, k * 45 + 22.5] gives k * 45.
  return 45.0f * std::ceil((r - 22.5f) / 45.0f);
}

std::string P016::categoryName(int category) {
  // Numbers outside 1 to 4 fall back to hat, so the -1 from an angle off the grid still yields a
  // usable name and never indexes outside the table.
  return category >= 1 && category <= 4 ? kCategories[category - 1] : "hat";
}

std::string P016::itemFile(int category, int item) {
  const std::string n = categoryName(category);
  return "game/p016_cloth/" + n + "/icon/" + n + ZKUtils::stringAddInt("", item, 2) + ".png";
}

bool P016::init() {
  if (!PBase::init()) return false;
  ZKUtils::randomize();
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  if (!checkLayout()) return false;
  // The particles are optional: if they cannot be created, the scene goes on without them. They
  // are placed one layer above the background.
  if (ParticleSystemQuadEx* particles = ParticleSystemQuadEx::create("particles/enviroment01.plist")) {
    particles->setPosition(winSize.width / 2, winSize.height / 2);
    sceneJson->addChild(particles, sceneJson->getSubNode("background")->getLocalZOrder() + 1);
  }
  // The heroine comes before the panel, because filling the list reads which item is worn and her
  // default clothes are loaded in this step. It returns nothing, so success is judged by the
  // pointer.
  initPoppyModel();
  if (!poppy) return false;
  initFrameLayer();
  return true;
}

// Stops the scene from starting with an incomplete layout. Later code dereferences these nodes
// without testing them, so a node newly used there belongs in this check as well.
bool P016::checkLayout() {
  for (const char* name : {"background", "poppyLayer", "poppy", "camera", "random", "frameLeft", "mask", "indicator",
                           "frameRight", "ScrollView"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string("the layout has no ") + name);
      return false;
    }
  }
  for (int i = 1; i <= 9; ++i) {
    if (!sceneJson->getSubSprite<ZKSprite>(numbered("item", i)) || !sceneJson->getSubNode(numbered("correct", i))) {
      logLine("the layout lacks item or mark " + std::to_string(i));
      return false;
    }
  }
  // Existing under the right name is not enough: these lookups also demand the right kind, and a
  // mismatch leaves a null that the test below catches.
  frameLeft = sceneJson->getSubLayer("frameLeft");
  poppyLayer = sceneJson->getSubLayer("poppyLayer");
  frameRight = sceneJson->getSubSprite<ZKSprite>("frameRight");
  scrollView = dynamic_cast<ZKScrollLayer*>(sceneJson->getSubNode("ScrollView"));
  if (!frameLeft || !poppyLayer || !frameRight || !scrollView || !sceneJson->getSubSprite<ZKSprite>("mask")) {
    logLine("a panel, the wheel, the mask or the list has the wrong kind");
    return false;
  }
  return true;
}

void P016::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  Common::sound.play("Poppy:cloth");
  frameRight->setEnabled(false);
  // At this point the panel stands off screen, where `initFrameLayer` parked it, and its saved
  // position is the place to slide to. Panel and wheel stay disabled until the slide ends, so the
  // wheel cannot start a second slide over this one.
  ZKLayer* panel = frameLeft;
  ZKSprite* wheel = frameRight;
  panel->setEnabled(false, true);
  panel->runAction(engine::Sequence::create(
      engine::DelayTime::create(0.5f), engine::CallFunc::create([] { Common::sound.play("P016:sfx_02"); }),
      engine::EaseInOut::create(engine::MoveTo::create(kPanelMove, panel->getSavedPosition()), 2.0f),
      engine::CallFunc::create([panel, wheel] {
        panel->setEnabled(true, true);
        wheel->setEnabled(true);
      }),
      nullptr));
}

void P016::initPoppyModel() {
  poppyLayer->saveCurrentPosition();
  Node* place = sceneJson->getSubNode("poppy");
  // The layout's own node only marks the place: the model takes over its position and z order, and
  // the node itself is hidden.
  place->setVisible(false);
  poppy = Poppy::create(kGameNumberP016);
  if (!poppy) {
    logLine("the heroine could not be made");
    return;
  }
  poppy->setScale(0.9f);
  poppy->setPosition(place->getPosition());
  poppy->dressUpMode = true;
  poppyLayer->addChild(poppy, place->getLocalZOrder());
  poppy->loadDefaultClothes();
}

// Prepares the controls once. Home positions are saved as each piece is placed, because the slides
// and the wheel later work from those saved values.
void P016::initFrameLayer() {
  const Vec2 origin = visibleOrigin;
  for (const char* name : {"camera", "random"}) {
    ZKButton* button = sceneJson->getSubButton(name);
    // The node may be a button or another framework node. Both are handled through the shared
    // base, while the squash animation is set only on a real button.
    ZKBase* base = button ? static_cast<ZKBase*>(button) : sceneJson->getSubBase(name);
    Node* node = sceneJson->getSubNode(name);
    if (base) {
      base->noClickMoveEffect();
      // Capturing the bare pointer is fine because it refers to a string literal, which outlives
      // the loop and the handler.
      base->setOnClick([this, name](Node* n, ZKTouchEvent* e) {
        if (std::string(name) == "camera") onCameraClick(n, e);
        else onRandomClick(n, e);
      });
    }
    if (button) button->setClickAniType(ZKButton::ClickAniSquash);
    node->setPosition(node->getPosition() + origin);
    if (base) base->saveCurrentProperties();
    // Both buttons move to the top layer, which `onSnapshotBefore` hides, and this keeps them out
    // of the picture.
    PoppyUtils::layerChange(node, topLayer, 0);
  }

  // The home position must be saved before the panel is parked at the right edge; in the other
  // order each slide in would end off screen.
  frameLeft->saveCurrentProperties();
  frameLeft->setPosition(winSize.width, 0);
  for (const char* name : {"mask", "indicator"}) {
    Node* node = sceneJson->getSubNode(name);
    node->setPosition(node->getPosition() - origin);
    if (ZKBase* base = ZKBase::convertToZKBase(node)) base->saveCurrentProperties();
  }
  scrollView->setScrollFirstLastSpace(0, origin.x + 30);

  // The panel slides in and out behind the mask's cut-out.
  ZKSprite* mask = sceneJson->getSubSprite<ZKSprite>("mask");
  // The world position has to be taken while the mask still has a parent; after the removal it is
  // converted into the space of the scene layout.
  const Vec2 maskWorld = mask->getParent()->convertToWorldSpace(mask->getPosition());
  // Removal drops the parent's reference, which could destroy the mask. This extra reference
  // carries it over until the clipping node holds it.
  mask->retain();
  mask->removeFromParentAndCleanup(false);
  mask->setPosition(sceneJson->convertToNodeSpace(maskWorld));
  engine::ClippingNode* clip = engine::ClippingNode::create(mask);
  mask->release();
  // Inverted clipping draws the panel where the mask is not, instead of where it is.
  clip->setInverted(true);
  clip->setAlphaThreshold(0);
  sceneJson->addChild(clip, frameLeft->getLocalZOrder());
  PoppyUtils::layerChange(frameLeft, clip, frameLeft->getLocalZOrder());

  frameRight->setMoveAble(false);
  frameRight->noClickMoveEffect();
  frameRight->setOnTouchAble([this](Node* n, ZKTouchEvent* e) { return onFrameRightTouchAble(n, e); });
  frameRight->setOnWillMoveTo([this](Node* n, ZKTouchEvent* e) { return onFrameRightWillMoveTo(n, e); });
  frameRight->setOnTouchEnded([this](Node* n, ZKTouchEvent* e) { onFrameRightTouchEnd(n, e); });
  frameRight->setPosition(frameRight->getPosition() - origin);
  frameRight->saveCurrentProperties();

  // The first category comes from the wheel's angle in the layout, so the list and the wheel agree
  // from the start.
  clothType = getClothTypeByDegree(frameRight->getRotation());
  setFrameButtonHighlight(clothType);
  loadFrameItems();
  scrollView->showPage(0, false, false);
}

void P016::setFrameButtonHighlight(int category) {
  // Everything on the wheel is enabled first, which clears the disabled state left by the previous
  // category. Then the two nodes of the chosen one are disabled, for category 1 `hat` and `hat_0`,
  // matching its two opposite places.
  for (Node* child : frameRight->getChildren()) {
    if (ZKBase* base = ZKBase::convertToZKBase(child)) {
      base->noClickMoveEffect();
      base->setEnabled(true, true);
    }
  }
  const std::string n = categoryName(category);
  for (const std::string& name : {n, n + "_0"})
    if (ZKBase* base = sceneJson->getSubBase(name)) base->setEnabled(false, true);
}

// The same nine sprites serve all categories: only picture, mark and handlers are set anew. It is
// safe to call repeatedly and takes the category from `clothType`, so that must be set beforehand.
void P016::loadFrameItems() {
  const int worn = Poppy::getItemSelect(categoryName(clothType));
  for (int i = 1; i <= 9; ++i) {
    ZKSprite* item = sceneJson->getSubSprite<ZKSprite>(numbered("item", i));
    item->setVisible(true);
    // The tag carries the item number; `onItemMoveEnded` uses it to find the matching mark.
    item->setTag(i);
    item->loadSpriteTexture(itemFile(clothType, i), false, true);
    item->noClickMoveEffect();
    item->setOnClick([this](Node* n, ZKTouchEvent* e) { onItemClick(n, e); });
    item->setOnTouchAble([this](Node* n, ZKTouchEvent* e) { return onItemTouchAble(n, e); });
    item->setOnWillMoveTo([this](Node* n, ZKTouchEvent* e) { return onItemWillMoveTo(n, e); });
    item->setOnMoveEnded([this](Node* n, ZKTouchEvent* e) { onItemMoveEnded(n, e); });
    sceneJson->getSubNode(numbered("correct", i))->setVisible(i == worn);
  }
}

void P016::loadSelectedItems(Node* item) {
  poppy->onWearMultiple(item, categoryName(clothType));
  // The marks are refreshed 0.1 s later from the selection stored by then, and for the category
  // the wheel has at that moment.
  sceneJson->runActionDelay(0.1f, [this] { loadFrameItems(); });
}

// --- The wheel ------------------------------------------------------------------------------------

bool P016::onFrameRightTouchAble(Node* node, ZKTouchEvent* event) {
  if (!PoppyUtils::isClickSpriteHaveColor(node, event)) return false;
  // The angle at touch down is the base for the whole drag, and on release it tells whether the
  // wheel has reached another slot.
  frameRight->saveCurrentRotation();
  return true;
}

// Both points are taken about the wheel's centre in its parent's space: in the wheel's own
// space the start point would turn along with the wheel.
bool P016::onFrameRightWillMoveTo(Node*, ZKTouchEvent* event) {
  Node* parent = frameRight->getParent();
  const Vec2 centre = frameRight->getPosition();
  const Vec2 start = parent->convertToNodeSpace(event->touch->getStartLocation()) - centre;
  const Vec2 now = parent->convertToNodeSpace(event->touch->getLocation()) - centre;
  // A point exactly on the centre has no direction, so the wheel keeps its angle for that move.
  if (start.lengthSquared() == 0 || now.lengthSquared() == 0) return false;
  // The signed angle between the two points, from -180 to 180 degrees once converted. Dragging
  // from (1, 0) to (0, -1) gives +90, of which the wheel follows 0.8, so it turns by 72. Working
  // from the saved angle and the start point keeps errors from adding up over many small moves.
  const float radians = std::atan2(now.cross(start), now.dot(start));
  frameRight->setRotation(frameRight->getSavedRotation() + 0.8f * radians * 57.29578f);
  return false;
}

void P016::onFrameRightTouchEnd(Node*, ZKTouchEvent*) {
  const float snapped = snapDegree(frameRight->getRotation());
  Common::sound.play("P016:sfx_01");
  ZKSprite* wheel = frameRight;
  ZKLayer* panel = frameLeft;
  const int savedWhole = static_cast<int>(inTurn(frameRight->getSavedRotation()));
  auto turn = engine::EaseQuadraticActionOut::create(engine::RotateTo::create(0.2f, snapped));
  // Back in the slot it started from: a wheel at 45 released at 60 snaps to 45 again, so it only
  // settles and the list stays. Slots are compared, not categories, so half a turn slides the
  // panel although the category is the same.
  if (savedWhole == static_cast<int>(snapped)) {
    panel->setEnabled(false, true);
    panel->runActionDelay(0.2f, [panel] { panel->setEnabled(true, true); });
    wheel->setEnabled(false);
    wheel->runAction(engine::Sequence::create(turn, engine::CallFunc::create([wheel] { wheel->setEnabled(true); }),
                                              nullptr));
    return;
  }
  wheel->setEnabled(false);
  // The wheel is locked for 0.2 + 0.5 s, slightly longer than the panel's two slides, so another
  // turn cannot begin while the panel is moving.
  wheel->runAction(engine::Sequence::create(turn, engine::DelayTime::create(0.5f),
                                            engine::CallFunc::create([wheel] { wheel->setEnabled(true); }), nullptr));
  panel->setEnabled(false, true);
  panel->runAction(engine::Sequence::create(
      engine::EaseInOut::create(engine::MoveTo::create(kPanelMove, Vec2(winSize.width, 0)), 2.0f),
      engine::CallFunc::create([this, snapped] {
        Common::sound.play("P016:sfx_02");
        clothType = getClothTypeByDegree(snapped);
        setFrameButtonHighlight(clothType);
        loadFrameItems();
        scrollView->showPage(0, false, false);
      }),
      engine::EaseInOut::create(engine::MoveTo::create(kPanelMove, panel->getSavedPosition()), 2.0f),
      engine::CallFunc::create([panel] { panel->setEnabled(true, true); }), nullptr));
}

// --- Items -----------------------------------------------------------------------------------------

void P016::removeDragCopy(float fade) {
  Node* copy = getChildByTag(kDragCopyTag);
  if (!copy) return;
  copy->setTag(-1);  // a new drag makes its own copy while this one fades
  copy->runAction(engine::Sequence::create(engine::FadeOut::create(fade), engine::Hide::create(),
                                           engine::RemoveSelf::create(), nullptr));
}

void P016::onItemClick(Node* node, ZKTouchEvent*) {
  if (!ZKUtils::canClick("item", 500)) return;
  if (!Common::sound.isPlaying("Poppy:change")) Common::sound.play("Poppy:change");
  Common::sound.stop("Poppy:cloth");
  loadSelectedItems(node);
  removeDragCopy(0.01f);
}

bool P016::onItemTouchAble(Node*, ZKTouchEvent* event) {
  // The list is paused for as long as an item is being dragged, so this refuses a second item
  // during that time. The test below ignores items scrolled out of the list's visible area.
  if (scrollView->isScrollPaused()) return false;
  return event->touch && scrollView->containsTouchLocation(event->touch);
}

// Turns an upward pull out of the list into a drag. The list item stays in place; a copy on the
// scene follows the finger, so it is not bound to the panel or its clipping.
bool P016::onItemWillMoveTo(Node* node, ZKTouchEvent* event) {
  auto* item = dynamic_cast<ZKSprite*>(node);
  if (!item) return false;
  // Passes once per drag, since pausing the list makes the first condition false. Later moves go
  // straight to the copy below.
  if (!scrollView->isScrollPaused() && event->isDragOutUp(30, 50, 10)) {
    event->setIsClick(false);
    scrollView->pauseScroll();
    if (!getChildByTag(kDragCopyTag)) {
      ZKSprite* copy = ZKSprite::create(item->getSpriteFileName());
      if (copy) {
        copy->setMoveAble(true);
        copy->setClickAble(false);
        copy->setVisible(false);
        copy->noClickMoveEffect();
        copy->setPosition(convertToNodeSpace(item->getPositionWorld()));
        copy->setScale(item->getScale());
        // Saved while the copy still lies over its list item; a drop that misses flies back to
        // this position.
        copy->saveCurrentProperties();
        addChild(copy, kDragCopyZ, kDragCopyTag);
      }
    }
  }
  Node* copy = getChildByTag(kDragCopyTag);
  if (!copy) return false;
  if (!copy->isVisible()) {
    copy->setVisible(true);
    copy->runAction(engine::ScaleTo::create(0.2f, 1.3f));
  }
  copy->setPosition(convertTouchToNodeSpace(event->touch));
  return false;
}

void P016::onItemMoveEnded(Node* node, ZKTouchEvent*) {
  // Comes before the early returns, so the list is released however the touch ends. Left paused,
  // it would make `onItemTouchAble` refuse every further touch.
  scrollView->resumeScroll();
  auto* item = dynamic_cast<ZKSprite*>(node);
  if (!item) return;
  item->setColor(engine::Color3B::WHITE);
  item->setOpacity(255);
  auto* copy = dynamic_cast<ZKSprite*>(getChildByTag(kDragCopyTag));
  if (!copy) return;
  Node* mark = sceneJson->getSubNode(numbered("correct", item->getTag()));
  ZKSkeletonAnimation* skeleton = poppy->getSkeleton();
  // Dropping counts when the two rectangles overlap at all. A visible mark means the item is
  // already worn, so it is not put on again and the copy flies back.
  if (copy->getContentRectInWorld().intersectsRect(skeleton->getContentRectInWorld()) && mark && !mark->isVisible()) {
    loadSelectedItems(item);
    removeDragCopy(0.2f);
    return;
  }
  // Clearing the tag detaches the copy from the drag code, so a new drag can start during the
  // flight back.
  copy->setTag(-1);
  copy->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(0.2f, copy->getSavedPosition()), engine::ScaleTo::create(0.2f, 1.0f)),
      engine::FadeOut::create(0.01f), engine::Hide::create(), engine::RemoveSelf::create(), nullptr));
}

// --- Random and camera -------------------------------------------------------------------------------

void P016::onRandomClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("random", 500)) return;
  GameManager::getInstance()->lastPoppyCommentTime = ZKUtils::millisecond();
  Common::sound.stop("Poppy:cloth");
  if (!Common::sound.isPlaying("Poppy:change")) Common::sound.play("Poppy:change");
  const int shown = clothType;
  for (int category = 1; category <= 4; ++category) {
    const int j = ZKUtils::randomInt(9) + 1;
    ZKSprite* pick = ZKSprite::create(itemFile(category, j));
    // A picture that cannot be loaded skips its category and leaves the others to be changed.
    if (!pick) continue;
    pick->setVisible(false);
    pick->setTag(j);
    sceneJson->addChild(pick);
    clothType = category;
    poppy->onWearMultiple(pick, categoryName(category));
    // The particles play only if the stored selection shows that the drawn item is now the chosen
    // one.
    if (Poppy::getItemSelect(categoryName(category)) == j) poppy->onPlayChangeParticle();
    pick->removeFromParent();
  }
  // The list keeps showing the wheel's category.
  clothType = shown;
  loadFrameItems();
}

void P016::onCameraClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("camera", 2000)) return;
  showSnapshot(nullptr);
}

// Hides the controls for the picture. Whatever is hidden here has to be shown again in
// `onSnapshotClosed`, or it stays gone after the first snapshot.
void P016::onSnapshotBefore() {
  PBase::onSnapshotBefore();
  frameLeft->setVisible(false);
  frameRight->setVisible(false);
  sceneJson->getSubNode("indicator")->setVisible(false);
  topLayer->setVisible(false);
}

void P016::onSnapshotClosed() {
  PBase::onSnapshotClosed();
  frameLeft->setVisible(true);
  frameRight->setVisible(true);
  sceneJson->getSubNode("indicator")->setVisible(true);
  topLayer->setVisible(true);
}
