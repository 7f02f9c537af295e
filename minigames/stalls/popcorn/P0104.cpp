#include "minigames/stalls/popcorn/P0104.h"

#include <cmath>
#include <sstream>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PLoader.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "minigames/stalls/popcorn/Box2dP0104.h"
#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/PopcornScenes.h"

using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p010_popcorn_03.json";
const char* const kConfigFile = "game/p010_popcorn/p0010Gm.plist";
constexpr float kPtm = Box2dBase::kPtmRatio;

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P0104", message.c_str());
}

PLoader s_loader(kGameNumberP0104, P0104::createSceneNode, P0104::asyncLoadSceneResource);

std::vector<float> numbers(const std::string& part) {
  std::vector<float> out;
  std::stringstream items(part);
  for (std::string item; std::getline(items, item, ',');)
    if (!item.empty()) out.push_back(static_cast<float>(std::strtod(item.c_str(), nullptr)));
  return out;
}

void setText(ZKLayerJson* layout, const char* name, const std::string& text) {
  if (auto* label = dynamic_cast<engine::Label*>(layout->getSubNode(name))) label->setString(text);
}

}  // namespace

engine::Node* P0104::createSceneNode(void* data) { return createInitialised<P0104>(data); }

void P0104::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

P0104::~P0104() {
  for (ZKSprite* k : kernels) k->release();
  for (ZKSprite* k : swipe) k->release();
  if (world) world->release();
}

void P0104::stringConvertArray(const std::string& text, Path& path, float& delay) {
  path = Path{};
  std::vector<std::string> parts;
  std::stringstream items(text);
  for (std::string item; std::getline(items, item, ':');) parts.push_back(item);
  if (parts.size() > 0) path.points = numbers(parts[0]);
  if (parts.size() > 1) path.speeds = numbers(parts[1]);
  if (parts.size() > 2) path.angles = numbers(parts[2]);
  if (parts.size() > 3 && !numbers(parts[3]).empty()) path.interval = numbers(parts[3]).back();
  for (size_t i = 4; i < parts.size(); ++i)
    if (!numbers(parts[i]).empty()) delay = numbers(parts[i]).back();
  // Speeds and angles short of the points would be read past their end.
  const size_t n = std::min({path.points.size(), path.speeds.size(), path.angles.size()});
  if (n < path.points.size()) logLine("a path gives fewer speeds or angles than launch points");
  path.points.resize(n);
}

bool P0104::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson || !readFromConfig()) return false;
  for (const char* name : {"bgc01", "bowlPos", "combo", "num1", "num2", "miss"}) {
    if (!sceneJson->getSubNode(name)) {
      logLine(std::string(kLayoutFile) + " lacks " + name);
      return false;
    }
  }
  world = new Box2dP0104();
  world->initWordByJson(sceneJson, false, "");
  world->getB2dWorld()->SetGravity(b2Vec2(0, gravity));
  world->setContactListner();
  world->setlineDamp(config.at("DownLinearDamping").asFloat());
  world->setlineDampBomb(config.at("DownLinearDampingBomb").asFloat());
  world->setUpAngularVelocity(config.at("UpAngularVelocity").asFloat());
  world->popped = [this](ZKSprite* s) { return stateOf(s).popped; };
  world->createBowlStaticEdge(sceneJson->getSubNode("bowlPos")->getPosition(), 1, 900);
  setText(sceneJson, "text_timer4", "40");
  setText(sceneJson, "text_timer1", "0");
  for (const char* name : {"combo", "num1", "num2", "miss"}) sceneJson->getSubNode(name)->setOpacity(0);
  return true;
}

bool P0104::readFromConfig() {
  auto* files = engine::FileUtils::getInstance();
  if (files->isFileExist(kConfigFile)) config = files->getValueMapFromFile(kConfigFile);
  for (const char* key : {"Gravity", "UpLinearDamping", "DownLinearDamping", "DownLinearDampingBomb", "PathNum",
                          "UpAngularVelocity"}) {
    if (config.find(key) == config.end()) {
      logLine(std::string(kConfigFile) + " lacks " + key);
      return false;
    }
  }
  gravity = config.at("Gravity").asFloat();
  upDamping = config.at("UpLinearDamping").asFloat();
  pathCount = config.at("PathNum").asInt();
  pathIndex = 1;
  auto it = config.find("path1");
  stringConvertArray(it == config.end() ? "" : it->second.asString(), path, delay);
  return true;
}

