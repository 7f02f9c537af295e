/*
 * Plays a finished game's result as a chain of skeleton callbacks that ends in hearts and buttons.
 * Once the dialog is shown, the tower's first animation leads to the base and heroine, the base's
 * event starts the tower again, and the tower's own events raise levels that send hearts. The
 * heart numbered like the star count brings in the buttons, so levels have to arrive in rising
 * order. The result panel starts beside this chain and does not wait for it. Bit masks and flags
 * keep repeated events and clicks from paying or recording twice.
 */
#include "game/result/P034.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseTweenAction.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/UserDefault.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PoppyUtils.h"
#include "game/SceneFiles.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "uikit/TQModalDialogEx.h"

using engine::Node;
using engine::Vec2;

namespace {

// Accepts a null node, so a layout without one of the particle holders just goes without that
// effect.
ParticleSystemQuadEx* playParticleIn(Node* node, const std::string& file, const Vec2& position) {
  return node ? PoppyUtils::playParticleInNode(node, file, position) : nullptr;
}

// The back key of a modal dialog presses the content's button with this tag.
const int kBackKeyButtonTag = 3103;

constexpr engine::OperationLog logLine("ZKUtils");

// The pattern must hold exactly one conversion for an int. snprintf cuts the text at 127
// characters, so a long pattern is shortened and never overruns the buffer.
std::string format(const char* pattern, int value) {
  char text[128];
  std::snprintf(text, sizeof(text), pattern, value);
  return text;
}

std::string format(const char* pattern, const std::string& value) {
  char text[256];
  std::snprintf(text, sizeof(text), pattern, value.c_str());
  return text;
}

// Rounds to one decimal for the time labels: 12.34 becomes "12.3".
std::string formatTenths(float value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.1f", value);
  return text;
}

// The cast gives null for a null node and for a node of another class, so callers can pass a
// lookup's result without testing it.
void setLabel(Node* node, const std::string& text) {
  if (auto* label = dynamic_cast<engine::Label*>(node)) label->setString(text);
}

void loadPicture(Node* node, const std::string& file) {
  if (auto* sprite = dynamic_cast<ZKSprite*>(node)) sprite->loadSpriteTexture(file, false, true);
}

// A missing key and a null value both give the fallback, so a game may leave out values it does
// not have.
int intExtra(const engine::ValueMap& extras, const char* key, int fallback) {
  auto it = extras.find(key);
  return it == extras.end() || it->second.isNull() ? fallback : it->second.asInt();
}

float floatExtra(const engine::ValueMap& extras, const char* key, float fallback) {
  auto it = extras.find(key);
  return it == extras.end() || it->second.isNull() ? fallback : it->second.asFloat();
}

// Anything but a vector counts as an empty list, so callers need only compare their index with the
// size.
std::vector<int> listExtra(const engine::ValueMap& extras, const char* key) {
  std::vector<int> list;
  auto it = extras.find(key);
  if (it == extras.end() || it->second.getType() != engine::Value::Type::VECTOR) return list;
  for (const engine::Value& v : it->second.asValueVector()) list.push_back(v.asInt());
  return list;
}

// Reads the stored best, keeps the better of it and `value`, writes it back and returns it.
int keepBestInt(const char* key, int fallback, int value, bool larger) {
  // The fallback stands in for a best that was never stored, so it must lose to real results. With
  // larger true, stored 5 and value 7 keep 7; with larger false, fallback 9999 and value 42 keep
  // 42.
  engine::UserDefault* store = engine::UserDefault::getInstance();
  const int stored = store->getIntegerForKey(key, fallback);
  const int best = larger ? std::max(stored, value) : std::min(stored, value);
  store->setIntegerForKey(key, best);
  return best;
}

}  // namespace

// --- Creation ---

P034::P034() = default;

P034::~P034() {
  // Still set only when show never handed the layer to a dialog; after show the extra reference is
  // already gone.
  if (layoutRetained) layout->release();
}

P034* P034::create(int stars, const std::map<std::string, int>& counters, GameNumber number,
                   const engine::ValueMap& extras) {
  auto* layer = new P034();
  if (layer->init(stars, counters, number, extras)) {
    layer->autorelease();
    return layer;
  }
  // A layer that failed init was not autoreleased, so it is deleted directly.
  delete layer;
  return nullptr;
}

