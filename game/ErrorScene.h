#pragma once
// ErrorScene: the last screen of a game that cannot go on, a plain dark scene with one line
// naming what could not be loaded. Shown when neither the home screen nor the hub can be
// built (a damaged or missing layout), instead of a screen that stays black or "LOADING".
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class ErrorScene : public engine::Layer {
 public:
  // A new scene (autoreleased) holding one ErrorScene layer that shows `message`.
  static engine::Scene* createScene(const std::string& message);
  const std::string& getMessage() const { return _message; }

 private:
  bool initWithMessage(const std::string& message);
  std::string _message;
};
