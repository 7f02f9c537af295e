#pragma once
// P0041: the ferris wheel's night rhythm game, scene 7, reached from the boarding (6) once all
// seven visitors are aboard. Dusk falls over the turning wheel; after a guided tap and a
// guided hold under a spotlight the 87-note song falls down three lanes at 300 px per second.
// A hit lights the park (lane 1 the wheel's lights, lane 2 the search lights, lane 3
// fireworks); a hold scores one combo step per 0.1 s. The progress bar fills over 80 s; then
// Fever, the board slides away and 6.5 s later the result: three stars for a best combo above
// 99, two above 59, else one. The best combo is one less than the highest combo reached.
//
// Layout "game/json/p004_ferris_02.json": layer "bga" (the day sky); layer "cargo" with
// sprites "arms1".."arms8" and "ferris1".."ferris8" (each gondola with a sprite "bubs01"..
// "bubs08"); layers "lightleft", "lightright" with sprites "lightl1".."lightl3" and
// "lightr1".."lightr3", each with a sprite "rays1".."rays3"; node "ferrisLight"; sprite
// "bubs1"; layer "rhythm" (sprites "hithint1".."hithint3"); layers "hitLayer1".."hitLayer3"
// (the lanes); buttons "hit1".."hit3"; sprites "font", "progress_bg" (sprite "progress"),
// "UIboard", "bg00b"; layer "fireworksLayer". Pictures "game/p010_popcorn/number/*.png",
// "game/p004_ferris/02/mask.png", "game/p000_general/hand02.png"; particles
// "particles/ferristouch0[1-3].plist", "particles/firework<k><i><j>.plist".
//
// Order: create (base, layout, hint node, song, wheel, lights, combo display, buttons) ->
// shown (dusk fade, 3 s of light show; the guide tap note at 6.5 s) -> guide (tap, then hold,
// each paused under a spotlight) -> the song and the 80 s bar -> song over (the light show
// runs on) -> bar full (Fever, board away) -> 6.5 s -> result. A missing layout part gives no
// scene (logged). Main thread only.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/PBase.h"
#include "minigames/rides/ferris_wheel/BlockSprite.h"

namespace engine {
class Node;
class ProgressTimer;
class RenderTexture;
}  // namespace engine
class JzUtils;
class ZKButton;
class ZKLayer;
class ZKSprite;
class ZKTouchEvent;

class P0041 : public PBase {
 public:
  enum touchType : int { kTouchButton = 1 };

  // One note of the song.
  struct musicConfig {
    int type = 0;       // 0 tap, 1 hold
    float time = 0;     // seconds from the song's start at which it reaches the bottom of its lane
    float hold = 0;     // seconds of a hold
    int lane = 1;       // 1..3
    std::string key;    // played on a hit or a hold's start
    std::string key2;   // played when a hold ends well; empty when none
  };

  struct searchLightData {
    ZKSprite* rays = nullptr;
    ZKSprite* light = nullptr;
    float swing = 0;
    float baseRotation = 0;
    int light_ = 0;
    int side = 0;  // 0 left, 1 right
    float amplitude = 0;
    float speed = 0;
    int direction = 1;
  };

  struct wheelData {
    ZKSprite* arm = nullptr;
    ZKSprite* cargo = nullptr;
  };

  // Tag of the combo display's bounce.
  static constexpr int kFontBounceTag = 12352;
  // The bar's fill time and the pause after it before the result.
  static constexpr float kProgressSeconds = 80.0f;
  static constexpr float kResultDelay = 6.5f;

  // The registry's entry under 7; null (logged) when the scene cannot be built.
  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();
  // The song: three lanes of notes in time order (87 in all).
  static std::array<std::vector<musicConfig>, 3> songNotes();
  // Stars for a best combo.
  static int starsForBestCombo(int best);

  ~P0041() override;

