#include "minigames/stalls/popcorn/Box2dP0103.h"

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"

namespace {
constexpr float kPtm = Box2dBase::kPtmRatio;
}

b2Body* Box2dP0103::createRectShapde(const engine::Vec2& centre, float hx, float hy, int tag) {
  b2Body* body = Box2dHelper::makeBody(getB2dWorld(), b2_staticBody, centre, nullptr);
  b2PolygonShape box;
  box.SetAsBox(hx / kPtm, hy / kPtm);
  b2FixtureDef def;
  def.shape = &box;
  def.density = 1.0f;
  def.friction = 0.2f;
  def.restitution = 0.2f;
  def.filter.categoryBits = 4;
  def.filter.maskBits = 2;
  def.filter.groupIndex = 1;
  body->CreateFixture(&def);
  BodyInfo* info = BodyInfo::create(0, tag ? tag : static_cast<int>(getStaticBodyList().size()) + 1, body);
  info->retain();
  getStaticBodyList().push_back(info);
  return body;
}

b2Body* Box2dP0103::createPieceBody(ZKSprite* sprite, short group, float offsetX) {
  const engine::Vec2 at =
      getLayout()->convertToNodeSpace(sprite->getParent()->convertToWorldSpace(sprite->getPosition())) + engine::Vec2(offsetX, 0);
  b2Body* body = Box2dHelper::makeBody(getB2dWorld(), b2_dynamicBody, at, sprite);
  b2CircleShape circle;
  circle.m_radius = sprite->getContentSize().width * 0.45f / kPtm;
  b2FixtureDef def;
  def.shape = &circle;
  def.density = 1.0f;
  def.filter.categoryBits = 4;
  def.filter.maskBits = 2;
  def.filter.groupIndex = group;
  body->CreateFixture(&def);
  BodyInfo* info = BodyInfo::create(1, static_cast<int>(getDynamicBodyBodyList().size()) + 1, body);
  info->retain();
  getDynamicBodyBodyList().push_back(info);
  return body;
}

void Box2dP0103::step(float dt) {
  if (getPause() || !getB2dWorld()) return;
  getB2dWorld()->Step(dt, 8, 3);
  for (b2Body* body = getB2dWorld()->GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
    auto* sprite = dynamic_cast<ZKSprite*>(BodyUserData::nodeOf(body));
    if (!sprite || !sprite->getParent()) continue;
    const b2Vec2 p = body->GetPosition();
    sprite->setPosition(sprite->getParent()->convertToNodeSpace(getLayout()->convertToWorldSpace(engine::Vec2(p.x * kPtm, p.y * kPtm))));
    body->SetFixedRotation(true);
    body->SetAngularVelocity(0);
  }
}
