/*
 * Plays a three-lane rhythm game over a turning ferris wheel at night. Once the sky has faded, a
 * guide sends one tap block and one hold block, freezing play under a dimming layer when each
 * reaches its button; the press that lifts the second layer starts the song. A scheduled feeder
 * then turns the note lists into falling blocks, the frame update moves and judges them, and
 * button touches change the combo and prolong the lane's light effect. The shared block list,
 * combo and guide step tie these together. The progress bar, not the last note, ends the game and
 * leads to the result.
 */
#include "minigames/rides/ferris_wheel/P0041.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "sound/SoundTemplate.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p004_ferris_02.json";
const char* const kSongKey = "P004:sfx_08";
const char* const kNumberFolder = "game/p010_popcorn/number/";
// The two fall values describe one speed: blocks move 5 units a frame, and the feeder works out
// its lead time from 300 units a second, which agree at 60 frames a second. Change them together,
// or the notes drift away from the music.
constexpr float kFallPerFrame = 5.0f;
constexpr float kFallPerSecond = 300.0f;
constexpr float kHoldComboStep = 0.1f;
// Frame times summed in floats fall a hair short of 0.1 s after six frames.
constexpr float kTimeSlack = 1e-4f;
// The guide's search lights fade their rays in; the guide passes this delay.
constexpr float kGuideLightDelay = 0.8f;
constexpr int kTouchParticles = 3;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P0041", message.c_str());
}

// A file-level object, so its constructor runs at program start and hands over the factory and the
// preload function without a call from elsewhere.
PLoader s_loader(kGameNumberP0041, P0041::createSceneNode, P0041::asyncLoadSceneResource);

// One row of the song. Time and hold are in seconds, and time is the noteClock reading at which
// the block should have fallen the whole height of its lane. Rows must stay in rising time order,
// because addBlock looks only at the front of a lane's list.
struct Note {
  float time;
  int key;
  float hold;  // 0 for a tap
  int key2;    // 0 for none
};

// The song, lane by lane. The two holds at 66.668 have no second key: they end silently.
const std::vector<Note> kLane1 = {
    {13.418f, 1, 0, 0}, {14, 2, 0, 0}, {15.334f, 2, 0, 0}, {20.668f, 2, 0, 0}, {23.334f, 2, 0, 0},
    {27.334f, 2, 0, 0}, {28.668f, 5, 0, 0}, {31.334f, 5, 0, 0}, {32, 4, 0, 0}, {33.334f, 1, 0, 0},
    {34, 1, 0, 0}, {38.668f, 1, 0, 0}, {39.334f, 2, 0, 0}, {42, 5, 0, 0}, {42.668f, 7, 0, 0},
    {44.668f, 5, 0, 0}, {46.668f, 7, 0, 0}, {48, 7, 0, 0}, {49.334f, 7, 0, 0}, {50.334f, 7, 0, 0},
    {52.668f, 7, 0, 0}, {54, 5, 0, 0}, {55.334f, 5, 0, 0}, {56.668f, 5, 0, 0}, {58.668f, 1, 0, 0},
    {60.668f, 5, 0, 0}, {61.334f, 1, 0, 0}, {64, 5, 0, 0}, {64.668f, 5, 0, 0}, {66.668f, 8, 2.0f, 0},
    {69.334f, 2, 0, 0}, {74.668f, 9, 2.666f, 4},
};
const std::vector<Note> kLane2 = {
    {14.668f, 1, 0, 0}, {16, 1, 0, 0}, {16.668f, 2, 0, 0}, {22, 3, 0, 0}, {26, 5, 0, 0},
    {27.334f, 2, 0, 0}, {28, 4, 0, 0}, {32.668f, 5, 0, 0}, {34.668f, 6, 1.336f, 5}, {37.334f, 5, 0, 0},
    {40, 5, 0, 0}, {42, 4, 0, 0}, {43.334f, 5, 0, 0}, {45.334f, 5, 0, 0}, {47.334f, 5, 0, 0},
    {48.668f, 5, 0, 0}, {50, 5, 0, 0}, {50.668f, 7, 0, 0}, {55.836f, 7, 0, 0}, {56.334f, 7, 0, 0},
    {58, 5, 0, 0}, {60, 1, 0, 0}, {61.668f, 7, 0, 0}, {62, 5, 0, 0}, {63.668f, 7, 0, 0},
    {65.334f, 1, 0, 0}, {66, 5, 0, 0},
};
const std::vector<Note> kLane3 = {
    {18, 2, 0, 0}, {18.668f, 1, 0, 0}, {19.334f, 1, 0, 0}, {23.668f, 2, 0, 0}, {24.668f, 5, 0, 0},
    {28.668f, 5, 0, 0}, {30, 4, 0, 0}, {31.334f, 5, 0, 0}, {36.668f, 2, 0, 0}, {40, 5, 0, 0},
    {41.334f, 7, 0, 0}, {44, 7, 0, 0}, {44.334f, 5, 0, 0}, {45.334f, 7, 0, 0}, {46.668f, 1, 0, 0},
    {48, 1, 0, 0}, {49.334f, 1, 0, 0}, {51.334f, 5, 0, 0}, {53, 5, 0, 0}, {53.334f, 7, 0, 0},
    {54.668f, 7, 0, 0}, {58.668f, 7, 0, 0}, {59.334f, 5, 0, 0}, {62.668f, 1, 0, 0}, {63.334f, 7, 0, 0},
    {66.668f, 8, 2.0f, 0}, {70.668f, 2, 0, 0}, {74.668f, 9, 2.666f, 4},
};

