#pragma once
// P008: the bubble-blowing stall, scene 13 (hub game 8). The child blows into the microphone;
// the host's "haveSound" reports, arriving at least every 100 ms, count as blowing, one frame
// at a time (blowFrames). Two blowing frames end the introduction; then four activities follow
// each other by the Next button - pinwheels (1), soap bubbles (2), toys (3: horn, whistle or
// floating ball) and balloons (4), each in one of three variants - and Leave ends the visit.
// No timer, no stars, no result dialog: the counters "p008_1".."p008_5" go to the game manager
// while the child plays, and Leave records hub game 8 finished and re-plans the hub.
//
// Layout "game/json/p008_blow.json": buttons "next", "leave"; sprites "icon", "arrowRight",
// "arrowLeft"; skeleton "intro" (animation "aniIdle", skins "ipad", "iphone",
// "androidphone"); layers "millLayer" (sprites "mill", "millStick", "mill2B"), "bubbleLayer"
// (sprite "blower", nodes "bubble01".."bubble03"), "toyLayer" (nodes "horn", "whistle", layer
// "ballLayer" with sprite "ball"), "balloonLayer" (node "balloon").
// Skeletons: "game/skeleton/p008_blow/bubble/bubble01", ".../horn/horn", ".../whistle/whistle",
// ".../balloon/balloon01".."03". Pictures under "game/p008_blow/" (icon/, mill/, bubbles/).
//
// Order: create -> init (layout, order, arrows, activities, frame logic) -> shown (listening,
// music off) -> introduction -> activities, each shown (switching until its layer arrives),
// played, hidden by Next (switching until its layer left) -> Leave (the hub through the loading
// screen). Main thread only; host reports arrive on the main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/PBase.h"

namespace engine {
class Node;
}
class ZKButton;
class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P008 : public PBase {
 public:
  // Pinwheel speed limit, degrees per frame.
  static constexpr float kMaxMillSpeed = 15.0f;
  // The ball's sideways play around its resting place, pixels.
  static constexpr float kBallSwing = 20.0f;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP008; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onGameRealStart() override;

  // --- Microphone ---
  void startCheckBlow();
  void stopCheckBlow();
  void blowTest(float dt);
  void onTalkingCallback(int code, const std::string& name);

  // --- Order of activities ---
  void setNextStep() { currentActivity = nextActivity; }
  void showNextIcon();
  void startNextGame();
  void updateBlowLogic(float dt);

  // --- Buttons and hints ---
  void showUIButton();
  void setNextButtonEnable(bool enabled);
  void onNextGameClick(engine::Node* node, ZKTouchEvent* event);
  void onExitClick(engine::Node* node, ZKTouchEvent* event);
  void playArrowTip();
  void stopArrowTip();

  // --- Activities ---
  void initOrderInfo();
  void initMills();
  void initBubbles();
  void initToys();
  void initBalloons();
  void showMills();
  void showBubbles();
  void showToys();
  void showBalloons();
  void updateMillsStatus(float dt);
  void updateBubbleStatus(float dt);
  void updateToysStatus(float dt);
  void updateBalloonsStatus(float dt);
  void hideMills();
  void hideBubbles();
  void hideToys();
  void hideBalloons();
  // Skeleton callbacks; `from` is the skeleton that fired.
  void onBubbleCompleteListener(ZKSkeletonAnimation* from);
  void onBubbleEventListener(ZKSkeletonAnimation* from, int value);
  void onWhistleComplete();
  void onBalloonComplete(ZKSkeletonAnimation* from);
  void onBalloonEvent(ZKSkeletonAnimation* from, int value);

  // The variant (1..3) an activity uses now.
  int millVariant() const { return variantOf(millVariants, millCount); }
  int bubbleVariant() const { return variantOf(bubbleVariants, bubbleCount); }
  int toyVariant() const { return variantOf(toyVariants, toyCount); }
  int balloonVariant() const { return variantOf(balloonVariants, balloonCount); }

