/*
 * Runs a scene in which the player turns a crank clockwise to fill a progress bar while a carousel
 * with seated riders speeds up and a tune plays note by note. init builds the parts, and
 * changeStep then leads from the crank sliding in, through cranking, to the finale and the score.
 * Each touch move goes through rotateRocker, computeProgressValue and playMusic in that order;
 * they share lastOffset, reference and reversed. Two schedules turn those results into bar height
 * and animation speed, and the full bar is what starts the finale.
 */
#include "minigames/rides/carousel/P0052.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "game/toolkit/TipArrowSprite.h"
#include "sound/SoundTemplate.h"

using engine::Node;
using engine::Vec2;

namespace {
const char* const kLayout = "game/json/p005_horse_03.json";
const char* const kConfig = "game/p005_horse/P005config.plist";
const char* const kSitFiles[] = {"boysidesit",      "dragonsidesit", "aliensidesit", "primitivesidesit",
                                 "vampiresidesit", "wolfsidesit",   "zombiesidesit"};
constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesToRadians = 0.017453292f;
// The least gap in milliseconds before each of the notes 6 to 25.
const int64_t kGaps[] = {1800, 301, 299, 600, 600, 1800, 301, 299, 600, 600,
                         1800, 301, 299, 600, 600, 1800, 901, 299, 301, 299};
PLoader s_loader(kGameNumberP0052, P0052::createSceneNode, P0052::asyncLoadSceneResource);

void logLine(const std::string& message) { engine::log(engine::LogPriority::Warn, "P0052", "%s", message.c_str()); }

}  // namespace

engine::Node* P0052::createSceneNode(void* data) { return PBase::createInitialised<P0052>(data); }

void P0052::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr); }

// The hint callback set in initJzData captures this scene, so the shared JzUtils is torn down
// along with it.
P0052::~P0052() { JzUtils::destory(); }

// Takes a duration, not a timestamp. Whole seconds count, so 29999 ms is 29 s and earns 3 stars,
// 30000 ms earns 2, and 50000 ms or more earns 1.
int P0052::getStars(int64_t crankMs) {
  const int64_t seconds = crankMs / 1000;
  return seconds < 30 ? 3 : seconds < 50 ? 2 : 1;
}

// Signed angle from b (previous) to a (current), in radians; negative means clockwise. Angles jump
// from -pi to pi on the left side, so a step across that seam is corrected by a full turn: a =
// 3.1, b = -3.1 gives 6.2 - 6.283 = -0.083. An angle of exactly 0, or a sign change that is near
// neither the seam nor 0, such as a = 2, b = -1, counts as no movement.
float P0052::computeRotateOffset(float a, float b) {
  if (a == 0 || b == 0) return 0;
  if ((a > 0) == (b > 0)) return a - b;
  if (a > 0) {  // b < 0
    if (a > kPi / 2 && b < -kPi / 2) return a - b - 2 * kPi;
    if (a < kPi / 2 && b > -kPi / 2) return a - b;
    return 0;
  }
  if (a < -kPi / 2 && b > kPi / 2) return a - b + 2 * kPi;
  if (a > -kPi / 2 && b < kPi / 2) return a - b;
  return 0;
}

// Tells whether angle a carries on clockwise from the limit L. Clockwise angles fall, so on the
// same side of 0 a must not exceed L. With opposite signs the two can't be compared, so the step
// passes unless the hand has turned back. An angle of exactly 0 is refused.
bool P0052::isAccepted(float a, float L, bool reversed) {
  if (a > 0) return L >= 0 ? a <= L : !reversed;
  if (a < 0) return L > 0 ? !reversed : a <= L;
  return false;
}

bool P0052::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayout);
  // Adopts the record that initData and initNpc read, so it has to come before both.
  initParamData();
  if (!fetchParts()) return true;  // only the back button
  initJzData();
  initData();
  initNpc();
  initEvent();
  // Must precede loadMusicConfig, which takes noteCount from the list filled here.
  loadSoundList();
  loadMusicConfig();
  built = true;
  return true;
}