void P0104::readNextConfig() {
  ++pathIndex;
  if (pathIndex > pathCount) return;
  auto it = config.find("path" + std::to_string(pathIndex));
  if (it == config.end()) logLine(std::string(kConfigFile) + " lacks path" + std::to_string(pathIndex));
  stringConvertArray(it == config.end() ? "" : it->second.asString(), path, delay);
}

void P0104::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (!world) return;
  scheduleUpdate();
  YqNodeTouchStandard::setTouchEvent(
      sceneJson,
      [this](engine::Node*, ZKTouchEvent* e) {
        if (inputLocked) return false;
        touchInCornElement(sceneJson->getParent()->convertToWorldSpace(e->location));
        swipeOver = false;
        Common::sound.play("P010:sfx_16");
        return true;
      },
      [this](engine::Node*, ZKTouchEvent* e) {
        if (inputLocked) return false;
        touchInCornElement(sceneJson->getParent()->convertToWorldSpace(e->location));
        return false;
      },
      [this](engine::Node*, ZKTouchEvent*) { onSwipeEnded(); });
  launchCornElement();
  Common::sound.play("P010:poppy_intro02");
}

P0104::Kernel& P0104::stateOf(ZKSprite* kernel) {
  static Kernel none;
  for (size_t i = 0; i < kernels.size(); ++i)
    if (kernels[i] == kernel) return kernelState[i];
  none = Kernel{};
  return none;
}

// --- Waves -------------------------------------------------------------------------------------

void P0104::launchCornElement() {
  if (pathIndex > pathCount) return;
  waveArmed = true;
  const size_t n = path.points.size();
  std::vector<engine::FiniteTimeAction*> steps;
  for (size_t i = 0; i < n; ++i) {
    steps.push_back(engine::CallFunc::create([this, i] { launchOne(i); }));
    if (i + 1 < n) steps.push_back(engine::DelayTime::create(path.interval));
  }
  steps.push_back(engine::DelayTime::create(delay));
  steps.push_back(engine::CallFunc::create([this] {
    readNextConfig();
    wavePending = false;
  }));
  runAction(engine::Sequence::create(steps));
}

void P0104::launchOne(size_t i) {
  if (i >= path.points.size()) return;
  engine::Node* from = sceneJson->getSubNode("pos_" + std::to_string(static_cast<int>(path.points[i])));
  if (!from) {
    logLine(std::string(kLayoutFile) + " lacks pos_" + std::to_string(static_cast<int>(path.points[i])));
    return;
  }
  deleteCornElementPos();
  ZKSprite* kernel = ZKSprite::create("game/p010_popcorn/03/niblet.png");
  kernel->setPosition(sceneJson->convertToNodeSpace(from->getParent()->convertToWorldSpace(from->getPosition())));
  sceneJson->addChild(kernel, 1000);
  kernel->retain();
  kernels.push_back(kernel);
  kernelState.push_back(Kernel{});
  b2Body* body = world->createKernelBody(kernel, -3);
  const float a = path.angles[i] * 0.017453292f;
  const float s = path.speeds[i];
  body->SetLinearDamping(upDamping);
  body->SetTransform(body->GetPosition(), a);
  body->SetLinearVelocity(b2Vec2(s * std::sin(a), s * std::cos(a)));
}

void P0104::deleteCornElementPos() {
  for (size_t i = 0; i < kernels.size();) {
    ZKSprite* k = kernels[i];
    if (k->getPosition().y > -50) {
      ++i;
      continue;
    }
    b2Body* body = nullptr;
    auto& list = world->getDynamicBodyBodyList();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (BodyUserData::nodeOf((*it)->body) == k) {
        body = (*it)->body;
        (*it)->release();
        list.erase(it);
        break;
      }
    }
    if (body) world->getB2dWorld()->DestroyBody(body);
    for (auto it = swipe.begin(); it != swipe.end(); ++it)
      if (*it == k) {
        (*it)->release();
        swipe.erase(it);
        break;
      }
    k->removeFromParentAndCleanup(true);
    k->release();
    kernels.erase(kernels.begin() + static_cast<long>(i));
    kernelState.erase(kernelState.begin() + static_cast<long>(i));
  }
}