// Number 0 gives an empty key, which onTouchEnded tests before it plays the release sound.
std::string noteKey(int number) { return number > 0 ? "P004:key" + std::to_string(number) : std::string(); }

}  // namespace

engine::Node* P0041::createSceneNode(void* data) { return createInitialised<P0041>(data); }

void P0041::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

// Builds a fresh copy of the tables, since addBlock empties the lists as it goes. The lane 2 row
// {34.668, 6, 1.336, 5} becomes type 1 with lane 2, key "P004:key6" and key2 "P004:key5"; a row
// with hold 0 becomes type 0. Lanes are numbered from 1 in the notes but from 0 in the array.
std::array<std::vector<P0041::musicConfig>, 3> P0041::songNotes() {
  std::array<std::vector<musicConfig>, 3> song;
  const std::vector<Note>* lanes[3] = {&kLane1, &kLane2, &kLane3};
  for (int lane = 0; lane < 3; ++lane) {
    for (const Note& n : *lanes[lane]) {
      musicConfig note;
      note.type = n.hold > 0 ? 1 : 0;
      note.time = n.time;
      note.hold = n.hold;
      note.lane = lane + 1;
      note.key = noteKey(n.key);
      note.key2 = noteKey(n.key2);
      song[lane].push_back(note);
    }
  }
  return song;
}

// The lowest result is one star, even for a combo of 0. A best of 59 gives 1, 60 gives 2, 99 still
// gives 2 and 100 gives 3.
int P0041::starsForBestCombo(int best) { return best > 99 ? 3 : (best > 59 ? 2 : 1); }

// Blocks still falling hold the extra reference taken in spawnNote, so it is given back here for
// those that updateBlockPosition has not yet removed.
P0041::~P0041() {
  for (BlockSprite* block : blocks) block->release();
  if (jzUtils) JzUtils::destory();
}

// A node's position is expressed in its parent's space, so the parent does the conversion; a node
// without a parent already has its position in the outermost space.
Vec2 P0041::worldPointOf(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Takes a lane from 1 to 3. A button that is not set gives an empty rectangle.
engine::Rect P0041::buttonRectInWorld(int lane) const {
  ZKButton* button = hitButtons[lane - 1];
  return button ? button->getContentRectInWorld() : engine::Rect();
}

// --- Building -----------------------------------------------------------------------------------

bool P0041::init() {
  if (!PBase::init()) return false;
  sceneSize = winSize;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the layout could not be loaded");
    return false;
  }
  initJzData();
  initMusicConfig();
  // The order matters: initData fills hitButtons, which initEvent uses without a null check, so a
  // failure here must stop the build before the handlers are attached.
  if (!initFerris() || !initData()) return false;
  initFont();
  initEvent();
  return true;
}

void P0041::initJzData() {
  jzUtils = JzUtils::getInstance();
  jzUtils->setGamTip([this] { gameTips(); });
  addChild(jzUtils, 1000);
}

void P0041::initMusicConfig() { lanes = songNotes(); }

// Pairs each arm with its gondola and fails if either is missing, while a gondola without its
// light is accepted and just left out of bubs.
bool P0041::initFerris() {
  for (int i = 1; i <= armCount; ++i) {
    auto* arm = sceneJson->getSubSprite<ZKSprite>("arms" + std::to_string(i));
    auto* cargo = sceneJson->getSubSprite<ZKSprite>("ferris" + std::to_string(i));
    if (!arm || !cargo) {
      logLine("the layout lacks arm or gondola " + std::to_string(i));
      return false;
    }
    wheel[i] = {arm, cargo};
    if (auto* light = dynamic_cast<ZKSprite*>(cargo->getChildByName(ZKUtils::stringAddInt("bubs", i, 2)))) {
      light->setOpacity(0);
      bubs.push_back(light);
    }
  }
  // Measured on pair 1 and used for the whole wheel, so the layout must give the pairs equal arm
  // lengths. It has to be known before turnTerris places the gondolas, which the call with 0 does
  // ahead of the first frame.
  armLength = wheel[1].arm->getPosition().distance(wheel[1].cargo->getPosition());
  turnTerris(0);
  return true;
}