// Collects the names of all absent nodes before failing, so one log line lists them together. A
// node of the wrong class turns null in the cast and fails too. On failure the pointers, the
// entries of trees included, may be null and must not be used.
bool P0052::fetchParts() {
  if (!sceneJson) return false;
  std::string missing;
  auto need = [&](const std::string& name) {
    Node* node = sceneJson->getSubNode(name);
    if (!node) missing += " " + name;
    return node;
  };
  carousel = need("carousel");
  for (int n = 1; n <= 4; ++n) trees.push_back(need("tree" + std::to_string(n)));
  progress = dynamic_cast<ZKSprite*>(need("progress"));
  handle = dynamic_cast<ZKSprite*>(need("handle"));
  handleLayer = need("handleLayer");
  base = dynamic_cast<ZKSprite*>(need("base"));
  cylinder = dynamic_cast<ZKSprite*>(need("cylinder"));
  domeNode = need("dome");
  horseBack = dynamic_cast<ZKSkeletonAnimation*>(need("horseBack"));
  horseFront = dynamic_cast<ZKSkeletonAnimation*>(need("horseFront"));
  if (!missing.empty() || !progress || !handle || !base || !cylinder || !horseBack || !horseFront) {
    logLine(std::string(kLayout) + " lacks" + (missing.empty() ? " a part of the right kind" : missing));
    return false;
  }
  return true;
}

void P0052::initParamData() { record = CarouselChoice::adopt(sceneData, 1); }

void P0052::initJzData() {
  JzUtils* jz = JzUtils::getInstance();
  jz->setGamTip([this] { gameTips(); });
  addChild(jz, 1000);
}

void P0052::initData() {
  // pullScene moves the carousel back to this saved position, so it is stored before any movement
  // starts.
  ZKBase::convertToZKBase(carousel)->saveCurrentProperties();
  for (Node* tree : trees) ZKBase::convertToZKBase(tree)->saveCurrentProperties();

  progress->setVisible(false);
  // The layout's sprite only lends its texture and position to the real bar. Midpoint (0, 0) with
  // change rate (0, 1) makes it fill from the bottom upwards.
  progressBar = engine::ProgressTimer::create(engine::Sprite::createWithTexture(progress->getTexture()));
  progressBar->setType(engine::ProgressTimer::Type::BAR);
  progressBar->setPosition(progress->getPosition());
  progressBar->setMidpoint(Vec2(0, 0));
  progressBar->setBarChangeRate(Vec2(0, 1));
  progressBar->setPercentage(0);
  progress->getParent()->addChild(progressBar, 150);

  handle->setLocalZOrder(170);
  arrow = TipArrowSprite::create("game/p000_general/arrowBend.png", progress->getPosition(), 0, 0.5f);
  if (arrow) {
    arrow->saveCurrentProperties();
    arrow->setPosition(handle->getPosition());
    handle->getParent()->addChild(arrow, 170);
  }

  loadTexture(record->base, base);
  loadTexture(record->cylinder, cylinder);
  loadAnimation(record->dome, domeNode);

  // Runs after loadAnimation, which creates domeSkeleton. The loops start frozen at time scale 0,
  // and playAnimation later raises the scale as the crank turns.
  for (ZKSkeletonAnimation* skeleton : {domeSkeleton, horseBack, horseFront}) {
    if (!skeleton) continue;
    skeleton->playAnimation("animation", true, 0);
    skeleton->setTimeScale(0);
  }
}

// Replaces the single character before ".png" with the number: "base1.png" with 3 becomes
// "base3.png". A name without that ending, or a number of 0 or less, leaves the picture as it is.
void P0052::loadTexture(int number, ZKSprite* sprite) {
  std::string file = sprite->getSpriteFileName();
  const size_t dot = file.rfind(".png");
  if (dot == std::string::npos || dot == 0 || number <= 0) return;
  file.replace(dot - 1, 1, std::to_string(number));
  sprite->loadSpriteTexture(file, false, true);
}