  GameNumber getGameNumber() override { return kGameNumberP0041; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;

  virtual void onFinishedGame();
  virtual void gotoNextScene(GameNumber number);
  virtual void initJzData();
  virtual bool initFerris();
  virtual bool initData();
  virtual void initSearchLightData(int light, ZKSprite* lightSprite, ZKSprite* rays, int side);
  virtual void initFont();
  virtual void initEvent();
  virtual void initMusicConfig();
  virtual void showNightScene(std::function<void()> done);
  virtual void turnTerris(float dt);
  virtual void startTurnTerris();
  virtual void startTerrisLight(float delay, float duration);
  virtual void startSearchLight(float delay, float duration);
  virtual void startPlayFireworks(float delay, int duration);
  virtual void playTerrisLight(float dt);
  virtual void playSearchLight(float dt);
  virtual void playFireworks(float dt);
  virtual void addGrayLayer(engine::Node* button);
  virtual void startAddBlock();
  virtual void resetGame();
  virtual void pauseGame();
  virtual void addGuideBlock(blockType type);
  virtual void addBlock(float dt);
  virtual void runSequenceCombo(float dt);
  virtual void updateBlockPosition(float dt);
  virtual void setHintVisible(int lane, bool visible);
  virtual void updateProgressValue();
  virtual void setFont();
  virtual void autoPlayAni();
  virtual bool checkIsFinished();
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void gameTips();

  // --- What the tests and the benchmark read (borrowed) ---
  int getCombo() const { return combo; }
  int getBestCombo() const { return bestCombo; }
  int getFireworkCount() const { return fireworkCount; }
  int getGuideStep() const { return guideStep; }
  bool isGuideMode() const { return guideMode; }
  bool isPaused() const { return paused; }
  bool isHoldRunning() const { return holdRunning; }
  bool isSongOver() const { return songOver; }
  float getWheelSpeed() const { return speed; }
  const std::vector<BlockSprite*>& getBlocks() const { return blocks; }
  size_t notesLeft() const { return lanes[0].size() + lanes[1].size() + lanes[2].size(); }
  ZKButton* getHitButton(int lane) const { return hitButtons[lane - 1]; }
  engine::ProgressTimer* getProgress() const { return progress; }
  engine::RenderTexture* getGuideOverlay() const { return grayLayer; }
  bool isWheelLightOn() const { return terrisLightOn; }
  bool isSearchLightOn() const { return searchLightOn; }
  bool isFireworksOn() const { return fireworksOn; }
  // The button's rectangle in world space, where a note counts as hit.
  engine::Rect buttonRectInWorld(int lane) const;
  // The note's position in world space.
  static engine::Vec2 worldPointOf(const engine::Node* node);

 protected:
  friend class PBase;  // its createInitialised builds every scene
  P0041() = default;

 private:
  void setDisplayPicture(const std::string& file);
  void spawnNote(const musicConfig& note);
  void missBlock(BlockSprite* block);
  void removeOverlay();
  void setButtonsEnabled(bool enabled);
  int laneOf(engine::Node* button) const;

  // --- State, in the scene's order ---
  std::map<int, wheelData> wheel;
  float startSpeed = 0.1f, maxSpeed = 0.6f, speedStep = 0.01f, speed = 0.1f;
  int armCount = 8;
  float armLength = 0;
  std::vector<ZKSprite*> bubs;
  std::vector<std::string> fontPictures;  // miss, great, combo, Fever
  std::vector<BlockSprite*> blocks;       // retained, in spawn order
  std::vector<searchLightData> searchLights;
  float searchLightElapsed = 0, searchLightDuration = 0;
  float fireworkTimer = 1.2f, fireworkInterval = 1.2f, fireworkElapsed = 0, fireworkDuration = 0;
  int pulseMax = 250, pulseStep = 10, pulseCurrent = 0, pulseDirection = 1, pulseBase = 0;
  float terrisLightElapsed = 0, terrisLightDuration = 0;
  engine::Node* ferrisLight = nullptr;
  engine::Node* bubsLight = nullptr;
  std::array<std::vector<musicConfig>, 3> lanes;
  int combo = 0, bestCombo = 0, fireworkCount = 0, guideStep = 0, toneCounter = 1;
  engine::ProgressTimer* progress = nullptr;
  bool searchLightOn = false, terrisLightOn = false, fireworksOn = false, guideMode = true, guideCheck = true,
       finished = false, paused = false, fireworksCounted = false, fireworkSound = true, holdRunning = false;
  float noteClock = 0, holdTimer = 0;
  engine::RenderTexture* grayLayer = nullptr;
  ZKSprite* hand = nullptr;
  JzUtils* jzUtils = nullptr;
  engine::Size sceneSize;

  // Parts and once-guards.
  ZKSprite* font = nullptr;
  ZKSprite* progressBg = nullptr;
  ZKLayer* rhythm = nullptr;
  std::array<ZKLayer*, 3> hitLayers{};
  std::array<ZKButton*, 3> hitButtons{};
  std::array<engine::RefPtr<BlockSprite>, 3> pressed;  // the block each button holds
  bool songStarted = false;
  bool songOver = false;
  bool finishHandled = false;
};