// Finds the layout parts used during play and fails if one is missing. Later methods fetch "bga",
// "UIboard", "fireworksLayer" and "bg00b" again by name without a check and rely on this one.
bool P0041::initData() {
  struct Swing {
    float speed;
    int direction;
    float amplitude;
  };
  // The first row is for the left lights, the second for the right. Speed is degrees per frame and
  // amplitude the widest swing from the resting angle, so left light 1 needs about 100 frames to
  // go from 0 to 30 degrees.
  const Swing swings[2][3] = {{{0.3f, 1, 30}, {0.5f, -1, 15}, {0.7f, 1, 20}},
                              {{0.5f, -1, 20}, {0.7f, 1, 15}, {0.3f, -1, 30}}};
  for (int side = 0; side < 2; ++side) {
    for (int n = 1; n <= 3; ++n) {
      auto* light = sceneJson->getSubSprite<ZKSprite>(std::string("light") + (side == 0 ? "l" : "r") + std::to_string(n));
      auto* rays = light ? dynamic_cast<ZKSprite*>(light->getChildByName("rays" + std::to_string(n))) : nullptr;
      if (!rays) {
        logLine("the layout lacks search light " + std::to_string(n) + (side == 0 ? " left" : " right"));
        return false;
      }
      light->saveCurrentProperties();
      rays->saveCurrentProperties();
      rays->setVisible(false);
      initSearchLightData(n, light, rays, side);
      searchLightData& data = searchLights.back();
      data.speed = swings[side][n - 1].speed;
      data.direction = swings[side][n - 1].direction;
      data.amplitude = swings[side][n - 1].amplitude;
    }
  }
  ferrisLight = sceneJson->getSubNode("ferrisLight");
  bubsLight = sceneJson->getSubNode("bubs1");
  rhythm = sceneJson->getSubLayer("rhythm");
  font = sceneJson->getSubSprite<ZKSprite>("font");
  progressBg = sceneJson->getSubSprite<ZKSprite>("progress_bg");
  auto* bar = progressBg ? dynamic_cast<ZKSprite*>(progressBg->getChildByName("progress")) : nullptr;
  if (!ferrisLight || !bubsLight || !rhythm || !font || !bar || !sceneJson->getSubNode("UIboard") ||
      !sceneJson->getSubNode("bg00b") || !sceneJson->getSubNode("fireworksLayer") || !sceneJson->getSubNode("bga")) {
    logLine("the layout lacks a part of the rhythm board, the lights or the sky");
    return false;
  }
  for (int lane = 1; lane <= 3; ++lane) {
    hitLayers[lane - 1] = sceneJson->getSubLayer("hitLayer" + std::to_string(lane));
    hitButtons[lane - 1] = sceneJson->getSubButton<ZKButton>("hit" + std::to_string(lane));
    if (!hitLayers[lane - 1] || !hitButtons[lane - 1]) {
      logLine("the layout lacks lane or button " + std::to_string(lane));
      return false;
    }
  }
  ferrisLight->setOpacity(0);
  bubsLight->setOpacity(0);
  const float right = Common::isWideScreenDevice() ? 2 * visibleOrigin.x : visibleOrigin.x;
  rhythm->setPositionX(sceneSize.width - right - rhythm->getContentSize().width - 10);
  font->saveCurrentProperties();
  progressBg->saveCurrentProperties();
  bar->setVisible(false);
  // The layout's own bar is hidden and only lends its texture and position; a progress timer with
  // the same picture takes its place so that it can be filled gradually.
  progress = engine::ProgressTimer::create(engine::Sprite::createWithTexture(bar->getTexture()));
  if (!progress) {
    logLine("the progress bar cannot be made");
    return false;
  }
  progress->setType(engine::ProgressTimer::Type::BAR);
  progress->setPosition(bar->getPosition());
  // A midpoint at the left edge and a change rate along x alone make the bar fill from left to
  // right at full height.
  progress->setMidpoint(Vec2(0, 0.5f));
  progress->setBarChangeRate(Vec2(1, 0));
  progress->setPercentage(0);
  progressBg->addChild(progress);
  return true;
}

void P0041::initSearchLightData(int light, ZKSprite* lightSprite, ZKSprite* rays, int side) {
  searchLightData data;
  data.rays = rays;
  data.light = lightSprite;
  data.baseRotation = lightSprite->getRotation();
  data.light_ = light;
  data.side = side;
  searchLights.push_back(data);
}

void P0041::initFont() {
  fontPictures.clear();
  for (const char* name : {"misshint.png", "greathint.png", "combo.png", "Fever.png"}) {
    fontPictures.push_back(std::string(kNumberFolder) + name);
    // Loads the display pictures into the texture cache now, so that the first change during play
    // need not read a file. setFont picks them by index, so their order in this list must stay.
    engine::TextureCache::getInstance()->addImage(fontPictures.back());
  }
}

void P0041::initEvent() {
  for (ZKButton* button : hitButtons) {
    button->setTouchOneNodeOnce(false);
    button->noClickMoveEffect();
    // The buttons start disabled. They are first enabled by the delayed step in addGrayLayer, so
    // presses before the guide's first stop do nothing.
    button->setEnabled(false, true);
    button->setOnTouchAble([this](engine::Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, kTouchButton); });
    button->setOnWillMoveTo([this](engine::Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, kTouchButton); });
    button->setOnTouchEnded([this](engine::Node* n, ZKTouchEvent* e) { onTouchEnded(n, e, kTouchButton); });
  }
}

void P0041::setButtonsEnabled(bool enabled) {
  for (ZKButton* button : hitButtons) button->setEnabled(enabled, true);
}