// Puts the chosen skeleton where the layout's node was and removes that node. If loading fails,
// domeSkeleton stays null, which the loops over the three skeletons allow for.
void P0052::loadAnimation(int number, Node* node) {
  const std::string file = ZKUtils::stringAddInt("game/skeleton/p005/horse", number, 1);
  domeSkeleton = ZKSkeletonAnimation::createWithFile(file);
  if (!domeSkeleton) {
    logLine("no dome skeleton " + file);  // the layout's own node stays in its place
    return;
  }
  domeSkeleton->setPosition(node->getPosition());
  node->getParent()->addChild(domeSkeleton, 150);
  node->removeFromParent();
  domeNode = nullptr;
}

// Seats each recorded rider twice, once on horseFront and once on horseBack, bound to the bone of
// the same name, "guadian" plus the seat number. A rider whose files can't be found is logged and
// skipped, and the others are still seated.
void P0052::initNpc() {
  for (const auto& [number, name] : record->riders) {
    const char* sit = nullptr;
    // The first file name containing the rider's name wins, so "wolf" picks "wolfsidesit". An
    // empty name is ruled out because it would be found in every entry and pick the first.
    for (const char* file : kSitFiles)
      if (!name.empty() && std::string(file).find(name) != std::string::npos) {
        sit = file;
        break;
      }
    const std::string bone = "guadian" + std::to_string(number);
    if (!sit) {
      logLine("no seated skeleton for \"" + name + "\"");
      continue;
    }
    const std::string file = "game/skeleton/npc/" + name + "/" + sit;
    ZKSkeletonAnimation* front = ZKSkeletonAnimation::createWithFile(file);
    ZKSkeletonAnimation* back = ZKSkeletonAnimation::createWithFile(file);
    if (!front || !back) {
      logLine("no skeleton " + file);
      continue;
    }
    for (ZKSkeletonAnimation* rider : {front, back}) {
      rider->setSkin("Empty");
      // The front copy is mirrored by its negative x scale; both are the same size.
      rider->setScaleX(rider == front ? -0.3f : 0.3f);
      rider->setScaleY(0.3f);
    }
    horseFront->addChild(front);
    horseBack->addChild(back, front->getLocalZOrder());
    if (!horseFront->bindNodeToBone(front, bone) || !horseBack->bindNodeToBone(back, bone))
      logLine("no bone " + bone + " for " + name);
  }
}

void P0052::initEvent() {
  // The crank ignores touches until step 2 enables it, after it has slid in.
  handle->setEnabled(false);
  handle->noClickMoveEffect();
  handle->setOnTouchAble([this](Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, kHandle); });
  handle->setOnWillMoveTo([this](Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, kHandle); });
  handle->setOnTouchEnded([this](Node* n, ZKTouchEvent* e) { onTouchEnded(n, e, kHandle); });
}

void P0052::loadSoundList() {
  notes.clear();
  // playMusic uses one index for both lists, so gaps needs an entry for each note: gaps[0] belongs
  // to note 6 and gaps[19] to note 25.
  gaps.assign(std::begin(kGaps), std::end(kGaps));
  for (int note = 6; note <= 25; ++note) {
    notes.push_back(note);
    Common::sound.preloadOne(ZKUtils::stringAddInt("P005:sfx_", note, 2));
  }
}

void P0052::loadMusicConfig() {
  engine::ValueMap config;
  if (engine::FileUtils::getInstance()->isFileExist(kConfig))
    config = engine::FileUtils::getInstance()->getValueMapFromFile(kConfig);
  if (config.empty()) logLine(std::string(kConfig) + " is missing or empty: defaults");
  // A missing key falls back to its default and is logged, but not when the whole file is empty,
  // which has already been logged once.
  auto number = [&](const char* key, float fallback) {
    auto it = config.find(key);
    if (it == config.end()) {
      if (!config.empty()) logLine(std::string(kConfig) + " lacks " + key);
      return fallback;
    }
    return it->second.asFloat();
  };
  for (int i = 0; i < 4; ++i) rotateCircleTime[i] = number(("RotateCircleTime" + std::to_string(i + 1)).c_str(), 0);
  progressMaxSpeed = number("ProgressMaxSpeed", 0);
  playMusicAngle = number("PlayMusicAngle", kDefaultPlayMusicAngle);
  openLightPercente = static_cast<int>(number("OpenLightPercente", 0));
  secondLightTime = number("SecondLightTime", 0);
  endLightTime = number("EndLightTime", 0);
  loopStart = 0;
  noteIndex = 0;
  noteCount = static_cast<int>(notes.size());
}

