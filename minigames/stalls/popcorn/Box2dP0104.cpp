#include "minigames/stalls/popcorn/Box2dP0104.h"

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/physics/BodyInfo.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHelper.h"

namespace {
constexpr float kPtm = Box2dBase::kPtmRatio;
}

b2Body* Box2dP0104::createBowlStaticEdge(const engine::Vec2& point, short group, float width) {
  b2Body* body = Box2dHelper::makeBody(getB2dWorld(), b2_staticBody, point, nullptr);
  b2EdgeShape edge;
  edge.SetTwoSided(b2Vec2(-width / 2 / kPtm, 0), b2Vec2(width / 2 / kPtm, 0));
  b2FixtureDef def;
  def.shape = &edge;
  def.friction = 1.0f;
  def.filter.categoryBits = 2;
  def.filter.maskBits = 4;
  def.filter.groupIndex = group;
  body->CreateFixture(&def);
  BodyInfo* info = BodyInfo::create(0, static_cast<int>(getStaticBodyList().size()) + 1, body);
  info->retain();
  getStaticBodyList().push_back(info);
  return body;
}

b2Body* Box2dP0104::createKernelBody(ZKSprite* sprite, short group) {
  const engine::Vec2 at = getLayout()->convertToNodeSpace(sprite->getParent()->convertToWorldSpace(sprite->getPosition()));
  b2Body* body = Box2dHelper::makeBody(getB2dWorld(), b2_dynamicBody, at, sprite);
  b2CircleShape circle;
  // Half the picture's size, as the shape is scaled by 0.5.
  circle.m_radius = sprite->getContentSize().width * 0.25f / kPtm;
  b2FixtureDef def;
  def.shape = &circle;
  def.density = 1.0f;
  def.friction = 1.0f;
  def.filter.categoryBits = 4;
  def.filter.maskBits = 2;
  def.filter.groupIndex = group;
  body->CreateFixture(&def);
  BodyInfo* info = BodyInfo::create(1, static_cast<int>(getDynamicBodyBodyList().size()) + 1, body);
  info->retain();
  getDynamicBodyBodyList().push_back(info);
  return body;
}

void Box2dP0104::step(float dt) {
  if (getPause() || !getB2dWorld()) return;
  getB2dWorld()->Step(dt, 8, 3);
  for (b2Body* body = getB2dWorld()->GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_dynamicBody || !body->IsEnabled()) continue;
    auto* sprite = dynamic_cast<ZKSprite*>(BodyUserData::nodeOf(body));
    if (!sprite || !sprite->getParent()) continue;
    const b2Vec2 p = body->GetPosition();
    sprite->setPosition(sprite->getParent()->convertToNodeSpace(getLayout()->convertToWorldSpace(engine::Vec2(p.x * kPtm, p.y * kPtm))));
    if (body->GetLinearVelocity().y <= 0) body->SetLinearDamping(popped && popped(sprite) ? lineDampBomb : lineDamp);
    body->SetAngularVelocity(upAngularVelocity);
    sprite->setRotation(-body->GetAngle() * 57.29578f);
  }
}