// --- Shown ----------------------------------------------------------------------------------------

void P0041::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  // The wheel, the three light effects and the frame update are started from the callback, once
  // the sky has finished fading. The guide block comes from a separate timer at 6.5 s, well after
  // the 1.5 s fade.
  showNightScene([this] {
    startTurnTerris();
    startTerrisLight(0.5f, 3);
    startSearchLight(kGuideLightDelay, 3);
    startPlayFireworks(1, 3);
    scheduleUpdate();
  });
  Common::sound.play("P004:poppy_intro04");
  scheduleOnce([this](float) { addGuideBlock(kBlockTap); }, 6.5f, "firstSchedule");
}

void P0041::showNightScene(std::function<void()> done) {
  engine::Node* sky = sceneJson->getSubNode("bga");
  sky->runAction(engine::Sequence::create(engine::FadeOut::create(1.5f), engine::CallFunc::create(done)));
}

// The wheel and the note feeder run on their own schedules and are not driven from here. The end
// check comes last, so it sees the combo and blocks as this frame left them.
void P0041::update(float dt) {
  runSequenceCombo(dt);
  updateBlockPosition(dt);
  playTerrisLight(dt);
  playSearchLight(dt);
  playFireworks(dt);
  autoPlayAni();
  onFinishedGame();
}

// --- The wheel and the light show -----------------------------------------------------------------

void P0041::startTurnTerris() {
  schedule([this](float dt) { turnTerris(dt); }, "startTurnSchedule");
}

// Speeds up a little per call until maxSpeed is passed, then holds it. A dt of 0 skips the
// acceleration but still turns the arms by the current speed.
void P0041::turnTerris(float dt) {
  if (dt != 0) {
    if (speed <= maxSpeed) speed += speedStep / 10;
    else speed = maxSpeed;
  }
  for (auto& [number, ride] : wheel) {
    const float r = ride.arm->getRotation() + speed;
    ride.arm->setRotation(r);
    // Turns the arm's rotation into the usual counterclockwise angle, with rotation 0 hanging
    // straight down. A rotation of 0 gives -90 degrees and the offset (0, -armLength); 90 gives
    // -180 and (-armLength, 0), to the left. Only the gondola's position changes, so it stays
    // upright.
    const float a = ZKUtils::degreeToRadian(-(r + 90));
    ride.cargo->setPosition(ride.arm->getPosition() + Vec2(std::cos(a), std::sin(a)) * armLength);
  }
}

void P0041::startTerrisLight(float delay, float duration) {
  auto start = [this, duration] {
    terrisLightOn = true;
    terrisLightDuration = duration;
  };
  if (delay <= 0) start();
  else scheduleOnce([start](float) { start(); }, delay, "startTerrisLightSchedule");
}

void P0041::startSearchLight(float delay, float duration) {
  // The delay doubles as a flag: a start with this exact delay also makes the rays visible. They
  // are hidden in initData and shown nowhere else, so later starts depend on the guide's start
  // having run. A new caller that happens to pass 0.8 would get the fade-in too.
  const bool guide = std::fabs(delay - kGuideLightDelay) < 1e-4f;
  auto start = [this, duration, guide] {
    searchLightOn = true;
    searchLightDuration = duration;
    if (!guide) return;
    for (searchLightData& light : searchLights) {
      light.rays->setOpacity(0);
      light.rays->setVisible(true);
      light.rays->runAction(engine::FadeIn::create(0.3f));
    }
  };
  if (delay <= 0) start();
  else scheduleOnce([start](float) { start(); }, delay, "startSearchLightSchedule");
}

void P0041::startPlayFireworks(float delay, int duration) {
  auto start = [this, duration] {
    fireworksOn = true;
    fireworkDuration = static_cast<float>(duration);
  };
  if (delay <= 0) start();
  else scheduleOnce([start](float) { start(); }, delay, "startPlayFireworksSchedule");
}

// The pulse moves by a fixed step per frame while dt only measures how long the effect lasts. Hits
// on lane 1 add to terrisLightDuration without resetting the elapsed time, so two quick hits from
// dark give 4 s in all.
void P0041::playTerrisLight(float dt) {
  if (!terrisLightOn) return;
  terrisLightElapsed += dt;
  if (terrisLightElapsed > terrisLightDuration) {
    terrisLightOn = false;
    terrisLightElapsed = 0;
    terrisLightDuration = 0;
    ferrisLight->setOpacity(static_cast<uint8_t>(pulseBase));
    pulseCurrent = 0;
    pulseDirection = 1;
    return;
  }
  pulseCurrent += pulseStep * pulseDirection;
  // The lower turn also asks for a falling direction. Without that, a pulse standing at 0 and
  // about to rise would be turned round at once.
  if (pulseCurrent >= pulseMax || (pulseCurrent <= 0 && pulseDirection < 0)) pulseDirection = -pulseDirection;
  const auto opacity = static_cast<uint8_t>(std::clamp(pulseCurrent + pulseBase, 0, 255));
  ferrisLight->setOpacity(opacity);
  bubsLight->setOpacity(opacity);
  for (ZKSprite* light : bubs) light->setOpacity(opacity);
}