void P0052::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  // If the layout was incomplete, the parts the steps use may be null, so the game never starts.
  if (built) changeStep(1);
}

float P0052::getPercentage() const { return progressBar ? progressBar->getPercentage() : 0; }

// Step 1 passes to 2 when the crank has slid in, 2 to 3 when changeProgressPercentage reaches 100,
// and 3 to 4 after 9.5 s.
void P0052::changeStep(int next) {
  step = next;
  JzUtils* jz = JzUtils::getInstance();
  switch (next) {
    case 1:
      pullScene(1, nullptr);
      moveHandle(true);
      break;
    case 2:
      // playAnimation measures idle time from here, so it starts from a current time.
      lastCrankTime = ZKUtils::millisecond();
      handle->setEnabled(true);
      schedule([this](float dt) { changeProgressPercentage(dt); }, 0.01f, "changeProgressSchedule");
      schedule([this](float dt) { playAnimation(dt); }, "playAniSchedule");
      jz->setIsTips(true);
      jz->resetUnHandleTime();
      jz->setTipStep("tipsHandle");
      break;
    case 3: {
      unschedule("changeProgressSchedule");
      // With this schedule stopped, the skeletons keep their last time scale and the carousel goes
      // on turning through the finale.
      unschedule("playAniSchedule");
      // onTouchEnded pauses BGM:music1, so a touch still held is given up before the music starts
      // below.
      cancelRockerTouch();
      moveHandle(false);
      pullScene(2, nullptr);
      scheduleOnce([this](float) { changeStep(4); }, 9.5f, "gotoFinishedSchedule");
      // From here on crankStart holds the elapsed milliseconds instead of the start time;
      // onFinishedGame passes it to getStars as a duration.
      crankStart = ZKUtils::millisecond() - crankStart;
      if (hasSoundKey("BGM:music1")) {
        const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::Tem("BGM:music1");
        ZKUtils::playBackgroundMusic(Common::sound.getSoundFilePath("BGM:music1", row), row ? row->volume : 1.0f);
      }
      Common::sound.stop("P005:sfx_05");
      break;
    }
    case 4: onFinishedGame(); break;
    default: break;
  }
}

void P0052::onFinishedGame() {
  scheduleOnce([this](float) { finishGame(getStars(crankStart), {{"p005_1", fullTurns}}, {}); }, 1.0f,
               "onFinishedGameSchedule2");
}

// Kind 1 zooms in and lowers the carousel and trees by 50; any other kind undoes it. The carousel
// returns to its saved position, while the trees move back by the same 50, so the two kinds have
// to alternate. An empty then is allowed.
void P0052::pullScene(int kind, std::function<void()> then) {
  ZKBase* carouselBase = ZKBase::convertToZKBase(carousel);
  const bool in = kind == 1;
  sceneJson->runAction(engine::Sequence::create(engine::ScaleTo::create(1, in ? 1.2f : 1.0f),
                                                engine::CallFunc::create([then] { if (then) then(); })));
  if (in) carousel->runAction(engine::MoveBy::create(1, Vec2(0, -50)));
  else carousel->runAction(engine::MoveTo::create(1, carouselBase->getSavedPosition()));
  for (Node* tree : trees)
    tree->runAction(engine::Spawn::create(engine::MoveBy::create(1, Vec2(0, in ? -50 : 50)),
                                          engine::ScaleTo::create(1, in ? 0.9f : 0.7f)));
}

void P0052::moveHandle(bool in) {
  ZKBase* layer = ZKBase::convertToZKBase(handleLayer);
  if (in) {
    PoppyUtils::layerChange(handleLayer, this, 2);
    // Saved after the change of parent and before the slide, so this is the resting place that the
    // way out returns to.
    layer->saveCurrentProperties();
    InteractiveAnimation::move(handleLayer, kTQAniTypeMoveBackOut, Vec2(handleLayer->getPositionX(), 0), 0, 0, Vec2(),
                               1, nullptr, [this] { changeStep(2); });
  } else {
    InteractiveAnimation::move(handleLayer, kTQAniTypeMoveBackIn, layer->getSavedPosition(), 0, 0, Vec2(), 1);
  }
}

