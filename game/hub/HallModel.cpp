/*
 * Runs a visitor of the two-street hub: an animated figure that stands, queues, walks between
 * rides and opens a game when tapped. Its play record's status decides where it is first placed
 * and, once the hub is shown, what it does next. Walks are planned as steps between road points
 * and played as one action sequence, whose callbacks keep currentPos, modelStatus and
 * onFrontStreet in step with the movement. Ends of animations drive the rest: idling, leaving, and
 * opening a scene after the thinking pose. Status changes go to the game manager's listed record
 * first and then to the node through copyListed.
 */
#include "game/hub/HallModel.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/hub/HallHub.h"
#include "game/hub/P031Rides.h"
#include "game/PoppyUtils.h"
#include "game/ThoughtBubble.h"

namespace {

// The index of a name is its ModelPos value, so the order must match the enum. The names must also
// fill the array: a missing one would leave a null pointer at the end for posFromName to compare
// with.
const char* const kPosNames[HallModel::kModelPosCount] = {
    "front_start",    "front_game01",  "front_game01_2", "front_game01_3", "front_game03",  "front_game03_1",
    "front_game05",   "front_game05_1", "front_game11",  "front_game11_1", "front_game12",  "front_game12_1",
    "front_game14",   "front_game14_1", "front_game15",  "front_game15_1", "front_point01", "front_point02",
    "front_toBack",   "front_end",      "back_start",    "back_game02",    "back_game02_1", "back_game04",
    "back_game04_1",  "back_game06",    "back_game06_1", "back_game08",    "back_game08_1", "back_game09",
    "back_game09_1",  "back_game10",    "back_game10_1", "back_game13",    "back_game13_1", "back_end"};

const char* const kModelNames[] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
// Indexed by model number like kModelNames, but used as the prefix of sound keys such as
// "Dragon:happy", while the lower-case names build skeleton paths.
const char* const kModelSoundNames[] = {"Boy", "Dragon", "Alien", "Primitive", "Vampire", "Wolf", "Zombie"};
// Indexed by the visitor's place in the list, not by its model number, so the first place walks
// fastest.
const float kSpeedFactors[] = {1.6f, 1.5f, 1.3f, 1.2f, 1.0f, 0.8f, 0.7f};

}  // namespace

std::string HallModel::posName(int pos) { return pos >= 0 && pos < kModelPosCount ? kPosNames[pos] : ""; }

// Gives -1 for road points that have no ModelPos, such as "front_toBack_1"; callers use that to
// tell points passed from points stood at.
int HallModel::posFromName(const std::string& name) {
  for (int i = 0; i < kModelPosCount; ++i)
    if (name == kPosNames[i]) return i;
  return -1;
}

// The result is always a usable position: 13 and every number without a case of its own, 7 or a
// negative one included, end at back_game13.
HallModel::ModelPos HallModel::convertGameNoToPos(int hubGameId) {
  switch (hubGameId) {
    case 1: return front_game01;
    case 2: return back_game02;
    case 3: return front_game03;
    case 4: return back_game04;
    case 5: return front_game05;
    case 6: return back_game06;
    case 8: return back_game08;
    case 9: return back_game09;
    case 10: return back_game10;
    case 11: return front_game11;
    case 12: return front_game12;
    case 14: return front_game14;
    case 15: return front_game15;
    default: return back_game13;
  }
}

// Places outside the table are clamped rather than refused: -1 gives 1.6 and 9 gives 0.7.
float HallModel::speedFactor(int listIndex) {
  if (listIndex < 0) listIndex = 0;
  if (listIndex > 6) listIndex = 6;
  return kSpeedFactors[listIndex];
}

std::string HallModel::modelName(int model) { return model >= 0 && model <= 6 ? kModelNames[model] : ""; }

std::string HallModel::modelSoundName(int model) { return model >= 0 && model <= 6 ? kModelSoundNames[model] : ""; }