void P0041::playSearchLight(float dt) {
  if (!searchLightOn) return;
  searchLightElapsed += dt;
  if (searchLightElapsed > searchLightDuration) {
    searchLightOn = false;
    searchLightElapsed = 0;
    searchLightDuration = 0;
    for (searchLightData& light : searchLights) {
      light.rays->stopAllActions();
      light.rays->runAction(engine::FadeOut::create(0.3f));
    }
    return;
  }
  for (searchLightData& light : searchLights) {
    light.swing += light.direction * light.speed;
    if (std::fabs(light.swing) >= light.amplitude) light.direction = -light.direction;
    light.light->setRotation(light.swing + light.baseRotation);
    // Brings the rays back after an earlier fade-out: from 0 they reach 255 in 51 frames. The cap
    // keeps the sum from wrapping round in eight bits.
    light.rays->setOpacity(static_cast<uint8_t>(std::min(255, light.rays->getOpacity() + 5)));
  }
}

void P0041::playFireworks(float dt) {
  if (!fireworksOn) return;
  fireworkElapsed += dt;
  fireworkTimer += dt;
  // Running out of time does not return, so a burst that falls due on this same frame is still
  // shown.
  if (fireworkElapsed > fireworkDuration) {
    fireworksOn = false;
    fireworkElapsed = 0;
    fireworkDuration = 0;
  }
  if (fireworkTimer + kTimeSlack < fireworkInterval) return;
  fireworkTimer = 0;
  engine::Node* layer = sceneJson->getSubNode("fireworksLayer");
  const float board = sceneJson->getSubNode("UIboard")->getContentSize().width;
  auto* burst = engine::Node::create();
  // Bursts are kept to the part of the visible width that the rhythm board does not cover, and
  // their height is counted from the layer's own base.
  burst->setPosition(Vec2(visibleOrigin.x + ZKUtils::randomInt(static_cast<int>(sceneSize.width - 2 * visibleOrigin.x - board)),
                          static_cast<float>(ZKUtils::randomInt(static_cast<int>(sceneSize.height - layer->getPositionY())))));
  layer->addChild(burst);
  const int k = ZKUtils::randomInt(8) + 1;
  for (int i = 1; i <= 3; ++i) {
    // Builds a name from kind, part and variant. Kinds 1 to 3 draw a variant for each part, such
    // as "firework213" for kind 2, part 1, variant 3; higher kinds use variant 1, so kind 5 plays
    // 511, 521 and 531.
    const int j = k > 3 ? 1 : ZKUtils::randomInt(3) + 1;
    PoppyUtils::playParticleInNode(burst, "particles/firework" + std::to_string(k) + std::to_string(i) +
                                              std::to_string(j) + ".plist", Vec2());
  }
  if (fireworksCounted) ++fireworkCount;
  if (fireworkSound) Common::sound.play("P004:sfx_04");
}

// --- Notes ----------------------------------------------------------------------------------------

void P0041::startAddBlock() {
  resetGame();
  combo = 0;
  songStarted = true;
  if (hasSoundKey(kSongKey)) {
    const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::Tem(kSongKey);
    if (row) ZKUtils::playBackgroundMusic(Common::sound.getSoundFilePath(kSongKey, row), row->volume);
  }
  updateProgressValue();
  schedule([this](float dt) { addBlock(dt); }, "addBlockSchedule");
}

// This bar is the game's clock: checkIsFinished ends the game when it reaches 100, whatever notes
// are left.
void P0041::updateProgressValue() { progress->runAction(engine::ProgressTo::create(kProgressSeconds, 100)); }

void P0041::resetGame() { paused = false; }

// Freezes just the falling and judging of blocks in updateBlockPosition; the wheel and the light
// effects go on.
void P0041::pauseGame() { paused = true; }

// Puts a block at the top middle of its lane. The tag carries the lane number and the user tag the
// judging state, which the touch and falling code both read.
void P0041::spawnNote(const musicConfig& note) {
  ZKLayer* lane = hitLayers[note.lane - 1];
  BlockSprite* block = BlockSprite::create(static_cast<blockType>(note.type), note.hold);
  if (!block) return;
  block->setPosition(Vec2(lane->getContentSize().width / 2, lane->getContentSize().height));
  block->setTag(note.lane);
  block->setUserTag(BlockSprite::kWaiting);
  block->setDownKey(note.key);
  block->setUpKey(note.key2);
  lane->addChild(block);
  // The list keeps its own reference beside the lane's, so a block stays valid until
  // updateBlockPosition or the destructor releases it.
  block->retain();
  blocks.push_back(block);
}

void P0041::addBlock(float dt) {
  noteClock += dt;
  for (int lane = 0; lane < 3; ++lane) {
    if (lanes[lane].empty()) continue;
    // Lead time for the fall. In a lane 600 high it is 2 s, so a note at 14 s appears when the
    // clock reaches 12 s. At most one note per lane is sent per call; a second one already due
    // follows on the next call.
    const float fall = hitLayers[lane]->getContentSize().height / kFallPerSecond;
    const musicConfig& note = lanes[lane].front();
    if (note.time * 1000 <= fall * 1000 + noteClock * 1000) {
      spawnNote(note);
      lanes[lane].erase(lanes[lane].begin());
    }
  }
}

