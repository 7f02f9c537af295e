#pragma once
// A stand-in mini-game for the tests (never shipped): a PBase that answers any game number
// and loads the small layout "game/json/stub_game.json", so the scene base, the switch and
// the result dialog can be driven along the main road before the real games exist.
#include <functional>
#include <string>

#include "game/PBase.h"

namespace scene_test {

class StubGame : public PBase {
 public:
  // Autoreleased; `answers` is what getGameNumber gives (a scene reached as 4 may answer 3).
  static StubGame* create(int answers, void* data = nullptr) {
    auto* game = new StubGame();
    game->answer = answers;
    game->sceneData = data;  // stored before init, as every create function does
    if (!game->init()) {
      delete game;
      return nullptr;
    }
    game->initSceneJson("game/json/stub_game.json");
    game->autorelease();
    return game;
  }

  GameNumber getGameNumber() override { return static_cast<GameNumber>(answer); }
  void onCountDownActionFinish() override {
    ++countDownFinished;
    if (onCountDownFinished) onCountDownFinished();
  }
  void onBackClick() override {
    ++backClicks;
    PBase::onBackClick();
  }

  int answer = 0;
  int countDownFinished = 0;
  int backClicks = 0;
  std::function<void()> onCountDownFinished;

 private:
  StubGame() = default;
};

}  // namespace scene_test
