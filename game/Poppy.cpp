/*
 * Shows Poppy as a skeleton taken from a layout, dresses it by swapping the pictures of its slots,
 * and keeps it moving. The outfit is one saved number per category; the part file names turn that
 * number into slots and picture paths, so a change saves the number first and then calls
 * wearCategory. A repeating timer starts a random idle animation once track 0 has run out, and a
 * change of clothes can put a happy one in between.
 */
#include "game/Poppy.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/UserDefault.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"
#include "engine/skeleton/SlotData.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/SceneFiles.h"
#include "game/ThoughtBubble.h"
#include "game/toolkit/ParticleSystemQuadEx.h"

namespace {

// Each name is the start of the part file names, the folder under game/p016_cloth and the end of
// the saved key, so renaming one also loses the player's saved choice.
const char* const kCategories[] = {"hat", "head", "cloth", "item"};
const char* const kIdleKey = "onPlayIdleAni";

constexpr engine::OperationLog logLine("ZKUtils", "Poppy");

std::string twoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string folderOf(const std::string& category) { return "game/p016_cloth/" + category + "/image/"; }

// "cloth03_arml.png" -> "arml": between the last "_" and the extension.
std::string slotOfPartFile(const std::string& file) {
  const size_t underscore = file.rfind('_');
  const size_t dot = file.rfind('.');
  // The length below is unsigned and would wrap if the dot came before the underscore; such names
  // give an empty slot name.
  if (underscore == std::string::npos || dot == std::string::npos || dot < underscore) return std::string();
  return file.substr(underscore + 1, dot - underscore - 1);
}

}  // namespace

Poppy* Poppy::create() { return create(kGameNumberP031); }

Poppy* Poppy::create(GameNumber sceneNumber) {
  auto* poppy = new Poppy(sceneNumber);
  if (!poppy->init() || !poppy->initFromJsonFile()) {
    // Not yet in the autorelease pool, so a failed object has to be deleted by hand.
    delete poppy;
    return nullptr;
  }
  poppy->autorelease();
  return poppy;
}

bool Poppy::initFromJsonFile() {
  layout = ZKLayerJson::create(SceneFiles::kPoppyLayout);
  if (!layout) {
    logLine(std::string("no layout ") + SceneFiles::kPoppyLayout);
    return false;
  }
  skeleton = layout->getSubSkeleton("poppy");
  if (!skeleton) {
    logLine("the layout has no skeleton \"poppy\"");
    layout = nullptr;
    return false;
  }
  ZKUtils::randomize();
  layout->ignoreAnchorPointForPosition(false);
  layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(layout);
  skeleton->setSkin("front");

  // The lists must be filled before loadClothes, which looks the saved numbers up in them.
  fillPartFiles();
  loadClothes();
  schedule([this](float dt) { onPlayIdleAni(dt); }, 0.1f, kIdleKey);
  return true;
}

int Poppy::getItemSelect(const std::string& category) {
  return engine::UserDefault::getInstance()->getIntegerForKey(("poppy_select_" + category).c_str(), 0);
}

void Poppy::setItemSelect(const std::string& category, int item) {
  engine::UserDefault::getInstance()->setIntegerForKey(("poppy_select_" + category).c_str(), item);
}

void Poppy::fillPartFiles() {
  partFiles.clear();
  std::vector<std::string>& cloth = partFiles["cloth"];
  cloth = {"cloth00_body.png", "cloth00_legl.png", "cloth00_legr.png"};
  for (int i = 1; i <= 9; ++i)
    for (const char* part : {"arml", "armr", "body", "legl", "legr"})
      cloth.push_back("cloth" + twoDigits(i) + "_" + part + ".png");
  std::vector<std::string>& hat = partFiles["hat"];
  for (int i = 0; i <= 9; ++i) hat.push_back("hat" + twoDigits(i) + "_hat.png");
  // No head or item is numbered 00, so choosing 0 there matches no file and puts nothing on.
  partFiles["head"] = {"head01_toudinh.png",  "head02_toudinh2.png", "head03_toudinh2.png",
                       "head04_toudinh2.png", "head05_toudinh.png",  "head06_toudinh2.png",
                       "head07_toudinh2.png", "head08_toudinh.png",  "head09_toudinh.png"};
  partFiles["item"] = {"item01_arml2.png", "item02_armr2.png", "item03_arml2.png",
                       "item04_armr2.png", "item05_arml2.png", "item06_armr2.png",
                       "item07_armr2.png", "item08_arml2.png", "item09_arml2.png"};
}