void P0052::cancelRockerTouch() {
  if (heldTouch) handle->cancelThisTouch(heldTouch);
  heldTouch = nullptr;
  // Also without a held touch: a full bar ends the cranking.
  handle->setEnabled(false);
}

// Angle of a world point around the crank's centre, from -pi to pi. A point exactly on the centre
// skips the division by zero and gives 0, which isAccepted refuses.
float P0052::angleOf(const Vec2& world) const {
  Vec2 v = world - handle->getPositionWorld();
  const float length = v.length();
  if (length > 0) v = v * (1 / length);
  return std::atan2(v.y, v.x);
}

// This close to the centre, a tiny movement swings the angle widely, so such touches don't count.
bool P0052::nearCentre(const Vec2& world) const { return world.distance(handle->getPositionWorld()) < 10; }

// Turns the crank by one touch move, if it goes clockwise. Turning back sets reversed and leaves
// reference alone, so ground already covered isn't counted twice: with reference 1.0, going back
// to 1.4 and then on to 1.2 is refused, and 0.9 is accepted.
void P0052::rotateRocker(Node*, engine::Touch* touch) {
  const float a = angleOf(touch->getLocation());
  const float b = angleOf(touch->getPreviousLocation());
  const float offset = computeRotateOffset(a, b);
  // Stored ahead of the early returns because computeProgressValue and playMusic read it for this
  // same move.
  lastOffset = offset;
  if (nearCentre(touch->getLocation())) return;
  if (offset > 0) {
    reversed = true;
    return;
  }
  if (!isAccepted(a, reference, reversed)) return;
  reversed = false;
  // The previous angle, not the current one, becomes the limit. The current angle therefore still
  // passes isAccepted when the two methods that follow repeat the test.
  reference = b;
  // A clockwise offset is negative, so -0.1 radian turns the handle by about 5.7 degrees.
  const float degrees = -offset * 57.29578f;
  handle->setRotation(handle->getRotation() + degrees);
  turnInTurn += degrees;
  if (turnInTurn >= 360) {
    // Degrees beyond 360 are dropped, not carried into the next turn.
    turnInTurn = 0;
    ++fullTurns;
  }
  playing = true;
  cranking = true;
  lastCrankTime = ZKUtils::millisecond();
  if (!Common::sound.isPlaying("P005:sfx_05")) Common::sound.play("P005:sfx_05");
  JzUtils::getInstance()->setIsTips(false);
  if (arrow) arrow->stopTipAni();
}

void P0052::computeProgressValue(Node*, engine::Touch* touch) {
  const float a = angleOf(touch->getLocation());
  if (nearCentre(touch->getLocation()) || lastOffset > 0) return;
  if (isAccepted(a, reference, reversed)) progressTarget += 3 * std::fabs(lastOffset);
}

// Adds up the accepted angle in radians and asks for a note whenever it passes playMusicAngle,
// which is in degrees. The sum restarts even if the note is then held back for coming too soon.
void P0052::playMusic(Node*, engine::Touch* touch) {
  const float a = angleOf(touch->getLocation());
  if (nearCentre(touch->getLocation()) || lastOffset > 0) return;
  if (!isAccepted(a, reference, reversed)) return;
  gathered += std::fabs(lastOffset);
  if (gathered > playMusicAngle * kDegreesToRadians) {
    playMusic();
    gathered = 0;
  }
}

// Plays the next note if its gap since the last played one has passed. A note that comes too early
// is not skipped, as noteIndex stays put: after note 6, note 7 waits for 301 ms. After the last
// note the tune goes back to loopStart.
void P0052::playMusic() {
  if (noteCount <= 0) return;
  const int n = noteIndex;
  noteAttemptTime = ZKUtils::millisecond();
  // Makes the two times equal, so the very first note sounds without waiting for its 1800 ms gap.
  if (n == 0 && lastNoteTime == 0) lastNoteTime = noteAttemptTime;
  if (noteAttemptTime == lastNoteTime || noteAttemptTime - lastNoteTime >= gaps[static_cast<size_t>(n)]) {
    lastNoteTime = noteAttemptTime;
    Common::sound.play(ZKUtils::stringAddInt("P005:sfx_", notes[static_cast<size_t>(n)], 2));
    noteIndex = n + 1 >= noteCount ? loopStart : n + 1;
  }
}