bool P034::init(int starCount, const std::map<std::string, int>& counterMap, GameNumber number,
                const engine::ValueMap& extraValues) {
  if (!ZKLayer::init()) return false;
  if (starCount < 1 || starCount > 3) logLine("P034", "stars " + std::to_string(starCount) + " taken as 1 to 3");
  // The range matters beyond display: tower levels run from 1 to 3 and the buttons wait for the
  // heart whose index equals stars. A count of 0 becomes 1 and 5 becomes 3.
  stars = std::clamp(starCount, 1, 3);
  counters = counterMap;
  gameNumber = static_cast<int>(number);
  extras = extraValues;

  layout = ZKLayerJson::create(SceneFiles::kResultLayout);
  if (!layout) return false;
  // Pairs with layoutRetained: this reference is dropped either in show or in the destructor,
  // never in both.
  layout->retain();
  layoutRetained = true;
  layout->ignoreAnchorPointForPosition(false);
  layout->setAnchorPoint(Vec2(0.5f, 0.5f));

  const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
  if (auto* ok = layout->getSubButton("ok")) {
    ok->setOnClick([this](Node* node, ZKTouchEvent* event) { onOkButtonClick(node, event); });
    ok->setClickAniType(ZKButton::ClickAniSquash);
    ok->noClickMoveEffect();
    // The dialog's back key presses it once it shows, so the key cannot drop the result.
    ok->setTag(kBackKeyButtonTag);
    ok->setPosition(ok->getSavedPosition() - origin);
    // Hidden until showButton, so the player cannot leave by this button before the last heart has
    // been stored.
    ok->setVisible(false);
  }
  if (auto* replay = layout->getSubButton("replay")) {
    replay->setOnClick([this](Node* node, ZKTouchEvent* event) { onRetryButtonClick(node, event); });
    replay->setVisible(false);
    replay->setPosition(replay->getSavedPosition() - origin);
  }

  layout->setPosition(Vec2(0, 0));
  addChild(layout);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  setPosition(Vec2(win.width / 2, win.height / 2));

  heartLayer = layout->getSubLayer("heartLayer");
  if (heartLayer) {
    // The counter keeps to the visible area's left edge, which a 4:3 screen moves right by the
    // origin; moved left by it, the counter went off screen.
    heartLayer->setPosition(heartLayer->getSavedPosition() + origin);
    // Shows the total before this result's hearts; landHeart rewrites it after each one.
    setLabel(ZKUtils::findDescendantByName(heartLayer, "num"), std::to_string(GameManager::getInstance()->getHeartNum()));
  }

  poppySkeleton = layout->getSubSkeleton("poppy");
  baseSkeleton = layout->getSubSkeleton("base");
  towerSkeleton = layout->getSubSkeleton("tower");
  if (poppySkeleton) {
    // The heroine's strike plays once and then falls back to the looping idle.
    poppySkeleton->setCompleteListener([this](int track, int) {
      if (track == 0 && poppySkeleton->getAnimationName(0) == "aniAct") poppySkeleton->playAnimation("aniIdle", true, 0);
    });
  }
  if (baseSkeleton) {
    baseSkeleton->setCompleteListener([this](int track, int) {
      // Only the end of "aniGo" goes on to the strike. Since "aniAct" also completes on track 0,
      // the name test keeps it from starting itself again.
      if (track != 0 || baseSkeleton->getAnimationName(0) != "aniGo") return;
      baseSkeleton->playAnimation("aniAct", false, 0);
      if (poppySkeleton) poppySkeleton->playAnimation("aniAct", false, 0);
    });
    // An event from the base is the moment of impact: it replaces the tower's track 0 with
    // "aniAct", whose events then report the levels.
    baseSkeleton->setEventListener([this](int, const engine::skeleton::Event&) {
      if (towerSkeleton) towerSkeleton->playAnimation("aniAct", false, 0);
      Common::sound.play("Common:finish01");
    });
  }
  if (towerSkeleton) {
    towerSkeleton->setCompleteListener([this](int track, int loopCount) { onTowerComplete(track, loopCount); });
    towerSkeleton->setEventListener([this](int track, const engine::skeleton::Event& event) {
      // The value set on the event itself wins; when that is empty, the one in the event's shared
      // data is used, if there is any data.
      const std::string& value =
          event.stringValue.empty() && event.data ? event.data->stringValue : event.stringValue;
      onTowerEvent(track, value);
    });
  }
  return true;
}