void P0041::addGuideBlock(blockType type) {
  musicConfig note;
  note.type = type;
  note.hold = type == kBlockHold ? 0.6f : 0;
  note.lane = 1;
  note.key = note.key2 = "P004:key4";
  spawnNote(note);
}

// A block that passes unplayed ends the combo and stops the hold count. It keeps falling with its
// new state, so it is not counted as missed again.
void P0041::missBlock(BlockSprite* block) {
  combo = 0;
  holdRunning = false;
  block->setUserTag(BlockSprite::kMissed);
  setFont();
}

void P0041::updateBlockPosition(float) {
  if (paused || blocks.empty()) return;
  const float line = worldPointOf(rhythm).y;
  for (size_t i = 0; i < blocks.size();) {
    BlockSprite* block = blocks[i];
    block->setPositionY(block->getPositionY() - kFallPerFrame);
    const float y = worldPointOf(block).y;
    if (block->getUserTag() == BlockSprite::kWaiting && y < line) {
      // A waiting block is lost when its own position drops below the line, but a held one only
      // when its end does, which means the finger stayed down too long.
      missBlock(block);
    } else if (block->getUserTag() == BlockSprite::kHit && block->getEndBlock() && holdRunning &&
               worldPointOf(block->getEndBlock()).y < line) {
      missBlock(block);
      if (guideStep == 2) {
        guideStep = 3;
        font->setVisible(false);
        fireworkSound = false;
      }
    }
    // Blocks leave the list once wholly below the screen. The index stays put after the erase
    // because the next block has moved into this place.
    if (y + block->getBlockSize().height < 0) {
      block->removeFromParent();
      block->release();
      blocks.erase(blocks.begin() + static_cast<long>(i));
      // Arms the guide's next stop. After the tap block's stop the flag is off, so the hold block
      // can stop play only when an earlier block has left the screen.
      guideCheck = true;
      continue;
    }
    ++i;
  }
  if (!guideMode || !guideCheck || blocks.empty()) return;
  BlockSprite* newest = blocks.back();
  const int lane = newest->getTag();
  // The guide stops play when the newest block is inside its button, so that the press it asks for
  // will hit.
  if (lane < 1 || lane > 3 || !buttonRectInWorld(lane).containsPoint(worldPointOf(newest))) return;
  ++guideStep;
  pauseGame();
  addGrayLayer(hitButtons[lane - 1]);
  guideCheck = false;
  if (guideStep == 1) {
    Common::sound.play("P004:poppy_intro05");
  } else if (guideStep == 2) {
    // The second stop is the last one; with guideMode off, song blocks never freeze the game.
    guideMode = false;
    Common::sound.play("P004:poppy_intro06");
  }
}

// Draws the dimming layer into a texture with a clear spot over the button, then adds a blinking
// hand. Any earlier overlay is removed first, so there is just one at a time.
void P0041::addGrayLayer(engine::Node* button) {
  removeOverlay();
  const Vec2 at = worldPointOf(button);
  grayLayer = engine::RenderTexture::create(static_cast<int>(sceneSize.width), static_cast<int>(sceneSize.height));
  if (grayLayer) {
    grayLayer->setPosition(Vec2(sceneSize.width / 2, sceneSize.height / 2));
    addChild(grayLayer, 1000);
    // The spotlight stays a child (hidden) so it outlives the queued drawing.
    ZKSprite* mask = ZKSprite::create("game/p004_ferris/02/mask.png", true);
    grayLayer->beginWithClear(0, 0, 0, 0.6f);
    if (mask) {
      mask->setScale(0.5f);
      // With these factors the mask adds no colour and scales what is already there by one minus
      // its alpha, so its opaque parts cut a hole in the black.
      mask->setBlendFunc({0 /* GL_ZERO */, 0x0303 /* GL_ONE_MINUS_SRC_ALPHA */});
      mask->setPosition(at);
      static_cast<engine::Node*>(mask)->visit();
    }
    grayLayer->end();
    if (mask) {
      mask->setVisible(false);
      grayLayer->addChild(mask);
    }
  }
  hand = ZKSprite::create("game/p000_general/hand02.png", true);
  if (hand) {
    hand->setPosition(at + Vec2(21, -26));
    hand->setOpacity(0);
    addChild(hand, 1000);
  }
  setButtonsEnabled(false);
  ZKSprite* blinking = hand;
  // The buttons stay off for half a second, so a press already under way cannot dismiss the
  // overlay before it has been seen.
  runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this, blinking] {
    // The overlay may have been removed or replaced during the delay. Comparing with the current
    // hand keeps the callback from using a sprite that is gone.
    if (blinking && blinking == hand)
      blinking->runAction(engine::RepeatForever::create(
          engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f))));
    setButtonsEnabled(true);
  })));
}

void P0041::removeOverlay() {
  if (grayLayer) grayLayer->removeFromParent();
  if (hand) hand->removeFromParent();
  grayLayer = nullptr;
  hand = nullptr;
}

