#pragma once
// Splash: the application's first scene, an empty engine layer. The frame after it has
// entered it builds the home scene (P041, constructed directly with no scene data; neither
// the registry nor the loading screen is used) and hands over to it, without a transition,
// once 3000 ms have passed since the splash was made (at once when building took longer);
// then it tells the host that start-up is finished (SplashFinished).
// Main thread only.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}  // namespace engine

class Splash : public engine::Layer {
 public:
  // The shortest time the splash stays up.
  static constexpr int64_t kMinimumMillis = 3000;

  // A new engine scene holding a new Splash layer (autoreleased). When the layer fails to
  // initialise the scene holds nothing.
  static engine::Scene* createScene();
  // Autoreleased; null when init fails.
  static Splash* create();

  // Records the start time.
  bool init() override;
  // Builds the home scene on the next frame.
  void onEnterTransitionDidFinish() override;

  int64_t getStartTime() const { return _startTime; }
  // The built home scene while it waits for the hand-over (borrowed), else null.
  engine::Scene* getHomeScene() const { return _homeScene.get(); }

 protected:
  Splash() = default;

 private:
  void buildHomeScene();
  void handOver();

  int64_t _startTime = 0;
  engine::RefPtr<engine::Scene> _homeScene;  // retained until the hand-over
};