bool P034::show(Node* parent, int z) {
  // A non-null dialog marks an earlier show, so the layer is never wrapped twice.
  if (!parent || dialog || !layout) return false;
  dialog = TQModalDialogEx::create(this, true);
  if (!dialog) return false;
  dialog->setOnDialogShown([this](TQModalDialog*) {
    if (!layout) return;
    // The zero delay moves the start out of the dialog's own callback and into an action on the
    // layout, so it goes away with the layout if that is removed first.
    layout->runAction(engine::Sequence::create(engine::DelayTime::create(0), engine::CallFunc::create([this] {
      playAnimation();
      showGameInfo();
    }), nullptr));
  });
  // From now on the layer (held by the dialog) keeps its layout.
  layoutRetained = false;
  // The layout stays alive because init added it as a child; only the extra reference ends here.
  layout->release();
  parent->addChild(dialog, z);
  dialog->show(TQModalDialogAnimationTypeSoftPop);
  return true;
}

void P034::onEnterTransitionDidFinish() { ZKLayer::onEnterTransitionDidFinish(); }

// --- The high striker ---

void P034::playAnimation() {
  if (!towerSkeleton || !baseSkeleton || !poppySkeleton) {
    // Without the striker the hearts still come, or the dialog would never offer its buttons.
    logLine("P034", "the striker's skeletons are missing, hearts fly at once");
    for (int i = 1; i <= stars; ++i) playHeartFlyAni(i);
    return;
  }
  // Played once, not looped, because its completion is what starts the base and heroine in
  // onTowerComplete. The idle has its own high track, so changes on track 0 leave it running.
  towerSkeleton->playAnimation("aniGo", false, 0);
  towerSkeleton->playAnimation("aniIdle", true, 10);
}

void P034::onTowerComplete(int track, int loopCount) {
  if (track == 0 && towerSkeleton->getAnimationName(0) == "aniGo") {
    // Half a second after the tower's intro both start "aniGo" together. The pointers need no test
    // here, since playAnimation starts the tower only when all three skeletons exist.
    poppySkeleton->runActionDelay(0.5f, [this] {
      poppySkeleton->playAnimation("aniGo", false, 0);
      baseSkeleton->playAnimation("aniGo", false, 0);
    });
  } else if (track == 5 && loopCount == 1 && towerSkeleton->getAnimationName(5) == "aniFinish" && !finaleShown) {
    // "aniFinish" loops on track 5, so the flag and the loop count limit the finale's particles to
    // the first loop.
    finaleShown = true;
    playParticleIn(layout->getSubNode("fnishleft"), "particles/finishleft.plist", Vec2(0, 0));
    playParticleIn(layout->getSubNode("fnishright"), "particles/finishright.plist", Vec2(0, 0));
  }
}

void P034::onTowerEvent(int track, const std::string& value) {
  if (track != 0) return;
  int level = 0;
  if (value == "01") level = 1;
  else if (value == "02") level = 2;
  else if (value == "03") level = 3;
  // Levels above the earned stars are dropped along with unknown event values, so no heart beyond
  // the star count is paid.
  if (level == 0 || level > stars) return;
  // Each level rises once: a repeated event would award its heart twice.
  if (levelsReached & (1 << level)) return;
  // Bit 0 stays unused: level 1 sets 2, level 2 sets 4 and level 3 sets 8.
  levelsReached |= 1 << level;
  // Stops the rise at the earned level when it is below the top. At level 3 the animation is left
  // to run out.
  if (level == stars && level < 3) towerSkeleton->stopAnimation(0);
  // Each level has its own track so that earlier hearts keep playing: level 2 plays "aniHeart02"
  // on track 3. Tracks 2 to 4 lie between the rise on 0 and the finale on 5.
  towerSkeleton->playAnimation(format("aniHeart%02d", level), false, level + 1);
  if (level == 3) towerSkeleton->playAnimation("aniFinish", true, 5);
  playParticleIn(layout->getSubNode(format("heartplist%d", level)), format("particles/heart%02d.plist", level),
                                 Vec2(0, 0));
  Common::sound.play("Common:finish03");
  playHeartFlyAni(level);
}

// --- Hearts and buttons ---