const std::vector<std::string>& Poppy::getPartFiles(const std::string& category) const {
  static const std::vector<std::string> kNone;
  auto it = partFiles.find(category);
  return it == partFiles.end() ? kNone : it->second;
}

std::vector<std::pair<std::string, std::string>> Poppy::getSlotPathMultiple(const std::string& category) const {
  std::vector<std::pair<std::string, std::string>> paths;
  // With 3 saved for cloth, the prefix cloth03 picks five files; cloth03_arml.png gives slot arml
  // and path game/p016_cloth/cloth/image/cloth03_arml.png. If two files name one slot, the first
  // wins.
  const std::string prefix = category + twoDigits(getItemSelect(category));
  for (const std::string& file : getPartFiles(category)) {
    if (!ZKUtils::startWith(file, prefix)) continue;
    const std::string slot = slotOfPartFile(file);
    bool known = false;
    for (const auto& entry : paths) known = known || entry.first == slot;
    if (!known) paths.emplace_back(slot, folderOf(category) + file);
  }
  return paths;
}

bool Poppy::slotHasSetupPicture(const std::string& slotName) const {
  engine::skeleton::Skeleton* pose = skeleton->getSkeleton();
  engine::skeleton::Slot* slot = skeleton->findSlot(slotName);
  if (!pose || !slot) return false;
  const engine::skeleton::SlotData& data = slot->getData();
  return !data.attachmentName.empty() && pose->getAttachment(data.index, data.attachmentName) != nullptr;
}

void Poppy::wearCategory(const std::string& category) {
  for (const auto& [slot, path] : getSlotPathMultiple(category))
    if (slotHasSetupPicture(slot)) skeleton->setSlotTexture(slot, path, "RGBA8888");
}

void Poppy::loadClothes() {
  for (const char* category : kCategories) wearCategory(category);
}

void Poppy::loadDefaultClothes() {
  // The numbers go to 0 first because loadClothes reads them back at the end, after the slots and
  // the pose have been reset.
  for (const char* category : kCategories) setItemSelect(category, 0);
  for (const char* category : kCategories)
    for (const std::string& file : getPartFiles(category)) clearSlotPicture(slotOfPartFile(file));
  skeleton->setToSetupPose();
  loadClothes();
}

void Poppy::clearSlotPicture(const std::string& slotName) {
  engine::skeleton::Slot* slot = skeleton->findSlot(slotName);
  if (!slot) return;
  skeleton->disposeSlotAttachment(slot);
  // An emptied slot would lose the skeleton's own picture (an arm, the hair) for good.
  const std::string& setup = slot->getData().attachmentName;
  if (setup.empty() || !skeleton->setAttachment(slotName, setup)) slot->setAttachment(nullptr);
}

void Poppy::onWearMultiple(engine::Node* item, const std::string& category) {
  if (!item || getPartFiles(category).empty()) return;
  const int n = item->getTag();
  // Clears the slots of the whole category, not just those of the new choice: going from item01 to
  // item02 would otherwise leave both arml2 and armr2 filled.
  for (const std::string& file : getPartFiles(category)) {
    // The slot is the text after the first "_" of the bare name.
    const std::string bare = ZKUtils::removeFileSuffix(ZKUtils::getFileName(file), ".png");
    const size_t underscore = bare.find('_');
    clearSlotPicture(underscore == std::string::npos ? bare : bare.substr(underscore + 1));
  }
  // Choosing the worn number again takes it off: with hat 3 on, tag 3 saves 0 and hat00 returns
  // without the effect, while tag 5 saves 5 and plays it.
  if (n == getItemSelect(category)) {
    setItemSelect(category, 0);
  } else {
    setItemSelect(category, n);
    onPlayChangeParticle();
  }
  wearCategory(category);
}

