// Toolbars: the back and menu keys with their shared 800 ms interval, the buttons the back key
// presses, and the music button that switches music and effects together.
#include <gtest/gtest.h>

#include "host/HostAction.h"
#include "tests/uikit/UikitFixture.h"
#include "uikit/TQToolbar.h"

using engine::Vec2;
using uikit_tests::UikitFixture;

namespace {

class TQToolbarTest : public UikitFixture {
 protected:
  // A back-key toolbar in the running scene that counts its calls.
  TQToolbar* counting(int& count) {
    // The callback holds a reference to the caller's counter, so the counter must live as long as
    // the toolbar can receive keys.
    TQToolbar* toolbar = TQToolbar::createBackKey([&count] { ++count; });
    scene()->addChild(toolbar);
    return toolbar;
  }
};

TEST_F(TQToolbarTest, BackPressesWithinTheIntervalActOnce) {
  struct Case {
    float gapSeconds;
    int expected;
  };
  // At exactly 0.8 s the second press is still dropped; the gap has to be longer than the
  // interval.
  for (Case c : {Case{0.5f, 1}, Case{0.8f, 1}, Case{0.9f, 2}, Case{2.0f, 2}}) {
    // The time of the last press is shared by all toolbars, so a press from the previous case
    // could otherwise block this one.
    TQToolbar::resetForTests();
    int count = 0;
    TQToolbar* toolbar = counting(count);
    stepFrames(1);
    backKey();
    wait(c.gapSeconds);
    backKey();
    EXPECT_EQ(count, c.expected) << c.gapSeconds << " s apart";
    toolbar->removeFromParent();
    wait(1);
  }
}

// A press goes to the front-most toolbar alone and is not passed on to those behind it.
TEST_F(TQToolbarTest, TwoToolbarsShareOneKeyPress) {
  int behind = 0, front = 0;
  counting(behind);
  counting(front);  // added later: front-most
  stepFrames(1);
  backKey();
  EXPECT_EQ(front, 1);
  EXPECT_EQ(behind, 0);
}

TEST_F(TQToolbarTest, HiddenToolbarIgnoresTheKeys) {
  int hidden = 0, shown = 0;
  counting(shown);
  auto* parent = engine::Node::create();
  parent->setVisible(false);
  scene()->addChild(parent);
  TQToolbar* toolbar = TQToolbar::createBackKey([&hidden] { ++hidden; });
  parent->addChild(toolbar);  // front-most, but not visible with its ancestors
  stepFrames(1);
  backKey();
  EXPECT_EQ(hidden, 0);
  // The hidden toolbar does not use up the press; it goes to the next visible one.
  EXPECT_EQ(shown, 1);
}

TEST_F(TQToolbarTest, DisabledBackKeyLeavesTheMenuKeyWorking) {
  int count = 0;
  counting(count);
  stepFrames(1);
  TQToolbar::setBackKeyEnabled(false);
  backKey();
  EXPECT_EQ(count, 0);
  menuKey();
  wait(0.5f);
  menuKey();  // within the menu key's own interval
  EXPECT_EQ(requests(HostAction::QuitRequest), 1u);
  // Together with the 0.5 s above, 1.4 s have passed since the press that counted.
  wait(0.9f);
  menuKey();
  EXPECT_EQ(requests(HostAction::QuitRequest), 2u);
  TQToolbar::setBackKeyEnabled(true);
  // Works right after a menu press, so neither key holds up the other.
  backKey();
  EXPECT_EQ(count, 1);
}

// The choice follows a fixed order, 3103 before 3105 before 3104, whatever the order of adding: in
// the first case 3103 is added last and still wins. Tags 3101 and 3102 do not answer the back key.
TEST_F(TQToolbarTest, BackKeyPressesTheFirstOfItsButtons) {
  struct Case {
    std::vector<int> tags;
    int pressed;  // -1: none
  };
  const std::vector<Case> cases = {
      {{3104, 3105, 3103}, 3103},
      {{3104, 3105}, 3105},
      {{3104}, 3104},
      {{3101, 3102}, -1},
  };
  for (const Case& c : cases) {
    TQToolbar::resetForTests();
    std::vector<int> clicked;
    TQToolbar* toolbar =
        TQToolbar::create([&clicked](engine::Node* node, ZKTouchEvent* event) {
          EXPECT_EQ(event, nullptr);
          clicked.push_back(node->getTag());
        });
    float x = 100;
    // x grows before it is passed on, so the buttons stand at 200, 300 and 400.
    for (int tag : c.tags) toolbar->addButton("button/item.png", x += 100, 300, tag, 1, nullptr, nullptr, 0, 0);
    scene()->addChild(toolbar);
    stepFrames(1);
    backKey();
    EXPECT_EQ(clicked, c.pressed < 0 ? std::vector<int>{} : std::vector<int>{c.pressed});
    toolbar->removeFromParent();
  }
}

// The back function runs on each press, whether or not a button is pressed as well. A hidden
// button is left out unless setInvisibleBackKey(true) is set, and a disabled one is left out even
// then.
TEST_F(TQToolbarTest, HiddenOrDisabledBackButton) {
  std::vector<int> clicked;
  int backFunction = 0;
  TQToolbar* toolbar = TQToolbar::create([&](engine::Node* node, ZKTouchEvent*) { clicked.push_back(node->getTag()); });
  toolbar->setOnBackKey([&] { ++backFunction; });
  ZKButton* back = toolbar->addButton("button/item.png", 200, 300, 3103, 1, nullptr, nullptr, 0, 0);
  ASSERT_NE(back, nullptr);
  scene()->addChild(toolbar);
  stepFrames(1);

  back->setVisible(false);
  backKey();
  EXPECT_TRUE(clicked.empty());
  EXPECT_EQ(backFunction, 1);

  toolbar->setInvisibleBackKey(true);
  // Outlasts the 800 ms interval, so that this press counts.
  wait(1);
  backKey();
  EXPECT_EQ(clicked, std::vector<int>{3103});
  EXPECT_EQ(backFunction, 2);

  back->setEnabled(false);
  wait(1);
  backKey();
  EXPECT_EQ(clicked.size(), 1u);
  EXPECT_EQ(backFunction, 3);
}

TEST_F(TQToolbarTest, ButtonsShareTheClickCallback) {
  std::vector<int> clicked;
  TQToolbar* toolbar = TQToolbar::create([&](engine::Node* node, ZKTouchEvent* event) {
    EXPECT_NE(event, nullptr);
    clicked.push_back(node->getTag());
  });
  ZKButton* a = toolbar->addButton("button/item.png", 200, 300, 7, 1.5f, nullptr, nullptr, 3, 0);
  toolbar->addButton("button/item.png", 400, 300, 8, 1, nullptr, nullptr, 0, 0);
  // A picture that cannot be loaded yields null instead of an empty button.
  EXPECT_EQ(toolbar->addButton("button/none-such.png", 0, 0, 9, 1, nullptr, nullptr, 0, 0), nullptr);
  // A plain node with a tag of its own, to show that the lookup checks the type and not only the
  // tag.
  toolbar->addChild(engine::Node::create(), 0, 10);
  scene()->addChild(toolbar);
  stepFrames(1);
  EXPECT_EQ(a->getScaleX(), 1.5f);
  EXPECT_EQ(a->getLocalZOrder(), 3);
  EXPECT_EQ(toolbar->getButtonByTag(7), a);
  EXPECT_EQ(toolbar->getButtonByTag(10), nullptr);  // not a button
  tap(Vec2(200, 300));
  tap(Vec2(400, 300));
  EXPECT_EQ(clicked, (std::vector<int>{7, 8}));
}

TEST_F(TQToolbarTest, MusicButtonSwitchesMusicAndEffectsTogether) {
  int clicks = 0;
  TQToolbar* toolbar = TQToolbar::create([&](engine::Node* node, ZKTouchEvent*) {
    EXPECT_EQ(node->getTag(), 3102);
    ++clicks;
  });
  ZKButton* music = toolbar->addButton("button/item.png", 300, 300, 3102, 1, nullptr, nullptr, 0, 0);
  scene()->addChild(toolbar);  // entering shows the state
  stepFrames(1);
  // Entering the scene has already replaced the picture given to addButton with the default one
  // for sound on.
  EXPECT_EQ(music->getSpriteFileName(), "button/music_def_on.png");

  // One tap mutes music and effects and the next turns both on again; the click callback still
  // hears each tap.
  tap(Vec2(300, 300));
  EXPECT_TRUE(ZKUtils::getIsBGMusicMute());
  EXPECT_TRUE(ZKUtils::getIsEffectMute());
  EXPECT_EQ(music->getSpriteFileName(), "button/music_def_off.png");
  tap(Vec2(300, 300));
  EXPECT_FALSE(ZKUtils::getIsBGMusicMute());
  EXPECT_FALSE(ZKUtils::getIsEffectMute());
  EXPECT_EQ(music->getSpriteFileName(), "button/music_def_on.png");
  EXPECT_EQ(clicks, 2);

  // Own pictures show from the next refresh on.
  toolbar->setMusicButtonFile("button/menu.png", "button/wide.png");
  // Setting the names does not touch the picture on show; that waits for one of the status calls.
  EXPECT_EQ(music->getSpriteFileName(), "button/music_def_on.png");
  toolbar->resetMusicButtonStatus();
  EXPECT_EQ(music->getSpriteFileName(), "button/menu.png");
  // Only the music is muted here, and that is enough for the off picture.
  ZKUtils::setIsBGMusicMute(true);
  toolbar->musicButtonStatus();
  EXPECT_EQ(music->getSpriteFileName(), "button/wide.png");
}

}  // namespace