void P034::playHeartFlyAni(int index) {
  if (index < 1 || index > 3 || (heartsFlown & (1 << index))) return;
  // Marked before the flight begins, so a second request for the same heart during its animation
  // pays nothing.
  heartsFlown |= 1 << index;
  Node* sprite = layout ? layout->getSubNode(format("heart%d", index)) : nullptr;
  // Without a sprite or a counter to fly to, the heart lands at once: it is still stored, and the
  // buttons still come after the last one.
  if (!sprite || !heartLayer) {
    landHeart(index);
    return;
  }
  sprite->retain();
  InteractiveAnimation::showWithEndFunc(sprite, kTQAniTypeShowPopIn, [this, sprite, index] {
    // The sprite moves under the counter's layer before the flight, because the target below is
    // the icon's position there, not in the layout.
    PoppyUtils::layerChange(sprite, heartLayer, 999);
    Node* icon = ZKUtils::findDescendantByName(heartLayer, "heart");
    const Vec2 target = icon ? icon->getPosition() : Vec2(0, 0);
    sprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::EaseSineIn::create(engine::MoveTo::create(0.5f, target)),
        engine::FadeOut::create(0.1f), engine::CallFunc::create([this, index] { landHeart(index); }),
        engine::RemoveSelf::create(), nullptr));
  });
  sprite->release();
}

void P034::landHeart(int index) {
  Common::sound.play("Effect:heart1");
  GameManager* gm = GameManager::getInstance();
  // The stored number rises first, so the label below reads the new total.
  gm->addHeartNum(1);
  if (heartLayer) setLabel(ZKUtils::findDescendantByName(heartLayer, "num"), std::to_string(gm->getHeartNum()));
  // The match is on the index, not on a count of landed hearts: with 2 stars, heart 1 only pays
  // and heart 2 also brings the buttons.
  if (index == stars) showButton();
}

void P034::showButton() {
  Common::sound.play("Effect:cheer");
  if (Node* ok = layout->getSubNode("ok")) InteractiveAnimation::show(ok, kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr);
  if (Node* replay = layout->getSubNode("replay"))
    InteractiveAnimation::show(replay, kTQAniTypeShowPopIn, 0.3f, 1, 0.3f, nullptr, nullptr);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // Placed 50 above the top edge and spread widely sideways, so the particles enter over the whole
  // width.
  if (auto* particles = playParticleIn(layout, "particles/finishend.plist",
                                                       Vec2(win.width / 2, win.height + 50)))
    particles->setPosVar(Vec2(1383, 10));
}

void P034::onOkButtonClick(Node*, ZKTouchEvent*) {
  // Testing leaving first means that a click after the exit does not even reach the canClick
  // limit.
  if (leaving || !ZKUtils::canClick("ok", 500)) return;
  Common::sound.play("Common:button");
  // Recorded once: the switch below takes the dialog away with the scene.
  leaving = true;
  GameManager* gm = GameManager::getInstance();
  gm->setAchievement(counters);
  // Grouped numbers 1 and 2 finish the ticket task instead of a ride, so they take the other
  // branch and move the waiting visitors on.
  if (gameNumber != 1 && gameNumber != 2) {
    gm->refreshGameInfoNew(kGameRefreshGameFinished);
    const int hallGame = getHallGameId(gameNumber);
    // Numbers outside the table give -1 and record no finished game, though the counters are
    // stored and the hub still opens.
    if (hallGame > 0) gm->setFinishGame(hallGame);
  } else {
    // Visitors change status before refreshGameInfoNew runs, so the refresh works with the
    // finished tickets.
    for (PlayInfo& visitor : gm->playInfoList)
      if (visitor.status == kPlayInfoStatusToTicket) visitor.status = kPlayInfoStatusTicketDone;
    gm->setFinishGame(1);
    gm->refreshGameInfoNew(kGameRefreshTicketDone);
  }
  Loading::gotoScene(kGameNumberP031, nullptr);
}

void P034::onRetryButtonClick(Node*, ZKTouchEvent*) {
  if (leaving || !ZKUtils::canClick("retry", 500)) return;
  Common::sound.play("Common:button");
  // Set only when the switch is accepted; after a refusal both buttons stay usable.
  if (Loading::gotoScene(gameNumber, nullptr)) leaving = true;
}

// --- Result panels ---