  // --- State, for tests (borrowed pointers) ---
  ZKButton* getNextButton() const { return nextButton; }
  ZKButton* getLeaveButton() const { return leaveButton; }
  ZKSprite* getNextIcon() const { return nextIcon; }
  int getCurrentActivity() const { return currentActivity; }
  int getNextActivity() const { return nextActivity; }
  const std::vector<int>& getActivityOrder() const { return activityOrder; }
  int getOrderIndex() const { return orderIndex; }
  int getBlowFrames() const { return blowFrames; }
  bool isSwitching() const { return switching; }
  bool isListening() const { return listening; }
  ZKSkeletonAnimation* getIntro() const { return introSkeleton; }
  ZKSprite* getArrowA() const { return arrowA; }
  ZKSprite* getArrowB() const { return arrowB; }
  ZKLayer* getMillLayer() const { return millLayer; }
  ZKSprite* getMill() const { return mill; }
  float getMillSpeed() const { return millSpeed; }
  ZKLayer* getBubbleLayer() const { return bubbleLayer; }
  ZKSkeletonAnimation* getBubble() const { return bubble; }
  bool isBubbleReady() const { return bubbleReady; }
  ZKLayer* getToyLayer() const { return toyLayer; }
  ZKSkeletonAnimation* getHorn() const { return horn; }
  ZKSkeletonAnimation* getWhistle() const { return whistle; }
  ZKSprite* getBall() const { return ball; }
  bool isToyActive() const { return toyActive; }
  ZKLayer* getBalloonLayer() const { return balloonLayer; }
  ZKSkeletonAnimation* getBalloon() const { return balloon; }
  bool isBalloonReady() const { return balloonReady; }
  int getActivityCount(int activity) const;

 protected:
  friend class PBase;  // its createInitialised builds every scene
  P008() = default;
  ~P008() override;

 private:
  void initUI();
  void initArrows();
  void onIntroComplete();
  // The layer of an activity (1..4), or null.
  ZKLayer* layerOf(int activity) const;
  void showActivity(int activity);
  void hideActivity(int activity);
  // The common slide of a layer: in to its saved place, or out below the screen.
  void slideIn(ZKLayer* layer, std::function<void()> arrived);
  void slideOut(ZKLayer* layer, std::function<void()> arrived);
  // A skeleton made from `path`, taking the place of `slot` in its parent; null (logged)
  // when either is missing.
  ZKSkeletonAnimation* placeSkeleton(const std::string& path, engine::Node* slot);
  void updateHorn();
  void updateWhistle();
  void updateBall(float dt);
  void stopMillSound();
  static int variantOf(const std::vector<int>& order, int count) {
    return order.empty() ? 1 : order[static_cast<size_t>(count % 3)];
  }

  // The layout's own Next button; PBase's nextButton (the carousel's) stays null here.
  ZKButton* nextButton = nullptr;
  ZKButton* leaveButton = nullptr;
  ZKSprite* nextIcon = nullptr;
  int currentActivity = 0;
  int nextActivity = 0;
  std::vector<int> activityOrder;
  int orderIndex = 0;

  std::vector<int> millVariants, toyVariants, bubbleVariants, balloonVariants;
  int millCount = 0, toyCount = 0, bubbleCount = 0, balloonCount = 0;
  ZKLayer* millLayer = nullptr;
  ZKSprite* mill = nullptr;
  float millSpeed = 0;
  ZKLayer* bubbleLayer = nullptr;
  ZKSprite* blower = nullptr;
  engine::Node* bubbleSlot = nullptr;
  ZKSkeletonAnimation* bubble = nullptr;  // child of bubbleSlot's parent
  bool bubbleReady = false;
  int bubbleEventValue = 0;
  ZKLayer* toyLayer = nullptr;
  ZKSkeletonAnimation* horn = nullptr;
  ZKSkeletonAnimation* whistle = nullptr;
  ZKSprite* ball = nullptr;
  float ballSpeedY = 0, ballSpeedX = 0, ballSpin = 0;
  bool toyActive = false;
  bool hornFading = false;
  ZKLayer* balloonLayer = nullptr;
  engine::Node* balloonSlot = nullptr;
  ZKSkeletonAnimation* balloon = nullptr;
  bool balloonReady = false;
  int balloonEventValue = 0;

  int blowFrames = 0;
  bool switching = false;
  int64_t lastSoundTime = 0;
  ZKSkeletonAnimation* introSkeleton = nullptr;
  bool listening = false;
  ZKSprite* arrowA = nullptr;
  ZKSprite* arrowB = nullptr;

  // Sounds the scene keeps running: the pinwheel's whirr, the horn, the ball.
  int millSoundId = -1;
  int hornSoundId = -1;
  int ballSoundId = -1;
  // Cleared when the scene dies: the host's stored answer may outlive it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
