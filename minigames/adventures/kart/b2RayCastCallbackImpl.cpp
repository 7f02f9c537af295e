/*
 * Keeps the latest hit; returning 0 ends the cast, 1 continues it.
 */
#include "minigames/adventures/kart/b2RayCastCallbackImpl.h"

float b2RayCastCallbackImpl::ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float) {
  fixture = f;
  point = p;
  normal = n;
  return f->GetBody() == target ? 0.0f : 1.0f;
}
