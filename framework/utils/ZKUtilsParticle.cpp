// ZKUtils: the one-call particle effect.
#include "engine/base/Log.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"

// The parent holds the particle, and the caller gets a plain pointer. With autoRemove set, that
// pointer must not be used once the effect has finished.
engine::ParticleSystemQuad* ZKUtils::playParticle(const std::string& plist, engine::Node* parent, int zOrder,
                                                  bool autoRemove, bool centred, const engine::Vec2& position,
                                                  float scale, float rotation) {
  if (parent == nullptr) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "playParticle", "no parent");
    return nullptr;
  }
  engine::ParticleSystemQuad* particle = engine::ParticleSystemQuad::create(plist);
  if (particle == nullptr) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "playParticle", plist.c_str());
    return nullptr;
  }
  particle->setAutoRemoveOnFinish(autoRemove);
  if (centred) {
    // When centred, the position argument is ignored. A ZKBase parent supplies its own content
    // rectangle, whose middle need not be half the content size; other parents use half their
    // size.
    if (ZKBase* base = ZKBase::convertToZKBase(parent)) {
      engine::Rect r = base->getContentRectInNode();
      particle->setPosition(engine::Vec2(r.getMidX(), r.getMidY()));
    } else {
      const engine::Size& size = parent->getContentSize();
      particle->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    }
  } else {
    particle->setPosition(position);
  }
  particle->setScale(scale);
  particle->setRotation(rotation);
  // The plist path doubles as the child's name, so the effect can be found again with
  // findDescendantByName.
  parent->addChild(particle, zOrder, plist);
  return particle;
}