// --- Touches --------------------------------------------------------------------------------------

int P0041::laneOf(engine::Node* button) const {
  const std::string& name = button->getName();
  if (!ZKUtils::startWith(name, "hit")) return 0;
  const int lane = std::atoi(name.c_str() + 3);
  return lane >= 1 && lane <= 3 ? lane : 0;
}

// Judges a press against the lane's blocks, extends the lane's effect on a hit, and breaks the
// combo when no block is inside the button. While the guide's overlay is up, the press also moves
// the guide on, hit or not.
bool P0041::onTouchBegan(engine::Node* node, ZKTouchEvent*, touchType) {
  const int lane = laneOf(node);
  if (lane == 0) return false;
  const engine::Rect rect = buttonRectInWorld(lane);
  BlockSprite* hit = nullptr;
  // Blocks are stored in the order they appeared, so the first match is the lowest one in the
  // lane. Missed blocks are not skipped and can still be hit while they are inside the button.
  for (BlockSprite* block : blocks) {
    if (block->getTag() != lane || block->getUserTag() == BlockSprite::kHit ||
        block->getUserTag() == BlockSprite::kReleased)
      continue;
    if (rect.containsPoint(worldPointOf(block))) {
      hit = block;
      break;
    }
  }
  if (hit) {
    if (lane == 1) {
      terrisLightOn = true;
      terrisLightDuration += 2;
    } else if (lane == 2) {
      searchLightOn = true;
      searchLightDuration += 2;
    } else {
      if (!fireworksOn) {
        fireworksOn = true;
        // Starting with a full timer makes the first burst appear on the next frame instead of a
        // whole interval later.
        fireworkTimer = fireworkInterval;
      }
      fireworkDuration += 2 * fireworkInterval;
      fireworksCounted = true;
    }
    if (hit->getType() == kBlockHold) {
      holdRunning = true;
      holdTimer = 0;
    }
    ++combo;
    hit->setUserTag(BlockSprite::kHit);
    pressed[lane - 1] = hit;
    for (int i = 1; i <= kTouchParticles; ++i)
      PoppyUtils::playParticle(node, ZKUtils::stringAddInt("particles/ferristouch", i, 2) + ".plist", Vec2());
    Common::sound.play(hit->getDownKey());
  } else {
    combo = 0;
  }
  setFont();
  setHintVisible(lane, true);

  if (grayLayer) {
    fireworkSound = false;
    removeOverlay();
    if (guideStep == 1) {
      resetGame();
      addGuideBlock(kBlockHold);
      Common::sound.stop("P004:poppy_intro05");
    } else if (guideStep == 2) {
      // The press on the hold block also starts the song, and startAddBlock sets the combo back to
      // 0, so guide hits do not count towards it.
      startAddBlock();
      font->setVisible(false);
      Common::sound.stop("P004:poppy_intro06");
    }
  }
  return true;
}

bool P0041::onTouchMoved(engine::Node*, ZKTouchEvent*, touchType) { return false; }

// Only a hold block still in the hit state is judged on release; one whose end already passed the
// line was marked missed and is left alone. Letting go with the end block inside the button adds
// one to the combo, and letting go early or late clears it.
void P0041::onTouchEnded(engine::Node* node, ZKTouchEvent*, touchType) {
  const int lane = laneOf(node);
  if (lane == 0) return;
  setHintVisible(lane, false);
  engine::RefPtr<BlockSprite> block = pressed[lane - 1];
  pressed[lane - 1] = nullptr;
  if (!block || block->getType() != kBlockHold || block->getUserTag() != BlockSprite::kHit) return;
  if (combo > 0) {
    if (block->getEndBlock() && buttonRectInWorld(lane).containsPoint(worldPointOf(block->getEndBlock()))) {
      ++combo;
      if (!block->getUpKey().empty()) Common::sound.play(block->getUpKey());
    } else {
      combo = 0;
    }
  }
  block->setUserTag(BlockSprite::kReleased);
  setFont();
  holdRunning = false;
  if (guideStep == 2) {
    guideStep = 3;
    combo = 0;
    font->setVisible(false);
  }
}

// Adds one to the combo for every 0.1 s of holding, so a 2 s hold brings about 20. Flag and timer
// are shared by the lanes, so two holds at the same moment, as at 74.668, count as one.
void P0041::runSequenceCombo(float dt) {
  if (!holdRunning) return;
  holdTimer += dt;
  if (holdTimer + kTimeSlack < kHoldComboStep) return;
  // Subtracting the step instead of clearing the timer carries the rest over, so the count keeps
  // its pace at uneven frame times.
  holdTimer -= kHoldComboStep;
  ++combo;
  setFont();
}

void P0041::setHintVisible(int lane, bool visible) {
  if (engine::Node* hint = sceneJson->getSubNode("hithint" + std::to_string(lane))) hint->setVisible(visible);
}

// --- The combo display ----------------------------------------------------------------------------

void P0041::setDisplayPicture(const std::string& file) {
  if (font->getSpriteFileName() != file) font->loadSpriteTexture(file, false, true);
}

