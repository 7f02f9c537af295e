// The heroine: the stored outfit put on at creation, wearing and taking off items, the
// change sparkle's debounce, the idle loop, her comments in the dress-up, and her bubble.
#include <gtest/gtest.h>

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/Poppy.h"
#include "game/ThoughtBubble.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "tests/game/poppy/PoppyFixture.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

// Expected paths are built as kImages + "<category>/image/<category><two-digit
// number>_<slot>.png", so the prefix must keep its final slash. Cloth 3 on the slot arml gives
// "game/p016_cloth/cloth/image/cloth03_arml.png".
const std::string kImages = "game/p016_cloth/";

class PoppyTest : public poppy_test::PoppyTestBase {
 protected:
  // Hands a failed creation on as null, so a test can assert on it before use. Otherwise she joins
  // the scene, because her idle loop, sparkles and animations are observed there by stepping
  // frames.
  Poppy* make(GameNumber number = kGameNumberP031) {
    Poppy* poppy = Poppy::create(number);
    if (poppy) {
      poppy->setPosition(400, 300);
      scene()->addChild(poppy);
    }
    return poppy;
  }
  // The tag carries the item's number; the category goes to onWearMultiple as a separate argument,
  // so item(3) with "cloth" means cloth 3.
  static engine::Node* item(int tag) {
    engine::Node* node = engine::Node::create();
    node->setTag(tag);
    return node;
  }
  // Counts particle systems that are direct children of her layout and have z-order 1000, the mark
  // by which the change sparkle is told from other nodes. A sparkle that has finished and removed
  // itself no longer counts.
  static int sparkles(Poppy* poppy) {
    int n = 0;
    for (engine::Node* child : poppy->getLayout()->getChildren())
      if (dynamic_cast<ParticleSystemQuadEx*>(child) && child->getLocalZOrder() == 1000) ++n;
    return n;
  }
  // The default of -1 keeps a key that was not written apart from a stored 0, which is the number
  // left behind when an item is taken off.
  static int stored(const char* category) {
    return engine::UserDefault::getInstance()->getIntegerForKey((std::string("poppy_select_") + category).c_str(), -1);
  }
  // These are file names. The tests ask the sound player by key instead: "Effect:change01",
  // "Poppy:cloth" and "Poppy:change".
  void soundsOfTheDressUp() {
    for (const char* name : {"voice_poppy_cloth03", "voice_poppy_cloth04", "voice_poppy_cloth05", "voice_poppy_cloth06",
                             "voice_poppy_cloth07", "voice_poppy_happy01", "Effect_change"})
      makeSound(name);
  }
};