void Poppy::onPlayChangeParticle() {
  // A call refused by this 500 ms limit skips the happy animation too, whereas a particle system
  // that cannot be created does not.
  if (!ZKUtils::canClick("playChangeParticle", 500)) return;
  if (ParticleSystemQuadEx* sparkle = ParticleSystemQuadEx::create("particles/change01.plist")) {
    const engine::Rect box = skeleton->getBoundingBox();
    sparkle->setPosition(skeleton->getPositionX(), skeleton->getPositionY() + box.size.height / 2 - 40);
    sparkle->setAutoRemoveOnFinish(true);
    layout->addChild(sparkle, 1000);
  }
  onPlayHappyAni();
}

void Poppy::onPlayHappyAni() {
  const std::string name = ZKUtils::stringAddInt("aniHappy", 1 + ZKUtils::randomInt(2), 2);
  // A happy animation still on track 0 is left to run, so quick changes do not restart it. The
  // bones are reset first because those the new animation does not move would keep the last one's
  // pose. It does not loop, which lets onPlayIdleAni take over afterwards.
  if (!ZKUtils::startWith(skeleton->getPlayingAnimationName(0), "aniHappy")) {
    skeleton->setBonesToSetupPose();
    skeleton->playAnimation(name, false, 0);
  }
  if (dressUpMode) {
    if (!Common::sound.isPlaying("Poppy:change")) Common::sound.play("Poppy:change");
    if (Common::sound.isPlaying("Poppy:cloth")) Common::sound.stop("Poppy:cloth");
  }
}

void Poppy::onPlayIdleAni(float) {
  // The timer calls this about every 0.1 s; until track 0 has completed, nothing below runs, so
  // neither a happy nor an idle animation is cut short.
  if (!skeleton->isSkeletonAniCompleted(0)) return;
  GameManager* game = GameManager::getInstance();
  const int64_t now = ZKUtils::millisecond();
  const int64_t sinceDressUp = now - game->lastDressUpActionTime;
  const int64_t sinceComment = now - game->lastPoppyCommentTime;
  if (dressUpMode) {
    // The spoken remark needs more than 5 s since the last dress-up action and more than 15 s
    // since the last remark: at 6 s and 20 s it plays, at 6 s and 10 s it does not. As this is
    // checked only between animations, it can come later than those limits.
    if (sinceDressUp > 5000 && sinceComment > 15000 && !Common::sound.isPlaying("Poppy:change")) {
      game->lastPoppyCommentTime = now;
      Common::sound.play("Poppy:cloth");
    }
  } else if (sinceDressUp > 6000 && sinceComment > 15000) {
    game->lastPoppyCommentTime = now;
  }
  skeleton->setBonesToSetupPose();
  skeleton->playAnimation(ZKUtils::stringAddInt("aniIdle", 1 + ZKUtils::randomInt(3), 2), false, 0);
}

void Poppy::loadThoughtBubble() {
  // One bubble per Poppy: a later call returns here and does not refresh its content.
  if (thoughtBubble) return;
  thoughtBubble = ThoughtBubble::create(0.6f);
  if (!thoughtBubble) return;
  thoughtBubble->ignoreAnchorPointForPosition(false);
  thoughtBubble->setAnchorPoint(engine::Vec2(0, 0));
  if (engine::Node* place = layout->getSubNode("poppyBubbleRight")) thoughtBubble->setPosition(place->getPosition());
  addChild(thoughtBubble);
  thoughtBubble->setToughtContent(GameManager::getInstance()->getPoppyThoughtFilename());
  thoughtBubble->setFlipX(false);
  thoughtBubble->show();
}