// Shows the state of the combo: the closing picture once finished, a brief miss picture at 0,
// pictures alone at 1 and 2, and digits from 3 on. The digits branch does not load the picture
// itself; it relies on a call at combo 2 having done so.
void P0041::setFont() {
  if (finished) {
    setDisplayPicture(fontPictures[3]);
    font->removeAllChildren();
    font->restoreSavedPosition();
    font->setPosition(progressBg->getPosition());
    font->setVisible(true);
  } else if (combo == 0) {
    ZKSprite* miss = ZKSprite::create(fontPictures[0], true);
    if (miss && font->getParent()) {
      const float s = font->getSavedScaleX();
      miss->setPosition(font->getSavedPosition() - Vec2(0, 100));
      miss->setScale(s);
      font->getParent()->addChild(miss, 170);
      miss->runAction(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.1f * s),
                                               engine::ScaleTo::create(0.15f, s), engine::RemoveSelf::create()));
    }
    font->setVisible(false);
  } else if (combo <= 2) {
    setDisplayPicture(fontPictures[combo]);
    font->removeAllChildren();
    font->restoreSavedPosition();
    font->setVisible(true);
  } else {
    // The number shown is one less than the combo, so a combo of 11 shows "10". Digit sprites are
    // tagged by place and reused, and the picture shifts left by 15 for each digit: 15 for one, 30
    // for two.
    const std::string digits = std::to_string(combo - 1);
    const engine::Size size = font->getContentSize();
    for (size_t i = 0; i < digits.size(); ++i) {
      const std::string file = std::string(kNumberFolder) + "combohint" + digits[i] + ".png";
      auto* digit = dynamic_cast<ZKSprite*>(font->getChildByTag(static_cast<int>(i)));
      if (!digit) {
        digit = ZKSprite::create(file, true);
        if (!digit) continue;
        digit->setScale(0.7f);
        digit->setTag(static_cast<int>(i));
        font->addChild(digit);
      } else if (digit->getSpriteFileName() != file) {
        digit->loadSpriteTexture(file, false, true);
      }
      digit->setPosition(Vec2(size.width + 25 + 35 * i, size.height / 2));
      font->setPositionX(font->getSavedPosition().x - (15 * i + 15));
    }
    if ((toneCounter == 1 && combo == 6) || (toneCounter == 2 && combo == 11)) {
      ++toneCounter;
      Common::sound.play("Poppy:tone");
    }
    // The best value follows the number shown, not the raw count: a combo of 61 stores 60, the
    // first value worth two stars.
    if (bestCombo < combo) bestCombo = combo - 1;
  }
  // During a hold this method runs about every 0.1 s while the bounce lasts 0.3 s. The tag lets a
  // running bounce finish instead of piling several scale actions on the same sprite.
  if (!font->getActionByTag(kFontBounceTag)) {
    const float s = font->getSavedScaleX();
    auto* bounce = engine::EaseOut::create(
        engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.1f * s), engine::ScaleTo::create(0.15f, s)), 2);
    bounce->setTag(kFontBounceTag);
    font->runAction(bounce);
  }
}

// --- End ------------------------------------------------------------------------------------------

void P0041::autoPlayAni() {
  if (!songStarted || notesLeft() > 0 || !blocks.empty()) return;
  if (!songOver) {
    songOver = true;
    // Bursts of the closing show must not add to fireworkCount, which is reported in the result.
    fireworksCounted = false;
    unschedule("addBlockSchedule");
    setButtonsEnabled(false);
  }
  startTerrisLight(0, 60);
  startSearchLight(0, 60);
  startPlayFireworks(0, 60);
}

bool P0041::checkIsFinished() {
  if (progress && progress->getPercentage() >= 100) finished = true;
  return finished;
}

// Runs its body once, guarded by finishHandled, since the frame update keeps calling it. The board
// slides off to the right, the scene then shifts by the background's offset, and the result
// follows on a separate timer.
void P0041::onFinishedGame() {
  if (finishHandled || !checkIsFinished()) return;
  finishHandled = true;
  setFont();
  const float out = sceneSize.width + 10 - (Common::isWideScreenDevice() ? visibleOrigin.x : 0);
  InteractiveAnimation::move(rhythm, kTQAniTypeMoveEasedSlow, Vec2(out, rhythm->getPositionY()), 0, 0, Vec2(), 1,
                             nullptr, [this] {
                               const float dx = std::fabs(sceneJson->getSubNode("bg00b")->getPositionX());
                               sceneJson->runAction(engine::MoveBy::create(0.5f, Vec2(dx, 0)));
                             });
  scheduleOnce([this](float) {
    ZKUtils::stopBackgroundMusic();
    // The best combo travels in the extra map as well as deciding the stars, and both are read
    // when the timer fires, not when the game ended.
    engine::ValueMap extra;
    extra["maxCombo"] = engine::Value(bestCombo);
    finishGame(starsForBestCombo(bestCombo), {{"p004_1", 7}, {"p004_2", fireworkCount}}, extra);
  }, kResultDelay, "onFinishedGameSchedule2");
}

void P0041::gotoNextScene(GameNumber) {}

void P0041::gameTips() {
  if (jzUtils->equal("test1")) return;
}
