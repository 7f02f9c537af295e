#pragma once
// P001: the ticket booth, scene 1 and the first scene of hub game 1. Visitors of the hub who
// are on their way to the booth queue up one after another: each walks to the counter, a
// bubble shows three wished rides, the player tears the matching stubs off the board and
// hands them over, stamps the visitor's hand in the stamp dialog, then the screen slides up
// to the cash drawer, the visitor's money drops in and is sorted into the clamps and coin
// boxes; the drawer closes, the screen slides back and the visitor leaves while the next one
// walks in. The last visitor served ends the game with three stars.
//
// Layout "game/json/p001_ticket_01.json": stub layers "stub%02d" (each with a child "ticket")
// and "stuba%02d", "stubb%02d" for rides 2, 3, 4, 5, 6, 9, 12, 14, 15; the board "stub";
// "bgfrontl", "bgfrontr", "cabinet"; "skip"; one node per visitor name (its place and scale at
// the counter); "startPoint", "middlePoint", "endPoint", "outPoint1", "outPoint2"; "npcLayer";
// "npcBox"; "bubbleModel" with the skeleton "bubble" (bones "guadian01".."guadian03") and
// "icon1".."icon3" (each with "correct"); "bubble_pos" with "<name>_bubble"; "ads1";
// "moneyLayer" with "moneyPoint1".."moneyPoint8"; "money" with the spots "money%d_%d";
// "coinBox_4".."coinBox_6"; "clampclose1".."3", "clampopen1".."3"; "drawer", "openDrawerPoint".
// Dialog "game/json/p001_ticket_03.json": "content", "board", "handBox", "printa" (prints
// "printa1".."printa6"), the scroll list "stampicon" ("stampicon1".."stampicon6"), "hand",
// "boardBg". A layout that lacks any of these leaves the scene without play (one log line);
// its back button still leads to the hub.
//
// Steps: 1 a visitor walks in -> 2 tickets -> 4 stamp dialog -> 5 screen up, money -> 6 drawer
// closed, screen down -> (visitor out, next visitor: 1) ... -> 8 last visitor out -> 9 finish.
// Opened with a returned record (from the valuables scene) it starts at step 8.
// Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/PBase.h"
#include "minigames/rides/ticket_booth/TicketBoothRecord.h"

namespace engine {
class Node;
}
class JzUtils;
class TQModalDialog;
class ZKLayerJson;
class ZKScrollLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P001 : public PBase {
 public:
  // What a touch callback is bound to.
  enum touchType : int {
    kTouchStub = 1,
    kTouchStamp = 3,
    kTouchMoney = 4,
  };

  static constexpr const char* kLayoutFile = "game/json/p001_ticket_01.json";
  static constexpr const char* kDialogFile = "game/json/p001_ticket_03.json";
  // The rides of the stub board, in board order.
  static const std::vector<int> kRides;
  // Visitor names by model number.
  static const char* const kNpcNames[7];
  // Money kinds 1..6: value, scale, whether a note.
  static int moneyValue(int kind);
  static float moneyScale(int kind);
  static bool isNote(int kind) { return kind >= 1 && kind <= 3; }