TEST_F(PoppyTest, WithNothingStoredSheWearsTheDefaultOutfit) {
  Poppy* poppy = make();
  ASSERT_NE(poppy, nullptr);
  EXPECT_EQ(poppy->getSceneNumber(), kGameNumberP031);
  ZKSkeletonAnimation* skeleton = poppy->getSkeleton();
  // Number 0 is an outfit of its own: body, legs and hat get pictures numbered 00, while the arms
  // and head keep the skeleton's attachments. shown() tells the two apart, giving a full picture
  // path for a replacement and a bare region name for her own part.
  EXPECT_EQ(shown(skeleton, "body"), kImages + "cloth/image/cloth00_body.png");
  EXPECT_EQ(shown(skeleton, "legl"), kImages + "cloth/image/cloth00_legl.png");
  EXPECT_EQ(shown(skeleton, "legr"), kImages + "cloth/image/cloth00_legr.png");
  EXPECT_EQ(shown(skeleton, "hat"), kImages + "hat/image/hat00_hat.png");
  // The skeleton's own head (the front skin's) and arms.
  EXPECT_EQ(shown(skeleton, "toudinh"), "toudinh_front");
  EXPECT_EQ(shown(skeleton, "toudinh2"), "toudinh2");
  EXPECT_EQ(shown(skeleton, "arml"), "arml");
  EXPECT_EQ(shown(skeleton, "armr"), "armr");
  EXPECT_EQ(shown(skeleton, "arml2"), "arml2");
  // The layout is centred on her.
  EXPECT_EQ(poppy->getLayout()->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_FALSE(poppy->getLayout()->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(Poppy::create()->getSceneNumber(), kGameNumberP031);
  EXPECT_EQ(Poppy::create(kGameNumberP016)->getSceneNumber(), kGameNumberP016);
}

TEST_F(PoppyTest, TheStoredOutfitIsPutOnAtCreation) {
  // The numbers must be stored before make(), since the outfit under test is the one put on during
  // creation.
  Poppy::setItemSelect("cloth", 3);
  Poppy::setItemSelect("hat", 5);
  Poppy::setItemSelect("head", 2);
  Poppy::setItemSelect("item", 1);
  EXPECT_EQ(stored("cloth"), 3);  // under "poppy_select_<category>"
  Poppy* poppy = make();
  ZKSkeletonAnimation* skeleton = poppy->getSkeleton();
  for (const char* part : {"arml", "armr", "body", "legl", "legr"})
    EXPECT_EQ(shown(skeleton, part), kImages + "cloth/image/cloth03_" + part + ".png") << part;
  EXPECT_EQ(shown(skeleton, "hat"), kImages + "hat/image/hat05_hat.png");
  // A head item need not cover both head slots. Head 2 has a picture for toudinh2, so toudinh
  // stays her own; head 5, used in the next test, does the reverse.
  EXPECT_EQ(shown(skeleton, "toudinh2"), kImages + "head/image/head02_toudinh2.png");
  EXPECT_EQ(shown(skeleton, "toudinh"), "toudinh_front");
  EXPECT_EQ(shown(skeleton, "arml2"), kImages + "item/image/item01_arml2.png");
  EXPECT_EQ(shown(skeleton, "armr2"), "armr2");
  // One path for each slot that cloth 3 covers: arml, armr, body, legl and legr.
  EXPECT_EQ(poppy->getSlotPathMultiple("cloth").size(), 5u);
}

TEST_F(PoppyTest, WearingAnItemStoresItAndWearingItAgainTakesItOff) {
  soundsOfTheDressUp();
  Poppy* poppy = make();
  ZKSkeletonAnimation* skeleton = poppy->getSkeleton();
  // Nothing is stored for cloth yet, so 3 differs from the current choice: it is saved, its
  // pictures replace the slots, and the sparkle, its sound and a happy animation start.
  poppy->onWearMultiple(item(3), "cloth");
  EXPECT_EQ(stored("cloth"), 3);
  EXPECT_EQ(shown(skeleton, "arml"), kImages + "cloth/image/cloth03_arml.png");
  EXPECT_EQ(shown(skeleton, "body"), kImages + "cloth/image/cloth03_body.png");
  EXPECT_EQ(sparkles(poppy), 1);
  EXPECT_TRUE(Common::sound.isPlaying("Effect:change01"));
  stepFrames(1);
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means
  // "starts with aniHappy", whichever happy animation was picked.
  EXPECT_EQ(skeleton->getPlayingAnimationName(0).rfind("aniHappy", 0), 0u);

  seconds(1.5f);  // the sparkle has gone, the debounce has passed
  EXPECT_EQ(sparkles(poppy), 0);
  // Tag 3 equals the stored number, which turns the call into taking off. The choice falls back to
  // 0: the body gets its cloth00 picture, but the arms have none in the default outfit and must
  // return to the skeleton's attachments.
  poppy->onWearMultiple(item(3), "cloth");
  EXPECT_EQ(stored("cloth"), 0);
  EXPECT_EQ(sparkles(poppy), 0);  // taking off makes no sparkle
  EXPECT_EQ(shown(skeleton, "body"), kImages + "cloth/image/cloth00_body.png");
  EXPECT_EQ(shown(skeleton, "arml"), "arml");  // her own arm is back
  EXPECT_EQ(shown(skeleton, "armr"), "armr");

  poppy->onWearMultiple(item(4), "head");
  EXPECT_EQ(shown(skeleton, "toudinh2"), kImages + "head/image/head04_toudinh2.png");
  seconds(0.6f);
  poppy->onWearMultiple(item(5), "head");  // another item of the category replaces it
  EXPECT_EQ(stored("head"), 5);
  // Head 4 filled toudinh2 and head 5 fills toudinh. The slot of the old item has to be given back
  // as well, or parts of both heads would show together.
  EXPECT_EQ(shown(skeleton, "toudinh2"), "toudinh2");
  EXPECT_EQ(shown(skeleton, "toudinh"), kImages + "head/image/head05_toudinh.png");
}

TEST_F(PoppyTest, TwoChangesWithinHalfASecondPlayOneSparkleAndOneHappyAnimation) {
  soundsOfTheDressUp();
  Poppy* poppy = make();
  stepFrames(1);
  int happyStarts = 0;
  // Idle animations start on track 0 too, so the listener looks at the name of the current entry
  // and counts just those beginning with "aniHappy".
  poppy->getSkeleton()->setStartListener([&](int) {
    if (poppy->getSkeleton()->getCurrent(0) &&
        poppy->getSkeleton()->getCurrent(0)->getAnimation().getName().rfind("aniHappy", 0) == 0)
      ++happyStarts;
  });
  poppy->onWearMultiple(item(2), "hat");
  seconds(0.2f);
  // At 0.2 s this change falls inside the half second. The debounce holds back the second sparkle
  // and animation but not the clothes: hat 7 must still replace hat 2.
  poppy->onWearMultiple(item(7), "hat");
  stepFrames(2);
  EXPECT_EQ(sparkles(poppy), 1);
  EXPECT_EQ(happyStarts, 1);
  EXPECT_EQ(shown(poppy->getSkeleton(), "hat"), kImages + "hat/image/hat07_hat.png");
}

TEST_F(PoppyTest, DefaultClothesForgetTheOutfit) {
  Poppy::setItemSelect("cloth", 6);
  Poppy::setItemSelect("item", 2);
  Poppy* poppy = make();
  poppy->loadDefaultClothes();
  // Hat and head were not set in this test, yet they must read 0 and not the -1 of a missing key.
  // The stored numbers and the skeleton are checked separately because both have to be reset.
  for (const char* category : {"hat", "head", "cloth", "item"}) EXPECT_EQ(stored(category), 0) << category;
  ZKSkeletonAnimation* skeleton = poppy->getSkeleton();
  EXPECT_EQ(shown(skeleton, "body"), kImages + "cloth/image/cloth00_body.png");
  EXPECT_EQ(shown(skeleton, "arml"), "arml");
  EXPECT_EQ(shown(skeleton, "armr2"), "armr2");
}

TEST_F(PoppyTest, SheIdlesWithRandomAnimationsOnceEachEnds) {
  Poppy* poppy = make();
  ZKSkeletonAnimation* skeleton = poppy->getSkeleton();
  seconds(0.15f);
  const std::string first = skeleton->getPlayingAnimationName(0);
  EXPECT_EQ(first.rfind("aniIdle0", 0), 0u) << first;
  std::set<std::string> seen;
  // Forty samples 0.6 s apart cover 24 s, which gives the random choice room to bring up all three
  // idle animations. The set drops repeats, so its size is the number of different names.
  for (int i = 0; i < 40; ++i) {
    seconds(0.6f);
    seen.insert(skeleton->getAnimationName(0));
  }
  for (const std::string& name : seen) EXPECT_TRUE(name == "aniIdle01" || name == "aniIdle02" || name == "aniIdle03");
  EXPECT_EQ(seen.size(), 3u);
  // Outside the dress-up her comment time moves on without a sound.
  EXPECT_GT(GameManager::getInstance()->lastPoppyCommentTime, 0);
  EXPECT_FALSE(Common::sound.isPlayingOrPaused("Poppy:cloth"));
}

TEST_F(PoppyTest, InTheDressUpSheCommentsAfterAQuietSpell) {
  soundsOfTheDressUp();
  GameManager* game = GameManager::getInstance();
  Poppy* poppy = make(kGameNumberP016);
  // The flag is set on top of the dress-up's game number. The idle test above has neither, and
  // there her comment time moves on in silence.
  poppy->dressUpMode = true;
  const int64_t now = ZKUtils::millisecond();
  // The waiting is done by moving the stored times back. After 0.15 s the last action is about
  // 4.15 s old, below the 5 s limit; after 1.2 s more it is about 5.35 s old. The last comment
  // lies 20 s back, so it does not hold her up.
  game->lastDressUpActionTime = now - 4000;  // 4 s: too soon
  game->lastPoppyCommentTime = now - 20000;
  seconds(0.15f);
  EXPECT_FALSE(Common::sound.isPlayingOrPaused("Poppy:cloth"));
  seconds(1.2f);  // over 5 s since the last dress-up action
  EXPECT_TRUE(Common::sound.isPlaying("Poppy:cloth"));
  const int64_t commented = game->lastPoppyCommentTime;
  // The time started 20 s before now, so a value above now shows that the comment wrote its own
  // time.
  EXPECT_GT(commented, now);

  // A change stops her comment and plays her change voice.
  seconds(0.6f);
  poppy->onPlayHappyAni();
  EXPECT_FALSE(Common::sound.isPlaying("Poppy:cloth"));
  EXPECT_TRUE(Common::sound.isPlaying("Poppy:change"));
}

TEST_F(PoppyTest, HerThoughtBubbleShowsTheWishedPicture) {
  Poppy* poppy = make();
  // Creation alone makes no bubble: the getter gives null until loadThoughtBubble is called.
  EXPECT_EQ(poppy->getThoughtBubble(), nullptr);
  poppy->loadThoughtBubble();
  ThoughtBubble* bubble = poppy->getThoughtBubble();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->getParent(), poppy);
  EXPECT_EQ(bubble->getPosition(), Vec2(150, 250));  // "poppyBubbleRight"
  EXPECT_EQ(bubble->getAnchorPoint(), Vec2(0, 0));
  EXPECT_TRUE(bubble->isVisible());
  EXPECT_FALSE(bubble->isFlipX());
  // The wish comes from the GameManager, which the fixture recreates for each test, so bubble and
  // expectation read the same instance.
  EXPECT_EQ(bubble->getPicture()->getSpriteFileName(), GameManager::getInstance()->getPoppyThoughtFilename());
  stepFrames(1);
  EXPECT_EQ(bubble->getSkeleton()->getPlayingAnimationName(0), "aniStart");
}

TEST_F(PoppyTest, WithoutHerLayoutThereIsNoHeroine) {
  testing_support::LogCapture log;
  // Replacing the search paths leaves just the framework assets, where her layout cannot be found.
  // Creation must then give null and log the path, not return a heroine without a layout.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/framework/"});
  EXPECT_EQ(Poppy::create(), nullptr);
  EXPECT_TRUE(log.contains("no layout game/json/poppy.json"));
}

}  // namespace