void P034::moveInFromRight(Node* node, float delay) {
  if (!node) return;
  ZKBase* base = ZKBase::convertToZKBase(node);
  // The saved position is the goal where the node has one, so a call on a node already displaced
  // still ends in the right place. Other nodes use where they stand now.
  const Vec2 saved = base ? base->getSavedPosition() : node->getPosition();
  node->setPosition(saved + Vec2(500, 0));
  InteractiveAnimation::move(node, kTQAniTypeMoveBackOut, saved, delay, 0.5f, Vec2(0, 0), 1);
}

void P034::showScorePanel(const std::string& panelName, const std::string& labelName, int value, int best) {
  Node* panel = layout->getSubNode(panelName);
  if (!panel) return;
  Node* score = ZKUtils::findDescendantByName(panel, "score");
  Node* highscore = ZKUtils::findDescendantByName(panel, "highscore");
  setLabel(ZKUtils::findDescendantByName(score, labelName), std::to_string(value));
  setLabel(ZKUtils::findDescendantByName(highscore, labelName), std::to_string(best));
  panel->setVisible(true);
  moveInFromRight(score, 0);
  moveInFromRight(highscore, 0.3f);
}

void P034::showRankPanel(const std::string& panelName, int slots) {
  Node* panel = layout->getSubNode(panelName);
  if (!panel) return;
  const std::vector<int> models = listExtra(extras, "modelList");
  const std::vector<int> ranks = listExtra(extras, "rankList");
  // The fallback -1 matches no model number from 0 to 6, so without this value no slot is marked
  // as the player's.
  const int user = intExtra(extras, "userModelNo", -1);
  panel->setVisible(true);
  for (int i = 0; i < slots; ++i) {
    Node* slot = ZKUtils::findDescendantByName(panel, format("slot%d", i + 1));
    if (!slot) continue;
    // There may be fewer models than slots. The slot still slides in, but its picture is left as
    // the layout has it.
    const bool known = i < static_cast<int>(models.size());
    if (known && models[i] == user) loadPicture(slot, "game/p034_finish/slot1.png");
    // Slots follow each other by 0.3 s: with three slots the delays are 0, 0.3 and 0.6.
    moveInFromRight(slot, 0.3f * i);
    if (known) loadPicture(ZKUtils::findDescendantByName(slot, "rank"), format("game/p034_finish/head/passportPhoto_%s.png", getModelName(models[i])));
    if (i < static_cast<int>(ranks.size())) loadPicture(ZKUtils::findDescendantByName(slot, "cup"), format("game/p034_finish/head/cup%d.png", ranks[i]));
  }
}

