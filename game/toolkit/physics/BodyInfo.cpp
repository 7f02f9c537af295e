#include "game/toolkit/physics/BodyInfo.h"

BodyInfo* BodyInfo::create(int isDynamic, int tag, b2Body* body) {
  auto* info = new BodyInfo();
  info->isDynamic = isDynamic;
  info->tag = tag;
  info->body = body;
  info->autorelease();
  return info;
}