void P0104::updateDownLaunch() {
  if (wavePending) return;
  bool allPopped = true, allBelow = true;
  for (size_t i = 0; i < kernels.size(); ++i) {
    allPopped = allPopped && kernelState[i].popped;
    allBelow = allBelow && kernels[i]->getPosition().y < -10;
  }
  // An empty wave counts as all popped, as it always has.
  if (allPopped) {
    wavePending = true;
    if (!kernels.empty()) launchCornElement();
  } else if (allBelow) {
    wavePending = true;
    launchCornElement();
  }
}

// --- Swipe -------------------------------------------------------------------------------------

void P0104::touchInCornElement(const Vec2& at) {
  for (size_t i = 0; i < kernels.size(); ++i) {
    if (kernelState[i].hit || kernelState[i].popped) continue;
    const Vec2 local = kernels[i]->convertToNodeSpace(at);
    if (!crash.isPixelAlphaZero(kernels[i], static_cast<int>(local.x), static_cast<int>(local.y))) continue;
    Common::sound.stop("P010:poppy_intro02");
    kernelState[i].hit = true;
    kernels[i]->retain();
    swipe.push_back(kernels[i]);
    ++markers;
    Common::sound.play("P010:sfx_09_" + std::to_string(markers <= 7 ? markers : markers - 7));
    if (markers > 4 && waveArmed) {
      waveArmed = false;
      ++handOver.fiveChainWaves;
    }
    if (markers == static_cast<int>(kernels.size()) && state == 1) {
      state = 2;
      paused = false;
      world->setPause(false);
    }
  }
}

void P0104::onSwipeEnded() {
  if (inputLocked) return;
  markers = 0;
  if (state == 1) {
    // The guided swipe missed a kernel: its hits are forgotten.
    for (Kernel& k : kernelState) k.hit = false;
    for (ZKSprite* k : swipe) k->release();
    swipe.clear();
    return;
  }
  int number = 0;
  for (size_t i = 0; i < kernels.size(); ++i) {
    if (!kernelState[i].hit || kernelState[i].popped) continue;
    kernelState[i].popped = true;
    ZKSprite* k = kernels[i];
    k->loadSpriteTexture("game/p010_popcorn/03/popcorn0" + std::to_string(ZKUtils::randomInt(3) + 1) + ".png", false,
                         true);
    Common::sound.play("P010:sfx_10");
    for (b2Body* body = world->getB2dWorld()->GetBodyList(); body; body = body->GetNext()) {
      if (BodyUserData::nodeOf(body) != k) continue;
      const float r = static_cast<float>(ZKUtils::randomInt(10)) * (ZKUtils::randomInt(2) == 1 ? 1.0f : -1.0f);
      const float wait = static_cast<float>(number) * 0.02f;
      k->runAction(engine::Sequence::create(
          {engine::DelayTime::create(wait), engine::CallFunc::create([body, r] { body->SetLinearVelocity(b2Vec2(r, 20)); })}));
    }
    ++number;
  }
  const int n = static_cast<int>(swipe.size());
  if (n >= 1) {
    chain += n;
    ++swipes;
    if (chain > 2) commboShake();
    sceneJson->getSubNode("bgc01")->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.05f, Vec2(5, 15)), engine::MoveBy::create(0.05f, Vec2(-5, -15))}));
  }
  removeDrawLine();
  swipeOver = true;
}

