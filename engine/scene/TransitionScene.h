#pragma once
// A scene that moves from the running scene (outgoing) to another (incoming)
// over a duration. The Director hands it the outgoing scene when it starts.
// Lifecycle, in this order:
//   start: outgoing onExitTransitionDidStart, incoming onEnter; touches and keys stop;
//   end:   the incoming scene becomes the running scene; outgoing onExit and cleanup,
//          then incoming onEnterTransitionDidFinish; touches and keys resume; the
//          outgoing scene is released.
// Main thread only.
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  // Borrowed.
  Scene* getInScene() const { return _inScene; }
  Scene* getOutScene() const { return _outScene; }
  float getDuration() const { return _duration; }
  float getElapsed() const { return static_cast<float>(_elapsed); }
  // Share of the duration elapsed, in [0, 1].
  float getProgress() const;
  bool isFinished() const { return _finished; }
  // Ends the transition now (also used when another scene replaces a running transition).
  void finish();

  // Director only: the scene that was running when this one started (retained; may be null).
  void setOutScene(Scene* scene);

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void update(float dt) override;
  // Visits the outgoing scene until the incoming one shows, then the incoming one.
  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

 protected:
  TransitionScene() = default;
  ~TransitionScene() override;
  bool initWithDuration(float duration, Scene* scene);
  // Whether the incoming scene is the one on screen now.
  virtual bool isShowingIncoming() const { return true; }
  // Called each frame with the new progress.
  virtual void onProgress(float) {}

  Scene* _inScene = nullptr;   // retained
  Scene* _outScene = nullptr;  // retained
  float _duration = 0;
  double _elapsed = 0;
  bool _finished = false;
};

}  // namespace engine