void P0052::changeProgressPercentage(float) {
  float p = progressBar->getPercentage();
  // Climbs 1.5 per tick while under the target, otherwise sinks by 0.02, so a released crank loses
  // progress slowly.
  p = p < progressTarget ? p + 1.5f : p - 0.02f;
  // Clamping yields exactly 100 at the top, which the equality test below depends on.
  p = std::min(100.0f, std::max(0.0f, p));
  progressBar->setPercentage(p);
  // The flag keeps the tone to one play, even if the bar sinks below 50 and rises again.
  if (p >= 50 && firstTonePending) {
    firstTonePending = false;
    Common::sound.play("Poppy:tone");
  }
  if (p == 100) changeStep(3);
}

void P0052::playAnimation(float) {
  if (!playing) return;
  const int64_t now = ZKUtils::millisecond();
  // No accepted step for 100 ms means the hand has stopped, even if the touch is still held.
  if (now - lastCrankTime > 99) {
    lastCrankTime = now;
    cranking = false;
  }
  if (cranking) {
    // Speed changes per call: 100 calls from standstill to full speed, but only 50 back down.
    // playing stays true while the carousel coasts and is cleared at 0.
    animationSpeed = std::min(1.0f, animationSpeed + 0.01f);
  } else {
    Common::sound.stop("P005:sfx_05");
    Common::sound.pause("BGM:music1");
    animationSpeed -= 0.02f;
    if (animationSpeed <= 0) {
      animationSpeed = 0;
      playing = false;
    }
  }
  for (ZKSkeletonAnimation* skeleton : {domeSkeleton, horseBack, horseFront})
    if (skeleton) skeleton->setTimeScale(animationSpeed);
}

bool P0052::onTouchBegan(Node*, ZKTouchEvent* event, int) {
  heldTouch = event->touch;
  // Lets a new hold build on the height now shown, because onTouchEnded set the target to 0.
  progressTarget = progressBar->getPercentage();
  return true;
}

bool P0052::onTouchMoved(Node* node, ZKTouchEvent* event, int) {
  // Timing starts at the first move of the crank, not when the scene opens, and later moves leave
  // it alone.
  if (crankStart == 0) crankStart = ZKUtils::millisecond();
  // Goes first, since the two calls after it use the lastOffset, reference and reversed it leaves
  // behind.
  rotateRocker(node, event->touch);
  computeProgressValue(node, event->touch);
  playMusic(node, event->touch);
  return false;  // the crank turns, it is not dragged
}

void P0052::onTouchEnded(Node*, ZKTouchEvent*, int) {
  // The rotation in degrees is taken as if it were turns of a radian: the reference lands
  // near 0, where the acceptance test lets the next clockwise step through.
  reference = -(handle->getRotation() / 360 * kDegreesToRadians);
  // With reference just below 0, a touch at a positive angle is accepted only while this is false.
  reversed = false;
  // A target of 0 makes the bar sink until the crank is touched again.
  progressTarget = 0;
  heldTouch = nullptr;
  cranking = false;
  JzUtils* jz = JzUtils::getInstance();
  jz->setIsTips(true);
  jz->resetUnHandleTime();
  Common::sound.stop("P005:sfx_05");
  Common::sound.pause("BGM:music1");
}

void P0052::gameTips() {
  JzUtils* jz = JzUtils::getInstance();
  // The hint applies only once step 2 has named it, and needs the arrow, whose picture may have
  // failed to load.
  if (!jz->equal("tipsHandle") || !arrow) return;
  if (!arrow->isPlayTipAni()) {
    arrow->playTipAni(kTQAniTypeArrowLongTurn, false, 0, 0, nullptr);
    Common::sound.play("P005:poppy_intro04");
  }
}
