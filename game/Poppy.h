#pragma once
// Poppy: the heroine as a node. Loads the layout "game/json/poppy.json" (skeleton node
// "poppy", worn with the skin "front", and the sub-layer "poppyBubbleRight"), dresses her in
// the stored outfit, idles with small random animations every 0.1 s while she is in a
// running scene, and can show a thought bubble with a piece of clothing she wishes for.
//
// Outfit: one chosen item per clothing category ("hat", "head", "cloth", "item", in loading
// order), stored under "poppy_select_<category>" (0 = nothing chosen). A part file names its
// skeleton slot: the text between its last "_" and its extension ("cloth03_arml.png" ->
// "arml"). Main thread only.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/nodes/ZKLayer.h"
#include "game/GameNumber.h"

class ThoughtBubble;
class ZKLayerJson;
class ZKSkeletonAnimation;

class Poppy : public ZKLayer {
 public:
  // Autoreleased; null (with a log line) when the layout or its skeleton cannot be loaded.
  // The hub makes her with 25, the dress-up game with 24.
  static Poppy* create();
  static Poppy* create(GameNumber sceneNumber);

  // Builds the layout, dresses her and starts the idle loop.
  virtual bool initFromJsonFile();

  static int getItemSelect(const std::string& category);
  static void setItemSelect(const std::string& category, int item);

  // Puts on the stored item of every category (slots with a setup picture only).
  void loadClothes();
  // Every category to 0, the skeleton to its setup pose, then loadClothes.
  void loadDefaultClothes();
  // Puts on the item numbered by the node's tag, or takes it off when it is the one worn
  // (no sparkle then); stores the choice at once.
  void onWearMultiple(engine::Node* item, const std::string& category);
  // The change sparkle and a happy animation; once per 500 ms ("playChangeParticle").
  void onPlayChangeParticle();
  // "aniHappy01" or "aniHappy02" unless a happy animation plays; in dress-up mode her change voice.
  void onPlayHappyAni();
  // Every 0.1 s: the next idle animation once the last one completed, and her comments.
  void onPlayIdleAni(float dt);

  // The bubble (anchor (0, 0)) at the position of the layout's "poppyBubbleRight", showing
  // GameManager's thought picture. Once.
  void loadThoughtBubble();
  // Borrowed; null before loadThoughtBubble.
  ThoughtBubble* getThoughtBubble() const { return thoughtBubble; }

  // Borrowed parts; the hub and the dress-up play animations on the skeleton directly.
  ZKSkeletonAnimation* getSkeleton() const { return skeleton; }
  ZKLayerJson* getLayout() const { return layout; }
  GameNumber getSceneNumber() const { return sceneNumber; }
  // Every part file of a category, in table order (empty for an unknown category).
  const std::vector<std::string>& getPartFiles(const std::string& category) const;
  // (slot, picture path) of the category's stored item, the first file of a slot winning.
  std::vector<std::pair<std::string, std::string>> getSlotPathMultiple(const std::string& category) const;

  // Set by the dress-up scene after creating her: she then speaks and plays the change sounds.
  bool dressUpMode = false;

 protected:
  explicit Poppy(GameNumber number) : sceneNumber(number) {}

  void fillPartFiles();
  void wearCategory(const std::string& category);
  // Drops a replacement picture; the slot shows its setup picture again.
  void clearSlotPicture(const std::string& slotName);
  bool slotHasSetupPicture(const std::string& slotName) const;

  ZKLayerJson* layout = nullptr;  // child
  GameNumber sceneNumber;
  std::map<std::string, std::vector<std::string>> partFiles;
  ThoughtBubble* thoughtBubble = nullptr;   // child
  ZKSkeletonAnimation* skeleton = nullptr;  // child of the layout
};