// Makes one step for each pair of neighbouring points, so four points give three steps. A route of
// fewer than two points gives none, and a single point without a position discards the whole plan,
// so that a visitor never sets off on a route it cannot finish.
std::vector<HallModel::WalkStep> HallModel::planWalk(const RoadRoute::Path& route, int listIndex,
                                                     const RoadRoute::PositionFn& positions) {
  std::vector<WalkStep> steps;
  if (route.size() < 2) return steps;
  const float speed = speedFactor(listIndex) * kBaseSpeed;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    engine::Vec2 p, q;
    if (!positions(route[i], &p) || !positions(route[i + 1], &q)) {
      engine::log(engine::LogPriority::Warn, "HallModel", "no layout node for the walk from %s to %s",
                  route[i].c_str(), route[i + 1].c_str());
      return {};
    }
    WalkStep step;
    step.from = route[i];
    step.to = route[i + 1];
    // 1 faces left and -1 faces right: going from x 500 to x 300 gives 1. A purely vertical step
    // counts as -1.
    step.facing = p.x > q.x ? 1 : -1;
    // Only this direct pair of points, in either order, is a street change. Its duration is the
    // sum of the two waits, because the visitor is moved to the other layer instead of walking the
    // distance.
    if (step.from == "front_toBack" && step.to == "back_start") {
      step.kind = WalkStep::kToBackStreet;
      step.duration = kCrossingWaitBefore + kCrossingWaitAfter;
    } else if (step.from == "back_start" && step.to == "front_toBack") {
      step.kind = WalkStep::kToFrontStreet;
      step.duration = kCrossingWaitBefore + kCrossingWaitAfter;
    } else {
      // Straight-line distance over speed: from (0, 0) to (300, 400) is 500 units, which the first
      // place in the list covers in 500 / (1.6 * kBaseSpeed) seconds.
      step.duration = std::hypot(q.x - p.x, q.y - p.y) / speed;
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// Writes through a reference into the game manager's list, so the change outlives this node. The
// node's own record is separate, which is why callers hand the result on to copyListed.
PlayInfo& HallModel::setListedStatus(int model, int status) {
  PlayInfo& listed = GameManager::getInstance()->getPlayInfoByModelNo(model);
  listed.status = status;
  return listed;
}

PlayInfo& HallModel::setListedPrevGame(int model, int prevGameId) {
  PlayInfo& listed = GameManager::getInstance()->getPlayInfoByModelNo(model);
  listed.prevGameId = prevGameId;
  return listed;
}

// --- The node ---

namespace {

constexpr const char* kTag = "HallModel";
constexpr float kPlacementScale = 1.2f;
constexpr int kBubbleZ = 20000;
constexpr int kBubbleZOtherStreet = 2000;
constexpr int kShadowBelow = 7;
constexpr const char* kWalkSound = "Boy:walk";
// One key for the follow tick, so that starting, pausing and stopping all address the same
// schedule.
constexpr const char* kFollowKey = "hallModelFollow";

}  // namespace

// Returns null for an unknown model, a null layout, unusable skeleton data or a layout without
// street layers. The delete is sound because initWith fails only before the node has joined a
// street, and autorelease comes last.
HallModel* HallModel::create(PlayInfo& visitor, engine::Node* hubLayout, int queuePlace) {
  const std::string name = modelName(visitor.modelNo);
  if (name.empty() || hubLayout == nullptr) {
    engine::log(engine::LogPriority::Warn, kTag, "no visitor for model %d", visitor.modelNo);
    return nullptr;
  }
  const std::string base = "game/skeleton/map/npc/" + name + "/" + name + "side";
  ZKSkeletonData* data = ZKSkeletonDataCache::getInstance()->addSkeletonData(base + ".json", base + ".atlas");
  if (data == nullptr || data->getSkeletonData() == nullptr) return nullptr;
  auto* node = new HallModel(data);
  if (!node->usable() || !node->initWith(visitor, hubLayout, queuePlace)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

// The hub is attached after initWith, so nothing during initialisation may rely on it. Its raw
// pointer is kept in the node and in the lambda, so the hub must outlive its visitors. A visitor
// made without a hub takes the front street as shown and never moves the view.
HallModel* HallModel::create(PlayInfo& visitor, HallHub* hub, int queuePlace) {
  if (hub == nullptr || hub->getLayerJson() == nullptr) {
    engine::log(engine::LogPriority::Warn, kTag, "no hub layout for model %d", visitor.modelNo);
    return nullptr;
  }
  HallModel* node = create(visitor, hub->getLayerJson(), queuePlace);
  if (node != nullptr) {
    node->hub = hub;
    node->shownStreet = [hub] { return hub->isFrontShown(); };
  }
  return node;
}

HallModel::~HallModel() {
  // The listener's callback holds this node's raw pointer, so it must leave the dispatcher before
  // the node is gone.
  if (touchListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener.get());
}

// Asks the layout's own lookup first and falls back to searching the tree by name, which also
// serves a layout that is not a ZKLayerJson. Callers must expect null.
engine::Node* HallModel::positionNode(int pos) const {
  if (auto* layout = dynamic_cast<ZKLayerJson*>(hubLayout))
    if (engine::Node* found = layout->getSubNode(posName(pos))) return found;
  return ZKUtils::findDescendantByName(hubLayout, posName(pos));
}

// A missing layout node leaves position and currentPos as they were. initWith builds on this by
// placing at a street's start first and at the exact spot second, so the start remains as the
// fallback.
void HallModel::placeAt(int pos) {
  engine::Node* target = positionNode(pos);
  if (target == nullptr) {
    engine::log(engine::LogPriority::Warn, kTag, "no layout node %s", posName(pos).c_str());
    return;
  }
  currentPos = static_cast<ModelPos>(pos);
  setPosition(target->getPosition());
  // Adding the model number, 0 to 6, gives different models at the same point different depths, so
  // their drawing order is stable.
  setLocalZOrder(target->getLocalZOrder() + model);
  // Both scales become positive, so a placement also clears a mirroring set earlier.
  setScaleX(kPlacementScale);
  setScaleY(kPlacementScale);
}

bool HallModel::initWith(PlayInfo& record, engine::Node* layout, int queuePlace) {
  hubLayout = layout;
  frontLayer = ZKUtils::findDescendantByName(layout, "frontLayer3");
  backLayer = ZKUtils::findDescendantByName(layout, "LayerBack");
  if (frontLayer == nullptr || backLayer == nullptr) {
    engine::log(engine::LogPriority::Warn, kTag, "the hub layout has no street layers");
    return false;
  }
  visitor = record;
  model = record.modelNo;
  setSkin("Empty");

  switch (visitor.status) {
    case kPlayInfoStatusNew:
      placeAt(front_start);
      onFrontStreet = true;
      break;
    case kPlayInfoStatusToTicket:
    case kPlayInfoStatusTicketDone:
      placeAt(front_start);
      // Places 1 to 3 map onto consecutive positions: place 2 gives front_game01_2. Any other
      // place leaves the visitor at front_start.
      if (queuePlace >= 1 && queuePlace <= 3) {
        placeAt(front_game01 + queuePlace - 1);
        setDirection(-1);
      }
      if (visitor.status == kPlayInfoStatusToTicket) setDirection(-1);
      onFrontStreet = true;
      break;
    case kPlayInfoStatusWaiting:
      // A prevGameId of 0 or more means the visitor still stands at the ride it came from;
      // onHubShown later walks it to the next one. A negative value puts it at the ride of gameId
      // straight away.
      if (visitor.prevGameId < 0) {
        placeAt(visitor.side == 2 ? back_start : front_start);
        setDirection(-1);
        placeAt(convertGameNoToPos(visitor.gameId));
        onFrontStreet = visitor.side != 2;
      } else {
        placeAt(visitor.prevSide == 2 ? back_start : front_start);
        placeAt(convertGameNoToPos(visitor.prevGameId));
        onFrontStreet = visitor.prevSide != 2;
      }
      break;
    default:  // happy, or already gone
      placeAt(visitor.side == 2 ? back_start : front_start);
      setDirection(-1);
      placeAt(convertGameNoToPos(visitor.gameId));
      onFrontStreet = visitor.side != 2;
      break;
  }
  modelStatus = kModelStatusIdle;
  if (visitor.status == kPlayInfoStatusHappy) playAnimation("aniIdle", false, 0);

  noClickMoveEffect();
  setOnClick([this](engine::Node* node, ZKTouchEvent* event) { onModelClick(node, event, false); });
  setCompleteListener([this](int trackIndex, int) { onTrackComplete(trackIndex); });
  setTouchPriority(1);
  setTouchSwallowsTouches(false);
  // A touch on the hall ends only the following of the view; the walk itself goes on.
  touchListener = engine::RefPtr<engine::EventListenerCustom>(
      engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
          kHallTouchEvent, [this](engine::EventCustom*) { stopFollowing(); }));

  engine::Node* street = onFrontStreet ? frontLayer : backLayer;
  street->addChild(this);

  // Shadow and bubble are siblings of the visitor in the street layer, not its children. They
  // follow it through bone bindings, and changeStreet has to move each of them separately.
  shadow = ZKSprite::create("game/skeleton/map/npc/dy.png");
  if (shadow != nullptr) {
    street->addChild(shadow, getLocalZOrder() - kShadowBelow);
    bindNodeToBone(shadow, "diying");
  }

  bubble = ThoughtBubble::create(name(), 0.4f, true, false);
  if (bubble != nullptr) {
    street->addChild(bubble, kBubbleZ);
    bubble->setTouchPriority(-999);
    bubble->setOnPromptTouchAble([this](engine::Node* node, ZKTouchEvent* event) { onModelClick(node, event, true); });
    refreshBubblePicture();
    bindNodeToBone(bubble, "bubble01");
    // Earlier setDirection calls returned before reaching the bubble because it did not exist yet,
    // so the current facing is applied again here for its sake.
    setDirection(getScaleX() < 0 ? -1 : 1);
    bubble->setVisible(false);
  }
  return true;
}

std::string HallModel::name() const { return modelName(model); }

// The picture depends on status and gameId, so this must run again after either changes. Before
// the ticket is done it is the fixed booth picture; afterwards a gameId of 3 gives playicon03.png.
void HallModel::refreshBubblePicture() {
  if (bubble == nullptr) return;
  if (visitor.status == kPlayInfoStatusNew || visitor.status == kPlayInfoStatusToTicket)
    bubble->setToughtContent("game/p001_ticket/tickets/playicon01.png");
  else
  {
    char file[64];
    std::snprintf(file, sizeof file, "game/p001_ticket/tickets/playicon%02d.png", visitor.gameId);
    bubble->setToughtContent(file);
  }
}

// d must be 1 or -1, as it multiplies the size of the present scale: -1 turns 1.2 into -1.2, and a
// repeated call changes nothing more. The bubble is bound afresh and given the matching flip.
void HallModel::setDirection(int d) {
  setScaleX(static_cast<float>(d) * std::fabs(getScaleX()));
  if (bubble == nullptr) return;
  removeBindNode(bubble);
  bindNodeToBone(bubble, "bubble01");
  bubble->changeDirection(true);
  bubble->setScaleX(d == -1 ? -1.0f : 1.0f);
  bubble->setFlipX(d == -1);
}

void HallModel::setToTarget(ModelPos pos) {
  engine::Node* target = positionNode(pos);
  // Unlike placeAt, this records the position even when its layout node is missing, so the next
  // route starts from the right street after a crossing.
  currentPos = pos;
  if (target != nullptr) {
    setPosition(target->getPosition());
    setLocalZOrder(target->getLocalZOrder() + model);
  }
  setDirection(-1);
}

void HallModel::changeModelStatus(ModelStatus status) {
  modelStatus = status;
  if (status == kModelStatusIdle) {
    stopAllAnimation();
    playAnimation("aniIdle", false, 0);
    // The bubble appears only where a tap has a purpose: at the head of the ticket queue, not at
    // its second or third place, or at the visitor's own ride. currentPos must therefore be up to
    // date before the switch to idle.
    const bool atBooth = (visitor.status == kPlayInfoStatusNew || visitor.status == kPlayInfoStatusToTicket) &&
                         currentPos == front_game01;
    const bool atRide = visitor.status == kPlayInfoStatusWaiting && currentPos == convertGameNoToPos(visitor.gameId) &&
                        currentPos != front_toBack && currentPos != back_start;
    if (atBooth || atRide) showBubble();
  } else {
    playAnimation("aniWalk", true, 0);
    hideBubble();
  }
}

void HallModel::showBubble() {
  if (bubble == nullptr || bubble->isVisible()) return;
  // The depth changes along a walk, so it is taken from the visitor anew at each showing.
  bubble->setLocalZOrder(getLocalZOrder() + 1);
  bubble->show();
}

void HallModel::hideBubble() {
  if (bubble != nullptr) bubble->hide();
}

// Works only for a new visitor. Place 1 sets off at once, place 2 after 1 s and place 3 after 2 s.
// The status moves on immediately, without waiting for the walk, and does so even when the place
// is outside 1 to 3.
void HallModel::moveToTicket(int queuePlace) {
  if (visitor.status != kPlayInfoStatusNew) return;
  if (queuePlace >= 1 && queuePlace <= 3) {
    const auto target = static_cast<ModelPos>(front_game01 + queuePlace - 1);
    const float delay = static_cast<float>(queuePlace - 1);
    if (delay <= 0)
      walkToTarget(target);
    else
      runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                         engine::CallFunc::create([this, target] { walkToTarget(target); })));
  }
  copyListed(setListedStatus(model, kPlayInfoStatusToTicket));
  refreshBubblePicture();
}

// Acts on the first showing only. It starts whatever the status set by initWith calls for, since
// walks, cheers and sounds would be lost before the hub is visible.
void HallModel::onHubShown() {
  if (!firstShowPending) return;
  firstShowPending = false;
  switch (visitor.status) {
    case kPlayInfoStatusToTicket:
      if (modelStatus == kModelStatusIdle) changeModelStatus(kModelStatusIdle);
      break;
    case kPlayInfoStatusTicketDone:
      // The status becomes waiting before the walk begins, because on arrival the bubble is shown
      // only to a waiting visitor.
      copyListed(setListedStatus(model, kPlayInfoStatusWaiting));
      refreshBubblePicture();
      walkToTarget(convertGameNoToPos(visitor.gameId));
      break;
    case kPlayInfoStatusWaiting:
      changeModelStatus(kModelStatusIdle);
      if (visitor.prevGameId >= 0) {
        // After ride 8 the hold animation plays first; onTrackComplete then starts the walk and
        // clears prevGameId, just as the other branch does at once.
        if (visitor.prevGameId == 8) {
          playAnimation("aniHold", false, 0);
        } else {
          walkToTarget(convertGameNoToPos(visitor.gameId));
          copyListed(setListedPrevGame(model, -1));
        }
      }
      break;
    case kPlayInfoStatusHappy:
      // The record is marked gone before the cheer ends, while the walk to the street's end starts
      // only when aniHappy completes.
      copyListed(setListedStatus(model, kPlayInfoStatusGone));
      playAnimation("aniHappy", false, 0);
      Common::sound.play(modelSoundName(model) + ":happy");
      break;
    default:
      break;
  }
}

// Acts as the visitor's small state machine: the animation that just ended on track 0 decides what
// follows. This depends on these animations being played without looping; aniWalk loops and has no
// branch here.
void HallModel::onTrackComplete(int trackIndex) {
  if (trackIndex != 0) return;
  const std::string finished = getAnimationName(0);
  if (finished == "aniIdle") {
    playAnimation(ZKUtils::randomInt(10) > 7 ? "aniSpecial" : "aniIdle", false, 0);
  } else if (finished == "aniSpecial") {
    playAnimation("aniIdle", false, 0);
  } else if (finished == "aniHold") {
    walkToTarget(convertGameNoToPos(visitor.gameId));
    copyListed(setListedPrevGame(model, -1));
  } else if (finished == "aniHappy") {
    walkToTarget(visitor.side == 1 ? front_end : back_end);
  } else if (finished == "aniThink") {
    // gotoScene is given null as data, so the chosen visitor is stored in the game manager before
    // the scene is requested.
    GameManager::getInstance()->currentPlayInfo = visitor;
    playAnimation("aniIdle", false, 0);
    if (visitor.status == kPlayInfoStatusToTicket) {
      Loading::gotoScene(kGameNumberP001, nullptr);
    } else if (visitor.status == kPlayInfoStatusWaiting) {
      const int number = P031Rides::gameNumberOf(visitor.gameId);
      if (number > 0) {
        P031Rides::logPlan(visitor.gameId, number);
        Loading::gotoScene(number, nullptr);
      }
    }
  }
}

// Must agree with the aniThink branch of onTrackComplete: a status that opens a scene there has to
// give true here, and no other may.
bool HallModel::thinkOpensScene() const {
  if (visitor.status == kPlayInfoStatusToTicket) return true;
  return visitor.status == kPlayInfoStatusWaiting && P031Rides::gameNumberOf(visitor.gameId) > 0;
}

void HallModel::onModelClick(engine::Node*, ZKTouchEvent* event, bool onBubble) {
  // The street test comes first, so a visitor on the hidden street ignores taps. A tap on the
  // figure must also hit its "clickBox", while a tap on the bubble needs no such test.
  const bool frontShown = shownStreet ? shownStreet() : true;
  if (frontShown != onFrontStreet) return;
  if (!onBubble && !PoppyUtils::isClickInSkeleton(this, "clickBox", event)) return;
  if (!ZKUtils::canClick("modelClick", 500) || modelStatus != kModelStatusIdle) return;
  // The tap disables the whole hub until the switch; a think that opens nothing would leave it
  // disabled for good (a new visitor still waiting to set off, one cheering as it leaves).
  if (!thinkOpensScene()) return;
  playAnimation("aniThink", false, 0);
  if (auto* layout = dynamic_cast<ZKBase*>(hubLayout)) layout->setEnabled(false, true);
  Common::sound.play(modelSoundName(model) + ":hello");
}

void HallModel::update(float dt) {
  ZKSkeletonAnimation::update(dt);
  // All visitors share this one sound, and it is started only when it is not already playing, so
  // several walkers do not stack it.
  if (modelStatus == kModelStatusWalking && !Common::sound.isPlaying(kWalkSound)) Common::sound.play(kWalkSound);
}

// Points are looked up by name directly in the layout, since a road point need not have a
// ModelPos. Although const, the method overwrites candidatePaths, which then holds the candidates
// of the latest query.
RoadRoute::Path HallModel::createPathNames(ModelPos from, ModelPos to) const {
  auto positions = [this](const std::string& node, engine::Vec2* out) {
    engine::Node* found = ZKUtils::findDescendantByName(hubLayout, node);
    if (found == nullptr) return false;
    *out = found->getPosition();
    return true;
  };
  auto& paths = const_cast<std::vector<RoadRoute::Path>&>(candidatePaths);
  paths = RoadRoute::findPaths(posName(from), posName(to), RoadRoute::roadTable());
  return RoadRoute::choose(paths, positions);
}

// Points without a ModelPos are dropped, so this list can be shorter than the route really walked.
std::vector<int> HallModel::createPathAuto(ModelPos from, ModelPos to) const {
  std::vector<int> route;
  for (const std::string& point : createPathNames(from, to)) {
    const int pos = posFromName(point);
    if (pos >= 0) route.push_back(pos);
  }
  return route;
}

void HallModel::walkToTarget(ModelPos target) {
  // Walked by name: every route from the back street to the front passes "front_toBack_1",
  // which is a road point of the table but none of the named positions.
  const RoadRoute::Path route = createPathNames(currentPos, target);
  if (route.empty()) return;
  // Following left over from an earlier walk ends here; whether the view follows this walk is
  // decided anew below.
  stopFollowing();
  if (hub != nullptr && getParent() != nullptr) {
    const float x = getParent()->convertToWorldSpace(getPosition()).x;
    const float width = engine::Director::getInstance()->getWinSize().width;
    // The view follows only a visitor that is on screen, on the street being shown, and not merely
    // moving up from the second or third queue place.
    const bool inQueue = currentPos == front_game01_2 || currentPos == front_game01_3;
    if (x >= 0 && x <= width && !inQueue && hub->isFrontShown() == onFrontStreet) startFollowing();
  }
  playMoveAni(route);
}

void HallModel::startFollowing() {
  following = true;
  // The position is saved before the first tick, otherwise that tick would scroll by the distance
  // from some older position.
  saveCurrentPosition();
  schedule([this](float dt) { updateHubView(dt); }, kFollowKey);
}

// Clearing the flag matters as much as stopping the tick: the end of a crossing schedules the tick
// again while the flag is set.
void HallModel::stopFollowing() {
  following = false;
  unschedule(kFollowKey);
}

void HallModel::updateHubView(float) {
  if (hub == nullptr || getParent() == nullptr) return;
  const float x = getParent()->convertToWorldSpace(getPosition()).x;
  const float width = engine::Director::getInstance()->getWinSize().width;
  // The street scrolls only while the visitor is in the middle half of the screen, from 250 to 750
  // at a width of 1000. A move from x 500 to 506 gives dx -6, shifting the street against the
  // walk.
  if (x >= width * 0.25f && x <= width * 0.75f) {
    const float dx = getSavedPosition().x - getPositionX();
    if (dx != 0) hub->setLayerPosition(dx, hub->isFrontShown());
  }
  // Saved outside the middle band too, so that entering it does not scroll by all the distance
  // walked before.
  saveCurrentPosition();
}

void HallModel::playMoveAni(const RoadRoute::Path& names) {
  if (names.empty()) return;
  auto positions = [this](const std::string& node, engine::Vec2* out) {
    engine::Node* found = ZKUtils::findDescendantByName(hubLayout, node);
    if (found == nullptr) return false;
    *out = found->getPosition();
    return true;
  };
  std::vector<WalkStep> steps = planWalk(names, visitor.index, positions);
  // A one-point route has no steps either but carries on: it passes through walking to idle, which
  // brings up the bubble if the visitor already stands at its place.
  if (steps.empty() && names.size() > 1) return;  // a point without a layout node (logged)

  std::vector<engine::FiniteTimeAction*> actions;
  actions.push_back(engine::CallFunc::create([this] { changeModelStatus(kModelStatusWalking); }));
  for (const WalkStep& step : steps) {
    const int q = posFromName(step.to);  // -1 for a road point that is passed, not stood at
    engine::Node* qNode = ZKUtils::findDescendantByName(hubLayout, step.to);
    const int facing = step.facing;
    // qNode cannot be null here, because planWalk looked up the same name in the same layout and
    // gives no steps when one is missing.
    const int z = qNode->getLocalZOrder() + model;
    // Facing and depth are captured by value, as the steps are gone by the time the actions run.
    // They are applied before the move, so the visitor walks at the depth of the point it is
    // heading for.
    actions.push_back(engine::CallFunc::create([this, facing, z] {
      setDirection(facing);
      setLocalZOrder(z);
    }));
    if (step.kind == WalkStep::kMove) {
      actions.push_back(engine::MoveTo::create(step.duration, qNode->getPosition()));
    } else {
      const bool toBack = step.kind == WalkStep::kToBackStreet;
      actions.push_back(engine::DelayTime::create(kCrossingWaitBefore));
      actions.push_back(engine::CallFunc::create([this, toBack] {
        // Standing idle during the change keeps the walk sound from being restarted until the
        // second wait is over.
        changeModelStatus(kModelStatusIdle);
        changeStreet(toBack);
      }));
      actions.push_back(engine::DelayTime::create(kCrossingWaitAfter));
      actions.push_back(engine::CallFunc::create([this] {
        changeModelStatus(kModelStatusWalking);
        // A hall touch during the crossing clears the flag, and then the view stays free.
        // Otherwise the position is saved again first, since the visitor has jumped to a point on
        // the other street.
        if (following) {
          saveCurrentPosition();
          schedule([this](float dt) { updateHubView(dt); }, kFollowKey);
        }
      }));
    }
    if (q >= 0) actions.push_back(engine::CallFunc::create([this, q] { currentPos = static_cast<ModelPos>(q); }));
  }
  // Comes after the last currentPos update, so the idle switch judges the bubble by the place just
  // reached.
  actions.push_back(engine::CallFunc::create([this] {
    changeModelStatus(kModelStatusIdle);
    stopFollowing();
  }));
  runAction(engine::Sequence::create(actions));
}

void HallModel::changeStreet(bool toBack) {
  // Stops only the tick and leaves the following flag set, because the street switch at the end
  // and the restart after the crossing both depend on it.
  unschedule(kFollowKey);
  engine::Node* layer = toBack ? backLayer : frontLayer;
  engine::Node* startNode = positionNode(back_start);
  engine::Node* crossNode = positionNode(front_toBack);
  const int z = toBack ? (startNode ? startNode->getLocalZOrder() : 0) : (crossNode ? crossNode->getLocalZOrder() : 0);
  PoppyUtils::layerChange(this, layer, z);
  if (bubble != nullptr) {
    PoppyUtils::layerChange(bubble, layer, kBubbleZOtherStreet);
    bubble->setOnPromptTouchAble([this](engine::Node* node, ZKTouchEvent* event) { onModelClick(node, event, true); });
  }
  // Done after the layer change, so the position and depth of the arrival point are applied within
  // the new street.
  setToTarget(toBack ? back_start : front_toBack);
  if (shadow != nullptr) {
    // The shadow is unbound for the move and bound again once it is in the new layer.
    removeBindNode(shadow);
    PoppyUtils::layerChange(shadow, layer, startNode ? startNode->getLocalZOrder() : 0);
    bindNodeToBone(shadow, "diying");
  }
  onFrontStreet = !toBack;
  // The view changes street only when it was following this visitor; otherwise the visitor crosses
  // alone. The hub's argument asks for the front street, hence the negation.
  if (following && hub != nullptr) hub->changeFrontBackLayer(!toBack, true, nullptr);
}