void P0104::commboShake() {
  Common::sound.play("Poppy:tone");
  sceneJson->getSubNode("combo")->runAction(engine::FadeIn::create(0.1f));
  auto* tens = sceneJson->getSubSprite<ZKSprite>("num1");
  auto* ones = sceneJson->getSubSprite<ZKSprite>("num2");
  const int t = chain / 10, o = chain % 10;
  const std::string digit = "game/p010_popcorn/number/combohint";
  if (t > 0) {
    tens->loadSpriteTexture(digit + std::to_string(t) + ".png", false, true);
    ones->loadSpriteTexture(digit + std::to_string(o) + ".png", false, true);
    ones->runAction(engine::FadeIn::create(0.2f));
  } else {
    tens->loadSpriteTexture(digit + std::to_string(o) + ".png", false, true);
    ones->setOpacity(0);
  }
  tens->runAction(engine::FadeIn::create(0.2f));
}

void P0104::removeDrawLine() {
  for (ZKSprite* k : swipe) {
    Kernel& s = stateOf(k);
    if (s.popped && s.hit) ++handOver.popped;
    else if (s.hit) s.hit = false;
    k->release();
  }
  swipe.clear();
  setText(sceneJson, "cornNum", std::to_string(handOver.popped));
}

void P0104::updateLinePos() {
  if (swipeOver) return;
  for (ZKSprite* k : swipe)
    if (k->getPosition().y < -30) {
      removeDrawLine();
      return;
    }
}

// --- Per frame -------------------------------------------------------------------------------------

void P0104::update(float dt) {
  if (paused) return;
  world->step(dt);
  updateLinePos();
  if (state == 2) updateCountTime(dt);
  updateMiss();
  updateInstruction();
  updateDownLaunch();
  for (size_t i = 0; i < kernels.size(); ++i) {
    const float y = kernels[i]->getPosition().y;
    if (y > 650 && !kernelState[i].high) {
      kernelState[i].high = true;
      Common::sound.play("P010:sfx_11");
    } else if (y < 200) {
      kernelState[i].high = false;
    }
  }
}

void P0104::updateInstruction() {
  if (state != 0 || kernels.size() < 2 || kernels.front()->getPosition().y <= 490) return;
  state = 1;
  inputLocked = false;
  paused = true;
  world->setPause(true);
}

void P0104::updateMiss() {
  for (size_t i = 0; i < kernels.size(); ++i) {
    if (kernelState[i].popped || kernels[i]->getPosition().y > 0) continue;
    if (chain > 0) {
      chain = 0;
      sceneJson->getSubNode("miss")->runAction(engine::Sequence::create(
          {engine::FadeIn::create(0.2f), engine::DelayTime::create(0.5f), engine::FadeOut::create(0.2f)}));
      sceneJson->getSubNode("combo")->runAction(engine::FadeOut::create(0.2f));
    }
    return;
  }
}

void P0104::updateCountTime(float dt) {
  if (finishing) return;
  elapsed += dt;
  const float r = kPlaySeconds - elapsed;
  if (r <= 0) {
    gameWillOver();
    setText(sceneJson, "text_timer4", "00");
    setText(sceneJson, "text_timer1", "0");
    return;
  }
  const int s = static_cast<int>(r);
  setText(sceneJson, "text_timer4", (s < 10 ? "0" : "") + std::to_string(s));
  setText(sceneJson, "text_timer1", std::to_string(9 - static_cast<int>((r - s) * 10)));
  if (s <= 4 && !warned) {
    warned = true;
    std::vector<engine::FiniteTimeAction*> beeps;
    for (int i = 0; i < 6; ++i) {
      if (i) beeps.push_back(engine::DelayTime::create(1.0f));
      beeps.push_back(engine::CallFunc::create([] { Common::sound.play("P010:sfx_12"); }));
    }
    runAction(engine::Sequence::create(beeps));
  }
}

void P0104::gameWillOver() {
  if (finishing) return;
  finishing = true;
  inputLocked = true;
  runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
                                        stopAllActions();
                                        auto* next = new P0103();
                                        next->sceneData = &handOver;
                                        next->autorelease();
                                        if (!next->init()) {
                                          logLine("the picking scene could not be built");
                                          popcornReplaceWithFade(nullptr, 0);
                                          return;
                                        }
                                        popcornReplaceWithFade(next, 0.8f);
                                      })}));
}
