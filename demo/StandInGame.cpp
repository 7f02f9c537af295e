#include "demo/StandInGame.h"

#include <cstdlib>
#include <deque>
#include <set>
#include <sstream>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/nodes/Label.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/PLoader.h"

namespace {

const char* const kLayoutFile = "game/json/stand_in_game.json";

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "StandInGame", message.c_str());
}

// A registry entry takes a plain function, so each number has its own.
template <int N>
engine::Node* createFor(void* data) {
  return StandInGame::create(N, data);
}

struct Entry {
  int number;
  PLoader::CreateSceneSelector create;
};

const Entry kEntries[] = {
    {1, createFor<1>},   {3, createFor<3>},   {5, createFor<5>},   {6, createFor<6>},   {8, createFor<8>},
    {11, createFor<11>}, {12, createFor<12>}, {13, createFor<13>}, {14, createFor<14>}, {15, createFor<15>},
    {19, createFor<19>}, {20, createFor<20>}, {21, createFor<21>}, {22, createFor<22>}, {23, createFor<23>},
};

// The stand-ins' entries; they stay registered for the life of the process.
std::deque<PLoader>& standIns() {
  static std::deque<PLoader> entries;
  return entries;
}

// Static constructors run in no fixed order across libraries, so the stand-ins wait for the
// first frame, when every real scene has registered itself. (The main-thread queue is
// constant-initialised, so posting here is safe.)
const bool kRegistrationQueued = [] {
  engine::runOnMainThread([] { StandInGame::registerWhereMissing(); });
  return true;
}();

}  // namespace

const int StandInGame::kHubGameNumbers[15] = {1, 3, 5, 6, 8, 11, 12, 13, 14, 15, 19, 20, 21, 22, 23};

int StandInGame::registerWhereMissing() {
  // PARK_STAND_IN ("8" or "8,21") has the stand-in play these games even where a real scene
  // is registered, so the program's road tests keep one short game while the attractions land.
  std::set<int> forced;
  if (const char* list = std::getenv("PARK_STAND_IN")) {
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) forced.insert(std::atoi(part.c_str()));
  }
  int taken = 0;
  for (const Entry& entry : kEntries) {
    const bool force = forced.count(entry.number) != 0;
    if (PLoader::getLoader(entry.number) && !force) continue;
    standIns().emplace_back(static_cast<GameNumber>(entry.number), entry.create, &StandInGame::asyncLoadSceneResource);
    if (force) PLoader::s_loaderMap()[entry.number] = &standIns().back();
    ++taken;
  }
  if (taken > 0) logLine("stands in for " + std::to_string(taken) + " games without a scene");
  return taken;
}

bool StandInGame::isStandIn(int number) {
  const PLoader* loader = PLoader::getLoader(number);
  for (const PLoader& entry : standIns())
    if (&entry == loader) return true;
  return false;
}

StandInGame* StandInGame::create(int number, void* data) {
  auto* scene = new StandInGame(number);
  scene->sceneData = data;
  scene->autorelease();
  if (!scene->init()) return nullptr;  // the pool frees it: the scene base may be referenced already
  return scene;
}

void StandInGame::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

bool StandInGame::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine(std::string("no layout ") + kLayoutFile);
    return false;
  }
  if (auto* title = sceneJson->getSubLabel("title")) title->setString(Common::getGameName(number));
  ZKButton* finish = sceneJson->getSubButton("finish");
  if (!finish) {
    logLine("the layout has no button \"finish\"");
    return false;
  }
  finish->setOnClick([this](engine::Node* node, ZKTouchEvent* event) { onFinishClick(node, event); });
  logPlan();
  return true;
}

void StandInGame::logPlan() {
  GameManager* manager = GameManager::getInstance();
  std::string line = Common::getGameName(number) + " for model " + std::to_string(manager->currentPlayInfo.modelNo) +
                     "; visitors (model:game:status)";
  for (const PlayInfo& visitor : manager->playInfoList)
    line += " " + std::to_string(visitor.modelNo) + ":" + std::to_string(visitor.gameId) + ":" +
            std::to_string(visitor.status);
  logLine(line);
}

void StandInGame::onFinishClick(engine::Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("finishGame", 2000)) return;
  finishGame(3, {}, {});
}