  // The registry's entry under 1.
  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP001; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float) override {}

  virtual void onFinishedGame();
  virtual void gotoNextScene(GameNumber n);
  virtual void initJzData();
  virtual void initData();
  virtual void initDialog();
  virtual void initMoney();
  virtual void initEvent();
  virtual void changeStep(int step);
  virtual void createNpc();
  virtual void moveInNpc();
  virtual void moveOutNpc();
  virtual void moveInTicket(bool in);
  virtual void showBubble();
  virtual void hideBubble();
  virtual bool checkIsInBubble(int ride);
  virtual void playCorrectAni(int ride);
  virtual void loadDialog();
  virtual void showComputerBanner();
  virtual bool onTouchStub(engine::Node* node, ZKTouchEvent* event);
  virtual bool onMoveStub(engine::Node* node, ZKTouchEvent* event);
  virtual void onTouchEndStub(engine::Node* node, ZKTouchEvent* event);
  virtual bool onTouchStampInDialog(engine::Node* node, ZKTouchEvent* event);
  virtual bool onMoveStampInDialog(engine::Node* node, ZKTouchEvent* event);
  virtual void onTouchEndStampInDialog(engine::Node* node, ZKTouchEvent* event);
  virtual void restoreStampInDialog(engine::Node* node);
  virtual void showDialogCallback();
  virtual void closeDialogCallback();
  virtual void moveScreen(bool up);
  virtual void moveScreenCallback(int which);
  virtual void updateMoneyPosition();
  virtual void openOrCloseDrawer(bool open, std::function<void()> callback, float delay);
  virtual void openOrCloseClip(bool open, int clamp);
  virtual bool checkIsFinished(int what);
  virtual bool onTouchMoney(engine::Node* node, ZKTouchEvent* event);
  virtual void onTouchEndMoney(engine::Node* node, ZKTouchEvent* event);
  virtual void onPlayMoneyEffect(engine::Node* node);
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onAniComplateCallback(int track);
  virtual void gameTips();

  // --- Read by the tests and the valuables scene ---
  TicketBoothRecord* getRecord() const { return record.get(); }
  const std::vector<int>& getNpcList() const { return npcList; }
  const std::vector<int>& getRideList() const { return rideList; }
  const std::vector<engine::Node*>& getMoneyList() const { return moneyList; }
  int getNpcCreated() const { return npcCreated; }
  int getNpcServed() const { return npcServed; }
  int getMoneyTaken() const { return moneyTaken; }
  int getCorrectCount() const { return correctCount; }
  int getWrongCount() const { return wrongCount; }
  int getStep() const { return currentStep; }
  ZKSkeletonAnimation* getNpc() const { return npc; }
  ZKLayerJson* getDialogLayout() const { return dialogLayout; }
  TQModalDialog* getDialog() const { return dialog; }
  // False when the layouts lack a part the booth needs.
  bool isPlayable() const { return playable; }

 protected:
  P001();
  ~P001() override;

 private:
  engine::Node* part(const std::string& name) const;
  engine::Node* dialogPart(const std::string& name) const;
  bool checkLayouts();
  void handOverTicket(engine::Node* ticket, int ride);
  void onSkipClick();
  void stepBanner();
  engine::Node* moneySpot(int kind, int spot) const;
  engine::Node* coinBox(int kind) const;
  void setMoneyEnabled(bool enabled, bool onlyOut);
  void setStampIconsEnabled(bool enabled);
  void bindTouches(engine::Node* node, touchType type);

  engine::RefPtr<TicketBoothRecord> record;
  engine::Size windowSize;
  JzUtils* jzUtils = nullptr;
  int correctCount = 0;
  int wrongCount = 0;
  int heldMoneyKind = 0;
  int npcCreated = 0;
  int npcServed = 0;
  int moneyTaken = 0;
  std::map<std::string, int> handNumbers;
  std::vector<int> rideList;
  std::vector<int> npcList;
  std::vector<engine::Node*> stubList;
  std::vector<engine::Node*> stampIcons;
  std::vector<engine::Node*> moneyList;
  ZKSkeletonAnimation* npc = nullptr;
  engine::Node* bubbleModel = nullptr;
  ZKSkeletonAnimation* bubble = nullptr;
  TQModalDialog* dialog = nullptr;
  ZKLayerJson* dialogLayout = nullptr;
  ZKScrollLayer* stampList = nullptr;
  engine::Node* lastStamp = nullptr;

  bool playable = false;
  int currentStep = 0;
  // A turn ends only through a stamp: the dialog's close runs step 5 only after one.
  bool stamped = false;
  // Rides whose ticket is on its way to the visitor (not yet marked in the bubble).
  std::vector<int> ridesInFlight;
};