void P034::showGameInfo() {
  if (!layout) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  switch (gameNumber) {
    case 1:
    case 2:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 19:
    case 21: {
      Node* panel = layout->getSubNode("common");
      if (!panel) return;
      panel->setVisible(true);
      if (Node* win = ZKUtils::findDescendantByName(panel, "win_42")) {
        win->setVisible(false);
        InteractiveAnimation::show(win, kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr);
      }
      return;
    }
    case 3:
    case 4: {
      Node* panel = layout->getSubNode("p002");
      if (!panel) return;
      const float time = floatExtra(extras, "time", 999.0f);
      // A shorter time is better. With 12.3 stored, a run of 10.5 stores and shows 10.5, while a
      // missing time counts as 999 and cannot replace a better one.
      const float best = std::min(store->getFloatForKey("p002besttime", 999.0f), time);
      store->setFloatForKey("p002besttime", best);
      setLabel(ZKUtils::findDescendantByName(panel, "second1"), formatTenths(time));
      setLabel(ZKUtils::findDescendantByName(panel, "second2"), formatTenths(best));
      const std::vector<int> models = listExtra(extras, "modelNoList");
      const int order[3] = {1, 2, 0};  // paper1 shows the second rider, paper3 the first
      for (int i = 0; i < 3; ++i) {
        // A list with fewer than three models leaves the papers without a rider unchanged.
        if (order[i] >= static_cast<int>(models.size())) continue;
        loadPicture(ZKUtils::findDescendantByName(panel, format("paper%d", i + 1)),
                    format("game/p002_roller/photowall/%s.png", getModelName(models[order[i]])));
      }
      ZKBase* base = ZKBase::convertToZKBase(panel);
      const Vec2 saved = base ? base->getSavedPosition() : panel->getPosition();
      // Lifted 500 while still hidden, so the panel is first seen above its place and then drops
      // in.
      panel->setPosition(saved + Vec2(0, 500));
      panel->setVisible(true);
      InteractiveAnimation::move(panel, kTQAniTypeMoveDropIn, saved, 0, 0, Vec2(0, 0), 1);
      return;
    }
    case 5:
      showRankPanel("p003", 3);
      return;
    case 6:
    case 7: {
      const int combo = intExtra(extras, "maxCombo", 0);
      // The best is updated before the panel is filled, so a new record shows the same number in
      // both places.
      showScorePanel("p004", "number", combo, keepBestInt("p004maxCombo", 0, combo, true));
      return;
    }
    case 11: {
      const int score = intExtra(extras, "maxScore", 0);
      showScorePanel("p006", "number", score, keepBestInt("p006maxScore", 0, score, true));
      return;
    }
    case 14: {
      Node* panel = layout->getSubNode("p009");
      if (!panel) return;
      const std::vector<int> models = listExtra(extras, "modelList");
      panel->setVisible(true);
      for (size_t i = 0; i < models.size(); ++i) {
        Node* rider = ZKUtils::findDescendantByName(panel, format("rider%02d", static_cast<int>(i) + 1));
        if (!rider) continue;
        loadPicture(rider, format("game/p034_finish/head/passportPhoto_%s.png", getModelName(models[i])));
        rider->setVisible(false);
        // Riders pop in one after another, at 0.5, 0.8 and 1.1 s for the first three.
        InteractiveAnimation::showDelay(rider, kTQAniTypeShowPopIn, 0.5f + 0.3f * static_cast<float>(i));
      }
      Node* board = ZKUtils::findDescendantByName(panel, "board");
      if (!board) return;
      // Counts the models in the list, including any for which the panel has no rider node.
      setLabel(ZKUtils::findDescendantByName(board, "number"), std::to_string(models.size()));
      ZKBase* base = ZKBase::convertToZKBase(board);
      const Vec2 saved = base ? base->getSavedPosition() : board->getPosition();
      board->setPosition(saved + Vec2(0, 500));
      board->setVisible(true);
      InteractiveAnimation::move(board, kTQAniTypeMoveDropIn, saved, 0, 0, Vec2(0, 0), 1);
      return;
    }
    case 15:
    case 16:
    case 17:
    case 18: {
      const int score = intExtra(extras, "maxScore", 0);
      showScorePanel("p010", "number", score, keepBestInt("p010maxScore", 0, score, true));
      return;
    }
    case 20:
      showRankPanel("p012", 4);
      return;
    case 22: {
      const int time = intExtra(extras, "time", 9999);
      // The only integer best where smaller wins, so it passes false and starts from 9999 instead
      // of 0.
      showScorePanel("p014", "second", time, keepBestInt("p014maxTime", 9999, time, false));
      return;
    }
    case 23: {
      Node* panel = layout->getSubNode("p015");
      if (!panel) return;
      InteractiveAnimation::show(panel, kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr);
      // The result picks the picture by a two-digit number: 3 loads "progress03.png", and a
      // missing result loads "progress01.png".
      loadPicture(ZKUtils::findDescendantByName(panel, "water"), format("game/p034_finish/progress%02d.png", intExtra(extras, "result", 1)));
      return;
    }
    default:
      return;
  }
}

// --- Tables ---

int P034::getHallGameId(int number) {
  if (number == 1 || number == 2) return 1;
  if (number == 3 || number == 4) return 2;
  if (number == 5) return 3;
  if (number == 6 || number == 7) return 4;
  if (number >= 8 && number <= 10) return 5;
  // The single numbers shift by a constant: 11 to 14 give 6 to 9, and further down 19 to 23 give
  // 11 to 15, with 10 taken by the group 15 to 18.
  if (number >= 11 && number <= 14) return number - 5;
  if (number >= 15 && number <= 18) return 10;
  if (number >= 19 && number <= 23) return number - 8;
  return -1;
}

std::string P034::getModelName(int modelNo) {
  static const char* const kNames[] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
  // The bounds must match the table's seven names; adding a name means raising the limit of 6 too.
  if (modelNo < 0 || modelNo > 6) return std::string();
  return kNames[modelNo];
}
