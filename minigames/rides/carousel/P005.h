#pragma once
// P005: the carousel's first scene, game 8: the player builds the carousel from a base, a
// cylinder and a dome, each chosen from the picture list of a board that slides down from
// the top (tap a picture, or drag it below four fifths of the screen's height). A new choice
// drops onto the carousel and the earlier picture comes back into the list; the next button
// confirms. After the dome the pillars fade in, the view pulls back and the seating scene (9)
// opens with the choices (CarouselChoice).
//
// Layout "game/json/p005_horse_01.json": layers "downLayer", "tree", "board"; inside "board"
// the scroll lists "baseIcon", "cylinderIcon", "domeIcon" whose children are the pictures
// (the last character of a picture's name is its number); sprites "base", "cylinder", "dome",
// "shadow", "pillar1".."pillar6". Hand "game/p000_general/hand03.png".
// A layout without one of these parts logs it and leaves only the back button.
//
// Order: create -> init (scene base, layout, the record, hints, parts, touches) -> shown
// (zoom in, the board comes down: base, then cylinder, then dome) -> next after the dome
// (pillars, zoom out) -> finish particle -> 2 s later the seating scene.
// Main thread only.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/PBase.h"
#include "minigames/rides/carousel/CarouselChoice.h"

class ZKScrollLayer;
class ZKSprite;

class P005 : public PBase {
 public:
  // The part being chosen, and the list a picture belongs to.
  enum domeType : int { kDome = 1, kCylinder = 2, kBase = 3 };
  using touchType = domeType;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP005; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float) override {}
  void onNextButtonClick(engine::Node* node, ZKTouchEvent* event) override;

  virtual void onFinishedGame();
  virtual void gotoNextScene(GameNumber number);
  virtual void initParamData();
  virtual void initJzData();
  virtual void initData();
  virtual void initEvent();
  virtual void changeStep(int step);
  virtual void pullInScene(int kind, std::function<void()> then);
  virtual void moveBoard(int kind, std::function<void()> then);
  virtual void loadBoardTexture();
  virtual void loadIconList(int type);
  virtual void replaceTexture(engine::Node* picture);
  virtual void replaceTexture(engine::Node* part, engine::Node* picture);
  virtual void setDomeType(domeType type) { currentType = type; }
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, int type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, int type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, int type);
  virtual void onClickIcon(engine::Node* node, ZKTouchEvent* event);
  virtual void gameTips();

  // --- For tests (borrowed) ---
  CarouselChoice* getRecord() const { return record.get(); }
  domeType getDomeType() const { return currentType; }
  ZKScrollLayer* getList(int type) const;
  const std::vector<engine::Node*>& getPictures() const { return pictures; }
  engine::Node* getChosen() const { return chosen; }
  bool isBuilt() const { return built; }

 protected:
  friend class PBase;
  P005() = default;
  ~P005() override;

  // Fetches every layout part; false (logged) when one is missing.
  bool fetchParts();
  // The part sprite of the current type.
  ZKSprite* currentPart() const;
  void setPicturesEnabled(bool enabled);

  engine::RefPtr<CarouselChoice> record;
  domeType currentType = kBase;
  engine::Node* chosen = nullptr;        // a picture of the current list, or null
  std::vector<engine::Node*> pictures;   // the current list's pictures (children of the list)

  // Layout parts (borrowed).
  engine::Node* downLayer = nullptr;
  engine::Node* tree = nullptr;
  engine::Node* board = nullptr;
  ZKScrollLayer* baseIcon = nullptr;
  ZKScrollLayer* cylinderIcon = nullptr;
  ZKScrollLayer* domeIcon = nullptr;
  ZKSprite* base = nullptr;
  ZKSprite* cylinder = nullptr;
  ZKSprite* dome = nullptr;
  engine::Node* shadow = nullptr;
  std::vector<engine::Node*> pillars;
  bool built = false;
};
