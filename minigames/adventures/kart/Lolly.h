#pragma once
// Lolly: a fired lollipop, a sprite on a dynamic physics box that flies straight with a spin
// for 2 s, then fades. Its body is destroyed by removeLolly (never inside the world's step).
#include <string>

#include "framework/nodes/ZKSprite.h"
#include "minigames/adventures/kart/PropsEffectConfig.h"

class b2Body;
class b2World;

class Lolly : public ZKSprite {
 public:
  // Null (logged) when the picture is missing.
  static Lolly* create(const std::string& file, const propsInfo& info, b2World* world);
  ~Lolly() override;

  void update(float dt) override;
  virtual bool init(const std::string& file, const propsInfo& info, b2World* world);
  virtual void bindBody();
  virtual void setVelocity(const engine::Vec2& direction, float speed, float spin);
  virtual void launch();
  virtual void removeLolly();

  b2Body* getBody() const { return body; }
  bool isRemoved() const { return removed; }
  void setRemoved(bool on) { removed = on; }
  engine::Vec2 getFlightVelocity() const { return flight; }

 protected:
  Lolly() = default;

  b2World* world = nullptr;
  b2Body* body = nullptr;
  engine::Vec2 flight;
  float spin = 0;
  float lifeTimer = 0;
  bool removed = false;
};
