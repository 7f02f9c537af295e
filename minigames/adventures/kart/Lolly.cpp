/*
 * Fires a lollipop and takes it away again. init builds sprite and body, setVelocity stores a
 * flight, launch hands it to the body, and update counts two seconds from init before it calls
 * removeLolly.
 */
#include "minigames/adventures/kart/Lolly.h"

#include <box2d/box2d.h>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "game/toolkit/physics/Box2dHelper.h"

Lolly* Lolly::create(const std::string& file, const propsInfo& info, b2World* world) {
  auto* lolly = new Lolly();
  if (!lolly->init(file, info, world)) {
    delete lolly;
    return nullptr;
  }
  lolly->autorelease();
  return lolly;
}

Lolly::~Lolly() {
  // A lolly dropped with its scene leaves its body to the world, which dies with the scene.
}

bool Lolly::init(const std::string& file, const propsInfo& info, b2World* w) {
  if (!ZKSprite::initWithFile(file, true)) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "Lolly", ("no picture " + file).c_str());
    return false;
  }
  world = w;
  setPosition(info.x + info.fx, info.y);
  const engine::Size size = getContentSize();
  body = Box2dHelper::createBox(world, getPositionX(), getPositionY(), size.width, size.height, false,
                                static_cast<void*>(this));
  lifeTimer = 0;
  removed = false;
  scheduleUpdate();
  return true;
}

void Lolly::setVelocity(const engine::Vec2& d, float speed, float s) {
  engine::Vec2 unit = d;
  const float length = d.length();
  // A direction too short to divide by is kept as it is, so its flight is close to zero.
  if (length > 1.2e-7f) unit = d / length;
  flight = unit * speed;
  spin = s;
}

void Lolly::launch() {
  if (!body || removed) return;
  body->SetLinearVelocity(b2Vec2(flight.x, flight.y));
  body->SetAngularVelocity(spin);
  if (spin != 0) body->SetAwake(true);
  bindBody();
}

void Lolly::bindBody() {
  if (!body) return;
  // Physics works in units of 32 pixels and anticlockwise radians: a body at y 10 puts the sprite
  // at y 320, and the angle is negated into clockwise degrees.
  setPosition(body->GetPosition().x * 32, body->GetPosition().y * 32);
  setRotation(-body->GetAngle() * 57.29578f);
}

void Lolly::update(float dt) {
  lifeTimer += dt;
  if (lifeTimer >= 2) removeLolly();
}

void Lolly::removeLolly() {
  // A null body marks a removal already begun, so a second call, such as P012's after the fade has
  // set removed, changes nothing.
  if (!body) return;
  lifeTimer = 0;
  Box2dHelper::destroyBody(body);
  body = nullptr;
  runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::CallFunc::create([this] {
                                       removed = true;
                                       setVisible(false);
                                     })));
  unscheduleUpdate();
}
