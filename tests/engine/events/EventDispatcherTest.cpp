/*
 * Checks in which order the dispatcher offers touches, keys and custom events to listeners, and
 * what it does when listeners or nodes change around a dispatch. In the touch and key tests the
 * callbacks append words to a log shared through the fixture, while input is injected by helpers
 * such as tap() and press(). journal() joins the words and empties the log, so one string
 * comparison checks the order, number and absence of callbacks since the previous call. Listeners
 * have to be registered before the input they are meant to hear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"

using namespace engine;

namespace {

class EventDispatcherTest : public testing_support::AppFixture {
 protected:
  EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

  // A null parent means the fixture's scene. Siblings with equal z draw in the order they were
  // added, so the order of addNode calls decides which node is in front and is asked first.
  Node* addNode(const std::string& name, Node* parent = nullptr, int z = 0) {
    Node* n = Node::create();
    n->setName(name);
    (parent ? parent : scene())->addChild(n, z);
    return n;
  }

  // A one-by-one listener that journals every phase under `name` and claims when `claim` says so.
  EventListenerTouchOneByOne* oneByOne(const std::string& name, bool claim = true, bool swallow = true) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // `name` is captured by value because the listener outlives this call. Returning false leaves
    // the finger unclaimed: the listener logs ".began" and then hears no move, end or cancel for
    // it.
    l->onTouchBegan = [this, name, claim](Touch*, Event*) {
      log.push_back(name + ".began");
      return claim;
    };
    l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
    l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
    l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
    return l;
  }

  EventListenerTouchAllAtOnce* allAtOnce(const std::string& name) {
    auto* l = EventListenerTouchAllAtOnce::create();
    // The number of fingers becomes part of the entry, so "all.began1" says how many were
    // delivered to this listener, not how many are down.
    l->onTouchesBegan = [this, name](const std::vector<Touch*>& t, Event*) {
      log.push_back(name + ".began" + std::to_string(t.size()));
    };
    l->onTouchesEnded = [this, name](const std::vector<Touch*>& t, Event*) {
      log.push_back(name + ".ended" + std::to_string(t.size()));
    };
    return l;
  }

  std::string journal() {
    std::string s;
    // The separator goes only between entries: {"a.began", "a.ended"} gives "a.began a.ended", and
    // an empty log gives "".
    for (auto& e : log) s += (s.empty() ? "" : " ") + e;
    // Emptying the log here lets a test compare one stage at a time. A second call without new
    // input returns "".
    log.clear();
    return s;
  }

  std::vector<std::string> log;
};

TEST_F(EventDispatcherTest, PriorityOrderFixedNegativeSceneGraphFrontMostThenFixedPositive) {
  Node* back = addNode("back");
  Node* front = addNode("front");       // later in draw order
  // A child with negative z draws before its parent but still within the parent's place among its
  // siblings. So `under` comes after `front` and ahead of `back` in the expected order.
  Node* under = addNode("under", front, -1);  // drawn before its parent
  Node* raised = addNode("raised");
  raised->setGlobalZOrder(1);            // in front of everything at global z 0
  // Added last, so by draw order alone it would be front-most. Global z -1 outranks that and makes
  // it the last of the scene-graph listeners.
  Node* sunk = addNode("sunk");
  sunk->setGlobalZOrder(-1);
  // The listeners refuse the touch, because swallowing is on by default in oneByOne() and the
  // first claim would end the dispatch. With no claim there are no ".ended" entries either.
  for (Node* n : {back, front, under, raised, sunk})
    dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne(n->getName(), false), n);
  // Registered as 2, -1, -5, 1 so that the expected order can't come from registration. Negative
  // priorities run before the scene-graph listeners, positive ones after, and lower numbers first
  // within each group.
  dispatcher()->addEventListenerWithFixedPriority(oneByOne("fixed+2", false), 2);
  dispatcher()->addEventListenerWithFixedPriority(oneByOne("fixed-1", false), -1);
  dispatcher()->addEventListenerWithFixedPriority(oneByOne("fixed-5", false), -5);
  dispatcher()->addEventListenerWithFixedPriority(oneByOne("fixed+1", false), 1);
  tap({5, 5});
  EXPECT_EQ(journal(),
            "fixed-5.began fixed-1.began raised.began front.began under.began back.began sunk.began "
            "fixed+1.began fixed+2.began");
}

TEST_F(EventDispatcherTest, SwallowingKeepsTheTouchFromEveryLaterListener) {
  Node* back = addNode("back");
  Node* front = addNode("front");
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("back"), back);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("front", true, true), front);
  dispatcher()->addEventListenerWithSceneGraphPriority(allAtOnce("all"), back);
  // `front` claims and swallows at the began phase, so neither `back` nor the all-at-once listener
  // hears of the finger. Its end goes to the claimer alone.
  tap({5, 5});
  EXPECT_EQ(journal(), "front.began front.ended");

  // A claim without swallowing lets the finger go on; only claimers see its moves and end.
  Node* middle = addNode("middle", nullptr, -1);
  // The first round's listeners swallow and would spoil the second. The all-at-once listener hangs
  // on `back`, so these two calls remove all three.
  dispatcher()->removeEventListenersForTarget(front);
  dispatcher()->removeEventListenersForTarget(back);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("front", true, false), front);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("back", true, false), back);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("middle", false), middle);
  dispatcher()->addEventListenerWithSceneGraphPriority(allAtOnce("all"), back);
  press(0, {5, 5});
  move(0, {6, 6});
  release(0, {6, 6});
  // "all" comes after the one-by-one listeners even though its node is in front of `middle`. It
  // has no entry for the move because allAtOnce() sets no moved callback.
  EXPECT_EQ(journal(),
            "front.began back.began middle.began all.began1 front.moved back.moved front.ended back.ended all.ended1");
}

TEST_F(EventDispatcherTest, AllAtOnceGetsOnlyUnswallowedFingers) {
  Node* n = addNode("n");
  auto* picky = EventListenerTouchOneByOne::create();
  picky->setSwallowTouches(true);
  // Splits the fingers by position: design x below 100 is claimed and, with swallowing on,
  // withheld from the all-at-once listener.
  picky->onTouchBegan = [](Touch* t, Event*) { return t->getLocation().x < 100; };
  dispatcher()->addEventListenerWithSceneGraphPriority(picky, n);
  dispatcher()->addEventListenerWithFixedPriority(allAtOnce("all"), 5);

  GLView* v = view();
  // Ids as the platform might give them. The view maps them to its own slots, so 7 and 9 show up
  // below as touch ids 0 and 1.
  intptr_t ids[2] = {7, 9};
  // The view's handlers take frame coordinates, so the design points are converted first. x = 50
  // will be claimed and x = 500 passed on.
  Vec2 a = v->designToFrame({50, 50}), b = v->designToFrame({500, 50});
  float xs[2] = {a.x, b.x}, ys[2] = {a.y, b.y};
  v->handleTouchesBegin(2, ids, xs, ys);
  // Both fingers arrive in one call, but the swallowed one is left out of the vector, hence began1
  // and not began2.
  EXPECT_EQ(journal(), "all.began1");
  // Swallowing affects delivery only; the view goes on tracking both fingers until they lift.
  ASSERT_EQ(v->getAllTouches().size(), 2u);
  EXPECT_EQ(v->getAllTouches()[0]->getID(), 0);
  EXPECT_EQ(v->getAllTouches()[1]->getID(), 1);
  v->handleTouchesEnd(2, ids, xs, ys);
  // The claimed finger's end is withheld as well, otherwise this would read ended2.
  EXPECT_EQ(journal(), "all.ended1");
  EXPECT_TRUE(v->getAllTouches().empty());
}

TEST_F(EventDispatcherTest, ListenersOfNodesNotRunningOrPausedAreSkipped) {
  // No parent owns this node yet, so the RefPtr keeps it alive until it joins the scene further
  // down.
  RefPtr<Node> loose(Node::create());
  Node* paused = addNode("paused");
  Node* hidden = addNode("hidden");
  hidden->setVisible(false);  // visibility is the listener's business, not the dispatcher's
  // Registering on a node outside the running scene is accepted. The listener is merely skipped
  // for now and starts working once the node is added, without being registered again.
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("loose", false), loose.get());
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("paused", false), paused);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("hidden", false), hidden);
  auto* disabled = oneByOne("disabled", false);
  dispatcher()->addEventListenerWithFixedPriority(disabled, 1);
  disabled->setEnabled(false);
  paused->pause();
  tap({1, 1});
  EXPECT_EQ(journal(), "hidden.began");

  paused->resume();
  // z 5 puts `loose` in front. `hidden` was added after `paused`, so it comes next. `disabled`
  // stays silent because nothing enables it again.
  scene()->addChild(loose.get(), 5);
  tap({1, 1});
  EXPECT_EQ(journal(), "loose.began hidden.began paused.began");
}

TEST_F(EventDispatcherTest, AddingAndRemovingListenersDuringADispatch) {
  Node* a = addNode("a");
  Node* b = addNode("b");
  Node* c = addNode("c");
  // Draw order makes c the first to be asked, then b, then a. So c's callback runs while the
  // listener on a is still waiting for its turn.
  EventListenerTouchOneByOne* la = oneByOne("a", false);
  EventListenerTouchOneByOne* added = oneByOne("added", false);
  auto* lc = EventListenerTouchOneByOne::create();
  // The lambda uses its captures after removing `lc`, the listener that holds it, so the
  // dispatcher has to keep a removed listener alive until its callback returns.
  lc->onTouchBegan = [&](Touch*, Event*) {
    log.push_back("c.began");
    dispatcher()->removeEventListener(la);                             // later in this dispatch
    dispatcher()->removeEventListener(lc);                             // itself
    dispatcher()->addEventListenerWithSceneGraphPriority(added, b);    // waits for the next event
    return false;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(la, a);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("b", false), b);
  dispatcher()->addEventListenerWithSceneGraphPriority(lc, c);
  tap({1, 1});
  EXPECT_EQ(journal(), "c.began b.began");
  tap({1, 1});
  // `added` shares node b with the older listener. On one node the listeners run in the order they
  // were registered.
  EXPECT_EQ(journal(), "b.began added.began");
  // The two left are "b" and "added"; `la` and `lc` are gone for good, not just skipped for one
  // event.
  EXPECT_EQ(dispatcher()->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 2u);
}

TEST_F(EventDispatcherTest, ACallbackMayRemoveItsOwnNode) {
  bool destroyed = false;
  struct Doomed : Node {
    bool* flag = nullptr;
    // Makes the moment of destruction visible to the test, which holds only a raw pointer to the
    // node.
    ~Doomed() override { *flag = true; }
  };
  auto* n = new Doomed();
  n->flag = &destroyed;
  n->autorelease();
  scene()->addChild(n);
  Node* behind = addNode("behind", nullptr, -1);
  // The node starts with the creator's reference, which autorelease() handed to the pool, and
  // addChild took another. Clearing the pool drops the first one.
  AutoreleasePool::getInstance().clear();  // the scene is the node's only owner
  auto* l = EventListenerTouchOneByOne::create();
  // The callback claims the touch, so swallowing must be off for `behind` to hear it.
  l->setSwallowTouches(false);
  l->onTouchBegan = [&](Touch*, Event* e) {
    EXPECT_EQ(e->getCurrentTarget(), n);
    n->removeFromParent();  // the last owner lets go inside the callback
    EXPECT_FALSE(destroyed);
    // The scene's reference is gone, so the one left belongs to the running dispatch. It is what
    // keeps `n` usable until the callback returns, and once it is dropped the flag is set.
    EXPECT_EQ(n->getReferenceCount(), 1u);
    log.push_back("doomed.began");
    return true;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("behind", false), behind);
  tap({1, 1});
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(journal(), "doomed.began behind.began");
  // The listener went away with its node, without a call to removeEventListener; only the one on
  // `behind` remains.
  EXPECT_EQ(dispatcher()->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 1u);
}

TEST_F(EventDispatcherTest, KeysReachEveryListenerFrontMostFirst) {
  Node* back = addNode("back");
  Node* front = addNode("front");
  for (Node* n : {back, front}) {
    auto* l = EventListenerKeyboard::create();
    std::string name = n->getName();
    // Key callbacks return nothing, so no listener can claim a key and keep it from those behind.
    l->onKeyPressed = [this, name](KeyCode k, Event*) {
      log.push_back(name + ".down" + std::to_string(static_cast<int>(k)));
    };
    l->onKeyReleased = [this, name](KeyCode k, Event*) {
      log.push_back(name + ".up" + std::to_string(static_cast<int>(k)));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  }
  typeKey(KeyCode::KEY_BACK);
  const std::string b = std::to_string(static_cast<int>(KeyCode::KEY_BACK));
  // typeKey sends a press and then a release. The press reaches both nodes before the release
  // starts, which gives front.down, back.down, front.up, back.up.
  EXPECT_EQ(journal(), "front.down" + b + " back.down" + b + " front.up" + b + " back.up" + b);
}

TEST_F(EventDispatcherTest, CustomEventsByNameWithUserData) {
  Node* n = addNode("n");
  std::string received;
  auto* onNode = EventListenerCustom::create("tqMoreGameEvent", [&](EventCustom* e) {
    // User data travels as an untyped pointer, so the sender and the callback must agree on what
    // it points to.
    received += std::string("node:") + static_cast<const char*>(e->getUserData()) + " ";
  });
  dispatcher()->addEventListenerWithSceneGraphPriority(onNode, n);
  // This listener has no node and runs after the one bound to `n`, as the expected "node:show
  // fixed:show " demands.
  dispatcher()->addCustomEventListener("tqMoreGameEvent", [&](EventCustom* e) {
    received += std::string("fixed:") + static_cast<const char*>(e->getUserData()) + " ";
  });
  dispatcher()->addCustomEventListener("other", [&](EventCustom*) { received += "other "; });
  char show[] = "show";
  dispatcher()->dispatchCustomEvent("tqMoreGameEvent", show);
  EXPECT_EQ(received, "node:show fixed:show ");
  // Removes by name, taking both the node-bound and the nodeless listener; "other" is untouched.
  dispatcher()->removeCustomEventListeners("tqMoreGameEvent");
  received.clear();
  dispatcher()->dispatchCustomEvent("tqMoreGameEvent", show);
  // Sent without user data, which is fine because this callback never reads it.
  dispatcher()->dispatchCustomEvent("other");
  EXPECT_EQ(received, "other ");
}

TEST_F(EventDispatcherTest, RefusesBadRegistrations) {
  Node* n = addNode("n");
  // Without onTouchBegan a one-by-one listener could never claim a finger, so the dispatcher
  // declines to register it.
  auto* noBegan = EventListenerTouchOneByOne::create();
  dispatcher()->addEventListenerWithSceneGraphPriority(noBegan, n);
  EXPECT_FALSE(noBegan->isRegistered());
  auto* ok = oneByOne("ok");
  dispatcher()->addEventListenerWithSceneGraphPriority(ok, n);
  // A listener that is already registered keeps its first registration. The second call changes
  // nothing, and it stays bound to `n`.
  dispatcher()->addEventListenerWithFixedPriority(ok, 3);
  EXPECT_EQ(ok->getAssociatedNode(), n);
  dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, n);
  dispatcher()->addEventListenerWithSceneGraphPriority(oneByOne("x"), nullptr);
  // The null listener, the null node and the missing callback add nothing, so only `ok` is
  // counted.
  EXPECT_EQ(dispatcher()->getListenerCount(EventListener::Type::TOUCH_ONE_BY_ONE), 1u);
}

TEST_F(EventDispatcherTest, AFingerLiftedUnseenIsForgottenByItsClaimer) {
  Node* n = addNode("n");
  auto* l = oneByOne("n");
  dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  press(0, {1, 1});
  EXPECT_EQ(l->getClaimedTouches().size(), 1u);
  // While disabled, the dispatcher delivers nothing, so the release never reaches the listener as
  // an ended callback.
  dispatcher()->setEnabled(false);
  release(0, {1, 1});
  dispatcher()->setEnabled(true);
  // The claim has to go even though no callback ran, or the listener would hold on to a touch the
  // view has dropped. The journal confirms there was no "n.ended".
  EXPECT_TRUE(l->getClaimedTouches().empty());
  EXPECT_EQ(journal(), "n.began");
}

}  // namespace
